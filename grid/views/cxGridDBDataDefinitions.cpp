/*
 * Answers a grid view's questions about scrolling, stored settings and defaults from a dataset,
 * and ties each item to a field by name. The scrolling methods act only when IsGridModeScrollable
 * holds, and otherwise return false or -1. An item's binding keeps no field or name of its own: it
 * asks the controller by the item's index. DataChanged then brings the default values provider and
 * the default editor into line with the field.
 */
#include "grid/views/cxGridDBDataDefinitions.h"

#include <algorithm>

#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/views/cxStorage.h"
#include "platform/db/DB.h"
#include "platform/rtl/Variants.h"

// The dataset the view shows, before the key fields and summaries its other settings hold.
BEGIN_PUBLISHED(TcxGridDBDataController, TcxDBDataController)
  PUBLISH_PROPERTY(DataSource)
END_PUBLISHED(TcxGridDBDataController, TcxDBDataController)
BEGIN_PUBLISHED(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
  PUBLISH_PROPERTY_DEFAULT(FieldName, "")
END_PUBLISHED(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
IMPLEMENT_CLASS_FACTORY(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)

// The data-aware item binding, known to the form reader.
void RegisterDBDataDefinitions() { RegisterClass(TcxGridItemDBDataBinding::StaticClass()); }

namespace {
// Reading and writing share this name; changing it would leave settings stored under the old one
// unread.
const char* const AutoDataSetFilterName = "FilterAutoDataSetFilter";
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxGridDBDataController

bool TcxGridDBDataController::IsGridModeScrollable() {
  return IsGridMode() && IsDataSetSequenced() && GetGridView()->IsRecordsCountFromLayout();
}

// True means the request was taken here, even if the dataset was already at its end and did not
// move.
bool TcxGridDBDataController::ScrollRecords(bool AForward) {
  if (!IsGridModeScrollable()) return false;
  if (AForward) GotoNext();
  else GotoPrev();
  return true;
}

bool TcxGridDBDataController::ScrollPage(bool AForward) {
  if (!IsGridModeScrollable()) return false;
  // At least one record, so that paging still moves when none is counted as visible; with 8
  // visible the step is 8 or -8.
  const int page = std::max(GetGridView()->GetVisibleRecordCount(), 1);
  MoveBy(AForward ? page : -page);
  return true;
}

TcxGridItemDataBindingClass TcxGridDBDataController::GetItemDataBindingClass() {
  return TcxGridItemDataBindingClass::Of<TcxGridItemDBDataBinding>();
}

// Outside grid mode the position of the focused row decides, not the dataset's cursor.
bool TcxGridDBDataController::IsBOF() {
  return IsGridMode() ? TcxDBDataController::IsBOF() : IsFocusedRowFirst();
}

bool TcxGridDBDataController::IsEOF() {
  return IsGridMode() ? TcxDBDataController::IsEOF() : IsFocusedRowLast();
}

bool TcxGridDBDataController::GetStoredValue(const AnsiString& AName, Variant& AValue) {
  if (AName != AutoDataSetFilterName) return false;
  AValue = Variant(DBFilter()->AutoDataSetFilter());
  return true;
}

bool TcxGridDBDataController::SetStoredValue(const AnsiString& AName, const Variant& AValue) {
  if (AName != AutoDataSetFilterName) return false;
  // The value passes through text first, whatever type the storage supplied.
  DBFilter()->SetAutoDataSetFilter(TextToBoolean(VarToStr(AValue)));
  return true;
}

int TcxGridDBDataController::GetScrollBarPos() {
  // Record numbers start at 1 and scroll positions at 0, so record 1 is position 0;
  // SetScrollBarPos adds the 1 back.
  return IsGridModeScrollable() ? GetRecNo() - 1 : -1;
}

int TcxGridDBDataController::GetScrollBarRecordCount() {
  if (!IsGridModeScrollable()) return -1;
  // The extra lets the last record be reached: 100 records with 10 visible give 109, so a thumb 10
  // long can still stand at position 99, which is record 100.
  return GetDataSetRecordCount() + GetGridView()->GetVisibleRecordCount() - 1;
}

bool TcxGridDBDataController::SetScrollBarPos(int APosition) {
  if (!IsGridModeScrollable()) return false;
  SetRecNo(APosition + 1);
  return true;
}

void TcxGridDBDataController::AddLinkedForms(std::vector<TComponent*>& AList) {
  TDataSource* source = DataSource();
  // Nothing is linked without a source or an owner, or when the source lives beside the view under
  // the same owner.
  if (!source || !source->Owner() || source->Owner() == GetGridView()->Owner()) return;
  // Several views may share one owner of data sources; it is listed once.
  if (std::find(AList.begin(), AList.end(), source->Owner()) == AList.end())
    AList.push_back(source->Owner());
}

int TcxGridDBDataController::GetDefaultGridModeBufferCount() {
  // Before any record is visible the count is 0, and the base's default is used rather than an
  // empty buffer.
  const int count = GetGridView()->GetVisibleRecordCount();
  return count > 0 ? count : TcxDBDataController::GetDefaultGridModeBufferCount();
}

TcxGridDefaultValuesProviderClass TcxGridDBDataController::GetItemDefaultValuesProviderClass() {
  return TcxGridDefaultValuesProviderClass::Of<TcxGridDBDefaultValuesProvider>();
}

// ---------------------------------------------------------------------------------------------
// TcxGridItemDBDataBinding

void TcxGridItemDBDataBinding::DataChanged() {
  TcxGridItemDataBinding::DataChanged();
  // The provider also receives a null field, so it does not keep the previous one after unbinding.
  if (auto* provider = dynamic_cast<TcxGridDBDefaultValuesProvider*>(DefaultValuesProvider()))
    provider->SetProviderField(Field());
  // A column without editor settings of its own edits with the default of the field now bound.
  TcxCustomGridTableItem* item = Item();
  // The last test leaves the item alone when the new field leads to the same default editor.
  if (!item->RepositoryItem() && !item->Properties() &&
      item->DefaultRepositoryItem() != GetDefaultRepositoryItem())
    item->ValueTypeClassChanged();
}

TcxEditRepositoryItem* TcxGridItemDBDataBinding::GetDefaultRepositoryItem() {
  return GetFieldTypeEditorRegistry()->GetItemByField(Field());
}

// The field name is copied first, so the base's settings are applied after the effects of the
// field change. A source of another class goes to the base alone.
void TcxGridItemDBDataBinding::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridItemDBDataBinding*>(Source))
    SetFieldName(source->FieldName());
  TcxGridItemDataBinding::Assign(Source);
}

TcxGridDBDataController* TcxGridItemDBDataBinding::GetDataController() const {
  return static_cast<TcxGridDBDataController*>(TcxGridItemDataBinding::GetDataController());
}

// Looked up on each call by the item's current index, so no field pointer is held here that could
// outlive the field.
TField* TcxGridItemDBDataBinding::Field() const {
  return GetDataController()->GetItemField(Item()->Index());
}

AnsiString TcxGridItemDBDataBinding::FieldName() const {
  return GetDataController()->GetItemFieldName(Item()->Index());
}

void TcxGridItemDBDataBinding::SetFieldName(const AnsiString& Value) {
  GetDataController()->ChangeFieldName(Item()->Index(), Value);
}

AnsiString TcxGridItemDBDataBinding::GetDefaultCaption() {
  TField* field = Field();
  return field ? field->DisplayName() : FieldName();
}

// A digit width of 7 and a DisplayWidth of 10 give 74; with a stored minimum of 80 the result is
// 80.
int TcxGridItemDBDataBinding::GetDefaultWidth() {
  TField* field = Field();
  int width = 64;
  if (field) width = GetGridView()->GetContentCharWidth('0', Item()) * field->DisplayWidth() + 4;
  return std::max(width, Item()->StoredMinWidth());
}
