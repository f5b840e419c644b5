// Menu items, menus and shortcut texts; the window-layer handles built from the items, owner
// drawing, and popup menus shown through the window layer's tracking loop.

#include "platform/forms/Menus.h"

#include <algorithm>
#include <map>

#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"

// Keeps a tree of menu items as the model and mirrors it into window-layer menu handles, built
// when a handle is first asked for. Setters change an item and report through
// TMenuItem::MenuChanged, which either lays the tree in again or updates one entry in place, then
// tells the menu. In the other direction, window messages enter through DispatchMenuMessage, and
// the command id or handle they carry is looked up in the tree to reach the item concerned. Popup
// menus share one window that feeds the same dispatch while they are tracked. The root item of a
// menu is not shown itself: it holds the menu's handle and the pointer back to the menu.
BEGIN_PUBLISHED(TMenuItem, TComponent)
  PUBLISH_PROPERTY(Action)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Checked, false)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_DEFAULT(RadioItem, false)
  PUBLISH_PROPERTY_DEFAULT(Default, false)
  PUBLISH_PROPERTY_DEFAULT(GroupIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(ShortCut, 0)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY_STORED(Bitmap, HasBitmap)
  PUBLISH_PROPERTY_DEFAULT(Break, mbNoBreak)
  PUBLISH_PROPERTY(Hint)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnDrawItem)
  PUBLISH_PROPERTY(OnAdvancedDrawItem)
  PUBLISH_PROPERTY(OnMeasureItem)
END_PUBLISHED(TMenuItem, TComponent)

IMPLEMENT_CLASS(TMenuActionLink, TActionLink)
BEGIN_PUBLISHED(TMenu, TComponent)
  PUBLISH_PROPERTY(Images)
  PUBLISH_PROPERTY_DEFAULT(OwnerDraw, false)
END_PUBLISHED(TMenu, TComponent)
BEGIN_PUBLISHED(TMainMenu, TMenu)
END_PUBLISHED(TMainMenu, TMenu)
BEGIN_PUBLISHED(TPopupMenu, TMenu)
  PUBLISH_PROPERTY_DEFAULT(AutoPopup, true)
  PUBLISH_PROPERTY(OnPopup)
END_PUBLISHED(TPopupMenu, TMenu)

namespace {
struct TKeyName {
  Word Key;
  const char* Name;
};
// Read in both directions: KeyName looks a code up here, and TextToShortCut tries key codes
// through KeyName until a name matches. Two keys with the same name would both be read back as the
// lower code.
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

AnsiString KeyName(Word Key) {
  // The virtual-key codes of digits and capital letters equal their character codes, so the code
  // itself is the name.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return AnsiString(1, char(Key));
  if (Key >= VK_F1 && Key <= VK_F12) {
    AnsiString name = "F"; // appended rather than "F" + ..., which GCC 12 misreads as overlapping
    name += IntToStr(Key - VK_F1 + 1);
    return name;
  }
  for (const TKeyName& k : KeyNames)
    if (k.Key == Key) return k.Name;
  // An empty name means the key cannot be written as a shortcut; ShortCutToText then gives an
  // empty text and TextToShortCut passes the code over.
  return "";
}

// Drops the accelerator marks and turns a doubled ampersand into one: "&Save && Exit" becomes
// "Save & Exit". A lone ampersand at the end is dropped too.
AnsiString StripAmp(const AnsiString& S) {
  AnsiString r;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '&') {
      if (i + 1 < S.size() && S[i + 1] == '&') r += S[++i];
      continue;
    }
    r += S[i];
  }
  return r;
}

TMenuItem* FindShortCut(TMenuItem* Item, TShortCut SC) {
  for (int i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    // A hidden or disabled item also takes its whole sub-menu out of the search.
    if (!c->Visible() || !c->Enabled()) continue;
    // Items without a shortcut hold 0, and ShortCut() gives 0 for a key it refuses, so without the
    // test for 0 such a key would click the first plain item.
    if (c->ShortCut() == SC && SC != 0) return c;
    if (TMenuItem* d = FindShortCut(c, SC)) return d;
  }
  return nullptr;
}

// Command ids: unique among the living items, so that a WM_COMMAND finds its item.
std::map<Word, TMenuItem*>& Commands() {
  // Built on first use, so an item created during static initialisation already finds the map.
  static std::map<Word, TMenuItem*> m;
  return m;
}

// Ids go on from the last one given instead of filling the lowest gap, so the id of a deleted item
// is not handed out again until the counter has gone round.
Word NewCommand(TMenuItem* Item) {
  static Word next = 0;
  auto& m = Commands();
  for (int k = 0; k < 0xFFFF; ++k) {
    // After 65535 the counter restarts at 1. Id 0 is left out because TrackPopupMenu returns 0
    // when nothing was chosen. The 65535 rounds of the loop try each id from 1 to 65535 once
    // before giving up.
    next = Word(next == 0xFFFF ? 1 : next + 1);
    if (!m.count(next)) {
      m[next] = Item;
      return next;
    }
  }
  throw EOutOfMemory("Too many menu items");
}

constexpr int SeparatorHeight = 9;
// Reserved at the right edge by MeasureItem and kept free of text by DrawDefault, so both must use
// the same value.
constexpr int ArrowColumn = 17;
constexpr int ShortCutGap = 16;

// MeasureItem and DrawDefault both take the column from here, so the text starts where the width
// allowed for it. A list of 24 pixel images gives 30; with no image the minimum of 16 gives 22.
int ImageColumn(TCustomImageList* Images, int BitmapWidth = 0) {
  return std::max({Images ? Images->Width() : 0, BitmapWidth, 16}) + 6;
}

// The check mark (or a bullet for radio items) in Color with its top-left at (X, Y), 8x8.
void DrawCheck(TCanvas* C, int X, int Y, bool Radio, TColor Color) {
  C->Pen()->SetColor(Color);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  if (Radio) {
    C->Brush()->SetColor(Color);
    C->Brush()->SetStyle(bsSolid);
    C->Ellipse(X + 1, Y + 1, X + 7, Y + 7);
    return;
  }
  // Three strokes, each one pixel lower than the last, make the mark thick enough to read.
  for (int d = 0; d < 3; ++d) {
    C->MoveTo(X, Y + 3 + d);
    C->LineTo(X + 2, Y + 5 + d);
    C->LineTo(X + 7, Y + d);
  }
}

// The menu window owns popup menus while they are shown: its messages go to the menu shown.
class TPopupList : public TObject {
public:
  HWND Window() {
    // The window is made on first use, and made again if it has been destroyed since.
    if (!FWnd || !IsWindow(FWnd)) FWnd = AllocateHWnd(MakeEvent<&TPopupList::WndProc>(this));
    return FWnd;
  }
  std::vector<TPopupMenu*> Shown;
  void WndProc(TMessage& Message) {
    // The last entry is the menu shown most recently, so a popup opened while another is tracked
    // gets the messages first.
    if (!Shown.empty() && DispatchMenuMessage(Shown.back(), Message)) return;
    Message.Result = DefWindowProc(FWnd, Message.Msg, Message.WParam, Message.LParam);
  }

private:
  HWND FWnd = nullptr;
};

TPopupList& PopupList() {
  static TPopupList* p = new TPopupList; // lives for the process, as its window may
  return *p;
}

// The platform description of an item; Text must outlive the use of the result.
MENUITEMINFO ItemInfo(TMenuItem* I, AnsiString& Text) {
  MENUITEMINFO mi;
  // The sub-menu is not among these fields. RebuildItems adds MIIM_SUBMENU itself, while
  // UpdateItem leaves it out, so an update in place keeps the attached sub-menu.
  mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_DATA;
  mi.wID = I->Command();
  mi.fType = (I->IsLine() ? MFT_SEPARATOR : 0u) | (I->IsOwnerDraw() ? MFT_OWNERDRAW : 0u) |
             (I->RadioItem() ? MFT_RADIOCHECK : 0u) |
             (I->Break() == mbBreak      ? MFT_MENUBREAK
              : I->Break() == mbBarBreak ? MFT_MENUBARBREAK
                                         : 0u);
  mi.fState = (I->Checked() ? MFS_CHECKED : 0u) | (I->Enabled() ? 0u : MFS_GRAYED) |
              (I->Default() ? MFS_DEFAULT : 0u);
  mi.dwItemData = reinterpret_cast<uintptr_t>(I);
  Text = I->IsLine() ? AnsiString() : I->Caption();
  // The platform puts text after a tab in a column of its own, as in "Open", tab, "Ctrl+O".
  if (I->ShortCut() && !I->IsLine()) Text += "\t" + ShortCutToText(I->ShortCut());
  mi.dwTypeData = Text.data();
  return mi;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Shortcut texts

TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt) {
  // The key has the low byte of a shortcut to itself, as ShortCutToText reads it back. A code
  // above 255 would run into the modifier bits, so it gives 0, which stands for no shortcut.
  if (Key & 0xFF00) return 0;
  return TShortCut(Key | (Shift ? scShift : 0) | (Ctrl ? scCtrl : 0) | (Alt ? scAlt : 0));
}

AnsiString ShortCutToText(TShortCut SC) {
  AnsiString name = KeyName(Word(SC & 0xFF));
  // Without a key name the modifiers are dropped as well, so no text such as "Ctrl+" comes out.
  if (name.empty()) return "";
  AnsiString r;
  if (SC & scShift) r += "Shift+";
  if (SC & scCtrl) r += "Ctrl+";
  if (SC & scAlt) r += "Alt+";
  return r + name;
}

// Takes modifiers off the front in any order and case, then looks for a key with the remaining
// name. For "ctrl+shift+f5" the first pass takes "ctrl+", the second "shift+", the third finds
// nothing and ends the loop, and "f5" matches VK_F5. Spaces are not skipped, so "Ctrl + C" gives
// 0.
TShortCut TextToShortCut(const AnsiString& Text) {
  AnsiString rest = Text;
  TShortCut mods = 0;
  for (;;) {
    bool found = false;
    for (auto [prefix, bit] : {std::pair<const char*, TShortCut>{"Shift+", scShift},
                               {"Ctrl+", scCtrl},
                               {"Alt+", scAlt}}) {
      size_t n = strlen(prefix);
      // The strict comparison leaves a prefix with nothing after it in place; "Ctrl+" alone then
      // matches no key name and gives 0.
      if (rest.size() > n && SameText(rest.substr(0, n), prefix)) {
        mods |= bit;
        rest = rest.substr(n);
        found = true;
      }
    }
    if (!found) break;
  }
  for (int k = 1; k < 256; ++k) {
    AnsiString name = KeyName(Word(k));
    if (!name.empty() && SameText(name, rest)) return TShortCut(k | mods);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { FCommand = NewCommand(this); }

TMenuItem::~TMenuItem() {
  FActionLink.reset();
  while (!FItems.empty()) {
    // A child is taken off the list and loses its parent before it is deleted, so its destructor
    // does not call Remove on the item being destroyed or have the menu laid in again for each
    // child.
    TMenuItem* c = FItems.back();
    FItems.pop_back();
    c->FParent = nullptr;
    delete c;
  }
  // Remove comes before DestroyMenu: when the menu has a handle, it lays the parent's entries in
  // again, which detaches this item's sub-menu without destroying it.
  if (FParent) FParent->Remove(this);
  if (FHandle) DestroyMenu(FHandle); // a sub-menu no longer held by its parent's handle
  // Frees the id for NewCommand and keeps the map from pointing at a dead item.
  Commands().erase(FCommand);
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= int(FItems.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(int(FItems.size()), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // An item has one parent at a time and must be removed before it goes elsewhere; inserting it
  // again into the same parent raises too. An index equal to the count appends.
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (Index < 0 || Index > int(FItems.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(true);
}

// Detaches the item without deleting it, so the caller has to see to its lifetime. An item that is
// not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  MenuChanged(true);
}

// Despite its name this does not free the item; it only detaches it, as Remove does. Clear is the
// one that deletes.
void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

// The loop ends because the destructor of a deleted item calls Remove on its parent, which
// shortens FItems. If the menu has a handle, it is laid in again after each deletion.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Looks at direct children only and ignores case and accelerator marks, so "file" finds "&File".
// Of several equal captions the first one wins.
TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
  for (TMenuItem* c : FItems)
    if (SameText(StripAmp(c->FCaption), StripAmp(ACaption))) return c;
  return nullptr;
}

void TMenuItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  // Changing to or from "-" lays the entries in again; any other caption is updated in place.
  bool lineChange = (FCaption == "-") != (Value == "-");
  FCaption = Value;
  MenuChanged(lineChange);
}

void TMenuItem::SetChecked(bool Value) {
  // The radio step below runs even when the value stays the same, because SetGroupIndex calls
  // SetChecked(true) on an item already checked to clear its new group. The recursion stops after
  // one level, since the siblings are set to false.
  if (FChecked != Value) {
    FChecked = Value;
    MenuChanged(false);
  }
  // Radio items of one group exclude each other.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* s : FParent->FItems)
      if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->SetChecked(false);
}

void TMenuItem::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  // A hidden item has no entry in the handle at all, so showing or hiding it needs a rebuild, not
  // an update.
  MenuChanged(true);
}

void TMenuItem::SetRadioItem(bool Value) {
  if (!SetIfChanged(FRadioItem, Value)) return;
  MenuChanged(false);
}

// The siblings are cleared first; their calls pass false, so they do not spread further.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // One default item per menu.
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems)
      if (s != this) s->SetDefault(false);
  FDefault = Value;
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(Byte Value) {
  FGroupIndex = Value;
  if (FChecked && FRadioItem) SetChecked(true); // the new group's other items lose their mark
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (!SetIfChanged(FShortCut, Value)) return;
  MenuChanged(false);
}

void TMenuItem::SetImageIndex(int Value) {
  if (!SetIfChanged(FImageIndex, Value)) return;
  MenuChanged(false);
}

TBitmap* TMenuItem::Bitmap() {
  // Asking for the bitmap creates an empty one, so a non-null result does not mean the item has an
  // image; HasBitmap tells the two apart.
  if (!FBitmap) {
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->SetOnChange(MakeEvent<&TMenuItem::BitmapChanged>(this));
  }
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  if (!Value) {
    const bool had = HasBitmap();
    FBitmap.reset();
    // Dropping the bitmap object raises no change event, so the menu is told here, and only if
    // there was an image to lose.
    if (had) MenuChanged(false);
    return;
  }
  // No MenuChanged here: the report is left to BitmapChanged, which Bitmap() hooks to the OnChange
  // of the item's own bitmap.
  Bitmap()->Assign(Value);
}

bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

void TMenuItem::BitmapChanged(TObject*) { MenuChanged(false); }

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (!SetIfChanged(FBreak, Value)) return;
  MenuChanged(false);
}

void TMenuItem::SetOnDrawItem(TMenuDrawItemEvent Value) { FOnDrawItem = Value; }
void TMenuItem::SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value) {
  FOnAdvancedDrawItem = Value;
}
void TMenuItem::SetOnMeasureItem(TMenuMeasureItemEvent Value) { FOnMeasureItem = Value; }

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    // The caption, state and shortcut taken from the action stay as they were last set.
    FActionLink.reset();
    return;
  }
  if (!FActionLink) {
    FActionLink.reset(new TMenuActionLink(this));
    FActionLink->SetOnChange(MakeEvent<&TMenuItem::DoActionChange>(this));
  }
  FActionLink->SetAction(Value);
  // own link: the action link holds the action; Notification clears it there
  Value->FreeNotification(this);
  // Must follow SetAction on the link, because DoActionChange ignores a sender that is not the
  // link's current action.
  DoActionChange(Value);
}

void TMenuItem::DoActionChange(TObject* Sender) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a || !FActionLink || Sender != FActionLink->Action()) return;
  // Going through the setters keeps an unchanged caption or state from touching the menu handle.
  SetCaption(a->Caption());
  SetChecked(a->Checked());
  SetEnabled(a->Enabled());
  SetHint(a->Hint());
  SetImageIndex(a->ImageIndex());
  SetShortCut(a->ShortCut());
  SetVisible(a->Visible());
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) {
    // Without this the link would go on holding an action that is being destroyed.
    FActionLink.reset();
  }
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // A radio item is switched on and stays on when clicked again; a plain item toggles.
  if (FAutoCheck) SetChecked(FRadioItem || !FChecked);
  // OnClick runs only when there is no action or its Execute returns false.
  if (FActionLink && FActionLink->Execute(this)) return;
  if (FOnClick) FOnClick(this);
}

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Climbs to the root item, the one whose FMenu the TMenu constructor sets. An item outside a menu
// gets null, which makes its MenuChanged do nothing.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const {
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

bool TMenuItem::IsOwnerDraw() const {
  TMenu* m = GetParentMenu();
  if (!m) return false;
  // ItemInfo passes no image to the platform, so an item with one has to be drawn by this code.
  // Here an index of 0 or more is enough; DrawDefault checks it against the list's count.
  return m->OwnerDraw() || (GetImageList() && FImageIndex >= 0) || HasBitmap();
}

HMENU TMenuItem::Handle() {
  TMenu* m = GetParentMenu();
  if (!m) return nullptr;
  m->Handle(); // built on demand
  // RebuildItems gives sub-menu handles only to items that have children, so a plain leaf returns
  // null.
  return FHandle;
}

void TMenuItem::MenuChanged(bool Rebuild) {
  TMenu* m = GetParentMenu();
  if (!m) return;
  // Without a handle there is nothing to bring up to date; TMenu::Handle later builds it from the
  // items as they are then. The menu is told in either case.
  if (m->HandleAllocated()) {
    if (Rebuild) m->RebuildItems();
    else UpdateItem();
  }
  m->MenuChanged(this, this, Rebuild);
}

void TMenuItem::UpdateItem() {
  // A hidden item has no entry to update, and the parent's handle may have been destroyed along
  // with its window.
  if (!FParent || !FParent->FHandle || !IsMenu(FParent->FHandle) || !FVisible) return;
  AnsiString text;
  MENUITEMINFO mi = ItemInfo(this, text);
  // False addresses the entry by command id. A position would not do, as hidden siblings have no
  // entry and shift the places against FItems.
  SetMenuItemInfo(FParent->FHandle, FCommand, false, &mi);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  bool topLevel = FParent && FParent->FMenu && FParent->FMenu->IsBar();
  TCustomImageList* images = GetImageList();
  if (IsLine()) {
    Width = 10;
    Height = SeparatorHeight;
  } else {
    // A default item is drawn bold, so it has to be measured bold too.
    ACanvas->Font()->SetStyle(FDefault ? TFontStyles{fsBold} : TFontStyles{});
    AnsiString text = StripAmp(FCaption);
    // A fixed sample with a tall letter and a descender gives lines of one font the same height,
    // whatever their captions.
    int th = ACanvas->TextHeight("Wg");
    Height = std::max(th + 6, GetSystemMetrics(SM_CYMENU));
    if (images && FImageIndex >= 0) Height = std::max(Height, images->Height() + 4);
    if (HasBitmap()) Height = std::max(Height, FBitmap->Height() + 4);
    if (topLevel) {
      Width = ACanvas->TextWidth(text) + 16;
    } else {
      // These parts must match the layout in DrawDefault. With no wider image, a 50 pixel caption
      // needs 22 + 50 + 17 = 89; a 40 pixel shortcut text adds 16 + 40, giving 145.
      Width = ImageColumn(images, HasBitmap() ? FBitmap->Width() : 0) + ACanvas->TextWidth(text) +
              ArrowColumn;
      if (FShortCut) Width += ShortCutGap + ACanvas->TextWidth(ShortCutToText(FShortCut));
    }
  }
  // The handler runs last, so it receives the computed size and may change it.
  if (FOnMeasureItem) FOnMeasureItem(this, ACanvas, Width, Height);
}

// Takes the state from the item's own fields, for direct callers; DispatchDrawItem takes it from
// the window message instead.
void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  TOwnerDrawState s;
  if (Selected) s.Include(odSelected);
  if (!FEnabled) s.Include(odDisabled);
  if (FChecked) s.Include(odChecked);
  if (FDefault) s.Include(odDefault);
  AdvancedDrawItem(ACanvas, ARect, s, FParent && FParent->FMenu && FParent->FMenu->IsBar());
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State,
                                 bool TopLevel) {
  // Exactly one of the three draws: a handler replaces the default drawing completely, background
  // included.
  if (FOnAdvancedDrawItem) FOnAdvancedDrawItem(this, ACanvas, ARect, State);
  else if (FOnDrawItem) FOnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
  else DrawDefault(ACanvas, ARect, State, TopLevel);
}

void TMenuItem::DrawDefault(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  bool sel = State.Contains(odSelected);
  bool dis = State.Contains(odDisabled) || State.Contains(odGrayed);
  ACanvas->Brush()->SetStyle(bsSolid);
  // A separator keeps the plain background even when selected.
  ACanvas->Brush()->SetColor(sel && !IsLine() ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  if (IsLine()) {
    // A dark line with a light one directly below looks like a groove. At the separator height of
    // 9 they fall on rows 3 and 4, counted from 0.
    int y = ARect.Top + ARect.Height() / 2 - 1;
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(ARect.Left + 1, y);
    ACanvas->LineTo(ARect.Right - 1, y);
    ACanvas->Pen()->SetColor(clBtnHighlight);
    ACanvas->MoveTo(ARect.Left + 1, y + 1);
    ACanvas->LineTo(ARect.Right - 1, y + 1);
    return;
  }
  TColor fg = dis ? clGrayText : sel ? clHighlightText : clMenuText;
  ACanvas->Font()->SetColor(fg);
  ACanvas->Font()->SetStyle(FDefault ? TFontStyles{fsBold} : TFontStyles{});
  HDC dc = ACanvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  if (TopLevel) {
    TRect r = ARect;
    DrawText(dc, FCaption.c_str(), int(FCaption.size()), &r,
             DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return;
  }
  TCustomImageList* images = GetImageList();
  int col = ImageColumn(images, HasBitmap() ? FBitmap->Width() : 0);
  // An index beyond the list counts as no image; the item's own bitmap or the check mark then
  // takes the column. A valid list image goes before the item's own bitmap.
  const bool listImage = images && FImageIndex >= 0 && FImageIndex < images->Count();
  if (listImage || HasBitmap()) {
    const int w = listImage ? images->Width() : FBitmap->Width(),
              h = listImage ? images->Height() : FBitmap->Height();
    // Centres the image in its column: 16 pixels in a column of 22 start 3 from the left.
    int x = ARect.Left + (col - w) / 2, y = ARect.Top + (ARect.Height() - h) / 2;
    // The image fills the place of the check mark, so a checked item gets a sunken frame two
    // pixels outside the image.
    if (FChecked) {
      TRect f(x - 2, y - 2, x + w + 2, y + h + 2);
      DrawEdge(dc, &f, BDR_SUNKENOUTER, BF_RECT);
    }
    if (listImage) images->Draw(ACanvas, x, y, FImageIndex, !dis); // greyed when disabled
    else ACanvas->Draw(x, y, FBitmap.get());
  } else if (FChecked) {
    DrawCheck(ACanvas, ARect.Left + (col - 8) / 2, ARect.Top + (ARect.Height() - 8) / 2, FRadioItem,
              fg);
  }
  // The image or mark was drawn through the same canvas and may have left other settings on the
  // device context, so the handle, background mode and text colour are set again before the text.
  dc = ACanvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(fg));
  // Caption and shortcut share this rectangle, one aligned left and the other right; the gap added
  // in MeasureItem keeps them apart.
  TRect text(ARect.Left + col, ARect.Top, ARect.Right - ArrowColumn, ARect.Bottom);
  DrawText(dc, FCaption.c_str(), int(FCaption.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (FShortCut) {
    AnsiString sc = ShortCutToText(FShortCut);
    DrawText(dc, sc.c_str(), int(sc.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
}

TComponent* TMenuItem::GetParentComponent() const {
  // The root item is internal, so its direct children name the menu itself as their parent.
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Insert refuses an item that still has a parent, so the old one is left first. A null or any
  // other kind of component leaves the item detached.
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* c : FItems)
    if (c->Owner() == Root) Proc(c);
}

// ---------------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  FItems.reset(new TMenuItem(nullptr));
  FItems->FMenu = this;
  FImageChangeLink.reset(new TChangeLink);
  FImageChangeLink->SetOnChange(MakeEvent<&TMenu::ImageListChange>(this));
}

TMenu::~TMenu() {
  // The link must be unregistered while it still exists. DestroyHandle comes before the items go,
  // because it clears their handles; otherwise their destructors would destroy sub-menus that
  // already went with the root.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImageChangeLink.reset();
  DestroyHandle();
  FItems.reset();
}

bool TMenu::HandleAllocated() const { return FItems->FHandle && IsMenu(FItems->FHandle); }

HMENU TMenu::Handle() {
  if (HandleAllocated()) return FItems->FHandle;
  // None yet, or destroyed with the window that showed it: build from the items.
  struct TClear {
    static void Run(TMenuItem* I) {
      I->FHandle = nullptr;
      for (TMenuItem* c : I->FItems) Run(c);
    }
  };
  // When the root handle was destroyed its sub-menus went with it, so the handles stored in the
  // items are cleared before new ones are made.
  TClear::Run(FItems.get());
  // RebuildItems does nothing unless the root has a live handle, so this must be set first.
  FItems->FHandle = IsBar() ? CreateMenu() : CreatePopupMenu();
  RebuildItems();
  return FItems->FHandle;
}

void TMenu::RebuildItems() {
  // The items of every built handle are laid in again; the handles themselves stay, so a shown
  // bar or a menu being tracked keeps them.
  struct TRebuild {
    // RemoveMenu detaches a sub-menu without destroying it, which lets the recursion reuse the
    // handles stored in the items.
    static void Run(TMenuItem* P, HMENU H) {
      while (GetMenuItemCount(H) > 0) RemoveMenu(H, 0, MF_BYPOSITION);
      for (TMenuItem* c : P->FItems) {
        if (!c->FVisible) continue;
        AnsiString text;
        MENUITEMINFO mi = ItemInfo(c, text);
        if (!c->FItems.empty()) {
          if (!c->FHandle || !IsMenu(c->FHandle)) c->FHandle = CreatePopupMenu();
          Run(c, c->FHandle);
          mi.fMask |= MIIM_SUBMENU;
          mi.hSubMenu = c->FHandle;
        } else if (c->FHandle) {
          // The item has lost its last child; its old sub-menu is already detached and would
          // otherwise stay allocated.
          DestroyMenu(c->FHandle);
          c->FHandle = nullptr;
        }
        // Inserting at the current count appends, so the entries follow the order of FItems with
        // the hidden ones left out.
        InsertMenuItem(H, UINT(GetMenuItemCount(H)), true, &mi);
      }
    }
  };
  if (HandleAllocated()) TRebuild::Run(FItems.get(), FItems->FHandle);
}

void TMenu::DestroyHandle() {
  if (!FItems->FHandle) return;
  HMENU h = FItems->FHandle;
  struct TClear {
    static void Run(TMenuItem* I) {
      I->FHandle = nullptr;
      for (TMenuItem* c : I->FItems) Run(c);
    }
  };
  // Cleared through the whole tree before DestroyMenu, so that no item keeps a handle that is
  // destroyed along with the root.
  TClear::Run(FItems.get());
  DestroyMenu(h); // sub-menus go with it
}

void TMenu::SetOwnerDraw(bool Value) {
  if (!SetIfChanged(FOwnerDraw, Value)) return;
  FItems->MenuChanged(true);
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages.Set(Value);
  if (Value) Value->RegisterChanges(FImageChangeLink.get());
  // Whether an item is owner-drawn depends on the image list, so the entries are laid in again
  // with fresh flags.
  FItems->MenuChanged(true);
}

void TMenu::ImageListChange(TObject*) { FItems->MenuChanged(true); }

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FImages.Notification(AComponent, Operation)) FItems->MenuChanged(true);
}

void TMenu::Loaded() {
  TComponent::Loaded();
  if (HandleAllocated()) FItems->MenuChanged(true);
}

void TMenu::MenuChanged(TObject*, TMenuItem* Source, bool Rebuild) {
  if (FOnChange) FOnChange(this, Source, Rebuild);
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc =
      ShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
  TMenuItem* item = FindShortCut(FItems.get(), sc);
  if (!item) return false;
  item->Click();
  return true;
}

// Searches depth-first and, unlike FindShortCut, also finds hidden and disabled items; the check
// for enabled is left to Click.
TMenuItem* TMenu::FindItem(uintptr_t Value, TFindItemKind Kind) const {
  struct TFind {
    static TMenuItem* Run(TMenuItem* I, uintptr_t V, TFindItemKind K) {
      for (TMenuItem* c : I->FItems) {
        bool hit = K == fkCommand  ? c->FCommand == V
                   : K == fkHandle ? c->FHandle && reinterpret_cast<uintptr_t>(c->FHandle) == V
                                   : c->FShortCut && c->FShortCut == V;
        if (hit) return c;
        if (TMenuItem* d = Run(c, V, K)) return d;
      }
      return nullptr;
    }
  };
  // The recursive search looks only at children, so the root's own handle is tested here.
  // DispatchPopup needs it when the popup menu itself opens, not one of its sub-menus.
  if (Kind == fkHandle && FItems->FHandle && reinterpret_cast<uintptr_t>(FItems->FHandle) == Value)
    return FItems.get();
  return TFind::Run(FItems.get(), Value, Kind);
}

bool TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU AHandle) {
  // An action's update may insert items into this menu, so the loop below walks a copy of the
  // list.
  TMenuItem* item = FindItem(reinterpret_cast<uintptr_t>(AHandle), fkHandle);
  if (!item) return false;
  // The items' actions refresh their state before the menu shows (the parent's OnClick does not
  // run).
  for (TMenuItem* c : std::vector<TMenuItem*>(item->FItems)) c->InitiateAction();
  return true;
}

bool TMenu::DispatchMeasureItem(void* Data) {
  auto* mis = static_cast<MEASUREITEMSTRUCT*>(Data);
  if (!mis || mis->CtlType != ODT_MENU) return false;
  TMenuItem* item = FindItem(mis->itemID, fkCommand);
  if (!item) return false;
  // The measure message brings no device context, so a temporary one in memory serves for the text
  // sizes. It gets the same menu font as in DispatchDrawItem, so that measured and drawn widths
  // agree.
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas c;
  c.SetHandle(dc);
  if (Screen) c.Font()->Assign(Screen->MenuFont());
  int w = int(mis->itemWidth), h = int(mis->itemHeight);
  item->MeasureItem(&c, w, h);
  // The canvas lets go of the context before it is deleted.
  c.SetHandle(nullptr);
  DeleteDC(dc);
  // The fields are unsigned, so a negative size from a handler is raised to 0; -1 would otherwise
  // become 4294967295.
  mis->itemWidth = UINT(std::max(w, 0));
  mis->itemHeight = UINT(std::max(h, 0));
  return true;
}

bool TMenu::DispatchDrawItem(void* Data) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(Data);
  if (!dis || dis->CtlType != ODT_MENU) return false;
  TMenuItem* item = FindItem(dis->itemID, fkCommand);
  if (!item) return false;
  TOwnerDrawState s;
  if (dis->itemState & ODS_SELECTED) s.Include(odSelected);
  if (dis->itemState & ODS_GRAYED) s.Include(odGrayed);
  if (dis->itemState & ODS_DISABLED) s.Include(odDisabled);
  if (dis->itemState & ODS_CHECKED) s.Include(odChecked);
  if (dis->itemState & ODS_FOCUS) s.Include(odFocused);
  if (dis->itemState & ODS_DEFAULT) s.Include(odDefault);
  TCanvas c;
  c.SetHandle(dis->hDC);
  if (Screen) c.Font()->Assign(Screen->MenuFont());
  item->AdvancedDrawItem(&c, dis->rcItem, s, item->FParent == FItems.get() && IsBar());
  // The context belongs to the sender of the message, so it is detached here and not deleted.
  c.SetHandle(nullptr);
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

bool DispatchMenuMessage(TMenu* Menu, TMessage& Message) {
  if (!Menu) return false;
  switch (Message.Msg) {
  case WM_COMMAND:
    // A menu choice has both values at zero. A control sends its window handle in LParam, and an
    // accelerator or notification code sits in the high word; those are left to the caller.
    if (Message.LParam != 0 || HiWord(Message.WParam) != 0) return false;
    if (!Menu->DispatchCommand(LoWord(Message.WParam))) return false;
    Message.Result = 0;
    return true;
  case WM_INITMENUPOPUP:
    if (!Menu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam))) return false;
    Message.Result = 0;
    return true;
  case WM_MEASUREITEM:
    if (!Menu->DispatchMeasureItem(reinterpret_cast<void*>(Message.LParam))) return false;
    Message.Result = 1;
    return true;
  case WM_DRAWITEM:
    if (!Menu->DispatchDrawItem(reinterpret_cast<void*>(Message.LParam))) return false;
    Message.Result = 1;
    return true;
  default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// TMainMenu, TPopupMenu

TMainMenu::~TMainMenu() { SetWindowHandle(nullptr); }

void TMainMenu::SetWindowHandle(HWND Value) {
  // Takes the bar off the old window only if that window still shows this menu. HandleAllocated is
  // asked first because Handle() would otherwise build a new menu just for the comparison. The
  // destructor passes null, so the bar is detached before the base class destroys the handle.
  if (FWindowHandle && IsWindow(FWindowHandle) && HandleAllocated() &&
      GetMenu(FWindowHandle) == Handle())
    ::SetMenu(FWindowHandle, nullptr);
  FWindowHandle = Value;
  if (Value) ::SetMenu(Value, Handle());
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  if (FWindowHandle && IsWindow(FWindowHandle)) {
    // Handle() may have built a new menu in place of a destroyed one, so the window is given the
    // current handle if it shows another.
    if (GetMenu(FWindowHandle) != Handle()) ::SetMenu(FWindowHandle, Handle());
    // Changes to the bar of a visible window do not appear until it is redrawn.
    DrawMenuBar(FWindowHandle);
  }
  TMenu::MenuChanged(Sender, Source, Rebuild);
}

TPopupMenu::~TPopupMenu() {
  // A menu destroyed while it is shown must leave the list, or the popup window would go on
  // sending messages to it.
  auto& shown = PopupList().Shown;
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

HWND TPopupMenu::PopupListWindow() { return PopupList().Window(); }

void TPopupMenu::DoPopup(TObject* Sender) {
  if (FOnPopup) FOnPopup(Sender);
}

void TPopupMenu::Popup(int X, int Y) {
  // Runs before the handle is fetched and tracked, so the handler can still change the items that
  // will be shown.
  DoPopup(this);
  HMENU h = Handle();
  HWND owner = PopupListWindow();
  auto& shown = PopupList().Shown;
  LRESULT cmd;
  {
    // Must be on the list before tracking starts: the messages that refresh, measure and draw the
    // items arrive during TrackPopupMenu. The scope exit takes the menu off again even when an
    // exception passes through.
    shown.push_back(this);
    TScopeExit hidden(
        [&] { shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end()); });
    cmd =
        TrackPopupMenu(h, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, 0, owner, nullptr);
  }
  // TPM_RETURNCMD makes the choice come back as the result instead of a WM_COMMAND, so the click
  // runs here, after tracking has ended. The item is looked up again by id, and 0 means the menu
  // was closed without a choice.
  if (cmd)
    if (TMenuItem* item = FindItem(uintptr_t(cmd), fkCommand)) item->Click();
  PostMessage(nullptr, WM_NULL, 0, 0);
}
