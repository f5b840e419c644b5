// Collections and the class registry.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/classes/Classes.h"
#include "platform/classes/Classes_internal.h"
#include "platform/rtl/Exceptions.h"

// ---------------------------------------------------------------------------------------------
// TCollectionItem

IMPLEMENT_CLASS_FACTORY(TCollectionItem, TPersistent)

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

// By now the derived part of the item is destroyed, so the cnExtracting notification that follows
// from here may only use what TCollectionItem itself holds.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// The old collection is left before the new one is tried, so an item whose class the new one
// refuses ends up in no collection.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& l = FCollection->FItems;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

// A negative Value is ignored, while one past the end is clamped by MoveItem. The whole collection
// is reported because the items between the two positions shift as well.
void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || Value < 0 || cur == Value) return;
  FCollection->MoveItem(cur, Value);
  Changed(true);
}

AnsiString TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const AnsiString&) { Changed(false); }

AnsiString TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

// A change made during an update is not recorded per item; the outermost EndUpdate reports the
// whole collection instead.
void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------------------------
// TCollection

IMPLEMENT_CLASS(TCollection, TPersistent)
IMPLEMENT_CLASS(TOwnedCollection, TCollection)

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {
  if (!ItemClass || !ItemClass->InheritsFrom(TCollectionItem::StaticClass()) ||
      !TClassRef<TCollectionItem>(ItemClass).CanCreate())
    throw EInvalidOperation("TCollection needs a constructible TCollectionItem class");
}

// Each delete shrinks FItems through ~TCollectionItem and RemoveItem, which is what ends the loop.
// Notify reaches only TCollection's own empty version here, so a derived class that must hear of
// the removals has to call Clear in its own destructor.
TCollection::~TCollection() {
  FUpdateCount = 1; // no Update calls while the items go
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[size_t(Index)];
}

TCollectionItem* TCollection::Add() {
  // Built outside any collection and added once complete, so that Notify(cnAdded) and Update
  // see a whole item of the final class.
  // Not the collection's until SetCollection succeeds: freed if it fails.
  std::unique_ptr<TCollectionItem> item = TClassRef<TCollectionItem>(FItemClass).Create();
  item->SetCollection(this);
  return item.release();
}

// Appends, then moves: with three items, Insert(1) adds at 3 and moves 3 to 1. Notify(cnAdded)
// therefore still sees the item at the end, and a negative Index leaves it there.
TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still whole and listed; the delete then brings cnExtracting from
  // RemoveItem.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  // Clearing an empty collection returns before the guard, so it causes no Update.
  if (FItems.empty()) return;
  TUpdateGuard<TCollection> guard(this);
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    Notify(item, cnDeleting);
    delete item;
  }
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An unmatched call cannot take the count below zero, but it still triggers an Update.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* i : FItems)
    if (i->FID == ID) return i;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, Clear would destroy the very items about to be copied.
  if (src == this) return;
  TUpdateGuard<TCollection> guard(this);
  Clear();
  // The copies are of this collection's item class, whatever the source's is, and get new IDs.
  for (TCollectionItem* i : src->FItems) Add()->Assign(i);
}

// An owner with path "Grid" whose published property "Columns" holds this collection gives
// "Grid.Columns", and its item 2 "Grid.Columns[2]". The class name stands in when no such property
// is found.
AnsiString TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  AnsiString ownerPath = owner->GetNamePath();
  if (ownerPath.empty()) return ClassName();
  // The name of the owner's property that holds this collection.
  for (PPropInfo p : GetPropList(owner))
    if (p->Kind() == tkClass && GetObjectProp(owner, p) == this) return ownerPath + "." + p->Name();
  return ClassName();
}

void TCollection::Update(TCollectionItem*) {}
void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  // Checked before anything changes, so a refused item leaves the list and the ID counter as they
  // were.
  if (!Item->InheritsFrom(FItemClass))
    throw EInvalidOperation(AnsiString("Cannot add a ") + Item->ClassName() + " to a " +
                            ClassName() + " of " + FItemClass->Name);
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count up and are not reused after a removal; an item that leaves and comes back gets a new
  // one.
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Told first, while the item still has its index and collection; Update runs only after it is
  // unlinked.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

// To is the final position, counted after the item is taken out: moving 0 to 2 in A B C D gives B
// C D, then B C A D. Neither index may be negative, which SetIndex ensures.
void TCollection::MoveItem(int From, int To) {
  To = std::min(To, Count() - 1);
  TCollectionItem* item = FItems[size_t(From)];
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, item);
}

// ---------------------------------------------------------------------------------------------
// Class registry

namespace {
struct LowerLess {
  bool operator()(const AnsiString& a, const AnsiString& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto l = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
      return static_cast<unsigned char>(l(x)) < static_cast<unsigned char>(l(y));
    });
  }
};
struct Registry {
  // Not recursive: a function holding it must not call another registry function that locks.
  std::mutex Lock;
  std::map<AnsiString, TClass, LowerLess> ByName;
  std::set<TClass> Named;     // registered themselves, not only as an ancestor of one that was
  std::vector<TClass> Groups; // StartClassGroup bases, in order
  std::map<TClass, TClass> GroupOf; // GroupDescendentsWith
};
// Built on first call, so classes can be registered during static initialisation, whatever the
// order of the source files.
Registry& Reg() {
  static Registry r;
  return r;
}
} // namespace

void RegisterClass(TClass AClass) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  for (TClass c = AClass; c && c != TPersistent::StaticClass(); c = c->Parent) {
    auto it = r.ByName.find(c->Name);
    if (it != r.ByName.end()) {
      // The walk goes on past a known class, because UnRegisterClass may have removed one of its
      // ancestors alone.
      if (it->second == c) continue;
      throw EFilerError(AnsiString("A class named ") + c->Name + " already exists");
    }
    r.ByName.emplace(c->Name, c);
  }
  r.Named.insert(AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  auto it = r.ByName.find(AClass->Name);
  // Only an entry for this very class goes, not another class under the same name; its ancestors
  // stay registered.
  if (it != r.ByName.end() && it->second == AClass) r.ByName.erase(it);
  r.Named.erase(AClass);
}

void UnRegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) UnRegisterClass(c);
}

TClass GetClass(const AnsiString& ClassName) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  auto it = r.ByName.find(ClassName);
  return it == r.ByName.end() ? nullptr : it->second;
}

// Returns a copy in name order, so the caller can walk it without holding the lock.
std::vector<TClass> detail::RegisteredClasses() {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  std::vector<TClass> out;
  out.reserve(r.ByName.size());
  for (const auto& e : r.ByName) out.push_back(e.second);
  return out;
}

std::vector<TClass> detail::ClassesRegisteredThemselves() {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  std::vector<TClass> out;
  for (const auto& e : r.ByName)
    if (r.Named.count(e.second)) out.push_back(e.second);
  return out;
}

TClass FindClass(const AnsiString& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound("Class " + ClassName + " not found");
  return c;
}

void StartClassGroup(TClass AClass) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  if (std::find(r.Groups.begin(), r.Groups.end(), AClass) == r.Groups.end())
    r.Groups.push_back(AClass);
}

void GroupDescendentsWith(TClass AClass, TClass AClassGroup) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  r.GroupOf[AClass] = AClassGroup;
}

TClass ActivateClassGroup(TClass AClass) { return AClass; }

// The nearest class in the ancestry decides, starting with AClass itself; at each level a
// GroupDescendentsWith entry wins over a StartClassGroup base. Null when neither is found.
TClass ClassGroupOf(TClass AClass) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.Lock);
  for (TClass c = AClass; c; c = c->Parent) {
    auto it = r.GroupOf.find(c);
    if (it != r.GroupOf.end()) return it->second;
    if (std::find(r.Groups.begin(), r.Groups.end(), c) != r.Groups.end()) return c;
  }
  return nullptr;
}
