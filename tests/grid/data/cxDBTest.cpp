// Field-name helpers, the adapter registry and the SQL null operators; and the outside judge of
// the expression texts: each generated criteria's expression run as a SQLite WHERE clause over the
// same rows must select exactly the rows the criteria's own evaluation passes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "grid/data/cxDB.h"
#include "grid/data/cxDBFilter.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/data/FilterTestSupport.h"
#include "tests/grid/data/SqliteJudge.h"

namespace {
// A small dataset class tree for the registry: DataSet <- Table, DataSet <- Query <- SubQuery.
class TTestDataSet : public TObject {
  DECLARE_CLASS(TTestDataSet, TObject)
};
// Gets no registry entry of its own in these tests, so a lookup for it has to fall back on the
// entry of its ancestor.
class TTestTable : public TTestDataSet {
  DECLARE_CLASS(TTestTable, TTestDataSet)
};
class TTestQuery : public TTestDataSet {
  DECLARE_CLASS(TTestQuery, TTestDataSet)
};
class TTestSubQuery : public TTestQuery {
  DECLARE_CLASS(TTestSubQuery, TTestQuery)
};
// A second adapter class, so that an unregistration naming the wrong adapter can be told from one
// naming the right one.
class TOtherAdapter : public TcxDBFilterOperatorAdapter {
  DECLARE_CLASS(TOtherAdapter, TcxDBFilterOperatorAdapter)
};
} // namespace

// These stand at global scope, where the names of the unnamed namespace above are still visible.
// The dataset classes are made directly as locals; the adapter takes the factory form because the
// registry is given its class rather than an instance.
IMPLEMENT_CLASS(TTestDataSet, TObject)
IMPLEMENT_CLASS(TTestTable, TTestDataSet)
IMPLEMENT_CLASS(TTestQuery, TTestDataSet)
IMPLEMENT_CLASS(TTestSubQuery, TTestQuery)
IMPLEMENT_CLASS_FACTORY(TOtherAdapter, TcxDBFilterOperatorAdapter)

namespace {

TEST(DBHelpers, FieldNames) {
  // A name with a space, a leading digit or a bracket is wrapped, and so is an empty one. A
  // closing bracket inside is doubled, so a]b becomes [a]]b].
  const struct {
    const char* In;
    const char* Out;
  } quoting[] = {{"NAME", "NAME"}, {"_x1", "_x1"},    {"Order Date", "[Order Date]"},
                 {"1st", "[1st]"}, {"a]b", "[a]]b]"}, {"", "[]"}};
  for (const auto& c : quoting) {
    AnsiString name = c.In;
    QuoteFieldNameIfNeeded(name);
    EXPECT_EQ(name, c.Out);
  }
  EXPECT_TRUE(SameTextUpper("ışık"_a, "IŞIK"_a));
  EXPECT_FALSE(SameTextUpper("a", "b"));

  // A trailing separator opens no further name, so "A;" counts one, while a blank between two
  // separators counts: " A ; ;B" gives three.
  const struct {
    const char* Names;
    bool Multiple;
    int Count;
  } lists[] = {
      {"A;B", true, 2}, {"A", false, 1}, {"A;", false, 1}, {" A ; ;B", true, 3}, {"", false, 0}};
  for (const auto& c : lists) {
    SCOPED_TRACE(c.Names);
    EXPECT_EQ(HasMultipleFieldNames(c.Names), c.Multiple);
    EXPECT_EQ(GetFieldNamesCount(c.Names), c.Count);
  }
  TStringList list;
  // The earlier entry shows that the list is replaced: appending would leave four entries, not
  // three.
  list.Add("old");
  GetFieldNamesList(" A ; ;B", &list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "A");
  EXPECT_EQ(list[1], "");
  EXPECT_EQ(list[2], "B");
}

TEST(DBAdapters, RegistryOrdersAncestorsFirst) {
  TcxDBAdapterList list;
  // Registered descendant first, then ancestor, then the deepest class. Plain appending would give
  // query, base, sub, so the order checked below can come only from sorting by ancestry.
  auto* query =
      list.RegisterAdapter(TTestQuery::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
  auto* base =
      list.RegisterAdapter(TTestDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
  auto* sub = list.RegisterAdapter(TTestSubQuery::StaticClass(), TOtherAdapter::StaticClass());
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0), base); // before its descendant's entry
  EXPECT_EQ(list.Items(1), query);
  EXPECT_EQ(list.Items(2), sub); // after its ancestor's
  TTestTable table;
  TTestSubQuery subQuery;
  TTestQuery plainQuery;
  TObject other;
  // The nearest registered class wins: the table falls back on the base entry, while the two query
  // classes get their own entries although the base entry comes earlier in the list.
  EXPECT_EQ(list.FindAdapter(&table), base);
  EXPECT_EQ(list.FindAdapter(&subQuery), sub);
  EXPECT_EQ(list.FindAdapter(&plainQuery), query);
  EXPECT_EQ(list.FindAdapter(&other), nullptr);
  EXPECT_EQ(list.FindAdapter(nullptr), nullptr);
  // Starts at a value that is no valid position, so the 0 checked below proves that a failed
  // search also writes the index.
  int index = 7;
  EXPECT_FALSE(list.FindAdapterIndex(TObject::StaticClass(), index));
  EXPECT_EQ(index, 0); // the lowest descendant entry
  list.UnregisterAdapter(TTestSubQuery::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
  EXPECT_EQ(list.Count(), 3); // another adapter class: kept
  list.UnregisterAdapter(TTestSubQuery::StaticClass(), TOtherAdapter::StaticClass());
  EXPECT_EQ(list.Count(), 2);
  // With its own entry gone, the subquery falls back on its parent's entry, not on the base one.
  EXPECT_EQ(list.FindAdapter(&subQuery), query);
}

// Only a buildable adapter class is registered: a class of another family or an abstract one
// is refused and leaves the list as it was.
TEST(DBAdapters, OnlyABuildableAdapterClassIsRegistered) {
  TcxDBAdapterList list;
  EXPECT_THROW(list.RegisterAdapter(TTestQuery::StaticClass(), TTestQuery::StaticClass()),
               EInvalidCast);
  EXPECT_THROW(list.RegisterAdapter(TTestQuery::StaticClass(), TcxDBAdapterItem::StaticClass()),
               EInvalidOperation);
  // The adapter class is one the registry accepts elsewhere, so the null dataset class alone
  // causes this refusal.
  EXPECT_THROW(list.RegisterAdapter(nullptr, TcxDBAdapterItemClass::Of<TOtherAdapter>()),
               EInvalidOperation);
  EXPECT_EQ(list.Count(), 0);
}

// Conditions of a dataset: the null operators adapted through the registry.
class TDataSetCriteria;
class TDataSetCondition : public TTestCondition {
public:
  using TTestCondition::TTestCondition;
  TcxFilterOperatorClass GetFilterOperatorClass() override;
};

class TDataSetCriteria : public TTestCriteria {
public:
  // Not owned: the caller keeps the dataset alive as long as the criteria. Null means that no
  // dataset is involved and the operators stay unadapted.
  const TObject* DataSet = nullptr;
  // Makes the conditions of this criteria TDataSetCondition objects, which the cast in
  // GetFilterOperatorClass relies on.
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override {
    return new TDataSetCondition(Parent, DisplayText, Operand, Kind, LinkedObject);
  }
};

// Starts from the operator class the base picks, then lets the adapter registered for the dataset
// replace it through result. It is defined here because it needs the complete TDataSetCriteria.
TcxFilterOperatorClass TDataSetCondition::GetFilterOperatorClass() {
  TcxFilterOperatorClass result = TTestCondition::GetFilterOperatorClass();
  const TObject* dataSet = static_cast<TDataSetCriteria*>(OwnerCriteria())->DataSet;
  if (auto* adapter = GetDBFilterOperatorAdapter(dataSet))
    adapter->AdaptOperatorClass(this, dataSet, result);
  return result;
}

// FilterOperatorAdapters() is shared by the whole program, so the entry is tied to a scope: the
// destructor removes it even when a test returns early on a fatal assertion. The pair of classes
// must be the same in both calls, as an entry under another adapter class is kept.
struct TAdapterRegistration {
  TAdapterRegistration() {
    FilterOperatorAdapters()->RegisterAdapter(TTestDataSet::StaticClass(),
                                              TcxDBFilterOperatorAdapter::StaticClass());
  }
  ~TAdapterRegistration() {
    FilterOperatorAdapters()->UnregisterAdapter(TTestDataSet::StaticClass(),
                                                TcxDBFilterOperatorAdapter::StaticClass());
  }
};

TEST(DBAdapters, QueriesWriteIsNull) {
  TAdapterRegistration registration;
  TTestTable table;
  TTestSubQuery query;
  // The adapter is registered for the common ancestor, so it is found for the table too; the
  // table's unchanged "= NULL" shows that the adapter itself tells queries from other datasets.
  const struct {
    const char* Name;
    const TObject* DataSet;
    const char* Expression;
  } cases[] = {{"query", &query, "(NAME IS NULL) AND (NAME IS NOT NULL)"},
               {"table", &table, "(NAME = NULL) AND (NAME <> NULL)"},
               {"no dataset", nullptr, "(NAME = NULL) AND (NAME <> NULL)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataSetCriteria criteria;
    criteria.DataSet = c.DataSet;
    TTestColumn* name = criteria.AddColumn("NAME");
    criteria.AddCondition(nullptr, name, foEqual, Null(), "");
    criteria.AddCondition(nullptr, name, foNotLike, Null(), "");
    EXPECT_EQ(criteria.GetFilterExpression(), c.Expression);
    // The first condition can pass just the null row and the second just "x", so joined by AND
    // they pass neither.
    criteria.Rows = {{Null()}, {"x"}};
    EXPECT_EQ(criteria.MatchingRows(), std::vector<int>{}); // never both
  }
}

// ---------------------------------------------------------------------------------------------
// The SQLite judge.

using TSqlite = TSqliteJudge;

TEST(SqliteJudge, ExpressionsSelectTheSameRows) {
  TLocaleScope locale(LANG_ENGLISH_US); // '.' decimals in the expression
  TAdapterRegistration registration;
  TTestQuery query;
  // A fixed seed repeats the same rows and filters on each run with the same standard library, so
  // a failure can be reproduced.
  std::mt19937 rng(4242);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // Both lengths are inclusive. The letters run from a to h: few enough for frequent matches, and
  // with no quote that would need escaping in the SQL.
  auto text = [&](int minLength, int maxLength) {
    std::string s;
    for (int n = minLength + pick(maxLength - minLength + 1); n > 0; --n) s += char('a' + pick(8));
    return s;
  };
  // Makes one to four draws. A skipped draw shortens the pattern, but the first is kept whatever
  // it is, so the result is not empty.
  auto pattern = [&]() {
    std::string p;
    for (int n = 1 + pick(4); n > 0; --n) {
      const int k = pick(6);
      const char c = k == 0 ? '%' : k == 1 ? '_' : char('a' + pick(8));
      if (c == '%' && !p.empty() && p.back() == '%') continue; // SQL has no '%%' rule
      p += c;
    }
    return p;
  };

  TDataSetCriteria rowsOwner;
  rowsOwner.DataSet = &query;
  TSqlite db;
  db.Exec("PRAGMA case_sensitive_like = ON");
  db.Exec("CREATE TABLE t (S TEXT, N INTEGER, F REAL, T TEXT)");
  for (int r = 0; r < 200; ++r) {
    const std::string s = text(0, 4), t = text(1, 3);
    const int n = pick(11) - 5;
    // Multiples of 0.25 from -3 to 3 are exact in binary and in short decimal text, so equality
    // survives the trip through SQL.
    const double f = (pick(25) - 12) * 0.25;
    rowsOwner.Rows.push_back({Variant(s), Variant(n), Variant(f), Variant(t)});
    // The rowid is the row's index plus one; the query below subtracts it again.
    db.Exec("INSERT INTO t (rowid, S, N, F, T) VALUES (" + std::to_string(r + 1) + ", '" + s +
            "', " + std::to_string(n) + ", " + FloatToStr(f) + ", '" + t + "')");
  }

  const char* const names[4] = {"S", "N", "F", "T"};
  // Operands reach past the stored values: N holds -5 to 5 but is asked for -6 to 6, and F goes to
  // 3.5 either way, so ranges and comparisons also meet values no row has.
  auto operand = [&](int column) -> Variant {
    if (column == 0 || column == 3) return Variant(text(0, 3));
    if (column == 1) return Variant(pick(13) - 6);
    return Variant((pick(29) - 14) * 0.25);
  };
  int nonTrivial = 0;
  for (int i = 0; i < 400; ++i) {
    TDataSetCriteria criteria;
    criteria.DataSet = &query;
    for (const char* name : names) criteria.AddColumn(name);
    criteria.Rows = rowsOwner.Rows;
    // A std::function, because the lambda calls itself for nested groups. Each group gets one to
    // three entries, and groups nest at most three levels below the root.
    std::function<void(TcxFilterCriteriaItemList*, int)> fill = [&](TcxFilterCriteriaItemList* g,
                                                                    int depth) {
      for (int n = 1 + pick(3); n > 0; --n) {
        if (depth < 3 && pick(4) == 0) {
          fill(g->AddItemList(TcxFilterBoolOperatorKind(pick(4))), depth + 1);
          continue;
        }
        const int column = pick(4);
        TTestColumn* item = criteria.Columns[size_t(column)].get();
        const bool isText = column == 0 || column == 3;
        // Draws by number among the first twelve enumerators, so reordering or extending the
        // enumeration changes what is covered here.
        auto kind = TcxFilterOperatorKind(pick(12));
        if ((kind == foLike || kind == foNotLike) && !isText) kind = foEqual;
        Variant value;
        switch (kind) {
        case foLike:
        case foNotLike: value = Variant(pattern()); break;
        case foBetween:
        // The bounds are drawn independently, so the first may exceed the second; both sides must
        // agree on such reversed ranges too.
        case foNotBetween: value = VarArrayOfPair(operand(column), operand(column)); break;
        case foInList:
        case foNotInList: {
          std::vector<Variant> items;
          for (int k = 1 + pick(3); k > 0; --k) items.push_back(operand(column));
          value = VarArrayOf(items);
          break;
        }
        default: // a Null operand only where it means IS NULL / IS NOT NULL
          value =
              (kind == foEqual || kind == foNotEqual) && pick(8) == 0 ? Null() : operand(column);
          break;
        }
        g->AddItem(item, kind, value, "");
      }
    };
    criteria.Root()->SetBoolKind(TcxFilterBoolOperatorKind(pick(4)));
    fill(criteria.Root(), 0);
    if (i % 2) criteria.EnableTextViews(); // every other criteria reads its texts in place
    const AnsiString expression = criteria.GetFilterExpression();
    const std::vector<int> expected = criteria.MatchingRows();
    // Counts a filter that passes some rows but not all; one passing none or all would agree with
    // SQLite too easily.
    nonTrivial += !expected.empty() && expected.size() < criteria.Rows.size();
    // Sorted by rowid and shifted to start at 0, the result compares directly with the row indexes
    // from MatchingRows.
    const std::vector<int> judged =
        db.Ints("SELECT rowid - 1 FROM t WHERE " + expression + " ORDER BY rowid");
    ASSERT_EQ(judged, expected) << expression;
  }
  EXPECT_GT(nonTrivial, 100); // the generator makes filters that tell rows apart
}

} // namespace
