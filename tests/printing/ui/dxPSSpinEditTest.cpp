// The spin edit: values and texts, bounds, the keys and buttons that step, typing, the wheel,
// the endless up-down pair and its drag.

#include <functional>

#include "PSControlsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"
#include "printing/ui/dxExtCtrls.h"
#include "tests/support/ComponentText.h"

namespace {

struct TClickLog : public TObject {
  std::vector<std::string> Lines;
  int Changes = 0;
  void ButtonClick(TObject*, TdxButtonType Type, TUDBtnType Button) {
    Lines.push_back(std::string(Type == btLine ? "line" : "page") + (Button == btNext ? "+" : "-"));
  }
  void Changed(TObject*) { ++Changes; }
  void DefaultClicked(TObject*) { Lines.push_back("default button"); }
  void Clear() {
    Lines.clear();
    Changes = 0;
  }
};

class dxPSSpinEditTest : public PSControlsTest {
protected:
  TdxPSSpinEdit* Spin = nullptr;
  TClickLog Log;
  void SetUp() override {
    PSControlsTest::SetUp();
    Spin = Add<TdxPSSpinEdit>("Spin", 10, 10, 80, 22);
    Spin->SetOnButtonClick(MakeEvent<&TClickLog::ButtonClick>(&Log));
    Spin->SetOnChange(MakeEvent<&TClickLog::Changed>(&Log));
  }
  void Focus() {
    ShowForm();
    Spin->SetFocus();
    Pump();
  }
  // The locale's decimal separator in a number written with a period.
  static AnsiString Local(const char* Number) {
    AnsiString s = Number;
    for (char& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
    return s;
  }
};

TEST_F(dxPSSpinEditTest, ANewSpinEditHasItsDefaults) {
  EXPECT_EQ(Spin->Text(), "0");
  TdxPSSpinEdit fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 65);
  EXPECT_EQ(fresh.Height(), 22);
  EXPECT_EQ(fresh.Increment(), 1);
  EXPECT_EQ(fresh.PageIncrement(), 10);
  EXPECT_EQ(fresh.IncrButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(fresh.ValueType(), svtInteger);
  EXPECT_EQ(fresh.PageButtons(), nullptr);
  EXPECT_NE(fresh.LineButtons(), nullptr);
  // Button widths below 9 become 9.
  fresh.SetIncrButtonWidth(3);
  EXPECT_EQ(fresh.IncrButtonWidth(), 9);
}

// One way a spin edit is set up, a text or value put in, what Value reads and what the text
// becomes once the value is applied again (Enter, focus loss).
struct TValueCase {
  const char* Name;
  std::function<void(TdxPSSpinEdit*)> Setup;
  std::function<void(TdxPSSpinEdit*)> Input;
  Extended Reads;
  const char* Shows; // with "." standing for the locale's decimal separator
};

TEST_F(dxPSSpinEditTest, ValuesAndTexts) {
  auto bounds = [](Extended Min, Extended Max) {
    return [=](TdxPSSpinEdit* S) {
      S->SetMaxValue(Max);
      S->SetMinValue(Min);
    };
  };
  auto value = [](Extended V) { return [=](TdxPSSpinEdit* S) { S->SetValue(V); }; };
  auto text = [](const char* T) { return [=](TdxPSSpinEdit* S) { S->SetText(T); }; };
  const TValueCase cases[] = {
      {"bounds 0 and 0 hold every value at 0", [](TdxPSSpinEdit*) {}, value(250), 0, "0"},
      {"a value over MaxValue shows MaxValue", bounds(0, 100), value(250), 100, "100"},
      {"a value under MinValue shows MinValue", bounds(-5, 100), value(-250), -5, "-5"},
      {"without CheckBounds the value stays", [](TdxPSSpinEdit* S) { S->SetCheckBounds(false); },
       value(250), 250, "250"},
      {"integer text 7.5 reads as 7.5 and shows 8", bounds(0, 10), text("7.5"), 7.5, "8"},
      {"integer text 6.5 rounds to the even 6", bounds(0, 10), text("6.5"), 6.5, "6"},
      {"letters read as DefaultValue truncated",
       [&](TdxPSSpinEdit* S) {
         bounds(0, 10)(S);
         S->SetDefaultValue(3.9L);
       },
       text("abc"), 3, "3"},
      {"float mode with the legend %: a blank before it",
       [&](TdxPSSpinEdit* S) {
         bounds(0, 100)(S);
         S->SetValueType(svtFloat);
         S->SetDecimal(1);
         S->SetLegendText("%");
       },
       value(12.5L), 12.5L, "12.5 %"},
      {"float text without the blank before % reads as DefaultValue",
       [&](TdxPSSpinEdit* S) {
         bounds(0, 100)(S);
         S->SetValueType(svtFloat);
         S->SetDecimal(1);
         S->SetLegendText("%");
         S->SetDefaultValue(50);
       },
       [](TdxPSSpinEdit* S) { S->SetText(Local("12.5%")); }, 50, "50.0 %"},
      {"a legend with its own blank is kept as it is",
       [&](TdxPSSpinEdit* S) {
         bounds(0, 100)(S);
         S->SetLegendText(" mm");
       },
       value(20), 20, "20 mm"},
      {"DefaultValue is kept within the bounds",
       [&](TdxPSSpinEdit* S) {
         bounds(1, 10)(S);
         S->SetDefaultValue(99);
       },
       text(""), 10, "10"},
      {"a huge value without bounds does not raise",
       [](TdxPSSpinEdit* S) { S->SetCheckBounds(false); }, text("1e300"), 1e300L,
       "9200000000000000000"},
  };
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxPSSpinEdit s(nullptr);
    c.Setup(&s);
    c.Input(&s);
    EXPECT_EQ(s.Value(), c.Reads);
    s.SetValue(s.Value());
    EXPECT_EQ(s.Text(), Local(c.Shows));
  }
}

TEST_F(dxPSSpinEditTest, NewBoundsCheckTheShownValueAtOnce) {
  Spin->SetMaxValue(10);
  Spin->SetMinValue(1);
  Spin->SetValue(5);
  Spin->SetMaxValue(3);
  EXPECT_EQ(Spin->Text(), "3");
  Spin->SetMinValue(4);
  EXPECT_EQ(Spin->Text(), "4");
  // Integer mode rounds the steps; a step that becomes 0 is 1.
  Spin->SetValueType(svtFloat);
  Spin->SetIncrement(0.3L);
  Spin->SetPageIncrement(2.6L);
  Spin->SetValueType(svtInteger);
  EXPECT_EQ(Spin->Increment(), 1);
  EXPECT_EQ(Spin->PageIncrement(), 3);
  Spin->SetValue(-7.9L);
  EXPECT_EQ(Spin->AsInteger(), 4);
  Spin->SetCheckBounds(false);
  Spin->SetText("-7.9");
  EXPECT_EQ(Spin->AsInteger(), -7);
}

// A key (with Ctrl or not) from the value 50 within 0..100, with increments 1 and 10.
struct TKeyCase {
  int Key;
  bool Ctrl;
  const char* Shows;
  std::vector<std::string> Clicks;
};

TEST_F(dxPSSpinEditTest, KeysStepTheValueAndReportTheirButton) {
  Spin->SetMaxValue(100);
  Focus();
  const TKeyCase cases[] = {
      {VK_UP, false, "51", {"line+"}},    {VK_DOWN, false, "49", {"line-"}},
      {VK_UP, true, "60", {"page+"}},     {VK_DOWN, true, "40", {"page-"}},
      {VK_PRIOR, false, "60", {"page+"}}, {VK_NEXT, false, "40", {"page-"}},
      {VK_END, true, "100", {}},          {VK_HOME, true, "0", {}},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Spin->SetValue(50);
    Log.Clear();
    Press(c.Key, c.Ctrl ? std::vector<int>{VK_CONTROL} : std::vector<int>{});
    EXPECT_EQ(Spin->Text(), c.Shows);
    EXPECT_EQ(Log.Lines, c.Clicks);
    EXPECT_EQ(Log.Changes, 1); // once per step
    EXPECT_TRUE(Spin->Modified());
  }
  // A step that cannot move the value changes nothing and fires no OnChange.
  Spin->SetValue(100);
  Log.Clear();
  Press(VK_UP);
  EXPECT_EQ(Spin->Text(), "100");
  EXPECT_EQ(Log.Changes, 0);
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"line+"});
  // Home and End alone move the caret.
  Spin->SetValue(42);
  Press(VK_HOME);
  EXPECT_EQ(Spin->CaretPos(), 0);
  Press(VK_END);
  EXPECT_EQ(Spin->CaretPos(), 2);
  EXPECT_EQ(Spin->Text(), "42");
  // Without ArrowKeys the arrows keep their edit meaning.
  Spin->SetArrowKeys(false);
  Press(VK_UP);
  EXPECT_EQ(Spin->Text(), "42");
}

TEST_F(dxPSSpinEditTest, ButtonsStepAndTakeTheFocus) {
  Spin->SetMaxValue(100);
  Spin->SetUsePageIncr(true);
  ASSERT_NE(Spin->PageButtons(), nullptr);
  ShowForm();
  TdxUpDown* line = Spin->LineButtons();
  TdxUpDown* page = Spin->PageButtons();
  // The page pair is outermost, both take the full client height.
  EXPECT_EQ(page->Left() + page->Width(), Spin->ClientWidth());
  EXPECT_EQ(line->Left() + line->Width(), page->Left());
  EXPECT_EQ(line->Height(), Spin->ClientHeight());
  Spin->SetValue(50);
  Log.Clear();
  Click(line, 3, 2);
  EXPECT_TRUE(Spin->Focused());
  Click(line, 3, line->Height() - 3);
  Click(line, 3, line->Height() - 3);
  Click(page, 3, 2);
  EXPECT_EQ(Spin->Text(), "59");
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"line+", "line-", "line-", "page+"}));
  // The pair spins without end: its position is back at 0 after every click.
  EXPECT_EQ(line->Position(), 0);
  EXPECT_EQ(page->Position(), 0);
  // Taking the page pair away frees it.
  Spin->SetUsePageIncr(false);
  EXPECT_EQ(Spin->PageButtons(), nullptr);
}

TEST_F(dxPSSpinEditTest, TypingAcceptsNumbersAndTheLegendAndRefusesTheRestWithABeep) {
  Spin->SetMaxValue(1000);
  Spin->SetLegendText("%");
  Focus();
  Spin->SelectAll();
  ResetBeepLog();
  InjectText("12a%");
  Pump();
  EXPECT_EQ(Spin->Text(), "12%");
  EXPECT_EQ(BeepLog().MessageBeeps, 1u); // the letter
  // With EditorEnabled off every character and Delete beep; the keys still step.
  Spin->SetValue(5);
  Spin->SetEditorEnabled(false);
  ResetBeepLog();
  InjectText("7");
  Press(VK_BACK);
  Press(VK_DELETE);
  Pump();
  EXPECT_EQ(BeepLog().MessageBeeps, 3u);
  EXPECT_EQ(Spin->Text(), "5 %");
  Press(VK_UP);
  EXPECT_EQ(Spin->Text(), "6 %");
  Click(Spin->LineButtons(), 3, 2);
  EXPECT_EQ(Spin->Text(), "7 %");
  // A read-only edit only beeps at a step.
  Spin->SetReadOnly(true);
  ResetBeepLog();
  Press(VK_UP);
  EXPECT_EQ(Spin->Text(), "7 %");
  EXPECT_EQ(BeepLog().MessageBeeps, 1u);
}

TEST_F(dxPSSpinEditTest, EnterReformatsAndActsOnTheFormsDefaultButton) {
  Spin->SetMaxValue(10);
  auto* ok = Add<TButton>("OK", 200, 160, 75, 25);
  ok->SetDefault(true);
  ok->SetOnClick(MakeEvent<&TClickLog::DefaultClicked>(&Log));
  Focus();
  Spin->SetText("6.5");
  Press(VK_RETURN);
  EXPECT_EQ(Spin->Text(), "6");
  EXPECT_EQ(Spin->SelLength(), 1); // AutoSelect: the whole text
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"default button"});
  // Leaving the edit reformats as well.
  Spin->SetText("9.5");
  ok->SetFocus();
  Pump();
  EXPECT_EQ(Spin->Text(), "10");
}

TEST_F(dxPSSpinEditTest, TheWheelStepsByLineOrWithCtrlByPage) {
  Spin->SetMaxValue(100);
  Focus();
  auto wheel = [&](int Delta, bool Ctrl) {
    const TPoint p = At(Spin, 5, 5);
    if (Ctrl) InjectKey(VK_CONTROL, true);
    InjectMouse(p.X, p.Y, TInjectMouse::Wheel, mbLeftButton, Delta);
    if (Ctrl) InjectKey(VK_CONTROL, false);
    Pump();
  };
  Spin->SetValue(50);
  wheel(120, false);
  EXPECT_EQ(Spin->Text(), "51");
  wheel(-120, false);
  EXPECT_EQ(Spin->Text(), "50");
  // Without page buttons Ctrl makes a line step; with them a page step.
  wheel(120, true);
  EXPECT_EQ(Spin->Text(), "51");
  Spin->SetUsePageIncr(true);
  wheel(120, true);
  EXPECT_EQ(Spin->Text(), "61");
  wheel(-120, true);
  EXPECT_EQ(Spin->Text(), "51");
}

TEST_F(dxPSSpinEditTest, DraggingFromThePairsMiddleSpinsByTheSensitivity) {
  Spin->SetMaxValue(1000);
  Spin->SetValue(500);
  ShowForm();
  TdxUpDown* pair = Spin->LineButtons();
  const int mid = pair->Height() / 2;
  EXPECT_TRUE(pair->InDragBand(mid - 1));
  EXPECT_TRUE(pair->InDragBand(mid + 1));
  EXPECT_FALSE(pair->InDragBand(mid + 2));
  const TPoint start = At(pair, 3, mid);
  InjectMouse(start.X, start.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(pair->Cursor(), crVSplit);
  InjectMouse(start.X, start.Y, TInjectMouse::Down);
  Pump();
  EXPECT_TRUE(pair->DragSpinning());
  EXPECT_EQ(Spin->Text(), "500"); // the press itself does not step
  // Medium sensitivity: 5 pixels a step; 4 pixels are not enough.
  InjectMouse(start.X, start.Y + 4, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(Spin->Text(), "500");
  InjectMouse(start.X, start.Y + 9, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(Spin->Text(), "499");
  InjectMouse(start.X, start.Y - 1, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(Spin->Text(), "500");
  InjectMouse(start.X, start.Y - 1, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(pair->DragSpinning());
  EXPECT_EQ(pair->Cursor(), crDefault);
  EXPECT_EQ(dxSpinDragThreshold(msLow), 10);
  EXPECT_EQ(dxSpinDragThreshold(msHigh), 1);
}

TEST_F(dxPSSpinEditTest, TheHeightNeverGoesBelowTheFontsNeed) {
  const int least = Spin->MinHeight();
  EXPECT_GT(least, 10);
  Spin->SetHeight(4);
  EXPECT_EQ(Spin->Height(), least);
  Spin->Font()->SetSize(20);
  EXPECT_GT(Spin->MinHeight(), least);
  EXPECT_GE(Spin->Height(), Spin->MinHeight());
}

} // namespace

namespace {

TEST_F(dxPSSpinEditTest, OnlyValuesOtherThanTheDefaultsAreStored) {
  auto written = [](TdxPSSpinEdit* S) {
    TStringStream out("");
    WriteComponentText(&out, S);
    return std::string(out.DataString());
  };
  TdxPSSpinEdit fresh(nullptr);
  fresh.SetName("Fresh");
  const std::string plain = written(&fresh);
  for (const char* name : {"Increment", "PageIncrement", "MinValue", "MaxValue", "DefaultValue",
                           "IncrButtonWidth", "PageIncrButtonWidth", "Value ="})
    EXPECT_EQ(plain.find(name), std::string::npos) << name << " in\n" << plain;
  fresh.SetMaxValue(200);
  fresh.SetValue(120);
  fresh.SetIncrement(5);
  fresh.SetIncrButtonWidth(30);
  const std::string changed = written(&fresh);
  for (const char* name :
       {"MaxValue = 200", "Value = 120", "Increment = 5", "IncrButtonWidth = 30"})
    EXPECT_NE(changed.find(name), std::string::npos) << name << " not in\n" << changed;
  // Read back, the value comes after its bounds.
  RegisterClass(TdxPSSpinEdit::StaticClass());
  TStringStream in(changed);
  TdxPSSpinEdit back(nullptr);
  ReadComponentText(&in, &back);
  EXPECT_EQ(back.Text(), "120");
  EXPECT_EQ(back.IncrButtonWidth(), 30);
}

// The default value is written before the bounds: it comes back as it was set within them, from
// text and binary.
TEST_F(dxPSSpinEditTest, TheDefaultValueComesBackWithinItsBounds) {
  RegisterClass(TdxPSSpinEdit::StaticClass());
  const struct {
    Extended Min, Max, Default;
    Extended Later; // a later upper bound, which does not move the default (0: none)
  } cases[] = {{2, 10, 5, 0}, {-10, -2, -5, 0}, {0, 100, 100, 0}, {0, 10, 8, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(double(c.Default)));
    TdxPSSpinEdit spin(nullptr);
    spin.SetName("Spin");
    spin.SetMaxValue(c.Max);
    spin.SetMinValue(c.Min);
    spin.SetDefaultValue(c.Default);
    if (c.Later != 0) spin.SetMaxValue(c.Later);
    ASSERT_EQ(spin.DefaultValue(), c.Default);
    for (const bool binary : {false, true}) {
      TdxPSSpinEdit back(nullptr);
      if (binary) ReadBinaryDescription(BinaryDescriptionOf(&spin), &back);
      else ReadDescription(DescriptionOf(&spin), &back);
      EXPECT_EQ(back.DefaultValue(), c.Default) << DescriptionOf(&spin);
      EXPECT_EQ(back.MinValue(), c.Min);
      EXPECT_EQ(back.MaxValue(), c.Later != 0 ? c.Later : c.Max);
    }
  }
  // Set in code, the default is kept within the bounds.
  TdxPSSpinEdit spin(nullptr);
  spin.SetMaxValue(10);
  spin.SetDefaultValue(50);
  EXPECT_EQ(spin.DefaultValue(), 10);
}

} // namespace

namespace {

TEST_F(dxPSSpinEditTest, AFlatFrameIsSunkenOnlyWhileTheEditIsHighlighted) {
  auto* other = Add<TEdit>("Other", 10, 60, 80, 22);
  Spin->SetFlat(true);
  ShowForm();
  other->SetFocus();
  Pump();
  auto corner = [&] {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    const uint32_t argb = px[size_t(Spin->Top() * w + Spin->Left())] & 0xFFFFFF;
    return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
  };
  // Not focused, the pointer away: a flat frame in the button face.
  EXPECT_EQ(corner(), ColorToRGB(clBtnFace));
  // Focused: the sunken edge, its shadow at the top-left corner.
  Spin->SetFocus();
  Pump();
  EXPECT_EQ(corner(), ColorToRGB(clBtnShadow));
  // Disabled: flat again.
  other->SetFocus();
  Spin->SetEnabled(false);
  Pump();
  EXPECT_EQ(corner(), ColorToRGB(clBtnFace));
  EXPECT_FALSE(Spin->LineButtons()->Enabled());
}

} // namespace
