// Frames, the border stack and the colour arithmetic, on small bitmaps.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "PanelTestSupport.h"
#include "controls/panels/RzCommon.h"

namespace {

// Fill colour for pixels a routine must leave alone; they show as '.' in the art.
constexpr TColor Sentinel = clFuchsia;
const std::map<TColor, char> SysLegend = {{Sentinel, '.'},       {clBtnShadow, 's'},
                                          {clBtnHighlight, 'h'}, {cl3DDkShadow, 'd'},
                                          {cl3DLight, 'l'},      {clBtnText, 't'}};

TSides S(std::initializer_list<TSide> L) { return TSides(L); }

} // namespace

TEST(PanelFrames, SystemColoursAreDistinctForTheLegend) {
  // Art looks letters up by resolved RGB, so two legend colours that resolve alike would share a
  // letter. One equal to the sentinel would pass for an unpainted pixel.
  std::set<COLORREF> seen;
  for (const auto& [c, ch] : SysLegend) EXPECT_TRUE(seen.insert(ColorToRGB(c)).second) << ch;
}

// clNone leaves the left and top lines undrawn, yet those edges still move in by a pixel: (0, 0,
// 5, 4) becomes (1, 1, 4, 3).
TEST(PanelFrames, FrameSidesSkipClNoneButStillShrink) {
  TTestImage img(5, 4, Sentinel);
  TRect r = PaintFrameSides(img.Canvas(), TRect(0, 0, 5, 4), clNone, clBtnShadow, sdAllSides());
  EXPECT_EQ(r, TRect(1, 1, 4, 3));
  // clang-format off
  EXPECT_EQ(img.Art(SysLegend), Rows({"....s",
                                      "....s",
                                      "....s",
                                      "sssss"}));
  // clang-format on
}

TEST(PanelFrames, StyledFramesInSystemColours) {
  struct Case {
    const char* Name;
    TFrameStyle Style;
    TSides Sides;
    TRect Inner;
    std::string Art;
  };
  // An edge moves in by the frame's width only where its side is requested. Two-pixel frames on
  // all sides take (0, 0, 6, 5) to (2, 2, 4, 3), leaving a 2 x 1 middle that must stay unpainted;
  // status with left and top gives (1, 1, 6, 5).
  const Case cases[] = {
      {"none", fsNone, sdAllSides(), TRect(0, 0, 6, 5),
       Rows({"......", "......", "......", "......", "......"})},
      {"flat", fsFlat, sdAllSides(), TRect(1, 1, 5, 4),
       Rows({"dddddd", "d....d", "d....d", "d....d", "dddddd"})},
      {"status left+top", fsStatus, S({sdLeft, sdTop}), TRect(1, 1, 6, 5),
       Rows({"ssssss", "s.....", "s.....", "s.....", "s....."})},
      {"raised", fsRaised, sdAllSides(), TRect(2, 2, 4, 3),
       Rows({"llllld", "lhhhsd", "lh..sd", "lssssd", "dddddd"})},
      {"lowered", fsLowered, sdAllSides(), TRect(2, 2, 4, 3),
       Rows({"sssssh", "sdddlh", "sd..lh", "sllllh", "hhhhhh"})},
      {"button down", fsButtonDown, sdAllSides(), TRect(2, 2, 4, 3),
       Rows({"tttttt", "tsssst", "ts..st", "tsssst", "tttttt"})},
      {"flat bold", fsFlatBold, sdAllSides(), TRect(2, 2, 4, 3),
       Rows({"ssssss", "ssssss", "ss..ss", "ssssss", "ssssss"})},
      // Etched, top and bottom only: the corner pixels of the missing sides close the lines.
      {"groove top+bottom", fsGroove, S({sdTop, sdBottom}), TRect(0, 2, 6, 3),
       Rows({"ssssss", "hhhhhh", "......", "ssssss", "hhhhhh"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestImage img(6, 5, Sentinel);
    EXPECT_EQ(PaintStyledFrame(img.Canvas(), TRect(0, 0, 6, 5), c.Style, c.Sides), c.Inner);
    EXPECT_EQ(img.Art(SysLegend), c.Art);
  }
}

TEST(PanelFrames, GrooveCornersFollowTheRequestedSides) {
  TTestImage img(6, 5, Sentinel);
  // With no left or right side, the line ends would keep the sentinel colour if the lines stopped
  // short of the corners.
  PaintStyledFrame(img.Canvas(), TRect(0, 0, 6, 5), fsGroove, S({sdTop, sdBottom}));
  EXPECT_EQ(img.Pixel(5, 0), ColorToRGB(clBtnShadow));    // (Right-1, Top) in UL
  EXPECT_EQ(img.Pixel(5, 3), ColorToRGB(clBtnShadow));    // (Right-1, Bottom-2) in UL
  EXPECT_EQ(img.Pixel(0, 1), ColorToRGB(clBtnHighlight)); // (Left, Top+1) in LR
  EXPECT_EQ(img.Pixel(0, 4), ColorToRGB(clBtnHighlight)); // (Left, Bottom-1) in LR
}

TEST(PanelFrames, TintedFrameUsesShadesOfTheFace) {
  const TColor face = TColor(RGB(0x40, 0x80, 0xC0));
  // The expected colours come from the same functions the frame is named for, so this checks which
  // shade goes on which side; their values are tested against the table below.
  const TColor d50 = ShadeColor(face, 50), l100 = TintColor(face, 100);
  TTestImage img(4, 4, Sentinel);
  EXPECT_EQ(PaintTintedFrameAll(img.Canvas(), TRect(0, 0, 4, 4), face, fsStatus),
            TRect(1, 1, 3, 3));
  EXPECT_EQ(img.Art({{Sentinel, '.'}, {d50, 'D'}, {l100, 'L'}}),
            Rows({"DDDL", "D..L", "D..L", "LLLL"}));
}

// The line is one pixel thick, but its cut corners reach into the second ring, as at (1, 1), so
// the inner rectangle starts two pixels in.
TEST(PanelFrames, RoundedLineCutsTheCorners) {
  TTestImage img(6, 5, Sentinel);
  EXPECT_EQ(PaintRoundedLine(img.Canvas(), TRect(0, 0, 6, 5), clBtnShadow, sdAllSides()),
            TRect(2, 2, 4, 3));
  EXPECT_EQ(img.Art(SysLegend), Rows({"..ss..", ".s..s.", "s....s", ".s..s.", "..ss.."}));
}

TEST(PanelFrames, BorderStackStatusBevelThreeAndBorderWidth) {
  TTestImage img(12, 10, Sentinel);
  TRect r = PaintBorderStack(img.Canvas(), TRect(0, 0, 12, 10), fsStatus, fsFlat, 1, sdAllSides(),
                             3, clRed, clBtnHighlight, clBtnShadow, clBlue, 0, clLime, clYellow,
                             false, false);
  // Per side the stack takes 3 for the bevel, 1 for the border width and 1 for the inner line, so
  // 12 x 10 leaves (5, 5, 7, 5), which has no height.
  EXPECT_EQ(r, TRect(5, 5, 7, 5));
  // Three shadow/highlight rings, one ring of the border colour, the flat inner line.
  // clang-format off
  EXPECT_EQ(img.Art({{Sentinel, '.'}, {clBtnShadow, 's'}, {clBtnHighlight, 'h'}, {clRed, 'r'}, {clBlue, 'f'}}),
            Rows({"sssssssssssh",
                  "sssssssssshh",
                  "ssssssssshhh",
                  "sssrrrrrrhhh",
                  "sssrffffrhhh",
                  "sssrffffrhhh",
                  "sssrrrrrrhhh",
                  "sshhhhhhhhhh",
                  "shhhhhhhhhhh",
                  "hhhhhhhhhhhh"}));
  // clang-format on
  EXPECT_EQ(ClientAreaInsideBorder(TRect(0, 0, 12, 10), fsStatus, fsFlat, 1, sdAllSides(), 3),
            TRect(5, 5, 7, 5));
}

TEST(PanelFrames, ClientAreaRule) {
  struct Case {
    const char* Name;
    TFrameStyleEx Outer, Inner;
    Integer BorderWidth;
    TSides Sides;
    TRect Expected;
  };
  const Case cases[] = {
      {"status bevel 1", fsStatus, fsNone, 0, sdAllSides(), TRect(1, 1, 99, 29)},
      {"no sides: only the border width", fsGroove, fsFlat, 2, TSides(), TRect(2, 2, 98, 28)},
      {"left only", fsGroove, fsFlat, 0, S({sdLeft}), TRect(3, 0, 100, 30)},
      {"inverted becomes empty", fsGroove, fsGroove, 14, sdAllSides(), TRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(
        ClientAreaInsideBorder(TRect(0, 0, 100, 30), c.Outer, c.Inner, c.BorderWidth, c.Sides, 1),
        c.Expected);
  }
}

TEST(PanelFrames, FlatRoundedOuterFrameShowsTheParentInTheCorners) {
  TTestImage img(8, 6, Sentinel);
  TRect r = PaintBorderStack(img.Canvas(), TRect(0, 0, 8, 6), fsFlatRounded, fsNone, 0,
                             sdAllSides(), 1, clRed, clBtnHighlight, clBtnShadow, clBlue, 0, clLime,
                             clYellow, false, false);
  EXPECT_EQ(r, TRect(2, 2, 6, 4));
  // Parent colour in the cut corners, the face ring inside, the rounded line in the flat colour.
  // clang-format off
  EXPECT_EQ(img.Art({{Sentinel, '.'}, {clBlue, 'f'}, {clLime, 'g'}, {clYellow, 'p'}}),
            Rows({"ppffffpp",
                  "pfggggfp",
                  "fg....gf",
                  "fg....gf",
                  "pfggggfp",
                  "ppffffpp"}));
  // clang-format on
}

// ---------------------------------------------------------------------------------------------
// Colours against a table made by Python's colorsys (data/make_hsl_table.py, run once).

TEST(PanelColours, HslMatchesColorsysOnRandomColours) {
  // The columns are the colour's RGB, its hue, saturation and lightness, then the RGB expected
  // from ShadeColor by 50 and TintColor by 100. The path is relative, so the working directory
  // must hold data.
  std::ifstream in("data/hsl_colorsys.csv");
  ASSERT_TRUE(in) << "data/hsl_colorsys.csv";
  std::string line;
  std::getline(in, line);
  int rows = 0;
  while (std::getline(in, line)) {
    std::vector<int> v;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');) v.push_back(std::stoi(f));
    ASSERT_EQ(v.size(), 12u) << line;
    SCOPED_TRACE(line);
    const TColor c = TColor(RGB(Byte(v[0]), Byte(v[1]), Byte(v[2])));
    Byte h, s, l;
    SplitColorHsl(c, h, s, l);
    // Hue 240 and hue 0 are the same hue.
    EXPECT_EQ(h % 240, v[3] % 240);
    EXPECT_EQ(s, v[4]);
    EXPECT_EQ(l, v[5]);
    // The HSL parts must match exactly, but the way back to RGB may differ by one step per
    // channel.
    auto near = [](TColor got, int r, int g, int b) {
      const COLORREF x = ColorToRGB(got);
      return std::abs(GetRValue(x) - r) <= 1 && std::abs(GetGValue(x) - g) <= 1 &&
             std::abs(GetBValue(x) - b) <= 1;
    };
    EXPECT_TRUE(near(ShadeColor(c, 50), v[6], v[7], v[8])) << std::hex << ShadeColor(c, 50);
    EXPECT_TRUE(near(TintColor(c, 100), v[9], v[10], v[11])) << std::hex << TintColor(c, 100);
    ++rows;
  }
  // Without this count a table cut short would pass on the rows it had left.
  EXPECT_EQ(rows, 400);
}

TEST(PanelColours, EdgeCases) {
  Byte h, s, l;
  SplitColorHsl(clRed, h, s, l);
  // The parts run from 0 to 240: pure red has full saturation, 240, and half lightness, 120.
  EXPECT_EQ((std::array<int, 3>{h, s, l}), (std::array<int, 3>{0, 240, 120}));
  SplitColorHsl(clWhite, h, s, l);
  EXPECT_EQ((std::array<int, 3>{h, s, l}), (std::array<int, 3>{0, 0, 240}));
  Byte h2, s2, l2;
  SplitColorHsl(clBtnFace, h, s, l);
  SplitColorHsl(TColor(ColorToRGB(clBtnFace)), h2, s2, l2);
  EXPECT_EQ((std::array<int, 3>{h, s, l}), (std::array<int, 3>{h2, s2, l2}));

  for (TColor c : {clRed, clBtnFace, TColor(0x123456), clBlack, clWhite}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ShadeColor(c, 255), clBlack);
    EXPECT_EQ(TintColor(c, 255), clWhite);
    // The weight belongs to the first colour: 255 gives it alone, 0 the second alone. The result
    // is resolved RGB even for a system colour.
    EXPECT_EQ(MixColors(c, clNavy, 255), TColor(ColorToRGB(c)));
    EXPECT_EQ(MixColors(clNavy, c, 0), TColor(ColorToRGB(c)));
  }
  // A zero shift returns the system colour unresolved, unlike MixColors. A negative shift is
  // ShadeColor by its magnitude, a positive one TintColor.
  EXPECT_EQ(ShiftLightness(clBtnFace, 0), clBtnFace);
  EXPECT_EQ(ShiftLightness(clGray, -30), ShadeColor(clGray, 30));
  EXPECT_EQ(ShiftLightness(clGray, 30), TintColor(clGray, 30));
  EXPECT_EQ(MixColors(clWhite, clBlack, 128), TColor(RGB(128, 128, 128)));
}

TEST(PanelColours, HardToTellThresholds) {
  struct Case {
    TColor A, B;
    int HueDiff, LightDiff;
    bool Expected;
  };
  // Colours are hard to tell when hue differs by less than 20 and lightness by less than 60. The
  // pairs straddle one limit while the other difference is 0: grey 63 has lightness 63 * 240 /
  // 255, about 59, and grey 64 has 60.
  const Case cases[] = {
      {clBlack, TColor(RGB(63, 63, 63)), 0, 59, true},
      {clBlack, TColor(RGB(64, 64, 64)), 0, 60, false},
      {clRed, TColor(RGB(255, 124, 0)), 19, 0, true},
      {clRed, TColor(RGB(255, 128, 0)), 20, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.B);
    Byte h1, s1, l1, h2, s2, l2;
    SplitColorHsl(c.A, h1, s1, l1);
    SplitColorHsl(c.B, h2, s2, l2);
    // Checks the inputs first, so a change in SplitColorHsl shows up here and not as a moved
    // threshold.
    ASSERT_EQ(std::abs(h1 - h2), c.HueDiff);
    ASSERT_EQ(std::abs(l1 - l2), c.LightDiff);
    EXPECT_EQ(ColorsHardToTell(c.A, c.B), c.Expected);
  }
}
