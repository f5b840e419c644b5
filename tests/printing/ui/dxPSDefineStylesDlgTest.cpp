// The define-print-styles dialog over a style manager, with the real page set-up dialog nested:
// New on an empty list, Copy kept or dropped by the page set-up's answer, Reset of a built-in
// style against Delete of a user's one with its question, Clear, and the page set-up's Preview
// closing both dialogs.

#include "printing/ui/dxPSDefineStylesDlg.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPgsDlg.h"

namespace {

// Drives the dialog as a user would, but from inside its own modal run. A test fills a style
// manager, hands Run a script of steps, and afterwards checks the manager, the questions asked and
// the returned record. The steps take turns between the styles dialog and the nested page set-up
// by waiting until the dialog they need is on top. Because the modal call returns only when the
// dialog closes, a script has to end with something that closes it.
class DefineStylesTest : public PSControlsTest {
protected:
  // Owner of the manager and the styles, so resetting it frees them together; the raw Manager
  // pointer is dead after that.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TdxPrintStyleManager* Manager = nullptr;
  std::unique_ptr<TDialogSteps<TCustomdxPSForm>> Steps;
  using S = TDialogSteps<TCustomdxPSForm>;
  // Static because the question hook and the steps are lambdas that capture nothing. They outlive
  // a single test, so SetUp puts both back to their starting values.
  static inline std::vector<AnsiString> Asked;
  static inline bool Answer = true;

  void SetUp() override {
    PSControlsTest::SetUp();
    detail::SetPrintBackend(NoPrintersBackend());
    // The refresh follows the change of backend so that the device works from the new one;
    // TearDown repeats the pair in the same order.
    GetPrintDevice()->Refresh();
    Manager = new TdxPrintStyleManager(Root.get());
    Steps = std::make_unique<S>();
    Asked.clear();
    Answer = true;
    // Stands in for the question box: the text is recorded and Answer is given as the reply, true
    // to go ahead and false to cancel.
    SetDefineStylesQuestionHook([](const AnsiString& Text) {
      Asked.push_back(Text);
      return Answer;
    });
  }
  void TearDown() override {
    SetDefineStylesQuestionHook(nullptr);
    Steps.reset();
    Root.reset();
    // The controller's keyboard and mouse hooks go with the test's window state.
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
    PSControlsTest::TearDown();
  }
  // Styles join the manager in the order of the calls, so the first one added is row 0 of the
  // list.
  TBasedxPrintStyle* AddStyle(const AnsiString& Caption, bool BuiltIn) {
    auto* s = new TBasedxPrintStyle(Root.get());
    s->SetStyleCaption(Caption);
    s->SetBuiltInStyle(BuiltIn);
    s->SetManager(Manager);
    s->PrinterPage()->SetMeasurementUnits(muInches);
    s->PrinterPage()->Margins()->SetRect(Rect(1000, 1000, 1000, 1000));
    return s;
  }
  TdxDefinePrintStylesDlgData Run(std::vector<S::TStep> Script) {
    // The script is loaded before the modal call, since nothing after that call runs until the
    // dialog has closed.
    Steps->Set(std::move(Script));
    TdxDefinePrintStylesDlgData data;
    data.StyleManager = Manager;
    data.Title = "Styles";
    EXPECT_TRUE(ExecuteDefinePrintStylesDialog(data));
    // Catches a dialog that closed early and left steps of the script unused.
    EXPECT_TRUE(Steps->AllRan());
    return data;
  }
  static TdxfmDefinePrintStyles* Styles() {
    // The cast gives null while the page set-up, or no dialog at all, is on top; OnStyles relies
    // on this to wait.
    return dynamic_cast<TdxfmDefinePrintStyles*>(S::Dialog());
  }
  static TdxfmPageSetupDialog* PageSetup() {
    return dynamic_cast<TdxfmPageSetupDialog*>(S::Dialog());
  }
  // A step on the define-styles dialog, once it is the top dialog.
  static S::TStep OnStyles(std::function<void(TdxfmDefinePrintStyles*)> F) {
    // False means "not yet", and F has not run. F is captured by value because the step is called
    // long after OnStyles has returned.
    return [F] {
      TdxfmDefinePrintStyles* f = Styles();
      if (!f) return false;
      F(f);
      return true;
    };
  }
  // A step on the nested page set-up, once it shows.
  static S::TStep OnPageSetup(std::function<void(TdxfmPageSetupDialog*)> F) {
    return [F] {
      TdxfmPageSetupDialog* f = PageSetup();
      if (!f) return false;
      F(f);
      return true;
    };
  }
  static S::TStep Close() {
    return OnStyles([](TdxfmDefinePrintStyles* f) { f->btnClose->Click(); });
  }
};

TEST_F(DefineStylesTest, WithoutAManagerNothingShowsAndBothFlagsAreFalse) {
  TdxDefinePrintStylesDlgData data;
  // Both flags start as true, so finding them false shows that the call clears them even when it
  // refuses to open.
  data.PreviewBtnClicked = data.PrintBtnClicked = true;
  EXPECT_FALSE(ExecuteDefinePrintStylesDialog(data));
  EXPECT_FALSE(data.PreviewBtnClicked);
  EXPECT_FALSE(data.PrintBtnClicked);
  // The engine's table of dialogs leads to this same function.
  EXPECT_EQ(dxPSDialogs().ShowDefinePrintStylesDialog, &ExecuteDefinePrintStylesDialog);
}

TEST_F(DefineStylesTest, AnEmptyListOffersNewWhichMakesAStyleOfTheDefaultClass) {
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         EXPECT_EQ(f->Caption(), "Styles");
         // One button serves as New and Copy, and its caption follows whether the list is empty:
         // "&New..." here, "&Copy..." once a style exists.
         EXPECT_EQ(f->btnCopy->Caption(), "&New...");
         EXPECT_FALSE(f->btnEdit->Enabled());
         EXPECT_FALSE(f->btnReset->Enabled());
         f->btnCopy->Click();
       }),
       OnPageSetup([](TdxfmPageSetupDialog* f) { f->btnOK->Click(); }),
       OnStyles([](TdxfmDefinePrintStyles* f) {
         EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 1);
         EXPECT_EQ(f->lbxPrintStyles->ItemIndex(), 0);
         EXPECT_EQ(f->btnCopy->Caption(), "&Copy...");
       }),
       Close()});
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_EQ(Manager->Styles(0)->ClassType(), TClass(TdxPrintStyleManager::GetDefaultStyleClass()));
  EXPECT_EQ(Manager->CurrentStyle(), Manager->Styles(0)) << "the last selection becomes current";
}

TEST_F(DefineStylesTest, ACopyCancelledInItsPageSetupDisappears) {
  AddStyle("Standard", true);
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         f->lbxPrintStyles->SetItemIndex(0);
         f->btnCopy->Click();
       }),
       OnPageSetup([](TdxfmPageSetupDialog* f) { f->btnCancel->Click(); }),
       OnStyles(
           [](TdxfmDefinePrintStyles* f) { EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 1); }),
       Close()});
  // The cancelled copy must be gone from the manager too, not just from the list box.
  EXPECT_EQ(Manager->Count(), 1);
  // Confirmed, the copy stands after its source and is selected.
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         f->lbxPrintStyles->SetItemIndex(0);
         f->btnCopy->Click();
       }),
       OnPageSetup([](TdxfmPageSetupDialog* f) { f->btnOK->Click(); }), Close()});
  ASSERT_EQ(Manager->Count(), 2);
  EXPECT_NE(Manager->Styles(1)->StyleCaption(), "Standard");
  EXPECT_EQ(Manager->CurrentStyleIndex(), 1);
}

TEST_F(DefineStylesTest, BuiltInStylesAreResetAndUserStylesDeletedAfterTheQuestion) {
  TBasedxPrintStyle* builtIn = AddStyle("Standard", true);
  AddStyle("Mine", false);
  // Differs from the 1000 set by AddStyle, so the margins checked at the end can be neither value
  // left over.
  builtIn->PrinterPage()->Margins()->SetRect(Rect(3000, 3000, 3000, 3000));
  Answer = false;
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         f->lbxPrintStyles->SetItemIndex(0);
         // Setting the index selects the row; the Click stands for the user's own click on it, and
         // the caption and shortcut are read after both.
         f->lbxPrintStyles->Click();
         EXPECT_EQ(f->btnReset->Caption(), "&Reset");
         // The menu item has a shortcut for Delete but none for Reset.
         EXPECT_EQ(f->miReset->ShortCut(), 0);
         f->btnReset->Click();
         EXPECT_TRUE(Asked.empty()) << "a reset asks nothing";
         f->lbxPrintStyles->SetItemIndex(1);
         f->lbxPrintStyles->Click();
         EXPECT_EQ(f->btnReset->Caption(), "&Delete...");
         EXPECT_NE(f->miReset->ShortCut(), 0);
         f->btnReset->Click(); // answered Cancel
         EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 2);
         Answer = true;
         f->btnReset->Click();
         EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 1);
       }),
       Close()});
  // Two entries for one style: the first question was refused and the second accepted, while the
  // reset added none.
  EXPECT_EQ(Asked, (std::vector<AnsiString>{"Do you want to delete \"Mine\" ?",
                                            "Do you want to delete \"Mine\" ?"}));
  ASSERT_EQ(Manager->Count(), 1);
  // The expected margin is taken from a fresh default page instead of being written out. The check
  // against 3000 below makes sure the reset really changed something.
  TdxPrinterPage defaults;
  defaults.AssignFromDefaultPage();
  EXPECT_EQ(builtIn->PrinterPage()->Margins()->Left(), defaults.Margins()->Left());
  EXPECT_NE(builtIn->PrinterPage()->Margins()->Left(), 3000);
}

TEST_F(DefineStylesTest, ClearIsOfferedOnlyWithUserStylesAndDeletesThemAll) {
  AddStyle("Standard", true);
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         // The popup handler is called by hand, which brings the Clear item up to date without
         // showing the menu.
         f->pmPrintStyles->OnPopup()(f->pmPrintStyles);
         EXPECT_FALSE(f->miClear->Enabled());
       }),
       Close()});
  AddStyle("Mine", false);
  AddStyle("Yours", false);
  Run({OnStyles([](TdxfmDefinePrintStyles* f) {
         f->pmPrintStyles->OnPopup()(f->pmPrintStyles);
         EXPECT_TRUE(f->miClear->Enabled());
         f->miClear->Click();
         EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 1);
       }),
       Close()});
  // One question covers both user styles, and the single entry also shows that the first run asked
  // nothing.
  EXPECT_EQ(Asked, (std::vector<AnsiString>{"Do you want to delete all not built-in styles ?"}));
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_TRUE(Manager->Styles(0)->BuiltInStyle());
}

TEST_F(DefineStylesTest, PreviewInTheNestedPageSetupClosesBothDialogs) {
  AddStyle("Standard", true);
  // There is no Close step here: Run can return only if Preview has ended the styles dialog along
  // with the page set-up.
  const TdxDefinePrintStylesDlgData data =
      Run({OnStyles([](TdxfmDefinePrintStyles* f) {
             f->lbxPrintStyles->SetItemIndex(0);
             f->btnEdit->Click();
           }),
           OnPageSetup([](TdxfmPageSetupDialog* f) { f->btnPreview->Click(); })});
  EXPECT_TRUE(data.PreviewBtnClicked);
  EXPECT_FALSE(data.PrintBtnClicked);
  EXPECT_EQ(S::Dialog(), nullptr);
}

} // namespace
