#pragma once
// The dataset lookup binding: the list of a lookup editor is the records of a list dataset,
// loaded into a dataset-bound data controller; a key is the value of the key field of a list
// record (a Variant array for several ";"-separated key fields, Null for none); the text shown
// for a key is one list field of that record.
//
// The binding also takes its settings from a lookup field of the edited dataset (the list
// dataset, the key fields and the result field), and offers a grid mode in which the list is
// not loaded whole: searches go to the dataset and the texts of keys are kept in a sorted cache,
// misses included, until the properties change.
//
// The list columns and the dataset controller are virtual operations here; the lookup combo box
// answers them from its list grid. GUI thread only.

#include <memory>

#include "grid/editors-advanced/cxLookupEdit.h"

class TcxDBDataController;
class TcxLookupList;
class TDataSource;
class TField;

class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  DECLARE_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
public:
  using FactoryArg = TPersistent;
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;

protected:
  // The key field values of the record; Null for -1 or without a list controller.
  void SetKeyFromRecord(int ARecordIndex) override;
  // Locates the key among the list records (in grid mode the dataset is searched); a key that
  // cannot be compared with the key fields is not found.
  void FocusRecordOfKey() override;
};

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  DECLARE_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner);
  // Unbinds the lookup field (its own data source goes) and frees the cache.
  ~TcxCustomDBLookupEditProperties() override;
  // From other dataset lookup properties as one change: the lookup settings, then KeyFieldNames
  // unless the settings come from a lookup field.
  void Assign(TPersistent* Source) override;
  // The cache is cleared, the lookup field bound anew, its result column ensured; then the
  // inherited reaction.
  void Changed() override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  // Bound to a lookup field: the key while editing (2), the text otherwise.
  int GetValueSource(bool AEditFocused) override;
  TAlignment GetDefaultHorzAlignment() override;
  int GetDefaultMaxLength() override;
  // The freed bound lookup field is let go.
  void FreeNotification(TComponent* Sender) override;

  // What the lookup base leaves open, answered from the dataset.
  int FindRecordByText(int AColumnIndex, const AnsiString& AText, bool APartial) override;
  int GetRawListFieldIndex() override;
  void GetKeyDisplayText(const Variant& AKey, AnsiString& AText) override;
  bool GetIncrementalFiltering() override;
  void GetEmptyKey(Variant& AKey) override;
  bool IsKeyTheListField() override;
  void LockListDataChanges() override;
  void UnlockListDataChanges() override;
  void SetListFieldIndex(int Value) override;
  bool GetBoundToLookupField() override;

  // What a concrete list answers (the base has no columns).
  virtual void BeginListColumnsUpdate() {}
  virtual void EnsureListFieldColumn(const AnsiString&) {}
  virtual void CreateListColumns(const AnsiString&) {}
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListField(int) { return nullptr; }
  virtual void GetListFieldName(int, AnsiString& AName) { AName.clear(); }
  virtual int GetListColumnIndexOfField(const AnsiString&) { return -1; }
  virtual TcxDBDataController* GetListDBDataController() { return nullptr; }
  void BindToLookupFieldIfAny();
  void EnsureLookupResultColumn();

  // The field of the default values provider when it is a dataset one; nil otherwise.
  TField* GetEditedField();
  TField* GetEditedLookupField();
  TField* GetCurrentListField();
  TField* BoundLookupField() const { return FBoundField; }

  bool GridMode() const { return FLookupCache != nullptr; }
  void SetGridMode(bool Value);
  AnsiString KeyFieldNames();
  void SetKeyFieldNames(const AnsiString& Value);
  AnsiString ListFieldNames();
  void SetListFieldNames(const AnsiString& Value);
  TcxLookupList* LookupCache() const { return FLookupCache.get(); }

protected:
  // Raises "Circular datalinks are not allowed" when the edited field's dataset is the
  // dataset of ASource.
  void CheckCircularDataLink(TDataSource* ASource);
  bool IsBinding() const { return FBinding; }

public:
  // "Property already defined by lookup field" while the settings come from a lookup field
  // (except while the binding itself writes them).
  void CheckNotBoundToLookupField();

private:
  void BindLookupField(TField* AField);
  // The list leaves the own data source, which goes.
  void DropOwnDataSource();
  void ResetLookupCache();

  int FProviderLockCount = 0;
  TField* FBoundField = nullptr; // not owned; watched by the free notificator
  std::unique_ptr<TcxLookupList> FLookupCache;
  std::unique_ptr<TDataSource> FOwnDataSource;
  bool FBinding = false;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  DECLARE_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomDBLookupEdit(TComponent* AOwner);
  TcxCustomDBLookupEditProperties* GetProperties() const;

protected:
  TcxCustomDBLookupEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  // A typed character is accepted when the current list field accepts it (any without one).
  bool IsValidChar(char AChar) override;
};
