#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "platform/forms/ExtCtrls.h"

namespace {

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
  TRect client;
  Grid->GetClientBounds(client);
  EXPECT_EQ(a->GetSite()->BoundsRect(), client);
  EXPECT_EQ(a->TestViewInfo()->Rows.size(), 2u);
}

TEST_F(GridTest, AClickOnATabActivatesItsLevelAndFocusesItsView) {
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TTestGridView* a = NewView("ViewA");
  TTestGridView* b = NewView("ViewB");
  NewLevel(Grid, "LevelA", a);
  TcxGridLevel* lb = NewLevel(Grid, "LevelB", b);
  ShowForm();
  Events.Hook(Grid);
  TcxGridTopDetailsSiteViewInfo* tabs = Grid->ViewInfo()->DetailsSiteViewInfo();
  ASSERT_EQ(tabs->TabCount(), 2);
  const TRect tab = tabs->Tabs(1)->Bounds;
  Click(Grid, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  EXPECT_EQ(Grid->ActiveLevel(), lb);
  EXPECT_EQ(Grid->FocusedView(), b);
  std::erase_if(Events.Log, [](const std::string& S) { return S.starts_with("layout"); });
  EXPECT_EQ(Events.Log, (std::vector<std::string>{"tab LevelB", "focus ViewA>ViewB"}));
  EXPECT_EQ(b->GetSite()->Parent(), Grid);
  EXPECT_EQ(a->GetSite()->Parent(), nullptr);
}

// Three tabs on the manual clock; a drag rests over tabs and the wait runs.
class GridDragOpenTest : public GridTest {
protected:
  TcxGridLevel* Levels[3] = {};
  void SetUp() override {
    GridTest::SetUp();
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    const char* levels[] = {"L0", "L1", "L2"};
    const char* views[] = {"V0", "V1", "V2"};
    for (int i = 0; i < 3; ++i) Levels[i] = NewLevel(Grid, levels[i], NewView(views[i]));
    ShowForm();
  }
  // Over tab I (-1: over the view below the tabs; -2: the drag leaves the grid).
  void DragOver(int I) {
    bool accept = false;
    TPoint p(150, 150);
    if (I >= 0) {
      const TRect r = Grid->ViewInfo()->DetailsSiteViewInfo()->Tabs(I)->Bounds;
      p = TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    Grid->Controller()->DragOver(nullptr, p.X, p.Y, I == -2 ? dsDragLeave : dsDragMove, accept);
  }
  int Active() const {
    for (int i = 0; i < 3; ++i)
      if (Grid->ActiveLevel() == Levels[i]) return i;
    return -1;
  }
};

TEST_F(GridDragOpenTest, TheTabUnderARestingDragOpensAfterTheWait) {
  struct Step {
    int Over;      // tab, -1 the view, -2 leave, -3 the drag ends
    int AdvanceMs; // then the clock moves on and the loop runs
    int Active;    // the active tab afterwards
  };
  struct Case {
    const char* Name;
    int WaitTime;
    std::vector<Step> Steps;
  };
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
    Levels[0]->SetActive(true);
    Pump();
    ASSERT_EQ(Active(), 0);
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
    Grid->Controller()->EndDrag(nullptr, 0, 0);
    EXPECT_EQ(Grid->Controller()->DragOpenInfo(), nullptr);
    EXPECT_EQ(Grid->Controller()->DragOpenTimer(), nullptr);
  }
}

} // namespace
