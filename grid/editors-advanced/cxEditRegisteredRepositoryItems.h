#pragma once
// The default-editor registries: which editor settings a value gets when nobody chose an
// editor. The value-type registry answers by the value type of in-memory data, the field
// registry by the dataset field. Both create their repository items in the process-wide
// default edit repository when they are first asked for and hand them out; callers use the
// item's Properties to draw and edit the value.
//
// A registration is (key, priority, item): the key is 0 for default and lookup registrations, a
// value-type class in the value-type registry, a field-type ordinal in the field registry. The
// registry does not own the items (their repository does); it listens to each registered item
// and forgets it when the item goes. Each list is kept sorted by key, then priority, both
// descending; a second registration of a key and priority already registered changes nothing
// (the first registration wins).

#include <cstdint>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxClasses.h"
#include "platform/db/DB.h"

struct TcxEditRepositoryItemRegistration {
  intptr_t Key;
  int Priority;
  TcxEditRepositoryItem* Item; // not owned
};

class TcxEditRegisteredRepositoryItems : public TcxInterfacedPersistent,
                                         public IcxRepositoryItemObserver {
  DECLARE_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
public:
  using FactoryArg = TPersistent;
  // A searched priority that stands for any priority.
  static constexpr int AnyPriority = 2147483647;

  explicit TcxEditRegisteredRepositoryItems(TPersistent* AOwner);
  // Takes every registration away (default ones last first, then keyed ones last first); the
  // items stay in their repository.
  ~TcxEditRegisteredRepositoryItems() override;

  // The item of the first default registration (the highest priority); nil when none.
  virtual TcxEditRepositoryItem* GetDefaultItem();
  // The item registered for a non-zero key with any priority, else GetDefaultItem.
  virtual TcxEditRepositoryItem* GetItem(intptr_t AKey);
  // Both answer the index of the registration: the existing one when the key and priority are
  // registered already.
  virtual int RegisterDefaultItem(int APriority, TcxEditRepositoryItem* AItem);
  virtual int RegisterItem(intptr_t AKey, int APriority, TcxEditRepositoryItem* AItem);
  // Nothing when the key and priority are not registered.
  virtual void UnregisterDefaultItem(int APriority);
  virtual void UnregisterItem(intptr_t AKey, int APriority);

  // Every registration of the item goes.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  // Changed.
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override;

  using TRegistrations = std::vector<TcxEditRepositoryItemRegistration>;
  const TRegistrations& DefaultRegistrations() const { return FDefaultRegistrations; }
  const TRegistrations& Registrations() const { return FRegistrations; }

  // Binary search of the descending list for the key and priority (AnyPriority matches any);
  // AIndex is the match or, when there is none, the insertion point that keeps the order.
  static bool FindRegistration(const TRegistrations& AList, intptr_t AKey, int APriority,
                               int& AIndex);

protected:
  // Inserts unless the key and priority are registered; the registry then listens to the item
  // and Changed runs. Answers the registration's index.
  virtual int InsertRegistration(TRegistrations& AList, intptr_t AKey, int APriority,
                                 TcxEditRepositoryItem* AItem);
  // Marks the registry as dying and takes the default, then the keyed registrations away.
  void BeginDestruction();
  // Deletes the entry, stops listening to its item unless another registration holds it, then
  // Changed.
  void DeleteRegistration(TRegistrations& AList, int AIndex);
  // Some list of the registry holds the item.
  virtual bool IsRegistered(TcxEditRepositoryItem* AItem) const;
  static bool Holds(const TRegistrations& AList, TcxEditRepositoryItem* AItem);
  // Deletes every registration of the item in the list, from the last to the first.
  void DeleteRegistrationsOf(TRegistrations& AList, TcxEditRepositoryItem* AItem);
  // Deletes every registration of the list, from the last to the first.
  void DeleteAllRegistrations(TRegistrations& AList);
  // Called after every insertion and deletion.
  virtual void Changed() {}

private:
  bool FDestroying = false;
  TRegistrations FDefaultRegistrations;
  TRegistrations FRegistrations;
};

// The value-type registry: the key is the value-type class, so a nil class yields the default.
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  DECLARE_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
  using FactoryArg = TPersistent;
  using TcxEditRegisteredRepositoryItems::TcxEditRegisteredRepositoryItems;
  TcxEditRepositoryItem* GetItemByValueType(TcxValueTypeClass AValueTypeClass);
  int RegisterValueTypeItem(TcxValueTypeClass AValueTypeClass, int APriority,
                            TcxEditRepositoryItem* AItem);
  void UnregisterValueTypeItem(TcxValueTypeClass AValueTypeClass, int APriority);
};

// The field registry: the key is the field type's ordinal; lookup fields have a list of their
// own.
class TcxEditDBRegisteredRepositoryItems : public TcxEditDataRegisteredRepositoryItems {
  DECLARE_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditDataRegisteredRepositoryItems)
public:
  using FactoryArg = TPersistent;
  explicit TcxEditDBRegisteredRepositoryItems(TPersistent* AOwner);
  // Takes the lookup registrations away after the others.
  ~TcxEditDBRegisteredRepositoryItems() override;

  TcxEditRepositoryItem* GetItemByFieldType(TFieldType AFieldType);
  int RegisterFieldTypeItem(TFieldType AFieldType, int APriority, TcxEditRepositoryItem* AItem);
  void UnregisterFieldTypeItem(TFieldType AFieldType, int APriority);
  int RegisterLookupItem(int APriority, TcxEditRepositoryItem* AItem);
  // The first lookup registration's item, else GetDefaultItem.
  TcxEditRepositoryItem* GetLookupItem();
  // No field: the default; a lookup field: GetLookupItem; a TFMTBCDField that is no currency:
  // the item of ftFloat; otherwise the item of the field's data type.
  TcxEditRepositoryItem* GetItemByField(TField* AField);

  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  const TRegistrations& LookupRegistrations() const { return FLookupRegistrations; }

protected:
  bool IsRegistered(TcxEditRepositoryItem* AItem) const override;

private:
  TRegistrations FLookupRegistrations;
};

// The process-wide registries with their default items, created on first use.
TcxEditDataRegisteredRepositoryItems* GetValueTypeEditorRegistry();
TcxEditDBRegisteredRepositoryItems* GetFieldTypeEditorRegistry();
