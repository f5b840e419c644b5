// The skin drawing routines on small bitmaps, asserted pixel by pixel.

#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "controls/skin/SUIPublic.h"
#include "platform/gdi/Graphics.h"

namespace {

const std::map<TColor, char> Legend = {{clWhite, '.'},  {clFuchsia, 'm'}, {0x000001, 'a'},
                                       {0x000002, 'b'}, {0x000003, 'c'},  {0x000004, 'd'},
                                       {0x000005, 'e'}, {0x000006, 'f'},  {0x000007, 'g'},
                                       {0x000008, 'h'}, {0x000009, 'i'}};

// A bitmap from art rows using the legend above.
std::unique_ptr<TBitmap> FromArt(std::initializer_list<const char*> Rows) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(int(strlen(*Rows.begin())), int(Rows.size()));
  int y = 0;
  for (const char* row : Rows) {
    for (int x = 0; row[x]; ++x)
      for (const auto& [colour, ch] : Legend)
        if (ch == row[x]) b->Canvas()->SetPixels(x, y, colour);
    ++y;
  }
  return b;
}

// The 6 x 6 source: magenta outer corners, a distinct colour per piece of the grid.
std::unique_ptr<TBitmap> Source() {
  return FromArt({"maabcm", //
                  "aaabcc", //
                  "aaabcc", //
                  "dddeff", //
                  "ggghii", //
                  "mgghim"});
}

std::vector<std::string> Lines(const std::string& Art) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= Art.size()) {
    size_t end = Art.find('\n', start);
    if (end == std::string::npos) end = Art.size();
    out.push_back(Art.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(NineGridStretch, CornersStayUnstretchedAndEdgesFillBetweenWithTheOffByOneSeams) {
  auto src = Source();
  TTestImage img(10, 10);
  NineGridStretch(src.get(), img.Canvas(), TRect(0, 0, 10, 10), false);
  const auto got = Lines(img.Art(Legend));
  // Rows 4..6 of the right edge depend on the stretch's sampling; the rest is fixed. The left
  // edge and the centre have no source rows for an even height (h - h/2 = h/2) and stay empty.
  const char* expected[] = {"maabbbbbcm", "aaabbbbbcc", "aaabbbbbcc", "........ff", nullptr,
                            nullptr,      nullptr,      "..eeeeeeii", "gghhhhhhii", "mghhhhhhim"};
  for (int y = 0; y < 10; ++y) {
    SCOPED_TRACE(y);
    if (expected[y]) EXPECT_EQ(got[y], expected[y]);
    else EXPECT_EQ(got[y].substr(0, 8), "........");
  }
}

TEST(NineGridStretch, MaskedCornersLetTheBackgroundThrough) {
  auto src = Source();
  TTestImage img(10, 10);
  NineGridStretch(src.get(), img.Canvas(), TRect(0, 0, 10, 10), true);
  const auto got = Lines(img.Art(Legend));
  EXPECT_EQ(got[0], ".aabbbbbc.");
  EXPECT_EQ(got[9], ".ghhhhhhi.");
  for (const auto& row : got) EXPECT_EQ(row.find('m'), std::string::npos) << row;
}

TEST(NineGridStretch, ATargetSmallerThanTheSourceCutsTheCornersToItsHalves) {
  auto src = Source();
  TTestImage img(4, 4);
  NineGridStretch(src.get(), img.Canvas(), TRect(0, 0, 4, 4), false);
  const auto got = Lines(img.Art(Legend));
  EXPECT_EQ(got[0].substr(0, 2), "ma"); // top-left keeps its left and top
  EXPECT_EQ(got[1].substr(0, 2), "aa");
  EXPECT_EQ(got[3][3], 'm'); // bottom-right keeps its right and bottom: one pixel
  EXPECT_EQ(got[0][3], 'm');
}

TEST(DrawThreePart, CapsAtTheEndsAndTheMiddleStretched) {
  auto src = FromArt({"aambbbmcc"});
  TTestImage img(15, 1);
  DrawThreePart(src.get(), img.Canvas(), TRect(0, 0, 15, 1), false);
  EXPECT_EQ(img.Art(Legend), "aa.bbbbbbbbb.cc\n");
  TTestImage corner(15, 1);
  auto src2 = FromArt({"ahabbbach"}); // the corner colour 'a' masks
  DrawThreePart(src2.get(), corner.Canvas(), TRect(0, 0, 15, 1), true);
  EXPECT_EQ(corner.Art(Legend), ".h.bbbbbbbbb.ch\n");
}

TEST(CutSubImage, EqualVerticalPiecesWithTheRemainderLost) {
  TBitmap strip;
  strip.SetSize(55, 2);
  for (int x = 0; x < 55; ++x) strip.Canvas()->SetPixels(x, 1, TColor(x + 1));
  TBitmap piece;
  CutSubImage(&strip, &piece, 3, 3);
  EXPECT_EQ(piece.Width(), 18);
  EXPECT_EQ(piece.Height(), 2);
  EXPECT_EQ(ColorToRGB(piece.Canvas()->Pixels(0, 1)), COLORREF(37));  // column 36
  EXPECT_EQ(ColorToRGB(piece.Canvas()->Pixels(17, 1)), COLORREF(54)); // column 53
  TBitmap untouched;
  CutSubImage(&strip, &untouched, 3, 4);
  CutSubImage(&strip, &untouched, 0, 1);
  EXPECT_TRUE(untouched.Empty());
}

TEST(TileDraw, TilesFromTheOriginOneSizeBeyondTheRectangle) {
  auto tile = FromArt({"a.........", "..........", "..........", "..........", "..........",
                       "..........", "..........", "..........", "..........", ".........."});
  TTestImage img(45, 25);
  TileDraw(img.Canvas(), tile.get(), TRect(7, 3, 32, 8)); // 25 x 5, offset ignored
  const auto got = Lines(img.Art(Legend));
  for (int x : {0, 10, 20, 30}) {
    EXPECT_EQ(got[0][x], 'a') << x;
    EXPECT_EQ(got[10][x], 'a') << x;
    EXPECT_EQ(got[20][x], '.') << x;
  }
  EXPECT_EQ(got[0][40], '.');
  TBitmap empty;
  TileDraw(img.Canvas(), &empty, TRect(0, 0, 25, 5)); // returns at once
}

TEST(SkinHelpers, InRectCountsTheRightAndBottomEdges) {
  const TRect r(2, 3, 10, 8);
  struct Case {
    int X, Y;
    bool In;
  } cases[] = {{2, 3, true}, {10, 8, true}, {11, 8, false}, {10, 9, false}, {1, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(InRect(c.X, c.Y, r), c.In) << c.X << "," << c.Y;
  EXPECT_TRUE(InRect(Point(5, 5), r));
}

} // namespace
