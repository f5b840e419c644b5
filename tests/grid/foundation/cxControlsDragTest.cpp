// A control's own drag and drop (start detection, the pending and active states, release,
// Escape, immediate start), the drag-start detection loop on injected input, the scrolling
// anchor's speed formula and its message loop on the manual clock.

#include <gtest/gtest.h>

#include <functional>

#include "grid/foundation/cxControls.h"
#include "platform/forms/Forms.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// Injected mouse and key input drives a control on a shown form, and the tests read back its drag
// state, the cursor, the capture and the logged callbacks. TLoggingDragObject writes to GLog from
// inside the operation that TDragControl starts, so the order of the callbacks can be compared.
// Injected input waits in the queue until Pump or a message loop under test reads it. The anchor's
// loop holds the thread until its mode ends, so a message hook has to move the clock and press the
// button from inside it.
std::vector<std::string> GLog;

class TLoggingDragObject : public TcxDragAndDropObject {
  DECLARE_CLASS(TLoggingDragObject, TcxDragAndDropObject)
public:
  using TcxDragAndDropObject::TcxDragAndDropObject;
  // Static because the control is given only the class, so a test has no instance to set before
  // the press. SetUp clears it, or one test's choice would reach the next.
  static inline bool Immediate = false;
  bool GetImmediateStart() const override { return Immediate; }
  void BeginDragAndDrop() override {
    GLog.push_back("begin");
    TcxDragAndDropObject::BeginDragAndDrop();
  }
  void DragAndDrop(const TPoint& P, bool& Accepted) override {
    GLog.push_back("drag " + std::to_string(P.X) + "," + std::to_string(P.Y));
    Accepted = true;
    TcxDragAndDropObject::DragAndDrop(P, Accepted);
  }
  // A release logs accepted and Escape logs refused, so the last entry tells how an active
  // operation ended.
  void AfterDragAndDrop(bool Accepted) override {
    GLog.push_back(Accepted ? "after accepted" : "after refused");
  }
};
IMPLEMENT_CLASS_FACTORY(TLoggingDragObject, TcxDragAndDropObject)

class TDragControl : public TcxControl {
public:
  using TcxControl::TcxControl;
  bool Accepts = true;
  std::vector<std::string> Scrolls;
  using TcxControl::UpdateScrollBars;
  std::function<void(TDragControl*)> Wants;

protected:
  bool StartDragAndDrop(const TPoint&) override { return Accepts; }
  TcxDragAndDropObjectClass GetDragAndDropObjectClass() override {
    return TcxDragAndDropObjectClass::Of<TLoggingDragObject>();
  }
  void InitScrollBarsParameters() override {
    if (Wants) Wants(this);
  }
  // Every code but scLineUp is logged as down, and Position is left as it came in.
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int&) override {
    Scrolls.push_back(std::string(Kind == sbVertical ? "V" : "H") +
                      (Code == scLineUp ? " up" : " down"));
  }

public:
  // The range 0 to 999 does not fit a page of 100, so its bar shows; 0 to 0 fits and may be
  // hidden, so its bar goes. The flags are captured by value because Wants outlives this call and
  // answers later layout passes too.
  void WantBars(bool H, bool V) {
    Wants = [H, V](TDragControl* T) {
      T->SetScrollBarInfo(sbHorizontal, 0, H ? 999 : 0, 1, 100, 0, true, true);
      T->SetScrollBarInfo(sbVertical, 0, V ? 999 : 0, 1, 100, 0, true, true);
    };
    UpdateScrollBars();
  }
};

class DragTest : public FormsTest {
public:
  TForm* Form = nullptr;
  TDragControl* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    GLog.clear();
    TLoggingDragObject::Immediate = false;
    Form = MakeForm(100, 100, 400, 300);
    C = Add<TDragControl>(Form, "C", Bounds(10, 10, 300, 200));
    Rec.Hook(C);
    Form->Show();
    Pump();
  }
  // Takes client coordinates of C and queues the input at the matching screen point; the control
  // sees nothing of it before the queue is read.
  void Inject(int X, int Y, TInjectMouse Action = TInjectMouse::Move, int Button = mbLeftButton) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y, Action, Button);
  }
};

TEST_F(DragTest, TheOwnDragStateMachineFollowsTheMouse) {
  int t = Mouse->DragThreshold();
  struct {
    const char* Name;
    bool Immediate;
    int MoveX; // the move after the press, from (50, 50); 0: none
    std::vector<std::string> Log;
    TcxDragAndDropState Before; // the state before the release
  } cases[] = {
      // A pending operation ends quietly: no step and nothing to apply.
      {"released without moving", false, 0, {}, ddsStarting},
      {"one pixel short of the threshold", false, t - 1, {}, ddsStarting},
      // The move that leaves the threshold begins the operation; the next one drags.
      {"the threshold starts it", false, t, {"begin", "after accepted"}, ddsInProcess},
      {"immediate start", true, 0, {"begin", "after accepted"}, ddsInProcess},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GLog.clear();
    // Each case presses at the same point, so the clock moves on a full second to keep two presses
    // from pairing up as a double click.
    Clock.Advance(1000);
    TLoggingDragObject::Immediate = c.Immediate;
    Inject(50, 50, TInjectMouse::Down);
    Pump();
    if (c.MoveX) {
      Inject(50 + c.MoveX, 50);
      Pump();
    }
    // Must be read before the release, which takes the state back to ddsNone in each case.
    EXPECT_EQ(C->DragAndDropState(), c.Before);
    Inject(50 + c.MoveX, 50, TInjectMouse::Up);
    Pump();
    EXPECT_EQ(C->DragAndDropState(), ddsNone);
    EXPECT_EQ(GLog, c.Log);
  }
}

TEST_F(DragTest, EscapeEndsAnActiveOperationAndRestoresTheCursor) {
  // A cursor other than the default shows that the saved one comes back, not merely crDefault.
  Screen->SetCursor(crIBeam);
  TLoggingDragObject::Immediate = true;
  Inject(50, 50, TInjectMouse::Down);
  Pump();
  Inject(70, 50);
  Pump();
  EXPECT_EQ(Screen->Cursor(), crDrag);
  C->SetFocus();
  C->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(C->DragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  EXPECT_EQ(GLog.back(), "after refused");
  EXPECT_FALSE(C->MouseCapture());
  Screen->SetCursor(crDefault);
}

TEST_F(DragTest, AnotherPressOrCancelModeEndsAPendingOperation) {
  Inject(50, 50, TInjectMouse::Down);
  Pump();
  ASSERT_EQ(C->DragAndDropState(), ddsStarting);
  // With an operation pending the control claims the design-time mouse and answers 1; the same
  // question at the end of the test, with none running, gets 0.
  EXPECT_EQ(C->Perform(CM_DESIGNHITTEST, 0, MakeLParam(5, 5)), 1);
  C->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(C->DragAndDropState(), ddsNone);
  // From here the control refuses to start, so the presses below cannot leave a new pending
  // operation behind.
  C->Accepts = false;
  Clock.Advance(1000);
  Inject(50, 50, TInjectMouse::Up);
  Inject(60, 60, TInjectMouse::Down, mbRightButton);
  Inject(60, 60, TInjectMouse::Up, mbRightButton);
  Pump();
  EXPECT_EQ(C->DragAndDropState(), ddsNone);
  EXPECT_EQ(C->Perform(CM_DESIGNHITTEST, 0, MakeLParam(5, 5)), 0);
}

// The detection reads the queue in a loop of its own, so each case queues its input before the
// call. It answers 1 for a drag, 0 for a release and 2 for Escape.
TEST_F(DragTest, DragStartDetectionAnswersByTheFirstDecisiveInput) {
  int t = Mouse->DragThreshold();
  struct {
    const char* Name;
    std::function<void(DragTest*)> Queue;
    int Result;
  } cases[] = {
      {"moved out", [t](DragTest* T) { T->Inject(50 + t + 1, 50); }, 1},
      {"moved within, released",
       [](DragTest* T) {
         T->Inject(51, 51);
         T->Inject(51, 51, TInjectMouse::Up);
       },
       0},
      {"escape", [](DragTest*) { InjectKeyPress(VK_ESCAPE); }, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Clock.Advance(1000);
    // DetectDragStart takes only a window handle, so the cursor is first put at (50, 50), the
    // point the cases count their moves from.
    Inject(50, 50);
    Pump();
    c.Queue(this);
    EXPECT_EQ(DetectDragStart(C->Handle()), c.Result);
    EXPECT_NE(GetCapture(), C->Handle());
    // Takes out whatever the detection left in the queue, so that it cannot decide the next case.
    Pump();
  }
}

// Speed (distance - 14) div 5 + 1 past the 29-pixel dead zone, at most 12 (69 pixels on).
TEST(ScrollingAnchor, SpeedGrowsEveryFivePixelsPastTheDeadZone) {
  TRect screen(0, 0, 1024, 768);
  TPoint a(500, 400);
  // Directions are 0 none, 1 left, 2 right, 3 up and 4 down. At distance 19 the speed is 5 div 5 +
  // 1 = 2, and at 68 it is 54 div 5 + 1 = 11. Equal distances go to the vertical axis, as (40,
  // -40) shows, and an axis that may not scroll is ignored: (20, 300) without V moves right at
  // speed 2.
  struct {
    int DX, DY;
    bool H, V;
    int Direction, Speed;
  } cases[] = {
      {0, 14, true, true, 0, 0},    {0, 15, true, true, 4, 1},    {0, 18, true, true, 4, 1},
      {0, 19, true, true, 4, 2},    {0, 23, true, true, 4, 2},    {0, -24, true, true, 3, 3},
      {0, 68, true, true, 4, 11},   {0, 69, true, true, 4, 12},   {0, 300, true, true, 4, 12},
      {-40, 10, true, true, 1, 6},  {40, -40, true, true, 3, 6},  {300, 0, false, true, 0, 0},
      {300, 20, false, true, 4, 2}, {20, 300, true, false, 2, 2}, {0, 300, true, false, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.DX) + "," + std::to_string(c.DY));
    TcxAnchorMotion m =
        CalculateAnchorMotion(a, TPoint(a.X + c.DX, a.Y + c.DY), 29, c.H, c.V, screen);
    EXPECT_EQ(m.Direction, c.Direction);
    EXPECT_EQ(m.Speed, c.Speed);
    EXPECT_EQ(m.Outside, c.Direction != 0);
  }
}

// Drives the anchor's loop: a timer tick advances the clock to the next one until Ticks have
// passed, then a left press is injected, which ends the mode.
struct TAnchorDriver {
  static inline HHOOK Hook = nullptr;
  static inline TManualClockScope* ClockScope = nullptr;
  static inline int Ticks = 0, Limit = 0;
  static inline TPoint Press;
  // Runs as the loop takes each message. The PM_REMOVE test keeps a message that is only peeked at
  // from being counted as well. A move before the first tick advances the clock so that the timer
  // can fall due at all.
  static LRESULT Proc(int Code, WPARAM WParam, LPARAM LParam) {
    auto* m = reinterpret_cast<MSG*>(LParam);
    if (Code == HC_ACTION && (WParam & PM_REMOVE)) {
      if (m->message == WM_MOUSEMOVE && Ticks == 0) ClockScope->Advance(20);
      if (m->message == WM_TIMER && m->wParam == 0xCA70) {
        // With Limit 5 the first four ticks each advance the clock by 20, and the fifth queues the
        // press instead.
        if (++Ticks < Limit) ClockScope->Advance(20);
        else InjectMouse(Press.X, Press.Y, TInjectMouse::Down);
      }
    }
    return CallNextHookEx(Hook, Code, WParam, LParam);
  }
};

TEST_F(DragTest, TheAnchorScrollsOnTheTimerUntilAnotherButtonIsPressed) {
  C->WantBars(false, true);
  ASSERT_TRUE(C->VScrollBarVisible());
  struct {
    // At 70 pixels the speed is 12 and each tick scrolls one line. At 16 it is (16 - 14) div 5 + 1
    // = 1, and 24 ticks give two lines, one for every twelve. At 5 the mouse is still in the dead
    // zone.
    int Distance, Ticks, Steps;
  } cases[] = {{70, 5, 5}, {16, 24, 2}, {5, 6, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Distance);
    C->Scrolls.clear();
    Rec.Log.clear();
    Clock.Advance(1000);
    TAnchorDriver::ClockScope = &Clock;
    TAnchorDriver::Ticks = 0;
    TAnchorDriver::Limit = c.Ticks;
    TAnchorDriver::Press = At(C, 100, 100 + c.Distance);
    TAnchorDriver::Hook = SetWindowsHookEx(WH_GETMESSAGE, &TAnchorDriver::Proc, nullptr, 0);
    Inject(100, 100);
    Pump();
    // The click and the move are queued together because the anchor's loop runs inside the next
    // Pump, which returns only after the driver's press has ended the mode.
    Inject(100, 100, TInjectMouse::Click, mbMiddleButton);
    Inject(100, 100 + c.Distance);
    Pump();
    UnhookWindowsHookEx(TAnchorDriver::Hook);
    EXPECT_FALSE(C->AnchorScrolling());
    EXPECT_EQ(C->Scrolls, std::vector<std::string>(size_t(c.Steps), "V down"));
    // Only the middle press reached the control; the left press that ended the mode did not.
    EXPECT_EQ(std::count(Rec.Log.begin(), Rec.Log.end(), "C:Down"), 1);
    EXPECT_NE(GetCapture(), C->Handle());
    // Releases the button the driver pressed, so the next case starts with it up.
    Inject(100, 100 + c.Distance, TInjectMouse::Up);
    Pump();
  }
}

TEST_F(DragTest, AMiddleClickWithoutVisibleBarsDoesNothing) {
  Inject(100, 100, TInjectMouse::Click, mbMiddleButton);
  Pump();
  EXPECT_FALSE(C->AnchorScrolling());
  EXPECT_NE(GetCapture(), C->Handle());
}

} // namespace
