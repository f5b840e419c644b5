// The builder judged by SQLite: trees of rows made through the builder's own edit operations are
// applied to a data controller, and the records it keeps must be the rows SQLite selects with
// the builder's expression text over the same table. Each tree also goes through a filter file
// and must come back with the same expression.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grid/data/cxData.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/data/SqliteJudge.h"
#include "tests/grid/filter/FilterControlTestSupport.h"

namespace {

enum {
  S,
  N,
  F,
  B
}; // B holds Nulls and is only tested for blanks, so SQL's NULL logic never
   // meets a comparison

TEST(FilterBuilderJudge, AppliedTreesSelectWhatSqliteSelects) {
  TLocaleScope locale(LANG_ENGLISH_US); // '.' decimals in the expression
  std::mt19937 rng(4711);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto text = [&](int minLength, int maxLength) {
    std::string s;
    for (int n = minLength + pick(maxLength - minLength + 1); n > 0; --n) s += char('a' + pick(6));
    return s;
  };
  auto pattern = [&] {
    std::string p;
    for (int n = 1 + pick(4); n > 0; --n) {
      const int k = pick(6);
      const char c = k == 0 ? '%' : k == 1 ? '_' : char('a' + pick(6));
      if (c == '%' && !p.empty() && p.back() == '%') continue; // SQL has no '%%' rule
      p += c;
    }
    return p;
  };

  TTestFilterable link(nullptr, 40);
  link.DC.CheckAfterNotifications = false; // checked once per tree below
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "S");
  link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
  link.AddColumn(cxValueTypeClass<TcxFloatValueType>(), "F");
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "B");
  TSqliteJudge db;
  db.Exec("PRAGMA case_sensitive_like = ON");
  db.Exec("CREATE TABLE t (S TEXT, N INTEGER, F REAL, B TEXT)");
  std::vector<std::vector<Variant>> rows;
  for (int r = 0; r < 200; ++r) {
    const std::string s = text(0, 4), b = text(1, 2);
    const int n = pick(11) - 5;
    const double f = (pick(25) - 12) * 0.25;
    const bool blank = pick(3) == 0;
    rows.push_back({Variant(s), Variant(n), Variant(f), blank ? Null() : Variant(b)});
    db.Exec("INSERT INTO t (rowid, S, N, F, B) VALUES (" + std::to_string(r + 1) + ", '" + s +
            "', " + std::to_string(n) + ", " + FloatToStr(f) + ", " +
            (blank ? std::string("NULL") : "'" + b + "'") + ")");
  }
  link.DC.AddRows(rows);

  auto value = [&](int column) -> Variant {
    if (column == S) return Variant(text(0, 3));
    if (column == N) return Variant(pick(13) - 6);
    return Variant((pick(29) - 14) * 0.25);
  };
  TSqlModel model(nullptr);
  model.SetLinkComponent(&link);
  // One condition through the edit operations: item, operator, then its values.
  auto configure = [&](TcxConditionViewInfo* condition) {
    const int column = pick(4);
    model.ChangeItem(condition, column);
    TcxFilterControlOperator op;
    if (column == B) op = pick(2) ? fcoBlanks : fcoNonBlanks;
    else {
      do op = TcxFilterControlOperator(1 + pick(14));
      while (!condition->SupportedOperators().Contains(op) || op == fcoBlanks ||
             op == fcoNonBlanks);
    }
    model.ChangeOperator(condition, op);
    if (op == fcoInList || op == fcoNotInList)
      for (int k = pick(3); k > 0; --k) model.AddValue();
    for (int i = 0; i < condition->Values()->Count(); ++i) {
      TcxValueInfo* v = condition->Values()->Items(i);
      v->Value = op == fcoLike || op == fcoNotLike ? Variant(pattern()) : value(column);
      v->ValueText = v->Value.AsString();
    }
  };
  std::function<void(TcxGroupViewInfo*, int)> fill = [&](TcxGroupViewInfo* group, int depth) {
    for (int n = 1 + pick(3); n > 0; --n) {
      if (depth < 3 && pick(4) == 0) {
        model.SetFocus(group, fhtBoolOperator);
        model.AddGroup(); // the new group with its first condition, focused
        auto* first = static_cast<TcxConditionViewInfo*>(model.FocusedRow());
        TcxGroupViewInfo* inner = first->Parent();
        model.ChangeBoolOperator(inner, TcxFilterBoolOperatorKind(pick(4)));
        configure(first);
        fill(inner, depth + 1);
        continue;
      }
      model.AddCondition(group);
      configure(static_cast<TcxConditionViewInfo*>(model.FocusedRow()));
    }
  };

  int nonTrivial = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    model.Clear();
    model.ChangeBoolOperator(model.Root(), TcxFilterBoolOperatorKind(pick(4)));
    fill(model.Root(), 0);
    if (pick(3) == 0) { // a row removed, as the user may
      model.SetFocus(model.Rows(1 + pick(model.RowCount() - 1)), fhtItem);
      model.RemoveRow();
    }
    const AnsiString expression = model.GetFilterText();

    // Through a filter file and back: the same filter.
    TMemoryStream file;
    model.SaveToStream(&file);
    file.SetPosition(0);
    TSqlModel reloaded(nullptr);
    reloaded.SetLinkComponent(&link);
    reloaded.LoadFromStream(&file);
    ASSERT_EQ(reloaded.GetFilterText(), expression);

    model.ApplyFilter();
    const std::vector<int> kept = link.DC.FilteredRecords();
    const std::vector<int> judged =
        db.Ints("SELECT rowid - 1 FROM t" +
                (expression.empty() ? std::string() : " WHERE " + std::string(expression)) +
                " ORDER BY rowid");
    ASSERT_EQ(kept, judged) << expression;
    // Applying shows what the link keeps: the same filter.
    ASSERT_EQ(model.GetFilterText(), expression);
    nonTrivial += !kept.empty() && kept.size() < rows.size();
    if (trial % 50 == 0) CheckControllerInvariants(&link.DC);
  }
  EXPECT_GT(nonTrivial, 100); // the generator makes filters that tell rows apart
}

} // namespace
