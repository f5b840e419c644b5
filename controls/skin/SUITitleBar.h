#pragma once
// The skinned caption bar: a row of picture sections (left cap, stretched middle, right cap), a
// caption, a control box or the application's icon at the left and caption buttons (close,
// maximise/restore, minimise, help, custom) at the right, each with normal, mouse-over and
// pressed pictures.
//
// A press where no button is moves the form (the press is handed to the form as a press on its
// caption, and the window layer's move loop follows the pointer); a double click there
// maximises or restores it. A control box without a menu of its own pops up the system menu
// (minimise, maximise/restore, close; each enabled when the bar has that button). Inside a form
// skin (TsuiForm) the bar rounds the window's top corners through the window region and
// answers the top sizing edge in its hit test.
//
// The collection's first button is the rightmost one; the control box sits at the left.

#include <functional>
#include <memory>
#include <vector>

#include "controls/skin/SUIPopupMenu.h"
#include "controls/skin/SUIThemes.h"
#include "platform/classes/Classes.h"
#include "platform/forms/ExtCtrls.h"

class TBitmap;
class TPicture;
class TCustomForm;
class TsuiFileTheme;
class TsuiTitleBar;

enum TsuiTitleBarBtnType { suiMax, suiMin, suiClose, suiHelp, suiControlBox, suiCustom };
DECLARE_ENUM_TYPEINFO(TsuiTitleBarBtnType, suiMax, suiMin, suiClose, suiHelp, suiControlBox,
                      suiCustom)
enum TsuiTitleBarAlign { suiLeft, suiRight, suiClient };
DECLARE_ENUM_TYPEINFO(TsuiTitleBarAlign, suiLeft, suiRight, suiClient)

using TsuiTitleBarButtonClickEvent = TEvent<void(TObject* Sender, int ButtonIndex)>;

// ---------------------------------------------------------------------------------------------
class TsuiTitleBarSection : public TCollectionItem {
  DECLARE_CLASS(TsuiTitleBarSection, TCollectionItem)
public:
  explicit TsuiTitleBarSection(TCollection* Collection);
  ~TsuiTitleBarSection() override;
  void Assign(TPersistent* Source) override;

  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TsuiTitleBarAlign Align() const { return FAlign; }
  // suiClient is refused with an error dialog when a section of the collection (this one
  // included) already has it; otherwise it also sets Stretch.
  void SetAlign(TsuiTitleBarAlign Value);
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  // Stays True for a suiClient section.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // Either value makes Width the picture's width when the picture holds a graphic.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

private:
  void PictureChanged(TObject* Sender);
  int FWidth = 10;
  TsuiTitleBarAlign FAlign = suiLeft;
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FAutoSize = false;
};

class TsuiTitleBarSections : public TOwnedCollection {
  DECLARE_CLASS(TsuiTitleBarSections, TOwnedCollection)
public:
  explicit TsuiTitleBarSections(TsuiTitleBar* TitleBar);
  TsuiTitleBarSection* Items(int Index) const { return ItemAs<TsuiTitleBarSection>(Index); }
  TsuiTitleBarSection* Add() { return AddAs<TsuiTitleBarSection>(); }
  TsuiTitleBar* TitleBar() const { return FTitleBar; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TsuiTitleBar* FTitleBar;
};

// ---------------------------------------------------------------------------------------------
class TsuiTitleBarButton : public TCollectionItem {
  DECLARE_CLASS(TsuiTitleBarButton, TCollectionItem)
public:
  explicit TsuiTitleBarButton(TCollection* Collection);
  ~TsuiTitleBarButton() override;
  // Visible, ButtonType, Transparent, Top, UIStyle, the three pictures and ControlBoxMenu, in
  // that order.
  void Assign(TPersistent* Source) override;

  TsuiUIStyle UIStyle() const { return FUIStyle; }
  // Stores the look and loads its pictures (with the title bar's FileTheme).
  void SetUIStyle(TsuiUIStyle Value);
  TsuiTitleBarBtnType ButtonType() const { return FButtonType; }
  // suiControlBox is refused with an error dialog when the collection already holds one (this
  // button included); otherwise stores the type and loads the look's pictures.
  void SetButtonType(TsuiTitleBarBtnType Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  int Top() const { return FTop; }
  void SetTop(int Value);
  TPopupMenu* ControlBoxMenu() const { return FControlBoxMenu; }
  void SetControlBoxMenu(TPopupMenu* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TPicture* PicNormal() const { return FPicNormal.get(); }
  void SetPicNormal(TPicture* Value);
  TPicture* PicMouseOn() const { return FPicMouseOn.get(); }
  void SetPicMouseOn(TPicture* Value);
  TPicture* PicMouseDown() const { return FPicMouseDown.get(); }
  void SetPicMouseDown(TPicture* Value);

  // Maximise: pictures 10-12 (restore) while the form is maximised, else 7-9; nothing for a
  // Custom bar or another button type.
  void UpdateMaxPictures();
  TsuiTitleBar* TitleBar() const;

private:
  void LoadLookPictures();
  void LoadPictures(int First);
  void Changed();
  TsuiUIStyle FUIStyle = DeepBlue;
  TsuiTitleBarBtnType FButtonType = suiCustom;
  bool FTransparent = false;
  int FTop = 2;
  TPopupMenu* FControlBoxMenu = nullptr;
  bool FVisible = true;
  std::unique_ptr<TPicture> FPicNormal, FPicMouseOn, FPicMouseDown;
};

class TsuiTitleBarButtons : public TOwnedCollection {
  DECLARE_CLASS(TsuiTitleBarButtons, TOwnedCollection)
public:
  explicit TsuiTitleBarButtons(TsuiTitleBar* TitleBar);
  TsuiTitleBarButton* Items(int Index) const { return ItemAs<TsuiTitleBarButton>(Index); }
  TsuiTitleBarButton* Add() { return AddAs<TsuiTitleBarButton>(); }
  TsuiTitleBar* TitleBar() const { return FTitleBar; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TsuiTitleBar* FTitleBar;
};

// ---------------------------------------------------------------------------------------------
// The bar's system menu: "Mi&nimize", "Ma&ximize/Restore", "-", "&Close".
class TsuiTitleBarPopupMenu : public TsuiPopupMenu {
  DECLARE_CLASS(TsuiTitleBarPopupMenu, TsuiPopupMenu)
public:
  explicit TsuiTitleBarPopupMenu(TsuiTitleBar* TitleBar);
  // Enables the items by the buttons the bar has, then shows the menu.
  void Popup(int X, int Y) override;
  TMenuItem* MinimizeItem() const { return Items()->Items(0); }
  TMenuItem* MaximizeItem() const { return Items()->Items(1); }
  TMenuItem* CloseItem() const { return Items()->Items(3); }
  // Item states as the next popup shows them.
  void UpdateItems();

private:
  void MinimizeClick(TObject* Sender);
  void MaximizeClick(TObject* Sender);
  void CloseClick(TObject* Sender);
  TsuiTitleBar* FTitleBar;
};

// ---------------------------------------------------------------------------------------------
class TsuiTitleBar : public TCustomPanel {
  DECLARE_CLASS(TsuiTitleBar, TCustomPanel)
public:
  using FactoryArg = TComponent;
  explicit TsuiTitleBar(TComponent* AOwner);
  ~TsuiTitleBar() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool Custom() const { return FCustom; }
  void SetCustom(bool Value) { FCustom = Value; }
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  // Re-applies UIStyle keeping the font colour.
  void SetFileTheme(TsuiFileTheme* Value);
  // With no sections the flag becomes False; otherwise the height becomes the first section's
  // picture height, whatever the value written.
  void SetAutoSize(bool Value) override;
  TsuiTitleBarSections* Sections() const { return FSections.get(); }
  void SetSections(TsuiTitleBarSections* Value);
  TsuiTitleBarButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TsuiTitleBarButtons* Value);
  int ButtonInterval() const { return FButtonInterval; }
  void SetButtonInterval(int Value);
  bool FormActive() const { return FFormActive; }
  void SetFormActive(bool Value);
  int LeftBtnXOffset() const { return FLeftBtnXOffset; }
  void SetLeftBtnXOffset(int Value);
  int RightBtnXOffset() const { return FRightBtnXOffset; }
  void SetRightBtnXOffset(int Value);
  bool DrawAppIcon() const { return FDrawAppIcon; }
  void SetDrawAppIcon(bool Value);
  int RoundCorner() const { return FRoundCorner; }
  // Stores; inside a form skin re-applies the window region.
  void SetRoundCorner(int Value);
  TsuiTitleBarButtonClickEvent OnCustomBtnsClick() const { return FOnCustomBtnsClick; }
  void SetOnCustomBtnsClick(TsuiTitleBarButtonClickEvent Value) { FOnCustomBtnsClick = Value; }
  TsuiTitleBarButtonClickEvent OnHelpBtnClick() const { return FOnHelpBtnClick; }
  void SetOnHelpBtnClick(TsuiTitleBarButtonClickEvent Value) { FOnHelpBtnClick = Value; }

  // The form the bar belongs to (its parent form); null when none.
  TCustomForm* ParentForm() const;
  // The bar sits in a form skin (its parent is a TsuiForm).
  bool InFormSkin() const;
  // Gives the form the rounded-top window region (inside a form skin only).
  void ApplyRegion();
  // Every maximise button refreshes its maximise/restore pictures.
  void UpdateMaxButtons();
  // The click of a button: maximise/restore, minimise, close, the control box's menu.
  void ButtonClick(int Index);
  void Minimize();
  // Runs the click of every maximise button.
  void MaximizeRestore();
  TsuiTitleBarPopupMenu* SystemMenu() const { return FSystemMenu; }

  // Run-time state of the last paint: the button under the mouse (-1: none), each button's
  // rectangle (empty for the hidden ones and the control box drawn as the icon) and where the
  // caption was written, with the text written there.
  int MouseOverButton() const { return FMouseOverButton; }
  TRect ButtonRect(int Index) const;
  TPoint CaptionPos() const { return FCaptionPos; }
  const AnsiString& ShownCaption() const { return FShownCaption; }
  TColor OutlineColor() const { return FOutlineColor; }

protected:
  void Paint() override;
  virtual void DrawSections(TBitmap* Buffer);
  virtual void DrawButtons(TBitmap* Buffer);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void DblClick() override;
  void FontChanged(TObject* Sender) override;

private:
  bool FCustom = false;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  std::unique_ptr<TsuiTitleBarSections> FSections;
  std::unique_ptr<TsuiTitleBarButtons> FButtons;
  TsuiTitleBarPopupMenu* FSystemMenu = nullptr; // owned as a component
  int FButtonInterval = 0;
  bool FFormActive = true;
  int FLeftBtnXOffset = 0, FRightBtnXOffset = 0;
  bool FDrawAppIcon = false;
  int FRoundCorner = 0;
  bool FPressed = false;
  int FMouseOverButton = -1; // index in Buttons; -1: none
  TColor FOutlineColor = clBlack;
  int FCaptionAreaHeight = 0, FCaptionTop = 0;
  bool FKeepFontColor = false; // set while the theme component changes
  std::vector<TRect> FButtonRects;
  TPoint FCaptionPos;
  AnsiString FShownCaption;
  TsuiTitleBarButtonClickEvent FOnCustomBtnsClick, FOnHelpBtnClick;
};

// Shortens Text from its end until Text + "..." is at most MaxWidth wide under Width (a text
// width function), then appends "..."; Text as it is when it fits. Removing stops at the empty
// text, so a space too small even for "..." shows "...".
AnsiString EllipsisCaption(const AnsiString& Text, int MaxWidth,
                           const std::function<int(const AnsiString&)>& Width);
