/*
 * Builds objects from class references after checking them, edits and converts byte strings, turns
 * floating values into Currency and supplies the fallback for assigning one persistent to another.
 * Bad class references, refused assignments and overflowing amounts raise exceptions, whereas the
 * string helpers clip their arguments or give an empty result. Those helpers take positions
 * counted from 1 and subtract one before calling std::string.
 */
#include "platform/rtl/System.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"

const TClassInfo TObject::ClassInfoData = {"TObject", nullptr, nullptr, nullptr, nullptr, nullptr};
IMPLEMENT_CLASS(TPersistent, TObject)

// ---------------------------------------------------------------------------------------------
// Class references

namespace detail {
// Class and Base may be null for the names, but crfWrongArg reads Class->FactoryArg and Arg, so
// all of these must be set for that fault.
void RaiseClassRefError(TClassRefFault Fault, TClass Class, TClass Base, const TObject* Arg) {
  AnsiString base = Base ? Base->Name : "TObject";
  AnsiString name = Class ? Class->Name : "nil";
  AnsiString text;
  switch (Fault) {
  case crfNotDescendant: text = name + " is not a " + base; break;
  case crfNilClass: text = "a nil class reference cannot be used as a " + base; break;
  case crfAbstract: text = name + " is abstract and cannot be created"; break;
  case crfWrongArg:
    text = name + " is created with a " + AnsiString(Class->FactoryArg->Name) + ", not with a " +
           Arg->ClassName();
    break;
  case crfNoClassSide: text = name + " has no class side"; break;
  }
  throw EInvalidCast("TClassRef<" + base + ">: " + text);
}

TObject* CreateFromClass(TClass Class, TClass Base, TObject* Arg) {
  // The nil check comes first because the later ones read through Class.
  if (!Class) RaiseClassRefError(crfNilClass, Class, Base, Arg);
  if (!Class->InheritsFrom(Base)) RaiseClassRefError(crfNotDescendant, Class, Base, Arg);
  if (!Class->Factory) RaiseClassRefError(crfAbstract, Class, Base, Arg);
  // A null Arg skips this check and reaches the factory as null.
  if (Arg && Class->FactoryArg && !Arg->InheritsFrom(Class->FactoryArg))
    RaiseClassRefError(crfWrongArg, Class, Base, Arg);
  return Class->Factory(Class->FactoryArg ? Arg : nullptr);
}
} // namespace detail

AnsiString Copy(const AnsiString& S, int Index, int Count) {
  // Raising Index leaves Count alone: Copy("abcd", 0, 2) gives "ab".
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > Length(S)) return AnsiString();
  return S.substr(size_t(Index - 1), size_t(Count));
}

int Pos(const AnsiString& SubStr, const AnsiString& S) { return PosEx(SubStr, S, 1); }

int PosEx(const AnsiString& SubStr, const AnsiString& S, int Offset) {
  // std::string::find would report an empty SubStr as found, so it is turned away here. The lower
  // bound also keeps Offset - 1 from wrapping to a huge size_t.
  if (SubStr.empty() || Offset < 1 || Offset > Length(S)) return 0;
  size_t p = S.find(SubStr, size_t(Offset - 1));
  return p == AnsiString::npos ? 0 : int(p) + 1;
}

void Delete(AnsiString& S, int Index, int Count) {
  if (Index < 1 || Index > Length(S) || Count <= 0) return;
  S.erase(size_t(Index - 1), size_t(Count));
}

void Insert(const AnsiString& Source, AnsiString& S, int Index) {
  if (Source.empty()) return;
  if (Index < 1) Index = 1;
  // Length(S) + 1 is the append position; std::string::insert throws beyond it.
  if (Index > Length(S) + 1) Index = Length(S) + 1;
  S.insert(size_t(Index - 1), Source);
}

void SetLength(AnsiString& S, int NewLength) { S.resize(NewLength < 0 ? 0 : size_t(NewLength)); }

AnsiString StringOfChar(char Ch, int Count) {
  return Count > 0 ? AnsiString(size_t(Count), Ch) : AnsiString();
}

std::string Cp1254ToUtf8(std::string_view S) {
  std::string out;
  out.reserve(S.size() + S.size() / 4);
  for (unsigned char b : S) {
    char16_t u = cp1254::ToUnicode(b);
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      // U+015F, for example, splits into 5 and 0x1F and is written as C5 9F.
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

AnsiString Utf8ToCp1254(std::string_view S) {
  AnsiString out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    const TUtf8Char c = DecodeUtf8(S, i);
    if (c.Kind == TUtf8Char::Truncated) {
      out += '?'; // the text ends inside a character: nothing follows
      break;
    }
    if (c.Kind == TUtf8Char::Invalid) {
      out += '?'; // the next byte may start a character again
      // Only one byte is skipped, not c.Length: the bytes C3 41 become "?A", which keeps the A.
      ++i;
      continue;
    }
    int b = cp1254::FromUnicode(c.Code);
    out += b < 0 ? '?' : char(b);
    i += c.Length;
  }
  return out;
}

Currency Currency::FromDouble(long double D) {
  long double scaled = D * 10000.0L;
  // Tested before the cast, since converting NaN or an out-of-range value to int64_t is undefined.
  if (!std::isfinite(scaled) || scaled >= 9223372036854775807.0L ||
      scaled <= -9223372036854775808.0L)
    throw EOverflow("Floating point overflow");
  return FromRaw(static_cast<int64_t>(std::nearbyintl(scaled))); // default mode: ties to even
}

// ---------------------------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignTo(this); // a nil source: this class's AssignTo reports the failure
}

void TPersistent::AssignTo(TPersistent* Dest) {
  // Assign passes an object to its own AssignTo when the source is null, so this == Dest is
  // reported as "nil".
  AnsiString src = this == Dest ? AnsiString("nil") : ClassName();
  throw EConvertError("Cannot assign a " + src + " to a " + Dest->ClassName());
}

AnsiString TPersistent::GetNamePath() {
  // The class library names an unnamed persistent by its class.
  return ClassName();
}

void TPersistent::DefineProperties(TFiler*) {}
