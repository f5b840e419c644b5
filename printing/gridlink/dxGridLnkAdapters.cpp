/*
 * Reads a grid view's data, styles and options for printing and works out where its columns go,
 * through an adapter the factory picks by the class of the view. CalculateGeometry takes the width
 * to fill and runs the measuring steps; for table views these leave column widths and places that
 * stay stored for later reading. ExpandRows goes over levels and clones, opening rows through
 * short-lived adapters that lead back to ExpandRecords. BeforeBuild and AfterBuild enclose a build
 * and have to be paired, because the database adapter switches the view's grid mode off in the
 * first and back on in the second.
 */
#include "printing/gridlink/dxGridLnkAdapters.h"

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDBData.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridDBDataDefinitions.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridFilterBar.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

IMPLEMENT_CLASS_FACTORY(TdxCustomGridViewAdapter, TdxCustomClassMapItem)
IMPLEMENT_CLASS_FACTORY(TdxCustomGridTableViewAdapter, TdxCustomGridViewAdapter)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewAdapter, TdxCustomGridTableViewAdapter)
IMPLEMENT_CLASS_FACTORY(TdxGridDBTableViewAdapter, TdxGridTableViewAdapter)
IMPLEMENT_CLASS(TdxGridViewAdaptersFactory, TBasedxPSSingleton)

TdxGridViewAdaptersFactory::TdxGridViewAdaptersFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {}

TdxGridViewAdapterClass
TdxGridViewAdaptersFactory::GetAdapterClass(TcxCustomGridView* AView) const {
  return FindClass(AView);
}

// Gives null when no adapter class is found for the view, so callers have to test the result, as
// ExpandView does. The master is set after construction: an adapter's constructor sees the view
// alone and must not rely on FMasterViewAdapter.
std::unique_ptr<TdxCustomGridViewAdapter>
TdxGridViewAdaptersFactory::CreateAdapter(TdxCustomGridViewAdapter* AMaster,
                                          TcxCustomGridView* AView) const {
  TdxGridViewAdapterClass cls = GetAdapterClass(AView);
  if (!cls) return nullptr;
  std::unique_ptr<TdxCustomGridViewAdapter> adapter = cls.Create(AView);
  adapter->FMasterViewAdapter = AMaster;
  return adapter;
}

// Has to run before the first view is measured or expanded: CreateAdapter gives null for a view
// kind the factory does not know, and ExpandView then passes over that view without an error.
void dxGridLinkRegisterAdapters() {
  TdxGridViewAdaptersFactory* f = TdxGridViewAdaptersFactory::Instance();
  f->Register(TdxGridViewAdapterClass::Of<TdxCustomGridViewAdapter>());
  f->Register(TdxGridViewAdapterClass::Of<TdxCustomGridTableViewAdapter>());
  f->Register(TdxGridViewAdapterClass::Of<TdxGridTableViewAdapter>());
  f->Register(TdxGridViewAdapterClass::Of<TdxGridDBTableViewAdapter>());
}

// ---------------------------------------------------------------------------------------------
TClass TdxCustomGridViewAdapter::GridViewClass() { return TcxCustomGridView::StaticClass(); }

std::unique_ptr<TdxCustomGridViewAdapter>
TdxCustomGridViewAdapter::Create(TdxCustomGridViewAdapter* AMaster, TcxCustomGridView* AView) {
  return TdxGridViewAdaptersFactory::Instance()->CreateAdapter(AMaster, AView);
}

// The width is stored before anything else because Calculate reads it back when columns share the
// available width. The guard is set up after BeforeCalculate has succeeded, so AfterCalculate also
// runs when Calculate throws, but not when BeforeCalculate itself does.
void TdxCustomGridViewAdapter::CalculateGeometry(int AAvailableWidth) {
  FAvailableWidth = AAvailableWidth;
  BeforeCalculate();
  TScopeExit after([this] { AfterCalculate(); });
  Calculate();
}

// Works in turns with ExpandView, which calls this method again on the adapter it makes for a
// clone. The recursion ends at a view with a CloneCount of 0.
void TdxCustomGridViewAdapter::ExpandClones(bool AExpandMasterRows, bool AExpandGroupRows) {
  for (int i = 0; i < FGridView->CloneCount(); ++i)
    TdxCustomGridTableViewAdapter::ExpandView(FGridView->Clones(i), AExpandMasterRows,
                                              AExpandGroupRows);
}

// The style of a caption comes from the level above, while the level passed on is this view's own.
// The master adapter is asked first, then the master view of the grid itself, which covers
// adapters made with a null master; with neither, the grid's root level styles decide.
void TdxCustomGridViewAdapter::GetCaptionParams(TcxViewStyleParams& AParams) {
  TcxGridLevel* level = GetLevel();
  TcxCustomGridView* masterView = FGridView->GetMasterView();
  if (FMasterViewAdapter && FMasterViewAdapter->GetLevel())
    FMasterViewAdapter->GetLevel()->Styles()->GetTabParams(level, AParams);
  else if (masterView && masterView->Level())
    masterView->Level()->Styles()->GetTabParams(level, AParams);
  else GetRootLevelTabParams(AParams);
}

// Fixed system colours for view kinds that have no filter box style to offer; the table view
// adapter replaces them with the view's own style.
void TdxCustomGridViewAdapter::GetFilterBoxParams(TcxViewStyleParams& AParams) {
  AParams = TcxViewStyleParams();
  AParams.Color = clBtnShadow;
  AParams.Font = nullptr;
  AParams.TextColor = clWindow;
}

// Without a grid the parameters stay as default-constructed, so the caller still gets initialised
// values.
void TdxCustomGridViewAdapter::GetRootLevelTabParams(TcxViewStyleParams& AParams) {
  AParams = TcxViewStyleParams();
  if (TcxCustomGrid* grid = GetGrid()) grid->RootLevelStyles()->GetTabParams(GetLevel(), AParams);
}

// The grid is locked for the whole walk so that the many expansions do not each update it. The
// guard unlocks it on the early return and on an exception too; a view without a grid is expanded
// with no lock.
void TdxCustomGridViewAdapter::ExpandRows(bool AExpandMasterRows, bool AExpandGroupRows,
                                          bool ARecursive) {
  TcxCustomGrid* grid = GetGrid();
  if (grid) grid->BeginUpdate();
  TScopeExit unlock([grid] {
    if (grid) grid->EndUpdate();
  });
  TcxGridLevel* level = GetLevel();
  // Without a level there is no tree to go down, so ARecursive has no effect here and just this
  // view and its clones are expanded.
  if (!level) {
    TdxCustomGridTableViewAdapter::ExpandView(FGridView, AExpandMasterRows, AExpandGroupRows);
    return;
  }
  // A lambda cannot name itself, so it receives itself as an argument to recurse. The walk starts
  // at the level's own view, which need not be FGridView, and goes down through visible levels
  // alone. For a level with two visible children and no grandchildren it makes three visits if
  // ARecursive is set, and one if not.
  auto walk = [&](auto& self, TcxGridLevel* ALevel) -> void {
    if (ALevel->GridView())
      TdxCustomGridTableViewAdapter::ExpandView(ALevel->GridView(), AExpandMasterRows,
                                                AExpandGroupRows);
    if (!ARecursive) return;
    for (int i = 0; i < ALevel->VisibleCount(); ++i) self(self, ALevel->VisibleItems(i));
  };
  walk(walk, level);
}

int TdxCustomGridViewAdapter::GetLevelDepth() const {
  return GetLevel() ? GetLevel()->GetDepth() : 0;
}
AnsiString TdxCustomGridViewAdapter::GetCaption() const {
  return GetLevel() ? GetLevel()->Caption() : AnsiString();
}
// The frame around a detail is an option of the parent level, not of the level shown in it.
// Without a parent level the colour is clDefault and the width below is 0.
TColor TdxCustomGridViewAdapter::GetDetailsFrameColor() const {
  TcxGridLevel* parent = GetParentLevel();
  return parent ? parent->Options()->DetailFrameColor() : clDefault;
}
int TdxCustomGridViewAdapter::GetDetailsFrameWidth() const {
  TcxGridLevel* parent = GetParentLevel();
  return parent ? parent->Options()->DetailFrameWidth() : 0;
}
bool TdxCustomGridViewAdapter::IsMaster() const { return FGridView->IsMaster(); }
TcxCustomGrid* TdxCustomGridViewAdapter::GetGrid() const { return FGridView->Grid(); }
TcxGridLevel* TdxCustomGridViewAdapter::GetLevel() const { return FGridView->Level(); }
TcxGridLevel* TdxCustomGridViewAdapter::GetParentLevel() const {
  return GetLevel() ? GetLevel()->Parent() : nullptr;
}
int TdxCustomGridViewAdapter::GetGridClientWidth() const {
  TcxCustomGrid* grid = GetGrid();
  return grid ? grid->ClientWidth() : 0;
}
TcxCustomDataController* TdxCustomGridViewAdapter::GetDataController() const {
  return FGridView->DataController();
}
TcxDataFilterCriteria* TdxCustomGridViewAdapter::GetFilter() const {
  TcxCustomDataController* data = GetDataController();
  return data ? data->Filter() : nullptr;
}
bool TdxCustomGridViewAdapter::IsFilterActive() const {
  TcxDataFilterCriteria* filter = GetFilter();
  return filter && filter->Active();
}
// Emptiness is judged by the text the filter builds, not by its Active state, so this and
// IsFilterActive answer separate questions. A missing data controller or filter counts as empty.
bool TdxCustomGridViewAdapter::IsFilterEmpty() const {
  TcxDataFilterCriteria* filter = GetFilter();
  return !filter || filter->BuildFilterText(true).empty();
}
AnsiString TdxCustomGridViewAdapter::GetFilterText() const {
  TcxDataFilterCriteria* filter = GetFilter();
  const AnsiString text = filter ? filter->BuildFilterText(true) : AnsiString();
  // The grid's own text, so that the report and the grid's filter bar say the same.
  return text.empty() ? GetResourceString(&scxGridFilterIsEmpty) : text;
}

// ---------------------------------------------------------------------------------------------
TdxCustomGridTableViewAdapter::TdxCustomGridTableViewAdapter(TcxCustomGridView* AGridView)
    : TdxCustomGridViewAdapter(AGridView),
      FRecordHelpersCache(std::make_unique<TdxRecordHelpersCache>(this)) {}

// Defined here, where the cache's class is complete, which unique_ptr needs in order to delete it.
TdxCustomGridTableViewAdapter::~TdxCustomGridTableViewAdapter() = default;

TClass TdxCustomGridTableViewAdapter::GridViewClass() {
  return TcxCustomGridTableView::StaticClass();
}

// The cast is unchecked, so the adapter must have been made for a table view; creating it through
// the factory, which goes by the view's class, is what keeps this true.
TcxCustomGridTableView* TdxCustomGridTableViewAdapter::TableView() const {
  return static_cast<TcxCustomGridTableView*>(GridView());
}

// The view info is brought up to date first because the column widths are read from its header
// afterwards; without this step they could come from an earlier layout.
void TdxCustomGridTableViewAdapter::BeforeCalculate() {
  TdxCustomGridViewAdapter::BeforeCalculate();
  GridView()->ViewInfo()->Recalculate();
}

// Groups open before master rows because records inside a collapsed group are not among the view's
// rows until the group is open. In the other order, their details could be missed.
void TdxCustomGridTableViewAdapter::ExpandRecords(bool AExpandMasterRows, bool AExpandGroupRows) {
  if (AExpandGroupRows) ExpandGroupRows();
  if (AExpandMasterRows) ExpandMasterRows(AExpandGroupRows);
}

// A view with nothing selected itself still counts as having a selection if one of its rows has
// selected children. The callback clears AGoOn at the first such row, which ends the loop early,
// and the negation turns that early end into true.
bool TdxCustomGridTableViewAdapter::HasSelection() {
  if (GetSelectedCount() > 0) return true;
  return !ForEachRow(false, [this](TcxCustomGridRecord* ARow, bool& AGoOn) {
    TdxCustomGridRecordHelper* helper = GetRecordHelper(ARow);
    if (helper && helper->HasSelectedChildren()) AGoOn = false;
  });
}

int TdxCustomGridTableViewAdapter::GetRowCount() {
  return TableView()->TableViewData()->GetRecordCount();
}

TcxCustomGridRecord* TdxCustomGridTableViewAdapter::GetRow(int AIndex) {
  return TableView()->TableViewData()->GetRecord(AIndex);
}

void TdxCustomGridTableViewAdapter::GetContentParams(TcxCustomGridRecord* ARecord,
                                                     TcxCustomGridTableItem* AItem,
                                                     TcxViewStyleParams& AParams) {
  // The cell's style as the screen shows it unselected; a record's own style without an item.
  if (AItem) TcxGridCellData(ARecord, AItem, nullptr).GetContentParams(AParams);
  else TableView()->Styles()->GetContentParams(ARecord, nullptr, AParams);
}

void TdxCustomGridTableViewAdapter::ExpandGroupRows() {
  GetDataController()->Groups()->FullExpand();
}

// The view's OptionsView: cells wrap their texts and rows grow to fit them.
bool TdxCustomGridTableViewAdapter::CellAutoHeight() { return Options()->CellAutoHeight(); }

TColor TdxCustomGridTableViewAdapter::GetGridLineColor() {
  return GridView()->GetLookAndFeelPainter()->DefaultGridLineColor();
}

// Properties set on the item win over those of its repository item. The result is null when there
// are neither, and the record plays no part in the choice here. AItem must not be null.
TcxCustomEditProperties*
TdxCustomGridTableViewAdapter::GetItemProperties(TcxCustomGridTableItem* AItem,
                                                 TcxCustomGridRecord*) {
  if (TcxCustomEditProperties* p = AItem->GetActualProperties()) return p;
  TcxEditRepositoryItem* repository = AItem->GetRepositoryItem();
  return repository ? repository->Properties() : nullptr;
}

// Without MultiSelect the count is 0 whatever the data controller would report, so HasSelection
// then depends on the details alone.
int TdxCustomGridTableViewAdapter::GetSelectedCount() {
  TcxCustomDataController* data = GetDataController();
  return data->MultiSelect() ? data->GetSelectedCount() : 0;
}

// The view's OptionsView: a cut cell text ends in "...".
bool TdxCustomGridTableViewAdapter::CellEndEllipsis() { return Options()->CellEndEllipsis(); }

TcxCustomGridTableOptionsView* TdxCustomGridTableViewAdapter::Options() const {
  return static_cast<TcxCustomGridTableOptionsView*>(TableView()->OptionsView());
}

TdxCustomGridRecordHelper*
TdxCustomGridTableViewAdapter::GetRecordHelper(TcxCustomGridRecord* ARow) {
  return FRecordHelpersCache->GetHelper(ARow);
}

// The adapter lives just for this call and has no master. That is enough, because expanding
// changes the view itself and the rows stay open after the adapter is gone. Whoever wants the old
// state back has to collapse them.
void TdxCustomGridTableViewAdapter::ExpandView(TcxCustomGridView* AView, bool AExpandMasterRows,
                                               bool AExpandGroupRows) {
  std::unique_ptr<TdxCustomGridViewAdapter> adapter =
      TdxGridViewAdaptersFactory::Instance()->CreateAdapter(nullptr, AView);
  if (!adapter) return;
  adapter->ExpandRecords(AExpandMasterRows, AExpandGroupRows);
  adapter->ExpandClones(AExpandMasterRows, AExpandGroupRows);
}

// ---------------------------------------------------------------------------------------------
TdxGridTableViewAdapter::TdxGridTableViewAdapter(TcxCustomGridView* AGridView)
    : TdxCustomGridTableViewAdapter(AGridView) {}

TClass TdxGridTableViewAdapter::GridViewClass() { return TcxGridTableView::StaticClass(); }

TcxGridTableView* TdxGridTableViewAdapter::TableView() const {
  return static_cast<TcxGridTableView*>(GridView());
}

void TdxGridTableViewAdapter::BeforeBuild() {
  TdxCustomGridTableViewAdapter::BeforeBuild();
  TableView()->SizeChanged();
}

// The order matters: the places are running sums of the widths, so the widths have to be ready
// first.
void TdxGridTableViewAdapter::Calculate() {
  TdxCustomGridTableViewAdapter::Calculate();
  CalculateColumnWidths();
  CalculateColumnPlaces();
}

// Each grouped column adds one indent to those of the base class. GetIndentsWidth must count the
// same way: with two grouped columns and an indent width of 18, both add two indents, 36 in all.
int TdxGridTableViewAdapter::GetIndentCount() {
  return TdxCustomGridTableViewAdapter::GetIndentCount() + GetGroupedColumnCount();
}

int TdxGridTableViewAdapter::GetIndentWidth() {
  return static_cast<TcxGridTableViewInfo*>(TableView()->ViewInfo())->ExpandButtonAreaWidth;
}

// The sum of the column widths, without indents or indicator. It is 0 until CalculateGeometry has
// filled the widths, and afterwards equals the Right of the last column place.
int TdxGridTableViewAdapter::GetViewWidth() {
  int width = 0;
  for (int w : FColumnWidths) width += w;
  return width;
}

int TdxGridTableViewAdapter::GetIndentsWidth() {
  return TdxCustomGridTableViewAdapter::GetIndentsWidth() +
         GetIndentWidth() * GetGroupedColumnCount();
}

void TdxGridTableViewAdapter::GetFilterBoxParams(TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetViewParams(TcxGridTableViewStyles::vsFilterBox, nullptr, nullptr,
                                       AParams);
}

// Holds for records of a single line alone: with FRecordLineCount at 2 the answer is false even
// when the view's option is on. HeaderAutoHeight follows the same rule.
bool TdxGridTableViewAdapter::CellAutoHeight() {
  return TdxCustomGridTableViewAdapter::CellAutoHeight() && FRecordLineCount == 1;
}

// clDefault means that the view sets no colour of its own, and the look and feel painter then
// supplies it.
TColor TdxGridTableViewAdapter::GetGridLineColor() {
  const TColor color = TableView()->OptionsView()->GridLineColor();
  return color != clDefault ? color : TdxCustomGridTableViewAdapter::GetGridLineColor();
}

TcxGridHeaderViewInfo* TdxGridTableViewAdapter::GetHeaderViewInfo() {
  return static_cast<TcxGridTableViewInfo*>(TableView()->ViewInfo())->HeaderViewInfo();
}

// A column the user cannot resize is marked as fixed, so that sharing out the available width
// leaves it at its present width and adjusts the others.
void TdxGridTableViewAdapter::InitAutoWidthItem(TcxAutoWidthItem* AItem, TcxGridColumn* AColumn,
                                                int) {
  TcxGridHeaderViewInfo* header = GetHeaderViewInfo();
  AItem->MinWidth = header->GetColumnMinWidth(AColumn);
  AItem->Width = header->GetColumnWidth(AColumn);
  AItem->Fixed = !AColumn->CanHorzSize();
}

// With ColumnAutoWidth the columns share the available width, and results are read back by the
// order in which the items were added. Otherwise the grid's own widths are taken and
// AvailableWidth is not looked at, so the sum may be smaller or larger than it. The vector is
// reset each time, so columns hidden since the last calculation leave nothing behind.
void TdxGridTableViewAdapter::CalculateColumnWidths() {
  const int count = GetColumnCount();
  FColumnWidths.assign(size_t(count), 0);
  TcxGridHeaderViewInfo* header = GetHeaderViewInfo();
  if (TableView()->OptionsView()->ColumnAutoWidth()) {
    TcxAutoWidthObject widths(count);
    for (int i = 0; i < count; ++i) InitAutoWidthItem(widths.AddItem(), GetColumn(i), i);
    widths.SetAvailableWidth(AvailableWidth());
    widths.Calculate();
    for (int i = 0; i < count; ++i) FColumnWidths[size_t(i)] = widths.Items(i)->AutoWidth;
  } else {
    for (int i = 0; i < count; ++i) FColumnWidths[size_t(i)] = header->GetColumnWidth(GetColumn(i));
  }
}

// Lays the columns side by side from 0, each Right being the next Left. Widths of 50, 80 and 30
// give 0 to 50, 50 to 130 and 130 to 160.
void TdxGridTableViewAdapter::CalculateColumnPlaces() {
  FColumnPlaces.assign(FColumnWidths.size(), TdxGridColumnPlace());
  int left = 0;
  for (size_t i = 0; i < FColumnWidths.size(); ++i) {
    FColumnPlaces[i].Left = left;
    FColumnPlaces[i].Right = left + FColumnWidths[i];
    left = FColumnPlaces[i].Right;
  }
}

bool TdxGridTableViewAdapter::HeaderAutoHeight() {
  return FRecordLineCount == 1 && TableView()->OptionsView()->HeaderAutoHeight();
}

// A hidden indicator takes no room, whatever width is stored in the options.
int TdxGridTableViewAdapter::GetIndicatorWidth() {
  TcxGridTableOptionsView* o = TableView()->OptionsView();
  return o->Indicator() ? o->IndicatorWidth() : 0;
}

// A footer style set on the column comes first; otherwise the view's styles decide, and they still
// receive the column. A null AColumn is allowed and goes to the view's styles. GetHeaderParams
// chooses in the same way.
void TdxGridTableViewAdapter::GetFooterParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                              TcxViewStyleParams& AParams) {
  if (AColumn && AColumn->Styles()->Footer()) AColumn->Styles()->GetFooterParams(ARecord, AParams);
  else TableView()->Styles()->GetFooterParams(ARecord, AColumn, AParams);
}

void TdxGridTableViewAdapter::GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel,
                                             TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetGroupParams(ARecord, ALevel, AParams);
}

void TdxGridTableViewAdapter::GetHeaderParams(TcxGridColumn* AColumn, TcxViewStyleParams& AParams) {
  if (AColumn && AColumn->Styles()->Header()) AColumn->Styles()->GetHeaderParams(AParams);
  else TableView()->Styles()->GetHeaderParams(AColumn, AParams);
}

void TdxGridTableViewAdapter::GetPreviewParams(TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                               TcxViewStyleParams& AParams) {
  TableView()->Styles()->GetPreviewParams(ARecord, AColumn, AParams);
}

// The index counts visible columns, as do the AColumnIndex arguments of the summary methods and
// the stored widths and places. Showing, hiding or moving a column after the calculation makes the
// stored values stale.
TcxGridColumn* TdxGridTableViewAdapter::GetColumn(int AIndex) const {
  return TableView()->VisibleColumns(AIndex);
}
int TdxGridTableViewAdapter::GetColumnCount() const { return TableView()->VisibleColumnCount(); }
TcxGridColumn* TdxGridTableViewAdapter::GetGroupedColumn(int ALevel) const {
  return TableView()->GroupedColumns(ALevel);
}
int TdxGridTableViewAdapter::GetGroupedColumnCount() const {
  return TableView()->GroupedColumnCount();
}

// An empty result may mean that no summary is linked to the column or that its text is empty;
// HasFooterSummary tells the two apart.
AnsiString TdxGridTableViewAdapter::GetFooterSummaryText(int AColumnIndex) {
  TcxDataSummary* summary = GetDataController()->Summary();
  const int index = summary->FooterSummaryItems()->IndexOfItemLink(GetColumn(AColumnIndex));
  return index < 0 ? AnsiString() : summary->GetFooterSummaryText(index);
}

bool TdxGridTableViewAdapter::HasFooterSummary(int AColumnIndex) {
  return GetDataController()->Summary()->FooterSummaryItems()->IndexOfItemLink(
             GetColumn(AColumnIndex)) >= 0;
}

// The summary is looked up by level as well as by column, so a column can have a footer summary at
// one group level and none at another. The row index then picks the group whose value is shown.
AnsiString TdxGridTableViewAdapter::GetGroupFooterSummaryText(int ARowIndex, int ALevel,
                                                              int AColumnIndex) {
  TcxDataSummary* summary = GetDataController()->Summary();
  const int index = summary->GetGroupFooterSummaryIndex(ALevel, GetColumn(AColumnIndex));
  return index < 0 ? AnsiString() : summary->GetGroupFooterSummaryText(ARowIndex, ALevel, index);
}

bool TdxGridTableViewAdapter::HasGroupFooterSummary(int ALevel, int AColumnIndex) {
  return GetDataController()->Summary()->GetGroupFooterSummaryIndex(ALevel,
                                                                    GetColumn(AColumnIndex)) >= 0;
}

// Tells whether footer number AIndex follows the row. With gfAlwaysVisible, number 0 is reserved
// for a collapsed group's own footer, and the enclosing groups move up by one. A collapsed group
// row at level 1 that is last in its parent thus has footers 0 and 1 in that mode, but just footer
// 0 when footers show for expanded groups alone.
bool TdxGridTableViewAdapter::HasGroupFooter(TcxCustomGridRecord* ARow, int AIndex) {
  const TcxGridGroupFootersMode mode = GetGroupFootersMode();
  if (mode == gfInvisible) return false;
  const bool groupRow = ARow->Is<TcxGridGroupRow>();
  if (mode == gfAlwaysVisible) {
    // A collapsed group shows its own footer.
    if (AIndex == 0 && groupRow && !ARow->GetExpanded()) return true;
    --AIndex;
  }
  return AIndex >= 0 && AIndex < ARow->Level() && ARow->IsLastInGroup(AIndex);
}

// The loop includes Level itself because of the shift in gfAlwaysVisible mode. The count is not a
// range of indexes: a data row at level 2 that ends both its groups has footers 1 and 2 in that
// mode, giving 2 although footer 0 is absent. Ask HasGroupFooter about each index.
int TdxGridTableViewAdapter::GetGroupFooterCount(TcxCustomGridRecord* ARow) {
  int count = 0;
  for (int i = 0; i <= ARow->Level(); ++i)
    if (HasGroupFooter(ARow, i)) ++count;
  return count;
}

int TdxGridTableViewAdapter::GetExpandButtonSize() {
  return static_cast<TcxGridTableViewInfo*>(TableView()->ViewInfo())->ExpandButtonSide();
}

TcxGridLines TdxGridTableViewAdapter::GetGridLines() const {
  return TableView()->OptionsView()->GridLines();
}
bool TdxGridTableViewAdapter::HasHorzGridLines() const {
  return GetGridLines() == glBoth || GetGridLines() == glHorizontal;
}
bool TdxGridTableViewAdapter::HasVertGridLines() const {
  return GetGridLines() == glBoth || GetGridLines() == glVertical;
}
TcxGridGroupFootersMode TdxGridTableViewAdapter::GetGroupFootersMode() const {
  return TableView()->OptionsView()->GroupFooters();
}
bool TdxGridTableViewAdapter::HeaderEndEllipsis() const {
  return TableView()->OptionsView()->HeaderEndEllipsis();
}
TcxGridColumn* TdxGridTableViewAdapter::GetPreviewColumn() const {
  return TableView()->Preview()->Column();
}
int TdxGridTableViewAdapter::GetPreviewLeftIndent() const {
  return TableView()->Preview()->LeftIndent();
}
int TdxGridTableViewAdapter::GetPreviewRightIndent() const {
  return TableView()->Preview()->RightIndent();
}
TcxGridPreviewPlace TdxGridTableViewAdapter::GetPreviewPlace() const {
  return TableView()->Preview()->Place();
}
TColor TdxGridTableViewAdapter::GetRowSeparatorColor() const {
  return TableView()->OptionsView()->RowSeparatorColor();
}
int TdxGridTableViewAdapter::GetRowSeparatorWidth() const {
  return TableView()->OptionsView()->RowSeparatorWidth();
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridDBTableViewAdapter::GridViewClass() { return TcxGridDBTableView::StaticClass(); }

// Goes through the database view's own DataController because the general data controller type of
// the base adapter does not offer the grid mode.
TcxDBDataModeController* TdxGridDBTableViewAdapter::GetDataModeController() const {
  return static_cast<TcxGridDBTableView*>(GridView())->DataController()->DataModeController();
}

// In grid mode the controller holds just part of the dataset's records, so it is switched off for
// the build to reach them all. AfterBuild undoes the steps in reverse order and has to follow even
// a failed build, or the user's view stays out of grid mode.
void TdxGridDBTableViewAdapter::BeforeBuild() {
  TdxGridTableViewAdapter::BeforeBuild();
  SaveAndClearGridMode();
}

void TdxGridDBTableViewAdapter::AfterBuild() {
  RestoreGridMode();
  TdxGridTableViewAdapter::AfterBuild();
}

// Call it once before each Restore. A second call in a row would find the mode already off and
// record false, and Restore would then leave it off.
void TdxGridModeKeeper::SaveAndClear(TcxDBDataModeController* AController) {
  FWasOn = AController->GridMode();
  if (FWasOn) AController->SetGridMode(false);
}

// The flag is cleared before the mode is set, so a repeated call does nothing. If the mode was off
// at the start, the controller is not touched.
void TdxGridModeKeeper::Restore(TcxDBDataModeController* AController) {
  if (!FWasOn) return;
  FWasOn = false;
  AController->SetGridMode(true);
}
