#pragma once
// The small base classes and process-wide services of the grid family: a persistent object that
// knows its owner and has a virtual constructor (TcxInterfacedPersistent), a component with
// design-time links (TcxComponent), a list that owns its objects (TcxObjectList), two class
// registries (TcxRegisteredClassList, looked up by inheritance; TcxRegisteredClasses, looked up
// by name), the loader through which every user-visible text of the grid family is read, two
// small value functions and the auto-width distribution (TcxAutoWidthObject).
//
// Everything here belongs to the GUI thread; nothing is locked.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   TcxObjectList.GetCount / GetItem (index)      TcxObjectList::Count() / Items(Index)
//   TcxRegisteredClasses.GetCount / GetItem       TcxRegisteredClasses::Count() / Items(Index)
//   TcxAutoWidthObject.GetCount / GetItem         TcxAutoWidthObject::Count() / Items(Index)
//   TcxAutoWidthObject.GetWidth                   TcxAutoWidthObject::Width()
//   auto-width item: minimum width, width,        TcxAutoWidthItem::MinWidth, Width, Fixed,
//     fixed, calculated width                       AutoWidth (public fields, as the grid reads
//                                                   and writes them)
//   TcxComponent.GetDesignTimeLinks (TList)       GetDesignTimeLinks(std::vector<TComponent*>&)
//   SetResourceString (record, text)              SetResourceString of platform/classes: the one
//                                                   override list the loader below consults

#include <initializer_list>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/ResStrings.h"
#include "platform/gdi/GdiTypes.h"

// ---------------------------------------------------------------------------------------------
// Vertical alignment of headers, cells and editors.
enum TcxAlignmentVert { vaTop, vaBottom, vaCenter };
DECLARE_ENUM_TYPEINFO(TcxAlignmentVert, vaTop, vaBottom, vaCenter)

// ---------------------------------------------------------------------------------------------
// A persistent object that knows its owner (answered by GetOwner) and answers interfaces without
// counting references: its owner frees it. The constructor is the virtual one of the family: a
// class reference builds any descendant with its owner (CreateInterfacedPersistent), so every
// descendant keeps the one-argument constructor and declares its class with
// IMPLEMENT_CLASS_FACTORY (or a published block).
class TcxInterfacedPersistent : public TInterfacedPersistent {
  DECLARE_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
public:
  using FactoryArg = TPersistent;
  explicit TcxInterfacedPersistent(TPersistent* AOwner) : FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner; // not owned
};

// Builds an object of AClass (TcxInterfacedPersistent or a descendant) with AOwner through the
// class's virtual constructor; the caller owns it. EInvalidCast when AClass is not such a class
// or cannot be built (an abstract class).
TcxInterfacedPersistent* CreateInterfacedPersistent(TClass AClass, TPersistent* AOwner);

// ---------------------------------------------------------------------------------------------
// A component with three published design-time links: references to components of other owners
// that it depends on, so that the form designer keeps them together. The links are filled from
// GetDesignTimeLinks only while the component is being designed; at run time they keep what
// the stored description gave them. A linked component that is freed clears its link.
class TcxComponent : public TComponent {
  DECLARE_CLASS(TcxComponent, TComponent)
public:
  static constexpr int DesignTimeLinkCount = 3;

  explicit TcxComponent(TComponent* AOwner) : TComponent(AOwner) {}
  // Calls Destroying first unless the component already knows it is being destroyed, so that
  // descendants see the destroying state before their destructors run.
  void BeforeDestruction() override;
  void Loaded() override;

  TComponent* FakeComponentLink1() const { return FLinks[0]; }
  void SetFakeComponentLink1(TComponent* Value) { SetLink(0, Value); }
  TComponent* FakeComponentLink2() const { return FLinks[1]; }
  void SetFakeComponentLink2(TComponent* Value) { SetLink(1, Value); }
  TComponent* FakeComponentLink3() const { return FLinks[2]; }
  void SetFakeComponentLink3(TComponent* Value) { SetLink(2, Value); }

  // Only while designed, not destroying and owned: the first three components that
  // GetDesignTimeLinks reports become the links (nil where fewer are reported).
  void UpdateDesignTimeLinks();

protected:
  // Adds the components of other owners that this component refers to; nothing here.
  virtual void GetDesignTimeLinks(std::vector<TComponent*>& List);
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void SetLink(int Index, TComponent* Value) { FLinks[Index].Set(Value); }
  TComponentRef<TComponent> FLinks[DesignTimeLinkCount] = {TComponentRef<TComponent>(this),
                                                           TComponentRef<TComponent>(this),
                                                           TComponentRef<TComponent>(this)};
};

// ---------------------------------------------------------------------------------------------
// A list that owns its objects: Clear and the destructor free them, first to last.
class TcxObjectList : public TObject {
  DECLARE_CLASS(TcxObjectList, TObject)
public:
  TcxObjectList() = default;
  ~TcxObjectList() override;

  // Takes ownership; returns the new index.
  virtual int Add(TObject* AObject);
  virtual void Clear();
  int Count() const { return int(FItems.size()); }
  // EListError for an index out of range.
  TObject* Items(int Index) const;

private:
  std::vector<TObject*> FItems;
};

// ---------------------------------------------------------------------------------------------
// A registry from classes to values (classes in every use), looked up by inheritance: the value
// of a class is that of its most specific registered ancestor (or itself). Entries are kept with
// ancestors before their descendants, so a lookup from the end meets the most specific first.
class TcxRegisteredClassList : public TObject {
  DECLARE_CLASS(TcxRegisteredClassList, TObject)
public:
  struct TEntry {
    TClass ItemClass;
    TClass Value;
  };

  TcxRegisteredClassList() = default;

  // True with Index at the entry (from the end) whose class is AClass or an ancestor of it.
  // False otherwise; Index is then the lowest position of an entry for a descendant of AClass,
  // or unchanged when there is none.
  virtual bool Find(TClass AClass, int& Index) const;
  // Inserts after the nearest registered ancestor (or the class itself), else before the first
  // registered descendant, else at the end. A second registration of a class stands after the
  // first and so answers.
  virtual void Register(TClass AClass, TClass AValue);
  // Deletes every entry of exactly this class and value.
  virtual void Unregister(TClass AClass, TClass AValue);
  // The value of the entry Find answers; nil when it finds none.
  TClass FindClass(TClass AClass) const;
  void Clear() { FEntries.clear(); }
  int Count() const { return int(FEntries.size()); }
  const TEntry& Items(int Index) const; // EListError out of range

private:
  std::vector<TEntry> FEntries;
};

// The registry typed by its two families: classes of TKeyBase registered with classes of
// TValueBase. A class outside its family is refused with EInvalidCast when it goes in, and a
// lookup answers a typed reference, ready for Create and the class side.
template <class TKeyBase, class TValueBase, class TValueArg = TObject>
class TcxTypedRegisteredClassList {
public:
  using TKey = TClassRef<TKeyBase>;
  using TValue = TClassRef<TValueBase, TValueArg>;

  void Register(TKey AClass, TValue AValue) { FList.Register(AClass, AValue); }
  void Unregister(TKey AClass, TValue AValue) { FList.Unregister(AClass, AValue); }
  // The value of AClass's most specific registered ancestor (or itself); nil when none.
  TValue FindClass(TKey AClass) const { return TValue(FList.FindClass(AClass)); }
  int Count() const { return FList.Count(); }
  void Clear() { FList.Clear(); }

private:
  TcxRegisteredClassList FList;
};

// ---------------------------------------------------------------------------------------------
// Classes with description texts, in registration order, looked up by class name. With the
// register-classes flag every class registered here is also registered with the streaming
// system, so that stored descriptions can name it.
class TcxRegisteredClasses : public TObject {
  DECLARE_CLASS(TcxRegisteredClasses, TObject)
public:
  explicit TcxRegisteredClasses(bool ARegisterClasses = false)
      : FRegisterClasses(ARegisterClasses) {}

  // No effect when the class is registered already (whatever its description).
  void Register(TClass AClass, const AnsiString& ADescription);
  // No effect when the class is absent.
  void Unregister(TClass AClass);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TClass Items(int Index) const;                   // EListError out of range
  const AnsiString& Descriptions(int Index) const; // EListError out of range
  // The first registered class whose name equals AClassName exactly (letter case counts); nil
  // when none.
  TClass FindByClassName(const AnsiString& AClassName) const;
  bool RegisterClasses() const { return FRegisterClasses; }

private:
  struct TItem {
    AnsiString Description;
    TClass ItemClass;
  };
  int IndexOf(TClass AClass) const;
  std::vector<TItem> FItems;
  bool FRegisterClasses;
};

// ---------------------------------------------------------------------------------------------
// Resource texts: every message, caption and menu text of the grid family, its printing and its
// export is read through GetResourceString. It answers the replacement set for the record with
// SetResourceString (the grid's localisation component fills them; a second call for a record
// replaces the first; the component removes its own when disconnected), else the text of the
// program's string tables. Nothing is cached: a replacement set later is seen at the next read.
AnsiString GetResourceString(const TResStringRec* ResString);
// The records of the libraries above the grid views (the export's) made known by their key, so
// that the localisation component can replace them without calling those libraries. A key
// registered again names the later record; unknown keys answer nil.
void RegisterResourceStrings(std::initializer_list<const TResStringRec*> ARecords);
const TResStringRec* FindRegisteredResourceString(const char* AKey);

// ---------------------------------------------------------------------------------------------
constexpr TSize MakeSize(Integer cx, Integer cy) { return TSize(cx, cy); }
// A div B (truncating), plus 1 when the remainder is not zero. B must not be 0.
Integer DivRoundUp(Integer A, Integer B);

// ---------------------------------------------------------------------------------------------
// Auto-width distribution: a view hands over the wanted width of each column (band, card row),
// sets the width available and reads back one width per item. The available width is shared in
// proportion to the wanted widths, fixed items keep their width, no item gets less than its
// minimum, and the rounding is cumulative so that the shares of the items not held at their
// minimum add up exactly to what is left for them (held items may push the total past the
// available width when the minimums do not fit).
class TcxAutoWidthItem : public TObject {
  DECLARE_CLASS(TcxAutoWidthItem, TObject)
public:
  Integer MinWidth = 0;
  Integer Width = 0; // the wanted width; the item's weight
  bool Fixed = false;
  Integer AutoWidth = -1; // the result; -1 until Calculate assigns it
};

class TcxAutoWidthObject : public TObject {
  DECLARE_CLASS(TcxAutoWidthObject, TObject)
public:
  explicit TcxAutoWidthObject(int Capacity);
  ~TcxAutoWidthObject() override;

  // A new item owned by the object (AutoWidth -1); the caller fills MinWidth, Width and Fixed.
  TcxAutoWidthItem* AddItem();
  int Count() const { return int(FItems.size()); }
  TcxAutoWidthItem* Items(int Index) const; // EListError out of range
  // The sum of the wanted widths, fixed items included.
  Integer Width() const;
  Integer AvailableWidth() const { return FAvailableWidth; }
  void SetAvailableWidth(Integer Value) { FAvailableWidth = Value; }
  // Fills every item's AutoWidth. Meant for fresh items: an item whose AutoWidth is no longer -1
  // is left alone (callers build a new object per layout).
  void Calculate();

private:
  std::vector<TcxAutoWidthItem*> FItems; // owned
  Integer FAvailableWidth = 0;
};
