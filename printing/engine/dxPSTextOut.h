#pragma once
// The report engine's one text layout routine: every cell text, title, page header and footer
// and dialog preview is measured and drawn by dxTextOut. It works in the device context's
// logical units, so the screen preview and the printer share it; only the inset, the indents
// and the tiny-text limit are given in device pixels and converted through the DC's mapping.

#include "platform/gdi/GdiTypes.h"
#include "printing/engine/dxPSGlbl.h"

class TFont;

// The flag word. Bits 0-2 hold a TdxTextAlignX value, bits 4-5 a TdxTextAlignY value.
enum : DWORD {
  dxtoAlignXMask = 0x7,
  dxtoAlignYShift = 4,
  dxtoAlignYMask = 0x30,
  dxtoWordBreak = 0x100,         // wrap at break characters
  dxtoSingleLine = 0x200,        // one line; CR and LF are not honoured
  dxtoExpandTabs = 0x400,        // tabs expand to the default stops
  dxtoEndEllipsis = 0x800,       // the last drawn line ends in "..." when too wide
  dxtoGrayTinyText = 0x1000,     // lines under 6 device pixels high become a gray bar
  dxtoExternalLeading = 0x2000,  // the font's external leading is added to the line pitch
  dxtoWholeLinesOnly = 0x4000,   // stop before a line that would not fit completely
  dxtoNoClip = 0x8000,           // never clip; no end ellipsis, no early stop
  dxtoInset = 0x10000,           // the rectangle is inset by 2 device pixels on every side
  dxtoCharWrap = 0x20000,        // far-east locales: break inside a word when nothing else fits
  dxtoClampTextLeft = 0x40000,   // no line starts left of the rectangle
  dxtoClampTextTop = 0x80000,    // the first line never starts above the rectangle
  dxtoCalcRect = 0x100000,       // measure only: Rect becomes the rectangle the text needs
  dxtoReturnLineCount = 0x200000 // the result is the number of lines
};

// Lays Text out in R and draws it (or, with dxtoCalcRect, only measures it).
// Font: when given it is selected for the call and its colour is the text colour; otherwise the
// DC's font and text colour serve. TextColor: when not clDefault it overrides the text colour.
// LeftIndent, RightIndent: device pixels kept free inside the rectangle (after the inset).
// MaxLineCount: when above 0, at most that many lines are positioned and drawn.
// Returns the height of the laid-out text (logical units), or the number of lines with
// dxtoReturnLineCount (or when the height is 0); 0 when nothing was laid out. R changes only
// with dxtoCalcRect. The DC's font, text colour, background mode and text alignment are as
// before on return.
int dxTextOut(HDC DC, const AnsiString& Text, TRect& R, TColor TextColor, int LeftIndent,
              int RightIndent, int MaxLineCount, TFont* Font, DWORD Flags);

// The same routine under the name the printing dialogs call it by; the indents come left first,
// as in dxTextOut.
inline int DrawTextLayout(HDC DC, const AnsiString& Text, TRect& R, TColor TextColor,
                          int LeftIndent, int RightIndent, int MaxLineCount, TFont* Font,
                          DWORD Flags) {
  return dxTextOut(DC, Text, R, TextColor, LeftIndent, RightIndent, MaxLineCount, Font, Flags);
}
