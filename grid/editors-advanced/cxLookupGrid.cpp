// The lookup grid.

#include "grid/editors-advanced/cxLookupGrid.h"

#include <algorithm>

#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"

// Draws and drives a multi-column list whose rows and values come from a data controller with one
// item for each column. Property setters and controller notices end in a refresh, which fits the
// top row, has the view info compute headers, rows, cells and empty areas, and invalidates the
// window; the painter then draws that stored layout. Keyboard, mouse and scroll bar input moves
// the controller's focused row or the top row, and Enter or a released click raises the close-up
// event. Column indexes and controller item indexes must agree, and the layout must be
// recalculated after a measuring pass, which discards the laid-out rows.
IMPLEMENT_CLASS_FACTORY(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
// Caption and Width are stored only when assigned (else they follow the column's field).
BEGIN_PUBLISHED(TcxLookupGridColumn, TCollectionItem)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionAssigned)
  PUBLISH_PROPERTY_DEFAULT(Fixed, false)
  PUBLISH_PROPERTY_DEFAULT(HeaderAlignment, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(MinWidth, 20)
  PUBLISH_PROPERTY_DEFAULT(Sorting, true)
  PUBLISH_PROPERTY_DEFAULT(SortOrder, soNone)
  PUBLISH_PROPERTY(RepositoryItem)
  PUBLISH_PROPERTY_STORED(Width, IsWidthAssigned)
END_PUBLISHED(TcxLookupGridColumn, TCollectionItem)
IMPLEMENT_CLASS(TcxLookupGridColumns, TCollection)
BEGIN_PUBLISHED(TcxLookupGridOptions, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(AnsiSort, false)
  PUBLISH_PROPERTY_DEFAULT(CaseInsensitive, false)
  PUBLISH_PROPERTY_DEFAULT(ColumnSorting, true)
  PUBLISH_PROPERTY_DEFAULT(GridLines, glBoth)
  PUBLISH_PROPERTY_DEFAULT(RowSelect, true)
  PUBLISH_PROPERTY_DEFAULT(ShowHeader, true)
END_PUBLISHED(TcxLookupGridOptions, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxLookupGridDataController, TcxDataController)
IMPLEMENT_CLASS(TcxLookupGridViewInfo, TObject)
IMPLEMENT_CLASS(TcxLookupGridPainter, TObject)
// A new lookup grid has a colour of its own and is a tab stop.
BEGIN_PUBLISHED(TcxCustomLookupGrid, TcxControl)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clWindow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
END_PUBLISHED(TcxCustomLookupGrid, TcxControl)

// ---------------------------------------------------------------------------------------------
// Columns

bool TcxLookupGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  auto* column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// The base gets no collection, and SetCollection is called here instead: during the base
// constructor the base version would run, and the column would enter the collection without
// getting its item in the grid's data controller.
TcxLookupGridColumn::TcxLookupGridColumn(TCollection* Collection) : TCollectionItem(nullptr) {
  SetCollection(Collection);
}

// The provider is created on first use with the column as its owner and then kept, so editor
// properties can be pointed at the same object on each layout.
TcxCustomEditDefaultValuesProvider* TcxLookupGridColumn::DefaultValuesProvider() {
  if (!FProvider) FProvider = GetDefaultValuesProviderClass().Create(this);
  return FProvider.get();
}

void TcxLookupGridColumn::SetCollection(TCollection* Value) {
  if (Value == Collection()) return;
  // The grid's controller has an item per column: the column leaves the old grid's items and
  // joins the new one's, each inside an update of its grid; the new grid's update is open
  // before the collection tells it of the item.
  if (TcxCustomLookupGrid* old = Grid(); old && !old->Destroying()) {
    // Grid() is derived from the current collection, so the old grid must be dealt with before the
    // base call changes it. This update closes at the end of the block, before the one on the new
    // grid opens.
    old->BeginListUpdate();
    TScopeExit end([old] { old->EndListUpdate(); });
    old->RemoveColumnItem(this);
  }
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Value);
  TcxCustomLookupGrid* grid = columns ? columns->Grid() : nullptr;
  if (grid) grid->BeginListUpdate();
  TScopeExit end([grid] {
    if (grid) grid->EndListUpdate();
  });
  TCollectionItem::SetCollection(Value);
  if (grid) {
    // Must follow the base call: the column has its place in the new collection only then, and
    // AddColumnItem uses Index(). With a nil collection there is no new grid, and the column
    // merely leaves the old one.
    grid->AddColumnItem(this);
    Changed(false);
  }
}

// A grid being destroyed clears its columns itself, so the controller item is removed only for a
// live grid.
TcxLookupGridColumn::~TcxLookupGridColumn() {
  TcxCustomLookupGrid* grid = Grid();
  const bool live = grid && !grid->Destroying();
  if (live) grid->BeginListUpdate();
  TScopeExit end([grid, live] {
    if (live) grid->EndListUpdate();
  });
  if (live) grid->RemoveColumnItem(this);
  // Passing nil unsubscribes the column from its repository item, which would otherwise keep a
  // listener that no longer exists.
  SetRepositoryItem(nullptr);
  FFallbackItem.reset();
  FProvider.reset();
}

HRESULT TcxLookupGridColumn::QueryInterface(const TGUID& IID, void** Obj) {
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  return p ? S_OK : E_NOINTERFACE;
}

TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

bool TcxLookupGridColumn::IsLastColumn() const {
  return Collection() && Index() == Collection()->Count() - 1;
}

// A repository item that goes away is dropped here, and the column falls back to the default item
// from then on.
void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxLookupGridColumn::ItemPropertiesChanged(TcxEditRepositoryItem*) { Changed(false); }

AnsiString TcxLookupGridColumn::Caption() {
  return FCaptionAssigned ? FCaption : GetDefaultCaption();
}

// Even a text equal to the default counts as assigned: it is then stored with the form and no
// longer follows GetDefaultCaption. RestoreDefaults clears that state.
void TcxLookupGridColumn::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  FCaptionAssigned = true;
  Changed(false);
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (!SetIfChanged(FFixed, Value)) return;
  Changed(false);
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (!SetIfChanged(FHeaderAlignment, Value)) return;
  Changed(false);
}

// Negative values become 0. A stored width below the new minimum is raised with it: with a stored
// width of 25, a minimum of 30 makes the width 30. The assigned flag stays as it was, so a column
// without an assigned width goes on using its default width.
void TcxLookupGridColumn::SetMinWidth(int Value) {
  Value = std::max(Value, 0);
  if (!SetIfChanged(FMinWidth, Value)) return;
  if (FWidth < FMinWidth) FWidth = FMinWidth;
  Changed(false);
}

void TcxLookupGridColumn::SetSorting(bool Value) {
  if (!SetIfChanged(FSorting, Value)) return;
  Changed(false);
}

// Sorting state lives in the data controller and not in the column, so a column outside a grid
// reports soNone and a sort order set on it is dropped.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController()->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->SetSortOrderOf(Index(), Value);
}

// The listener registration moves together with the pointer: off the old item first, then onto the
// new one. Nil is accepted and selects the fallback item.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  Changed(false);
}

int TcxLookupGridColumn::Width() { return FWidthAssigned ? FWidth : GetDefaultWidth(); }

void TcxLookupGridColumn::SetWidth(int Value) {
  CheckWidth(Value);
  FWidth = Value;
  FWidthAssigned = true;
  Changed(false);
}

TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
TcxLookupGridColumn::GetDefaultValuesProviderClass() const {
  return TClassRef<TcxCustomEditDefaultValuesProvider,
                   TPersistent>::Of<TcxLookupGridDefaultValuesProvider>();
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetDefaultRepositoryItem() {
  return GetValueTypeEditorRegistry()->GetDefaultItem();
}

// Gives a non-nil item whatever the registry holds: without a registered default, the column
// creates a text item of its own, keeps it for later calls and frees it with itself. Properties()
// relies on this and does not test for nil.
TcxEditRepositoryItem* TcxLookupGridColumn::GetFallbackRepositoryItem() {
  if (TcxEditRepositoryItem* item = GetDefaultRepositoryItem()) return item;
  if (!FFallbackItem) FFallbackItem = std::make_unique<TcxEditRepositoryTextItem>(nullptr);
  return FFallbackItem.get();
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetActualRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : GetFallbackRepositoryItem();
}

TcxCustomEditProperties* TcxLookupGridColumn::Properties() {
  return GetActualRepositoryItem()->Properties();
}

// These values repeat the defaults published at the top of the file; the two must stay equal, or a
// property left at its default would be stored or loaded wrongly. The sort order and the
// repository item are not reset, and caption and width lose just their assigned flags.
void TcxLookupGridColumn::RestoreDefaults() {
  FCaptionAssigned = false;
  FWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  Changed(false);
}

// The grid addresses the controller by column index for texts, values and sorting, so a moved
// column must have the controller's item indexes brought up to date at once.
void TcxLookupGridColumn::SetIndex(int Value) {
  TCollectionItem::SetIndex(Value);
  if (TcxCustomLookupGrid* grid = Grid()) grid->DataController()->UpdateItemIndexes();
}

void TcxLookupGridColumn::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupGridColumn*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The collection's update merges the notices of the setters below into one.
  if (Collection()) Collection()->BeginUpdate();
  TScopeExit end([this] {
    if (Collection()) Collection()->EndUpdate();
  });
  // Going back to the defaults first matters for caption and width: they are copied only when the
  // source has them assigned, and otherwise this column's earlier assignment would survive.
  RestoreDefaults();
  if (src->IsCaptionAssigned()) SetCaption(src->Caption());
  SetHeaderAlignment(src->HeaderAlignment());
  SetMinWidth(src->MinWidth());
  SetFixed(src->Fixed());
  SetSorting(src->Sorting());
  SetSortOrder(src->SortOrder());
  SetRepositoryItem(src->RepositoryItem());
  if (src->IsWidthAssigned()) SetWidth(src->Width());
}

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid, TClass AColumnClass)
    : TCollection(AColumnClass), FGrid(AGrid) {}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

void TcxLookupGridColumns::RestoreDefaults() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
}

// The changed item is ignored, since a new width of one column can move the others. While the grid
// is loading nothing is requested; its Loaded asks for one layout instead.
void TcxLookupGridColumns::Update(TCollectionItem*) {
  if (FGrid && !FGrid->ComponentState().Contains(csLoading)) FGrid->NotifyLayoutChange(1);
}

// ---------------------------------------------------------------------------------------------
// Options

bool TcxLookupGridOptions::AnsiSort() {
  return FGrid && FGrid->DataController()->GetOptions().Contains(dcoAnsiSort);
}

// The flag is one member of the controller's option set, so the set is read, changed in that
// member and written back whole, which keeps the other options. Without a grid the call does
// nothing.
void TcxLookupGridOptions::SetAnsiSort(bool Value) {
  if (!FGrid) return;
  TcxDataControllerOptions o = FGrid->DataController()->GetOptions();
  if (Value) o.Include(dcoAnsiSort);
  else o.Exclude(dcoAnsiSort);
  FGrid->DataController()->SetOptions(o);
}

bool TcxLookupGridOptions::CaseInsensitive() {
  return FGrid && FGrid->DataController()->GetOptions().Contains(dcoCaseInsensitive);
}

void TcxLookupGridOptions::SetCaseInsensitive(bool Value) {
  if (!FGrid) return;
  TcxDataControllerOptions o = FGrid->DataController()->GetOptions();
  if (Value) o.Include(dcoCaseInsensitive);
  else o.Exclude(dcoCaseInsensitive);
  FGrid->DataController()->SetOptions(o);
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (!SetIfChanged(FGridLines, Value)) return;
  OptionsChanged();
}

void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (!SetIfChanged(FRowSelect, Value)) return;
  // Row selection knows no focused column, so the current one is cleared when it is turned on.
  // Turning it off focuses no column until FocusColumn is next called with an index.
  if (FRowSelect && FGrid) FGrid->FocusColumn(-1);
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (!SetIfChanged(FShowHeader, Value)) return;
  OptionsChanged();
}

void TcxLookupGridOptions::OptionsChanged() {
  if (FGrid) FGrid->NotifyLayoutChange(1);
  if (FOnChanged) FOnChanged(this);
}

void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The grid's layout waits until the update ends, but FOnChanged is not held back: it fires once
  // for changed grid lines and again for a changed header setting.
  if (FGrid) FGrid->BeginListUpdate();
  TScopeExit end([this] {
    if (FGrid) FGrid->EndListUpdate();
  });
  SetAnsiSort(src->AnsiSort());
  SetCaseInsensitive(src->CaseInsensitive());
  SetColumnSorting(src->ColumnSorting());
  SetGridLines(src->GridLines());
  SetRowSelect(src->RowSelect());
  SetShowHeader(src->ShowHeader());
}

// ---------------------------------------------------------------------------------------------
// Data controller

TcxLookupGridDataController::TcxLookupGridDataController(TPersistent* AOwner)
    : TcxDataController(AOwner) {}

TcxCustomLookupGrid* TcxLookupGridDataController::Grid() {
  return dynamic_cast<TcxCustomLookupGrid*>(GetOwner());
}

// Works only for a controller owned by a lookup grid, because Grid() is nil for another owner and
// is not tested here.
TObject* TcxLookupGridDataController::GetItem(int Index) { return Grid()->Columns()->Items(Index); }

// ---------------------------------------------------------------------------------------------
// View info

int TcxLookupGridViewInfo::CalcHeaderRowHeight() {
  const int h = FGrid->Canvas()->GetFontHeight(GetHeaderFont());
  return FGrid->GetPainter()->HeaderHeight(h);
}

TColor TcxLookupGridViewInfo::GetRowsColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::GetRowsFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetRowsTextColor() { return GetRowsFont()->Color(); }
TFont* TcxLookupGridViewInfo::GetHeaderFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetSelectedRowColor() {
  return FGrid->GetPainter()->DefaultSelectionColor();
}
TColor TcxLookupGridViewInfo::GetSelectedRowTextColor() {
  return FGrid->GetPainter()->DefaultSelectionTextColor();
}

// The order is fixed: rows take their left, right and top edges from the headers area, and the
// empty areas are what headers and rows leave of the client area.
void TcxLookupGridViewInfo::RecalculateAll() {
  BorderSize = FGrid->GetBorderSize();
  CalculateHeadersArea();
  CalculateRowsArea();
  CalculateEmptyAreas();
}

// Without columns the rectangle stays empty, and its zero width is what makes the row calculations
// stop early. With the header hidden its height is 0 but its width remains, because the rows are
// laid out from it.
void TcxLookupGridViewInfo::CalculateHeadersArea() {
  Columns.clear();
  HeadersRect = TRect();
  if (FGrid->Columns()->Count() == 0) return;
  FGrid->GetClientBounds(HeadersRect);
  HeadersRect.Bottom =
      HeadersRect.Top + (FGrid->Options()->ShowHeader() ? CalcHeaderRowHeight() : 0);
  CalculateColumnBounds();
}

// Collects minimum, wanted width and fixed state of the columns, lets the auto-width object share
// out the available width, then places the columns side by side. If two columns come out 80 and
// 100 wide in a client of 250 starting at 0, they take 0 to 80 and 80 to 180.
void TcxLookupGridViewInfo::CalculateColumnBounds() {
  TcxCustomLookAndFeelPainterClass painter = FGrid->GetPainter();
  TcxLookupGridColumns* columns = FGrid->Columns();
  TcxAutoWidthObject widths(columns->Count());
  for (int i = 0; i < columns->Count(); ++i) {
    TcxLookupGridColumn* c = columns->Items(i);
    TcxLookupGridColumnViewInfo v;
    v.Alignment = c->HeaderAlignment();
    if (!c->IsFirstColumn()) v.Neighbors.Include(bLeft);
    if (!c->IsLastColumn()) v.Neighbors.Include(bRight);
    v.Borders = painter->HeaderSides(v.Neighbors);
    v.SortOrder = c->SortOrder();
    v.Text = c->Caption();
    Columns.push_back(v);
    TcxAutoWidthItem* item = widths.AddItem();
    item->MinWidth = c->MinWidth();
    item->Width = c->Width();
    item->Fixed = c->Fixed();
  }
  widths.SetAvailableWidth(HeadersRect.Width());
  widths.Calculate();
  int x = HeadersRect.Left;
  for (int i = 0; i < int(Columns.size()); ++i) {
    TcxLookupGridColumnViewInfo& v = Columns[size_t(i)];
    v.Bounds = TRect(x, HeadersRect.Top, x + widths.Items(i)->AutoWidth, HeadersRect.Bottom);
    v.ContentBounds = painter->HeaderContentBounds(v.Bounds, v.Borders);
    x = v.Bounds.Right;
  }
  // The header shrinks to the columns when they do not fill the client: in the example its right
  // edge goes from 250 to 180, and CalculateEmptyAreas gives the remaining 70 to the right-hand
  // empty area.
  if (x < HeadersRect.Right) HeadersRect.Right = x;
}

void TcxLookupGridViewInfo::CalculateRowCells(TcxLookupGridRowViewInfo& ARow) {
  TcxCustomDataController* dc = FGrid->DataController();
  TcxCanvas* canvas = FGrid->Canvas();
  // A row is highlighted when it is focused and also the first selected one. Focus without
  // selection gives just the focus frame drawn by PaintRow.
  const bool selected =
      ARow.Focused && dc->GetSelectedCount() > 0 && dc->GetSelectedRowIndex(0) == ARow.RowIndex;
  for (TcxLookupGridCellViewInfo& cell : ARow.Cells) {
    TcxLookupGridColumn* column = FGrid->Columns()->Items(cell.ColumnIndex);
    TcxCustomEditProperties* p = column->Properties();
    cell.Style = p->GetStyleClass().Create(nullptr);
    TcxCustomEditStyle* style = cell.Style.get();
    style->SetButtonTransparency(ebtHideInactive);
    style->SetFont(GetRowsFont());
    // The cell in the focused column keeps the normal row colours, so it stands out from the
    // highlighted rest of the row.
    const bool highlighted = selected && !cell.FocusedColumn;
    cell.Color = highlighted ? GetSelectedRowColor() : GetRowsColor();
    style->SetColor(cell.Color);
    style->Font()->SetColor(highlighted ? GetSelectedRowTextColor() : GetRowsTextColor());
    // One repository item can serve several columns, so its properties get this column's provider
    // right before the view data is made. The lock surrounds the assignment because a change
    // notice would come back through ItemPropertiesChanged and ask for a new layout in the middle
    // of this one.
    p->SetChangedLocked(true);
    p->SetIDefaultValuesProvider(column->DefaultValuesProvider());
    p->SetChangedLocked(false);
    std::unique_ptr<TcxCustomEditViewData> data = p->CreateViewData(style, true);
    if (!cell.EditViewInfo) cell.EditViewInfo = p->GetViewInfoClass().Create();
    const Variant value = p->GetValueSource(false) != evsValue
                              ? Variant(dc->GetDisplayText(ARow.RecordIndex, cell.ColumnIndex))
                              : dc->GetValue(ARow.RecordIndex, cell.ColumnIndex);
    TRect r = cell.ContentBounds;
    // One pixel on each side is left around the editor for the frame PaintCell draws; the 2 added
    // to RowMinHeight makes room for it. The point (-1, -1) passed below keeps the mouse outside
    // the cell.
    InflateRect(r, -1, -1);
    data->Calculate(canvas, r, false, cell.EditViewInfo.get(), {}, 0, TPoint(-1, -1));
    data->CalculateDisplayValue(canvas, value, cell.EditViewInfo.get());
  }
}

// Runs in three ways: a real layout that fills Rows, a forward measurement (ATopRowCalculation)
// that sets just the rectangles and counts, and a backward count. Rows is cleared in each case, so
// after a measurement it is empty until RecalculateAll runs. Callers pass a top index of at least
// 0; an index past the end gives no rows.
void TcxLookupGridViewInfo::CalculateRows(int ATopRowIndex, bool ABackward,
                                          bool ATopRowCalculation) {
  TcxCustomDataController* dc = FGrid->DataController();
  Rows.clear();
  PartVisibleRowCount = VisibleRowCount = 0;
  TRect client;
  FGrid->GetClientBounds(client);
  RowsRect = TRect(HeadersRect.Left, HeadersRect.Bottom, HeadersRect.Right, HeadersRect.Bottom);
  VisibleRowsRect = RowsRect;
  const TcxGridLines lines = FGrid->Options()->GridLines();
  const int lineWidth = GetGridLineWidth();
  const int count = dc->GetRowCount();
  // Backward: the rows from ATopRowIndex down to 0, as far as they fit, only counted.
  if (ABackward) {
    // With a header bottom of 20, a client bottom of 100 and a step of 18, rows end at 38, 56, 74
    // and 92; the fifth would end at 110. That gives 4 visible rows and 5 partly visible ones.
    int y = RowsRect.Top;
    const int step = FGrid->GetRowStepHeight();
    for (int i = ATopRowIndex; i >= 0; --i) {
      ++PartVisibleRowCount;
      if (y + step > client.Bottom) break;
      ++VisibleRowCount;
      y += step;
    }
    if (PartVisibleRowCount > 0 && VisibleRowCount == 0) VisibleRowCount = 1;
    return;
  }
  int y = RowsRect.Top;
  for (int i = ATopRowIndex; i < count; ++i) {
    TcxLookupGridRowViewInfo row;
    row.RowIndex = i;
    row.RecordIndex = dc->GetRowInfo(i).RecordIndex;
    row.Focused = i == dc->GetFocusedRowIndex();
    row.Bounds = TRect(HeadersRect.Left, y, HeadersRect.Right, y + RowMinHeight);
    row.ContentBounds = row.Bounds;
    for (int c = 0; c < int(Columns.size()); ++c) {
      TcxLookupGridCellViewInfo cell;
      cell.ColumnIndex = c;
      cell.FocusedColumn = FGrid->FocusedColumn() && FGrid->FocusedColumn()->Index() == c;
      cell.Bounds = TRect(Columns[size_t(c)].Bounds.Left, y, Columns[size_t(c)].Bounds.Right,
                          row.Bounds.Bottom);
      cell.ContentBounds = cell.Bounds;
      const bool last = c == int(Columns.size()) - 1;
      // Vertical lines stand at the right edge of the cells. The last one belongs to the row and
      // not to the cell, so it also closes the list on the right when there are only horizontal
      // lines.
      if (lines == glBoth || lines == glVertical || (lines == glHorizontal && last)) {
        if (last) {
          row.ContentBounds.Right -= lineWidth;
          row.Borders.Include(bRight);
        } else {
          cell.Borders.Include(bRight);
        }
        if (lines != glHorizontal) cell.ContentBounds.Right -= lineWidth;
      }
      row.Cells.push_back(std::move(cell));
    }
    const bool lastRow = i == count - 1;
    // The line is added below the cells by extending the row, so cell heights stay equal in all
    // line styles. With vertical lines alone, the last row gets a closing line unless it ends
    // exactly at the client's edge; measurements leave that line out, since it is not part of the
    // regular row step.
    if (lines == glBoth || lines == glHorizontal ||
        (lines == glVertical && lastRow && !ATopRowCalculation &&
         row.Bounds.Bottom != client.Bottom)) {
      row.Bounds.Bottom += lineWidth;
      row.Borders.Include(bBottom);
    }
    RowsRect.Bottom = row.Bounds.Bottom;
    ++PartVisibleRowCount;
    y = row.Bounds.Bottom;
    const bool beyond = row.Bounds.Bottom > client.Bottom;
    if (!ATopRowCalculation) {
      // A row that crosses the bottom edge is still laid out and painted; the loop ends after it.
      // It counts in PartVisibleRowCount and RowsRect but not in VisibleRowCount and
      // VisibleRowsRect, which paging and scrolling use.
      CalculateRowCells(row);
      Rows.push_back(std::move(row));
    }
    if (beyond) break;
    ++VisibleRowCount;
    VisibleRowsRect.Bottom = RowsRect.Bottom;
  }
  // When not even the first row fits, it still counts as visible: MakeRowVisible does nothing at a
  // count of 0 and could not bring a row into a very low list.
  if (PartVisibleRowCount > 0 && VisibleRowCount == 0) VisibleRowCount = 1;
}

void TcxLookupGridViewInfo::CalculateRowsArea() {
  Rows.clear();
  RowsRect = VisibleRowsRect = TRect();
  PartVisibleRowCount = VisibleRowCount = 0;
  if (HeadersRect.Width() < 1) return;
  // The row height is that of the tallest column editor, measured with a Null value, plus 2 for
  // the cell frame: editors of 17 and 21 give 23. It does not depend on the data, so the rows are
  // equally high and can be counted by a fixed step.
  RowMinHeight = 0;
  TcxCanvas* canvas = FGrid->Canvas();
  for (int i = 0; i < FGrid->Columns()->Count(); ++i) {
    TcxCustomEditProperties* p = FGrid->Columns()->Items(i)->Properties();
    std::unique_ptr<TcxCustomEditStyle> style = p->GetStyleClass().Create(nullptr);
    style->SetFont(GetRowsFont());
    std::unique_ptr<TcxCustomEditViewData> data = p->CreateViewData(style.get(), true);
    TSize size{0, 0};
    data->GetEditSize(canvas, Null(), size, TcxEditSizeLimits());
    RowMinHeight = std::max(RowMinHeight, size.cy + 2);
  }
  CalculateRows(FGrid->TopRowIndex(), false, false);
}

void TcxLookupGridViewInfo::CalculateEmptyAreas() {
  TRect client;
  FGrid->GetClientBounds(client);
  EmptyAreaRight = EmptyAreaBottom = TRect();
  if (HeadersRect.Right < client.Right)
    EmptyAreaRight = TRect(HeadersRect.Right, client.Top, client.Right, client.Bottom);
  // The lower of the two edges is taken so that a list without rows starts its empty area below
  // the header. The bottom area stops at the header's right edge, where the right-hand area
  // begins, so the two do not overlap.
  const int bottom = std::max(RowsRect.Bottom, HeadersRect.Bottom);
  if (bottom < client.Bottom)
    EmptyAreaBottom =
        TRect(client.Left, bottom, std::min(client.Right, HeadersRect.Right), client.Bottom);
}

// Answers the nearest top row that leaves no gap below the last row. With 10 rows, 4 of which fit,
// a request for 8 leaves a gap; counting back from row 9 finds 4 rows, so the answer is 10 - 4 =
// 6. When the whole list fits, the answer is 0. The measurement empties Rows, so the caller must
// recalculate afterwards.
int TcxLookupGridViewInfo::FitTopRowIndex(int ARowIndex) {
  const int count = FGrid->DataController()->GetRowCount();
  if (count == 0 || HeadersRect.Width() < 1) return 0;
  CalculateRows(ARowIndex, false, true);
  TRect client;
  FGrid->GetClientBounds(client);
  if (RowsRect.Bottom >= client.Bottom) return ARowIndex;
  // An empty area remains: the last page is filled from the last row upward.
  CalculateRows(count - 1, true, true);
  return std::max(0, count - VisibleRowCount);
}

TcxLookupGridRowViewInfo* TcxLookupGridViewInfo::FindRow(int ARowIndex) {
  for (TcxLookupGridRowViewInfo& row : Rows)
    if (row.RowIndex == ARowIndex) return &row;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Painter

TcxCanvas* TcxLookupGridPainter::Canvas() { return FGrid->Canvas(); }

void TcxLookupGridPainter::Paint() {
  PaintBorder();
  PaintContent();
}

void TcxLookupGridPainter::PaintBorder() {
  if (FGrid->GetBorderSize() == 0) return;
  TRect bounds;
  FGrid->GetBounds(bounds);
  FGrid->GetPainter()->DrawControlBorder(Canvas(), bounds);
  TRect client;
  FGrid->GetClientBounds(client);
  // The clip keeps the content off the border, which matters for the last row, as its bounds may
  // reach below the client area.
  Canvas()->IntersectClipRect(client);
}

void TcxLookupGridPainter::PaintContent() {
  PaintHeaders();
  PaintEmptyAreas();
  PaintRows();
}

void TcxLookupGridPainter::PaintHeaders() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  if (vi->HeadersRect.IsEmpty()) return;
  TcxCustomLookAndFeelPainterClass painter = FGrid->GetPainter();
  TFont* font = vi->GetHeaderFont();
  for (const TcxLookupGridColumnViewInfo& c : vi->Columns) {
    TRect content = c.ContentBounds;
    InflateRect(content, -2, -2);
    TRect sortArea;
    // The sort mark takes its strip from the right end of the text area: with content from 4 to 96
    // and a mark 16 wide, the mark gets 80 to 96 and the text ends at 80. In a very narrow column
    // the strip is cut to the content and the text gets no room.
    if (c.SortOrder != soNone) {
      sortArea = content;
      sortArea.Left = std::max(content.Left, content.Right - painter->SortMarkAreaSize().X);
      content.Right = sortArea.Left;
    }
    painter->DrawHeader(Canvas(), c.Bounds, content, c.Neighbors, c.Borders, cxbsNormal,
                        c.Alignment, vaCenter, false, true, c.Text, font, font->Color(),
                        vi->GetHeaderColor());
    if (c.SortOrder != soNone)
      painter->DrawSortMark(Canvas(), sortArea, c.SortOrder == soAscending);
  }
}

void TcxLookupGridPainter::PaintEmptyAreas() {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  for (const TRect& r : {vi->EmptyAreaRight, vi->EmptyAreaBottom})
    if (!r.IsEmpty()) {
      Canvas()->SetBrushColor(vi->GetRowsColor());
      Canvas()->FillRect(r);
    }
}

void TcxLookupGridPainter::PaintCell(TcxLookupGridCellViewInfo& ACell) {
  if (ACell.EditViewInfo) ACell.EditViewInfo->Paint(Canvas());
  // Fills the edge that CalculateRowCells left free around the editor with the cell's own colour,
  // so highlighted cells join without gaps.
  Canvas()->FrameRect(ACell.ContentBounds, ACell.Color);
}

void TcxLookupGridPainter::PaintRow(TcxLookupGridRowViewInfo& ARow) {
  TcxLookupGridViewInfo* vi = FGrid->ViewInfo();
  const TColor line = vi->GetGridLineColor();
  const int width = vi->GetGridLineWidth();
  for (TcxLookupGridCellViewInfo& cell : ARow.Cells) {
    if (!cell.Borders.Empty()) Canvas()->FrameRect(cell.Bounds, line, width, cell.Borders);
    PaintCell(cell);
  }
  // Row borders and the focus frame come after the cells, which would otherwise paint over them.
  // In popup mode the frame is drawn even though the grid itself does not have the focus.
  if (!ARow.Borders.Empty()) Canvas()->FrameRect(ARow.Bounds, line, width, ARow.Borders);
  if (ARow.Focused && (FGrid->Focused() || FGrid->IsPopupMode()))
    Canvas()->DrawFocusRect(ARow.ContentBounds);
}

void TcxLookupGridPainter::PaintRows() {
  for (TcxLookupGridRowViewInfo& row : FGrid->ViewInfo()->Rows) PaintRow(row);
}

// ---------------------------------------------------------------------------------------------
// Grid

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxControl(AOwner) {
  // The parts and the controller must exist before the size is set below, because a change of
  // bounds leads to FullRefresh, which uses them.
  FColumns = std::make_unique<TcxLookupGridColumns>(this, GetColumnClass());
  FOptions = std::make_unique<TcxLookupGridOptions>(this);
  FPainter = std::make_unique<TcxLookupGridPainter>(this);
  FViewInfo = std::make_unique<TcxLookupGridViewInfo>(this);
  ReplaceDataController(std::make_unique<TcxLookupGridDataController>(this));
  SetColor(clWindow);
  SetParentColor(false);
  SetWidth(250);
  SetHeight(200);
  SetKeys({cxkArrows});
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  // Set first, so that the columns freed below leave the controller alone and the refresh paths
  // return at once. The timer goes before the rest because its event points at this grid.
  FDestroying = true;
  SetAutoScrollDirection(0);
  FColumns->Clear();
  FDataController.reset();
}

// Takes ownership and frees the previous controller. Existing columns are not carried over as
// items, so a replacement belongs before the first column is added.
void TcxCustomLookupGrid::ReplaceDataController(
    std::unique_ptr<TcxCustomDataController> AController) {
  FDataController = std::move(AController);
  FDataController->SetOnUpdateControl(MakeEvent<&TcxCustomLookupGrid::UpdateFromController>(this));
}

TClass TcxCustomLookupGrid::GetColumnClass() const { return &TcxLookupGridColumn::ClassInfoData; }

void TcxCustomLookupGrid::AddColumnItem(TcxLookupGridColumn* AColumn) {
  FDataController->AddItem(AColumn);
  // New columns start with string values. The type is set by index, which is why the column must
  // already be in the collection and in the controller's items.
  FDataController->ChangeValueTypeClass(AColumn->Index(), cxValueTypeClass<TcxStringValueType>());
}

void TcxCustomLookupGrid::RemoveColumnItem(TcxLookupGridColumn* AColumn) {
  // The focused column is a plain pointer, so it is cleared before the column can be freed.
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
  FDataController->RemoveItem(AColumn);
}

int TcxCustomLookupGrid::GetBorderSize() { return FPopupMode ? 0 : GetPainter()->BorderWidth(); }

int TcxCustomLookupGrid::GetRowStepHeight() {
  const TcxGridLines lines = FOptions->GridLines();
  return FViewInfo->RowMinHeight +
         (lines == glBoth || lines == glHorizontal ? FViewInfo->GetGridLineWidth() : 0);
}

// Rounds down to whole rows, but to no more than the list has and at least one. With a header of
// 20, a step of 18 and a height of 100, 4 rows fit; a list of 3 rows gets 20 + 54 = 74. A height
// below the header still yields one row.
int TcxCustomLookupGrid::RoundHeightToRows(int AHeight) {
  FViewInfo->RecalculateAll();
  const int header = FViewInfo->HeadersRect.Height();
  const int step = std::max(1, GetRowStepHeight());
  int n = (AHeight - header) / step;
  n = std::min(n, FDataController->GetRowCount());
  n = std::max(n, 1);
  return header + n * step;
}

int TcxCustomLookupGrid::GetHeightForRows(int ARowCount) {
  // Row and header heights are results of the layout, so they are brought up to date before they
  // are used.
  FViewInfo->RecalculateAll();
  return ARowCount * GetRowStepHeight() + FViewInfo->HeadersRect.Height();
}

// True for a point on a header or a row; the header case leaves the row index at -1. A partly
// visible last row counts as hit within the client area. On False the column index may still be
// set, so callers must test the result first.
bool TcxCustomLookupGrid::HitTest(const TPoint& P, int& AColumnIndex, int& ARowIndex,
                                  bool& AHeader) {
  AColumnIndex = ARowIndex = -1;
  AHeader = false;
  TRect client;
  GetClientBounds(client);
  if (!PtInRect(client, P)) return false;
  for (int i = 0; i < int(FViewInfo->Columns.size()); ++i) {
    const TRect& b = FViewInfo->Columns[size_t(i)].Bounds;
    if (P.X >= b.Left && P.X < b.Right) AColumnIndex = i;
  }
  if (PtInRect(FViewInfo->HeadersRect, P)) {
    AHeader = AColumnIndex != -1;
    return AHeader;
  }
  if (!PtInRect(FViewInfo->RowsRect, P)) return false;
  for (const TcxLookupGridRowViewInfo& row : FViewInfo->Rows)
    if (PtInRect(row.Bounds, P)) ARowIndex = row.RowIndex;
  return ARowIndex != -1;
}

bool TcxCustomLookupGrid::IsPointOnRow(const TPoint& P) {
  int column, row;
  bool header;
  return HitTest(P, column, row, header) && !header;
}

// Scrolls by the least amount. With top row 5 and 4 visible rows (5 to 8), row 10 makes the top 10
// - 4 + 1 = 7, and row 3 makes it 3.
void TcxCustomLookupGrid::MakeRowVisible(int ARowIndex) {
  if (FViewInfo->VisibleRowCount == 0) return;
  if (ARowIndex < FTopRowIndex) SetTopRowIndex(ARowIndex);
  else if (ARowIndex > FTopRowIndex + FViewInfo->VisibleRowCount - 1)
    SetTopRowIndex(ARowIndex - FViewInfo->VisibleRowCount + 1);
}

void TcxCustomLookupGrid::MakeFocusedRowVisible() {
  const int row = FDataController->GetFocusedRowIndex();
  if (row >= 0) MakeRowVisible(row);
}

void TcxCustomLookupGrid::SetPopupMode(bool Value) {
  if (!SetIfChanged(FPopupMode, Value)) return;
  NotifyLayoutChange(1);
}

// Calls nest and must be paired with EndListUpdate; layout requests made in between collect in
// FPendingFlags.
void TcxCustomLookupGrid::BeginListUpdate() {
  ++FUpdateLockCount;
  FDataController->BeginUpdate();
}

void TcxCustomLookupGrid::EndListUpdate() {
  // The count drops before the controller ends its update, so a layout request raised by the
  // controller's notices is not held back by this level. What is still pending is handled last.
  --FUpdateLockCount;
  FDataController->EndUpdate();
  CheckLayoutChanges();
}

void TcxCustomLookupGrid::NotifyLayoutChange(int AFlags) {
  FPendingFlags |= AFlags;
  CheckLayoutChanges();
}

void TcxCustomLookupGrid::CheckLayoutChanges() {
  if (FPendingFlags == 0 || FUpdateLockCount > 0 || FDestroying) return;
  // The flags are cleared before the refresh, so a request made during it is recorded as a new one
  // and not wiped out afterwards.
  const int flags = std::exchange(FPendingFlags, 0);
  if (flags & 7) FullRefresh();
}

// In grid mode the rows are a window on the dataset: a top row before the window scrolls the
// dataset back by as many records, one past the last full page forward by the excess, and the
// index then stands in the window that now holds those records.
void TcxCustomLookupGrid::ClampTopRowIndex(int& Value) {
  if (FDataController->IsGridMode() && !FScrollingDataSet) {
    // Scrolling the dataset can make the controller notify the grid, whose refresh comes back here
    // through SetTopRowIndex. The flag limits that inner call to the plain clamp; FocusRow uses
    // the same flag.
    TRestoreOnExit<bool> restore(FScrollingDataSet);
    FScrollingDataSet = true;
    const int maxTop = FDataController->GetRowCount() - std::max(FViewInfo->VisibleRowCount, 1);
    if (Value < 0 && !FDataController->IsBOF()) FDataController->Scroll(Value);
    else if (Value > maxTop && maxTop >= 0 && !FDataController->IsEOF()) {
      // With 20 loaded rows and 8 visible, the last full page starts at 12. A request for 15
      // scrolls the dataset by 3 and leaves the top at 12, where the wanted record now stands.
      FDataController->Scroll(Value - maxTop);
      Value = maxTop;
    }
  }
  // The outer maximum also covers an empty list, where the upper limit is -1 and the result
  // becomes 0.
  Value = std::max(0, std::min(Value, FDataController->GetRowCount() - 1));
}

void TcxCustomLookupGrid::SetTopRowIndex(int Value, bool AQuiet) {
  ClampTopRowIndex(Value);
  // Fitting needs the present header position and row height, so the layout is refreshed before
  // it.
  FViewInfo->RecalculateAll();
  Value = FViewInfo->FitTopRowIndex(Value);
  if (Value == FTopRowIndex) {
    // Even an unchanged top row needs this: the fitting has emptied the laid-out rows.
    FViewInfo->RecalculateAll();
    return;
  }
  FTopRowIndex = Value;
  TRestoreOnExit<bool> restore(FIgnoreNextMouseMove);
  FIgnoreNextMouseMove = true;
  if (AQuiet) FViewInfo->RecalculateAll();
  else RecalculateAndInvalidate();
}

void TcxCustomLookupGrid::FullRefresh() {
  if (FDestroying) return;
  // The old top row is fitted again because rows may have gone or the client may have grown. It is
  // done quietly, since the full recalculation and repaint follow in the next call whether or not
  // the top moved.
  SetTopRowIndex(FTopRowIndex, true);
  RecalculateAndInvalidate();
}

void TcxCustomLookupGrid::RecalculateAndInvalidate() {
  ++FLayoutCount;
  FViewInfo->RecalculateAll();
  // A grid without a window still has a valid layout, which the height calculations can use; just
  // the repaint and the scroll bars need the handle.
  if (!HandleAllocated()) return;
  Invalidate();
  UpdateScrollBars();
}

// Repaints one laid-out row; a row outside the layout is ignored. With ARecalculate its focus
// state and cells are computed anew, while its bounds and borders stay.
void TcxCustomLookupGrid::InvalidateRow(int ARowIndex, bool ARecalculate) {
  TcxLookupGridRowViewInfo* row = FViewInfo->FindRow(ARowIndex);
  if (!row) return;
  if (ARecalculate) {
    row->Focused = ARowIndex == FDataController->GetFocusedRowIndex();
    FViewInfo->CalculateRowCells(*row);
  }
  if (HandleAllocated()) InvalidateRect(row->Bounds, false);
}

void TcxCustomLookupGrid::DoDataChanged() {
  FullRefresh();
  if (FOnDataChanged) FOnDataChanged(this);
}

void TcxCustomLookupGrid::DoFocusedRowChanged(int APrevRow, int ANewRow) {
  // Repainting the old and new rows is enough when the new one is fully visible. The second test
  // excludes a partly visible row: with top 5 and 4 visible rows, row 9 may be laid out, but 9 < 9
  // fails, so the list is refreshed and scrolled.
  if (FViewInfo->FindRow(ANewRow) && ANewRow < FTopRowIndex + FViewInfo->VisibleRowCount) {
    InvalidateRow(APrevRow, true);
    InvalidateRow(ANewRow, true);
  } else {
    FullRefresh();
    MakeFocusedRowVisible();
  }
}

void TcxCustomLookupGrid::UpdateFromController(TcxUpdateControlInfo* Info) {
  if (FDestroying) return;
  if (dynamic_cast<TcxDataChangedInfo*>(Info)) DoDataChanged();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(Info)) FullRefresh();
  else if (auto* f = dynamic_cast<TcxFocusedRowChangedInfo*>(Info))
    DoFocusedRowChanged(f->PrevFocusedRowIndex, f->FocusedRowIndex);
  else if (auto* s = dynamic_cast<TcxSelectionChangedInfo*>(Info)) {
    // A selection change that lists no rows gives nothing to repaint singly, so the whole list is
    // refreshed.
    if (s->Count() == 0) FullRefresh();
    for (int i = 0; i < s->Count(); ++i) InvalidateRow(s->RowIndexes(i), true);
  }
}

// In grid mode an extra position stands at an end where the dataset has more records, so the thumb
// can be moved past the loaded rows. With 20 loaded rows and more on both sides the range is 0 to
// 21 and row 0 stands at position 1; otherwise it is 0 to 19.
void TcxCustomLookupGrid::InitScrollBarsParameters() {
  SetScrollBarInfo(sbVertical, 0,
                   GetTopExtraRowCount() + FDataController->GetRowCount() - 1 +
                       GetBottomExtraRowCount(),
                   1, FViewInfo->VisibleRowCount, GetTopExtraRowCount() + FTopRowIndex, true, true);
}

int TcxCustomLookupGrid::GetTopExtraRowCount() {
  return FDataController->IsGridMode() && !FDataController->IsBOF() ? 1 : 0;
}

int TcxCustomLookupGrid::GetBottomExtraRowCount() {
  return FDataController->IsGridMode() && !FDataController->IsEOF() ? 1 : 0;
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (Kind != sbVertical) return;
  // A page is one row less than the visible count, so one row of the old page stays in view; it is
  // at least 1.
  const int page = FViewInfo->VisibleRowCount < 2 ? 1 : FViewInfo->VisibleRowCount - 1;
  switch (Code) {
  case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
  case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
  case scPageUp: SetTopRowIndex(FTopRowIndex - page); break;
  case scPageDown: SetTopRowIndex(FTopRowIndex + page); break;
  // In grid mode a move can scroll the dataset, so the list waits for the thumb to be released.
  // Otherwise the rows are at hand and the list follows the thumb while it is dragged.
  case scPosition:
    if (FDataController->IsGridMode()) SetTopRowIndex(Position - GetTopExtraRowCount());
    break;
  case scTrack:
    if (!FDataController->IsGridMode()) SetTopRowIndex(Position);
    break;
  default: break;
  }
  // The bar gets the position actually reached, which can differ from the requested one after
  // clamping or scrolling of the dataset.
  Position = GetTopExtraRowCount() + FTopRowIndex;
}

// In grid mode a row before the first loaded one scrolls the dataset back, one after the last
// forward, by as many records; the focus goes to the row that then holds the record asked for.
void TcxCustomLookupGrid::FocusRow(int ARowIndex, bool ASelect) {
  int count = FDataController->GetRowCount();
  if (count == 0) return;
  if (FDataController->IsGridMode() && !FScrollingDataSet) {
    TRestoreOnExit<bool> restore(FScrollingDataSet);
    FScrollingDataSet = true;
    if (ARowIndex < 0 && !FDataController->IsBOF()) {
      FDataController->Scroll(ARowIndex);
      ARowIndex = 0;
    } else if (ARowIndex >= count && !FDataController->IsEOF()) {
      // With 20 loaded rows, a request for row 22 scrolls by 22 - 19 = 3 and focuses row 19. The
      // row count is read again afterwards because the scroll may have changed the loaded rows.
      FDataController->Scroll(ARowIndex - (count - 1));
      ARowIndex = count - 1;
    }
    count = FDataController->GetRowCount();
    if (count == 0) return;
  }
  ARowIndex = std::max(0, std::min(ARowIndex, count - 1));
  FDataController->ChangeFocusedRowIndex(ARowIndex);
  FDataController->SetFocusedSelected(ASelect);
  MakeFocusedRowVisible();
}

// A negative index, row selection or a list without columns leaves no column focused; a too large
// index means the last column. The focused row is brought into view even when the column stays the
// same.
void TcxCustomLookupGrid::FocusColumn(int AIndex) {
  TcxLookupGridColumn* column = nullptr;
  if (AIndex >= 0 && !FOptions->RowSelect() && FColumns->Count() > 0)
    column = FColumns->Items(std::max(0, std::min(AIndex, FColumns->Count() - 1)));
  if (column != FFocusedColumn) {
    FFocusedColumn = column;
    NotifyLayoutChange(1);
  }
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::DoCloseUpHook(bool AAccept) {
  if (FOnCloseUp) FOnCloseUp(this, AAccept);
}

void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const int focused = FDataController->GetFocusedRowIndex();
  const int column = FFocusedColumn ? FFocusedColumn->Index() : 0;
  switch (Key) {
  case VK_RETURN: DoCloseUpHook(focused != -1); break;
  case VK_PRIOR:
    // The first press goes to the top of the page, the next one turns the page. With top 10, 5
    // visible rows and row 12 focused, the focus goes to 10; pressed again, the list scrolls by 4
    // and row 6 is focused. Page Down mirrors this at the bottom.
    MakeFocusedRowVisible();
    if (focused == FTopRowIndex) {
      // The list's own paging: a descendant's scroll bar answers page codes with these keys.
      int position = 0;
      TcxCustomLookupGrid::Scroll(sbVertical, scPageUp, position);
    }
    FocusRow(FTopRowIndex, true);
    break;
  case VK_NEXT: {
    MakeFocusedRowVisible();
    const int last = FTopRowIndex + FViewInfo->VisibleRowCount - 1;
    if (focused == last) {
      int position = 0;
      TcxCustomLookupGrid::Scroll(sbVertical, scPageDown, position);
    }
    FocusRow(FTopRowIndex + FViewInfo->VisibleRowCount - 1, true);
    break;
  }
  case VK_END:
    // With row selection there is no column to move to, so End and Home go to the last and first
    // row without Ctrl too.
    if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) FDataController->GotoLast();
    else FocusColumn(FColumns->Count() - 1);
    break;
  case VK_HOME:
    if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) FDataController->GotoFirst();
    else FocusColumn(0);
    break;
  case VK_LEFT: FocusColumn(column - 1); break;
  case VK_RIGHT: FocusColumn(column + 1); break;
  case VK_UP: FocusRow(focused - 1, true); break;
  case VK_DOWN: FocusRow(focused + 1, true); break;
  default: break;
  }
}

// A plain click sorts by this column alone, Shift keeps the other sorted columns and Ctrl takes
// this column out of the sorting.
void TcxCustomLookupGrid::HeaderMouseDown(int AColumnIndex, TShiftState Shift) {
  TcxLookupGridColumn* column = FColumns->Items(AColumnIndex);
  if (!FOptions->ColumnSorting() || !column->Sorting()) return;
  {
    BeginListUpdate();
    TScopeExit end([this] { EndListUpdate(); });
    if (Shift.Contains(ssCtrl)) {
      column->SetSortOrder(soNone);
    } else {
      // Read before the sorting is cleared, or the toggle would find soNone and a second click
      // could not reach descending order.
      const TcxDataSortOrder old = column->SortOrder();
      if (!Shift.Contains(ssShift)) FDataController->ClearSorting(true);
      column->SetSortOrder(old == soAscending ? soDescending : soAscending);
    }
  }
  // Done after the update has ended, when the focused row has its place in the new order.
  MakeFocusedRowVisible();
}

void TcxCustomLookupGrid::RowMouseDown(int ARowIndex, int AColumnIndex, TShiftState) {
  FocusRow(ARowIndex, true);
  FocusColumn(AColumnIndex);
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call can run an event handler that frees this grid; the guard tells whether
  // members may still be used.
  TcxControlDestroyGuard guard(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  int column, row;
  bool header;
  if (!HitTest(TPoint(X, Y), column, row, header)) return;
  if (header) {
    HeaderMouseDown(column, Shift);
  } else {
    RowMouseDown(row, column, Shift);
    // Remembers that the press began on a row. MouseUp raises the close-up event only then, so a
    // click on a header does not close the list.
    FPressedOnRows = true;
  }
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const bool captured = HandleAllocated() && GetCapture() == Handle();
  if (!captured && FIgnoreNextMouseMove) {
    FIgnoreNextMouseMove = false;
    return;
  }
  // Without the mouse button held, rows follow the pointer in popup mode only.
  if (!captured && !FPopupMode) return;
  if (FPressedOnRows && captured &&
      (Y < FViewInfo->VisibleRowsRect.Top || Y >= FViewInfo->VisibleRowsRect.Bottom)) {
    // A drag above the fully visible rows starts scrolling up (1), one below them scrolling down
    // (2). The partly visible last row already counts as below.
    SetAutoScrollDirection(Y < FViewInfo->VisibleRowsRect.Top ? 1 : 2);
    return;
  }
  SetAutoScrollDirection(0);
  int column, row;
  bool header;
  if (HitTest(TPoint(X, Y), column, row, header) && !header) FocusRow(row, true);
}

void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControlDestroyGuard guard(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  SetAutoScrollDirection(0);
  // The press state is cleared before the hook, whose handler may close the list. Releasing
  // outside the rows still closes it, but without accepting.
  if (std::exchange(FPressedOnRows, false)) DoCloseUpHook(IsPointOnRow(TPoint(X, Y)));
}

void TcxCustomLookupGrid::SetAutoScrollDirection(int Value) {
  if (FAutoScrollDirection == Value) return;
  FAutoScrollDirection = Value;
  if (Value == 0) {
    // Direction 0 frees the timer; it is created again, with a 50 ms interval, when the next
    // scrolling starts. A switch between up and down keeps the running one.
    FAutoScrollTimer.reset();
    return;
  }
  if (!FAutoScrollTimer) {
    FAutoScrollTimer = std::make_unique<TTimer>(nullptr);
    FAutoScrollTimer->SetInterval(50);
    FAutoScrollTimer->SetOnTimer(MakeEvent<&TcxCustomLookupGrid::AutoScrollTimerTick>(this));
  }
  FAutoScrollTimer->SetEnabled(true);
}

void TcxCustomLookupGrid::AutoScrollTimerTick(TObject*) { AutoScrollStep(); }

void TcxCustomLookupGrid::AutoScrollStep() {
  // The cursor is read afresh on each tick, because a mouse held still outside the list sends no
  // moves. Back among the rows, the tick does nothing.
  TPoint p = ScreenToClient(GetMouseCursorPos());
  int row;
  if (p.Y < FViewInfo->VisibleRowsRect.Top) row = FTopRowIndex - 1;
  else if (p.Y >= FViewInfo->VisibleRowsRect.Bottom)
    row = FTopRowIndex + FViewInfo->VisibleRowCount + 1;
  else return;
  FocusRow(row, false);
}

// An interrupted drag stops scrolling and forgets the press, so a later button release does not
// raise the close-up event.
void TcxCustomLookupGrid::DoCancelMode() {
  TcxControl::DoCancelMode();
  SetAutoScrollDirection(0);
  FPressedOnRows = false;
}

void TcxCustomLookupGrid::BoundsChanged() {
  TcxControl::BoundsChanged();
  FullRefresh();
}

void TcxCustomLookupGrid::ControlFontChanged() {
  TcxControl::ControlFontChanged();
  FullRefresh();
}

void TcxCustomLookupGrid::InitControl() {
  TcxControl::InitControl();
  FullRefresh();
}

void TcxCustomLookupGrid::FocusChanged() {
  TcxControl::FocusChanged();
  // Just the focus frame depends on the window focus, and PaintRow decides about it while
  // painting, so the cells need no recalculation.
  InvalidateRow(FDataController->GetFocusedRowIndex(), false);
}

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender,
                                             TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  NotifyLayoutChange(1);
}

void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  // Makes up for the column changes that were passed over while the grid was loading.
  NotifyLayoutChange(1);
}

void TcxCustomLookupGrid::Paint() {
  TcxControl::Paint();
  FPainter->Paint();
}
