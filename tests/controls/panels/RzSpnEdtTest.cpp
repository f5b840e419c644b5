// The framed edit's state colours and frame, and the spin edit: clamping on exit, range rules,
// blank and unreadable text, the character filter, steps with their veto, repeated steps on the
// manual clock, formatting, layout; the rapid-fire button.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzSpnEdt.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Streams.h"

namespace {

class SpinEditTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TRzSpinEdit* S = nullptr;
  TEdit* Other = nullptr;
  char SavedSeparator = '.';
  void SetUp() override {
    FormsTest::SetUp();
    // The decimal point of the cases; the locale's separator is what the edit uses.
    SavedSeparator = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = '.';
    RegisterPanelsClasses();
    F = MakeForm(10, 10, 200, 100);
    S = Add<TRzSpinEdit>(F, "S", Bounds(10, 10, 60, 21));
    Other = Add<TEdit>(F, "O", Bounds(10, 50, 60, 21));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormatSettings.DecimalSeparator = SavedSeparator;
    FormsTest::TearDown();
  }
  void Tick(int Ms) {
    Clock.Advance(UInt64(Ms));
    Pump();
  }
  // Types into the spin edit (focused first) as a user would.
  void Type(const AnsiString& Text) {
    if (!S->Focused()) S->SetFocus();
    Pump();
    InjectText(Text);
    Pump();
  }
  void Leave() {
    Other->SetFocus();
    Pump();
  }
};

TEST_F(SpinEditTest, LeavingClampsTheTypedTextIntoTheRange) {
  S->SetAllowKeyEdit(true);
  S->SetMin(1);
  S->SetMax(100);
  struct Case {
    const char* Typed;
    const char* Shown;
  };
  const Case cases[] = {{"0", "1"}, {"250", "100"}, {"42", "42"}, {"-5", "1"}, {"abc", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    S->SetFocus();
    Pump();
    S->SetText(c.Typed); // letters cannot be typed; the text is set as a paste would
    Leave();
    EXPECT_EQ(S->Text(), c.Shown);
  }
  EXPECT_EQ(S->Value(), 1);
}

TEST_F(SpinEditTest, RangeRulesBlankAndUnreadableText) {
  // Min = Max: no clamping unless CheckRange.
  S->SetMax(0);
  EXPECT_EQ(S->Min(), 0);
  S->SetValue(50);
  EXPECT_EQ(S->Text(), "50");
  S->SetCheckRange(true);
  EXPECT_EQ(S->Text(), "0");
  S->SetValue(-7);
  EXPECT_EQ(S->Value(), 0);
  // A Max below Min drags Min along, and the other way round.
  S->SetCheckRange(false);
  S->SetMin(5);
  EXPECT_EQ(S->Max(), 5);
  S->SetMax(20);
  S->SetMin(10);
  S->SetMax(3);
  EXPECT_EQ(S->Min(), 3);
  S->SetMax(100);
  S->SetMin(2);
  // Empty: refilled with Min, unless blanks are allowed.
  S->SetText("");
  EXPECT_EQ(S->Value(), 2);
  EXPECT_EQ(S->Text(), "2");
  S->SetAllowBlank(true);
  S->SetBlankValue(-1);
  S->SetText("");
  EXPECT_EQ(S->Value(), -1);
  EXPECT_EQ(S->Text(), "");
  S->SetFocus();
  Leave();
  EXPECT_EQ(S->Text(), "");
  S->SetText("abc");
  EXPECT_EQ(S->Value(), 2);
}

TEST_F(SpinEditTest, FormattingAndNearestInteger) {
  S->SetIntegersOnly(false);
  S->SetDecimals(2);
  S->SetValue(1);
  EXPECT_EQ(S->Text(), "1.00");
  S->SetValue(2.5);
  EXPECT_EQ(S->IntValue(), 2);
  S->SetValue(3.5);
  EXPECT_EQ(S->IntValue(), 4);
  S->SetIntegersOnly(true);
  EXPECT_EQ(S->Decimals(), 0);
  EXPECT_EQ(S->Text(), "4");
}

TEST_F(SpinEditTest, NearestIntegerOfAValueBeyondTheIntegerRangeStopsAtItsEnds) {
  // Typed text is read unclamped until the edit is left.
  struct Case {
    const char* Text;
    Integer Expected;
  };
  const Case cases[] = {{"99999999999", 2147483647},  {"-99999999999", -2147483647 - 1},
                        {"2147483647", 2147483647},   {"-2147483648", -2147483647 - 1},
                        {"2147483647.4", 2147483647}, {"1e300", 2147483647}};
  S->SetIntegersOnly(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    S->SetText(c.Text);
    EXPECT_EQ(S->IntValue(), c.Expected);
  }
}

TEST_F(SpinEditTest, CharacterFilter) {
  struct Case {
    const char* Name;
    bool KeyEdit, IntegersOnly;
    const char* Text;
    int SelStart, SelLength;
    char Key;
    bool Valid;
  };
  const Case cases[] = {
      {"digit", true, true, "12", 2, 0, '5', true},
      {"letter", true, true, "12", 2, 0, 'a', false},
      {"Enter", true, true, "12", 2, 0, '\r', false},
      {"Backspace", true, true, "12", 2, 0, '\b', true},
      {"Ctrl+C", false, true, "12", 2, 0, 3, true},
      {"separator, integers only", true, true, "12", 2, 0, '.', false},
      {"first separator", true, false, "12", 2, 0, '.', true},
      {"second separator", true, false, "1.2", 3, 0, '.', false},
      {"separator over the selected one", true, false, "1.2", 1, 1, '.', true},
      {"separator over a selected digit", true, false, "1.2", 0, 1, '.', false},
      {"minus in the middle", true, true, "12", 1, 0, '-', false},
      {"minus at the start", true, true, "12", 0, 0, '-', true},
      {"minus over the whole text", true, true, "12", 0, 2, '-', true},
      {"second sign", true, true, "-12", 0, 0, '+', false},
      {"digit without key editing", false, true, "12", 2, 0, '5', false},
      {"Backspace without key editing", false, true, "12", 2, 0, '\b', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    S->SetAllowKeyEdit(c.KeyEdit);
    S->SetIntegersOnly(c.IntegersOnly);
    S->SetMax(1000);
    S->SetText(c.Text);
    S->SetSelStart(c.SelStart);
    S->SetSelLength(c.SelLength);
    EXPECT_EQ(S->IsValidChar(c.Key), c.Valid);
  }
}

TEST_F(SpinEditTest, TypingRejectedCharactersBeeps) {
  S->SetAllowKeyEdit(true);
  S->SetText("12");
  S->SetFocus();
  Pump();
  S->SetSelStart(1);
  S->SetSelLength(0);
  const int beeps = BeepCount();
  InjectText("-");
  Pump();
  EXPECT_EQ(S->Text(), "12");
  EXPECT_EQ(BeepCount(), beeps + 1);
  S->SelectAll();
  InjectText("-");
  Pump();
  EXPECT_EQ(S->Text(), "-");
  // Without key editing, Delete beeps and changes nothing.
  S->SetAllowKeyEdit(false);
  S->SetText("12");
  InjectKeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(S->Text(), "12");
  EXPECT_EQ(BeepCount(), beeps + 2);
}

class TStepLog : public TObject {
public:
  std::vector<Extended> Asked;
  std::vector<TSpinButtonType> Clicked;
  bool Allow = true;
  void Changing(TObject*, Extended NewValue, bool& AllowChange) {
    Asked.push_back(NewValue);
    AllowChange = Allow;
  }
  void ButtonClick(TObject*, TSpinButtonType B) { Clicked.push_back(B); }
};

TEST_F(SpinEditTest, StepsAskFirstAndReportAfter) {
  TStepLog log;
  S->SetOnChanging(MakeEvent<&TStepLog::Changing>(&log));
  S->SetOnButtonClick(MakeEvent<&TStepLog::ButtonClick>(&log));
  S->SetValue(99);
  S->StepUp();
  S->StepUp();
  // The question sees the unclamped value; the value is clamped.
  EXPECT_EQ(log.Asked, (std::vector<Extended>{100, 101}));
  EXPECT_EQ(S->Value(), 100);
  EXPECT_EQ(log.Clicked, (std::vector<TSpinButtonType>{sbUp, sbUp}));
  log.Allow = false;
  S->StepDown();
  EXPECT_EQ(S->Value(), 100);
  EXPECT_EQ(log.Clicked.size(), 2u);
  log.Allow = true;
  // Keys: arrows by Increment, pages by PageSize.
  S->SetFocus();
  Pump();
  InjectKeyPress(VK_NEXT);
  Pump();
  EXPECT_EQ(S->Value(), 90);
  InjectKeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(S->Value(), 89);
  // A read-only edit beeps on every step and keeps its value.
  S->SetReadOnly(true);
  const int beeps = BeepCount();
  S->StepUp();
  S->StepDown();
  EXPECT_EQ(S->Value(), 89);
  EXPECT_EQ(BeepCount(), beeps + 2);
}

TEST_F(SpinEditTest, WheelStepsByIncrementOrWithCtrlByPage) {
  S->SetValue(50);
  S->SetFocus(); // the wheel goes to the focused control
  Pump();
  const TPoint p = S->ClientToScreen(Point(5, 5));
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, 0, 1);
  Pump();
  EXPECT_EQ(S->Value(), 51);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, 0, -1);
  Pump();
  EXPECT_EQ(S->Value(), 50);
  InjectKey(VK_CONTROL, true);
  InjectMouse(p.X, p.Y, TInjectMouse::Wheel, 0, -1);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(S->Value(), 40);
}

TEST_F(SpinEditTest, HeldSpinButtonRepeatsAt400Then100) {
  S->SetValue(10);
  TRzControlButton* up = S->GetButton(sbUp);
  const TPoint p = up->ClientToScreen(Point(3, 3));
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  EXPECT_TRUE(S->Focused()); // the press focuses the edit
  EXPECT_EQ(S->Value(), 10);
  Tick(399);
  EXPECT_EQ(S->Value(), 10);
  Tick(1);
  EXPECT_EQ(S->Value(), 11);
  for (int i = 0; i < 3; ++i) Tick(100);
  EXPECT_EQ(S->Value(), 14);
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  // The release inside clicks once more.
  EXPECT_EQ(S->Value(), 15);
  Tick(500);
  EXPECT_EQ(S->Value(), 15);
}

TEST_F(SpinEditTest, ButtonsSitInsideTheRightEdgeAndKeepTheTextClear) {
  EXPECT_EQ(S->Alignment(), taRightJustify);
  TRzSpinButtons* b = S->Buttons();
  // A 3-D edit of 60 x 21: buttons 17 x 18 at the right of the client area.
  EXPECT_EQ(b->BoundsRect(), Bounds(60 - 17 - 4, 0, 17, 18));
  EXPECT_EQ(S->GetButton(sbUp)->BoundsRect(), Bounds(0, 0, 17, 9));
  EXPECT_EQ(S->GetButton(sbDown)->BoundsRect(), Bounds(0, 9, 17, 8));
  EXPECT_EQ(S->GetButton(sbUp)->Style(), cbsUp);
  EXPECT_EQ(S->EditAreaRect().Right, S->ClientWidth() - 19);
  S->SetButtonWidth(-4);
  EXPECT_EQ(b->Width(), 0);
  S->SetButtonWidth(15);
  S->SetOrientation(orHorizontal);
  EXPECT_EQ(b->Width(), 30);
  EXPECT_EQ(S->GetButton(sbDown)->Left(), 0);
  EXPECT_EQ(S->GetButton(sbUp)->Left(), 15);
  S->SetDirection(sdLeftRight);
  EXPECT_EQ(S->GetButton(sbUp)->Style(), cbsRight);
  EXPECT_EQ(S->GetButton(sbDown)->Style(), cbsLeft);
}

// The edit grows to the height of its text, but a limit on its height wins: the buttons are laid
// out in the height it keeps instead of the edit resizing itself again and again.
TEST_F(SpinEditTest, AHeightLimitBelowTheTextIsKeptAndTheButtonsFitIt) {
  S->SetHeight(4);
  const int textHeight = S->Height(); // grown back to the text's height
  EXPECT_GT(textHeight, 7);
  S->Constraints()->SetMaxHeight(7);
  EXPECT_EQ(S->Height(), 7);
  S->SetButtonWidth(20);
  S->SetOrientation(orHorizontal);
  S->Font()->SetSize(S->Font()->Size() + 4);
  EXPECT_EQ(S->Height(), 7);
  EXPECT_EQ(S->Buttons()->Width(), 40);
  EXPECT_EQ(S->Buttons()->Height(), 7 - 3);
  S->Constraints()->SetMaxHeight(0);
  S->Font()->SetSize(S->Font()->Size() - 4);
  S->SetHeight(4);
  EXPECT_EQ(S->Height(), textHeight);
}

TEST_F(SpinEditTest, StoredDescriptionKeepsOnlyTheDifferingRange) {
  S->SetMin(1);
  S->SetMax(1000);
  S->SetValue(5);
  TStringStream out("");
  WriteComponentText(&out, F);
  const AnsiString text = out.DataString();
  EXPECT_NE(text.find("Min = 1"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Max = 1000"), AnsiString::npos);
  EXPECT_EQ(text.find("Increment"), AnsiString::npos);
  EXPECT_EQ(text.find("PageSize"), AnsiString::npos);
  EXPECT_EQ(text.find("TRzSpinButtons"), AnsiString::npos);
  // Read back (with an old property of earlier versions) into a fresh form.
  AnsiString in = text;
  in.insert(in.find("Min = 1"), "FlatButtonParentColor = True\r\n    ");
  auto* g = new TForm(nullptr, 0);
  Owned.push_back(g);
  TStringStream src(in);
  ReadComponentText(&src, g);
  auto* s2 = static_cast<TRzSpinEdit*>(g->FindComponent("S"));
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->Value(), 5);
  EXPECT_EQ(s2->Max(), 1000);
  EXPECT_EQ(s2->Min(), 1);
}

// Framed edit -----------------------------------------------------------------------------------

TEST_F(SpinEditTest, StateColours) {
  S->SetFocusColor(clYellow);
  S->SetDisabledColor(clSilver);
  EXPECT_EQ(S->Color(), clWindow);
  S->SetFocus();
  Pump();
  EXPECT_EQ(S->Color(), clYellow);
  Leave();
  EXPECT_EQ(S->Color(), clWindow);
  S->SetEnabled(false);
  EXPECT_EQ(S->Color(), clSilver);
  S->SetEnabled(true);
  EXPECT_EQ(S->Color(), clWindow);
  // FocusColor follows a new normal colour only while the two were equal.
  TRzSpinEdit* t = Add<TRzSpinEdit>(F, "T", Bounds(100, 10, 60, 21));
  t->SetColor(clAqua);
  EXPECT_EQ(t->FocusColor(), clAqua);
  EXPECT_EQ(t->NormalColor(), clAqua);
  t->SetFocusColor(clLime);
  t->SetColor(clWhite);
  EXPECT_EQ(t->FocusColor(), clLime);
  EXPECT_EQ(t->NormalColor(), clWhite);
}

TEST_F(SpinEditTest, HotTrackingFrameAndTabOnEnter) {
  S->SetFrameSides(TSides{sdLeft});
  S->SetFrameHotTrack(true);
  EXPECT_TRUE(S->FrameVisible());
  EXPECT_EQ(S->FrameSides(), sdAllSides());
  EXPECT_TRUE(S->Ctl3D());
  Pump();
  // The flat frame is drawn over the window's outer ring in the frame colour.
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const uint32_t rgb =
      (uint32_t(GetRValue(shadow)) << 16) | (uint32_t(GetGValue(shadow)) << 8) | GetBValue(shadow);
  EXPECT_EQ(px[size_t(10) * size_t(w) + 30] & 0xFFFFFF, rgb);
  // Enter moves on like Tab, without a beep and without reaching the key handlers as Enter.
  S->SetTabOnEnter(true);
  S->SetAllowKeyEdit(true);
  S->SetFocus();
  Pump();
  const int beeps = BeepCount();
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(SpinEditTest, OldStoredFrameNamesAreRead) {
  const char* text =
      "object G: TForm\r\n"
      "  object E: TRzSpinEdit\r\n"
      "    FrameFlat = True\r\n    FrameFocusStyle = fsFlatBold\r\n"
      "    FrameFlatStyle = fsGroove\r\n    FlatButtonParentColor = False\r\n"
      "  end\r\nend\r\n";
  auto* g = new TForm(nullptr, 0);
  Owned.push_back(g);
  TStringStream in(text);
  ReadComponentText(&in, g);
  auto* e = static_cast<TRzSpinEdit*>(g->FindComponent("E"));
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->FrameHotTrack());
  EXPECT_EQ(e->FrameStyle(), fsStatus);
  EXPECT_EQ(e->FrameHotStyle(), fsFlatBold);
  // A rounded style is no frame style of an edit.
  const char* bad =
      "object G2: TForm\r\n  object E: TRzSpinEdit\r\n"
      "    FrameFocusStyle = fsFlatRounded\r\n  end\r\nend\r\n";
  auto* g2 = new TForm(nullptr, 0);
  Owned.push_back(g2);
  TStringStream in2(bad);
  EXPECT_THROW(ReadComponentText(&in2, g2), EReadError);
}

TEST_F(SpinEditTest, SpinButtonsFocusedByThemselvesClickOnArrowKeys) {
  auto* b = Add<TRzSpinButtons>(F, "B", Bounds(150, 10, 17, 25));
  b->SetTabStop(true);
  int up = 0, down = 0;
  struct TCount : TObject {
    int* Up;
    int* Down;
    void U(TObject*) { ++*Up; }
    void D(TObject*) { ++*Down; }
  } count;
  count.Up = &up;
  count.Down = &down;
  b->SetOnUpRightClick(MakeEvent<&TCount::U>(&count));
  b->SetOnDownLeftClick(MakeEvent<&TCount::D>(&count));
  b->SetFocus();
  Pump();
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_UP);
  InjectKeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(up, 2);
  EXPECT_EQ(down, 1);
  EXPECT_TRUE(b->Focused()); // the arrows stay with the buttons
}

// A framed edit that shows its drop button (no control of the library does).
class TDropEdit : public TRzCustomEdit {
public:
  using TRzCustomEdit::SetDropButtonVisible;
  using TRzCustomEdit::TRzCustomEdit;
};

class TDropLog : public TObject {
public:
  Lines Log;
  void Dropped(TObject*) { Log.push_back("DropDown"); }
  void Closed(TObject*) { Log.push_back("CloseUp"); }
};

TEST_F(SpinEditTest, DropButtonTakesItsStripAndDropsDownOnAPress) {
  auto* e = new TDropEdit(F);
  e->SetName("D");
  e->SetParent(F);
  e->SetBounds(100, 40, 90, 21);
  Rec.Hook(e);
  TDropLog d;
  e->SetOnDropDown(MakeEvent<&TDropLog::Dropped>(&d));
  e->SetOnCloseUp(MakeEvent<&TDropLog::Closed>(&d));
  Pump();
  const int plain = e->ClientWidth();
  e->SetDropButtonVisible(true);
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(e->ClientWidth(), plain - bw);
  EXPECT_EQ(e->DropButtonRect(), TRect(2 + plain - bw, 2, 2 + plain, 19));
  Pump();
  // The classic combo-box arrow is drawn in the strip.
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
  bool arrow = false;
  for (int y = 42; y < 59; ++y)
    for (int x = 100 + 2 + plain - bw; x < 100 + 2 + plain; ++x)
      arrow |= (px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) == 0;
  EXPECT_TRUE(arrow);
  // A left press there focuses the edit and drops down; the mouse handlers do not see it.
  const TPoint b = e->ClientToScreen(Point(plain - bw / 2, 8));
  Rec.Log.clear();
  InjectMouse(b.X, b.Y);
  Pump();
  EXPECT_TRUE(e->OverDropButton());
  InjectMouse(b.X, b.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(d.Log, (Lines{"DropDown", "CloseUp"}));
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->DropButtonState(), 0);
  EXPECT_EQ(std::count(Rec.Log.begin(), Rec.Log.end(), "D:Down"), 0);
  // A right press there is swallowed.
  InjectMouse(b.X, b.Y, TInjectMouse::Click, mbRightButton);
  Pump();
  EXPECT_EQ(std::count(Rec.Log.begin(), Rec.Log.end(), "D:Down"), 0);
  // Alt+Down drops down as well.
  d.Log.clear();
  InjectKey(VK_MENU, true);
  InjectKeyPress(VK_DOWN);
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(d.Log, (Lines{"DropDown", "CloseUp"}));
  // Hidden again, the client area is whole.
  e->SetDropButtonVisible(false);
  EXPECT_EQ(e->ClientWidth(), plain);
}

TEST_F(SpinEditTest, RapidFireButtonRepeatsAndDrawsScrollArrows) {
  auto* r = Add<TRzRapidFireButton>(F, "R", Bounds(120, 50, 20, 20));
  Rec.Hook(r);
  const TPoint p = r->ClientToScreen(Point(5, 5));
  InjectMouse(p.X, p.Y, TInjectMouse::Down);
  Pump();
  Tick(400);
  Tick(100);
  Tick(100);
  InjectMouse(p.X, p.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(std::count(Rec.Log.begin(), Rec.Log.end(), "R:Click"), 4); // 3 repeats + release
  EXPECT_FALSE(r->RepeatTimer()->Enabled());
  struct Case {
    TRzScrollStyle Style;
    int W, H;
  };
  for (const Case& c : {Case{scsLeft, 9, 9}, Case{scsRight, 9, 9}, Case{scsUp, 9, 6},
                        Case{scsDown, 9, 6}, Case{scsNone, 0, 0}}) {
    r->SetScrollStyle(c.Style);
    EXPECT_EQ(r->Glyph()->Width(), c.W);
    EXPECT_EQ(r->Glyph()->Height(), c.H);
  }
}

} // namespace

namespace {
struct TValidateMessage : TObject {
  AnsiString Message;
  int Asked = 0;
  void Ask(TObject*, AnsiString& M) {
    ++Asked;
    M = Message;
  }
};
} // namespace

TEST_F(SpinEditTest, AnUnfilledMaskRaisesTheHandlersMessageOrTheMaskEditsOwn) {
  TValidateMessage v;
  S->SetEditMask("00;1;_");
  S->SetEditText("1");
  S->SetModified(true);
  // No handler: the mask edit's own error.
  EXPECT_THROW(S->ValidateEdit(), EDBEditError);
  S->SetOnValidateError(MakeEvent<&TValidateMessage::Ask>(&v));
  v.Message = "two digits";
  const int beeps = BeepCount();
  try {
    S->ValidateEdit();
    FAIL() << "no error";
  } catch (const EDBEditError& e) {
    EXPECT_EQ(e.Message(), "two digits");
  }
  EXPECT_EQ(BeepCount() - beeps, 1);
  // An empty message leaves the mask edit's error; a filled text asks nothing.
  v.Message = "";
  try {
    S->ValidateEdit();
    FAIL() << "no error";
  } catch (const EDBEditError& e) {
    EXPECT_EQ(e.Message(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_EQ(v.Asked, 2);
  S->SetEditText("12");
  S->SetModified(true);
  EXPECT_NO_THROW(S->ValidateEdit());
  EXPECT_EQ(v.Asked, 2);
}
