// System scroll bars, metrics, parameters, monitors, caret and clipboard.

#include "UserTestSupport.h"
#include "platform/rtl/Clock.h"

using Lines = std::vector<std::string>;

namespace {
HWND MakeScrolled(UserTest*, TTrace& Trace) {
  HWND a = CreateWindowEx(0, "Trace", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 116,
                          nullptr, nullptr, nullptr, nullptr);
  Trace.Windows.push_back(a);
  Trace.Names.push_back("A");
  return a;
}
} // namespace

TEST_F(UserTest, ScrollInfoIsClampedAndHidesTheBarWithNothingToScroll) {
  HWND a = MakeScrolled(this, Trace);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 20;
  si.nPos = 500;
  EXPECT_EQ(SetScrollInfo(a, SB_VERT, &si, true), 80); // max - page + 1
  SCROLLINFO got;
  got.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(a, SB_VERT, &got));
  EXPECT_EQ(got.nPos, 80);
  EXPECT_EQ(got.nPage, 20u);
  TRect cr;
  GetClientRect(a, &cr);
  EXPECT_EQ(cr.Width(), 100 - GetSystemMetrics(SM_CXVSCROLL));
  // The page covers the range: the bar goes and the client area grows (WM_SIZE sent).
  Trace.Clear();
  si.fMask = SIF_PAGE;
  si.nPage = 100;
  SetScrollInfo(a, SB_VERT, &si, true);
  GetClientRect(a, &cr);
  EXPECT_EQ(cr.Width(), 100);
  EXPECT_EQ(Trace.Lines({WM_SIZE}).size(), 1u);
  SCROLLBARINFO sbi;
  ASSERT_TRUE(GetScrollBarInfo(a, OBJID_VSCROLL, &sbi));
  EXPECT_TRUE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  // With SIF_DISABLENOSCROLL it stays, disabled.
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(a, SB_VERT, &si, true);
  ASSERT_TRUE(GetScrollBarInfo(a, OBJID_VSCROLL, &sbi));
  EXPECT_FALSE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(UserTest, ScrollBarInfoGeometry) {
  HWND a = MakeScrolled(this, Trace);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 0;
  SetScrollInfo(a, SB_VERT, &si, true);
  SCROLLBARINFO sbi;
  ASSERT_TRUE(GetScrollBarInfo(a, OBJID_VSCROLL, &sbi));
  EXPECT_EQ(sbi.rcScrollBar, TRect(84, 0, 100, 116));
  EXPECT_EQ(sbi.dxyLineButton, 16);
  // Track of 116 - 32 = 84 pixels; a quarter of the range: a thumb of 21 at the top.
  EXPECT_EQ(sbi.xyThumbTop, 16);
  EXPECT_EQ(sbi.xyThumbBottom, 37);
  SetScrollPos(a, SB_VERT, 75, true);
  GetScrollBarInfo(a, OBJID_VSCROLL, &sbi);
  EXPECT_EQ(sbi.xyThumbBottom, 116 - 16);
  // Off as a library entry, as on a system without it.
  HMODULE user32 = LoadLibrary("user32.dll");
  ASSERT_TRUE(user32);
  EXPECT_TRUE(GetProcAddress(user32, "GetScrollBarInfo"));
  SetLibraryProcEnabled("user32", "GetScrollBarInfo", false);
  EXPECT_FALSE(GetProcAddress(user32, "GetScrollBarInfo"));
  SetLibraryProcEnabled("user32", "GetScrollBarInfo", true);
}

TEST_F(UserTest, ClicksOnScrollBarPartsSendScrollCodesWithAutoRepeat) {
  TManualClockScope clock;
  HWND a = MakeScrolled(this, Trace);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 30;
  SetScrollInfo(a, SB_VERT, &si, true);
  Pump();
  // Down arrow held: one line at once, repeats after the delay, then end-scroll.
  Trace.Clear();
  InjectMouse(92, 110, TInjectMouse::Down);
  Pump();
  clock.Advance(250);
  Pump();
  clock.Advance(50);
  Pump();
  InjectMouse(92, 110, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_VSCROLL}),
            (Lines{"A:VSCROLL(1,0)", "A:VSCROLL(1,0)", "A:VSCROLL(1,0)", "A:VSCROLL(8,0)"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Page area below the thumb.
  Trace.Clear();
  InjectMouse(92, 90, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_VSCROLL}), (Lines{"A:VSCROLL(3,0)", "A:VSCROLL(8,0)"}));
}

TEST_F(UserTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  HWND a = MakeScrolled(this, Trace);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 0;
  SetScrollInfo(a, SB_VERT, &si, true);
  Pump();
  Trace.Clear();
  InjectMouse(92, 20, TInjectMouse::Down);      // on the thumb (16..37)
  InjectMouse(92, 20 + 21, TInjectMouse::Move); // a quarter of the free track (84 - 21 = 63)
  InjectMouse(92, 500, TInjectMouse::Move);     // far below: clamped at the end
  InjectMouse(92, 500, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Trace.Lines({WM_VSCROLL}),
            (Lines{"A:VSCROLL(5,25)", "A:VSCROLL(5,75)", "A:VSCROLL(4,75)", "A:VSCROLL(8,0)"}));
  // The position is the application's to set.
  EXPECT_EQ(GetScrollPos(a, SB_VERT), 0);
}

TEST_F(UserTest, MonitorsOfOneAndTwoMonitorLayouts) {
  struct Case {
    const char* Name;
    std::vector<TMonitorDesc> Layout;
    TPoint Probe;
    DWORD Flags;
    int Expected; // index into Layout, -1 = none
  } cases[] = {
      {"one, inside",
       {{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}},
       {500, 500},
       MONITOR_DEFAULTTONULL,
       0},
      {"one, outside, null",
       {{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}},
       {2000, 10},
       MONITOR_DEFAULTTONULL,
       -1},
      {"one, outside, nearest",
       {{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}},
       {2000, 10},
       MONITOR_DEFAULTTONEAREST,
       0},
      {"two, on the second",
       {{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 994), true},
        {TRect(1280, 0, 2560, 1024), TRect(1280, 0, 2560, 1024), false}},
       {1500, 10},
       MONITOR_DEFAULTTONULL,
       1},
      {"two, left of both, primary",
       {{TRect(1280, 0, 2560, 1024), TRect(1280, 0, 2560, 1024), false},
        {TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 994), true}},
       {-50, 10},
       MONITOR_DEFAULTTOPRIMARY,
       1},
      {"two, beyond the right, nearest",
       {{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 994), true},
        {TRect(1280, 0, 2560, 1024), TRect(1280, 0, 2560, 1024), false}},
       {3000, 500},
       MONITOR_DEFAULTTONEAREST,
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    SetHeadlessMonitors(k.Layout);
    HMONITOR m = MonitorFromPoint(k.Probe, k.Flags);
    if (k.Expected < 0) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    MONITORINFO mi;
    ASSERT_TRUE(GetMonitorInfo(m, &mi));
    EXPECT_EQ(mi.rcMonitor, k.Layout[size_t(k.Expected)].Bounds);
    EXPECT_EQ(mi.rcWork, k.Layout[size_t(k.Expected)].WorkArea);
    EXPECT_EQ((mi.dwFlags & MONITORINFOF_PRIMARY) != 0, k.Layout[size_t(k.Expected)].Primary);
  }
  // A window mostly on the second monitor belongs to it; the work area is the primary's.
  SetHeadlessMonitors(cases[3].Layout);
  HWND w = Make("W", nullptr, Bounds(1200, 100, 300, 200));
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_EQ(mi.rcMonitor.Left, 1280);
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, TRect(0, 0, 1280, 994));
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  // Maximising fills the work area of the window's monitor.
  ShowWindow(w, SW_SHOWMAXIMIZED);
  TRect wr;
  GetWindowRect(w, &wr);
  EXPECT_EQ(wr, TRect(1280, 0, 2560, 1024));
  SetHeadlessMonitors({});
}

TEST_F(UserTest, MetricsParametersAndVersion) {
  struct {
    int Index, Value;
  } metrics[] = {{SM_CXVSCROLL, 16},  {SM_CYHSCROLL, 16},        {SM_CXDOUBLECLK, 4},
                 {SM_CYDOUBLECLK, 4}, {SM_MOUSEWHEELPRESENT, 1}, {SM_MIDEASTENABLED, 0},
                 {SM_CXDRAG, 4}};
  for (auto& m : metrics) EXPECT_EQ(GetSystemMetrics(m.Index), m.Value) << m.Index;
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  NONCLIENTMETRICS ncm;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  EXPECT_EQ(ncm.iScrollWidth, 16);
  EXPECT_EQ(std::string(ncm.lfMessageFont.lfFaceName), "Tahoma");
  OSVERSIONINFO vi;
  ASSERT_TRUE(GetVersionEx(&vi));
  EXPECT_EQ(vi.dwMajorVersion, 5u);
  EXPECT_EQ(vi.dwMinorVersion, 1u);
}

TEST_F(UserTest, ScrollBarMetricsFollowTheNonClientMetricsSet) {
  NONCLIENTMETRICS ncm;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  NONCLIENTMETRICS wide = ncm;
  wide.iScrollWidth = 21;
  wide.iScrollHeight = 19;
  ASSERT_TRUE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof wide, &wide, 0));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 21);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 19);
  ASSERT_TRUE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
}

TEST_F(UserTest, CaretBlinksOnTheClockAndHidesWhilePainting) {
  TManualClockScope clock;
  HWND a = Make("A", nullptr, Bounds(0, 0, 40, 40));
  Pump();
  ASSERT_TRUE(CreateCaret(a, nullptr, 2, 10));
  SetCaretPos(5, 5);
  ShowCaret(a);
  int w, h;
  auto before = WindowPixels(a, &w, &h);
  uint32_t on = before[size_t(6) * w + 5];
  clock.Advance(GetCaretBlinkTime());
  Pump();
  auto after = WindowPixels(a, &w, &h);
  EXPECT_NE(after[size_t(6) * w + 5], on); // blinked off: inverted back
  TPoint p;
  GetCaretPos(&p);
  EXPECT_EQ(p, TPoint(5, 5));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(GetCaretPos(&p));
}

// A shown caret moved stands inverted at its last place only, whether the queue emptied (a
// pump) or the pixels were read at once; its old places are restored. Hidden while moved, it
// stays hidden; moved onto its own place, it stays on.
TEST_F(UserTest, AMovedCaretIsDrawnOnceAtItsLastPlace) {
  TManualClockScope clock; // no blink meanwhile
  HWND a = Make("A", nullptr, Bounds(0, 0, 40, 40));
  Pump();
  HDC dc = GetDC(a);
  const TRect all(0, 0, 40, 40);
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(a, dc);
  int w, h;
  const auto blank = WindowPixels(a, &w, &h);
  auto at = [&](const std::vector<uint32_t>& P, int X, int Y) { return P[size_t(Y) * w + X]; };
  ASSERT_TRUE(CreateCaret(a, nullptr, 2, 10));
  ShowCaret(a);
  for (bool pump : {false, true}) {
    SCOPED_TRACE(pump ? "pumped" : "read at once");
    for (int x = 4; x <= 20; x += 4) SetCaretPos(x, 5);
    if (pump) Pump();
    auto px = WindowPixels(a, &w, &h);
    EXPECT_NE(at(px, 21, 6), at(blank, 21, 6)); // the last place is inverted
    for (int x = 4; x < 20; x += 4) EXPECT_EQ(at(px, x + 1, 6), at(blank, x + 1, 6)) << x;
    SetCaretPos(20, 5); // where it stands
    px = WindowPixels(a, &w, &h);
    EXPECT_NE(at(px, 21, 6), at(blank, 21, 6));
    SetCaretPos(0, 0);
    Pump();
  }
  HideCaret(a);
  SetCaretPos(8, 5);
  Pump();
  EXPECT_EQ(WindowPixels(a, &w, &h), blank);
  ShowCaret(a);
  EXPECT_NE(at(WindowPixels(a, &w, &h), 9, 6), at(blank, 9, 6));
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(WindowPixels(a, &w, &h), blank);
}

TEST_F(UserTest, ACaretGoesWithTheWindowThatOwnsIt) {
  // A child holding the caret is freed with its parent, without a focus change that would
  // destroy the caret first: the caret goes with it, and painting goes on.
  HWND parent = Make("P", nullptr, Bounds(0, 0, 60, 40));
  HWND child = Make("C", parent, Bounds(5, 5, 30, 20), WS_CHILD | WS_VISIBLE);
  Pump();
  ASSERT_TRUE(CreateCaret(child, nullptr, 2, 10));
  ShowCaret(child);
  EXPECT_TRUE(DestroyWindow(parent));
  TPoint p;
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(HideCaret(nullptr));
  HWND other = Make("O", nullptr, Bounds(0, 0, 40, 40));
  InvalidateRect(other, nullptr, true);
  Pump();
  EXPECT_FALSE(DestroyCaret());
}

TEST_F(UserTest, ClipboardKeepsTextAndFormats) {
  EXPECT_TRUE(SetClipboardText("Sayaç Okuma"_a));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardText(), "Sayaç Okuma"_a);
  UINT fmt = RegisterClipboardFormat("Grid Rows");
  EXPECT_EQ(RegisterClipboardFormat("Grid Rows"), fmt);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr)); // already open
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, std::string("BMdata"));
  SetClipboardData(fmt, std::string("\x01\x02", 2));
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::string bytes;
  EXPECT_TRUE(GetClipboardData(CF_BITMAP, &bytes));
  EXPECT_EQ(bytes, "BMdata");
  EXPECT_TRUE(GetClipboardData(fmt, &bytes));
  EXPECT_EQ(bytes.size(), 2u);
  CloseClipboard();
  // Without opening, data cannot be set.
  EXPECT_FALSE(SetClipboardData(CF_TEXT, "x"));
}
