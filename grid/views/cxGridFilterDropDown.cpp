/*
 * Turns a press on a header's filter button into a filled popup list, and a choice there into a
 * filter change. The pressed button reaches the popup through the table controller; DropDown keeps
 * it, and both the column and the anchor bounds are read from it. InitPopup fills the values and
 * their display texts, then sizes the list box, then selects the entry of the current condition.
 * Values, texts and list rows share one index, so the key and mouse handlers pass a row number
 * straight to ApplyEntry.
 */
#include "grid/views/cxGridFilterDropDown.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/editors/cxListBox.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"

IMPLEMENT_CLASS_FACTORY(TcxGridFilterPopup, TcxCustomPopupWindow)

TcxGridFilterPopup::TcxGridFilterPopup(TcxGridTableView* AGridView)
    : TcxCustomPopupWindow(AGridView->Grid()), FGridView(AGridView),
      FDisplayTexts(std::make_unique<TStringList>()) {
  SetHorzPlacement(2); // the list's right edge on the header cell's right edge
  SetVertPlacement(2);
  SetPlacementAxis(1);
  SetTakesFocus(true);
  SetKeepsTopMost(true);
  SetRunsModal(false);
  std::unique_ptr<TcxFilterValueList> list =
      AGridView->DataController()->Filter()->CreateValueList();
  // The filter returns the base list type. The cast relies on it making a TcxDataFilterValueList,
  // and release passes the ownership on to FValueList.
  FValueList.reset(static_cast<TcxDataFilterValueList*>(list.release()));
  CreateListBox();
}

TcxGridFilterPopup::~TcxGridFilterPopup() {
  FFilterButton = nullptr;
  FListBox = nullptr; // a child: the form frees it
}

TcxGridColumn* TcxGridFilterPopup::Column() const {
  return FFilterButton ? FFilterButton->Column() : nullptr;
}

void TcxGridFilterPopup::CreateListBox() {
  FListBox = new TcxListBox(this);
  if (TcxCustomGrid* grid = FGridView->Grid())
    FListBox->Style()->LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
  FListBox->SetListStyle(lbOwnerDrawFixed);
  FListBox->Style()->SetBorderStyle(cbsNone);
  FListBox->Style()->SetHotTrack(false);
  FListBox->Style()->SetTransparentBorder(false);
  FListBox->SetParent(this);
  FListBox->SetOnDrawItem(MakeEvent<&TcxGridFilterPopup::ListDrawItem>(this));
  // Input is hooked on the inner list box, while drawing is hooked on the outer control above.
  TcxInnerListBox* inner = FListBox->InnerListBox();
  inner->SetOnKeyDown(MakeEvent<&TcxGridFilterPopup::ListKeyDown>(this));
  inner->SetOnMouseMove(MakeEvent<&TcxGridFilterPopup::ListMouseMove>(this));
  inner->SetOnMouseUp(MakeEvent<&TcxGridFilterPopup::ListMouseUp>(this));
}

void TcxGridFilterPopup::DropDown(TcxGridColumnHeaderFilterButtonViewInfo* AButton) {
  // Must be set before the popup shows: InitPopup takes the column and the owner bounds from this
  // button.
  FFilterButton = AButton;
  ShowPopup(FListBox);
}

void TcxGridFilterPopup::FilterButtonDestroying(TcxGridColumnHeaderFilterButtonViewInfo* AButton) {
  if (FFilterButton == AButton) FFilterButton = nullptr;
}

void TcxGridFilterPopup::GetOwnerBounds(TRect& R) {
  // Top and bottom stay the button's, left and right become the header cell's. A button at
  // 180..196 in a header at 100..200 gives 100..200 across. Needs a filter button.
  R = FFilterButton->Bounds;
  const TRect cell = FFilterButton->Header()->Bounds;
  R.Left = cell.Left;
  R.Right = cell.Right;
}

void TcxGridFilterPopup::InitPopup() {
  BeginWaitCursor();
  TScopeExit restore([] { EndWaitCursor(); });
  TcxCustomPopupWindow::InitPopup();
  SetPopupBorderStyle(TcxPopupBorderStyle(FGridView->GetLookAndFeelPainter()->PopupBorderStyle()));
  if (TcxCustomGrid* grid = FGridView->Grid()) Font()->Assign(grid->Font());
  SetAnchorParent(FGridView->GetSite());
  TRect owner;
  GetOwnerBounds(owner);
  SetAnchorBounds(owner);
  // AdjustListBoxSize measures on this canvas, so the font has to be in place before it runs.
  FListBox->InnerListBox()->Canvas()->Font()->Assign(Font());
  FListBox->SetFont(Font());
  FillValues();
  // Counts and measures FDisplayTexts rather than the list's own items, so it can run before they
  // are assigned.
  AdjustListBoxSize();
  FListBox->Items()->Assign(FDisplayTexts.get());
  int selected = -1;
  if (TcxFilterCriteriaItem* condition = Column()->DataBinding()->GetFilterCondition())
    selected = FValueList->IndexOfCondition(condition);
  FListBox->SetItemIndex(selected);
}

void TcxGridFilterPopup::FillValues() {
  TcxGridColumn* column = Column();
  FValueList->Load(column->Index());
  // The column's event comes after Load, so that it sees the loaded entries and can change them
  // before the texts are made.
  column->DoGetFilterValues(FValueList.get());
  TStringsUpdate update(FDisplayTexts.get());
  FDisplayTexts->Clear();
  for (int i = 0; i < FValueList->Count(); ++i) {
    const TcxFilterValueItem& entry = FValueList->Items(i);
    // A copy, so the event changes only what the list shows. ApplyEntryAction still passes the
    // entry's own DisplayText to the filter.
    AnsiString text = entry.DisplayText;
    column->DoGetFilterDisplayText(entry.Value, text);
    // Texts must stay in the order of FValueList: ApplyEntry uses the row number as the index of
    // the value.
    FDisplayTexts->AddObject(text, reinterpret_cast<TObject*>(intptr_t(i)));
  }
}

void TcxGridFilterPopup::AdjustListBoxSize() {
  const int count = FDisplayTexts->Count();
  const int rows = FGridView->Filtering()->GetDropDownCount(count);
  TCanvas* canvas = FListBox->InnerListBox()->Canvas();
  canvas->Font()->Assign(Font());
  const int itemHeight = canvas->TextHeight("Qq");
  FListBox->SetItemHeight(itemHeight);
  int width = FGridView->Filtering()->DropDownWidth();
  // Zero means no fixed width: the widest text decides. A widest text of 90 gives 94, of which
  // ListDrawItem uses 2 as its left indent.
  if (width == 0) {
    for (int i = 0; i < count; ++i)
      width = std::max(width, canvas->TextWidth(FDisplayTexts->Strings(i)));
    width += 4;
  }
  if (count > rows) width += GetSystemMetrics(SM_CXVSCROLL);
  const int headerWidth = FFilterButton->Header()->Bounds.Width();
  // The popup's frame adds to the list's width. With a header of 150 and a frame of 2 in all, a
  // list of 94 is widened to 148.
  if (GetNonClientWidth() + width < headerWidth) width = headerWidth - GetNonClientWidth();
  // At the origin: the popup's sizing moves its children inside its frame.
  FListBox->SetBounds(0, 0, width, itemHeight * rows);
}

void TcxGridFilterPopup::ClosePopup(bool AAskCloseQuery) {
  // Read before the inherited close. A popup that was not shown, or that is still shown
  // afterwards, skips the clean-up. FValueList is kept, since ApplyEntry reads it after closing.
  const bool shown = IsShown();
  TcxCustomPopupWindow::ClosePopup(AAskCloseQuery);
  if (!shown || IsShown()) return;
  FListBox->Clear();
  // The view's focus answer counted the shown list: what shows the focus is drawn again.
  FGridView->ControlFocusChanged();
}

void TcxGridFilterPopup::VisibleChanged() {
  TcxCustomPopupWindow::VisibleChanged();
  if (!Visible() && FFilterButton) FFilterButton->SetState(gcsNone);
}

void TcxGridFilterPopup::Paint() {
  TcxCustomPopupWindow::Paint();
  DrawFrame();
}

void TcxGridFilterPopup::ApplyEntry(int Index) {
  // The list closes before the filter changes. The column is checked only afterwards, because a
  // button freed by then leaves none. Index -1, from Return with nothing selected, ends here too.
  ClosePopup(false);
  if (Index < 0 || Index >= FValueList->Count() || !Column()) return;
  TcxDataFilterCriteria* filter = FGridView->DataController()->Filter();
  TcxFilterCriteriaUpdate update(filter);
  // Relies on the order of the kinds: those from fviBlanks on switch the filter on, while (All)
  // and (Custom...) leave its active state alone.
  if (FValueList->Items(Index).Kind >= fviBlanks) filter->SetActive(true);
  ApplyEntryAction(Index);
}

void TcxGridFilterPopup::ApplyEntryAction(int Index) {
  TcxGridColumn* column = Column();
  const TcxFilterValueItem& entry = FValueList->Items(Index);
  TcxGridItemDataBinding* binding = column->DataBinding();
  switch (entry.Kind) {
  case fviAll: binding->SetFiltered(false); break;
  case fviCustom: FGridView->Filtering()->ShowFilterDialog(column); break;
  case fviBlanks:
    binding->AddToFilter(nullptr, foEqual, entry.Value, GetFilterText(cxSFilterBlankCaption), true);
    break;
  // The same value and caption as for blanks, with only the operator turned round.
  case fviNonBlanks:
    binding->AddToFilter(nullptr, foNotEqual, entry.Value, GetFilterText(cxSFilterBlankCaption),
                         true);
    break;
  case fviUser: column->DoUserFiltering(entry.Value, entry.DisplayText); break;
  case fviValue:
    binding->AddToFilter(nullptr, foEqual, entry.Value, entry.DisplayText, true);
    break;
  }
}

void TcxGridFilterPopup::ListDrawItem(TcxListBox*, TcxCanvas* ACanvas, int AIndex, TRect ARect,
                                      TOwnerDrawState AState) {
  ACanvas->FillRect(ARect);
  if (AIndex >= 0 && AIndex < FDisplayTexts->Count()) {
    TRect text = ARect;
    text.Left += 2;
    ACanvas->DrawText(FDisplayTexts->Strings(AIndex), text,
                      cxAlignLeft | cxAlignTop | cxSingleLine);
  }
  if (AState.Contains(odFocused)) ACanvas->DrawFocusRect(ARect);
}

void TcxGridFilterPopup::ListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    // Cleared before the popup closes, so the key counts as handled and is not processed further.
    Key = 0;
    ApplyEntry(FListBox->ItemIndex());
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    ClosePopup(false);
  }
}

void TcxGridFilterPopup::ListMouseMove(TObject*, TShiftState, int X, int Y) {
  const int index = FListBox->ItemAtPos(TPoint(X, Y), true);
  // The selection follows the mouse, and is set only when the row changes, not on each move within
  // it.
  if (index != -1 && index != FListBox->ItemIndex()) FListBox->SetItemIndex(index);
}

void TcxGridFilterPopup::ListMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y) {
  const int index = FListBox->ItemAtPos(TPoint(X, Y), true);
  // A release away from the rows leaves the list open.
  if (index != -1) ApplyEntry(index);
}

// ---------------------------------------------------------------------------------------------
// The controller's drop-down and the header's filter button

TcxGridFilterPopup* TcxGridTableController::FilterPopup() {
  if (!FFilterPopup) {
    auto* view = static_cast<TcxGridTableView*>(GridView());
    FFilterPopup = GetFilterPopupClass().Create(view).release();
  }
  return FFilterPopup;
}

TClassRef<TcxGridFilterPopup, TcxGridTableView> TcxGridTableController::GetFilterPopupClass() {
  return TClassRef<TcxGridFilterPopup, TcxGridTableView>::Of<TcxGridFilterPopup>();
}

TcxGridColumnHeaderFilterButtonViewInfo::~TcxGridColumnHeaderFilterButtonViewInfo() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  // HasFilterPopup is asked first because FilterPopup would create a popup just to tell it about a
  // button that is going.
  if (controller && controller->HasFilterPopup())
    controller->FilterPopup()->FilterButtonDestroying(this);
}

void TcxGridColumnHeaderFilterButtonViewInfo::StateChanged() {
  TcxGridColumnHeaderAreaViewInfo::StateChanged();
  if (State != gcsPressed) return;
  if (auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller()))
    controller->FilterPopup()->DropDown(this);
}

bool TcxGridTableView::IsFocused() {
  // While the list is shown the view still counts as focused. ClosePopup therefore calls
  // ControlFocusChanged once this answer can change.
  if (TcxCustomGridTableView::IsFocused()) return true;
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  return controller && controller->HasFilterPopup() && controller->FilterPopup()->IsShown();
}
