// Edit masks: reading the three fields, laying texts into the positions, the saved text and the
// check of a shown text.

#include <gtest/gtest.h>

#include "platform/rtl/Locale.h"
#include "platform/rtl/MaskUtils.h"

namespace {
// Fixed separators for the mask's : and / while a test runs.
class MaskUtilsTest : public ::testing::Test {
protected:
  TFormatSettings Saved = FormatSettings;
  void SetUp() override {
    FormatSettings.DateSeparator = '/';
    FormatSettings.TimeSeparator = ':';
  }
  void TearDown() override { FormatSettings = Saved; }
};
} // namespace

TEST_F(MaskUtilsTest, TheClassLibrarysMaskCases) {
  struct Case {
    const char* Mask;
    const char* Value; // laid in as an assigned text
    const char* Shown; // EditText
    const char* Saved; // Text
    int FirstInvalid;  // -1: fills the mask
  };
  const Case cases[] = {
      // A date with saved literals; short fields padded with leading blanks (!).
      {"!90/90/0000;1;_", "12/03/2024", "12/03/2024", "12/03/2024", -1},
      {"!90/90/0000;1;_", "1/2/2024", "_1/_2/2024", " 1/ 2/2024", -1},
      {"!90/90/0000;1;_", "", "__/__/____", "  /  /    ", 1},
      {"!90/90/0000;1;_", "12/03/20", "12/03/__20", "12/03/  20", 6},
      // Upper case letters and digits, literals not saved, * in empty positions.
      {">LL-0000;0;*", "ab1234", "AB-1234", "AB1234", -1},
      {">LL-0000;0;*", "a", "A*-****", "A     ", 1},
      {">LL-0000;0;*", "1b1234", "1B-1234", "1B1234", 0}, // a digit where a letter must be
      // The same mask saving its literals, and without a blank field.
      {">LL-0000;1;*", "xy-0042", "XY-0042", "XY-0042", -1},
      {">LL-0000", "xy-42", "XY-42__", "XY-42  ", 5},
      // Optional positions may stay empty; required ones may not.
      {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567", "5551234567", -1},
      {"(999) 000-0000;1;_", "() 123-4567", "(___) 123-4567", "(   ) 123-4567", -1},
      {"!99:00;1; ", "8:30", " 8:30", " 8:30", -1},
      {"99:00;1;_", "8:30", "8_:30", "8 :30", -1}, // without !, trailing blanks
      // Escaped mask characters are literals; < lowers, <> stops converting.
      {"\\L0;0;_", "5", "L5", "5", -1},
      {"<ll<>l;1;_", "ABC", "abC", "abC", -1},
      {"##0;1;_", "-12", "-12", "-12", -1},
      {"##0;1;_", "x12", "x12", "x12", 0},
      // No mask positions at all: the text is taken as it stands.
      {";0;_", "anything", "anything", "anything", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Value);
    const TEditMask m(c.Mask);
    if (m.Empty()) {
      EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Value);
      continue;
    }
    const AnsiString shown = m.Format(c.Value, m.Blank());
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(m.Strip(shown), c.Saved);
    EXPECT_EQ(m.FirstInvalid(shown), c.FirstInvalid);
  }
}

TEST_F(MaskUtilsTest, PositionsTakeOnlyTheirCharactersInTheirCase) {
  const TEditMask m(">L<l0#aC");
  struct Case {
    int Pos;
    char In;
    bool Accepted;
    char Out;
  };
  const Case cases[] = {
      {0, 'a', true, 'A'},  {0, '\xFE', true, '\xDE'}, {0, '1', false, '1'}, // ş becomes Ş
      {1, 'Q', true, 'q'},  {1, '\xDD', true, 'i'},    {2, '7', true, '7'},  // İ becomes i
      {2, 'x', false, 'x'}, {3, '+', true, '+'},       {3, '-', true, '-'},  {3, '.', false, '.'},
      {4, '9', true, '9'},  {4, '-', false, '-'},      {5, '%', true, '%'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    char ch = c.In;
    EXPECT_EQ(m.Accepts(c.Pos, ch), c.Accepted);
    EXPECT_EQ(ch, c.Out);
  }
  EXPECT_TRUE(m.IsRequired(0));
  EXPECT_FALSE(m.IsRequired(1));
  const TEditMask date("!90/90/0000");
  EXPECT_EQ(date.NextInput(2), 3);
  EXPECT_EQ(date.PriorInput(5), 4);
  EXPECT_EQ(date.PriorInput(-1), -1);
  EXPECT_EQ(date.NextInput(10), 10);
}

TEST_F(MaskUtilsTest, SeparatorsComeFromTheLocale) {
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = '.';
  EXPECT_EQ(FormatMaskText("!90/90/0000;1;_", "1.2.2024"), " 1. 2.2024");
  EXPECT_EQ(FormatMaskText("00:00;1;_", "12.5"), "12.5 ");
}

TEST_F(MaskUtilsTest, AMaskThatCannotBeReadIsRefused) {
  for (const char* bad : {"00\\", "\\", "00\\\\\\"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TEditMask m(bad), EDBEditError);
  }
  // An escaped semicolon is a literal, not a field break.
  const TEditMask m("0\\;0;0;#");
  EXPECT_EQ(m.Length(), 3);
  EXPECT_FALSE(m.SaveLiterals());
  EXPECT_EQ(m.Blank(), '#');
  EXPECT_EQ(m.Format("12", '#'), "1;2");
}
