/*
 * Draws a framed panel and manages the controls inside it. Property setters store a value and
 * invalidate, and those that change the frame's thickness also realign the children, whose area
 * AdjustClientRect narrows by the frame. Paint then works from the outside in: frame, background,
 * grid, caption, and last the OnPaint handler. Disabling the panel disables its children and
 * remembers each one's state in FEnabledChildren, so that enabling restores what was there. When
 * docking is used, CreateDockManager supplies a TRzPanelDockManager, which hooks the panel's
 * window procedure and paints the grabbers of docked clients.
 */
#include "controls/panels/RzPanel.h"

#include <algorithm>

#include "controls/panels/RzGrafx.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

// A property equal to its default here is left out of the saved form, so on loading it keeps what
// construction gave it. Each default must therefore match the member initializer in the class or
// the value set in the constructor; changing one alone makes saved forms load with a different
// value.
BEGIN_PUBLISHED(TRzCustomPanel, TCustomPanel)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsRaised)
  PUBLISH_PROPERTY_DEFAULT(BorderInner, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderHighlight, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderShadow, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatColorAdjustment, 30)
  PUBLISH_PROPERTY_DEFAULT(AlignmentVertical, avCenter)
  PUBLISH_PROPERTY_DEFAULT(TextMargin, 0)
  PUBLISH_PROPERTY_DEFAULT(WordWrap, true)
  PUBLISH_PROPERTY_DEFAULT(UseGradients, false)
  PUBLISH_PROPERTY_DEFAULT_AS(GradientColorStart, clWhite, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(GradientColorStop, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(GradientDirection, gdHorizontalEnd)
  PUBLISH_PROPERTY_DEFAULT(ShowGrid, false)
  PUBLISH_PROPERTY_DEFAULT(GridStyle, gsDots)
  PUBLISH_PROPERTY_DEFAULT_AS(GridColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(GridXSize, Word(8))
  PUBLISH_PROPERTY_DEFAULT(GridYSize, Word(8))
  PUBLISH_PROPERTY_DEFAULT(ThemeAware, true)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_PROPERTY(FrameController)
  PUBLISH_PROPERTY_DEFAULT(ShowDockClientCaptions, true)
  PUBLISH_PROPERTY_DEFAULT(FullRepaint, true)
  PUBLISH_PROPERTY_DEFAULT(Locked, false)
  PUBLISH_PROPERTY_DEFAULT(UseDockManager, true)
  PUBLISH_PROPERTY(OnPaint)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzCustomPanel, TCustomPanel)
BEGIN_PUBLISHED(TRzPanel, TRzCustomPanel)
END_PUBLISHED(TRzPanel, TRzCustomPanel)

TRzCustomPanel::TRzCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  TCustomPanel::SetBevelOuter(bvNone);
  // Without csSetCaption the designer does not copy the component's name into the caption.
  // csOpaque matches the initial FTransparent of false, and SetTransparent keeps the two in step
  // afterwards.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption} + TControlStyle{csOpaque});
  SetUseDockManager(true);
}

TRzCustomPanel::~TRzCustomPanel() {
  // The controller must drop its link to this panel before the panel is gone, or it would be left
  // pointing at a destroyed control.
  if (FFrameController) FFrameController->UnlinkControl(this);
}

// ---------------------------------------------------------------------------------------------
// Writers

void TRzCustomPanel::SetBorderOuter(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderOuter, Value)) return;
  // The frame's width feeds AdjustClientRect, so aligned children have to be laid out again, not
  // just repainted. The same holds for the inner frame, the sides and the bevel width.
  Realign();
  Invalidate();
}

void TRzCustomPanel::SetBorderInner(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderInner, Value)) return;
  Realign();
  Invalidate();
}

void TRzCustomPanel::SetBorderSides(TSides Value) {
  if (!SetIfChanged(FBorderSides, Value)) return;
  Realign();
  Invalidate();
}

void TRzCustomPanel::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetBorderHighlight(TColor Value) {
  if (!SetIfChanged(FBorderHighlight, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetBorderShadow(TColor Value) {
  if (!SetIfChanged(FBorderShadow, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetFlatColor(TColor Value) {
  if (!SetIfChanged(FFlatColor, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetFlatColorAdjustment(Integer Value) {
  if (!SetIfChanged(FFlatColorAdjustment, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetAlignmentVertical(TAlignmentVertical Value) {
  if (!SetIfChanged(FAlignmentVertical, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetTextMargin(Integer Value) {
  if (!SetIfChanged(FTextMargin, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetWordWrap(bool Value) {
  if (!SetIfChanged(FWordWrap, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetUseGradients(bool Value) {
  if (!SetIfChanged(FUseGradients, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGradientColorStart(TColor Value) {
  if (!SetIfChanged(FGradientColorStart, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGradientColorStop(TColor Value) {
  if (!SetIfChanged(FGradientColorStop, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGradientDirection(TGradientDirection Value) {
  if (!SetIfChanged(FGradientDirection, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetShowGrid(bool Value) {
  if (!SetIfChanged(FShowGrid, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGridStyle(TRzGridStyle Value) {
  if (!SetIfChanged(FGridStyle, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGridColor(TColor Value) {
  if (!SetIfChanged(FGridColor, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGridXSize(Word Value) {
  if (!SetIfChanged(FGridXSize, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetGridYSize(Word Value) {
  if (!SetIfChanged(FGridYSize, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetThemeAware(bool Value) {
  if (!SetIfChanged(FThemeAware, Value)) return;
  Invalidate();
}

void TRzCustomPanel::SetBevelWidth(Integer Value) {
  if (Value == FBevelWidthRz) return;
  FBevelWidthRz = Value;
  Realign();
  Invalidate();
}

void TRzCustomPanel::SetBorderWidth(Integer Value) {
  if (Value == FBorderWidthRz) return;
  FBorderWidthRz = Value;
  // No Realign here: AdjustClientRect asks for the frame without BorderWidth, so this value moves
  // the painted interior but not the aligned children.
  Invalidate();
}

void TRzCustomPanel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  // An opaque control promises to cover its whole area, which a transparent panel does not do, so
  // the style has to change together with the flag.
  if (Value) SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  else SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  Invalidate();
  // Children may show the panel's surface through their own, so they are repainted as well when
  // that surface changes.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TRzCustomPanel::SetShowDockClientCaptions(bool Value) {
  if (Value == FShowDockClientCaptions) return;
  FShowDockClientCaptions = Value;
  Invalidate();
}

void TRzCustomPanel::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(FFrameController, Value);
}

void TRzCustomPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  FFrameController.Notification(AComponent, Operation);
}

// ReadFrameControllerSettings forwards to this virtual method, so a descendant that overrides it
// changes how the controller's settings are taken in.
void TRzCustomPanel::UpdateFromFrameController() {
  ReadFrameController(this, FFrameController,
                      {FBorderOuter, FBorderSides, FFlatColor, FFlatColorAdjustment,
                       FBorderHighlight, FBorderShadow});
}

void TRzCustomPanel::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  // Lets forms saved with a property named FrameSides still load. There is no writer and the last
  // argument is false, so the name is read but not written back.
  Filer->DefineProperty("FrameSides", &TRzOldPropReader::ReadOldSetProp, nullptr, false);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TRzCustomPanel::AdjustRectForBorders(TRect& Rect, bool IncludeBorderWidth) {
  // BorderWidth comes off all four sides, whatever BorderSides holds; the two frames below come
  // off the chosen sides only. With frame widths of 2 and 1, BorderWidth 4 and only sdLeft set,
  // Left moves in by 4 + 2 + 1 = 7 and Right by 4.
  if (IncludeBorderWidth) InflateRect(Rect, -FBorderWidthRz, -FBorderWidthRz);
  for (TFrameStyleEx style : {FBorderOuter, FBorderInner}) {
    const Integer w = FrameStyleWidth(style, FBevelWidthRz);
    if (FBorderSides.Contains(sdLeft)) Rect.Left += w;
    if (FBorderSides.Contains(sdTop)) Rect.Top += w;
    if (FBorderSides.Contains(sdRight)) Rect.Right -= w;
    if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= w;
  }
}

void TRzCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomPanel::AdjustClientRect(Rect);
  // Runs on what the base class has already narrowed, so the two insets add up.
  AdjustRectForBorders(Rect, false);
}

void TRzCustomPanel::GetCursorClientPos(TPoint& Point) {
  GetCursorPos(&Point);
  Point = ScreenToClient(Point);
}

void TRzCustomPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldW = Width(), oldH = Height();
  // Callers that resize a bottom-aligned panel often pass the unchanged top, which would push the
  // lower edge out of place. Moving the top keeps that edge fixed: top 300 and height 50 growing
  // to 80 gives 300 + 50 - 80 = 270, and the bottom stays at 350. The next line does the same for
  // the right edge of a right-aligned panel.
  if (Align() == alBottom && AHeight != oldH && ATop == Top()) ATop = Top() + oldH - AHeight;
  if (Align() == alRight && AWidth != oldW && ALeft == Left()) ALeft = Left() + oldW - AWidth;
  // The cheap path needs an empty caption, since text placed relative to the panel's size would
  // move, and an existing window handle, since InvalidateRect works on one.
  if (!FFullRepaint && Caption().empty() && HandleAllocated() &&
      (AWidth != oldW || AHeight != oldH)) {
    // Only the frame moved: the strips it leaves, measured on the old size.
    TRect content(0, 0, oldW, oldH);
    // Must be measured before the base class applies the new size. BorderWidth is included, so the
    // strips cover everything between the content and the old edge.
    AdjustRectForBorders(content, true);
    if (AWidth != oldW) {
      // Starts one pixel inside the content. On a panel 200 wide whose right border takes 2
      // pixels, content.Right is 198 and the strip runs from 197 to 200.
      const TRect strip(content.Right - 1, 0, oldW, oldH);
      InvalidateRect(Handle(), &strip, true);
    }
    if (AHeight != oldH) {
      const TRect strip(0, content.Bottom - 1, oldW, oldH);
      InvalidateRect(Handle(), &strip, true);
    }
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A pure move keeps the picture valid, so only a change of size asks for a full repaint.
  if (AWidth != oldW || AHeight != oldH) Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TRzCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r;
  GetBorderRect(r);
  const TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  // The returned rectangle is what remains inside the borders; the background, grid and caption
  // below are all confined to it.
  r = PaintBorderStack(c, r, FBorderOuter, FBorderInner, FBorderWidthRz, FBorderSides,
                       FBevelWidthRz, FBorderColor, FBorderHighlight, FBorderShadow, FFlatColor,
                       FFlatColorAdjustment, Color(), parentColor, FTransparent, false);
  // A transparent panel skips the fill because its parent's background was already painted while
  // handling WM_ERASEBKGND, and filling here would cover it.
  if (!FTransparent) {
    if (FUseGradients) {
      // With themes active and ThemeAware set, system caption colours replace the two gradient
      // properties; the direction still comes from the property.
      const bool themed = FThemeAware && ThemeServices().ThemesEnabled();
      FillGradientRect(c, r, FGradientDirection,
                       themed ? clInactiveCaptionText : FGradientColorStart,
                       themed ? clInactiveCaption : FGradientColorStop, 1);
    } else {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(Color());
      c->FillRect(r);
    }
  }
  if (FShowGrid) DrawGrid(r);
  // The clear brush keeps the text from painting a box over the gradient or grid. It is set back
  // to solid before OnPaint, so the handler starts with a usual brush and draws on top of
  // everything.
  c->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  c->Brush()->SetStyle(bsSolid);
  if (FOnPaint) FOnPaint(this);
}

void TRzCustomPanel::DrawGrid(TRect Rect) {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  // A spacing of 0 gives no columns or rows instead of a division by zero. A width of 100 with
  // spacing 8 gives 12 columns, the last at Left + 95.
  const int cols = FGridXSize ? Rect.Width() / FGridXSize : 0;
  const int rows = FGridYSize ? Rect.Height() / FGridYSize : 0;
  const COLORREF color = ColorToRGB(FGridColor);
  if (FGridStyle == gsDots) {
    // Dots sit where columns and rows cross, so a zero spacing in either direction leaves the grid
    // empty. The line styles below treat the two directions separately and still draw the other
    // one.
    for (int i = 1; i <= cols; ++i)
      for (int j = 1; j <= rows; ++j)
        SetPixel(dc, Rect.Left + i * FGridXSize - 1, Rect.Top + j * FGridYSize - 1, color);
    return;
  }
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(FGridColor);
  for (int i = 1; i <= cols; ++i) {
    const int x = Rect.Left + i * FGridXSize - 1;
    if (FGridStyle == gsSolidLines) {
      c->MoveTo(x, Rect.Top);
      c->LineTo(x, Rect.Bottom);
    } else {
      // Every second pixel is set, starting one pixel in and stopping short of the far edge, which
      // makes a dotted line without depending on a pen style.
      for (int y = Rect.Top + 1; y < Rect.Bottom - 1; y += 2) SetPixel(dc, x, y, color);
    }
  }
  for (int j = 1; j <= rows; ++j) {
    const int y = Rect.Top + j * FGridYSize - 1;
    if (FGridStyle == gsSolidLines) {
      c->MoveTo(Rect.Left, y);
      c->LineTo(Rect.Right, y);
    } else {
      for (int x = Rect.Left + 1; x < Rect.Right - 1; x += 2) SetPixel(dc, x, y, color);
    }
  }
}

void TRzCustomPanel::DrawCaption(TRect Rect) {
  const AnsiString text = Caption();
  if (text.empty()) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  InflateRect(Rect, -FTextMargin, -FTextMargin);
  // Indexed by the alignment's ordinal value, so the entries must stay in the order left, right,
  // centre.
  static const UINT AlignFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = DT_EXPANDTABS | AlignFlags[Alignment()];
  if (FWordWrap) flags |= DT_WORDBREAK;
  TRect calc = Rect;
  // DT_CALCRECT only measures and draws nothing. It works on a copy, since it changes the
  // rectangle it is given, and uses the same flags as the drawing so that tabs and word wrap give
  // the same height.
  DrawText(c->Handle(), text.c_str(), int(text.size()), &calc, flags | DT_CALCRECT);
  const int h = calc.Height();
  switch (FAlignmentVertical) {
  case avTop: Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h); break;
  case avCenter:
    // DrawText centres only single lines vertically, so wrapped text is placed by hand. In a
    // rectangle from 0 to 100 with a text height of 20, Top becomes 40 and Bottom 60.
    Rect.Top = (Rect.Top + Rect.Bottom - h) / 2;
    Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h);
    break;
  case avBottom: Rect.Top = std::max(Rect.Top, Rect.Bottom - h - 1); break;
  }
  auto draw = [&](const TRect& R, TColor Color) {
    c->Font()->SetColor(Color);
    HDC dc = c->Handle();
    SetBkMode(dc, TRANSPARENT);
    TRect r = R;
    DrawText(dc, text.c_str(), int(text.size()), &r, flags);
  };
  if (!Enabled()) {
    TRect engraved = Rect;
    // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
    // copy over it. The order matters, because the later copy has to lie on top.
    OffsetRect(engraved, 1, 1);
    draw(engraved, clBtnHighlight);
    draw(Rect, clBtnShadow);
  } else {
    draw(Rect, Font()->Color());
  }
}

// ---------------------------------------------------------------------------------------------
// Messages

void TRzCustomPanel::EnabledChanged() {
  Invalidate();
  if (!Enabled()) {
    // Each child's state is recorded before it is disabled; reading it afterwards would give false
    // for all of them.
    FEnabledChildren.clear();
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      FEnabledChildren[child] = child->Enabled();
      child->SetEnabled(false);
    }
    return;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    auto it = FEnabledChildren.find(child);
    // A child recorded as disabled stays disabled. One without an entry joined while the panel was
    // disabled and is enabled. So if A was enabled and B disabled beforehand, and C was added
    // meanwhile, A and C come back enabled and B does not.
    if (it == FEnabledChildren.end() || it->second) child->SetEnabled(true);
  }
  FEnabledChildren.clear();
}

void TRzCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_ENABLEDCHANGED:
    // The base class handles the change first, then the new state is passed on to the children.
    TCustomPanel::Dispatch(Message);
    EnabledChanged();
    return;
  case CM_CONTROLLISTCHANGE:
    // A child that leaves is forgotten, so a later control at its address is not mistaken for it.
    TCustomPanel::Dispatch(Message);
    // Runs for every change to the child list without looking at its direction; erasing a control
    // that has no entry does nothing.
    FEnabledChildren.erase(reinterpret_cast<TControl*>(Message.WParam));
    return;
  case WM_ERASEBKGND:
    if (FTransparent) {
      PaintParentBackground(this, WParamToHdc(Message.WParam), true);
      // A nonzero result tells Windows the background is done, so it does not erase over what was
      // just painted.
      Message.Result = 1;
      return;
    }
    break;
  default: break;
  }
  TCustomPanel::Dispatch(Message);
}

TDockTree* TRzCustomPanel::CreateDockManager() {
  // PanelWndProc invalidates the whole panel on commands and mouse activation; double buffering
  // keeps those repaints from flickering.
  SetDoubleBuffered(true);
  return new TRzPanelDockManager(this);
}

// ---------------------------------------------------------------------------------------------
// TRzPanelDockManager

IMPLEMENT_CLASS(TRzPanelDockManager, TDockTree)

namespace {
TRzCustomPanel* AsPanel(TWinControl* Site) {
  auto* p = dynamic_cast<TRzCustomPanel*>(Site);
  // A null site ends up here too. FPanel is initialized before the two fonts, so a refused site
  // throws before either has been allocated.
  if (!p) throw EInvalidCast("Invalid class typecast");
  return p;
}
} // namespace

TRzPanelDockManager::TRzPanelDockManager(TWinControl* DockSite)
    : TDockTree(DockSite), FPanel(AsPanel(DockSite)), FCaptionFont(new TFont),
      FCloseButtonFont(new TFont) {
  // Equal to the 14 pixels written out in PaintDockFrame; change them together, or the painted
  // grabber and the space reserved for it no longer agree.
  FGrabberSize = 14;
  FCaptionFont->SetName("Verdana");
  FCaptionFont->SetSize(8);
  FCloseButtonFont->SetName("Marlett");
  FCloseButtonFont->SetSize(8);
  // At design time the window procedure is left alone. FOldWndProc then stays empty, which is how
  // the destructor knows there is nothing to restore.
  if (!FPanel->ComponentState().Contains(csDesigning)) {
    FOldWndProc = FPanel->WindowProc();
    FPanel->SetWindowProc(MakeEvent<&TRzPanelDockManager::PanelWndProc>(this));
  }
}

TRzPanelDockManager::~TRzPanelDockManager() {
  // The panel must still exist at this point. Without the restore, its next message would be sent
  // to a destroyed manager.
  if (FOldWndProc) FPanel->SetWindowProc(FOldWndProc);
  delete FCloseButtonFont;
  delete FCaptionFont;
}

void TRzPanelDockManager::PanelWndProc(TMessage& Message) {
  // The focused client's grabber changes colour: repaint on commands and mouse activation.
  if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE) FPanel->Invalidate();
  // This handler is installed only after FOldWndProc was saved, so there is a procedure to call.
  // Leaving out the call would stop the panel from handling its messages.
  FOldWndProc(Message);
}

void TRzPanelDockManager::AdjustDockRect(TControl*, TRect& ARect) {
  if (GrabbersOnLeft()) ARect.Left += FGrabberSize;
  else ARect.Top += FGrabberSize;
}

void TRzPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) {
  if (!FPanel->ShowDockClientCaptions()) {
    TDockTree::PaintDockFrame(Canvas, Control, ARect);
    return;
  }
  auto* win = dynamic_cast<TWinControl*>(Control);
  // A control without a window cannot take focus and is painted as active.
  const bool active = !win || win->Focused();
  const TColor back = active ? clActiveCaption : clInactiveCaption;
  const TColor fore = active ? clCaptionText : clInactiveCaptionText;
  const AnsiString caption = Control->Caption();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(back);
  if (!GrabbersOnLeft()) {
    Canvas->FillRect(TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + 14));
    Canvas->Font()->Assign(FCaptionFont);
    Canvas->Font()->SetColor(fore);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->TextOut(ARect.Left + 2, ARect.Top, caption);
    Canvas->Font()->Assign(FCloseButtonFont);
    Canvas->Font()->SetColor(fore);
    TRect close(ARect.Right - 15, ARect.Top + 1, ARect.Right - 2, ARect.Top + 12);
    // In the Marlett font the letter r is the close symbol, so the font must be assigned before
    // this call.
    DrawText(Canvas->Handle(), "r", 1, &close, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    const TRect strip(ARect.Left, ARect.Top, ARect.Left + 14, ARect.Bottom);
    Canvas->FillRect(strip);
    HFONT f = CreateRotatedFont(FCaptionFont, 90);
    Canvas->Font()->SetHandle(f);
    DeleteObject(f);
    Canvas->Font()->SetColor(clCaptionText);
    Canvas->Brush()->SetStyle(bsClear);
    // The rotated caption starts near the strip's lower end and reads upwards along its baseline.
    // The previous alignment is put back because the close glyph is drawn on the same device
    // context.
    const UINT old = SetTextAlign(Canvas->Handle(), TA_BASELINE);
    Canvas->TextOut(strip.Right - 2, ARect.Bottom - 3, caption);
    SetTextAlign(Canvas->Handle(), old);
    Canvas->Font()->Assign(FCloseButtonFont);
    Canvas->Font()->SetColor(fore);
    TRect close(ARect.Left + 1, ARect.Top + 1, ARect.Left + 12, ARect.Top + 12);
    DrawText(Canvas->Handle(), "r", 1, &close, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  Canvas->Brush()->SetStyle(bsSolid);
}
