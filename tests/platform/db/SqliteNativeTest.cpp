// The native SQLite cursor against the SQLite ODBC driver: one table of declared types and
// values read through both paths must give the same fields, types, NULLs and values; bad SQL, a
// locked or read-only database and a vanished file fail with the same errors on both; a text
// with a NUL byte is refused before it is stored; field data read without a Variant.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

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

// What a query shows, field by field: name, type, size, then each row's values as kind and text.
std::vector<std::string> Shown(TADOConnection& Conn, const AnsiString& SQL) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText(SQL);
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

void ExpectSame(TADOConnection& Native, TADOConnection& Odbc, const AnsiString& SQL) {
  SCOPED_TRACE(SQL);
  std::vector<std::string> n = Shown(Native, SQL), o = Shown(Odbc, SQL);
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
         sqlite3* other = nullptr;
         ASSERT_EQ(sqlite3_open(P.c_str(), &other), SQLITE_OK);
         sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE t SET ad = 'x'", nullptr, nullptr, nullptr);
         struct TRelease {
           sqlite3* Db;
           ~TRelease() {
             sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(Db);
           }
         } release{other};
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

} // namespace
