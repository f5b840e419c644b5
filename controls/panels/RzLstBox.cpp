/*
 * Runs a list box whose rows can be group headers: it reacts to item changes, keys, mouse and
 * window messages by updating its fields and repainting. DrawItem prepares the canvas and hands a
 * row to DrawGroupHeader or DrawListItem. UpdateColors picks the background from three stored
 * colours, and FUpdatingColor keeps the change message this causes from being taken for a new
 * normal colour. The frame is painted apart from the rows, after the system's non-client painting.
 * FSearchString carries the typed text from key to key until the timer, a left click, a navigation
 * key or Escape clears it.
 */
#include "controls/panels/RzLstBox.h"

#include <algorithm>

#include "controls/panels/RzGrafx.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

// A default given here only decides what is left out when a form is saved; it sets nothing. It
// therefore has to agree with the initial value in the class, as true does for UseGradients and
// FUseGradients.
BEGIN_PUBLISHED(TRzCustomListBox, TCustomListBox)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ShowGroups, false)
  PUBLISH_PROPERTY_STORED(GroupPrefix, IsGroupPrefixStored)
  PUBLISH_PROPERTY_DEFAULT_AS(GroupColor, clInactiveCaptionText, ColorTypeInfo)
  PUBLISH_PROPERTY(GroupFont)
  PUBLISH_PROPERTY_DEFAULT(UseGradients, true)
  PUBLISH_PROPERTY_DEFAULT(IncrementalSearch, true)
  PUBLISH_PROPERTY_DEFAULT(BeepOnInvalidKey, true)
  PUBLISH_PROPERTY_DEFAULT(TabOnEnter, false)
  PUBLISH_PROPERTY_DEFAULT(ShowItemHints, true)
  PUBLISH_PROPERTY_DEFAULT(OwnerDrawIndent, 0)
  PUBLISH_PROPERTY_DEFAULT(HorzScrollBar, false)
  detail::PropEntry<Self, &Self::HorzExtent, &Self::SetHorzExtent>(
      "HorzExtent", detail::MakeDefault(Word(0)), true,
      &detail::CallStored<&Self::IsHorzExtentStored>),
      PUBLISH_PROPERTY_STORED_AS(DisabledColor, IsDisabledColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(FocusColor, IsFocusColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FrameVisible, false)
  PUBLISH_PROPERTY_DEFAULT(FrameStyle, fsFlat)
  PUBLISH_PROPERTY_DEFAULT(FrameHotStyle, fsFlatBold)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameHotColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FrameHotTrack, false)
  PUBLISH_PROPERTY_DEFAULT(FrameSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(FramingPreference, fpXPThemes)
  PUBLISH_PROPERTY(FrameController)
  PUBLISH_PROPERTY(OnMatch)
  PUBLISH_PROPERTY(OnDeleteItems)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzCustomListBox, TCustomListBox)
BEGIN_PUBLISHED(TRzListBox, TRzCustomListBox)
END_PUBLISHED(TRzListBox, TRzCustomListBox)

TRzCustomListBox::TRzCustomListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FGroupFont(new TFont) {
  // The font is set up before its change handler is attached. The other way round, these three
  // steps would run GroupFontChanged and mark the font as changed before anybody had touched it.
  FGroupFont->Assign(Font());
  FGroupFont->SetStyle(FGroupFont->Style() + TFontStyles{fsBold});
  FGroupFont->SetColor(clHighlight);
  FGroupFont->SetOnChange(MakeEvent<&TRzCustomListBox::GroupFontChanged>(this));
  FSearchTimer = new TTimer(this);
  FSearchTimer->SetEnabled(false);
  FSearchTimer->SetInterval(1500);
  FSearchTimer->SetOnTimer(MakeEvent<&TRzCustomListBox::SearchTimerExpired>(this));
  // The cast needs Items() to be a real TStringList. This takes the list's single change handler,
  // which is why ItemsChangedHere has to pass the notice on to ItemsChanged itself.
  static_cast<TStringList*>(Items())->SetOnChange(
      MakeEvent<&TRzCustomListBox::ItemsChangedHere>(this));
}

TRzCustomListBox::~TRzCustomListBox() {
  if (FFrameController) FFrameController->UnlinkControl(this);
  FGroupFont->SetOnChange(nullptr);
  delete FGroupFont;
}

// Both conditions count: a box that prefers themes still gets the custom frame while themes are
// switched off. When this is true, PaintFrame draws nothing.
bool TRzCustomListBox::UsesThemedFrame() const {
  return FFrame.Preference == fpXPThemes && ThemeServices().ThemesEnabled();
}

// A colour that comes from a frame controller or the parent is not saved. A disabled box is left
// out too, because Color() then holds DisabledColor, which would be read back as the normal
// colour.
bool TRzCustomListBox::IsColorStored() const {
  return !FFrameController && Enabled() && !ParentColor();
}
// Against the normal colour, not the one shown (a disabled box shows DisabledColor).
bool TRzCustomListBox::IsFocusColorStored() const {
  // Both sides are resolved to RGB first, so clWindow and a literal white count as equal where the
  // system's window colour is white.
  return !FFrameController && ColorToRGB(FFocusColor) != ColorToRGB(FNormalColor);
}
// With the scroll bar on, the extent is fitted to the items again when the form is read.
bool TRzCustomListBox::IsHorzExtentStored() const { return !FHorzScrollBar; }
bool TRzCustomListBox::IsDisabledColorStored() const {
  return !FFrameController && FDisabledColor != clBtnFace;
}

// ---------------------------------------------------------------------------------------------
// Items and groups

void TRzCustomListBox::ItemsChangedHere(TObject* Sender) {
  ItemsChanged(Sender);
  if (FHorzScrollBar) FitHorzExtent();
}

// An index outside the list is simply no header. With the prefix "//", the item "//Fruit" is a
// header and "/" is not, since compare sees only its single character and finds a difference. An
// empty prefix would make each existing item a header.
bool TRzCustomListBox::IsGroupItem(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return false;
  const AnsiString& s = Items()->Strings(Index);
  return s.compare(0, FGroupPrefix.size(), FGroupPrefix) == 0 && s.size() >= FGroupPrefix.size();
}

Integer TRzCustomListBox::GroupIndexOf(Integer Index) {
  // An Index past the end starts at the last item, and an empty list starts at -1 and skips the
  // loop. With headers at 0 and 4, Index 6 tries 6, 5 and 4 and returns 4.
  for (Integer i = std::min(Index, Items()->Count() - 1); i >= 0; --i)
    if (IsGroupItem(i)) return i;
  return -1;
}

Integer TRzCustomListBox::FindPrefixItem(const AnsiString& Text) {
  return Integer(Perform(LB_FINDSTRING, WPARAM(-1), LPARAM(Text.c_str())));
}

void TRzCustomListBox::FitHorzExtent() {
  // Measuring in a memory context works before the box has a window. The font is swapped out again
  // before DeleteDC, so the context never goes away with the control's font still selected.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  Integer widest = 0;
  for (Integer i = 0; i < Items()->Count(); ++i) {
    // The added letter leaves a little room after the widest text, so it does not end right at the
    // edge.
    const AnsiString t = Items()->Strings(i) + "x";
    TSize sz;
    GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
    widest = std::max(widest, Integer(sz.cx));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // The extent is a Word: without the cap, a width of 70000 would wrap round to 4464.
  SetHorzExtent(Word(std::min<Integer>(widest, 0xFFFF)));
}

void TRzCustomListBox::FitItemHeight() { SetItemHeight(FontLineHeight(Font())); }

void TRzCustomListBox::SelectAll() {
  if (MultiSelect()) Perform(LB_SETSEL, 1, -1);
}

// ---------------------------------------------------------------------------------------------
// Writers

void TRzCustomListBox::SetShowGroups(bool Value) {
  if (Value == FShowGroups) return;
  FShowGroups = Value;
  if (Value) {
    // DrawItem paints headers in the owner-drawn styles only, so showing groups forces one of
    // them. Switching groups off again leaves both the style and the item height as they are.
    SetStyle(lbOwnerDrawFixed);
    FitItemHeight();
  }
  Invalidate();
}

void TRzCustomListBox::SetGroupPrefix(const AnsiString& Value) {
  if (Value == FGroupPrefix) return;
  FGroupPrefix = Value;
  Invalidate();
}

void TRzCustomListBox::SetGroupColor(TColor Value) {
  if (Value == FGroupColor) return;
  FGroupColor = Value;
  Invalidate();
}

void TRzCustomListBox::SetUseGradients(bool Value) {
  if (Value == FUseGradients) return;
  FUseGradients = Value;
  Invalidate();
}

void TRzCustomListBox::SetOwnerDrawIndent(Integer Value) {
  if (Value == FOwnerDrawIndent) return;
  FOwnerDrawIndent = Value;
  Invalidate();
}

void TRzCustomListBox::SetGroupFont(TFont* Value) { FGroupFont->Assign(Value); }

void TRzCustomListBox::GroupFontChanged(TObject*) {
  FGroupFontChanged = true;
  GroupFontUpdated();
  Invalidate();
}

void TRzCustomListBox::SetHorzScrollBar(bool Value) {
  if (Value == FHorzScrollBar) return;
  FHorzScrollBar = Value;
  // The scroll bar is a window style that CreateParams sets from this flag, so an existing window
  // is made anew. Without a window the flag is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TRzCustomListBox::SetHorzExtent(Word Value) {
  if (Value == FHorzExtentValue) return;
  // Kept in the field as well as sent to the window, because a recreated window starts without it
  // and CreateWnd has to set it again.
  FHorzExtentValue = Value;
  Perform(LB_SETHORIZONTALEXTENT, Value, 0);
}

void TRzCustomListBox::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  if (!Enabled()) UpdateColors();
}

void TRzCustomListBox::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (Focused()) UpdateColors();
}

void TRzCustomListBox::SetFrameColor(TColor Value) {
  if (FFrame.SetColor(Value)) RedrawFrame();
}

void TRzCustomListBox::SetFrameHotColor(TColor Value) {
  if (FFrame.SetHotColor(Value)) RedrawFrame();
}

void TRzCustomListBox::SetFrameSides(TSides Value) {
  if (FFrame.SetSides(Value)) RedrawFrame();
}

void TRzCustomListBox::SetFrameStyle(TFrameStyle Value) {
  if (FFrame.SetStyle(Value)) RedrawFrame();
}

void TRzCustomListBox::SetFrameHotStyle(TFrameStyle Value) {
  if (FFrame.SetHotStyle(Value)) RedrawFrame();
}

void TRzCustomListBox::SetFrameVisible(bool Value) {
  FFrame.Visible = Value;
  if (Value) SetCtl3D(true);
  if (HandleAllocated()) RecreateWnd();
}

void TRzCustomListBox::SetFrameHotTrack(bool Value) {
  // The frame object is told whether the form is still loading, and its answer decides if hot
  // tracking also makes the frame visible.
  if (FFrame.SetHotTrack(Value, ComponentState().Contains(csLoading))) SetFrameVisible(true);
  RedrawFrame();
  Invalidate();
}

void TRzCustomListBox::SetFramingPreference(TFramingPreference Value) {
  FFrame.Preference = Value;
  if (Value == fpCustomFraming) RedrawFrame();
}

void TRzCustomListBox::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(FFrameController, Value);
}

void TRzCustomListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  FFrameController.Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------
// Colours and frame

void TRzCustomListBox::UpdateColors() {
  if (ComponentState().Contains(csLoading)) return;
  FUpdatingColor = true;
  // Disabled wins over focused, and focused over normal. SetColor leads to CM_COLORCHANGED, where
  // Dispatch reads the flag; without it the focus colour would overwrite FNormalColor and the box
  // could not return to its own colour.
  SetColor(!Enabled() ? FDisabledColor : Focused() ? FFocusColor : FNormalColor);
  FUpdatingColor = false;
}

void TRzCustomListBox::UpdateFrameState(bool ChangeOver, bool Over) {
  // Over counts only when ChangeOver is true. CM_ENTER passes false and true, so gaining focus
  // does not pretend that the pointer is over the box.
  if (ChangeOver) FMouseOver = Over;
  if (FFrame.HotTrack) RedrawFrame();
  UpdateColors();
}

void TRzCustomListBox::RedrawFrame() {
  // The flags make the system send WM_NCPAINT at once, and Dispatch answers it with PaintFrame.
  // Nothing happens before the window exists; its first painting draws the frame.
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void TRzCustomListBox::PaintFrame() {
  if (!FFrame.Visible || UsesThemedFrame() || !HandleAllocated()) return;
  FFrame.Paint(Handle(), Width(), Height(), Color(), FFrame.HotTrack && (Focused() || FMouseOver));
}

void TRzCustomListBox::Loaded() {
  TCustomListBox::Loaded();
  if (FHorzScrollBar) FitHorzExtent();
  UpdateColors();
  UpdateFrameState(false, false);
}

void TRzCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  if (FHorzScrollBar) Params.Style |= WS_HSCROLL;
  else Params.Style &= ~WS_HSCROLL;
}

void TRzCustomListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  ShowScrollBar(Handle(), SB_HORZ, FHorzScrollBar);
  // Calls the base setter on purpose: the one in this class would see its stored value unchanged
  // and return without telling the new window.
  TCustomListBox::SetHorzExtent(FHorzExtentValue);
  UpdateHorzScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TRzCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  const TListBoxStyle st = Style();
  if (st != lbOwnerDrawFixed && st != lbOwnerDrawVariable && st != lbVirtualOwnerDraw) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  const bool header = FShowGroups && Index >= 0 && IsGroupItem(Index);
  // Only ordinary rows are indented, on the side where their text begins; a header band keeps the
  // full width.
  if (!header) {
    if (UseRightToLeftAlignment()) Rect.Right -= RowIndent();
    else Rect.Left += RowIndent();
  }
  TCanvas* c = Canvas();
  // The canvas is shared by the rows, so font and brush are reset for each one. Otherwise a
  // header's bold font or the highlight would carry over.
  c->Font()->Assign(Font());
  c->Brush()->Assign(Brush());
  if (Index >= 0 && State.Contains(odSelected)) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  // A negative index means there is no item to draw, as when an empty list shows its focus; the
  // area is still cleared.
  if (Index < 0) c->FillRect(Rect);
  else if (header) DrawGroupHeader(Index, Rect, State);
  else DrawListItem(Index, Rect, State);
  if (State.Contains(odFocused)) DrawFocusRect(c->Handle(), &Rect);
}

void TRzCustomListBox::DrawListItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem()) OnDrawItem()(this, Index, Rect, State);
  else DefaultDrawItem(Index, Rect, State);
}

void TRzCustomListBox::DefaultDrawItem(Integer Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = Canvas();
  c->FillRect(Rect);
  if (Index >= Count()) return;
  const AnsiString t = ItemText(Index);
  TRect r = Rect;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly();
  if (UseRightToLeftAlignment()) {
    r.Right -= 2;
    flags |= DT_RIGHT;
  } else {
    r.Left += 2;
  }
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), t.c_str(), int(t.size()), &r, flags);
}

void TRzCustomListBox::DrawGroupHeader(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  const TColor keepColor = c->Font()->Color();
  c->Font()->Assign(FGroupFont);
  // The properties are only the starting values. With themes on, each colour that the theme
  // supplies replaces its own, and a failed lookup leaves the property's colour in place.
  TColor text = FGroupFont->Color(), back = FGroupColor;
  if (ThemeServices().ThemesEnabled()) {
    constexpr int EBP_SPECIALGROUPHEAD = 12, TMT_FILLCOLOR = 3802, TMT_GRADIENTCOLOR1 = 3810;
    COLORREF v;
    if (ThemeServices().GetElementColor({teExplorerBar, EBP_SPECIALGROUPHEAD, 1}, TMT_FILLCOLOR, v))
      text = TColor(v);
    if (ThemeServices().GetElementColor({teExplorerBar, 0, 0}, TMT_GRADIENTCOLOR1, v))
      back = TColor(v);
  }
  if (State.Contains(odSelected)) {
    c->Font()->SetColor(clHighlightText);
    // No brush is set here because DrawItem has already given it the highlight colour for a
    // selected row.
    c->FillRect(Rect);
  } else {
    c->Font()->SetColor(text);
    if (FUseGradients && ScreenHasFullColor()) {
      // The header's colour where its text begins, fading into the list's colour.
      const bool rtl = UseRightToLeftAlignment();
      FillGradientRect(c, Rect, gdVerticalEnd, rtl ? Color() : back, rtl ? back : Color(), 1);
    } else {
      c->Brush()->SetColor(back);
      c->FillRect(Rect);
    }
  }
  (void)keepColor;
  // Cuts off the marker, so "//Fruit" shows as "Fruit". DrawItem comes here only after IsGroupItem
  // has found the prefix, so the start position lies within the string.
  const AnsiString t = Items()->Strings(Index).substr(FGroupPrefix.size());
  // Centres one text line: in a row 20 high with text 14 high, it starts 3 below the top.
  const int y = Rect.Top + (ItemHeight() - c->TextHeight("Pp")) / 2;
  const TBrushStyle oldStyle = c->Brush()->Style();
  // A clear brush keeps the text output from painting a box over the gradient.
  c->Brush()->SetStyle(bsClear);
  if (UseRightToLeftAlignment()) {
    const UINT oldAlign = SetTextAlign(c->Handle(), TA_RIGHT);
    c->TextRect(Rect, Rect.Right - 2, y, t);
    SetTextAlign(c->Handle(), oldAlign);
  } else {
    c->TextRect(Rect, Rect.Left + 2, y, t);
  }
  c->Brush()->SetStyle(oldStyle);
}

// ---------------------------------------------------------------------------------------------
// Incremental search

void TRzCustomListBox::MatchSearch(const AnsiString& S, char Key) {
  const int old = ItemIndex();
  const Integer i = FindPrefixItem(S);
  // On a miss neither the selection nor FSearchString changes, so the wrong letter is dropped.
  // After "ap", a "z" that matches nothing leaves "ap", and the next letter is added to that.
  if (i == -1) {
    if (FBeepOnInvalidKey) MessageBeep(0);
    return;
  }
  if (MultiSelect()) {
    // A multiple selection does not move by itself: the old row has to be deselected first, and
    // the range test skips this when there is no current row.
    if (old >= 0 && old < Count()) SetSelected(old, false);
    SetSelected(i, true);
    Perform(LB_SETCARETINDEX, WPARAM(i), 0);
  } else {
    SetItemIndex(i);
  }
  FSearchString = S;
  TCustomListBox::KeyPress(Key);
  DoMatch();
}

void TRzCustomListBox::KeyPress(char& Key) {
  if (!FIncrementalSearch) {
    TCustomListBox::KeyPress(Key);
    return;
  }
  // As a signed char, a letter above 127 would be negative and fail the test for 32 and up, so
  // accented letters could not be searched for.
  const unsigned char k = static_cast<unsigned char>(Key);
  AnsiString s = FSearchString;
  if (k == 8) {
    if (s.empty()) {
      if (FBeepOnInvalidKey) MessageBeep(0);
      MatchSearch(s, Key);
    } else {
      s.pop_back();
      if (!s.empty()) {
        MatchSearch(s, Key);
      } else {
        // With the last letter erased there is nothing left to look for, and the selection goes to
        // the first item.
        SetItemIndex(0);
        FSearchString.clear();
        TCustomListBox::KeyPress(Key);
      }
    }
  } else if (k == 13) {
    // Posted and not sent, so the Tab is handled only after this key press is finished.
    if (FTabOnEnter) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    else TCustomListBox::KeyPress(Key);
  } else if (k == 27) {
    SetItemIndex(-1);
    FSearchString.clear();
  } else if (k >= 32 && !(k == 32 && MultiSelect() && !ExtendedSelect())) {
    // MatchSearch runs event handlers that may let messages through. The flag stops a timer tick
    // during that time from clearing the text. Switching the timer off and on then starts a full
    // new wait after each typed character.
    FKeyInProgress = true;
    s += Key;
    MatchSearch(s, Key);
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetEnabled(true);
    FKeyInProgress = false;
  }
  Key = 0;
}

void TRzCustomListBox::SearchTimerExpired(TObject*) {
  if (FKeyInProgress) return;
  FSearchString.clear();
  FSearchTimer->SetEnabled(false);
}

void TRzCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The range runs from Page Up to the down arrow and takes in End, Home and the other arrows.
  // Moving by hand ends the search, so the next letter starts a new word.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) FSearchString.clear();
  TCustomListBox::KeyDown(Key, Shift);
}

void TRzCustomListBox::DoMatch() {
  if (FOnMatch) FOnMatch(this);
}

void TRzCustomListBox::DoDeleteItems() {
  if (FOnDeleteItems) FOnDeleteItems(this);
}

// ---------------------------------------------------------------------------------------------
// Mouse and hints

void TRzCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FSearchString.clear();
  TCustomListBox::MouseDown(Button, Shift, X, Y);
}

void TRzCustomListBox::MouseEnter() {
  if (ComponentState().Contains(csDesigning)) return;
  UpdateFrameState(true, true);
  TCustomListBox::MouseEnter();
  if (FShowItemHints) {
    // Entering brings no coordinates, unlike MouseMove, so the pointer's place is asked for and
    // converted to client coordinates.
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    UpdateItemHint(p.X, p.Y);
  }
}

void TRzCustomListBox::MouseLeave() {
  UpdateFrameState(true, false);
  TCustomListBox::MouseLeave();
  HideItemHint();
}

void TRzCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseMove(Shift, X, Y);
  if (FShowItemHints) UpdateItemHint(X, Y);
}

void TRzCustomListBox::HideItemHint() {
  // Only the window handle goes; the object stays for the next hint. The cleared rectangle marks
  // that no hint is showing.
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FHintRect = TRect();
}

void TRzCustomListBox::UpdateItemHint(int X, int Y) {
  const int i = ItemAtPos(Point(X, Y), true);
  if (ComponentState().Contains(csDesigning) || i < 0) {
    HideItemHint();
    return;
  }
  AnsiString text = ItemText(i);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TSize sz;
  GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The 2 matches the text inset of DefaultDrawItem. In a client area 200 wide, text of 198 still
  // fits and text of 199 gets a hint.
  if (sz.cx <= ClientWidth() - 2 || !GetForegroundWindow()) {
    HideItemHint();
    return;
  }
  if (!FHintWindow) {
    FHintWindow = new THintWindow(this);
    FHintWindow->SetColor(Application->HintColor());
  }
  for (size_t p = text.find('\t'); p != AnsiString::npos; p = text.find('\t', p))
    text.replace(p, 1, "        ");
  TRect r = FHintWindow->CalcHintRect(Screen->Width(), text);
  const TRect item = ItemRect(i);
  const TPoint at = ClientToScreen(Point(item.Left, item.Top));
  // Lays the hint over the item, centred on its height. For an item 16 high and a hint 20 high,
  // the offset is -2 - 2, so it starts 4 above the item.
  OffsetRect(r, at.X - 1, at.Y + (item.Height() - r.Height()) / 2 - 2);
  // MouseMove comes here again and again on the same row; the hint is activated only when hidden
  // or moved, which avoids flicker.
  if (!FHintWindow->HandleAllocated() || !IsWindowVisible(FHintWindow->Handle()) ||
      r != FHintRect) {
    FHintRect = r;
    FHintWindow->ActivateHint(r, text);
  }
}

// ---------------------------------------------------------------------------------------------
// Messages

void TRzCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCPAINT:
    // The base paints its border first, so that the custom frame lands on top of it.
    TCustomListBox::Dispatch(Message);
    PaintFrame();
    Message.Result = 0;
    return;
  case WM_SIZE:
    TCustomListBox::Dispatch(Message);
    if (FUseGradients) Invalidate();
    if (FFrame.Visible && !UsesThemedFrame()) RedrawFrame();
    return;
  case CM_COLORCHANGED:
    TCustomListBox::Dispatch(Message);
    if (!FUpdatingColor) {
      // Must come before FNormalColor is overwritten. If both were clWindow, a new yellow becomes
      // the focus colour too; a focus colour set to something else stays.
      if (FFocusColor == FNormalColor) FFocusColor = Color();
      FNormalColor = Color();
    }
    if (FFrame.Visible && !UsesThemedFrame()) RedrawFrame();
    return;
  case CM_ENABLEDCHANGED:
    TCustomListBox::Dispatch(Message);
    UpdateColors();
    return;
  case CM_FONTCHANGED:
    TCustomListBox::Dispatch(Message);
    if (FShowGroups) FitItemHeight();
    if (FHorzScrollBar) FitHorzExtent();
    return;
  case CM_ENTER:
    UpdateFrameState(false, true);
    TCustomListBox::Dispatch(Message);
    return;
  case CM_EXIT:
    TCustomListBox::Dispatch(Message);
    UpdateFrameState(false, false);
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    TCustomListBox::Dispatch(Message);
    UpdateColors();
    return;
  case WM_MOUSEWHEEL:
    // Past the list box's own wheel handling: OnMouseWheel, then the notch operations below.
    TWinControl::Dispatch(Message);
    return;
  default: TCustomListBox::Dispatch(Message);
  }
}

namespace {
UINT WheelScrollLines() {
  // The preset 3 is what remains if the system call fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return lines;
}
} // namespace

bool TRzCustomListBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (TCustomListBox::DoMouseWheelDown(Shift, MousePos)) return true;
  const UINT lines = WheelScrollLines();
  for (UINT n = 0; n < lines; ++n) Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  return true;
}

bool TRzCustomListBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (TCustomListBox::DoMouseWheelUp(Shift, MousePos)) return true;
  // Not above the first item: only as many lines as there are above the top.
  const int n = std::min<int>(int(WheelScrollLines()), TopIndex());
  // With one item above the top and a wheel setting of 3, a single line is scrolled.
  for (int k = 0; k < n; ++k) Perform(WM_VSCROLL, SB_LINEUP, 0);
  return true;
}

void TRzCustomListBox::DefineProperties(TFiler* Filer) {
  TCustomListBox::DefineProperties(Filer);
  TRzOldPropReader::DefineOldFrameProps(Filer, FFrame.HotTrack, FFrame.Style, FFrame.HotStyle);
}
