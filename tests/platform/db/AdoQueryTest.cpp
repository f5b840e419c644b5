// Query datasets on a SQLite file made by the test, through the native cursor and through the
// ODBC driver alike (every fixture test runs on both): column types, NULLs, decimals, Turkish
// text, bound parameters, renamed duplicate columns, driver errors, saving; and the mapping of
// ADO-style connection strings.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/classes/TypInfo.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The parameter: whether the SQLite database is reached natively.
class AdoQueryTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Conn.SetNativeSqlite(GetParam());
    char path[] = "/tmp/adoqueryXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Path = path;
    Conn.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" + Path);
    Conn.Open();
    Conn.Execute(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, ad VARCHAR(40), tutar DECIMAL(18,4), "
        "buyuk DECIMAL(30,6), enerji REAL, aktif BIT, gun DATE, an TIMESTAMP, "
        "sayi BIGINT, notlar TEXT)");
    Conn.Execute(
        "INSERT INTO t VALUES (1, 'Işık Güneş', 1234.5678, 123456789012345678.123456, "
        "2.5, 1, '2024-03-05', '2024-03-05 14:07:09', 9000000000, 'uzun metin')"_a);
    Conn.Execute("INSERT INTO t (id) VALUES (2)");
    Q.SetConnection(&Conn);
  }
  void TearDown() override {
    Q.Close();
    Conn.Close();
    std::remove(Path.c_str());
  }
  void Run(const AnsiString& SQL) {
    Q.Close();
    Q.SQL()->SetText(SQL);
    Q.Open();
  }
  std::string Path;
  TADOConnection Conn{nullptr};
  TADOQuery Q{nullptr};
};

TEST_P(AdoQueryTest, ColumnsArriveWithTheirKindsAndValues) {
  Run("SELECT * FROM t ORDER BY id");
  ASSERT_EQ(Q.RecordCount(), 2);
  struct Case {
    const char* Field;
    TFieldType Type;
    AnsiString Text; // AsString of the first row
  };
  const Case cases[] = {
      {"id", ftInteger, "1"},
      {"ad", ftString, "Işık Güneş"_a},
      // The SQLite driver describes DECIMAL columns as text: the digits come as written.
      {"tutar", ftString, "1234.5678"},
      {"enerji", ftFloat, FloatToStr(2.5)},
      {"aktif", ftBoolean, "True"},
      {"gun", ftDate, DateToStr(EncodeDate(2024, 3, 5))},
      {"an", ftDateTime, DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0))},
      {"sayi", ftLargeint, "9000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    TField* f = Q.FieldByName(c.Field);
    EXPECT_EQ(FieldTypeNames[f->DataType()], std::string(FieldTypeNames[c.Type]));
    EXPECT_EQ(f->AsString(), c.Text);
  }
  EXPECT_EQ(Q.FieldByName("notlar")->AsString(), "uzun metin");
  Q.Next();
  for (int i = 1; i < Q.FieldCount(); ++i) {
    SCOPED_TRACE(Q.Fields(i)->FieldName());
    EXPECT_TRUE(Q.Fields(i)->IsNull());
  }
}

// Results without memos are read in blocks of bound columns, others cell by cell: both ways
// give the same values, across block boundaries, with NULLs where they were.
TEST_P(AdoQueryTest, BlockAndCellFetchesAgree) {
  Conn.Execute("BEGIN");
  for (int i = 3; i <= 3000; ++i)
    Conn.Execute(
        Format("INSERT INTO t (id, ad, enerji, aktif, gun, sayi, notlar) VALUES "
               "(%d, %s, %s, %d, %s, %d, 'x')",
               {i, i % 7 ? "'Çağrı "_a + IntToStr(i) + "'" : AnsiString("NULL"),
                i % 5 ? IntToStr(i) + " / 8.0" : AnsiString("NULL"), i & 1,
                i % 3 ? AnsiString("'2024-01-02'") : AnsiString("NULL"), i * 3}));
  Conn.Execute("COMMIT");
  const char* cols = "id, ad, tutar, buyuk, enerji, aktif, gun, an, sayi";
  TADOQuery cells(nullptr);
  cells.SetConnection(&Conn);
  // The memo column makes this one read cell by cell.
  cells.SQL()->SetText(AnsiString("SELECT ") + cols + ", notlar FROM t ORDER BY id");
  cells.Open();
  Run(AnsiString("SELECT ") + cols + " FROM t ORDER BY id");
  ASSERT_EQ(Q.RecordCount(), 3000);
  ASSERT_EQ(cells.RecordCount(), 3000);
  int nulls = 0;
  for (; !Q.Eof(); Q.Next(), cells.Next())
    for (int i = 0; i < Q.FieldCount(); ++i) {
      SCOPED_TRACE(Q.Fields(i)->FieldName() + " of row " + IntToStr(Q.RecNo()));
      ASSERT_EQ(Q.Fields(i)->IsNull(), cells.Fields(i)->IsNull());
      nulls += Q.Fields(i)->IsNull();
      EXPECT_EQ(Q.Fields(i)->AsString(), cells.Fields(i)->AsString());
    }
  EXPECT_GT(nulls, 11000); // three columns always NULL, three now and then
  Q.SetRecNo(2999);
  EXPECT_EQ(Q.FieldByName("ad")->AsString(), "Çağrı 2999"_a);
  EXPECT_EQ(Q.FieldByName("enerji")->AsFloat(), 2999 / 8.0);
  EXPECT_EQ(Q.FieldByName("sayi")->AsLargeInt(), 8997);
}

// SQLite keeps texts longer than their declared size: the text arrives whole, not cut to the
// buffer the column's description asked for.
TEST_P(AdoQueryTest, TextsLongerThanTheirColumnArriveWhole) {
  AnsiString longText;
  for (int i = 0; i < 300; ++i) longText += "ş"_a;
  Conn.Execute("INSERT INTO t (id, ad) VALUES (3, '" + longText + "')");
  Run("SELECT id, ad FROM t ORDER BY id");
  ASSERT_EQ(Q.FieldByName("ad")->Size(), 40);
  Q.Last();
  EXPECT_EQ(Q.FieldByName("ad")->AsString(), longText);
  Q.First();
  EXPECT_EQ(Q.FieldByName("ad")->AsString(), "Işık Güneş"_a);
}

TEST_P(AdoQueryTest, ParametersAreBoundNotPasted) {
  Run("SELECT id, ad FROM t WHERE ad = :ad OR id = :id");
  Q.Close();
  ASSERT_EQ(Q.Parameters()->Count(), 2);
  // A value that would break a pasted statement matches as plain text.
  Conn.Execute("INSERT INTO t (id, ad) VALUES (3, 'O''Brien; DROP TABLE t')");
  Q.Parameters()->ParamByName("ad")->SetValue("O'Brien; DROP TABLE t");
  Q.Parameters()->ParamByName("id")->SetValue(1);
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 2);
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 1);
  Q.Next();
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 3);
  Q.Close();
  Q.Parameters()->ParamByName("ad")->SetValue("Işık Güneş"_a);
  Q.Parameters()->ParamByName("id")->SetValue(Null());
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 1);
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 1);
}

TEST_P(AdoQueryTest, DuplicateColumnNamesAreNumbered) {
  Run("SELECT t.aktif, u.aktif, t.id AS aktif_1, u.aktif FROM t, t AS u WHERE t.id = 1 AND "
      "u.id = 1");
  std::vector<std::string> names;
  for (int i = 0; i < Q.FieldCount(); ++i) names.push_back(Q.Fields(i)->FieldName());
  EXPECT_EQ(names, (std::vector<std::string>{"aktif", "aktif_1", "aktif_1_1", "aktif_2"}));
}

TEST_P(AdoQueryTest, DriverErrorsLeaveTheQueryClosed) {
  try {
    Run("SELEC nothing");
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("syntax error"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(Q.Active());
  EXPECT_EQ(Q.FieldCount(), 0);
  // A result of no base table, or a read-only lock, cannot be changed.
  Run("SELECT count(*) AS n FROM t");
  EXPECT_THROW(Q.Edit(), EDatabaseError);
  EXPECT_EQ(Q.State(), dsBrowse);
  Q.Close();
  Q.SetLockType(ltReadOnly);
  Run("SELECT id FROM t");
  EXPECT_THROW(Q.Edit(), EDatabaseError);
  EXPECT_EQ(Q.State(), dsBrowse);
}

// What the database holds now, one line per row: the columns' texts joined with '|'.
std::vector<AnsiString> Rows(TADOConnection& Conn, const AnsiString& SQL) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText(SQL);
  q.Open();
  std::vector<AnsiString> r;
  for (; !q.Eof(); q.Next()) {
    AnsiString line;
    for (int i = 0; i < q.FieldCount(); ++i)
      line +=
          (i ? "|" : "") + (q.Fields(i)->IsNull() ? AnsiString("NULL") : q.Fields(i)->AsString());
    r.push_back(line);
  }
  return r;
}

// Posting saves through parameterised statements found by the primary key: changed columns
// only, NULLs both ways, Turkish text and quotes as plain values; an insert reads back the key
// the database gave; a delete leaves the other rows' bookmarks valid.
TEST_P(AdoQueryTest, PostAndDeleteSaveByKey) {
  Run("SELECT id, ad, enerji, aktif, gun, sayi FROM t ORDER BY id");
  ASSERT_TRUE(Q.CanModify());
  Q.Edit();
  Q.FieldByName("ad")->SetAsString("O'Brien; DROP TABLE t");
  Q.FieldByName("enerji")->Clear();
  Q.Post();
  Q.Next();
  Q.Edit();
  Q.FieldByName("aktif")->SetAsBoolean(false);
  Q.FieldByName("gun")->SetAsDateTime(EncodeDate(2025, 1, 31));
  Q.Post();
  EXPECT_EQ(Rows(Conn, "SELECT id, ad, enerji, aktif, gun FROM t ORDER BY id"),
            (std::vector<AnsiString>{"1|O'Brien; DROP TABLE t|NULL|True|" +
                                         DateToStr(EncodeDate(2024, 3, 5)),
                                     "2|NULL|NULL|False|" + DateToStr(EncodeDate(2025, 1, 31))}));
  // A date goes to a date column as a date: SQLite keeps the text of the column's own form.
  EXPECT_EQ(Rows(Conn, "SELECT gun || '' AS g FROM t WHERE id = 2"),
            (std::vector<AnsiString>{"2025-01-31"}));
  TBookmark second = Q.Bookmark();
  Q.Append();
  Q.FieldByName("ad")->SetAsString("Yeni şube"_a);
  Q.FieldByName("sayi")->SetAsLargeInt(7);
  Q.Post();
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 3); // read back from the database
  EXPECT_EQ(Q.RecordCount(), 3);
  Q.First();
  Q.Delete();
  EXPECT_TRUE(Q.BookmarkValid(second));
  Q.SetBookmark(second);
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(Rows(Conn, "SELECT id, ad, sayi FROM t ORDER BY id"),
            (std::vector<AnsiString>{"2|NULL|NULL", "3|"_a + "Yeni şube"_a + "|7"}));
}

// A filtered query saves the row shown, not the row at the same place in the whole result.
TEST_P(AdoQueryTest, AFilteredQuerySavesTheRowsItShows) {
  Conn.Execute("INSERT INTO t (id, ad) VALUES (3, 'üç'), (4, 'dört')"_a);
  Run("SELECT id, ad FROM t ORDER BY id");
  Q.SetFilter("id >= 3");
  Q.SetFiltered(true);
  Q.Next();
  Q.Edit();
  Q.FieldByName("ad")->SetAsString("DÖRT"_a);
  Q.Post();
  Q.First();
  Q.Delete();
  EXPECT_EQ(Q.RecordCount(), 1);
  EXPECT_EQ(Rows(Conn, "SELECT id, ad FROM t ORDER BY id"),
            (std::vector<AnsiString>{"1|"_a + "Işık Güneş"_a, "2|NULL", "4|"_a + "DÖRT"_a}));
}

// Without a key in the result the row is found by all its original values; a row changed by
// someone else, or a statement that would touch several rows, is refused and rolled back, and
// the record stays in its edit state with the values typed.
TEST_P(AdoQueryTest, WithoutAKeyTheOriginalValuesFindTheRow) {
  Conn.Execute("CREATE TABLE k (ad VARCHAR(10), n INTEGER, x REAL)");
  Conn.Execute(
      "INSERT INTO k VALUES ('a', 1, 0.1), ('b', NULL, 2.5), ('c', 3, NULL), "
      "('c', 3, NULL)");
  Run("SELECT ad, n, x FROM k ORDER BY ad");
  Q.Next(); // b: a NULL among the original values
  Q.Edit();
  Q.FieldByName("n")->SetAsInteger(20);
  Q.Post();
  Q.First(); // a: changed behind the dataset's back
  Conn.Execute("UPDATE k SET n = 5 WHERE ad = 'a'");
  Q.Edit();
  Q.FieldByName("n")->SetAsInteger(10);
  try {
    Q.Post();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Row cannot be located"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Q.State(), dsEdit);
  EXPECT_EQ(Q.FieldByName("n")->AsInteger(), 10);
  Q.Cancel();
  EXPECT_EQ(Q.FieldByName("n")->AsInteger(), 1);
  // Floats are no criteria (a value read may differ from the stored one in its last digits).
  Q.Next();
  Q.Edit();
  Q.FieldByName("x")->SetAsFloat(0.3);
  Q.Post();
  Q.Last(); // one of two equal rows: both would change
  Q.Edit();
  Q.FieldByName("ad")->SetAsString("d");
  EXPECT_THROW(Q.Post(), EDatabaseError);
  EXPECT_EQ(Q.State(), dsEdit);
  Q.Cancel();
  EXPECT_THROW(Q.Delete(), EDatabaseError);
  EXPECT_EQ(Q.RecordCount(), 4);
  EXPECT_EQ(Rows(Conn, "SELECT ad, n, x FROM k ORDER BY ad, n"),
            (std::vector<AnsiString>{"a|5|" + FloatToStr(0.1), "b|20|" + FloatToStr(0.3),
                                     "c|3|NULL", "c|3|NULL"}));
}

// A statement the database refuses (a constraint) leaves the record being inserted, nothing in
// the table; columns not of the base table cannot be written.
TEST_P(AdoQueryTest, RefusedChangesLeaveTheRecordInItsEditState) {
  Conn.Execute("CREATE TABLE c (id INTEGER PRIMARY KEY, ad VARCHAR(10) NOT NULL)");
  Run("SELECT id, ad, id * 2 AS iki FROM c");
  Q.Insert();
  Q.FieldByName("id")->SetAsInteger(5);
  EXPECT_THROW(Q.Post(), EDatabaseError);
  EXPECT_EQ(Q.State(), dsInsert);
  Q.FieldByName("ad")->SetAsString("x");
  Q.FieldByName("iki")->SetAsInteger(1);
  try {
    Q.Post();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Insufficient base table"), std::string::npos) << E.what();
  }
  EXPECT_EQ(Q.State(), dsInsert);
  Q.FieldByName("iki")->Clear();
  Q.Post();
  EXPECT_EQ(Rows(Conn, "SELECT id, ad FROM c"), (std::vector<AnsiString>{"5|x"}));
}

TEST_P(AdoQueryTest, FailedConnectHidesThePassword) {
  TADOConnection c(nullptr);
  c.SetConnectionString("Provider=MSDASQL.1;Driver=NoSuchDriver;UID=u;PWD=s3cr3t-pw");
  try {
    c.Open();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(std::string(E.what()).find("s3cr3t-pw"), std::string::npos) << E.what();
    EXPECT_FALSE(std::string(E.what()).empty());
  }
  EXPECT_FALSE(c.Connected());
}

INSTANTIATE_TEST_SUITE_P(Paths, AdoQueryTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& I) {
                           return I.param ? "Native" : "Odbc";
                         });

TEST(AdoConnectionStringTest, MapsProvidersToOdbc) {
  struct Case {
    const char* Name;
    const char* Ado;
    const char* Odbc;
  };
  const Case cases[] = {
      {"SQL Server",
       "Provider=SQLOLEDB.1;Password=pw;Persist Security Info=True;User ID=sa;"
       "Initial Catalog=gprs;Data Source=srv\\inst",
       "DRIVER={FreeTDS};SERVER=srv\\inst;DATABASE=gprs;UID=sa;PWD=pw;ClientCharset=UTF-8;"},
      {"ODBC provider", "Provider=MSDASQL.1;Driver=SQLite3;Database=/tmp/a.db",
       "Driver=SQLite3;Database=/tmp/a.db;"},
      {"bare DSN", "DSN=rapor;UID=x", "DSN=rapor;UID=x;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TADOConnection::MapConnectionString(c.Ado), c.Odbc);
  }
}

TEST(AdoColumnTypesTest, OdbcTypesMapToFieldTypes) {
  struct Case {
    short SqlType;
    unsigned long Size;
    short Scale;
    bool AutoUnique;
    TFieldType Expect;
  };
  // SQL_* codes: CHAR 1, NUMERIC 2, DECIMAL 3, INTEGER 4, SMALLINT 5, DOUBLE 8, VARCHAR 12,
  // DATE 91, TIME 92, TIMESTAMP 93, LONGVARCHAR -1, BIGINT -5, TINYINT -6, BIT -7,
  // WVARCHAR -9, VARBINARY -3.
  const Case cases[] = {
      {1, 10, 0, false, ftString},      {12, 40, 0, false, ftString},
      {-9, 40, 0, false, ftWideString}, {-1, 65536, 0, false, ftMemo},
      {-6, 3, 0, false, ftSmallint},    {5, 5, 0, false, ftSmallint},
      {4, 10, 0, false, ftInteger},     {4, 10, 0, true, ftAutoInc},
      {-5, 19, 0, false, ftLargeint},   {-7, 1, 0, false, ftBoolean},
      {8, 15, 0, false, ftFloat},       {3, 18, 4, false, ftBCD},
      {2, 18, 2, false, ftBCD},         {3, 19, 4, false, ftFMTBcd},
      {3, 18, 6, false, ftFMTBcd},      {91, 10, 0, false, ftDate},
      {92, 8, 0, false, ftTime},        {93, 23, 3, false, ftDateTime},
      {-3, 16, 0, false, ftBlob},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SqlType);
    EXPECT_EQ(detail::OdbcFieldType(c.SqlType, c.Size, c.Scale, c.AutoUnique), c.Expect);
  }
}

TEST(AdoRegistrationTest, StoredDescriptionsReachTheComponents) {
  RegisterDBClasses();
  ASSERT_EQ(GetClass("TADOQuery"), TADOQuery::StaticClass());
  ASSERT_EQ(GetClass("TDataSource"), TDataSource::StaticClass());
  std::unique_ptr<TComponent> owner(new TComponent(nullptr));
  // Owned by owner.
  TADOConnection* conn = TClassRef<TADOConnection, TComponent>(GetClass("TADOConnection"))
                             .Create(owner.get())
                             .release();
  TADOQuery* q =
      TClassRef<TADOQuery, TComponent>(GetClass("TADOQuery")).Create(owner.get()).release();
  TDataSource* ds =
      TClassRef<TDataSource, TComponent>(GetClass("TDataSource")).Create(owner.get()).release();
  SetStrProp(conn, "ConnectionString", "Provider=SQLOLEDB.1;Data Source=.\\SQLEXPRESS");
  EXPECT_EQ(conn->Provider(), "SQLOLEDB.1");
  SetObjectProp(q, "Connection", conn);
  EXPECT_EQ(q->Connection(), conn);
  SetObjectProp(ds, "DataSet", q);
  EXPECT_EQ(ds->DataSet(), q);
  EXPECT_EQ(GetEnumProp(q, "CursorType"), "ctStatic");
  EXPECT_TRUE(IsPublishedProp(q, "SQL"));
}

TEST(AdoSqlParamsTest, NamesOutsideQuotesBecomeMarkers) {
  std::vector<AnsiString> names;
  EXPECT_EQ(detail::ParseSqlParams("SELECT ':x', a::int FROM t WHERE b = :b AND c=:c_2", names),
            "SELECT ':x', a:int FROM t WHERE b = ? AND c=?");
  EXPECT_EQ(names, (std::vector<AnsiString>{"b", "c_2"}));
}

} // namespace
