// The filter operators, their texts, the date periods and the operand-text helpers.
//
// Sections: kind table | base | comparisons | LIKE | BETWEEN and IN | null | date periods |
// free functions

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "grid/data/cxDataUtils.h"
#include "grid/data/cxFilter.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// Decides whether a record's value satisfies one condition of a filter, and writes that condition
// as expression text or as display text. A class is looked up by operator kind, and its object
// asks the criteria behind its item for wildcards, date text and the null rule. Matches works
// straight from variants; PrepareOperand digests the operand once, so that MatchesText, the number
// test and IntegerRange can work without it and must come after it. Date periods ignore the
// operand and need UpdateRange first. Negated operators derive from their positive twin and invert
// its answer. The free functions at the end convert operands to and from semicolon-separated text.
IMPLEMENT_CLASS(TcxFilterOperator, TObject)
IMPLEMENT_CLASS_FACTORY(TcxFilterEqualOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLessOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLessEqualOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterGreaterOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterGreaterEqualOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLikeOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterBetweenOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterInListOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNotInListOperator, TcxFilterInListOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNullOperator, TcxFilterEqualOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNotNullOperator, TcxFilterNullOperator)
IMPLEMENT_CLASS(TcxFilterDateOperator, TcxFilterOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterYesterdayOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterTodayOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterTomorrowOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLastWeekOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLastMonthOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterLastYearOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterThisWeekOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterThisMonthOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterThisYearOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNextWeekOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNextMonthOperator, TcxFilterDateOperator)
IMPLEMENT_CLASS_FACTORY(TcxFilterNextYearOperator, TcxFilterDateOperator)

// ---------------------------------------------------------------------------------------------
// Kind table

TClass cxFilterOperatorClassOf(TcxFilterOperatorKind Kind) {
  // Indexed by the numeric value of the kind, so the order here must follow the enumeration
  // exactly; an entry out of place would silently create a different operator. The two null
  // operators have no entry, so no kind leads to them through this table.
  static const TClass classes[cxFilterOperatorKindCount] = {
      TcxFilterEqualOperator::StaticClass(),     TcxFilterNotEqualOperator::StaticClass(),
      TcxFilterLessOperator::StaticClass(),      TcxFilterLessEqualOperator::StaticClass(),
      TcxFilterGreaterOperator::StaticClass(),   TcxFilterGreaterEqualOperator::StaticClass(),
      TcxFilterLikeOperator::StaticClass(),      TcxFilterNotLikeOperator::StaticClass(),
      TcxFilterBetweenOperator::StaticClass(),   TcxFilterNotBetweenOperator::StaticClass(),
      TcxFilterInListOperator::StaticClass(),    TcxFilterNotInListOperator::StaticClass(),
      TcxFilterYesterdayOperator::StaticClass(), TcxFilterTodayOperator::StaticClass(),
      TcxFilterTomorrowOperator::StaticClass(),  TcxFilterLastWeekOperator::StaticClass(),
      TcxFilterLastMonthOperator::StaticClass(), TcxFilterLastYearOperator::StaticClass(),
      TcxFilterThisWeekOperator::StaticClass(),  TcxFilterThisMonthOperator::StaticClass(),
      TcxFilterThisYearOperator::StaticClass(),  TcxFilterNextWeekOperator::StaticClass(),
      TcxFilterNextMonthOperator::StaticClass(), TcxFilterNextYearOperator::StaticClass(),
  };
  // A kind at or past the count gives null, which the caller has to check before creating an
  // object.
  return int(Kind) < cxFilterOperatorKindCount ? classes[Kind] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Base

TcxFilterOperator::TcxFilterOperator(TcxFilterCriteriaItem* ACriteriaItem)
    : FCriteriaItem(ACriteriaItem) {}

TcxFilterCriteria* TcxFilterOperator::Criteria() const {
  // Null when the operator was made without an item, so each caller needs a fallback such as the
  // standard wildcards or a plain null test.
  return FCriteriaItem ? FCriteriaItem->OwnerCriteria() : nullptr;
}

// By default the condition's operand part is just the formatted value; the date periods replace
// this with a complete two-sided comparison.
AnsiString TcxFilterOperator::FormatCondition(const Variant& Value) { return FormatValue(Value); }

AnsiString TcxFilterOperator::FormatValue(const Variant& Value) {
  AnsiString text;
  // The operator's own list form goes first, so BETWEEN and IN can claim an array before the
  // general rules see it. Their elements come back through this method and, being single values,
  // fall through to the rules below.
  if (FormatValueList(Value, text)) return text;
  if (Value.IsNull()) return "NULL";
  if (VarType(Value) == varDate) {
    TcxFilterCriteria* criteria = Criteria();
    // Dates are quoted like strings, but the criteria chooses their text, so the same date can
    // read differently under another criteria. Without one the variant's own conversion is used.
    return QuotedStr(criteria ? criteria->GetDateText(Value) : Value.AsString());
  }
  if (VarIsStr(Value)) return QuotedStr(Value.AsString());
  if (Value.IsArray()) { // an array given to an operator of one value: its elements, listed
    AnsiString list = "(";
    // The lower bound is taken from the array rather than assumed to be 0, and the separator is
    // tied to it too. The elements 1 and 'a' give (1, 'a'); an empty array gives ().
    for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
      list.append(i > VarArrayLowBound(Value, 1) ? ", " : "").append(FormatValue(Value[i]));
    return list + ")";
  }
  return Value.AsString();
}

void TcxFilterOperator::PrepareDisplayValue(AnsiString&) {}
void TcxFilterOperator::PrepareOperand(const Variant&) {}
bool TcxFilterOperator::TakesText() { return false; }
bool TcxFilterOperator::MatchesText(std::string_view, bool) {
  // TakesText must be asked first: an operator that keeps this default has no text test, and
  // calling it raises instead of returning a misleading false.
  throw EInvalidOperation("TcxFilterOperator.MatchesText: the operator takes no texts");
}
bool TcxFilterOperator::TakesNumbers() { return FNumberTest != ntNone; }
bool TcxFilterOperator::PrepareNumbers(TNumberTest Test, std::initializer_list<Variant> Values) {
  // All or nothing: the old test is withdrawn first and the new one is set only after every value
  // has converted. With 5 and 'x' the list ends empty, the test stays ntNone and the answer is
  // false, so TakesNumbers never reports a half-filled list.
  FNumbers.clear();
  FNumberTest = ntNone;
  for (const Variant& value : Values)
    if (!FilterNumberOf(value, FNumbers.emplace_back())) {
      FNumbers.clear();
      return false;
    }
  FNumberTest = Test;
  return true;
}
bool TcxFilterOperator::IntegerRange(int64_t& Low, int64_t& High, bool& Outside) const {
  // One float or date among the operands rules out an integer range. With ntNone the list is empty
  // and passes this loop, but the switch then refuses it, as it does the list tests, which are not
  // one contiguous range.
  for (const TcxFilterNumber& n : FNumbers)
    if (n.Kind != TcxFilterNumber::fnInteger) return false;
  constexpr int64_t least = std::numeric_limits<int64_t>::min();
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  // Low and High are both inclusive, and Outside turns the meaning round to everything not between
  // them. A caller has to read all three together, and only after a true result.
  Outside = false;
  switch (FNumberTest) {
  case ntEqual:
  case ntNotEqual:
    Low = High = FNumbers[0].Integer;
    Outside = FNumberTest == ntNotEqual;
    return true;
  case ntLess: // below the least integer: none (an empty range)
    // Subtracting 1 from the least integer would overflow, and nothing lies below it anyway. The
    // empty result is expressed as outside the full range. In the usual case, less than 10 gives
    // the least integer up to 9.
    Outside = FNumbers[0].Integer == least;
    Low = least;
    High = Outside ? most : FNumbers[0].Integer - 1;
    return true;
  case ntLessEqual: Low = least, High = FNumbers[0].Integer; return true;
  case ntGreater:
    // The mirror case: nothing lies above the greatest integer, so adding 1 is avoided and the
    // result is again outside the full range. Greater than 10 gives 11 up to the greatest integer.
    Outside = FNumbers[0].Integer == most;
    Low = Outside ? least : FNumbers[0].Integer + 1;
    High = most;
    return true;
  case ntGreaterEqual: Low = FNumbers[0].Integer, High = most; return true;
  case ntBetween:
  case ntNotBetween:
    // The operands keep the order they were given in. BETWEEN 5 AND 3 leaves Low above High, a
    // range that holds no integer, and the negated form then covers them all.
    Low = FNumbers[0].Integer;
    High = FNumbers[1].Integer;
    Outside = FNumberTest == ntNotBetween;
    return true;
  default: return false;
  }
}
void TcxFilterOperator::UpdateRange() {}
bool TcxFilterOperator::FormatValueList(const Variant&, AnsiString&) { return false; }
AnsiString TcxFilterOperator::GetCaption() { return GetExpressionText(); }
bool TcxFilterOperator::TakesValueList() { return false; }
bool TcxFilterOperator::IsDateRange() { return false; }

namespace {
bool ShowsDescription(TcxFilterOperator* Operator) {
  // True only when a criteria exists, so a caller that got true may use Criteria() without testing
  // it again; the LIKE operator relies on this.
  TcxFilterCriteria* criteria = Operator->Criteria();
  return criteria && criteria->GetOptions().Contains(fcoShowOperatorDescription);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Comparisons

bool TcxFilterEqualOperator::Matches(const Variant& Value, const Variant& Operand) {
  return Value == Operand;
}
namespace {
// Whether no two different characters compare equal in the locale's case-sensitive comparison.
// Texts of one length compare equal exactly when each position's characters do, so then two
// texts compare equal exactly when their bytes are the same.
bool CollationTellsEveryCharacter() {
  // Up to 32,640 pairs are compared, so the answer is worked out on first use and kept for the
  // rest of the run. A locale changed after that does not alter it.
  static const bool tells = [] {
    for (int a = 0; a < 256; ++a)
      for (int b = a + 1; b < 256; ++b)
        if (AnsiCompareStr(AnsiString(1, char(a)), AnsiString(1, char(b))) == 0) return false;
    return true;
  }();
  return tells;
}
} // namespace
void TcxFilterEqualOperator::PrepareOperand(const Variant& Operand) {
  // A numeric operand sets up the number test and a string operand the text test. FTakesText and
  // FTextTest differ on purpose: when the collation treats some characters as equal, FTextTest
  // stays ttNone but MatchesText still works, through the locale comparison.
  PrepareNumbers(ntEqual, {Operand});
  FTakesText = Operand.VType() == varString;
  FTestText = FTakesText ? Operand.AsString() : AnsiString();
  // Where the collation tells every character, equality is the bytes': tested without a call.
  FTextTest = FTakesText && CollationTellsEveryCharacter() ? ttEqual : ttNone;
}

bool TcxFilterEqualOperator::MatchesText(std::string_view Text, bool IsNull) {
  // A null text equals nothing, not even an empty operand. The negated operator inverts this, so
  // there a null text passes.
  if (IsNull || !FTakesText) return false;
  // Texts of different lengths never compare equal; equal bytes always do.
  if (Text.size() != FTestText.size()) return false;
  if (Text == FTestText) return true;
  // Reached only with equal lengths and different bytes. If the collation tells every character,
  // that already means unequal and the costly locale call is skipped.
  return !CollationTellsEveryCharacter() && AnsiCompareStr(AnsiString(Text), FTestText) == 0;
}
AnsiString TcxFilterEqualOperator::GetCaption() { return GetFilterText(cxSFilterOperatorEqual); }
AnsiString TcxFilterEqualOperator::GetExpressionText() { return "="; }

bool TcxFilterNotEqualOperator::Matches(const Variant& Value, const Variant& Operand) {
  // The class is named explicitly to get the positive test; a plain call to Matches here would
  // call this method again without end.
  return !TcxFilterEqualOperator::Matches(Value, Operand);
}
bool TcxFilterNotEqualOperator::MatchesText(std::string_view Text, bool IsNull) {
  return !TcxFilterEqualOperator::MatchesText(Text, IsNull);
}
void TcxFilterNotEqualOperator::PrepareOperand(const Variant& Operand) {
  TcxFilterEqualOperator::PrepareOperand(Operand);
  // The inherited preparation has already stored the numbers, so only the kind of test is swapped.
  // An unset test must stay unset: its number list is empty, and IntegerRange would read a first
  // element that is not there.
  if (FNumberTest != ntNone) FNumberTest = ntNotEqual;
  if (FTextTest != ttNone) FTextTest = ttNotEqual;
}
AnsiString TcxFilterNotEqualOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorNotEqual);
}
AnsiString TcxFilterNotEqualOperator::GetExpressionText() { return "<>"; }

bool TcxFilterLessOperator::Matches(const Variant& Value, const Variant& Operand) {
  // The ordering operators differ only in how they read the sign of this three-way comparison.
  // Their PrepareOperand sets up a number test but no text test.
  return CompareVariants(Value, Operand) < 0;
}
void TcxFilterLessOperator::PrepareOperand(const Variant& Operand) {
  PrepareNumbers(ntLess, {Operand});
}
AnsiString TcxFilterLessOperator::GetCaption() { return GetFilterText(cxSFilterOperatorLess); }
AnsiString TcxFilterLessOperator::GetExpressionText() { return "<"; }

bool TcxFilterLessEqualOperator::Matches(const Variant& Value, const Variant& Operand) {
  return CompareVariants(Value, Operand) <= 0;
}
void TcxFilterLessEqualOperator::PrepareOperand(const Variant& Operand) {
  PrepareNumbers(ntLessEqual, {Operand});
}
AnsiString TcxFilterLessEqualOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorLessEqual);
}
AnsiString TcxFilterLessEqualOperator::GetExpressionText() { return "<="; }

bool TcxFilterGreaterOperator::Matches(const Variant& Value, const Variant& Operand) {
  return CompareVariants(Value, Operand) > 0;
}
void TcxFilterGreaterOperator::PrepareOperand(const Variant& Operand) {
  PrepareNumbers(ntGreater, {Operand});
}
AnsiString TcxFilterGreaterOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorGreater);
}
AnsiString TcxFilterGreaterOperator::GetExpressionText() { return ">"; }

bool TcxFilterGreaterEqualOperator::Matches(const Variant& Value, const Variant& Operand) {
  return CompareVariants(Value, Operand) >= 0;
}
void TcxFilterGreaterEqualOperator::PrepareOperand(const Variant& Operand) {
  PrepareNumbers(ntGreaterEqual, {Operand});
}
AnsiString TcxFilterGreaterEqualOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorGreaterEqual);
}
AnsiString TcxFilterGreaterEqualOperator::GetExpressionText() { return ">="; }

// ---------------------------------------------------------------------------------------------
// LIKE

bool TcxFilterLikeOperator::Matches(const Variant& Value, const Variant& Operand) {
  TcxFilterCriteria* criteria = Criteria();
  const char percent = criteria ? criteria->PercentWildcard() : '%';
  const char underscore = criteria ? criteria->UnderscoreWildcard() : '_';
  const AnsiString pattern = VarToStr(Operand);
  // The pattern is compiled again only when its text or either wildcard has changed, which keeps
  // repeated calls with one operand cheap. FCompiled covers the first call, when an empty pattern
  // could equal the initial FPatternText and look already compiled.
  if (!FCompiled || pattern != FPatternText || percent != FPercent || underscore != FUnderscore) {
    FPattern = TcxLikePattern(pattern, percent, underscore);
    FPatternText = pattern;
    FPercent = percent;
    FUnderscore = underscore;
    FCompiled = true;
  }
  return FPattern.Matches(VarToStr(Value));
}

void TcxFilterLikeOperator::PrepareOperand(const Variant& Operand) {
  // Cleared before anything can return early, so an operand that cannot be used as a pattern does
  // not leave the previous one's text test switched on.
  FTakesText = false;
  if (Operand.IsArray()) return;
  AnsiString pattern;
  try {
    pattern = VarToStr(Operand);
  } catch (const EVariantError&) {
    return; // Matches raises it for every record, as the operand stands
  }
  TcxFilterCriteria* criteria = Criteria();
  // Kept apart from the pattern that Matches caches. This one is not compared with the current
  // wildcards on each call, so a change of wildcard takes effect in MatchesText only after the
  // operand is prepared again.
  FPreparedPattern = TcxLikePattern(pattern, criteria ? criteria->PercentWildcard() : '%',
                                    criteria ? criteria->UnderscoreWildcard() : '_');
  FTakesText = true;
}

bool TcxFilterLikeOperator::TakesText() { return FTakesText; }

bool TcxFilterLikeOperator::MatchesText(std::string_view Text, bool) {
  // The null flag is not looked at: a null record is judged by whatever text comes with it, so the
  // pattern % alone would accept an empty one.
  return FPreparedPattern.Matches(Text);
}

void TcxFilterLikeOperator::PrepareDisplayValue(AnsiString& Text) {
  TcxFilterCriteria* criteria = Criteria();
  // LikePatternKind is called for its side effect of stripping the outer wildcards. The caption
  // already says "begins with" or the like, so abc% is shown as abc. Without descriptions the
  // pattern stays as written.
  if (ShowsDescription(this)) LikePatternKind(Text, criteria->PercentWildcard());
}

AnsiString TcxFilterLikeOperator::GetCaption() {
  TcxFilterCriteria* criteria = Criteria();
  const Variant operand = CriteriaItem() ? CriteriaItem()->Operand() : Null();
  // A local copy, because LikePatternKind alters its argument and the item's operand must stay
  // intact. An array cannot be a pattern; it becomes empty text, hence kind 0 and the general LIKE
  // caption.
  AnsiString pattern = operand.IsArray() ? AnsiString() : VarToStr(operand);
  return PatternCaption(LikePatternKind(pattern, criteria ? criteria->PercentWildcard() : '%'));
}
AnsiString TcxFilterLikeOperator::GetExpressionText() { return "LIKE"; }

AnsiString TcxFilterLikeOperator::PatternCaption(int PatternKind) {
  // Ordered by the bits LikePatternKind returns: 1 for a trailing wildcard, 2 for a leading one.
  // So abc% is 1, begins with; %abc is 2, ends with; %abc% is 3, contains. The negated table must
  // keep the same order.
  static const TResStringRec* const captions[4] = {
      &cxSFilterOperatorLike, &cxSFilterOperatorBeginsWith, &cxSFilterOperatorEndsWith,
      &cxSFilterOperatorContains};
  return GetFilterText(*captions[PatternKind & 3]);
}

bool TcxFilterNotLikeOperator::Matches(const Variant& Value, const Variant& Operand) {
  return !TcxFilterLikeOperator::Matches(Value, Operand);
}
bool TcxFilterNotLikeOperator::MatchesText(std::string_view Text, bool IsNull) {
  return !TcxFilterLikeOperator::MatchesText(Text, IsNull);
}
AnsiString TcxFilterNotLikeOperator::GetExpressionText() { return "NOT LIKE"; }
AnsiString TcxFilterNotLikeOperator::PatternCaption(int PatternKind) {
  static const TResStringRec* const captions[4] = {
      &cxSFilterOperatorNotLike, &cxSFilterOperatorDoesNotBeginWith,
      &cxSFilterOperatorDoesNotEndWith, &cxSFilterOperatorDoesNotContain};
  return GetFilterText(*captions[PatternKind & 3]);
}

// ---------------------------------------------------------------------------------------------
// BETWEEN and IN

namespace {
bool IsPair(const Variant& V) {
  // Asks for exactly two elements in one dimension, whatever the lower bound; users therefore read
  // the elements at low and low + 1. The array test comes first because the bounds mean nothing
  // for a single value.
  return V.IsArray() && VarArrayDimCount(V) == 1 &&
         VarArrayHighBound(V, 1) - VarArrayLowBound(V, 1) == 1;
}
} // namespace

bool TcxFilterBetweenOperator::Matches(const Variant& Value, const Variant& Operand) {
  // Anything but a pair matches no record, and so NOT BETWEEN accepts every record for such an
  // operand. Both ends of a proper pair are included: 1 and 5 themselves lie between 1 and 5.
  if (!IsPair(Operand)) return false;
  const int low = VarArrayLowBound(Operand, 1);
  return CompareVariants(Operand[low], Value) <= 0 && CompareVariants(Value, Operand[low + 1]) <= 0;
}
void TcxFilterBetweenOperator::PrepareOperand(const Variant& Operand) {
  // Reset here as well as in PrepareNumbers, since the early return below would otherwise keep the
  // numbers of an earlier operand in force.
  FNumbers.clear();
  FNumberTest = ntNone;
  if (!IsPair(Operand)) return;
  const int low = VarArrayLowBound(Operand, 1);
  PrepareNumbers(ntBetween, {Operand[low], Operand[low + 1]});
}
bool TcxFilterBetweenOperator::FormatValueList(const Variant& Value, AnsiString& Text) {
  if (!IsPair(Value)) return false;
  const int low = VarArrayLowBound(Value, 1);
  // Each end goes through FormatValue, so strings and dates arrive quoted: 1 and 5 give 1 AND 5.
  // The AND here is fixed expression syntax, while the display text uses the replaceable caption.
  Text = FormatValue(Value[low]);
  Text.append(" AND ").append(FormatValue(Value[low + 1]));
  return true;
}
void TcxFilterBetweenOperator::PrepareDisplayValue(AnsiString& Text) {
  // Takes the semicolon form apart and puts it together with the caption's word between the ends,
  // so 1;5 becomes the two values joined by that word.
  Text = ValuePairToText(TextToValuePair(Text));
}
AnsiString TcxFilterBetweenOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorBetween);
}
AnsiString TcxFilterBetweenOperator::GetExpressionText() { return "BETWEEN"; }
bool TcxFilterBetweenOperator::TakesValueList() { return true; }

bool TcxFilterNotBetweenOperator::Matches(const Variant& Value, const Variant& Operand) {
  return !TcxFilterBetweenOperator::Matches(Value, Operand);
}
void TcxFilterNotBetweenOperator::PrepareOperand(const Variant& Operand) {
  TcxFilterBetweenOperator::PrepareOperand(Operand);
  if (FNumberTest != ntNone) FNumberTest = ntNotBetween;
}
AnsiString TcxFilterNotBetweenOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorNotBetween);
}
AnsiString TcxFilterNotBetweenOperator::GetExpressionText() { return "NOT BETWEEN"; }

bool TcxFilterInListOperator::Matches(const Variant& Value, const Variant& Operand) {
  // A single value acts as a list of one. An empty array matches nothing, so NOT IN with an empty
  // list accepts every record.
  if (!Operand.IsArray()) return Value == Operand;
  for (int i = VarArrayLowBound(Operand, 1); i <= VarArrayHighBound(Operand, 1); ++i)
    if (Value == Operand[i]) return true;
  return false;
}
void TcxFilterInListOperator::PrepareOperand(const Variant& Operand) {
  if (!Operand.IsArray()) {
    PrepareNumbers(ntInList, {Operand});
    return;
  }
  // The list length is known only at run time, so the numbers are gathered here instead of through
  // PrepareNumbers, under the same rule: 1, 2 and 'x' leave no number test at all. An empty
  // one-dimensional array does get a test, with no numbers in it.
  FNumbers.clear();
  FNumberTest = ntNone;
  if (VarArrayDimCount(Operand) != 1) return;
  for (int i = VarArrayLowBound(Operand, 1); i <= VarArrayHighBound(Operand, 1); ++i)
    if (!FilterNumberOf(Operand[i], FNumbers.emplace_back())) {
      FNumbers.clear();
      return;
    }
  FNumberTest = ntInList;
}
bool TcxFilterInListOperator::FormatValueList(const Variant& Value, AnsiString& Text) {
  if (!Value.IsArray()) return false;
  Text.clear();
  Text += '(';
  for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i) {
    if (i > VarArrayLowBound(Value, 1)) Text += ", ";
    Text += FormatValue(Value[i]);
  }
  Text += ")";
  return true;
}
void TcxFilterInListOperator::PrepareDisplayValue(AnsiString& Text) {
  // The number of values in the operand tells the splitter whether the semicolons in the text are
  // separators or part of a value. With no item it is unknown, and -1 makes every semicolon a
  // separator.
  int count = -1;
  if (TcxFilterCriteriaItem* item = CriteriaItem()) {
    const Variant& operand = item->Operand();
    count =
        operand.IsArray() ? VarArrayHighBound(operand, 1) - VarArrayLowBound(operand, 1) + 1 : 1;
  }
  Text = ValueListToText(TextToValueList(Text, count));
}
AnsiString TcxFilterInListOperator::GetCaption() { return GetFilterText(cxSFilterOperatorInList); }
AnsiString TcxFilterInListOperator::GetExpressionText() { return "IN"; }
bool TcxFilterInListOperator::TakesValueList() { return true; }

bool TcxFilterNotInListOperator::Matches(const Variant& Value, const Variant& Operand) {
  return !TcxFilterInListOperator::Matches(Value, Operand);
}
void TcxFilterNotInListOperator::PrepareOperand(const Variant& Operand) {
  TcxFilterInListOperator::PrepareOperand(Operand);
  if (FNumberTest != ntNone) FNumberTest = ntNotInList;
}
AnsiString TcxFilterNotInListOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorNotInList);
}
AnsiString TcxFilterNotInListOperator::GetExpressionText() { return "NOT IN"; }

// ---------------------------------------------------------------------------------------------
// Null

bool TcxFilterNullOperator::TakesNumbers() { return false; }
bool TcxFilterNullOperator::Matches(const Variant& Value, const Variant&) {
  TcxFilterCriteria* criteria = Criteria();
  // The criteria decides what counts as null, so its rule may be wider than a null variant; the
  // date periods ask it in the same way.
  return criteria ? criteria->IsNullValue(Value) : Value.IsNull();
}
void TcxFilterNullOperator::PrepareDisplayValue(AnsiString& Text) {
  // The caption already states the whole condition, so a value after it would be redundant.
  if (ShowsDescription(this)) Text.clear();
}
AnsiString TcxFilterNullOperator::GetCaption() { return GetFilterText(cxSFilterOperatorIsNull); }
AnsiString TcxFilterNullOperator::GetExpressionText() { return "="; }

bool TcxFilterNotNullOperator::Matches(const Variant& Value, const Variant& Operand) {
  return !TcxFilterNullOperator::Matches(Value, Operand);
}
AnsiString TcxFilterNotNullOperator::GetCaption() {
  return GetFilterText(cxSFilterOperatorIsNotNull);
}
AnsiString TcxFilterNotNullOperator::GetExpressionText() { return "<>"; }

// ---------------------------------------------------------------------------------------------
// Date periods

AnsiString TcxFilterDateOperator::FormatCondition(const Variant&) {
  // The operand is ignored and the stored range is written out, so UpdateRange must have run. With
  // a field F the text reads (start <= F) AND (F < end), the same half-open range that Matches
  // tests.
  const AnsiString field = CriteriaItem() ? CriteriaItem()->ExpressionFieldName() : AnsiString();
  AnsiString text = "(";
  text.append(FormatValue(VarFromDateTime(FRangeStart))).append(" <= ").append(field);
  text.append(") AND (").append(field).append(" < ");
  text.append(FormatValue(VarFromDateTime(FRangeEnd))).append(")");
  return text;
}

bool TcxFilterDateOperator::Matches(const Variant& Value, const Variant&) {
  TcxFilterCriteria* criteria = Criteria();
  // Nulls are turned away before comparing, so a blank date falls in no period however
  // CompareVariants would order a null.
  if (criteria ? criteria->IsNullValue(Value) : Value.IsNull()) return false;
  return CompareVariants(VarFromDateTime(FRangeStart), Value) <= 0 &&
         CompareVariants(Value, VarFromDateTime(FRangeEnd)) < 0;
}

void TcxFilterDateOperator::PrepareDisplayValue(AnsiString& Text) { Text.clear(); }

void TcxFilterDateOperator::UpdateRange() {
  // The clock is read here and not in Matches, so all records are tested against the same day. The
  // range stays as it is until the next call, even past midnight.
  const TDateTime today = DateValueOf(Date());
  CalculateRange(today, GetStartOfWeek(today), FRangeStart, FRangeEnd);
}

// The base class defines GetCaption through GetExpressionText, and this goes the other way. Every
// date operator must therefore supply its own GetCaption, or the two would call each other without
// end; the macro below does so.
AnsiString TcxFilterDateOperator::GetExpressionText() { return GetCaption(); }
bool TcxFilterDateOperator::IsDateRange() { return true; }

namespace {
// The first day of the month Offset months from the month of Day.
TDateTime MonthStart(TDateTime Day, int Offset) {
  Word y, m, d;
  DecodeDate(Day, y, m, d);
  // Months count from 0 here so that division by 12 carries into the year. C++ division truncates
  // towards zero, hence the separate form for negative months. January 2024 with offset -1 gives
  // month -1: the year drops by 12 / 12 = 1 and the month wraps to 11, December 2023. With offset
  // -13 it drops by 24 / 12 = 2, giving December 2022.
  int month = int(m) - 1 + Offset, year = int(y);
  year += month >= 0 ? month / 12 : -((11 - month) / 12);
  month = ((month % 12) + 12) % 12;
  return EncodeDate(Word(year), Word(month + 1), 1);
}
TDateTime YearStart(TDateTime Day, int Offset) {
  Word y, m, d;
  DecodeDate(Day, y, m, d);
  return EncodeDate(Word(int(y) + Offset), 1, 1);
}
} // namespace

// Defines the caption and the range of one period. Start belongs to the period and End is the
// first moment after it, so times during the last day still count. The casts to void silence
// warnings, as no expression uses both Today and WeekStart.
#define CX_DATE_PERIOD(Name, Caption, StartExpr, EndExpr)                                          \
  AnsiString TcxFilter##Name##Operator::GetCaption() { return GetFilterText(Caption); }            \
  void TcxFilter##Name##Operator::CalculateRange(TDateTime Today, TDateTime WeekStart,             \
                                                 TDateTime& Start, TDateTime& End) {               \
    (void)Today;                                                                                   \
    (void)WeekStart;                                                                               \
    Start = (StartExpr);                                                                           \
    End = (EndExpr);                                                                               \
  }

// A TDateTime counts days, so adding 1 moves one day. Neighbouring periods share a boundary:
// LastWeek ends where ThisWeek starts, so no moment falls in both or between them. On 15 March
// 2024 LastMonth runs from 1 February up to but excluding 1 March, which takes in the 29th without
// knowing the month's length.
CX_DATE_PERIOD(Yesterday, cxSFilterOperatorYesterday, Today - 1, Today)
CX_DATE_PERIOD(Today, cxSFilterOperatorToday, Today, Today + 1)
CX_DATE_PERIOD(Tomorrow, cxSFilterOperatorTomorrow, Today + 1, Today + 2)
CX_DATE_PERIOD(LastWeek, cxSFilterOperatorLastWeek, WeekStart - 7, WeekStart)
CX_DATE_PERIOD(ThisWeek, cxSFilterOperatorThisWeek, WeekStart, WeekStart + 7)
CX_DATE_PERIOD(NextWeek, cxSFilterOperatorNextWeek, WeekStart + 7, WeekStart + 14)
CX_DATE_PERIOD(LastMonth, cxSFilterOperatorLastMonth, MonthStart(Today, -1), MonthStart(Today, 0))
CX_DATE_PERIOD(ThisMonth, cxSFilterOperatorThisMonth, MonthStart(Today, 0), MonthStart(Today, 1))
CX_DATE_PERIOD(NextMonth, cxSFilterOperatorNextMonth, MonthStart(Today, 1), MonthStart(Today, 2))
CX_DATE_PERIOD(LastYear, cxSFilterOperatorLastYear, YearStart(Today, -1), YearStart(Today, 0))
CX_DATE_PERIOD(ThisYear, cxSFilterOperatorThisYear, YearStart(Today, 0), YearStart(Today, 1))
CX_DATE_PERIOD(NextYear, cxSFilterOperatorNextYear, YearStart(Today, 1), YearStart(Today, 2))

#undef CX_DATE_PERIOD

// ---------------------------------------------------------------------------------------------
// Free functions

bool FilterNumberOf(const Variant& Value, TcxFilterNumber& Number) {
  const TVarType type = VarType(Value);
  // Booleans count as ordinal but are kept out, so they are compared as variants. Nulls, strings
  // and the remaining types end in false as well.
  if (VarIsOrdinal(Value) && type != varBoolean) { // the integer kinds
    Number = {TcxFilterNumber::fnInteger, Value.AsInt64(), 0};
    return true;
  }
  if (type == varSingle || type == varDouble || type == varDate) {
    // Dates get a kind of their own although they are stored as a float, so a number test can tell
    // them from plain numbers.
    Number = {type == varDate ? TcxFilterNumber::fnDate : TcxFilterNumber::fnFloat, 0,
              Value.AsDouble()};
    // NaN has no place in an ordering, so it is refused. Number has been overwritten by then,
    // which is why callers discard the slot on false.
    return !std::isnan(Number.Float);
  }
  return false;
}

void CollapseWildcardRuns(AnsiString& Pattern, char Wildcard) {
  AnsiString out;
  // A wildcard is dropped only when the last character kept is the same wildcard: a%%%b becomes
  // a%b.
  for (char c : Pattern)
    if (!(c == Wildcard && !out.empty() && out.back() == Wildcard)) out += c;
  Pattern = std::move(out);
}

int LikePatternKind(AnsiString& Pattern, char Percent) {
  // Must come first: %% shrinks to a single % and is left alone as kind 0, since stripping it
  // would leave nothing to show. After it no two wildcards are neighbours, so at least one other
  // character survives the stripping. %%abc% ends as abc with kind 3, while a%b stays whole with
  // kind 0.
  CollapseWildcardRuns(Pattern, Percent);
  if (Pattern.size() < 2) return 0;
  const bool first = Pattern.front() == Percent, last = Pattern.back() == Percent;
  if (first) Pattern.erase(0, 1);
  if (last) Pattern.pop_back();
  return (first ? 2 : 0) | (last ? 1 : 0);
}

AnsiString FilterValueToText(const Variant& Value) {
  return Value.IsNull() ? GetFilterText(cxSFilterBlankCaption) : Value.AsString();
}

AnsiString ExtractNextListValue(const AnsiString& Text, int& Position) {
  // Position counts from 1 and is left just past the semicolon. In "a; b" the first call returns a
  // and moves to 3; the second returns b, trimmed, and moves to 6, beyond the length of 4, which
  // ends the caller's loop.
  int end = Position;
  while (end <= Length(Text) && Text[size_t(end - 1)] != ';') ++end;
  const AnsiString piece = Trim(Copy(Text, Position, end - Position));
  Position = end + 1;
  return piece;
}

AnsiString JoinListValueTexts(const std::vector<AnsiString>& Texts) {
  // Escaping is used for the whole text or not at all. Without a semicolon in any value,
  // backslashes stay single, so a path reads naturally. With one, backslashes are doubled in every
  // value: a;b and c\d give a\;b;c\\d.
  const bool escaped = std::any_of(Texts.begin(), Texts.end(), [](const AnsiString& T) {
    return T.find(';') != AnsiString::npos;
  });
  AnsiString text;
  for (size_t i = 0; i < Texts.size(); ++i) {
    if (i) text += ';';
    if (!escaped) {
      text += Texts[i];
      continue;
    }
    for (char c : Texts[i]) {
      if (c == ';' || c == '\\') text += '\\';
      text += c;
    }
  }
  return text;
}

std::vector<AnsiString> SplitListValueTexts(const AnsiString& Text, int Count) {
  // No marker says which form a text has; the count does. Plain text for n values has n - 1
  // semicolons, and the escaped form has at least one more. For two values a;b splits plainly,
  // while a\;b;c would give three pieces and so is read as escaped: a;b and c.
  const size_t plain = size_t(std::count(Text.begin(), Text.end(), ';')) + 1;
  std::vector<AnsiString> texts;
  if (Count < 0 || plain <= size_t(Count)) {
    // The plain form: a piece for every value (a text holding fewer gives fewer).
    int position = 1;
    texts.push_back(ExtractNextListValue(Text, position));
    // A semicolon at the very end adds no empty last piece: "a;" gives one value.
    while (position <= Length(Text) && (Count < 0 || texts.size() < size_t(Count)))
      texts.push_back(ExtractNextListValue(Text, position));
    return texts;
  }
  AnsiString piece;
  for (size_t i = 0; i < Text.size() && texts.size() < size_t(Count); ++i) {
    const char c = Text[i];
    // A backslash makes the next character literal, whatever it is. One at the very end has
    // nothing to protect and is kept as itself.
    if (c == '\\' && i + 1 < Text.size()) piece += Text[++i];
    else if (c == ';') texts.push_back(Trim(std::exchange(piece, AnsiString())));
    else piece += c;
  }
  // The last value has no semicolon after it, so it is added here. If the count was already
  // reached, the rest of the text is dropped; a count of 0 gives an empty list.
  if (texts.size() < size_t(Count)) texts.push_back(Trim(piece));
  return texts;
}

Variant TextToValuePair(const AnsiString& Text) {
  std::vector<AnsiString> texts = SplitListValueTexts(Text, 2);
  // Only ever pads, as the splitter stops at two. A missing second value becomes an empty string,
  // not null: "5" gives 5 and an empty text.
  texts.resize(2);
  return VarArrayOfPair(texts[0], texts[1]);
}

Variant TextToValueList(const AnsiString& Text, int Count) {
  // Empty text gives a single empty string rather than an array, which ValueListToText then shows
  // as ().
  if (Text.empty()) return Variant(AnsiString());
  // Collected first and made into the array once: appending to a Variant array copies it.
  const std::vector<AnsiString> texts = SplitListValueTexts(Text, Count);
  return VarArrayOf(std::vector<Variant>(texts.begin(), texts.end()));
}

AnsiString ValuePairToText(const Variant& Pair) {
  // A value that is not a pair is shown alone, without the joining word. Null ends appear as the
  // blank caption.
  if (!IsPair(Pair)) return FilterValueToText(Pair);
  const int low = VarArrayLowBound(Pair, 1);
  AnsiString text = FilterValueToText(Pair[low]);
  text.append(" ").append(GetFilterText(cxSFilterAndCaption)).append(" ");
  return text.append(FilterValueToText(Pair[low + 1]));
}

AnsiString OperandDisplayText(const Variant& Operand) {
  // Nulls become empty text here, not the blank caption, so a null and an empty string look the
  // same. Arrays use the semicolon form that SplitListValueTexts takes apart again.
  auto text = [](const Variant& Value) { return Value.IsNull() ? AnsiString() : VarToStr(Value); };
  if (!Operand.IsArray()) return text(Operand);
  std::vector<AnsiString> texts;
  for (int i = VarArrayLowBound(Operand, 1); i <= VarArrayHighBound(Operand, 1); ++i)
    texts.push_back(text(Operand[i]));
  return JoinListValueTexts(texts);
}

AnsiString ValueListToText(const Variant& List) {
  // A single value gets parentheses too, so it looks like a list of one. Nothing is escaped, so a
  // comma inside a value cannot be told from a separator: this text is for display, not for
  // splitting again.
  if (!List.IsArray()) return AnsiString("(").append(FilterValueToText(List)).append(")");
  AnsiString text = "(";
  for (int i = VarArrayLowBound(List, 1); i <= VarArrayHighBound(List, 1); ++i) {
    if (i > VarArrayLowBound(List, 1)) text += ", ";
    text += FilterValueToText(List[i]);
  }
  return text + ")";
}
