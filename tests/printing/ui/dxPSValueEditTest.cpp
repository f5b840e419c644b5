// The value edit: page numbers as decimals, letters and Roman numerals, both ways, in the edit's
// text, its typing filter and its style changes.

#include "PSControlsTestSupport.h"
#include "platform/rtl/Beeps.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

struct TNumberText {
  int Value;
  TdxIntValueType Type;
  const char* Text;
};

// Each line is written as the text and the text reads back as the number.
constexpr TNumberText NumberTexts[] = {
    {1, ivtDecimal, "1"},
    {250, ivtDecimal, "250"},
    {1, ivtLiteral, "a"},
    {26, ivtLiteral, "z"},
    {27, ivtLiteral, "aa"},
    {52, ivtCapitalLiteral, "ZZ"},
    {53, ivtCapitalLiteral, "AAA"},
    {14, ivtCapitalRoman, "XIV"},
    {90, ivtRoman, "xc"},
    {90, ivtCapitalRoman, "XC"},
    {3999, ivtCapitalRoman, "MMMCMXCIX"},
    {4000, ivtCapitalRoman, "MMMM"},
    {10000, ivtRoman, "mmmmmmmmmm"},
    {4444, ivtRoman, "mmmmcdxliv"},
};

TEST(dxIntValueTextTest, NumbersAreWrittenAndReadInEachStyle) {
  for (const TNumberText& c : NumberTexts) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(dxIntValueToText(c.Value, c.Type), c.Text);
    EXPECT_EQ(dxIntValueFromText(c.Text, c.Type), c.Value);
  }
}

TEST(dxIntValueTextTest, ReadingOddTexts) {
  struct TCase {
    const char* Text;
    TdxIntValueType Type;
    int Value;
  } cases[] = {
      {"IIII", ivtCapitalRoman, -1}, // text left over after the units
      {"XIV", ivtRoman, -1},         // upper-case numerals in lower-case mode
      {"IM", ivtCapitalRoman, -1},
      {"abc", ivtLiteral, 53}, // only the first letter and the length count
      {"Ab", ivtLiteral, 26},  // no lower-case first letter: 0, plus 26
      {"", ivtRoman, 0},
      {"x1", ivtDecimal, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(dxIntValueFromText(c.Text, c.Type), c.Value);
  }
  for (TdxIntValueType type : {ivtDecimal, ivtLiteral, ivtCapitalRoman}) {
    EXPECT_EQ(dxIntValueToText(0, type), "");
    EXPECT_EQ(dxIntValueToText(-3, type), "");
  }
}

class dxPSValueEditTest : public PSControlsTest {
protected:
  TdxPSValueEdit* Edit = nullptr;
  void SetUp() override {
    PSControlsTest::SetUp();
    Edit = Add<TdxPSValueEdit>("Edit", 10, 10, 80, 22);
    Edit->SetMaxValue(10000);
    Edit->SetValue(1);
  }
  void TypeOver(const char* Text) {
    ShowForm();
    Edit->SetFocus();
    Pump();
    Edit->SelectAll();
    InjectText(Text);
    Pump();
  }
};

TEST_F(dxPSValueEditTest, ChangingTheStyleKeepsTheNumber) {
  EXPECT_EQ(Edit->MinValue(), 1);
  EXPECT_EQ(Edit->DefaultValue(), 1);
  Edit->SetValue(14);
  Edit->SetIntValueType(ivtCapitalRoman);
  EXPECT_EQ(Edit->Text(), "XIV");
  Edit->SetIntValueType(ivtLiteral);
  EXPECT_EQ(Edit->Text(), "n");
  EXPECT_EQ(Edit->AsInteger(), 14);
  Edit->SetIntValueType(ivtDecimal);
  EXPECT_EQ(Edit->Text(), "14");
  // Values are brought into 1 .. 10000 before they are written.
  Edit->SetIntValueType(ivtCapitalRoman);
  Edit->SetValue(20000);
  EXPECT_EQ(Edit->Text(), "MMMMMMMMMM");
  Edit->SetValue(0);
  EXPECT_EQ(Edit->Text(), "I");
}

TEST_F(dxPSValueEditTest, TypingIsLimitedToTheCharactersOfTheStyle) {
  struct TCase {
    TdxIntValueType Type;
    const char* Typed;
    const char* Shown;
    unsigned Beeps;
  } cases[] = {
      {ivtDecimal, "-12a", "12", 2},
      {ivtLiteral, "aBc1", "ac", 2},
      {ivtCapitalLiteral, "AbC", "AC", 1},
      {ivtRoman, "xivIa", "xiv", 2},
      {ivtCapitalRoman, "MCDLXVIz", "MCDLXVI", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    Edit->SetIntValueType(c.Type);
    ResetBeepLog();
    TypeOver(c.Typed);
    EXPECT_EQ(Edit->Text(), c.Shown);
    EXPECT_EQ(BeepLog().MessageBeeps, c.Beeps);
    // Backspace is a control character: every style takes it.
    Press(VK_BACK);
    Pump();
    EXPECT_EQ(Edit->Text(), AnsiString(c.Shown).substr(0, strlen(c.Shown) - 1));
    EXPECT_EQ(BeepLog().MessageBeeps, c.Beeps);
  }
}

TEST_F(dxPSValueEditTest, UnreadableOrEmptyTextsReadAsOne) {
  Edit->SetIntValueType(ivtCapitalRoman);
  TypeOver("IIII");
  EXPECT_EQ(Edit->AsInteger(), 1);
  Edit->SetText("");
  EXPECT_EQ(Edit->AsInteger(), 1);
  Edit->SetText("  MMMCMXCIX ");
  EXPECT_EQ(Edit->AsInteger(), 3999);
  // Readings beyond the upper bound are brought into it.
  Edit->SetText("MMMMMMMMMMM");
  EXPECT_EQ(Edit->AsInteger(), 10000);
  // Stepping goes on from the number read.
  Edit->SetText("IX");
  Press(VK_UP);
  EXPECT_EQ(Edit->Text(), "X");
}

} // namespace
