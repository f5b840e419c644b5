// The dataset lookup binding.

#include "grid/editors-advanced/cxDBLookupEdit.h"

#include <algorithm>

#include "grid/data/cxDB.h"
#include "grid/data/cxDBData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxDBEdit.h"
#include "grid/foundation/cxContainer.h"
#include "platform/classes/ResStrings.h"
#include "platform/db/DB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

// Ties the lookup editor to a list held in a dataset, and to a lookup field when the edited field
// is one. Changed is the centre: unless locked, it empties the text cache, renews the binding and
// makes sure the result column exists. A key turns into text either through the records the data
// controller has loaded or, in grid mode, through a Locate on the dataset whose results are
// cached. The binding has its own data source and sets the list up through the ordinary setters,
// with FBinding letting them pass the check that stops other callers. Dataset searches run under a
// list change lock, since they move the list's cursor.
IMPLEMENT_CLASS_FACTORY(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
IMPLEMENT_CLASS_FACTORY(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomDBLookupEdit, TcxCustomLookupEdit)

RESOURCESTRING(cxSPropertyDefinedByLookupField, "Property already defined by lookup field")
RESOURCESTRING(cxSCircularDataLink, "Circular datalinks are not allowed")

namespace {
// The dataset is open and not editing: moving its cursor loses nothing.
bool IsBrowsing(TDataSet* D) { return D && D->Active() && D->State() == dsBrowse; }
} // namespace

// ---------------------------------------------------------------------------------------------
// Lookup data

void TcxCustomDBLookupEditLookupData::SetKeyFromRecord(int ARecordIndex) {
  // The properties supply the data controller. A negative record or a missing controller stores a
  // Null key with record -1, that is, nothing chosen.
  auto* p = dynamic_cast<TcxCustomDBLookupEditProperties*>(GetLookupProperties());
  TcxDBDataController* dc = p ? p->GetListDBDataController() : nullptr;
  if (ARecordIndex < 0 || !dc) StoreKey(Null(), -1);
  else StoreKey(dc->GetKeyFieldsValues(ARecordIndex), ARecordIndex);
}

void TcxCustomDBLookupEditLookupData::FocusRecordOfKey() {
  auto* p = dynamic_cast<TcxCustomDBLookupEditProperties*>(GetLookupProperties());
  TcxDBDataController* dc = p ? p->GetListDBDataController() : nullptr;
  if (!dc) return;
  // Locating moves the list's focused record. The lock is declared outside the try block so that
  // it also covers the exception path.
  TcxListDataChangesLock lock(p);
  try {
    dc->LocateByKey(CurrentKey());
  } catch (const EVariantError&) {
    // A key that cannot be compared with the key fields names no record.
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomDBLookupEditProperties::TcxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TcxCustomLookupEditProperties(AOwner) {}

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() {
  // Ends the watch on the bound field and releases the own data source. Virtual calls made from
  // here stop at this class, so a descendant must already have released its list.
  BindLookupField(nullptr);
  FLookupCache.reset();
}

void TcxCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomDBLookupEditProperties*>(Source);
  if (!src) {
    TcxCustomLookupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  // The base settings are copied first and the key fields after them. The key fields are skipped
  // while bound, as their setter would raise and the lookup field already dictates them.
  TcxCustomLookupEditProperties::Assign(Source);
  if (!IsBoundToLookupField()) SetKeyFieldNames(src->KeyFieldNames());
}

TcxCustomEditClass TcxCustomDBLookupEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomDBLookupEdit>();
}

TcxCustomTextEditLookupDataClass TcxCustomDBLookupEditProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxCustomDBLookupEditLookupData>();
}

// Cached texts may no longer match the dataset, so the entries go while the cache object stays.
// The grid mode is also passed on to the data controller here, which is how a SetGridMode call
// reaches it.
void TcxCustomDBLookupEditProperties::ResetLookupCache() {
  if (FLookupCache) FLookupCache->Clear();
  if (TcxDBDataController* dc = GetListDBDataController())
    dc->DataModeController()->SetGridMode(GridMode());
}

void TcxCustomDBLookupEditProperties::Changed() {
  // BindLookupField sets this lock while it calls setters that end up here again. Those nested
  // calls go straight to the base class and do not restart the binding.
  if (!IsChangedLocked()) {
    ResetLookupCache();
    // Has to precede the next step, which reads the field that this one binds.
    BindToLookupFieldIfAny();
    EnsureLookupResultColumn();
  }
  TcxCustomLookupEditProperties::Changed();
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (Value == GridMode()) return;
  // The cache is made or dropped before Changed runs, because Changed clears it and hands the new
  // mode to the data controller.
  if (Value) FLookupCache = std::make_unique<TcxLookupList>();
  else FLookupCache.reset();
  Changed();
}

AnsiString TcxCustomDBLookupEditProperties::KeyFieldNames() {
  TcxDBDataController* dc = GetListDBDataController();
  return dc ? dc->KeyFieldNames() : AnsiString();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const AnsiString& Value) {
  // The check precedes the comparison, so while bound even setting the names already in force
  // raises.
  CheckNotBoundToLookupField();
  TcxDBDataController* dc = GetListDBDataController();
  if (!dc || dc->KeyFieldNames() == Value) return;
  // The key fields are bound and their values read when the list is loaded: the old key field
  // goes, the new one is made, and the list is loaded again.
  TcxDataControllerUpdate update(dc);
  dc->SetKeyFieldNames(AnsiString());
  dc->SetKeyFieldNames(Value);
}

// Built from the columns on each call, in column order: columns for NAME and CITY give
// "NAME;CITY", and no columns give an empty string.
AnsiString TcxCustomDBLookupEditProperties::ListFieldNames() {
  AnsiString result;
  for (int i = 0, n = GetListColumnCount(); i < n; ++i) {
    AnsiString name;
    GetListFieldName(i, name);
    if (i > 0) result += ';';
    result += name;
  }
  return result;
}

void TcxCustomDBLookupEditProperties::SetListFieldNames(const AnsiString& Value) {
  const AnsiString old = ListFieldNames();
  {
    // The block ends the column update before the names are compared and Changed is called, so
    // neither happens with the columns half made.
    BeginListColumnsUpdate();
    TScopeExit end([this] { EndListColumnsUpdate(); });
    CreateListColumns(Value);
    EnsureLookupResultColumn();
    // With three columns and index 2, new names "NAME" leave last at 0 and the index becomes 0.
    // The base calls work on the stored number and avoid the bound check.
    const int last = GetListColumnCount() - 1;
    if (last >= 0 && TcxCustomLookupEditProperties::GetRawListFieldIndex() > last)
      TcxCustomLookupEditProperties::SetListFieldIndex(last);
  }
  if (ListFieldNames() != old) Changed();
}

// FBinding is true only while BindLookupField sets the list up, so the binding can use the same
// setters that refuse everyone else.
void TcxCustomDBLookupEditProperties::CheckNotBoundToLookupField() {
  if (IsBoundToLookupField() && !FBinding)
    DatabaseError(LoadResString(&cxSPropertyDefinedByLookupField));
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(int Value) {
  CheckNotBoundToLookupField();
  TcxCustomLookupEditProperties::SetListFieldIndex(Value);
}

TField* TcxCustomDBLookupEditProperties::GetEditedField() {
  // A provider of another kind knows no dataset field, so the properties then behave as unbound.
  auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(GetIDefaultValuesProvider());
  return provider ? provider->Field() : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetEditedLookupField() {
  TField* field = GetEditedField();
  return field && field->Lookup() ? field : nullptr;
}

TField* TcxCustomDBLookupEditProperties::GetCurrentListField() {
  const int c = GetListFieldIndex();
  return c == -1 ? nullptr : GetListField(c);
}

bool TcxCustomDBLookupEditProperties::GetBoundToLookupField() {
  return GetEditedLookupField() != nullptr;
}

// While bound, the column is found by the result field's name and the stored index is ignored, so
// moving columns cannot change which field gives the text. The answer is -1 if that column is
// missing.
int TcxCustomDBLookupEditProperties::GetRawListFieldIndex() {
  if (TField* field = GetEditedLookupField())
    return GetListColumnIndexOfField(field->LookupResultField());
  return TcxCustomLookupEditProperties::GetRawListFieldIndex();
}

bool TcxCustomDBLookupEditProperties::GetIncrementalFiltering() {
  // The stored setting is kept and takes effect again once grid mode is turned off.
  return !GridMode() && TcxCustomLookupEditProperties::GetIncrementalFiltering();
}

// The empty key has the shape of the key fields: "A;B" gives an array of two Nulls, a single name
// gives a plain Null. GetKeyDisplayText tests keys for this same shape.
void TcxCustomDBLookupEditProperties::GetEmptyKey(Variant& AKey) {
  const AnsiString names = KeyFieldNames();
  if (!HasMultipleFieldNames(names)) {
    AKey = Null();
    return;
  }
  // Every element Null (not Empty): no key field value.
  AKey = VarArrayOf(std::vector<Variant>(size_t(GetFieldNamesCount(names)), Null()));
}

bool TcxCustomDBLookupEditProperties::IsKeyTheListField() {
  const AnsiString names = KeyFieldNames();
  TcxDBDataController* dc = GetListDBDataController();
  if (names.empty() || HasMultipleFieldNames(names) || !dc || !dc->DataSet()) return false;
  TField* key = dc->DataSet()->FindField(names);
  // Compares field objects and not names. A key of several fields was turned down above, as no
  // single list field can equal it.
  return key && key == GetCurrentListField();
}

// In grid mode the dataset cursor is the list's own position, so the provider is locked too. The
// counter records that this was done; unlocking goes by the counter, so the calls still balance if
// the mode changes in between.
void TcxCustomDBLookupEditProperties::LockListDataChanges() {
  TcxCustomLookupEditProperties::LockListDataChanges();
  TcxDBDataController* dc = GetListDBDataController();
  if (dc && dc->IsGridMode()) {
    ++FProviderLockCount;
    dc->LockProvider();
  }
}

// Undoes the steps of LockListDataChanges in reverse order, the base part last.
void TcxCustomDBLookupEditProperties::UnlockListDataChanges() {
  if (FProviderLockCount > 0) {
    if (TcxDBDataController* dc = GetListDBDataController()) dc->UnlockProvider();
    --FProviderLockCount;
  }
  TcxCustomLookupEditProperties::UnlockListDataChanges();
}

// Outside grid mode the base searches the loaded records. In grid mode the dataset is searched
// without regard to case, and a partial search for "Sm" can stop at "Smith". The cursor stays on
// the record found, and the result is the controller's focused record.
int TcxCustomDBLookupEditProperties::FindRecordByText(int AColumnIndex, const AnsiString& AText,
                                                      bool APartial) {
  TcxDBDataController* dc = GetListDBDataController();
  if (!GridMode() || !dc)
    return TcxCustomLookupEditProperties::FindRecordByText(AColumnIndex, AText, APartial);
  TcxListDataChangesLock lock(this);
  TDataSet* ds = dc->DataSet();
  // Locate would first leave a pending edit or insert, so a dataset that is not just browsing
  // counts as having no match.
  if (!IsBrowsing(ds) || AColumnIndex == -1) return -1;
  TLocateOptions options{loCaseInsensitive};
  if (APartial) options.Include(loPartialKey);
  if (!ds->Locate(dc->GetItemFieldName(AColumnIndex), Variant(AText), options)) return -1;
  return dc->GetFocusedRecordIndex();
}

// AText is cleared first, so every early return means an empty text. In grid mode an uncached key
// costs one Locate: if key 7 is not found, the empty text is stored and the next request for 7
// does not reach the dataset. Changed empties the cache and so allows a new search.
void TcxCustomDBLookupEditProperties::GetKeyDisplayText(const Variant& AKey, AnsiString& AText) {
  AText.clear();
  TcxDBDataController* dc = GetListDBDataController();
  const int c = GetListFieldIndex();
  if (c == -1 || !dc) return;
  if (FLookupCache) {
    // A failed Find leaves here the position where the key belongs, and the Insert at the end uses
    // it. The cache must therefore not change between the two.
    int index = 0;
    try {
      if (FLookupCache->Find(AKey, index)) {
        AText = FLookupCache->Items(index).DisplayText;
        return;
      }
    } catch (const EVariantError&) {
      // A key that cannot be ordered among the cached ones is not cached: it names no record.
      return;
    }
    TDataSet* ds = dc->DataSet();
    // A search would leave the list dataset's edit or insert (the cursor moves): the text is
    // not known yet, and nothing is cached.
    if (ds && ds->Active() && !IsBrowsing(ds)) return;
    {
      TcxListDataChangesLock lock(this);
      TField* field = GetCurrentListField();
      // A key of another shape than the key fields (an array for one field, a scalar for
      // several) names no record.
      const bool shaped = HasMultipleFieldNames(KeyFieldNames()) == VarIsArray(AKey);
      if (ds && ds->Active() && field && shaped) {
        try {
          if (ds->Locate(KeyFieldNames(), AKey, {})) AText = field->AsString();
        } catch (const EVariantError&) {
          // Not comparable with the key fields: no record, cached as a miss below.
        }
      }
    }
    // Misses are cached too: the dataset is asked for a key once between two changes.
    FLookupCache->Insert(index, AKey, AText);
    return;
  }
  int record = -1;
  // Without grid mode the loaded records are searched and nothing is cached. A key that cannot be
  // compared is treated like one not found, and the text stays empty.
  try {
    record = dc->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    record = -1;
  }
  if (record != -1) AText = dc->GetDisplayText(record, c);
}

int TcxCustomDBLookupEditProperties::GetValueSource(bool AEditFocused) {
  // A lookup field's own value is already the looked-up result, so an unfocused editor can show it
  // as text. With focus the editor works on the key, which is what a choice changes.
  if (IsBoundToLookupField()) return AEditFocused ? int(evkKey) : evsText;
  return TcxCustomLookupEditProperties::GetValueSource(AEditFocused);
}

TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  if (TField* field = GetCurrentListField()) return field->Alignment();
  return TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

int TcxCustomDBLookupEditProperties::GetDefaultMaxLength() {
  if (TField* field = GetCurrentListField()) return field->Size();
  return TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

void TcxCustomDBLookupEditProperties::EnsureLookupResultColumn() {
  // Goes by the bound field and not the edited one, so it does nothing until the binding has been
  // made.
  if (FBoundField) EnsureListFieldColumn(FBoundField->LookupResultField());
}

void TcxCustomDBLookupEditProperties::BindToLookupFieldIfAny() {
  BindLookupField(GetEditedLookupField());
  // Checked after binding, so that a source the binding itself has just set is tested as well.
  if (TcxDBDataController* dc = GetListDBDataController()) CheckCircularDataLink(dc->DataSource());
}

// Moves the binding from one lookup field to another, or ends it for nil. Binding the same field
// again returns at once, so columns changed since then are kept. Ending it drops the data source
// but leaves the columns and key field names as they are.
void TcxCustomDBLookupEditProperties::BindLookupField(TField* AField) {
  if (AField == FBoundField) return;
  if (FBoundField) FreeNotificator()->RemoveWatchedComponent(FBoundField);
  FBoundField = AField;
  if (!AField) {
    DropOwnDataSource();
    return;
  }
  FreeNotificator()->AddWatchedComponent(AField);
  // The own source is kept when one lookup field follows another; only its dataset is replaced.
  if (!FOwnDataSource) FOwnDataSource = std::make_unique<TDataSource>(nullptr);
  FOwnDataSource->SetDataSet(AField->LookupDataSet());
  TcxDBDataController* dc = GetListDBDataController();
  if (!dc) return;
  // Both this flag and the change lock are undone on leaving, also by an exception. Without the
  // flag the setters below would raise; without the lock each of them could run the whole of
  // Changed again.
  TRestoreOnExit<bool> restore(FBinding);
  FBinding = true;
  SetChangedLocked(true);
  TScopeExit unlock([this] { SetChangedLocked(false); });
  dc->SetDataSource(FOwnDataSource.get());
  // Columns that already include the result field are kept with their settings. Otherwise they are
  // replaced by a single column for it.
  if (GetListColumnIndexOfField(AField->LookupResultField()) == -1)
    SetListFieldNames(AField->LookupResultField());
  // These are the key fields in the list dataset, not those in the edited one: an order's CUST_ID
  // may be matched against ID in the customers.
  SetKeyFieldNames(AField->LookupKeyFields());
  SetListFieldIndex(0);
}

void TcxCustomDBLookupEditProperties::FreeNotification(TComponent* Sender) {
  if (Sender == FBoundField) {
    // The field is being destroyed, so the pointer is just cleared; going through BindLookupField
    // would call the notificator about it once more.
    FBoundField = nullptr;
    DropOwnDataSource();
  }
  TcxCustomLookupEditProperties::FreeNotification(Sender);
}

// The controller is detached before the source is destroyed, so it is not left pointing at a dead
// object. A source that someone else set is not touched.
void TcxCustomDBLookupEditProperties::DropOwnDataSource() {
  if (TcxDBDataController* dc = GetListDBDataController())
    if (dc->DataSource() == FOwnDataSource.get()) dc->SetDataSource(nullptr);
  FOwnDataSource.reset();
}

void TcxCustomDBLookupEditProperties::CheckCircularDataLink(TDataSource* ASource) {
  TField* edited = GetEditedField();
  // Without an edited field, a source or a dataset there is nothing to compare. A list on the
  // edited field's own dataset is refused because choosing a record would move the cursor away
  // from the record being edited.
  if (!edited || !ASource || !ASource->DataSet()) return;
  // The datasets here have no master sources: the walk up the masters ends at the edited
  // field's own dataset.
  if (edited->DataSet() == ASource->DataSet()) DatabaseError(LoadResString(&cxSCircularDataLink));
}

// ---------------------------------------------------------------------------------------------
// Editor

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner)
    : TcxCustomDBLookupEdit(AOwner,
                            TcxCustomEditPropertiesClass::Of<TcxCustomDBLookupEditProperties>()) {}

TcxCustomDBLookupEdit::TcxCustomDBLookupEdit(TComponent* AOwner,
                                             TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomLookupEdit(AOwner, APropertiesClass) {}

TcxCustomDBLookupEditProperties* TcxCustomDBLookupEdit::GetProperties() const {
  // The cast is unchecked: a class passed to the constructor must descend from
  // TcxCustomDBLookupEditProperties.
  return static_cast<TcxCustomDBLookupEditProperties*>(TcxCustomEdit::GetProperties());
}

// Typed characters are compared with the list field, not the key, as the user types the shown
// text. Without a list field every character is accepted.
bool TcxCustomDBLookupEdit::IsValidChar(char AChar) {
  TField* field = GetProperties()->GetCurrentListField();
  return !field || field->IsValidChar(AChar);
}
