// The screen's device context (GetDC(0)): a context for measuring that is given back with
// ReleaseDC.

#include "platform/gdi/GdiTestHooks.h"
#include "tests/platform/user/UserTestSupport.h"

// Checks the screen context in three steps: its device capabilities, text measured with a selected
// font, then its lifetime beside a second context.
TEST_F(UserTest, TheScreenContextMeasuresLikeAnyContextAndIsGivenBack) {
  UseFixedMetricTestFont(true);
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(IsValidDC(screen));
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(GetNearestColor(screen, RGB(10, 20, 30)), RGB(10, 20, 30));

  // A negative height asks for a character height of 12 pixels, not a cell height; at 96 dpi that
  // is 9 points (9 * 96 / 72).
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(screen, font);
  TSize s;
  ASSERT_TRUE(GetTextExtentPoint32(screen, "Qq", 2, &s));
  EXPECT_EQ(s, TSize(12, 12));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(screen, &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  // Takes the font out of the context so that it can be deleted below.
  SelectObject(screen, old);

  // Each call gives a context of its own.
  HDC second = GetDC(nullptr);
  EXPECT_NE(second, screen);
  EXPECT_EQ(ReleaseDC(nullptr, second), 1);
  // Releasing the second context must leave the first, still held, valid.
  EXPECT_TRUE(IsValidDC(screen));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_FALSE(IsValidDC(screen));
  DeleteObject(font);
  UseFixedMetricTestFont(false);
}
