// Sections: the menu bar; construction and the look; properties; placing and painting; the
// menu bar's buttons; the form's window procedure and the application hook.

#include "controls/skin/SUIForm.h"

#include <algorithm>

#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMainMenu.h"
#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"

// Turns a panel placed on a form into the window's whole skin: border, title bar, menu bar and
// background. The constructor records how the form looked, takes its frame away and puts
// FormWndProc in place of the form's window procedure. From then on sizing, activation and hit
// tests reach the skin through that procedure, and menu keys also come through the application
// hook. Changes to look, border or size end in PlaceOnForm, which fits the panel inside the
// border, and mostly in PaintBorders, which draws the strips left free on the form's own canvas. A
// form's title bar and menu bar are raw pointers that Notification clears, so methods test them
// before use.
BEGIN_PUBLISHED(TsuiForm, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(TitleBarCustom, false)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY_DEFAULT(UIStyleAutoUpdateSub, false)
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)
  PUBLISH_PROPERTY(BorderWidth)
  PUBLISH_PROPERTY_DEFAULT(TitleBarVisible, true)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY(FormPanel)
  PUBLISH_PROPERTY(TitleBarButtons)
  PUBLISH_PROPERTY(TitleBarSections)
  PUBLISH_PROPERTY(TitleBarDrawAppIcon)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY(Menu)
  PUBLISH_PROPERTY_AS(MenuBarColor, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(MenuBarHeight, 22)
  PUBLISH_PROPERTY(Height)
  PUBLISH_PROPERTY(Width)
  PUBLISH_PROPERTY(RoundCorner)
  PUBLISH_PROPERTY(PopupMenu)
  PUBLISH_PROPERTY(OnTitleBarCustomBtnsClick)
  PUBLISH_PROPERTY(OnTitleBarHelpBtnClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnMouseUp)
END_PUBLISHED(TsuiForm, TCustomPanel)

namespace {

// Theme keys handed to ThemeColor, except KeyFormBorderWidth, which is read as a number through
// ThemeInt.
constexpr int KeyFormBackground = 15;
constexpr int KeyFormBorder = 16;
constexpr int KeyFormBorderWidth = 17;
constexpr int KeyMenuSelectedBorder = 18;
constexpr int KeyMenuSelected = 19;
constexpr int KeyMenuSelectedFont = 20;

const char* const SecondSkinError =
    "Sorry, You can create only one TsuiForm component in one form!";
const char* const FormPanelError = "Sorry, you can't select the Form assign to FormPanel property";

} // namespace

namespace detail {
// The function-local static gives the whole program one counter, and the reference lets
// FormWndProc raise it in place.
int& SkinSizeCounter() {
  static int counter = 0;
  return counter;
}
bool& SkinScrolledChild() {
  static bool scrolled = false;
  return scrolled;
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// The menu bar: a flat tool bar whose background the skin paints in the MacOS look.
class TsuiMenuBar : public TToolBar {
  DECLARE_CLASS(TsuiMenuBar, TToolBar)
public:
  // The skin is both the bar's owner and the object its Paint calls back into.
  explicit TsuiMenuBar(TsuiForm* Skin) : TToolBar(Skin), FSkin(Skin) {}

protected:
  void Paint() override {
    // The tool bar paints first. DrawMenuBarBackground adds nothing unless the menu's look is
    // MacOS, so in other looks this result stands.
    TToolBar::Paint();
    FSkin->DrawMenuBarBackground(Canvas(), ClientRect());
  }

private:
  TsuiForm* FSkin;
};
IMPLEMENT_CLASS(TsuiMenuBar, TToolBar)

bool IsFormActive(TCustomForm* Form) {
  TCustomForm* main = Application->MainForm();
  if (!main) return Form && Form->Active();
  // This test stands before the GetActiveWindow test, so an MDI main form counts as active even
  // while the application is in the background.
  if (main->FormStyle() == fsMDIForm && Form == main) return true;
  if (!GetActiveWindow()) return false; // the application is not active
  if (!Form || Form == main) return true;
  return Form->Active();
}

// ---------------------------------------------------------------------------------------------
// Construction and the look

TsuiForm::TsuiForm(TComponent* AOwner) : TCustomPanel(AOwner) {
  // With an owner that is not a form the constructor stops here, leaving FForm and FTitleBar null.
  // That is why the accessors below test both.
  FForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FForm) return;
  // A second skin is refused before the window procedure and the application hook are touched, so
  // the throw leaves nothing of those to undo.
  for (int i = 0; i < FForm->ControlCount(); ++i)
    if (dynamic_cast<TsuiForm*>(FForm->Controls(i))) throw Exception(SecondSkinError);
  const bool designing = ComponentState().Contains(csDesigning);
  if (!designing) {
    FForm->Constraints()->SetMinHeight(50);
    FForm->Constraints()->SetMinWidth(125);
  }
  // Bounds and state are recorded before the frame is changed. The WM_SIZE branch uses them to
  // bring a form created maximised back to its own size.
  FCreatedBounds = FForm->BoundsRect();
  FCreatedMaximized = FForm->WindowState() == wsMaximized;
  FTitleBar = new TsuiTitleBar(this);
  FTitleBar->SetParent(this);
  FMenuBarColor = TCustomPanel::Color();
  FMenuBarHeight = 22;
  // Must be read before SetBorderStyle(bsNone) below, because CreatedSizeable and the maximise
  // handling go by the style the form started with.
  FCreatedBorderStyle = FForm->BorderStyle();
  // The size of the platform frame, used by SetWidth and SetHeight at design time, when the form
  // still has it. A form 416 wide with a client width of 400 gives 16.
  FNonClientWidth = FForm->TCustomForm::Width() - FForm->ClientWidth();
  FNonClientHeight = FForm->TCustomForm::Height() - FForm->ClientHeight();
  // Comes after the title bar is created so that the title bar receives the look too.
  SetUIStyle(DeepBlue);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  TCustomPanel::SetBorderWidth(0);
  SetAlign(alNone);
  // The visible caption lives in the title bar; the panel's own text is set to a blank.
  FTitleBar->SetCaption(FForm->Caption());
  TControl::SetCaption(" ");
  FForm->SetScaled(false);
  // In the designer the form keeps its frame and its own window procedure.
  if (designing) return;
  if (FForm->FormStyle() != fsMDIChild && FForm->FormStyle() != fsMDIForm)
    FForm->SetBorderStyle(bsNone);
  FForm->SetAutoScroll(false);
  // The previous procedure has to be saved before it is replaced: FormWndProc calls it for each
  // message and the destructor hands it back.
  FOldWndProc = FForm->WindowProc();
  FForm->SetWindowProc(TWndMethod::Bind<&TsuiForm::FormWndProc>(this));
  FHookedWndProc = true;
  // When the window already exists, the caption bit is also cleared from its live style.
  if (FForm->HandleAllocated()) {
    HWND h = FForm->Handle();
    SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~LONG_PTR(WS_CAPTION));
  }
  // A handler that is already set is left alone. FInstalledAppHook then stays false, so the
  // destructor does not clear a hook this skin never installed.
  if (!Application->OnMessage()) {
    Application->SetOnMessage(TMessageEvent::Bind<&TsuiForm::AppMessageHook>(this));
    FInstalledAppHook = true;
  }
}

TsuiForm::~TsuiForm() {
  // Only its own hook: one installed after it by someone else stays.
  if (FInstalledAppHook &&
      Application->OnMessage() == TMessageEvent::Bind<&TsuiForm::AppMessageHook>(this))
    Application->SetOnMessage(TMessageEvent());
  // A skin freed before its form must not be called by the form's messages afterwards.
  if (FHookedWndProc && FForm &&
      FForm->WindowProc() == TWndMethod::Bind<&TsuiForm::FormWndProc>(this))
    FForm->SetWindowProc(FOldWndProc);
  // Undoes the LinkForm(this) made by SetMenu before this object is gone.
  if (FMenu)
    if (auto* m = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) m->LinkForm(nullptr);
}

bool TsuiForm::IsMDIChild() const { return FForm && FForm->FormStyle() == fsMDIChild; }

bool TsuiForm::CreatedSizeable() const {
  return FCreatedBorderStyle == bsSizeable || FCreatedBorderStyle == bsSizeToolWin;
}

TToolBar* TsuiForm::MenuBar() const { return FMenuBar; }

// Reloads colours and border width from the theme, so values set earlier through SetBorderColor,
// SetBorderWidth or SetMenuBarColor are overwritten. FBorderWidth is written directly, not through
// SetBorderWidth: the form keeps its size and the skin panel takes up the difference in
// PlaceOnForm.
void TsuiForm::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  FBorderColor = ThemeColor(FFileTheme, Value, KeyFormBorder);
  FBorderWidth = ThemeInt(FFileTheme, Value, KeyFormBorderWidth);
  TCustomPanel::SetColor(ThemeColor(FFileTheme, Value, KeyFormBackground));
  SetMenuBarColor(TCustomPanel::Color());
  if (FTitleBar) {
    FTitleBar->SetFileTheme(FFileTheme);
    FTitleBar->SetUIStyle(Value);
    // Has to follow the title bar's SetUIStyle so that an MDI child ends with square corners
    // whatever the look brings.
    if (IsMDIChild()) FTitleBar->SetRoundCorner(0);
  }
  if (auto* m = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) {
    m->SetUIStyle(Value);
    m->SetFileTheme(FFileTheme);
  }
  // Child controls are restyled only when UIStyleAutoUpdateSub is on.
  if (FUIStyleAutoUpdateSub) PropagateTheme(this, Value, FFileTheme);
  PlaceOnForm();
  Invalidate();
  PaintBorders();
}

void TsuiForm::SetFileTheme(TsuiFileTheme* Value) {
  // The same theme again re-reads the look too: a theme component that loads a new file
  // assigns itself to its form's skinned controls, and the skin hands it on to its title bar.
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // Everything after this block deals with a component going away.
  if (Operation == opInsert) {
    // A platform main menu put on a skinned form: the skin shows only TsuiMainMenu.
    return;
  }
  FFormPanel.Notification(AComponent, Operation);
  if (FMenu.Notification(AComponent, Operation)) RemoveMenuBar();
  // When the theme component goes, the children and then the skin fall back to DeepBlue without a
  // file theme. Unlike in SetUIStyle, this does not depend on UIStyleAutoUpdateSub.
  if (FFileTheme.Notification(AComponent, Operation)) {
    PropagateTheme(this, DeepBlue, nullptr);
    SetUIStyle(DeepBlue);
  }
  // These are plain pointers, so clearing them here is what keeps the null tests elsewhere
  // meaningful after a bar is deleted.
  if (AComponent == FTitleBar) FTitleBar = nullptr;
  if (AComponent == FMenuBar) FMenuBar = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

bool TsuiForm::TitleBarCustom() const { return FTitleBar && FTitleBar->Custom(); }
void TsuiForm::SetTitleBarCustom(bool Value) {
  if (FTitleBar) FTitleBar->SetCustom(Value);
}

void TsuiForm::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  PlaceOnForm();
  PaintBorders();
}

// Both sizes are read before the border changes, because SetWidth calls PlaceOnForm, which
// recomputes width and height with the new border. At run time a skin 394 wide whose border goes
// from 3 to 5 makes the form grow from 400 to 394 + 2 * 5 = 404.
void TsuiForm::SetBorderWidth(int Value) {
  const int w = Width(), h = Height();
  FBorderWidth = Value;
  SetWidth(w);
  SetHeight(h);
  PlaceOnForm();
  PaintBorders();
}

bool TsuiForm::TitleBarVisible() const { return !FTitleBar || FTitleBar->Visible(); }

// The early return matters for MDI children: WM_SIZE calls this on every size change, and an
// unchanged state costs no new layout.
void TsuiForm::SetTitleBarVisible(bool Value) {
  if (!FTitleBar || FTitleBar->Visible() == Value) return;
  FTitleBar->SetVisible(Value);
  FTitleBar->SetTop(0);
  PlaceOnForm();
  PaintBorders();
}

// Read from the title bar, since the panel's own text is only the blank set by the constructor.
AnsiString TsuiForm::Caption() const { return FTitleBar ? FTitleBar->Caption() : AnsiString(); }

void TsuiForm::SetCaption(const AnsiString& Value) {
  if (FTitleBar) FTitleBar->SetCaption(Value);
  if (FForm) FForm->SetCaption(Value);
}

void TsuiForm::SetFormPanel(TCustomPanel* Value) {
  // The skin cannot be aligned inside itself, so the old FormPanel is kept and the user is told.
  if (Value == this) {
    MessageDlg(FormPanelError, mtError, {mbOK});
    return;
  }
  FFormPanel.Set(Value);
  // Clearing the property leaves the former panel's alignment and bevels as they are.
  if (!Value) return;
  Value->SetAlign(alClient);
  // An image panel removes its bevels in its own constructor, so only the caption needs clearing.
  // A TPanel needs its bevels and border removed as well.
  if (auto* image = dynamic_cast<TsuiImagePanel*>(Value)) {
    image->SetCaption("");
  } else if (dynamic_cast<TPanel*>(Value)) {
    Value->SetBevelOuter(bvNone);
    Value->SetBevelInner(bvNone);
    Value->SetBorderWidth(0);
    Value->SetCaption("");
  }
}

TsuiTitleBarButtons* TsuiForm::TitleBarButtons() const {
  return FTitleBar ? FTitleBar->Buttons() : nullptr;
}
void TsuiForm::SetTitleBarButtons(TsuiTitleBarButtons* Value) {
  if (FTitleBar) FTitleBar->SetButtons(Value);
}
TsuiTitleBarSections* TsuiForm::TitleBarSections() const {
  return FTitleBar ? FTitleBar->Sections() : nullptr;
}
void TsuiForm::SetTitleBarSections(TsuiTitleBarSections* Value) {
  if (FTitleBar) FTitleBar->SetSections(Value);
}
bool TsuiForm::TitleBarDrawAppIcon() const { return FTitleBar && FTitleBar->DrawAppIcon(); }
void TsuiForm::SetTitleBarDrawAppIcon(bool Value) {
  if (FTitleBar) FTitleBar->SetDrawAppIcon(Value);
}
// The published Font is the title bar's; the panel's own font serves only when there is no title
// bar.
TFont* TsuiForm::Font() const { return FTitleBar ? FTitleBar->Font() : TCustomPanel::Font(); }
void TsuiForm::SetFont(TFont* Value) {
  if (FTitleBar) FTitleBar->SetFont(Value);
}
int TsuiForm::RoundCorner() const { return FTitleBar ? FTitleBar->RoundCorner() : 0; }
void TsuiForm::SetRoundCorner(int Value) {
  if (FTitleBar && !IsMDIChild()) FTitleBar->SetRoundCorner(Value);
}
TsuiTitleBarButtonClickEvent TsuiForm::OnTitleBarCustomBtnsClick() const {
  return FTitleBar ? FTitleBar->OnCustomBtnsClick() : TsuiTitleBarButtonClickEvent();
}
void TsuiForm::SetOnTitleBarCustomBtnsClick(TsuiTitleBarButtonClickEvent Value) {
  if (FTitleBar) FTitleBar->SetOnCustomBtnsClick(Value);
}
TsuiTitleBarButtonClickEvent TsuiForm::OnTitleBarHelpBtnClick() const {
  return FTitleBar ? FTitleBar->OnHelpBtnClick() : TsuiTitleBarButtonClickEvent();
}
void TsuiForm::SetOnTitleBarHelpBtnClick(TsuiTitleBarButtonClickEvent Value) {
  if (FTitleBar) FTitleBar->SetOnHelpBtnClick(Value);
}

void TsuiForm::SetWidth(int Value) {
  if (!FForm) {
    TCustomPanel::SetWidth(Value);
    return;
  }
  const bool designing = ComponentState().Contains(csDesigning);
  // The form is sized and the skin follows through PlaceOnForm. With a border of 3, a Value of 394
  // makes the form 400 wide at run time; the designer adds the platform frame on top.
  FForm->TCustomForm::SetWidth(Value + 2 * FBorderWidth + (designing ? FNonClientWidth : 0));
  PlaceOnForm();
}

void TsuiForm::SetHeight(int Value) {
  if (!FForm) {
    TCustomPanel::SetHeight(Value);
    return;
  }
  const bool designing = ComponentState().Contains(csDesigning);
  // The halving is integer division: a border of 3 adds 3 + 1 = 4 to Value.
  FForm->TCustomForm::SetHeight(Value + FBorderWidth + FBorderWidth / 2 +
                                (designing ? FNonClientHeight : 0));
  PlaceOnForm();
}

// The old menu is unlinked before the reference moves, as it can't be reached afterwards. A plain
// TMainMenu also gets a bar; only a TsuiMainMenu is linked to the skin. For an MDI child
// CreateMenuBar makes nothing and RebuildMenuBar then returns at once.
void TsuiForm::SetMenu(TMainMenu* Value) {
  if (auto* old = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) old->LinkForm(nullptr);
  FMenu.Set(Value);
  if (Value) {
    if (auto* m = dynamic_cast<TsuiMainMenu*>(Value)) m->LinkForm(this);
    if (!FMenuBar) CreateMenuBar();
    RebuildMenuBar();
  } else {
    RemoveMenuBar();
  }
}

// The value is kept even without a bar, and CreateMenuBar applies it to one made later.
void TsuiForm::SetMenuBarColor(TColor Value) {
  FMenuBarColor = Value;
  if (FMenuBar) FMenuBar->SetColor(Value);
}

// Kept for a later bar in the same way; an existing bar and its buttons change height together.
void TsuiForm::SetMenuBarHeight(int Value) {
  FMenuBarHeight = Value;
  if (!FMenuBar) return;
  FMenuBar->SetHeight(Value);
  FMenuBar->SetButtonHeight(Value);
}

// ---------------------------------------------------------------------------------------------
// Placing and painting

void TsuiForm::PlaceOnForm() {
  // Until the skin has been given the form as parent there is nothing to fit, so early calls, such
  // as those from the constructor, do nothing.
  if (!FForm || Parent() != FForm) return;
  const int bw = FBorderWidth;
  const int top = TitleBarVisible() ? 0 : bw;
  const int cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
  // For a client area of 400 x 300 and a border of 3, a visible title bar gives 394 x 297 at (3,
  // 0). A hidden one gives 394 x 294 at (3, 3).
  int w = cw - 2 * bw, h = ch - bw - top;
  if (IsMDIChild()) {
    w -= 3;
    h -= 3;
  }
  // The base SetBounds moves the panel alone. SetWidth and SetHeight of this class would resize
  // the form and call back into this method.
  TCustomPanel::SetBounds(bw, top, w, h);
}

void TsuiForm::PaintBorders() {
  // Drawing on the form's canvas needs an existing window.
  if (!FForm || !FForm->HandleAllocated() || Parent() != FForm) return;
  TCanvas* c = FForm->Canvas();
  const int bw = FBorderWidth;
  const int cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
  c->Pen()->SetColor(FBorderColor);
  c->Pen()->SetStyle(psSolid);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FBorderColor);
  // The right and bottom strips are 3 pixels thicker here, matching the 3 pixels PlaceOnForm takes
  // off. With a client width of 400 and a border of 3 the skin ends at 394, where the right strip
  // starts.
  if (IsMDIChild()) {
    c->FillRect(TRect(0, 0, bw, ch - 2));
    c->FillRect(TRect(0, ch - bw - 3, cw, ch));
    c->FillRect(TRect(cw - bw - 3, 0, cw, ch));
  } else {
    c->FillRect(TRect(0, 0, bw, ch));
    c->FillRect(TRect(0, ch - bw, cw, ch));
    c->FillRect(TRect(cw - bw, 0, cw, ch));
  }
  // The top edge is a line centred on y = 0, so only about half its thickness shows. The test is
  // needed because a GDI pen of width 0 still draws one pixel. The width goes back to 1 for later
  // drawing.
  if (bw > 0) {
    c->Pen()->SetWidth(bw);
    c->MoveTo(0, 0);
    c->LineTo(cw, 0);
    c->Pen()->SetWidth(1);
  }
}

void TsuiForm::Paint() {
  TBitmap buffer;
  // Everything is drawn off screen and copied once, which avoids flicker. The sizes are clamped
  // because the subtraction in PlaceOnForm can go below zero on a tiny form.
  buffer.SetSize(std::max(Width(), 0), std::max(Height(), 0));
  TCanvas* c = buffer.Canvas();
  if (FUIStyle == MacOS || FUIStyle == Protein) {
    // Called ahead of each load in this unit, since the pictures are then looked up by name.
    RegisterSkinBitmaps();
    TBitmap pattern;
    pattern.LoadFromResourceName(0, FUIStyle == MacOS ? "MACOS_FORM_BACKGROUND"
                                                      : "PROTEIN_FORM_BACKGROUND");
    TileDraw(c, &pattern, TRect(0, 0, Width(), Height()));
  } else {
    c->Brush()->SetColor(TCustomPanel::Color());
    c->FillRect(TRect(0, 0, Width(), Height()));
  }
  Canvas()->Draw(0, 0, &buffer);
}

void TsuiForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_CREATE:
    // The base class goes first, so the panel's own creation work is done before it is placed.
    TCustomPanel::Dispatch(Message);
    PlaceOnForm();
    PaintBorders();
    return;
  case WM_ERASEBKGND:
    // The panel's background is not erased, because Paint covers all of it. The moment is used to
    // renew the border strips, and the result 1 reports the erase as done.
    PaintBorders();
    Message.Result = 1;
    return;
  case CM_SHOWINGCHANGED:
    TCustomPanel::Dispatch(Message);
    PlaceOnForm();
    return;
  default: break;
  }
  TCustomPanel::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The menu bar

void TsuiForm::CreateMenuBar() {
  // An MDI child gets no menu bar, and a second call keeps the existing one.
  if (IsMDIChild() || FMenuBar) return;
  FMenuBar = new TsuiMenuBar(this);
  FMenuBar->SetParent(this);
  FMenuBar->SetAlign(alTop);
  FMenuBar->SetFlat(true);
  FMenuBar->SetShowCaptions(true);
  FMenuBar->SetHeight(FMenuBarHeight);
  FMenuBar->SetButtonHeight(FMenuBarHeight);
  FMenuBar->SetColor(FMenuBarColor);
  // In the designer the buttons keep the tool bar's standard drawing.
  if (!ComponentState().Contains(csDesigning))
    FMenuBar->SetOnCustomDrawButton(
        TTBCustomDrawBtnEvent::Bind<&TsuiForm::DrawMenuBarButton>(this));
  // The new bar is aligned to the top as well, so the title bar is sent back to the upper edge,
  // above it.
  if (FTitleBar) FTitleBar->SetTop(0);
  UpdateMenuBarFont();
}

void TsuiForm::RemoveMenuBar() {
  if (IsMDIChild()) return;
  // The buttons belong to the form: they go with the bar rather than linger unparented.
  if (FMenuBar)
    while (FMenuBar->ButtonCount() > 0) delete FMenuBar->Buttons(0);
  delete FMenuBar;
  FMenuBar = nullptr;
  // Removing the bar also lets go of the menu. When SetMenu(nullptr) leads here, the reference is
  // already empty and this step is skipped.
  if (FMenu) {
    if (auto* m = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) m->LinkForm(nullptr);
    FMenu.Set(nullptr);
  }
}

void TsuiForm::RebuildMenuBar() {
  if (!FMenuBar) return;
  if (!FMenu) {
    RemoveMenuBar();
    return;
  }
  while (FMenuBar->ButtonCount() > 0) delete FMenuBar->Buttons(0);
  // One button for each top-level item, in menu order. The form owns the buttons when there is
  // one, so they must be deleted explicitly whenever the bar is rebuilt or removed.
  for (int i = 0; i < FMenu->Items()->Count(); ++i) {
    // Each button as wide as its own caption: sized before it joins the bar's layout.
    auto* b = new TToolButton(FForm ? static_cast<TComponent*>(FForm) : this);
    b->SetGrouped(true);
    b->SetMenuItem(FMenu->Items()->Items(i));
    b->SetAutoSize(true);
    b->SetParent(FMenuBar);
  }
  UpdateMenuBarFont();
}

// Copies captions and enabled states into the existing buttons. Added or removed menu items need
// RebuildMenuBar instead.
void TsuiForm::SyncMenuBar() {
  if (!FMenuBar) return;
  for (int i = 0; i < FMenuBar->ButtonCount(); ++i) {
    TToolButton* b = FMenuBar->Buttons(i);
    if (!b->MenuItem()) continue;
    b->SetCaption(b->MenuItem()->Caption());
    b->SetEnabled(b->MenuItem()->Enabled());
  }
  FMenuBar->Realign(); // the buttons fit their new captions
}

void TsuiForm::UpdateMenuBarFont() {
  if (!FMenuBar) return;
  // Only a TsuiMainMenu carries a skin font; with a plain menu the bar keeps the font it has.
  if (auto* m = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) {
    m->Skin().ApplyFont(FMenuBar->Font());
    FMenuBar->Realign(); // the buttons fit their captions in the new font
    FMenuBar->Invalidate();
  }
}

// A TsuiMainMenu's own look wins over the skin's, so bar and form can differ. Both outputs are set
// on either path, which lets callers pass uninitialised variables.
void TsuiForm::MenuLook(TsuiUIStyle& Look, TsuiFileTheme*& Theme) const {
  if (auto* m = dynamic_cast<TsuiMainMenu*>(FMenu.Get())) {
    Look = m->UIStyle();
    Theme = m->FileTheme();
  } else {
    Look = FUIStyle;
    Theme = FFileTheme;
  }
}

void TsuiForm::DrawMenuBarButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                                 bool& DefaultDraw) {
  const bool hot = State.Contains(cdsHot), pressed = State.Contains(cdsSelected);
  // A button at rest is left to the tool bar, as DefaultDraw is not touched.
  if (!hot && !pressed) return;
  TsuiUIStyle look;
  TsuiFileTheme* theme;
  MenuLook(look, theme);
  // The bar's canvas has its origin on the button while the button is drawn.
  TCanvas* c = Sender->Canvas();
  auto* menu = dynamic_cast<TsuiMainMenu*>(FMenu.Get());
  if (menu) {
    menu->Skin().ApplyFont(c->Font());
    if (!menu->UseSystemFont()) c->Font()->SetColor(menu->FontColor());
  }
  const AnsiString caption = Button->Caption();
  const TColor ink = ThemeColor(theme, look, KeyMenuSelectedFont);
  TRect r(0, 0, Button->Width(), Button->Height());
  if (look == MacOS) {
    TBitmap b;
    b.SetSize(r.Width(), r.Height());
    RegisterSkinBitmaps();
    TBitmap select;
    select.LoadFromResourceName(0, "MACOS_MENU_SELECT");
    b.Canvas()->StretchDraw(r, &select);
    b.Canvas()->Font()->Assign(c->Font());
    b.Canvas()->Font()->SetColor(ink);
    b.Canvas()->Brush()->SetStyle(bsClear);
    TRect t = r;
    // Two extra pixels at the bottom lower the vertically centred text by one.
    t.Bottom += 2;
    DrawText(b.Canvas()->Handle(), caption.c_str(), int(caption.size()), &t,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c->Draw(0, 0, &b);
  } else {
    // The pressed box is 2 pixels narrower, and the text area then loses 2 on the left and 2 at
    // the top. For a 60 x 22 button the text runs from 2 to 58, so its centre stays at 30, and the
    // hot state's 2 pixel top inset is shared.
    if (pressed) r.Right -= 2;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(ThemeColor(theme, look, KeyMenuSelected));
    c->FillRect(r);
    c->Brush()->SetColor(ThemeColor(theme, look, KeyMenuSelectedBorder));
    c->FrameRect(r);
    if (pressed) r.Left += 2;
    r.Top += 2;
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(ink);
    DrawText(c->Handle(), caption.c_str(), int(caption.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Keeps the tool bar from drawing its own button over this one.
  DefaultDraw = false;
}

void TsuiForm::DrawMenuBarBackground(TCanvas* ACanvas, const TRect& R) {
  TsuiUIStyle look;
  TsuiFileTheme* theme;
  MenuLook(look, theme);
  if (look != MacOS) return;
  RegisterSkinBitmaps();
  TBitmap bar;
  bar.LoadFromResourceName(0, "MACOS_MENU_BAR");
  ACanvas->StretchDraw(R, &bar);
}

int TsuiForm::HandleMenuShortCut(Word Key, TShiftState Shift) {
  // IsFormActive also accepts the main form while another of the application's forms is active.
  // The extra Active test keeps the main form's short-cuts from firing then.
  if (!FForm || !IsFormActive(FForm) || !FForm->Active() || !FMenu) return 0;
  return FMenu->IsShortCut(Key, Shift) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The form's window procedure and the application hook

void TsuiForm::FormWndProc(TMessage& Message) {
  // The previous procedure runs first, so Message.Result already holds its answer when the cases
  // below inspect or replace it.
  if (FOldWndProc) FOldWndProc(Message);
  switch (Message.Msg) {
  case WM_MDIACTIVATE: break; // no MDI client window in this layer to tell
  case WM_KEYDOWN:
    HandleMenuShortCut(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
    break;
  // Takes off the platform menu each time the form is shown or hidden, as the skin draws its own
  // bar.
  case WM_SHOWWINDOW: FForm->SetMenu(nullptr); break;
  case WM_ACTIVATE:
    // The low word is 0 (WA_INACTIVE) when the form loses activation and non-zero for both ways of
    // gaining it.
    if (FTitleBar) FTitleBar->SetFormActive(LoWord(Message.WParam) != 0);
    break;
  case WM_SIZE: {
    int& counter = detail::SkinSizeCounter();
    // Applies until a form created maximised first leaves that state. It then gets its recorded
    // bounds back, and the cleared flag leaves later restores alone. While it is still maximised,
    // messages raise the shared counter up to 2, after which the maximised state is set again.
    // Other skinned forms advance the same counter.
    if (FCreatedMaximized) {
      if (FForm->WindowState() != wsMaximized) {
        FForm->SetBoundsRect(FCreatedBounds);
        FCreatedMaximized = false;
      } else if (counter == 2) {
        FForm->SetWindowState(wsMaximized);
      } else {
        ++counter;
      }
      detail::SkinScrolledChild() = true;
    }
    // A window without a frame would maximise over the task bar, so it is fitted to the work area.
    // Forms created with bsNone are left out.
    if (FForm->WindowState() == wsMaximized && !IsMDIChild() && FCreatedBorderStyle != bsNone) {
      TRect work;
      GetWorkAreaRect(work);
      SetControlBounds(FForm, work);
    }
    PlaceOnForm();
    PaintBorders();
    if (FTitleBar) FTitleBar->UpdateMaxButtons();
    if (IsMDIChild()) SetTitleBarVisible(FForm->WindowState() != wsMaximized);
    // The window region comes last, once the size and the title bar's visibility are settled.
    if (FTitleBar) FTitleBar->ApplyRegion();
    break;
  }
  case WM_ERASEBKGND: PaintBorders(); break;
  case WM_NCHITTEST: {
    // A maximised form offers no resize edges.
    if (FForm->WindowState() == wsMaximized) break;
    if (FForm->FormStyle() == fsMDIForm && Message.Result == HTCLIENT)
      Message.Result = HTTRANSPARENT;
    if (!CreatedSizeable()) break;
    // The message carries screen coordinates. The GET_ macros keep their sign, which matters on
    // monitors left of or above the primary one.
    const TPoint p =
        FForm->ScreenToClient(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    const int cw = FForm->ClientWidth(), ch = FForm->ClientHeight();
    // With a margin of 5 and a client area of 400 x 300, x from 0 to 4 is the left edge and x from
    // 396 is the right. The point (2, 150) gives HTLEFT and (398, 298) gives HTBOTTOMRIGHT.
    // Elsewhere the previous result stands.
    const int m = ResizeMargin;
    // First match wins: the corners before the edges.
    const struct {
      bool Hit;
      int Result;
    } table[] = {{p.X <= m - 1 && p.Y <= m - 1, HTTOPLEFT},
                 {p.X > cw - m && p.Y < m, HTTOPRIGHT},
                 {p.X > cw - m && p.Y > ch - m, HTBOTTOMRIGHT},
                 {p.X < m && p.Y > ch - m, HTBOTTOMLEFT},
                 {p.X <= m - 1, HTLEFT},
                 {p.Y <= m - 1, HTTOP},
                 {p.X > cw - m, HTRIGHT},
                 {p.Y > ch - m, HTBOTTOM}};
    for (const auto& t : table)
      if (t.Hit) {
        Message.Result = t.Result;
        break;
      }
    break;
  }
  default: break;
  }
}

void TsuiForm::AppMessageHook(TMsg& Msg, bool& Handled) {
  // The hook sees queued messages before they reach the focused control, so short-cuts work
  // wherever the focus is. Setting Handled stops further dispatch of a key the menu has used;
  // other messages leave it untouched.
  if (Msg.message != WM_KEYDOWN) return;
  Handled = HandleMenuShortCut(Word(Msg.wParam), KeyDataToShiftState(Msg.lParam)) != 0;
}
