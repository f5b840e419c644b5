#pragma once
// The form skin: a panel dropped on a form that gives the whole window a skin. It takes the
// platform caption and frame away, covers the form's client area inside a coloured border of
// its own, embeds a TsuiTitleBar at its top, shows a TsuiMainMenu as a flat bar of buttons under
// the title bar, follows activation, sizing and maximising through the form's window procedure
// (which it replaces, keeping the previous one in front) and routes the menu's short-cut keys.
//
// A form holds at most one TsuiForm: a second one raises from its constructor. Width and Height
// are the skin's own: writing them resizes the form around the skin.
//
// The skin's window procedure stays on the form for the form's life; a skin freed before its
// form hands the form its previous procedure back.

#include <memory>

#include "controls/skin/SUITitleBar.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

class TMainMenu;
class TToolBar;
class TToolButton;
class TsuiMainMenu;
class TsuiMenuBar;

class TsuiForm : public TCustomPanel {
  DECLARE_CLASS(TsuiForm, TCustomPanel)
public:
  using FactoryArg = TComponent;
  static constexpr int ResizeMargin = 5;
  explicit TsuiForm(TComponent* AOwner);
  ~TsuiForm() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  bool TitleBarCustom() const;
  void SetTitleBarCustom(bool Value);
  TsuiFileTheme* FileTheme() const { return FFileTheme; }
  void SetFileTheme(TsuiFileTheme* Value);
  TsuiUIStyle UIStyle() const { return FUIStyle; }
  void SetUIStyle(TsuiUIStyle Value);
  bool UIStyleAutoUpdateSub() const { return FUIStyleAutoUpdateSub; }
  void SetUIStyleAutoUpdateSub(bool Value) { FUIStyleAutoUpdateSub = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  int BorderWidth() const { return FBorderWidth; }
  // Keeps the skin's Width and Height: the form grows or shrinks around them.
  void SetBorderWidth(int Value);
  bool TitleBarVisible() const;
  void SetTitleBarVisible(bool Value);
  AnsiString Caption() const;
  // The title bar's caption and the form's caption.
  void SetCaption(const AnsiString& Value);
  TCustomPanel* FormPanel() const { return FFormPanel; }
  // The skin itself is refused with an error dialog.
  void SetFormPanel(TCustomPanel* Value);
  TsuiTitleBarButtons* TitleBarButtons() const;
  void SetTitleBarButtons(TsuiTitleBarButtons* Value);
  TsuiTitleBarSections* TitleBarSections() const;
  void SetTitleBarSections(TsuiTitleBarSections* Value);
  bool TitleBarDrawAppIcon() const;
  void SetTitleBarDrawAppIcon(bool Value);
  TFont* Font() const;
  void SetFont(TFont* Value);
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  TColor MenuBarColor() const { return FMenuBarColor; }
  void SetMenuBarColor(TColor Value);
  int MenuBarHeight() const { return FMenuBarHeight; }
  void SetMenuBarHeight(int Value);
  // The form becomes Value + 2 x BorderWidth wide.
  int Width() const { return TCustomPanel::Width(); }
  void SetWidth(int Value);
  // The form becomes Value + BorderWidth + BorderWidth / 2 high.
  int Height() const { return TCustomPanel::Height(); }
  void SetHeight(int Value);
  int RoundCorner() const;
  // Ignored for an MDI child form.
  void SetRoundCorner(int Value);
  TsuiTitleBarButtonClickEvent OnTitleBarCustomBtnsClick() const;
  void SetOnTitleBarCustomBtnsClick(TsuiTitleBarButtonClickEvent Value);
  TsuiTitleBarButtonClickEvent OnTitleBarHelpBtnClick() const;
  void SetOnTitleBarHelpBtnClick(TsuiTitleBarButtonClickEvent Value);

  // Bounds over the form's client area inside the border (from y = 0 under a visible title
  // bar, else from y = BorderWidth).
  void PlaceOnForm();
  // The border strips on the form's canvas.
  void PaintBorders();
  void CreateMenuBar();
  void RemoveMenuBar();
  void RebuildMenuBar();
  void SyncMenuBar();
  void UpdateMenuBarFont();
  // 1 when the form counts as active and Menu ran the key as one of its short-cuts; else 0.
  int HandleMenuShortCut(Word Key, TShiftState Shift);

  TsuiTitleBar* TitleBar() const { return FTitleBar; }
  TToolBar* MenuBar() const;
  TCustomForm* OwnerForm() const { return FForm; }
  // The form's border style when the skin was created was bsSizeable (or bsSizeToolWin).
  bool CreatedSizeable() const;
  TFormBorderStyle CreatedBorderStyle() const { return FCreatedBorderStyle; }

  // The menu bar's look (the TsuiMainMenu's, else the skin's) and its drawing.
  void DrawMenuBarButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                         bool& DefaultDraw);
  void DrawMenuBarBackground(TCanvas* ACanvas, const TRect& R);

protected:
  void Paint() override;

private:
  void FormWndProc(TMessage& Message);
  void AppMessageHook(TMsg& Msg, bool& Handled);
  bool IsMDIChild() const;
  void MenuLook(TsuiUIStyle& Look, TsuiFileTheme*& Theme) const;
  TCustomForm* FForm = nullptr;
  TsuiTitleBar* FTitleBar = nullptr; // owned as a component
  TsuiMenuBar* FMenuBar = nullptr;   // owned as a component; null without a menu
  TWndMethod FOldWndProc;
  bool FHookedWndProc = false;
  bool FInstalledAppHook = false;
  TFormBorderStyle FCreatedBorderStyle = bsNone;
  TRect FCreatedBounds;
  bool FCreatedMaximized = false;
  int FNonClientWidth = 0, FNonClientHeight = 0;
  TsuiUIStyle FUIStyle = DeepBlue;
  TComponentRef<TsuiFileTheme> FFileTheme{this};
  bool FUIStyleAutoUpdateSub = false;
  TColor FBorderColor = clBlack;
  int FBorderWidth = 0;
  TComponentRef<TCustomPanel> FFormPanel{this};
  TComponentRef<TMainMenu> FMenu{this};
  TColor FMenuBarColor = clBtnFace;
  int FMenuBarHeight = 22;
};

// Whether Form counts as active for its title bar and its menu short-cuts: without a main form,
// its own Active flag; an MDI main form always; none while the application is not active (no
// window of it is active); then the main form (and a null form); another form, its Active flag.
// (No MDI client window exists in this layer to ask for the active MDI child.)
bool IsFormActive(TCustomForm* Form);

namespace detail {
// The sizing state all form skins share: a counter and a scrolled-child flag.
int& SkinSizeCounter();
bool& SkinScrolledChild();
} // namespace detail
