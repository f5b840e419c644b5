// The currency editor under the private X server: an amount typed with xdotool under the
// Turkish separators, a refused third decimal, and the currency format shown once the focus
// leaves, the window matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxFormats.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }
} // namespace

class CurrencyEditScreenTest : public FormsTest {};

TEST_F(CurrencyEditScreenTest, AnAmountTypedOnTheDisplayShowsInTheCurrencyFormat) {
  TXvfb x(640, 480);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start; nothing is typed on a display";
  if (RunCommand("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  LocaleScope locale(LANG_TURKISH_TR);
  GetFormatController()->GetFormats();
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  // SDL and the X libraries it loads keep allocations they never free.
  __lsan::ScopedDisabler systemLibraries;
#endif
  AnsiString error;
  std::unique_ptr<TUserBackend> backend = CreateSdlBackend(&error);
  ASSERT_TRUE(backend) << error;
  SetUserBackend(std::move(backend));
  TForm* form = MakeForm(30, 30, 180, 80);
  form->SetColor(clBtnFace);
  auto* amount = Add<TcxCurrencyEdit>(form, "Amount", Bounds(10, 10, 160, 25));
  auto* other = Add<TcxCurrencyEdit>(form, "Other", Bounds(10, 45, 160, 25));
  for (TcxCurrencyEdit* e : {amount, other}) {
    e->SetAutoSize(false);
    e->SetBounds(e->Left(), e->Top(), 160, 25);
  }
  form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) {
    RunCommand("DISPLAY=" + x.Display() + " xdotool " + Args + " 2>&1");
  };
  auto clickAt = [&](TControl* C) {
    const TPoint s = C->ClientToScreen(Point(5, 8));
    xdo("mousemove " + std::to_string(s.X) + " " + std::to_string(s.Y) + " click 1");
  };
  TRect r;
  GetWindowRect(form->Handle(), &r);
  TempDir dir;
  const std::string capture = dir.File("capture.png");
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    SCOPED_TRACE(AWhen);
    Pump();
    ASSERT_TRUE(CaptureWindowToPng(form->Handle(), capture));
    TScreenDiff d = CompareScreenWithCapture(x, r, capture);
    ASSERT_GE(d.Differing, 0) << "compare failed: " << d.Said;
    EXPECT_LE(d.Differing, d.Allowed) << d.Said;
  };
  TcxCustomInnerTextEdit* inner = amount->InnerTextEdit();
  clickAt(inner);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  // The point becomes the Turkish decimal comma; the third decimal is refused.
  xdo("type --delay 30 '1234.567'");
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "1234,56"; })) << inner->Text();
  expectScreenAsCaptured("typed");
  clickAt(other->InnerTextEdit());
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == other->InnerTextEdit()->Handle(); }));
  EXPECT_TRUE(WaitFor([&] { return inner->Text() == "1.234,56 TL"; })) << inner->Text();
  EXPECT_DOUBLE_EQ(amount->Value(), 1234.56);
  expectScreenAsCaptured("left");

  Owned.erase(std::find(Owned.begin(), Owned.end(), form));
  delete form;
  Pump();
  SetUserBackend(nullptr);
  GetFormatController()->GetFormats();
}
