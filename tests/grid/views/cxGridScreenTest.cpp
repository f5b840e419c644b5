// A grid with two tabs of the test view on a form on the private X server: what the screen shows
// matches the headless capture, and clicks, keys and a drag made through the X server reach the
// tabs and the view sites through the real message loop.

#include <gtest/gtest.h>

#include <cstdio>

#include "grid/views/cxGridDetailsSite.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class GridScreenTest : public GridXTest {
protected:
  // The centre of tab AIndex in the grid (the tabs are laid out anew with every layout).
  TPoint Tab(int AIndex) {
    return Centre(Grid->ViewInfo()->DetailsSiteViewInfo()->Tabs(AIndex)->Bounds);
  }
  // A point of tab AIndex, clear of its caption, on the line where the inactive tabs begin:
  // there an inactive tab shows its top border (the ultra-flat look's shadow colour), the raised
  // active tab its face.
  TPoint TabCorner(int AIndex) {
    TcxCustomGridDetailsSiteTabsViewInfo* tabs =
        Grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
    return TPoint(tabs->Items(AIndex)->Bounds.Left + 3,
                  tabs->Bounds.Top + 2 + tabs->GetInactiveTabOffset());
  }
};

TEST_F(GridScreenTest, TabsFocusKeysAndDragOpeningThroughTheXServer) {
  SKIP_WITHOUT_SCREEN();
  // However the test ends: the form goes and the SDL2 backend is put away before the X server
  // stops.
  TScopeExit headless([this] { LeaveScreen(); });
  // A drag source beside the grid.
  TPanel* source = Add<TPanel>(Form, "Source", Bounds(320, 10, 30, 30));
  source->SetDragMode(dmAutomatic);
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TTestGridView* a = NewView("ViewA", {"alpha", "beta", "gamma"});
  TTestGridView* b = NewView("ViewB", {"north", "east", "south", "west"});
  TcxGridLevel* la = NewLevel(Grid, "First", a);
  TcxGridLevel* lb = NewLevel(Grid, "Second", b);
  ShowForm();

  // The first tab is active: its view's site fills the grid below the tabs, the other is gone.
  TcxGridTopDetailsSiteViewInfo* tabs = Grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_EQ(tabs->TabCount(), 2);
  EXPECT_EQ(a->GetSite()->Parent(), Grid);
  EXPECT_EQ(a->GetSite()->Top(), tabs->TabsViewInfo()->Bounds.Bottom);
  EXPECT_EQ(b->GetSite()->Parent(), nullptr);
  ExpectScreenMatches("first tab shown");
  ASSERT_STREQ(UserBackend().Name(), "SDL2");
  // The active tab stands raised above the other.
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(0)), Hex(clBtnFace));
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(1)), Hex(clBtnShadow));

  // A click on the second tab through the X server makes it active and shows its view.
  ClickAt(Grid, Tab(1));
  ASSERT_TRUE(PumpUntil([&] { return Grid->ActiveLevel() == lb; }, nullptr, 10000))
      << "the click at " << Where(Grid, Tab(1)) << " did not activate the tab";
  PumpPending();
  EXPECT_EQ(b->GetSite()->Parent(), Grid);
  EXPECT_EQ(Grid->FocusedView(), b);
  ExpectScreenMatches("second tab shown");

  // A click on a row focuses the view's site and the row; a key goes to that site's view.
  TTestRowCell* row = b->TestViewInfo()->Rows.at(1).get();
  ClickAt(b->GetSite(), Centre(row->Bounds));
  ASSERT_TRUE(PumpUntil([&] { return b->FocusedRow == 1; }, nullptr, 10000));
  EXPECT_TRUE(b->GetSite()->Focused());
  Xdo("key Down");
  ASSERT_TRUE(PumpUntil([&] { return b->FocusedRow == 2; }, nullptr, 10000));
  PumpPending();
  ExpectScreenMatches("row focused by click and key");
  // The focused row shows in the highlight colour, the row the click focused no longer does.
  auto rowPoint = [&](int ARow) {
    const TRect r = b->TestViewInfo()->Rows.at(size_t(ARow))->Bounds;
    return TPoint(r.Right - 5, (r.Top + r.Bottom) / 2);
  };
  EXPECT_EQ(ScreenPixel(b->GetSite(), rowPoint(2)), Hex(clHighlight));
  EXPECT_EQ(ScreenPixel(b->GetSite(), rowPoint(1)), Hex(clWindow));
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(1)), Hex(clBtnFace));
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(0)), Hex(clBtnShadow));

  // A drag from the source resting over the first tab opens it once the wait has passed.
  Grid->SetDragOpeningWaitTime(300);
  const TPoint firstTab = Tab(0);
  MoveTo(source, TPoint(15, 15));
  ASSERT_TRUE(LeftButton(true)) << "the press on the source did not arrive";
  MoveTo(source, TPoint(25, 25));
  MoveTo(Grid, TPoint(firstTab.X + 2, firstTab.Y));
  MoveTo(Grid, firstTab);
  ASSERT_TRUE(
      PumpUntil([&] { return Grid->Controller()->DragOpenTimer() != nullptr; }, nullptr, 10000))
      << "the drag did not reach the tab";
  EXPECT_EQ(Grid->ActiveLevel(), lb);
  Clock.Advance(299);
  PumpPending();
  EXPECT_EQ(Grid->ActiveLevel(), lb) << "opened before the wait ran out";
  Clock.Advance(1);
  ASSERT_TRUE(PumpUntil([&] { return Grid->ActiveLevel() == la; }, nullptr, 10000))
      << "timer " << (Grid->Controller()->DragOpenTimer() != nullptr) << " info "
      << (Grid->Controller()->DragOpenInfo() != nullptr) << " active "
      << Grid->ActiveLevel()->Name() << " dragging " << source->Dragging();
  ASSERT_TRUE(LeftButton(false)) << "the release did not arrive";
  ASSERT_TRUE(PumpUntil([&] { return !source->Dragging(); }, nullptr, 10000));
  EXPECT_EQ(Grid->Controller()->DragOpenInfo(), nullptr);
  PumpPending();
  ExpectScreenMatches("first tab opened by the drag");
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(0)), Hex(clBtnFace));
  EXPECT_EQ(ScreenPixel(Grid, TabCorner(1)), Hex(clBtnShadow));
}

} // namespace
