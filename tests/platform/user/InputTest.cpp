// Injected input: hit testing, WM_SETCURSOR, mouse activation, double clicks on the manual
// clock, capture, the wheel, the key state and TranslateMessage.

#include "UserTestSupport.h"
#include "platform/rtl/Clock.h"

using Lines = std::vector<std::string>;

// The press at (216,13) lies in C: taking off B's origin (200,0), its one-pixel border and C's
// offset (10,10) leaves the (5,2) seen in LBUTTONDOWN. The expected list fixes the order.
// WM_SETCURSOR and WM_MOUSEACTIVATE start at the child and pass up to B, then A loses and B gains
// activation (2 means activated by a click), and the button message comes last.
TEST_F(UserTest, ClickOnInactiveWindowActivatesBeforeTheButtonMessage) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  HWND b = Make("B", nullptr, Bounds(200, 0, 100, 100), WS_VISIBLE | WS_BORDER);
  HWND c = Make("C", b, Bounds(10, 10, 50, 50));
  SetActiveWindow(a);
  Pump();
  // Creating and activating the windows has already filled the trace, so it is emptied for the
  // list to hold just what the press causes.
  Trace.Clear();
  InjectMouse(200 + 1 + 15, 1 + 12, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(
      Trace.Lines({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
      (Lines{"C:NCHITTEST", "C:SETCURSOR(ht1)", "B:SETCURSOR(ht1)", "C:MOUSEACTIVATE(ht1)",
             "B:MOUSEACTIVATE(ht1)", "A:ACTIVATE(0,B)", "B:ACTIVATE(2,A)", "C:LBUTTONDOWN(5,2)"}));
  EXPECT_EQ(GetActiveWindow(), b);
  (void)c;
}

// The four answers are the combinations of two independent choices: whether the window is
// activated, and whether the press is passed on. MA_NOACTIVATE, for instance, leaves A active but
// still delivers WM_LBUTTONDOWN.
TEST_F(UserTest, MouseActivateAnswersDecideActivationAndTheClick) {
  struct Case {
    LRESULT Answer;
    bool Activated;
    bool ClickDelivered;
  } cases[] = {{MA_ACTIVATE, true, true},
               {MA_ACTIVATEANDEAT, true, false},
               {MA_NOACTIVATE, false, true},
               {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Answer);
    HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
    HWND b = Make("B", nullptr, Bounds(200, 0, 100, 100));
    SetActiveWindow(a);
    Pump();
    Trace.Clear();
    // Returning true makes R the window's answer in place of default handling, while other
    // messages get false and run as usual.
    Trace.Handler = [&](HWND, UINT M, WPARAM, LPARAM, LRESULT& R) {
      if (M != WM_MOUSEACTIVATE) return false;
      R = k.Answer;
      return true;
    };
    InjectMouse(250, 50, TInjectMouse::Click);
    Pump();
    EXPECT_EQ(GetActiveWindow() == b, k.Activated);
    EXPECT_EQ(!Trace.Lines({WM_LBUTTONDOWN}).empty(), k.ClickDelivered);
    EXPECT_EQ(Trace.Lines({WM_LBUTTONUP}).size(), 1u); // the release always arrives
    // The handler refers to this test's local table, so it is dropped before the windows are
    // destroyed and the next round starts.
    Trace.Handler = nullptr;
    DestroyWindow(a);
    DestroyWindow(b);
  }
}

// The table pins both limits from each side: 499 ms still pairs two clicks and 500 ms does not,
// and a shift of 2 pixels is accepted where 3 is not. The last row meets both limits and still
// fails, because the window class has to ask for double clicks.
TEST_F(UserTest, DoubleClickRulesOnTheManualClock) {
  struct Case {
    const char* Name;
    const char* Class;
    UINT DelayMs;
    int DX, DY;
    bool Double;
  } cases[] = {
      {"quick, same place", "TraceDbl", 100, 0, 0, true},
      {"at the time limit", "TraceDbl", 499, 2, 2, true},
      {"too late", "TraceDbl", 500, 0, 0, false},
      {"moved too far", "TraceDbl", 100, 3, 0, false},
      {"class without CS_DBLCLKS", "Trace", 100, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    // Each case gets its own clock scope, and time passes between the two clicks only through
    // Advance, so the edge at 499 and 500 ms is exact.
    TManualClockScope clock;
    HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, 0, k.Class);
    Pump();
    Trace.Clear();
    InjectMouse(10, 10, TInjectMouse::Click);
    Pump();
    clock.Advance(k.DelayMs);
    InjectMouse(10 + k.DX, 10 + k.DY, TInjectMouse::Click);
    Pump();
    EXPECT_EQ(Trace.Lines({WM_LBUTTONDBLCLK}).size(), k.Double ? 1u : 0u);
    // WM_LBUTTONDBLCLK replaces the second WM_LBUTTONDOWN rather than following it, so a double
    // click shows one down message and two single clicks show two.
    EXPECT_EQ(Trace.Lines({WM_LBUTTONDOWN}).size(), k.Double ? 1u : 2u);
    DestroyWindow(a);
  }
}

// The third press comes 100 ms after the first and in the same place, well within the limits. It
// is single because the double click used up the pair; a rule that looked just at time and
// distance would report a second double click here.
TEST_F(UserTest, ThirdClickAfterADoubleClickIsASingleClick) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100), WS_VISIBLE, 0, "TraceDbl");
  Pump();
  Trace.Clear();
  for (int i = 0; i < 3; ++i) {
    InjectMouse(10, 10, TInjectMouse::Click);
    clock.Advance(50);
  }
  Pump();
  EXPECT_EQ(Trace.Lines({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (Lines{"A:LBUTTONDOWN(10,10)", "A:LBUTTONDBLCLK(10,10)", "A:LBUTTONDOWN(10,10)"}));
  (void)a;
}

// Two routes for the mouse are checked. Without capture the hit test decides, and a caption hit
// becomes WM_NCLBUTTONDOWN with code 2 (HTCAPTION). With capture the hit test is skipped, so the
// second expected list has WM_MOUSEMOVE and no WM_NCHITTEST.
TEST_F(UserTest, CaptureGetsMouseOutsideAndNonClientHitsGetNcMessages) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 200, 100), WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  HWND c = Make("C", a, Bounds(10, 10, 30, 30));
  Pump();
  Trace.Clear();
  // The caption: non-client message with the hit code and screen coordinates.
  InjectMouse(50, 10, TInjectMouse::Down);
  // A press on the caption starts a move, so the release is queued before Pump for the move to end
  // at once, at the same point.
  InjectMouse(50, 10, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_NCLBUTTONDOWN}), (Lines{"A:NCLBUTTONDOWN(ht2)"}));
  Trace.Clear();
  SetCapture(c);
  InjectMouse(500, 500, TInjectMouse::Move);
  Pump();
  // The captured move arrives in C's client coordinates although the point is far outside C. The
  // origin is asked for, not written as a number, because the caption and frame shift it.
  TPoint o(0, 0);
  ClientToScreen(c, &o);
  EXPECT_EQ(
      Trace.Lines({WM_MOUSEMOVE, WM_NCHITTEST}),
      (Lines{"C:MOUSEMOVE(" + std::to_string(500 - o.X) + "," + std::to_string(500 - o.Y) + ")"}));
}

// Disabling the focus window takes the focus away at once, before any message is pumped. The click
// and the key press then reach nobody, and the whole batch gives exactly one beep.
TEST_F(UserTest, DisabledWindowsGetNoInput) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  // The beeps are compared with this earlier count, so ones from before the test do not matter.
  int beeps = BeepCount();
  EnableWindow(a, false);
  EXPECT_EQ(GetFocus(), nullptr);
  Trace.Clear();
  InjectMouse(10, 10, TInjectMouse::Click);
  InjectKeyPress('A');
  Pump();
  EXPECT_TRUE(Trace.Lines({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN}).empty());
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(UserTest, WheelGoesToTheFocusWindowAndBubblesUp) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  HWND c = Make("C", a, Bounds(0, 0, 10, 10));
  SetFocus(c);
  Pump();
  Trace.Clear();
  // The point (90,90) is over A and outside the 10 by 10 child, yet C is expected first: the focus
  // picks the target, not the mouse position.
  InjectMouse(90, 90, TInjectMouse::Wheel, mbNone, -WHEEL_DELTA);
  Pump();
  // Nobody handles it: DefWindowProc passes it to the parent.
  EXPECT_EQ(Trace.Lines({WM_MOUSEWHEEL}), (Lines{"C:MOUSEWHEEL", "A:MOUSEWHEEL"}));
  // The last log entry is the message as it reached A. The delta is signed, so reading it back as
  // -120 shows that the sign survives the way up to the parent.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Trace.Log.back().WParam), -120);
}

// Two key tables are compared. The asynchronous one changes as soon as a key is injected, while
// the one behind GetKeyState and GetKeyboardState changes when the message is taken from the
// queue, so the same query gives different answers before and after Pump.
TEST_F(UserTest, KeyStateFollowsRetrievedMessagesAsyncStateFollowsInjection) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  InjectKey(VK_LSHIFT, true);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  Pump();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  // In this array a held key is marked by 0x80 in its byte, where GetKeyState uses 0x8000. The
  // left Shift has its own entry besides the general VK_SHIFT asked about above.
  Byte ks[256];
  GetKeyboardState(ks);
  EXPECT_TRUE(ks[VK_LSHIFT] & 0x80);
  InjectKey(VK_LSHIFT, false);
  // A full press and release of Caps Lock leaves the key up but flips its low bit, which is why
  // bit 0 is tested and not the high bit.
  InjectKeyPress(VK_CAPITAL);
  Pump();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1); // toggled
}

TEST_F(UserTest, InputInjectedTogetherIsReadAsItStoodWhenInjected) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  Trace.Clear();
  // Alt+O as one batch: the O is a system key although Alt is up again before it is taken.
  InjectKey(VK_MENU, true);
  InjectKeyPress('O');
  InjectKey(VK_MENU, false);
  // A click as one batch: the button is down in its own down message.
  InjectMouse(10, 10, TInjectMouse::Click);
  Pump();
  // Key releases are left out on purpose: the pairs hold just the messages whose kind or button
  // flags depend on the state at injection. The press carries MK_LBUTTON and the release 0, though
  // both were queued before either was read.
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const auto& t : Trace.Log)
    if (t.Msg == WM_KEYDOWN || t.Msg == WM_SYSKEYDOWN || t.Msg == WM_LBUTTONDOWN ||
        t.Msg == WM_LBUTTONUP)
      got.push_back({t.Msg, t.WParam});
  EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSKEYDOWN, VK_MENU},
                                                       {WM_SYSKEYDOWN, 'O'},
                                                       {WM_LBUTTONDOWN, MK_LBUTTON},
                                                       {WM_LBUTTONUP, 0}}));
}

TEST_F(UserTest, TranslateMessageProducesCp1254Characters) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  SetFocus(a);
  Pump();
  struct Case {
    int Vk;
    bool Shift;
    AnsiString Expected;
  } cases[] = {
      {'A', false, "a"},        {'A', true, "A"},        {'I', false, "ı"_a},
      {'I', true, "I"},         {VK_OEM_7, false, "i"},  {VK_OEM_7, true, "İ"_a},
      {VK_OEM_1, false, "ş"_a}, {VK_OEM_4, true, "Ğ"_a}, {VK_OEM_5, false, "ç"_a},
      {'2', true, "'"},         {VK_SPACE, false, " "},  {VK_LEFT, false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Vk);
    Trace.Clear();
    // Shift goes down and up again in the same batch as the key, so the character must come from
    // the state the key was pressed in, not from the state after the batch.
    if (k.Shift) InjectKey(VK_SHIFT, true);
    InjectKeyPress(k.Vk);
    if (k.Shift) InjectKey(VK_SHIFT, false);
    Pump();
    AnsiString typed;
    // Code page 1254 uses one byte for each character, so every WM_CHAR adds one char to the typed
    // text.
    for (auto& t : Trace.Log)
      if (t.Msg == WM_CHAR) typed += char(t.WParam);
    EXPECT_EQ(typed, k.Expected);
  }
  // Text from an input method goes to the focus window as it is.
  Trace.Clear();
  InjectText("Öğe"_a);
  Pump();
  AnsiString typed;
  for (auto& t : Trace.Log)
    if (t.Msg == WM_CHAR) typed += char(t.WParam);
  EXPECT_EQ(typed, "Öğe"_a);
}

TEST_F(UserTest, SetCursorAsksTheParentFirstThenUsesTheClassCursor) {
  WNDCLASS wc;
  wc.lpfnWndProc = &TraceWndProc;
  wc.lpszClassName = "Beam";
  // The class carries its own cursor, so when nobody answers WM_SETCURSOR, moving over E must show
  // the I-beam.
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM));
  RegisterClass(wc);
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  HWND e = Make("E", a, Bounds(0, 0, 50, 50), WS_VISIBLE, 0, "Beam");
  Pump();
  InjectMouse(10, 10);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM)));
  // A parent answering TRUE keeps its own cursor.
  SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_WAIT)));
  // Only A answers, although the mouse is over its child E. If the child's class cursor were
  // applied before the parent is asked, the wait cursor set above would be lost.
  Trace.Handler = [a](HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (W != a || M != WM_SETCURSOR) return false;
    R = 1;
    return true;
  };
  InjectMouse(11, 10);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_WAIT)));
  (void)e;
}

// The press at (150,110) and the release at (190,140) differ by (40,30), so the window goes from
// (100,100) to (140,130) with its size unchanged. The capture must be given back, and the enter
// and exit messages come to two in all.
TEST_F(UserTest, DraggingTheCaptionMovesAndTheBorderSizes) {
  HWND a = Make("A", nullptr, Bounds(100, 100, 200, 150),
                WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  Pump();
  Trace.Clear();
  InjectMouse(150, 110, TInjectMouse::Down); // the caption
  InjectMouse(180, 130, TInjectMouse::Move);
  InjectMouse(190, 140, TInjectMouse::Up);
  Pump();
  TRect r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Bounds(140, 130, 200, 150));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Trace.Lines({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}).size(), 2u);
  // The right border: only the width changes.
  InjectMouse(339, 190, TInjectMouse::Down);
  InjectMouse(379, 250, TInjectMouse::Up);
  Pump();
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Bounds(140, 130, 240, 150));
}

// The caption's buttons: right of the caption text, the minimise and maximise buttons beside
// the close button, for a window with either box; a click on one does what its box allows, and
// a tool window or a window without the boxes has the close button alone.
TEST_F(UserTest, CaptionButtonsAnswerTheirHitAndDoWhatTheirBoxAllows) {
  const int f = GetSystemMetrics(SM_CXFRAME), b = GetSystemMetrics(SM_CXSIZE);
  const int y = f + GetSystemMetrics(SM_CYCAPTION) / 2; // the caption's middle
  // With only the maximise box, the minimise place still answers HTMINBUTTON, since one box is
  // enough for both buttons to have their places. Without boxes the same places are plain caption.
  const struct {
    const char* What;
    DWORD Style, ExStyle;
    int Close, Max, Min; // the hit codes a third into each button's place, from the right
  } cases[] = {
      {"sizing frame", WS_OVERLAPPEDWINDOW, 0, HTCLOSE, HTMAXBUTTON, HTMINBUTTON},
      {"maximise box only",
       WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, HTCLOSE,
       HTMAXBUTTON, HTMINBUTTON},
      {"no boxes", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, HTCLOSE, HTCAPTION,
       HTCAPTION},
      {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, HTCLOSE, HTCAPTION, HTCAPTION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    HWND w = Make("W", nullptr, Bounds(100, 100, 300, 200), c.Style | WS_VISIBLE, c.ExStyle);
    const int right = 100 + 300 - f - 2; // the close button's right edge on the screen
    // A tool window has the small caption, so its middle lies at another height; the probe follows
    // it so as to stay inside the caption.
    const int caption =
        GetSystemMetrics((c.ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    auto hitAt = [&](int X) {
      return int(SendMessage(w, WM_NCHITTEST, 0, MakeLParam(X, 100 + f + caption / 2)));
    };
    // Each button is b - 2 wide. Close ends at right, a gap of 2 separates it from maximise, and
    // minimise follows maximise directly, which is why the 2 is subtracted once in both lines
    // below.
    const int third = (b - 2) / 3;
    EXPECT_EQ(hitAt(right - third), c.Close);
    EXPECT_EQ(hitAt(right - (b - 2) - 2 - third), c.Max);
    EXPECT_EQ(hitAt(right - 2 * (b - 2) - 2 - third), c.Min);
    EXPECT_EQ(hitAt(100 + 40), HTCAPTION);
    DestroyWindow(w);
  }
  // A click on the maximise button maximises, a second restores; the minimise button minimises.
  HWND w = Make("W", nullptr, Bounds(100, 100, 300, 200), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const int right = 100 + 300 - f - 2;
  const int maxX = right - (b - 2) - 2 - (b - 2) / 2;
  InjectMouse(maxX, 100 + y, TInjectMouse::Click);
  Pump();
  EXPECT_TRUE(IsZoomed(w));
  // Maximised, the frame lies off the screen: the button is where the window's caption is now.
  TRect r;
  GetWindowRect(w, &r);
  InjectMouse(r.Right - f - 2 - (b - 2) - 2 - (b - 2) / 2, r.Top + y, TInjectMouse::Click);
  Pump();
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r, Bounds(100, 100, 300, 200));
  // The restored window is back at its first place, so maxX holds again, and one button width to
  // the left is the middle of the minimise button.
  InjectMouse(maxX - (b - 2), 100 + y, TInjectMouse::Click);
  Pump();
  EXPECT_TRUE(IsIconic(w));
}
