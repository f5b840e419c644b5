// The calculator on the screen: its buttons in the standard look against a golden picture, and
// under the private X server buttons clicked with xdotool and characters typed, the engine's
// display checked and the window matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/rtl/ScopeExit.h"
#include "tests/grid/editors-advanced/CalcTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"

namespace {
// Drives a calculator with input sent through an X server, first alone on a form, then dropped
// down from an edit. The fixture builds the form unshown; each test shows it and pumps before it
// reads button bounds or compares pixels. Clicks and keys arrive asynchronously, so the tests poll
// for the resulting state through WaitFor, which pumps messages meanwhile, and compare the screen
// only after that wait.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

class CalcScreenTest : public FormsTest {
protected:
  // Set before SetUp runs, so the calculator is created with the point as decimal separator, which
  // the expected "2.5" needs.
  LocaleScope Locale{LANG_ENGLISH_US};
  TForm* Form = nullptr;
  TDisplayCalculator* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 222, 153);
    // 202 x 133 is the exact size for buttons 23 high: 6 * 29 + 8 * 3 + 4 wide, 5 * 23 + 6 * 3
    // high. The form adds 10 on each side.
    C = Add<TDisplayCalculator>(Form, "C", Bounds(10, 10, 202, 133));
  }
};
} // namespace

TEST_F(CalcScreenTest, ButtonsLookAsTheGoldenPicture) {
  Form->Show();
  Pump();
  ASSERT_EQ(C->Width(), C->CalcWidth());
  ExpectWindowMatchesGolden(Form->Handle(), "calculator.png");
}

TEST_F(CalcScreenTest, ClickedAndTypedOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is clicked on a display")) return;
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  auto click = [&](TcxCalcButtonKind B) {
    const TRect r = C->Button(B).Bounds;
    screen.ClickAt(C, Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    screen.ExpectShowsCapture(Form->Handle(), AWhen, [&] { Pump(); });
  };
  // 2 + 3 * 4 = by clicks: 20, left to right; the click focused the calculator.
  for (TcxCalcButtonKind b : {cbNum2, cbAdd, cbNum3, cbMul, cbNum4, cbEqual}) click(b);
  EXPECT_TRUE(WaitFor([&] { return C->Display == "20"; })) << C->Display;
  // The keys typed below go to the focused window, so the focus must have arrived first.
  EXPECT_TRUE(WaitFor([&] { return GetFocus() == C->Handle(); }));
  expectScreenAsCaptured("clicked");
  // Typed: "/8=" then the memory store by Ctrl+M.
  xdo("type --delay 30 '/8='");
  // The 20 on the display is the left operand: 20 / 8 = 2.5.
  EXPECT_TRUE(WaitFor([&] { return C->Display == "2.5"; })) << C->Display;
  xdo("key --delay 30 ctrl+m");
  EXPECT_TRUE(WaitFor([&] { return !C->Button(cbMR).Disabled; }));
  expectScreenAsCaptured("memory held");

  // The form is deleted while the local screen still exists; taking it out of Owned first keeps
  // that list free of a dangling pointer.
  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}

TEST_F(CalcScreenTest, ACalcEditOpenedByF4ComputesByClicksAndWritesTheValueBack) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  Form->SetBounds(30, 30, 300, 240);
  C->SetVisible(false);
  auto* edit = Add<TcxCalcEdit>(Form, "Edit", Bounds(10, 10, 150, 21));
  // Declared after screen, so it runs before screen is destroyed, also when an ASSERT returns
  // early.
  TScopeExit cleanUp([this] {
    if (auto it = std::find(Owned.begin(), Owned.end(), Form); it != Owned.end()) {
      Owned.erase(it);
      delete Form;
    }
    Pump();
  });
  Form->Show();
  Pump();
  auto text = [&] {
    AnsiString s;
    edit->GetDisplayText(s);
    return s;
  };
  screen.ClickAt(edit, Point(20, 10));
  ASSERT_TRUE(WaitFor([&] { return edit->Focused() || edit->IsFocused(); }));
  screen.Xdo("key F4");
  ASSERT_TRUE(WaitFor([&] { return edit->DroppedDown(); })) << "F4 did not open the calculator";
  TcxPopupCalculator* calc = edit->Calculator();
  for (TcxCalcButtonKind b : {cbNum2, cbAdd, cbNum3, cbMul, cbNum4, cbEqual}) {
    const TRect r = calc->Button(b).Bounds;
    screen.ClickAt(calc, Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
  // The edit shows the result while the calculator is still open, before Enter.
  EXPECT_TRUE(WaitFor([&] { return text() == "20"; })) << text();
  // The open calculator on the screen as the headless capture paints it.
  screen.ExpectShowsCapture(edit->PopupWindow()->Handle(), "the open calculator",
                            [this] { Pump(); });
  screen.Xdo("key Return");
  EXPECT_TRUE(WaitFor([&] { return !edit->DroppedDown(); })) << "Enter did not close it";
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_DOUBLE_EQ(double(edit->Value()), 20);
  EXPECT_EQ(text(), "20");
}
