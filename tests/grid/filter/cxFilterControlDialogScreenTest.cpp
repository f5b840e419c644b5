// The builder dialog on the private X server, worked only by injected clicks and keys through
// the real message loop: a two-level filter is built with the row menu, the lists and the value
// editor, saved through the save dialog, opened again through the open dialog in a fresh
// builder dialog and applied. The records the link keeps are those SQLite selects with the
// filter's text; the screen shows the dialog as its headless capture and its golden pictures do.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "grid/editors/cxButtons.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/filter/cxFilterControlListBox.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/data/SqliteJudge.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/grid/filter/FilterScreenScript.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TestSupport.h"

namespace {

class TShownDialog : public TObject {
public:
  TfmFilterControlDialog* Dialog = nullptr;
  void Shown(TObject* Sender) { Dialog = static_cast<TfmFilterControlDialog*>(Sender); }
};

class FilterDialogScreenTest : public FormsTest {};

TEST_F(FilterDialogScreenTest, ATwoLevelFilterIsBuiltSavedOpenedAgainAndApplied) {
  TPrivateDisplay screen(800, 600);
  if (!screen.StartDisplayOnly("; the dialog is not shown on a display")) return;
  InjectMouse(790, 590);
  TempDir dir;
  const AnsiString file = AnsiString(dir.File("untitled.flt"));

  TTestFilterable link(nullptr, 100);
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                 std::make_unique<TcxTextEditProperties>(nullptr));
  link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                 std::make_unique<TcxTextEditProperties>(nullptr));
  TSqliteJudge db;
  db.Exec("PRAGMA case_sensitive_like = ON");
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

  TShownDialog shown;
  TScreenScript script;
  TMenuIdleSteps menu;
  auto dialog = [&] { return shown.Dialog; };
  auto control = [&] { return shown.Dialog->FilterControl(); };
  auto model = [&] { return control()->Model(); };
  auto layout = [&](int Row) { return control()->ViewInfo()->RowLayout(Row); };
  auto click = [&](TControl* C, TPoint P) { screen.ClickAt(C, P); };
  auto clickRect = [&](const TRect& R) { click(control(), Centre(R)); };
  auto focusWindow = [&](const std::string& Name) {
    screen.Xdo("search --name '" + Name + "' windowfocus");
  };
  // Gives the keyboard focus to a window, as a window manager would, and lets it arrive before
  // the next click (a late focus change would end the editor that click opens).
  auto focusStep = [&](const char* What, std::string Name) {
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    return TScreenScript::TStep{What,
                                [&, Name, since] {
                                  focusWindow(Name);
                                  *since = std::chrono::steady_clock::now();
                                },
                                [since] {
                                  return std::chrono::steady_clock::now() - *since >
                                         std::chrono::milliseconds(400);
                                }};
  };
  auto activeCaption = [&]() -> AnsiString {
    TCustomForm* f = Screen->ActiveForm();
    return f ? f->Caption() : AnsiString();
  };
  auto expectScreen = [&](const char* When, const char* Golden) {
    screen.ExpectShowsCapture(dialog()->Handle(), When, [] { Application->ProcessMessages(); });
    if (Golden) ExpectWindowMatchesGolden(dialog()->Handle(), Golden);
  };
  // Chooses entry Entry of the list that a click on the element opens.
  auto pick = [&](const char* What, std::function<TRect()> Element, int Entry,
                  TcxFilterControlPopupMode Mode, const char* Golden) {
    script.Steps.push_back(
        {What, [&, Element, Entry, Mode, Golden, What] { clickRect(Element()); },
         [&, Element, Entry, Mode, Golden, What] { return control()->PopupMode() == Mode; }});
    script.Steps.push_back(
        {What,
         [&, Element, Entry, Mode, Golden, What] {
           if (Golden) ExpectListDroppedDown(screen, control(), Element(), What, Golden);
           TcxFilterControlListBox* list = control()->ListBox();
           const int h = list->GetItemHeight();
           click(list, TPoint(10, Entry * h + h / 2));
         },
         [&, Element, Entry, Mode, Golden, What] { return control()->PopupMode() == fpmNone; }});
  };
  // Types Text into the value editor that a click on the value opens, ending with Enter.
  auto typeValue = [&](const char* What, std::function<TRect()> Value, std::string Text) {
    script.Steps.push_back(focusStep(What, "Filter builder"));
    script.Steps.push_back({What, [&, Value, Text] { clickRect(Value()); },
                            [&, Value, Text] { return control()->PopupMode() == fpmValueEdit; }});
    script.Steps.push_back({What,
                            [&, Value, Text] {
                              screen.Type(Text);
                              screen.Keys("Return");
                            },
                            [&, Value, Text] { return control()->PopupMode() == fpmNone; }});
  };

  // The first dialog: build, look, save, cancel.
  script.Steps = {
      {"shown", nullptr, [&] { return dialog() && IsWindowVisible(dialog()->Handle()); }},
      {"first look", [&] { expectScreen("shown", nullptr); }, nullptr},
      // The root's menu, second item: a group with its first condition.
      {"add a group",
       [&] {
         menu.Run({[&] { screen.Keys("Down Down Return"); }, [] {}, [] {}});
         clickRect(layout(0).ButtonRect);
       },
       [&] { return model()->RowCount() == 3; }},
  };
  pick(
      "the group's condition on Count", [&] { return layout(2).ItemRect; }, 1, fpmFieldList,
      nullptr);
  pick(
      "is greater than", [&] { return layout(2).OperatorRect; }, 4, fpmOperatorList,
      "filter_dialog_operator_list.png");
  typeValue(
      "Count above 2", [&] { return layout(2).ValueRects.at(0); }, "2");
  // Insert adds a condition in the focused row's group: Name like 'a%'.
  script.Steps.push_back({"insert a condition", [&] { screen.Keys("Insert"); },
                          [&] { return model()->RowCount() == 4; }});
  typeValue(
      "Name like a%", [&] { return layout(3).ValueRects.at(0); }, "a%");
  script.Steps.push_back(
      {"the value stays focused",
       [&] { expectScreen("a value focused", "filter_dialog_focused_value.png"); }, nullptr});
  pick(
      "the group is an OR", [&] { return layout(1).BoolOperatorRect; }, 1, fpmBoolOperatorList,
      nullptr);
  // The root's menu, first item: a condition of the root.
  script.Steps.push_back(focusStep("add a root condition", "Filter builder"));
  script.Steps.push_back({"add a root condition",
                          [&] {
                            menu.Run({[&] { screen.Keys("Down Return"); }, [] {}, [] {}});
                            clickRect(layout(0).ButtonRect);
                          },
                          [&] { return model()->RowCount() == 5; }});
  pick(
      "the root condition on Count", [&] { return layout(4).ItemRect; }, 1, fpmFieldList, nullptr);
  pick(
      "is less than", [&] { return layout(4).OperatorRect; }, 2, fpmOperatorList, nullptr);
  typeValue(
      "Count below 9", [&] { return layout(4).ValueRects.at(0); }, "9");
  AnsiString built;
  script.Steps.push_back({"save as",
                          [&] {
                            built = model()->GetFilterText();
                            click(dialog()->btSave, TPoint(10, 10));
                          },
                          [&] { return activeCaption() == "Save the active filter to file"; }});
  // The save dialog proposes the untitled file in the initial folder: Enter takes it.
  script.Steps.push_back(focusStep("the proposed name", "Save the active filter to file"));
  script.Steps.push_back(
      {"the proposed name", [&] { screen.Keys("Return"); },
       [&] { return FileExists(file) && activeCaption() != "Save the active filter to file"; }});
  script.Steps.push_back({"cancel", [&] { click(dialog()->btCancel, TPoint(10, 10)); }, nullptr});
  Application->SetOnIdle(MakeEvent<&TScreenScript::OnIdle>(&script));
  EXPECT_FALSE(ShowFilterControlDialog(&link, nullptr, clDefault, dir.Path(),
                                       MakeEvent<&TShownDialog::Shown>(&shown)));
  ASSERT_FALSE(script.Failed);
  EXPECT_EQ(built, "((Count > 2) OR (Name LIKE 'a%')) AND (Count < 9)");
  EXPECT_EQ(link.DC.FilteredRecords().size(), data.size()); // nothing applied yet

  // A fresh dialog: open the file, apply, OK.
  shown.Dialog = nullptr;
  TScreenScript again;
  AnsiString opened;
  again.Steps = {
      {"shown again", nullptr, [&] { return dialog() && IsWindowVisible(dialog()->Handle()); }},
      {"open", [&] { click(dialog()->btOpen, TPoint(10, 10)); },
       [&] { return activeCaption() == "Open an existing filter"; }},
      focusStep("the file's name", "Open an existing filter"),
      {"the file's name",
       [&] {
         screen.Type(file);
         screen.Keys("Return");
       },
       [&] { return model()->RowCount() == 5; }},
      {"apply",
       [&] {
         opened = model()->GetFilterText();
         click(dialog()->btApply, TPoint(10, 10));
       },
       [&] { return link.DC.FilteredRecords().size() < data.size(); }},
      {"OK", [&] { click(dialog()->btOk, TPoint(10, 10)); }, nullptr},
  };
  Application->SetOnIdle(MakeEvent<&TScreenScript::OnIdle>(&again));
  EXPECT_TRUE(ShowFilterControlDialog(&link, nullptr, clDefault, dir.Path(),
                                      MakeEvent<&TShownDialog::Shown>(&shown)));
  Application->SetOnIdle(nullptr);
  ASSERT_FALSE(again.Failed);
  EXPECT_EQ(opened, built);
  // The outside judge: SQLite runs the filter's text over the same rows.
  const std::vector<int> judged =
      db.Ints("SELECT rowid - 1 FROM t WHERE " + std::string(built) + " ORDER BY rowid");
  EXPECT_EQ(link.DC.FilteredRecords(), judged);
  EXPECT_EQ(judged, (std::vector<int>{0, 1, 4, 5, 6}));
}

} // namespace
