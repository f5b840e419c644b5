#pragma once
// The form the grid's painting benchmarks share: 1280x800 with a grid filling it, whose one level
// shows a view of class TView. The benchmark adds the view's items and records, then shows the
// form; a page is laid out anew and painted at once.

#include "grid/data/cxData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// ARecords records of AItems integer values, in one update: the products of a record index
// over 271,183 leave an int, so they are computed in 64 bits.
inline void FillBenchRecords(TcxCustomDataController* AData, int ARecords, int AItems) {
  TcxDataControllerUpdate update(AData);
  for (int r = 0; r < ARecords; ++r) {
    const int i = AData->AppendRecord();
    for (int c = 0; c < AItems; ++c)
      AData->SetValue(i, c, Variant(int((Int64(r) * 7919 + c * 104729) % 1000000)));
  }
}

template <class TView> class TBenchGridForm {
public:
  TBenchGridForm() {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 1280, 800);
    FGrid = new TcxGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = static_cast<TView*>(FGrid->CreateView(TcxCustomGridViewClass::Of<TView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(FGrid);
    level->SetGridView(FView);
  }
  ~TBenchGridForm() {
    delete FForm;
    Application->ProcessMessages();
  }
  TBenchGridForm(const TBenchGridForm&) = delete;
  TBenchGridForm& operator=(const TBenchGridForm&) = delete;
  TView* View() const { return FView; }
  HWND Site() const { return FView->GetSite()->Handle(); }
  void Show() {
    FForm->Show();
    Application->ProcessMessages();
  }
  void PaintPage() {
    FView->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

private:
  TForm* FForm;
  TcxGrid* FGrid;
  TView* FView;
};
