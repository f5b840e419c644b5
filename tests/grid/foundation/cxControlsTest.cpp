// The base control of the grid family and its services: the scroll-bar rules and layout pass
// (pixel bars, oscillating wants), focus on presses, coordinates of very wide controls, dialog
// keys, the wheel, system metric changes, destroy guards, font listeners, child components,
// mouse-leave tracking on the manual clock, the wait cursor, window regions, monitor work areas
// and the band-filling routines.

#include <gtest/gtest.h>

#include <functional>

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxStyles.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Gdi.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A descendant whose wants, pages and reactions come from the test.
class TTestControl : public TcxControl {
  DECLARE_CLASS(TTestControl, TcxControl)
public:
  using TcxControl::TcxControl;
  // Receives the control because it runs again on every later pass, where its answer may depend on
  // the bars and bounds of that moment.
  std::function<void(TTestControl*)> Wants;
  bool Pixel = false;
  bool AllowUnfocused = false;
  // Counts the calls for wants, which lets the tests bound a layout that keeps changing its mind.
  int InitCalls = 0;
  std::vector<std::string> Log;
  std::function<void()> OnInternalDown;
  // While unset, the base class answers the design hit test.
  std::function<bool(int, int)> DesignHit;
  TCursor CurrentCursor = crDefault;
  // Fixes the line step at 1, so a test states only the range, the page, the position and the two
  // permissions.
  void Want(TScrollBarKind Kind, int Min, int Max, int Page, int Pos, bool Show, bool Hide) {
    SetScrollBarInfo(Kind, Min, Max, 1, Page, Pos, Show, Hide);
  }
  using TcxControl::UpdateScrollBars;
  bool HWanted() const { return HScrollBar()->Data.Visible; }

protected:
  void InitScrollBarsParameters() override {
    ++InitCalls;
    if (Wants) Wants(this);
  }
  bool IsPixelScrollBar(TScrollBarKind) const override { return Pixel; }
  bool AllowUnfocusedMouseDown() const override { return AllowUnfocused; }
  bool IsDesignHitTest(int X, int Y, TShiftState Shift) override {
    return DesignHit ? DesignHit(X, Y) : TcxControl::IsDesignHitTest(X, Y, Shift);
  }
  TCursor GetCurrentCursor(int, int) override { return CurrentCursor; }
  // The entry is written before the callback because OnInternalDown may free this control, after
  // which no member may be touched.
  void InternalMouseDown(TMouseButton, TShiftState Shift, int X, int Y) override {
    Log.push_back(std::string(Shift.Contains(ssDouble) ? "double " : "down ") + std::to_string(X) +
                  "," + std::to_string(Y));
    if (OnInternalDown) OnInternalDown();
  }
  void RemoveChildComponent(TcxControlChildComponent* AComponent) override {
    Log.push_back("remove " + AComponent->Name());
    TcxControl::RemoveChildComponent(AComponent);
  }
  // Position is logged but not changed, so repeated steps of one wheel turn all show the same
  // number.
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override {
    Log.push_back(std::string(Kind == sbVertical ? "V" : "H") +
                  (Code == scLineUp     ? " up "
                   : Code == scLineDown ? " down "
                                        : " other ") +
                  std::to_string(Position));
  }
};
IMPLEMENT_CLASS(TTestControl, TcxControl)

class ControlTest : public FormsTest, public TObject {
public:
  TForm* Form = nullptr;
  TTestControl* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 400, 300);
    C = Add<TTestControl>(Form, "C", Bounds(10, 10, 200, 100));
    Form->Show();
    Pump();
  }
  // Tracking is kept outside the fixture, so any that a test left running is ended here before the
  // next one starts.
  void TearDown() override {
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
  TWinControl* Refocus = nullptr;
  int Leaves = 0;
  // Bound to OnEnter, this sends the focus back while the control is still busy taking it. It does
  // nothing until a test sets Refocus.
  void RefocusA(TObject*) {
    if (Refocus) Refocus->SetFocus();
  }
  void CountLeave(TObject*) { ++Leaves; }
  void FreeOnDown(TObject*, TMouseButton, TShiftState, int, int) { FreeC(nullptr); }
  // Clearing C lets a test see that the handler ran and tells it to make a new control for the
  // next case.
  void FreeC(TObject*) {
    delete C;
    C = nullptr;
  }
};

// ---------------------------------------------------------------------------------------------
// Scroll-bar wants and layout

TEST_F(ControlTest, ScrollBarWantsFollowTheRuleTable) {
  // A bar can scroll only if its range exceeds the page and its position is not below the minimum.
  // The range 0 to 99 holds 100 positions, so a page of 50 scrolls and a page of 100 fits. A bar
  // that cannot scroll is hidden where hiding is allowed and otherwise shown disabled. Without
  // Show, or with a style that lacks the kind, it stays hidden whatever the range.
  struct {
    const char* Name;
    TScrollStyle Style;
    int Min, Max, Page, Pos;
    bool Show, Hide;
    bool Visible, Enabled;
  } cases[] = {
      {"scrollable", ssBoth, 0, 99, 50, 0, true, true, true, true},
      {"page fits, hideable", ssBoth, 0, 99, 100, 0, true, true, false, false},
      {"page fits, not hideable", ssBoth, 0, 99, 100, 0, true, false, true, false},
      {"max below min", ssBoth, 5, 4, 1, 5, true, false, true, false},
      {"position below min", ssBoth, 10, 99, 20, 3, true, true, false, false},
      {"show not allowed", ssBoth, 0, 99, 50, 0, false, false, false, false},
      {"style lacks the kind", ssVertical, 0, 99, 50, 0, true, true, false, false},
      {"style names the kind", ssHorizontal, 0, 99, 50, 0, true, true, true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    C->SetScrollBars(c.Style);
    C->Wants = [&](TTestControl* T) {
      T->Want(sbHorizontal, c.Min, c.Max, c.Page, c.Pos, c.Show, c.Hide);
    };
    C->UpdateScrollBars();
    EXPECT_EQ(C->HScrollBar()->Visible(), c.Visible);
    EXPECT_EQ(C->HScrollBar()->Enabled(), c.Enabled);
    // No case states a want for the vertical bar, so it stays hidden even under ssBoth.
    EXPECT_FALSE(C->VScrollBar()->Visible());
    if (c.Visible && c.Enabled) {
      EXPECT_EQ(C->HScrollBar()->Max(), c.Max);
      EXPECT_EQ(C->HScrollBar()->PageSize(), c.Page);
      EXPECT_EQ(C->HScrollBar()->LargeChange(), c.Page);
    }
  }
}

TEST_F(ControlTest, BarsAreLaidOutAlongTheClientBoundsWithTheGripBetween) {
  // Both ranges hold 500 positions against a page of 100, so both bars show. In the 200 by 100
  // control each is 16 thick, which leaves 184 by 84 for the client and a 16 by 16 corner for the
  // grip.
  C->Wants = [](TTestControl* T) {
    T->Want(sbHorizontal, 0, 499, 100, 0, true, true);
    T->Want(sbVertical, 0, 499, 100, 0, true, true);
  };
  C->UpdateScrollBars();
  ASSERT_TRUE(C->HScrollBar()->Visible() && C->VScrollBar()->Visible());
  EXPECT_EQ(C->HScrollBar()->BoundsRect(), TRect(0, 84, 184, 100));
  EXPECT_EQ(C->VScrollBar()->BoundsRect(), TRect(184, 0, 200, 84));
  EXPECT_TRUE(C->SizeGrip()->Visible());
  EXPECT_EQ(C->SizeGrip()->BoundsRect(), TRect(184, 84, 200, 100));
  TRect client;
  C->GetClientBounds(client);
  EXPECT_EQ(client, TRect(0, 0, 184, 84));
  // A border narrows everything by the painter's border width.
  C->SetBorderStyle(cxcbsDefault);
  // The style change alone relays the bars, with no call to UpdateScrollBars. The width is asked
  // of the control because it depends on the painter; the right end of the bar then lies at 200 -
  // b - 16 = 184 - b.
  int b = C->GetBorderSize();
  EXPECT_GT(b, 0);
  EXPECT_EQ(C->HScrollBar()->BoundsRect(), TRect(b, 84 - b, 184 - b, 100 - b));
}

TEST_F(ControlTest, PixelBarsThatFitTogetherWithoutEachOtherAreBothHidden) {
  // Each bar alone does not fit its page, but each page plus the other bar's thickness does.
  for (bool pixel : {false, true}) {
    SCOPED_TRACE(pixel ? "pixel" : "lines");
    C->Pixel = pixel;
    // Across, 210 pixels miss the page of 195 by 15, but 195 + 16 = 211 would hold them. Down, 110
    // pixels miss 95, but 95 + 16 = 111 would do. So each bar is needed only because the other
    // takes its room. For bars that count lines this sum means nothing, and both stay.
    C->Wants = [](TTestControl* T) {
      T->Want(sbHorizontal, 0, 209, 195, 0, true, true);
      T->Want(sbVertical, 0, 109, 95, 0, true, true);
    };
    C->UpdateScrollBars();
    EXPECT_EQ(C->HScrollBar()->Visible(), !pixel);
    EXPECT_EQ(C->VScrollBar()->Visible(), !pixel);
  }
}

TEST_F(ControlTest, WantsThatToggleEachOtherEndAsDisabledBars) {
  // The wants answer the bars actually shown: each layout pass flips them, which without the
  // cycle rule would relayout forever.
  C->Wants = [](TTestControl* T) {
    // Starting with no bar, the answers run through none, horizontal only, both, vertical only and
    // back to none, since the horizontal bar is wanted while the vertical one is hidden and the
    // vertical one while the horizontal one shows.
    bool h = T->HScrollBar()->Visible(), v = T->VScrollBar()->Visible();
    T->Want(sbHorizontal, 0, v ? 10 : 499, 100, 0, true, true);
    T->Want(sbVertical, 0, h ? 499 : 10, 100, 0, true, true);
  };
  C->InitCalls = 0;
  C->UpdateScrollBars();
  // The limit is only a loose bound that proves the layout ends; the exact number of passes is not
  // fixed here.
  EXPECT_LT(C->InitCalls, 20);
  EXPECT_FALSE(C->HScrollBar()->Visible());
  EXPECT_TRUE(C->VScrollBar()->Visible());
  EXPECT_FALSE(C->VScrollBar()->Enabled());
  // The next pass starts afresh rather than staying in the cycle.
  C->Wants = [](TTestControl* T) { T->Want(sbVertical, 0, 499, 100, 0, true, true); };
  C->UpdateScrollBars();
  EXPECT_TRUE(C->VScrollBar()->Enabled());
}

TEST_F(ControlTest, WantsThatNeverSettleWithinOnePassAreCapped) {
  // Each call answers from the wants of the call before: a four-step cycle.
  C->Wants = [](TTestControl* T) {
    // Both values are read before either want is stated, so that neither answer can see the other
    // one of the same call. Unlike the test above, they come from the wants and not from the bars
    // on show.
    bool h = T->HScrollBarVisible(), v = T->VScrollBarVisible();
    T->Want(sbHorizontal, 0, !v ? 499 : 10, 100, 0, true, true);
    T->Want(sbVertical, 0, h ? 499 : 10, 100, 0, true, true);
  };
  C->InitCalls = 0;
  C->UpdateScrollBars();
  // Only the number of calls is bounded; which bars show in the end is left open.
  EXPECT_LE(C->InitCalls, 3 * TcxControl::MaxWantPasses);
}

TEST_F(ControlTest, AResizeRelaysTheBars) {
  // The page is the client width at the time of the call, against a range of 300. At 200 the bar
  // shows, at 320 the range fits and it hides, and at 250 it returns. SetWidth has to bring about
  // the new layout by itself.
  C->Wants = [](TTestControl* T) {
    TRect r;
    T->GetClientBounds(r);
    T->Want(sbHorizontal, 0, 299, r.Width(), 0, true, true);
  };
  C->UpdateScrollBars();
  EXPECT_TRUE(C->HScrollBar()->Visible());
  C->SetWidth(320);
  EXPECT_FALSE(C->HScrollBar()->Visible());
  C->SetWidth(250);
  EXPECT_TRUE(C->HScrollBar()->Visible());
  EXPECT_EQ(C->HScrollBar()->Width(), 250);
}

TEST_F(ControlTest, AMetricChangeResizesAndRelaysTheBarsOfEveryLiveControl) {
  auto* other = Add<TTestControl>(Form, "Other", Bounds(10, 150, 200, 100));
  for (TTestControl* t : {C, other}) {
    t->Wants = [](TTestControl* T) { T->Want(sbVertical, 0, 499, 50, 0, true, true); };
    t->UpdateScrollBars();
  }
  NONCLIENTMETRICS saved;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof saved, &saved, 0);
  NONCLIENTMETRICS wide = saved;
  // A thickness unlike the usual 16 makes the change visible: the vertical bar then starts at 200
  // - 24 = 176.
  wide.iScrollWidth = wide.iScrollHeight = 24;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof wide, &wide, 0);
  // Setting the metric does not tell the controls here; the posted message does, once Pump
  // delivers it.
  PostMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  Pump();
  // The metrics are put back without a new message, so the machine's setting is restored while the
  // bars keep the 24 pixels checked below.
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof saved, &saved, 0);
  for (TTestControl* t : {C, other}) {
    EXPECT_EQ(t->VScrollBar()->Width(), 24);
    EXPECT_EQ(t->VScrollBar()->Left(), 176);
    // The horizontal bar has no want and is hidden, yet it takes the new size as well.
    EXPECT_EQ(t->HScrollBar()->Height(), 24);
  }
  // The utility window lives while controls are registered.
  EXPECT_NE(GetSettingsController()->Window(), nullptr);
  // The window has to outlast the first control and go with the second, so both are freed before
  // it is looked for again.
  delete other;
  delete C;
  C = nullptr;
  EXPECT_EQ(GetSettingsController()->Window(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Focus, presses, keys and the wheel

TEST_F(ControlTest, ADoubleClickNeverMovesTheFocus) {
  auto* a = Add<TTestControl>(Form, "A", Bounds(250, 10, 50, 50));
  a->SetFocus();
  Pump();
  // The double click still reaches InternalMouseDown, as the log shows, but a keeps the focus. The
  // plain press after the release does move it, so only the double click is exempt.
  C->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(5, 6));
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(C->Log, (std::vector<std::string>{"double 5,6"}));
  C->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 6));
  C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 6));
  EXPECT_TRUE(C->Focused());
}

TEST_F(ControlTest, APressThatLeavesTheControlUnfocusedIsDroppedUnlessAllowed) {
  auto* a = Add<TTestControl>(Form, "A", Bounds(250, 10, 50, 50));
  a->SetFocus();
  Pump();
  Refocus = a;
  // The press gives C the focus, C's own OnEnter hands it straight back to a, and the press goes
  // on with C unfocused. That is the state in which AllowUnfocusedMouseDown decides whether it is
  // dropped.
  C->SetOnEnter(MakeEvent<&ControlTest::RefocusA>(this));
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    C->AllowUnfocused = allow;
    C->Log.clear();
    C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 6));
    C->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 6));
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(C->Log.size(), allow ? 1u : 0u);
    // The capture has to be gone in both cases, also where the press was dropped halfway.
    EXPECT_FALSE(C->MouseCapture());
  }
}

TEST_F(ControlTest, WithAutomaticDraggingOnlyAReleaseNearThePressIsAClick) {
  // This press fixes the point (20, 30) that CanClick measures from; the release does not clear
  // it.
  C->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(20, 30));
  C->Perform(WM_RBUTTONUP, 0, MakeLParam(20, 30));
  const int t = Mouse->DragThreshold();
  // Under dmAutomatic each axis must stay below the threshold t: t - 1 on both at once is still a
  // click, and t on one alone is not. Under dmManual the distance does not matter.
  struct {
    TDragMode Mode;
    int X, Y;
    bool Click;
  } cases[] = {
      {dmManual, 20, 30, true},         {dmManual, 150, 90, true},
      {dmAutomatic, 20, 30, true},      {dmAutomatic, 20 + t - 1, 30 - (t - 1), true},
      {dmAutomatic, 20 + t, 30, false}, {dmAutomatic, 20, 30 - t, false},
      {dmAutomatic, 20 - t, 30, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " " + std::to_string(c.X) + "," + std::to_string(c.Y));
    C->SetDragMode(c.Mode);
    EXPECT_EQ(C->CanClick(c.X, c.Y), c.Click);
  }
}

TEST_F(ControlTest, ADesignedControlShowsItsOwnCursorWhereItAnswersTheClick) {
  C->CurrentCursor = crcxHorzSize;
  C->DesignHit = [](int X, int) { return X < 100; };
  // The family's cursors must be loaded before their handles can be read from Screen.
  LoadFamilyCursors();
  const HCURSOR own = Screen->Cursors(crcxHorzSize), arrow = Screen->Cursors(crDefault);
  struct {
    bool Designing;
    int X;
    bool Own;
  } cases[] = {{true, 20, true}, {true, 150, false}, {false, 20, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Designing) + " " + std::to_string(c.X));
    C->SetDesigning(c.Designing);
    TPoint p = At(C, c.X, 20);
    // WM_SETCURSOR carries no coordinates, so the control can learn the point only from the real
    // cursor position.
    SetCursorPos(p.X, p.Y);
    ::SetCursor(arrow);
    // The arrow was set just before, so a cursor left from the previous case cannot pass for an
    // answer. Outside design mode crcxHorzSize does not appear even at X 20, where DesignHit would
    // say yes.
    C->Perform(WM_SETCURSOR, WPARAM(C->Handle()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor() == own, c.Own);
  }
}

TEST_F(ControlTest, TheSixGridCursorsArePicturesOfTheirOwn) {
  LoadFamilyCursors();
  const TCursor ids[] = {crcxHorzSize, crcxVertSize, crcxRemove,
                         crcxNoDrop,   crcxDrag,     crcxMultiDrag};
  // Pixels are compared rather than handles, because two different handles may still show the same
  // picture.
  std::vector<std::vector<uint32_t>> pictures;
  for (TCursor id : ids) {
    SCOPED_TRACE(id);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    TPoint hot;
    ASSERT_TRUE(GetCursorPicture(Screen->Cursors(id), &w, &h, &px, &hot));
    EXPECT_EQ(w, 16);
    pictures.push_back(px);
  }
  // Each can be told from the others: remove and no drop above all.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_NE(pictures[i], pictures[j]) << ids[i] << " looks like " << ids[j];
}

TEST_F(ControlTest, AControlWiderThan32768PixelsGetsTrueCoordinates) {
  // Shifted left by 39000, client X 39100 lies near the form's left side, where the mouse can
  // reach it. Mouse messages hold 16-bit signed coordinates, so 39100 would arrive as 39100 -
  // 65536 = -26436 unless the control finds the true point another way.
  C->SetBounds(-39000, 10, 40000, 100);
  Pump();
  TPoint p = At(C, 39100, 20);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  ASSERT_FALSE(C->Log.empty());
  EXPECT_EQ(C->Log.front(), "down 39100,20");
}

TEST_F(ControlTest, DialogCodesAreTheSumOfTheKeys) {
  // Each key group adds its own flag and nothing more: cxkAll brings in neither the arrows nor the
  // tab key, and an empty set gives 0.
  struct {
    TcxControlKeys Keys;
    LRESULT Code;
  } cases[] = {
      {{}, 0},
      {{cxkArrows}, DLGC_WANTARROWS},
      {{cxkAll, cxkTab}, DLGC_WANTALLKEYS + DLGC_WANTTAB},
      {{cxkAll, cxkArrows, cxkChars, cxkTab},
       DLGC_WANTALLKEYS + DLGC_WANTARROWS + DLGC_WANTCHARS + DLGC_WANTTAB},
  };
  for (auto& c : cases) {
    C->SetKeys(c.Keys);
    EXPECT_EQ(C->Perform(WM_GETDLGCODE, 0, 0), c.Code);
  }
}

TEST_F(ControlTest, TheWheelScrollsLinesWhileTheVerticalBarShows) {
  // The turn sits in the high word, and -120 is one notch towards the user. Without a vertical bar
  // the control answers 0, which leaves the message unhandled.
  LRESULT r = C->Perform(WM_MOUSEWHEEL, WPARAM(MakeLParam(0, -120)), MakeLParam(5, 5));
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(C->Log.empty());
  C->Wants = [](TTestControl* T) { T->Want(sbVertical, 0, 499, 50, 7, true, true); };
  C->UpdateScrollBars();
  r = C->Perform(WM_MOUSEWHEEL, WPARAM(MakeLParam(0, -120)), MakeLParam(5, 5));
  EXPECT_EQ(r, 1);
  // One notch makes three line steps, each a Scroll call of its own.
  EXPECT_EQ(C->Log, (std::vector<std::string>(3, "V down 7")));
  C->Log.clear();
  C->Perform(WM_MOUSEWHEEL, WPARAM(MakeLParam(0, 120)), MakeLParam(5, 5));
  EXPECT_EQ(C->Log, (std::vector<std::string>(3, "V up 7")));
}

TEST_F(ControlTest, APressOnAnOwnBarFocusesTheControl) {
  auto* a = Add<TTestControl>(Form, "A", Bounds(250, 10, 50, 50));
  a->SetFocus();
  C->Wants = [](TTestControl* T) { T->Want(sbVertical, 0, 499, 50, 0, true, true); };
  C->UpdateScrollBars();
  Pump();
  // The message goes to the bar's own window and not to the control, so the focus can only arrive
  // by way of the bar.
  C->VScrollBar()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 40));
  C->VScrollBar()->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 40));
  EXPECT_TRUE(C->Focused());
}

// ---------------------------------------------------------------------------------------------
// Destroy guards, font listeners, child components

TEST_F(ControlTest, AHandlerThatFreesTheControlDuringAPressIsSafe) {
  // Each handler frees the control at a different step of the same press, and the code that called
  // it must then stop touching the control.
  struct {
    const char* Name;
    std::function<void(ControlTest*)> Arm;
  } cases[] = {
      {"OnMouseDown",
       [](ControlTest* T) { T->C->SetOnMouseDown(MakeEvent<&ControlTest::FreeOnDown>(T)); }},
      {"InternalMouseDown",
       [](ControlTest* T) { T->C->OnInternalDown = [T] { T->FreeC(nullptr); }; }},
      {"OnEnter", [](ControlTest* T) { T->C->SetOnEnter(MakeEvent<&ControlTest::FreeC>(T)); }},
      {"OnFocusChanged",
       [](ControlTest* T) { T->C->SetOnFocusChanged(MakeEvent<&ControlTest::FreeC>(T)); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case before freed the control, so each later one needs a new one in the same place.
    if (!C) C = Add<TTestControl>(Form, "C", Bounds(10, 10, 200, 100));
    // The focus has to be elsewhere first; otherwise the press would not enter the control, and
    // the two focus handlers would never run.
    Form->SetFocus();
    Pump();
    c.Arm(this);
    TPoint p = At(C, 20, 20);
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
    // A null C proves that the handler really ran; getting through the click and Pump without a
    // crash is the other half of the test.
    EXPECT_EQ(C, nullptr);
  }
}

TEST_F(ControlTest, DestroyGuardsAreClearedLastRegisteredFirst) {
  TcxControl* first = C;
  TcxControl* second = C;
  TcxControl* removed = C;
  // The guard is the address of the caller's variable. The control writes null there when it is
  // destroyed, so a caller can tell after a handler whether the control still exists.
  C->AddDestroyGuard(&first);
  C->AddDestroyGuard(&removed);
  C->AddDestroyGuard(&second);
  C->RemoveDestroyGuard(&removed);
  delete C;
  C = nullptr;
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  // A removed guard keeps its old value. The pointer is dangling by now, so it is only compared
  // and never followed.
  EXPECT_NE(removed, nullptr);
}

class TFontListener : public TInterfacedPersistent, public IcxControlFontObserver {
public:
  std::vector<std::string>* Log = nullptr;
  std::string Name;
  void ControlFontChanged(TObject*, TFont* AFont) override {
    Log->push_back(Name + " " + std::to_string(AFont->Size()));
  }
};

TEST_F(ControlTest, FontListenersAreToldInOrderUntilRemoved) {
  std::vector<std::string> log;
  TFontListener a, b;
  a.Log = b.Log = &log;
  a.Name = "a";
  b.Name = "b";
  C->AddFontListener(&a);
  C->AddFontListener(&b);
  // One size change reaches both listeners in the order they were added, giving a 14 and then b
  // 14. After a is removed, the second change gives b 9 alone.
  C->Font()->SetSize(14);
  C->RemoveFontListener(&a);
  C->Font()->SetSize(9);
  EXPECT_EQ(log, (std::vector<std::string>{"a 14", "b 14", "b 9"}));
  // The listeners are locals and the control outlives them, so none may stay registered when the
  // test returns.
  C->RemoveFontListener(&b);
}

class TRecordingChild : public TcxControlChildComponent {
public:
  using TcxControlChildComponent::TcxControlChildComponent;
  std::vector<TcxControl*>* Bound = nullptr;
  void SetControl(TcxControl* Value) override {
    TcxControlChildComponent::SetControl(Value);
    // Bound is set only after the constructor has returned, so a binding that came earlier would
    // find it null.
    if (Bound) Bound->push_back(Value);
  }
};

TEST_F(ControlTest, AChildComponentLeavesItsControlWhenFreed) {
  std::vector<TcxControl*> bound;
  // With true as the second argument, the child takes the control's owner as its own.
  auto* child = new TRecordingChild(C, true);
  child->Bound = &bound;
  EXPECT_EQ(child->Owner(), C->Owner());
  EXPECT_EQ(child->GetParentComponent(), C);
  EXPECT_TRUE(child->HasParent());
  // Goes through the virtual SetControl, which is how the one entry gets into the list: Bound was
  // not yet set during construction.
  child->SetParentComponent(C);
  EXPECT_EQ(bound, (std::vector<TcxControl*>{C}));
  child->SetName("Child");
  // Freeing the child makes the control's RemoveChildComponent run while the child still has its
  // name, since the log entry is built from it.
  delete child;
  EXPECT_EQ(C->Log, (std::vector<std::string>{"remove Child"}));
}

// Binds through its own SetControl from the start.
class TBindingChild : public TcxControlChildComponent {
public:
  using TcxControlChildComponent::TcxControlChildComponent;
  // Static because the first binding happens inside CreateForControl, before the test holds a
  // pointer to the child.
  static inline std::vector<std::string> Log;
  void SetControl(TcxControl* Value) override {
    TcxControlChildComponent::SetControl(Value);
    Log.push_back(Value ? Value->Name() : "nil");
  }
};

TEST_F(ControlTest, AChildMadeForAControlIsBoundThroughItsOwnSetControl) {
  TBindingChild::Log.clear();
  for (bool takeOwner : {true, false}) {
    SCOPED_TRACE(takeOwner);
    // The pointer frees the child at the end of each round, so every round logs C on creation and
    // nil on release. Without takeOwner the child has no owner.
    std::unique_ptr<TBindingChild> child(
        TcxControlChildComponent::CreateForControl<TBindingChild>(C, takeOwner));
    EXPECT_EQ(child->Control(), C);
    EXPECT_EQ(child->Owner(), takeOwner ? C->Owner() : nullptr);
  }
  EXPECT_EQ(TBindingChild::Log, (std::vector<std::string>{"C", "nil", "C", "nil"}));
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking, wait cursor

class TTrackingCaller : public TInterfacedPersistent, public IcxMouseTrackingCaller {
public:
  int Leaves = 0;
  std::function<void()> OnLeave;
  void MouseLeave() override {
    // Counted before the callback, so a handler that ends or starts tracking does not affect the
    // count.
    ++Leaves;
    if (OnLeave) OnLeave();
  }
};

TEST_F(ControlTest, LeavingATrackedRectangleIsReportedOnce) {
  C->SetOnMouseLeave(MakeEvent<&ControlTest::CountLeave>(this));
  TTrackingCaller caller;
  // The mouse enters the control first, because a control that was never entered has nothing to
  // leave. The counter is cleared after that, so it holds only what tracking brings about.
  TPoint in = At(C, 20, 20);
  InjectMouse(in.X, in.Y);
  Pump();
  Leaves = 0;
  // The rectangle is in the control's coordinates and spans 10 to 40 each way. X 60 is outside it
  // but inside the second one, so a report proves that the second call for the same caller changed
  // nothing.
  BeginMouseTracking(C, Bounds(10, 10, 30, 30), &caller);
  BeginMouseTracking(C, Bounds(0, 0, 200, 100), &caller); // the first rectangle stays
  EXPECT_TRUE(IsMouseTracking(&caller));
  TPoint out = At(C, 60, 20); // outside the first rectangle, inside the second
  SetCursorPos(out.X, out.Y);
  // Later rounds have to stay silent: the first report ends the tracking, and five rounds would
  // show a repeat.
  for (int i = 0; i < 5; ++i) {
    Clock.Advance(10);
    Pump();
  }
  EXPECT_EQ(caller.Leaves, 1);
  EXPECT_EQ(Leaves, 1);
  EXPECT_FALSE(IsMouseTracking(&caller));
}

TEST_F(ControlTest, TrackingSurvivesItsControlAndCallerEndingItInTheirHandlers) {
  // Both callers are locals, so tracking on their behalf must end before the test returns;
  // TearDown would come after they are gone.
  TTrackingCaller caller, other;
  // The handler changes the set of trackings while one of them is being reported: it ends its own
  // and starts another without a control.
  caller.OnLeave = [&] {
    EndMouseTracking(&caller);
    BeginMouseTracking(nullptr, Bounds(0, 0, 1, 1), &other);
  };
  auto* doomed = Add<TTestControl>(Form, "D", Bounds(250, 10, 50, 50));
  BeginMouseTracking(doomed, Bounds(0, 0, 50, 50), &caller);
  delete doomed; // the timer forgets the control
  SetCursorPos(5, 5);
  Clock.Advance(10);
  Pump();
  // The caller is still told of the leave although the control it was tracked for has been
  // deleted.
  EXPECT_EQ(caller.Leaves, 1);
  EXPECT_TRUE(IsMouseTracking(&other));
  // Left-over timers go quietly.
  EndAllMouseTracking();
  EXPECT_EQ(MouseTrackingCount(), 0);
}

TEST_F(ControlTest, NestedWaitCursorsRestoreTheFirstSavedCursorOnce) {
  Screen->SetCursor(crCross);
  // Only this outermost call saves a cursor, crCross. The nested one neither saves nor sets
  // anything, so crIBeam survives both it and its matching end, and the last matching end brings
  // back crCross.
  BeginWaitCursor();
  Screen->SetCursor(crIBeam);
  BeginWaitCursor();
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  EndWaitCursor();
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  EndWaitCursor();
  EXPECT_EQ(Screen->Cursor(), crCross);
  EndWaitCursor(); // unmatched: nothing
  EXPECT_EQ(Screen->Cursor(), crCross);
  Screen->SetCursor(crDefault);
}

// ---------------------------------------------------------------------------------------------
// Geometry, regions and bands

TEST_F(ControlTest, MonitorWorkAreaIsThatOfTheNearestMonitor) {
  // The first monitor's work area ends at 994 and not at 1024, which tells it apart from the full
  // bounds. The point (3000, 500) lies on neither monitor, and the second is the nearer one.
  SetHeadlessMonitors({{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 994), true},
                       {TRect(1280, 0, 2560, 1024), TRect(1280, 0, 2560, 1024), false}});
  TRect r;
  GetMonitorWorkArea(Point(100, 100), r);
  EXPECT_EQ(r, TRect(0, 0, 1280, 994));
  GetMonitorWorkArea(Point(3000, 500), r);
  EXPECT_EQ(r, TRect(1280, 0, 2560, 1024));
  // The monitor list is global, so it is cleared for the tests that follow.
  SetHeadlessMonitors({});
}

TEST_F(ControlTest, AnUnchangedWindowRegionIsNotSetAgain) {
  HWND w = C->Handle();
  TRect b(0, 0, 50, 40);
  EXPECT_TRUE(UpdateWindowRegion(w, b, true, false, TRect()));
  EXPECT_FALSE(UpdateWindowRegion(w, b, true, false, TRect()));
  // GetWindowRgn copies into a region that must already exist. The copy belongs to the test, which
  // deletes it at the end.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(w, rgn), ERROR);
  TRect box;
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box, TRect(0, 0, 53, 43)); // the shadow adds 3 pixels
  // The point is inside the bounding box but beside the top of the window, where the shadow has
  // not yet begun.
  EXPECT_FALSE(PtInRegion(rgn, 51, 1));
  // The bounds are as before; the last rectangle alone is enough to make the region count as
  // changed.
  EXPECT_TRUE(UpdateWindowRegion(w, b, true, false, TRect(10, 10, 20, 20)));
  // Native painting drops the region once, then there is nothing to change.
  EXPECT_TRUE(UpdateWindowRegion(w, b, false, true, TRect()));
  EXPECT_FALSE(UpdateWindowRegion(w, b, false, true, TRect()));
  DeleteObject(rgn);
}

TEST(ControlServices, StringsCompareByTheLocaleWithOrWithoutCase) {
  // Ignoring case has to match ç with Ç, which plain ASCII folding would miss, yet ç and c stay
  // different letters.
  struct {
    AnsiString A, B;
    bool Sensitive, Same;
  } cases[] = {{"Sayaç"_a, "Sayaç"_a, true, true},
               {"sayaç"_a, "SAYAÇ"_a, true, false},
               {"sayaç"_a, "SAYAÇ"_a, false, true},
               {"Sayaç"_a, "Sayac"_a, false, false},
               {""_a, ""_a, true, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.A + " " + c.B);
    EXPECT_EQ(IsSameString(c.A, c.B, c.Sensitive), c.Same);
  }
}

TEST(ControlServices, FillRectExceptAndTheShadowPaintBands) {
  TCxTestImage img(10, 8);
  // The hole covers columns 3 to 5 in rows 3 and 4. The band to its left is two columns wide and
  // the one to its right three, so swapped sides would show in the picture.
  FillRectExcept(img.Canvas(), TRect(1, 1, 9, 7), TRect(3, 3, 6, 5), clRed);
  EXPECT_EQ(img.Art({{clWhite, '.'}, {clRed, 'r'}}),
            "..........\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            ".rr...rrr.\n"
            ".rr...rrr.\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            "..........\n");
  TCxTestImage shadow(10, 8);
  // The shadow is the rectangle moved by 3 both ways, to (3, 3, 9, 7), less the part the original
  // covers. Row 3 therefore has only columns 6 to 8, and rows 4 to 6 run from 3 to 8.
  DrawContainerShadow(shadow.Canvas(), TRect(0, 0, 6, 4));
  EXPECT_EQ(shadow.Art({{clWhite, '.'}, {clBtnShadow, 's'}}),
            "..........\n"
            "..........\n"
            "..........\n"
            "......sss.\n"
            "...ssssss.\n"
            "...ssssss.\n"
            "...ssssss.\n"
            "..........\n");
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Popup window placement

class PopupTest : public FormsTest {
protected:
  TForm* Owner = nullptr;
  TPanel* Edit = nullptr;
  std::unique_ptr<TcxPopupWindow> Popup = std::make_unique<TcxPopupWindow>();
  void SetUp() override {
    FormsTest::SetUp();
    // The form starts at the screen's origin, so anchor rectangles given relative to it read as
    // screen coordinates in the expected points.
    Owner = MakeForm(0, 0, 1024, 738);
    Edit = Add<TPanel>(Owner, "Edit", Bounds(100, 100, 120, 20));
    Owner->Show();
    Pump();
    Popup->SetAnchorParent(Owner);
    // Keeps the size that a test sets; fitting would replace it with one worked out from the
    // children.
    Popup->SetFitsChildren(false);
  }
  void TearDown() override {
    // The popup refers to the form as its anchor parent, so it goes before the base class takes
    // the forms down.
    Popup.reset();
    SetHeadlessMonitors({});
    FormsTest::TearDown();
  }
  // Axis 1 puts the popup above or below the anchor, and axis 0 beside it. On both scales 0 is the
  // left or top, 1 the centre and 2 the right or bottom, so the defaults mean below with the left
  // edges aligned.
  TPoint Place(TRect Anchor, int W, int H, int Axis = 1, int Horz = 0, int Vert = 2) {
    Popup->SetAnchorBounds(Anchor);
    Popup->SetBounds(0, 0, W, H);
    Popup->SetPlacementAxis(Axis);
    Popup->SetHorzPlacement(Horz);
    Popup->SetVertPlacement(Vert);
    TPoint p;
    Popup->CalculatePosition(p);
    return p;
  }
};

TEST_F(PopupTest, PlacementFlipsAndClampsOnOneMonitor) {
  // The default headless monitor: 1024x768, work area down to 738.
  struct {
    // An anchor ending at 670 leaves 68 pixels below and 650 above, so a popup of 150 goes up to
    // 650 - 150 = 500. One of 500 under an anchor ending at 320 does not fit either, but 418 below
    // beats 300 above, so it stays. Along the other axis the popup is pushed back inside: 1024 -
    // 200 = 824.
    const char* Name;
    TRect Anchor;
    int W, H, Axis, Horz, Vert;
    TPoint Expected;
  } cases[] = {
      {"below, left edges aligned", Bounds(100, 100, 120, 20), 200, 150, 1, 0, 2, Point(100, 120)},
      {"right edges aligned", Bounds(100, 100, 120, 20), 200, 150, 1, 2, 2, Point(20, 120)},
      {"above", Bounds(100, 300, 120, 20), 200, 150, 1, 0, 0, Point(100, 150)},
      {"near the bottom: more room above", Bounds(100, 650, 120, 20), 200, 150, 1, 0, 2,
       Point(100, 500)},
      {"stays below without more room above", Bounds(100, 300, 120, 20), 200, 500, 1, 0, 2,
       Point(100, 320)},
      {"above without room flips below", Bounds(100, 50, 120, 20), 200, 150, 1, 0, 0,
       Point(100, 70)},
      {"cross axis clamped at the right", Bounds(950, 100, 60, 20), 200, 150, 1, 0, 2,
       Point(824, 120)},
      {"wider than the work area starts at its left", Bounds(100, 100, 120, 20), 1500, 150, 1, 0, 2,
       Point(0, 120)},
      {"centred", Bounds(100, 100, 120, 20), 200, 100, 1, 1, 1, Point(60, 60)},
      {"horizontal: right of it", Bounds(100, 100, 120, 20), 200, 150, 0, 2, 0, Point(220, 100)},
      {"horizontal: flips left", Bounds(900, 100, 100, 20), 200, 150, 0, 2, 0, Point(700, 100)},
      {"horizontal: bottoms aligned, clamped", Bounds(100, 700, 120, 20), 200, 150, 0, 2, 2,
       Point(220, 570)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Place(c.Anchor, c.W, c.H, c.Axis, c.Horz, c.Vert), c.Expected);
    EXPECT_EQ(Popup->VertPlacement(), c.Vert); // the properties stay
  }
}

TEST_F(PopupTest, PlacementStaysOnTheMonitorOfTheAnchorPoint) {
  // In the calls below, 1280 - 300 = 980 is the clamp on the first monitor. With right edges
  // aligned the popup would start at 1400 - 300 = 1100, so it is pushed to 1280 on the second.
  // Down to 994, a popup from 970 to 1070 does not fit and flips to 950 - 100 = 850.
  SetHeadlessMonitors({{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 994), true},
                       {TRect(1280, 0, 2560, 1024), TRect(1280, 0, 2560, 1024), false}});
  // The anchor spans both monitors; its left corner is on the first, so the popup is clamped
  // to the first monitor's right edge rather than running onto the second.
  EXPECT_EQ(Place(Bounds(1200, 100, 200, 20), 300, 100), Point(980, 120));
  // Right edges aligned: the anchor point is on the second monitor.
  EXPECT_EQ(Place(Bounds(1200, 100, 200, 20), 300, 100, 1, 2, 2), Point(1280, 120));
  // Near the bottom of the first monitor's work area (994), more room above.
  EXPECT_EQ(Place(Bounds(100, 950, 100, 20), 200, 100), Point(100, 850));
  // The second monitor has no panel: the same anchor there fits below down to 1024.
  EXPECT_EQ(Place(Bounds(1400, 900, 100, 20), 200, 100), Point(1400, 920));
}

TEST_F(PopupTest, ThePopupSizesAroundItsChildrenAndItsFrame) {
  Popup->SetFitsChildren(true);
  // Owned by the popup, so it is freed along with it.
  auto* child = new TPanel(Popup.get());
  child->SetParent(Popup.get());
  child->SetBounds(0, 0, 80, 40);
  Popup->SetPopupBorderStyle(pbsDoubleRaised);
  Popup->SetChildSpacing(1);
  // The frame takes 2 pixels and the spacing 1, so the child moves in by 3 and the popup measures
  // 80 + 6 by 40 + 6. With the single frame below it is 1 + 1 on each side, which gives 84.
  Popup->CalculateSize();
  EXPECT_EQ(child->BoundsRect(), Bounds(3, 3, 80, 40));
  EXPECT_EQ(Popup->Width(), 86);
  EXPECT_EQ(Popup->Height(), 46);
  EXPECT_EQ(Popup->GetNonClientWidth(), 6);
  // A new frame moves the children back at once; the next run offsets them anew.
  Popup->SetPopupBorderStyle(pbsSingle);
  EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 80, 40));
  Popup->CalculateSize();
  EXPECT_EQ(child->BoundsRect(), Bounds(2, 2, 80, 40));
  EXPECT_EQ(Popup->Width(), 84);
}

TEST_F(PopupTest, APopupShowsBelowItsAnchorAndClosesWhenTheApplicationIsLeft) {
  Popup->SetAnchorParent(Edit);
  Popup->SetBounds(0, 0, 150, 80);
  Popup->SetPopupBorderStyle(pbsSingle);
  Popup->SetPopupFrameColor(clRed);
  // The rectangle is in Edit's own coordinates because Edit is now the anchor parent. Its lower
  // left corner is at (100, 120) on the screen, where the popup has to open.
  Popup->SetAnchorBounds(Edit->ClientRect());
  Popup->Popup();
  Pump();
  EXPECT_TRUE(Popup->Visible());
  EXPECT_EQ(Popup->BoundsRect(), Bounds(100, 120, 150, 80));
  EXPECT_EQ(Popup->Font()->Size(), Edit->Font()->Size());
  // A zero WPARAM says that the application is being deactivated.
  Popup->Perform(WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(Popup->Visible());
}

} // namespace
