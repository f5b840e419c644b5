#pragma once
// The report query's database for the grid's screen tests: the installations' statements, a
// SQLite file made from them by the sqlite3 program, a query opened over it through ODBC, and the
// texts the grid shows for them, written out by hand for the sqlite3 judge.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/ReportQuery.h"
#include "tests/support/ReportSchema.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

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

// What the sqlite3 program prints for ASql over the database file AFile (made when missing;
// columns separated by '|'), without the last line break: the outside judge of what the grid
// shows and posts, and the maker of the fixture files.
inline std::string SqliteSaid(const std::string& AFile, const std::string& ASql) {
  std::string said = RunCommand("sqlite3 -separator '|' '" + AFile + "' \"" + ASql + "\" 2>&1");
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
  return said;
}

// The reading of an installation in sayacokuma: its date, its time and its active, inductive and
// capacitive counters.
struct TReportReading {
  std::string Date;
  const char* Time;
  int Aktif, Induktif, Kapasitif;
};

// The report's tables and one installation for each of AFirms: installation I (from 0) has the
// id I + 1, the meter "S<id>", the firm AFirms[I] and is active when AActive(I). Those AReading
// gives a reading for get it and a billing index on 2024-01-01 at 10:00 of 1000 (I + 1), a tenth
// and a twentieth of that; the others have neither.
inline std::vector<std::string>
ReportStatements(const std::vector<std::string>& AFirms, const std::function<bool(int)>& AActive,
                 const std::function<std::optional<TReportReading>(int)>& AReading) {
  const TReportSchema schema(false);
  std::vector<std::string> sql = schema.Statements;
  for (int i = 0; i < int(AFirms.size()); ++i) {
    sql.push_back(schema.Installation(i + 1, AFirms[size_t(i)], AActive(i)));
    const std::optional<TReportReading> reading = AReading(i);
    if (!reading) continue;
    const int base = 1000 * (i + 1);
    sql.push_back(TReportSchema::Index("sayacfaturaendeks", i + 1, "2024-01-01", "10:00", base,
                                       base / 10, base / 20));
    sql.push_back(TReportSchema::Index("sayacokuma", i + 1, reading->Date, reading->Time,
                                       reading->Aktif, reading->Induktif, reading->Kapasitif));
  }
  return sql;
}

// The first AInstallations of twelve firms (at most), every ANoReadingsEvery-th without
// readings; with the defaults seven of the twelve have readings, whose ratios fall on both sides
// of the thresholds (0.15 capacitive, 0.2 inductive).
inline std::vector<std::string> ReportFixture(int AInstallations = 12, int ANoReadingsEvery = 5) {
  const std::vector<std::string> firms = {
      "Mavi Enerji", "Akdeniz Un", "Toros Tekstil", "Bereket Gida",  "Kuzey Metal", "Ege Plastik",
      "Yildiz Cam",  "Deniz Boya", "Cinar Mobilya", "Anadolu Kagit", "Vadi Su",     "Zirve Beton"};
  return ReportStatements(
      std::vector<std::string>(firms.begin(), firms.begin() + std::min(AInstallations, 12)),
      [](int i) { return i % 3 != 0; },
      [&](int i) -> std::optional<TReportReading> {
        if (i % ANoReadingsEvery == ANoReadingsEvery - 1) return std::nullopt;
        const int base = 1000 * (i + 1);
        return TReportReading{"2024-01-" + std::to_string(10 + i), "12:30", base + 1234 * (i + 1),
                              base / 10 + 97 * (i + 1) * (i % 4),
                              base / 20 + 61 * (i + 1) * (i % 3)};
      });
}

// A SQLite file in a temporary folder made by the sqlite3 program from a fixture's statements,
// reached through ODBC: the connection, a query on it and a data source over the query for a
// dataset view to bind.
class TSqliteQueryFile {
public:
  explicit TSqliteQueryFile(const std::vector<std::string>& AStatements,
                            const std::string& AName = "report.db")
      : File(FDir.File(AName)) {
    std::string script;
    for (const std::string& s : AStatements) script += s + ";";
    Said = SqliteSaid(File, script);
  }
  // Connects to the file: false when the sqlite3 program could not make it.
  bool Connect() {
    if (!Said.empty()) return false;
    Conn.SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") + File);
    Conn.Open();
    return true;
  }
  // Connects and opens the query of ALines (the report query by default) behind the data source:
  // false when the file could not be made.
  bool Open(const std::vector<std::string>& ALines = {std::begin(ReportSql), std::end(ReportSql)}) {
    if (!Connect()) return false;
    Query.SetConnection(&Conn);
    for (const std::string& line : ALines) Query.SQL()->Add(line.c_str());
    Query.Open();
    Source.SetDataSet(&Query);
    return true;
  }
  // The report's ratio fields (every floating-point field) shown as "#,##0.###".
  void FormatRatios() {
    for (int i = 0; i < Query.FieldCount(); ++i)
      if (auto* f = dynamic_cast<TFloatField*>(Query.Fields(i))) f->SetDisplayFormat("#,##0.###");
  }
  // The index of the query's field AName; -1 when it has none.
  int FieldIndex(const std::string& AName) {
    for (int i = 0; i < Query.FieldCount(); ++i)
      if (Query.Fields(i)->FieldName() == AName.c_str()) return i;
    return -1;
  }

private:
  TempDir FDir;

public:
  const std::string File;
  std::string Said; // what sqlite3 printed while making the file: empty when it made it
  TADOConnection Conn{nullptr};
  TADOQuery Query{nullptr};
  TDataSource Source{nullptr};
};
