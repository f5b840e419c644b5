/*
 * Gives run-time access to the published members of a class and to its interfaces. Access to a
 * property by name finds its record in a list that is built once per class and cached, then calls
 * the accessor functions held in the property's entry. Text access sits on top: it chooses by
 * kind, converts with the help of the type record and hands over to the typed functions. Methods
 * and fields are found by walking the class chain directly, without the cache. Interface casts go
 * through a table filled by registration, which shares one mutex with the property cache.
 */
#include "platform/classes/TypInfo.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------------------------
// Identifier helpers. Property, method, field and enumeration names are ASCII identifiers,
// compared without regard to ASCII case.
namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIdent(const char* A, const AnsiString& B) {
  size_t n = std::strlen(A);
  // Equal lengths are required first, so the loop cannot run past the end of B.
  if (n != B.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (LowerAscii(A[i]) != LowerAscii(B[i])) return false;
  return true;
}

// The unsigned cast keeps bytes above 127 from counting as blanks: 0xC7 as a signed char is -57,
// which is below the space. Control characters are trimmed along with spaces.
AnsiString Trimmed(const AnsiString& S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

// Marked noreturn, like the two below, so that a caller may end a path with it and needs no return
// value there.
[[noreturn]] void RaiseNoProperty(const AnsiString& Name) {
  throw EPropertyError("Property " + Name + " does not exist");
}
[[noreturn]] void RaiseInvalidType(PPropInfo P) {
  throw EPropertyError(AnsiString("Invalid property type: ") + P->PropType()->Name);
}
[[noreturn]] void RaiseReadOnly(PPropInfo P) {
  throw EPropertyError(AnsiString("Property ") + P->Name() + " is read-only");
}

TTypeInfo MakeOrdinal(TTypeKind Kind, const char* Name, Int64 Min, Int64 Max) {
  TTypeInfo t;
  t.Kind = Kind;
  t.Name = Name;
  t.MinValue = Min;
  t.MaxValue = Max;
  return t;
}
TTypeInfo MakeFloat(const char* Name, TFloatType F) {
  TTypeInfo t;
  t.Kind = tkFloat;
  t.Name = Name;
  t.FloatType = F;
  return t;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Type information of the built-in types

#define BUILTIN_TYPEINFO(CType, Init)                                                              \
  PTypeInfo TypeInfoOf(CType*) {                                                                   \
    static const TTypeInfo Info = Init;                                                            \
    return &Info;                                                                                  \
  }

// The pointer argument is not read; its type alone selects the overload. Boolean is described as
// an enumeration, so its values travel as the texts False (0) and True (1).
PTypeInfo TypeInfoOf(bool*) {
  static const TTypeInfo Info = detail::MakeEnumTypeInfo("Boolean", "False, True");
  return &Info;
}
// The bounds do more than describe: SetPropValueText rejects integers outside them, and
// MakeSetTypeInfo refuses an element type whose maximum is over 63.
BUILTIN_TYPEINFO(char, MakeOrdinal(tkChar, "Char", 0, 255))
BUILTIN_TYPEINFO(int8_t, MakeOrdinal(tkInteger, "Shortint", -128, 127))
BUILTIN_TYPEINFO(uint8_t, MakeOrdinal(tkInteger, "Byte", 0, 255))
BUILTIN_TYPEINFO(int16_t, MakeOrdinal(tkInteger, "Smallint", -32768, 32767))
BUILTIN_TYPEINFO(uint16_t, MakeOrdinal(tkInteger, "Word", 0, 65535))
BUILTIN_TYPEINFO(int32_t, MakeOrdinal(tkInteger, "Integer", INT32_MIN, INT32_MAX))
BUILTIN_TYPEINFO(uint32_t, MakeOrdinal(tkInteger, "Cardinal", 0, UINT32_MAX))
BUILTIN_TYPEINFO(int64_t, MakeOrdinal(tkInt64, "Int64", INT64_MIN, INT64_MAX))
BUILTIN_TYPEINFO(float, MakeFloat("Single", ftSingle))
BUILTIN_TYPEINFO(double, MakeFloat("Double", ftDouble))
BUILTIN_TYPEINFO(long double, MakeFloat("Extended", ftExtended))
BUILTIN_TYPEINFO(Currency, MakeFloat("Currency", ftCurr))

PTypeInfo TypeInfoOf(AnsiString*) {
  // The static gives the record one fixed address for the life of the process; the lambda fills it
  // before it becomes const.
  static const TTypeInfo Info = [] {
    TTypeInfo t;
    t.Kind = tkLString;
    t.Name = "AnsiString";
    return t;
  }();
  return &Info;
}

PTypeInfo TypeInfoOf(Variant*) {
  static const TTypeInfo Info = [] {
    TTypeInfo t;
    t.Kind = tkVariant;
    t.Name = "Variant";
    return t;
  }();
  return &Info;
}

namespace detail {
// Splits the list at commas and takes the position of a name as its value, so the members must
// count up from 0 without gaps. "False, True" yields two names and the range 0 to 1.
TTypeInfo MakeEnumTypeInfo(const char* Name, const char* MemberList) {
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = Name;
  AnsiString cur;
  for (const char* p = MemberList;; ++p) {
    // The terminator is handled like a comma, otherwise the last name would not be stored.
    if (*p == ',' || *p == 0) {
      t.EnumNames.push_back(Trimmed(cur));
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  t.MinValue = 0;
  t.MaxValue = Int64(t.EnumNames.size()) - 1;
  return t;
}

TTypeInfo MakeIntegerTypeInfo(const char* Name, Int64 Min, Int64 Max) {
  return MakeOrdinal(tkInteger, Name, Min, Max);
}

// A highest member of 63 still fits, because members 0 to 63 take exactly 64 bits; 64 raises. The
// element type is kept in CompType, where the text conversions look up the names.
TTypeInfo MakeSetTypeInfo(PTypeInfo Element) {
  TTypeInfo t;
  t.Kind = tkSet;
  t.Name = "Set";
  t.CompType = Element;
  // The erased value of a set is its low 64 members.
  if (Element->MaxValue > 63)
    throw EPropertyError(AnsiString("Set of ") + Element->Name + " has more than 64 members");
  return t;
}

TTypeInfo MakeClassTypeInfo(TClass Class) {
  TTypeInfo t;
  t.Kind = tkClass;
  t.Name = Class->Name;
  t.ClassType = Class;
  return t;
}

TTypeInfo MakeMethodTypeInfo(const char* Name, const std::type_info& Signature) {
  TTypeInfo t;
  t.Kind = tkMethod;
  t.Name = Name;
  // Keeping the address is sound because type_info objects live until the program ends.
  t.Signature = &Signature;
  return t;
}

void RaiseInvalidPropertyValue(const char* What) {
  throw EPropertyError(AnsiString("Invalid property value: ") + What);
}
} // namespace detail

// An enumeration value outside the name list gives an empty text, while a type that is no
// enumeration gives the number in decimal, so 5 reads "5".
AnsiString GetEnumName(PTypeInfo TypeInfo, int Value) {
  if (TypeInfo->Kind == tkEnumeration) {
    if (Value < 0 || size_t(Value) >= TypeInfo->EnumNames.size()) return AnsiString();
    return TypeInfo->EnumNames[size_t(Value)];
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", Value);
  return buf;
}

// Ignores ASCII case. Ordinals start at 0, so -1 cannot be mistaken for a member; it also answers
// for types that are no enumeration.
int GetEnumValue(PTypeInfo TypeInfo, const AnsiString& Name) {
  if (TypeInfo->Kind != tkEnumeration) return -1;
  for (size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
    if (SameIdent(TypeInfo->EnumNames[i].c_str(), Name)) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Per-class property lists, built on first use and kept for the life of the process.
namespace {
// List points into Storage. A deque does not move its elements when one is added at the end,
// whereas a vector could and would leave those pointers dangling.
struct TClassProps {
  std::deque<TPropInfo> Storage; // stable addresses
  std::vector<PPropInfo> List;
};

// One lock serves both the property cache and the interface casters. It is not recursive, so
// nothing run while it is held may ask for a property list or an interface cast. Being local to a
// function, it is ready for registrations made during static initialisation.
std::mutex& CacheLock() {
  static std::mutex m;
  return m;
}

// Collects the published properties along the class chain on the first request and answers later
// ones from the cache. A finished list is neither changed nor dropped, so the reference stays good
// after the lock is released.
const TClassProps& PropsOf(TClass Class) {
  static std::unordered_map<TClass, std::unique_ptr<TClassProps>> cache;
  std::lock_guard<std::mutex> lock(CacheLock());
  auto it = cache.find(Class);
  if (it != cache.end()) return *it->second;
  // Chain from the root down so that ancestors' properties come first.
  std::vector<TClass> chain;
  for (TClass c = Class; c; c = c->Parent) chain.insert(chain.begin(), c);
  auto props = std::make_unique<TClassProps>();
  std::vector<std::pair<const TPublishedEntry*, TClass>> entries;
  for (TClass c : chain) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry* e = &c->Published->Entries[i];
      if (e->Kind != pkProperty) continue;
      bool replaced = false;
      for (auto& x : entries)
        if (SameIdent(x.first->Name, e->Name)) {
          // A property published again lower down takes over the place of the inherited one. If
          // the root publishes A and B and its child B and C, the result is A, the child's B, C,
          // numbered 0, 1, 2.
          x = {e, c};
          replaced = true;
          break;
        }
      if (!replaced) entries.push_back({e, c});
    }
  }
  // Records are made in a second pass, once no entry can be replaced any more, so that each one
  // carries its final entry, class and position.
  for (size_t i = 0; i < entries.size(); ++i) {
    props->Storage.push_back(TPropInfo{entries[i].first, entries[i].second, int(i)});
    props->List.push_back(&props->Storage.back());
  }
  // Taken before the move: the map receives the pointer, but the object itself stays where it is
  // on the heap.
  auto& ref = *props;
  cache.emplace(Class, std::move(props));
  return ref;
}

// The lookup behind the overloads that take a name: where GetPropInfo answers null, this raises
// EPropertyError, so its result can be used unchecked.
PPropInfo Need(const TObject* Instance, const AnsiString& Name) {
  PPropInfo p = GetPropInfo(Instance, Name);
  if (!p) RaiseNoProperty(Name);
  return p;
}
} // namespace

// Having one setter is enough. The typed setters below report a property as read-only when the
// setter of their own type is missing.
bool TPropInfo::Writable() const {
  const TPropAccess& a = Entry->Access;
  return a.SetOrd || a.SetFloat || a.SetStr || a.SetObj || a.SetMethod || a.SetVariant;
}

const std::vector<PPropInfo>& GetPropList(TClass Class) { return PropsOf(Class).List; }
const std::vector<PPropInfo>& GetPropList(const TObject* Instance) {
  return GetPropList(Instance->ClassType());
}

// Linear search without regard to ASCII case; null when no class in the chain publishes the name.
// The record belongs to the cache and must not be freed.
PPropInfo GetPropInfo(TClass Class, const AnsiString& PropName) {
  for (PPropInfo p : GetPropList(Class))
    if (SameIdent(p->Name(), PropName)) return p;
  return nullptr;
}
PPropInfo GetPropInfo(const TObject* Instance, const AnsiString& PropName) {
  return GetPropInfo(Instance->ClassType(), PropName);
}
bool IsPublishedProp(const TObject* Instance, const AnsiString& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo) {
  // A function decides per instance and takes precedence over the constant.
  if (PropInfo->Entry->StoredFn) return PropInfo->Entry->StoredFn(Instance);
  return PropInfo->Entry->StoredConst;
}
bool IsStoredProp(TObject* Instance, const AnsiString& PropName) {
  return IsStoredProp(Instance, Need(Instance, PropName));
}

// Chooses by the getter that is present. Objects, methods and variants need no declared default:
// null, unassigned and empty serve as theirs.
bool IsDefaultPropValue(TObject* Instance, PPropInfo P) {
  const TPublishedEntry& e = *P->Entry;
  const TPropAccess& a = e.Access;
  if (a.GetObj) return a.GetObj(Instance) == nullptr;
  if (a.GetMethod) return !a.GetMethod(Instance);
  if (a.GetVariant) {
    Variant v;
    a.GetVariant(Instance, v);
    return v.IsEmpty();
  }
  // Without a declared default the remaining kinds are never at their default, whatever their
  // value.
  if (!e.Default.Has) return false;
  if (a.GetOrd) return a.GetOrd(Instance) == e.Default.Ord;
  if (a.GetFloat) return a.GetFloat(Instance) == e.Default.Float;
  if (a.GetStr) return a.GetStr(Instance) == AnsiString(e.Default.Str ? e.Default.Str : "");
  return false;
}

// ---------------------------------------------------------------------------------------------
// Typed access

Int64 GetOrdProp(TObject* Instance, PPropInfo P) {
  // The accessor, not the kind, decides whether the property suits. The ordinal getter serves
  // integers, characters, enumerations and sets alike; the other typed functions follow the same
  // pattern with their own accessors.
  if (!P->Entry->Access.GetOrd) RaiseInvalidType(P);
  return P->Entry->Access.GetOrd(Instance);
}
Int64 GetOrdProp(TObject* Instance, const AnsiString& N) {
  return GetOrdProp(Instance, Need(Instance, N));
}

void SetOrdProp(TObject* Instance, PPropInfo P, Int64 Value) {
  // The getter is tested first so that a property of another type is reported as such and not as
  // read-only.
  if (!P->Entry->Access.GetOrd) RaiseInvalidType(P);
  if (!P->Entry->Access.SetOrd) RaiseReadOnly(P);
  P->Entry->Access.SetOrd(Instance, Value);
}
void SetOrdProp(TObject* Instance, const AnsiString& N, Int64 Value) {
  SetOrdProp(Instance, Need(Instance, N), Value);
}

AnsiString GetStrProp(TObject* Instance, PPropInfo P) {
  if (!P->Entry->Access.GetStr) RaiseInvalidType(P);
  return P->Entry->Access.GetStr(Instance);
}
AnsiString GetStrProp(TObject* Instance, const AnsiString& N) {
  return GetStrProp(Instance, Need(Instance, N));
}
void SetStrProp(TObject* Instance, PPropInfo P, const AnsiString& Value) {
  if (!P->Entry->Access.GetStr) RaiseInvalidType(P);
  if (!P->Entry->Access.SetStr) RaiseReadOnly(P);
  P->Entry->Access.SetStr(Instance, Value);
}
void SetStrProp(TObject* Instance, const AnsiString& N, const AnsiString& Value) {
  SetStrProp(Instance, Need(Instance, N), Value);
}

Extended GetFloatProp(TObject* Instance, PPropInfo P) {
  if (!P->Entry->Access.GetFloat) RaiseInvalidType(P);
  return P->Entry->Access.GetFloat(Instance);
}
Extended GetFloatProp(TObject* Instance, const AnsiString& N) {
  return GetFloatProp(Instance, Need(Instance, N));
}
void SetFloatProp(TObject* Instance, PPropInfo P, Extended Value) {
  if (!P->Entry->Access.GetFloat) RaiseInvalidType(P);
  if (!P->Entry->Access.SetFloat) RaiseReadOnly(P);
  P->Entry->Access.SetFloat(Instance, Value);
}
void SetFloatProp(TObject* Instance, const AnsiString& N, Extended Value) {
  SetFloatProp(Instance, Need(Instance, N), Value);
}

// Any ordinal property is accepted; one that is no enumeration comes back as decimal digits
// through GetEnumName.
AnsiString GetEnumProp(TObject* Instance, PPropInfo P) {
  return GetEnumName(P->PropType(), int(GetOrdProp(Instance, P)));
}
AnsiString GetEnumProp(TObject* Instance, const AnsiString& N) {
  return GetEnumProp(Instance, Need(Instance, N));
}
void SetEnumProp(TObject* Instance, PPropInfo P, const AnsiString& Value) {
  if (P->Kind() != tkEnumeration) RaiseInvalidType(P);
  // The name is resolved before the setter runs, so an unknown one raises and leaves the property
  // as it was.
  int v = GetEnumValue(P->PropType(), Trimmed(Value));
  if (v < 0) throw EPropertyConvertError("Invalid property element: " + Value);
  SetOrdProp(Instance, P, v);
}
void SetEnumProp(TObject* Instance, const AnsiString& N, const AnsiString& Value) {
  SetEnumProp(Instance, Need(Instance, N), Value);
}

// Accepts a set type or directly its element type. Members come out in ascending order: with the
// names A, B, C the value 5 has bits 0 and 2 set and gives "[A,C]", or "A,C" without brackets.
AnsiString SetToString(PTypeInfo SetType, Int64 Value, bool Brackets) {
  PTypeInfo el = SetType->Kind == tkSet ? SetType->CompType : SetType;
  AnsiString r;
  for (int i = 0; i < 64; ++i)
    if ((uint64_t(Value) >> i) & 1) {
      if (!r.empty()) r += ',';
      r += GetEnumName(el, i);
    }
  return Brackets ? "[" + r + "]" : r;
}

// The reverse of SetToString, with optional brackets and free blanks around names: "[A, C]" sets
// bits 0 and 2 and gives 5. A name that repeats sets the same bit again and does no harm.
Int64 StringToSet(PTypeInfo SetType, const AnsiString& Value) {
  PTypeInfo el = SetType->Kind == tkSet ? SetType->CompType : SetType;
  AnsiString s = Trimmed(Value);
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') throw EPropertyConvertError("Invalid property element: " + Value);
    s = s.substr(1, s.size() - 2);
  }
  uint64_t bits = 0;
  size_t start = 0;
  // With <= a text that ends in a comma gets one more round with an empty name, which is accepted
  // because no comma follows it. An empty name before a comma raises, as in "A,,C".
  while (start <= s.size()) {
    size_t comma = s.find(',', start);
    if (comma == AnsiString::npos) comma = s.size();
    AnsiString name = Trimmed(s.substr(start, comma - start));
    if (!name.empty()) {
      int v = GetEnumValue(el, name);
      if (v < 0 || v > 63) throw EPropertyConvertError("Invalid property element: " + name);
      // The 1 is widened before the shift, since v may reach 63 and an int is too narrow for that.
      bits |= uint64_t(1) << v;
    } else if (comma < s.size()) {
      throw EPropertyConvertError("Invalid property element: " + Value);
    }
    start = comma + 1;
  }
  return Int64(bits);
}

AnsiString GetSetProp(TObject* Instance, PPropInfo P, bool Brackets) {
  if (P->Kind() != tkSet) RaiseInvalidType(P);
  return SetToString(P->PropType(), GetOrdProp(Instance, P), Brackets);
}
AnsiString GetSetProp(TObject* Instance, const AnsiString& N, bool Brackets) {
  return GetSetProp(Instance, Need(Instance, N), Brackets);
}
void SetSetProp(TObject* Instance, PPropInfo P, const AnsiString& Value) {
  if (P->Kind() != tkSet) RaiseInvalidType(P);
  // The whole text is parsed before the setter is called, so one bad name leaves the property
  // untouched.
  SetOrdProp(Instance, P, StringToSet(P->PropType(), Value));
}
void SetSetProp(TObject* Instance, const AnsiString& N, const AnsiString& Value) {
  SetSetProp(Instance, Need(Instance, N), Value);
}

TObject* GetObjectProp(TObject* Instance, PPropInfo P) {
  if (!P->Entry->Access.GetObj) RaiseInvalidType(P);
  return P->Entry->Access.GetObj(Instance);
}
TObject* GetObjectProp(TObject* Instance, const AnsiString& N) {
  return GetObjectProp(Instance, Need(Instance, N));
}
void SetObjectProp(TObject* Instance, PPropInfo P, TObject* Value) {
  if (!P->Entry->Access.GetObj) RaiseInvalidType(P);
  if (!P->Entry->Access.SetObj) RaiseReadOnly(P);
  P->Entry->Access.SetObj(Instance, Value);
}
void SetObjectProp(TObject* Instance, const AnsiString& N, TObject* Value) {
  SetObjectProp(Instance, Need(Instance, N), Value);
}

TMethod GetMethodProp(TObject* Instance, PPropInfo P) {
  if (!P->Entry->Access.GetMethod) RaiseInvalidType(P);
  return P->Entry->Access.GetMethod(Instance);
}
TMethod GetMethodProp(TObject* Instance, const AnsiString& N) {
  return GetMethodProp(Instance, Need(Instance, N));
}
void SetMethodProp(TObject* Instance, PPropInfo P, const TMethod& Value) {
  if (!P->Entry->Access.GetMethod) RaiseInvalidType(P);
  if (!P->Entry->Access.SetMethod) RaiseReadOnly(P);
  P->Entry->Access.SetMethod(Instance, Value);
}
void SetMethodProp(TObject* Instance, const AnsiString& N, const TMethod& Value) {
  SetMethodProp(Instance, Need(Instance, N), Value);
}

Variant GetVariantProp(TObject* Instance, PPropInfo P) {
  if (!P->Entry->Access.GetVariant) RaiseInvalidType(P);
  // The variant accessor fills an object passed to it instead of returning one.
  Variant v;
  P->Entry->Access.GetVariant(Instance, v);
  return v;
}
Variant GetVariantProp(TObject* Instance, const AnsiString& N) {
  return GetVariantProp(Instance, Need(Instance, N));
}
void SetVariantProp(TObject* Instance, PPropInfo P, const Variant& Value) {
  if (!P->Entry->Access.GetVariant) RaiseInvalidType(P);
  if (!P->Entry->Access.SetVariant) RaiseReadOnly(P);
  P->Entry->Access.SetVariant(Instance, Value);
}
void SetVariantProp(TObject* Instance, const AnsiString& N, const Variant& Value) {
  SetVariantProp(Instance, Need(Instance, N), Value);
}

namespace {
AnsiString FloatText(Extended V) {
  // Shortest text that reads back to the same long double; '.' whatever the locale.
  char buf[64];
  // Starts at 15 significant digits and adds one per round, so 0.5 is settled at once. A NaN is
  // unequal even to itself, runs through every round and keeps the last text.
  for (int prec = 15; prec <= 21; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*Lg", prec, V);
    if (std::strtold(buf, nullptr) == V) break;
  }
  AnsiString s = buf;
  // Done only after the loop, because strtold there reads with the same locale that snprintf wrote
  // with.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}
} // namespace

// Turns the value into text by kind, using the typed getters. Object and method properties have no
// text form here and raise EPropertyError.
AnsiString GetPropValueText(TObject* Instance, PPropInfo P) {
  switch (P->Kind()) {
  case tkInteger:
  case tkInt64: return std::to_string(GetOrdProp(Instance, P));
  case tkChar: return AnsiString(1, char(GetOrdProp(Instance, P)));
  case tkEnumeration: return GetEnumProp(Instance, P);
  case tkSet: return GetSetProp(Instance, P);
  case tkFloat: return FloatText(GetFloatProp(Instance, P));
  case tkLString:
  case tkString: return GetStrProp(Instance, P);
  case tkVariant: {
    Variant v = GetVariantProp(Instance, P);
    // Null and empty are told apart: the first reads "Null", the second gives an empty text.
    if (v.IsNull()) return "Null";
    return v.IsEmpty() ? AnsiString() : v.AsString();
  }
  default: RaiseInvalidType(P);
  }
}

// Converts by kind and ends in the typed setters, so their read-only check applies here too. An
// unknown name answers false, whereas an unusable text or an unsupported kind raises.
bool SetPropValueText(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
  PPropInfo P = GetPropInfo(Instance, PropName);
  if (!P) return false;
  switch (P->Kind()) {
  case tkInteger:
  case tkInt64: {
    AnsiString t = Trimmed(Value);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for a new one.
    errno = 0;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // An empty text must be tested separately, since strtoll then stops at the terminator and
    // looks successful. "12x" fails on the leftover x, and "300" fails for a Byte because its
    // maximum is 255.
    if (t.empty() || *end || errno == ERANGE || v < P->PropType()->MinValue ||
        v > P->PropType()->MaxValue)
      throw EPropertyConvertError("Invalid property value: " + Value);
    SetOrdProp(Instance, P, v);
    break;
  }
  case tkChar:
    if (Value.size() != 1) throw EPropertyConvertError("Invalid property value: " + Value);
    // The cast keeps the ordinal in 0 to 255: the byte 0xE7 becomes 231 and not -25 where char is
    // signed.
    SetOrdProp(Instance, P, static_cast<unsigned char>(Value[0]));
    break;
  case tkEnumeration: SetEnumProp(Instance, P, Value); break;
  case tkSet: SetSetProp(Instance, P, Value); break;
  case tkFloat: {
    AnsiString t = Trimmed(Value);
    char* end = nullptr;
    long double v = std::strtold(t.c_str(), &end);
    if (t.empty() || *end) throw EPropertyConvertError("Invalid property value: " + Value);
    SetFloatProp(Instance, P, v);
    break;
  }
  case tkLString:
  case tkString: SetStrProp(Instance, P, Value); break;
  case tkVariant: SetVariantProp(Instance, P, Variant(Value)); break;
  default: RaiseInvalidType(P);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Published methods and fields

const TMethodCode* MethodAddress(TClass Class, const AnsiString& Name) {
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry& e = c->Published->Entries[i];
      if (e.Kind == pkMethod && SameIdent(e.Name, Name)) return e.Code;
    }
  }
  return nullptr;
}
const TMethodCode* MethodAddress(const TObject* Instance, const AnsiString& Name) {
  return MethodAddress(Instance->ClassType(), Name);
}

AnsiString MethodName(TClass Class, const TMethodCode* Code) {
  // Null code means no method and gets an empty name instead of being compared with the entries.
  if (!Code) return AnsiString();
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry& e = c->Published->Entries[i];
      if (e.Kind == pkMethod && e.Code == Code) return e.Name;
    }
  }
  return AnsiString();
}

// The search starts at the class itself, so the nearest field of that name wins.
const TPublishedEntry* FindPublishedField(TClass Class, const AnsiString& Name) {
  for (TClass c = Class; c; c = c->Parent) {
    if (!c->Published) continue;
    for (int i = 0; i < c->Published->Count; ++i) {
      const TPublishedEntry& e = c->Published->Entries[i];
      if (e.Kind == pkField && SameIdent(e.Name, Name)) return &e;
    }
  }
  return nullptr;
}

void* FieldAddress(TObject* Instance, const AnsiString& Name) {
  const TPublishedEntry* e = FindPublishedField(Instance->ClassType(), Name);
  // The entry describes the field for the class; its function works out the address within this
  // particular instance.
  return e ? e->FieldAddr(Instance) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Interfaces

namespace {
// The map needs only a consistent order, so comparing raw bytes will do; it is not the order of
// the printed GUIDs.
struct GuidLess {
  bool operator()(const TGUID& a, const TGUID& b) const {
    return std::memcmp(&a, &b, sizeof(TGUID)) < 0;
  }
};
// Created on first use, because casters register themselves during static initialisation in no
// fixed order between files.
std::map<TGUID, detail::TInterfaceCaster, GuidLess>& Casters() {
  static std::map<TGUID, detail::TInterfaceCaster, GuidLess> m;
  return m;
}
// The pointer becomes an IInterface* before it becomes void*, so whoever receives it must cast it
// back to exactly that type. Its address can differ from that of the object.
void* CastToIInterface(TObject* Obj) { return dynamic_cast<IInterface*>(Obj); }
const bool IInterfaceRegistered =
    detail::RegisterInterfaceCaster(MakeGUID(IInterface::GUIDText), &CastToIInterface);
} // namespace

// A later caster for the same IID replaces the earlier one. The constant result lets a static
// variable's initialiser make the call.
bool detail::RegisterInterfaceCaster(const TGUID& IID, TInterfaceCaster Caster) {
  std::lock_guard<std::mutex> lock(CacheLock());
  Casters()[IID] = Caster;
  return true;
}

// Finds the caster for the IID and applies it to the object. Null comes back for a null object,
// for an IID nobody registered and when the caster itself answers null; no reference is taken.
void* detail::CastToInterface(TObject* Obj, const TGUID& IID) {
  (void)IInterfaceRegistered;
  if (!Obj) return nullptr;
  TInterfaceCaster c = nullptr;
  {
    std::lock_guard<std::mutex> lock(CacheLock());
    auto it = Casters().find(IID);
    // Only the pointer is fetched under the lock. The caster runs after it is released, so it may
    // use this table or the property lists itself.
    if (it != Casters().end()) c = it->second;
  }
  return c ? c(Obj) : nullptr;
}

// Checks length and shape character by character before MakeGUID sees the text: 38 characters,
// with hexadecimal digits of either case at each x and the braces and dashes in their places.
TGUID StringToGUID(const AnsiString& S) {
  static const char Shape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  bool ok = S.size() == sizeof(Shape) - 1;
  for (size_t i = 0; ok && i < S.size(); ++i) {
    char c = S[i];
    if (Shape[i] == 'x') ok = std::isxdigit(static_cast<unsigned char>(c)) != 0;
    else ok = c == Shape[i];
  }
  if (!ok) throw EConvertError("'" + S + "' is not a valid GUID value");
  return MakeGUID(S.c_str());
}

AnsiString GUIDToString(const TGUID& G) {
  // The text takes 38 characters plus the terminator, 39 in all.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", G.D1, G.D2,
                G.D3, G.D4[0], G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5], G.D4[6], G.D4[7]);
  return buf;
}

// Succeeds only if QueryInterface reports S_OK and also delivers a pointer. With Intf given, the
// reference taken by the query passes to the caller, who must release it.
bool Supports(IInterface* Instance, const TGUID& IID, void** Intf) {
  void* p = nullptr;
  bool ok = Instance && Instance->QueryInterface(IID, &p) == S_OK && p;
  // The output is set on failure as well, so the caller never reads a stale pointer.
  if (Intf) *Intf = ok ? p : nullptr;
  else if (ok) Instance->_Release(); // the same object: give back the reference just taken
  return ok;
}

bool Supports(TObject* Instance, const TGUID& IID, void** Intf) {
  if (!Instance) {
    if (Intf) *Intf = nullptr;
    return false;
  }
  // An object that implements IInterface is asked through its own QueryInterface, which does the
  // counting.
  if (auto* i = dynamic_cast<IInterface*>(Instance)) return Supports(i, IID, Intf);
  // Without IInterface there are no counting methods, so the plain cast is the answer and carries
  // no reference.
  void* p = detail::CastToInterface(Instance, IID);
  if (Intf) *Intf = p;
  return p != nullptr;
}

// Takes no reference: a counted object that nobody holds yet must not be freed by the question.
bool Supports(TObject* Instance, const TGUID& IID) {
  return detail::CastToInterface(Instance, IID) != nullptr;
}

IMPLEMENT_CLASS(TInterfacedObject, TObject)

HRESULT TInterfacedObject::QueryInterface(const TGUID& IID, void** Obj) {
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  if (!p) return E_NOINTERFACE;
  // Counted only after a successful cast; a refused query leaves the count alone.
  _AddRef();
  return S_OK;
}
int32_t TInterfacedObject::_AddRef() { return ++FRefCount; }
int32_t TInterfacedObject::_Release() {
  // The result is kept in a local because the member is gone once the object has deleted itself.
  int32_t r = --FRefCount;
  if (r == 0) delete this;
  return r;
}

IMPLEMENT_CLASS(TInterfacedPersistent, TPersistent)

namespace {
// Null both when there is no owner and when the owner has no IInterface; in either case the object
// is uncounted.
IInterface* OwnerInterface(TPersistent* Self) {
  TPersistent* o = Self->GetOwner();
  return o ? dynamic_cast<IInterface*>(o) : nullptr;
}
} // namespace

HRESULT TInterfacedPersistent::QueryInterface(const TGUID& IID, void** Obj) {
  void* p = detail::CastToInterface(this, IID);
  *Obj = p;
  if (!p) return E_NOINTERFACE;
  // The reference lands on the owner if that is counted, so holding an interface of the part keeps
  // the whole alive.
  _AddRef();
  return S_OK;
}
// The owner is looked up at every call, so taking and releasing balance only while the owner stays
// the same. Without a counted owner the answer is -1 and nothing is recorded.
int32_t TInterfacedPersistent::_AddRef() {
  if (IInterface* o = OwnerInterface(this)) return o->_AddRef();
  return -1;
}
int32_t TInterfacedPersistent::_Release() {
  // May destroy the owner, and this object with it if the owner frees its parts, so no member is
  // touched after the call.
  if (IInterface* o = OwnerInterface(this)) return o->_Release();
  return -1;
}
