// The symbol font ("Marlett"): its glyphs drawn as shapes, so check boxes, radio buttons, arrows
// and sort marks look the same on every surface without the font itself. A glyph is a set of
// rectangles on a 13 x 13 grid, scaled to the font's em square (the cell starting at the run's
// top-left); characters without a shape draw nothing but still advance by the em.

#include "platform/gdi/Gdi_internal.h"

namespace detail {
namespace {

struct TCell {
  int X0, Y0, X1, Y1; // half-open, grid units
};

// The outer ring of the radio button (12 x 12), split into its upper-left half (the top, the left
// side and their shoulders) and its lower-right half.
void RadioRing(bool UpperLeft, std::vector<TCell>& Out) {
  static const TCell upperLeft[] = {{4, 0, 8, 1}, {2, 1, 4, 2}, {8, 1, 10, 2},
                                    {1, 2, 2, 4}, {0, 4, 1, 8}, {1, 8, 2, 10}};
  static const TCell lowerRight[] = {{10, 2, 11, 4}, {11, 4, 12, 8},  {10, 8, 11, 10},
                                     {2, 10, 4, 11}, {8, 10, 10, 11}, {4, 11, 8, 12}};
  for (const TCell& c : UpperLeft ? upperLeft : lowerRight) Out.push_back(c);
}

// A triangle pointing up (Dir 0), down (1), left (2) or right (3) with its tip at grid row or
// column Tip and the given number of rows.
void Triangle(int Dir, int Tip, int Rows, std::vector<TCell>& Out) {
  for (int i = 0; i < Rows; ++i) {
    int lo = 6 - i, hi = 7 + i;
    switch (Dir) {
    case 0: Out.push_back({lo, Tip + i, hi, Tip + i + 1}); break;
    case 1: Out.push_back({lo, Tip - i, hi, Tip - i + 1}); break;
    case 2: Out.push_back({Tip + i, lo, Tip + i + 1, hi}); break;
    default: Out.push_back({Tip - i, lo, Tip - i + 1, hi}); break;
    }
  }
}

std::vector<TCell> Shape(Byte Ch) {
  std::vector<TCell> s;
  switch (Ch) {
  case 'a': // menu check mark
  case 'b': // check box check mark: seven columns, three cells tall
    for (int c = 0; c < 7; ++c) {
      int top = c < 3 ? 5 + c : 7 - (c - 2);
      s.push_back({3 + c, top, 4 + c, top + 3});
    }
    break;
  case 'c': s = {{0, 0, 12, 1}, {0, 1, 1, 12}}; break;             // outer upper-left edge
  case 'd': s = {{0, 12, 13, 13}, {12, 0, 13, 12}}; break;         // outer lower-right edge
  case 'e': s = {{1, 1, 11, 2}, {1, 2, 2, 11}}; break;             // inner upper-left edge
  case 'f': s = {{1, 11, 12, 12}, {11, 1, 12, 11}}; break;         // inner lower-right edge
  case 'g': s = {{2, 2, 11, 11}}; break;                           // box interior
  case 'i': s = {{5, 4, 7, 5}, {4, 5, 8, 7}, {5, 7, 7, 8}}; break; // radio dot
  case 'j': RadioRing(true, s); break;                             // radio ring, upper left
  case 'k': RadioRing(false, s); break;                            // radio ring, lower right
  case 'n':                                                        // radio interior
    s = {{4, 2, 8, 3}, {3, 3, 9, 4}, {2, 4, 10, 8}, {3, 8, 9, 9}, {4, 9, 8, 10}};
    break;
  case '3': Triangle(2, 3, 4, s); break; // arrow left
  case '4': Triangle(3, 9, 4, s); break; // arrow right
  case '5': Triangle(0, 5, 4, s); break; // arrow up
  case '6': Triangle(1, 7, 4, s); break; // arrow down
  case 't': Triangle(0, 4, 4, s); break; // sort mark, ascending
  case 'u': Triangle(1, 8, 4, s); break; // sort mark, descending
  case 'r':                              // close cross
    for (int i = 3; i < 10; ++i) {
      s.push_back({i, i, i + 2, i + 1});
      s.push_back({11 - i, i, 13 - i, i + 1});
    }
    break;
  }
  return s;
}

} // namespace

bool IsSymbolFace(const AnsiString& Face) {
  if (Face.size() != 7) return false;
  const char* m = "marlett";
  for (size_t i = 0; i < 7; ++i)
    if (char(std::tolower(Byte(Face[i]))) != m[i]) return false;
  return true;
}

void DrawSymbolGlyph(TDC& DC, int X, int Top, int Em, Byte Ch, COLORREF Color) {
  TPaintSource src;
  src.Pixel = ColorToPixel(Color);
  auto at = [Em](int Unit) { return (Unit * Em + 6) / 13; };
  for (const TCell& c : Shape(Ch))
    FillSurfaceRect(DC, TRect(X + at(c.X0), Top + at(c.Y0), X + at(c.X1), Top + at(c.Y1)), src);
}

} // namespace detail
