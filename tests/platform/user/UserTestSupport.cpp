/*
 * Records the messages that test windows receive and turns them into short strings that tests
 * compare with an expected order. SetUp publishes the fixture's trace through TTrace::Current(),
 * where the shared window procedure finds it, since a plain function has no access to the fixture.
 * Windows made by Make log sent messages at once and posted ones when Pump dispatches them. Lines
 * looks up window names when it is called, so messages logged during creation, before Make has
 * stored the name, still print with it.
 */
#include "UserTestSupport.h"

#include <algorithm>

#include "platform/gdi/GdiTestHooks.h"

// The names are part of the strings that tests compare literally, so changing an entry changes the
// expected lists that use it.
std::string MessageName(UINT Msg) {
  static const std::pair<UINT, const char*> Names[] = {{WM_CREATE, "CREATE"},
                                                       {WM_DESTROY, "DESTROY"},
                                                       {WM_NCCREATE, "NCCREATE"},
                                                       {WM_NCDESTROY, "NCDESTROY"},
                                                       {WM_MOVE, "MOVE"},
                                                       {WM_SIZE, "SIZE"},
                                                       {WM_ACTIVATE, "ACTIVATE"},
                                                       {WM_SETFOCUS, "SETFOCUS"},
                                                       {WM_KILLFOCUS, "KILLFOCUS"},
                                                       {WM_ENABLE, "ENABLE"},
                                                       {WM_PAINT, "PAINT"},
                                                       {WM_ERASEBKGND, "ERASEBKGND"},
                                                       {WM_NCPAINT, "NCPAINT"},
                                                       {WM_SHOWWINDOW, "SHOWWINDOW"},
                                                       {WM_ACTIVATEAPP, "ACTIVATEAPP"},
                                                       {WM_CANCELMODE, "CANCELMODE"},
                                                       {WM_SETCURSOR, "SETCURSOR"},
                                                       {WM_MOUSEACTIVATE, "MOUSEACTIVATE"},
                                                       {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"},
                                                       {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"},
                                                       {WM_NCACTIVATE, "NCACTIVATE"},
                                                       {WM_NCHITTEST, "NCHITTEST"},
                                                       {WM_KEYDOWN, "KEYDOWN"},
                                                       {WM_KEYUP, "KEYUP"},
                                                       {WM_CHAR, "CHAR"},
                                                       {WM_SYSKEYDOWN, "SYSKEYDOWN"},
                                                       {WM_SYSKEYUP, "SYSKEYUP"},
                                                       {WM_TIMER, "TIMER"},
                                                       {WM_HSCROLL, "HSCROLL"},
                                                       {WM_VSCROLL, "VSCROLL"},
                                                       {WM_MOUSEMOVE, "MOUSEMOVE"},
                                                       {WM_LBUTTONDOWN, "LBUTTONDOWN"},
                                                       {WM_LBUTTONUP, "LBUTTONUP"},
                                                       {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"},
                                                       {WM_RBUTTONDOWN, "RBUTTONDOWN"},
                                                       {WM_RBUTTONUP, "RBUTTONUP"},
                                                       {WM_MOUSEWHEEL, "MOUSEWHEEL"},
                                                       {WM_CAPTURECHANGED, "CAPTURECHANGED"},
                                                       {WM_PARENTNOTIFY, "PARENTNOTIFY"},
                                                       {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"},
                                                       {WM_NCLBUTTONUP, "NCLBUTTONUP"},
                                                       {WM_NCMOUSEMOVE, "NCMOUSEMOVE"},
                                                       {WM_NCLBUTTONDBLCLK, "NCLBUTTONDBLCLK"},
                                                       {WM_USER, "USER"},
                                                       {WM_NULL, "NULL"},
                                                       {WM_CLOSE, "CLOSE"},
                                                       {WM_SETTEXT, "SETTEXT"}};
  for (const auto& [message, name] : Names)
    if (message == Msg) return name;
  return "0x" + std::to_string(Msg);
}

// Formats the log in order of arrival. An empty Only keeps every logged message. Only messages
// with a case below get arguments in parentheses; the rest print as "A:SIZE".
std::vector<std::string> TTrace::Lines(std::vector<UINT> Only) const {
  std::vector<std::string> out;
  for (const TTraced& t : Log) {
    if (!Only.empty() && std::find(Only.begin(), Only.end(), t.Msg) == Only.end()) continue;
    std::string s = NameOf(t.Wnd) + ":" + MessageName(t.Msg);
    switch (t.Msg) {
    // WParam holds the other window of the focus change: the one gaining focus for WM_KILLFOCUS,
    // the one losing it for WM_SETFOCUS. NameOf gives "0" for null and "?" for a handle the trace
    // has no name for.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: s += "(" + NameOf(HWND(t.WParam)) + ")"; break;
    case WM_ACTIVATE:
      s += "(" + std::to_string(LoWord(t.WParam)) + "," + NameOf(HWND(t.LParam)) + ")";
      break;
    case WM_NCACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_SHOWWINDOW: s += "(" + std::to_string(t.WParam) + ")"; break;
    case WM_CAPTURECHANGED: s += "(" + NameOf(HWND(t.LParam)) + ")"; break;
    // The low word is the scroll code and the high word the thumb position: a WParam of 5 + (25 <<
    // 16) prints as "(5,25)".
    case WM_VSCROLL:
    case WM_HSCROLL:
      s += "(" + std::to_string(LoWord(t.WParam)) + "," + std::to_string(HiWord(t.WParam)) + ")";
      break;
    // The GET_*_LPARAM macros sign-extend, so points left of or above the client area, which occur
    // under capture, print as negative numbers.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      s += "(" + std::to_string(GET_X_LPARAM(t.LParam)) + "," +
           std::to_string(GET_Y_LPARAM(t.LParam)) + ")";
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSEMOVE: s += "(ht" + std::to_string(t.WParam) + ")"; break;
    // The hit-test code is in the low word of LParam here, not in WParam as for the non-client
    // mouse messages. Narrowing to a signed 16-bit value keeps negative codes readable: 0xFFFE
    // prints as "ht-2".
    case WM_SETCURSOR:
    case WM_MOUSEACTIVATE:
      s += "(ht" + std::to_string(Smallint(LoWord(uintptr_t(t.LParam)))) + ")";
      break;
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_TIMER: s += "(" + std::to_string(t.WParam) + ")"; break;
    default: break;
    }
    out.push_back(s);
  }
  return out;
}

// Logs first, then offers the message to the test's Handler, then falls back to DefWindowProc.
// Because the entry is written before any handling, a message that the Handler swallows is still
// in the trace, and messages sent while handling it appear after it.
LRESULT TraceWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TTrace* t = TTrace::Current();
  // Ignore filters the log only; the Handler still sees those messages.
  if (t && std::find(t->Ignore.begin(), t->Ignore.end(), Msg) == t->Ignore.end())
    t->Log.push_back({Wnd, Msg, WParam, LParam});
  LRESULT r = 0;
  // A Handler that returns true replaces the default processing and r becomes the result, 0 if it
  // was not set. One that returns false has only observed, or edited data behind LParam.
  if (t && t->Handler && t->Handler(Wnd, Msg, WParam, LParam, r)) return r;
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void UserTest::SetUp() {
  // Text in frames and captions uses the fixed-metric font: exact pixels, no system fonts.
  UseFixedMetricTestFont(true);
  detail::ResetForTests();
  // Set after the reset, so nothing sent during the reset can enter this test's log.
  TTrace::Current() = &Trace;
  WNDCLASS wc;
  wc.lpfnWndProc = &TraceWndProc;
  wc.lpszClassName = "Trace";
  RegisterClass(wc);
  // The second class differs only in its name and CS_DBLCLKS, without which a window gets a plain
  // second button-down instead of WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = "TraceDbl";
  RegisterClass(wc);
}

void UserTest::TearDown() {
  // The Handler may capture locals of the test body, which no longer exist, so it goes before the
  // reset can send messages. The trace pointer is cleared last, because Trace dies with the
  // fixture.
  Trace.Handler = nullptr;
  detail::ResetForTests();
  TTrace::Current() = nullptr;
}

HWND UserTest::Make(const std::string& Name, HWND Parent, TRect R, DWORD Style, DWORD ExStyle,
                    const char* Class) {
  // Any Parent makes a child window, so an owned popup has to be created with CreateWindowEx
  // directly and registered in the trace by hand.
  Style |= Parent ? WS_CHILD : WS_POPUP;
  HWND h = CreateWindowEx(ExStyle, Class, Name.c_str(), Style, R.Left, R.Top, R.Width(), R.Height(),
                          Parent, nullptr, nullptr, nullptr);
  EXPECT_TRUE(h) << Name;
  // NameOf pairs the two vectors by index, so they must grow together.
  Trace.Windows.push_back(h);
  Trace.Names.push_back(Name);
  return h;
}

// Runs posted messages, and those they give rise to, until none is left. WM_QUIT is removed but
// neither dispatched nor counted, and ends the loop even if more messages wait.
int UserTest::Pump() {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) break;
    TranslateMessage(&m);
    DispatchMessage(&m);
    // Stops a test whose handling keeps producing messages, such as a WM_PAINT that never
    // validates its window, from hanging the run.
    if (++n > 100000) {
      ADD_FAILURE() << "the queue never empties";
      break;
    }
  }
  return n;
}
