// The zoom box, the page chooser and the zoom and preferences dialogs on a real display: shown
// through the SDL2 backend on a private X server, compared with their headless captures and
// golden pictures, and driven from outside with xdotool; what was typed, swept and clicked
// reaches the caller.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewFixturePages.h"
#include "PreviewTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxPSOptionsDlg.h"
#include "printing/ui/dxPSPageChooser.h"
#include "printing/ui/dxPSZoomBox.h"
#include "printing/ui/dxPSZoomDlg.h"
#include "printing/ui/dxPreVw.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class ZoomScreenTest : public PSControlsTest {
protected:
  const TXvfb* X = nullptr;

  void Xdo(const std::string& Args) { Xdotool(*X, Args); }
  static std::string Where(TControl* C, int X_, int Y) { return ScreenPlace(C, X_, Y); }
  static std::string ScreenAt(TPoint P) { return std::to_string(P.X) + " " + std::to_string(P.Y); }
  // Waits, inside the running modal loop, until Condition holds.
  static std::function<bool()> WaitUntil(std::function<bool()> Condition) { return Condition; }
  static TfmPageChooser* Chooser() { return TDialogSteps<TfmPageChooser>::Dialog(); }
  static std::string CellAt(TfmPageChooser* C, int Column, int Row) {
    const TRect r = C->CellRect(Column, Row);
    return ScreenAt(C->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  }
};

TEST_F(ZoomScreenTest, TheZoomControlsOnTheDisplayAndInputFromIt) {
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  TXvfb x(1024, 768);
  if (!x.Running()) GTEST_SKIP() << "Xvfb could not start";
  X = &x;
  TDisplayScope display(x.Display());
#ifdef __SANITIZE_ADDRESS__
  __lsan::ScopedDisabler systemLibraries;
#endif
  {
    // The zoom box on a toolbar-like form: typed into, then a choice from its list.
    // The form reaches below the open list: on this display a pointer beyond the form's
    // window reads as on its edge.
    Form->SetBounds(40, 40, 320, 300);
    auto* box = Add<TdxZoomFactorComboEdit>("zoomBox", 10, 10, 120, 22);
    box->SetItemEnabled(11, false); // "Four Pages" with fewer than four pages
    box->SetDropDownCount(13);
    ShowForm();
    box->SetText("100%");
    ExpectShownLikeCaptureAndGolden(x, Form->Handle(), "zoombox_form.png");
    Xdo("mousemove " + Where(box, 10, 8) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return box->Focused(); }));
    Xdo("key ctrl+a type 150%");
    EXPECT_TRUE(PumpUntil([&] { return box->Text() == "150%"; })) << box->Text().c_str();
    EXPECT_FALSE(box->DroppedDown()); // "s" would have been F4 by its character code
    Xdo("key ctrl+a type s");
    EXPECT_TRUE(PumpUntil([&] { return box->Text() == "s"; })) << box->Text().c_str();
    EXPECT_FALSE(box->DroppedDown());
    // The drop-down button, in the frame right of the client area.
    Xdo("mousemove " + Where(box, box->ClientWidth() + box->ButtonWidth() / 2, 8) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return box->DroppedDown(); }));
    ExpectShownLikeCaptureAndGolden(x, box->ListBox()->Handle(), "zoombox_list.png");
    // The disabled entry closes the list untaken; "Whole Page" is taken.
    const TRect four = box->ListBox()->ItemRect(11);
    Xdo("mousemove " + Where(box->ListBox(), 30, (four.Top + four.Bottom) / 2));
    Xdo("click 1");
    ASSERT_TRUE(PumpUntil([&] { return !box->DroppedDown(); }));
    EXPECT_EQ(box->Text(), "s");
    Xdo("mousemove " + Where(box, box->ClientWidth() + box->ButtonWidth() / 2, 8) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return box->DroppedDown(); }));
    const TRect whole = box->ListBox()->ItemRect(9);
    Xdo("mousemove " + Where(box->ListBox(), 30, (whole.Top + whole.Bottom) / 2) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return !box->DroppedDown() && box->Text() == "Whole Page"; }))
        << box->Text().c_str();
    Form->Hide();
    Pump();
  }
  {
    // The zoom dialog over a preview of eight pages, four at a time: its picture, then "Many Pages"
    // swept out to 2 x 3 in the chooser and clicked, then OK.
    auto* form = new TForm(Form, 0);
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 20, 600, 500);
    auto* preview = new TdxPreview(form);
    preview->SetParent(form);
    preview->SetBounds(0, 0, 600, 500);
    TPreviewFixturePages pages;
    pages.Attach(preview, 8);
    preview->SetZoomMode(pzmPages);
    preview->SetPageXYCount(2, 2);
    form->Show();
    Pump();
    using Z = TDialogSteps<TfmZoom>;
    Z steps;
    steps.Set(
        {Z::Do([&x](TfmZoom* f) {
           ExpectShownLikeCaptureAndGolden(x, f->Handle(), "zoom_dialog.png");
         }),
         Z::Do([this](TfmZoom* f) {
           Xdo("mousemove " + Where(f->btnManyPages, 10, 10) + " click 1");
         }),
         WaitUntil([] { return Chooser() != nullptr; }),
         [this] {
           TfmPageChooser* c = Chooser();
           Xdo("mousemove " + CellAt(c, 0, 0) + " mousemove " + CellAt(c, 2, 1));
           return true;
         },
         WaitUntil([] { return Chooser() && Chooser()->CaptionText() == "2 x 3 Pages"; }),
         [this] {
           Xdo("click 1");
           return true;
         },
         WaitUntil([] {
           TfmZoom* f = Z::Dialog();
           return !Chooser() && f && f->rbtnManyPages->Checked();
         }),
         Z::Do([this](TfmZoom* f) { Xdo("mousemove " + Where(f->btnOK, 20, 10) + " click 1"); })},
        60);
    EXPECT_TRUE(ShowZoomDialog(preview));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_EQ(preview->ZoomMode(), pzmPages);
    EXPECT_EQ(preview->GetColumnCount(), 3);
    EXPECT_EQ(preview->GetVisibleRowCount(), 2);
    form->Hide();
    Pump();
  }
  {
    // The preferences: the picture, then "Margins" clicked off and Enter.
    using O = TDialogSteps<TdxfmOptions>;
    O steps;
    steps.Set({O::Do([&x](TdxfmOptions* f) {
                 ExpectShownLikeCaptureAndGolden(x, f->Handle(), "preview_options.png");
               }),
               O::Do([this](TdxfmOptions* f) {
                 Xdo("mousemove " + Where(f->chbxShowMargins, 6, 8) + " click 1");
               }),
               WaitUntil([] {
                 TdxfmOptions* f = O::Dialog();
                 return f && !f->chbxShowMargins->Checked();
               }),
               O::Do([this](TdxfmOptions*) { Xdo("key Return"); })},
              60);
    TdxPreviewOptionsDlgData data;
    EXPECT_TRUE(RunPreviewOptionsDialog(&data));
    EXPECT_TRUE(steps.AllRan());
    EXPECT_FALSE(data.ShowMargins);
    EXPECT_TRUE(data.ShowMarginHints);
  }
  Pump();
  SetUserBackend(nullptr);
}

} // namespace
