#pragma once
// The filter builder bound to a dataset: the builder is its own link and offers either the
// dataset's fields or an explicit collection of filter items (caption, field name, editor). It
// builds and keeps its criteria itself; what the criteria is used for (its filter text, for
// instance) is the application's.
//
// The operator options. SupportedBetween, SupportedIn and SupportedLike take "between" / "not
// between", "in" / "not in" and "like" / "not like" out of what every item offers. They govern
// both the operator list and the operator a new condition starts on, so a new text condition
// never starts on "like" while "like" is not supported. A condition read from a criteria keeps
// the operator it was read with.
//
// The classes are the GUI thread's.

#include <memory>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "grid/filter/cxFilterControlView.h"
#include "platform/db/DB.h"

class TcxDBFilterControlModel;

class TcxDBFilterOptions : public TPersistent {
  DECLARE_CLASS(TcxDBFilterOptions, TPersistent)
public:
  explicit TcxDBFilterOptions(TcxDBFilterControlModel* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  // These four read and write the owner's criteria.
  AnsiString DateTimeFormat() const;
  void SetDateTimeFormat(const AnsiString& Value);
  char PercentWildcard() const;
  void SetPercentWildcard(char Value);
  bool SoftNull() const;
  void SetSoftNull(bool Value);
  char UnderscoreWildcard() const;
  void SetUnderscoreWildcard(char Value);

  bool SupportedBetween() const { return FSupportedBetween; }
  void SetSupportedBetween(bool Value);
  bool SupportedIn() const { return FSupportedIn; }
  void SetSupportedIn(bool Value);
  bool SupportedLike() const { return FSupportedLike; }
  void SetSupportedLike(bool Value);
  // The operators the three flags leave out.
  TcxFilterControlOperators Unsupported() const;

private:
  void SupportChanged();
  TcxDBFilterControlModel* FOwner;
  bool FSupportedBetween = true, FSupportedIn = true, FSupportedLike = true;
};

// One filterable item of the collection. Its editor is its repository item's properties when
// one is set, else its own Properties (of PropertiesClassName; none by default).
class TcxFilterItem : public TCollectionItem, public IcxRepositoryItemObserver {
  DECLARE_CLASS(TcxFilterItem, TCollectionItem)
public:
  using FactoryArg = TCollection;
  explicit TcxFilterItem(TCollection* Collection);
  ~TcxFilterItem() override; // clears the repository item, frees the properties
  void Assign(TPersistent* Source) override;

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override;

  // The caption, else the field name, else the class name of the properties (of the item
  // itself without properties).
  AnsiString DisplayName() const override;
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // Stored only when set and other than the field name.
  bool IsCaptionStored() const { return !FCaption.empty() && FCaption != FFieldName; }
  const AnsiString& FieldName() const { return FFieldName; }
  // A caption that was the old field name follows the new one.
  void SetFieldName(const AnsiString& Value);
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  // Copies Value into the item's properties when it supports filtering; nothing otherwise (and
  // nothing when the item has no properties).
  void SetProperties(TcxCustomEditProperties* Value);
  // Empty without properties.
  AnsiString PropertiesClassName() const;
  // A registered editor properties class that supports filtering (or empty: none) replaces the
  // properties by a new object of that class; any other name changes nothing.
  void SetPropertiesClassName(const AnsiString& Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  // An item whose properties do not support filtering is refused (nothing changes).
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The control of the collection; null outside one.
  TcxDBFilterControlModel* Control() const;

private:
  void PropertiesChanged(TObject*);
  void RefreshControl();
  AnsiString FCaption, FFieldName;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepositoryItem* FRepositoryItem = nullptr; // not owned; it reports its removal
};

class TcxFilterItemCollection : public TOwnedCollection {
  DECLARE_CLASS(TcxFilterItemCollection, TOwnedCollection)
public:
  explicit TcxFilterItemCollection(TcxDBFilterControlModel* AControl);
  TcxFilterItem* Items(int Index) const { return ItemAs<TcxFilterItem>(Index); }
  TcxFilterItem* Add() { return AddAs<TcxFilterItem>(); }
  TcxDBFilterControlModel* Control() const { return FControl; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxDBFilterControlModel* FControl;
};

// One properties object per class, made on first request and owned.
class TcxFilterPropertiesList {
public:
  TcxCustomEditProperties* GetProperties(TcxCustomEditPropertiesClass Class);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }

private:
  std::vector<std::unique_ptr<TcxCustomEditProperties>> FItems;
};

// The builder model over a dataset or a filter item collection; its own IcxFilterControl.
class TcxDBFilterControlModel : public TcxCustomFilterControlModel,
                                public IcxFilterControl,
                                public IcxFilterBuilderLink {
  DECLARE_CLASS(TcxDBFilterControlModel, TcxCustomFilterControlModel)
public:
  explicit TcxDBFilterControlModel(TComponent* AOwner);
  ~TcxDBFilterControlModel() override;

  // IcxFilterControl: over Items when it has any, else over the dataset's fields.
  AnsiString GetItemCaption(int Index) override;
  int GetItemCount() override;
  TcxFilterCriteria* GetCriteria() override { return Criteria(); }
  TcxFilterItemLink GetItemLink(int Index) override { return Index; }
  AnsiString GetItemFieldName(int Index) override;
  TcxCustomEditProperties* GetItemProperties(int Index) override;
  TcxValueTypeClass GetItemValueType(int Index) override;
  // IcxFilterBuilderLink: a dataset or null sets DataSet; any other component is ignored.
  void LinkTo(TComponent* AComponent) override;

  IcxFilterControl* GetLink() override { return this; }
  void ApplyFilter() override;
  void Clear() override; // the shared properties objects too
  void CorrectOperatorClass(TcxFilterOperatorClass& OperatorClass) override;
  // The editor's operators without those the options leave out.
  TcxFilterControlOperators GetItemSupportedOperators(int ItemIndex) override;
  // The editor of a field type; null: the default text properties.
  virtual TcxCustomEditPropertiesClass GetPropertiesClassByFieldType(TFieldType FieldType);

  TDataSet* DataSet() const { return FDataSet.Get(); }
  // Another dataset clears the rows and the criteria.
  void SetDataSet(TDataSet* Value);
  TcxDBFilterOptions* FilterOptions() const { return FFilterOptions.get(); }
  void SetFilterOptions(TcxDBFilterOptions* Value) { FFilterOptions->Assign(Value); }
  TcxFilterItemCollection* Items() const { return FItems.get(); }
  TcxFilterPropertiesList* PropertiesList() { return &FPropertiesList; }
  // Every condition row takes its item's editor again and the rows are laid out (not while
  // loading, destroyed or designed).
  void RefreshItems();
  bool Applying() const { return FApplying; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataSourceStateChanged(TObject*);
  TField* ItemField(int Index);
  std::unique_ptr<TcxDBFilterOptions> FFilterOptions;
  std::unique_ptr<TcxFilterItemCollection> FItems;
  std::unique_ptr<TDataSource> FDataSource;
  TcxFilterPropertiesList FPropertiesList;
  TComponentRef<TDataSet> FDataSet{this};
  bool FApplying = false;
};

// The dataset filter control: the builder control over a TcxDBFilterControlModel.
class TcxDBFilterControl : public TcxCustomFilterControl, public IcxFilterBuilderLink {
  DECLARE_CLASS(TcxDBFilterControl, TcxCustomFilterControl)
public:
  using FactoryArg = TComponent;
  explicit TcxDBFilterControl(TComponent* AOwner);
  TcxDBFilterControlModel* DBModel() const;
  TDataSet* DataSet() const { return DBModel()->DataSet(); }
  void SetDataSet(TDataSet* Value) { DBModel()->SetDataSet(Value); }
  TcxDBFilterOptions* FilterOptions() const { return DBModel()->FilterOptions(); }
  TcxFilterItemCollection* Items() const { return DBModel()->Items(); }
  void SetItems(TcxFilterItemCollection* Value) { Items()->Assign(Value); }
  AnsiString GetFilterText() { return DBModel()->GetFilterText(); }
  void LinkTo(TComponent* AComponent) override { DBModel()->LinkTo(AComponent); }
};

// A field name with the blanks, control characters, quotes and brackets around it taken off:
// " [Name] " is Name.
AnsiString cxFilterItemBareFieldName(const AnsiString& FieldName);

// The data-aware filter control, known to the form reader. Called once by the library's
// start-up.
void RegisterDBFilterControl();
