// The symbol font's glyphs drawn as shapes: check box, radio button, arrows and sort marks as
// the report renderer composes them, pixel for pixel at the 13-pixel em.

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "tests/platform/gdi/PixelFixture.h"

namespace {
// White, black and mid grey each have equal red, green and blue bytes, so the byte order of a
// COLORREF cannot change the picture.
const std::map<COLORREF, char> Art = {{0xFFFFFF, '.'}, {0x000000, '#'}, {0x808080, '+'}};

// Draws the glyphs with their colours, in order, at (0, 0) of a 13 x 13 white canvas.
std::string Draw(std::initializer_list<std::pair<char, COLORREF>> Glyphs, int Em = 13) {
  TPixelCanvas c(Em, Em);
  // A negative height asks for the em height, not the cell height, so the glyph's square is
  // exactly the Em x Em canvas.
  HFONT font = CreateFont(-Em, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
  HGDIOBJ old = SelectObject(c.DC(), font);
  // The glyphs are stacked at one origin. In OPAQUE mode each TextOut would first fill its cell
  // and wipe out the glyphs drawn before it.
  SetBkMode(c.DC(), TRANSPARENT);
  for (auto [ch, color] : Glyphs) {
    SetTextColor(c.DC(), color);
    TextOut(c.DC(), 0, 0, &ch, 1);
  }
  // A font must not be deleted while a device context still has it selected, so the old one goes
  // back first.
  SelectObject(c.DC(), old);
  DeleteObject(font);
  return c.Art(Art);
}
} // namespace

TEST(SymbolGlyphs, FlatCheckBoxCheckedAsTheRendererDrawsIt) {
  // 'g' in the window colour, 'b' in the text colour, 'e' and 'f' in the shadow colour.
  EXPECT_EQ(Draw({{'g', 0xFFFFFF}, {'b', 0}, {'e', 0x808080}, {'f', 0x808080}}),
            Rows({".............", //
                  ".+++++++++++.", //
                  ".+.........+.", //
                  ".+.......#.+.", //
                  ".+......##.+.", //
                  ".+.#...###.+.", //
                  ".+.##.###..+.", //
                  ".+.#####...+.", //
                  ".+..###....+.", //
                  ".+...#.....+.", //
                  ".+.........+.", //
                  ".+++++++++++.", //
                  "............."}));
}

TEST(SymbolGlyphs, RadioButtonCheckedAsTheRendererDrawsIt) {
  // The round shape covers 12 x 12 pixels from the top left, so the last row and column of the
  // 13-pixel em stay blank.
  EXPECT_EQ(
      Draw({{'i', 0}, {'j', 0x808080}, {'k', 0x808080}}),
      Rows({"....++++.....", "..++....++...", ".+........+..", ".+........+..", "+....##....+.",
            "+...####...+.", "+...####...+.", "+....##....+.", ".+........+..", ".+........+..",
            "..++....++...", "....++++.....", "............."}));
}

TEST(SymbolGlyphs, ArrowsAndSortMarksPointTheirWay) {
  // 't' and '5' are the same upward triangle, and 'u' and '6' the same downward one. They differ
  // by a row: 't' fills rows 4 to 7 and '5' rows 5 to 8, while 'u' sits one row below '6'.
  struct {
    char Glyph;
    std::string Art;
  } cases[] = {
      {'t',
       Rows({".............", ".............", ".............", ".............", "......#......",
             ".....###.....", "....#####....", "...#######...", ".............", ".............",
             ".............", ".............", "............."})},
      {'u',
       Rows({".............", ".............", ".............", ".............", ".............",
             "...#######...", "....#####....", ".....###.....", "......#......", ".............",
             ".............", ".............", "............."})},
      {'5',
       Rows({".............", ".............", ".............", ".............", ".............",
             "......#......", ".....###.....", "....#####....", "...#######...", ".............",
             ".............", ".............", "............."})},
      {'6',
       Rows({".............", ".............", ".............", ".............", "...#######...",
             "....#####....", ".....###.....", "......#......", ".............", ".............",
             ".............", ".............", "............."})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Glyph);
    EXPECT_EQ(Draw({{c.Glyph, 0}}), c.Art);
  }
}

TEST(SymbolGlyphs, MetricsAreTheEmSquareAtEverySize) {
  TPixelCanvas c(40, 40);
  for (int em : {9, 13, 26}) {
    SCOPED_TRACE(em);
    // The face name is in lower case here and capitalised in Draw; both have to find the symbol
    // font.
    HFONT font =
        CreateFont(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "marlett");
    HGDIOBJ old = SelectObject(c.DC(), font);
    TSize size;
    GetTextExtentPoint32(c.DC(), "tu", 2, &size);
    // Each glyph advances by one full em, so two of them at em 13 measure 26 x 13.
    EXPECT_EQ(size, TSize(2 * em, em));
    SelectObject(c.DC(), old);
    DeleteObject(font);
  }
  // The box interior scales with the em: at 26 pixels it spans 4..21.
  std::string art = Draw({{'g', 0}}, 26);
  // A row of art is 26 characters and a line break, hence the stride of 27. The 20 characters from
  // column 3 of row 13 are a blank, columns 4 to 21 filled, and a blank at column 22.
  EXPECT_EQ(art.substr(13 * 27 + 3, 20), std::string(".") + std::string(18, '#') + ".");
}
