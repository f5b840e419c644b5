// Variant storage, conversions between kinds, comparison and arithmetic, arrays, and the
// data-set kinds (SQL time stamp, BCD).

#include "platform/rtl/Variants.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

namespace detail {
// Array payload of a Variant. Items holds exactly as many elements as the product of the dimension
// lengths (high - low + 1), and NewArray, Offset and VarArrayRedim all depend on that. A dimension
// whose high bound is low - 1 is valid and empty.
struct TVarArray {
  TVarType ElementType = varVariant;
  std::vector<std::pair<int, int>> Bounds; // low, high per dimension
  std::vector<Variant> Items;              // row-major, last dimension fastest
};

TVarArrayPtr::TVarArrayPtr(std::unique_ptr<TVarArray> A) : P(std::move(A)) {}
// Copies the whole array, so two variants never share elements through this pointer. A null source
// gives a null copy.
TVarArrayPtr::TVarArrayPtr(const TVarArrayPtr& O)
    : P(O.P ? std::make_unique<TVarArray>(*O.P) : nullptr) {}
TVarArrayPtr& TVarArrayPtr::operator=(const TVarArrayPtr& O) {
  // The new copy is complete before the old array is released, so if copying throws, this object
  // keeps what it had.
  if (this != &O) P = O.P ? std::make_unique<TVarArray>(*O.P) : nullptr;
  return *this;
}
TVarArrayPtr::TVarArrayPtr(TVarArrayPtr&& O) noexcept = default;
TVarArrayPtr& TVarArrayPtr::operator=(TVarArrayPtr&& O) noexcept = default;
// Defaulted here rather than at the declaration because unique_ptr needs the complete TVarArray to
// destroy it.
TVarArrayPtr::~TVarArrayPtr() = default;
} // namespace detail

// The data-set kinds take the first ids after the built-in ones, in this order.
namespace {
constexpr TVarType SQLTimeStampId = 0x010F;
constexpr TVarType FMTBcdId = 0x0110;
} // namespace

TVarType VarSQLTimeStamp() { return SQLTimeStampId; }
TVarType VarFMTBcd() { return FMTBcdId; }

// Names the kind for error messages. The array flag is masked off for the lookup and comes back as
// a prefix, so an array of Integer reads "Array Integer". An unknown id is shown as "$" and at
// least four hex digits.
AnsiString VarTypeAsText(TVarType Type) {
  AnsiString name;
  switch (Type & varTypeMask) {
  case varEmpty: name = "Empty"; break;
  case varNull: name = "Null"; break;
  case varSmallint: name = "Smallint"; break;
  case varInteger: name = "Integer"; break;
  case varSingle: name = "Single"; break;
  case varDouble: name = "Double"; break;
  case varCurrency: name = "Currency"; break;
  case varDate: name = "Date"; break;
  case varOleStr: name = "OleStr"; break;
  case varBoolean: name = "Boolean"; break;
  case varVariant: name = "Variant"; break;
  case varShortInt: name = "ShortInt"; break;
  case varByte: name = "Byte"; break;
  case varWord: name = "Word"; break;
  case varLongWord: name = "LongWord"; break;
  case varInt64: name = "Int64"; break;
  case varString: name = "String"; break;
  case SQLTimeStampId: name = "SQLTimeStamp"; break;
  case FMTBcdId: name = "FMTBcd"; break;
  default: name = "$" + IntToHex(Integer(Type & varTypeMask), 4); break;
  }
  return (Type & varArray) ? "Array " + name : name;
}

// Gives the helpers in this unit access to the private tag and data of a Variant. The getters do
// not look at the tag: std::get throws std::bad_variant_access if the wrong alternative is stored,
// so callers test the type first. The integer kinds, Boolean and Currency all read through I,
// while Single, Double and Date read through D.
struct VariantAccess {
  static TVarType Type(const Variant& V) { return V.FType; }
  static int64_t I(const Variant& V) { return std::get<int64_t>(V.FData); }
  static double D(const Variant& V) { return std::get<double>(V.FData); }
  static const AnsiString& S(const Variant& V) { return std::get<AnsiString>(V.FData); }
  static const WideString& W(const Variant& V) { return std::get<WideString>(V.FData); }
  static const TSQLTimeStamp& TS(const Variant& V) { return std::get<TSQLTimeStamp>(V.FData); }
  static const TBcd& Bcd(const Variant& V) { return std::get<TBcd>(V.FData); }
  static detail::TVarArray& A(Variant& V) { return *std::get<detail::TVarArrayPtr>(V.FData).P; }
  static const detail::TVarArray& A(const Variant& V) {
    return *std::get<detail::TVarArrayPtr>(V.FData).P;
  }
  // Stores the number as given, with no range check for T. Callers narrow it first, as VarAsType
  // does with ToIntRange.
  static Variant MakeInt(TVarType T, int64_t I) {
    Variant v;
    v.FType = T;
    v.FData = I;
    return v;
  }
  static Variant MakeFloat(TVarType T, double D) {
    Variant v;
    v.FType = T;
    v.FData = D;
    return v;
  }
  static Variant MakeArray(std::unique_ptr<detail::TVarArray> A) {
    Variant v;
    // The tag is read from the array before the next statement moves the pointer away; swapping
    // the two would dereference null.
    v.FType = TVarType(varArray | A->ElementType);
    v.FData = detail::TVarArrayPtr(std::move(A));
    return v;
  }
  static Variant MakeNull() {
    Variant v;
    v.FType = varNull;
    return v;
  }
};

namespace {
using VA = VariantAccess;

// Marked noreturn, which lets the conversion functions end in this call without a return value.
[[noreturn]] void CastError(TVarType From, TVarType To) {
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(From) +
                      ") into type (" + VarTypeAsText(To) + ")");
}
[[noreturn]] void InvalidOp() { throw EVariantError("Invalid variant operation"); }
[[noreturn]] void Overflow() { throw EVariantError("Variant overflow"); }
[[noreturn]] void NotArray() { throw EVariantError("Variant is not an array"); }
[[noreturn]] void BadIndex() { throw EVariantError("Variant or safe array index out of bounds"); }

// Boolean is left out although it is also held as an int64, because its numeric value has to be
// mapped to -1 or 0 first. Array tags do not match either, since the array flag is part of the
// value compared.
bool IsIntType(TVarType T) {
  switch (T) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64: return true;
  default: return false;
  }
}
bool IsStrType(TVarType T) { return T == varString || T == varOleStr; }
bool IsFloatType(TVarType T) { return T == varSingle || T == varDouble; }

// '.' as the decimal point, for the BCD texts.
const TFormatSettings& DotSettings() {
  static const TFormatSettings s = [] {
    TFormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = ',';
    return f;
  }();
  return s;
}

// Throws when the year is below 1 or when the date or time parts do not encode.
TDateTime TimeStampToDate(const TSQLTimeStamp& T) {
  TDateTime d, t;
  if (T.Year < 1 || !TryEncodeDate(Word(T.Year), T.Month, T.Day, d) ||
      !TryEncodeTime(T.Hour, T.Minute, T.Second, Word(T.Fractions), t))
    throw EVariantError("Invalid SQL time stamp");
  // In a TDateTime the fraction is the time of day counted forward even when the day number is
  // negative, so it is subtracted there. Day -1 at 06:00 is -1 - 0.25 = -1.25; adding would give
  // -0.75, which is 18:00 on day 0.
  return d < 0 ? d - t : d + t;
}

TSQLTimeStamp DateToTimeStamp(TDateTime V) {
  TSQLTimeStamp t;
  Word y, m, d, h, n, s, z;
  DecodeDate(V, y, m, d);
  // Years start at 1 in a stamp, the same lower limit that TimeStampToDate enforces on the way
  // back.
  if (y == 0) throw EVariantError("Invalid date for an SQL time stamp");
  DecodeTime(V, h, n, s, z);
  t.Year = Smallint(y);
  t.Month = m;
  t.Day = d;
  t.Hour = h;
  t.Minute = n;
  t.Second = s;
  t.Fractions = z;
  return t;
}

// Numeric value of any scalar kind (texts parsed in the locale); EVariantError otherwise.
long double ToExtended(const Variant& V, TVarType Target) {
  const TVarType t = VA::Type(V);
  if (t == varEmpty) return 0;
  if (IsIntType(t)) return (long double)VA::I(V);
  if (t == varBoolean) return VA::I(V) ? -1 : 0;
  if (IsFloatType(t) || t == varDate) return VA::D(V);
  if (t == varCurrency) return (long double)VA::I(V) / 10000.0L;
  if (IsStrType(t)) {
    Extended e;
    if (TryStrToFloat(V.AsString(), e)) return e;
    CastError(t, Target);
  }
  if (t == FMTBcdId) return BcdToDouble(VA::Bcd(V));
  if (t == SQLTimeStampId) return TimeStampToDate(VA::TS(V));
  CastError(t, Target);
}

int64_t RoundToInt64(long double X, TVarType From, TVarType Target) {
  if (!std::isfinite(X)) CastError(From, Target);
  const long double r = std::nearbyintl(X); // ties to even, as the class library rounds
  // The range is tested before the cast because converting an out-of-range value to int64_t is
  // undefined. The upper test uses >= since 2^63 itself does not fit, while -2^63 does.
  if (r >= 9223372036854775808.0L || r < -9223372036854775808.0L) Overflow();
  return int64_t(r);
}

// Integer kinds and Currency are converted in integer arithmetic so that large values stay exact;
// the other numeric kinds go through ToExtended and RoundToInt64. Empty gives 0 and Null throws.
int64_t ToInt64(const Variant& V, TVarType Target) {
  const TVarType t = VA::Type(V);
  if (t == varNull) CastError(t, Target);
  if (IsIntType(t)) return VA::I(V);
  if (t == varBoolean) return VA::I(V) ? -1 : 0;
  if (t == varCurrency) {
    const int64_t raw = VA::I(V);
    int64_t q = raw / 10000, r = raw % 10000;
    // Rounds half to even on the raw value. Raw 25000 (2.5) has q = 2, which is even, and stays 2;
    // raw 35000 (3.5) becomes 4; raw -15000 (-1.5) has q = -1, which is odd, and becomes -2.
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    else if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
  }
  if (IsStrType(t)) {
    const AnsiString s = V.AsString();
    Int64 i;
    // The integer parser is tried first so that a long whole number keeps every digit. Only a text
    // it refuses, such as "2.5", is parsed as a float and rounded, here to 2.
    if (TryStrToInt64(Trim(s), i)) return i;
    Extended e;
    if (TryStrToFloat(s, e)) return RoundToInt64(e, t, Target);
    CastError(t, Target);
  }
  return RoundToInt64(ToExtended(V, Target), t, Target);
}

int64_t ToIntRange(const Variant& V, TVarType Target, int64_t Min, int64_t Max) {
  const int64_t i = ToInt64(V, Target);
  if (i < Min || i > Max) Overflow();
  return i;
}

// Any nonzero number is True. Texts may be "True" or "False" in any letter case, or a number: "0"
// is False and "2.5" is True. Null, arrays and SQL time stamps have no Boolean value and throw.
bool ToBoolean(const Variant& V) {
  const TVarType t = VA::Type(V);
  if (t == varEmpty) return false;
  if (t == varBoolean || IsIntType(t) || t == varCurrency) return VA::I(V) != 0;
  if (IsFloatType(t) || t == varDate) return VA::D(V) != 0;
  if (IsStrType(t)) {
    const AnsiString s = Trim(V.AsString());
    if (SameText(s, "True")) return true;
    if (SameText(s, "False")) return false;
    Extended e;
    if (TryStrToFloat(s, e)) return e != 0;
    CastError(t, varBoolean);
  }
  if (t == FMTBcdId) return BcdToDouble(VA::Bcd(V)) != 0;
  CastError(t, varBoolean);
}

// Returns the amount times 10000, the form in which Currency is stored. Whole numbers are scaled
// with an overflow check, so 3 gives 30000 and True gives -10000. Texts use the currency parser
// directly and never pass through floating point here.
int64_t ToCurrencyRaw(const Variant& V) {
  const TVarType t = VA::Type(V);
  if (t == varNull) CastError(t, varCurrency);
  if (t == varCurrency) return VA::I(V);
  if (IsIntType(t) || t == varBoolean) {
    int64_t r;
    if (__builtin_mul_overflow(ToInt64(V, varCurrency), int64_t(10000), &r)) Overflow();
    return r;
  }
  if (IsStrType(t)) {
    Currency c;
    if (TryStrToCurr(V.AsString(), c)) return c.Value;
    CastError(t, varCurrency);
  }
  // Ties go to the even raw value: 0.03125 scales to 312.5 and becomes 312, which is 0.0312.
  const long double scaled = std::nearbyintl(ToExtended(V, varCurrency) * 10000.0L);
  // Written as a negated range test so that NaN, for which both comparisons are false, also ends
  // in Overflow instead of an undefined cast.
  if (!(scaled < 9223372036854775808.0L && scaled >= -9223372036854775808.0L)) Overflow();
  return int64_t(scaled);
}

// Texts are read by the date parser, not as numbers. Other kinds are taken as a day count through
// ToExtended, which also turns an SQL time stamp into a date. Null throws, while Empty gives day
// 0.
TDateTime ToDate(const Variant& V) {
  const TVarType t = VA::Type(V);
  if (t == varNull) CastError(t, varDate);
  if (IsStrType(t)) {
    TDateTime d;
    if (TryStrToDateTime(V.AsString(), d)) return d;
    CastError(t, varDate);
  }
  return double(ToExtended(V, varDate));
}

// Every kind's own text.
AnsiString ToText(const Variant& V) {
  const TVarType t = VA::Type(V);
  switch (t) {
  case varEmpty: return AnsiString();
  case varBoolean: return VA::I(V) ? "True" : "False";
  // Seven significant digits hide the noise a Single shows once widened to double: 0.1 is held as
  // about 0.10000000149 and still prints as 0.1.
  case varSingle: return FloatToStrF(VA::D(V), ffGeneral, 7, 0);
  case varDouble: return FloatToStr(VA::D(V));
  case varCurrency: return CurrToStr(Currency::FromRaw(VA::I(V)));
  case varDate: return DateTimeToStr(VA::D(V));
  case varString: return VA::S(V);
  case varOleStr: return WideToAnsi(VA::W(V));
  default: break;
  }
  if (IsIntType(t)) return IntToStr(Int64(VA::I(V)));
  if (t == FMTBcdId) {
    AnsiString s = BcdToStr(VA::Bcd(V));
    // BcdToStr writes '.' whatever the locale, so the separator is replaced here to match the
    // other numeric texts. AsBcd does the reverse before parsing.
    for (char& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
    return s;
  }
  if (t == SQLTimeStampId) return DateTimeToStr(TimeStampToDate(VA::TS(V)));
  CastError(t, varString); // Null and arrays
}

void CheckScalar(const Variant& V) {
  if (V.IsArray()) InvalidOp();
}

// ---------------------------------------------------------------------------------------------
// Comparison

int Sign(long double A, long double B) { return A < B ? -1 : (A > B ? 1 : 0); }

// Two wide strings are compared by their character codes without any conversion. Any other pair is
// brought to AnsiString and compared by AnsiCompareStr.
int CompareStrings(const Variant& A, const Variant& B) {
  if (VA::Type(A) == varOleStr && VA::Type(B) == varOleStr) {
    const WideString &a = VA::W(A), &b = VA::W(B);
    return a < b ? -1 : (a == b ? 0 : 1);
  }
  return AnsiCompareStr(A.AsString(), B.AsString());
}

// -1, 0, 1; EVariantError when the two cannot be brought to one kind.
int Compare(const Variant& A, const Variant& B) {
  CheckScalar(A);
  CheckScalar(B);
  TVarType ta = VA::Type(A), tb = VA::Type(B);
  // Null equals Null and sorts before everything else, including Empty, so sorting with these
  // operators does not throw on Null.
  if (ta == varNull || tb == varNull) return ta == tb ? 0 : (ta == varNull ? -1 : 1);
  if (ta == varEmpty && tb == varEmpty) return 0;
  if (ta == varEmpty || tb == varEmpty) {
    // Empty takes the other side's kind: "" for texts, False for Booleans, 0 otherwise.
    const Variant& other = ta == varEmpty ? B : A;
    const TVarType to = VA::Type(other);
    // r is the order of the other value against Empty, so it is negated when Empty is on the left.
    // For Empty and 5, r is 1 and the result is -1. True is given 1 here, not its numeric -1, so
    // that Empty sorts before True just as False does.
    int r;
    if (IsStrType(to)) r = other.AsString().empty() ? 0 : 1;
    else if (to == varBoolean) r = ToBoolean(other) ? 1 : 0;
    else r = Sign(ToExtended(other, varDouble), 0);
    return ta == varEmpty ? -r : r;
  }
  if (IsStrType(ta) && IsStrType(tb)) return CompareStrings(A, B);
  if (ta == varBoolean || tb == varBoolean) {
    // A Boolean meets another Boolean or a text as a truth value, but it meets a number as -1 or 0
    // in the branches below. So True equals the Integer -1 and is less than 0.
    const bool numericOther = !IsStrType(ta == varBoolean ? tb : ta);
    if (ta == tb || !numericOther) {
      // False before True
      const int a = ToBoolean(A) ? 1 : 0, b = ToBoolean(B) ? 1 : 0;
      return a - b;
    }
  }
  if (ta == varDate || tb == varDate || ta == SQLTimeStampId || tb == SQLTimeStampId)
    return Sign(ToDate(A), ToDate(B));
  const bool intA = IsIntType(ta) || ta == varBoolean, intB = IsIntType(tb) || tb == varBoolean;
  if (intA && intB) {
    const int64_t a = ToInt64(A, varInt64), b = ToInt64(B, varInt64);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // Both sides are compared as raw scaled integers, which keeps currency comparisons exact to the
  // fourth decimal.
  if ((ta == varCurrency || intA) && (tb == varCurrency || intB)) {
    const int64_t a = ToCurrencyRaw(A), b = ToCurrencyRaw(B);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const long double a = ToExtended(A, varDouble), b = ToExtended(B, varDouble);
  // A BCD met by a binary number compares at the binary number's precision: BCD 0.1 equals the
  // Double 0.1.
  if ((ta == FMTBcdId) != (tb == FMTBcdId)) return Sign(double(a), double(b));
  return Sign(a, b);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

enum class TOp { Add, Sub, Mul, Div };

enum class TNumClass { Int, Cur, Float, Bcd, Date };

// Chooses the arithmetic family for Arith. Null and arrays never get this far, because Arith deals
// with them first. Empty belongs with the integers since it counts as 0.
TNumClass ClassOf(TVarType T) {
  if (IsIntType(T) || T == varBoolean || T == varEmpty) return TNumClass::Int;
  if (T == varCurrency) return TNumClass::Cur;
  if (T == varDate || T == SQLTimeStampId) return TNumClass::Date;
  if (T == FMTBcdId) return TNumClass::Bcd;
  return TNumClass::Float; // Single, Double, and texts met by numbers
}

// Kinds whose results may stay Integer. LongWord and Int64 are absent, so one such operand makes a
// whole-number result Int64 even when the value is small.
bool IsNarrowInt(TVarType T) {
  return T == varSmallint || T == varInteger || T == varShortInt || T == varByte || T == varWord ||
         T == varBoolean || T == varEmpty;
}

// Null on either side gives Null, even for a division by zero. After that the result kind follows
// from the operand classes: Date wins over all others, then division gives Double, then Int,
// Currency, and finally Float or BCD.
Variant Arith(const Variant& A, const Variant& B, TOp Op) {
  CheckScalar(A);
  CheckScalar(B);
  const TVarType ta = VA::Type(A), tb = VA::Type(B);
  if (ta == varNull || tb == varNull) return VA::MakeNull();
  // Only + joins texts, and only when neither side is a number: "3" + "4" is "34", while "3" - "1"
  // and 3 + "4" are calculated and give the Doubles 2 and 7. Empty next to a text acts as an empty
  // text, but two Empty values are added as numbers.
  if (Op == TOp::Add && (IsStrType(ta) || ta == varEmpty) && (IsStrType(tb) || tb == varEmpty) &&
      (IsStrType(ta) || IsStrType(tb))) {
    if (ta == varOleStr || tb == varOleStr) return Variant(A.AsWideString() + B.AsWideString());
    return Variant(A.AsString() + B.AsString());
  }
  const TNumClass ca = ClassOf(ta), cb = ClassOf(tb);
  if (ca == TNumClass::Date || cb == TNumClass::Date) {
    const long double a = ToDate(A), b = ToDate(B);
    const bool da = ca == TNumClass::Date, db = cb == TNumClass::Date;
    switch (Op) {
    case TOp::Add: return VarFromDateTime(double(a + b));
    // A date less a number is still a date, but the distance between two dates is a plain count of
    // days, returned as Double. A number less a date is Double too.
    case TOp::Sub: return da && !db ? VarFromDateTime(double(a - b)) : Variant(double(a - b));
    case TOp::Mul: return da != db ? VarFromDateTime(double(a * b)) : Variant(double(a * b));
    case TOp::Div:
      if (b == 0) throw EZeroDivide("Floating point division by zero");
      return da && !db ? VarFromDateTime(double(a / b)) : Variant(double(a / b));
    }
  }
  if (Op == TOp::Div) {
    const long double a = ToExtended(A, varDouble), b = ToExtended(B, varDouble);
    if (b == 0) throw EZeroDivide("Floating point division by zero");
    return Variant(double(a / b));
  }
  if (ca == TNumClass::Int && cb == TNumClass::Int) {
    const int64_t a = ToInt64(A, varInt64), b = ToInt64(B, varInt64);
    int64_t r;
    bool over = Op == TOp::Add   ? __builtin_add_overflow(a, b, &r)
                : Op == TOp::Sub ? __builtin_sub_overflow(a, b, &r)
                                 : __builtin_mul_overflow(a, b, &r);
    if (over) Overflow();
    // Narrow operands give Integer while the result fits and widen to Int64 when it does not:
    // 2147483647 + 1 becomes the Int64 2147483648 rather than an error.
    if (IsNarrowInt(ta) && IsNarrowInt(tb) && r >= INT32_MIN && r <= INT32_MAX)
      return VA::MakeInt(varInteger, r);
    return VA::MakeInt(varInt64, r);
  }
  if ((ca == TNumClass::Cur || ca == TNumClass::Int) &&
      (cb == TNumClass::Cur || cb == TNumClass::Int)) {
    int64_t r;
    if (Op == TOp::Mul) {
      // Currency x integer keeps the scale; Currency x Currency rescales, half to even.
      if (ca == TNumClass::Int || cb == TNumClass::Int) {
        // The raw amount already carries the factor 10000, so it is multiplied by the plain
        // integer without rescaling: 1.5 x 3 is 15000 x 3 = 45000, or 4.5.
        const int64_t cur = ca == TNumClass::Cur ? VA::I(A) : VA::I(B);
        const int64_t n = ca == TNumClass::Int ? ToInt64(A, varInt64) : ToInt64(B, varInt64);
        if (__builtin_mul_overflow(cur, n, &r)) Overflow();
      } else {
        // The product of two raw amounts carries the factor 10000 twice and may need up to 128
        // bits before it is divided back. For 0.0003 x 0.5, 3 x 5000 = 15000 leaves q = 1 and rem
        // = 5000; q is odd, so the result is 2, or 0.0002.
        const __int128 p = (__int128)VA::I(A) * VA::I(B);
        __int128 q = p / 10000, rem = p % 10000;
        if (rem > 5000 || (rem == 5000 && (q & 1))) ++q;
        else if (rem < -5000 || (rem == -5000 && (q & 1))) --q;
        if (q > INT64_MAX || q < INT64_MIN) Overflow();
        r = int64_t(q);
      }
    } else {
      const int64_t a = ToCurrencyRaw(A), b = ToCurrencyRaw(B);
      if (Op == TOp::Add ? __builtin_add_overflow(a, b, &r) : __builtin_sub_overflow(a, b, &r))
        Overflow();
    }
    return Variant(Currency::FromRaw(r));
  }
  const long double a = ToExtended(A, varDouble), b = ToExtended(B, varDouble);
  const long double r = Op == TOp::Add ? a + b : Op == TOp::Sub ? a - b : a * b;
  // BCD with an integer, a Currency or another BCD stays BCD; with a floating-point number or a
  // text the result is Double. The calculation itself runs in long double, and DoubleToBcd keeps
  // 15 significant digits of it.
  if (ca == TNumClass::Bcd && cb != TNumClass::Float) return Variant(DoubleToBcd(r));
  if (cb == TNumClass::Bcd && ca != TNumClass::Float) return Variant(DoubleToBcd(r));
  return Variant(double(r));
}

// Takes low and high bounds in pairs, one pair per dimension, and fills each element with the zero
// value of its kind: Empty for Variant elements, otherwise Empty converted to the element kind.
// Data-set kinds are not accepted as elements.
std::unique_ptr<detail::TVarArray> NewArray(std::initializer_list<int> Bounds, TVarType Element) {
  if (Bounds.size() == 0 || Bounds.size() % 2 != 0)
    throw EVariantError("VarArrayCreate needs a low and a high bound per dimension");
  if (Element == varNull || Element == varEmpty || (Element & varArray) ||
      !(Element == varVariant || IsIntType(Element) || IsFloatType(Element) || IsStrType(Element) ||
        Element == varCurrency || Element == varDate || Element == varBoolean))
    throw EVariantError("Variant array of " + VarTypeAsText(Element) + " cannot be created");
  auto a = std::make_unique<detail::TVarArray>();
  a->ElementType = Element;
  size_t count = 1;
  for (auto it = Bounds.begin(); it != Bounds.end(); it += 2) {
    const int lo = it[0], hi = it[1];
    // A high bound of low - 1 passes and makes an empty dimension, which VarArrayOf needs for an
    // empty list.
    if (hi < lo - 1) throw EVariantError("Variant array bounds error");
    a->Bounds.push_back({lo, hi});
    count *= size_t(int64_t(hi) - lo + 1);
    // Checked after each dimension, not once at the end, so the running product cannot wrap: count
    // is at most 2^26 before it is multiplied by a length of at most 2^32.
    if (count > (size_t(1) << 26)) throw EVariantError("Variant array too large");
  }
  const Variant zero = Element == varVariant ? Variant() : VarAsType(Variant(), Element);
  a->Items.assign(count, zero);
  return a;
}

// Maps one index per dimension to a position in Items, throwing on a wrong number of indices or
// one out of bounds. With bounds 1..3 and 0..4, the indices {2, 3} give 0 * 3 + 1 = 1, then 1 * 5
// + 3 = 8.
size_t Offset(const detail::TVarArray& A, std::initializer_list<int> Indices) {
  if (Indices.size() != A.Bounds.size()) BadIndex();
  size_t off = 0;
  size_t k = 0;
  for (int i : Indices) {
    const auto [lo, hi] = A.Bounds[k++];
    if (i < lo || i > hi) BadIndex();
    off = off * size_t(hi - lo + 1) + size_t(i - lo);
  }
  return off;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Variant members

Variant::Variant(unsigned long V) {
  if (V <= uint64_t(INT64_MAX)) {
    FType = varInt64;
    FData = int64_t(V);
  } else {
    // A value above the Int64 range is kept as Double, which holds its size but not every digit.
    FType = varDouble;
    FData = double(V);
  }
}
Variant::Variant(unsigned long long V) : Variant(static_cast<unsigned long>(V)) {}
Variant::Variant(const TSQLTimeStamp& V) : FType(SQLTimeStampId), FData(V) {}
Variant::Variant(const TBcd& V) : FType(FMTBcdId), FData(V) {}

Variant Variant::FromDateTime(TDateTime V) { return VA::MakeFloat(varDate, V); }
Variant Variant::MakeNull() { return VA::MakeNull(); }

bool Variant::AsBoolean() const {
  if (FType == varNull || IsArray()) CastError(FType, varBoolean);
  return ToBoolean(*this);
}
Integer Variant::AsInteger() const {
  if (IsArray()) CastError(FType, varInteger);
  return Integer(ToIntRange(*this, varInteger, INT32_MIN, INT32_MAX));
}
Int64 Variant::AsInt64() const {
  if (IsArray()) CastError(FType, varInt64);
  return ToInt64(*this, varInt64);
}
Extended Variant::AsExtended() const {
  if (FType == varNull || IsArray()) CastError(FType, varDouble);
  return ToExtended(*this, varDouble);
}
double Variant::AsDouble() const {
  const long double e = AsExtended();
  // Only a finite value too large for a double is an overflow. An infinity passes through
  // unchanged.
  if (std::fabs(e) > std::numeric_limits<double>::max() && std::isfinite(e)) Overflow();
  return double(e);
}
Currency Variant::AsCurrency() const {
  if (IsArray()) CastError(FType, varCurrency);
  return Currency::FromRaw(ToCurrencyRaw(*this));
}
TDateTime Variant::AsDateTime() const {
  if (IsArray()) CastError(FType, varDate);
  return ToDate(*this);
}
AnsiString Variant::AsString() const { return ToText(*this); }
WideString Variant::AsWideString() const {
  // Wide text is returned directly, because a trip through AnsiString could lose characters the
  // code page lacks.
  if (FType == varOleStr) return VA::W(*this);
  return AnsiToWide(ToText(*this));
}
TSQLTimeStamp Variant::AsSQLTimeStamp() const {
  if (FType == SQLTimeStampId) return VA::TS(*this);
  return DateToTimeStamp(AsDateTime());
}
TBcd Variant::AsBcd() const {
  if (FType == FMTBcdId) return VA::Bcd(*this);
  // Goes through decimal text so that all 19 digits of an Int64 survive; DoubleToBcd would keep
  // only 15.
  if (IsIntType(FType)) return StrToBcd(IntToStr(Int64(VA::I(*this))));
  if (FType == varCurrency) {
    // StrToBcd accepts only '.' as the decimal point, so the locale's settings must not be used
    // here.
    AnsiString s = CurrToStr(Currency::FromRaw(VA::I(*this)), DotSettings());
    return StrToBcd(s);
  }
  if (IsStrType(FType)) {
    AnsiString s = Trim(AsString());
    for (char& c : s)
      if (c == FormatSettings.DecimalSeparator) c = '.';
    return StrToBcd(s);
  }
  return DoubleToBcd(AsExtended());
}

// Takes a single index, so an array with more dimensions throws. The reference points at the
// stored element and is dead after VarArrayRedim, which replaces the storage.
Variant& Variant::operator[](int Index) {
  if (!IsArray()) NotArray();
  auto& a = VA::A(*this);
  return a.Items[Offset(a, {Index})];
}
const Variant& Variant::operator[](int Index) const {
  if (!IsArray()) NotArray();
  const auto& a = VA::A(*this);
  return a.Items[Offset(a, {Index})];
}

bool operator==(const Variant& A, const Variant& B) { return Compare(A, B) == 0; }
bool operator<(const Variant& A, const Variant& B) { return Compare(A, B) < 0; }
Variant operator+(const Variant& A, const Variant& B) { return Arith(A, B, TOp::Add); }
Variant operator-(const Variant& A, const Variant& B) { return Arith(A, B, TOp::Sub); }
Variant operator*(const Variant& A, const Variant& B) { return Arith(A, B, TOp::Mul); }
Variant operator/(const Variant& A, const Variant& B) { return Arith(A, B, TOp::Div); }

Variant Variant::operator-() const {
  CheckScalar(*this);
  if (FType == varNull) return *this;
  // Handled apart because Arith returns a Double for 0 less a date, and the Date kind would be
  // lost. The remaining kinds are negated by that subtraction.
  if (FType == varDate) return VarFromDateTime(-VA::D(*this));
  return Variant(int32_t(0)) - *this;
}

// ---------------------------------------------------------------------------------------------
// Free functions

Variant Null() { return VA::MakeNull(); }
Variant Unassigned() { return Variant(); }

TVarType VarType(const Variant& V) { return V.VType(); }
bool VarIsNull(const Variant& V) { return V.IsNull(); }
bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
bool VarIsClear(const Variant& V) { return V.IsEmpty(); }
bool VarIsArray(const Variant& V) { return V.IsArray(); }
bool VarIsStr(const Variant& V) { return IsStrType(V.VType()); }
bool VarIsOrdinal(const Variant& V) { return IsIntType(V.VType()) || V.VType() == varBoolean; }
bool VarIsFloat(const Variant& V) { return IsFloatType(V.VType()) || V.VType() == varCurrency; }
// Currency counts as a float here. Dates, BCD values and texts that look like numbers do not count
// as numeric.
bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }

Variant VarAsType(const Variant& V, TVarType Type) {
  const TVarType from = V.VType();
  // Must come before the array test, so that an array asked for its own type or for Variant is
  // copied instead of refused.
  if (Type == varVariant || Type == from) return V;
  if (V.IsArray() || (Type & varArray)) CastError(from, Type);
  if (Type == varEmpty) return Variant();
  if (Type == varNull) return Null();
  // Null converts only to Null, Empty or Variant, all dealt with above. Empty goes on and becomes
  // the zero value of the target, such as 0, False or an empty text.
  if (from == varNull) CastError(from, Type);
  switch (Type) {
  case varSmallint: return VA::MakeInt(Type, ToIntRange(V, Type, INT16_MIN, INT16_MAX));
  case varInteger: return VA::MakeInt(Type, ToIntRange(V, Type, INT32_MIN, INT32_MAX));
  case varShortInt: return VA::MakeInt(Type, ToIntRange(V, Type, INT8_MIN, INT8_MAX));
  case varByte: return VA::MakeInt(Type, ToIntRange(V, Type, 0, UINT8_MAX));
  case varWord: return VA::MakeInt(Type, ToIntRange(V, Type, 0, UINT16_MAX));
  case varLongWord: return VA::MakeInt(Type, ToIntRange(V, Type, 0, UINT32_MAX));
  case varInt64: return VA::MakeInt(Type, ToInt64(V, Type));
  case varBoolean: return Variant(ToBoolean(V));
  case varSingle: {
    const long double e = ToExtended(V, Type);
    // A finite value beyond the Single range throws, while an infinity is kept.
    if (std::isfinite(e) && std::fabs(e) > std::numeric_limits<float>::max()) Overflow();
    return Variant(float(e));
  }
  case varDouble: return Variant(V.AsDouble());
  case varCurrency: return Variant(Currency::FromRaw(ToCurrencyRaw(V)));
  case varDate: return VarFromDateTime(ToDate(V));
  case varString: return Variant(ToText(V));
  case varOleStr: return Variant(V.AsWideString());
  default: break;
  }
  if (Type == SQLTimeStampId) return Variant(V.AsSQLTimeStamp());
  if (Type == FMTBcdId) return Variant(V.AsBcd());
  CastError(from, Type);
}

AnsiString VarToStr(const Variant& V) { return V.IsNull() ? AnsiString() : V.AsString(); }
// Default replaces only Null; an Empty value still gives an empty text.
AnsiString VarToStrDef(const Variant& V, const AnsiString& Default) {
  return V.IsNull() ? Default : V.AsString();
}
WideString VarToWideStr(const Variant& V) { return V.IsNull() ? WideString() : V.AsWideString(); }
Variant VarFromDateTime(TDateTime V) { return Variant::FromDateTime(V); }
TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& V) { return Variant(V); }
Variant VarFMTBcdCreate(const TBcd& V) { return Variant(V); }

Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType) {
  return VA::MakeArray(NewArray(Bounds, ElementType));
}

Variant VarArrayOf(const std::vector<Variant>& Values) {
  // An empty list gives the bounds 0..-1, an array of one dimension with no elements. The bounds
  // come from Values, so replacing Items on the next line keeps their count in step.
  auto a = NewArray({0, int(Values.size()) - 1}, varVariant);
  a->Items = Values;
  return VA::MakeArray(std::move(a));
}
Variant VarArrayOf(std::initializer_list<Variant> Values) {
  return VarArrayOf(std::vector<Variant>(Values));
}

int VarArrayDimCount(const Variant& V) { return V.IsArray() ? int(VA::A(V).Bounds.size()) : 0; }

// Dim counts from 1, unlike the positions in Bounds.
int VarArrayLowBound(const Variant& V, int Dim) {
  if (!V.IsArray()) NotArray();
  const auto& b = VA::A(V).Bounds;
  if (Dim < 1 || Dim > int(b.size())) BadIndex();
  return b[size_t(Dim - 1)].first;
}

int VarArrayHighBound(const Variant& V, int Dim) {
  if (!V.IsArray()) NotArray();
  const auto& b = VA::A(V).Bounds;
  if (Dim < 1 || Dim > int(b.size())) BadIndex();
  return b[size_t(Dim - 1)].second;
}

Variant VarArrayGet(const Variant& A, std::initializer_list<int> Indices) {
  if (!A.IsArray()) NotArray();
  const auto& a = VA::A(A);
  return a.Items[Offset(a, Indices)];
}

// The value takes the array's element kind, so "12" put into an Integer array is stored as the
// number 12. A bad index or a failed conversion throws and leaves the array as it was.
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<int> Indices) {
  if (!A.IsArray()) NotArray();
  auto& a = VA::A(A);
  const size_t off = Offset(a, Indices);
  a.Items[off] = VarAsType(Value, a.ElementType); // converted before anything changes
}

// Changes the high bound of the last dimension only and keeps the values whose indices remain
// valid. New positions get the element kind's zero value, and a high bound of low - 1 empties the
// array.
void VarArrayRedim(Variant& A, int HighBound) {
  if (!A.IsArray()) NotArray();
  auto& a = VA::A(A);
  auto& last = a.Bounds.back();
  if (HighBound < last.first - 1) throw EVariantError("Variant array bounds error");
  // Number of rows along the last dimension: the product of the other dimensions' lengths, or 1
  // for an array of one dimension.
  size_t outer = 1;
  for (size_t i = 0; i + 1 < a.Bounds.size(); ++i)
    outer *= size_t(a.Bounds[i].second - a.Bounds[i].first + 1);
  const size_t oldLen = size_t(last.second - last.first + 1);
  const size_t newLen = size_t(HighBound - last.first + 1);
  const Variant zero =
      a.ElementType == varVariant ? Variant() : VarAsType(Variant(), a.ElementType);
  std::vector<Variant> items;
  items.reserve(outer * newLen);
  for (size_t o = 0; o < outer; ++o)
    for (size_t i = 0; i < newLen; ++i)
      items.push_back(i < oldLen ? a.Items[o * oldLen + i] : zero);
  // Items and the bound are changed only after the new list is complete, so an exception while
  // copying leaves the array intact.
  a.Items = std::move(items);
  last.second = HighBound;
}

// ---------------------------------------------------------------------------------------------
// BCD

TBcd StrToBcd(const AnsiString& Text) {
  auto bad = [&]() -> TBcd { throw EVariantError("'" + Text + "' is not a valid BCD value"); };
  size_t i = 0;
  const size_t n = Text.size();
  bool negative = false;
  if (i < n && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
  std::string intDigits, fracDigits;
  while (i < n && Text[i] >= '0' && Text[i] <= '9') intDigits += Text[i++];
  if (i < n && Text[i] == '.') {
    ++i;
    while (i < n && Text[i] >= '0' && Text[i] <= '9') fracDigits += Text[i++];
  }
  if (i != n || (intDigits.empty() && fracDigits.empty())) return bad();
  intDigits.erase(0, intDigits.find_first_not_of('0') == std::string::npos
                         ? intDigits.size()
                         : intDigits.find_first_not_of('0'));
  while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.pop_back();
  // Keeps at least one digit before the point, so zero is stored with precision 1, not 0.
  if (intDigits.empty()) intDigits = "0";
  const std::string all = intDigits + fracDigits;
  // Fraction is filled with two digits per byte up to 64 digits, and the count of decimal places
  // has to fit the low six bits of SignSpecialPlaces, hence 63.
  if (all.size() > 64 || fracDigits.size() > 63) return bad();
  TBcd b;
  b.Precision = Byte(all.size());
  b.SignSpecialPlaces = Byte(fracDigits.size());
  // The top bit is the sign. It is set only if some digit is not zero, so "-0.00" is stored as
  // plain zero.
  if (negative && all.find_first_not_of('0') != std::string::npos) b.SignSpecialPlaces |= 0x80;
  for (size_t k = 0; k < all.size(); ++k) {
    const Byte d = Byte(all[k] - '0');
    // The first digit of each pair goes into the high half of the byte, so the digits 7 and 5
    // become 0x75.
    b.Fraction[k / 2] |= Byte(k % 2 == 0 ? d << 4 : d);
  }
  return b;
}

// Reads the digits back from the packed bytes and always uses '.' as the decimal point. Precision
// and places are capped so that reading stays within 64 digits and the split below stays inside
// the text; a half byte above 9 throws.
AnsiString BcdToStr(const TBcd& B) {
  const int precision = std::min<int>(B.Precision, 64);
  const int places = std::min<int>(B.SignSpecialPlaces & 0x3F, precision);
  std::string digits;
  for (int k = 0; k < precision; ++k) {
    const Byte byte = B.Fraction[k / 2];
    const int d = k % 2 == 0 ? byte >> 4 : byte & 0x0F;
    if (d > 9) throw EVariantError("Invalid BCD value");
    digits += char('0' + d);
  }
  // The last places digits form the fraction: 75 with one place splits into "7" and "5" and gives
  // "7.5".
  std::string intPart = digits.substr(0, size_t(precision - places));
  std::string fracPart = digits.substr(size_t(precision - places));
  // For all zeros or an empty text the search returns npos, and the min turns that into erasing
  // everything.
  intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  if (intPart.empty()) intPart = "0";
  AnsiString s = intPart;
  if (!fracPart.empty()) s += "." + fracPart;
  if ((B.SignSpecialPlaces & 0x80) && s != "0") s.insert(0, 1, '-');
  return s;
}

// Converts through text with fixed separators, so the locale does not affect the value.
long double BcdToDouble(const TBcd& B) {
  Extended e = 0;
  TextToFloat(BcdToStr(B).c_str(), e, DotSettings());
  return e;
}

// Rounds to 15 significant digits, which removes binary noise: the Double 0.1 becomes exactly 0.1.
// The digits and exponent are then laid out as plain decimal text, since StrToBcd knows no
// exponents. NaN and infinities throw.
TBcd DoubleToBcd(long double Value) {
  if (!std::isfinite(Value)) throw EVariantError("Invalid BCD value");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", Value); // d.ddddde+XX: 15 significant digits
  std::string mantissa;
  const char* p = buf;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') mantissa += *p;
  const int exp = std::atoi(p + 1); // the first digit's power of ten
  std::string text;
  if (exp >= 0) {
    // An exponent of 64 would need 65 digits before the point, one more than a BCD holds.
    if (exp >= 64) throw EVariantError("BCD overflow");
    // Pads with zeros up to the units digit: 1e20 has 15 mantissa digits and needs 21, so six
    // zeros are added.
    if (int(mantissa.size()) <= exp) mantissa.append(size_t(exp + 1) - mantissa.size(), '0');
    // The point goes after exp + 1 digits. 1234.5 prints as 1.2345...e+03, so the first four
    // digits, 1234, stand before it.
    text = mantissa.substr(0, size_t(exp + 1)) + "." + mantissa.substr(size_t(exp + 1));
  } else {
    // 0.00125 has exponent -3, so two zeros go between the point and the digits 125.
    text = "0." + std::string(size_t(-exp - 1), '0') + mantissa;
    if (text.size() > 2 + 63) text.resize(2 + 63); // past 63 places the digits are dropped
  }
  if (text.back() == '.') text.pop_back();
  return StrToBcd((negative ? "-" : "") + text);
}
