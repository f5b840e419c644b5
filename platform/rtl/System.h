#pragma once
// The object model every layer is written in: basic types, AnsiString with its 1-based helpers,
// the compile-time `_a` literal, sets, Currency, TObject with its metaclass, method-pointer
// events and TPersistent. Kept light: included by nearly every header of the system.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/rtl/Cp1254.h"

// ---------------------------------------------------------------------------------------------
// Basic types
using Integer = int32_t;
using Cardinal = uint32_t;
using Byte = uint8_t;
using Word = uint16_t;
using LongWord = uint32_t;
using DWORD = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Smallint = int16_t;
using Shortint = int8_t;
using BOOL = int32_t;
using Extended = long double;
using TDateTime = double;          // days since 1899-12-30, time of day as the fraction
using AnsiString = std::string;    // Windows-1254 bytes, one byte a character
using WideString = std::u16string; // UTF-16
using WideChar = char16_t;

constexpr TDateTime NullDate = -700000.0; // the empty date of editors, calendars and filters

// ---------------------------------------------------------------------------------------------
// AnsiString helpers counting characters from 1. Out-of-range arguments are clipped the way the
// class library clips them: Copy past the end gives what is there, Delete past the end does
// nothing, Insert past the end appends.
inline int Length(const AnsiString& S) { return int(S.size()); }
AnsiString Copy(const AnsiString& S, int Index, int Count);
int Pos(const AnsiString& SubStr, const AnsiString& S);               // 0 when absent
int PosEx(const AnsiString& SubStr, const AnsiString& S, int Offset); // search from Offset
void Delete(AnsiString& S, int Index, int Count);
void Insert(const AnsiString& Source, AnsiString& S, int Index);
void SetLength(AnsiString& S, int NewLength); // new bytes are NUL
AnsiString StringOfChar(char Ch, int Count);

// Windows-1254 <-> UTF-8, for the places where text leaves the system (cairo, file names, the
// OS, test output). Characters without a Windows-1254 byte become '?'.
std::string Cp1254ToUtf8(std::string_view S);
AnsiString Utf8ToCp1254(std::string_view S);

// ---------------------------------------------------------------------------------------------
// The UTF-8 character at byte I of S (I < S.size()): its code point and its length in bytes.
// A byte that starts no sequence, or a sequence broken by a byte that does not continue it, is
// Invalid (Length is then what the lead byte announced, 1 for a bad lead byte); a sequence cut
// off by the end of S is Truncated. Overlong forms are not refused.
struct TUtf8Char {
  enum TKind { Valid, Invalid, Truncated };
  TKind Kind = Valid;
  char32_t Code = 0;
  size_t Length = 1;
};

constexpr TUtf8Char DecodeUtf8(std::string_view S, size_t I) {
  const auto c = static_cast<unsigned char>(S[I]);
  TUtf8Char r;
  if (c < 0x80) {
    r.Code = c;
    return r;
  }
  if ((c & 0xE0) == 0xC0) r = {TUtf8Char::Valid, char32_t(c & 0x1F), 2};
  else if ((c & 0xF0) == 0xE0) r = {TUtf8Char::Valid, char32_t(c & 0x0F), 3};
  else if ((c & 0xF8) == 0xF0) r = {TUtf8Char::Valid, char32_t(c & 0x07), 4};
  else return {TUtf8Char::Invalid, 0, 1};
  if (I + r.Length > S.size()) return {TUtf8Char::Truncated, 0, r.Length};
  for (size_t k = 1; k < r.Length; ++k) {
    const auto cc = static_cast<unsigned char>(S[I + k]);
    if ((cc & 0xC0) != 0x80) return {TUtf8Char::Invalid, 0, r.Length};
    r.Code = (r.Code << 6) | (cc & 0x3F);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// "Sayaç Okuma"_a: a UTF-8 source literal converted to Windows-1254 at compile time. A character
// the code page lacks is a compile error.
namespace detail {
template <size_t N> struct Utf8Literal {
  char Text[N]{};
  constexpr Utf8Literal(const char (&S)[N]) {
    for (size_t i = 0; i < N; ++i) Text[i] = S[i];
  }
};

template <size_t N> struct Cp1254Literal {
  char Text[N]{};
  size_t Size = 0;
};

template <size_t N> consteval Cp1254Literal<N> ConvertLiteral(const char (&S)[N]) {
  Cp1254Literal<N> R{};
  const std::string_view text(S, N - 1);
  size_t i = 0;
  while (i < text.size()) {
    const TUtf8Char c = DecodeUtf8(text, i);
    if (c.Kind != TUtf8Char::Valid) throw "invalid UTF-8 in an _a literal";
    int b = cp1254::FromUnicode(c.Code);
    if (b < 0) throw "character not in Windows-1254 in an _a literal";
    R.Text[R.Size++] = static_cast<char>(b);
    i += c.Length;
  }
  return R;
}

template <Utf8Literal L> inline constexpr auto LiteralStorage = ConvertLiteral(L.Text);
} // namespace detail

template <detail::Utf8Literal L> AnsiString operator""_a() {
  constexpr auto& R = detail::LiteralStorage<L>;
  return AnsiString(R.Text, R.Size);
}

// ---------------------------------------------------------------------------------------------
// Set<E>: a set of an enumeration (ordinals 0..255), with the operators of the design.
template <class E> class Set {
  static_assert(std::is_enum_v<E>, "Set<E> needs an enumeration");
  uint64_t FBits[4]{};

public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> Items) {
    for (E e : Items) Include(e);
  }
  static constexpr Set FromOrdinals(uint64_t Low64) {
    Set s;
    s.FBits[0] = Low64;
    return s;
  }
  constexpr bool Contains(E e) const { return ContainsOrd(int(e)); }
  constexpr bool ContainsOrd(int o) const {
    return o >= 0 && o < 256 && (FBits[o >> 6] >> (o & 63)) & 1;
  }
  constexpr Set& Include(E e) { return IncludeOrd(int(e)); }
  constexpr Set& IncludeOrd(int o) {
    if (o >= 0 && o < 256) FBits[o >> 6] |= uint64_t(1) << (o & 63);
    return *this;
  }
  constexpr Set& Exclude(E e) {
    int o = int(e);
    if (o >= 0 && o < 256) FBits[o >> 6] &= ~(uint64_t(1) << (o & 63));
    return *this;
  }
  constexpr bool Empty() const { return !(FBits[0] | FBits[1] | FBits[2] | FBits[3]); }
  constexpr void Clear() { FBits[0] = FBits[1] = FBits[2] = FBits[3] = 0; }
  constexpr uint64_t Low64() const { return FBits[0]; }
  constexpr Set operator+(const Set& o) const {
    Set r;
    for (int i = 0; i < 4; ++i) r.FBits[i] = FBits[i] | o.FBits[i];
    return r;
  }
  constexpr Set operator-(const Set& o) const {
    Set r;
    for (int i = 0; i < 4; ++i) r.FBits[i] = FBits[i] & ~o.FBits[i];
    return r;
  }
  constexpr Set operator*(const Set& o) const {
    Set r;
    for (int i = 0; i < 4; ++i) r.FBits[i] = FBits[i] & o.FBits[i];
    return r;
  }
  constexpr Set& operator+=(const Set& o) { return *this = *this + o; }
  constexpr Set& operator-=(const Set& o) { return *this = *this - o; }
  constexpr Set& operator*=(const Set& o) { return *this = *this * o; }
  constexpr Set operator+(E e) const { return Set(*this).Include(e); }
  constexpr Set operator-(E e) const { return Set(*this).Exclude(e); }
  constexpr bool operator==(const Set& o) const = default;
  // a <= b: every member of a is in b.
  constexpr bool operator<=(const Set& o) const { return (*this - o).Empty(); }
};

// ---------------------------------------------------------------------------------------------
// Currency: a signed 64-bit count of ten-thousandths.
struct Currency {
  int64_t Value = 0; // ten-thousandths

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t Raw) {
    Currency c;
    c.Value = Raw;
    return c;
  }
  // Rounds half to even at the fourth decimal, as the class library's conversion does.
  static Currency FromDouble(long double D);
  long double ToDouble() const { return static_cast<long double>(Value) / 10000.0L; }
  constexpr auto operator<=>(const Currency&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Metaclasses. Every class of the object model declares its class information with
// DECLARE_CLASS in its body and defines it with IMPLEMENT_CLASS (or one of the variants of
// platform/classes that add published properties) in its source file.
//
// CLASS REFERENCES: the one way to hold "a class as a value".
//
// A class reference is TClassRef<TBase, TArg>: a typed view of a class's TClassInfo, known to be
// TBase or a descendant of it, that builds instances with Create(TArg*). Factories of views,
// registries from one class to another, "the class of the items", hit-test and painter classes
// are all class references; nothing else stands for a class (no constructor function pointers,
// no structs of function pointers, no singleton instance pointers).
//
//   using TcxCustomStyleClass = TClassRef<TcxCustomStyle, TComponent>;
//   TcxCustomStyleClass c = TcxCustomStyleClass::Of<TcxStyle>(); // checked when compiled
//   TcxCustomStyleClass d = SomeTClass;  // checked when run: EInvalidCast unless a TcxCustomStyle
//   std::unique_ptr<TcxCustomStyle> s = c.Create(AOwner);
//
// Create raises EInvalidCast, naming the classes, for a nil or abstract class and for an
// argument the class's constructor does not take; the result is owned by the caller. A class
// constructible through its reference says what its constructor takes with `using FactoryArg =
// TComponent;` (or another class of the model) and is defined with IMPLEMENT_CLASS_FACTORY (or a
// published block); without FactoryArg it is built with no argument and Create ignores one.
//
// Class side: the stateless "class methods" of a family (a writer's export type and name, a
// painter's or a value type's operations) live on one static object per class, reached with
// Ref->Method() or Ref.Side() (in a family without a class side, Ref-> is the TClassInfo). The root
// of the family declares the side's type and how each class gets its object:
//
//   using ClassSide = TcxExportProviderClassSide;              // what Side() returns
//   template <class C> using ClassSideFor = TcxExportProviderSide<C>; // the object of class C
//
// IMPLEMENT_CLASS makes one ClassSideFor<C> per concrete class C, on first use. Where one
// stateless instance of the class stands for it (painters, value types), the class is its own
// side: `using ClassSide = TcxValueType; template <class C> using ClassSideFor = C;`.
//
// A registry maps a class reference to a class reference (TcxRegisteredClassList looks a class
// up by its nearest registered ancestor); it never keeps instances to stand for classes.
class TObject;
struct TClassInfo;
struct TTypeTable; // published properties, methods and fields; defined by platform/classes
using TClass = const TClassInfo*;
namespace detail {
// Holder of a class's published table (platform/classes); a friend of every class so that the
// table may name private and protected accessors.
template <class Cls> struct PublishedAccess;
// The class side object of class Cls (below); a friend of every class, which may keep its
// constructor protected.
template <class Cls> const void* ClassSideOf();
} // namespace detail

struct TClassInfo {
  const char* Name;
  TClass Parent;
  // Virtual constructor: builds an instance with one argument (the owner of a component, the
  // collection of a collection item, unused otherwise). Null for abstract classes. Called only
  // through TClassRef::Create, which checks the argument against FactoryArg first.
  TObject* (*Factory)(TObject* Arg);
  const TTypeTable* Published; // null when the class publishes nothing of its own
  TClass FactoryArg;           // the class the constructor takes; null: it takes nothing
  // The class side object (see above), erased to the family's ClassSide type; null when the
  // family has none or the class is abstract.
  const void* (*ClassSide)();

  bool InheritsFrom(TClass Ancestor) const {
    for (TClass c = this; c; c = c->Parent)
      if (c == Ancestor) return true;
    return false;
  }
};

#define DECLARE_CLASS(Cls, ParentCls)                                                              \
public:                                                                                            \
  using inherited = ParentCls;                                                                     \
  using ClassSelf = Cls;                                                                           \
  static const TClassInfo ClassInfoData;                                                           \
  static TClass StaticClass() { return &Cls::ClassInfoData; }                                      \
  TClass ClassType() const override { return &Cls::ClassInfoData; }                                \
  friend struct detail::PublishedAccess<Cls>;                                                      \
  friend const void* detail::ClassSideOf<Cls>();                                                   \
                                                                                                   \
private:

namespace detail {
template <class C> TObject* FactoryOf(TObject* Arg) {
  if constexpr (requires { typename C::FactoryArg; }) {
    // TClassRef::Create has checked that Arg is a FactoryArg (or null).
    using A = typename C::FactoryArg;
    if constexpr (requires { static_cast<A*>(Arg); }) return new C(static_cast<A*>(Arg));
    else return new C(dynamic_cast<A*>(Arg));
  } else return new C();
}

template <class C> constexpr TClass FactoryArgOf() {
  if constexpr (requires { typename C::FactoryArg; }) return &C::FactoryArg::ClassInfoData;
  else return nullptr;
}

template <class C> const void* ClassSideOf() {
  using S = typename C::template ClassSideFor<C>;
  static_assert(std::is_base_of_v<typename C::ClassSide, S>,
                "ClassSideFor<C> must derive from the family's ClassSide");
  // Never destroyed: objects freed late in a program's exit (a controller held in a static)
  // still call their class's side.
  static const S* const Side = new S{};
  return static_cast<const typename C::ClassSide*>(Side);
}

template <class C> constexpr const void* (*ClassSideFnOf())() {
  if constexpr (requires { typename C::template ClassSideFor<C>; }) {
    if constexpr (!std::is_abstract_v<typename C::template ClassSideFor<C>>) return &ClassSideOf<C>;
    else return nullptr;
  } else return nullptr;
}

// EInvalidCast for the misuses of a class reference, its message naming the classes.
enum TClassRefFault { crfNotDescendant, crfNilClass, crfAbstract, crfWrongArg, crfNoClassSide };
[[noreturn]] void RaiseClassRefError(TClassRefFault Fault, TClass Class, TClass Base,
                                     const TObject* Arg);
// The checked virtual constructor behind TClassRef::Create: Class must be Base or a descendant.
TObject* CreateFromClass(TClass Class, TClass Base, TObject* Arg);
} // namespace detail

// Abstract class or one without a one-argument constructor: no factory.
#define IMPLEMENT_CLASS(Cls, ParentCls)                                                            \
  const TClassInfo Cls::ClassInfoData = {#Cls,    &ParentCls::ClassInfoData,   nullptr, nullptr,   \
                                         nullptr, detail::ClassSideFnOf<Cls>()};

// Class constructible through its metaclass: C(FactoryArg*) where C declares
// `using FactoryArg = TComponent;` (or another class), or C() otherwise.
#define IMPLEMENT_CLASS_FACTORY(Cls, ParentCls)                                                    \
  const TClassInfo Cls::ClassInfoData = {                                                          \
      #Cls,    &ParentCls::ClassInfoData,   &detail::FactoryOf<Cls>,                               \
      nullptr, detail::FactoryArgOf<Cls>(), detail::ClassSideFnOf<Cls>()};

// A class reference: TBase or a descendant of it, built with a TArg (see above). Null is a
// valid value (no class); it converts to TClass for the untyped interfaces (streaming, RTTI).
template <class TBase, class TArg = TObject> class TClassRef {
public:
  using Base = TBase;
  using Arg = TArg;

  constexpr TClassRef() = default;
  constexpr TClassRef(std::nullptr_t) {}
  // Checked when run: EInvalidCast when AClass is neither TBase nor a descendant of it. Implicit,
  // so that the untyped TClass of streaming and registration reaches typed interfaces checked.
  TClassRef(TClass AClass) : FClass(AClass) {
    if (AClass && !AClass->InheritsFrom(&TBase::ClassInfoData))
      detail::RaiseClassRefError(detail::crfNotDescendant, AClass, &TBase::ClassInfoData, nullptr);
    FSide = SideOf(AClass);
  }
  // Checked when compiled.
  template <class C> static TClassRef Of() {
    static_assert(std::is_base_of_v<TBase, C>, "TClassRef::Of<C>: C is not a descendant of TBase");
    static_assert(std::is_same_v<typename C::ClassSelf, C>,
                  "TClassRef::Of<C>: C declares no class of its own (DECLARE_CLASS)");
    TClassRef r;
    r.FClass = &C::ClassInfoData;
    r.FSide = SideOf(r.FClass);
    return r;
  }
  // A reference to a descendant family widens to its ancestor's.
  template <class B, class A>
  requires(std::is_base_of_v<TBase, B> && !std::is_same_v<TClassRef, TClassRef<B, A>>)
      TClassRef(const TClassRef<B, A>& Other)
      : FClass(Other.FClass), FSide(Other.FSide) {}

  TClass Class() const { return FClass; }
  operator TClass() const { return FClass; }
  AnsiString Name() const { return FClass ? FClass->Name : "nil"; }
  TClass Parent() const { return FClass ? FClass->Parent : nullptr; }
  bool InheritsFrom(TClass Ancestor) const { return FClass && FClass->InheritsFrom(Ancestor); }
  template <class C> bool InheritsFrom() const { return InheritsFrom(&C::ClassInfoData); }
  // Whether Create can build this class (false for nil and abstract classes).
  bool CanCreate() const { return FClass && FClass->Factory; }

  // A new instance, owned by the caller; EInvalidCast for a nil or abstract class and for an
  // argument that is not of the class the constructor takes (a null argument is passed on).
  std::unique_ptr<TBase> Create(TArg* AArg = nullptr) const {
    TObject* made = detail::CreateFromClass(FClass, &TBase::ClassInfoData, AArg);
    return std::unique_ptr<TBase>(static_cast<TBase*>(made));
  }

  // The class side object (see above); EInvalidCast when the class has none.
  template <class B = TBase> const typename B::ClassSide& Side() const {
    if (!FSide)
      detail::RaiseClassRefError(FClass ? detail::crfNoClassSide : detail::crfNilClass, FClass,
                                 &TBase::ClassInfoData, nullptr);
    return *static_cast<const typename B::ClassSide*>(FSide);
  }
  // Ref->Method(): the class side where the family has one; the TClassInfo otherwise.
  auto operator->() const {
    if constexpr (requires { typename TBase::ClassSide; }) return &Side();
    else return FClass;
  }

private:
  template <class, class> friend class TClassRef;
  static const void* SideOf(TClass AClass) {
    return AClass && AClass->ClassSide ? AClass->ClassSide() : nullptr;
  }

  TClass FClass = nullptr;
  // The class side, looked up once: painters and value types are called through it in the
  // drawing and sorting loops.
  const void* FSide = nullptr;
};

template <class B, class A> struct std::hash<TClassRef<B, A>> {
  size_t operator()(const TClassRef<B, A>& R) const noexcept { return std::hash<TClass>()(R); }
};

class TObject {
public:
  using ClassSelf = TObject;
  static const TClassInfo ClassInfoData;
  static TClass StaticClass() { return &ClassInfoData; }

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  virtual TClass ClassType() const { return &ClassInfoData; }
  AnsiString ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass C) const { return ClassType()->InheritsFrom(C); }
  template <class C> bool Is() const { return ClassType()->InheritsFrom(C::StaticClass()); }
};

// AObject as a C when its class is C or derives from it, else nil: what dynamic_cast answers
// (also while an object is being built or freed, when its class is the part already built),
// found through the class info's chain of parents instead of the compiler's type names, for the
// casts of hot paths. C must declare its own class (DECLARE_CLASS).
template <class C, class O> C* ClassCast(O* AObject) {
  static_assert(std::is_same_v<typename C::ClassSelf, C>, "ClassCast<C>: C declares no class");
  return AObject && AObject->template Is<C>() ? static_cast<C*>(AObject) : nullptr;
}

// The one way a property setter stores a value: Field takes Value when they differ, and the
// result says whether it did, so that the setter reacts only to a real change:
//   if (SetIfChanged(FColor, Value)) Invalidate();
//   if (!SetIfChanged(FCaption, Value)) return;
template <class T, class V> bool SetIfChanged(T& Field, const V& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

// Frees an object and clears the pointer.
template <class T> void FreeAndNil(T*& Obj) {
  T* p = Obj;
  Obj = nullptr;
  delete p;
}

// ---------------------------------------------------------------------------------------------
// Method pointers. An event is an object plus one of its member functions; two events are equal
// when both the object and the member are (listener removal and "same handler" tests need it).
// The code part is a pointer to one static descriptor per member function, so a published
// method found by name (platform/classes) becomes an event of any matching signature.
// The descriptors are constants, fixed before any code runs, so that an event bound and fired
// while static objects are being built (a unit's start-up code) never meets an unset one.
struct TMethodCode {
  const std::type_info* Signature; // typeid of R(A...)
};

struct TMethod {
  TObject* Data = nullptr;
  const TMethodCode* Code = nullptr;
  bool operator==(const TMethod&) const = default;
  explicit operator bool() const { return Code != nullptr; }
};

namespace detail {
template <class M> struct MemberTraits;
template <class C, class R, class... A> struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Signature = R(A...);
};
// The descriptor of every member of one signature: the signature and the call through the
// object pointer.
template <class Sig> struct TypedMethodCode;
template <class R, class... A> struct TypedMethodCode<R(A...)> : TMethodCode {
  R (*Thunk)(TObject*, A...);
};
template <class C, auto Fn, class Sig> struct MethodThunk;
template <class C, auto Fn, class R, class... A> struct MethodThunk<C, Fn, R(A...)> {
  static R Call(TObject* Self, A... Args) {
    return (static_cast<C*>(Self)->*Fn)(std::forward<A>(Args)...);
  }
};
template <auto Fn> struct MethodCodeOf {
  using Traits = MemberTraits<decltype(Fn)>;
  using Signature = typename Traits::Signature;
  static constexpr TypedMethodCode<Signature> Code = {
      {&typeid(Signature)}, &MethodThunk<typename Traits::Class, Fn, Signature>::Call};
};
} // namespace detail

template <class Sig> class TEvent;

template <class R, class... A> class TEvent<R(A...)> {
  TMethod FMethod;

public:
  using Signature = R(A...);
  TEvent() = default;
  TEvent(std::nullptr_t) {}
  // The event bound to member Fn of Obj: TEvent<...>::Bind<&TFrm::Button1Click>(this).
  template <auto Fn> static TEvent Bind(typename detail::MemberTraits<decltype(Fn)>::Class* Obj) {
    static_assert(std::is_same_v<typename detail::MemberTraits<decltype(Fn)>::Signature, R(A...)>,
                  "member function does not match the event's signature");
    TEvent e;
    e.FMethod.Data = Obj;
    e.FMethod.Code = &detail::MethodCodeOf<Fn>::Code;
    return e;
  }
  // An event from an erased method; an empty event when the signatures differ.
  static TEvent FromMethod(const TMethod& M) {
    TEvent e;
    if (M.Code && *M.Code->Signature == typeid(R(A...))) e.FMethod = M;
    return e;
  }
  static bool SignatureMatches(const TMethod& M) {
    return M.Code && *M.Code->Signature == typeid(R(A...));
  }
  const TMethod& Method() const { return FMethod; }
  TObject* Object() const { return FMethod.Data; }
  explicit operator bool() const { return FMethod.Code != nullptr; }
  bool Assigned() const { return FMethod.Code != nullptr; }
  bool operator==(const TEvent&) const = default;
  bool operator==(std::nullptr_t) const { return !FMethod.Code; }

  // Only descriptors of this signature are ever stored (Bind, FromMethod).
  R operator()(A... Args) const {
    auto* code = static_cast<const detail::TypedMethodCode<R(A...)>*>(FMethod.Code);
    return code->Thunk(FMethod.Data, std::forward<A>(Args)...);
  }
};

// Shorthand: MakeEvent<&TFrm::Button1Click>(this) deduces the event type from the member.
template <auto Fn> auto MakeEvent(typename detail::MemberTraits<decltype(Fn)>::Class* Obj) {
  using E = TEvent<typename detail::MemberTraits<decltype(Fn)>::Signature>;
  return E::template Bind<Fn>(Obj);
}

using TNotifyEvent = TEvent<void(TObject* Sender)>;

// ---------------------------------------------------------------------------------------------
// TPersistent: objects that can be assigned to one another and stored. It lives here rather than
// with the component classes because the string lists, INI files and registry of this layer are
// persistent objects too.
class TFiler;

class TPersistent : public TObject {
  DECLARE_CLASS(TPersistent, TObject)
public:
  // Copies Source into this object; when this class does not know Source, asks Source's
  // AssignTo; EConvertError "Cannot assign a %s to a %s" when neither knows the other.
  virtual void Assign(TPersistent* Source);
  virtual AnsiString GetNamePath();
  // The owner in the persistent tree (a collection's owner, a component's owner); may be null.
  virtual TPersistent* GetOwner() { return nullptr; }
  // Stream hook for properties that are not published ones; the filer calls it. Public so that
  // the filer classes reach it without friendship across layers.
  virtual void DefineProperties(TFiler* Filer);

protected:
  virtual void AssignTo(TPersistent* Dest);
};
