// The calc editor: its key filter, the text and value conversions, the calculator in its
// drop-down writing the editor's text, the keys that close it and the memory kept between
// drop-downs.

#include <gtest/gtest.h>

#include "grid/editors-advanced/cxCalc.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/Pump.h"

namespace {

AnsiString Text(TcxCustomTextEdit* E) {
  AnsiString s;
  E->GetDisplayText(s);
  return s;
}

// The cast through unsigned char keeps a character above 127 from being sign-extended into a huge
// WPARAM. SendMessage returns only once the message is handled, so a test can read the text
// straight after.
void Char(TcxCustomTextEdit* E, char C) {
  SendMessage(E->InnerTextEdit()->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(C)), 0);
}

void Key(TWinControl* C, Word K) { SendMessage(C->Handle(), WM_KEYDOWN, K, 0); }

// Exposes the text-to-value conversion.
class TProbeCalcEdit : public TcxCalcEdit {
public:
  using TcxCalcEdit::TcxCalcEdit;
  // The variant starts with a marker text, so a conversion that writes nothing can be told from
  // one that writes Null. "abc" leaves "unassigned" behind, while blanks give Null.
  Variant ToValue(const AnsiString& AText) {
    Variant v(AnsiString("unassigned"));
    DisplayValueToEditValue(Variant(AText), v, true);
    return v;
  }
};

class CalcEditTest : public FormsTest {
protected:
  // Holds US English for the whole fixture, so "2.5" and "12.25" read with a point. A test that
  // needs another locale nests its own scope inside this one.
  LocaleScope Locale{LANG_ENGLISH_US};
  TForm* Form = nullptr;
  TProbeCalcEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    SetHeadlessMonitors({});
    Form = MakeForm(0, 0, 640, 480);
    E = Add<TProbeCalcEdit>(Form, "Calc", Bounds(10, 10, 150, 21));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    SetHeadlessMonitors({});
    RemovePopupHooks();
  }
  // The calculator is reached through the open drop-down, so tests call this before Press. A
  // failed ASSERT here leaves only this helper, and the calling test carries on.
  void Open() {
    E->SetFocus();
    E->DropDown();
    Pump();
    ASSERT_TRUE(E->DroppedDown());
  }
  // Sends the characters to the calculator, not to the editor, each followed by a key-up with code
  // 0. The calculator and its handle are fetched anew for each message.
  void Press(const char* AKeys) {
    for (const char* k = AKeys; *k; ++k) {
      char c = *k;
      SendMessage(E->Calculator()->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
      SendMessage(E->Calculator()->Handle(), WM_KEYUP, 0, 0);
    }
  }
};

} // namespace

TEST(CalcEditPropertiesTest, DefaultsAndTheLengthThatFollowsThePrecision) {
  TcxCalcEditProperties p(nullptr);
  EXPECT_EQ(p.Precision(), 13);
  EXPECT_TRUE(p.BeepOnError());
  // The length limit is the precision plus two: 13 gives 15, and 8 gives 10 below.
  EXPECT_EQ(p.MaxLength(), 15);
  EXPECT_FALSE(p.PopupSizeable());
  EXPECT_FALSE(p.ImmediateDropDown());
  EXPECT_TRUE(p.ValidateOnEnter());
  EXPECT_FALSE(p.QuickClose());
  p.SetPrecision(8);
  EXPECT_EQ(p.MaxLength(), 10);
  TcxCalcEditProperties q(nullptr);
  q.Assign(&p);
  EXPECT_EQ(q.Precision(), 8);
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TcxCalcEditProperties"), nullptr);
}

TEST(CalcEditPropertiesTest, KeyFilterTable) {
  LocaleScope locale(LANG_ENGLISH_US);
  TcxCalcEditProperties p(nullptr);
  // Each row is a text, its selection and a typed character. The verdict depends on the text that
  // would result: "1.5E" with 3 becomes 1.5E3 and passes, while "1E30" with 9 becomes 1E309, above
  // the double limit of about 1.8E308.
  const struct {
    const char* Text;
    int SelStart, SelLength;
    char C;
    bool Valid;
  } cases[] = {
      {"", 0, 0, '-', true},                // a lone minus
      {"", 0, 0, '5', true},                //
      {"1.5", 3, 0, '.', false},            // a second decimal separator
      {"1.5", 3, 0, 'E', false},            // an exponent that leaves no number
      {"1.5E", 4, 0, '3', true},            // the exponent completed
      {"1234567890123", 13, 0, '4', false}, // a 14th digit
      {"1234567890123", 0, 13, '4', true},  // the selection replaced
      {"-123456789012", 13, 0, '3', true},  // the minus does not count
      {"1.", 2, 0, 'a', false},             // no letter but the exponent
      {"12", 2, 0, ' ', false},             //
      {"1E30", 4, 0, '9', false},           // beyond the double range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " + " + c.C);
    EXPECT_EQ(p.IsCalcCharValid(c.C, c.Text, c.SelStart, c.SelLength), c.Valid);
  }
  // Only digits count towards the precision, not the separator: "1.234" already has four, "1.23"
  // has three and takes one more.
  p.SetPrecision(4);
  EXPECT_FALSE(p.IsCalcCharValid('5', "1.234", 5, 0));
  EXPECT_TRUE(p.IsCalcCharValid('5', "1.23", 4, 0));
}

TEST_F(CalcEditTest, TypedCharactersPassTheFilterWithTheLocalesSeparator) {
  LocaleScope tr(LANG_TURKISH_TR);
  E->SetFocus();
  ResetBeepLog();
  // The first point is stored as the Turkish comma, so the text grows to "1,5". The second point
  // and the x are then refused with one beep each.
  for (char c : std::string("1.5.x")) Char(E, c);
  EXPECT_EQ(Text(E), "1,5");
  EXPECT_EQ(BeepCount(), 2) << "the second separator and the letter are refused";
  // Turning the beep off silences the refusal but does not lift it: the extra comma is still kept
  // out.
  E->GetProperties()->SetBeepOnError(false);
  ResetBeepLog();
  Char(E, ',');
  EXPECT_EQ(Text(E), "1,5");
  EXPECT_EQ(BeepCount(), 0);
}

TEST_F(CalcEditTest, TextToValueAndValueReading) {
  EXPECT_TRUE(VarIsNull(E->ToValue("  ")));
  EXPECT_DOUBLE_EQ(E->ToValue("2.5").AsDouble(), 2.5);
  EXPECT_EQ(VarToStr(E->ToValue("abc")), "unassigned") << "a text that is no number";
  // A Null edit value reads as the number 0.
  E->SetEditValue(Null());
  EXPECT_EQ(E->Value(), 0);
  E->SetValue(12.25L);
  // 12.25 has an exact binary form, so comparing for plain equality is sound here.
  EXPECT_EQ(E->Value(), 12.25L);
  EXPECT_EQ(Text(E), "12.25");
}

TEST_F(CalcEditTest, TheCalculatorWritesTheEditorsTextAndEnterClosesTheDropDown) {
  Open();
  EXPECT_EQ(E->Calculator()->Parent(), E->PopupWindow());
  EXPECT_EQ(E->Calculator()->Width(), E->Calculator()->CalcWidth());
  EXPECT_EQ(E->Calculator()->Height(), E->Calculator()->CalcHeight());
  TRect inside;
  EXPECT_TRUE(
      IntersectRect(inside, E->Calculator()->BoundsRect(), E->PopupWindow()->ClientRect()) &&
      inside == E->Calculator()->BoundsRect())
      << "the popup holds the whole calculator";
  // The calculator works from left to right without operator precedence: 2+3 is 5, times 4 is 20,
  // not 14.
  Press("2+3*4=");
  EXPECT_EQ(Text(E), "20");
  EXPECT_TRUE(E->EditModified());
  EXPECT_TRUE(E->DroppedDown()) << "\"=\" closes only with QuickClose";
  Press("\r");
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  // The calculator has written only text so far, so the edit is validated before its value is read
  // as a number.
  EXPECT_TRUE(E->ValidateEdit(true));
  EXPECT_DOUBLE_EQ(E->Value(), 20);
}

TEST_F(CalcEditTest, ClosingKeysOfTheDropDown) {
  const struct {
    const char* Name;
    Word Key;
    bool Alt;
  } cases[] = {{"Escape", VK_ESCAPE, false}, {"F4", VK_F4, false}, {"Alt+Up", VK_UP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open();
    // Alt+Up travels as a system key message, and bit 29 of its LPARAM is the flag that says Alt
    // is held down.
    SendMessage(E->Calculator()->Handle(), c.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, c.Key,
                c.Alt ? LPARAM(1) << 29 : 0);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
  }
  E->GetProperties()->SetQuickClose(true);
  Open();
  Press("7=");
  Pump();
  EXPECT_FALSE(E->DroppedDown()) << "QuickClose: \"=\" closes";
}

TEST_F(CalcEditTest, AnErrorLeftAtCloseBecomesZeroAndTheMemoryOutlastsTheDropDown) {
  Open();
  // The division by zero shows "Error" as the editor's text while the drop-down is open. Closing
  // with Enter turns both value and text into 0.
  Press("7/0=");
  EXPECT_EQ(Text(E), "Error");
  Press("\r");
  Pump();
  ASSERT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Value(), 0);
  EXPECT_EQ(Text(E), "0");
  Open();
  Press("5+1=");
  EXPECT_EQ(Text(E), "6") << "the error is not carried into the next drop-down";
  // After the result 6, the digit 9 starts a new number instead of making 69, so 9 is what goes
  // into the memory.
  Press("9");
  E->Calculator()->ExecuteCalcButton(cbMS);
  Key(E->Calculator(), VK_ESCAPE);
  Pump();
  ASSERT_FALSE(E->DroppedDown());
  Open();
  EXPECT_EQ(E->Calculator()->Memory(), 9) << "a new layout keeps the memory";
  // With 9 in the memory, the recall button must be enabled in the reopened calculator.
  EXPECT_FALSE(E->Calculator()->Button(cbMR).Disabled);
}

TEST_F(CalcEditTest, AReadOnlyEditorDoesNotDropDown) {
  E->GetProperties()->SetReadOnly(true);
  E->DropDown();
  Pump();
  EXPECT_FALSE(E->DroppedDown());
}
