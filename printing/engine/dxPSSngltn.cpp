/*
 * Builds, looks up and frees the process-wide singletons. A request goes to the factory's list
 * first; a missing instance is made, registered and then initialised, and a failure on the way
 * destroys it again. The factory is held in GFactory instead of its own list, so it has its own
 * GetInstance and its own unregistering. Destroying the factory drains the list, and a static
 * object does this at process end.
 */
#include "printing/engine/dxPSSngltn.h"

#include <algorithm>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSRes.h"

IMPLEMENT_CLASS(EdxPSSingleton, Exception)
IMPLEMENT_CLASS(TBasedxPSSingleton, TObject)
IMPLEMENT_CLASS(TdxPSSingletonFactory, TBasedxPSSingleton)

namespace {

TdxPSSingletonFactory* GFactory = nullptr;

[[noreturn]] void RaiseIllegalAccessCode(int AccessCode) {
  throw EdxPSSingleton(Format(LoadResString(&sdxIllegalAccessCode), {AccessCode}));
}

// Releases the factory, and with it every singleton, when the process ends.
struct TFactoryTeardown {
  ~TFactoryTeardown() { TdxPSSingletonFactory::ReleaseInstance(); }
} GFactoryTeardown;

} // namespace

TBasedxPSSingleton::TInstanceKey TBasedxPSSingleton::Refuse(TClass Class) {
  throw EdxPSSingleton(Format(LoadResString(&sdxInvalidSingletonAccess), {Class->Name}));
}

TBasedxPSSingleton* TBasedxPSSingleton::GetInstance(TClass Class, int AccessCode,
                                                    TBasedxPSSingleton* (*Make)()) {
  if (AccessCode != 0 && AccessCode != 1) RaiseIllegalAccessCode(AccessCode);
  if (TdxPSSingletonFactory* factory = TdxPSSingletonFactory::GetInstance(0)) {
    int index = factory->IndexOfClass(Class);
    if (index >= 0) return factory->Items(index);
  }
  if (AccessCode == 0) return nullptr;
  // Registration comes before InitializeInstance, so an initialiser that asks for its own class
  // finds this instance instead of building a second one.
  TBasedxPSSingleton* instance = Make();
  bool ready = false;
  // If either step throws, the half-built instance is finalised, unregistered and deleted.
  // FinalizeInstance can therefore meet an instance that was never fully initialised, and Remove
  // accepts one that is not listed.
  TScopeExit undo([&] {
    if (!ready) instance->DestroyInstance();
  });
  instance->RegisterInstance();
  instance->InitializeInstance();
  ready = true;
  return instance;
}

void TBasedxPSSingleton::RegisterInstance() { TdxPSSingletonFactory::Instance()->Add(this); }

void TBasedxPSSingleton::UnregisterInstance() {
  if (TdxPSSingletonFactory* factory = TdxPSSingletonFactory::GetInstance(0)) factory->Remove(this);
}

void TBasedxPSSingleton::DestroyInstance() {
  FinalizeInstance();
  UnregisterInstance();
  delete this;
}

// ---------------------------------------------------------------------------------------------

TdxPSSingletonFactory::TdxPSSingletonFactory(TInstanceKey Key) : TBasedxPSSingleton(Key) {}

TdxPSSingletonFactory::~TdxPSSingletonFactory() { delete FItems; }

TdxPSSingletonFactory* TdxPSSingletonFactory::GetInstance(int AccessCode) {
  switch (AccessCode) {
  case 0: return GFactory;
  case 1:
    // Assigned here because the factory's RegisterInstance does nothing.
    if (!GFactory) GFactory = static_cast<TdxPSSingletonFactory*>(Make<TdxPSSingletonFactory>());
    return GFactory;
  case 2: GFactory = nullptr; return nullptr;
  default: RaiseIllegalAccessCode(AccessCode);
  }
}

void TdxPSSingletonFactory::ReleaseInstance() {
  if (GFactory) GFactory->DestroyInstance();
}

TBasedxPSSingleton* TdxPSSingletonFactory::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return (*FItems)[size_t(Index)];
}

int TdxPSSingletonFactory::IndexOfClass(TClass Class) const {
  auto it = std::find(FClasses.begin(), FClasses.end(), Class);
  return it == FClasses.end() ? -1 : int(it - FClasses.begin());
}

void TdxPSSingletonFactory::Add(TBasedxPSSingleton* Instance) {
  if (!FItems) FItems = new std::vector<TBasedxPSSingleton*>();
  FItems->push_back(Instance);
  FClasses.push_back(Instance->ClassType());
}

// Erases the same index from both vectors to keep them aligned.
void TdxPSSingletonFactory::Remove(TBasedxPSSingleton* Instance) {
  if (!FItems) return;
  for (size_t i = FItems->size(); i-- > 0;)
    if ((*FItems)[i] == Instance) {
      FItems->erase(FItems->begin() + std::ptrdiff_t(i));
      FClasses.erase(FClasses.begin() + std::ptrdiff_t(i));
    }
  if (FItems->empty()) FreeAndNil(FItems);
}

// Runs after FinalizeInstance: the leaving singletons find the factory through GetInstance(0), so
// GFactory must stay set until the list is empty.
void TdxPSSingletonFactory::UnregisterInstance() {
  if (GFactory == this) GetInstance(2);
}

// Count() is read anew each round, so a singleton created while another is being finalised is
// freed too.
void TdxPSSingletonFactory::FinalizeInstance() {
  // Each singleton removes itself from the list as it goes.
  while (Count() > 0) Items(Count() - 1)->DestroyInstance();
}

TdxPSSingletonFactory* dxPSSingletonFactory() { return TdxPSSingletonFactory::Instance(); }
