// The memo: a multi-line edit over CR LF text, with Lines as a view of its hard lines, rows
// laid out for WordWrap and Alignment, the system scroll bars and the EM_ line messages.

#include <algorithm>

#include "platform/forms/Controls_internal.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
// Lines of a memo, read from and written to its text.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  void Clear() override { FMemo->SetText(""); }
  // The memo's text as it stands, without a line break added at its end.
  void SetText(const AnsiString& Value) override { FMemo->SetText(Value); }
  // Lines are spliced into the text in place: the rest of the text, its line breaks included,
  // stays as it was.
  void Delete(int Index) override {
    Check(Index, GetCount() - 1);
    AnsiString t = FMemo->Text();
    int a = FMemo->LineStart(Index), b;
    if (FMemo->LineStart(Index + 1) > a) {
      b = FMemo->LineStart(Index + 1); // through the line's break
    } else {
      // The last line takes the break before it along.
      b = int(t.size());
      if (Index > 0) a = FMemo->LineEnd(Index - 1);
    }
    t.erase(size_t(a), size_t(b - a));
    FMemo->SetText(t);
  }
  void Insert(int Index, const AnsiString& S) override {
    int n = GetCount();
    Check(Index, n);
    AnsiString t = FMemo->Text();
    if (Index == n) {
      // Appended: after a final break as it stands, else after a new one.
      if (!t.empty() && t.back() != '\n') t += "\r\n";
      t += S;
    } else {
      t.insert(size_t(FMemo->LineStart(Index)), S + "\r\n");
    }
    FMemo->SetText(t);
  }

protected:
  AnsiString Get(int Index) override {
    Check(Index, GetCount() - 1);
    int a = FMemo->LineStart(Index), b = FMemo->LineEnd(Index);
    return FMemo->Text().substr(size_t(a), size_t(b - a));
  }
  int GetCount() override { return FMemo->LineCount(); }
  void Put(int Index, const AnsiString& S) override {
    Check(Index, GetCount() - 1);
    AnsiString t = FMemo->Text();
    int a = FMemo->LineStart(Index), b = FMemo->LineEnd(Index);
    t.replace(size_t(a), size_t(b - a), S);
    FMemo->SetText(t);
  }

private:
  void Check(int Index, int Max) {
    if (Index < 0 || Index > Max)
      throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  }
  TCustomMemo* FMemo;
};
} // namespace

BEGIN_PUBLISHED(TCustomMemo, TCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(AutoSelect, false)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY(Lines)
  PUBLISH_PROPERTY_DEFAULT(ScrollBars, ssNone)
  PUBLISH_PROPERTY_DEFAULT(WantReturns, true)
  PUBLISH_PROPERTY_DEFAULT(WantTabs, false)
  PUBLISH_PROPERTY_DEFAULT(WordWrap, true)
END_PUBLISHED(TCustomMemo, TCustomEdit)
BEGIN_PUBLISHED(TMemo, TCustomMemo)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TMemo, TCustomMemo)

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  FControlStyle.Exclude(csFixedHeight);
  FWidth = 185;
  FHeight = 89;
  SetAutoSelect(false);
  FLines.reset(new TMemoStrings(this));
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

void TCustomMemo::SetWordWrap(bool Value) {
  if (!SetIfChanged(FWordWrap, Value)) return;
  FScroll = 0;
  UpdateCaret();
  Invalidate();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (!SetIfChanged(FScrollBars, Value)) return;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (!SetIfChanged(FAlignment, Value)) return;
  UpdateCaret();
  Invalidate();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

const std::vector<int>& TCustomMemo::Starts() const {
  if (FStartsValid && FStartsText == FText) return FStarts;
  FStarts.assign(1, 0);
  for (size_t i = 0; i < FText.size(); ++i)
    if (FText[i] == '\n') FStarts.push_back(int(i + 1));
  FStartsText = FText;
  FStartsValid = true;
  return FStarts;
}

int TCustomMemo::LineCount() const {
  if (FText.empty()) return 0;
  int n = int(Starts().size());
  // A break at the very end opens no line of its own.
  return FText.back() == '\n' ? n - 1 : n;
}

int TCustomMemo::LineFromChar(int Index) const {
  const auto& s = Starts();
  auto it = std::upper_bound(s.begin(), s.end(), Index);
  return int(it - s.begin()) - 1;
}

int TCustomMemo::LineStart(int Line) const {
  const auto& s = Starts();
  return s[size_t(std::clamp(Line, 0, int(s.size()) - 1))];
}

int TCustomMemo::LineEnd(int Line) const {
  const auto& s = Starts();
  Line = std::clamp(Line, 0, int(s.size()) - 1);
  if (size_t(Line + 1) >= s.size()) return int(FText.size());
  int e = s[size_t(Line + 1)] - 1; // the '\n'
  if (e > s[size_t(Line)] && FText[size_t(e - 1)] == '\r') --e;
  return e;
}

int TCustomMemo::LineHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max(1, int(tm.tmHeight));
}

const std::vector<TCustomMemo::TRow>& TCustomMemo::Rows() {
  int width = std::max(1, ClientWidth() - FLeftMargin - FRightMargin);
  if (FRowsWidth == width && FRowsWrap == FWordWrap && FRowsText == FText && !FRows.empty())
    return FRows;
  FRows.clear();
  // Cumulative widths of one hard line, measured once: Widths[k] is the width of its first k
  // characters.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  std::vector<int> widths;
  const auto& s = Starts();
  for (size_t l = 0; l < s.size(); ++l) {
    int a = s[l];
    int b = l + 1 < s.size() ? s[l + 1] - 1 : int(FText.size());
    if (b > a && FText[size_t(b - 1)] == '\r') --b;
    if (!FWordWrap || b == a) {
      FRows.push_back({a, b, false});
      continue;
    }
    widths.assign(size_t(b - a + 1), 0);
    std::vector<int> dx(size_t(b - a), 0);
    int fit = 0;
    TSize total;
    GetTextExtentExPoint(dc, FText.c_str() + a, b - a, 0x7FFFFFFF, &fit, dx.data(), &total);
    for (int k = 1; k <= b - a; ++k) widths[size_t(k)] = dx[size_t(k - 1)];
    int start = a;
    while (start < b) {
      int base = widths[size_t(start - a)];
      // The longest run from start that fits (at least one character).
      int end = start + 1;
      while (end < b && widths[size_t(end + 1 - a)] - base <= width) ++end;
      if (end < b) {
        // Break after the last blank of the run; blanks at the break stay on this row even
        // past the edge. A run without a blank breaks inside its word.
        int brk = end;
        while (brk < b && FText[size_t(brk)] == ' ') ++brk;
        if (brk == end) {
          int k = end;
          while (k > start && FText[size_t(k - 1)] != ' ') --k;
          if (k > start) brk = k;
        }
        end = brk;
      }
      FRows.push_back({start, end, end < b});
      start = end;
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  FRowsText = FText;
  FRowsWidth = width;
  FRowsWrap = FWordWrap;
  return FRows;
}

int TCustomMemo::RowCount() { return int(Rows().size()); }

int TCustomMemo::RowFromChar(int Index) {
  const auto& r = Rows();
  Index = std::clamp(Index, 0, int(FText.size()));
  // A position at a soft break starts the next row.
  auto it =
      std::upper_bound(r.begin(), r.end(), Index, [](int I, const TRow& R) { return I < R.Start; });
  return std::max(0, int(it - r.begin()) - 1);
}

int TCustomMemo::RowStart(int Row) {
  const auto& r = Rows();
  return r[size_t(std::clamp(Row, 0, int(r.size()) - 1))].Start;
}

int TCustomMemo::RowEnd(int Row) {
  const auto& r = Rows();
  return r[size_t(std::clamp(Row, 0, int(r.size()) - 1))].End;
}

int TCustomMemo::RowWidth(const TRow& R) {
  return TextWidthOf(FText.substr(size_t(R.Start), size_t(R.End - R.Start)));
}

int TCustomMemo::RowIndent(const TRow& R) {
  if (FAlignment == taLeftJustify) return 0;
  int room = ClientWidth() - FLeftMargin - FRightMargin - RowWidth(R);
  if (room <= 0) return 0;
  return FAlignment == taRightJustify ? room : room / 2;
}

TPoint TCustomMemo::CaretPoint(int Index) {
  int row = RowFromChar(Index);
  TRow r = Rows()[size_t(row)];
  int x = FLeftMargin + RowIndent(r) - FScroll +
          TextWidthOf(FText.substr(size_t(r.Start), size_t(std::min(Index, r.End) - r.Start)));
  return Point(x, 1 + (row - FTopLine) * LineHeight());
}

int TCustomMemo::CharFromPos(int X, int Y) {
  int rows = RowCount();
  int row = std::clamp(FTopLine + (Y - 1) / LineHeight(), 0, rows - 1);
  TRow r = Rows()[size_t(row)];
  // A soft-broken row ends before its last character, so that the caret stays on it.
  int last = r.Soft ? r.End - 1 : r.End;
  int x0 = FLeftMargin + RowIndent(r) - FScroll;
  int best = r.Start, bestDist = 1 << 30;
  for (int i = r.Start; i <= last; ++i) {
    int d = std::abs(x0 + TextWidthOf(FText.substr(size_t(r.Start), size_t(i - r.Start))) - X);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

int TCustomMemo::VisibleRows() { return std::max(1, (ClientHeight() - 2) / LineHeight()); }

void TCustomMemo::SetTopRow(int Value) {
  Value = std::clamp(Value, 0, std::max(0, RowCount() - VisibleRows()));
  if (!SetIfChanged(FTopLine, Value)) return;
  UpdateScrollBars();
  Invalidate();
  if (Focused()) {
    TPoint p = CaretPoint(FCaret);
    ::SetCaretPos(p.X, p.Y);
  }
}

void TCustomMemo::UpdateScrollBars() {
  if (!FHandle) return;
  bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // The bars of the style stay shown, disabled while there is nothing to scroll, as a
  // multi-line edit's do. A bar that comes or goes changes the client area the other bar measures:
  // set both again until the client area holds still.
  for (int pass = 0; pass < 3; ++pass) {
    int cw = ClientWidth(), ch = ClientHeight();
    if (vert) {
      FTopLine = std::clamp(FTopLine, 0, std::max(0, RowCount() - VisibleRows()));
      SCROLLINFO si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
      si.nMin = 0;
      si.nMax = RowCount() - 1;
      si.nPage = UINT(VisibleRows());
      si.nPos = FTopLine;
      SetScrollInfo(FHandle, SB_VERT, &si, true);
    }
    if (horz) {
      // Pixels: the widest row and the margins against the client width (nothing to scroll
      // while wrapping).
      int extent = 0;
      if (!FWordWrap) {
        for (const TRow& r : Rows()) extent = std::max(extent, RowWidth(r));
        extent += FLeftMargin + FRightMargin;
      }
      FScroll = std::clamp(FScroll, 0, std::max(0, extent - ClientWidth()));
      SCROLLINFO si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
      si.nMin = 0;
      si.nMax = std::max(0, extent - 1);
      si.nPage = UINT(std::max(0, ClientWidth()));
      si.nPos = FScroll;
      SetScrollInfo(FHandle, SB_HORZ, &si, true);
    }
    if (ClientWidth() == cw && ClientHeight() == ch) break;
  }
}

void TCustomMemo::UpdateCaret() {
  if (!FHandle) {
    FDesiredX = -1;
    return;
  }
  int row = RowFromChar(FCaret);
  int visible = VisibleRows();
  int top = FTopLine;
  if (row < top) top = row;
  else if (row >= top + visible) top = row - visible + 1;
  FTopLine = std::clamp(top, 0, std::max(0, RowCount() - visible));
  // Any caret move but a row move (which restores it) forgets the column Up/Down keep.
  FDesiredX = -1;
  // Sideways only without wrapping: the caret's x kept inside the client width.
  if (FWordWrap) {
    FScroll = 0;
  } else {
    TRow r = Rows()[size_t(row)];
    int x = FLeftMargin + RowIndent(r) +
            TextWidthOf(FText.substr(size_t(r.Start), size_t(FCaret - r.Start)));
    int width = ClientWidth();
    if (x - FScroll < FLeftMargin) FScroll = std::max(0, x - FLeftMargin);
    else if (x - FScroll > width - FRightMargin) FScroll = x - (width - FRightMargin);
  }
  UpdateScrollBars();
  if (Focused()) {
    TPoint p = CaretPoint(FCaret);
    ::SetCaretPos(p.X, p.Y);
  }
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateScrollBars(); // the bars match the text from the first paint on
}

void TCustomMemo::Resize() {
  TCustomEdit::Resize();
  UpdateCaret();
}

TPoint TCustomMemo::CaretPos() const {
  int line = LineFromChar(FCaret);
  return Point(FCaret - LineStart(line), line);
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  int line = std::clamp(Value.Y, 0, std::max(0, int(Starts().size()) - 1));
  int a = LineStart(line), b = LineEnd(line);
  MoveCaret(a + std::clamp(Value.X, 0, b - a), false);
}

void TCustomMemo::PaintWindow(HDC DC) {
  TCanvas* c = FCanvas.get();
  detail::TCanvasBinding Bound(c, DC, FFont.get(), Enabled() ? FColor : clBtnFace);
  TRect r = ClientRect();
  c->FillRect(r);
  SetBkMode(c->Handle(), TRANSPARENT);
  int lh = LineHeight();
  int selA = SelStart(), selB = SelStart() + SelLength();
  bool showSel = selB > selA && (Focused() || !HideSelection());
  const auto rows = Rows();
  for (int row = FTopLine; row < int(rows.size()); ++row) {
    int y = 1 + (row - FTopLine) * lh;
    if (y >= r.Bottom) break;
    const TRow& rw = rows[size_t(row)];
    int x0 = FLeftMargin + RowIndent(rw) - FScroll;
    c->Font()->SetColor(Enabled() ? FFont->Color() : clGrayText);
    c->TextOut(x0, y, FText.substr(size_t(rw.Start), size_t(rw.End - rw.Start)));
    int sa = std::max(rw.Start, selA), sb = std::min(rw.End, selB);
    if (showSel && sa < sb) {
      int xa = x0 + TextWidthOf(FText.substr(size_t(rw.Start), size_t(sa - rw.Start)));
      int xb = x0 + TextWidthOf(FText.substr(size_t(rw.Start), size_t(sb - rw.Start)));
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect(xa, y, xb, y + lh));
      c->Font()->SetColor(clHighlightText);
      c->TextOut(xa, y, FText.substr(size_t(sa), size_t(sb - sa)));
    }
  }
}

void TCustomMemo::MoveRows(int Delta, bool Extend) {
  int row = RowFromChar(FCaret);
  int target = std::clamp(row + Delta, 0, RowCount() - 1);
  if (FDesiredX < 0) FDesiredX = CaretPoint(FCaret).X + FScroll;
  // Scroll first when the target row is out of view, then find the column in it.
  if (target < FTopLine) SetTopRow(target);
  else if (target >= FTopLine + VisibleRows()) SetTopRow(target - VisibleRows() + 1);
  int keep = FDesiredX;
  MoveCaret(CharFromPos(keep - FScroll, 1 + (target - FTopLine) * LineHeight()), Extend);
  FDesiredX = keep;
}

void TCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int row = RowFromChar(FCaret);
  switch (Key) {
  case VK_UP:
  case VK_DOWN:
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    MoveRows(Key == VK_UP ? -1 : 1, shift);
    Key = 0;
    return;
  case VK_PRIOR:
  case VK_NEXT: {
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // A page: the view and the caret move by the rows shown (less one kept for context).
    int page = std::max(1, VisibleRows() - 1) * (Key == VK_PRIOR ? -1 : 1);
    int keep = FDesiredX < 0 ? CaretPoint(FCaret).X + FScroll : FDesiredX;
    int screenRow = row - FTopLine;
    SetTopRow(FTopLine + page);
    int target = std::clamp(row + page, 0, RowCount() - 1);
    if (target < FTopLine || target >= FTopLine + VisibleRows())
      screenRow = std::clamp(target - FTopLine, 0, VisibleRows() - 1);
    else screenRow = target - FTopLine;
    MoveCaret(CharFromPos(keep - FScroll, 1 + screenRow * LineHeight()), shift);
    FDesiredX = keep;
    Key = 0;
    return;
  }
  case VK_HOME:
  case VK_END:
    if (ctrl) break;
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    {
      TRow r = Rows()[size_t(row)];
      MoveCaret(Key == VK_HOME ? r.Start : (r.Soft ? r.End - 1 : r.End), shift);
    }
    FDesiredX = -1;
    Key = 0;
    return;
  default: break;
  }
  FDesiredX = -1;
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomMemo::KeyPress(char& Key) {
  FDesiredX = -1;
  // Enter types a line break with WantReturns; Ctrl+Enter (a line feed) always does, as in the
  // system's multi-line edit, so that a memo whose Enter goes to the form still takes one.
  if ((Key == '\n' || (Key == '\r' && FWantReturns)) && !ReadOnly()) {
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    if (MaxLength() > 0 && int(FText.size()) - SelLength() + 2 > MaxLength()) {
      Key = 0;
      return;
    }
    ReplaceRange(SelStart(), SelStart() + SelLength(), "\r\n", true);
    Key = 0;
    return;
  }
  if (Key == '\t' && FWantTabs && !ReadOnly()) {
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    if (MaxLength() > 0 && int(FText.size()) - SelLength() + 1 > MaxLength()) {
      Key = 0;
      return;
    }
    ReplaceRange(SelStart(), SelStart() + SelLength(), "\t", true);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDesiredX = -1;
  TCustomEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE: {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (FWantReturns) code |= DLGC_WANTALLKEYS;
    if (FWantTabs) code |= DLGC_WANTTAB;
    Message.Result = code;
    return;
  }
  case EM_POSFROMCHAR: {
    if (Message.WParam > FText.size()) {
      Message.Result = -1;
      return;
    }
    TPoint p = CaretPoint(int(Message.WParam));
    Message.Result = MakeLParam(p.X, p.Y);
    return;
  }
  case EM_GETLINECOUNT: Message.Result = RowCount(); return;
  case EM_GETFIRSTVISIBLELINE: Message.Result = FTopLine; return;
  case EM_LINEINDEX: {
    // WParam -1: the caret's row; past the last row: -1.
    int row = int(intptr_t(Message.WParam));
    if (row == -1) row = RowFromChar(FCaret);
    Message.Result = row < 0 || row >= RowCount() ? -1 : RowStart(row);
    return;
  }
  case EM_LINEFROMCHAR: {
    int i = int(intptr_t(Message.WParam));
    Message.Result = RowFromChar(i < 0 ? SelStart() : std::min(i, int(FText.size())));
    return;
  }
  case EM_LINELENGTH: {
    // WParam -1: the unselected characters of the rows the selection touches.
    int i = int(intptr_t(Message.WParam));
    if (i < 0) {
      int a = RowFromChar(SelStart()), b = RowFromChar(SelStart() + SelLength());
      if (a == b) Message.Result = RowEnd(a) - RowStart(a) - SelLength();
      else Message.Result = (SelStart() - RowStart(a)) + (RowEnd(b) - (SelStart() + SelLength()));
      return;
    }
    if (i > int(FText.size())) {
      Message.Result = 0;
      return;
    }
    int row = RowFromChar(i);
    Message.Result = RowEnd(row) - RowStart(row);
    return;
  }
  case EM_GETLINE: {
    // WParam the row; LParam a buffer whose first word holds its size; no terminator written.
    int row = int(intptr_t(Message.WParam));
    auto* buf = reinterpret_cast<char*>(Message.LParam);
    if (!buf || row < 0 || row >= RowCount()) {
      Message.Result = 0;
      return;
    }
    size_t room = *reinterpret_cast<const Word*>(buf);
    AnsiString t = FText.substr(size_t(RowStart(row)), size_t(RowEnd(row) - RowStart(row)));
    size_t n = std::min(room, t.size());
    std::copy(t.begin(), t.begin() + std::ptrdiff_t(n), buf);
    Message.Result = LRESULT(n);
    return;
  }
  case EM_SCROLLCARET:
    UpdateCaret();
    Invalidate();
    Message.Result = 1;
    return;
  case EM_LINESCROLL:
    SetTopRow(FTopLine + int(Message.LParam));
    if (!FWordWrap && Message.WParam) {
      FScroll = std::max(0, FScroll + int(intptr_t(Message.WParam)) * TextWidthOf("x"));
      UpdateScrollBars();
      Invalidate();
    }
    Message.Result = 1;
    return;
  case WM_VSCROLL:
    switch (LoWord(Message.WParam)) {
    case SB_LINEUP: SetTopRow(FTopLine - 1); break;
    case SB_LINEDOWN: SetTopRow(FTopLine + 1); break;
    case SB_PAGEUP: SetTopRow(FTopLine - VisibleRows()); break;
    case SB_PAGEDOWN: SetTopRow(FTopLine + VisibleRows()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTopRow(FThumb.Position(FHandle, SB_VERT, Message.WParam)); break;
    case SB_TOP: SetTopRow(0); break;
    case SB_BOTTOM: SetTopRow(RowCount()); break;
    default: return;
    }
    NotifyParent(EN_VSCROLL);
    return;
  case WM_HSCROLL: {
    if (FWordWrap) return;
    int widest = 0;
    for (const TRow& r : Rows()) widest = std::max(widest, RowWidth(r));
    int maxScroll = std::max(0, widest + FLeftMargin + FRightMargin - ClientWidth());
    int step = TextWidthOf("x");
    int pos = FScroll;
    switch (LoWord(Message.WParam)) {
    case SB_LINELEFT: pos -= step; break;
    case SB_LINERIGHT: pos += step; break;
    case SB_PAGELEFT: pos -= ClientWidth(); break;
    case SB_PAGERIGHT: pos += ClientWidth(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = FThumb.Position(FHandle, SB_HORZ, Message.WParam); break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = maxScroll; break;
    default: return;
    }
    FScroll = std::clamp(pos, 0, maxScroll);
    UpdateScrollBars();
    Invalidate();
    if (Focused()) {
      TPoint p = CaretPoint(FCaret);
      ::SetCaretPos(p.X, p.Y);
    }
    NotifyParent(EN_HSCROLL);
    return;
  }
  case WM_MOUSEWHEEL:
    SetTopRow(FTopLine - GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA * 3);
    NotifyParent(EN_VSCROLL);
    return;
  case CM_FONTCHANGED:
    FRowsWidth = -1;
    TCustomEdit::Dispatch(Message);
    UpdateCaret();
    return;
  default: TCustomEdit::Dispatch(Message);
  }
}
