// The page set-up dialog: the entry and its answers, what the settings show, the margin checks
// with their questions (against no printer, and against a private IPP printer that cannot print
// the outer quarter inch), the header and footer tab, and the form on the private X server driven
// by clicks and keys with a golden picture of each tab.

#include "printing/ui/dxPgsDlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "BannerStyle.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPreVw.h"
#include "tests/support/PrintServers.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The answers the margin questions get, in order; each asked text is kept.
struct TQuestions {
  static inline std::vector<TModalResult> Answers;
  static inline std::vector<int> Asked;
  // Hands out the answers first in, first out and records the Kind; the text is dropped. The tests
  // below see 0 for invalid values and 1 for margins outside the printable area. With no answer
  // left it returns mrCancel, so an unexpected question shows up in Asked instead of blocking the
  // run.
  static TModalResult Ask(int Kind, const AnsiString&) {
    Asked.push_back(Kind);
    if (Answers.empty()) return mrCancel;
    const TModalResult r = Answers.front();
    Answers.erase(Answers.begin());
    return r;
  }
};

// Drives the modal dialog from inside its own loop. Run stores the steps and calls the style's
// PageSetup, which does not return until the dialog closes; meanwhile the application's idle event
// reaches OnIdle, which works the steps off. Tests that need no modal loop take a form from
// MakeForm instead.
class PageSetupTest : public PSControlsTest {
protected:
  // Owns the manager and the styles, so resetting it frees them together. TearDown does that while
  // the backend set by the test is still in place.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TdxPrintStyleManager* Manager = nullptr;
  TBasedxPrintStyle* Style = nullptr;
  TBasedxPrintStyle* Other = nullptr;
  // Steps run one per idle pass of the dialog's modal loop; each answers whether it is done.
  std::vector<std::function<bool()>> Steps;
  // Index of the step to run. It moves on only when that step answers true, so after a full run it
  // equals Steps.size().
  size_t Next = 0;
  std::chrono::steady_clock::time_point Deadline;
  struct TIdle : TObject {
    PageSetupTest* Test = nullptr;
    void OnIdle(TObject* Sender, bool& Done) { Test->OnIdle(Sender, Done); }
  } Idle;

  void SetUp() override {
    PSControlsTest::SetUp();
    UseBackend(NoPrintersBackend());
    Manager = new TdxPrintStyleManager(Root.get());
    Style = AddStyle("Standard");
    Other = AddStyle("Wide");
    TQuestions::Answers.clear();
    TQuestions::Asked.clear();
    SetPageSetupQuestionHook(&TQuestions::Ask);
    Idle.Test = this;
    Application->SetOnIdle(MakeEvent<&TIdle::OnIdle>(&Idle));
  }
  void TearDown() override {
    // The idle event and the question hook are application-wide. The idle event points at the Idle
    // member of this fixture, so it is taken off before the fixture goes away.
    Application->SetOnIdle(nullptr);
    SetPageSetupQuestionHook(nullptr);
    Root.reset();
    UseBackend(nullptr);
    PSControlsTest::TearDown();
  }
  // Swapping the backend and refreshing the print device belong together, since the device is
  // shared by the tests and has to take up the printers of the new backend.
  static void UseBackend(std::shared_ptr<detail::TPrintBackend> Backend) {
    detail::SetPrintBackend(Backend);
    GetPrintDevice()->Refresh();
  }
  // Margins, header and footer are kept in thousandths of the unit: 1000 is 1.0 inch in the edits
  // and 500 is 0.5 inch. Many expected values below start from these figures.
  TBasedxPrintStyle* AddStyle(const AnsiString& Caption) {
    auto* s = new TBasedxPrintStyle(Root.get());
    s->SetStyleCaption(Caption);
    s->SetManager(Manager);
    TdxPrinterPage* p = s->PrinterPage();
    p->SetMeasurementUnits(muInches);
    p->SetDMPaper(1); // Letter
    p->SetOrientation(poPortrait);
    p->Margins()->SetRect(Rect(1000, 1000, 1000, 1000));
    p->SetHeader(500);
    p->SetFooter(500);
    return s;
  }
  void OnIdle(TObject*, bool& Done) {
    // Leaving Done false keeps the idle events coming, so a step that is still waiting gets asked
    // again.
    Done = false;
    if (std::chrono::steady_clock::now() > Deadline) {
      // Past the deadline the dialog is cancelled and the steps are dropped, so a step that never
      // comes true ends as a failure naming its index and not as a hang.
      ADD_FAILURE() << "the dialog still runs at step " << Next;
      if (TdxfmPageSetupDialog* f = Dialog()) f->SetModalResult(mrCancel);
      Steps.clear();
      return;
    }
    // Next moves only after the step has returned. A step that opened a nested modal dialog by a
    // direct call would be entered again from that dialog's idle passes, which is why such clicks
    // are posted as messages.
    if (Next < Steps.size() && Steps[Next]()) ++Next;
  }
  static TBannerStyleOptions* OptionsDialog() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TBannerStyleOptions*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  // Answers the first page set-up form on the screen, or null when there is none. A form left over
  // from MakeForm would be found as well, so it must be gone before Run starts.
  static TdxfmPageSetupDialog* Dialog() {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TdxfmPageSetupDialog*>(Screen->Forms(i))) return f;
    return nullptr;
  }
  // Runs the style's page set-up with the steps; the answer.
  bool Run(std::vector<std::function<bool()>> S, int Page = 0, bool* Preview = nullptr,
           bool* Print = nullptr) {
    Steps = std::move(S);
    Next = 0;
    Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const bool r = Style->PageSetup(Page, Preview, Print);
    // A dialog that closes early leaves steps unrun. Without this check the expectations inside
    // those steps would be skipped silently.
    EXPECT_EQ(Next, Steps.size()) << "not every step ran";
    return r;
  }
  // Wraps an action as a step that waits until the dialog is visible and then runs exactly once.
  static std::function<bool()> Do(std::function<void(TdxfmPageSetupDialog*)> F) {
    return [F] {
      TdxfmPageSetupDialog* f = Dialog();
      if (!f || !f->Visible()) return false;
      F(f);
      return true;
    };
  }
  // Takes a pointer to member because the form does not exist yet when the steps are listed; the
  // button is looked up when the step runs.
  static std::function<bool()> Press(TButton* TdxfmPageSetupDialog::*Button) {
    return Do([Button](TdxfmPageSetupDialog* f) { (f->*Button)->Click(); });
  }
  // A form set up without its modal loop.
  std::unique_ptr<TdxfmPageSetupDialog> MakeForm(const TdxPageSetupDlgSettings& S,
                                                 TBasedxPrintStyle* On = nullptr) {
    // The form has no owner, so the unique_ptr alone frees it. Initialize gives it the style and
    // the settings before LoadValues fills the controls. Without On it works on Style.
    std::unique_ptr<TdxfmPageSetupDialog> f(new TdxfmPageSetupDialog(nullptr));
    f->Initialize(On ? On : Style, S);
    f->LoadValues();
    return f;
  }
};

// ---------------------------------------------------------------------------------------------
// Answers

// OK is a confirmation whether or not anything changed; only the copy is not taken back then.
// The source changed behind the open dialog shows whether the copy was assigned.
TEST_F(PageSetupTest, ConfirmingWithoutAChangeAnswersTrueAndLeavesTheStyle) {
  EXPECT_TRUE(
      Run({Do([this](TdxfmPageSetupDialog*) { Style->PrinterPage()->SetGrayShading(true); }),
           Press(&TdxfmPageSetupDialog::btnOK)}));
  EXPECT_TRUE(Style->PrinterPage()->GrayShading()) << "the style was not assigned the copy";
  EXPECT_EQ(Style->PrinterPage()->Margins()->Left(), 1000);
  Style->PrinterPage()->SetGrayShading(false);
  // The component and the entry give the same answer.
  TdxPageSetupDialog component(nullptr);
  component.SetPrintStyle(Style);
  // The component is started without Run, so the steps, the index and the deadline are set by
  // hand. A stale deadline would cancel the dialog on its first idle pass.
  Steps = {Press(&TdxfmPageSetupDialog::btnOK)};
  Next = 0;
  Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  EXPECT_TRUE(component.Execute());
  EXPECT_EQ(Next, Steps.size());
  // Cancel after a change leaves the source untouched as well.
  EXPECT_FALSE(Run({Do([](TdxfmPageSetupDialog* f) { f->chbxShading->Click(); }),
                    Press(&TdxfmPageSetupDialog::btnCancel)}));
  EXPECT_FALSE(Style->PrinterPage()->GrayShading());
}

TEST_F(PageSetupTest, ConfirmedChangesReachTheStyle) {
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) {
                     f->chbxShading->Click();
                     f->rBtnLandscape->Click();
                     f->MarginEdit(meLeft)->SetValue(0.75); // typed: written on OK
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)}));
  TdxPrinterPage* page = Style->PrinterPage();
  EXPECT_TRUE(page->GrayShading());
  EXPECT_EQ(page->Orientation(), poLandscape);
  // 0.75 inch arrives as 750 thousandths. The edit never lost the focus, so OK itself has to write
  // the pending value.
  EXPECT_EQ(page->Margins()->Left(), 750);
}

TEST_F(PageSetupTest, ANewStyleOfTheManagerStartsModified) {
  TBasedxPrintStyle* made = Manager->BeginDefineStyle(0);
  ASSERT_NE(made, nullptr);
  // Run works on Style, so the style being defined takes its place. It stays valid for the checks
  // because the definition is ended only after the dialog has closed.
  Style = made;
  EXPECT_TRUE(Run({Press(&TdxfmPageSetupDialog::btnOK)})) << "OK keeps the new style";
  Manager->EndDefineStyle(made);
}

TEST_F(PageSetupTest, PrintAndPreviewConfirmAndMakeTheStyleCurrent) {
  // Another style is made current first, so that finding Style current at the end can only come
  // from the Preview button.
  Manager->SetCurrentStyle(Other);
  bool preview = false, print = false;
  EXPECT_TRUE(Run({Press(&TdxfmPageSetupDialog::btnPreview)}, 0, &preview, &print));
  EXPECT_TRUE(preview);
  EXPECT_FALSE(print);
  EXPECT_EQ(Manager->CurrentStyle(), Style);
}

TEST_F(PageSetupTest, EntryWithoutAStyleAnswersFalse) {
  TdxPageSetupDlgData data;
  EXPECT_FALSE(ExecutePageSetupDialog(data));
  TdxPageSetupDialog component(nullptr);
  EXPECT_FALSE(component.Execute());
  // The engine reaches the dialog through a table of function pointers. This checks that the entry
  // of the page set-up is filled with the function tested above.
  EXPECT_EQ(dxPSDialogs().ExecutePageSetupDialog, &ExecutePageSetupDialog);
}

// A style's own options dialog edits a copy, which the style takes back only when the dialog
// closes with OK and a change; a style whose class registers none has no dialog.
TEST_F(PageSetupTest, AStyleOptionsDialogEditsACopyTakenBackOnAConfirmedChange) {
  TBannerStyleRegistration registration;
  auto* banner = new TBannerStyle(Root.get());
  banner->SetStyleCaption("Banner");
  banner->SetManager(Manager);
  banner->Banner = "Old";
  EXPECT_EQ(dxPSDialogs().ExecutePrintStyleOptionsDialog, &ExecutePrintStyleOptionsDialog);
  // The rows share one banner style and build on each other. The first leaves "New", the second
  // types "Other" and cancels, so "New" stays, and the third types the "New" already there, so OK
  // answers false.
  const struct {
    const char* Typed;
    bool Ok, Answer;
    const char* Banner;
  } cases[] = {{"New", true, true, "New"},
               {"Other", false, false, "New"},
               {"New", true, false, "New"}}; // OK without a change
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    // The step captures the row and the style by reference. That holds because
    // ExecuteOptionsDialog runs the step and returns within the same turn of the loop.
    Steps = {[&] {
      TBannerStyleOptions* o = OptionsDialog();
      if (!o || !o->Visible()) return false;
      EXPECT_NE(o->PrintStyle(), banner) << "a copy";
      EXPECT_EQ(o->edBanner->Text(), banner->Banner);
      o->edBanner->SetText(c.Typed);
      // The click is posted, not called, so the step returns and Next moves on before the button
      // closes the dialog.
      PostMessage((c.Ok ? o->btnOK : o->btnCancel)->Handle(), BM_CLICK, 0, 0);
      return true;
    }};
    Next = 0;
    Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    EXPECT_EQ(banner->ExecuteOptionsDialog(), c.Answer);
    EXPECT_EQ(Next, Steps.size());
    EXPECT_EQ(banner->Banner, c.Banner);
  }
  EXPECT_FALSE(Style->ExecuteOptionsDialog()) << "no dialog for the plain style";
  EXPECT_EQ(OptionsDialog(), nullptr);
}

// "Options..." of the page set-up runs the style's dialog on the page set-up's copy: the style
// takes the banner only when the page set-up is confirmed too.
TEST_F(PageSetupTest, OptionsOfThePageSetupReachTheStyleWithItsOk) {
  TBannerStyleRegistration registration;
  auto* banner = new TBannerStyle(Root.get());
  banner->SetStyleCaption("Banner");
  banner->SetManager(Manager);
  Style = banner;
  // Cancel has to come first: the banner is then still empty, which is what the check expects.
  // After the confirmed turn it would read "Typed".
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    EXPECT_EQ(Run({Do([](TdxfmPageSetupDialog* f) {
                     EXPECT_TRUE(f->btnOptions->Visible());
                     EXPECT_TRUE(f->btnOptions->Enabled());
                     // Posted so that this step is finished before the options dialog opens its
                     // own modal loop. The idle passes of that loop then run the next step, which
                     // fills in the banner.
                     PostMessage(f->btnOptions->Handle(), BM_CLICK, 0, 0);
                   }),
                   [] {
                     TBannerStyleOptions* o = OptionsDialog();
                     if (!o || !o->Visible()) return false;
                     o->edBanner->SetText("Typed");
                     PostMessage(o->btnOK->Handle(), BM_CLICK, 0, 0);
                     return true;
                   },
                   [confirm] {
                     TdxfmPageSetupDialog* f = Dialog();
                     // Waits until the options dialog is gone, because the page set-up below it
                     // can only be closed properly once the nested loop has ended.
                     if (OptionsDialog() || !f) return false;
                     PostMessage((confirm ? f->btnOK : f->btnCancel)->Handle(), BM_CLICK, 0, 0);
                     return true;
                   }}),
              confirm);
    EXPECT_EQ(banner->Banner, confirm ? "Typed" : "");
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(PageSetupTest, TheTabToOpenIsClampedAndAHiddenOneGivesTheFirst) {
  // The index is clamped first and checked for visibility afterwards. 99 becomes 3, the scaling
  // tab; where scaling is not allowed that tab is hidden, so both 3 and 99 end at 0.
  const struct {
    int Asked;
    bool Scale;
    int Opened;
  } cases[] = {{-5, true, 0}, {99, true, 3}, {2, true, 2}, {3, false, 0}, {99, false, 0}};
  for (const auto& c : cases) {
    Style->SetAllowChangeScale(c.Scale);
    TdxPageSetupDlgSettings s;
    s.ActivePageIndex = c.Asked;
    auto f = MakeForm(s);
    EXPECT_EQ(f->pgctrlMain->ActivePageIndex(), c.Opened) << c.Asked << " " << c.Scale;
    EXPECT_EQ(f->tshScaling->TabVisible(), c.Scale);
  }
}

TEST_F(PageSetupTest, ButtonsAndRowsFollowTheSettings) {
  TdxPageSetupDlgSettings s;
  // A form with the default settings is the yardstick. The positions and the height of the reduced
  // form are compared with it, so no pixel values are fixed here.
  auto full = MakeForm(s);
  s.ButtonsVisible = {psbPreview, psbStyleOptions};
  s.OptionsVisible.Exclude(psoStyleCaption);
  auto f = MakeForm(s);
  EXPECT_FALSE(f->btnPrint->Visible());
  EXPECT_EQ(f->btnPreview->Left(), full->btnPrint->Left()) << "Preview stands where Print was";
  // Hiding the style caption removes its whole row, and the form gets shorter by exactly the
  // height of the panel that holds the edit.
  EXPECT_EQ(full->ClientHeight() - f->ClientHeight(), f->edStyleName->Parent()->Height());
  EXPECT_FALSE(f->btnHelp->Visible()) << "no help context";
  TdxPageSetupDlgSettings helped;
  helped.HelpContext = 7;
  auto h = MakeForm(helped);
  EXPECT_TRUE(h->btnHelp->Visible());
  EXPECT_EQ(f->btnCancel->Left(), h->btnHelp->Left()) << "Cancel takes Help's place";
  EXPECT_EQ(f->btnOK->Left(), h->btnCancel->Left()) << "OK takes Cancel's place";
  // Without a registered options dialog the Options button goes, whatever the settings say.
  TdxPageSetupDialog component(nullptr);
  // MakeSettings looks at the style as well as at the component: the plain style has no options
  // dialog registered, so the button is taken out of the set although nobody excluded it.
  EXPECT_FALSE(component.MakeSettings(Style).ButtonsVisible.Contains(psbStyleOptions));
  EXPECT_EQ(component.MakeSettings(Style).Title, "Page Setup: Standard");
  Style->SetStyleCaption("");
  // With an empty caption the colon goes but the space stays, so the title ends in a blank.
  EXPECT_EQ(component.MakeSettings(Style).Title, "Page Setup ");
}

TEST_F(PageSetupTest, StyleNameIsCutAndBuiltInStylesKeepTheirs) {
  // The edit takes 31 characters, so a caption of 40 is cut to its first 31.
  Style->SetStyleCaption(AnsiString(40, 'x'));
  auto f = MakeForm({});
  EXPECT_EQ(f->edStyleName->Text(), AnsiString(31, 'x'));
  EXPECT_FALSE(f->edStyleName->ReadOnly());
  Other->SetBuiltInStyle(true);
  auto g = MakeForm({}, Other);
  EXPECT_TRUE(g->edStyleName->ReadOnly());
  EXPECT_FALSE(g->edStyleName->Enabled());
}

TEST_F(PageSetupTest, ADuplicateStyleNameIsRefusedOnlyInTheSameCase) {
  // The script answers the message box in place of a user, so the refusal does not stop the modal
  // loop. Taking the shown dialogs once beforehand drops older ones, and the count further down
  // covers this test alone.
  SetDialogScript([](const TDialogRequest&) { return mrOk; });
  TakeShownDialogs();
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) { f->edStyleName->SetText("Wide"); }),
                   Press(&TdxfmPageSetupDialog::btnOK), Do([](TdxfmPageSetupDialog* f) {
                     // "Wide" is the caption of the other style, so OK is refused and this step
                     // still finds the dialog open. Had OK gone through, the step would never run
                     // and Run would report it.
                     EXPECT_TRUE(f->Visible()) << "the duplicate name keeps the dialog open";
                     EXPECT_EQ(f->ActiveControl(), f->edStyleName);
                     f->edStyleName->SetText("WIDE");
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)}));
  const auto shown = TakeShownDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "The style name \"Wide\" already exists. Please supply another name.");
  // "WIDE" differs from "Wide" in case only and is accepted, so the comparison of names is
  // case-sensitive.
  EXPECT_EQ(Style->StyleCaption(), "WIDE");
  SetDialogScript(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Margins

TEST_F(PageSetupTest, HeaderBelowTheTopIsInvalidAndFixRaisesTheTop) {
  auto f = MakeForm({});
  EXPECT_FALSE(f->MarginsInvalid());
  EXPECT_FALSE(f->wpMargins->State());
  EXPECT_FALSE(f->btnFix->Enabled());
  EXPECT_FALSE(f->btnRestoreOriginalMargins->Enabled());
  // A header of 0.3 inch under a top margin of 0.2 breaks the rule that the top must not be
  // smaller than the header. The edits are set from code, so CheckMargins is called directly
  // instead of waiting for an edit to be left.
  f->MarginEdit(meHeader)->SetValue(0.3);
  f->MarginEdit(meTop)->SetValue(0.2);
  f->CheckMargins();
  EXPECT_TRUE(f->MarginsInvalid());
  EXPECT_TRUE(f->wpMargins->State());
  EXPECT_EQ(f->wpMargins->Text(), "One or more margins has invalid values");
  EXPECT_TRUE(f->btnFix->Enabled());
  EXPECT_TRUE(f->btnRestoreOriginalMargins->Enabled());
  EXPECT_FALSE(f->prvMargins->OptionsView().Contains(povMargins) && f->AreMarginsValid());
  f->btnFix->Click();
  EXPECT_GE(f->MarginEdit(meTop)->Value(), 0.3);
  EXPECT_FALSE(f->MarginsInvalid());
  EXPECT_FALSE(f->wpMargins->State());
}

// Landscape Letter in millimetres with a top of 200 mm: Fix puts the top on its bound, which
// counts as valid, so the tab can be left without a question; the edits show the three-digit
// value whole, and the sample shows its margin lines again.
TEST_F(PageSetupTest, FixedMarginsOnTheirBoundAreValidAndTheTabCanBeLeft) {
  TdxPrinterPage* page = Style->PrinterPage();
  page->SetMeasurementUnits(muMillimeters);
  page->SetDMPaper(1);
  // The page is in millimetres now, so 6350 thousandths are 6.35 mm. All four sides are equal, so
  // turning the page cannot disturb the numbers expected below.
  page->Margins()->SetRect(Rect(6350, 6350, 6350, 6350));
  page->SetHeader(6350);
  page->SetFooter(6350);
  TdxPageSetupDlgSettings s;
  s.ActivePageIndex = 1;
  auto f = MakeForm(s);
  f->rBtnLandscape->Click();
  f->Show();
  Pump();
  f->MarginEdit(meTop)->SetValue(200);
  // CM_EXIT is what an edit gets when the focus leaves it, and here it sets off the margin check.
  // SetValue from code is not enough for that.
  f->MarginEdit(meTop)->Perform(CM_EXIT, 0, 0);
  ASSERT_TRUE(f->MarginsInvalid());
  EXPECT_FALSE(f->prvMargins->OptionsView().Contains(povMargins)) << "no lines while invalid";
  f->btnFix->Click();
  // The turned page is 215.9 mm high. Less the 50 mm that must remain and the bottom margin of
  // 6.35 mm, that leaves 159.55 mm for the top.
  EXPECT_NEAR(f->MarginEdit(meTop)->Value(), 159.55, 1e-9);
  EXPECT_NEAR(f->MarginEdit(meBottom)->Value(), 6.35, 1e-9);
  EXPECT_TRUE(f->AreMarginsValid());
  EXPECT_FALSE(f->MarginsInvalid());
  EXPECT_FALSE(f->wpMargins->State());
  EXPECT_TRUE(f->prvMargins->OptionsView().Contains(povMargins));
  f->pgctrlMain->SelectNextPage(true);
  EXPECT_EQ(f->pgctrlMain->ActivePage(), f->tshHeaderFooter);
  EXPECT_TRUE(TQuestions::Asked.empty()) << "no question after the fix";
  // Every margin edit shows its largest value whole beside its buttons.
  std::unique_ptr<TBitmap> measure = std::make_unique<TBitmap>();
  TCanvas* c = measure->Canvas();
  for (int i = meTop; i <= meFooter; ++i) {
    TdxPSSpinEdit* e = f->MarginEdit(TdxMarginEdit(i));
    // The largest value is taken as the widest text. It has to fit into the client width less the
    // line buttons, the page buttons when they are visible, and 6 pixels to spare.
    e->SetValue(e->MaxValue());
    c->Font()->Assign(e->Font());
    int buttons = e->LineButtons() ? e->LineButtons()->Width() : 0;
    if (e->PageButtons() && e->PageButtons()->Visible()) buttons += e->PageButtons()->Width();
    EXPECT_LE(c->TextWidth(e->Text()) + 6, e->ClientWidth() - buttons)
        << e->Name() << " clips " << e->Text();
  }
  f->Hide();
}

// Lowering the footer and the bottom margin below the old footer before one check: the sample
// takes both, the footer first, so that its bottom line is not held at the old footer.
TEST_F(PageSetupTest, OneCheckMovesTheSampleFooterBeforeItsBottomLine) {
  auto f = MakeForm({});
  f->MarginEdit(meFooter)->SetValue(0.3);
  f->MarginEdit(meBottom)->SetValue(0.45);
  f->MarginEdit(meHeader)->SetValue(0.3);
  f->MarginEdit(meTop)->SetValue(0.45);
  f->CheckMargins();
  TdxPreviewMargins* m = f->prvMargins->Margins();
  // The sample counts in tenths of a millimetre: 0.3 inch is 76.2 and becomes 76, 0.45 inch is
  // 114.3 and becomes 114. The old footer stood at 127, so a bottom line moved first would have
  // been held there and not have reached 114.
  EXPECT_EQ(m->Footer()->Value(), 76);
  EXPECT_EQ(m->Bottom()->Value(), 114);
  EXPECT_EQ(m->Header()->Value(), 76);
  EXPECT_EQ(m->Top()->Value(), 114);
}

TEST_F(PageSetupTest, RestoreOriginalPutsBackTheStyleAsItWas) {
  auto f = MakeForm({});
  // A header of 0.9 above a top of 0.3 makes the values invalid. The footer and the left margin
  // are moved too, so the restore is seen to cover more than the offending pair.
  f->MarginEdit(meHeader)->SetValue(0.9);
  f->MarginEdit(meFooter)->SetValue(0.1);
  f->MarginEdit(meLeft)->SetValue(0.2);
  f->MarginEdit(meTop)->SetValue(0.3);
  f->CheckMargins();
  ASSERT_TRUE(f->MarginsInvalid());
  f->btnRestoreOriginalMargins->Click();
  const TdxMarginValues v = f->MarginValues();
  EXPECT_DOUBLE_EQ(v.Header, 0.5);
  EXPECT_DOUBLE_EQ(v.Footer, 0.5);
  EXPECT_DOUBLE_EQ(v.Left, 1.0);
  EXPECT_DOUBLE_EQ(v.Top, 1.0);
  EXPECT_FALSE(f->wpMargins->State());
  // The sample has to follow the edits back: 0.5 inch is 127 tenths of a millimetre and 1 inch is
  // 254.
  EXPECT_EQ(f->prvMargins->Margins()->Header()->Value(), 127);
  EXPECT_EQ(f->prvMargins->Margins()->Left()->Value(), 254);
  EXPECT_TRUE(f->prvMargins->OptionsView().Contains(povMargins)) << "the restored lines shown";
}

// The orientation sample shows the whole page in its box, with the page's proportions, for a
// small card, Letter and a large sheet, upright and turned; the preview keeps its zoom limits.
TEST_F(PageSetupTest, TheOrientationSampleShowsTheWholePageInBothOrientations) {
  const struct {
    const char* Paper;
    int Width, Height; // thousandths of an inch
  } papers[] = {
      {"card", 4000, 6000}, {"Letter", 8500, 11000}, {"A3", 11690, 16540}, {"A0", 33110, 46810}};
  for (const auto& paper : papers)
    for (bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(paper.Paper) + (landscape ? " landscape" : " portrait"));
      TdxPrinterPage* page = Style->PrinterPage();
      // The page is set upright before it gets its size, since the size is given for the current
      // orientation. A page still turned from the previous pass would take width and height the
      // wrong way round.
      page->SetOrientation(poPortrait);
      page->SetOrientedPageSize(Point(paper.Width, paper.Height));
      page->SetOrientation(landscape ? poLandscape : poPortrait);
      auto f = MakeForm({});
      f->Show();
      Pump();
      TdxPreview* sample = f->prvOrientation;
      EXPECT_EQ(sample->MinZoomFactor(), 10);
      ASSERT_EQ(sample->PageCount(), 1);
      const TRect b = sample->Pages(0)->Bounds;
      EXPECT_GE(b.Left, 0);
      EXPECT_GE(b.Top, 0);
      EXPECT_LE(b.Right, sample->ClientWidth());
      EXPECT_LE(b.Bottom, sample->ClientHeight());
      EXPECT_GT(b.Width(), 20) << "not shrunk to a dot";
      const double shown = double(b.Width()) / b.Height();
      const double real =
          landscape ? double(paper.Height) / paper.Width : double(paper.Width) / paper.Height;
      // The bounds are whole pixels in a small box, so the ratio can only be met roughly. Letter
      // gives 8.5 / 11 = 0.773 upright and 11 / 8.5 = 1.294 turned; a page shown the wrong way
      // round misses by far more than 0.04.
      EXPECT_NEAR(shown, real, 0.04);
      f->Hide();
    }
}

TEST_F(PageSetupTest, LeavingTheMarginsTabWithInvalidValuesAsks) {
  // Close keeps the tab; Fix lets the next change go.
  TQuestions::Answers = {mrCancel};
  TdxPageSetupDlgSettings s;
  s.ActivePageIndex = 1;
  auto f = MakeForm(s);
  f->Show();
  Pump();
  f->MarginEdit(meHeader)->SetValue(0.3);
  f->MarginEdit(meTop)->SetValue(0.2);
  // The change of tab raises the question. Cancel refuses the change and puts the focus on the
  // first offending edit, here the top margin.
  f->pgctrlMain->SelectNextPage(true);
  EXPECT_EQ(f->pgctrlMain->ActivePage(), f->tshMargins);
  EXPECT_EQ(TQuestions::Asked, (std::vector<int>{0}));
  EXPECT_EQ(f->ActiveControl(), f->MarginEdit(meTop));
  TQuestions::Answers = {mrYes};
  f->pgctrlMain->SelectNextPage(true);
  EXPECT_EQ(f->pgctrlMain->ActivePage(), f->tshMargins) << "the fix happens, the tab stays";
  // No answer is queued any more. A further question would get mrCancel and hold the tab, so
  // arriving at the header and footer tab shows that the fixed values are accepted silently.
  f->pgctrlMain->SelectNextPage(true);
  EXPECT_EQ(f->pgctrlMain->ActivePage(), f->tshHeaderFooter);
  f->Hide();
}

TEST_F(PageSetupTest, OkWithInvalidValuesAnsweredCloseWritesThemAsTheyAre) {
  TQuestions::Answers = {mrCancel};
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) {
                     f->MarginEdit(meHeader)->SetValue(0.3);
                     f->MarginEdit(meTop)->SetValue(0.2);
                     f->MarginEdit(meTop)->Perform(CM_EXIT, 0, 0);
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)},
                  1));
  EXPECT_EQ(TQuestions::Asked, (std::vector<int>{0}));
  // The header of 0.3 inch is written as 300 although the top margin is smaller; Close neither
  // repairs the values nor keeps the dialog from confirming.
  EXPECT_EQ(Style->PrinterPage()->Header(), 300);
}

TEST_F(PageSetupTest, DraggingTheHeaderBelowTheTopPushesTheTop) {
  auto f = MakeForm({});
  TdxPreviewMargin* header = f->prvMargins->Margins()->Header();
  header->SetValue(381); // 1.5 inches, below the top margin of 1 inch
  // The handler is called directly with the moved line, as at the end of a drag. 381 tenths of a
  // millimetre are 1.5 inches, and the top follows from 1.0 to 1.5 so that the pair stays valid.
  f->prvMargins->OnAfterDragMargin(f->prvMargins, header);
  EXPECT_DOUBLE_EQ(f->MarginEdit(meHeader)->Value(), 1.5);
  EXPECT_DOUBLE_EQ(f->MarginEdit(meTop)->Value(), 1.5);
  EXPECT_TRUE(f->Modified());
  EXPECT_FALSE(f->MarginsInvalid());
}

// ---------------------------------------------------------------------------------------------
// The private IPP printer: its unprintable border is a quarter inch on the left and top.

// A queue that reports no papers of its own (a raw queue): the printer offers only its custom
// size, and the Letter the page uses is listed beside it and chosen, not the custom size.
class TRawQueue : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Printers() override {
    detail::TPrinterRecord p;
    p.Name = "Raw";
    p.Uri = "ipp://localhost:1/raw";
    p.IsDefault = true;
    return {p};
  }
  // Answers success but fills in the resolution only. The paper list stays as the caller passed
  // it, which is the situation the next test is about.
  bool Capabilities(const std::string&, detail::TPrinterCaps& Caps) override {
    Caps.Dpi = 300;
    return true;
  }
  int Submit(const detail::TPrintJob&) override { return 1; }
};

TEST_F(PageSetupTest, ARawQueueStillOffersThePagesPaper) {
  UseBackend(std::make_shared<TRawQueue>());
  auto f = MakeForm({});
  TStrings* items = f->lbxPaperType->Items();
  ASSERT_GE(f->lbxPaperType->ItemIndex(), 0);
  const auto* chosen = static_cast<TdxPaperInfo*>(items->Objects(f->lbxPaperType->ItemIndex()));
  EXPECT_EQ(chosen->DMPaper(), 1) << items->Strings(f->lbxPaperType->ItemIndex());
  // Paper sizes are in tenths of a millimetre: 8.5 by 11 inches are 215.9 by 279.4 mm.
  EXPECT_EQ(chosen->Size(), TPoint(2159, 2794));
  for (int i = 0; i < items->Count(); ++i) {
    if (static_cast<TdxPaperInfo*>(items->Objects(i))->DMPaper() != 1) continue;
    EXPECT_EQ(i, f->lbxPaperType->ItemIndex()) << "Letter is listed once";
  }
  f->Show();
  Pump(); // the list draws its items, the page's paper among them
  // The form is freed before Run, because Dialog() answers the first page set-up form it finds and
  // the steps could otherwise press OK on this one.
  f.reset();
  // OK keeps the page on Letter.
  EXPECT_TRUE(Run({Press(&TdxfmPageSetupDialog::btnOK)}));
  EXPECT_EQ(Style->PrinterPage()->DMPaper(), 1);
}

class PrinterPageSetupTest : public PageSetupTest {
protected:
  static void SetUpTestSuite() {
    // The printer is started once for the whole suite and shared by its tests. A failed start is
    // only remembered here; SetUp turns it into a failure of each test.
    GPrinter = new TIppPrinter;
    GStarted = GPrinter->Start("Office", std::filesystem::absolute("data/office.conf").string());
  }
  static void TearDownTestSuite() {
    delete GPrinter;
    GPrinter = nullptr;
  }
  void SetUp() override {
    PageSetupTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the hooks
    // installed by the base fixture are removed all the same.
    ASSERT_TRUE(GStarted) << "the private IPP printer did not start";
    detail::TPrinterRecord office;
    office.Name = "Office";
    office.Uri = GPrinter->Uri();
    office.IsDefault = true;
    UseBackend(detail::CupsBackend({office}));
  }
  static inline TIppPrinter* GPrinter = nullptr;
  static inline bool GStarted = false;
};

TEST_F(PrinterPageSetupTest, AMarginInTheUnprintableBorderIsFixedOnOk) {
  TQuestions::Answers = {mrYes};
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) {
                     f->MarginEdit(meLeft)->SetValue(0.1);
                     f->CheckMargins();
                     EXPECT_TRUE(f->MarginsOutside());
                     EXPECT_EQ(f->wpMargins->Text(),
                               "One or more margins are set outside the printable area of the "
                               "page");
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)},
                  1));
  EXPECT_EQ(TQuestions::Asked, (std::vector<int>{1}));
  // Fix raises the left margin from 0.1 inch to the printer's border of 0.25, written as 250.
  EXPECT_EQ(Style->PrinterPage()->Margins()->Left(), 250);
}

// Raising a margin to the printable area can leave less than the smallest page: the dialog
// then asks about the invalid values as well instead of closing with them.
TEST_F(PrinterPageSetupTest, AFixThatLeavesTooSmallAPageAsksAboutTheInvalidValues) {
  TQuestions::Answers = {mrYes, mrCancel};
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) {
                     // 6.3 and 0.1 leave 8.5 - 6.4 = 2.1 inches, more than the smallest page of 50
                     // mm (1.969 inches), so the values are valid at first. Raising the left
                     // margin to 0.25 leaves 1.95 inches, which is too little and brings the
                     // second question.
                     f->MarginEdit(meRight)->SetValue(6.3);
                     f->MarginEdit(meLeft)->SetValue(0.1);
                     f->CheckMargins();
                     EXPECT_FALSE(f->MarginsInvalid());
                     EXPECT_TRUE(f->MarginsOutside());
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)},
                  1));
  EXPECT_EQ(TQuestions::Asked, (std::vector<int>{1, 0}));
  EXPECT_EQ(Style->PrinterPage()->Margins()->Left(), 250);
}

// The questions as the user meets them (no hook): their buttons read the choices their texts
// name, and answer as those choices.
TEST_F(PrinterPageSetupTest, TheMarginQuestionsButtonsReadTheChoicesTheirTextsName) {
  // Without the hook the questions go through the real message dialog, whose requests the script
  // below records. The next SetUp installs the hook again.
  SetPageSetupQuestionHook(nullptr);
  std::vector<TDialogRequest> asked;
  SetDialogScript([&](const TDialogRequest& R) {
    asked.push_back(R);
    // The first question gets Yes, which fixes the left margin and makes the values invalid; the
    // second gets No, which stands for Restore Original.
    return asked.size() == 1 ? mrYes : mrNo;
  });
  // Takes the script off on every way out of the test, including an assertion that returns early.
  // The script refers to the local vector, so it must not outlive the test.
  TScopeExit noScript([] { SetDialogScript(nullptr); });
  EXPECT_TRUE(Run({Do([](TdxfmPageSetupDialog* f) {
                     f->MarginEdit(meRight)->SetValue(6.3);
                     f->MarginEdit(meLeft)->SetValue(0.1);
                     f->CheckMargins();
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)},
                  1));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].DlgType, mtWarning);
  EXPECT_EQ(asked[0].Text.rfind("One or more margins are set outside the printable area", 0), 0u);
  EXPECT_NE(asked[0].Text.find("Choose the Fix button"), AnsiString::npos);
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{mbYes, mbIgnore}));
  EXPECT_EQ(asked[0].ButtonCaption(mbYes), "&Fix");
  EXPECT_EQ(asked[0].ButtonCaption(mbIgnore), "&Ignore");
  EXPECT_NE(asked[1].Text.find("Choose the Fix button"), AnsiString::npos);
  EXPECT_NE(asked[1].Text.find("Choose the Restore button"), AnsiString::npos);
  EXPECT_EQ(asked[1].Buttons, mbYesNoCancel);
  EXPECT_EQ(asked[1].ButtonCaption(mbYes), "&Fix");
  EXPECT_EQ(asked[1].ButtonCaption(mbNo), "Restore &Original");
  EXPECT_EQ(asked[1].ButtonCaption(mbCancel), "Close");
  // "Restore Original" (the No button) put back the margins the style had.
  EXPECT_EQ(Style->PrinterPage()->Margins()->Left(), 1000);
  EXPECT_EQ(Style->PrinterPage()->Margins()->Right(), 1000);
}

TEST_F(PrinterPageSetupTest, IgnoreKeepsTheMarginAndPapersComeFromThePrinter) {
  TQuestions::Answers = {mrIgnore};
  std::vector<std::string> papers;
  // The names are copied out while the dialog is open, since the list box is gone once Run
  // returns.
  EXPECT_TRUE(Run({Do([&papers](TdxfmPageSetupDialog* f) {
                     for (int i = 0; i < f->lbxPaperType->Items()->Count(); ++i)
                       papers.push_back(f->lbxPaperType->Items()->Strings(i));
                     EXPECT_TRUE(f->cbxPaperSource->Enabled());
                     EXPECT_GT(f->cbxPaperSource->Items()->Count(), 1);
                     f->MarginEdit(meRight)->SetValue(0.1);
                   }),
                   Press(&TdxfmPageSetupDialog::btnOK)},
                  1));
  EXPECT_EQ(Style->PrinterPage()->Margins()->Right(), 100);
  ASSERT_GE(papers.size(), 4u);
  EXPECT_NE(std::find(papers.begin(), papers.end(), "A4"), papers.end());
}

// ---------------------------------------------------------------------------------------------
// Header and footer

TEST_F(PageSetupTest, OneSectionShowsOnlyTheLeftBoxes) {
  TdxPageSetupDlgSettings s;
  s.HFMode = hfmOneSection;
  auto f = MakeForm(s);
  // Boxes 0 to 2 belong to the header and 3 to 5 to the footer, each from left to right, so the
  // left ones are 0 and 3.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f->memHF[i]->Visible(), i % 3 == 0) << i;
}

TEST_F(PageSetupTest, TextsToolbarsAndAutoTextInTheBoxes) {
  // An entry with commas is spread over the left, centre and right boxes, while one without goes
  // into the focused box alone. The two entries cover both cases.
  Manager->AutoHFTextEntries()->Clear();
  Manager->AutoHFTextEntries()->Add("Left, Middle, Right");
  Manager->AutoHFTextEntries()->Add("Alone");
  TdxPageSetupDlgSettings s;
  s.ActivePageIndex = 2;
  auto f = MakeForm(s);
  f->Show();
  Pump();
  EXPECT_FALSE(f->tbPredefined->Enabled()) << "no text box has the focus";
  f->SetActiveControl(f->memHF[3]); // footer left
  Pump();
  EXPECT_TRUE(f->tbPredefined->Enabled());
  EXPECT_TRUE(f->tbTAVert->Enabled());
  // The auto-text menu's first entry fills the footer's three boxes.
  TSpeedButton* autoText = nullptr;
  // The loop does not stop at a match, so autoText ends up as the last speed button of the
  // toolbar.
  for (int i = 0; i < f->tbPredefined->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(f->tbPredefined->Controls(i))) autoText = b;
  ASSERT_NE(autoText, nullptr) << "the style has a manager";
  // A click on a menu item of entry 0 and then of entry 1.
  auto click = [&](int Index) {
    TMenuItem* mi = nullptr;
    for (int i = 0; i < f->tbPredefined->ComponentCount(); ++i)
      if (auto* menu = dynamic_cast<TPopupMenu*>(f->tbPredefined->Components(i)))
        mi = menu->Items()->Items(Index);
    ASSERT_NE(mi, nullptr);
    mi->Click();
  };
  click(0);
  EXPECT_EQ(f->memHF[3]->Text(), "Left");
  EXPECT_EQ(f->memHF[4]->Text(), "Middle");
  EXPECT_EQ(f->memHF[5]->Text(), "Right");
  EXPECT_EQ(f->memHF[0]->Text(), "") << "the header is untouched";
  // The centre box of the header gets the focus now, so the entry clicked next has to land there
  // and leave the left box empty.
  f->SetActiveControl(f->memHF[1]);
  Pump();
  click(1);
  EXPECT_EQ(f->memHF[1]->Text(), "Alone");
  EXPECT_EQ(f->memHF[0]->Text(), "");
  // The typed title reaches the page when the box loses the focus.
  f->SetActiveControl(f->chbxReverseOnEvenPages);
  Pump();
  // The text is looked for in the copy the dialog edits; the style itself would get it only on OK.
  EXPECT_EQ(f->EditedStyle()->PrinterPage()->PageHeader()->CenterTitle()->Strings(0), "Alone");
  EXPECT_FALSE(f->tbPredefined->Enabled());
  f->Hide();
}

} // namespace

namespace {

// Every caption fits its control at the default font, and no two visible controls of one
// parent overlap, on every tab.
TEST_F(PageSetupTest, NothingIsClippedOrOverlapping) {
  auto f = MakeForm({});
  f->Show();
  Pump();
  std::unique_ptr<TBitmap> measure = std::make_unique<TBitmap>();
  TCanvas* c = measure->Canvas();
  // Checks the visible children of Parent for leaving it, for clipped captions and for overlaps,
  // then calls itself for the containers among them. It is a std::function because a lambda cannot
  // name itself.
  std::function<void(TWinControl*)> check = [&](TWinControl* Parent) {
    std::vector<TControl*> shown;
    for (int i = 0; i < Parent->ControlCount(); ++i)
      if (Parent->Controls(i)->Visible()) shown.push_back(Parent->Controls(i));
    for (TControl* k : shown) {
      const TRect r = k->BoundsRect();
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= Parent->ClientWidth() &&
                  r.Bottom <= Parent->ClientHeight())
          << k->Name() << " leaves " << Parent->Name();
      AnsiString caption;
      int extra = 0;
      if (auto* l = dynamic_cast<TLabel*>(k)) caption = l->Caption();
      else if (auto* b = dynamic_cast<TButton*>(k)) caption = b->Caption(), extra = 8;
      else if (auto* x = dynamic_cast<TCustomCheckBox*>(k)) caption = x->Caption(), extra = 18;
      if (!caption.empty()) {
        c->Font()->Assign(k->Font());
        // The accelerator mark is removed before measuring, since it takes no room on the screen.
        // extra is the room a control needs beside its text: 8 pixels for a button, 18 for a check
        // box or radio button.
        EXPECT_LE(c->TextWidth(RemoveAccelChars(caption)) + extra, k->Width())
            << "the caption of " << k->Name() << " (" << caption << ") is clipped";
      }
      for (TControl* o : shown) {
        if (o == k) continue;
        TRect both;
        const TRect a = k->BoundsRect(), b = o->BoundsRect();
        // Controls that merely touch do not count as overlapping, because the intersection of such
        // rectangles is empty.
        EXPECT_FALSE(IntersectRect(both, a, b))
            << k->Name() << " overlaps " << o->Name() << " in " << Parent->Name();
      }
      // Spin edits, toolbars and previews are not entered. They lay out their own parts, to which
      // these rules are not applied.
      if (auto* w = dynamic_cast<TWinControl*>(k))
        if (!dynamic_cast<TdxPSSpinEdit*>(w) && !dynamic_cast<TToolBar*>(w) &&
            !dynamic_cast<TCustomdxPreview*>(w))
          check(w);
    }
  };
  for (int i = 0; i < f->pgctrlMain->PageCount(); ++i) {
    // Each tab is made active and the messages are pumped before it is checked, so its controls
    // are measured as they stand when shown.
    f->pgctrlMain->SetActivePageIndex(i);
    Pump();
    SCOPED_TRACE(f->pgctrlMain->Pages(i)->Name());
    check(f->pgctrlMain->Pages(i));
  }
  check(f.get());
  f->Hide();
}

} // namespace
