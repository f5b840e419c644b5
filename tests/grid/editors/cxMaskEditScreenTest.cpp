// The mask editor on the screen: focused and unfocused editors against their golden picture,
// and under the private X server digits typed with xdotool into a standard mask and into an
// auto-completing expression, the masked text and the caret as the keys left them, the window
// matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "grid/editors/cxMaskEdit.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"

namespace {

class MaskEditScreenTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxMaskEdit* Time = nullptr;  // «00:00;1;_»
  TcxMaskEdit* Kept = nullptr;  // the same, blanks kept when unfocused
  TcxMaskEdit* Clock = nullptr; // «\d\d:\d\d» with auto-completion
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(30, 30, 180, 115);
    Form->SetColor(clBtnFace);
    Time = Add<TcxMaskEdit>(Form, "Time", Bounds(10, 10, 160, 25));
    Kept = Add<TcxMaskEdit>(Form, "Kept", Bounds(10, 45, 160, 25));
    Clock = Add<TcxMaskEdit>(Form, "Clock", Bounds(10, 80, 160, 25));
    // The inner edit keeps a sunken border of its own inside the editor's frame; at the measured
    // height that border hides the bottom of the text, and with it the mask's blanks. The
    // editors are made taller than measured so that the blanks show.
    for (TcxMaskEdit* e : {Time, Kept, Clock}) {
      e->SetAutoSize(false);
      e->SetBounds(e->Left(), e->Top(), 160, 25);
    }
    for (TcxMaskEdit* e : {Time, Kept}) e->GetProperties()->SetEditMask("00:99;1;_");
    Kept->GetProperties()->SetKeepBlanksUnfocused(true);
    Clock->GetProperties()->SetMaskKind(emkRegExprEx);
    Clock->GetProperties()->SetEditMask("\\d\\d:\\d\\d");
  }
  static AnsiString Shown(TcxMaskEdit* E) { return E->InnerTextEdit()->Text(); }
};

// The X server works at its own pace: up to five seconds.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

} // namespace

TEST_F(MaskEditScreenTest, FocusedAndUnfocusedEditorsLookAsTheGoldenPicture) {
  Time->SetEditValue(Variant(AnsiString("12:__")));
  Kept->SetEditValue(Variant(AnsiString("12:__")));
  Clock->SetEditValue(Variant(AnsiString("09:3")));
  Form->Show();
  Pump();
  ASSERT_EQ(Shown(Time), "12:  ");
  ASSERT_EQ(Shown(Kept), "12:__");
  ExpectWindowMatchesGolden(Form->Handle(), "mask_edit_unfocused.png");
  // Focused, the standard mask shows its blanks and the caret cell selected.
  Time->InnerTextEdit()->SetFocus();
  Pump();
  Time->SetSelStart(3);
  Pump();
  ASSERT_EQ(Shown(Time), "12:__");
  ASSERT_EQ(Time->InnerTextEdit()->SelLength(), 1);
  ExpectWindowMatchesGolden(Form->Handle(), "mask_edit_focused.png");
}

TEST_F(MaskEditScreenTest, TypedDigitsFillTheMaskOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is typed on a display")) return;
  Time->GetProperties()->SetAutoSelect(false);
  Form->Show();
  Pump();
  auto xdo = [&](const std::string& Args) { screen.Xdo(Args); };
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    screen.ExpectShowsCapture(Form->Handle(), AWhen, [&] { Pump(); });
  };

  // A click at the left edge puts the caret cell on the first blank.
  TcxCustomInnerTextEdit* inner = Time->InnerTextEdit();
  const TPoint in = inner->ClientToScreen(Point(1, 8));
  screen.ClickAt(in);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == inner->Handle(); })) << "no click arrived";
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "__:__"; })) << Shown(Time);
  EXPECT_EQ(inner->SelStart(), 0);
  EXPECT_EQ(inner->SelLength(), 1);
  // Two digits: the caret cell passes the separator by itself.
  xdo("type --delay 30 '12'");
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "12:__" && inner->SelStart() == 3; }))
      << Shown(Time);
  EXPECT_EQ(inner->SelLength(), 1);
  expectScreenAsCaptured("after 12");
  // A letter is refused; two more digits fill the mask, the caret at the end.
  xdo("type --delay 30 'x34'");
  EXPECT_TRUE(WaitFor([&] { return Shown(Time) == "12:34" && inner->SelStart() == 5; }))
      << Shown(Time);
  expectScreenAsCaptured("after 34");

  // The auto-completing expression inserts the separator after two digits.
  TcxCustomInnerTextEdit* clock = Clock->InnerTextEdit();
  const TPoint at = clock->ClientToScreen(Point(40, 8));
  screen.ClickAt(at);
  ASSERT_TRUE(WaitFor([&] { return GetFocus() == clock->Handle(); })) << "no click arrived";
  EXPECT_EQ(VarToStr(Time->EditValue()), "12:34"); // the first editor kept its entry
  xdo("type --delay 30 '09'");
  EXPECT_TRUE(WaitFor([&] { return Shown(Clock) == "09:" && clock->SelStart() == 3; }))
      << Shown(Clock);
  xdo("key --delay 30 BackSpace");
  EXPECT_TRUE(WaitFor([&] { return Shown(Clock) == "0" && clock->SelStart() == 1; }))
      << Shown(Clock);
  xdo("type --delay 30 '930'");
  EXPECT_TRUE(WaitFor([&] { return Shown(Clock) == "09:30"; })) << Shown(Clock);
  expectScreenAsCaptured("clock typed");

  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}
