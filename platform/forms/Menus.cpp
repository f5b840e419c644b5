// Menu items, menus and shortcut texts.

#include "platform/forms/Menus.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TMenuItem, TComponent)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Checked, false)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_DEFAULT(RadioItem, false)
  PUBLISH_PROPERTY_DEFAULT(Default, false)
  PUBLISH_PROPERTY_DEFAULT(GroupIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(ShortCut, 0)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY(Hint)
  PUBLISH_PROPERTY(OnClick)
END_PUBLISHED(TMenuItem, TComponent)

IMPLEMENT_CLASS(TMenu, TComponent)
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
const TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

AnsiString KeyName(Word Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return AnsiString(1, char(Key));
  if (Key >= VK_F1 && Key <= VK_F12) {
    AnsiString name = "F"; // appended rather than "F" + ..., which GCC 12 misreads as overlapping
    name += IntToStr(Key - VK_F1 + 1);
    return name;
  }
  for (const TKeyName& k : KeyNames)
    if (k.Key == Key) return k.Name;
  return "";
}

TPopupMenuScript& PopupScript() {
  static TPopupMenuScript s;
  return s;
}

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
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->ShortCut() == SC && SC != 0) return c;
    if (TMenuItem* d = FindShortCut(c, SC)) return d;
  }
  return nullptr;
}
} // namespace

TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt) {
  if (Key & 0xFF00) return 0;
  return TShortCut(Key | (Shift ? scShift : 0) | (Ctrl ? scCtrl : 0) | (Alt ? scAlt : 0));
}

AnsiString ShortCutToText(TShortCut SC) {
  AnsiString name = KeyName(Word(SC & 0xFF));
  if (name.empty()) return "";
  AnsiString r;
  if (SC & scShift) r += "Shift+";
  if (SC & scCtrl) r += "Ctrl+";
  if (SC & scAlt) r += "Alt+";
  return r + name;
}

TShortCut TextToShortCut(const AnsiString& Text) {
  AnsiString rest = Text;
  TShortCut mods = 0;
  for (;;) {
    bool found = false;
    for (auto [prefix, bit] : {std::pair<const char*, TShortCut>{"Shift+", scShift},
                              {"Ctrl+", scCtrl}, {"Alt+", scAlt}}) {
      size_t n = strlen(prefix);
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
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  while (!FItems.empty()) {
    TMenuItem* c = FItems.back();
    FItems.pop_back();
    c->FParent = nullptr;
    delete c;
  }
  if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= int(FItems.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(int(FItems.size()), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (Index < 0 || Index > int(FItems.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const AnsiString& ACaption) const {
  for (TMenuItem* c : FItems)
    if (SameText(StripAmp(c->FCaption), StripAmp(ACaption))) return c;
  return nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  // Radio items of one group exclude each other.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* s : FParent->FItems)
      if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::Click() {
  if (FEnabled && FOnClick) FOnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* c : FItems)
    if (c->Owner() == Root) Proc(c);
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  FItems = new TMenuItem(nullptr);
  FItems->FMenu = this;
}

TMenu::~TMenu() { delete FItems; }

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TShortCut sc = ShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
  TMenuItem* item = FindShortCut(FItems, sc);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void SetPopupMenuScript(TPopupMenuScript Script) { PopupScript() = std::move(Script); }

void TPopupMenu::Popup(int X, int Y) {
  if (FOnPopup) FOnPopup(this);
  TMenuItem* chosen = PopupScript() ? PopupScript()(this, X, Y) : nullptr;
  if (chosen) chosen->Click();
  PostMessage(nullptr, WM_NULL, 0, 0);
}
