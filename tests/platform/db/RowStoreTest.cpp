// The compact row store of query snapshots: every kind of value read back as it was put, NULLs,
// and row ids that stay with their rows through inserts and deletes.

#include <gtest/gtest.h>

#include <memory>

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

// A new store takes a spare store's blocks column by column: every new row starts NULL, what is
// put reads back, nothing of the spare's values shows, and the spare is left empty. Columns of
// the same place and kind keep the rows the blocks held.
TEST(RowStoreTest, ANewStoreTakesTheBlocksOfASpareOne) {
  auto spare = std::make_unique<TRowStore>(
      std::vector<TFieldType>{ftInteger, ftString, ftFloat, ftString, ftMemo});
  spare->AddRows(5000);
  for (int r = 0; r < 5000; ++r) {
    spare->PutInt(r, 0, r);
    spare->PutText(r, 1, "eski", 4);
    spare->PutDouble(r, 2, r / 2.0);
    spare->Put(r, 4, Variant(AnsiString("not")));
  }
  TRowStore s({ftInteger, ftString, ftLargeint, ftFloat, ftString, ftBoolean}, spare.get());
  EXPECT_EQ(spare->Count(), 0);
  EXPECT_EQ(spare->ColumnCount(), 0);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Reserved(), 0); // the last columns have no blocks of the spare's
  s.AddRows(3);
  for (int c = 0; c < s.ColumnCount(); ++c)
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(s.Get(r, c).IsNull()) << c << " " << r;
  s.PutInt(0, 0, 7);
  s.PutText(1, 1, "yeni", 4);
  s.PutInt(2, 2, 9000000000LL);
  s.PutDouble(0, 3, -1.5);
  s.PutText(2, 4, "üç"_a.data(), "üç"_a.size());
  s.PutInt(1, 5, 1);
  EXPECT_EQ(s.Get(0, 0).AsInteger(), 7);
  EXPECT_EQ(s.Get(1, 1).AsString(), "yeni");
  EXPECT_EQ(s.Get(2, 2).AsInt64(), 9000000000LL);
  EXPECT_EQ(s.Get(0, 3).AsDouble(), -1.5);
  EXPECT_EQ(s.Get(2, 4).AsString(), "üç"_a);
  EXPECT_TRUE(s.Get(1, 5).AsBoolean());
  EXPECT_TRUE(s.Get(0, 1).IsNull());
  EXPECT_TRUE(s.Get(1, 4).IsNull());

  TRowStore same({ftInteger, ftString, ftLargeint, ftFloat, ftString, ftBoolean}, &s);
  EXPECT_GE(same.Reserved(), 3);
  EXPECT_EQ(same.Count(), 0);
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
