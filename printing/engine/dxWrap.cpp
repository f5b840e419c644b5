/*
 * Implements the change protocol of two persistent value wrappers: leave when nothing differs,
 * offer a proposal to the handler, store the result, then announce it. Assign goes through the
 * whole-value setters and so notifies as they do. The setters of the four rectangle sides meet in
 * SetSide, where SideOf maps an index to its field.
 */
#include "printing/engine/dxWrap.h"

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"

BEGIN_PUBLISHED(TdxPointWrapper, TPersistent)
  PUBLISH_PROPERTY(X)
  PUBLISH_PROPERTY(Y)
END_PUBLISHED(TdxPointWrapper, TPersistent)

BEGIN_PUBLISHED(TdxRectWrapper, TPersistent)
  PUBLISH_PROPERTY(Left)
  PUBLISH_PROPERTY(Top)
  PUBLISH_PROPERTY(Right)
  PUBLISH_PROPERTY(Bottom)
END_PUBLISHED(TdxRectWrapper, TPersistent)

// Stored descriptions may name both wrappers.
void RegisterWrappers() {
  RegisterClasses({TdxPointWrapper::StaticClass(), TdxRectWrapper::StaticClass()});
}

namespace {

Integer& SideOf(TRect& R, int Index) {
  switch (Index) {
  case 0: return R.Left;
  case 1: return R.Top;
  case 2: return R.Right;
  default: return R.Bottom;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TdxPointWrapper::Assign(TPersistent* Source) {
  if (!Source) return SetPoint(TPoint(0, 0));
  if (auto* source = dynamic_cast<TdxPointWrapper*>(Source)) return SetPoint(source->FPoint);
  inherited::Assign(Source);
}

void TdxPointWrapper::SetPoint(TPoint Value) {
  if (Value == FPoint) return;
  // Value is a by-value parameter, so the handler alters this local copy and FPoint keeps the old
  // point until the next line. The 3 is X 1 plus Y 2.
  DoChanging(3, Value);
  FPoint = Value;
  DoChange(3);
}

void TdxPointWrapper::SetX(Integer Value) {
  if (Value == FPoint.X) return;
  // Y is a filler here, and whatever the handler writes to it is dropped.
  TPoint proposed(Value, 0);
  DoChanging(1, proposed);
  FPoint.X = proposed.X;
  DoChange(1);
}

void TdxPointWrapper::SetY(Integer Value) {
  if (Value == FPoint.Y) return;
  TPoint proposed(0, Value);
  DoChanging(2, proposed);
  FPoint.Y = proposed.Y;
  DoChange(2);
}

void TdxPointWrapper::DoChange(int Flags) {
  if (OnChange) OnChange(this, Flags);
}

void TdxPointWrapper::DoChanging(int Flags, TPoint& Proposed) {
  if (OnChanging) OnChanging(this, Flags, Proposed);
}

// ---------------------------------------------------------------------------------------------

void TdxRectWrapper::Assign(TPersistent* Source) {
  if (!Source) return SetRect(TRect(0, 0, 0, 0));
  if (auto* source = dynamic_cast<TdxRectWrapper*>(Source)) return SetRect(source->FRect);
  inherited::Assign(Source);
}

void TdxRectWrapper::SetRect(const TRect& Value) {
  if (Value == FRect) return;
  // A copy is needed because Value is const and the handler may write to the proposal.
  TRect proposed = Value;
  DoChanging(15, proposed);
  FRect = proposed;
  DoChange(15);
}

Integer TdxRectWrapper::Items(int Index) const {
  TRect r = FRect;
  return SideOf(r, Index);
}

void TdxRectWrapper::SetSide(int Index, Integer Value) {
  // The range test comes first because SideOf answers any unlisted index with Bottom.
  if (Index < 0 || Index > 3 || SideOf(FRect, Index) == Value) return;
  TRect proposed;
  SideOf(proposed, Index) = Value;
  // Index 2 gives 1 << 2 = 4, the flag of Right.
  int flag = 1 << Index;
  DoChanging(flag, proposed);
  SideOf(FRect, Index) = SideOf(proposed, Index);
  DoChange(flag);
}

void TdxRectWrapper::DoChange(int Flags) {
  if (OnChange) OnChange(this, Flags);
}

void TdxRectWrapper::DoChanging(int Flags, TRect& Proposed) {
  if (OnChanging) OnChanging(this, Flags, Proposed);
}
