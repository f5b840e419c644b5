// Sections: container style; style controller; free notificator and window routines; container
// view info; TcxContainer (construction, refresh, layout, messages). The custom popup and its
// hooks are in cxContainerPopup.cpp, the inner list box in cxContainerListBox.cpp.

#include "grid/foundation/cxContainer.h"

#include <algorithm>

#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/theme/UxTheme.h"
#include "platform/user/WinUser.h"

// Published in the order of the style values; each is stored only when assigned in the style.
BEGIN_PUBLISHED(TcxContainerStyle, TPersistent)
  PUBLISH_PROPERTY_STORED_AS(BorderColor, IsBorderColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(BorderStyle, IsBorderStyleStored)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Edges, IsEdgesStored)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_STORED(HotTrack, IsHotTrackStored)
  PUBLISH_PROPERTY_STORED(Shadow, IsShadowStored)
  PUBLISH_PROPERTY_STORED(TransparentBorder, IsTransparentBorderStored)
  PUBLISH_PROPERTY(LookAndFeel)
  PUBLISH_PROPERTY(StyleController)
END_PUBLISHED(TcxContainerStyle, TPersistent)
IMPLEMENT_CLASS(TcxStyleController, TComponent)
IMPLEMENT_CLASS(TcxFreeNotificator, TComponent)
IMPLEMENT_CLASS(TcxContainerViewInfo, TObject)
IMPLEMENT_CLASS(TcxContainer, TcxControl)

// ---------------------------------------------------------------------------------------------
// Container style

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectAccess)
    : FOwner(AOwner), FDirectAccess(ADirectAccess) {
  // A direct-access style creates no font: FFont then points at a font that belongs to someone
  // else, which is why the destructor frees it only in the other mode.
  if (!FDirectAccess) {
    FFont = new TFont;
    FFont->SetOnChange(MakeEvent<&TcxContainerStyle::FontChanged>(this));
  }
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(MakeEvent<&TcxContainerStyle::LookAndFeelChanged>(this));
  FStyleController = GetDefaultStyleController();
  if (FStyleController) FStyleController->AddListener(this);
  // In direct-access mode colour and font count as assigned from the start, because GetOwnColor
  // and Font answer the fields directly and never look at the controller.
  if (FDirectAccess) FAssignedValues = {csvColor, csvFont};
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set first, because unhooking the look and feel below can raise change events, and Changed must
  // not call the owner's handler from a style that is half gone.
  FDestroying = true;
  if (!FDirectAccess) delete FFont;
  // Must come before FLookAndFeel is released: RemoveListener reaches through LookAndFeel() to
  // clear its master.
  if (FStyleController) FStyleController->RemoveListener(this);
  FLookAndFeel.reset();
}

void TcxContainerStyle::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Changed(); }

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxContainerStyle*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  struct TEnd {
    TcxContainerStyle* S;
    ~TEnd() { S->EndUpdate(); }
  } end{this};
  // The controller goes before the font, since switching it may load a font from the new chain,
  // which the source's own font must then overwrite. A source on the default controller answers
  // nil here, and nil selects the default again.
  SetStyleController(src->StyleController());
  FLookAndFeel->Assign(src->LookAndFeel());
  FBorderColor = src->FBorderColor;
  FBorderStyle = src->FBorderStyle;
  FEdges = src->FEdges;
  FHotTrack = src->FHotTrack;
  FShadow = src->FShadow;
  FTransparentBorder = src->FTransparentBorder;
  FColor = src->FColor;
  // A direct-access style shares the source's font object instead of copying it, so that font must
  // outlive its use here.
  if (FDirectAccess) FFont = src->Font();
  else {
    FFontCopying = true;
    FFont->Assign(src->Font());
    FFontCopying = false;
  }
  // Copied after all the values, so that the target ends with exactly the source's set of assigned
  // values, whatever the steps above have marked.
  FAssignedValues = src->FAssignedValues;
  Changed();
}

// An unmatched call is ignored. In nested updates an inner EndUpdate may call Changed while the
// count is still above zero; that just sets the pending flag again, and the outermost call
// delivers the single notification.
void TcxContainerStyle::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FChangePending) Changed();
}

void TcxContainerStyle::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  if (!FDirectAccess && !FDestroying && FOnChanged) FOnChanged(this);
  FChangePending = false;
}

// The next style in the lookup chain: the shared style of the controller. Nil ends the chain.
TcxContainerStyle* TcxContainerStyle::ParentStyle() const {
  return FStyleController ? FStyleController->Style() : nullptr;
}

// The value assigned here, else the controller's shared style's, else the default.
template <class T, class F>
T TcxContainerStyle::Resolve(TcxContainerStyleValue V, F Own, T Default) const {
  // The walk starts at this style, so its own assigned value beats the controller's, and a nearer
  // controller beats a farther one. The default passed in was computed by the style being asked,
  // not by the last one in the chain.
  for (const TcxContainerStyle* s = this; s; s = s->ParentStyle())
    if (s->FAssignedValues.Contains(V)) return Own(s);
  return Default;
}

template <class T>
void TcxContainerStyle::SetValue(T& Field, const T& Value, TcxContainerStyleValue V) {
  // Equality alone is not enough to skip. Setting a value that equals the untouched field must
  // still mark it assigned, or a later change in the controller would show through. Setting
  // HotTrack to false on a style that inherits true is such a case.
  if (FAssignedValues.Contains(V) && Field == Value) return;
  Field = Value;
  FAssignedValues.Include(V);
  Changed();
}

TColor TcxContainerStyle::BorderColor() const {
  // Direct-access styles do not consult the controller chain. Border colour, edges, shadow and
  // transparent border have fixed answers there, while border style and hot tracking use their own
  // assigned value or else the default.
  if (FDirectAccess) return clDefault;
  return Resolve<TColor>(
      csvBorderColor, [](const TcxContainerStyle* S) { return S->FBorderColor; },
      DefaultBorderColor());
}
void TcxContainerStyle::SetBorderColor(TColor Value) {
  SetValue(FBorderColor, Value, csvBorderColor);
}

TcxContainerBorderStyle TcxContainerStyle::DefaultBorderStyle() const {
  // Indexed by the look-and-feel kind, so the order must follow that enumeration and a new kind
  // needs an entry here.
  static const TcxContainerBorderStyle ByKind[] = {cbsFlat, cbs3D, cbsUltraFlat}; // by kind
  return ByKind[FLookAndFeel->Kind()];
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() const {
  if (FDirectAccess)
    return FAssignedValues.Contains(csvBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  return Resolve<TcxContainerBorderStyle>(
      csvBorderStyle, [](const TcxContainerStyle* S) { return S->FBorderStyle; },
      DefaultBorderStyle());
}
void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  SetValue(FBorderStyle, Value, csvBorderStyle);
}

TColor TcxContainerStyle::GetColor() const {
  // With ParentColor the parent's colour is read live and hides even a colour assigned in this
  // style; GetOwnColor is the way to see the style's own answer.
  if (!FDirectAccess)
    if (auto* c = dynamic_cast<TcxContainer*>(FOwner); c && c->ParentColor() && c->Parent())
      return c->Parent()->Color();
  return GetOwnColor();
}

TColor TcxContainerStyle::GetOwnColor() const {
  if (FDirectAccess) return FColor;
  return Resolve<TColor>(
      csvColor, [](const TcxContainerStyle* S) { return S->FColor; }, DefaultColor());
}
void TcxContainerStyle::SetColor(TColor Value) { SetValue(FColor, Value, csvColor); }

TcxBorders TcxContainerStyle::Edges() const {
  if (FDirectAccess) return {};
  return Resolve<TcxBorders>(
      csvEdges, [](const TcxContainerStyle* S) { return S->FEdges; }, DefaultEdges());
}
void TcxContainerStyle::SetEdges(TcxBorders Value) { SetValue(FEdges, Value, csvEdges); }

// Unlike the other values, the font is not resolved on reading. FFont holds a ready copy, which
// RefreshFontFromChain keeps in step with the controllers.
TFont* TcxContainerStyle::Font() const { return FFont; }

void TcxContainerStyle::SetFont(TFont* Value) {
  // Direct access just takes over the pointer: nothing is copied, marked or notified.
  if (FDirectAccess) {
    FFont = Value;
    return;
  }
  BeginUpdate(); // the font's own change event and this one notify once
  struct TEnd {
    TcxContainerStyle* S;
    ~TEnd() { S->EndUpdate(); }
  } end{this};
  FFont->Assign(Value);
  // Marked explicitly, because assigning an equal font need not raise the font's change event, and
  // the value must count as assigned either way.
  FAssignedValues.Include(csvFont);
  Changed();
}

bool TcxContainerStyle::HotTrack() const {
  if (FDirectAccess) return FAssignedValues.Contains(csvHotTrack) ? FHotTrack : DefaultHotTrack();
  return Resolve<bool>(
      csvHotTrack, [](const TcxContainerStyle* S) { return S->FHotTrack; }, DefaultHotTrack());
}
void TcxContainerStyle::SetHotTrack(bool Value) { SetValue(FHotTrack, Value, csvHotTrack); }

bool TcxContainerStyle::Shadow() const {
  if (FDirectAccess) return false;
  return Resolve<bool>(
      csvShadow, [](const TcxContainerStyle* S) { return S->FShadow; }, DefaultShadow());
}
void TcxContainerStyle::SetShadow(bool Value) { SetValue(FShadow, Value, csvShadow); }

bool TcxContainerStyle::TransparentBorder() const {
  if (FDirectAccess) return true;
  return Resolve<bool>(
      csvTransparentBorder, [](const TcxContainerStyle* S) { return S->FTransparentBorder; },
      DefaultTransparentBorder());
}
void TcxContainerStyle::SetTransparentBorder(bool Value) {
  SetValue(FTransparentBorder, Value, csvTransparentBorder);
}

TcxStyleController* TcxContainerStyle::StyleController() const {
  // The default controller is reported as nil, so callers see "none chosen"; SetStyleController
  // turns nil back into the default.
  return FStyleController == GetDefaultStyleController() ? nullptr : FStyleController;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!Value) Value = GetDefaultStyleController();
  // A controller among the style's owners would make the style resolve through itself.
  for (TPersistent* o = FOwner; o; o = o->GetOwner())
    if (o == Value) return;
  // So would a controller whose own chain leads back here (the owner test alone lets a cycle of
  // two controllers through, and resolving a value would then never end).
  for (TcxStyleController* c = Value; c; c = c->Style()->FStyleController)
    if (c->Style() == this) return;
  if (Value == FStyleController) return;
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  // Reloads the font copy from the new chain before notifying, so the owner's handler already sees
  // the new font.
  ControllerChanged();
}

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  // A direct-access style reports every value as assigned, so a container using one does not let
  // its parent's colour take precedence in ContainerStyleChanged.
  if (!FDirectAccess) return FAssignedValues;
  TcxContainerStyleValues all;
  for (int i = 0; i < GetStyleValueCount(); ++i) all.IncludeOrd(i);
  return all;
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // Dropping csvFont must bring back the controller's font, and since the font is a copy this
  // needs an explicit reload. The other values fall back by themselves at the next read.
  RefreshFontFromChain();
  Changed();
}

// Asks the whole chain, so a value set in a controller counts here; IsValueStored looks at this
// style alone. An index out of range answers false.
bool TcxContainerStyle::IsValueAssigned(int Index) const {
  if (Index < 0 || Index >= GetStyleValueCount()) return false;
  for (const TcxContainerStyle* s = this; s; s = s->ParentStyle())
    if (s->FAssignedValues.ContainsOrd(Index)) return true;
  return false;
}

bool TcxContainerStyle::IsValueStored(int Index) const {
  if (Index < 0 || Index >= GetStyleValueCount()) return false;
  // By ordinal: descendants' values lie past the enumeration's last member.
  if (!FAssignedValues.ContainsOrd(Index)) return false;
  // A value assigned here is still left out of the stored description when the owning container
  // lists it as not published. A style without a container owner has no such exceptions.
  auto* c = dynamic_cast<TcxContainer*>(FOwner);
  return !c || !c->GetNotPublishedStyleValues().ContainsOrd(Index);
}

bool TcxContainerStyle::GetStyleValueName(int Index, AnsiString& Name) const {
  static const char* const Names[] = {"BorderColor", "BorderStyle", "Color",  "Edges",
                                      "Font",        "HotTrack",    "Shadow", "TransparentBorder"};
  // Knows the eight base values only. A descendant that raises GetStyleValueCount has to name its
  // own indices, from 8 upwards, in an override.
  if (Index < 0 || Index >= 8) {
    Name = AnsiString();
    return false;
  }
  Name = Names[Index];
  return true;
}

void TcxContainerStyle::FontChanged(TObject*) {
  // A change made by a user of the font counts as an assignment. One made by Assign or
  // RefreshFontFromChain does not, or an inherited font would become the style's own and stop
  // following the controller.
  if (!FFontCopying) FAssignedValues.Include(csvFont);
  Changed();
}

void TcxContainerStyle::RefreshFontFromChain() {
  // A font assigned in this style is never overwritten from the chain. If no style in the chain
  // assigns one either, the loop ends without a copy and FFont keeps its present contents.
  if (FDirectAccess || FAssignedValues.Contains(csvFont)) return;
  for (const TcxContainerStyle* s = ParentStyle(); s; s = s->ParentStyle())
    if (s->FAssignedValues.Contains(csvFont)) {
      FFontCopying = true;
      struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
      } clear{FFontCopying};
      FFont->Assign(s->FFont);
      return;
    }
}

void TcxContainerStyle::ControllerChanged() {
  RefreshFontFromChain();
  Changed();
}

void TcxContainerStyle::ControllerStyleChanged() { ControllerChanged(); }

void TcxContainerStyle::ControllerFreeNotification(TcxStyleController* AController) {
  if (AController && AController == FStyleController) SetStyleController(nullptr);
}

void TcxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  struct TEnd {
    TcxContainerStyle* S;
    ~TEnd() { S->EndUpdate(); }
  } end{this};
  // The container's flags are reset before the assigned values are cleared, so that whatever these
  // setters mark as assigned on the way is cleared too.
  if (auto* c = dynamic_cast<TcxContainer*>(FOwner)) {
    c->SetParentColor(false);
    c->SetParentFont(true);
  }
  FLookAndFeel->SetAssignedValues({});
  SetAssignedValues({});
}

// ---------------------------------------------------------------------------------------------
// Style controller

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) { InitStyle(); }

std::unique_ptr<TcxContainerStyle> TcxStyleController::CreateStyle() {
  return std::make_unique<TcxContainerStyle>(this, false);
}

// Called from the constructor, where C++ runs this class's CreateStyle even if a descendant
// overrides it.
void TcxStyleController::InitStyle() {
  FStyle = CreateStyle();
  FStyle->SetOnChanged(MakeEvent<&TcxStyleController::Changed>(this));
}

void TcxStyleController::BeforeDestruction() {
  TComponent::BeforeDestruction();
  FDestroying = true;
}

TcxStyleController::~TcxStyleController() {
  FDestroying = true;
  // Each style falls back to its default controller and leaves the list itself.
  std::vector<TcxContainerStyle*> listeners = FListeners;
  // Must run while FStyle still exists, because the listeners' look and feels have its look and
  // feel as their master until RemoveListener clears it.
  for (TcxContainerStyle* s : listeners) s->ControllerFreeNotification(this);
  FListeners.clear();
  FStyle.reset();
}

void TcxStyleController::Loaded() {
  TComponent::Loaded();
  Changed(nullptr);
}

void TcxStyleController::Changed(TObject*) {
  // The event is raised first for the shared style itself, with FStyle as argument, and then once
  // per listener from NotifyListener.
  if (FOnStyleChanged) FOnStyleChanged(this, FStyle.get());
  if (FDestroying) return;
  // A listener told may leave the list (or free its container).
  std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* s : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), s) != FListeners.end()) NotifyListener(s);
}

void TcxStyleController::NotifyListener(TcxContainerStyle* AStyle) {
  AStyle->ControllerStyleChanged();
  if (FOnStyleChanged) FOnStyleChanged(this, AStyle);
}

void TcxStyleController::AddListener(TcxContainerStyle* AStyle) {
  // Nil and repeated additions are ignored, so a style stands in the list at most once and a
  // single erase in RemoveListener is enough.
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end())
    return;
  FListeners.push_back(AStyle);
  // Besides hearing of changes, a listener has its look and feel placed under the controller's.
  AStyle->LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
}

void TcxStyleController::RemoveListener(TcxContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (it == FListeners.end()) return;
  // While the controller is being destroyed the entry stays in place; the destructor empties the
  // whole list after its loop.
  if (!FDestroying) FListeners.erase(it);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Free notificator and window routines

void TcxFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FOnFreeNotification) FOnFreeNotification(AComponent);
}

namespace {
// Depth first in child order: a windowed child whose window is Wnd or contains it.
bool IsInWindowedChildren(TWinControl* AControl, HWND Wnd) {
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i));
    // A child without a window is skipped together with everything below it.
    if (!child || !child->HandleAllocated()) continue;
    if (child->Handle() == Wnd || IsChild(child->Handle(), Wnd)) return true;
    // IsChild follows the window tree and this recursion the control tree. The two can differ when
    // a control's window is placed outside its parent control's window.
    if (IsInWindowedChildren(child, Wnd)) return true;
  }
  return false;
}
} // namespace

bool IsPopupRelatedWindow(TWinControl* APopup, HWND Wnd) {
  // The popup's own window does not count as related to it; a caller that wants it included
  // compares handles itself, as IsOwnerFormWindow does.
  if (!APopup || !Wnd || !APopup->HandleAllocated() || APopup->Handle() == Wnd) return false;
  if (IsChild(APopup->Handle(), Wnd)) return true;
  if (IsInWindowedChildren(APopup, Wnd)) return true;
  return detail::IsInPopupsOpenedFrom(APopup, Wnd);
}

bool IsOwnerFormWindow(TControl* AControl, HWND Wnd) {
  if (!AControl) return false;
  TCustomForm* form = GetParentForm(AControl);
  if (!form || !form->HandleAllocated()) return false;
  if (form->Handle() == Wnd || IsPopupRelatedWindow(form, Wnd)) return true;
  // A top-level form living inside foreign windows: their outermost ancestor counts as well.
  HWND outer = form->Handle();
  for (HWND p = GetParent(outer); p; p = GetParent(p)) outer = p;
  return outer != form->Handle() && (outer == Wnd || IsChild(outer, Wnd));
}

bool IsNativeThemeAvailable(bool ANativeStyle, int AThemeObjectKind) {
  return ANativeStyle && OpenTheme(TdxThemeObjectKind(AThemeObjectKind)) != 0;
}

bool CanGetScrollBarInfo() { return true; }

TcxCanvas* GetSharedScreenCanvas() {
  static TcxScreenCanvas* canvas = new TcxScreenCanvas(); // lives to the end of the program
  return canvas;
}

void PostMouseMove(TWinControl* AControl, const TPoint* P) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // Without a point the present cursor position is used. The message is posted, not sent, so the
  // control handles it after the current message, when layout changes now under way are finished.
  TPoint p = P ? *P : AControl->ScreenToClient(GetMouseCursorPos());
  PostMessage(AControl->Handle(), WM_MOUSEMOVE, 0, MakeLParam(p.X, p.Y));
}

// Margins holds four distances, not a rectangle. For example, (0,0,100,20) with margins (2,2,5,5)
// becomes (2,2,95,15).
void DeflateRectByMargins(TRect& R, const TRect& Margins) {
  R.Left += Margins.Left;
  R.Top += Margins.Top;
  R.Right -= Margins.Right;
  R.Bottom -= Margins.Bottom;
}

// ---------------------------------------------------------------------------------------------
// Container view info

std::unique_ptr<TcxRegion> TcxContainerViewInfo::GetUpdateRegion(TcxContainerViewInfo*) {
  return std::make_unique<TcxRegion>();
}

void TcxContainerViewInfo::Offset(int DX, int DY) {
  OffsetRect(BorderRect, DX, DY);
  OffsetRect(Bounds, DX, DY);
  OffsetRect(ClientRect, DX, DY);
}

void TcxContainerViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  if (NativeStyle) {
    HTHEME edit = OpenTheme(totEdit);
    // Starts as the whole of Bounds, so that without an edit theme there is no border strip and
    // the fill below covers everything.
    TRect content = Bounds;
    if (edit)
      GetThemeBackgroundContentRect(edit, ACanvas->Handle(), ThemePart, ThemeState, &Bounds,
                                    &content);
    COLORREF border = 0;
    if (HTHEME combo = OpenTheme(totComboBox)) GetThemeColor(combo, 1, 1, TMT_BORDERCOLOR, &border);
    FillRectExcept(ACanvas, Bounds, content, TColor(border));
    ACanvas->SetBrushColor(FillColor);
    ACanvas->FillRect(content);
    return;
  }
  int w = BorderThickness;
  TRect r = BorderRect;
  // BorderRect is the area inside the frame, so the frame is built outwards. The shadow must hug
  // the visible edges, so right and bottom grow before it only where that edge exists. With
  // BorderRect (2,2,98,18), w = 2 and no right edge, the shadow gets (0,0,98,20) and the frame
  // (0,0,100,20).
  r.Left -= w;
  r.Top -= w;
  if (Edges.Contains(bRight)) r.Right += w;
  if (Edges.Contains(bBottom)) r.Bottom += w;
  if (Shadow) DrawContainerShadow(ACanvas, r);
  if (!Edges.Contains(bRight)) r.Right += w;
  if (!Edges.Contains(bBottom)) r.Bottom += w;
  switch (BorderStyle) {
  case cbsSingle:
  // Drawn on all four sides whatever Edges says. The strip of a missing edge lies outside
  // GetVisibleBounds, the rectangle UpdateWindowShape passes on for the window region.
  case cbsThick: ACanvas->FrameRect(r, BorderColor, w); break;
  case cbsFlat:
    ACanvas->DrawEdge(r, true, true, Edges);
    // Two nested one-pixel frames make up the width of 2 that ContainerBorderWidth reports for the
    // flat and 3D styles; a change to one needs the other.
    InflateRect(r, -1, -1);
    ACanvas->FrameRect(r, clBtnFace);
    break;
  case cbs3D:
    ACanvas->DrawEdge(r, true, true, Edges);
    InflateRect(r, -1, -1);
    ACanvas->DrawTwoColorFrame(r, cl3DDkShadow, cl3DLight, Edges);
    break;
  // Reached with cbsNone. Ultra-flat does not arrive here from CalculateViewInfo, because
  // PaintedBorderStyle turns it into cbsSingle and its look comes from BorderColor.
  default: break;
  }
  ACanvas->SetBrushColor(FillColor);
  ACanvas->FillRect(BorderRect);
}

int ContainerBorderWidth(TcxContainerBorderStyle Style) {
  static const int Widths[] = {0, 1, 2, 2, 2, 1}; // none, single, thick, flat, 3D, ultra-flat
  return Widths[Style];
}

// Lighting up can widen the frame: none (0) becomes flat (2), and single (1) becomes thick (2).
// GetBorderExtent therefore reserves 2 pixels for hot-tracked containers, so that the contents do
// not move when the mouse enters.
TcxContainerBorderStyle PaintedBorderStyle(TcxContainerBorderStyle Style, bool Lit) {
  static const TcxContainerBorderStyle Idle[] = {cbsNone, cbsSingle, cbsThick,
                                                 cbsFlat, cbs3D,     cbsSingle};
  static const TcxContainerBorderStyle Hot[] = {cbsFlat, cbsThick, cbsThick,
                                                cbs3D,   cbs3D,    cbsSingle};
  return Lit ? Hot[Style] : Idle[Style];
}

// ---------------------------------------------------------------------------------------------
// TcxContainer: construction

// Answers the mouse-tracking timer for its container.
class TcxContainerMouseTrackingHelper : public TInterfacedPersistent,
                                        public IcxMouseTrackingCaller {
public:
  explicit TcxContainerMouseTrackingHelper(TcxContainer* AContainer) : FContainer(AContainer) {}
  void MouseLeave() override {
    EndMouseTracking(this);
    FContainer->MouseTrackingCallerMouseLeave();
  }

private:
  // Not owned. The container owns this helper and ends tracking before releasing it, so the
  // pointer stays valid while callbacks can arrive.
  TcxContainer* FContainer;
};

TcxContainer::TcxContainer(TComponent* AOwner, bool AOwnScrollBars)
    : TcxControl(AOwner, AOwnScrollBars), FOwnScrollBars(AOwnScrollBars) {
  FTrackingHelper = std::make_unique<TcxContainerMouseTrackingHelper>(this);
  // During this constructor C++ calls TcxContainer's own CreateStyle and CreateViewInfo. A
  // descendant that overrides them gets its objects by calling RecreateStyleAndViewInfo once its
  // own constructor runs.
  FStyle = CreateStyle();
  FStyle->SetOnChanged(MakeEvent<&TcxContainer::StyleChangedHandler>(this));
  FViewInfo = CreateViewInfo();
  LookAndFeel()->SetMasterLookAndFeel(FStyle->LookAndFeel());
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csSetCaption);
  SetControlStyle(style);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->SetOnThemeChanged(MakeEvent<&TcxContainer::ThemeChangedHandler>(this));
  // Cleared last. Until then the colour, font and style handlers do nothing, so SetColor(clWindow)
  // above is not recorded in the style as an assigned colour.
  FCreating = false;
}

std::unique_ptr<TcxContainerStyle> TcxContainer::CreateStyle() {
  return std::make_unique<TcxContainerStyle>(this, UsesDirectAccessStyle());
}

std::unique_ptr<TcxContainerViewInfo> TcxContainer::CreateViewInfo() {
  return std::make_unique<TcxContainerViewInfo>();
}

// Starts afresh: values set in the old style are not carried over.
void TcxContainer::RecreateStyleAndViewInfo() {
  std::unique_ptr<TcxContainerStyle> style = CreateStyle();
  style->SetOnChanged(MakeEvent<&TcxContainer::StyleChangedHandler>(this));
  // The container's look and feel must move to the new style's before the old style is freed by
  // the assignment below, or its master would be a dead object.
  LookAndFeel()->SetMasterLookAndFeel(style->LookAndFeel());
  FStyle->SetOnChanged({});
  FStyle = std::move(style);
  FViewInfo = CreateViewInfo();
}

void TcxContainer::BeforeDestruction() {
  EndMouseTracking(FTrackingHelper.get());
  // Set before the inherited call, so that refreshes and messages set off by the teardown find the
  // container already closing.
  FInDestruction = true;
  TcxControl::BeforeDestruction();
}

TcxContainer::~TcxContainer() {
  FInDestruction = true;
  // The tracking service holds a plain pointer to the helper, so tracking has to end before the
  // helper is released at the bottom.
  EndMouseTracking(FTrackingHelper.get());
  FThemeNotificator.reset();
  FViewInfo.reset();
  LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyle->SetOnChanged({});
  FStyle.reset();
  FTrackingHelper.reset();
}

void TcxContainer::SetInnerControl(TWinControl* Value) {
  FInnerControl = Value;
  // The remembered clip rectangle belongs to the previous inner control; kept, it could make
  // IsChildRegionChanged skip the clipping the new one needs.
  ResetChildRegionRect();
}

// ---------------------------------------------------------------------------------------------
// TcxContainer: view info and refresh

void TcxContainer::GetBorderExtent(TRect& Margins) {
  // Reads BorderStyle and NativeStyle from the view info, so both must be current. The right and
  // bottom sides get 3 more pixels for a shadow: an extent of 2 gives margins (2,2,5,5).
  int w = FStyle->TransparentBorder() || FStyle->HotTrack()
              ? 2
              : ContainerBorderWidth(FViewInfo->BorderStyle);
  Margins = TRect(w, w, w, w);
  if (!FViewInfo->NativeStyle && FStyle->Shadow()) {
    Margins.Right += 3;
    Margins.Bottom += 3;
  }
}

void TcxContainer::GetVisibleBounds(TRect& R) {
  R = FViewInfo->Bounds;
  if (FViewInfo->NativeStyle) return;
  TRect m;
  GetBorderExtent(m);
  // Goes in by the full margins and back out by the painted frame on the sides that have an edge.
  // Bounds (0,0,100,20) with margins of 2 and a single border on all sides gives (2,2,98,18), then
  // (1,1,99,19): the unused outer pixel is not visible.
  DeflateRectByMargins(R, m);
  int w = ContainerBorderWidth(FViewInfo->BorderStyle);
  TcxBorders e = FStyle->Edges();
  if (e.Contains(bLeft)) R.Left -= w;
  if (e.Contains(bTop)) R.Top -= w;
  if (e.Contains(bRight)) R.Right += w;
  if (e.Contains(bBottom)) R.Bottom += w;
}

int TcxContainer::GetNativeThemeObject() const { return totEdit; }

// The order of the tests is the precedence: disabled beats focused, and focused beats hot,
// although focus and hot can be set together.
int TcxContainer::GetNativeState() const {
  int s = FViewInfo->ContainerState;
  if (s & csDisabledFlag) return 4;
  if (s & csFocusedFlag) return 5;
  if (s & csHotFlag) return 2;
  return 1;
}

void TcxContainer::CalculateViewInfo(const TPoint& P, bool AHotTrackable) {
  TcxContainerViewInfo& vi = *FViewInfo;
  vi.Bounds = TRect(0, 0, Width(), Height());
  // Settled first, since the border extent, the visible bounds, the shadow and the fill colour
  // below all depend on it.
  vi.NativeStyle =
      IsNativeThemeAvailable(FStyle->LookAndFeel()->NativeStyle(), GetNativeThemeObject());
  if (vi.NativeStyle) {
    vi.NativeThemeObject = GetNativeThemeObject();
    vi.ThemePart = GetNativePart();
  }
  vi.Shadow = FStyle->Shadow() && !vi.NativeStyle;
  bool designing = GetIsDesigning();
  if (Enabled()) {
    if (designing) vi.ContainerState = csNormalFlag;
    else {
      vi.ContainerState = IsFocused() ? csFocusedFlag : csNormalFlag;
      // The hot test runs against the frame of the new state's style.
      if (AHotTrackable) {
        // GetVisibleBounds reads BorderStyle, so the unlit style is put in for the test. Otherwise
        // the wider frame left by an earlier hot pass would shift the boundary the mouse is tested
        // against. The final style follows further down.
        vi.BorderStyle = PaintedBorderStyle(FStyle->BorderStyle(), false);
        TRect visible;
        GetVisibleBounds(visible);
        if (PtInRect(visible, P)) vi.ContainerState |= csHotFlag;
      }
    }
  } else {
    vi.ContainerState = csDisabledFlag;
  }
  bool focused = vi.ContainerState & csFocusedFlag, hot = vi.ContainerState & csHotFlag;
  TcxContainerBorderStyle own = FStyle->BorderStyle();
  bool hotTrack = FStyle->HotTrack();
  // Must precede GetBorderExtent, which takes its width from this field when neither transparent
  // border nor hot tracking fixes it at 2.
  vi.BorderStyle = PaintedBorderStyle(own, hotTrack && (focused || hot));
  TRect m;
  GetBorderExtent(m);
  vi.BorderRect = vi.Bounds;
  DeflateRectByMargins(vi.BorderRect, m);
  vi.BorderThickness = ContainerBorderWidth(vi.BorderStyle);
  vi.Edges = FStyle->Edges();
  // Ultra-flat ignores the assigned BorderColor. Focus highlights it even without hot tracking,
  // the mouse only with it, and an enabled container in the designer is shown highlighted.
  if (own == cbsUltraFlat)
    vi.BorderColor =
        focused || (hot && hotTrack) || (designing && Enabled()) ? clHighlight : clBtnShadow;
  else vi.BorderColor = FStyle->BorderColor();
  vi.ClientRect = vi.BorderRect;
  // Needed before the fill colour, as the theme colour of a disabled container is asked for by
  // this state.
  if (vi.NativeStyle) vi.ThemeState = GetNativeState();
  TColor fill;
  if (vi.NativeStyle) {
    if (Enabled()) fill = Color();
    else {
      COLORREF c = 0;
      GetThemeColor(OpenTheme(totEdit), vi.ThemePart, vi.ThemeState, TMT_FILLCOLOR, &c);
      fill = TColor(c);
    }
  } else {
    fill = Enabled() ? FStyle->Color() : clBtnFace;
  }
  vi.SetBackgroundColor(fill);
}

bool TcxContainer::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                    bool AIsMouseEvent) {
  (void)Button;
  // Moving the inner control can lead back here through resize and alignment; the flag stops that
  // recursion.
  if (FAdjustingInnerBounds || IsInDestruction()) return true;
  // A mouse move repaints only when the frame changed; any other refresh repaints.
  TcxContainerFrame before = *FViewInfo;
  // Any held key or mouse button in Shift turns the hot test off, so dragging across the container
  // does not light its frame.
  CalculateViewInfo(P, Shift.Empty() && FStyle->HotTrack());
  AdjustInnerControlBounds();
  AdjustInnerControl();
  UpdateWindowShape();
  if (!HandleAllocated() || (AIsMouseEvent && !FViewInfo->FrameChanged(before))) return true;
  ++FInvalidations;
  TRect bounds(0, 0, Width(), Height());
  // The inner control covers the area inside BorderRect, so repainting just the strip around it
  // avoids flicker.
  if (!FInnerControl) ::InvalidateRect(Handle(), &bounds, false);
  else InvalidateRectExcept(Handle(), bounds, FViewInfo->BorderRect, false);
  return true;
}

void TcxContainer::ShortRefreshContainer(bool AIsMouseEvent) {
  if (!HandleAllocated() || IsInDestruction()) return;
  RefreshContainer(ScreenToClient(GetMouseCursorPos()), 0, GetCurrentShiftState(), AIsMouseEvent);
}

void TcxContainer::UpdateWindowShape() {
  if (!HandleAllocated()) return;
  TRect r;
  GetVisibleBounds(r);
  UpdateWindowRegion(Handle(), r, FViewInfo->Shadow, FViewInfo->NativeStyle, TRect());
}

void TcxContainer::LockContainerAlignment(bool ALock) {
  // Locks nest; a surplus unlock is ignored and cannot drive the counter below zero.
  if (ALock) ++FAlignLock;
  else if (FAlignLock > 0) --FAlignLock;
}

void TcxContainer::AdjustInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->FillColor);
  FInnerControl->Font()->Assign(Font());
  // The inner control has its own copy of the font, so greying the text of a disabled container
  // leaves the container's font untouched.
  FInnerControl->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
}

void TcxContainer::AdjustInnerControlBounds() {
  if (!FInnerControl) return;
  const TRect& r = FViewInfo->ClientRect;
  // Skipping equal bounds matters because this runs on every refresh, mouse moves included.
  if (FInnerControl->BoundsRect() == r) return;
  FAdjustingInnerBounds = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FAdjustingInnerBounds};
  FInnerControl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TcxContainer::CalculateChildRegionRect(const TRect& AVisibleBounds, TControl* AChild, TRect& R,
                                            bool& AHasRegion) {
  AHasRegion = false;
  if (!AChild) return;
  TRect b = AChild->BoundsRect();
  // R is in the child's own coordinates. With visible bounds (2,2,98,18) and a child at
  // (0,2,100,18), R starts as (0,0,100,16) and is cut to (2,0,98,16). A child that lies wholly
  // inside needs no region.
  R = TRect(0, 0, b.Width(), b.Height());
  bool cut = false;
  if (b.Left < AVisibleBounds.Left) R.Left += AVisibleBounds.Left - b.Left, cut = true;
  if (b.Top < AVisibleBounds.Top) R.Top += AVisibleBounds.Top - b.Top, cut = true;
  if (b.Right > AVisibleBounds.Right) R.Right -= b.Right - AVisibleBounds.Right, cut = true;
  if (b.Bottom > AVisibleBounds.Bottom) R.Bottom -= b.Bottom - AVisibleBounds.Bottom, cut = true;
  AHasRegion = cut;
}

bool TcxContainer::IsChildRegionChanged(TControl* AChild, const TRect& R, bool AHasRegion) const {
  // Only the inner control's region is remembered, so for any other child there is nothing to
  // compare and the region is set again.
  if (AChild != FInnerControl) return true;
  if (AHasRegion != FHasChildRegion) return true;
  return AHasRegion && R != FChildRegion;
}

void TcxContainer::StoreChildRegionRect(TControl* AChild, const TRect& R, bool AHasRegion) {
  if (AChild != FInnerControl) return;
  FHasChildRegion = AHasRegion;
  FChildRegion = R;
}

namespace {
// Two fonts that describe the same text look: taking one for the other changes nothing.
bool SameFont(TFont* A, TFont* B) {
  return A->Name() == B->Name() && A->Height() == B->Height() && A->Style() == B->Style() &&
         A->Charset() == B->Charset() && A->Pitch() == B->Pitch() &&
         A->Orientation() == B->Orientation() && A->Color() == B->Color();
}
} // namespace

void TcxContainer::ContainerStyleChanged(TObject*) {
  // Changes during construction and loading are dropped here; Loaded calls this method once to
  // catch up.
  if (FCreating || IsLoading()) return;
  ShortRefreshContainer(false);
  // Setting the colour and font below calls DoColorChanged and ControlFontChanged. The flag tells
  // them that the value comes from the style, so they do not write it back as an assignment.
  FAssigningFromStyle = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FAssigningFromStyle};
  // A container taking its parent's colour keeps it unless its own style assigns a colour.
  bool parentRules = ParentColor() && Parent() && !FStyle->AssignedValues().Contains(csvColor);
  if (!parentRules && FStyle->GetOwnColor() != Color()) {
    // ParentColor has to go first: while it is set, FStyle->Color() answers the parent's colour
    // instead of the one to be applied.
    if (ParentColor()) SetParentColor(false);
    SetColor(FStyle->Color());
  }
  // The font is taken only when it differs: an equal one would end ParentFont for nothing.
  if (!SameFont(Font(), FStyle->Font())) Font()->Assign(FStyle->Font());
}

void TcxContainer::StyleChangedHandler(TObject* Sender) { ContainerStyleChanged(Sender); }

void TcxContainer::MouseTrackingCallerMouseLeave() {
  MouseLeaveControl(nullptr);
  EndMouseTracking(FTrackingHelper.get());
}

// Lays the container's own scroll bars over those of the inner control, copying position,
// visibility, enabled state and range from what Windows reports for them.
void TcxContainer::SynchronizeScrollBars() {
  if (!FInnerControl || !HScrollBar() || IsInDestruction() || !CanGetScrollBarInfo()) return;
  FSynchronizingScrollBars = true;
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } clear{FSynchronizingScrollBars};
  for (auto [bar, id, sb] : {std::tuple{(TcxScrollBar*)HScrollBar(), OBJID_HSCROLL, SB_HORZ},
                             std::tuple{(TcxScrollBar*)VScrollBar(), OBJID_VSCROLL, SB_VERT}}) {
    bool visible = false;
    SCROLLBARINFO info{};
    if (Parent() && HandleAllocated() && FInnerControl->HandleAllocated() &&
        GetScrollBarInfo(FInnerControl->Handle(), id, &info) &&
        !(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
      bar->SetEnabled(Enabled() && !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE));
      TRect r = info.rcScrollBar;
      // Windows reports the bar in screen coordinates. A bar that does not fit the container after
      // conversion is hidden by giving it empty bounds.
      MapWindowRect(nullptr, Handle(), r);
      if (r.Left < 0 || r.Top < 0 || r.Width() > Width() || r.Height() > Height()) {
        bar->SetBounds(0, 0, 0, 0);
      } else {
        bar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        visible = true;
      }
    }
    bar->SetVisible(visible);
    if (!visible) continue;
    bar->SetCtl3D(false);
    // The inner control occupies the same area and would otherwise cover the bar.
    bar->BringToFront();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // The page size is limited to the maximum: a page of 20 with a maximum of 10 is passed on as
    // 10.
    if (GetScrollInfo(FInnerControl->Handle(), sb, &si))
      bar->SetScrollParams(si.nMin, si.nMax, si.nPos, std::min<int>(si.nPage, si.nMax), true);
  }
}

// ---------------------------------------------------------------------------------------------
// TcxContainer: overrides

bool TcxContainer::InnerHasFocus() const {
  return FInnerControl && FInnerControl->HandleAllocated() && GetFocus() == FInnerControl->Handle();
}

bool TcxContainer::IsOwnFocusWindow() const {
  return HandleAllocated() && GetFocus() == const_cast<TcxContainer*>(this)->Handle();
}

bool TcxContainer::IsFocused() const {
  if (GetIsDesigning()) return false;
  return IsOwnFocusWindow() || InnerHasFocus();
}

void TcxContainer::SetFocus() {
  if (!GetIsDesigning()) TcxControl::SetFocus();
}

bool TcxContainer::MayFocus() const { return !InnerHasFocus(); }

bool TcxContainer::CanFocusOnClick() const {
  if (InnerHasFocus()) return false;
  // The click came from the inner control through InnerControlMouseDown, so the container must not
  // pull the focus to itself.
  if (FInnerClick) return false;
  return true;
}

void TcxContainer::GetClientBounds(TRect& R) {
  // The view info does not exist yet while the base class constructor runs, nor after the
  // destructor has released it.
  if (FViewInfo) R = FViewInfo->ClientRect;
  else TcxControl::GetClientBounds(R);
}

bool TcxContainer::IsInternalControl(TControl* AControl) const {
  return TcxControl::IsInternalControl(AControl);
}

void TcxContainer::AdjustClientRect(TRect& Rect) {
  if (FViewInfo && !IsInDestruction()) Rect = FViewInfo->ClientRect;
}

void TcxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (IsAlignLocked() || IsInternalControl(AControl)) return;
  // Without a particular child the inherited alignment runs. For a single child just its clipping
  // to the visible bounds is brought up to date, and a null region removes an earlier clip.
  if (!AControl) TcxControl::AlignControls(AControl, Rect);
  auto* child = dynamic_cast<TWinControl*>(AControl);
  if (FCreating || !child || !child->HandleAllocated()) return;
  TRect visible, r;
  GetVisibleBounds(visible);
  bool has = false;
  CalculateChildRegionRect(visible, child, r, has);
  if (IsChildRegionChanged(child, r, has)) {
    SetControlWindowRegion(child, has ? &r : nullptr);
    StoreChildRegionRect(child, r, has);
  }
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TcxContainer::DoColorChanged() {
  if (!FStyle || FCreating) return;
  // A colour coming from the style needs just a repaint; any other change is recorded in the style
  // as its assigned colour.
  if (FAssigningFromStyle) ShortRefreshContainer(false);
  else FStyle->SetColor(Color());
}

void TcxContainer::ControlFontChanged() {
  if (!FStyle || FCreating) return;
  if (!FAssigningFromStyle) {
    Canvas()->SetFont(Font());
    if (!FStyle->DirectAccess()) {
      // The control's font is copied into the style but then unmarked, so it does not count as the
      // style's own assignment. If a controller in the chain assigns a font, SetAssignedValues
      // loads that one instead and the notification carries it back to the control.
      FStyle->SetFont(Font());
      TcxContainerStyleValues v = FStyle->AssignedValues();
      v.Exclude(csvFont);
      FStyle->SetAssignedValues(v);
    }
    return;
  }
  Canvas()->SetFont(Font());
  TcxControl::ControlFontChanged();
  AdjustInnerControlBounds();
  SynchronizeScrollBars();
  if (HandleAllocated()) {
    ShortRefreshContainer(false);
    if (FInnerControl) FInnerControl->Font()->Assign(Font());
  }
}

void TcxContainer::CursorChanged() {
  TcxControl::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

void TcxContainer::FocusChanged() {
  TcxControl::FocusChanged();
  ShortRefreshContainer(false);
}

void TcxContainer::EnabledChanged() {
  if (FInnerControl) FInnerControl->SetEnabled(Enabled());
  if (HScrollBar()) {
    HScrollBar()->SetEnabled(Enabled());
    VScrollBar()->SetEnabled(Enabled());
  }
  ShortRefreshContainer(false);
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  // Tested after the inherited call, so a key handler that cleared or changed Key has already
  // prevented the move.
  if (Key != VK_TAB || !IsFocused() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) ||
      HandlesTab())
    return;
  Key = 0;
  // The next tab stop of the form outside this container (its inner controls are part of it).
  if (TCustomForm* form = GetParentForm(this)) {
    bool forward = !Shift.Contains(ssShift);
    TWinControl* cur = this;
    // The limit ends the search on a form whose tab order never comes back to this container.
    for (int i = 0; i < 10000; ++i) {
      TWinControl* next = form->FindNextControl(cur, forward, true, false);
      if (!next || next == this) break;
      bool inside = false;
      // Climbs the parents of the candidate; a control anywhere inside this container is passed
      // over, or Tab would seem to do nothing.
      for (TWinControl* p = next->Parent(); p && !inside; p = p->Parent()) inside = p == this;
      if (!inside) {
        next->SetFocus();
        break;
      }
      cur = next;
    }
  }
  // When no other control took the focus, it is handed back to the inner control rather than left
  // on the container's own window.
  if (IsOwnFocusWindow() && FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  ContainerStyleChanged(FStyle.get());
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl* self = this;
  // A mouse handler run by the inherited method may free this container. The guard then sets self
  // to nil, and no member may be touched any more. MouseUp and MouseMove follow the same pattern.
  AddDestroyGuard(&self);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!self) return;
  RemoveDestroyGuard(&self);
  RefreshContainer(Point(X, Y), TranslateMouseButton(Button), GetCurrentShiftState(), true);
}

void TcxContainer::InnerControlMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FInnerClick = true;
  TcxControl* self = this;
  AddDestroyGuard(&self);
  // Clears the flag on every way out, exceptions included, but leaves the object alone if it was
  // freed during the click.
  TScopeExit clear([&self] {
    if (!self) return;
    static_cast<TcxContainer*>(self)->FInnerClick = false;
    self->RemoveDestroyGuard(&self);
  });
  MouseDown(Button, Shift, X, Y);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl* self = this;
  AddDestroyGuard(&self);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!self) return;
  RemoveDestroyGuard(&self);
  RefreshContainer(Point(X, Y), TranslateMouseButton(Button), GetCurrentShiftState(), true);
}

void TcxContainer::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl* self = this;
  AddDestroyGuard(&self);
  TcxControl::MouseMove(Shift, X, Y);
  if (!self) return;
  RemoveDestroyGuard(&self);
  RefreshContainer(Point(X, Y), 0, Shift, true);
  TRect visible;
  GetVisibleBounds(visible);
  // Started after the refresh, so that tracking uses the visible bounds of the frame as it is now
  // drawn.
  BeginMouseTracking(this, visible, FTrackingHelper.get());
}

void TcxContainer::MouseEnterControl(TControl* AControl) {
  TcxControl::MouseEnterControl(AControl);
  ShortRefreshContainer(true);
  TRect visible;
  GetVisibleBounds(visible);
  BeginMouseTracking(this, visible, FTrackingHelper.get());
}

void TcxContainer::MouseLeaveControl(TControl* AControl) {
  // Nil comes from the tracking helper and stands for the container itself.
  TcxControl::MouseLeaveControl(AControl ? AControl : this);
  ShortRefreshContainer(true);
  EndMouseTracking(FTrackingHelper.get());
}

void TcxContainer::Paint() {
  if (Canvas()->RectVisible(FViewInfo->Bounds)) FViewInfo->Paint(Canvas());
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  if (!FCreating) ShortRefreshContainer(false);
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole window at every size change; Resize
  // already refreshes what is needed.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWnd() {
  TcxControl::CreateWnd();
  Canvas()->SetFont(Font());
  // ShortRefreshContainer does nothing without a window, so the changes made before this point
  // take effect on screen here.
  ShortRefreshContainer(false);
}

void TcxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
  case WM_SETFOCUS:
    if (!Visible()) return;
    break;
  case WM_KEYDOWN:
  case WM_KEYUP:
  case WM_CHAR:
  case CN_KEYDOWN:
  case CN_KEYUP:
  case CN_CHAR:
    if (FInnerControl) {
      // Keyboard messages that reach the container belong to the inner control. They are sent, not
      // posted, so that its answer can be returned as the result.
      Message.Result =
          SendMessage(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    break;
  default: break;
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_KILLFOCUS:
    // Focus moving to the inner control stays within the container, so the message is swallowed
    // and the container does not act as if it had lost the focus.
    if (FInnerControl && FInnerControl->HandleAllocated() &&
        reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) {
      Message.Result = 0;
      return;
    }
    TcxControl::Dispatch(Message);
    return;
  case WM_SETFOCUS:
    if (IsInDestruction() || !HandleAllocated() || !FInnerControl ||
        !FInnerControl->HandleAllocated()) {
      TcxControl::Dispatch(Message);
      return;
    }
    if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) {
      Message.Result = 0;
      return;
    }
    TcxControl::Dispatch(Message);
    // The focus is passed on after the inherited handling. This SetFocus sends the container a
    // WM_KILLFOCUS naming the inner window, which the case above swallows.
    if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
    return;
  // The frame is drawn in the client area by Paint, so there is no non-client part to paint.
  case WM_NCPAINT: Message.Result = 0; return;
  case WM_SETCURSOR:
    if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
        LoWord(Message.LParam) == HTCLIENT) {
      TPoint p = ScreenToClient(GetMouseCursorPos());
      // Over the frame the arrow is shown, as the container's cursor is meant for the contents.
      if (!PtInRect(FViewInfo->ClientRect, p)) {
        ::SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
        Message.Result = 1;
        return;
      }
    }
    TcxControl::Dispatch(Message);
    return;
  case WM_THEMECHANGED:
    TcxControl::Dispatch(Message);
    // The theme handles belong to the old theme; they must be closed before the refresh, which
    // opens them again.
    CloseAllThemes();
    ShortRefreshContainer(false);
    return;
  case WM_WINDOWPOSCHANGING:
    if (IsInDestruction()) {
      Message.Result = 0;
      return;
    }
    TcxControl::Dispatch(Message);
    if (IsOwnFocusWindow() && FInnerControl && FInnerControl->CanFocus())
      if (TCustomForm* form = GetParentForm(this)) form->SetActiveControl(FInnerControl);
    return;
  case CM_CTL3DCHANGED:
  case CM_SYSCOLORCHANGE:
    TcxControl::Dispatch(Message);
    ShortRefreshContainer(false);
    return;
  case CM_ENABLEDCHANGED:
    TcxControl::Dispatch(Message);
    EnabledChanged();
    return;
  case CXM_NCSIZECHANGED:
    TcxControl::Dispatch(Message);
    if (!FCreating && !IsLoading()) ShortRefreshContainer(false);
    return;
  case CM_PARENTCOLORCHANGED: {
    // Noted before the inherited handling, which can change Color and so, through DoColorChanged,
    // mark the colour as assigned. The mark is taken off again unless it was there before and
    // ParentColor is off, so an inherited colour does not turn into an own one.
    bool wasAssigned = FStyle->AssignedValues().Contains(csvColor);
    TcxControl::Dispatch(Message);
    if (!wasAssigned || ParentColor()) {
      TcxContainerStyleValues v = FStyle->AssignedValues();
      v.Exclude(csvColor);
      FStyle->SetAssignedValues(v);
    }
    // Taking the mark off can leave the style resolving to another colour than the control has;
    // the style's rules are then applied once more.
    if (FStyle->Color() != Color()) ContainerStyleChanged(FStyle.get());
    return;
  }
  case CM_PARENTFONTCHANGED: {
    // The same precaution for the font: the inherited handling may mark it as assigned, and an
    // unassigned font must stay unassigned to keep following the chain.
    bool wasAssigned = FStyle->AssignedValues().Contains(csvFont);
    TcxControl::Dispatch(Message);
    if (!ParentFont()) FStyle->ControllerChanged();
    if (!wasAssigned) {
      TcxContainerStyleValues v = FStyle->AssignedValues();
      v.Exclude(csvFont);
      FStyle->SetAssignedValues(v);
    }
    return;
  }
  default: TcxControl::Dispatch(Message); return;
  }
}
