// A change of the system colour scheme reaches the windows as WM_SYSCOLORCHANGE.

#include "tests/platform/user/UserTestSupport.h"

using Lines = std::vector<std::string>;

namespace {
struct TSysColorSink : TObject {
  int Changes = 0;
  COLORREF FaceSeen = 0;
  void WndProc(TMessage& M) {
    if (M.Msg == WM_SYSCOLORCHANGE) {
      ++Changes;
      FaceSeen = GetSysColor(COLOR_BTNFACE); // the new scheme is in place when it arrives
    }
  }
};
} // namespace

TEST_F(UserTest, SetSysColorsSendsSysColorChangeToTopLevelAndUtilityWindows) {
  HWND a = Make("A", nullptr, Bounds(0, 0, 10, 10));
  Make("C", a, Bounds(0, 0, 5, 5));
  TSysColorSink sink;
  HWND util = AllocateHWnd(MakeEvent<&TSysColorSink::WndProc>(&sink));
  const int element = COLOR_BTNFACE;
  const COLORREF value = RGB(1, 2, 3);
  SetSysColors(1, &element, &value);
  // Sent, not posted: it has arrived before the caller goes on.
  EXPECT_EQ(sink.Changes, 1);
  EXPECT_EQ(sink.FaceSeen, RGB(1, 2, 3));
  EXPECT_EQ(Trace.Lines({WM_SYSCOLORCHANGE}), (Lines{"A:0x21"}));
  ResetSysColors();
  EXPECT_EQ(sink.Changes, 2);
  EXPECT_EQ(sink.FaceSeen, GetSysColor(COLOR_BTNFACE));
  DeallocateHWnd(util);
}
