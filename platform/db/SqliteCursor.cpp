// The native SQLite cursor.
//
// Sections: declared types; values read; parameters; database.
// Call flow: Run prepares, binds (BindValue), steps the first row (a failed step is raised at
// once), describes the columns (SqliteDeclaredType, or the first row's values; then the
// caller's Retype), then fills the row store row by row (ReadCell per cell) until the statement
// is done. A step waiting for a lock calls Busy, which calls the wait hook.

#include "platform/db/SqliteCursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/db/DriverValues.h"
#include "platform/db/RowStore.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

namespace detail {

// ---------------------------------------------------------------------------------------------
// Declared types

TFieldType SqliteDeclaredType(const char* Declared, int& Size) {
  // In the order they are tried: a longer name before the shorter one it starts with.
  struct TEntry {
    const char* Prefix;
    TFieldType Type;
  };
  static const TEntry types[] = {
      {"tinyint", ftSmallint},   {"smallint", ftSmallint}, {"mediumint", ftInteger},
      {"bigint", ftLargeint},    {"int", ftInteger},       {"bit", ftBoolean},
      {"bool", ftBoolean},       {"datetime", ftDateTime}, {"timestamp", ftDateTime},
      {"date", ftDate},          {"time", ftTime},         {"text", ftMemo},
      {"memo", ftMemo},          {"longvarchar", ftMemo},  {"real", ftFloat},
      {"float", ftFloat},        {"double", ftFloat},      {"numeric", ftFloat},
      {"longvarbinary", ftBlob}, {"varbinary", ftBlob},    {"blob", ftBlob},
  };
  Size = 0;
  if (const char* open = std::strchr(Declared, '(')) {
    const char* p = open + 1;
    while (*p == ' ') ++p;
    Size = int(std::min(std::strtol(p, nullptr, 10), 1L << 30));
  }
  for (const TEntry& e : types)
    if (strncasecmp(Declared, e.Prefix, std::strlen(e.Prefix)) == 0) return e.Type;
  if (Size == 0) Size = 255;
  return Size > 255 ? ftMemo : ftString;
}

namespace {
// The type of a column without a declared type (an expression), by its first value.
TFieldType TypeOfValue(int SqliteType) {
  switch (SqliteType) {
  case SQLITE_INTEGER: return ftInteger;
  case SQLITE_FLOAT: return ftFloat;
  case SQLITE_BLOB: return ftBlob;
  default: return ftString;
  }
}

// ---------------------------------------------------------------------------------------------
// Values read

// The leading decimal integer of a text (blanks before it skipped); false when there is none.
bool LeadingInteger(const char* S, int64_t& Out) {
  if (!S) return false;
  char* end = nullptr;
  long long v = std::strtoll(S, &end, 10);
  if (end == S) return false;
  Out = v;
  return true;
}

bool LeadingFloat(const char* S, double& Out) {
  if (!S) return false;
  char* end = nullptr;
  double v = std::strtod(S, &end);
  if (end == S) return false;
  Out = v;
  return true;
}

// Reads up to MaxDigits decimal digits at P (at least one); -1 when there is none.
int Digits(const char*& P, int MaxDigits) {
  if (!std::isdigit(static_cast<unsigned char>(*P))) return -1;
  int v = 0;
  for (int n = 0; n < MaxDigits && std::isdigit(static_cast<unsigned char>(*P)); ++n, ++P)
    v = v * 10 + (*P - '0');
  return v;
}

// "H:M[:S[.fraction]]" at P; false when it is not there.
bool ParseTime(const char*& P, int& H, int& Mi, int& S, unsigned long& Fraction) {
  H = Digits(P, 2);
  if (H < 0 || *P != ':') return false;
  ++P;
  Mi = Digits(P, 2);
  if (Mi < 0) return false;
  S = 0;
  Fraction = 0;
  if (*P == ':' && std::isdigit(static_cast<unsigned char>(P[1]))) {
    ++P;
    S = Digits(P, 2);
    if (*P == '.') {
      ++P;
      unsigned long scale = 100000000;
      for (; std::isdigit(static_cast<unsigned char>(*P)); ++P, scale /= 10)
        Fraction += scale * unsigned(*P - '0');
    }
  }
  return true;
}

// A date, date-time or time text ("2024-03-05", "2024/3/5 14:07", "2024-03-05T14:07:09.5",
// "14:07:09"; anything after it ignored) as the driver reads it. For a time column only the
// time counts; a date column keeps the time a text gives it.
bool ParseDateTime(const char* S, bool TimeOnly, TDateTime& Out) {
  if (!S) return false;
  const char* p = S;
  while (*p == ' ') ++p;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  unsigned long frac = 0;
  const char* q = p;
  y = Digits(q, 9);
  bool date = false;
  if (y >= 0 && (*q == '-' || *q == '/')) {
    ++q;
    mo = Digits(q, 9);
    if (mo >= 0 && (*q == '-' || *q == '/')) {
      ++q;
      d = Digits(q, 9);
      date = d >= 0;
    }
  }
  if (date) {
    p = q;
    const char* t = p;
    while (*t == ' ') ++t;
    if (*t == 'T') ++t;
    // A time column takes the time of a date-time (its date unchecked, as by the driver).
    if (!ParseTime(t, h, mi, s, frac)) {
      if (TimeOnly) return false;
      h = mi = s = 0, frac = 0;
    }
  } else {
    if (!TimeOnly) return false;
    if (*p == 'T') ++p;
    if (!ParseTime(p, h, mi, s, frac)) return false;
  }
  return TryDateTimeOf(y, mo, d, h, mi, s, frac, TimeOnly, Out);
}

// How a column's cells are read.
enum class TReader : uint8_t { Int, Float, Date, Time, Text, Blob };

TReader ReaderOf(TFieldType T) {
  switch (T) {
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  case ftBoolean:
  case ftAutoInc: return TReader::Int;
  case ftFloat: return TReader::Float;
  case ftDate:
  case ftDateTime: return TReader::Date;
  case ftTime: return TReader::Time;
  case ftBlob: return TReader::Blob;
  default: return TReader::Text;
  }
}

const char* Text(sqlite3_value* V) { return reinterpret_cast<const char*>(sqlite3_value_text(V)); }

// One cell into the row store. The value is read through sqlite3_column_value once: the
// sqlite3_value_* calls on it skip the per-call statement checks of sqlite3_column_*.
void ReadCell(sqlite3_stmt* St, int C, TReader R, TFieldType Type, TRowStore& S, int Row) {
  sqlite3_value* v = sqlite3_column_value(St, C);
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return;
  switch (R) {
  case TReader::Int: {
    int64_t i;
    if (t == SQLITE_INTEGER) S.PutInt(Row, C, sqlite3_value_int64(v));
    else if (t != SQLITE_BLOB && LeadingInteger(Text(v), i)) S.PutInt(Row, C, i);
    return;
  }
  case TReader::Float: {
    double d;
    if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) S.PutDouble(Row, C, sqlite3_value_double(v));
    else if (t == SQLITE_TEXT && LeadingFloat(Text(v), d)) S.PutDouble(Row, C, d);
    return;
  }
  case TReader::Date:
  case TReader::Time: {
    TDateTime d;
    if (t == SQLITE_TEXT && ParseDateTime(Text(v), R == TReader::Time, d)) S.PutDouble(Row, C, d);
    return;
  }
  case TReader::Blob: {
    const void* p = sqlite3_value_blob(v);
    S.Put(Row, C, Variant(AnsiString(static_cast<const char*>(p), size_t(sqlite3_value_bytes(v)))));
    return;
  }
  case TReader::Text:
    if (t == SQLITE_BLOB) {
      // As the driver shows a blob in a text column: its bytes in hexadecimal.
      const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      int n = sqlite3_value_bytes(v);
      std::string hex = "X'";
      for (int i = 0; i < n; ++i) hex += Format("%.2X", {int(p[i])});
      hex += "'";
      PutDriverText(S, Row, C, Type, hex.data(), hex.size());
      return;
    }
    const char* p = Text(v);
    PutDriverText(S, Row, C, Type, p, size_t(sqlite3_value_bytes(v)));
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Parameters

AnsiString TwoDigits(Word V) { return Format("%.2d", {int(V)}); }

// A value bound as the driver sends it for a column of type Column (ftUnknown: not known).
int BindValue(sqlite3_stmt* St, int No, const Variant& V, TFieldType Column) {
  TVarType t = VarType(V) & varTypeMask;
  if (V.IsNull() || V.IsEmpty()) return sqlite3_bind_null(St, No);
  std::string text;
  if (t == varDate) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(V.AsDateTime(), y, mo, d);
    DecodeTime(V.AsDateTime(), h, mi, s, ms);
    AnsiString date = Format("%.4d-", {int(y)}) + TwoDigits(mo) + "-" + TwoDigits(d);
    AnsiString time = TwoDigits(h) + ":" + TwoDigits(mi) + ":" + TwoDigits(s);
    text = Column == ftDate   ? date
           : Column == ftTime ? time
                              : date + " " + time + Format(".%.3d", {int(ms)});
  } else if (t == varCurrency || t == VarFMTBcd()) {
    text = t == varCurrency ? BcdToStr(Variant(V.AsCurrency()).AsBcd()) : BcdToStr(V.AsBcd());
  } else if (VarIsFloat(V)) {
    return sqlite3_bind_double(St, No, V.AsDouble());
  } else if (t == varBoolean) {
    return sqlite3_bind_int(St, No, V.AsBoolean() ? 1 : 0);
  } else if (VarIsOrdinal(V)) {
    return sqlite3_bind_int64(St, No, V.AsInt64());
  } else {
    text = t == varOleStr ? WideToUtf8(V.AsWideString()) : ToDriver(V.AsString());
  }
  return sqlite3_bind_text(St, No, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Owner of a prepared statement.
struct TStatement {
  sqlite3_stmt* H = nullptr;
  ~TStatement() { sqlite3_finalize(H); }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Database

bool SqliteFileMissing(const AnsiString& Path) {
  if (Path.rfind("file:", 0) == 0) return false;
  std::error_code ec;
  return !std::filesystem::exists(std::filesystem::path(ToDriver(Path)), ec) && !ec;
}

TSqliteDatabase::TSqliteDatabase(const AnsiString& Path, int TimeoutMs, bool Create,
                                 TComponent* Owner)
    : FOwner(Owner), FTimeoutMs(TimeoutMs) {
  auto fail = [&](const AnsiString& Why) {
    DatabaseError("Cannot open the database \"" + Path + "\": " + Why, Owner);
  };
  if (!Create && SqliteFileMissing(Path)) fail("the file does not exist");
  std::string path = ToDriver(Path);
  int rc =
      sqlite3_open_v2(path.c_str(), &FDb,
                      SQLITE_OPEN_READWRITE | (Create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_URI |
                          SQLITE_OPEN_NOMUTEX, // one thread uses it (see the header)
                      nullptr);
  if (rc != SQLITE_OK) {
    AnsiString why = FDb ? FromDriver(sqlite3_errmsg(FDb)) : AnsiString(sqlite3_errstr(rc));
    sqlite3_close(FDb);
    FDb = nullptr;
    fail("[SQLite]" + why);
  }
  sqlite3_busy_handler(FDb, &TSqliteDatabase::Busy, this);
  // The driver opens its files with synchronous NORMAL: a file opened natively is written with
  // the same syncs (no more, no fewer) as through the driver.
  sqlite3_exec(FDb, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
}

TSqliteDatabase::~TSqliteDatabase() {
  for (auto& kept : FKept) sqlite3_finalize(kept.second);
  sqlite3_close(FDb);
}

void TSqliteDatabase::RaiseError(int Code) const {
  // The database's message is the step's own only while it still holds that code: a later
  // call (column metadata, say) may have reset it.
  const char* message = sqlite3_errcode(FDb) == Code ? sqlite3_errmsg(FDb) : sqlite3_errstr(Code);
  const AnsiString text = DatabaseErrorText(
      "[SQLite]" + FromDriver(message) + " (" + IntToStr(Code & 0xFF) + ")", FOwner);
  if ((Code & 0xFF) == SQLITE_BUSY || (Code & 0xFF) == SQLITE_LOCKED) throw EDatabaseLocked(text);
  throw EDatabaseError(text);
}

int TSqliteDatabase::Busy(void* Self, int Count) {
  auto* db = static_cast<TSqliteDatabase*>(Self);
  const UInt64 now = UInt64(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
  if (Count == 0) db->FWaitStartUs = now;
  const UInt64 waited = now - db->FWaitStartUs, limit = UInt64(std::max(db->FTimeoutMs, 0)) * 1000;
  if (waited >= limit) return 0;
  if (db->FOnWait) {
    db->FInWaitHook = true;
    try {
      db->FOnWait();
    } catch (...) {
      // SQLite's own frames lie between here and the statement: the exception waits there.
      db->FHookError = std::current_exception();
    }
    db->FInWaitHook = false;
    if (db->FHookError) return 0;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(std::min<UInt64>(10000, limit - waited)));
  return 1;
}

int TSqliteDatabase::Step(sqlite3_stmt* St) {
  const int rc = sqlite3_step(St);
  if (FHookError) std::rethrow_exception(std::exchange(FHookError, nullptr));
  return rc;
}

int TSqliteDatabase::Prepare(const std::string& SQL, sqlite3_stmt** St) {
  const int rc = sqlite3_prepare_v2(FDb, SQL.c_str(), int(SQL.size()), St, nullptr);
  if (FHookError) std::rethrow_exception(std::exchange(FHookError, nullptr));
  return rc;
}

void TSqliteDatabase::CheckIdle() const {
  if (FInWaitHook)
    DatabaseError("The database is waiting for a lock: no other statement can run on it meanwhile",
                  FOwner);
}

Int64 TSqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }

void TSqliteDatabase::Rollback() noexcept {
  // A failed rollback leaves nothing to undo: SQLite has already ended the transaction.
  sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  FHookError = nullptr; // a wait hook's failure meanwhile: the rollback has ended anyway
}

int TSqliteDatabase::Run(const AnsiString& SQL, const std::vector<Variant>& Params,
                         const std::vector<TFieldType>& ParamTypes,
                         std::vector<TSqliteColumn>* Columns, std::unique_ptr<TRowStore>* Rows,
                         const std::function<void(std::vector<TSqliteColumn>&)>& Retype) {
  CheckIdle();
  std::unique_ptr<TRowStore> spare; // the store Rows held, whose blocks the result may take
  if (Rows) spare = std::move(*Rows);
  TStatement st;
  std::string text = ToDriver(SQL);
  int rc = Prepare(text, &st.H);
  if (rc != SQLITE_OK) RaiseError(rc);
  if (!st.H) return 0; // only blanks or comments
  for (size_t i = 0; i < Params.size(); ++i) {
    rc = BindValue(st.H, int(i + 1), Params[i], i < ParamTypes.size() ? ParamTypes[i] : ftUnknown);
    if (rc != SQLITE_OK) RaiseError(rc);
  }
  rc = Step(st.H);
  // The columns are described only for a statement that stepped: their metadata calls would
  // reset the error of one that failed.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseError(rc);
  const int cols = sqlite3_column_count(st.H);
  if (Columns && Rows && cols > 0) {
    Columns->clear();
    for (int c = 0; c < cols; ++c) {
      TSqliteColumn col;
      col.Name = FromDriver(sqlite3_column_name(st.H, c));
      if (const char* decl = sqlite3_column_decltype(st.H, c)) {
        col.Type = SqliteDeclaredType(decl, col.Size);
      } else {
        col.Type = rc == SQLITE_ROW ? TypeOfValue(sqlite3_column_type(st.H, c)) : ftString;
        col.Size = 255;
      }
      // A renamed column is not written back (the driver names it by its new name).
      const char* table = sqlite3_column_table_name(st.H, c);
      const char* origin = sqlite3_column_origin_name(st.H, c);
      // An AUTOINCREMENT key is an auto-increment field, renamed or not (as by the driver).
      int autoIncrement = 0;
      if (table && origin && col.Type == ftInteger &&
          sqlite3_table_column_metadata(FDb, sqlite3_column_database_name(st.H, c), table, origin,
                                        nullptr, nullptr, nullptr, nullptr,
                                        &autoIncrement) == SQLITE_OK &&
          autoIncrement)
        col.Type = ftAutoInc;
      if (table && origin && FromDriver(origin) == col.Name) {
        col.Table = FromDriver(table);
        col.Column = col.Name;
      }
      Columns->push_back(std::move(col));
    }
    if (Retype) Retype(*Columns);
    std::vector<TFieldType> types;
    std::vector<TReader> readers;
    for (const TSqliteColumn& col : *Columns) {
      types.push_back(col.Type);
      readers.push_back(ReaderOf(col.Type));
    }
    auto rows = std::make_unique<TRowStore>(types, spare.get());
    spare.reset();
    // Rows are added a block at a time (at once, as many as the blocks of a spare store hold);
    // the unused end of the last block goes at the end.
    constexpr int Block = 1024;
    int row = 0;
    for (; rc == SQLITE_ROW; rc = Step(st.H), ++row) {
      if (row == rows->Count()) rows->AddRows(std::max(Block, rows->Reserved() - row));
      for (int c = 0; c < cols; ++c)
        ReadCell(st.H, c, readers[size_t(c)], types[size_t(c)], *rows, row);
    }
    if (rc != SQLITE_DONE) RaiseError(rc);
    rows->Truncate(row);
    *Rows = std::move(rows);
    return 0;
  }
  while (rc == SQLITE_ROW) rc = Step(st.H);
  if (rc != SQLITE_DONE) RaiseError(rc);
  return sqlite3_stmt_readonly(st.H) ? 0 : sqlite3_changes(FDb);
}

int TSqliteDatabase::RunKept(const AnsiString& SQL, const std::vector<Variant>& Params,
                             const std::vector<TFieldType>& ParamTypes) {
  CheckIdle();
  std::string text = ToDriver(SQL);
  auto it = FKept.find(text);
  if (it == FKept.end()) {
    TStatement st;
    int rc = Prepare(text, &st.H);
    if (rc != SQLITE_OK) RaiseError(rc);
    if (!st.H) return 0; // only blanks or comments
    // A few texts are written over and over; one that varies (a row's NULLs) adds a statement a
    // variant, and the kept ones are let go once they pass a bound.
    constexpr size_t KeptBound = 64;
    if (FKept.size() >= KeptBound) {
      for (auto& kept : FKept) sqlite3_finalize(kept.second);
      FKept.clear();
    }
    it = FKept.emplace(std::move(text), std::exchange(st.H, nullptr)).first;
  }
  sqlite3_stmt* st = it->second;
  // Reset and unbound after the run, whatever it raised: a statement left stepped would hold
  // its transaction's locks, and a bound text would be kept.
  struct TReset {
    sqlite3_stmt* H;
    ~TReset() {
      sqlite3_reset(H);
      sqlite3_clear_bindings(H);
    }
  } reset{st};
  for (size_t i = 0; i < Params.size(); ++i) {
    const int rc =
        BindValue(st, int(i + 1), Params[i], i < ParamTypes.size() ? ParamTypes[i] : ftUnknown);
    if (rc != SQLITE_OK) RaiseError(rc);
  }
  int rc = Step(st);
  while (rc == SQLITE_ROW) rc = Step(st);
  if (rc != SQLITE_DONE) RaiseError(rc);
  return sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes(FDb);
}

void TSqliteDatabase::TableInfo(const AnsiString& Table, std::vector<AnsiString>& Columns,
                                std::vector<AnsiString>& Key) {
  CheckIdle();
  TStatement st;
  std::string text =
      "PRAGMA table_info(\"" + ToDriver(StringReplace(Table, "\"", "\"\"", {rfReplaceAll})) + "\")";
  int rc = Prepare(text, &st.H);
  if (rc != SQLITE_OK) RaiseError(rc);
  std::vector<std::pair<int, AnsiString>> key;
  while ((rc = Step(st.H)) == SQLITE_ROW) {
    AnsiString name = FromDriver(reinterpret_cast<const char*>(sqlite3_column_text(st.H, 1)));
    Columns.push_back(name);
    if (int pk = sqlite3_column_int(st.H, 5)) key.emplace_back(pk, name);
  }
  if (rc != SQLITE_DONE) RaiseError(rc);
  std::sort(key.begin(), key.end());
  for (auto& k : key) Key.push_back(k.second);
}

} // namespace detail
