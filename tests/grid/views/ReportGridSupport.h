#pragma once
// The report query of the grid's screen tests: a SQLite file made by the sqlite3 program from a
// fixture's statements, the report's query opened on it through ODBC, and a data source over
// the query for a dataset view.

#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/TestSupport.h"

class TReportQueryFile {
public:
  // ASqlite runs the sqlite3 program on a file with a script and gives what it printed.
  template <class TSqlite>
  TReportQueryFile(const std::vector<std::string>& AStatements, TSqlite ASqlite)
      : File(FDir.File("report.db")) {
    std::string script;
    for (const std::string& s : AStatements) script += s + ";";
    Said = ASqlite(File, script);
    for (const char* line : ReportSql) Sql += std::string(line) + "\n";
  }
  // Opens the query: false when the file could not be made.
  bool Open() {
    if (!Said.empty()) return false;
    Conn.SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") + File);
    Conn.Open();
    Query.SetConnection(&Conn);
    for (const char* line : ReportSql) Query.SQL()->Add(line);
    Query.Open();
    Source.SetDataSet(&Query);
    return true;
  }

private:
  TempDir FDir;

public:
  const std::string File;
  std::string Said; // what sqlite3 printed while making the file: empty when it made it
  std::string Sql;  // the query's text, its lines as its SQL list joins them
  TADOConnection Conn{nullptr};
  TADOQuery Query{nullptr};
  TDataSource Source{nullptr};
};
