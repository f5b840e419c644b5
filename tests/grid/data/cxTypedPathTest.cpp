// The typed paths of the data controller against its variant paths: the same random table (Nulls,
// ties, -0, NaN, integer sums past 32 bits, Turkish group texts) in two controllers, one of which
// refuses to show its stored numbers in place, so that it filters and sums through variants (and,
// for the sort, compares every key as values).
// Every filter operator that takes numbers, over every number type and operand kind, keeps the
// same records; every summary kind, with and without soNullIgnore and soSelectedRecords, over
// one and two group levels, gives the same footer and group values of the same variant kinds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxVariants.h"
#include "tests/grid/data/ControllerTestSupport.h"

namespace {

// Filters and sums through variants only.
class TVariantPathController : public TTestDataController {
public:
  bool GetFieldNumberSource(TcxCustomDataField*, TcxFilterNumberSource&) override { return false; }
};

enum TColumn { cInt, cFloat, cMoney, cDate, cSmall, cLarge, cGroup1, cGroup2, cColumnCount };

const TcxValueTypeClass ColumnTypes[cColumnCount] = {
    cxValueTypeClass<TcxIntegerValueType>(),  cxValueTypeClass<TcxFloatValueType>(),
    cxValueTypeClass<TcxCurrencyValueType>(), cxValueTypeClass<TcxDateTimeValueType>(),
    cxValueTypeClass<TcxSmallintValueType>(), cxValueTypeClass<TcxLargeIntValueType>(),
    cxValueTypeClass<TcxStringValueType>(),   cxValueTypeClass<TcxIntegerValueType>()};

std::vector<std::vector<Variant>> RandomRows(unsigned Seed, bool Huge) {
  std::mt19937 rng(Seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::string groups[] = {"Çalışma"_a, "çalışma"_a, "Işık"_a, "ışık"_a, "Öğe"_a};
  std::vector<std::vector<Variant>> rows;
  for (int r = 0; r < 400; ++r) {
    std::vector<Variant> row(cColumnCount, Null());
    auto maybe = [&](int Column, const Variant& V) {
      if (pick(6) != 0) row[size_t(Column)] = V;
    };
    // Few distinct values: ties everywhere; Huge: sums run past 32 bits and back.
    const int small = pick(9) - 4;
    maybe(cInt, Integer(Huge ? (pick(2) ? 2000000000 : -2000000000) + small : small));
    const double floats[] = {0.5, -0.0, 0.0, 1.0 / 3.0, -2.25, 1e300, std::nan("")};
    maybe(cFloat, floats[pick(Huge ? 7 : 6)] * (pick(2) ? 1 : -1));
    maybe(cMoney, Variant(Currency::FromRaw(int64_t(pick(7) - 3) * 12345)));
    maybe(cDate, VarFromDateTime(45000.0 + pick(4) + pick(3) / 4.0));
    maybe(cSmall, Variant(Smallint(pick(5) - 2)));
    maybe(cLarge, Variant(Int64(pick(5) - 2) * 3000000000LL));
    maybe(cGroup1, Variant(AnsiString(groups[pick(5)])));
    maybe(cGroup2, pick(3));
    rows.push_back(std::move(row));
  }
  return rows;
}

struct TPair {
  TTestDataController Typed;
  TVariantPathController Plain;
  explicit TPair(unsigned Seed, bool Huge = false) {
    const auto rows = RandomRows(Seed, Huge);
    for (TTestDataController* dc : {&Typed, static_cast<TTestDataController*>(&Plain)}) {
      dc->CheckAfterNotifications = false; // checked once per case below
      for (int c = 0; c < cColumnCount; ++c) dc->AddColumn(ColumnTypes[c]);
      dc->AddRows(rows);
    }
  }
  template <class F> void Both(F Apply) {
    Apply(static_cast<TTestDataController&>(Typed));
    Apply(static_cast<TTestDataController&>(Plain));
  }
};

// The same value: the same kind and the same bits (NaN equal to NaN), arrays element by element.
::testing::AssertionResult SameValue(const Variant& A, const Variant& B) {
  if (A.IsArray() != B.IsArray()) return ::testing::AssertionFailure() << "array against scalar";
  if (A.IsArray()) {
    if (VarArrayHighBound(A, 1) != VarArrayHighBound(B, 1))
      return ::testing::AssertionFailure() << "arrays of different lengths";
    for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i)
      if (auto r = SameValue(A[i], B[i]); !r) return r << " at " << i;
    return ::testing::AssertionSuccess();
  }
  if (VarType(A) != VarType(B))
    return ::testing::AssertionFailure() << "kinds " << VarType(A) << " and " << VarType(B);
  if (A.IsNull() || A.IsEmpty()) return ::testing::AssertionSuccess();
  if (VarType(A) == varDouble || VarType(A) == varDate) {
    const double a = A.AsDouble(), b = B.AsDouble();
    if ((std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0)
      return ::testing::AssertionSuccess();
  } else if (A == B) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << A.AsString().c_str() << " and " << B.AsString().c_str();
}

// ---------------------------------------------------------------------------------------------
// Filters

TEST(TypedFilterPath, EveryOperatorAndOperandKindKeepsTheSameRecords) {
  TPair pair(3);
  const Variant scalars[] = {Variant(Integer(0)),
                             Variant(Integer(-1)),
                             Variant(Int64(3000000000LL)),
                             Variant(0.5),
                             Variant(-0.0),
                             VarFromDateTime(45001.25),
                             Variant(Currency::FromRaw(12345)),
                             Variant(Smallint(2)),
                             Variant(AnsiString("1")), // a text: the variant path on both
                             Variant(std::nan(""))};
  std::vector<Variant> operands(std::begin(scalars), std::end(scalars));
  operands.push_back(VarArrayOfPair(Variant(-1), Variant(1.5)));
  operands.push_back(VarArrayOfPair(VarFromDateTime(45000.5), VarFromDateTime(45002.0)));
  operands.push_back(VarArrayOfPair(Variant(Int64(-3000000000LL)), Variant(Int64(0))));
  Variant list = VarArrayOfValue(Variant(0));
  VarArrayAppendValue(list, Variant(-0.5));
  VarArrayAppendValue(list, VarFromDateTime(45001.0));
  operands.push_back(list);
  const TcxFilterOperatorKind kinds[] = {foEqual,   foNotEqual,     foLess,    foLessEqual,
                                         foGreater, foGreaterEqual, foBetween, foNotBetween,
                                         foInList,  foNotInList};
  int checked = 0;
  for (int column : {cInt, cFloat, cMoney, cDate, cSmall, cLarge})
    for (TcxFilterOperatorKind kind : kinds)
      for (const Variant& operand : operands) {
        SCOPED_TRACE(
            "column " + std::to_string(column) + ", kind " + std::to_string(kind) + ", operand " +
            (operand.IsArray() ? std::string("an array") : std::string(VarToStr(operand).c_str())));
        bool raised[2] = {false, false};
        int side = 0;
        pair.Both([&](TTestDataController& DC) {
          try {
            TcxDataControllerUpdate update(&DC);
            DC.Filter()->Clear();
            DC.Filter()->AddCondition(nullptr, DC.GetItem(column), kind, operand, "x");
            DC.Filter()->SetActive(true);
          } catch (const EVariantError&) {
            raised[side] = true;
          }
          ++side;
        });
        ASSERT_EQ(raised[0], raised[1]);
        if (raised[0]) continue;
        ASSERT_EQ(pair.Typed.FilteredRecords(), pair.Plain.FilteredRecords());
        ++checked;
      }
  CheckControllerInvariants(&pair.Typed);
  EXPECT_GT(checked, 500);
}

// A condition whose operand is not all numbers, or a criteria that changes the comparable form
// of numbers, keeps the variant path: the typed path is taken only where it gives the same.
TEST(TypedFilterPath, SoftCompareAndNestedGroupsAgree) {
  TPair pair(5);
  pair.Both([](TTestDataController& DC) {
    TcxDataControllerUpdate update(&DC);
    DC.Filter()->SetOptions(TcxFilterCriteriaOptions{fcoSoftCompare});
    TcxFilterCriteriaItemList* orGroup = DC.Filter()->Root()->AddItemList(fboOr);
    DC.Filter()->AddCondition(orGroup, DC.GetItem(cInt), foLess, Variant(AnsiString("x")), "x");
    DC.Filter()->AddCondition(orGroup, DC.GetItem(cFloat), foGreaterEqual, 0.5, "0.5");
    TcxFilterCriteriaItemList* notGroup = DC.Filter()->Root()->AddItemList(fboNotAnd);
    DC.Filter()->AddCondition(notGroup, DC.GetItem(cDate), foEqual, VarFromDateTime(45001.0), "d");
    DC.Filter()->SetActive(true);
  });
  EXPECT_EQ(pair.Typed.FilteredRecords(), pair.Plain.FilteredRecords());
  EXPECT_FALSE(pair.Typed.FilteredRecords().empty());
}

// ---------------------------------------------------------------------------------------------
// Sorting

// A float key with NaNs has no sort keys: the general comparison sorts the list as the previous
// sort left it, exactly as when every key is compared as values from the start.
TEST(TypedSortPath, AKeyWithoutKeysLeavesTheListToTheGeneralSort) {
  TPair pair(7, true); // NaN among the floats
  for (int i = 0; i < cColumnCount; ++i) pair.Plain.ChangeItemNeedsConversion(i, true);
  pair.Both([](TTestDataController& DC) {
    DC.SetSortOrderOf(cInt, soDescending); // counted: the list is no longer in record order
    TcxDataControllerUpdate update(&DC);   // one sort from that order
    DC.SetSortOrderOf(cInt, soNone);
    DC.SetSortOrderOf(cFloat, soAscending);
  });
  EXPECT_EQ(pair.Typed.FilteredRecords(), pair.Plain.FilteredRecords());
  CheckControllerInvariants(&pair.Typed);
}

// ---------------------------------------------------------------------------------------------
// Summaries

// Which items: every kind everywhere; float sums and averages in the groups only (the footer
// and the levels above take their children's accumulators, so the deepest groups may be summed
// in storage order); or no float sums and averages at all.
enum TSummaryItems { siAll, siFloatSumsInGroups, siRollingOnly };

struct TSummaryCase {
  const char* Name;
  TcxSummaryOptions Options;
  int Levels;
  bool Huge;
  TSummaryItems Items = siAll;
  bool SortedWithin = false; // a float key sorts the records of each group (descending)
};

class TypedSummaryPath : public ::testing::TestWithParam<TSummaryCase> {};

TEST_P(TypedSummaryPath, FooterAndGroupsAreTheVariantOnes) {
  const TSummaryCase c = GetParam();
  TPair pair(11, c.Huge);
  const TcxSummaryKind kinds[] = {skNone, skSum, skMin, skMax, skCount, skAverage};
  pair.Both([&](TTestDataController& DC) {
    TcxDataControllerUpdate update(&DC);
    TcxDataSummary* summary = DC.Summary();
    summary->SetOptions(c.Options);
    for (int column : {cInt, cFloat})
      for (TcxSummaryKind kind : kinds)
        for (TcxDataSummaryItems* items :
             {static_cast<TcxDataSummaryItems*>(summary->FooterSummaryItems()),
              static_cast<TcxDataSummaryItems*>(summary->DefaultGroupSummaryItems())}) {
          const bool floatSum = column == cFloat && (kind == skSum || kind == skAverage);
          if (floatSum &&
              (c.Items == siRollingOnly ||
               (c.Items == siFloatSumsInGroups &&
                items == static_cast<TcxDataSummaryItems*>(summary->FooterSummaryItems()))))
            continue;
          TcxDataSummaryItem* item = items->Add();
          item->SetItemLink(DC.GetItem(column));
          item->SetKind(kind);
        }
    // A footer item without a field of its own is left as it is.
    summary->FooterSummaryItems()->Add()->SetKind(skSum);
    DC.Groups()->ChangeGrouping(cGroup1, 0);
    if (c.Levels > 1) DC.Groups()->ChangeGrouping(cGroup2, 1);
    if (c.SortedWithin) DC.SetSortOrderOf(cFloat, soDescending);
  });
  auto compare = [&] {
    ASSERT_TRUE(SameValue(pair.Typed.Summary()->FooterSummaryValues(),
                          pair.Plain.Summary()->FooterSummaryValues()));
    const TcxDataGroups* typed = pair.Typed.DataControllerInfo()->DataGroups.get();
    const TcxDataGroups* plain = pair.Plain.DataControllerInfo()->DataGroups.get();
    ASSERT_EQ(typed->Count(), plain->Count());
    for (int g = 0; g < typed->Count(); ++g)
      ASSERT_TRUE(SameValue(typed->Items(g).SummaryValues, plain->Items(g).SummaryValues))
          << "group " << g;
  };
  compare();
  if (c.Options.Contains(soSelectedRecords)) {
    // A selection of every third data row, hidden ones in collapsed groups among them.
    pair.Both([](TTestDataController& DC) {
      DC.SetMultiSelect(true);
      DC.Groups()->FullExpand();
      for (int row = 0; row < DC.GetRowCount(); row += 3) DC.ChangeRowSelection(row, true);
    });
    compare();
  }
  CheckControllerInvariants(&pair.Typed);
}

// A child group whose own running sum passes 32 bits while its parent's never does: the child's
// sum is an Int64, the parent's and the footer's an Integer, as the records one by one give.
TEST(TypedSummaryRollUp, AParentWidensOnlyWhereItsOwnRunningSumWould) {
  TPair pair(1);
  pair.Both([](TTestDataController& DC) {
    TcxDataControllerUpdate update(&DC);
    DC.DataStorage()->SetRecordCount(0);
    DC.AddRows({{Integer(-2000000000), Null(), Null(), Null(), Null(), Null(), Variant("a"), 1},
                {Integer(2000000000), Null(), Null(), Null(), Null(), Null(), Variant("a"), 2},
                {Integer(2000000000), Null(), Null(), Null(), Null(), Null(), Variant("a"), 2}});
    for (TcxDataSummaryItems* items :
         {static_cast<TcxDataSummaryItems*>(DC.Summary()->FooterSummaryItems()),
          static_cast<TcxDataSummaryItems*>(DC.Summary()->DefaultGroupSummaryItems())}) {
      TcxDataSummaryItem* item = items->Add();
      item->SetItemLink(DC.GetItem(cInt));
      item->SetKind(skSum);
    }
    DC.Groups()->ChangeGrouping(cGroup1, 0);
    DC.Groups()->ChangeGrouping(cGroup2, 1);
  });
  const TcxDataGroups* groups = pair.Typed.DataControllerInfo()->DataGroups.get();
  ASSERT_EQ(groups->Count(), 3); // "a", then 1 and 2
  EXPECT_EQ(VarType(groups->Items(0).SummaryValues[0]), varInteger);
  EXPECT_EQ(VarType(groups->Items(2).SummaryValues[0]), varInt64);
  EXPECT_EQ(VarType(pair.Typed.Summary()->FooterSummaryValues()[0]), varInteger);
  EXPECT_EQ(groups->Items(0).SummaryValues[0].AsInt64(), 2000000000);
  for (int g = 0; g < groups->Count(); ++g)
    EXPECT_TRUE(SameValue(groups->Items(g).SummaryValues,
                          pair.Plain.DataControllerInfo()->DataGroups->Items(g).SummaryValues));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TypedSummaryPath,
    ::testing::Values(
        TSummaryCase{"OneLevel", {}, 1, false}, TSummaryCase{"TwoLevels", {}, 2, false},
        TSummaryCase{"NullIgnore", {soNullIgnore}, 2, false},
        TSummaryCase{"SelectedRecords", {soSelectedRecords}, 2, false},
        TSummaryCase{"WideSumsAndNaN", {}, 2, true},
        TSummaryCase{"WideSumsNullIgnore", {soNullIgnore}, 1, true},
        TSummaryCase{"FloatSumsInGroups", {}, 1, false, siFloatSumsInGroups},
        TSummaryCase{"FloatSumsInGroupsNullIgnore", {soNullIgnore}, 1, false, siFloatSumsInGroups},
        TSummaryCase{
            "FloatSumsInSelectedGroups", {soSelectedRecords}, 1, false, siFloatSumsInGroups},
        TSummaryCase{"FloatSumsInGroupsSortedWithin", {}, 1, false, siFloatSumsInGroups, true},
        TSummaryCase{"WideSumsInGroups", {}, 1, true, siFloatSumsInGroups},
        TSummaryCase{"RollingTwoLevels", {}, 2, false, siRollingOnly},
        TSummaryCase{"RollingTwoLevelsSortedWithin", {}, 2, true, siRollingOnly, true}),
    [](const ::testing::TestParamInfo<TSummaryCase>& Info) {
      return std::string(Info.param.Name);
    });

} // namespace
