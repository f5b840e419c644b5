#pragma once
// Summaries of the data controller: footer values (one per footer item over every filtered
// record) and group values (one per summary item of a grouping level for every group), with the
// texts grid footers, group footers and group rows show. The controller owns one TcxDataSummary
// (its Summary) made through its summary-class factory; the row structure has it calculate at the
// end of an update with summary pending (footer, then groups, then OnAfterSummary).
//
// Items bind to a data field through their item link (the view's item); items without a field
// take no part. The group items of a level are the summary items of the summary group whose links
// include the level's grouped item, else the default group items. Group results live in each
// group record's SummaryValues (an array of one element per item of its level).
//
// Published: the summary's three collections, Options and OnAfterSummary; an item's Format,
// Kind and Position (not stored in footer items); a collection's OnSummary and its group texts
// (stored when they differ from "(", ")" and ","); a summary group's Links and SummaryItems. The
// filer writes a collection as its items, so a description holds the items and the summary's
// options; an item's link is stored by the view that names its items.

#include <vector>

#include "grid/data/cxCustomData.h"
#include "platform/classes/Classes.h"

class TcxDataSummary;
class TcxDataSummaryItem;
class TcxDataSummaryItems;

enum TcxSummaryKind : Byte { skNone, skSum, skMin, skMax, skCount, skAverage };
DECLARE_ENUM_TYPEINFO(TcxSummaryKind, skNone, skSum, skMin, skMax, skCount, skAverage)
enum TcxSummaryPosition : Byte { spGroup, spFooter };
DECLARE_ENUM_TYPEINFO(TcxSummaryPosition, spGroup, spFooter)
enum TcxSummaryOption { soNullIgnore, soSelectedRecords };
DECLARE_ENUM_TYPEINFO(TcxSummaryOption, soNullIgnore, soSelectedRecords)
using TcxSummaryOptions = Set<TcxSummaryOption>;

struct TcxSummaryEventArguments {
  int RecordIndex;
  TcxDataSummaryItem* SummaryItem;
};

struct TcxSummaryEventOutArguments {
  Variant Value;        // the record's value to be summarised
  Variant SummaryValue; // the running result
  int CountValue;       // the running count
  bool Done;            // the handler accumulated itself: the record is not counted
};

using TcxSummaryEvent =
    TEvent<void(TcxDataSummaryItems* ASender, const TcxSummaryEventArguments& Arguments,
                TcxSummaryEventOutArguments& OutArguments)>;
using TcxAfterSummaryEvent = TEvent<void(TcxDataSummary* ASender)>;

// An item bound to one data field through the view's item.
class TcxCustomDataSummaryItem : public TCollectionItem {
  DECLARE_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
public:
  explicit TcxCustomDataSummaryItem(TCollection* Collection) : TCollectionItem(Collection) {}
  // Binds to this controller's item corresponding to the source's item (same item ID).
  void Assign(TPersistent* Source) override;
  virtual TcxCustomDataController* DataController() const;
  TObject* ItemLink() const;
  // Nothing when unchanged; else, inside the collection's update, the hook, then the field of
  // the item is stored and the collection changes (a recalculation).
  void SetItemLink(TObject* Item);
  TcxCustomDataField* Field() const { return FField; }
  void Unbind() { FField = nullptr; } // the field is going

protected:
  virtual void ItemLinkChanging(TcxCustomDataField* Field);

private:
  TcxCustomDataField* FField = nullptr; // not owned
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
  DECLARE_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
public:
  using FactoryArg = TCollection;
  explicit TcxDataSummaryItem(TCollection* Collection) : TcxCustomDataSummaryItem(Collection) {}
  void Assign(TPersistent* Source) override;

  virtual bool IsPositionStored() const;
  virtual TcxCustomDataField* GetField() const { return Field(); }
  // The text of a value: empty for Null, the plain text for skNone and for values that are
  // neither numbers nor dates (a MIN or MAX over texts), else through the format (Format, or the
  // collection's default for the value's type and the kind).
  virtual void FormatValue(const Variant& AValue, bool AIsFooter, AnsiString& AText);

  const AnsiString& Format() const { return FFormat; }
  void SetFormat(const AnsiString& Value); // redisplay only
  TcxSummaryKind Kind() const { return FKind; }
  void SetKind(TcxSummaryKind Value);         // recalculation
  TcxSummaryPosition Position() const;        // always spFooter in footer items
  void SetPosition(TcxSummaryPosition Value); // redisplay only
  TcxDataSummaryItems* SummaryItems() const;

private:
  friend class TcxDataSummaryItems;
  AnsiString FFormat;
  TcxSummaryKind FKind = skNone;
  TcxSummaryPosition FPosition = spGroup;
};

class TcxDataSummaryItems : public TCollection {
  DECLARE_CLASS(TcxDataSummaryItems, TCollection)
public:
  TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  virtual TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem* Item) const;
  virtual bool IsItemPositionStored(const TcxDataSummaryItem* Item) const;
  virtual void CopyEventHandlers(TcxDataSummaryItems* Source);
  virtual void GetDefaultFormat(TVarType AVarType, TcxSummaryKind AKind, AnsiString& AFormat,
                                bool AIsFooter);
  virtual void GetGroupSummaryText(const Variant& AValues, AnsiString& AText); // empty here

  TcxDataSummaryItem* Add() { return AddAs<TcxDataSummaryItem>(); }
  TcxDataSummaryItem* Items(int Index) const { return ItemAs<TcxDataSummaryItem>(Index); }
  int IndexOfItemLink(TObject* Item) const;
  int IndexOfField(TcxCustomDataField* Field) const;
  TcxDataSummaryItem* FindByField(TcxCustomDataField* Field) const;
  void DisplayChanged();
  TcxDataSummary* Summary() const { return FSummary; }
  TcxSummaryEvent OnSummary() const { return FOnSummary; }
  void SetOnSummary(TcxSummaryEvent Value) { FOnSummary = Value; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxDataSummary* FSummary; // the owner
  TcxSummaryEvent FOnSummary;
};

class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
  DECLARE_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem*) const override { return spFooter; }
  bool IsItemPositionStored(const TcxDataSummaryItem*) const override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
  DECLARE_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  void Assign(TPersistent* Source) override;
  // The group-positioned items' texts, separated by Separator and a blank, wrapped in BeginText
  // and EndText: "(SUM=12.50, COUNT=3)".
  void GetGroupSummaryText(const Variant& AValues, AnsiString& AText) override;
  const AnsiString& BeginText() const { return FBeginText; }
  void SetBeginText(const AnsiString& Value);
  const AnsiString& EndText() const { return FEndText; }
  void SetEndText(const AnsiString& Value);
  const AnsiString& Separator() const { return FSeparator; }
  void SetSeparator(const AnsiString& Value);
  bool IsBeginTextStored() const { return FBeginText != "("; }
  bool IsEndTextStored() const { return FEndText != ")"; }
  bool IsSeparatorStored() const { return FSeparator != ","; }

private:
  AnsiString FBeginText = "(", FEndText = ")", FSeparator = ",";
};

class TcxDataSummaryGroup;

class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
  DECLARE_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
public:
  using FactoryArg = TCollection;
  explicit TcxDataSummaryGroupItemLink(TCollection* Collection)
      : TcxCustomDataSummaryItem(Collection) {}
  TcxCustomDataController* DataController() const override;
  TcxDataSummaryGroup* SummaryGroup() const;

protected:
  // An item belongs to at most one summary group: every link to the field goes.
  void ItemLinkChanging(TcxCustomDataField* Field) override;
};

class TcxDataSummaryGroupItemLinks : public TCollection {
  DECLARE_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
public:
  TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* AGroup, TClass ALinkClass)
      : TCollection(ALinkClass), FSummaryGroup(AGroup) {}
  TPersistent* GetOwner() override;
  TcxDataSummaryGroupItemLink* Add() { return AddAs<TcxDataSummaryGroupItemLink>(); }
  TcxDataSummaryGroupItemLink* Items(int Index) const {
    return ItemAs<TcxDataSummaryGroupItemLink>(Index);
  }
  int IndexOfItemLink(TObject* Item) const;
  int IndexOfField(TcxCustomDataField* Field) const;
  TcxDataSummaryGroupItemLink* FindByField(TcxCustomDataField* Field) const;
  TcxDataSummaryGroup* SummaryGroup() const { return FSummaryGroup; }

protected:
  void Update(TCollectionItem* Item) override; // any change recalculates

private:
  TcxDataSummaryGroup* FSummaryGroup;
};

class TcxDataSummaryGroups;

class TcxDataSummaryGroup : public TCollectionItem {
  DECLARE_CLASS(TcxDataSummaryGroup, TCollectionItem)
public:
  using FactoryArg = TCollection;
  explicit TcxDataSummaryGroup(TCollection* Collection);
  ~TcxDataSummaryGroup() override;
  // The links and the summary items are made with the summary's classes when the group first
  // joins its collection (collections make their items before adding them).
  void SetCollection(TCollection* Value) override;
  void Assign(TPersistent* Source) override;
  TcxDataSummaryGroupItemLinks* Links() const { return FLinks.get(); }
  void SetLinks(TcxDataSummaryGroupItemLinks* Value) { FLinks->Assign(Value); }
  TcxDataGroupSummaryItems* SummaryItems() const { return FSummaryItems.get(); }
  void SetSummaryItems(TcxDataGroupSummaryItems* Value) { FSummaryItems->Assign(Value); }
  TcxDataSummaryGroups* SummaryGroups() const;
  void RaiseChanged() { Changed(true); }

private:
  void CreateCollections(TcxDataSummary* Summary);
  std::unique_ptr<TcxDataSummaryGroupItemLinks> FLinks;
  std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

class TcxDataSummaryGroups : public TCollection {
  DECLARE_CLASS(TcxDataSummaryGroups, TCollection)
public:
  explicit TcxDataSummaryGroups(TcxDataSummary* ASummary);
  TPersistent* GetOwner() override;
  TcxDataSummaryGroup* Add() { return AddAs<TcxDataSummaryGroup>(); }
  TcxDataSummaryGroup* Items(int Index) const { return ItemAs<TcxDataSummaryGroup>(Index); }
  TcxDataSummaryGroup* FindByItemLink(TObject* Item) const; // the first whose links hold it
  TcxDataSummary* Summary() const { return FSummary; }

protected:
  void Update(TCollectionItem* Item) override; // recalculates

private:
  TcxDataSummary* FSummary;
};

class TcxDataSummary : public TPersistent {
  DECLARE_CLASS(TcxDataSummary, TPersistent)
public:
  using FactoryArg = TcxCustomDataController;
  explicit TcxDataSummary(TcxCustomDataController* ADataController);
  ~TcxDataSummary() override;
  void Assign(TPersistent* Source) override; // inside one update: collections, options, events
  TPersistent* GetOwner() override;

  // Sized to the item count: counts 0, values Unassigned.
  virtual void InitValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts,
                          std::vector<Variant>& AValues);
  // Adds the records at record-list positions AFirst .. ALast.
  virtual void CalculateRange(TcxDataSummaryItems* AItems, int AFirst, Variant& ADestination,
                              std::vector<Variant>& AValues, std::vector<int>& ACounts, int ALast);
  // View only: a redisplay; else a recalculation (ignored while locked or in OnAfterSummary).
  virtual void Changed(bool AViewOnly);
  virtual void DoAfterSummary();
  virtual void FinalizeValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount);
  virtual void AccumulateValue(TcxDataSummaryItem* AItem, int ARecordIndex, int& ACount,
                               Variant& AValue);
  virtual void FinishValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts,
                            Variant& AResult, std::vector<Variant>& AValues);
  // The record at a record-list position; with soSelectedRecords -1 unless a data row of the
  // record is selected.
  virtual int GetRecordIndex(int APosition);
  virtual TcxDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass();
  virtual TcxDataSummaryItemClass GetSummaryItemClass();
  virtual bool IsValidIndex(const Variant& AValues, int AIndex);
  virtual void NotifySummaryChanged(bool AViewOnly);
  virtual void CopyEventHandlers(TcxDataSummary* Source);
  virtual void Calculate(); // footer, groups, OnAfterSummary
  virtual void CalculateFooterSummary();
  virtual void CalculateGroupSummary();

  void BeginUpdate();
  void EndUpdate();    // recalculates
  void CancelUpdate(); // nothing recalculated
  void RemoveField(TcxCustomDataField* Field);

  Variant GetFooterSummaryValue(int AIndex);
  AnsiString GetFooterSummaryText(int AIndex);
  TcxDataGroupSummaryItems* GetGroupSummaryItems(int ALevel); // null outside the levels
  Variant GetGroupSummaryValues(int AGroupIndex);             // Unassigned for -1
  AnsiString GetGroupSummaryText(int ARowIndex);
  Variant GetGroupFooterSummaryValue(int ARowIndex, int ALevel, int AIndex);
  int GetGroupFooterSummaryIndex(int ALevel, TObject* AItem);
  AnsiString GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex);

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxDataGroupSummaryItems* DefaultGroupSummaryItems() const { return FDefaultGroupItems.get(); }
  void SetDefaultGroupSummaryItems(TcxDataGroupSummaryItems* Value) {
    FDefaultGroupItems->Assign(Value);
  }
  TcxDataFooterSummaryItems* FooterSummaryItems() const { return FFooterItems.get(); }
  void SetFooterSummaryItems(TcxDataFooterSummaryItems* Value) { FFooterItems->Assign(Value); }
  TcxDataSummaryGroups* SummaryGroups() const { return FSummaryGroups.get(); }
  void SetSummaryGroups(TcxDataSummaryGroups* Value) { FSummaryGroups->Assign(Value); }
  const Variant& FooterSummaryValues() const { return FFooterValues; }
  TcxSummaryOptions Options() const { return FOptions; }
  void SetOptions(TcxSummaryOptions Value);
  TcxAfterSummaryEvent OnAfterSummary() const { return FOnAfterSummary; }
  void SetOnAfterSummary(TcxAfterSummaryEvent Value) { FOnAfterSummary = Value; }
  bool Destroying() const { return FDestroying; }

private:
  // One set of items accumulating over a range: the footer's, or the current group's of a level.
  struct TSweep {
    TcxDataSummaryItems* Items;
    Variant* Destination;
    std::vector<Variant>* Values;
    std::vector<int>* Counts;
  };
  // CalculateRange of every sweep over [First, Last], a block of positions at a time: the values
  // of the block's records are read once per field into the cache, which AccumulateValue reads.
  void CalculateSweeps(const std::vector<TSweep>& Sweeps, int First, int Last);
  // Every level's groups in one walk (with the footer's sweep when given).
  void CalculateGroups(TSweep* Footer);
  // Footer and groups may be summed in one sweep: grouped, not in grid mode, no OnSummary.
  bool CanCalculateTogether();
  // The one sweep without variants, when this is no descendant and every summed field is a
  // stored integer or float (see the .cpp); false, with nothing changed, otherwise.
  bool CalculateTyped();
  const Variant* CachedValue(int RecordIndex, TcxCustomDataField* Field) const;
  TcxCustomDataController* FDataController; // not owned
  std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupItems;
  bool FDestroying = false;
  std::unique_ptr<TcxDataFooterSummaryItems> FFooterItems;
  Variant FFooterValues;
  bool FInAfterSummary = false;
  int FLockCount = 0;
  TcxSummaryOptions FOptions;
  std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
  TcxAfterSummaryEvent FOnAfterSummary;
  // With soSelectedRecords, during a calculation: which records have a selected data row.
  std::vector<bool> FSelectedRecords;
  // The values of a block of record-list positions during a calculation (see CalculateSweeps).
  std::vector<TcxCustomDataField*> FCacheFields;
  std::vector<std::vector<Variant>> FCacheValues; // per field, per position of the block
  std::vector<int> FCacheRecords;                 // the block's records
  int FCacheFirst = 0;
  int FCurrentPosition = -1;                    // the position CalculateRange is at
  TcxDataSummaryItems* FCurrentItems = nullptr; // the items CalculateRange accumulates
};
