#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxStandardMask.h"
#include "platform/rtl/Locale.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// One step of a mask script: what is done to the text and the text expected after it.
enum TStep { Apply, ApplyAsTyped, Extract, Valid, Invalid, EmptyMask, EmptyDisplay };

struct TMaskCase {
  const char* Mask;
  TStep Step;
  std::string Input;
  std::string Expected; // the resulting text (for Valid/Invalid: the text after the check)
};

std::string RunStep(const TcxStandardMask& Mask, const TMaskCase& C) {
  AnsiString text = C.Input;
  switch (C.Step) {
  case Apply: Mask.ApplyText(text, true); return text;
  case ApplyAsTyped: Mask.ApplyText(text, false); return text;
  case Extract: Mask.ExtractText(text); return text;
  case Valid:
  case Invalid: {
    const bool valid = Mask.IsTextValid(text);
    EXPECT_EQ(valid, C.Step == Valid);
    return text;
  }
  case EmptyMask: return Mask.EmptyMaskText();
  case EmptyDisplay: return Mask.EmptyDisplayText();
  }
  return "";
}

} // namespace

TEST(StandardMask, ScriptsOfApplyExtractAndValidate) {
  LocaleScope tr(LANG_TURKISH_TR);
  const TMaskCase cases[] = {
      // each character goes to the first free position that takes it
      {"L0", Apply, "1a", "a1"},
      {"L0", Apply, "a1", "a1"},
      {"L0", Apply, "11", "_1"},
      {"L0", Apply, "ab1x", "a1"},
      // case rules
      {">LL", Apply, "ab", "AB"},
      {">LL", ApplyAsTyped, "ab", "ab"},
      {"<LL", Apply, "AB", "ab"},
      {">L<>L<L", Apply, "aAA", "AAa"},
      {">LL", Valid, "ab", "AB"},
      {"LL", Apply, "şa", "a_"}, // only ASCII letters
      // literals, blanks and the saved form
      {"00-00", Apply, "12", "12-__"},
      {"00-00", Apply, "12-34", "12-34"},
      {"00-00", Apply, "1 3", "1_-3_"},
      {"00-00", Extract, "12-__", "12-  "},
      {"00-00;0;_", Extract, "12-__", "12  "},
      {"00-00;0;*", Apply, "1", "1*-**"},
      {"00-00", EmptyMask, "", "__-__"},
      {"00-00", EmptyDisplay, "", "  -  "},
      {"00-00;0", EmptyDisplay, "", "    "},
      {"(000)000-0000;1; ", EmptyMask, "", "(   )   -    "},
      // "!" first is dropped
      {"!000", Apply, "12", "12_"},
      {"!000", EmptyMask, "", "___"},
      {"0!0", EmptyMask, "", "_!_"},
      // escapes, optional positions, signs
      {"a\\b", EmptyMask, "", "_b"},
      {"a\\b", Valid, "_b", "_b"},
      {"0\\", EmptyMask, "", "_"},
      {"99", Valid, "1_", "1_"},
      {"99", Valid, "1 ", "1 "},
      {"00", Invalid, "1_", "1_"},
      {"00", Invalid, "123", "123"},
      {"#0", Valid, "-1", "-1"},
      {"#0", Valid, "_1", "_1"},
      {"CcA", Valid, "%_9", "%_9"},
      {"CcA", Invalid, "%_-", "%_-"},
      {"00-00", Invalid, "12x34", "12x34"},
      // tails: only ";d" or ";d;b" at the very end
      {"0;1", EmptyMask, "", "_"},
      {"0;2", EmptyMask, "", "_;2"},
      {"0;1;x", EmptyMask, "", "x"},
      {"0;;x", EmptyMask, "", "_;;x"},
      // separators as the locale has them at SetMask
      {"00/00:00", EmptyMask, "", "__.__:__"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- '" + c.Input + "'");
    TcxStandardMask mask;
    mask.SetMask(c.Mask);
    EXPECT_EQ(RunStep(mask, c), c.Expected);
  }
}

TEST(StandardMask, SettingsAndItemsOfAMask) {
  TcxStandardMask mask;
  EXPECT_EQ(mask.Count(), 0);
  mask.SetMask("00;0;_");
  EXPECT_EQ(mask.Count(), 2);
  EXPECT_FALSE(mask.SaveLiterals());
  mask.SetMask("!L-l");
  EXPECT_EQ(mask.Mask(), "!L-l");
  EXPECT_EQ(mask.Count(), 3);
  EXPECT_TRUE(mask.SaveLiterals()); // a new mask starts from the defaults
  EXPECT_EQ(mask.Blank(), '_');
  EXPECT_NE(dynamic_cast<const TcxStandardMaskAlphaItem*>(mask.Items(0)), nullptr);
  EXPECT_NE(dynamic_cast<const TcxStandardMaskLiteralItem*>(mask.Items(1)), nullptr);
  const auto* optional = dynamic_cast<const TcxStandardMaskManyItem*>(mask.Items(2));
  ASSERT_NE(optional, nullptr);
  EXPECT_TRUE(optional->Optional());
}

TEST(StandardMask, SeparatorsAreFixedWhenTheMaskIsSet) {
  TcxStandardMask mask;
  {
    LocaleScope tr(LANG_TURKISH_TR);
    mask.SetMask("00/00");
  }
  LocaleScope en(LANG_ENGLISH_US);
  EXPECT_EQ(mask.EmptyMaskText(), "__.__");
  AnsiString text = "12/34";
  EXPECT_FALSE(mask.IsTextValid(text));
  mask.SetMask("00/00");
  EXPECT_EQ(mask.EmptyMaskText(), "__/__");
}
