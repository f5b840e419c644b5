// The auto-text and report-title dialogs on a real display: each shown modally through the SDL2
// backend on a private X server, compared with its headless capture and its golden picture, and
// driven from outside with xdotool; what was typed and clicked reaches the caller.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSAutoTextDlg.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPSReportTitleDlg.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class TitleAutoTextScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;
  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  void ClickOn(TControl* C, int X_, int Y) {
    Xdo("mousemove " + ScreenPlace(C, X_, Y) + " click 1");
  }
  template <class TDialog>
  static std::function<bool()> ShotOf(TitleAutoTextScreenTest* T, const std::string& Golden) {
    return TDialogSteps<TDialog>::Do(
        [T, Golden](TDialog* f) { ExpectShownLikeCaptureAndGolden(*T->X, f->Handle(), Golden); });
  }
  template <class TDialog> static std::function<bool()> WaitFor(std::function<bool(TDialog*)> C) {
    return [C] {
      TDialog* f = TDialogSteps<TDialog>::Dialog();
      return f && C(f);
    };
  }
};

TEST_F(TitleAutoTextScreenTest, EachDialogOnTheDisplayAndInputFromIt) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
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
               ShotOf<A>(this, "auto_text.png"), TDialogSteps<A>::Do([this](A* f) {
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
               ShotOf<T>(this, "report_title.png"),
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
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
