// DrawText/DrawTextEx: line breaking, prefixes, tabs, ellipses, alignment and CALCRECT.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Gdi_internal.h"

using namespace detail;

namespace {
// Lays out a block of text in a rectangle, then either reports its size or draws it. DrawText and
// DrawTextEx share DrawTextImpl, which strips the prefixes, has BreakLines cut the text into
// lines, shortens wide lines with ellipses, measures them, and stops there for DT_CALCRECT or goes
// on to draw line by line. TLayout carries the font, flags and tab width through these steps, so
// breaking, shortening and aligning measure alike. The order matters: the underlined character is
// located while the lines are still exact pieces of the stripped text.
struct TLine {
  std::string Text;
  int Underline = -1; // index in Text of the prefixed character; -1: none
};

// The measuring context of one call. TabWidth must be at least 1, since Width divides by it.
struct TLayout {
  TDC& DC;
  TRealFont& Font;
  UINT Format;
  int TabWidth;

  int Width(const std::string& S) const {
    if (!(Format & DT_EXPANDTABS)) return TextWidthOf(Font, S.data(), int(S.size()));
    int x = 0, start = 0;
    // Runs one step past the end so that the piece after the last tab is measured too.
    for (size_t i = 0; i <= S.size(); ++i) {
      if (i < S.size() && S[i] != '\t') continue;
      x += TextWidthOf(Font, S.data() + start, int(i) - start);
      // A tab moves to the next stop strictly beyond x: with stops of 40, both 40 and 79 go to 80.
      if (i < S.size()) x = (x / TabWidth + 1) * TabWidth;
      start = int(i) + 1;
    }
    return x;
  }
};

// Shortens the line to fit Width with "..." at the end.
void EndEllipsis(const TLayout& L, TLine& Line, int Width) {
  if (L.Width(Line.Text) <= Width) return;
  std::string s = Line.Text;
  while (!s.empty() && L.Width(s + "...") > Width) s.pop_back();
  // The underlined character was cut away with the tail, so the mark goes too.
  if (Line.Underline >= int(s.size())) Line.Underline = -1;
  // When not even the dots fit, s is empty and the line becomes "..." all the same.
  Line.Text = s + "...";
}

// Replaces the middle of a path with "...", keeping its last component.
void PathEllipsis(const TLayout& L, TLine& Line, int Width) {
  if (L.Width(Line.Text) <= Width) return;
  size_t sep = Line.Text.find_last_of("\\/");
  if (sep == std::string::npos) {
    EndEllipsis(L, Line, Width);
    return;
  }
  // The tail keeps its separator and is never shortened: "C:\docs\a.txt" may become
  // "C:\d...\a.txt", and at the narrowest "...\a.txt", even if that is still too wide.
  std::string head = Line.Text.substr(0, sep), tail = Line.Text.substr(sep);
  while (!head.empty() && L.Width(head + "..." + tail) > Width) head.pop_back();
  Line.Underline = Line.Underline < int(head.size()) ? Line.Underline : -1;
  Line.Text = head + "..." + tail;
}

// Splits text into lines: CR LF, LF and CR break unless SINGLELINE; WORDBREAK wraps at spaces to
// Width. A word wider than the line stays whole, except under EDITCONTROL, which breaks it.
std::vector<TLine> BreakLines(const TLayout& L, const std::string& Text, int Width) {
  std::vector<std::string> paragraphs;
  if (L.Format & DT_SINGLELINE) paragraphs.push_back(Text);
  else {
    std::string cur;
    for (size_t i = 0; i < Text.size(); ++i) {
      char c = Text[i];
      if (c == '\r' || c == '\n') {
        paragraphs.push_back(cur);
        cur.clear();
        // CR LF counts as one break; without the skip, the LF would add an empty line.
        if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        continue;
      }
      cur += c;
    }
    // Pushed even when empty: "a\n" gives two lines, and an empty text gives one.
    paragraphs.push_back(cur);
  }
  std::vector<TLine> lines;
  bool wrap = (L.Format & DT_WORDBREAK) && !(L.Format & DT_SINGLELINE);
  for (const std::string& p : paragraphs) {
    if (!wrap) {
      lines.push_back({p, -1});
      continue;
    }
    size_t pos = 0;
    // Lets an empty paragraph through the loop once, so that a blank line keeps its place.
    bool first = true;
    while (pos < p.size() || first) {
      // Grows the line a word at a time, each word taken with the spaces before it. If five
      // characters fit, "aa bb cc" is tried at 2, 5 and 8, lastFit stays 5, and the lines are "aa
      // bb" and "cc".
      first = false;
      // Longest prefix ending at a word end that fits.
      size_t end = pos, lastFit = std::string::npos;
      while (end <= p.size()) {
        size_t wordEnd = end;
        while (wordEnd < p.size() && p[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < p.size() && p[wordEnd] != ' ') ++wordEnd;
        if (wordEnd == end) break;
        if (L.Width(p.substr(pos, wordEnd - pos)) <= Width) {
          lastFit = wordEnd;
          end = wordEnd;
          if (wordEnd >= p.size()) break;
        } else break;
      }
      size_t cut;
      if (lastFit != std::string::npos) cut = lastFit;
      else {
        // The first word does not fit.
        size_t wordEnd = pos;
        while (wordEnd < p.size() && p[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < p.size() && p[wordEnd] != ' ') ++wordEnd;
        cut = wordEnd;
        if (L.Format & DT_EDITCONTROL) {
          // At least one character is taken whatever the width, or pos would not advance and the
          // loop would not end. With room for three, "abcdefgh" becomes "abc", "def", "gh".
          size_t k = pos + 1;
          while (k < wordEnd && L.Width(p.substr(pos, k + 1 - pos)) <= Width) ++k;
          cut = k;
        }
      }
      std::string line = p.substr(pos, cut - pos);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back({line, -1});
      // The spaces at a wrap belong to neither line; those opening a paragraph stay as its indent.
      pos = cut;
      while (pos < p.size() && p[pos] == ' ') ++pos;
    }
  }
  return lines;
}

int DrawTextImpl(HDC Handle, const char* Text, int Count, TRect* R, UINT Format,
                 DRAWTEXTPARAMS* Params) {
  TDC* dc = LookupDC(Handle);
  if (!dc || !R) return 0;
  if (!Text) Count = 0;
  if (Count < 0) Count = int(std::strlen(Text));
  if (!(Format & DT_CALCRECT))
    Record(*dc, "DrawText", {R->Left, R->Top, R->Right, R->Bottom, int(Format)}, dc->S.TextColor,
           Text, Count);
  TRecordScope scope(*dc);
  TRealFont& f = RealFontOf(*dc);
  int lineHeight = f.Height + ((Format & DT_EXTERNALLEADING) ? f.ExternalLeading : 0);
  int tabChars = 8;
  if (Format & DT_TABSTOP) tabChars = int((Format >> 8) & 0xFF);
  if (Params && Params->iTabLength > 0) tabChars = Params->iTabLength;
  // DT_CALCRECT and DT_NOPREFIX lie in this byte: a tab count of 4 is 0x400, which the tests below
  // would take for DT_CALCRECT.
  if (Format & DT_TABSTOP) Format &= ~UINT(0xFF00) | DT_TABSTOP; // the high byte was the tab count
  TLayout L{*dc, f, Format, std::max(1, tabChars * std::max(1, f.AveWidth))};

  TRect rc = *R;
  if (Params) {
    rc.Left += Params->iLeftMargin;
    rc.Right -= Params->iRightMargin;
  }
  int width = rc.Width();

  if (Count == 0) {
    if (Format & DT_CALCRECT) {
      R->Right = R->Left;
      R->Bottom = (Format & DT_SINGLELINE) ? R->Top + lineHeight : R->Top;
    }
    return (Format & DT_SINGLELINE) ? lineHeight : 0;
  }

  std::string text(Text, size_t(Count));
  std::vector<TLine> lines;
  bool prefixes = !(Format & DT_NOPREFIX);
  if (prefixes) {
    // Prefixes are removed before measuring and breaking; the underlined character is then
    // found again in its line.
    const std::string& raw = text;
    std::string stripped;
    std::vector<int> marks; // positions of underlined chars in the stripped text
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '&') {
        if (i + 1 < raw.size() && raw[i + 1] == '&') {
          stripped += '&';
          ++i;
          continue;
        }
        // The mark is where the next character will land: "Save &As" becomes "Save As" with mark
        // 5. A lone ampersand at the end is dropped without a mark.
        if (i + 1 < raw.size()) marks.push_back(int(stripped.size()));
        continue;
      }
      stripped += raw[i];
    }
    // The last prefix wins: "&A&B" underlines the B.
    int mark = marks.empty() ? -1 : marks.back();
    lines = BreakLines(L, stripped, width);
    // Find the line holding the mark by walking the stripped text.
    if (mark >= 0) {
      // Lines occur in order in the stripped text, with only breaks and spaces between them, so
      // each search starts where the previous line ended. For "Save &As" wrapped after "Save", the
      // second line is found at 5 and its Underline is 0.
      size_t pos = 0;
      for (TLine& ln : lines) {
        size_t at = stripped.find(ln.Text, pos);
        if (at == std::string::npos) break;
        if (mark >= int(at) && mark < int(at + ln.Text.size())) {
          ln.Underline = mark - int(at);
          break;
        }
        pos = at + ln.Text.size();
      }
    }
  } else {
    lines = BreakLines(L, text, width);
  }

  // Must follow the search above, as a shortened line no longer occurs in the stripped text.
  if (Format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (TLine& ln : lines) {
      if (Format & DT_PATH_ELLIPSIS) PathEllipsis(L, ln, width);
      else EndEllipsis(L, ln, width);
    }

  int maxWidth = 0;
  for (const TLine& ln : lines) maxWidth = std::max(maxWidth, L.Width(ln.Text));
  int total = int(lines.size()) * lineHeight;

  if (Format & DT_CALCRECT) {
    // Lines were measured inside the margins, so these are added back to give the outer rectangle.
    R->Right = R->Left + maxWidth + (Params ? Params->iLeftMargin + Params->iRightMargin : 0);
    R->Bottom = R->Top + total;
    if (Params) Params->uiLengthDrawn = UINT(Count);
    return total;
  }

  int y = rc.Top;
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER) y = rc.Top + (rc.Height() - lineHeight) / 2;
    else if (Format & DT_BOTTOM) y = rc.Bottom - lineHeight;
  }
  int top = y;

  HDC self = Handle;
  int saved = 0;
  if (!(Format & DT_NOCLIP)) {
    saved = SaveDC(self);
    // Clips to the caller's rectangle, not the one narrowed by margins.
    IntersectClipRect(self, R->Left, R->Top, R->Right, R->Bottom);
  }
  // x and y below are the top left corner of each line, so the DC's own alignment is set aside
  // while drawing. It is put back by hand because under DT_NOCLIP there is no saved state to
  // restore.
  UINT align = dc->S.TextAlign;
  dc->S.TextAlign = TA_LEFT | TA_TOP;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TLine& ln = lines[i];
    // EDITCONTROL leaves out a last line that would show only in part.
    if ((Format & DT_EDITCONTROL) && i > 0 && y + lineHeight > rc.Bottom) break;
    int lw = L.Width(ln.Text);
    int x = rc.Left;
    if (Format & DT_CENTER) x = (rc.Left + rc.Right - lw) / 2;
    else if (Format & DT_RIGHT) x = rc.Right - lw;
    if (!(Format & DT_PREFIXONLY)) {
      if (Format & DT_EXPANDTABS) {
        int stop = L.TabWidth;
        {
          int cx = 0;
          size_t start = 0;
          // Repeats the tab arithmetic of TLayout::Width; the two must change together, or aligned
          // text and underlines would drift from what is drawn.
          for (size_t k = 0; k <= ln.Text.size(); ++k) {
            if (k < ln.Text.size() && ln.Text[k] != '\t') continue;
            if (k > start)
              ExtTextOut(self, x + cx, y, 0, nullptr, ln.Text.data() + start, int(k - start),
                         nullptr);
            cx += TextWidthOf(f, ln.Text.data() + start, int(k - start));
            if (k < ln.Text.size()) cx = (cx / stop + 1) * stop;
            start = k + 1;
          }
        }
      } else {
        ExtTextOut(self, x, y, 0, nullptr, ln.Text.data(), int(ln.Text.size()), nullptr);
      }
    }
    if (ln.Underline >= 0 && !(Format & DT_HIDEPREFIX)) {
      std::string before = ln.Text.substr(0, size_t(ln.Underline));
      int ux = x + L.Width(before);
      // The cast keeps characters above 127 from indexing the table with a negative number where
      // char is signed.
      int uw = f.Advance[Byte(ln.Text[size_t(ln.Underline)])];
      TPoint a = LPtoSurface(*dc, TPoint(ux, y + f.Ascent));
      TPaintSource s;
      s.Pixel = ColorToPixel(dc->S.TextColor);
      FillSurfaceRect(*dc, TRect(a.X, a.Y, a.X + uw, a.Y + 1), s);
    }
    y += lineHeight;
  }
  dc->S.TextAlign = align;
  if (saved) RestoreDC(self, saved);
  if (Params) Params->uiLengthDrawn = UINT(Count);
  // Here the result is the distance from the rectangle's top to the text's bottom: a 16 high line
  // centred in 30 starts at 7 and returns 23.
  if (Format & (DT_VCENTER | DT_BOTTOM)) return top - R->Top + total;
  return total;
}
} // namespace

int DrawText(HDC DC, const char* Text, int Count, TRect* R, UINT Format) {
  return DrawTextImpl(DC, Text, Count, R, Format, nullptr);
}

// Text is only read; ellipses go into the lines' own copies.
int DrawTextEx(HDC DC, char* Text, int Count, TRect* R, UINT Format, DRAWTEXTPARAMS* Params) {
  return DrawTextImpl(DC, Text, Count, R, Format, Params);
}
