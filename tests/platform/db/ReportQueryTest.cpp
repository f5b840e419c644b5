// The report tab's query text, unchanged, over a SQLite fixture of its four tables: the result
// columns and their names (duplicates renamed "_1"), and every value checked against the same
// query run by the sqlite3 program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "ReportQuery.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Two readers of one temporary database file are compared here: the dataset classes over ODBC and
// the command-line program. The statements below fill the file through the connection under test,
// a helper turns the program's output into rows of text, and the test walks both results in step.
// The query has no ORDER BY, so the comparison relies on both sides returning rows in the same
// order. The rows cover three cases: S1 has two invoice readings, of which max(id) picks the
// second; S2 has a consumption of 50 - 50 = 0, which takes the CASE branch that divides by 1; S3
// has no invoice reading, so its left join yields NULLs.
const char* const Fixture[] = {
    "CREATE TABLE cihazlar (id INTEGER PRIMARY KEY, serino VARCHAR(20), firma VARCHAR(50), "
    "aktif BIT)",
    "CREATE TABLE sayacfaturaendeks (id INTEGER PRIMARY KEY, sayacserino VARCHAR(20), tarih "
    "VARCHAR(20), saat VARCHAR(20), aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
    "CREATE TABLE sayacokuma (id INTEGER PRIMARY KEY, sayacserino VARCHAR(20), tarih "
    "VARCHAR(20), saat VARCHAR(20), aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)",
    "CREATE TABLE ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL)",
    "INSERT INTO ayarlar VALUES (0.15, 0.2)",
    "INSERT INTO cihazlar VALUES (1, 'S1', 'Çınar Tekstil', 1), (2, 'S2', 'Işıklar', 0), "
    "(3, 'S3', 'Yeni', 1)",
    "INSERT INTO sayacfaturaendeks VALUES (1, 'S1', '2024-01-01', '10:00', 100.5, 10.25, 2.5), "
    "(2, 'S1', '2024-02-01', '10:00', 200.5, 20.25, 5.5), (3, 'S2', '2024-02-01', '11:00', 50, "
    "5, 1)",
    "INSERT INTO sayacokuma VALUES (1, 'S1', '2024-03-01', '12:30', 300.75, 45.5, 20.125), "
    "(2, 'S2', '2024-03-02', '13:00', 50, 6, 2), (3, 'S3', '2024-03-03', '14:00', 7, 1, 0)",
};

// The sqlite3 program's rows for the query, fields split at '|'.
std::vector<std::vector<std::string>> Sqlite3Rows(const std::string& Db, const std::string& Sql) {
  // Passing the query through a file spares it any shell quoting.
  std::string cmdFile = Db + ".sql";
  FILE* f = std::fopen(cmdFile.c_str(), "w");
  std::fputs((Sql + ";\n").c_str(), f);
  std::fclose(f);
  std::string cmd = "sqlite3 -batch -separator '|' '" + Db + "' < '" + cmdFile + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<std::vector<std::string>> rows;
  // A line over 8191 characters would arrive in pieces and count as several rows; the fixture's
  // rows stay far below that.
  char line[8192];
  while (p && std::fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    std::vector<std::string> row;
    size_t start = 0;
    // Empty fields are kept, also at the end: "3|S3||" gives "3", "S3", "", "", so a row's size
    // equals the column count.
    for (;;) {
      size_t bar = s.find('|', start);
      row.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    rows.push_back(row);
  }
  // When the program can't run, rows stays empty and the caller's row count check fails.
  if (p) pclose(p);
  std::remove(cmdFile.c_str());
  return rows;
}

TEST(ReportQueryTest, RunsUnchangedAndMatchesTheSqliteProgram) {
  char path[] = "/tmp/reportqXXXXXX";
  // mkstemp fills in the X's and creates an empty file, which SQLite accepts as a new database;
  // only the name is needed.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string db = path;
  {
    // The inner block destroys the query, then the connection, before the file is removed.
    TADOConnection conn(nullptr);
    conn.SetConnectionString("Provider=MSDASQL.1;Driver=SQLite3;Database=" + db);
    for (const char* s : Fixture) conn.Execute(Utf8ToCp1254(s));
    TADOQuery q(nullptr);
    q.SetConnection(&conn);
    std::string all;
    for (const char* line : ReportSql) {
      q.SQL()->Add(line);
      all += std::string(line) + "\n";
    }
    q.Open();
    std::vector<std::string> names;
    for (int i = 0; i < q.FieldCount(); ++i) names.push_back(q.Fields(i)->FieldName());
    // Both subqueries bring the same six names, and the computed aktif collides with the column of
    // cihazlar, hence aktif_1.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "id",        "serino",  "firma",   "aktif",   "sayacserino",   "t",
                         "s",         "ak",      "ind",     "kap",     "sayacserino_1", "t_1",
                         "s_1",       "ak_1",    "ind_1",   "kap_1",   "aktif_1",       "induktif",
                         "kapasitif", "indoran", "kaporan", "kapceza", "indceza"}));
    auto expected = Sqlite3Rows(db, all);
    ASSERT_EQ(int(expected.size()), q.RecordCount());
    for (const auto& row : expected) {
      SCOPED_TRACE("row " + std::to_string(q.RecNo()));
      ASSERT_EQ(int(row.size()), q.FieldCount());
      for (int i = 0; i < q.FieldCount(); ++i) {
        SCOPED_TRACE(names[size_t(i)]);
        TField* f = q.Fields(i);
        // The program prints NULL as nothing; the fixture holds no empty strings that could be
        // confused with it.
        if (row[size_t(i)].empty()) {
          EXPECT_TRUE(f->IsNull()) << WideToUtf8(AnsiToWide(f->AsString()));
        } else if (dynamic_cast<TNumericField*>(f) || dynamic_cast<TBooleanField*>(f)) {
          // A true Boolean field reads as -1 while SQLite prints 1, so the sign is turned.
          EXPECT_NEAR(f->AsFloat() * (f->DataType() == ftBoolean ? -1 : 1),
                      std::strtod(row[size_t(i)].c_str(), nullptr), 1e-9);
        } else {
          EXPECT_EQ(WideToUtf8(AnsiToWide(f->AsString())), row[size_t(i)]);
        }
      }
      q.Next();
    }
    // The computed consumption of the first installation: 300.75 - 200.5.
    q.First();
    EXPECT_NEAR(q.FieldByName("aktif_1")->AsFloat(), 100.25, 1e-9);
    EXPECT_EQ(q.FieldByName("firma")->AsString(), "Çınar Tekstil"_a);
  }
  std::remove(db.c_str());
}

} // namespace
