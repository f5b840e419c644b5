#pragma once
// The card view's controller, its card-sizing drag object and its painters.
//
// The controller keeps one direction-specific implementation: in the horizontal flow the
// records scroll horizontally by whole card columns, Up and Down move between records and Left
// and Right across card columns; in the vertical flow the records scroll vertically by whole
// card rows, Left and Right move between records and Up and Down across card rows.
//
// Dragging the separator after the k-th card column changes every card's width by 1/k of the
// mouse movement, so that the separator follows the mouse; Escape gives the width back.

#include <memory>

#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridTableViewPainters.h"

class TcxGridCardViewController;

class TcxGridCardViewControllerImpl : public TObject {
  DECLARE_CLASS(TcxGridCardViewControllerImpl, TObject)
public:
  explicit TcxGridCardViewControllerImpl(TcxGridCardViewController* AController)
      : FController(AController) {}
  TcxGridCardViewController* Controller() const { return FController; }
  TcxGridCardView* GridView() const;
  TcxGridCardsViewInfo* CardsViewInfo() const;

  virtual bool IsRecordsScrollHorizontal() = 0;
  virtual int GetMouseWheelScrollingKind() = 0;
  // The records one scroll step moves by: a card column or a card row, at least one.
  virtual int GetScrollStep() = 0;
  virtual void InitScrollBarsParameters();
  // Home and End; the direction's own keys in the descendants.
  virtual void KeyDown(Word& AKey, TShiftState AShift);

private:
  TcxGridCardViewController* FController;
};

class TcxGridCardViewControllerHorizontalImpl : public TcxGridCardViewControllerImpl {
  DECLARE_CLASS(TcxGridCardViewControllerHorizontalImpl, TcxGridCardViewControllerImpl)
public:
  using TcxGridCardViewControllerImpl::TcxGridCardViewControllerImpl;
  bool IsRecordsScrollHorizontal() override { return true; }
  int GetMouseWheelScrollingKind() override { return 1; }
  int GetScrollStep() override;
  void KeyDown(Word& AKey, TShiftState AShift) override;

private:
  void FocusCardInNextColumn(bool ARight);
};

class TcxGridCardViewControllerVerticalImpl : public TcxGridCardViewControllerImpl {
  DECLARE_CLASS(TcxGridCardViewControllerVerticalImpl, TcxGridCardViewControllerImpl)
public:
  using TcxGridCardViewControllerImpl::TcxGridCardViewControllerImpl;
  bool IsRecordsScrollHorizontal() override { return false; }
  int GetMouseWheelScrollingKind() override { return 2; }
  int GetScrollStep() override;
  void KeyDown(Word& AKey, TShiftState AShift) override;

private:
  void FocusCardInNextRow(bool ADown);
};

class TcxGridCardViewController : public TcxCustomGridTableController {
  DECLARE_CLASS(TcxGridCardViewController, TcxCustomGridTableController)
public:
  explicit TcxGridCardViewController(TcxCustomGridView* AGridView);
  ~TcxGridCardViewController() override;
  TcxGridCardView* GridView() const;
  TcxGridCardViewViewInfo* CardViewViewInfo() const;
  TcxGridCardViewControllerImpl* Impl() const { return FImpl.get(); }
  // Frees the implementation and makes the one of the view's direction.
  void RecreateImpl();

  bool IsRecordsScrollHorizontal() override { return FImpl->IsRecordsScrollHorizontal(); }
  int GetMouseWheelScrollingKind() override { return FImpl->GetMouseWheelScrollingKind(); }
  void InitScrollBars() override { FImpl->InitScrollBarsParameters(); }
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, int& APosition) override;
  bool IsSelectionKey(Word AKey, TShiftState AShift, bool ARowChanged) override;
  // Items are always inside their card: the focused record is made visible.
  void MakeItemVisible(TcxCustomGridTableItem* AItem) override;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  // Grid mode: the data controller's first and last records, else the view's.
  void GoToFirstRecord();
  void GoToLastRecord();

private:
  std::unique_ptr<TcxGridCardViewControllerImpl> FImpl;
  // The focused row index when the key came (IsSelectionKey asks after the move).
  int FRowBeforeKey = -1;
};

// Sizes every card by the dragged separator.
class TcxGridCardSizingObject : public TcxCustomGridDragAndDropObject {
  DECLARE_CLASS(TcxGridCardSizingObject, TcxCustomGridDragAndDropObject)
public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  TcxGridCardView* CardView() const;
  int SeparatorIndex = -1;
  int StartWidth = 0;
  int CurrentX = 0;

  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  bool GetImmediateStart() const override { return true; }
  TCursor GetDragAndDropCursor(bool Accepted) const override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  // Showing the feedback sets the width the mouse gives.
  void FeedbackHiddenChanged() override;
  // A cancelled drag gives the cards their first width back.
  void EndDragAndDrop(bool Accepted) override;
  // StartWidth + (CurrentX - the X where the drag began) div (SeparatorIndex + 1).
  int GetCardWidth() const;
};

// ---------------------------------------------------------------------------------------------
// Painters

class TcxGridCardRowPainter : public TObject {
  DECLARE_CLASS(TcxGridCardRowPainter, TObject)
public:
  TcxGridCardRowPainter() = default;
  TcxGridCardRowPainter(TcxCanvas* ACanvas, TcxGridCardRowViewInfo* ARowViewInfo)
      : FCanvas(ACanvas), FRow(ARowViewInfo) {}
  void Init(TcxCanvas* ACanvas, TcxGridCardRowViewInfo* ARowViewInfo) {
    FCanvas = ACanvas;
    FRow = ARowViewInfo;
  }
  // The caption cell, the data cell, then the focus rectangle over the whole row. The view's own
  // cells are drawn by painters on the stack and not asked again whether they show: they lie in
  // the card, which its painter found visible (the clip keeps what lies outside the update).
  virtual void Paint();

protected:
  virtual void DrawFocusRect();
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxGridCardRowViewInfo* Row() const { return FRow; }

private:
  TcxCanvas* FCanvas = nullptr;
  TcxGridCardRowViewInfo* FRow = nullptr;
};

class TcxGridCardPainter : public TcxCustomGridRecordPainter {
  DECLARE_CLASS(TcxGridCardPainter, TcxCustomGridRecordPainter)
public:
  TcxGridCardPainter(TcxCanvas* ACanvas, TcxGridCardViewInfo* AViewInfo);

protected:
  TcxGridCardViewInfo* Card() const;
  void Paint() override;
  // The frame in the border colour, or the border bitmap in the four strips around the content.
  virtual void DrawCardBorder();
  virtual void DrawRows();
  // A card has no background of its own: its rows cover the content.
  void DrawBackground() override {}
};

class TcxGridCardViewPainter : public TcxCustomGridTablePainter {
  DECLARE_CLASS(TcxGridCardViewPainter, TcxCustomGridTablePainter)
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  // The cards are laid out anew on a scroll: the whole view repaints.
  bool CanOffset(int, int, int) override { return false; }

protected:
  void PaintContent() override;
  // Fills every separator in the separator colour and takes it out of the clip.
  virtual void DrawSeparators();
};
