#pragma once
// The banded view's controller. A horizontal scroll beside fixed bands moves only what scrolls:
// the header is laid out again (a few cells), the scrolled cells of the rows shift, and only the
// area between the fixed bands is repainted; anything more involved lays the view out anew.

#include "grid/views/cxGridRows.h"

class TcxGridBandedTableController : public TcxGridTableController {
  DECLARE_CLASS(TcxGridBandedTableController, TcxGridTableController)
public:
  using TcxGridTableController::TcxGridTableController;
  // With fixed bands and a preview of automatic height the view is laid out anew; with fixed
  // bands and plain data rows the scrolled parts shift; otherwise the table's rule.
  void DoMakeLeftPosVisible() override;

private:
  // Shifts the scrolled parts to the new scroll position; False when the layout cannot.
  bool ShiftScrolledParts();
};
