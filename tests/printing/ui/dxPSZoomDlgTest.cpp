// The zoom dialog: the buttons it opens with for each zoom mode, the page buttons enabled by the
// page count, what each choice does to the hidden preview and, on OK after a change, to the real
// one; OK without a change answers false and leaves the preview alone.

#include "printing/ui/dxPSZoomDlg.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PreviewTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSPageChooser.h"

namespace {

// Runs the zoom dialog from a script of steps. A test calls MakePreview or Remake first, since Run
// hands the preview P to the dialog.
class ZoomDialogTest : public PreviewTest {
protected:
  using S = TDialogSteps<TfmZoom>;
  std::unique_ptr<S> Steps;
  void SetUp() override {
    PreviewTest::SetUp();
    Steps = std::make_unique<S>();
  }
  void TearDown() override {
    // The steps go before the base fixture is torn down, in the reverse order of SetUp.
    Steps.reset();
    PreviewTest::TearDown();
  }
  // ShowZoomDialog returns only after the dialog has closed, so the script must be set before the
  // call. AllRan then catches a dialog that closed before its steps were through, and the result
  // is the dialog's own answer.
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ShowZoomDialog(P);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // A fresh preview for each case of a table (the fixture keeps one form).
  void Remake(int W, int H, int PageCount) {
    // Form is cleared between the deletion and MakePreview so that it does not dangle. Pointers to
    // the old form must not be used after this call.
    delete Form;
    Form = nullptr;
    MakePreview(W, H, PageCount);
  }
  // The dialog does not exist yet when the script is written, so the button is given as a member
  // pointer and looked up when the step runs. It is captured by value because Check has returned
  // by then.
  static S::TStep Check(TRadioButton* TfmZoom::*Button) {
    return S::Do([Button](TfmZoom* f) { (f->*Button)->Click(); });
  }
};

TEST_F(ZoomDialogTest, OkWithoutAChangeAnswersFalseAndLeavesThePreview) {
  MakePreview(500, 400, 3);
  P->SetZoomFactor(75);
  EXPECT_FALSE(Run({S::Click(&TfmZoom::btnOK)}));
  EXPECT_EQ(P->ZoomFactor(), 75);
  EXPECT_EQ(P->ZoomMode(), pzmNone);
  // A change cancelled leaves it too.
  EXPECT_FALSE(Run({Check(&TfmZoom::rbtnPageWidth), S::Click(&TfmZoom::btnCancel)}));
  EXPECT_EQ(P->ZoomMode(), pzmNone);
  // Without a preview the answer is false, and no steps are needed to close anything.
  EXPECT_FALSE(ShowZoomDialog(nullptr));
}

TEST_F(ZoomDialogTest, OpensWithTheButtonOfThePreviewsModeAndPagesEnabledByTheCount) {
  // Two Pages needs at least 2 pages and Four Pages at least 4, so a count of 3 enables the first
  // and not the second. A grid of 3 x 1 has no button of its own and falls to rbtnManyPages.
  const struct {
    const char* Name;
    int Pages;
    TdxPreviewZoomMode Mode;
    int Columns, Rows, Zoom;
    const char* Checked;
    bool Two, Four;
  } cases[] = {
      {"page width", 1, pzmPageWidth, 1, 1, 100, "rbtnPageWidth", false, false},
      {"whole page", 2, pzmPages, 1, 1, 100, "rbtnWholePage", true, false},
      {"two pages", 3, pzmPages, 2, 1, 100, "rbtnTwoPages", true, false},
      {"four pages", 4, pzmPages, 2, 2, 100, "rbtnFourPages", true, true},
      {"three columns", 6, pzmPages, 3, 1, 100, "rbtnManyPages", true, true},
      {"75 percent", 4, pzmNone, 1, 1, 75, "rbtn75", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Remake(600, 400, c.Pages);
    P->SetZoomFactor(c.Zoom);
    P->SetZoomMode(c.Mode);
    if (c.Mode == pzmPages) P->SetPageXYCount(c.Columns, c.Rows);
    // The form is built by hand instead of through ShowZoomDialog, so its controls can be read
    // without a modal loop. Initialize gives it the preview before LoadControls sets the buttons
    // from it.
    std::unique_ptr<TfmZoom> f(NewForm<TfmZoom>(nullptr));
    f->Initialize(P);
    f->LoadControls();
    // The lookup goes by component name, so the names in the table must match those on the form.
    auto* checked = dynamic_cast<TRadioButton*>(f->FindComponent(c.Checked));
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(checked->Checked());
    EXPECT_EQ(f->ActiveControl(), checked);
    EXPECT_EQ(f->rbtnTwoPages->Enabled(), c.Two);
    EXPECT_EQ(f->rbtnFourPages->Enabled(), c.Four);
    // The comparison is with the hidden preview and not with the table, because in the page modes
    // the factor is worked out and need not be 100.
    EXPECT_EQ(f->sePercent->AsInteger(), f->HiddenPreview()->ZoomFactor());
    EXPECT_FALSE(f->btnHelp->Visible());
    EXPECT_EQ(f->btnCancel->Left() + f->btnCancel->Width(), f->ClientWidth() - 8);
  }
}

TEST_F(ZoomDialogTest, EachChoiceReachesThePreviewOnOk) {
  const struct {
    const char* Name;
    // Each case uses either Button or ZoomIndex; Button is null where the index is 0 or more.
    TRadioButton* TfmZoom::*Button;
    int ZoomIndex; // into rbtnZoom, or -1
    TdxPreviewZoomMode Mode;
    // Zoom is 0 in the cases whose factor is not compared.
    int Columns, Rows, Zoom;
  } cases[] = {
      {"200 %", nullptr, 1, pzmNone, 1, 1, 200},
      {"10 %", nullptr, 7, pzmNone, 1, 1, 10},
      {"four pages", &TfmZoom::rbtnFourPages, -1, pzmPages, 2, 2, 0},
      {"two pages", &TfmZoom::rbtnTwoPages, -1, pzmPages, 2, 1, 0},
      {"page width", &TfmZoom::rbtnPageWidth, -1, pzmPageWidth, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Five pages keep both the two-page and the four-page button enabled.
    Remake(600, 400, 5);
    // Starting from 100 makes each case a real change; without one OK would answer false.
    P->SetZoomFactor(100);
    const int zoomIndex = c.ZoomIndex;
    // Taking c by reference works because Run finishes within this pass of the loop. The index is
    // tested first, so a null Button is not followed.
    auto pick = S::Do([&c, zoomIndex](TfmZoom* f) {
      (zoomIndex >= 0 ? f->rbtnZoom[zoomIndex] : f->*c.Button)->Click();
    });
    EXPECT_TRUE(Run({pick, S::Click(&TfmZoom::btnOK)}));
    EXPECT_EQ(P->ZoomMode(), c.Mode);
    // In the modes the preview works the factor out for its own client area.
    if (c.Mode == pzmNone) {
      EXPECT_EQ(P->ZoomFactor(), c.Zoom);
    }
    if (c.Mode == pzmPages) {
      EXPECT_EQ(P->GetColumnCount(), c.Columns);
      EXPECT_EQ(P->GetVisibleRowCount(), c.Rows);
    }
  }
}

TEST_F(ZoomDialogTest, ATypedPercentWithEnterZoomsWithoutTouchingTheButtons) {
  MakePreview(600, 400, 2);
  // Page width is set first so that its button is checked when the percent is typed.
  P->SetZoomMode(pzmPageWidth);
  std::unique_ptr<TfmZoom> f(NewForm<TfmZoom>(nullptr));
  f->Initialize(P);
  f->LoadControls();
  f->Show();
  Pump();
  f->sePercent->SetFocus();
  f->sePercent->SelectAll();
  InjectText("37");
  // Enter does two things: it passes 37 to the hidden preview, which leaves the page-width mode,
  // and it sets the modal result. The radio button stays where it was.
  InjectKeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(f->HiddenPreview()->ZoomFactor(), 37);
  EXPECT_EQ(f->HiddenPreview()->ZoomMode(), pzmNone);
  EXPECT_TRUE(f->rbtnPageWidth->Checked());
  EXPECT_TRUE(f->Modified());
  EXPECT_EQ(f->ModalResult(), mrOk); // Enter is also the default button's
  // No ShowZoomDialog runs here, so the test itself carries the hidden preview's settings over to
  // the real one.
  f->ApplyTo(P);
  EXPECT_EQ(P->ZoomFactor(), 37);
  EXPECT_EQ(P->ZoomMode(), pzmNone);
}

TEST_F(ZoomDialogTest, ThePercentBoxKeepsToTenTo500) {
  MakePreview(600, 400, 1);
  std::unique_ptr<TfmZoom> f(NewForm<TfmZoom>(nullptr));
  f->Initialize(P);
  f->LoadControls();
  EXPECT_EQ(f->sePercent->MinValue(), 10);
  EXPECT_EQ(f->sePercent->MaxValue(), 500);
  // Values outside the range move to the nearer bound: 5 becomes 10, 900 becomes 500, and 250
  // stays.
  for (const auto& [typed, value] : {std::pair{5, 10}, {900, 500}, {250, 250}}) {
    f->sePercent->SetValue(typed);
    EXPECT_EQ(f->sePercent->AsInteger(), value) << typed;
  }
}

TEST_F(ZoomDialogTest, ManyPagesFromTheChooserSetsTheGrid) {
  // Room for two rows of pages at the least zoom: the chooser opens with 3 x 2 cells, 1 x 2
  // selected; Down and Right make it 2 x 3.
  MakePreview(600, 500, 8);
  using C = TDialogSteps<TfmPageChooser>;
  // The script crosses two dialogs: S steps act on the zoom dialog and C steps on the chooser that
  // its button opens.
  Steps->Set({S::Do([](TfmZoom* f) { f->btnManyPages->Click(); }), C::Do([](TfmPageChooser* c) {
                EXPECT_EQ(c->Direction(), 2);
                InjectKeyPress(VK_DOWN);
                InjectKeyPress(VK_RIGHT);
              }),
              C::Do([](TfmPageChooser* c) {
                // The caption is read in a step after the keys, once the loop has had a chance to
                // handle them. It names rows first: 1 x 2 becomes 2 x 2 with Down and 2 x 3 with
                // Right.
                EXPECT_EQ(c->CaptionText(), "2 x 3 Pages");
                InjectKeyPress(VK_RETURN);
              }),
              S::Do([](TfmZoom* f) {
                EXPECT_TRUE(f->rbtnManyPages->Checked());
                EXPECT_TRUE(f->Modified());
              }),
              S::Click(&TfmZoom::btnOK)});
  EXPECT_TRUE(ShowZoomDialog(P));
  EXPECT_TRUE(Steps->AllRan());
  EXPECT_EQ(P->ZoomMode(), pzmPages);
  // The columns are the second number of the caption, so "2 x 3" arrives as 3 columns and 2 rows.
  EXPECT_EQ(P->GetColumnCount(), 3);
  EXPECT_EQ(P->GetVisibleRowCount(), 2);
}

} // namespace
