/*
 * Exercises a whole grid on a form: its tree of levels, the view on each level, the tabs that
 * choose among the top-level views and the focus that follows. A typical test creates named views,
 * puts them on levels, shows the form and then acts through the grid, a level, the mouse or a
 * drag. It judges the result by the active level, the focused view, the parent of each view's site
 * and a log of events. Further tests cover detail clones made from pattern views, nested update
 * locks, renaming, and reading and writing the grid as form text.
 */
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "grid/views/cxGridDetailsSite.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Streams.h"

namespace {

// Both views have a site, but only the active view's site has the grid as its parent; the other
// has none. The level added first becomes active without being asked.
TEST_F(GridTest, TwoTopLevelViewsShowTheActiveOneInItsSite) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  TcxGridLevel* la = NewLevel(Grid, "LevelA", a);
  NewLevel(Grid, "LevelB", b);
  ShowForm();
  EXPECT_EQ(Grid->ActiveLevel(), la);
  EXPECT_EQ(Grid->FocusedView(), a);
  ASSERT_NE(a->GetSite(), nullptr);
  EXPECT_EQ(a->GetSite()->Parent(), Grid);
  EXPECT_EQ(b->GetSite()->Parent(), nullptr);
  // Neither tabs nor a frame are set, so the site fills the whole client area.
  TRect client;
  Grid->GetClientBounds(client);
  EXPECT_EQ(a->GetSite()->BoundsRect(), client);
  EXPECT_EQ(a->TestViewInfo()->Rows.size(), 2u);
}

TEST_F(GridTest, AClickOnATabActivatesItsLevelAndFocusesItsView) {
  // Tabs are off by default. They are switched on before the form is shown, so the first layout
  // already has them.
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  NewLevel(Grid, "LevelA", a);
  TcxGridLevel* lb = NewLevel(Grid, "LevelB", b);
  ShowForm();
  // Hooked after the showing, so the log holds only what the click causes.
  Events.Hook(Grid);
  TcxGridTopDetailsSiteViewInfo* tabs = Grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_EQ(tabs->TabCount(), 2);
  const TRect tab = tabs->Tabs(1)->Bounds;
  Click(Grid, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  EXPECT_EQ(Grid->ActiveLevel(), lb);
  EXPECT_EQ(Grid->FocusedView(), b);
  // Layout entries are dropped so that the exact comparison covers only the tab change and the
  // focus change, in that order.
  std::erase_if(Events.Log, [](const std::string& S) { return S.starts_with("layout"); });
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"tab LevelB", "focus ViewA>ViewB"}));
  // The two sites have changed roles: the new one is placed in the grid and the old one taken out.
  EXPECT_EQ(b->GetSite()->Parent(), Grid);
  EXPECT_EQ(a->GetSite()->Parent(), nullptr);
}

// The grid's own details site: the root level's tabs and frame around the active view's site.
TEST_F(GridTest, TheTopSiteLaysTheTabsAndTheFrameAroundTheActiveView) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  TcxGridLevel* levels[] = {NewLevel(Grid, "LevelA", a), NewLevel(Grid, "LevelB", b)};
  levels[0]->SetCaption("Installations");
  levels[1]->SetCaption("Readings");
  ShowForm();
  struct Case {
    // ActiveIndex is 1 only in cases where the second level is visible, since a hidden level has
    // no tab to activate.
    const char* Name;
    TcxGridDetailTabsPosition Position;
    bool SecondVisible;
    int Frame;
    int ActiveIndex;
  };
  const Case cases[] = {
      {"no tabs, no frame", dtpNone, true, 0, 0},
      {"no tabs, a frame", dtpNone, true, 3, 1},
      {"top, two tabs", dtpTop, true, 0, 0},
      {"top, second active, frame", dtpTop, true, 2, 1},
      {"top, one tab", dtpTop, false, 0, 0},
      {"left, two tabs", dtpLeft, true, 0, 0},
      {"left, second active, frame", dtpLeft, true, 1, 1},
      {"left, one tab", dtpLeft, false, 0, 0},
  };
  TRect client;
  Grid->GetClientBounds(client);
  int stripWidths[2] = {}; // left tabs with the first active: one tab, two tabs
  // Every case writes position, frame, visibility and active level, so none depends on what the
  // one before left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->RootLevelOptions()->SetDetailTabsPosition(c.Position);
    Grid->RootLevelOptions()->SetDetailFrameWidth(c.Frame);
    // Comes before SetActive, so the level to be activated is already shown.
    levels[1]->SetVisible(c.SecondVisible);
    levels[c.ActiveIndex]->SetActive(true);
    Pump();
    TcxGridTopDetailsSiteViewInfo* site = Grid->ViewInfo()->DetailsSiteViewInfo();
    TcxCustomGridView* active = levels[c.ActiveIndex]->GridView();
    ASSERT_EQ(Grid->ActiveLevel(), levels[c.ActiveIndex]);
    EXPECT_EQ(site->Bounds, client);
    EXPECT_EQ(active->GetSite()->BoundsRect(), site->GetClientBounds());
    // Picks the view that is not active: b for index 0, a for index 1.
    EXPECT_EQ((c.ActiveIndex ? a : b)->GetSite()->Parent(), nullptr);
    const TRect view = site->GetClientBounds();
    TcxCustomGridDetailsSiteTabsViewInfo* tabs = site->TabsViewInfo();
    if (c.Position == dtpNone) {
      EXPECT_EQ(tabs, nullptr);
      // The frame is taken off on all four sides: a frame of 3 leaves the view 6 pixels narrower
      // and 6 lower than the client area.
      EXPECT_EQ(view, TRect(client.Left + c.Frame, client.Top + c.Frame, client.Right - c.Frame,
                            client.Bottom - c.Frame));
      continue;
    }
    ASSERT_NE(tabs, nullptr);
    const int count = c.SecondVisible ? 2 : 1;
    ASSERT_EQ(site->TabCount(), count);
    // Swaps the two axes, so one set of checks serves tabs on top and on the left.
    const bool left = c.Position == dtpLeft;
    // The strip runs along one side of the whole client area; the frame lies inside the rest.
    const TRect strip = tabs->Bounds;
    EXPECT_EQ(left ? strip.Bottom : strip.Right, left ? client.Bottom : client.Right);
    // The frame's width is counted from the inner edge of the strip, not from the client edge.
    EXPECT_EQ(left ? view.Left : view.Top, (left ? strip.Right : strip.Bottom) + c.Frame);
    EXPECT_EQ(left ? view.Top : view.Left, (left ? client.Top : client.Left) + c.Frame);
    EXPECT_EQ(view.Right, client.Right - c.Frame);
    EXPECT_EQ(view.Bottom, client.Bottom - c.Frame);
    // Across the strip: every tab gets the strip's size - 5; an inactive tab is shifted by the
    // offset and made as much smaller.
    const int offset = left ? 3 : 2;
    // Both lambdas measure at right angles to the row of tabs: width and left edge for tabs on the
    // left, height and top edge for tabs on top.
    auto across = [&](const TRect& R) { return left ? R.Width() : R.Height(); };
    auto start = [&](const TRect& R) { return left ? R.Left : R.Top; };
    const TRect activeTab = site->Tabs(c.ActiveIndex)->Bounds;
    EXPECT_EQ(across(activeTab), across(strip) - 5);
    // Of the 5 pixels a tab is smaller than the strip, 2 lie before the active tab and 3 behind
    // it.
    EXPECT_EQ(start(activeTab), start(strip) + 2);
    // Kept only with the first tab active, so that the two widths compared at the end differ in
    // nothing but the number of tabs.
    if (left && c.ActiveIndex == 0) stripWidths[count - 1] = strip.Width();
    if (count == 2) {
      const TRect other = site->Tabs(1 - c.ActiveIndex)->Bounds;
      // Both tabs end on the same line. In a top strip 30 high the active tab runs from 2 to 27;
      // the inactive one starts at 4, is 23 high and ends at 27 too.
      EXPECT_EQ(start(other), start(strip) + 2 + offset);
      EXPECT_EQ(across(other), across(activeTab) - offset);
      // Along: the first tab starts 2 pixels in, moved back by the border when it is active.
      const TRect first = site->Tabs(0)->Bounds, second = site->Tabs(1)->Bounds;
      EXPECT_EQ(left ? first.Top : first.Left,
                (left ? strip.Top : strip.Left) + 2 - (c.ActiveIndex == 0 ? 1 : 0));
      // The tabs touch without a gap, whichever of them is active.
      EXPECT_EQ(left ? second.Top : second.Left, left ? first.Bottom : first.Right);
    }
    // A tab's hit test is the grid's kind, carrying the grid and the tab's level.
    for (int i = 0; i < count; ++i) {
      const TRect r = site->Tabs(i)->Bounds;
      // Aims at the middle of the tab, in the grid's coordinates.
      TcxCustomGridHitTest* hit =
          Grid->ViewInfo()->GetHitTest((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      ASSERT_NE(hit, nullptr);
      // Compares the exact class, on which the cast in the next line relies.
      EXPECT_EQ(hit->ClassType(), TcxGridDetailsSiteTabHitTest::StaticClass());
      auto* tab = static_cast<TcxGridDetailsSiteTabHitTest*>(hit);
      EXPECT_EQ(tab->Level, levels[i]);
      EXPECT_EQ(tab->Grid, Grid);
    }
  }
  // The widest caption is the first level's either way: a strip of one tab leaves out the
  // inactive tabs' offset.
  EXPECT_EQ(stripWidths[1] - stripWidths[0], 3);
}

// Three tabs on the manual clock; a drag rests over tabs and the wait runs.
class ThreeTabsTest : public GridTest {
protected:
  TcxGridLevel* Levels[3] = {};
  void SetUp() override {
    GridTest::SetUp();
    // Set before ShowForm, because DragOver reads the bounds of tabs that have been laid out.
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    const char* levels[] = {"L0", "L1", "L2"};
    const char* views[] = {"V0", "V1", "V2"};
    for (int i = 0; i < 3; ++i) Levels[i] = NewLevel(Grid, levels[i], NewView(views[i]));
    ShowForm();
  }
  // Over tab I (-1: over the view below the tabs; -2: the drag leaves the grid).
  void DragOver(int I) {
    bool accept = false;
    // The point over the view serves for -1 and -2; only a tab index replaces it by the middle of
    // that tab. It has to lie inside the grid and below the strip.
    TPoint p(150, 150);
    if (I >= 0) {
      const TRect r = Grid->ViewInfo()->DetailsSiteViewInfo()->Tabs(I)->Bounds;
      p = TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Leaving is told by the drag state alone, not by the point. What comes back in accept is not
    // looked at.
    Grid->Controller()->DragOver(nullptr, p.X, p.Y, I == -2 ? dsDragLeave : dsDragMove, accept);
  }
  // Answers -1 when none of the three levels is active.
  int Active() const {
    for (int i = 0; i < 3; ++i)
      if (Grid->ActiveLevel() == Levels[i]) return i;
    return -1;
  }
};

// The clock is moved by hand, so nothing really waits and the limit can be hit exactly: 499 ms
// leave tab 0 active, and one more opens tab 2.
TEST_F(ThreeTabsTest, TheTabUnderARestingDragOpensAfterTheWait) {
  struct Step {
    int Over;      // tab, -1 the view, -2 leave, -3 the drag ends
    // A value of -1 skips both, so the next drag step follows with no idle time between.
    int AdvanceMs; // then the clock moves on and the loop runs
    int Active;    // the active tab afterwards
  };
  struct Case {
    const char* Name;
    int WaitTime;
    std::vector<Step> Steps;
  };
  // Time counts per tab. Twice over tab 1, 300 and 200 ms add up to the 500 needed. With 300 ms on
  // tab 1 and 300 on tab 2, 600 have passed but only 300 count for tab 2, so it opens after 200
  // more.
  const Case cases[] = {
      {"rests for the wait", 500, {{2, 499, 0}, {2, 1, 2}}},
      {"moving within the tab does not restart", 500, {{1, 300, 0}, {1, 200, 1}}},
      {"another tab restarts the wait", 500, {{1, 300, 0}, {2, 300, 0}, {2, 200, 2}}},
      {"leaving the tabs stops", 500, {{1, 300, 0}, {-1, 500, 0}}},
      {"leaving the grid stops", 500, {{1, 300, 0}, {-2, 500, 0}}},
      {"the end of the drag stops", 500, {{1, 300, 0}, {-3, 500, 0}}},
      {"a wait of 0 opens at the next idle", 0, {{2, 0, 2}}},
      {"a wait of 0 opens the last tab rested on", 0, {{1, -1, 0}, {2, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // An earlier case may have opened another tab, and the expected values assume a start on tab
    // 0.
    Levels[0]->SetActive(true);
    Pump();
    ASSERT_EQ(Active(), 0);
    // Set before the first step, because the wait begins when the drag reaches a tab.
    Grid->SetDragOpeningWaitTime(c.WaitTime);
    for (const Step& step : c.Steps) {
      if (step.Over == -3) Grid->Controller()->EndDrag(nullptr, 0, 0);
      else DragOver(step.Over);
      if (step.AdvanceMs >= 0) {
        Clock.Advance(UInt64(step.AdvanceMs));
        Pump();
      }
      EXPECT_EQ(Active(), step.Active);
    }
    // Runs even where a step has ended the drag already, so a second EndDrag must be harmless.
    // Afterwards neither the drag's information nor its timer may remain.
    Grid->Controller()->EndDrag(nullptr, 0, 0);
    EXPECT_EQ(Grid->Controller()->DragOpenInfo(), nullptr);
    EXPECT_EQ(Grid->Controller()->DragOpenTimer(), nullptr);
  }
}

} // namespace

namespace {

TEST_F(GridTest, ANewGridAndANewLevelHaveTheirDefaults) {
  // Owned by the form, which frees it, so the test does not delete it.
  auto* fresh = new TcxGrid(Form);
  EXPECT_EQ(fresh->Width(), 250);
  EXPECT_EQ(fresh->Height(), 200);
  EXPECT_TRUE(fresh->DragOpening());
  EXPECT_EQ(fresh->DragOpeningWaitTime(), 500);
  EXPECT_TRUE(fresh->TabStop());
  EXPECT_EQ(fresh->RootLevelOptions()->DetailFrameWidth(), 0);
  EXPECT_FALSE(fresh->RootLevelOptions()->IsDetailFrameWidthStored());
  EXPECT_EQ(fresh->RootLevelOptions()->DetailTabsPosition(), dtpNone);
  // A negative wait is held as 0, not refused.
  fresh->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(fresh->DragOpeningWaitTime(), 0);

  TcxGridLevel* level = NewLevel(Grid, "Level1", nullptr);
  EXPECT_TRUE(level->Visible());
  EXPECT_EQ(level->MaxDetailHeight(), 0);
  EXPECT_EQ(level->Options()->DetailFrameColor(), clDefault);
  // The option itself keeps clDefault; only the level's getter turns it into a real colour.
  EXPECT_EQ(level->GetDetailFrameColor(), clBtnText);
  EXPECT_EQ(level->Options()->DetailFrameWidth(), 1);
  EXPECT_FALSE(level->Options()->IsDetailFrameWidthStored());
  EXPECT_EQ(level->Options()->DetailTabsPosition(), dtpNone);
  EXPECT_EQ(level->GetDepth(), 0);
  // The root level is the invisible base of the tree. Its -1 makes top-level levels 0 and their
  // children 1.
  EXPECT_EQ(Grid->RootLevel()->GetDepth(), -1);
  level->Options()->SetDetailFrameWidth(-3);
  level->SetMaxDetailHeight(-7);
  EXPECT_EQ(level->Options()->DetailFrameWidth(), 0);
  // The -3 is held as 0, which differs from a level's default of 1 and therefore counts as stored.
  // For the root level 0 is the default and is not stored.
  EXPECT_TRUE(level->Options()->IsDetailFrameWidthStored());
  EXPECT_EQ(level->MaxDetailHeight(), 0);
}

// CheckHeight only ever lowers the height it is given: with a limit of 100, 250 becomes 100 and 80
// stays. A limit of 0 means none, so 250 passes unchanged.
TEST_F(GridTest, CheckHeightLimitsToAPositiveMaxDetailHeight) {
  TcxGridLevel* level = NewLevel(Grid, "Level1", nullptr);
  struct Case {
    int Max, Height, Expected;
  } cases[] = {{100, 250, 100}, {100, 80, 80}, {100, 100, 100}, {0, 250, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Max) + " " + std::to_string(c.Height));
    level->SetMaxDetailHeight(c.Max);
    // A copy, because CheckHeight changes its argument in place.
    int height = c.Height;
    level->CheckHeight(height);
    EXPECT_EQ(height, c.Expected);
  }
}

// The role of each view: "shown", "pattern" (definition, shows no data) or "hidden" (no level).
std::string Role(TcxCustomGridView* V) {
  // The first word comes from IsPattern alone. The other two are added independently, so a view
  // can be focusable without being visible.
  std::string r = V->IsPattern() ? "pattern" : "shown";
  if (V->IsVisible()) r += " visible";
  if (V->CanFocus()) r += " focusable";
  return r;
}

// Follows several views while levels are hidden and views exchanged. What a view is depends on its
// place in the level tree, not on how it was made.
TEST_F(GridTest, ViewRolesFollowTheLevelTree) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  TTestGridView* d = NewView("ViewD");
  TTestGridView* loose = NewView("ViewLoose");
  TcxGridLevel* la = NewLevel(Grid, "LevelA", a);
  TcxGridLevel* lb = NewLevel(Grid, "LevelB", b);
  // Hung below LevelA, which makes ViewD a detail definition; the loose view is given no level at
  // all.
  TcxGridLevel* ld = NewLevel(la, "LevelD", d);
  ShowForm();
  // A view on no level is a pattern: not visible, not focusable, but it accepts changes.
  EXPECT_EQ(Role(loose), "pattern");
  EXPECT_TRUE(loose->AcceptsChanges());
  EXPECT_EQ(Role(a), "shown visible focusable");
  // On an inactive top-level tab: not visible, yet focusable (focusing activates the tab).
  EXPECT_EQ(Role(b), "shown focusable");
  // Below the top level: the definition of detail clones.
  EXPECT_EQ(Role(d), "pattern");
  EXPECT_TRUE(a->IsMaster());
  // The relation ties a child level to the view on its parent level, and its item is the child
  // level itself.
  EXPECT_NE(ld->Relation(), nullptr);
  EXPECT_EQ(ld->Relation()->Item(), ld);

  // Hidden, a top-level view becomes a pattern without relation.
  lb->SetVisible(false);
  EXPECT_EQ(Role(b), "pattern");
  lb->SetVisible(true);
  EXPECT_EQ(Role(b), "shown focusable");

  // Moving a focused view to another level: the old level has none, the focus stays.
  EXPECT_EQ(Grid->FocusedView(), a);
  // A view sits on one level at a time: LevelA loses it, and the view LevelB held until now is
  // left without a level.
  lb->SetGridView(a);
  EXPECT_EQ(la->GridView(), nullptr);
  EXPECT_EQ(lb->GridView(), a);
  EXPECT_EQ(a->Level(), lb);
  EXPECT_EQ(b->Level(), nullptr);
  EXPECT_EQ(Role(b), "pattern");
  EXPECT_EQ(Grid->FocusedView(), a);
  // LevelA's child relation went with its view; on a level without a view it has none.
  EXPECT_EQ(ld->Relation(), nullptr);
  // Uses the view that was on LevelD itself: the relation needs a view on the parent level, not
  // one on the child.
  la->SetGridView(d);
  EXPECT_NE(ld->Relation(), nullptr);
}

// Hides the tabs one after the other. The active level goes from L2 to L0, then to L1, and the
// focus moves with it each time.
TEST_F(ThreeTabsTest, HidingTheActiveTabActivatesTheFirstVisibleOne) {
  TcxGridLevel** l = Levels;
  l[2]->SetActive(true);
  EXPECT_EQ(Grid->FocusedView(), l[2]->GridView());
  // Not the neighbour L1: the first visible top-level level.
  l[2]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), l[0]);
  EXPECT_EQ(Grid->FocusedView(), l[0]->GridView());
  l[0]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), l[1]);
  // With no visible level left, both the active level and the focused view are null; neither may
  // keep pointing to what was hidden last.
  l[1]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), nullptr);
  EXPECT_EQ(Grid->FocusedView(), nullptr);
}

// ViewB's level is hidden, so the view cannot take the focus. The request is ignored without an
// exception and without an event.
TEST_F(GridTest, FocusingAViewThatCannotBeFocusedChangesNothing) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  NewLevel(Grid, "LevelA", a);
  TcxGridLevel* lb = NewLevel(Grid, "LevelB", b);
  ShowForm();
  lb->SetVisible(false);
  // Hooked after the hiding, so the log covers the focus request alone.
  Events.Hook(Grid);
  Grid->SetFocusedView(b);
  EXPECT_EQ(Grid->FocusedView(), a);
  EXPECT_TRUE(Events.Log.empty());
}

TEST_F(GridTest, FreeingTheFocusedViewFocusesTheFirstTopLevelView) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  TcxGridLevel* la = NewLevel(Grid, "LevelA", a);
  NewLevel(Grid, "LevelB", b);
  ShowForm();
  // Focusing ViewB also activates its level, so the deletion below has to move both the focus and
  // the active level.
  b->SetFocused(true);
  ASSERT_EQ(Grid->FocusedView(), b);
  TcxCustomGridView* guarded = b;
  // The guard sets the variable to null when the view is destroyed, which shows the destruction
  // without reading the freed object.
  b->AddDestroyGuard(&guarded);
  delete b;
  EXPECT_EQ(guarded, nullptr);
  EXPECT_EQ(Grid->FocusedView(), a);
  // LevelB still exists but has no view any more, so LevelA takes over.
  EXPECT_EQ(Grid->ActiveLevel(), la);
  EXPECT_EQ(Grid->ViewCount(), 1);
}

// The focus change first deactivates the old view, and that is made to raise. The exception must
// reach the caller with the focus still where it was.
TEST_F(GridTest, ADeactivationThatRaisesKeepsThePreviousViewFocusedWithoutRecursion) {
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  NewLevel(Grid, "LevelA", a);
  NewLevel(Grid, "LevelB", b);
  ShowForm();
  ASSERT_EQ(Grid->FocusedView(), a);
  // Drops what showing the form has logged, so the comparison below sees this attempt only.
  a->TestController()->Log.clear();
  a->TestController()->RaiseOnDeactivate = true;
  EXPECT_THROW(Grid->SetFocusedView(b), Exception);
  EXPECT_EQ(Grid->FocusedView(), a);
  // Deactivated once: the restore does not deactivate again (which would raise again).
  EXPECT_EQ(a->TestController()->Log, std::vector<std::string>{"deactivated"});
  // Other entries are allowed; the new view just must not have been activated.
  EXPECT_TRUE(b->TestController()->Log.empty() ||
              std::find(b->TestController()->Log.begin(), b->TestController()->Log.end(),
                        "activated") == b->TestController()->Log.end());
  // The same request now succeeds, so the failed attempt has left no state behind that blocks
  // focusing.
  a->TestController()->RaiseOnDeactivate = false;
  Grid->SetFocusedView(b);
  EXPECT_EQ(Grid->FocusedView(), b);
}

// Names beginning with the grid's old name get the new one in its place, whatever the case:
// grid1View becomes Grid2View. The rest of the name stays.
TEST_F(GridTest, RenamingTheGridRenamesItsViewsAndLevelsByPrefix) {
  TTestGridView* v1 = NewView("Grid1DBTableView1");
  TTestGridView* v2 = NewView("grid1View");
  TTestGridView* exact = NewView("Grid1x");
  // No longer starts with the grid's name, so the renaming must pass it over.
  exact->SetName("OtherView");
  TcxGridLevel* l1 = NewLevel(Grid, "Grid1Level1", v1);
  // Placed below the first level to show that the renaming goes down the whole tree.
  TcxGridLevel* l2 = NewLevel(l1, "Grid1Level2", v2);
  // A name that would duplicate one the owner has is skipped.
  NewView("Grid2Taken");
  // Would become Grid2Taken, a name already in use, and so keeps its old one without an error.
  TTestGridView* clash = NewView("Grid1Taken");
  Grid->SetName("Grid2");
  EXPECT_EQ(v1->Name(), "Grid2DBTableView1");
  EXPECT_EQ(v2->Name(), "Grid2View");
  EXPECT_EQ(exact->Name(), "OtherView");
  EXPECT_EQ(l1->Name(), "Grid2Level1");
  EXPECT_EQ(l2->Name(), "Grid2Level2");
  EXPECT_EQ(clash->Name(), "Grid1Taken");
}

// Updates nest: changes are queued while the lock is held and run when the last EndUpdate releases
// it.
TEST_F(GridTest, ALockedGridRunsItsQueueOnceAtTheOutermostEndUpdate) {
  TTestGridView* a = NewView("ViewA");
  NewLevel(Grid, "LevelA", a);
  ShowForm();
  Events.Hook(Grid);
  // Showing the form has already calculated the view, so the test counts from here.
  const int before = a->TestViewInfo()->Calculations;
  Grid->EndUpdate(); // without BeginUpdate: nothing
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  a->LayoutChanged(true);
  a->LayoutChanged(true);
  Grid->EndUpdate();
  // The inner EndUpdate only lowers the depth from 2 to 1; the queue must still wait.
  EXPECT_EQ(a->TestViewInfo()->Calculations, before);
  Grid->EndUpdate();
  // Two requests for the same view end in one calculation and one layout event.
  EXPECT_EQ(a->TestViewInfo()->Calculations, before + 1);
  EXPECT_EQ(Events.Log, std::vector<std::string>{"layout ViewA"});
  // Cancelled at the outermost level, the queue runs nothing.
  Grid->BeginUpdate();
  a->LayoutChanged(true);
  Grid->CancelUpdate();
  EXPECT_EQ(a->TestViewInfo()->Calculations, before + 1);
}

} // namespace

namespace {

// A master view with a detail level whose view is the pattern of detail clones.
class DetailCloneTest : public GridTest {
protected:
  TTestGridView* Master = nullptr;
  TTestGridView* Pattern = nullptr;
  TcxGridLevel* Detail = nullptr;
  // Master is on a top-level level and Pattern one level below it, which gives Detail the relation
  // that the tests pass to CreateDetailView.
  void SetUp() override {
    GridTest::SetUp();
    Master = NewView("Master");
    Pattern = NewView("Pattern");
    TcxGridLevel* top = NewLevel(Grid, "Top", Master);
    Detail = NewLevel(top, "Detail", Pattern);
    ShowForm();
  }
};

// Receiver for the level's view-choosing event. It counts the calls and hands out Answer, which is
// null unless set, so by default it picks no view.
class TPickView : public TObject {
public:
  TcxCustomGridView* Answer = nullptr;
  int Asked = 0;
  // Overwrites whatever view was proposed, also with null.
  void Pick(TcxGridLevel*, TcxCustomGridRecord*, TcxCustomGridView*& AView) {
    ++Asked;
    AView = Answer;
  }
};

// The clone has the pattern's class and settings but is a real view: it is not a pattern itself,
// and it finds its master through the level it shares with the pattern.
TEST_F(DetailCloneTest, ACloneIsMadeFromThePatternAndItsBuildingRecordsNeverRun) {
  Events.Hook(Grid);
  // Set on the pattern before cloning, so that finding it on the clone proves the settings were
  // copied.
  Pattern->SetDragMode(dmAutomatic);
  TcxCustomGridView* clone = Detail->CreateDetailView(Detail->Relation(), 0);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ClassType(), Pattern->ClassType());
  // The clone belongs to the grid's owner, not to the pattern or the grid.
  EXPECT_EQ(clone->Owner(), Grid->Owner());
  EXPECT_EQ(clone->GetPatternView(), Pattern);
  ASSERT_EQ(Pattern->CloneCount(), 1);
  EXPECT_EQ(Pattern->Clones(0), clone);
  EXPECT_EQ(clone->Level(), Detail);
  EXPECT_FALSE(clone->IsPattern());
  EXPECT_EQ(clone->GetMasterView(), Master);
  EXPECT_EQ(clone->DragMode(), dmAutomatic);
  // The layout and size records of the assignment were discarded with the update.
  EXPECT_TRUE(Events.Log.empty()) << ::testing::PrintToString(Events.Log);
  EXPECT_EQ(Grid->QueuedChangeCount(), 0u);
  // The pattern has to drop the clone from its list by itself, or it would keep a pointer to a
  // freed view.
  delete clone;
  EXPECT_EQ(Pattern->CloneCount(), 0);
}

// Two separate reasons lead to null, an event handler that picks nothing and a hidden level.
// Neither may leave a half-made clone on the pattern's list.
TEST_F(DetailCloneTest, NoCloneOnAHiddenLevelOrWhenTheEventPicksNone) {
  TPickView pick;
  Detail->SetOnGetGridView(MakeEvent<&TPickView::Pick>(&pick));
  EXPECT_EQ(Detail->CreateDetailView(Detail->Relation(), 0), nullptr);
  // The handler was asked exactly once, so the null came from its answer.
  EXPECT_EQ(pick.Asked, 1);
  // Removed before the second part, so only the hidden level can be what prevents the clone.
  Detail->SetOnGetGridView(nullptr);
  Detail->SetVisible(false);
  EXPECT_EQ(Detail->CreateDetailView(Detail->Relation(), 0), nullptr);
  EXPECT_EQ(Pattern->CloneCount(), 0);
}

} // namespace

namespace {

// Reads a form text with two views and a nested level, checks the objects made from it, then
// writes the form and looks for the same settings in the output.
TEST_F(FormsTest, AGridWithItsLevelTreeAndViewsIsReadFromAFormDescriptionAndWrittenBack) {
  // The reader creates objects from the class names in the text, so the test view has to be
  // registered before ReadForm.
  RegisterClass(TTestGridView::StaticClass());
  // The views are children of the grid, and the levels refer to them by name. LevelD is nested
  // inside LevelA and must end up as its child.
  const char* text =
      "object F: TForm\n"
      "  Width = 360\n"
      "  Height = 260\n"
      "  object Grid1: TcxGrid\n"
      "    Left = 10\n"
      "    Top = 10\n"
      "    Width = 300\n"
      "    Height = 200\n"
      "    DragOpeningWaitTime = 300\n"
      "    RootLevelOptions.DetailTabsPosition = dtpTop\n"
      "    object Grid1ViewA: TTestGridView\n"
      "    end\n"
      "    object Grid1ViewB: TTestGridView\n"
      "    end\n"
      "    object Grid1LevelA: TcxGridLevel\n"
      "      Caption = 'First'\n"
      "      GridView = Grid1ViewA\n"
      "      object Grid1LevelD: TcxGridLevel\n"
      "        GridView = Grid1ViewB\n"
      "        MaxDetailHeight = 120\n"
      "        Options.DetailFrameWidth = 3\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm* f = ReadForm(text);
  auto* grid = static_cast<TcxGrid*>(f->FindComponent("Grid1"));
  // Stops on null, as everything below goes through this pointer.
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->DragOpeningWaitTime(), 300);
  EXPECT_EQ(grid->RootLevelOptions()->DetailTabsPosition(), dtpTop);
  ASSERT_EQ(grid->ViewCount(), 2);
  ASSERT_EQ(grid->RootLevel()->Count(), 1);
  TcxGridLevel* a = grid->RootLevel()->Items(0);
  EXPECT_EQ(a->Caption(), "First");
  EXPECT_EQ(a->GridView(), f->FindComponent("Grid1ViewA"));
  ASSERT_EQ(a->Count(), 1);
  TcxGridLevel* d = a->Items(0);
  EXPECT_EQ(d->GetDepth(), 1);
  EXPECT_EQ(d->MaxDetailHeight(), 120);
  EXPECT_EQ(d->Options()->DetailFrameWidth(), 3);
  // Nothing in the text says so: ViewB is a pattern only because its level lies below the top.
  EXPECT_TRUE(d->GridView()->IsPattern());
  EXPECT_NE(d->Relation(), nullptr);
  // The text names no active level, so the only top-level one is taken.
  EXPECT_EQ(grid->ActiveLevel(), a);

  TStringStream out("");
  WriteComponentText(&out, f);
  const std::string written = out.DataString();
  // Looks for single pieces of text, so neither their order nor their nesting in the output is
  // checked.
  for (const char* line :
       {"object Grid1ViewA: TTestGridView", "object Grid1LevelA: TcxGridLevel",
        "object Grid1LevelD: TcxGridLevel", "GridView = Grid1ViewB", "MaxDetailHeight = 120",
        "DetailFrameWidth = 3", "DetailTabsPosition = dtpTop"})
    EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
  // The root level's frame width of 0 is its default: not written.
  EXPECT_EQ(written.find("RootLevelOptions.DetailFrameWidth"), std::string::npos) << written;
}

} // namespace
