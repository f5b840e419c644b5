#pragma once
// The report query's database for the grid's screen tests: twelve installations, seven with
// readings, whose ratios fall on both sides of the thresholds (0.15 capacitive, 0.2 inductive),
// the report query opened over it through ODBC, and the texts the grid shows for them, written
// out by hand for the sqlite3 judge.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/ReportSchema.h"

inline std::vector<std::string> SplitSqliteRow(const std::string& AText, char ASeparator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = AText.find(ASeparator, start);
    parts.push_back(AText.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// "#,##0.###" written out by hand: grouped thousands, at most three decimals, no trailing zeros.
inline std::string FormatReportRatio(const std::string& AText) {
  if (AText.empty()) return "";
  const double value = std::strtod(AText.c_str(), nullptr);
  const long long thousandths = std::llround(std::fabs(value) * 1000.0);
  std::string whole = std::to_string(thousandths / 1000);
  for (int i = int(whole.size()) - 3; i > 0; i -= 3)
    whole.insert(size_t(i), 1, FormatSettings.ThousandSeparator);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = (value < 0 && thousandths != 0 ? "-" : "") + whole;
  if (!fraction.empty()) text += FormatSettings.DecimalSeparator + fraction;
  return text;
}

// The query's SQL as its SQL list joins the lines.
inline std::string ReportQueryText() {
  std::string sql;
  for (const char* line : ReportSql) sql += std::string(line) + "\n";
  return sql;
}

// The first AInstallations of the twelve (at most), every ANoReadingsEvery-th without readings.
inline std::vector<std::string> ReportFixture(int AInstallations = 12, int ANoReadingsEvery = 5) {
  const TReportSchema schema(false);
  std::vector<std::string> sql = schema.Statements;
  const char* const firms[] = {"Mavi Enerji",   "Akdeniz Un",    "Toros Tekstil", "Bereket Gida",
                               "Kuzey Metal",   "Ege Plastik",   "Yildiz Cam",    "Deniz Boya",
                               "Cinar Mobilya", "Anadolu Kagit", "Vadi Su",       "Zirve Beton"};
  for (int i = 0; i < AInstallations && i < 12; ++i) {
    const std::string n = std::to_string(i + 1);
    sql.push_back("INSERT INTO cihazlar VALUES (" + n + ", 'S" + n + "', '" + firms[i] + "', " +
                  (i % 3 ? schema.Yes : schema.No) + ")");
    if (i % ANoReadingsEvery == ANoReadingsEvery - 1) continue;
    const int base = 1000 * (i + 1);
    sql.push_back("INSERT INTO sayacfaturaendeks VALUES (" + n + ", 'S" + n +
                  "', '2024-01-01', '10:00', " + std::to_string(base) + ", " +
                  std::to_string(base / 10) + ", " + std::to_string(base / 20) + ")");
    sql.push_back("INSERT INTO sayacokuma VALUES (" + n + ", 'S" + n + "', '2024-01-" +
                  std::to_string(10 + i) + "', '12:30', " + std::to_string(base + 1234 * (i + 1)) +
                  ", " + std::to_string(base / 10 + 97 * (i + 1) * (i % 4)) + ", " +
                  std::to_string(base / 20 + 61 * (i + 1) * (i % 3)) + ")");
  }
  return sql;
}

// The fixture's statements as one script for the sqlite3 program.
inline std::string ReportFixtureScript() {
  std::string script;
  for (const std::string& s : ReportFixture()) script += s + ";";
  return script;
}

// The report query open over the SQLite file AFile through ODBC, its ratio fields shown as
// "#,##0.###", behind a data source.
class TReportQueryOnFile {
public:
  explicit TReportQueryOnFile(const std::string& AFile) {
    Connection.SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") +
                                   AFile);
    Connection.Open();
    Query.SetConnection(&Connection);
    for (const char* line : ReportSql) Query.SQL()->Add(line);
    Query.Open();
    for (int i = 0; i < Query.FieldCount(); ++i)
      if (auto* f = dynamic_cast<TFloatField*>(Query.Fields(i))) f->SetDisplayFormat("#,##0.###");
    Source.SetDataSet(&Query);
  }
  // The index of the query's field AName; -1 when it has none.
  int FieldIndex(const std::string& AName) {
    for (int i = 0; i < Query.FieldCount(); ++i)
      if (Query.Fields(i)->FieldName() == AName.c_str()) return i;
    return -1;
  }
  TADOConnection Connection{nullptr};
  TADOQuery Query{nullptr};
  TDataSource Source{nullptr};
};
