/*
 * Lets a data row of a table view open detail views below itself, and lays out, paints and
 * hit-tests the result. Whether a row is expanded and which detail tab is active is kept by the
 * data controller under the record index, so a row object can be replaced without losing it.
 * Heights are worked out first; positioning then runs from the expand button to the details site
 * to the details area, each using the one before, and the painters read those bounds. Expanding,
 * collapsing and tab changes can destroy the view, so that code holds a destroy guard and tests it
 * before going on.
 */
#include "grid/views/cxGridMasterDataRows.h"

#include <algorithm>
#include <limits>

#include "grid/data/cxCustomData.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/views/cxGridDetailsSite.h"
#include "grid/views/cxGridLevel.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
IMPLEMENT_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
IMPLEMENT_CLASS(TcxGridMasterDataRowPainter, TcxGridDataRowPainter)
IMPLEMENT_CLASS(TcxGridExpandButtonCellPainter, TcxCustomGridCellPainter)
IMPLEMENT_CLASS(TcxGridDragOpenInfoMasterDataRowTab, TcxCustomGridDragOpenInfo)

// ---------------------------------------------------------------------------------------------
// The grid data controllers' detail links: the level (the relation's item) makes the clone.

TObject* cxGridCreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) {
  // A null relation, or one whose item is not a level, leaves the cast null and so gives no link
  // object.
  auto* level = dynamic_cast<TcxGridLevel*>(ARelation ? ARelation->Item() : nullptr);
  return level ? level->CreateDetailView(ARelation, ARecordIndex) : nullptr;
}

// Accepts a null link object too: dynamic_cast passes the null on and the answer is nullptr.
TcxCustomDataController* cxGridGetDetailDataController(TObject* ALinkObject) {
  auto* view = dynamic_cast<TcxCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

namespace {
// Every row of a table view expanded or collapsed, its own details with it when ARecursive.
void ExpandAllRows(TcxGridTableView* AView, bool AExpand, bool ARecursive) {
  TcxGridViewDestroyGuard guard(AView);
  // The guard is tested before AView is touched on each pass, since the previous row's expansion
  // may have destroyed the view. The row count is read again each time because expanding or
  // collapsing can change it.
  for (int i = 0; guard.Alive() && i < AView->ViewData()->GetRowCount(); ++i) {
    TcxCustomGridRow* row = AView->ViewData()->GetRow(i);
    if (AExpand) row->Expand(ARecursive);
    else row->Collapse(ARecursive);
  }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The record

TcxGridTableView* TcxGridMasterDataRow::TableView() const {
  return static_cast<TcxGridTableView*>(GridView());
}

bool TcxGridMasterDataRow::GetExpanded() {
  return DataController()->GetDetailExpanding(RecordIndex());
}

bool TcxGridMasterDataRow::GetExpandable() {
  // GetExpanded is part of the test so that a row already open stays expandable, and can be closed
  // again, after its last detail record is gone.
  return TableView()->OptionsView()->ExpandButtonsForEmptyDetails() || GetHasChildren() ||
         GetExpanded();
}

bool TcxGridMasterDataRow::GetExpandOnDblClick() {
  return GetExpandable() && TableView()->OptionsBehavior()->ExpandMasterRowOnDblClick();
}

// True as soon as one child level's relation has detail records for this record. Child levels
// without a relation are passed over, and a view without a level has no children to ask about.
bool TcxGridMasterDataRow::GetHasChildren() {
  TcxGridLevel* level = TableView()->Level();
  if (!level) return false;
  for (int i = 0; i < level->Count(); ++i)
    if (TcxCustomDataRelation* relation = level->Items(i)->Relation())
      if (DataController()->GetDetailHasChildren(RecordIndex(), relation->GetIndex())) return true;
  return false;
}

void TcxGridMasterDataRow::DoExpand(bool ARecursive) {
  TcxGridTableView* view = TableView();
  TcxCustomDataController* dc = DataController();
  // The view, data controller and record index are taken into locals first, because the change
  // below can replace this row object and its members must not be read until it is known to be the
  // current one.
  const int record = RecordIndex();
  if (!dc->ChangeDetailExpanding(record, true)) return;
  // The change may have made the rows again: the row of the record now goes on.
  const int index = dc->GetRowIndexByRecordIndex(record, false);
  TcxCustomGridTableViewData* data = view->TableViewData();
  TcxCustomGridRecord* now = data->IsValidRecordIndex(index) ? data->GetRecord(index) : nullptr;
  // Only pointers are compared here, so nothing is read from this object if it has been replaced.
  // The row that now stands for the record takes over, and if the record has no row any more the
  // work ends.
  if (now != this) {
    if (now) now->DoExpand(ARecursive);
    return;
  }
  // The details are opened only if the expansion really took effect; otherwise there would be no
  // open row to go down into.
  if (!ARecursive || !GetExpanded()) return;
  TcxGridViewDestroyGuard guard(view);
  for (int i = 0; guard.Alive() && i < GetDetailGridViewCount(); ++i)
    if (auto* detail = dynamic_cast<TcxGridTableView*>(GetDetailGridView(i)))
      ExpandAllRows(detail, true, true);
}

// Works in three stages: with ARecursive the rows of the details are collapsed first, while their
// views still exist; then the record is marked collapsed; last, the record's clones are taken out
// of use and dropped.
void TcxGridMasterDataRow::DoCollapse(bool ARecursive) {
  TcxGridTableView* view = TableView();
  TcxCustomDataController* dc = DataController();
  const int record = RecordIndex();
  TcxGridViewDestroyGuard guard(view);
  if (ARecursive && GetExpanded())
    for (int i = 0; guard.Alive() && i < GetDetailGridViewCount(); ++i)
      if (dc->HasDetailLinkObject(record, i))
        if (auto* detail = dynamic_cast<TcxGridTableView*>(GetDetailGridView(i)))
          ExpandAllRows(detail, false, true);
  // The guard is tested on both sides of the change: the recursive collapse may have destroyed the
  // view, and so may the change itself. A refused change leaves the clones alone.
  if (!guard.Alive() || !dc->ChangeDetailExpanding(record, false) || !guard.Alive()) return;
  if (!dc->HasDetailLinkObject(record, -1)) return;
  // The clones go with the collapse, and what they held unposted goes with them: the edit is
  // cancelled before a clone that holds the focus gives it to its master, since leaving a view
  // posts its edit.
  TcxCustomGrid* grid = view->Grid();
  for (int i = 0; i < dc->Relations()->Count(); ++i) {
    // Asks relation by relation, since a record may have clones for some relations and none for
    // others.
    if (!dc->HasDetailLinkObject(record, i)) continue;
    auto* clone = dynamic_cast<TcxCustomGridView*>(dc->GetDetailLinkObject(record, i));
    if (!clone) continue;
    if (auto* table = dynamic_cast<TcxCustomGridTableView*>(clone))
      table->TableController()->EditingController()->HideEdit(false);
    // Each of the calls in this loop can run code that destroys the view, so the guard is asked
    // again after every step and nothing more is touched once it is gone.
    if (!guard.Alive()) return;
    if (clone->DataController()->IsEditing()) clone->DataController()->Cancel();
    if (!guard.Alive()) return;
    TcxCustomGridView* focused = grid ? grid->FocusedView() : nullptr;
    // The focus may also sit deeper, in a detail of the clone. HasMaster covers that case, so no
    // view below the clone still holds the focus when the clone is dropped.
    if (focused && (focused == clone || focused->HasMaster(clone))) view->SetFocused(true);
    if (!guard.Alive()) return;
  }
  // Done only after the loop has ended the edits and moved the focus out. The -1 stands for no
  // single relation, so the record's links go together.
  dc->Relations()->ClearDetailObject(record, -1);
  view->SizeChanged(view->IsDetail(), false);
}

// The record that focus enters when moving down from this row into its details. The new item
// record comes first if the detail has one; otherwise a forward search from -1 finds the first
// record that can take the focus.
TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild() {
  if (!GetExpanded()) return nullptr;
  auto* detail = dynamic_cast<TcxCustomGridTableView*>(GetActiveDetailGridView());
  if (!detail) return nullptr;
  if (TcxCustomGridRecord* newItem = detail->TableViewData()->NewItemRecord()) return newItem;
  bool cycled = false;
  const int i = detail->TableController()->FindNextRecord(-1, true, false, cycled);
  return i == -1 ? nullptr : detail->TableViewData()->GetRecord(i);
}

// The counterpart for moving up. The search starts from -1 again but runs backwards and may wrap,
// so it ends on the last focusable record. The new item record is only the fallback here, as it
// stands before the other records.
TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool ARecursive) {
  if (!GetExpanded()) return nullptr;
  auto* detail = dynamic_cast<TcxCustomGridTableView*>(GetActiveDetailGridView());
  if (!detail) return nullptr;
  bool cycled = false;
  const int i = detail->TableController()->FindNextRecord(-1, false, true, cycled);
  if (i == -1) return detail->TableViewData()->NewItemRecord();
  TcxCustomGridRecord* last = detail->TableViewData()->GetRecord(i);
  // Goes on down through expanded rows: if the last record is itself an open master row, its last
  // focusable child is the answer, and so on until a record has none.
  if (ARecursive)
    if (TcxCustomGridRecord* child = last->GetLastFocusableChild(true)) return child;
  return last;
}

int TcxGridMasterDataRow::GetDetailGridViewCount() {
  TcxCustomDataController* dc = DataController();
  return dc->HasRelations() ? dc->Relations()->Count() : 0;
}

// May bring the clone into being, as the data controller is asked for the link object whether or
// not one exists. Code that must not create views tests HasDetailLinkObject or
// GetActiveDetailGridViewExists first.
TcxCustomGridView* TcxGridMasterDataRow::GetDetailGridView(int AIndex) {
  return dynamic_cast<TcxCustomGridView*>(
      DataController()->GetDetailLinkObject(RecordIndex(), AIndex));
}

int TcxGridMasterDataRow::GetStoredActiveDetailIndex() {
  return DataController()->GetDetailActiveRelationIndex(RecordIndex());
}

// Answers the active detail tab and may also write: a stored index that points to a hidden or
// missing level is replaced in the data controller. The index is used both as a position among the
// level's children and as a relation index, so those two orders have to agree.
int TcxGridMasterDataRow::GetActiveDetailIndex() {
  int index = GetStoredActiveDetailIndex();
  TcxGridTableView* view = TableView();
  TcxGridLevel* level = view->Level();
  // While the view is being destroyed, or has no level, the stored value is returned as it is and
  // nothing is written.
  if (index == -1 || view->GetIsDestroying() || !level) return index;
  if (index < level->Count() && level->Items(index)->Visible()) return index;
  // A hidden detail level never stays the active tab: the first visible one takes its place.
  TcxGridLevel* first = level->FirstVisibleChild();
  // With child 0 hidden and child 1 visible, a stored 0 becomes 1. With no visible child it
  // becomes -1, which callers read as no active detail.
  index = first ? first->Index() : -1;
  // The update bracket holds the view's reaction back until the new index is stored; the scope
  // exit closes it even if the change throws.
  view->BeginUpdate();
  TScopeExit done([view] { view->EndUpdate(); });
  DataController()->ChangeDetailActiveRelationIndex(RecordIndex(), index);
  return index;
}

void TcxGridMasterDataRow::SetActiveDetailIndex(int Value) {
  // Compared with the stored index, not with GetActiveDetailIndex, which could itself change the
  // stored value.
  if (Value == GetStoredActiveDetailIndex()) return;
  TcxGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  DataController()->ChangeDetailActiveRelationIndex(RecordIndex(), Value);
  if (!guard.Alive()) return;
  TcxGridLevel* level = view->Level();
  if (TcxCustomGrid* grid = view->Grid())
    if (level && Value >= 0 && Value < level->Count())
      if (TcxGridActiveTabChangedEvent changed = grid->OnActiveTabChanged())
        changed(grid, level->Items(Value));
}

TcxGridLevel* TcxGridMasterDataRow::GetActiveDetailLevel() {
  const int index = GetActiveDetailIndex();
  TcxGridLevel* level = TableView()->Level();
  return index == -1 || !level || index >= level->Count() ? nullptr : level->Items(index);
}

TcxCustomGridView* TcxGridMasterDataRow::GetActiveDetailGridView() {
  const int index = GetActiveDetailIndex();
  return index == -1 ? nullptr : GetDetailGridView(index);
}

// Tells whether the active detail already has its view, without making one. The record index is
// checked against the record count first, as a row may outlive its record.
bool TcxGridMasterDataRow::GetActiveDetailGridViewExists() {
  const int record = RecordIndex();
  if (record < 0 || record >= DataController()->GetRecordCount()) return false;
  const int index = GetActiveDetailIndex();
  return index != -1 && DataController()->HasDetailLinkObject(record, index);
}

// ---------------------------------------------------------------------------------------------
// Cells

TcxGridExpandButtonCellViewInfo::TcxGridExpandButtonCellViewInfo(TcxGridMasterDataRowViewInfo* ARow)
    : TcxGridCellViewInfo(ARow) {}

TcxGridMasterDataRowViewInfo* TcxGridExpandButtonCellViewInfo::Row() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// The cell runs down the full row, beside the details as well as the data, so the area under the
// button is filled in one piece.
int TcxGridExpandButtonCellViewInfo::CalculateHeight() {
  TcxGridMasterDataRowViewInfo* row = Row();
  int height = row->GetDataHeight();
  if (row->DetailsSiteVisible()) height += row->DetailsAreaViewInfo()->CalculateHeight();
  return height;
}

int TcxGridExpandButtonCellViewInfo::CalculateWidth() {
  TcxGridMasterDataRowViewInfo* row = Row();
  TcxGridTableViewInfo* layout = row->RowsViewInfo()->TableViewInfo();
  const int indent = row->LevelIndent();
  // The cell starts at the row's left edge plus the indent but ends at a place fixed to the client
  // area. With client left 0, indent 20, button area 16 and a row moved to left -30, it starts at
  // -10 and is 46 wide, ending at 36.
  return layout->GetClientBounds().Left + indent + layout->ExpandButtonAreaWidth -
         (row->Bounds.Left + indent);
}

// The right border serves only to separate the cell from an open details site, and is there only
// when the cell has a bottom border as well. Beside the data part it is painted over again by the
// cell painter's DrawBorder.
TcxBorders TcxGridExpandButtonCellViewInfo::GetBorders() {
  TcxBorders borders = TableViewInfo()->GetCellBorders(false, true);
  const bool bottom = borders.Contains(bBottom);
  borders.Exclude(bRight);
  if (Row()->DetailsSiteVisible() && bottom) borders.Include(bRight);
  return borders;
}

TBitmap* TcxGridExpandButtonCellViewInfo::GetBackgroundBitmap() {
  return Row()->GetBackgroundBitmap();
}

void TcxGridExpandButtonCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetRecordContentParams(GridRecord(), nullptr, AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

// Where the visible part of the right border begins: level with the bottom line of the data part.
// With a top of 100, a data height of 20 and a bottom border of 1, that is 119.
int TcxGridExpandButtonCellViewInfo::GetRightBorderTop() {
  int top = Bounds.Top + Row()->GetDataHeight();
  if (Borders.Contains(bBottom)) top -= GetBorderWidth(bBottom);
  return top;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridExpandButtonCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridExpandButtonCellPainter>(ACanvas, this);
}

TcxGridDetailsAreaViewInfo::TcxGridDetailsAreaViewInfo(TcxGridMasterDataRowViewInfo* ARow)
    : TcxGridCellViewInfo(ARow) {}

TcxGridMasterDataRowViewInfo* TcxGridDetailsAreaViewInfo::Row() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

// The site's height and the row's grid line under it.
int TcxGridDetailsAreaViewInfo::CalculateHeight() {
  return Row()->DetailsSiteViewInfo()->GetHeight() +
         (GetBorders().Contains(bBottom) ? GetBorderWidth(bBottom) : 0);
}

int TcxGridDetailsAreaViewInfo::CalculateWidth() {
  return Row()->DetailsSiteViewInfo()->GetWidth();
}

// Draws just the line under the details, and only when the view shows horizontal grid lines. The
// height calculations ask for this border too, so a change here also changes the space left for
// the site.
TcxBorders TcxGridDetailsAreaViewInfo::GetBorders() {
  const TcxGridLines lines =
      static_cast<TcxGridTableView*>(TableView())->OptionsView()->GridLines();
  if (lines == glBoth || lines == glHorizontal) return {bBottom};
  return {};
}

void TcxGridDetailsAreaViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetRecordContentParams(GridRecord(), nullptr, AParams);
}

// ---------------------------------------------------------------------------------------------
// The row's layout

TcxGridMasterDataRowViewInfo::TcxGridMasterDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo,
                                                           TcxCustomGridRecord* ARecord)
    : TcxGridDataRowViewInfo(ARowsViewInfo, ARecord),
      FDetailsArea(std::make_unique<TcxGridDetailsAreaViewInfo>(this)),
      FDetailsSite(std::make_unique<TcxGridDetailsSiteViewInfo>(this)),
      FExpandButton(std::make_unique<TcxGridExpandButtonCellViewInfo>(this)) {}

// Fixes the order in which the parts go, whatever the order of their declaration. Resetting clears
// the pointer before the object is deleted, so DetailsSiteVisible answers false while the site is
// being destroyed.
TcxGridMasterDataRowViewInfo::~TcxGridMasterDataRowViewInfo() {
  FExpandButton.reset();
  FDetailsSite.reset();
  FDetailsArea.reset();
}

TcxGridMasterDataRow* TcxGridMasterDataRowViewInfo::MasterRow() const {
  return dynamic_cast<TcxGridMasterDataRow*>(GridRecord());
}

// A record without a position (a negative index) has no cache item, so callers must be ready for
// nullptr.
TcxCustomGridTableViewInfoCacheItem* TcxGridMasterDataRowViewInfo::CacheItem() {
  TcxCustomGridRecord* record = GridRecord();
  if (!record || record->Index() < 0) return nullptr;
  return dynamic_cast<TcxCustomGridTableViewInfoCacheItem*>(
      TableView()->ViewInfoCache()->GetItem(record->Index()));
}

bool TcxGridMasterDataRowViewInfo::DetailsSiteVisible() {
  return FDetailsSite && FDetailsSite->GetVisible();
}

// Moves the content right by the button area. GetContentWidth takes off the same amount, which
// keeps the content's right edge where it was; the two must change together.
int TcxGridMasterDataRowViewInfo::GetContentLeft() {
  return TcxGridDataRowViewInfo::GetContentLeft() +
         RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
}

int TcxGridMasterDataRowViewInfo::GetContentWidth() {
  return TcxGridDataRowViewInfo::GetContentWidth() -
         RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
}

// Takes back what CalculateHeight added for the details. A row 171 high with a details area of 150
// has a data part of 21.
int TcxGridMasterDataRowViewInfo::GetDataHeight() {
  int height = TcxGridDataRowViewInfo::GetDataHeight();
  if (DetailsSiteVisible()) height -= FDetailsArea->CalculateHeight();
  return height;
}

// Covers the data part only, so the button stays beside the data when the details are open instead
// of moving to the middle of the whole row.
TRect TcxGridMasterDataRowViewInfo::GetExpandButtonAreaBounds() {
  return TRect(Bounds.Left + LevelIndent(), Bounds.Top, GetContentLeft(),
               Bounds.Top + GetDataHeight());
}

void TcxGridMasterDataRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  R = Bounds.IsEmpty() ? TRect() : ExpandButtonIn(GetExpandButtonAreaBounds());
}

// What the rows area leaves below the data part, less the grid line under the details.
int TcxGridMasterDataRowViewInfo::CalculateMaxDetailsSiteHeight() {
  const int line =
      FDetailsArea->GetBorders().Contains(bBottom) ? FDetailsArea->GetBorderWidth(bBottom) : 0;
  // With 300 left in the rows area, a data part of 21 and a grid line of 1, the site may take 278.
  return RowsViewInfo()->RestHeight - FDataRowHeight - line;
}

int TcxGridMasterDataRowViewInfo::CalculateHeight() {
  int height = TcxGridDataRowViewInfo::CalculateHeight();
  // Stored before the limit is worked out, because CalculateMaxDetailsSiteHeight subtracts it. The
  // limit in turn is stored before the details area asks the site for its height.
  FDataRowHeight = height;
  if (DetailsSiteVisible()) {
    FMaxDetailsSiteHeight = CalculateMaxDetailsSiteHeight();
    height += FDetailsArea->CalculateHeight();
  }
  return height;
}

// The height the row would need to show its details in full, which decides whether it counts as
// fitting on the page. A row 171 high whose site has 150 of a normal 400 answers 421.
int TcxGridMasterDataRowViewInfo::GetFullHeight() {
  const int height = GetHeight();
  if (!DetailsSiteVisible()) return height;
  const int site = FDetailsSite->GetHeight();
  TcxGridTableViewInfo* layout = RowsViewInfo()->TableViewInfo();
  const bool forwardPageCount = layout->FirstRecordIndexOverride != -1 && layout->CalculateDown;
  // A cut-off site makes the row count as not fitting at all. The value is half of the largest int
  // so that a caller can still add the row's top to it without overflow. The first record on the
  // page is exempt, as is a forward page count from an overridden first record.
  if (!FDetailsSite->FullyVisible && GridRecord()->Index() != layout->FirstRecordIndex() &&
      !forwardPageCount)
    return std::numeric_limits<int>::max() / 2;
  return height + FDetailsSite->GetNormalHeight() - site;
}

void TcxGridMasterDataRowViewInfo::MainCalculate(int ALeft, int ATop) {
  // The inherited step goes first because it sets Bounds, from which the button area and the
  // site's position are derived.
  TcxGridDataRowViewInfo::MainCalculate(ALeft, ATop);
  const TRect area = GetExpandButtonAreaBounds();
  FExpandButton->ResetParams();
  FExpandButton->Calculate(area.Left, Bounds.Top);
  if (!DetailsSiteVisible()) return;
  TcxGridTableViewInfo* layout = RowsViewInfo()->TableViewInfo();
  bool parked = false;
  // The existence test comes before GetActiveGridView so that positioning a row does not create a
  // clone just to ask about its site.
  if (FDetailsSite->GetActiveGridViewExists())
    if (TcxGridSite* site = FDetailsSite->GetActiveGridView()->GetSite()) parked = site->IsParked();
  // Outside a layout pass the site is left where it is, unless its window is parked, in which case
  // it still has to be brought to its place.
  if (!layout->IsCalculating() && !parked) return;
  // The site begins where the button cell ends, and the details area is then laid over the site's
  // top left corner, so this order has to stay.
  FDetailsSite->Calculate(FExpandButton->Bounds.Right, Bounds.Top + GetDataHeight());
  FDetailsArea->ResetParams();
  FDetailsArea->Calculate(FDetailsSite->Bounds.Left, FDetailsSite->Bounds.Top);
}

void TcxGridMasterDataRowViewInfo::OffsetRecord(int DX, int DY) {
  TcxGridDataRowViewInfo::OffsetRecord(DX, DY);
  if (FExpandButton->Calculated) FExpandButton->Offset(DX, DY);
  if (FDetailsArea->Calculated) FDetailsArea->Offset(DX, DY);
  // The site is placed anew from the moved bounds rather than shifted, so the button cell and the
  // row must have been moved by now.
  if (DetailsSiteVisible())
    FDetailsSite->Calculate(FExpandButton->Bounds.Right, Bounds.Top + GetDataHeight());
}

TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetRecordHitTest(const TPoint& P) {
  // The site is asked first because it lies inside the row; a point it does not claim falls back
  // to the row's own hit test.
  if (DetailsSiteVisible() && PtInRect(FDetailsSite->Bounds, P))
    if (TcxCustomGridHitTest* h = FDetailsSite->GetHitTest(P)) return h;
  return TcxGridDataRowViewInfo::GetRecordHitTest(P);
}

bool TcxGridMasterDataRowViewInfo::IsDetailVisible(TcxCustomGridView* ADetailView) {
  // Compares levels, not views, so it holds only for a detail of this very row. The table view's
  // IsDetailVisible finds the row through the detail's master row index before asking.
  return DetailsSiteVisible() && FDetailsSite->GetActiveLevel() == ADetailView->Level();
}

void TcxGridMasterDataRowViewInfo::ControlFocusChanged() {
  TcxGridDataRowViewInfo::ControlFocusChanged();
  FDetailsSite->ControlFocusChanged();
}

void TcxGridMasterDataRowViewInfo::VisibilityChanged(bool AVisible) {
  TcxGridDataRowViewInfo::VisibilityChanged(AVisible);
  if (DetailsSiteVisible()) FDetailsSite->VisibilityChanged(AVisible);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridMasterDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridMasterDataRowPainter>(ACanvas, this);
}

// ---------------------------------------------------------------------------------------------
// Painters

TcxGridMasterDataRowPainter::TcxGridMasterDataRowPainter(TcxCanvas* ACanvas,
                                                         TcxGridMasterDataRowViewInfo* AViewInfo)
    : TcxGridDataRowPainter(ACanvas, AViewInfo) {}

TcxGridMasterDataRowViewInfo* TcxGridMasterDataRowPainter::MasterRow() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(ViewInfo());
}

// The row also has to be painted when only its details area is in the region being redrawn, for
// instance when the data part is scrolled out above.
bool TcxGridMasterDataRowPainter::IsCellVisible() {
  if (TcxGridDataRowPainter::IsCellVisible()) return true;
  TcxGridDetailsAreaViewInfo* area = MasterRow()->DetailsAreaViewInfo();
  return area->Calculated && Canvas()->RectVisible(area->Bounds);
}

void TcxGridMasterDataRowPainter::Paint() {
  DrawExpandButtonCell();
  if (MasterRow()->DetailsSiteVisible()) {
    DrawDetailsSite();
    DrawDetailsArea();
  }
  // The inherited painting comes last, over the button cell and the details drawn before it.
  TcxGridDataRowPainter::Paint();
}

void TcxGridMasterDataRowPainter::DrawDetailsSite() {
  MasterRow()->DetailsSiteViewInfo()->Paint(Canvas());
}

void TcxGridMasterDataRowPainter::DrawDetailsArea() {
  TcxGridDetailsAreaViewInfo* area = MasterRow()->DetailsAreaViewInfo();
  if (area->Calculated) area->Paint(Canvas());
}

void TcxGridMasterDataRowPainter::DrawExpandButtonCell() {
  TcxGridExpandButtonCellViewInfo* cell = MasterRow()->ExpandButtonViewInfo();
  if (cell->Calculated) cell->Paint(Canvas());
}

// The inherited step draws the right border along the full cell height. The stretch beside the
// data part is then filled with the cell's own colour, so that the line remains only next to the
// details.
void TcxGridExpandButtonCellPainter::DrawBorder(TcxBorder ASide) {
  TcxCustomGridCellPainter::DrawBorder(ASide);
  if (ASide != bRight) return;
  auto* cell = static_cast<TcxGridExpandButtonCellViewInfo*>(ViewInfo());
  TRect r = cell->GetBorderBounds(bRight);
  r.Bottom = cell->GetRightBorderTop();
  Canvas()->SetBrushColor(cell->Params.Color);
  Canvas()->FillRect(r);
}

// ---------------------------------------------------------------------------------------------
// Drag opening of a master row's tab

bool TcxGridDragOpenInfoMasterDataRowTab::SameAs(const TcxCustomGridDragOpenInfo& AOther) const {
  // Must come before the cast below, which relies on the inherited comparison to turn away drag
  // infos of another class.
  if (!TcxCustomGridDragOpenInfo::SameAs(AOther)) return false;
  const auto& other = static_cast<const TcxGridDragOpenInfoMasterDataRowTab&>(AOther);
  return other.FLevel == FLevel && other.FView == FView && other.FRowIndex == FRowIndex;
}

void TcxGridDragOpenInfoMasterDataRowTab::Open() {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(FView);
  // The row index was taken when the tab was hit, and the rows may have changed since, so it is
  // checked again before the record is fetched.
  if (!view || !view->TableViewData()->IsValidRecordIndex(FRowIndex)) return;
  if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(view->TableViewData()->GetRecord(FRowIndex)))
    row->SetActiveDetailIndex(FLevel->Index());
}

// ---------------------------------------------------------------------------------------------
// The table view's master paths

bool TcxGridTableView::IsDetailVisible(TcxCustomGridView* ADetail) {
  const int row = ADetail->GetMasterRowIndex();
  TcxCustomGridTableViewData* data = TableViewData();
  if (!data->IsValidRecordIndex(row)) return false;
  auto* layout = dynamic_cast<TcxGridMasterDataRowViewInfo*>(data->GetRecord(row)->ViewInfo());
  return layout && layout->IsDetailVisible(ADetail);
}

// Hides the windows of details that are no longer on show. It does nothing while the view is only
// being measured or is laid out by its masters.
void TcxGridTableViewInfo::UpdateDetailSitesVisibility() {
  if (IsSizing() || IsLaidOutByMasterChain()) return;
  TcxGridLevel* level = GridView()->Level();
  if (!level) return;
  for (int i = 0; i < level->Count(); ++i) {
    TcxCustomGridView* pattern = level->Items(i)->GridView();
    if (!pattern) continue;
    // A detail level's own view only defines the clones: its window never shows.
    if (TcxGridSite* site = pattern->GetSite(); site && site->Parent() && !pattern->IsVisible())
      pattern->ViewInfo()->UpdateSiteVisibility(false);
    for (int c = 0; c < pattern->CloneCount(); ++c) {
      TcxCustomGridView* clone = pattern->Clones(c);
      // A pattern's clones may belong to other master views; only those under this view are judged
      // here.
      if (clone->GetMasterView() == GridView() && !clone->IsVisible())
        clone->ViewInfo()->UpdateSiteVisibility(false);
    }
  }
}

void TcxGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, int& AHeight,
                                           bool& AFullyVisible) {
  // Lays the view out at the parking position with the largest allowed size, purely to measure it.
  // The bounds it leaves are not those of the final place.
  MainCalculate(TRect(cxGridSiteParkingLeft, 0, cxGridSiteParkingLeft + std::max(AMaxSize.X, 0),
                      std::max(AMaxSize.Y, 0)));
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  int fully = 0;
  for (int i = 0; i < rows->Count(); ++i) {
    TcxCustomGridRecordViewInfo* row = rows->Items(i);
    // Counts rows from the top until the first that does not fit. GetFullHeight makes a row with
    // cut-off details fail this test even if its shown part would fit.
    if (row->Bounds.Top + row->GetFullHeight() > rows->RowsAreaBounds.Bottom) break;
    ++fully;
  }
  if (fully > 0) AHeight = rows->Items(rows->Count() - 1)->Bounds.Bottom + GetBottomPartsHeight();
  else AHeight = GetNonRecordsAreaHeight(false) + rows->DataRowHeight;
  const int count = GridView()->TableViewData()->GetRecordCount();
  // With 10 records and a first record of 4, all is visible when 6 rows fit. A first record index
  // of -1 counts as 0.
  AFullyVisible = fully == 0 || count - std::max(FirstRecordIndex(), 0) == fully;
  TcxCustomGridTableViewInfo::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

void TcxGridTableViewInfo::CalculateWidth(const TPoint& AMaxSize, int& AWidth) {
  // With automatic column width the columns fill whatever is offered, so the full width is taken;
  // otherwise the view needs only its indicator and its data.
  AWidth =
      GridView()->OptionsView()->ColumnAutoWidth() ? AMaxSize.X : IndicatorWidth() + DataWidth();
  TcxCustomGridTableViewInfo::CalculateWidth(AMaxSize, AWidth);
}

std::unique_ptr<TcxCustomGridDragOpenInfo>
TcxGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHit) {
  if (auto* tab = dynamic_cast<TcxGridMasterRowDetailsTabHitTest*>(AHit))
    if (tab->Level && tab->MasterView)
      return std::make_unique<TcxGridDragOpenInfoMasterDataRowTab>(tab->Level, tab->MasterView,
                                                                   tab->MasterRowIndex);
  return TcxGridTableController::TcxCustomGridTableController::GetDragOpenInfo(AHit);
}

void TcxGridTableController::DetailFocused(TcxCustomGridView* ADetail) {
  TcxCustomGridTableController::DetailFocused(ADetail);
  const int row = ADetail->GetMasterRowIndex();
  if (row < 0) return;
  // The row change that follows must not scroll the master row into view while the user is
  // entering its detail. The old flag is put back by the scope exit, even if the focus change
  // throws.
  const bool makeVisible = MakeVisibleFlag();
  SetMakeVisibleFlag(false);
  TScopeExit restore([this, makeVisible] { SetMakeVisibleFlag(makeVisible); });
  ChangeFocusedRowIndex(row);
}

bool TcxGridTableController::IsDesignHitTest(const TcxCustomGridHitTest* AHitTest) {
  // A null hit test skips this check and goes to the inherited method, as do other codes.
  if (AHitTest && (AHitTest->GetHitTestCode() == 50 || AHitTest->GetHitTestCode() == 103))
    return true;
  return TcxCustomGridTableController::IsDesignHitTest(AHitTest);
}
