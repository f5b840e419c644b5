#pragma once
// The native cursor of the embedded SQLite database, behind TADOQuery: statements prepared with
// their parameters bound as values, stepped with sqlite3_step, and each cell read with the typed
// sqlite3_column_* calls straight into the query's row store.
//
// It gives what the SQLite ODBC driver gives for the same statement: the same field types (by
// the name of a column's declared type, or for an expression by the value of its first row),
// the same values (a text read as a number by its leading digits, NULL when it has none; a date
// parsed from its text, NULL when it is not one), texts converted from UTF-8 to Windows-1254,
// and errors in the driver's form ("[SQLite]message (code)"). Texts are read by their length,
// NUL bytes included. Parameters and written values go the way the driver sends them: dates as
// text in the column's own form, exact decimals as their digits.
//
// A statement waiting for another program's lock waits in real time (the lock is another
// process's, not the clock's), up to the timeout, calling a wait hook about every 10 ms.
//
// Threads: a database and its statements belong to the thread that opened it.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/DB.h"

struct sqlite3;
struct sqlite3_stmt;

namespace detail {

class TRowStore;

// A result column: its name, field type and size (characters of a text), and the base table
// column it shows ("" for expressions, and for renamed columns as the driver has it).
struct TSqliteColumn {
  AnsiString Name;
  TFieldType Type = ftString;
  int Size = 0;
  AnsiString Table, Column;
};

// The field type and text size of a declared column type ("VARCHAR(40)", "INTEGER", ...) as the
// SQLite ODBC driver describes it: by the start of the name, any letter case, texts of more than
// 255 characters as memos, everything not known as a text of the size in brackets (else 255).
TFieldType SqliteDeclaredType(const char* Declared, int& Size);

// Whether Path, a database file name (not a "file:" URI, whose options SQLite reads), names no
// file: the database is then made, unless it is opened without being created.
bool SqliteFileMissing(const AnsiString& Path);

class TSqliteDatabase {
public:
  // Opens Path (a file name or a "file:" URI, as the driver takes its Database attribute). A
  // missing file is created when Create is set (as through the driver, unless NoCreat), and is
  // otherwise an error saying so. TimeoutMs is how long a statement waits for another
  // program's lock. EDatabaseError naming the file when it cannot be opened; errors are raised
  // for Owner (the connection).
  TSqliteDatabase(const AnsiString& Path, int TimeoutMs, bool Create, TComponent* Owner);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  // Called again and again while a statement waits for another program's lock (none: the
  // statement just waits). It must not use this database: a statement run meanwhile raises
  // EDatabaseError. What it raises ends the wait, and the statement raises it.
  void SetOnWait(std::function<void()> OnWait) { FOnWait = std::move(OnWait); }

  // Runs the first statement of SQL, its '?' marks bound to Params in order (ParamTypes: the
  // type of the column each value goes to, ftUnknown when not known; may be shorter). With
  // Columns and Rows given, a statement with result columns has its whole result read into
  // them (a store Rows holds already, no longer needed, gives its blocks to the new one: see
  // TRowStore); Rows is left null for a statement without result columns (which still runs).
  // Retype, when given, sees the columns once described and may change their types before any row
  // is read. Answers the rows the statement changed (0 for a query). A failed step raises its own
  // error, whatever was read before it.
  int Run(const AnsiString& SQL, const std::vector<Variant>& Params,
          const std::vector<TFieldType>& ParamTypes, std::vector<TSqliteColumn>* Columns = nullptr,
          std::unique_ptr<TRowStore>* Rows = nullptr,
          const std::function<void(std::vector<TSqliteColumn>&)>& Retype = {});
  // Runs SQL, a statement without result columns (a row written, BEGIN, COMMIT), as Run does
  // and answers the rows it changed; the statement stays prepared for the next run of the same
  // text (a dataset writes its rows with a few texts over and over), and is reset after each run
  // whatever it raised, so that it holds no lock between runs.
  int RunKept(const AnsiString& SQL, const std::vector<Variant>& Params,
              const std::vector<TFieldType>& ParamTypes);
  // The table's column names in order, and the names of its primary key in key order.
  void TableInfo(const AnsiString& Table, std::vector<AnsiString>& Columns,
                 std::vector<AnsiString>& Key);
  Int64 LastInsertRowId() const;
  // Ends the open transaction without its changes; never raises (it runs while unwinding).
  void Rollback() noexcept;
  // Raises the error Code (an SQLite result code) in the driver's form, with the database's
  // message when it still holds that error and SQLite's text for the code otherwise;
  // EDatabaseLocked for a lock that did not come free in time.
  [[noreturn]] void RaiseError(int Code) const;

private:
  static int Busy(void* Self, int Count);
  // A step of St, and the preparing of a statement (which waits for the lock too, to read the
  // schema): a wait hook's exception is raised once the call has given up.
  int Step(sqlite3_stmt* St);
  int Prepare(const std::string& SQL, sqlite3_stmt** St);
  void CheckIdle() const;
  sqlite3* FDb = nullptr;
  // The statements RunKept keeps prepared, by their text as the driver takes it.
  std::unordered_map<std::string, sqlite3_stmt*> FKept;
  TComponent* FOwner;
  int FTimeoutMs;
  std::function<void()> FOnWait;
  UInt64 FWaitStartUs = 0;       // real time, when the current wait began
  bool FInWaitHook = false;      // the wait hook runs
  std::exception_ptr FHookError; // what the wait hook raised, for the step that waited
};

} // namespace detail
