#pragma once
// Filters: the 24 operators with their null variants and date periods, the criteria tree with
// its evaluation, display and expression texts and its stream form, and the value list that
// filter drop-downs offer.
//
// Criteria stream (little-endian; text: Int32 length and bytes; value: one tagged variant):
//   Int32 -1 | Byte root BoolKind | Int32 root child count | the children as nodes
//   group node:     Byte 1 | Byte BoolKind | Int32 child count | the children
//   condition node: Byte 0 | Byte Kind | text DisplayText | Int32 item id | value Operand
// A stream whose first Int32 is not -1 is the older form: that Int32 is the root child count and
// the root is AND. Reading trusts nothing: negative counts, counts the rest of the stream cannot
// hold, unknown operator or group kinds and groups nested deeper than MaxFilterNesting raise
// EReadError; a stream that fails in any way leaves the criteria as they were.
//
// Expression texts quote text values with apostrophes doubled ('O''Brien'), so that a value can
// neither break a dataset filter nor leave the string in SQL built from it.
//
// The classes are the GUI thread's.

#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "grid/data/cxLike.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"

class TStream;
class TcxDataStorage;
class TcxValueDef;
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;

enum TcxFilterOperatorKind : Byte {
  foEqual,
  foNotEqual,
  foLess,
  foLessEqual,
  foGreater,
  foGreaterEqual,
  foLike,
  foNotLike,
  foBetween,
  foNotBetween,
  foInList,
  foNotInList,
  foYesterday,
  foToday,
  foTomorrow,
  foLastWeek,
  foLastMonth,
  foLastYear,
  foThisWeek,
  foThisMonth,
  foThisYear,
  foNextWeek,
  foNextMonth,
  foNextYear
};
constexpr int cxFilterOperatorKindCount = 24;

enum TcxFilterBoolOperatorKind : Byte { fboAnd, fboOr, fboNotAnd, fboNotOr };

enum TcxFilterCriteriaOption {
  fcoCaseInsensitive,         // texts compared upper-cased by the locale
  fcoShowOperatorDescription, // captions in words ("is blank", "contains")
  fcoSoftNull,                // an empty text counts as blank
  fcoSoftCompare              // a conversion failure is a failed match, not an error
};
using TcxFilterCriteriaOptions = Set<TcxFilterCriteriaOption>;

// Deepest group nesting a criteria stream may hold.
constexpr int MaxFilterNesting = 64;

// A record's match in a compiled filter pass, a byte a record: FilterMatch set when it matches;
// FilterUnknown when the match is left to the criteria's evaluation (a value not read in place).
constexpr uint8_t FilterMatch = 1, FilterUnknown = 2;

// ---------------------------------------------------------------------------------------------
// A number or date as a filter pass compares it in place: a record's stored value of an integer,
// float, currency or date type, or an operand of an integer kind, Single, Double or Date. A
// currency is its raw ten-thousandths until ComparableNumber makes it the double that the
// criteria's ComparableValue makes of it. Never a NaN.
struct TcxFilterNumber {
  enum TKind : Byte { fnInteger, fnFloat, fnDate, fnCurrency };
  TKind Kind = fnInteger;
  int64_t Integer = 0; // fnInteger; fnCurrency: raw
  double Float = 0;    // fnFloat, fnDate
};

// The number of an operand of an integer kind, Single, Double or Date that is no NaN; false for
// any other value (Null, texts, currency, arrays ...).
bool FilterNumberOf(const Variant& Value, TcxFilterNumber& Number);

// Where the conditions of a filter pass read their records' numbers: one value of a record
// storage, of a number or date type.
struct TcxFilterNumberSource {
  enum TLoad : Byte { flInt16, flWord, flInt32, flInt64, flFloat, flDate, flCurrency };
  const TcxDataStorage* Storage = nullptr;
  int Position = 0; // of the value's flag byte in a record
  TLoad Load = flInt32;
};

// The source of ValueDef's values in Storage: false when they are no numbers or not kept.
bool FilterNumberSourceOf(const TcxDataStorage* Storage, const TcxValueDef* ValueDef,
                          TcxFilterNumberSource& Source);
// A normal record's value read from Source: false for a Null, a NaN or an internal record.
bool ReadFilterNumber(const TcxFilterNumberSource& Source, int RecordIndex,
                      TcxFilterNumber& Number);

// Where the conditions of a filter pass read their records' texts: one single-byte text value of
// a record storage.
struct TcxFilterTextSource {
  const TcxDataStorage* Storage = nullptr;
  int Position = 0; // of the value's flag byte in a record
};

// The source of ValueDef's values in Storage: false when they are no single-byte texts or not
// kept.
bool FilterTextSourceOf(const TcxDataStorage* Storage, const TcxValueDef* ValueDef,
                        TcxFilterTextSource& Source);
// A normal record's text read from Source: true with Text the stored text, or null for a Null
// value (or a record without buffer); false for an internal record.
bool ReadFilterText(const TcxFilterTextSource& Source, int RecordIndex, const AnsiString*& Text);

// A text source's texts of the storage's normal records gathered one after another, for filter
// passes that read them again while the storage stays as it was (its ChangeStamp): a record's
// text is then read from two offsets and its bytes, in record order, where the stored texts lie
// in cells of their own (a record buffer, a handle and a string object a text).
class TcxFilterTextColumn {
public:
  // Whether the column holds Source's texts as its storage has them now.
  bool Holds(const TcxFilterTextSource& Source) const;
  // Gathers them: false, and the column empty, when they do not fit (2 GB of text).
  bool Gather(const TcxFilterTextSource& Source);
  void Clear();
  // The number of records gathered.
  size_t Count() const { return FEnds.empty() ? 0 : FEnds.size() - 1; }
  // Record Index's text (Index < Count()); IsNull for a Null value or a record without buffer.
  [[gnu::always_inline]] std::string_view Text(size_t Index, bool& IsNull) const {
    const uint32_t begin = FEnds[Index] & ~NullBit, end = FEnds[Index + 1];
    IsNull = (end & NullBit) != 0;
    return std::string_view(FBytes.data() + begin, (end & ~NullBit) - begin);
  }

private:
  static constexpr uint32_t NullBit = 0x80000000u;
  TcxFilterTextSource FSource;
  uint64_t FStamp = 0;         // the storage's ChangeStamp when gathered
  std::vector<uint32_t> FEnds; // 0, then the end of each record's text (NullBit: a Null)
  std::vector<char> FBytes;
};

// The order that Variant comparison gives the two numbers' variants (-1, 0, 1): dates as doubles
// when either is a date, two integers as integers, anything else in extended precision. Neither
// may be of kind fnCurrency.
[[gnu::always_inline]] inline int CompareFilterNumbers(const TcxFilterNumber& A,
                                                       const TcxFilterNumber& B) {
  using TN = TcxFilterNumber;
  if (A.Kind == TN::fnInteger && B.Kind == TN::fnInteger)
    return A.Integer < B.Integer ? -1 : (A.Integer > B.Integer ? 1 : 0);
  if (A.Kind == TN::fnDate || B.Kind == TN::fnDate) {
    const double a = A.Kind == TN::fnInteger ? double((long double)A.Integer) : A.Float;
    const double b = B.Kind == TN::fnInteger ? double((long double)B.Integer) : B.Float;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const long double a = A.Kind == TN::fnInteger ? (long double)A.Integer : A.Float;
  const long double b = B.Kind == TN::fnInteger ? (long double)B.Integer : B.Float;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Operators. A class reference (TClass) stands for an operator kind; CreateFilterOperator builds
// one for a condition.
class TcxFilterOperator : public TObject {
  DECLARE_CLASS(TcxFilterOperator, TObject)
public:
  using FactoryArg = TcxFilterCriteriaItem;
  explicit TcxFilterOperator(TcxFilterCriteriaItem* ACriteriaItem);

  // The whole condition in expression form for the date operators; FormatValue otherwise.
  virtual AnsiString FormatCondition(const Variant& Value);
  // FormatValueList first; else Null "NULL", a date the criteria's date text and a text the
  // text, both between apostrophes (apostrophes doubled), anything else its plain text.
  virtual AnsiString FormatValue(const Variant& Value);
  virtual void PrepareDisplayValue(AnsiString& Text);
  virtual void UpdateRange();
  virtual bool FormatValueList(const Variant& Value, AnsiString& Text);
  // Value and Operand come through the criteria's ComparableValue. May raise EVariantError.
  virtual bool Matches(const Variant& Value, const Variant& Operand) = 0;
  // Called with the comparable operand whenever the condition remakes it (operand, kind, options
  // or wildcards changed), before the next match; an operator may compile it here.
  virtual void PrepareOperand(const Variant& Operand);
  // The text path of a filter pass: whether, after PrepareOperand, MatchesText can stand for
  // Matches on a record value that is a single-byte text or Null. False here.
  virtual bool TakesText();
  // Matches for a comparable single-byte text (IsNull: the value is Null and Text empty), with
  // the same result and without raising.
  virtual bool MatchesText(std::string_view Text, bool IsNull);
  // The number path of a filter pass: whether, after PrepareOperand, MatchesNumber can stand for
  // Matches on a record value that is a number (TcxFilterNumber, never of kind fnCurrency). The
  // comparisons, BETWEEN and IN take numbers when every operand value is one (here: whether
  // PrepareOperand kept numbers and a test for them).
  virtual bool TakesNumbers();
  // Matches for such a comparable number, with the same result and without raising: the test
  // PrepareOperand chose over the numbers it kept.
  [[gnu::always_inline]] bool MatchesNumber(const TcxFilterNumber& Value) const {
    switch (FNumberTest) {
    case ntEqual: return CompareFilterNumbers(Value, FNumbers[0]) == 0;
    case ntNotEqual: return CompareFilterNumbers(Value, FNumbers[0]) != 0;
    case ntLess: return CompareFilterNumbers(Value, FNumbers[0]) < 0;
    case ntLessEqual: return CompareFilterNumbers(Value, FNumbers[0]) <= 0;
    case ntGreater: return CompareFilterNumbers(Value, FNumbers[0]) > 0;
    case ntGreaterEqual: return CompareFilterNumbers(Value, FNumbers[0]) >= 0;
    case ntBetween:
    case ntNotBetween: {
      const bool inside = CompareFilterNumbers(FNumbers[0], Value) <= 0 &&
                          CompareFilterNumbers(Value, FNumbers[1]) <= 0;
      return inside == (FNumberTest == ntBetween);
    }
    case ntInList:
    case ntNotInList: {
      bool found = false;
      for (size_t i = 0; i < FNumbers.size() && !found; ++i)
        found = CompareFilterNumbers(Value, FNumbers[i]) == 0;
      return found == (FNumberTest == ntInList);
    }
    case ntNone: break;
    }
    return false;
  }
  // The number test as bounds on a whole number, for passes that compare stored integers
  // without making numbers of them: true when, for every integer V (of kind fnInteger),
  // MatchesNumber answers whether Low <= V <= High, or (Outside) whether it is not so. False
  // when the test is no such range (IN, or an operand number that is no integer).
  bool IntegerRange(int64_t& Low, int64_t& High, bool& Outside) const;
  // Whether, after PrepareOperand, TestText can stand for MatchesText: a test of the text's
  // bytes against the prepared operand's, made without a call.
  bool HasTextTest() const { return FTextTest != ttNone; }
  [[gnu::always_inline]] bool TestText(std::string_view Text, bool IsNull) const {
    const bool equal = !IsNull && Text.size() == FTestText.size() &&
                       SameBytes(Text.data(), FTestText.data(), Text.size());
    return equal == (FTextTest == ttEqual);
  }
  virtual AnsiString GetCaption();
  virtual AnsiString GetExpressionText() = 0;
  virtual bool TakesValueList();
  virtual bool IsDateRange();

  TcxFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  TcxFilterCriteria* Criteria() const;

protected:
  enum TNumberTest : Byte {
    ntNone,
    ntEqual,
    ntNotEqual,
    ntLess,
    ntLessEqual,
    ntGreater,
    ntGreaterEqual,
    ntBetween, // the two numbers, inclusive
    ntNotBetween,
    ntInList, // any of the numbers
    ntNotInList
  };
  // Keeps Values as the numbers of Test when each is one (FilterNumberOf); answers that.
  bool PrepareNumbers(TNumberTest Test, std::initializer_list<Variant> Values);
  // The prepared numbers and their test (ntNone when the operand is not all numbers).
  std::vector<TcxFilterNumber> FNumbers;
  TNumberTest FNumberTest = ntNone;
  // Whether the Size bytes at A and B are the same; short runs (the usual texts of a column) are
  // compared in a few loads without a call.
  [[gnu::always_inline]] static bool SameBytes(const char* A, const char* B, size_t Size) {
    auto load = [](const char* P, auto V) {
      std::memcpy(&V, P, sizeof V);
      return V;
    };
    if (Size >= 8 && Size <= 16) // the first and the last 8 bytes, overlapping
      return load(A, uint64_t()) == load(B, uint64_t()) &&
             load(A + Size - 8, uint64_t()) == load(B + Size - 8, uint64_t());
    if (Size >= 4 && Size < 8)
      return load(A, uint32_t()) == load(B, uint32_t()) &&
             load(A + Size - 4, uint32_t()) == load(B + Size - 4, uint32_t());
    if (Size < 4) {
      for (size_t i = 0; i < Size; ++i)
        if (A[i] != B[i]) return false;
      return true;
    }
    return std::memcmp(A, B, Size) == 0;
  }
  // The text test that PrepareOperand chose (ttNone: MatchesText serves) and its operand: equal
  // (or not) exactly when the bytes are the same. An operator may keep a text operand of its own
  // in FTestText without a test.
  enum TTextTest : Byte { ttNone, ttEqual, ttNotEqual };
  TTextTest FTextTest = ttNone;
  AnsiString FTestText;

private:
  TcxFilterCriteriaItem* FCriteriaItem; // the owner
};

class TcxFilterEqualOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterEqualOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  // A single-byte text operand takes the text path: a record's text equals it as Matches says
  // (the locale's case-sensitive comparison), a Null never does.
  bool TakesText() override { return FTakesText; }
  bool MatchesText(std::string_view Text, bool IsNull) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;

private:
  bool FTakesText = false; // the prepared operand (FTestText) is a text
};

class TcxFilterNotEqualOperator : public TcxFilterEqualOperator {
  DECLARE_CLASS(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterEqualOperator::TcxFilterEqualOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  bool MatchesText(std::string_view Text, bool IsNull) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

class TcxFilterLessOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterLessOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

class TcxFilterLessEqualOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterLessEqualOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

class TcxFilterGreaterOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterGreaterOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

class TcxFilterGreaterEqualOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterGreaterEqualOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

// The operand is a pattern of the criteria's wildcards, compiled once per operand.
class TcxFilterLikeOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterLikeOperator, TcxFilterOperator)
public:
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  // Compiles the operand's text with the criteria's wildcards; an operand without a text (an
  // array) leaves the text path off, so Matches raises for it as before.
  void PrepareOperand(const Variant& Operand) override;
  bool TakesText() override;
  // A Null value is matched as the empty text, as Matches does.
  bool MatchesText(std::string_view Text, bool IsNull) override;
  void PrepareDisplayValue(AnsiString& Text) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;

protected:
  // The caption of pattern kind 0..3 (like, begins with, ends with, contains).
  virtual AnsiString PatternCaption(int PatternKind);

private:
  AnsiString FPatternText;
  char FPercent = 0, FUnderscore = 0;
  bool FCompiled = false;
  TcxLikePattern FPattern;
  bool FTakesText = false; // the prepared operand had a text
  TcxLikePattern FPreparedPattern;
};

class TcxFilterNotLikeOperator : public TcxFilterLikeOperator {
  DECLARE_CLASS(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
public:
  using TcxFilterLikeOperator::TcxFilterLikeOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  bool MatchesText(std::string_view Text, bool IsNull) override;
  AnsiString GetExpressionText() override;

protected:
  AnsiString PatternCaption(int PatternKind) override;
};

// Operand [low, high]; a scalar operand never matches.
class TcxFilterBetweenOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterBetweenOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  bool FormatValueList(const Variant& Value, AnsiString& Text) override;
  void PrepareDisplayValue(AnsiString& Text) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
  bool TakesValueList() override;
};

class TcxFilterNotBetweenOperator : public TcxFilterBetweenOperator {
  DECLARE_CLASS(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterBetweenOperator::TcxFilterBetweenOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

// Operand: an array of values; a scalar operand is a list of one.
class TcxFilterInListOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterInListOperator, TcxFilterOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterOperator::TcxFilterOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  bool FormatValueList(const Variant& Value, AnsiString& Text) override;
  void PrepareDisplayValue(AnsiString& Text) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
  bool TakesValueList() override;
};

class TcxFilterNotInListOperator : public TcxFilterInListOperator {
  DECLARE_CLASS(TcxFilterNotInListOperator, TcxFilterInListOperator)
public:
  void PrepareOperand(const Variant& Operand) override;
  using TcxFilterInListOperator::TcxFilterInListOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

// "is blank": the criteria's null test (Null, or the empty text under fcoSoftNull).
class TcxFilterNullOperator : public TcxFilterEqualOperator {
  DECLARE_CLASS(TcxFilterNullOperator, TcxFilterEqualOperator)
public:
  bool TakesNumbers() override;               // false: Matches asks the criteria what is null
  bool TakesText() override { return false; } // the same
  using TcxFilterEqualOperator::TcxFilterEqualOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  void PrepareDisplayValue(AnsiString& Text) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

class TcxFilterNotNullOperator : public TcxFilterNullOperator {
  DECLARE_CLASS(TcxFilterNotNullOperator, TcxFilterNullOperator)
public:
  using TcxFilterNullOperator::TcxFilterNullOperator;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  AnsiString GetCaption() override;
  AnsiString GetExpressionText() override;
};

// A period [RangeStart, RangeEnd) around today (the process clock), recomputed by UpdateRange
// whenever the criteria report a change.
class TcxFilterDateOperator : public TcxFilterOperator {
  DECLARE_CLASS(TcxFilterDateOperator, TcxFilterOperator)
public:
  using TcxFilterOperator::TcxFilterOperator;
  AnsiString FormatCondition(const Variant& Value) override;
  bool Matches(const Variant& Value, const Variant& Operand) override;
  void PrepareDisplayValue(AnsiString& Text) override;
  void UpdateRange() override;
  AnsiString GetExpressionText() override;
  bool IsDateRange() override;
  TDateTime RangeStart() const { return FRangeStart; }
  TDateTime RangeEnd() const { return FRangeEnd; }

protected:
  // The period, from today (a whole day) and the start of this week.
  virtual void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                              TDateTime& End) = 0;

private:
  TDateTime FRangeStart = 0, FRangeEnd = 0;
};

class TcxFilterYesterdayOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterYesterdayOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterTodayOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterTodayOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterTomorrowOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterTomorrowOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterLastWeekOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterLastWeekOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterLastMonthOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterLastMonthOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterLastYearOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterLastYearOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterThisWeekOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterThisWeekOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterThisMonthOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterThisMonthOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterThisYearOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterThisYearOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterNextWeekOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterNextWeekOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterNextMonthOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterNextMonthOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

class TcxFilterNextYearOperator : public TcxFilterDateOperator {
  DECLARE_CLASS(TcxFilterNextYearOperator, TcxFilterDateOperator)
public:
  using TcxFilterDateOperator::TcxFilterDateOperator;
  AnsiString GetCaption() override;

protected:
  void CalculateRange(TDateTime Today, TDateTime WeekStart, TDateTime& Start,
                      TDateTime& End) override;
};

// An operator class, made for the condition it evaluates.
using TcxFilterOperatorClass = TClassRef<TcxFilterOperator, TcxFilterCriteriaItem>;

// The operator class of a kind (the table of kinds 0..23).
TClass cxFilterOperatorClassOf(TcxFilterOperatorKind Kind);

// Free functions of the operators.
// Collapses runs of the wildcard, then answers 0 (neither end is the wildcard), 1 (only the last:
// "begins with"), 2 (only the first: "ends with") or 3 (both: "contains"), taking the wildcards
// at the ends off the pattern. A pattern shorter than 2 after collapsing answers 0.
int LikePatternKind(AnsiString& Pattern, char Percent);
void CollapseWildcardRuns(AnsiString& Pattern, char Wildcard);
AnsiString FilterValueToText(const Variant& Value); // "blank" for Null
// From the 1-based Position up to the next ';' or the end, trimmed; Position moves past the ';'.
AnsiString ExtractNextListValue(const AnsiString& Text, int& Position);
// The display texts of a list operand's values (BETWEEN, IN) kept as one text: joined by ';'.
// When a text holds a ';' itself, every text is written with '\' before each ';' and '\' of it;
// a reader tells that form by its plain pieces, then more than the values (a text without one,
// as every list text written before, reads as it always did).
AnsiString JoinListValueTexts(const std::vector<AnsiString>& Texts);
// The texts of Count values from such a text, each trimmed (fewer when the text holds fewer
// pieces); Count -1: every plain piece.
std::vector<AnsiString> SplitListValueTexts(const AnsiString& Text, int Count);
Variant TextToValuePair(const AnsiString& Text);
// Count: the values the text stands for (-1 when not known: every plain piece).
Variant TextToValueList(const AnsiString& Text, int Count = -1);
AnsiString ValuePairToText(const Variant& Pair);
AnsiString ValueListToText(const Variant& List);
// The display text a condition keeps for an operand given none: a value's text (empty for Null);
// for an array (BETWEEN, IN) its elements' texts so, joined as JoinListValueTexts joins them.
AnsiString OperandDisplayText(const Variant& Operand);

// ---------------------------------------------------------------------------------------------
// The tree. A node belongs to its group (the root group to the criteria); deleting a node
// removes it from its group.
class TcxCustomFilterCriteriaItem : public TObject {
  DECLARE_CLASS(TcxCustomFilterCriteriaItem, TObject)
public:
  explicit TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* AParent);
  ~TcxCustomFilterCriteriaItem() override;

  virtual void NotifyChanged();
  virtual TcxFilterCriteria* OwnerCriteria() const;
  virtual bool IsGroup() const = 0;
  // Reads what SaveTo's descendants add after the node; nothing here.
  virtual void LoadExtra(TStream* Stream);
  virtual void SaveTo(TStream* Stream); // the group flag byte

  TcxFilterCriteriaItemList* ParentGroup() const { return FParent; }

private:
  friend class TcxFilterCriteriaItemList;
  friend class TcxFilterCriteria;
  TcxFilterCriteriaItemList* FParent;
  bool FGroupNode = false; // IsGroup, read without a virtual call in the evaluation
};

class TcxFilterCriteriaItemList : public TcxCustomFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
public:
  TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                            TcxFilterBoolOperatorKind ABoolKind);
  ~TcxFilterCriteriaItemList() override;

  TcxFilterCriteria* OwnerCriteria() const override;
  bool IsGroup() const override { return true; }
  void SaveTo(TStream* Stream) override;

  TcxFilterCriteriaItem* AddItem(TObject* ALinkedObject, TcxFilterOperatorKind AKind,
                                 const Variant& AOperand, const AnsiString& ADisplayText);
  TcxFilterCriteriaItemList* AddItemList(TcxFilterBoolOperatorKind ABoolKind);
  void ClearChildren();
  // Forgets Item (which stays alive) and reports a change when it was a child.
  void RemoveChild(TcxCustomFilterCriteriaItem* Item);
  int Count() const { return int(FChildren.size()); }
  TcxCustomFilterCriteriaItem* Items(int Index) const; // null outside 0..Count-1
  TcxFilterBoolOperatorKind BoolKind() const { return FBoolKind; }
  void SetBoolKind(TcxFilterBoolOperatorKind Value);
  TcxFilterCriteria* RootOf() const { return FRootOf; }

  // The group's result over one record, the children evaluated in order; an empty group is
  // True. Once the result is settled, the children left are skipped only when every one of them
  // is pure (TcxFilterCriteriaItem::IsPure): skipping those cannot change a result, raise or
  // miss an error, so every other child is evaluated as the rules ask.
  bool DoMatch(int RecordIndex);
  // Every child pure (an empty group is).
  bool IsPure(uint64_t SettingsStamp) const;

private:
  friend class TcxFilterCriteria;
  friend class TcxCustomFilterCriteriaItem;
  friend class TcxFilterCriteriaItem;
  void Append(TcxCustomFilterCriteriaItem* Item); // takes ownership
  bool Evaluate(int RecordIndex, TcxFilterCriteria* Criteria);
  bool RestIsPure(size_t From, uint64_t SettingsStamp) const;
  // The compiled pass (TcxFilterCriteria::KeepMatchingRecords): whether every condition below
  // reads its records in place (TcxFilterCriteriaItem::Compile), and the group's matches of
  // Count records (see FillMatches of a condition).
  bool Compile(TcxFilterCriteria* Criteria);
  void FillMatches(const int* Records, size_t Count, uint8_t* Matches);
  TcxFilterBoolOperatorKind FBoolKind;
  TcxFilterCriteria* FRootOf = nullptr;                // set on the root group only
  std::vector<TcxCustomFilterCriteriaItem*> FChildren; // owned
};

// A condition. Descendants give the record value and the item's names.
class TcxFilterCriteriaItem : public TcxCustomFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
public:
  // Builds the condition; its operator is made by RebuildOperator, which AddCondition calls
  // once the object is complete (the operator class is a virtual choice).
  TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent, const AnsiString& ADisplayText,
                        const Variant& AOperand, TcxFilterOperatorKind AKind,
                        TObject* ALinkedObject);
  ~TcxFilterCriteriaItem() override;

  bool IsGroup() const override { return false; }
  void SaveTo(TStream* Stream) override;

  virtual Variant RecordValue(int RecordIndex) = 0;
  // The record's value seen in place, for items whose values are single-byte texts held by a
  // storage (TcxDataStorage::GetTextRef): true with Text the stored text, or null for a Null
  // value; what RecordValue answers must then be that text as varString, or Null. False (here)
  // when the item has no such view, and RecordValue serves. An item answers alike (true or
  // false) for every record, changes nothing, and raises only where RecordValue would.
  virtual bool RecordTextRef(int RecordIndex, const AnsiString*& Text);
  // Where the records' values are seen in place, for items whose values are numbers or dates
  // held by a storage: true with the source, when for every record that ReadFilterNumber answers
  // true for, RecordValue answers that number as its own variant kind. False (here) when the
  // item has no such view, and RecordValue serves. Changes nothing and never raises. Asked once
  // a filter pass (TcxFilterPass), or once a match outside one.
  virtual bool RecordNumberSource(TcxFilterNumberSource& Source);
  // Where the records' texts are seen in place, for items whose values are single-byte texts
  // held by a storage: true with the source, when for every record that ReadFilterText answers
  // true for, RecordTextRef answers true with the text (or null) ReadFilterText reads. False
  // (here) when the item has no such view, and RecordTextRef serves. Changes nothing and never
  // raises. Asked once a filter pass (TcxFilterPass), or once a match outside one.
  virtual bool RecordTextSource(TcxFilterTextSource& Source);
  virtual AnsiString GetDisplayValueText();
  virtual AnsiString GetValueText(bool ForDisplay);
  virtual AnsiString FieldCaption() = 0;
  virtual AnsiString ExpressionFieldName() = 0;
  virtual TcxFilterOperatorClass GetFilterOperatorClass();
  virtual TObject* LinkedItem() const { return FLinkedObject; }
  virtual void RebuildOperator();
  virtual bool ConditionIsNull(const Variant& Value);

  const AnsiString& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const AnsiString& Value);
  TObject* LinkedObject() const { return FLinkedObject; }
  TcxFilterOperator* OperatorObject() const { return FOperator.get(); }
  TcxFilterOperatorKind Kind() const { return FKind; }
  void SetKind(TcxFilterOperatorKind Value);
  const Variant& Operand() const { return FOperand; }
  void SetOperand(const Variant& Value);

  // Whether the record passes (EVariantError becomes False under fcoSoftCompare).
  bool DoMatch(int RecordIndex);
  // Whether a match can be left out without anyone telling: the condition matched the last
  // record through its text view (RecordTextRef answered true and the operator TakesText) or its
  // number source (the operator TakesNumbers), with the operand prepared for the criteria's
  // current settings, so its next match reads a stored text or number (or, for a Null, the
  // storage's Null against numbers, which compares without raising) and can neither raise nor
  // change anything.
  bool IsPure(uint64_t SettingsStamp) const {
    return FComparableStamp == SettingsStamp &&
           ((FTextSeen && FTextPath) || (FNumberSeen && FNumberPath));
  }
  // Gives a blank condition the "blank" display text.
  void FillBlankDisplayText();

private:
  AnsiString FDisplayText;
  TObject* FLinkedObject; // not owned
  std::unique_ptr<TcxFilterOperator> FOperator;
  TcxFilterOperatorKind FKind;
  Variant FOperand;
  // The operand through ComparableValue, remade when the operand or the options change.
  Variant FComparableOperand;
  uint64_t FComparableStamp = ~uint64_t(0);
  bool FTextPath = false;    // the operator takes texts (TakesText) for the prepared operand
  bool FTextSeen = false;    // the last RecordTextRef answered true
  bool FTextInPlace = false; // the criteria compares texts in place (TextsComparableInPlace)
  // The operator takes numbers (TakesNumbers) for the prepared operand, and the criteria
  // compares stored numbers in place (NumbersComparableInPlace).
  bool FNumberPath = false;
  bool FNumberSeen = false; // the last match was made through the number source
  TcxFilterNumberSource FNumberSource;
  bool FHasNumberSource = false;
  uint64_t FNumberSourcePass = 0; // the filter pass FNumberSource was asked in
  TcxFilterTextSource FTextSource;
  bool FHasTextSource = false;
  uint64_t FTextSourcePass = 0; // the filter pass FTextSource was asked in
  AnsiString FFoldBuffer;       // a record's text folded by ComparableText, reused between records
  // The source's texts gathered (TcxFilterTextColumn) once a pass finds the storage as the last
  // pass left it, and read from there in the passes while it stays so; only where the texts are
  // compared in place.
  TcxFilterTextColumn FColumn;
  bool FColumnReady = false; // FColumn holds the source's texts in this pass
  // The storage and stamp of the last pass, and the records it read through the source.
  const TcxDataStorage* FColumnCandidate = nullptr;
  uint64_t FColumnCandidateStamp = 0;
  size_t FColumnCandidateReads = 0;
  void PrepareColumn();

  // The compiled pass: the path a condition takes for every record of a pass, once it is
  // prepared for the criteria's settings and knows its source. Compile answers whether it has
  // one (asking the source as the evaluation would); FillMatches then writes, for each record,
  // FilterMatch when it matches, 0 when not, or FilterUnknown when its value is not read in
  // place (a Null number, an internal record): the evaluation decides those.
  enum TCompiledPath : Byte { cpNone, cpNumber, cpText };
  TCompiledPath FCompiledPath = cpNone;
  bool Compile(TcxFilterCriteria* Criteria);
  void FillMatches(const int* Records, size_t Count, uint8_t* Matches);
  void FillNumberMatches(const int* Records, size_t Count, uint8_t* Matches) const;
  void FillTextMatches(const int* Records, size_t Count, uint8_t* Matches);

  friend class TcxFilterCriteriaItemList;
  // (Inlined in its group's evaluation: the number path of a pass is a few loads and tests.)
  [[gnu::always_inline]] inline bool Evaluate(int RecordIndex, TcxFilterCriteria* Criteria);
  [[gnu::noinline]] bool EvaluateFully(int RecordIndex, TcxFilterCriteria* Criteria);
  // The match of a record's text (null: a Null) on the text path.
  [[gnu::always_inline]] inline bool MatchText(const AnsiString* Text, TcxFilterCriteria* Criteria);
  [[gnu::always_inline]] inline bool MatchTextView(std::string_view Text, bool IsNull);
};

// ---------------------------------------------------------------------------------------------
class TcxFilterValueList;

class TcxFilterCriteria : public TPersistent {
  DECLARE_CLASS(TcxFilterCriteria, TPersistent)
public:
  TcxFilterCriteria();
  ~TcxFilterCriteria() override;

  void Assign(TPersistent* Source) override;

  virtual void NotifyIfUnlocked();
  virtual AnsiString GetDateText(const Variant& Value);
  virtual AnsiString GetFilterCaption();
  virtual AnsiString BuildFilterText(bool ForDisplay);
  virtual AnsiString GetFilterExpression();
  virtual Integer ItemLinkToID(TObject* LinkedObject) = 0;
  // ConditionClass: builds a condition of this criteria's class in Parent.
  virtual TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                                 const AnsiString& DisplayText,
                                                 const Variant& Operand, TcxFilterOperatorKind Kind,
                                                 TObject* LinkedObject) = 0;
  virtual AnsiString ConditionText(TcxFilterCriteriaItem* Condition, bool ForDisplay);
  virtual AnsiString ConditionFieldText(TcxFilterCriteriaItem* Condition, bool ForDisplay);
  virtual AnsiString ConditionOperatorText(TcxFilterCriteriaItem* Condition, bool ForDisplay);
  virtual AnsiString ConditionValueText(TcxFilterCriteriaItem* Condition, bool ForDisplay);
  virtual TObject* IDToItemLink(Integer ID) = 0;
  virtual std::unique_ptr<TcxFilterValueList> CreateValueList();
  virtual void UpdateDateRanges();
  // Currency as a double; texts upper-cased (as single-byte text) under fcoCaseInsensitive; the
  // elements of an array each the same way; anything else unchanged.
  virtual Variant ComparableValue(const Variant& Value);
  // The comparable form of a single-byte text, as ComparableValue makes it of a varString:
  // folded into Buffer under fcoCaseInsensitive, Text itself otherwise. A descendant that
  // changes how ComparableValue treats texts changes this the same way.
  virtual std::string_view ComparableText(const AnsiString& Text, AnsiString& Buffer);
  // Whether ComparableValue leaves integers, doubles and dates as they are and makes a currency
  // its double, so that a condition may compare stored numbers in place (ComparableNumber). A
  // descendant that changes how ComparableValue treats them answers False. True here.
  virtual bool NumbersComparableInPlace();
  // Whether ComparableText answers Text itself (no folding), so that a condition may match
  // stored texts without asking it. A descendant that changes ComparableText answers the same
  // way for its own. Here: without fcoCaseInsensitive.
  virtual bool TextsComparableInPlace();
  // A record's number as ComparableValue makes its variant: a currency becomes its double.
  static void ComparableNumber(TcxFilterNumber& Number) {
    if (Number.Kind == TcxFilterNumber::fnCurrency)
      Number = {TcxFilterNumber::fnFloat, 0, double((long double)Number.Integer / 10000.0L)};
  }
  virtual void LoadCriteria(TStream* Stream);
  virtual void ReportChange();
  virtual void SaveCriteria(TStream* Stream);
  virtual void CopyEvents(TcxFilterCriteria* Source);
  virtual void CopyConditions(TcxFilterCriteria* Source);
  virtual TcxFilterCriteriaItem* AddCondition(TcxFilterCriteriaItemList* Group,
                                              TObject* LinkedObject, TcxFilterOperatorKind Kind,
                                              const Variant& Operand,
                                              const AnsiString& DisplayText);
  virtual TcxFilterCriteriaItem* FindConditionByLink(TObject* LinkedObject);
  virtual bool HasNoConditions();
  virtual void ResetOptions();
  virtual bool IsNullValue(const Variant& Value);

  void BeginUpdate();
  void EndUpdate();
  void UnlockWithoutNotify();
  void Clear();
  // Removes every condition of the item; a group left empty goes, an AND or OR group left with
  // one child gives way to that child (appended to the grandparent); NOT groups stay.
  void RemoveItemByItemLink(TObject* LinkedObject);
  bool MatchesRecord(int RecordIndex);
  // Keeps, in order, the records of Records that match (and Kept, matching or not) in the first
  // places of Records; answers how many. The records are matched in order, as MatchesRecord
  // would one by one within one filter pass. Once the first record is matched (which prepares
  // the conditions), a tree whose every condition reads its values in place is compiled: each
  // condition compares the values of all the records left in one typed loop, the groups
  // combine the conditions' matches record by record, and only the records some condition could
  // not read in place are matched through the tree.
  size_t KeepMatchingRecords(int* Records, size_t Count, int Kept);

  const AnsiString& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const AnsiString& Value);
  Integer MaxValueListCount() const { return FMaxValueListCount; }
  void SetMaxValueListCount(Integer Value) { FMaxValueListCount = Value; }
  TcxFilterCriteriaOptions GetOptions() const { return FOptions; }
  void SetOptions(TcxFilterCriteriaOptions Value);
  char PercentWildcard() const { return FPercentWildcard; }
  void SetPercentWildcard(char Value);
  char UnderscoreWildcard() const { return FUnderscoreWildcard; }
  void SetUnderscoreWildcard(char Value);
  TcxFilterCriteriaItemList* Root() const { return FRoot.get(); }
  int UpdateLock() const { return FUpdateLock; }
  TNotifyEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }
  // Moves on whenever an option or a wildcard changes (cached comparable operands check it).
  uint64_t SettingsStamp() const { return FSettingsStamp; }
  // The filter pass running (TcxFilterPass), 0 outside one.
  uint64_t Pass() const { return FPassDepth > 0 ? FPass : 0; }

private:
  void CollapseSingleChildGroup(TcxFilterCriteriaItemList* Group);
  void ReadNodes(TStream* Stream, TcxFilterCriteriaItemList* Group, Integer Count, int Depth);
  AnsiString GroupText(TcxFilterCriteriaItemList* Group, bool ForDisplay);

  AnsiString FDateTimeFormat;
  int FUpdateLock = 0;
  Integer FMaxValueListCount = 0;
  TcxFilterCriteriaOptions FOptions;
  char FPercentWildcard = '%';
  std::unique_ptr<TcxFilterCriteriaItemList> FRoot;
  char FUnderscoreWildcard = '_';
  TNotifyEvent FOnChanged;
  uint64_t FSettingsStamp = 0;
  friend class TcxFilterPass;
  uint64_t FPass = 0;
  int FPassDepth = 0;
};

// A filter pass: matches of many records with nothing changing between them (the conditions, the
// options, what the records' values are read from). Within it a condition asks where it reads
// its values from once.
class TcxFilterPass {
public:
  explicit TcxFilterPass(TcxFilterCriteria* ACriteria); // each pass of the process its number
  ~TcxFilterPass() { --FCriteria->FPassDepth; }
  TcxFilterPass(const TcxFilterPass&) = delete;
  TcxFilterPass& operator=(const TcxFilterPass&) = delete;

private:
  TcxFilterCriteria* FCriteria;
};

// Holds an update of the criteria for a scope: EndUpdate at its end, or UnlockWithoutNotify when
// Cancel was called. The change report at the end may raise (a dataset refusing the filter
// written into it, a raising handler): that reaches the caller, unless the scope is being left
// by another exception already.
class TcxFilterCriteriaUpdate {
public:
  explicit TcxFilterCriteriaUpdate(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {
    FCriteria->BeginUpdate();
  }
  ~TcxFilterCriteriaUpdate() noexcept(false) {
    if (!FNotify) FCriteria->UnlockWithoutNotify();
    else FRule.Run([this] { FCriteria->EndUpdate(); });
  }
  void Cancel() { FNotify = false; }
  TcxFilterCriteriaUpdate(const TcxFilterCriteriaUpdate&) = delete;
  TcxFilterCriteriaUpdate& operator=(const TcxFilterCriteriaUpdate&) = delete;

private:
  TcxFilterCriteria* FCriteria;
  detail::TExitRule FRule;
  bool FNotify = true;
};

// ---------------------------------------------------------------------------------------------
enum TcxFilterValueItemKind : Byte {
  fviAll = 0,
  fviCustom = 1,
  fviBlanks = 2,
  fviNonBlanks = 3,
  fviUser = 4, // an entry of the application's own (a drop-down's OnGetFilterValues)
  fviValue = 5
};

struct TcxFilterValueItem {
  TcxFilterValueItemKind Kind;
  Variant Value;
  AnsiString DisplayText;
};

// The choices of one item's filter drop-down: the special entries first, then the values,
// sorted by CompareEntry and unique.
class TcxFilterValueList : public TObject {
  DECLARE_CLASS(TcxFilterValueList, TObject)
public:
  explicit TcxFilterValueList(TcxFilterCriteria* ACriteria);

  virtual int CompareEntry(int Index, const Variant& Value, const AnsiString& DisplayText);
  virtual void AddEntry(TcxFilterValueItemKind Kind, const Variant& Value, bool Append,
                        const AnsiString& DisplayText);
  virtual void ClearEntries();
  // The first value entry not less than Value; true when an equal one was met.
  virtual bool FindEntry(const Variant& Value, const AnsiString& DisplayText, int& Index);
  virtual int IndexOfCondition(TcxFilterCriteriaItem* Condition);
  // Adds value entries (their kinds are taken as values) with the outcome of AddEntry(value, not
  // appended) for each in turn: equal ones (and ones equal to present entries) are kept once, the
  // first met; with MaxValueListCount the first values met fill the list up to it. Sorts once
  // instead of inserting one by one (n log n for n values), ordering as the base CompareEntry.
  void AddValues(std::vector<TcxFilterValueItem> Values);

  int IndexOfKind(TcxFilterValueItemKind Kind) const; // -1 when absent
  int FirstValueIndex() const;                        // the count of special entries
  int Count() const { return int(FItems.size()); }
  const TcxFilterValueItem& Items(int Index) const; // EListError out of range
  bool SortByDisplayText() const { return FSortByDisplayText; }
  void SetSortByDisplayText(bool Value) { FSortByDisplayText = Value; }
  TcxFilterCriteria* Criteria() const { return FCriteria; }

private:
  TcxFilterCriteria* FCriteria;
  std::vector<TcxFilterValueItem> FItems;
  bool FSortByDisplayText = false;
};
