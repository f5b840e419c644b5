/*
 * Implements a multi-line text editor as a container control around a native memo window, with a
 * properties class that also supplies the drawing side used for cells. Keys and clipboard messages
 * arrive at the inner memo's Dispatch, which offers them to the container before or instead of the
 * native control; changed text travels back up as the container's edit value. The two controls are
 * tied by the inner memo's owner pointer, set in the container's constructor and cleared in its
 * destructor, so inner code tests the owner before using it. Several flags stop the two sides from
 * answering each other's calls without end. Scroll bar layout is mostly requested by a posted
 * message, so that it runs after the window changes in progress.
 */
#include "grid/editors/cxMemo.h"

#include <algorithm>

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomMemoProperties, TcxCustomTextEditProperties)
BEGIN_PUBLISHED(TcxMemoProperties, TcxCustomMemoProperties)
  PUBLISH_PROPERTY_EX_STORED(Alignment, MemoAlignment, SetMemoAlignment, IsHorzAlignmentStored)
  PUBLISH_EDIT_AUTOSELECT(false)
  PUBLISH_TEXT_CHARCASE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(ScrollBars, ssNone)
  PUBLISH_PROPERTY_DEFAULT(WantReturns, true)
  PUBLISH_PROPERTY_DEFAULT(WantTabs, false)
  PUBLISH_PROPERTY_DEFAULT(WordWrap, true)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxMemoProperties, TcxCustomMemoProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomMemoViewData, TcxCustomTextEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomInnerMemo, TMemo)
// A new memo does not size itself to its text.
BEGIN_PUBLISHED(TcxCustomMemo, TcxCustomTextEdit)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
END_PUBLISHED(TcxCustomMemo, TcxCustomTextEdit)
// The memo stores its lines; it has neither Text nor AutoSize in a description.
BEGIN_PUBLISHED(TcxMemo, TcxCustomMemo)
  PUBLISH_PROPERTY_NOT_STORED(AutoSize)
  PUBLISH_PROPERTY(Lines)
END_PUBLISHED(TcxMemo, TcxCustomMemo)

// The memo: its properties class in the editors' registry, its control class with the form reader.
void RegisterMemo() {
  GetRegisteredEditProperties()->Register(&TcxMemoProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryMemoItem));
  RegisterClass(TcxMemo::StaticClass());
}

namespace {

// True for the two styles with a horizontal bar; GetTextFlags uses it to decide whether drawn text
// may wrap.
bool HasHorzBar(TScrollStyle S) { return S == ssHorizontal || S == ssBoth; }
} // namespace

// ---------------------------------------------------------------------------------------------
// Text helpers

AnsiString MemoCellText(const AnsiString& AText) {
  // The result ends at the first CR or LF or at the limit, whichever comes first. With no break,
  // find_first_of gives npos, which is not below the limit, so the limit applies. "ab\r\ncd" finds
  // the break at 2 and gives "ab"; text that starts with a break gives an empty string.
  const size_t limit = std::min(AText.size(), size_t(cxMemoCellTextLimit));
  const size_t br = AText.find_first_of("\r\n");
  return AText.substr(0, br < limit ? br : limit);
}

// Rewrites each LF CR pair as two full line breaks, so "a\n\rb" becomes "a\r\n\r\nb". CR LF pairs
// stay as they are, and a CR or LF outside such pairs is copied unchanged.
AnsiString ConvertMemoLineBreaks(const AnsiString& AText) {
  AnsiString r;
  // A starting size rather than a bound: every LF CR pair turns two characters into four.
  r.reserve(AText.size());
  const size_t n = AText.size();
  for (size_t i = 0; i < n;) {
    const char c = AText[i];
    if (c == '\n' && i + 1 < n && AText[i + 1] == '\r') {
      r += "\r\n\r\n";
      i += 2;
    } else if (c == '\r' && i + 1 < n && AText[i + 1] == '\n') {
      // CR LF has to be consumed as a pair. Were the CR copied alone, the text "\r\n\r\n" would
      // next be read at its LF, matched as LF CR, and come out with extra breaks.
      r += "\r\n";
      i += 2;
    } else {
      r += c;
      ++i;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  Alignment()->SetVert(taTopJustify);
  // Agrees with the false published as the AutoSelect default above; change both together, or a
  // stored description that leaves out the default would load as something else.
  SetAutoSelect(false);
}

void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomMemoProperties*>(Source);
  // A source that is not a memo properties object has no bars, wrap or key settings to copy, so
  // the base class handles it alone.
  if (!src) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  // The guard pairs BeginUpdate with EndUpdate on every way out, also when a setter below throws.
  // The setters each call Changed, and the bracket holds them together as one update.
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomTextEditProperties::Assign(Source);
  SetScrollBars(src->FScrollBars);
  SetWantReturns(src->FWantReturns);
  SetWantTabs(src->FWantTabs);
  SetWordWrap(src->FWordWrap);
}

TcxCustomEditViewDataClass TcxCustomMemoProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomMemoViewData>();
}

TcxCustomEditViewInfoClass TcxCustomMemoProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomMemoViewInfo>();
}

TcxCustomEditClass TcxCustomMemoProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxMemo>();
}

// The short form is the one for cells: it passes false, so the text is cut by MemoCellText.
// Callers that need the whole text must use the three-argument form with true.
void TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  GetDisplayText(AEditValue, AText, false);
}

void TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText,
                                             bool AFullText) {
  TcxCustomTextEditProperties::GetDisplayText(AEditValue, AText);
  if (!AFullText) AText = MemoCellText(AText);
}

int TcxCustomMemoProperties::GetValueSource(bool) {
  IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider();
  // Without a provider the answer is evsText; evsValue needs a provider that reports a blob. The
  // argument plays no part.
  return p && p->IsBlob() ? evsValue : evsText;
}

TAlignment TcxCustomMemoProperties::MemoAlignment() const {
  // The cast is there because the Alignment accessor is not const; only the horizontal part is
  // read, and nothing is changed through it.
  return const_cast<TcxCustomMemoProperties*>(this)->Alignment()->Horz();
}

void TcxCustomMemoProperties::SetMemoAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }

void TcxCustomMemoProperties::SetScrollBars(TScrollStyle Value) {
  // Setting the value already held returns before Changed, so assigning equal settings sends no
  // notification. The three setters below follow the same pattern.
  if (!SetIfChanged(FScrollBars, Value)) return;
  Changed();
}

void TcxCustomMemoProperties::SetWantReturns(bool Value) {
  if (!SetIfChanged(FWantReturns, Value)) return;
  Changed();
}

void TcxCustomMemoProperties::SetWantTabs(bool Value) {
  if (!SetIfChanged(FWantTabs, Value)) return;
  Changed();
}

void TcxCustomMemoProperties::SetWordWrap(bool Value) {
  if (!SetIfChanged(FWordWrap, Value)) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// View data and view info

int TcxCustomMemoViewData::GetTextFlags() const {
  // The cast relies on this view data serving memo properties, which name this class in
  // GetViewDataClass.
  auto* p = static_cast<TcxCustomMemoProperties*>(GetProperties());
  int flags = cxtoEditControl | cxtoPreventLeftExceed;
  if (HorzAlignment == taRightJustify) flags |= cxtoRight;
  else if (HorzAlignment == taCenter) flags |= cxtoCenterHorizontally;
  // Wrapping needs both WordWrap and the absence of a horizontal bar. With ssBoth and WordWrap on,
  // lines are drawn unbroken; with ssVertical and WordWrap on, they wrap.
  if (!HasHorzBar(p->ScrollBars()) && p->WordWrap()) flags |= cxtoWordBreak | cxtoCharBreak;
  return flags;
}

void TcxCustomMemoViewData::CalculateTextRect(TRect& R) {
  // The offsets are distances inward from each edge, so left and top are added while right and
  // bottom are subtracted. Offsets of 3, 1, 3, 1 turn a rectangle 0, 0, 100, 50 into 3, 1, 97, 49.
  const TRect offsets = GetMemoContentOffsets(HorzAlignment);
  R.Left += offsets.Left;
  R.Top += offsets.Top;
  R.Right -= offsets.Right;
  R.Bottom -= offsets.Bottom;
}

void TcxCustomMemoViewInfo::DrawText(TcxCanvas* ACanvas) { DrawMemoText(ACanvas, this); }

// ---------------------------------------------------------------------------------------------
// The inner memo

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TMemo(AOwner) {
  // The container takes part in the tab order; a tab stop here as well would make one editor stop
  // the focus twice.
  SetTabStop(false);
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  FHelper = std::make_unique<TcxCustomInnerMemoHelper>(this);
  // SetBounds returns at once while this flag is set, so the memo accepts a position and size from
  // here on.
  FCreating = false;
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() = default;

HRESULT TcxCustomInnerMemo::QueryInterface(const TGUID& IID, void** Obj) {
  // These three interfaces are answered by the helper, which forwards their calls to this memo;
  // other requests go to the native class.
  if (IID == IcxContainerInnerControl::IID || IID == IcxCustomInnerEdit::IID ||
      IID == IcxInnerTextEdit::IID)
    return FHelper->QueryInterface(IID, Obj);
  return TMemo::QueryInterface(IID, Obj);
}

void TcxCustomInnerMemo::DoEnter() {
  TMemo::DoEnter();
  if (FAutoSelect) SelectAll();
}

// The owner pointer is null until the container's constructor sets it and again once its
// destructor clears it. In between, an owner that is being destroyed also counts as absent.
bool TcxCustomInnerMemo::OwnerAlive() const { return FOwner && !FOwner->IsInDestruction(); }

void TcxCustomInnerMemo::LockBounds(bool ALock) {
  // Locks nest, so bounds are free again after as many unlocks as locks. A surplus unlock is
  // ignored; a count of -1 would make the next lock bring it to 0 and hold nothing.
  if (ALock) ++FBoundsLock;
  else if (FBoundsLock > 0) --FBoundsLock;
}

void TcxCustomInnerMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FCreating || FBoundsLock > 0) return;
  // The container's alignment is locked around the native call so that moving the memo does not
  // start another layout of the container. The guard lifts the lock on return or exception.
  if (FOwner) FOwner->LockContainerAlignment(true);
  TScopeExit unlock([this] {
    if (FOwner) FOwner->LockContainerAlignment(false);
  });
  TMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomInnerMemo::CanFocus() const {
  // An owned memo can take the focus when its container can, whatever its own state says.
  if (FOwner) return FOwner->CanFocusInForm();
  return TMemo::CanFocus();
}

TPopupMenu* TcxCustomInnerMemo::GetPopupMenu() {
  return FOwner ? FOwner->GetPopupMenu() : TMemo::GetPopupMenu();
}

void TcxCustomInnerMemo::Click() {
  // The native memo acts first and the container hears of it afterwards. DblClick and the three
  // mouse methods keep the same order.
  TMemo::Click();
  TcxInnerEditForwarding::Click(FOwner);
}

void TcxCustomInnerMemo::DblClick() {
  TMemo::DblClick();
  TcxInnerEditForwarding::DblClick(FOwner);
}

void TcxCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMemo::MouseDown(Button, Shift, X, Y);
  TcxInnerEditForwarding::MouseDown(this, FOwner, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TMemo::MouseMove(Shift, X, Y);
  TcxInnerEditForwarding::MouseMove(this, FOwner, Shift, X, Y);
}

void TcxCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMemo::MouseUp(Button, Shift, X, Y);
  TcxInnerEditForwarding::MouseUp(this, FOwner, Button, Shift, X, Y);
}

void TcxCustomInnerMemo::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Unlike the mouse methods, this and DragDrop do not call the native class: the drag is answered
  // entirely through the forwarding.
  TcxInnerEditForwarding::DragOver(this, FOwner, Source, X, Y, State, Accept);
}

void TcxCustomInnerMemo::DragDrop(TObject* Source, int X, int Y) {
  TcxInnerEditForwarding::DragDrop(this, FOwner, Source, X, Y);
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  // A message that starts a drag of the owner stops here, so the native memo does not also act on
  // it.
  if (OwnerAlive() && TcxInnerEditForwarding::StartsOwnerDrag(FOwner, Message)) return;
  TMemo::WndProc(Message);
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TMemo::CreateParams(Params);
  // The container has a frame of its own, so both kinds of native border are taken off.
  Params.Style &= ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TcxCustomInnerMemo::CreateWnd() {
  if (OwnerAlive()) FOwner->ResetChildRegionRect();
  TMemo::CreateWnd();
  if (!OwnerAlive()) return;
  FOwner->SynchronizeScrollBars();
  // Laid out once more after the windows made with this one have their places.
  FOwner->RequestScrollBarsSynchronization();
}

void TcxCustomInnerMemo::SetTextBuf(const AnsiString& Value) {
  TMemo::SetTextBuf(Value);
  // Text the owner is setting itself must not be sent back to it as a new value, and FSettingText
  // stops the second round when SetEditValue writes text into this memo again.
  if (!OwnerAlive() || FOwner->IsSettingText() || FSettingText) return;
  TRestoreOnExit<bool> guard(FSettingText);
  FSettingText = true;
  // The value is read back from the memo, so it holds the text as the memo has it and not simply
  // the argument.
  FOwner->SetEditValue(Variant(Text()));
}

void TcxCustomInnerMemo::KeyDown(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  // The owner sees the key first and may consume it by setting it to 0. The native memo is then
  // skipped, and FKeyHandled tells WMKeyDown, which reads it after the dispatch.
  if (OwnerAlive()) FOwner->KeyDown(Key, Shift);
  if (Key != 0) TMemo::KeyDown(Key, Shift);
  else FKeyHandled = true;
}

void TcxCustomInnerMemo::KeyPress(char& Key) {
  FKeyHandled = false;
  // The native memo drops Enter itself when WantReturns is off; Tab is typed only with WantTabs.
  if (Key == '\t' && !WantTabs()) Key = 0;
  // A Tab zeroed above skips the owner as well. Otherwise the owner comes first, then the
  // clipboard characters, then the native memo, each seeing what the one before left in Key.
  if (OwnerAlive() && Key != 0) FOwner->KeyPress(Key);
  if (PerformClipboardChar(this, Key)) return;
  if (Key != 0) TMemo::KeyPress(Key);
  else FKeyHandled = true;
}

void TcxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  FKeyHandled = false;
  // With WantTabs off, releasing Tab sets Key to 0, so neither the owner nor the native memo is
  // called and the key is marked handled.
  if (Key == VK_TAB && !WantTabs()) Key = 0;
  if (OwnerAlive() && Key != 0) FOwner->KeyUp(Key, Shift);
  if (Key != 0) TMemo::KeyUp(Key, Shift);
  else FKeyHandled = true;
}

void TcxCustomInnerMemo::WMKeyDown(TMessage& Message) {
  // The state is taken before the dispatch to tell afterwards whether the key did anything. Left
  // with the caret at the very start changes nothing, so unless it was handled it goes on to the
  // host.
  const auto state = TcxCustomInnerTextEditPrevState::Of(this);
  const Word key = Word(Message.WParam);
  FKeyHandled = false;
  TMemo::Dispatch(Message);
  // Tested after the dispatch, because handling the key may have begun the owner's destruction.
  if (!OwnerAlive()) return;
  FOwner->RequestScrollBarsSynchronization();
  // Up and Down never leave a memo, also at its first or last line.
  if (!FKeyHandled && !state.ChangedIn(this) && key != 0 && key != VK_UP && key != VK_DOWN)
    PassKeyToHost(FOwner, key, Message.LParam);
}

void TcxCustomInnerMemo::WMChar(TMessage& Message) {
  // As in WMKeyDown, the state before the dispatch is compared with the one after it, and the
  // owner is told both whether the character was handled and whether it changed the memo.
  const auto state = TcxCustomInnerTextEditPrevState::Of(this);
  FKeyHandled = false;
  TMemo::Dispatch(Message);
  if (OwnerAlive()) InnerCharHandled(FOwner, FKeyHandled, state.ChangedIn(this));
}

void TcxCustomInnerMemo::EMReplaceSel(TMessage& Message) {
  // Text inserted by this message passes here, including that of PasteText, so line breaks are
  // converted in one place. A null pointer is taken as empty text.
  const AnsiString text =
      ConvertMemoLineBreaks(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
  const LPARAM original = Message.LParam;
  Message.LParam = LPARAM(text.c_str());
  TMemo::Dispatch(Message);
  // The converted text dies with this method, so the sender gets its own pointer back instead of
  // one into a freed buffer.
  Message.LParam = original;
}

void TcxCustomInnerMemo::WMEraseBkgnd(TMessage& Message) {
  // A nonzero result tells Windows the background is done; it stands on all the returns below,
  // also where nothing is painted.
  Message.Result = 1;
  // A double-buffered memo erases its buffer itself.
  if (DoubleBuffered() && Message.WParam != WPARAM(Message.LParam)) return;
  if (!OwnerAlive()) return;
  // The rows are the native memo's to paint: only the band below the last row shown is filled.
  const int rowHeight = std::max(1, FOwner->Canvas()->TextHeight("Zg"));
  // Whole rows that fit, but no more than there are lines. With a client height of 100 and rows of
  // 16, three lines leave a band from 48 to 100, and twenty lines leave 96 to 100. The row height
  // is at least 1, which keeps the division valid.
  const int rows = std::min(ClientHeight() / rowHeight, Lines()->Count());
  const TRect band(0, rows * rowHeight, ClientWidth(), ClientHeight());
  if (band.IsEmpty()) return;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(WParamToHdc(Message.WParam), &band, brush);
  DeleteObject(brush);
}

void TcxCustomInnerMemo::WMNCPaint(TMessage& Message) {
  if (!CanGetScrollBarInfo() || !HandleAllocated()) return TMemo::Dispatch(Message);
  // The editor's own bars lie over the system bars: the system draws none under them.
  HWND wnd = Handle();
  const LONG_PTR style = GetWindowLong(wnd, GWL_STYLE) & ~LONG_PTR(WS_HSCROLL | WS_VSCROLL);
  SetWindowLong(wnd, GWL_STYLE, style);
  TMemo::Dispatch(Message);
  const TScrollStyle bars = ScrollBars();
  // The bar styles are rebuilt from the ScrollBars property rather than from the bits removed:
  // ssVertical puts back WS_VSCROLL alone, ssNone neither. They must return after the paint, since
  // the window still has its bars.
  LONG_PTR restored = style;
  if (bars == ssHorizontal || bars == ssBoth) restored |= WS_HSCROLL;
  if (bars == ssVertical || bars == ssBoth) restored |= WS_VSCROLL;
  SetWindowLong(wnd, GWL_STYLE, restored);
  if (bars != ssBoth) return;
  // The square between the two bars.
  SCROLLBARINFO vert{}, horz{};
  if (!GetScrollBarInfo(wnd, OBJID_VSCROLL, &vert) || !GetScrollBarInfo(wnd, OBJID_HSCROLL, &horz))
    return;
  const TRect v = vert.rcScrollBar, h = horz.rcScrollBar;
  if (v.IsEmpty() || h.IsEmpty()) return;
  TRect window;
  GetWindowRect(wnd, &window);
  // The bar rectangles are in screen coordinates while a window DC starts at the window's corner,
  // so the window's origin is subtracted. With the window at 100, 50, a vertical bar from x 283 to
  // 300 and a horizontal bar from y 122 to 139, the square is 183, 72, 200, 89.
  const TRect corner(v.Left - window.Left, h.Top - window.Top, v.Right - window.Left,
                     h.Bottom - window.Top);
  HDC dc = GetWindowDC(wnd);
  // The brush belongs to the system and is not deleted here; the DC was obtained here and has to
  // be released.
  FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(wnd, dc);
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message) {
  const bool owned = OwnerAlive();
  switch (Message.Msg) {
  case WM_KEYDOWN: WMKeyDown(Message); return;
  case WM_CHAR: WMChar(Message); return;
  case EM_REPLACESEL: EMReplaceSel(Message); return;
  // The owner's ClearSelection sends WM_CLEAR back to this memo with its native-clear flag raised.
  // Without that test the message would be returned to the owner instead of reaching the native
  // control.
  case WM_CLEAR:
    if (owned && !FOwner->NativeClearing()) FOwner->Perform(WM_CLEAR, 0, 0);
    else TMemo::Dispatch(Message);
    return;
  // The owner gets these so that its own editing rules apply. Its PasteText writes with
  // EM_REPLACESEL, which does not pass through this case again.
  case WM_CUT:
  case WM_COPY:
  case WM_PASTE:
    if (owned) FOwner->Perform(Message.Msg, 0, 0);
    else TMemo::Dispatch(Message);
    return;
  case WM_GETDLGCODE:
    TMemo::Dispatch(Message);
    // GetKeyState is negative while a key is down, so Tab is claimed when Ctrl is up. KeyPress and
    // KeyUp then decide by WantTabs what becomes of it. With Ctrl down the native answer stands.
    if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
    return;
  case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
  case WM_NCPAINT: WMNCPaint(Message); return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    TMemo::Dispatch(Message);
    TcxInnerEditForwarding::FocusMessage(owned ? FOwner : nullptr, Message);
    return;
  case CM_MOUSELEAVE:
    TMemo::Dispatch(Message);
    // The owner's frame and bars follow the pointer leaving the native memo.
    if (owned) FOwner->ShortRefreshContainer(true);
    return;
  // The bars are laid out on both sides of a move: here after the native handling of the coming
  // position, and below before the native handling of the finished one.
  case WM_WINDOWPOSCHANGING:
    TMemo::Dispatch(Message);
    if (owned) FOwner->SynchronizeScrollBars();
    return;
  case WM_WINDOWPOSCHANGED:
    if (owned) FOwner->SynchronizeScrollBars();
    TMemo::Dispatch(Message);
    return;
  default: TMemo::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// The inner memo's interfaces

IMPLEMENT_CLASS(TcxCustomInnerMemoHelper, TcxInnerEditHelper)

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AMemo)
    : TcxInnerEditHelper(AMemo), FMemo(AMemo) {}

// Gives null while the memo has no owner. The helper does not own the memo: the memo holds the
// helper, so the pointer behind these methods lasts as long as they can be called through it.
TcxContainer* TcxCustomInnerMemoHelper::GetControlContainer() { return FMemo->OwnerMemo(); }
void TcxCustomInnerMemoHelper::LockBounds(bool ALock) { FMemo->LockBounds(ALock); }
TAlignment TcxCustomInnerMemoHelper::GetAlignment() { return FMemo->Alignment(); }
bool TcxCustomInnerMemoHelper::GetAutoSelect() { return FMemo->MemoAutoSelect(); }
bool TcxCustomInnerMemoHelper::GetKeyHandled() { return FMemo->KeyHandled(); }
int TcxCustomInnerMemoHelper::GetSelLength() { return FMemo->SelLength(); }
int TcxCustomInnerMemoHelper::GetSelStart() { return FMemo->SelStart(); }
void TcxCustomInnerMemoHelper::SelectAll() { FMemo->SelectAll(); }
void TcxCustomInnerMemoHelper::SetAlignment(TAlignment Value) { FMemo->SetAlignment(Value); }
void TcxCustomInnerMemoHelper::SetAutoSelect(bool Value) { FMemo->SetMemoAutoSelect(Value); }
void TcxCustomInnerMemoHelper::SetKeyHandled(bool Value) { FMemo->SetKeyHandled(Value); }
void TcxCustomInnerMemoHelper::SetSelLength(int Value) { FMemo->SetSelLength(Value); }
void TcxCustomInnerMemoHelper::SetSelStart(int Value) { FMemo->SetSelStart(Value); }

// ---------------------------------------------------------------------------------------------
// The memo editor

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxMemoProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>(),
                        TcxInnerTextEditClass::Of<TcxCustomInnerMemo>(), true) {
  // The inner memo was made by the text editor's constructor, before this object was a memo.
  InnerMemo()->SetOwnerMemo(this);
  // Turned off before the size is set, so the 185 by 89 below is not replaced by a height worked
  // out from the text. It matches the published AutoSize default.
  SetAutoSize(false);
  SetBounds(Left(), Top(), 185, 89);
  // The text editor's constructor applied the properties before the memo's own rules ran.
  ApplyPropertiesChange(nullptr);
}

// The base destructors run after this, and messages the inner memo handles meanwhile must find no
// owner.
TcxCustomMemo::~TcxCustomMemo() { InnerMemo()->SetOwnerMemo(nullptr); }

void TcxCustomMemo::SetLines(TStrings* Value) { InnerMemo()->Lines()->Assign(Value); }

void TcxCustomMemo::ReadState(TReader* Reader) {
  TcxCustomTextEdit::ReadState(Reader);
  // Stored lines are the value: taken as they stand, without the change events of a change.
  if (Lines()->Count() == 0) return;
  // Reached when the description brought lines. With none, the value stays as the base class left
  // it.
  AnsiString text;
  GetDisplayText(text);
  StoreEditValue(Variant(text));
}

TcxCustomMemoProperties* TcxCustomMemo::GetProperties() const {
  return static_cast<TcxCustomMemoProperties*>(TcxCustomTextEdit::GetProperties());
}

void TcxCustomMemo::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomInnerMemo* memo = InnerMemo();
  if (!memo) return;
  TcxCustomMemoProperties* p = GetProperties();
  // Compared first because new bars mean new windows; an unrelated property change then leaves the
  // existing ones in place.
  if (p->ScrollBars() != memo->ScrollBars()) {
    // The native memo makes its window anew for the bars; the editor's bars follow it.
    memo->SetScrollBars(p->ScrollBars());
    if (HandleAllocated()) RecreateWnd();
  }
  memo->SetWantReturns(p->WantReturns());
  memo->SetWantTabs(p->WantTabs());
  memo->SetWordWrap(p->WordWrap());
  memo->SetAlignment(p->MemoAlignment());
  // The common settings follow the memo's own, and the bars are requested last, when both sets are
  // in force.
  TcxCustomTextEdit::ApplyPropertiesChange(Sender);
  RequestScrollBarsSynchronization();
}

void TcxCustomMemo::CreateWnd() {
  TcxCustomTextEdit::CreateWnd();
  RequestScrollBarsSynchronization();
}

// Posts the request so that the layout runs once the current message is finished. Both windows
// must exist: an earlier request is simply dropped, and each CreateWnd makes a new one after its
// window is there.
void TcxCustomMemo::RequestScrollBarsSynchronization() {
  if (IsInDestruction() || !InnerEditControl() || !InnerEditControl()->HandleAllocated() ||
      !HandleAllocated())
    return;
  PostMessage(Handle(), CM_SYNCHRONIZESCROLLBARS, 0, 0);
}

void TcxCustomMemo::SynchronizeScrollBars() {
  if (IsInDestruction()) return;
  TcxCustomTextEdit::SynchronizeScrollBars();
}

void TcxCustomMemo::AdjustInnerControlBounds() {
  TCustomEdit* memo = InnerEditControl();
  // Moving the memo or aligning controls can lead back here; the flag ends such a nested call, and
  // the guard restores it on exit.
  if (FAdjustingPosition || !memo) return;
  TRestoreOnExit<bool> guard(FAdjustingPosition);
  FAdjustingPosition = true;
  TRect client = ViewInfo()->ClientRect;
  // One pixel is left free on each side: a client area of 0, 0, 185, 89 gives the memo 1, 1, 184,
  // 88, which is 183 by 87.
  const TRect wanted(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
  if (memo->BoundsRect() != wanted)
    memo->SetBounds(wanted.Left, wanted.Top, wanted.Width(), wanted.Height());
  AlignControls(memo, client);
}

void TcxCustomMemo::InitializeViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomTextEdit::InitializeViewData(AViewData);
  // The memo's own bars lie over the native memo: the layout reserves no room for them.
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

bool TcxCustomMemo::IsValueChangingKey(Word Key, TShiftState Shift) {
  if (TcxCustomTextEdit::IsValueChangingKey(Key, Shift)) return true;
  TcxCustomMemoProperties* p = GetProperties();
  // Plain Enter counts as a change with WantReturns on; with it off, Ctrl+Enter still does and
  // plain Enter does not.
  if (Key == VK_RETURN) return p->WantReturns() || Shift.Contains(ssCtrl);
  return Key == VK_TAB && p->WantTabs();
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // The base class has run already, so a key it set to 0 no longer matches. Alt is excluded
  // because AltGr is reported as Ctrl+Alt and may type a character.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Lines()->Count() > 0) {
    SelectAll();
    // This event is raised before the key is cleared, so the handler still sees the A; clearing it
    // then keeps the native memo from acting on it too.
    if (TcxEditKeyEvent e = OnAfterKeyDown()) e(this, Key, Shift);
    Key = 0;
  }
}

// The in-place test is an exclusive or: Enter with WantReturns on, or Ctrl+Enter with it off, goes
// straight to DoEditKeyDown. Where both or neither hold, the base class takes the key and the host
// can see it.
void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  // In place, an Enter the memo types itself never reaches the host.
  if (IsInplace() && Key == VK_RETURN && GetProperties()->WantReturns() != Shift.Contains(ssCtrl)) {
    DoEditKeyDown(Key, Shift);
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::InnerChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerChanged(Sender);
  // Changed text can alter how far the memo scrolls, so the bars are laid out again.
  RequestScrollBarsSynchronization();
}

void TcxCustomMemo::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  TcxCustomTextEdit::Scroll(Kind, Code, Position);
  TCustomEdit* memo = InnerEditControl();
  if (!memo || !memo->HandleAllocated()) return;
  const bool vert = Kind == sbVertical;
  if (vert && (Code == scLineUp || Code == scLineDown)) {
    // A click on a vertical arrow moves the text by exactly one line, up for -1 and down for 1.
    memo->Perform(EM_LINESCROLL, 0, Code == scLineUp ? -1 : 1);
  } else {
    // A drag of the editor's bar reaches the native memo as positions: the native memo's own
    // track position belongs to drags of its own bar.
    const WPARAM code = Code == scTrack ? SB_THUMBPOSITION : WPARAM(Code);
    TControl* bar = vert ? static_cast<TControl*>(VScrollBar()) : HScrollBar();
    const auto* window = dynamic_cast<TWinControl*>(bar);
    // The position goes in the high word and the code in the low one: a drag to position 5 sends
    // 0x00050004, with SB_THUMBPOSITION as 4. The bar's handle goes along when it is a control
    // with a window, otherwise 0.
    memo->Perform(vert ? WM_VSCROLL : WM_HSCROLL, (WPARAM(Word(Position)) << 16) | code,
                  window && window->HandleAllocated()
                      ? LPARAM(const_cast<TWinControl*>(window)->Handle())
                      : 0);
  }
  // The native memo may stop short of the position asked for, so its real position is returned to
  // the caller before the bars are synchronized.
  Position = GetScrollPos(memo->Handle(), vert ? SB_VERT : SB_HORZ);
  SynchronizeScrollBars();
}

void TcxCustomMemo::CutToClipboard() {
  TCustomEdit* memo = InnerEditControl();
  // With nothing selected the method leaves the clipboard as it was.
  if (memo->SelLength() <= 0) return;
  // The copy precedes the clearing, which would remove the text to be copied. ClearSelection can
  // still be refused by DoEditing; the text then stays in the memo although it was copied.
  memo->CopyToClipboard();
  ClearSelection();
}

void TcxCustomMemo::PasteText(const AnsiString& AText) {
  TCustomEdit* memo = InnerEditControl();
  AnsiString text = AText;
  const int maxLength = GetProperties()->MaxLength();
  if (IsUserChange() && maxLength > 0) {
    // The head (text before the selection and the pasted text) within MaxLength; the native
    // memo's own limit then keeps the text after the selection.
    const int before = memo->SelStart();
    if (before + Length(text) > maxLength) {
      // With MaxLength 10 and the selection starting at 7, a paste of "abcdef" has room for 3 and
      // becomes "abc". With no room left nothing happens, and the selection stays. Pastes made by
      // code skip this cut.
      const int room = maxLength - before;
      if (room <= 0) return;
      text.resize(size_t(room));
    }
  }
  // DoEditing is asked after the cut, so an empty paste does not begin an edit; changes made by
  // code do not ask at all.
  if (text.empty() || (IsUserChange() && !DoEditing())) return;
  // The 1 lets the user undo the replacement. The message goes through the inner memo's
  // EMReplaceSel, which converts the line breaks.
  memo->Perform(EM_REPLACESEL, 1, LPARAM(text.c_str()));
  TextChangedByEditor();
}

void TcxCustomMemo::ClearSelection() {
  TCustomEdit* memo = InnerEditControl();
  // The selection is tested first, so a clear with nothing selected does not begin an edit.
  if (memo->SelLength() <= 0 || (IsUserChange() && !DoEditing())) return;
  {
    // The inner block ends the flag's life right after the native clear, before the value is
    // updated, so a later WM_CLEAR is again sent to this editor.
    TRestoreOnExit<bool> native(FNativeClear);
    FNativeClear = true;
    memo->Perform(WM_CLEAR, 0, 0);
  }
  TextChangedByEditor();
}

void TcxCustomMemo::TextChangedByEditor() {
  // A user change reaches the value through the native change notification.
  if (IsUserChange()) return;
  // For a change made by code the value is taken from the text directly, and the editor is then
  // marked as not modified since it was entered.
  ResetLookupPrefix();
  PullEditValueFromText();
  SetModifiedAfterEnter(false);
}

void TcxCustomMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_SYNCHRONIZESCROLLBARS: SynchronizeScrollBars(); return;
  case WM_COMMAND: {
    TcxCustomTextEdit::Dispatch(Message);
    const Word code = HiWord(Message.WParam);
    // The native memo reports its scrolling in the high word of this command, so movement it makes
    // itself also reaches the editor's bars.
    if (code == EN_VSCROLL || code == EN_HSCROLL) SynchronizeScrollBars();
    return;
  }
  default: TcxCustomTextEdit::Dispatch(Message);
  }
}

void TcxCustomMemo::WndProc(TMessage& Message) {
  // The message number is kept from before the base call, which may alter the record. The bars are
  // then requested by a posted message, since the window may still be in the middle of its change.
  const UINT msg = Message.Msg;
  TcxCustomTextEdit::WndProc(Message);
  if (msg == WM_WINDOWPOSCHANGED || msg == WM_NCCALCSIZE) RequestScrollBarsSynchronization();
}
