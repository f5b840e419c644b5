// The inner text edit and the text edit control.
#include <utility>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

// Draws, measures and runs a text editor that wraps a native edit control. View data turns a value
// and properties into a rectangle, text and flags in a view info, which paints the text whenever
// the native edit is kept hidden. Keys, mouse, focus and clipboard messages reach the native edit
// first and are forwarded to the owning control, which validates, folds and completes the text
// against lookup data and hands it back through the helper's interface. Shared state steers this:
// a flag for text the editor writes itself, the shown lookup prefix, click and bounds locks, and a
// selection cached while a double-byte character arrives.
IMPLEMENT_CLASS_FACTORY(TcxCustomInnerTextEdit, TCustomEdit)
IMPLEMENT_CLASS_FACTORY(TcxCustomTextEdit, TcxCustomEdit)
BEGIN_PUBLISHED(TcxTextEdit, TcxCustomTextEdit)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxTextEdit, TcxCustomTextEdit)
IMPLEMENT_CLASS_FACTORY(TcxCustomTextEditViewData, TcxCustomEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)

TcxCustomEditClass TcxCustomTextEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxTextEdit>();
}

TcxCustomEditViewDataClass TcxCustomTextEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomTextEditViewData>();
}

TcxCustomEditViewInfoClass TcxCustomTextEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomTextEditViewInfo>();
}

// ---------------------------------------------------------------------------------------------
// The text view data and view info

void TcxCustomTextEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                          bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                          TShiftState AShift, int AButton, const TPoint& P) {
  // The base calculation runs first because the text rectangle below starts from the ClientRect of
  // the view info. A view info of another class keeps just what the base filled in.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* vi = ClassCast<TcxCustomTextEditViewInfo>(AViewInfo);
  if (!vi) return;
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  vi->DrawSelectedWhole = false;
  vi->EditingStyle = p->GetEditingStyle();
  vi->Font = GetStyle()->Font();
  auto* edit = ClassCast<TcxCustomTextEdit>(Edit);
  vi->InnerEditShown = edit && edit->IsInnerEditShown();
  vi->PopupOpen = edit && edit->HasPopupWindow();
  vi->TextRect = vi->ClientRect;
  CalculateTextRect(vi->TextRect);
  // Rows laid out for the former rectangle or text are stale from here on. The flag also makes
  // Offset leave them alone until they are built again.
  vi->RowsLaidOut = false;
  // Without a live editor Text is not touched here, so it keeps what CalculateDisplayValue stored
  // for the cell.
  if (edit) {
    AnsiString text;
    edit->GetDisplayText(text);
    p->DisplayValueToDisplayText(Variant(text), vi->Text);
  }
  PrepareTextLayout(ACanvas, vi);
}

// Shrinks R in place by the four content offsets, so R must hold the client area on entry. With
// offsets of 2, 1, 2, 1 a rectangle 0, 0, 100, 20 becomes 2, 1, 98, 19. Calling it twice on one
// rectangle would inset it twice.
void TcxCustomTextEditViewData::CalculateTextRect(TRect& R) {
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  const int style = p->GetEditingStyle();
  const TRect offsets = GetTextEditContentOffsets(HorzAlignment, IsInplace(),
                                                  style == cxesFixedList || style == cxesNoEdit,
                                                  VertAlignment == taTopJustify);
  R.Left += offsets.Left;
  R.Top += offsets.Top;
  R.Right -= offsets.Right;
  R.Bottom -= offsets.Bottom;
}

void TcxCustomTextEditViewData::PrepareTextLayout(TcxCanvas* ACanvas,
                                                  TcxCustomTextEditViewInfo* AViewInfo) {
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  // The flags are assigned afresh before the cell adjustment and the ellipsis are added, so
  // repeated calls do not pile up old bits. The order matters: an adjustment made before this line
  // would be lost.
  AViewInfo->TextFlags = GetTextFlags();
  if (!p->IsMultiLine() && (p->GetSupportedOperations() & esoAutoHeight) &&
      (HostOptions & ehoMultiLineCells))
    AdjustTextCellFlags(ACanvas, this, AViewInfo);
  if (HostOptions & ehoEllipsisWhenCut) AViewInfo->TextFlags |= cxtoEndEllipsis;
  AViewInfo->ComboBoxStyle = IsComboBoxStyle();
}

void TcxCustomTextEditViewData::CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                                                      TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = ClassCast<TcxCustomTextEditViewInfo>(AViewInfo);
  if (!vi) return;
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  Variant display = AValue;
  // The validity check works on the copy while the preparation reads the original value. A value
  // that fails the check skips the preparation and is shown from the copy.
  if (p->IsEditValueValid(display, IsInplace())) p->PrepareDisplayValue(AValue, display, false);
  p->DisplayValueToDisplayText(display, vi->Text);
  vi->RowsLaidOut = false;
  // A host's multi-line cell is laid out for the text it now holds.
  if (HostOptions & ehoMultiLineCells) PrepareTextLayout(ACanvas, vi);
}

void TcxCustomTextEditViewInfo::InternalPaint(TcxCanvas* ACanvas) { DrawTextEdit(ACanvas, this); }

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) { DrawTextEditText(ACanvas, this); }

void TcxCustomTextEditViewInfo::Offset(int DX, int DY) {
  TcxCustomEditViewInfo::Offset(DX, DY);
  // Laid-out rows hold absolute positions and must move with the view info. Before a layout there
  // is nothing to shift, because rows made later start from the rectangle that has already moved.
  if (!RowsLaidOut) return;
  OffsetRect(RowsRect, DX, DY);
  for (TcxTextRowData& row : Rows) {
    row.X += DX;
    row.Y += DY;
  }
}

// Decides whether the text is cut off by laying it out again with no practical height limit, and
// for single-line text no width limit, then comparing the rows with the visible area. The output
// parameters are written only when the result is true. An empty text or a point outside the area,
// after clipping to a non-empty ALimit, gives false.
bool TcxCustomTextEditViewInfo::NeedShowHintEx(TcxCanvas* ACanvas, const TPoint& P, TRect& ABounds,
                                               bool& AMultiLine, AnsiString& AText,
                                               const TRect& ALimit) {
  TRect area = TextRect;
  const bool limited = !ALimit.IsEmpty();
  if (limited) IntersectRect(area, area, ALimit);
  if (!PtInRect(area, P) || Text.empty()) return false;
  if (Font) ACanvas->Font()->Assign(Font);
  HDC dc = ACanvas->Handle();
  const bool singleLine = TextFlags & cxtoSingleLine;
  // An ellipsis would shorten the measured text and hide the very overflow looked for here, so
  // that flag is removed before the rows are made.
  const int flags = (TextFlags | cxtoWordBreak) & ~cxtoEndEllipsis;
  TcxTextLayoutParams params;
  PrepareTextParams(dc, flags, params);
  TRect r = TextRect;
  r.Bottom = r.Top + 0x3FFFFFF;
  if (singleLine) r.Right = r.Left + 0x3FFFFFF;
  TcxTextRows rows;
  int count = 0;
  // A layout that reports failure already counts as text that does not fit, and the loop below is
  // then skipped.
  bool needed = !MakeTextRows(dc, Text.data(), Length(Text), r, params, rows, count, MaxLineCount);
  PositionTextRows(dc, r, params, rows, count);
  for (int i = 0; i < count && !needed; ++i) {
    const TcxTextRowData& row = rows[size_t(i)];
    int length = row.Length;
    while (length > 0 && row.Text[length - 1] == ' ') --length;
    // The row is measured without its trailing spaces, so blanks running past the edge do not call
    // for a hint. In a TextRect 100 wide, a row of 100 fits and a row of 101 needs the hint.
    const int width = MeasureText(dc, row.Text, length, params.ExpandTabs).cx;
    const int bottom = row.Y + params.TextHeight;
    needed = width > TextRect.Width() || bottom > TextRect.Bottom ||
             (limited && (row.X + width > ALimit.Right || bottom > ALimit.Bottom));
  }
  if (!needed) return false;
  AMultiLine = !singleLine;
  AText = Text;
  ABounds = TextRect;
  return true;
}

// Builds the flags from the alignments alone. Left and top alignment add no bit, as they are what
// remains when neither centring nor the far edge is asked for.
int TcxCustomTextEditViewData::GetTextFlags() const {
  int flags = cxtoPreventLeftExceed | cxtoPreventTopExceed | cxtoSingleLine;
  switch (HorzAlignment) {
  case taRightJustify: flags |= cxtoRight; break;
  case taCenter: flags |= cxtoCenterHorizontally; break;
  default: break;
  }
  switch (VertAlignment) {
  case taVCenter: flags |= cxtoCenterVertically; break;
  case taBottomJustify: flags |= cxtoBottom; break;
  default: break;
  }
  return flags;
}

// Measures the same text the editor would show. A standalone editor passes the value through
// validation and display formatting as CalculateDisplayValue does, while an in-place editor
// measures the plain string of the value.
void TcxCustomTextEditViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                   TSize& Size, const TcxEditSizeLimits& ALimits) {
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  AnsiString text;
  if (IsInplace()) {
    text = VarToStr(AEditValue);
  } else {
    Variant display = AEditValue;
    if (p->IsEditValueValid(display, false)) p->PrepareDisplayValue(AEditValue, display, false);
    p->DisplayValueToDisplayText(display, text);
  }
  const int style = p->GetEditingStyle();
  CalculateTextEditMinSize(ACanvas, this, text, Size, true, ALimits, GetTextFlags(),
                           style == cxesFixedList || style == cxesNoEdit,
                           IsComboBoxStyle() && NativeStyle);
}

bool TcxCustomTextEditViewData::PrepareLineMeter(TcxCanvas* ACanvas,
                                                 const TcxEditSizeLimits& ALimits,
                                                 TcxTextEditLineMeter& AMeter) {
  // GetEditContentSize in place: the value's plain string, laid out on one line.
  if (!IsInplace() || ALimits.Width >= 0 || !(GetTextFlags() & cxtoSingleLine)) return false;
  // These arguments repeat those GetEditContentSize gives to CalculateTextEditMinSize. Change both
  // together, or sizes taken through the meter will differ from sizes taken one by one.
  auto* p = static_cast<TcxCustomTextEditProperties*>(GetProperties());
  const int style = p->GetEditingStyle();
  AMeter.Prepare(ACanvas, this, true, style == cxesFixedList || style == cxesNoEdit,
                 IsComboBoxStyle() && NativeStyle);
  return true;
}

// ---------------------------------------------------------------------------------------------
// What the native controls inside text editors hand to their owners

void TcxInnerEditForwarding::MouseDown(TControl* Inner, TcxCustomTextEdit* Owner,
                                       TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Mouse positions arrive relative to the inner control and are shifted into the owner's
  // coordinates. With the inner control at 3, 2 a press at 10, 5 reaches the owner as 13, 7.
  if (Owner) Owner->InnerControlMouseDown(Button, Shift, X + Inner->Left(), Y + Inner->Top());
}

void TcxInnerEditForwarding::MouseMove(TControl* Inner, TcxCustomTextEdit* Owner, TShiftState Shift,
                                       int X, int Y) {
  if (Owner) Owner->MouseMove(Shift, X + Inner->Left(), Y + Inner->Top());
}

void TcxInnerEditForwarding::MouseUp(TControl* Inner, TcxCustomTextEdit* Owner, TMouseButton Button,
                                     TShiftState Shift, int X, int Y) {
  if (Owner) Owner->MouseUp(Button, Shift, X + Inner->Left(), Y + Inner->Top());
}

void TcxInnerEditForwarding::DragOver(TControl* Inner, TcxCustomTextEdit* Owner, TObject* Source,
                                      int X, int Y, TDragState State, bool& Accept) {
  // The refusal is set first, so a drop is turned down when there is no owner to ask.
  Accept = false;
  if (Owner) Owner->DragOver(Source, X + Inner->Left(), Y + Inner->Top(), State, Accept);
}

void TcxInnerEditForwarding::DragDrop(TControl* Inner, TcxCustomTextEdit* Owner, TObject* Source,
                                      int X, int Y) {
  if (Owner) Owner->DragDrop(Source, X + Inner->Left(), Y + Inner->Top());
}

void TcxInnerEditForwarding::Click(TcxCustomTextEdit* Owner) {
  if (Owner) Owner->Click();
}

void TcxInnerEditForwarding::DblClick(TcxCustomTextEdit* Owner) {
  if (Owner) Owner->DblClick();
}

// Turns a left press into a drag of the whole editor when the owner drags automatically and is not
// being designed. True tells the caller to swallow the message, so the press does not reach the
// native edit.
bool TcxInnerEditForwarding::StartsOwnerDrag(TcxCustomTextEdit* Owner, const TMessage& Message) {
  if (!Owner || (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK) ||
      Owner->DragMode() != dmAutomatic || Owner->GetIsDesigning())
    return false;
  Owner->BeginDrag(false);
  return true;
}

void TcxInnerEditForwarding::FocusMessage(TcxCustomTextEdit* Owner, const TMessage& Message) {
  if (!Owner) return;
  // For a window losing the focus WParam names the window that receives it, and for one gaining
  // the focus the window that had it. One variable therefore serves both branches with opposite
  // meanings.
  const HWND other = reinterpret_cast<HWND>(Message.WParam);
  if (Message.Msg == WM_KILLFOCUS) {
    Owner->InnerControlFocusLost(other);
    return;
  }
  // The owner moving the focus into its own native control is no change of the editor's focus.
  if (Owner->HandleAllocated() && other == Owner->Handle()) return;
  Owner->FocusChanged();
}

// ---------------------------------------------------------------------------------------------
// The inner text edit

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // The helper must exist before callers ask for the inner edit interfaces, because QueryInterface
  // hands those requests straight to it without a null check.
  FHelper = std::make_unique<TcxCustomInnerTextEditHelper>(this);
  SetTabStop(false);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(true);
  SetParentFont(false);
  SetPasswordChar(0);
  // Cleared last, since SetBounds ignores calls while the flag is set. Bounds given before this
  // point are dropped and not replayed.
  FCreating = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

HRESULT TcxCustomInnerTextEdit::QueryInterface(const TGUID& IID, void** Obj) {
  // These three interfaces are answered by the helper object and the rest by the control itself. A
  // new inner interface implemented by the helper has to be added to this test to be found.
  if (IID == IcxContainerInnerControl::IID || IID == IcxCustomInnerEdit::IID ||
      IID == IcxInnerTextEdit::IID)
    return FHelper->QueryInterface(IID, Obj);
  return TCustomEdit::QueryInterface(IID, Obj);
}

// An owner that is being destroyed counts as no owner. Dispatch, WndProc and MouseLeaveInner test
// this rather than the bare pointer, because messages can still arrive while the owner is torn
// down.
bool TcxCustomInnerTextEdit::Owned() const { return FOwnerEdit && !FOwnerEdit->IsInDestruction(); }

// Locks nest by counting: after two locks the bounds stay fixed until the second unlock. An unlock
// without a lock is ignored, so the count cannot become negative.
void TcxCustomInnerTextEdit::LockBounds(bool ALock) {
  if (ALock) ++FBoundsLock;
  else if (FBoundsLock > 0) --FBoundsLock;
}

void TcxCustomInnerTextEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FCreating || FBoundsLock > 0) return;
  if (FOwnerEdit) FOwnerEdit->LockContainerAlignment(true);
  // The owner's alignment is held off while the bounds change, so the change does not set off
  // another alignment pass. The scope exit releases the lock even when the base call throws.
  TScopeExit unlock([this] {
    if (FOwnerEdit) FOwnerEdit->LockContainerAlignment(false);
  });
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxCustomInnerTextEdit::SetAlignment(TAlignment Value) {
  if (!SetIfChanged(FAlignment, Value)) return;
  // Alignment is a window style read in CreateParams, so an existing window has to be recreated to
  // show it. The test for a real change above spares the window from needless recreation.
  if (HandleAllocated()) RecreateWnd();
}

bool TcxCustomInnerTextEdit::CanFocus() const {
  // The owner answers for the pair, so the inner edit can take the focus exactly when the whole
  // editor can.
  if (FOwnerEdit) return FOwnerEdit->CanFocusInForm();
  return TCustomEdit::CanFocus();
}

TPopupMenu* TcxCustomInnerTextEdit::GetPopupMenu() {
  return FOwnerEdit ? FOwnerEdit->GetPopupMenu() : TCustomEdit::GetPopupMenu();
}

// Sets a left margin of 0 and a right margin of 1 pixel. Without a window nothing is sent, and
// CreateWnd calls this again once there is one.
void TcxCustomInnerTextEdit::SetMargins() {
  if (HandleAllocated())
    SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MakeLParam(0, 1));
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Both alignment bits are cleared before one is set, since the base may have put its own there
  // and they must not be combined. Left alignment is the absence of both.
  Params.Style &= ~(ES_CENTER | ES_RIGHT | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  else if (FAlignment == taCenter) Params.Style |= ES_CENTER;
  // Lets the native edit scroll sideways while typing. Without this style it would accept no more
  // text than fits its width.
  Params.Style |= ES_AUTOHSCROLL;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TcxCustomInnerTextEdit::CreateWnd() {
  // A new window starts without a region, so what the owner remembers of the old one is dropped
  // before the window is made. The margins follow after creation because they belong to the
  // window.
  if (FOwnerEdit) FOwnerEdit->ResetChildRegionRect();
  TCustomEdit::CreateWnd();
  SetMargins();
}

void TcxCustomInnerTextEdit::Click() {
  TCustomEdit::Click();
  TcxInnerEditForwarding::Click(FOwnerEdit);
}

void TcxCustomInnerTextEdit::DblClick() {
  TCustomEdit::DblClick();
  TcxInnerEditForwarding::DblClick(FOwnerEdit);
}

void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  TcxInnerEditForwarding::MouseDown(this, FOwnerEdit, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  TcxInnerEditForwarding::MouseMove(this, FOwnerEdit, Shift, X, Y);
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  TcxInnerEditForwarding::MouseUp(this, FOwnerEdit, Button, Shift, X, Y);
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, int X, int Y, TDragState State,
                                      bool& Accept) {
  // The base class is not asked: the answer in Accept comes from the owner alone.
  TcxInnerEditForwarding::DragOver(this, FOwnerEdit, Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, int X, int Y) {
  TcxInnerEditForwarding::DragDrop(this, FOwnerEdit, Source, X, Y);
}

void TcxCustomInnerTextEdit::MouseLeaveInner(TControl*) {
  if (Owned()) FOwnerEdit->ShortRefreshContainer(true);
}

// Finds the character at the caret by a binary search over horizontal positions. With five
// characters 10 pixels wide and the caret at 30, the bounds go from 0 and 4 to 2 and 4, then 3 and
// 4, and index 3 is returned. At 50, past the last character, the result is 5, the text length.
// Empty text or an unavailable caret position gives 0.
int TcxCustomInnerTextEdit::CaretCharIndex() {
  const int length = int(Text().size());
  TPoint caret;
  if (length == 0 || !GetCaretPos(&caret)) return 0;
  int lo = 0, hi = length - 1;
  while (hi - lo >= 2) {
    const int mid = (lo + hi) / 2;
    if (PosFromChar(mid) <= caret.X) lo = mid;
    else hi = mid;
  }
  if (PosFromChar(lo) == caret.X) return lo;
  return hi + (PosFromChar(hi) != caret.X ? 1 : 0);
}

TcxCustomInnerTextEditPrevState TcxCustomInnerTextEditPrevState::Of(const TCustomEdit* AEdit) {
  return {AEdit->Text(), AEdit->SelLength(), AEdit->SelStart()};
}

// Tells whether a message had an effect on the edit since the snapshot. A window that has gone
// counts as changed, and that test comes first so the selection is not read from it. Texts are
// compared in upper case, so a mere change of letter case does not count.
bool TcxCustomInnerTextEditPrevState::ChangedIn(const TCustomEdit* AEdit) const {
  return !AEdit->HandleAllocated() || AEdit->SelStart() != SelStart ||
         AEdit->SelLength() != SelLength || LocaleUpperCase(AEdit->Text()) != LocaleUpperCase(Text);
}

// The characters 3, 22 and 24 are what Ctrl+C, Ctrl+V and Ctrl+X produce. Each is turned into its
// clipboard message, and Key is zeroed so the native edit does not act on it a second time.
bool PerformClipboardChar(TWinControl* AEdit, char& Key) {
  UINT message = 0;
  switch (Key) {
  case 3: message = WM_COPY; break;
  case 22: message = WM_PASTE; break;
  case 24: message = WM_CUT; break;
  default: return false;
  }
  AEdit->Perform(message, 0, 0);
  Key = 0;
  return true;
}

void PassKeyToHost(TcxCustomTextEdit* AOwner, Word Key, LPARAM KeyData) {
  if (TcxEditKeyEvent e = AOwner->OnAfterKeyDown()) {
    // The handler gets a copy, so a key it zeroes or replaces has no effect on the caller.
    Word k = Key;
    e(AOwner, k, KeyDataToShiftState(KeyData));
  }
}

// Closes a WM_CHAR: it releases the lookup lock that DoEditKeyPress may have set while completing.
// When the native edit itself changed the text, the prefix no longer describes it and is taken off
// display.
void InnerCharHandled(TcxCustomTextEdit* AOwner, bool AKeyHandled, bool AStateChanged) {
  if (TcxCustomTextEditLookupData* data = AOwner->LookupData()) data->SetLookupLock(false);
  if (!AKeyHandled && AStateChanged) AOwner->SetLookupPrefixShown(false);
}

void TcxCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  // The owner sees the key first and may zero it. A zeroed key bypasses the native edit and is
  // recorded as handled, which WMKeyDown reads afterwards.
  if (FOwnerEdit) FOwnerEdit->KeyDown(Key, Shift);
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
  else FKeyHandled = true;
}

// Filters a character in a fixed order: Tab is dropped, the owner handles it, Enter may be
// swallowed, clipboard characters become messages, and what is left goes to the native edit. The
// owner comes before the Enter test, so it still sees Enter in the cases where the native edit
// does not.
void TcxCustomInnerTextEdit::KeyPress(char& Key) {
  FKeyHandled = false;
  if (Key == '\t') Key = 0;
  if (FOwnerEdit && Key != 0) FOwnerEdit->KeyPress(Key);
  // A native single-line edit beeps on Enter, so the character is removed in place or when no beep
  // is wanted. The swallow request is taken last: it is consumed only when the earlier conditions
  // have not already decided.
  if (Key == '\r' && FOwnerEdit &&
      (FOwnerEdit->IsInplace() || !FOwnerEdit->BeepOnEnter() ||
       FOwnerEdit->TakeEnterSwallowRequest()))
    Key = 0;
  // The clipboard keys go through the messages, which the owner answers.
  if (PerformClipboardChar(this, Key)) return;
  if (Key != 0) TCustomEdit::KeyPress(Key);
  else FKeyHandled = true;
}

void TcxCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  // Tab is dropped before the owner is asked and ends up recorded as handled.
  if (Key == VK_TAB) Key = 0;
  if (FOwnerEdit && Key != 0) FOwnerEdit->KeyUp(Key, Shift);
  if (Key != 0) TCustomEdit::KeyUp(Key, Shift);
  else FKeyHandled = true;
}

void TcxCustomInnerTextEdit::WMKeyDown(TMessage& Message) {
  // The snapshot must precede the dispatch, as it is compared afterwards to find out whether the
  // key moved the selection or changed the text. The dispatch leads to KeyDown, which sets
  // FKeyHandled for a consumed key.
  const auto state = TcxCustomInnerTextEditPrevState::Of(this);
  // Taken before the native edit runs: it zeroes every key it looked at, also one that changed
  // nothing.
  const Word key = Word(Message.WParam);
  FKeyHandled = false;
  TCustomEdit::Dispatch(Message);
  // A key the native edit had no use for (Right at the end of the text, Up, Down) goes to the
  // host, which may move to another cell.
  if (FOwnerEdit && !FKeyHandled && !state.ChangedIn(this) && key != 0)
    PassKeyToHost(FOwnerEdit, key, Message.LParam);
}

void TcxCustomInnerTextEdit::WMChar(TMessage& Message) {
  const auto state = TcxCustomInnerTextEditPrevState::Of(this);
  FKeyHandled = false;
  TCustomEdit::Dispatch(Message);
  // Counts down the messages of one composed character. For a double-byte character the count goes
  // from 2 to 1 to 0, and the cached selection is written to the native edit at 0, after its own
  // insertion has moved the caret.
  if (FImeCharCount > 0 && --FImeCharCount == 0 && FOwnerEdit && FOwnerEdit->LookupPrefixShown()) {
    // The last byte of the composed character: the completed tail stays selected.
    SetSelStart(FHelper->FCachedSelStart);
    SetSelLength(FHelper->FCachedSelLength);
  }
  if (FOwnerEdit) InnerCharHandled(FOwnerEdit, FKeyHandled, state.ChangedIn(this));
}

void TcxCustomInnerTextEdit::WMImeChar(TMessage& Message) {
  // The high byte of WParam is the lead byte and the low byte the second one. A value of 0x82A0
  // gives lead 0x82 and second 0xA0, so two characters are awaited, while 0x0041 has no lead byte
  // and gives one.
  const char lead = char((Message.WParam >> 8) & 0xFF);
  FImeSecondByte = char(Message.WParam & 0xFF);
  // The window layer posts a character with a lead byte as two WM_CHAR messages.
  FImeCharCount = lead != 0 ? 2 : 1;
  // Taken directly from the native edit, to seed the cache. From now until the count reaches 0 the
  // helper reads and writes the selection here and leaves the native one alone.
  FHelper->FCachedSelStart = SelStart();
  FHelper->FCachedSelLength = SelLength();
  TCustomEdit::Dispatch(Message);
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  // Tested ahead of the normal processing, so a press that starts a drag moves neither the caret
  // nor the selection.
  if (Owned() && TcxInnerEditForwarding::StartsOwnerDrag(FOwnerEdit, Message)) return;
  TCustomEdit::WndProc(Message);
}

void TcxCustomInnerTextEdit::Dispatch(TMessage& Message) {
  const bool owned = Owned();
  switch (Message.Msg) {
  case WM_KEYDOWN: WMKeyDown(Message); return;
  case WM_CHAR: WMChar(Message); return;
  case WM_IME_CHAR: WMImeChar(Message); return;
  case WM_CUT:
  case WM_COPY:
  case WM_PASTE:
  case WM_CLEAR:
    // The owner carries these out, because it changes the text through its own validity checks.
    // WM_CLEAR, for instance, ends in the owner's ClearSelection.
    if (owned) FOwnerEdit->Perform(Message.Msg, 0, 0);
    else TCustomEdit::Dispatch(Message);
    return;
  case WM_GETDLGCODE:
    TCustomEdit::Dispatch(Message);
    Message.Result |= DLGC_WANTCHARS;
    // GetKeyState is negative while the key is down, so Tab is claimed only without Ctrl. Ctrl+Tab
    // stays with the dialog.
    if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
    // In place, or with a popup open, keys such as Enter and Escape must reach the editor. Without
    // this bit a dialog would take them for its default and cancel buttons.
    if (owned && (FOwnerEdit->IsInplace() || FOwnerEdit->HasPopupWindow()))
      Message.Result |= DLGC_WANTALLKEYS;
    return;
  case WM_CONTEXTMENU:
    // The native edit's own handling only while it is shown; otherwise the owner answers, as
    // it does for a press on the text it paints itself.
    if (owned && !FOwnerEdit->IsInnerEditShown()) {
      Message.Result = FOwnerEdit->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      return;
    }
    TCustomEdit::Dispatch(Message);
    return;
  // A result of 1 reports the background as erased, which keeps the native edit from being blanked
  // before it paints.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case WM_NCPAINT: Message.Result = 0; return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    // The native edit settles its own focus state before the owner reacts. An owner in destruction
    // is passed on as null, which FocusMessage ignores.
    TCustomEdit::Dispatch(Message);
    TcxInnerEditForwarding::FocusMessage(owned ? FOwnerEdit : nullptr, Message);
    return;
  case WM_SIZE:
  case WM_SETFONT:
    // A new font brings the native margins back: they are set again.
    TCustomEdit::Dispatch(Message);
    SetMargins();
    return;
  case CM_MOUSEENTER:
    TCustomEdit::Dispatch(Message);
    // LParam names the control the mouse entered or left when it is a child, and is zero for this
    // control itself.
    MouseEnterInner(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
    return;
  case CM_MOUSELEAVE:
    TCustomEdit::Dispatch(Message);
    MouseLeaveInner(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
    return;
  default: TCustomEdit::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// The inner text edit's interfaces

IMPLEMENT_CLASS(TcxInnerEditHelper, TObject)
IMPLEMENT_CLASS(TcxCustomInnerTextEditHelper, TcxInnerEditHelper)

HRESULT TcxInnerEditHelper::QueryInterface(const TGUID& IID, void** Obj) {
  *Obj = detail::CastToInterface(this, IID);
  return *Obj ? S_OK : E_NOINTERFACE;
}

TWinControl* TcxInnerEditHelper::GetControl() { return FControl; }
Variant TcxInnerEditHelper::GetEditValue() { return Variant(FControl->Text()); }
TNotifyEvent TcxInnerEditHelper::GetOnChange() { return FControl->OnChange(); }
bool TcxInnerEditHelper::GetReadOnly() { return FControl->ReadOnly(); }

// Gives the focus without selecting the whole text, by switching auto-select off for the call. The
// former setting comes back even when setting the focus throws.
void TcxInnerEditHelper::SafelySetFocus() {
  const bool autoSelect = GetAutoSelect();
  SetAutoSelect(false);
  TScopeExit restore([this, autoSelect] { SetAutoSelect(autoSelect); });
  FControl->SetFocus();
}

void TcxInnerEditHelper::SetEditValue(const Variant& Value) {
  // The native control reports a changed text itself, at design time too.
  FControl->SetText(VarToStr(Value));
}

void TcxInnerEditHelper::SetParent(TWinControl* Value) { FControl->SetParent(Value); }
void TcxInnerEditHelper::SetOnChange(TNotifyEvent Value) { FControl->SetOnChange(Value); }
void TcxInnerEditHelper::SetReadOnly(bool Value) { FControl->SetReadOnly(Value); }
void TcxInnerEditHelper::CopyToClipboard() { FControl->CopyToClipboard(); }
TEditCharCase TcxInnerEditHelper::GetCharCase() { return FControl->CharCase(); }
bool TcxInnerEditHelper::GetHideSelection() { return FControl->HideSelection(); }
int TcxInnerEditHelper::GetMaxLength() { return FControl->MaxLength(); }
bool TcxInnerEditHelper::GetOEMConvert() { return FControl->OEMConvert(); }
AnsiString TcxInnerEditHelper::GetSelText() { return FControl->SelText(); }
void TcxInnerEditHelper::SetCharCase(TEditCharCase Value) { FControl->SetCharCase(Value); }
void TcxInnerEditHelper::SetHideSelection(bool Value) { FControl->SetHideSelection(Value); }
void TcxInnerEditHelper::SetMaxLength(int Value) { FControl->SetMaxLength(Value); }
void TcxInnerEditHelper::SetOEMConvert(bool Value) { FControl->SetOEMConvert(Value); }
void TcxInnerEditHelper::SetSelText(const AnsiString& Value) { FControl->SetSelText(Value); }

TcxCustomInnerTextEditHelper::TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit)
    : TcxInnerEditHelper(AEdit), FEdit(AEdit) {}

TcxContainer* TcxCustomInnerTextEditHelper::GetControlContainer() { return FEdit->OwnerEdit(); }
void TcxCustomInnerTextEditHelper::LockBounds(bool ALock) { FEdit->LockBounds(ALock); }
TAlignment TcxCustomInnerTextEditHelper::GetAlignment() { return FEdit->Alignment(); }
bool TcxCustomInnerTextEditHelper::GetAutoSelect() { return FEdit->AutoSelect(); }
TcxEditEchoMode TcxCustomInnerTextEditHelper::GetEchoMode() {
  return FEdit->PasswordEcho() ? eemPassword : eemNormal;
}
char TcxCustomInnerTextEditHelper::GetImeLastChar() {
  // Nonzero only while the first half of a double-byte character is being handled. Once that
  // message is done the count is 1 and the answer is 0, so Complete does not add the second byte
  // twice.
  return FEdit->ImeCharCount() == 2 ? FEdit->ImeSecondByte() : 0;
}
bool TcxCustomInnerTextEditHelper::GetKeyHandled() { return FEdit->KeyHandled(); }

int TcxCustomInnerTextEditHelper::GetSelLength() {
  // While a composed character is arriving the cache is the current selection, since the native
  // edit's own is due to be overwritten at the end of it.
  return FEdit->ImeCharCount() > 0 ? FCachedSelLength : FEdit->SelLength();
}

int TcxCustomInnerTextEditHelper::GetSelStart() {
  return FEdit->ImeCharCount() > 0 ? FCachedSelStart : FEdit->SelStart();
}

void TcxCustomInnerTextEditHelper::SelectAll() {
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

void TcxCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  TcxCustomTextEdit* owner = FEdit->OwnerEdit();
  // The properties may demand left alignment while editing. The requested value is then replaced,
  // so the native edit can be aligned differently from the painted text.
  if (owner && owner->GetProperties()->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  FEdit->SetAlignment(Value);
}

void TcxCustomInnerTextEditHelper::SetAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
void TcxCustomInnerTextEditHelper::SetEchoMode(TcxEditEchoMode Value) {
  FEdit->SetPasswordEcho(Value == eemPassword);
}
void TcxCustomInnerTextEditHelper::SetKeyHandled(bool Value) { FEdit->SetKeyHandled(Value); }

void TcxCustomInnerTextEditHelper::SetSelLength(int Value) {
  // Without a window the request is dropped, not remembered. With one, it goes to the cache during
  // a composed character and is applied by WMChar after the last byte.
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->ImeCharCount() > 0) FCachedSelLength = Value;
  else FEdit->SetSelLength(Value);
}

void TcxCustomInnerTextEditHelper::SetSelStart(int Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->ImeCharCount() > 0) FCachedSelStart = Value;
  else FEdit->SetSelStart(Value);
}

// ---------------------------------------------------------------------------------------------
// The text edit control

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner)
    : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>(),
                    TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  Init(TcxInnerTextEditClass::Of<TcxCustomInnerTextEdit>());
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass,
                                     TcxEditDataBindingClass ADataBindingClass,
                                     TcxInnerTextEditClass AInnerEditClass, bool AOwnScrollBars)
    : TcxCustomEdit(AOwner, APropertiesClass, ADataBindingClass, AOwnScrollBars) {
  Init(AInnerEditClass);
}

// Both constructors end here. The inner edit is made first, then its interface is fetched, then
// parent, events and bounds are set, then the lookup data is created. The properties are applied
// last because that step uses the inner edit and the lookup data.
void TcxCustomTextEdit::Init(TcxInnerTextEditClass AInnerEditClass) {
  // The editor holds the inner control by a raw pointer and deletes it in the destructor. Since
  // that destructor does not run when construction fails, the control is deleted by hand before
  // the exception below.
  FInnerEdit = AInnerEditClass.Create(this).release();
  if (!Supports(FInnerEdit, &FInnerTextEdit)) {
    delete FInnerEdit;
    throw EInvalidCast("The inner control of a text editor answers no inner text edit");
  }
  // The memo's inner control learns its owner from the memo, which is not built yet here.
  if (TcxCustomInnerTextEdit* single = InnerTextEdit()) single->SetOwnerEdit(this);
  FInnerEdit->SetColor(clWindow);
  FInnerTextEdit->SetParent(this);
  FInnerTextEdit->SetOnChange(MakeEvent<&TcxCustomTextEdit::InnerChanged>(this));
  SetInnerControl(FInnerEdit);
  SetParentColor(false);
  SetBounds(Left(), Top(), 121, 21);
  TcxCustomTextEditProperties* p = GetProperties();
  // A null class means that this kind of editor has no lookup data, so FLookupData stays empty and
  // its users have to test it.
  if (TcxCustomTextEditLookupDataClass c = p->GetLookupDataClass(); c.Class()) {
    FLookupData = c.Create(this);
    FLookupData->SetOnSelectItem(MakeEvent<&TcxCustomTextEdit::LookupDataSelectItem>(this));
  }
  ApplyPropertiesChange(nullptr);
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // The order takes apart what Init joined: lookup data first, then the back pointer and the
  // container's reference, and the control itself last. Deleting the inner edit with its owner
  // still set would let its closing messages run into an editor that is half destroyed.
  FLookupData.reset();
  if (TcxCustomInnerTextEdit* single = InnerTextEdit()) single->SetOwnerEdit(nullptr);
  SetInnerControl(nullptr);
  delete FInnerEdit;
}

TcxCustomInnerTextEdit* TcxCustomTextEdit::InnerTextEdit() const {
  // Gives null for an inner control of another family, such as the memo's, so callers have to test
  // the result.
  return dynamic_cast<TcxCustomInnerTextEdit*>(FInnerEdit);
}

TcxCustomTextEditProperties* TcxCustomTextEdit::GetProperties() const {
  return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::GetProperties());
}

// ---------------------------------------------------------------------------------------------
// Selection, click and the lookup prefix

int TcxCustomTextEdit::GetSelStart() {
  const int style = EditingStyle();
  // A fixed list has no user selection except the one that marks the completed prefix. Otherwise
  // the native selection is left over from internal work and is reported as 0.
  if (style == cxesNoEdit || (style == cxesFixedList && !FLookupPrefixShown)) return 0;
  return FInnerTextEdit->GetSelStart();
}

int TcxCustomTextEdit::GetSelLength() {
  const int style = EditingStyle();
  if (style == cxesNoEdit || (style == cxesFixedList && !FLookupPrefixShown)) return 0;
  return FInnerTextEdit->GetSelLength();
}

void TcxCustomTextEdit::SetSelStart(int Value) {
  // Unlike the getter this lets a fixed list through even when no prefix is shown, so a selection
  // can be stored before the flag is raised.
  if (EditingStyle() != cxesNoEdit) FInnerTextEdit->SetSelStart(Value);
}

void TcxCustomTextEdit::SetSelLength(int Value) {
  if (EditingStyle() != cxesNoEdit) FInnerTextEdit->SetSelLength(Value);
}

void TcxCustomTextEdit::SetSelection(int AStart, int ALength) {
  // The start goes first because the length is counted from it.
  SetSelStart(AStart);
  SetSelLength(ALength);
}

void TcxCustomTextEdit::SetModifiedAndClick() {
  SetEditModified(true);
  // The click is held back while a lock is open, but the modified mark is set regardless.
  // NavigateLookup and DoEditKeyPress call this after their own lock has ended, so one key gives
  // one click from here.
  if (FClickLock == 0) Click();
}

void TcxCustomTextEdit::LockClick(bool ALock) {
  if (ALock) ++FClickLock;
  else if (FClickLock > 0) --FClickLock;
}

int TcxCustomTextEdit::GetCaretCharIndex() {
  TcxCustomInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->CaretCharIndex() : 0;
}

void TcxCustomTextEdit::SetLookupPrefixShown(bool Value) {
  // The flag is kept also before the window exists, so that the selection rules hold at once.
  if (FLookupPrefixShown == Value) return;
  FLookupPrefixShown = Value;
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  RefreshDisplayState();
}

void TcxCustomTextEdit::ResetLookupPrefix() {
  // Clears the field directly and so repaints nothing, unlike SetLookupPrefixShown.
  if (GetProperties()->UseLookupData()) FLookupPrefixShown = false;
}

void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  FLookupPrefixShown = false;
}

// ---------------------------------------------------------------------------------------------
// Text and value

void TcxCustomTextEdit::GetDisplayText(AnsiString& Text) {
  Text = FInnerTextEdit ? VarToStr(FInnerTextEdit->GetEditValue()) : AnsiString();
}

void TcxCustomTextEdit::SetInternalDisplayValue(const Variant& Value) {
  // Writing the text makes the native edit report a change, which comes back through InnerChanged.
  // While the flag is set, ChangeHandler does not take that for typing. The former value is
  // restored, not simply cleared, so nested writes keep the flag up.
  TRestoreOnExit<bool> setting(FSettingText);
  FSettingText = true;
  FInnerTextEdit->SetEditValue(Variant(VarToStr(Value)));
}

void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  // During a user change only the text is replaced and the edit value is left for later. A change
  // made by the program pulls the value from the text at once and takes back the
  // modified-after-enter mark.
  if (IsUserChange()) return;
  ResetLookupPrefix();
  PullEditValueFromText();
  SetModifiedAfterEnter(false);
}

AnsiString TcxCustomTextEdit::GetText() const {
  AnsiString text;
  const_cast<TcxCustomTextEdit*>(this)->GetDisplayTextForMessage(text);
  return text;
}

void TcxCustomTextEdit::SetTextBuf(const AnsiString& Value) { SetDisplayTextFromMessage(Value); }

// Replaces the whole text if the properties accept it and, for a user change, if editing may
// begin. False means the text stayed as it was, which is why the clipboard methods move the caret
// only on true.
bool TcxCustomTextEdit::ChangeDisplayText(const AnsiString& AText) {
  Variant value(AText);
  if (!GetProperties()->IsDisplayValueValid(value, IsEditing())) return false;
  if (IsUserChange() && !DoEditing()) return false;
  InternalSetDisplayValue(value);
  return true;
}

void TcxCustomTextEdit::PullEditValueFromText() {
  AnsiString text;
  GetDisplayText(text);
  // The base setter compares, sets the modified flags and fires the change events; the text
  // that is already shown is not written back.
  Variant value;
  DisplayValueToEditValue(Variant(text), value, IsEditing());
  // With the flag up SynchronizeDisplayValue returns at once, so storing the value does not
  // rewrite the text it was just read from.
  TRestoreOnExit<bool> setting(FSettingText);
  FSettingText = true;
  InternalSetEditValue(value, false);
}

// Brings the shown text in line with the edit value. A valid value is formatted by the properties.
// An invalid one shows as the empty display value while the editor is focused, and otherwise as
// its plain string, or as nothing if it cannot be converted to one.
void TcxCustomTextEdit::SynchronizeDisplayValue() {
  if (FSettingText) return;
  Variant value = EditValue();
  const bool valid = GetProperties()->IsEditValueValid(value, IsEditing());
  Variant display;
  if (IsFocused() || valid) {
    if (valid) PrepareDisplayValue(EditValue(), display, IsEditing());
    else GetProperties()->GetEmptyDisplayValue(display);
  } else {
    try {
      display = Variant(VarToStr(EditValue()));
    } catch (Exception&) {
      display = Variant(AnsiString());
    }
  }
  // The text changes here because the value did, not because somebody typed. The modified state is
  // therefore put back on every way out, exceptions included.
  SaveModified();
  TScopeExit restore([this] { RestoreModified(); });
  DataBinding()->SetDisplayValue(display);
  ResetLookupPrefix();
  RefreshDisplayState();
}

void TcxCustomTextEdit::ApplyDisplayValue(const Variant& Value) {
  const bool prefix = FLookupPrefixShown;
  // Applying the value can reset the prefix through the display update, so its state is kept and
  // restored at the end, with a repaint if it differs.
  TScopeExit restore([this, prefix] { SetLookupPrefixShown(prefix); });
  TcxCustomTextEditProperties* p = GetProperties();
  const AnsiString text = VarToStr(Value);
  // Only a free edit can hold a text that is not in the list. Such a text is announced before it
  // is applied, so a handler can still add it to the lookup items.
  if (EditingStyle() == cxesEdit && p->UseLookupData() && FLookupData &&
      !FLookupData->ItemExists(text))
    p->DoNewLookupDisplayText(this, text);
  TcxCustomEdit::ApplyDisplayValue(Value);
}

void TcxCustomTextEdit::InnerChanged(TObject*) { ChangeHandler(); }

void TcxCustomTextEdit::ChangeHandler() {
  // Typing and user changes mark the editor modified; a text the editor writes itself does not.
  if (!FSettingText || IsUserChange()) SetEditModified(true);
  DoChange();
  // Repainting is needed only where the view info draws the text. A native edit that shows its own
  // text has already updated itself.
  if (!ExcludesInnerEditFromRepaint()) RefreshDisplayState();
}

void TcxCustomTextEdit::LookupKeyToEditValue(const Variant& AKey, Variant& Value) {
  AnsiString text;
  if (FLookupData) FLookupData->GetDisplayText(AKey, text);
  Value = Variant(text);
}

void TcxCustomTextEdit::LookupDataSelectItem(TObject*) {
  Variant value;
  LookupKeyToEditValue(FLookupData->GetItemIndexValue(), value);
  const bool differs = !VariantsEqual(value, EditValue());
  // An item equal to the current value needs no permission to edit. For a different one a refusal
  // ends here, before value, prefix or modified state is touched.
  if (differs && !DoEditing()) return;
  const bool prefix = FLookupPrefixShown;
  // The modified state is restored around the assignment and then raised only for a real
  // difference, so picking the current item again does not mark the editor as changed. The prefix
  // is kept in the same way, as setting the value can reset it.
  SaveModified();
  SetEditValue(value);
  RestoreModified();
  FLookupPrefixShown = prefix;
  if (differs) SetEditModified(true);
  SelectAll();
  ShortRefreshContainer(false);
}

bool TcxCustomTextEdit::IsValueEditable() { return EditingStyle() != cxesNoEdit; }

bool TcxCustomTextEdit::IsValidChar(char AChar) {
  return TcxCustomEdit::IsValidChar(AChar) || GetProperties()->IsValidCharListed(AChar);
}

// True when the native edit shows the text itself: an editable style, not at design time, and
// either focused or left-aligned. A right-aligned editor therefore paints its own text until it
// gets the focus. RefreshContainer and the child region both follow this answer.
bool TcxCustomTextEdit::ExcludesInnerEditFromRepaint() const {
  const int style = EditingStyle();
  if (style == cxesFixedList || style == cxesNoEdit || !FInnerEdit) return false;
  if (ComponentState().Contains(csDesigning)) return false;
  return IsFocused() || GetProperties()->Alignment()->Horz() == taLeftJustify;
}

void TcxCustomTextEdit::RefreshDisplayState() {
  if (!HandleAllocated()) return;
  // Has to come first, because the calculation refreshes the text and DrawSelectedWhole, which the
  // selection below is based on.
  CalculateViewInfoAtCursor();
  auto* vi = static_cast<TcxCustomTextEditViewInfo*>(ViewInfo());
  const int style = EditingStyle();
  if (style == cxesFixedList || style == cxesNoEdit) {
    if (style == cxesNoEdit || !FLookupPrefixShown ||
        !GetProperties()->FixedListIncrementalSearch()) {
      vi->SelLength = 0;
    } else if (vi->DrawSelectedWhole) {
      // The typed prefix drawn inverted inside the selected text.
      vi->SelStart = 0;
      // The native selection is the completed tail, so the rest is what was typed. For Berlin with
      // Be typed, the tail is 4 long and 6 - 4 = 2 characters are inverted. The other branch marks
      // the tail instead, from 2 with length 4.
      vi->SelLength = Length(vi->Text) - FInnerTextEdit->GetSelLength();
      vi->SelTextColor = clHighlight;
      vi->SelBackgroundColor = clHighlightText;
    } else {
      // The completed tail drawn selected.
      vi->SelStart = FInnerTextEdit->GetSelStart();
      vi->SelLength = FInnerTextEdit->GetSelLength();
      vi->SelTextColor = clHighlightText;
      vi->SelBackgroundColor = clHighlight;
    }
    vi->RowsLaidOut = false;
  }
  Invalidate();
}

void TcxCustomTextEdit::UpdateInnerEditAppearance() {
  if (ControlState().Contains(csCreating) || !FInnerEdit) return;
  // A changed font can alter the size of the inner edit, so alignment is held off until colour and
  // font are both in place.
  LockContainerAlignment(true);
  TScopeExit unlock([this] { LockContainerAlignment(false); });
  TcxContainerViewInfo* vi = ViewInfo();
  FInnerEdit->SetColor(vi->FillColor);
  FInnerEdit->Font()->Assign(Style()->Font());
  // Set after the font is copied, as the copy would replace the view info's text colour with the
  // style's.
  FInnerEdit->Font()->SetColor(static_cast<TcxCustomEditViewInfo*>(vi)->TextColor);
}

void TcxCustomTextEdit::EnsureValueInBounds() {
  TcxCustomTextEditProperties* p = GetProperties();
  // Clamps only at design time. Equal minimum and maximum values mean that no bounds are set.
  if (DataBinding()->IsDesigning() && p->UsesValueBounds() && FInnerEdit &&
      p->MaxValue() != p->MinValue())
    ClampValueToBounds();
}

bool TcxCustomTextEdit::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                         bool AIsMouseEvent) {
  if (!HandleAllocated() || IsInDestruction()) return false;
  const bool changed = TcxCustomEdit::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  if (changed) UpdateInnerEditAppearance();
  // Done even when the base reports no change, since focus and alignment also decide who paints
  // the text. Buffering is on when the view info paints it and off when the native edit does.
  SetDoubleBuffered(!ExcludesInnerEditFromRepaint());
  // The native edit's window region follows whether it shows the text.
  TRect client = ViewInfo()->ClientRect;
  AlignControls(FInnerEdit, client);
  return changed;
}

const TRect* TcxCustomTextEdit::WindowRegionArea() {
  return ViewInfo()->ButtonCount() > 0 ? &ViewInfo()->BorderRect : nullptr;
}

void TcxCustomTextEdit::CalculateChildRegionRect(const TRect& AVisibleBounds, TControl* AChild,
                                                 TRect& R, bool& AHasRegion) {
  // An empty region makes the window invisible yet leaves it in place, so it can still hold the
  // focus and receive keys. Hiding it in the usual way would take that from it.
  if (AChild == FInnerEdit && !ExcludesInnerEditFromRepaint()) {
    // The view info paints the text: the native edit is not shown at all.
    R = TRect(0, 0, 0, 0);
    AHasRegion = true;
    return;
  }
  TcxCustomEdit::CalculateChildRegionRect(AVisibleBounds, AChild, R, AHasRegion);
}

void TcxCustomTextEdit::ApplyPropertiesChange(TObject* Sender) {
  if (!FInnerEdit) return;
  TcxCustomTextEditProperties* p = GetProperties();
  if (p->UseLookupData() && FLookupData) {
    FLookupData->ApplyPropertiesChange();
    const int style = EditingStyle();
    // The list is matched to the text only for styles bound to its items, and not during a
    // completion, whose lock shows that the two are being changed together.
    if (!FLookupData->LookupLock() && (style == cxesEditList || style == cxesFixedList))
      FLookupData->SyncWithEditText();
  }
  // An in-place editor keeps the auto-select setting it has, so applying the properties does not
  // override it.
  if (!IsInplace()) FInnerTextEdit->SetAutoSelect(p->AutoSelect());
  // The native edit folds by the locale, which would change the national letters too: the
  // editor folds typed characters and shown texts itself (A-Z and a-z only).
  FInnerTextEdit->SetCharCase(ecNormal);
  FInnerTextEdit->SetEchoMode(p->EchoMode());
  FInnerTextEdit->SetHideSelection(p->HideSelection());
  FInnerTextEdit->SetMaxLength(p->MaxLength());
  FInnerTextEdit->SetOEMConvert(p->OEMConvert());
  FInnerTextEdit->SetReadOnly(p->GetReadOnly());
  EnsureValueInBounds();
  // While a value is being posted the text is left alone. Otherwise an unmodified editor shows its
  // stored value again, and a modified free text stays as typed.
  if (!IsPosting()) {
    const int style = EditingStyle();
    // Changed properties can make a typed text invalid for the list. It is then replaced by the
    // empty display value, with the modified state preserved so the pending edit is not forgotten.
    if ((style == cxesEditList || style == cxesFixedList) && EditModified()) {
      AnsiString text;
      GetDisplayText(text);
      Variant value(text);
      if (!p->IsDisplayValueValid(value, IsEditing())) {
        Variant empty;
        p->GetEmptyDisplayValue(empty);
        SaveModified();
        TScopeExit restore([this] { RestoreModified(); });
        DataBinding()->SetDisplayValue(empty);
      }
    } else if (!EditModified()) {
      DataBinding()->UpdateDisplayValue();
    }
  }
  RefreshDisplayState();
  // Init passes null, so the base step is left out while the editor is still under construction.
  if (Sender) TcxCustomEdit::ApplyPropertiesChange(Sender);
  if (FInnerEdit->HandleAllocated()) FInnerEdit->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TcxCustomTextEdit::SelectAll() { FInnerTextEdit->SelectAll(); }

void TcxCustomTextEdit::CopyToClipboard() {
  const int style = EditingStyle();
  // In these styles the user cannot select a part of the text, so the whole of it is copied.
  if (style == cxesFixedList || style == cxesNoEdit) SelectAll();
  if (FInnerTextEdit->GetSelLength() > 0) FInnerTextEdit->CopyToClipboard();
}

// Copies the selection, then cuts it out of the full text and submits the rest through
// ChangeDisplayText. Cutting 3 characters at 2 from abcdef leaves abf with the caret at 2. If the
// change is refused, the text stays but the clipboard has already been filled.
void TcxCustomTextEdit::CutToClipboard() {
  const int style = EditingStyle();
  if (style == cxesNoEdit && IsUserChange()) return;
  if (style == cxesFixedList || style == cxesNoEdit) SelectAll();
  const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
  // A password is never copied; cutting it would only delete what the user typed.
  if (length <= 0 || GetProperties()->EchoMode() == eemPassword) return;
  FInnerTextEdit->CopyToClipboard();
  AnsiString text;
  GetDisplayText(text);
  text.erase(size_t(start), size_t(length));
  if (ChangeDisplayText(text)) SetSelStart(start);
}

void TcxCustomTextEdit::PasteFromClipboard() {
  if (IsClipboardFormatAvailable(CF_TEXT)) PasteText(GetClipboardText());
}

// Replaces the selection by the given text and puts the caret after it. Pasting XY over 3
// characters at 2 in abcdef gives abXYf with the caret at 2 + 2 = 4. Fixed lists and editors
// without editing replace the whole text, and a user change without editing is ignored.
void TcxCustomTextEdit::PasteText(const AnsiString& AText) {
  const int style = EditingStyle();
  if (style == cxesNoEdit && IsUserChange()) return;
  if (style == cxesFixedList || style == cxesNoEdit) SelectAll();
  AnsiString text;
  GetDisplayText(text);
  const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
  const int maxLength = GetProperties()->MaxLength();
  AnsiString newText;
  int caret = 0;
  // The length limit applies to users pasting free text. List styles skip it, because their text
  // has to pass the validity check in ChangeDisplayText anyway.
  if (IsUserChange() && (style == cxesEdit || style == cxesNoEdit) && maxLength > 0) {
    if (!CalculatePastedText(text, start, length, AText, maxLength, newText, caret)) return;
  } else {
    newText = text.substr(0, size_t(start)) + AText + text.substr(size_t(start + length));
    caret = start + int(AText.size());
  }
  if (ChangeDisplayText(newText)) SetSelStart(caret);
}

void TcxCustomTextEdit::ClearSelection() {
  // The selection is read before the text is replaced, since the replacement does not keep it.
  const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
  if (length <= 0) return;
  AnsiString text;
  GetDisplayText(text);
  text.erase(size_t(start), size_t(length));
  if (ChangeDisplayText(text)) SetSelStart(start);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TcxCustomTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_CLEAR:
    if (!GetProperties()->GetReadOnly()) {
      // Marks the deletion as the user's, so ChangeDisplayText asks for permission to edit and the
      // value is not pulled at once. The former state is restored, as the message can arrive
      // inside another user change.
      const bool user = IsUserChange();
      TScopeExit restore([this, user] { SetUserChange(user); });
      SetUserChange(true);
      ClearSelection();
    }
    return;
  case WM_GETTEXT: {
    AnsiString text;
    GetDisplayTextForMessage(text);
    Message.Result =
        CopyTextToMessageBuffer(text, reinterpret_cast<char*>(Message.LParam), int(Message.WParam));
    return;
  }
  case WM_GETTEXTLENGTH: {
    AnsiString text;
    GetDisplayTextForMessage(text);
    // Uses the same text as WM_GETTEXT, so a caller can size its buffer from this answer plus the
    // terminating zero.
    Message.Result = LRESULT(text.size());
    return;
  }
  case WM_SETTEXT:
    // A null pointer is taken as a request for empty text.
    Message.Result = SetDisplayTextFromMessage(
        Message.LParam ? AnsiString(reinterpret_cast<const char*>(Message.LParam)) : AnsiString());
    return;
  default: TcxCustomEdit::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Keys and completion

bool TcxCustomTextEdit::IsValueChangingKey(Word Key, TShiftState Shift) {
  if (TcxCustomEdit::IsValueChangingKey(Key, Shift) || Key == VK_BACK || Key == VK_DELETE)
    return true;
  // Navigation keys change the value only when they would step through a non-empty list with no
  // popup open, the same conditions under which NavigateLookup acts. Up and Down with Alt are left
  // out.
  if (!GetProperties()->UseLookupData() || !FLookupData || FLookupData->IsEmpty() ||
      !CanNavigateLookupItems(false) || HasPopupWindow())
    return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return true;
  return (Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt);
}

bool TcxCustomTextEdit::IsValueChangingChar(char Key) {
  // The cast keeps characters above 127 from turning negative and failing the comparison with 32.
  // Accepted are paste, cut, backspace and everything from the space up, while copy, 3, changes
  // nothing.
  const unsigned char c = static_cast<unsigned char>(Key);
  return c == 22 || c == 24 || c == 8 || c >= 32;
}

void TcxCustomTextEdit::PostAfterNavigation() {
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  // The conditions run from left to right, so validation takes place only when posting is possible
  // and wanted at once. Change events stay locked until the post is over.
  if (CanPostEditValue() && GetProperties()->ImmediatePost() && ValidateEdit(true)) {
    TRestoreOnExit<bool> posting(FNavigationPosting);
    FNavigationPosting = true;
    PostEditValue();
  }
}

// Moves through the lookup items for one key. If the conditions fail, Key is returned as it came
// and the caller can still use it. Once a move is tried Key is zeroed, even at the end of the list
// where the item stays the same.
void TcxCustomTextEdit::NavigateLookup(Word& Key, TShiftState Shift) {
  if (!GetProperties()->UseLookupData() || !FLookupData || !CanNavigateLookupItems(false) ||
      FLookupData->IsEmpty())
    return;
  const int before = FLookupData->ItemIndex();
  // Selecting an item can click on its own. The lock suppresses that, and one click follows below
  // if the index really changed.
  LockClick(true);
  {
    TScopeExit unlock([this] { LockClick(false); });
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_PRIOR: FLookupData->Navigate(ctrl ? egdBegin : egdPageUp, false); break;
    case VK_NEXT: FLookupData->Navigate(ctrl ? egdEnd : egdPageDown, false); break;
    case VK_END: FLookupData->Navigate(egdEnd, false); break;
    case VK_HOME: FLookupData->Navigate(egdBegin, false); break;
    case VK_UP: FLookupData->Navigate(egdPrev, false); break;
    default: FLookupData->Navigate(egdNext, false); break;
    }
  }
  if (FLookupData->ItemIndex() != before) {
    SetModifiedAndClick();
    PostAfterNavigation();
  }
  Key = 0;
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // DoEditing is asked last, so an editor enters editing only when the wheel would really move
  // through the items.
  if (!CanNavigateLookupItems(true) || HasPopupWindow() || !GetProperties()->UseLookupData() ||
      !FLookupData || FLookupData->IsEmpty() || !CanChangeByMouseWheel(Shift) || !DoEditing())
    return false;
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  const int before = FLookupData->ItemIndex();
  LockClick(true);
  {
    TScopeExit unlockClick([this] { LockClick(false); });
    // Turning the wheel forward gives a positive delta and goes to the previous item. The message
    // counts as handled even when there is no further item.
    FLookupData->Navigate(WheelDelta > 0 ? egdPrev : egdNext, false);
  }
  if (FLookupData->ItemIndex() != before) {
    SetModifiedAndClick();
    PostAfterNavigation();
  }
  return true;
}

void TcxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const int style = EditingStyle();
  auto afterKeyDown = [&] {
    if (TcxEditKeyEvent e = OnAfterKeyDown()) e(this, Key, Shift);
  };
  if (style == cxesFixedList && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetLookupPrefixShown(false);
    afterKeyDown();
    Key = 0;
    return;
  }
  // Presumes the key handled and takes this back at the end if Key survives. Paths that zero the
  // key thus need no call of their own.
  FInnerTextEdit->SetKeyHandled(true);
  // The base may zero Key, so the original is kept to recognise Enter afterwards.
  const Word key = Key;
  const bool prefixShown = FLookupPrefixShown;
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (key == VK_RETURN && prefixShown) SelectAll();
  // The range runs from PgUp, 33, to Delete, 46, and covers the arrows, Home, End and Insert. A
  // key the base has zeroed falls outside and skips it.
  if (Key >= VK_PRIOR && Key <= VK_DELETE) {
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (!Shift.Contains(ssShift) && FInnerTextEdit->GetSelLength() > 0) {
        const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
        // Collapses a selection to the side of the arrow: with start 2 and length 3, Right puts
        // the caret at 5 and Left at 2. The key is then consumed so the native edit does not move
        // the caret once more.
        FInnerTextEdit->SetSelStart(Key == VK_RIGHT ? start + length : start);
        FInnerTextEdit->SetSelLength(0);
        Key = 0;
      }
      SetLookupPrefixShown(false);
      break;
    case 41: // Select, Print, Execute, Snapshot, Insert
    case 42:
    case 43:
    case 44:
    case VK_INSERT: break;
    case VK_DELETE:
      if (style == cxesEditList) {
        // An edit list does not let Delete change its text. The handler hears of the key first,
        // while it still has its value.
        afterKeyDown();
        Key = 0;
      } else {
        SetLookupPrefixShown(false);
      }
      break;
    default: // PgUp, PgDn, End, Home, Up, Down
      // Home and End move the caret in an editable text, and only in a fixed list do they jump to
      // the first or last item.
      if ((Key != VK_HOME && Key != VK_END) || style == cxesFixedList) NavigateLookup(Key, Shift);
      // A multi-line inner edit keeps every such key (it moves its caret between lines).
      if (Key != 0 && Key != VK_HOME && Key != VK_END && !FInnerTextEdit->GetMultiLine()) {
        afterKeyDown();
        Key = 0;
      }
      break;
    }
  }
  if (Key == VK_END && FInnerTextEdit->GetSelLength() == 0 && style != cxesFixedList)
    SetLookupPrefixShown(false);
  if (Key != 0) FInnerTextEdit->SetKeyHandled(false);
}

// Turns a typed character into a completed text. Backspace shortens the typed prefix, and a
// printable character extends it or replaces the selection. Complete then looks the result up. A
// zeroed Key means the editor has dealt with the character, and a remaining one is inserted by the
// native edit.
void TcxCustomTextEdit::DoEditKeyPress(char& Key) {
  FInnerTextEdit->SetKeyHandled(true);
  TcxCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  TcxCustomTextEditProperties* p = GetProperties();
  // Folding comes before the search and the insertion, so both work with the same letter case.
  Key = FoldCharCase(AnsiString(1, Key), p->CharCase())[0];
  if (FLookupData) FLookupData->SetLookupLock(false);
  SetUserChange(true);
  const int style = EditingStyle();
  if (style == cxesFixedList && !p->FixedListIncrementalSearch() && Key == '\b') {
    Key = 0;
    SetLookupPrefixShown(false);
  }
  const bool useLookup = p->UseLookupData() && FLookupData;
  const int itemBefore = FLookupData ? FLookupData->ItemIndex() : -1;
  const bool prefixBefore = FLookupPrefixShown;
  bool completed = false;
  LockClick(true);
  {
    // Ends the click lock and the user change together, even on an exception. The click and the
    // posting below need both to be over.
    TScopeExit done([this] {
      LockClick(false);
      SetUserChange(false);
    });
    AnsiString text;
    GetDisplayText(text);
    if (Key == '\b' && useLookup) {
      if (style == cxesEditList && !text.empty() && !FLookupPrefixShown) {
        // Treats the text from the caret to its end as a completed tail, so that backspace can
        // shorten the part in front of it.
        SetSelLength(int(text.size()) - FInnerTextEdit->GetSelStart());
        SetLookupPrefixShown(true);
      }
      if (FLookupPrefixShown) {
        // The typed part ends where the selected tail begins. For Berlin with the tail from 2, the
        // prefix Be is shortened to B and searched again.
        AnsiString prefix = text.substr(0, size_t(FInnerTextEdit->GetSelStart()));
        if (!prefix.empty()) prefix.pop_back();
        // Stays set after this method returns and is released when the WM_CHAR message is
        // finished.
        FLookupData->SetLookupLock(true);
        completed = Complete(prefix);
      }
      if (style == cxesFixedList) Key = 0;
    } else if (static_cast<unsigned char>(Key) >= 32 && useLookup) {
      const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
      // List styles complete every printable character. A free edit completes only at the end of
      // the text, over a selection or with a prefix shown, so inserting a letter in the middle of
      // a word does not call up an item.
      const bool applies = style == cxesEditList || style == cxesFixedList ||
                           (start == int(text.size()) && length == 0) || length > 0 ||
                           FLookupPrefixShown;
      if (applies) {
        AnsiString candidate;
        // The character replaces the selection and whatever follows it: Be with the tail rlin
        // selected and r typed gives Ber. Without a selection it is inserted at the caret, or
        // starts a new search in a fixed list.
        if (length > 0) candidate = text.substr(0, size_t(start)) + Key;
        else if (style != cxesFixedList)
          candidate = text.substr(0, size_t(start)) + Key + text.substr(size_t(start));
        else candidate = AnsiString(1, Key);
        FLookupData->SetLookupLock(true);
        completed = Complete(candidate);
        // Without incremental search a failed prefix starts over from the last character, so
        // typing B and then M goes to an item beginning with M.
        if (!completed && style == cxesFixedList && !p->FixedListIncrementalSearch()) {
          candidate = AnsiString(1, Key);
          completed = Complete(candidate);
        }
      }
      if (!completed && (style == cxesEditList || style == cxesFixedList)) {
        // A character that leads to no item is refused in list styles, and the text stays as it
        // was.
        Key = 0;
        GetDisplayText(text);
        if (style == cxesEditList && !text.empty()) SetLookupPrefixShown(true);
        if (style == cxesFixedList && p->FixedListIncrementalSearch() && prefixBefore)
          SetLookupPrefixShown(true);
      }
    }
  }
  if (useLookup && FLookupData->ItemIndex() != itemBefore) {
    SetModifiedAndClick();
    LockChangeEvents(true);
    TScopeExit unlock([this] { LockChangeEvents(false); });
    if (completed && CanPostEditValue() && p->ImmediatePost() && ValidateEdit(true)) {
      // Posting can write the text again and so lose the completed tail. Prefix flag and selection
      // are saved and put back, so the next character continues the same completion.
      const bool prefix = FLookupPrefixShown;
      const int start = FInnerTextEdit->GetSelStart(), length = FInnerTextEdit->GetSelLength();
      {
        TRestoreOnExit<bool> posting(FNavigationPosting);
        FNavigationPosting = true;
        PostEditValue();
      }
      FLookupPrefixShown = prefix;
      SetSelection(start, length);
    }
  }
  if (completed) Key = 0;
  else if (Key != 0) FInnerTextEdit->SetKeyHandled(false);
}

// Looks up an item for the prefix and, when one is found, shows the whole item with the completed
// tail selected. Typing on then replaces the tail. APrefix may be changed on the way, so callers
// pass a string they no longer need.
bool TcxCustomTextEdit::Complete(AnsiString& APrefix) {
  // The first WM_CHAR of a double-byte character: the search sees the whole character.
  const char second = FInnerTextEdit->GetImeLastChar();
  const bool pending = second != '\0';
  if (pending) APrefix += second;
  AnsiString tail;
  const bool found = FLookupData->Locate(APrefix, tail, false, false);
  if (found && pending && !APrefix.empty()) {
    // The second byte has yet to arrive as its own message, so it is moved from the prefix to the
    // tail. With prefix a and lead byte L, second byte S and the item aLSbc, the prefix becomes aL
    // and the tail Sbc. The coming S then replaces the selected tail and completes the character.
    tail.insert(tail.begin(), APrefix.back());
    APrefix.pop_back();
  }
  FLookupPrefixShown = found;
  // Nothing is left of the typed text, for example after backspace on a single character. Apart
  // from a fixed list, which keeps its item, the editor is emptied and no prefix is shown.
  if (APrefix.empty()) {
    if (EditingStyle() != cxesFixedList) InternalSetDisplayValue(Variant(AnsiString()));
    FLookupPrefixShown = false;
  }
  if (found) {
    DataBinding()->SetDisplayValue(Variant(APrefix + tail));
    // The selection is set after the text, because replacing the text of a native edit resets its
    // selection. For prefix Be and tail rlin it starts at 2 and is 4 long.
    SetSelStart(int(APrefix.size()));
    SetSelLength(int(tail.size()));
  }
  RefreshDisplayState();
  return found;
}
