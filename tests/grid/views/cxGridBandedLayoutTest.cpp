// The banded view's layout and painting: band widths at both levels, heights in lines, the band
// header strip, fixed bands standing still while the others scroll (and never painted over),
// the cells of a data row under their headers, and the cells areas.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/BandedTestSupport.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/RecordingCanvas.h"

namespace {

class BandedLayoutTest : public BandedViewTest {
protected:
  TcxGridColumnHeaderViewInfo* HeaderOf(int AColumn) {
    return Layout()->HeaderViewInfo()->Items(View->Columns(AColumn)->VisibleIndex());
  }
  TcxGridBandedDataRowViewInfo* Row(int APosition) {
    return static_cast<TcxGridBandedDataRowViewInfo*>(Layout()->RowsViewInfo()->Items(APosition));
  }
  TcxGridTableDataCellViewInfo* CellOf(int ARow, int AColumn) {
    return Row(ARow)->Cells(View->Columns(AColumn)->VisibleIndex());
  }
  void SetLeftPos(int AValue) {
    static_cast<TcxGridTableController*>(View->Controller())->SetLeftPos(AValue);
    Pump();
  }
  int ClientWidth() { return Layout()->GetClientBounds().Width(); }
};

} // namespace

TEST_F(BandedLayoutTest, BandWidthsComeFromTheWidestRowOrTheBandsWidth) {
  MakeView(5);
  AddBand("Auto");
  AddBand("Set")->SetWidth(100);
  AddBand("Empty");
  Place(0, 0, 0);
  Place(1, 0, 0);
  Place(2, 0, 1); // a narrower second row is stretched to the band
  Place(3, 1, 0);
  Place(4, 1, 0);
  ShowForm();
  EXPECT_EQ(BandOf(0)->Bounds.Width(), 80);
  EXPECT_EQ(BandOf(1)->Bounds.Width(), 100);
  EXPECT_EQ(BandOf(2)->Bounds.Width(), 50); // no rows: 50, no separator
  EXPECT_EQ(HeaderOf(2)->Bounds.Width(), 80);
  EXPECT_EQ(HeaderOf(3)->Bounds.Width() + HeaderOf(4)->Bounds.Width(), 100);
  // Bands stand side by side, rows under the band header.
  EXPECT_EQ(BandOf(1)->Bounds.Left, BandOf(0)->Bounds.Right);
  EXPECT_EQ(HeaderOf(0)->Bounds.Top, BandOf(0)->HeaderViewInfo()->Bounds.Bottom);
  EXPECT_EQ(HeaderOf(2)->Bounds.Top, HeaderOf(0)->Bounds.Bottom);
  // The cells stand under their headers, row by row.
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(CellOf(0, c)->Bounds.Left, HeaderOf(c)->Bounds.Left) << c;
    EXPECT_EQ(CellOf(0, c)->Bounds.Width(), HeaderOf(c)->Bounds.Width()) << c;
  }
  EXPECT_EQ(CellOf(0, 2)->Bounds.Top, CellOf(0, 0)->Bounds.Bottom);
}

TEST_F(BandedLayoutTest, AutoWidthFitsBandsToTheClientAndColumnsToTheirBand) {
  MakeView(3, 30);
  AddBand("A");
  AddBand("B");
  Place(0, 0);
  Place(1, 0);
  Place(2, 1);
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  EXPECT_EQ(BandOf(0)->Bounds.Left, Layout()->GetClientBounds().Left);
  EXPECT_EQ(BandOf(1)->Bounds.Right, Layout()->GetClientBounds().Right);
  EXPECT_EQ(HeaderOf(0)->Bounds.Width() + HeaderOf(1)->Bounds.Width(), BandOf(0)->Bounds.Width());
  EXPECT_EQ(HeaderOf(2)->Bounds.Width(), BandOf(1)->Bounds.Width());
  // A band that may not be sized keeps its width.
  View->Bands()->Items(1)->Options()->SetSizing(false);
  View->Bands()->Items(1)->SetWidth(30);
  Pump();
  EXPECT_EQ(BandOf(1)->Bounds.Width(), 30);
  EXPECT_EQ(BandOf(0)->Bounds.Width(), ClientWidth() - 30);
}

TEST_F(BandedLayoutTest, HeightsCountLines) {
  MakeView(4);
  AddBand("A");
  AddBand("B");
  Place(0, 0, 0);
  Place(1, 0, 1);
  Place(2, 0, 1);
  Place(3, 1, 0);
  View->Columns(0)->Position()->SetLineCount(2);
  ShowForm();
  const int line = Layout()->HeaderViewInfo()->GetItemHeight();
  EXPECT_EQ(Bands()->GetLineCount(), 3);
  EXPECT_EQ(HeaderOf(0)->Bounds.Height(), 2 * line);
  EXPECT_EQ(HeaderOf(1)->Bounds.Top, HeaderOf(0)->Bounds.Bottom);
  EXPECT_EQ(Layout()->HeaderViewInfo()->Bounds.Height(), Bands()->BandHeaderHeight() + 3 * line);
  // A data row is three one-line rows high; the cell in the second band row sits two lines down.
  TcxGridBandedRowsViewInfo* rows = Layout()->BandedRowsViewInfo();
  EXPECT_EQ(rows->DataRowHeight, 3 * rows->LineHeight());
  EXPECT_EQ(CellOf(0, 0)->Bounds.Height(), 2 * rows->LineHeight());
  EXPECT_EQ(CellOf(0, 1)->Bounds.Top - Row(0)->CellsAreaBounds.Top, 2 * rows->LineHeight());
  // An assigned row height no longer applies.
  View->OptionsView()->SetDataRowHeight(70);
  Pump();
  EXPECT_EQ(rows->DataRowHeight, 3 * rows->LineHeight());
}

TEST_F(BandedLayoutTest, BandHeaderStripFollowsItsOptions) {
  MakeView(1);
  AddBand("A");
  Place(0, 0);
  ShowForm();
  const int oneLine = Bands()->BandHeaderHeight();
  EXPECT_GT(oneLine, 0);
  View->OptionsView()->SetBandHeaderLineCount(2);
  Pump();
  EXPECT_EQ(Bands()->BandHeaderHeight(), 2 * oneLine);
  View->OptionsView()->SetBandHeaderHeight(33);
  Pump();
  EXPECT_EQ(Bands()->BandHeaderHeight(), 33);
  View->OptionsView()->SetBandHeaders(false);
  Pump();
  EXPECT_EQ(Layout()->HeaderViewInfo()->Bounds.Height(),
            Layout()->HeaderViewInfo()->GetItemHeight());
  View->OptionsView()->SetHeader(false);
  Pump();
  EXPECT_FALSE(Layout()->HeaderViewInfo()->IsPartVisible());
  EXPECT_EQ(Layout()->HeaderViewInfo()->Height, 0);
}

TEST_F(BandedLayoutTest, FixedBandsStandStillWhileTheOthersScroll) {
  struct Case {
    const char* Name;
    TcxGridBandFixedKind First, Last;
  };
  const Case cases[] = {
      {"left fixed", fkLeft, fkNone},
      {"right fixed", fkNone, fkRight},
      {"both", fkLeft, fkRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (View) {
      delete View;
      View = nullptr;
      for (int i = Grid->Levels()->Count() - 1; i >= 0; --i) delete Grid->Levels()->Items(i);
    }
    MakeView(6, 60);
    AddBand("first", c.First);
    AddBand("middle");
    AddBand("last", c.Last);
    for (int col = 0; col < 6; ++col) Place(col, col / 2);
    ShowForm();
    const TRect client = Layout()->GetClientBounds();
    const TRect first0 = BandOf(0)->Bounds, last0 = BandOf(2)->Bounds;
    const int middle0 = BandOf(1)->Bounds.Left;
    SetLeftPos(40);
    ASSERT_EQ(Layout()->LeftPos(), 40);
    EXPECT_EQ(BandOf(1)->Bounds.Left, middle0 - 40);
    if (c.First == fkLeft) {
      EXPECT_EQ(BandOf(0)->Bounds, first0);
      EXPECT_EQ(CellOf(0, 0)->Bounds.Left, HeaderOf(0)->Bounds.Left);
      EXPECT_EQ(Layout()->GetScrollableAreaBounds().Left, first0.Right);
    }
    if (c.Last == fkRight) {
      EXPECT_EQ(BandOf(2)->Bounds.Right, client.Right);
      EXPECT_EQ(Layout()->GetScrollableAreaBounds().Right, BandOf(2)->Bounds.Left);
    } else {
      EXPECT_EQ(BandOf(2)->Bounds.Left, last0.Left - 40);
    }
    // A sideways scroll repaints instead of moving the fixed parts' pixels.
    EXPECT_FALSE(Layout()->CanOffset(0, -40, 0));
  }
}

TEST_F(BandedLayoutTest, ScrolledCellsNeverPaintOverALeftFixedBand) {
  MakeView(6, 60);
  AddBand("fixed", fkLeft);
  AddBand("scrolled");
  Place(0, 0);
  for (int col = 1; col < 6; ++col) Place(col, 1);
  ShowForm();
  const TRect fixed = BandOf(0)->Bounds;
  const HWND site = View->GetSite()->Handle();
  int w = 0, h = 0;
  const std::vector<uint32_t> before = WindowPixels(site, &w, &h);
  SetLeftPos(50);
  // Scrolled cells now start left of the fixed band's right edge: they must be clipped away.
  ASSERT_EQ(Layout()->LeftPos(), 50);
  ASSERT_LT(HeaderOf(1)->Bounds.Left, fixed.Right);
  View->GetSite()->Invalidate();
  Pump();
  const std::vector<uint32_t> after = WindowPixels(site, &w, &h);
  const TRect rows = Layout()->RowsViewInfo()->RowsAreaBounds;
  int compared = 0;
  for (int y = 0;
       y < std::min(h, int(rows.Top) + 3 * Layout()->BandedRowsViewInfo()->DataRowHeight); ++y)
    for (int x = fixed.Left; x < fixed.Right && x < w; ++x) {
      ASSERT_EQ(after[size_t(y * w + x)], before[size_t(y * w + x)]) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 1000);
}

// A cells area's item finishes its band's cells (their borders, their place in the clip) after
// the row painted them. A part of the window painted alone, over a scribble, must come out as in
// the whole page: a cell, a border strip, the fixed band over the scrolled cells passing beneath
// it, a strip across the fixed band's edge, the focused cell. The focused cell's focus rectangle
// lies over its own borders, drawn before it.
TEST_F(BandedLayoutTest, APartPaintedAloneLooksAsInTheWholePage) {
  MakeView(8, 80);
  AddBand("fixed", fkLeft);
  AddBand("two rows");
  AddBand("one row");
  const int band[] = {0, 0, 1, 1, 1, 1, 2, 2}, row[] = {0, 1, 0, 0, 1, 1, 0, 0};
  for (int c = 0; c < 8; ++c) Place(c, band[c], row[c]);
  View->OptionsView()->SetGridLines(glBoth);
  // The focused cell unselected and framed by its focus rectangle.
  View->OptionsSelection()->SetInvertSelect(false);
  View->OptionsSelection()->SetHideSelection(true);
  View->OptionsSelection()->SetHideFocusRect(false);
  ShowForm();
  View->TableController()->ChangeFocusedRowIndex(1);
  View->Columns(4)->SetFocused(true);
  SetLeftPos(70);
  ASSERT_EQ(Layout()->LeftPos(), 70);
  ASSERT_TRUE(Layout()->BandedRowsViewInfo()->ShowCellsArea());
  const HWND site = View->GetSite()->Handle();
  View->GetSite()->Invalidate();
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> whole = WindowPixels(site, &w, &h);
  auto at = [&](const std::vector<uint32_t>& APixels, int x, int y) {
    return APixels[size_t(y * w + x)] & 0xFFFFFF;
  };
  const uint32_t line = ColorToRGB(Layout()->GetGridLineColor());
  const uint32_t lineRgb = ((line & 0xFF) << 16) | (line & 0xFF00) | ((line >> 16) & 0xFF);

  // The cells' borders in the grid line colour (the scrolled ones' out of the fixed band), but
  // where the focus rectangle covers the focused cell's.
  const TRect fixed = BandOf(0)->Bounds, client = Layout()->GetClientBounds();
  TcxGridTableDataCellViewInfo* focused = CellOf(1, 4);
  ASSERT_TRUE(focused->IsFocusedCell());
  for (int c = 0; c < 8; ++c) {
    TcxGridTableDataCellViewInfo* cell = CellOf(1, c);
    int plain = 0, count = 0;
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom}) {
      if (!cell->Borders.Contains(side)) continue;
      TRect r = cell->GetBorderBounds(side);
      if (band[c] != 0) r.Left = std::max(r.Left, int(fixed.Right));
      r.Right = std::min(r.Right, client.Right);
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x, ++count)
          if (at(whole, x, y) == lineRgb) ++plain;
    }
    ASSERT_GT(count, 20) << c;
    if (cell == focused) EXPECT_LT(plain, count) << "the focus rectangle over the borders";
    else EXPECT_EQ(plain, count) << c;
  }

  const TRect rows = Layout()->RowsViewInfo()->RowsAreaBounds;
  const TRect scrolled = CellOf(2, 2)->Bounds;
  ASSERT_LT(scrolled.Left, fixed.Right) << "a scrolled cell passes beneath the fixed band";
  struct Case {
    const char* Name;
    TRect R;
  };
  const Case cases[] = {
      {"a scrolled cell", CellOf(2, 5)->Bounds},
      {"its right border", CellOf(2, 3)->GetBorderBounds(bRight)},
      {"a fixed cell's bottom border", CellOf(2, 0)->GetBorderBounds(bBottom)},
      {"the fixed band over scrolled cells", TRect(fixed.Left, rows.Top, fixed.Right, rows.Bottom)},
      {"across the fixed band's edge",
       TRect(fixed.Right - 8, rows.Top, fixed.Right + 8, rows.Bottom)},
      {"the focused cell", focused->Bounds},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.R.IsEmpty());
    HDC dc = GetDC(site);
    HBRUSH scribble = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &c.R, scribble);
    DeleteObject(scribble);
    ReleaseDC(site, dc);
    ASSERT_EQ(at(WindowPixels(site, &w, &h), c.R.Left, c.R.Top), 0xFF00FFu);
    InvalidateRect(site, &c.R, false);
    UpdateWindow(site);
    const std::vector<uint32_t> part = WindowPixels(site, &w, &h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(at(part, x, y), at(whole, x, y)) << x << "," << y;
  }
}

TEST_F(BandedLayoutTest, TheCellsAreaAppearsWhereBandsNeedIt) {
  struct Case {
    const char* Name;
    bool Fixed, TwoLines, EmptyBand;
    bool Expected;
  };
  const Case cases[] = {
      {"plain bands", false, false, false, false},
      {"a fixed band", true, false, false, true},
      {"two lines", false, true, false, true},
      {"a band without columns", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (View) {
      delete View;
      View = nullptr;
      for (int i = Grid->Levels()->Count() - 1; i >= 0; --i) delete Grid->Levels()->Items(i);
    }
    MakeView(2);
    AddBand("A", c.Fixed ? fkLeft : fkNone);
    AddBand("B");
    if (c.EmptyBand) AddBand("C");
    Place(0, 0);
    Place(1, 1);
    if (c.TwoLines) View->Columns(1)->Position()->SetLineCount(2);
    ShowForm();
    EXPECT_EQ(Layout()->BandedRowsViewInfo()->ShowCellsArea(), c.Expected);
    TcxGridBandedDataRowCellsAreaViewInfo* area = Row(0)->BandedCellsArea();
    EXPECT_EQ(area->GetVisible(), c.Expected);
    if (c.Expected) {
      ASSERT_EQ(area->GetItemCount(), Bands()->GetCount());
    }
  }
}

TEST_F(BandedLayoutTest, TheSeparatorStandsAtTheEdgeOfTheFixedBands) {
  MakeView(3);
  AddBand("L", fkLeft);
  AddBand("N");
  AddBand("R", fkRight);
  for (int c = 0; c < 3; ++c) Place(c, c);
  View->OptionsView()->SetFixedBandSeparatorWidth(3);
  ShowForm();
  EXPECT_EQ(BandOf(0)->Borders, TcxBorders{bRight});
  EXPECT_EQ(BandOf(1)->Borders, TcxBorders{});
  EXPECT_EQ(BandOf(2)->Borders, TcxBorders{bLeft});
  EXPECT_EQ(BandOf(0)->Bounds.Width(), 40 + 3);
  TcxGridBandedDataRowCellsAreaViewInfo* area = Row(0)->BandedCellsArea();
  const TRect left = area->GetItem(0)->GetFixedBandSeparatorBounds();
  EXPECT_EQ(left.Width(), 3);
  EXPECT_EQ(left.Right, BandOf(0)->Bounds.Right);
  const TRect right = area->GetItem(2)->GetFixedBandSeparatorBounds();
  EXPECT_EQ(right.Left, BandOf(2)->Bounds.Left);
  EXPECT_TRUE(area->GetItem(1)->GetFixedBandSeparatorBounds().IsEmpty());
  // The separator is painted in its colour on the screen.
  View->OptionsView()->SetFixedBandSeparatorColor(TColor(RGB(200, 0, 0)));
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = WindowPixels(View->GetSite()->Handle(), &w, &h);
  const int y = (Row(0)->Bounds.Top + Row(0)->Bounds.Bottom) / 2;
  EXPECT_EQ(pixels[size_t(y * w + left.Left + 1)] & 0xFFFFFF, 0xC80000u);
}

TEST_F(BandedLayoutTest, AColumnOutsideEveryRowHasNoHeaderAndNoCell) {
  MakeView(2);
  AddBand("A");
  Place(0, 0);
  Place(1, 0);
  View->Bands()->Items(0)->Rows()->Items(0)->Delete(1); // column 1 stays in the band, in no row
  View->RefreshVisibleItems();
  ShowForm();
  HeaderOf(1)->Calculated = true; // as an earlier layout left it
  View->SizeChanged();
  Pump();
  ASSERT_EQ(View->Columns(1)->Position()->RowIndex(), -1);
  ASSERT_EQ(View->Columns(1)->Position()->VisibleRowIndex(), -1);
  ASSERT_EQ(View->Bands()->Items(0)->Rows()->Count(), 1);
  ASSERT_EQ(View->Bands()->Items(0)->Rows()->Items(0)->Count(), 1);
  ASSERT_NE(View->Columns(1)->VisibleIndex(), -1);
  EXPECT_FALSE(HeaderOf(1)->Calculated);
  EXPECT_FALSE(Row(0)->IsCellVisible(View->Columns(1)->VisibleIndex()));
  EXPECT_EQ(BandOf(0)->GetColumnViewInfoCount(), 1);
}

// A scroll step beside a fixed band shifts what scrolls: the places, and the pixels on the
// screen, are those a whole new layout and paint make.
TEST_F(BandedLayoutTest, AScrollStepBesideAFixedBandEqualsAWholeLayout) {
  MakeView(6, 90);
  AddBand("fixed", fkLeft);
  AddBand("scrolled");
  AddBand("last");
  Place(0, 0);
  for (int col = 1; col < 6; ++col) Place(col, col < 4 ? 1 : 2, col % 2);
  ShowForm();
  struct TPlaces {
    std::vector<TRect> Headers, Cells;
    bool operator==(const TPlaces&) const = default;
  };
  auto places = [&] {
    TPlaces result;
    for (int c = 0; c < 6; ++c) {
      result.Headers.push_back(HeaderOf(c)->Bounds);
      for (int r = 0; r < 3; ++r) result.Cells.push_back(CellOf(r, c)->Bounds);
    }
    return result;
  };
  // The rows' cells area items, each band's and the lines it draws between its cells: those
  // the step moved are the ones laid out anew in their rows.
  auto items = [&] {
    std::vector<TRect> result;
    for (int r = 0; r < 3; ++r) {
      TcxGridBandedDataRowCellsAreaViewInfo* area = Row(r)->BandedCellsArea();
      for (int i = 0; i < area->GetItemCount(); ++i) {
        result.push_back(area->GetItem(i)->Bounds);
        for (const TRect& line : area->GetItem(i)->Lines()) result.push_back(line);
      }
    }
    return result;
  };
  auto itemsLaidOutAnew = [&] {
    for (int r = 0; r < 3; ++r) Row(r)->BandedCellsArea()->CalculateItems();
    return items();
  };
  const HWND site = View->GetSite()->Handle();
  int w = 0, h = 0;
  for (int left : {30, 55, 20, 0}) {
    SCOPED_TRACE(left);
    SetLeftPos(left);
    ASSERT_EQ(Layout()->LeftPos(), left);
    const TPlaces shifted = places();
    const std::vector<TRect> shiftedItems = items();
    ASSERT_TRUE(Layout()->BandedRowsViewInfo()->ShowCellsArea());
    ASSERT_FALSE(shiftedItems.empty());
    EXPECT_EQ(shiftedItems, itemsLaidOutAnew());
    const std::vector<uint32_t> shiftedPixels = WindowPixels(site, &w, &h);
    View->SizeChanged();
    View->GetSite()->Invalidate();
    Pump();
    EXPECT_TRUE(places() == shifted);
    EXPECT_TRUE(WindowPixels(site, &w, &h) == shiftedPixels);
  }
}

// A cell's content: the column's slot, else its band's slot, else the view's event for the
// record and the column, else the view's slot; each step is added to those before it.
TEST_F(BandedLayoutTest, ACellsContentComesFromItsColumnBandOrView) {
  MakeView(2);
  AddBand("A");
  AddBand("B");
  Place(0, 0);
  Place(1, 1);
  ShowForm();
  TcxCustomGridRecord* record = View->ViewData()->GetRecord(1);
  auto colour = [&](int AColumn) {
    TcxViewStyleParams p;
    View->Columns(AColumn)->Styles()->GetContentParams(record, p);
    return p.Color;
  };
  auto style = [&](TColor AColor) {
    auto* s = new TcxStyle(Form);
    s->SetColor(AColor);
    return s;
  };
  TcxStyle* aqua = style(clAqua);
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                    TcxStyle*&)>
      byColumn([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                   TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
        if (ARecord == record && AItem == View->Columns(1)) AStyle = aqua;
      });
  struct Step {
    const char* Name;
    std::function<void()> Apply;
    TColor First, Second;
  };
  const Step steps[] = {
      {"the view's slot", [&] { View->Styles()->SetContent(style(clYellow)); }, clYellow, clYellow},
      {"the view's event", [&] { View->Styles()->SetOnGetContentStyle(byColumn.Event()); },
       clYellow, clAqua},
      {"the first band's slot",
       [&] { View->Bands()->Items(0)->Styles()->SetContent(style(clLime)); }, clLime, clAqua},
      {"the second column's slot",
       [&] { View->Columns(1)->Styles()->SetContent(style(clFuchsia)); }, clLime, clFuchsia},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Apply();
    EXPECT_EQ(colour(0), step.First);
    EXPECT_EQ(colour(1), step.Second);
  }
}

// The footer: a first band with one column over one line, a middle band of two rows of two
// columns, a last band with one column; a count under every column.
class BandedFooterTest : public BandedLayoutTest {
protected:
  void MakeFooterView(TcxGridBandFixedKind AFirst, TcxGridBandFixedKind ALast) {
    if (View) {
      delete View;
      View = nullptr;
      for (int i = Grid->Levels()->Count() - 1; i >= 0; --i) delete Grid->Levels()->Items(i);
    }
    MakeView(6, 100);
    AddBand("first", AFirst);
    AddBand("middle");
    AddBand("last", ALast);
    Place(0, 0);
    Place(1, 1, 0);
    Place(2, 1, 0);
    Place(3, 1, 1);
    Place(4, 1, 1);
    Place(5, 2);
    View->OptionsView()->SetFooter(true);
    for (int c = 0; c < 6; ++c) AddCount(c);
  }
  void AddCount(int AColumn) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        View->DataController()->Summary()->FooterSummaryItems()->Add());
    item->SetItemLink(View->Columns(AColumn));
    item->SetKind(skCount);
  }
  TcxGridFooterViewInfo* Footer() { return Layout()->FooterViewInfo(); }
  TcxGridColumnHeaderViewInfo* FooterCellOf(int AColumn) {
    return Footer()->Items(View->Columns(AColumn)->VisibleIndex());
  }
  // The footer painted on a recording canvas first filled with kUnpainted.
  static constexpr TColor kUnpainted = TColor(RGB(255, 0, 255));
  std::unique_ptr<TRecordingCanvas> PaintFooter() {
    const TRect client(0, 0, 700, 300);
    auto canvas = std::make_unique<TRecordingCanvas>(client.Width(), client.Height());
    canvas->Brush()->SetColor(kUnpainted);
    canvas->FillRect(client);
    canvas->Recorder().Clear();
    TcxCanvas cx(canvas.get());
    Footer()->Paint(&cx);
    SelectClipRgn(canvas->Handle(), nullptr); // the strip took itself out of the clip
    return canvas;
  }
};

// Each cell stands under its header at its band row's line offset, as many lines high as its
// column; the cells at the strip's left and right edges stay inside its border, whatever the
// display order the fixed bands make.
TEST_F(BandedFooterTest, FooterCellsStandInTheirBandRowsUnderTheirHeaders) {
  struct Kinds {
    const char* Name;
    TcxGridBandFixedKind First, Last;
  };
  const Kinds kinds[] = {
      {"no fixed band", fkNone, fkNone},
      {"right fixed", fkNone, fkRight},
      {"both fixed", fkLeft, fkRight},
  };
  struct Case {
    int Column, Lines, LineOffset;
    bool LeftEdge, RightEdge;
  };
  const Case cases[] = {{0, 2, 0, true, false},  {1, 1, 0, false, false}, {2, 1, 0, false, false},
                        {3, 1, 1, false, false}, {4, 1, 1, false, false}, {5, 1, 0, false, true}};
  for (const Kinds& k : kinds) {
    SCOPED_TRACE(k.Name);
    MakeFooterView(k.First, k.Last);
    View->Columns(0)->Position()->SetLineCount(2);
    Form->SetBounds(20, 20, 720, 260); // every cell on the screen
    Grid->SetBounds(10, 10, 660, 200);
    ShowForm();
    const int line = Footer()->GetItemHeight();
    const TRect items = Footer()->GetItemsAreaBounds();
    const TcxBorders borders = Footer()->GetBorders();
    const int rightBorder = borders.Contains(bRight) ? Footer()->GetBorderWidth(bRight) : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Column);
      TcxGridColumnHeaderViewInfo* cell = FooterCellOf(c.Column);
      const TRect header = HeaderOf(c.Column)->Bounds;
      ASSERT_TRUE(cell->Visible);
      EXPECT_EQ(cell->Bounds.Top, items.Top + c.LineOffset * line);
      EXPECT_EQ(cell->Bounds.Height(), c.Lines * line);
      EXPECT_EQ(cell->Bounds.Left, c.LeftEdge ? items.Left : header.Left);
      EXPECT_EQ(cell->Bounds.Right, header.Right - (c.RightEdge ? rightBorder : 0));
    }
    // The strip holds both lines and the cells show their counts.
    EXPECT_EQ(items.Height(), 2 * line);
    EXPECT_EQ(FooterCellOf(3)->Text, "6");
  }
}

TEST_F(BandedFooterTest, ScrolledFooterCellsNeverPaintOverAFixedBandsFooter) {
  struct Case {
    const char* Name;
    TcxGridBandFixedKind First, Last;
    int LeftPos;
  };
  const Case cases[] = {
      {"left fixed", fkLeft, fkNone, 70},
      {"right fixed", fkNone, fkRight, 0},
      {"both", fkLeft, fkRight, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeFooterView(c.First, c.Last);
    auto* red = new TcxStyle(Form);
    red->SetColor(clRed);
    red->SetTextColor(clRed);
    for (int col = 1; col <= 4; ++col) View->Columns(col)->Styles()->SetFooter(red);
    ShowForm();
    SetLeftPos(c.LeftPos);
    ASSERT_EQ(Layout()->LeftPos(), c.LeftPos);
    const TRect footer = Footer()->Bounds;
    std::vector<TRect> fixedAreas;
    if (c.First == fkLeft)
      fixedAreas.emplace_back(footer.Left, footer.Top, BandOf(0)->Bounds.Right, footer.Bottom);
    if (c.Last == fkRight)
      fixedAreas.emplace_back(BandOf(2)->Bounds.Left, footer.Top, footer.Right, footer.Bottom);

    // The scrolled cells are painted, and some of them reach into a fixed area.
    std::unique_ptr<TRecordingCanvas> scrolled = PaintFooter();
    int reaching = 0;
    for (const TGdiCall& call : scrolled->CallsNamed("FillRect"))
      for (const TRect& area : fixedAreas)
        if (call.Color == RGB(255, 0, 0) &&
            std::max(call.Args[0], area.Left) < std::min(call.Args[2], area.Right) &&
            std::max(call.Args[1], area.Top) < std::min(call.Args[3], area.Bottom))
          ++reaching;
    ASSERT_GT(reaching, 0);

    // Without the scrolled cells' summaries the fixed areas look the same.
    for (int i = View->DataController()->Summary()->FooterSummaryItems()->Count() - 1; i >= 0;
         --i) {
      auto* item = static_cast<TcxDataSummaryItem*>(
          View->DataController()->Summary()->FooterSummaryItems()->Items(i));
      if (item->ItemLink() != View->Columns(0) && item->ItemLink() != View->Columns(5)) delete item;
    }
    Pump();
    ASSERT_EQ(Footer()->Bounds, footer);
    ASSERT_FALSE(FooterCellOf(3)->Visible);
    std::unique_ptr<TRecordingCanvas> alone = PaintFooter();
    int compared = 0;
    for (const TRect& area : fixedAreas)
      for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
          ASSERT_EQ(scrolled->Pixels(x, y), alone->Pixels(x, y)) << x << "," << y;
          ++compared;
        }
    EXPECT_GT(compared, 1000);
    // Nothing of the strip is left unpainted, in the fixed areas or elsewhere.
    for (int y = footer.Top; y < footer.Bottom; ++y)
      for (int x = footer.Left; x < footer.Right; ++x)
        ASSERT_NE(scrolled->Pixels(x, y), kUnpainted) << x << "," << y;
  }
}

// Tab-like order across bands: along a line through every band, then the next line. Band A:
// "a b" over "c"; band B: "d" over "e f"; band C: "g" two lines high.
TEST_F(BandedLayoutTest, TheFocusWalksAcrossBandsAlongLines) {
  MakeView(7);
  AddBand("A");
  AddBand("B");
  AddBand("C");
  const int band[] = {0, 0, 0, 1, 1, 1, 2}, row[] = {0, 0, 1, 0, 1, 1, 0};
  for (int c = 0; c < 7; ++c) Place(c, band[c], row[c]);
  for (int c = 0; c < 7; ++c) View->Columns(c)->SetCaption(std::string(1, char('a' + c)).c_str());
  View->Columns(6)->Position()->SetLineCount(2);
  ShowForm();
  auto* controller = static_cast<TcxGridBandedTableController*>(View->Controller());
  auto order = [&](int AFrom, bool AForward) {
    std::vector<TcxGridBandedColumn*> list;
    controller->GetNextItemsList(AFrom == -1 ? nullptr : View->Columns(AFrom), AForward, list);
    std::string result;
    for (TcxGridBandedColumn* column : list) result += column->Caption().c_str();
    return result;
  };
  struct Case {
    int From;
    bool Forward;
    const char* Order;
  };
  const Case cases[] = {
      {-1, true, "abdgcef"}, {-1, false, "fecgdba"}, {1, true, "dgcef"}, {3, true, "gcef"},
      {6, true, "cef"},      {5, true, ""},          {2, false, "gdba"}, {0, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(order(c.From, c.Forward), c.Order) << c.From << (c.Forward ? " forward" : " back");

  bool cycled = false;
  EXPECT_EQ(controller->FindNextItem(View->Columns(5)->VisibleIndex(), true, cycled, true),
            View->Columns(0)->VisibleIndex());
  EXPECT_TRUE(cycled);
  EXPECT_EQ(controller->FindNextItem(View->Columns(5)->VisibleIndex(), true, cycled, false), -1);
  // A column that cannot be focused is passed over.
  View->Columns(3)->Options()->SetFocusing(false);
  EXPECT_EQ(controller->FindNextItem(View->Columns(1)->VisibleIndex(), true, cycled, false),
            View->Columns(6)->VisibleIndex());

  // Vertically within the band: the row's column at the same index, or its last.
  EXPECT_EQ(controller->FindNextItemVertically(View->Columns(1)->VisibleIndex(), true, false),
            View->Columns(2)->VisibleIndex());
  EXPECT_EQ(controller->FindNextItemVertically(View->Columns(2)->VisibleIndex(), true, false), -1);
  EXPECT_EQ(controller->FindNextItemVertically(View->Columns(2)->VisibleIndex(), true, true),
            View->Columns(0)->VisibleIndex());
  EXPECT_EQ(controller->FindNextItemVertically(View->Columns(6)->VisibleIndex(), true, true), -1);
}

// Down goes to the band row below in the record, then into the next record's first band row;
// Up comes back into the previous record's last band row.
TEST_F(BandedLayoutTest, UpAndDownMoveBetweenBandRowsBeforeRecords) {
  MakeView(3);
  AddBand("A");
  Place(0, 0, 0);
  Place(1, 0, 0);
  Place(2, 0, 1);
  ShowForm();
  TcxCustomGridTableController* c = View->TableController();
  c->FocusRecordByIndex(0, false);
  c->SetFocusedItem(View->Columns(1));
  Pump();
  auto press = [&](Word AKey) {
    Word key = AKey;
    c->KeyDown(key, {});
    Pump();
  };
  press(VK_DOWN);
  EXPECT_EQ(c->FocusedRowIndex(), 0);
  EXPECT_EQ(c->FocusedItem(), View->Columns(2));
  press(VK_DOWN);
  EXPECT_EQ(c->FocusedRowIndex(), 1);
  EXPECT_EQ(c->FocusedItem(), View->Columns(0));
  press(VK_UP);
  EXPECT_EQ(c->FocusedRowIndex(), 0);
  EXPECT_EQ(c->FocusedItem(), View->Columns(2));
  press(VK_UP);
  EXPECT_EQ(c->FocusedRowIndex(), 0);
  EXPECT_EQ(c->FocusedItem(), View->Columns(0));
}

// Where the mouse is over the banded header: a band's caption, a column header in it, or the
// band's empty part below its rows (the row count as the row under the point).
TEST_F(BandedLayoutTest, HitTestsTellBandsTheirHeadersAndColumns) {
  MakeView(3);
  AddBand("A");
  AddBand("B");
  Place(0, 0, 0);
  Place(1, 0, 1);
  Place(2, 1, 0);
  ShowForm();
  const TRect caption = BandOf(1)->HeaderViewInfo()->Bounds;
  auto* onCaption = dynamic_cast<TcxGridBandHeaderHitTest*>(
      Layout()->GetHitTest(TPoint(caption.Left + 10, caption.Top + 3)));
  ASSERT_NE(onCaption, nullptr);
  EXPECT_EQ(onCaption->Band, View->Bands()->Items(1));
  EXPECT_EQ(onCaption->GetHitTestCode(), 253);
  const TRect column = HeaderOf(2)->Bounds;
  auto* onColumn = dynamic_cast<TcxGridColumnHeaderHitTest*>(
      Layout()->GetHitTest(TPoint(column.Left + 10, column.Top + 3)));
  ASSERT_NE(onColumn, nullptr);
  EXPECT_EQ(onColumn->Column, View->Columns(2));
  // Band B has one row; below it (past the header's sizing edge) lies the band's own part.
  auto* below = dynamic_cast<TcxGridBandHitTest*>(
      Layout()->GetHitTest(TPoint(column.Left + 10, column.Bottom + 6)));
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetHitTestCode(), 252);
  EXPECT_EQ(below->Band, View->Bands()->Items(1));
  EXPECT_EQ(below->VisibleRowIndex, 1);
}

// While a column is sized, its row keeps the columns left of it (and the sized one) as they
// are; the last column of a row holds nothing else.
TEST_F(BandedLayoutTest, SizingAColumnHoldsTheColumnsLeftOfItInItsRow) {
  MakeView(5);
  AddBand("A");
  AddBand("B");
  for (int c = 0; c < 3; ++c) Place(c, 0, 0);
  Place(3, 0, 1);
  Place(4, 1, 0);
  ShowForm();
  auto* controller = static_cast<TcxGridBandedTableController*>(View->Controller());
  struct Case {
    int Sized;
    std::vector<bool> Fixed; // per column
  };
  const Case cases[] = {
      {1, {true, true, false, false, false}},
      {0, {true, false, false, false, false}},
      {2, {false, false, true, false, false}}, // the last of its row
      {3, {false, false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sized);
    controller->SetSizingColumn(View->Columns(c.Sized));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(controller->IsColumnFixedDuringHorzSizing(View->Columns(i)), c.Fixed[size_t(i)])
          << i;
  }
  controller->SetSizingColumn(nullptr);
  EXPECT_FALSE(controller->IsColumnFixedDuringHorzSizing(View->Columns(0)));
}
