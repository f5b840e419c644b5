// Typing on a real display: a form with a centred edit, a memo whose Enter belongs to the form
// and an auto-completing list box, shown through the SDL2 backend on a private X server and
// typed into with xdotool; and a popup placed against the bottom of the work area the display
// reports for the form's monitor. The screen must show what the headless capture of the same
// windows shows.

#include "FormsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class TCentredEdit : public TEdit {
public:
  using TEdit::TEdit;

protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= ES_CENTER;
  }
};

TEST_F(FormsTest, TextTypedOnTheDisplayReachesTheEditsAndTheListAsTheScreenShows) {
  TXvfb x(640, 480);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; nothing is typed on a display";
  if (RunCommand("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL opens D-Bus and loads the X libraries at run time; they keep allocations that are
  // never freed. Leaks of the layer itself are checked by the headless suites.
  __lsan::ScopedDisabler systemLibraries;
#endif
  AnsiString error;
  std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
  ASSERT_TRUE(backend) << error;
  SetUserBackend(std::move(backend));

  TForm* f = MakeForm(20, 20, 300, 230);
  auto* edit = new TCentredEdit(f);
  edit->SetName("Edit");
  edit->SetParent(f);
  edit->SetBounds(10, 10, 200, 21);
  auto* memo = Add<TMemo>(f, "Memo", Bounds(10, 40, 200, 80));
  memo->SetWantReturns(false);
  auto* list = Add<TListBox>(f, "List", Bounds(10, 130, 200, 90));
  for (const char* s : {"alpha", "beta", "bravo", "charlie"}) list->Items()->Add(s);
  f->SetActiveControl(edit);
  f->Show();
  Pump();
  TRect r;
  GetWindowRect(f->Handle(), &r);
  auto xdo = [&](const std::string& Args) {
    RunCommand("DISPLAY=" + x.Display() + " xdotool " + Args + " 2>&1");
  };
  // The pointer stays over the form: without a window manager the keys go to the window under
  // it.
  const TPoint in = edit->ClientToScreen(Point(100, 10));
  xdo("mousemove " + std::to_string(in.X) + " " + std::to_string(in.Y) + " click 1");
  ASSERT_TRUE(WaitOnDisplay([&] { return GetFocus() == edit->Handle(); })) << "no click arrived";
  xdo("type --delay 20 'Ada'");
  EXPECT_TRUE(WaitOnDisplay([&] { return edit->Text() == "Ada"; })) << edit->Text();
  EXPECT_EQ(edit->SelStart(), 3);
  // Tab goes on to the memo; Ctrl+Enter breaks its line although its Enter is the form's.
  xdo("key --delay 20 Tab");
  ASSERT_TRUE(WaitOnDisplay([&] { return GetFocus() == memo->Handle(); }));
  xdo("type --delay 20 'one'");
  xdo("key --delay 20 ctrl+Return");
  xdo("type --delay 20 'two'");
  EXPECT_TRUE(WaitOnDisplay([&] { return memo->Text() == "one\r\ntwo"; })) << memo->Text();
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // On to the list: the typed prefix finds its item.
  xdo("key --delay 20 Tab");
  ASSERT_TRUE(WaitOnDisplay([&] { return GetFocus() == list->Handle(); }));
  xdo("type --delay 20 'br'");
  EXPECT_TRUE(WaitOnDisplay([&] { return list->ItemIndex() == 2; })) << list->ItemIndex();

  // The screen shows what the headless capture shows.
  TempDir dir;
  const std::string typed = dir.File("typed.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), typed));
  TScreenDiff d = CompareScreenWithCapture(x, r, typed);
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed) << d.Said;

  // A popup against the bottom of the work area of the form's monitor, as the display reports
  // it (the whole screen: no panel runs on the private server).
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(f->Handle(), MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor, TRect(0, 0, 640, 480));
  EXPECT_TRUE(PtInRect(info.rcWork, Point(r.Left, r.Top)));
  TForm* popup = MakeForm(r.Left, info.rcWork.Bottom - 60, 120, 60);
  popup->SetColor(clInfoBk);
  popup->Show();
  Pump();
  TRect pr;
  GetWindowRect(popup->Handle(), &pr);
  EXPECT_EQ(pr.Bottom, info.rcWork.Bottom);
  const std::string shown = dir.File("popup.png");
  ASSERT_TRUE(CaptureWindowToPng(popup->Handle(), shown));
  d = CompareScreenWithCapture(x, pr, shown);
  ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
  EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  // The form stays as it was beside it.
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), typed));
  d = CompareScreenWithCapture(x, r, typed);
  EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  Owned.erase(std::find(Owned.begin(), Owned.end(), popup));
  delete popup;
  Owned.erase(std::find(Owned.begin(), Owned.end(), f));
  delete f;
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
