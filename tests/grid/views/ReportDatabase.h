#pragma once
// The report query of the screen tests over a SQLite file: the file made by the sqlite3
// program from the fixture's statements, the query opened through ODBC, and a data source for
// a view to bind.

#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/Xvfb.h"

struct TReportDatabase {
  TADOConnection Conn{nullptr};
  TADOQuery Query{nullptr};
  TDataSource Source{nullptr};
  // Makes AFile from AStatements and opens the report query on it: empty when done, else what
  // the sqlite3 program said.
  std::string Open(const std::string& AFile, const std::vector<std::string>& AStatements) {
    std::string script;
    for (const std::string& s : AStatements) script += s + ";";
    std::string said = RunCommand("sqlite3 '" + AFile + "' \"" + script + "\" 2>&1");
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    if (!said.empty()) return said;
    Conn.SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") + AFile);
    Conn.Open();
    Query.SetConnection(&Conn);
    for (const char* line : ReportSql) Query.SQL()->Add(line);
    Query.Open();
    Source.SetDataSet(&Query);
    return "";
  }
};
