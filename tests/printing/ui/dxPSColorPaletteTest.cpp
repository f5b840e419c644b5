// The colour palette: the buttons following the background, a colour chosen by a click and by
// keys (no fill, More Colors), fill effects from it, the ways it closes without a choice (Esc,
// Alt, another window, keypad keys whose codes are letters), its place inside the work area and
// its captions and its own edge without a border.

#include "printing/ui/dxPSColorPalette.h"

#include <gtest/gtest.h>

#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/ui/dxPSFillEffectsDlg.h"
#include "printing/ui/dxPSPopupMan.h"

namespace {

using P = TdxfmColorPalette;
using S = TDialogSteps<P>;

// Each test scripts steps that run while ShowColorPalette holds the palette open, then checks the
// returned flag and what the call left in Background. Background lives as long as the fixture, so
// a second Run in one test starts from whatever the first one chose. Colour dialogs opened from
// the palette are answered by a script, which logs their starting colours in DialogStarts.
class ColorPaletteTest : public PSControlsTest {
protected:
  std::unique_ptr<S> Steps;
  TdxBackground Background;
  std::vector<TColor> DialogStarts; // the colour each colour dialog started at

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    // A brush colour that no palette button holds, so a run that should choose nothing can be told
    // by this value surviving.
    Background.SetMode(bmBrush);
    Background.Brush()->SetColor(TColor(0x123456));
  }
  void TearDown() override {
    Steps.reset();
    // The script set by ScriptColorDialog captures this fixture, so it must be dropped before the
    // fixture goes away.
    SetDialogScript(nullptr);
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    PSControlsTest::TearDown();
  }
  // The script has to end with something that closes the palette, because ShowColorPalette returns
  // only then. The result is true for a choice and false for a cancel; the AllRan check catches a
  // palette that closed before its later steps had their turn.
  bool Run(std::vector<S::TStep> Script, const TdxBackgroundDlgData* Data = nullptr) {
    Steps->Set(std::move(Script));
    const bool r = ShowColorPalette(&Background, Point(100, 100), Data);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // A key with modifiers held, each event handled before the next (a modifier released later
  // would stay down for the next palette).
  S::TStep Key(int VirtKey, std::vector<int> Held = {}) {
    return S::Do([this, VirtKey, Held](P*) { Press(VirtKey, Held); });
  }
  // Whether the palette is still waiting a while after the last step.
  static S::TStep StillOpen() {
    return S::Do([](P* f) {
      // Messages still queued from the preceding keys are handled first, so a close they caused
      // would already show in Result.
      Application->ProcessMessages();
      EXPECT_EQ(f->Result(), int(P::prRunning));
    });
  }
  // Answer is put into the dialog even when Result is mrCancel, so a cancelled run also shows that
  // the palette ignores the dialog's colour.
  void ScriptColorDialog(TColor Answer, TModalResult Result = mrOk) {
    SetDialogScript([this, Answer, Result](const TDialogRequest& R) {
      if (auto* d = dynamic_cast<TColorDialog*>(R.Dialog)) {
        // Read before SetColor overwrites it.
        DialogStarts.push_back(d->Color());
        d->SetColor(Answer);
      }
      return Result;
    });
  }
  // Gives -1 for the no-fill button, otherwise row * 8 + column over 5 rows of 8: index 26 is row
  // 3, column 2. The order is ascending, so lists can be compared directly.
  static std::vector<int> DownButtons(P* F) {
    std::vector<int> down;
    if (F->NoFillButton()->Down()) down.push_back(-1);
    for (int i = 0; i < 40; ++i)
      if (F->ColorButton(i / 8, i % 8)->Down()) down.push_back(i);
    return down;
  }
};

// Calls ShowColorPalette directly because Run always passes a background.
TEST_F(ColorPaletteTest, WithoutABackgroundNothingShows) {
  EXPECT_FALSE(ShowColorPalette(nullptr, Point(0, 0)));
  EXPECT_EQ(S::Dialog(), nullptr);
}

TEST_F(ColorPaletteTest, TheButtonsFollowTheBackground) {
  // The brush colour counts only in bmBrush: 0x00FFFF presses button 3 * 8 + 2 = 26 there, but
  // under bmNone only the no-fill button is down, and under bmPicture none is.
  const struct {
    TdxBackgroundMode Mode;
    TColor Color;
    std::vector<int> Down;
  } cases[] = {{bmBrush, TColor(0x00FFFF), {3 * 8 + 2}}, // "Yellow"
               {bmBrush, TColor(0x123456), {}},
               {bmNone, TColor(0x00FFFF), {-1}},
               {bmPicture, TColor(0x00FFFF), {}},
               {bmBrushBitmap, TColor(0x000000), {}}};
  for (const auto& c : cases) {
    Background.SetMode(c.Mode);
    Background.Brush()->SetColor(c.Color);
    EXPECT_FALSE(Run(
        {S::Do([&](P* f) { EXPECT_EQ(DownButtons(f), c.Down) << int(c.Mode); }), Key(VK_ESCAPE)}));
  }
  EXPECT_EQ(dxPaletteColorName(3, 2), "Yellow");
  EXPECT_EQ(dxPaletteColor(4, 7), TColor(0xFFFFFF));
}

TEST_F(ColorPaletteTest, AClickOnAColourChoosesASolidBrushOfIt) {
  // Starts from a hatched brush so that the bsSolid check below proves the choice resets the style
  // as well as the colour.
  Background.Brush()->SetStyle(bsCross);
  EXPECT_TRUE(Run({S::Do([this](P* f) {
    TSpeedButton* red = f->ColorButton(2, 0);
    EXPECT_EQ(red->Hint(), "Red");
    Click(red, 9, 9);
  })}));
  EXPECT_EQ(Background.Mode(), bmBrush);
  // Red sits in the low byte: 0x0004FF is red 255, green 4, blue 0, so this is not the same value
  // as clRed.
  EXPECT_EQ(Background.Brush()->Color(), TColor(0x0004FF));
  EXPECT_EQ(Background.Brush()->Style(), bsSolid);
  EXPECT_TRUE(Run({S::Do([this](P* f) { Click(f->NoFillButton(), 40, 10); })}));
  EXPECT_EQ(Background.Mode(), bmNone);
}

TEST_F(ColorPaletteTest, KeysChooseNoFillAndMoreColorsStartingAtTheCurrentColour) {
  ScriptColorDialog(TColor(0x445566));
  EXPECT_TRUE(Run({Key('M')}));
  ASSERT_EQ(DialogStarts.size(), 1u);
  // The dialog opens at the background's brush colour, here the one from SetUp.
  EXPECT_EQ(DialogStarts[0], TColor(0x123456));
  EXPECT_EQ(Background.Mode(), bmBrush);
  EXPECT_EQ(Background.Brush()->Color(), TColor(0x445566));
  // Cancelled in the colour dialog: nothing chosen.
  ScriptColorDialog(TColor(0x000000), mrCancel);
  EXPECT_FALSE(Run({Key('M')}));
  EXPECT_EQ(Background.Brush()->Color(), TColor(0x445566));
  EXPECT_TRUE(Run({Key('N')}));
  EXPECT_EQ(Background.Mode(), bmNone);
}

TEST_F(ColorPaletteTest, EscapeAltAndKeypadKeysWhoseCodesAreLettersReturnNothing) {
  ScriptColorDialog(TColor(0x445566));
  // Each script is a separate run. The keypad codes are 0x60 + 6 = 0x66 and 0x60 + 2 = 0x62; the
  // last script needs its own Escape because those keys leave the palette open.
  const std::vector<S::TStep> closers[] = {
      {Key(VK_ESCAPE)},
      {Key('R', {VK_MENU})},
      // Keypad 6 and 2 carry the codes of the characters "f" and "b": no command.
      {Key(VK_NUMPAD0 + 6), Key(VK_NUMPAD0 + 2), StillOpen(), Key(VK_ESCAPE)}};
  for (const auto& script : closers) {
    EXPECT_FALSE(Run(script));
    // Alt closed the palette before its own release arrived: released over another window.
    ShowForm();
    Press(VK_MENU);
    EXPECT_EQ(Background.Mode(), bmBrush);
    EXPECT_EQ(Background.Brush()->Color(), TColor(0x123456));
  }
  // No run got as far as opening a colour dialog.
  EXPECT_TRUE(DialogStarts.empty());
}

TEST_F(ColorPaletteTest, AnotherWindowTakingTheFocusCancels) {
  // The form must be on screen to be clicked. The script has no closing key, so Run returns only
  // because the palette loses the focus.
  ShowForm();
  EXPECT_FALSE(Run({S::Do([this](P*) { Click(Form, 50, 50); })}));
  EXPECT_EQ(Background.Mode(), bmBrush);
  EXPECT_EQ(Background.Brush()->Color(), TColor(0x123456));
}

TEST_F(ColorPaletteTest, FillEffectsRunsOnTheBackground) {
  // The second step returns false until the fill-effects dialog exists, which leaves it to be
  // tried again. Accepting that dialog with OK is what makes the palette's own result true.
  EXPECT_TRUE(Run({Key('F'), [&] {
                     TdxFEFDialog* d = TDialogSteps<TdxFEFDialog>::Dialog();
                     if (!d) return false;
                     EXPECT_FALSE(S::Dialog()) << "the palette hides first";
                     d->PageControl1->SetActivePageIndex(1);
                     // The page's change handler is called by hand, so the test does not depend on
                     // SetActivePageIndex raising it.
                     d->PageControl1->OnChange()(d->PageControl1);
                     d->SelectPattern(2, 2);
                     d->btnOK->Click();
                     return true;
                   }}));
  EXPECT_EQ(Background.Mode(), bmBrushBitmap);
  // The chosen pattern arrives as a picture 8 pixels wide.
  EXPECT_EQ(Background.Picture()->Width(), 8);
}

TEST_F(ColorPaletteTest, ThePaletteStaysInsideTheWorkArea) {
  TRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Never shown: PlaceAt is called directly, and the form's own size supplies the expected
  // positions.
  std::unique_ptr<P> p(NewForm<P>(nullptr));
  // A position that would overhang is pulled back to the edge: asked for work.Right - 10, the
  // palette would stick out by Width() - 10, so its left side moves to work.Right - Width().
  const struct {
    TPoint Asked;
    TPoint Placed;
  } cases[] = {
      {Point(100, 100), Point(100, 100)},
      {Point(work.Right - 10, 100), Point(work.Right - p->Width(), 100)},
      {Point(work.Left - 30, 100), Point(work.Left, 100)},
      {Point(100, work.Bottom - 20), Point(100, work.Bottom - p->Height())},
  };
  for (const auto& c : cases) {
    p->PlaceAt(c.Asked);
    EXPECT_EQ(Point(p->Left(), p->Top()), c.Placed) << c.Asked.X << "," << c.Asked.Y;
  }
}

TEST_F(ColorPaletteTest, CaptionsAndTheBottomPanelFromTheCallersRecord) {
  // No record is passed here, so these are the default captions and the full height.
  EXPECT_FALSE(Run({S::Do([](P* f) {
                      EXPECT_EQ(f->Caption(), " Page Background");
                      EXPECT_EQ(f->NoFillButton()->Caption(), "&No Fill");
                      EXPECT_EQ(f->ClientHeight(), 182);
                      EXPECT_TRUE(f->pnlBottom->Visible());
                    }),
                    Key(VK_ESCAPE)}));
  TdxBackgroundDlgData data;
  data.Caption = "Header";
  data.NoFillCaption = "&Transparent";
  data.ShowMoreColors = false;
  data.ShowFillEffects = false;
  data.BorderStyle = bsNone;
  EXPECT_FALSE(Run({S::Do([](P* f) {
                      EXPECT_EQ(f->Caption(), "Header");
                      EXPECT_EQ(f->NoFillButton()->Caption(), "&Transparent");
                      // With both More Colors and Fill Effects off the bottom panel goes, and the
                      // client area is 182 - 121 = 61 pixels shorter. The F key sent afterwards
                      // must then do nothing.
                      EXPECT_EQ(f->ClientHeight(), 121);
                      EXPECT_FALSE(f->pnlBottom->Visible());
                      // Its own raised edge, two pixels on each side.
                      EXPECT_EQ(f->Width() - f->ClientWidth(), 4);
                      EXPECT_EQ(f->Height() - f->ClientHeight(), 4);
                    }),
                    Key('F'), StillOpen(), Key(VK_ESCAPE)},
                   &data));
}

} // namespace
