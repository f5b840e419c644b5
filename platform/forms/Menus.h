#pragma once
// Menus: items with captions, "&" accelerators, "-" separators, check marks, radio groups,
// shortcuts, images and OnClick; the main menu of a form (a menu bar of the form's window; its
// shortcuts are tried before the focused control sees a key) and popup menus shown as real menu
// windows; owner drawing through OnMeasureItem/OnDrawItem/OnAdvancedDrawItem; shortcut texts
// ("Ctrl+P", "Alt+X", "F1").
//
// Each menu keeps window-layer menu handles built from its items (Handle): a property change
// updates the item in place, a change of the item tree rebuilds them; either way the menu's
// OnChange (MenuChanged) tells listeners.

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Actions.h"
#include "platform/classes/Classes.h"
#include "platform/forms/Controls.h"
#include "platform/forms/StdCtrls.h" // TOwnerDrawState

class TMenu;
class TMenuItem;
class TBitmap;
class TCanvas;
class TCustomImageList;
class TChangeLink;
class TMenuActionLink;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// "Ctrl+Home" from Ctrl | VK_HOME; "" for 0 or a key without a name.
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse, ignoring letter case; 0 for text that names no shortcut.
TShortCut TextToShortCut(const AnsiString& Text);
TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt);

// Where an item starts a new column. No break is TMenuBreak(0), mbNoBreak: the name mbNone is the
// window layer's "no mouse button".
enum TMenuBreak : int { mbBreak = 1, mbBarBreak = 2 };
constexpr TMenuBreak mbNoBreak = TMenuBreak(0);
// Stored descriptions name the values as the class library does: mbNone, mbBreak, mbBarBreak.
inline PTypeInfo TypeInfoOf(TMenuBreak*) {
  static const TTypeInfo Info =
      detail::MakeEnumTypeInfo("TMenuBreak", "mbNone, mbBreak, mbBarBreak");
  return &Info;
}
enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

using TMenuChangeEvent = TEvent<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;
using TMenuDrawItemEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

class TMenuItem : public TComponent {
  DECLARE_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool IsLine() const { return FCaption == "-"; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  // A click toggles Checked (a radio item only checks itself) before OnClick runs.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // A picture of the item's own, drawn in the image column (transparently when the bitmap is
  // transparent) when no image of the list is; created empty on first read. Writing copies the
  // bitmap, nil frees it; a change of the bitmap redraws the item.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  bool HasBitmap() const;
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  TMenuDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TMenuDrawItemEvent Value);
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem() const { return FOnAdvancedDrawItem; }
  void SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value);
  TMenuMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMenuMeasureItemEvent Value);

  // The id of the item in WM_COMMAND, WM_MEASUREITEM and WM_DRAWITEM, unique in the process.
  Word Command() const { return FCommand; }
  // The popup menu of an item with sub-items (built with the menu's handles); 0 for a leaf.
  HMENU Handle();
  // The image list items are drawn from: the nearest parent's sub-menu images, else the menu's.
  TCustomImageList* GetImageList() const;
  TMenu* GetParentMenu() const;
  // Whether the platform asks the item to measure and draw itself.
  bool IsOwnerDraw() const;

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
  // Runs the action, or OnClick (enabled items only).
  virtual void Click();
  // Lets the linked action refresh the item's state (its OnUpdate).
  void InitiateAction();

  // Owner drawing, as the menu window asks for it: the default look unless the events take over.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  virtual void AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State,
                                bool TopLevel);
  void DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  // Tells the menu: Rebuild true when the item tree changed, false when only a property did.
  void MenuChanged(bool Rebuild);

private:
  friend class TMenu;
  friend class TMenuActionLink;
  void DoActionChange(TObject* Sender);
  void UpdateItem(); // pushes the properties into the built handle, in place
  void DrawDefault(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
  void BitmapChanged(TObject* Sender);
  AnsiString FCaption;
  bool FChecked = false, FEnabled = true, FVisible = true, FRadioItem = false, FDefault = false;
  bool FAutoCheck = false;
  Byte FGroupIndex = 0;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  TMenuBreak FBreak = mbNoBreak;
  AnsiString FHint;
  TNotifyEvent FOnClick;
  TMenuDrawItemEvent FOnDrawItem;
  TAdvancedMenuDrawItemEvent FOnAdvancedDrawItem;
  TMenuMeasureItemEvent FOnMeasureItem;
  std::unique_ptr<TMenuActionLink> FActionLink;
  std::unique_ptr<TBitmap> FBitmap;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr; // the menu whose root this is
  Word FCommand = 0;
  HMENU FHandle = nullptr; // the built popup (or, for a root, the menu) handle
};

// The link of a menu item to its action: caption, checked, enabled, hint, image, shortcut and
// visible follow the action, and a click runs it.
class TMenuActionLink : public TActionLink {
  DECLARE_CLASS(TMenuActionLink, TActionLink)
public:
  explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FClient(AClient) {}
  void SetCaption(const AnsiString& Value) override { FClient->SetCaption(Value); }
  void SetChecked(bool Value) override { FClient->SetChecked(Value); }
  void SetEnabled(bool Value) override { FClient->SetEnabled(Value); }
  void SetHint(const AnsiString& Value) override { FClient->SetHint(Value); }
  void SetImageIndex(int Value) override { FClient->SetImageIndex(Value); }
  void SetShortCut(TShortCut Value) override { FClient->SetShortCut(Value); }
  void SetVisible(bool Value) override { FClient->SetVisible(Value); }

private:
  TMenuItem* FClient;
};

class TMenu : public TComponent {
  DECLARE_CLASS(TMenu, TComponent)
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems.get(); }
  // The menu handle built from the items (a menu bar for a main menu, a popup otherwise).
  HMENU Handle();
  bool HandleAllocated() const;
  bool OwnerDraw() const { return FOwnerDraw; }
  virtual void SetOwnerDraw(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TMenuChangeEvent OnChange() const { return FOnChange; }
  void SetOnChange(TMenuChangeEvent Value) { FOnChange = Value; }

  // Clicks the visible, enabled item (at any depth) with that shortcut; false when none.
  bool IsShortCut(Word Key, TShiftState Shift);
  // The item with that command, sub-menu handle or shortcut (at any depth); null when none.
  TMenuItem* FindItem(uintptr_t Value, TFindItemKind Kind) const;
  // A WM_COMMAND for one of the items: clicks it; false when the command is not ours.
  bool DispatchCommand(Word ACommand);
  // WM_INITMENUPOPUP for one of the sub-menus: the linked actions refresh their items; false
  // when the handle is not ours.
  bool DispatchPopup(HMENU AHandle);
  // WM_MEASUREITEM / WM_DRAWITEM for owner-drawn items of this menu; false when not ours.
  bool DispatchMeasureItem(void* MeasureItemStruct);
  bool DispatchDrawItem(void* DrawItemStruct);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

protected:
  // An item changed (Rebuild: its tree); the handles follow, then OnChange fires.
  virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
  virtual bool IsBar() const { return false; }
  void DestroyHandle();
  void RebuildItems();

private:
  friend class TMenuItem;
  void ImageListChange(TObject* Sender);
  std::unique_ptr<TMenuItem> FItems;
  bool FOwnerDraw = false;
  TComponentRef<TCustomImageList> FImages{this};
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TMenuChangeEvent FOnChange;
};

// Serves WM_COMMAND, WM_INITMENUPOPUP, WM_MEASUREITEM and WM_DRAWITEM meant for Menu's items
// (the form for its main menu, the popup list window for popup menus); false when not Menu's.
bool DispatchMenuMessage(TMenu* Menu, TMessage& Message);

class TMainMenu : public TMenu {
  DECLARE_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  ~TMainMenu() override;
  // The window showing this menu as its bar (set by the form); 0 when none.
  HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(HWND Value);

protected:
  bool IsBar() const override { return true; }
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;

private:
  HWND FWindowHandle = nullptr;
};

class TPopupMenu : public TMenu {
  DECLARE_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  ~TPopupMenu() override;
  // OnPopup, then the menu at screen point (X, Y) until it is closed, then the chosen item's
  // click, then a WM_NULL is posted so that a waiting loop wakes up.
  virtual void Popup(int X, int Y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TNotifyEvent OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = Value; }

  // The window that owns every popup menu while it is shown and receives its messages.
  static HWND PopupListWindow();

protected:
  virtual void DoPopup(TObject* Sender);

private:
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TNotifyEvent FOnPopup;
};
