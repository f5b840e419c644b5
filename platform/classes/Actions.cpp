/*
 * Ties client links, actions and action lists together by raw pointers held on both sides, with
 * each destructor clearing the other side's pointer. A property setter stores the new value, hands
 * it to the linked clients and then fires their change events. Execution runs the other way: a
 * link calls its action, which offers the call to its list's handler before using its own. The
 * idle pass finds actions through a global register of links, so an action with no link is not
 * refreshed there.
 */
#include "platform/classes/Actions.h"

#include <algorithm>

namespace {
// Every live link, for the idle update. GUI thread only. Never destroyed: links freed during
// static destruction still reach it.
std::vector<TBasicActionLink*>& LiveLinks() {
  static auto* l = new std::vector<TBasicActionLink*>;
  return *l;
}
// Removes the first match and keeps the order of the rest, which is what gives actions their
// index. An absent X is ignored.
template <class T> void EraseOne(std::vector<T*>& V, T* X) {
  auto it = std::find(V.begin(), V.end(), X);
  if (it != V.end()) V.erase(it);
}
} // namespace

// ---------------------------------------------------------------------------------------------
IMPLEMENT_CLASS(TBasicActionLink, TObject)
IMPLEMENT_CLASS(TActionLink, TBasicActionLink)

TBasicActionLink::TBasicActionLink(TObject* AClient) : FClient(AClient) {
  // A link is registered before it has an action, so users of this list must expect a null
  // Action().
  LiveLinks().push_back(this);
}

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
  EraseOne(LiveLinks(), this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  // Reassigning the same action does nothing. A real change of action fires no OnChange and sends
  // no current values from here; the link receives only later changes.
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  // Set before the handlers run, so that they can read ActionComponent() to see who fired the
  // action.
  FAction->SetActionComponent(AComponent);
  // The action may be freed by its own handler; only the result is used afterwards.
  return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (FOnChange) FOnChange(FAction);
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TBasicAction, TComponent)
  PUBLISH_PROPERTY(OnExecute)
  PUBLISH_PROPERTY(OnUpdate)
END_PUBLISHED(TBasicAction, TComponent)

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // The list is read afresh on each round because an OnChange handler may free other links, which
  // then remove themselves from it. The link is popped and its pointer cleared before Change(), so
  // the handler receives a null action.
  while (!FClients.empty()) {
    TBasicActionLink* l = FClients.back();
    FClients.pop_back();
    l->FAction = nullptr;
    l->Change();
  }
}

bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

void TBasicAction::SetActionComponent(TComponent* Value) { FActionComponent.Set(Value); }

void TBasicAction::SetOnExecute(TNotifyEvent Value) {
  if (!SetIfChanged(FOnExecute, Value)) return;
  Change();
}

void TBasicAction::SetOnUpdate(TNotifyEvent Value) {
  if (!SetIfChanged(FOnUpdate, Value)) return;
  Change();
}

// A repeated call adds no second entry, so a link is told once per change. To move a link between
// actions use SetAction, which leaves the old action first.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end())
    FClients.push_back(Value);
  Value->FAction = this;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  EraseOne(FClients, Value);
  // The pointer is cleared only if it still names this action, so a link already attached
  // elsewhere keeps its new one.
  if (Value->FAction == this) Value->FAction = nullptr;
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  FActionComponent.Notification(AComponent, Operation);
}

void TBasicAction::Change() {
  // Index loop: a client may unlink itself while it is told.
  for (size_t i = 0; i < FClients.size(); ++i) FClients[i]->Change();
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TContainedAction, TBasicAction)
  PUBLISH_PROPERTY(Category)
END_PUBLISHED(TContainedAction, TBasicAction)

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

// The action joins the end of the new list; SetChildOrder can move it afterwards.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) EraseOne(FActionList->FActions, this);
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

void TContainedAction::SetCategory(const AnsiString& Value) {
  if (!SetIfChanged(FCategory, Value)) return;
  Change();
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  auto& l = FActionList->FActions;
  return int(std::find(l.begin(), l.end(), this) - l.begin());
}

// When the list's handler sets its handled flag, the action's own OnExecute is skipped and the
// result is still true.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// Null or a component of another type leaves the current list in place; SetActionList(nullptr) is
// the way to leave it.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* l = dynamic_cast<TCustomActionList*>(Value)) SetActionList(l);
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TCustomAction, TContainedAction)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Checked, false)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY(Hint)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(ShortCut, 0)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TCustomAction, TContainedAction)
BEGIN_PUBLISHED(TAction, TCustomAction)
END_PUBLISHED(TAction, TCustomAction)

template <class Apply> void TCustomAction::Push(Apply F) {
  // With two TActionLink clients and one plain TBasicActionLink, a new caption gives two
  // SetCaption calls and then three Change calls.
  for (int i = 0; i < ClientCount(); ++i)
    if (auto* l = dynamic_cast<TActionLink*>(Clients(i))) F(l);
  Change();
}

void TCustomAction::SetCaption(const AnsiString& Value) {
  if (!SetIfChanged(FCaption, Value)) return;
  Push([&](TActionLink* l) { l->SetCaption(Value); });
}

void TCustomAction::SetChecked(bool Value) {
  if (!SetIfChanged(FChecked, Value)) return;
  Push([&](TActionLink* l) { l->SetChecked(Value); });
}

void TCustomAction::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  Push([&](TActionLink* l) { l->SetEnabled(Value); });
}

void TCustomAction::SetHint(const AnsiString& Value) {
  if (!SetIfChanged(FHint, Value)) return;
  Push([&](TActionLink* l) { l->SetHint(Value); });
}

void TCustomAction::SetImageIndex(int Value) {
  if (!SetIfChanged(FImageIndex, Value)) return;
  Push([&](TActionLink* l) { l->SetImageIndex(Value); });
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (!SetIfChanged(FShortCut, Value)) return;
  Push([&](TActionLink* l) { l->SetShortCut(Value); });
}

void TCustomAction::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  Push([&](TActionLink* l) { l->SetVisible(Value); });
}

bool TCustomAction::Execute() {
  // Must come before the test below, since an update handler may change FEnabled. If it disables
  // the action now, this very call returns false and OnExecute does not run.
  Update();
  if (!FEnabled) return false;
  return TContainedAction::Execute();
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TCustomActionList, TComponent)
  PUBLISH_PROPERTY(OnExecute)
  PUBLISH_PROPERTY(OnUpdate)
END_PUBLISHED(TCustomActionList, TComponent)
BEGIN_PUBLISHED(TActionList, TCustomActionList)
END_PUBLISHED(TActionList, TCustomActionList)

TCustomActionList::~TCustomActionList() {
  // The actions are not deleted here. Without this, one that outlives the list would reach into
  // the freed list from its own destructor.
  for (TContainedAction* a : FActions) a->FActionList = nullptr;
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Stays false when no handler is assigned, which sends the caller on to the action's own event.
  bool handled = false;
  if (FOnExecute) FOnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnUpdate) FOnUpdate(Action, handled);
  return handled;
}

void TCustomActionList::SetImagesComponent(TComponent* Value) {
  if (FImages.Set(Value)) ImagesChanged();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FImages.Notification(AComponent, Operation)) ImagesChanged();
}

void TCustomActionList::ImagesChanged() {
  // No ImageIndex has changed, so clients get only Change(), not SetImageIndex().
  for (TContainedAction* a : FActions) a->Change();
}

void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Follows list order and passes over actions that are in this list but owned by something other
  // than Root.
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  auto* a = dynamic_cast<TContainedAction*>(Child);
  if (!a || a->FActionList != this) return;
  // Taken out before clamping, so the upper limit is the end of the shortened list. Moving A to 5
  // in A, B, C leaves two entries, clamps to 2 and gives B, C, A; -1 becomes 0.
  EraseOne(FActions, a);
  Order = std::clamp(Order, 0, int(FActions.size()));
  FActions.insert(FActions.begin() + Order, a);
}

void IdleUpdateActions() {
  // A snapshot: OnUpdate handlers may create or free clients.
  std::vector<TBasicAction*> actions;
  // An action shared by three links is collected once. Handlers run outside the loops over
  // LiveLinks(), so they can change that list freely.
  for (TBasicActionLink* l : LiveLinks())
    if (l->Action() && std::find(actions.begin(), actions.end(), l->Action()) == actions.end())
      actions.push_back(l->Action());
  for (size_t i = 0; i < actions.size(); ++i) {
    // Skip an action freed by an earlier handler of this pass.
    bool alive = false;
    // Compares addresses without touching the action, because it may be gone: its destructor
    // cleared its links' pointers. An action that has lost its last link is skipped as well.
    for (TBasicActionLink* l : LiveLinks()) alive = alive || l->Action() == actions[i];
    if (alive) actions[i]->Update();
  }
}
