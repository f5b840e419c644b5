#pragma once
// The banded table view walker: the table walker's row walk (group rows, details, previews,
// group footers, footer, closing edges) over a map built from the bands. Band edges and every
// column header's pixel range become map columns; the band captions form a header row of their
// own on top; each band row of the bands is a map line, so one record fills as many output rows
// as the tallest band has lines, and a column several lines high spans them. Data rows get their
// band's background and borders at the band edges.

#include <vector>

#include "export/cxGridTableViewExport.h"

class TcxGridBandedTableView;

class TcxGridBandedTableViewExport : public TcxGridTableViewExport {
  DECLARE_CLASS(TcxGridBandedTableViewExport, TcxGridTableViewExport)
public:
  TcxGridBandedTableViewExport(const AnsiString& AFileName, Integer AExportType,
                               TcxCustomGridView* AGridView, TcxCustomGridViewInfo* AViewInfo);
  ~TcxGridBandedTableViewExport() override;

  // The band header row (when shown) and the table walker's rows; computed once.
  Integer GetRowCount() override;
  TcxGridBandedTableView* BandedView() const;
  // The position of the band item whose columns hold map column ACol; -1 for none.
  Integer GetBandIndex(Integer ACol) const;

  // The map width of the first band: a band no wider than AGroupIndents pixels is widened past
  // them (by a detail column's width with details, else by 1), so that its data keeps a column.
  static Integer FirstBandWidth(Integer AContentWidth, Integer AGroupIndents, bool AHasDetails,
                                Integer ADetailIndentWidth);
  // The first cell of a band line in the first band starts at AStart (right of the indents);
  // within an item of AItemCount map columns from AItemCol it starts inside the item and spans
  // one column at least, so that no merge turns inside out.
  static void ClampFirstCell(Integer AStart, Integer AItemCol, Integer AItemCount, Integer& ACol,
                             Integer& ACount);

protected:
  void RegisterStyles() override;
  void ExportCells() override;
  void BuildTableMap() override;
  void ExportRow(Integer ARow, Integer APosition, Integer ALevel, Byte AKind) override;
  // The most lines a band's rows take.
  Integer GetRecordLineCount() override;
  virtual Integer GetBandLineCount() { return 1; }
  void GetPreviewEvenStyle(TcxExportCellStyle& AStyle) override;
  void GetPreviewOddStyle(TcxExportCellStyle& AStyle) override;
  void GetContentEvenStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle) override;
  void GetContentOddStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle) override;

private:
  TcxStyle* PreviewBandContent() const;
  TcxStyle* ColumnBandContent(Integer AColumnIndex) const;
  bool IsBandEdge(Integer ACol) const;
  // Sets a border of the cell's style when it has none of that width yet.
  void SetBorders(Integer ACol, Integer ARow, bool ALeft, bool ATop, bool ARight, bool ABottom);

  Integer FFirstBandWidth = -1;
  Integer FRowCountCache = -1;
  Integer FLineCount = -1;
  std::vector<Integer> FBandEdgeColumns;
  bool FBandEdgesBuilt = false;
  std::vector<Integer> FBandHeaderStyles, FBandBackgroundStyles;
  Integer FFooterBackgroundStyle = 0;
  std::vector<Integer> FBandContentEvenStyles, FBandContentOddStyles;
  // Read once per export: the band of each map column, and the map lines' items.
  std::vector<Integer> FColumnBands;
  std::vector<bool> FEdgeColumn;
  std::vector<std::vector<TcxGridExportTableMapItem>> FLines;
};

// The banded table view walker, for banded table views.
void cxGridRegisterBandedTableViewExport();
