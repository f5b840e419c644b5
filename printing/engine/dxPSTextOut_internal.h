#pragma once
// The text layout's working records, for its tests and its benchmark.

#include <vector>

#include "printing/engine/dxPSTextOut.h"

namespace detail {

// Derived from the flags and the DC's selected font for one call.
struct TdxTextParams {
  int LineHeight = 0;      // height of "Wg" (the font's cell height), logical units
  int ExternalLeading = 0; // the font's external leading with dxtoExternalLeading, else 0
  int LinePitch = 0;       // LineHeight + ExternalLeading; vertical distribution may change it
  int OnePixel = 1;        // logical width of one device pixel
  int EllipsisWidth = 0;   // width of "..." (with dxtoEndEllipsis, else 0)
  int TabStep = 8;         // the default tab stops' distance: 8 average character widths
  char BreakChar = ' ';
  bool IsBold = false;
  TdxTextAlignX AlignX = taLeft;
  TdxTextAlignY AlignY = taTop;
  bool WordBreak = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false,
       GrayTinyText = false, ExternalLeadingOn = false, WholeLinesOnly = false, NoClip = false,
       Inset = false, CharWrap = false, ClampTextLeft = false, ClampTextTop = false,
       CalcRect = false, ReturnLineCount = false;
};

// One laid-out line.
struct TdxTextLine {
  int Text = 0;   // offset of its first byte in the text
  int Length = 0; // bytes
  int Width = 0, Height = 0;
  int BreakCount = 0; // break characters in the line, for justification
  int X = 0, Y = 0;   // where it is drawn, logical units
};

// What one call laid out: the text rectangle (after inset and indents), the parameters and the
// positioned lines. Nothing is drawn; the DC's font is left as it was.
struct TdxTextLayout {
  TRect TextRect;
  TdxTextParams Params;
  std::vector<TdxTextLine> Lines;
};
TdxTextLayout LayOutText(HDC DC, const AnsiString& Text, const TRect& R, int LeftIndent,
                         int RightIndent, int MaxLineCount, TFont* Font, DWORD Flags);

// The platform has no far-east system locale; tests switch one on to reach the character wrap.
void SetFarEastLocale(bool On);

} // namespace detail
