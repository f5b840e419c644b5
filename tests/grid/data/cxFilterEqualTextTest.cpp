// "equals" and "does not equal" on stored texts take the text path of a filter pass: the rows
// they keep are the rows the comparison of values keeps, Null, empty, shorter and longer texts,
// letter case and the Turkish letters included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataStorage.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/data/FilterTestSupport.h"

namespace {

TEST(FilterEqualText, KeepsWhatTheValueComparisonKeeps) {
  TTestDataController dc;
  dc.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name");
  dc.AddRows(
      {{"abc"}, {"ABC"}, {"ab"}, {"abd"}, {""}, {Null()}, {"abcd"}, {"ıi"_a}, {"Iİ"_a}, {"IİX"_a}});
  const struct {
    TcxFilterOperatorKind Kind;
    AnsiString Operand;
    bool CaseInsensitive;
    std::vector<int> Kept;
  } cases[] = {
      {foEqual, "abc", false, {0}},
      {foEqual, "abc", true, {0, 1}},
      {foNotEqual, "abc", false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {foNotEqual, "abc", true, {2, 3, 4, 5, 6, 7, 8, 9}},
      {foEqual, "", false, {4}},
      {foEqual, "abcd", false, {6}},
      {foEqual, "ıi"_a, false, {7}},
      {foEqual, "ıi"_a, true, {7, 8}}, // the Turkish upper cases of ı and i
      {foNotEqual, "Iİ"_a, true, {0, 1, 2, 3, 4, 5, 6, 9}},
  };
  TLocaleScope locale(LANG_TURKISH_TR);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Kind) << " " << c.Operand << " " << c.CaseInsensitive);
    dc.Filter()->Clear();
    dc.Filter()->SetOptions(c.CaseInsensitive ? TcxFilterCriteriaOptions{fcoCaseInsensitive}
                                              : TcxFilterCriteriaOptions{});
    dc.Filter()->AddCondition(nullptr, dc.GetItem(0), c.Kind, Variant(c.Operand), c.Operand);
    dc.Filter()->SetActive(true);
    EXPECT_EQ(dc.FilteredRecords(), c.Kept);
  }
}

} // namespace
