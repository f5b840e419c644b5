// The report tab's road: its query, unchanged, run through the ODBC query dataset on SQLite and
// on a private PostgreSQL server, loaded into a dataset controller through a data source, sorted
// by the installation's name and grouped by its active flag. Every loaded value equals the
// dataset's own, and the groups' record counts and sums equal the database's GROUP BY over the
// same joins. "Raporla" (close and open the query) reloads the new rows. On both databases a row
// inserted through the controller in smart refresh comes back with the key the database gave it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "grid/data/cxVariants.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/DBControllerTestSupport.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SqliteOdbcFile.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }

namespace {

class TColumn : public TObject {};

class TReportController : public TColumnDBController {
public:
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
  int Loads = 0;
};

// The grid's columns of the report (and the active flag the test groups by).
const char* const ReportColumns[] = {"serino",    "firma", "indoran", "kaporan",  "ak",  "ak_1",
                                     "aktif_1",   "ind",   "ind_1",   "induktif", "kap", "kap_1",
                                     "kapasitif", "t",     "t_1",     "s",        "s_1", "aktif"};

// Eight installations (ASCII names, so that the database's and the locale's orders agree), one
// without any reading, one with equal active readings (a ratio divided by 1).
std::vector<std::string> Fixture(bool Postgres) {
  const std::string boolean = Postgres ? "BOOLEAN" : "BIT";
  const std::string when = Postgres ? "TIMESTAMP" : "VARCHAR(20)";
  const std::string yes = Postgres ? "true" : "1", no = Postgres ? "false" : "0";
  std::vector<std::string> sql = {
      "CREATE TABLE cihazlar (id INTEGER, serino VARCHAR(20), firma VARCHAR(50), aktif " + boolean +
          ")",
      "CREATE TABLE sayacfaturaendeks (id INTEGER, sayacserino VARCHAR(20), tarih " + when +
          ", saat " + when + ", aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
      "CREATE TABLE sayacokuma (id INTEGER, sayacserino VARCHAR(20), tarih " + when + ", saat " +
          when + ", aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
      "CREATE TABLE ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL)",
      "INSERT INTO ayarlar VALUES (0.15, 0.2)",
  };
  const char* const firms[] = {"Mavi",  "Akdeniz", "Toros",  "Bereket",
                               "Kuzey", "Deniz",   "Yildiz", "Ege"};
  for (int i = 0; i < 8; ++i)
    sql.push_back("INSERT INTO cihazlar VALUES (" + std::to_string(i + 1) + ", 'S" +
                  std::to_string(i + 1) + "', '" + firms[i] + "', " + (i % 3 == 0 ? no : yes) +
                  ")");
  int id = 1;
  for (int i = 1; i <= 7; ++i) // S8 has no reading at all
    for (int k = 0; k < 2; ++k) {
      const double base = 100.0 * i + 10 * k;
      char row[512];
      std::snprintf(row, sizeof row,
                    "(%d, 'S%d', '2024-0%d-01 10:00:00', '2024-0%d-01 10:00:00', %g, %g, %g)", id++,
                    i, k + 1, k + 1, base, base / 10 + k, base / 20 + 2 * k);
      sql.push_back(std::string("INSERT INTO sayacfaturaendeks VALUES ") + row);
      const double later = i == 4 ? base : base + 50 + 7 * i; // S4: no active consumption
      std::snprintf(row, sizeof row,
                    "(%d, 'S%d', '2024-0%d-15 12:30:00', '2024-0%d-15 12:30:00', %g, %g, %g)", id++,
                    i, k + 3, k + 3, later, base / 10 + 9 + i, base / 20 + 3 + i);
      sql.push_back(std::string("INSERT INTO sayacokuma VALUES ") + row);
    }
  return sql;
}

void LoadReport(TADOQuery& Query) {
  Query.Close();
  Query.SQL()->Clear();
  for (const char* line : ReportSql) Query.SQL()->Add(line);
}

// The database's counts and sums per active flag over the report's own joins.
struct TAggregate {
  int Count = 0;
  Variant Active, Inductive; // sums; Null when every value is Null
};
std::map<bool, TAggregate> DatabaseAggregates(TADOConnection& Conn) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->Add(
      "select cihazlar.aktif as flag, count(*) as n, "
      "sum(sayacokuma.ak-sayacfaturaendeks.ak) as a, "
      "sum(sayacokuma.ind-sayacfaturaendeks.ind) as i from cihazlar left join");
  for (size_t i = 1; i < std::size(ReportSql); ++i) q.SQL()->Add(ReportSql[i]);
  q.SQL()->Add(" group by cihazlar.aktif");
  q.Open();
  std::map<bool, TAggregate> result;
  for (; !q.Eof(); q.Next())
    result[q.FieldByName("flag")->AsBoolean()] = {
        q.FieldByName("n")->AsInteger(), q.FieldByName("a")->Value(), q.FieldByName("i")->Value()};
  return result;
}

void CheckReportRoad(TADOConnection& Conn, bool Postgres) {
  for (const std::string& s : Fixture(Postgres)) Conn.Execute(Utf8ToCp1254(s));
  TADOQuery query(nullptr);
  query.SetConnection(&Conn);
  LoadReport(query);
  TDataSource source(nullptr);
  source.SetDataSet(&query);
  TReportController c;
  c.BeginUpdate();
  for (const char* name : ReportColumns) c.AddColumn(name);
  c.SetDataSource(&source);
  c.EndUpdate();
  EXPECT_EQ(c.GetRecordCount(), 0); // closed until the first "Raporla"
  query.Open();

  // Every value as the dataset has it.
  ASSERT_EQ(c.GetRecordCount(), 8);
  ASSERT_EQ(query.RecordCount(), 8);
  query.First();
  for (int r = 0; r < 8; ++r, query.Next())
    for (int i = 0; i < c.GetItemCount(); ++i) {
      SCOPED_TRACE(std::string(ReportColumns[i]) + " of record " + std::to_string(r));
      TField* field = query.FieldByName(ReportColumns[i]);
      ASSERT_EQ(c.GetItemField(i), field);
      const Variant v = c.GetValue(r, i);
      if (field->IsNull()) EXPECT_TRUE(v.IsNull());
      else if (dynamic_cast<TNumericField*>(field))
        EXPECT_NEAR(v.AsDouble(), field->AsFloat(), 1e-9);
      else EXPECT_EQ(VarToStr(v), field->AsString());
    }
  EXPECT_EQ(c.GetItemValueTypeClass(1), cxValueTypeClass<TcxStringValueType>());

  // Sorted by the installation's name, as the report's grid is.
  const int firma = 1, aktif = 17, consumption = 6, inductive = 9;
  c.SetSortOrderOf(firma, soAscending);
  std::vector<std::string> names;
  for (int row = 0; row < c.GetRowCount(); ++row)
    names.push_back(VarToStr(c.GetRowValue(c.GetRowInfo(row), firma)));
  EXPECT_EQ(names, (std::vector<std::string>{"Akdeniz", "Bereket", "Deniz", "Ege", "Kuzey", "Mavi",
                                             "Toros", "Yildiz"}));
  // The installation without readings has no ratio; equal active readings divide by 1.
  const int s4 = c.FindRecordIndexByText(0, 0, "S4", false, false, true);
  ASSERT_GE(s4, 0);
  EXPECT_NEAR(c.GetValue(s4, 2).AsDouble(), c.GetValue(s4, inductive).AsDouble(), 1e-9);
  const int s8 = c.FindRecordIndexByText(0, 0, "S8", false, false, true);
  ASSERT_GE(s8, 0);
  EXPECT_TRUE(c.GetValue(s8, 2).IsNull());

  // Grouped by the active flag: counts and sums equal the database's aggregates.
  c.Groups()->ChangeGrouping(aktif, 0);
  const std::map<bool, TAggregate> expected = DatabaseAggregates(Conn);
  ASSERT_EQ(c.Groups()->GetGroupingItemCount(), 1);
  std::set<int> seen;
  for (int row = 0; row < c.GetRowCount(); ++row) {
    const int group = c.Groups()->GetDataGroupIndexByRowIndex(row);
    if (group < 0 || c.Groups()->GetLevel(group) != 0 || !seen.insert(group).second) continue;
    std::vector<int> records;
    c.Groups()->LoadRecordIndexes(records, group);
    ASSERT_FALSE(records.empty());
    const bool flag = c.GetValue(records[0], aktif).AsBoolean();
    SCOPED_TRACE(flag ? "active" : "passive");
    ASSERT_EQ(expected.count(flag), 1u);
    const TAggregate& want = expected.at(flag);
    EXPECT_EQ(int(records.size()), want.Count);
    double active = 0, induct = 0;
    bool anyActive = false, anyInduct = false;
    for (int r : records) {
      if (const Variant v = c.GetValue(r, consumption); !v.IsNull()) {
        active += v.AsDouble();
        anyActive = true;
      }
      if (const Variant v = c.GetValue(r, inductive); !v.IsNull()) {
        induct += v.AsDouble();
        anyInduct = true;
      }
    }
    EXPECT_EQ(anyActive, !want.Active.IsNull());
    if (anyActive) {
      EXPECT_NEAR(active, want.Active.AsDouble(), 1e-6);
    }
    EXPECT_EQ(anyInduct, !want.Inductive.IsNull());
    if (anyInduct) {
      EXPECT_NEAR(induct, want.Inductive.AsDouble(), 1e-6);
    }
  }
  EXPECT_EQ(seen.size(), 2u);

  // "Raporla": the query closed and opened again reads the rows added meanwhile.
  Conn.Execute(Postgres ? "INSERT INTO cihazlar VALUES (9, 'S9', 'Guney', true)"
                        : "INSERT INTO cihazlar VALUES (9, 'S9', 'Guney', 1)");
  query.Close();
  EXPECT_EQ(c.GetRecordCount(), 0);
  query.Open();
  EXPECT_EQ(c.GetRecordCount(), 9);
  EXPECT_EQ(c.GetItemField(firma), query.FieldByName("firma"));
}

TEST(DBDataOdbc, ReportQueryOnSqlite) {
  TSqliteOdbcFile file;
  CheckReportRoad(file.Connection(), false);
}

// The report's filter written into the query dataset: the controller loads only the rows that
// pass, the same installations as the database's WHERE over the installations table picks (the
// report has one row per installation).
TEST(DBDataOdbc, AutoDataSetFilterOnSqlite) {
  TSqliteOdbcFile file;
  TADOConnection& conn = file.Connection();
  for (const std::string& s : Fixture(false)) conn.Execute(s);
  TADOQuery query(nullptr);
  query.SetConnection(&conn);
  LoadReport(query);
  TDataSource source(nullptr);
  source.SetDataSet(&query);
  TReportController c;
  c.BeginUpdate();
  for (const char* name : ReportColumns) c.AddColumn(name);
  c.SetDataSource(&source);
  c.EndUpdate();
  query.Open();
  ASSERT_EQ(c.GetRecordCount(), 8);

  const int firma = 1, aktif = 17;
  TcxDBDataFilterCriteria* filter = c.DBFilter();
  filter->BeginUpdate();
  filter->SetAutoDataSetFilter(true);
  filter->SetOptions(filter->GetOptions() + fcoCaseInsensitive);
  filter->AddCondition(nullptr, c.Fields()->Items(firma), foLike, "%E%", "");
  filter->AddCondition(nullptr, c.Fields()->Items(aktif), foEqual, true, "");
  filter->SetActive(true);
  filter->EndUpdate();
  EXPECT_TRUE(query.Filtered());
  EXPECT_FALSE(filter->IsFiltering());

  TADOQuery judge(nullptr);
  judge.SetConnection(&conn);
  judge.SQL()->Add("select firma from cihazlar where firma like '%E%' and aktif = 1");
  judge.Open();
  std::set<std::string> expected;
  for (; !judge.Eof(); judge.Next()) expected.insert(judge.FieldByName("firma")->AsString());
  ASSERT_EQ(expected.size(), 4u);
  std::set<std::string> loaded;
  for (int r = 0; r < c.GetRecordCount(); ++r) loaded.insert(VarToStr(c.GetValue(r, firma)));
  EXPECT_EQ(c.GetRecordCount(), query.RecordCount());
  EXPECT_EQ(loaded, expected);

  // "Raporla" keeps the filter: the query opened again is filtered as it loads.
  query.Close();
  query.Open();
  EXPECT_EQ(c.GetRecordCount(), 4);
  filter->SetActive(false);
  EXPECT_FALSE(query.Filtered());
  EXPECT_EQ(c.GetRecordCount(), 8);
}

// Smart refresh of a row inserted through the controller: the database gives the key, the
// controller re-reads only that record (no reload) and finds it by the given key.
void CheckSmartRefreshOfAnInsert(TADOConnection& Conn, bool Postgres) {
  Conn.Execute(Postgres ? "CREATE TABLE kayit (id SERIAL PRIMARY KEY, ad VARCHAR(20))"
                        : "CREATE TABLE kayit (id INTEGER PRIMARY KEY AUTOINCREMENT, ad "
                          "VARCHAR(20))");
  Conn.Execute("INSERT INTO kayit (ad) VALUES ('bir')");
  Conn.Execute("INSERT INTO kayit (ad) VALUES ('iki')");
  TADOQuery query(nullptr);
  query.SetConnection(&Conn);
  query.SQL()->Add("SELECT id, ad FROM kayit ORDER BY id");
  TDataSource source(nullptr);
  source.SetDataSet(&query);
  TReportController c;
  c.BeginUpdate();
  c.AddColumn("id");
  c.AddColumn("ad");
  c.SetKeyFieldNames("id");
  c.SetDataSource(&source);
  c.EndUpdate();
  c.DataModeController()->SetSmartRefresh(true);
  query.Open();
  ASSERT_EQ(c.GetRecordCount(), 2);

  c.Loads = 0;
  c.Append();
  ASSERT_TRUE(c.SetEditValue(1, "uc", evkValue));
  const int added = c.GetFocusedRecordIndex();
  c.Post();
  EXPECT_EQ(c.Loads, 0);
  ASSERT_EQ(c.GetRecordCount(), 3);

  TADOQuery judge(nullptr);
  judge.SetConnection(&Conn);
  judge.SQL()->Add("SELECT id FROM kayit WHERE ad = 'uc'");
  judge.Open();
  ASSERT_EQ(judge.RecordCount(), 1);
  const int id = judge.FieldByName("id")->AsInteger();
  EXPECT_EQ(id, 3);
  EXPECT_EQ(c.GetValue(added, 0).AsInteger(), id);
  EXPECT_EQ(c.FindRecordIndexByKey(id), added);
  EXPECT_EQ(c.GetFocusedRecordIndex(), added);
  EXPECT_EQ(query.FieldByName("id")->AsInteger(), id);

  // An edit of the new row goes to the database by the key it was given.
  ASSERT_TRUE(c.SetEditValue(1, "dort", evkValue));
  c.Post();
  EXPECT_EQ(c.Loads, 0);
  judge.Close();
  judge.Open();
  EXPECT_EQ(judge.RecordCount(), 0);
  EXPECT_EQ(VarToStr(c.GetValue(added, 1)), "dort");
}

TEST(DBDataOdbc, SmartRefreshOfAnInsertOnSqlite) {
  TSqliteOdbcFile file;
  CheckSmartRefreshOfAnInsert(file.Connection(), false);
}

// A controller that makes detail clones as a grid view does: a clone copies its level's
// pattern (columns, keys, modes) and binds to the pattern's data source.
class TClonePatternController;
class TCloneLink : public TObject {
public:
  std::unique_ptr<TClonePatternController> Clone;
};
class TClonePatternController : public TReportController {
public:
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* Relation, int RecordIndex) override {
    auto* pattern = static_cast<TClonePatternController*>(Relation->DetailDataController());
    auto link = std::make_unique<TCloneLink>();
    link->Clone = std::make_unique<TClonePatternController>();
    link->Clone->CloneFrom(pattern, Relation, RecordIndex);
    return link.release();
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* Link) override {
    auto* link = dynamic_cast<TCloneLink*>(Link);
    return link ? link->Clone.get() : nullptr;
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int r = 0; r < GetRecordCount(); ++r) keys.push_back(VarToStr(GetKeyFieldsValues(r)));
    return keys;
  }
};

// The application's SQL-mode detail positioning over the ODBC query's parameters: the query is
// the current one when its parameter holds the master's key, else it is run again with it.
struct TParameterRequery : TObject {
  bool IsCurrent(TcxDBDataModeController*, TDataSet* DataSet, const AnsiString& Names,
                 const Variant& Values) {
    return SameVariants(static_cast<TADOQuery*>(DataSet)->Parameters()->ParamValues(Names), Values);
  }
  void First(TcxDBDataModeController* Sender, TDataSet* DataSet, const AnsiString& Names,
             const Variant& Values, bool& Reopened) {
    auto* query = static_cast<TADOQuery*>(DataSet);
    if (IsCurrent(Sender, DataSet, Names, Values)) {
      query->First();
      return;
    }
    query->Close();
    query->Parameters()->SetParamValues(Names, Values);
    query->Open();
    Reopened = true;
    ++Runs;
  }
  int Runs = 0;
};

// Installations and their readings: each expanded installation runs the readings query with its
// own id; focusing a reading of another installation runs it again for that one.
void CheckSqlModeDetails(TADOConnection& Conn) {
  Conn.Execute("CREATE TABLE tesis (id INTEGER, firma VARCHAR(20))");
  Conn.Execute("CREATE TABLE olcum (id INTEGER, cihaz INTEGER, deger REAL)");
  for (const char* row : {"(1, 'Mavi')", "(2, 'Toros')", "(3, 'Ege')"})
    Conn.Execute(AnsiString("INSERT INTO tesis VALUES ") + row);
  for (const char* row : {"(10, 1, 1.5)", "(11, 1, 2.5)", "(20, 2, 7)", "(30, 3, 9)"})
    Conn.Execute(AnsiString("INSERT INTO olcum VALUES ") + row);
  TADOQuery masterQuery(nullptr), readings(nullptr);
  masterQuery.SetConnection(&Conn);
  masterQuery.SQL()->Add("select id, firma from tesis order by id");
  readings.SetConnection(&Conn);
  readings.SQL()->Add("select id, cihaz, deger from olcum where cihaz = :cihaz order by id");
  ASSERT_EQ(readings.Parameters()->Count(), 1);
  masterQuery.Open();
  readings.Open(); // no installation yet: no rows
  TDataSource masterSource(nullptr), readingSource(nullptr);
  masterSource.SetDataSet(&masterQuery);
  readingSource.SetDataSet(&readings);

  TClonePatternController master, pattern;
  TColumn level;
  master.BeginUpdate();
  master.AddColumn("id");
  master.AddColumn("firma");
  master.SetKeyFieldNames("id");
  master.SetDataSource(&masterSource);
  master.EndUpdate();
  TParameterRequery requery;
  pattern.BeginUpdate();
  for (const char* name : {"id", "cihaz", "deger"}) pattern.AddColumn(name);
  pattern.SetKeyFieldNames("id");
  pattern.SetDataSource(&readingSource);
  pattern.SetMasterRelation(master.Relations()->Add(&level), true);
  pattern.SetDetailKeyFieldNames("cihaz");
  pattern.SetMasterKeyFieldNames("id");
  pattern.DataModeController()->SetDetailInSQLMode(true);
  pattern.DataModeController()->SetOnDetailFirst(MakeEvent<&TParameterRequery::First>(&requery));
  pattern.DataModeController()->SetOnDetailIsCurrentQuery(
      MakeEvent<&TParameterRequery::IsCurrent>(&requery));
  pattern.EndUpdate();

  auto clone = [&](int Record) {
    return static_cast<TClonePatternController*>(master.GetDetailDataController(Record, 0));
  };
  TClonePatternController* first = clone(0);
  TClonePatternController* second = clone(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Keys(), (std::vector<std::string>{"10", "11"}));
  EXPECT_EQ(second->Keys(), std::vector<std::string>{"20"});
  EXPECT_EQ(requery.Runs, 2);
  EXPECT_EQ(VarToStr(readings.Parameters()->ParamValues("cihaz")), "2");

  ASSERT_TRUE(first->ChangeFocusedRecordIndex(first->FindRecordIndexByKey(11)));
  EXPECT_EQ(requery.Runs, 3);
  EXPECT_EQ(readings.FieldByName("id")->AsInteger(), 11);
  EXPECT_LT(second->GetFocusedRowIndex(), 0);
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(first->FindRecordIndexByKey(10)));
  EXPECT_EQ(requery.Runs, 3); // the query already holds installation 1's readings
  EXPECT_EQ(readings.FieldByName("id")->AsInteger(), 10);
  EXPECT_EQ(second->Keys(), std::vector<std::string>{"20"});
  master.ClearDetails();
}

TEST(DBDataOdbc, SqlModeDetailsRunTheQueryPerMasterOnSqlite) {
  TSqliteOdbcFile file;
  CheckSqlModeDetails(file.Connection());
}

// One private PostgreSQL server for the suite.
class DBDataPostgres : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Server = new TPostgresServer;
    Server->Start();
  }
  static void TearDownTestSuite() {
    Server->Stop();
    delete Server;
    Server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(Server->Started()) << "the private PostgreSQL server did not start";
    Conn.SetConnectionString(Server->ConnectionString());
    Conn.Open();
  }
  static TPostgresServer* Server;
  TADOConnection Conn{nullptr};
};
TPostgresServer* DBDataPostgres::Server = nullptr;

TEST_F(DBDataPostgres, ReportQuery) { CheckReportRoad(Conn, true); }

TEST_F(DBDataPostgres, SmartRefreshOfAnInsert) { CheckSmartRefreshOfAnInsert(Conn, true); }

TEST_F(DBDataPostgres, SqlModeDetailsRunTheQueryPerMaster) { CheckSqlModeDetails(Conn); }

} // namespace
