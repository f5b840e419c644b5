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
// Threads: a database and its statements belong to the thread that opened it.

#include <memory>
#include <vector>

#include "platform/db/DB.h"

struct sqlite3;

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

class TSqliteDatabase {
public:
  // Opens Path (a file name or a "file:" URI, as the driver takes its Database attribute; a
  // missing file is created, as through the driver). TimeoutMs is how long a statement waits
  // for another process's lock. EDatabaseError naming the file when it cannot be opened; errors
  // are raised for Owner (the connection).
  TSqliteDatabase(const AnsiString& Path, int TimeoutMs, TComponent* Owner);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  // Runs the first statement of SQL, its '?' marks bound to Params in order (ParamTypes: the
  // type of the column each value goes to, ftUnknown when not known; may be shorter). With
  // Columns and Rows given, a statement with result columns has its whole result read into
  // them; Rows stays null for a statement without result columns (which still runs). Answers
  // the rows the statement changed (0 for a query).
  int Run(const AnsiString& SQL, const std::vector<Variant>& Params,
          const std::vector<TFieldType>& ParamTypes, std::vector<TSqliteColumn>* Columns = nullptr,
          std::unique_ptr<TRowStore>* Rows = nullptr);
  // The table's column names in order, and the names of its primary key in key order.
  void TableInfo(const AnsiString& Table, std::vector<AnsiString>& Columns,
                 std::vector<AnsiString>& Key);
  Int64 LastInsertRowId() const;
  // Ends the open transaction without its changes; never raises (it runs while unwinding).
  void Rollback() noexcept;
  // Raises EDatabaseError with the database's last error, in the driver's form.
  [[noreturn]] void RaiseError() const;

private:
  sqlite3* FDb = nullptr;
  TComponent* FOwner;
};

} // namespace detail
