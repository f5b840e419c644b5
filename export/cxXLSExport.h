#pragma once
// The workbook writer (export type 1): turns the cell table a walker sends into a spreadsheet
// workbook of one worksheet, BIFF8 records in a compound file (cxXLSExport_internal.h has the
// records and the container).
//
// Contract, beyond IcxExportProvider:
//   - The file is written through a temporary file beside it, made by the constructor (a folder
//     that cannot take it raises EFCreateError there) and renamed to the file name by Commit.
//     A writer destroyed without Commit, or whose Commit fails, leaves the old file as it was
//     and no new one.
//   - SetRange keeps at most 256 columns and 65,536 rows; IcxExportLimits says how many were cut.
//     Cell calls before SetRange raise EcxExportData "Invalid cell dimension"; cell calls
//     outside the range, widths of columns past 255 and heights of rows past 65,535 are ignored.
//   - A merged block is clipped to the range; one whose top-left cell lies outside it, or with
//     no rows or columns, is dropped.
//   - Texts with characters above 127 are converted with the code page of the cell's style's
//     character set, so a cell's style is set before its text.
//   - The sheet is named after the file (without folder and extension), made acceptable to the
//     format: see detail::XLSSheetName.

#include <map>
#include <memory>
#include <vector>

#include "export/cxExport.h"

class TAtomicFileStream;
class TcxXLSRecordsList;
class TcxXLSSharedStringTable;
class TcxXLSPalette;
class TcxXLSOutput;

class TcxXLSExportProvider : public TcxCustomExportProvider,
                             public IcxExportProvider,
                             public IcxExportLimits,
                             public IcxExportTextValue,
                             public IcxExportStyledValue {
  DECLARE_CLASS(TcxXLSExportProvider, TcxCustomExportProvider)
public:
  explicit TcxXLSExportProvider(const AnsiString& AFileName);
  ~TcxXLSExportProvider() override;

  static Integer ExportType() { return cxExportToXLS; }
  static AnsiString ExportName();

  // IcxExportProvider
  void Commit() override;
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

  // IcxExportLimits
  Integer CutColumnCount() override { return FCutColumns; }
  Integer CutRowCount() override { return FCutRows; }

  // IcxExportTextValue: SetCellDataString with the typed parse on for the call.
  void SetCellValueText(Integer ACol, Integer ARow, const AnsiString& AText) override;

  // IcxExportStyledValue: SetCellStyle, then the value as SetCellValue writes its variant.
  void SetCellStyledNumber(Integer ACol, Integer ARow, Integer AStyleIndex, TKind AKind,
                           double AValue) override;
  void SetCellStyledText(Integer ACol, Integer ARow, Integer AStyleIndex,
                         const AnsiString& AText) override;

  // Typed values: NUMBER cells with the currency, date, time or date-time format; BOOLERR.
  virtual void SetCellDataBoolean(Integer ACol, Integer ARow, bool AValue);
  virtual void SetCellDataCurrency(Integer ACol, Integer ARow, Currency AValue);
  virtual void SetCellDataDateTime(Integer ACol, Integer ARow, TDateTime AValue);

  const AnsiString& SheetName() const { return FSheetName; }
  Integer ColumnCount() const { return FColCount; } // -1 before SetRange
  Integer RowCount() const { return FRowCount; }    // -1 before SetRange

protected:
  // The workbook stream's exact size; meaningful once every cell's XF is resolved (Commit).
  virtual Int64 GetStreamSize();

private:
  // A cell's kind, in the low bits of its flags byte.
  enum TCellKind : Byte { ckBlank, ckBoolErr, ckNumber, ckLabel, ckLabelSST };
  struct TMergedRange {
    Word FirstRow, LastRow, FirstCol, LastCol;
  };

  bool CheckCell(Integer ACol, Integer ARow); // false outside the range; raises before SetRange
  // One cell's record in its row block (made when it is missing).
  struct TCellBlock;
  class TCellStore;
  struct TCell {
    Byte& Flags;
    uint64_t& Value;
    TCellBlock& Block;
    size_t Index;
  };
  void SetStyleWord(TCell ACell, Integer AStyleIndex);
  TCell Cell(Integer ACol, Integer ARow);
  TCellBlock& MakeBlock(size_t ABlock);
  size_t BlockBytes() const; // of a block's values and flags in the cell store
  void SetNumber(TCell ACell, double AValue, Byte APendingFormat);
  void SetKind(TCell ACell, Byte AKind, uint64_t AValue);  // a kind with its value
  void SetAnsiLabel(TCell ACell, const AnsiString& AText); // at most 255 characters
  void SetWideText(TCell ACell, const WideString& AText);
  void SetWideLabel(TCell ACell, const WideString& AText); // at most 127 characters
  void SetText(Integer ACol, Integer ARow, const AnsiString& AText);
  bool TryTypedValue(Integer ACol, Integer ARow, const AnsiString& AText);
  Integer CellStyleIndex(Integer ACol, Integer ARow) const;
  bool AddMergedRange(Integer ACol, Integer ARow, Integer& AHeight, Integer& AWidth);
  // The XF index of a style with a pending number format (0..4) and the merge flag; builds the
  // font and XF records (and takes palette colours) the first time.
  Word ResolveXF(Integer AStyleIndex, Byte APendingFormat, bool AMerged);
  void ResolveCellXFs();
  void WriteWorkbook(TcxXLSOutput& AOut);
  void WriteCells(TcxXLSOutput& AOut);
  // The records of one column of a row block from P on; the position after them.
  char* BuildCells(char* P, Integer ACol, size_t ABlock) const;

  AnsiString FSheetName;
  std::unique_ptr<TAtomicFileStream> FFile; // open from construction to Commit
  TcxExportStyleManager* FStyleManager;
  std::unique_ptr<TcxXLSRecordsList> FFonts, FXFs;
  std::unique_ptr<TcxXLSSharedStringTable> FSST;
  std::unique_ptr<TcxXLSPalette> FPalette;
  std::map<Integer, Word> FColumnWidths; // column -> width, one record per column, in order
  std::map<Integer, Word> FRowHeights;   // row -> height in twips
  std::vector<TMergedRange> FMergedRanges;
  std::vector<Word> FXFCache; // (style, format, merged) -> XF index; 0: not resolved yet

  // The cell store, by blocks of rows (CellBlockRows, the last one shorter), each made when one
  // of its cells is first set, its values and flags in FCellStore for a range of 32 MB and more
  // (address space that takes memory where cells are set), else from the heap: the table takes
  // memory as its rows are filled, and rows never set take none. Inside a block,
  // column-major (index = column * block rows + row in the block): per cell its flags (kind in
  // bits 0-2, merged block in bit 3, pending number format 0..4 in bits 4-6, style set in bit
  // 7), its style index once set (until Commit resolves it to the XF index; style 0 otherwise)
  // and its value (double bits, Boolean, string table index or label index; set only with a
  // kind that has one).
  std::vector<std::unique_ptr<TCellBlock>> FBlocks;
  std::unique_ptr<TCellStore> FCellStore; // the blocks' values and flags
  // The file's space reserved while the cells of a large range come (see SetRange).
  class TFileReserve;
  std::unique_ptr<TFileReserve> FReserve;

  Word FBlankXF = 0;    // the XF of the cells of blocks never made, once resolved
  Word FPlainXF[16]{};  // the XFs of style 0 by merge flag and format, once resolved
  Int64 FCellBytes = 0; // the cell records' bytes, once resolved
  // The LABEL bodies after the XF word (count, flags, characters), one after another; a label
  // cell's value says where its body lies.
  std::string FLabelBytes;

  Integer FColCount = -1, FRowCount = -1;
  Integer FCutColumns = 0, FCutRows = 0;
  bool FGridLines = false;
  bool FParseStrings = false; // on only while a string variant's text is written
  // What the typed parse of texts compares with, taken from the locale and the resource texts
  // at the first parse: one export runs in one locale.
  struct TParseTexts;
  void PrepareParseTexts();
  std::unique_ptr<TParseTexts> FParseTexts;
  bool FCommitted = false;
};
