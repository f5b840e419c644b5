#pragma once
// The object model every layer is written in: basic types, AnsiString with its 1-based helpers,
// the compile-time `_a` literal, sets, Currency, TObject with its metaclass, method-pointer
// events and TPersistent. Kept light: included by nearly every header of the system.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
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
  size_t i = 0;
  while (i + 1 < N) {
    auto c = static_cast<unsigned char>(S[i]);
    char32_t u;
    size_t len;
    if (c < 0x80) {
      u = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07;
      len = 4;
    } else throw "invalid UTF-8 in an _a literal";
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(S[i + k]);
      if ((cc & 0xC0) != 0x80) throw "invalid UTF-8 in an _a literal";
      u = (u << 6) | (cc & 0x3F);
    }
    int b = cp1254::FromUnicode(u);
    if (b < 0) throw "character not in Windows-1254 in an _a literal";
    R.Text[R.Size++] = static_cast<char>(b);
    i += len;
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
class TObject;
struct TClassInfo;
struct TTypeTable; // published properties, methods and fields; defined by platform/classes
using TClass = const TClassInfo*;
namespace detail {
// Holder of a class's published table (platform/classes); a friend of every class so that the
// table may name private and protected accessors.
template <class Cls> struct PublishedAccess;
} // namespace detail

struct TClassInfo {
  const char* Name;
  TClass Parent;
  // Virtual constructor: builds an instance with one argument (the owner of a component, the
  // collection of a collection item, unused otherwise). Null for abstract classes.
  TObject* (*Factory)(TObject* Arg);
  const TTypeTable* Published; // null when the class publishes nothing of its own

  bool InheritsFrom(TClass Ancestor) const {
    for (TClass c = this; c; c = c->Parent)
      if (c == Ancestor) return true;
    return false;
  }
};

#define DECLARE_CLASS(Cls, ParentCls)                                                              \
public:                                                                                            \
  using inherited = ParentCls;                                                                     \
  static const TClassInfo ClassInfoData;                                                           \
  static TClass StaticClass() { return &Cls::ClassInfoData; }                                      \
  TClass ClassType() const override { return &Cls::ClassInfoData; }                                \
  friend struct detail::PublishedAccess<Cls>;                                                      \
                                                                                                   \
private:

// Abstract class or one without a one-argument constructor: no factory.
#define IMPLEMENT_CLASS(Cls, ParentCls)                                                            \
  const TClassInfo Cls::ClassInfoData = {#Cls, &ParentCls::ClassInfoData, nullptr, nullptr};

namespace detail {
template <class C> TObject* FactoryOf(TObject* Arg) {
  if constexpr (requires { typename C::FactoryArg; })
    return new C(dynamic_cast<typename C::FactoryArg*>(Arg));
  else return new C();
}
} // namespace detail

// Class constructible through its metaclass: C(FactoryArg*) where C declares
// `using FactoryArg = TComponent;` (or another class), or C() otherwise.
#define IMPLEMENT_CLASS_FACTORY(Cls, ParentCls)                                                    \
  const TClassInfo Cls::ClassInfoData = {#Cls, &ParentCls::ClassInfoData, &detail::FactoryOf<Cls>, \
                                         nullptr};

class TObject {
public:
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
struct TMethodCode {
  const std::type_info* Signature; // typeid of R(A...)
  void (*Thunk)();                 // R (*)(TObject*, A...), erased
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
template <auto Fn> struct MethodCodeOf {
  using Traits = MemberTraits<decltype(Fn)>;
  using C = typename Traits::Class;
  template <class R, class... A> static R Call(TObject* Self, A... Args) {
    return (static_cast<C*>(Self)->*Fn)(std::forward<A>(Args)...);
  }
  template <class R, class... A> static void (*Erase(R (*)(A...)))() {
    return reinterpret_cast<void (*)()>(&Call<R, A...>);
  }
  static inline const TMethodCode Code = {&typeid(typename Traits::Signature),
                                          Erase(static_cast<typename Traits::Signature*>(nullptr))};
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

  R operator()(A... Args) const {
    auto f = reinterpret_cast<R (*)(TObject*, A...)>(FMethod.Code->Thunk);
    return f(FMethod.Data, std::forward<A>(Args)...);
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
