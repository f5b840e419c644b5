// The editor framework: view info and view data (the layout pass, the border table, button
// placement and the button press state machine, edit sizes).
#include <algorithm>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "platform/theme/UxTheme.h"
#include "platform/user/WinUser.h"

// Lays out an editor and tracks how its look changes. The view data holds the inputs (style,
// properties, focus, mouse) and its Calculate fills a view info in a fixed order: hot state,
// painted border, frame, buttons, then the client rectangle left between them. The view info
// paints itself from those results and, compared with an earlier copy, invalidates just the parts
// that differ. Initialize has to run before Calculate, and a view info used again carries its old
// button states into the next pass. Edit sizes come from the same layout, run over huge bounds,
// plus the size of the content.
IMPLEMENT_CLASS_FACTORY(TcxCustomEditViewInfo, TcxContainerViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditViewData, TPersistent)

namespace {
// Inverted rectangles count as empty too, not just those of zero width or height.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
} // namespace

// ---------------------------------------------------------------------------------------------
// View info

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

// Adds and removes at the end, so the surviving buttons keep their objects and the states that the
// next layout pass reads. A negative count empties the list.
void TcxCustomEditViewInfo::SetButtonViewInfoCount(int Count) {
  if (Count < 0) Count = 0;
  while (int(ButtonsInfo.size()) > Count) ButtonsInfo.pop_back();
  while (int(ButtonsInfo.size()) < Count) ButtonsInfo.push_back(GetButtonViewInfoClass().Create());
}

// Makes the copy that Repaint and GetUpdateRegion later compare against. A source of another class
// passes on just what the base Assign takes from it.
void TcxCustomEditViewInfo::Assign(TcxContainerViewInfo* Source) {
  if (auto* src = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
    BorderColor = src->BorderColor;
    BorderStyle = src->BorderStyle;
    NativeState = src->NativeState;
    // The counts must match before the loop below pairs the buttons by index.
    SetButtonViewInfoCount(src->ButtonCount());
    for (int i = 0; i < src->ButtonCount(); ++i) Button(i)->Assign(src->Button(i));
    PressedButton = src->PressedButton;
    HotButton = src->HotButton;
    // The rest of what the previous state is compared by.
    static_cast<TcxContainerFrame&>(*this) = static_cast<const TcxContainerFrame&>(*src);
  }
  TcxContainerViewInfo::Assign(Source);
}

// Tells whether the frame needs repainting, apart from any change inside single buttons. Bounds
// are not compared.
bool TcxCustomEditViewInfo::EditFrameChanged(const TcxCustomEditViewInfo* APrevious) const {
  if (APrevious->ButtonCount() != ButtonCount() || APrevious->NativeState != NativeState)
    return true;
  // Without a border its colour is not seen, so a colour change alone causes no repaint.
  if (BorderStyle != cbsNone && APrevious->BorderColor != BorderColor) return true;
  return APrevious->BorderStyle != BorderStyle;
}

// Adds to the base region either what each button reports or, when the frame changed or Old is
// null or of another class, the whole bounds.
std::unique_ptr<TcxRegion> TcxCustomEditViewInfo::GetUpdateRegion(TcxContainerViewInfo* Old) {
  std::unique_ptr<TcxRegion> r = TcxContainerViewInfo::GetUpdateRegion(Old);
  auto* prev = dynamic_cast<TcxCustomEditViewInfo*>(Old);
  if (prev && !EditFrameChanged(prev)) {
    for (int i = 0; i < ButtonCount(); ++i) {
      if (i < prev->ButtonCount()) r->Combine(Button(i)->GetUpdateRegion(prev->Button(i)), roAdd);
    }
  } else if (!IsEmptyRect(Bounds)) {
    r->Combine(TcxRegion(Bounds), roAdd);
  }
  return r;
}

// Moves a finished layout without a new Calculate. A rectangle added to this class must be moved
// here as well, or it stays behind when the editor scrolls.
void TcxCustomEditViewInfo::Offset(int DX, int DY) {
  TcxContainerViewInfo::Offset(DX, DY);
  OffsetRect(InnerEditRect, DX, DY);
  OffsetRect(TextAreaRect, DX, DY);
  OffsetRect(TextRect, DX, DY);
  for (auto& b : ButtonsInfo) {
    OffsetRect(b->Bounds, DX, DY);
    OffsetRect(b->VisibleBounds, DX, DY);
  }
}

// Looks for the hot state that CalculateButtonsViewInfo gives a button under the pointer; a
// pressed button does not count.
bool TcxCustomEditViewInfo::IsHotTrack() const {
  return std::any_of(ButtonsInfo.begin(), ButtonsInfo.end(),
                     [](const auto& B) { return B->State == ebsSelected; });
}

void TcxCustomEditViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  DrawEditBorderAndButtons(ACanvas, this, true, 0);
}

// Invalidates the window where this state differs from APrevious. The answer tells whether a
// difference was found, so it is false without a previous state although the whole editor is then
// invalidated.
bool TcxCustomEditViewInfo::Repaint(TWinControl* AControl, TcxCustomEditViewInfo* APrevious,
                                    const TRect* AExcluded) {
  if (!AControl || !AControl->HandleAllocated()) return false;
  TRect outer = Bounds;
  // Bounds are in paint coordinates; PaintOffset brings them to those of the window being
  // invalidated.
  OffsetRect(outer, PaintOffset.X, PaintOffset.Y);
  TRect inner;
  if (AExcluded) IntersectRect(inner, *AExcluded, ClientRect);
  if (!APrevious) {
    InvalidateRectExcept(AControl->Handle(), outer, inner, Erase);
    return false;
  }
  bool changed = false;
  if (EditFrameChanged(APrevious)) {
    const bool structural =
        APrevious->ButtonCount() != ButtonCount() || APrevious->NativeState != NativeState;
    // A mere change of border colour or style touches the frame alone, so the area left out grows
    // to BorderRect and the content does not flicker.
    if (!structural || !AExcluded) {
      inner = BorderRect;
      OffsetRect(inner, PaintOffset.X, PaintOffset.Y);
    }
    InvalidateRectExcept(AControl->Handle(), outer, inner, Erase);
    changed = true;
  }
  // Buttons can be paired by index just when the counts agree. Repaint stands left of the "||" so
  // that it runs for every button even after a change was found.
  if (APrevious->ButtonCount() == ButtonCount())
    for (int i = 0; i < ButtonCount(); ++i)
      changed = Button(i)->Repaint(AControl, APrevious->Button(i), PaintOffset) || changed;
  return changed;
}

// ---------------------------------------------------------------------------------------------
// View data

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties)
    : FProperties(AProperties) {}

// Starts a new set of inputs. The style is stored first because InitFromProperties reads it; it
// may be null here, but Calculate uses it unchecked.
void TcxCustomEditViewData::Initialize(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  FStyle = AStyle;
  FIsInplace = AIsInplace;
  InitCacheData();
  // Host colours set before Initialize are lost; a host has to set them afterwards.
  HostColor1 = HostColor2 = clDefault;
  InitFromProperties();
}

// Enabled returns to true here, so a disabled editor must clear it again after each Initialize.
void TcxCustomEditViewData::InitCacheData() {
  ContentOffset = TRect();
  Enabled = true;
}

// Caches what the layout needs. Later changes to the properties or the style are not seen until
// this runs again; ButtonVisibleCount in particular must still match the collection when the
// buttons are laid out, since view info indexes are counted down from it.
void TcxCustomEditViewData::InitFromProperties() {
  BorderStyle = FStyle ? FStyle->BorderStyle() : ebsNone;
  ButtonVisibleCount = FProperties->Buttons()->VisibleCount();
  IsValueSource = FProperties->GetValueSource(false) == evsValue;
  TcxEditAlignment* a = FProperties->GetAlignment();
  HorzAlignment = a->Horz();
  VertAlignment = a->Vert();
  NativeStyle = FStyle && IsNativeThemePaintingUsed(FStyle->LookAndFeel()->NativeStyle(), totEdit);
}

// An editor in place has no border of its own. The cast needs both border enumerations to keep the
// same order; state 2 asks for the highlighted form of the border.
TcxContainerBorderStyle TcxCustomEditViewData::GetContainerBorderStyle(int AHotTrackState) const {
  if (FIsInplace) return cbsNone;
  return PaintedBorderStyle(TcxContainerBorderStyle(BorderStyle), AHotTrackState == 2);
}

// Without an editor the answer is -1, which matches no button index.
int TcxCustomEditViewData::GetPressedButton() const { return Edit ? Edit->PressedButton() : -1; }

bool TcxCustomEditViewData::IsEditing() const { return Edit ? Edit->IsEditing() : Focused; }

void TcxCustomEditViewData::GetBorderExtent(TRect& Margins) { Margins = GetEditBorderExtent(this); }

// Needs the buttons already placed. Their margins are measured from the outer bounds and so
// include the border, hence the maximum and not a sum: with bounds 0 to 100, a border of 2 and a
// button from 81 to 98, the right margin is max(2, 19) = 19.
void TcxCustomEditViewData::GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& Margins) {
  GetBorderExtent(Margins);
  if (HScrollBar && HScrollBar->Visible()) Margins.Bottom += HScrollBar->Height();
  if (VScrollBar && VScrollBar->Visible()) Margins.Right += VScrollBar->Width();
  const TRect& b = AViewInfo->Bounds;
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* bi = AViewInfo->Button(i);
    if (bi->LeftAlignment) Margins.Left = std::max(Margins.Left, bi->VisibleBounds.Right - b.Left);
    else Margins.Right = std::max(Margins.Right, b.Right - bi->VisibleBounds.Left);
  }
}

// Runs once the button's State is final. The table is indexed by State, so it depends on the order
// of the button states; with no theme open the part and state are zero and the classic look
// applies.
void TcxCustomEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* B) {
  HTHEME t = B->Native ? OpenTheme(B->DropDownLook ? totComboBox : totButton) : 0;
  if (t) {
    static const int States[] = {4, 1, 3, 2}; // disabled, normal, pressed, hot
    B->NativePart = 1;
    B->NativeState = States[B->State];
    B->NativePartTransparent =
        IsThemeBackgroundPartiallyTransparent(t, B->NativePart, B->NativeState);
  } else {
    B->NativePart = B->NativeState = 0;
    B->NativePartTransparent = false;
  }
}

// One full layout pass. P, AShift and AButton describe the mouse, and AIsMouseEvent lets the
// pressed button of the previous pass count. The same view info should be passed each time, as the
// press logic reads its old states.
void TcxCustomEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                      TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                      int AButton, const TPoint& P) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  Bounds = ABounds;
  vi.Bounds = ABounds;
  vi.Edges = FStyle->Edges();
  vi.Enabled = Enabled;
  vi.Focused = Focused;
  vi.Font = FStyle->Font();
  vi.Erase = Edit && Edit->ErasesBackground();
  vi.HasInnerEdit = InnerEdit && InnerEdit->Visible();
  vi.IsInplace = FIsInplace;
  vi.IsHost = IsHost;
  vi.HostOptions = HostOptions;
  vi.WindowHandle = WindowHandle;
  vi.Shadow = !FIsInplace && FStyle->Shadow() && !NativeStyle;
  // State.
  int state;
  if (!Enabled) state = evsDisabled;
  else if (IsDesigning) state = evsNotFocused;
  else {
    state = Focused ? evsFocused : evsNotFocused;
    // The hot test runs against the idle frame.
    vi.BorderStyle = GetContainerBorderStyle(0);
    // Provisional values for the hit test. Testing against the hot frame would make the answer
    // depend on itself; the painted border replaces the idle one further down.
    vi.BorderExtent = GetEditBorderExtent(this);
    TRect visible;
    GetEditVisibleBounds(AViewInfo, ABounds, visible);
    // With a mouse button or modifier down the editor turns hot only while it holds the capture,
    // so dragging across it from elsewhere does not light it up.
    const bool captured = Edit && Edit->HandleAllocated() && GetCapture() == Edit->Handle();
    if (PtInRect(visible, P) && (AShift.Empty() || captured)) state |= evsHot;
  }
  EditState = state;
  vi.ContainerState = state;
  // Hot-track state and the painted border.
  int hotTrack;
  // 0 means no hot tracking, 1 idle and 2 highlighted. Focus highlights like the pointer does.
  if (IsDesigning || FIsInplace || !FStyle->HotTrack()) hotTrack = 0;
  else hotTrack = (state & (evsFocused | evsHot)) ? 2 : 1;
  vi.HotTrackState = hotTrack;
  vi.BorderStyle = GetContainerBorderStyle(hotTrack);
  CalculateEditFrame(this, AViewInfo);
  CalculateButtonsViewInfo(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  TRect extent;
  // Must follow the button pass, whose VisibleBounds decide how much the client loses on each
  // side.
  GetClientExtent(AViewInfo, extent);
  vi.ClientRect = ABounds;
  DeflateRectByMargins(vi.ClientRect, extent);
  vi.InnerEditRect = InnerEdit ? InnerEdit->BoundsRect() : vi.ClientRect;
  // Popup border style.
  TcxEditPopupBorderStyle pbs = FStyle->PopupBorderStyle();
  // The default popup border follows the look and feel kind in place, otherwise the border as
  // painted, so a highlighted editor may get another popup border than an idle one. Both tables
  // are indexed by enumeration value and must keep its order.
  if (pbs == epbsDefault) {
    if (FIsInplace) {
      static const TcxEditPopupBorderStyle ByKind[] = {epbsFlat, epbsFrame3D, epbsSingle};
      pbs = ByKind[FStyle->LookAndFeel()->Kind()];
    } else {
      static const TcxEditPopupBorderStyle ByBorder[] = {epbsFlat, epbsSingle, epbsSingle,
                                                         epbsFlat, epbsSingle, epbsSingle};
      pbs = ByBorder[vi.BorderStyle];
    }
  }
  vi.PopupBorderStyle = pbs;
}

// Places the visible buttons and runs the press state machine for each. The outcome depends on the
// states left by the previous pass, on the mouse input and on the button the editor reports as
// pressed.
void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds,
                                                     bool AIsMouseEvent,
                                                     TcxCustomEditViewInfo* AViewInfo,
                                                     TShiftState AShift, int AButton,
                                                     const TPoint& P) {
  (void)ABounds;
  TcxCustomEditViewInfo& vi = *AViewInfo;
  const TcxEditButtonTransparency transparency = FStyle->ButtonTransparency();
  const bool focused = EditState & evsFocused, hot = EditState & evsHot;
  // Reset before the early return, so no group index survives from an earlier pass.
  FirstLeft = LastLeft = LastRight = FirstRight = -1;
  // ebtHideInactive shows buttons with focus alone, ebtHideUnselected with focus or the pointer.
  // Hiding discards the view infos, so buttons that reappear start from the normal state.
  if (ButtonVisibleCount == 0 || (!focused && transparency == ebtHideInactive) ||
      (!focused && !hot && transparency == ebtHideUnselected)) {
    vi.SetButtonViewInfoCount(0);
    vi.PressedButton = vi.HotButton = -1;
    vi.HasPressedButton = false;
    return;
  }
  // The previous states of the buttons this pass replaces.
  std::vector<int> previousStates(size_t(vi.ButtonCount()), ebsNormal);
  // Saved before the count changes and the states are overwritten. Buttons beyond the old count
  // are taken as normal.
  for (int i = 0; i < vi.ButtonCount(); ++i) previousStates[size_t(i)] = vi.Button(i)->State;
  // Outside mouse events the old pressed button is forgotten, so an ordinary recalculation cannot
  // prolong a press through it.
  const int oldPressed = AIsMouseEvent ? vi.PressedButton : -1;
  vi.SetButtonViewInfoCount(ButtonVisibleCount);
  vi.PressedButton = vi.HotButton = -1;
  vi.HasPressedButton = false;
  // The button style.
  TcxEditButtonStyle style = FStyle->ButtonStyle();
  // The default style follows the painted border. In place that border is cbsNone, so an
  // ultra-flat editor gets btsUltraFlat there and any other btsSimple.
  if (style == btsDefault) switch (GetContainerBorderStyle(vi.HotTrackState)) {
    case cbsNone: style = BorderStyle == ebsUltraFlat ? btsUltraFlat : btsSimple; break;
    case cbsSingle: style = BorderStyle == ebsUltraFlat ? btsUltraFlat : btsHotFlat; break;
    case cbsFlat: style = btsFlat; break;
    default: style = bts3D; break;
    }
  TRect remaining = vi.Bounds;
  DeflateRectByMargins(remaining, GetEditContentOffsets(ACanvas, this));
  TShiftState leftOnly, leftDouble;
  leftOnly.Include(ssLeft);
  leftDouble.Include(ssLeft);
  leftDouble.Include(ssDouble);
  // Compared as whole sets: a left press with Shift or Ctrl held does not press a button.
  const bool leftShift = AShift == leftOnly || AShift == leftDouble;
  const int editPressed = GetPressedButton();
  TcxEditButtons* buttons = FProperties->Buttons();
  int visible = ButtonVisibleCount;
  // Goes backwards so that the last button takes the outermost place on its side. The view info
  // index counts visible buttons only: of three buttons with the middle one hidden, item 2 gets
  // index 1 and item 0 index 0.
  for (int index = buttons->Count() - 1; index >= 0; --index) {
    if (!buttons->Items(index)->Visible()) continue;
    const int v = --visible;
    TcxEditButtonViewInfo* b = vi.Button(v);
    b->Index = index;
    b->Style = style;
    CalculateButtonViewInfo(ACanvas, AViewInfo, remaining, v);
    // A button can be held down by the editor's data whatever the mouse does; this wins over the
    // hot state, but not over a disabled editor.
    const bool pressedByData = IsButtonPressed(AViewInfo, v);
    const int previous = v < int(previousStates.size()) ? previousStates[size_t(v)] : ebsNormal;
    if (!Enabled) b->State = ebsDisabled;
    else if (pressedByData || (!IsDesigning && PtInRect(b->VisibleBounds, P))) {
      // The pointer came back to a button pressed earlier. Leaving it made the state normal, but
      // the editor still reports it as pressed, so returning with the left button down presses it
      // again.
      const bool movedBack =
          AButton == 0 && AShift.Contains(ssLeft) && previous == ebsNormal && editPressed == v;
      const bool leftPress = AButton == 1 && leftShift;
      const bool stillHeld = previous == ebsPressed && AShift.Contains(ssLeft);
      // Set before CanPressButton is asked, so HasPressedButton may be true while PressedButton
      // stays -1.
      if (movedBack || leftPress || stillHeld || pressedByData) vi.HasPressedButton = true;
      // Hot needs no mouse button and no modifier down. A new or resumed press must pass
      // CanPressButton; one still held from the previous pass is not asked again.
      if (!pressedByData && AShift.Empty() && !movedBack) {
        b->State = ebsSelected;
        vi.HotButton = v;
      } else if (pressedByData) {
        b->State = ebsPressed;
        vi.PressedButton = v;
      } else if ((movedBack && CanPressButton(AViewInfo, v)) ||
                 (leftShift && ((leftPress && CanPressButton(AViewInfo, v)) || oldPressed == v)) ||
                 stillHeld) {
        b->State = ebsPressed;
        vi.PressedButton = v;
      } else b->State = ebsNormal;
    } else b->State = ebsNormal;
    CalculateButtonNativeInfo(b);
  }
  // Group flags.
  const bool themed = vi.ButtonCount() > 0 && vi.Button(0)->Native;
  // Left buttons are placed from the left edge and right ones from the right, both starting with
  // the last, so in either group FirstInGroup marks the rightmost button and LastInGroup the
  // leftmost.
  if (FirstLeft >= 0) vi.Button(FirstLeft)->FirstInGroup = true;
  if (LastLeft >= 0) {
    TcxEditButtonViewInfo* b = vi.Button(LastLeft);
    b->LastInGroup = true;
    // Classic hot-flat buttons are widened by one pixel towards the inside, onto the next button
    // or the content. Buttons that found no room keep their empty rectangles.
    if (style == btsHotFlat && !themed && !IsEmptyRect(b->Bounds)) {
      ++b->Bounds.Right;
      if (LastRight < 0 && b->VisibleBounds.Right < remaining.Right) ++b->VisibleBounds.Right;
    }
  }
  if (LastRight >= 0) {
    TcxEditButtonViewInfo* b = vi.Button(LastRight);
    b->FirstInGroup = true;
    if (style == btsHotFlat && !themed && !IsEmptyRect(b->Bounds)) {
      --b->Bounds.Left;
      // VisibleBounds feeds GetClientExtent: for a single right button from 81 to 98 in bounds
      // ending at 100, the right margin grows from 19 to 20.
      if (LastLeft < 0) --b->VisibleBounds.Left;
    }
  }
  if (FirstRight >= 0) vi.Button(FirstRight)->LastInGroup = true;
}

// Copies a button's settings into its view info and then places it. Index and Style must be set
// already, and the frame calculated, since NativeStyle and FillColor come from the view info.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas,
                                                    TcxCustomEditViewInfo* AViewInfo,
                                                    TRect& Remaining, int AButtonVisibleIndex) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AButtonVisibleIndex);
  TcxEditButton* button = FProperties->Buttons()->Items(b->Index);
  b->Default = button->Default();
  b->Glyph = button->GlyphIfAny();
  b->Erase = AViewInfo->Erase;
  b->InPlace = FIsInplace;
  b->Kind = button->Kind();
  b->LeftAlignment = button->LeftAlignment();
  b->Width = button->Width();
  // A lone drop-down button is themed as part of a combo box; with a second visible button it
  // becomes an ordinary push button.
  b->DropDownLook = AViewInfo->ButtonCount() == 1 && b->Kind == bkDown;
  b->Native = AViewInfo->NativeStyle;
  const TcxEditButtonTransparency t = FStyle->ButtonTransparency();
  b->Transparent = t == ebtAlways || (t == ebtInactive && !(EditState & (evsFocused | evsHot)));
  b->BackgroundColor = AViewInfo->FillColor;
  // Cleared for the reused object; the caller sets the group flags after all buttons are placed.
  b->FirstInGroup = b->LastInGroup = false;
  // Comes last because the width depends on the style, kind, glyph and width stored above.
  CalculateButtonBounds(ACanvas, AViewInfo, Remaining, AButtonVisibleIndex);
}

// Cuts one button off Remaining. Bounds keeps the full width while VisibleBounds is limited to the
// room left: a right button of 17 in 2 to 98 takes 81 to 98, but in 2 to 12 it gets Bounds -5 to
// 12 and VisibleBounds 2 to 12, and the next button is empty.
void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas,
                                                  TcxCustomEditViewInfo* AViewInfo,
                                                  TRect& Remaining, int AButtonVisibleIndex) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AButtonVisibleIndex);
  if (IsEmptyRect(Remaining)) {
    b->Bounds = b->VisibleBounds = TRect();
  } else {
    const int w = GetEditButtonWidth(ACanvas, b);
    const int visibleWidth = std::min(w, Remaining.Width());
    if (b->LeftAlignment) {
      b->Bounds = TRect(Remaining.Left, Remaining.Top, Remaining.Left + w, Remaining.Bottom);
      b->VisibleBounds = b->Bounds;
      b->VisibleBounds.Right = Remaining.Left + visibleWidth;
      Remaining.Left += visibleWidth;
    } else {
      b->Bounds = TRect(Remaining.Right - w, Remaining.Top, Remaining.Right, Remaining.Bottom);
      b->VisibleBounds = b->Bounds;
      b->VisibleBounds.Left = Remaining.Right - visibleWidth;
      Remaining.Right -= visibleWidth;
    }
  }
  // Visited from the last to the first: the first seen of a side is its last.
  if (b->LeftAlignment) {
    // Buttons without room are recorded too, so the group indexes may point at empty rectangles.
    if (LastLeft < 0) LastLeft = AButtonVisibleIndex;
    FirstLeft = AButtonVisibleIndex;
  } else {
    if (LastRight < 0) LastRight = AButtonVisibleIndex;
    FirstRight = AButtonVisibleIndex;
  }
}

// Size is what frame, buttons and scroll bars take from the bounds: 100 wide with a client from 2
// to 81 gives 21. MinContentSize is the height the content must have for the tallest button glyph
// to fit.
void TcxCustomEditViewData::CalculateEditConstantPartSize(TcxCanvas* ACanvas, TSize& Size,
                                                          TcxCustomEditViewInfo* AViewInfo,
                                                          TSize& MinContentSize) {
  const TRect& b = AViewInfo->Bounds;
  const TRect& c = AViewInfo->ClientRect;
  Size = TSize{b.Width() - c.Width(), b.Height() - c.Height()};
  MinContentSize = TSize{0, 0};
  // Glyphs may raise the height just where the height follows the content: in place or with
  // AutoSize.
  if (!(FIsInplace || (Edit && Edit->AutoSize()))) return;
  int tallest = 0;
  for (int i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* bi = AViewInfo->Button(i);
    if (bi->Kind == bkGlyph && IsGlyphAssigned(bi->Glyph))
      tallest = std::max(tallest, bi->Glyph->Height());
  }
  if (tallest == 0) return;
  const TRect offsets = GetEditContentOffsets(ACanvas, this);
  // Size.cy is taken off because GetEditSize adds it again. With offsets of 2 and 2, a glyph of
  // 16, chrome of 6 and a constant height of 4, the content needs 22; a negative result becomes 0.
  const int need = offsets.Top + offsets.Bottom + tallest +
                   GetEditButtonContentExtent(ACanvas, AViewInfo) - Size.cy;
  MinContentSize.cy = std::max(need, 0);
}

// A view info passed in must be calculated already. Without one a temporary is laid out, which
// also overwrites this view data's Bounds and EditState.
void TcxCustomEditViewData::GetEditConstantPartSize(TcxCanvas* ACanvas,
                                                    const TcxEditSizeLimits& ALimits, TSize& Size,
                                                    TSize& MinContentSize,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  (void)ALimits;
  std::unique_ptr<TcxCustomEditViewInfo> own;
  if (!AViewInfo) {
    own = FProperties->GetViewInfoClass().Create();
    AViewInfo = own.get();
    // The bounds are huge so that no button is cut, and start at 0 so that their width still fits
    // an int. The point (-1, -1) lies outside them, so nothing becomes hot.
    Calculate(ACanvas, TRect(0, 0, 2147483647, 2147483647), false, AViewInfo, TShiftState(), 0,
              TPoint(-1, -1));
  }
  CalculateEditConstantPartSize(ACanvas, Size, AViewInfo, MinContentSize);
}

// Adds the constant part to the content measured under the remaining width. A negative limit width
// means no limit.
void TcxCustomEditViewData::GetEditSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& Size,
                                        const TcxEditSizeLimits& ALimits) {
  TSize constant, minContent;
  GetEditConstantPartSize(ACanvas, ALimits, constant, minContent);
  TcxEditSizeLimits limits = ALimits;
  bool requestedWidth = false;
  if (limits.Width >= 0) {
    limits.Width -= constant.cx;
    // The frame and buttons alone exceed the requested width. With 10 requested and 21 constant,
    // the content is measured at width 0 and the answer is 10, not 21 or more.
    if (limits.Width < 0) {
      limits.Width = 0;
      requestedWidth = true;
    }
  }
  TSize content{0, 0};
  GetEditContentSize(ACanvas, AValue, content, limits);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  Size.cx = requestedWidth ? ALimits.Width : constant.cx + content.cx;
  Size.cy = constant.cy + content.cy;
}
