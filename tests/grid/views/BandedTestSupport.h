#pragma once
// The banded view suites' fixture: a banded view of text columns over a few records, bands
// added by caption and fixed kind, columns placed into band rows, and the layout's parts.

#include <string>

#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "tests/grid/views/GridTestSupport.h"

class BandedViewTest : public GridTest {
public:
  TcxGridBandedTableView* View = nullptr;

  // AColumns text columns AWidth wide over ARows records ("r<row>c<column>"), in no band yet.
  void MakeView(int AColumns, int AWidth = 40, int ARows = 6) {
    View = static_cast<TcxGridBandedTableView*>(NewTextTableView(
        TcxCustomGridViewClass::Of<TcxGridBandedTableView>(), AColumns, AWidth, ARows,
        [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }));
    View->OptionsView()->SetGroupByBox(false);
  }
  TcxGridBand* AddBand(const char* ACaption, TcxGridBandFixedKind AKind = fkNone) {
    TcxGridBand* band = View->Bands()->Add();
    band->SetCaption(ACaption);
    band->SetFixedKind(AKind);
    return band;
  }
  // Column c into band b, row r (appended).
  void Place(int c, int b, int r = 0) {
    TcxGridBandedColumnPosition* p = View->Columns(c)->Position();
    p->SetBandIndex(b);
    p->SetRowIndex(r);
  }
  TcxGridBandedTableViewInfo* Layout() {
    return static_cast<TcxGridBandedTableViewInfo*>(View->ViewInfo());
  }
  TcxGridBandsViewInfo* Bands() { return Layout()->BandedHeaderViewInfo()->BandsViewInfo(); }
  TcxGridBandViewInfo* BandOf(int AVisibleIndex) { return Bands()->GetItem(AVisibleIndex); }
};
