// The compiled filter pass of a refresh (the conditions compared in typed loops over the record
// buffers, the groups combining their matches) against the criteria's evaluation of one record
// at a time (MatchesRecord), and against a controller that reads its numbers only as variants.
// Random trees of every group kind, nested, over integer, small, word, large, float, date,
// currency and text columns with Nulls, every comparison operator with boundary operands.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxVariants.h"
#include "tests/grid/data/ControllerTestSupport.h"

namespace {

// Filters through variants only: no condition of a number column is compiled.
class TVariantNumbersController : public TTestDataController {
public:
  bool GetFieldNumberSource(TcxCustomDataField*, TcxFilterNumberSource&) override { return false; }
};

enum TColumn { cInt, cSmall, cWord, cLarge, cFloat, cDate, cMoney, cText, cColumnCount };

const TcxValueTypeClass ColumnTypes[cColumnCount] = {
    cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxSmallintValueType>(),
    cxValueTypeClass<TcxWordValueType>(),     cxValueTypeClass<TcxLargeIntValueType>(),
    cxValueTypeClass<TcxFloatValueType>(),    cxValueTypeClass<TcxDateTimeValueType>(),
    cxValueTypeClass<TcxCurrencyValueType>(), cxValueTypeClass<TcxStringValueType>()};

constexpr int64_t Least = std::numeric_limits<int64_t>::min();
constexpr int64_t Most = std::numeric_limits<int64_t>::max();

// The values a column's records take (a fifth of them Null), boundaries among them; the
// operands are drawn from the same values and a few of other kinds.
std::vector<Variant> ColumnValues(int Column) {
  switch (Column) {
  case cInt:
    return {Variant(Integer(-1)), Variant(Integer(0)), Variant(Integer(2)),
            Variant(Integer(std::numeric_limits<Integer>::max())),
            Variant(Integer(std::numeric_limits<Integer>::min()))};
  case cSmall: return {Variant(Smallint(-2)), Variant(Smallint(0)), Variant(Smallint(32767))};
  case cWord: return {Variant(Word(0)), Variant(Word(3)), Variant(Word(65535))};
  case cLarge:
    return {Variant(Int64(-3000000000LL)), Variant(Int64(0)), Variant(Int64(Most)),
            Variant(Int64(Least))};
  case cFloat: return {Variant(0.5), Variant(-0.0), Variant(-2.25), Variant(1.0 / 3.0)};
  case cDate:
    return {VarFromDateTime(45000.0), VarFromDateTime(45000.25), VarFromDateTime(45001.0)};
  case cMoney:
    return {Variant(Currency::FromRaw(-12345)), Variant(Currency::FromRaw(0)),
            Variant(Currency::FromRaw(5000))};
  default:
    return {Variant(AnsiString()),         Variant(AnsiString("a")),
            Variant(AnsiString("abc")),    Variant(AnsiString("ABC")),
            Variant(AnsiString("Işık"_a)), Variant(AnsiString("ışık"_a))};
  }
}

// Operands of other kinds than the column's, where they compare as numbers (or fail alike).
const Variant OtherOperands[] = {
    Variant(Integer(0)),           Variant(Int64(Most)), Variant(Int64(Least)),
    Variant(Int64(Least + 1)),     Variant(0.25),        VarFromDateTime(45000.25),
    Variant(Currency::FromRaw(0)), Variant(std::nan(""))};

struct TRandom {
  std::mt19937 Rng;
  explicit TRandom(unsigned Seed) : Rng(Seed) {}
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }
  template <class T> const T& Of(const std::vector<T>& Values) {
    return Values[size_t(Pick(int(Values.size())))];
  }
};

std::vector<std::vector<Variant>> RandomRows(unsigned Seed) {
  TRandom random(Seed);
  std::vector<std::vector<Variant>> rows;
  for (int r = 0; r < 500; ++r) {
    std::vector<Variant> row(cColumnCount, Null());
    for (int c = 0; c < cColumnCount; ++c)
      if (random.Pick(5) != 0) row[size_t(c)] = random.Of(ColumnValues(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

Variant RandomOperand(TRandom& Random, int Column, TcxFilterOperatorKind Kind) {
  auto one = [&] {
    if (Column != cText && Random.Pick(4) == 0)
      return OtherOperands[Random.Pick(int(std::size(OtherOperands)))];
    return Random.Of(ColumnValues(Column));
  };
  if (Kind == foBetween || Kind == foNotBetween) return VarArrayOfPair(one(), one());
  if (Kind == foInList || Kind == foNotInList) {
    Variant list = VarArrayOfValue(one());
    for (int n = Random.Pick(3); n > 0; --n) VarArrayAppendValue(list, one());
    return list;
  }
  if (Random.Pick(25) == 0) return Null(); // "is blank" (left to the evaluation)
  return one();
}

// A random tree of conditions in Group, Depth levels deep at most.
void AddRandomTree(TRandom& Random, TcxCustomDataController& DC, TcxFilterCriteriaItemList* Group,
                   int Depth) {
  const TcxFilterOperatorKind kinds[] = {foEqual,   foNotEqual,     foLess,    foLessEqual,
                                         foGreater, foGreaterEqual, foBetween, foNotBetween,
                                         foInList,  foNotInList,    foLike,    foNotLike};
  for (int n = 1 + Random.Pick(3); n > 0; --n) {
    if (Depth > 0 && Random.Pick(3) == 0) {
      const auto kind = TcxFilterBoolOperatorKind(Random.Pick(4));
      // Now and then an empty group (True, NOT groups too).
      TcxFilterCriteriaItemList* child = Group->AddItemList(kind);
      if (Random.Pick(8) != 0) AddRandomTree(Random, DC, child, Depth - 1);
      continue;
    }
    const int column = Random.Pick(cColumnCount);
    TcxFilterOperatorKind kind = kinds[Random.Pick(int(std::size(kinds)))];
    if (column != cText && (kind == foLike || kind == foNotLike)) kind = foLess;
    const Variant operand = RandomOperand(Random, column, kind);
    DC.Filter()->AddCondition(Group, DC.GetItem(column), kind, operand, "x");
  }
}

struct TTables {
  TTestDataController Typed;
  TVariantNumbersController Plain;
  explicit TTables(unsigned Seed) {
    const auto rows = RandomRows(Seed);
    for (TTestDataController* dc : {&Typed, static_cast<TTestDataController*>(&Plain)}) {
      dc->CheckAfterNotifications = false;
      for (int c = 0; c < cColumnCount; ++c) dc->AddColumn(ColumnTypes[c]);
      dc->AddRows(rows);
    }
  }
};

// The records MatchesRecord passes one by one; Raised when it raises for any.
std::vector<int> MatchedOneByOne(TTestDataController& DC, bool& Raised) {
  std::vector<int> records;
  Raised = false;
  try {
    for (int r = 0; r < DC.GetRecordCount(); ++r)
      if (DC.Filter()->MatchesRecord(r)) records.push_back(r);
  } catch (const EVariantError&) {
    Raised = true;
  }
  return records;
}

// Builds the same random criteria (by Seed) in DC and switches them on; false when that raised.
bool ApplyRandomCriteria(TTestDataController& DC, unsigned Seed, bool& RaisedOneByOne,
                         std::vector<int>& OneByOne) {
  TRandom random(Seed);
  TcxFilterCriteriaOptions options;
  if (random.Pick(2)) options.Include(fcoSoftCompare);
  if (random.Pick(4) == 0) options.Include(fcoCaseInsensitive);
  {
    TcxDataControllerUpdate update(&DC);
    DC.Filter()->SetActive(false);
    DC.Filter()->Clear();
    DC.Filter()->SetOptions(options);
    DC.Filter()->Root()->SetBoolKind(TcxFilterBoolOperatorKind(random.Pick(4)));
    AddRandomTree(random, DC, DC.Filter()->Root(), 3);
  }
  OneByOne = MatchedOneByOne(DC, RaisedOneByOne);
  try {
    DC.Filter()->SetActive(true);
  } catch (const EVariantError&) {
    return false;
  }
  return true;
}

TEST(CompiledFilterPass, RandomTreesKeepTheRecordsOfTheEvaluation) {
  TTables tables(11);
  int compared = 0, nonEmpty = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("criteria seed " + std::to_string(seed));
    bool typedRaisedOne, plainRaisedOne;
    std::vector<int> typedOne, plainOne;
    const bool typedApplied = ApplyRandomCriteria(tables.Typed, seed, typedRaisedOne, typedOne);
    const bool plainApplied = ApplyRandomCriteria(tables.Plain, seed, plainRaisedOne, plainOne);
    ASSERT_EQ(typedApplied, plainApplied);
    ASSERT_EQ(typedApplied, !typedRaisedOne);
    if (!typedApplied) continue;
    const std::vector<int> kept = tables.Typed.FilteredRecords();
    ASSERT_EQ(kept, typedOne) << tables.Typed.Filter()->GetFilterExpression().c_str();
    ASSERT_EQ(kept, tables.Plain.FilteredRecords())
        << tables.Typed.Filter()->GetFilterExpression().c_str();
    // Again over the same contents: the text conditions read their gathered columns now.
    tables.Typed.Refresh();
    ASSERT_EQ(tables.Typed.FilteredRecords(), kept);
    ++compared;
    nonEmpty += !kept.empty() && int(kept.size()) < tables.Typed.GetRecordCount();
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(nonEmpty, 150); // the trees do tell records apart
  CheckControllerInvariants(&tables.Typed);
}

// Each comparison at the edges of the stored integers' types, with the Null records left to
// the evaluation: the compiled ranges (an empty one below the least Int64 or above the most)
// keep what the evaluation keeps.
TEST(CompiledFilterPass, IntegerBoundariesOfEveryComparison) {
  TTables tables(23);
  const TcxFilterOperatorKind kinds[] = {foEqual,   foNotEqual,     foLess,    foLessEqual,
                                         foGreater, foGreaterEqual, foBetween, foNotBetween};
  const Variant bounds[] = {
      Variant(Int64(Least)),        Variant(Int64(Least + 1)),         Variant(Int64(Most)),
      Variant(Int64(Most - 1)),     Variant(Integer(-32768)),          Variant(Integer(65535)),
      Variant(Int64(2147483648LL)), Variant(Integer(-2147483647 - 1)), Variant(Integer(0))};
  std::vector<Variant> singles(std::begin(bounds), std::end(bounds)), pairs;
  for (const Variant& low : bounds)
    for (const Variant& high : {Variant(Int64(Most)), Variant(Integer(0)), low})
      pairs.push_back(VarArrayOfPair(low, high));
  for (int column : {cInt, cSmall, cWord, cLarge})
    for (TcxFilterOperatorKind kind : kinds)
      for (const Variant& operand : kind == foBetween || kind == foNotBetween ? pairs : singles) {
        SCOPED_TRACE("column " + std::to_string(column) + ", kind " + std::to_string(kind) + ", " +
                     OperandDisplayText(operand).c_str());
        std::vector<int> kept[2];
        int side = 0;
        for (TTestDataController* dc :
             {&tables.Typed, static_cast<TTestDataController*>(&tables.Plain)}) {
          {
            TcxDataControllerUpdate update(dc);
            dc->Filter()->Clear();
            dc->Filter()->AddCondition(nullptr, dc->GetItem(column), kind, operand, "x");
            dc->Filter()->SetActive(true);
          }
          kept[side++] = dc->FilteredRecords();
        }
        bool raised;
        ASSERT_EQ(kept[0], MatchedOneByOne(tables.Typed, raised));
        ASSERT_FALSE(raised);
        ASSERT_EQ(kept[0], kept[1]);
      }
}

} // namespace
