#pragma once
// Menus: items with captions, "&" accelerators, "-" separators, check marks, shortcuts and
// OnClick; the main menu of a form (its shortcuts are tried before the focused control sees a
// key) and popup menus; shortcut texts ("Ctrl+P", "Alt+X", "F1").

#include <functional>
#include <vector>

#include "platform/classes/Actions.h"
#include "platform/classes/Classes.h"
#include "platform/forms/Controls.h"

class TMenu;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// "Ctrl+Home" from Ctrl | VK_HOME; "" for 0 or a key without a name.
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse, ignoring letter case; 0 for text that names no shortcut.
TShortCut TextToShortCut(const AnsiString& Text);
TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt);

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value) { FCaption = Value; }
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value) { FRadioItem = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const; // EListError out of range
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Delete(int Index);
  void Clear();
  int IndexOf(TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  TMenuItem* Find(const AnsiString& ACaption) const; // "&" ignored
  // Runs OnClick (enabled items only).
  virtual void Click();

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  friend class TMenu;
  AnsiString FCaption;
  bool FChecked = false, FEnabled = true, FVisible = true, FRadioItem = false, FDefault = false;
  Byte FGroupIndex = 0;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  AnsiString FHint;
  TNotifyEvent FOnClick;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr; // the menu whose root this is
};

class TMenu : public TComponent {
  DECLARE_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems; }
  // Clicks the visible, enabled item (at any depth) with that shortcut; false when none.
  bool IsShortCut(Word Key, TShiftState Shift);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

private:
  TMenuItem* FItems;
};

class TMainMenu : public TMenu {
  DECLARE_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

// Chooses the item a shown popup menu ends with (null: dismissed). Tests install one; with
// none, a popup is dismissed at once.
using TPopupMenuScript = std::function<TMenuItem*(class TPopupMenu* Menu, int X, int Y)>;
void SetPopupMenuScript(TPopupMenuScript Script);

class TPopupMenu : public TMenu {
  DECLARE_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  // OnPopup, then the menu until it is closed (the chosen item clicked), then a WM_NULL is
  // posted so that a waiting loop wakes up.
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TNotifyEvent OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = Value; }

private:
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TNotifyEvent FOnPopup;
};
