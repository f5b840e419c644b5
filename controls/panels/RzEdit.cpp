/*
 * Implements a masked edit that recolours itself by state and paints its own frame, and optionally
 * a drop button, in the window's non-client area. Focus, mouse and enabled changes arrive as
 * messages or virtual calls, update a few flags, and end in UpdateColors and usually
 * InvalidateFrame. The latter makes Windows send WM_NCPAINT, where Dispatch draws the frame and
 * button over the inherited painting. The button's strip is cut from the client area in
 * WM_NCCALCSIZE. WM_NCHITTEST then keeps FOverButton current for the cursor and mouse-button
 * messages that follow it.
 */
#include "controls/panels/RzEdit.h"

#include "controls/panels/RzGrafx.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

// Properties equal to their declared default are normally left out of a stored form, so a default
// here has to agree with the field's initial value: DisabledColor, for example, is clBtnFace both
// here and in its initialiser.
BEGIN_PUBLISHED(TRzCustomEdit, TCustomMaskEdit)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(DisabledColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(FocusColor, IsFocusColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY(FrameController)
  PUBLISH_PROPERTY_DEFAULT_AS(FrameHotColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FrameHotTrack, false)
  PUBLISH_PROPERTY_DEFAULT(FrameHotStyle, fsFlatBold)
  PUBLISH_PROPERTY_DEFAULT(FrameSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(FrameStyle, fsFlat)
  PUBLISH_PROPERTY_DEFAULT(FrameVisible, false)
  PUBLISH_PROPERTY_DEFAULT(FramingPreference, fpXPThemes)
  PUBLISH_PROPERTY_DEFAULT(FlatButtons, false)
  PUBLISH_PROPERTY_DEFAULT(TabOnEnter, false)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzCustomEdit, TCustomMaskEdit)

TRzCustomEdit::TRzCustomEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}

TRzCustomEdit::~TRzCustomEdit() {
  if (FFrameController) FFrameController->UnlinkControl(this);
}

bool TRzCustomEdit::UseThemedFrame() const {
  return FFrame.Preference == fpXPThemes && ThemeServices().ThemesEnabled();
}

bool TRzCustomEdit::IsColorStored() const {
  // While disabled, Color holds DisabledColor, so storing it would record the wrong colour as the
  // edit's own.
  return !FFrameController && Enabled() && !ParentColor();
}

// Against the normal colour, not the one shown (a disabled edit shows DisabledColor).
bool TRzCustomEdit::IsFocusColorStored() const {
  // Both sides are resolved to RGB first, so a system colour and a fixed colour that look the same
  // count as equal.
  return !FFrameController && ColorToRGB(FFocusColor) != ColorToRGB(FNormalColor);
}

// ---------------------------------------------------------------------------------------------
// Colours and hot state

void TRzCustomEdit::UpdateColors() {
  // During loading the colours may be only partly read; Loaded calls this again once they are all
  // in.
  if (ComponentState().Contains(csLoading)) return;
  FUpdatingColor = true;
  // Disabled wins over focused: an edit disabled while it has the focus shows FDisabledColor, not
  // FFocusColor. The flag around the call tells the CM_COLORCHANGED handler to leave FNormalColor
  // alone.
  SetColor(!Enabled() ? FDisabledColor : FInControl ? FFocusColor : FNormalColor);
  FUpdatingColor = false;
}

void TRzCustomEdit::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  if (!Enabled()) UpdateColors();
}

void TRzCustomEdit::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (FInControl) UpdateColors();
}

void TRzCustomEdit::UpdateHotState(THotFlag Flag, bool Value) {
  // At design time the pointer never counts as being over the control, so the designer shows no
  // hover effect; focus is recorded regardless.
  if (Flag == hfFocus) FInControl = Value;
  else FOverControl = Value && !ComponentState().Contains(csDesigning);
  // With a drop button the repaint is also needed without hot tracking, because flat and themed
  // buttons look different when hot. The classic scroll-style button does not.
  if (FDropButtonVisible) {
    if (FFlatButtons || FFrame.HotTrack || ThemeServices().ThemesEnabled()) InvalidateFrame();
  } else if (FFrame.HotTrack) {
    InvalidateFrame();
  }
  UpdateColors();
}

void TRzCustomEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  UpdateColors();
  FInControl = false;
}

void TRzCustomEdit::MouseEnter() {
  UpdateHotState(hfMouseOver, true);
  TCustomMaskEdit::MouseEnter();
}

void TRzCustomEdit::MouseLeave() {
  UpdateHotState(hfMouseOver, false);
  TCustomMaskEdit::MouseLeave();
}

// ---------------------------------------------------------------------------------------------
// Frame

void TRzCustomEdit::InvalidateFrame() {
  // RDW_FRAME together with RDW_INVALIDATE brings a WM_NCPAINT, and RDW_UPDATENOW has it handled
  // before the call returns, so a state change is visible at once.
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void TRzCustomEdit::PaintFrame() {
  if (!FFrame.Visible || UseThemedFrame() || !HandleAllocated()) return;
  FFrame.Paint(Handle(), Width(), Height(), Color(),
               FFrame.HotTrack && (FInControl || FOverControl));
}

void TRzCustomEdit::SetFrameColor(TColor Value) {
  if (FFrame.SetColor(Value)) InvalidateFrame();
}

void TRzCustomEdit::SetFrameHotColor(TColor Value) {
  if (FFrame.SetHotColor(Value)) InvalidateFrame();
}

void TRzCustomEdit::SetFrameSides(TSides Value) {
  if (FFrame.SetSides(Value)) InvalidateFrame();
}

void TRzCustomEdit::SetFrameStyle(TFrameStyle Value) {
  if (FFrame.SetStyle(Value)) InvalidateFrame();
}

void TRzCustomEdit::SetFrameHotStyle(TFrameStyle Value) {
  if (FFrame.SetHotStyle(Value)) InvalidateFrame();
}

void TRzCustomEdit::SetFrameHotTrack(bool Value) {
  if (FFrame.SetHotTrack(Value, ComponentState().Contains(csLoading))) SetFrameVisible(true);
  InvalidateFrame();
  Invalidate();
}

void TRzCustomEdit::SetFrameVisible(bool Value) {
  if (Value == FFrame.Visible) return;
  FFrame.Visible = Value;
  // Only showing the frame turns Ctl3D on; hiding it leaves Ctl3D as it is.
  if (Value) SetCtl3D(true);
  if (HandleAllocated()) RecreateWnd();
}

void TRzCustomEdit::SetFramingPreference(TFramingPreference Value) {
  if (Value == FFrame.Preference) return;
  FFrame.Preference = Value;
  if (Value == fpCustomFraming) InvalidateFrame();
}

void TRzCustomEdit::SetFlatButtons(bool Value) {
  if (Value == FFlatButtons) return;
  FFlatButtons = Value;
  InvalidateFrame();
}

void TRzCustomEdit::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Alignment reaches the window as a style bit set in CreateParams, so an existing window has to
  // be rebuilt. Without a handle, the later creation picks it up.
  if (HandleAllocated()) RecreateWnd();
}

void TRzCustomEdit::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(FFrameController, Value);
}

void TRzCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  FFrameController.Notification(AComponent, Operation);
}

void TRzCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  Params.Style &= ~ES_MULTILINE;
}

// ---------------------------------------------------------------------------------------------
// Drop button (no descendant here shows it)

int TRzCustomEdit::DropButtonWidth() const {
  // One pixel narrower under themes: a 17-pixel scroll bar width gives a 16-pixel button.
  // WM_NCCALCSIZE and DropButtonRect must both use this width, or the button would not fill the
  // strip reserved for it.
  return GetSystemMetrics(SM_CXVSCROLL) - (ThemeServices().ThemesEnabled() ? 1 : 0);
}

void TRzCustomEdit::SetDropButtonVisible(bool Value) {
  if (Value == FDropButtonVisible) return;
  FDropButtonVisible = Value;
  // The client area changes: the window's frame is computed again.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateFrame();
}

void TRzCustomEdit::SetButtonState(int Value) {
  if (Value == FButtonState) return;
  FButtonState = Value;
  InvalidateFrame();
}

TRect TRzCustomEdit::DropButtonRect() {
  // The empty rectangle contains no point, so hit tests against it fail.
  if (!FDropButtonVisible || !HandleAllocated()) return TRect();
  // The client rectangle in window coordinates; the button lies beside it.
  TRect w;
  GetWindowRect(Handle(), &w);
  // Subtracting the window's screen position from the client origin gives window coordinates. With
  // the window at x = 100, the client origin at 102, a client width of 80 and a 16-pixel button, c
  // runs from 2 to 82 and the button from 82 to 98.
  const TPoint o = ClientOrigin();
  const TRect c(o.X - w.Left, o.Y - w.Top, o.X - w.Left + ClientWidth(),
                o.Y - w.Top + ClientHeight());
  const int bw = DropButtonWidth();
  if (UseRightToLeftScrollBar()) return TRect(c.Left - bw, c.Top, c.Left, c.Bottom);
  return TRect(c.Right, c.Top, c.Right + bw, c.Bottom);
}

void TRzCustomEdit::DrawDropButton(const TRect& Rect) {
  // The button lies outside the client area, so a window DC is needed; its origin is the window's
  // corner, matching DropButtonRect.
  HDC dc = GetWindowDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  const bool hot = FOverButton || FInControl || FOverControl;
  const bool pressed = FButtonState == 2;
  if (ThemeServices().ThemesEnabled()) {
    constexpr int CP_DROPDOWNBUTTON = 1;
    // Disabled comes before pressed, and pressed before hot, so a disabled button never looks hot.
    const int state = !Enabled() ? 4 : pressed ? 3 : hot ? 2 : 1;
    ThemeServices().DrawElement(dc, {teComboBox, CP_DROPDOWNBUTTON, state}, Rect);
  } else if (FFlatButtons) {
    TRect r = Rect;
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(r);
    // The frame appears only while hot, and the glyph is then placed in the rectangle the frame
    // painter returns.
    if (hot) r = PaintStyledFrameAll(&c, r, pressed ? fsStatus : fsPopup);
    PaintDropDownGlyph(&c, r, false, pressed, Enabled());
  } else {
    TRect r = Rect;
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &r, DFC_SCROLL, state);
  }
  // The canvas lets go of the DC before it is released, so it is not left holding a dead handle.
  c.SetHandle(HDC());
  ReleaseDC(Handle(), dc);
}

void TRzCustomEdit::DropDown() {
  if (FOnDropDown) FOnDropDown(this);
}

void TRzCustomEdit::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

// ---------------------------------------------------------------------------------------------
// Keys and messages

void TRzCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Shift+Enter is taken as well; only Alt and Ctrl keep Enter as it is.
  if (FTabOnEnter && Key == VK_RETURN && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl)) {
    // Enter goes on as a Tab, so the focus moves to the next control.
    Key = 0;
    // Posted rather than handled here, so the Tab passes through the message queue like a typed
    // key.
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  // Alt+Down runs both events back to back, as a click does, but without the pressed look.
  if (FDropButtonVisible && Key == VK_DOWN && Shift.Contains(ssAlt)) {
    DropDown();
    CloseUp();
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TRzCustomEdit::KeyPress(char& Key) {
  // Enter also produces a separate character message, which has to be swallowed here because
  // clearing the key in KeyDown does not cancel it.
  if (FTabOnEnter && Key == '\r') {
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TRzCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_NCPAINT:
    TCustomMaskEdit::Dispatch(Message);
    PaintFrame();
    if (FDropButtonVisible) DrawDropButton(DropButtonRect());
    return;
  case WM_NCCALCSIZE:
    TCustomMaskEdit::Dispatch(Message);
    if (FDropButtonVisible) {
      // With a non-zero WParam, LParam points to an NCCALCSIZE_PARAMS whose first rectangle is the
      // one to adjust; otherwise it points to a plain rectangle. The inherited call has already
      // reduced it to the client area, and the button's strip comes off that.
      TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                : reinterpret_cast<TRect*>(Message.LParam);
      if (UseRightToLeftScrollBar()) r->Left += DropButtonWidth();
      else r->Right -= DropButtonWidth();
    }
    return;
  case WM_NCHITTEST: {
    TCustomMaskEdit::Dispatch(Message);
    if (!FDropButtonVisible) return;
    TRect w;
    GetWindowRect(Handle(), &w);
    // LParam holds screen coordinates, which are negative on a monitor left of or above the
    // primary one; these macros keep the sign.
    const TPoint p(GET_X_LPARAM(Message.LParam) - w.Left, GET_Y_LPARAM(Message.LParam) - w.Top);
    const bool over = PtInRect(DropButtonRect(), p);
    // Repainting only on a change keeps every mouse move from redrawing the frame.
    if (over != FOverButton) {
      FOverButton = over;
      InvalidateFrame();
    }
    // The button answers as client area, so its presses come as ordinary mouse messages.
    if (over) Message.Result = HTCLIENT;
    return;
  }
  case WM_SETCURSOR:
    // The button reports itself as client area, so the inherited handling would treat it like the
    // text. Result 1 ends the cursor processing.
    if (FDropButtonVisible && FOverButton) {
      ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
      Message.Result = 1;
      return;
    }
    break;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    if (FDropButtonVisible && FOverButton) {
      if (!Focused() && CanFocus()) SetFocus();
      SetCapture(Handle());
      // The pressed look is painted immediately and lasts while the OnDropDown and OnCloseUp
      // handlers run. Returning without the inherited call keeps the press from moving the caret.
      SetButtonState(2);
      DropDown();
      CloseUp();
      SetButtonState(0);
      return;
    }
    break;
  case WM_RBUTTONDOWN:
    if (FDropButtonVisible && FOverButton) return; // no context menu over the button
    break;
  case WM_LBUTTONUP:
    // The press has already reset the state to 0 by now; this release gives back the capture it
    // took.
    if (FDropButtonVisible && GetCapture() == Handle() && FButtonState == 0 && FOverButton) {
      ReleaseCapture();
      return;
    }
    break;
  case WM_KILLFOCUS:
    if (FDropButtonVisible) {
      SetButtonState(0);
      if (GetCapture() == Handle()) ReleaseCapture();
    }
    break;
  case CM_COLORCHANGED:
    TCustomMaskEdit::Dispatch(Message);
    if (!FUpdatingColor) {
      // FocusColor must be compared before FNormalColor is overwritten. If both are clWindow and
      // Color becomes clRed, both end up clRed; a FocusColor of clYellow would stay.
      if (FFocusColor == FNormalColor) FFocusColor = Color();
      FNormalColor = Color();
    }
    if (FFrame.Visible && !UseThemedFrame()) InvalidateFrame();
    return;
  case CM_ENABLEDCHANGED:
    TCustomMaskEdit::Dispatch(Message);
    InvalidateFrame();
    UpdateColors();
    return;
  case CM_ENTER:
    UpdateHotState(hfFocus, true);
    TCustomMaskEdit::Dispatch(Message);
    return;
  case CM_EXIT:
    // The inherited handling runs first, so if it raises, the edit still counts as focused and
    // keeps its focus colour.
    TCustomMaskEdit::Dispatch(Message);
    UpdateHotState(hfFocus, false);
    return;
  default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

void TRzCustomEdit::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  TRzOldPropReader::DefineOldFrameProps(Filer, FFrame.HotTrack, FFrame.Style, FFrame.HotStyle);
}

void TRzCustomEdit::ValidateError() {
  if (FOnValidateError) {
    // The text starts empty, so a handler that leaves it untouched falls through to the inherited
    // error.
    AnsiString message;
    FOnValidateError(this, message);
    if (!message.empty()) {
      MessageBeep(0);
      throw EDBEditError(message);
    }
  }
  TCustomMaskEdit::ValidateError();
}
