// Query datasets over ODBC on a private PostgreSQL server that the suite starts itself (its own
// data directory and socket in a temporary folder, run as an unprivileged user, stopped at the
// end): exact decimals, Turkish text, NULLs, parameters, the report query judged by psql, and
// a lost connection.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ReportQuery.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/PostgresServer.h"

// The PostgreSQL ODBC driver keeps 336 bytes of a session that the server ended (the lost
// connection case) after the handles are freed; the leak is the driver's, not this code's.
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }

namespace {

TPostgresServer* GServer = nullptr;

class PostgresTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    GServer = new TPostgresServer;
    GServer->Start();
  }
  static void TearDownTestSuite() {
    GServer->Stop();
    delete GServer;
    GServer = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(GServer->Started()) << "the private PostgreSQL server did not start";
    Conn.SetConnectionString(GServer->ConnectionString());
    Conn.Open();
    Q.SetConnection(&Conn);
  }
  void Run(const AnsiString& SQL) {
    Q.Close();
    Q.SQL()->SetText(SQL);
    Q.Open();
  }
  TADOConnection Conn{nullptr};
  TADOQuery Q{nullptr};
};

TEST_F(PostgresTest, DecimalsTextAndNullsRoundTrip) {
  Conn.Execute("DROP TABLE IF EXISTS r");
  Conn.Execute(
      "CREATE TABLE r (id INTEGER, ad VARCHAR(40), tutar NUMERIC(18,4), buyuk "
      "NUMERIC(30,6), enerji DOUBLE PRECISION, aktif BOOLEAN, gun DATE, an TIMESTAMP, "
      "sayi BIGINT)");
  Conn.Execute(
      "INSERT INTO r VALUES (1, 'Işık Güneş', 1234.5678, 123456789012345678.123456, "
      "2.5, true, '2024-03-05', '2024-03-05 14:07:09', 9000000000), "
      "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_a);
  Run("SELECT * FROM r ORDER BY id");
  struct Case {
    const char* Field;
    TFieldType Type;
  };
  const Case cases[] = {{"id", ftInteger},   {"tutar", ftBCD}, {"buyuk", ftFMTBcd},
                        {"enerji", ftFloat}, {"gun", ftDate},  {"an", ftDateTime},
                        {"sayi", ftLargeint}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    EXPECT_EQ(std::string(FieldTypeNames[Q.FieldByName(c.Field)->DataType()]),
              FieldTypeNames[c.Type]);
  }
  EXPECT_EQ(Q.FieldByName("ad")->AsString(), "Işık Güneş"_a);
  EXPECT_EQ(Q.FieldByName("tutar")->AsCurrency(), Currency::FromDouble(1234.5678));
  EXPECT_EQ(BcdToStr(Q.FieldByName("buyuk")->AsBCD()), "123456789012345678.123456");
  EXPECT_TRUE(Q.FieldByName("aktif")->AsBoolean());
  EXPECT_EQ(Q.FieldByName("an")->AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
  Q.Next();
  for (int i = 1; i < Q.FieldCount(); ++i) {
    SCOPED_TRACE(Q.Fields(i)->FieldName());
    EXPECT_TRUE(Q.Fields(i)->IsNull());
  }
  Q.Close();
  Q.SQL()->SetText("SELECT id FROM r WHERE ad = :ad OR tutar = :t");
  Q.Parameters()->ParamByName("ad")->SetValue("x' OR '1'='1");
  Q.Parameters()->ParamByName("t")->SetValue(Currency::FromDouble(1234.5678));
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 1);
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 1);
}

TEST_F(PostgresTest, ReportQueryMatchesPsql) {
  const char* fixture[] = {
      "DROP TABLE IF EXISTS cihazlar, sayacfaturaendeks, sayacokuma, ayarlar",
      "CREATE TABLE cihazlar (id INTEGER, serino VARCHAR(20), firma VARCHAR(50), aktif BOOLEAN)",
      "CREATE TABLE sayacfaturaendeks (id INTEGER, sayacserino VARCHAR(20), tarih TIMESTAMP, "
      "saat TIMESTAMP, aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
      "CREATE TABLE sayacokuma (id INTEGER, sayacserino VARCHAR(20), tarih TIMESTAMP, saat "
      "TIMESTAMP, aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
      "CREATE TABLE ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL)",
      "INSERT INTO ayarlar VALUES (0.15, 0.2)",
      "INSERT INTO cihazlar VALUES (1, 'S1', 'Çınar', true), (2, 'S2', 'Işık', false), (3, "
      "'S3', 'Yeni', true)",
      "INSERT INTO sayacfaturaendeks VALUES (1, 'S1', '2024-01-01', '2024-01-01 10:00', 100.5, "
      "10.25, 2.5), (2, 'S1', '2024-02-01', '2024-02-01 10:00', 200.5, 20.25, 5.5)",
      "INSERT INTO sayacfaturaendeks VALUES (3, 'S2', '2024-02-01', '2024-02-01 11:00', 50, 5, 1)",
      "INSERT INTO sayacokuma VALUES (1, 'S1', '2024-03-01', '2024-03-01 12:30', 300.75, 45.5, "
      "20.125), (2, 'S2', '2024-03-02', '2024-03-02 13:00', 50, 6, 2), (3, 'S3', '2024-03-03', "
      "'2024-03-03 14:00', 7, 1, 0)",
  };
  for (const char* s : fixture) Conn.Execute(Utf8ToCp1254(s));
  std::string all;
  Q.Close();
  Q.SQL()->Clear();
  for (const char* line : ReportSql) {
    Q.SQL()->Add(line);
    all += std::string(line) + "\n";
  }
  Q.Open();
  std::vector<std::string> names;
  for (int i = 0; i < Q.FieldCount(); ++i) names.push_back(Q.Fields(i)->FieldName());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "id",        "serino",  "firma",   "aktif",   "sayacserino",   "t",
                       "s",         "ak",      "ind",     "kap",     "sayacserino_1", "t_1",
                       "s_1",       "ak_1",    "ind_1",   "kap_1",   "aktif_1",       "induktif",
                       "kapasitif", "indoran", "kaporan", "kapceza", "indceza"}));
  // psql's rows, fields split at '|', in the server's order (no ORDER BY in the report).
  std::vector<std::vector<std::string>> expected;
  std::string out = GServer->Psql(all), line;
  for (size_t p = 0; p < out.size();) {
    size_t nl = out.find('\n', p);
    line = out.substr(p, nl - p);
    p = nl == std::string::npos ? out.size() : nl + 1;
    if (line.empty()) continue;
    std::vector<std::string> row;
    for (size_t q = 0;;) {
      size_t bar = line.find('|', q);
      row.push_back(line.substr(q, bar == std::string::npos ? std::string::npos : bar - q));
      if (bar == std::string::npos) break;
      q = bar + 1;
    }
    expected.push_back(row);
  }
  ASSERT_EQ(int(expected.size()), Q.RecordCount());
  Q.First();
  for (const auto& row : expected) {
    SCOPED_TRACE("row " + std::to_string(Q.RecNo()));
    ASSERT_EQ(int(row.size()), Q.FieldCount());
    for (int i = 0; i < Q.FieldCount(); ++i) {
      SCOPED_TRACE(names[size_t(i)]);
      TField* f = Q.Fields(i);
      const std::string& want = row[size_t(i)];
      if (want.empty()) EXPECT_TRUE(f->IsNull());
      else if (f->DataType() == ftBoolean) EXPECT_EQ(f->AsBoolean(), want == "t");
      else if (dynamic_cast<TNumericField*>(f))
        EXPECT_NEAR(f->AsFloat(), std::strtod(want.c_str(), nullptr), 1e-4);
      else if (dynamic_cast<TDateTimeField*>(f))
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", f->AsDateTime()), want.substr(0, 19));
      else EXPECT_EQ(WideToUtf8(AnsiToWide(f->AsString())), want);
    }
    Q.Next();
  }
}

// Changes saved on the networked database: by the primary key, a serial key read back after an
// insert, exact decimals, Booleans, dates and Turkish text as parameters, NULLs both ways; a
// refused statement rolls back and leaves the record in its edit state.
TEST_F(PostgresTest, PostAndDeleteSaveTheRows) {
  Conn.Execute("DROP TABLE IF EXISTS w");
  Conn.Execute(
      "CREATE TABLE w (id SERIAL PRIMARY KEY, ad VARCHAR(40) NOT NULL, tutar "
      "NUMERIC(18,4), aktif BOOLEAN, gun DATE)");
  Conn.Execute(
      "INSERT INTO w (ad, tutar, aktif, gun) VALUES ('bir', 1.5, true, '2024-01-01'), "
      "('iki', NULL, NULL, NULL)");
  Run("SELECT id, ad, tutar, aktif, gun FROM w ORDER BY id");
  ASSERT_TRUE(Q.CanModify());
  Q.Edit();
  Q.FieldByName("ad")->SetAsString("Işık"_a);
  Q.FieldByName("tutar")->SetAsCurrency(Currency::FromDouble(1234.5678));
  Q.FieldByName("aktif")->SetAsBoolean(false);
  Q.FieldByName("gun")->Clear();
  Q.Post();
  Q.Next();
  Q.Edit();
  Q.FieldByName("aktif")->SetAsBoolean(true);
  Q.FieldByName("gun")->SetAsDateTime(EncodeDate(2025, 2, 28));
  Q.Post();
  Q.Append();
  Q.FieldByName("ad")->SetAsString("üç"_a);
  Q.Post();
  EXPECT_EQ(Q.FieldByName("id")->AsInteger(), 3);
  Q.Append();
  EXPECT_THROW(Q.Post(), EDatabaseError); // ad is NOT NULL
  EXPECT_EQ(Q.State(), dsInsert);
  Q.Cancel();
  Q.First();
  Q.Next();
  Q.Delete();
  EXPECT_EQ(GServer->Psql("SELECT id, ad, tutar, aktif, gun FROM w ORDER BY id"),
            "1|Işık|1234.5678|f|\n3|üç|||\n");
}

// A varchar without a length is described 255 characters wide: a longer text arrives whole
// from a SELECT (read again cell by cell), and a statement with side effects runs only once.
TEST_F(PostgresTest, LongTextsArriveWholeAndStatementsRunOnce) {
  Conn.Execute("DROP TABLE IF EXISTS lt");
  Conn.Execute("CREATE TABLE lt (id SERIAL PRIMARY KEY, s VARCHAR)");
  Run("INSERT INTO lt (s) VALUES (repeat('ş', 3000)) RETURNING id, s"_a);
  ASSERT_EQ(Q.RecordCount(), 1);
  EXPECT_EQ(Q.FieldByName("s")->AsString(), AnsiString(3000, '\xFE')); // ş in Windows-1254
  EXPECT_EQ(GServer->Psql("SELECT count(*) FROM lt"), "1\n");
  Run("SELECT id, s FROM lt");
  EXPECT_EQ(Q.FieldByName("s")->DataType(), ftString);
  EXPECT_EQ(Q.FieldByName("s")->AsString().size(), 3000u);
}

TEST_F(PostgresTest, LostConnectionRaisesAndLeavesTheQueryClosed) {
  TADOConnection killer(nullptr);
  killer.SetConnectionString(GServer->ConnectionString());
  Run("SELECT pg_backend_pid() AS pid");
  int pid = Q.FieldByName("pid")->AsInteger();
  killer.Execute("SELECT pg_terminate_backend(" + IntToStr(pid) + ")");
  Q.Close();
  Q.SQL()->SetText("SELECT 1 AS one");
  EXPECT_THROW(Q.Open(), EDatabaseError);
  EXPECT_FALSE(Q.Active());
}

} // namespace
