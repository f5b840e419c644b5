// The texts of a table view's data cells as they are painted: a text cut at its cell's end
// ending in "..." (OptionsView.CellEndEllipsis) and texts left whole without it, on the headless
// backend and on the private X server (the screen against the headless capture and a golden
// picture); a column fitted by a double click on its header's sizing edge to as many records as
// OptionsBehavior.BestFitMaxRecordCount allows; rows that grow to their wrapped texts
// (OptionsView.CellAutoHeight) within OptionsView.CellTextMaxLineCount lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"

namespace {

class CellTextScreenTest : public GridXTest {
protected:
  TcxGridTableView* View = nullptr;

  // A narrow "Firma" column over firm names of which some are far wider than it, and a "City".
  void MakeView(const std::vector<std::pair<const char*, const char*>>& ARows) {
    View = NewViewOnLevel<TcxGridTableView>("TableView1");
    View->OptionsView()->SetGroupByBox(false);
    AddTextColumn(View, "Firma", 90);
    AddTextColumn(View, "City", 80);
    TcxCustomDataController* data = View->DataController();
    TcxDataControllerUpdate update(data);
    for (const auto& [firm, city] : ARows) {
      const int r = data->AppendRecord();
      data->SetValue(r, 0, Variant(AnsiString(firm)));
      data->SetValue(r, 1, Variant(AnsiString(city)));
    }
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridTableDataCellViewInfo* CellOf(int ARow, int AColumn) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Layout()->RowsViewInfo()->Items(ARow));
    return row->GetCellViewInfo(AColumn);
  }
  // The pixels of a rectangle of the site, on the headless backend.
  std::vector<uint32_t> Pixels(const TRect& R) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    TRect form;
    GetWindowRect(Form->Handle(), &form);
    std::vector<uint32_t> out;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TPoint s = View->GetSite()->ClientToScreen(TPoint(x, y));
        const int fx = s.X - form.Left, fy = s.Y - form.Top;
        out.push_back(fx < 0 || fy < 0 || fx >= w || fy >= h ? 0
                                                             : px[size_t(fy * w + fx)] & 0xFFFFFFu);
      }
    return out;
  }
};

const std::vector<std::pair<const char*, const char*>> kFirms = {
    {"Karadeniz Elektrik Dagitim", "Rize"}, {"Aksa", "Bursa"}, {"Toroslar Enerji A.S.", "Adana"}};

TEST_F(CellTextScreenTest, OnlyACutTextEndsInAnEllipsisAndOnlyWhenTheViewSaysSo) {
  MakeView(kFirms);
  ShowForm();
  PumpPending();
  // Each cell's picture with the ellipsis off, then on.
  struct TCell {
    int Row, Column;
    bool Cut;
  } cells[] = {{0, 0, true}, {1, 0, false}, {2, 0, true}, {0, 1, false}};
  std::vector<std::vector<uint32_t>> plain;
  for (const TCell& c : cells) {
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(CellOf(c.Row, c.Column)->EditViewInfo());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->TextFlags & cxtoEndEllipsis);
    plain.push_back(Pixels(CellOf(c.Row, c.Column)->Bounds));
  }
  View->OptionsView()->SetCellEndEllipsis(true);
  PumpPending();
  for (size_t i = 0; i < std::size(cells); ++i) {
    const TCell& c = cells[i];
    SCOPED_TRACE("row " + std::to_string(c.Row) + " column " + std::to_string(c.Column));
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(CellOf(c.Row, c.Column)->EditViewInfo());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->TextFlags & cxtoEndEllipsis);
    // A cut text is drawn shorter, with the dots; a text that fits is drawn as it was.
    EXPECT_EQ(Pixels(CellOf(c.Row, c.Column)->Bounds) != plain[i], c.Cut);
  }
  // Turned off again, the cut texts are drawn as before.
  View->OptionsView()->SetCellEndEllipsis(false);
  PumpPending();
  EXPECT_EQ(Pixels(CellOf(0, 0)->Bounds), plain[0]);
}

TEST_F(CellTextScreenTest, TheScreenShowsTheEllipsisAtTheEndOfTheCutFirmNames) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView(kFirms);
  View->OptionsView()->SetCellEndEllipsis(true);
  ShowForm();
  PumpPending();
  ExpectScreenMatches("shown");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_cells_ellipsis.png", 40);
}

TEST_F(CellTextScreenTest, ADoubleClickedSizingEdgeFitsTheColumnToTheRecordsTheLimitMeasures) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  // The long firm name is the third record: a best fit of the top two leaves it cut.
  MakeView({{"Aksa", "Bursa"}, {"Ege Un", "Izmir"}, {"Karadeniz Elektrik Dagitim", "Rize"}});
  View->OptionsBehavior()->SetBestFitMaxRecordCount(2);
  View->OptionsView()->SetCellEndEllipsis(true);
  ShowForm();
  PumpPending();
  ExpectScreenMatches("shown");
  TcxGridColumn* firma = View->Columns(0);
  auto fitByDoubleClick = [&] {
    TcxGridColumnHeaderViewInfo* cell = Layout()->HeaderViewInfo()->Items(0);
    MoveTo(View->GetSite(), TPoint(cell->Bounds.Right - 1, Centre(cell->Bounds).Y));
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Xdo("click --repeat 2 --delay 60 1");
  };
  fitByDoubleClick();
  ASSERT_TRUE(PumpUntil([&] { return firma->Width() != 90; }, nullptr, 10000))
      << "the double click did not fit the column";
  PumpPending();
  // As wide as "Ege Un" (with the caption) needs: the third firm still ends in dots.
  EXPECT_LT(firma->Width(), 90);
  ExpectScreenMatches("fitted to the top two records");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_best_fit_limited.png", 40);
  // Without the limit the same double click fits every record.
  View->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  const int limited = firma->Width();
  fitByDoubleClick();
  ASSERT_TRUE(PumpUntil([&] { return firma->Width() > limited; }, nullptr, 10000));
  PumpPending();
  EXPECT_GT(firma->Width(), 90);
  ExpectScreenMatches("fitted to every record");
}

const char* kLongFirm = "Karadeniz Elektrik Dagitim ve Perakende Satis Anonim Sirketi";

TEST_F(CellTextScreenTest, AutomaticRowsGrowToTheirWrappedTextsWithinTheLineLimit) {
  MakeView({{kLongFirm, "Rize"}, {"Aksa", "Bursa"}});
  ShowForm();
  PumpPending();
  auto rowHeight = [&](int ARow) { return Layout()->RowsViewInfo()->Items(ARow)->Bounds.Height(); };
  auto text = [&](int ARow) {
    return dynamic_cast<TcxCustomTextEditViewInfo*>(CellOf(ARow, 0)->EditViewInfo());
  };
  const int plain = rowHeight(0);
  ASSERT_EQ(rowHeight(1), plain);
  TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
  canvas->SetFont(CellOf(0, 0)->Params.Font);
  const int line = canvas->TextHeight("Zg");
  struct {
    const char* Name;
    bool Auto;
    int MaxLines, DataRowHeight;
    int Lines; // the first row's lines shown; 0: all the text wraps into, more than 2
    bool Whole;
  } cases[] = {
      {"one line each", false, 0, 0, 1, true}, // cut at its right, not below
      {"automatic", true, 0, 0, 0, true},
      {"at most two lines", true, 2, 0, 2, false},
      {"a row height set", true, 0, 30, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsView()->SetCellAutoHeight(c.Auto);
    View->OptionsView()->SetCellTextMaxLineCount(c.MaxLines);
    View->OptionsView()->SetDataRowHeight(c.DataRowHeight);
    PumpPending();
    ASSERT_NE(text(0), nullptr);
    if (c.Lines < 0) {
      // The height set rules: both rows exactly that high.
      EXPECT_EQ(rowHeight(0), c.DataRowHeight);
      EXPECT_EQ(rowHeight(1), c.DataRowHeight);
      continue;
    }
    const int lines = text(0)->RowCount;
    if (c.Lines == 0) EXPECT_GT(lines, 2);
    else EXPECT_EQ(lines, c.Lines);
    // The row holds exactly the lines drawn, with the cell's margins and the grid line.
    if (c.Auto) {
      EXPECT_EQ(rowHeight(0), lines * line + 4 + 1);
    } else {
      EXPECT_EQ(rowHeight(0), plain);
    }
    EXPECT_EQ(text(0)->AllRowsShown, c.Whole);
    // The short firm stays one line high.
    EXPECT_EQ(rowHeight(1), plain);
  }
  // A longer text written into the second record grows its row at once.
  View->OptionsView()->SetCellAutoHeight(true);
  View->OptionsView()->SetCellTextMaxLineCount(0);
  View->OptionsView()->SetDataRowHeight(0);
  PumpPending();
  View->DataController()->SetValue(1, 0, Variant(AnsiString(kLongFirm)));
  PumpPending();
  EXPECT_EQ(rowHeight(1), rowHeight(0));
  EXPECT_GT(rowHeight(1), plain);
}

TEST_F(CellTextScreenTest, TheScreenShowsTheWrappedFirmNamesWholeOrCutWithDots) {
  SKIP_WITHOUT_SCREEN();
  TScopeExit headless([this] { LeaveScreen(); });
  MakeView({{kLongFirm, "Rize"}, {"Aksa", "Bursa"}, {"Toroslar Enerji Dagitim A.S.", "Adana"}});
  View->OptionsView()->SetCellAutoHeight(true);
  ShowForm();
  PumpPending();
  ExpectScreenMatches("every line");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_cells_auto_height.png", 40);
  // Two lines at most, the cut one ending in dots.
  View->OptionsView()->SetCellTextMaxLineCount(2);
  View->OptionsView()->SetCellEndEllipsis(true);
  PumpPending();
  ExpectScreenMatches("two lines");
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_cells_two_lines.png", 40);
}

} // namespace
