// Calls the grid family's canvas wrapper leans on: positioned text output with its options,
// polylines, the canvas's rectangle copy under each copy mode, brush copies, the window origin
// and bitmaps loaded from the resource table.

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/ResStrings.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/gdi/PixelFixture.h"

namespace {
const std::map<COLORREF, char> Legend = {
    {0xFFFFFF, '.'}, {0x000000, '#'}, {0x0000FF, 'r'}, {0xFF0000, 'b'}, {0x00FF00, 'g'}};

// A bitmap with its canvas, read back through a DC of its own.
struct TBitmapImage {
  TBitmap Bitmap;
  TBitmapImage(int W, int H, TColor Background = clWhite) {
    Bitmap.SetSize(W, H);
    Bitmap.Canvas()->Brush()->SetColor(Background);
    Bitmap.Canvas()->FillRect(TRect(0, 0, W, H));
  }
  std::string Art() {
    std::string out;
    for (int y = 0; y < Bitmap.Height(); ++y) {
      const auto* row = static_cast<const uint32_t*>(Bitmap.ScanLine(y));
      for (int x = 0; x < Bitmap.Width(); ++x) {
        auto it =
            Legend.find(((row[x] & 0xFF) << 16) | (row[x] & 0xFF00) | ((row[x] >> 16) & 0xFF));
        out += it == Legend.end() ? '?' : it->second;
      }
      out += '\n';
    }
    return out;
  }
};

class FixedFont : public ::testing::Test {
protected:
  void SetUp() override {
    UseFixedMetricTestFont(true);
    Font = CreateFont(-4, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  }
  void TearDown() override {
    DeleteObject(Font);
    UseFixedMetricTestFont(false);
  }
  HFONT Font;
};
} // namespace

// Size 4: each byte a box 1 wide and 3 high on an advance of 2, lines 4 high.
TEST_F(FixedFont, ExtTextOutClipsAndFillsOnlyWhenAsked) {
  struct Case {
    const char* Name;
    UINT Options;
    std::string Art;
  };
  const Case cases[] = {
      {"no options: past the rectangle", 0,
       Rows({"..........", ".#.#.#.#..", ".#.#.#.#..", ".#.#.#.#..", ".........."})},
      {"clipped", ETO_CLIPPED,
       Rows({"..........", ".#.#......", ".#.#......", "..........", ".........."})},
      {"opaque fills the rectangle", ETO_OPAQUE,
       Rows({"..........", "r#r#r#.#..", "r#r#r#.#..", ".#.#.#.#..", ".........."})},
      {"opaque and clipped", ETO_OPAQUE | ETO_CLIPPED,
       Rows({"..........", "r#r#r.....", "r#r#r.....", "..........", ".........."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPixelCanvas pc(10, 5);
    HGDIOBJ old = SelectObject(pc.DC(), Font);
    SetTextColor(pc.DC(), 0);
    SetBkMode(pc.DC(), TRANSPARENT);
    SetBkColor(pc.DC(), 0x0000FF);
    TRect r(0, 1, 5, 3);
    ExtTextOut(pc.DC(), 1, 1, c.Options, &r, "abcd", 4, nullptr);
    EXPECT_EQ(pc.Art(Legend), c.Art);
    SelectObject(pc.DC(), old);
  }
}

TEST(CanvasCalls, PolylineJoinsThePointsWithoutTheLastOne) {
  TPixelCanvas pc(5, 4);
  HGDIOBJ old = SelectObject(pc.DC(), GetStockObject(BLACK_PEN));
  const TPoint pts[] = {{0, 0}, {3, 0}, {3, 3}, {1, 3}};
  Polyline(pc.DC(), pts, 4);
  // Each segment leaves its last pixel, which the next one starts with; only (1, 3) stays out.
  EXPECT_EQ(pc.Art(Legend), Rows({"####.", "...#.", "...#.", "..##."}));
  TPoint pos;
  GetCurrentPositionEx(pc.DC(), &pos);
  EXPECT_EQ(pos, TPoint(0, 0)); // Polyline leaves the current position alone
  SelectObject(pc.DC(), old);
  TBitmapImage img(4, 2);
  img.Bitmap.Canvas()->Pen()->SetColor(clRed);
  const TPoint line[] = {{0, 1}, {4, 1}};
  img.Bitmap.Canvas()->Polyline(line, 2);
  EXPECT_EQ(img.Art(), Rows({"....", "rrrr"}));
}

TEST(CanvasCalls, CopyRectFollowsTheCopyMode) {
  TBitmapImage source(2, 2);
  source.Bitmap.Canvas()->SetPixels(0, 0, clRed);
  source.Bitmap.Canvas()->SetPixels(1, 1, clBlue);
  struct Case {
    const char* Name;
    TCopyMode Mode;
    std::string Art;
  };
  // The destination holds green at its left half.
  const Case cases[] = {
      {"source copy", cmSrcCopy, Rows({"r.", ".b"})},
      {"destination invert", cmDstInvert, Rows({"?#", "?#"})},
      {"whiteness", cmWhiteness, Rows({"..", ".."})},
      {"source and", cmSrcAnd, Rows({"#.", "gb"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmapImage dest(2, 2);
    dest.Bitmap.Canvas()->Brush()->SetColor(clLime);
    dest.Bitmap.Canvas()->FillRect(TRect(0, 0, 1, 2));
    EXPECT_EQ(dest.Bitmap.Canvas()->CopyMode(), cmSrcCopy);
    dest.Bitmap.Canvas()->SetCopyMode(c.Mode);
    dest.Bitmap.Canvas()->CopyRect(TRect(0, 0, 2, 2), source.Bitmap.Canvas(), TRect(0, 0, 2, 2));
    EXPECT_EQ(dest.Art(), c.Art);
  }
  // A different size stretches; a canvas copied onto itself reads the pixels before writing.
  TBitmapImage wide(4, 2);
  wide.Bitmap.Canvas()->CopyRect(TRect(0, 0, 4, 2), source.Bitmap.Canvas(), TRect(0, 0, 2, 2));
  EXPECT_EQ(wide.Art(), Rows({"rr..", "..bb"}));
  wide.Bitmap.Canvas()->CopyRect(TRect(1, 0, 4, 2), wide.Bitmap.Canvas(), TRect(0, 0, 3, 2));
  EXPECT_EQ(wide.Art(), Rows({"rrr.", "...b"}));
}

TEST(CanvasCalls, BrushCopyPutsTheBrushWhereTheBitmapHasTheColour) {
  TBitmapImage glyph(3, 1);
  glyph.Bitmap.Canvas()->SetPixels(1, 0, clRed);
  TBitmapImage dest(5, 2, clBlue);
  dest.Bitmap.Canvas()->Brush()->SetColor(clLime);
  dest.Bitmap.Canvas()->BrushCopy(TRect(1, 0, 4, 1), &glyph.Bitmap, TRect(0, 0, 3, 1), clWhite);
  EXPECT_EQ(dest.Art(), Rows({"bgrgb", "bbbbb"}));
  // A clear brush lets the canvas show through.
  dest.Bitmap.Canvas()->Brush()->SetStyle(bsClear);
  dest.Bitmap.Canvas()->BrushCopy(TRect(1, 1, 4, 2), &glyph.Bitmap, TRect(0, 0, 3, 1), clWhite);
  EXPECT_EQ(dest.Art(), Rows({"bgrgb", "bbrbb"}));
}

TEST(CanvasCalls, WindowOriginIsReadBack) {
  TPixelCanvas pc(4, 4);
  TPoint p(9, 9);
  ASSERT_TRUE(GetWindowOrgEx(pc.DC(), &p));
  EXPECT_EQ(p, TPoint(0, 0));
  TPoint old;
  SetWindowOrgEx(pc.DC(), 5, -2, &old);
  EXPECT_EQ(old, TPoint(0, 0));
  OffsetWindowOrgEx(pc.DC(), 1, 1, nullptr);
  GetWindowOrgEx(pc.DC(), &p);
  EXPECT_EQ(p, TPoint(6, -1));
  // Logical (6, -1) is the top-left pixel.
  SetPixel(pc.DC(), 6, -1, 0);
  EXPECT_EQ(pc.Pixel(0, 0), 0u);
  int saved = SaveDC(pc.DC());
  SetWindowOrgEx(pc.DC(), 0, 0, nullptr);
  RestoreDC(pc.DC(), saved);
  GetWindowOrgEx(pc.DC(), &p);
  EXPECT_EQ(p, TPoint(6, -1));
  EXPECT_FALSE(GetWindowOrgEx(HDC(), &p));
}

TEST(CanvasCalls, BitmapsLoadFromTheResourceTableByName) {
  // A 2 x 2, 24-bit BMP file: red, green / blue, white (rows stored bottom-up).
  const unsigned char bmp[] = {
      'B', 'M', 70, 0, 0,  0, 0,   0, 0, 0,   54,  0,   0, 0, 40, 0, 0,   0, 2,   0, 0, 0, 2, 0,
      0,   0,   1,  0, 24, 0, 0,   0, 0, 0,   16,  0,   0, 0, 0,  0, 0,   0, 0,   0, 0, 0, 0, 0,
      0,   0,   0,  0, 0,  0, 255, 0, 0, 255, 255, 255, 0, 0, 0,  0, 255, 0, 255, 0, 0, 0};
  RegisterResource(rtBitmap, "TEST_CANVAS_BITMAP",
                   std::string_view(reinterpret_cast<const char*>(bmp), sizeof(bmp)));
  TBitmap b;
  b.LoadFromResourceName(0, "test_canvas_bitmap"); // names ignore letter case
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(1, 0), clLime);
  EXPECT_EQ(b.Canvas()->Pixels(0, 1), clBlue);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_THROW(b.LoadFromResourceName(0, "NO_SUCH_BITMAP"), EResNotFound);
  EXPECT_EQ(b.Width(), 2); // kept
}
