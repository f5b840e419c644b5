/*
 * Gives printing forms their shared behaviour: an hourglass while they are built, a stored layout,
 * a help hook and a painted size grip. AfterConstruction takes the cursor and then applies the
 * layout; DoShow, or the destructor if the form was not shown, gives the cursor back;
 * BeforeDestruction writes the layout while the window can still be asked for its placement. The
 * grip rests on one bit of FOptions, which CreateParams, Paint, Resize and Dispatch all consult,
 * so frame, drawing and hit testing agree. Layout code works only when the engine supplies a
 * registry path and its layout switch is on.
 */
#include "printing/ui/dxPSForm.h"

#include <algorithm>
#include <optional>

#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Registry.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinIcons.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSUtl.h"

IMPLEMENT_CLASS(TCustomdxPSForm, TForm)
IMPLEMENT_CLASS(TBasedxPreviewWindow, TCustomdxPSForm)

namespace {

TdxPSHelpHandler GHelpHandler = nullptr;

// The status bar's gripper part of the visual theme.
constexpr int SP_GRIPPER = 3;

// The layout as read from the registry; a value that is absent, or that no window could have
// (a negative size, an unknown window state, a place or size past any screen), stays unset.
struct TStoredLayout {
  std::optional<int> WindowState, Left, Top, Width, Height, ScreenWidth, ScreenHeight;
};

// Far beyond any screen, and small enough that a place and a size add up without overflow.
constexpr int StoredCoordinateLimit = 1 << 28;

std::optional<int> ReadValue(TRegistry& Reg, const char* Name) {
  // Absence is normal and not an error: SaveLayout writes no Width or Height for a form that
  // cannot be sized.
  if (!Reg.ValueExists(Name)) return std::nullopt;
  return Reg.ReadInteger(Name);
}

// Brings R into Work: shrunk where it is larger, then moved in by the least distance.
TRect FitIntoWorkArea(TRect R, const TRect& Work) {
  // Size is limited first, so the moves below can succeed. With a work area 0 to 1024 wide, a form
  // at 1200 that is 600 wide goes to 1024 - 600 = 424; one 1300 wide is cut to 1024 and lands at
  // 0.
  const int w = std::min(R.Width(), Work.Width());
  const int h = std::min(R.Height(), Work.Height());
  int left = R.Left, top = R.Top;
  if (left + w > Work.Right) left = Work.Right - w;
  if (left < Work.Left) left = Work.Left;
  if (top + h > Work.Bottom) top = Work.Bottom - h;
  if (top < Work.Top) top = Work.Top;
  return TRect(left, top, left + w, top + h);
}

} // namespace

// Passing nullptr removes the hook, since ShowHelp tests the pointer before calling it.
void SetdxPSHelpHandler(TdxPSHelpHandler Handler) { GHelpHandler = Handler; }

TCustomdxPSForm::TCustomdxPSForm(TComponent* AOwner) : TForm(AOwner) {}

TCustomdxPSForm::TCustomdxPSForm(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}

void TCustomdxPSForm::SetWindowIcon(HICON Value) {
  // The value is kept even without a window; CreateWnd sends it once there is one.
  FWindowIcon = Value;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETICON, ICON_BIG, LPARAM(Value.Id));
}

void TCustomdxPSForm::CreateWnd() {
  // The icon belongs to the window handle, so it must be sent again each time the window is made,
  // including after the RecreateWnd in SetShowLayoutGrip.
  TForm::CreateWnd();
  HICON icon = FWindowIcon;
  if (!icon)
    if (const int id = DialogIconId())
      if (TIcon* drawn = dxPSDialogIcon(id)) icon = drawn->Handle();
  if (icon && HandleAllocated()) SendMessage(Handle(), WM_SETICON, ICON_BIG, LPARAM(icon.Id));
}

TCustomdxPSForm::~TCustomdxPSForm() {
  // A form destroyed before it was shown still holds the hourglass.
  RestoreCursor();
}

void TCustomdxPSForm::AfterConstruction() {
  ShowHourglass();
  TForm::AfterConstruction();
  // The layout comes after the inherited step, so that stored bounds override those the form was
  // built with.
  if (CanStoreLayout()) LoadLayout(GetLayoutRegistryKey(GetPSEngine()->GetRegistryPath()));
  if (auto* help = dynamic_cast<TButton*>(FindComponent("btnHelp")))
    help->SetOnClick(TNotifyEvent::Bind<&TCustomdxPSForm::ShowHelp>(this));
}

void TCustomdxPSForm::BeforeDestruction() {
  if (CanStoreLayout()) SaveLayout(GetLayoutRegistryKey(GetPSEngine()->GetRegistryPath()));
  TForm::BeforeDestruction();
}

void TCustomdxPSForm::SetShowLayoutGrip(bool Value) {
  const Byte options = Value ? Byte(FOptions | dxPSFormOptionShowLayoutGrip)
                             : Byte(FOptions & ~dxPSFormOptionShowLayoutGrip);
  // An unchanged option must not reach RecreateWnd, which destroys and rebuilds the window. A real
  // change needs it because CreateParams adds the sizing frame only at creation.
  if (!SetIfChanged(FOptions, options)) return;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomdxPSForm::ShowHourglass() {
  FSavedCursor = Screen->Cursor();
  // If the hourglass is already showing, for instance because an outer operation set it,
  // FCursorChanged stays false and RestoreCursor leaves that cursor alone.
  if (FSavedCursor != crHourGlass) {
    Screen->SetCursor(crHourGlass);
    FCursorChanged = true;
  }
  FHelpFile = GetPSEngine()->HelpFile();
}

void TCustomdxPSForm::RestoreCursor() {
  if (!FCursorChanged) return;
  // Clearing the flag makes a second call harmless: the destructor calls this again after DoShow
  // and must not overwrite a cursor set since.
  FCursorChanged = false;
  Screen->SetCursor(FSavedCursor);
}

void TCustomdxPSForm::DoShow() {
  RestoreCursor();
  TForm::DoShow();
}

void TCustomdxPSForm::ShowHelp(TObject*) {
  if (FHelpContext != 0 && GHelpHandler) GHelpHandler(FHelpContext, FHelpFile);
}

bool TCustomdxPSForm::CanStoreLayout() { return !GetPSEngine()->GetRegistryPath().empty(); }

bool TCustomdxPSForm::IsSizeable() {
  if (HandleAllocated()) return (GetWindowLong(Handle(), GWL_STYLE) & WS_THICKFRAME) != 0;
  // Before the window exists (the layout is read then) the style it will be made with counts.
  TCreateParams params;
  CreateParams(params);
  return (params.Style & WS_THICKFRAME) != 0;
}

// With the root "Software\App", a TdxfmDateTimeFormats form uses
// "Software\App\FormLayouts\dxfmDateTimeFormats". Forms of one class share a key, so the last one
// destroyed decides the layout.
AnsiString TCustomdxPSForm::GetLayoutRegistryKey(const AnsiString& Root) {
  if (Root.empty()) return "";
  return Root + "\\FormLayouts\\" + RemoveClassNamePrefix(ClassName());
}

void TCustomdxPSForm::LoadLayout(const AnsiString& Key) {
  if (Key.empty() || !GetPSEngine()->SaveFormsLayout()) return;
  TStoredLayout stored;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    // Everything is read before anything is applied: a value that cannot be read leaves the
    // form as it was.
    stored.WindowState = ReadValue(reg, "WindowState");
    stored.Left = ReadValue(reg, "Left");
    stored.Top = ReadValue(reg, "Top");
    stored.Width = ReadValue(reg, "Width");
    stored.Height = ReadValue(reg, "Height");
    stored.ScreenWidth = ReadValue(reg, "ScreenWidth");
    stored.ScreenHeight = ReadValue(reg, "ScreenHeight");
  } catch (const ERegistryException&) {
    return;
  }
  if (stored.WindowState && (*stored.WindowState < wsNormal || *stored.WindowState > wsMaximized))
    stored.WindowState.reset();
  // A zero size is dropped too, while a negative Left or Top is kept, because a monitor left of or
  // above the primary one has negative coordinates.
  for (std::optional<int>* size : {&stored.Width, &stored.Height})
    if (*size && (**size <= 0 || **size > StoredCoordinateLimit)) size->reset();
  for (std::optional<int>* place : {&stored.Left, &stored.Top})
    if (*place && (**place < -StoredCoordinateLimit || **place > StoredCoordinateLimit))
      place->reset();

  // The state goes first because a maximized form returns below without having its bounds set.
  if (stored.WindowState) SetWindowState(TWindowState(*stored.WindowState));
  TRect r = BoundsRect();
  r.Left = stored.Left.value_or(r.Left);
  r.Top = stored.Top.value_or(r.Top);
  const bool sizeable = IsSizeable();
  // A fixed-size form takes only its place from the registry; its size stays as built, even if the
  // key holds a Width.
  r.Right = r.Left + (sizeable ? stored.Width.value_or(Width()) : Width());
  r.Bottom = r.Top + (sizeable ? stored.Height.value_or(Height()) : Height());
  if (WindowState() == wsMaximized) return;
  // Without this, a form built with poScreenCenter would be centred when shown and lose the stored
  // place.
  SetPosition(poDesigned);
  const int screenWidth = Screen->Width(), screenHeight = Screen->Height();
  // A missing screen size counts as unchanged, so the bounds are then applied without fitting.
  if (stored.ScreenWidth.value_or(screenWidth) != screenWidth ||
      stored.ScreenHeight.value_or(screenHeight) != screenHeight)
    r = FitIntoWorkArea(r, Screen->WorkAreaRect());
  SetBoundsRect(r);
}

void TCustomdxPSForm::SaveLayout(const AnsiString& Key) {
  if (Key.empty() || !GetPSEngine()->SaveFormsLayout()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteInteger("ScreenWidth", Screen->Width());
    reg.WriteInteger("ScreenHeight", Screen->Height());
    reg.WriteInteger("WindowState", int(WindowState()));
    WINDOWPLACEMENT placement;
    if (HandleAllocated() && GetWindowPlacement(Handle(), &placement)) {
      // The normal position is the restored rectangle, so a maximized or minimized window does not
      // store its temporary bounds.
      const TRect& normal = placement.rcNormalPosition;
      reg.WriteInteger("Left", normal.Left);
      reg.WriteInteger("Top", normal.Top);
      if (IsSizeable()) {
        reg.WriteInteger("Width", normal.Width());
        reg.WriteInteger("Height", normal.Height());
      }
    }
  } catch (const ERegistryException&) {
    // The layout is a convenience: a store that cannot be written keeps the old one.
  }
}

int TCustomdxPSForm::GripSize() const {
  // With a 17 pixel scroll bar the grip is 17 pixels square when themed and 13 otherwise.
  return GetSystemMetrics(SM_CXVSCROLL) - (GetPSEngine()->GetThemesEnabled() ? 0 : 4);
}

TRect TCustomdxPSForm::GripRect() const {
  const TRect client = GetClientRect();
  const int size = GripSize();
  return TRect(client.Right - size, client.Bottom - size, client.Right, client.Bottom);
}

void TCustomdxPSForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  if (ShowLayoutGrip()) Params.Style |= WS_THICKFRAME;
}

void TCustomdxPSForm::Paint() {
  TForm::Paint();
  if (!ShowLayoutGrip()) return;
  TRect grip = GripRect();
  HDC dc = Canvas()->Handle();
  TThemeServices& themes = ThemeServices();
  // The classic grip is drawn when themes are off and also when the theme service reports that it
  // could not draw the part.
  if (!GetPSEngine()->GetThemesEnabled() ||
      !themes.DrawElement(dc, themes.GetElementDetails(teStatus, SP_GRIPPER, 0), grip))
    DrawFrameControl(dc, &grip, DFC_SCROLL, UINT(DFCS_SCROLLSIZEGRIP));
}

void TCustomdxPSForm::Resize() {
  TForm::Resize();
  // The grip moves with the corner, so the whole client area is repainted; otherwise the old grip
  // would remain where it was.
  if (ShowLayoutGrip()) Invalidate();
}

void TCustomdxPSForm::Dispatch(TMessage& Message) {
  // The inherited handling runs first because it sets Result, which is then replaced for points
  // over the grip. Windows treats HTBOTTOMRIGHT as the sizing corner and does the dragging itself.
  TForm::Dispatch(Message);
  if (Message.Msg == WM_NCHITTEST && ShowLayoutGrip()) {
    const TPoint p =
        ScreenToClient(Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    if (PtInRect(GripRect(), p)) Message.Result = HTBOTTOMRIGHT;
  }
}
