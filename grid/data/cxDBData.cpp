// The dataset-bound data controller.
//
// Sections: helpers | keys and the save object | detail filter adapter and data mode controller |
// selection | data link | value reader | provider: modes and navigation | provider: editing |
// provider: sharing a dataset and grid mode | fields | relations | filter | summary items |
// controller
//
// Call flow of a reload: the dataset changes -> TcxDBDataLink::DataSetChanged -> (not a scroll,
// not skipped for a locking provider) TcxCustomDataProvider::DataChanged(dckAll) -> the
// controller's UpdateStructure -> TcxDBDataController::LoadData (selection saved by keys) ->
// TcxCustomDataController::LoadData -> provider LockNotify, SavePos, First, a reader per record,
// RestorePos, UnlockNotify -> DataLoaded (dependents told).

#include "grid/data/cxDBData.h"

#include <algorithm>

#include "grid/data/cxDBFilter.h"
#include "grid/data/cxDataConsts.h"
#include "grid/data/cxDataGuards.h"
#include "grid/data/cxDataPublished.h"
#include "grid/data/cxDataUtils.h"
#include "grid/data/cxVariants.h"
#include "grid/foundation/cxClasses.h"
#include "platform/classes/Actions.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

// Binds a grid's data controller to a TDataSet. Outside grid mode the records are copied into the
// controller's storage; in grid mode the rows of the data link's buffer are the records
// themselves. Dataset events reach the data link, which asks the provider whether to reload,
// refresh one record, scroll or ignore them, while the controller keeps the focused row and the
// dataset cursor on the same record. Providers of one dataset find each other through a
// process-wide list, and their lock counts and flags decide which of them reacts. Code that walks
// the dataset locks notifications first and gives the position back before the lock ends. Key
// values carry selection and open details over a reload; bookmarks do this in grid mode.
RESOURCESTRING(cxSDBParentFieldAssigned, "ADataField.FParentField <> nil")

IMPLEMENT_CLASS(TcxKeys, TObject)
IMPLEMENT_CLASS(TcxDetailKeys, TcxKeys)
IMPLEMENT_CLASS(TcxSelectedKeys, TcxKeys)
IMPLEMENT_CLASS(TcxSaveObject, TObject)
IMPLEMENT_CLASS_FACTORY(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
BEGIN_PUBLISHED(TcxDBDataModeController, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(DetailInSQLMode, false)
  PUBLISH_PROPERTY_DEFAULT(GridMode, false)
  PUBLISH_PROPERTY_DEFAULT(GridModeBufferCount, 0)
  PUBLISH_PROPERTY_DEFAULT(SmartRefresh, false)
  PUBLISH_PROPERTY_DEFAULT(SyncMode, true)
  PUBLISH_PROPERTY(OnDetailFirst)
  PUBLISH_PROPERTY(OnDetailIsCurrentQuery)
END_PUBLISHED(TcxDBDataModeController, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxDBDataSelection, TcxDataSelection)
IMPLEMENT_CLASS(TcxDBDataLink, TDataLink)
IMPLEMENT_CLASS_FACTORY(TcxValueDefDBReader, TcxValueDefReader)
IMPLEMENT_CLASS_FACTORY(TcxDBDataProvider, TcxCustomDataProvider)
IMPLEMENT_CLASS_FACTORY(TcxDBDataField, TcxCustomDataField)
IMPLEMENT_CLASS_FACTORY(TcxDBDataRelation, TcxCustomDataRelation)
IMPLEMENT_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
BEGIN_PUBLISHED(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
  PUBLISH_PROPERTY_DEFAULT(AutoDataSetFilter, false)
  PUBLISH_PROPERTY_DEFAULT(DateTimeFormat, "")
  PUBLISH_PROPERTY_DEFAULT(IgnoreOrigin, true)
  PUBLISH_PROPERTY(OnBeforeChange)
END_PUBLISHED(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
BEGIN_PUBLISHED(TcxDBDataSummaryItem, TcxDataSummaryItem)
  PUBLISH_PROPERTY_DEFAULT(FieldName, "")
END_PUBLISHED(TcxDBDataSummaryItem, TcxDataSummaryItem)
// The settings a dataset-bound view stores with its description.
BEGIN_PUBLISHED(TcxDBDataController, TcxCustomDataController)
  PUBLISH_PROPERTY(DataModeController)
  PUBLISH_PROPERTY_DEFAULT(DetailKeyFieldNames, "")
  PUBLISH_PROPERTY_DEFAULT(KeyFieldNames, "")
  PUBLISH_PROPERTY_DEFAULT(MasterKeyFieldNames, "")
  PUBLISH_DATA_CONTROLLER_PROPERTIES
  PUBLISH_PROPERTY(OnDetailHasChildren)
END_PUBLISHED(TcxDBDataController, TcxCustomDataController)

namespace {
// The adapters every dataset finds, registered when the unit starts.
struct TRegistrations {
  TRegistrations() {
    DetailFilterAdapters()->RegisterAdapter(
        TDataSet::StaticClass(), TcxDBAdapterItemClass::Of<TcxDBProviderDetailFilterAdapter>());
    FilterOperatorAdapters()->RegisterAdapter(
        TDataSet::StaticClass(), TcxDBAdapterItemClass::Of<TcxDBFilterOperatorAdapter>());
  }
} GRegistrations;

// dsSetKey counts as an edit state although no record is being changed in it, so a dataset
// collecting search keys is treated like one with an open edit. DataSet must not be null; callers
// check before they ask.
bool InEditStates(TDataSet* DataSet) {
  const TDataSetState state = DataSet->State();
  return state == dsEdit || state == dsInsert || state == dsSetKey;
}

// The dataset's controls stay disabled for the scope (enabled again also on failure).
class TControlsDisabled {
public:
  // A null dataset turns the scope into a no-op, so callers need no check of their own.
  // DisableControls is counted by the dataset, which lets these scopes nest inside a provider's
  // LockNotify.
  explicit TControlsDisabled(TDataSet* ADataSet) : FDataSet(ADataSet) {
    if (FDataSet) FDataSet->DisableControls();
  }
  ~TControlsDisabled() {
    if (FDataSet) FDataSet->EnableControls();
  }
  // A copy would enable the controls a second time for a single disabling and upset the dataset's
  // count.
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
  TDataSet* FDataSet;
};

// Every dataset provider of the process, so that one finds the others of its dataset. Never
// destroyed, so that a controller destroyed late in the exit of a program still leaves it.
std::vector<TcxDBDataProvider*>& Providers() {
  static auto* list = new std::vector<TcxDBDataProvider*>;
  return *list;
}

// Types whose content is bytes, nested data or a reference. CanEditFieldText lets such a field be
// edited as text just when it has an OnSetText handler, and FieldNeedsDisplayText stores a text
// for it on request, or when OnGetText or an edit mask calls for one.
bool IsBlobLikeType(TFieldType Type) {
  static constexpr TFieldType BlobLike[] = {
      ftBytes,    ftVarBytes,    ftBlob,   ftMemo, ftGraphic, ftFmtMemo,   ftParadoxOle,
      ftDBaseOle, ftTypedBinary, ftCursor, ftADT,  ftArray,   ftReference, ftDataSet};
  return std::find(std::begin(BlobLike), std::end(BlobLike), Type) != std::end(BlobLike);
}

// Whether master key values name a master record: a Null (or, of several, any Null) key
// matches no detail record, not the detail records that lack a key themselves.
bool IsMasterKey(const Variant& Value) {
  // An unassigned value is what a controller without a master record or without a key link holds
  // in FMasterKeyValues; it is refused in the same way as Null.
  if (Value.IsEmpty() || Value.IsNull()) return false;
  if (!VarIsArray(Value)) return true;
  // The array's own bounds are used, so any low bound works. With two keys, [7, Null] names no
  // master and gives false, while [7, 0] gives true: zero is an ordinary key value.
  for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
    if (Value[i].IsEmpty() || Value[i].IsNull()) return false;
  return true;
}

// Folds an unassigned variant into Null, so that stored values and key comparisons meet one kind
// of absent value instead of two.
Variant ValueOrNull(TField* Field) {
  Variant v = Field->Value();
  return v.IsEmpty() ? Null() : v;
}
} // namespace

// The list is built on the first call. The registration object above runs during static
// initialization and may be that first caller, so a plain global list could still be unconstructed
// at that moment.
TcxDBAdapterList* DetailFilterAdapters() {
  static TcxDBAdapterList list;
  return &list;
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool CanModifyLookupField(TField* Field) {
  // A lookup field has no stored value to write; changing it means writing its key fields, so each
  // of those has to be modifiable. With the key fields "A;B" and B read-only the answer is false.
  if (!Field || !Field->DataSet()) return false;
  const std::vector<TField*> keys = Field->DataSet()->GetFieldList(Field->KeyFields());
  // all_of answers true for an empty list, so a field without key fields has to be refused before
  // it is reached.
  if (keys.empty()) return false;
  return std::all_of(keys.begin(), keys.end(), [](TField* F) { return F->CanModify(); });
}

// The shape of the result depends on the number of fields: Null for none, the plain value for one,
// an array in field order for several. SetKeyFieldValues and GetRecordKeyValues keep to the same
// shape, which is what makes their results comparable with SameVariants.
Variant GetKeyFieldValues(TDataSet*, const std::vector<TField*>& Fields) {
  if (Fields.empty()) return Null();
  if (Fields.size() == 1) return ValueOrNull(Fields[0]);
  std::vector<Variant> values;
  for (TField* field : Fields) values.push_back(ValueOrNull(field));
  return VarArrayOf(values);
}

// Value must have the shape GetKeyFieldValues produces for the same number of fields: a plain
// value for one field, an array counted from 0 for several. The shape is not checked here.
void SetKeyFieldValues(TDataSet*, const std::vector<TField*>& Fields, const Variant& Value) {
  if (Fields.empty()) return;
  if (Fields.size() == 1) {
    Fields[0]->SetValue(Value);
    return;
  }
  for (size_t i = 0; i < Fields.size(); ++i) Fields[i]->SetValue(Value[int(i)]);
}

// An Origin is handed back exactly as the field states it, while a plain field name is quoted
// where needed. A null field gives an empty string, which lets GetFilterItemFieldName pass on an
// unbound key field without a test.
AnsiString GetFieldExpressionName(TField* Field, bool IgnoreOrigin) {
  if (!Field) return AnsiString();
  if (!IgnoreOrigin && !Field->Origin().empty()) return Field->Origin();
  AnsiString name = Field->FieldName();
  QuoteFieldNameIfNeeded(name);
  return name;
}

// PlainValue means that the caller writes a value and not a text. A blob-like field accepts the
// former without further conditions, but can take a text just when an OnSetText handler converts
// it.
bool CanEditFieldText(TField* Field, bool PlainValue) {
  if (!Field->CanModify()) return false;
  if (PlainValue) return true;
  if (IsBlobLikeType(Field->DataType())) return bool(Field->OnSetText);
  return true;
}

// Tells whether the displayed text must be stored beside the value because the value alone does
// not yield it: a handler, mask, display format or currency flag shapes it. A float field with no
// format and Currency off gives false, and its text can be made from the number.
bool FieldNeedsDisplayText(TField* Field, bool ForBlobLike) {
  if (Field->OnGetText || !Field->EditMask().empty()) return true;
  if (IsBlobLikeType(Field->DataType()) || Field->DataType() == ftBoolean) return ForBlobLike;
  // Numeric fields are settled entirely inside this branch. The formats are checked before the
  // currency flags, and a numeric class without a currency flag, such as an integer field, ends at
  // false.
  if (auto* numeric = dynamic_cast<TNumericField*>(Field)) {
    if (!numeric->DisplayFormat().empty() || !numeric->EditFormat().empty()) return true;
    if (auto* fl = dynamic_cast<TFloatField*>(Field)) return fl->Currency();
    if (auto* bcd = dynamic_cast<TBCDField*>(Field)) return bcd->Currency();
    return false;
  }
  if (auto* date = dynamic_cast<TDateTimeField*>(Field)) return !date->DisplayFormat().empty();
  return false;
}

// Chooses the storage type for a dataset field. A null field is stored as a string, and a field
// type absent from the table, such as ftMemo, as a variant. Typed reports whether the raw
// TFieldData may be taken over without going through a variant.
TcxValueTypeClass GetValueTypeClassByField(const TField* Field, bool* Typed) {
  struct TEntry {
    TFieldType Type;
    TcxValueTypeClass Class;
    bool Typed; // TcxValueType::DataToField takes the field's TFieldData
  };
  static const TEntry Map[] = {
      {ftString, cxValueTypeClass<TcxStringValueType>(), true},
      {ftSmallint, cxValueTypeClass<TcxSmallintValueType>(), true},
      {ftInteger, cxValueTypeClass<TcxIntegerValueType>(), true},
      {ftAutoInc, cxValueTypeClass<TcxIntegerValueType>(), true},
      {ftWord, cxValueTypeClass<TcxWordValueType>(), true},
      {ftBoolean, cxValueTypeClass<TcxBooleanValueType>(), true},
      {ftFloat, cxValueTypeClass<TcxFloatValueType>(), true},
      {ftCurrency, cxValueTypeClass<TcxCurrencyValueType>(), true}, // a double
      {ftBCD, cxValueTypeClass<TcxCurrencyValueType>(), true},      // ten-thousandths
      {ftDate, cxValueTypeClass<TcxDateTimeValueType>(), true},
      {ftTime, cxValueTypeClass<TcxDateTimeValueType>(), true},
      {ftDateTime, cxValueTypeClass<TcxDateTimeValueType>(), true},
      {ftWideString, cxValueTypeClass<TcxWideStringValueType>(), false},
      {ftLargeint, cxValueTypeClass<TcxLargeIntValueType>(), true},
      {ftFMTBcd, cxValueTypeClass<TcxFMTBcdValueType>(), false},
  };
  // Cleared before the first return, so that the null field and the variant fallback both report
  // an untyped read.
  if (Typed) *Typed = false;
  if (!Field) return cxValueTypeClass<TcxStringValueType>();
  for (const TEntry& e : Map)
    if (e.Type == Field->DataType()) {
      if (Typed) *Typed = e.Typed;
      return e.Class;
    }
  return cxValueTypeClass<TcxVariantValueType>();
}

// A field bound to several names stands for its sub-fields: "A;B" adds the two sub-fields, a
// single name adds the field itself. Null adds nothing, and callers read an empty list as "no
// key". The list is appended to and not cleared.
void GetKeyFieldsList(TcxDBDataField* Field, std::vector<TcxDBDataField*>& List) {
  if (!Field) return;
  if (Field->GetSubFieldCount() == 0) {
    List.push_back(Field);
    return;
  }
  for (int i = 0; i < Field->GetSubFieldCount(); ++i) List.push_back(Field->GetSubField(i));
}

// Reads the key from the controller's stored record where GetKeyFieldValues reads it from the
// dataset's current row. Both return the same shape, so SmartRefreshEditedRecord can compare the
// two results directly.
Variant GetRecordKeyValues(TcxCustomDataController* Controller, int RecordIndex,
                           const std::vector<TcxDBDataField*>& Fields) {
  if (Fields.empty()) return Null();
  if (Fields.size() == 1) return Controller->GetFieldValue(RecordIndex, Fields[0]);
  std::vector<Variant> values;
  for (TcxDBDataField* field : Fields)
    values.push_back(Controller->GetFieldValue(RecordIndex, field));
  return VarArrayOf(values);
}

// ---------------------------------------------------------------------------------------------
// Keys and the save object

TcxKeys::~TcxKeys() = default;
// Save and Restore are the fixed frame: binding, sorting and clearing happen there. A descendant
// supplies in these two methods what is stored with each key and how it is put back.
void TcxKeys::RestoreKeys() {}
void TcxKeys::SaveKeys() {}
void TcxKeys::Clear() { FKeys.clear(); }

// Restore may be given another controller than Save was, for instance a detail clone made again
// after the load. Its key fields are other objects, so the list is built anew each time instead of
// being kept.
void TcxKeys::Bind(TcxDBDataController* Controller) {
  FController = Controller;
  FKeyFields.clear();
  GetKeyFieldsList(Controller->KeyField(), FKeyFields);
}

Variant TcxKeys::RecordKey(int RecordIndex) {
  return GetRecordKeyValues(FController, RecordIndex, FKeyFields);
}

// The sort after SaveKeys is what FindRecordKey depends on, since it searches by halving.
// Descendants can therefore add their entries in any order.
void TcxKeys::Save(TcxDBDataController* Controller) {
  Clear();
  Bind(Controller);
  SaveKeys();
  // Being stable, the sort leaves entries with equal keys in the order they were saved, and
  // lower_bound then finds the one saved first.
  std::stable_sort(FKeys.begin(), FKeys.end(), [](const TKey& A, const TKey& B) {
    return CompareVariants(A.Value, B.Value) < 0;
  });
}

// A set of keys serves one restore and is cleared afterwards. With nothing saved, RestoreKeys is
// not called at all, so the controller's present state is left untouched.
void TcxKeys::Restore(TcxDBDataController* Controller) {
  Bind(Controller);
  if (FKeys.empty()) return;
  RestoreKeys();
  Clear();
}

bool TcxKeys::FindRecordKey(int RecordIndex, int& Index) {
  // The entries are sorted by CompareVariants, under which equal keys stand together: a halving
  // search replaces a scan from the first entry per record (quadratic over a large selection).
  const Variant key = RecordKey(RecordIndex);
  auto it = std::lower_bound(FKeys.begin(), FKeys.end(), key, [](const TKey& E, const Variant& K) {
    return CompareVariants(E.Value, K) < 0;
  });
  // lower_bound stops at the first entry that is not smaller, which need not be an equal one.
  // Among the keys 3, 7, 9 a search for 5 stops at 7, and this test turns that into "not found".
  if (it == FKeys.end() || !SameVariants(it->Value, key)) return false;
  Index = int(it - FKeys.begin());
  return true;
}

// Taking an entry out leaves the others in order, so FindRecordKey keeps working between
// deletions.
void TcxKeys::Delete(int Index) { FKeys.erase(FKeys.begin() + Index); }

namespace {
// The dataset controller of a record's detail clone of a relation (made when missing); null
// when the view makes none or it is not bound to a dataset.
TcxDBDataController* DetailClone(TcxCustomDataController* Controller, int RecordIndex,
                                 int RelationIndex) {
  if (RelationIndex < 0) return nullptr;
  return dynamic_cast<TcxDBDataController*>(
      Controller->GetDetailDataController(RecordIndex, RelationIndex));
}
} // namespace

// Saves the open details by recursion: each expanded record gets a TcxSaveObject that saves its
// clone's selection and open details, which in turn do the same for the next level.
void TcxDetailKeys::SaveKeys() {
  if (!FController->HasRelations() || !FController->Relations()->DetailObjectField()) return;
  for (int r = 0; r < FController->GetRecordCount(); ++r) {
    // Collapsed records are left out, so a key that RestoreKeys cannot find means that the record
    // stays as the load made it.
    if (!FController->GetDetailExpanding(r)) continue;
    TKey key;
    key.Value = RecordKey(r);
    key.ActiveRelationIndex = FController->GetDetailActiveRelationIndex(r);
    // The object is made even when there is no clone to save. It is then empty, and restoring it
    // changes nothing.
    key.SaveObject = std::make_unique<TcxSaveObject>();
    if (TcxDBDataController* clone = DetailClone(FController, r, key.ActiveRelationIndex))
      key.SaveObject->Save(clone);
    FKeys.push_back(std::move(key));
  }
}

// Walks the records of the new load and looks each one up among the saved keys, so a record that
// changed its index is opened again at its new place and a vanished one is simply not met.
void TcxDetailKeys::RestoreKeys() {
  if (!FController->HasRelations() || !FController->Relations()->DetailObjectField()) return;
  for (int r = 0; r < FController->GetRecordCount(); ++r) {
    int index;
    if (!FindRecordKey(r, index)) continue;
    TKey& key = FKeys[size_t(index)];
    FController->ChangeDetailExpanding(r, true);
    FController->ChangeDetailActiveRelationIndex(r, key.ActiveRelationIndex);
    // Either of the two changes may have been refused. The inner state is given back just when the
    // record is open on the relation it was saved for; otherwise it would land in the clone of
    // another relation.
    if (key.SaveObject && FController->GetDetailExpanding(r) &&
        FController->GetDetailActiveRelationIndex(r) == key.ActiveRelationIndex)
      if (TcxDBDataController* clone = DetailClone(FController, r, key.ActiveRelationIndex))
        key.SaveObject->Restore(clone);
  }
}

// Stores for each selected record its key and its position in the selection. The position leads
// RestoreKeys back to the entry, whose record index may no longer be right after the load.
void TcxSelectedKeys::SaveKeys() {
  TcxCustomDataControllerInfo* info = FController->DataControllerInfo();
  TcxDataSelection* selection = info->Selection.get();
  for (int i = 0; i < selection->Count(); ++i) {
    const TcxDataSelectionInfo& entry = selection->Items(i);
    // Entries of level -1, and entries whose record index is outside the loaded records, have no
    // record key to be found by and are passed over.
    if (entry.Level == -1 || entry.RecordIndex < 0 ||
        entry.RecordIndex >= FController->GetRecordCount())
      continue;
    TKey key;
    key.Value = RecordKey(entry.RecordIndex);
    key.Position = i;
    FKeys.push_back(std::move(key));
  }
  // The groups are saved by value while the old records are there: the rebuild after the load
  // restores group expansion and group-row selection.
  info->SaveExpanding(TcxDataExpandingInfoStates{eisExpanded, eisSelected});
}

// Repairs the selection after a load in three steps: entries of records found again get the new
// record index, entries of vanished records are removed, and records whose entry was dropped by
// the load are added again.
void TcxSelectedKeys::RestoreKeys() {
  TcxDataSelection* selection = FController->DataControllerInfo()->Selection.get();
  // The load itself drops the entries of records beyond the new record count (all of them, or
  // a fresh detail clone has none): a found key whose entry is gone gets a new entry, so that a
  // reload removing an earlier record keeps the last records selected.
  std::vector<int> added;
  for (int r = 0; r < FController->GetRecordCount() && !FKeys.empty(); ++r) {
    int index;
    if (!FindRecordKey(r, index)) continue;
    // Example: of the records with keys 10, 20, 30, 40 the last two are selected, at positions 0
    // and 1, and 10 goes away. Key 30 is found at record 1 and position 0 is updated. Key 40 is
    // found at record 2, but one entry is left, so position 1 no longer exists and record 2 goes
    // into the added list.
    const int position = FKeys[size_t(index)].Position;
    if (position < selection->Count()) selection->MutableItems(position).RecordIndex = r;
    else added.push_back(r);
    // Each saved key is used up by one record. A second record with an equal key is not selected
    // too, and the loop can stop as soon as no keys remain.
    Delete(index);
  }
  // The keys left over belong to records that no longer exist. Their entries are marked with -1
  // here and taken out below, so that the saved positions stay valid until all of them have been
  // used.
  for (const TKey& key : FKeys)
    if (key.Position < selection->Count()) selection->MutableItems(key.Position).RecordIndex = -1;
  bool changed = !added.empty();
  // Runs backwards because a deletion shifts the entries behind it. Entries of level -1 are kept
  // even though they have no record.
  for (int i = selection->Count() - 1; i >= 0; --i)
    if (selection->Items(i).Level != -1 && selection->Items(i).RecordIndex == -1) {
      selection->InternalDelete(i);
      changed = true;
    }
  // Record rows stand one level below the last grouping level, so the number of grouping items is
  // their level: with two grouping items a record row has level 2.
  const int level = FController->Groups()->GetGroupingItemCount();
  // A new entry takes its row now (a reloading controller's rows are recounted after the load,
  // a fresh clone's are ready), kept in row order.
  for (int r : added) {
    const int row = FController->GetRowIndexByRecordIndex(r, false);
    // The position stays 0 for a record that has no row at present, which puts its entry at the
    // front; otherwise the search supplies the place that keeps the entries in row order.
    int position = 0;
    if (row >= 0) selection->FindByRowIndex(row, position);
    selection->InternalAdd(position, row, level, r);
  }
  // New record indexes alone are no change of the selection; it is reported when entries were
  // added or removed.
  if (changed) selection->Changed();
}

TcxSaveObject::TcxSaveObject()
    : FDetailKeys(std::make_unique<TcxDetailKeys>()),
      FSelectedKeys(std::make_unique<TcxSelectedKeys>()) {}
TcxSaveObject::~TcxSaveObject() = default;

// Nothing is saved while the controller is being set up as a detail or destroyed, or when there
// are no keys to find records by. The key lists are then empty, and a later Restore of them does
// nothing.
void TcxSaveObject::Save(TcxDBDataController* Controller) {
  if (Controller->IsCreatingLinkObject() || Controller->IsDestroying() ||
      !Controller->IsKeyNavigation())
    return;
  FDetailKeys->Save(Controller);
  FSelectedKeys->Save(Controller);
}

void TcxSaveObject::Restore(TcxDBDataController* Controller) {
  if (Controller->IsCreatingLinkObject()) return;
  if (Controller->IsKeyNavigation()) {
    FDetailKeys->Restore(Controller);
    FSelectedKeys->Restore(Controller);
  } else Controller->RecordsChanged(-1);
}

// ---------------------------------------------------------------------------------------------
// Detail filter adapter and data mode controller

namespace {
// TDataSet itself declares no parameters, so they are looked up by the published property name.
// Any dataset class that publishes a TParams object as "Params" can be re-queried for details; for
// others the result is null.
TParams* ParamsOf(TDataSet* DataSet) {
  if (!DataSet || !GetPropInfo(DataSet, "Params")) return nullptr;
  return dynamic_cast<TParams*>(GetObjectProp(DataSet, "Params"));
}
} // namespace

// Compares the parameters now set in the query with the wanted key values. A dataset without
// parameters is not a query of this kind and gives false.
bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* DataSet,
                                                      const AnsiString& KeyFieldNames,
                                                      const Variant& KeyValues) {
  TParams* params = ParamsOf(DataSet);
  return params && SameVariants(params->ParamValues(KeyFieldNames), KeyValues);
}

void TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* DataSet, const AnsiString& KeyFieldNames,
                                                 const Variant& KeyValues, bool& Reopened) {
  TParams* params = ParamsOf(DataSet);
  if (!params) return;
  // The query already holds this master's details, so going to its first record is enough.
  // Reopened keeps the caller's value, and saved bookmarks stay usable.
  if (SameVariants(params->ParamValues(KeyFieldNames), KeyValues)) {
    DataSet->First();
    return;
  }
  // The controls are disabled around the closing and opening, so that they do not see the dataset
  // closed in between.
  TControlsDisabled disabled(DataSet);
  // The order matters: new parameter values take effect when the query is opened, so it is closed
  // first, given the values and opened again. Reopened is set last and thus stays unset when the
  // opening fails.
  DataSet->SetActive(false);
  params->SetParamValues(KeyFieldNames, KeyValues);
  DataSet->SetActive(true);
  Reopened = true;
}

// In SQL mode the query is run again for the master; otherwise the cursor goes to the first detail
// with the key. If Locate finds none, the cursor stays on a record with another key, and the
// provider's IsEOF ends the walk at once.
void TcxDBProviderDetailFilterAdapter::DetailFirst(TDataSet* DataSet,
                                                   const AnsiString& KeyFieldNames,
                                                   const Variant& KeyValues, bool SQLMode,
                                                   bool& Reopened) {
  if (SQLMode) ReopenSQL(DataSet, KeyFieldNames, KeyValues, Reopened);
  else DataSet->Locate(KeyFieldNames, KeyValues, {});
}

TcxDBDataModeController::TcxDBDataModeController(TcxDBDataController* ADataController)
    : FDataController(ADataController) {}

// Settings whose change has to restructure, resize the buffer or resynchronize go through their
// setters. The remaining ones are read when needed and are copied directly.
void TcxDBDataModeController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataModeController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FDetailInSQLMode = source->FDetailInSQLMode;
  FDetailInSyncMode = source->FDetailInSyncMode;
  SetGridMode(source->FGridMode);
  SetGridModeBufferCount(source->FGridModeBufferCount);
  SetSmartRefresh(source->FSmartRefresh);
  FSyncInsert = source->FSyncInsert;
  SetSyncMode(source->FSyncMode);
  FOnDetailFirst = source->FOnDetailFirst;
  FOnDetailIsCurrentQuery = source->FOnDetailIsCurrentQuery;
}

// An event handler replaces the adapter completely. Without one, the adapter registered for the
// dataset's class is asked, and GetDetailFilterAdapter raises an error if there is none.
bool TcxDBDataModeController::DetailIsCurrentQuery(const AnsiString& KeyFieldNames,
                                                   const Variant& KeyValues) {
  if (FOnDetailIsCurrentQuery)
    return FOnDetailIsCurrentQuery(this, FDataController->DataSet(), KeyFieldNames, KeyValues);
  return FDataController->GetDetailFilterAdapter()->IsCurrentQuery(FDataController->DataSet(),
                                                                   KeyFieldNames, KeyValues);
}

void TcxDBDataModeController::DetailFirst(const AnsiString& KeyFieldNames, const Variant& KeyValues,
                                          bool& Reopened) {
  // Cleared beforehand, so that a handler or adapter that does not touch it reports "not
  // reopened".
  Reopened = false;
  if (FOnDetailFirst) {
    FOnDetailFirst(this, FDataController->DataSet(), KeyFieldNames, KeyValues, Reopened);
    return;
  }
  FDataController->GetDetailFilterAdapter()->DetailFirst(FDataController->DataSet(), KeyFieldNames,
                                                         KeyValues, FDetailInSQLMode, Reopened);
}

// The setting is not the effective mode: with grouping or without a dataset, IsGridMode stays
// false whatever is set. The mode is compared before and after, and the costly restructuring is
// done just when it really changed.
void TcxDBDataModeController::SetGridMode(bool Value) {
  if (FGridMode == Value) return;
  const bool was = FDataController->IsGridMode();
  FGridMode = Value;
  if (FDataController->IsGridMode() != was) FDataController->Restructure();
}

// Negative counts become 0, and 0 stands for the controller's default: setting -5 stores 0, and
// GetGridModeBufferCount then returns 100 unless a descendant overrides the default.
void TcxDBDataModeController::SetGridModeBufferCount(int Value) {
  Value = std::max(Value, 0);
  if (FGridModeBufferCount == Value) return;
  FGridModeBufferCount = Value;
  FDataController->UpdateGridModeBufferCount();
}

// A scroll by 0 leaves the current record index where it is and passes the base its scroll notice
// without reading the records again. Grid mode does not use smart refresh, so nothing is told
// there.
void TcxDBDataModeController::SetSmartRefresh(bool Value) {
  if (FSmartRefresh == Value) return;
  FSmartRefresh = Value;
  if (!FDataController->DBProvider()->IsGridMode()) FDataController->DBProvider()->DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool Value) {
  if (FSyncMode == Value) return;
  FSyncMode = Value;
  if (FDataController->DBProvider()->IsActive()) FDataController->DBProvider()->DataScrolled(0);
}

// ---------------------------------------------------------------------------------------------
// Selection

TcxDBDataSelection::TcxDBDataSelection(TcxCustomDataController* ADataController)
    : TcxDataSelection(ADataController) {}

// The cast rests on TcxDBDataController::GetDataProviderClass, which names this provider class for
// each controller that owns such a selection.
TcxDBDataProvider* TcxDBDataSelection::DBProvider() {
  return static_cast<TcxDBDataProvider*>(DataController()->Provider());
}

bool TcxDBDataSelection::InGridMode() { return DataController()->IsGridMode(); }

// The base keeps the anchor as a row, grid mode keeps it as a bookmark. Both are cleared, so that
// no old anchor returns when the mode changes.
void TcxDBDataSelection::ClearAnchor() {
  TcxDataSelection::ClearAnchor();
  FAnchorBookmark.clear();
}

// In grid mode the entries are placeholders and the bookmarks hold the selection. The const_cast
// is needed because InGridMode is not declared const; nothing is modified.
bool TcxDBDataSelection::EntriesAreRows() const {
  return !const_cast<TcxDBDataSelection*>(this)->InGridMode();
}

void TcxDBDataSelection::InternalAdd(int Index, int RowIndex, int Level, int RecordIndex) {
  // An index outside the list means "append".
  if (Index < 0 || Index > Count()) Index = Count();
  if (!InGridMode()) {
    TcxDataSelection::InternalAdd(Index, RowIndex, Level, RecordIndex);
    return;
  }
  // While SyncCount runs, the bookmarks are already complete and just the placeholder entries are
  // being made to match them; adding a bookmark then would double it.
  if (!FSelectAll)
    FBookmarks.insert(FBookmarks.begin() + std::min(Index, BookmarkCount()),
                      GetRowBookmark(RowIndex));
  // The placeholder carries neither row nor record. Buffer rows show other dataset records after a
  // scroll, so an index stored here would soon name the wrong one; the bookmark at the same
  // position names the record.
  TcxDataSelection::InternalAdd(Index, -1, Level, -1);
}

void TcxDBDataSelection::InternalClear() {
  TcxDataSelection::InternalClear();
  // During SyncCount the bookmarks are the source from which the entries are rebuilt, so a
  // clearing of the entries must not take them along.
  if (!FSelectAll) FBookmarks.clear();
}

void TcxDBDataSelection::InternalDelete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (!InGridMode()) {
    TcxDataSelection::InternalDelete(Index);
    return;
  }
  // The placeholders' row (-1) matches the base's absent anchor row: the anchor bookmark is
  // kept unless this entry's bookmark is the anchor's.
  const TBookmark anchor = FAnchorBookmark;
  TcxDataSelection::InternalDelete(Index);
  FAnchorBookmark = anchor;
  if (!FSelectAll && Index < BookmarkCount()) {
    // Compared before the erase below, while the entry's bookmark is still in the list.
    if (FBookmarks[size_t(Index)] == FAnchorBookmark) FAnchorBookmark.clear();
    FBookmarks.erase(FBookmarks.begin() + Index);
  }
}

int TcxDBDataSelection::CompareBookmarks(const TBookmark& A, const TBookmark& B) {
  TcxDBDataProvider* provider = DBProvider();
  // Bookmarks of a closed dataset cannot be compared. The answer -1 means "not equal", so that no
  // caller takes two of them for the same record.
  if (!provider->DataLink()->Active()) return -1;
  return provider->GetDataSet()->CompareBookmarks(A, B);
}

// Reads the bookmark of a buffer row by pointing the link's active record at it for a moment; the
// dataset cursor itself does not move. Outside grid mode the result is an empty bookmark.
TBookmark TcxDBDataSelection::GetRowBookmark(int RowIndex) {
  if (!InGridMode()) return TBookmark();
  TcxDBDataLink* link = DBProvider()->DataLink();
  const int old = link->ActiveRecord();
  link->SetActiveRecord(DataController()->GetRowInfo(RowIndex).RecordIndex);
  // Runs after the bookmark has been read for the return value, and also when reading it fails, so
  // the link does not stay on the wrong row.
  TScopeExit back([link, old] { link->SetActiveRecord(old); });
  return link->DataSet()->Bookmark();
}

// A halving search that needs FBookmarks in dataset order. If the bookmark is absent, Index
// becomes the place to insert it: with records 2, 5, 9 selected and 7 sought, the search compares
// 5, then 9, and ends with Index 2.
bool TcxDBDataSelection::FindBookmark(const TBookmark& Bookmark, int& Index) {
  int low = 0, high = BookmarkCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = CompareBookmarks(FBookmarks[size_t(middle)], Bookmark);
    if (c == 0) {
      Index = middle;
      return true;
    }
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  Index = low;
  return false;
}

bool TcxDBDataSelection::FindByRowIndex(int RowIndex, int& Index) const {
  // In grid mode a row is found by its record's bookmark, which is read through the data link's
  // buffer (moving its active record and back).
  auto* self = const_cast<TcxDBDataSelection*>(this);
  if (self->InGridMode()) {
    // Index is not written on this path, so a caller that wants to insert has to start with a
    // value of its own.
    if (RowIndex < 0) return false;
    return self->FindBookmark(self->GetRowBookmark(RowIndex), Index);
  }
  return TcxDataSelection::FindByRowIndex(RowIndex, Index);
}

// Makes the number of placeholder entries equal to the number of bookmarks after a walk has filled
// FBookmarks directly. FSelectAll keeps InternalAdd and InternalClear from touching the bookmarks
// meanwhile.
void TcxDBDataSelection::SyncCount() {
  FSelectAll = true;
  TScopeExit reset([this] { FSelectAll = false; });
  SetEntryCount(BookmarkCount());
}

// Runs Walk over the dataset with the provider's notifications locked and its position kept;
// when Walk fails the selection is emptied, the position restored and the error passed on.
template <class TWalk> void TcxDBDataSelection::WalkWithPositionKept(TWalk Walk) {
  TcxDBDataProvider* provider = DBProvider();
  {
    // The guards end in reverse order: a failed walk empties the bookmarks, the entries are
    // counted to match, the position comes back, and the notifications are released last, so that
    // no listener sees the cursor away from its place.
    TNotifyLock lock(provider);
    TKeepPosition keep(provider);
    TScopeExit sync([this] { SyncCount(); });
    TScopeExit emptied([this] { FBookmarks.clear(); });
    Walk();
    // Reached when Walk has returned normally; the bookmarks it gathered are kept then.
    emptied.Dismiss();
  }
  Changed();
}

void TcxDBDataSelection::SelectAll() {
  TcxDBDataProvider* provider = DBProvider();
  TDataSet* dataSet = provider->GetDataSet();
  if (!InGridMode() || !dataSet) return;
  WalkWithPositionKept([&] {
    // Starting from the first record puts the bookmarks into dataset order, which FindBookmark
    // needs for its halving search.
    dataSet->First();
    FBookmarks.clear();
    while (!provider->IsEOF()) {
      FBookmarks.push_back(dataSet->Bookmark());
      provider->Next();
    }
  });
}

// Selects the records between the anchor and the given bookmark. The common step of extending or
// shrinking the range by one record is recognized and handled without reading the whole range
// again; other cases walk it from end to end.
void TcxDBDataSelection::SelectFromAnchor(const TBookmark& Bookmark, bool KeepSelection) {
  TcxDBDataProvider* provider = DBProvider();
  TDataSet* dataSet = provider->GetDataSet();
  // While a new record is being inserted at the end of the dataset, the range is not changed.
  if (!dataSet || (dataSet->State() == dsInsert && dataSet->Eof())) return;
  // The pair is put into dataset order, because the walk below goes forward only. The anchor may
  // therefore end up as either of the two.
  TBookmark first = FAnchorBookmark, second = Bookmark;
  if (CompareBookmarks(first, second) > 0) std::swap(first, second);
  WalkWithPositionKept([&] {
    bool done = false;
    if (!KeepSelection && !FBookmarks.empty()) {
      // Both ends are the same record: the range is that record alone.
      if (CompareBookmarks(first, second) == 0) {
        FBookmarks.assign(1, first);
        done = true;
      } else if (CompareBookmarks(FBookmarks.front(), first) == 0 ||
                 CompareBookmarks(FBookmarks.back(), second) == 0) {
        // The anchor side unchanged: did the range grow or shrink by one record at its other
        // end? Its neighbour toward the anchor tells.
        const bool anchorFirst = CompareBookmarks(FBookmarks.front(), first) == 0;
        // Example with the anchor at 3 and 3 to 7 selected. New end 8: one step back from 8 is 7,
        // the old end, so 8 is added. New end 6: its neighbour 5 is not 7, but one step back from
        // the old end 7 is 6, so 7 is dropped. New end 12 fits neither test and the range is
        // walked.
        const TBookmark oldEnd = anchorFirst ? FBookmarks.back() : FBookmarks.front();
        const TBookmark& newEnd = anchorFirst ? second : first;
        const int towardAnchor = anchorFirst ? -1 : 1;
        dataSet->GotoBookmark(newEnd);
        // MoveBy returns the distance really covered. 0 means the edge of the dataset, where there
        // is no neighbour to compare.
        if (dataSet->MoveBy(towardAnchor) != 0 &&
            CompareBookmarks(dataSet->Bookmark(), oldEnd) == 0) {
          if (anchorFirst) FBookmarks.push_back(newEnd);
          else FBookmarks.insert(FBookmarks.begin(), newEnd);
          done = true;
        } else {
          dataSet->GotoBookmark(oldEnd);
          if (dataSet->MoveBy(towardAnchor) != 0 &&
              CompareBookmarks(dataSet->Bookmark(), newEnd) == 0) {
            if (anchorFirst) FBookmarks.pop_back();
            else FBookmarks.erase(FBookmarks.begin());
            done = true;
          }
        }
      }
    }
    if (!done) {
      if (!KeepSelection) FBookmarks.clear();
      dataSet->GotoBookmark(first);
      for (;;) {
        const TBookmark current = dataSet->Bookmark();
        int index;
        // FindBookmark gives the insertion place, so when the old selection is kept the range is
        // merged into it in order and without duplicates.
        if (!FindBookmark(current, index)) FBookmarks.insert(FBookmarks.begin() + index, current);
        // Testing for "not before" instead of "equal" also ends the walk when the record at the
        // far end can no longer be met and has been passed.
        if (CompareBookmarks(current, second) >= 0) break;
        dataSet->Next();
        if (dataSet->Eof()) break;
      }
    }
  });
}

// Drops bookmarks whose records are gone. InternalDelete removes the bookmark and its placeholder
// together, and going backwards keeps the positions still to be visited unchanged.
bool TcxDBDataSelection::RemoveInvalidBookmarks() {
  TDataSet* dataSet = DBProvider()->GetDataSet();
  if (!InGridMode() || !dataSet) return false;
  bool removed = false;
  for (int i = BookmarkCount() - 1; i >= 0; --i)
    if (FBookmarks[size_t(i)].empty() || !dataSet->BookmarkValid(FBookmarks[size_t(i)])) {
      InternalDelete(i);
      removed = true;
    }
  return removed;
}

// ---------------------------------------------------------------------------------------------
// Data link

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) {
  SetVisualControl(true);
}

void TcxDBDataLink::ActiveChanged() {
  // A controller being destroyed lets go of its data source: nothing is loaded or emptied then.
  if (FProvider->DataController()->IsDestroying()) return;
  // The flag is set for the duration of the call and put back even on failure. SyncFocused asks
  // for it, so that opening or closing a dataset does not make a master follow its detail.
  TRestoreOnExit<bool> restore(FProvider->FInActiveChange);
  FProvider->FInActiveChange = true;
  FProvider->ActiveChanged(Active());
}

// The base dispatches the event to DataSetChanged and the other methods, so the information that a
// record was posted in place has to be set before the call. It holds for this one event.
void TcxDBDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  TRestoreOnExit<bool> restore(FRecordPostedInPlace);
  FRecordPostedInPlace = Event == deDataSetChange && Info == dsciRecordPostedInPlace;
  TDataLink::DataEvent(Event, Info);
  // Marked after the base is done with the event. The next DataSetChanged then takes the change as
  // one of the layout, and LayoutChanged clears the mark.
  if (Event == deDisabledStateChange && Info == 0) FLayoutChanged = true;
}

// Gives the controller an inserted record when the dataset has begun an insertion. The flag tells
// DataSetChanged that this is under way, so a change event raised in between does not start it a
// second time; the former value is put back so that calls may nest.
void TcxDBDataLink::InsertingSync() {
  const bool old = FProvider->InsertingInStep();
  FProvider->SetInsertingInStep(true);
  TScopeExit restore([&] { FProvider->SetInsertingInStep(old); });
  FProvider->BeginInserting(DataSet()->Eof());
}

// Decides what a change of the dataset means, and the order of the tests is part of the decision.
// Another provider's lock comes first, then a detail query that serves another master, then
// changes caused by a lock, then grid mode, and last the dataset's state. In dsEdit nothing is
// done here: field changes arrive through RecordChanged.
void TcxDBDataLink::DataSetChanged() {
  if (FLayoutChanged) {
    LayoutChanged();
    return;
  }
  TcxDBDataProvider* provider = FProvider;
  // Another provider is walking the dataset, so its current rows say nothing about the final
  // state. This provider is noted as a dependent and told by NotifyDependents after that load. If
  // the other one also has a nonzero LockCount, the event is dropped.
  if (TcxDBDataProvider* locking = provider->FindLockingProvider(false);
      locking && locking != provider) {
    if (locking->LockCount() == 0) locking->AddDependent(provider);
    return;
  }
  // The rows now in the dataset belong to another master record; loading them would show foreign
  // details.
  if (provider->IsDetailQueryElsewhere()) return;
  if (provider->IsChangeAsScroll()) {
    DataSetScrolled(0);
    return;
  }
  TDataSet* dataSet = DataSet();
  if (provider->IsGridMode()) {
    provider->RefreshGridModeBuffer();
    if (dataSet->State() == dsInsert) InsertingSync();
    return;
  }
  if (!InEditStates(dataSet)) {
    if (provider->IsSmartRefresh()) {
      provider->SmartRefreshEditedRecord();
      provider->DataScrolled(0);
    } else if (!FRecordPostedInPlace || !provider->RefreshPostedRecord()) {
      // The last resort is a full reload. It is avoided when the dataset reports a post in place
      // and RefreshPostedRecord can bring just that record up to date.
      provider->DataChanged(dckAll, -1, -1);
    }
    // The edited record has been dealt with in one way or another, and its index must not
    // influence the next change.
    provider->ResetSmartRefresh();
    return;
  }
  if (dataSet->State() == dsInsert) {
    TcxDBDataController* controller = provider->DBDataController();
    // The insertion was started for another detail of the same dataset; this one must not show a
    // new record for it.
    if (controller->GetMasterRelation() && !provider->IsDetailSynchronized()) return;
    if (controller->DataModeController()->SyncInsert() && !provider->InsertingInStep())
      InsertingSync();
  }
}

void TcxDBDataLink::DataSetScrolled(int Distance) { FProvider->DataScrolled(Distance); }

// Any state outside the edit states, or an inactive link, counts as the end of editing. An
// insertion gets no call here, since it is started from DataSetChanged or by the provider.
void TcxDBDataLink::EditingChanged() {
  TDataSet* dataSet = DataSet();
  if (!Active() || !dataSet || !InEditStates(dataSet)) {
    // Has to come before EndEditing, because it still needs the index of the record being edited.
    FProvider->NewItemRecordPosted();
    FProvider->EndEditing();
  } else if (dataSet->State() == dsEdit) {
    FProvider->BeginEditing();
  }
}

// The dataset asks for the control of a field. Setting *Field to null tells the other listeners
// that the request has been met; it stays set when no item shows the field or the controller could
// not focus it.
void TcxDBDataLink::FocusControl(TField** Field) {
  if (!*Field) return;
  TcxCustomDataController* controller = FProvider->DataController();
  TcxCustomDataFieldList* fields = controller->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    auto* field = static_cast<TcxDBDataField*>(fields->Items(i));
    // Internal fields, such as key fields, have no item that could be focused.
    if (field->IsInternal() || field->GetField() != *Field) continue;
    if (i >= controller->GetItemCount()) return;
    bool done = false;
    controller->FocusControl(i, done);
    if (done) *Field = nullptr;
    return;
  }
}

// The mark is removed after the provider has finished. If it fails, the mark stays, and the next
// change of the dataset tries the layout again.
void TcxDBDataLink::LayoutChanged() {
  FProvider->LayoutChanged(3);
  FLayoutChanged = false;
}

void TcxDBDataLink::RecordChanged(TField* Field) { FProvider->RecordChanged(Field); }

// Runs when the dataset wants pending input before it posts. The value in the editor is written
// first; in smart refresh the edited record is then read back, since no reload will bring the new
// values.
void TcxDBDataLink::UpdateData() {
  if (FProvider->IsChanging()) FProvider->DataController()->UpdateEditingValue();
  if (FProvider->IsSmartRefresh()) FProvider->RecordChanged(nullptr);
  FProvider->ResetChanging();
}

// ---------------------------------------------------------------------------------------------
// Value reader

namespace {
// (The class check of the class references: this runs once a value of every loaded record.)
TcxDBDataField* DBFieldOf(TcxValueDef* ValueDef) {
  // A definition linked to anything but a dataset field gives null, and the readers below then
  // fall back to the base reader.
  TObject* link = ValueDef->GetLink();
  return link && link->Is<TcxDBDataField>() ? static_cast<TcxDBDataField*>(link) : nullptr;
}
} // namespace

// Both read methods take the value from the dataset's current row, so the cursor has to stand on
// the record being filled.
AnsiString TcxValueDefDBReader::ReadText(TcxValueDef* ValueDef) {
  TcxDBDataField* field = DBFieldOf(ValueDef);
  TField* dataSetField = field ? field->GetField() : nullptr;
  return dataSetField ? dataSetField->DisplayText() : TcxValueDefReader::ReadText(ValueDef);
}

Variant TcxValueDefDBReader::ReadValue(TcxValueDef* ValueDef) {
  TcxDBDataField* field = DBFieldOf(ValueDef);
  TField* dataSetField = field ? field->GetField() : nullptr;
  return dataSetField ? ValueOrNull(dataSetField) : TcxValueDefReader::ReadValue(ValueDef);
}

TcxValueDefDBReader::TcxValueDefDBReader(TcxCustomDataProvider* AProvider) {
  // A reader made without a provider, as in RefreshRecordFromDataSet and LocateByKeyFields, leaves
  // FTypedLoad at its default.
  if (AProvider && AProvider->Is<TcxDBDataProvider>())
    FTypedLoad = static_cast<TcxDBDataProvider*>(AProvider)->TypedLoad();
}

// Remembers for each definition whether its raw data may be used. The definitions of a record are
// read in the same order each time, so the entry after the last one is tried first. With A, B, C
// the first record adds three entries; from then on each read hits the next entry and wraps to 0
// after C.
bool TcxValueDefDBReader::IsTypedRead(const TcxValueDef* ValueDef, const TField* Field) {
  if (FNextTypedRead >= FTypedReads.size() || FTypedReads[FNextTypedRead].Def != ValueDef) {
    auto it = std::find_if(FTypedReads.begin(), FTypedReads.end(),
                           [ValueDef](const TTypedRead& R) { return R.Def == ValueDef; });
    // The index is computed before push_back, which may invalidate the iterator. For a definition
    // not yet known it equals the old size, which is where the new entry goes.
    FNextTypedRead = size_t(it - FTypedReads.begin());
    if (it == FTypedReads.end()) FTypedReads.push_back({ValueDef, nullptr, {}, false});
  }
  TTypedRead& read = FTypedReads[FNextTypedRead];
  FNextTypedRead = FNextTypedRead + 1 < FTypedReads.size() ? FNextTypedRead + 1 : 0;
  // Decided again when the definition's field or type is another than last time.
  if (read.Field != Field || read.Type != ValueDef->TypeClass()) {
    bool typed = false;
    const TcxValueTypeClass own = GetValueTypeClassByField(Field, &typed);
    read.Field = Field;
    read.Type = ValueDef->TypeClass();
    // Raw data is taken when the definition still has the type that belongs to the field and the
    // field is a plain data field. Calculated and lookup fields, and definitions given another
    // type, are read as variants.
    read.Typed = typed && own == read.Type && Field->FieldKind() == fkData;
  }
  return read.Typed;
}

// False tells the caller that Data is not usable and the value has to be read in the ordinary way.
// That covers an unbound field, a type without raw access and data of kind fdOther.
bool TcxValueDefDBReader::ReadData(TcxValueDef* ValueDef, TFieldData& Data) {
  if (!FTypedLoad) return false;
  TcxDBDataField* field = DBFieldOf(ValueDef);
  TField* dataSetField = field ? field->GetField() : nullptr;
  if (!dataSetField || !IsTypedRead(ValueDef, dataSetField)) return false;
  Data = dataSetField->Data();
  return Data.Kind != TFieldData::fdOther;
}

// In grid mode IsUnbound is true for all dataset fields, so their definitions count as internal
// there: the values are read from the buffer when asked for.
bool TcxValueDefDBReader::IsInternalValueDef(TcxValueDef* ValueDef) {
  TcxDBDataField* field = DBFieldOf(ValueDef);
  return !field || field->IsUnbound();
}

// ---------------------------------------------------------------------------------------------
// Provider: modes and navigation

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* ADataController)
    : TcxCustomDataProvider(ADataController), FDataLink(std::make_unique<TcxDBDataLink>(this)) {
  Providers().push_back(this);
}

// Leaves the process-wide list and the dependents of the others before the data source is
// released, so that no provider finishing a load afterwards calls a destroyed one.
TcxDBDataProvider::~TcxDBDataProvider() {
  std::vector<TcxDBDataProvider*>& list = Providers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  for (TcxDBDataProvider* other : list)
    other->FDependents.erase(
        std::remove(other->FDependents.begin(), other->FDependents.end(), this),
        other->FDependents.end());
  FDataLink->SetDataSource(nullptr);
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

TDataSet* TcxDBDataProvider::GetDataSet() const { return FDataLink->DataSet(); }

void TcxDBDataProvider::SetDataSource(TDataSource* Value) {
  if (FDataLink->DataSource() != Value) FDataLink->SetDataSource(Value);
}

bool TcxDBDataProvider::IsCustomDataSourceSupported() { return false; }

// The effective grid mode, not just the setting. It needs a dataset that can move backwards, no
// grouping, since the buffer holds part of the records only, and a controller that is no pattern.
// mode is null once the controller's destructor has reset it.
bool TcxDBDataProvider::IsGridMode() {
  TcxDBDataModeController* mode = DBDataController()->DataModeController();
  TDataSet* dataSet = GetDataSet();
  return mode && mode->GridMode() && dataSet && !dataSet->IsUniDirectional() && !Grouped() &&
         !DataController()->IsPattern();
}

bool TcxDBDataProvider::IsDataSetOpen() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->State() != dsInactive;
}

// Stricter than IsDataSetOpen: the link has to be active and the controls enabled, so a dataset
// being walked under a lock does not count as active.
bool TcxDBDataProvider::IsActive() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && FDataLink->Active() && !dataSet->ControlsDisabled();
}

// The fields of a dataset with default fields exist only while it is open; fields defined in
// advance are there even when it is closed.
bool TcxDBDataProvider::HasItemsStructure() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->FieldCount() > 0 && (dataSet->Active() || !dataSet->DefaultFields());
}

// Whether the focused row and the dataset cursor are to stay on the same record. Grid mode
// requires it whatever SyncMode says, because its rows are the cursor's surroundings; a
// uni-directional dataset cannot be positioned at all.
bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* dataSet = GetDataSet();
  TcxDBDataController* controller = DBDataController();
  TcxDBDataModeController* mode = controller->DataModeController();
  if (!mode || !dataSet || !dataSet->Active() || dataSet->IsUniDirectional()) return false;
  if (!IsGridMode() && !mode->SyncMode()) return false;
  if (controller->GetMasterRelation()) {
    if (!mode->DetailInSyncMode()) return false;
    // A query for details holds the rows of one master at a time, so just the clone it was opened
    // for may stay in step with it.
    if (mode->DetailInSQLMode() && !FDetailSynchronized) return false;
    // Without key fields a clone could not find its record in a dataset that it shares with the
    // other clones.
    if (controller->KeyFieldNames().empty() && !IsGridMode()) return false;
  }
  return true;
}

bool TcxDBDataProvider::IsEditing() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && InEditStates(dataSet);
}

bool TcxDBDataProvider::IsInserting() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->State() == dsInsert;
}

bool TcxDBDataProvider::IsModified() {
  TDataSet* dataSet = GetDataSet();
  return dataSet && dataSet->Modified();
}

// True while another provider of the same dataset is inside StartNewRecord. The insertion then
// belongs to that one, which IsDetailSynchronized and AssignGroupingValues need to know.
bool TcxDBDataProvider::IsOtherInsert() {
  TDataSet* dataSet = GetDataSet();
  for (TcxDBDataProvider* other : Providers())
    if (other != this && other->GetDataSet() == dataSet && other->FInAppendInsert) return true;
  return false;
}

bool TcxDBDataProvider::IsBOF() {
  TDataSet* dataSet = GetDataSet();
  return !dataSet || dataSet->Bof();
}

// Concerns details in SQL mode. Without sync mode the clones ignore changes of the query
// altogether. Otherwise the detail key in the current row is compared with the own master's: a
// clone of master 5 answers true while the query shows rows of master 8.
bool TcxDBDataProvider::IsDetailQueryElsewhere() {
  TcxDBDataController* controller = DBDataController();
  TcxDBDataModeController* mode = controller->DataModeController();
  if (!controller->GetMasterRelation() || !mode->DetailInSQLMode()) return false;
  if (!mode->DetailInSyncMode()) return true;
  TDataSet* dataSet = GetDataSet();
  const Variant& keys = controller->MasterKeyValues();
  const AnsiString names = controller->GetMasterDetailKeyFieldNames();
  if (IsDetailSynchronized() || keys.IsEmpty() || names.empty() || !dataSet || !dataSet->Active())
    return false;
  return !SameVariants(dataSet->FieldValues(names), keys);
}

// A clone with a master record that is tied to it by key fields. For such a one First and IsEOF
// narrow the dataset to the details of that master.
bool TcxDBDataProvider::IsKeyLinkedClone() {
  TcxDBDataController* controller = DBDataController();
  return controller->GetMasterRelation() && controller->GetMasterRecordIndex() >= 0 &&
         !controller->GetMasterDetailKeyFieldNames().empty() && !IsGridMode();
}

bool TcxDBDataProvider::IsEOF() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet || dataSet->Eof()) return true;
  if (!IsKeyLinkedClone()) return false;
  // The detail dataset is ordered by its detail key: the master's details end where the key
  // values differ from the master's.
  TcxDBDataController* controller = DBDataController();
  // Without a full master key there are no details, so the walk ends before its first record.
  if (!IsMasterKey(controller->MasterKeyValues())) return true;
  // The key of a record being edited may be incomplete or changed, so it is not taken as the end
  // of the master's details.
  if (InEditStates(dataSet)) return false;
  // Example: the detail keys are 4, 4, 5, 5, 6 and the master's key is 5. First goes to the third
  // row, Next to the fourth, and at the fifth the key 6 differs: the clone has two records.
  const Variant values = dataSet->FieldValues(controller->GetMasterDetailKeyFieldNames());
  return !SameVariants(values, controller->MasterKeyValues());
}

void TcxDBDataProvider::SetDetailSynchronized(bool Value) {
  // One clone at a time can own the position of the shared detail dataset. When this one takes it
  // over, the others of its relation lose their mark and their focused row.
  if (Value && !FDetailSynchronized) {
    TcxDBDataController* controller = DBDataController();
    controller->ForEachDetailController(
        controller->GetMasterRelation(), [this](TcxCustomDataController* Clone) {
          auto* other = dynamic_cast<TcxDBDataController*>(Clone);
          if (!other || other->DBProvider() == this) return;
          // Suppressing keeps CanFocusRecord of the other clone from moving the dataset or
          // reopening the query, as this call is only meant to take its focus away.
          other->SetDetailSyncSuppressed(true);
          TScopeExit done([other] { other->SetDetailSyncSuppressed(false); });
          other->DBProvider()->FDetailSynchronized = false;
          other->ChangeFocusedRowIndex(-1);
        });
  }
  FDetailSynchronized = Value;
}

// Answers whether the dataset's current position belongs to this detail. Without a master, in SQL
// mode or out of sync mode the stored mark is the answer; otherwise it follows from who is
// editing, who is inserting and whether a row is focused here.
bool TcxDBDataProvider::IsDetailSynchronized() {
  TcxDBDataController* controller = DBDataController();
  if (!controller->GetMasterRelation() || controller->DataModeController()->DetailInSQLMode() ||
      !IsSyncMode())
    return FDetailSynchronized;
  // An edit begun through this link claims the dataset for this detail, and the loop below denies
  // it to a detail while another provider is beginning one.
  if (FInLinkEdit) return true;
  TDataSet* dataSet = GetDataSet();
  for (TcxDBDataProvider* other : Providers())
    if (other != this && other->GetDataSet() == dataSet && other->FInLinkEdit) return false;
  const bool insertingHere =
      FInAppendInsert ||
      (controller->UseNewItemRow() && controller->IsNewItemRowFocused() && IsInserting());
  // An insertion started here outweighs the two reasons against: another provider's insertion, and
  // having neither a focused row nor the mark.
  if (!insertingHere &&
      (IsOtherInsert() || (controller->GetFocusedRowIndex() < 0 && !FDetailSynchronized)))
    return false;
  return true;
}

// Smart refresh updates single records in place, so it needs key fields to recognize them and
// stored records to update; grid mode has none of its own.
bool TcxDBDataProvider::IsSmartRefresh() {
  TcxDBDataController* controller = DBDataController();
  TcxDBDataModeController* mode = controller->DataModeController();
  return mode && !controller->KeyFieldNames().empty() && !IsGridMode() && mode->SmartRefresh();
}

int TcxDBDataProvider::GetGridModeBufferCount() {
  const int count = DBDataController()->DataModeController()->GridModeBufferCount();
  return count > 0 ? count : DBDataController()->GetDefaultGridModeBufferCount();
}

// Without key fields the load recognizes the current record by the bookmark that SavePos took
// before it began. With key navigation the index is found by LocateByKeyFields in SyncFocused
// instead.
void TcxDBDataProvider::RecordLoaded(int RecordIndex) {
  if (DBDataController()->IsKeyNavigation() || FSavedPos.Bookmark.empty()) return;
  if (FSavedPos.Bookmark == GetDataSet()->Bookmark()) FCurrentRecordIndex = RecordIndex;
}

void TcxDBDataProvider::First() {
  TcxCustomDataProvider::First();
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  TRestoreOnExit<bool> restore(FInFirst);
  // While this is set, TcxDBDataField::RemoveNotification can tell that a dataset field vanished
  // because the detail query was being reopened.
  FInFirst = true;
  if (!IsKeyLinkedClone()) {
    dataSet->First();
    return;
  }
  // A clone's records are its master record's details: the dataset goes to the first of them
  // (or is re-queried for them); without master key values there are none.
  TcxDBDataController* controller = DBDataController();
  // The cursor is left where it is; IsEOF answers true for such a clone, so no record is read.
  if (!IsMasterKey(controller->MasterKeyValues())) return;
  bool reopened = false;
  controller->DataModeController()->DetailFirst(controller->GetMasterDetailKeyFieldNames(),
                                                controller->MasterKeyValues(), reopened);
  // A bookmark saved before the query was reopened belongs to the old result, so the position is
  // taken again for the RestorePos that ends the load.
  if (reopened) SavePos();
  SetDetailSynchronized(true);
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Prior();
}
void TcxDBDataProvider::Next() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Next();
}
void TcxDBDataProvider::Last() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Last();
}
void TcxDBDataProvider::MoveBy(int Distance) {
  if (TDataSet* dataSet = GetDataSet()) dataSet->MoveBy(Distance);
}

void TcxDBDataProvider::Scroll(int Distance) {
  TDataSet* dataSet = GetDataSet();
  if (!IsGridMode() || Distance == 0 || !IsActive() || !dataSet) return;
  const int active = FDataLink->ActiveRecord();
  // Distance counts from the edge of the visible buffer and not from the active row. With 10 rows
  // and row 3 active, -2 moves by -5: three rows up to the top and two beyond. +2 moves by 8: six
  // rows down to row 9 and two beyond.
  if (Distance < 0) dataSet->MoveBy(Distance - active);
  else dataSet->MoveBy(Distance + FDataLink->RecordCount() - active - 1);
  DataController()->SaveSelectionState();
  DataController()->SetFocusedSelected(true);
}

void TcxDBDataProvider::SavePos() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet || !dataSet->Active()) {
    // Forgetting the old position keeps RestorePos from going to a bookmark of an earlier opening.
    FSavedPos = TSavedPos();
    return;
  }
  FSavedPos.Bookmark = dataSet->Bookmark();
  // The bookmark alone brings back the record but not its place in the window, so the buffer row
  // and the two end flags are kept as well.
  FSavedPos.ActiveRecord = FDataLink->ActiveRecord();
  FSavedPos.Bof = dataSet->Bof();
  FSavedPos.Eof = dataSet->Eof();
}

void TcxDBDataProvider::RestorePos() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet || !dataSet->Active()) return;
  try {
    if (!FSavedPos.Bookmark.empty() && dataSet->BookmarkValid(FSavedPos.Bookmark)) {
      dataSet->GotoBookmark(FSavedPos.Bookmark);
      // The saved buffer row becomes the active one again.
      const int active = FDataLink->ActiveRecord();
      if (FSavedPos.ActiveRecord < active) {
        // Moving far down and back scrolls the window. With 10 buffer rows, saved row 2 and the
        // record now at row 5, the distance is 7: after MoveBy(7) the cursor is in the last row,
        // 9, and the record at 2, where MoveBy(-7) returns to it. Close to the end of the dataset
        // the window may not scroll as far.
        const int distance = FDataLink->BufferCount() - FSavedPos.ActiveRecord - 1;
        dataSet->MoveBy(distance);
        dataSet->MoveBy(-distance);
      } else if (FSavedPos.ActiveRecord > active) {
        // The mirror case. With saved row 8 and the record now at row 5, moving up by 8 leaves the
        // cursor at row 0 and the record at row 8, and moving down by 8 returns to it.
        dataSet->MoveBy(-FSavedPos.ActiveRecord);
        dataSet->MoveBy(FSavedPos.ActiveRecord);
      }
    }
    // Standing on the first record does not set Bof; a Prior that cannot move does. The same holds
    // for Eof and Next at the last record.
    if (FSavedPos.Bof && !dataSet->Bof()) dataSet->Prior();
    if (FSavedPos.Eof && !dataSet->Eof()) dataSet->Next();
  } catch (const EDatabaseError&) {
    // A position that cannot be reached again leaves the cursor where it is: the reload that
    // called this has already succeeded or is failing for its own reason.
  }
}

// The stored index describes a loaded record and does not fit an insertion: then the record being
// edited is the current one, or, during a refresh of the grid-mode buffer, the new-item row if it
// is focused.
int TcxDBDataProvider::GetCurrentRecordIndex() {
  if (!FInGridRefresh && IsInserting() && EditingRecordIndex() != cxNullRecordIndex)
    return EditingRecordIndex();
  if (FInGridRefresh && IsInserting() && DataController()->IsNewItemRowFocused())
    return DataController()->GetNewItemRecordIndex();
  return FCurrentRecordIndex;
}

TcxValueDefReaderClass TcxDBDataProvider::GetValueDefReaderClass() {
  return TcxValueDefReaderClass::Of<TcxValueDefDBReader>();
}

void TcxDBDataProvider::ActiveChanged(bool Active) {
  TcxCustomDataProvider::ActiveChanged(Active);
  TDataSet* dataSet = GetDataSet();
  // Default field objects are destroyed when the dataset closes, so the data fields let go of
  // them. Fields defined in advance stay bound.
  if (!Active && dataSet && dataSet->DefaultFields()) DBDataController()->UnbindAllFields();
}

// In grid mode the current record is a slot of the buffer, read from the link. Otherwise it is an
// index into the loaded records and moves along with the cursor: at record 4, a scroll by 3 gives
// 7.
void TcxDBDataProvider::DataScrolled(int Distance) {
  TcxDBDataController* controller = DBDataController();
  if (IsGridMode()) {
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    if (Distance != 0) controller->GridModeBufferChanged();
    CloseDetailsOfMovedWindow();
  } else FCurrentRecordIndex += Distance;
  TcxCustomDataProvider::DataScrolled(Distance);
  if (IsGridMode() && controller->IsDataSetSequenced()) controller->UpdateScrollBars();
}

void TcxDBDataProvider::LayoutChanged(int Kind) {
  TDataSet* dataSet = GetDataSet();
  // A detail provider of the same dataset is in the middle of a load, during which its query may
  // be reopened and report a new layout. Binding the fields again is enough then; a full layout
  // change would disturb the load.
  for (TcxDBDataProvider* other : Providers())
    if (other->GetDataSet() == dataSet && other->NotifyLockCount() > 0 &&
        other->DataController()->GetMasterRelation()) {
      if (IsActive()) DataController()->UpdateFields();
      return;
    }
  TcxCustomDataProvider::LayoutChanged(Kind);
}

// ---------------------------------------------------------------------------------------------
// Provider: editing

bool TcxDBDataProvider::CanModify() {
  TDataSet* dataSet = GetDataSet();
  // Edits go to the dataset's current record, so they are allowed only where the focused row is
  // kept on that record.
  return dataSet && dataSet->Active() && dataSet->CanModify() && IsSyncMode();
}

bool TcxDBDataProvider::CanDelete() { return CanModify() && !GetDataSet()->IsEmpty(); }

bool TcxDBDataProvider::BeginValueChange(int) {
  bool result;
  {
    TRestoreOnExit<bool> restore(FInLinkEdit);
    // While the link enters the edit state, this flag makes IsDetailSynchronized true here and
    // false for the other details in sync mode, so that the edit is credited to the right one.
    FInLinkEdit = true;
    result = FDataLink->Edit();
  }
  if (result) SetChanging();
  return result;
}

void TcxDBDataProvider::Edit() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Edit();
}
void TcxDBDataProvider::Post() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Post();
}
void TcxDBDataProvider::Cancel() {
  if (TDataSet* dataSet = GetDataSet()) dataSet->Cancel();
}
void TcxDBDataProvider::UpdateData() { FDataLink->UpdateRecord(); }

void TcxDBDataProvider::Append() { StartNewRecord(true); }
void TcxDBDataProvider::Insert() { StartNewRecord(false); }

// Ends an open edit and starts a new record. FInAppendInsert is set throughout, so that
// AssignGroupingValues here, and in other providers by way of IsOtherInsert, recognizes an
// insertion begun through a controller.
void TcxDBDataProvider::StartNewRecord(bool AtEnd) {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  TRestoreOnExit<bool> restore(FInAppendInsert);
  FInAppendInsert = true;
  if (InEditStates(dataSet)) {
    // Without smart refresh the dataset posts or cancels by itself, and the change event that
    // follows reloads the records.
    if (!IsSmartRefresh()) dataSet->CheckBrowseMode();
    else {
      // In smart refresh the same is done by hand with the controls disabled: input still in the
      // editor is written first, then a modified record is posted and an untouched one cancelled.
      TControlsDisabled disabled(dataSet);
      FDataLink->UpdateRecord();
      if (dataSet->Modified()) dataSet->Post();
      else dataSet->Cancel();
      // The link hears of the ended insertion only once the controls are back: the new-item
      // row's record is made a real one here, or the smart refresh would lose it. (A cancelled
      // one is dropped again there: the dataset's key is not its key.)
      NewItemRecordPosted();
      SmartRefreshEditedRecord();
      ResetSmartRefresh();
    }
  }
  if (AtEnd) dataSet->Append();
  else dataSet->Insert();
}

// Text is taken as the field offers it for editing, the key of a lookup field from its key fields,
// and any other request gets the plain value. An unbound field gives Null.
Variant TcxDBDataProvider::GetEditValue(int, TcxCustomDataField* Field, TcxEditValueKind Kind) {
  auto* field = static_cast<TcxDBDataField*>(Field);
  TField* dataSetField = field->GetField();
  if (!dataSetField) return Null();
  if (Kind == evkText) return dataSetField->Text();
  if (Kind == evkKey && dataSetField->Lookup() && !dataSetField->KeyFields().empty())
    return GetKeyFieldValues(GetDataSet(), GetDataSet()->GetFieldList(dataSetField->KeyFields()));
  return ValueOrNull(dataSetField);
}

bool TcxDBDataProvider::SetEditValue(int, TcxCustomDataField* Field, const Variant& Value,
                                     TcxEditValueKind Kind) {
  auto* field = static_cast<TcxDBDataField*>(Field);
  TField* dataSetField = field->GetField();
  if (!dataSetField) return false;
  // A field with an OnSetText handler gets its input as text even when a value or a key was
  // offered, because the handler does the conversion.
  if (Kind == evkText || dataSetField->OnSetText) dataSetField->SetText(VarToStr(Value));
  else if (Kind == evkKey && dataSetField->Lookup() && !dataSetField->KeyFields().empty())
    SetKeyFieldValues(GetDataSet(), GetDataSet()->GetFieldList(dataSetField->KeyFields()), Value);
  else dataSetField->SetValue(Value);
  return true;
}

// For a lookup field Value holds the key values, in the shape SetKeyFieldValues expects, since the
// lookup result itself cannot be stored.
void TcxDBDataProvider::SetValue(int, TcxCustomDataField* Field, const Variant& Value) {
  auto* field = static_cast<TcxDBDataField*>(Field);
  TField* dataSetField = field->GetField();
  if (!dataSetField) return;
  if (dataSetField->Lookup() && !dataSetField->KeyFields().empty())
    SetKeyFieldValues(GetDataSet(), GetDataSet()->GetFieldList(dataSetField->KeyFields()), Value);
  else dataSetField->SetValue(Value);
}

void TcxDBDataProvider::AssignGroupingValues(int RecordIndex, const std::vector<Variant>& Values) {
  TcxDBDataController* controller = DBDataController();
  // Only an insertion started through a controller gets the view's grouping values: one the
  // program starts in the dataset itself keeps the values it gives.
  if (FInAppendInsert || FInLinkEdit || IsOtherInsert()) {
    TcxCustomDataProvider::AssignGroupingValues(RecordIndex, Values);
    const AnsiString names = controller->GetMasterDetailKeyFieldNames();
    // A detail record inserted below a master receives the master's key in its detail key fields,
    // so that it belongs to the master under which the user added it.
    if (controller->GetOptions().Contains(dcoAssignMasterDetailKeys) &&
        controller->GetMasterRelation() && !names.empty() &&
        !controller->MasterKeyValues().IsEmpty())
      SetKeyFieldValues(GetDataSet(), GetDataSet()->GetFieldList(names),
                        controller->MasterKeyValues());
    // Called after the grouping and master values are in place, so that an overriding
    // InitNewRecord sees them and can replace them.
    controller->InitNewRecord(RecordIndex);
  }
  // Done for any insertion, also one started by the program: the controller's copy of the record
  // is read from the dataset.
  controller->UpdateEditingRecord();
}

void TcxDBDataProvider::SetEditedRecord(int RecordIndex, bool Inserted) {
  FEditedRecordIndex = RecordIndex;
  FEditedRecordInserted = Inserted;
}

void TcxDBDataProvider::RecordChanged(TField*) {
  TcxDBDataController* controller = DBDataController();
  // The changed field belongs to a record of another detail that shares the dataset.
  if (controller->GetMasterRelation() && IsSyncMode() && !IsDetailSynchronized()) return;
  if (IsEditing()) controller->UpdateEditingRecord();
  ResetChanging();
}

void TcxDBDataProvider::ResetSmartRefresh() {
  FEditedRecordIndex = cxNullRecordIndex;
  FEditedRecordInserted = false;
  FPostedRecordIndex = -1;
}

// The new-item row is held under a negative record index. When its insertion ends, its values are
// copied to a real record appended to the storage, and that index is remembered for
// SmartRefreshEditedRecord, which confirms or removes the record.
void TcxDBDataProvider::NewItemRecordPosted() {
  TcxCustomDataController* controller = DataController();
  const int editing = EditingRecordIndex();
  if (editing != cxNullRecordIndex && editing < 0 && controller->UseNewItemRow() &&
      editing == controller->GetNewItemRecordIndex() && FEditedRecordInserted) {
    const int added = controller->AppendRecord();
    controller->CopyRecordValues(editing, added);
    SetPostedRecordIndex(added);
  }
}

// Brings the record edited last into agreement with the dataset, without a reload. The key stored
// for the record is compared with the key at the dataset's cursor to find out whether the cursor
// still stands on it.
void TcxDBDataProvider::SmartRefreshEditedRecord() {
  TcxDBDataController* controller = DBDataController();
  TDataSet* dataSet = GetDataSet();
  const int focused = controller->GetFocusedRecordIndex();
  if (FEditedRecordIndex != cxNullRecordIndex && dataSet) {
    int handled = -1;
    // The edited record is considered when it is still focused. One edited in the new-item row has
    // a negative index, and the real record made by NewItemRecordPosted takes its place.
    if (focused == FEditedRecordIndex || (FEditedRecordIndex < 0 && focused < 0))
      handled = FEditedRecordIndex < 0 ? FPostedRecordIndex : FEditedRecordIndex;
    if (handled >= 0 && handled < controller->GetRecordCount()) {
      std::vector<TcxDBDataField*> keys;
      GetKeyFieldsList(controller->KeyField(), keys);
      std::vector<TField*> dataSetKeys;
      for (TcxDBDataField* key : keys)
        if (key->GetField()) dataSetKeys.push_back(key->GetField());
      const Variant stored = GetRecordKeyValues(controller, handled, keys);
      const Variant current = GetKeyFieldValues(dataSet, dataSetKeys);
      if (SameVariants(stored, current)) controller->RefreshRecordFromDataSet(handled);
      else {
        // An auto-increment key is assigned on posting: the stored key is still Null while the
        // dataset shows, say, 105. If no loaded record has the key 105, the two are the same
        // record and it is refreshed.
        const bool autoKey = FEditedRecordInserted && VarIsNull(stored) && keys.size() == 1 &&
                             dataSetKeys.size() == 1 && dataSetKeys[0]->DataType() == ftAutoInc &&
                             controller->FindRecordIndexByKey(current) < 0;
        if (autoKey) controller->RefreshRecordFromDataSet(handled);
        else {
          const int holder = controller->FindRecordIndexByKey(stored);
          // The dataset stands on another record, as after a cancelled insertion. The loaded
          // record is removed, unless the search by its key leads to a different one.
          if (holder < 0 || holder == handled) {
            controller->DeleteRecord(handled);
            controller->SyncFocused();
            handled = -1;
          }
        }
      }
    }
    // After a removal the focused record is reported in place of the edited one.
    const int record = handled >= 0 ? handled : controller->GetFocusedRecordIndex();
    if (record >= 0) controller->DataChanged(dckRecord, -1, record);
  }
  controller->DataRefreshed();
  controller->UpdateInfo(false);
  FRefreshPending = false;
}

bool TcxDBDataProvider::RefreshPostedRecord() {
  TcxDBDataController* controller = DBDataController();
  TDataSet* dataSet = GetDataSet();
  // The records were loaded one a dataset row, in its order, and none was added or dropped
  // since: the dataset's current row is the record of that index. A detail level, or a
  // controller that shares the dataset, loads otherwise.
  if (!dataSet || controller->GetMasterRelation() || controller->IsDetailMode() ||
      FEditedRecordIndex == cxNullRecordIndex || FEditedRecordInserted || LockCount() > 0 ||
      controller->GetRecordCount() != dataSet->RecordCount())
    return false;
  // RecNo counts from 1 and record indexes from 0, so RecNo 5 is record 4. If the post moved the
  // record, the index no longer equals the edited one, and the false result leads to a full
  // reload.
  const int record = dataSet->RecNo() - 1;
  if (record != FEditedRecordIndex || record < 0 || record >= controller->GetRecordCount())
    return false;
  {
    TcxDataControllerUpdate update(controller); // one notification for the two
    controller->RefreshRecordFromDataSet(record);
    ResetSmartRefresh();
    controller->DataChanged(dckRecord, -1, record);
  }
  DataScrolled(0);
  return true;
}

// In smart refresh the dataset's change event does not reload, so the record is also deleted from
// the storage here. RecordDeleted resets FDeletingRecordIndex if the record was already removed
// during the dataset's Delete, which keeps a second one from being deleted.
void TcxDBDataProvider::Delete() {
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  if (!IsSmartRefresh()) {
    dataSet->Delete();
    return;
  }
  TcxDBDataController* controller = DBDataController();
  const int focused = controller->GetFocusedRecordIndex();
  if (focused < 0) return;
  FDeletingRecordIndex = focused;
  dataSet->Delete();
  if (IsSmartRefresh() && FDeletingRecordIndex >= 0 &&
      FDeletingRecordIndex < controller->GetRecordCount())
    controller->DeleteRecord(FDeletingRecordIndex);
  FDeletingRecordIndex = -1;
  controller->SyncFocused();
}

void TcxDBDataProvider::DeleteRecords(std::vector<int> RecordIndexes) {
  TDataSet* dataSet = GetDataSet();
  TcxDBDataController* controller = DBDataController();
  if (!dataSet || RecordIndexes.empty()) return;
  std::sort(RecordIndexes.begin(), RecordIndexes.end());
  // A duplicate index would ask for the same record twice; unique needs the sorted order made in
  // the line before.
  RecordIndexes.erase(std::unique(RecordIndexes.begin(), RecordIndexes.end()), RecordIndexes.end());
  TControlsDisabled disabled(dataSet);
  if (controller->IsKeyNavigation()) {
    std::vector<Variant> keys;
    // All keys are read before the first deletion, because afterwards the record indexes may stand
    // for other records.
    for (int record : RecordIndexes) keys.push_back(controller->GetKeyFieldsValues(record));
    const bool smart = IsSmartRefresh();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      // A record that can no longer be found is passed over, and the rest are still deleted.
      if (!dataSet->Locate(controller->KeyFieldNames(), *it, {})) continue;
      if (!smart) {
        dataSet->Delete();
        continue;
      }
      // Found before the dataset deletes the record, while the key can still be read from its
      // current row.
      const int record = controller->LocateByKeyFields();
      if (record < 0) continue;
      dataSet->Delete();
      controller->DeleteRecord(record);
    }
    if (smart) controller->SyncFocused();
    return;
  }
  // Without key fields the records can be reached by distance only. CanFocusRecord brings the
  // cursor to the highest index in sync mode; if it refuses, nothing is deleted.
  if (!controller->CanFocusRecord(RecordIndexes.back())) return;
  int previous = RecordIndexes.back();
  for (auto it = RecordIndexes.rbegin(); it != RecordIndexes.rend(); ++it) {
    dataSet->MoveBy(*it - previous);
    dataSet->Delete();
    previous = *it;
  }
}

void TcxDBDataProvider::DeleteSelection() {
  if (!IsGridMode()) {
    TcxCustomDataProvider::DeleteSelection();
    return;
  }
  TDataSet* dataSet = GetDataSet();
  TcxDBDataSelection* selection = DBDataController()->DBSelection();
  if (!dataSet) return;
  TControlsDisabled disabled(dataSet);
  // Works from the last bookmark to the first and removes each from the selection right after its
  // record. If a deletion fails, the selection still holds exactly the records not yet deleted.
  for (int i = selection->BookmarkCount() - 1; i >= 0; --i) {
    dataSet->GotoBookmark(selection->Bookmarks(i));
    dataSet->Delete();
    selection->InternalDelete(i);
  }
  selection->Changed();
}

// ---------------------------------------------------------------------------------------------
// Provider: sharing a dataset, locks and grid mode

void TcxDBDataProvider::Lock() {
  TcxCustomDataProvider::Lock();
  TDataSet* dataSet = GetDataSet();
  // A lock taken during an edit leaves the loaded records possibly out of date. With the mark,
  // IsChangeAsScroll does not play the next change down to a scroll.
  if (dataSet && InEditStates(dataSet)) MarkRefreshPending();
}

void TcxDBDataProvider::MarkRefreshPending() {
  // A pattern loads no records: it has nothing to refresh.
  TDataSet* dataSet = GetDataSet();
  for (TcxDBDataProvider* other : Providers())
    if (other->GetDataSet() == dataSet && !other->DataController()->IsPattern())
      other->FRefreshPending = true;
}

// Searches the dataset itself, since the buffer holds a part of the records only. A search that is
// no "next" tests the current record first and wraps around the end once; a "next" search stops at
// the end.
bool TcxDBDataProvider::GridModeLocate(const AnsiString& Text, bool Forward, bool Next) {
  TDataSet* dataSet = GetDataSet();
  // Moving the cursor would end an edit, so nothing is searched then; Bof together with Eof means
  // an empty dataset.
  if (!dataSet || !dataSet->Active() || InEditStates(dataSet) || (dataSet->Bof() && dataSet->Eof()))
    return false;
  TcxDBDataController* controller = DBDataController();
  const int item = controller->Search()->GetItemIndex();
  if (item < 0 || !controller->GetItemField(item)) return false;
  // Record index -1 together with the flag makes the controller read the dataset's current record
  // instead of a buffer row, as the cursor moves with the controls disabled.
  auto matches = [&] {
    TRestoreOnExit<bool> restore(FReadingCurrentRecord);
    FReadingCurrentRecord = true;
    return MatchTextCaseInsensitive(controller->GetIncrementalSearchText(-1, item), Text, true);
  };
  if (!Next && matches()) {
    DataScrolled(0);
    return true;
  }
  bool found = false;
  {
    // The position comes back unless a match was found (also when the search fails).
    TNotifyLock lock(this);
    TKeepPosition keep(this);
    const TBookmark start = dataSet->Bookmark();
    bool wrapped = false;
    for (;;) {
      if (Forward) dataSet->Next();
      else dataSet->Prior();
      if (Forward ? dataSet->Eof() : dataSet->Bof()) {
        // Example with 10 records, starting at 7 and going forward: 8, 9 and 10 are tested, the
        // search continues with 1 to 6 and stops on reaching 7 again. A "next" search ends after
        // 10.
        if (Next || wrapped) break;
        wrapped = true;
        if (Forward) dataSet->First();
        else dataSet->Last();
      }
      if (wrapped && dataSet->CompareBookmarks(dataSet->Bookmark(), start) == 0) break;
      if (matches()) {
        found = true;
        break;
      }
    }
    // The cursor stays on the match; without this the position guard would take it back.
    if (found) keep.Dismiss();
  }
  if (found) {
    // Done after the notification lock has ended, so that the controller takes over the new
    // position in one step.
    DataScrolled(0);
    controller->Changed({dccLayout});
  }
  return found;
}

void TcxDBDataProvider::LockNotify() {
  // The count is raised before the controls are disabled and UnlockNotify lowers it after enabling
  // them, so events sent at either end find this provider locked.
  TcxCustomDataProvider::LockNotify();
  TDataSet* dataSet = GetDataSet();
  if (!dataSet) return;
  dataSet->DisableControls();
  if (dataSet->Active() && InEditStates(dataSet)) {
    MarkRefreshPending();
    // A load never sees a half-edited record. A failed Cancel undoes the lock taken here: the
    // caller's guard has not been made yet.
    TScopeExit undo([this] { UnlockNotify(); });
    dataSet->Cancel();
    undo.Dismiss();
  }
}

void TcxDBDataProvider::UnlockNotify() {
  // The controls come back while the count is still held: the dataset's change event they send
  // is then taken as a scroll by this provider, not as a reason to load again.
  if (TDataSet* dataSet = GetDataSet()) dataSet->EnableControls();
  TcxCustomDataProvider::UnlockNotify();
}

// Returns the first provider of the dataset, in order of creation, that holds a notification lock,
// or on request a plain lock. It may be this provider itself, so callers compare.
TcxDBDataProvider* TcxDBDataProvider::FindLockingProvider(bool CountLock) {
  TDataSet* dataSet = GetDataSet();
  for (TcxDBDataProvider* other : Providers())
    if (other->GetDataSet() == dataSet &&
        (other->NotifyLockCount() > 0 || (CountLock && other->LockCount() > 0)))
      return other;
  return nullptr;
}

// Whether a change event is a by-product of a lock, after which the records are still right and
// just the position has to be taken over. A pending refresh overrules this, because the records
// are known to be out of date.
bool TcxDBDataProvider::IsChangeAsScroll() {
  TDataSet* dataSet = GetDataSet();
  TcxDBDataController* controller = DBDataController();
  // With keys or in grid mode the position can be found again after any movement, so a plain lock
  // is enough reason to skip the reload; otherwise a notification lock is needed.
  const bool lockCounts = controller->IsKeyNavigation() || IsGridMode();
  TcxDBDataProvider* decider = nullptr;
  for (TcxDBDataProvider* other : Providers())
    if (other->GetDataSet() == dataSet &&
        (other->NotifyLockCount() > 0 || other->FNotifyingDependents ||
         (lockCounts && other->LockCount() > 0))) {
      decider = other;
      break;
    }
  if (!decider || FRefreshPending) return false;
  if (decider->FNotifyingDependents) return true;
  // In grid mode a provider that is itself locked still refreshes its buffer, since the buffer's
  // rows may have moved.
  return !IsGridMode() || LockCount() == 0;
}

void TcxDBDataProvider::AddDependent(TcxDBDataProvider* Provider) {
  if (std::find(FDependents.begin(), FDependents.end(), Provider) == FDependents.end())
    FDependents.push_back(Provider);
}

// Tells the providers whose change events were set aside during this one's load. The flag makes
// them take the call as a scroll unless a refresh is pending, and it keeps a nested call from
// running the list a second time.
void TcxDBDataProvider::NotifyDependents() {
  if (FNotifyingDependents) return;
  TRestoreOnExit<bool> restore(FNotifyingDependents);
  FNotifyingDependents = true;
  // Each dependent leaves the list before it is called, and the list is tested anew each time,
  // because the call may add dependents or destroy providers, which remove themselves.
  while (!FDependents.empty()) {
    TcxDBDataProvider* dependent = FDependents.back();
    FDependents.pop_back();
    dependent->FDataLink->DataSetChanged();
  }
}

// Grid mode stores no values: the storage gets as many empty records as the link has buffer rows,
// and a record's index is the row of the buffer. Values are read by GetGridModeValue when asked
// for.
void TcxDBDataProvider::LoadGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  TcxDataStorage* storage = DataController()->DataStorage();
  storage->ClearRecords(false);
  storage->SetRecordCount(FDataLink->RecordCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
  FWindowBookmarks = WindowBookmarks();
}

// The bookmarks tell whether the buffer still shows the same dataset records. Without a relation
// that has a detail controller the list stays empty, which spares the reading and compares as "not
// moved".
std::vector<TBookmark> TcxDBDataProvider::WindowBookmarks() {
  std::vector<TBookmark> bookmarks;
  TcxDBDataController* controller = DBDataController();
  bool details = false;
  if (controller->HasRelations())
    for (int i = 0; i < controller->Relations()->Count(); ++i)
      details = details || controller->Relations()->Items(i)->DetailDataController();
  if (!details || !FDataLink->Active()) return bookmarks;
  const int old = FDataLink->ActiveRecord();
  TScopeExit restore([&] { FDataLink->SetActiveRecord(old); });
  for (int slot = 0; slot < FDataLink->RecordCount(); ++slot) {
    FDataLink->SetActiveRecord(slot);
    bookmarks.push_back(GetDataSet()->Bookmark());
  }
  return bookmarks;
}

void TcxDBDataProvider::CloseDetailsOfMovedWindow() {
  // An edit in progress is left alone (collapsing would post it); the window is compared again
  // once the dataset browses.
  if (IsEditing()) return;
  std::vector<TBookmark> bookmarks = WindowBookmarks();
  // A window over the records 11 to 20 that scrolls by one shows 12 to 21; the lists differ and
  // the open details are closed.
  const bool moved = bookmarks != FWindowBookmarks;
  FWindowBookmarks = std::move(bookmarks);
  if (!moved) return;
  // The buffer's slots (the records) now hold other dataset records: details opened for the
  // old ones would show under the new ones.
  TcxDBDataController* controller = DBDataController();
  for (int r = 0; r < controller->GetRecordCount(); ++r)
    if (controller->GetDetailExpanding(r) || controller->HasDetailLinkObject(r, -1)) {
      controller->CollapseDetails();
      return;
    }
}

// Tells whether a record gets an expand button. A handler of the event decides alone; without one
// the detail dataset is searched for the master's key.
bool TcxDBDataProvider::GetDetailHasChildren(int RecordIndex, int RelationIndex) {
  auto* relation =
      dynamic_cast<TcxDBDataRelation*>(DataController()->Relations()->Items(RelationIndex));
  // A clone's relation names no detail controller: its level's pattern relation does.
  TcxDBDataController* detail = relation ? relation->DefiningDetail() : nullptr;
  if (!detail) return TcxCustomDataProvider::GetDetailHasChildren(RecordIndex, RelationIndex);
  const Variant keys = relation->GetMasterKeyValues(RecordIndex);
  const AnsiString names = detail->GetMasterDetailKeyFieldNames();
  TcxDBDataController* master = DBDataController();
  if (TcxDBDataDetailHasChildrenEvent event = master->OnDetailHasChildren()) {
    bool hasChildren = true;
    event(master, RecordIndex, RelationIndex, names, keys, hasChildren);
    return hasChildren;
  }
  // In these modes an answer would cost a query or a walk of the detail dataset for each record,
  // so children are assumed and the record can be expanded.
  if (detail->IsGridMode() || detail->DataModeController()->DetailInSQLMode()) return true;
  TDataSet* dataSet = detail->DataSet();
  if (!dataSet || !dataSet->Active() || names.empty() || !IsMasterKey(keys)) return false;
  TcxDBDataProvider* provider = detail->DBProvider();
  TNotifyLock lock(provider);
  TKeepPosition keep(provider);
  // The result is known before the guards put the cursor back and release the notifications, so
  // the detail dataset looks untouched to its listeners.
  return dataSet->Locate(names, keys, {});
}

// Takes over the buffer after a change of the dataset. A different number of rows is a full
// change; with the same number the current record is reported and the focus synchronized.
void TcxDBDataProvider::RefreshGridModeBuffer() {
  TcxDBDataController* controller = DBDataController();
  TRestoreOnExit<bool> restore(FInGridRefresh);
  // Makes GetCurrentRecordIndex answer with the new-item row while a record is being inserted
  // there.
  FInGridRefresh = true;
  {
    TcxDataControllerUpdate update(controller);
    const int old = controller->GetRecordCount();
    FDataLink->SetBufferCount(GetGridModeBufferCount());
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    CloseDetailsOfMovedWindow();
    if (FDataLink->RecordCount() != old) controller->DataChanged(dckAll, -1, -1);
    else {
      controller->DataChanged(dckRecord, -1, FCurrentRecordIndex);
      controller->SyncFocused();
    }
    // Records may have been deleted behind the selection and the saved bookmark, so both are
    // tested against the dataset.
    if (controller->MultiSelect()) controller->DBSelection()->RemoveInvalidBookmarks();
    controller->CheckBookmarkValid(-1);
  }
}

// Reads a value from the buffer row given by RecordIndex, with the link's active record moved
// there and back. Outside the buffer there is a value just while a record is inserted or the
// search reads the current record; otherwise the result is Null.
Variant TcxDBDataProvider::GetGridModeValue(int RecordIndex, TcxCustomDataField* Field) {
  TField* dataSetField = static_cast<TcxDBDataField*>(Field)->GetField();
  if (!dataSetField) return Null();
  if (RecordIndex >= 0 && RecordIndex < FDataLink->RecordCount()) {
    const int old = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(RecordIndex);
    TScopeExit restore([&] { FDataLink->SetActiveRecord(old); });
    return ValueOrNull(dataSetField);
  }
  if (IsInserting() || FReadingCurrentRecord) return ValueOrNull(dataSetField);
  return Null();
}

AnsiString TcxDBDataProvider::GetGridModeDisplayText(int RecordIndex, TcxCustomDataField* Field) {
  TField* dataSetField = static_cast<TcxDBDataField*>(Field)->GetField();
  if (!dataSetField) return AnsiString();
  if (RecordIndex >= 0 && RecordIndex < FDataLink->RecordCount()) {
    const int old = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(RecordIndex);
    TScopeExit restore([&] { FDataLink->SetActiveRecord(old); });
    return dataSetField->DisplayText();
  }
  if (IsInserting() || FReadingCurrentRecord) return dataSetField->DisplayText();
  return AnsiString();
}

// ---------------------------------------------------------------------------------------------
// Fields

TcxDBDataField::TcxDBDataField(TcxCustomDataFieldList* AFieldList)
    : TcxCustomDataField(AFieldList) {}

TcxDBDataField::~TcxDBDataField() {
  if (FParentField) FParentField->RemoveSubField(this);
  // The sub-fields are owned by this field and go with it.
  ClearSubFields();
  if (FField)
    if (TcxDBDataController* controller = GetDBDataController())
      // own link: a data field is no component; the controller's notifier is told for it
      FField->RemoveFreeNotification(controller->Notifier());
}

// A field that shares the values of another has no binding of its own. Following the references to
// their end lets GetField and the sub-field methods answer for both kinds alike.
const TcxDBDataField* TcxDBDataField::Source() const {
  const TcxCustomDataField* f = this;
  while (f->ReferenceField()) f = f->ReferenceField();
  return static_cast<const TcxDBDataField*>(f);
}

TField* TcxDBDataField::GetField() const { return Source()->FField; }
int TcxDBDataField::GetSubFieldCount() const { return int(Source()->FSubFields.size()); }
TcxDBDataField* TcxDBDataField::GetSubField(int Index) const {
  return Source()->FSubFields[size_t(Index)];
}

// The cast is checked because a field can live in a controller of another kind; callers handle the
// null.
TcxDBDataController* TcxDBDataField::GetDBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

TcxDBDataProvider* TcxDBDataField::GetProvider() const {
  TcxDBDataController* controller = GetDBDataController();
  return controller ? controller->DBProvider() : nullptr;
}

void TcxDBDataField::SetField(TField* Value) {
  if (ReferenceField()) return;
  // A field being destroyed counts as none, or it would be bound just before it disappears.
  if (Value && Value->ComponentState().Contains(csDestroying)) Value = nullptr;
  if (Value == FField) return;
  TcxDBDataController* controller = GetDBDataController();
  // own link: a data field is no component; the controller's notifier is told for it
  if (FField && controller) FField->RemoveFreeNotification(controller->Notifier());
  FField = Value;
  // own link: a data field is no component; the controller's notifier is told for it
  if (FField && controller) FField->FreeNotification(controller->Notifier());
  // The old sub-fields were made for the former binding. If the same dataset field is set again,
  // the method has already returned and they survive.
  ClearSubFields();
}

void TcxDBDataField::RemoveNotification(TComponent* AComponent) {
  if (ReferenceField()) return;
  TcxCustomDataField::RemoveNotification(AComponent);
  if (AComponent != FField) return;
  TcxDBDataProvider* provider = GetProvider();
  // The link is still active but the dataset closed while First reopened a detail query, and its
  // field objects were destroyed with it. The structure is marked as lost, as the bindings cannot
  // simply continue.
  if (provider && provider->InFirst() && provider->DataLink()->Active() &&
      !provider->GetDataSet()->Active())
    provider->SetStructureLost(true);
  FField = nullptr;
  Changed();
}

bool TcxDBDataField::CanModify(TcxEditValueKind Kind) {
  if (!TcxCustomDataField::CanModify(Kind) || !GetField()) return false;
  TField* field = GetField();
  if (!field) return false;
  if (!IsLookup()) return CanEditFieldText(field, Kind == evkValue);
  // A lookup field can be changed through its key only, and then each of its key fields has to
  // accept a value.
  if (Kind != evkKey || GetSubFieldCount() == 0) return false;
  for (int i = 0; i < GetSubFieldCount(); ++i)
    if (!GetSubField(i)->CanModify(evkValue)) return false;
  return true;
}

bool TcxDBDataField::IsUnbound() {
  if (!GetField()) return true;
  TcxDBDataProvider* provider = GetProvider();
  // In grid mode a bound field counts as unbound as well, because its values stay in the dataset
  // and are not stored.
  return provider && provider->IsGridMode();
}

bool TcxDBDataField::IsLookup() const {
  TField* field = GetField();
  return field && field->Lookup();
}

void TcxDBDataField::TakeOverDefinition(TcxCustomDataField* Source) {
  TcxCustomDataField::TakeOverDefinition(Source);
  auto* source = dynamic_cast<TcxDBDataField*>(Source);
  if (!source) return;
  TcxDBDataController* controller = GetDBDataController();
  if (source->FField && controller) {
    // own link: a data field is no component; the controller's notifier is told for it
    source->FField->RemoveFreeNotification(controller->Notifier());
    FField = source->FField;
    // own link: a data field is no component; the controller's notifier is told for it
    FField->FreeNotification(controller->Notifier());
  }
  // The source is emptied so that its destructor neither withdraws the notification registered
  // just above nor deletes the sub-fields that now belong here.
  source->FField = nullptr;
  FSubFields = std::move(source->FSubFields);
  source->FSubFields.clear();
  for (TcxDBDataField* sub : FSubFields) sub->FParentField = this;
}

void TcxDBDataField::UpdateValueType(TField* Field) {
  if (ReferenceField()) return;
  TcxCustomDataController* controller = DataController();
  const bool textStored =
      Field && !IsInternal() &&
      FieldNeedsDisplayText(Field, controller->GetItemValueSource(Index()) == evkText);
  const TcxValueTypeClass typeClass = GetValueTypeClassByField(Field);
  const bool typeChanged = typeClass != ValueTypeClass();
  // Rebuilding a definition touches the stored values, so it is skipped when both the type and the
  // stored text stay the same.
  if (!typeChanged && textStored == TextStored()) return;
  BeginDefinitionRebuild();
  AssignValueTypeClass(typeClass);
  SetStoresText(textStored);
  EndDefinitionRebuild();
  if (!typeChanged) return;
  if (!IsInternal()) controller->ValueTypeClassChanged(Index());
  TcxCustomDataFieldList* fields = FieldList();
  // Fields sharing this one's values have changed their type along with it, so their items are
  // told too.
  for (int i = 0; i < fields->Count(); ++i)
    if (TcxCustomDataField* f = fields->Items(i); f->ReferenceField() == this && !f->IsInternal())
      controller->ValueTypeClassChanged(f->Index());
}

// A sub-field has one parent, which owns it: adding it again to the same parent is ignored, adding
// it to a second one is an error.
void TcxDBDataField::AddSubField(TcxDBDataField* Field) {
  if (std::find(FSubFields.begin(), FSubFields.end(), Field) != FSubFields.end()) return;
  if (Field->FParentField) cxDataControllerError(cxSDBParentFieldAssigned);
  FSubFields.push_back(Field);
  Field->FParentField = this;
}

void TcxDBDataField::RemoveSubField(TcxDBDataField* Field) {
  auto it = std::find(FSubFields.begin(), FSubFields.end(), Field);
  if (it == FSubFields.end()) return;
  FSubFields.erase(it);
  Field->FParentField = nullptr;
}

void TcxDBDataField::ClearSubFields() {
  while (!FSubFields.empty()) delete FSubFields.back(); // each removes itself
}

// ---------------------------------------------------------------------------------------------
// Relations

TcxDBDataRelation::TcxDBDataRelation(TcxCustomDataRelationList* ARelationList)
    : TcxCustomDataRelation(ARelationList) {}

TcxDBDataRelation::~TcxDBDataRelation() { DropMasterKeyField(); }

TcxDBDataController* TcxDBDataRelation::GetDBDataController() const {
  return dynamic_cast<TcxDBDataController*>(GetDataController());
}

// The member is cleared before the deletion, so that a call of DetachDataField or any other access
// in the meantime does not meet the dying field.
void TcxDBDataRelation::DropMasterKeyField() {
  TcxDBDataField* field = FMasterKeyField;
  FMasterKeyField = nullptr;
  delete field;
}

void TcxDBDataRelation::DetachDataField(TcxCustomDataField* Field) {
  TcxCustomDataRelation::DetachDataField(Field);
  if (Field == FMasterKeyField) FMasterKeyField = nullptr;
}

TcxDBDataController* TcxDBDataRelation::DefiningDetail() const {
  if (auto* detail = dynamic_cast<TcxDBDataController*>(DetailDataController())) return detail;
  // A clone's relation names no detail controller: its level's pattern relation does.
  TcxCustomDataController* owner = GetDataController();
  TcxCustomDataController* pattern = owner ? owner->GetPatternDataController() : nullptr;
  const int index = GetIndex();
  // The pattern's relations stand in the same order as the clone's, so the own index leads to the
  // matching one. If the controller is its own pattern, there is nothing further to ask.
  if (!pattern || pattern == owner || !pattern->HasRelations() || index < 0 ||
      index >= pattern->Relations()->Count())
    return nullptr;
  return dynamic_cast<TcxDBDataController*>(
      pattern->Relations()->Items(index)->DetailDataController());
}

AnsiString TcxDBDataRelation::GetDetailKeyFieldNames() {
  TcxDBDataController* detail = DefiningDetail();
  return detail ? detail->DetailKeyFieldNames() : AnsiString();
}

AnsiString TcxDBDataRelation::GetMasterKeyFieldNames() {
  TcxDBDataController* detail = DefiningDetail();
  return detail ? detail->MasterKeyFieldNames() : AnsiString();
}

bool TcxDBDataRelation::HasKeyLink() {
  return FMasterKeyField && !GetDetailKeyFieldNames().empty();
}

void TcxDBDataRelation::CollectMasterKeyFields(std::vector<TcxDBDataField*>& List) {
  GetKeyFieldsList(FMasterKeyField, List);
}

// An index outside the records is an error. Without a key link the result is an unassigned variant
// and not Null; IsMasterKey refuses both, and AssignGroupingValues tests for the former.
Variant TcxDBDataRelation::GetMasterKeyValues(int MasterRecordIndex) {
  TcxCustomDataController* master = GetDataController();
  if (MasterRecordIndex < 0 || MasterRecordIndex >= master->GetRecordCount())
    cxDataControllerError(cxSDataRecordIndexError);
  if (!HasKeyLink()) return Variant();
  std::vector<TcxDBDataField*> fields;
  CollectMasterKeyFields(fields);
  return GetRecordKeyValues(master, MasterRecordIndex, fields);
}

void TcxDBDataRelation::RefreshKeyFieldNames() {
  // A clone's relations take their keys from its level's pattern; a pattern of a middle level
  // re-binds its master key fields (and its level's clones are made again with them).
  if (GetDataController()->GetDetailKind() == 2) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Filter

TcxFilterOperatorClass TcxDBDataFilterCriteriaItem::GetFilterOperatorClass() {
  TcxFilterOperatorClass result = TcxDataFilterCriteriaItem::GetFilterOperatorClass();
  auto* controller = dynamic_cast<TcxDBDataController*>(DataController());
  TDataSet* dataSet = controller ? controller->DataSet() : nullptr;
  if (TcxDBFilterOperatorAdapter* adapter = GetDBFilterOperatorAdapter(dataSet))
    adapter->AdaptOperatorClass(this, dataSet, result);
  return result;
}

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

TcxFilterCriteriaItem* TcxDBDataFilterCriteria::CreateCondition(TcxFilterCriteriaItemList* Parent,
                                                                const AnsiString& DisplayText,
                                                                const Variant& Operand,
                                                                TcxFilterOperatorKind Kind,
                                                                TObject* LinkedObject) {
  return new TcxDBDataFilterCriteriaItem(Parent, DisplayText, Operand, Kind, LinkedObject);
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  if (!source) {
    TcxDataFilterCriteria::Assign(Source);
    return;
  }
  // Gathers the changes of the options and the conditions, so that the filter is reported once and
  // not after each setter.
  TcxFilterCriteriaUpdate update(this);
  TcxDataFilterCriteria::Assign(Source);
  SetAutoDataSetFilter(source->FAutoDataSetFilter);
  SetIgnoreOrigin(source->FIgnoreOrigin);
}

void TcxDBDataFilterCriteria::CopyEvents(TcxFilterCriteria* Source) {
  TcxDataFilterCriteria::CopyEvents(Source);
  if (auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source))
    FOnBeforeChange = source->FOnBeforeChange;
}

// Puts back the same values that the published properties name as their defaults.
void TcxDBDataFilterCriteria::ResetOptions() {
  TcxFilterCriteriaUpdate update(this);
  TcxDataFilterCriteria::ResetOptions();
  SetAutoDataSetFilter(false);
  SetIgnoreOrigin(true);
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool Value) {
  if (FIgnoreOrigin == Value) return;
  FIgnoreOrigin = Value;
  NotifyIfUnlocked();
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool Value) {
  if (FAutoDataSetFilter == Value) return;
  FAutoDataSetFilter = Value;
  NotifyIfUnlocked();
}

bool TcxDBDataFilterCriteria::IsAutoDataSetFilter() const {
  if (!FAutoDataSetFilter) return false;
  TcxDBDataProvider* provider = static_cast<TcxDBDataController*>(DataController())->DBProvider();
  // Smart refresh does not reload when the dataset's rows change, so a filter handed to the
  // dataset would not show in the controller; the controller filters by itself then.
  return !provider || !provider->IsSmartRefresh();
}

// The controller sorts out records by itself just when no one else does: neither an OnBeforeChange
// handler nor the dataset's own filter.
bool TcxDBDataFilterCriteria::IsFiltering() const {
  return TcxDataFilterCriteria::IsFiltering() && !FOnBeforeChange && !IsAutoDataSetFilter();
}

void TcxDBDataFilterCriteria::WriteDataSetFilter(TDataSet* DataSet) {
  TControlsDisabled disabled(DataSet);
  const AnsiString text = GetFilterExpression();
  DataSet->SetFilter(text);
  // Text and mark are kept after the dataset has accepted the filter, so that TakeDataSetFilterOff
  // later recognizes its own filter and leaves one set by others alone.
  FFilterWritten = true;
  FWrittenFilter = text;
  TFilterOptions options = DataSet->FilterOptions();
  if (GetOptions().Contains(fcoCaseInsensitive)) options.Include(foCaseInsensitive);
  else options.Exclude(foCaseInsensitive);
  DataSet->SetFilterOptions(options);
  // An empty filter text would not restrict anything, so filtering is switched on only with a text
  // and an active filter.
  DataSet->SetFiltered(Active() && !DataSet->Filter().empty());
}

// Left in force, the filter last written would go on hiding records from a controller that
// filters by itself again (AutoDataSetFilter switched off, or smart refresh on) and whose filter
// may since have changed. A filter the dataset got from elsewhere afterwards stays.
void TcxDBDataFilterCriteria::TakeDataSetFilterOff() {
  if (!FFilterWritten) return;
  FFilterWritten = false;
  TDataSet* dataSet = static_cast<TcxDBDataController*>(DataController())->DataSet();
  if (!dataSet || dataSet->Filter() != FWrittenFilter) return;
  {
    TControlsDisabled disabled(dataSet);
    dataSet->SetFiltered(false);
    dataSet->SetFilter(AnsiString());
  }
  // In smart refresh a change of the dataset's rows is not taken as a reload: the rows the
  // filter hid are loaded here.
  TcxDBDataProvider* provider = static_cast<TcxDBDataController*>(DataController())->DBProvider();
  if (provider->IsSmartRefresh()) provider->DataChanged(dckAll, -1, -1);
}

// Passes a changed filter on: the handler is asked first, then the dataset's filter is written or
// withdrawn, and then the base applies the change to the controller.
void TcxDBDataFilterCriteria::ReportChange() {
  auto* controller = static_cast<TcxDBDataController*>(DataController());
  if (controller->IsDestroying()) return;
  TDataSet* dataSet = controller->DataSet();
  if (FOnBeforeChange && !controller->IsLoading())
    FOnBeforeChange(this, dataSet, GetFilterExpression());
  if (IsAutoDataSetFilter() && dataSet) WriteDataSetFilter(dataSet);
  else TakeDataSetFilterOff();
  TcxDataFilterCriteria::ReportChange();
  // Handlers called by the base may have started to destroy the controller, so this is asked a
  // second time.
  if (controller->IsDestroying()) return;
  // The focused record may have been filtered out. The focus is then taken from the dataset's
  // cursor again.
  if (controller->DBProvider()->IsSyncMode() && controller->GetFocusedRecordIndex() < 0)
    controller->SyncFocused();
}

// ---------------------------------------------------------------------------------------------
// Summary items

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  // A controller coming apart frees its internal fields with its field list.
  TcxDBDataController* controller = GetDBDataController();
  if (FDataField && controller && !controller->IsDestroying()) delete FDataField;
}

TcxDBDataController* TcxDBDataSummaryItem::GetDBDataController() const {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

// An item with a field name of its own summarizes that field; without one it uses the field of the
// item it is linked to.
TcxCustomDataField* TcxDBDataSummaryItem::GetField() const {
  return FDataField ? FDataField : TcxDataSummaryItem::GetField();
}

// SetKeyField gets FDataField by reference: it creates the internal field for a first name, binds
// it again for another and deletes it for an empty one, leaving null.
void TcxDBDataSummaryItem::SetFieldName(const AnsiString& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  if (TcxDBDataController* controller = GetDBDataController())
    controller->SetKeyField(Value, FDataField);
  Changed(false); // the summary is calculated again
}

void TcxDBDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataSummaryItem*>(Source);
  if (!source) {
    TcxDataSummaryItem::Assign(Source);
    return;
  }
  // Both steps below change the item, so the collection is held back and reports once; the scope
  // end covers a failure as well.
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  TScopeExit end([collection] {
    if (collection) collection->EndUpdate();
  });
  TcxDataSummaryItem::Assign(Source);
  SetFieldName(source->FieldName());
}

// ---------------------------------------------------------------------------------------------
// Controller

class TcxDBDataController::TNotifier : public TComponent {
public:
  // Free notifications go to components, and data fields are none. This small component receives
  // them for all fields of the controller and passes the removal on.
  explicit TNotifier(TcxDBDataController* AController)
      : TComponent(nullptr), FController(AController) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FController->ComponentRemoved(AComponent);
  }

private:
  TcxDBDataController* FController;
};

TcxDBDataController::TcxDBDataController(TPersistent* AOwner)
    : TcxCustomDataController(AOwner), FNotifier(std::make_unique<TNotifier>(this)),
      FDataModeController(std::make_unique<TcxDBDataModeController>(this)) {}

TcxDBDataController::~TcxDBDataController() {
  DestroyingBegins();
  // The link goes first: no dataset event may reach a controller that is coming apart.
  if (TcxDBDataProvider* provider = DBProvider()) provider->DataLink()->SetDataSource(nullptr);
  // From here on DataModeController returns null, which is why IsGridMode, IsSyncMode and
  // IsSmartRefresh of the provider test for it.
  FDataModeController.reset();
  delete FKeyField;
  FKeyField = nullptr;
}

TComponent* TcxDBDataController::Notifier() const { return FNotifier.get(); }

void TcxDBDataController::Assign(TPersistent* Source) {
  TcxCustomDataController::Assign(Source);
  auto* source = dynamic_cast<TcxDBDataController*>(Source);
  if (!source) return;
  FDataModeController->Assign(source->FDataModeController.get());
  SetDataSource(source->DataSource());
  SetKeyFieldNames(source->FKeyFieldNames);
  SetDetailKeyFieldNames(source->FDetailKeyFieldNames);
  SetMasterKeyFieldNames(source->FMasterKeyFieldNames);
  FOnDetailHasChildren = source->FOnDetailHasChildren;
}

// The class getters from here on name the objects that the base creates. The static casts in
// DBProvider, DBFilter, DBSelection and the field accesses rest on them, so an overriding
// controller has to name descendants of these classes.
TcxCustomDataProviderClass TcxDBDataController::GetDataProviderClass() {
  return TcxCustomDataProviderClass::Of<TcxDBDataProvider>();
}
TcxDataSelectionClass TcxDBDataController::GetDataSelectionClass() {
  return TcxDataSelectionClass::Of<TcxDBDataSelection>();
}
TcxCustomDataFieldClass TcxDBDataController::GetFieldClass() {
  return TcxCustomDataFieldClass::Of<TcxDBDataField>();
}
TcxDataFilterCriteriaClass TcxDBDataController::GetFilterCriteriaClass() {
  return TcxDataFilterCriteriaClass::Of<TcxDBDataFilterCriteria>();
}
TcxCustomDataRelationClass TcxDBDataController::GetRelationClass() {
  return TcxCustomDataRelationClass::Of<TcxDBDataRelation>();
}
TcxDataSummaryItemClass TcxDBDataController::GetSummaryItemClass() {
  return TcxDataSummaryItemClass::Of<TcxDBDataSummaryItem>();
}

TcxDBDataProvider* TcxDBDataController::DBProvider() const {
  return static_cast<TcxDBDataProvider*>(Provider());
}
TcxDBDataFilterCriteria* TcxDBDataController::DBFilter() const {
  return static_cast<TcxDBDataFilterCriteria*>(Filter());
}
TcxDBDataSelection* TcxDBDataController::DBSelection() const {
  return static_cast<TcxDBDataSelection*>(DataControllerInfo()->Selection.get());
}

TDataSource* TcxDBDataController::DataSource() const { return DBProvider()->GetDataSource(); }
TDataSet* TcxDBDataController::DataSet() const {
  TcxDBDataProvider* provider = DBProvider();
  return provider ? provider->GetDataSet() : nullptr;
}

// DataSourceChanged is an empty hook for descendants and is called after the provider already uses
// the new source.
void TcxDBDataController::SetDataSource(TDataSource* Value) {
  if (DataSource() == Value) return;
  DBProvider()->SetDataSource(Value);
  DataSourceChanged();
}

void TcxDBDataController::SetDataModeController(TcxDBDataModeController* Value) {
  FDataModeController->Assign(Value);
}

bool TcxDBDataController::ExecuteAction(TObject* Action) {
  if (TcxCustomDataController::ExecuteAction(Action)) return true;
  auto* action = dynamic_cast<TBasicAction*>(Action);
  return action && DBProvider()->DataLink()->ExecuteAction(action);
}

bool TcxDBDataController::UpdateAction(TObject* Action) {
  if (TcxCustomDataController::UpdateAction(Action)) return true;
  auto* action = dynamic_cast<TBasicAction*>(Action);
  return action && DBProvider()->DataLink()->UpdateAction(action);
}

void TcxDBDataController::DataSourceChanged() {}
void TcxDBDataController::InitNewRecord(int) {}
int TcxDBDataController::GetDefaultGridModeBufferCount() { return 100; }
void TcxDBDataController::GridModeBufferChanged() { Changed({dccLayout}); }
void TcxDBDataController::UpdateScrollBars() {}

// The adapter is found by the class of the dataset. If none of this kind is registered, the error
// is raised here instead of returning null, so callers use the result without a test.
TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(
      DetailFilterAdapters()->FindAdapter(DataSet()));
  if (!adapter) cxDataControllerError(cxSDBDetailFilterControllerNotFound);
  return adapter;
}

// Records can be found again by their keys when key fields are named and the records are stored.
// Grid mode goes by bookmarks instead.
bool TcxDBDataController::IsKeyNavigation() { return FKeyField && !IsGridMode(); }

// A detail is tied to its master by two lists of names. If the master's list is empty, the link is
// incomplete and the detail names are withheld as well.
AnsiString TcxDBDataController::GetMasterDetailKeyFieldNames() const {
  return FMasterKeyFieldNames.empty() ? AnsiString() : FDetailKeyFieldNames;
}

void TcxDBDataController::SetKeyFieldNames(const AnsiString& Value) {
  if (FKeyFieldNames == Value) return;
  FKeyFieldNames = Value;
  SetKeyField(Value, FKeyField);
}

void TcxDBDataController::SetDetailKeyFieldNames(const AnsiString& Value) {
  if (FDetailKeyFieldNames == Value) return;
  FDetailKeyFieldNames = Value;
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation()))
    relation->RefreshKeyFieldNames();
}

void TcxDBDataController::SetMasterKeyFieldNames(const AnsiString& Value) {
  if (FMasterKeyFieldNames == Value) return;
  FMasterKeyFieldNames = Value;
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation()))
    relation->RefreshKeyFieldNames();
}

// --- Items

TField* TcxDBDataController::GetItemField(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  return static_cast<TcxDBDataField*>(FieldOfItemIndex(ItemIndex))->GetField();
}

AnsiString TcxDBDataController::GetItemFieldName(int ItemIndex) {
  CheckItemIndex(ItemIndex);
  return static_cast<TcxDBDataField*>(FieldOfItemIndex(ItemIndex))->FieldName();
}

void TcxDBDataController::ChangeFieldName(int ItemIndex, const AnsiString& FieldName) {
  CheckItemIndex(ItemIndex);
  if (FieldName == GetItemFieldName(ItemIndex)) return;
  BindFieldNames(static_cast<TcxDBDataField*>(FieldOfItemIndex(ItemIndex)), FieldName, false);
}

// Field is a reference to the caller's member. A first name creates the internal field, another
// name binds the same object again, and an empty name clears the member before the object is
// deleted.
void TcxDBDataController::SetKeyField(const AnsiString& Names, TcxDBDataField*& Field) {
  if (!Names.empty()) {
    if (!Field) Field = static_cast<TcxDBDataField*>(AddInternalField());
    BindFieldNames(Field, Names, false);
    return;
  }
  TcxDBDataField* field = Field;
  Field = nullptr;
  delete field;
  Changed({dccData});
}

// Gives a field its name and decides where its values come from: several names become sub-fields,
// a name already used by another field shares that one's values, and any other is bound to the
// dataset by the layout change. AlwaysSplit serves lookup fields, whose own name is kept and whose
// key fields become the sub-fields.
void TcxDBDataController::BindFieldNames(TcxDBDataField* Field, const AnsiString& Names,
                                         bool AlwaysSplit) {
  Field->ClearSubFields();
  if (!AlwaysSplit && Field->FieldName() != Names) {
    // Fields sharing this one's values follow its old name no more: each gets its own
    // definition again and is bound by its own name.
    TcxCustomDataFieldList* fields = Fields();
    for (int i = 0; i < fields->Count(); ++i)
      if (fields->Items(i)->ReferenceField() == Field) fields->Items(i)->SetSourceField(nullptr);
    Field->SetFieldName(Names);
  }
  if (AlwaysSplit || HasMultipleFieldNames(Names)) {
    TcxDataControllerUpdate update(this);
    // "A;B" leaves the whole text as this field's name and creates two internal sub-fields, each
    // bound by a call of its own. Such a sub-field may in turn share the values of an item's
    // field.
    for (const AnsiString& name : SplitFieldNames(Names)) {
      auto* sub = static_cast<TcxDBDataField*>(AddInternalField());
      Field->AddSubField(sub);
      BindFieldNames(sub, name, false);
    }
    return;
  }
  TcxCustomDataFieldList* fields = Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    auto* other = static_cast<TcxDBDataField*>(fields->Items(i));
    // A field to share with must hold values under the same name by itself: sub-fields, fields
    // with sub-fields and unnamed ones are ruled out. The names are compared without regard to
    // case.
    if (other == Field || other->ParentField() || other->GetSubFieldCount() > 0 ||
        other->FieldName().empty() || !SameTextUpper(other->FieldName(), Names))
      continue;
    if (Field->ReferenceField() != other) {
      // The own binding is given up before the sharing begins, because SetField does nothing once
      // the field refers to another.
      Field->SetField(nullptr);
      Field->SetSourceField(other);
      if (!Field->IsInternal()) ValueTypeClassChanged(Field->Index());
    }
    Changed({dccData});
    return;
  }
  // No other field has this name: a sharing left from an earlier name ends here, so that the
  // layout change can bind the field itself.
  if (Field->ReferenceField()) Field->SetSourceField(nullptr);
  LayoutChanged(1);
}

void TcxDBDataController::UpdateField(TcxCustomDataField* AField) {
  auto* field = static_cast<TcxDBDataField*>(AField);
  TDataSet* dataSet = DataSet();
  if (field->ReferenceField() || !dataSet) return;
  // While UnbindAllFields runs, each lookup by name is replaced with null, and the ordinary update
  // thus releases all bindings.
  TField* dataSetField = FUnbindingFields ? nullptr : dataSet->FindField(field->FieldName());
  const TField* old = field->GetField();
  field->SetField(dataSetField);
  if (!dataSetField) return;
  if (dataSetField == old) {
    // A detail query reopened, or a detail clone being made, keeps the fields as they are.
    TcxCustomDataController* master = GetMasterDataController();
    if (master && master->IsCreatingLinkObject()) return;
    for (TcxDBDataProvider* other : Providers())
      if (other->GetDataSet() == dataSet && other->DBDataController()->IsReopeningDetailQuery())
        return;
  }
  // Reached for a new binding, and for an unchanged one whose formats or type may be different
  // now.
  field->UpdateValueType(dataSetField);
  if (dataSetField->Lookup()) BindFieldNames(field, dataSetField->KeyFields(), true);
}

// Updating a lookup field creates its sub-fields anew. The second pass binds the key fields of
// lookups by name, so that they have values when the records are read.
void TcxDBDataController::UpdateFields() {
  TcxCustomDataController::UpdateFields();
  TcxCustomDataFieldList* fields = Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    auto* field = static_cast<TcxDBDataField*>(fields->Items(i));
    if (field->ParentField() && field->ParentField()->IsLookup()) UpdateField(field);
  }
}

void TcxDBDataController::UnbindAllFields() {
  TRestoreOnExit<bool> restore(FUnbindingFields);
  FUnbindingFields = true;
  UpdateFields();
}

// A bound item takes its type from the dataset field, so a type set by hand is accepted for
// unbound items only.
void TcxDBDataController::ChangeValueTypeClass(int ItemIndex, TcxValueTypeClass Value) {
  CheckItemIndex(ItemIndex);
  if (static_cast<TcxDBDataField*>(FieldOfItemIndex(ItemIndex))->GetField()) return;
  TcxCustomDataController::ChangeValueTypeClass(ItemIndex, Value);
}

bool TcxDBDataController::IsProviderField(TcxCustomDataField* Field) {
  return TcxCustomDataController::IsProviderField(Field) ||
         static_cast<TcxDBDataField*>(Field)->GetField() != nullptr;
}

void TcxDBDataController::ComponentRemoved(TComponent* Component) {
  TcxCustomDataController::ComponentRemoved(Component);
}

void TcxDBDataController::Loaded() {
  if (DBProvider()->HasItemsStructure()) LayoutChanged(1);
  TcxCustomDataController::Loaded();
}

void TcxDBDataController::Restructure() {
  // Outside grid mode the link needs just the current record; a large buffer would make the
  // dataset read rows that no one shows.
  if (!IsGridMode()) DBProvider()->DataLink()->SetBufferCount(1);
  TcxCustomDataController::Restructure();
}

bool TcxDBDataController::IsReloadNeeded() { return true; }

// --- Loading

void TcxDBDataController::LoadData() {
  TcxDBDataProvider* provider = DBProvider();
  // Keys are collected from the old records before the base replaces them, and applied after the
  // load has succeeded. On a failure Restore is not reached, and the scope end above puts rows and
  // position in order.
  TcxSaveObject saved;
  saved.Save(this);
  {
    // A failed load leaves the dataset where it was before the load, and the rows agree with the
    // records read so far.
    TScopeExit failed([this, provider] {
      RecordsChanged(-1);
      DataControllerInfo()->Refresh();
      TNotifyLock lock(provider);
      provider->RestorePos();
    });
    TcxCustomDataController::LoadData();
    failed.Dismiss();
  }
  saved.Restore(this);
  // Cleared after the restoring, so that changes reported during the load still count as needing a
  // refresh.
  provider->SetRefreshPending(false);
  // A pattern loads no records, but a change of its dataset may have moved the cursor (a
  // Locate): its master follows as after a scroll.
  if (IsPattern()) SyncFocused();
}

// Other providers of the dataset may have been put off during this load; the dataset is at rest
// now and they can look at it.
void TcxDBDataController::DataLoaded() {
  TcxCustomDataController::DataLoaded();
  DBProvider()->NotifyDependents();
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  if (IsGridMode()) DBProvider()->RefreshGridModeBuffer();
}

// --- Keys

Variant TcxDBDataController::GetKeyFieldsValues(int RecordIndex) {
  CheckRecordIndex(RecordIndex);
  std::vector<TcxDBDataField*> keys;
  GetKeyFieldsList(FKeyField, keys);
  return GetRecordKeyValues(this, RecordIndex, keys);
}

// Searches the loaded records for a given key. KeyValue has the shape used throughout: a plain
// value for one key field, an array for several; a plain value for several fields finds nothing
// and gives -1.
int TcxDBDataController::FindRecordIndexByKey(const Variant& KeyValue) {
  std::vector<TcxDBDataField*> keys;
  GetKeyFieldsList(FKeyField, keys);
  if (keys.empty()) return -1;
  if (keys.size() > 1 && !VarIsArray(KeyValue)) return -1;
  TcxDataControllerKeyLocateObject locate(this);
  // This reader hands out the values set here in place of the dataset's, so the search compares
  // them in the storage format of each key field.
  TcxValueDefUnboundReader reader;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i]->ValueDef()) return -1;
    reader.SetValue(keys[i]->ValueDef(), keys.size() == 1 ? KeyValue : KeyValue[int(i)]);
    locate.Fields.push_back(keys[i]);
  }
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

// The same search with the key taken from the dataset's current row, which gives the index of the
// loaded record on which the cursor stands.
int TcxDBDataController::LocateByKeyFields() {
  std::vector<TcxDBDataField*> keys;
  GetKeyFieldsList(FKeyField, keys);
  if (keys.empty() || !DataSet()) return -1;
  TcxDataControllerKeyLocateObject locate(this);
  for (TcxDBDataField* key : keys) {
    if (!key->ValueDef()) return -1;
    locate.Fields.push_back(key);
  }
  TcxValueDefDBReader reader;
  locate.ReadData(&reader);
  return locate.FindRecordIndex();
}

bool TcxDBDataController::LocateByKey(const Variant& KeyValue) {
  const int record = FindRecordIndexByKey(KeyValue);
  if (record < 0 && IsGridMode()) {
    bool found;
    {
      // In grid mode the wanted record may lie outside the buffer, so the dataset is searched. The
      // lock holds the controller's reaction back until the cursor has arrived.
      TProviderLock lock(this);
      found = DataSet()->Locate(FKeyFieldNames, KeyValue, {});
    }
    if (found) SetFocusedSelected(true);
    return found;
  }
  const int row = record >= 0 ? GetRowIndexByRecordIndex(record, true) : -1;
  // A record that is not found, or has no row, leads to row -1: the focus is taken away and the
  // result is false.
  ChangeFocusedRowIndex(row);
  return row >= 0;
}

// --- Dataset

int TcxDBDataController::GetDataSetRecordCount() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->Active() ? dataSet->RecordCount() : 0;
}

int TcxDBDataController::GetRecNo() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->Active() ? dataSet->RecNo() : -1;
}

void TcxDBDataController::SetRecNo(int Value) {
  if (TDataSet* dataSet = DataSet()) dataSet->SetRecNo(Value);
}

bool TcxDBDataController::IsDataSetSequenced() {
  TDataSet* dataSet = DataSet();
  return dataSet && dataSet->IsSequenced();
}

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* dataSet = DataSet()) dataSet->Refresh();
}

// --- Focus and the dataset cursor

bool TcxDBDataController::CanFocusRecord(int RecordIndex) {
  TcxDBDataProvider* provider = DBProvider();
  if ((provider->IsInserting() && RecordIndex == provider->EditingRecordIndex()) ||
      (UseNewItemRow() && RecordIndex < 0)) {
    // The new-item row is entered from an ordinary record; an edit open there is posted first.
    if (RecordIndex < 0 && !provider->IsInserting()) Post();
    return true;
  }
  bool result;
  {
    TProviderLock lock(this);
    // A detail query may hold the rows of another master. It is reopened for this one before the
    // cursor is moved in it.
    if (GetMasterRelation() && FDataModeController->DetailInSyncMode() && !FDetailSyncSuppressed)
      CheckDetailQuery();
    if (FDetailSyncSuppressed || !provider->IsSyncMode())
      result = TcxCustomDataController::CanFocusRecord(RecordIndex);
    else if (RecordIndex < 0) result = false;
    else {
      if (IsKeyNavigation())
        result = DataSet()->Locate(FKeyFieldNames, GetKeyFieldsValues(RecordIndex), {});
      else {
        // Without keys the cursor is moved by the difference of the indexes: from current record 9
        // to record 12 it goes 3 forward. This relies on the records standing in dataset order and
        // on the current index being right.
        provider->MoveBy(RecordIndex - provider->GetCurrentRecordIndex());
        result = true;
      }
      // A clone that moved the shared detail dataset to its record is the one the dataset is
      // positioned for: the other clones of its level lose the mark and their focus.
      if (result && GetMasterRelation() && GetMasterRecordIndex() >= 0)
        provider->SetDetailSynchronized(true);
    }
  }
  // Called after the lock has been released, so that work put off while it was held can be
  // finished.
  AfterLoadData();
  return result;
}

void TcxDBDataController::CheckDetailQuery() {
  if (!GetMasterRelation() || !FDataModeController->DetailInSQLMode() ||
      GetMasterRecordIndex() < 0 || !IsMasterKey(FMasterKeyValues))
    return;
  const AnsiString names = GetMasterDetailKeyFieldNames();
  if (names.empty() || FDataModeController->DetailIsCurrentQuery(names, FMasterKeyValues)) return;
  TcxDBDataProvider* provider = DBProvider();
  provider->LockNotify();
  // Declared before the unlocking scope and therefore ended after it: the events sent when the
  // controls come back still see the flag, and UpdateField leaves the unchanged bindings as they
  // are.
  TRestoreOnExit<bool> restore(FReopeningDetailQuery);
  FReopeningDetailQuery = true;
  TScopeExit unlock([provider] { provider->UnlockNotify(); });
  // First runs the query for this master through DetailFirst; the position is then taken from the
  // new result, whose first record is the current one.
  provider->First();
  provider->SavePos();
  provider->RestorePos();
  provider->SetCurrentRecordIndex(0);
}

bool TcxDBDataController::GridModeSearch(const AnsiString& Text, bool Forward, bool Next) {
  // The focus changes the search makes do not end it.
  Search()->Lock();
  TScopeExit unlock([this] { Search()->Unlock(); });
  return DBProvider()->GridModeLocate(Text, Forward, Next);
}

bool TcxDBDataController::CanChangeFocusedRow() {
  TcxCustomDataController* master = GetMasterDataController();
  if (!master) return true;
  if (!master->CanChangeFocusedRow()) return false;
  // Each controller watches the pointer to itself: the one freed by a handler clears it.
  TcxCustomDataController* self = this;
  master->AddDestroyWatch(&master);
  AddDestroyWatch(&self);
  TScopeExit unwatch([&] {
    if (master) master->RemoveDestroyWatch(&master);
    if (self) self->RemoveDestroyWatch(&self);
  });
  // Ending an edit can run handlers that destroy either controller, so the pointers are tested
  // before each further use and in the result.
  master->CheckBrowseMode();
  if (self && master) CheckBrowseMode();
  return self && master;
}

void TcxDBDataController::CheckBrowseMode() {
  TDataSet* dataSet = DataSet();
  if (!dataSet) return;
  TRestoreOnExit<bool> restore(FInCheckBrowseMode);
  // Posting may move the cursor. With the flag set MasterFollowsDetail does not take that for a
  // movement to another detail.
  FInCheckBrowseMode = true;
  dataSet->CheckBrowseMode();
}

bool TcxDBDataController::DetailDataSetMoved() {
  // Every controller keeps the record it saw last: one that becomes a pattern later knows it.
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active()) {
    FSeenBookmark.clear();
    return false;
  }
  TBookmark seen = dataSet->Bookmark();
  // After the swap seen holds the former bookmark and FSeenBookmark the present one. An empty
  // former one means the first look at this dataset, which does not count as a movement.
  std::swap(seen, FSeenBookmark);
  return IsPattern() && !seen.empty() && seen != FSeenBookmark;
}

// After the detail dataset has moved, brings the master datasets to the matching records, level by
// level up to the top, then opens the record on the way back down. The result is the controller
// that shows the record now, or null if the masters could not follow.
TcxDBDataController* TcxDBDataController::MasterFollowsDetail() {
  if (FSyncingMaster || FInCheckBrowseMode) return nullptr;
  TcxCustomDataRelation* relation = GetMasterRelation();
  // The top level has no master to move, so the recursion ends here with the controller itself.
  if (!relation || GetMasterDetailKeyFieldNames().empty()) return this;
  auto* master = dynamic_cast<TcxDBDataController*>(GetMasterDataController());
  if (!master || !DBProvider()->IsSyncMode() || master->IsCreatingLinkObject()) return nullptr;
  // The whole chain is tested before anything moves. Without this a lower master could already
  // stand elsewhere when a higher one turns out to be unsynchronized or in the middle of an edit.
  for (TcxCustomDataController* c = master; c; c = c->GetMasterDataController()) {
    auto* chained = dynamic_cast<TcxDBDataController*>(c);
    if (!chained || !chained->DBProvider()->IsSyncMode() || !chained->IsKeyNavigation() ||
        chained->DBProvider()->IsEditing())
      return nullptr;
  }
  TRestoreOnExit<bool> restore(FSyncingMaster);
  FSyncingMaster = true;
  TDataSet* masterSet = master->DataSet();
  const Variant values = DataSet()->FieldValues(FDetailKeyFieldNames);
  if (!IsMasterKey(values)) return nullptr; // a detail record without a master
  // Example: the detail shows master key 7 while the master stands on 3, so it is sent to 7. If it
  // already stands on 7, its cursor is not touched.
  if (!SameVariants(values, masterSet->FieldValues(FMasterKeyFieldNames))) {
    bool found;
    {
      TProviderLock lock(master);
      found = masterSet->Locate(FMasterKeyFieldNames, values, {});
    }
    if (!found) return nullptr;
  }
  // The master itself may be a detail. Its own chain is brought in order first, and the clone that
  // holds the focused master record comes back.
  TcxDBDataController* owner = master->MasterFollowsDetail();
  if (!owner) return nullptr;
  const int record = owner->GetFocusedRecordIndex();
  if (record < 0) return nullptr;
  const int index = relation->GetIndex();
  // The order matters: the record is opened and the relation made active before the clone for it
  // is asked for. If the opening was refused there is no detail to return.
  owner->ChangeDetailExpanding(record, true);
  owner->ChangeDetailActiveRelationIndex(record, index);
  if (!owner->GetDetailExpanding(record)) return nullptr;
  return dynamic_cast<TcxDBDataController*>(owner->GetDetailDataController(record, index));
}

void TcxDBDataController::SyncFocused() {
  TcxDBDataProvider* provider = DBProvider();
  bool again = false;
  {
    TcxDataControllerUpdate update(this);
    TcxCustomDataController::SyncFocused();
    // Called on every pass, even if the result is not used, because it also notes the bookmark
    // seen last.
    const bool moved = DetailDataSetMoved();
    if (moved && provider->IsSyncMode() && !provider->InActiveChange() &&
        !provider->IsChangeAsScroll())
      MasterFollowsDetail();
    if (provider->IsSyncMode() && IsKeyNavigation()) {
      const int record = LocateByKeyFields();
      // The base set the focus by the former index. If the key leads to another record, the index
      // is corrected and the whole is done again after the update has closed; it ends when both
      // agree.
      again = record != provider->GetCurrentRecordIndex();
      provider->SetCurrentRecordIndex(record);
    }
  }
  if (again) SyncFocused();
}

// Each relation gets an internal field for the master key names of its detail. It is updated here
// because relations and their names may change independently of the fields.
void TcxDBDataController::RelationsChanged() {
  TcxCustomDataController::RelationsChanged();
  if (!HasRelations() || IsDestroying()) return;
  TcxCustomDataRelationList* relations = Relations();
  for (int i = 0; i < relations->Count(); ++i)
    if (auto* relation = dynamic_cast<TcxDBDataRelation*>(relations->Items(i)))
      SetKeyField(relation->GetMasterKeyFieldNames(), relation->MasterKeyField());
}

int TcxDBDataController::GetActiveRecordIndex() {
  if (IsGridMode()) return DBProvider()->DataLink()->ActiveRecord();
  return TcxCustomDataController::GetActiveRecordIndex();
}

void TcxDBDataController::SetMasterMode(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  TcxDataControllerUpdate update(this);
  TcxCustomDataController::SetMasterMode(ARelation, AMasterRecordIndex);
  // A clone's own relations find their key names through its pattern only now.
  if (HasRelations() && !IsDestroying())
    for (int i = 0; i < Relations()->Count(); ++i)
      if (auto* relation = dynamic_cast<TcxDBDataRelation*>(Relations()->Items(i)))
        SetKeyField(relation->GetMasterKeyFieldNames(), relation->MasterKeyField());
  auto* relation = dynamic_cast<TcxDBDataRelation*>(ARelation);
  if (relation && AMasterRecordIndex >= 0) {
    // The master's key values are kept by the clone, so that First and IsEOF can limit the dataset
    // without asking the master record again.
    FMasterKeyValues = relation->GetMasterKeyValues(AMasterRecordIndex);
    LayoutChanged(2);
  } else FMasterKeyValues = Variant();
}

bool TcxDBDataController::CanChangeDetailExpanding(int RecordIndex, bool Expanded) {
  // In grid mode the record is focused before it is opened, so that the dataset stands on the
  // master whose details are shown.
  if (IsGridMode() && Expanded) ChangeFocusedRecordIndex(RecordIndex);
  return true;
}

// The provider remembers two records by index. A deleted one is forgotten, so that Delete does not
// remove a second record and the smart refresh does not update a wrong one.
void TcxDBDataController::RecordDeleted(int RecordIndex) {
  TcxCustomDataController::RecordDeleted(RecordIndex);
  TcxDBDataProvider* provider = DBProvider();
  if (RecordIndex == provider->EditedRecordIndex()) provider->ResetSmartRefresh();
  if (RecordIndex == provider->DeletingRecordIndex()) provider->SetDeletingRecordIndex(-1);
}

// --- Editing

void TcxDBDataController::UpdateEditingRecord() {
  TcxDBDataProvider* provider = DBProvider();
  const int editing = provider->EditingRecordIndex();
  if (editing == cxNullRecordIndex) return;
  provider->SetEditedRecord(editing, provider->IsInserting());
  RefreshRecordFromDataSet(editing);
}

// The cursor has to stand on the dataset record that belongs to RecordIndex; this is not tested
// here. While the link is just entering the edit state no change is announced.
void TcxDBDataController::RefreshRecordFromDataSet(int RecordIndex) {
  TcxValueDefDBReader reader;
  DataStorage()->FillRecord(RecordIndex, &reader, false);
  RecordLoaded(RecordIndex);
  if (!DBProvider()->InLinkEdit()) Changed({dccUpdateRecord});
}

// --- Values for grouping and filtering

Variant TcxDBDataController::GetGroupValue(int RecordIndex, TcxCustomDataField* Field) {
  auto* field = static_cast<TcxDBDataField*>(Field);
  // Lookup fields are grouped by their key values, so that two different keys with the same
  // displayed text form separate groups.
  if (!field->IsLookup()) return TcxCustomDataController::GetGroupValue(RecordIndex, Field);
  std::vector<TcxDBDataField*> keys;
  for (int i = 0; i < field->GetSubFieldCount(); ++i) keys.push_back(field->GetSubField(i));
  return GetRecordKeyValues(this, RecordIndex, keys);
}

// Record index -1 while the grid-mode search reads the dataset's current record: the provider
// reads that record for a field bound to the dataset; any other field has nothing there.
namespace {
bool IsCurrentRecordRead(TcxDBDataController* Controller, int RecordIndex) {
  return RecordIndex == -1 && Controller->DBProvider()->ReadingCurrentRecord() &&
         Controller->IsGridMode();
}
} // namespace

AnsiString TcxDBDataController::GetDisplayText(int RecordIndex, int ItemIndex) {
  if (!IsCurrentRecordRead(this, RecordIndex))
    return TcxCustomDataController::GetDisplayText(RecordIndex, ItemIndex);
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  return IsProviderField(field) ? GetFieldDisplayText(RecordIndex, field) : AnsiString();
}

Variant TcxDBDataController::GetValue(int RecordIndex, int ItemIndex) {
  if (!IsCurrentRecordRead(this, RecordIndex))
    return TcxCustomDataController::GetValue(RecordIndex, ItemIndex);
  CheckItemIndex(ItemIndex);
  TcxCustomDataField* field = FieldOfItemIndex(ItemIndex);
  return IsProviderField(field) ? GetFieldValue(RecordIndex, field) : Null();
}

Variant TcxDBDataController::GetFilterValue(int RecordIndex, TcxCustomDataField* Field) {
  auto* field = static_cast<TcxDBDataField*>(Field);
  if (!field->IsLookup()) return TcxCustomDataController::GetFilterValue(RecordIndex, Field);
  // The first key field alone supplies the filter value, matching GetFilterItemFieldName, which
  // names that same field in the expression.
  return field->GetSubFieldCount() > 0 ? GetFieldValue(RecordIndex, field->GetSubField(0)) : Null();
}

bool TcxDBDataController::GetFilterTextRef(int RecordIndex, TcxCustomDataField* Field,
                                           const AnsiString*& Text) {
  // A lookup field is filtered by its key, not by the text stored for it.
  if (static_cast<TcxDBDataField*>(Field)->IsLookup()) return false;
  return TcxCustomDataController::GetFilterTextRef(RecordIndex, Field, Text);
}

bool TcxDBDataController::GetFilterNumberSource(TcxCustomDataField* Field,
                                                TcxFilterNumberSource& Source) {
  // A lookup field is filtered by its key, not by the value stored for it.
  if (static_cast<TcxDBDataField*>(Field)->IsLookup()) return false;
  return TcxCustomDataController::GetFilterNumberSource(Field, Source);
}

bool TcxDBDataController::GetFilterTextSource(TcxCustomDataField* Field,
                                              TcxFilterTextSource& Source) {
  // A lookup field is filtered by its key, not by the text stored for it.
  if (static_cast<TcxDBDataField*>(Field)->IsLookup()) return false;
  return TcxCustomDataController::GetFilterTextSource(Field, Source);
}

// Gives the name under which an item appears in a filter expression for the dataset. A lookup
// field is replaced by its first key field, because its own value is not stored in the dataset's
// records.
AnsiString TcxDBDataController::GetFilterItemFieldName(TObject* Item) {
  auto* field = static_cast<TcxDBDataField*>(Fields()->FieldByItem(Item));
  TField* dataSetField = field ? field->GetField() : nullptr;
  if (!dataSetField) return AnsiString();
  const bool ignoreOrigin = DBFilter()->IgnoreOrigin();
  if (!dataSetField->Lookup()) return GetFieldExpressionName(dataSetField, ignoreOrigin);
  if (field->GetSubFieldCount() == 0) return AnsiString();
  return GetFieldExpressionName(field->GetSubField(0)->GetField(), ignoreOrigin);
}

// --- Bookmark and selection in grid mode

bool TcxDBDataController::IsBookmarkAvailable() {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkAvailable();
  return !FGridModeBookmark.empty();
}

bool TcxDBDataController::IsBookmarkRow(int RowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRow(RowIndex);
  return IsBookmarkAvailable() &&
         DBSelection()->CompareBookmarks(DBSelection()->GetRowBookmark(RowIndex),
                                         FGridModeBookmark) == 0;
}

// The record index says little in grid mode, as the buffer's rows change their content. The
// dataset is asked whether the bookmark still leads to a record.
bool TcxDBDataController::IsBookmarkRecordAffected(int RecordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsBookmarkRecordAffected(RecordIndex);
  TDataSet* dataSet = DataSet();
  return !dataSet || !dataSet->BookmarkValid(FGridModeBookmark);
}

bool TcxDBDataController::DoSaveBookmark() {
  if (!IsGridMode()) return TcxCustomDataController::DoSaveBookmark();
  TDataSet* dataSet = DataSet();
  if (!dataSet) return false;
  const TBookmark current = dataSet->Bookmark();
  // Marking the same record again is no change, and false tells the caller so.
  if (!FGridModeBookmark.empty() && dataSet->CompareBookmarks(current, FGridModeBookmark) == 0)
    return false;
  FGridModeBookmark = current;
  return true;
}

void TcxDBDataController::DoGotoBookmark() {
  if (!IsGridMode()) {
    TcxCustomDataController::DoGotoBookmark();
    return;
  }
  DataSet()->GotoBookmark(FGridModeBookmark);
  SaveSelectionState();
}

void TcxDBDataController::DoClearBookmark() {
  FGridModeBookmark.clear();
  TcxCustomDataController::DoClearBookmark();
}

// Finds the buffer row of a selected record. The first and last rows are compared first, so that a
// record outside the window costs two comparisons and not a search through all rows.
int TcxDBDataController::GetSelectedRowIndex(int Index) {
  if (!IsGridMode() || IsSingleSelect()) return TcxCustomDataController::GetSelectedRowIndex(Index);
  TcxDBDataSelection* selection = DBSelection();
  const int rows = GetRowCount();
  if (rows == 0 || Index < 0 || Index >= selection->BookmarkCount()) return -1;
  const TBookmark& bookmark = selection->Bookmarks(Index);
  if (selection->CompareBookmarks(bookmark, selection->GetRowBookmark(0)) < 0 ||
      selection->CompareBookmarks(bookmark, selection->GetRowBookmark(rows - 1)) > 0)
    return -1; // outside the loaded window
  for (int row = 0; row < rows; ++row)
    if (selection->CompareBookmarks(bookmark, selection->GetRowBookmark(row)) == 0) return row;
  return -1;
}

// In grid mode the anchor is a bookmark whose record need not be in the buffer, so no row is named
// for it; IsSelectionAnchorExist tells whether there is one.
int TcxDBDataController::GetSelectionAnchorRowIndex() {
  if (!IsGridMode()) return TcxCustomDataController::GetSelectionAnchorRowIndex();
  return -1;
}

bool TcxDBDataController::IsSelectionAnchorExist() {
  if (!IsGridMode()) return TcxCustomDataController::IsSelectionAnchorExist();
  return !DBSelection()->AnchorBookmark().empty();
}

void TcxDBDataController::SetSelectionAnchor(int RowIndex) {
  if (!IsGridMode()) {
    TcxCustomDataController::SetSelectionAnchor(RowIndex);
    return;
  }
  DataControllerInfo()->CheckRowIndex(RowIndex);
  // The row is turned into a bookmark at once, since after a scroll the same row shows another
  // record.
  DBSelection()->SetAnchorBookmark(DBSelection()->GetRowBookmark(RowIndex));
}

void TcxDBDataController::SelectFromAnchor(int RowIndex, bool KeepSelection) {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectFromAnchor(RowIndex, KeepSelection);
    return;
  }
  DataControllerInfo()->CheckRowIndex(RowIndex);
  // Without an anchor there is no range to select, and the selection stays as it is.
  if (DBSelection()->AnchorBookmark().empty()) return;
  DBSelection()->SelectFromAnchor(DBSelection()->GetRowBookmark(RowIndex), KeepSelection);
}

void TcxDBDataController::SelectAll() {
  if (!IsGridMode()) {
    TcxCustomDataController::SelectAll();
    return;
  }
  DBSelection()->SelectAll();
}

TBookmark TcxDBDataController::GetSelectedBookmark(int Index) {
  if (!IsGridMode()) cxDataControllerError(cxSDBNotInGridMode);
  // A single selection is the focused row and has no list of bookmarks. Without a focused row the
  // result is an empty bookmark and not an error.
  if (IsSingleSelect()) {
    const int row = GetFocusedRowIndex();
    return row >= 0 ? DBSelection()->GetRowBookmark(row) : TBookmark();
  }
  TcxDBDataSelection* selection = DBSelection();
  if (Index < 0 || Index >= selection->BookmarkCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return selection->Bookmarks(Index);
}

TBookmark TcxDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) cxDataControllerError(cxSDBNotInGridMode);
  return DBSelection()->AnchorBookmark();
}

// In grid mode the rows are visited by moving the dataset cursor and handing Proc the row that is
// focused afterwards, as most records are not in the buffer. The cursor is not brought back here,
// so a caller that needs the position keeps it.
void TcxDBDataController::ForEachRow(
    bool SelectedOnly, const std::function<void(int RowIndex, const TcxDataRowInfo&)>& Proc) {
  TDataSet* dataSet = DataSet();
  if (!IsGridMode() || !dataSet) {
    TcxCustomDataController::ForEachRow(SelectedOnly, Proc);
    return;
  }
  auto focused = [&] {
    const int row = GetFocusedRowIndex();
    if (row >= 0) Proc(row, GetRowInfo(row));
  };
  if (SelectedOnly) {
    if (IsSingleSelect()) {
      focused();
      return;
    }
    TcxDBDataSelection* selection = DBSelection();
    // The bookmarks are copied first, because moving the cursor or Proc itself may change the
    // selection during the loop.
    const std::vector<TBookmark> bookmarks([&] {
      std::vector<TBookmark> list;
      for (int i = 0; i < selection->BookmarkCount(); ++i) list.push_back(selection->Bookmarks(i));
      return list;
    }());
    for (const TBookmark& bookmark : bookmarks) {
      dataSet->GotoBookmark(bookmark);
      focused();
    }
    return;
  }
  dataSet->First();
  while (!dataSet->Eof()) {
    // A record for which no row is focused is passed over, and the walk goes on.
    focused();
    dataSet->Next();
  }
}
