// The printing windows' drawn icons: one picture each, 32 x 32, its background left out, and
// the preview options' icon until one is set (not stored).

#include "printing/engine/dxPSDlgIcons.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Graphics.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSUtl.h"

namespace {

// The icon drawn over yellow, as pixels.
std::vector<TColor> Shown(TIcon* Icon) {
  // The bitmap is filled with yellow before the icon is drawn, so a pixel the icon leaves
  // transparent still reads as clYellow. The tests rely on this to tell ground from picture.
  TBitmap b;
  b.SetSize(32, 32);
  b.Canvas()->Brush()->SetColor(clYellow);
  b.Canvas()->FillRect(TRect(0, 0, 32, 32));
  b.Canvas()->Draw(0, 0, Icon);
  // Pixels are stored row by row, so pixel (x, y) is at y * 32 + x and index 0 is the top left
  // corner.
  std::vector<TColor> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pixels.push_back(b.Canvas()->Pixels(x, y));
  return pixels;
}

TEST(dxPSDlgIconsTest, EachWindowHasAPictureOfItsOwnOnATransparentGround) {
  std::vector<std::vector<TColor>> seen;
  for (int id : {dxPrintDialogIconId, dxPreviewIconId, dxPageSetupIconId, dxDesignerIconId}) {
    SCOPED_TRACE(id);
    TIcon* icon = dxPSDialogIcon(id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(dxPSDialogIcon(id), icon) << "made once";
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    const std::vector<TColor> pixels = Shown(icon);
    EXPECT_EQ(pixels[0], clYellow) << "the ground is transparent";
    int drawn = 0;
    // Each comparison adds 0 or 1, which counts the covered pixels out of 32 * 32 = 1024.
    for (TColor p : pixels) drawn += p != clYellow;
    EXPECT_GT(drawn, 200) << "a picture, not a dot";
    for (const auto& other : seen) EXPECT_NE(pixels, other) << "a picture of its own";
    seen.push_back(pixels);
  }
  // An id with no picture gives null, not some default icon.
  EXPECT_EQ(dxPSDialogIcon(30004), nullptr);
}

TEST(dxPSDlgIconsTest, ThePreviewOptionsHoldThePreviewsIconUntilOneIsSet) {
  TdxPreviewOptions options(nullptr);
  ASSERT_FALSE(options.Icon()->Empty());
  EXPECT_EQ(Shown(options.Icon()), Shown(dxPSDialogIcon(dxPreviewIconId)));
  // The default icon can be read without counting as set; SetIcon is what makes it stored.
  EXPECT_FALSE(options.IsIconStored());
  options.SetIcon(dxPSDialogIcon(dxPrintDialogIconId));
  EXPECT_TRUE(options.IsIconStored());
}

} // namespace
