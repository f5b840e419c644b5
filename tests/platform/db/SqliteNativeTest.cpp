// The native SQLite cursor against the SQLite ODBC driver: one table of declared types and
// values read through both paths must give the same fields, types, NULLs and values; bad SQL, a
// locked or read-only database and a vanished file fail with the same errors on both, and so
// does a disk failing under a query's first step; a missing file is created or, with NoCreat,
// named; a lock wait ends at its time-out, calling its hook meanwhile; field types declared by
// the query's owner hold whatever the first row holds; a text with a NUL byte is refused before
// it is stored; field data read without a Variant; rows posted one after another hold no lock
// between posts; both paths open the file with the same settings.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/TestSupport.h"

namespace {

// A temporary database file, and a connection to it for each path.
class SqlitePathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    char path[] = "/tmp/sqlitepathsXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Path = path;
    Odbc.SetNativeSqlite(false);
    for (TADOConnection* c : {&Native, &Odbc})
      c->SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Timeout=50;Database=" + Path);
  }
  void TearDown() override {
    Native.Close();
    Odbc.Close();
    std::remove(Path.c_str());
  }
  // Runs SQL on the file with SQLite's own shell-like call, outside both paths.
  void Exec(const AnsiString& SQL) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, SQL.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_free(err);
    sqlite3_close(db);
  }
  std::string Path;
  TADOConnection Native{nullptr}, Odbc{nullptr};
};

// Result columns and the field types their query declares for them.
using TDeclared = std::vector<std::pair<const char*, TFieldType>>;

// What a query shows, field by field: name, type, size, then each row's values as kind and text.
std::vector<std::string> Shown(TADOConnection& Conn, const AnsiString& SQL,
                               const TDeclared& Declared = {}) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText(SQL);
  for (const auto& [field, type] : Declared) q.DeclareFieldType(field, type);
  q.Open();
  std::vector<std::string> r;
  for (int i = 0; i < q.FieldCount(); ++i) {
    TField* f = q.Fields(i);
    r.push_back(f->FieldName() + " " + FieldTypeNames[f->DataType()] + "(" + IntToStr(f->Size()) +
                ")");
  }
  for (; !q.Eof(); q.Next())
    for (int i = 0; i < q.FieldCount(); ++i) {
      Variant v = q.Fields(i)->Value();
      AnsiString text = v.IsNull() ? AnsiString("NULL") : VarToStr(v);
      r.push_back("row " + IntToStr(q.RecNo()) + " " + q.Fields(i)->FieldName() + " kind " +
                  IntToStr(int(VarType(v))) + ": " + text);
    }
  return r;
}

void ExpectSame(TADOConnection& Native, TADOConnection& Odbc, const AnsiString& SQL,
                const TDeclared& Declared = {}) {
  SCOPED_TRACE(SQL);
  std::vector<std::string> n = Shown(Native, SQL, Declared), o = Shown(Odbc, SQL, Declared);
  ASSERT_EQ(n.size(), o.size());
  for (size_t i = 0; i < n.size(); ++i) EXPECT_EQ(n[i], o[i]);
}

// Every declared type below holds every value below (SQLite keeps what it is given): well-formed
// values of each kind, and the cross-kind ones a loose schema lets in. (Times without seconds
// are left out: the driver's date parser reads past the end of such a text. Time columns have
// their own values: the driver reads the digits of any text there as hours and minutes, where
// the native cursor reads only a time, or the time of a date-time, and gives NULL otherwise; it
// gives a time alone in a date column today's date, the native cursor NULL.)
const char* const DeclaredTypes[] = {
    "INTEGER",  "SMALLINT",     "TINYINT", "BIGINT",        "BIT",           "BOOLEAN",
    "REAL",     "FLOAT",        "DOUBLE",  "NUMERIC(10,2)", "DECIMAL(18,4)", "VARCHAR(20)",
    "CHAR(5)",  "NVARCHAR(10)", "TEXT",    "VARCHAR(300)",  "DATE",          "TIMESTAMP",
    "DATETIME", "MONEY",        "INT(11)", "varchar(7)",
};
const char* const Values[] = {
    "1",
    "-7",
    "2.5",
    "-0.5",
    "0.1",
    "123456789012345678.123456",
    "1e20",
    "9000000000",
    "NULL",
    "'Işık Güneş çağrı'",
    "'ab''c'",
    "''",
    "'12abc'",
    "'  7 '",
    "'true'",
    "'2024-03-05'",
    "'2024-03-05 14:07:09'",
    "'2024-03-05T14:07:09.5'",
    "'2024-3-5 10:00:00'",
    "'2024-02-30'",
    "'garbage'",
    "'1,5'",
};

TEST_F(SqlitePathsTest, BothPathsShowTheSameFieldsAndValues) {
  AnsiString ddl = "CREATE TABLE t (k INTEGER PRIMARY KEY";
  for (size_t i = 0; i < std::size(DeclaredTypes); ++i)
    ddl += ", c" + IntToStr(int(i)) + " " + DeclaredTypes[i];
  ddl += ", u)"; // u: no declared type
  Exec(ddl);
  AnsiString rows = "BEGIN;";
  for (size_t v = 0; v < std::size(Values); ++v) {
    rows += "INSERT INTO t VALUES (" + IntToStr(int(v) + 1);
    for (size_t i = 0; i <= std::size(DeclaredTypes); ++i) rows += AnsiString(", ") + Values[v];
    rows += ");";
  }
  Exec(rows + "COMMIT;");
  ExpectSame(Native, Odbc, "SELECT * FROM t ORDER BY k");
  Exec("CREATE TABLE tm (k INTEGER PRIMARY KEY, a TIME)");
  Exec(
      "INSERT INTO tm (a) VALUES ('10:11:12'), ('23:59:59.75'), ('2024-03-05 14:07:09'), "
      "('2024-03-05T08:00:01.5'), (NULL), ('garbage'), ('2024-02-30 10:00:00'), ('')");
  ExpectSame(Native, Odbc, "SELECT * FROM tm ORDER BY k");
  // Expressions take their type from the first row's value.
  ExpectSame(Native, Odbc,
             "SELECT c0 + 1 AS a, c6 * 2 AS b, c11 || '!' AS c, NULL AS d, count(*) AS n, "
             "max(c6) AS m FROM t GROUP BY k % 3 ORDER BY k % 3");
  ExpectSame(Native, Odbc, "SELECT k, u FROM t WHERE k > 7 ORDER BY k");
  ExpectSame(Native, Odbc, "SELECT 9000000000 AS big, 'lit' AS l, 2.5 AS f");
  // The driver calls SQLite's integers 32-bit: a larger one widens its field, losing nothing.
  EXPECT_EQ(Shown(Native, "SELECT 9000000000 AS big, -7 AS small"),
            (std::vector<std::string>{"big " + std::string(FieldTypeNames[ftLargeint]) + "(0)",
                                      "small " + std::string(FieldTypeNames[ftInteger]) + "(0)",
                                      "row 1 big kind 20: 9000000000", "row 1 small kind 3: -7"}));
  ExpectSame(Native, Odbc, "SELECT k FROM t WHERE k < 0"); // no rows
  Exec(
      "CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER); INSERT INTO a (n) "
      "VALUES (4)");
  ExpectSame(Native, Odbc, "SELECT id, n, id AS renamed, id + 0 AS expr FROM a");
}

// Every field of every row: Data() gives the value Value() gives, without a Variant wherever
// the store keeps one (texts, integers, floats and date-times of a query; not memos and blobs).
void ExpectDataAgreesWithValue(TDataSet& D, bool Store) {
  for (D.First(); !D.Eof(); D.Next())
    for (int i = 0; i < D.FieldCount(); ++i) {
      TField* f = D.Fields(i);
      SCOPED_TRACE(f->FieldName() + " of row " + IntToStr(D.RecNo()));
      TFieldData d = f->Data();
      Variant v = f->Value();
      EXPECT_EQ(f->IsNull(), v.IsNull());
      TVarType t = VarType(v) & varTypeMask;
      switch (d.Kind) {
      case TFieldData::fdNull: EXPECT_TRUE(v.IsNull()); break;
      case TFieldData::fdInteger:
        EXPECT_EQ(d.Integer, t == varCurrency  ? v.AsCurrency().Value
                             : t == varBoolean ? int64_t(v.AsBoolean())
                                               : v.AsInt64());
        break;
      case TFieldData::fdFloat: EXPECT_EQ(d.Float, v.AsDouble()); break;
      case TFieldData::fdText: EXPECT_EQ(AnsiString(d.Text, d.Length), v.AsString()); break;
      case TFieldData::fdOther:
        EXPECT_FALSE(v.IsNull());
        if (Store) {
          EXPECT_TRUE(f->IsBlob()) << FieldTypeNames[f->DataType()];
        }
        break;
      }
    }
}

TEST_F(SqlitePathsTest, FieldDataAgreesWithFieldValues) {
  Exec(
      "CREATE TABLE d (k INTEGER PRIMARY KEY, i INTEGER, s SMALLINT, big BIGINT, b BIT, "
      "f REAL, g DATE, ts TIMESTAMP, ad VARCHAR(20), memo TEXT, blob BLOB)");
  Exec(
      "INSERT INTO d VALUES (1, -5, 7, 9000000000, 1, 2.5, '2024-03-05', "
      "'2024-03-05 14:07:09.5', 'Işık', 'uzun', x'00ff'), "
      "(2, NULL, NULL, NULL, 0, NULL, NULL, NULL, '', NULL, NULL)");
  for (TADOConnection* c : {&Native, &Odbc}) {
    SCOPED_TRACE(c == &Native ? "native" : "ODBC");
    TADOQuery q(nullptr);
    q.SetConnection(c);
    q.SQL()->SetText("SELECT * FROM d ORDER BY k");
    q.Open();
    ExpectDataAgreesWithValue(q, true);
    // A record being edited reads its edit buffer.
    q.First();
    q.Edit();
    q.FieldByName("i")->SetAsInteger(42);
    q.FieldByName("ad")->SetAsString("yeni");
    EXPECT_EQ(q.FieldByName("i")->Data().Integer, 42);
    EXPECT_EQ(q.FieldByName("ad")->Data().Kind, TFieldData::fdOther);
    q.Cancel();
    EXPECT_EQ(q.FieldByName("i")->Data().Integer, -5);
  }
  // A dataset without a typed store answers from the Variant.
  TADOQuery q(nullptr);
  q.SetConnection(&Native);
  q.SQL()->SetText("SELECT k, i, f, ad FROM d ORDER BY k");
  q.Open();
  TClientDataSet copy(nullptr);
  copy.FieldDefs()->Add("i", ftInteger);
  copy.FieldDefs()->Add("f", ftFloat);
  copy.FieldDefs()->Add("ad", ftString, 20);
  copy.CreateDataSet();
  for (; !q.Eof(); q.Next())
    copy.AppendRecord(
        {q.FieldByName("i")->Value(), q.FieldByName("f")->Value(), q.FieldByName("ad")->Value()});
  ExpectDataAgreesWithValue(copy, false);
}

// What an open query shows from its first row on (as Shown, without the fields' names).
std::vector<std::string> RowsOf(TADOQuery& Q) {
  std::vector<std::string> r;
  for (Q.First(); !Q.Eof(); Q.Next())
    for (int i = 0; i < Q.FieldCount(); ++i) {
      Variant v = Q.Fields(i)->Value();
      r.push_back(IntToStr(Q.RecNo()) + " " + FieldTypeNames[Q.Fields(i)->DataType()] + " " +
                  (v.IsNull() ? AnsiString("NULL") : VarToStr(v)));
    }
  return r;
}

// A query closed and opened again fills the blocks of its last snapshot: it shows the table as
// it is now, as a query opened afresh does, whether the rows grew or shrank, their texts grew,
// their values became NULL or the next statement's columns are of other kinds (an integer
// column widened by a large value among them).
TEST_F(SqlitePathsTest, AQueryOpenedAgainShowsWhatAFreshOneShows) {
  Exec("CREATE TABLE t (k INTEGER PRIMARY KEY, i INTEGER, ad VARCHAR(20), f REAL)");
  Exec(
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
      "INSERT INTO t SELECT x, x * 7, 'ad' || x, x / 4.0 FROM n");
  const char* const changes[] = {
      "DELETE FROM t WHERE k > 1200",
      "UPDATE t SET ad = ad || ' uzun bir metin', i = NULL WHERE k % 3 = 0",
      "WITH RECURSIVE n(x) AS (SELECT 5000 UNION ALL SELECT x + 1 FROM n WHERE x < 7500) "
      "INSERT INTO t SELECT x, 9000000000 + x, NULL, NULL FROM n",
      "DELETE FROM t",
  };
  for (TADOConnection* c : {&Native, &Odbc}) {
    SCOPED_TRACE(c == &Native ? "native" : "ODBC");
    TADOQuery q(nullptr);
    q.SetConnection(c);
    q.SQL()->SetText("SELECT k, i, ad, f FROM t ORDER BY k");
    q.Open();
    for (const char* change : changes) {
      SCOPED_TRACE(change);
      Exec(change);
      q.Close();
      q.Open();
      TADOQuery fresh(nullptr);
      fresh.SetConnection(c);
      fresh.SQL()->SetText(q.SQL()->Text());
      fresh.Open();
      EXPECT_EQ(RowsOf(q), RowsOf(fresh));
    }
    Exec("INSERT INTO t VALUES (1, 2, 'üç', 4.0), (2, NULL, 'beş', NULL)");
    q.Close();
    q.SQL()->SetText("SELECT ad, f, k, i, ad || '!' AS e FROM t ORDER BY k");
    q.Open();
    EXPECT_EQ(RowsOf(q),
              (std::vector<std::string>{"1 String üç"_a, "1 Float 4", "1 Integer 1", "1 Integer 2",
                                        "1 String üç!"_a, "2 String beş"_a, "2 Float NULL",
                                        "2 Integer 2", "2 Integer NULL", "2 String beş!"_a}));
  }
}

// Another program's connection in the middle of a change of table t, holding the database's
// exclusive lock from Hold (and the start) to Release (and the end).
class TLockHolder {
public:
  explicit TLockHolder(const std::string& Path) {
    Held = sqlite3_open(Path.c_str(), &FDb) == SQLITE_OK && Hold();
  }
  ~TLockHolder() {
    Release();
    sqlite3_close(FDb);
  }
  bool Hold() {
    return sqlite3_exec(FDb, "BEGIN EXCLUSIVE; UPDATE t SET ad = 'x'", nullptr, nullptr, nullptr) ==
           SQLITE_OK;
  }
  void Release() { sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr); }
  bool Held = false; // the lock was taken at the start

private:
  sqlite3* FDb = nullptr;
};

// The message of the EDatabaseError a call raises; "" when it raises none.
std::string ErrorOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EDatabaseError& E) {
    return E.what();
  }
  return "";
}

// Edits the first row of t and posts it; the record must stay in its edit state when that
// fails, so that nothing typed is lost.
void EditAndPost(TADOConnection& Conn) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText("SELECT k, ad FROM t ORDER BY k");
  q.Open();
  q.Edit();
  q.FieldByName("ad")->SetAsString("yeni");
  try {
    q.Post();
  } catch (const EDatabaseError&) {
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("ad")->AsString(), "yeni");
    throw;
  }
}

void OpenQuery(TADOConnection& Conn, const AnsiString& SQL) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText(SQL);
  try {
    q.Open();
  } catch (const EDatabaseError&) {
    EXPECT_FALSE(q.Active());
    throw;
  }
}

TEST_F(SqlitePathsTest, BothPathsFailWithTheSameErrors) {
  struct Case {
    const char* Name;
    std::function<void(const std::string& Path, TADOConnection&)> Run;
    const char* Expect; // the whole message
  };
  const Case cases[] = {
      {"bad SQL", [](const std::string&, TADOConnection& C) { OpenQuery(C, "SELEC k FROM t"); },
       "[SQLite]near \"SELEC\": syntax error (1)"},
      {"unknown table",
       [](const std::string&, TADOConnection& C) { OpenQuery(C, "SELECT * FROM nosuch"); },
       "[SQLite]no such table: nosuch (1)"},
      {"a statement without rows",
       [](const std::string&, TADOConnection& C) { OpenQuery(C, "UPDATE t SET ad = ad"); },
       "The statement returned no result set"},
      {"read-only database",
       [](const std::string& P, TADOConnection& C) {
         C.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=file:" + P + "?mode=ro");
         EditAndPost(C);
       },
       "[SQLite]attempt to write a readonly database (8)"},
      {"locked database",
       [](const std::string& P, TADOConnection& C) {
         C.Open();
         TLockHolder other(P);
         ASSERT_TRUE(other.Held);
         OpenQuery(C, "SELECT * FROM t");
       },
       "[SQLite]database is locked (5)"},
      {"vanished file",
       [](const std::string& P, TADOConnection& C) {
         C.Open();
         OpenQuery(C, "SELECT * FROM t"); // the file is open
         std::remove(P.c_str());
         EditAndPost(C);
       },
       "[SQLite]attempt to write a readonly database (8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string messages[2];
    for (bool native : {true, false}) {
      SCOPED_TRACE(native ? "native" : "ODBC");
      Exec(
          "DROP TABLE IF EXISTS t; CREATE TABLE t (k INTEGER PRIMARY KEY, ad VARCHAR(10)); "
          "INSERT INTO t VALUES (1, 'eski')");
      TADOConnection conn(nullptr);
      conn.SetNativeSqlite(native);
      conn.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Timeout=50;Database=" + Path);
      messages[native] = ErrorOf([&] { c.Run(Path, conn); });
      EXPECT_EQ(messages[native], c.Expect);
      // Nothing half-written stays.
      if (access(Path.c_str(), F_OK) == 0) {
        TADOConnection check(nullptr);
        check.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" + Path);
        EXPECT_EQ(Shown(check, "SELECT ad FROM t").back(), "row 1 ad kind 256: eski");
      }
    }
  }
}

// Only the attributes the native cursor honours keep a SQLite database native; any other (a
// driver option) sends it through the driver, which knows what it means.
TEST_F(SqlitePathsTest, DriverOptionsSendTheDatabaseThroughTheDriver) {
  struct Case {
    const char* Attributes;
    bool Native;
  };
  const Case cases[] = {
      {"Driver=SQLite3;Database=", true},
      {"Driver={SQLite3};Timeout=250;Database=", true},
      {"DRIVER=sqlite3;database=", true},
      {"Driver=SQLite3;NoCreat=1;Timeout=250;Database=", true},
      {"Driver=SQLite3;NoWCHAR=1;Database=", false},
      {"Driver=SQLite3;Timeout=soon;Database=", false},
      {"Driver=SQLite;Database=", false}, // the SQLite 2 driver
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Attributes);
    TADOConnection conn(nullptr);
    conn.SetConnectionString(AnsiString("Provider=MSDASQL.1;") + c.Attributes + Path);
    try {
      conn.Open();
    } catch (const EDatabaseError&) {
      // The SQLite 2 driver cannot read a SQLite 3 file: enough that it was the driver.
    }
    EXPECT_EQ(conn.Sqlite() != nullptr, c.Native);
    EXPECT_EQ(conn.Connected() && conn.Handle() != nullptr, !c.Native && conn.Connected());
  }
}

// A database that cannot be opened (its folder is gone) names the file on both paths.
TEST_F(SqlitePathsTest, AnUnopenableDatabaseNamesItsFile) {
  for (TADOConnection* c : {&Native, &Odbc}) {
    c->SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=/nonexistent/dir/a.db");
    std::string m = ErrorOf([&] { c->Open(); });
    EXPECT_EQ(m.rfind("Cannot open the database \"/nonexistent/dir/a.db\": [SQLite]", 0), 0u) << m;
    EXPECT_FALSE(c->Connected());
  }
}

// A text with a NUL byte would be stored whole and read back cut at the NUL through the driver:
// posting one, or passing one as a parameter, is refused on both paths, the record kept in its
// edit state. A blob keeps its NUL bytes; a text stored with one by another program reads whole
// through the native cursor.
TEST_F(SqlitePathsTest, TextsWithANulByteAreRefusedBeforeTheyAreStored) {
  Exec(
      "CREATE TABLE t (k INTEGER PRIMARY KEY, ad VARCHAR(10), b BLOB); "
      "INSERT INTO t VALUES (1, 'eski', NULL)");
  const AnsiString nul("a\0b", 3);
  for (TADOConnection* c : {&Native, &Odbc}) {
    SCOPED_TRACE(c == &Native ? "native" : "ODBC");
    TADOQuery q(nullptr);
    q.SetConnection(c);
    q.SQL()->SetText("SELECT k, ad, b FROM t");
    q.Open();
    q.Edit();
    q.FieldByName("ad")->SetAsString(nul);
    std::string m = ErrorOf([&] { q.Post(); });
    EXPECT_NE(m.find("field 'ad' holds a NUL character"), std::string::npos) << m;
    EXPECT_EQ(q.State(), dsEdit);
    q.Cancel();
    q.Append();
    q.FieldByName("ad")->SetAsString(nul);
    EXPECT_THROW(q.Post(), EDatabaseError);
    q.Cancel();
    q.Edit();
    q.FieldByName("b")->SetValue(nul);
    q.Post();
    q.Close();
    q.SQL()->SetText("SELECT k FROM t WHERE ad = :ad");
    q.Parameters()->ParamByName("ad")->SetValue(nul);
    m = ErrorOf([&] { q.Open(); });
    EXPECT_NE(m.find("parameter 'ad' holds a NUL character"), std::string::npos) << m;
    EXPECT_EQ(Shown(*c, "SELECT ad FROM t").back(), "row 1 ad kind 256: eski");
  }
  TADOQuery q(nullptr);
  q.SetConnection(&Native);
  q.SQL()->SetText("SELECT b FROM t");
  q.Open();
  EXPECT_EQ(q.Fields(0)->AsString(), nul);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t SET ad = ?", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, nul.data(), 3, SQLITE_STATIC);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);
  q.Close();
  q.SQL()->SetText("SELECT ad FROM t");
  q.Open();
  EXPECT_EQ(q.Fields(0)->AsString(), nul);
}

// A disk failing under SQLite: a VFS over the default one that, once armed, fails every read of
// the main database past its first page (the schema, which the statement was prepared from)
// with SQLITE_IOERR_READ, or every write with SQLITE_FULL. Files opened with "?vfs=faulty".
struct TFaultyVfs {
  enum TFault { None, Read, Write };
  static inline TFault Fault = None;
  struct TFile {
    sqlite3_file Base; // our methods
    bool MainDb;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static TFile* Of(sqlite3_file* F) { return reinterpret_cast<TFile*>(F); }
  // A method of the default VFS's file under ours.
  template <auto Method, class... A> static int Forward(sqlite3_file* F, A... Args) {
    sqlite3_file* real = Of(F)->Real();
    return (real->pMethods->*Method)(real, Args...);
  }
  static sqlite3_vfs* Default() { return sqlite3_vfs_find(nullptr); }
  static int Open(sqlite3_vfs*, sqlite3_filename Name, sqlite3_file* F, int Flags, int* Out) {
    TFile* f = Of(F);
    f->Base.pMethods = nullptr;
    f->MainDb = (Flags & SQLITE_OPEN_MAIN_DB) != 0;
    int rc = Default()->xOpen(Default(), Name, f->Real(), Flags, Out);
    if (f->Real()->pMethods) f->Base.pMethods = &Methods;
    return rc;
  }
  static const sqlite3_io_methods Methods;
  static void Register() {
    static sqlite3_vfs vfs = [] {
      sqlite3_vfs v = *Default();
      v.iVersion = std::min(v.iVersion, 3);
      v.szOsFile = int(sizeof(TFile)) + Default()->szOsFile;
      v.zName = "faulty";
      v.pNext = nullptr;
      v.xOpen = &Open;
      return v;
    }();
    static const int registered = sqlite3_vfs_register(&vfs, 0);
    ASSERT_EQ(registered, SQLITE_OK);
  }
};
const sqlite3_io_methods TFaultyVfs::Methods = {
    1,
    &Forward<&sqlite3_io_methods::xClose>,
    [](sqlite3_file* F, void* Buf, int N, sqlite3_int64 At) {
      if (Fault == Read && Of(F)->MainDb && At >= 4096) return SQLITE_IOERR_READ;
      return Forward<&sqlite3_io_methods::xRead>(F, Buf, N, At);
    },
    [](sqlite3_file* F, const void* Buf, int N, sqlite3_int64 At) {
      if (Fault == Write) return SQLITE_FULL;
      return Forward<&sqlite3_io_methods::xWrite>(F, Buf, N, At);
    },
    &Forward<&sqlite3_io_methods::xTruncate>,
    &Forward<&sqlite3_io_methods::xSync>,
    &Forward<&sqlite3_io_methods::xFileSize>,
    &Forward<&sqlite3_io_methods::xLock>,
    &Forward<&sqlite3_io_methods::xUnlock>,
    &Forward<&sqlite3_io_methods::xCheckReservedLock>,
    &Forward<&sqlite3_io_methods::xFileControl>,
    &Forward<&sqlite3_io_methods::xSectorSize>,
    &Forward<&sqlite3_io_methods::xDeviceCharacteristics>,
    nullptr, // version 1: no shared memory (no WAL) and no memory map
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// An error at a query's first step is the step's own, on both paths: the column descriptions
// read after a step that failed must not put "not an error" in its place.
TEST_F(SqlitePathsTest, ErrorsAtAQuerysFirstStepAreReportedAsThemselves) {
  TFaultyVfs::Register();
  struct Case {
    const char* Name;
    TFaultyVfs::TFault Fault;
    bool Damaged;
    const char* SQL;
    const char* Expect;
  };
  const Case cases[] = {
      // Every row is sorted at the first step, damaged pages among them.
      {"a damaged file", TFaultyVfs::None, true, "SELECT * FROM t ORDER BY ad",
       "[SQLite]database disk image is malformed (11)"},
      {"a disk that fails to read", TFaultyVfs::Read, false, "SELECT * FROM t",
       "[SQLite]disk I/O error (10)"},
      {"a full disk", TFaultyVfs::Write, false, "INSERT INTO t (ad) VALUES ('x') RETURNING k",
       "[SQLite]database or disk is full (13)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool native : {true, false}) {
      SCOPED_TRACE(native ? "native" : "ODBC");
      Exec(
          "DROP TABLE IF EXISTS t; CREATE TABLE t (k INTEGER PRIMARY KEY, ad VARCHAR(40)); "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
          "INSERT INTO t SELECT i, hex(randomblob(16)) FROM n; VACUUM");
      if (c.Damaged) DamageSecondHalf(Path);
      TADOConnection conn(nullptr);
      conn.SetNativeSqlite(native);
      conn.SetConnectionString("Driver=SQLite3;Database=file:" + Path + "?vfs=faulty");
      conn.Open();
      TFaultyVfs::Fault = c.Fault;
      const std::string said = ErrorOf([&] { OpenQuery(conn, c.SQL); });
      TFaultyVfs::Fault = TFaultyVfs::None;
      EXPECT_EQ(said, c.Expect);
      conn.Close();
      std::remove(Path.c_str());
    }
  }
}

// As through the driver, a missing database file is made; with NoCreat it is not, and the
// error names the file that does not exist. The native cursor honours NoCreat itself.
TEST_F(SqlitePathsTest, NoCreatOpensAnExistingDatabaseOnlyAndNamesAMissingOne) {
  const std::string missing = Path + ".missing";
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "ODBC");
    TADOConnection conn(nullptr);
    conn.SetNativeSqlite(native);
    for (const char* flag : {"NoCreat=1;", "NoCreat=yes;"}) {
      conn.SetConnectionString(AnsiString("Driver=SQLite3;") + flag + "Database=" + missing);
      EXPECT_EQ(ErrorOf([&] { conn.Open(); }),
                "Cannot open the database \"" + missing + "\": the file does not exist");
      EXPECT_FALSE(conn.Connected());
      EXPECT_FALSE(std::filesystem::exists(missing));
    }
    // An existing file opens, on the path it was meant for.
    conn.SetConnectionString("Driver=SQLite3;NoCreat=1;Database=" + Path);
    conn.Open();
    EXPECT_EQ(conn.Sqlite() != nullptr, native);
    EXPECT_EQ(Shown(conn, "SELECT 1 AS one").back(), "row 1 one kind 3: 1");
    conn.Close();
    for (const char* flag : {"", "NoCreat=0;"}) {
      conn.SetConnectionString(AnsiString("Driver=SQLite3;") + flag + "Database=" + missing);
      conn.Open();
      conn.Close();
      EXPECT_TRUE(std::filesystem::exists(missing)) << flag;
      std::remove(missing.c_str());
    }
  }
}

// Another program holds the database's lock: a statement waits Timeout, then raises
// EDatabaseLocked on both paths. Natively the lock-wait hook runs again and again meanwhile;
// what it raises ends the wait, and a statement it starts on the waiting connection is refused.
TEST_F(SqlitePathsTest, ALockWaitEndsAtItsTimeOutAndCallsItsHookMeanwhile) {
  Exec("CREATE TABLE t (k INTEGER PRIMARY KEY, ad VARCHAR(10)); INSERT INTO t VALUES (1, 'a')");
  TLockHolder other(Path);
  ASSERT_TRUE(other.Held);
  using TClock = std::chrono::steady_clock;
  struct Case {
    const char* Name;
    bool Native;
    std::function<void(TADOConnection&)> Hook; // none: no hook
    const char* Expect;
    bool Locked;   // EDatabaseLocked
    bool FullWait; // waits the whole time-out
  };
  int calls = 0;
  const Case cases[] = {
      {"native, with a hook", true, [&](TADOConnection&) { ++calls; },
       "[SQLite]database is locked (5)", true, true},
      {"native, without one", true, nullptr, "[SQLite]database is locked (5)", true, true},
      {"through the driver", false, [&](TADOConnection&) { ++calls; },
       "[SQLite]database is locked (5)", true, true},
      {"a hook that raises", true, [](TADOConnection&) { throw EAbort("stop waiting"); },
       "stop waiting", false, false},
      {"a hook that uses the connection", true,
       [](TADOConnection& C) { OpenQuery(C, "SELECT 1 AS one"); },
       "The database is waiting for a lock: no other statement can run on it meanwhile", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TADOConnection conn(nullptr);
    conn.SetNativeSqlite(c.Native);
    conn.SetConnectionString("Driver=SQLite3;Timeout=400;Database=" + Path);
    TLambdaEvent<void(TObject*)> hook([&](TObject*) { c.Hook(conn); });
    if (c.Hook) conn.SetOnLockWait(hook.Event());
    conn.Open();
    calls = 0;
    const auto start = TClock::now();
    std::string said;
    bool locked = false;
    try {
      OpenQuery(conn, "SELECT * FROM t");
    } catch (const EDatabaseLocked& e) {
      said = e.what(), locked = true;
    } catch (const Exception& e) {
      said = e.what();
    }
    const auto waited = TClock::now() - start;
    EXPECT_EQ(said, c.Expect);
    EXPECT_EQ(locked, c.Locked);
    if (c.FullWait) {
      EXPECT_GE(waited, std::chrono::milliseconds(400));
    } else {
      EXPECT_LT(waited, std::chrono::milliseconds(400));
    }
    EXPECT_LT(waited, std::chrono::seconds(10)) << "bounded by the time-out";
    if (c.Hook && c.FullWait) {
      // About every 10 ms, natively; the driver's wait is out of reach.
      if (c.Native) {
        EXPECT_GE(calls, 10);
      } else {
        EXPECT_EQ(calls, 0);
      }
    }
    // The connection is fine afterwards.
    other.Release();
    EXPECT_EQ(Shown(conn, "SELECT ad FROM t").back(), "row 1 ad kind 256: a");
    ASSERT_TRUE(other.Hold());
  }
}

// A file opened natively is opened with the driver's settings: it is written with the same syncs
// and journal, and locked and cached alike.
TEST_F(SqlitePathsTest, BothPathsOpenTheFileWithTheSameSettings) {
  Exec("CREATE TABLE t (k INTEGER PRIMARY KEY)");
  for (const char* pragma :
       {"synchronous", "journal_mode", "locking_mode", "cache_size", "temp_store", "foreign_keys"})
    ExpectSame(Native, Odbc, AnsiString("PRAGMA ") + pragma);
}

// Rows posted one after another through one native connection reuse their statements: between
// posts nothing holds a lock (another program takes the database at once), a post that failed
// (the file locked) leaves its statement fit for the next one, and a column added meanwhile by
// another program is no obstacle. Every value lands where it was posted.
TEST_F(SqlitePathsTest, RowsPostedOneAfterAnotherHoldNoLockBetweenPosts) {
  Exec(
      "CREATE TABLE t (k INTEGER PRIMARY KEY, ad VARCHAR(10));"
      "INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  TADOQuery q(nullptr);
  q.SetConnection(&Native);
  q.SQL()->SetText("SELECT k, ad FROM t ORDER BY k");
  q.Open();
  auto post = [&](int Row, const char* Name) {
    q.SetRecNo(Row);
    q.Edit();
    q.FieldByName("ad")->SetAsString(Name);
    q.Post();
  };
  // Whether another program can write the file now.
  auto writable = [&] {
    TLockHolder other(Path);
    return other.Held;
  };
  post(1, "x1");
  EXPECT_TRUE(writable());
  post(2, "x2");
  EXPECT_TRUE(writable());
  {
    TLockHolder other(Path);
    ASSERT_TRUE(other.Held);
    EXPECT_EQ(ErrorOf([&] { post(3, "x3"); }), "[SQLite]database is locked (5)");
    EXPECT_EQ(q.State(), dsEdit);
    q.Cancel();
  }
  EXPECT_TRUE(writable());
  post(3, "y3");
  Exec("ALTER TABLE t ADD COLUMN z INTEGER");
  post(1, "y1");
  EXPECT_TRUE(writable());
  EXPECT_EQ(Shown(Odbc, "SELECT ad FROM t ORDER BY k"),
            (std::vector<std::string>{"ad String(10)", "row 1 ad kind 256: y1",
                                      "row 2 ad kind 256: x2", "row 3 ad kind 256: y3"}));
}

// SQLite gives aggregates and expressions no type, and the type of the first row's value is
// no type of the column: a date kept as text makes it a string, a NULL in the first row makes
// a number column a string. Declared field types hold, on both paths alike, and a value that is
// not of the type reads as NULL.
TEST_F(SqlitePathsTest, DeclaredFieldTypesHoldWhateverTheFirstRowHolds) {
  Exec(
      "CREATE TABLE r (k INTEGER PRIMARY KEY, g VARCHAR(2), tarih DATE, saat TIME, e REAL);"
      "INSERT INTO r VALUES (1, 'a', NULL, NULL, NULL), (2, 'b', '2026-11-01', '09:15:00', 12480),"
      "(3, 'b', '2026-10-01', '08:00:00', 10250.5), (4, 'c', 'garbage', '2024-03-05 14:07:09', 7)");
  const AnsiString sql =
      "SELECT g, max(tarih) AS t, max(saat) AS s, max(e) AS ak, max(e) / 2 AS half, count(*) AS n "
      "FROM r GROUP BY g ORDER BY g";
  const TDeclared declared = {
      {"t", ftDateTime}, {"s", ftTime}, {"ak", ftFloat}, {"HALF", ftFloat}, {"n", ftString}};
  // Undeclared, the first row's NULLs make strings of everything but the count.
  EXPECT_EQ(Shown(Native, sql)[1], "t String(255)");
  EXPECT_EQ(Shown(Native, sql)[3], "ak String(255)");
  ExpectSame(Native, Odbc, sql, declared);
  const std::vector<std::string> shown = Shown(Native, sql, declared);
  const std::vector<std::string> expect = {
      "g String(2)",
      "t DateTime(0)",
      "s Time(0)",
      "ak Float(0)",
      "half Float(0)",
      "n String(255)",
      "row 1 g kind 256: a",
      "row 1 t kind 1: NULL",
      "row 1 s kind 1: NULL",
      "row 1 ak kind 1: NULL",
      "row 1 half kind 1: NULL",
      "row 1 n kind 256: 1",
      "row 2 g kind 256: b",
      "row 2 t kind 7: " + DateToStr(EncodeDate(2026, 11, 1)),
      "row 2 s kind 7: " + DateTimeToStr(EncodeTime(9, 15, 0, 0)),
      "row 2 ak kind 5: " + FloatToStr(12480),
      "row 2 half kind 5: " + FloatToStr(6240),
      "row 2 n kind 256: 2",
      "row 3 g kind 256: c",
      "row 3 t kind 1: NULL", // 'garbage' is no date
      "row 3 s kind 7: " + DateTimeToStr(EncodeTime(14, 7, 9, 0)),
      "row 3 ak kind 5: " + FloatToStr(7),
      "row 3 half kind 5: " + FloatToStr(3.5),
      "row 3 n kind 256: 1",
  };
  EXPECT_EQ(shown, expect);
  // Only the types a column can be read as are declared.
  TADOQuery q(nullptr);
  EXPECT_THROW(q.DeclareFieldType("t", ftBlob), EDatabaseError);
  q.DeclareFieldType("t", ftDate);
  EXPECT_EQ(q.DeclaredFieldType("T"), ftDate);
  q.DeclareFieldType("t", ftUnknown);
  EXPECT_EQ(q.DeclaredFieldType("t"), ftUnknown);
}

} // namespace
