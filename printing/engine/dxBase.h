#pragma once
// The persistent base object of the report engine (update locking, cloning, stream and file
// form), owning caches, class factories and class maps.
//
// Class maps pair map-item classes with the classes they serve: GetMapItemClass answers the
// item paired with the nearest registered ancestor of a class (the grid report link asks it for
// grid views, records and editor properties). Each registration maps one class reference to
// another; registering a class again changes nothing.

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "printing/engine/dxPSSngltn.h"

class TStream;

class TdxBaseObject : public TPersistent {
  DECLARE_CLASS(TdxBaseObject, TPersistent)
public:
  TdxBaseObject() = default;

  // Itself: nothing. Another base object: DoAssign inside an update bracket (closed also when
  // DoAssign raises). Anything else: the inherited assignment.
  void Assign(TPersistent* Source) override;
  // A new object of this object's class, assigned from it.
  std::unique_ptr<TdxBaseObject> Clone();
  // Other is of this object's class or a descendant; descendants compare their fields too.
  virtual bool IsEqual(const TdxBaseObject* Other) const;

  // BeginUpdate calls LockUpdate(true) on the way from 0 to 1, EndUpdate LockUpdate(false) on
  // the way back; a surplus EndUpdate does nothing; CancelUpdate leaves the level silently.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  bool IsUpdateLocked() const { return FUpdateCount > 0; }
  int UpdateCount() const { return FUpdateCount; }

  // The stream holds one component of class TdxSaver whose sub-object Persistent carries every
  // published property of this object.
  virtual void SaveToStream(TStream* Stream);
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToFile(const AnsiString& FileName);
  virtual void LoadFromFile(const AnsiString& FileName);

  TEvent<void(TObject* Sender, bool Locked)> OnLockUpdate;

protected:
  virtual void DoAssign(TdxBaseObject* Source);
  // Fires OnLockUpdate; descendants hold back change notifications while locked.
  virtual void LockUpdate(bool Locked);

private:
  Integer FUpdateCount = 0;
};

// A list of classes.
using TdxObjectClass = TClassRef<TObject>;
class TdxClassList {
public:
  int Count() const { return int(FItems.size()); }
  TdxObjectClass Items(int Index) const; // EListError out of range
  int IndexOf(TdxObjectClass Class) const;
  void Insert(int Index, TdxObjectClass Class);
  void Remove(TdxObjectClass Class);

private:
  std::vector<TdxObjectClass> FItems;
};

// A list of objects it owns; they are freed with it, first to last.
class TdxCustomCache : public TObject {
  DECLARE_CLASS(TdxCustomCache, TObject)
public:
  TdxCustomCache() = default;
  ~TdxCustomCache() override;
  int Add(std::unique_ptr<TObject> Object);
  int Count() const { return int(FItems.size()); }
  TObject* Items(int Index) const; // EListError out of range

private:
  std::vector<TObject*> FItems;
};

// A singleton list of classes, the latest registered first.
class TdxCustomClassFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxCustomClassFactory, TBasedxPSSingleton)
public:
  // Inserts the class at the front unless it is listed already.
  void Register(TdxObjectClass Class);
  void Unregister(TdxObjectClass Class);
  int Count() const { return FItems ? FItems->Count() : 0; }
  TdxObjectClass Items(int Index) const;

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;
  // Changes with every change of the list (what a cache of lookups is keyed by).
  int Version() const { return FVersion; }

private:
  std::unique_ptr<TdxClassList> FItems;
  int FVersion = 0;
};

// The class side of map items: the class an item class serves.
struct TdxClassMapItemSide {
  virtual ~TdxClassMapItemSide() = default;
  virtual TClass PairClass() const = 0;
};
template <class C> struct TdxClassMapItemSideFor : TdxClassMapItemSide {
  TClass PairClass() const override { return C::PairClass(); }
};

// The base of map items. Each item class says what it serves with a static PairClass, which
// its class side answers (null in the base).
class TdxCustomClassMapItem : public TObject {
  DECLARE_CLASS(TdxCustomClassMapItem, TObject)
public:
  using ClassSide = TdxClassMapItemSide;
  template <class C> using ClassSideFor = TdxClassMapItemSideFor<C>;
  static TClass PairClass() { return nullptr; }
};
using TdxClassMapItemClass = TClassRef<TdxCustomClassMapItem>;

class TdxCustomClassMaps : public TdxCustomClassFactory {
  DECLARE_PS_SINGLETON(TdxCustomClassMaps, TdxCustomClassFactory)
public:
  void Register(TdxClassMapItemClass ItemClass) { TdxCustomClassFactory::Register(ItemClass); }
  void Unregister(TdxClassMapItemClass ItemClass) { TdxCustomClassFactory::Unregister(ItemClass); }
  TdxClassMapItemClass Items(int Index) const {
    return TdxCustomClassFactory::Items(Index).Class();
  }
  // The item paired with Class or its nearest registered ancestor; null for null or none.
  TdxClassMapItemClass GetMapItemClass(TClass Class) const;

private:
  TdxClassMapItemClass FindMapItemClass(TClass Class) const;
  // The answers given since the list last changed: a report asks once for each cell, about a
  // few classes.
  mutable std::vector<std::pair<TClass, TdxClassMapItemClass>> FAnswers;
  mutable int FAnswersVersion = -1;
};
