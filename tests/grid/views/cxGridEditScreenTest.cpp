// The dataset table view over a SQLite file through ODBC on the private X server: keys move the
// focus between cells and records, F2 opens the in-place text editor over the cell rectangle the
// layout computed, text typed through the X server is posted into the dataset when the record
// is left, and an insertion cancelled with Escape leaves no row. The sqlite3 program reads the
// file back as the outside judge.

#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class GridEditScreenTest : public GridXTest {};

TEST_F(GridEditScreenTest, KeysMoveTheFocusAndTheInplaceEditorPostsTypedTextIntoTheDatabase) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  // The fixture database, made by the outside judge itself.
  TSqliteQueryFile people(
      {"CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(40))",
       "INSERT INTO people VALUES (1, 'Ayla', 'Izmir'), (2, 'Berk', 'Mersin'),"
       "(3, 'Cem', 'Adana'), (4, 'Deniz', 'Bursa'), (5, 'Ece', 'Konya')"},
      "people.db");
  ASSERT_TRUE(people.Open({"SELECT id, name, city FROM people ORDER BY id"})) << people.Said;
  const std::string& file = people.File;
  TADOQuery& query = people.Query;
  TDataSource& source = people.Source;

  auto* view = NewViewOnLevel<TcxGridDBTableView>("People");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsBehavior()->SetFocusCellOnTab(true);
  view->OptionsBehavior()->SetFocusCellOnCycle(true);
  view->OptionsBehavior()->SetImmediateEditor(false);
  for (const char* name : {"id", "name", "city"}) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding()->SetFieldName(name);
    c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    c->SetWidth(90);
  }
  view->DataController()->SetDataSource(&source);
  // However the test ends: the view lets the dataset go, the form goes and the SDL2 backend is
  // put away before the X server stops.
  TScopeExit headless([&] {
    view->DataController()->SetDataSource(nullptr);
    LeaveScreen();
  });
  ShowForm();
  PumpPending();
  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxCustomGridTableController* c = view->TableController();
  TcxGridDBColumn* nameColumn = view->Columns(1);
  TcxGridDBColumn* cityColumn = view->Columns(2);
  ASSERT_EQ(view->ViewData()->GetRowCount(), 5);
  ExpectScreenMatches("the view laid out");

  // A click on Ayla's name focuses that cell (the editor waits for a second click).
  const TRect ayla = layout->RowsViewInfo()->Items(0)->GetCellBounds(nameColumn);
  ClickAt(view->GetSite(), TPoint((ayla.Left + ayla.Right) / 2, (ayla.Top + ayla.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedItem() == nameColumn; }, nullptr, 10000));
  EXPECT_EQ(c->FocusedRowIndex(), 0);
  EXPECT_FALSE(c->IsEditing());

  // Tab to the city, Tab again to the next record's first cell, Tab to Berk's name.
  Xdo("key Tab");
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedItem() == cityColumn; }, nullptr, 10000));
  Xdo("key Tab");
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 1; }, nullptr, 10000));
  Xdo("key Tab");
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedItem() == nameColumn; }, nullptr, 10000));

  // F2 opens the editor over the cell the layout computed.
  Xdo("key F2");
  ASSERT_TRUE(PumpUntil([&] { return c->IsEditing(); }, nullptr, 10000));
  PumpPending();
  TcxCustomEdit* edit = c->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->HandleAllocated() && IsWindowVisible(edit->Handle()));
  TcxGridTableDataCellViewInfo* cell = nameColumn->FocusedCellViewInfo();
  ASSERT_NE(cell, nullptr);
  const TRect editBounds = cell->GetEditBounds();
  EXPECT_EQ(edit->ClientToScreen(TPoint(0, 0)),
            view->GetSite()->ClientToScreen(TPoint(editBounds.Left, editBounds.Top)));
  EXPECT_EQ(edit->Width(), editBounds.Width());
  EXPECT_EQ(edit->Height(), editBounds.Height());
  EXPECT_EQ(VarToStr(edit->EditValue()), "Berk");
  ExpectScreenMatches("the editor over Berk's name");

  // Text typed through the X server replaces the selected text; Enter closes the editor with
  // the value taken into the record, and leaving the record posts it.
  Xdo("type --delay 20 Baris");
  auto shown = [&] {
    AnsiString text;
    edit->GetDisplayText(text);
    return text;
  };
  ASSERT_TRUE(PumpUntil([&] { return shown() == "Baris"; }, nullptr, 10000)) << shown();
  Xdo("key Return");
  ASSERT_TRUE(PumpUntil([&] { return !c->IsEditing(); }, nullptr, 10000));
  Xdo("key Tab");
  Xdo("key Tab");
  ASSERT_TRUE(PumpUntil([&] { return c->FocusedRowIndex() == 2; }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(query.State(), dsBrowse);
  EXPECT_EQ(Sqlite(file, "SELECT name FROM people WHERE id = 2"), "Baris");
  EXPECT_EQ(Sqlite(file, "SELECT group_concat(name, ',') FROM people"), "Ayla,Baris,Cem,Deniz,Ece");

  // Insert starts a new record; Escape cancels it, and the file gains no row.
  Xdo("key Insert");
  ASSERT_TRUE(PumpUntil([&] { return query.State() == dsInsert; }, nullptr, 10000));
  Xdo("key Escape");
  ASSERT_TRUE(PumpUntil([&] { return query.State() == dsBrowse; }, nullptr, 10000));
  PumpPending();
  EXPECT_EQ(view->ViewData()->GetRowCount(), 5);
  EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM people"), "5");
  ExpectScreenMatches("the edit posted and the insertion gone");
}

} // namespace
