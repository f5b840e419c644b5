// The fill-effects dialog, the picture preview and the colour palette on a real display: each page
// of the dialog shown modally through the SDL2 backend on a private X server, compared with its
// headless capture and its golden picture, and driven with xdotool: a texture clicked, a pattern
// clicked on its page, a picture opened through the open dialog and previewed, and OK; a colour of
// the palette clicked, More Colors by its key, and Escape.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPSFillEffectsDlg.h"
#include "printing/ui/dxPSPicturePreview.h"
#include "printing/ui/dxPSPopupMan.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using F = TdxFEFDialog;
using S = TDialogSteps<F>;

class FillEffectsScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;
  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  void ClickOn(TControl* C, int X_, int Y) {
    Xdo("mousemove " + ScreenPlace(C, X_, Y) + " click 1");
  }
  S::TStep Shot(const std::string& Golden) {
    return S::Do(
        [this, Golden](F* f) { ExpectShownLikeCaptureAndGolden(*X, f->Handle(), Golden); });
  }
  // Hands the shown windows to the display (as a picture step does) and compares the window
  // with its headless capture.
  void ExpectOnDisplay(HWND Wnd) {
    const std::string png = Dir.File("capture.png");
    EXPECT_TRUE(CaptureWindowToPng(Wnd, png));
    TRect where;
    GetWindowRect(Wnd, &where);
    const TScreenDiff d = CompareScreenWithCapture(*X, where, png);
    EXPECT_TRUE(d.Matches()) << d.Said;
  }
  S::TStep ClickTab(int Index) {
    return S::Do([this, Index](F* f) {
      const TRect r = f->PageControl1->TabRect(Index);
      ClickOn(f->PageControl1, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    });
  }
  static S::TStep WaitFor(std::function<bool(F*)> C) {
    return [C] {
      F* f = S::Dialog();
      return f && C(f);
    };
  }
};

TEST_F(FillEffectsScreenTest, EachPageOnTheDisplayAndAChoiceMadeOnIt) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  // A picture larger than the picture page's box, so that Preview is offered.
  TBitmap photo;
  photo.SetSize(400, 300);
  photo.Canvas()->Brush()->SetColor(clTeal);
  photo.Canvas()->FillRect(Rect(0, 0, 400, 300));
  photo.Canvas()->Brush()->SetColor(clYellow);
  photo.Canvas()->FillRect(Rect(40, 40, 200, 150));
  const AnsiString photoFile = Dir.File("harbour.bmp");
  photo.SaveToFile(photoFile);
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = photoFile;
    return true;
  });
  TdxBackground background;
  {
    TDialogSteps<F> steps;
    bool previewed = false;
    steps.Set({S::Do([this](F* f) { ExpectOnDisplay(f->Handle()); }),
               // The texture page: the third texture of the second column clicked.
               S::Do([this](F* f) {
                 const TRect r = f->dgTexture->CellRect(1, 2);
                 ClickOn(f->dgTexture, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
               }),
               WaitFor([](F* f) { return f->TextureChosen() && f->TextureCol() == 1; }),
               Shot("fill_effects_texture.png"),
               // The pattern page: "Weave" clicked.
               ClickTab(1), WaitFor([](F* f) { return f->PageControl1->ActivePageIndex() == 1; }),
               S::Do([this](F* f) {
                 const TRect r = f->dgPattern->CellRect(5, 4);
                 ClickOn(f->dgPattern, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
               }),
               WaitFor([](F* f) { return f->PatternChosen() && f->PatternCol() == 5; }),
               Shot("fill_effects_pattern.png"),
               // The picture page: Select Picture, then Preview shows it in its own window.
               ClickTab(2), WaitFor([](F* f) { return f->PageControl1->ActivePageIndex() == 2; }),
               S::Do([this](F* f) { ClickOn(f->btnSelectPicture, 30, 10); }),
               WaitFor([](F* f) { return f->PictureLoaded() && f->btnPreview->Enabled(); }),
               Shot("fill_effects_picture.png"),
               S::Do([this](F* f) { ClickOn(f->btnPreview, 30, 10); }),
               // Inside the preview's own loop.
               [&] {
                 TfmPicturePreview* p = TDialogSteps<TfmPicturePreview>::Dialog();
                 if (!p) return false;
                 EXPECT_EQ(p->StatusBar->Panels()->Items(0)->Text(), "Width : 400   Height : 300");
                 ExpectOnDisplay(p->Handle());
                 previewed = true;
                 p->SetModalResult(mrOk);
                 return true;
               },
               WaitFor([&](F*) { return previewed && !TDialogSteps<TfmPicturePreview>::Dialog(); }),
               S::Do([this](F* f) { ClickOn(f->btnOK, 30, 10); })},
              60);
    EXPECT_TRUE(ShowFillEffectsDialog(&background));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_TRUE(previewed);
  }
  EXPECT_EQ(background.Mode(), bmPicture);
  EXPECT_EQ(background.Picture()->Width(), 400);
  // The palette: its picture with "Yellow" pressed, then a click on "Red"; again, and M with a
  // scripted colour dialog; again, and Escape.
  {
    using C = TdxfmColorPalette;
    TDialogSteps<C> steps;
    auto shown = [] { return TDialogSteps<C>::Dialog() != nullptr; };
    background.SetMode(bmBrush);
    background.Brush()->SetColor(TColor(0x00FFFF));
    steps.Set({shown, TDialogSteps<C>::Do([this](C* p) {
                 ExpectShownLikeCaptureAndGolden(*X, p->Handle(), "color_palette.png");
               }),
               TDialogSteps<C>::Do([this](C* p) { ClickOn(p->ColorButton(2, 0), 9, 9); })},
              60);
    EXPECT_TRUE(ShowColorPalette(&background, Point(300, 200)));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(background.Brush()->Color(), TColor(0x0004FF));
    SetDialogScript([](const TDialogRequest& R) {
      if (auto* d = dynamic_cast<TColorDialog*>(R.Dialog)) d->SetColor(TColor(0x336699));
      return mrOk;
    });
    steps.Set({shown, TDialogSteps<C>::Do([this](C* p) {
                 ExpectOnDisplay(p->Handle());
                 Xdo("key m");
               })},
              60);
    EXPECT_TRUE(ShowColorPalette(&background, Point(300, 200)));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(background.Brush()->Color(), TColor(0x336699));
    SetDialogScript(nullptr);
    steps.Set({shown, TDialogSteps<C>::Do([this](C* p) {
                 ExpectOnDisplay(p->Handle());
                 Xdo("key Escape");
               })},
              60);
    EXPECT_FALSE(ShowColorPalette(&background, Point(300, 200)));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(background.Brush()->Color(), TColor(0x336699));
  }
  SetFileDialogScript(nullptr);
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
