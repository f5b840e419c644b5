// The window table and the message orders of creation, destruction, showing, focus,
// activation and capture.

#include "UserTestSupport.h"

using Lines = std::vector<std::string>;

// The windows are created hidden and nested, A holding B holding C. WM_PARENTNOTIFY arrives after
// the child's WM_CREATE and goes to the direct parent: creating C notifies B, not A.
TEST_F(UserTest, CreationAndDestructionOrder) {
  HWND a = Make("A", nullptr, Bounds(10, 10, 200, 100), 0);
  HWND b = Make("B", a, Bounds(5, 5, 50, 20), 0);
  HWND c = Make("C", b, Bounds(1, 1, 10, 10), 0);
  EXPECT_EQ(Trace.Lines({WM_NCCREATE, WM_CREATE, WM_PARENTNOTIFY}),
            (Lines{"A:NCCREATE", "A:CREATE", "B:NCCREATE", "B:CREATE", "A:PARENTNOTIFY",
                   "C:NCCREATE", "C:CREATE", "B:PARENTNOTIFY"}));
  Trace.Clear();
  ASSERT_TRUE(DestroyWindow(a));
  // WM_DESTROY from the top down, WM_NCDESTROY from the leaves up.
  EXPECT_EQ(
      Trace.Lines({WM_DESTROY, WM_NCDESTROY}),
      (Lines{"A:DESTROY", "B:DESTROY", "C:DESTROY", "C:NCDESTROY", "B:NCDESTROY", "A:NCDESTROY"}));
  for (HWND h : {a, b, c}) EXPECT_FALSE(IsWindow(h));
  // A handle is never reused as is: the slot comes back with another generation.
  HWND d = Make("D", nullptr, Bounds(0, 0, 10, 10), 0);
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_NE(d, c);
  // A message to a destroyed window's handle must fail instead of reaching D, even if D now
  // occupies the slot that A had.
  EXPECT_FALSE(SendMessage(a, WM_USER, 0, 0));
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
}

// A result of -1 from WM_CREATE vetoes the creation. By then the window already exists, so it is
// torn down with the usual pair of destroy messages before CreateWindowEx returns null.
TEST_F(UserTest, CreateRefusedByWindowProcedureLeavesNoWindow) {
  Trace.Handler = [](HWND, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (M != WM_CREATE) return false;
    R = -1;
    return true;
  };
  HWND h =
      CreateWindowEx(0, "Trace", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  // Only the count is checked: the refused window's handle never came back, so it has no name in
  // the trace.
  EXPECT_EQ(Trace.Lines({WM_DESTROY, WM_NCDESTROY}).size(), 2u);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
  // A child without a parent is refused.
  EXPECT_EQ(
      CreateWindowEx(0, "Trace", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
}

// Most expected values are written as sums of their parts. P's client area starts at (101, 51):
// its position plus a border of 1. Child positions count from there.
TEST_F(UserTest, ZOrderAndGeometry) {
  HWND p = Make("P", nullptr, Bounds(100, 50, 300, 200), WS_VISIBLE | WS_BORDER);
  HWND a = Make("A", p, Bounds(10, 10, 50, 50));
  HWND b = Make("B", p, Bounds(30, 30, 50, 50), WS_VISIBLE, WS_EX_CLIENTEDGE);
  // Newest child on top.
  EXPECT_EQ(GetWindow(p, GW_CHILD), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  // The zero position and size are ignored because of the two flags; only the z-order changes.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);

  TRect r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r, Bounds(100 + 1 + 30, 50 + 1 + 30, 50, 50)); // parent border of 1
  GetClientRect(b, &r);
  // The client edge takes 2 on both sides: 50 - 2 * 2 = 46.
  EXPECT_EQ(r, TRect(0, 0, 46, 46)); // client edge of 2
  TPoint pt(0, 0);
  ClientToScreen(b, &pt);
  EXPECT_EQ(pt, TPoint(100 + 1 + 30 + 2, 50 + 1 + 30 + 2));
  TPoint q(5, 5);
  MapWindowPoints(b, a, &q, 1);
  // B's client origin is at 30 + 2 = 32 inside P and A's, having no edge, at 10, so a point moves
  // by 22 on each axis.
  EXPECT_EQ(q, TPoint(5 + 22, 5 + 22));

  // Hit testing follows the z-order: the overlap of A and B belongs to A (on top now).
  EXPECT_EQ(WindowFromPoint(TPoint(100 + 1 + 40, 50 + 1 + 40)), a);
  // The point (70, 70) in P's client area is outside A, which ends at 60, but inside B, which
  // spans 30 to 80. The next point, (200, 150), is beyond both and falls to P itself.
  EXPECT_EQ(WindowFromPoint(TPoint(100 + 1 + 70, 50 + 1 + 70)), b);
  EXPECT_EQ(WindowFromPoint(TPoint(100 + 1 + 200, 50 + 1 + 150)), p);
  EXPECT_EQ(WindowFromPoint(TPoint(5, 5)), nullptr);
}

// Low and Glass cover the same area with Glass on top as the newer child. HTTRANSPARENT passes the
// search on to the sibling below; once that one is disabled, the parent gets the hit.
TEST_F(UserTest, HitTestSkipsTransparentAndDisabledChildren) {
  HWND p = Make("P", nullptr, Bounds(0, 0, 100, 100));
  HWND low = Make("Low", p, Bounds(0, 0, 50, 50));
  HWND glass = Make("Glass", p, Bounds(0, 0, 50, 50));
  Trace.Handler = [glass](HWND W, UINT M, WPARAM, LPARAM, LRESULT& R) {
    if (W == glass && M == WM_NCHITTEST) {
      R = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  EXPECT_EQ(WindowFromPoint(TPoint(10, 10)), low);
  EnableWindow(low, false);
  EXPECT_EQ(WindowFromPoint(TPoint(10, 10)), p);
}

TEST_F(UserTest, ShowAndHideOrderAndFocusLeavesHiddenChild) {
  HWND p = Make("P", nullptr, Bounds(0, 0, 100, 100));
  HWND c = Make("C", p, Bounds(0, 0, 10, 10), 0);
  Trace.Clear();
  ShowWindow(c, SW_SHOW);
  // WM_MOVE and WM_SIZE are in the filter to show that they do not come: showing changes neither
  // position nor size.
  EXPECT_EQ(
      Trace.Lines({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
      (Lines{"C:SHOWWINDOW(1)", "C:WINDOWPOSCHANGING", "C:WINDOWPOSCHANGED"}));
  EXPECT_TRUE(IsWindowVisible(c));
  SetFocus(c);
  Trace.Clear();
  ShowWindow(c, SW_HIDE);
  // The focus moves to the parent only after the child has been hidden, so the focus messages
  // follow WM_WINDOWPOSCHANGED.
  EXPECT_EQ(Trace.Lines({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_KILLFOCUS,
                         WM_SETFOCUS}),
            (Lines{"C:SHOWWINDOW(0)", "C:WINDOWPOSCHANGING", "C:WINDOWPOSCHANGED", "C:KILLFOCUS(P)",
                   "P:SETFOCUS(C)"}));
  EXPECT_FALSE(IsWindowVisible(c));
  // Showing a child under a hidden parent: visible bit set, not visible on screen.
  ShowWindow(p, SW_HIDE);
  ShowWindow(c, SW_SHOW);
  // The style bit describes the window alone, while IsWindowVisible also needs every ancestor to
  // be visible.
  EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(c));
}

TEST_F(UserTest, MoveAndSizeSendMoveThenSize) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  Trace.Clear();
  SetWindowPos(a, nullptr, 10, 20, 30, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Trace.Lines({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (Lines{"A:WINDOWPOSCHANGING", "A:WINDOWPOSCHANGED", "A:MOVE", "A:SIZE"}));
  Trace.Clear();
  SetWindowPos(a, nullptr, 11, 20, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  // With SWP_NOSIZE the zero size is ignored; x goes from 10 to 11, so only WM_MOVE is due.
  EXPECT_EQ(Trace.Lines({WM_MOVE, WM_SIZE}), (Lines{"A:MOVE"}));
  // WM_WINDOWPOSCHANGING may change the move.
  Trace.Handler = [](HWND, UINT M, WPARAM, LPARAM L, LRESULT&) {
    // LParam points at the WINDOWPOS about to be applied, so the edit takes effect: the requested
    // 50 by 50 becomes 77 by 50. Returning false lets the default processing go on.
    if (M == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(L)->cx = 77;
    return false;
  };
  MoveWindow(a, 0, 0, 50, 50, true);
  TRect r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r, Bounds(0, 0, 77, 50));
}

TEST_F(UserTest, FocusChangeOrder) {
  HWND p = Make("P", nullptr, Bounds(0, 0, 100, 100));
  HWND a = Make("A", p, Bounds(0, 0, 10, 10));
  HWND b = Make("B", p, Bounds(20, 0, 10, 10));
  SetFocus(a);
  Trace.Clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(Trace.Lines({WM_SETFOCUS, WM_KILLFOCUS}), (Lines{"A:KILLFOCUS(B)", "B:SETFOCUS(A)"}));
  EXPECT_EQ(GetFocus(), b);
  // A handler that moves the focus elsewhere during WM_KILLFOCUS wins.
  Trace.Handler = [p](HWND W, UINT M, WPARAM, LPARAM, LRESULT&) {
    // This relies on GetFocus still naming the losing window while it handles WM_KILLFOCUS. If the
    // focus were switched first, the condition would fail and the focus would end on A instead of
    // P.
    if (M == WM_KILLFOCUS && W == GetFocus() && GetFocus() != p && IsWindow(p)) {
      static bool once = false;
      if (!once) {
        // Set before the call, so that a WM_KILLFOCUS sent by the nested SetFocus passes straight
        // through.
        once = true;
        SetFocus(p);
      }
    }
    return false;
  };
  SetFocus(a);
  EXPECT_EQ(GetFocus(), p);
  // Disabled windows take no focus.
  Trace.Handler = nullptr;
  EnableWindow(b, false);
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), p);
}

// Both windows start hidden, so nothing is active until A is shown. WM_ACTIVATEAPP goes to every
// top-level window, hidden B included, before A's own activation; the focus comes last.
TEST_F(UserTest, ActivationOrderBetweenTopLevelWindows) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100), 0);
  HWND b = Make("B", nullptr, Bounds(200, 0, 100, 100), 0);
  Trace.Clear();
  ShowWindow(a, SW_SHOW);
  std::vector<UINT> only{WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  EXPECT_EQ(Trace.Lines(only), (Lines{"A:ACTIVATEAPP(1)", "B:ACTIVATEAPP(1)", "A:NCACTIVATE(1)",
                                      "A:ACTIVATE(1,0)", "A:SETFOCUS(0)"}));
  // SW_SHOWNA shows B without activating it, which leaves the change for SetActiveWindow to make.
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a);
  Trace.Clear();
  SetActiveWindow(b);
  // A is deactivated completely before B is activated, and the focus moves after both. There is no
  // WM_ACTIVATEAPP, as activation stays within the application.
  EXPECT_EQ(Trace.Lines(only), (Lines{"A:NCACTIVATE(0)", "A:ACTIVATE(0,B)", "B:NCACTIVATE(1)",
                                      "B:ACTIVATE(1,A)", "A:KILLFOCUS(B)", "B:SETFOCUS(A)"}));
  // Hiding the active window activates the next one; destroying the last deactivates the
  // application.
  Trace.Clear();
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  Trace.Clear();
  DestroyWindow(a);
  // B is hidden and cannot take over, so the other window prints as "0" and no WM_SETFOCUS follows
  // WM_KILLFOCUS. B still hears that the application was deactivated.
  EXPECT_EQ(Trace.Lines(only), (Lines{"A:NCACTIVATE(0)", "A:ACTIVATE(0,0)", "A:ACTIVATEAPP(0)",
                                      "B:ACTIVATEAPP(0)", "A:KILLFOCUS(0)"}));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserTest, OwnedWindowsGoWithTheirOwnerAndReturnActivation) {
  HWND owner = Make("Owner", nullptr, Bounds(0, 0, 100, 100));
  HWND other = Make("Other", nullptr, Bounds(0, 0, 100, 100));
  // Created directly because Make would turn a window with a parent into a child. For a WS_POPUP
  // window the same argument names the owner.
  HWND popup = CreateWindowEx(0, "Trace", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr,
                              nullptr, nullptr);
  Trace.Windows.push_back(popup);
  Trace.Names.push_back("Popup");
  EXPECT_EQ(GetParent(popup), owner);
  // Creating a visible popup activates it.
  EXPECT_EQ(GetActiveWindow(), popup);
  // Activating the owner keeps the window it owns above it.
  SetActiveWindow(other);
  SetActiveWindow(owner);
  EXPECT_EQ(GetTopWindow(nullptr), popup);
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
  SetActiveWindow(popup);
  // The owner gets activation back, not the window that was above it.
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
  (void)other;
  // The popup is hidden by now, yet it is destroyed with its owner; Other, which has no owner,
  // stays.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_TRUE(IsWindow(other));
}

TEST_F(UserTest, CaptureChangesAndCancelModeOnDeactivation) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 100, 100));
  HWND c = Make("C", a, Bounds(0, 0, 10, 10));
  HWND b = Make("B", nullptr, Bounds(200, 0, 100, 100), WS_VISIBLE);
  // Creating B visible made it active, so A has to be activated again for the later switch to B to
  // count as a loss.
  SetActiveWindow(a);
  SetCapture(a);
  Trace.Clear();
  EXPECT_EQ(SetCapture(c), a);
  EXPECT_EQ(Trace.Lines({WM_CAPTURECHANGED}), (Lines{"A:CAPTURECHANGED(C)"}));
  Trace.Clear();
  // Losing activation cancels the mode of the capturing window, which releases it.
  SetActiveWindow(b);
  // C holds the capture but is a child of A, so it is A's deactivation that cancels it.
  // WM_CANCELMODE and the release come before A's WM_NCACTIVATE.
  EXPECT_EQ(Trace.Lines({WM_CANCELMODE, WM_CAPTURECHANGED, WM_NCACTIVATE}),
            (Lines{"C:CANCELMODE", "C:CAPTURECHANGED(0)", "A:NCACTIVATE(0)", "B:NCACTIVATE(1)"}));
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(c);
  Trace.Clear();
  DestroyWindow(c);
  // The capture is released before WM_DESTROY, while the window is still intact.
  EXPECT_EQ(Trace.Lines({WM_CAPTURECHANGED, WM_DESTROY}),
            (Lines{"C:CAPTURECHANGED(0)", "C:DESTROY"}));
}

TEST_F(UserTest, WindowProcedureSubclassingChains) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  // Static, because lambdas used as window procedures must convert to plain function pointers and
  // so cannot capture locals.
  static WNDPROC Old1, Old2;
  static std::vector<std::string> Calls;
  Calls.clear();
  WNDPROC sub1 = [](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    if (M == WM_USER) Calls.push_back("sub1");
    return CallWindowProc(Old1, W, M, Wp, Lp);
  };
  WNDPROC sub2 = [](HWND W, UINT M, WPARAM Wp, LPARAM Lp) -> LRESULT {
    if (M == WM_USER) Calls.push_back("sub2");
    return CallWindowProc(Old2, W, M, Wp, Lp);
  };
  // Each call returns the procedure it replaces: Old1 is TraceWndProc and Old2 is sub1. A message
  // therefore runs through sub2, then sub1, then TraceWndProc, which logs it once.
  Old1 = reinterpret_cast<WNDPROC>(SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(sub1)));
  Old2 = reinterpret_cast<WNDPROC>(SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(sub2)));
  EXPECT_EQ(Old1, &TraceWndProc);
  Trace.Clear();
  SendMessage(a, WM_USER, 0, 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"sub2", "sub1"}));
  EXPECT_EQ(Trace.Lines({WM_USER}), (Lines{"A:USER"}));
  // Restoring the chain in reverse order brings back the original procedure.
  SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Old2));
  SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Old1));
  EXPECT_EQ(GetWindowLong(a, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TraceWndProc));
}

TEST_F(UserTest, TextAndLongs) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  SetWindowText(a, "Sayaç"_a.c_str());
  EXPECT_EQ(GetWindowTextStr(a), "Sayaç"_a);
  char buf[4];
  // Four bytes hold three characters and the terminating null; the result counts the characters
  // without the null.
  EXPECT_EQ(GetWindowText(a, buf, 4), 3); // truncated to the buffer
  EXPECT_EQ(std::string(buf), "Say");
  SetWindowLong(a, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLong(a, GWL_USERDATA), 1234);
  // Visibility is not changed through GWL_STYLE.
  SetWindowLong(a, GWL_STYLE, WS_POPUP | WS_BORDER);
  // The style just written lacks WS_VISIBLE, yet the window stays visible, while WS_BORDER from
  // the same call is taken over.
  EXPECT_TRUE(IsWindowVisible(a));
  EXPECT_TRUE(GetWindowLong(a, GWL_STYLE) & WS_BORDER);
}
