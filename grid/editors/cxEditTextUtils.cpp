// Text layout: one row (MakeTextRow), all rows (MakeTextRows), positions (PositionTextRows),
// drawing (DrawTextRows) and the all-in-one entry (LayoutAndDrawText) that the editors call.
#include "grid/editors/cxEditTextUtils.h"

#include <algorithm>
#include <optional>

#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"

const char* const EllipsisText = "...";

namespace {
constexpr char TabChar = 9, CR = 13, LF = 10;
constexpr int EllipsisLength = 3;

bool IsJustify(const TcxTextLayoutParams& P) {
  return P.HorzAlign == cxtoJustifyHorizontally || P.HorzAlign == cxtoJustifyAll;
}

// Saves the clip region of a DC and puts it back (and frees the copy) on leaving the scope.
class TClipSaver {
public:
  explicit TClipSaver(HDC DC) : FDC(DC), FSaved(CreateRectRgn(0, 0, 0, 0)) {
    FHadClip = GetClipRgn(DC, FSaved) == 1;
  }
  ~TClipSaver() {
    SelectClipRgn(FDC, FHadClip ? FSaved : HRGN());
    DeleteObject(FSaved);
  }
  TClipSaver(const TClipSaver&) = delete;
  TClipSaver& operator=(const TClipSaver&) = delete;

private:
  HDC FDC;
  HRGN FSaved;
  bool FHadClip = false;
};

void IntersectClip(HDC DC, const TRect& R) {
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
}

void OutRowText(HDC DC, int X, int Y, const char* Text, int Count, bool ExpandTabs) {
  if (ExpandTabs) TabbedTextOut(DC, X, Y, Text, Count, 0, nullptr, X);
  else TextOut(DC, X, Y, Text, Count);
}

// Whether a space measured alone is as wide as its running extent: true unless justification
// gives it extra space.
bool SpaceMeasuresAsExtent(HDC DC) {
  int extent = 0;
  GetTextExtentExPoint(DC, " ", 1, 0, nullptr, &extent, nullptr);
  return MeasureText(DC, " ", 1, false).cx == extent;
}

// One row from the front of Text; Text and Remaining advance past it and the separators after.
void MakeTextRow(HDC DC, const char*& Text, int& Remaining, TcxTextRowData& Row,
                 const TcxTextLayoutParams& P, bool LastRow, int RectWidth) {
  Row = TcxTextRowData();
  Row.Text = Text;
  const bool justify = IsJustify(P);
  const bool wrap = !P.SingleLine && (P.WordBreak || justify);
  const bool charBreak = wrap && P.CharBreak;
  const bool ellipsisRow = !P.EditControl && !P.NoClip && !justify && LastRow && P.EndEllipsis;
  const bool measure = wrap || ellipsisRow || P.SingleLine;
  // The characters' widths one by one, as a measure of each alone gives them: read in chunks from
  // the DC's running extents, unless the DC's justification widens a lone space, which only a
  // measure of its own shows.
  constexpr int ChunkLength = 64;
  int extents[ChunkLength], chunkStart = 0, chunkLength = 0;
  const bool byExtents = measure && !P.ExpandTabs && SpaceMeasuresAsExtent(DC);
  auto charWidth = [&](int I) -> int {
    if (!byExtents) return MeasureText(DC, Text + I, 1, false).cx;
    if (I >= chunkStart + chunkLength) {
      chunkStart = I;
      chunkLength = std::min(ChunkLength, Remaining - I);
      GetTextExtentExPoint(DC, Text + I, chunkLength, 0, nullptr, extents, nullptr);
    }
    const int k = I - chunkStart;
    return k == 0 ? extents[0] : extents[k] - extents[k - 1];
  };
  int width = 0, lastBreak = -1;
  for (int i = 0; i < Remaining; ++i) {
    const char c = Text[i];
    if ((c == CR || c == LF) && !ellipsisRow && !P.SingleLine) {
      if (P.HorzAlign == cxtoJustifyHorizontally) Row.BreakCount = 0;
      break;
    }
    Row.Length = i + 1;
    if (c == P.BreakChar || c == TabChar) {
      ++Row.BreakCount;
      lastBreak = i;
    }
    if (!measure) continue;
    if (P.ExpandTabs) width = MeasureText(DC, Text, i + 1, true).cx;
    else width += charWidth(i);
    if (width <= RectWidth) continue;
    if (ellipsisRow || P.SingleLine) break; // the overflowing character stays
    if (lastBreak >= 0) {                   // the row ends just after the last break character
      Row.Length = lastBreak + 1;
      break;
    }
    if (charBreak) {
      if (i > 0) Row.Length = i; // a row of one character keeps it
      break;
    }
    // An unbreakable word overflows until the next break character.
  }
  if (justify)
    while (Row.Length > 0 &&
           (Text[Row.Length - 1] == P.BreakChar || Text[Row.Length - 1] == TabChar)) {
      --Row.Length;
      Row.BreakCount = std::max(0, Row.BreakCount - 1);
    }
  MeasureRow(DC, Row, P.ExpandTabs);

  // Break characters that justification dropped are skipped with the separators below.
  Text += Row.Length;
  Remaining -= Row.Length;
  bool skippedCR = false, skippedLineBreak = false;
  while (Remaining > 0 && *Text == P.BreakChar) ++Text, --Remaining;
  if (Remaining > 0 && *Text == TabChar) ++Text, --Remaining;
  if (Remaining > 0 && *Text == CR) ++Text, --Remaining, skippedCR = skippedLineBreak = true;
  if (Remaining > 0 && *Text == LF) ++Text, --Remaining, skippedLineBreak = true;
  // The blanks that begin the next line are not shown either.
  if (skippedLineBreak)
    while (Remaining > 0 && *Text == P.BreakChar) ++Text, --Remaining;
  if (P.HorzAlign == cxtoJustifyHorizontally && (skippedCR || Remaining == 0)) Row.BreakCount = 0;
}

// A single-line text of at most one chunk that fits its rectangle as a whole: the row MakeTextRow
// makes of it, measured by two calls instead of its character loop. False, Row untouched, for a
// text it leaves to MakeTextRow: one that overflows somewhere, or one the DC's justification
// widens (its whole measure then differs from its running extents, so a lone space measures
// wider than its extent too).
bool MakeWholeSingleRow(HDC DC, const char* Text, int Length, TcxTextRowData& Row,
                        const TcxTextLayoutParams& P, int RectWidth) {
  constexpr int MaxLength = 64;
  if (!P.SingleLine || P.ExpandTabs || IsJustify(P) || Length > MaxLength) return false;
  int extents[MaxLength];
  TSize running;
  GetTextExtentExPoint(DC, Text, Length, 0, nullptr, extents, &running);
  // Every prefix within the width, as the loop checks it (a negative character extra can make a
  // prefix wider than the whole).
  for (int i = 0; i < Length; ++i)
    if (extents[i] > RectWidth) return false;
  const TSize whole = MeasureText(DC, Text, Length, false);
  if (whole.cx != running.cx) return false;
  Row = TcxTextRowData();
  Row.Text = Text;
  Row.Length = Length;
  for (int i = 0; i < Length; ++i) Row.BreakCount += Text[i] == P.BreakChar || Text[i] == TabChar;
  Row.Width = whole.cx;
  Row.Height = whole.cy;
  return true;
}

bool IsLastTextRow(const TcxTextLayoutParams& P, int Height, int RowCount, int MaxRowCount,
                   int RectHeight) {
  if (P.SingleLine) return true;
  if (P.VertAlign != 0 || P.CalcRect) return MaxRowCount > 0 && RowCount >= MaxRowCount;
  if (P.EditControl && !P.NoClip) return Height + P.RowHeight > RectHeight;
  return Height > RectHeight;
}
} // namespace

// ---------------------------------------------------------------------------------------------

TSize MeasureText(HDC DC, const char* Text, int Count, bool ExpandTabs) {
  TSize size;
  if (ExpandTabs) {
    DWORD extent = GetTabbedTextExtent(DC, Text, Count, 0, nullptr);
    size.cx = int(extent & 0xFFFF);
    size.cy = int(extent >> 16);
  } else GetTextExtentPoint32(DC, Text, Count, &size);
  return size;
}

void MeasureRow(HDC DC, TcxTextRowData& Row, bool ExpandTabs) {
  TSize size = MeasureText(DC, Row.Text, Row.Length, ExpandTabs);
  Row.Width = size.cx;
  Row.Height = size.cy;
}

void IndentRect(TRect& R, int LeftIndent, int RightIndent) {
  R.Left += LeftIndent;
  R.Right -= RightIndent;
}

void OutdentRect(TRect& R, int LeftIndent, int RightIndent) {
  R.Left -= LeftIndent;
  R.Right += RightIndent;
}

int GetMaxRowWidth(const TcxTextRows& Rows, int N) {
  N = std::min(N, int(Rows.size()));
  int result = 0;
  for (int i = 0; i < N; ++i) result = std::max(result, Rows[size_t(i)].Width);
  return result;
}

void PrepareTextParams(HDC DC, int Flags, TcxTextLayoutParams& Params) {
  TEXTMETRIC tm{};
  GetTextMetrics(DC, &tm);
  Params = TcxTextLayoutParams();
  Params.TextHeight = tm.tmHeight;
  Params.ExternalLeadingFlag = Flags & cxtoExternalLeading;
  Params.ExternalLeading = Params.ExternalLeadingFlag ? tm.tmExternalLeading : 0;
  Params.RowHeight = Params.TextHeight + Params.ExternalLeading;
  Params.EndEllipsis = Flags & cxtoEndEllipsis;
  Params.EllipsisWidth =
      Params.EndEllipsis ? MeasureText(DC, EllipsisText, EllipsisLength, false).cx : 0;
  Params.BreakChar = tm.tmBreakChar ? tm.tmBreakChar : ' ';
  Params.HorzAlign = Byte(Flags & 7);
  Params.VertAlign = Byte((Flags >> 4) & 3);
  Params.WordBreak = Flags & cxtoWordBreak;
  Params.SingleLine = Flags & cxtoSingleLine;
  Params.ExpandTabs = Flags & cxtoExpandTabs;
  Params.EditControl = Flags & cxtoEditControl;
  Params.NoClip = Flags & cxtoNoClip;
  Params.AutoIndents = Flags & cxtoAutoIndents;
  Params.PreventLeftExceed = Flags & cxtoPreventLeftExceed;
  Params.PreventTopExceed = Flags & cxtoPreventTopExceed;
  // Single-byte code page only: the multi-byte rule of the flag never applies here.
  Params.CharBreak = Flags & cxtoCharBreak;
  Params.CalcRowCount = Flags & cxtoCalcRowCount;
  Params.CalcRect = Flags & cxtoCalcRect;
  Params.MaxCharWidth = tm.tmMaxCharWidth;
}

void PrepareCanvasTextParams(TcxCanvas* Canvas, int Flags, TcxTextLayoutParams& Params) {
  PrepareTextParams(Canvas->Handle(), Flags, Params);
}

bool MakeTextRows(HDC DC, const char* Text, int TextLength, const TRect& R,
                  const TcxTextLayoutParams& Params, TcxTextRows& Rows, int& RowCount,
                  int MaxRowCount) {
  Rows.clear();
  RowCount = 0;
  if (TextLength <= 0) return true;
  if (Params.CalcRect && Params.SingleLine) {
    Rows.resize(1);
    Rows[0].Text = Text;
    Rows[0].Length = TextLength;
    MeasureRow(DC, Rows[0], Params.ExpandTabs);
    RowCount = 1;
    return true;
  }
  // A single line is one row, whatever the height; most cells' texts fit it whole.
  Rows.resize(1);
  if (MakeWholeSingleRow(DC, Text, TextLength, Rows[0], Params, R.Width())) {
    RowCount = 1;
    return true;
  }
  Rows.clear();
  const char* p = Text;
  int remaining = TextLength, height = 0;
  bool last = false;
  while (remaining > 0 && !last) {
    if (RowCount == int(Rows.size())) Rows.resize(Rows.size() + 4);
    height += Params.RowHeight;
    last = IsLastTextRow(Params, height, RowCount + 1, MaxRowCount, R.Height());
    const int offset = int(p - Text);
    TcxTextRowData& row = Rows[size_t(RowCount)];
    MakeTextRow(DC, p, remaining, row, Params, last, R.Width());
    row.Offset = offset;
    ++RowCount;
  }
  Rows.resize(size_t(RowCount));
  return !(!Params.SingleLine && !Params.CalcRect && MaxRowCount >= 1 && RowCount == MaxRowCount &&
           remaining > 0);
}

bool MakeCanvasTextRows(TcxCanvas* Canvas, const char* Text, int TextLength, const TRect& R,
                        const TcxTextLayoutParams& Params, TcxTextRows& Rows, int& RowCount,
                        int MaxRowCount) {
  return MakeTextRows(Canvas->Handle(), Text, TextLength, R, Params, Rows, RowCount, MaxRowCount);
}

void PositionTextRows(HDC, const TRect& R, TcxTextLayoutParams& Params, TcxTextRows& Rows,
                      int RowCount) {
  RowCount = std::min(RowCount, int(Rows.size()));
  if (RowCount <= 0) return;
  int extra = 0;
  if (Params.VertAlign == 3 && RowCount > 1) {
    const int free = R.Height() - Params.TextHeight;
    if (Params.TextHeight * (RowCount - 1) < free) {
      Params.RowHeight = free / (RowCount - 1);
      extra = free % (RowCount - 1);
    }
  }
  int top;
  switch (Params.VertAlign) {
  case 1: top = R.Top + (R.Height() - RowCount * Params.RowHeight) / 2; break;
  case 2: top = R.Bottom - RowCount * Params.RowHeight + Params.ExternalLeading; break;
  default: top = R.Top;
  }
  if (Params.PreventTopExceed) top = std::max(top, R.Top);
  for (int i = 0; i < RowCount; ++i) {
    TcxTextRowData& row = Rows[size_t(i)];
    switch (Params.HorzAlign) {
    case cxtoCenterHorizontally: row.X = R.Left + (R.Width() - row.Width) / 2; break;
    case cxtoRight: row.X = R.Right - row.Width; break;
    default: row.X = R.Left;
    }
    if (Params.PreventLeftExceed) row.X = std::max(row.X, R.Left);
    row.Y = top;
    top += Params.RowHeight;
    if (extra > 0) {
      ++top;
      --extra;
    }
  }
}

int DrawTextRows(HDC DC, const TRect& R, const TcxTextLayoutParams& Params, const TcxTextRows& Rows,
                 int RowCount, int SelStart, int SelLength, TColor SelBkColor, TColor SelTextColor,
                 bool ForceEndEllipsis) {
  RowCount = std::min(RowCount, int(Rows.size()));
  const int prevBkMode = SetBkMode(DC, TRANSPARENT);
  HBRUSH selBrush{};
  if (SelLength > 0) selBrush = CreateSolidBrush(ColorToRGB(SelBkColor));
  const COLORREF selText = ColorToRGB(SelTextColor);
  const int rectWidth = R.Width();
  for (int i = 0; i < RowCount; ++i) {
    TcxTextRowData row = Rows[size_t(i)];
    const bool lastRow = i == RowCount - 1;
    const int rowBottom = row.Y + Params.RowHeight;
    const TRect band(R.Left, row.Y, R.Right, rowBottom);
    if (row.Length <= 0) {
      if (lastRow && ForceEndEllipsis && Params.EndEllipsis)
        OutRowText(DC, std::max(row.X, R.Left), row.Y, EllipsisText, EllipsisLength, false);
      continue;
    }
    const bool ellipsis =
        lastRow && Params.EndEllipsis && (ForceEndEllipsis || row.Width > rectWidth);
    const bool justify = IsJustify(Params) && !ellipsis && row.BreakCount > 0;
    if (justify) SetTextJustification(DC, rectWidth - row.Width, row.BreakCount);
    {
      // The clip region is saved only for a row that narrows it: the nested savers below put
      // back what they change themselves.
      std::optional<TClipSaver> clip;
      if (!Params.NoClip && (row.Width > rectWidth || row.Y < R.Top || rowBottom > R.Bottom)) {
        clip.emplace(DC);
        TRect clipRect;
        IntersectRect(clipRect, band, R);
        IntersectClip(DC, clipRect);
      }
      if (ellipsis) {
        // The characters that leave room for the ellipsis, at least one; such a row starts
        // inside the rectangle so that the ellipsis stands right after it.
        int n = row.Length;
        while (n > 1 && MeasureText(DC, row.Text, n, Params.ExpandTabs).cx >
                            rectWidth - Params.EllipsisWidth)
          --n;
        row.Length = n;
        MeasureRow(DC, row, Params.ExpandTabs);
        row.X = std::max(row.X, R.Left);
      }
      OutRowText(DC, row.X, row.Y, row.Text, row.Length, Params.ExpandTabs);
      // The part of the highlighted range inside this row.
      const int from = std::max(SelStart, row.Offset) - row.Offset;
      const int to = std::min(SelStart + SelLength, row.Offset + row.Length) - row.Offset;
      if (SelLength > 0 && from < to) {
        const int x1 =
            row.X + (from > 0 ? MeasureText(DC, row.Text, from, Params.ExpandTabs).cx : 0);
        const int x2 = row.X + MeasureText(DC, row.Text, to, Params.ExpandTabs).cx;
        TRect sel(x1, row.Y, x2, rowBottom);
        FillRect(DC, &sel, selBrush);
        TClipSaver selClip(DC);
        IntersectClip(DC, sel);
        const COLORREF oldColor = SetTextColor(DC, selText);
        OutRowText(DC, row.X, row.Y, row.Text, row.Length, Params.ExpandTabs);
        SetTextColor(DC, oldColor);
      }
      if (ellipsis) {
        const int x = row.X + row.Width;
        if (x < R.Right) {
          TClipSaver ellipsisClip(DC);
          if (!Params.NoClip && x + Params.EllipsisWidth > R.Right) IntersectClip(DC, band);
          OutRowText(DC, x, row.Y, EllipsisText, EllipsisLength, false);
        }
      }
    }
    if (justify) SetTextJustification(DC, 0, 0);
  }
  if (selBrush) DeleteObject(selBrush);
  SetBkMode(DC, prevBkMode);
  return prevBkMode;
}

int LayoutAndDrawText(HDC DC, const AnsiString& Text, TRect& R, int Flags, int SelStart,
                      int SelLength, TColor SelBkColor, TColor SelTextColor, int MaxRowCount,
                      int LeftIndent, int RightIndent) {
  if (Text.empty()) return 0;
  TcxTextLayoutParams params;
  PrepareTextParams(DC, Flags, params);
  TRect r = R;
  IndentRect(r, LeftIndent, RightIndent);
  if (params.CalcRect ? r.Width() <= 0 : (r.Width() <= 0 || r.Height() <= 0)) return 0;
  TcxTextRows rows;
  int rowCount = 0;
  const bool complete =
      MakeTextRows(DC, Text.data(), Length(Text), r, params, rows, rowCount, MaxRowCount);
  if (params.CalcRect) {
    if (MaxRowCount > 0) rowCount = std::min(rowCount, MaxRowCount);
    r.Right = r.Left + GetMaxRowWidth(rows, rowCount);
    if (!params.SingleLine) {
      MakeTextRows(DC, Text.data(), Length(Text), r, params, rows, rowCount, MaxRowCount);
      if (MaxRowCount > 0) rowCount = std::min(rowCount, MaxRowCount);
    }
    PositionTextRows(DC, r, params, rows, rowCount);
    if (rowCount > 0) r.Bottom = rows[size_t(rowCount - 1)].Y + params.TextHeight;
    OutdentRect(r, LeftIndent, RightIndent);
    R = r;
    IndentRect(r, LeftIndent, RightIndent);
  } else {
    bool force = false;
    if (MaxRowCount > 0 && rowCount >= MaxRowCount) {
      rowCount = MaxRowCount;
      force = !complete && params.EndEllipsis && params.EditControl && !params.SingleLine;
    }
    PositionTextRows(DC, r, params, rows, rowCount);
    if (SelStart < 0 || SelStart >= Length(Text)) SelLength = 0;
    else SelLength = std::min(SelLength, Length(Text) - SelStart);
    DrawTextRows(DC, r, params, rows, rowCount, SelStart, SelLength, SelBkColor, SelTextColor,
                 force);
  }
  if (rowCount <= 0) return 0;
  const int height = rows[size_t(rowCount - 1)].Y + params.TextHeight - r.Top;
  return params.CalcRowCount || height == 0 ? rowCount : height;
}

int DrawCanvasText(TcxCanvas* Canvas, const AnsiString& Text, TRect& R, int Flags, int SelStart,
                   int SelLength, TColor SelBkColor, TColor SelTextColor, int MaxRowCount,
                   int LeftIndent, int RightIndent) {
  return LayoutAndDrawText(Canvas->Handle(), Text, R, Flags, SelStart, SelLength, SelBkColor,
                           SelTextColor, MaxRowCount, LeftIndent, RightIndent);
}

int DrawTextWithoutSelection(TcxCanvas* Canvas, const AnsiString& Text, TRect& R, int Flags,
                             int MaxRowCount, int LeftIndent, int RightIndent) {
  return DrawCanvasText(Canvas, Text, R, Flags, 0, 0, clHighlight, Canvas->Font()->Color(),
                        MaxRowCount, LeftIndent, RightIndent);
}
