// The site window of a view and the view's handler bases, on a grid on a form.

#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "platform/user/WinUser.h"

namespace {

// Two test views sit on two levels of one grid, and the tests provoke resizes, focus moves, posted
// messages and nested calls, then check what the view's site window and handlers did. The form is
// already shown when a test body starts, so a first layout has run and layout counts are compared
// with a value taken beforehand. Posted work takes effect only once Pump has run the message loop.
// The cache tests at the end need neither grid nor form: they use an ownerless view whose cache
// and items count their own creation, resets and destruction.
class SiteTest : public GridTest {
protected:
  TTestGridView* A = nullptr;
  TTestGridView* B = nullptr;
  TcxGridLevel* LA = nullptr;
  void SetUp() override {
    GridTest::SetUp();
    A = NewView("ViewA");
    B = NewView("ViewB");
    LA = NewLevel(Grid, "LevelA", A);
    NewLevel(Grid, "LevelB", B);
    ShowForm();
  }
  // A running total since the view was made, so a test reads it first and checks the difference.
  int Calculations() { return A->TestViewInfo()->Calculations; }
};

TEST_F(SiteTest, ItsOwnLayoutAndTheFirstSizeReportCauseNoSecondLayout) {
  // A new site's first size report (from 0 by 0) lays nothing out.
  TTestGridView* fresh = NewView("Fresh");
  // This view belongs to no level, so the grid does not lay it out; with the site placed straight
  // on the form, only the size report could start a calculation.
  fresh->GetSite()->SetParent(Form);
  fresh->GetSite()->SetBounds(0, 0, 50, 50);
  Pump();
  EXPECT_EQ(fresh->TestViewInfo()->Calculations, 0);
  fresh->GetSite()->SetParent(nullptr);
  // The grid grows: one layout, whose own SetBounds of the site causes no second one.
  const int before = Calculations();
  Grid->SetBounds(10, 10, 320, 230);
  Pump();
  EXPECT_EQ(Calculations(), before + 1);
  // The site spans the grid less a border on both sides: a border of 1 would give 318.
  EXPECT_EQ(A->GetSite()->Width(), 320 - 2 * Grid->GetBorderSize());
}

TEST_F(SiteTest, DeferredRelayoutsCoalesceIntoOne) {
  // Hooked after SetUp, so the log leaves out the layouts made while the form was being shown.
  Events.Hook(Grid);
  const int before = Calculations();
  // Posting only queues the messages, so all five are waiting when Pump starts and the first one
  // handled has to answer for the rest.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(PostMessage(A->GetSite()->Handle(), CXM_GRIDSITERELAYOUT, 0, 0));
  Pump();
  EXPECT_EQ(Calculations(), before + 1);
  EXPECT_EQ(Events.Log, std::vector<std::string>{"layout ViewA"});
}

TEST_F(SiteTest, AScrollBarShownByTheLayoutRelaysTheViewOutOnceMore) {
  const int before = Calculations();
  // The first pass finds the bar wanted and shows it, which shrinks the client area; the second
  // pass lays the view out in what is left. A third would mean that the layout does not settle.
  A->TestController()->WantHorzScrollBar = true;
  A->LayoutChanged(true);
  Pump();
  EXPECT_TRUE(A->GetSite()->HScrollBarVisible());
  EXPECT_EQ(Calculations(), before + 2);
  TRect client;
  A->GetSite()->GetClientBounds(client);
  // Equal only if the last pass measured the client area after the bar had appeared.
  EXPECT_EQ(A->TestViewInfo()->ClientBounds, client);
}

TEST_F(SiteTest, AParkedSiteKeepsTheFocusAndDoesNotPaint) {
  A->GetSite()->SetFocus();
  ASSERT_TRUE(A->GetSite()->Focused());
  // Hidden while it holds the focus, the site moves out of sight instead of leaving its parent.
  A->ViewInfo()->UpdateSiteVisibility(false);
  EXPECT_EQ(A->GetSite()->Left(), cxGridSiteParkingLeft);
  EXPECT_EQ(A->GetSite()->Parent(), Grid);
  EXPECT_TRUE(A->GetSite()->Focused());
  const int paints = A->TestPainter()->Paints;
  // Update paints an invalid window at once instead of waiting for the message loop, so an
  // unchanged count means the paint was really left out and not just pending.
  A->GetSite()->Invalidate();
  A->GetSite()->Update();
  EXPECT_EQ(A->TestPainter()->Paints, paints);
  // Not holding the focus, it leaves its parent.
  B->ViewInfo()->UpdateSiteVisibility(false);
  EXPECT_EQ(B->GetSite()->Parent(), nullptr);
}

TEST_F(SiteTest, RemovingTheFocusedSiteKeepsTheFocusInTheGrid) {
  A->GetSite()->SetFocus();
  ASSERT_TRUE(A->GetSite()->Focused());
  A->GetSite()->SetParent(nullptr);
  Pump();
  EXPECT_NE(GetFocus(), nullptr);
  EXPECT_TRUE(Grid->IsFocused());
}

TEST_F(SiteTest, AClickFocusesTheSiteAndTellsTheGrid) {
  Events.Hook(Grid);
  Click(A->GetSite(), 5, 5);
  EXPECT_TRUE(A->GetSite()->Focused());
  EXPECT_TRUE(Grid->ControlFocused());
  EXPECT_EQ(A->FocusedRow, 0);
  // The grid's focus report queued a control-focus change for the active view.
  EXPECT_NE(
      std::find(A->TestController()->Log.begin(), A->TestController()->Log.end(), "control focus"),
      A->TestController()->Log.end());
}

// ---------------------------------------------------------------------------------------------
// The view and its handler bases

TEST_F(SiteTest, ALayoutStartedDuringTheLayoutReturnsAtOnce) {
  const int before = Calculations();
  // The hook calls Recalculate from inside the calculation it belongs to. Unless the inner call
  // returned at once, each pass would start another and the recursion would not end.
  A->TestViewInfo()->OnCalculate = [&] { A->ViewInfo()->Recalculate(); };
  A->ViewInfo()->Recalculate();
  A->TestViewInfo()->OnCalculate = nullptr;
  EXPECT_EQ(Calculations(), before + 1);
  EXPECT_FALSE(A->IsCalculating());
}

TEST_F(SiteTest, ChangeOperationsOfTheView) {
  // While the update lock is held, changes stay in the queue, where they can be counted: the empty
  // rectangle adds none, then the view change and the real rectangle add one each.
  Grid->BeginUpdate();
  A->InvalidateRect(TRect());
  EXPECT_EQ(Grid->QueuedChangeCount(), 0u);
  A->ViewChanged();
  A->InvalidateRect(TRect(1, 1, 5, 5));
  EXPECT_EQ(Grid->QueuedChangeCount(), 2u);
  Grid->CancelUpdate();
  // A view without a grid runs its records at once.
  TTestGridView* loose = NewView("Loose");
  loose->SetControl(nullptr);
  EXPECT_EQ(loose->GridRunner(), nullptr);
  EXPECT_TRUE(loose->LayoutChanged(true));
}

// Empty handlers, one for each signature and not for each event: Key, Mouse and WheelUpDown each
// serve two events, so eleven methods cover fourteen. The test only compares which handler is
// attached.
class TViewEvents : public TObject {
public:
  void Notify(TObject*) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  void Key(TObject*, Word&, TShiftState) {}
  void KeyPress(TObject*, char&) {}
  void Mouse(TObject*, TMouseButton, TShiftState, int, int) {}
  void MouseMove(TObject*, TShiftState, int, int) {}
  void Wheel(TObject*, TShiftState, int, TPoint, bool&) {}
  void WheelUpDown(TObject*, TShiftState, TPoint, bool&) {}
  void StartDrag(TObject*, TDragObject*&) {}
};

TEST_F(SiteTest, AssigningAViewCopiesItsDragModeAndItsFourteenEvents) {
  TViewEvents h;
  A->SetDragMode(dmAutomatic);
  A->SetOnDblClick(MakeEvent<&TViewEvents::Notify>(&h));
  A->SetOnDragDrop(MakeEvent<&TViewEvents::DragDrop>(&h));
  A->SetOnDragOver(MakeEvent<&TViewEvents::DragOver>(&h));
  A->SetOnEndDrag(MakeEvent<&TViewEvents::EndDrag>(&h));
  A->SetOnKeyDown(MakeEvent<&TViewEvents::Key>(&h));
  A->SetOnKeyPress(MakeEvent<&TViewEvents::KeyPress>(&h));
  A->SetOnKeyUp(MakeEvent<&TViewEvents::Key>(&h));
  A->SetOnMouseDown(MakeEvent<&TViewEvents::Mouse>(&h));
  A->SetOnMouseMove(MakeEvent<&TViewEvents::MouseMove>(&h));
  A->SetOnMouseUp(MakeEvent<&TViewEvents::Mouse>(&h));
  A->SetOnMouseWheel(MakeEvent<&TViewEvents::Wheel>(&h));
  A->SetOnMouseWheelDown(MakeEvent<&TViewEvents::WheelUpDown>(&h));
  A->SetOnMouseWheelUp(MakeEvent<&TViewEvents::WheelUpDown>(&h));
  A->SetOnStartDrag(MakeEvent<&TViewEvents::StartDrag>(&h));
  // Kept on the site, which fires them.
  EXPECT_EQ(A->GetSite()->OnMouseDown(), A->OnMouseDown());
  B->Assign(A);
  EXPECT_EQ(B->DragMode(), dmAutomatic);
  // Two unassigned events would also compare equal, so each line checks as well that B's event is
  // set.
  EXPECT_TRUE(B->OnDblClick() == A->OnDblClick() && B->OnDblClick());
  EXPECT_TRUE(B->OnDragDrop() == A->OnDragDrop() && B->OnDragDrop());
  EXPECT_TRUE(B->OnDragOver() == A->OnDragOver() && B->OnDragOver());
  EXPECT_TRUE(B->OnEndDrag() == A->OnEndDrag() && B->OnEndDrag());
  EXPECT_TRUE(B->OnKeyDown() == A->OnKeyDown() && B->OnKeyDown());
  EXPECT_TRUE(B->OnKeyPress() == A->OnKeyPress() && B->OnKeyPress());
  EXPECT_TRUE(B->OnKeyUp() == A->OnKeyUp() && B->OnKeyUp());
  EXPECT_TRUE(B->OnMouseDown() == A->OnMouseDown() && B->OnMouseDown());
  EXPECT_TRUE(B->OnMouseMove() == A->OnMouseMove() && B->OnMouseMove());
  EXPECT_TRUE(B->OnMouseUp() == A->OnMouseUp() && B->OnMouseUp());
  EXPECT_TRUE(B->OnMouseWheel() == A->OnMouseWheel() && B->OnMouseWheel());
  EXPECT_TRUE(B->OnMouseWheelDown() == A->OnMouseWheelDown() && B->OnMouseWheelDown());
  EXPECT_TRUE(B->OnMouseWheelUp() == A->OnMouseWheelUp() && B->OnMouseWheelUp());
  EXPECT_TRUE(B->OnStartDrag() == A->OnStartDrag() && B->OnStartDrag());
  // Anything but a view is refused.
  EXPECT_THROW(B->Assign(Grid->RootLevelOptions()), Exception);
}

TEST_F(SiteTest, TheBackgroundBitmapOfANewViewIsEmptyAndFallsBackToTheStyle) {
  TBitmap* own = A->BackgroundBitmaps()->Background();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->Empty());
  // The view's own bitmap exists but is empty, and GetBitmap answers null for it instead of
  // handing out an empty picture.
  EXPECT_EQ(A->BackgroundBitmaps()->GetBitmap(TcxCustomGridBackgroundBitmaps::bbBackground),
            nullptr);
  EXPECT_EQ(A->BackgroundBitmaps()->GetBitmapStyleIndex(1), -1);
  // The background colour is the painter's content colour.
  EXPECT_EQ(A->ViewInfo()->GetBackgroundColor(), clWindow);
}

TEST_F(SiteTest, AHintAskedTwiceForTheSameCellIsShownOnceAndTrackedOnce) {
  TcxCustomGridController* controller = A->Controller();
  // The first rectangle is the cell the hint belongs to, the second the text area inside it, from
  // whose corner the window is placed.
  const TRect cell(0, 0, 80, 20), area(2, 2, 78, 18);
  controller->ShowHint(cell, area, Grid->Font(), false, "a long text");
  THintWindow* shown = controller->HintWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(IsMouseTracking(controller));
  // The screen position follows the text area's corner.
  const TPoint corner = A->GetSite()->ClientToScreen(TPoint(area.Left, area.Top));
  EXPECT_LE(std::abs(shown->Left() - corner.X), 4);
  controller->ShowHint(cell, area, Grid->Font(), false, "a long text");
  EXPECT_EQ(controller->HintWindow(), shown);
  // A second registration by the repeated request would make this 2.
  EXPECT_EQ(MouseTrackingCount(), 1);
  // Another text for the cell: the same window shows it.
  controller->ShowHint(cell, area, Grid->Font(), false, "another");
  EXPECT_EQ(controller->HintWindow(), shown);
  controller->HideHint();
  EXPECT_EQ(controller->HintWindow(), nullptr);
  EXPECT_FALSE(IsMouseTracking(controller));
}

TEST_F(SiteTest, ARowLaidOutUnderTheRestingPointerIsHotWhenItsClassTracksTheMouse) {
  // A copy, because the rows are laid out anew below while the pointer stays where this rectangle
  // was.
  const TRect second = A->TestViewInfo()->Rows.at(1)->Bounds;
  const TPoint p = A->GetSite()->ClientToScreen(TPoint(second.Left + 5, second.Top + 2));
  // No messages are pumped after this, so a hot row can only come from the layout looking up the
  // pointer itself, not from a mouse move.
  SetCursorPos(p.X, p.Y);
  for (bool tracks : {false, true}) {
    SCOPED_TRACE(tracks ? "tracks" : "does not track");
    A->RowsTrackMouseAfterLayout = tracks;
    A->ViewInfo()->Recalculate();
    // Fetched again after every recalculation, so that the states read are those of the new
    // layout.
    auto& rows = A->TestViewInfo()->Rows;
    EXPECT_EQ(rows.at(0)->State, gcsNone);
    EXPECT_EQ(rows.at(1)->State, tracks ? gcsHot : gcsNone);
  }
}

// A cache item that resets its cache again, and counts.
class TCountingItem : public TcxCustomGridViewInfoCacheItem {
public:
  TCountingItem(TcxCustomGridViewInfoCache* ACache, int AIndex)
      : TcxCustomGridViewInfoCacheItem(ACache, AIndex) {
    ++Live;
  }
  ~TCountingItem() override { --Live; }
  // Counts the items of all caches in the process. Tests can expect absolute numbers only because
  // each one deletes its view and so brings this back to 0.
  static inline int Live = 0;
  int Unassigned = 0;
  // Calls back into the cache while the cache is resetting its items. The count goes up before the
  // call, so a nested reset that got through would show as more than 1.
  void UnassignValues(bool AKeep) override {
    ++Unassigned;
    Cache()->ResetSizes(AKeep);
  }
};

class TCountingCache : public TcxCustomGridViewInfoCache {
  DECLARE_CLASS(TCountingCache, TcxCustomGridViewInfoCache)
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex) override {
    return std::make_unique<TCountingItem>(this, AIndex);
  }
};
IMPLEMENT_CLASS_FACTORY(TCountingCache, TcxCustomGridViewInfoCache)

// A view whose size cache counts its items' resets.
struct TCountingCacheView : TTestGridView {
  using TTestGridView::TTestGridView;
  TcxCustomGridViewInfoCacheClass GetViewInfoCacheClass() override {
    return TcxCustomGridViewInfoCacheClass::Of<TCountingCache>();
  }
};

TEST(ViewInfoCacheTest, ItemsAreMadeOnFirstUseAndResettingIsNotReentrant) {
  auto* view = new TCountingCacheView(nullptr);
  TcxCustomGridViewInfoCache* cache = view->ViewInfoCache();
  // Items only looks a slot up and answers null for an empty one; GetItem makes the missing item.
  EXPECT_EQ(cache->Items(3), nullptr);
  auto* item = static_cast<TCountingItem*>(cache->GetItem(3));
  EXPECT_EQ(cache->Items(3), item);
  // Asking for index 3 grew the cache to 3 + 1 slots, and those below it stay empty.
  EXPECT_EQ(cache->Count(), 4);
  EXPECT_EQ(cache->Items(1), nullptr);
  cache->ResetSizes(true);
  EXPECT_EQ(item->Unassigned, 1);
  // Frees the item at index 3, so the item pointer must not be used from here on.
  cache->SetCount(2);
  EXPECT_EQ(cache->Count(), 2);
  EXPECT_EQ(cache->Items(0), nullptr);
  delete view;
}

// The made items of many rows: each made once, reached once by a reset, all freed by setting
// the count (every slot empty after, below and above the new count) and by clearing, and none
// left when the view goes.
TEST(ViewInfoCacheTest, ResetsReachEachMadeItemOnceAndSettingTheCountFreesThemAll) {
  auto* view = new TCountingCacheView(nullptr);
  TcxCustomGridViewInfoCache* cache = view->ViewInfoCache();
  cache->SetCount(1000);
  std::vector<TCountingItem*> made;
  // The indices are out of order and include both ends of the 1000 slots, so neither the order of
  // creation nor the position may matter to a reset.
  for (int i : {7, 0, 999, 500}) made.push_back(static_cast<TCountingItem*>(cache->GetItem(i)));
  // Answers the item already made, which is why four are alive below and not five.
  EXPECT_EQ(cache->GetItem(7), made[0]);
  EXPECT_EQ(TCountingItem::Live, 4);
  cache->ResetSizes(true);
  for (TCountingItem* item : made) EXPECT_EQ(item->Unassigned, 1) << item->Index();

  // Frees the items at 0, 7 and 500 too, though their indices are below the new count; the
  // pointers in made are dangling afterwards.
  cache->SetCount(600);
  EXPECT_EQ(TCountingItem::Live, 0);
  EXPECT_EQ(cache->Count(), 600);
  for (int i : {7, 0, 500}) EXPECT_EQ(cache->Items(i), nullptr) << i;
  auto* again = static_cast<TCountingItem*>(cache->GetItem(500));
  EXPECT_EQ(again->Index(), 500);
  cache->SetCount(1000); // grown: the row beyond the old count is empty too
  EXPECT_EQ(cache->Items(999), nullptr);
  again = static_cast<TCountingItem*>(cache->GetItem(999));
  cache->ResetSizes(true);
  // The new item starts at 0, so exactly one reset reached it, although slot 999 held another item
  // before.
  EXPECT_EQ(again->Unassigned, 1);

  cache->Clear();
  EXPECT_EQ(TCountingItem::Live, 0);
  EXPECT_EQ(cache->Count(), 0);
  // A cleared cache can be used again, and this item is left in place so that deleting the view
  // has something to free.
  EXPECT_EQ(cache->GetItem(2)->Index(), 2);
  delete view;
  EXPECT_EQ(TCountingItem::Live, 0);
}

} // namespace
