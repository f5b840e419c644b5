// The tool bar and its buttons: layout in rows, check groups, drop-down menus, hot tracking,
// pictures from image lists, custom drawing.
//
// Painting: the bar paints itself and all its buttons in PaintWindow, in this order: the bar's
// cdPrePaint events (OnCustomDraw, OnAdvancedCustomDraw), its background and buttons unless a
// handler said DefaultDraw = false, then its cdPostPaint event. Each button goes through
// DrawButton: OnCustomDrawButton and OnAdvancedCustomDrawButton at cdPrePaint, the default look
// unless refused, and OnAdvancedCustomDrawButton at cdPostPaint after a default drawing. The
// buttons' own Paint draws only when a button sits on something other than a tool bar.

#include <algorithm>
#include <climits>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Controls_internal.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

// Lays a bar's children out in rows, draws its buttons and turns mouse input on them into clicks,
// toggles and menus. The mouse methods of a button change flags such as FPressed, FHot and FDown
// and invalidate; when the bar next paints, DrawState gathers those flags into the set the drawing
// code reads. Setters that change a measure call Realign, which leads to AlignControls and through
// it to ButtonSize. The parent's child list is shared state: its order decides the places on the
// bar, which check buttons form a group, and the index Buttons takes.
BEGIN_PUBLISHED(TToolButton, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(Style, tbsButton)
  PUBLISH_PROPERTY_DEFAULT(Down, false)
  PUBLISH_PROPERTY_DEFAULT(Grouped, false)
  PUBLISH_PROPERTY_DEFAULT(AllowAllUp, false)
  PUBLISH_PROPERTY_DEFAULT(Marked, false)
  PUBLISH_PROPERTY_DEFAULT(Indeterminate, false)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY(DropdownMenu)
  PUBLISH_PROPERTY(MenuItem)
END_PUBLISHED(TToolButton, TGraphicControl)
BEGIN_PUBLISHED(TToolBar, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Align, alTop)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akTop, akRight}))
  PUBLISH_PROPERTY_DEFAULT(ButtonWidth, 23)
  PUBLISH_PROPERTY_DEFAULT(ButtonHeight, 22)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY_DEFAULT(ShowCaptions, false)
  PUBLISH_PROPERTY_DEFAULT(List, false)
  PUBLISH_PROPERTY_DEFAULT(Wrapable, true)
  PUBLISH_PROPERTY_DEFAULT(Indent, 0)
  PUBLISH_PROPERTY(Images)
  PUBLISH_PROPERTY(DisabledImages)
  PUBLISH_PROPERTY(HotImages)
  PUBLISH_PROPERTY(OnCustomDraw)
  PUBLISH_PROPERTY(OnCustomDrawButton)
  PUBLISH_PROPERTY(OnAdvancedCustomDraw)
  PUBLISH_PROPERTY(OnAdvancedCustomDrawButton)
END_PUBLISHED(TToolBar, TCustomControl)

// ---------------------------------------------------------------------------------------------
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // On a tool bar this size is only a start: AlignControls replaces the height, and for plain and
  // check buttons the width too.
  FWidth = 23;
  FHeight = 22;
}

// Null when the button has no parent or sits on another kind of control. It is looked up on every
// call, so a change of parent needs no upkeep here.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

void TToolButton::SetStyle(TToolButtonStyle Value) {
  // Setting the same style again stops here, so a separator that was given its own width is not
  // put back to 8.
  if (!SetIfChanged(FStyle, Value)) return;
  // Separators and dividers keep their own width: 8 unless one is given later.
  if ((Value == tbsSeparator || Value == tbsDivider) && !ComponentState().Contains(csLoading))
    SetBounds(FLeft, FTop, 8, FHeight);
  // A drop-down button is wider by its arrow part, so a new style can move the buttons after this
  // one.
  RequestAlign();
  Invalidate();
}

// Lets up the other buttons of this one's group. With grouped check buttons A and B, a separator,
// then a grouped C, pressing A lets up B and leaves C alone, because the separator ends the run.
void TToolButton::UpdateGroup() {
  if (!FGrouped || FStyle != tbsCheck || !FParent) return;
  // The group: the adjacent grouped check buttons around this one, in the parent's order.
  std::vector<TToolButton*> row;
  // Only tool buttons enter the row: an edit box between two check buttons does not split their
  // group, while a separator, being a tool button of another style, does.
  for (int i = 0; i < FParent->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(FParent->Controls(i))) row.push_back(b);
  auto self = std::find(row.begin(), row.end(), this);
  auto inGroup = [](TToolButton* b) { return b->FGrouped && b->FStyle == tbsCheck; };
  auto first = self, last = self;
  while (first != row.begin() && inGroup(*(first - 1))) --first;
  while (last + 1 != row.end() && inGroup(*(last + 1))) ++last;
  // last points at a member of the group, not one past it, hence the <=. FDown is written
  // directly, so the siblings do not go through SetDown.
  for (auto it = first; it <= last; ++it)
    if (*it != this && (*it)->FDown) {
      (*it)->FDown = false;
      (*it)->Invalidate();
    }
}

void TToolButton::SetDown(bool Value) {
  if (!SetIfChanged(FDown, Value)) return;
  // Only going down touches the group. Setting Down to false from code can therefore leave a group
  // with no button down, whatever AllowAllUp says.
  if (Value) UpdateGroup();
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  if (!SetIfChanged(FMarked, Value)) return;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool Value) {
  if (!SetIfChanged(FIndeterminate, Value)) return;
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  if (!SetIfChanged(FImageIndex, Value)) return;
  Invalidate();
}

// No repaint is needed: the arrow is drawn for the style alone. The menu matters when MouseDown
// decides whether a press on the arrow opens it.
void TToolButton::SetDropdownMenu(TPopupMenu* Value) { FDropdownMenu.Set(Value); }

// Copies the item's caption, hint, enabled state and picture index once, at the time of linking.
// Setting null leaves the button with the values it had.
void TToolButton::SetMenuItem(TMenuItem* Value) {
  if (!FMenuItem.Set(Value) || !Value) return;
  SetCaption(Value->Caption());
  SetHint(Value->Hint());
  SetEnabled(Value->Enabled());
  SetImageIndex(Value->ImageIndex());
}

// Passes removals on to both references so that they let go of a menu or item being freed.
// CheckMenuDropdown relies on this when it reads FMenuItem again after the menu has closed.
void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FDropdownMenu.Notification(AComponent, Operation);
  FMenuItem.Notification(AComponent, Operation);
}

TCustomDrawState TToolButton::DrawState() const {
  TCustomDrawState s;
  if (FPressed) s.Include(cdsSelected);
  if (FDown) s.Include(cdsChecked);
  if (!FEnabled) s.Include(cdsDisabled);
  // A disabled button under the pointer keeps FHot but does not report it, so it gets neither the
  // hot edge nor a hot picture.
  if (FHot && FEnabled) s.Include(cdsHot);
  if (FMarked) s.Include(cdsMarked);
  if (FIndeterminate) s.Include(cdsIndeterminate);
  return s;
}

// The menu has no owner, so the caller must free it; CheckMenuDropdown holds it in a unique_ptr.
TPopupMenu* TToolButton::CreateMenuItemPopup() { return new TPopupMenu(nullptr); }

bool TToolButton::HasMenuItemSubmenu() const { return FMenuItem && FMenuItem->Count() > 0; }

// Shows the button's menu and returns true, or returns false when there is none. DropdownMenu
// comes first; the linked item's submenu is used only without it.
bool TToolButton::CheckMenuDropdown() {
  TPopupMenu* menu = FDropdownMenu;
  // A menu item's submenu shows in a menu of its own: its items are lent to it while it shows
  // and handed back after (those of an item freed meanwhile go with the lent menu).
  std::unique_ptr<TPopupMenu> lent;
  // Declared after lent, so it runs before lent frees the menu; otherwise the borrowed items would
  // still be inside it. It also runs when a menu handler raises.
  TScopeExit handBack([this, &lent] {
    if (!lent) return;
    TMenuItem* to = FMenuItem;
    while (to && lent->Items()->Count() > 0) {
      TMenuItem* item = lent->Items()->Items(0);
      lent->Items()->Remove(item);
      to->Add(item);
    }
  });
  if (!menu && HasMenuItemSubmenu()) {
    lent.reset(menu = CreateMenuItemPopup());
    // Remove shortens the list, so index 0 is the next item until none is left. Taking from the
    // front and adding at the end keeps A, B, C in that order, both here and on the way back.
    while (FMenuItem->Count() > 0) {
      TMenuItem* item = FMenuItem->Items(0);
      FMenuItem->Remove(item);
      menu->Items()->Add(item);
    }
  }
  if (!menu) return false;
  // The lower left corner of the button in screen coordinates: a button 22 high whose origin is
  // (100, 50) opens its menu at (100, 72).
  TPoint p = ClientToScreen(Point(0, FHeight));
  FDroppingDown = true;
  Invalidate();
  // Clears the flag when Popup returns or raises, so that the arrow part does not stay drawn
  // sunken.
  TScopeExit released([this] {
    FDroppingDown = false;
    Invalidate();
  });
  menu->SetPopupComponent(this);
  // The menu may run a loop of its own; the button shows pressed until it returns.
  menu->Popup(p.X, p.Y);
  return true;
}

// Toggles a check button before the handler runs, so OnClick sees the new Down. Separators and
// dividers ignore the click altogether.
void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  if (FStyle == tbsCheck) {
    // A grouped check button that is down stays down unless AllowAllUp.
    if (!FDown) SetDown(true);
    else if (!FGrouped || FAllowAllUp) SetDown(false);
  }
  // The linked item takes the click only when the button has no OnClick of its own; the inherited
  // Click is then not run.
  if (FMenuItem && !OnClick()) {
    FMenuItem->Click();
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool active = Button == mbLeft && FEnabled && FStyle != tbsSeparator && FStyle != tbsDivider;
  // Without a DropdownMenu the arrow part is no different from the body, and a press there presses
  // the whole button.
  bool arrow = FStyle == tbsDropDown && X >= FWidth - DropDownWidth && FDropdownMenu;
  if (active && (arrow || (FStyle != tbsDropDown && HasMenuItemSubmenu()))) {
    // The arrow part (or a button standing for a submenu) opens the menu; the press makes no
    // click of the button.
    FControlState.Exclude(csClicked);
    // TControl::WndProc has set both flags and taken the capture before this method runs. They are
    // undone here so that the release which follows finds no press to turn into a click.
    FControlState.Exclude(csLButtonDown);
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    // OnMouseDown fires before the menu opens, since CheckMenuDropdown may not return until the
    // menu has closed.
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    CheckMenuDropdown();
    return;
  }
  if (active) {
    // FMouseHeld remembers that a press began on this button; FPressed says whether it looks
    // pressed now. MouseMove changes only the second.
    FPressed = FMouseHeld = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (FMouseHeld) {
    // The capture keeps moves coming from outside the button. On a button 23 wide, dragging to X =
    // 30 lets it up and coming back to X = 10 presses it again, as long as Y stays inside.
    bool inside = PtInRect(ClientRect(), Point(X, Y));
    if (inside != FPressed) {
      FPressed = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

// Dispatch calls Click before MouseUp, so a click handler still runs with the button drawn
// pressed; the flags are cleared here afterwards.
void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FMouseHeld) {
    FPressed = FMouseHeld = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::MouseEnter() {
  if (!FHot && FStyle != tbsSeparator && FStyle != tbsDivider) {
    FHot = true;
    Invalidate();
  }
  TGraphicControl::MouseEnter();
}

void TToolButton::MouseLeave() {
  // The style is not tested as in MouseEnter: a button that became a separator while hot must
  // still lose the flag.
  if (FHot) {
    FHot = false;
    Invalidate();
  }
  TGraphicControl::MouseLeave();
}

void TToolButton::Paint() {
  // On a tool bar the bar has drawn it already (see the top of this file).
  if (ToolBar()) return;
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  DrawEdge(c->Handle(), &r, FDown || FPressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// ---------------------------------------------------------------------------------------------
TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  FWidth = 150;
  FHeight = 29;
  FColor = clBtnFace;
  // Must be false, or the parent's colour would replace clBtnFace as soon as the bar gets a
  // parent.
  FParentColor = false;
  FBrush->SetColor(FColor);
  // One link serves the three image lists. It has to exist before an image setter runs, because
  // SetImageList registers it with the list.
  FImageChangeLink.reset(new TChangeLink());
  FImageChangeLink->SetOnChange(MakeEvent<&TToolBar::ImageListChange>(this));
  // SetAlign also sets the anchors to left, top and right, which matches the published default.
  SetAlign(alTop);
}

// Takes the link out of the lists before freeing it; a list that outlives the bar would otherwise
// notify a link that is gone.
TToolBar::~TToolBar() {
  for (TCustomImageList* l : {FImages.Get(), FDisabledImages.Get(), FHotImages.Get()})
    if (l) l->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
}

void TToolBar::SetButtonWidth(int Value) {
  // The value is a minimum for the shared width: ButtonSize widens it for pictures and captions.
  // Zero and negative values become 1.
  FButtonWidth = std::clamp(Value, 1, 32767);
  Realign();
  Invalidate();
}
void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = std::clamp(Value, 1, 32767);
  Realign();
  Invalidate();
}
void TToolBar::SetWrapable(bool Value) {
  FWrapable = Value;
  // No Invalidate is needed: a button that changes place invalidates the bar through SetBounds.
  Realign();
}
void TToolBar::SetShowCaptions(bool Value) {
  FShowCaptions = Value;
  Realign();
  Invalidate();
}
void TToolBar::SetList(bool Value) {
  FList = Value;
  Realign();
  Invalidate();
}
void TToolBar::SetIndent(int Value) {
  FIndent = std::clamp(Value, 0, 32767);
  Realign();
}

// Swaps one of the three image fields and moves the change link with it. If Images and HotImages
// both hold L and HotImages becomes M, L is unregistered, found again in FImages and registered
// once more, then M is registered.
void TToolBar::SetImageList(TComponentRef<TCustomImageList>& Field, TCustomImageList* Value) {
  if (Field == Value) return;
  TCustomImageList* old = Field;
  if (old) old->UnRegisterChanges(FImageChangeLink.get());
  Field.Set(Value);
  // Another of the three may still use the old list: it goes on hearing of the list's changes.
  if (old && (old == FImages || old == FDisabledImages || old == FHotImages))
    old->RegisterChanges(FImageChangeLink.get());
  if (Value) Value->RegisterChanges(FImageChangeLink.get());
  Realign();
  Invalidate();
}

void TToolBar::SetImages(TCustomImageList* Value) { SetImageList(FImages, Value); }
void TToolBar::SetDisabledImages(TCustomImageList* Value) { SetImageList(FDisabledImages, Value); }
void TToolBar::SetHotImages(TCustomImageList* Value) { SetImageList(FHotImages, Value); }

void TToolBar::ImageListChange(TObject*) {
  // The pictures may have changed size as well as content, and ButtonSize depends on that size.
  Realign();
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  FImages.Notification(AComponent, Operation);
  FDisabledImages.Notification(AComponent, Operation);
  FHotImages.Notification(AComponent, Operation);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int Index) const {
  // Index goes down only at tool buttons, since the && stops before it at other controls. With
  // children A, an edit box and B, Buttons(1) passes A, ignores the box and returns B. An index
  // out of range gives null.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && Index-- == 0) return b;
  return nullptr;
}

namespace {

// The width of an AutoSize button showing its caption: its own caption (in Font) and picture
// (PictureWidth, 0 without) with the padding a shared button size gives the widest caption,
// whatever ButtonWidth says; List puts the picture beside the caption.
int AutoSizedWidth(TFont* Font, const AnsiString& Caption, int PictureWidth, bool List) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TSize sz{};
  GetTextExtentPoint32(dc, Caption.c_str(), int(Caption.size()), &sz);
  SelectObject(dc, old);
  DeleteDC(dc);
  const int tw = int(sz.cx), iw = PictureWidth;
  // With a picture 16 wide and a caption of 40, List gives 16 + 40 + 4 + 8 = 68, otherwise the
  // wider of the two plus 8, 48. The gap of 4 is left out when either part is missing.
  return List ? iw + tw + (iw && tw ? 4 : 0) + 8 : std::max(iw, tw) + 8;
}

} // namespace

TSize TToolBar::ButtonSize() {
  int w = FButtonWidth, h = FButtonHeight;
  int iw = FImages ? FImages->Width() : 0, ih = FImages ? FImages->Height() : 0;
  if (FImages) {
    // A 16 by 16 picture needs 23 by 22, just the default button size; one of 24 by 24 raises the
    // size to 31 by 30.
    w = std::max(w, iw + 7);
    h = std::max(h, ih + 6);
  }
  if (FShowCaptions) {
    int tw = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    TSize sz{};
    // Gives the height of a text line from a tall letter and one with a descender, so the row
    // height does not depend on the captions in use.
    GetTextExtentPoint32(dc, "Wg", 2, &sz);
    int th = sz.cy;
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* b = dynamic_cast<TToolButton*>(Controls(i));
          b && b->Style() != tbsSeparator && b->Style() != tbsDivider) {
        AnsiString t = b->Caption();
        GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
        tw = std::max(tw, int(sz.cx));
      }
    SelectObject(dc, old);
    DeleteDC(dc);
    if (FList) {
      w = std::max(w, iw + tw + (iw ? 4 : 0) + 8);
      h = std::max(h, std::max(ih, th) + 6);
    } else {
      w = std::max(w, std::max(iw, tw) + 8);
      // A picture 16 high over text 13 high needs 16 + 13 + 2 + 6 = 37; beside each other, in
      // List, they need only 16 + 6 = 22.
      h = std::max(h, ih + th + (ih ? 2 : 0) + 6);
    }
  }
  return TSize(w, h);
}

void TToolBar::AlignControls(TControl*, TRect& Rect) {
  if (ComponentState().Contains(csLoading) || AlignDisabled()) return;
  // SetBounds on a child asks the parent to realign, so without this the loop below would start
  // the layout again from inside itself.
  DisableAlign();
  TSize bs = ButtonSize();
  // Positions in 64 bits: children of any stored width cannot overflow the row arithmetic.
  const Int64 left = Int64(Rect.Left) + 2 + FIndent;
  Int64 x = left, y = Int64(Rect.Top) + 2, rowHeight = bs.cy;
  int rows = 1;
  auto clampInt = [](Int64 v) { return int(std::clamp<Int64>(v, INT_MIN / 2, INT_MAX / 2)); };
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    auto* b = dynamic_cast<TToolButton*>(c);
    // Separators, dividers and other controls keep the width they have; the styles handled below
    // get theirs from the bar.
    Int64 w = c->Width(), h = c->Height();
    if (b) {
      h = bs.cy;
      if (b->Style() == tbsButton || b->Style() == tbsCheck)
        w = b->AutoSize() && FShowCaptions
                ? AutoSizedWidth(FFont.get(), b->Caption(), FImages ? FImages->Width() : 0, FList)
                : bs.cx;
      else if (b->Style() == tbsDropDown) w = Int64(bs.cx) + TToolButton::DropDownWidth;
    }
    // With Right at 100, no indent and buttons 23 wide, four end at 94 and the fifth would end at
    // 117, so it starts a row. The test x > left keeps a control wider than the bar from leaving
    // an empty row before it.
    if (FWrapable && x > left && x + w > Rect.Right) {
      x = left;
      y += rowHeight;
      rowHeight = bs.cy;
      ++rows;
    }
    // Other controls sit centred on the row.
    Int64 top = b ? y : y + std::max<Int64>(0, (bs.cy - h) / 2);
    c->SetBounds(clampInt(x), clampInt(top), clampInt(w), clampInt(h));
    // A taller control stretches its row: at 30 high among buttons of 22, the next row starts 30
    // lower.
    rowHeight = std::max(rowHeight, h);
    x += w;
  }
  FRowCount = rows;
  EnableAlign();
  // AutoSize: the bar is as high as its rows (a wrapped row makes it grow).
  if (FAutoSize && FAlign != alLeft && FAlign != alRight && FAlign != alClient) {
    // Two rows of 22 give 2 + 22 + 22 + 2 = 48, plus what the border takes from the height. The
    // comparison below ends the cycle, as a new height brings a new alignment.
    int h = clampInt((y + rowHeight + 2 - Rect.Top) + (FHeight - ClientHeight()));
    if (h != FHeight) SetBounds(FLeft, FTop, FWidth, h);
  }
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(FColor);
  c->FillRect(ClientRect());
}

void TToolBar::PaintWindow(HDC DC) {
  TCanvas* c = FCanvas.get();
  detail::TCanvasBinding Bound(c, DC, FFont.get(), FColor);
  TRect r = ClientRect();
  // Both events share this flag, so the advanced handler sees what the plain one decided and can
  // reverse it.
  bool defaultDraw = true;
  if (FOnCustomDraw) FOnCustomDraw(this, r, defaultDraw);
  if (FOnAdvancedCustomDraw) FOnAdvancedCustomDraw(this, r, cdPrePaint, defaultDraw);
  if (defaultDraw) {
    Paint();
    for (int i = 0; i < ControlCount(); ++i) {
      auto* b = dynamic_cast<TToolButton*>(Controls(i));
      if (!b || !b->Visible()) continue;
      TRect br = b->BoundsRect();
      if (!RectVisible(DC, &br)) continue;
      // Saves the origin and clipping, which are about to change for one button. RestoreDC puts
      // them back before the next button is reached.
      int saved = SaveDC(DC);
      TPoint org;
      GetWindowOrgEx(DC, &org);
      // Makes the button's top left corner the point (0, 0): with an origin of 0 and Left at 48
      // the new origin is -48, so drawing at 0 lands at 48.
      SetWindowOrgEx(DC, org.X - br.Left, org.Y - br.Top, nullptr);
      IntersectClipRect(DC, 0, 0, br.Width(), br.Height());
      c->Font()->Assign(b->Font());
      DrawButton(b, c);
      RestoreDC(DC, saved);
    }
  }
  if (FOnAdvancedCustomDraw) {
    bool dd = true;
    // The loop has left the last drawn button's font in the canvas, so the bar's own goes back
    // before the handler draws.
    c->Font()->Assign(FFont.get());
    FOnAdvancedCustomDraw(this, r, cdPostPaint, dd);
  }
}

void TToolBar::DrawButton(TToolButton* Button, TCanvas* Canvas) {
  TCustomDrawState state = Button->DrawState();
  TTBCustomDrawFlags flags;
  bool defaultDraw = true;
  if (FOnCustomDrawButton) FOnCustomDrawButton(this, Button, state, defaultDraw);
  if (FOnAdvancedCustomDrawButton)
    FOnAdvancedCustomDrawButton(this, Button, state, cdPrePaint, flags, defaultDraw);
  if (!defaultDraw) return;
  DefaultDrawButton(Button, Canvas, state, flags);
  if (FOnAdvancedCustomDrawButton) {
    bool dd = true;
    FOnAdvancedCustomDrawButton(this, Button, state, cdPostPaint, flags, dd);
  }
}

void TToolBar::DefaultDrawButton(TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                                 TTBCustomDrawFlags Flags) {
  HDC dc = Canvas->Handle();
  TRect r(0, 0, Button->Width(), Button->Height());
  TToolButtonStyle style = Button->Style();
  if (style == tbsSeparator) return;
  if (style == tbsDivider) {
    // On a separator width of 8 this spans 3 to 5, the middle two pixels.
    TRect line(r.Width() / 2 - 1, r.Top + 1, r.Width() / 2 + 1, r.Bottom - 1);
    DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  TRect body = r, arrow;
  if (style == tbsDropDown) {
    body.Right -= TToolButton::DropDownWidth;
    arrow = TRect(body.Right, r.Top, r.Right, r.Bottom);
  }
  bool pressed = State.Contains(cdsSelected);
  bool checked = State.Contains(cdsChecked);
  bool hot = State.Contains(cdsHot);
  bool enabled = !State.Contains(cdsDisabled);
  // An indeterminate button gets the greyed picture and caption, but its arrow keeps the enabled
  // colour, which follows enabled alone.
  bool greyed = !enabled || State.Contains(cdsIndeterminate);
  // Background: a marked button in the highlight colour, a checked one lighter than the face.
  if (State.Contains(cdsMarked) && !Flags.Contains(tbNoMark)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->FillRect(body);
  } else if (checked && !pressed) {
    Canvas->Brush()->SetColor(clBtnHighlight);
    Canvas->FillRect(body);
  }
  if (!Flags.Contains(tbNoEdges)) {
    if (pressed || checked) DrawEdge(dc, &body, BDR_SUNKENOUTER, BF_RECT);
    else if (!FFlat || hot) DrawEdge(dc, &body, BDR_RAISEDINNER, BF_RECT);
    if (style == tbsDropDown) {
      if (Button->FDroppingDown) DrawEdge(dc, &arrow, BDR_SUNKENOUTER, BF_RECT);
      else if (!FFlat || hot) DrawEdge(dc, &arrow, BDR_RAISEDINNER, BF_RECT);
    }
  }
  int shift = (pressed || checked) && !Flags.Contains(tbNoOffset) ? 1 : 0;
  // The picture: disabled ones from DisabledImages, or Images in their disabled look; the hot
  // one from HotImages when there are such.
  TCustomImageList* list = FImages;
  bool disabledLook = false;
  if (greyed) {
    if (FDisabledImages) list = FDisabledImages;
    else disabledLook = true;
  } else if (hot && FHotImages) {
    list = FHotImages;
  }
  int index = Button->ImageIndex();
  // An index of -1 or beyond the list counts as no picture, and the caption is then placed as if
  // the button had none.
  bool picture = list && index >= 0 && index < list->Count();
  int iw = FImages ? FImages->Width() : 0, ih = FImages ? FImages->Height() : 0;
  if (list) {
    iw = list->Width();
    ih = list->Height();
  }
  AnsiString caption = Button->Caption();
  bool text = FShowCaptions && !caption.empty();
  TSize ts{};
  if (text) ts = Canvas->TextExtent(caption);
  int ix, iy, tx, ty;
  if (text && FList) {
    int total = (picture ? iw + 4 : 0) + ts.cx;
    // In a body 80 wide with a picture of 16 and text of 40, total is 60, the picture starts at 10
    // and the text at 30. When the contents are too wide they start at 3, so the beginning stays
    // in view.
    ix = body.Left + std::max(3, (body.Width() - total) / 2);
    iy = body.Top + (body.Height() - ih) / 2;
    tx = ix + (picture ? iw + 4 : 0);
    ty = body.Top + (body.Height() - ts.cy) / 2;
  } else if (text) {
    int total = (picture ? ih + 2 : 0) + ts.cy;
    iy = body.Top + (body.Height() - total) / 2;
    ix = body.Left + (body.Width() - iw) / 2;
    tx = body.Left + (body.Width() - ts.cx) / 2;
    ty = iy + (picture ? ih + 2 : 0);
  } else {
    ix = body.Left + (body.Width() - iw) / 2;
    iy = body.Top + (body.Height() - ih) / 2;
    tx = ty = 0;
  }
  if (picture) list->Draw(Canvas, ix + shift, iy + shift, index, !disabledLook);
  if (text) {
    // A clear brush keeps TextOut from filling a box behind the letters; it goes back to solid for
    // the fills of the next button.
    Canvas->Brush()->SetStyle(bsClear);
    if (greyed) {
      Canvas->Font()->SetColor(clBtnHighlight);
      // A light copy one pixel down and to the right, with the shadow colour drawn over it, makes
      // the caption look engraved.
      Canvas->TextOut(tx + shift + 1, ty + shift + 1, caption);
      Canvas->Font()->SetColor(clBtnShadow);
    } else {
      Canvas->Font()->SetColor(State.Contains(cdsMarked) ? clHighlightText
                                                         : Button->Font()->Color());
    }
    Canvas->TextOut(tx + shift, ty + shift, caption);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  if (style == tbsDropDown) {
    // A small downward triangle in the middle of the arrow part.
    int ax = arrow.Left + (arrow.Width() - 5) / 2 + (Button->FDroppingDown ? 1 : 0);
    int ay = arrow.Top + (arrow.Height() - 3) / 2 + (Button->FDroppingDown ? 1 : 0);
    Canvas->Pen()->SetColor(enabled ? clBtnText : clGrayText);
    for (int i = 0; i < 3; ++i) {
      Canvas->MoveTo(ax + i, ay + i);
      // LineTo leaves out its end point, so the three lines are 5, 3 and 1 pixels long.
      Canvas->LineTo(ax + 5 - i, ay + i);
    }
  }
}
