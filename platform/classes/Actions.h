#pragma once
// Actions: commands that menus, buttons and tool buttons share. A client (a control, a menu
// item) holds a link to an action; the action pushes its state (caption, checked, enabled...)
// to every linked client and runs its OnExecute when a client fires it. The application's idle
// loop calls IdleUpdateActions(), which asks each linked action once to refresh its state
// (OnUpdate).

#include <vector>

#include "platform/classes/Classes.h"

class TBasicAction;
class TCustomActionList;
class TCustomImageList; // the drawing layer's image list
using TShortCut = Word;

// The link between a client and an action. Lives with the client; unlinks itself from the
// action when freed, and is unlinked (action set to nil) when the action is freed.
class TBasicActionLink : public TObject {
  DECLARE_CLASS(TBasicActionLink, TObject)
public:
  explicit TBasicActionLink(TObject* AClient);
  ~TBasicActionLink() override;

  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value);
  TObject* Client() const { return FClient; }
  // Runs the action on behalf of AComponent; false when there is no action or it did nothing.
  virtual bool Execute(TComponent* AComponent = nullptr);
  // Asks the action to refresh its state.
  virtual bool Update();
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
  friend class TBasicAction;
  // The action changed (any property); fires OnChange.
  virtual void Change();

private:
  TObject* FClient;
  TBasicAction* FAction = nullptr;
  TNotifyEvent FOnChange;
};

class TBasicAction : public TComponent {
  DECLARE_CLASS(TBasicAction, TComponent)
public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // OnExecute runs; true when there was one.
  virtual bool Execute();
  // OnUpdate runs; true when there was one.
  virtual bool Update();
  // Whether the action works on Target (a control, a data source) when that target's holder
  // offers it the action; False here. ExecuteTarget and UpdateTarget then run it there (nothing
  // here).
  virtual bool HandlesTarget(TObject* Target);
  virtual void ExecuteTarget(TObject* Target);
  virtual void UpdateTarget(TObject* Target);
  // The component that fired the action last (the client's component).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);
  TNotifyEvent OnExecute() const { return FOnExecute; }
  void SetOnExecute(TNotifyEvent Value);
  TNotifyEvent OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent Value);
  int ClientCount() const { return int(FClients.size()); }
  TBasicActionLink* Clients(int Index) const { return FClients.at(size_t(Index)); }

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  friend class TCustomActionList; // tells the clients when the list's images change
  // Tells every linked client that something changed.
  virtual void Change();

private:
  std::vector<TBasicActionLink*> FClients;
  TComponentRef<TComponent> FActionComponent{this};
  TNotifyEvent FOnExecute;
  TNotifyEvent FOnUpdate;
};

// An action that belongs to an action list.
class TContainedAction : public TBasicAction {
  DECLARE_CLASS(TContainedAction, TBasicAction)
public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const AnsiString& Category() const { return FCategory; }
  void SetCategory(const AnsiString& Value);
  // Position in the action list; -1 when in none.
  int Index() const;
  // The list's OnExecute may handle the action first; then the action's own.
  bool Execute() override;
  bool Update() override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FActionList != nullptr; }
  void SetParentComponent(TComponent* Value) override;

private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  AnsiString FCategory;
};

// A client link that receives the action's properties; controls and menu items derive from
// it and apply each value where their own property is linked.
class TActionLink : public TBasicActionLink {
  DECLARE_CLASS(TActionLink, TBasicActionLink)
public:
  using TBasicActionLink::TBasicActionLink;
  virtual void SetCaption(const AnsiString&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHint(const AnsiString&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
};

class TCustomAction : public TContainedAction {
  DECLARE_CLASS(TCustomAction, TContainedAction)
public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const AnsiString& Hint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // Refreshes the state (OnUpdate) first; a disabled action does nothing and answers false.
  bool Execute() override;

private:
  template <class Apply> void Push(Apply F);
  AnsiString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  AnsiString FHint;
  int FImageIndex = -1; // -1: no image
  TShortCut FShortCut = 0;
  bool FVisible = true;
};

class TAction : public TCustomAction {
  DECLARE_CLASS(TAction, TCustomAction)
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

using TActionEvent = TEvent<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
  DECLARE_CLASS(TCustomActionList, TComponent)
public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const { return FActions.at(size_t(Index)); }
  // OnExecute of the list; true when it handled the action.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  TActionEvent OnExecute() const { return FOnExecute; }
  void SetOnExecute(TActionEvent Value) { FOnExecute = Value; }
  TActionEvent OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TActionEvent Value) { FOnUpdate = Value; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  // The images the actions' ImageIndex counts in (none by default). This layer knows the image
  // list only by name: the accessors take the class where the caller knows it. Setting another
  // list, and the list being freed, tell every action's clients.
  template <class TImages = TCustomImageList> TImages* Images() const {
    return static_cast<TImages*>(FImages.Get());
  }
  template <class TImages = TCustomImageList> void SetImages(TImages* Value) {
    SetImagesComponent(Value);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TContainedAction;
  void SetImagesComponent(TComponent* Value);
  void ImagesChanged();
  TComponentRef<TComponent> FImages{this};
  std::vector<TContainedAction*> FActions;
  TActionEvent FOnExecute;
  TActionEvent FOnUpdate;
};

class TActionList : public TCustomActionList {
  DECLARE_CLASS(TActionList, TCustomActionList)
public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// Asks every action that has at least one client to refresh its state, once per action.
// The application's idle loop calls it.
void IdleUpdateActions();
