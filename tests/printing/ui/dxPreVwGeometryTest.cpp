// The preview's page grid headless: gaps, zoom modes and their fits, the grid's placement,
// scroll ranges, hit tests of pages and margins, and the selection. A4 portrait at 96 dpi is
// 794 x 1123 pixels at 100 %.

#include <gtest/gtest.h>

#include "PreviewTestSupport.h"
#include "platform/user/WinUser.h"

namespace {

// The gap grows with the zoom but not in proportion to it: 4 pixels at 10 % and 13 at 100 %, yet
// 49 at 500 %. Grid sizes in the other tests build on these values, so a change to the gap rule
// shifts their expected numbers too.
TEST_F(PreviewTest, TheGapFollowsTheZoomAndTheZoomStaysWithinItsLimits) {
  MakePreview(400, 300, 4);
  struct Case {
    int Zoom, Gap;
  } const cases[] = {{100, 13}, {10, 4}, {500, 49}, {50, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Zoom);
    P->SetZoomFactor(c.Zoom);
    EXPECT_EQ(P->PageGap(), c.Gap);
  }
  // The floor is 10 from the start, as stored descriptions assume.
  EXPECT_EQ(TdxPreview(nullptr).MinZoomFactor(), 10);
  // A minimum below 10 is not taken over, and a factor below the minimum is raised to it, so 3
  // ends as 10.
  P->SetMinZoomFactor(5);
  EXPECT_EQ(P->MinZoomFactor(), 10);
  P->SetZoomFactor(3);
  EXPECT_EQ(P->ZoomFactor(), 10);
  // A maximum below the minimum stops at the minimum. The range can shrink to the single value 10
  // but never turn inside out.
  P->SetMaxZoomFactor(5);
  EXPECT_EQ(P->MaxZoomFactor(), 10);
  EXPECT_EQ(P->ZoomFactor(), 10);
}

TEST_F(PreviewTest, ZoomModesFitThePagesAndTheGridIsPlacedAndCentred) {
  // W to YCount are inputs, Zoom to First the expected results. Factor counts only for pzmNone,
  // and XCount and YCount only for pzmPages. The content holds a gap before, between and after the
  // pages, with page sizes rounded. At 100 % in one column that is 794 + 2 * 13 = 820 wide and 4 *
  // 1123 + 5 * 13 = 4557 high. At 10 % a page is 79 x 112, so a row of four is 4 * 79 + 5 * 4 =
  // 336 wide and 112 + 2 * 4 = 120 high.
  struct Case {
    const char* Name;
    int W, H, Pages;
    TdxPreviewZoomMode Mode;
    int Factor, XCount, YCount;
    int Zoom, Columns, Rows, ContentW, ContentH;
    TPoint First; // page 0's top-left corner
  } const cases[] = {
      // A page larger than the view has its cell (two pixels out) in the view's corner.
      {"100 %: one column, the cell in the corner",
       400,
       300,
       4,
       pzmNone,
       100,
       1,
       1,
       100,
       1,
       4,
       820,
       4557,
       {2, 2}},
      // While bars may come, the grid is centred as if they were there.
      {"10 %: a row of four, centred",
       400,
       300,
       4,
       pzmNone,
       10,
       1,
       1,
       10,
       4,
       1,
       336,
       120,
       {28, 86}},
      {"at the floor the origin keeps a gap from the edge",
       340,
       300,
       4,
       pzmNone,
       10,
       1,
       1,
       10,
       4,
       1,
       336,
       120,
       {4, 86}},
      {"page width", 400, 300, 4, pzmPageWidth, 0, 1, 1, 49, 1, 4, 400, 2240, {8, 2}},
      {"two pages across", 400, 300, 4, pzmPages, 0, 2, 1, 24, 2, 2, 400, 558, {6, 2}},
      {"ten across do not fit: one column",
       100,
       300,
       4,
       pzmPages,
       0,
       10,
       1,
       11,
       1,
       4,
       95,
       516,
       {6, 2}},
      {"below the floor the floor is used",
       60,
       300,
       1,
       pzmPages,
       0,
       1,
       1,
       10,
       1,
       1,
       87,
       120,
       {2, 94}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakePreview(c.W, c.H, c.Pages);
    if (c.Mode == pzmNone) {
      P->SetZoomFactor(c.Factor);
    } else if (c.Mode == pzmPages) {
      // The counts go in before the mode, so the first fit already works with them.
      P->SetPageXYCount(c.XCount, c.YCount);
      P->SetZoomMode(pzmPages);
    } else {
      P->SetZoomMode(c.Mode);
    }
    Pump();
    EXPECT_EQ(P->ZoomMode(), c.Mode);
    EXPECT_EQ(P->ZoomFactor(), c.Zoom);
    EXPECT_EQ(P->GetColumnCount(), c.Columns);
    EXPECT_EQ(P->GetRowCount(), c.Rows);
    EXPECT_EQ(P->GetContentWidth(), c.ContentW);
    EXPECT_EQ(P->GetContentHeight(), c.ContentH);
    EXPECT_EQ(P->Pages(0)->Bounds.TopLeft(), c.First);
    // With one column page 1 lies below page 0, so the horizontal step is checked only for a wider
    // grid. In the 10 % row of four it starts at 28 + 79 + 4 = 111.
    if (c.Pages > 1 && c.Columns > 1) {
      EXPECT_EQ(P->Pages(1)->Bounds.Left, c.First.X + P->GetZoomedPageSize().X + P->PageGap());
    }
    // Each case builds its own form. Clearing the pointer keeps the fixture from holding on to a
    // deleted one.
    delete Form;
    Form = nullptr;
  }
}

TEST_F(PreviewTest, SettingTheFactorLeavesTheFitModesWithoutTheModeEvent) {
  MakePreview(400, 300, 4);
  struct TCount : TObject {
    int Mode = 0, Factor = 0;
    void ModeChanged(TObject*) { ++Mode; }
    void FactorChanged(TObject*) { ++Factor; }
  } count;
  P->OnZoomModeChanged = MakeEvent<&TCount::ModeChanged>(&count);
  P->OnZoomFactorChanged = MakeEvent<&TCount::FactorChanged>(&count);
  // The fit changes the factor as well, so one call raises both events once.
  P->SetZoomMode(pzmPageWidth);
  EXPECT_EQ(count.Mode, 1);
  const int fitted = count.Factor;
  EXPECT_EQ(fitted, 1);
  // An explicit factor drops the mode to pzmNone, but only the factor event tells of it. A handler
  // that follows the mode must read ZoomMode here too.
  P->SetZoomFactor(70);
  EXPECT_EQ(P->ZoomMode(), pzmNone);
  EXPECT_EQ(count.Mode, 1);
  EXPECT_EQ(count.Factor, 2);
  P->SetZoomFactor(70); // the same factor: nothing at all
  EXPECT_EQ(count.Factor, 2);
}

TEST_F(PreviewTest, ScrollRangesFollowTheContentAndPositionsAreClamped) {
  MakePreview(400, 300, 4, false);
  // Without a border the client width is exactly 400 less the vertical bar, and the client height
  // stays 300.
  P->SetBorderStyle(bsNone);
  P->SetScrollBars(ssVertical);
  Pump();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(P->Handle(), SB_VERT, &si));
  EXPECT_EQ(P->ClientWidth(), 400 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(si.nMin, 0);
  // nMax is inclusive, hence the content height less one. The last reachable position is the
  // content less one page of 300, that is 4557 - 300 = 4257.
  EXPECT_EQ(si.nMax, 4557 - 1);
  EXPECT_EQ(si.nPage, 300u);
  P->SetTopPos(100000);
  EXPECT_EQ(P->TopPos(), 4557 - 300);
  P->SetTopPos(-5);
  EXPECT_EQ(P->TopPos(), 0);
  EXPECT_FALSE(GetWindowLong(P->Handle(), GWL_STYLE) & WS_HSCROLL);

  // Fitted pages: the trailing gap does not scroll.
  P->SetPageXYCount(2, 1);
  P->SetZoomMode(pzmPages);
  Pump();
  ASSERT_TRUE(GetScrollInfo(P->Handle(), SB_VERT, &si));
  // At 24 % two pages and three gaps need 2 * 191 + 3 * 6 = 400 pixels, which the bar no longer
  // leaves free, so the fit drops to 23 %.
  EXPECT_EQ(P->ZoomFactor(), 23);
  // At 23 % the content is 2 * 258 + 3 * 6 = 534 high, and without the trailing gap of 6 nMax is
  // 527.
  EXPECT_EQ(si.nMax, P->GetContentHeight() - P->PageGap() - 1);
  EXPECT_EQ(P->GetContentHeight(), 534);

  // Without auto-hide both bars stay, disabled when nothing scrolls.
  P->SetScrollBars(ssBoth);
  P->SetOptionsView(P->OptionsView() - TdxPreviewOptionsView{povAutoHideScrollBars});
  // At 10 % the grid of 336 x 120 fits the view, so neither direction has anything to scroll.
  P->SetZoomFactor(10);
  Pump();
  const LONG_PTR style = GetWindowLong(P->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  SCROLLBARINFO sbi;
  ASSERT_TRUE(GetScrollBarInfo(P->Handle(), OBJID_HSCROLL, &sbi));
  // rgstate[0] is the state of the bar as a whole; the later elements describe its arrows, shaft
  // and thumb.
  EXPECT_TRUE(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(PreviewTest, HitTestsFindPagesCellsAndTheMarginsOfTheSelectedPage) {
  MakePreview(400, 300, 4);
  ASSERT_EQ(P->SelectedPageIndex(), 0);
  // Selecting a page scrolls its cell to the view's corner, so the test goes back to the origin,
  // where page 0 starts one gap of 13 in from both edges.
  ScrollHome();
  ASSERT_EQ(P->Pages(0)->Bounds, TRect(13, 13, 807, 1136));
  // Hit is a set of bits: 1 for the desk, 2 for a page, and above them one bit per margin, shifted
  // by its pm value. Zero means outside. Left and top lie 96 pixels into the sheet, at 13 + 96 =
  // 109, and the header 48 pixels in, at 61.
  struct Case {
    const char* Name;
    int X, Y;
    int Page, Hit;
  } const cases[] = {
      {"outside the client area", -1, 5, -1, 0},
      {"on the desk", 5, 5, -1, 1},
      {"the frame belongs to the cell", 11, 11, 0, 2},
      {"on the sheet", 300, 200, 0, 2},
      {"the left margin's line", 109, 200, 0, 2 | 1 << (2 + pmLeft)},
      {"its grab area is three pixels each side", 112, 200, 0, 2 | 1 << (2 + pmLeft)},
      {"and on the other side", 106, 200, 0, 2 | 1 << (2 + pmLeft)},
      {"past it", 113, 200, 0, 2},
      {"where left and top cross the top wins", 109, 109, 0, 2 | 1 << (2 + pmTop)},
      {"the header", 300, 61, 0, 2 | 1 << (2 + pmHeader)},
      {"the gutter on the page edge", 13, 200, 0, 2 | 1 << (2 + pmGutter)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(P->GetPageAt(Point(c.X, c.Y)), c.Page);
    EXPECT_EQ(P->GetHitTest(c.X, c.Y), c.Hit);
  }
  // On one line the left margin wins over the gutter.
  P->Margins()->Left()->SetValue(0);
  EXPECT_EQ(P->GetMarginAt(Point(13, 200)), P->Margins()->Left());
  // Hidden or disabled margins are not hit; without a selection none is.
  P->Margins()->Left()->SetEnabled(false);
  EXPECT_EQ(P->GetMarginAt(Point(13, 200)), P->Margins()->Gutter());
  P->Margins()->Gutter()->SetVisible(false);
  EXPECT_EQ(P->GetMarginAt(Point(13, 200)), nullptr);
  P->SetSelectedPageIndex(-1);
  EXPECT_EQ(P->GetHitTest(300, 61), 2);
}

TEST_F(PreviewTest, VisiblePagesAndScrollingAPageIntoView) {
  MakePreview(400, 300, 4);
  int first, last;
  P->GetVisiblePages(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  P->GetWhollyVisiblePages(first, last);
  EXPECT_EQ(first, -1); // a page at 100 % is taller than the view
  P->SetSelectedPageIndex(2);
  // The cell of page 2 is brought in: its top at the top edge.
  EXPECT_EQ(P->TopPos(), 13 + 2 * 1136 - 2);
  EXPECT_EQ(P->Pages(2)->Bounds.Top, 2);
  P->GetVisiblePages(first, last);
  EXPECT_EQ(first, 2);
  // At 10 % all four pages stand in one row inside the view, so the wholly visible range runs from
  // 0 to 3.
  P->SetZoomFactor(10);
  P->GetWhollyVisiblePages(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
}

// Records the selection events in order and vetoes the indexes in Refused. Can is written on every
// call, so changing Refused between steps takes effect at once.
struct TSelectionLog : TObject {
  std::vector<std::string> Lines;
  std::vector<int> Refused;
  void Selecting(TObject*, int Index, bool& Can) {
    Can = std::find(Refused.begin(), Refused.end(), Index) == Refused.end();
  }
  void Changing(TObject*, int Index) { Lines.push_back("changing " + std::to_string(Index)); }
  void Changed(TObject*, int Index) { Lines.push_back("changed " + std::to_string(Index)); }
};

TEST_F(PreviewTest, SelectionAsksTheOwnerAndSkipsRefusedPages) {
  MakePreview(400, 300, 5);
  TSelectionLog log;
  P->OnSelectingPage = MakeEvent<&TSelectionLog::Selecting>(&log);
  P->OnSelectedPageChanging = MakeEvent<&TSelectionLog::Changing>(&log);
  P->OnSelectedPageChanged = MakeEvent<&TSelectionLog::Changed>(&log);
  log.Refused = {1, 4};
  P->SetSelectedPageIndex(1);
  EXPECT_EQ(P->SelectedPageIndex(), 0);
  // The veto comes before the other two events, so a refused page leaves no trace in the log.
  EXPECT_TRUE(log.Lines.empty());
  P->SelectNextPage();
  EXPECT_EQ(P->SelectedPageIndex(), 2);
  // The changing event carries the index being left, the changed event the new one.
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"changing 0", "changed 2"}));
  P->SelectLastPage();
  EXPECT_EQ(P->SelectedPageIndex(), 3);
  P->SelectNextPage(); // only a refused page is left
  EXPECT_EQ(P->SelectedPageIndex(), 3);
  P->SelectPrevPage();
  EXPECT_EQ(P->SelectedPageIndex(), 2);
  P->SetSelectedPageIndex(99); // clamped to the last page, which is refused
  EXPECT_EQ(P->SelectedPageIndex(), 2);

  // Fewer pages: from the old index downward the first acceptable page.
  P->SetSelectedPageIndex(3);
  log.Refused = {1};
  // Index 3 no longer exists, page 1 is refused, and so the search ends at page 0.
  P->SetPageCount(2);
  EXPECT_EQ(P->SelectedPageIndex(), 0);
  log.Refused = {0, 1};
  // When every remaining page is refused, the selection becomes -1 instead of overriding the
  // owner.
  P->SetPageCount(1);
  EXPECT_EQ(P->SelectedPageIndex(), -1);
  P->SetPageCount(0);
  // Without pages the content width falls back to the client width, and selecting index 0 leaves
  // -1.
  EXPECT_EQ(P->GetContentWidth(), P->ClientWidth());
  P->SetSelectedPageIndex(0);
  EXPECT_EQ(P->SelectedPageIndex(), -1);
}

} // namespace
