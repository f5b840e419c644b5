#pragma once
// The table view walker.
//
// TcxGridTableViewExport writes a table view into a writer one table cell per grid cell, laid
// out as the grid shows it: the column header line, group rows with a "+" or "-" mark and
// their caption, data rows with their preview rows, group footers and the view footer. Map
// columns come from the header cells' pixel ranges (TcxGridExportTableMap); every row is
// written onto those columns with column spans, and cell styles come from the view's styles
// and grid lines.

#include <vector>

#include "export/cxGridExport.h"
#include "grid/data/cxFilter.h"

class TcxGridMasterDataRow;
class TcxGridTableView;
class TcxGridColumn;
class TcxStyle;
struct TRect;
class Variant;

class TcxGridTableViewExport : public TcxGridCustomExport {
  DECLARE_CLASS(TcxGridTableViewExport, TcxGridCustomExport)
public:
  // Output row kinds of ExportRow.
  static constexpr Byte rkHeader = 0, rkData = 1, rkFooter = 2, rkGroupFooter = 3;

  TcxGridTableViewExport(const AnsiString& AFileName, Integer AExportType,
                         TcxCustomGridView* AGridView, TcxCustomGridViewInfo* AViewInfo);
  ~TcxGridTableViewExport() override;

  // ExportToProvider, a right border on the last map column under vertical grid lines, Commit.
  void DoExport() override;
  // The base step, expanding the rows when asked, the table map, the cells.
  void ExportToProvider() override;
  Integer GetRowCount() override;
  // A table view's (and, through its expanded master rows, its details') selected rows.
  static bool HasSelectedRecords(TcxCustomGridView* AView);

  TcxGridTableView* TableView() const;
  TcxGridExportTableMap* TableMap() const { return FTableMap.get(); }

protected:
  void RegisterStyles() override;
  void ExportCells() override;
  virtual void BuildTableMap();
  // One row from the header line at output row ARow (APosition: the walked record's position,
  // 0 for header and footer; ALevel its level).
  virtual void ExportRow(Integer ARow, Integer APosition, Integer ALevel, Byte AKind);
  virtual Integer GetRecordLineCount() { return 1; }
  virtual Integer GetDetailIndentWidth() { return 16; }
  Integer GetGroupIndentWidth() const { return 16; }
  // A calculated layout of a detail view for a nested export (owned by the caller), or nil when
  // the layout fails.
  virtual std::unique_ptr<TcxCustomGridViewInfo> CreateTableDetailViewInfo(TcxCustomGridView* AView,
                                                                           const TRect& ABounds);
  virtual std::unique_ptr<TcxCustomGridViewInfo> CreateCardDetailViewInfo(TcxCustomGridView* AView,
                                                                          const TRect& ABounds);
  // The grouping indent edges, then one of GetDetailIndentWidth when the view has details.
  void AddIndentEdges();
  // The data controller has a detail relation and the view's level a visible child level.
  bool HasDetails() const;
  bool IsPreviewVisible() const { return PreviewVisible(); }
  void WriteIndentCells(Integer ACount, Integer ARow);
  // A record's text and typed value in column AColumnIndex (its Index).
  AnsiString GetCellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
  Variant GetCellValue(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
  // Writes a data cell of typed mode, AHeight rows high and ACount columns wide: what
  // GetCellValue gives, a text going to a writer that takes text values as it is.
  void WriteValueCell(Integer ACol, Integer ARow, Integer ACount, Integer AStyle,
                      TcxCustomGridRecord* ARecord, Integer AColumnIndex, Integer AHeight = 1);
  TcxCustomGridRecord* Walked(Integer APosition) const;
  Integer FooterSummaryIndex(Integer AVisibleIndex) const;
  void ApplyGridLines(TcxExportCellStyle& AStyle) const;
  // Rows and columns the writer keeps of the range.
  Integer WrittenRowCount() const;
  Integer WrittenColumnCount() const;
  // Runs the table walker's range step: the column and row counts, SetRange, the widths; false
  // when there is nothing to size.
  bool SetTableRange();
  void ExportRecords(Integer ARow);
  void CollectSelectedRecords();
  // Reads the map's line 0 (the line CloseBottomEdge walks).
  void LoadHeaderLine();
  // A footer (rkFooter) or group footer (rkGroupFooter, of ARecord on ALevel) cell of AColumn:
  // its text and, in typed mode, its value; returns its style.
  Integer FooterCell(Byte AKind, TcxGridColumn* AColumn, TcxCustomGridRecord* ARecord,
                     Integer ALevel, AnsiString& AText, Variant& AValue);
  // Writes a cell AHeight rows high and ACount columns wide, then its text, or its value when
  // AValue is given.
  void WriteCell(Integer ACol, Integer ARow, Integer ACount, Integer AStyle,
                 const AnsiString& AText, const Variant* AValue, Integer AHeight = 1);

  Integer FColumnCount = 0;
  Integer FRowCount = 0;
  bool FHasDetails = false; // HasDetails, found once per export
  std::vector<Integer> FHeaderStyles, FFooterStyles;
  Integer FEmptyFooterStyle = 0;
  std::vector<Integer> FContentEvenStyles, FContentOddStyles;
  Integer FPreviewEvenStyle = 0, FPreviewOddStyle = 0;
  // Content and preview styles: the banded walker layers its bands' styles in.
  virtual void GetPreviewEvenStyle(TcxExportCellStyle& AStyle);
  virtual void GetPreviewOddStyle(TcxExportCellStyle& AStyle);
  virtual void GetContentEvenStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle);
  virtual void GetContentOddStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle);
  // The two with a band's style (nil: none) layered before the column's own.
  void PreviewStyle(TcxStyle* AParity, TcxStyle* ABand, TcxExportCellStyle& AStyle);
  void ContentStyle(Integer AColumnIndex, TcxStyle* AParity, TcxStyle* ABand,
                    TcxExportCellStyle& AStyle);

private:
  Integer WalkedCount() const;
  bool PreviewVisible() const;
  bool HasGroupFooter(TcxCustomGridRecord* ARecord) const;
  void ExpandRecords();
  void AddParentRecords(Integer AIndex);
  void WritePendingGroupFooters(Integer ACount, Integer& ARow);
  void WritePreviewRow(TcxCustomGridRecord* ARecord, Integer APosition, Integer ALevel,
                       Integer& ARow);
  void CloseRightEdge();
  void CloseBottomEdge(Integer ARow);
  // An expanded master row's detail row at ARow: indents, the styled cell and, when the writer
  // nests tables, the active detail view exported into it.
  void WriteMasterPreviewRow(TcxCustomGridRecord* ARecord, Integer APosition, Integer ALevel,
                             Integer& ARow);
  void ExportDetail(TcxGridMasterDataRow* ARow, Integer APosition, Integer ALevel,
                    Integer ARowIndex);
  // What a column's editor properties say of its cells, asked once per properties object.
  struct TColumnKind {
    TcxCustomEditProperties* Properties = nullptr;
    bool RecordText = false; // the record's display text (text editors)
    bool Native = false;     // a typed value
    // Whether the properties are asked per record (the column's OnGetProperties); without the
    // event a column keeps its properties through the export and they are asked once.
    bool PerRecord = false;
    // Whether the view leaves the data controller's text as it is (no OnGetDisplayText, and
    // properties that show texts): the stored text is then read in place.
    bool StoredText = false;
    // With StoredText, where the column's stored texts lie in the records when its display
    // texts are those stored texts themselves (Storage nil otherwise): a data row's text is
    // then read from its record directly.
    TcxFilterTextSource Texts;
    // Where the column's values lie in the records when they are stored numbers or dates of a
    // float, date or integer type (Storage nil otherwise): a data row's typed value is then read
    // from its record directly.
    TcxFilterNumberSource Numbers;
    bool Resolved = false;
  };
  const TColumnKind& KindOf(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
  AnsiString CellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex, const TColumnKind& AKind);
  // The text in place where the data controller stores it (AScratch untouched), else made in
  // AScratch.
  const AnsiString& CellTextRef(TcxCustomGridRecord* ARecord, Integer AColumnIndex,
                                const TColumnKind& AKind, AnsiString& AScratch);
  // A data row's stored text read from its record where the column's stored texts lie in place
  // (AText nil: a Null): the text CellTextRef gives a data row of a column showing its stored
  // texts.
  static bool StoredTextInPlace(const TColumnKind& AKind, Integer ARecordIndex,
                                const AnsiString*& AText) {
    return AKind.Texts.Storage && ReadFilterText(AKind.Texts, ARecordIndex, AText);
  }
  TInterfaceRef<IcxExportTextValue> FTextValues;     // the writer's, when it takes text values
  TInterfaceRef<IcxExportStyledValue> FStyledValues; // the writer's, when it takes them
  // A data cell of typed mode written in one call of AWriter, where its value is read in place
  // (a stored number or date of a data row) or is a text: false, with nothing written,
  // otherwise. ADataRow and ARecordIndex are the record's, found once for its row: whether it is
  // a data row (on the data rows' level) and its record index.
  bool WriteStyledValueCell(IcxExportStyledValue* AWriter, Integer ACol, Integer ARow,
                            Integer AStyle, TcxCustomGridRecord* ARecord, bool ADataRow,
                            Integer ARecordIndex, Integer AColumnIndex);

  std::unique_ptr<TcxGridExportTableMap> FTableMap;
  std::vector<Integer> FGroupEvenStyles, FGroupOddStyles;
  Integer FDetailEvenStyle = 0, FDetailOddStyle = 0, FExpandButtonStyle = 0;
  std::vector<Integer> FGroupExpandStyles, FIndentStyles;
  std::vector<TColumnKind> FColumnKinds;
  Integer FGroupingLevels = 0;                        // data rows are on this level
  std::vector<TcxGridExportTableMapItem> FHeaderLine; // the map's line 0, read once
  // What each walked record is, found once while counting the rows: a data row, a group row,
  // a master row or another record (written as nothing).
  enum TWalkedKind : Byte { wkOther, wkData, wkGroup, wkMaster };
  std::vector<Byte> FWalkedKinds;
  void ClassifyWalked();
  // Group footers still to write: (level, position), innermost last.
  std::vector<std::pair<Integer, Integer>> FPendingFooters;
};

// The table view walker, for table views (the banded walker's unit registers its own).
void cxGridRegisterTableViewExport();
