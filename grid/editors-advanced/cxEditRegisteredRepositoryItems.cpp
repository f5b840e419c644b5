#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "grid/editors-advanced/cxEditRepositoryItems.h"

IMPLEMENT_CLASS_FACTORY(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
IMPLEMENT_CLASS_FACTORY(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
IMPLEMENT_CLASS_FACTORY(TcxEditDBRegisteredRepositoryItems, TcxEditDataRegisteredRepositoryItems)

// ---------------------------------------------------------------------------------------------
// The registry

TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner) {}

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() { BeginDestruction(); }

void TcxEditRegisteredRepositoryItems::BeginDestruction() {
  FDestroying = true;
  DeleteAllRegistrations(FDefaultRegistrations);
  DeleteAllRegistrations(FRegistrations);
}

bool TcxEditRegisteredRepositoryItems::FindRegistration(const TRegistrations& AList, intptr_t AKey,
                                                        int APriority, int& AIndex) {
  AIndex = 0;
  int lo = 0, hi = int(AList.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const TcxEditRepositoryItemRegistration& r = AList[size_t(mid)];
    // Positive: the searched registration sorts before the one at mid (the list descends).
    int order = AKey > r.Key ? 1 : AKey < r.Key ? -1 : 0;
    if (order == 0 && APriority < AnyPriority)
      order = APriority > r.Priority ? 1 : APriority < r.Priority ? -1 : 0;
    if (order == 0) {
      AIndex = mid;
      return true;
    }
    if (order < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  AIndex = lo;
  return false;
}

int TcxEditRegisteredRepositoryItems::InsertRegistration(TRegistrations& AList, intptr_t AKey,
                                                         int APriority,
                                                         TcxEditRepositoryItem* AItem) {
  int index;
  if (FindRegistration(AList, AKey, APriority, index)) return index;
  AList.insert(AList.begin() + index, {AKey, APriority, AItem});
  if (AItem) AItem->AddListener(this);
  Changed();
  return index;
}

void TcxEditRegisteredRepositoryItems::DeleteRegistration(TRegistrations& AList, int AIndex) {
  TcxEditRepositoryItem* item = AList[size_t(AIndex)].Item;
  AList.erase(AList.begin() + AIndex);
  // An item registered under another key or in another list stays heard, so that its
  // destruction still takes those registrations.
  if (item && !IsRegistered(item)) item->RemoveListener(this);
  if (!FDestroying) Changed();
}

bool TcxEditRegisteredRepositoryItems::Holds(const TRegistrations& AList,
                                             TcxEditRepositoryItem* AItem) {
  return std::any_of(
      AList.begin(), AList.end(),
      [AItem](const TcxEditRepositoryItemRegistration& r) { return r.Item == AItem; });
}

bool TcxEditRegisteredRepositoryItems::IsRegistered(TcxEditRepositoryItem* AItem) const {
  return Holds(FDefaultRegistrations, AItem) || Holds(FRegistrations, AItem);
}

void TcxEditRegisteredRepositoryItems::DeleteRegistrationsOf(TRegistrations& AList,
                                                             TcxEditRepositoryItem* AItem) {
  for (int i = int(AList.size()) - 1; i >= 0; --i)
    if (AList[size_t(i)].Item == AItem) DeleteRegistration(AList, i);
}

void TcxEditRegisteredRepositoryItems::DeleteAllRegistrations(TRegistrations& AList) {
  for (int i = int(AList.size()) - 1; i >= 0; --i) DeleteRegistration(AList, i);
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem() {
  return FDefaultRegistrations.empty() ? nullptr : FDefaultRegistrations.front().Item;
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(intptr_t AKey) {
  int index;
  if (AKey != 0 && FindRegistration(FRegistrations, AKey, AnyPriority, index))
    return FRegistrations[size_t(index)].Item;
  return GetDefaultItem();
}

int TcxEditRegisteredRepositoryItems::RegisterDefaultItem(int APriority,
                                                          TcxEditRepositoryItem* AItem) {
  return InsertRegistration(FDefaultRegistrations, 0, APriority, AItem);
}

int TcxEditRegisteredRepositoryItems::RegisterItem(intptr_t AKey, int APriority,
                                                   TcxEditRepositoryItem* AItem) {
  return InsertRegistration(FRegistrations, AKey, APriority, AItem);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(int APriority) {
  int index;
  if (FindRegistration(FDefaultRegistrations, 0, APriority, index))
    DeleteRegistration(FDefaultRegistrations, index);
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(intptr_t AKey, int APriority) {
  int index;
  if (FindRegistration(FRegistrations, AKey, APriority, index))
    DeleteRegistration(FRegistrations, index);
}

void TcxEditRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* Sender) {
  DeleteRegistrationsOf(FDefaultRegistrations, Sender);
  DeleteRegistrationsOf(FRegistrations, Sender);
}

void TcxEditRegisteredRepositoryItems::ItemPropertiesChanged(TcxEditRepositoryItem*) { Changed(); }

// ---------------------------------------------------------------------------------------------
// Typed front ends

namespace {
intptr_t KeyOf(TcxValueTypeClass AValueTypeClass) {
  return reinterpret_cast<intptr_t>(static_cast<TClass>(AValueTypeClass));
}
} // namespace

TcxEditRepositoryItem*
TcxEditDataRegisteredRepositoryItems::GetItemByValueType(TcxValueTypeClass AValueTypeClass) {
  return GetItem(KeyOf(AValueTypeClass));
}

int TcxEditDataRegisteredRepositoryItems::RegisterValueTypeItem(TcxValueTypeClass AValueTypeClass,
                                                                int APriority,
                                                                TcxEditRepositoryItem* AItem) {
  return RegisterItem(KeyOf(AValueTypeClass), APriority, AItem);
}

void TcxEditDataRegisteredRepositoryItems::UnregisterValueTypeItem(
    TcxValueTypeClass AValueTypeClass, int APriority) {
  UnregisterItem(KeyOf(AValueTypeClass), APriority);
}

TcxEditDBRegisteredRepositoryItems::TcxEditDBRegisteredRepositoryItems(TPersistent* AOwner)
    : TcxEditDataRegisteredRepositoryItems(AOwner) {}

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  BeginDestruction();
  DeleteAllRegistrations(FLookupRegistrations);
}

TcxEditRepositoryItem*
TcxEditDBRegisteredRepositoryItems::GetItemByFieldType(TFieldType AFieldType) {
  return GetItem(intptr_t(AFieldType));
}

int TcxEditDBRegisteredRepositoryItems::RegisterFieldTypeItem(TFieldType AFieldType, int APriority,
                                                              TcxEditRepositoryItem* AItem) {
  return RegisterItem(intptr_t(AFieldType), APriority, AItem);
}

void TcxEditDBRegisteredRepositoryItems::UnregisterFieldTypeItem(TFieldType AFieldType,
                                                                 int APriority) {
  UnregisterItem(intptr_t(AFieldType), APriority);
}

int TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(int APriority,
                                                           TcxEditRepositoryItem* AItem) {
  return InsertRegistration(FLookupRegistrations, 0, APriority, AItem);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem() {
  return FLookupRegistrations.empty() ? GetDefaultItem() : FLookupRegistrations.front().Item;
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(TField* AField) {
  if (!AField) return GetDefaultItem();
  if (AField->Lookup()) return GetLookupItem();
  if (auto* fmt = dynamic_cast<TFMTBCDField*>(AField); fmt && !fmt->Currency())
    return GetItemByFieldType(ftFloat);
  return GetItemByFieldType(AField->DataType());
}

bool TcxEditDBRegisteredRepositoryItems::IsRegistered(TcxEditRepositoryItem* AItem) const {
  return TcxEditDataRegisteredRepositoryItems::IsRegistered(AItem) ||
         Holds(FLookupRegistrations, AItem);
}

void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* Sender) {
  TcxEditDataRegisteredRepositoryItems::ItemRemoved(Sender);
  DeleteRegistrationsOf(FLookupRegistrations, Sender);
}

// ---------------------------------------------------------------------------------------------
// The default items
//
// One row per key: adding an editor kind's default is one row here. Every registration has
// priority -1; every row gets an item of its own in the default edit repository, also where
// rows share an item class, so changing the settings of one key's default leaves the others.

namespace {
constexpr int DefaultPriority = -1;

struct TDefaultRow {
  intptr_t Key; // a value-type class or a field-type ordinal
  TcxEditRepositoryItemClass ItemClass;
};

struct TDefaultTable {
  TcxEditRepositoryItemClass DefaultItemClass;  // for every key without a row
  std::vector<TDefaultRow> Rows;                // in ascending key order for field types
  TcxEditRepositoryItemClass LookupItemClass{}; // lookup fields (field registry only)
};

template <class T> TcxEditRepositoryItemClass ItemClass() {
  return TcxEditRepositoryItemClass::Of<T>();
}

// Data held in memory: by value type; other value types take the text item.
const TDefaultTable& ValueTypeDefaults() {
  static const TDefaultTable table = {
      ItemClass<TcxEditRepositoryTextItem>(),
      {
          {KeyOf(cxValueTypeClass<TcxBooleanValueType>()),
           ItemClass<TcxEditRepositoryCheckBoxItem>()},
          {KeyOf(cxValueTypeClass<TcxCurrencyValueType>()),
           ItemClass<TcxEditRepositoryCurrencyItem>()},
          {KeyOf(cxValueTypeClass<TcxDateTimeValueType>()), ItemClass<TcxEditRepositoryDateItem>()},
          {KeyOf(cxValueTypeClass<TcxFMTBcdValueType>()),
           ItemClass<TcxEditRepositoryCurrencyItem>()},
          {KeyOf(cxValueTypeClass<TcxSQLTimeStampValueType>()),
           ItemClass<TcxEditRepositoryDateItem>()},
      }};
  return table;
}

// Data read from a dataset: by field type, in ordinal order; other field types take the mask
// item.
const TDefaultTable& FieldTypeDefaults() {
  static const TDefaultTable table = {ItemClass<TcxEditRepositoryMaskItem>(),
                                      {
                                          {ftBoolean, ItemClass<TcxEditRepositoryCheckBoxItem>()},
                                          {ftCurrency, ItemClass<TcxEditRepositoryCurrencyItem>()},
                                          {ftBCD, ItemClass<TcxEditRepositoryCurrencyItem>()},
                                          {ftDate, ItemClass<TcxEditRepositoryDateItem>()},
                                          {ftTime, ItemClass<TcxEditRepositoryTimeItem>()},
                                          {ftDateTime, ItemClass<TcxEditRepositoryDateItem>()},
                                          {ftBytes, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftVarBytes, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftBlob, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftMemo, ItemClass<TcxEditRepositoryMemoItem>()},
                                          {ftGraphic, ItemClass<TcxEditRepositoryImageItem>()},
                                          {ftFmtMemo, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftParadoxOle, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftDBaseOle, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftTypedBinary, ItemClass<TcxEditRepositoryBlobItem>()},
                                          {ftTimeStamp, ItemClass<TcxEditRepositoryDateItem>()},
                                          {ftFMTBcd, ItemClass<TcxEditRepositoryCurrencyItem>()},
                                      },
                                      ItemClass<TcxEditRepositoryLookupComboBoxItem>()};
  return table;
}

// The table's default items in a registry, from the registry's first use to the program's end;
// at the end they are taken out of the registry and freed. Freeing them here rather than with
// the default repository matters at exit: this object is finished after the repository and after
// everything the items' settings made on first use (the format controller and its caches), so it
// is destroyed before them, and the settings can still leave the controller they listen to.
// The registry itself is never freed: grid items and editors that outlive this object (forms
// still open when the program ends, freed by a later destructor or never) hear of the items'
// end and ask the registry again, which then answers that it has no item.
template <class TRegistry> struct TDefaultEditorItems {
  const TDefaultTable& Table;
  TRegistry* const Registry;
  TDefaultEditorItems(const TDefaultTable& ATable, TRegistry* ARegistry)
      : Table(ATable), Registry(ARegistry) {
    TcxEditRepository* repository = GetDefaultEditRepository();
    Registry->RegisterDefaultItem(DefaultPriority, repository->CreateItem(Table.DefaultItemClass));
    for (const TDefaultRow& row : Table.Rows)
      Registry->RegisterItem(row.Key, DefaultPriority, repository->CreateItem(row.ItemClass));
    if constexpr (std::is_same_v<TRegistry, TcxEditDBRegisteredRepositoryItems>)
      if (Table.LookupItemClass.Class())
        Registry->RegisterLookupItem(DefaultPriority,
                                     repository->CreateItem(Table.LookupItemClass));
  }
  ~TDefaultEditorItems() {
    // The registry has forgotten every item freed meanwhile, so what it still holds is alive.
    std::vector<TcxEditRepositoryItem*> items;
    auto take = [&](const typename TRegistry::TRegistrations& AList, intptr_t AKey) {
      int index;
      if (TRegistry::FindRegistration(AList, AKey, DefaultPriority, index))
        items.push_back(AList[size_t(index)].Item);
    };
    take(Registry->DefaultRegistrations(), 0);
    for (const TDefaultRow& row : Table.Rows) take(Registry->Registrations(), row.Key);
    if constexpr (std::is_same_v<TRegistry, TcxEditDBRegisteredRepositoryItems>)
      take(Registry->LookupRegistrations(), 0);
    // The registry forgets them first, as it would at their end, so that their listeners (grid
    // items showing them), told of it next, find no item in the registry.
    for (TcxEditRepositoryItem* item : items)
      if (item) Registry->ItemRemoved(item);
    for (TcxEditRepositoryItem* item : items)
      if (item && item->Repository() == GetDefaultEditRepository()) delete item;
  }
};
} // namespace

// The registries are made on first use, never during static initialisation: their items'
// settings read the locale settings (through the format controller), which are set up by
// another unit's initialiser that may not have run yet, so a registry made then would give the
// date settings an empty date format and the controller formats of no locale.
TcxEditDataRegisteredRepositoryItems* GetValueTypeEditorRegistry() {
  static auto* const GRegistry = new TcxEditDataRegisteredRepositoryItems(nullptr);
  static TDefaultEditorItems<TcxEditDataRegisteredRepositoryItems> GItems(ValueTypeDefaults(),
                                                                          GRegistry);
  return GRegistry;
}

TcxEditDBRegisteredRepositoryItems* GetFieldTypeEditorRegistry() {
  static auto* const GRegistry = new TcxEditDBRegisteredRepositoryItems(nullptr);
  static TDefaultEditorItems<TcxEditDBRegisteredRepositoryItems> GItems(FieldTypeDefaults(),
                                                                        GRegistry);
  return GRegistry;
}
