#pragma once
// The form the grid's benchmarks share: 1280x800 with a grid filling it, whose one level shows a
// view of class TView. The benchmark adds the view's items and records, then shows the form; a
// page is laid out anew and painted at once. The cairo peers' data cells come from the rows the
// view lays out.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/CairoCellPage.h"
#include "grid/data/cxData.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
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

// AColumns integer columns of AWidth pixels shown by the text editor, added to AView.
inline void AddBenchIntegerColumns(TcxGridTableView* AView, int AColumns, int AWidth) {
  for (int c = 0; c < AColumns; ++c) {
    TcxGridColumn* column = AView->CreateColumn();
    column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    column->SetWidth(AWidth);
  }
}

// A form of 1280x800 with a grid filling it whose one level shows a new view of class TView;
// the caller frees the form (which owns the rest).
template <class TView = TcxGridTableView> TView* NewBenchGridForm(TForm*& AForm, TcxGrid*& AGrid) {
  AForm = new TForm(nullptr, 0);
  AForm->SetBounds(0, 0, 1280, 800);
  AGrid = new TcxGrid(AForm);
  AGrid->SetParent(AForm);
  AGrid->SetAlign(alClient);
  auto* view = static_cast<TView*>(AGrid->CreateView(TcxCustomGridViewClass::Of<TView>()));
  auto* level = new TcxGridLevel(AForm);
  level->SetParentComponent(AGrid);
  level->SetGridView(view);
  return view;
}

template <class TView> class TBenchGridForm {
public:
  TBenchGridForm() { FView = NewBenchGridForm<TView>(FForm, FGrid); }
  ~TBenchGridForm() {
    delete FForm;
    Application->ProcessMessages();
  }
  TBenchGridForm(const TBenchGridForm&) = delete;
  TBenchGridForm& operator=(const TBenchGridForm&) = delete;
  TView* View() const { return FView; }
  TForm* Form() const { return FForm; }
  TcxGrid* Grid() const { return FGrid; }
  HWND Site() const { return FView->GetSite()->Handle(); }
  void Show() {
    FForm->Show();
    Application->ProcessMessages();
  }
  // The form shown on top for a benchmark's run and hidden at its end: the forms of the grids
  // made once for several benchmarks all cover the same place of the screen, so one left shown
  // would take the mouse of another benchmark run after it (random interleaving).
  class TShown {
  public:
    explicit TShown(TBenchGridForm& AGrid) : FGrid(AGrid) {
      FGrid.FForm->Show();
      FGrid.FForm->BringToFront();
      Application->ProcessMessages();
    }
    ~TShown() {
      FGrid.FForm->Hide();
      Application->ProcessMessages();
    }
    TShown(const TShown&) = delete;
    TShown& operator=(const TShown&) = delete;

  private:
    TBenchGridForm& FGrid;
  };
  [[nodiscard]] TShown Shown() { return TShown(*this); }
  void PaintPage() {
    FView->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

private:
  TForm* FForm;
  TcxGrid* FGrid;
  TView* FView;
};

// The cells of the data rows ARows holds, as the cairo peers draw them: bounds and display text.
inline void AddDataRowCells(TcxGridRowsViewInfo* ARows,
                            std::vector<TCairoGridPage::TCell>& ACells) {
  for (int p = 0; p < ARows->Count(); ++p) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(ARows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i)
      if (TcxGridTableDataCellViewInfo* cell = row->Cells(i)) {
        const TRect& r = cell->Bounds;
        ACells.push_back({r.Left, r.Top, r.Right, r.Bottom, Cp1254ToUtf8(cell->GetText())});
      }
  }
}

// The cairo peers' loop: the page of ACells painted once an iteration by TPage (the per-cell
// page or the best one), its cells counted.
template <class TPage = TCairoGridPage>
void PaintCairoPage(benchmark::State& State, std::vector<TCairoGridPage::TCell> ACells) {
  TPage page(std::move(ACells));
  for (auto _ : State) page.Paint();
  State.counters["cells"] = page.CellCount();
}
