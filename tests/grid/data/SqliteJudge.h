#pragma once
// An in-memory SQLite database that judges the data controller: the tests put the same rows into
// both and compare the controller's answers with SQL's. A failing statement throws with SQLite's
// message and the statement.

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Variants.h"

class TSqliteJudge {
public:
  TSqliteJudge() { sqlite3_open(":memory:", &FDb); }
  ~TSqliteJudge() { sqlite3_close(FDb); }
  TSqliteJudge(const TSqliteJudge&) = delete;
  TSqliteJudge& operator=(const TSqliteJudge&) = delete;

  void Exec(const std::string& Sql) {
    char* error = nullptr;
    if (sqlite3_exec(FDb, Sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + Sql);
    }
  }
  // The first column of every row, as integers.
  std::vector<int> Ints(const std::string& Sql) {
    std::vector<int> values;
    Each(Sql, [&](sqlite3_stmt* Stmt) { values.push_back(sqlite3_column_int(Stmt, 0)); });
    return values;
  }
  // Every row: Null, numbers as doubles, anything else as text.
  std::vector<std::vector<Variant>> Rows(const std::string& Sql) {
    std::vector<std::vector<Variant>> rows;
    Each(Sql, [&](sqlite3_stmt* Stmt) {
      std::vector<Variant> row;
      for (int c = 0; c < sqlite3_column_count(Stmt); ++c) switch (sqlite3_column_type(Stmt, c)) {
        case SQLITE_NULL: row.push_back(Null()); break;
        case SQLITE_INTEGER: row.push_back(Variant(double(sqlite3_column_int64(Stmt, c)))); break;
        case SQLITE_FLOAT: row.push_back(Variant(sqlite3_column_double(Stmt, c))); break;
        default:
          row.push_back(
              Variant(std::string(reinterpret_cast<const char*>(sqlite3_column_text(Stmt, c)))));
        }
      rows.push_back(std::move(row));
    });
    return rows;
  }

private:
  template <class F> void Each(const std::string& Sql, F Row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(FDb, Sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(FDb)) + " in " + Sql);
    while (sqlite3_step(stmt) == SQLITE_ROW) Row(stmt);
    sqlite3_finalize(stmt);
  }
  sqlite3* FDb = nullptr;
};
