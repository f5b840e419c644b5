// The skinned push button and check box: state pictures, clicks, the repeat timer, keys,
// auto-size and the published properties.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"

namespace {

// Two independent counters with handlers of the notify event's shape. Tests bind them to whichever
// events they need, so the names do not always match the event being counted.
class TCounter : public TObject {
public:
  int Clicks = 0, Repeats = 0;
  void OnClicked(TObject*) { ++Clicks; }
  void OnRepeat(TObject*) { ++Repeats; }
};

class SUIButtonTest : public SkinTest {
protected:
  TCounter Count;
  // References into Count let a test read and reset the numbers directly. Count is declared first
  // because members are initialised in declaration order.
  int& Clicks = Count.Clicks;
  int& Repeats = Count.Repeats;
};

// A mouse message packs x in the low word and y in the high word, so this is the point (5, 5),
// inside every button used here.
const LPARAM At5 = LPARAM(5 | (5 << 16));

TEST_F(SUIButtonTest, TheButtonPaintsThePictureOfItsState) {
  // The centre of an 80 x 27 button comes from the centre column of the 18 x 21 WinXP piece.
  struct Case {
    const char* Name;
    int Piece;
    // The disabled case is also hovered and pressed, to show that being disabled wins over both:
    // it expects picture 1, the same as normal.
    bool Hot, Press, Disabled;
  } cases[] = {{"normal", 1, false, false, false},
               {"hot", 2, true, false, false},
               {"pressed", 3, true, true, false},
               {"disabled", 1, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(100, 40);
    auto* b = Add<TsuiButton>(f, "B", Bounds(10, 6, 80, 27));
    b->SetUIStyle(WinXP);
    if (c.Hot) b->Perform(CM_MOUSEENTER, 0, 0);
    if (c.Press) b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At5);
    // Disabling comes after the hover and the press, since the case is about a button that already
    // had both states.
    if (c.Disabled) b->SetEnabled(false);
    // Column 40 is the middle of the 80 wide button and column 9 the middle of the 18 wide piece;
    // row 6 is the same in both.
    EXPECT_EQ(PixelOf(b, 40, 6), LookPixel(WinXP, 1, c.Piece, 3, 9, 6));
    b->Perform(CM_MOUSELEAVE, 0, 0);
    f->Hide();
  }
}

TEST_F(SUIButtonTest, TheRepeatEventFiresEveryIntervalWhileHeldAndStopsWhenTheMouseLeaves) {
  TForm* f = MakePlainForm(100, 40);
  auto* b = Add<TsuiButton>(f, "B", Bounds(10, 6, 80, 27));
  b->SetOnMouseContinuouslyDown(TNotifyEvent::Bind<&TCounter::OnRepeat>(&Count));
  f->Show();
  Pump();
  b->Perform(CM_MOUSEENTER, 0, 0);
  // Holding the button down starts the repeat. No interval is set in this test, so the count below
  // relies on the default giving one event for each 100 ms step.
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At5);
  EXPECT_TRUE(b->Repeating());
  for (int i = 0; i < 3; ++i) {
    Clock.Advance(100);
    Pump();
  }
  EXPECT_EQ(Repeats, 3);
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b->Repeating());
  EXPECT_FALSE(b->Pressed());
  // Long enough for five more events at that rate, so an unchanged count shows that the timer has
  // really stopped.
  Clock.Advance(500);
  Pump();
  EXPECT_EQ(Repeats, 3);
}

TEST_F(SUIButtonTest, EnteringAndLeavingFireTheirEventsAndLeavingReleasesThePress) {
  TForm* f = MakePlainForm(100, 40);
  auto* b = Add<TsuiButton>(f, "B", Bounds(10, 6, 80, 27));
  // The counters are borrowed here: Clicks counts entering and Repeats counts leaving. The repeat
  // event itself is left unbound, so it cannot disturb either number.
  b->SetOnMouseEnter(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  b->SetOnMouseExit(TNotifyEvent::Bind<&TCounter::OnRepeat>(&Count));
  f->Show();
  Pump();
  b->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Clicks, 1); // entered
  EXPECT_EQ(Repeats, 0);
  b->Perform(WM_LBUTTONDOWN, MK_LBUTTON, At5);
  EXPECT_TRUE(b->Pressed());
  // Dragged outside: no longer pressed, but the repeat keeps running until the mouse leaves.
  b->Perform(WM_MOUSEMOVE, MK_LBUTTON, LPARAM(90 | (5 << 16)));
  EXPECT_FALSE(b->Pressed());
  EXPECT_TRUE(b->Repeating());
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Repeats, 1); // left
  EXPECT_FALSE(b->Repeating());
}

TEST_F(SUIButtonTest, ClickSetsTheModalResultAndDefaultAndCancelKeysClick) {
  TForm* f = MakePlainForm(200, 40);
  auto* ok = Add<TsuiButton>(f, "Ok", Bounds(10, 6, 80, 27));
  auto* cancel = Add<TsuiButton>(f, "Cancel", Bounds(100, 6, 80, 27));
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  ok->SetOnClick(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  cancel->SetOnClick(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  f->Show();
  Pump();
  // The dialog key goes straight to one button, which answers only to its own role: Return for the
  // default button, Escape for the cancel button. The click also passes the button's ModalResult
  // on to the form.
  ok->Perform(CM_DIALOGKEY, VK_RETURN, 0);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(f->ModalResult(), mrOk);
  // Zero means the key was not handled, so a form could go on offering it to other controls.
  EXPECT_EQ(ok->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 0); // not a cancel button
  cancel->Perform(CM_DIALOGKEY, VK_ESCAPE, 0);
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(f->ModalResult(), mrCancel);
  f->SetModalResult(mrNone);
  // Space pressed and released over the focused button clicks it.
  ok->SetFocus();
  // The key going down only presses the button; the click comes with the release, so the two
  // messages together add one to the count.
  ok->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(ok->Pressed());
  ok->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(ok->Pressed());
  EXPECT_EQ(Clicks, 3);
}

TEST_F(SUIButtonTest, TheCaptionsAcceleratorClicksOnlyAnEnabledButtonOrCheckBox) {
  TForm* f = MakePlainForm(220, 40);
  auto* b = Add<TsuiButton>(f, "B", Bounds(10, 6, 80, 27));
  auto* cb = Add<TsuiCheckBox>(f, "C", Bounds(100, 10, 93, 17));
  b->SetCaption("&Connect");
  cb->SetCaption("&Auto");
  b->SetOnClick(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  cb->SetOnClick(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  f->Show();
  Pump();
  // Handled is the expected message result and Clicks the expected event count for that case
  // alone. Letters match without regard to case, and a disabled control neither handles the key
  // nor clicks.
  struct Case {
    const char* Name;
    TControl* Target;
    WPARAM Char;
    bool Enabled;
    LRESULT Handled;
    int Clicks;
  } cases[] = {{"button, its letter", b, 'c', true, 1, 1},
               {"button, capital letter", b, 'C', true, 1, 1},
               {"button, another letter", b, 'o', true, 0, 0},
               {"button disabled", b, 'c', false, 0, 0},
               {"check box, its letter", cb, 'a', true, 1, 1},
               {"check box disabled", cb, 'a', false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Target->SetEnabled(c.Enabled);
    // Taken before the message because the box keeps its state from case to case; the check below
    // is relative to it.
    const bool checked = cb->Checked();
    // Both controls report to the same counter, so it starts from zero in each case.
    Clicks = 0;
    EXPECT_EQ(c.Target->Perform(CM_DIALOGCHAR, c.Char, 0), c.Handled);
    EXPECT_EQ(Clicks, c.Clicks);
    // Only a handled accelerator toggles the check box (and focuses it).
    if (c.Target == cb) {
      EXPECT_EQ(cb->Checked(), c.Handled ? !checked : checked);
      if (c.Handled) {
        EXPECT_TRUE(cb->Focused());
      }
    }
    c.Target->SetEnabled(true);
  }
}

TEST_F(SUIButtonTest, AutoSizeTakesAThirdOfTheLooksStrip) {
  TsuiButton b(nullptr);
  b.SetUIStyle(WinXP);
  b.SetAutoSize(true);
  EXPECT_EQ(b.Width(), 18);
  EXPECT_EQ(b.Height(), 21);
  // The third is a whole-number division: 74 / 3 gives 24 and the remainder is dropped.
  b.SetUIStyle(FromThemeFile); // no picture: an empty 74 x 21 one
  b.SetAutoSize(true);
  EXPECT_EQ(b.Width(), 24);
  EXPECT_EQ(b.Height(), 21);
}

TEST_F(SUIButtonTest, TheLookDecidesTransparencyAndATwoPictureGlyphIsSquare) {
  // Never given a size, so the first two checks see the constructor's own 80 x 27.
  TsuiButton b(nullptr);
  EXPECT_EQ(b.Width(), 80);
  EXPECT_EQ(b.Height(), 27);
  b.SetUIStyle(MacOS);
  EXPECT_TRUE(b.Transparent());
  b.SetUIStyle(WinXP);
  EXPECT_FALSE(b.Transparent());

  TForm* f = MakePlainForm(120, 60);
  auto* g = Add<TsuiButton>(f, "G", Bounds(0, 0, 100, 40));
  TBitmap glyph;
  // Twice as wide as it is high, which is what makes it count as two pictures; only 16 pixels of
  // width and height belong to the one shown.
  glyph.SetSize(32, 16);
  g->SetGlyph(&glyph);
  g->SetLayout(blGlyphTop);
  g->SetSpacing(4);
  (void)PixelOf(g, 0, 0);
  // Top layout: the caption's x centres an empty caption; its y lies under the 16-high glyph
  // (a 32 x 16 glyph holds two 16 x 16 pictures).
  TBitmap measure;
  // Measuring with the button's own font keeps the expected position right whatever height that
  // font has on the machine.
  measure.Canvas()->Font()->Assign(g->Font());
  const int th = measure.Canvas()->TextHeight("");
  // Glyph, spacing and text form one block centred in the 40 pixel height. With a text height of
  // 13 the block is 33 high: (40 - 33) / 2 gives 3 above it, and the caption starts at 3 + 16 + 4
  // = 23. The x of 50 is half of 100.
  EXPECT_EQ(g->CaptionPos(), Point(50, (40 - th - 16 - 4) / 2 + 16 + 4));
}

TEST_F(SUIButtonTest, CheckBoxShowsThePictureOfItsStateAndEnabledFlag) {
  // Pictures 1 and 2 are checked and unchecked while enabled; 3 and 4 are the same pair while
  // disabled.
  struct Case {
    bool Checked, Enabled;
    int Piece;
  } cases[] = {{true, true, 1}, {false, true, 2}, {true, false, 3}, {false, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Piece);
    TForm* f = MakePlainForm(120, 30);
    auto* cb = Add<TsuiCheckBox>(f, "C", Bounds(4, 4, 93, 17));
    cb->SetUIStyle(MacOS);
    cb->SetChecked(c.Checked);
    cb->SetEnabled(c.Enabled);
    EXPECT_EQ(cb->PictureIndex(), c.Piece);
    (void)PixelOf(cb, 0, 0); // auto-size happens in the paint
    // Worked out after the paint, because that is when the height changes. The 17 high picture is
    // centred, so a client height of 21 puts its top at 2.
    const int y = (cb->ClientHeight() - 17) / 2;
    // The picture starts one pixel from the left edge, and (7, 8) is the middle of its 15 x 17
    // area.
    EXPECT_EQ(PixelOf(cb, 1 + 7, y + 8), LookPixel(MacOS, 3, c.Piece, 4, 7, 8));
    f->Hide();
  }
}

TEST_F(SUIButtonTest, CheckBoxSizesItselfToPictureAndCaptionAndCanShowItsParent) {
  struct Case {
    TsuiUIStyle Look;
    int PictureWidth, PictureHeight; // a quarter of the look's check-box strip
  } cases[] = {{MacOS, 15, 17}, {WinXP, 13, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Look);
    // The parent gets a colour unlike clWindow, so the pixel checks below can tell the box's own
    // background from the form's.
    TForm* f = MakePlainForm(200, 40, TColor(0x00C000));
    auto* cb = Add<TsuiCheckBox>(f, "C", Bounds(4, 4, 93, 17));
    cb->SetUIStyle(c.Look);
    cb->SetCaption("Faz 1");
    (void)PixelOf(cb, 0, 0); // the size follows in the paint
    Pump();
    TBitmap measure;
    measure.Canvas()->Font()->Assign(cb->Font());
    const int th = measure.Canvas()->TextHeight("W");
    // The taller of text and picture decides. With a text height of 13, MacOS gives max(15, 17) +
    // 4 = 21 and WinXP gives max(15, 13) + 4 = 19.
    EXPECT_EQ(cb->Height(), std::max(th + 2, c.PictureHeight) + 4);
    EXPECT_EQ(cb->Width(), c.PictureWidth + measure.Canvas()->TextWidth("Faz 1") + 8);
    // Right of the caption: the box's own colour, or the parent's with Transparent.
    const int x = cb->Width() - 2, y = cb->Height() - 1;
    // clWindow is a system colour index, so it has to be resolved to real RGB before it can equal
    // a painted pixel.
    EXPECT_EQ(PixelOf(cb, x, y), ColorToRGB(clWindow));
    cb->SetTransparent(true);
    EXPECT_EQ(PixelOf(cb, x, y), COLORREF(0x00C000));
    f->Hide();
  }
}

TEST_F(SUIButtonTest, CheckBoxFiresOnClickOnlyForARealChange) {
  TForm* f = MakePlainForm(120, 30);
  auto* cb = Add<TsuiCheckBox>(f, "C", Bounds(4, 4, 93, 17));
  cb->SetOnClick(TNotifyEvent::Bind<&TCounter::OnClicked>(&Count));
  // A new box is already unchecked, so this assignment changes nothing and must stay silent.
  cb->SetChecked(false);
  EXPECT_EQ(Clicks, 0);
  cb->SetChecked(true);
  EXPECT_EQ(Clicks, 1);
  cb->SetChecked(true);
  EXPECT_EQ(Clicks, 1);
  // The grey state is not kept: it ends as unchecked. Coming from checked, that is still a change,
  // so the event fires once more.
  cb->SetState(cbGrayed);
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(cb->State(), cbUnchecked);
  EXPECT_EQ(Clicks, 2);
  f->Show();
  Pump();
  Click(cb, 3, 5);
  EXPECT_TRUE(cb->Checked());
  EXPECT_EQ(Clicks, 3);
  cb->SetEnabled(false); // a disabled box toggles neither on click nor on a key
  // The box is checked at this point, so either input getting through would clear it and raise the
  // count above 3.
  Click(cb, 3, 5);
  cb->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(cb->Checked());
  EXPECT_EQ(Clicks, 3);
}

TEST_F(SUIButtonTest, ThePublishedPropertiesHoldTheirDefaultsAndAThemeIsDroppedWhenFreed) {
  for (const char* cls : {"TsuiButton", "TsuiCheckBox"}) {
    SCOPED_TRACE(cls);
    TClass c = FindClass(cls);
    ASSERT_TRUE(c);
    std::unique_ptr<TObject> fresh = TClassRef<TObject>(c).Create();
    // Each declared default is compared with what the constructor really sets. The two must agree,
    // because a value equal to its default is left out when the component is written, and reading
    // it back would then give the constructor's value instead.
    for (PPropInfo p : GetPropList(c))
      if (p->Entry->Default.Has) {
        EXPECT_TRUE(IsDefaultPropValue(fresh.get(), p)) << p->Name();
      }
    for (const char* name : {"FileTheme", "UIStyle", "Caption", "Enabled", "OnClick"})
      EXPECT_TRUE(GetPropInfo(c, name)) << name;
  }
  for (const char* name : {"Glyph", "Layout", "Spacing", "ResHandle", "OnMouseContinuouslyDown",
                           "MouseContinuouslyDownInterval", "FocusedRectMargin", "ModalResult"})
    EXPECT_TRUE(GetPropInfo(FindClass("TsuiButton"), name)) << name;
  for (const char* name : {"Checked", "State", "Transparent", "AutoSize", "Color"})
    EXPECT_TRUE(GetPropInfo(FindClass("TsuiCheckBox"), name)) << name;

  TsuiButton b(nullptr);
  TsuiCheckBox cb(nullptr);
  // Held by a unique_ptr so that it can be destroyed while both controls still refer to it.
  auto theme = std::make_unique<TsuiFileTheme>(nullptr);
  b.SetUIStyle(FromThemeFile);
  b.SetFileTheme(theme.get());
  cb.SetFileTheme(theme.get());
  // Freeing the theme must clear both references. The button, whose look came from that theme,
  // also falls back to DeepBlue, as FromThemeFile has nothing left to draw from.
  theme.reset();
  EXPECT_EQ(b.FileTheme(), nullptr);
  EXPECT_EQ(b.UIStyle(), DeepBlue);
  EXPECT_EQ(cb.FileTheme(), nullptr);
}

TEST_F(SUIButtonTest, PropagateThemeReachesOnlyChildrenThatPublishBoth) {
  TForm* f = MakePlainForm(200, 80);
  auto* panel = Add<TPanel>(f, "P", Bounds(0, 0, 200, 80));
  auto* b = Add<TsuiButton>(panel, "B", Bounds(0, 0, 80, 27));
  auto* plain = Add<TPanel>(panel, "Q", Bounds(0, 30, 80, 27));
  TsuiFileTheme theme(nullptr);
  // Called on the container: the button inside takes both the look and the theme, while the plain
  // panel beside it, which lacks those properties, has to be passed over without an error.
  PropagateTheme(panel, Protein, &theme);
  EXPECT_EQ(b->UIStyle(), Protein);
  EXPECT_EQ(b->FileTheme(), &theme);
  EXPECT_TRUE(plain->Visible());
  // The theme is a local that ends with this test body, so the button lets go of it first.
  b->SetFileTheme(nullptr);
}

} // namespace
