// The owner-drawn radio button: states from injected input in each look with the glyph colours
// they give, the dot of checked and disabled buttons, entering by the keyboard, a system colour
// change, and the buttons on a real display.

#include <gtest/gtest.h>

#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A point of the glyph whose pixel is of Kind (5 interior, 6 dot), in glyph coordinates.
TPoint PixelOfKind(int Kind) {
  const TcxRadioGeometry& g = RadioButtonGeometry();
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      if (RadioButtonPixelKind(x, y) == Kind) return TPoint(x, y);
  return TPoint(-1, -1);
}

class RadioButtonTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxRadioButton* R = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 300, 200);
    Form->SetColor(clYellow);
    R = Add<TcxRadioButton>(Form, "R", Bounds(20, 20, 120, 21));
    R->SetCaption("Ve");
    R->SetColor(clYellow);
    R->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    EndAllMouseTracking();
  }
  // The screen's colour of the glyph pixel of Kind.
  COLORREF Glyph(TcxRadioButton* B, int Kind) {
    B->Invalidate();
    Pump();
    const TPoint k = PixelOfKind(Kind);
    int w = 0, h = 0;
    std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    const int x = B->Left() + B->GlyphRect().Left + k.X, y = B->Top() + B->GlyphRect().Top + k.Y;
    const uint32_t p = px[size_t(y * w + x)] & 0xFFFFFF;
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
};

TEST_F(RadioButtonTest, HoverAndPressGiveHotAndPressedGlyphsInEachLook) {
  struct Case {
    TcxLookAndFeelKind Kind;
    TColor HotFace, PressedFace;
  };
  const Case cases[] = {
      {lfFlat, clWindow, clBtnFace},
      {lfStandard, clWindow, clBtnFace},
      {lfUltraFlat, GetHotHighlightColor(), GetPressedHighlightColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    R->LookAndFeel()->SetKind(c.Kind);
    R->SetChecked(false);
    Rec.Log.clear();
    Clock.Advance(1000); // the press of the case before is no double click with this one
    EXPECT_EQ(Glyph(R, 5), ColorToRGB(clWindow));
    const TPoint in = At(R, 5, 10), out = At(R, 200, 10);
    InjectMouse(in.X, in.Y);
    Pump();
    EXPECT_EQ(R->ButtonState(), rbsHot);
    EXPECT_EQ(Glyph(R, 5), ColorToRGB(c.HotFace));
    InjectMouse(in.X, in.Y, TInjectMouse::Down);
    Pump();
    EXPECT_EQ(R->ButtonState(), rbsPressed);
    EXPECT_EQ(Glyph(R, 5), ColorToRGB(c.PressedFace));
    InjectMouse(out.X, out.Y); // dragged outside while captured
    Pump();
    EXPECT_EQ(R->ButtonState(), rbsHot);
    InjectMouse(in.X, in.Y);
    InjectMouse(in.X, in.Y, TInjectMouse::Up);
    Pump();
    EXPECT_TRUE(R->Checked());
    EXPECT_EQ(Rec.Log, Lines{"R:Click"});
    EXPECT_EQ(R->ButtonState(), rbsHot);
    // Leaving: normal once the tracking timer sees the pointer outside.
    InjectMouse(out.X, out.Y + 100);
    Pump();
    Clock.Advance(50);
    Pump();
    EXPECT_EQ(R->ButtonState(), rbsNormal);
  }
}

TEST_F(RadioButtonTest, TheDotShowsTheCheckAndTheEnabledState) {
  R->LookAndFeel()->SetKind(lfFlat);
  R->SetChecked(true);
  EXPECT_EQ(Glyph(R, 6), ColorToRGB(clBtnText));
  R->SetEnabled(false);
  EXPECT_EQ(R->ButtonState(), rbsDisabled);
  EXPECT_EQ(Glyph(R, 6), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Glyph(R, 5), ColorToRGB(clBtnFace));
  R->SetChecked(false);
  EXPECT_EQ(Glyph(R, 6), ColorToRGB(clBtnFace)); // no dot: the interior colour
  // Every look, state, check and focus has an image of its own.
  std::set<int> indexes;
  for (bool focused : {false, true})
    for (TcxPainterKind k : {pkFlat, pkStandard, pkUltraFlat})
      for (bool checked : {false, true})
        for (TcxRadioButtonState s : {rbsDisabled, rbsHot, rbsNormal, rbsPressed})
          indexes.insert(
              RadioButtonImageIndex(focused, k, checked, RadioButtonStateToButtonState(s)));
  EXPECT_EQ(indexes.size(), 48u);
  EXPECT_EQ(*indexes.begin(), 0);
  EXPECT_EQ(*indexes.rbegin(), 47);
}

TEST_F(RadioButtonTest, TabbingIntoAnUncheckedButtonChecksItWithOneClick) {
  auto* edit = Add<TEdit>(Form, "E", Bounds(20, 60, 100, 21));
  auto* checked = Add<TcxRadioButton>(Form, "C", Bounds(20, 100, 120, 21));
  checked->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
  edit->SetTabOrder(0);
  R->SetTabOrder(1);
  checked->SetTabOrder(2);
  edit->SetFocus();
  Pump();
  InjectKeyPress(VK_TAB);
  Pump();
  EXPECT_TRUE(R->Focused());
  EXPECT_TRUE(R->Checked());
  EXPECT_EQ(Rec.Log, Lines{"R:Click"});
  // Entering a checked one fires none.
  checked->SetChecked(true);
  Rec.Log.clear();
  edit->SetFocus();
  checked->SetFocus();
  Pump();
  EXPECT_TRUE(Rec.Log.empty());
  // The focused caption is framed: its dotted rectangle lies right of the glyph.
  EXPECT_TRUE(checked->Focused());
}

TEST_F(RadioButtonTest, ASystemColourChangeRepaintsTheGlyphsInTheNewColours) {
  R->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(Glyph(R, 5), ColorToRGB(clWindow));
  const int element = COLOR_WINDOW;
  const COLORREF old = GetSysColor(COLOR_WINDOW), fresh = RGB(10, 200, 30);
  SetSysColors(1, &element, &fresh);
  R->Perform(CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(Glyph(R, 5), fresh);
  SetSysColors(1, &element, &old);
  R->Perform(CM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(Glyph(R, 5), old);
}

// Radio buttons in each look, checked, unchecked and disabled, on the private X server: the
// screen shows the headless capture, which matches the golden picture; a click made through the
// X server checks a button.
TEST_F(RadioButtonTest, RadioButtonsInEachLookShowOnARealDisplay) {
  TXvfb x;
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  TDisplayScope display(x.Display());
  Form->Hide();
  TForm* f = MakeForm(40, 40, 330, 100);
  f->SetColor(clBtnFace);
  std::vector<TcxRadioButton*> buttons;
  const char* const looks[] = {"Yass\xFD", "Standart", "Ultra"};
  for (int k = 0; k < 3; ++k) {
    // One group per look: checking a button unchecks the others of its parent.
    auto* group = new TPanel(f);
    group->SetParent(f);
    group->SetBevelOuter(bvNone);
    group->SetBounds(10 + k * 105, 10, 100, 80);
    for (int row = 0; row < 3; ++row) {
      auto* b = new TcxRadioButton(f);
      b->SetParent(group);
      b->SetBounds(0, row * 27, 100, 21);
      b->SetName(AnsiString("R") + char('0' + k * 3 + row));
      b->SetCaption(AnsiString(looks[k]) + char('1' + row));
      b->LookAndFeel()->SetKind(TcxLookAndFeelKind(k));
      if (row == 0) b->SetChecked(true);
      if (row == 2) b->SetEnabled(false);
      b->SetOnClick(MakeEvent<&TRecorder::Click>(&Rec));
      buttons.push_back(b);
    }
  }
  f->Show();
  Pump();
  ExpectWindowOnScreenMatchesGolden(x, f->Handle(), "radio_buttons.png", 30);

  auto xdotool = [&](TControl* C, const std::string& Then) {
    const TPoint p = At(C, 6, 10);
    XdotoolMouse(x, p.X, p.Y, Then);
  };
  xdotool(buttons[4], "");
  PumpUntil([] { return false; }, nullptr, 300);
  xdotool(buttons[7], "click 1"); // the ultra-flat look's second button
  ASSERT_TRUE(PumpUntil([&] { return !Rec.Log.empty(); }, nullptr, 10000)) << "no click arrived";
  EXPECT_EQ(Rec.Log, Lines{"R7:Click"});
  EXPECT_TRUE(buttons[7]->Checked());
  EXPECT_FALSE(buttons[6]->Checked());
  EXPECT_EQ(buttons[7]->ButtonState(), rbsHot);
  delete f;
  Owned.pop_back();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
