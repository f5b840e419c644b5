#pragma once
// Persistent wrappers of a point and a rectangle that announce their changes: OnChanging with
// the flags of the changing parts and the proposed value (the handler may alter it), then the
// (possibly altered) value is stored and OnChange fires with the same flags. Setting a value
// equal to the current one fires nothing. Flags: point X 1, Y 2; rectangle Left 1, Top 2,
// Right 4, Bottom 8.

#include "platform/gdi/GdiTypes.h"

class TdxPointWrapper : public TPersistent {
  DECLARE_CLASS(TdxPointWrapper, TPersistent)
public:
  TdxPointWrapper() = default;
  TdxPointWrapper(Integer X, Integer Y) : FPoint(X, Y) {} // no notification

  // From another point wrapper, or null as (0, 0); anything else: the inherited assignment.
  void Assign(TPersistent* Source) override;

  TPoint Point() const { return FPoint; }
  void SetPoint(TPoint Value);
  Integer X() const { return FPoint.X; }
  void SetX(Integer Value);
  Integer Y() const { return FPoint.Y; }
  void SetY(Integer Value);
  // 0 X, 1 Y.
  Integer Items(int Index) const { return Index == 0 ? FPoint.X : FPoint.Y; }

  TEvent<void(TObject* Sender, int ChangedFlags)> OnChange;
  TEvent<void(TObject* Sender, int ChangedFlags, TPoint& Proposed)> OnChanging;

protected:
  virtual void DoChange(int Flags);
  virtual void DoChanging(int Flags, TPoint& Proposed);

private:
  void Change(int Flags, TPoint Proposed);
  TPoint FPoint;
};

class TdxRectWrapper : public TPersistent {
  DECLARE_CLASS(TdxRectWrapper, TPersistent)
public:
  TdxRectWrapper() = default;
  TdxRectWrapper(Integer Left, Integer Top, Integer Right, Integer Bottom)
      : FRect(Left, Top, Right, Bottom) {}

  // From another rectangle wrapper, or null as (0, 0, 0, 0); anything else: the inherited
  // assignment.
  void Assign(TPersistent* Source) override;

  TRect Rect() const { return FRect; }
  void SetRect(const TRect& Value);
  Integer Left() const { return FRect.Left; }
  void SetLeft(Integer Value) { SetSide(0, Value); }
  Integer Top() const { return FRect.Top; }
  void SetTop(Integer Value) { SetSide(1, Value); }
  Integer Right() const { return FRect.Right; }
  void SetRight(Integer Value) { SetSide(2, Value); }
  Integer Bottom() const { return FRect.Bottom; }
  void SetBottom(Integer Value) { SetSide(3, Value); }
  // Sides by index: 0 left, 1 top, 2 right, 3 bottom.
  Integer Items(int Index) const;
  void SetSide(int Index, Integer Value);

  TEvent<void(TObject* Sender, int ChangedFlags)> OnChange;
  TEvent<void(TObject* Sender, int ChangedFlags, TRect& Proposed)> OnChanging;

protected:
  virtual void DoChange(int Flags);
  virtual void DoChanging(int Flags, TRect& Proposed);

private:
  void Change(int Flags, TRect Proposed);
  TRect FRect;
};

// Stored descriptions may name both wrappers.
// Called once by the library's start-up.
void RegisterWrappers();
