// Spin edit and up-down arrows: auto-repeat of held arrows on the manual clock, keys, limits,
// typing, and the look of the spin buttons.

#include <climits>

#include "platform/rtl/SysUtils.h"

#include "ComCtrlsTestSupport.h"
#include "platform/forms/ComCtrls.h"

namespace {
struct TChanges : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class SpinEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TSpinEdit* Spin = nullptr;
  TEdit* Other = nullptr;
  TChanges Changes;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(0, 0, 200, 60);
    Spin = Add<TSpinEdit>(Form, "S", Bounds(5, 5, 80, 21));
    Other = Add<TEdit>(Form, "O", Bounds(100, 5, 60, 21));
    Spin->SetOnChange(MakeEvent<&TChanges::Changed>(&Changes));
    Form->SetActiveControl(Spin);
    Form->Show();
    Pump();
  }
  void Press(TControl* C, int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Down);
    Pump();
  }
  void MoveTo(TControl* C, int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y);
    Pump();
  }
  void Release(TControl* C, int X, int Y) {
    TPoint p = At(C, X, Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Up);
    Pump();
  }
  void Wait(UInt64 Ms) {
    // Ticks come one per period at most: advance in steps no longer than a period.
    while (Ms > 0) {
      UInt64 step = std::min<UInt64>(Ms, 50);
      Clock.Advance(step);
      Pump();
      Ms -= step;
    }
  }
};
} // namespace

TEST_F(SpinEditTest, AHeldArrowStepsOnceThenRepeatsAfterTheDelay) {
  TSpinButton* btn = Spin->Button();
  ASSERT_EQ(btn->Parent(), Spin);
  EXPECT_EQ(btn->BoundsRect().Right, Spin->ClientWidth()); // inside the edit's right edge
  const int upY = 2, downY = btn->Height() - 3;
  Spin->SetValue(10);
  Changes.Count = 0;
  Other->SetFocus();
  Pump();
  Press(btn, 5, upY);
  EXPECT_TRUE(Spin->Focused()); // the arrows give the edit the focus
  struct Step {
    const char* What;
    UInt64 Wait;
    int Expected;
  } held[] = {
      {"the press itself", 0, 11},
      {"before the delay", TSpinButton::RepeatDelay - 50, 11},
      {"the delay over", 50, 12},
      {"three periods", 3 * TSpinButton::RepeatPeriod, 15},
  };
  for (const Step& s : held) {
    Wait(s.Wait);
    EXPECT_EQ(Spin->Value(), s.Expected) << s.What;
  }
  MoveTo(btn, 5, downY); // held, but over the other arrow: no steps
  Wait(3 * TSpinButton::RepeatPeriod);
  EXPECT_EQ(Spin->Value(), 15);
  MoveTo(btn, 5, upY);
  Wait(TSpinButton::RepeatPeriod);
  EXPECT_EQ(Spin->Value(), 16);
  Release(btn, 5, upY);
  Wait(5 * TSpinButton::RepeatPeriod);
  EXPECT_EQ(Spin->Value(), 16);
  EXPECT_EQ(Changes.Count, 6);
  // The down arrow: one step at once, none more before the delay.
  Clock.Advance(1000);
  Press(btn, 5, downY);
  Wait(TSpinButton::RepeatDelay - 50);
  Release(btn, 5, downY);
  EXPECT_EQ(Spin->Value(), 15);
}

TEST_F(SpinEditTest, KeysAndArrowsStepInsideTheLimits) {
  Spin->SetMinValue(1);
  Spin->SetMaxValue(31);
  Spin->SetIncrement(2);
  Spin->SetValue(10);
  struct Case {
    Word Key;
    int Expected;
  } cases[] = {
      {VK_UP, 12},   {VK_DOWN, 10}, {VK_PRIOR, 30}, {VK_UP, 31}, // held at MaxValue
      {VK_NEXT, 11}, {VK_NEXT, 1},  {VK_DOWN, 1},                // held at MinValue
  };
  for (const Case& c : cases) {
    InjectKeyPress(c.Key);
    Pump();
    EXPECT_EQ(Spin->Value(), c.Expected) << "key " << c.Key;
    EXPECT_EQ(Spin->Text(), IntToStr(c.Expected));
  }
  Spin->SetReadOnly(true); // read-only: no steps
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_EQ(Spin->Value(), 1);
}

TEST_F(SpinEditTest, LeavingPutsTheTextBackInRange) {
  Spin->SetMinValue(1);
  Spin->SetMaxValue(31);
  struct Case {
    const char* Typed;
    const char* AfterExit;
  } cases[] = {
      {"45", "31"}, {"0", "1"}, {"", "1"}, {"-7", "1"}, {"007", "7"}, {"12", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Spin->SetFocus();
    Pump();
    Spin->SelectAll();
    InjectKeyPress(VK_DELETE);
    InjectText(c.Typed);
    Pump();
    EXPECT_EQ(Spin->Text(), c.Typed);
    Other->SetFocus();
    Pump();
    EXPECT_EQ(Spin->Text(), c.AfterExit);
  }
  // Text that is no number reads as MinValue; so does none.
  Spin->SetText("abc");
  EXPECT_EQ(Spin->Value(), 1);
  Spin->SetText("");
  EXPECT_EQ(Spin->Value(), 1);
  // Without limits a step stops at the end of the integers instead of wrapping.
  Spin->SetMinValue(0);
  Spin->SetMaxValue(0);
  Spin->SetValue(INT_MAX - 1);
  Spin->SetFocus();
  Pump();
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_UP);
  Pump();
  EXPECT_EQ(Spin->Value(), INT_MAX);
}

TEST_F(SpinEditTest, OnlyDigitsAndSignsMayBeTypedAndNothingWithoutTheEditor) {
  Spin->SelectAll();
  int beeps = BeepCount();
  InjectText("1a2.3");
  Pump();
  EXPECT_EQ(Spin->Text(), "123");
  EXPECT_EQ(BeepCount(), beeps + 2);
  Spin->SetEditorEnabled(false);
  Spin->SelectAll();
  InjectText("45");
  Pump();
  EXPECT_EQ(Spin->Text(), "123");
  InjectKeyPress(VK_UP); // the arrows still work
  Pump();
  EXPECT_EQ(Spin->Value(), 124);
}

TEST_F(SpinEditTest, LooksAsItsGoldenPicture) {
  Other->SetFocus();
  Spin->SetValue(42);
  Pump();
  ExpectWindowMatchesGolden(Spin->Handle(), "spinedit.png");
}

TEST_F(SpinEditTest, UpDownRepeatsReadsItsAssociateAndTakesItsRightEnd) {
  auto* ud = Add<TUpDown>(Form, "UD", Bounds(0, 0, 17, 10));
  ud->SetMin(0);
  ud->SetMax(50);
  ud->SetAssociate(Other);
  EXPECT_EQ(Other->Width(), 60 - 17);
  EXPECT_EQ(ud->BoundsRect(), Bounds(100 + 43, 5, 17, 21));
  EXPECT_EQ(Other->Text(), "0");
  Other->SetFocus();
  Pump();
  Other->SelectAll();
  InjectText("20"); // typed: the next step starts there
  Pump();
  Press(ud, 5, 2);
  Wait(TSpinButton::RepeatDelay + 2 * TSpinButton::RepeatPeriod);
  Release(ud, 5, 2);
  EXPECT_EQ(ud->Position(), 24);
  EXPECT_EQ(Other->Text(), "24");
  Wait(500);
  EXPECT_EQ(ud->Position(), 24);
  EXPECT_EQ(ud->PressedButton(), -1);
}
