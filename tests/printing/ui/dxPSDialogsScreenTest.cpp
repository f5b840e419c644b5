// The print dialog, the define-styles dialog and the two format dialogs on a real display: each
// shown modally through the SDL2 backend on a private X server, compared with its headless
// capture and with its golden picture, and driven from outside with xdotool; what was clicked
// and typed reaches the caller's record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "BannerStyle.h"
#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDefineStylesDlg.h"
#include "printing/ui/dxPSFormatDlgs.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPrnDlg.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class DialogsScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;

  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  static std::string Where(TControl* C, int X_, int Y) { return ScreenPlace(C, X_, Y); }
  void ClickOn(TControl* C, int X_, int Y) { Xdo("mousemove " + Where(C, X_, Y) + " click 1"); }
  void Shot(TCustomForm* F, const std::string& Golden) {
    ExpectShownLikeCaptureAndGolden(*X, F->Handle(), Golden);
  }
  template <class TDialog>
  static std::function<bool()> ShotOf(DialogsScreenTest* T, const std::string& Golden) {
    return TDialogSteps<TDialog>::Do([T, Golden](TDialog* f) { T->Shot(f, Golden); });
  }
  template <class TDialog> static std::function<bool()> WaitFor(std::function<bool(TDialog*)> C) {
    return [C] {
      TDialog* f = TDialogSteps<TDialog>::Dialog();
      return f && C(f);
    };
  }
};

TEST_F(DialogsScreenTest, EachDialogOnTheDisplayAndInputFromIt) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768); // the size of the headless screen the dialogs are centred on
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  detail::SetPrintBackend(OnePrinterBackend());
  GetPrintDevice()->Refresh();
  {
    std::unique_ptr<TComponent> root = std::make_unique<TComponent>(nullptr);
    auto* manager = new TdxPrintStyleManager(root.get());
    // "Wide" has an options dialog of its own.
    TBannerStyleRegistration registration;
    TBannerStyle* wide = nullptr;
    for (const char* caption : {"Standard", "Wide"}) {
      TBasedxPrintStyle* style = nullptr;
      if (caption[0] == 'W') style = wide = new TBannerStyle(root.get());
      else style = new TBasedxPrintStyle(root.get());
      style->SetStyleCaption(caption);
      style->SetBuiltInStyle(true);
      style->SetManager(manager);
    }
    manager->SetCurrentStyleIndex(0);

    // The print dialog: its picture, collation clicked and the picture again, then "Pages:"
    // clicked, a range typed and Enter.
    {
      TDialogSteps<TdxfmPrintDialog> steps;
      using P = TdxfmPrintDialog;
      steps.Set({ShotOf<P>(this, "print_dialog.png"),
                 // Collated: two stacks of three sheets in the picture.
                 TDialogSteps<P>::Do([this](P* f) { ClickOn(f->chbxCollate, 6, 8); }),
                 WaitFor<P>([](P* f) { return f->chbxCollate->Checked(); }),
                 ShotOf<P>(this, "print_dialog_collated.png"),
                 TDialogSteps<P>::Do([this](P* f) { ClickOn(f->rbtnPageRanges, 6, 8); }),
                 WaitFor<P>([](P* f) { return f->edPageRanges->Focused(); }),
                 TDialogSteps<P>::Do([this](P*) { Xdo("type 2-3"); }),
                 WaitFor<P>([](P* f) { return f->edPageRanges->Text() == "2-3"; }),
                 TDialogSteps<P>::Do([this](P*) { Xdo("key Return"); })},
                60);
      TdxPrintDialogData data;
      data.MaxRange = 5;
      TdxPrintDialogParams params;
      params.DialogData = &data;
      EXPECT_TRUE(ExecutePrintDialog(params));
      EXPECT_TRUE(steps.AllRan());
      EXPECT_EQ(data.PageRange, int(pdrRanges));
      EXPECT_EQ(data.Pages, "2-3");
      EXPECT_TRUE(data.Collate);
    }
    // The print dialog with the styles: "Print Styles" unfolds them (its arrow turns from down
    // to up); "Wide" chosen, its "Style Options..." opens the style's own dialog, where a banner
    // is typed and confirmed; then print to a file typed into the name box, and Enter.
    {
      using B = TBannerStyleOptions;
      TempDir dir;
      const std::string name = dir.File("report");
      TDialogSteps<TdxfmPrintDialog> steps;
      using P = TdxfmPrintDialog;
      // Whether the button's arrow points up: the wide edge of its triangle is the lower one.
      auto arrowUp = [](P* f) {
        TBitmap* g = f->btnPrintStyles->Glyph();
        EXPECT_FALSE(g->Empty());
        const TColor face = g->Canvas()->Pixels(0, 0);
        return g->Canvas()->Pixels(2, 9) != face && g->Canvas()->Pixels(2, 6) == face;
      };
      steps.Set({ShotOf<P>(this, "print_dialog_styles_folded.png"),
                 TDialogSteps<P>::Do([arrowUp](P* f) { EXPECT_FALSE(arrowUp(f)); }),
                 TDialogSteps<P>::Do([this](P* f) { ClickOn(f->btnPrintStyles, 20, 10); }),
                 WaitFor<P>([](P* f) { return f->StylesShown(); }),
                 TDialogSteps<P>::Do([arrowUp](P* f) { EXPECT_TRUE(arrowUp(f)); }),
                 ShotOf<P>(this, "print_dialog_styles.png"), TDialogSteps<P>::Do([this](P* f) {
                   EXPECT_FALSE(f->btnStyleOptions->Visible()) << "the plain style has none";
                   const TRect r = f->lbxPrintStyles->ItemRect(1);
                   ClickOn(f->lbxPrintStyles, r.Left + 60, (r.Top + r.Bottom) / 2);
                 }),
                 WaitFor<P>([](P* f) {
                   return f->btnStyleOptions->Visible() && f->btnStyleOptions->Enabled();
                 }),
                 TDialogSteps<P>::Do([this](P* f) { ClickOn(f->btnStyleOptions, 30, 10); }),
                 TDialogSteps<B>::Do([this](B* b) {
                   ClickOn(b->edBanner, 20, 10);
                   Xdo("type Quarterly");
                 }),
                 WaitFor<B>([](B* b) { return b->edBanner->Text() == "Quarterly"; }),
                 TDialogSteps<B>::Do([this](B* b) { ClickOn(b->btnOK, 30, 10); }),
                 WaitFor<P>([](P* f) {
                   return !TDialogSteps<B>::Dialog() && f->btnCancel->Caption() == "Close";
                 }),
                 // The closed dialog had the keyboard focus, which went to no window: a window
                 // manager would give it to the print dialog, the active window again.
                 TDialogSteps<P>::Do(
                     [this](P*) { Xdo("search --onlyvisible --name '^Print$' windowfocus"); }),
                 TDialogSteps<P>::Do([this](P* f) { ClickOn(f->chbxPrintToFile, 6, 8); }),
                 WaitFor<P>([](P* f) { return f->cbxFileName->Enabled(); }),
                 TDialogSteps<P>::Do([this, name](P* f) {
                   ClickOn(f->cbxFileName, 20, 10);
                   Xdo("type " + name);
                 }),
                 WaitFor<P>([name](P* f) { return f->cbxFileName->Text() == name; }),
                 TDialogSteps<P>::Do([this](P*) { Xdo("key Return"); })},
                60);
      TdxPrintDialogData data;
      data.StyleManager = manager;
      TdxPrintDialogParams params;
      params.DialogData = &data;
      EXPECT_TRUE(ExecutePrintDialog(params));
      EXPECT_TRUE(steps.AllRan());
      EXPECT_TRUE(data.PrintToFile);
      EXPECT_EQ(data.FileName, name + ".pdf") << "the extension of what the file holds";
      EXPECT_EQ(wide->Banner, "Quarterly");
      manager->SetCurrentStyleIndex(0);
    }
    // The define-styles dialog: its picture, then a click on the second style and Enter.
    {
      TDialogSteps<TdxfmDefinePrintStyles> steps;
      using D = TdxfmDefinePrintStyles;
      steps.Set({ShotOf<D>(this, "define_styles.png"), TDialogSteps<D>::Do([this](D* f) {
                   const TRect r = f->lbxPrintStyles->ItemRect(1);
                   ClickOn(f->lbxPrintStyles, r.Left + 60, (r.Top + r.Bottom) / 2);
                 }),
                 WaitFor<D>([](D* f) { return f->lbxPrintStyles->ItemIndex() == 1; }),
                 TDialogSteps<D>::Do([this](D*) { Xdo("key Return"); })},
                60);
      TdxDefinePrintStylesDlgData data;
      data.StyleManager = manager;
      EXPECT_TRUE(ExecuteDefinePrintStylesDialog(data));
      EXPECT_TRUE(steps.AllRan());
      EXPECT_EQ(manager->CurrentStyleIndex(), 1);
    }
    // The date-time formats: its picture, then the auto-update box clicked and Enter.
    {
      TDialogSteps<TdxfmDateTimeFormats> steps;
      using T = TdxfmDateTimeFormats;
      steps.Set({ShotOf<T>(this, "date_time_formats.png"),
                 TDialogSteps<T>::Do([this](T* f) { ClickOn(f->chbxAutoUpdate, 6, 8); }),
                 WaitFor<T>([](T* f) { return f->chbxAutoUpdate->Checked(); }),
                 TDialogSteps<T>::Do([this](T*) { Xdo("key Return"); })},
                60);
      TStringList dates, times;
      dates.Add("dd.MM.yyyy");
      dates.Add("yyyy-MM-dd");
      times.Add("HH:mm");
      TdxDateTimeFormatDlgData data;
      data.DateFormats = &dates;
      data.TimeFormats = &times;
      data.ShowAsDefaultButton = true;
      EXPECT_TRUE(ExecuteDateTimeFormatsDialog(data));
      EXPECT_TRUE(steps.AllRan());
      EXPECT_TRUE(data.AutoUpdateDateTime);
    }
    // The page-number format: its picture, then a number typed into the start box and Enter.
    {
      TDialogSteps<TdxfmPageNumberFormat> steps;
      using N = TdxfmPageNumberFormat;
      steps.Set({ShotOf<N>(this, "page_number_format.png"), TDialogSteps<N>::Do([this](N* f) {
                   Xdo("mousemove " + Where(f->sedStartAt, 10, 10) +
                       " click 1 key Home shift+End type 12");
                 }),
                 WaitFor<N>([](N* f) { return f->sedStartAt->Text() == "12"; }),
                 TDialogSteps<N>::Do([this](N*) { Xdo("key Tab key Return"); })},
                60);
      TdxPageNumberFormatDlgData data;
      data.PageNumberFormats = GetPageNumberFormats();
      data.StartPageIndex = 3;
      data.ShowAsDefaultButton = true;
      EXPECT_TRUE(ExecutePageNumberFormatDialog(data));
      EXPECT_TRUE(steps.AllRan());
      EXPECT_EQ(data.StartPageIndex, 12);
    }
  }
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  Pump();
  SetUserBackend(nullptr);
  detail::SetPrintBackend(nullptr);
  GetPrintDevice()->Refresh();
}

} // namespace
