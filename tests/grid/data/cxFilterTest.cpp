// LIKE matching, the filter operators with their date periods and texts, and the criteria:
// evaluation, display and expression texts, the stream form (bytes both ways, malformed input),
// removal by item and the value list.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxFilter.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/data/cxLike.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/data/FilterTestSupport.h"

namespace {

// The recursive matcher the rules are written for, as the reference of the fast one.
bool ReferenceLike(std::string_view T, std::string_view P, char Percent, char Underscore) {
  // A used-up pattern matches only a used-up text, which is what makes "abcd" LIKE "abc" false and
  // "" LIKE "" true.
  if (P.empty()) return T.empty();
  if (P[0] == Percent) {
    // A percent that ends the pattern takes whatever is left, nothing included. It needs its own
    // case because the loop below makes no step on an empty text, so "" LIKE "%" would otherwise
    // be false.
    if (P.size() == 1) return true;
    // The loop stops before the empty remainder, so a percent with more pattern behind it needs at
    // least one character left. That is why "" LIKE "%%" and "a" LIKE "a%%" are false while "ab"
    // LIKE "a%%" is true. In "ab" LIKE "a%%b" both percents take nothing, since "b" is still there
    // when they are reached.
    for (size_t i = 0; i < T.size(); ++i)
      if (ReferenceLike(T.substr(i), P.substr(1), Percent, Underscore)) return true;
    return false;
  }
  // Comes after the percent case, which handles an empty text itself, and before T[0] is read. It
  // also makes the underscore demand a character: "" LIKE "_" is false.
  if (T.empty()) return false;
  if (P[0] != Underscore && P[0] != T[0]) return false;
  // One character of each side is consumed, so every call of the recursion works on a shorter
  // pattern and it ends.
  return ReferenceLike(T.substr(1), P.substr(1), Percent, Underscore);
}

// Runs each row through both matchers. The literal expectations pin down ReferenceLike too, since
// the random test below trusts it as its measure.
TEST(Like, Rules) {
  // The rows with doubled wildcards are the delicate ones: a fast matcher that simply merged "%%"
  // into "%" would answer true for "" LIKE "%%" and for "a" LIKE "a%%", where false is expected.
  const struct {
    const char* Text;
    const char* Pattern;
    bool Expected;
  } cases[] = {
      {"abc", "a_c", true},  {"ac", "a_c", false},     {"abc", "%c", true},
      {"c", "%c", true},     {"ab", "%c", false},      {"", "", true},
      {"a", "", false},      {"", "%", true},          {"", "%%", false},
      {"a", "%%", true},     {"a", "a%%", false},      {"ab", "a%%", true},
      {"a", "a%", true},     {"a", "_", true},         {"", "_", false},
      {"ab", "_", false},    {"xabcx", "%abc%", true}, {"abx", "%abc%", false},
      {"abc", "abc", true},  {"abcd", "abc", false},   {"abc", "%b%", true},
      {"a%b", "a%b", true},  {"aXb", "a%%b", true},    {"ab", "a%%b", true},
      {"abab", "%ab", true}, {"aab", "a%ab", true},    {"ab", "a%ab", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " LIKE " + c.Pattern);
    EXPECT_EQ(LikeMatches(c.Text, c.Pattern, '%', '_'), c.Expected);
    EXPECT_EQ(ReferenceLike(c.Text, c.Pattern, '%', '_'), c.Expected);
  }
  // The wildcards are arguments of the call, so the same pattern letters change meaning with them;
  // the three checks here use '*' and '?' in place of '%' and '_'.
  EXPECT_TRUE(LikeMatches("axb", "*x*", '*', '?'));
  EXPECT_FALSE(LikeMatches("ab", "*x*", '*', '?'));
  EXPECT_TRUE(LikeMatches("100%", "100%", '*', '?')); // '%' is a plain character here
}

// Compares the two matchers on 20000 short random pairs. The seed is fixed, so a failing pair
// comes back on the next run, and both strings are in the message.
TEST(Like, SameResultsAsTheRecursiveRules) {
  std::mt19937 rng(7);
  const std::string alphabet = "ab%_";
  // Lengths start at 0, so empty texts and empty patterns are among the pairs. At most 7
  // characters keep the recursive matcher quick.
  std::uniform_int_distribution<int> len(0, 7), pick(0, 3);
  for (int i = 0; i < 20000; ++i) {
    std::string text, pattern;
    // The remainder by 2 maps the draws 0 to 3 onto 'a' and 'b', so texts hold no wildcard
    // characters. With two letters a random pattern has a fair chance to match.
    for (int k = len(rng); k > 0; --k) text += alphabet[size_t(pick(rng) % 2)];
    // Patterns draw from all four characters, so about half of their characters are wildcards and
    // runs such as "%%" or "%_" turn up often.
    for (int k = len(rng); k > 0; --k) pattern += alphabet[size_t(pick(rng))];
    ASSERT_EQ(LikeMatches(text, pattern, '%', '_'), ReferenceLike(text, pattern, '%', '_'))
        << text << " LIKE " << pattern;
  }
}

// '%literal%' against a plain search, at every text length around the ones read in two
// overlapping halves (8 to 16 bytes): the literal at the start, the end, across the halves' seam
// or only partly inside the text; bytes above 0x7F and NUL among the characters.
TEST(Like, ContainsAgreesWithASearchAtEveryLength) {
  std::mt19937 rng(31);
  // The length 3 is given and the NUL is added as a character of its own, which leaves no doubt
  // about what the alphabet holds: four characters, one for each value of pick.
  const std::string alphabet = std::string("ab\xFE", 3) + '\0';
  std::uniform_int_distribution<int> pick(0, 3), literalLength(1, 9);
  int found = 0;
  for (int i = 0; i < 40000; ++i) {
    // Cycles through the lengths 0 to 20, so 40000 turns give each length about 1900 texts, on
    // both sides of the 8 to 16 byte range.
    const size_t n = size_t(i % 21);
    std::string text, literal;
    for (size_t k = 0; k < n; ++k) text += alphabet[size_t(pick(rng))];
    // The literal has at least one character. An empty one would make the pattern "%%", which is
    // false on an empty text while find("") succeeds there. The remainder by 3 keeps NUL out of
    // the literal and draws 'a' twice as often, from 0 and from 3.
    for (int k = literalLength(rng); k > 0; --k) literal += alphabet[size_t(pick(rng) % 3)];
    const bool expected = text.find(literal) != std::string::npos;
    found += expected ? 1 : 0;
    ASSERT_EQ(LikeMatches(text, "%" + literal + "%", '%', '_'), expected)
        << "'" << text << "' (" << n << " bytes) LIKE '%" << literal << "%'";
  }
  // The two bounds, a tenth and nine tenths of the 40000 turns, keep the comparison meaningful: a
  // generator that nearly always or nearly never produced a match would prove little about the
  // other answer.
  EXPECT_GT(found, 4000);
  EXPECT_LT(found, 36000);
}

// Exponential for the recursive rules; the compiled pattern answers at once.
TEST(Like, PathologicalPatternIsNotExponential) {
  // With no 'b' in the text, a recursive search has to reject every placement of the six 'a's, and
  // there are 3838380 ways to choose 6 positions out of 40. A matcher that backtracks like that
  // shows up here as a test that hangs.
  const std::string text(40, 'a');
  EXPECT_FALSE(LikeMatches(text, "%a%a%a%a%a%a%b", '%', '_'));
  // The same pattern with the missing letter supplied, so a matcher that gives up early on long
  // patterns does not pass either.
  EXPECT_TRUE(LikeMatches(text + "b", "%a%a%a%a%a%a%b", '%', '_'));
}

// ---------------------------------------------------------------------------------------------

// One column "V" and one row; each case is one condition.
class OneValue : public ::testing::Test {
protected:
  // Has to stay declared before V, whose initializer calls AddColumn on it: members are
  // initialized in the order of their declaration.
  TTestCriteria Criteria;
  TTestColumn* V = Criteria.AddColumn("V");
  // Also checks that a condition seeing a text value in place answers the same.
  bool Match(const Variant& Value, TcxFilterOperatorKind Kind, const Variant& Operand) {
    // Drops the condition of the previous call, so that one condition decides the result. Options
    // and wildcards are expected to survive this: the tests set them once and then call Match
    // several times.
    Criteria.Clear();
    Criteria.Rows = {{Value}};
    Criteria.AddCondition(nullptr, V, Kind, Operand, "");
    // The first evaluation goes without text views and gives the answer that is returned. When it
    // raises, the exception leaves from here and the views stay off; the next call sets both
    // states again, so nothing carries over.
    Criteria.EnableTextViews(false);
    const bool matched = Criteria.MatchesRecord(0);
    Criteria.EnableTextViews(true);
    EXPECT_EQ(Criteria.MatchesRecord(0), matched) << "through the text view";
    return matched;
  }
};

// Each row becomes a criteria of one condition. Two rows show how ill-fitting operands end: a
// "between" with a scalar simply does not match, and an ordering of "abc" against 5 gives an
// answer, although equality of the same two values raises in the test below.
TEST_F(OneValue, OperatorTable) {
  const struct {
    const char* Name;
    Variant Value;
    TcxFilterOperatorKind Kind;
    Variant Operand;
    bool Expected;
  } cases[] = {
      {"equal", 5, foEqual, 5, true},
      {"equal text", "a", foEqual, "b", false},
      {"not equal", 5, foNotEqual, 6, true},
      {"less", 4, foLess, 5, true},
      {"less equal", 5, foLessEqual, 5, true},
      {"greater", 5, foGreater, 5, false},
      {"greater equal", 5.5, foGreaterEqual, 5, true},
      {"like", "abc", foLike, "a%", true},
      {"not like", "abc", foNotLike, "a%", false},
      {"between", 3, foBetween, VarArrayOfPair(1, 5), true},
      {"between bounds", 5, foBetween, VarArrayOfPair(1, 5), true},
      {"between outside", 6, foBetween, VarArrayOfPair(1, 5), false},
      {"between scalar fails", 3, foBetween, 3, false},
      {"not between", 6, foNotBetween, VarArrayOfPair(1, 5), true},
      {"in", "b", foInList, VarArrayOf({"a", "b"}), true},
      {"in absent", "c", foInList, VarArrayOf({"a", "b"}), false},
      {"in scalar is a list of one", "b", foInList, "b", true},
      {"not in", "c", foNotInList, VarArrayOf({"a", "b"}), true},
      {"is blank", Null(), foEqual, Null(), true},
      {"is blank by like", Null(), foLike, Null(), true},
      {"is not blank", 1, foNotEqual, Null(), true},
      {"is not blank by not like", Null(), foNotLike, Null(), false},
      {"currency meets double", Variant(Currency::FromRaw(15000)), foEqual, 1.5, true},
      {"ordering never raises", "abc", foLess, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Match(c.Value, c.Kind, c.Operand), c.Expected);
  }
}

TEST_F(OneValue, ConversionFailuresAndSoftOptions) {
  // Equality needs the text as a number here, and "abc" is none, so the evaluation raises instead
  // of answering false.
  EXPECT_THROW(Match("abc", foEqual, 5), EVariantError);
  // With fcoSoftCompare the failed conversion counts as "no match", for a single operand as for an
  // element of a list. It does not make an empty text blank; that takes fcoSoftNull.
  Criteria.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(Match("abc", foEqual, 5));
  EXPECT_FALSE(Match("abc", foInList, VarArrayOf({5})));
  EXPECT_FALSE(Match("", foEqual, Null()));
  Criteria.SetOptions({fcoSoftNull});
  // Under fcoSoftNull an empty text counts as blank, so it equals Null and, consistently, fails
  // "does not equal Null".
  EXPECT_TRUE(Match("", foEqual, Null()));
  EXPECT_FALSE(Match("", foNotEqual, Null()));
}

// Under fcoCaseInsensitive the record's value is upper-cased, and so is every element of an IN
// list and a BETWEEN pair.
TEST_F(OneValue, CaseInsensitiveFoldsEveryOperandElement) {
  // The first two checks run without the option and show that case matters by default; the same
  // value and operand give the opposite answer once it is set.
  EXPECT_FALSE(Match("ABC", foLike, "ab%"));
  EXPECT_FALSE(Match("b", foInList, VarArrayOf({"a", "B"})));
  Criteria.SetOptions({fcoCaseInsensitive});
  EXPECT_TRUE(Match("ABC", foLike, "ab%"));
  EXPECT_TRUE(Match("b", foInList, VarArrayOf({"a", "B"})));
  EXPECT_TRUE(Match("B", foInList, VarArrayOf({"a", "b"})));
  // The value and both bounds are folded: "m" becomes "M" and the pair becomes "A" and "Z". If the
  // bounds kept their case, an upper-cased value would be compared with lower-case letters.
  EXPECT_TRUE(Match("m", foBetween, VarArrayOfPair("a", "z")));
  EXPECT_TRUE(Match("M", foBetween, VarArrayOfPair("a", "z")));
  EXPECT_TRUE(Match("ışık"_a, foEqual, "IŞIK"_a));
}

TEST_F(OneValue, WildcardsAreTheCriterias) {
  // Matching takes its wildcards from the criteria. Once they are '*' and '?', the percent signs
  // of "%x%" are plain characters that "axb" does not contain, so that pattern fails.
  Criteria.SetPercentWildcard('*');
  Criteria.SetUnderscoreWildcard('?');
  EXPECT_TRUE(Match("axb", foLike, "*x*"));
  EXPECT_FALSE(Match("axb", foLike, "%x%"));
  EXPECT_TRUE(Match("axb", foLike, "a?b"));
}

// Date periods from a manual clock; the week from the locale's first day.
TEST(FilterDates, PeriodsFromTheClockAndTheLocale) {
  // Start belongs to the period and End does not. Sunday 9 June 2024 shows the locale at work:
  // with Monday first it still belongs to the week of 3 June, so last week runs from 27 May up to
  // 3 June; with Sunday first it opens a new week, 9 June up to 16 June.
  const struct {
    const char* Name;
    TDateTime Today;
    LCID Locale;
    TcxFilterOperatorKind Kind;
    TDateTime Start, End;
  } cases[] = {
      {"yesterday", EncodeDate(2024, 3, 1), LANG_TURKISH_TR, foYesterday, EncodeDate(2024, 2, 29),
       EncodeDate(2024, 3, 1)},
      {"today", EncodeDate(2024, 3, 1), LANG_TURKISH_TR, foToday, EncodeDate(2024, 3, 1),
       EncodeDate(2024, 3, 2)},
      {"tomorrow", EncodeDate(2024, 12, 31), LANG_TURKISH_TR, foTomorrow, EncodeDate(2025, 1, 1),
       EncodeDate(2025, 1, 2)},
      {"last week on a Sunday, Monday first", EncodeDate(2024, 6, 9), LANG_TURKISH_TR, foLastWeek,
       EncodeDate(2024, 5, 27), EncodeDate(2024, 6, 3)},
      {"this week on a Sunday, Sunday first", EncodeDate(2024, 6, 9), LANG_ENGLISH_US, foThisWeek,
       EncodeDate(2024, 6, 9), EncodeDate(2024, 6, 16)},
      {"next week", EncodeDate(2024, 6, 5), LANG_TURKISH_TR, foNextWeek, EncodeDate(2024, 6, 10),
       EncodeDate(2024, 6, 17)},
      {"last month in January", EncodeDate(2024, 1, 15), LANG_TURKISH_TR, foLastMonth,
       EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
      {"this month on 31 December", EncodeDate(2024, 12, 31), LANG_TURKISH_TR, foThisMonth,
       EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
      {"next month in November", EncodeDate(2024, 11, 10), LANG_TURKISH_TR, foNextMonth,
       EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
      {"next month in December", EncodeDate(2024, 12, 10), LANG_TURKISH_TR, foNextMonth,
       EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1)},
      {"last year", EncodeDate(2024, 5, 5), LANG_TURKISH_TR, foLastYear, EncodeDate(2023, 1, 1),
       EncodeDate(2024, 1, 1)},
      {"this year", EncodeDate(2024, 5, 5), LANG_TURKISH_TR, foThisYear, EncodeDate(2024, 1, 1),
       EncodeDate(2025, 1, 1)},
      {"next year", EncodeDate(2024, 5, 5), LANG_TURKISH_TR, foNextYear, EncodeDate(2025, 1, 1),
       EncodeDate(2026, 1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The locale and the clock are in place before the condition is created, because its period is
    // worked out from them and does not follow them afterwards, as the next test shows.
    TLocaleScope locale(c.Locale);
    // Adding 0.4 puts the clock at 09:36, so a period that kept the time of day instead of
    // starting at midnight would miss the expected bounds.
    TManualClockScope clock(1000000, c.Today + 0.4);
    TTestCriteria criteria;
    TTestColumn* d = criteria.AddColumn("D");
    // The rows sit on both edges of the period, 0.001 of a day being 86.4 seconds: the start and
    // the moment before the end pass, while the end, the moment before the start and Null do not.
    // This gives the rows 0 and 1 expected below.
    criteria.Rows = {{VarFromDateTime(c.Start)},
                     {VarFromDateTime(c.End - 0.001)},
                     {VarFromDateTime(c.End)},
                     {VarFromDateTime(c.Start - 0.001)},
                     {Null()}};
    // A Null operand does not mean "is blank" with these kinds: the period comes from the clock,
    // and the Null record in row 4 is not matched.
    auto* cond = criteria.AddCondition(nullptr, d, c.Kind, Null(), "");
    // The unchecked cast holds because every kind in the table is a date period; a row with
    // another kind would need a different way to look at its operator.
    auto* op = static_cast<TcxFilterDateOperator*>(cond->OperatorObject());
    EXPECT_EQ(op->RangeStart(), c.Start);
    EXPECT_EQ(op->RangeEnd(), c.End);
    EXPECT_EQ(criteria.MatchingRows(), (std::vector<int>{0, 1}));
  }
}

TEST(FilterDates, RangesMoveOnlyWhenTheCriteriaChange) {
  TLocaleScope locale(LANG_ENGLISH_US);
  // 0.99 of a day is 23:45:36 on 1 March, so the hour added below leads to 00:45:36 on 2 March.
  // The only row is noon of 2 March: outside "today" at first, inside it once the period is worked
  // out again.
  TManualClockScope clock(1000000, EncodeDate(2024, 3, 1) + 0.99);
  TTestCriteria criteria;
  TTestColumn* d = criteria.AddColumn("D");
  criteria.Rows = {{VarFromDateTime(EncodeDate(2024, 3, 2) + 0.5)}};
  criteria.AddCondition(nullptr, d, foToday, Null(), "");
  EXPECT_EQ(criteria.MatchingRows(), std::vector<int>{});
  clock.Advance(60 * 60 * 1000); // past midnight: still yesterday's "today"
  EXPECT_EQ(criteria.MatchingRows(), std::vector<int>{});
  // Any change of the criteria makes the period follow the clock, even one that looks to concern
  // only texts such as the date format.
  criteria.SetDateTimeFormat("yyyy-mm-dd");
  EXPECT_EQ(criteria.MatchingRows(), std::vector<int>{0});
  // The expression spells the period out as start included and end excluded, in the format just
  // set, while the caption names the operator without its dates.
  EXPECT_EQ(criteria.GetFilterExpression(), "(('2024-03-02' <= D) AND (D < '2024-03-03'))");
  EXPECT_EQ(criteria.GetFilterCaption(), "(D is today)");
}

// ---------------------------------------------------------------------------------------------

// Every group kind over every sequence of up to three child results.
TEST(FilterCriteria, GroupTruthTable) {
  const std::function<bool(TcxFilterBoolOperatorKind, const std::vector<bool>&)> expected =
      [](TcxFilterBoolOperatorKind kind, const std::vector<bool>& c) {
        // A group without children is True whatever its kind. The formulas below would not give
        // that: with nothing in it, an "or" would be false and a "not and" would be !true.
        if (c.empty()) return true;
        bool all = true, any = false;
        for (bool b : c) {
          all = all && b;
          any = any || b;
        }
        switch (kind) {
        case fboAnd: return all;
        case fboOr: return any;
        case fboNotAnd: return !all;
        case fboNotOr: return !any;
        }
        // Reached only by a kind outside the four of the switch; the loops below do not produce
        // one.
        return false;
      };
  // Covers 4 kinds times 1 + 2 + 4 + 8 sequences of results, 60 criteria in all.
  for (int kind = 0; kind < 4; ++kind)
    for (int n = 0; n <= 3; ++n)
      for (int bits = 0; bits < (1 << n); ++bits) {
        TTestCriteria criteria;
        TTestColumn* v = criteria.AddColumn("V");
        criteria.Rows = {{1}};
        criteria.Root()->SetBoolKind(TcxFilterBoolOperatorKind(kind));
        std::vector<bool> results;
        for (int k = 0; k < n; ++k) {
          // Bit k decides child k. The record holds 1, so a child comparing with 1 is true and one
          // comparing with 2 is false; bits = 2 with n = 2 gives false, then true.
          const bool b = (bits >> k) & 1;
          results.push_back(b);
          criteria.AddCondition(nullptr, v, foEqual, b ? 1 : 2, "");
        }
        SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(bits) + "/" + std::to_string(n));
        EXPECT_EQ(criteria.MatchesRecord(0), expected(TcxFilterBoolOperatorKind(kind), results));
      }
}

// Random texts of the letters that case folding, the Turkish i's and the wildcards of LIKE treat
// apart, for the tests that compare two ways of evaluating the same criteria.
class TRandomTexts {
public:
  // The same seed gives the same draws in the same order. A draw added or taken out anywhere in a
  // test therefore changes every random case after it.
  explicit TRandomTexts(unsigned ASeed) : FRng(ASeed) {}
  // Gives 0 to N - 1 with equal chances. N has to be at least 1, or the distribution gets an upper
  // bound below its lower one.
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRng); }
  AnsiString Text(int AMaxLength) {
    static const AnsiString letters[] = {"a",   "b",   "A", "B", "i", "I",
                                         "ı"_a, "İ"_a, "%", "*", "_", "?"};
    AnsiString s;
    // The length is drawn once, from 0 to AMaxLength, so empty texts occur. The 12 has to agree
    // with the number of letters in the array above.
    for (int n = Pick(AMaxLength + 1); n > 0; --n) s += letters[Pick(12)];
    return s;
  }

private:
  std::mt19937 FRng;
};

// Conditions that see stored texts in place, and so let a group skip them once its result is
// settled, select the same rows and raise the same errors as conditions given values: random
// criteria over a text column with Nulls, a text column and a number column, under random
// options and wildcards, evaluated row after row both ways.
TEST(FilterCriteria, TextViewsGiveTheSameResults) {
  TRandomTexts random(99);
  std::vector<std::vector<Variant>> rows;
  // Column S is Null about once in five rows, T holds a text in each row, possibly an empty one,
  // and N a number from 0 to 6. The braces fix the order of the draws from left to right.
  for (int r = 0; r < 60; ++r)
    rows.push_back({random.Pick(5) == 0 ? Null() : Variant(random.Text(4)), Variant(random.Text(4)),
                    Variant(random.Pick(7))});
  // Turns an evaluation into 0, 1 or 2 so that raising can be compared like any other result.
  // Another type of exception is not caught and fails the test.
  auto outcome = [](TTestCriteria& Criteria, int Row) {
    try {
      return Criteria.MatchesRecord(Row) ? 1 : 0;
    } catch (const EVariantError&) {
      return 2;
    }
  };
  // Each criteria gets its own copy of the rows and the same columns in the same order, so that a
  // tree copied with Assign finds matching columns in its new owner.
  auto makeCriteria = [&]() {
    auto criteria = std::make_unique<TTestCriteria>();
    for (const char* name : {"S", "T", "N"}) criteria->AddColumn(name);
    criteria->Rows = rows;
    return criteria;
  };

  // A child that raises is evaluated after a settled result, text views or not.
  {
    // The random texts have none of the letters of "no such text" in that arrangement, so the
    // first child is false and settles the And root. The second child still has to raise for all
    // three rows, which forbids skipping a child that may fail.
    auto criteria = makeCriteria();
    criteria->AddCondition(nullptr, criteria->Column("T"), foLike, "no such text", "");
    criteria->AddCondition(nullptr, criteria->Column("T"), foEqual, 5, ""); // a text meets 5
    criteria->EnableTextViews();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(outcome(*criteria, r), 2);
  }

  // Counts the criteria with more than one child at the root, the ones where a settled result can
  // leave a child to skip. The check after the loop makes sure that at least half of the 300 are
  // of that sort.
  int skippable = 0;
  for (int i = 0; i < 300; ++i) {
    auto plain = makeCriteria();
    TcxFilterCriteriaOptions options;
    for (auto option : {fcoCaseInsensitive, fcoSoftNull, fcoSoftCompare})
      if (random.Pick(2)) options.Include(option);
    plain->SetOptions(options);
    // In a third of the criteria '*' and '?' are the wildcards, which turns the '%' and '_' among
    // the random letters into plain characters.
    if (random.Pick(3) == 0) {
      plain->SetPercentWildcard('*');
      plain->SetUnderscoreWildcard('?');
    }
    // Held in a std::function so that the lambda can call itself by name. Groups nest two levels
    // below the root at most, and since n starts at 1 or more no group is left empty.
    std::function<void(TcxFilterCriteriaItemList*, int)> fill = [&](TcxFilterCriteriaItemList* g,
                                                                    int depth) {
      for (int n = 1 + random.Pick(4); n > 0; --n) {
        if (depth < 2 && random.Pick(4) == 0) {
          fill(g->AddItemList(TcxFilterBoolOperatorKind(random.Pick(4))), depth + 1);
          continue;
        }
        TTestColumn* column = plain->Columns[size_t(random.Pick(3))].get();
        // Out of twelve draws five give LIKE and four NOT LIKE, the kinds that gain most from
        // seeing a text in place; equality, less and in-list share the other three.
        const int k = random.Pick(12);
        const TcxFilterOperatorKind kind = k < 5    ? foLike
                                           : k < 9  ? foNotLike
                                           : k < 10 ? foEqual
                                           : k < 11 ? foLess
                                                    : foInList;
        Variant operand = Variant(random.Text(3));
        // One operand in ten is Null and about one in eleven is a list, with any operator kind.
        // Otherwise a number column gets a number unless the kind is a LIKE one, and the rest keep
        // the random text. Operands that do not fit are wanted here: raising has to agree as well.
        if (random.Pick(10) == 0) operand = Null();
        else if (random.Pick(10) == 0) operand = VarArrayOf({random.Text(2), random.Text(2)});
        else if (column->Name == "N" && kind != foLike && kind != foNotLike)
          operand = random.Pick(7);
        g->AddItem(column, kind, operand, "");
      }
    };
    plain->Root()->SetBoolKind(TcxFilterBoolOperatorKind(random.Pick(4)));
    fill(plain->Root(), 0);
    skippable += plain->Root()->Count() > 1;

    auto viewed = makeCriteria();
    viewed->Assign(plain.get());
    viewed->EnableTextViews();
    // Shows first that the copy holds the same conditions, so that a difference in the rows below
    // comes from the way of evaluating and not from Assign.
    ASSERT_EQ(viewed->GetFilterExpression(), plain->GetFilterExpression());
    for (int r = 0; r < int(rows.size()); ++r)
      ASSERT_EQ(outcome(*viewed, r), outcome(*plain, r))
          << "row " << r << ": " << plain->GetFilterExpression();
  }
  EXPECT_GT(skippable, 150);
}

// Conditions over a record storage that read its texts through the storage's text source,
// beside the same conditions given the records' values.
class TStoredColumn : public TObject {
public:
  TcxValueDef* Def = nullptr;
  AnsiString Name;
};

// The constructor is inherited and knows nothing of a storage; TStoredCriteria::CreateCondition
// fills in Storage and Sourced right after it. Storage has to be set before the condition is
// evaluated.
class TStoredCondition : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  TcxDataStorage* Storage = nullptr;
  bool Sourced = false; // reads texts through the text source
  // The cast is unchecked, so conditions of this class may only be linked to a TStoredColumn, and
  // the link must be present when a value, a text or a caption is asked for.
  TStoredColumn* Column() const { return static_cast<TStoredColumn*>(LinkedObject()); }
  Variant RecordValue(int RecordIndex) override {
    return Storage->GetValue(RecordIndex, Column()->Def);
  }
  // False means that there is no source and the texts have to be taken through RecordValue. When
  // Sourced is off this answers before Source is touched, which gives the comparison side of the
  // tests.
  bool RecordTextSource(TcxFilterTextSource& Source) override {
    return Sourced && FilterTextSourceOf(Storage, Column()->Def, Source);
  }
  AnsiString FieldCaption() override { return Column()->Name; }
  AnsiString ExpressionFieldName() override { return Column()->Name; }
};

class TStoredCriteria : public TcxFilterCriteria {
public:
  TStoredCriteria(TcxDataStorage* AStorage, TStoredColumn* AColumns, bool ASourced)
      : FStorage(AStorage), FColumns(AColumns), FSourced(ASourced) {}
  Integer ItemLinkToID(TObject* Link) override {
    // The ID of a column is its index in the array, found by subtracting pointers, so Link has to
    // point into FColumns.
    return Integer(static_cast<TStoredColumn*>(Link) - FColumns);
  }
  // The reverse of ItemLinkToID, without a range check: an ID has to come from a criteria over an
  // array with the same columns. The test gives both criteria the same array.
  TObject* IDToItemLink(Integer ID) override { return &FColumns[ID]; }
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override {
    // FSourced is that of the criteria creating the condition. A tree assigned from a sourced
    // criteria to a plain one therefore becomes a tree of plain conditions.
    auto* condition = new TStoredCondition(Parent, DisplayText, Operand, Kind, LinkedObject);
    condition->Storage = FStorage;
    condition->Sourced = FSourced;
    return condition;
  }
  // The records of the storage that pass, in one filter pass.
  std::vector<int> Kept() {
    std::vector<int> records(size_t(FStorage->RecordCount()));
    for (size_t r = 0; r < records.size(); ++r) records[r] = int(r);
    // The pass works in place: the indexes of the passing records end up at the front of the array
    // and their number is returned, so the array is cut to that length.
    records.resize(KeepMatchingRecords(records.data(), records.size(), -1));
    return records;
  }
  // The same records matched one by one.
  std::vector<int> Matching() {
    // Takes the records in ascending order, the same order in which Kept fills its array, so the
    // two vectors can be compared directly.
    std::vector<int> records;
    for (int r = 0; r < FStorage->RecordCount(); ++r)
      if (MatchesRecord(r)) records.push_back(r);
    return records;
  }

private:
  // Neither the storage nor the column array is owned here. Both have to outlive the criteria; the
  // test declares them outside the loop that creates it.
  TcxDataStorage* FStorage;
  TStoredColumn* FColumns;
  bool FSourced;
};

// Passes over unchanged records read the texts gathered by an earlier pass, and a change of the
// storage between passes (a value, a Null, a record inserted, deleted or appended, a record
// without buffer) is seen by the next pass: random LIKE, NOT LIKE and equality conditions over
// two text columns under random options and wildcards select, pass after pass, the records that
// the same conditions given the values select.
TEST(FilterCriteria, PassesOverStoredTextsFollowTheStorage) {
  TRandomTexts random(123);
  auto value = [&]() { return random.Pick(6) == 0 ? Null() : Variant(random.Text(5)); };
  TcxDataStorage storage;
  // One array rather than two variables, because TStoredCriteria takes the distance from the first
  // element as the ID of a column.
  TStoredColumn columns[2];
  for (int c = 0; c < 2; ++c) {
    columns[c].Def =
        storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, &columns[c], false);
    columns[c].Name = c == 0 ? "S" : "T";
  }
  storage.SetRecordCount(120);
  // Skips the 7 records 5, 22, 39 and so on up to 107, whose values are not set at all, as opposed
  // to being set to Null.
  for (int r = 0; r < 120; ++r)
    if (r % 17 != 5) // some records keep no buffer
      for (auto& column : columns) storage.SetValue(r, column.Def, value());

  int gathered = 0;
  for (int i = 0; i < 60; ++i) {
    // Both criteria watch one storage, so a change made in a step reaches the two of them alike.
    // New ones for each round start without texts gathered in an earlier round.
    TStoredCriteria sourced(&storage, columns, true), plain(&storage, columns, false);
    TcxFilterCriteriaOptions options;
    if (random.Pick(3) == 0) options.Include(fcoCaseInsensitive);
    sourced.SetOptions(options);
    if (random.Pick(4) == 0) {
      sourced.SetPercentWildcard('*');
      sourced.SetUnderscoreWildcard('?');
    }
    sourced.Root()->SetBoolKind(TcxFilterBoolOperatorKind(random.Pick(4)));
    for (int n = 1 + random.Pick(3); n > 0; --n) {
      const int k = random.Pick(6);
      const TcxFilterOperatorKind kind = k < 3 ? foLike : k < 5 ? foNotLike : foEqual;
      // All five patterns are built for each condition and one is used. The random parts may be
      // empty or hold wildcards themselves, so doubled wildcards and patterns without any occur
      // too; with foEqual the text is compared as it stands.
      const AnsiString patterns[] = {"%" + random.Text(2) + "%", random.Text(3),
                                     "%" + random.Text(2), random.Text(2) + "%",
                                     "_" + random.Text(1) + "%"};
      sourced.AddCondition(nullptr, &columns[random.Pick(2)], kind,
                           Variant(patterns[random.Pick(5)]), "");
    }
    // Copies options, wildcards and tree at once, so it has to come after the last change to
    // sourced.
    plain.Assign(&sourced);
    ASSERT_EQ(plain.GetFilterExpression(), sourced.GetFilterExpression());
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(sourced.GetFilterExpression() + ", step " + std::to_string(step));
      // The expected records come from the values themselves, read after the change made by the
      // previous step. A pass still using texts from before that change would differ from them.
      const std::vector<int> expected = plain.Matching();
      ASSERT_EQ(sourced.Kept(), expected);
      ASSERT_EQ(sourced.Kept(), expected); // a column of texts gathered
      ASSERT_EQ(sourced.Kept(), expected); // and read
      // Matching one record at a time has to agree as well, right after passes that may have left
      // gathered texts behind.
      ASSERT_EQ(sourced.Matching(), expected);
      // Counts the steps without case folding. Of the 480 steps about two thirds should be of that
      // kind, well above the 200 asked for at the end.
      gathered += !options.Contains(fcoCaseInsensitive);
      // The record is drawn from the present count, which has to stay above zero. Two of the five
      // draws below add a record and one deletes one, so the storage tends to grow from its 120.
      const int r = random.Pick(storage.RecordCount());
      switch (random.Pick(5)) {
      case 0: storage.InsertRecord(r); break;
      case 1: storage.DeleteRecord(r); break;
      case 2: storage.SetValue(storage.AppendRecord(), columns[random.Pick(2)].Def, value()); break;
      // Two draws in five overwrite a value in place, sometimes with Null, which leaves the number
      // of records as it was. A check of the count alone would miss such a change.
      default: storage.SetValue(r, columns[random.Pick(2)].Def, value()); break;
      }
    }
  }
  EXPECT_GT(gathered, 200);
}

// The gathered texts of a column: each record's text, Nulls and records without buffer alike,
// and whether they still stand for the storage as it is.
TEST(FilterCriteria, GatheredTextColumn) {
  TcxDataStorage storage;
  TStoredColumn column, other;
  column.Def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxStringValueType>(), true, &column, false);
  other.Def =
      storage.ValueDefs()->Add(cxValueTypeClass<TcxIntegerValueType>(), true, &other, false);
  storage.SetRecordCount(4);
  storage.SetValue(0, column.Def, "first");
  storage.SetValue(1, column.Def, Null());
  // An empty text that was set is not Null; record 1, set to Null, and record 3, whose text was
  // never set, are. The table further down relies on that difference.
  storage.SetValue(2, column.Def, "");
  storage.SetValue(2, other.Def, 7);
  storage.SetValue(3, other.Def, 8); // its text never set
  TcxFilterTextSource source, none;
  ASSERT_TRUE(FilterTextSourceOf(&storage, column.Def, source));
  // The integer column has no texts to offer, so no source is made for it.
  EXPECT_FALSE(FilterTextSourceOf(&storage, other.Def, none));
  TcxFilterTextColumn texts;
  // Before the first Gather there is nothing to stand for the storage, so the answer is false even
  // for a valid source.
  EXPECT_FALSE(texts.Holds(source));
  ASSERT_TRUE(texts.Gather(source));
  EXPECT_TRUE(texts.Holds(source));
  ASSERT_EQ(texts.Count(), 4u);
  // A Null gives an empty text as well, so the text alone cannot tell it from a stored "". Whoever
  // reads the column has to look at the flag.
  const struct {
    const char* Text;
    bool IsNull;
  } expected[] = {{"first", false}, {"", true}, {"", false}, {"", true}};
  for (size_t r = 0; r < 4; ++r) {
    bool isNull = false;
    EXPECT_EQ(texts.Text(r, isNull), expected[r].Text) << r;
    EXPECT_EQ(isNull, expected[r].IsNull) << r;
  }
  // The integer column changes and the gathered texts do not, and still they no longer hold: the
  // check goes by the storage as a whole, not by the column.
  storage.SetValue(3, other.Def, 9); // any change of the storage
  EXPECT_FALSE(texts.Holds(source));
  // Gathering again makes the texts current, so that the next check concerns nothing but the
  // growth from 4 to 5 records.
  ASSERT_TRUE(texts.Gather(source));
  storage.SetRecordCount(5);
  EXPECT_FALSE(texts.Holds(source));
  TcxDataStorage another;
  // A source names a storage and a position in it, so the same position in a different storage is
  // a different source.
  EXPECT_FALSE(texts.Holds({&another, source.Position}));
}

struct TTextFixture {
  // Stays the first member, as the three columns after it are created by calling into it while the
  // fixture is being initialized.
  TTestCriteria Criteria;
  TTestColumn* Name = Criteria.AddColumn("NAME");
  TTestColumn* Qty = Criteria.AddColumn("QTY");
  TTestColumn* Spaced = Criteria.AddColumn("Order Date");
};

TEST(FilterCriteria, DisplayAndExpressionTexts) {
  // The expected date '1/2/2024' and the decimal point of 2.5 are those of this locale, so it has
  // to be set before the texts are asked for.
  TLocaleScope locale(LANG_ENGLISH_US);
  using TBuild = std::function<void(TTextFixture&)>;
  // Display follows the text handed over with the condition, Expression follows the operand. The
  // options reach the display alone: the two "blank" rows differ there and have the same
  // expression.
  const struct {
    const char* Name;
    TBuild Build;
    TcxFilterCriteriaOptions Options;
    const char* Display;
    const char* Expression;
  } cases[] = {
      {"empty", [](TTextFixture&) {}, {}, "", ""},
      {"and with an or group",
       [](TTextFixture& f) {
         f.Criteria.AddCondition(nullptr, f.Name, foEqual, "x", "x");
         auto* g = f.Criteria.Root()->AddItemList(fboOr);
         g->AddItem(f.Qty, foGreater, 5, "5");
         g->AddItem(f.Qty, foLess, 1, "1");
       },
       {},
       "(NAME = x) and ((QTY > 5) or (QTY < 1))",
       "(NAME = 'x') AND ((QTY > 5) OR (QTY < 1))"},
      {"blank",
       [](TTextFixture& f) { f.Criteria.AddCondition(nullptr, f.Name, foEqual, Null(), ""); },
       {},
       "(NAME = blank)",
       "(NAME = NULL)"},
      {"blank described",
       [](TTextFixture& f) { f.Criteria.AddCondition(nullptr, f.Name, foEqual, Null(), ""); },
       {fcoShowOperatorDescription},
       "(NAME is blank)",
       "(NAME = NULL)"},
      {"not or root",
       [](TTextFixture& f) {
         // The kind of the root negates the whole, so both texts put the joined conditions in
         // parentheses of their own behind the "not".
         f.Criteria.Root()->SetBoolKind(fboNotOr);
         f.Criteria.AddCondition(nullptr, f.Qty, foEqual, 1, "1");
         f.Criteria.AddCondition(nullptr, f.Qty, foEqual, 2, "2");
       },
       {},
       "not ((QTY = 1) or (QTY = 2))",
       "NOT ((QTY = 1) OR (QTY = 2))"},
      {"apostrophes doubled",
       [](TTextFixture& f) {
         // The operand tries to close its quotes. With the apostrophes doubled, all of it, the ")
         // OR (1=1" included, stays inside one quoted text, while the display shows the text it
         // was given.
         f.Criteria.AddCondition(nullptr, f.Name, foEqual, "O'Brien') OR (1=1", "O'Brien");
       },
       {},
       "(NAME = O'Brien)",
       "(NAME = 'O''Brien'') OR (1=1')"},
      {"between and in",
       [](TTextFixture& f) {
         f.Criteria.AddCondition(nullptr, f.Qty, foBetween, VarArrayOfPair(1, 5), "1;5");
         // The display text is split at the semicolons and the blanks around " b " are dropped,
         // giving "(a, b, c)". The expression quotes the three values of the operand instead.
         f.Criteria.AddCondition(nullptr, f.Name, foNotInList, VarArrayOf({"a", "b", "c"}),
                                 "a; b ;c");
       },
       {},
       "(QTY between 1 and 5) and (NAME not in (a, b, c))",
       "(QTY BETWEEN 1 AND 5) AND (NAME NOT IN ('a', 'b', 'c'))"},
      {"like captions",
       [](TTextFixture& f) {
         // The description depends on where the wildcards are: at both ends it reads "contains",
         // at the end "begins with", and "a%b", with one inside, stays a plain "like" that shows
         // its pattern.
         f.Criteria.AddCondition(nullptr, f.Name, foLike, "%abc%", "%abc%");
         f.Criteria.AddCondition(nullptr, f.Name, foNotLike, "ab%", "ab%");
         f.Criteria.AddCondition(nullptr, f.Name, foLike, "a%b", "a%b");
       },
       {fcoShowOperatorDescription},
       "(NAME contains abc) and (NAME does not begin with ab) and (NAME like a%b)",
       "(NAME LIKE '%abc%') AND (NAME NOT LIKE 'ab%') AND (NAME LIKE 'a%b')"},
      {"numbers and dates",
       [](TTextFixture& f) {
         f.Criteria.AddCondition(nullptr, f.Qty, foGreaterEqual, 2.5, "2.5");
         f.Criteria.AddCondition(nullptr, f.Spaced, foLess, VarFromDateTime(EncodeDate(2024, 1, 2)),
                                 "1/2/2024");
       },
       {},
       "(QTY >= 2.5) and (Order Date < 1/2/2024)",
       "(QTY >= 2.5) AND (Order Date < '1/2/2024')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTextFixture f;
    f.Criteria.SetOptions(c.Options);
    c.Build(f);
    EXPECT_EQ(f.Criteria.GetFilterCaption(), c.Display);
    EXPECT_EQ(f.Criteria.GetFilterExpression(), c.Expression);
  }
}

TEST(FilterCriteria, ChangesAreReportedOncePerUpdate) {
  TTestCriteria criteria;
  TTestColumn* v = criteria.AddColumn("V");
  criteria.AddCondition(nullptr, v, foEqual, 1, "1");
  EXPECT_EQ(criteria.Changes, 1);
  // From here to EndUpdate the changes are held back: a condition, an option and a group together
  // raise the count from 1 to 2.
  criteria.BeginUpdate();
  criteria.AddCondition(nullptr, v, foEqual, 2, "2");
  criteria.SetOptions({fcoSoftNull});
  criteria.SetOptions({fcoSoftNull}); // unchanged: nothing
  criteria.Root()->AddItemList(fboOr);
  EXPECT_EQ(criteria.Changes, 1);
  criteria.EndUpdate();
  EXPECT_EQ(criteria.Changes, 2);
  criteria.RemoveItemByItemLink(nullptr); // nothing removed: no report
  EXPECT_EQ(criteria.Changes, 2);
}

// ---------------------------------------------------------------------------------------------
// Stream

std::string Save(TcxFilterCriteria& Criteria) {
  // Bytes are compared as hex text, so a failed check shows the difference in a readable form.
  TMemoryStream s;
  Criteria.SaveCriteria(&s);
  return ToHex(StreamBytes(s));
}

void Load(TcxFilterCriteria& Criteria, const std::string& Hex) {
  TMemoryStream s;
  LoadStream(s, HexBytes(Hex));
  // Exceptions of LoadCriteria are let through; the test of malformed streams depends on seeing
  // them.
  Criteria.LoadCriteria(&s);
}

TEST(FilterStream, BytesBothWays) {
  using TBuild = std::function<void(TTestCriteria&)>;
  const struct {
    const char* Name;
    TBuild Build;
    const char* Hex;
    const char* Expression;
  } cases[] = {
      {"or without children", [](TTestCriteria& c) { c.Root()->SetBoolKind(fboOr); },
       "FF FF FF FF 01 00 00 00 00", ""},
      {"one condition",
       [](TTestCriteria& c) { c.AddCondition(nullptr, c.Column("B"), foGreater, 200, "200"); },
       "FF FF FF FF 00 01 00 00 00 00 04 03 00 00 00 32 30 30 01 00 00 00 03 C8 00", "(B > 200)"},
      {"a not group of a text condition",
       [](TTestCriteria& c) {
         c.Root()->AddItemList(fboNotAnd)->AddItem(c.Column("A"), foLike, "a%", "a%");
       },
       "FF FF FF FF 00 01 00 00 00 01 02 01 00 00 00 00 06 02 00 00 00 61 25 00 00 00 00 06 02 "
       "61 25",
       "(NOT ((A LIKE 'a%')))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Source and loaded get the columns A and B in the same order, because the stream refers to an
    // item by an ID and not by its name.
    TTestCriteria source;
    source.AddColumn("A");
    source.AddColumn("B");
    c.Build(source);
    EXPECT_EQ(Save(source), c.Hex);
    TTestCriteria loaded;
    loaded.AddColumn("A");
    loaded.AddColumn("B");
    // Reads the literal bytes of the table rather than the output of Save. A reader and a writer
    // sharing the same mistake would pass a mere round trip but not this.
    Load(loaded, c.Hex);
    EXPECT_EQ(loaded.GetFilterExpression(), c.Expression);
    // Compared on its own because the expression of an empty root is empty for every kind, so the
    // first row would not show a lost "or".
    EXPECT_EQ(loaded.Root()->BoolKind(), source.Root()->BoolKind());
    EXPECT_EQ(Save(loaded), c.Hex);
    // Loading replaces root kind and conditions and still reports a single change.
    EXPECT_EQ(loaded.Changes, 1);
  }
}

TEST(FilterStream, OldFormHasAnAndRoot) {
  TTestCriteria criteria;
  criteria.AddColumn("A");
  // Starts from an "or" root, so that the And found afterwards must come from loading: the old
  // form names no kind for its root.
  criteria.Root()->SetBoolKind(fboOr);
  Load(criteria,
       "02 00 00 00 "
       "00 00 00 00 00 00 00 00 00 00 02 01 "
       "00 01 00 00 00 00 00 00 00 00 02 02");
  EXPECT_EQ(criteria.Root()->BoolKind(), fboAnd);
  EXPECT_EQ(criteria.GetFilterExpression(), "(A = 1) AND (A <> 2)");
}

TEST(FilterStream, UnresolvedIdsGiveConditionsWithoutItem) {
  // No column is added, so the ID in the stream has nothing to resolve to. The condition is kept,
  // without its item, rather than dropped or refused.
  TTestCriteria criteria;
  Load(criteria, "FF FF FF FF 00 01 00 00 00 00 00 00 00 00 00 07 00 00 00 02 01");
  auto* cond = static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(0));
  ASSERT_NE(cond, nullptr);
  EXPECT_EQ(cond->LinkedObject(), nullptr);
  criteria.Rows = {{}};
  EXPECT_FALSE(criteria.MatchesRecord(0)); // Null = 1
}

// Builds a root with one child, then Depth groups inside one another, each with one child, and a
// condition at the bottom. The root is not counted: Nest(0) is the root with the condition
// directly in it.
std::string Nest(int Depth) {
  std::string s = "FF FF FF FF 00 01 00 00 00";
  for (int i = 0; i < Depth; ++i) s += " 01 00 01 00 00 00";
  s += " 00 00 00 00 00 00 00 00 00 00 00"; // the innermost condition: A = Null
  return s;
}

TEST(FilterStream, MalformedStreamsLeaveTheCriteriaAsTheyWere) {
  // The streams either end too early or carry a count, length, kind or tag that cannot be
  // accepted. The huge counts stand before only a few bytes, so a reader has to find out that the
  // data is missing without relying on the number it was told.
  const struct {
    const char* Name;
    std::string Hex;
  } cases[] = {
      {"empty", ""},
      {"short marker", "FF FF"},
      {"short root", "FF FF FF FF 00"},
      {"negative count", "FF FF FF FF 00 FF FF FF FF"},
      {"huge count", "FF FF FF FF 00 FF FF FF 7F 00 00 00 00 00 00"},
      {"old form, huge count", "00 00 00 10"},
      {"unknown root kind", "FF FF FF FF 07 00 00 00 00"},
      {"unknown group kind", "FF FF FF FF 00 01 00 00 00 01 09 00 00 00 00"},
      {"unknown operator kind", "FF FF FF FF 00 01 00 00 00 00 18 00 00 00 00 00 00 00 00 00"},
      {"negative text length", "FF FF FF FF 00 01 00 00 00 00 00 FF FF FF FF 00 00 00 00 00"},
      {"huge text length", "FF FF FF FF 00 01 00 00 00 00 00 FF FF FF 7F 00 00 00 00 00"},
      {"unknown value tag", "FF FF FF FF 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 07"},
      {"second node cut", "FF FF FF FF 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"negative group count", "FF FF FF FF 00 01 00 00 00 01 00 FF FF FF FF"},
      {"deep nesting", Nest(MaxFilterNesting + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestCriteria criteria;
    criteria.AddColumn("A");
    // An "or" root with one condition differs from a fresh criteria in both kind and content, so a
    // load that cleared or half replaced it would show in the bytes saved below.
    criteria.Root()->SetBoolKind(fboOr);
    criteria.AddCondition(nullptr, criteria.Column("A"), foEqual, 1, "1");
    const std::string before = Save(criteria);
    const int changes = criteria.Changes;
    EXPECT_THROW(Load(criteria, c.Hex), EReadError);
    EXPECT_EQ(Save(criteria), before);
    // A failed load reports no change, and the update lock is back at zero. A lock left behind by
    // the exception would hold back the report of every later change.
    EXPECT_EQ(criteria.Changes, changes);
    EXPECT_EQ(criteria.UpdateLock(), 0);
  }
  // The limit itself is still accepted; together with the row using one level more this fixes
  // exactly where the reader stops.
  TTestCriteria deep;
  deep.AddColumn("A");
  EXPECT_NO_THROW(Load(deep, Nest(MaxFilterNesting)));
}

// Random trees written and read back write the same bytes and the same expression.
TEST(FilterStream, RandomRoundTrips) {
  TLocaleScope locale(LANG_ENGLISH_US);
  std::mt19937 rng(99);
  // One wide distribution serves all draws, each reduced by a remainder to the range it needs.
  std::uniform_int_distribution<int> pick(0, 1 << 20);
  std::function<void(TTestCriteria&, TcxFilterCriteriaItemList*, int)> fill =
      [&](TTestCriteria& c, TcxFilterCriteriaItemList* g, int depth) {
        // Between 0 and 3 children, so empty groups and an empty root are written and read back
        // too. Groups nest up to four levels below the root.
        for (int n = pick(rng) % 4; n > 0; --n) {
          if (depth < 4 && pick(rng) % 3 == 0) {
            fill(c, g->AddItemList(TcxFilterBoolOperatorKind(pick(rng) % 4)), depth + 1);
            continue;
          }
          const auto kind = TcxFilterOperatorKind(pick(rng) % cxFilterOperatorKindCount);
          // Five operands are made for each condition and one is used: Null, an integer from
          // -500000 to 548576, a text with an apostrophe to be doubled in the expression, a pair
          // of mixed types and a date with a fraction.
          const Variant operands[] = {Null(), pick(rng) - 500000, "t'" + IntToStr(pick(rng)),
                                      VarArrayOfPair(1, 2.5), VarFromDateTime(pick(rng) / 7.0)};
          // The arguments draw from the generator in an order the language leaves open, so the
          // trees may differ between compilers. That does no harm here, as a loaded tree is
          // compared with its own source and not with fixed texts.
          g->AddItem(c.Columns[size_t(pick(rng) % 2)].get(), kind, operands[pick(rng) % 5],
                     "d" + IntToStr(pick(rng)));
        }
      };
  for (int i = 0; i < 300; ++i) {
    TTestCriteria source, loaded;
    for (auto* c : {&source, &loaded}) {
      c->AddColumn("A");
      c->AddColumn("B");
    }
    source.Root()->SetBoolKind(TcxFilterBoolOperatorKind(pick(rng) % 4));
    fill(source, source.Root(), 0);
    const std::string bytes = Save(source);
    Load(loaded, bytes);
    ASSERT_EQ(Save(loaded), bytes);
    ASSERT_EQ(loaded.GetFilterExpression(), source.GetFilterExpression());
  }
}

TEST(FilterCriteria, AssignCopiesSettingsAndConditions) {
  TTestCriteria source, target;
  for (auto* c : {&source, &target}) c->AddColumn("A");
  source.SetOptions({fcoCaseInsensitive});
  source.SetPercentWildcard('*');
  source.SetMaxValueListCount(7);
  source.AddCondition(nullptr, source.Column("A"), foLike, "a*", "a*");
  target.Assign(&source);
  EXPECT_EQ(target.GetOptions(), TcxFilterCriteriaOptions({fcoCaseInsensitive}));
  EXPECT_EQ(target.PercentWildcard(), '*');
  EXPECT_EQ(target.MaxValueListCount(), 7);
  EXPECT_EQ(Save(target), Save(source));
  // The copied condition is linked to the column of the target, not to that of the source, which
  // would leave the target depending on another criteria's columns.
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(target.Root()->Items(0))->LinkedObject(),
            target.Column("A"));
}

// ---------------------------------------------------------------------------------------------

TEST(FilterCriteria, RemovalByItem) {
  TTestCriteria c;
  TTestColumn* a = c.AddColumn("A");
  TTestColumn* b = c.AddColumn("B");
  // The root starts as B = 0, an And group of A = 1 and B = 2, then B = 3, a "not or" group of A =
  // 4 and B = 5, and a "not and" group holding A = 6 alone. These are the three fates a group can
  // have when the conditions on A go.
  c.AddCondition(nullptr, b, foEqual, 0, "0");
  auto* andGroup = c.Root()->AddItemList(fboAnd);
  andGroup->AddItem(a, foEqual, 1, "1");
  andGroup->AddItem(b, foEqual, 2, "2");
  c.AddCondition(nullptr, b, foEqual, 3, "3");
  auto* notGroup = c.Root()->AddItemList(fboNotOr);
  notGroup->AddItem(a, foEqual, 4, "4");
  notGroup->AddItem(b, foEqual, 5, "5");
  auto* onlyA = c.Root()->AddItemList(fboNotAnd);
  onlyA->AddItem(a, foEqual, 6, "6");
  const int changes = c.Changes;

  // Do not use andGroup or onlyA after this call, as both leave the tree. A "not" group with one
  // child cannot be dissolved the same way: NOT (B = 5) would turn into B = 5.
  c.RemoveItemByItemLink(a);
  // The AND group's survivor goes to the end; the NOT group keeps its one child; the group left
  // empty is gone.
  EXPECT_EQ(c.GetFilterExpression(), "(B = 0) AND (B = 3) AND (NOT ((B = 5))) AND (B = 2)");
  // Three conditions and two groups go, and one change is reported.
  EXPECT_EQ(c.Changes, changes + 1);
  c.Rows = {{Null(), 5}, {Null(), 6}};
  EXPECT_EQ(c.FindConditionByLink(a), nullptr);
}

TEST(FilterValueList, EntriesAndConditions) {
  TTestCriteria c;
  TTestColumn* a = c.AddColumn("A");
  TcxFilterValueList list(&c);
  // The entries are added in a mixed order on purpose. The special ones still come first, in the
  // order all, custom, blanks, non-blanks, followed by the sorted values 1, 3, 5 and then the
  // unsorted 0; the second 5 is ignored, which makes 8.
  list.AddEntry(fviValue, 5, false, "5");
  list.AddEntry(fviAll, Null(), false, GetFilterText(cxSFilterBoxAllCaption));
  list.AddEntry(fviValue, 1, false, "1");
  list.AddEntry(fviValue, 5, false, "5"); // already there
  list.AddEntry(fviCustom, Null(), false, GetFilterText(cxSFilterBoxCustomCaption));
  list.AddEntry(fviBlanks, Null(), false, "");
  list.AddEntry(fviNonBlanks, Null(), false, "");
  list.AddEntry(fviValue, 3, false, "3");
  list.AddEntry(fviValue, 0, true, "0"); // appended unsorted
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(list.FirstValueIndex(), 4);
  EXPECT_EQ(list.Items(0).Kind, fviAll);
  EXPECT_EQ(list.Items(1).Kind, fviCustom);
  EXPECT_EQ(list.Items(4).Value.AsInteger(), 1);
  EXPECT_EQ(list.Items(5).Value.AsInteger(), 3);
  EXPECT_EQ(list.Items(7).Value.AsInteger(), 0);

  // Only a plain comparison at the root can be shown by an entry of its own. The 9 is not in the
  // list and falls back to "all", while an ordering such as "greater than 3" is shown as "custom".
  auto* eq3 = c.AddCondition(nullptr, a, foEqual, 3, "3");
  auto* eq9 = c.AddCondition(nullptr, a, foEqual, 9, "9");
  auto* gt = c.AddCondition(nullptr, a, foGreater, 3, "3");
  auto* blank = c.AddCondition(nullptr, a, foEqual, Null(), "");
  auto* nonBlank = c.AddCondition(nullptr, a, foNotEqual, Null(), "");
  // The same comparison as eq3 but inside a group, which one entry of the list cannot express, so
  // it counts as "custom".
  auto* nested = c.Root()->AddItemList(fboOr)->AddItem(a, foEqual, 3, "3");
  EXPECT_EQ(list.IndexOfCondition(eq3), 5);
  EXPECT_EQ(list.IndexOfCondition(eq9), list.IndexOfKind(fviAll));
  EXPECT_EQ(list.IndexOfCondition(gt), list.IndexOfKind(fviCustom));
  EXPECT_EQ(list.IndexOfCondition(blank), list.IndexOfKind(fviBlanks));
  EXPECT_EQ(list.IndexOfCondition(nonBlank), list.IndexOfKind(fviNonBlanks));
  EXPECT_EQ(list.IndexOfCondition(nested), list.IndexOfKind(fviCustom));
  EXPECT_EQ(list.IndexOfCondition(nullptr), -1);

  // An empty text is no value of the list, so the condition falls back to "all" at first. With
  // fcoSoftNull it means blank and finds the entry for blanks, without being created anew.
  auto* softBlank = c.AddCondition(nullptr, a, foEqual, "", "");
  EXPECT_EQ(list.IndexOfCondition(softBlank), list.IndexOfKind(fviAll));
  c.SetOptions({fcoSoftNull});
  EXPECT_EQ(list.IndexOfCondition(softBlank), list.IndexOfKind(fviBlanks));
}

TEST(FilterValueList, MaxCountCountsTheSpecialEntries) {
  TTestCriteria c;
  // The two special entries use up two of the three places, so only one of the two values finds
  // room.
  c.SetMaxValueListCount(3);
  TcxFilterValueList list(&c);
  list.AddEntry(fviAll, Null(), false, "(All)");
  list.AddEntry(fviCustom, Null(), false, "(Custom...)");
  list.AddEntry(fviValue, 2, false, "2");
  list.AddEntry(fviValue, 1, false, "1");
  EXPECT_EQ(list.Count(), 3);

  TcxFilterValueList byText(&c);
  byText.SetSortByDisplayText(true);
  // With 0 the limit no longer holds entries back. It is lifted before byText is filled, as both
  // lists ask the same criteria for it.
  c.SetMaxValueListCount(0);
  c.SetOptions({fcoCaseInsensitive});
  byText.AddEntry(fviValue, 1, false, "b");
  byText.AddEntry(fviValue, 2, false, "A");
  // When sorted by display text, entries are told apart by that text: the value 3 is new but its
  // "B" folds to the same as "b", so it is not added. "A" comes first although its value 2 is
  // greater than 1.
  byText.AddEntry(fviValue, 3, false, "B"); // equal to "b" when folded
  ASSERT_EQ(byText.Count(), 2);
  EXPECT_EQ(byText.Items(0).DisplayText, "A");
}

TEST(FilterTexts, HookReplacesTheTexts) {
  EXPECT_EQ(GetFilterText(cxSFilterOperatorContains), "contains");
  // The hook is global, so it is set back to nullptr below or later tests would get bracketed keys
  // for texts. The check in between is an EXPECT, which goes on after a failure, so the reset is
  // still reached.
  FilterTextHook = [](const TResStringRec* R) { return AnsiString("<") + R->Key + ">"; };
  EXPECT_EQ(GetFilterText(cxSFilterAndCaption), "<cxSFilterAndCaption>");
  FilterTextHook = nullptr;
  // LikePatternKind changes the text it is given: the wildcards at both ends are removed and the
  // doubled one inside shrinks to one, leaving "a%b".
  AnsiString pattern = "%%a%%b%%";
  EXPECT_EQ(LikePatternKind(pattern, '%'), 3);
  EXPECT_EQ(pattern, "a%b");
  AnsiString single = "%";
  EXPECT_EQ(LikePatternKind(single, '%'), 0);
  EXPECT_EQ(ValueListToText(TextToValueList("a; b ;c")), "(a, b, c)");
  EXPECT_EQ(ValuePairToText(TextToValuePair("1;5")), "1 and 5");
  // A text without separator is a pair whose second half is empty, not an error.
  EXPECT_EQ(ValuePairToText(TextToValuePair("1")), "1 and ");
  EXPECT_EQ(FilterValueToText(Null()), "blank");
}

TEST(FilterTexts, OperandDisplayTextReadsBackAsTheValues) {
  // One text holding a semicolon switches the whole operand to escaping: "A;B", "C\D" and Null
  // give "A\;B;C\\D;", where the backslash of the second text is doubled although it holds no
  // separator.
  const struct {
    Variant Operand;
    AnsiString Text;  // the display text kept
    AnsiString Shown; // as the between (pair) or in-list (list) operator shows it
  } cases[] = {
      {Variant(7), "7", ""},
      {Variant(AnsiString("Çınar"_a)), "Çınar"_a, ""},
      {Null(), "", ""},
      {VarArrayOfPair(Variant(1), Variant(5)), "1;5", "1 and 5"},
      {VarArrayOfPair(Variant(AnsiString("a")), Null()), "a;", "a and "},
      {VarArrayOf({Variant(AnsiString("İzmir"_a)), Null(), Variant(3)}),
       "İzmir"_a
       ";;3",
       "(İzmir"_a
       ", , 3)"},
      // A text holding the separator: every text escaped, each read back whole.
      {VarArrayOfPair(Variant(AnsiString("x;1")), Variant(AnsiString("y"))), "x\\;1;y",
       "x;1 and y"},
      {VarArrayOf({Variant(AnsiString("A;B")), Variant(AnsiString("C\\D")), Null()}),
       "A\\;B;C\\\\D;", "(A;B, C\\D, )"},
      {VarArrayOfPair(Variant(AnsiString(";")), Variant(AnsiString("\\"))), "\\;;\\\\", "; and \\"},
      // Without one, texts are joined as they always were, backslashes and all.
      {VarArrayOf({Variant(AnsiString("C:\\d")), Variant(AnsiString("E:\\")), Variant(1)}),
       "C:\\d;E:\\;1", "(C:\\d, E:\\, 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.c_str());
    EXPECT_EQ(OperandDisplayText(c.Operand), c.Text);
    // Single values are done after the check of their display text; Shown applies to arrays alone
    // and is left empty for them.
    if (!c.Operand.IsArray()) continue;
    // Both bounds belong to the array, hence the 1 added: a list with the bounds 0 and 2 has 3
    // elements.
    const int count = VarArrayHighBound(c.Operand, 1) - VarArrayLowBound(c.Operand, 1) + 1;
    // Two elements are read back as a pair, any other number as a list, which suits this table as
    // its lists have three. The count settles doubtful texts: "C:\d;E:\;1" could also be read as
    // two elements with an escaped separator, and knowing that there are 3 gives the right ones.
    EXPECT_EQ(count == 2 ? ValuePairToText(TextToValuePair(c.Text))
                         : ValueListToText(TextToValueList(c.Text, count)),
              c.Shown);
  }
}

} // namespace
