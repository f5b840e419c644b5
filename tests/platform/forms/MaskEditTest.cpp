// The masked edit: typing into the mask's positions, the shown and the saved text, validation
// with the caret at the fault, and masks refused when set.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/forms/Mask.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Locale.h"

namespace {
class MaskEditTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TMaskEdit* E = nullptr;
  TEdit* Other = nullptr;
  TFormatSettings Saved = FormatSettings;
  void SetUp() override {
    FormsTest::SetUp();
    FormatSettings.DateSeparator = '/';
    F = MakeForm(10, 10, 200, 80);
    E = Add<TMaskEdit>(F, "E", Bounds(10, 10, 120, 21));
    Other = Add<TEdit>(F, "Other", Bounds(10, 40, 120, 21));
    F->Show();
    E->SetFocus();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    FormatSettings = Saved;
  }
  void Type(const char* Text) {
    InjectText(Text);
    Pump();
  }
};
} // namespace

TEST_F(MaskEditTest, TypingFillsThePositionsAndStepsOverLiterals) {
  struct Case {
    const char* Mask;
    const char* Typed;
    const char* Shown;
    const char* Text;
    int Caret;
    int Beeps;
  };
  const Case cases[] = {
      {"!90/90/0000;1;_", "12032024", "12/03/2024", "12/03/2024", 10, 0},
      {"!90/90/0000;1;_", "1", "1_/__/____", "1 /  /    ", 1, 0},
      {"!90/90/0000;1;_", "12x", "12/__/____", "12/  /    ", 3, 1},
      {">LL-0000;0;*", "ab1234", "AB-1234", "AB1234", 7, 0},
      {">LL-0000;0;*", "1ab", "AB-****", "AB    ", 3, 1},     // no digit where a letter goes
      {">LL-0000;0;*", "ab12345", "AB-1234", "AB1234", 7, 1}, // full: the last is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " typed " + c.Typed);
    E->SetEditMask("");
    E->SetText("");
    E->SetEditMask(c.Mask);
    EXPECT_TRUE(E->IsMasked());
    const int beeps = BeepCount();
    Type(c.Typed);
    EXPECT_EQ(E->EditText(), c.Shown);
    EXPECT_EQ(E->Text(), c.Text);
    EXPECT_EQ(E->SelStart(), c.Caret);
    EXPECT_EQ(BeepCount() - beeps, c.Beeps);
  }
}

TEST_F(MaskEditTest, BackspaceAndDeleteBlankPositionsKeepingTheShape) {
  E->SetEditMask("!90/90/0000;1;_");
  Type("12032024");
  Type("\b");
  EXPECT_EQ(E->EditText(), "12/03/202_");
  E->SetSelStart(3);
  InjectKeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(E->EditText(), "12/_3/202_");
  // Back over a literal: the digit before it is blanked.
  E->SetSelStart(6);
  Type("\b");
  EXPECT_EQ(E->EditText(), "12/__/202_");
  // The literal typed where it stands steps over it.
  E->SetSelStart(2);
  Type("/");
  EXPECT_EQ(E->SelStart(), 3);
  EXPECT_EQ(E->EditText(), "12/__/202_");
}

TEST_F(MaskEditTest, ValidateEditRaisesWithTheCaretAtTheFirstFault) {
  E->SetEditMask("!90/90/0000;1;_");
  E->ValidateEdit(); // not modified: nothing to check
  Type("120320");
  try {
    E->ValidateEdit();
    FAIL() << "no error";
  } catch (const EDBEditError& e) {
    EXPECT_EQ(e.Message(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_EQ(E->SelStart(), 8);
  Type("24");
  EXPECT_NO_THROW(E->ValidateEdit());
  // Without a mask any text passes.
  E->SetEditMask("");
  EXPECT_FALSE(E->IsMasked());
  EXPECT_EQ(E->Text(), "12/03/2024");
  EXPECT_EQ(E->EditText(), E->Text());
}

TEST_F(MaskEditTest, LeavingAnUnfilledTextBringsTheFocusBackAndReportsOnce) {
  std::vector<std::string> errors;
  Application->SetExceptionSink(
      [&](const AnsiString&, const AnsiString& Message) { errors.push_back(Message); });
  E->SetEditMask(">LL-0000;0;*");
  Type("AB12");
  Other->SetFocus();
  Pump();
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(E->SelStart(), 5);
  EXPECT_EQ(errors.size(), 1u);
  // Escape gives back the text the edit had on entering; then it may be left.
  Type("\x1B");
  EXPECT_EQ(E->EditText(), "**-****");
  Other->SetFocus();
  Pump();
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(errors.size(), 1u);
  Application->SetExceptionSink(nullptr);
}

TEST_F(MaskEditTest, AMaskThatCannotBeReadIsRefusedWhenSet) {
  E->SetEditMask(">LL-0000;0;*");
  Type("ab12");
  EXPECT_THROW(E->SetEditMask("00\\"), EDBEditError);
  EXPECT_EQ(E->EditMask(), ">LL-0000;0;*");
  EXPECT_EQ(E->EditText(), "AB-12**");
  E->Repaint(); // painting goes on with the mask that stands
  // A new mask lays the saved text into its positions.
  E->SetEditMask(">LL-0000;1;_");
  EXPECT_EQ(E->EditText(), "AB-12__");
}
