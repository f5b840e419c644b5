// The layout of record-based views and of the table view's rows: the cells of records, the
// record layouts and the records layout, the table view's strips and its rows.
//
// Sections: cache | table cells | data cells (text and drawn value by the cell resolver, the
// in-place editor's view data) | record layouts | records layout (shift and reuse on scrolling)
// | TcxCustomGridTableViewInfo | parts | rows | cells of rows | TcxGridRowsViewInfo |
// TcxGridTableViewInfo
//
// Call flow of a layout pass: TcxGridTableViewInfo::Calculate (the parts' heights, the table's
// client bounds, the parts) -> TcxCustomGridTableViewInfo::Calculate -> the records layout's
// MainCalculate -> TcxGridRowsViewInfo::Calculate (row heights, the rows that fit, the kept rows
// laid out again) -> each row's MainCalculate -> TcxGridDataRowViewInfo::MainCalculate (preview,
// CalculateCell) -> the data cell's Calculate, AfterCalculateBounds -> CalculateEditViewInfo (the
// editor's view data given TcxGridCellData::DrawnValue).

#include "grid/views/cxGridRows.h"

#include <algorithm>
#include <typeinfo>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridCustomTableNavigator.h"
#include "grid/views/cxGridCustomizationForm.h"
#include "grid/views/cxGridFilterBar.h"
#include "grid/views/cxGridGroupRows.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridNewItemRow.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "grid/views/cxGridTableViewPainters.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TcxCustomGridTableViewInfoCacheItem, TcxCustomGridViewInfoCacheItem)
IMPLEMENT_CLASS_FACTORY(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)
IMPLEMENT_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRecordsViewInfo, TObject)
IMPLEMENT_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)
IMPLEMENT_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
IMPLEMENT_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
IMPLEMENT_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
IMPLEMENT_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
IMPLEMENT_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
IMPLEMENT_CLASS(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridPreviewHitTest, TcxGridRecordCellHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridRowLevelIndentHitTest, TcxGridRecordHitTest)
IMPLEMENT_CLASS_FACTORY(TcxGridCustomozationFormHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TcxGridRowsViewInfo, TcxCustomGridRecordsViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridTableViewInfo, TcxCustomGridTableViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxGridTableController, TcxCustomGridTableController)

// ---------------------------------------------------------------------------------------------
// Cache

void TcxCustomGridTableViewInfoCacheItem::UnassignValues(bool AKeepMaster) {
  // AKeepMaster matters to the base class alone. The height, the preview height and the details
  // site sizes are dropped whatever its value, and the heights are computed again when next asked
  // for.
  TcxCustomGridViewInfoCacheItem::UnassignValues(AKeepMaster);
  FHeightAssigned = false;
  FPreviewHeightAssigned = false;
  DetailsSite = TDetailsSiteSizes();
}

std::unique_ptr<TcxCustomGridViewInfoCacheItem>
TcxCustomGridTableViewInfoCache::CreateItem(int AIndex) {
  return std::make_unique<TcxCustomGridTableViewInfoCacheItem>(this, AIndex);
}

// ---------------------------------------------------------------------------------------------
// Table cells

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo()),
      FRecordViewInfo(ARecordViewInfo) {}

TcxCustomGridRecord* TcxGridTableCellViewInfo::GridRecord() const {
  return FRecordViewInfo->GridRecord();
}

TcxCustomGridTableView* TcxGridTableCellViewInfo::TableView() const {
  return FRecordViewInfo->TableView();
}

namespace {
void DefaultViewParams(TcxCustomGridViewInfo* ALayout, TcxViewStyleParams& AParams, TColor AColor,
                       TColor ATextColor) {
  // Without a site the font stays as the caller passed it in, so it may still be null afterwards.
  if (TcxGridSite* site = ALayout->Site()) AParams.Font = site->Font();
  AParams.Color = AColor;
  AParams.TextColor = ATextColor;
}
} // namespace

void TcxGridTableCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  // New parameters go with a new answer about the selection, so the cached one is dropped first.
  ResetSelected();
  DefaultViewParams(GridViewInfo(), AParams, clWindow, clWindowText);
}

bool TcxGridTableCellViewInfo::Selected() {
  // FSelected has three states: negative for not asked yet, 0 for no and 1 for yes. The question
  // goes to the view once and the answer holds until ResetSelected.
  if (FSelected < 0) FSelected = CalculateSelected() ? 1 : 0;
  return FSelected == 1;
}

bool TcxGridTableCellViewInfo::CalculateSelected() {
  return TableView()->DrawDataCellSelected(GridRecord(), nullptr, this, true);
}

TcxCustomGridHitTestClass TcxGridTableCellViewInfo::GetHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridRecordCellHitTest>();
}

void TcxGridTableCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* h = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) h->SetGridRecord(GridRecord());
  // This cell belongs to a record but to no item, so the item is cleared explicitly. A data cell
  // calls this method first and then puts its own item in.
  if (auto* h = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest)) h->Item = nullptr;
}

bool TcxGridTableCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                         TShiftState AShift) {
  // The record takes the click first, which can focus another record, lay the rows out anew and
  // free this cell, or even free the view. The destroy guard watches the view and the cell guard
  // watches this cell. No member may be used after the record's MouseDown until both have been
  // asked.
  TcxCustomGridView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  TcxCustomGridViewInfo* layout = GridViewInfo();
  layout->AddCellGuard(this);
  const bool handled = FRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
  if (!guard.Alive()) return false;
  const bool alive = layout->IsCellAlive(this);
  // The cell guard is taken back only for a cell that still exists.
  if (alive) layout->RemoveCellGuard(this);
  if (handled && alive) TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  // A cell freed on the way still reports the click as handled, because the record has used it. A
  // freed view reports false.
  return guard.Alive() && handled;
}

// ---------------------------------------------------------------------------------------------
// Data cells

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(
    TcxCustomGridRecordViewInfo* ARecordViewInfo, TcxCustomGridTableItem* AItem)
    : TcxGridTableCellViewInfo(ARecordViewInfo), FItem(AItem) {
  // Registers the cell with its item. The destructor takes it out again, so the item must outlive
  // its cells.
  FItem->AddCell(this);
  // The properties are asked for this particular record, as they may differ from record to record.
  // Without properties there is no editor view data either, and the methods that use FEditViewInfo
  // test for that.
  FProperties = FItem->GetProperties(ARecordViewInfo->GridRecord());
  if (FProperties) FEditViewInfo = FProperties->GetViewInfoClass().Create();
}

// Tells whether the cell can serve the next layout: it must be at rest and still stand for the
// same item with the same properties. On false nothing has been changed, and the calling row frees
// the cell so that a new one is made on demand.
bool TcxGridTableDataCellViewInfo::PrepareForReuse(TcxCustomGridTableItem* AItem) {
  if (FItem != AItem || FProperties != FItem->GetProperties(GridRecord()) || !IsAtRest())
    return false;
  // Properties freed and made again may come back at the same address: the editor's view data
  // must still be of the class the properties draw with.
  if (FEditViewInfo && FEditViewInfo->ClassType() != FProperties->GetViewInfoClass().Class())
    return false;
  // What the last layout left behind is cleared: the bounds' validity, the click memory, the
  // selection and the style parameters. The registration with the item and the editor's view data
  // stay.
  Calculated = false;
  FWasFocusedCell = false;
  ResetSelected();
  ResetParams();
  return true;
}

TcxGridTableDataCellViewInfo::~TcxGridTableDataCellViewInfo() {
  // Set before anything else, so that an Invalidate arriving while the cell goes returns at once.
  FDestroying = true;
  FItem->RemoveCell(this);
}

bool TcxGridTableDataCellViewInfo::IsFocusedCell() {
  TcxCustomGridTableController* c = TableView()->TableController();
  // The focused item alone is not enough, since a column has a cell in each laid-out row. The
  // record must exist and be the focused one too.
  return c->FocusedItem() == FItem && GridRecord() && GridRecord()->Focused();
}

bool TcxGridTableDataCellViewInfo::IsEditingCell() {
  return IsFocusedCell() &&
         TableView()->TableController()->EditingController()->EditingItem() == FItem;
}

int TcxGridTableDataCellViewInfo::CalculateHeight() {
  // The text is wrapped to the width of the text area, so the cell's width and Params.Font have to
  // be known before the height is asked for.
  const TRect text = GetTextAreaBounds();
  return FItem->CalculateCellAutoHeight(GetCanvas(), GridRecord(), Params.Font, text.Width(),
                                        GetMaxLineCount());
}

int TcxGridTableDataCellViewInfo::GetMaxLineCount() {
  auto* options = ClassCast<TcxCustomGridTableOptionsView>(TableView()->OptionsView());
  // Options of another class give 0, which CalculateEditViewInfo also passes on for a cell that is
  // not multi-line.
  return options ? options->CellTextMaxLineCount() : 0;
}

void TcxGridTableDataCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  ResetSelected();
  TableView()->Styles()->GetDataCellParams(GridRecord(), FItem, this, true, AParams);
  // A style may leave the font open. Measuring and drawing need one, so the site's font steps in.
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TcxCustomGridHitTestClass TcxGridTableDataCellViewInfo::GetHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridRecordCellHitTest>();
}

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxGridTableCellViewInfo::InitHitTest(AHitTest);
  if (auto* h = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest)) h->Item = FItem;
}

bool TcxGridTableDataCellViewInfo::GetHotTrack() {
  if (!FProperties) return false;
  // Buttons drawn in a cell react to the mouse as the editor's own do.
  if (ShowButtons()) return true;
  // Without drawn buttons, the editor must support hot tracking and the cell must be focused or
  // belong to a view with ImmediateEditor. MouseDown uses the same answer to open the editor on
  // the press instead of on the release.
  if (!(FProperties->GetSupportedOperations() & esoHotTrack)) return false;
  return TableView()->OptionsBehavior()->ImmediateEditor() || IsFocusedCell();
}

AnsiString TcxGridTableDataCellViewInfo::GetText() {
  TcxCustomGridRecord* record = GridRecord();
  return record ? record->GetDisplayText(FItem->Index()) : AnsiString();
}

Variant TcxGridTableDataCellViewInfo::GetDisplayValue() {
  TcxCustomGridRecord* record = GridRecord();
  return record ? TcxGridCellData(record, FItem, FProperties).DisplayValue() : Variant();
}

bool TcxGridTableDataCellViewInfo::GetShowEndEllipsis() {
  auto* options = ClassCast<TcxCustomGridTableOptionsView>(TableView()->OptionsView());
  return options && options->CellEndEllipsis();
}

// The in-place editor gets the content area less one pixel on each side, cut at the right and
// bottom of the data area so that it does not cover what lies beyond. Content from 10 to 110 gives
// 11 to 109, and a data area ending at 80 cuts that to 11 to 80.
TRect TcxGridTableDataCellViewInfo::GetEditBounds() {
  TRect r = GetContentBounds();
  InflateRect(r, -1, -1);
  if (auto* layout = ClassCast<TcxCustomGridTableViewInfo>(GridViewInfo())) {
    const TRect data = layout->GetDataAreaBounds();
    r.Right = std::min(r.Right, data.Right);
    r.Bottom = std::min(r.Bottom, data.Bottom);
  }
  return r;
}

void TcxGridTableDataCellViewInfo::OffsetCell(int DX, int DY) {
  Offset(DX, DY);
  // The editor's view data keeps coordinates of its own. Left where it was, it would draw the
  // moved cell's content at the old place.
  if (FEditViewInfo) FEditViewInfo->Offset(DX, DY);
}

bool TcxGridTableDataCellViewInfo::HasCustomDraw() {
  return FItem->OnCustomDrawCell() || TableView()->OnCustomDrawCell();
}

bool TcxGridTableDataCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  TcxCustomGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  bool done = false;
  // The item's handler goes first and the view's is asked only when the item's left the cell
  // undone. The guard stands between them because the first handler may free the view.
  FItem->DoCustomDrawCell(ACanvas, this, done);
  if (!done && guard.Alive()) view->DoCustomDrawCell(ACanvas, this, done);
  return done;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridTableDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridTableDataCellPainter>(ACanvas, this);
}

void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(const TPoint& AMousePos) {
  // Prepares what the painter needs from the editor: a style, view data made from that style, the
  // geometry and then the value to show. A cell with empty bounds or without properties is
  // skipped, so its view data keeps what it held before.
  if (!FProperties || !FEditViewInfo || Bounds.IsEmpty()) return;
  // One style object serves the whole records layout, so the cell writes its own colour and button
  // setting over what the previous cell left there.
  TcxEditStyle* style = RecordViewInfo()->RecordsViewInfo()->EditStyle();
  if (Params.Font) style->SetFont(Params.Font);
  style->SetColor(Params.Color);
  // The view data is never focused: hiding inactive buttons leaves this cell without them.
  style->SetButtonTransparency(ShowButtons() ? ebtNone : ebtHideInactive);
  std::unique_ptr<TcxCustomEditViewData> data = FProperties->CreateViewData(style, true);
  data->ContentOffset = GetEditContentOffsets();
  // This flag is read again further down, where it decides whether the view's line limit applies
  // to the text.
  if (IsMultiLineEdit() || GetMultiLinePainting()) data->HostOptions |= ehoMultiLineCells;
  if (GetShowEndEllipsis()) data->HostOptions |= ehoEllipsisWhenCut;
  data->Calculate(GetCanvas(), GetContentBounds(), false, FEditViewInfo.get(), {}, 0, AMousePos);
  // A text just formatted for this cell is the text the editor draws.
  const bool byText = FProperties->GetValueSource(false) == evsText;
  // The flag is on only while AfterCalculateBounds runs. At other times Text may be older than the
  // record's value, so a recalculation from elsewhere goes through the display value.
  const Variant value = byText && FTextJustFormatted && GridRecord()
                            ? Variant(Text)
                            : TcxGridCellData::DrawnValue(FProperties, GetDisplayValue());
  data->CalculateDisplayValue(GetCanvas(), value, FEditViewInfo.get());
  // A wrapped text shows at most the lines the view allows (the last one cut with "..." when
  // the view ends cut texts so).
  if (auto* text = ClassCast<TcxCustomTextEditViewInfo>(FEditViewInfo.get()))
    text->MaxLineCount = data->HostOptions & ehoMultiLineCells ? GetMaxLineCount() : 0;
  InitIncSearchParams();
}

void TcxGridTableDataCellViewInfo::AfterCalculateBounds(TRect& ABounds) {
  // The steps build on each other: the base class finishes the bounds, then Text is refreshed,
  // then the editor's view data is filled from it, and last the live editor is placed over the
  // cell.
  TcxGridTableCellViewInfo::AfterCalculateBounds(ABounds);
  // The params calculated just now hold the record's text already.
  if (!ParamsJustCalculated()) Text = GetText();
  {
    // The scope exit clears the flag on every way out of the block, an exception included.
    FTextJustFormatted = true;
    TScopeExit formatted([this] { FTextJustFormatted = false; });
    CalculateEditViewInfo(GridViewInfo()->MousePos());
  }
  // The records layout's view info is this cell's, as a table view info.
  TcxCustomGridTableViewInfo* layout = RecordViewInfo()->RecordsViewInfo()->GridViewInfo();
  // An internal calculation only measures, so it must not move the editor the user is typing in.
  if (!layout->IsInternalCalculation() && IsEditingCell())
    TableView()->TableController()->EditingController()->PlaceEdit();
}

void TcxGridTableDataCellViewInfo::Invalidate(bool ARecalculate) {
  // The first test covers a cell in its destructor. The second leaves out a cell not laid out yet,
  // which has no earlier bounds to calculate again.
  if (FDestroying) return;
  if (ARecalculate && Calculated) Recalculate();
  TcxGridTableCellViewInfo::Invalidate();
}

bool TcxGridTableDataCellViewInfo::IsIncSearchCell() {
  TcxCustomGridRecordsViewInfo* records = RecordViewInfo()->RecordsViewInfo();
  return records && records->GetIncSearchCell() == this;
}

bool TcxGridTableDataCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  // Remembered before the press moves the focus. MouseUp starts the delayed editor only on a cell
  // that had the focus before this click, so the first click merely focuses.
  FWasFocusedCell = IsFocusedCell();
  TcxCustomGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  // Copied because the inherited call may free this cell. After it, only the locals may be used,
  // and those only while the view is alive.
  TcxCustomGridTableItem* item = FItem;
  // Asked now because the answer depends on whether the cell is focused, which the inherited call
  // may change.
  const bool hotTrackActivation = GetHotTrack();
  TcxCustomGridTableController* c = view->TableController();
  // Showing the editor is held back while the focus moves, so that focusing the record does not
  // open one by itself. The scope exit below allows it again on every way out, provided the view
  // still exists.
  c->SetAllowShowEditor(false);
  bool handled = false;
  {
    TScopeExit restore([&] {
      if (guard.Alive()) c->SetAllowShowEditor(true);
    });
    handled = TcxGridTableCellViewInfo::MouseDown(AHitTest, AButton, AShift);
    // After an error on leaving the previous editor, the item is not focused and no editor is
    // opened, although the press still counts as handled.
    if (handled && guard.Alive() && !c->EditingController()->IsErrorOnExit()) {
      item->SetFocused(true);
      if (guard.Alive() && AButton == mbLeft && !AShift.Contains(ssShift) &&
          !AShift.Contains(ssCtrl) && hotTrackActivation)
        c->EditingController()->ShowEditByMouse(item, AShift, AHitTest->Pos.X, AHitTest->Pos.Y);
    }
  }
  return guard.Alive() && handled;
}

bool TcxGridTableDataCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                           TShiftState AShift) {
  TcxGridTableCellViewInfo::MouseUp(AHitTest, AButton, AShift);
  {
    TcxGridViewDestroyGuard guard(TableView());
    // The click event comes before any editor is opened, and a handler that reports the click as
    // handled stops the rest. The same true is returned when the handler freed the view.
    const bool handled = TableView()->DoCellClick(this, AButton, AShift);
    if (!guard.Alive() || handled) return true;
  }
  // Beyond this point goes just a left click without Shift or Ctrl on the focused cell. Shift and
  // Ctrl belong to the selection handling.
  if (AButton != mbLeft || AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || !IsFocusedCell())
    return false;
  TcxCustomGridTableView* view = TableView();
  TcxGridEditingController* ec = view->TableController()->EditingController();
  // The editor is open on this cell already, so there is nothing to start.
  if (IsEditingCell() && ec->Edit()) return true;
  // With ImmediateEditor the editor opens at once. Otherwise it opens after a delay, and not for a
  // double click, so that the double click can do its own work, such as expanding the row.
  if (view->OptionsBehavior()->ImmediateEditor()) {
    ec->ShowEditByMouse(FItem, AShift, AHitTest->Pos.X, AHitTest->Pos.Y);
  } else if (FWasFocusedCell && !AShift.Contains(ssDouble) &&
             !view->TableController()->IsDoubleClick()) {
    ec->StartDelayedShowEdit(FItem);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Record layouts

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(
    TcxCustomGridRecordsViewInfo* ARecordsViewInfo, TcxCustomGridRecord* ARecord)
    : TcxCustomGridViewCellViewInfo(ARecordsViewInfo->GridViewInfo()),
      FRecordsViewInfo(ARecordsViewInfo), FRecord(ARecord),
      FNotOwning(ARecord->ViewInfo() != nullptr) {
  // The first layout made for a record becomes the record's ViewInfo. One made while the first
  // still lives works without registering, and its destructor leaves the link alone.
  if (!FNotOwning) FRecord->SetViewInfo(this);
}

TcxCustomGridRecordViewInfo::~TcxCustomGridRecordViewInfo() {
  FDestroying = true;
  // The link is cleared only when it still points here, so a layout that has been replaced does
  // not cut off its successor.
  if (!FNotOwning && FRecord && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
}

TcxCustomGridTableView* TcxCustomGridRecordViewInfo::TableView() const {
  return FRecordsViewInfo->GridView();
}

int TcxCustomGridRecordViewInfo::GetHeight() {
  TcxCustomGridViewInfoCache* cache = TableView()->ViewInfoCache();
  // The new-item record stands outside the rows and keeps its height itself.
  if (FRecord->Index() < 0) return CalculateHeight();
  // Asked for each laid-out row whenever a page's rows are counted: the class info's cast.
  auto* entry = ClassCast<TcxCustomGridTableViewInfoCacheItem>(cache->GetItem(FRecord->Index()));
  // Without an entry of the table kind there is nowhere to keep the height, so it is computed on
  // each call.
  if (!entry) return CalculateHeight();
  // Computed once and then read from the entry until UnassignValues drops it. A height that
  // depends on texts, details or options therefore stays as it is until the cache is told of the
  // change.
  if (!entry->IsHeightAssigned()) entry->SetHeight(CalculateHeight());
  return entry->Height();
}

void TcxCustomGridRecordViewInfo::MainCalculate(int ALeft, int ATop) {
  // The selection is asked afresh after each layout, when SelectedDrawn is next called.
  FSelected = -1;
  Calculate(ALeft, ATop, GetWidth(), GetHeight());
  // Comes after Calculate, because the button is centred on the bounds set there.
  if (FRecord->GetExpandable()) CalculateExpandButtonBounds(ExpandButtonBounds);
}

void TcxCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& R) {
  // No bounds, no button: an empty rectangle is not hit by any point.
  if (Bounds.IsEmpty()) {
    R = TRect();
    return;
  }
  auto* layout = static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
  const int side = layout->ExpandButtonSide();
  R.Left = Bounds.Left + layout->ExpandButtonOffset;
  R.Right = R.Left + side;
  // Centred vertically. A row 24 high at 100 with a button of 9 gives a top of 100 + 15 / 2 = 107
  // and a bottom of 116. A button higher than the row sticks out above and below it.
  R.Top = Bounds.Top + (Bounds.Height() - side) / 2;
  R.Bottom = R.Top + side;
}

bool TcxCustomGridRecordViewInfo::GetSelected() { return TableView()->DrawRecordSelected(FRecord); }

bool TcxCustomGridRecordViewInfo::SelectedDrawn() {
  // Works like Selected of the cells: a negative value means not asked since the last
  // MainCalculate.
  if (FSelected < 0) FSelected = GetSelected() ? 1 : 0;
  return FSelected == 1;
}

TRect TcxCustomGridRecordViewInfo::GetCellBounds(TcxCustomGridTableItem* AItem) {
  // A record layout without item cells has no place for an item, so it answers with an empty
  // rectangle. Null asks for the record itself.
  return AItem ? TRect() : Bounds;
}

bool TcxCustomGridRecordViewInfo::GetVisible() {
  return FRecordsViewInfo->GetPosition(FRecord->Index()) < FRecordsViewInfo->VisibleCount;
}

void TcxCustomGridRecordViewInfo::OffsetRecord(int DX, int DY) {
  Offset(DX, DY);
  // The button's rectangle is kept apart from Bounds and has to be moved with it, or clicks would
  // look for it at the old place.
  OffsetRect(ExpandButtonBounds, DX, DY);
}

bool TcxCustomGridRecordViewInfo::FocusRecordOnClick(TShiftState AShift) {
  TcxCustomGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  // Read into a local because focusing can lay the view out anew and free this layout.
  TcxCustomGridRecord* record = FRecord;
  TcxCustomGridTableController* c = view->TableController();
  c->FocusRecord(record);
  if (!guard.Alive()) return false;
  // The focus change can be refused. The selection follows the click only when the record really
  // got the focus.
  if (record->Focused()) c->DoMouseDownSelection(record, AShift);
  return guard.Alive();
}

TcxCustomGridHitTestClass TcxCustomGridRecordViewInfo::GetHitTestClass() {
  return TcxCustomGridHitTestClass::Of<TcxGridRecordHitTest>();
}

void TcxCustomGridRecordViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  if (auto* h = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) h->SetGridRecord(FRecord);
}

TcxCustomGridHitTest* TcxCustomGridRecordViewInfo::GetRecordHitTest(const TPoint& P) {
  // The expand button of an expandable record answers for itself (a drag resting on it opens
  // the record).
  if (FRecord && FRecord->GetExpandable() && PtInRect(ExpandButtonBounds, P) &&
      PtInRect(Bounds, P)) {
    // Both rectangles were tested, since a button larger than its row reaches outside it and must
    // not answer for the neighbouring row.
    auto* hitTest = GetHitTestInstance<TcxGridExpandButtonHitTest>(P);
    TcxCustomGridViewCellViewInfo::InitHitTest(hitTest);
    hitTest->SetGridRecord(FRecord);
    return hitTest;
  }
  return GetHitTest(P);
}

bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  bool handled = TcxCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  // A press on the button toggles the record and returns at once. Expanding or collapsing can lay
  // the rows out anew and free this layout, so no member is used after SetExpanded.
  if (AButton == mbLeft && FRecord->GetExpandable() &&
      PtInRect(ExpandButtonBounds, AHitTest->Pos)) {
    FRecord->SetExpanded(!FRecord->GetExpanded());
    return true;
  }
  // The middle button does not focus, and neither does a hit test that refuses clicks.
  if (!handled && AButton != mbMiddle && FocusesRecordOnClick(AHitTest)) {
    TcxGridSite* site = TableView()->GetSite();
    // The record is focused only while the site has the input focus itself. If it has not, the
    // press stays unhandled.
    if (site && site->Focused()) handled = FocusRecordOnClick(AShift);
  }
  return handled;
}

bool TcxCustomGridRecordViewInfo::FocusesRecordOnClick(TcxCustomGridHitTest* AHitTest) {
  auto* h = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  // A hit test of another kind has no say and does not block the focus.
  return !h || h->CanClick();
}

// ---------------------------------------------------------------------------------------------
// Records layout

TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo(
    TcxCustomGridTableViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {}

// Cleared in the body, so the record layouts go while this object still has all its members.
TcxCustomGridRecordsViewInfo::~TcxCustomGridRecordsViewInfo() { FItems.clear(); }

TcxCustomGridTableView* TcxCustomGridRecordsViewInfo::GridView() const {
  return FGridViewInfo->GridView();
}

// Positions count from the first record in the direction of the layout. With a first record of 10,
// position 3 is record 13 on the way down and record 7 on the way up. GetPosition is the inverse.
int TcxCustomGridRecordsViewInfo::GetRecordIndex(int APosition) const {
  const int first = FGridViewInfo->FirstRecordIndex();
  return FGridViewInfo->CalculateDown ? first + APosition : first - APosition;
}

int TcxCustomGridRecordsViewInfo::GetPosition(int ARecordIndex) const {
  const int first = FGridViewInfo->FirstRecordIndex();
  const int position = FGridViewInfo->CalculateDown ? ARecordIndex - first : first - ARecordIndex;
  // The limit is the number of layouts made so far, so a record that could still be laid out but
  // has no layout yet also gives -1.
  return position < 0 || position >= Count() ? -1 : position;
}

// How many records there are from the first one to the end of the data in the layout's direction.
// With 100 records and a first record of 90, that is 10 downwards and 91 upwards. The maximum with
// 0 covers a first index beyond the last record.
int TcxCustomGridRecordsViewInfo::MaxCount() const {
  const int first = FGridViewInfo->FirstRecordIndex();
  const int count = GridView()->TableViewData()->GetRecordCount();
  if (first == -1 || count == 0) return 0;
  return std::max(FGridViewInfo->CalculateDown ? count - first : first + 1, 0);
}

// Returns the layout at a position and makes the next one when the position equals Count(). A
// position further on gives null, so callers have to ask in rising order without gaps.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetItem(int APosition) {
  if (APosition < Count()) {
    TcxCustomGridRecordViewInfo* item = FItems[size_t(APosition)].get();
    // An item that has lost its record counts as missing.
    return item && item->GridRecord() ? item : nullptr;
  }
  if (APosition != Count() || APosition >= MaxCount()) return nullptr;
  TcxCustomGridRecord* record = GridView()->TableViewData()->GetRecord(GetRecordIndex(APosition));
  // A layout kept from the previous pass is preferred. It goes through the same list as a new one
  // but does not raise FCreatedCount.
  if (std::unique_ptr<TcxCustomGridRecordViewInfo> kept = TakeKeptItem(record)) {
    FItems.push_back(std::move(kept));
    return FItems.back().get();
  }
  FItems.push_back(CreateRecordViewInfo(record));
  ++FCreatedCount;
  return FItems.back().get();
}

void TcxCustomGridRecordsViewInfo::KeepItemsForReuse() {
  // The old list moves over as a whole, which leaves FItems empty, so GetItem starts again at
  // position 0. Calculate drops whatever is still kept when it ends.
  FKeptItems.clear();
  FKeptItems.swap(FItems);
  // The cell found earlier may belong to a layout that is not taken back.
  FIncSearchCellKnown = false;
}

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxCustomGridRecordsViewInfo::TakeKeptItem(TcxCustomGridRecord* ARecord) {
  if (FKeptItems.empty() || !ARecord) return nullptr;
  // The record knows its layout, but that layout may belong to another list. The pointer is
  // therefore compared with the kept ones and not used before a match is found.
  TcxCustomGridRecordViewInfo* owner = ARecord->ViewInfo();
  if (!owner) return nullptr;
  auto it = std::find_if(FKeptItems.begin(), FKeptItems.end(),
                         [owner](const auto& AItem) { return AItem.get() == owner; });
  if (it == FKeptItems.end()) return nullptr;
  std::unique_ptr<TcxCustomGridRecordViewInfo> item = std::move(*it);
  FKeptItems.erase(it);
  // A layout that refuses is destroyed here, before the caller makes a new one. Were it still
  // alive then, the new layout would find the record taken and not register with it.
  if (item->GridRecord() != ARecord || !item->PrepareForReuse()) item.reset();
  return item;
}

TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetItemByRecordIndex(int ARecordIndex) {
  const int position = GetPosition(ARecordIndex);
  return position < 0 ? nullptr : FItems[size_t(position)].get();
}

TRect TcxCustomGridRecordsViewInfo::GetBounds() { return FGridViewInfo->GetClientBounds(); }

// Keeps the content parameters of data cells from its making to its end; a pass inside another
// keeps what the outer one keeps.
class TContentParamsPass {
public:
  explicit TContentParamsPass(TcxCustomGridRecordsViewInfo* ARecords)
      : FRecords(ARecords), FOuter(ARecords->FKeepingContentParams) {
    if (FOuter) return;
    FRecords->FKeptContentParams.clear();
    FRecords->FKeepingContentParams = true;
  }
  ~TContentParamsPass() {
    if (FOuter) return;
    FRecords->FKeepingContentParams = false;
    // Nothing carries over to the next pass, so styles changed in between are read afresh.
    FRecords->FKeptContentParams.clear();
  }
  TContentParamsPass(const TContentParamsPass&) = delete;
  TContentParamsPass& operator=(const TContentParamsPass&) = delete;

private:
  TcxCustomGridRecordsViewInfo* FRecords;
  bool FOuter;
};

// Answers with the parameters an earlier unselected cell of the same item got in this pass. False
// leaves AParams untouched and tells the caller to compute them: outside a pass, for an item not
// met yet, or for one whose parameters vary by record.
bool TcxCustomGridRecordsViewInfo::KeptContentParams(TcxCustomGridTableItem* AItem,
                                                     TcxViewStyleParams& AParams) const {
  if (!FKeepingContentParams) return false;
  for (const TKeptContentParams& k : FKeptContentParams)
    if (k.Item == AItem) {
      // The entry of a varying item holds just this mark; its parameters are not handed out.
      if (k.Varies) return false;
      AParams = k.Params;
      return true;
    }
  return false;
}

void TcxCustomGridRecordsViewInfo::KeepContentParams(TcxCustomGridTableItem* AItem,
                                                     const TcxViewStyleParams& AParams) {
  if (!FKeepingContentParams) return;
  for (const TKeptContentParams& k : FKeptContentParams)
    if (k.Item == AItem) return;
  // Whether the content varies by record is asked once per item and pass, when its first cell
  // stores the parameters. Later cells of the item find the entry above and return.
  FKeptContentParams.push_back({AItem, AItem->Styles()->ContentVariesByRecord(), AParams});
}

void TcxCustomGridRecordsViewInfo::MainCalculate() {
  // The order of the four steps matters for the live editor. BeforeCalculate resets its placement
  // mark, the edited cell places it while the rows are calculated, and AfterCalculate lets the
  // editing controller hide an editor that is off screen. The bounds have to be known before the
  // rows are fitted into them.
  TContentParamsPass pass(this);
  BeforeCalculate();
  CalculateBounds();
  Calculate();
  AfterCalculate();
}

void TcxCustomGridRecordsViewInfo::BeforeCalculate() {
  FIncSearchCellKnown = false;
  // Internal calculations only measure and leave the live editor as it is.
  if (!FGridViewInfo->IsInternalCalculation())
    FGridViewInfo->TableController()->EditingController()->ResetPlaced();
}

void TcxCustomGridRecordsViewInfo::AfterCalculate() {
  if (!FGridViewInfo->IsInternalCalculation())
    FGridViewInfo->TableController()->EditingController()->HideOffscreenIfNeeded();
}

void TcxCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (auto& item : FItems)
    if (item) item->ControlFocusChanged();
}

void TcxCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible) {
  for (auto& item : FItems)
    if (item) item->VisibilityChanged(AVisible);
}

bool TcxCustomGridRecordsViewInfo::CanOffset(int ARecordCount) const {
  // At least one laid-out item must survive the shift. With 10 items a scroll by 9 either way can
  // be done by moving, while one by 10 needs a full layout.
  return Count() > 0 && std::abs(ARecordCount) < Count();
}

// Scrolls by whole records without laying out again what stays in view: items that leave are
// erased, the kept ones are moved by pixels, and the ones coming in are made and calculated.
// FirstRecordIndex must already give the new top record, as positions count from it. CanOffset
// must hold, or the erase would run past the list.
void TcxCustomGridRecordsViewInfo::Offset(int ARecordCount) {
  if (ARecordCount == 0) return;
  TContentParamsPass pass(this);
  // The cell found earlier may belong to one of the items erased below.
  FIncSearchCellKnown = false;
  const int count = Count();
  const int n = std::abs(ARecordCount);
  const int kept = count - n;
  if (ARecordCount > 0) {
    // Measured before the erase, because it sums the heights of the n items about to go. Scrolling
    // down by two rows of 20 gives -40. The painter reads the same value to move the pixels.
    PixelOffset = GetPixelScrollSize(ARecordCount);
    FItems.erase(FItems.begin(), FItems.begin() + n);
    for (int i = 0; i < kept; ++i) OffsetItem(i, PixelOffset);
    // The list is filled up to its former length at most, and less near the end of the data.
    // CalculateVisibleCount then adds rows if there is still room, as when high rows made way for
    // low ones.
    const int limit = std::min(count, MaxCount());
    TruncateItems(limit);
    for (int position = Count(); position < limit; ++position)
      if (TcxCustomGridRecordViewInfo* item = GetItem(position))
        item->MainCalculate(GetItemLeftBound(position), GetItemTopBound(position));
  } else {
    // Upwards the last n items go before the new ones are inserted in front.
    FItems.erase(FItems.end() - n, FItems.end());
    TcxCustomGridTableViewData* data = GridView()->TableViewData();
    for (int position = 0; position < n; ++position) {
      // GetRecordIndex counts from the new first record, so positions 0 to n - 1 are the records
      // that come into view above the kept ones.
      const int index = GetRecordIndex(position);
      if (!data->IsValidRecordIndex(index)) break;
      FItems.insert(FItems.begin() + position, CreateRecordViewInfo(data->GetRecord(index)));
      ++FCreatedCount;
      // Done one by one from the top, because each new row starts at the bottom of the one before
      // it.
      FItems[size_t(position)]->MainCalculate(GetItemLeftBound(position),
                                              GetItemTopBound(position));
    }
    // Here the size is measured after the insertion: the new items now stand in front, and their
    // heights are the distance the old ones have to move down.
    PixelOffset = GetPixelScrollSize(ARecordCount);
    for (int i = n; i < Count(); ++i) OffsetItem(i, PixelOffset);
  }
  CalculateVisibleCount();
  // Catches items that are still without bounds, going from the top down so that each finds its
  // predecessor placed.
  for (int position = 0; position < Count(); ++position) {
    TcxCustomGridRecordViewInfo* item = FItems[size_t(position)].get();
    if (!item->Calculated)
      item->MainCalculate(GetItemLeftBound(position), GetItemTopBound(position));
  }
}

TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  // Items may reach below the area, as a partly visible last row does. Points outside Bounds are
  // not theirs.
  if (!PtInRect(Bounds, P)) return nullptr;
  for (auto& item : FItems)
    if (item && item->GridRecord())
      if (TcxCustomGridHitTest* h = item->GetRecordHitTest(P)) return h;
  return nullptr;
}

TcxEditStyle* TcxCustomGridRecordsViewInfo::EditStyle() {
  if (!FEditStyle) FEditStyle = std::make_unique<TcxEditStyle>(nullptr, true);
  return FEditStyle.get();
}

TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::GetIncSearchCell() {
  // Only a found cell is kept: cells laid out before the focused record's layout exists ask
  // too, and must not fix the answer at nil for the rest of the pass.
  if (!FIncSearchCellKnown) {
    FIncSearchCell = nullptr;
    TcxCustomGridTableController* c = FGridViewInfo->TableController();
    if (c->IsIncSearching())
      if (TcxCustomGridTableItem* item = c->IncSearchingItem())
        FIncSearchCell = item->FocusedCellViewInfo();
    FIncSearchCellKnown = FIncSearchCell != nullptr;
  }
  return FIncSearchCell;
}

// ---------------------------------------------------------------------------------------------
// TcxCustomGridTableViewInfo

TcxCustomGridTableViewInfo::TcxCustomGridTableViewInfo(TcxCustomGridView* AGridView)
    : TcxCustomGridViewInfo(AGridView) {}

TcxCustomGridTableViewInfo::~TcxCustomGridTableViewInfo() = default;

TcxCustomGridTableView* TcxCustomGridTableViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(TcxCustomGridViewInfo::GridView());
}

TcxCustomGridTableController* TcxCustomGridTableViewInfo::TableController() const {
  return GridView()->TableController();
}

int TcxCustomGridTableViewInfo::FirstRecordIndex() const {
  // The override lets a layout be calculated from another first record without moving the view's
  // top record. The value -1 means none is set, and IsLaidOutByMaster tests the same value.
  if (FirstRecordIndexOverride != -1) return FirstRecordIndexOverride;
  // Without records the answer is -1, which MaxCount and the rows' Calculate take as nothing to
  // lay out.
  if (GridView()->TableViewData()->GetRecordCount() == 0) return -1;
  return TableController()->TopRecordIndex();
}

int TcxCustomGridTableViewInfo::ExpandButtonSide() const {
  return LookAndFeelPainter()->SmallExpandBoxSize();
}

void TcxCustomGridTableViewInfo::CreateViewInfos() {
  TcxCustomGridViewInfo::CreateViewInfos();
  FNavigatorSite = std::make_unique<TcxNavigatorSiteViewInfo>(this);
  // The navigator's view info and its owner survive a recreation, as DestroyViewInfos frees them
  // only when the view infos go for good. They are therefore made, and added to the notifier, just
  // once.
  if (!FNavigatorViewInfo) {
    FNavigatorOwner = std::make_unique<TcxGridViewNavigatorOwner>(this);
    FNavigatorViewInfo = std::make_unique<TcxNavigatorViewInfo>(FNavigatorOwner.get());
    FNavigatorViewInfo->InPlace = true;
    GridView()->NavigatorNotifier()->AddNavigator(FNavigatorOwner.get());
  }
  FRecordsViewInfo = CreateRecordsViewInfo();
}

void TcxCustomGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  // The records layout goes first, while the view info its cells point to is still complete.
  FRecordsViewInfo.reset();
  if (!AIsRecreating && FNavigatorOwner) {
    // Taken out of the notifier before it is freed, which would otherwise keep a dangling pointer.
    // The view info goes before the owner it was made with.
    GridView()->NavigatorNotifier()->RemoveNavigator(FNavigatorOwner.get());
    FNavigatorViewInfo.reset();
    FNavigatorOwner.reset();
  }
  FNavigatorSite.reset();
  TcxCustomGridViewInfo::DestroyViewInfos(AIsRecreating);
}

TRect TcxCustomGridTableViewInfo::GetNavigatorSiteBounds() {
  TRect r;
  TcxGridSite* site = Site();
  if (!site) return r;
  site->GetClientBounds(r);
  const int left = r.Left;
  // A strip directly under the client area, as high as the horizontal scroll bar. A client bottom
  // of 200, a navigator 90 wide, an offset of 50 and a bar of 17 give left 0, top 200, right 140
  // and bottom 217.
  r = TRect(left, r.Bottom, left + NavigatorSize.cx + GetNavigatorOffset(),
            r.Bottom + site->HScrollBar()->Height());
  return r;
}

TRect TcxCustomGridTableViewInfo::GetNavigatorBounds() {
  TRect r = GetNavigatorSiteBounds();
  // The offset at the right end of the site is not the navigator's own. The maximum keeps the
  // width from going below 0.
  r.Right = std::max(r.Left, r.Right - GetNavigatorOffset());
  return r;
}

void TcxCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& R) {
  if (!IsNavigatorSiteVisible()) return;
  // The scroll bar starts where the navigator's site ends. In a grid narrower than that, the bar
  // shrinks to no width instead of turning inside out: a bar from 0 to 100 beside a site of 140
  // gets the left edge 100.
  R.Left = std::min(R.Left + NavigatorSize.cx + GetNavigatorOffset(), R.Right);
}

void TcxCustomGridTableViewInfo::CalculateNavigator() {
  if (!FNavigatorSite) return;
  FNavigatorSite->Visible = IsNavigatorSiteVisible() && Site();
  if (!FNavigatorSite->Visible) {
    // Zeroed so that nothing computed from NavigatorSize keeps room for a hidden navigator.
    NavigatorSize = TSize(0, 0);
    return;
  }
  GridView()->NavigatorButtons()->SetNavigatorOwner(FNavigatorOwner.get());
  // Measured in a rectangle of no width first: the buttons' own widths.
  TRect site = GetNavigatorSiteBounds();
  FNavigatorOwner->NavigatorRect = TRect(site.Left, site.Top, site.Left, site.Bottom);
  int width, height;
  FNavigatorViewInfo->CalcLayout(width, height);
  NavigatorSize = TSize(width, height);
  // NavigatorSize is known now, so GetNavigatorBounds gives the real rectangle. The view info is
  // marked dirty because its current layout was made for the measuring rectangle.
  FNavigatorOwner->NavigatorRect = GetNavigatorBounds();
  FNavigatorViewInfo->MakeDirty();
  FNavigatorSite->CalculateRect(GetNavigatorSiteBounds());
  FNavigatorViewInfo->ForgetPressed();
}

void TcxCustomGridTableViewInfo::NavigatorSizeChanged() {
  if (GridView()->IsPattern() || !FNavigatorViewInfo) return;
  FNavigatorViewInfo->MakeDirty();
  if (!IsNavigatorSiteVisible()) return;
  // The new size is measured but not stored here. When it equals the old one, a repaint is enough.
  // Otherwise a full layout follows, in which CalculateNavigator stores it and the scroll bar
  // makes room.
  const TSize old = NavigatorSize;
  TRect site = GetNavigatorSiteBounds();
  FNavigatorOwner->NavigatorRect = TRect(site.Left, site.Top, site.Left, site.Bottom);
  int width, height;
  FNavigatorViewInfo->CalcLayout(width, height);
  FNavigatorOwner->NavigatorRect = GetNavigatorBounds();
  if (width == old.cx && height == old.cy) GridView()->InvalidateSite(TRect());
  else GridView()->LayoutChanged(true);
}

void TcxCustomGridTableViewInfo::CalculateParams() {
  ExpandButtonOffset = 3;
  // A side of 9 gives an area of 9 + 2 * 3 = 15. The same width is the indent of one row level, so
  // changing the offset also shifts grouped rows.
  ExpandButtonAreaWidth = ExpandButtonSide() + 2 * ExpandButtonOffset;
}

void TcxCustomGridTableViewInfo::BeforeCalculate() {
  TcxCustomGridViewInfo::BeforeCalculate();
  if (!IsInternalCalculation()) TableController()->BeforeLayoutPass();
}

void TcxCustomGridTableViewInfo::Calculate() {
  // Comes before the records, whose indents and expand buttons use these values.
  CalculateParams();
  FRecordsViewInfo->MainCalculate();
  CalculateNavigator();
}

void TcxCustomGridTableViewInfo::AfterCalculate() {
  TcxCustomGridViewInfo::AfterCalculate();
  // A measuring pass ends here. What follows acts on the view itself: it checks the top record,
  // marks the editor for showing and tells the controller that the layout is done.
  if (IsInternalCalculation()) return;
  TcxCustomGridTableController* c = TableController();
  if (NeedsTopIndexCheck()) c->CheckCoordinates();
  c->SetPendingAutoShow(true);
  c->AfterLayoutPass();
}

void TcxCustomGridTableViewInfo::ControlFocusChanged() {
  TcxCustomGridViewInfo::ControlFocusChanged();
  if (FRecordsViewInfo) FRecordsViewInfo->ControlFocusChanged();
}

bool TcxCustomGridTableViewInfo::IsLaidOutByMaster() const {
  return TcxCustomGridViewInfo::IsLaidOutByMaster() || FirstRecordIndexOverride != -1;
}

TcxCustomGridHitTest* TcxCustomGridTableViewInfo::GetHitTest(const TPoint& P) {
  if (FRecordsViewInfo && PtInRect(ClientBounds, P))
    if (TcxCustomGridHitTest* h = FRecordsViewInfo->GetHitTest(P)) return h;
  // Tested without the ClientBounds check above, since the navigator lies below the client area.
  if (FNavigatorSite && FNavigatorSite->Visible)
    if (TcxCustomGridHitTest* h = FNavigatorSite->GetHitTest(P)) return h;
  return TcxCustomGridViewInfo::GetHitTest(P);
}

bool TcxCustomGridTableViewInfo::NeedsTopIndexCheck() const {
  return TopIndexCheck && !IsInternalCalculation();
}

bool TcxCustomGridTableViewInfo::CanOffset(int, int, int) { return true; }

bool TcxCustomGridTableViewInfo::CanOffsetRecords(int ARecordCount) const {
  // Master rows take the height their place leaves their details: a scroll lays them out anew.
  return FRecordsViewInfo && !IsCalculating() && !GridView()->IsMaster() &&
         FRecordsViewInfo->CanOffset(ARecordCount);
}

// Shifts the finished layout instead of calculating it anew. A call moves either by records or by
// pixels: with a record count other than 0, DX and DY do not move the layout and are only handed
// to the painter.
void TcxCustomGridTableViewInfo::Offset(int ARecordCount, int DX, int DY) {
  if (!CanOffset(ARecordCount, DX, DY)) {
    Recalculate();
    return;
  }
  TcxCustomGridTableController* c = TableController();
  // The controller gets the same calls around a shift as around a full layout pass.
  c->BeforeLayoutPass();
  FRecordsViewInfo->BeforeOffset();
  if (ARecordCount != 0) OffsetRecords(ARecordCount);
  else OffsetPixels(DX, DY);
  c->AfterLayoutPass();
  // The painter moves the pixels that stay and repaints what came into view.
  if (auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(GridView()->Painter()))
    painter->Offset(ARecordCount != 0 ? FRecordsViewInfo->PixelOffset : 0, DX, DY);
  else GridView()->InvalidateSite(TRect());
}

// ---------------------------------------------------------------------------------------------
// Parts

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo), FTableViewInfo(AGridViewInfo) {}

TcxCustomGridPartViewInfo::~TcxCustomGridPartViewInfo() {
  FDestroying = true;
  FTableViewInfo->RemovePart(this);
}

int TcxCustomGridPartViewInfo::GetPartWidth() { return FTableViewInfo->GetClientBounds().Width(); }

TRect TcxCustomGridPartViewInfo::GetBounds() { return FTableViewInfo->GetPartBounds(this); }

void TcxCustomGridPartViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  DefaultViewParams(GridViewInfo(), AParams, clBtnFace, clBtnText);
}

void TcxCustomGridPartViewInfo::CalculateInvisible() {
  // A height of 0 keeps the part out of the sums of top and bottom heights, and the hit test skips
  // it.
  Height = 0;
  Calculate(0, 0, 0, 0);
}

void TcxCustomGridPartViewInfo::CalculateVisible() { CalculateRect(GetBounds()); }

void TcxCustomGridPartViewInfo::CalculatePart() {
  if (IsPartVisible()) CalculateVisible();
  else CalculateInvisible();
}

// ---------------------------------------------------------------------------------------------
// Rows

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo,
                                                   TcxCustomGridRecord* ARecord)
    : TcxCustomGridRecordViewInfo(ARowsViewInfo, ARecord) {
  // The row makes its item in the indicator strip and deletes it in its destructor. Without an
  // indicator the pointer stays null, which the methods below test for.
  if (TcxGridIndicatorViewInfo* indicator = ARowsViewInfo->TableViewInfo()->IndicatorViewInfo())
    FIndicatorItem = indicator->AddRowItem(this);
}

TcxCustomGridRowViewInfo::~TcxCustomGridRowViewInfo() { delete FIndicatorItem; }

void TcxCustomGridRowViewInfo::MainCalculate(int ALeft, int ATop) {
  // Made before the base call because GetBottomPartHeight includes the footers' height, which
  // counts as 0 while there are none.
  FFooters = std::make_unique<TcxGridRowFootersViewInfo>(this);
  TcxCustomGridRecordViewInfo::MainCalculate(ALeft, ATop);
  // The footers begin where the data part ends. A row from 100 to 160 with footers of 20 and a
  // separator of 4 has a bottom part of 24, so they start at 136.
  FFooters->Calculate(GetContentLeft(), Bounds.Bottom - GetBottomPartHeight());
  if (!FIndicatorItem) return;
  TcxGridIndicatorViewInfo* indicator = FIndicatorItem->Indicator();
  FIndicatorItem->Calculate(indicator->Bounds.Left, Bounds.Top, indicator->Bounds.Width(),
                            Bounds.Height());
}

int TcxCustomGridRowViewInfo::FootersHeight() { return FFooters ? FFooters->Height() : 0; }

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetRecordHitTest(const TPoint& P) {
  if (FFooters)
    if (TcxCustomGridHitTest* h = FFooters->GetHitTest(P)) return h;
  TcxCustomGridHitTest* h = TcxCustomGridRecordViewInfo::GetRecordHitTest(P);
  // Only a hit on the row itself, left of its content, becomes a hit on the level indent. What a
  // footer or another layout answered is passed on unchanged.
  if (!h || h->ViewInfo != this || P.X >= GetContentLeft() || LevelIndent() == 0) return h;
  auto* indent = GetHitTestInstance<TcxGridRowLevelIndentHitTest>(P);
  InitHitTest(indent);
  return indent;
}

bool TcxCustomGridRowViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                         TShiftState AShift) {
  TcxCustomGridTableView* view = TableView();
  TcxGridViewDestroyGuard guard(view);
  // The row is looked up again afterwards: focusing it may have laid the rows out anew.
  const int index = GridRecord()->Index();
  const bool onButton = AHitTest && AHitTest->GetHitTestCode() == 103;
  const bool handled = TcxCustomGridRecordViewInfo::MouseDown(AHitTest, AButton, AShift);
  if (!guard.Alive()) return false;
  // The record now at that index may be another one or none at all, so it is used only after the
  // null test below.
  auto* row = dynamic_cast<TcxCustomGridRow*>(view->TableViewData()->RecordAtIndex(index));
  if (!handled || onButton || AButton != mbLeft || !AShift.Contains(ssDouble) || !row ||
      !row->GetExpandOnDblClick())
    return handled;
  // Expanding may free this layout (and a group row its record): nothing after it.
  row->SetExpanded(!row->GetExpanded());
  return true;
}

void TcxCustomGridRowViewInfo::Invalidate() {
  TcxCustomGridRecordViewInfo::Invalidate();
  if (FIndicatorItem) FIndicatorItem->Invalidate();
}

void TcxCustomGridRowViewInfo::OffsetRecord(int DX, int DY) {
  TcxCustomGridRecordViewInfo::OffsetRecord(DX, DY);
  if (FFooters) FFooters->Offset(DX, DY);
  // The indicator item follows the row vertically only, because the strip stays at the left edge
  // when the rows scroll sideways.
  if (FIndicatorItem) FIndicatorItem->Offset(0, DY);
}

TcxGridRowsViewInfo* TcxCustomGridRowViewInfo::RowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(TcxCustomGridRecordViewInfo::RecordsViewInfo());
}

TcxGridTableView* TcxCustomGridRowViewInfo::TableView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridRecordViewInfo::TableView());
}

int TcxCustomGridRowViewInfo::LevelIndent() {
  // With an expand area of 15, a row at level 2 is indented by 30.
  return GridRecord()->Level() * RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
}

int TcxCustomGridRowViewInfo::GetWidth() { return RowsViewInfo()->GetDataWidth(); }

// Places the button by the same rule as CalculateExpandButtonBounds, but within an area the caller
// chooses.
TRect TcxCustomGridRowViewInfo::ExpandButtonIn(const TRect& AArea) {
  TcxGridTableViewInfo* layout = RowsViewInfo()->TableViewInfo();
  const int side = layout->ExpandButtonSide();
  const int left = AArea.Left + layout->ExpandButtonOffset;
  const int top = AArea.Top + (AArea.Height() - side) / 2;
  return TRect(left, top, left + side, top + side);
}

int TcxCustomGridRowViewInfo::SeparatorWidth() {
  return HasSeparator() ? RowsViewInfo()->GetSeparatorWidth() : 0;
}

bool TcxCustomGridRowViewInfo::HasLastHorzGridLine() {
  // The rows layout decides whether closing lines are in use at all, and only the last record gets
  // one.
  return RowsViewInfo()->HasLastHorzGridLine(this) && GridRecord()->GetIsLast();
}

int TcxCustomGridRowViewInfo::GetBottomPartHeight() {
  // The separator and the closing line never both count, since the line requires a separator width
  // of 0.
  return FootersHeight() + SeparatorWidth() +
         (HasLastHorzGridLine() ? RowsViewInfo()->TableViewInfo()->GetGridLineWidth() : 0);
}

TRect TcxCustomGridRowViewInfo::GetSeparatorBounds() {
  TRect r;
  r.Left = GetContentLeft();
  r.Right = r.Left + GetContentWidth();
  TcxCustomGridRecord* record = GridRecord();
  // Under the last row of a group the separator also runs below the group's indent. The loop goes
  // up from level 0 and stops at the first level where the record is not the last. With an area of
  // 15, a level 2 record that is last at both levels gets a separator starting 30 further left.
  for (int i = 0; i < record->Level(); ++i) {
    if (!record->IsLastInGroup(i)) break;
    r.Left -= RowsViewInfo()->TableViewInfo()->ExpandButtonAreaWidth;
  }
  r.Bottom = Bounds.Bottom;
  r.Top = r.Bottom - SeparatorWidth();
  return r;
}

int TcxCustomGridRowViewInfo::CalculateHeight() {
  // Takes the height from the same method CountRecordsFrom uses, so that counting a page and
  // laying it out agree.
  return RowsViewInfo()->RecordHeight(GridRecord()->Index());
}

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(TcxGridRowsViewInfo* ARowsViewInfo,
                                               TcxCustomGridRecord* ARecord)
    : TcxCustomGridRowViewInfo(ARowsViewInfo, ARecord) {
  // One empty slot for each visible column. The cells are made when GetCellViewInfo first asks for
  // them.
  FCells.resize(size_t(TableView()->VisibleColumnCount()));
  FCellsArea = std::make_unique<TcxGridDataRowCellsAreaViewInfo>(this);
  if (GetShowPreview())
    FPreview = std::make_unique<TcxGridPreviewCellViewInfo>(this, TableView()->Preview()->Column());
}

TcxGridDataRowViewInfo::~TcxGridDataRowViewInfo() {
  // Released in the body, because the cells point back to the row and may still use it while they
  // go.
  FPreview.reset();
  FCellsArea.reset();
  FCells.clear();
}

bool TcxGridDataRowViewInfo::PrepareForReuse() {
  // Only the plain data row: the other kinds keep layouts of parts made anew each pass.
  if (typeid(*this) != typeid(TcxGridDataRowViewInfo)) return false;
  TcxCustomGridRecord* record = GridRecord();
  // The record must still be one for which CreateRecordViewInfo would make a plain data row.
  if (!record->GetHasCells() || dynamic_cast<TcxGridMasterDataRow*>(record)) return false;
  return PrepareDataRowForReuse();
}

bool TcxGridDataRowViewInfo::PrepareDataRowForReuse() {
  // A row that had a preview or needs one now is made anew.
  if (FPreview || GetShowPreview()) return false;
  // Everything that can refuse is tested before the first change, so a refused row is not left
  // half reset.
  if (!IsAtRest() || !FCellsArea->IsAtRest()) return false;
  TcxGridIndicatorRowItemViewInfo* indicatorItem = IndicatorItem();
  if (indicatorItem && !indicatorItem->IsAtRest()) return false;
  TcxGridTableView* view = TableView();
  // Columns may have come, gone or changed places. Each slot is matched with the column now at its
  // index, and a cell of another column is freed, to be made anew when the row is calculated.
  FCells.resize(size_t(view->VisibleColumnCount()));
  for (size_t i = 0; i < FCells.size(); ++i)
    if (FCells[i] &&
        (!IsCellVisible(int(i)) || !FCells[i]->PrepareForReuse(view->VisibleColumns(int(i)))))
      FCells[i].reset();
  Calculated = false;
  // MainCalculate sets this rectangle only for an expandable record, so the old one must not stay
  // behind.
  ExpandButtonBounds = TRect();
  ResetParams();
  FCellsArea->Calculated = false;
  FCellsArea->ResetParams();
  // The indicator paints its row cells in the order they were made: the kept one goes last, as
  // a new one would.
  if (indicatorItem) {
    TcxGridIndicatorViewInfo* indicator = indicatorItem->Indicator();
    indicator->RemoveItem(indicatorItem);
    indicator->AddItem(indicatorItem);
    indicatorItem->Calculated = false;
    indicatorItem->ResetParams();
  }
  return true;
}

TcxGridTableDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfo(int AIndex) {
  // An index out of range throws, as the vector's at does. A cell made here has no bounds until
  // CalculateCell has run.
  std::unique_ptr<TcxGridTableDataCellViewInfo>& slot = FCells.at(size_t(AIndex));
  if (!slot)
    slot = std::make_unique<TcxGridDataCellViewInfo>(this, TableView()->VisibleColumns(AIndex));
  return slot.get();
}

TcxGridTableDataCellViewInfo*
TcxGridDataRowViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
  if (FPreview && FPreview->Item() == AItem) return FPreview.get();
  // Asked for each cell a record invalidates or paints: the class info's cast.
  auto* column = ClassCast<TcxGridColumn>(AItem);
  // A hidden column gives no cell. Asking for a visible one makes its cell if there is none yet,
  // so this lookup can change the row.
  const int index = column ? column->VisibleIndex() : -1;
  if (index < 0 || index >= CellCount()) return nullptr;
  return GetCellViewInfo(index);
}

TRect TcxGridDataRowViewInfo::GetCellBounds(TcxCustomGridTableItem* AItem) {
  if (!AItem) return Bounds;
  TcxGridTableDataCellViewInfo* cell = GetCellViewInfoByItem(AItem);
  return cell ? cell->Bounds : TRect();
}

bool TcxGridDataRowViewInfo::GetShowPreview() {
  return TableView()->Preview()->Active() && !GridRecord()->IsNewItemRecord();
}

int TcxGridDataRowViewInfo::PreviewHeight() {
  return FPreview ? RowsViewInfo()->GetPreviewHeight(GridRecord()) : 0;
}

bool TcxGridDataRowCellsAreaViewInfo::FinishesBordersOf(TcxGridTableDataCellViewInfo* ACell) {
  return FinishesCells() && !ACell->IsFocusedCell();
}

bool TcxGridDataRowViewInfo::CellsAreaHasBottomBorder() {
  // The line under the data part belongs to whatever stands lowest there: the cells when the
  // preview is above them, missing or of height 0, and the preview otherwise.
  return !FPreview || PreviewHeight() == 0 || TableView()->Preview()->Place() == ppTop;
}

int TcxGridDataRowViewInfo::CalculateHeight() {
  return TcxCustomGridRowViewInfo::CalculateHeight();
}

// A data part of 50 with a preview of 18 leaves 32 for the cells, wherever the preview stands.
int TcxGridDataRowViewInfo::GetCellsHeight() { return GetDataHeight() - PreviewHeight(); }

// The cells stand under their column headers: the header cell's data left edge and data width
// (without the first column's level indent), automatic widths included.
int TcxGridDataRowViewInfo::GetCellLeft(int AIndex) {
  return RowsViewInfo()->TableViewInfo()->HeaderViewInfo()->Items(AIndex)->GetDataLeft();
}

int TcxGridDataRowViewInfo::GetCellWidth(int AIndex) {
  return RowsViewInfo()->TableViewInfo()->HeaderViewInfo()->Items(AIndex)->RealWidth();
}

int TcxGridDataRowViewInfo::GetCellTop(int) { return CellsAreaBounds.Top; }

int TcxGridDataRowViewInfo::GetCellHeight(int) { return CellHeight; }

bool TcxGridDataRowViewInfo::IsCellVisible(int AIndex) {
  return AIndex >= 0 && AIndex < CellCount();
}

TcxBorders TcxGridDataRowViewInfo::GetCellBorders(bool AIsRight, bool AIsBottom) {
  return RowsViewInfo()->TableViewInfo()->GetCellBorders(AIsRight, AIsBottom);
}

void TcxGridDataRowViewInfo::CalculateCell(int AIndex) {
  TcxGridTableDataCellViewInfo* cell = GetCellViewInfo(AIndex);
  CellsAreaBeforeRecalculation();
  // Makes the cell ask for its style again, since the record's values or its selection may have
  // changed since the last calculation.
  cell->ResetParams();
  TcxBorders borders = GetCellBorders(AIndex + 1 == CellCount(), CellsAreaHasBottomBorder());
  // A preview below the cells draws the line between them and it.
  if (!CellsAreaHasBottomBorder()) borders.Exclude(bBottom);
  cell->SetBorders(borders);
  cell->Calculate(GetCellLeft(AIndex), GetCellTop(AIndex), GetCellWidth(AIndex),
                  GetCellHeight(AIndex));
}

void TcxGridDataRowViewInfo::MainCalculate(int ALeft, int ATop) {
  // The base call sets Bounds, from which the cells area and the preview are cut below.
  TcxCustomGridRowViewInfo::MainCalculate(ALeft, ATop);
  const int preview = PreviewHeight();
  const bool top = TableView()->Preview()->Place() == ppTop;
  CellsAreaBounds = TRect(GetContentLeft(), Bounds.Top, GetContentLeft() + GetContentWidth(),
                          Bounds.Top + GetDataHeight());
  // With the data part from 100 to 150 and a preview of 18, a preview on top gives cells from 118
  // to 150. A preview below gives cells from 100 to 132, and the preview starts at 132.
  if (top) CellsAreaBounds.Top += preview;
  else CellsAreaBounds.Bottom -= preview;
  if (FPreview) {
    FPreview->ResetParams();
    TcxBorders borders{bRight};
    // A preview above the cells leaves the bottom line to them, unless there are no cells.
    if (!top || CellCount() == 0) borders.Include(bBottom);
    FPreview->SetBorders(borders);
    FPreview->Calculate(CellsAreaBounds.Left, top ? Bounds.Top : CellsAreaBounds.Bottom);
  }
  // Set before the loop, because GetCellHeight hands this value to each cell.
  CellHeight = GetCellsHeight();
  for (int i = 0; i < CellCount(); ++i)
    if (IsCellVisible(i)) CalculateCell(i);
  if (FCellsArea->GetVisible()) FCellsArea->CalculateRect(CellsAreaBounds);
}

void TcxGridDataRowViewInfo::OffsetRecord(int DX, int DY) {
  TcxCustomGridRowViewInfo::OffsetRecord(DX, DY);
  OffsetRect(CellsAreaBounds, DX, DY);
  for (int i = 0; i < CellCount(); ++i) {
    std::unique_ptr<TcxGridTableDataCellViewInfo>& cell = FCells[size_t(i)];
    // Three cases: a cell with bounds is shifted, a visible one without bounds is calculated
    // whole, and one out of view is freed on a sideways move, to be made again when it is needed.
    if (!IsCellVisible(i)) {
      if (DX != 0) cell.reset();
    } else if (cell && cell->Calculated) {
      cell->OffsetCell(DX, DY);
    } else {
      CalculateCell(i);
    }
  }
  if (FCellsArea->Calculated) FCellsArea->Offset(DX, DY);
  if (FPreview && FPreview->Calculated) FPreview->OffsetCell(DX, DY);
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetRecordHitTest(const TPoint& P) {
  for (auto& cell : FCells)
    if (cell)
      if (TcxCustomGridHitTest* h = cell->GetHitTest(P)) return h;
  if (FPreview)
    if (TcxCustomGridHitTest* h = FPreview->GetHitTest(P)) return h;
  return TcxCustomGridRowViewInfo::GetRecordHitTest(P);
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridDataRowViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDataRowPainter>(ACanvas, this);
}

bool TcxGridDataRowViewInfo::CanSize() {
  return !GridRecord()->IsNewItemRecord() && TableView()->OptionsCustomize()->DataRowSizing();
}

void TcxGridDataRowViewInfo::CheckRowHeight(int& AHeight) {
  const int preview = PreviewHeight();
  // The option's limits concern the cells alone, so the preview is taken off for the check and put
  // back. For 58 with a preview of 18, the value checked is 40. If the check makes that 44, the
  // result is 62.
  AHeight -= preview;
  TableView()->OptionsView()->CheckDataRowHeight(AHeight);
  AHeight += preview;
}

void TcxGridDataRowViewInfo::SetRowHeight(int Value) {
  // Zero stands for the automatic height and is passed on without subtracting the preview.
  if (Value == 0) {
    TableView()->OptionsView()->SetDataRowHeight(0);
    return;
  }
  // An unchanged height is ignored. Storing it would turn an automatic height into an assigned
  // one, and IsAutoHeight would no longer hold.
  if (Value == GetDataHeight()) return;
  TableView()->OptionsView()->SetDataRowHeight(Value - PreviewHeight());
}

TRect TcxGridDataRowViewInfo::GetFocusRectBounds() {
  TRect r(GetContentLeft(), Bounds.Top, Bounds.Right, Bounds.Top + GetDataHeight());
  // A preview with a background bitmap stays outside the focus rectangle, which then surrounds the
  // cells alone.
  if (FPreview && FPreview->GetBackgroundBitmap()) {
    r.Top = CellsAreaBounds.Top;
    r.Bottom = CellsAreaBounds.Bottom;
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Cells of rows

TcxGridTableViewInfo* TcxGridCellViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}

TColor TcxGridCellViewInfo::GetBorderColor(TcxBorder) {
  return TableViewInfo()->GetGridLineColor();
}

int TcxGridCellViewInfo::GetBorderWidth(TcxBorder) { return TableViewInfo()->GetGridLineWidth(); }

TcxGridDataRowCellsAreaViewInfo::TcxGridDataRowCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow)
    : TcxGridCellViewInfo(ARow) {}

TcxGridDataRowViewInfo* TcxGridDataRowCellsAreaViewInfo::Row() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

bool TcxGridDataRowCellsAreaViewInfo::GetVisible() {
  // The area stands in for the cells when no column is visible, so that the row still has a
  // background and borders.
  return static_cast<TcxGridTableView*>(TableView())->VisibleColumnCount() == 0;
}

TcxBorders TcxGridDataRowCellsAreaViewInfo::GetBorders() {
  if (Row()->CellsAreaHasBottomBorder()) return {bRight, bBottom};
  return {bRight};
}

void TcxGridDataRowCellsAreaViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetRecordContentParams(GridRecord(), nullptr, AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

TcxGridDataCellViewInfo::TcxGridDataCellViewInfo(TcxGridDataRowViewInfo* ARow,
                                                 TcxCustomGridTableItem* AItem)
    : TcxGridTableDataCellViewInfo(ARow, AItem) {}

TcxGridDataRowViewInfo* TcxGridDataCellViewInfo::Row() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}

TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder) {
  return Row()->RowsViewInfo()->TableViewInfo()->GetGridLineColor();
}

int TcxGridDataCellViewInfo::GetBorderWidth(TcxBorder) {
  return Row()->RowsViewInfo()->TableViewInfo()->GetGridLineWidth();
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridDataCellViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDataCellPainter>(ACanvas, this);
}

bool TcxGridDataCellViewInfo::IsMultiLineEdit() {
  // The new-item row keeps its one line.
  return GridRecord() && !GridRecord()->IsNewItemRecord() && Row()->RowsViewInfo()->IsAutoHeight();
}

void TcxGridDataCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  TcxCustomGridRecordsViewInfo* records = RecordViewInfo()->RecordsViewInfo();
  ResetSelected();
  // A selected cell is computed on its own and not stored. Its colours would otherwise be handed
  // to unselected cells of the same column.
  if (!records || Selected()) {
    TcxGridTableDataCellViewInfo::GetViewParams(AParams);
    return;
  }
  if (records->KeptContentParams(Item(), AParams)) return;
  TcxGridTableDataCellViewInfo::GetViewParams(AParams);
  // Asked again because the inherited call has reset the cached answer.
  if (!Selected()) records->KeepContentParams(Item(), AParams);
}

int TcxGridPreviewCellViewInfo::CalculateHeight() { return Row()->PreviewHeight(); }

int TcxGridPreviewCellViewInfo::CalculateWidth() { return Row()->GetContentWidth(); }

TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap() {
  auto* view = static_cast<TcxGridTableView*>(TableView());
  return view->BackgroundBitmaps()->GetBitmap(TcxGridTableBackgroundBitmaps::bbPreview);
}

TRect TcxGridPreviewCellViewInfo::GetTextAreaBounds() {
  TRect r = TcxGridDataCellViewInfo::GetTextAreaBounds();
  TcxGridPreview* preview = static_cast<TcxGridTableView*>(TableView())->Preview();
  // The text area already lies 2 pixels inside each edge, so only the rest of the indent is added.
  // An indent of 20 moves the edge by 18.
  r.Left += preview->LeftIndent() - 2;
  r.Right -= preview->RightIndent() - 2;
  return r;
}

TRect TcxGridPreviewCellViewInfo::GetEditContentOffsets() {
  TcxGridPreview* preview = static_cast<TcxGridTableView*>(TableView())->Preview();
  // Gives the drawing the same side indents that GetTextAreaBounds uses for measuring.
  return TRect(preview->LeftIndent(), 1, preview->RightIndent(), 1);
}

void TcxGridPreviewCellViewInfo::GetViewParams(TcxViewStyleParams& AParams) {
  // A selected preview looks like a selected data cell, and otherwise the preview has a style of
  // its own. The selection is calculated here directly, without the cached answer.
  if (CalculateSelected()) {
    TcxGridDataCellViewInfo::GetViewParams(AParams);
    return;
  }
  auto* view = static_cast<TcxGridTableView*>(TableView());
  static_cast<TcxGridTableViewStyles*>(view->Styles())
      ->GetPreviewParams(GridRecord(), view->Preview()->Column(), AParams);
  if (!AParams.Font)
    if (TcxGridSite* site = GridViewInfo()->Site()) AParams.Font = site->Font();
}

// ---------------------------------------------------------------------------------------------
// TcxGridRowsViewInfo

TcxGridRowsViewInfo::TcxGridRowsViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridRecordsViewInfo(AGridViewInfo) {}

// Out of line: the new-item row's layout class is complete only where its header is included.
TcxGridRowsViewInfo::~TcxGridRowsViewInfo() { FNewItemRow.reset(); }

TcxGridTableViewInfo* TcxGridRowsViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}

TcxGridTableView* TcxGridRowsViewInfo::TableView() const { return TableViewInfo()->GridView(); }

bool TcxGridRowsViewInfo::IsDataRowHeightAssigned() {
  return TableView()->OptionsView()->DataRowHeight() != 0;
}

int TcxGridRowsViewInfo::AdjustRowHeight(int AHeight) {
  const TcxGridLines lines = TableView()->OptionsView()->GridLines();
  // The horizontal line is part of the row's height, so 20 becomes 21 with a line of 1. With
  // vertical lines only or none, nothing is added.
  if (lines == glBoth || lines == glHorizontal) AHeight += TableViewInfo()->GetGridLineWidth();
  return AHeight;
}

int TcxGridRowsViewInfo::CalculateDataRowHeight() {
  TcxGridTableView* view = TableView();
  // An assigned height is taken as it is, with no grid line added to it.
  if (IsDataRowHeightAssigned()) return view->OptionsView()->DataRowHeight();
  return MeasureDataRowHeight();
}

int TcxGridRowsViewInfo::MeasureDataRowHeight() {
  TcxGridTableView* view = TableView();
  TcxCanvas* canvas = TableViewInfo()->GetCanvas();
  TFont* font = TableViewInfo()->Site()->Font();
  int height = 0;
  if (view->VisibleColumnCount() > 0) {
    // The column that needs the most height decides. Without columns, the site's font and 4 pixels
    // of padding are used: a font height of 13 gives 17, or 18 with a grid line of 1.
    for (int i = 0; i < view->VisibleColumnCount(); ++i)
      height = std::max(height, view->VisibleColumns(i)->CalculateDefaultCellHeight(canvas, font));
  } else {
    height = TableViewInfo()->GetFontHeight(font) + 4;
  }
  // A row is at least one pixel high, so that the rows per page never divide by zero.
  return std::max(AdjustRowHeight(height), 1);
}

int TcxGridRowsViewInfo::CalculateGroupRowHeight() {
  TcxGridTableView* view = TableView();
  if (view->OptionsView()->GroupRowHeight() != 0) return view->OptionsView()->GroupRowHeight();
  // The font of the outermost group level's style.
  TcxViewStyleParams params;
  static_cast<TcxGridTableViewStyles*>(view->Styles())->GetGroupParams(nullptr, 0, params);
  const int text =
      TableViewInfo()->GetFontHeight(params.Font ? params.Font : TableViewInfo()->Site()->Font());
  // The row must hold both the text and the expand button. A text of 13 and a button of 9 give 13
  // + 4 = 17, and 18 with a grid line of 1.
  return std::max(AdjustRowHeight(std::max(text, TableViewInfo()->ExpandButtonSide()) + 4), 1);
}

void TcxGridRowsViewInfo::CalculateRowHeights() {
  // Set first, as it is the lower limit of automatic row heights and the basis of the new-item
  // row's height.
  DataRowHeight = CalculateDataRowHeight();
  RowHeight = CalculateRowHeight();
  GroupRowHeight = CalculateGroupRowHeight();
  // Stays 0 when group footers are off, and RecordHeight and PlainRecordHeight read that as no
  // footers at all.
  GroupFooterHeight = 0;
  if (TableView()->OptionsView()->GroupFooters() != gfInvisible)
    if (TcxGridFooterViewInfo* footer = TableViewInfo()->FooterViewInfo()) {
      // The footer's parameters may not have been set up yet, and its height is asked for right
      // after. The separator is taken off because group footers are counted without it.
      footer->EnsureParams();
      GroupFooterHeight = footer->CalculateHeight() - footer->GetSeparatorWidth();
    }
}

int TcxGridRowsViewInfo::GetSeparatorWidth() {
  return TableView()->OptionsView()->RowSeparatorWidth();
}

bool TcxGridRowsViewInfo::HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow) {
  // With vertical lines only, the rows have no line beneath them, so the last row gets one to
  // close the table, unless a separator is there. A null row asks for the separator setting in
  // general.
  if (TableView()->OptionsView()->GridLines() != glVertical) return false;
  return ARow ? ARow->SeparatorWidth() == 0 : GetSeparatorWidth() == 0;
}

int TcxGridRowsViewInfo::GetDataWidth() { return TableViewInfo()->DataWidth(); }

int TcxGridRowsViewInfo::GetPreviewHeight(TcxCustomGridRecord* ARecord) {
  TcxGridTableView* view = TableView();
  TcxGridPreview* preview = view->Preview();
  if (!ARecord || !preview->Active() || !ARecord->GetIsData() || ARecord->IsNewItemRecord())
    return 0;
  auto* entry = dynamic_cast<TcxCustomGridTableViewInfoCacheItem*>(
      view->ViewInfoCache()->GetItem(ARecord->Index()));
  // Zero is a valid stored height too, so the entry has a flag of its own for it.
  if (entry && entry->IsPreviewHeightAssigned()) return entry->PreviewHeight();
  TcxViewStyleParams params;
  static_cast<TcxGridTableViewStyles*>(view->Styles())
      ->GetPreviewParams(ARecord, preview->Column(), params);
  TFont* font = params.Font ? params.Font : TableViewInfo()->Site()->Font();
  const int line = TableViewInfo()->GetFontHeight(font);
  int height = 0;
  if (!preview->AutoHeight()) {
    // Without automatic height each data record gets the same room, text or not: 3 lines of 13
    // give 43.
    height = line * preview->MaxLineCount() + 4;
  } else {
    const AnsiString text = ARecord->GetDisplayText(preview->Column()->Index());
    // An empty text leaves the height at 0, and the row then shows no preview.
    if (!text.empty()) {
      // The text area: the row's content less its right border and the two indents.
      const int width = GetDataWidth() - TableViewInfo()->GetLevelIndent() -
                        TableViewInfo()->GetGridLineWidth() - preview->LeftIndent() -
                        preview->RightIndent();
      TcxCanvas* canvas = TableViewInfo()->GetCanvas();
      canvas->SetFont(font);
      // At least one pixel wide, since indents larger than the row would give a negative width to
      // wrap in.
      TRect r(0, 0, std::max(width, 1), 0);
      canvas->CalculateTextRect(text, r, cxAlignLeft | cxAlignTop | cxWordBreak);
      int textHeight = r.Height();
      if (preview->MaxLineCount() > 0)
        textHeight = std::min(textHeight, line * preview->MaxLineCount());
      height = textHeight + 4;
    }
  }
  // A preview of no height gets no grid line either, so it adds nothing to the row.
  if (height != 0) height = AdjustRowHeight(height);
  if (entry) entry->SetPreviewHeight(height);
  return height;
}

bool TcxGridRowsViewInfo::IsAutoHeight() {
  // An assigned row height wins over CellAutoHeight.
  return TableView()->OptionsView()->CellAutoHeight() && !IsDataRowHeightAssigned();
}

int TcxGridRowsViewInfo::CellTextWidth(int AIndex) {
  // The cell's text area: 2 pixels inside each side of the column's data width.
  return TableViewInfo()->HeaderViewInfo()->Items(AIndex)->RealWidth() - 4;
}

int TcxGridRowsViewInfo::CalculateAutoDataRowHeight(TcxCustomGridRecord* ARecord) {
  TcxGridTableView* view = TableView();
  TcxCanvas* canvas = TableViewInfo()->GetCanvas();
  const int lines = view->OptionsView()->CellTextMaxLineCount();
  int height = 0;
  for (int i = 0; i < view->VisibleColumnCount(); ++i) {
    // A column that has no cell of its own in the row does not influence the height.
    if (!HasCellOfColumn(i)) continue;
    TcxGridColumn* column = view->VisibleColumns(i);
    TcxViewStyleParams params;
    TcxGridCellData(ARecord, column, nullptr).GetContentParams(params);
    TFont* font = params.Font ? params.Font : TableViewInfo()->Site()->Font();
    height = std::max(
        height, column->CalculateCellAutoHeight(canvas, ARecord, font, CellTextWidth(i), lines));
  }
  // The grid line is added before the comparison because DataRowHeight already includes it. A row
  // of short texts is thus no lower than the default.
  return std::max(AdjustRowHeight(height), DataRowHeight);
}

// The height shared by all records, or -1 when it can differ between them: with details, automatic
// heights, previews, group footers or grouping. The last row's extra line is not included. A new
// reason for rows to differ must be added here and in RecordHeight alike, or counting a page goes
// wrong.
int TcxGridRowsViewInfo::PlainRecordHeight() {
  TcxGridTableView* view = TableView();
  if (view->IsMaster() || IsAutoHeight() || view->Preview()->Active() || GroupFooterHeight > 0 ||
      view->DataController()->Groups()->GetGroupingItemCount() > 0)
    return -1;
  return RowHeight + GetSeparatorWidth();
}

int TcxGridRowsViewInfo::LastRowExtraHeight() {
  // The same rule as HasLastHorzGridLine, for counting without a row layout.
  return TableView()->OptionsView()->GridLines() == glVertical && GetSeparatorWidth() == 0
             ? TableViewInfo()->GetGridLineWidth()
             : 0;
}

int TcxGridRowsViewInfo::RecordHeight(int ARecordIndex) {
  // A master row's height depends on its details, an automatic one on its texts: the one its
  // layout or an earlier measure stored, when there is one.
  // Only those two keep a height in the cache entry: a plain row's is the fixed row height, with
  // no entry to look up (counting the rows of a page asks for each one's).
  const bool autoHeight = IsAutoHeight();
  TcxCustomGridTableViewInfoCacheItem* entry = nullptr;
  if (TableView()->IsMaster() || autoHeight) {
    entry = ClassCast<TcxCustomGridTableViewInfoCacheItem>(
        TableView()->ViewInfoCache()->Items(ARecordIndex));
    if (entry && entry->IsHeightAssigned()) return entry->Height();
  }
  TcxCustomGridRecord* record = TableView()->TableViewData()->RecordAtIndex(ARecordIndex);
  // An index without a record counts as a data row.
  const bool data = !record || record->GetIsData();
  int height = data ? RowHeight : GroupRowHeight;
  if (data && record && autoHeight) height = CalculateAutoDataRowHeight(record);
  if (data && record) height += GetPreviewHeight(record);

  height += GetSeparatorWidth();
  if (record && GroupFooterHeight > 0) {
    const TcxGridGroupFootersMode mode = TableView()->OptionsView()->GroupFooters();
    // The record's own level is included, as one row may end several groups and then carries a
    // footer for each that the mode asks for.
    for (int i = 0; i <= record->Level(); ++i)
      if (RowHasGroupFooter(record, i, mode)) height += GroupFooterHeight;
  }
  if (ARecordIndex == TableView()->TableViewData()->GetRecordCount() - 1)
    height += LastRowExtraHeight();
  // Only an automatic height is stored here. A master row's entry is filled by GetHeight from the
  // row's layout, details included, and storing this value would fix it without them.
  if (autoHeight && entry) entry->SetHeight(height);
  return height;
}

void TcxGridRowsViewInfo::Calculate() {
  // Comes first, because the new-item row and the count of fitting rows are built on these
  // heights. RowsAreaBounds then starts as the whole area and loses the new-item row's part.
  CalculateRowHeights();
  TcxCustomGridRecordsViewInfo::Calculate();
  RowsAreaBounds = Bounds;
  CalculateNewItemRow();
  // The rows of the previous layout are laid out again where their records come back; those
  // left over go at the end, however the calculation ends.
  KeepItemsForReuse();
  TScopeExit dropKept([this] { DropKeptItems(); });
  VisibleCount = 0;
  // No room, no rows: an empty area lays out no record (a small one still shows one).
  if (GridViewInfo()->FirstRecordIndex() == -1 || RowsAreaBounds.Height() <= 0) return;
  int top = RowsAreaBounds.Top;
  for (int position = 0; position < MaxCount(); ++position) {
    // The room from this row's top to the bottom of the area, set before the item is made and
    // asked for its height.
    RestHeight = RowsAreaBounds.Bottom - top;
    TcxCustomGridRecordViewInfo* item = GetItem(position);
    if (!item) break;
    const int rowTop = top;
    top += item->GetHeight();
    // The row that no longer fits stays in the list as a partly visible one but is not counted. In
    // an area of 100 with rows of 30, four rows are made and VisibleCount is 3.
    if (top > RowsAreaBounds.Bottom) break;
    // A master row whose details do not fit counts as partly visible however high it is.
    if (item->GetFullHeight() > RowsAreaBounds.Bottom - rowTop) break;
    ++VisibleCount;
    // The area is filled exactly, so no further row is made.
    if (top == RowsAreaBounds.Bottom) break;
  }
  // A single row higher than the area still counts as visible.
  if (VisibleCount == 0 && Count() > 0) VisibleCount = 1;
  // An upward layout only counts rows. They get no bounds, because their tops are not known from
  // this end.
  if (!GridViewInfo()->CalculateDown) return;
  for (int position = 0; position < Count(); ++position)
    Items(position)->MainCalculate(GetItemLeftBound(position), GetItemTopBound(position));
}

int TcxGridRowsViewInfo::GetItemLeftBound(int) {
  // Scrolling to the right by 50 puts the rows 50 further left.
  return RowsAreaBounds.Left - TableViewInfo()->LeftPos();
}

int TcxGridRowsViewInfo::GetItemTopBound(int APosition) {
  if (APosition == 0) return RowsAreaBounds.Top;
  // The row above must have been calculated already, so rows are placed in rising order.
  return Items(APosition - 1)->Bounds.Bottom;
}

int TcxGridRowsViewInfo::GetPixelScrollSize(int ARecordCount) {
  // Sums the first rows in the list, so the caller must ask while the rows that leave or enter
  // stand there. Scrolling down gives a negative result because the content moves up.
  int size = 0;
  for (int i = 0; i < std::abs(ARecordCount) && i < Count(); ++i) size += Items(i)->Bounds.Height();
  return ARecordCount > 0 ? -size : size;
}

void TcxGridRowsViewInfo::OffsetItem(int APosition, int APixelOffset) {
  Items(APosition)->OffsetRecord(0, APixelOffset);
}

void TcxGridRowsViewInfo::CalculateVisibleCount() {
  // Rows that slid below the area go; the rows that now fit below the last one come.
  while (Count() > 1 && Items(Count() - 1)->Bounds.Top >= RowsAreaBounds.Bottom)
    TruncateItems(Count() - 1);
  while (Count() > 0 && Count() < MaxCount() &&
         Items(Count() - 1)->Bounds.Bottom < RowsAreaBounds.Bottom) {
    const int position = Count();
    TcxCustomGridRecordViewInfo* item = GetItem(position);
    if (!item) break;
    item->MainCalculate(GetItemLeftBound(position), GetItemTopBound(position));
  }
  // Counted anew from the bounds: rows wholly inside the area count and a partly shown last one
  // does not, just as in Calculate.
  VisibleCount = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Bounds.Bottom <= RowsAreaBounds.Bottom) ++VisibleCount;
  if (VisibleCount == 0 && Count() > 0) VisibleCount = 1;
}

std::unique_ptr<TcxCustomGridRecordViewInfo>
TcxGridRowsViewInfo::CreateRecordViewInfo(TcxCustomGridRecord* ARecord) {
  // The master test comes first, because a master row is a kind of data row and the cells test
  // below could take it for a plain one. A record that matches none of the tests gets the general
  // row layout.
  if (dynamic_cast<TcxGridMasterDataRow*>(ARecord))
    return std::make_unique<TcxGridMasterDataRowViewInfo>(this, ARecord);
  if (ARecord->GetHasCells()) return std::make_unique<TcxGridDataRowViewInfo>(this, ARecord);
  if (dynamic_cast<TcxGridGroupRow*>(ARecord))
    return std::make_unique<TcxGridGroupRowViewInfo>(this, ARecord);
  return std::make_unique<TcxCustomGridRowViewInfo>(this, ARecord);
}

// ---------------------------------------------------------------------------------------------
// TcxGridTableViewInfo

TcxGridTableViewInfo::TcxGridTableViewInfo(TcxCustomGridView* AGridView)
    : TcxCustomGridTableViewInfo(AGridView) {}

// The parts leave FParts as they go (RemovePart), so they go while the list is still alive; a
// view info freed without Finalize would otherwise reach a destroyed list.
TcxGridTableViewInfo::~TcxGridTableViewInfo() {
  FIndicator.reset();
  FFooter.reset();
  FHeader.reset();
  FGroupByBox.reset();
  FFilter.reset();
}

TcxGridTableView* TcxGridTableViewInfo::GridView() const {
  return static_cast<TcxGridTableView*>(TcxCustomGridTableViewInfo::GridView());
}

TcxGridRowsViewInfo* TcxGridTableViewInfo::RowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo());
}

void TcxGridTableViewInfo::RemovePart(TcxCustomGridPartViewInfo* APart) {
  // The list holds plain pointers, while the members own the parts. Each part calls this from its
  // destructor, and one that is not in the list is ignored.
  auto it = std::find(FParts.begin(), FParts.end(), APart);
  if (it != FParts.end()) FParts.erase(it);
}

void TcxGridTableViewInfo::CreateViewInfos() {
  // The order of adding is the stacking order. GetPartBounds counts back from the last part, so of
  // two parts on the same side the one added later lies nearer to the rows. The records layout
  // comes last, as its rows ask for the indicator when they are made.
  FGroupByBox = std::make_unique<TcxGridGroupByBoxViewInfo>(this);
  AddPart(FGroupByBox.get());
  FHeader = CreateHeaderViewInfo();
  AddPart(FHeader.get());
  FFilter = GetFilterViewInfoClass().Create(this);
  AddPart(FFilter.get());
  FFooter = std::make_unique<TcxGridFooterViewInfo>(this);
  AddPart(FFooter.get());
  FIndicator = std::make_unique<TcxGridIndicatorViewInfo>(this);
  TcxCustomGridTableViewInfo::CreateViewInfos();
}

void TcxGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  // The rows go before the parts, since they own items of the indicator and read the header.
  TcxCustomGridTableViewInfo::DestroyViewInfos(AIsRecreating);
  FIndicator.reset();
  FFooter.reset();
  FHeader.reset();
  FGroupByBox.reset();
  FFilter.reset();
}

std::unique_ptr<TcxGridHeaderViewInfo> TcxGridTableViewInfo::CreateHeaderViewInfo() {
  return std::make_unique<TcxGridHeaderViewInfo>(this);
}

int TcxGridTableViewInfo::GetFooterItemHeight(int, int ALineHeight) { return ALineHeight; }

int TcxGridTableViewInfo::GetFooterItemTopOffset(int, int) { return 0; }

bool TcxGridTableViewInfo::IsFooterItemAtLeftEdge(int AIndex) { return AIndex == 0; }

bool TcxGridTableViewInfo::IsFooterItemAtRightEdge(int AIndex) {
  return AIndex == GridView()->VisibleColumnCount() - 1;
}

std::unique_ptr<TcxCustomGridCellPainter>
TcxGridTableViewInfo::CreateFooterPainter(TcxCanvas* ACanvas, TcxGridFooterViewInfo* AFooter) {
  return std::make_unique<TcxGridFooterPainter>(ACanvas, AFooter);
}

std::unique_ptr<TcxCustomGridRecordsViewInfo> TcxGridTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridRowsViewInfo>(this);
}

int TcxGridTableViewInfo::IndicatorWidth() {
  return GridView()->OptionsView()->Indicator() ? GridView()->OptionsView()->IndicatorWidth() : 0;
}

int TcxGridTableViewInfo::DataWidth() {
  // Kept for one calculation, with 0 meaning not known. Without a width from the header, automatic
  // column width falls back to the table's client width, so that rows without columns still fill
  // it.
  if (FDataWidth == 0) {
    FDataWidth = FHeader->GetDataWidth();
    if (FDataWidth == 0 && GridView()->OptionsView()->ColumnAutoWidth())
      FDataWidth = FTableClientBounds.Width();
  }
  return FDataWidth;
}

TColor TcxGridTableViewInfo::GetGridLineColor() {
  const TColor color = GridView()->OptionsView()->GridLineColor();
  return color == clDefault ? GridView()->GetLookAndFeelPainter()->DefaultGridLineColor() : color;
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRight, bool) {
  switch (GridView()->OptionsView()->GridLines()) {
  case glBoth: return {bRight, bBottom};
  case glNone: return {};
  case glVertical: return {bRight};
  // With horizontal lines only, the last cell also gets a right border, which closes the table on
  // that side.
  case glHorizontal: return AIsRight ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
  }
  return {};
}

int TcxGridTableViewInfo::GetTopPartsHeight() {
  int height = 0;
  // An alignment of 0 stacks a part above the rows and 1 below them. The heights must have been
  // set by Calculate before.
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == 0) height += part->Height;
  return height;
}

int TcxGridTableViewInfo::GetBottomPartsHeight() {
  int height = 0;
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == 1) height += part->Height;
  return height;
}

// Starts from the table's client area and moves outwards over the parts until it reaches the one
// asked for. With the rows starting at 60, a header of 20 and a group-by box of 40 added before
// it, the header gets 40 to 60 and the box 0 to 40. The heights and FTableClientBounds must be
// final by then.
TRect TcxGridTableViewInfo::GetPartBounds(TcxCustomGridPartViewInfo* APart) {
  TRect r = FTableClientBounds;
  // A part that fills the width and does not scroll also covers the space over the indicator.
  if (!APart->GetIsScrollable() && APart->GetIsAutoWidth()) {
    r.Left = ClientBounds.Left;
    r.Right = ClientBounds.Right;
  }
  if (APart->GetIsScrollable()) r.Left -= LeftPos();
  if (!APart->GetIsAutoWidth()) r.Right = r.Left + APart->GetPartWidth();
  for (int i = PartCount() - 1; i >= 0; --i) {
    TcxCustomGridPartViewInfo* part = Parts(i);
    if (part->GetAlignment() == 0) r.Top -= part->Height;
    else r.Bottom += part->Height;
    if (part == APart) break;
  }
  if (APart->GetAlignment() == 0) r.Bottom = r.Top + APart->Height;
  else r.Top = r.Bottom - APart->Height;
  return r;
}

void TcxGridTableViewInfo::Calculate() {
  FDataWidth = 0;
  for (TcxCustomGridPartViewInfo* part : FParts) {
    // The parameters come before the height, which may depend on the font in them. The heights of
    // all parts are needed before the first can be placed.
    part->EnsureParams();
    part->Height = part->IsPartVisible() ? part->CalculateHeight() : 0;
  }
  FTableClientBounds = ClientBounds;
  FTableClientBounds.Left += IndicatorWidth();
  FTableClientBounds.Top += GetTopPartsHeight();
  FTableClientBounds.Bottom -= GetBottomPartsHeight();
  // When the parts need more than the client area has, the rows area gets height 0 instead of a
  // negative one.
  if (FTableClientBounds.Bottom < FTableClientBounds.Top)
    FTableClientBounds.Bottom = FTableClientBounds.Top;
  for (TcxCustomGridPartViewInfo* part : FParts) {
    const int height = part->Height;
    part->CalculatePart();
    // The height from the first loop is put back, whatever CalculatePart left there, because the
    // table's bounds and the other parts' places were computed from it.
    part->Height = part->IsPartVisible() ? height : 0;
  }
  // The indicator starts at the header's top, so it also covers the corner beside the header.
  FIndicator->Calculate(ClientBounds.Left, FTableClientBounds.Top - FHeader->Height);
  // The records come last, since they fill the area the parts have left.
  TcxCustomGridTableViewInfo::Calculate();
  if (GridView()->IsMaster()) UpdateDetailSitesVisibility();
}

bool TcxGridTableViewInfo::IsNavigatorSiteVisible() {
  return GridView()->OptionsView()->Navigator();
}

int TcxGridTableViewInfo::GetNavigatorOffset() {
  return GridView()->OptionsView()->NavigatorOffset();
}

TRect TcxGridTableViewInfo::GetDataAreaBounds() { return RowsViewInfo()->RowsAreaBounds; }

TRect TcxGridTableViewInfo::GetHorzScrollingBounds() {
  TRect r = ClientBounds;
  // The group-by box stays where it is when the columns scroll sideways.
  r.Top += FGroupByBox->Height;
  r.Bottom -= 0;
  return r;
}

TRect TcxGridTableViewInfo::GetVertScrollingBounds() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  TRect r = ClientBounds;
  r.Top = rows->RowsAreaBounds.Top;
  r.Bottom = rows->RowsAreaBounds.Bottom;
  // Right of the rows lies the view's background, the same on every line of the rows area: only
  // the rows' width moves (a narrow view on a wide window moves a fraction of the pixels).
  int right = rows->RowsAreaBounds.Left - LeftPos() + DataWidth();
  for (int i = 0; i < rows->Count(); ++i) right = std::max(right, rows->Items(i)->Bounds.Right);
  r.Right = std::clamp(right, r.Left, r.Right);
  return r;
}

void TcxGridTableViewInfo::CalculateVertScrollRects(int ADelta, TRect& AInvalidRect,
                                                    TRect& AScrollRect) {
  // Every pixel of the rows area moves by ADelta; the strip it leaves is repainted.
  AScrollRect = GetVertScrollingBounds();
  AInvalidRect = AScrollRect;
  if (ADelta < 0) {
    // For a rows area from 60 to 260 and a delta of -40, the pixels from 100 to 260 move up and
    // the strip from 220 to 260 is repainted. The limits make a shift larger than the area leave
    // nothing to move and the whole area to repaint.
    AScrollRect.Top = std::min(AScrollRect.Top - ADelta, AScrollRect.Bottom);
    AInvalidRect.Top = std::max(AInvalidRect.Bottom + ADelta, AInvalidRect.Top);
  } else if (ADelta > 0) {
    AScrollRect.Bottom = std::max(AScrollRect.Bottom - ADelta, AScrollRect.Top);
    AInvalidRect.Bottom = std::min(AInvalidRect.Top + ADelta, AInvalidRect.Bottom);
  }
}

void TcxGridTableViewInfo::CalculateHorzScrollRects(int ADelta, TRect& AInvalidRect,
                                                    TRect& AScrollRect) {
  AScrollRect = GetHorzScrollingBounds();
  AInvalidRect = AScrollRect;
  if (ADelta < 0) {
    // The same split sideways: for an area from 0 to 300 and a delta of -50, the pixels from 50 to
    // 300 move and the strip from 250 to 300 is repainted.
    AScrollRect.Left -= ADelta;
    AInvalidRect.Left = AInvalidRect.Right + ADelta;
  } else if (ADelta > 0) {
    AScrollRect.Right -= ADelta;
    AInvalidRect.Right = AInvalidRect.Left + ADelta;
  }
}

TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(const TPoint& P) {
  // The open customization form stands over the view: what lies under it is the form.
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  TcxGridTableCustomizationForm* form = controller ? controller->CustomizationForm() : nullptr;
  if (form && form->Visible() && Site() &&
      PtInRect(form->BoundsRect(), Site()->ClientToScreen(P))) {
    auto* h = GetHitTestInstance<TcxGridCustomozationFormHitTest>(P);
    InitHitTest(h);
    return h;
  }
  if (PtInRect(ClientBounds, P)) {
    // The order settles who answers where areas meet: the indicator, then the parts that have a
    // height, then the new-item row, and at last the records through the base class.
    if (TcxCustomGridHitTest* h = FIndicator->GetIndicatorHitTest(P)) return h;
    for (TcxCustomGridPartViewInfo* part : FParts)
      if (part->Height > 0)
        if (TcxCustomGridHitTest* h = part->GetPartHitTest(P)) return h;
    if (TcxCustomGridHitTest* h = RowsViewInfo()->GetNewItemRowHitTest(P)) return h;
  }
  return TcxCustomGridTableViewInfo::GetHitTest(P);
}

int TcxGridTableViewInfo::GetNonRecordsAreaHeight(bool AWithScrollBar) {
  int height = GetTopPartsHeight() + GetBottomPartsHeight();
  // The scroll bar counts only when the caller asks for it and it is showing.
  if (AWithScrollBar && Site() && Site()->HScrollBarVisible())
    height += GetSystemScrollBarSize().cy;
  return height;
}

int TcxGridTableViewInfo::LeftPos() {
  auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller());
  return controller ? controller->LeftPos() : 0;
}

int TcxGridTableViewInfo::GetLevelIndent() {
  // Two grouped columns in a master view give three areas, so 45 with an area of 15. The extra one
  // holds the expand button of the master rows.
  return (GridView()->GroupedColumnCount() + (GridView()->IsMaster() ? 1 : 0)) *
         ExpandButtonAreaWidth;
}

int TcxGridTableViewInfo::RowsPerPage() {
  const int row = RowsViewInfo()->GetRowHeightWithSeparator();
  // Before the first layout the heights may still be 0, and the division below would fail.
  if (row <= 0) return 0;
  // Whole rows only. A client height of 300 with parts of 60, a new-item row of 26 and rows of 20
  // leaves 214, which makes 10.
  return (ClientBounds.Height() - GetNonRecordsAreaHeight(false) -
          RowsViewInfo()->NewItemRowHeight()) /
         row;
}

int TcxGridTableViewInfo::GetRecordsCountFromLayout() { return -1; }

int TcxGridTableViewInfo::FitHeightToRecords(int AHeight, int AExtra) {
  const int row = std::max(RowsViewInfo()->RowHeight, 1);
  const int nonRecords = GetNonRecordsAreaHeight(true);
  int n = (AHeight - nonRecords) / row;
  // The height shrinks to whole rows but keeps room for at least one, and for no more than the
  // records and AExtra need. With 250 high, 60 for other areas and rows of 20, n is 9 and the
  // result 240. With only 5 records it is 160.
  n = std::clamp(n, 1, std::max(GridView()->TableViewData()->GetRecordCount() + AExtra, 1));
  return nonRecords + n * row;
}

int TcxGridTableViewInfo::GetHeightForRecordCount(int ACount) {
  return GetNonRecordsAreaHeight(true) + ACount * RowsViewInfo()->RowHeight;
}

// Counts how many records fit into the rows area when the layout starts at AFirst and goes down or
// up. It makes no layouts, so the controller can ask for any start. An index outside the data
// gives 0 and a valid one at least 1.
int TcxGridTableViewInfo::CountRecordsFrom(int AFirst, bool ADown) {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  const int count = GridView()->TableViewData()->GetRecordCount();
  if (AFirst < 0 || AFirst >= count) return 0;
  // May be asked before any layout has set the heights.
  if (rows->RowHeight <= 0) rows->CalculateRowHeights();
  const int area = std::max(rows->Bounds.Height() - rows->NewItemRowHeight(), 0);
  int used = 0, fit = 0;
  // Rows of the fixed height are counted without asking each record (a key that scrolls counts
  // a page or two).
  if (const int plain = rows->PlainRecordHeight(); plain > 0) {
    // This way is taken only when PlainRecordHeight finds all heights equal. The last record's
    // closing line is the one difference left, and it is added when the loop reaches that record.
    const int lastExtra = rows->LastRowExtraHeight();
    for (int i = AFirst; ADown ? i < count : i >= 0; i += ADown ? 1 : -1) {
      used += plain + (i == count - 1 ? lastExtra : 0);
      if (used > area) break;
      ++fit;
      // The area is full, so the next row could not fit. An area of 100 with rows of 20 ends here
      // at 5.
      if (used == area) break;
    }
    // A first row higher than the area still counts, so a caller moving by this number does not
    // stand still.
    return std::max(fit, 1);
  }
  for (int i = AFirst; ADown ? i < count : i >= 0; i += ADown ? 1 : -1) {
    used += rows->RecordHeight(i);
    // A laid-out master row whose details do not fit counts at its full height, as the layout
    // counts it: the last one can then be scrolled to the top to show the most of its details.
    if (TcxCustomGridRecord* record = GridView()->TableViewData()->RecordAtIndex(i))
      if (TcxCustomGridRecordViewInfo* laidOut = record->ViewInfo())
        used += std::max(laidOut->GetFullHeight() - laidOut->GetHeight(), 0);
    // The full height of a master row whose details do not fit is 1,073,741,823. Added to a sum
    // that is still within the area it stays inside the range of int, and the loop ends here
    // before a second one could be added.
    if (used > area) break;
    ++fit;
    if (used == area) break;
  }
  return std::max(fit, 1);
}
