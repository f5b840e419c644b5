#pragma once
// Published-property information: what the component streaming system, the object inspector
// style code and "set by name" callers see of a class.
//
// HOW TO PUBLISH
//
// 1. In the header, give every enumeration that a published property uses its names, right
//    after the enumeration and in its namespace (ordinals must run 0..N-1 in the listed order):
//
//        enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
//        DECLARE_ENUM_TYPEINFO(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
//
//    Set<TAlign> properties need nothing more. Boolean, the integer types, Char, float types
//    (float, double/TDateTime, Extended, Currency), AnsiString, Variant, TEvent<...> and
//    pointers to TObject descendants are known already.
//
// 2. In the class body use DECLARE_CLASS as usual. Getters are named after the property
//    (`Caption()`), setters `SetCaption(value)`; both may be private or protected.
//
// 3. In the .cpp, replace IMPLEMENT_CLASS / IMPLEMENT_CLASS_FACTORY by a published block,
//    ancestors' properties need not be repeated:
//
//        BEGIN_PUBLISHED(TForm1, TForm)
//          PUBLISH_FIELD(Button1)                      // TButton* Button1; bound by name
//          PUBLISH_METHOD(Button1Click)                // void Button1Click(TObject*)
//          PUBLISH_PROPERTY(Caption)                   // Caption() / SetCaption()
//          PUBLISH_PROPERTY_DEFAULT(Width, 75)         // not written while equal to 75
//          PUBLISH_PROPERTY_DEFAULT(Align, alNone)
//          PUBLISH_PROPERTY_DEFAULT(Anchors, (Set<TAnchorKind>{akLeft, akTop}))
//          PUBLISH_PROPERTY_STORED(Font, IsFontStored) // bool IsFontStored() const
//          PUBLISH_PROPERTY_NOT_STORED(Handle)         // readable, never written
//          PUBLISH_PROPERTY_EX(Visible, GetVisible, SetVisible, true)  // other accessor names
//          PUBLISH_PROPERTY_EX_STORED(Items, GetItems, SetItems, IsItemsStored) // with a rule
//          PUBLISH_PROPERTY_EX_NOT_STORED(Values, GetValues, SetValues)         // never written
//          PUBLISH_PROPERTY(OnClick)                   // TNotifyEvent OnClick() / SetOnClick()
//          PUBLISH_PROPERTY_DEFAULT_AS(Color, clBtnFace, ColorTypeInfo) // identifiers when stored
//        END_PUBLISHED(TForm1, TForm)
//
//    END_PUBLISHED defines the class information; the class gets a factory (virtual
//    constructor) when it can be built from its FactoryArg (TComponent* for components) or
//    from nothing; abstract classes get none.
//
// 4. Use: GetPropInfo(Obj, "Caption"), SetStrProp(Obj, "Caption", "OK"),
//    SetEnumProp(Obj, "Align", "alclient"), SetSetProp(Obj, "Anchors", "[akLeft,akTop]"),
//    MethodAddress(Form, "Button1Click"), FieldAddress(Form, "Button1").
//
// Names are compared without regard to ASCII case. A property without a setter is read-only;
// a property with a class type and no setter is a sub-object whose own properties are
// streamed (Font.Name).

#include <limits>
#include <vector>

#include "platform/rtl/System.h"

class TComponent;
class Variant;

// ---------------------------------------------------------------------------------------------
// Type information

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  const char* Name = "";
  // tkInteger, tkChar, tkEnumeration, tkInt64: the range of values.
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  // tkEnumeration: the names of ordinals 0..MaxValue.
  std::vector<AnsiString> EnumNames;
  TFloatType FloatType = ftExtended;         // tkFloat
  const TTypeInfo* CompType = nullptr;       // tkSet: the element enumeration
  TClass ClassType = nullptr;                // tkClass
  const std::type_info* Signature = nullptr; // tkMethod: typeid of R(A...)
};
using PTypeInfo = const TTypeInfo*;

// The names in an enumeration's type information; the case-insensitive lookup. -1 when the
// name is not a member; "" for an ordinal out of range.
AnsiString GetEnumName(PTypeInfo TypeInfo, int Value);
int GetEnumValue(PTypeInfo TypeInfo, const AnsiString& Name);

// ---------------------------------------------------------------------------------------------
// Published entries

enum TPublishedKind { pkProperty, pkMethod, pkField };

// Type-erased accessors; which pair is set follows the property's kind:
// ordinal (integer, char, enumeration, set as its low 64 members, Int64), float, string,
// class, method, variant.
struct TPropAccess {
  Int64 (*GetOrd)(TObject*) = nullptr;
  void (*SetOrd)(TObject*, Int64) = nullptr;
  Extended (*GetFloat)(TObject*) = nullptr;
  void (*SetFloat)(TObject*, Extended) = nullptr;
  AnsiString (*GetStr)(TObject*) = nullptr;
  void (*SetStr)(TObject*, const AnsiString&) = nullptr;
  TObject* (*GetObj)(TObject*) = nullptr;
  void (*SetObj)(TObject*, TObject*) = nullptr; // the object is checked against ClassType
  TMethod (*GetMethod)(TObject*) = nullptr;
  void (*SetMethod)(TObject*, const TMethod&) = nullptr; // the signature is checked
  void (*GetVariant)(TObject*, Variant&) = nullptr;
  void (*SetVariant)(TObject*, const Variant&) = nullptr;
};

struct TPropDefault {
  bool Has = false; // false: always stored (the "nodefault" of the class library)
  Int64 Ord = 0;
  Extended Float = 0;
  const char* Str = nullptr;
};

struct TPublishedEntry {
  TPublishedKind Kind = pkProperty;
  const char* Name = nullptr;
  // pkProperty
  PTypeInfo (*Type)() = nullptr;
  TPropAccess Access;
  TPropDefault Default;
  bool StoredConst = true;              // used when StoredFn is null
  bool (*StoredFn)(TObject*) = nullptr; // member predicate
  // pkMethod
  const TMethodCode* Code = nullptr;
  // pkField: the address of the field (a pointer to an object) in an instance, and its
  // assignment (the value must be of FieldClass or nil)
  void* (*FieldAddr)(TObject*) = nullptr;
  void (*FieldSet)(TObject*, TObject*) = nullptr;
  TClass FieldClass = nullptr;
};

// The published part of one class (its own entries; ancestors are reached through
// TClassInfo::Parent).
struct TTypeTable {
  const TPublishedEntry* Entries;
  int Count;
};

// A published property as seen on a class: the entry plus its class and its position among
// the class's properties (ancestors first).
struct TPropInfo {
  const TPublishedEntry* Entry;
  TClass Owner;  // the class that published it
  int NameIndex; // position in GetPropList
  const char* Name() const { return Entry->Name; }
  PTypeInfo PropType() const { return Entry->Type(); }
  TTypeKind Kind() const { return Entry->Type()->Kind; }
  bool Writable() const;
};
using PPropInfo = const TPropInfo*;

// ---------------------------------------------------------------------------------------------
// Lookup. A derived class publishing a name again (a new default, another stored rule) replaces
// the ancestor's entry in place.
PPropInfo GetPropInfo(TClass Class, const AnsiString& PropName);
PPropInfo GetPropInfo(const TObject* Instance, const AnsiString& PropName);
// Every published property, ancestors first. Valid for the life of the process.
const std::vector<PPropInfo>& GetPropList(TClass Class);
const std::vector<PPropInfo>& GetPropList(const TObject* Instance);
bool IsPublishedProp(const TObject* Instance, const AnsiString& PropName);
bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
bool IsStoredProp(TObject* Instance, const AnsiString& PropName);
// True when the property holds its default (so the writer leaves it out). Properties without a
// default never do; class and method properties are "default" when nil, variant properties
// when Unassigned (Null is a value and is stored).
bool IsDefaultPropValue(TObject* Instance, PPropInfo PropInfo);

// ---------------------------------------------------------------------------------------------
// Typed access. The overloads by name raise EPropertyError "Property %s does not exist" when
// the class has no such property; those by PPropInfo trust the caller. A kind mismatch raises
// EPropertyError "Invalid property type: %s"; a read-only property EPropertyError
// "Property %s is read-only".
Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo);
Int64 GetOrdProp(TObject* Instance, const AnsiString& PropName);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value);
void SetOrdProp(TObject* Instance, const AnsiString& PropName, Int64 Value);
AnsiString GetStrProp(TObject* Instance, PPropInfo PropInfo);
AnsiString GetStrProp(TObject* Instance, const AnsiString& PropName);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const AnsiString& Value);
void SetStrProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo);
Extended GetFloatProp(TObject* Instance, const AnsiString& PropName);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value);
void SetFloatProp(TObject* Instance, const AnsiString& PropName, Extended Value);
// Enumerations by member name, case-insensitive; EPropertyConvertError
// "Invalid property element: %s" for a name outside the enumeration.
AnsiString GetEnumProp(TObject* Instance, PPropInfo PropInfo);
AnsiString GetEnumProp(TObject* Instance, const AnsiString& PropName);
void SetEnumProp(TObject* Instance, PPropInfo PropInfo, const AnsiString& Value);
void SetEnumProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
// Sets as "[a,b]" (Brackets false: "a,b"); reading accepts spaces and either form.
AnsiString GetSetProp(TObject* Instance, PPropInfo PropInfo, bool Brackets = true);
AnsiString GetSetProp(TObject* Instance, const AnsiString& PropName, bool Brackets = true);
void SetSetProp(TObject* Instance, PPropInfo PropInfo, const AnsiString& Value);
void SetSetProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
AnsiString SetToString(PTypeInfo SetType, Int64 Value, bool Brackets = true);
Int64 StringToSet(PTypeInfo SetType, const AnsiString& Value);
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo);
TObject* GetObjectProp(TObject* Instance, const AnsiString& PropName);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const AnsiString& PropName, TObject* Value);
TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo);
TMethod GetMethodProp(TObject* Instance, const AnsiString& PropName);
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value);
void SetMethodProp(TObject* Instance, const AnsiString& PropName, const TMethod& Value);
Variant GetVariantProp(TObject* Instance, PPropInfo PropInfo);
Variant GetVariantProp(TObject* Instance, const AnsiString& PropName);
void SetVariantProp(TObject* Instance, PPropInfo PropInfo, const Variant& Value);
void SetVariantProp(TObject* Instance, const AnsiString& PropName, const Variant& Value);
// Any property as text, and back: integers, chars (as the character), enumerations (names),
// floats ('.' decimal), strings, sets ("[a,b]"), variants (their text; Null as "Null", set as a
// string). Setting goes through the setter; an absent
// property is skipped and reported by the false result.
AnsiString GetPropValueText(TObject* Instance, PPropInfo PropInfo);
bool SetPropValueText(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);

// ---------------------------------------------------------------------------------------------
// Published methods and fields
// The code descriptor of a published method of the instance's class or an ancestor; null when
// there is none. TEvent<Sig>::FromMethod({Instance, code}) makes it an event.
const TMethodCode* MethodAddress(const TObject* Instance, const AnsiString& Name);
const TMethodCode* MethodAddress(TClass Class, const AnsiString& Name);
// The name a published method is known by; "" when the code is not published by the class.
AnsiString MethodName(TClass Class, const TMethodCode* Code);
// The address of a published field (a `TButton* Button1` member); null when none.
void* FieldAddress(TObject* Instance, const AnsiString& Name);
// The published field entry itself (class held, assignment); null when none.
const TPublishedEntry* FindPublishedField(TClass Class, const AnsiString& Name);

// ---------------------------------------------------------------------------------------------
// GUID interfaces.
struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  uint8_t D4[8]{};
  bool operator==(const TGUID&) const = default;
};
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; EConvertError for anything else.
TGUID StringToGUID(const AnsiString& S);
AnsiString GUIDToString(const TGUID& G);
constexpr TGUID MakeGUID(const char* S); // compile-time parser, see below

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);

// The root of the interfaces. An interface is an abstract class deriving `public virtual
// IInterface` with `DECLARE_INTERFACE_GUID(IName, "{...}")` in its body; an object implements it
// by deriving from it (the counting comes from TInterfacedObject, TInterfacedPersistent or
// TComponent, whose IInterface is shared through the virtual base). QueryInterface finds every
// interface the object derives from whose GUID is declared.
class IInterface {
public:
  static constexpr const char* GUIDText = "{00000000-0000-0000-C000-000000000046}";
  virtual HRESULT QueryInterface(const TGUID& IID, void** Obj) = 0;
  virtual int32_t _AddRef() = 0;  // -1: not reference counted
  virtual int32_t _Release() = 0; // -1: not reference counted
protected:
  ~IInterface() = default;
};

namespace detail {
constexpr int HexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : throw "bad hex digit in a GUID";
}
constexpr uint64_t HexField(const char* S, int From, int Digits) {
  uint64_t v = 0;
  for (int i = 0; i < Digits; ++i) v = v * 16 + uint64_t(HexDigit(S[From + i]));
  return v;
}
// Casts an object to interface I when it implements it. Registered per interface GUID.
using TInterfaceCaster = void* (*)(TObject*);
bool RegisterInterfaceCaster(const TGUID& IID, TInterfaceCaster Caster);
void* CastToInterface(TObject* Obj, const TGUID& IID);
template <class I> void* CastTo(TObject* Obj) {
  I* p = dynamic_cast<I*>(Obj);
  return p;
}
} // namespace detail

constexpr TGUID MakeGUID(const char* S) {
  // {12345678-1234-1234-1234-123456789012}
  TGUID g;
  g.D1 = uint32_t(detail::HexField(S, 1, 8));
  g.D2 = uint16_t(detail::HexField(S, 10, 4));
  g.D3 = uint16_t(detail::HexField(S, 15, 4));
  g.D4[0] = uint8_t(detail::HexField(S, 20, 2));
  g.D4[1] = uint8_t(detail::HexField(S, 22, 2));
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = uint8_t(detail::HexField(S, 25 + 2 * i, 2));
  return g;
}

// In the body of an interface class: its GUID, and the registration that lets QueryInterface
// on any implementing object find it.
#define DECLARE_INTERFACE_GUID(Intf, Text)                                                         \
public:                                                                                            \
  static constexpr TGUID IID = MakeGUID(Text);                                                     \
  static inline const bool IIDRegistered =                                                         \
      detail::RegisterInterfaceCaster(IID, &detail::CastTo<Intf>);

// Interface lookups. A counted object's reference is added for the returned interface (the
// caller releases it); components and TInterfacedPersistent are not counted.
bool Supports(TObject* Instance, const TGUID& IID, void** Intf);
bool Supports(IInterface* Instance, const TGUID& IID, void** Intf);
bool Supports(TObject* Instance, const TGUID& IID);
template <class I> bool Supports(TObject* Instance, I** Intf) {
  (void)I::IIDRegistered;
  return Supports(Instance, I::IID, reinterpret_cast<void**>(Intf));
}

// An object that answers interfaces and is freed when its last reference is released.
// Created with a count of 0; the first interface reference taken owns it.
class TInterfacedObject : public TObject, public virtual IInterface {
  DECLARE_CLASS(TInterfacedObject, TObject)
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  int32_t RefCount() const { return FRefCount; }

private:
  int32_t FRefCount = 0;
};

// A persistent object answering interfaces without counting: its lifetime is its owner's.
// When the owner answers IInterface, adding and releasing references go to the owner.
class TInterfacedPersistent : public TPersistent, public virtual IInterface {
  DECLARE_CLASS(TInterfacedPersistent, TPersistent)
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
};

// An interface reference that adds and releases its object's reference (a no-op for the
// uncounted objects).
template <class I> class TInterfaceRef {
  I* FIntf = nullptr;

public:
  TInterfaceRef() = default;
  explicit TInterfaceRef(TObject* Obj) { Supports(Obj, &FIntf); }
  TInterfaceRef(const TInterfaceRef& o) : FIntf(o.FIntf) {
    if (FIntf) FIntf->_AddRef();
  }
  TInterfaceRef& operator=(const TInterfaceRef& o) {
    if (o.FIntf) o.FIntf->_AddRef();
    Reset();
    FIntf = o.FIntf;
    return *this;
  }
  ~TInterfaceRef() { Reset(); }
  void Reset() {
    I* p = FIntf;
    FIntf = nullptr;
    if (p) p->_Release();
  }
  I* operator->() const { return FIntf; }
  I* Get() const { return FIntf; }
  explicit operator bool() const { return FIntf != nullptr; }
};

// ---------------------------------------------------------------------------------------------
// The machinery behind the declaration macros.

// Type information of a C++ type. Enumerations declare theirs with DECLARE_ENUM_TYPEINFO (an
// overload of TypeInfoOf found by argument-dependent lookup).
PTypeInfo TypeInfoOf(bool*);
PTypeInfo TypeInfoOf(char*);
PTypeInfo TypeInfoOf(int8_t*);
PTypeInfo TypeInfoOf(uint8_t*);
PTypeInfo TypeInfoOf(int16_t*);
PTypeInfo TypeInfoOf(uint16_t*);
PTypeInfo TypeInfoOf(int32_t*);
PTypeInfo TypeInfoOf(uint32_t*);
PTypeInfo TypeInfoOf(int64_t*);
PTypeInfo TypeInfoOf(float*);
PTypeInfo TypeInfoOf(double*);
PTypeInfo TypeInfoOf(long double*);
PTypeInfo TypeInfoOf(Currency*);
PTypeInfo TypeInfoOf(AnsiString*);
PTypeInfo TypeInfoOf(Variant*);

namespace detail {
// Builds the information of an enumeration from the stringified list of its members.
TTypeInfo MakeEnumTypeInfo(const char* Name, const char* MemberList);
TTypeInfo MakeSetTypeInfo(PTypeInfo Element);
TTypeInfo MakeIntegerTypeInfo(const char* Name, Int64 Min, Int64 Max);
TTypeInfo MakeClassTypeInfo(TClass Class);
TTypeInfo MakeMethodTypeInfo(const char* Name, const std::type_info& Signature);

template <class E, size_t N> constexpr bool OrdinalsRunFromZero(const E (&Values)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(Values[i]) != i) return false;
  return true;
}

template <class T> struct TypeInfoFor {
  static PTypeInfo Get() { return TypeInfoOf(static_cast<T*>(nullptr)); }
};
template <class E> struct TypeInfoFor<Set<E>> {
  static PTypeInfo Get() {
    static const TTypeInfo Info = MakeSetTypeInfo(TypeInfoFor<E>::Get());
    return &Info;
  }
};
template <class C> struct TypeInfoFor<C*> {
  static_assert(std::is_base_of_v<TObject, C>, "class properties must hold TObject descendants");
  static PTypeInfo Get() {
    static const TTypeInfo Info = MakeClassTypeInfo(C::StaticClass());
    return &Info;
  }
};
template <class Sig> struct TypeInfoFor<TEvent<Sig>> {
  static PTypeInfo Get() {
    static const TTypeInfo Info = MakeMethodTypeInfo("TEvent", typeid(Sig));
    return &Info;
  }
};

template <class T> using Bare = std::remove_cvref_t<T>;
template <auto Getter> struct GetterTraits;
template <class C, class R, R (C::*G)() const> struct GetterTraits<G> {
  using Class = C;
  using Type = Bare<R>;
  static decltype(auto) Get(TObject* o) { return (static_cast<C*>(o)->*G)(); }
};
template <class C, class R, R (C::*G)() const noexcept> struct GetterTraits<G> {
  using Class = C;
  using Type = Bare<R>;
  static decltype(auto) Get(TObject* o) { return (static_cast<C*>(o)->*G)(); }
};
template <class C, class R, R (C::*G)()> struct GetterTraits<G> {
  using Class = C;
  using Type = Bare<R>;
  static decltype(auto) Get(TObject* o) { return (static_cast<C*>(o)->*G)(); }
};
template <auto Setter> struct SetterTraits;
template <class C, class A, void (C::*S)(A)> struct SetterTraits<S> {
  using Class = C;
  using Type = Bare<A>;
  static void Set(TObject* o, Type v) { (static_cast<C*>(o)->*S)(std::move(v)); }
};
template <class C, class A, void (C::*S)(A) noexcept> struct SetterTraits<S> {
  using Class = C;
  using Type = Bare<A>;
  static void Set(TObject* o, Type v) { (static_cast<C*>(o)->*S)(std::move(v)); }
};

[[noreturn]] void RaiseInvalidPropertyValue(const char* What);

template <class T> constexpr bool IsSet = false;
template <class E> constexpr bool IsSet<Set<E>> = true;
template <class T> constexpr bool IsEvent = false;
template <class Sig> constexpr bool IsEvent<TEvent<Sig>> = true;

// Converts between a property's C++ type and the erased accessor value.
template <class T> struct Erase {
  static constexpr bool Ord = std::is_integral_v<T> || std::is_enum_v<T> || IsSet<T>;
  static Int64 ToOrd(const T& v) {
    if constexpr (IsSet<T>) return Int64(v.Low64());
    else return Int64(v);
  }
  static T FromOrd(Int64 v) {
    if constexpr (IsSet<T>) return T::FromOrdinals(uint64_t(v));
    else return static_cast<T>(v);
  }
};

template <auto Getter, auto Setter> constexpr TPropAccess MakeAccess() {
  using T = typename GetterTraits<Getter>::Type;
  TPropAccess a;
  constexpr bool HasSetter = !std::is_same_v<decltype(Setter), std::nullptr_t>;
  if constexpr (HasSetter)
    static_assert(std::is_same_v<typename SetterTraits<Setter>::Type, T>,
                  "getter and setter of a published property disagree on its type");
  if constexpr (Erase<T>::Ord) {
    a.GetOrd = [](TObject* o) -> Int64 { return Erase<T>::ToOrd(GetterTraits<Getter>::Get(o)); };
    if constexpr (HasSetter)
      a.SetOrd = [](TObject* o, Int64 v) { SetterTraits<Setter>::Set(o, Erase<T>::FromOrd(v)); };
  } else if constexpr (std::is_floating_point_v<T>) {
    a.GetFloat = [](TObject* o) -> Extended { return Extended(GetterTraits<Getter>::Get(o)); };
    if constexpr (HasSetter)
      a.SetFloat = [](TObject* o, Extended v) {
        // A value the property's type cannot hold is refused, not narrowed to infinity.
        if (!(v >= Extended(std::numeric_limits<T>::lowest()) &&
              v <= Extended(std::numeric_limits<T>::max())))
          RaiseInvalidPropertyValue("float out of range");
        SetterTraits<Setter>::Set(o, T(v));
      };
  } else if constexpr (std::is_same_v<T, Currency>) {
    a.GetFloat = [](TObject* o) -> Extended { return GetterTraits<Getter>::Get(o).ToDouble(); };
    if constexpr (HasSetter)
      a.SetFloat = [](TObject* o, Extended v) {
        SetterTraits<Setter>::Set(o, Currency::FromDouble(v));
      };
  } else if constexpr (std::is_same_v<T, AnsiString>) {
    a.GetStr = [](TObject* o) -> AnsiString { return GetterTraits<Getter>::Get(o); };
    if constexpr (HasSetter)
      a.SetStr = [](TObject* o, const AnsiString& v) { SetterTraits<Setter>::Set(o, v); };
  } else if constexpr (std::is_pointer_v<T>) {
    using C = std::remove_pointer_t<T>;
    a.GetObj = [](TObject* o) -> TObject* { return GetterTraits<Getter>::Get(o); };
    if constexpr (HasSetter)
      a.SetObj = [](TObject* o, TObject* v) {
        C* c = dynamic_cast<C*>(v);
        if (v && !c) RaiseInvalidPropertyValue(v->ClassType()->Name);
        SetterTraits<Setter>::Set(o, c);
      };
  } else if constexpr (std::is_same_v<T, Variant>) {
    a.GetVariant = [](TObject* o, Variant& v) { v = GetterTraits<Getter>::Get(o); };
    if constexpr (HasSetter)
      a.SetVariant = [](TObject* o, const Variant& v) { SetterTraits<Setter>::Set(o, v); };
  } else if constexpr (IsEvent<T>) {
    a.GetMethod = [](TObject* o) -> TMethod { return GetterTraits<Getter>::Get(o).Method(); };
    if constexpr (HasSetter)
      a.SetMethod = [](TObject* o, const TMethod& m) {
        if (m.Code && !T::SignatureMatches(m)) RaiseInvalidPropertyValue("method");
        SetterTraits<Setter>::Set(o, T::FromMethod(m));
      };
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a published property");
  }
  return a;
}

constexpr TPropDefault MakeDefault() { return {}; }
template <class T> constexpr TPropDefault MakeDefault(const T& v) {
  TPropDefault d;
  d.Has = true;
  if constexpr (std::is_same_v<T, const char*> || std::is_array_v<T>) d.Str = v;
  else if constexpr (std::is_floating_point_v<T>) d.Float = v, d.Ord = Int64(v);
  else if constexpr (IsSet<T>) d.Ord = Int64(v.Low64());
  else if constexpr (std::is_same_v<T, std::nullptr_t>) d.Ord = 0;
  else d.Ord = Int64(v), d.Float = Extended(Int64(v));
  return d;
}

template <auto Pred> bool CallStored(TObject* o) {
  using Tr = GetterTraits<Pred>;
  return (static_cast<typename Tr::Class*>(o)->*Pred)();
}

template <class Cls, auto Getter, auto Setter>
constexpr TPublishedEntry PropEntry(const char* Name, TPropDefault Default, bool StoredConst,
                                    bool (*StoredFn)(TObject*)) {
  TPublishedEntry e{};
  e.Kind = pkProperty;
  e.Name = Name;
  e.Type = &TypeInfoFor<typename GetterTraits<Getter>::Type>::Get;
  e.Access = MakeAccess<Getter, Setter>();
  e.Default = Default;
  e.StoredConst = StoredConst;
  e.StoredFn = StoredFn;
  return e;
}

// The same for an integer property whose stored form uses identifiers (colours, cursors): the
// C++ type is a plain integer, and the type information, named after the identifier family, is
// given explicitly.
template <class Cls, auto Getter, auto Setter>
constexpr TPublishedEntry PropEntryAs(PTypeInfo (*Type)(), const char* Name, TPropDefault Default,
                                      bool StoredConst, bool (*StoredFn)(TObject*)) {
  static_assert(std::is_integral_v<typename GetterTraits<Getter>::Type>,
                "only integer properties take an explicit identifier type");
  TPublishedEntry e = PropEntry<Cls, Getter, Setter>(Name, Default, StoredConst, StoredFn);
  e.Type = Type;
  return e;
}

template <auto Fn> constexpr TPublishedEntry MethodEntry(const char* Name) {
  TPublishedEntry e{};
  e.Kind = pkMethod;
  e.Name = Name;
  e.Code = &MethodCodeOf<Fn>::Code;
  return e;
}

template <auto Field> struct FieldOf;
template <class C, class F, F* C::*Field> struct FieldOf<Field> {
  static_assert(std::is_base_of_v<TObject, F>, "published fields hold TObject descendants");
  static void* Addr(TObject* o) { return &(static_cast<C*>(o)->*Field); }
  static void Set(TObject* o, TObject* v) {
    F* f = dynamic_cast<F*>(v);
    if (v && !f) RaiseInvalidPropertyValue(v->ClassType()->Name);
    static_cast<C*>(o)->*Field = f;
  }
  static TClass Class() { return F::StaticClass(); }
};
template <auto Field> TPublishedEntry FieldEntry(const char* Name) {
  TPublishedEntry e{};
  e.Kind = pkField;
  e.Name = Name;
  e.FieldAddr = &FieldOf<Field>::Addr;
  e.FieldSet = &FieldOf<Field>::Set;
  e.FieldClass = FieldOf<Field>::Class();
  return e;
}

template <class C> constexpr TObject* (*FactoryIfConstructible())(TObject*) {
  if constexpr (std::is_abstract_v<C>) {
    return nullptr;
  } else if constexpr (requires { typename C::FactoryArg; }) {
    if constexpr (std::is_constructible_v<C, typename C::FactoryArg*>) return &FactoryOf<C>;
    else return nullptr;
  } else if constexpr (std::is_default_constructible_v<C>) {
    return &FactoryOf<C>;
  } else {
    return nullptr;
  }
}
} // namespace detail

// Declares the names of an enumeration's members for published properties.
#define DECLARE_ENUM_TYPEINFO(Enum, ...)                                                           \
  static_assert(detail::OrdinalsRunFromZero<Enum>({__VA_ARGS__}),                                  \
                #Enum ": the listed members must have the ordinals 0, 1, 2, ...");                 \
  inline PTypeInfo TypeInfoOf(Enum*) {                                                             \
    static const TTypeInfo Info = detail::MakeEnumTypeInfo(#Enum, #__VA_ARGS__);                   \
    return &Info;                                                                                  \
  }

// Integer-valued types that stored descriptions may write as identifiers: a distinct type,
// `enum TShade : int32_t { shRed = 0x0000FF, ... };`, declared with
// DECLARE_INTEGER_TYPEINFO(TShade, INT32_MIN, INT32_MAX); Filer.h's RegisterIntegerConsts adds
// the identifier conversions. Where the type is a plain integer alias (TColor, TCursor), the
// properties name their type information explicitly with PUBLISH_PROPERTY_AS and its family.
#define DECLARE_INTEGER_TYPEINFO(Type, MinValue, MaxValue)                                         \
  inline PTypeInfo TypeInfoOf(Type*) {                                                             \
    static const TTypeInfo Info = detail::MakeIntegerTypeInfo(#Type, MinValue, MaxValue);          \
    return &Info;                                                                                  \
  }

// The published block of a class; see the top of this file.
#define BEGIN_PUBLISHED(Cls, ParentCls)                                                            \
  template <> struct detail::PublishedAccess<Cls> {                                                \
    using Self = Cls;                                                                              \
    static const TPublishedEntry Entries[];                                                        \
    static const TTypeTable Table;                                                                 \
  };                                                                                               \
  const TPublishedEntry detail::PublishedAccess<Cls>::Entries[] = {

#define END_PUBLISHED(Cls, ParentCls)                                                              \
  TPublishedEntry {}                                                                               \
  }                                                                                                \
  ;                                                                                                \
  const TTypeTable detail::PublishedAccess<Cls>::Table = {                                         \
      detail::PublishedAccess<Cls>::Entries,                                                       \
      int(sizeof(detail::PublishedAccess<Cls>::Entries) / sizeof(TPublishedEntry)) - 1};           \
  const TClassInfo Cls::ClassInfoData = {#Cls,                                                     \
                                         &ParentCls::ClassInfoData,                                \
                                         detail::FactoryIfConstructible<Cls>(),                    \
                                         &detail::PublishedAccess<Cls>::Table,                     \
                                         detail::FactoryArgOf<Cls>(),                              \
                                         detail::ClassSideFnOf<Cls>()};

#define PUBLISH_PROPERTY_EX(Name, Getter, Setter, ...)                                             \
  detail::PropEntry<Self, &Self::Getter, &Self::Setter>(#Name, detail::MakeDefault(__VA_ARGS__),   \
                                                        true, nullptr),
// Other accessor names with a member stored predicate, or never stored.
#define PUBLISH_PROPERTY_EX_STORED(Name, Getter, Setter, Predicate)                                \
  detail::PropEntry<Self, &Self::Getter, &Self::Setter>(#Name, TPropDefault{}, true,               \
                                                        &detail::CallStored<&Self::Predicate>),
#define PUBLISH_PROPERTY_EX_NOT_STORED(Name, Getter, Setter)                                       \
  detail::PropEntry<Self, &Self::Getter, &Self::Setter>(#Name, TPropDefault{}, false, nullptr),
#define PUBLISH_PROPERTY(Name)                                                                     \
  detail::PropEntry<Self, &Self::Name, &Self::Set##Name>(#Name, TPropDefault{}, true, nullptr),
#define PUBLISH_PROPERTY_DEFAULT(Name, Value)                                                      \
  detail::PropEntry<Self, &Self::Name, &Self::Set##Name>(#Name, detail::MakeDefault(Value), true,  \
                                                         nullptr),
#define PUBLISH_PROPERTY_STORED(Name, Predicate)                                                   \
  detail::PropEntry<Self, &Self::Name, &Self::Set##Name>(#Name, TPropDefault{}, true,              \
                                                         &detail::CallStored<&Self::Predicate>),
#define PUBLISH_PROPERTY_NOT_STORED(Name)                                                          \
  detail::PropEntry<Self, &Self::Name, &Self::Set##Name>(#Name, TPropDefault{}, false, nullptr),
// Read-only: a class-typed one is a sub-object whose properties are streamed in place.
#define PUBLISH_PROPERTY_READONLY(Name)                                                            \
  detail::PropEntry<Self, &Self::Name, nullptr>(#Name, TPropDefault{}, true, nullptr),
// Integer properties written as identifiers where one exists (`Color = clBtnFace`): TypeFn is a
// `PTypeInfo TypeFn()` giving the type information that RegisterIntegerConsts knows
// (ColorTypeInfo, CursorTypeInfo).
#define PUBLISH_PROPERTY_AS(Name, TypeFn)                                                          \
  detail::PropEntryAs<Self, &Self::Name, &Self::Set##Name>(&TypeFn, #Name, TPropDefault{}, true,   \
                                                           nullptr),
#define PUBLISH_PROPERTY_DEFAULT_AS(Name, Value, TypeFn)                                           \
  detail::PropEntryAs<Self, &Self::Name, &Self::Set##Name>(                                        \
      &TypeFn, #Name, detail::MakeDefault(Value), true, nullptr),
#define PUBLISH_PROPERTY_NOT_STORED_AS(Name, TypeFn)                                               \
  detail::PropEntryAs<Self, &Self::Name, &Self::Set##Name>(&TypeFn, #Name, TPropDefault{}, false,  \
                                                           nullptr),
#define PUBLISH_PROPERTY_STORED_AS(Name, Predicate, TypeFn)                                        \
  detail::PropEntryAs<Self, &Self::Name, &Self::Set##Name>(&TypeFn, #Name, TPropDefault{}, true,   \
                                                           &detail::CallStored<&Self::Predicate>),
#define PUBLISH_METHOD(Name) detail::MethodEntry<&Self::Name>(#Name),
#define PUBLISH_FIELD(Name) detail::FieldEntry<&Self::Name>(#Name),
