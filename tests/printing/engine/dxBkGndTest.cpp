// Backgrounds: change flags and their painting relevance, update brackets, the picture modes on a
// bitmap canvas pixel by pixel, tiling counted draw by draw, and a page printed to a PDF file and
// probed with pdftoppm.

#include "printing/engine/dxBkGnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/gdi/Gdi.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// A bitmap that counts where it is drawn.
class TCountingBitmap : public TBitmap {
public:
  std::vector<TRect> Draws;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override {
    Draws.push_back(Rect);
    TBitmap::Draw(ACanvas, Rect);
  }
};

void Fill(TBitmap& B, int W, int H, TColor Color) {
  B.SetPixelFormat(pf24bit);
  B.SetSize(W, H);
  B.Canvas()->Brush()->SetColor(Color);
  B.Canvas()->FillRect(TRect(0, 0, W, H));
}

TColor Px(TBitmap& B, int X, int Y) { return B.Canvas()->Pixels(X, Y) & 0xFFFFFF; }

struct TChangeLog : TObject {
  std::vector<int> Flags;
  void Changed(TObject*, int F) { Flags.push_back(F); }
};

TEST(dxBkGndTest, ChangeFlagsAndWhetherPaintingIsAffected) {
  TdxBackground b;
  TChangeLog log;
  b.OnChange = MakeEvent<&TChangeLog::Changed>(&log);
  b.SetBkColor(clWhite); // unchanged: nothing
  EXPECT_TRUE(log.Flags.empty());
  b.SetMode(bmBrush);
  EXPECT_EQ(log.Flags, std::vector<int>{4});
  EXPECT_TRUE(b.IsPaintingChanged());
  b.SetBkColor(clRed); // a solid brush hides the background colour
  EXPECT_EQ(log.Flags.back(), 1);
  EXPECT_FALSE(b.IsPaintingChanged());
  b.Brush()->SetStyle(bsDiagCross);
  EXPECT_EQ(log.Flags.back(), 2);
  EXPECT_TRUE(b.IsPaintingChanged());
  b.SetBkColor(clBlue); // a hatch shows it
  EXPECT_TRUE(b.IsPaintingChanged());

  struct {
    TdxBackgroundMode Mode;
    int Flags;
    bool Painting;
  } const cases[] = {
      {bmNone, 1 | 2 | 8 | 16, false},
      {bmBrushBitmap, 16, true},
      {bmBrushBitmap, 8, false},
      {bmPicture, 8, true},
      {bmPicture, 16, true},
      {bmPicture, 1 | 2, false},
      {bmNone, 4, true},
  };
  for (const auto& c : cases) {
    TdxBackground t;
    t.SetMode(c.Mode);
    EXPECT_EQ(t.IsPaintingChange(c.Flags), c.Painting) << c.Mode << " " << c.Flags;
  }

  // Inside an update nothing fires; the end fires one change with every flag.
  log.Flags.clear();
  b.BeginUpdate();
  b.SetMode(bmPicture);
  b.SetPictureMode(ppmTile);
  b.SetBkColor(clGreen);
  EXPECT_TRUE(log.Flags.empty());
  b.EndUpdate();
  EXPECT_EQ(log.Flags, std::vector<int>{31});
}

TEST(dxBkGndTest, PictureAssignmentCopyAndEquality) {
  TdxBackground a;
  TBitmap* picture = a.Picture();
  TBitmap red;
  Fill(red, 3, 2, clRed);
  a.SetPicture(&red);
  EXPECT_EQ(a.Picture(), picture);
  EXPECT_EQ(picture->Width(), 3);
  EXPECT_EQ(Px(*picture, 2, 1), clRed);
  a.SetMode(bmPicture);
  a.SetPictureMode(ppmStretch);
  a.Brush()->SetColor(clYellow);

  TdxBackground b;
  EXPECT_FALSE(b.IsEqual(&a));
  b.Assign(&a);
  EXPECT_TRUE(b.IsEqual(&a));
  EXPECT_EQ(b.PictureMode(), ppmStretch);
  EXPECT_EQ(b.Brush()->Color(), clYellow);
  b.Picture()->Canvas()->SetPixels(0, 0, clBlue);
  EXPECT_FALSE(b.IsEqual(&a)); // the pictures differ
  EXPECT_EQ(Px(*a.Picture(), 0, 0), clRed);

  a.SetPicture(nullptr); // empties the picture, keeps the object
  EXPECT_EQ(a.Picture(), picture);
  EXPECT_TRUE(picture->Empty());
}

class Painting : public ::testing::Test {
protected:
  void SetUp() override { Fill(FTarget, 300, 200, clWhite); }
  TBitmap FTarget;
};

TEST_F(Painting, TilingDrawsWholeColumnsAndRowsClippedToTheRectangle) {
  TCountingBitmap tile;
  Fill(tile, 100, 50, clRed);
  TRect r(10, 10, 260, 130);
  DrawPicture(&tile, FTarget.Canvas(), r, 1, 1, ppmTile);
  ASSERT_EQ(tile.Draws.size(), 9u); // 250 div 100 + 1 columns, 120 div 50 + 1 rows
  EXPECT_EQ(tile.Draws.front(), TRect(10, 10, 110, 60));
  EXPECT_EQ(tile.Draws.back(), TRect(210, 110, 310, 160));
  EXPECT_EQ(Px(FTarget, 259, 129), clRed);
  EXPECT_EQ(Px(FTarget, 260, 100), clWhite); // clipped
  EXPECT_EQ(Px(FTarget, 100, 130), clWhite);
  // The clip region is the canvas's own again.
  FTarget.Canvas()->Brush()->SetColor(clBlue);
  FTarget.Canvas()->FillRect(TRect(280, 180, 290, 190));
  EXPECT_EQ(Px(FTarget, 285, 185), clBlue);

  // Nothing to tile: an empty picture, or one scaled down to nothing.
  TCountingBitmap empty;
  DrawPicture(&empty, FTarget.Canvas(), r, 1, 1, ppmTile);
  TCountingBitmap dot;
  Fill(dot, 1, 1, clRed);
  DrawPicture(&dot, FTarget.Canvas(), r, 4, 1, ppmTile);
  EXPECT_TRUE(empty.Draws.empty());
  EXPECT_TRUE(dot.Draws.empty());
}

TEST_F(Painting, PictureModesPlaceThePicture) {
  TBitmap red;
  Fill(red, 20, 10, clRed);
  struct {
    TdxPicturePaintMode Mode;
    int Numerator;
    TPoint RedAt, WhiteAt;
  } const cases[] = {
      {ppmCenter, 1, {40, 45}, {39, 45}},       // 100 - 20 over 2 = 40 .. 59
      {ppmCenter, 2, {30, 40}, {29, 40}},       // 40 x 20 at 30, 40
      {ppmStretch, 1, {0, 99}, {100, 99}},      // the whole rectangle
      {ppmProportional, 1, {50, 25}, {50, 24}}, // 100 x 50, centred vertically
      {ppmProportional, 1, {50, 74}, {50, 75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    Fill(FTarget, 300, 200, clWhite);
    DrawPicture(&red, FTarget.Canvas(), TRect(0, 0, 100, 100), 1, c.Numerator, c.Mode);
    EXPECT_EQ(Px(FTarget, c.RedAt.X, c.RedAt.Y), clRed);
    EXPECT_EQ(Px(FTarget, c.WhiteAt.X, c.WhiteAt.Y), clWhite);
  }
}

struct TCustomDraw : TObject {
  bool DoneAtStart = false;
  std::vector<int> Stages;
  void Draw(TObject*, TCanvas*, TRect, bool& Done, int, int, int Stage) {
    Stages.push_back(Stage);
    if (Stage == 0) Done = DoneAtStart;
  }
};

TEST_F(Painting, ModesAndCustomDrawStages) {
  TdxBackground b;
  TCustomDraw custom;
  b.OnCustomDraw = MakeEvent<&TCustomDraw::Draw>(&custom);
  b.SetMode(bmBrush);
  b.Brush()->SetColor(clLime);
  b.Paint(FTarget.Canvas(), TRect(0, 0, 50, 50));
  EXPECT_EQ(custom.Stages, (std::vector<int>{0, 1}));
  EXPECT_EQ(Px(FTarget, 49, 49), clLime);
  EXPECT_EQ(Px(FTarget, 50, 50), clWhite);
  EXPECT_EQ(FTarget.Canvas()->Brush()->Color(), clWhite); // the canvas brush is restored

  // Done at stage 0: nothing painted, no second stage.
  custom.DoneAtStart = true;
  custom.Stages.clear();
  b.Brush()->SetColor(clRed);
  b.Paint(FTarget.Canvas(), TRect(0, 0, 50, 50));
  EXPECT_EQ(custom.Stages, std::vector<int>{0});
  EXPECT_EQ(Px(FTarget, 10, 10), clLime);

  // A small brush bitmap on a screen-like canvas fills through the brush from the origin.
  custom.DoneAtStart = false;
  TBitmap checker;
  Fill(checker, 2, 2, clBlue);
  checker.Canvas()->SetPixels(0, 0, clRed);
  b.SetMode(bmBrushBitmap);
  b.SetPicture(&checker);
  b.Paint(FTarget.Canvas(), TRect(100, 100, 120, 120));
  EXPECT_EQ(Px(FTarget, 100, 100), clRed);
  EXPECT_EQ(Px(FTarget, 101, 100), clBlue);
  EXPECT_EQ(Px(FTarget, 102, 102), clRed);
  EXPECT_EQ(Px(FTarget, 120, 120), clWhite);

  // A clear brush paints nothing.
  b.SetMode(bmBrush);
  b.Brush()->SetStyle(bsClear);
  b.Paint(FTarget.Canvas(), TRect(0, 0, 50, 50));
  EXPECT_EQ(Px(FTarget, 10, 10), clLime);
}

// The pixels of a PPM (P6) file.
struct TPpm {
  int W = 0, H = 0;
  std::string Data;
  TColor At(int X, int Y) const {
    size_t i = (size_t(Y) * W + X) * 3;
    return TColor(Byte(Data[i]) | Byte(Data[i + 1]) << 8 | Byte(Data[i + 2]) << 16);
  }
};

TPpm ReadPpm(const std::string& Path) {
  TPpm p;
  std::ifstream in(Path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> p.W >> p.H >> maxval;
  in.get();
  p.Data.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || p.Data.size() < size_t(p.W) * p.H * 3) p.W = p.H = 0;
  return p;
}

TEST(dxBkGndPrinted, TiledBrushBitmapAndHatchOnAPrintedPage) {
  detail::SetPrintBackend(std::make_shared<TOnePrinter>(600));
  TdxPrintDevice device;
  TempDir dir;
  device.SetOutputFileName(dir.File("page.pdf"));
  ASSERT_GT(device.BeginDoc(), 0);
  TCanvas* canvas = device.GetCanvas();
  int w = device.GetPageWidth();
  ASSERT_EQ(w, 4961); // A4 at 600 dpi
  // A band at the top: a 4 x 4 bitmap, two red columns then two blue, scaled from 96 dpi (25
  // printer pixels a tile, 12.5 a colour).
  TdxBackground tiles;
  TBitmap stripes;
  Fill(stripes, 4, 4, clBlue);
  stripes.Canvas()->Brush()->SetColor(clRed);
  stripes.Canvas()->FillRect(TRect(0, 0, 2, 4));
  tiles.SetMode(bmBrushBitmap);
  tiles.SetPicture(&stripes);
  tiles.PaintEx(canvas, TRect(0, 0, w, 1200), 96, 600);
  // The band below: a horizontal hatch in black on yellow.
  TdxBackground hatch;
  hatch.SetMode(bmBrush);
  hatch.SetBkColor(clYellow);
  hatch.Brush()->SetColor(clBlack);
  hatch.Brush()->SetStyle(bsHorizontal);
  hatch.PaintEx(canvas, TRect(0, 1200, w, 2400), 96, 600);
  device.EndDoc();
  detail::SetPrintBackend(nullptr);

  // One image and one pattern: drawn tile by tile the band alone would be 9600 images.
  EXPECT_LT(ReadFileBytes(dir.File("page.pdf")).size(), 100000u);
  RunCommand("pdftoppm -r 192 -f 1 -l 1 -singlefile '" + dir.File("page.pdf") + "' '" +
             dir.File("page") + "'");
  TPpm page = ReadPpm(dir.File("page.ppm"));
  ASSERT_NEAR(page.W, 1587, 1); // 210 mm at 192 dpi
  auto near = [](TColor A, TColor B) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF)) > 60) return false;
    return true;
  };
  // 192 dpi: a colour stripe is 4 pixels, a tile 8.
  for (int x : {1, 9, 801})
    EXPECT_TRUE(near(page.At(x, 100), clRed)) << x << ": " << std::hex << page.At(x, 100);
  for (int x : {6, 14, 806})
    EXPECT_TRUE(near(page.At(x, 100), clBlue)) << x << ": " << std::hex << page.At(x, 100);
  // The hatch at the printer's own resolution: yellow with a black line every 8 rows.
  RunCommand("pdftoppm -r 600 -f 1 -l 1 -x 100 -y 1600 -W 16 -H 48 -singlefile '" +
             dir.File("page.pdf") + "' '" + dir.File("hatch") + "'");
  TPpm hatchPage = ReadPpm(dir.File("hatch.ppm"));
  ASSERT_EQ(hatchPage.H, 48);
  int black = 0, yellow = 0;
  for (int y = 0; y < 48; ++y) {
    TColor c = hatchPage.At(8, y);
    black += near(c, clBlack);
    yellow += near(c, clYellow);
  }
  EXPECT_EQ(black, 6);
  EXPECT_EQ(yellow, 42);
}

// Cells filled with the printer item of the 50% gray pattern, each from its own corner, as the
// report engine fills cells, with a red fill between them: the printed page shows every cell's
// pattern from its corner, and what was drawn later on top, whichever cells share a pattern.
TEST(dxBkGndPrinted, PatternCellsKeepTheirOriginAndOrderOnAPrintedPage) {
  detail::SetPrintBackend(std::make_shared<TOnePrinter>(600));
  GetFillPatternFactory()->ResetPrintItems();
  TdxPrintDevice device;
  TempDir dir;
  device.SetOutputFileName(dir.File("cells.pdf"));
  ASSERT_GT(device.BeginDoc(), 0);
  HDC dc = device.GetCanvas()->Handle();
  TdxPSFillPatternItem* gray =
      GetFillPatternFactory()->GetItem(TdxPSFillPatternClass::Of<TdxPSGray50FillPattern>(), true);
  HBRUSH brush = gray->Brush()->Handle();
  const int tileW = gray->Bitmap()->Width(), tileH = gray->Bitmap()->Height();
  ASSERT_GT(tileW, 1);
  auto cell = [&](int L, int T, int R, int B) {
    TPoint old;
    SetBrushOrgEx(dc, L % tileW, T % tileH, &old);
    const TRect r(L, T, R, B);
    FillRect(dc, &r, brush);
    SetBrushOrgEx(dc, old.X, old.Y, nullptr);
  };
  SetTextColor(dc, 0x000000);
  SetBkColor(dc, 0xFFFFFF);
  // A and B at other phases; C a whole number of tiles right of A, over the red that covers A's
  // right part.
  const int top = 1000, bottom = 1300;
  const TRect a(1000, top, 1400, bottom), b(1000 + 3 * tileW / 2 + 3, 1500, 1400, 1800);
  const TRect c(a.Left + 2 * tileW * ((400 + 2 * tileW - 1) / (2 * tileW)), top,
                a.Left + 2 * tileW * ((400 + 2 * tileW - 1) / (2 * tileW)) + 400, bottom);
  cell(a.Left, a.Top, a.Right, a.Bottom);
  cell(b.Left, b.Top, b.Right, b.Bottom);
  HBRUSH red = CreateSolidBrush(0x0000FF);
  const TRect over(a.Left + 200, top, c.Left + 200, bottom);
  FillRect(dc, &over, red);
  DeleteObject(red);
  cell(c.Left, c.Top, c.Right, c.Bottom);
  device.EndDoc();
  GetFillPatternFactory()->ResetPrintItems();
  detail::SetPrintBackend(nullptr);

  RunCommand("pdftoppm -r 600 -f 1 -l 1 -x 900 -y 900 -W 2600 -H 1000 -singlefile '" +
             dir.File("cells.pdf") + "' '" + dir.File("cells") + "'");
  TPpm page = ReadPpm(dir.File("cells.ppm"));
  ASSERT_EQ(page.H, 1000);
  auto at = [&](int X, int Y) { return page.At(X - 900, Y - 900); };
  auto gray_ = [](TColor C) { return C == 0 || C == 0xFFFFFF; };
  // Each cell's first 150 x 100 pixels from its corner alike, black and white both present.
  int black = 0, differ = 0, red_ = 0;
  for (int y = 4; y < 100; y += 3)
    for (int x = 4; x < 150; x += 2) {
      const TColor pa = at(a.Left + x, a.Top + y), pb = at(b.Left + x, b.Top + y),
                   pc = at(c.Left + x, c.Top + y);
      black += pa == 0;
      differ += pa != pb || pa != pc || !gray_(pa);
    }
  EXPECT_GT(black, 500);
  EXPECT_EQ(differ, 0);
  // The red lies over A's right part and under C.
  for (int x = a.Left + 220; x < a.Right - 20; x += 17) red_ += at(x, top + 150) == 0x0000FF;
  EXPECT_EQ(red_, (a.Right - 20 - (a.Left + 220) + 16) / 17);
  int redOnC = 0;
  for (int x = c.Left + 20; x < c.Left + 180; x += 7) redOnC += at(x, top + 150) == 0x0000FF;
  EXPECT_EQ(redOnC, 0);
}

} // namespace
