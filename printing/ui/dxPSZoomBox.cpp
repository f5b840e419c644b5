/*
 * Runs a combo box built on an edit control: the frame and drop-down button lie in the edit's
 * non-client area, and the list is a separate pop-up window. Each string has a record with an
 * enabled flag and a picture index, kept in step by the string list's overrides. Opening copies
 * the items into the list and captures the mouse for the edit, which passes on what happens over
 * the list. Browsing writes the entry's text into the edit with the change notification muted.
 * Closing with acceptance commits the index and fires the events, and FDroppedDown guards both
 * ends of that cycle.
 */
#include "printing/ui/dxPSZoomBox.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

IMPLEMENT_CLASS(TdxComboEditStrings, TStringList)
IMPLEMENT_CLASS(TdxPopupBox, TCustomListBox)
IMPLEMENT_CLASS(TdxZoomFactorComboEdit, TCustomEdit)

RESOURCESTRING(sdxZoomPageWidth, "Page Width")
RESOURCESTRING(sdxZoomWholePage, "Whole Page")
RESOURCESTRING(sdxZoomTwoPages, "Two Pages")
RESOURCESTRING(sdxZoomFourPages, "Four Pages")
RESOURCESTRING(sdxZoomWidenToSourceWidth, "Widen to Source Width")

namespace {

// Theme parts and states of the edit border and the combo box's drop-down button.
constexpr int EP_EDITTEXT = 1, ETS_NORMAL = 1;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4;

// Row height in pixels while no image list is set; ImagesChanged replaces it with the picture
// height plus 2.
constexpr int DefaultItemHeight = 16;

// Bit 29 of a key message's LParam is set while Alt is down. WM_SYSKEYDOWN can also arrive without
// Alt, for F10 for example, so the message alone does not prove it.
bool AltHeld(LPARAM KeyData) { return (KeyData & (LPARAM(1) << 29)) != 0; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

int TdxComboEditStrings::AddObject(const AnsiString& S, TObject* AObject) {
  // The string list may drop a duplicate and return the index of the existing string. Comparing
  // the counts keeps a second record from being inserted for it, which would shift every later
  // entry's flag and picture by one.
  const int before = Count();
  const int index = TStringList::AddObject(S, AObject);
  if (Count() > before)
    FEdit->FEntries.insert(FEdit->FEntries.begin() + index, TdxZoomFactorComboEdit::TEntry{});
  return index;
}

// The new record starts enabled and without a picture. It goes in at the same index as the string,
// so the records after it move along with their strings.
void TdxComboEditStrings::Insert(int Index, const AnsiString& S) {
  TStringList::Insert(Index, S);
  FEdit->FEntries.insert(FEdit->FEntries.begin() + Index, TdxZoomFactorComboEdit::TEntry{});
}

void TdxComboEditStrings::Delete(int Index) {
  TStringList::Delete(Index);
  FEdit->FEntries.erase(FEdit->FEntries.begin() + Index);
}

void TdxComboEditStrings::Clear() {
  TStringList::Clear();
  FEdit->FEntries.clear();
}

// WM_SETREDRAW with 0 stops the box from painting during a batch of changes. Turning it on again
// paints nothing by itself, hence the Refresh at the end. Without a window there is nothing to
// hold back, and asking for Handle could create one too early.
void TdxComboEditStrings::SetUpdateState(bool Updating) {
  TStringList::SetUpdateState(Updating);
  if (!FEdit->HandleAllocated()) return;
  SendMessage(FEdit->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) FEdit->Refresh();
}

// ---------------------------------------------------------------------------------------------
// Drop-down list

TdxPopupBox::TdxPopupBox(TdxZoomFactorComboEdit* Edit) : TCustomListBox(Edit), FEdit(Edit) {
  SetStyle(lbOwnerDrawVariable);
  // The height DropDown works out is kept as it is, not rounded down to whole rows.
  SetIntegralHeight(false);
  SetTabStop(false);
  SetItemHeight(DefaultItemHeight);
  SetShowHint(false);
}

void TdxPopupBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // A child of the desktop: the list floats over everything and never takes the activation.
  Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  // Without a parent window the list is not clipped to the toolbar or form that holds the box.
  Params.WndParent = nullptr;
  // Windows may save the screen under the list, so that closing it need not make the windows below
  // repaint.
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TdxPopupBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // Fills the list whenever its window is created; DropDown copies the items again at each opening
  // to pick up later changes.
  Items()->Assign(FEdit->Items());
}

void TdxPopupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // The click is still delivered, but it does not activate the list, so the focus stays in the
  // edit.
  case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
  case WM_CONTEXTMENU: return; // the list has no context menu
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP: return;
  default: break;
  }
  TCustomListBox::Dispatch(Message);
}

void TdxPopupBox::SelectEntry(int Index) {
  if (Index < 0 || Index >= Items()->Count() || !FEdit->ItemEnabled(Index)) return;
  // MouseMove calls this for each movement; stopping on the same row spares rewriting and
  // reselecting the edit's text each time.
  if (Index == ItemIndex()) return;
  SetItemIndex(Index);
  FEdit->TakeListText(Index);
}

// All rows share one height, so changing the item height is enough to resize the whole list.
void TdxPopupBox::MeasureItem(int, int& Height) { Height = ItemHeight(); }

void TdxPopupBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  const bool enabled = FEdit->ItemEnabled(Index);
  // A disabled entry is not highlighted, even when the list reports it as selected.
  const bool selected = State.Contains(odSelected) && enabled;
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->FillRect(Rect);
  int textLeft = Rect.Left + 2;
  TCustomImageList* images = FEdit->Images();
  if (images) {
    const int image = FEdit->ItemImageIndex(Index);
    if (image >= 0) {
      // Centres the picture in the row: a 16 pixel picture in an 18 pixel row starts 1 pixel below
      // the top.
      const int y = Rect.Top + (Rect.Height() - images->Height()) / 2;
      TCustomImageList* disabled = FEdit->DisabledImages();
      if (enabled) images->Draw(c, Rect.Left + 2, y, image, true);
      else if (disabled && disabled->Count() > image) disabled->Draw(c, Rect.Left + 2, y, image);
      else images->Draw(c, Rect.Left + 2, y, image, false); // the greyed copy
    }
    // The indent applies to entries without a picture too, so that all texts line up. With
    // pictures 16 wide the text starts 21 pixels from the left edge, otherwise at 2.
    textLeft = Rect.Left + images->Width() + 5;
  }
  c->Font()->Assign(Font());
  c->Font()->SetColor(!enabled ? clGrayText : (selected ? clHighlightText : clWindowText));
  // The text is drawn without a background of its own, so the highlight filled above shows
  // through.
  SetBkMode(c->Handle(), TRANSPARENT);
  TRect text(textLeft, Rect.Top, Rect.Right, Rect.Bottom);
  const AnsiString s = Items()->Strings(Index);
  // DT_NOPREFIX shows an ampersand in an entry as it is, not as an underline mark.
  DrawText(c->Handle(), s.c_str(), int(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TdxPopupBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // No focus for the list and no selection of a disabled entry.
  if (Button == mbLeft) SelectEntry(ItemAtPos(Point(X, Y), true));
  // Calls TWinControl directly, passing over the list box's own handling of a press; SelectEntry
  // has already made the selection.
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TdxPopupBox::MouseMove(TShiftState Shift, int X, int Y) {
  // The entry under the mouse is selected without a button held. Over empty space ItemAtPos gives
  // -1, which SelectEntry refuses, so the last selection stays.
  SelectEntry(ItemAtPos(Point(X, Y), true));
  TCustomListBox::MouseMove(Shift, X, Y);
}

void TdxPopupBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A release on the scroll bar or outside the client area leaves the list open, so scrolling does
  // not close it.
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return;
  const int i = ItemAtPos(Point(X, Y), true);
  // A release over a disabled entry or below the last one closes the list without accepting
  // anything.
  FEdit->CloseUp(i >= 0 && FEdit->ItemEnabled(i));
}

// ---------------------------------------------------------------------------------------------
// The box

TdxZoomFactorComboEdit::TdxZoomFactorComboEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // Two links with one handler: a change in either image list refreshes the drop-down list.
  FImagesLink = std::make_unique<TChangeLink>();
  FImagesLink->SetOnChange(MakeEvent<&TdxZoomFactorComboEdit::ImagesChanged>(this));
  FDisabledImagesLink = std::make_unique<TChangeLink>();
  FDisabledImagesLink->SetOnChange(MakeEvent<&TdxZoomFactorComboEdit::ImagesChanged>(this));
  // Must exist before the strings are added below, since each added string also places its record
  // in FEntries.
  FItems = std::make_unique<TdxComboEditStrings>(this);
  for (const char* s : {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"}) FItems->Add(s);
  for (const TResStringRec* r : {&sdxZoomPageWidth, &sdxZoomWholePage, &sdxZoomTwoPages,
                                 &sdxZoomFourPages, &sdxZoomWidenToSourceWidth})
    FItems->Add(LoadResString(r));
  FControlStyle.Exclude(csFramed);
  FControlStyle.Exclude(csSetCaption);
  SetFlat(true);
  SetCtl3D(false);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL);
  // Created last. Until then FListBox is null, and ImagesChanged, DropDown and CloseUp return at
  // once. The box is its owner and frees it with its other components.
  FListBox = new TdxPopupBox(this);
}

TdxZoomFactorComboEdit::~TdxZoomFactorComboEdit() {
  // The image lists may outlive the box. Setting them to null unregisters the links before the
  // members holding them are destroyed, so no list keeps a pointer to a dead link.
  SetImages(nullptr);
  SetDisabledImages(nullptr);
}

void TdxZoomFactorComboEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The box computes and paints its whole frame itself (WM_NCCALCSIZE, WM_NCPAINT).
  Params.Style = (Params.Style & ~DWORD(WS_BORDER)) | WS_CLIPCHILDREN;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

TStrings* TdxZoomFactorComboEdit::Items() const { return FItems.get(); }
void TdxZoomFactorComboEdit::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TdxZoomFactorComboEdit::SetImages(TCustomImageList* Value) {
  if (FImages.Get() == Value) return;
  // The link leaves the old list before the reference changes, because afterwards the old list
  // could no longer be reached through FImages.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  FImages.Set(Value);
  if (Value) Value->RegisterChanges(FImagesLink.get());
  ImagesChanged(nullptr);
}

void TdxZoomFactorComboEdit::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages.Get() == Value) return;
  if (FDisabledImages) FDisabledImages->UnRegisterChanges(FDisabledImagesLink.get());
  FDisabledImages.Set(Value);
  if (Value) Value->RegisterChanges(FDisabledImagesLink.get());
  ImagesChanged(nullptr);
}

void TdxZoomFactorComboEdit::ImagesChanged(TObject*) {
  if (!FListBox) return;
  // Leaves a pixel above and below the picture: images 16 high give rows of 18. Without images the
  // height falls back to the default.
  FListBox->SetItemHeight(FImages ? FImages->Height() + 2 : DefaultItemHeight);
  FListBox->Invalidate();
}

void TdxZoomFactorComboEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  // A list being freed has dropped its change links itself.
  if (FImages.Notification(AComponent, Operation) ||
      FDisabledImages.Notification(AComponent, Operation))
    ImagesChanged(nullptr);
  // Once the list is gone, the null pointer makes the opening, closing and repainting code skip
  // it.
  if (Operation == opRemove && AComponent == FListBox) FListBox = nullptr;
}

void TdxZoomFactorComboEdit::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  SetCtl3D(!Value);
  // SWP_FRAMECHANGED makes Windows recalculate and repaint the non-client area. The frame stays
  // FFrameWidth wide in both styles, so only its look changes. Before the window exists the new
  // flag is enough.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TdxZoomFactorComboEdit::SetItemIndex(int Value) {
  // With 13 entries, 99 becomes 12 and -5 becomes -1; with no entries only -1 remains. Whether the
  // entry is enabled is not asked here, unlike a choice made in the list.
  Value = std::clamp(Value, -1, FItems->Count() - 1);
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  SetText(Value < 0 ? AnsiString() : FItems->Strings(Value));
}

bool TdxZoomFactorComboEdit::ItemEnabled(int Index) const {
  return Index >= 0 && Index < int(FEntries.size()) && FEntries[Index].Enabled;
}

void TdxZoomFactorComboEdit::SetItemEnabled(int Index, bool Value) {
  // An index out of range is ignored, and an unchanged value causes no repaint.
  if (Index < 0 || Index >= int(FEntries.size()) || FEntries[Index].Enabled == Value) return;
  FEntries[Index].Enabled = Value;
  if (FListBox && FListBox->HandleAllocated()) FListBox->Invalidate();
}

int TdxZoomFactorComboEdit::ItemImageIndex(int Index) const {
  // Out of range gives -1, the same value as an entry without a picture, so DrawItem needs no
  // check of its own.
  return Index >= 0 && Index < int(FEntries.size()) ? FEntries[Index].ImageIndex : -1;
}

void TdxZoomFactorComboEdit::SetItemImageIndex(int Index, int Value) {
  if (Index < 0 || Index >= int(FEntries.size())) return;
  FEntries[Index].ImageIndex = Value;
  if (FListBox && FListBox->HandleAllocated()) FListBox->Invalidate();
}

void TdxZoomFactorComboEdit::TakeListText(int Index) {
  // The flag gets its former value back on leaving, even by an exception. While it is set, Change
  // keeps quiet, so browsing the list does not look like typing. FItemIndex stays as it is until
  // CloseUp accepts the entry.
  TRestoreOnExit<bool> fromList(FTextFromList);
  FTextFromList = true;
  SetText(FItems->Strings(Index));
  SelectAll();
}

void TdxZoomFactorComboEdit::Change() {
  if (!FTextFromList) TCustomEdit::Change();
}

TRect TdxZoomFactorComboEdit::ClientRectInWindow() const {
  // Must agree with what WM_NCCALCSIZE leaves over. With a box of 100 by 22, a frame of 3 and a
  // button of 17, the client area is 3, 3, 80, 19 and the button 80, 3, 97, 19: they touch without
  // overlapping.
  return TRect(FFrameWidth, FFrameWidth, Width() - FFrameWidth - FButtonWidth,
               Height() - FFrameWidth);
}

TRect TdxZoomFactorComboEdit::ButtonRect() const {
  return TRect(Width() - FFrameWidth - FButtonWidth, FFrameWidth, Width() - FFrameWidth,
               Height() - FFrameWidth);
}

void TdxZoomFactorComboEdit::DropDown() {
  if (!FListBox || FDroppedDown) return;
  // Set before the rest, so that a nested call returns at once and DrawFrame below already shows
  // the button pressed.
  FDroppedDown = true;
  SelectAll();
  FListBox->SetColor(Color());
  FListBox->SetFont(Font());
  FListBox->HandleNeeded();
  FListBox->Items()->Assign(FItems.get());
  // Room for FDropDownCount rows however few items there are: 8 rows of 16 give 132 pixels with
  // the 4 extra.
  const int height = FListBox->ItemHeight() * FDropDownCount + 4;
  TRect wr;
  GetWindowRect(Handle(), &wr);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  int top = wr.Bottom;
  // When there is no room below, the list opens above the box. On a screen 1080 high, a box from
  // 1000 to 1022 and a list of 132 would end at 1154, so the list starts at 868.
  if (top + height > screenH) top = std::max(0, wr.Top - height);
  // Shifts the list sideways to keep it on the screen. The inner max keeps the upper limit from
  // falling below 0 when the box is wider than the screen.
  const int left = std::clamp(int(wr.Left), 0, std::max(0, screenW - Width()));
  FListBox->SetBounds(left, top, Width(), height);
  // Text typed freely matches no entry and gives -1, and a disabled match is dropped too, so the
  // list then opens with no selection. The index is set directly because SelectEntry would write
  // the text back into the edit.
  const int found = FItems->IndexOf(Text());
  FListBox->SetItemIndex(ItemEnabled(found) ? found : -1);
  SetWindowPos(FListBox->Handle(), HWND_TOPMOST, left, top, Width(), height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  DrawFrame();
  if (CanFocus() && !Focused()) SetFocus();
  // The box holds the mouse while the list is open and hands the list what happens over it:
  // the list never takes the activation, and a press anywhere else closes it.
  if (IsWindowVisible(Handle())) SetCapture(Handle());
  // Fires last, so a handler finds the list filled, shown and marked as open.
  if (FOnDropDown) FOnDropDown(this);
}

void TdxZoomFactorComboEdit::CloseUp(bool Accept) {
  if (!FListBox || !FDroppedDown) return;
  // Cleared first: hiding the list, releasing the mouse and the event handlers may lead back here,
  // and a nested call must return at once.
  FDroppedDown = false;
  // The default handling of WM_CANCELMODE releases the capture that DropDown took for the box.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  if (FListBox->HandleAllocated())
    SetWindowPos(FListBox->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  const int chosen = FListBox->ItemIndex();
  // Browsing only changed the text; the index is committed here. FTextFromList is not set by this
  // call, so Change is not muted for the accepted text.
  if (Accept && ItemEnabled(chosen)) {
    FItemIndex = chosen;
    SetText(FItems->Strings(chosen));
    SelectAll();
  }
  if (FOnCloseUp) FOnCloseUp(this, Accept);
  // Accepting with nothing selected still fires OnClick. After typing 130% with the list open,
  // Enter leaves the text alone but reports it this way.
  if (Accept && FOnClick) FOnClick(this);
  Invalidate();
  DrawFrame();
}

void TdxZoomFactorComboEdit::SetDroppedDown(bool Value) {
  if (Value) DropDown();
  else CloseUp(false);
}

// Shared by KeyDown and WM_SYSKEYDOWN. Up and Down without Alt are left to the edit while the list
// is closed, as is Enter.
bool TdxZoomFactorComboEdit::HandleKey(Word Key, bool Alt) {
  if (((Key == VK_UP || Key == VK_DOWN) && Alt) || (Key == VK_F4 && !Alt)) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (Key == VK_RETURN && !Alt && FDroppedDown) {
    CloseUp(true);
    return true;
  }
  if (Key == VK_ESCAPE && !Alt) {
    // With the list open, Escape just closes it; the next Escape brings back the text the box had
    // when it received the focus.
    if (FDroppedDown) {
      CloseUp(false);
    } else {
      SetText(FFocusText);
      SelectAll();
    }
    return true;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && !Alt && FDroppedDown) {
    // Browsing steps over disabled entries, which the list refuses to select.
    const int n = FItems->Count();
    const int dir = Key == VK_DOWN ? 1 : -1;
    int i = FListBox->ItemIndex();
    // With nothing selected the search starts just outside the list: with 13 entries Down first
    // tries 0 and Up first tries 12. It does not wrap round, and if no enabled entry lies that way
    // the selection stays.
    if (i < 0) i = dir > 0 ? -1 : n;
    for (i += dir; i >= 0 && i < n; i += dir)
      if (ItemEnabled(i)) {
        FListBox->SelectEntry(i);
        break;
      }
    return true;
  }
  return false;
}

void TdxZoomFactorComboEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (HandleKey(Key, Shift.Contains(ssAlt))) {
    // A key of 0 tells the caller that it was consumed.
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TdxZoomFactorComboEdit::KeyPress(char& Key) {
  // Enter and Escape did their work on key-down; they are no characters of the text.
  if (Key == '\r' || Key == '\x1b') {
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TdxZoomFactorComboEdit::SetButtonPressed(bool Value) {
  if (FButtonPressed == Value) return;
  FButtonPressed = Value;
  DrawFrame();
}

bool TdxZoomFactorComboEdit::FrameHot() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  // The mouse alone lights the frame only in the active form; with the focus it is lit wherever
  // the mouse is.
  return FMouseInside && form && form->Active();
}

void TdxZoomFactorComboEdit::DrawButton(HDC DC) {
  TRect r = ButtonRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TThemeServices& themes = ThemeServices();
  if (themes.ThemesEnabled()) {
    // The first match wins: disabled, then pressed, then hot. An open list keeps the button
    // pressed after the mouse button is released.
    const int state = !Enabled()                         ? CBXS_DISABLED
                      : (FButtonPressed || FDroppedDown) ? CBXS_PRESSED
                      : FrameHot()                       ? CBXS_HOT
                                                         : CBXS_NORMAL;
    if (themes.DrawElement(DC, themes.GetElementDetails(teComboBox, CP_DROPDOWNBUTTON, state), r))
      return;
  }
  // Classic drawing, used when themes are off or the theme could not draw the part.
  const bool pushed = FButtonPressed || FDroppedDown;
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (pushed) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(DC, &r, DFC_SCROLL, state);
  if (pushed) DrawEdge(DC, &r, FFlat ? UINT(BDR_SUNKENOUTER) : UINT(EDGE_SUNKEN), BF_RECT);
  else DrawEdge(DC, &r, FFlat ? UINT(BDR_RAISEDINNER) : UINT(EDGE_RAISED), BF_RECT);
}

void TdxZoomFactorComboEdit::DrawFrame() {
  if (!HandleAllocated()) return;
  // The window DC covers the non-client area, which an ordinary client DC would clip away. It has
  // to be released at the end.
  HDC dc = GetWindowDC(Handle());
  TRect r(0, 0, Width(), Height());
  if (!FFlat) {
    TThemeServices& themes = ThemeServices();
    if (!themes.ThemesEnabled() ||
        !themes.DrawElement(dc, themes.GetElementDetails(teEdit, EP_EDITTEXT, ETS_NORMAL), r))
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    // Each branch paints and steps inside two one-pixel rings. The window-coloured ring below is
    // the third, which together fill the FFrameWidth of 3; a change to one must keep that sum.
    InflateRect(&r, -2, -2);
  } else if (Enabled() && FrameHot()) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&r, -1, -1);
  } else {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, GetSysColorBrush(Enabled() ? COLOR_BTNFACE : COLOR_WINDOW));
    InflateRect(&r, -1, -1);
  }
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  DrawButton(dc);
  ReleaseDC(Handle(), dc);
}

bool TdxZoomFactorComboEdit::RouteCapturedMouse(TMessage& Message) {
  if (!FDroppedDown || GetCapture() != Handle() || !FListBox || !FListBox->HandleAllocated())
    return false;
  // The coordinates are relative to the box's client area and, with the mouse captured, may be
  // negative, hence the signed macros. They go through screen coordinates to reach those of the
  // list.
  const TPoint screen =
      ClientToScreen(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  TRect list;
  GetWindowRect(FListBox->Handle(), &list);
  if (PtInRect(list, screen)) {
    const TPoint p = FListBox->ScreenToClient(screen);
    SendMessage(FListBox->Handle(), Message.Msg, Message.WParam, MakeLParam(p.X, p.Y));
    return true;
  }
  if (Message.Msg == WM_MOUSEMOVE) return false;
  // This is usually the release of the click that opened the list, so the list stays open and only
  // the button comes up.
  if (Message.Msg == WM_LBUTTONUP) {
    SetButtonPressed(false);
    return true;
  }
  // A press off the list closes it; on the button it is the toggle's second half.
  TRect wr;
  GetWindowRect(Handle(), &wr);
  if (Message.Msg != WM_RBUTTONUP) {
    // With the mouse captured, a press on the button arrives as a client message, not as
    // WM_NCLBUTTONDOWN. Taking it here therefore closes the list without opening it again. A right
    // release is taken without closing.
    SetButtonPressed(PtInRect(ButtonRect(), TPoint(screen.X - wr.Left, screen.Y - wr.Top)));
    CloseUp(false);
  }
  return true;
}

void TdxZoomFactorComboEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_MOUSEMOVE:
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_LBUTTONUP:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
    if (RouteCapturedMouse(Message)) return;
    if (Message.Msg == WM_LBUTTONUP) SetButtonPressed(false);
    // While the list is open a right click gets only the default handling.
    if (Message.Msg == WM_RBUTTONUP && FDroppedDown) {
      DefaultHandler(Message);
      return;
    }
    break;
  case WM_NCCALCSIZE: {
    // Windows passes either a parameter block, whose first rectangle is the new window, or a bare
    // rectangle. Both are shrunk in place to the client area.
    TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                              : reinterpret_cast<TRect*>(Message.LParam);
    r->Left += FFrameWidth;
    r->Top += FFrameWidth;
    r->Right -= FFrameWidth + FButtonWidth;
    r->Bottom -= FFrameWidth;
    // A box smaller than its frame and button gets an empty client area, not one with negative
    // size.
    if (r->Right < r->Left) r->Right = r->Left;
    if (r->Bottom < r->Top) r->Bottom = r->Top;
    Message.Result = 0;
    return;
  }
  case WM_NCPAINT: DrawFrame(); return;
  case WM_NCHITTEST: {
    TRect wr;
    GetWindowRect(Handle(), &wr);
    const TPoint p(GET_X_LPARAM(Message.LParam) - wr.Left, GET_Y_LPARAM(Message.LParam) - wr.Top);
    if (PtInRect(ButtonRect(), p)) {
      // Reporting the button as border makes presses on it arrive as WM_NCLBUTTONDOWN with
      // HTBORDER, which is how the cases below recognise it.
      Message.Result = HTBORDER;
      return;
    }
    break;
  }
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK: // a quick second press on the button toggles again
    if (Message.WParam == HTBORDER) {
      // Focus comes first, so WM_SETFOCUS has stored the text for Escape before the list can
      // change it.
      if (CanFocus() && !Focused()) SetFocus();
      SetButtonPressed(true);
      SetDroppedDown(!FDroppedDown);
      return;
    }
    break;
  case WM_NCLBUTTONUP: SetButtonPressed(false); break;
  case WM_NCMOUSEMOVE:
    if (Message.WParam != HTBORDER) SetButtonPressed(false);
    break;
  case WM_GETDLGCODE:
    TCustomEdit::Dispatch(Message);
    // Added after the inherited answer, which would otherwise overwrite it. Inside a dialog it
    // lets Enter and Escape reach the box and not the default or cancel button.
    Message.Result |= DLGC_WANTALLKEYS;
    return;
  case WM_SYSKEYDOWN:
    // Combinations with Alt come as system keys and do not pass through KeyDown here; what
    // HandleKey refuses goes on to the usual handling.
    if (HandleKey(Word(Message.WParam), AltHeld(Message.LParam))) return;
    break;
  case WM_SETFOCUS:
    FFocusText = Text();
    TCustomEdit::Dispatch(Message);
    DrawFrame();
    return;
  case WM_KILLFOCUS:
    // Losing the focus drops the list without committing an entry.
    CloseUp(false);
    TCustomEdit::Dispatch(Message);
    DrawFrame();
    return;
  case CM_MOUSEENTER:
  case CM_MOUSELEAVE:
    FMouseInside = Message.Msg == CM_MOUSEENTER;
    TCustomEdit::Dispatch(Message);
    DrawFrame();
    return;
  case CM_ENABLEDCHANGED:
    TCustomEdit::Dispatch(Message);
    DrawFrame();
    return;
  case CM_CANCELMODE:
    // A press on another control closes the list; one on the box or the list is left to their own
    // mouse handling.
    if (reinterpret_cast<TControl*>(Message.LParam) != this &&
        reinterpret_cast<TControl*>(Message.LParam) != FListBox)
      CloseUp(false);
    break;
  case WM_CONTEXTMENU:
    if (FDroppedDown) {
      DefaultHandler(Message);
      return;
    }
    break;
  default: break;
  }
  TCustomEdit::Dispatch(Message);
}
