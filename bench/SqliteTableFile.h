#pragma once
// Table files of the SQLite benchmarks, made once and kept in /tmp between runs.
//
// A file is keyed by its table's schema, the version of the code that fills it and its row
// count: all three go into its name and into a key row inside it, so a file left by a run with
// another schema or generator is never taken for this one. Several processes may ask for the
// same file at once (benchmark programs run side by side): the first makes it under a temporary
// name and renames it into place, holding a lock file the others wait on; a reader never sees a
// half-made file, and a file once in place is never changed.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace detail {
// FNV-1a: the same key in every build.
inline unsigned long long TableFileKey(const std::string& Text) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : Text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// True when the file at Path holds the key row Key and its table t exactly N rows.
inline bool TableFileComplete(const std::string& Path, const std::string& Key, int N) {
  if (access(Path.c_str(), F_OK) != 0) return false;
  sqlite3* db = nullptr;
  bool complete = false;
  if (sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    complete = sqlite3_prepare_v2(db,
                                  "SELECT (SELECT key FROM bench_key) = ?1 AND "
                                  "(SELECT count(*) FROM t) = ?2",
                                  -1, &st, nullptr) == SQLITE_OK &&
               sqlite3_bind_text(st, 1, Key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
               sqlite3_bind_int(st, 2, N) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
               sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return complete;
}
} // namespace detail

// The path of the table file Name with N rows of table t made by Schema (its CREATE TABLE
// statement) and filled by Fill (given the open database, inside one transaction) at generator
// Version. Raise Version whenever Fill changes what it writes. Throws std::runtime_error when
// the file cannot be made.
inline std::string SqliteTableFile(const std::string& Name, int N, const std::string& Schema,
                                   int Version, const std::function<void(sqlite3*)>& Fill) {
  const std::string key = Schema + "\n" + std::to_string(Version) + "\n" + std::to_string(N);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", detail::TableFileKey(key));
  const std::string path = "/tmp/" + Name + "_" + std::to_string(N) + "_" + hex + ".sqlite";
  if (detail::TableFileComplete(path, key, N)) return path;
  const std::string lockPath = path + ".lock";
  int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + lockPath);
  struct TUnlock {
    int Fd;
    ~TUnlock() { close(Fd); } // closing releases the lock
  } unlock{lock};
  // Another process may have made it while this one waited.
  if (detail::TableFileComplete(path, key, N)) return path;
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  std::remove(temporary.c_str());
  sqlite3* db = nullptr;
  bool made = sqlite3_open(temporary.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, (Schema + ";CREATE TABLE bench_key (key TEXT)").c_str(), nullptr,
                           nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  made =
      made &&
      sqlite3_prepare_v2(db, "INSERT INTO bench_key VALUES (?)", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (made) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Fill(db);
    made = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  made = sqlite3_close(db) == SQLITE_OK && made;
  if (!made || !detail::TableFileComplete(temporary, key, N) ||
      std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot make the benchmark table file " + path);
  }
  return path;
}
