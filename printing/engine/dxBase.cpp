/*
 * Gives persistent objects nested update locks, copying and a streamed form, and keeps lists of
 * registered classes with a lookup of the item class that serves a given class. Saving and loading
 * wrap the object in a temporary component, because the stream functions work on components. The
 * class lists raise a version number when they are touched, and the class map drops its remembered
 * answers once that number differs from the one they were found under. A list exists from
 * InitializeInstance to FinalizeInstance, so registering is valid only between the two.
 */
#include "printing/engine/dxBase.h"

#include <algorithm>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TdxBaseObject, TPersistent)
IMPLEMENT_CLASS(TdxCustomCache, TObject)
IMPLEMENT_CLASS(TdxCustomClassFactory, TBasedxPSSingleton)
IMPLEMENT_CLASS(TdxCustomClassMapItem, TObject)
IMPLEMENT_CLASS(TdxCustomClassMaps, TdxCustomClassFactory)

namespace {

[[noreturn]] void RaiseIndex(int Index) {
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}

// The carrier of a base object in the component stream form.
class TdxSaver : public TComponent {
  DECLARE_CLASS(TdxSaver, TComponent)
public:
  explicit TdxSaver(TComponent* AOwner) : TComponent(AOwner) {}
  TPersistent* Persistent() const { return FPersistent; }
  void SetPersistentObject(TPersistent* Value) { FPersistent = Value; }

private:
  // Borrowed, not owned: the saver lives on the stack of one save or load and leaves the object
  // alone when it goes.
  TPersistent* FPersistent = nullptr;
};

} // namespace

BEGIN_PUBLISHED(TdxSaver, TComponent)
  PUBLISH_PROPERTY_READONLY(Persistent)
END_PUBLISHED(TdxSaver, TComponent)

// ---------------------------------------------------------------------------------------------

void TdxBaseObject::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (auto* source = dynamic_cast<TdxBaseObject*>(Source)) {
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    DoAssign(source);
    return;
  }
  inherited::Assign(Source);
}

// The base copies nothing; the update count and OnLockUpdate stay with the object they belong to.
void TdxBaseObject::DoAssign(TdxBaseObject*) {}

std::unique_ptr<TdxBaseObject> TdxBaseObject::Clone() {
  // ClassType is the run-time class, so a descendant called through a base pointer yields a
  // descendant.
  std::unique_ptr<TdxBaseObject> copy = TClassRef<TdxBaseObject>(ClassType()).Create();
  copy->Assign(this);
  return copy;
}

bool TdxBaseObject::IsEqual(const TdxBaseObject* Other) const {
  // The test has a direction: a base object accepts a descendant as Other, while the descendant
  // rejects the base object.
  return Other && Other->InheritsFrom(ClassType());
}

void TdxBaseObject::BeginUpdate() {
  // LockUpdate(true) runs before the count rises, so IsUpdateLocked is still false inside it.
  if (FUpdateCount == 0) LockUpdate(true);
  ++FUpdateCount;
}

void TdxBaseObject::EndUpdate() {
  if (FUpdateCount == 0) return;
  // The count drops first, so LockUpdate(false) finds the object unlocked and an override may send
  // what it held back.
  if (--FUpdateCount == 0) LockUpdate(false);
}

void TdxBaseObject::CancelUpdate() {
  // After two BeginUpdate calls, a CancelUpdate and an EndUpdate, the count goes 2, 1, 0 and the
  // EndUpdate still fires LockUpdate(false). Had the cancel come last, nothing would fire.
  if (FUpdateCount > 0) --FUpdateCount;
}

void TdxBaseObject::LockUpdate(bool Locked) {
  if (OnLockUpdate) OnLockUpdate(this, Locked);
}

void TdxBaseObject::SaveToStream(TStream* Stream) {
  TdxSaver saver(nullptr);
  saver.SetPersistentObject(this);
  WriteComponent(Stream, &saver);
}

void TdxBaseObject::LoadFromStream(TStream* Stream) {
  TdxSaver saver(nullptr);
  // Set before reading, so that the streamed properties have this object to go into; Persistent is
  // published read-only.
  saver.SetPersistentObject(this);
  ReadComponent(Stream, &saver);
}

void TdxBaseObject::SaveToFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TdxBaseObject::LoadFromFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  LoadFromStream(&stream);
}

// ---------------------------------------------------------------------------------------------

TdxObjectClass TdxClassList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseIndex(Index);
  return FItems[size_t(Index)];
}

int TdxClassList::IndexOf(TdxObjectClass Class) const {
  auto found = std::find(FItems.begin(), FItems.end(), Class);
  return found == FItems.end() ? -1 : int(found - FItems.begin());
}

void TdxClassList::Insert(int Index, TdxObjectClass Class) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) RaiseIndex(Index);
  FItems.insert(FItems.begin() + Index, Class);
}

void TdxClassList::Remove(TdxObjectClass Class) {
  int index = IndexOf(Class);
  if (index >= 0) FItems.erase(FItems.begin() + index);
}

TdxCustomCache::~TdxCustomCache() {
  for (TObject* item : FItems) delete item;
}

int TdxCustomCache::Add(std::unique_ptr<TObject> Object) {
  FItems.push_back(Object.release());
  return Count() - 1;
}

TObject* TdxCustomCache::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseIndex(Index);
  return FItems[size_t(Index)];
}

// ---------------------------------------------------------------------------------------------

TdxCustomClassFactory::TdxCustomClassFactory(TInstanceKey Key) : TBasedxPSSingleton(Key) {}

void TdxCustomClassFactory::InitializeInstance() {
  FItems = std::make_unique<TdxClassList>();
  // The count goes on across a finalize and a new initialize, so answers remembered from an
  // earlier list never match the new one.
  ++FVersion;
}

void TdxCustomClassFactory::FinalizeInstance() {
  FItems.reset();
  ++FVersion;
}

void TdxCustomClassFactory::Register(TdxObjectClass Class) {
  // A class listed already keeps its place instead of moving to the front. The version rises even
  // then, which costs a map no more than a fresh lookup.
  if (Class && FItems->IndexOf(Class) < 0) FItems->Insert(0, Class);
  ++FVersion;
}

void TdxCustomClassFactory::Unregister(TdxObjectClass Class) {
  FItems->Remove(Class);
  ++FVersion;
}

TdxObjectClass TdxCustomClassFactory::Items(int Index) const {
  // Without a list Count is 0, so every index is out of range.
  if (!FItems) RaiseIndex(Index);
  return FItems->Items(Index);
}

TdxCustomClassMaps::TdxCustomClassMaps(TInstanceKey Key) : TdxCustomClassFactory(Key) {}

TdxClassMapItemClass TdxCustomClassMaps::GetMapItemClass(TClass Class) const {
  if (!Class) return nullptr;
  if (FAnswersVersion != Version()) {
    FAnswers.clear();
    FAnswersVersion = Version();
  }
  for (const auto& [asked, answer] : FAnswers)
    if (asked == Class) return answer;
  TdxClassMapItemClass answer = FindMapItemClass(Class);
  // A null answer is remembered as well, so a class that no item serves does not repeat the walk.
  FAnswers.emplace_back(Class, answer);
  return answer;
}

TdxClassMapItemClass TdxCustomClassMaps::FindMapItemClass(TClass Class) const {
  TdxClassMapItemClass pick;
  TClass pickPair = nullptr;
  // From the oldest registration (the end) to the latest (the front): a more specific pairing
  // replaces a more general one, and among equal pairings the later met wins.
  for (int i = Count() - 1; i >= 0; --i) {
    TdxClassMapItemClass item = Items(i);
    TClass pair = item->PairClass();
    if (!pair || !Class->InheritsFrom(pair)) continue;
    // All candidates are Class or its ancestors, so they lie on one line of descent and can be
    // compared. Asked for TdxBaseObject with pairings for TObject and TPersistent, the walk ends
    // on TPersistent in either order: it replaces TObject, but TObject does not inherit from it
    // and cannot replace it.
    if (!pick || pair->InheritsFrom(pickPair)) {
      pick = item;
      pickPair = pair;
    }
    if (pickPair == Class) break;
  }
  return pick;
}
