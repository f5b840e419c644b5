#pragma once
// Table files of the SQLite benchmarks, made once per size and kept in /tmp between runs.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// True when the file at Path opens and its table t holds exactly N rows. A file left half-made
// by a run that was stopped, or emptied when the disk filled, answers false and is remade, so a
// benchmark never measures an empty table.
inline bool SqliteTableFileComplete(const std::string& Path, int N) {
  sqlite3* db = nullptr;
  if (access(Path.c_str(), F_OK) != 0) return false;
  if (sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  const bool complete =
      sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == N;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return complete;
}
