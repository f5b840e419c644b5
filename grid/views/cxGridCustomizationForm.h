#pragma once
// The customization form: a small tool window listing the table view's columns that are not
// shown, so that they can be dragged back into the view; a header dragged onto it hides its
// column. Each list item is drawn like a column header; dragging an item starts the grid's own
// column drag, which then runs in the grid as if a header had been dragged.

#include "grid/views/cxGridRows.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TcxCustomGridHitTest;
class TcxGridTableCustomizationForm;

// An owner-drawn list of items sorted by caption, each holding its column.
class TcxCustomGridTableItemsListBox : public TListBox {
  DECLARE_CLASS(TcxCustomGridTableItemsListBox, TListBox)
public:
  explicit TcxCustomGridTableItemsListBox(TcxGridTableCustomizationForm* AForm);
  TcxGridTableCustomizationForm* Form() const { return FForm; }
  // The hit test of a drag of item AIndex; nil when none may start.
  virtual TcxCustomGridHitTest* CreateHitTest(int AIndex) = 0;
  virtual void RefreshItems() = 0;
  // "Qq" in the list's font, twice the painter's border and 4.
  int CalculateItemHeight();
  int DragItemIndex = -1;
  TPoint DragStartPos;
  // Draws item AIndex like a header into R of ACanvas.
  void PaintItem(TCanvas* ACanvas, int AIndex, const TRect& R, bool AFocused);

protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CreateWnd() override;

private:
  TcxGridTableCustomizationForm* FForm;
};

class TcxGridTableColumnsListBox : public TcxCustomGridTableItemsListBox {
  DECLARE_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  // Every column neither visible nor Hidden, by caption.
  void RefreshItems() override;
  TcxCustomGridHitTest* CreateHitTest(int AIndex) override;
  int IndexOfColumn(TcxGridColumn* AColumn) const;
};

class TcxGridTableCustomizationForm : public TForm {
  DECLARE_CLASS(TcxGridTableCustomizationForm, TForm)
public:
  using FactoryArg = TcxGridTableController;
  explicit TcxGridTableCustomizationForm(TcxGridTableController* AController);
  // Tells the controller, which then counts customization as off.
  ~TcxGridTableCustomizationForm() override;
  TcxGridTableController* Controller() const { return FController; }
  // The controller is going away first: it is not told.
  void ForgetController() { FController = nullptr; }
  int Offset = 0;
  int Offset2 = 0;
  // A page control and its tab page (reached as window controls).
  TWinControl* PageControl() const { return FPageControl; }
  TWinControl* ColumnsPage() const { return FColumnsPage; }
  TcxGridTableColumnsListBox* ColumnsListBox() const { return FColumnsListBox; }
  // Only a page whose tab is visible becomes active.
  void ActivatePage(TWinControl* APage);
  virtual void RefreshData();

protected:
  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void CreatePages();
  void DoClose(TCloseAction& Action) override;
  // Owned by the grid's window: it stays above the grid.
  void CreateParams(TCreateParams& Params) override;

private:
  TcxGridTableController* FController;
  TWinControl* FPageControl = nullptr;
  TWinControl* FColumnsPage = nullptr;
  TcxGridTableColumnsListBox* FColumnsListBox = nullptr;
};
