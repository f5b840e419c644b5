/*
 * Walks a grid table view and writes it to an export provider as styled cells. DoExport runs
 * ExportToProvider, may close the right edge, and commits; ExportToProvider opens rows if asked,
 * builds the column map, registers styles, collects the selected records, counts the rows, sets
 * the provider's range and writes row by row. Style numbers, column kinds, the header line and the
 * kinds of the walked records are computed ahead and kept in fields that the writing steps read,
 * so the order matters. An expanded master row starts a child exporter for its detail view, whose
 * result goes into one merged cell.
 */
#include "export/cxGridTableViewExport.h"

#include <cstring>
#include <typeinfo>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TcxGridTableViewExport, TcxGridCustomExport)

namespace {

// A style layered with colour, text colour and font.
void Merge(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle) {
  cxGridExportApplyStyle(AStyle, ACellStyle, true, true, true);
}

// Takes the font alone, so a group row keeps its face colours while it picks up the font of the
// content and parity styles.
void MergeFont(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle) {
  cxGridExportApplyStyle(AStyle, ACellStyle, false, false, true);
}

// Whether a detail view holds a selected record, as its walker finds (false without one).
bool DetailHasSelectedRecords(TcxCustomGridView* AView) {
  const TcxGridExportClass walker = FindGridExportClass(AView);
  return walker && walker->HasSelectedRecords(AView);
}

// Every group of the controller is expanded and its row structure has no change pending.
bool AllGroupsExpanded(TcxCustomDataController* AData) {
  // A pending change gives false before the groups are looked at, so the caller then runs the full
  // expansion. A controller without groups gives true.
  const TcxCustomDataControllerInfo* info = AData->DataControllerInfo();
  if (!info->Changes.Empty()) return false;
  const TcxDataGroups& groups = *info->DataGroups;
  for (int g = 0; g < groups.Count(); ++g)
    if (!groups.Items(g).Expanded) return false;
  return true;
}

// A record's value read from a number source as the controller's value would give it: false
// for what it does not hold as a plain number (a Null, a NaN), which the controller then gives.
bool ReadNumberValue(const TcxFilterNumberSource& ASource, int ARecordIndex, Variant& AValue) {
  TcxFilterNumber number;
  if (!ReadFilterNumber(ASource, ARecordIndex, number)) return false;
  // The load tells which member of the number was filled: Float for floats and dates, Integer for
  // 32-bit integers. Other loads give false, and the caller asks the controller instead.
  switch (ASource.Load) {
  case TcxFilterNumberSource::flFloat: AValue = Variant(number.Float); return true;
  case TcxFilterNumberSource::flDate: AValue = Variant::FromDateTime(number.Float); return true;
  case TcxFilterNumberSource::flInt32: AValue = Variant(int32_t(number.Integer)); return true;
  default: return false;
  }
}

} // namespace

TcxGridTableViewExport::TcxGridTableViewExport(const AnsiString& AFileName, Integer AExportType,
                                               TcxCustomGridView* AGridView,
                                               TcxCustomGridViewInfo* AViewInfo)
    : TcxGridCustomExport(AFileName, AExportType, AGridView, AViewInfo),
      FTableMap(std::make_unique<TcxGridExportTableMap>()) {}

TcxGridTableViewExport::~TcxGridTableViewExport() = default;

// The cast is unchecked: it rests on this walker being created for table views, which is the class
// it is registered for at the end of the file.
TcxGridTableView* TcxGridTableViewExport::TableView() const {
  return static_cast<TcxGridTableView*>(GridView());
}

// ---------------------------------------------------------------------------------------------
// The run

void TcxGridTableViewExport::DoExport() {
  ExportToProvider();
  const TcxGridLines lines = TableView()->OptionsView()->GridLines();
  if (lines == glBoth || lines == glVertical) CloseRightEdge();
  Provider()->Commit();
}

// Rows are expanded first, since the row count and the walked records follow from the expanded
// state. FHasDetails must be set before BuildTableMap, which adds a detail indent column for it,
// and ExportCells needs the finished map.
void TcxGridTableViewExport::ExportToProvider() {
  TcxGridCustomExport::ExportToProvider();
  if (FExpandGroups) ExpandRecords();
  FHasDetails = HasDetails();
  BuildTableMap();
  ExportCells();
}

void TcxGridTableViewExport::ExpandRecords() {
  TcxGridTableView* view = TableView();
  TcxCustomGrid* grid = view->Level() ? view->Level()->Grid() : nullptr;
  if (grid) grid->BeginUpdate();
  // Ends the grid's update on each way out, including the early return for all records and an
  // exception. A view without a level or a grid is expanded without the lock.
  TScopeExit unlock([grid] {
    if (grid) grid->EndUpdate();
  });
  if (FAllRecords) {
    // Every row recursively: the data controller opens every group in one pass, where expanding
    // row by row would rebuild the row list once per group. With every group open already and
    // no change pending, that pass would rebuild the same rows (and the view would make its
    // records again): it is left out.
    if (!AllGroupsExpanded(view->DataController())) view->DataController()->Groups()->FullExpand();
    // Master rows open their details in place: the view's row list stays as it is.
    if (HasDetails()) {
      TcxGridViewData* rows = view->ViewData();
      for (int i = 0; i < rows->GetRowCount(); ++i)
        if (auto* master = dynamic_cast<TcxGridMasterDataRow*>(rows->GetRow(i)))
          master->Expand(true);
    }
    return;
  }
  // Expands the selected rows alone. Opening a row can insert rows below it, so n counts the rows
  // there were at the start while p follows their moved places. With 5 rows, if row 1 opens 3
  // more, p grows by 8 - 5 + 1 = 4 and becomes 5, the new place of the old row 2. Rows that the
  // expansion brought in are stepped over.
  TcxGridViewData* data = view->ViewData();
  const int count = data->GetRowCount();
  int p = 0;
  for (int n = 0; n < count && p < data->GetRowCount(); ++n) {
    const int before = data->GetRowCount();
    TcxCustomGridRow* row = data->GetRow(p);
    if (row->GetSelected()) row->Expand(true);
    p += data->GetRowCount() - before + 1;
  }
}

// Turns the header's cell widths into column edges and then places one item per header cell on
// them. Widths of 80 and 120 give edges at 80 and 200 and items starting at 0 and 80. The widths
// come from FViewInfo when the exporter was given a layout, as a nested detail is, and otherwise
// from the view's own layout.
void TcxGridTableViewExport::BuildTableMap() {
  TcxGridTableView* view = TableView();
  TcxGridHeaderViewInfo* header =
      static_cast<TcxGridTableViewInfo*>(FViewInfo ? FViewInfo : view->ViewInfo())
          ->HeaderViewInfo();
  const int cells = header->Count();
  int x = 0;
  for (int i = 0; i < cells; ++i) {
    x += header->Items(i)->Width();
    FTableMap->AddColumnEdge(x);
  }
  if (view->VisibleColumnCount() > 0) AddIndentEdges();
  x = 0;
  for (int i = 0; i < cells; ++i) {
    TcxGridColumnHeaderViewInfo* cell = header->Items(i);
    const int width = cell->Width();
    FTableMap->AddItem(x, 0, width, 1, cell->Column()->Index(), cell->Column()->Caption());
    x += width;
  }
}

// The indent edges start from 0 again, so they fall inside the leading header cells instead of
// widening the table. With one grouped column, an indent of 20 and a first header cell of 80, the
// edges at 20 and 80 split that cell into columns of 20 and 60. ExportRow shifts the first data
// cell past these indent columns.
void TcxGridTableViewExport::AddIndentEdges() {
  int y = 0;
  for (int g = 0; g < TableView()->GroupedColumnCount(); ++g) {
    y += GetGroupIndentWidth();
    FTableMap->AddColumnEdge(y);
  }
  if (FHasDetails) {
    y += GetDetailIndentWidth();
    FTableMap->AddColumnEdge(y);
  }
}

// HasRelations() guards the call of Relations(), and the level is tested before its visible
// sublevels are counted. A view that stands in no level has no details here.
bool TcxGridTableViewExport::HasDetails() const {
  TcxGridTableView* view = TableView();
  TcxCustomDataController* data = view->DataController();
  return data->HasRelations() && data->Relations()->Count() > 0 && view->Level() &&
         view->Level()->VisibleCount() > 0;
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxGridTableViewExport::ApplyGridLines(TcxExportCellStyle& AStyle) const {
  const TcxGridLines lines = TableView()->OptionsView()->GridLines();
  const Integer horz = (lines == glBoth || lines == glHorizontal) ? 1 : 0;
  const Integer vert = (lines == glBoth || lines == glVertical) ? 1 : 0;
  AStyle.Borders[cxBorderTop].Width = horz;
  AStyle.Borders[cxBorderBottom].Width = horz;
  AStyle.Borders[cxBorderLeft].Width = vert;
  AStyle.Borders[cxBorderRight].Width = vert;
}

// The preview row: blue text, grid lines, the preview column's alignment, then the view's
// content, parity and preview styles and the preview column's content.
void TcxGridTableViewExport::GetPreviewEvenStyle(TcxExportCellStyle& AStyle) {
  PreviewStyle(TableView()->Styles()->ContentEven(), nullptr, AStyle);
}

void TcxGridTableViewExport::GetPreviewOddStyle(TcxExportCellStyle& AStyle) {
  PreviewStyle(TableView()->Styles()->ContentOdd(), nullptr, AStyle);
}

// Later merges win over earlier ones, so the preview column's content style has the last word.
// RegisterStyles asks for the preview styles even when the view has no preview column, which is
// why a null column is allowed for. ABand is an optional layer between the preview style and the
// column's; the two callers here pass null.
void TcxGridTableViewExport::PreviewStyle(TcxStyle* AParity, TcxStyle* ABand,
                                          TcxExportCellStyle& AStyle) {
  TcxGridTableView* view = TableView();
  TcxGridTableViewStyles* styles = view->Styles();
  TcxGridColumn* previewColumn = view->Preview()->Column();
  InitStyleBlueText(AStyle);
  ApplyGridLines(AStyle);
  AStyle.AlignText = cxGridExportConvertAlignment(TcxGridCellData::AlignmentHorz(
      previewColumn ? previewColumn->GetActualProperties() : nullptr));
  Merge(styles->Content(), AStyle);
  Merge(AParity, AStyle);
  Merge(styles->Preview(), AStyle);
  if (ABand) Merge(ABand, AStyle);
  if (previewColumn) Merge(previewColumn->Styles()->Content(), AStyle);
}

// A data cell: grid lines, the alignment of the column's editor, then the view's content and
// parity styles and the column's content.
void TcxGridTableViewExport::GetContentEvenStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle) {
  ContentStyle(AColumnIndex, TableView()->Styles()->ContentEven(), nullptr, AStyle);
}

void TcxGridTableViewExport::GetContentOddStyle(Integer AColumnIndex, TcxExportCellStyle& AStyle) {
  ContentStyle(AColumnIndex, TableView()->Styles()->ContentOdd(), nullptr, AStyle);
}

// Starts from the default style, so whatever the caller left in AStyle is dropped and
// RegisterStyles can reuse one variable for column after column. The order of the merges sets the
// priority: view, parity, band, then column.
void TcxGridTableViewExport::ContentStyle(Integer AColumnIndex, TcxStyle* AParity, TcxStyle* ABand,
                                          TcxExportCellStyle& AStyle) {
  TcxGridTableView* view = TableView();
  TcxGridColumn* column = view->Columns(AColumnIndex);
  AStyle = cxExportDefaultStyle();
  ApplyGridLines(AStyle);
  AStyle.AlignText =
      cxGridExportConvertAlignment(TcxGridCellData::AlignmentHorz(column->GetActualProperties()));
  Merge(view->Styles()->Content(), AStyle);
  Merge(AParity, AStyle);
  if (ABand) Merge(ABand, AStyle);
  Merge(column->Styles()->Content(), AStyle);
}

// Registers the styles of the whole table ahead of the cells and keeps the provider's numbers for
// them, so writing a cell passes just a number. The column arrays are indexed by the column's own
// index, not its visible index, and the group arrays by level. It also works out, column by
// column, which values and texts can be read in place.
void TcxGridTableViewExport::RegisterStyles() {
  TcxGridTableView* view = TableView();
  TcxGridTableViewStyles* styles = view->Styles();
  IcxExportProvider* provider = Provider();
  TcxExportCellStyle style;

  provider->SetDefaultStyle(cxExportDefaultStyle());

  GetPreviewEvenStyle(style);
  FPreviewEvenStyle = provider->RegisterStyle(style);
  GetPreviewOddStyle(style);
  FPreviewOddStyle = provider->RegisterStyle(style);

  InitStyleFace(style);
  Merge(styles->Footer(), style);
  FEmptyFooterStyle = provider->RegisterStyle(style);

  InitStyleCentredFace(style);
  FExpandButtonStyle = provider->RegisterStyle(style);

  auto detail = [&](TcxStyle* AParity) {
    style = cxExportDefaultStyle();
    Merge(styles->Content(), style);
    Merge(AParity, style);
    return provider->RegisterStyle(style);
  };
  FDetailEvenStyle = detail(styles->ContentEven());
  FDetailOddStyle = detail(styles->ContentOdd());

  const int columns = view->ColumnCount();
  // Fresh entries have Resolved off, so KindOf looks up the editor properties again on the first
  // cell of a column.
  FColumnKinds.assign(size_t(columns), TColumnKind());
  TcxCustomDataController* data = view->DataController();
  for (int c = 0; c < columns; ++c) {
    TcxGridColumn* column = view->Columns(c);
    TColumnKind& kind = FColumnKinds[size_t(c)];
    // With an OnGetProperties handler the editor can differ from record to record, so KindOf may
    // not keep its first answer for such a column.
    kind.PerRecord = bool(column->OnGetProperties());
    // As the view's display text: the column's properties replace the controller's text when
    // they show values, then its OnGetDisplayText may change it.
    kind.StoredText = view->IsItemDisplayTextStored(column->Index());
    // The controller's display text is the stored text where no display text is laid out
    // beside the value (as GetDisplayTextRef reads it); the filter's source reads those texts.
    TcxCustomDataField* field = data->FieldOfItemIndex(column->Index());
    if (kind.StoredText && field && field->ValueDef() && !field->ValueDef()->IsLaidOutWithText() &&
        !data->GetFilterTextSource(field, kind.Texts))
      kind.Texts = {};
    // The values GetValue gives, read in place: floats, dates and integers (the integer load
    // also serves object values, whose variants differ).
    const TcxValueDef* def = field ? field->ValueDef() : nullptr;
    // A source that fails these tests is emptied. GetCellValue and WriteStyledValueCell check its
    // Storage before reading, so values of that column then come from the controller.
    if (!def || !data->GetFieldNumberSource(field, kind.Numbers) ||
        (kind.Numbers.Load == TcxFilterNumberSource::flInt32 &&
         def->TypeClass() != cxValueTypeClass<TcxIntegerValueType>()) ||
        (kind.Numbers.Load != TcxFilterNumberSource::flInt32 &&
         kind.Numbers.Load != TcxFilterNumberSource::flFloat &&
         kind.Numbers.Load != TcxFilterNumberSource::flDate))
      kind.Numbers = {};
  }
  // A record on this level or deeper is a data row; one above it is a group row. The readers in
  // place depend on this, since a group row's text and value are not simply those of its record in
  // the column.
  FGroupingLevels = view->DataController()->Groups()->GetGroupingItemCount();
  FHeaderStyles.assign(size_t(columns), 0);
  FContentEvenStyles.assign(size_t(columns), 0);
  FContentOddStyles.assign(size_t(columns), 0);
  FFooterStyles.assign(size_t(columns), 0);
  for (int c = 0; c < columns; ++c) {
    TcxGridColumn* column = view->Columns(c);
    InitStyleFace(style);
    style.AlignText = cxGridExportConvertAlignment(column->HeaderAlignmentHorz());
    Merge(styles->Header(), style);
    Merge(column->Styles()->Header(), style);
    FHeaderStyles[size_t(c)] = provider->RegisterStyle(style);
  }
  for (int c = 0; c < columns; ++c) {
    GetContentEvenStyle(c, style);
    FContentEvenStyles[size_t(c)] = provider->RegisterStyle(style);
    GetContentOddStyle(c, style);
    FContentOddStyles[size_t(c)] = provider->RegisterStyle(style);
  }
  for (int c = 0; c < columns; ++c) {
    TcxGridColumn* column = view->Columns(c);
    InitStyleFace(style);
    // As the grid and the report align it: the column's footer alignment (its values' unless
    // set).
    style.AlignText = cxGridExportConvertAlignment(column->FooterAlignmentHorz());
    Merge(styles->Footer(), style);
    Merge(column->Styles()->Footer(), style);
    FFooterStyles[size_t(c)] = provider->RegisterStyle(style);
  }

  const int levels = view->GroupedColumnCount();
  FGroupEvenStyles.assign(size_t(levels), 0);
  FGroupOddStyles.assign(size_t(levels), 0);
  FGroupExpandStyles.assign(size_t(levels), 0);
  FIndentStyles.assign(size_t(levels), 0);
  for (int l = 0; l < levels; ++l) {
    // Content and parity lend their fonts, and the Group style, merged last, may change colours as
    // well. Group rows therefore do not take the content's background.
    auto group = [&](TcxStyle* AParity) {
      InitStyleFace(style);
      ApplyGridLines(style);
      MergeFont(styles->Content(), style);
      MergeFont(AParity, style);
      Merge(styles->Group(), style);
      return provider->RegisterStyle(style);
    };
    FGroupEvenStyles[size_t(l)] = group(styles->ContentEven());
    FGroupOddStyles[size_t(l)] = group(styles->ContentOdd());
  }
  for (int l = 0; l < levels; ++l) {
    InitStyleCentredFace(style);
    FGroupExpandStyles[size_t(l)] = provider->RegisterStyle(style);
  }
  const TcxGridLines lines = view->OptionsView()->GridLines();
  for (int l = 0; l < levels; ++l) {
    InitStyleOpenSidesFace(style);
    if (lines != glBoth && lines != glHorizontal) {
      style.Borders[cxBorderLeft].Width = 0;
      style.Borders[cxBorderRight].Width = 0;
    }
    Merge(styles->Group(), style);
    FIndentStyles[size_t(l)] = provider->RegisterStyle(style);
  }
}

// ---------------------------------------------------------------------------------------------
// Walked records

Integer TcxGridTableViewExport::WalkedCount() const {
  return FAllRecords ? TableView()->ViewData()->GetRowCount() : RecordCount();
}

TcxCustomGridRecord* TcxGridTableViewExport::Walked(Integer APosition) const {
  return FAllRecords ? TableView()->ViewData()->GetRow(APosition) : GetRecord(APosition);
}

bool TcxGridTableViewExport::PreviewVisible() const { return TableView()->Preview()->Active(); }

// GetRowCount and ExportRecords both ask this method, and both do so for an export of all records
// alone, which keeps the reserved rows and the written footers in step.
bool TcxGridTableViewExport::HasGroupFooter(TcxCustomGridRecord* ARecord) const {
  switch (TableView()->OptionsView()->GroupFooters()) {
  case gfAlwaysVisible: return true;
  case gfVisibleWhenExpanded: return ARecord->GetExpandable() && ARecord->GetExpanded();
  default: return false;
  }
}

// Fills the record list in view order with the selected rows, their parents and everything below
// them. While marker is above 0, rows at that level or deeper belong to the last selected row and
// are taken without a test. A selected group on level 0 sets marker to 1, so rows on levels 1 and
// 2 follow it; the next row on level 0 clears marker and is then tested for itself.
void TcxGridTableViewExport::CollectSelectedRecords() {
  TcxGridViewData* data = TableView()->ViewData();
  const int count = data->GetRowCount();
  int marker = 0;
  for (int i = 0; i < count; ++i) {
    TcxCustomGridRow* row = data->GetRow(i);
    if (marker > 0) {
      if (row->Level() >= marker) {
        AddRecord(row, true);
        continue;
      }
      marker = 0;
    }
    if (row->GetSelected()) {
      AddParentRecords(i);
      AddRecord(row, true);
      marker = row->Level() + 1;
    } else if (auto* master = dynamic_cast<TcxGridMasterDataRow*>(row);
               master && master->GetExpanded() &&
               DetailHasSelectedRecords(master->GetActiveDetailGridView())) {
      // Its detail then exports only its own selected rows.
      AddParentRecords(i);
      AddRecord(row, false);
    }
  }
}

// Answers for the view passed in, not for the exporter's own. The search goes down through the
// details of expanded master rows by way of their walkers, so a selection several levels deep is
// found; a collapsed master is judged by its own selection. A view that is not a table view gives
// false.
bool TcxGridTableViewExport::HasSelectedRecords(TcxCustomGridView* AView) {
  auto* table = dynamic_cast<TcxGridTableView*>(AView);
  if (!table) return false;
  TcxGridViewData* data = table->ViewData();
  for (int i = 0; i < data->GetRowCount(); ++i) {
    TcxCustomGridRow* row = data->GetRow(i);
    if (row->GetSelected()) return true;
    auto* master = dynamic_cast<TcxGridMasterDataRow*>(row);
    if (master && master->GetExpanded() &&
        DetailHasSelectedRecords(master->GetActiveDetailGridView()))
      return true;
  }
  return false;
}

// Goes up to the nearest row on a lower level, adds that row's parents by calling itself, then
// adds the row, so the outermost group comes first. For a selected data row 2 below group 1 on
// level 1 and group 0 on level 0, the list becomes 0, 1 and the caller then adds 2.
void TcxGridTableViewExport::AddParentRecords(Integer AIndex) {
  TcxGridViewData* data = TableView()->ViewData();
  const int level = data->GetRow(AIndex)->Level();
  for (int i = AIndex - 1; i >= 0; --i) {
    TcxCustomGridRow* row = data->GetRow(i);
    if (row->Level() >= level) {
      // A selected row on this level already brought the parents in.
      if (row->GetSelected()) return;
      continue;
    }
    if (row->Level() > 0) AddParentRecords(i);
    AddRecord(row, true);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Cells

void TcxGridTableViewExport::ClassifyWalked() {
  const int count = WalkedCount();
  FWalkedKinds.assign(size_t(count), wkOther);
  for (int p = 0; p < count; ++p) {
    TcxCustomGridRecord* record = Walked(p);
    // The plain data and group rows, most of them, by their exact class; records of other
    // classes by what they derive from.
    const std::type_info& type = typeid(*record);
    if (type == typeid(TcxGridDataRow)) FWalkedKinds[size_t(p)] = wkData;
    else if (type == typeid(TcxGridGroupRow)) FWalkedKinds[size_t(p)] = wkGroup;
    // Data rows first: most records are; a master row is a data row with details.
    else if (dynamic_cast<TcxGridDataRow*>(record))
      FWalkedKinds[size_t(p)] = dynamic_cast<TcxGridMasterDataRow*>(record) ? wkMaster : wkData;
    else if (dynamic_cast<TcxGridGroupRow*>(record)) FWalkedKinds[size_t(p)] = wkGroup;
  }
}

// Must count exactly the rows ExportRecords writes, because the provider's range is set from it; a
// change to one needs the same change in the other. With one line per record, a header, one group
// with a footer, three data rows with previews and a view footer, it gives 1 + 1 + 1 + 6 + 1 = 10.
// An expanded master adds one row for its detail.
Integer TcxGridTableViewExport::GetRowCount() {
  TcxGridTableView* view = TableView();
  Integer rows = 0;
  if (view->OptionsView()->Header()) rows += GetRecordLineCount();
  const bool preview = PreviewVisible();
  ClassifyWalked();
  const int count = WalkedCount();
  for (int p = 0; p < count; ++p) {
    const Byte kind = FWalkedKinds[size_t(p)];
    if (kind == wkData) rows += GetRecordLineCount() + (preview ? 1 : 0);
    else if (kind == wkMaster)
      rows += GetRecordLineCount() + (preview ? 1 : 0) + (Walked(p)->GetExpanded() ? 1 : 0);
    else if (kind == wkGroup) {
      rows += 1;
      if (FAllRecords && HasGroupFooter(Walked(p))) rows += GetRecordLineCount();
    }
  }
  if (FAllRecords && view->OptionsView()->Footer()) rows += GetRecordLineCount();
  return rows;
}

// The selected records are collected before SetTableRange, which counts the walked rows. A view
// without visible columns, or one that gives no rows or columns, ends with its styles registered
// and no cell written.
void TcxGridTableViewExport::ExportCells() {
  RegisterStyles();
  if (!FAllRecords) CollectSelectedRecords();
  TcxGridTableView* view = TableView();
  if (view->VisibleColumnCount() == 0) return;
  if (!FAllRecords && RecordCount() == 0 && !view->OptionsView()->Header() &&
      !view->OptionsView()->Footer())
    return;
  if (!SetTableRange()) return;
  LoadHeaderLine();
  ExportRecords(0);
}

// Copies the map's first line into FHeaderLine, which ExportRow goes through for the header, data
// and footer rows alike. An empty map leaves the line empty.
void TcxGridTableViewExport::LoadHeaderLine() {
  FHeaderLine.clear();
  if (FTableMap->LineCount() > 0) {
    TcxGridExportTableMapLine* line = FTableMap->GetLine(0);
    FHeaderLine.resize(size_t(line->Count()));
    for (int i = 0; i < line->Count(); ++i) line->GetItem(i, FHeaderLine[size_t(i)]);
  }
}

// Returns false before touching the provider when there is nothing to lay out, and ExportCells
// then stops. The two interface references stay empty for a provider that does not offer them; the
// cell writers test for that and take the variant road. Widths are set just for the columns the
// writer keeps.
bool TcxGridTableViewExport::SetTableRange() {
  FColumnCount = FTableMap->ColumnCount();
  FRowCount = GetRowCount();
  if (FColumnCount <= 0 || FRowCount <= 0) return false;
  IcxExportProvider* provider = Provider();
  provider->SetRange(FColumnCount, FRowCount, false);
  FTextValues = TInterfaceRef<IcxExportTextValue>(dynamic_cast<TObject*>(provider));
  FStyledValues = TInterfaceRef<IcxExportStyledValue>(dynamic_cast<TObject*>(provider));
  const Integer columns = WrittenColumnCount();
  for (int i = 0; i < columns; ++i) provider->SetColumnWidth(i, FTableMap->GetColumnWidth(i));
  return true;
}

Integer TcxGridTableViewExport::WrittenRowCount() const { return FRowCount - CutRowCount(); }

Integer TcxGridTableViewExport::WrittenColumnCount() const {
  return FColumnCount - CutColumnCount();
}

// The merged area and its style are set before the content goes into its top left cell.
// SetCellUnionStyled takes the height before the width. A given AValue wins and AText is then
// ignored; null means text.
void TcxGridTableViewExport::WriteCell(Integer ACol, Integer ARow, Integer ACount, Integer AStyle,
                                       const AnsiString& AText, const Variant* AValue,
                                       Integer AHeight) {
  IcxExportProvider* provider = Provider();
  provider->SetCellUnionStyled(ACol, ARow, AHeight, ACount, AStyle);
  if (AValue) provider->SetCellValue(ACol, ARow, *AValue);
  else provider->SetCellDataString(ACol, ARow, AText);
}

// Styles columns 0 to ACount - 1, using the column number as the group level. ACount may not
// exceed the number of grouped columns, which is the length of FIndentStyles.
void TcxGridTableViewExport::WriteIndentCells(Integer ACount, Integer ARow) {
  for (int k = 0; k < ACount; ++k) Provider()->SetCellStyle(k, ARow, FIndentStyles[size_t(k)]);
}

void TcxGridTableViewExport::WritePreviewRow(TcxCustomGridRecord* ARecord, Integer APosition,
                                             Integer ALevel, Integer& ARow) {
  const Integer style = APosition % 2 ? FPreviewOddStyle : FPreviewEvenStyle;
  WriteCell(ALevel, ARow, FColumnCount - ALevel, style,
            GetCellText(ARecord, TableView()->Preview()->Column()->Index()), nullptr);
  WriteIndentCells(ALevel, ARow);
  ++ARow;
}

// Leaves column ALevel for the expand button's column and gives it the detail style. On level 1 of
// a table with 6 columns the text starts at column 2 and spans 4, column 0 is an indent cell and
// column 1 the styled gap. ARow is moved on for the caller.
void TcxGridTableViewExport::WriteMasterPreviewRow(TcxCustomGridRecord* ARecord, Integer APosition,
                                                   Integer ALevel, Integer& ARow) {
  const Integer style = APosition % 2 ? FPreviewOddStyle : FPreviewEvenStyle;
  WriteCell(ALevel + 1, ARow, FColumnCount - ALevel - 1, style,
            GetCellText(ARecord, TableView()->Preview()->Column()->Index()), nullptr);
  WriteIndentCells(ALevel, ARow);
  Provider()->SetCellStyle(ALevel, ARow, APosition % 2 ? FDetailOddStyle : FDetailEvenStyle);
  ++ARow;
}

// Takes footers from the end of the list, so the innermost group is closed first. The entry is
// copied before pop_back removes it. Its position is still valid for Walked(), as the records do
// not change during the writing.
void TcxGridTableViewExport::WritePendingGroupFooters(Integer ACount, Integer& ARow) {
  for (int n = 0; n < ACount && !FPendingFooters.empty(); ++n) {
    const auto [level, position] = FPendingFooters.back();
    FPendingFooters.pop_back();
    ExportRow(ARow, position, level, rkGroupFooter);
    ARow += GetRecordLineCount();
  }
}

void TcxGridTableViewExport::ExportRecords(Integer ARow) {
  TcxGridTableView* view = TableView();
  IcxExportProvider* provider = Provider();
  FPendingFooters.clear();
  if (view->OptionsView()->Header()) {
    ExportRow(ARow, 0, 0, rkHeader);
    ARow += GetRecordLineCount();
  }
  const bool preview = PreviewVisible();
  const bool previewTop = preview && view->Preview()->Place() == ppTop;
  const int count = WalkedCount();
  // SetTableRange has normally classified the records through GetRowCount; this catches a count
  // that differs from the one classified.
  if (FWalkedKinds.size() != size_t(count)) ClassifyWalked();
  for (int p = 0; p < count; ++p) {
    const Byte kind = FWalkedKinds[size_t(p)];
    if (kind == wkOther) continue;
    TcxCustomGridRecord* record = Walked(p);
    const int level = record->Level();
    if (kind == wkGroup) {
      auto* group = static_cast<TcxGridGroupRow*>(record);
      // A new group row ends the open groups on its own level and below. The pending list holds
      // one entry per open level, as a group whose footer hangs on expansion has no rows below it
      // while collapsed. With levels 0 and 1 pending, a group on level 1 writes 2 - 1 = 1 footer,
      // and one on level 0 writes both.
      if (FAllRecords && level < Integer(FPendingFooters.size()))
        WritePendingGroupFooters(Integer(FPendingFooters.size()) - level, ARow);
      // The button takes the column of the group's level and the caption the rest of the row. On
      // level 1 of 6 columns the sign stands in column 1 and the caption spans 4 columns from
      // column 2.
      provider->SetCellStyle(level, ARow, FGroupExpandStyles[size_t(level)]);
      provider->SetCellDataString(level, ARow, group->GetExpanded() ? "-" : "+");
      WriteIndentCells(level, ARow);
      WriteCell(level + 1, ARow, FColumnCount - level - 1,
                p % 2 ? FGroupOddStyles[size_t(level)] : FGroupEvenStyles[size_t(level)],
                group->GetDisplayCaption(), nullptr);
      ++ARow;
      // The footer comes after the group's rows, so the group's level and position are kept until
      // a later group or the end of the records calls for it.
      if (FAllRecords && HasGroupFooter(group)) FPendingFooters.emplace_back(level, p);
    } else if (kind == wkMaster) {
      auto* master = static_cast<TcxGridMasterDataRow*>(record);
      const bool expanded = master->GetExpanded();
      if (previewTop) WriteMasterPreviewRow(record, p, level, ARow);
      ExportRow(ARow, p, level, rkData);
      // ExportRow began the data one column further right because FHasDetails reserves a column,
      // so column level is free for the expand button.
      provider->SetCellStyle(level, ARow, FExpandButtonStyle);
      provider->SetCellDataString(level, ARow, expanded ? "-" : "+");
      WriteIndentCells(level, ARow);
      ARow += GetRecordLineCount();
      if (preview && !previewTop) WriteMasterPreviewRow(record, p, level, ARow);
      if (expanded) {
        WriteIndentCells(level, ARow);
        const Integer style = p % 2 ? FDetailOddStyle : FDetailEvenStyle;
        provider->SetCellStyle(level, ARow, style);
        provider->SetCellUnionStyled(level + 1, ARow, 1, FColumnCount - level - 1, style);
        // The row moves on whether or not a nested table was stored, because GetRowCount reserved
        // one row for each expanded master.
        ExportDetail(master, p, level, ARow);
        ++ARow;
      }
    } else {
      if (previewTop) WritePreviewRow(record, p, level, ARow);
      ExportRow(ARow, p, level, rkData);
      ARow += GetRecordLineCount();
      if (preview && !previewTop) WritePreviewRow(record, p, level, ARow);
    }
  }
  WritePendingGroupFooters(Integer(FPendingFooters.size()), ARow);
  if (FAllRecords && view->OptionsView()->Footer()) {
    ExportRow(ARow, 0, 0, rkFooter);
    ARow += GetRecordLineCount();
  }
  // ARow stands one past the last written row; stepping back gives that row, or -1 when nothing
  // was written from row 0.
  if (--ARow >= 0) CloseBottomEdge(ARow);
}

// Writes one table row by going through FHeaderLine; AKind decides where the first cell starts,
// how far cells span and where the content comes from. The record is looked up for data rows and
// group footers alone, so it is null in the header and the view footer, and APosition is not used
// there.
void TcxGridTableViewExport::ExportRow(Integer ARow, Integer APosition, Integer ALevel,
                                       Byte AKind) {
  TcxGridTableView* view = TableView();
  const int grouped = view->GroupedColumnCount();
  const bool whenExpanded = view->OptionsView()->GroupFooters() == gfVisibleWhenExpanded;
  const Integer detailColumn = FHasDetails ? 1 : 0;
  if (AKind == rkData) WriteIndentCells(ALevel, ARow);
  else if (AKind == rkGroupFooter) WriteIndentCells(whenExpanded ? ALevel + 1 : ALevel, ARow);
  TcxCustomGridRecord* record =
      (AKind == rkData || AKind == rkGroupFooter) ? Walked(APosition) : nullptr;
  // What a data row's cells share: the writer's one-call road, the record's level and index.
  IcxExportStyledValue* styled = AKind == rkData ? FStyledValues.Get() : nullptr;
  const bool dataRow = record && record->Level() >= FGroupingLevels;
  const Integer recordIndex = record ? record->RecordIndex() : -1;
  for (int i = 0; i < Integer(FHeaderLine.size()); ++i) {
    const TcxGridExportTableMapItem& item = FHeaderLine[size_t(i)];
    switch (AKind) {
    case rkHeader:
      WriteCell(item.Col, ARow, item.ColCount, FHeaderStyles[size_t(item.ItemIndex)], item.Caption,
                nullptr);
      break;
    case rkData: {
      // The first header item begins at column 0 and covers the indent columns, so a data row has
      // to begin past them. On level 2 with a detail column the first cell goes to column 3. The
      // other cells use the map's own column.
      const Integer col = i == 0 ? ALevel + detailColumn : item.Col;
      const Integer style = APosition % 2 ? FContentOddStyles[size_t(item.ItemIndex)]
                                          : FContentEvenStyles[size_t(item.ItemIndex)];
      if (FTypedValues) {
        // A false answer means nothing has been written yet, so WriteValueCell can write the whole
        // cell, style included.
        if (!styled || !WriteStyledValueCell(styled, col, ARow, style, record, dataRow, recordIndex,
                                             item.ItemIndex))
          WriteValueCell(col, ARow, 1, style, record, item.ItemIndex);
      } else WriteCell(col, ARow, 1, style, GetCellText(record, item.ItemIndex), nullptr);
      break;
    }
    case rkFooter:
    case rkGroupFooter: {
      Variant value;
      AnsiString text;
      Integer col = item.Col, span = 1;
      if (AKind == rkFooter) span = item.ColCount;
      else if (i == 0) {
        // The first footer cell must end on the first data column wherever it starts. With 2
        // grouped columns, a detail column and level 0, a footer shown when expanded starts at
        // column 1 and spans 3, and an always visible one starts at 0 and spans 4; both end at
        // column 3.
        col = whenExpanded ? ALevel + 1 : ALevel;
        span = (whenExpanded ? grouped - ALevel : grouped - ALevel + 1) + detailColumn;
      }
      const Integer style = FooterCell(AKind, view->VisibleColumns(i), record, ALevel, text, value);
      if (FTypedValues) WriteCell(col, ARow, span, style, AnsiString(), &value);
      else WriteCell(col, ARow, span, style, text, nullptr);
      break;
    }
    default: break;
    }
  }
}

// Fills the text, and for typed export the value, and returns the style to use. AText and AValue
// must come in empty: without a summary for the column they stay so, and that selects the empty
// footer style. The text is read in typed export too, where it serves this choice of style.
// ARecord may be null for the view footer, which does not use it.
Integer TcxGridTableViewExport::FooterCell(Byte AKind, TcxGridColumn* AColumn,
                                           TcxCustomGridRecord* ARecord, Integer ALevel,
                                           AnsiString& AText, Variant& AValue) {
  TcxDataSummary* summary = TableView()->DataController()->Summary();
  if (AKind == rkFooter) {
    const int index = FooterSummaryIndex(AColumn->VisibleIndex());
    if (index >= 0) {
      if (FTypedValues) AValue = summary->GetFooterSummaryValue(index);
      AText = summary->GetFooterSummaryText(index);
    }
  } else {
    const int index = summary->GetGroupFooterSummaryIndex(ALevel, AColumn);
    if (index >= 0) {
      if (FTypedValues)
        AValue = summary->GetGroupFooterSummaryValue(ARecord->Index(), ALevel, index);
      AText = summary->GetGroupFooterSummaryText(ARecord->Index(), ALevel, index);
    }
  }
  return AText.empty() && AValue.IsNull() ? FEmptyFooterStyle
                                          : FFooterStyles[size_t(AColumn->Index())];
}

// Compares visible indexes and returns the first item linked to that column, so of several
// summaries on one column the first is shown. Items linked to something other than a grid column
// are passed over.
Integer TcxGridTableViewExport::FooterSummaryIndex(Integer AVisibleIndex) const {
  TcxDataFooterSummaryItems* items = TableView()->DataController()->Summary()->FooterSummaryItems();
  for (int k = 0; k < items->Count(); ++k) {
    auto* column = dynamic_cast<TcxGridColumn*>(items->Items(k)->ItemLink());
    if (column && column->VisibleIndex() == AVisibleIndex) return k;
  }
  return -1;
}

// Keeps what was learned from a column's editor properties. A column without a handler is resolved
// once; one with a handler is asked for each record, and the flags are worked out again when the
// properties are others than last time or null. The reference points into the shared entry, so a
// later call for another record of the same column may change what it shows.
const TcxGridTableViewExport::TColumnKind&
TcxGridTableViewExport::KindOf(TcxCustomGridRecord* ARecord, Integer AColumnIndex) {
  TColumnKind& kind = FColumnKinds[size_t(AColumnIndex)];
  if (kind.Resolved && !kind.PerRecord) return kind;
  TcxCustomEditProperties* properties = TableView()->Columns(AColumnIndex)->GetProperties(ARecord);
  if (!kind.Resolved || kind.Properties != properties || !properties) {
    kind.Properties = properties;
    kind.RecordText = TcxGridCellData::ShowsRecordText(properties);
    kind.Native = TcxGridCellData::HasNativeValue(properties);
    kind.Resolved = true;
  }
  return kind;
}

// Returns a reference to the stored text when it can be used as it is, otherwise to AScratch
// holding the text made for this record. AScratch must come in empty, since a successful read that
// gives no string returns it untouched as the empty text. The result may refer to AScratch and
// must not outlive it.
const AnsiString& TcxGridTableViewExport::CellTextRef(TcxCustomGridRecord* ARecord,
                                                      Integer AColumnIndex,
                                                      const TColumnKind& AKind,
                                                      AnsiString& AScratch) {
  const Integer recordIndex = ARecord->RecordIndex();
  if (AKind.RecordText && AKind.StoredText && ARecord->Level() >= FGroupingLevels) {
    // A data row's text is its own column's; the stored text, where there is one, is the text
    // the record would give.
    const AnsiString* stored = nullptr;
    if (StoredTextInPlace(AKind, recordIndex, stored) ||
        TableView()->DataController()->GetDisplayTextRef(recordIndex, AColumnIndex, stored))
      return stored ? *stored : AScratch;
  }
  AScratch =
      TcxGridCellData(ARecord, TableView()->Columns(AColumnIndex), AKind.Properties).DisplayText();
  return AScratch;
}

AnsiString TcxGridTableViewExport::CellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex,
                                            const TColumnKind& AKind) {
  AnsiString scratch;
  const AnsiString& text = CellTextRef(ARecord, AColumnIndex, AKind, scratch);
  // Returning the local by name lets it be moved out; the other return copies the stored text,
  // which belongs to the data.
  if (&text == &scratch) return scratch;
  return text;
}

// Native values go out as variants, and so does everything when the provider has no text
// interface. Other cells hand the text over by reference, which saves building a variant for each
// of them.
void TcxGridTableViewExport::WriteValueCell(Integer ACol, Integer ARow, Integer ACount,
                                            Integer AStyle, TcxCustomGridRecord* ARecord,
                                            Integer AColumnIndex, Integer AHeight) {
  const TColumnKind& kind = KindOf(ARecord, AColumnIndex);
  if (kind.Native || !FTextValues) {
    const Variant value = GetCellValue(ARecord, AColumnIndex);
    WriteCell(ACol, ARow, ACount, AStyle, AnsiString(), &value, AHeight);
    return;
  }
  // The text of the string variant GetCellValue would make, read in place.
  Provider()->SetCellUnionStyled(ACol, ARow, AHeight, ACount, AStyle);
  AnsiString scratch;
  FTextValues->SetCellValueText(ACol, ARow, CellTextRef(ARecord, AColumnIndex, kind, scratch));
}

// Writes style and content of a data cell in one call. Each return of false comes before anything
// is written, so the caller can fall back to WriteValueCell without undoing a half-written cell.
bool TcxGridTableViewExport::WriteStyledValueCell(IcxExportStyledValue* AWriter, Integer ACol,
                                                  Integer ARow, Integer AStyle,
                                                  TcxCustomGridRecord* ARecord, bool ADataRow,
                                                  Integer ARecordIndex, Integer AColumnIndex) {
  const TColumnKind& kind = KindOf(ARecord, AColumnIndex);
  if (!kind.Native) {
    if (!FTextValues) return false;
    // As WriteValueCell writes it: the text in place, taken as a text value.
    const AnsiString* stored = nullptr;
    if (ADataRow && kind.RecordText && kind.StoredText &&
        StoredTextInPlace(kind, ARecordIndex, stored)) {
      // The writer takes a string, so a record without a stored one is written with this shared
      // empty text.
      static const AnsiString none;
      AWriter->SetCellStyledText(ACol, ARow, AStyle, stored ? *stored : none);
      return true;
    }
    AnsiString scratch;
    AWriter->SetCellStyledText(ACol, ARow, AStyle,
                               CellTextRef(ARecord, AColumnIndex, kind, scratch));
    return true;
  }
  // The value GetCellValue reads in place, written as its variant would be; a Null, a NaN and
  // the values the controller gives go the variant's way.
  TcxFilterNumber number;
  if (!kind.Numbers.Storage || !ADataRow || !ReadFilterNumber(kind.Numbers, ARecordIndex, number))
    return false;
  switch (kind.Numbers.Load) {
  case TcxFilterNumberSource::flFloat:
    AWriter->SetCellStyledNumber(ACol, ARow, AStyle, IcxExportStyledValue::svDouble, number.Float);
    return true;
  case TcxFilterNumberSource::flDate:
    AWriter->SetCellStyledNumber(ACol, ARow, AStyle, IcxExportStyledValue::svDateTime,
                                 number.Float);
    return true;
  case TcxFilterNumberSource::flInt32:
    // A double holds each 32-bit integer exactly, so nothing is lost on the way; svInteger tells
    // the writer which type the number stands for.
    AWriter->SetCellStyledNumber(ACol, ARow, AStyle, IcxExportStyledValue::svInteger,
                                 double(int32_t(number.Integer)));
    return true;
  default: return false;
  }
}

AnsiString TcxGridTableViewExport::GetCellText(TcxCustomGridRecord* ARecord, Integer AColumnIndex) {
  return CellText(ARecord, AColumnIndex, KindOf(ARecord, AColumnIndex));
}

Variant TcxGridTableViewExport::GetCellValue(TcxCustomGridRecord* ARecord, Integer AColumnIndex) {
  const TColumnKind& kind = KindOf(ARecord, AColumnIndex);
  if (kind.Native) {
    // A data row's value is its record's in its own column: read from the record where the
    // column's numbers lie in place, else asked of the controller directly.
    if (ARecord->Level() >= FGroupingLevels) {
      Variant value;
      if (kind.Numbers.Storage && ReadNumberValue(kind.Numbers, ARecord->RecordIndex(), value))
        return value;
      return TableView()->DataController()->GetValue(ARecord->RecordIndex(), AColumnIndex);
    }
    // A group row is asked itself, as its value is not taken from one record's column.
    return ARecord->GetValue(AColumnIndex);
  }
  return Variant(CellText(ARecord, AColumnIndex, kind));
}

// ---------------------------------------------------------------------------------------------
// Nested details

namespace {

// Lays a detail view's fresh layout out from its first record down within ABounds.
void CalculateDetailViewInfo(TcxCustomGridViewInfo* AInfo, const TRect& ABounds) {
  AInfo->Initialize();
  if (auto* table = dynamic_cast<TcxCustomGridTableViewInfo*>(AInfo)) {
    table->CalculateDown = true;
    table->FirstRecordIndexOverride = 0;
  }
  AInfo->MainCalculate(ABounds);
}

// Frees a detail layout the way the view frees its own.
void FreeDetailViewInfo(std::unique_ptr<TcxCustomGridViewInfo>& AInfo) {
  if (AInfo) AInfo->Finalize();
  AInfo.reset();
}

} // namespace

// Making the object and laying it out are both under the try, so a failure in either gives null
// and ExportDetail leaves the cell without a nested table.
std::unique_ptr<TcxCustomGridViewInfo>
TcxGridTableViewExport::CreateTableDetailViewInfo(TcxCustomGridView* AView, const TRect& ABounds) {
  std::unique_ptr<TcxCustomGridViewInfo> info;
  try {
    info = AView->NewViewInfo();
    CalculateDetailViewInfo(info.get(), ABounds);
  } catch (const Exception&) {
    FreeDetailViewInfo(info); // no layout, no nested table
  }
  return info;
}

std::unique_ptr<TcxCustomGridViewInfo>
TcxGridTableViewExport::CreateCardDetailViewInfo(TcxCustomGridView* AView, const TRect& ABounds) {
  // A failure to make the object passes on; one in the calculation gives no layout.
  std::unique_ptr<TcxCustomGridViewInfo> info = AView->NewViewInfo();
  try {
    CalculateDetailViewInfo(info.get(), ABounds);
  } catch (const Exception&) {
    FreeDetailViewInfo(info);
  }
  return info;
}

// Exports the master's active detail view through a child exporter and stores the child's cells in
// column ALevel + 1 of the detail row, which ExportRecords has already merged and styled.
// ClientBounds of the outer layout serves as the space for the detail's layout. The child repeats
// this method for its own expanded masters, so nesting goes as deep as the views do.
void TcxGridTableViewExport::ExportDetail(TcxGridMasterDataRow* ARow, Integer APosition,
                                          Integer ALevel, Integer ARowIndex) {
  // Only writers that keep a nested table in a cell take details; the workbook leaves the
  // merged cell empty.
  TInterfaceRef<IcxCellInternalCache> outer(dynamic_cast<TObject*>(Provider()));
  if (!outer) return;
  TcxCustomGridView* detail = ARow->GetActiveDetailGridView();
  if (!detail) return;
  TcxCustomGridViewInfo* own = FViewInfo ? FViewInfo : TableView()->ViewInfo();
  const TRect bounds = own->ClientBounds;
  std::unique_ptr<TcxCustomGridViewInfo> info;
  // The layout must outlive the child, which works on it through a plain pointer. The child is
  // declared inside the try block and is destroyed first; this guard then frees the layout, also
  // on an early return or an exception.
  TScopeExit freeInfo([&info] { FreeDetailViewInfo(info); });
  try {
    const TcxGridExportClass walkerClass = GetGridExportClassForLevel(ARow->GetActiveDetailLevel());
    info = walkerClass->WalksCards() ? CreateCardDetailViewInfo(detail, bounds)
                                     : CreateTableDetailViewInfo(detail, bounds);
    if (!info) return;
    std::unique_ptr<TcxGridCustomExport> child(
        walkerClass->Create(FileName(), ExportType(), detail, info.get()));
    // Takes all rows of the detail when the whole view is exported or when this record was
    // collected with its details; otherwise the child collects its own selected rows.
    child->SetAllRecords(FAllRecords || GetRecordAllDetails(APosition));
    child->SetExpandGroups(FExpandGroups);
    child->ExportToProvider();
    TInterfaceRef<IcxCellInternalCache> inner(dynamic_cast<TObject*>(child->Provider()));
    // The child's provider is handed over while the child still exists, at the end of its run.
    if (inner) outer->SetInternalCache(ALevel + 1, ARowIndex, inner.Get());
  } catch (const EcxExportData&) {
    // The cell stays as styled.
  } catch (const EcxGridExport&) {
    // The cell stays as styled.
  }
}

// ---------------------------------------------------------------------------------------------
// Closing the table's right and bottom edges. Cells past what the writer keeps (the workbook
// stops at 65,536 rows) have no style and are skipped.

void TcxGridTableViewExport::CloseRightEdge() {
  if (FColumnCount <= 0 || FColumnCount > WrittenColumnCount()) return;
  IcxExportProvider* provider = Provider();
  const Integer rows = WrittenRowCount();
  // Runs of rows share a style: a cell styled as the one before takes the style closed for it,
  // the one registering the same style again would return.
  TcxExportCellStyle previous;
  Integer closed = -1;
  for (int r = 0; r < rows; ++r) {
    TcxExportCellStyle* current = provider->GetCellStyle(FColumnCount - 1, r);
    if (!current) continue;
    // The comparison covers the first cxExportStyleHashedSize bytes of the style, and closed stays
    // -1 until a first style is registered. Three rows styled A, A, B therefore register two
    // closed styles, not three.
    if (closed < 0 || std::memcmp(current, &previous, size_t(cxExportStyleHashedSize)) != 0) {
      previous = *current;
      // A copy is changed and registered as a style of its own, so other cells that share the
      // original keep their open right side.
      TcxExportCellStyle style = *current;
      style.Borders[cxBorderRight].Width = 1;
      closed = provider->RegisterStyle(style);
    }
    provider->SetCellStyle(FColumnCount - 1, r, closed);
  }
}

// Adds a bottom border to cells of the last written row. It stops at the first cell that has no
// style or has a bottom border already, and leaves the row alone when the writer cut it off.
void TcxGridTableViewExport::CloseBottomEdge(Integer ARow) {
  if (ARow >= WrittenRowCount()) return;
  IcxExportProvider* provider = Provider();
  const Integer items = Integer(FHeaderLine.size());
  const Integer columns = WrittenColumnCount();
  for (int i = 0; i < items && i < columns; ++i) {
    TcxExportCellStyle* current = provider->GetCellStyle(i, ARow);
    if (!current) return;
    TcxExportCellStyle style = *current;
    if (style.Borders[cxBorderBottom].Width != 0) return;
    style.Borders[cxBorderBottom].Width = 1;
    provider->SetCellStyle(i, ARow, provider->RegisterStyle(style));
  }
}

// ---------------------------------------------------------------------------------------------
void cxGridRegisterTableViewExport() {
  RegisterGridExportClass(TcxGridTableView::StaticClass(),
                          TcxGridExportClass::Of<TcxGridTableViewExport>());
}
