/*
 * Lets a filter control build its conditions over a data set. The columns on offer come from the
 * explicit item collection or, while that is empty, from the fields of the data set, and one index
 * runs through the caption, field name, editor properties, value type and operator lookups.
 * Changes to the editors, the operator support switches or the state of the data source end in
 * RefreshItems, which sets up the editors of the condition rows again. Wildcards, date format and
 * soft null have no storage in the options object here: they are read from and written to the
 * owner's criteria.
 */
#include "grid/filter/cxDBFilterControl.h"

#include "grid/data/cxDBData.h"
#include "grid/data/cxDBFilter.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/foundation/cxClasses.h"
#include "platform/rtl/ScopeExit.h"

// The wildcards and the date format are the criteria's own.
BEGIN_PUBLISHED(TcxDBFilterOptions, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(DateTimeFormat, "")
  PUBLISH_PROPERTY_DEFAULT(PercentWildcard, '%')
  PUBLISH_PROPERTY_DEFAULT(SoftNull, false)
  PUBLISH_PROPERTY_DEFAULT(SupportedBetween, true)
  PUBLISH_PROPERTY_DEFAULT(SupportedIn, true)
  PUBLISH_PROPERTY_DEFAULT(SupportedLike, true)
  PUBLISH_PROPERTY_DEFAULT(UnderscoreWildcard, '_')
END_PUBLISHED(TcxDBFilterOptions, TPersistent)
// PropertiesClassName stands before Properties: reading it makes them.
BEGIN_PUBLISHED(TcxFilterItem, TCollectionItem)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
  PUBLISH_PROPERTY_DEFAULT(FieldName, "")
  PUBLISH_PROPERTY_DEFAULT(PropertiesClassName, "")
  PUBLISH_PROPERTY(Properties)
  PUBLISH_PROPERTY(RepositoryItem)
END_PUBLISHED(TcxFilterItem, TCollectionItem)
IMPLEMENT_CLASS(TcxFilterItemCollection, TOwnedCollection)
IMPLEMENT_CLASS(TcxDBFilterControlModel, TcxCustomFilterControlModel)
BEGIN_PUBLISHED(TcxDBFilterControl, TcxCustomFilterControl)
  PUBLISH_PROPERTY(DataSet)
  PUBLISH_PROPERTY_READONLY(FilterOptions)
  PUBLISH_PROPERTY(Items)
END_PUBLISHED(TcxDBFilterControl, TcxCustomFilterControl)

namespace {
// Null properties count as not supporting filtering, so callers can pass an unchecked pointer.
bool SupportsFiltering(TcxCustomEditProperties* Properties) {
  return Properties && (Properties->GetSupportedOperations() & esoFiltering);
}
} // namespace

// Trims blanks, control characters, quotes and square brackets from both ends only: "[Order Date]"
// has 12 characters, from stops at 1 and to at 11, which leaves "Order Date". The same characters
// inside the name stay, and a name made only of them gives an empty string.
AnsiString cxFilterItemBareFieldName(const AnsiString& FieldName) {
  auto strip = [](char C) {
    // Without the cast, characters above 127 would be negative where char is signed, compare below
    // the blank and be stripped from national field names.
    return static_cast<unsigned char>(C) <= ' ' || C == '"' || C == '\'' || C == '[' || C == ']';
  };
  size_t from = 0, to = FieldName.size();
  while (from < to && strip(FieldName[from])) ++from;
  while (to > from && strip(FieldName[to - 1])) --to;
  return FieldName.substr(from, to - from);
}

// ---------------------------------------------------------------------------------------------
// Options

TPersistent* TcxDBFilterOptions::GetOwner() { return FOwner; }

// Goes through the setters, so the first four values land in the criteria of this object's owner,
// and a support switch refreshes the control only if it really differs.
void TcxDBFilterOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBFilterOptions*>(Source);
  if (!source) return inherited::Assign(Source);
  SetDateTimeFormat(source->DateTimeFormat());
  SetPercentWildcard(source->PercentWildcard());
  SetSoftNull(source->SoftNull());
  SetUnderscoreWildcard(source->UnderscoreWildcard());
  SetSupportedBetween(source->FSupportedBetween);
  SetSupportedIn(source->FSupportedIn);
  SetSupportedLike(source->FSupportedLike);
}

AnsiString TcxDBFilterOptions::DateTimeFormat() const {
  return FOwner->Criteria()->DateTimeFormat();
}
void TcxDBFilterOptions::SetDateTimeFormat(const AnsiString& Value) {
  FOwner->Criteria()->SetDateTimeFormat(Value);
}
char TcxDBFilterOptions::PercentWildcard() const { return FOwner->Criteria()->PercentWildcard(); }
void TcxDBFilterOptions::SetPercentWildcard(char Value) {
  FOwner->Criteria()->SetPercentWildcard(Value);
}
char TcxDBFilterOptions::UnderscoreWildcard() const {
  return FOwner->Criteria()->UnderscoreWildcard();
}
void TcxDBFilterOptions::SetUnderscoreWildcard(char Value) {
  FOwner->Criteria()->SetUnderscoreWildcard(Value);
}
bool TcxDBFilterOptions::SoftNull() const {
  return FOwner->Criteria()->GetOptions().Contains(fcoSoftNull);
}
// Reads the whole option set, changes one member and writes it back, so the other criteria options
// keep their state.
void TcxDBFilterOptions::SetSoftNull(bool Value) {
  TcxFilterCriteriaOptions options = FOwner->Criteria()->GetOptions();
  if (Value) options.Include(fcoSoftNull);
  else options.Exclude(fcoSoftNull);
  FOwner->Criteria()->SetOptions(options);
}

void TcxDBFilterOptions::SetSupportedBetween(bool Value) {
  if (!SetIfChanged(FSupportedBetween, Value)) return;
  SupportChanged();
}
void TcxDBFilterOptions::SetSupportedIn(bool Value) {
  if (!SetIfChanged(FSupportedIn, Value)) return;
  SupportChanged();
}
void TcxDBFilterOptions::SetSupportedLike(bool Value) {
  if (!SetIfChanged(FSupportedLike, Value)) return;
  SupportChanged();
}

// The conditions shown take the new operator sets.
void TcxDBFilterOptions::SupportChanged() { FOwner->RefreshItems(); }

// Each switch governs a condition together with its negation: with only FSupportedIn off the
// result is fcoInList and fcoNotInList. GetItemSupportedOperators subtracts this set from the
// inherited one.
TcxFilterControlOperators TcxDBFilterOptions::Unsupported() const {
  TcxFilterControlOperators result;
  if (!FSupportedBetween) result.Include(fcoBetween).Include(fcoNotBetween);
  if (!FSupportedIn) result.Include(fcoInList).Include(fcoNotInList);
  if (!FSupportedLike) result.Include(fcoLike).Include(fcoNotLike);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Filter items

TcxFilterItem::TcxFilterItem(TCollection* Collection) : TCollectionItem(Collection) {}

// The repository item holds this object as a listener, so the link must be undone before the
// memory goes.
TcxFilterItem::~TcxFilterItem() {
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = nullptr;
  FProperties.reset();
}

void TcxFilterItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFilterItem*>(Source);
  if (!source) return inherited::Assign(Source);
  // The field name goes before the caption, because SetFieldName overwrites a caption equal to the
  // old name. With "Id" as the old field name here and a source of caption "Id" and field
  // "CustId", the other order would end with the caption "CustId".
  SetFieldName(source->FFieldName);
  SetCaption(source->FCaption);
  // The class name comes first since it creates the properties object; SetProperties only copies
  // into one that exists.
  SetPropertiesClassName(source->PropertiesClassName());
  if (source->FProperties) SetProperties(source->FProperties.get());
  SetRepositoryItem(source->FRepositoryItem);
}

HRESULT TcxFilterItem::QueryInterface(const TGUID& IID, void** Obj) {
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  return p ? S_OK : E_NOINTERFACE;
}

// Null when the item stands in no collection or in one of another class; RefreshControl then does
// nothing.
TcxDBFilterControlModel* TcxFilterItem::Control() const {
  auto* items = dynamic_cast<TcxFilterItemCollection*>(Collection());
  return items ? items->Control() : nullptr;
}

AnsiString TcxFilterItem::DisplayName() const {
  if (!FCaption.empty()) return FCaption;
  if (!FFieldName.empty()) return FFieldName;
  return FProperties ? FProperties->ClassName() : ClassName();
}

void TcxFilterItem::SetCaption(const AnsiString& Value) {
  if (!SetIfChanged(FCaption, Value)) return;
  Changed(false);
}

void TcxFilterItem::SetFieldName(const AnsiString& Value) {
  if (Value == FFieldName) return;
  // The caption follows the field name as long as the two are equal, which includes both being
  // empty: a new item given "Id" also gets the caption "Id". A caption set to something else is
  // left alone.
  if (FCaption == FFieldName) FCaption = Value;
  FFieldName = Value;
  Changed(false);
}

// Copies the settings and takes no ownership of Value. Nothing happens while no class has been
// chosen or when Value does not support filtering.
void TcxFilterItem::SetProperties(TcxCustomEditProperties* Value) {
  if (FProperties && SupportsFiltering(Value)) FProperties->Assign(Value);
}

AnsiString TcxFilterItem::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : AnsiString();
}

// An empty name drops the item's own properties. A name that is not registered, or whose class
// cannot be created or does not support filtering, leaves the present properties as they are.
void TcxFilterItem::SetPropertiesClassName(const AnsiString& Value) {
  TcxCustomEditPropertiesClass cls;
  if (!Value.empty()) {
    TClass found = GetRegisteredEditProperties()->FindByClassName(Value);
    if (!found || !found->InheritsFrom(TcxCustomEditProperties::StaticClass())) return;
    cls = found;
    // Support for filtering is asked of an instance, so one is made for the question and discarded
    // at once.
    if (!cls.CanCreate() || !SupportsFiltering(cls.Create(nullptr).get())) return;
  }
  // The same class again keeps the existing object with its settings; no class against no
  // properties also counts as unchanged.
  if (TClass(cls) == (FProperties ? FProperties->ClassType() : nullptr)) return;
  if (cls) {
    FProperties = cls.Create(this);
    FProperties->SetOnPropertiesChanged(MakeEvent<&TcxFilterItem::PropertiesChanged>(this));
  } else FProperties.reset();
  RefreshControl();
}

// Null unlinks, and an item whose properties do not support filtering is refused with the old link
// kept. The listener moves from the old item to the new one, so at most one repository item
// notifies this object.
void TcxFilterItem::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (Value && !SupportsFiltering(Value->Properties())) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  RefreshControl();
}

void TcxFilterItem::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender != FRepositoryItem) return;
  FRepositoryItem = nullptr; // it is going: no listener to remove
  RefreshControl();
}

void TcxFilterItem::ItemPropertiesChanged(TcxEditRepositoryItem*) { RefreshControl(); }

void TcxFilterItem::PropertiesChanged(TObject*) { RefreshControl(); }

void TcxFilterItem::RefreshControl() {
  if (TcxDBFilterControlModel* control = Control()) control->RefreshItems();
}

TcxFilterItemCollection::TcxFilterItemCollection(TcxDBFilterControlModel* AControl)
    : TOwnedCollection(AControl, TcxFilterItem::StaticClass()), FControl(AControl) {}

void TcxFilterItemCollection::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  // Inside BeginUpdate and EndUpdate nothing is laid out; the collection calls again when the last
  // lock is released.
  if (UpdateCount() != 0) return;
  if (FControl->ComponentState().Contains(csLoading) ||
      FControl->ComponentState().Contains(csDestroying))
    return;
  FControl->LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// Shared properties

TcxCustomEditProperties*
TcxFilterPropertiesList::GetProperties(TcxCustomEditPropertiesClass Class) {
  // One shared instance per exact class: two fields that both map to TcxSpinEditProperties get the
  // same object. The list owns it, so callers must not free it or hold it past a Clear.
  for (auto& p : FItems)
    if (p->ClassType() == TClass(Class)) return p.get();
  FItems.push_back(Class.Create(nullptr));
  return FItems.back().get();
}

// ---------------------------------------------------------------------------------------------
// The model

TcxDBFilterControlModel::TcxDBFilterControlModel(TComponent* AOwner)
    : TcxCustomFilterControlModel(AOwner),
      FFilterOptions(std::make_unique<TcxDBFilterOptions>(this)),
      FItems(std::make_unique<TcxFilterItemCollection>(this)),
      FDataSource(std::make_unique<TDataSource>(nullptr)) {
  FDataSource->OnStateChange = MakeEvent<&TcxDBFilterControlModel::DataSourceStateChanged>(this);
}

TcxDBFilterControlModel::~TcxDBFilterControlModel() {
  FPropertiesList.Clear();
  // The handler comes off before the data source is released, so a state change during its
  // teardown cannot call into a partly destroyed model.
  FDataSource->OnStateChange = TNotifyEvent();
  FDataSource.reset();
  FItems.reset();
  FFilterOptions.reset();
}

TField* TcxDBFilterControlModel::ItemField(int Index) {
  TDataSet* dataSet = DataSet();
  if (!dataSet || Index < 0 || Index >= dataSet->FieldCount()) return nullptr;
  return dataSet->Fields(Index);
}

// Explicit items win over the fields. A closed data set with default fields counts as empty,
// because such fields are created only on opening; persistent fields can be listed while it is
// closed.
int TcxDBFilterControlModel::GetItemCount() {
  if (FItems->Count() > 0) return FItems->Count();
  TDataSet* dataSet = DataSet();
  if (!dataSet || (dataSet->DefaultFields() && !dataSet->Active())) return 0;
  return dataSet->FieldCount();
}

AnsiString TcxDBFilterControlModel::GetItemCaption(int Index) {
  if (Index < 0 || Index >= GetItemCount()) return AnsiString();
  if (FItems->Count() > 0) return FItems->Items(Index)->Caption();
  // ItemField cannot be null here: with no explicit items, an index below GetItemCount is an index
  // into the data set's fields. The other lookups rely on the same check.
  return ItemField(Index)->DisplayName();
}

AnsiString TcxDBFilterControlModel::GetItemFieldName(int Index) {
  if (Index < 0 || Index >= GetItemCount()) return AnsiString();
  if (FItems->Count() > 0) return FItems->Items(Index)->FieldName();
  return ItemField(Index)->FieldName();
}

// For an explicit item the repository's properties go before its own, and the data type of the
// field is not consulted. Without items the field type picks a shared object, ftInteger giving the
// spin editor's. An index out of range, an item with neither or an unmapped type falls back to the
// default properties.
TcxCustomEditProperties* TcxDBFilterControlModel::GetItemProperties(int Index) {
  TcxCustomEditProperties* result = nullptr;
  if (Index >= 0 && Index < GetItemCount()) {
    if (FItems->Count() > 0) {
      TcxFilterItem* item = FItems->Items(Index);
      result = item->RepositoryItem() ? item->RepositoryItem()->Properties() : item->Properties();
    } else if (TcxCustomEditPropertiesClass cls =
                   GetPropertiesClassByFieldType(ItemField(Index)->DataType()))
      result = FPropertiesList.GetProperties(cls);
  }
  return result ? result : GetDefaultProperties();
}

TcxValueTypeClass TcxDBFilterControlModel::GetItemValueType(int Index) {
  if (Index < 0 || Index >= GetItemCount()) return TcxValueTypeClass();
  if (FItems->Count() == 0) return GetValueTypeClassByField(ItemField(Index));
  TDataSet* dataSet = DataSet();
  // The item's name may be written with quotes or brackets, which the data set's lookup would not
  // match, so the bare name is searched. Without a data set or a match the field is null.
  TField* field =
      dataSet ? dataSet->FindField(cxFilterItemBareFieldName(FItems->Items(Index)->FieldName()))
              : nullptr;
  return GetValueTypeClassByField(field);
}

TcxCustomEditPropertiesClass
TcxDBFilterControlModel::GetPropertiesClassByFieldType(TFieldType FieldType) {
  switch (FieldType) {
  case ftString:
  case ftWideString: return TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
  case ftSmallint:
  case ftInteger:
  case ftWord:
  case ftAutoInc:
  case ftLargeint: return TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>();
  case ftBoolean: return TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>();
  case ftFloat: return TcxCustomEditPropertiesClass::Of<TcxCalcEditProperties>();
  case ftCurrency:
  case ftBCD: return TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>();
  case ftDate:
  case ftDateTime: return TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>();
  case ftTime: return TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>();
  // The empty class sends GetItemProperties to the default properties.
  default: return TcxCustomEditPropertiesClass();
  }
}

TcxFilterControlOperators TcxDBFilterControlModel::GetItemSupportedOperators(int ItemIndex) {
  return inherited::GetItemSupportedOperators(ItemIndex) - FFilterOptions->Unsupported();
}

// Null unlinks the data set; a component that is not a data set is ignored.
void TcxDBFilterControlModel::LinkTo(TComponent* AComponent) {
  if (!AComponent) SetDataSet(nullptr);
  else if (auto* dataSet = dynamic_cast<TDataSet*>(AComponent)) SetDataSet(dataSet);
}

void TcxDBFilterControlModel::SetDataSet(TDataSet* Value) {
  // Setting the same data set again stops here, so the conditions already entered survive.
  if (!FDataSet.Set(Value)) return;
  FDataSource->SetDataSet(Value);
  Clear();
}

void TcxDBFilterControlModel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (!FDataSet.Notification(AComponent, Operation)) return;
  FDataSource->SetDataSet(nullptr);
  // During the model's own destruction only the links are dropped.
  if (!ComponentState().Contains(csDestroying)) Clear();
}

void TcxDBFilterControlModel::Clear() {
  inherited::Clear();
  // Drops the shared editor properties as well; GetItemProperties makes them again on demand.
  FPropertiesList.Clear();
}

// The class is passed by reference, so an adapter registered for the data set can replace it;
// without one it stays as given.
void TcxDBFilterControlModel::CorrectOperatorClass(TcxFilterOperatorClass& OperatorClass) {
  TDataSet* dataSet = DataSet();
  if (TcxDBFilterOperatorAdapter* adapter = GetDBFilterOperatorAdapter(dataSet))
    adapter->AdaptOperatorClass(nullptr, dataSet, OperatorClass);
}

void TcxDBFilterControlModel::ApplyFilter() {
  // Puts the flag back on every way out, an exception included. While it is set,
  // DataSourceStateChanged ignores the state changes that applying the filter causes.
  TRestoreOnExit<bool> applying(FApplying);
  FApplying = true;
  inherited::ApplyFilter();
}

void TcxDBFilterControlModel::DataSourceStateChanged(TObject*) {
  if (FApplying) return;
  const TDataSetState state = FDataSource->State();
  // Only closing and arriving in browse state refresh the rows. Going from dsBrowse to dsEdit does
  // nothing; the return to dsBrowse after a post does refresh.
  if (state == dsInactive || state == dsBrowse) RefreshItems();
}

void TcxDBFilterControlModel::RefreshItems() {
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying) || state.Contains(csDesigning))
    return;
  // Holds updates back while the rows are changed one after another.
  TUpdateGuard<TcxCustomFilterControlModel> lock(this);
  // Rows that are not conditions fail the cast and are passed over.
  for (int i = 0; i < RowCount(); ++i)
    if (auto* condition = dynamic_cast<TcxConditionViewInfo*>(Rows(i))) condition->InitEditor();
  LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// The control

TcxDBFilterControl::TcxDBFilterControl(TComponent* AOwner)
    : TcxCustomFilterControl(AOwner, std::make_unique<TcxDBFilterControlModel>(nullptr)) {}

// The cast rests on the constructor, which hands the base class a TcxDBFilterControlModel.
TcxDBFilterControlModel* TcxDBFilterControl::DBModel() const {
  return static_cast<TcxDBFilterControlModel*>(Model());
}

// Registers the class by name, so that streamed forms can create the control.
void RegisterDBFilterControl() { RegisterClass(TcxDBFilterControl::StaticClass()); }
