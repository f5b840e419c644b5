// The memo: a multi-line edit over CR LF text, with Lines as a view of it.

#include <algorithm>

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
  void Delete(int Index) override {
    auto l = Split();
    Check(Index, int(l.size()) - 1);
    l.erase(l.begin() + Index);
    Join(l);
  }
  void Insert(int Index, const AnsiString& S) override {
    auto l = Split();
    Check(Index, int(l.size()));
    l.insert(l.begin() + Index, S);
    Join(l);
  }

protected:
  AnsiString Get(int Index) override {
    Check(Index, GetCount() - 1);
    AnsiString t = FMemo->Text();
    int a = FMemo->LineStart(Index), b = FMemo->LineEnd(Index);
    return t.substr(size_t(a), size_t(b - a));
  }
  int GetCount() override { return FMemo->LineCount(); }
  void Put(int Index, const AnsiString& S) override {
    auto l = Split();
    Check(Index, int(l.size()) - 1);
    l[size_t(Index)] = S;
    Join(l);
  }

private:
  void Check(int Index, int Max) {
    if (Index < 0 || Index > Max) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
  }
  std::vector<AnsiString> Split() {
    std::vector<AnsiString> l;
    for (int i = 0; i < GetCount(); ++i) l.push_back(Get(i));
    return l;
  }
  void Join(const std::vector<AnsiString>& L) {
    AnsiString t;
    for (size_t i = 0; i < L.size(); ++i) {
      if (i) t += "\r\n";
      t += L[i];
    }
    FMemo->SetText(t);
  }
  TCustomMemo* FMemo;
};
} // namespace

BEGIN_PUBLISHED(TCustomMemo, TCustomEdit)
  PUBLISH_PROPERTY(Lines)
  PUBLISH_PROPERTY_DEFAULT(WantReturns, true)
  PUBLISH_PROPERTY_DEFAULT(WantTabs, false)
END_PUBLISHED(TCustomMemo, TCustomEdit)
BEGIN_PUBLISHED(TMemo, TCustomMemo)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TMemo, TCustomMemo)

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  FControlStyle.Exclude(csFixedHeight);
  FWidth = 185;
  FHeight = 89;
  SetAutoSelect(false);
  FLines = new TMemoStrings(this);
}

TCustomMemo::~TCustomMemo() { delete FLines; }

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

std::vector<int> TCustomMemo::Starts() const {
  std::vector<int> s{0};
  for (size_t i = 0; i < FText.size(); ++i)
    if (FText[i] == '\n') s.push_back(int(i + 1));
  return s;
}

int TCustomMemo::LineCount() const {
  if (FText.empty()) return 0;
  int n = int(Starts().size());
  // A break at the very end opens no line of its own.
  return FText.back() == '\n' ? n - 1 : n;
}

int TCustomMemo::LineFromChar(int Index) const {
  auto s = Starts();
  auto it = std::upper_bound(s.begin(), s.end(), Index);
  return int(it - s.begin()) - 1;
}

int TCustomMemo::LineStart(int Line) const {
  auto s = Starts();
  return s[size_t(std::clamp(Line, 0, int(s.size()) - 1))];
}

int TCustomMemo::LineEnd(int Line) const {
  auto s = Starts();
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

TPoint TCustomMemo::CaretPoint(int Index) {
  int line = LineFromChar(Index);
  int ls = LineStart(line);
  int x = FLeftMargin + TextWidthOf(FText.substr(size_t(ls), size_t(Index - ls)));
  return Point(x, 1 + (line - FTopLine) * LineHeight());
}

int TCustomMemo::CharFromPos(int X, int Y) {
  int lines = std::max(1, LineCount() + (FText.empty() || FText.back() == '\n' ? 1 : 0));
  int line = std::clamp(FTopLine + (Y - 1) / LineHeight(), 0, lines - 1);
  int a = LineStart(line), b = LineEnd(line);
  int best = a, bestDist = 1 << 30;
  for (int i = a; i <= b; ++i) {
    int d = std::abs(FLeftMargin + TextWidthOf(FText.substr(size_t(a), size_t(i - a))) - X);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void TCustomMemo::UpdateCaret() {
  if (!FHandle) return;
  int line = LineFromChar(FCaret);
  int visible = std::max(1, (ClientHeight() - 2) / LineHeight());
  if (line < FTopLine) FTopLine = line;
  else if (line >= FTopLine + visible) FTopLine = line - visible + 1;
  if (Focused()) {
    TPoint p = CaretPoint(FCaret);
    SetCaretPos(p.X, p.Y);
  }
}

void TCustomMemo::PaintWindow(HDC DC) {
  TCanvas* c = FCanvas;
  c->Lock();
  c->SetHandle(DC);
  c->Font()->Assign(FFont);
  TRect r = ClientRect();
  c->Brush()->SetColor(Enabled() ? FColor : clBtnFace);
  c->FillRect(r);
  SetBkMode(c->Handle(), TRANSPARENT);
  int lh = LineHeight();
  int selA = SelStart(), selB = SelStart() + SelLength();
  bool showSel = selB > selA && (Focused() || !HideSelection());
  auto s = Starts();
  for (int line = FTopLine; line < int(s.size()); ++line) {
    int y = 1 + (line - FTopLine) * lh;
    if (y >= r.Bottom) break;
    int a = LineStart(line), b = LineEnd(line);
    c->Font()->SetColor(Enabled() ? FFont->Color() : clGrayText);
    c->TextOut(FLeftMargin, y, FText.substr(size_t(a), size_t(b - a)));
    int sa = std::max(a, selA), sb = std::min(b, selB);
    if (showSel && sa < sb) {
      int xa = CaretPoint(sa).X, xb = CaretPoint(sb).X;
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect(xa, y, xb, y + lh));
      c->Font()->SetColor(clHighlightText);
      c->TextOut(xa, y, FText.substr(size_t(sa), size_t(sb - sa)));
    }
  }
  c->SetHandle(nullptr);
  c->Unlock();
}

void TCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int line = LineFromChar(FCaret);
  switch (Key) {
  case VK_UP:
  case VK_DOWN: {
    int target = line + (Key == VK_UP ? -1 : 1);
    int last = int(Starts().size()) - 1;
    if (target < 0 || target > last) {
      Key = 0;
      return;
    }
    TPoint p = CaretPoint(FCaret);
    MoveCaret(CharFromPos(p.X, 1 + (target - FTopLine) * LineHeight()), shift);
    Key = 0;
    return;
  }
  case VK_HOME:
    if (ctrl) break;
    MoveCaret(LineStart(line), shift);
    Key = 0;
    return;
  case VK_END:
    if (ctrl) break;
    MoveCaret(LineEnd(line), shift);
    Key = 0;
    return;
  default:
    break;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomMemo::KeyPress(char& Key) {
  if (Key == '\r' && FWantReturns && !ReadOnly()) {
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    ReplaceRange(SelStart(), SelStart() + SelLength(), "\r\n", true);
    Key = 0;
    return;
  }
  if (Key == '\t' && FWantTabs && !ReadOnly()) {
    TWinControl::KeyPress(Key);
    if (Key == 0) return;
    ReplaceRange(SelStart(), SelStart() + SelLength(), "\t", true);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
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
  default:
    TCustomEdit::Dispatch(Message);
  }
}
