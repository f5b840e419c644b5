// The spin editor on a form: steps by kind against a range, the repeat of a held button on the
// manual clock, the stepping keys and the wheel, the key filter under the Turkish and English
// decimal separators, conversions between text and value, clamping, and the button layouts.
#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxSpinEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// The two locales differ in what matters here, the decimal separator: Turkish writes a comma and
// English a point, so the same float step reads "0,75" under one and "1.25" under the other.
constexpr LCID Turkish = 0x041F, English = 0x0409;

// The fixture shows a form with the spin editor under test and a plain text editor that exists to
// take the focus away from it. The helpers that inject input or move the focus pump the message
// queue before returning, so a check made right after them sees the finished result. Code that
// calls InjectMouse or InjectKey directly has to pump for itself.
class SpinEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxSpinEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 220, 60);
    E = Add<TcxSpinEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 35, 150, 21));
    Form->Show();
    Pump();
  }
  TcxCustomSpinEditProperties* Props() const { return E->GetProperties(); }
  // Goes to the inner text edit, since that is the control that receives the typed keys and whose
  // text Shown() reads.
  void Focus() {
    E->InnerTextEdit()->SetFocus();
    Pump();
  }
  // Moving to the other editor makes the spin editor go through its exit: a typed or stepped text
  // is posted to EditValue and a running repeat ends.
  void Unfocus() {
    Other->InnerTextEdit()->SetFocus();
    Pump();
  }
  AnsiString Shown() const { return E->InnerTextEdit()->Text(); }
  TRect ButtonRect(int I) const { return E->ViewInfo()->Button(I)->Bounds; }
  // The button's rectangle is in the editor's own coordinates; At turns its centre into the point
  // InjectMouse is given. Button 0 steps down and 1 up; with fast buttons shown, 2 is the large
  // step down and 3 the large step up. The rectangle is read on each call, so ask again after a
  // layout change.
  TPoint ButtonCentre(int I) const {
    const TRect r = ButtonRect(I);
    return At(E, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Type(const char* S) {
    InjectText(S);
    Pump();
  }
  void Key(int VK) {
    InjectKeyPress(VK);
    Pump();
  }
};

// One step from a given start value. Kind uses the same numbering as the buttons: 0 and 1 step
// down and up by Increment, 2 and 3 down and up by the large increment. Min equal to Max means
// there is no range at all. Changed is expected both from DoStep and from EditModified.
struct StepCase {
  const char* Name;
  LCID Locale;
  TcxSpinEditValueType Type;
  double Min, Max, Increment;
  double Value;
  int Kind;
  bool Changed;
  const char* Shown;
};

} // namespace

// A step past a bound stops on it: 9.5 + 1 gives 10, and 4 - 10 gives 0. A value already outside
// is brought to the nearer bound when stepped towards the range (-3 up gives 0, not -2) and left
// alone when stepped away from it.
TEST_F(SpinEditTest, StepsAgainstTheRange) {
  const StepCase cases[] = {
      {"clamped at the top", English, vtFloat, 0, 10, 1, 9.5, 1, true, "10"},
      {"at the top, up refused", English, vtFloat, 0, 10, 1, 10, 1, false, "10"},
      {"below the range, up to min", English, vtFloat, 0, 10, 1, -3, 1, true, "0"},
      {"below the range, down refused", English, vtFloat, 0, 10, 1, -3, 0, false, "-3"},
      {"above the range, down to max", English, vtInt, 0, 10, 1, 12, 2, true, "10"},
      {"above the range, up refused", English, vtInt, 0, 10, 1, 12, 3, false, "12"},
      {"clamped at the bottom by the large step", English, vtInt, 0, 100, 1, 4, 2, true, "0"},
      {"min = max is no range", English, vtFloat, 5, 5, 1, 5, 1, true, "6"},
      {"no range goes negative", English, vtInt, 0, 0, 1, -3, 0, true, "-4"},
      {"page up adds the large increment", English, vtInt, 0, 0, 1, 0, 3, true, "10"},
      {"integer increment rounds down", English, vtInt, 0, 0, 2.5, 0, 1, true, "2"},
      {"integer increment rounds halves to even", English, vtInt, 0, 0, 3.5, 0, 1, true, "4"},
      {"integer increment of a half steps by nothing", English, vtInt, 0, 0, 0.5, 7, 1, false, "7"},
      {"float step, English separator", English, vtFloat, 0, 0, 0.25, 1, 1, true, "1.25"},
      {"float step, Turkish separator", Turkish, vtFloat, 0, 0, 0.25, 1, 0, true, "0,75"},
      {"float step in a range, Turkish", Turkish, vtFloat, -1, 1, 0.5, 0.75, 1, true, "1"},
      // Past the 32-bit range the value keeps its size: neither wrapped nor cut to 2147483647.
      {"integer value past 32 bits", English, vtInt, 0, 0, 1, 3e9, 1, true, "3000000001"},
      {"integer value past 32 bits, down", English, vtInt, 0, 0, 1, -3e9, 0, true, "-3000000001"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LocaleScope locale(c.Locale);
    Unfocus();
    // The focus is taken away before the settings change, and the value is set after them, so a
    // start value such as -3 or 12 can stand outside the range when the step begins.
    Props()->BeginUpdate();
    Props()->SetValueType(c.Type);
    // The range is first opened wide and then narrowed, so the minimum is never above the maximum
    // at any of these calls, whatever bounds the previous case left.
    Props()->SetMinValue(-1e300);
    Props()->SetMaxValue(1e300);
    Props()->SetMinValue(c.Min);
    Props()->SetMaxValue(c.Max);
    Props()->SetIncrement(c.Increment);
    Props()->EndUpdate();
    E->SetEditValue(Variant(c.Value));
    Focus();
    // A refused step returns false and must leave both the text and the modified flag untouched.
    // An integer increment of 0.5 counts as refused too: it rounds to 0, so 7 stays 7.
    EXPECT_EQ(E->DoStep(c.Kind), c.Changed);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(E->EditModified(), c.Changed);
    // Done before the next case calls Unfocus, so that no step of this case is still pending when
    // the editor is left.
    E->Reset();
  }
}

// The clock moves only when Advance is called, which lets the test check both sides of each
// deadline. The press steps at once, the first repeat comes after 400 ms and the following ones
// every 100 ms, so the text reads 1, 2, 3 and 4 at 0, 400, 500 and 600 ms.
TEST_F(SpinEditTest, HeldButtonRepeatsOnTheClock) {
  LocaleScope locale(English);
  Props()->SetValueType(vtInt);
  Focus();
  const TPoint up = ButtonCentre(1);
  // The pointer has to be over the button before the press; the move alone makes it hot.
  InjectMouse(up.X, up.Y, TInjectMouse::Move);
  Pump();
  ASSERT_EQ(E->ViewInfo()->Button(1)->State, ebsSelected);
  InjectMouse(up.X, up.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(Shown(), "1"); // at once
  EXPECT_TRUE(E->IsRepeating());
  Clock.Advance(399);
  Pump();
  EXPECT_EQ(Shown(), "1");
  Clock.Advance(1); // 400 ms
  Pump();
  EXPECT_EQ(Shown(), "2");
  Clock.Advance(99);
  Pump();
  EXPECT_EQ(Shown(), "2");
  Clock.Advance(1); // 500 ms
  Pump();
  EXPECT_EQ(Shown(), "3");
  Clock.Advance(100); // 600 ms
  Pump();
  EXPECT_EQ(Shown(), "4");
  InjectMouse(up.X, up.Y, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(E->IsRepeating());
  EXPECT_EQ(E->ViewInfo()->Button(1)->State, ebsSelected); // hot again, no longer pressed
  // Long enough for ten more repeats, had the release not ended them.
  Clock.Advance(1000);
  Pump();
  EXPECT_EQ(Shown(), "4");
  // The down button repeats the other way; leaving the editor stops it.
  const TPoint down = ButtonCentre(0);
  InjectMouse(down.X, down.Y, TInjectMouse::Move);
  Pump();
  InjectMouse(down.X, down.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(Shown(), "3");
  Clock.Advance(400);
  Pump();
  EXPECT_EQ(Shown(), "2");
  // The mouse button is still down here, so it is the loss of the focus that ends the repeat. A
  // surviving repeat would go on stepping below 2 during the next second.
  Unfocus();
  EXPECT_FALSE(E->IsRepeating());
  InjectMouse(down.X, down.Y, TInjectMouse::Up);
  Clock.Advance(1000);
  Pump();
  EXPECT_EQ(E->EditValue().AsInteger(), 2);
}

// A read-only editor still draws its button pressed, but the press starts no repeat. The 500 ms
// would cover the first delay and one further repeat.
TEST_F(SpinEditTest, ReadOnlyButtonNeitherStepsNorRepeats) {
  Props()->SetReadOnly(true);
  Focus();
  const TPoint up = ButtonCentre(1);
  InjectMouse(up.X, up.Y, TInjectMouse::Move);
  Pump();
  InjectMouse(up.X, up.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(E->ViewInfo()->Button(1)->State, ebsPressed);
  EXPECT_FALSE(E->IsRepeating());
  Clock.Advance(500);
  Pump();
  InjectMouse(up.X, up.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Shown(), "0"); // DoEditing refuses a read-only editor
}

// Up and Down step by 1, Page Up and Page Down by 10, so the first four keys go 0, 1, 11, 1, 0.
TEST_F(SpinEditTest, StepKeysAndTheWheel) {
  LocaleScope locale(English);
  Props()->SetValueType(vtInt);
  Focus();
  Key(VK_UP);
  EXPECT_EQ(Shown(), "1");
  Key(VK_PRIOR);
  EXPECT_EQ(Shown(), "11");
  Key(VK_NEXT);
  Key(VK_DOWN);
  EXPECT_EQ(Shown(), "0");
  // A key held shows its button pressed until it goes up.
  InjectKey(VK_UP, true);
  Pump();
  // PressedState is one more than the index of the pressed button, here 2 for button 1, which
  // leaves 0 free to mean that none is pressed.
  EXPECT_EQ(E->PressedState(), 2);
  EXPECT_EQ(E->ViewInfo()->Button(1)->State, ebsPressed);
  InjectKey(VK_UP, false);
  Pump();
  EXPECT_EQ(E->PressedState(), 0);
  EXPECT_NE(E->ViewInfo()->Button(1)->State, ebsPressed);
  EXPECT_EQ(Shown(), "1");
  // A point over the text and not over a button: the wheel steps the focused editor by the small
  // increment for each notch.
  const TPoint p = At(E, 20, 10);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, 1);
  Pump();
  EXPECT_EQ(Shown(), "2");
  // Two notches are queued before one pump and must count separately, taking 2 to 0.
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, -1);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbNone, -1);
  Pump();
  EXPECT_EQ(Shown(), "0");
  // With UseCtrlIncrement only Ctrl with the key steps.
  Props()->SetUseCtrlIncrement(true);
  Key(VK_UP);
  EXPECT_EQ(Shown(), "0");
  // Ctrl stays down until Key has pumped, so the editor handles the Up key while Ctrl is still
  // held.
  InjectKey(VK_CONTROL, true);
  Key(VK_UP);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(Shown(), "1");
}

// Either a comma or a point typed into a float editor becomes the locale's own separator. A
// refused character is dropped with one beep and the typing goes on, so "1,5" in an integer editor
// leaves "15". The filter looks at single characters, not at the number they form, which is why
// "+-" passes.
TEST_F(SpinEditTest, KeyFilterUnderEachSeparator) {
  struct Case {
    const char* Name;
    LCID Locale;
    TcxSpinEditValueType Type;
    bool CanEdit;
    const char* Typed;
    const char* Shown;
    unsigned Beeps;
  };
  const Case cases[] = {
      {"comma becomes the Turkish separator", Turkish, vtFloat, true, "1,5", "1,5", 0},
      {"point becomes the Turkish separator", Turkish, vtFloat, true, "1.5", "1,5", 0},
      {"comma becomes the English separator", English, vtFloat, true, "-1,5", "-1.5", 0},
      {"a letter beeps", English, vtFloat, true, "1a2", "12", 1},
      {"no separator in whole numbers", Turkish, vtInt, true, "1,5", "15", 1},
      {"signs pass", English, vtInt, true, "+-", "+-", 0},
      {"nothing typed without CanEdit", English, vtInt, false, "12", "0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LocaleScope locale(c.Locale);
    Unfocus();
    Props()->SetValueType(c.Type);
    Props()->SetCanEdit(c.CanEdit);
    E->SetEditValue(Variant(int32_t(0)));
    Focus();
    // An editable text is emptied so that the typed characters stand alone. Without CanEdit the
    // caret goes behind the "0", where an accepted "12" would show as "012".
    if (c.CanEdit) {
      E->InnerTextEdit()->SetText("");
    } else E->InnerTextEdit()->SetSelStart(1);
    // Cleared after the setup and the focus changes, so that the count covers the typing alone.
    ResetBeepLog();
    Type(c.Typed);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(BeepLog().MessageBeeps, c.Beeps);
    if (!c.CanEdit) {
      Key(VK_UP); // stepping still works
      EXPECT_EQ(Shown(), "1");
    }
    // A text such as "+-" is no number, so it is dropped before the next case takes the focus
    // away.
    E->Reset();
  }
}

// Three conversions are covered: PrepareDisplayValue turns a value into the shown text,
// IsEditValueValid checks a variant and replaces it in place with a number of the value type, and
// Value() reads the text of the focused editor.
TEST_F(SpinEditTest, TextAndValueConversions) {
  LocaleScope locale(English);
  struct Case {
    TcxSpinEditValueType Type;
    double Value;
    const char* Shown;
  };
  // Integers round halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Floats are
  // written with 15 significant digits, which hides the binary remainder of 0.1.
  for (const Case& c : {Case{vtInt, 2.5, "2"}, Case{vtInt, 3.5, "4"}, Case{vtInt, -2.5, "-2"},
                        Case{vtFloat, 0.1, "0.1"}, Case{vtFloat, 1.0 / 3, "0.333333333333333"}}) {
    Props()->SetValueType(c.Type);
    Variant shown;
    Props()->PrepareDisplayValue(Variant(c.Value), shown, false);
    EXPECT_EQ(VarToStr(shown), c.Shown) << c.Value;
  }
  Variant shown;
  Props()->PrepareDisplayValue(Null(), shown, false);
  EXPECT_EQ(VarToStr(shown), "");
  // vtInt shows the whole number nearest the value, halves to even, across the 32- and 64-bit
  // limits; integer variants exactly.
  Props()->SetValueType(vtInt);
  // The rows sit on both sides of the points where a narrower type would fail. 1e14 + 0.5 is a tie
  // and goes to the even 1e14; -0.5 must give "0" and not "-0"; 9007199254740993 is 2^53 + 1,
  // which would lose its last unit if it passed through a double.
  const struct {
    Variant Value;
    const char* Shown;
  } whole[] = {
      {Variant(2147483647.0), "2147483647"},
      {Variant(2147483647.5), "2147483648"},
      {Variant(2147483648.0), "2147483648"},
      {Variant(-2147483648.5), "-2147483648"},
      {Variant(-2147483649.0), "-2147483649"},
      {Variant(-3e9), "-3000000000"},
      {Variant(1e14), "100000000000000"},
      {Variant(1e14 + 0.5), "100000000000000"},
      {Variant(-4503599627370497.0), "-4503599627370497"},
      {Variant(9223372036854774784.0), "9223372036854774784"}, // the last double below 2^63
      {Variant(9223372036854775808.0), "9223372036854775808"}, // 2^63
      {Variant(-9223372036854775808.0), "-9223372036854775808"},
      {Variant(-1e19), "-10000000000000000000"},
      {Variant(1e20), "100000000000000000000"},
      {Variant(-0.5), "0"},
      {Variant(int64_t(9007199254740993)), "9007199254740993"}, // no double holds it
      {Variant(int64_t(INT64_MIN)), "-9223372036854775808"},
      {Variant(AnsiString("1e14")), "100000000000000"},
  };
  for (const auto& c : whole) {
    Props()->PrepareDisplayValue(c.Value, shown, false);
    EXPECT_EQ(VarToStr(shown), c.Shown) << VarToStr(c.Value);
  }
  // The value kept for such a number is as large: a wider integer variant past 32 bits.
  for (const double v : {1e14, -3e9, 2147483648.0}) {
    Variant value(v);
    EXPECT_TRUE(Props()->IsEditValueValid(value, false));
    EXPECT_EQ(value.AsInt64(), Int64(v));
  }
  // A number that fits in 32 bits becomes a plain varInteger, and the half goes to the even 8.
  Variant small(7.5);
  EXPECT_TRUE(Props()->IsEditValueValid(small, false));
  EXPECT_EQ(VarType(small), varInteger);
  EXPECT_EQ(small.AsInteger(), 8);
  E->SetEditValue(Variant(1e14));
  EXPECT_EQ(Shown(), "100000000000000");
  EXPECT_EQ(E->Value().AsInt64(), Int64(1e14));
  // A date is refused in both directions, but differently: displaying it raises an error, while
  // the check of an edit value further down returns false.
  EXPECT_THROW(Props()->PrepareDisplayValue(Variant::FromDateTime(1.5), shown, false),
               EConvertError);
  // Edit values become numbers of the value type; foreign kinds are refused.
  Props()->SetValueType(vtInt);
  Variant v(AnsiString("42"));
  EXPECT_TRUE(Props()->IsEditValueValid(v, false));
  EXPECT_EQ(VarType(v), varInteger);
  EXPECT_EQ(v.AsInteger(), 42);
  // An empty string counts as 0, whereas one with trailing letters is refused outright and not cut
  // to its leading digits.
  Variant empty(AnsiString(""));
  EXPECT_TRUE(Props()->IsEditValueValid(empty, false));
  EXPECT_EQ(empty.AsInteger(), 0);
  Variant junk(AnsiString("4x"));
  EXPECT_FALSE(Props()->IsEditValueValid(junk, false));
  Variant date = Variant::FromDateTime(2.0);
  EXPECT_FALSE(Props()->IsEditValueValid(date, false));
  // Focused, an empty text is Null and a text that is no whole number gives MinValue.
  Props()->SetMinValue(3);
  Props()->SetMaxValue(9);
  // The focus matters: from here on Value() follows the text set in the inner edit, without
  // anything being posted.
  Focus();
  E->InnerTextEdit()->SetText("");
  EXPECT_EQ(E->Value().AsInteger(), 3);
  E->InnerTextEdit()->SetText("12x");
  EXPECT_EQ(E->Value().AsInteger(), 3);
  EXPECT_EQ(VarType(E->Value()), varInteger);
  E->InnerTextEdit()->SetText("7");
  EXPECT_EQ(E->Value().AsInteger(), 7);
  // The kind of number follows the value type in force when Value() is called.
  Props()->SetValueType(vtFloat);
  EXPECT_EQ(VarType(E->Value()), varDouble);
  Unfocus();
}

// Typing is not limited by the range: "15" stands although the maximum is 10. The bounds take
// effect later, either by clamping when a setting changes or by refusing the value when it is
// validated.
TEST_F(SpinEditTest, RangeOnExitAndOnSettingsChange) {
  LocaleScope locale(English);
  Props()->SetValueType(vtInt);
  Props()->SetMinValue(0);
  Props()->SetMaxValue(10);
  Focus();
  // Emptied first, so that the typed digits do not join the "0" already shown.
  E->InnerTextEdit()->SetText("");
  Type("15");
  EXPECT_EQ(Shown(), "15");
  // A settings change while modified clamps the value into the range.
  Props()->SetIncrement(2);
  // Only the increment was changed, yet the pending 15 is pulled to the maximum; below, -4 goes to
  // the minimum in the same way.
  EXPECT_EQ(Shown(), "10");
  E->InnerTextEdit()->SetText("");
  Type("-4");
  Props()->SetIncrement(1);
  EXPECT_EQ(Shown(), "0");
  // Leaving with a value outside the range is refused with the bounds message.
  E->InnerTextEdit()->SetText("");
  Type("11");
  // The argument selects how a refusal is reported: false returns it as the result, true raises
  // the exception with the message.
  EXPECT_FALSE(E->ValidateEdit(false));
  try {
    E->ValidateEdit(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Value out of bounds");
  }
  E->InnerTextEdit()->SetText("");
  Type("9");
  Unfocus();
  EXPECT_EQ(E->EditValue().AsInteger(), 9);
}

// Runs the three positions with and without fast buttons and checks how the rectangles lie to each
// other, then clicks through the buttons of the last layout.
TEST_F(SpinEditTest, ButtonLayouts) {
  for (TcxSpinEditButtonsPosition pos : {sbpVert, sbpHorzRight, sbpHorzLeftRight})
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::to_string(int(pos)) + (fast ? " fast" : ""));
      Props()->SpinButtons()->SetPosition(pos);
      Props()->SpinButtons()->SetShowFastButtons(fast);
      Pump();
      ASSERT_EQ(Props()->Buttons()->Count(), fast ? 4 : 2);
      TcxCustomEditViewInfo* vi = E->ViewInfo();
      ASSERT_EQ(vi->ButtonCount(), fast ? 4 : 2);
      const TRect b0 = ButtonRect(0), b1 = ButtonRect(1);
      const TRect client = vi->ClientRect;
      for (int i = 0; i < vi->ButtonCount(); ++i) {
        EXPECT_EQ(vi->Button(i)->Bounds, vi->Button(i)->VisibleBounds);
        EXPECT_GT(vi->Button(i)->Bounds.Width(), 0) << i;
        EXPECT_GT(vi->Button(i)->Bounds.Height(), 0) << i;
        // No button covers the text area.
        TRect overlap;
        EXPECT_FALSE(IntersectRect(overlap, vi->Button(i)->Bounds, client)) << i;
      }
      const int fastWidth = fast ? ButtonRect(3).Width() : 0;
      // Hot-flat buttons overlap their neighbour's border line by a pixel.
      const int hot = vi->Button(0)->Style == btsHotFlat ? 1 : 0;
      if (fast) {
        // Fast up at the right end, one and a half times the spin width (rounded up).
        EXPECT_EQ(ButtonRect(3).Right, E->Width() - 2);
        // The fast down button carries the extra overlap pixel, except in the left/right layout,
        // where it stands at the left end and is exactly as wide as the fast up button.
        EXPECT_EQ(ButtonRect(2).Width() - (pos != sbpHorzLeftRight ? hot : 0), fastWidth);
      }
      switch (pos) {
      case sbpVert:
        EXPECT_EQ(b0.Left, b1.Left);
        EXPECT_EQ(b0.Width(), b1.Width());
        EXPECT_LE(b1.Bottom, b0.Top + 1); // up above down, sharing at most the border line
        if (fast) {
          EXPECT_LE(ButtonRect(2).Right, b1.Left + 1);
        }
        break;
      case sbpHorzRight:
        EXPECT_EQ(b0.Top, b1.Top);
        EXPECT_LE(b0.Right, b1.Left);
        if (fast) {
          EXPECT_LE(ButtonRect(2).Right, b0.Left + 1);
        }
        break;
      case sbpHorzLeftRight:
        EXPECT_TRUE(vi->Button(0)->LeftAlignment);
        EXPECT_FALSE(vi->Button(1)->LeftAlignment);
        // The text area lies between the two buttons: down ends where it begins, and up starts
        // where it ends.
        EXPECT_LT(b0.Right, client.Left + 1);
        EXPECT_GT(b1.Left, client.Right - 1);
        if (fast) {
          EXPECT_TRUE(vi->Button(2)->LeftAlignment);
          EXPECT_EQ(ButtonRect(2).Right, b0.Left);
        }
        break;
      }
      if (pos != sbpVert) {
        // The single-step buttons of a horizontal layout are 4 * arrow - 3 wide.
        const int a = static_cast<TcxSpinEditViewInfo*>(vi)->ArrowSize;
        // With an arrow size of 3 a single-step button is 4 * 3 - 3 = 9 wide and a fast one (3 * 9
        // + 1) / 2 = 14, which is 13.5 rounded up. In the left/right layout the up button also has
        // the overlap pixel, so it is taken off first.
        EXPECT_EQ(b1.Width() - (pos == sbpHorzLeftRight ? hot : 0), 4 * a - 3);
        if (fast) {
          EXPECT_EQ(fastWidth, (3 * (4 * a - 3) + 1) / 2);
        }
      }
    }
  // Each step kind through its button: fast buttons step by the large increment.
  LocaleScope locale(English);
  Props()->SetValueType(vtInt);
  Focus();
  // The loop above ended with fast buttons on, so all four exist. The order matters, since each
  // text builds on the one before: 0 + 10, + 1, - 10, - 1.
  for (auto [button, shown] : {std::pair{3, "10"}, {1, "11"}, {2, "1"}, {0, "0"}}) {
    const TPoint p = ButtonCentre(button);
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    Pump();
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
    EXPECT_EQ(Shown(), shown) << button;
  }
}

namespace {

// A standalone ultra-flat spin button held down: a highlight outline, and the sides it shares
// with a neighbouring spin button (or, for the lone button at the inner left edge, its side
// towards the text) in the pressed face colour; the other buttons keep their plain frame.
TEST_F(SpinEditTest, APressedUltraFlatButtonIsOutlinedApartFromItsSharedSides) {
  // Bits for the sides of a button. FaceSides holds those expected in the pressed face colour; the
  // remaining sides must show the highlight outline.
  enum : unsigned { L = 1, T = 2, Rt = 4, B = 8 };
  struct Case {
    TcxSpinEditButtonsPosition Position;
    bool Fast;
    int Button;
    unsigned FaceSides;
  };
  // The shared sides change with the fast buttons. In the left/right layout the lone down button
  // has its right side, towards the text, in the face colour; once a fast button stands to its
  // left, only the left side is shared. The lone up button there shares no side and keeps a full
  // outline.
  const std::vector<Case> cases = {
      {sbpVert, false, 1, B},           {sbpVert, false, 0, T},
      {sbpHorzRight, false, 0, Rt},     {sbpHorzRight, false, 1, L},
      {sbpHorzLeftRight, false, 0, Rt}, {sbpHorzLeftRight, false, 1, 0},
      {sbpVert, true, 1, L | Rt | B},   {sbpVert, true, 0, L | Rt | T},
      {sbpVert, true, 2, Rt},           {sbpVert, true, 3, L},
      {sbpHorzRight, true, 2, Rt},      {sbpHorzRight, true, 0, L | Rt},
      {sbpHorzRight, true, 1, L | Rt},  {sbpHorzRight, true, 3, L},
      {sbpHorzLeftRight, true, 2, Rt},  {sbpHorzLeftRight, true, 0, L},
      {sbpHorzLeftRight, true, 1, Rt},  {sbpHorzLeftRight, true, 3, L},
  };
  E->SetBounds(10, 10, 190, 25);
  E->Style()->SetButtonStyle(btsUltraFlat);
  // Resolves system colours such as clHighlight to real RGB values, which can then be compared
  // with pixels.
  auto rgb = [](TColor C) { return COLORREF(ColorToRGB(C)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Position)) + (c.Fast ? " fast, button " : ", button ") +
                 std::to_string(c.Button));
    Props()->SpinButtons()->SetPosition(c.Position);
    Props()->SpinButtons()->SetShowFastButtons(c.Fast);
    Pump();
    const TPoint p = ButtonCentre(c.Button);
    InjectMouse(p.X, p.Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Down);
    Pump();
    ASSERT_EQ(E->ViewInfo()->Button(c.Button)->State, ebsPressed);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(E->Handle(), &w, &h);
    // The window pixels hold red in the high byte and COLORREF holds it in the low one, so the two
    // are swapped: 0xFF8000 becomes 0x0080FF.
    auto at = [&](int X, int Y) {
      const uint32_t v = px[size_t(Y * w + X)] & 0xFFFFFF;
      return COLORREF(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
    };
    const TRect r = ButtonRect(c.Button);
    // Each side is probed at its middle, away from the corners, where two sides meet. Right and
    // Bottom lie just outside the rectangle, hence the - 1 in the probes.
    const int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    const struct {
      unsigned Side;
      int X, Y;
    } probes[] = {{L, r.Left, my}, {T, mx, r.Top}, {Rt, r.Right - 1, my}, {B, mx, r.Bottom - 1}};
    for (const auto& probe : probes)
      EXPECT_EQ(at(probe.X, probe.Y),
                rgb(c.FaceSides & probe.Side ? GetPressedHighlightColor() : clHighlight))
          << "side " << probe.Side;
    // A corner stays in the outline unless both of its sides are shared.
    EXPECT_EQ(at(r.Left, r.Top),
              rgb((c.FaceSides & (L | T)) == (L | T) ? GetPressedHighlightColor() : clHighlight));
    // A button not pressed keeps its one-pixel frame in the background colour.
    const int other = c.Button == 0 ? 1 : 0;
    const TRect o = ButtonRect(other);
    EXPECT_NE(at((o.Left + o.Right) / 2, o.Top), rgb(clHighlight)) << "button " << other;
    // Released before the next case changes the layout, so that each case starts with no button
    // held.
    InjectMouse(p.X, p.Y, TInjectMouse::Up);
    Pump();
  }
}

} // namespace
