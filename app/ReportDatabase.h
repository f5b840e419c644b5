#pragma once
// The report tab's database.
//
// The INI file may name it as an ADO-style connection string ([ReportDatabase]
// ConnectionString). A SQL Server provider (SQLOLEDB, SQLNCLI, MSOLEDBSQL) is reached through
// the FreeTDS ODBC driver with its server, catalogue, user and password carried over; an ODBC
// string (Provider=MSDASQL, or one naming Driver= or DSN=) is taken as it is. What cannot be
// carried over is refused with a text that says why: integrated (Windows) login, which has no
// counterpart here (give User ID and Password), a SQL Server string naming no server or no user,
// and any other provider.
//
// Without a configured string the tab reads the embedded SQLite database in the user's data
// folder, which the client creates with the relay server's report tables (ReportSchema.sql)
// when it first opens it. A configured SQLite database is never created: a misspelt file name
// is an error naming the file, not a new empty database.
//
// The report query runs on the GUI thread. A SQLite database locked by another program (a
// writer holding its lock) is waited for ReportLockTimeoutMs at most, and then reported in
// words. While the embedded (native) database waits, the windows repaint and the timers tick;
// input and the relay's socket events wait in the queue (they could start another query on the
// waiting connection, or close it). Through the SQLite ODBC driver the wait is the driver's, whose
// connection is out of reach, so nothing runs meanwhile.
//
// SQLite gives the report's aggregates and computed columns no type: the query's result columns
// are declared with the types the report gives them (ReportFieldTypes).

#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/System.h"

class TADOConnection;
class TADOQuery;

// How long the report query waits for another program's lock on a SQLite database.
constexpr int ReportLockTimeoutMs = 3000;

// The ODBC connection string for a configured one; EDatabaseError for one that cannot be
// mapped (the password never appears in the text). A SQLite database is opened without being
// created (NoCreat) and waited for ReportLockTimeoutMs, unless the string says otherwise.
AnsiString ReportOdbcConnectionString(const AnsiString& Configured);

// $XDG_DATA_HOME/TavroGPRSSayac/KavrimostenaServer17817.db (~/.local/share when unset).
AnsiString EmbeddedReportDatabasePath();

// Points the connection at the configured database, or at the embedded one (empty Configured),
// and opens it; the embedded database and its folder are created when missing, and its tables
// when they are. Raises what the mapping or the database raises; the connection then stays
// closed.
void OpenReportDatabase(TADOConnection* Connection, const AnsiString& Configured);

// The report's result columns and their field types: the energies and ratios decimal numbers
// (ftFloat, SQLite's REAL, which keeps every digit the database holds), the dates date-times,
// the times of day times (TTimeField, the date-time field of a time), the penalty flags integers.
struct TReportFieldType {
  const char* Field;
  TFieldType Type;
};
const std::vector<TReportFieldType>& ReportFieldTypes();

// "Raporla": opens the database when the connection is not open (OpenReportDatabase), then the
// query with the report's field types. A lock that did not come free in time is raised as
// EDatabaseError saying that the report database is in use by another program; anything else
// as the database raised it. The query stays closed on failure.
void OpenReport(TADOConnection* Connection, TADOQuery* Query, const AnsiString& Configured);

// The statements of ReportSchema.sql, one by one.
std::vector<AnsiString> ReportSchemaStatements();
