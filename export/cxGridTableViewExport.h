#pragma once
// The table view walker and the export entry functions.
//
// TcxGridTableViewExport writes a table view into a writer one table cell per grid cell, laid
// out as the grid shows it: the column header line, group rows with a "+" or "-" mark and
// their caption, data rows with their preview rows, group footers and the view footer. Map
// columns come from the header cells' pixel ranges (TcxGridExportTableMap); every row is
// written onto those columns with column spans, and cell styles come from the view's styles
// and grid lines.
//
// ExportGridView picks the walker by the class of the grid's focused view, sets its options
// and runs it; what the writer had to cut at its limits goes back to the caller.

#include <vector>

#include "export/cxGridExport.h"

class TcxGrid;
class TcxGridLevel;
class TcxGridTableView;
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

private:
  Integer WalkedCount() const;
  TcxCustomGridRecord* Walked(Integer APosition) const;
  bool PreviewVisible() const;
  bool HasGroupFooter(TcxCustomGridRecord* ARecord) const;
  void ExpandRecords();
  void CollectSelectedRecords();
  void AddParentRecords(Integer AIndex);
  void ExportRecords(Integer ARow);
  void WritePendingGroupFooters(Integer ACount, Integer& ARow);
  void WriteIndentCells(Integer ACount, Integer ARow);
  void WritePreviewRow(TcxCustomGridRecord* ARecord, Integer APosition, Integer ALevel,
                       Integer& ARow);
  void WriteCell(Integer ACol, Integer ARow, Integer ACount, Integer AStyle,
                 const AnsiString& AText, const Variant* AValue);
  void CloseRightEdge();
  void CloseBottomEdge(Integer ARow);
  // Rows and columns the writer keeps of the range.
  Integer WrittenRowCount() const;
  Integer WrittenColumnCount() const;

  // A record's text and typed value in column AColumnIndex (its Index).
  AnsiString GetCellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
  Variant GetCellValue(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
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
    bool Resolved = false;
  };
  const TColumnKind& KindOf(TcxCustomGridRecord* ARecord, Integer AColumnIndex);
  AnsiString CellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex, const TColumnKind& AKind);
  Integer FooterSummaryIndex(Integer AVisibleIndex) const;
  void ApplyGridLines(TcxExportCellStyle& AStyle) const;

  Integer FColumnCount = 0;
  Integer FRowCount = 0;
  std::unique_ptr<TcxGridExportTableMap> FTableMap;
  std::vector<Integer> FHeaderStyles, FFooterStyles;
  Integer FEmptyFooterStyle = 0;
  std::vector<Integer> FGroupEvenStyles, FGroupOddStyles;
  Integer FDetailEvenStyle = 0, FDetailOddStyle = 0, FExpandButtonStyle = 0;
  std::vector<Integer> FContentEvenStyles, FContentOddStyles;
  Integer FPreviewEvenStyle = 0, FPreviewOddStyle = 0;
  std::vector<Integer> FGroupExpandStyles, FIndentStyles;
  std::vector<TColumnKind> FColumnKinds;
  Integer FGroupingLevels = 0;                        // data rows are on this level
  std::vector<TcxGridExportTableMapItem> FHeaderLine; // the map's line 0, read once
  // What each walked record is, found once while counting the rows: a data row, a group row
  // or another record (written as nothing).
  enum TWalkedKind : Byte { wkOther, wkData, wkGroup };
  std::vector<Byte> FWalkedKinds;
  void ClassifyWalked();
  // Group footers still to write: (level, position), innermost last.
  std::vector<std::pair<Integer, Integer>> FPendingFooters;
};

// The walker class for the grid's focused view: EcxGridExport "Active grid level does not
// exist" without an active level, "Grid view does not exist" without a focused view or for a
// view no walker exists for (table and card views are walked).
TcxGridExportClass GetGridExportClassForGrid(TcxGrid* AGrid);
// The walker class for a level's view: EcxGridExport "Grid view does not exist" without one.
TcxGridExportClass GetGridExportClassForLevel(TcxGridLevel* ALevel);

// What an export had to leave out at the writer's limits (the workbook keeps 256 columns and
// 65,536 rows); the file holds the rest.
struct TcxGridExportCut {
  Integer Columns = 0;
  Integer Rows = 0;
};

// Exports the grid's focused view: AExtension, when not empty, replaces the file name's
// extension; the three strings go to a text writer. Nothing happens for a nil grid. Failures
// propagate after the walker is freed.
TcxGridExportCut ExportGridView(const AnsiString& AFileName, Integer AExportType, TcxGrid* AGrid,
                                bool AExpandGroups, bool AAllRecords, bool ATypedValues,
                                const AnsiString& ASeparator, const AnsiString& ABeginString,
                                const AnsiString& AEndString, const AnsiString& AExtension);
// ExportGridView to a workbook with empty text strings.
TcxGridExportCut ExportGridToXLS(const AnsiString& AFileName, TcxGrid* AGrid, bool AExpandGroups,
                                 bool AAllRecords, bool ATypedValues,
                                 const AnsiString& AExtension = "xls");
