// The compact row store of query snapshots: every kind of value read back as it was put, NULLs,
// and row ids that stay with their rows through inserts and deletes.

#include <gtest/gtest.h>

#include "platform/db/RowStore.h"
#include "platform/rtl/SysUtils.h"

namespace {

using detail::TRowStore;

AnsiString WithNul(AnsiString S) {
  S[4] = '\0';
  return S;
}

TEST(RowStoreTest, ValuesOfEveryKindReadBackAsPut) {
  struct Case {
    TFieldType Type;
    Variant Value;
  };
  const Case cases[] = {
      {ftBoolean, true},
      {ftSmallint, int16_t(-32768)},
      {ftInteger, int32_t(-2000000000)},
      {ftLargeint, static_cast<long long>(9000000000123LL)},
      {ftFloat, 2.5e-300},
      {ftDateTime, Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 5))},
      {ftBCD, Currency::FromRaw(-12345678901234)},
      {ftString, WithNul("Işık Güneş"_a)},
      {ftMemo, AnsiString(70000, 'm')},
      {ftFMTBcd, VarFMTBcdCreate(StrToBcd("123456789012345678.123456"))},
  };
  std::vector<TFieldType> types;
  for (const Case& c : cases) types.push_back(c.Type);
  TRowStore s(types);
  s.AddRows(2);
  for (size_t c = 0; c < std::size(cases); ++c) s.Put(1, int(c), cases[c].Value);
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(FieldTypeNames[cases[c].Type]);
    EXPECT_TRUE(s.Get(0, int(c)).IsNull());
    Variant v = s.Get(1, int(c));
    EXPECT_EQ(VarType(v), VarType(cases[c].Value));
    EXPECT_EQ(VarToStr(v), VarToStr(cases[c].Value));
    s.Put(1, int(c), Null());
    EXPECT_TRUE(s.IsNull(1, int(c)));
  }
}

TEST(RowStoreTest, IdsStayWithTheirRows) {
  TRowStore s({ftInteger, ftString});
  s.AddRows(3);
  for (int r = 0; r < 3; ++r) s.Update(r, {int32_t(r * 10), "r" + IntToStr(r)});
  EXPECT_EQ(s.RowOfId(2), 1);
  s.Insert(1, {int32_t(5), "new"});
  s.Delete(0);
  // rows now: new, r1, r2
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Get(0, 1).AsString(), "new");
  EXPECT_EQ(s.Get(1, 0).AsInteger(), 10);
  EXPECT_EQ(s.RowOfId(1), -1); // the deleted row's id is gone for good
  EXPECT_EQ(s.RowOfId(2), 1);
  EXPECT_EQ(s.RowOfId(3), 2);
  EXPECT_EQ(s.Id(0), 4);
  s.AddRows(1);
  EXPECT_EQ(s.Id(3), 5);
  EXPECT_EQ(s.RowOfId(5), 3);
  s.Update(1, {Null(), "a longer text than before"});
  EXPECT_TRUE(s.Get(1, 0).IsNull());
  EXPECT_EQ(s.Get(1, 1).AsString(), "a longer text than before");
  EXPECT_EQ(s.Get(2, 1).AsString(), "r2");
}

// A value too large for a 16- or 32-bit column widens it: the values before it stay, NULLs too.
TEST(RowStoreTest, AnIntegerTooLargeForItsColumnWidensIt) {
  for (TFieldType t : {ftSmallint, ftInteger}) {
    SCOPED_TRACE(FieldTypeNames[t]);
    TRowStore s({t, ftInteger});
    s.AddRows(4);
    s.PutInt(0, 0, -5);
    s.PutInt(2, 0, 300);
    s.PutInt(0, 1, 7);
    EXPECT_FALSE(s.Widened(0));
    s.PutInt(3, 0, -9000000000LL);
    EXPECT_TRUE(s.Widened(0));
    EXPECT_FALSE(s.Widened(1));
    EXPECT_EQ(s.Get(0, 0).AsInt64(), -5);
    EXPECT_TRUE(s.IsNull(1, 0));
    EXPECT_EQ(s.Get(2, 0).AsInt64(), 300);
    EXPECT_EQ(s.Get(3, 0).AsInt64(), -9000000000LL);
    EXPECT_EQ(s.Get(0, 1).AsInt64(), 7);
  }
}

} // namespace
