// A record edited through a dataset controller and posted through the ODBC query dataset on a
// SQLite file. After the post the controller shows the new value where its sorting, filter,
// grouping and footer sum put it, the file holds it (read back beside the dataset), and the
// records were not loaded again. A post the database refuses (a constraint, a lock held by
// another program) raises its error and leaves the record in its edit with the typed value.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "grid/data/cxDBData.h"
#include "grid/data/cxDBFilter.h"
#include "grid/data/cxVariants.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DBControllerTestSupport.h"

namespace {

class TCountingController : public TColumnDBController {
public:
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
  int Loads = 0;
};

// Four people in a file of their own: names unique, values not negative, two teams.
class TPeopleFile {
public:
  TPeopleFile() {
    const int fd = mkstemp(FPath);
    if (fd < 0) throw std::runtime_error("cannot make a temporary database file");
    close(fd);
    Exec(
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20) UNIQUE, "
        "v INTEGER CHECK (v >= 0), team VARCHAR(5));"
        "INSERT INTO people VALUES (1, 'Ali', 10, 'A'), (2, 'Banu', 20, 'A'), "
        "(3, 'Cem', 30, 'B'), (4, 'Dilek', 40, 'B')");
  }
  ~TPeopleFile() { std::remove(FPath); }
  TPeopleFile(const TPeopleFile&) = delete;
  TPeopleFile& operator=(const TPeopleFile&) = delete;

  const char* Path() const { return FPath; }
  // Runs Sql on a connection of its own (not the dataset's).
  void Exec(const std::string& Sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(FPath, &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message);
  }
  // "id:name:v:team" of every row, in id order, read beside the dataset.
  std::string Rows() const {
    sqlite3* db = nullptr;
    sqlite3_open(FPath, &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, v, team FROM people ORDER BY id", -1, &st, nullptr);
    std::string rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!rows.empty()) rows += ' ';
      for (int c = 0; c < 4; ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        rows += (c ? ":" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "null");
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

private:
  char FPath[24] = "/tmp/sqliteXXXXXX";
};

const std::string Original = "1:Ali:10:A 2:Banu:20:A 3:Cem:30:B 4:Dilek:40:B";

// The controller over the file's people: items id, name, v, team.
struct TPeopleGrid {
  explicit TPeopleGrid(const TPeopleFile& File) {
    Connection.SetConnectionString(
        AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Timeout=100;Database=") + File.Path());
    Query.SetConnection(&Connection);
    Query.SQL()->Add("SELECT id, name, v, team FROM people ORDER BY id");
    Source.SetDataSet(&Query);
    for (const char* name : {"id", "name", "v", "team"}) Controller.AddColumn(name);
    Controller.SetDataSource(&Source);
    Query.Open();
  }
  ~TPeopleGrid() {
    Controller.SetDataSource(nullptr);
    Query.Close();
  }
  // The rows as shown, every group expanded: a data row's name, a group row's "[team]".
  std::string Shown() {
    if (Controller.Groups()->GetGroupingItemCount() > 0) Controller.Groups()->FullExpand();
    std::string shown;
    for (int r = 0; r < Controller.GetRowCount(); ++r) {
      const TcxDataRowInfo info = Controller.GetRowInfo(r);
      const bool group = info.Level < Controller.Groups()->GetGroupingItemCount();
      if (!shown.empty()) shown += ' ';
      shown += group ? "[" + std::string(Controller.GetDisplayText(info.RecordIndex, 3)) + "]"
                     : std::string(Controller.GetDisplayText(info.RecordIndex, 1));
    }
    return shown;
  }
  // Edits record Record's item Item to Value, as the grid's editor does, and posts it.
  void EditAndPost(int Record, int Item, const Variant& Value) {
    Controller.ChangeFocusedRecordIndex(Record);
    Controller.Edit();
    ASSERT_TRUE(Controller.SetEditValue(Item, Value, evkValue));
    Controller.Post();
  }

  TADOConnection Connection{nullptr};
  TADOQuery Query{nullptr};
  TDataSource Source{nullptr};
  TCountingController Controller;
};

TEST(DBDataPost, ThePostedValueIsShownSortedFilteredGroupedAndSummedAndStored) {
  struct TCase {
    const char* Name;
    std::function<void(TcxDBDataController&)> Arrange;
    int Record, Item;
    Variant Value;
    std::string Shown, Stored;
    double Sum; // the footer sum of v, when the case adds one (else -1)
  };
  const TCase cases[] = {
      {"plain", [](TcxDBDataController&) {}, 1, 1, "Zeynep", "Ali Zeynep Cem Dilek",
       "1:Ali:10:A 2:Zeynep:20:A 3:Cem:30:B 4:Dilek:40:B", -1},
      {"sorted by the edited name",
       [](TcxDBDataController& C) { C.SetSortOrderOf(1, soAscending); }, 0, 1, "Zafer",
       "Banu Cem Dilek Zafer", "1:Zafer:10:A 2:Banu:20:A 3:Cem:30:B 4:Dilek:40:B", -1},
      {"sorted by another item", [](TcxDBDataController& C) { C.SetSortOrderOf(2, soDescending); },
       3, 1, "Deniz", "Deniz Cem Banu Ali", "1:Ali:10:A 2:Banu:20:A 3:Cem:30:B 4:Deniz:40:B", -1},
      {"filtered out by the new value",
       [](TcxDBDataController& C) {
         C.Filter()->AddCondition(nullptr, C.Fields()->Items(2), foLess, 25, "25");
         C.Filter()->SetActive(true);
       },
       1, 2, 35, "Ali", "1:Ali:10:A 2:Banu:35:A 3:Cem:30:B 4:Dilek:40:B", -1},
      {"moved to another group",
       [](TcxDBDataController& C) {
         C.Groups()->ChangeGrouping(3, 0);
         C.Groups()->FullExpand();
       },
       0, 3, "B", "[A] Banu [B] Ali Cem Dilek", "1:Ali:10:B 2:Banu:20:A 3:Cem:30:B 4:Dilek:40:B",
       -1},
      {"summed in the footer",
       [](TcxDBDataController& C) {
         auto* sum = static_cast<TcxDBDataSummaryItem*>(C.Summary()->FooterSummaryItems()->Add());
         sum->SetKind(skSum);
         sum->SetFieldName("v");
       },
       2, 2, 5, "Ali Banu Cem Dilek", "1:Ali:10:A 2:Banu:20:A 3:Cem:5:B 4:Dilek:40:B", 75},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPeopleFile file;
    TPeopleGrid grid(file);
    c.Arrange(grid.Controller);
    const int loads = grid.Controller.Loads;
    grid.EditAndPost(c.Record, c.Item, c.Value);
    EXPECT_FALSE(grid.Controller.IsEditing());
    EXPECT_EQ(grid.Query.State(), dsBrowse);
    EXPECT_EQ(grid.Shown(), c.Shown);
    EXPECT_EQ(file.Rows(), c.Stored);
    EXPECT_EQ(grid.Controller.Loads, loads); // the one record was read again, not all of them
    EXPECT_EQ(VarToStr(grid.Controller.GetValue(c.Record, c.Item)), VarToStr(c.Value));
    if (c.Sum >= 0) {
      EXPECT_EQ(double(grid.Controller.Summary()->GetFooterSummaryValue(0)), c.Sum);
    }
    // The dataset's row and the controller's record still agree after the post: the next
    // edit of the same record goes to the same row.
    grid.EditAndPost(c.Record, 1, "Son");
    EXPECT_NE(file.Rows().find(std::to_string(c.Record + 1) + ":Son:"), std::string::npos);
  }
}

TEST(DBDataPost, ARefusedPostRaisesAndKeepsTheEdit) {
  struct TCase {
    const char* Name;
    std::string Before; // run on another connection before the post ("" for none)
    int Item;
    Variant Value;
    bool Locked; // the error is the lock's
  };
  const TCase cases[] = {
      {"a unique name taken", "", 1, "Banu", false},
      {"a check failed", "", 2, -5, false},
      {"the file locked by another program", "BEGIN EXCLUSIVE", 1, "Zeynep", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPeopleFile file;
    TPeopleGrid grid(file);
    // The lock is held by a connection kept open through the post.
    sqlite3* other = nullptr;
    sqlite3_open(file.Path(), &other);
    if (!c.Before.empty()) {
      ASSERT_EQ(sqlite3_exec(other, c.Before.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const int loads = grid.Controller.Loads;
    grid.Controller.ChangeFocusedRecordIndex(0);
    grid.Controller.Edit();
    ASSERT_TRUE(grid.Controller.SetEditValue(c.Item, c.Value, evkValue));
    bool raised = false, locked = false;
    try {
      grid.Controller.Post();
    } catch (const EDatabaseError& e) {
      raised = !e.Message().empty();
      locked = dynamic_cast<const EDatabaseLocked*>(&e) != nullptr;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(locked, c.Locked);
    // The edit stays: the dataset still edits the record with the typed value.
    EXPECT_EQ(grid.Query.State(), dsEdit);
    EXPECT_TRUE(grid.Controller.IsEditing());
    EXPECT_EQ(VarToStr(grid.Query.Fields(c.Item)->Value()), VarToStr(c.Value));
    EXPECT_EQ(grid.Controller.Loads, loads);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(file.Rows(), Original);
    // Once the value is one the database takes, the same edit posts.
    ASSERT_TRUE(grid.Controller.SetEditValue(c.Item, c.Item == 1 ? Variant("Zeynep") : Variant(15),
                                             evkValue));
    grid.Controller.Post();
    EXPECT_EQ(grid.Query.State(), dsBrowse);
    EXPECT_EQ(file.Rows(), c.Item == 1 ? "1:Zeynep:10:A 2:Banu:20:A 3:Cem:30:B 4:Dilek:40:B"
                                       : "1:Ali:15:A 2:Banu:20:A 3:Cem:30:B 4:Dilek:40:B");
    EXPECT_EQ(grid.Shown().substr(0, grid.Shown().find(' ')), c.Item == 1 ? "Zeynep" : "Ali");
  }
}

} // namespace
