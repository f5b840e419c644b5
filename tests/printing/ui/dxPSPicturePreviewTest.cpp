// The picture preview window: its size from the picture's, the status text, the picture drawn
// at the panel's corner, the default window without a picture, the hourglass while it is built,
// and WM_SETICON.

#include "printing/ui/dxPSPicturePreview.h"

#include <gtest/gtest.h>

#include <memory>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/user/Messages.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

using S = TDialogSteps<TfmPicturePreview>;

// Each test queues its checks in Steps before it calls ShowPicturePreview, and the queued step
// ends the window by setting its modal result. AllRan afterwards proves that the step was reached,
// since expectations in a step that never ran could not fail.
class PicturePreviewTest : public PSControlsTest {
protected:
  std::unique_ptr<S> Steps;
  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
  }
  void TearDown() override {
    // Taken down in the reverse of SetUp, while what the base fixture set up still stands.
    Steps.reset();
    PSControlsTest::TearDown();
  }
  // Red on the left, blue from column W / 2 on. Rect excludes its right and bottom edges, so a
  // width of 100 gives red columns 0 to 49 and blue 50 to 99.
  static std::unique_ptr<TBitmap> Picture(int W, int H) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(W, H);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, W, H));
    c->Brush()->SetColor(clBlue);
    c->FillRect(Rect(W / 2, 0, W, H));
    return b;
  }
  // The colour (0xRRGGBB) the window shows at the client point of C.
  static uint32_t Pixel(TWinControl* C, int X, int Y) {
    TCustomForm* f = GetParentForm(C);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
    TRect wr;
    GetWindowRect(f->Handle(), &wr);
    const TPoint p = C->ClientToScreen(Point(X, Y));
    // The captured pixels count from the window's corner, frame included, so the screen point is
    // taken relative to the window rectangle and not to the client area.
    const int x = p.X - wr.Left, y = p.Y - wr.Top;
    // A point outside the capture gives a value with the top byte set, which no masked pixel below
    // can equal.
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFF000000u;
    return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu;
  }
};

TEST_F(PicturePreviewTest, TheWindowAndItsPanelTakeThePicturesSize) {
  std::unique_ptr<TBitmap> b = Picture(100, 50);
  Steps->Set({S::Do([](TfmPicturePreview* f) {
    // The panel is 105 x 55, five more than the picture each way; the window adds 45 to the
    // picture's width and 65 to its height.
    EXPECT_EQ(f->PaintPanel->BoundsRect(), Rect(5, 5, 110, 60));
    EXPECT_EQ(f->Width(), 145);
    EXPECT_EQ(f->Height(), 115);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "Width : 100   Height : 50");
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Width(), 250);
    EXPECT_EQ(f->Caption(), "Picture Preview");
    EXPECT_EQ(f->BorderStyle(), bsSizeToolWin);
    // The picture from the panel's corner: red, then blue from column 50.
    EXPECT_EQ(Pixel(f->PaintPanel, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(f->PaintPanel, 49, 49), 0xFF0000u);
    EXPECT_EQ(Pixel(f->PaintPanel, 50, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(f->PaintPanel, 99, 49), 0x0000FFu);
    // Still inside the panel, but past the picture's last column 99 and row 49.
    EXPECT_NE(Pixel(f->PaintPanel, 101, 51), 0x0000FFu) << "nothing beyond it";
    f->SetModalResult(mrOk);
  })});
  ShowPicturePreview(b.get());
  EXPECT_TRUE(Steps->AllRan());
}

TEST_F(PicturePreviewTest, WithoutAPictureTheWindowKeepsItsDefaultSizeAndAnEmptyStatusBar) {
  // A form that is never shown supplies the default size, so the test holds no fixed numbers.
  std::unique_ptr<TfmPicturePreview> plain(NewForm<TfmPicturePreview>(nullptr));
  const int w = plain->Width(), h = plain->Height();
  plain.reset();
  Steps->Set({S::Do([&](TfmPicturePreview* f) {
    EXPECT_EQ(f->Width(), w);
    EXPECT_EQ(f->Height(), h);
    EXPECT_EQ(f->StatusBar->Panels()->Items(0)->Text(), "");
    f->SetModalResult(mrOk);
  })});
  ShowPicturePreview(nullptr);
  EXPECT_TRUE(Steps->AllRan());
}

TEST_F(PicturePreviewTest, TheHourglassShowsUntilTheWindowShowsOrGoesUnshown) {
  // A cursor that is neither the default nor the hourglass shows that the earlier one is restored,
  // not merely reset.
  Screen->SetCursor(crCross);
  {
    std::unique_ptr<TfmPicturePreview> f(NewForm<TfmPicturePreview>(nullptr));
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen->Cursor(), crCross) << "destroyed unshown";
  std::unique_ptr<TBitmap> b = Picture(20, 20);
  Steps->Set({S::Do([](TfmPicturePreview* f) {
    EXPECT_EQ(Screen->Cursor(), crCross) << "back once shown";
    EXPECT_EQ(SendMessage(f->Handle(), WM_SETICON, 0, 0), 1);
    f->SetModalResult(mrOk);
  })});
  ShowPicturePreview(b.get());
  EXPECT_TRUE(Steps->AllRan());
  // Screen outlives the test, so the cross must not stay behind.
  Screen->SetCursor(crDefault);
}

} // namespace
