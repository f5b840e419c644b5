// TComponent: ownership, names, notifications and the destruction protocol.

#include <algorithm>
#include <new>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
AnsiString NameKey(const AnsiString& Name) {
  AnsiString k = Name;
  for (char& c : k)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return k;
}

} // namespace

// IsValidIdent is the rtl's (SysUtils); Classes.h repeats its declaration for its callers.

BEGIN_PUBLISHED(TComponent, TPersistent)
  PUBLISH_PROPERTY_NOT_STORED(Name) // written in the object header, not as a property
  PUBLISH_PROPERTY_DEFAULT(Tag, 0)
END_PUBLISHED(TComponent, TPersistent)

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::operator delete(TComponent* Self, std::destroying_delete_t) {
  // The start of the complete object, for deallocation, taken while its type is still known.
  void* storage = dynamic_cast<void*>(Self);
  Self->BeforeDestruction();
  Self->~TComponent();
  ::operator delete(storage);
}

void TComponent::BeforeDestruction() {
  if (!FComponentState.Contains(csDestroying)) Destroying();
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

// Filer.cpp: pending cross-form references held by or for a component that goes.
void RemoveFixupReferences(TComponent* Component);

TComponent::~TComponent() {
  Destroying();
  // References still alive outside this component's members must not reach it any more.
  for (TComponentRefBase* r = FRefs; r; r = r->FNext) r->FHolder = nullptr;
  FRefs = nullptr;
  RemoveFixupReferences(this);
  // Free notifications: each partner is unlinked before it is told, so a partner that frees
  // further components from its Notification finds consistent lists.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    c->RemoveNotification(this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    Remove(c);
    delete c;
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& l = FOwner->FComponents;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& l = FOwner->FComponents;
  int cur = ComponentIndex();
  if (cur < 0) return;
  Value = std::clamp(Value, 0, int(l.size()) - 1);
  if (Value == cur) return;
  l.erase(l.begin() + cur);
  l.insert(l.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
  if (AName.empty()) return nullptr;
  auto it = FNameIndex.find(NameKey(AName));
  return it == FNameIndex.end() ? nullptr : it->second;
}

void TComponent::ChangeName(const AnsiString& NewName) {
  if (FOwner && !FName.empty()) {
    auto it = FOwner->FNameIndex.find(NameKey(FName));
    if (it != FOwner->FNameIndex.end() && it->second == this) FOwner->FNameIndex.erase(it);
  }
  FName = NewName;
  if (FOwner && !FName.empty()) FOwner->FNameIndex[NameKey(FName)] = this;
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                                const AnsiString& NewName) {
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this &&
      FindComponent(NewName))
    throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::SetName(const AnsiString& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.empty()) return;
  const TPublishedEntry* f = FindPublishedField(FOwner->ClassType(), FName);
  if (!f) return;
  if (!Enable) f->FieldSet(FOwner, nullptr);
  else if (InheritsFrom(f->FieldClass)) f->FieldSet(FOwner, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AnsiString(), AComponent->FName);
  ValidateInsert(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  AComponent->SetReference(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (!AComponent->FName.empty()) FNameIndex[NameKey(AComponent->FName)] = AComponent;
}

void TComponent::Remove(TComponent* AComponent) {
  // From the end: the destruction of owned components removes the last one first.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  if (!AComponent->FName.empty()) {
    auto n = FNameIndex.find(NameKey(AComponent->FName));
    if (n != FNameIndex.end() && n->second == AComponent) FNameIndex.erase(n);
  }
  AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // An owner passes every removal to each component it holds, so this runs for every pair of a
  // going component and its owner's others: the unlinking is skipped where neither side has a
  // link (csFreeNotification is set whenever FFreeNotifies holds one).
  if (Operation == opRemove && AComponent &&
      (FComponentState.Contains(csFreeNotification) ||
       AComponent->FComponentState.Contains(csFreeNotification)))
    RemoveFreeNotification(AComponent);
  // Walk from the end, re-clamping: a handler may free components of this list.
  for (size_t i = FComponents.size(); i > 0;) {
    --i;
    FComponents[i]->Notification(AComponent, Operation);
    if (i > FComponents.size()) i = FComponents.size();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  if (!FFreeNotifies.empty()) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  }
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::GetChildren(TGetChildProc, TComponent*) {}
void TComponent::SetChildOrder(TComponent*, int) {}
void TComponent::SetParentComponent(TComponent*) {}
void TComponent::Updating() { FComponentState.Include(csUpdating); }
void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::SetLoading(bool Loading) {
  if (Loading) FComponentState.Include(csLoading);
  else FComponentState.Exclude(csLoading);
}
void TComponent::SetReading(bool Reading) {
  if (Reading) FComponentState.Include(csReading);
  else FComponentState.Exclude(csReading);
}
void TComponent::SetWriting(bool Writing) {
  if (Writing) FComponentState.Include(csWriting);
  else FComponentState.Exclude(csWriting);
}
void TComponent::SetInline(bool Value) {
  if (Value) FComponentState.Include(csInline);
  else FComponentState.Exclude(csInline);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

AnsiString TComponent::GetNamePath() { return FName; }

bool TComponent::ExecuteAction(TBasicAction*) { return false; }
bool TComponent::UpdateAction(TBasicAction*) { return false; }

HRESULT TComponent::QueryInterface(const TGUID& IID, void** Obj) {
  *Obj = detail::CastToInterface(this, IID);
  return *Obj ? S_OK : E_NOINTERFACE;
}

TNotifyEvent ApplicationHandleException;

// ---------------------------------------------------------------------------------------------
// TComponentRefBase

TComponentRefBase::TComponentRefBase(TComponent* AHolder) : FHolder(AHolder) {
  if (!FHolder) return;
  FNext = FHolder->FRefs;
  FHolder->FRefs = this;
}

TComponentRefBase::~TComponentRefBase() {
  if (!FHolder) return;
  TComponentRefBase** link = &FHolder->FRefs;
  while (*link && *link != this) link = &(*link)->FNext;
  if (*link) *link = FNext;
  // A holder being destroyed unlinks in ~TComponent; a component of its owner may be gone
  // already then (the owner frees its components without notifying their siblings).
  if (FComponent && !FHolder->ComponentState().Contains(csDestroying) &&
      !NamedByAnother(FComponent))
    FComponent->RemoveFreeNotification(FHolder);
}

bool TComponentRefBase::NamedByAnother(TComponent* AComponent) const {
  if (!FHolder) return false;
  for (const TComponentRefBase* r = FHolder->FRefs; r; r = r->FNext)
    if (r != this && r->FComponent == AComponent) return true;
  return false;
}

void TComponentRefBase::Relink(TComponent* Value) {
  TComponent* old = FComponent;
  FComponent = Value;
  if (!FHolder) return;
  if (old && !NamedByAnother(old)) old->RemoveFreeNotification(FHolder);
  if (Value) Value->FreeNotification(FHolder);
}
