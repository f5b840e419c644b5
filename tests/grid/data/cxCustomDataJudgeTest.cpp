// The controller's sort order and group counts judged by SQLite: the same generated rows in the
// controller and in an in-memory table; the record order of a sort by one to three keys (Nulls,
// descending keys) must equal ORDER BY k1 [DESC], ..., rowid, and the deepest groups' sizes the
// counts of GROUP BY in the same order. Both of the controller's comparison paths are judged:
// the raw one (sort keys) and the general one (values compared as variants).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/System.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/data/SqliteJudge.h"

namespace {

using TJudge = TSqliteJudge;

const char* const Columns[] = {"T1", "N", "F", "T2"};

struct TTable {
  TTestDataController DC;
  TJudge Db;
  // LongTexts: some texts share a long Turkish prefix (Windows-1254 bytes above 0x7F), so that
  // the sort keys' prefixes tie and the texts themselves decide. Only for the raw path, whose
  // byte order is SQLite's; the general one compares texts by the locale. Repeated: every text
  // comes from a pool of Pool long ones, so that each repeats on many rows (the raw path then
  // orders them by their ranks among the distinct texts). Rows past the raw path's sample
  // (tens of thousands) make it judge from a sample whether the texts repeat: with a pool of a
  // few thousand they do; without a pool, texts of up to ten letters of the whole alphabet
  // hardly ever repeat, and the texts themselves decide.
  TTable(bool MixedCase, bool LongTexts, bool Repeated = false, int Rows = 300, int Pool = 12) {
    DC.CheckAfterNotifications = false; // checked once per trial below
    DC.AddColumn(cxValueTypeClass<TcxStringValueType>(), "T1");
    DC.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
    DC.AddColumn(cxValueTypeClass<TcxFloatValueType>(), "F");
    DC.AddColumn(cxValueTypeClass<TcxStringValueType>(), "T2");
    Db.Exec("CREATE TABLE t (T1 TEXT, N INTEGER, F REAL, T2 TEXT)");
    std::mt19937 rng(MixedCase ? 11 : 7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::string prefixes[] = {"Çalışma "_a, "Çalışmalı"_a, "Çalış"_a};
    const bool many = Rows > 1000;
    std::vector<std::string> pool;
    for (int i = 0; i < Pool; ++i)
      pool.push_back(prefixes[size_t(i % 3)] +
                     (many ? std::to_string(i * 7919 % Pool)
                           : std::string(size_t(1 + i / 3), char('a' + i % 4))));
    auto text = [&] {
      if (Repeated) return pool[size_t(pick(Pool))];
      std::string s;
      if (LongTexts && pick(3) == 0) s = prefixes[pick(3)];
      for (int n = pick(many ? 11 : 4); n > 0; --n)
        s += char((MixedCase && pick(2) ? 'A' : 'a') + pick(many ? 26 : 4));
      return s;
    };
    std::vector<std::vector<Variant>> rows;
    Db.Exec("BEGIN");
    for (int r = 0; r < Rows; ++r) {
      std::vector<Variant> row(4);
      std::string sql = "INSERT INTO t (rowid, T1, N, F, T2) VALUES (" + std::to_string(r + 1);
      for (int c = 0; c < 4; ++c) {
        if (pick(7) == 0) {
          row[size_t(c)] = Null();
          sql += ", NULL";
          continue;
        }
        switch (c) {
        case 1: {
          const int n = pick(9) - 4;
          row[1] = n;
          sql += ", " + std::to_string(n);
          break;
        }
        case 2: {
          const double f = (pick(9) - 4) * 0.5;
          row[2] = f;
          char buf[32];
          std::snprintf(buf, sizeof buf, "%.1f", f);
          sql += std::string(", ") + buf;
          break;
        }
        default: {
          const std::string s = text();
          row[size_t(c)] = Variant(s);
          sql += ", '" + s + "'";
        }
        }
      }
      Db.Exec(sql + ")");
      rows.push_back(std::move(row));
    }
    Db.Exec("COMMIT");
    DC.AddRows(rows);
  }
};

struct TTrial {
  std::vector<int> Keys;
  std::vector<bool> Descending;
  std::string OrderBy(bool NoCase) const {
    std::string sql;
    for (size_t i = 0; i < Keys.size(); ++i) {
      sql += (i ? ", " : "") + std::string(Columns[Keys[i]]);
      if (NoCase && (Keys[i] == 0 || Keys[i] == 3)) sql += " COLLATE NOCASE";
      if (Descending[i]) sql += " DESC";
    }
    return sql;
  }
};

TTrial RandomTrial(std::mt19937& Rng) {
  std::vector<int> columns = {0, 1, 2, 3};
  std::shuffle(columns.begin(), columns.end(), Rng);
  TTrial trial;
  const int count = 1 + int(Rng() % 3);
  for (int i = 0; i < count; ++i) {
    trial.Keys.push_back(columns[size_t(i)]);
    trial.Descending.push_back(Rng() % 2 == 0);
  }
  return trial;
}

// The sorting of a trial through the controller's operations, from a clean state.
void Apply(TTestDataController& DC, const TTrial& Trial, bool Group) {
  TcxDataControllerUpdate update(&DC);
  for (int i = 0; i < DC.GetItemCount(); ++i) DC.Groups()->ChangeGrouping(i, -1);
  DC.ClearSorting(false);
  for (size_t i = 0; i < Trial.Keys.size(); ++i) {
    DC.SetSortOrderOf(Trial.Keys[i], Trial.Descending[i] ? soDescending : soAscending);
    if (Group) DC.Groups()->ChangeGrouping(Trial.Keys[i], int(i));
  }
}

struct TJudgeCase {
  const char* Name;
  bool MixedCase;        // texts of both cases, compared without case (dcoCaseInsensitive)
  bool General;          // every key compared as values (the general comparison)
  bool Repeated = false; // texts from a pool of long ones (see TTable)
  int Rows = 300;
  int Pool = 12;
  int Trials = 40;
};

class SortJudge : public ::testing::TestWithParam<TJudgeCase> {};

TEST_P(SortJudge, RowOrderEqualsOrderBy) {
  const TJudgeCase c = GetParam();
  TTable table(c.MixedCase, !c.MixedCase && !c.General, c.Repeated, c.Rows, c.Pool);
  TTestDataController& dc = table.DC;
  if (c.MixedCase) dc.SetOptions(dc.GetOptions() + TcxDataControllerOptions{dcoCaseInsensitive});
  if (c.General)
    for (int i = 0; i < dc.GetItemCount(); ++i) dc.ChangeItemNeedsConversion(i, true);
  std::mt19937 rng(2024);
  for (int trial = 0; trial < c.Trials; ++trial) {
    const TTrial t = RandomTrial(rng);
    SCOPED_TRACE(t.OrderBy(c.MixedCase));
    Apply(dc, t, false);
    const std::vector<int> expected =
        table.Db.Ints("SELECT rowid - 1 FROM t ORDER BY " + t.OrderBy(c.MixedCase) + ", rowid");
    ASSERT_EQ(dc.FilteredRecords(), expected);
    CheckControllerInvariants(&dc);
  }
}

TEST_P(SortJudge, GroupSizesEqualGroupBy) {
  const TJudgeCase c = GetParam();
  TTable table(c.MixedCase, !c.MixedCase && !c.General, c.Repeated, c.Rows, c.Pool);
  TTestDataController& dc = table.DC;
  if (c.MixedCase) dc.SetOptions(dc.GetOptions() + TcxDataControllerOptions{dcoCaseInsensitive});
  if (c.General)
    for (int i = 0; i < dc.GetItemCount(); ++i) dc.ChangeItemNeedsConversion(i, true);
  std::mt19937 rng(99);
  for (int trial = 0; trial < c.Trials * 3 / 4; ++trial) {
    TTrial t = RandomTrial(rng);
    t.Keys.resize(std::min<size_t>(t.Keys.size(), 2));
    t.Descending.resize(t.Keys.size());
    SCOPED_TRACE(t.OrderBy(c.MixedCase));
    Apply(dc, t, true);
    std::string groupBy;
    for (size_t i = 0; i < t.Keys.size(); ++i)
      groupBy += (i ? ", " : "") + std::string(Columns[t.Keys[i]]) +
                 (c.MixedCase && (t.Keys[i] == 0 || t.Keys[i] == 3) ? " COLLATE NOCASE" : "");
    const std::vector<int> expected = table.Db.Ints("SELECT count(*) FROM t GROUP BY " + groupBy +
                                                    " ORDER BY " + t.OrderBy(c.MixedCase));
    const TcxDataGroups* groups = dc.DataControllerInfo()->DataGroups.get();
    std::vector<int> sizes;
    for (int g = 0; g < groups->Count(); ++g)
      if (groups->Items(g).Level == groups->LevelCount() - 1)
        sizes.push_back(groups->ChildCount(g));
    ASSERT_EQ(sizes, expected);
    EXPECT_EQ(
        dc.Groups()->GetChildCount(-1),
        table.Db.Ints("SELECT count(DISTINCT " + std::string(Columns[t.Keys[0]]) +
                      (c.MixedCase && (t.Keys[0] == 0 || t.Keys[0] == 3) ? " COLLATE NOCASE" : "") +
                      ") + (count(*) > count(" + Columns[t.Keys[0]] + ")) FROM t")[0]);
    CheckControllerInvariants(&dc);
  }
}

// Sorts in turn over the records a filter keeps, few and far apart (N = 4) or most (N >= -3):
// each sort starts from the order the one before left.
TEST(SortJudgeFiltered, RowOrderEqualsWhereOrderBy) {
  TTable table(false, false, true);
  TTestDataController& dc = table.DC;
  std::mt19937 rng(77);
  for (const auto& [kind, value, where] :
       {std::tuple{foEqual, 4, "N = 4"}, std::tuple{foGreaterEqual, -3, "N >= -3"}}) {
    dc.Filter()->Clear();
    dc.Filter()->AddCondition(nullptr, dc.GetItem(1), kind, Variant(value), "");
    dc.Filter()->SetActive(true);
    for (int trial = 0; trial < 12; ++trial) {
      const TTrial t = RandomTrial(rng);
      SCOPED_TRACE(std::string(where) + " ORDER BY " + t.OrderBy(false));
      Apply(dc, t, false);
      ASSERT_EQ(dc.FilteredRecords(),
                table.Db.Ints("SELECT rowid - 1 FROM t WHERE " + std::string(where) + " ORDER BY " +
                              t.OrderBy(false) + ", rowid"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SortJudge,
    ::testing::Values(TJudgeCase{"Raw", false, false}, TJudgeCase{"General", false, true},
                      TJudgeCase{"CaseInsensitive", true, false},
                      TJudgeCase{"RepeatedLongTexts", false, false, true},
                      TJudgeCase{"ManyDistinctTexts", false, false, false, 40000, 0, 8},
                      TJudgeCase{"ManyRepeatedTexts", false, false, true, 40000, 3000, 8}),
    [](const ::testing::TestParamInfo<TJudgeCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------------------------
// The controller's filter judged by SQLite: random AND and OR trees of conditions on two text
// columns and a number column, the criteria's own expression run as the WHERE clause. The texts
// are read where they are stored; the cases cover letter case (compared exactly, and without
// case over ASCII letters, as SQLite's NOCASE folds only those), the Turkish letters ı, i, I and
// İ (Windows-1254 bytes above 0x7F, given to SQLite as UTF-8, whose LIKE reads characters so),
// empty texts, Nulls and text operands on the number column.
// T1 holds Nulls and is asked only what SQL's three-valued logic answers alike (= and LIKE of a
// pattern with a letter); T2 holds no Nulls and takes <> and NOT LIKE too.

struct TFilterJudgeCase {
  const char* Name;
  bool CaseInsensitive;
};

class FilterJudge : public ::testing::TestWithParam<TFilterJudgeCase> {};

TEST_P(FilterJudge, FilteredRecordsEqualWhere) {
  const bool noCase = GetParam().CaseInsensitive;
  TLocaleScope locale(LANG_TURKISH_TR);
  TTestDataController dc;
  dc.CheckAfterNotifications = false;
  dc.AddColumn(cxValueTypeClass<TcxStringValueType>(), "T1");
  dc.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
  dc.AddColumn(cxValueTypeClass<TcxStringValueType>(), "T2");
  TJudge db;
  const std::string collate = noCase ? " COLLATE NOCASE" : "";
  db.Exec("CREATE TABLE t (T1 TEXT" + collate + ", N INTEGER, T2 TEXT" + collate + ")");
  db.Exec(noCase ? "PRAGMA case_sensitive_like = OFF" : "PRAGMA case_sensitive_like = ON");
  std::mt19937 rng(noCase ? 5 : 3);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::string> letters =
      noCase ? std::vector<std::string>{"a", "b", "A", "B"}
             : std::vector<std::string>{"a", "b", "ı"_a, "i", "I", "İ"_a};
  auto text = [&](int MinLength) {
    std::string s;
    for (int n = MinLength + pick(4 - MinLength); n > 0; --n)
      s += letters[size_t(pick(int(letters.size())))];
    return s;
  };
  std::vector<std::vector<Variant>> rows;
  for (int r = 0; r < 300; ++r) {
    const bool null = pick(6) == 0;
    const std::string t1 = text(0), t2 = text(0);
    const int n = pick(7) - 3;
    rows.push_back({null ? Null() : Variant(t1), Variant(n), Variant(t2)});
    db.Exec("INSERT INTO t (rowid, T1, N, T2) VALUES (" + std::to_string(r + 1) + ", " +
            (null ? std::string("NULL") : "'" + Cp1254ToUtf8(t1) + "'") + ", " + std::to_string(n) +
            ", '" + Cp1254ToUtf8(t2) + "')");
  }
  dc.AddRows(rows);
  dc.Filter()->SetOptions(noCase ? TcxFilterCriteriaOptions{fcoCaseInsensitive}
                                 : TcxFilterCriteriaOptions{});
  auto pattern = [&] {
    std::string p = pick(2) ? "%" : "";
    p += text(1);
    if (pick(2)) p += "%";
    return p;
  };
  auto addCondition = [&](TcxFilterCriteriaItemList* Group) {
    const int column = pick(3);
    TcxFilterOperatorKind kind = foEqual;
    Variant operand;
    switch (column) {
    case 0: // T1, with Nulls
      kind = pick(2) ? foLike : foEqual;
      operand = Variant(kind == foLike ? pattern() : text(0));
      break;
    case 1: { // N: numbers, and texts of numbers
      const TcxFilterOperatorKind kinds[] = {foEqual, foLess, foGreaterEqual, foBetween};
      kind = kinds[pick(4)];
      operand = kind == foBetween ? VarArrayOfPair(Variant(pick(7) - 3), Variant(pick(7) - 3))
                : pick(3) == 0    ? Variant(AnsiString(std::to_string(pick(7) - 3)))
                                  : Variant(pick(7) - 3);
      break;
    }
    default: { // T2, no Nulls
      const TcxFilterOperatorKind kinds[] = {foEqual, foNotEqual, foLike, foNotLike};
      kind = kinds[pick(4)];
      operand = kind == foLike || kind == foNotLike ? Variant(pattern()) : Variant(text(0));
    }
    }
    dc.Filter()->AddCondition(Group, dc.GetItem(column), kind, operand, "");
  };
  int nonTrivial = 0;
  for (int trial = 0; trial < 150; ++trial) {
    {
      TcxFilterCriteriaUpdate update(dc.Filter());
      dc.Filter()->Clear();
      dc.Filter()->Root()->SetBoolKind(pick(2) ? fboAnd : fboOr);
      for (int n = 1 + pick(3); n > 0; --n) {
        if (pick(4) == 0) {
          TcxFilterCriteriaItemList* group =
              dc.Filter()->Root()->AddItemList(pick(2) ? fboAnd : fboOr);
          for (int m = 1 + pick(3); m > 0; --m) addCondition(group);
        } else {
          addCondition(dc.Filter()->Root());
        }
      }
      dc.Filter()->SetActive(true);
    }
    const std::string expression = dc.Filter()->GetFilterExpression();
    SCOPED_TRACE(expression);
    const std::vector<int> expected =
        db.Ints("SELECT rowid - 1 FROM t WHERE " + Cp1254ToUtf8(expression) + " ORDER BY rowid");
    nonTrivial += !expected.empty() && expected.size() < rows.size();
    ASSERT_EQ(dc.FilteredRecords(), expected);
  }
  EXPECT_GT(nonTrivial, 50);
}

INSTANTIATE_TEST_SUITE_P(Texts, FilterJudge,
                         ::testing::Values(TFilterJudgeCase{"ExactCase", false},
                                           TFilterJudgeCase{"CaseInsensitive", true}),
                         [](const ::testing::TestParamInfo<TFilterJudgeCase>& Info) {
                           return std::string(Info.param.Name);
                         });

} // namespace
