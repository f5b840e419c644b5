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
// when it first opens it.

#include <vector>

#include "platform/rtl/System.h"

class TADOConnection;

// The ODBC connection string for a configured one; EDatabaseError for one that cannot be
// mapped (the password never appears in the text).
AnsiString ReportOdbcConnectionString(const AnsiString& Configured);

// $XDG_DATA_HOME/TavroGPRSSayac/KavrimostenaServer17817.db (~/.local/share when unset).
AnsiString EmbeddedReportDatabasePath();

// Points the connection at the configured database, or at the embedded one (empty Configured),
// and opens it; the embedded database and its folder are created when missing, and its tables
// when they are. Raises what the mapping or the database raises; the connection then stays
// closed.
void OpenReportDatabase(TADOConnection* Connection, const AnsiString& Configured);

// The statements of ReportSchema.sql, one by one.
std::vector<AnsiString> ReportSchemaStatements();
