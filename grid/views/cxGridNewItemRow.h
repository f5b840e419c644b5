#pragma once
// The table view's new-item row: the row above the others through which the user appends a
// record (OptionsView.NewItemRow).
//
// The rows layout owns the row's layout and places it at the top of the rows area, which then
// starts below it; the row never scrolls vertically. Until the row is focused it shows the
// info text (OptionsView.NewItemRowInfoText, "Click here to add a new row" by default) centred
// in the part of the row the grid shows, in the NewItemRowInfoText style; focused, it shows its
// cells, which stand under the whole header cells (no group indent applies to it). Below it lies
// a separator NewItemRowSeparatorWidth high drawn as an empty header in
// NewItemRowSeparatorColor. It has no preview, no row separator and no last grid line, and its
// height is the data row height plus the separator.

#include <memory>

#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewPainters.h"

class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
  DECLARE_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;
  // The data row height and the separator, computed on first request.
  int CalculateHeight() override;
  bool HasSeparator() override { return false; }
  int GetBottomPartHeight() override;
  // The strip NewItemRowSeparatorWidth high at the row's bottom.
  TRect GetSeparatorBounds() override;
  int GetCellLeft(int AIndex) override;
  int GetCellWidth(int AIndex) override;
  // While the row is not drawn focused.
  virtual bool GetShowInfoText();
  // The row's data part within the grid's visible client area.
  TRect GetInfoTextBounds();
  void GetInfoTextParams(TcxViewStyleParams& AParams);
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  int FHeight = 0; // 0 until computed
};

// The info text on the row's colour while the row is not focused, its cells once it is, and the
// separator below.
class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
  DECLARE_CLASS(TcxGridNewItemRowPainter, TcxGridDataRowPainter)
public:
  TcxGridNewItemRowPainter(TcxCanvas* ACanvas, TcxGridNewItemRowViewInfo* AViewInfo);

protected:
  TcxGridNewItemRowViewInfo* NewItemRow() const;
  bool GetShowCells() override;
  void DrawBackground() override;
  void Paint() override;
  virtual void DrawInfoText();
  virtual void DrawNewItemRowSeparator();
};
