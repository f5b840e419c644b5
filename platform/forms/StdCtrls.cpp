// Label, edit, buttons, check and radio boxes, group box.

#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/ResStrings.h"
#include "platform/forms/Controls_internal.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"

// Implements a label, a text edit, push buttons, check and radio boxes and a group box by painting
// them and answering their messages here. State lives in fields: setters store a value and
// invalidate, and the paint methods later draw from those fields. In the edit, typing, pasting and
// deleting meet in ReplaceRange, which ends in TextChanged; that sends EN_CHANGE to the parent
// window, and Change runs when it returns as CN_COMMAND. The buttons share pressed-state tracking
// in TButtonControl and differ in DrawButton and in what a click does. In the check and radio
// boxes a click changes the state first, and SetState then raises the click event.
RESOURCESTRING(SScrollBarRange, "Scrollbar property out of range")

BEGIN_PUBLISHED(TLabel, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, true)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(Layout, tlTop)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY_DEFAULT(WordWrap, false)
  PUBLISH_PROPERTY_DEFAULT(ShowAccelChar, true)
  PUBLISH_PROPERTY(FocusControl)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TLabel, TGraphicControl)

BEGIN_PUBLISHED(TCustomEdit, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT_AS(Cursor, crIBeam, CursorTypeInfo)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY_DEFAULT(MaxLength, 0)
  PUBLISH_PROPERTY_DEFAULT(PasswordChar, '\0')
  PUBLISH_PROPERTY_DEFAULT(CharCase, ecNormal)
  PUBLISH_PROPERTY_DEFAULT(ReadOnly, false)
  PUBLISH_PROPERTY_DEFAULT(AutoSelect, true)
  PUBLISH_PROPERTY_DEFAULT(HideSelection, true)
  PUBLISH_PROPERTY_DEFAULT(OEMConvert, false)
  PUBLISH_PROPERTY(OnChange)
END_PUBLISHED(TCustomEdit, TWinControl)

BEGIN_PUBLISHED(TEdit, TCustomEdit)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TEdit, TCustomEdit)

IMPLEMENT_CLASS(TButtonControl, TWinControl)

BEGIN_PUBLISHED(TButton, TButtonControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(Default, false)
  PUBLISH_PROPERTY_DEFAULT(Cancel, false)
  PUBLISH_PROPERTY_DEFAULT(ModalResult, 0)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TButton, TButtonControl)

BEGIN_PUBLISHED(TCustomCheckBox, TButtonControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(State, cbUnchecked)
  PUBLISH_PROPERTY_NOT_STORED(Checked)
  PUBLISH_PROPERTY_DEFAULT(AllowGrayed, false)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taRightJustify)
END_PUBLISHED(TCustomCheckBox, TButtonControl)

BEGIN_PUBLISHED(TCheckBox, TCustomCheckBox)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TCheckBox, TCustomCheckBox)
BEGIN_PUBLISHED(TRadioButton, TCustomCheckBox)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRadioButton, TCustomCheckBox)
BEGIN_PUBLISHED(TGroupBox, TCustomControl)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TGroupBox, TCustomControl)

namespace {
// Draws Text with the control's font on DC; returns the rectangle DrawText reports.
void PrepareText(TCanvas* Canvas, TColor Color) {
  // Sets just the font colour and the background mode; the caller draws. Transparent mode keeps
  // the text from painting a box over what was filled behind it.
  Canvas->Font()->SetColor(Color);
  SetBkMode(Canvas->Handle(), TRANSPARENT);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TLabel
TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // csOpaque goes with FTransparent being false; SetTransparent keeps the two in step.
  FControlStyle = {csCaptureMouse, csClickEvents,  csSetCaption,
                   csOpaque,       csReplicatable, csDoubleClicks};
  FWidth = 65;
  FHeight = 17;
  FAutoSize = true;
}

// Measuring and painting both take their flags from here, so the measured size matches the lines
// that get drawn. The vertical layout is missing on purpose: DT_VCENTER works for single-line text
// only, so Paint shifts the rectangle itself.
UINT TLabel::TextFlags() const {
  UINT f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  // Without DT_NOPREFIX, DrawText swallows an "&" and underlines the character after it.
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  switch (FAlignment) {
  case taRightJustify: f |= DT_RIGHT; break;
  case taCenter: f |= DT_CENTER; break;
  default: f |= DT_LEFT; break;
  }
  return f;
}

void TLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(FColor);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  AnsiString text = Caption();
  if (text.empty()) return;
  PrepareText(c, FEnabled ? FFont->Color() : clGrayText);
  // DT_CALCRECT draws nothing and changes its rectangle, hence the copy. With a client height of
  // 40 and a text height of 16, dy is 24: tlCenter moves the top down by 12, the remaining layout
  // by 24. Text taller than the label gives a negative dy, which moves its start above the label.
  if (FLayout != tlTop) {
    TRect calc = r;
    DrawText(c->Handle(), text.c_str(), int(text.size()), &calc, TextFlags() | DT_CALCRECT);
    int dy = r.Height() - calc.Height();
    r.Top += FLayout == tlCenter ? dy / 2 : dy;
  }
  DrawText(c->Handle(), text.c_str(), int(text.size()), &r, TextFlags());
}

// Measures on a memory DC, so the label needs neither a window nor a parent. NewWidth is an input
// when words wrap (the width to break at) and an output otherwise.
bool TLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
  AnsiString text = Caption();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  TRect r(0, 0, FWordWrap ? NewWidth : 0, 0);
  // An empty caption is measured as a space so that the label keeps the height of one line;
  // without word wrap its width still becomes 0.
  AnsiString measured = text.empty() ? AnsiString(" ") : text;
  DrawText(dc, measured.c_str(), int(measured.size()), &r, TextFlags() | DT_CALCRECT);
  // The old font goes back before the DC is deleted, because a font must not stay selected in a DC
  // when its owner frees it.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!FWordWrap) NewWidth = text.empty() ? 0 : r.Width();
  NewHeight = r.Height();
  return true;
}

// Does nothing during loading, when caption, font and bounds are still arriving from the stored
// description.
void TLabel::AdjustSize() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  int w = FWidth, h = FHeight;
  CanAutoSize(w, h);
  int left = FLeft;
  // Keeps the edge that the text is aligned to in place. With left 100, width 65 and a new width
  // of 45, a right-justified label moves to 120 and still ends at 165; a centred one moves to 110.
  if (FAlignment == taRightJustify) left = FLeft + FWidth - w;
  else if (FAlignment == taCenter) left = FLeft + (FWidth - w) / 2;
  SetBounds(left, FTop, w, h);
}

// The alignment does not alter the measured size, so a repaint is enough; the next AdjustSize uses
// it to choose the edge that stays.
void TLabel::SetAlignment(TAlignment Value) {
  if (!SetIfChanged(FAlignment, Value)) return;
  Invalidate();
}
void TLabel::SetLayout(TTextLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  // csOpaque states that the control covers its whole rectangle, which Paint does only when it
  // fills the background.
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}
void TLabel::SetWordWrap(bool Value) {
  if (!SetIfChanged(FWordWrap, Value)) return;
  AdjustSize();
  Invalidate();
}
void TLabel::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  // Hiding or showing the "&" changes the text's width, so the label is measured again.
  AdjustSize();
  Invalidate();
}
void TLabel::SetFocusControl(TWinControl* Value) { FFocusControl.Set(Value); }

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The reference gets the notification too: a component about to be freed is announced this way,
  // and Dispatch dereferences FFocusControl.
  FFocusControl.Notification(AComponent, Operation);
}

void TLabel::Dispatch(TMessage& Message) {
  // The message ends here whether or not the character matches; Result 1 tells the sender that it
  // was used. A disabled label, or one that shows "&" literally, does not react.
  if (Message.Msg == CM_DIALOGCHAR) {
    // The label's accelerator focuses its control.
    if (FFocusControl && FEnabled && FShowAccelChar && IsAccel(Word(Message.WParam), Caption()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
    }
    return;
  }
  if (Message.Msg == CM_FONTCHANGED || Message.Msg == CM_TEXTCHANGED) {
    AdjustSize();
    Invalidate();
    return;
  }
  TGraphicControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomEdit
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 121;
  FHeight = 21;
  // The values for TabStop, ParentColor and Cursor agree with the defaults published above; change
  // both places together.
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  // FColor was assigned directly, without a setter, so the brush has to be brought in line by
  // hand.
  FBrush->SetColor(FColor);
  FCursor = crIBeam;
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
}

TCustomEdit::~TCustomEdit() {
  // A thread has one caret at a time. Without the focus test, freeing this edit could destroy the
  // caret that another control is showing.
  if (Focused()) DestroyCaret();
  FCanvas.reset();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A single border is sunken in 3-D, a plain line otherwise.
  if (FBorderStyle == bsSingleBorder) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

AnsiString TCustomEdit::ApplyCase(const AnsiString& S) const {
  switch (FCharCase) {
  case ecUpperCase: return AnsiUpperCase(S);
  case ecLowerCase: return AnsiLowerCase(S);
  default: return S;
  }
}

// For text assigned from outside, WM_SETTEXT included. Edits made within this class call the base
// SetTextBuf instead, because this override drops the undo text and moves the caret to 0.
void TCustomEdit::SetTextBuf(const AnsiString& Value) {
  TWinControl::SetTextBuf(ApplyCase(Value));
  // As the system edit: an assigned text puts the caret at the start, no selection, no undo.
  FCaret = FAnchor = 0;
  FScroll = 0;
  FHasUndo = false;
  FLastWasTyping = false;
  FModified = false;
  TextChanged();
}

// Call this after FText, FCaret and FAnchor agree: UpdateCaret measures with them, and the
// OnChange handler can run before this returns.
void TCustomEdit::TextChanged() {
  Invalidate();
  UpdateCaret();
  // EN_CHANGE reaches the edit back through its parent (CN_COMMAND), as the system edit's.
  if (!NotifyParent(EN_CHANGE)) Change();
}

// The code travels in the high word of WParam, so EN_CHANGE (0x0300) is sent as 0x03000000, with
// the edit's handle in LParam. False means that there is no window to send from or to, and
// TextChanged then calls Change directly.
bool TCustomEdit::NotifyParent(Word Code) {
  if (!FHandle || !FParent || !FParent->HandleAllocated()) return false;
  SendMessage(FParent->Handle(), WM_COMMAND, WPARAM(Code) << 16, LPARAM(FHandle));
  return true;
}

void TCustomEdit::Change() {
  if (FOnChange) FOnChange(this);
}

// 0 means no limit, and a negative value counts as 0. Text that is already longer stays; the limit
// applies when ReplaceRange inserts.
void TCustomEdit::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

// The displayed characters change and so do their widths. PrefixWidth notices this by comparing
// texts, so its cache needs no clearing here.
void TCustomEdit::SetPasswordChar(char Value) {
  if (!SetIfChanged(FPasswordChar, Value)) return;
  Invalidate();
  UpdateCaret();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (!SetIfChanged(FCharCase, Value)) return;
  AnsiString converted = ApplyCase(FText);
  if (converted != FText) {
    // The same offsets are put back after the conversion, which relies on ApplyCase keeping the
    // length of the text. The base SetTextBuf leaves the undo text alone.
    int caret = FCaret, anchor = FAnchor;
    TWinControl::SetTextBuf(converted);
    FCaret = caret;
    FAnchor = anchor;
    TextChanged();
  }
}

// A selection runs between FAnchor, the end that stays, and FCaret, the end that moves; either may
// be the larger. Anchor 7 with caret 3 gives start 3 and length 4.
int TCustomEdit::SelStart() const { return std::min(FCaret, FAnchor); }
int TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

// Collapses the selection to a caret, so a caller that wants a range sets the start first and the
// length second.
void TCustomEdit::SetSelStart(int Value) {
  int n = int(FText.size());
  FCaret = FAnchor = std::clamp(Value, 0, n);
  FLastWasTyping = false;
  Invalidate();
  UpdateCaret();
}

void TCustomEdit::SetSelLength(int Value) {
  int n = int(FText.size());
  int start = SelStart();
  FAnchor = start;
  // A length past the end is cut: in a text of 10 characters, start 6 with Value 9 puts the caret
  // at 10, a selection of 4.
  FCaret = std::clamp(start + Value, 0, n);
  FLastWasTyping = false;
  Invalidate();
  UpdateCaret();
}

AnsiString TCustomEdit::SelText() const {
  return FText.substr(size_t(SelStart()), size_t(SelLength()));
}

// With nothing selected this inserts at the caret. It counts as an undo step of its own, not as
// typing.
void TCustomEdit::SetSelText(const AnsiString& Value) {
  ReplaceRange(SelStart(), SelStart() + SelLength(), Value, false);
}

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FCaret = int(FText.size());
  Invalidate();
  UpdateCaret();
}

// Does not look at FReadOnly; the callers that act for the user check it first.
void TCustomEdit::ClearSelection() {
  if (SelLength() > 0) ReplaceRange(SelStart(), SelStart() + SelLength(), "", false);
}

void TCustomEdit::CopyToClipboard() {
  // A password edit keeps its text to itself.
  if (FPasswordChar || SelLength() == 0) return;
  SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // The password test has to be repeated here: CopyToClipboard would quietly copy nothing, and
  // ClearSelection would then delete the text for good.
  if (FPasswordChar || FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  AnsiString s = GetClipboardText();
  // One line: the text up to the first line break.
  size_t br = s.find_first_of("\r\n");
  if (br != AnsiString::npos && !MultiLine()) s.resize(br);
  ReplaceRange(SelStart(), SelStart() + SelLength(), s, false);
}

void TCustomEdit::Undo() {
  if (!FHasUndo) return;
  // Undoing twice redoes, as the system edit does.
  AnsiString text = FText;
  // There is one undo level, and the state being left takes its place. After "ab" became "abc",
  // Undo gives "ab" and a second Undo gives "abc" again, which is why FHasUndo stays set.
  int caret = FCaret;
  TWinControl::SetTextBuf(FUndoText);
  FCaret = FAnchor = std::clamp(FUndoCaret, 0, int(FText.size()));
  FUndoText = text;
  FUndoCaret = caret;
  FLastWasTyping = false;
  FModified = true;
  TextChanged();
}

// Replaces the characters from From up to, not including, To with S; both are first clamped to the
// text. Typing marks a keystroke, and consecutive keystrokes share one undo step.
void TCustomEdit::ReplaceRange(int From, int To, AnsiString S, bool Typing) {
  int n = int(FText.size());
  From = std::clamp(From, 0, n);
  To = std::clamp(To, From, n);
  S = ApplyCase(S);
  if (FMaxLength > 0) {
    // Room is the limit less what remains after the removal. With a limit of 10, a text of 9 and 2
    // characters selected, room is 10 - (9 - 2) = 3, so "hello" goes in as "hel". A text already
    // over the limit gives room 0: nothing is inserted, but the range is still removed.
    int room = FMaxLength - (n - (To - From));
    if (room < 0) room = 0;
    if (int(S.size()) > room) S.resize(size_t(room));
  }
  // Nothing to insert and nothing to remove, for example a key typed into a full edit. The undo
  // state stays untouched, and only typing beeps.
  if (S.empty() && From == To) {
    if (Typing) MessageBeep(0);
    return;
  }
  // The first keystroke of a run saves the text and later ones keep that copy, so Undo takes back
  // the whole run. Moving the caret clears FLastWasTyping and thereby starts a new run.
  if (!(Typing && FLastWasTyping)) {
    FUndoText = FText;
    FUndoCaret = FCaret;
    FHasUndo = true;
  }
  FLastWasTyping = Typing;
  AnsiString t = FText;
  t.replace(size_t(From), size_t(To - From), S);
  TWinControl::SetTextBuf(t);
  FCaret = FAnchor = From + int(S.size());
  FModified = true;
  TextChanged();
}

// One mask character stands for each stored one, so an index into FText is also an index into the
// displayed text.
AnsiString TCustomEdit::DisplayText() const {
  if (FPasswordChar) return AnsiString(FText.size(), FPasswordChar);
  return FText;
}

int TCustomEdit::TextWidthOf(const AnsiString& S) { return TextExtentOf(S).cx; }

TSize TCustomEdit::TextExtentOf(const AnsiString& S) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  TSize s;
  GetTextExtentPoint32(dc, S.c_str(), int(S.size()), &s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return s;
}

// Gives the width in pixels of the first Index displayed characters. FPrefixWidths[i] holds the
// width of the first i characters of FMeasuredText and grows on demand, so moving the caret or
// typing at the end does not measure the whole text again. The cache notices a changed text but
// not a changed font; Dispatch clears it for that.
int TCustomEdit::PrefixWidth(int Index) {
  const AnsiString d = DisplayText();
  Index = std::clamp(Index, 0, int(d.size()));
  size_t known = FPrefixWidths.empty() ? 0 : FPrefixWidths.size() - 1;
  // The length test comes first so that memcmp never reads past a text that became shorter. If
  // "hello" was measured in full and the text is now "help", the comparison is held to 4
  // characters and finds 3 in common, so the widths for 0 to 3 stay and the fourth character is
  // measured again.
  if (known > d.size() || std::memcmp(FMeasuredText.data(), d.data(), known) != 0) {
    // Another text: the widths of the prefix both share stay.
    known = size_t(
        std::mismatch(d.begin(), d.begin() + std::min(known, d.size()), FMeasuredText.begin())
            .first -
        d.begin());
  }
  // Entry 0, the empty prefix, has to exist: it makes back() valid below and answers Index 0.
  if (FPrefixWidths.empty()) FPrefixWidths.push_back(0);
  // Drops widths that belong to characters of the earlier text.
  FPrefixWidths.resize(known + 1);
  FMeasuredText = d;
  if (size_t(Index) > known) {
    // Widths are sums of the characters' advances, so the missing prefixes continue the known.
    const int count = Index - int(known);
    std::vector<int> dx(static_cast<size_t>(count));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    // With a null fit pointer the maximum extent of 0 is ignored. The dx values are running totals
    // from the start of this piece, not single advances, so each needs just the known width added:
    // base 30 with dx {8, 15} stores 38 and 45.
    GetTextExtentExPoint(dc, d.data() + known, count, 0, nullptr, dx.data(), nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
    const int base = FPrefixWidths.back();
    for (int w : dx) FPrefixWidths.push_back(base + w);
  }
  return FPrefixWidths[size_t(Index)];
}

// Gives the client x of the left edge of character Index; the length of the text is a valid Index
// and means the end. Painting, hit testing and the caret all use it, which keeps them aligned.
int TCustomEdit::PosFromChar(int Index) {
  int origin = FLeftMargin - FScroll;
  const LONG_PTR style = FHandle && !MultiLine() ? GetWindowLong(FHandle, GWL_STYLE) : 0;
  if (style & (ES_RIGHT | ES_CENTER)) {
    // Right-justified: a text that fits ends at the right margin; centred: it sits in the
    // middle between the margins (with both styles, right).
    const int whole = PrefixWidth(int(FText.size()));
    const int room = ClientWidth() - FLeftMargin - FRightMargin;
    // With a client width of 121, margins of 1 and a text of 59, room is 119: right-justified text
    // starts at 61, centred text at 1 + 60 / 2 = 31. Text that does not fit keeps the scrolled
    // left origin, so that the caret can be brought into view.
    if (whole <= room)
      origin = (style & ES_RIGHT) ? ClientWidth() - FRightMargin - whole
                                  : FLeftMargin + (room - whole) / 2;
  }
  return origin + PrefixWidth(Index);
}

// Finds the nearest gap between characters, not the character under X, so a click on the right
// half of a letter lands after it. With gaps at 1, 9 and 17, X = 6 gives index 1. A tie goes to
// the lower index, and an empty text gives 0.
int TCustomEdit::CharFromPos(int X, int) {
  int n = int(FText.size());
  int best = 0, bestDist = 1 << 30;
  for (int i = 0; i <= n; ++i) {
    int d = std::abs(PosFromChar(i) - X);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// Pos may lie outside the text, so callers can pass FCaret - 1 or FCaret + 1 unchecked. Extend
// leaves the anchor in place, which grows or shrinks the selection.
void TCustomEdit::MoveCaret(int Pos, bool Extend) {
  FCaret = std::clamp(Pos, 0, int(FText.size()));
  if (!Extend) FAnchor = FCaret;
  FLastWasTyping = false;
  Invalidate();
  UpdateCaret();
}

int TCustomEdit::CaretHeight() { return std::max(1, ClientHeight() - 2); }

// Scrolls just far enough to show the caret. With a width of 121 and a right margin of 1, a caret
// at 150 adds 30 to FScroll and then stands at 120.
void TCustomEdit::UpdateCaret() {
  if (!FHandle) return;
  int width = ClientWidth();
  int x = PosFromChar(FCaret);
  if (x < FLeftMargin) FScroll -= FLeftMargin - x;
  else if (x > width - FRightMargin) FScroll += x - (width - FRightMargin);
  if (FScroll < 0) FScroll = 0;
  // The position is computed again because FScroll may have changed. Without the focus the caret
  // belongs to some other window and must not be moved.
  if (Focused()) SetCaretPos(PosFromChar(FCaret), 1);
}

void TCustomEdit::PaintWindow(HDC DC) {
  TCanvas* c = FCanvas.get();
  detail::TCanvasBinding Bound(c, DC, FFont.get(), FEnabled ? FColor : clBtnFace);
  TRect r = ClientRect();
  c->FillRect(r);
  AnsiString d = DisplayText();
  PrepareText(c, FEnabled ? FFont->Color() : clGrayText);
  int y = 1;
  c->TextOut(PosFromChar(0), y, d);
  // The selection is a second pass over the finished text: a highlight box covers the plain
  // characters, and the same characters are drawn again at the same x in the highlight colour.
  bool showSel = SelLength() > 0 && (Focused() || !FHideSelection);
  if (showSel) {
    int a = PosFromChar(SelStart()), b = PosFromChar(SelStart() + SelLength());
    TRect sr(a, y, b, y + c->TextHeight("Wg"));
    c->Brush()->SetColor(clHighlight);
    c->FillRect(sr);
    c->Font()->SetColor(clHighlightText);
    SetBkMode(c->Handle(), TRANSPARENT);
    c->TextOut(a, y, d.substr(size_t(SelStart()), size_t(SelLength())));
  }
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // The base call comes first, and a Key that is 0 after it counts as consumed. This method
  // likewise clears Key for what it handles and leaves other keys to the caller.
  if (Key == 0) return;
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int n = int(FText.size());
  // Skips spaces to the left, then the word before them: in "ab cd " it goes from 6 to 3.
  auto wordLeft = [&](int p) {
    while (p > 0 && FText[size_t(p - 1)] == ' ') --p;
    while (p > 0 && FText[size_t(p - 1)] != ' ') --p;
    return p;
  };
  // Skips the rest of the word, then the spaces, and so stops at the start of the next word: in
  // "ab cd" it goes from 0 to 3.
  auto wordRight = [&](int p) {
    while (p < n && FText[size_t(p)] != ' ') ++p;
    while (p < n && FText[size_t(p)] == ' ') ++p;
    return p;
  };
  switch (Key) {
  case VK_LEFT:
    // A plain arrow with a selection drops the selection at that side without moving further. With
    // Shift or Ctrl the move starts from the caret.
    if (!shift && SelLength() > 0 && !ctrl) MoveCaret(SelStart(), false);
    else MoveCaret(ctrl ? wordLeft(FCaret) : FCaret - 1, shift);
    break;
  case VK_RIGHT:
    if (!shift && SelLength() > 0 && !ctrl) MoveCaret(SelStart() + SelLength(), false);
    else MoveCaret(ctrl ? wordRight(FCaret) : FCaret + 1, shift);
    break;
  case VK_HOME: MoveCaret(0, shift); break;
  case VK_END: MoveCaret(n, shift); break;
  case VK_DELETE:
    // Leaves by break, so the key counts as handled even though nothing is deleted.
    if (FReadOnly) break;
    if (shift) CutToClipboard();
    else if (SelLength() > 0) ClearSelection();
    else if (FCaret < n) ReplaceRange(FCaret, FCaret + 1, "", false);
    break;
  case VK_INSERT:
    if (ctrl) CopyToClipboard();
    else if (shift) PasteFromClipboard();
    break;
  default: return;
  }
  Key = 0;
}

void TCustomEdit::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  // Where char is signed, characters from 128 up are negative; without the cast they would fail
  // the k < 32 test below and could not be typed.
  unsigned char k = (unsigned char)Key;
  switch (k) {
  case 0: return;
  case 3: CopyToClipboard(); break;     // Ctrl+C
  case 22: PasteFromClipboard(); break; // Ctrl+V
  case 24: CutToClipboard(); break;     // Ctrl+X
  case 26: Undo(); break;               // Ctrl+Z
  case 1: SelectAll(); break;           // Ctrl+A
  case '\r':
    // A single line has no use for Enter: the system edit signals it (a multi-line edit takes
    // it as a line break or drops it).
    if (MultiLine()) return;
    MessageBeep(0);
    break;
  case 8: // Backspace
    if (FReadOnly) break;
    // Deleting a selection is an undo step of its own. Removing a single character counts as
    // typing and joins the current run.
    if (SelLength() > 0) ClearSelection();
    else if (FCaret > 0) ReplaceRange(FCaret - 1, FCaret, "", true);
    break;
  default:
    if (k < 32 || FReadOnly) return;
    ReplaceRange(SelStart(), SelStart() + SelLength(), AnsiString(1, Key), true);
    break;
  }
  Key = 0;
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // The focus comes first because WM_SETFOCUS can alter the selection; the caret position taken
    // from the click must be the last word. The base call below then runs with the new selection
    // in place.
    if (CanFocus() && !Focused()) SetFocus();
    MoveCaret(CharFromPos(X, Y), Shift.Contains(ssShift));
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssLeft) && MouseCapture()) MoveCaret(CharFromPos(X, Y), true);
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::Dispatch(TMessage& Message) {
  // Happens before the switch because the WM_SETFONT branch measures through UpdateCaret and must
  // not meet widths of the old font.
  if (Message.Msg == CM_FONTCHANGED || Message.Msg == WM_SETFONT) FPrefixWidths.clear();
  switch (Message.Msg) {
  case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; return;
  case WM_SETFOCUS:
    TWinControl::Dispatch(Message);
    // The caret is created each time the focus arrives and destroyed when it leaves, since the
    // thread has just one to share.
    CreateCaret(FHandle, HBITMAP(), 1, CaretHeight());
    ShowCaret(FHandle);
    // When the focus comes from a press of the left button, selecting everything is skipped: the
    // user is about to place the caret.
    if (FAutoSelect && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
    UpdateCaret();
    Invalidate();
    return;
  case WM_KILLFOCUS:
    DestroyCaret();
    // The selection may have to disappear now, because PaintWindow hides it without the focus when
    // FHideSelection is set.
    Invalidate();
    TWinControl::Dispatch(Message);
    return;
  case CN_COMMAND:
    if (HiWord(Message.WParam) == EN_CHANGE) Change();
    return;
  case EM_GETSEL: {
    auto* s = reinterpret_cast<DWORD*>(Message.WParam);
    auto* e = reinterpret_cast<DWORD*>(Message.LParam);
    if (s) *s = DWORD(SelStart());
    if (e) *e = DWORD(SelStart() + SelLength());
    // The result packs both ends into 16 bits each; larger offsets come through whole only by the
    // two pointers, either of which may be null.
    Message.Result = LRESULT(MakeLParam(SelStart(), SelStart() + SelLength()));
    return;
  }
  case EM_SETSEL: {
    int n = int(FText.size());
    int a = int(intptr_t(Message.WParam)), b = int(Message.LParam);
    // A start of -1 drops the selection and leaves the caret where it is. Otherwise a negative
    // value stands for the end of the text, so (0, -1) selects everything, as the context menu's
    // last item asks.
    if (a == -1) {
      FAnchor = FCaret;
    } else {
      if (a < 0) a = n;
      if (b < 0) b = n;
      FAnchor = std::clamp(a, 0, n);
      FCaret = std::clamp(b, 0, n);
    }
    Invalidate();
    UpdateCaret();
    return;
  }
  case EM_REPLACESEL:
    SetSelText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
    return;
  case EM_LIMITTEXT: SetMaxLength(int(Message.WParam)); return;
  case EM_CANUNDO: Message.Result = FHasUndo; return;
  case EM_UNDO:
  case WM_UNDO:
    Message.Result = FHasUndo;
    Undo();
    return;
  case EM_EMPTYUNDOBUFFER: FHasUndo = false; return;
  case EM_SETPASSWORDCHAR: SetPasswordChar(char(Message.WParam)); return;
  case EM_SETREADONLY:
    FReadOnly = Message.WParam != 0;
    Message.Result = 1;
    return;
  case EM_GETMODIFY: Message.Result = FModified; return;
  case EM_SETMODIFY: FModified = Message.WParam != 0; return;
  case EM_SETMARGINS:
    // The flags in WParam choose which margin changes. An LParam of 0x00050003 carries 3 for the
    // left and 5 for the right.
    if (Message.WParam & EC_LEFTMARGIN) FLeftMargin = LoWord(uintptr_t(Message.LParam));
    if (Message.WParam & EC_RIGHTMARGIN) FRightMargin = HiWord(uintptr_t(Message.LParam));
    Invalidate();
    return;
  case WM_SETFONT:
    // As the system edit: a new font brings the default margins back (a caller that wants
    // others sets them again afterwards).
    FLeftMargin = FRightMargin = 1;
    if (LoWord(uintptr_t(Message.LParam))) Invalidate();
    UpdateCaret();
    return;
  case EM_SETRECT:
  case EM_LINESCROLL: Message.Result = 1; return;
  case EM_POSFROMCHAR:
    // An index equal to the length is valid and gives the position after the last character. The
    // comparison is unsigned, so an index sent as a negative number is refused as well.
    if (Message.WParam > FText.size()) {
      Message.Result = -1;
      return;
    }
    Message.Result = MakeLParam(PosFromChar(int(Message.WParam)), 1);
    return;
  case EM_CHARFROMPOS:
    Message.Result = CharFromPos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    return;
  case WM_COPY: CopyToClipboard(); return;
  case WM_CUT: CutToClipboard(); return;
  case WM_PASTE: PasteFromClipboard(); return;
  case WM_CLEAR:
    if (!FReadOnly) ClearSelection();
    return;
  case WM_SETTEXT:
    SetTextBuf(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
    Message.Result = 1;
    return;
  default: TWinControl::Dispatch(Message);
  }
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  // The menu belongs to the text area: a request from the keyboard or from a point inside the
  // client area (a press on a button in the frame goes on to the parent).
  auto fromTextArea = [&] {
    // WM_CONTEXTMENU carries (-1, -1) when it comes from the keyboard.
    const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    return (p.X == -1 && p.Y == -1) || PtInRect(ClientRect(), ScreenToClient(p));
  };
  if (Message.Msg == WM_CONTEXTMENU && FHandle && HasNativeContextMenu() && fromTextArea()) {
    NativeContextMenu(Message.LParam);
    Message.Result = 1;
    return;
  }
  TWinControl::DefaultHandler(Message);
}

namespace {

// The items of the edit's menu: their ids are the messages they send (0: a separator).
struct TEditMenuItem {
  UINT Command;
  const char* Text;
};
constexpr TEditMenuItem EditMenuItems[] = {
    {WM_UNDO, "&Undo"},   {0, nullptr},          {WM_CUT, "Cu&t"}, {WM_COPY, "&Copy"},
    {WM_PASTE, "&Paste"}, {WM_CLEAR, "&Delete"}, {0, nullptr},     {EM_SETSEL, "Select &All"},
};

} // namespace

void TCustomEdit::NativeContextMenu(LPARAM Pos) {
  TPoint p(GET_X_LPARAM(Pos), GET_Y_LPARAM(Pos));
  if (p.X == -1 && p.Y == -1) {
    // From the keyboard: below the caret's line when the edit has the caret, else the middle.
    TPoint c;
    if (Focused() && GetCaretPos(&c)) {
      // The caret position is in client coordinates. Adding the height of a line opens the menu
      // below the text, and the clamps hold the point within the client area.
      const TRect r = ClientRect();
      c.X = std::clamp(c.X, r.Left, r.Right - 1);
      c.Y = std::clamp(c.Y + TextExtentOf("Wg").cy, r.Top, r.Bottom - 1);
      p = ClientToScreen(c);
    } else {
      p = ClientToScreen(Point(ClientWidth() / 2, ClientHeight() / 2));
    }
  }
  // The menu works on the edit with the focus, as its keys do.
  if (!Focused() && CanFocus()) SetFocus();
  // Read after SetFocus, because gaining the focus can select the whole text and so change which
  // items are enabled.
  const int length = int(FText.size()), selected = SelLength();
  const bool canWrite = !FReadOnly;
  auto enabled = [&](UINT Command) {
    switch (Command) {
    case WM_UNDO: return FHasUndo && canWrite;
    case WM_CUT: return selected > 0 && canWrite && !FPasswordChar;
    case WM_COPY: return selected > 0 && !FPasswordChar;
    case WM_PASTE: return canWrite && IsClipboardFormatAvailable(CF_TEXT);
    case WM_CLEAR: return selected > 0 && canWrite;
    case EM_SETSEL: return length > 0 && selected < length;
    default: return false;
    }
  };
  HMENU menu = CreatePopupMenu();
  for (const TEditMenuItem& item : EditMenuItems) {
    if (!item.Command) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    else
      AppendMenu(menu, MF_STRING | (enabled(item.Command) ? MF_ENABLED : MF_GRAYED), item.Command,
                 item.Text);
  }
  // TrackPopupMenu runs its own message loop, so handlers can run, and even free this edit, before
  // it returns. The handle is therefore kept in a local, and no member is touched until IsWindow
  // has confirmed the window. TPM_RETURNCMD makes the chosen id the return value, 0 when the menu
  // is dismissed.
  const HWND self = FHandle;
  const UINT command = UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                           p.X, p.Y, 0, self, nullptr));
  DestroyMenu(menu);
  // The edit may have gone while its menu was open (its form closed by a timer).
  if (!command || !IsWindow(self)) return;
  switch (command) {
  case EM_SETSEL: Perform(EM_SETSEL, 0, -1); return;
  default: Perform(command, 0, 0); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons
TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
  SetTabStop(true);
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

TButtonControl::~TButtonControl() = default;

void TButtonControl::PaintWindow(HDC DC) {
  detail::TCanvasBinding Bound(FCanvas.get(), DC, FFont.get(), FColor);
  DrawButton(FCanvas.get());
}

// Space shows the button pressed; the click waits for the release. The test follows the base call,
// so a Key changed there no longer presses the button.
void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    FSpaceDown = true;
    FPressed = true;
    Invalidate();
  }
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  TWinControl::KeyUp(Key, Shift);
  // FSpaceDown makes sure that the press began on this button; letting go of a space bar that was
  // pressed elsewhere does nothing.
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    FPressed = false;
    Invalidate();
    // Comes last, when the fields are settled, because it can run handlers of the form.
    Click();
  }
}

// For the mouse this tracks only the pressed look; the messages then go on to the base class, and
// no click is raised here. BM_CLICK is the exception and clicks directly.
void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (CanFocus() && !Focused()) SetFocus();
    FPressed = true;
    Invalidate();
    break;
  case WM_MOUSEMOVE:
    // While the left button is held, the pressed look follows the pointer: it goes when the
    // pointer leaves the button and returns when it comes back.
    if (FControlState.Contains(csLButtonDown)) {
      bool in =
          PtInRect(ClientRect(), Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      if (in != FPressed) {
        FPressed = in;
        Invalidate();
      }
    }
    break;
  case WM_LBUTTONUP:
    FPressed = false;
    Invalidate();
    break;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: Invalidate(); break;
  case BM_CLICK: Click(); return;
  default: break;
  }
  TWinControl::Dispatch(Message);
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = {csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse};
  FWidth = 75;
  FHeight = 25;
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  TCustomForm* f = GetParentForm(this, false);
  // FActive is not set here when there is a form: it depends on the focus as well, and the
  // CM_FOCUSCHANGED branch of Dispatch works it out.
  if (f) f->Perform(CM_FOCUSCHANGED, 0, LPARAM(f->ActiveControl()));
  else FActive = Value;
  Invalidate();
}

void TButton::Click() {
  // The result is stored before the click event runs, so an OnClick handler can still replace it.
  if (TCustomForm* f = GetParentForm(this, false)) f->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return;
  case CM_DIALOGKEY:
    // Enter goes by FActive, not FDefault, so a focused button takes it in place of the default
    // one. Any modifier key held down rules out both Enter and Escape.
    if (((Message.WParam == WPARAM(VK_RETURN) && FActive) ||
         (Message.WParam == WPARAM(VK_ESCAPE) && FCancel)) &&
        KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
      Click();
      Message.Result = 1;
    }
    return;
  case CM_DIALOGCHAR:
    if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
      Click();
      Message.Result = 1;
    }
    return;
  case CM_FOCUSCHANGED: {
    auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
    // With the focus on a button, that button alone is active; with the focus on anything else, or
    // nowhere, the button marked Default is.
    bool active = sender && dynamic_cast<TButton*>(sender) ? sender == this : FDefault;
    if (active != FActive) {
      FActive = active;
      Invalidate();
    }
    return;
  }
  default: TButtonControl::Dispatch(Message);
  }
}

void TButton::DrawCaption(TCanvas* Canvas, const TRect& Rect) {
  AnsiString text = Caption();
  TRect tr = Rect;
  DrawText(Canvas->Handle(), text.c_str(), int(text.size()), &tr,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TButton::DrawButton(TCanvas* Canvas) {
  TRect r = ClientRect();
  HDC dc = Canvas->Handle();
  Canvas->Brush()->SetColor(FColor);
  Canvas->FillRect(r);
  if (FActive) {
    Canvas->Brush()->SetColor(clWindowFrame);
    Canvas->FrameRect(r);
    // The frame of the active button takes one pixel on each side, so the 3-D edge is drawn inside
    // it.
    InflateRect(r, -1, -1);
  }
  UINT state = UINT(DFCS_BUTTONPUSH);
  if (FPressed) state |= UINT(DFCS_PUSHED);
  DrawFrameControl(dc, &r, DFC_BUTTON, state);
  TRect tr = ClientRect();
  // The caption shifts by a pixel to follow the pushed-in edge.
  if (FPressed) OffsetRect(tr, 1, 1);
  PrepareText(Canvas, FEnabled ? FFont->Color() : clGrayText);
  DrawCaption(Canvas, tr);
  if (Focused()) {
    TRect fr = ClientRect();
    InflateRect(fr, -4, -4);
    // DrawFocusRect inverts pixels, and a second call in the same place would erase it, so it is
    // drawn once per paint over the freshly filled face.
    DrawFocusRect(Canvas->Handle(), &fr);
  }
}

// ---------------------------------------------------------------------------------------------
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = {csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse};
  FWidth = 97;
  FHeight = 17;
}

// The new state is stored and StateChanged has run before the click event, so a handler finds a
// radio group already settled. The event is raised through TButtonControl::Click, because this
// class's own Click would toggle again.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (!SetIfChanged(FState, Value)) return;
  Invalidate();
  StateChanged();
  // A programmatic change clicks as well (OnClick runs), as the class library does.
  if (!FClicksDisabled && !ComponentState().Contains(csLoading)) TButtonControl::Click();
}

// With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, a box that was
// set to grayed still moves on to checked.
void TCustomCheckBox::Toggle() {
  switch (FState) {
  case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
  case cbChecked: SetState(cbUnchecked); break;
  case cbGrayed: SetState(cbChecked); break;
  }
}

// Raises no event itself: the toggle ends in SetState, which does that after the change.
void TCustomCheckBox::Click() { Toggle(); }

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case BM_GETCHECK:
    Message.Result = FState == cbChecked  ? BST_CHECKED
                     : FState == cbGrayed ? BST_INDETERMINATE
                                          : BST_UNCHECKED;
    return;
  case BM_SETCHECK:
    // Setting the state by message raises no click event, whereas a call of SetState does. A
    // WParam other than the two known values unchecks the box.
    FClicksDisabled = true;
    SetState(Message.WParam == BST_CHECKED         ? cbChecked
             : Message.WParam == BST_INDETERMINATE ? cbGrayed
                                                   : cbUnchecked);
    FClicksDisabled = false;
    return;
  case CM_DIALOGCHAR:
    if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
      SetFocus();
      Click();
      Message.Result = 1;
    }
    return;
  default: TButtonControl::Dispatch(Message);
  }
}

void TCustomCheckBox::DrawButton(TCanvas* Canvas) {
  TRect r = ClientRect();
  Canvas->Brush()->SetColor(FColor);
  Canvas->FillRect(r);
  int box = 13;
  // Centres the 13-pixel box: a height of 17 leaves 2 pixels above it.
  int top = (r.Height() - box) / 2;
  TRect br = FAlignment == taRightJustify ? TRect(0, top, box, top + box)
                                          : TRect(r.Right - box, top, r.Right, top + box);
  UINT state = UINT(DFCS_BUTTONCHECK);
  if (FState != cbUnchecked) state |= UINT(DFCS_CHECKED);
  // The grayed state is drawn as a check mark in an inactive box.
  if (FState == cbGrayed || !FEnabled) state |= UINT(DFCS_INACTIVE);
  DrawFrameControl(Canvas->Handle(), &br, DFC_BUTTON, state);
  TRect tr = FAlignment == taRightJustify ? TRect(box + 4, 0, r.Right, r.Bottom)
                                          : TRect(0, 0, r.Right - box - 4, r.Bottom);
  AnsiString text = Caption();
  PrepareText(Canvas, FEnabled ? FFont->Color() : clGrayText);
  DrawText(Canvas->Handle(), text.c_str(), int(text.size()), &tr,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TCustomCheckBox(AOwner) { FWidth = 113; }

// A click can check a radio button but never uncheck it. One that is already checked stays as it
// is, and no click event follows.
void TRadioButton::Toggle() {
  if (FState != cbChecked) SetState(cbChecked);
}

// The radio buttons of one parent form a group, so a group box of its own makes a separate group.
// The others are unchecked through FState directly, because SetState would raise a click event for
// each of them.
void TRadioButton::StateChanged() {
  if (FState != cbChecked || !FParent) return;
  for (int i = 0; i < FParent->ControlCount(); ++i)
    if (auto* r = dynamic_cast<TRadioButton*>(FParent->Controls(i));
        r && r != this && r->FState == cbChecked) {
      r->FState = cbUnchecked;
      r->Invalidate();
    }
}

void TRadioButton::DrawButton(TCanvas* Canvas) {
  TRect r = ClientRect();
  Canvas->Brush()->SetColor(FColor);
  Canvas->FillRect(r);
  int box = 13, top = (r.Height() - box) / 2;
  TRect br(0, top, box, top + box);
  UINT state = UINT(DFCS_BUTTONRADIO);
  if (FState == cbChecked) state |= UINT(DFCS_CHECKED);
  if (!FEnabled) state |= UINT(DFCS_INACTIVE);
  DrawFrameControl(Canvas->Handle(), &br, DFC_BUTTON, state);
  TRect tr(box + 4, 0, r.Right, r.Bottom);
  AnsiString text = Caption();
  PrepareText(Canvas, FEnabled ? FFont->Color() : clGrayText);
  DrawText(Canvas->Handle(), text.c_str(), int(text.size()), &tr,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// ---------------------------------------------------------------------------------------------
TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 105;
}

void TGroupBox::AdjustClientRect(TRect& Rect) {
  // Leaves space for the caption and the frame: a client area of 185 by 105 becomes (2, 17, 183,
  // 103).
  Rect.Top += 15;
  InflateRect(Rect, -2, -2);
}

void TGroupBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  int th = c->TextHeight("0");
  // The frame starts at half the caption's height, so its top line runs through the middle of the
  // text.
  TRect frame(0, th / 2, r.Right, r.Bottom);
  DrawEdge(c->Handle(), &frame, EDGE_ETCHED, BF_RECT);
  AnsiString text = Caption();
  if (text.empty()) return;
  TRect tr(8, 0, 0, th);
  DrawText(c->Handle(), text.c_str(), int(text.size()), &tr, DT_CALCRECT | DT_SINGLELINE);
  tr.Right += 2;
  // Wipes out the frame line behind the caption, with 2 pixels to spare on the right. The brush
  // still holds FColor from the fill above. An empty caption has returned before this and keeps an
  // unbroken frame.
  c->FillRect(tr);
  PrepareText(c, FEnabled ? FFont->Color() : clGrayText);
  DrawText(c->Handle(), text.c_str(), int(text.size()), &tr, DT_LEFT | DT_SINGLELINE);
}
