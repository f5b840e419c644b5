// The calculator's engine on a display of its own: sequences of buttons left to right with the
// percent, memory and error rules, the digit limit, results beyond the double range, the state
// kept across layouts; the keyboard and character maps, the clipboard, and clicks on the
// buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "grid/editors-advanced/cxCalc.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/Locale.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors-advanced/CalcTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class CalcTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TDisplayCalculator* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 260, 180);
    C = Add<TDisplayCalculator>(Form, "C", Bounds(10, 10, 198, 131));
    Form->Show();
    Pump();
  }
};

} // namespace

TEST_F(CalcTest, SequencesLeftToRight) {
  struct Case {
    const char* Name;
    LCID Locale;
    const char* Keys;
    const char* Shown;
  };
  const Case cases[] = {
      {"no precedence", LANG_ENGLISH_US, "2+3*4=", "20"},
      {"percent of the accumulator for add", LANG_ENGLISH_US, "200+10%", "220"},
      {"percent of the accumulator for subtract", LANG_ENGLISH_US, "200-10%", "180"},
      {"percent of the value for multiply", LANG_ENGLISH_US, "200*10%", "20"},
      {"percent of the value for divide", LANG_ENGLISH_US, "200/10%", "2000"},
      {"equal does not repeat", LANG_ENGLISH_US, "5+2==", "7"},
      {"no operand typed, nothing computed", LANG_ENGLISH_US, "5+=", "5"},
      {"two operators replace the pending one", LANG_ENGLISH_US, "6+*2=", "12"},
      {"thirds through the display", LANG_TURKISH_TR, "3r*3=", "0,9999999999999"},
      {"thirds in English", LANG_ENGLISH_US, "3r*3=", "0.9999999999999"},
      {"square root", LANG_ENGLISH_US, "2@", "1.414213562373"},
      {"square root of a negative", LANG_ENGLISH_US, "4~@", "Error"},
      {"reciprocal of zero", LANG_ENGLISH_US, "0r", "Error"},
      {"division by zero", LANG_ENGLISH_US, "7/0=", "Error"},
      {"only C leaves the error", LANG_ENGLISH_US, "7/0=5+", "Error"},
      {"C leaves it", LANG_ENGLISH_US, "7/0=C5", "5"},
      {"CE leaves it", LANG_ENGLISH_US, "7/0=E5", "5"},
      {"13 digits at most", LANG_ENGLISH_US, "12345678901234", "1234567890123"},
      {"the separator counts", LANG_ENGLISH_US, "1.23456789012345", "1.23456789012"},
      {"a minus does not count", LANG_ENGLISH_US, "1~23456789012345", "-1234567890123"},
      {"the first digit replaces 0", LANG_ENGLISH_US, "07", "7"},
      {"the separator after a result starts 0.", LANG_ENGLISH_US, "2+3=.5", "0.5"},
      {"one separator", LANG_ENGLISH_US, "1..5", "1.5"},
      {"back", LANG_ENGLISH_US, "123<<", "1"},
      {"back to zero", LANG_ENGLISH_US, "1~<", "0"},
      {"change sign", LANG_ENGLISH_US, "12~", "-12"},
      {"memory add and recall", LANG_ENGLISH_US, "5PC3PCQ", "8"},
      {"memory store and recall after C", LANG_ENGLISH_US, "42MC7+Q=", "49"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LocaleScope locale(c.Locale);
    C->ExecuteCalcButton(cbClear);
    C->ExecuteCalcButton(cbMC);
    C->LayoutButtons(); // the decimal caption of the locale
    EXPECT_EQ(RunCalcKeys(C, c.Keys), c.Shown);
  }
}

TEST_F(CalcTest, ResultsBeyondTheDoubleRangeAreErrors) {
  LocaleScope locale(LANG_ENGLISH_US);
  TErrorCount errors;
  C->SetOnError(MakeEvent<&TErrorCount::Error>(&errors));
  // 24 factors of nearly 10^13 make nearly 10^312: past the largest double, computed on "=".
  std::string keys = "9999999999999";
  for (int i = 0; i < 23; ++i) keys += "*9999999999999";
  keys += "=";
  EXPECT_EQ(RunCalcKeys(C, keys.c_str()), "Error");
  EXPECT_EQ(errors.Count, 1);
  EXPECT_EQ(C->GetCalcValue(), 0);
  // Just below the limit the result stands as a number.
  C->ExecuteCalcButton(cbClear);
  keys = "9999999999999";
  for (int i = 0; i < 22; ++i) keys += "*9999999999999";
  keys += "=";
  const AnsiString shown = RunCalcKeys(C, keys.c_str());
  EXPECT_EQ(shown.substr(0, 6), "9.9999") << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "E298") << shown;
  EXPECT_LT(C->GetCalcValue(), 1.8e308L);
}

TEST_F(CalcTest, MemoryButtonsAndTheStateSurviveALayout) {
  LocaleScope locale(LANG_ENGLISH_US);
  EXPECT_TRUE(C->Button(cbMC).Disabled);
  EXPECT_TRUE(C->Button(cbMR).Disabled);
  RunCalcKeys(C, "5M");
  EXPECT_FALSE(C->Button(cbMR).Disabled);
  RunCalcKeys(C, "C0M"); // storing 0 disables them again
  EXPECT_TRUE(C->Button(cbMR).Disabled);
  RunCalcKeys(C, "8M2+3");
  // A resize lays the buttons out again; the memory and the pending addition stay.
  C->SetBounds(10, 10, 300, 200);
  Pump();
  EXPECT_GT(C->ButtonHeight(), 22);
  EXPECT_EQ(C->Width(), C->CalcWidth());
  EXPECT_FALSE(C->Button(cbMR).Disabled);
  EXPECT_EQ(RunCalcKeys(C, "="), "5");
  EXPECT_EQ(RunCalcKeys(C, "Q"), "8");
}

TEST_F(CalcTest, MetricsAndLayout) {
  // At 198 x 131 the height closest to the limit is 23 (5 * 23 + 6 * 3 = 133 against 131);
  // the width follows at 28/22 of it and the gaps at 3/22.
  C->CalcCalculatorMetrics(198, 131);
  EXPECT_EQ(C->ButtonHeight(), 23);
  EXPECT_EQ(C->ButtonWidth(), 29);
  EXPECT_EQ(C->CalcWidth(), 6 * 29 + 8 * 3 + 4);
  EXPECT_EQ(C->CalcHeight(), 5 * 23 + 6 * 3);
  const TRect eq = C->Button(cbEqual).Bounds, clear = C->Button(cbClear).Bounds;
  EXPECT_EQ(clear.Right, eq.Right);
  EXPECT_EQ(clear.Width(), 49); // 17/10 of the width
  EXPECT_EQ(C->Button(cbCancelEntry).Bounds.Right, clear.Left - 3);
  EXPECT_EQ(C->Button(cbMC).Bounds.Left, 3);
  EXPECT_EQ(C->Button(cbNum7).Bounds.Left, 29 + 6 + 4 + 3);
  // No two buttons overlap and every one lies inside the calculator.
  for (int i = 0; i < CalcButtonCount; ++i) {
    const TRect a = C->Button(TcxCalcButtonKind(i)).Bounds;
    EXPECT_LE(a.Right, C->CalcWidth()) << i;
    EXPECT_LE(a.Bottom, C->CalcHeight()) << i;
    for (int j = i + 1; j < CalcButtonCount; ++j) {
      TRect o;
      EXPECT_FALSE(IntersectRect(o, a, C->Button(TcxCalcButtonKind(j)).Bounds)) << i << " " << j;
    }
  }
  // A taller calculator grows its buttons with the height.
  C->CalcCalculatorMetrics(396, 262);
  EXPECT_EQ(C->ButtonHeight(), 45);
}

TEST_F(CalcTest, KeysCharactersAndTheClipboard) {
  LocaleScope locale(LANG_TURKISH_TR);
  C->SetFocus();
  Pump();
  for (const char* s : {"12", "+", "3"}) {
    InjectText(s);
    Pump();
  }
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(C->Display, "15");
  InjectText(",5");
  Pump();
  EXPECT_EQ(C->Display, "0,5");
  InjectKeyPress(VK_F9);
  Pump();
  EXPECT_EQ(C->Display, "-0,5");
  InjectKeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(C->Display, "0");
  // The key map with and without Ctrl.
  TShiftState none, ctrl;
  ctrl.Include(ssCtrl);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton('R', none), cbRev);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton('R', ctrl), cbMR);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton('C', ctrl), cbNone);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton('L', ctrl), cbMC);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton('P', ctrl), cbMP);
  EXPECT_EQ(TcxCustomCalculator::KeyToCalcButton(VK_DELETE, none), cbCancelEntry);
  EXPECT_EQ(TcxCustomCalculator::CharToCalcButton('@'), cbSqrt);
  EXPECT_EQ(TcxCustomCalculator::CharToCalcButton(','), cbDecimal);
  EXPECT_EQ(TcxCustomCalculator::CharToCalcButton('.'), cbNone); // not the Turkish separator
  // Paste drops the currency symbol; text that is no number pastes 0; Ctrl+C copies.
  Clipboard()->SetAsText(" 12,5 TL");
  C->PasteDisplay();
  EXPECT_EQ(C->Display, "12,5");
  EXPECT_EQ(RunCalcKeys(C, "*2="), "25");
  Clipboard()->SetAsText("abc");
  C->PasteDisplay();
  EXPECT_EQ(C->Display, "0");
  RunCalcKeys(C, "77");
  InjectText(AnsiString(1, char(3)));
  Pump();
  EXPECT_EQ(Clipboard()->AsText(), "77");
}

TEST_F(CalcTest, ClickedButtons) {
  LocaleScope locale(LANG_ENGLISH_US);
  auto click = [&](TcxCalcButtonKind B) {
    const TRect r = C->Button(B).Bounds;
    const TPoint p = At(C, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    Pump();
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
    Pump();
  };
  for (TcxCalcButtonKind b : {cbNum9, cbSqrt, cbMul, cbNum4, cbEqual}) click(b);
  EXPECT_EQ(C->Display, "12");
  // A press released outside its button does nothing.
  const TRect r = C->Button(cbNum1).Bounds;
  const TPoint in = At(C, r.Left + 3, r.Top + 3), out = At(C, 2, 2);
  InjectMouse(in.X, in.Y, TInjectMouse::Down);
  Pump();
  EXPECT_TRUE(C->Button(cbNum1).Pressed);
  InjectMouse(out.X, out.Y, TInjectMouse::Move);
  Pump();
  EXPECT_FALSE(C->Button(cbNum1).Pressed);
  InjectMouse(out.X, out.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(C->Display, "12");
  // Disabled memory buttons ignore the mouse.
  click(cbMR);
  EXPECT_EQ(C->Display, "12");
}

// Random sequences of the four operations judged by Python's decimal module, each result
// rounded to 13 significant digits as the display does.
TEST_F(CalcTest, RandomSequencesAgreeWithTheDecimalModule) {
  if (RunCommand("command -v python3").empty()) GTEST_SKIP() << "python3 is not installed";
  LocaleScope locale(LANG_ENGLISH_US);
  std::mt19937 rng(20261219);
  auto number = [&] {
    // Whole numbers, numbers with decimals and long ones that fill the display.
    switch (rng() % 3) {
    case 0: return std::to_string(1 + rng() % 999);
    case 1: return std::to_string(rng() % 1000) + "." + std::to_string(1 + rng() % 99);
    default:
      return std::to_string(100000 + rng() % 900000) + std::to_string(1000000 + rng() % 9000000);
    }
  };
  TempDir dir;
  const std::string path = dir.File("sequences.txt");
  std::ofstream out(path);
  const char ops[] = "+-*/";
  for (int s = 0; s < 3000; ++s) {
    C->ExecuteCalcButton(cbClear);
    std::string seq = number(), keys = seq;
    const int n = 1 + int(rng() % 6);
    for (int i = 0; i < n; ++i) {
      const char op = ops[rng() % 4];
      const std::string v = number();
      seq += std::string(" ") + op + " " + v;
      keys += op + v;
    }
    seq += " =";
    keys += "=";
    const AnsiString shown = RunCalcKeys(C, keys.c_str());
    ASSERT_NE(shown, "Error") << seq;
    out << seq << '\t' << shown << '\n';
  }
  out.close();
  const std::string said = RunCommand("python3 data/calc_judge.py " + path + " 2>&1");
  EXPECT_EQ(said.find("disagree"), std::string::npos) << said.substr(0, 2000);
  int checked = 0, skipped = 0;
  ASSERT_EQ(sscanf(said.substr(said.rfind("checked")).c_str(), "checked %d skipped %d", &checked,
                   &skipped),
            2)
      << said;
  EXPECT_GT(checked, 2700) << said;
}
