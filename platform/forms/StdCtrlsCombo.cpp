// The combo box: the text part (an edit model of its own in csDropDown and csSimple), the list
// (a popup list box below the control while dropped down, a child list below the text part in
// csSimple), keys, mouse tracking, owner drawing, CB_ messages and CBN_ notifications.
//
// Events: a choice (keys with the list closed, Enter or a click in the open list, a letter of
// the incremental search) sets the text, then CBN_SELCHANGE fires OnChange and OnSelect.
// Closing the list sends CBN_SELENDOK (a choice) or CBN_SELENDCANCEL, then fires OnCloseUp before
// the choice it makes; opening it fires OnDropDown before the list is built, so the handler may
// still fill the items.

#include <algorithm>
#include <cctype>

#include "platform/forms/Controls_internal.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

namespace {
// Posted by the popup list to its combo box once a row was released on: WParam = item + 1.
constexpr UINT CM_CLOSEUPLIST = 0xB3E8;
// Typed characters of the incremental search belong together within this many milliseconds.
constexpr DWORD SearchPauseMs = 1000;

// Case-blind comparison for finding items: ASCII letters fold as typed on any keyboard ("i"
// finds "Izmir"), the other letters by the Turkish rules of the code page.
bool SameTextCI(const AnsiString& A, const AnsiString& B) {
  return CompareText(A, B) == 0 || AnsiCompareText(A, B) == 0;
}
// An item shorter than the prefix can't match; otherwise just its first Prefix.size() bytes are
// compared, so "iz" matches "Izmir".
bool SameTextStart(const AnsiString& Item, const AnsiString& Prefix) {
  return Item.size() >= Prefix.size() && SameTextCI(Item.substr(0, Prefix.size()), Prefix);
}
} // namespace

BEGIN_PUBLISHED(TCustomComboBox, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(AutoComplete, true)
  PUBLISH_PROPERTY_DEFAULT(AutoDropDown, false)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(Style, csDropDown)
  PUBLISH_PROPERTY_DEFAULT(DropDownCount, 8)
  PUBLISH_PROPERTY_DEFAULT(ItemHeight, 16)
  PUBLISH_PROPERTY_DEFAULT(MaxLength, 0)
  PUBLISH_PROPERTY_DEFAULT(Sorted, false)
  PUBLISH_PROPERTY_DEFAULT(ItemIndex, -1)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnSelect)
  PUBLISH_PROPERTY(OnDropDown)
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_PROPERTY(OnDrawItem)
  PUBLISH_PROPERTY(OnMeasureItem)
END_PUBLISHED(TCustomComboBox, TWinControl)
BEGIN_PUBLISHED(TComboBox, TCustomComboBox)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TComboBox, TCustomComboBox)

// The list part. Dropped down: a top-level list box without activation, below the combo box;
// the pointer highlights the row under it and a release on a row chooses it. csSimple: a child
// list below the text part; a click chooses at once.
class TComboListBox : public TCustomListBox {
  DECLARE_CLASS(TComboListBox, TCustomListBox)
public:
  // The list has no owner, so the combo box must delete it. It reads FStyle here, which is why
  // SetStyle stores the new style before it creates a list.
  explicit TComboListBox(TCustomComboBox* Combo) : TCustomListBox(nullptr), FCombo(Combo) {
    if (Combo->FStyle == csOwnerDrawVariable) SetStyle(lbOwnerDrawVariable);
    else if (Combo->IsOwnerDraw()) SetStyle(lbOwnerDrawFixed);
    SetItemHeight(Combo->FItemHeight);
    SetTabStop(false);
  }
  // This follows the combo box's current style and isn't remembered per list, so a list must not
  // outlive a change of style.
  bool Popup() const { return FCombo->FStyle != csSimple; }
  using TCustomListBox::RemeasureItems;
  using TCustomListBox::VisibleCount;

  void Dispatch(TMessage& Message) override {
    // The popup never takes the activation or the focus from the form.
    if (Message.Msg == WM_MOUSEACTIVATE && Popup()) {
      Message.Result = MA_NOACTIVATE;
      return;
    }
    TCustomListBox::Dispatch(Message);
    // The scroll bar's tracking ended: the combo box holds the mouse again while open.
    if (Message.Msg == WM_VSCROLL && LoWord(Message.WParam) == SB_ENDSCROLL && Popup() &&
        FCombo->DroppedDown() && !FCombo->MouseCapture())
      FCombo->SetMouseCapture(true);
  }

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomListBox::CreateParams(Params);
    if (!Popup()) return;
    // The base class's style bits are replaced, not extended: without a parent window and with
    // WS_POPUP the list can reach beyond the form. WS_BORDER takes one pixel on each side, which
    // SetDroppedDown adds to the height as 2.
    Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
  }

  // Height arrives with a starting value and stays as it is unless the style is
  // csOwnerDrawVariable and a handler is set.
  void MeasureItem(int Index, int& Height) override { FCombo->MeasureItem(Index, Height); }

  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
    // The combo box's canvas draws on the list while its rows are painted.
    detail::TCanvasBinding Bound(FCombo->FCanvas.get(), Canvas()->Handle(), Font());
    // TCustomComboBox::DrawItem paints on FCanvas, so the binding above has to live until this
    // call returns.
    FCombo->DrawItem(Index, Rect, State);
  }

  void MouseDown(TMouseButton Button, TShiftState, int X, int Y) override {
    if (Button != mbLeft) return;
    int i = ItemAtPos(Point(X, Y), true);
    if (Popup()) {
      // A press in the popup just moves the highlight; the release makes the choice.
      if (i >= 0) SetItemIndex(i);
      return;
    }
    if (FCombo->CanFocus() && !FCombo->Focused()) FCombo->SetFocus();
    // i may be negative when no row was hit; UserSelect ignores an index outside the items.
    FCombo->UserSelect(i);
  }

  void MouseMove(TShiftState, int X, int Y) override {
    if (!Popup()) return;
    int i = ItemAtPos(Point(X, Y), true);
    if (i >= 0) SetItemIndex(i);
  }

  void MouseUp(TMouseButton Button, TShiftState, int X, int Y) override {
    if (Button != mbLeft || !Popup()) return;
    int i = ItemAtPos(Point(X, Y), true);
    // Closing frees this list: the combo box does it once this handler has returned.
    if (i >= 0 && FCombo->HandleAllocated())
      PostMessage(FCombo->Handle(), CM_CLOSEUPLIST, WPARAM(i + 1), 0);
  }

private:
  TCustomComboBox* FCombo;
};
IMPLEMENT_CLASS(TComboListBox, TCustomListBox)

bool GetComboBoxInfo(HWND Combo, COMBOBOXINFO* Info) {
  auto* c = dynamic_cast<TCustomComboBox*>(FindControl(Combo));
  if (!c || !Info) return false;
  Info->hwndCombo = Combo;
  // The text part has no window of its own, so the styles with an editable text report the combo
  // box's own handle.
  Info->hwndItem = c->Style() == csDropDown || c->Style() == csSimple ? Combo : nullptr;
  Info->hwndList = c->ListHandle();
  Info->rcButton = c->ButtonRect();
  Info->rcItem = c->EditRect();
  Info->stateButton = c->Style() == csSimple ? STATE_SYSTEM_INVISIBLE
                                             : (c->DroppedDown() ? STATE_SYSTEM_PRESSED : 0);
  return true;
}

// A minimum of 1 keeps the bounds of the clamp in SetDroppedDown in order, whatever the caller
// passes.
void TCustomComboBox::SetDropDownCount(int Value) { FDropDownCount = std::max(1, Value); }
// 0 means no limit, because TypeText checks the length just for values above 0. Text that is
// already longer isn't cut here.
void TCustomComboBox::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }
// FSelStart is the fixed end of the selection and FSelEnd the end with the caret. After extending
// to the left FSelEnd is the smaller one, so callers that need the left edge must use this method.
int TCustomComboBox::SelStart() const { return std::min(FSelStart, FSelEnd); }

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 145;
  FHeight = 21;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FItems.reset(new TStringList());
  // From here on a change to the items, by code or by a CB_ message, arrives in ItemsChanged,
  // which keeps the chosen index and the list in step.
  FItems->SetOnChange(MakeEvent<&TCustomComboBox::ItemsChanged>(this));
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
}

TCustomComboBox::~TCustomComboBox() {
  // The list goes first because it paints through this object's canvas and reaches back through
  // FCombo. CloseList isn't used, so no notification is sent during destruction.
  delete FList;
  FList = nullptr;
  FCanvas.reset();
  FItems.reset();
}

TStrings* TCustomComboBox::Items() const { return FItems.get(); }
TCanvas* TCustomComboBox::Canvas() const { return FCanvas.get(); }
void TCustomComboBox::SetItems(TStrings* Value) { FItems->Assign(Value); }
bool TCustomComboBox::Sorted() const { return FItems->Sorted(); }
void TCustomComboBox::SetSorted(bool Value) { FItems->SetSorted(Value); }

// Setting the text from code looks up the matching item, or -1 if there is none, and puts the
// caret at the end. It sends no CBN_ notification itself.
void TCustomComboBox::SetTextBuf(const AnsiString& Value) {
  TWinControl::SetTextBuf(Value);
  FItemIndex = FItems->IndexOf(Value);
  FSelStart = FSelEnd = int(FText.size());
  if (FList) FList->SetItemIndex(FItemIndex);
  Invalidate();
}

void TCustomComboBox::ItemsChanged(TObject*) {
  // The range check has to come before Strings(FItemIndex) is read below, since the items may just
  // have become fewer.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // The list shows the items as they are now; a sorted list may have moved the chosen one.
  if (FItemIndex >= 0 && FItems->Strings(FItemIndex) != FText) FItemIndex = FItems->IndexOf(FText);
  if (FList) {
    // Assign replaces the rows, so the highlight is saved first and set again. The popup keeps its
    // highlighted row number, cut to the last row (-1 when no items are left), while the csSimple
    // list shows the chosen item.
    int highlighted = FList->ItemIndex();
    FList->Items()->Assign(FItems.get());
    FList->SetItemIndex(FStyle == csSimple ? FItemIndex
                                           : std::min(highlighted, FItems->Count() - 1));
  }
  Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  // The popup must be closed while FStyle still has the old value, as DroppedDown depends on it.
  // The delete below then removes a child list left from csSimple.
  if (DroppedDown()) CloseList(false);
  delete FList;
  FList = nullptr;
  FStyle = Value;
  // A style without an editable text can't show text that is not an item, so such text is cleared.
  // The inherited method is enough because the index is already -1.
  if (IsListOnly() && FItemIndex < 0) TWinControl::SetTextBuf("");
  if (FStyle == csSimple) {
    FControlStyle.Exclude(csFixedHeight);
    // The height of the text part is derived once: an item height of 16 gives 21. A height set
    // earlier by CB_SETITEMHEIGHT is kept.
    if (!FEditHeight) FEditHeight = FItemHeight + 5;
    FList = new TComboListBox(this);
    FList->Items()->Assign(FItems.get());
    FList->SetItemIndex(FItemIndex);
    // The list gets its items, index and bounds before it gets its parent, so it is complete when
    // it joins the control.
    UpdateSimpleList();
    FList->SetParent(this);
  } else {
    FControlStyle.Include(csFixedHeight);
  }
  Invalidate();
}

void TCustomComboBox::SetItemHeight(int Value) {
  FItemHeight = std::max(1, Value);
  if (FList) FList->SetItemHeight(FItemHeight);
}

// A new handler may give other heights, so a list that already exists measures its rows again.
void TCustomComboBox::SetOnMeasureItem(TMeasureItemEvent Value) {
  FOnMeasureItem = Value;
  if (FList) FList->RemeasureItems();
}

// The child list takes what the text part leaves: with a client height of 100 and FEditHeight 21
// it starts at 21 and is 79 high. In a control lower than the text part its height is 0, not
// negative.
void TCustomComboBox::UpdateSimpleList() {
  if (FStyle != csSimple || !FList) return;
  TRect cr = ClientRect();
  FList->SetBounds(0, FEditHeight, cr.Width(), std::max(0, cr.Height() - FEditHeight));
}

void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateSimpleList();
}

void TCustomComboBox::Resize() {
  UpdateSimpleList();
  TWinControl::Resize();
}

// An index out of range means no choice and empties the text. The inherited SetTextBuf is called
// because the override would look the text up again: with the items "a", "b", "a", choosing 2
// could end up as 0. Nothing is notified here; UserSelect does that for choices by the user.
void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TWinControl::SetTextBuf(Value >= 0 ? FItems->Strings(Value) : AnsiString());
  FSelStart = FSelEnd = int(FText.size());
  if (FList) FList->SetItemIndex(Value);
  Invalidate();
}

// Moving the start also drops the selection, so code that sets both must set SelStart first and
// SelLength after it.
void TCustomComboBox::SetSelStart(int Value) {
  FSelStart = FSelEnd = std::clamp(Value, 0, int(FText.size()));
  Invalidate();
}

// The selection is first anchored at its left edge. A negative length reaches to the left: from 3
// with -2 FSelEnd becomes 1, and SelStart() then returns 1.
void TCustomComboBox::SetSelLength(int Value) {
  FSelStart = SelStart();
  FSelEnd = std::clamp(FSelStart + Value, 0, int(FText.size()));
  Invalidate();
}

AnsiString TCustomComboBox::SelText() const {
  return FText.substr(size_t(SelStart()), size_t(SelLength()));
}

void TCustomComboBox::SelectAll() {
  FSelStart = 0;
  FSelEnd = int(FText.size());
  Invalidate();
}

TRect TCustomComboBox::ButtonRect() const {
  TRect cr = ClientRect();
  if (FStyle == csSimple) return TRect();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(cr.Right - w, cr.Top, cr.Right, cr.Bottom);
}

// In csSimple this is the strip above the child list; in the other styles it is everything left of
// the button. Painting, caret and mouse handling share this rectangle.
TRect TCustomComboBox::EditRect() const {
  TRect cr = ClientRect();
  if (FStyle == csSimple) return TRect(0, 0, cr.Right, std::min(FEditHeight, cr.Bottom));
  return TRect(0, 0, ButtonRect().Left, cr.Bottom);
}

// There is no separate flag for the open state: in the drop-down styles FList exists exactly while
// the list is open, whereas csSimple has one permanently.
bool TCustomComboBox::DroppedDown() const { return FList != nullptr && FStyle != csSimple; }

HWND TCustomComboBox::ListHandle() const {
  return FList && FList->HandleAllocated() ? FList->Handle() : nullptr;
}

int TCustomComboBox::ItemHeightOf(int Index) {
  int h = FItemHeight;
  if (FStyle == csOwnerDrawVariable && Index >= 0 && Index < FItems->Count()) MeasureItem(Index, h);
  // The handler may have written any number, so the height is forced into 1 to 32767 before it is
  // used.
  return std::clamp(h, 1, 32767);
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (FStyle == csOwnerDrawVariable && FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // An owner-drawn style without a handler falls through to the standard painting below.
  if (IsOwnerDraw() && FOnDrawItem) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  bool sel = State.Contains(odSelected);
  FCanvas->Brush()->SetColor(sel ? clHighlight : FColor);
  // The row is filled before the text is drawn with a transparent background. An index outside the
  // items leaves just the filled row.
  FCanvas->FillRect(Rect);
  FCanvas->Font()->SetColor(sel ? clHighlightText : (FEnabled ? FFont->Color() : clGrayText));
  SetBkMode(FCanvas->Handle(), TRANSPARENT);
  if (Index >= 0 && Index < FItems->Count())
    FCanvas->TextOut(Rect.Left + 2, Rect.Top + 1, FItems->Strings(Index));
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value == DroppedDown() || FStyle == csSimple) return;
  if (!Value) {
    CloseList(false);
    return;
  }
  // The handler may add items or open the list itself, so everything about the items is read after
  // this call.
  Notify(CBN_DROPDOWN);
  if (DroppedDown()) return; // the handler opened it already
  FList = new TComboListBox(this);
  FList->SetFont(FFont.get());
  FList->Items()->Assign(FItems.get());
  // The list is as high as its first DropDownCount rows and as wide as its widest item.
  int n = FItems->Count();
  // An empty list is still one row high. At most FDropDownCount rows are shown at once; the rest
  // is reached by scrolling.
  int rows = std::clamp(n, 1, FDropDownCount);
  int height = 0;
  // Rows are added up one by one because csOwnerDrawVariable can give each its own height. Three
  // rows of 16 give 48, and the window becomes 50 high with its border.
  for (int i = 0; i < rows; ++i) height += n ? FList->RowHeight(i) : FItemHeight;
  int width = FWidth;
  if (n) {
    // Text is measured in a memory DC with the control's font selected, so no window of the list
    // is needed yet. The old font is selected back before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    int widest = 0;
    for (int i = 0; i < n; ++i) {
      TSize sz{};
      const AnsiString& s = FItems->Strings(i);
      GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz);
      widest = std::max(widest, int(sz.cx));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // The list is never narrower than the control. The width of the scroll bar is added just when
    // some rows don't fit.
    width = std::max(width, widest + 8 + (n > rows ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  }
  TPoint p = ClientToScreen(Point(0, FHeight));
  // Where the screen ends below, the list opens above the control.
  if (p.Y + height + 2 > GetSystemMetrics(SM_CYSCREEN))
    p.Y = ClientToScreen(Point(0, 0)).Y - height - 2;
  FList->SetBounds(p.X, p.Y, width, height + 2);
  // The chosen item is highlighted before the window is shown, so Enter without moving accepts the
  // present choice.
  FList->SetItemIndex(FItemIndex);
  // SetWindowPos needs a window, so the handle is created first. SWP_NOACTIVATE leaves the
  // activation with the form.
  FList->HandleNeeded();
  ::SetWindowPos(FList->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Letters typed before the list was opened must not count as the beginning of a new search.
  FSearch.clear();
  // With the capture, presses outside the control also arrive in MouseDown, which is how a click
  // elsewhere closes the list.
  if (HandleAllocated() && IsWindowVisible(Handle())) SetMouseCapture(true);
  Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
  if (!DroppedDown()) return;
  // The highlighted row has to be read before the list is deleted.
  int chosen = FList->ItemIndex();
  TComboListBox* l = FList;
  // FList is cleared before the capture is released and before any handler runs. If one of these
  // steps leads back to CloseList, DroppedDown() is already false and the call returns at once; a
  // handler may also open a new list without it being deleted here.
  FList = nullptr;
  FTracking = false;
  if (MouseCapture()) SetMouseCapture(false);
  delete l;
  Invalidate();
  Notify(Accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(CBN_CLOSEUP);
  // The choice comes after OnCloseUp. That handler may have changed the items, and UserSelect
  // checks the index again against the current count.
  if (Accept && chosen >= 0) UserSelect(chosen);
}

// While the list is open this is the highlighted row, which may differ from the chosen item in
// FItemIndex.
int TCustomComboBox::ListIndex() const { return DroppedDown() ? FList->ItemIndex() : FItemIndex; }

// In an open list this just moves the highlight, without events, and Escape can still discard it.
// Otherwise it is a choice and notifies.
void TCustomComboBox::SetListIndex(int Index) {
  if (DroppedDown()) FList->SetItemIndex(Index);
  else UserSelect(Index);
}

void TCustomComboBox::UserSelect(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  // Choosing the present item again fires nothing. The text is compared too, so a choice still
  // restores the item's text where the index fits but the text differs.
  if (Index == FItemIndex && FText == FItems->Strings(Index)) return;
  SetItemIndex(Index);
  // An editable text is selected as a whole after a choice, so the next typed character replaces
  // it.
  if (FStyle != csDropDownList && !IsOwnerDraw()) SelectAll();
  Notify(CBN_SELCHANGE);
}

// The code goes into the high word of WParam, where Dispatch reads it back with HiWord. The parent
// window receives WM_COMMAND as from a system combo box; without a parent window the control
// performs CN_COMMAND on itself, so the events fire then too.
void TCustomComboBox::Notify(Word Code) {
  if (FHandle && FParent && FParent->HandleAllocated())
    SendMessage(FParent->Handle(), WM_COMMAND, WPARAM(Code) << 16, LPARAM(FHandle));
  else Perform(CN_COMMAND, WPARAM(Code) << 16, LPARAM(FHandle));
}

void TCustomComboBox::Change() {
  if (FOnChange) FOnChange(this);
}
void TCustomComboBox::Select() {
  if (FOnSelect) FOnSelect(this);
}
void TCustomComboBox::DropDown() {
  if (FOnDropDown) FOnDropDown(this);
}
void TCustomComboBox::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

int TCustomComboBox::FindItem(const AnsiString& S, int Start, bool Exact) const {
  int n = FItems->Count();
  if (n == 0) return -1;
  // With 5 items a start of 5 becomes 0, and a start of 3 visits 3, 4, 0, 1, 2. The modulo needs n
  // above 0, hence the return for no items before it.
  Start = Start < 0 ? 0 : Start % n; // past the last item: round to the first
  for (int k = 0; k < n; ++k) {
    int i = (Start + k) % n;
    const AnsiString& item = FItems->Strings(i);
    if (Exact ? SameTextCI(item, S) : SameTextStart(item, S)) return i;
  }
  return -1;
}

void TCustomComboBox::SearchKey(char Key) {
  DWORD now = GetTickCount();
  // The unsigned difference stays right even when the tick count wraps round to 0.
  if (now - FSearchTick > SearchPauseMs) FSearch.clear();
  FSearchTick = now;
  AnsiString one(1, Key);
  // The same letter again steps through the items starting with it; other letters extend the
  // prefix, which the current item may already match.
  bool repeat = !FSearch.empty() && std::all_of(FSearch.begin(), FSearch.end(), [&](char c) {
    return SameTextCI(AnsiString(1, c), one);
  });
  int cur = ListIndex();
  int found;
  if (FSearch.empty() || repeat) {
    FSearch += Key;
    // With "Adana", "Ankara" and "Izmir" and nothing chosen, "a" starts at 0 and finds Adana; a
    // second "a" starts at 1 and finds Ankara.
    found = FindItem(one, cur + 1, false);
  } else {
    // The search begins at the current item, not after it: on Ankara, typing "n" after "a" looks
    // for "an" and stays there.
    found = FindItem(FSearch + Key, std::max(cur, 0), false);
    // A letter that leads to no item isn't kept, so a mistyped key doesn't spoil the prefix for
    // the next one.
    if (found >= 0) FSearch += Key;
  }
  if (found >= 0) SetListIndex(found);
}

// This sets text and selection but leaves FItemIndex alone; the caller has to bring it up to date,
// as TypeText does at its end.
void TCustomComboBox::SetEditText(const AnsiString& Value, int SelFrom, int SelTo) {
  TWinControl::SetTextBuf(Value);
  FSelStart = std::clamp(SelFrom, 0, int(FText.size()));
  FSelEnd = std::clamp(SelTo, 0, int(FText.size()));
  Invalidate();
}

// Replaces the selection, or inserts at the caret when there is none. An empty S therefore deletes
// the selection, which is how Delete and Backspace work.
void TCustomComboBox::TypeText(const AnsiString& S) {
  int a = SelStart(), b = a + SelLength();
  AnsiString ins = S;
  if (FMaxLength > 0) {
    // The selected characters make room because they are about to go: with a limit of 5, the text
    // "abcd" and 2 characters selected, 3 may be inserted.
    int room = FMaxLength - (int(FText.size()) - (b - a));
    if (room < int(ins.size())) ins = ins.substr(0, size_t(std::max(0, room)));
    // When nothing fits, the text and the selection stay and no notification is sent. An empty S
    // goes on, since deleting needs no room.
    if (ins.empty() && !S.empty()) return;
  }
  AnsiString t = FText.substr(0, size_t(a)) + ins + FText.substr(size_t(b));
  int caret = a + int(ins.size());
  SetEditText(t, caret, caret);
  // Completion: a character typed at the end finishes the text from the first item that
  // begins with it, the completed part selected so that typing goes on over it.
  int found = -1;
  if (FAutoComplete && !ins.empty() && caret == int(FText.size()))
    found = FindItem(FText, 0, false);
  if (found >= 0) {
    const AnsiString& item = FItems->Strings(found);
    // After "An" the item "Ankara" becomes the text with 2 to 6 selected; typing "t" next replaces
    // "kara" and gives "Ant".
    SetEditText(item, caret, int(item.size()));
  }
  FItemIndex = FItems->IndexOf(FText);
  if (FList) FList->SetItemIndex(found >= 0 ? found : FItemIndex);
  if (FAutoDropDown && FStyle == csDropDown && !DroppedDown()) SetDroppedDown(true);
  // The notification comes last, so OnChange sees the final text, index and selection.
  Notify(CBN_EDITCHANGE);
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomComboBox::PaintWindow(HDC DC) {
  TRect text = EditRect();
  // While the list is open the highlight belongs to its row, so a text part without editing isn't
  // drawn as selected.
  bool focused = Focused() && !DroppedDown();
  {
    detail::TCanvasBinding Bound(FCanvas.get(), DC, FFont.get());
    if (IsListOnly()) {
      TOwnerDrawState st{odComboBoxEdit};
      if (focused) st = {odComboBoxEdit, odSelected, odFocused};
      if (!FEnabled) st.Include(odDisabled);
      FCanvas->Brush()->SetColor(FColor);
      if (FItemIndex >= 0) {
        DrawItem(FItemIndex, text, st);
      } else {
        FCanvas->Brush()->SetColor(focused ? clHighlight : FColor);
        FCanvas->FillRect(text);
      }
    } else {
      // The text part as an edit: the text, and the selection while focused.
      FCanvas->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
      FCanvas->FillRect(text);
      FCanvas->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
      SetBkMode(FCanvas->Handle(), TRANSPARENT);
      FCanvas->TextOut(text.Left + 2, text.Top + 1, FText);
      // The selected part is painted over the finished text, so the plain text must be drawn
      // first. Its left edge is the width of the characters before it.
      if (Focused() && SelLength() > 0) {
        int xa = text.Left + 2 + FCanvas->TextWidth(FText.substr(0, size_t(SelStart())));
        int xb = xa + FCanvas->TextWidth(SelText());
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->FillRect(TRect(xa, text.Top + 1, xb,
                                std::min(text.Bottom, text.Top + 1 + FCanvas->TextHeight("Wg"))));
        FCanvas->Font()->SetColor(clHighlightText);
        FCanvas->TextOut(xa, text.Top + 1, SelText());
      }
    }
    if (FStyle != csSimple) {
      TRect br = ButtonRect();
      UINT state = UINT(DFCS_SCROLLCOMBOBOX);
      if (DroppedDown()) state |= UINT(DFCS_PUSHED);
      if (!FEnabled) state |= UINT(DFCS_INACTIVE);
      DrawFrameControl(FCanvas->Handle(), &br, DFC_SCROLL, state);
    }
  }
  if (Focused() && !IsListOnly() && FHandle) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    TSize sz{};
    // The caret stands at FSelEnd, the moving end of the selection, which is not necessarily its
    // right edge.
    GetTextExtentPoint32(dc, FText.c_str(), FSelEnd, &sz);
    SelectObject(dc, old);
    DeleteDC(dc);
    SetCaretPos(text.Left + 2 + int(sz.cx), text.Top + 1);
  }
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // A handler that sets Key to 0 has used the key. In the same way this method sets it to 0 at the
  // end for keys it handled, while the cases that return leave the key to others.
  if (Key == 0) return;
  int n = FItems->Count();
  bool open = DroppedDown();
  int i = ListIndex();
  // A page is one row less than is visible, so one row stays in view: a count of 8 moves by 7. The
  // minimum of 1 keeps the key working in a list one row high.
  int page = std::max(1, (open ? FList->VisibleCount() : FDropDownCount) - 1);
  bool editable = !IsListOnly();
  bool shift = Shift.Contains(ssShift);
  // With Shift just the caret end moves and the other end stays, so the selection grows or
  // shrinks; without Shift both ends meet at the new position.
  auto caretTo = [&](int Pos) {
    FSelEnd = std::clamp(Pos, 0, int(FText.size()));
    if (!shift) FSelStart = FSelEnd;
    Invalidate();
  };
  switch (Key) {
  case VK_F4:
    if (FStyle == csSimple) return;
    if (open) CloseList(true);
    else SetDroppedDown(true);
    break;
  case VK_DOWN:
  case VK_UP:
    if (Shift.Contains(ssAlt)) {
      if (FStyle == csSimple) return;
      if (open) CloseList(true);
      else SetDroppedDown(true);
      break;
    }
    if (n == 0) break;
    // Without a choice i is -1: Down gives 0, and Up is limited to 0 as well.
    SetListIndex(Key == VK_DOWN ? std::min(n - 1, i + 1) : std::max(0, i - 1));
    break;
  case VK_NEXT:
    if (n) SetListIndex(std::min(n - 1, i + page));
    break;
  case VK_PRIOR:
    if (n) SetListIndex(std::max(0, i - page));
    break;
  case VK_HOME:
  case VK_END:
    // With an editable text and a closed list these keys move the caret; in all other cases they
    // go to the first or last item.
    if (editable && !open) {
      caretTo(Key == VK_HOME ? 0 : int(FText.size()));
      break;
    }
    if (n) SetListIndex(Key == VK_HOME ? 0 : n - 1);
    break;
  case VK_LEFT:
  case VK_RIGHT:
    if (editable) {
      int c = FSelEnd;
      // An arrow without Shift first collapses a selection to its edge: with 2 to 5 selected, Left
      // goes to 2 and Right to 5, not one character further.
      if (!shift && SelLength() > 0) c = Key == VK_LEFT ? SelStart() : SelStart() + SelLength();
      else c += Key == VK_LEFT ? -1 : 1;
      caretTo(c);
      break;
    }
    if (open || n == 0) break;
    SetListIndex(Key == VK_RIGHT ? std::min(n - 1, i + 1) : std::max(0, i - 1));
    break;
  case VK_DELETE:
    if (!editable) return;
    // Without a selection the character after the caret is selected first, so both cases are
    // deleted the same way. At the end of the text nothing is left to delete.
    if (SelLength() == 0 && FSelEnd < int(FText.size())) FSelEnd = FSelStart + 1;
    if (SelLength() > 0) {
      bool ac = FAutoComplete;
      FAutoComplete = false;
      TypeText("");
      FAutoComplete = ac;
    }
    break;
  case VK_RETURN:
  case VK_ESCAPE:
    // With the list closed the key isn't used up, so Enter and Escape keep their meaning outside
    // this control.
    if (!open) return;
    CloseList(Key == VK_RETURN);
    break;
  default: return;
  }
  Key = 0;
}

void TCustomComboBox::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  // Where char is signed, letters above 127 would be negative and fail the test for 32 and above,
  // hence the unsigned copy.
  unsigned char k = (unsigned char)Key;
  if (k == 0) return;
  if (IsListOnly()) {
    // Control characters such as Enter or Tab aren't part of a search and are left in Key.
    if (k < 32) return;
    SearchKey(Key);
    Key = 0;
    return;
  }
  if (k == 8) {
    // Backspace removes the selection (a completion included) or the character before the caret.
    if (SelLength() == 0 && FSelEnd > 0) FSelStart = FSelEnd - 1;
    if (SelLength() > 0) {
      bool ac = FAutoComplete;
      FAutoComplete = false;
      TypeText("");
      FAutoComplete = ac;
    }
  } else if (k >= 32) {
    TypeText(AnsiString(1, Key));
  } else {
    return;
  }
  Key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Because of the capture, X and Y can lie outside the client area; a press on the combo box
  // itself is handled further down.
  if (DroppedDown() && !PtInRect(ClientRect(), Point(X, Y))) {
    // The open list holds the mouse: a press on it highlights the row (the release chooses),
    // on its scroll bar scrolls it, anywhere else closes it without a choice.
    TPoint screen = ClientToScreen(Point(X, Y));
    TRect lr;
    GetWindowRect(FList->Handle(), &lr);
    // GetWindowRect gives screen coordinates, so the press is converted to them before it is
    // compared.
    if (Button == mbLeft && PtInRect(lr, screen)) {
      LRESULT hit = SendMessage(FList->Handle(), WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
      if (hit == HTVSCROLL) {
        // The bar tracks with a capture of its own; the combo box takes it back at the end.
        SendMessage(FList->Handle(), WM_NCLBUTTONDOWN, WPARAM(hit), MakeLParam(screen.X, screen.Y));
      } else {
        int i = FList->ItemAtPos(FList->ScreenToClient(screen), true);
        if (i >= 0) FList->SetItemIndex(i);
        // Marks a press that began on the list, so that MouseUp treats the release on a row as a
        // choice.
        FTracking = true;
      }
    } else {
      CloseList(false);
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    bool onButton = PtInRect(ButtonRect(), Point(X, Y));
    if (FStyle != csSimple && (IsListOnly() || onButton)) {
      bool open = !DroppedDown();
      if (open) SetDroppedDown(true);
      else CloseList(false);
      // Tracking starts just when this press opened the list, which allows press, drag and release
      // on a row in one movement.
      FTracking = open && DroppedDown();
    } else if (!IsListOnly() && PtInRect(EditRect(), Point(X, Y))) {
      // The caret goes to the character nearest to the press.
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, FFont->Handle());
      int best = 0, bestDist = 1 << 30;
      // Each possible caret position from 0 to the end is measured. With positions at 0, 6 and 12
      // a press at 8 has the distances 8, 2 and 4, so the caret goes to 1; on a tie the earlier
      // position stays.
      for (int i = 0; i <= int(FText.size()); ++i) {
        TSize sz{};
        GetTextExtentPoint32(dc, FText.c_str(), i, &sz);
        int d = std::abs(EditRect().Left + 2 + int(sz.cx) - X);
        if (d < bestDist) {
          bestDist = d;
          best = i;
        }
      }
      SelectObject(dc, old);
      DeleteDC(dc);
      FSelEnd = best;
      if (!Shift.Contains(ssShift)) FSelStart = best;
      Invalidate();
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TWinControl::MouseMove(Shift, X, Y);
  if (!DroppedDown()) return;
  // The open list holds the mouse: the row under the pointer lights up, also while the press
  // that opened the list drags over it.
  TPoint p = FList->ScreenToClient(ClientToScreen(Point(X, Y)));
  int i = FList->ItemAtPos(p, true);
  // Outside the rows the last highlight stays.
  if (i >= 0) FList->SetItemIndex(i);
}

void TCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool tracking = FTracking;
  // The mark is taken and cleared first, so one press can lead to one choice at most, whatever the
  // calls below do.
  FTracking = false;
  if (Button == mbLeft && tracking && DroppedDown()) {
    // Released over a row of the list it opened: that row is chosen.
    TPoint p = FList->ScreenToClient(ClientToScreen(Point(X, Y)));
    int i = FList->ItemAtPos(p, true);
    // A release on the button after a plain click hits no row, so the list stays open for a second
    // click or the keys.
    if (i >= 0) {
      FList->SetItemIndex(i);
      CloseList(true);
    }
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
  // The release let the mouse go: the open list keeps it, to see presses elsewhere.
  if (DroppedDown() && !MouseCapture()) SetMouseCapture(true);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    // While the list is open the control also asks for Enter and Escape, which a dialog would
    // otherwise use itself; KeyDown needs them to close the list.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
    return;
  case WM_KILLFOCUS:
    // Losing the focus discards the highlight. The call does nothing when no list is dropped down,
    // so it needs no test here.
    CloseList(false);
    if (!IsListOnly()) DestroyCaret();
    Invalidate();
    break;
  case WM_SETFOCUS:
    TWinControl::Dispatch(Message);
    if (!IsListOnly() && FHandle) {
      CreateCaret(FHandle, HBITMAP(), 1, std::max(1, EditRect().Height() - 2));
      ShowCaret(FHandle);
      // Focus gained by the keyboard or by code selects the whole text. With the left button down
      // this is left out, since the press sets the caret itself.
      if (!(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
    }
    Invalidate();
    return;
  case WM_MOUSEWHEEL:
    if (DroppedDown()) {
      FList->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    break;
  case WM_CANCELMODE:
  case CM_CANCELMODE: CloseList(false); break;
  case CM_CLOSEUPLIST:
    // The message was posted, so the list may have been closed before it arrived.
    if (!DroppedDown()) return;
    FList->SetItemIndex(int(Message.WParam) - 1);
    CloseList(true);
    return;
  case CN_COMMAND:
    switch (HiWord(Message.WParam)) {
    case CBN_SELCHANGE:
      Change();
      Select();
      break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
    }
    return;
  case WM_SETTEXT:
    // A null pointer sets an empty text.
    SetTextBuf(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
    Message.Result = 1;
    return;
  case CB_GETCOUNT: Message.Result = FItems->Count(); return;
  case CB_ADDSTRING:
    Message.Result =
        Message.LParam ? FItems->Add(reinterpret_cast<const char*>(Message.LParam)) : CB_ERR;
    return;
  case CB_INSERTSTRING: {
    int i = int(intptr_t(Message.WParam));
    if (!Message.LParam || i > FItems->Count()) {
      Message.Result = CB_ERR;
      return;
    }
    // A negative index, such as -1, appends the item at the end.
    if (i < 0) i = FItems->Count();
    FItems->Insert(i, reinterpret_cast<const char*>(Message.LParam));
    Message.Result = i;
    return;
  }
  case CB_DELETESTRING: {
    int i = int(intptr_t(Message.WParam));
    if (i < 0 || i >= FItems->Count()) {
      Message.Result = CB_ERR;
      return;
    }
    FItems->Delete(i);
    Message.Result = FItems->Count();
    return;
  }
  case CB_RESETCONTENT:
    FItems->Clear();
    // Clearing the items makes ItemsChanged reset the index but leaves the text; this call empties
    // the text as well.
    SetItemIndex(-1);
    return;
  case CB_GETCURSEL: Message.Result = FItemIndex; return;
  case CB_SETCURSEL: {
    int i = int(intptr_t(Message.WParam));
    SetItemIndex(i);
    // Setting -1 removes the choice and still returns CB_ERR, as a system combo box does.
    Message.Result = i < 0 || i >= FItems->Count() ? CB_ERR : i;
    return;
  }
  case CB_SHOWDROPDOWN:
    SetDroppedDown(Message.WParam != 0);
    Message.Result = 1;
    return;
  case CB_GETDROPPEDSTATE: Message.Result = DroppedDown() ? 1 : 0; return;
  case CB_GETDROPPEDCONTROLRECT: {
    if (!Message.LParam) {
      Message.Result = CB_ERR;
      return;
    }
    TRect r = BoundsRect();
    if (FParent) {
      // The control's bounds are relative to its parent, while the caller expects screen
      // coordinates, as the popup list's own position already is.
      TPoint tl = FParent->ClientToScreen(Point(r.Left, r.Top));
      r = TRect(tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height());
    }
    if (DroppedDown()) r.Bottom = FList->Top() + FList->Height();
    *reinterpret_cast<TRect*>(Message.LParam) = r;
    Message.Result = 1;
    return;
  }
  case CB_SETITEMHEIGHT: {
    // WParam -1: the text part; an item of csOwnerDrawVariable is measured by OnMeasureItem.
    int h = int(Message.LParam), i = int(intptr_t(Message.WParam));
    if (h < 1 || h > 255 || (i >= 0 && FStyle == csOwnerDrawVariable)) {
      Message.Result = CB_ERR;
      return;
    }
    if (i == -1) {
      if (FStyle == csSimple) {
        FEditHeight = h;
        UpdateSimpleList();
        Invalidate();
      } else {
        // h is meant for the inside, so the frame is added: with a frame of 4 pixels in all, 17
        // gives a control height of 21.
        SetHeight(h + (FHeight - ClientHeight()));
      }
    } else {
      // Any other index changes the one height shared by all rows.
      SetItemHeight(h);
    }
    Message.Result = 0;
    return;
  }
  case CB_GETITEMHEIGHT: {
    int i = int(intptr_t(Message.WParam));
    if (i == -1) Message.Result = EditRect().Height();
    else if (FStyle == csOwnerDrawVariable && (i < 0 || i >= FItems->Count()))
      Message.Result = CB_ERR;
    else Message.Result = ItemHeightOf(i);
    return;
  }
  case CB_FINDSTRING:
  case CB_FINDSTRINGEXACT:
  case CB_SELECTSTRING: {
    // Searches from the item after WParam (-1: from the first), wrapping round.
    if (!Message.LParam) {
      Message.Result = CB_ERR;
      return;
    }
    int from = int(intptr_t(Message.WParam));
    if (from < -1 || from >= FItems->Count()) from = -1;
    // from + 1 makes -1 start at the first item; after the last item the start equals the count,
    // which FindItem wraps to 0.
    int i = FindItem(reinterpret_cast<const char*>(Message.LParam), from + 1,
                     Message.Msg == CB_FINDSTRINGEXACT);
    if (Message.Msg == CB_SELECTSTRING && i >= 0) SetItemIndex(i);
    Message.Result = i < 0 ? CB_ERR : i;
    return;
  }
  case CB_GETLBTEXT:
  case CB_GETLBTEXTLEN: {
    int i = int(intptr_t(Message.WParam));
    if (i < 0 || i >= FItems->Count()) {
      Message.Result = CB_ERR;
      return;
    }
    const AnsiString& t = FItems->Strings(i);
    if (Message.Msg == CB_GETLBTEXT && Message.LParam) {
      // The caller's buffer holds the text and its terminator, as the system combo box assumes.
      char* out = reinterpret_cast<char*>(Message.LParam);
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
    }
    // The length doesn't include the terminator, so a caller that asks first must reserve one byte
    // more.
    Message.Result = LRESULT(t.size());
    return;
  }
  case CB_GETEDITSEL: {
    // Both pointers may be null; the positions are also returned packed into the result, 16 bits
    // each.
    if (auto* s = reinterpret_cast<DWORD*>(Message.WParam)) *s = DWORD(SelStart());
    if (auto* e = reinterpret_cast<DWORD*>(Message.LParam)) *e = DWORD(SelStart() + SelLength());
    Message.Result = MakeLParam(SelStart(), SelStart() + SelLength());
    return;
  }
  case CB_SETEDITSEL: {
    if (IsListOnly()) {
      Message.Result = CB_ERR;
      return;
    }
    // The halves are read as signed, so 0xFFFF becomes -1.
    int a = short(LoWord(DWORD(Message.LParam))), b = short(HiWord(DWORD(Message.LParam)));
    int n = int(FText.size());
    FSelStart = a < 0 ? n : std::min(a, n);
    // An end of -1 means the end of the text: 0 and -1 select everything. A start of -1 instead
    // removes the selection and puts the caret at the end.
    FSelEnd = b < 0 ? n : std::min(b, n);
    if (a < 0) FSelStart = FSelEnd = n;
    Invalidate();
    Message.Result = 1;
    return;
  }
  case CB_LIMITTEXT:
    SetMaxLength(int(Message.WParam));
    Message.Result = 1;
    return;
  default: break;
  }
  // Cases that break instead of returning, such as WM_KILLFOCUS and WM_CANCELMODE, also get the
  // inherited handling here.
  TWinControl::Dispatch(Message);
}
