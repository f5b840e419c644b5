// The report grid filtered on the private X server, worked only by xdotool's clicks and keys
// through the real message loop: the report query over a SQLite file through ODBC, with the
// filter written into the dataset (AutoDataSetFilter). A header's filter button drops down the
// column's values and a value is picked; a second column's "(Custom...)" opens the custom
// filter dialog, where a condition is chosen and typed; the filter bar switches the filter off
// and on and clears it. After every step the rows the grid shows are the rows the sqlite3
// program selects with the filter's expression text. The open drop-down, the dialog and the
// filter bar are checked against their golden pictures (UPDATE_GOLDEN=1 writes them anew).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxListBox.h"
#include "grid/filter/cxFilterDialog.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridFilterBar.h"
#include "grid/views/cxGridFilterDropDown.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/grid/filter/FilterScreenScript.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/ReportSchema.h"

namespace {

class GridFilterScreenTest : public GridXTest {};

// Twelve installations of four firms, nine with readings.
std::vector<std::string> Fixture() {
  const std::vector<std::string> firms = {"Mavi Enerji", "Akdeniz Un", "Toros Tekstil",
                                          "Ege Plastik"};
  std::vector<std::string> installations;
  for (int i = 0; i < 12; ++i) installations.push_back(firms[size_t(i % 4)]);
  return ReportStatements(
      installations, [](int i) { return i % 3 != 0; },
      [](int i) -> std::optional<TReportReading> {
        if (i % 4 == 3) return std::nullopt;
        const int base = 1000 * (i + 1);
        return TReportReading{"2024-01-" + std::to_string(10 + i), "12:30", base + 900 * i,
                              base / 10 + 97 * i, base / 20 + 61 * i};
      });
}

} // namespace

TEST_F(GridFilterScreenTest, DropDownCustomDialogAndFilterBarFilterAsSqliteSelects) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TSqliteQueryFile report(Fixture());
  ASSERT_TRUE(report.Open()) << report.Said;
  const std::string& file = report.File;

  Form->SetBounds(0, 0, 560, 420);
  Grid->SetBounds(4, 4, 540, 380);
  auto* view = NewViewOnLevel<TcxGridDBTableView>("Report");
  view->OptionsView()->SetGroupByBox(false);
  const char* const shown[] = {"id", "firma", "aktif", "induktif"};
  for (const char* name : shown) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding()->SetFieldName(name);
    c->SetWidth(std::string(name) == "firma" ? 150 : 90);
  }
  auto* filter = static_cast<TcxDBDataFilterCriteria*>(view->DataController()->Filter());
  filter->SetAutoDataSetFilter(true);
  view->DataController()->SetDataSource(&report.Source);
  TScopeExit headless([&] {
    Application->SetOnIdle(nullptr);
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  ASSERT_EQ(view->ViewData()->GetRowCount(), 12);

  // The installations the grid shows, and those sqlite3 selects with the filter's expression.
  const std::string sql = ReportQueryText();
  auto judge = [&](const char* AStep) {
    SCOPED_TRACE(AStep);
    std::vector<int> grid;
    for (int r = 0; r < view->ViewData()->GetRowCount(); ++r)
      grid.push_back(std::atoi(view->ViewData()->GetRow(r)->GetDisplayText(0).c_str()));
    std::sort(grid.begin(), grid.end());
    const std::string where = filter->Active() ? filter->GetFilterExpression().c_str() : "";
    const std::string said =
        Sqlite(file, "SELECT id FROM (" + sql + ")" + (where.empty() ? "" : " WHERE " + where) +
                         " ORDER BY id");
    std::vector<int> judged;
    for (size_t at = 0; at < said.size();) {
      judged.push_back(std::atoi(said.c_str() + at));
      const size_t next = said.find('\n', at);
      at = next == std::string::npos ? said.size() : next + 1;
    }
    EXPECT_EQ(grid, judged) << where;
    return where;
  };
  auto header = [&](int AColumn) { return layout->HeaderViewInfo()->Items(AColumn); };
  auto filterButton = [&](int AColumn) -> TRect {
    TcxGridColumnHeaderViewInfo* cell = header(AColumn);
    for (int i = 0; i < cell->AreaCount(); ++i)
      if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->Areas(i)))
        return cell->Areas(i)->Bounds;
    ADD_FAILURE() << "no filter button in column " << AColumn;
    return TRect();
  };
  auto popupShown = [&] {
    return controller->HasFilterPopup() && controller->FilterPopup()->IsShown() &&
           IsWindowVisible(controller->FilterPopup()->Handle());
  };
  auto entryAt = [&](const std::string& AText) {
    TcxListBox* list = controller->FilterPopup()->ListBox();
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Strings(i) == AText) {
        const TRect r = list->InnerListBox()->ItemRect(i);
        return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
      }
    ADD_FAILURE() << "no entry " << AText;
    return TPoint();
  };
  // The screen shows the grid as its capture does before it takes the clicks.
  ExpectScreenMatches("unfiltered");
  judge("unfiltered");
  TcxGridFilterViewInfo* bar = layout->FilterViewInfo();
  EXPECT_EQ(bar->Height, 0);

  // The firm's filter button drops its values down under the header.
  ClickAt(view->GetSite(), Centre(filterButton(1)));
  ASSERT_TRUE(PumpUntil(popupShown, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(controller->FilterPopup()->ListBox()->Items()->Count(),
            6); // (All), (Custom...), 4 firms
  ExpectWindowOnScreenMatchesGolden(XServer(), controller->FilterPopup()->Handle(),
                                    "filter_dropdown.png", 60);
  // A value picked: the filter, the rows and the filter bar's text follow.
  ClickAt(controller->FilterPopup()->ListBox()->InnerListBox(), entryAt("Mavi Enerji"));
  ASSERT_TRUE(
      PumpUntil([&] { return !popupShown() && !filter->HasNoConditions(); }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(judge("a firm picked"), "(firma = 'Mavi Enerji')");
  EXPECT_EQ(view->ViewData()->GetRowCount(), 3);
  ASSERT_GT(bar->Height, 0);
  EXPECT_EQ(bar->Text, filter->GetFilterCaption()); // what the bar paints
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "filter_bar.png", 200);

  // The inductive consumption's "(Custom...)" opens the custom filter dialog for its column.
  auto dialog = [] { return dynamic_cast<TcxFilterDialog*>(Screen->ActiveForm()); };
  auto focusedIn = [](TWinControl* C) {
    const HWND focus = GetFocus();
    return focus && (focus == C->Handle() || IsChild(C->Handle(), focus));
  };
  auto text = [](TcxCustomEdit* Edit) {
    AnsiString t;
    Edit->GetDisplayText(t);
    return t;
  };
  TScreenScript steps;
  steps.Steps = {
      {"shown", nullptr, [&] { return dialog() && IsWindowVisible(dialog()->Handle()); }},
      {"focus", [&] { Xdo("search --name 'Custom Filter' windowfocus"); },
       [&] { return focusedIn(dialog()->cbOperator1); }},
      {"open operators", [&] { ClickAt(dialog()->cbOperator1->InnerTextEdit(), TPoint(20, 6)); },
       [&] { return dialog()->cbOperator1->DroppedDown(); }},
      {"greater",
       [&] {
         TStrings* items = dialog()->cbOperator1->Properties()->Items();
         int row = -1;
         for (int i = 0; i < items->Count(); ++i)
           if (intptr_t(items->Objects(i)) == fcoGreater) row = i;
         ASSERT_NE(row, -1);
         TcxCustomEditListBox* list = dialog()->cbOperator1->GetLookupData()->GetListBox();
         const TRect r = list->ItemRect(row);
         ClickAt(list, TPoint(r.Left + 20, (r.Top + r.Bottom) / 2));
       },
       [&] {
         return !dialog()->cbOperator1->DroppedDown() &&
                dialog()->SelectedOperator(dialog()->cbOperator1) == fcoGreater;
       }},
      {"value", [&] { Xdo("key --delay 30 Tab type --delay 30 '300'"); },
       [&] { return text(dialog()->Edit1()) == "300"; }},
      {"look",
       [&] {
         Application->ProcessMessages();
         ExpectWindowOnScreenMatchesGolden(XServer(), dialog()->Handle(),
                                           "filter_custom_dialog.png", 60);
       },
       nullptr},
      {"OK", [&] { ClickAt(dialog()->btnOK, TPoint(10, 10)); }, [&] { return !dialog(); }},
  };
  Application->SetOnIdle(MakeEvent<&TScreenScript::OnIdle>(&steps));
  ClickAt(view->GetSite(), Centre(filterButton(3)));
  ASSERT_TRUE(PumpUntil(popupShown, nullptr, 10000));
  PumpPending();
  ClickAt(controller->FilterPopup()->ListBox()->InnerListBox(), entryAt("(Custom...)"));
  ASSERT_TRUE(PumpUntil(
      // The script's last step (OK) has run once the dialog is gone: the loop that ran the
      // script's idle passes is over.
      [&] { return steps.Failed || (steps.Next + 1 >= steps.Steps.size() && !dialog()); }, nullptr,
      30000))
      << "step " << steps.Next << " active form "
      << (Screen->ActiveForm() ? Screen->ActiveForm()->ClassName() : "none");
  Application->SetOnIdle(nullptr);
  ASSERT_FALSE(steps.Failed);
  PumpPending();
  EXPECT_EQ(judge("and a custom condition"), "(firma = 'Mavi Enerji') AND (induktif > 300)");
  EXPECT_EQ(view->ViewData()->GetRowCount(), 2);

  // The filter bar's check button switches the filter off and on; its text stays.
  auto button = [&](int AIndex) { return Centre(bar->ButtonsViewInfo()->Items(AIndex)->Bounds); };
  const AnsiString caption = bar->Text;
  ClickAt(view->GetSite(), button(1));
  ASSERT_TRUE(PumpUntil([&] { return !filter->Active(); }, nullptr, 10000));
  PumpPending();
  judge("switched off");
  EXPECT_EQ(view->ViewData()->GetRowCount(), 12);
  EXPECT_EQ(bar->Text, caption);
  ClickAt(view->GetSite(), button(1));
  ASSERT_TRUE(PumpUntil([&] { return filter->Active(); }, nullptr, 10000));
  PumpPending();
  judge("switched on");
  EXPECT_EQ(view->ViewData()->GetRowCount(), 2);

  // Its close button clears the filter, and the bar goes.
  ClickAt(view->GetSite(), button(0));
  ASSERT_TRUE(PumpUntil([&] { return filter->HasNoConditions(); }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(judge("cleared"), "");
  EXPECT_EQ(view->ViewData()->GetRowCount(), 12);
  EXPECT_EQ(bar->Height, 0);
}
