// The dataset lookup grid.

#include "grid/editors-advanced/cxLookupDBGrid.h"

#include <algorithm>

#include "grid/data/cxDB.h"
#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "platform/db/DB.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

// Binds a lookup grid to a dataset by replacing the base grid's data controller and column
// collection with dataset-aware ones. A column holds no field name of its own: it reads and writes
// the name in the controller under its own index, so column indexes and controller item indexes
// must stay in step. Captions, widths and editors are worked out from the field found that way,
// and each data change links the columns' default values providers to their fields again. Vertical
// scrolling works on dataset record numbers in grid mode over a sequenced dataset, and otherwise
// falls back to the base grid.
IMPLEMENT_CLASS_FACTORY(TcxLookupGridDBDataController, TcxDBDataController)
IMPLEMENT_CLASS_FACTORY(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
BEGIN_PUBLISHED(TcxLookupDBGridColumn, TcxLookupGridColumn)
  PUBLISH_PROPERTY_DEFAULT(FieldName, "")
END_PUBLISHED(TcxLookupDBGridColumn, TcxLookupGridColumn)
IMPLEMENT_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
BEGIN_PUBLISHED(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
  PUBLISH_PROPERTY(DataSource)
  PUBLISH_PROPERTY_DEFAULT(KeyFieldNames, "")
END_PUBLISHED(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
BEGIN_PUBLISHED(TcxLookupDBGrid, TcxCustomLookupDBGrid)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clWindow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(Columns)
  PUBLISH_PROPERTY(LookAndFeel)
  PUBLISH_PROPERTY(Options)
END_PUBLISHED(TcxLookupDBGrid, TcxCustomLookupDBGrid)

// ---------------------------------------------------------------------------------------------
// Data controller

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TPersistent* AOwner)
    : TcxDBDataController(AOwner) {
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetSyncInsert(false);
}

// Null when the owner is not a lookup grid. UpdateScrollBars tests for that, while GetItem relies
// on a grid owner and on a valid column index.
TcxCustomLookupGrid* TcxLookupGridDBDataController::Grid() {
  return dynamic_cast<TcxCustomLookupGrid*>(GetOwner());
}

TObject* TcxLookupGridDBDataController::GetItem(int Index) {
  return Grid()->Columns()->Items(Index);
}

void TcxLookupGridDBDataController::UpdateScrollBars() {
  if (TcxCustomLookupGrid* grid = Grid()) grid->UpdateScrollBars();
}

// The column's index serves as the controller's item index here. A provider whose owner is not a
// lookup column, or whose column has no grid, reports no format.
bool TcxLookupDBGridDefaultValuesProvider::IsDisplayFormatDefined(bool) {
  auto* column = dynamic_cast<TcxLookupGridColumn*>(GetOwner());
  TcxCustomLookupGrid* grid = column ? column->Grid() : nullptr;
  return grid && grid->DataController()->GetItemTextStored(column->Index());
}

// ---------------------------------------------------------------------------------------------
// Columns

namespace {
// Null for a column that sits outside a dataset lookup grid; the column methods then return an
// empty name or a null field instead of failing.
TcxLookupGridDBDataController* ControllerOf(TcxLookupGridColumn* C) {
  auto* grid = dynamic_cast<TcxCustomLookupDBGrid*>(C->Grid());
  return grid ? grid->DBDataController() : nullptr;
}
} // namespace

AnsiString TcxLookupDBGridColumn::FieldName() {
  TcxLookupGridDBDataController* dc = ControllerOf(this);
  return dc ? dc->GetItemFieldName(Index()) : AnsiString();
}

// The name goes to the controller first because LinkProviderToField looks the field up through it;
// linking earlier would hand the provider the previous field.
void TcxLookupDBGridColumn::SetFieldName(const AnsiString& Value) {
  if (TcxLookupGridDBDataController* dc = ControllerOf(this)) dc->ChangeFieldName(Index(), Value);
  LinkProviderToField();
  Changed(false);
}

TField* TcxLookupDBGridColumn::Field() {
  TcxLookupGridDBDataController* dc = ControllerOf(this);
  return dc ? dc->GetItemField(Index()) : nullptr;
}

AnsiString TcxLookupDBGridColumn::GetDefaultCaption() {
  TField* field = Field();
  return field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::GetDefaultRepositoryItem() {
  return GetFieldTypeEditorRegistry()->GetItemByField(Field());
}

// With a zero 7 pixels wide and a DisplayWidth of 10 the width is 7 * 10 + 4 = 74; a visible
// header that needs 90 raises it to 90.
int TcxLookupDBGridColumn::GetDefaultWidth() {
  TField* field = Field();
  TcxCustomLookupGrid* grid = Grid();
  if (!field || !grid) return std::max(64, MinWidth());
  TcxCanvas* canvas = grid->Canvas();
  // The canvas must carry the grid's font before TextWidth is called, or the zeros are measured in
  // whatever font was last set on it.
  canvas->Font()->Assign(grid->Font());
  int width = canvas->TextWidth("0") * field->DisplayWidth() + 4;
  if (grid->Options()->ShowHeader())
    width = std::max(
        width, grid->GetPainter()->HeaderWidth(canvas, cxBordersAll, Caption(), grid->Font()));
  CheckWidth(width);
  return width;
}

TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
TcxLookupDBGridColumn::GetDefaultValuesProviderClass() const {
  return TClassRef<TcxCustomEditDefaultValuesProvider,
                   TPersistent>::Of<TcxLookupDBGridDefaultValuesProvider>();
}

// A provider of another class is left alone. A null field is passed on too, so the provider does
// not keep a field the column no longer has.
void TcxLookupDBGridColumn::LinkProviderToField() {
  if (auto* p = dynamic_cast<TcxLookupDBGridDefaultValuesProvider*>(DefaultValuesProvider()))
    p->SetProviderField(Field());
}

void TcxLookupDBGridColumn::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(src->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

TcxLookupDBGridColumn*
TcxLookupDBGridColumns::FindColumnByFieldName(const AnsiString& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->FieldName(), AName)) return Items(i);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Grid

TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {
  // DBDataController and DBColumns cast without a check, so both replacements must be in place
  // before anything calls them.
  ReplaceDataController(std::make_unique<TcxLookupGridDBDataController>(this));
  ReplaceColumns(std::make_unique<TcxLookupDBGridColumns>(this, GetColumnClass()));
}

TClass TcxCustomLookupDBGrid::GetColumnClass() const {
  return &TcxLookupDBGridColumn::ClassInfoData;
}

// Columns are added to the controller as items, which is what lets Index() address the matching
// item in FieldName, Field and SetFieldName.
void TcxCustomLookupDBGrid::AddColumnItem(TcxLookupGridColumn* AColumn) {
  DataController()->AddItem(AColumn);
}

TDataSource* TcxCustomLookupDBGrid::DataSource() const { return DBDataController()->DataSource(); }

void TcxCustomLookupDBGrid::SetDataSource(TDataSource* Value) {
  DBDataController()->SetDataSource(Value);
}

AnsiString TcxCustomLookupDBGrid::KeyFieldNames() const {
  return DBDataController()->KeyFieldNames();
}

void TcxCustomLookupDBGrid::SetKeyFieldNames(const AnsiString& Value) {
  TcxLookupGridDBDataController* dc = DBDataController();
  if (dc->KeyFieldNames() == Value) return;
  // The key fields are bound and read with the records: the old key field goes, the new one is
  // made, and the list is loaded again.
  TcxDataControllerUpdate update(dc);
  dc->SetKeyFieldNames(AnsiString());
  dc->SetKeyFieldNames(Value);
}

// The scope guard closes the update even if adding a column throws. A name given twice yields two
// columns, and FindColumnByFieldName then finds the first.
void TcxCustomLookupDBGrid::CreateColumnsForFieldNames(TStrings* ANames) {
  BeginListUpdate();
  TScopeExit end([this] { EndListUpdate(); });
  for (int i = 0; i < ANames->Count(); ++i) DBColumns()->Add()->SetFieldName(ANames->Strings(i));
}

void TcxCustomLookupDBGrid::RecreateColumnsFromFieldNames(const AnsiString& ANames) {
  // This update encloses the one in CreateColumnsForFieldNames, so clearing and refilling form one
  // batch and the list is not refreshed while it has no columns.
  BeginListUpdate();
  TScopeExit end([this] { EndListUpdate(); });
  Columns()->Clear();
  TStringList names;
  GetFieldNamesList(ANames, &names);
  CreateColumnsForFieldNames(&names);
}

void TcxCustomLookupDBGrid::DoDataChanged() {
  // Linking precedes the base handling so that whatever it recalculates already sees the current
  // fields.
  for (int i = 0; i < DBColumns()->Count(); ++i) DBColumns()->Items(i)->LinkProviderToField();
  TcxCustomLookupGrid::DoDataChanged();
}

bool TcxCustomLookupDBGrid::IsRecordNumberScrolling() {
  return DataController()->IsGridMode() && DBDataController()->IsDataSetSequenced();
}

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!IsRecordNumberScrolling()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  TcxLookupGridDBDataController* dc = DBDataController();
  // Positions are zero-based record numbers, and the range is extended by a page less one so the
  // last record can be reached. With 100 records and 10 visible rows the maximum is 108; a page of
  // 10 then leaves 99 as the highest thumb position, which is record 100.
  const int visible = ViewInfo()->VisibleRowCount;
  SetScrollBarInfo(sbVertical, 0, dc->GetDataSetRecordCount() - 1 + visible - 1, 1, visible,
                   dc->GetRecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) {
  if (Kind != sbVertical || !IsRecordNumberScrolling()) {
    TcxCustomLookupGrid::Scroll(Kind, Code, Position);
    return;
  }
  TcxLookupGridDBDataController* dc = DBDataController();
  Word key = 0;
  // Line and page codes become key presses, so they move the focus just as the keyboard does. A
  // thumb position is zero-based and record numbers start at 1, so position 41 goes to record 42.
  // Other codes move nothing.
  switch (Code) {
  case scLineUp: key = VK_UP; break;
  case scLineDown: key = VK_DOWN; break;
  case scPageUp: key = VK_PRIOR; break;
  case scPageDown: key = VK_NEXT; break;
  case scPosition: dc->SetRecNo(Position + 1); break;
  default: break;
  }
  if (key) KeyDown(key, {});
  // The caller gets the position of the record actually reached, which can differ from the one
  // requested.
  Position = dc->GetRecNo() - 1;
}
