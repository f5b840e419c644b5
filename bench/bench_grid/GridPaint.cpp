// Painting the table view.
//
// A 1280x800 form holds a grid whose table view shows the report's 17 columns over 100,000
// in-memory records (a million take minutes to append to the in-memory controller).
// BM_GridPaintPage: layout and paint of the page at the top (the rows made, every cell drawn
// through its editor, the grid lines in one pass, the background). BM_GridPageCairo: the peer, the
// same cell fills, texts and grid lines of that page drawn straight to a cairo image surface.
// BM_GridScrollLine: one row down (the rows recycled, the window scrolled, the new row painted).
// BM_GridPaintPageEnd: the page at the last record. Goals: the page within 1.5x of cairo, a line at
// most a quarter of cairo's page, the last page within 1.1x of the first.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

namespace {

constexpr int ColumnCount = 17, RecordCount = 100000;

// One form with the grid, made once for all the benchmarks of this file.
class TPaintedGrid {
public:
  TPaintedGrid() {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 1280, 800);
    FGrid = new TcxGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = static_cast<TcxGridTableView*>(
        FGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(FGrid);
    level->SetGridView(FView);
    FView->OptionsView()->SetGroupByBox(false);
    for (int c = 0; c < ColumnCount; ++c) {
      TcxGridColumn* column = FView->CreateColumn();
      column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
      column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
      column->SetWidth(74);
    }
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < RecordCount; ++r) {
        const int i = data->AppendRecord();
        for (int c = 0; c < ColumnCount; ++c)
          data->SetValue(i, c, Variant((r * 7919 + c * 104729) % 1000000));
      }
    }
    FForm->Show();
    Application->ProcessMessages();
  }
  ~TPaintedGrid() {
    delete FForm;
    Application->ProcessMessages();
  }
  TcxGridTableView* View() const { return FView; }
  HWND Site() const { return FView->GetSite()->Handle(); }
  TcxGridTableViewInfo* Layout() const {
    return static_cast<TcxGridTableViewInfo*>(FView->ViewInfo());
  }
  void PaintPage() {
    FView->LayOutInSite();
    RedrawWindow(Site(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }

private:
  TForm* FForm;
  TcxGrid* FGrid;
  TcxGridTableView* FView;
};

TPaintedGrid& Grid() {
  static TPaintedGrid grid;
  return grid;
}

void BM_GridPaintPage(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(0);
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
}
BENCHMARK(BM_GridPaintPage)->Unit(benchmark::kMillisecond);

void BM_GridPaintPageEnd(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(RecordCount - 1);
  Application->ProcessMessages();
  for (auto _ : State) g.PaintPage();
  State.counters["rows"] = g.Layout()->RowsViewInfo()->Count();
  g.View()->TableController()->SetTopRecordIndex(0);
}
BENCHMARK(BM_GridPaintPageEnd)->Unit(benchmark::kMillisecond);

void BM_GridScrollLine(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  TcxCustomGridTableController* c = g.View()->TableController();
  c->SetTopRecordIndex(0);
  g.PaintPage();
  int top = 0;
  for (auto _ : State) {
    // Down one row, until the end comes near; then back to the top outside the timing.
    if (top > RecordCount - 100) {
      State.PauseTiming();
      c->SetTopRecordIndex(top = 0);
      g.PaintPage();
      State.ResumeTiming();
    }
    c->SetTopRecordIndex(++top);
    UpdateWindow(g.Site());
  }
}
BENCHMARK(BM_GridScrollLine)->Unit(benchmark::kMicrosecond);

// The peer: the page's cells as the grid lays them out, filled, given their display texts in
// an 11-pixel sans font and bordered by one stroke of all the grid lines.
void BM_GridPageCairo(benchmark::State& State) {
  TPaintedGrid& g = Grid();
  g.View()->TableController()->SetTopRecordIndex(0);
  g.PaintPage();
  struct TCell {
    TRect R;
    std::string Text;
  };
  std::vector<TCell> cells;
  TcxGridRowsViewInfo* rows = g.Layout()->RowsViewInfo();
  for (int p = 0; p < rows->Count(); ++p) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i)
      if (TcxGridTableDataCellViewInfo* cell = row->Cells(i))
        cells.push_back({cell->Bounds, std::string(cell->GetText().c_str())});
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 800);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (auto _ : State) {
    for (const TCell& c : cells) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, c.R.Left, c.R.Top, c.R.Width() - 1, c.R.Height() - 1);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_rectangle(cr, c.R.Left + 2, c.R.Top + 1, c.R.Width() - 4, c.R.Height() - 2);
      cairo_clip(cr);
      cairo_text_extents_t ext;
      cairo_text_extents(cr, c.Text.c_str(), &ext);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, c.R.Right - 3 - ext.x_advance, c.R.Top + 12);
      cairo_show_text(cr, c.Text.c_str());
      cairo_restore(cr);
    }
    for (const TCell& c : cells) {
      cairo_move_to(cr, c.R.Right - 0.5, c.R.Top);
      cairo_line_to(cr, c.R.Right - 0.5, c.R.Bottom);
      cairo_move_to(cr, c.R.Left, c.R.Bottom - 0.5);
      cairo_line_to(cr, c.R.Right, c.R.Bottom - 0.5);
    }
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  State.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_GridPageCairo)->Unit(benchmark::kMillisecond);

} // namespace
