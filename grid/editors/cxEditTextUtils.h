#pragma once
// The editors' text layout engine: a text is cut into rows (line breaks, word wrap, breaking
// inside words, a row limit, an end ellipsis), the rows are placed in a rectangle (alignment,
// justification, distribution over the height) and drawn, optionally with one highlighted
// character range in its own colours. Hosts lay out once and draw many times; rows point into
// the caller's text, which must outlive them.
//
// Single-byte texts (Windows-1254) on a device context with a selected font; measuring uses the
// text-extent calls, drawing the text-output calls. Every clip a row sets is undone after it.

#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TcxCanvas;

// Layout flags (a 32-bit word). Bits 0-2: the horizontal alignment; bits 4-5: the vertical one.
constexpr int cxtoLeft = 0, cxtoCenterHorizontally = 1, cxtoRight = 2,
              cxtoJustifyHorizontally = 3, // the last row of a paragraph is not justified
    cxtoJustifyAll = 4;
constexpr int cxtoTop = 0x00, cxtoCenterVertically = 0x10, cxtoBottom = 0x20,
              cxtoDistributeVertically = 0x30;
constexpr int cxtoPreventLeftExceed = 0x40; // a row never starts left of the rectangle
constexpr int cxtoPreventTopExceed = 0x80;  // the first row never starts above it
constexpr int cxtoWordBreak = 0x100;        // bit 8
constexpr int cxtoSingleLine = 0x200;       // bit 9
constexpr int cxtoExpandTabs = 0x400;       // bit 10
constexpr int cxtoEndEllipsis = 0x800;      // bit 11
constexpr int cxtoExternalLeading = 0x2000; // bit 13
constexpr int cxtoEditControl = 0x4000;     // bit 14: whole rows only; ellipsis on a row cut
constexpr int cxtoNoClip = 0x8000;          // bit 15
constexpr int cxtoAutoIndents = 0x10000;    // bit 16: kept, not used by the engine
constexpr int cxtoCharBreak = 0x20000;      // bit 17: break inside words
constexpr int cxtoCalcRect = 0x100000;      // bit 20: measure only
constexpr int cxtoCalcRowCount = 0x200000;  // bit 21: the result is the row count

struct TcxTextLayoutParams {
  Integer TextHeight = 0;
  Integer ExternalLeading = 0; // with cxtoExternalLeading only
  Integer RowHeight = 0;       // TextHeight + ExternalLeading; distribution may enlarge it
  Integer EllipsisWidth = 0;   // with cxtoEndEllipsis only
  char BreakChar = ' ';
  Byte HorzAlign = 0, VertAlign = 0;
  bool WordBreak = false, SingleLine = false, ExpandTabs = false, EndEllipsis = false,
       ExternalLeadingFlag = false, EditControl = false, NoClip = false, AutoIndents = false,
       PreventLeftExceed = false, PreventTopExceed = false, CharBreak = false, CalcRowCount = false,
       CalcRect = false;
  Integer MaxCharWidth = 0;
};

struct TcxTextRowData {
  const char* Text = nullptr; // into the caller's text
  Integer Length = 0;         // characters
  Integer Width = 0, Height = 0;
  Integer BreakCount = 0; // break characters and tabs, for justification
  Integer X = 0, Y = 0;
  Integer Offset = 0; // index of the row's first character in the whole text
};
using TcxTextRows = std::vector<TcxTextRowData>;

extern const char* const EllipsisText; // "..."

void PrepareTextParams(HDC DC, int Flags, TcxTextLayoutParams& Params);
void PrepareCanvasTextParams(TcxCanvas* Canvas, int Flags, TcxTextLayoutParams& Params);

// False exactly when a maximum row count of at least 1 cut the text (not single-line, not
// measuring).
bool MakeTextRows(HDC DC, const char* Text, int TextLength, const TRect& R,
                  const TcxTextLayoutParams& Params, TcxTextRows& Rows, int& RowCount,
                  int MaxRowCount = 0);
bool MakeCanvasTextRows(TcxCanvas* Canvas, const char* Text, int TextLength, const TRect& R,
                        const TcxTextLayoutParams& Params, TcxTextRows& Rows, int& RowCount,
                        int MaxRowCount = 0);
void PositionTextRows(HDC DC, const TRect& R, TcxTextLayoutParams& Params, TcxTextRows& Rows,
                      int RowCount);
// Answers the background mode that was in effect (and is restored).
int DrawTextRows(HDC DC, const TRect& R, const TcxTextLayoutParams& Params, const TcxTextRows& Rows,
                 int RowCount, int SelStart = 0, int SelLength = 0, TColor SelBkColor = clHighlight,
                 TColor SelTextColor = clHighlightText, bool ForceEndEllipsis = false);

// Lays out and draws in one call. With cxtoCalcRect, R is measured instead (and updated). The
// result is the height used, or the row count with cxtoCalcRowCount (or when the height is 0).
int LayoutAndDrawText(HDC DC, const AnsiString& Text, TRect& R, int Flags, int SelStart = 0,
                      int SelLength = 0, TColor SelBkColor = clHighlight,
                      TColor SelTextColor = clHighlightText, int MaxRowCount = 0,
                      int LeftIndent = 0, int RightIndent = 0);
int DrawCanvasText(TcxCanvas* Canvas, const AnsiString& Text, TRect& R, int Flags, int SelStart = 0,
                   int SelLength = 0, TColor SelBkColor = clHighlight,
                   TColor SelTextColor = clHighlightText, int MaxRowCount = 0, int LeftIndent = 0,
                   int RightIndent = 0);
int DrawTextWithoutSelection(TcxCanvas* Canvas, const AnsiString& Text, TRect& R, int Flags,
                             int MaxRowCount = 0, int LeftIndent = 0, int RightIndent = 0);

void IndentRect(TRect& R, int LeftIndent, int RightIndent);
void OutdentRect(TRect& R, int LeftIndent, int RightIndent);
// The widest of the first N rows (N capped to the rows there are).
int GetMaxRowWidth(const TcxTextRows& Rows, int N);
TSize MeasureText(HDC DC, const char* Text, int Count, bool ExpandTabs);
void MeasureRow(HDC DC, TcxTextRowData& Row, bool ExpandTabs);
