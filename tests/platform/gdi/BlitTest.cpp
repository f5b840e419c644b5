// Blits between colour and monochrome bitmaps, raster operations with a source, stretching,
// hatch brushes, frame controls, rotated text, and the recording canvas.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "tests/platform/gdi/PixelFixture.h"
#include "tests/support/RecordingCanvas.h"

namespace {
const std::map<COLORREF, char> Legend = {
    {0xFFFFFF, '.'}, {0x000000, '#'}, {0x0000FF, 'r'}, {0x00FF00, 'g'}, {0xFF0000, 'b'}};

// A memory DC holding a monochrome bitmap drawn from rows of '#' (black, bit 0) and '.' (white).
struct TMonoDC {
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  explicit TMonoDC(std::initializer_list<const char*> Rows) {
    int h = int(Rows.size()), w = int(std::strlen(*Rows.begin()));
    std::vector<Byte> bits(size_t(((w + 15) / 16) * 2 * h), 0);
    int y = 0;
    for (const char* r : Rows) {
      for (int x = 0; x < w; ++x)
        if (r[x] == '.') bits[size_t(y * ((w + 15) / 16) * 2 + x / 8)] |= Byte(0x80 >> (x % 8));
      ++y;
    }
    Bitmap = CreateBitmap(w, h, 1, 1, bits.data());
    DC = CreateCompatibleDC(nullptr);
    Old = SelectObject(DC, Bitmap);
  }
  ~TMonoDC() {
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
};
} // namespace

TEST(Blits, MonochromeToColourTakesTextAndBackgroundColours) {
  TMonoDC mono({"#..#", ".##."});
  TPixelCanvas c(4, 2);
  SetTextColor(c.DC(), 0x0000FF); // black bits
  SetBkColor(c.DC(), 0x00FF00);   // white bits
  BitBlt(c.DC(), 0, 0, 4, 2, mono.DC, 0, 0, SRCCOPY);
  EXPECT_EQ(c.Art(Legend), Rows({"rggr", "grrg"}));
}

TEST(Blits, ColourToMonochromeMatchesTheSourceBackground) {
  TPixelCanvas src(4, 1);
  TRect r(1, 0, 3, 1);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  FillRect(src.DC(), &r, red);
  DeleteObject(red);
  SetBkColor(src.DC(), 0x0000FF); // red pixels become white, the rest black
  TMonoDC mono({"....", "...."});
  BitBlt(mono.DC, 0, 0, 4, 1, src.DC(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono.DC, 0, 0), 0u);
  EXPECT_EQ(GetPixel(mono.DC, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(mono.DC, 2, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(mono.DC, 3, 0), 0u);
  // A new memory DC makes monochrome compatible bitmaps, as on Windows.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP cb = CreateCompatibleBitmap(mem, 2, 2);
  BITMAP bm;
  GetObject(cb, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(cb);
  DeleteDC(mem);
}

TEST(Blits, SourceRasterOperations) {
  // Destination row: white white black black; source row: white black white black.
  struct Case {
    DWORD Rop;
    const char* Art;
  };
  const Case cases[] = {
      {SRCCOPY, ".#.#"},     {SRCAND, ".###"},     {SRCPAINT, "...#"},
      {SRCINVERT, "#..#"},   {NOTSRCCOPY, "#.#."}, {SRCERASE, "##.#"},
      {NOTSRCERASE, "###."}, {0x00E20746, "r.r#"}, // DSPDxax: the brush where the source is white,
                                                   // the destination elsewhere
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Rop);
    TPixelCanvas src(4, 1), dst(4, 1);
    SetPixel(src.DC(), 1, 0, 0);
    SetPixel(src.DC(), 3, 0, 0);
    TRect black(2, 0, 4, 1);
    FillRect(dst.DC(), &black, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HBRUSH red = CreateSolidBrush(0x0000FF);
    SelectObject(dst.DC(), red);
    BitBlt(dst.DC(), 0, 0, 4, 1, src.DC(), 0, 0, k.Rop);
    std::string art = dst.Art(Legend);
    art.pop_back();
    EXPECT_EQ(art, k.Art);
    SelectObject(dst.DC(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
}

TEST(Blits, StretchAndOverlappingCopy) {
  TPixelCanvas src(2, 2);
  SetPixel(src.DC(), 0, 0, 0x0000FF);
  SetPixel(src.DC(), 1, 1, 0x00FF00);
  TPixelCanvas dst(4, 4);
  StretchBlt(dst.DC(), 0, 0, 4, 4, src.DC(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.Art(Legend), Rows({"rr..", "rr..", "..gg", "..gg"}));
  // Mirrored by a negative destination width.
  StretchBlt(dst.DC(), 4, 0, -4, 4, src.DC(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.Art(Legend), Rows({"..rr", "..rr", "gg..", "gg.."}));
  // Copy within one surface onto an overlapping place (scrolling).
  TPixelCanvas s(5, 1);
  SetPixel(s.DC(), 0, 0, 0x0000FF);
  SetPixel(s.DC(), 1, 0, 0x00FF00);
  BitBlt(s.DC(), 1, 0, 4, 1, s.DC(), 0, 0, SRCCOPY);
  EXPECT_EQ(s.Art(Legend), Rows({"rrg.."}));
}

// Same-size copies keep every rule of the general blit: pixels off the source surface read as
// black, the destination's clip region (here two rectangles with a gap) holds, a negative
// extent mirrors, and a monochrome source still takes the destination's colours.
TEST(Blits, SameSizeCopiesKeepTheClipTheSurfaceEdgeAndTheMirror) {
  TPixelCanvas src(4, 2);
  SetPixel(src.DC(), 0, 0, 0x0000FF);
  SetPixel(src.DC(), 1, 0, 0x00FF00);
  SetPixel(src.DC(), 2, 1, 0xFF0000);
  struct Case {
    const char* Name;
    bool Clip, Stretch;
    int X, W, SX; // destination left and width, source left (rows 0 and 1 of both)
    const char* Art;
  };
  const Case cases[] = {
      {"bit blit", false, false, 1, 4, 0, ".rg... ...b.. "},
      {"stretch blit of the same size", false, true, 1, 4, 0, ".rg... ...b.. "},
      {"the source's left edge off its surface", false, false, 0, 4, -2, "##rg.. ##.... "},
      {"the source's right edge off its surface", false, true, 0, 6, 1, "g..### .b.### "},
      {"clipped to two rectangles", true, false, 0, 6, 0, "r.#.## ..#.## "},
      {"clipped, stretch blit of the same size", true, true, 0, 6, 0, "r.#.## ..#.## "},
      {"mirrored", false, true, 5, -4, 0, "...gr. ..b... "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas dst(6, 2);
    TRect black(2, 0, 4, 2);
    FillRect(dst.DC(), &black, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (k.Clip) SelectClipRects(dst.DC(), {TRect(0, 0, 1, 2), TRect(3, 0, 6, 2)});
    if (k.Stretch)
      StretchBlt(dst.DC(), k.X, 0, k.W, 2, src.DC(), k.SX, 0, k.W < 0 ? -k.W : k.W, 2, SRCCOPY);
    else BitBlt(dst.DC(), k.X, 0, k.W, 2, src.DC(), k.SX, 0, SRCCOPY);
    std::string art = dst.Art(Legend);
    for (char& ch : art)
      if (ch == '\n') ch = ' ';
    EXPECT_EQ(art, k.Art);
  }
  TMonoDC mono({"#.", ".#"});
  TPixelCanvas c(2, 2);
  SetTextColor(c.DC(), 0x0000FF);
  SetBkColor(c.DC(), 0x00FF00);
  StretchBlt(c.DC(), 0, 0, 2, 2, mono.DC, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(c.Art(Legend), Rows({"rg", "gr"}));
}

// A transparent copy leaves the destination where the source holds the key colour and follows
// the stretch's nearest-pixel rule elsewhere, under the clip and at the source surface's edge
// (pixels off it read as black). The source row: red, magenta key, green, blue; the
// destination starts white with a black block at columns 2 and 3.
TEST(Blits, TransparentCopiesKeepTheDestinationUnderTheKeyColour) {
  const COLORREF key = 0xFF00FF;
  TPixelCanvas src(4, 1);
  SetPixel(src.DC(), 0, 0, 0x0000FF);
  SetPixel(src.DC(), 1, 0, key);
  SetPixel(src.DC(), 2, 0, 0x00FF00);
  SetPixel(src.DC(), 3, 0, 0xFF0000);
  struct Case {
    const char* Name;
    bool Clip;
    int X, W, SX, SW; // destination left and width, source left and width
    const char* Art;
  };
  const Case cases[] = {
      {"same size", false, 1, 4, 0, 4, ".r#gb."},
      {"stretched twice as wide", false, 0, 6, 0, 3, "rr##gg"},
      {"shrunk to half", false, 1, 2, 0, 4, ".rg#.."},
      {"the source's left edge off its surface", false, 0, 4, -2, 4, "##r#.."},
      {"the source's right edge off its surface", false, 1, 4, 2, 4, ".gb##."},
      {"clipped to two rectangles", true, 0, 6, 0, 3, "r.##gg"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TPixelCanvas dst(6, 1);
    TRect black(2, 0, 4, 1);
    FillRect(dst.DC(), &black, HBRUSH(GetStockObject(BLACK_BRUSH)));
    if (k.Clip) SelectClipRects(dst.DC(), {TRect(0, 0, 1, 1), TRect(3, 0, 6, 1)});
    EXPECT_TRUE(TransparentBlt(dst.DC(), k.X, 0, k.W, 1, src.DC(), k.SX, 0, k.SW, 1, key));
    EXPECT_EQ(dst.Art(Legend), Rows({k.Art}));
  }
  // Rows stretch as columns do; a key colour of black keeps what lies under the pixels off the
  // source surface.
  TPixelCanvas tall(2, 4);
  EXPECT_TRUE(TransparentBlt(tall.DC(), 0, 0, 2, 4, src.DC(), 2, -1, 2, 2, 0x000000));
  EXPECT_EQ(tall.Art(Legend), Rows({"..", "..", "gb", "gb"}));
}

TEST(Brushes, HatchLinesOnTheBackgroundColour) {
  TPixelCanvas c(8, 8);
  HBRUSH h = CreateHatchBrush(HS_CROSS, 0x0000FF);
  SetBkColor(c.DC(), 0x00FF00);
  TRect r(0, 0, 8, 8);
  FillRect(c.DC(), &r, h);
  EXPECT_EQ(c.Pixel(7, 0), 0x0000FFu);
  EXPECT_EQ(c.Pixel(0, 7), 0x0000FFu);
  EXPECT_EQ(c.Pixel(0, 0), 0x00FF00u);
  // TRANSPARENT mode paints the lines only.
  TPixelCanvas t(8, 8);
  SetBkMode(t.DC(), TRANSPARENT);
  FillRect(t.DC(), &r, h);
  EXPECT_EQ(t.Pixel(7, 3), 0x0000FFu);
  EXPECT_EQ(t.Pixel(3, 3), 0xFFFFFFu);
  DeleteObject(h);
}

TEST(FrameControls, CheckBoxesAndTheCheckBoxSheet) {
  TPixelCanvas c(13, 13);
  TRect r(0, 0, 13, 13);
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  // Sunken two-pixel frame, window-coloured box, a dark check mark inside.
  EXPECT_EQ(c.Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.Pixel(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.Pixel(12, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.Pixel(2, 2), GetSysColor(COLOR_WINDOW));
  int dark = 0;
  for (int y = 2; y < 11; ++y)
    for (int x = 2; x < 11; ++x) dark += c.Pixel(x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GE(dark, 10);
  HBITMAP sheet = LoadBitmap(0, OBM_CHECKBOXES);
  BITMAP bm;
  ASSERT_TRUE(GetObject(sheet, sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 52);
  EXPECT_EQ(bm.bmHeight, 39);
  DeleteObject(sheet);
}

TEST(Text, EscapementRotatesTheText) {
  UseFixedMetricTestFont(false);
  TPixelCanvas c(60, 80);
  HFONT f = CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.DC(), f);
  SetBkMode(c.DC(), TRANSPARENT);
  TextOut(c.DC(), 20, 70, "HHHHHH", 6);
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x)
      if (c.Pixel(x, y) != 0xFFFFFF) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  // Written upwards from (20, 70): tall and narrow, above the reference point.
  EXPECT_GT(maxY - minY, 2 * (maxX - minX));
  EXPECT_LE(maxY, 70);
  EXPECT_GE(minX, 20);
  SelectObject(c.DC(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(RecordingCanvas, RecordsCallsOnceAndStillDraws) {
  TRecordingCanvas c(60, 30);
  c.Brush()->SetColor(clRed);
  c.FillRect(TRect(1, 2, 5, 6));
  c.Pen()->SetColor(clBlue);
  c.MoveTo(0, 0);
  c.LineTo(3, 0);
  c.Font()->SetColor(clGreen);
  c.Brush()->SetStyle(bsClear);
  TRect calc(0, 0, 60, 30), r(0, 10, 60, 30);
  DrawText(c.Handle(), "ab", 2, &calc, DT_SINGLELINE | DT_CALCRECT); // measuring is not drawing
  DrawText(c.Handle(), "Sayaç"_a.c_str(), -1, &r, DT_SINGLELINE | DT_RIGHT);
  EXPECT_EQ(c.Lines(), (std::vector<std::string>{"FillRect(1,2,5,6) #FF0000", "MoveTo(0,0)",
                                                 "LineTo(3,0) #0000FF",
                                                 "DrawText(0,10,60,30,34) \"Sayaç\" #008000"}));
  EXPECT_EQ(c.Pixels(1, 2), clRed);
  EXPECT_EQ(c.Pixels(2, 0), clBlue);
  EXPECT_EQ(c.Pixels(3, 0), clWhite);
  ASSERT_EQ(c.CallsNamed("DrawText").size(), 1u);
  EXPECT_EQ(c.CallsNamed("DrawText")[0].Text, "Sayaç"_a);
}

TEST(Published, FontBrushAndPenPropertiesAreStreamable) {
  TFont f;
  SetStrProp(&f, "Name", "Tahoma");
  SetOrdProp(&f, "Height", -13);
  SetSetProp(&f, "Style", "[fsBold,fsItalic]");
  SetOrdProp(&f, "Color", clNavy);
  EXPECT_EQ(f.Name(), "Tahoma");
  EXPECT_EQ(f.Size(), 10);
  EXPECT_TRUE(f.Style().Contains(fsItalic));
  EXPECT_EQ(f.Color(), clNavy);
  TPen p;
  SetEnumProp(&p, "Mode", "pmXor");
  SetEnumProp(&p, "Style", "psDot");
  EXPECT_EQ(p.Mode(), pmXor);
  EXPECT_EQ(p.Style(), psDot);
  TBrush b;
  SetEnumProp(&b, "Style", "bsClear");
  EXPECT_EQ(b.Style(), bsClear);
  EXPECT_EQ(GetOrdProp(&b, "Color"), clWhite);
}

TEST(Dib, GetAndSetDIBitsRoundTrip) {
  HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
  // An 8-bit bottom-up DIB with a two-colour palette: bottom row 0 1 0, top row 1 1 0.
  struct {
    BITMAPINFOHEADER H;
    RGBQUAD Pal[2];
  } info;
  info.H.biWidth = 3;
  info.H.biHeight = 2;
  info.H.biBitCount = 8;
  info.H.biClrUsed = 2;
  info.Pal[0] = {0, 0, 255, 0}; // red
  info.Pal[1] = {255, 0, 0, 0}; // blue
  const Byte rows[8] = {0, 1, 0, 0, 1, 1, 0, 0};
  ASSERT_EQ(
      SetDIBits(nullptr, bm, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  BITMAPINFO out{};
  ASSERT_EQ(GetDIBits(nullptr, bm, 0, 2, nullptr, &out, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out.bmiHeader.biWidth, 3);
  out.bmiHeader.biBitCount = 24;
  out.bmiHeader.biHeight = -2; // top row first
  Byte px[2 * 12] = {};
  ASSERT_EQ(GetDIBits(nullptr, bm, 0, 2, px, &out, DIB_RGB_COLORS), 2);
  // Top row: blue blue red; bottom row: red blue red (BGR triples, rows padded to 12 bytes).
  const Byte expected[24] = {255, 0, 0,   255, 0, 0, 0, 0, 255, 0, 0, 0,
                             0,   0, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0};
  EXPECT_EQ(std::memcmp(px, expected, 24), 0);
  // A palette index table that does not fit is refused, the bitmap kept.
  info.H.biClrUsed = 300;
  EXPECT_EQ(
      SetDIBits(nullptr, bm, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  DeleteObject(bm);
}
