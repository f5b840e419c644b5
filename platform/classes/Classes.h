#pragma once
// Components, collections and the class registry.
//
// Ownership: a component frees the components it owns (Components[]), last created first.
// `delete` on a component runs the whole destruction protocol: BeforeDestruction, Destroying
// (csDestroying on it and everything it owns), opRemove to the components that asked for a
// free notification, the owned components freed, then removal from its owner (opRemove to the
// owner and, through it, to everything the owner holds).

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Threads.h"

class TReader;
class TWriter;
class TBasicAction;

// The names of the thread priorities, for published Priority properties.
DECLARE_ENUM_TYPEINFO(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest,
                      tpTimeCritical)

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
DECLARE_ENUM_TYPEINFO(TComponentStateItem, csLoading, csReading, csWriting, csDestroying,
                      csDesigning, csAncestor, csUpdating, csFixups, csFreeNotification, csInline,
                      csDesignInstance)
using TComponentState = Set<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
DECLARE_ENUM_TYPEINFO(TComponentStyleItem, csInheritable, csCheckPropAvail, csSubComponent,
                      csTransient)
using TComponentStyle = Set<TComponentStyleItem>;

using TGetChildProc = std::function<void(class TComponent* Child)>;

// A letter or '_' then letters, digits or '_' (defined by the rtl's SysUtils).
bool IsValidIdent(const AnsiString& Ident);

// ---------------------------------------------------------------------------------------------
class TComponentRefBase;

class TComponent : public TPersistent, public virtual IInterface {
  DECLARE_CLASS(TComponent, TPersistent)
public:
  using FactoryArg = TComponent;

  // Inserts the new component into AOwner's list (opInsert to the owner's tree).
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // `delete` calls BeforeDestruction before any destructor of the class chain runs.
  static void operator delete(TComponent* Self, std::destroying_delete_t);

  virtual void BeforeDestruction();
  // Sets csDestroying on this component and everything it owns; idempotent.
  void Destroying();

  TComponent* Owner() const { return FOwner; }
  const AnsiString& Name() const { return FName; }
  // Raises EComponentError when the name is not an identifier or is taken in the owner.
  virtual void SetName(const AnsiString& NewName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int Index) const; // EListError when out of range
  // Position in the owner's list; -1 without owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component of that name (ASCII case-insensitive); null for "" or none.
  TComponent* FindComponent(const AnsiString& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  void SetSubComponent(bool IsSubComponent);

  // AComponent is told (Notification opRemove) when this component is freed, and this one when
  // AComponent is; the link goes both ways. Components of the same owner need none: the owner
  // passes every removal to all it owns.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  int FreeNotificationCount() const { return int(FFreeNotifies.size()); }

  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Streaming hooks.
  virtual void Loaded();
  // Reads this component's properties and children (Reader->ReadData); writes them.
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // Calls Proc for each child the writer stores inside this component.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  virtual void SetChildOrder(TComponent* Child, int Order);
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TComponent* Value);
  virtual void Updating();
  virtual void Updated();
  // Fired by the reader when the component has been streamed in and resolved.
  void SetLoading(bool Loading);
  void SetReading(bool Reading);
  void SetWriting(bool Writing);
  void SetInline(bool Value);
  // Marks the component as being designed (and, with SetChildren, everything it owns). A
  // component inserted into a designed owner becomes designed too.
  void SetDesigning(bool Value, bool SetChildren = true);

  AnsiString GetNamePath() override;
  TPersistent* GetOwner() override { return FOwner; }

  // Actions: the component performs an action on behalf of an action link (forms override).
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

  // IInterface: components are not reference counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  virtual void ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                              const AnsiString& NewName);
  virtual void ValidateInsert(TComponent* AComponent);
  // Sets the owner's published field of this component's name to it (or nil).
  void SetReference(bool Enable);
  void ChangeName(const AnsiString& NewName);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  AnsiString FName;
  Integer FTag = 0;
  std::vector<TComponent*> FComponents;
  // Owned components by ASCII-lower-cased name (named ones only): FindComponent in constant
  // time, which loading a form of many components relies on.
  std::unordered_map<AnsiString, TComponent*> FNameIndex;
  std::vector<TComponent*> FFreeNotifies;
  // The references this component holds (TComponentRef), linked through their FNext.
  friend class TComponentRefBase;
  TComponentRefBase* FRefs = nullptr;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle = {csInheritable};
};

using TComponentClass = TClassRef<TComponent, TComponent>;

// ---------------------------------------------------------------------------------------------
// TComponentRef: the one way a component links to another component it does not own (a theme,
// a focus control, a data set, a popup menu, an image list). The reference registers the free
// notification itself: Set links the new component and unlinks the one it replaces, a freed
// component clears the reference once the holder's Notification hands the notification on (one
// line), and a reference destroyed while its holder lives on unlinks. The holder's own
// destruction unlinks everything through TComponent.
//
//   TComponentRef<TsuiFileTheme> FFileTheme{this};
//   void TsuiButton::SetFileTheme(TsuiFileTheme* Value) {
//     if (FFileTheme.Set(Value)) ThemeChanged();
//   }
//   void TsuiButton::Notification(TComponent* AComponent, TOperation Operation) {
//     inherited::Notification(AComponent, Operation);
//     if (FFileTheme.Notification(AComponent, Operation)) ThemeChanged(); // or just the call
//   }
//
// A component of the holder's own owner needs no registration (the owner passes every removal
// on), and gets none. Several references of one holder may name one component (a control's
// small and large image lists are often one list): they share its link, which goes only when the
// last of them lets the component go, and each is cleared when it is freed.
class TComponentRefBase {
public:
  TComponentRefBase(const TComponentRefBase&) = delete;
  TComponentRefBase& operator=(const TComponentRefBase&) = delete;

  TComponent* Holder() const { return FHolder; }

protected:
  explicit TComponentRefBase(TComponent* AHolder);
  ~TComponentRefBase();

  // Names Value (null: none), linking it and unlinking the component named before unless another
  // reference of the holder still names that one.
  void Relink(TComponent* Value);
  // Forgets the component without unlinking it (it is being freed).
  void Forget() { FComponent = nullptr; }
  TComponent* Component() const { return FComponent; }

private:
  friend class TComponent;
  bool NamedByAnother(TComponent* AComponent) const;

  TComponent* FHolder;              // null once the holder is gone
  TComponent* FComponent = nullptr; // the referenced component, as a component
  TComponentRefBase* FNext = nullptr;
};

template <class T> class TComponentRef : public TComponentRefBase {
public:
  explicit TComponentRef(TComponent* AHolder) : TComponentRefBase(AHolder) {}

  T* Get() const { return FTyped; }
  operator T*() const { return FTyped; }
  T* operator->() const { return FTyped; }

  // Links Value (null clears); false when it is the component referenced already.
  bool Set(T* Value) {
    if (Value == FTyped) return false;
    FTyped = Value;
    Relink(Value);
    return true;
  }

  // Handed every notification of the holder; true when it cleared the reference (the referenced
  // component is being freed).
  bool Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation != opRemove || !AComponent || AComponent != Component()) return false;
    Forget();
    FTyped = nullptr;
    return true;
  }

private:
  T* FTyped = nullptr; // the referenced component as a T (no conversion needed to read it)
};

// A text's horizontal alignment, shared by the dataset fields and the controls.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---------------------------------------------------------------------------------------------
// Collections
class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  DECLARE_CLASS(TCollectionItem, TPersistent)
public:
  using FactoryArg = TCollection;
  // Adds the item to Collection when it is not null.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (null: out of any).
  virtual void SetCollection(TCollection* Value);
  int ID() const { return FID; }
  // Position in the collection; -1 when in none. Setting it moves the item.
  int Index() const;
  virtual void SetIndex(int Value);
  virtual AnsiString DisplayName() const;
  virtual void SetDisplayName(const AnsiString& Value);
  AnsiString GetNamePath() override;
  TPersistent* GetOwner() override;

protected:
  // Tells the collection: Update(this), or Update(nullptr) when AllItems.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

class TCollection : public TPersistent {
  DECLARE_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;

  TClass ItemClass() const { return FItemClass; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int Index) const; // EListError out of range
  void SetItem(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  TCollectionItem* FindItemID(int ID) const;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return nullptr; }
  AnsiString GetNamePath() override;

  // Typed access for a collection of one item class.
  template <class T> T* ItemAs(int Index) const { return static_cast<T*>(Items(Index)); }
  template <class T> T* AddAs() { return static_cast<T*>(Add()); }

protected:
  // Item changed (null: the whole collection); called once per outermost EndUpdate.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  void Changed();

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void MoveItem(int From, int To);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection that knows its owner (the persistent tree and the name path go through it).
class TOwnedCollection : public TCollection {
  DECLARE_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass)
      : TCollection(ItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------------------------
// Class registry: classes that stored descriptions may name. Registering a class registers its
// ancestors up to TPersistent. Names are compared without regard to ASCII case; a different
// class under a registered name raises EFilerError.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass AClass);
void UnRegisterClasses(std::initializer_list<TClass> Classes);
// EClassNotFound "Class %s not found".
TClass FindClass(const AnsiString& ClassName);
TClass GetClass(const AnsiString& ClassName); // null when not registered
// Class groups keep design-time and run-time families apart; this program has one family, so
// groups are recorded for callers that ask but change no lookup.
void StartClassGroup(TClass AClass);
void GroupDescendentsWith(TClass AClass, TClass AClassGroup);
TClass ActivateClassGroup(TClass AClass);
TClass ClassGroupOf(TClass AClass);

// ---------------------------------------------------------------------------------------------
// The application's handler for an exception escaping a handler that the message loop runs
// outside any control (socket events, for one). The forms layer sets it; it is called inside the
// catch block, so std::current_exception() is the exception. Unset, the exception travels on to
// the loop's caller.
extern TNotifyEvent ApplicationHandleException;
