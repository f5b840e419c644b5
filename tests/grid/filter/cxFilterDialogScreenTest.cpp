// The custom filter dialog on the private X server, worked only by injected clicks and keys
// through the real message loop: two conditions on one column are chosen and typed, joined by
// OR, and OK filters the records as SQLite selects them with the filter's expression text. The
// screen shows the dialog as its headless capture and its golden picture do.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxFilter.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterDialog.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/data/SqliteJudge.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/grid/filter/FilterScreenScript.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

class CustomFilterDialogScreenTest : public FormsTest {};

TEST_F(CustomFilterDialogScreenTest, TwoConditionsTypedAndJoinedByOrFilterAsSqliteDoes) {
  TPrivateDisplay screen(800, 600);
  if (!screen.StartDisplayOnly("; the dialog is not shown on a display")) return;
  InjectMouse(790, 590);

  TTestFilterable link;
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                 std::make_unique<TcxTextEditProperties>(nullptr));
  const int count = link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                                   std::make_unique<TcxTextEditProperties>(nullptr));
  TSqliteJudge db;
  db.Exec("CREATE TABLE t (Name TEXT, Count INTEGER)");
  const std::vector<std::pair<const char*, int>> data = {
      {"ab", 1}, {"b", 5}, {"abc", 10}, {"c", 2}, {"a", 8}, {"bb", 3}, {"ax", 0}, {"d", 12}};
  std::vector<std::vector<Variant>> rows;
  for (size_t i = 0; i < data.size(); ++i) {
    rows.push_back({Variant(data[i].first), Variant(data[i].second)});
    db.Exec("INSERT INTO t (rowid, Name, Count) VALUES (" + std::to_string(i + 1) + ", '" +
            data[i].first + "', " + std::to_string(data[i].second) + ")");
  }
  link.DC.AddRows(rows);

  auto dialog = [] { return dynamic_cast<TcxFilterDialog*>(Screen->ActiveForm()); };
  auto text = [](TcxCustomEdit* Edit) {
    AnsiString t;
    Edit->GetDisplayText(t);
    return t;
  };
  // The keyboard focus is in C's window or in one of its inner windows.
  auto focusedIn = [](TWinControl* C) {
    const HWND focus = GetFocus();
    return focus && (focus == C->Handle() || IsChild(C->Handle(), focus));
  };
  // A click on a combo box's button drops its list down; a click on a row picks it.
  using TStep = TScreenScript::TStep;
  auto open = [&](const char* What, std::function<TcxComboBox*()> Combo) {
    return TStep{What,
                 [&, Combo] {
                   // A fixed list drops down on a click into its text.
                   screen.ClickAt(Combo()->InnerTextEdit(), TPoint(20, 6));
                 },
                 [Combo] { return Combo()->DroppedDown(); }};
  };
  auto pick = [&](const char* What, std::function<TcxComboBox*()> Combo, int Row,
                  TcxFilterControlOperator Expected) {
    return TStep{What,
                 [&, Combo, Row] {
                   TcxCustomEditListBox* list = Combo()->GetLookupData()->GetListBox();
                   const TRect r = list->ItemRect(Row);
                   screen.ClickAt(list, TPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
                 },
                 [&, Combo, Expected] {
                   return !Combo()->DroppedDown() &&
                          dialog()->SelectedOperator(Combo()) == Expected;
                 }};
  };
  TScreenScript script;
  script.OnFail = [&] {
    if (TcxFilterDialog* d = dialog())
      ADD_FAILURE() << "operators " << int(d->SelectedOperator(d->cbOperator1)) << ", "
                    << int(d->SelectedOperator(d->cbOperator2));
  };
  script.Steps = {
      {"shown", nullptr, [&] { return dialog() && IsWindowVisible(dialog()->Handle()); }},
      {"focus", [&] { screen.Xdo("search --name 'Custom Filter' windowfocus"); },
       [&] { return focusedIn(dialog()->cbOperator1); }},
      // "equals" is the numeric column's first choice; the third entry is "is less than".
      // The screen shows the dialog as its capture does once the server has drawn it, and only
      // then does it take the clicks.
      {"opened",
       [&] {
         screen.ExpectShowsCapture(dialog()->Handle(), "opened",
                                   [] { Application->ProcessMessages(); });
       },
       nullptr},
      open("operator 1", [&] { return dialog()->cbOperator1; }),
      pick(
          "operator 1", [&] { return dialog()->cbOperator1; }, 2, fcoLess),
      {"value 1",
       [&] {
         screen.Keys("Tab");
         screen.Type("3");
       },
       [&] { return text(dialog()->Edit1()) == "3"; }},
      {"or", [&] { screen.ClickAt(dialog()->rbOr, TPoint(8, 8)); },
       [&] { return dialog()->rbOr->Checked(); }},
      // After the empty entry, the sixth entry is "is greater than".
      open("operator 2", [&] { return dialog()->cbOperator2; }),
      pick(
          "operator 2", [&] { return dialog()->cbOperator2; }, 5, fcoGreater),
      {"to value 2", [&] { screen.ClickAt(dialog()->Edit2(), TPoint(20, 10)); },
       [&] { return focusedIn(dialog()->Edit2()); }},
      {"value 2", [&] { screen.Type("7"); }, [&] { return text(dialog()->Edit2()) == "7"; }},
      {"look",
       [&] {
         screen.ExpectShowsCapture(dialog()->Handle(), "two conditions",
                                   [] { Application->ProcessMessages(); });
         ExpectWindowMatchesGolden(dialog()->Handle(), "custom_filter_dialog.png");
       },
       nullptr},
      {"OK", [&] { screen.ClickAt(dialog()->btnOK, TPoint(10, 10)); }, nullptr},
  };
  Application->SetOnIdle(MakeEvent<&TScreenScript::OnIdle>(&script));
  const bool ok =
      ShowFilterDialog(link.GetCriteria(), link.DC.GetItem(count), link.GetItemProperties(count),
                       nullptr, link.GetItemValueType(count), link.GetItemCaption(count));
  Application->SetOnIdle(nullptr);
  ASSERT_FALSE(script.Failed);
  EXPECT_TRUE(ok);
  // The outside judge: SQLite runs the filter's expression over the same rows.
  const std::string where = link.GetCriteria()->GetFilterExpression();
  EXPECT_EQ(where, "((Count < 3) OR (Count > 7))");
  const std::vector<int> judged =
      db.Ints("SELECT rowid - 1 FROM t WHERE " + where + " ORDER BY rowid");
  EXPECT_EQ(link.DC.FilteredRecords(), judged);
  EXPECT_EQ(judged, (std::vector<int>{0, 2, 3, 4, 6, 7}));
}

} // namespace
