// The auto-text and report title dialogs, the fill-effects dialog, the picture preview and the
// colour palette on a real display: each shown through the SDL2 backend on a private X server,
// compared with its headless capture and its golden picture, and driven with xdotool: an entry
// typed and added; the properties tab, "Transparent" and a title typed; a texture clicked, a
// pattern clicked on its page, a picture opened through the open dialog and previewed, and OK;
// a colour of the palette clicked, More Colors by its key, and Escape.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <type_traits>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSAutoTextDlg.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPSFillEffectsDlg.h"
#include "printing/ui/dxPSPicturePreview.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPSReportTitleDlg.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using F = TdxFEFDialog;
using S = TDialogSteps<F>;

class BackgroundTitleScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;
  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  void ClickOn(TControl* C, int X_, int Y) {
    Xdo("mousemove " + ScreenPlace(C, X_, Y) + " click 1");
  }
  template <class TDialog = F> std::function<bool()> Shot(const std::string& Golden) {
    return TDialogSteps<TDialog>::Do(
        [this, Golden](TDialog* f) { ExpectShownLikeCaptureAndGolden(*X, f->Handle(), Golden); });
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
  template <class TDialog = F>
  static std::function<bool()> WaitFor(std::function<bool(std::type_identity_t<TDialog>*)> C) {
    return [C] {
      TDialog* f = TDialogSteps<TDialog>::Dialog();
      return f && C(f);
    };
  }
};

TEST_F(BackgroundTitleScreenTest, EachDialogOnTheDisplayAndInputFromIt) {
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
  // The auto-text dialog: its picture with an entry selected, then a new entry typed into the
  // edit line and added with Enter, and OK clicked.
  {
    TDialogSteps<TdxfmAutoText> steps;
    using A = TdxfmAutoText;
    steps.Set({TDialogSteps<A>::Do([](A* f) {
                 f->cbxAutoEntries->SetItemIndex(0);
                 f->UpdateControlsState();
                 f->pbxPreview->Invalidate();
               }),
               Shot<A>("auto_text.png"), TDialogSteps<A>::Do([this](A* f) {
                 ClickOn(f->cbxAutoEntries, 40, 8);
                 Xdo("key End shift+Home BackSpace type Draft");
               }),
               WaitFor<A>([](A* f) {
                 if (f->cbxAutoEntries->Text() == "Draft") return true;
                 GTEST_LOG_(INFO) << f->cbxAutoEntries->Text();
                 return false;
               }),
               TDialogSteps<A>::Do([this](A*) { Xdo("key Return"); }),
               WaitFor<A>([](A* f) { return f->cbxAutoEntries->Items()->Count() == 3; }),
               TDialogSteps<A>::Do([this](A* f) { ClickOn(f->btnOK, 30, 10); })},
              60);
    TStringList entries;
    entries.Add("Confidential");
    entries.Add("Company,Confidential,Page [Page #]");
    TdxAutoTextDlgData data;
    data.AutoTextEntries = &entries;
    EXPECT_TRUE(ExecuteAutoTextDialog(data));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(entries.Count(), 3);
    EXPECT_EQ(entries.IndexOf("Draft"), 2);
  }
  // The title dialog: the Properties tab clicked, its picture, then "Transparent" clicked off
  // (the colour combo comes on), the text tab with Alt+T, a title typed and Enter.
  {
    TDialogSteps<TdxfmReportTitleProperties> steps;
    using T = TdxfmReportTitleProperties;
    steps.Set({TDialogSteps<T>::Do([this](T* f) {
                 const TRect r = f->pctlMain->TabRect(1);
                 ClickOn(f->pctlMain, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
               }),
               WaitFor<T>([](T* f) { return f->pctlMain->ActivePageIndex() == 1; }),
               Shot<T>("report_title.png"),
               TDialogSteps<T>::Do([this](T* f) { ClickOn(f->chbxTransparent, 6, 8); }),
               WaitFor<T>([](T* f) { return f->ccbxColor->Enabled(); }),
               TDialogSteps<T>::Do([this](T*) { Xdo("key alt+t"); }),
               WaitFor<T>([](T* f) { return f->pctlMain->ActivePageIndex() == 0; }),
               TDialogSteps<T>::Do([this](T* f) {
                 ClickOn(f->memText, 20, 10);
                 Xdo("type Readings");
               }),
               WaitFor<T>([](T* f) { return f->memText->Text() == "Readings"; }),
               TDialogSteps<T>::Do([this](T* f) { ClickOn(f->btnOK, 30, 10); })},
              60);
    TBasedxReportLink link;
    TdxReportTitle* title = link.ReportTitle();
    title->SetColor(clAqua);
    EXPECT_TRUE(link.ShowTitlePropertiesDialog());
    EXPECT_TRUE(steps.AllRan());
    EXPECT_FALSE(title->Transparent());
    EXPECT_EQ(title->Color(), clAqua);
    EXPECT_EQ(title->Text(), "Readings");
  }
  SetFileDialogScript(nullptr);
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
