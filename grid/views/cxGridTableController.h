#pragma once
// The table view's drag-and-drop objects: a column header moved inside the header, onto the
// customization form or off the header (its drag image and the drop arrows), and the sizing of a
// column by its header's right edge and of the rows by a row's bottom edge.
//
// The drag image and the arrows show in top-level windows of their own that the pointer passes
// through: they cross the grid's borders and show over the customization form, and the grid's
// own pixels are never touched. Sizing draws an inverted line; the new width or height is applied
// once, at the release.

#include <array>
#include <memory>

#include "grid/views/cxGridRows.h"

class TBitmap;
class TcxCanvas;
class TDragImageList;
class TcxGridColumnContainerZone;
class TcxGridColumnHeaderViewInfo;
class TcxGridTableColumnsListBox;
class TcxCustomGridTableItemsListBox;

// The base of the table view's drag objects, with the hooks around an automatic scroll step.
class TcxGridDragAndDropObject : public TcxCustomGridDragAndDropObject {
  DECLARE_CLASS(TcxGridDragAndDropObject, TcxCustomGridDragAndDropObject)
public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  TcxGridTableController* Controller() const;
  TcxGridTableView* TableView() const;
  TcxGridTableViewInfo* TableViewInfo() const;
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
};

// The places of the two drop arrows.
enum TcxGridArrowPlace { gapLeft, gapRight };

// Moving something with a picture of it under the mouse and arrows at the drop place.
class TcxCustomGridMovingObject : public TcxGridDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
public:
  explicit TcxCustomGridMovingObject(TcxControl* AControl);
  ~TcxCustomGridMovingObject() override;

  // The seven corners of an arrow in R: pointing down or up (AVertical; down for apLeft, the
  // arrow above the drop place) or right or left (right for gapLeft, the arrow on its left).
  static std::array<TPoint, 7> GetArrowPoints(const TRect& R, bool AVertical,
                                              TcxGridArrowPlace APlace);
  // The point of the image that stays under the mouse: the source point's offset in ABounds
  // scaled to AImageSize; (0, 0) for empty bounds.
  static TPoint CalculateHotSpot(const TPoint& ASource, const TRect& ABounds, TSize AImageSize);

  virtual bool GetVerticalArrows() { return true; }
  virtual TPoint GetHotSpot();
  virtual bool CanRemove() { return false; }
  virtual TRect GetArrowAreaBounds(TcxGridArrowPlace APlace) = 0;
  // The arrow's rectangle in the site's client coordinates.
  virtual TRect GetArrowBounds(TcxGridArrowPlace APlace);
  virtual TcxCustomGridTableItemsListBox* GetSourceItemsListBox() { return nullptr; }
  virtual TRect GetDragImageBounds(const TPoint& P);
  virtual TObject* GetSourceItem() = 0;
  virtual TRect GetSourceItemBounds();
  virtual TcxCustomGridCellViewInfo* GetSourceItemViewInfo() { return nullptr; }
  virtual void InitDragImage();
  virtual bool IsSourceCustomizationForm() { return false; }
  virtual bool CanDrop() = 0;

  TCursor GetDragAndDropCursor(bool Accepted) const override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void FeedbackHiddenChanged() override;
  void AfterScrolling() override { ShowFeedback(); }
  void BeforeScrolling() override { HideFeedback(); }

  bool ArrowsVisible() const { return FArrowsVisible; }
  bool DragImageVisible() const { return FDragImageVisible; }
  TBitmap* DragImage() const { return FDragImage.get(); }
  // The top-level windows that show the drag image and the arrows above every other window
  // (0 while hidden).
  HWND DragImageWindow() const;
  HWND ArrowWindow(TcxGridArrowPlace APlace) const;
  TPoint HotSpot;
  TPoint DragImagePos = TPoint(-1, -1);

protected:
  void ShowArrows();
  void HideArrows();
  void ShowDragImage();
  void HideDragImage();

private:
  // Site client coordinates to screen coordinates.
  TPoint SiteToScreen(const TPoint& P) const;
  // The drag image's window moved (or made) so that the hot spot lies at P.
  void PlaceDragImage(const TPoint& P);
  bool FArrowsVisible = false;
  bool FDragImageVisible = false;
  std::unique_ptr<TBitmap> FDragImage;
  // The image and each arrow in a click-through window of its own, so that they show over the
  // customization form and past the grid's borders.
  std::unique_ptr<TDragImageList> FDragImageWindow;
  std::unique_ptr<TDragImageList> FArrowWindows[2];
  TRect FArrowRects[2];
  TRect FDragImageRect;
};

// Where a dragged column came from or is over: none 0, header 1, group-by box 2,
// customization form 3.
enum TcxGridColumnContainerKindDrag {
  ckNone = 0,
  ckHeader = 1,
  ckGroupByBox = 2,
  ckCustomizationForm = 3
};

class TcxGridColumnHeaderMovingObject : public TcxCustomGridMovingObject {
  DECLARE_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;
  ~TcxGridColumnHeaderMovingObject() override;
  TcxGridColumn* Column = nullptr;
  int SourceItemContainerKind = ckNone;
  int DestItemContainerKind = ckNone;
  // The drop index: the column goes before the item DestZone->ItemIndex.
  std::unique_ptr<TcxGridColumnContainerZone> DestZone;

  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  // The column takes the place before the visible column at the drop index (after the last when
  // the index is the visible count).
  virtual void ChangeColumnPosition();
  virtual TRect GetHeaderArrowAreaBounds(TcxGridArrowPlace APlace);
  // The drop place among the group-by box's buttons.
  TRect GetGroupByBoxArrowAreaBounds();
  // Whether dropping at the drop index changes anything: just before or after the column's own
  // place does not.
  virtual bool IsNewPosition();

  bool CanRemove() override;
  TRect GetArrowAreaBounds(TcxGridArrowPlace APlace) override;
  TcxCustomGridTableItemsListBox* GetSourceItemsListBox() override;
  TObject* GetSourceItem() override;
  TcxCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  bool IsSourceCustomizationForm() override {
    return SourceItemContainerKind == ckCustomizationForm;
  }
  bool CanDrop() override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

private:
  int ColumnHeaderPosition();
};

// Sizing: the current mouse position against the source point gives the new size, shown by an
// inverted mark and applied at an accepted release when it differs from the start.
class TcxCustomGridSizingObject : public TcxGridDragAndDropObject {
  DECLARE_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;
  int DestPointX() const { return FDestPointX; }
  void SetDestPointX(int Value);
  int DestPointY() const { return FDestPointY; }
  void SetDestPointY(int Value);
  int StartSize = 0;
  bool MarkVisible() const { return FMarkVisible; }

  virtual int GetCurrentSize() { return StartSize + GetDeltaSize(); }
  virtual int GetDeltaSize();
  virtual TRect GetHorzSizingMarkBounds();
  virtual bool GetIsHorizontal() = 0;
  virtual TRect GetSizedObjectBounds() = 0;
  virtual TRect GetSizingMarkBounds();
  virtual int GetSizingMarkWidth() { return 1; }
  virtual TRect GetVertSizingMarkBounds();

  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  bool GetImmediateStart() const override { return true; }
  TCursor GetDragAndDropCursor(bool Accepted) const override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void FeedbackHiddenChanged() override;
  void AfterScrolling() override { ShowFeedback(); }
  void BeforeScrolling() override { HideFeedback(); }

private:
  void DrawMark();
  int FDestPointX = 0;
  int FDestPointY = 0;
  bool FMarkVisible = false;
  TRect FMarkRect;
};

class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
  DECLARE_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridColumn* Column = nullptr;
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo();
  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  TRect GetSizedObjectBounds() override;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
  DECLARE_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  // Clamped between the header cell's minimum and maximum width.
  int GetCurrentSize() override;
  bool GetIsHorizontal() override { return true; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
  DECLARE_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxCustomGridRow* Row = nullptr;
  TcxCustomGridRowViewInfo* RowViewInfo();
  // At least 1 pixel, then corrected by the row (its CheckRowHeight).
  int GetCurrentSize() override;
  bool GetIsHorizontal() override { return false; }
  TRect GetSizedObjectBounds() override;
  TcxCustomGridDragAndDropObject* Init(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};
