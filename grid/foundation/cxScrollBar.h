#pragma once
// The scroll bar of the grid family, drawn entirely by the look-and-feel painter. It keeps its
// geometry in five part rectangles (two arrows, the thumb, the page areas before and after the
// thumb), draws them into a bitmap of its own that is copied to the window in one block,
// repeats arrow and page presses on a timer (400 ms, then every 60 ms, only while the pointer
// stays on the pressed part), tracks the thumb within a tolerance zone around the bar, and
// reports every step through OnScroll, whose handler may change the new position.
//
// The position changes only through SetScrollParams, the writers of Min, Max, PageSize and
// Position, and Scroll; it always lies in Min..Max. GUI thread only.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   MouseEnter (control) / MouseLeave (control)   the class library's MouseEnter() /
//     after CM_MOUSEENTER / CM_MOUSELEAVE           MouseLeave(), which those messages call
//   the part rectangles                           FirstArrowRect() ... PageDownRect()
//   the hit test                                  GetScrollBarPart(point)

#include <memory>

#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/Forms.h"

class TTimer;

class TcxScrollBar : public TCustomControl {
  DECLARE_CLASS(TcxScrollBar, TCustomControl)
public:
  explicit TcxScrollBar(TComponent* AOwner);
  ~TcxScrollBar() override;

  // The one way to change the range. EInvalidOperation ("Scrollbar property out of range", a
  // resource text) when AMax < AMin or AMax < APageSize, and nothing changes. The position is
  // clamped into AMin..AMax. A changed position enables the bar, repaints it (with ARedraw and
  // a window) and calls Change; a changed range alone repaints it on the same condition.
  void SetScrollParams(int AMin, int AMax, int APosition, int APageSize, bool ARedraw = true);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetScrollParams(Value, FMax, FPosition, FPageSize); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetScrollParams(FMin, Value, FPosition, FPageSize); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetScrollParams(FMin, FMax, Value, FPageSize); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { SetScrollParams(FMin, FMax, FPosition, Value); }
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc Value) { FSmallChange = Value; }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc Value) { FLargeChange = Value; }
  // Track the thumb wherever the pointer goes, not only within the zone around the bar.
  bool UnlimitedTracking() const { return FUnlimitedTracking; }
  void SetUnlimitedTracking(bool Value) { FUnlimitedTracking = Value; }
  // Owned; the writer copies the given settings.
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TScrollEvent OnScroll() const { return FOnScroll; }
  void SetOnScroll(TScrollEvent Value) { FOnScroll = Value; }

  // One step: the new position by the code (scTop Min, scBottom Max, scPosition, scTrack and
  // scEndScroll the current one), clamped, offered to OnScroll, clamped again; nothing more
  // when it equals Position. scTrack stores it without Change, every other code through the
  // Position writer. Also reached through CN_HSCROLL and CN_VSCROLL.
  void Scroll(TScrollCode ScrollCode);

  // Geometry in client coordinates; an empty rectangle for an absent part.
  TRect FirstArrowRect() const { return FFirstArrowRect; }
  TRect SecondArrowRect() const { return FSecondArrowRect; }
  TRect ThumbRect() const { return FThumbRect; }
  TRect PageUpRect() const { return FPageUpRect; }
  TRect PageDownRect() const { return FPageDownRect; }
  int MinThumbLength() const { return FMinThumbLength; }
  // The part at P: nothing outside the client area; the arrows first, then (with a thumb) the
  // thumb and the page areas.
  TcxScrollBarPart GetScrollBarPart(TPoint P) const;
  TcxScrollBarPart PressedPart() const { return FPressedPart; }
  TcxScrollBarPart HotPart() const { return FHotPart; }
  TcxCustomLookAndFeelPainterClass Painter() const { return FLookAndFeel->GetPainter(); }

protected:
  // The class library's change notification, then OnChange.
  virtual void Change();
  // Fires OnScroll.
  virtual void DoScroll(TScrollCode ScrollCode, int& ScrollPos);
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

private:
  bool Horizontal() const { return FKind == sbHorizontal; }
  void CalculateMinThumbLength();
  void CalculateRects();                                // arrows, then thumb and page areas
  void InvalidateMovedParts(const TRect (&ABefore)[3]); // thumb, page up, page down before
  void CalculateThumb();
  void CalculatePageAreas();
  int PositionFromThumb() const;
  TcxButtonState PartState(TcxScrollBarPart APart) const;
  TcxScrollBarPart PartUnderCursor() const;
  void StopTracking();
  void TrackThumb(TPoint P);
  void RepeatTimer(TObject* Sender);
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void ThemeChanged();

  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeChangedNotificator;
  std::unique_ptr<TTimer> FTimer;

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  TScrollBarInc FSmallChange = 1, FLargeChange = 1;
  bool FUnlimitedTracking = false;
  int FMinThumbLength = 8;
  TRect FFirstArrowRect, FSecondArrowRect, FThumbRect, FPageUpRect, FPageDownRect;
  TcxScrollBarPart FPressedPart = sbpNone;
  TcxScrollBarPart FHotPart = sbpNone;
  // Thumb tracking: the pointer, the position and the thumb's top-left at the press.
  TPoint FDownPoint;
  int FSavePosition = 0;
  TPoint FSaveThumbTopLeft;
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;
};

// The scroll bar's class, known to the form reader.
// Called once by the library's start-up.
void RegisterScrollBar();
