#pragma once
// Variant: the value type that the data layer, the editors and the filters exchange. It carries
// the kind numbers of the class library (VarType) and follows its conversion, comparison and
// arithmetic rules; every failed conversion or operation raises EVariantError.
//
// Texts: Boolean "True"/"False"; Double 15 significant digits with the locale decimal separator;
// Single 7; Currency up to four decimals; Date the short date, plus the long time when the time
// is not midnight. Converting Null to anything (text included) raises; VarToStr alone answers ""
// for Null, as its callers expect.

#include <memory>
#include <variant>
#include <vector>

#include "platform/rtl/System.h"

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008; // UTF-16
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100; // Windows-1254
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

// The data-set kinds, registered at start-up after the built-in ones (ids from 0x010F).
TVarType VarSQLTimeStamp();
TVarType VarFMTBcd();

// 16 bytes, as the data-set layer stores a time stamp.
struct TSQLTimeStamp {
  Smallint Year = 0;
  Word Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  LongWord Fractions = 0; // milliseconds
  bool operator==(const TSQLTimeStamp&) const = default;
};

// 34 bytes: packed decimal digits, two a byte (high nibble first); Precision digits in all,
// SignSpecialPlaces bit 7 the sign and bits 0..5 the digits after the point.
struct TBcd {
  Byte Precision = 0;
  Byte SignSpecialPlaces = 0;
  Byte Fraction[32] = {};
};

// Exact decimal text ("-12.5" style, '.' as the point) to BCD and back; EVariantError beyond 64
// digits or on a malformed text.
TBcd StrToBcd(const AnsiString& Text);
AnsiString BcdToStr(const TBcd& Bcd);
long double BcdToDouble(const TBcd& Bcd);
TBcd DoubleToBcd(long double Value); // 15 significant digits, as FloatToStr shows it

class Variant;

namespace detail {
struct TVarArray;
struct TVarArrayPtr { // deep-copying owner of an array payload
  std::unique_ptr<TVarArray> P;
  TVarArrayPtr() = default;
  explicit TVarArrayPtr(std::unique_ptr<TVarArray> A);
  TVarArrayPtr(const TVarArrayPtr& O);
  TVarArrayPtr(TVarArrayPtr&& O) noexcept;
  TVarArrayPtr& operator=(const TVarArrayPtr& O);
  TVarArrayPtr& operator=(TVarArrayPtr&& O) noexcept;
  ~TVarArrayPtr();
};
} // namespace detail

class Variant {
public:
  Variant() = default; // Empty
  Variant(bool V) : FType(varBoolean), FData(int64_t(V)) {}
  Variant(int8_t V) : FType(varShortInt), FData(int64_t(V)) {}
  Variant(uint8_t V) : FType(varByte), FData(int64_t(V)) {}
  Variant(int16_t V) : FType(varSmallint), FData(int64_t(V)) {}
  Variant(uint16_t V) : FType(varWord), FData(int64_t(V)) {}
  Variant(int32_t V) : FType(varInteger), FData(int64_t(V)) {}
  Variant(uint32_t V) : FType(varLongWord), FData(int64_t(V)) {}
  Variant(long V) : FType(varInt64), FData(int64_t(V)) {}
  Variant(long long V) : FType(varInt64), FData(int64_t(V)) {}
  Variant(unsigned long V);      // Int64, or Double above its range
  Variant(unsigned long long V); // Int64, or Double above its range
  Variant(float V) : FType(varSingle), FData(double(V)) {}
  Variant(double V) : FType(varDouble), FData(V) {}
  Variant(long double V) : FType(varDouble), FData(double(V)) {}
  Variant(Currency V) : FType(varCurrency), FData(V.Value) {}
  Variant(char V) : FType(varString), FData(AnsiString(1, V)) {}
  Variant(const char* V) : FType(varString), FData(AnsiString(V ? V : "")) {}
  Variant(const AnsiString& V) : FType(varString), FData(V) {}
  Variant(AnsiString&& V) : FType(varString), FData(std::move(V)) {}
  Variant(const char16_t* V) : FType(varOleStr), FData(WideString(V ? V : u"")) {}
  Variant(const WideString& V) : FType(varOleStr), FData(V) {}
  Variant(const TSQLTimeStamp& V);
  Variant(const TBcd& V);

  // TDateTime is a double: a date is made explicitly.
  static Variant FromDateTime(TDateTime V);
  static Variant MakeNull();

  TVarType VType() const { return FType; } // with varArray for arrays
  bool IsNull() const { return FType == varNull; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsArray() const { return (FType & varArray) != 0; }

  // Conversions by the class library's rules (EVariantError when impossible, or for Null).
  bool AsBoolean() const;
  Integer AsInteger() const;
  Int64 AsInt64() const;
  double AsDouble() const;
  Extended AsExtended() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  AnsiString AsString() const;
  WideString AsWideString() const;
  TSQLTimeStamp AsSQLTimeStamp() const;
  TBcd AsBcd() const;

  explicit operator bool() const { return AsBoolean(); }
  explicit operator Integer() const { return AsInteger(); }
  explicit operator Int64() const { return AsInt64(); }
  explicit operator double() const { return AsDouble(); }
  explicit operator AnsiString() const { return AsString(); }
  explicit operator WideString() const { return AsWideString(); }
  explicit operator Currency() const { return AsCurrency(); }

  // Elements of a one-dimensional array (index within the bounds; EVariantError otherwise).
  Variant& operator[](int Index);
  const Variant& operator[](int Index) const;

  // Cross-kind comparison: Null equals Null only and orders before every other value; a text
  // meets a number as a number, a date as a date, a Boolean as a Boolean; Empty takes the kind of
  // the other side. Arrays cannot be compared.
  friend bool operator==(const Variant& A, const Variant& B);
  friend bool operator<(const Variant& A, const Variant& B);
  friend bool operator!=(const Variant& A, const Variant& B) { return !(A == B); }
  friend bool operator>(const Variant& A, const Variant& B) { return B < A; }
  friend bool operator<=(const Variant& A, const Variant& B) { return !(B < A); }
  friend bool operator>=(const Variant& A, const Variant& B) { return !(A < B); }

  // Arithmetic: Null in, Null out; two texts add as text; a text with a number as a number;
  // integers stay integers (Integer, or Int64 past its range); Currency with integers or Currency
  // stays Currency for + - *; '/' gives a Double. A Date plus or minus a number, a Date plus a
  // Date, and a Date times or divided by a number stay dates (so (a + b) / 2 of two dates is a
  // date); Date minus Date is a Double.
  friend Variant operator+(const Variant& A, const Variant& B);
  friend Variant operator-(const Variant& A, const Variant& B);
  friend Variant operator*(const Variant& A, const Variant& B);
  friend Variant operator/(const Variant& A, const Variant& B);
  Variant operator-() const;
  Variant& operator+=(const Variant& B) { return *this = *this + B; }
  Variant& operator-=(const Variant& B) { return *this = *this - B; }
  Variant& operator*=(const Variant& B) { return *this = *this * B; }
  Variant& operator/=(const Variant& B) { return *this = *this / B; }

private:
  friend struct VariantAccess;
  TVarType FType = varEmpty;
  // int64_t: every integer kind, Boolean (0/1), Currency (ten-thousandths);
  // double: Single, Double, Date.
  std::variant<std::monostate, int64_t, double, AnsiString, WideString, detail::TVarArrayPtr,
               TSQLTimeStamp, TBcd>
      FData;
};

Variant Null();
Variant Unassigned();

TVarType VarType(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
bool VarIsClear(const Variant& V);
bool VarIsArray(const Variant& V);
bool VarIsStr(const Variant& V);
bool VarIsNumeric(const Variant& V); // integers, Boolean, Single, Double, Currency
bool VarIsOrdinal(const Variant& V);
bool VarIsFloat(const Variant& V);
// A copy converted to Type (varVariant: unchanged); EVariantError when impossible.
Variant VarAsType(const Variant& V, TVarType Type);
AnsiString VarToStr(const Variant& V); // "" for Null
AnsiString VarToStrDef(const Variant& V, const AnsiString& Default);
WideString VarToWideStr(const Variant& V);
Variant VarFromDateTime(TDateTime V);
TDateTime VarToDateTime(const Variant& V);
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& V);
Variant VarFMTBcdCreate(const TBcd& V);
AnsiString VarTypeAsText(TVarType Type);

// Arrays. Bounds are pairs of low and high per dimension; elements start Empty (or the element
// kind's zero for typed arrays). A high bound of low - 1 makes an empty dimension.
Variant VarArrayCreate(std::initializer_list<int> Bounds, TVarType ElementType);
Variant VarArrayOf(std::initializer_list<Variant> Values); // 1-D, low bound 0, of varVariant
Variant VarArrayOf(const std::vector<Variant>& Values);
int VarArrayDimCount(const Variant& V);          // 0 for a non-array
int VarArrayLowBound(const Variant& V, int Dim); // Dim from 1
int VarArrayHighBound(const Variant& V, int Dim);
Variant VarArrayGet(const Variant& A, std::initializer_list<int> Indices);
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<int> Indices);
// Changes the high bound of the last dimension, keeping the elements that remain.
void VarArrayRedim(Variant& A, int HighBound);
