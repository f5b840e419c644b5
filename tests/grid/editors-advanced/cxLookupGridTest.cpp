// The lookup grid on a form: heights rounded to whole rows, the last page kept full after
// scrolling to the end, the grid lines of each kind, sorting by header clicks with Shift and
// Ctrl, column widths and their minimum, hot tracking in popup mode, a click on a row closing
// with acceptance, auto-scroll by 50 ms ticks of the manual clock, and on the private display
// the grid as the server shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/editors-advanced/cxLookupGrid.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/editors-advanced/ScreenForm.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"

namespace {

// Keeps the accept flag of each close-up in order, so a test can check both how often the grid
// closed and with what answer.
struct TCloseUps : TObject {
  std::vector<bool> Accepts;
  void CloseUp(TObject*, bool AAccept) { Accepts.push_back(AAccept); }
};

class LookupGridTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 320, 260);
    // The grid is 60 pixels lower than the form, which leaves room for a pointer position below
    // the rows.
    G = Add<TcxCustomLookupGrid>(F, "Grid", Bounds(0, 0, 300, 200));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  // Columns of the captions; Rows rows of "r<i>c<j>" texts.
  void Fill(const std::vector<const char*>& Captions, int Rows) {
    // Columns are added before the values, because SetValue addresses them by index. The pump at
    // the end lets the layout catch up, as the helpers below read their positions from ViewInfo.
    G->BeginListUpdate();
    for (const char* c : Captions) G->Columns()->Add()->SetCaption(c);
    TcxCustomDataController* dc = G->DataController();
    dc->SetRecordCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < int(Captions.size()); ++c)
        dc->SetValue(
            r, c, Variant(AnsiString(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str())));
    G->EndListUpdate();
    Pump();
  }
  // Read from the current layout on each call; a test that changes the header must save the old
  // height first.
  int Header() { return G->ViewInfo()->HeadersRect.Height(); }
  int Step() { return G->GetRowStepHeight(); }
  // Presses the left button on a client point with the given keys held, and releases it.
  void ClickWith(const TPoint& P, std::vector<int> Keys = {}) {
    // The point is converted from the grid's coordinates before injection. The keys go down before
    // the mouse input and up after it, so that the click falls while they are held.
    const TPoint s = At(G, P.X, P.Y);
    for (int k : Keys) InjectKey(k, true);
    InjectMouse(s.X, s.Y);
    InjectMouse(s.X, s.Y, TInjectMouse::Click);
    for (int k : Keys) InjectKey(k, false);
    Pump();
  }
  // The middle of the header, well clear of its edges. The column must already be laid out, since
  // the index is not checked.
  TPoint HeaderPoint(int Column) {
    const TRect& b = G->ViewInfo()->Columns[size_t(Column)].Bounds;
    return TPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
  // Searches by RowIndex because Rows holds the rows laid out at the moment, and a position in it
  // is not the row's number once the grid has scrolled. A missing row fails the test but still
  // returns a point, so the test runs on.
  TPoint RowPoint(int Row) {
    for (const auto& r : G->ViewInfo()->Rows)
      if (r.RowIndex == Row)
        return TPoint(r.Bounds.Left + 10, (r.Bounds.Top + r.Bounds.Bottom) / 2);
    ADD_FAILURE() << "row " << Row << " is not laid out";
    return TPoint(0, 0);
  }
  TForm* F = nullptr;
  TcxCustomLookupGrid* G = nullptr;
};

TEST_F(LookupGridTest, AGridWithoutColumnsHasNoHeadersAndNoRows) {
  // Records alone are not enough: without a column the three of them produce no rows.
  G->DataController()->SetRecordCount(3);
  Pump();
  EXPECT_TRUE(G->ViewInfo()->HeadersRect.IsEmpty());
  EXPECT_TRUE(G->ViewInfo()->Rows.empty());
}

TEST_F(LookupGridTest, HeightsAreRoundedToWholeRows) {
  Fill({"Name", "Code"}, 5);
  ASSERT_GT(Header(), 0);
  ASSERT_GT(Step(), 0);
  // Saved as constants because the header is switched off later in the test.
  const int h = Header(), s = Step();
  struct Case {
    int Proposed, Rounded;
  };
  // Two and a half rows are rounded down to two; the result then stays between one row and the
  // five that exist.
  const Case cases[] = {{h + 2 * s + s / 2, h + 2 * s},
                        {h + 3 * s, h + 3 * s},
                        {h, h + s},               // at least one row
                        {h + 20 * s, h + 5 * s}}; // at most the rows there are
  for (const Case& c : cases) EXPECT_EQ(G->RoundHeightToRows(c.Proposed), c.Rounded) << c.Proposed;
  EXPECT_EQ(G->GetHeightForRows(3), h + 3 * s);
  // Without headers the rows start at the top: no header height.
  G->Options()->SetShowHeader(false);
  EXPECT_EQ(G->GetHeightForRows(3), 3 * G->GetRowStepHeight());
  TRect client;
  G->GetClientBounds(client);
  EXPECT_EQ(G->ViewInfo()->Rows.front().Bounds.Top, client.Top);
}

TEST_F(LookupGridTest, ScrollingToTheEndLeavesTheLastPageFull) {
  Fill({"Name"}, 3);
  EXPECT_EQ(G->ViewInfo()->Rows.size(), 3u);
  EXPECT_FALSE(G->ViewInfo()->EmptyAreaBottom.IsEmpty()) << "room under three rows";

  G->DataController()->SetRecordCount(100);
  Pump();
  const int visible = G->ViewInfo()->VisibleRowCount;
  ASSERT_GT(visible, 2);
  // If all hundred rows fitted there would be nothing to scroll, and the checks below would prove
  // nothing.
  ASSERT_LT(visible, 100);
  // The request is cut back to the last full page: with 10 visible rows, for example, 99 becomes
  // 90 and rows 90 to 99 are shown.
  G->SetTopRowIndex(99);
  EXPECT_EQ(G->TopRowIndex(), 100 - visible);
  EXPECT_EQ(G->ViewInfo()->Rows.back().RowIndex, 99) << "the last row at the bottom";
  // Down at the end moves the focus, never the page past the last row.
  G->DataController()->ChangeFocusedRowIndex(99);
  Pump();
  EXPECT_EQ(G->TopRowIndex(), 100 - visible);
  G->SetTopRowIndex(0);
  EXPECT_EQ(G->TopRowIndex(), 0);
}

TEST_F(LookupGridTest, GridLinesOfEachKind) {
  Fill({"A", "B"}, 3);
  struct Case {
    TcxGridLines Lines;
    bool RowBottom, LastRowBottom, CellRight;
    int StepExtra;
  };
  // A horizontal line adds one pixel to the row step. With vertical lines alone the last row still
  // gets a bottom line that closes the grid, but the step does not grow.
  const Case cases[] = {{glBoth, true, true, true, 1},
                        {glHorizontal, true, true, false, 1},
                        {glVertical, false, true, true, 0},
                        {glNone, false, false, false, 0}};
  for (const Case& c : cases) {
    G->Options()->SetGridLines(c.Lines);
    Pump();
    const auto& rows = G->ViewInfo()->Rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Borders.Contains(bBottom), c.RowBottom) << int(c.Lines);
    EXPECT_EQ(rows[2].Borders.Contains(bBottom), c.LastRowBottom) << int(c.Lines);
    EXPECT_EQ(rows[0].Cells[0].Borders.Contains(bRight), c.CellRight) << int(c.Lines);
    EXPECT_EQ(G->GetRowStepHeight(), G->ViewInfo()->RowMinHeight + c.StepExtra) << int(c.Lines);
  }
}

TEST_F(LookupGridTest, HeaderClicksSortWithShiftAddingAndCtrlRemoving) {
  Fill({"A", "B"}, 4);
  TcxLookupGridColumn* a = G->Columns()->Items(0);
  TcxLookupGridColumn* b = G->Columns()->Items(1);
  struct Step {
    int Column;
    std::vector<int> Keys;
    TcxDataSortOrder A, B;
  };
  // The steps build on one another, so their order matters. Shift keeps the other column's order;
  // a plain click drops it, as when B turns descending and A goes to soNone. Clicking an ascending
  // column again makes it descending, and Ctrl takes the clicked column out while A stays
  // ascending.
  const Step steps[] = {
      {0, {}, soAscending, soNone},
      {0, {}, soDescending, soNone},
      {1, {VK_SHIFT}, soDescending, soAscending},
      {1, {}, soNone, soDescending},
      {0, {VK_SHIFT}, soAscending, soDescending},
      {1, {VK_CONTROL}, soAscending, soNone},
  };
  int n = 0;
  for (const Step& s : steps) {
    ClickWith(HeaderPoint(s.Column), s.Keys);
    EXPECT_EQ(a->SortOrder(), s.A) << "step " << n;
    EXPECT_EQ(b->SortOrder(), s.B) << "step " << n;
    ++n;
  }
  EXPECT_EQ(G->ViewInfo()->Columns[0].SortOrder, soAscending) << "the header shows the order";
  // A column that may not sort, or a grid without column sorting, ignores clicks.
  b->SetSorting(false);
  ClickWith(HeaderPoint(1));
  EXPECT_EQ(b->SortOrder(), soNone);
  // A is ascending here, and a click that got through would turn it descending.
  G->Options()->SetColumnSorting(false);
  ClickWith(HeaderPoint(0));
  EXPECT_EQ(a->SortOrder(), soAscending);
}

TEST_F(LookupGridTest, WidthsShareTheClientAndKeepTheirMinimum) {
  Fill({"A", "B", "C"}, 1);
  TcxLookupGridColumn* a = G->Columns()->Items(0);
  a->SetMinWidth(-5);
  EXPECT_EQ(a->MinWidth(), 0);
  a->SetMinWidth(30);
  // The minimum of 30 is already set, so the 10 is raised at once.
  a->SetWidth(10);
  EXPECT_EQ(a->Width(), 30) << "raised to the minimum";
  EXPECT_EQ(G->Columns()->Items(1)->Width(), 64) << "the default width";
  Pump();
  const auto& cols = G->ViewInfo()->Columns;
  ASSERT_EQ(cols.size(), 3u);
  TRect client;
  G->GetClientBounds(client);
  EXPECT_EQ(cols[0].Bounds.Left, client.Left);
  // The set widths come to 30 + 64 + 64 = 158, less than the 300-pixel grid, so reaching the right
  // edge shows that the columns were stretched.
  EXPECT_EQ(cols[2].Bounds.Right, client.Right) << "the columns fill the width";
  EXPECT_GE(cols[0].Bounds.Width(), 30);
}

TEST_F(LookupGridTest, InPopupModeRowsFollowTheMouseAndAClickClosesWithAcceptance) {
  Fill({"Name"}, 5);
  TCloseUps closeUps;
  // Only the close-up hook is of interest here; the other two stay empty.
  G->SetHooks(nullptr, nullptr, MakeEvent<&TCloseUps::CloseUp>(&closeUps));
  G->SetPopupMode(true);
  EXPECT_EQ(G->GetBorderSize(), 0);
  Pump();
  G->SetIgnoreNextMouseMove(true);
  const TPoint p = At(G, RowPoint(2).X, RowPoint(2).Y);
  InjectMouse(p.X, p.Y);
  Pump();
  EXPECT_NE(G->DataController()->GetFocusedRowIndex(), 2) << "the first move is ignored";
  // One pixel lower, to make a real second move that is still within the same row.
  InjectMouse(p.X, p.Y + 1);
  Pump();
  EXPECT_EQ(G->DataController()->GetFocusedRowIndex(), 2) << "hot tracking";
  ClickWith(RowPoint(3));
  EXPECT_EQ(G->DataController()->GetFocusedRowIndex(), 3);
  EXPECT_EQ(closeUps.Accepts, std::vector<bool>{true});
  // Enter closes too, accepted with a focused row.
  G->SetFocus();
  Pump();
  // The click has already recorded one acceptance, so Enter must add a second entry to the list.
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(closeUps.Accepts, (std::vector<bool>{true, true}));
}

TEST_F(LookupGridTest, AutoScrollMovesTheFocusEach50Milliseconds) {
  Fill({"Name"}, 60);
  G->SetPopupMode(true);
  Pump();
  const int visible = G->ViewInfo()->VisibleRowCount;
  // The visible rows give the edges for placing the pointer five pixels below them and later five
  // above.
  const TRect rows = G->ViewInfo()->VisibleRowsRect;
  // The pointer below the rows.
  const TPoint below = At(G, 20, rows.Bottom + 5);
  InjectMouse(below.X, below.Y);
  Pump();
  // Direction 2 scrolls down and 1 scrolls up; 0 stops and removes the timer, as the end of the
  // test checks.
  G->SetAutoScrollDirection(2);
  ASSERT_TRUE(G->AutoScrollTimer());
  EXPECT_EQ(G->AutoScrollTimer()->Interval(), 50u);
  // The focus is put back to the first row after the mouse has moved, so that what follows comes
  // from the tick alone.
  G->DataController()->ChangeFocusedRowIndex(0);
  Pump();
  // Exactly one interval of the manual clock, hence a single tick.
  Clock.Advance(50);
  Pump();
  // The top row is 0 here. With 10 visible rows the last one is row 9, and the focus goes to 11.
  EXPECT_EQ(G->DataController()->GetFocusedRowIndex(), visible + 1)
      << "two rows beyond the last fully visible one";
  // The target counts from the current top row, so the top is read again before the next tick: a
  // top of 2 with 10 visible rows would give 13.
  const int top = G->TopRowIndex();
  EXPECT_GT(top, 0) << "made visible";
  Clock.Advance(50);
  Pump();
  EXPECT_EQ(G->DataController()->GetFocusedRowIndex(), top + visible + 1);
  // Above the rows: one row before the top per tick.
  const TPoint above = At(G, 20, rows.Top - 5);
  InjectMouse(above.X, above.Y);
  Pump();
  G->SetAutoScrollDirection(1);
  // Read before the tick, because making the focused row visible can move the top.
  const int before = G->TopRowIndex();
  Clock.Advance(50);
  Pump();
  EXPECT_EQ(G->DataController()->GetFocusedRowIndex(), before - 1);
  EXPECT_EQ(G->DataController()->GetSelectedCount(), 0) << "auto-scroll selects nothing";
  G->SetAutoScrollDirection(0);
  EXPECT_FALSE(G->AutoScrollTimer());
}

TEST_F(LookupGridTest, OnTheDisplayTheGridShowsAsItsCapture) {
  TPrivateDisplay screen;
  // Where no private display can be started the test ends here without failing.
  if (!screen.Start()) return;
  F->Hide();
  TScreenForm screenForm(Owned, MakeForm(40, 40, 320, 200), [this] { Pump(); });
  TForm* f = screenForm.Form();
  // G is pointed at the new grid so that Fill, HeaderPoint and RowPoint work on it; the fixture's
  // own form stays hidden.
  G = Add<TcxCustomLookupGrid>(f, "Shown", Bounds(0, 0, 300, 180));
  Fill({"Name", "Code", "Region"}, 20);
  f->Show();
  Pump();
  screen.ClickAt(G, HeaderPoint(1));
  // Input sent through the display arrives in its own time, so the test pumps until the sort
  // shows, for at most 5000 ms, instead of pumping once.
  EXPECT_TRUE(
      PumpUntil([&] { return G->Columns()->Items(1)->SortOrder() == soAscending; }, nullptr, 5000))
      << "the header click did not sort";
  // The point is worked out after the sort; 4 is the row's place in the sorted view, not a record
  // number.
  screen.ClickAt(G, RowPoint(4));
  EXPECT_TRUE(
      PumpUntil([&] { return G->DataController()->GetFocusedRowIndex() == 4; }, nullptr, 5000));
  // Comes last, once both clicks have taken effect, so that the compared picture holds the sort
  // and the focused row.
  screen.ExpectShowsCapture(f->Handle(), "sorted, a row focused", [&] { Pump(); });
}

} // namespace
