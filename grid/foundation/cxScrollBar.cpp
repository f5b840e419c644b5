// Sections: construction and range; geometry; scrolling; mouse; painting and messages.

#include "grid/foundation/cxScrollBar.h"

#include <algorithm>

#include "grid/foundation/dxUxTheme.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TcxScrollBar, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(Kind, sbHorizontal)
  PUBLISH_PROPERTY_DEFAULT(Min, 0)
  PUBLISH_PROPERTY_DEFAULT(Max, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY(PageSize)
  PUBLISH_PROPERTY_DEFAULT(SmallChange, TScrollBarInc(1))
  PUBLISH_PROPERTY_DEFAULT(LargeChange, TScrollBarInc(1))
  PUBLISH_PROPERTY_DEFAULT(UnlimitedTracking, false)
  PUBLISH_PROPERTY(LookAndFeel)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnScroll)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TcxScrollBar, TCustomControl)

// The scroll bar's class, known to the form reader.
void RegisterScrollBar() { RegisterClass(TcxScrollBar::StaticClass()); }

namespace {

// Milliseconds: the wait after a press before the first repeat, then the time between repeats.
constexpr int InitialRepeatDelay = 400, RepeatInterval = 60;
// The tracking zone: the client area grown by these along and across the bar.
constexpr int TrackingZoneAlong = 34, TrackingZoneAcross = 136;
constexpr int DefaultMinThumbLength = 8;

// A * B / C rounded half away from zero, as the system's MulDiv, in 128-bit arithmetic so that
// ranges over the whole integer span cannot overflow. C must not be 0.
int64_t MulDiv64(int64_t A, int64_t B, int64_t C) {
  // Works on magnitudes and puts the sign back at the end, because integer division truncates
  // toward zero. 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
  __int128 p = __int128(A) * B;
  const bool negative = (p < 0) != (C < 0);
  if (p < 0) p = -p;
  const __int128 c = C < 0 ? -__int128(C) : __int128(C);
  const __int128 q = (p + c / 2) / c;
  return int64_t(negative ? -q : q);
}

// Narrows to int only after clamping, so the cast cannot lose bits. Lo must not exceed Hi, as
// std::clamp requires.
int Clamp(int64_t V, int Lo, int Hi) { return int(std::clamp<int64_t>(V, Lo, Hi)); }

bool IsRepeatingPart(TcxScrollBarPart P) {
  return P == sbpFirstArrow || P == sbpSecondArrow || P == sbpTrackBefore || P == sbpTrackAfter;
}

// The step of a pressed part.
TScrollCode PartScrollCode(TcxScrollBarPart P) {
  // Indexed by the part's enum value, so the entries must follow the declaration order of
  // TcxScrollBarPart.
  static const TScrollCode Codes[] = {scEndScroll, scLineUp, scLineDown,
                                      scEndScroll, scPageUp, scPageDown};
  return Codes[P];
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and range

TcxScrollBar::TcxScrollBar(TComponent* AOwner)
    : TCustomControl(AOwner), FBitmap(new TBitmap), FLookAndFeel(new TcxLookAndFeel(this)),
      FThemeChangedNotificator(new TdxThemeChangedNotificator), FTimer(new TTimer(nullptr)) {
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel->SetOnChanged(MakeEvent<&TcxScrollBar::LookAndFeelChanged>(this));
  FControlStyle = {csCaptureMouse, csFramed, csOpaque};
  FThemeChangedNotificator->SetOnThemeChanged(MakeEvent<&TcxScrollBar::ThemeChanged>(this));
  FTimer->SetEnabled(false);
  FTimer->SetInterval(InitialRepeatDelay);
  FTimer->SetOnTimer(MakeEvent<&TcxScrollBar::RepeatTimer>(this));
  // Must precede SetBounds, which calculates the thumb and reads FMinThumbLength on the way.
  CalculateMinThumbLength();
  SetBounds(FLeft, FTop, 121, GetSystemMetrics(SM_CYHSCROLL));
}

TcxScrollBar::~TcxScrollBar() {
  // The timer, the notificator and the look-and-feel hold callbacks into this object, so they go
  // before what those callbacks use; the canvas wrapper goes before the bitmap it draws on.
  FTimer.reset();
  FThemeChangedNotificator.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

void TcxScrollBar::SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw) {
  // Checked before any field is written, so a rejected range leaves the bar unchanged. The
  // position, by contrast, is clamped silently.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(LoadResString(&SScrollBarRange));
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APosition == FPosition && APageSize == FPageSize) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  const bool redraw = ARedraw && HandleAllocated();
  const TRect before[] = {FThumbRect, FPageUpRect, FPageDownRect};
  if (APosition != FPosition) {
    // A new position also enables a disabled bar. This comes before CalculateRects because a
    // disabled bar gets no thumb.
    SetEnabled(true);
    FPosition = APosition;
    CalculateRects();
    if (redraw) InvalidateMovedParts(before);
    Change();
  } else {
    CalculateRects();
    if (redraw) InvalidateMovedParts(before);
  }
}

void TcxScrollBar::InvalidateMovedParts(const TRect (&ABefore)[3]) {
  // The position and the page only move the thumb and the track beside it; where a part kept
  // its place the pixels are already right. The changed parts paint at the next WM_PAINT.
  const TRect after[] = {FThumbRect, FPageUpRect, FPageDownRect};
  for (int i = 0; i < 3; ++i) {
    if (ABefore[i] == after[i]) continue;
    TRect r;
    // The union covers both the place left and the place taken: a thumb going from 20..40 to
    // 25..45 invalidates 20..45.
    UnionRect(r, ABefore[i], after[i]);
    ::InvalidateRect(Handle(), &r, false);
  }
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (ComponentState().Contains(csLoading)) CalculateRects();
  else SetBounds(FLeft, FTop, FWidth, FHeight);
  Invalidate();
}

void TcxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // With a zero width or height the bitmap and the rectangles keep their last state until the bar
  // has an area again.
  if (FWidth > 0 && FHeight > 0) {
    FBitmap->SetSize(FWidth, FHeight);
    CalculateRects();
  }
}

void TcxScrollBar::Change() {
  Perform(CM_CHANGED, 0, 0);
  if (FOnChange) FOnChange(this);
}

void TcxScrollBar::DoScroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (FOnScroll) FOnScroll(this, ScrollCode, ScrollPos);
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TcxScrollBar::CalculateMinThumbLength() {
  // The themed scroll bar keeps its gripper visible: the thumb is at least the gripper's size.
  FMinThumbLength = DefaultMinThumbLength;
  // The default length is already stored, so each early return below leaves a usable minimum.
  if (!Painter()->IsThemePainter()) return;
  HTHEME theme = OpenTheme(totScrollBar);
  if (!theme) return;
  const int part = Horizontal() ? 9 : 8;
  TSize least, size;
  if (GetThemePartSize(theme, HDC(), part, 1, nullptr, TS_MIN, &least) != S_OK) return;
  int length = Horizontal() ? least.cx : least.cy;
  if (GetThemePartSize(theme, HDC(), part, 1, nullptr, TS_TRUE, &size) == S_OK)
    length = std::max(length, (Horizontal() ? size.cx : size.cy) + 4);
  FMinThumbLength = std::max(length, DefaultMinThumbLength);
}

void TcxScrollBar::CalculateRects() {
  if (Horizontal()) {
    // Each arrow takes at most half the bar. With a system metric of 17 and a width of 30 both
    // arrows are 15 wide and no track is left between them.
    const int w = std::min(GetSystemMetrics(SM_CYHSCROLL), FWidth / 2);
    FFirstArrowRect = Bounds(0, 0, w, FHeight);
    FSecondArrowRect = Bounds(FWidth - w, 0, w, FHeight);
  } else {
    const int h = std::min(GetSystemMetrics(SM_CXVSCROLL), FHeight / 2);
    FFirstArrowRect = Bounds(0, 0, FWidth, h);
    FSecondArrowRect = Bounds(0, FHeight - h, FWidth, h);
  }
  CalculateThumb();
}

void TcxScrollBar::CalculateThumb() {
  FThumbRect = TRect();
  const int trackStart = Horizontal() ? FFirstArrowRect.Right : FFirstArrowRect.Bottom;
  const int n = (Horizontal() ? FSecondArrowRect.Left : FSecondArrowRect.Top) - trackStart;
  const int64_t range = int64_t(FMax) - FMin;
  int length, offset = 0;
  if (FEnabled && FPageSize > 0) {
    // The thumb's share of the track is the page's share of the range. For 0..100 with a page of
    // 10 and a track of 200, 10 * 200 / 101 rounds to 20 pixels.
    length = int(std::min<int64_t>(n, MulDiv64(FPageSize, n, range + 1)));
    length = std::max(length, FMinThumbLength);
    if (n >= FMinThumbLength && FMax != FMin) {
      // A page as large as the range leaves the thumb no room to move: it stays at the start.
      const int64_t denominator = range - FPageSize + 1;
      // The thumb reaches the end at Max - PageSize + 1, and later positions look the same. With
      // 0..100, page 10, track 200 and thumb 20, position 50 gives 180 * 50 / 91, rounded to 99,
      // while 91 and 100 both give 180.
      const int64_t at = std::min<int64_t>(FPosition, int64_t(FMax) - FPageSize + 1) - FMin;
      if (n > length && denominator > 0)
        offset = Clamp(MulDiv64(n - length, at, denominator), 0, n - length);
    } else {
      length = 0;
    }
  } else if (FEnabled) {
    // Without a page the thumb has the system's fixed size and travels over the whole range. When
    // Min equals Max it stays at the start of the track, whereas with a page it disappears.
    length = GetSystemMetrics(Horizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (n < length) length = 0;
    else if (n > length && FMax != FMin)
      offset = Clamp(MulDiv64(n - length, int64_t(FPosition) - FMin, range), 0, n - length);
  } else {
    length = 0;
  }
  if (length > 0)
    FThumbRect = Horizontal() ? TRect(trackStart + offset, 0, trackStart + offset + length, FHeight)
                              : TRect(0, trackStart + offset, FWidth, trackStart + offset + length);
  CalculatePageAreas();
}

void TcxScrollBar::CalculatePageAreas() {
  // Without a thumb there is nothing to page around, so the space between the arrows reacts to no
  // click.
  if (FThumbRect.IsEmpty()) {
    FPageUpRect = FPageDownRect = TRect();
    return;
  }
  if (Horizontal()) {
    FPageUpRect = TRect(FFirstArrowRect.Right, 0, FThumbRect.Left, FHeight);
    FPageDownRect = TRect(FThumbRect.Right, 0, FSecondArrowRect.Left, FHeight);
  } else {
    FPageUpRect = TRect(0, FFirstArrowRect.Bottom, FWidth, FThumbRect.Top);
    FPageDownRect = TRect(0, FThumbRect.Bottom, FWidth, FSecondArrowRect.Top);
  }
}

int TcxScrollBar::PositionFromThumb() const {
  // The inverse of CalculateThumb, with the range shortened by the page in the same way. With
  // 0..100, page 10, track 200 and thumb 20, an offset of 99 gives 91 * 99 / 180, rounded to 50,
  // and the far end gives 91, not 100.
  int64_t range = int64_t(FMax) - FMin;
  if (FPageSize > 0) range -= FPageSize - 1;
  const int track = Horizontal() ? FSecondArrowRect.Left - FFirstArrowRect.Right
                                 : FSecondArrowRect.Top - FFirstArrowRect.Bottom;
  const int length = Horizontal() ? FThumbRect.Width() : FThumbRect.Height();
  const int offset = Horizontal() ? FThumbRect.Left - FFirstArrowRect.Right
                                  : FThumbRect.Top - FFirstArrowRect.Bottom;
  // A thumb as long as the track (or a page beyond the range) has only one place: Min.
  if (track - length <= 0 || range <= 0) return FMin;
  return Clamp(MulDiv64(range, offset, track - length) + FMin, FMin, FMax);
}

TcxScrollBarPart TcxScrollBar::GetScrollBarPart(TPoint P) const {
  if (!PtInRect(ClientRect(), P)) return sbpNone;
  if (PtInRect(FFirstArrowRect, P)) return sbpFirstArrow;
  if (PtInRect(FSecondArrowRect, P)) return sbpSecondArrow;
  if (FThumbRect.IsEmpty()) return sbpNone;
  if (PtInRect(FThumbRect, P)) return sbpThumb;
  if (PtInRect(FPageUpRect, P)) return sbpTrackBefore;
  if (PtInRect(FPageDownRect, P)) return sbpTrackAfter;
  return sbpNone;
}

TcxScrollBarPart TcxScrollBar::PartUnderCursor() const {
  // Asks for the live cursor, since a timer tick carries no mouse coordinates.
  TPoint p;
  GetCursorPos(&p);
  return GetScrollBarPart(ScreenToClient(p));
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TcxScrollBar::Scroll(TScrollCode ScrollCode) {
  // 64-bit, so that a step from a position near the integer limits cannot overflow before it is
  // clamped.
  int64_t next = FPosition;
  switch (ScrollCode) {
  case scLineUp: next -= FSmallChange; break;
  case scLineDown: next += FSmallChange; break;
  case scPageUp: next -= FLargeChange; break;
  case scPageDown: next += FLargeChange; break;
  case scTop: next = FMin; break;
  case scBottom: next = FMax; break;
  // Codes such as scTrack, scPosition and scEndScroll ask for no step; they only report the
  // present position to the handler.
  default: break;
  }
  int pos = Clamp(next, FMin, FMax);
  DoScroll(ScrollCode, pos);
  // The handler receives the position by reference and may have set it outside the range. It is
  // called even when the bar is already at its limit and nothing will move.
  pos = std::clamp(pos, FMin, FMax);
  if (pos == FPosition) return;
  if (ScrollCode == scTrack) {
    FPosition = pos;
    // While the thumb is dragged it stays where the pointer put it.
    if (FPressedPart != sbpThumb) CalculateRects();
    if (HandleAllocated()) Repaint();
  } else {
    SetPosition(pos);
  }
}

void TcxScrollBar::StopTracking() {
  if (FPressedPart == sbpNone) return;
  if (FPressedPart == sbpThumb) {
    FPosition = PositionFromThumb();
    Scroll(scPosition);
  }
  FTimer->SetEnabled(false);
  // Cleared before scEndScroll is sent, so a handler that leads back into StopTracking returns at
  // its first line.
  FPressedPart = FHotPart = sbpNone;
  Scroll(scEndScroll);
  // Places the thumb where the final position belongs; during a drag it stood wherever the pointer
  // had put it, possibly between two positions.
  CalculateRects();
  Invalidate();
}

void TcxScrollBar::RepeatTimer(TObject*) {
  // Losing the mouse capture ends the press here, even if no button release ever arrives.
  if (!MouseCapture() || !IsRepeatingPart(FPressedPart)) {
    StopTracking();
    return;
  }
  if (FTimer->Interval() == InitialRepeatDelay) FTimer->SetInterval(RepeatInterval);
  Scroll(PartScrollCode(FPressedPart));
  // Paging pauses once the thumb has moved under the pointer, since the part there is then no
  // longer the pressed track. MouseMove starts the timer again when the pointer is back on the
  // pressed part.
  FTimer->SetEnabled(PartUnderCursor() == FPressedPart);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxScrollBarPart part = GetScrollBarPart(TPoint(X, Y));
  if (part == sbpNone) return;
  if (part == sbpThumb) {
    // The drag is measured from the press point and the thumb's place at that moment, so the thumb
    // keeps its distance from the pointer instead of jumping to it.
    FDownPoint = TPoint(X, Y);
    FSavePosition = FPosition;
    FSaveThumbTopLeft = TPoint(FThumbRect.Left, FThumbRect.Top);
    FPressedPart = FHotPart = part;
    Scroll(scTrack);
  } else {
    FPressedPart = FHotPart = part;
    Scroll(PartScrollCode(part));
    // Reset for each press, because the first repeat of an earlier one shortened the interval to
    // RepeatInterval.
    FTimer->SetInterval(InitialRepeatDelay);
    FTimer->SetEnabled(true);
  }
  if (HandleAllocated()) Repaint();
}

void TcxScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressedPart == sbpThumb) {
    TrackThumb(TPoint(X, Y));
    return;
  }
  const TcxScrollBarPart part = GetScrollBarPart(TPoint(X, Y));
  // Sliding off a held arrow or track pauses the repeat without ending the press.
  if (FPressedPart != sbpNone) FTimer->SetEnabled(part == FPressedPart);
  if (part == FHotPart) return;
  FHotPart = part;
  if (Painter()->ButtonsHotTrack() && HandleAllocated()) Repaint();
}

void TcxScrollBar::TrackThumb(TPoint P) {
  TRect zone = ClientRect();
  // A horizontal bar of 200 by 17 accepts x from -34 up to 234 and y from -136 up to 153; the zone
  // is wider across the bar because a hand drifts sideways while dragging.
  if (Horizontal()) InflateRect(zone, TrackingZoneAlong, TrackingZoneAcross);
  else InflateRect(zone, TrackingZoneAcross, TrackingZoneAlong);
  if (!FUnlimitedTracking && !PtInRect(zone, P)) {
    // Outside the zone the thumb goes back to where it was pressed.
    SetPosition(FSavePosition);
    Scroll(scTrack);
    return;
  }
  const int delta = Horizontal() ? P.X - FDownPoint.X : P.Y - FDownPoint.Y;
  const int length = Horizontal() ? FThumbRect.Width() : FThumbRect.Height();
  const int first = Horizontal() ? FFirstArrowRect.Right : FFirstArrowRect.Bottom;
  const int last = (Horizontal() ? FSecondArrowRect.Left : FSecondArrowRect.Top) - length;
  int start = (Horizontal() ? FSaveThumbTopLeft.X : FSaveThumbTopLeft.Y) + delta;
  // Taking the maximum last makes the first arrow's edge win. With the track at 17..217 and a
  // thumb of 20, a start of 216 is held back to 197.
  start = std::max(first, std::min(start, last));
  if (delta == 0) {
    // Back at the press point: the state of the press, without a new position from the thumb
    // (so that a click on the thumb never moves it by rounding).
    if (FPosition == FSavePosition) return;
    FPosition = FSavePosition;
  }
  if (Horizontal()) FThumbRect = TRect(start, 0, start + length, FHeight);
  else FThumbRect = TRect(0, start, FWidth, start + length);
  // The track areas must follow the thumb before the repaint, which draws from all three
  // rectangles.
  CalculatePageAreas();
  if (HandleAllocated()) Repaint();
  if (delta != 0) {
    const int pos = PositionFromThumb();
    // Several pixels can stand for one position; the thumb has moved on screen, but the handler
    // hears only of a new position.
    if (pos == FPosition) return;
    FPosition = pos;
  }
  Scroll(scTrack);
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  StopTracking();
  // Follows StopTracking, which clears FHotPart and may shift the thumb, so the part is looked up
  // in the final layout.
  FHotPart = GetScrollBarPart(TPoint(X, Y));
}

void TcxScrollBar::MouseEnter() {
  TCustomControl::MouseEnter();
  if ((Painter()->ButtonsHotTrack() || IsRepeatingPart(FPressedPart)) && HandleAllocated())
    Repaint();
}

void TcxScrollBar::MouseLeave() {
  TCustomControl::MouseLeave();
  // A dragged thumb stays hot outside the bar; PartState shows a part as pressed only while it is
  // both pressed and hot.
  if (FPressedPart != sbpThumb) FHotPart = sbpNone;
  if (Painter()->ButtonsHotTrack() || IsRepeatingPart(FPressedPart)) Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Painting and messages

TcxButtonState TcxScrollBar::PartState(TcxScrollBarPart APart) const {
  if (!FEnabled) return cxbsDisabled;
  if (APart == sbpThumb && !Painter()->ButtonsHotTrack()) return cxbsNormal;
  // During a press no other part lights up, and a held arrow looks released while the pointer is
  // off it.
  if (FPressedPart != sbpNone)
    return APart == FPressedPart && APart == FHotPart ? cxbsPressed : cxbsNormal;
  if (APart == FHotPart && !ComponentState().Contains(csDesigning)) return cxbsHot;
  return cxbsNormal;
}

void TcxScrollBar::Paint() {
  const TcxCustomLookAndFeelPainterClass p = Painter();
  const bool h = Horizontal();
  TcxCanvas* c = FBitmapCanvas.get();
  // The bitmap keeps the bar as last painted; only the parts the update region touches are
  // drawn again (each one whole), so every pixel the copy below puts on screen is fresh.
  TRect paint;
  if (GetClipBox(Canvas()->Handle(), &paint) == NULLREGION) return;
  auto touched = [&](const TRect& R) {
    TRect x;
    return IntersectRect(x, R, paint);
  };
  // Without a thumb the whole client area is filled as one track. That covers the arrows in the
  // bitmap, so both are drawn again below even if the update region misses them.
  if (FThumbRect.IsEmpty()) p->DrawScrollBarPart(c, h, ClientRect(), sbpTrackBefore, cxbsNormal);
  else if (touched(FThumbRect))
    p->DrawScrollBarPart(c, h, FThumbRect, sbpThumb, PartState(sbpThumb));
  if (FThumbRect.IsEmpty() || touched(FFirstArrowRect))
    p->DrawScrollBarPart(c, h, FFirstArrowRect, sbpFirstArrow, PartState(sbpFirstArrow));
  if (FThumbRect.IsEmpty() || touched(FSecondArrowRect))
    p->DrawScrollBarPart(c, h, FSecondArrowRect, sbpSecondArrow, PartState(sbpSecondArrow));
  if (!FPageUpRect.IsEmpty() && touched(FPageUpRect))
    p->DrawScrollBarPart(c, h, FPageUpRect, sbpTrackBefore, PartState(sbpTrackBefore));
  if (!FPageDownRect.IsEmpty() && touched(FPageDownRect))
    p->DrawScrollBarPart(c, h, FPageDownRect, sbpTrackAfter, PartState(sbpTrackAfter));
  Canvas()->Draw(0, 0, FBitmap.get());
}

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  // The minimum length comes first, as CalculateRects sizes the thumb with it.
  CalculateMinThumbLength();
  CalculateRects();
  Invalidate();
}

void TcxScrollBar::ThemeChanged() {
  CalculateMinThumbLength();
  CalculateRects();
  RefreshScrollBarPatterns();
  Invalidate();
  // Lets the parent lay out its children again, in case the new theme changes the sizes it works
  // with.
  if (FParent) FParent->Realign();
}

void TcxScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_ENABLEDCHANGED:
    TCustomControl::Dispatch(Message);
    CalculateRects();
    if (!FEnabled) StopTracking();
    Invalidate();
    return;
  case CM_SYSCOLORCHANGE:
    RefreshScrollBarPatterns();
    TCustomControl::Dispatch(Message);
    return;
  case CM_VISIBLECHANGED:
    // A hidden bar must not keep repeating, so the press ends before the message is passed on.
    if (!FVisible) StopTracking();
    TCustomControl::Dispatch(Message);
    return;
  case CN_CTLCOLORSCROLLBAR:
    RefreshScrollBarPatterns();
    DefaultHandler(Message);
    return;
  // A nonzero result tells the system the background is dealt with, which avoids flicker: Paint
  // copies a finished bitmap over the area.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case WM_CANCELMODE:
    StopTracking();
    TCustomControl::Dispatch(Message);
    return;
  case CN_HSCROLL:
  // The low word holds the system's scroll code and is cast directly, so TScrollCode must keep the
  // numbering of those codes.
  case CN_VSCROLL: Scroll(TScrollCode(LoWord(Message.WParam))); return;
  default: TCustomControl::Dispatch(Message);
  }
}
