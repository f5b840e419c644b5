/*
 * Provides shared building blocks for the grid: a component base with design-time links, an owning
 * object list, two class registries, a lookup of resource records by key, and a calculator that
 * shares a width among items. The parts are mostly independent of each other. The index accessors
 * of the lists all go through CheckIndex and raise EListError for a bad index. The class list
 * depends on the order of its entries, which Register maintains and Find relies on.
 */
#include "grid/foundation/cxClasses.h"

#include <map>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
[[noreturn]] void IndexError(int Index) {
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}
template <class V> void CheckIndex(const V& Items, int Index) {
  // Negative indexes are refused here, before the callers cast the index to size_t.
  if (Index < 0 || Index >= int(Items.size())) IndexError(Index);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxInterfacedPersistent
IMPLEMENT_CLASS_FACTORY(TcxInterfacedPersistent, TInterfacedPersistent)

TcxInterfacedPersistent* CreateInterfacedPersistent(TClass AClass, TPersistent* AOwner) {
  // The tests run left to right: null first, then descent, and only then whether the class can be
  // built with an owner. The caller owns the object returned.
  if (!AClass || !AClass->InheritsFrom(TcxInterfacedPersistent::StaticClass()) ||
      !TClassRef<TcxInterfacedPersistent, TPersistent>(AClass).CanCreate())
    throw EInvalidCast(Format("CreateInterfacedPersistent: %s cannot be built with an owner",
                              {AnsiString(AClass ? AClass->Name : "nil")}));
  return TClassRef<TcxInterfacedPersistent, TPersistent>(AClass).Create(AOwner).release();
}

// ---------------------------------------------------------------------------------------------
// TcxComponent
BEGIN_PUBLISHED(TcxComponent, TComponent)
  PUBLISH_PROPERTY(FakeComponentLink1)
  PUBLISH_PROPERTY(FakeComponentLink2)
  PUBLISH_PROPERTY(FakeComponentLink3)
END_PUBLISHED(TcxComponent, TComponent)

void TcxComponent::BeforeDestruction() {
  // Sets the destroying state before the inherited work, unless it is already set;
  // UpdateDesignTimeLinks stops assigning links once it sees that state.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  inherited::BeforeDestruction();
}

void TcxComponent::Loaded() {
  inherited::Loaded();
  UpdateDesignTimeLinks();
}

// Adds nothing; a descendant that has links to show overrides it and fills the list.
void TcxComponent::GetDesignTimeLinks(std::vector<TComponent*>&) {}

void TcxComponent::UpdateDesignTimeLinks() {
  TComponentState state = ComponentState();
  // Links are kept only at design time, for an owned component that is not being destroyed.
  if (!state.Contains(csDesigning) || state.Contains(csDestroying) || !Owner()) return;
  std::vector<TComponent*> list;
  GetDesignTimeLinks(list);
  // Every slot is written: those past the end of the list become null, so a dropped link does not
  // linger. List entries beyond DesignTimeLinkCount are ignored.
  for (int i = 0; i < DesignTimeLinkCount; ++i)
    SetLink(i, i < int(list.size()) ? list[size_t(i)] : nullptr);
}

void TcxComponent::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The links refer to other components, so each one is passed the notice as well.
  for (TComponentRef<TComponent>& link : FLinks) link.Notification(AComponent, Operation);
}

// ---------------------------------------------------------------------------------------------
// TcxObjectList
IMPLEMENT_CLASS_FACTORY(TcxObjectList, TObject)

TcxObjectList::~TcxObjectList() { TcxObjectList::Clear(); }

int TcxObjectList::Add(TObject* AObject) {
  // The list takes ownership and Clear deletes each entry, so the same object must not be added
  // twice.
  FItems.push_back(AObject);
  return int(FItems.size()) - 1;
}

void TcxObjectList::Clear() {
  // Taken out first, so that an object whose destructor looks at the list sees it empty.
  std::vector<TObject*> items;
  items.swap(FItems);
  for (TObject* o : items) delete o;
}

TObject* TcxObjectList::Items(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[size_t(Index)];
}

// ---------------------------------------------------------------------------------------------
// TcxRegisteredClassList
IMPLEMENT_CLASS_FACTORY(TcxRegisteredClassList, TObject)

bool TcxRegisteredClassList::Find(TClass AClass, int& Index) const {
  // Entries keep ancestors before their descendants, so walking from the end meets the nearest
  // ancestor first, and the newest entry among equal classes.
  for (int i = int(FEntries.size()) - 1; i >= 0; --i) {
    TClass c = FEntries[size_t(i)].ItemClass;
    if (AClass->InheritsFrom(c)) {
      Index = i;
      return true;
    }
    // On a miss, Index ends at the first descendant of AClass, or keeps the caller's value if
    // there is none; Register uses it as the insertion point.
    if (c->InheritsFrom(AClass)) Index = i;
  }
  return false;
}

void TcxRegisteredClassList::Register(TClass AClass, TClass AValue) {
  int index = -1;
  TEntry entry{AClass, AValue};
  // Keeps ancestors before descendants. With A, C in the list, C derived from B and B from A,
  // registering B finds A at 0 and inserts at 1, giving A, B, C. A class with no listed ancestor
  // goes before its first descendant, or to the end.
  if (Find(AClass, index)) FEntries.insert(FEntries.begin() + index + 1, entry);
  else if (index == -1) FEntries.push_back(entry);
  else FEntries.insert(FEntries.begin() + index, entry);
}

void TcxRegisteredClassList::Unregister(TClass AClass, TClass AValue) {
  // Walks backwards so that erasing does not shift entries still to be visited. Every entry with
  // exactly this pair goes; other values for the class stay.
  for (int i = int(FEntries.size()) - 1; i >= 0; --i)
    if (FEntries[size_t(i)].ItemClass == AClass && FEntries[size_t(i)].Value == AValue)
      FEntries.erase(FEntries.begin() + i);
}

TClass TcxRegisteredClassList::FindClass(TClass AClass) const {
  int index = -1;
  return Find(AClass, index) ? FEntries[size_t(index)].Value : nullptr;
}

const TcxRegisteredClassList::TEntry& TcxRegisteredClassList::Items(int Index) const {
  CheckIndex(FEntries, Index);
  return FEntries[size_t(Index)];
}

// ---------------------------------------------------------------------------------------------
// TcxRegisteredClasses
IMPLEMENT_CLASS(TcxRegisteredClasses, TObject)

int TcxRegisteredClasses::IndexOf(TClass AClass) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].ItemClass == AClass) return int(i);
  return -1;
}

void TcxRegisteredClasses::Register(TClass AClass, const AnsiString& ADescription) {
  // A class already listed keeps its first description, and is not passed to RegisterClass again.
  if (IndexOf(AClass) >= 0) return;
  FItems.push_back({ADescription, AClass});
  if (FRegisterClasses) ::RegisterClass(AClass);
}

void TcxRegisteredClasses::Unregister(TClass AClass) {
  int i = IndexOf(AClass);
  // Removes only this list's entry; a class that is not listed is ignored.
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

TClass TcxRegisteredClasses::Items(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[size_t(Index)].ItemClass;
}

const AnsiString& TcxRegisteredClasses::Descriptions(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[size_t(Index)].Description;
}

TClass TcxRegisteredClasses::FindByClassName(const AnsiString& AClassName) const {
  for (const TItem& item : FItems)
    if (AClassName == item.ItemClass->Name) return item.ItemClass;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Resource texts and small functions

// The platform's loader consults the one override list that SetResourceString fills, before
// the message catalogues and the built-in text; the grid family's texts are records like any
// other, so its loader is that one.
AnsiString GetResourceString(const TResStringRec* ResString) { return LoadResString(ResString); }

namespace {
std::map<std::string, const TResStringRec*>& RegisteredResourceStrings() {
  // Built on first use, so registration also works from static initialisers that run earlier than
  // this file's own.
  static std::map<std::string, const TResStringRec*> records;
  return records;
}
} // namespace

void RegisterResourceStrings(std::initializer_list<const TResStringRec*> ARecords) {
  // Stores the pointers, so the records must outlive the map. A key registered again replaces the
  // earlier record.
  for (const TResStringRec* rec : ARecords) RegisteredResourceStrings()[rec->Key] = rec;
}

const TResStringRec* FindRegisteredResourceString(const char* AKey) {
  auto it = RegisteredResourceStrings().find(AKey);
  return it == RegisteredResourceStrings().end() ? nullptr : it->second;
}

// For a non-negative A and a positive B: 7 by 2 gives 4, and 8 by 2 gives 4 as well.
Integer DivRoundUp(Integer A, Integer B) { return A / B + (A % B != 0 ? 1 : 0); }

// ---------------------------------------------------------------------------------------------
// TcxAutoWidthItem, TcxAutoWidthObject
IMPLEMENT_CLASS_FACTORY(TcxAutoWidthItem, TObject)
IMPLEMENT_CLASS(TcxAutoWidthObject, TObject)

TcxAutoWidthObject::TcxAutoWidthObject(int Capacity) {
  if (Capacity > 0) FItems.reserve(size_t(Capacity));
}

TcxAutoWidthObject::~TcxAutoWidthObject() {
  for (size_t i = FItems.size(); i-- > 0;) delete FItems[i];
}

TcxAutoWidthItem* TcxAutoWidthObject::AddItem() {
  // Room is made before the item is created, so push_back cannot fail and leak it.
  FItems.reserve(FItems.size() + 1);
  FItems.push_back(new TcxAutoWidthItem);
  return FItems.back();
}

TcxAutoWidthItem* TcxAutoWidthObject::Items(int Index) const {
  CheckIndex(FItems, Index);
  return FItems[size_t(Index)];
}

Integer TcxAutoWidthObject::Width() const {
  Integer sum = 0;
  for (const TcxAutoWidthItem* item : FItems) sum += item->Width;
  return sum;
}

// Passes share what is left among the items not yet decided, each by the cumulative rounding
// MulDiv(seen + Width) - MulDiv(seen), so that a pass's shares add up to the pass's width. A
// normal pass holds every item whose share does not exceed its minimum at that minimum; the
// first pass that holds nothing is followed by a final pass that assigns the shares.
void TcxAutoWidthObject::Calculate() {
  // Undecided items must enter with AutoWidth at -1. Take widths 100, 100, 200 with 200 available
  // and a minimum of 80 on the first only. The first share is 50, so that item is held at 80,
  // leaving 120 for a total of 300. The next pass computes 40 and 80 and holds nothing; the final
  // pass assigns them, and 80 + 40 + 80 gives 200.
  Integer available = FAvailableWidth;
  Integer total = Width();
  for (TcxAutoWidthItem* item : FItems)
    if (item->Fixed) {
      item->AutoWidth = item->Width;
      available -= item->Width;
      total -= item->Width;
    }
  bool final = false;
  bool pinned;
  do {
    // Frozen for the pass: available and total shrink as items are held, but all shares of one
    // pass must use the same ratio.
    const Integer passAvailable = available, passTotal = total;
    Integer seen = 0;
    pinned = false;
    for (TcxAutoWidthItem* item : FItems) {
      if (item->AutoWidth != -1) continue;
      // Three items of width 1 sharing 100 get 33, 34 and 33, since the running ends round to 33,
      // 67 and 100; rounding each alone would lose one.
      Integer share = MulDiv(seen + item->Width, passAvailable, passTotal) -
                      MulDiv(seen, passAvailable, passTotal);
      if (final) {
        item->AutoWidth = share;
      } else if (item->MinWidth >= share) {
        item->AutoWidth = item->MinWidth;
        available -= item->MinWidth;
        total -= item->Width;
        pinned = true;
      }
      // Items held in this pass still count here, because passTotal includes them.
      seen += item->Width;
    }
    // Turns on the final pass after one that held nothing, and turns it off after the final pass,
    // which ends the loop. A total of zero also ends it, when no undecided width is left.
    if (!pinned) final = !final;
  } while (total != 0 && (pinned || final));
}
