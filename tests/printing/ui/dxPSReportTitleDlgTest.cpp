// The report title dialog: each control back in the link's title (through the link's own
// entry), nothing changed without a change, OK after a letter-case change alone, the colour
// combo off while transparent, Restore Defaults, the font dialog, the tab kept in the registry,
// Escape in the text and Alt with a tab's accelerator.

#include "printing/ui/dxPSReportTitleDlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

using F = TdxfmReportTitleProperties;
using S = TDialogSteps<F>;

// Drives the report title dialog through the link's own entry and checks what arrives in the
// link's title. A test passes Run a list of steps that act on the open form and finally close it;
// Run returns the dialog's result, which tells whether the title was changed. Link owns the title,
// and Title is only a shortcut to it. Reset gives the title known values before a run, and the
// expectations are worked out from these. The dialog script and the registry path outlive the
// fixture, so TearDown resets both.
class ReportTitleDlgTest : public PSControlsTest {
protected:
  std::unique_ptr<S> Steps;
  TBasedxReportLink Link;
  TdxReportTitle* Title = nullptr;

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    Title = Link.ReportTitle();
    Reset();
  }
  // The title the dialog opens on.
  void Reset() {
    // Each value differs from the one its case in the write-back test sets, so a change that gets
    // lost cannot pass unnoticed. The font is not reset here.
    Title->SetText("Monthly readings");
    Title->SetMode(tmOnFirstPage);
    Title->SetTextAlignX(taLeft);
    Title->SetTextAlignY(taTop);
    Title->SetTransparent(false);
    Title->SetColor(clYellow);
    Title->SetAdjustOnReportScale(false);
  }
  void TearDown() override {
    Steps.reset();
    SetDialogScript(nullptr);
    GetPSEngine()->SetRunTimeRegistryPath("");
    PSControlsTest::TearDown();
  }
  // The link's own entry runs the registered dialog on a copy of its title.
  bool Run(std::vector<S::TStep> Script) {
    // The steps have to be queued first, since the next call returns only after one of them has
    // closed the dialog.
    Steps->Set(std::move(Script));
    const bool r = Link.ShowTitlePropertiesDialog();
    // Catches a dialog that closed too early: the result alone could still match while later
    // steps, with their checks, never ran.
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // Builds a step that presses the held keys, strikes VirtKey and releases them again, so that no
  // modifier stays down for the next step. Key('P', {VK_MENU}) is Alt+P.
  static S::TStep Key(int VirtKey, std::vector<int> Held = {}) {
    return S::Do([VirtKey, Held](F*) {
      for (int m : Held) InjectKey(m, true);
      InjectKeyPress(VirtKey);
      for (int m : Held) InjectKey(m, false);
    });
  }
};

TEST_F(ReportTitleDlgTest, WithoutATitleNothingShowsAndTheLinkReachesTheDialog) {
  TdxReportTitleDlgData none;
  EXPECT_FALSE(ExecuteReportTitleDialog(none));
  EXPECT_EQ(S::Dialog(), nullptr);
  // Run relies on this entry: the link finds the dialog through the table, so the table must hold
  // this very function.
  EXPECT_EQ(dxPSDialogs().ExecuteReportTitleDialog, &ExecuteReportTitleDialog);
}

TEST_F(ReportTitleDlgTest, EachControlIsWrittenBackIntoTheLinksTitle) {
  // What labels a failure, Change works on the open form, and Holds looks at the link's title
  // after OK.
  const struct {
    const char* What;
    std::function<void(F*)> Change;
    std::function<bool(TdxReportTitle*)> Holds;
  } cases[] = {
      {"text", [](F* f) { f->memText->SetText("Yearly readings"); },
       [](TdxReportTitle* t) { return t->Text() == "Yearly readings"; }},
      {"letter case alone", [](F* f) { f->memText->SetText("MONTHLY READINGS"); },
       [](TdxReportTitle* t) { return t->Text() == "MONTHLY READINGS"; }},
      {"mode",
       [](F* f) {
         f->cbxMode->SetItemIndex(2);
         // The handler is called by hand, so that the form processes the new index as if the user
         // had picked it.
         f->cbxMode->OnChange()(f->cbxMode);
       },
       [](TdxReportTitle* t) { return t->Mode() == tmOnEveryTopPage; }},
      {"horizontal alignment",
       [](F* f) {
         f->cbxTextAlignX->SetItemIndex(2);
         f->cbxTextAlignX->OnChange()(f->cbxTextAlignX);
       },
       [](TdxReportTitle* t) { return t->TextAlignX() == taRight; }},
      {"vertical alignment",
       [](F* f) {
         f->cbxTextAlignY->SetItemIndex(1);
         f->cbxTextAlignY->OnChange()(f->cbxTextAlignY);
       },
       [](TdxReportTitle* t) { return t->TextAlignY() == taCenterY; }},
      {"adjust on scale", [](F* f) { f->chbxAdjustOnScale->SetChecked(true); },
       [](TdxReportTitle* t) { return t->AdjustOnReportScale(); }},
      {"transparent", [](F* f) { f->chbxTransparent->SetChecked(true); },
       [](TdxReportTitle* t) { return t->Transparent(); }},
      {"colour",
       [](F* f) {
         f->ccbxColor->SetColorValue(clRed);
         f->ccbxColor->OnChange()(f->ccbxColor);
       },
       [](TdxReportTitle* t) { return t->Color() == clRed; }},
  };
  for (const auto& c : cases) {
    // The cases share one title, so each has to start without the previous one's change.
    Reset();
    EXPECT_TRUE(Run({S::Do(c.Change), S::Click(&F::btnOK)})) << c.What;
    EXPECT_TRUE(c.Holds(Title)) << c.What;
    // Only what was changed changed.
    int same = 0;
    // Seven comparisons each add 1 for a value still as Reset left it. One change leaves 7 - 1 =
    // 6; a result of 5 means a second property moved too, and 7 means nothing was written.
    same += Title->Mode() == tmOnFirstPage;
    same += Title->TextAlignX() == taLeft;
    same += Title->TextAlignY() == taTop;
    same += !Title->Transparent();
    same += Title->Color() == clYellow;
    same += !Title->AdjustOnReportScale();
    same += Title->Text() == "Monthly readings";
    EXPECT_EQ(same, 6) << c.What;
  }
}

TEST_F(ReportTitleDlgTest, OkWithoutAChangeAndCancelAfterOneLeaveTheTitleAlone) {
  // False after OK shows that the result reports a change and not which button closed the dialog.
  EXPECT_FALSE(Run({S::Do([](F* f) {
                      EXPECT_EQ(f->memText->Text(), "Monthly readings");
                      EXPECT_EQ(f->cbxMode->ItemIndex(), 1);
                      EXPECT_EQ(f->ccbxColor->ColorValue(), clYellow);
                      EXPECT_FALSE(f->btnHelp->Visible());
                    }),
                    S::Click(&F::btnOK)}));
  for (bool escape : {false, true}) {
    EXPECT_FALSE(Run({S::Do([](F* f) {
                        f->memText->SetText("Other");
                        // Escape is tried with the focus in the text control, which must not keep
                        // the key from cancelling the dialog.
                        f->memText->SetFocus();
                      }),
                      escape ? Key(VK_ESCAPE) : S::Click(&F::btnCancel)}));
    EXPECT_EQ(Title->Text(), "Monthly readings") << escape;
  }
}

TEST_F(ReportTitleDlgTest, TransparentTurnsTheColourComboOff) {
  EXPECT_FALSE(Run({S::Do([](F* f) {
                      EXPECT_TRUE(f->ccbxColor->Enabled());
                      f->chbxTransparent->SetChecked(true);
                      EXPECT_FALSE(f->ccbxColor->Enabled());
                      f->chbxTransparent->SetChecked(false);
                      EXPECT_TRUE(f->ccbxColor->Enabled());
                    }),
                    S::Click(&F::btnCancel)}));
  // Here the title is transparent before the dialog opens, so the combo must be switched off while
  // the form loads and not by a click.
  Title->SetTransparent(true);
  EXPECT_FALSE(
      Run({S::Do([](F* f) { EXPECT_FALSE(f->ccbxColor->Enabled()); }), S::Click(&F::btnCancel)}));
}

TEST_F(ReportTitleDlgTest, RestoreDefaultsCountsAsAChangeEvenWhenNothingDiffers) {
  // The title already holds the defaults, so the button alters no value, yet OK has to return
  // true.
  Title->RestoreDefaults();
  EXPECT_TRUE(Run({S::Click(&F::btnRestoreDefaults), S::Click(&F::btnOK)}));
  Reset();
  EXPECT_TRUE(Run({S::Click(&F::btnRestoreDefaults), S::Do([](F* f) {
                     // The controls must show the defaults as soon as the button is pressed,
                     // before OK. The colour combo is off because the default title is
                     // transparent.
                     EXPECT_EQ(f->memText->Text(), "");
                     EXPECT_EQ(f->cbxMode->ItemIndex(), 2);
                     EXPECT_TRUE(f->chbxTransparent->Checked());
                     EXPECT_FALSE(f->ccbxColor->Enabled());
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Title->Text(), "");
  EXPECT_EQ(Title->TextAlignX(), taCenterX);
  EXPECT_TRUE(Title->Transparent());
}

TEST_F(ReportTitleDlgTest, TheFontDialogsChoiceIsShownAndReachesTheTitle) {
  // The font dialog opens from within the title dialog and is answered by this script, not by the
  // steps. Any other dialog that reaches the script is cancelled.
  SetDialogScript([](const TDialogRequest& R) {
    auto* fd = dynamic_cast<TFontDialog*>(R.Dialog);
    if (!fd) return mrCancel;
    EXPECT_EQ(fd->Font()->Name(), "Times New Roman") << "starts from the title's font";
    fd->Font()->SetName("DejaVu Sans");
    fd->Font()->SetSize(20);
    fd->Font()->SetStyle(TFontStyles{fsItalic});
    return mrOk;
  });
  EXPECT_TRUE(Run({S::Click(&F::btnFont), S::Do([](F* f) {
                     // The text is made of size, name and then the styles in brackets, with two
                     // blanks before the bracket.
                     EXPECT_EQ(f->edFont->Text(), "20 pt. DejaVu Sans  [Italic]");
                   }),
                   S::Click(&F::btnOK)}));
  EXPECT_EQ(Title->Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(Title->Font()->Size(), 20);
  EXPECT_EQ(Title->Font()->Style(), TFontStyles{fsItalic});
}

TEST_F(ReportTitleDlgTest, TheTabShownAtClosingOpensNextTimeAndAltPicksATab) {
  GetPSEngine()->SetRunTimeRegistryPath("Software\\Readings");
  // Alt+P moves from page 0 to page 1. The bare lambda is a condition placed before Cancel, so
  // that page 1 is the one showing when the dialog closes. The page is kept although Cancel
  // discards the title's changes.
  EXPECT_FALSE(
      Run({S::Do([](F* f) { EXPECT_EQ(f->pctlMain->ActivePageIndex(), 0); }), Key('P', {VK_MENU}),
           [] { return S::Dialog() && S::Dialog()->pctlMain->ActivePageIndex() == 1; },
           S::Click(&F::btnCancel)}));
  EXPECT_FALSE(
      Run({S::Do([](F* f) { EXPECT_EQ(f->pctlMain->ActivePageIndex(), 1); }), Key('T', {VK_MENU}),
           [] { return S::Dialog() && S::Dialog()->pctlMain->ActivePageIndex() == 0; },
           S::Click(&F::btnCancel)}));
  // The third run shows that going back to page 0 was stored as well, replacing the 1 from the
  // first run.
  EXPECT_FALSE(Run({S::Do([](F* f) { EXPECT_EQ(f->pctlMain->ActivePageIndex(), 0); }),
                    S::Click(&F::btnCancel)}));
}

} // namespace
