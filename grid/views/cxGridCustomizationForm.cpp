/*
 * Builds a tool window whose list offers the view's unshown columns, and turns a drag out of that
 * list into the grid's own column drag. The form's constructor sets font, offsets, page control,
 * page and list in that order, since each step uses an earlier one. The lists reach the view
 * through the form's controller, a pointer that is null once the form is being destroyed or has
 * been told to forget it. A drag runs from MouseDown, which notes the item, to MouseMove, which
 * makes a hit test and passes it to the controller's drag object.
 */
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridCustomizationForm_internal.h"

#include <algorithm>

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridTableController.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/Graphics.h"

IMPLEMENT_CLASS(TcxCustomGridTableItemsListBox, TListBox)
IMPLEMENT_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
IMPLEMENT_CLASS_FACTORY(TcxGridTableCustomizationForm, TForm)

RESOURCESTRING(scxGridCustomizationFormCaption, "Customization")
RESOURCESTRING(scxGridCustomizationFormColumnsPageCaption, "Columns")

// ---------------------------------------------------------------------------------------------
// The item lists

TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox(TcxGridTableCustomizationForm* AForm)
    : TListBox(AForm), FForm(AForm) {
  // One height serves all items in this style, so a single SetItemHeight is enough.
  SetStyle(lbOwnerDrawFixed);
  // Sorting means a list index is not a column index; the column is found through the object
  // stored with the item.
  SetSorted(true);
  SetColor(clBtnFace);
}

// Uses the controller without testing it, so callers check it first. A text height of 13 and a
// border of 1 give 13 + 2 + 4 = 19.
int TcxCustomGridTableItemsListBox::CalculateItemHeight() {
  TcxCustomLookAndFeelPainterClass painter =
      FForm->Controller()->GridView()->GetLookAndFeelPainter();
  TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  return canvas.TextHeight("Qq") + 2 * painter->BorderWidth() + 4;
}

void TcxCustomGridTableItemsListBox::CreateWnd() {
  TListBox::CreateWnd();
  // RefreshItems leaves the height alone while the list has no window, so a list filled before
  // that gets its height here.
  if (FForm->Controller()) SetItemHeight(CalculateItemHeight());
}

void TcxCustomGridTableItemsListBox::PaintItem(TCanvas* ACanvas, int AIndex, const TRect& R,
                                               bool AFocused) {
  TcxGridTableController* controller = FForm->Controller();
  if (!controller) return;
  auto* view = static_cast<TcxGridTableView*>(controller->GridView());
  TcxCustomLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  TcxCanvas canvas(ACanvas);
  const int border = painter->BorderWidth();
  // With a border of 1, an item spanning 0 to 100 gets its text between 3 and 97.
  TRect text = R;
  InflateRect(text, -border, -border);
  text.Left += 2;
  text.Right -= 2;
  const TcxBorders all{bLeft, bTop, bRight, bBottom};
  painter->DrawHeader(&canvas, R, text, {}, all, AFocused ? cxbsHot : cxbsNormal, taLeftJustify,
                      vaCenter, false, view->OptionsView()->HeaderEndEllipsis(),
                      Items()->Strings(AIndex), Font(), clBtnText, clBtnFace);
  // The pressed look and the focus rectangle go over the finished header, inset by the border so
  // that the header's edge stays visible.
  if (AFocused) {
    TRect inner = R;
    InflateRect(inner, -border, -border);
    painter->DrawHeaderPressed(&canvas, inner);
    canvas.DrawFocusRect(inner);
  }
}

// Only focus changes the look; the selected state is not passed on.
void TcxCustomGridTableItemsListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  PaintItem(Canvas(), Index, Rect, State.Contains(odFocused));
}

void TcxCustomGridTableItemsListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X,
                                               int Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Below the last item ItemAtPos gives -1, which MouseMove reads as no drag pending.
  DragItemIndex = ItemAtPos(TPoint(X, Y), true);
  DragStartPos = TPoint(X, Y);
}

void TcxCustomGridTableItemsListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (DragItemIndex == -1) return;
  // The press stays a click only while the mouse is both near the start and over the same item;
  // crossing to a neighbour starts the drag even within the threshold.
  if (IsWithinDragThreshold(DragStartPos, X, Y) && ItemAtPos(TPoint(X, Y), true) == DragItemIndex)
    return;
  // The pending item is cleared before anything can fail, so one press makes at most one attempt
  // and later moves return early.
  const int index = DragItemIndex;
  DragItemIndex = -1;
  TcxGridTableController* controller = FForm->Controller();
  TcxGridSite* site = controller ? controller->Site() : nullptr;
  if (!site) return;
  TcxCustomGridHitTest* hitTest = CreateHitTest(index);
  if (!hitTest) return;
  // The drag starts from the point of the press, not the current one, converted from the list's
  // coordinates through the screen to the site's.
  const TPoint start = site->ScreenToClient(ClientToScreen(DragStartPos));
  const TcxDragAndDropObjectClass cls = hitTest->DragAndDropObjectClass();
  if (!cls) return;
  // The class is set before the object is asked for, and the object is given its start point and
  // hit test before the site begins the drag.
  controller->SetDragAndDropObjectClass(cls);
  if (auto* object = controller->GetDragAndDropObject()) {
    object->Init(start, hitTest);
    site->BeginDragAndDropNow();
  }
}

void TcxCustomGridTableItemsListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  DragItemIndex = -1;
  TListBox::MouseUp(Button, Shift, X, Y);
}

// Rebuilds the list from empty; without a controller it stays empty. Items carry plain column
// pointers that CreateHitTest uses later, so the list has to be refreshed when a column goes away.
void TcxGridTableColumnsListBox::RefreshItems() {
  TcxGridTableController* controller = Form()->Controller();
  Items()->BeginUpdate();
  Items()->Clear();
  if (controller) {
    auto* view = static_cast<TcxGridTableView*>(controller->GridView());
    for (int i = 0; i < view->ColumnCount(); ++i) {
      TcxGridColumn* column = view->Columns(i);
      // A column that is not visible but marked Hidden is left out, so the user cannot bring it
      // back from here.
      if (!column->Visible() && !column->Hidden()) Items()->AddObject(column->Caption(), column);
    }
  }
  Items()->EndUpdate();
  if (controller && HandleAllocated()) SetItemHeight(CalculateItemHeight());
}

// Gives -1 for a column that is not listed.
int TcxGridTableColumnsListBox::IndexOfColumn(TcxGridColumn* AColumn) const {
  return Items()->IndexOfObject(AColumn);
}

TcxCustomGridHitTest* TcxGridTableColumnsListBox::CreateHitTest(int AIndex) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return nullptr;
  auto* column = static_cast<TcxGridColumn*>(Items()->Objects(AIndex));
  // The point carries no position: MouseMove gives the start point to the drag object separately,
  // and the container kind marks the column as coming from this form.
  auto* h = GetHitTestInstance<TcxGridColumnHeaderHitTest>(TPoint(0, 0));
  h->GridView = column->GridView();
  h->Column = column;
  h->ColumnContainerKind = ckCustomizationForm;
  return h;
}

// ---------------------------------------------------------------------------------------------
// The form

TcxGridTableCustomizationForm::TcxGridTableCustomizationForm(TcxGridTableController* AController)
    : TForm(AController->GridView()->Grid(), 0), FController(AController) {
  SetCaption(GetResourceString(&scxGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  // The font has to be in place before CalculateConsts, which measures it, and the offsets before
  // CreateControls, which lays out with them.
  if (TcxCustomGrid* grid = AController->GridView()->Grid()) Font()->Assign(grid->Font());
  CalculateConsts();
  CreateControls();
}

TcxGridTableCustomizationForm::~TcxGridTableCustomizationForm() {
  // The pointer is cleared before the controller is told, so that anything reaching back into this
  // form meanwhile finds no controller. After ForgetController nothing is told.
  if (TcxGridTableController* controller = FController) {
    FController = nullptr;
    controller->CustomizationFormDestroying();
  }
}

void TcxGridTableCustomizationForm::CalculateConsts() {
  TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  // Integer division: a text height of 13 gives an Offset of 2 and an Offset2 of 4.
  Offset = canvas.TextHeight("Qq") / 6;
  Offset2 = 2 * Offset;
}

void TcxGridTableCustomizationForm::CreateControls() {
  const TRect client = ClientRect();
  // The max calls keep the rectangle from turning inside out: with an Offset of 2 and a client
  // width of 0, the right edge is 2 rather than -2.
  FPageControl = CreateCustomizationPageControl(
      this, TRect(Offset, Offset, std::max(client.Right - Offset, Offset),
                  std::max(client.Bottom - Offset, Offset)));
  // The page must exist before the list, which takes it as its parent.
  CreatePages();
  FColumnsListBox = new TcxGridTableColumnsListBox(this);
  FColumnsListBox->SetParent(FColumnsPage);
  FColumnsListBox->SetAlign(alClient);
  FColumnsListBox->RefreshItems();
  ActivatePage(FColumnsPage);
}

// The tab shows only if the view lets columns be moved; otherwise the ActivatePage call in
// CreateControls has no effect.
void TcxGridTableCustomizationForm::CreatePages() {
  auto* view = static_cast<TcxGridTableView*>(FController->GridView());
  FColumnsPage = AddCustomizationPage(
      FPageControl, GetResourceString(&scxGridCustomizationFormColumnsPageCaption),
      view->OptionsCustomize()->ColumnMoving());
}

void TcxGridTableCustomizationForm::ActivatePage(TWinControl* APage) {
  ActivateCustomizationPage(APage);
}

void TcxGridTableCustomizationForm::RefreshData() {
  if (FColumnsListBox) FColumnsListBox->RefreshItems();
}

void TcxGridTableCustomizationForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  // Set after the base call so that it overrides the action chosen there: closing destroys the
  // form, and its destructor then informs the controller.
  Action = caFree;
}

void TcxGridTableCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  TcxCustomGrid* grid = FController ? FController->GridView()->Grid() : nullptr;
  // Changed after the base has filled Params; without a grid window the base's choice of parent
  // stands.
  if (grid && grid->HandleAllocated()) Params.WndParent = grid->Handle();
}
