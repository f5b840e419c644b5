#pragma once
// The writers that keep the whole table in memory (the cell cache) and render it on Commit,
// because their output needs the finished table: HTML (type 2), XML with an XSLT stylesheet
// beside it (type 3) and text (type 4).
//
// Contract, beyond IcxExportProvider:
//   - Every call that names a cell checks it: EcxExportData "The column index %d out of bounds"
//     or "The row index %d out of bounds" (before SetRange both counts are 0, so every cell call
//     fails). A failing call leaves the cache as it was.
//   - Style index -1 is the writer's default style (SetDefaultStyle; its borders are 1 pixel
//     with grid lines, 0 without); other indexes are the file's style manager's.
//   - A cell can hold a nested table (IcxCellInternalCache): another writer of the same kind
//     for the same file name, filled by the walker and never committed, rendered into the cell.
//     The cell keeps it alive until it is replaced or the writer dies.
//   - Commit writes the file (and the stylesheet) through temporary files renamed into place
//     when complete: a failed write leaves the old files as they were. Destroyed without Commit,
//     a writer leaves no file.
//   - All text is 8-bit in the system code page; line ends are CR LF.

#include <vector>

#include "export/cxExport.h"

// Kinds of a cache item's value.
constexpr Integer cxDataNone = 0;
constexpr Integer cxDataAnsiString = 1;
constexpr Integer cxDataWideString = 2;
constexpr Integer cxDataDouble = 3;
constexpr Integer cxDataInteger = 4;

struct TcxCacheItem {
  TInterfaceRef<IcxCellInternalCache> InternalCache; // nested table shown in the cell, or nil
  Integer InternalCacheIndex = -1; // its place in the writer's nested-table list; -1: none
  std::string Data;                // the value's bytes
  Integer DataType = cxDataNone;
  Integer StyleIndex = -1; // -1: the writer's default style
  bool Hidden = false;     // inside a merged block, not its top-left cell
  bool Union = false;      // the top-left cell of a merged block
  Integer UnionWidth = 1;  // columns of the block
  Integer UnionHeight = 1; // rows of the block
  Integer DataSize() const { return Integer(Data.size()); }
};

class TcxCustomHtmlXmlTXTExportProvider : public TcxCustomExportProvider,
                                          public IcxExportProvider,
                                          public IcxExportTextValue {
  DECLARE_CLASS(TcxCustomHtmlXmlTXTExportProvider, TcxCustomExportProvider)
public:
  explicit TcxCustomHtmlXmlTXTExportProvider(const AnsiString& AFileName);
  ~TcxCustomHtmlXmlTXTExportProvider() override;

  // IcxExportProvider
  void Commit() override {}
  TcxExportCellStyle* GetCellStyle(Integer ACol, Integer ARow) override;
  TcxExportCellStyle* GetStyle(Integer AStyleIndex) override;
  Integer RegisterStyle(const TcxExportCellStyle& AStyle) override;
  void SetCellDataDouble(Integer ACol, Integer ARow, const double& AValue) override;
  void SetCellDataInteger(Integer ACol, Integer ARow, const Integer AValue) override;
  void SetCellDataString(Integer ACol, Integer ARow, const AnsiString& AText) override;
  void SetCellDataWideString(Integer ACol, Integer ARow, const WideString& AText) override;
  void SetCellStyle(Integer ACol, Integer ARow, Integer AStyleIndex) override;
  void CopyCellStyle(Integer ACol, Integer ARow, Integer AExampleCol, Integer AExampleRow) override;
  void SetCellStyleRecord(Integer ACol, Integer ARow, const TcxExportCellStyle& AStyle) override;
  void SetCellUnionStyled(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth,
                          Integer AStyleIndex) override;
  void SetCellUnion(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth) override;
  void SetCellValue(Integer ACol, Integer ARow, const Variant& AValue) override;
  void SetColumnWidth(Integer ACol, Integer AWidth) override;
  void SetDefaultStyle(const TcxExportCellStyle& AStyle) override;
  void SetRange(Integer AColCount, Integer ARowCount, bool IsVisible) override;
  void SetRowHeight(Integer ARow, Integer AHeight) override;
  // IcxExportTextValue: stored as SetCellDataString stores it.
  void SetCellValueText(Integer ACol, Integer ARow, const AnsiString& AText) override {
    SetCellDataString(ACol, ARow, AText);
  }

  // Reading the cache (the renderers and the tests).
  TcxCacheItem GetCacheItem(Integer ACol, Integer ARow); // a copy
  // True with the value's bytes in ADestination when the cell has any.
  bool GetCellData(Integer ACol, Integer ARow, std::string& ADestination);
  // A merged block's top-left cell: the widths of the columns it spans added up.
  Integer GetCellWidth(Integer ACol, Integer ARow);
  Integer GetColumnWidth(Integer ACol);
  Integer GetRowHeight(Integer ARow);
  Integer ColumnCount() const { return FColCount; }
  Integer RowCount() const { return FRowCount; }

protected:
  void FreeCache() override;
  void CheckCol(Integer ACol) const;
  void CheckRow(Integer ARow) const;
  void CheckStyleIndex(Integer AStyleIndex);
  const TcxCacheItem& Item(Integer ACol, Integer ARow) const {
    return FCache[size_t(ACol) * size_t(FRowCount) + size_t(ARow)];
  }
  TcxCacheItem& Item(Integer ACol, Integer ARow) {
    return FCache[size_t(ACol) * size_t(FRowCount) + size_t(ARow)];
  }
  // The text of a value: ANSI text, UTF-16 converted to the system code page, Double in the
  // locale's format, Integer in decimal; "" without a value.
  static AnsiString ItemText(const TcxCacheItem& AItem);
  TcxExportStyleManager* StyleManager() const { return FStyleManager; }

private:
  std::vector<TcxCacheItem> FCache; // column-major: [column][row]
  std::vector<Integer> FColumnWidths, FRowHeights;
  Integer FColCount = 0, FRowCount = 0;
  TcxExportCellStyle FDefaultStyle;
  TcxExportStyleManager* FStyleManager;

protected:
  // The nested tables, kept alive while the writer lives; a dropped one leaves its slot empty so
  // that the other cells' InternalCacheIndex stays right.
  std::vector<TInterfaceRef<IcxCellInternalCache>> FInternalCaches;
};

class TcxCustomExportProviderSupportedCellInternalChache : public TcxCustomHtmlXmlTXTExportProvider,
                                                           public IcxCellInternalCache {
  DECLARE_CLASS(TcxCustomExportProviderSupportedCellInternalChache,
                TcxCustomHtmlXmlTXTExportProvider)
public:
  using TcxCustomHtmlXmlTXTExportProvider::TcxCustomHtmlXmlTXTExportProvider;
  // IcxCellInternalCache
  void WriteContent(TStream*) override {}
  void WriteStyles(TStream*) override {}
  void DeleteInternalCache(Integer ACol, Integer ARow) override;
  void SetInternalCache(Integer ACol, Integer ARow, IcxCellInternalCache* ACache) override;
};

// One HTML page: a style sheet with a class per export style, and a table.
class TcxHTMLExportProvider : public TcxCustomExportProviderSupportedCellInternalChache {
  DECLARE_CLASS(TcxHTMLExportProvider, TcxCustomExportProviderSupportedCellInternalChache)
public:
  using TcxCustomExportProviderSupportedCellInternalChache::
      TcxCustomExportProviderSupportedCellInternalChache;
  static Integer ExportType() { return cxExportToHtml; }
  static AnsiString ExportName();
  void Commit() override;
  void WriteContent(TStream* AStream) override;
  void WriteStyles(TStream* AStream) override;
};

// An XML document (CACHE, TITLE, STYLES, LINES ...) and beside it an XSLT 1.0 stylesheet that
// turns it into an HTML table; the document names the stylesheet in an xml-stylesheet
// instruction.
class TcxXMLExportProvider : public TcxCustomExportProviderSupportedCellInternalChache {
  DECLARE_CLASS(TcxXMLExportProvider, TcxCustomExportProviderSupportedCellInternalChache)
public:
  using TcxCustomExportProviderSupportedCellInternalChache::
      TcxCustomExportProviderSupportedCellInternalChache;
  static Integer ExportType() { return cxExportToXML; }
  static AnsiString ExportName();
  void Commit() override;
  // The first call runs the preparation pass (whatever the stream): empty cells get a style
  // whose text colour is their background, nested tables prepare themselves. Afterwards it
  // writes the LINES element.
  void WriteContent(TStream* AStream) override;
  void WriteStyles(TStream* AStream) override;
  // The stylesheet's name without ".xsl": the output file's folder, then its name with its
  // extension, every character but space, '-', digits, letters and '_' made '_'.
  static AnsiString StylesheetBaseName(const AnsiString& AFileName);
  // The stylesheet's text.
  static AnsiString StylesheetText();

private:
  AnsiString CellText(Integer ACol, Integer ARow) const;
  AnsiString FStylesheetBaseName = "_";
  bool FPreparing = true;
};

// Plain text, one line per row: aligned columns padded with spaces, or cells joined by a
// separator, each cell between a begin and an end string.
class TcxTXTExportProvider : public TcxCustomExportProviderSupportedCellInternalChache,
                             public IcxTXTExportParameters {
  DECLARE_CLASS(TcxTXTExportProvider, TcxCustomExportProviderSupportedCellInternalChache)
public:
  using TcxCustomExportProviderSupportedCellInternalChache::
      TcxCustomExportProviderSupportedCellInternalChache;
  static Integer ExportType() { return cxExportToText; }
  static AnsiString ExportName();
  void Commit() override;
  void WriteContent(TStream* AStream) override;
  void WriteStyles(TStream*) override {}
  // The first call sets the separator, the second the begin string, the third the end string;
  // later calls change nothing.
  void AddParameter(const AnsiString& AText) override;
  const AnsiString& Separator() const { return FSeparator; }
  const AnsiString& BeginString() const { return FBeginString; }
  const AnsiString& EndString() const { return FEndString; }

private:
  AnsiString FSeparator, FBeginString, FEndString;
  Integer FParameterCount = 0;
};
