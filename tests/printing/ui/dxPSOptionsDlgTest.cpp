// The preview preferences dialog: no record shows nothing, OK without a change and Cancel leave
// the record, each control writes its field back, and the button row without help.

#include "printing/ui/dxPSOptionsDlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/StdCtrls.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

// Each test edits one record, Data, which the dialog receives by pointer. SetUp refills it before
// every test, so the literal values there are the baseline the expectations are written against.
// Modal tests go through Run, while the label test builds the form itself and shows it without a
// script.
class OptionsDialogTest : public PSControlsTest {
protected:
  using S = TDialogSteps<TdxfmOptions>;
  // Held by pointer so that it is created after the base fixture is set up and destroyed before
  // that fixture is torn down.
  std::unique_ptr<S> Steps;
  TdxPreviewOptionsDlgData Data;
  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    Data.MarginColor = clBlue;
    Data.MeasurementUnits = 2;
    Data.ShowMargins = true;
    Data.ShowMarginHints = false;
    Data.ShowMarginHintsWhileDragging = true;
    Data.ZoomOnMouseRoll = true;
    Data.ZoomStep = 15;
  }
  void TearDown() override {
    Steps.reset();
    PSControlsTest::TearDown();
  }
  // The script is installed before the call because its steps act on the dialog while
  // RunPreviewOptionsDialog is still running, so the last step has to close the dialog. The result
  // is the dialog's own answer, and AllRan catches a script that ended early.
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = RunPreviewOptionsDialog(&Data);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // Compares field by field, so a field added to the record must be added here too, or a change to
  // it goes unnoticed.
  static bool Same(const TdxPreviewOptionsDlgData& A, const TdxPreviewOptionsDlgData& B) {
    return A.MarginColor == B.MarginColor && A.MeasurementUnits == B.MeasurementUnits &&
           A.ShowMargins == B.ShowMargins && A.ShowMarginHints == B.ShowMarginHints &&
           A.ShowMarginHintsWhileDragging == B.ShowMarginHintsWhileDragging &&
           A.ZoomOnMouseRoll == B.ZoomOnMouseRoll && A.ZoomStep == B.ZoomStep;
  }
};

TEST_F(OptionsDialogTest, NoRecordOkWithoutAChangeAndCancelLeaveTheRecord) {
  EXPECT_FALSE(RunPreviewOptionsDialog(nullptr));
  EXPECT_EQ(S::Dialog(), nullptr);
  const TdxPreviewOptionsDlgData before = Data;
  // OK without an edit returns false: the result tells whether the record was changed, not which
  // button closed the dialog.
  EXPECT_FALSE(Run({S::Do([](TdxfmOptions* f) {
                      // The controls show the record.
                      EXPECT_TRUE(f->chbxShowMargins->Checked());
                      EXPECT_FALSE(f->chbxShowMarginsHints->Checked());
                      EXPECT_EQ(f->cbxMeasurementUnits->ItemIndex(), 2);
                      EXPECT_EQ(f->ccbxMarginColor->ColorValue(), clBlue);
                      EXPECT_EQ(f->seZoomStep->AsInteger(), 15);
                      EXPECT_FALSE(f->btnHelp->Visible());
                      // With Help hidden, Cancel ends 8 pixels short of the client edge and OK
                      // ends 6 pixels short of Cancel.
                      EXPECT_EQ(f->btnCancel->Left() + f->btnCancel->Width(), f->ClientWidth() - 8);
                      EXPECT_EQ(f->btnOk->Left() + f->btnOk->Width(), f->btnCancel->Left() - 6);
                    }),
                    S::Click(&TdxfmOptions::btnOk)}));
  EXPECT_TRUE(Same(Data, before));
  // The click turns ShowMargins from true to false in the dialog, so Cancel has a real edit to
  // discard.
  EXPECT_FALSE(Run({S::Do([](TdxfmOptions* f) { f->chbxShowMargins->Click(); }),
                    S::Click(&TdxfmOptions::btnCancel)}));
  EXPECT_TRUE(Same(Data, before));
}

TEST_F(OptionsDialogTest, EachControlWritesItsFieldBack) {
  // Change edits the dialog and Expect makes the same edit on a copy of the starting record.
  // Comparing whole records also proves that no other field moved.
  const struct {
    const char* Name;
    std::function<void(TdxfmOptions*)> Change;
    std::function<void(TdxPreviewOptionsDlgData&)> Expect;
  } cases[] = {
      {"margins", [](TdxfmOptions* f) { f->chbxShowMargins->Click(); },
       [](TdxPreviewOptionsDlgData& d) { d.ShowMargins = false; }},
      {"hints", [](TdxfmOptions* f) { f->chbxShowMarginsHints->Click(); },
       [](TdxPreviewOptionsDlgData& d) { d.ShowMarginHints = true; }},
      {"hints while dragging",
       [](TdxfmOptions* f) { f->chbxShowMarginsHintsWhileDragging->Click(); },
       [](TdxPreviewOptionsDlgData& d) { d.ShowMarginHintsWhileDragging = false; }},
      {"zoom on roll", [](TdxfmOptions* f) { f->chbxZoomOnRoll->Click(); },
       [](TdxPreviewOptionsDlgData& d) { d.ZoomOnMouseRoll = false; }},
      {"units",
       [](TdxfmOptions* f) {
         f->cbxMeasurementUnits->SetItemIndex(1);
         // The handler is called by hand, so the case does not depend on the setter raising the
         // change event.
         f->cbxMeasurementUnits->OnChange()(f->cbxMeasurementUnits);
       },
       [](TdxPreviewOptionsDlgData& d) { d.MeasurementUnits = 1; }},
      {"colour",
       [](TdxfmOptions* f) {
         f->ccbxMarginColor->SetColorValue(clRed);
         f->ccbxMarginColor->OnChange()(f->ccbxMarginColor);
       },
       [](TdxPreviewOptionsDlgData& d) { d.MarginColor = clRed; }},
      {"zoom step typed past the bound",
       [](TdxfmOptions* f) {
         // 35 lies above the upper bound, so the record is expected to receive 20 and not the
         // typed value.
         f->seZoomStep->SetValue(35);
         f->seZoomStep->OnChange()(f->seZoomStep);
       },
       [](TdxPreviewOptionsDlgData& d) { d.ZoomStep = 20; }},
  };
  const TdxPreviewOptionsDlgData Start = Data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous case wrote its edit into Data. Without this reset, the "hints" case would start
    // with ShowMargins already false and fail the comparison.
    Data = Start;
    TdxPreviewOptionsDlgData expected = Start;
    c.Expect(expected);
    EXPECT_TRUE(Run({S::Do(c.Change), S::Click(&TdxfmOptions::btnOk)}));
    EXPECT_TRUE(Same(Data, expected));
  }
}

TEST_F(OptionsDialogTest, TheLabelsFocusTheirBoxes) {
  // The form has no owner, so the unique_ptr deletes it.
  std::unique_ptr<TdxfmOptions> f(NewForm<TdxfmOptions>(nullptr));
  f->Initialize(Data);
  f->Show();
  Pump();
  Click(f->lblZoomStep, 4, 4);
  EXPECT_TRUE(f->seZoomStep->Focused());
  Click(f->lblMeasurementUnits, 4, 4);
  EXPECT_TRUE(f->cbxMeasurementUnits->Focused());
  EXPECT_TRUE(f->cbxMeasurementUnits->DroppedDown());
  // Escape closes the list that the label click dropped, before the next label is clicked.
  Press(VK_ESCAPE);
  Click(f->lblMarginsColor, 4, 4);
  EXPECT_TRUE(f->ccbxMarginColor->Focused());
  EXPECT_TRUE(f->ccbxMarginColor->DroppedDown());
  Press(VK_ESCAPE);
  // Moving the focus and dropping and closing the lists must not count as an edit.
  EXPECT_FALSE(f->Modified());
}

} // namespace
