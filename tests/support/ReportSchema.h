#pragma once
// The report's tables as the relay server's database holds them (installations, billing and
// reading indexes, the alarm thresholds with their one row), for SQLite through ODBC and for
// PostgreSQL: the statements that make them, and the words for a Boolean in each.

#include <string>
#include <vector>

struct TReportSchema {
  explicit TReportSchema(bool APostgres)
      : Yes(APostgres ? "true" : "1"), No(APostgres ? "false" : "0") {
    const std::string flag = APostgres ? "BOOLEAN" : "BIT";
    const std::string when = APostgres ? "TIMESTAMP" : "VARCHAR(20)";
    const std::string indexes = " (id INTEGER, sayacserino VARCHAR(20), tarih " + when + ", saat " +
                                when +
                                ", aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL)";
    Statements = {
        "CREATE TABLE cihazlar (id INTEGER, serino VARCHAR(20), firma VARCHAR(50), aktif " + flag +
            ")",
        "CREATE TABLE sayacfaturaendeks" + indexes,
        "CREATE TABLE sayacokuma" + indexes,
        "CREATE TABLE ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL)",
        "INSERT INTO ayarlar VALUES (0.15, 0.2)",
    };
  }
  // The record of installation AId, whose meter's serial number is "S<id>".
  std::string Installation(int AId, const std::string& AFirm, bool AActive) const {
    const std::string n = std::to_string(AId);
    return "INSERT INTO cihazlar VALUES (" + n + ", 'S" + n + "', '" + AFirm + "', " +
           (AActive ? Yes : No) + ")";
  }
  // A row of installation AId's meter in ATable (sayacfaturaendeks or sayacokuma): the date,
  // the time and the active, inductive and capacitive counters.
  static std::string Index(const char* ATable, int AId, const std::string& ADate, const char* ATime,
                           int AAktif, int AInduktif, int AKapasitif) {
    const std::string n = std::to_string(AId);
    return std::string("INSERT INTO ") + ATable + " VALUES (" + n + ", 'S" + n + "', '" + ADate +
           "', '" + ATime + "', " + std::to_string(AAktif) + ", " + std::to_string(AInduktif) +
           ", " + std::to_string(AKapasitif) + ")";
  }
  std::string Yes, No;                 // a Boolean value in the database's words
  std::vector<std::string> Statements; // the tables and the thresholds' row
};
