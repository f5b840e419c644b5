/*
 * Opens the report's database and runs its query, either on a configured connection string or on
 * an embedded SQLite file. OpenReport is the entry: it opens the connection if needed, declares
 * the column types and then opens the query. A configured string is split into attributes, checked
 * and mapped before the connection sees it; the embedded path makes the folder, opens the file and
 * runs the schema statements on it. Both paths share one lock-wait handler.
 */
#include "app/ReportDatabase.h"

#include <filesystem>
#include <system_error>

#include "app/ClientConfig.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

extern const char ReportSchemaSql[]; // ReportSchema.sql, compiled in by app/CMakeLists.txt

namespace {
struct TAttribute {
  AnsiString Key, Value;
};

// Cuts at each ';' and then at the first '=' of a part, so "Driver=X;Database=a=b" gives Driver as
// X and Database as a=b. Parts without '=' are dropped, which covers the empty one after a final
// ';'.
std::vector<TAttribute> Attributes(const AnsiString& S) {
  std::vector<TAttribute> r;
  size_t start = 0;
  while (start <= S.size()) {
    size_t end = S.find(';', start);
    if (end == AnsiString::npos) end = S.size();
    const AnsiString part = S.substr(start, end - start);
    const size_t eq = part.find('=');
    if (eq != AnsiString::npos) r.push_back({Trim(part.substr(0, eq)), Trim(part.substr(eq + 1))});
    start = end + 1;
  }
  return r;
}

// The first of several equal keys counts, whatever its case. A missing key and an empty value both
// come back empty.
AnsiString Attr(const std::vector<TAttribute>& A, const char* Key) {
  for (const TAttribute& a : A)
    if (SameText(a.Key, Key)) return a.Value;
  return AnsiString();
}

// Prefix must be given in upper case, since only S is converted.
bool StartsWithText(const AnsiString& S, const char* Prefix) {
  return UpperCase(S).rfind(Prefix, 0) == 0;
}

[[noreturn]] void Refuse(const AnsiString& Why) {
  DatabaseError("The report database's connection string cannot be used: " + Why);
}

// A SQLite database of the report: opened without being made, waited for a bounded time.
AnsiString WithSqliteDefaults(const AnsiString& Odbc) {
  if (!TADOConnection::NamesSqliteDriver(Odbc)) return Odbc;
  const std::vector<TAttribute> a = Attributes(Odbc);
  AnsiString r = Odbc;
  // Without the separator "Database=r.db" would run on into "Database=r.dbNoCreat=1".
  if (!r.empty() && r.back() != ';') r += ";";
  if (Attr(a, "NoCreat").empty()) r += "NoCreat=1;";
  if (Attr(a, "Timeout").empty()) r += "Timeout=" + IntToStr(ReportLockTimeoutMs) + ";";
  return r;
}

// While the report query waits for another program's lock: the windows' paints and the timers
// (the relay's ping, the display refresh, the blinking marks), a bounded number a call so that
// a window painting itself again cannot hold the wait. Input and the socket events stay queued.
struct TLockWaitPump : TObject {
  void Pump(TObject*) {
    MSG m;
    for (int n = 0; n < 100 && PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE); ++n)
      DispatchMessage(&m);
    for (int n = 0; n < 100 && PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n)
      DispatchMessage(&m);
  }
};
TLockWaitPump LockWaitPump;
} // namespace

AnsiString ReportOdbcConnectionString(const AnsiString& Configured) {
  const std::vector<TAttribute> a = Attributes(Configured);
  const AnsiString provider = Attr(a, "Provider");
  const bool odbc = !Attr(a, "Driver").empty() || !Attr(a, "DSN").empty();
  if (StartsWithText(provider, "SQLOLEDB") || StartsWithText(provider, "SQLNCLI") ||
      StartsWithText(provider, "MSOLEDBSQL")) {
    const AnsiString integrated = Attr(a, "Integrated Security");
    const bool trusted = SameText(integrated, "SSPI") || SameText(integrated, "True") ||
                         SameText(Attr(a, "Trusted_Connection"), "Yes");
    // Tested before the user name, because a string with integrated login usually carries none and
    // would get the less telling message.
    if (trusted)
      Refuse("integrated (Windows) login is not available here; give User ID and Password");
    if (Attr(a, "User ID").empty()) Refuse("it names no user (User ID)");
    if (Attr(a, "Data Source").empty()) Refuse("it names no server (Data Source)");
    return TADOConnection::MapConnectionString(Configured);
  }
  // With no provider a Driver or DSN is enough; a named provider has to be MSDASQL, and the next
  // test still asks it for a Driver or DSN.
  if (provider.empty() ? !odbc : !StartsWithText(provider, "MSDASQL"))
    Refuse(provider.empty() ? AnsiString("it names neither a provider nor an ODBC driver")
                            : "the provider " + provider + " is not available here");
  if (!odbc) Refuse("the ODBC provider needs a Driver or DSN attribute");
  return WithSqliteDefaults(TADOConnection::MapConnectionString(Configured));
}

AnsiString EmbeddedReportDatabasePath() {
  return Utf8ToCp1254(XdgBaseFolder("XDG_DATA_HOME", ".local/share") +
                      "/TavroGPRSSayac/KavrimostenaServer17817.db");
}

std::vector<AnsiString> ReportSchemaStatements() {
  std::vector<AnsiString> r;
  AnsiString statement;
  const AnsiString text = ReportSchemaSql;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == AnsiString::npos) end = text.size();
    AnsiString line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.rfind("--", 0) == 0) continue;
    statement += (statement.empty() ? "" : " ") + line;
    // A statement ends only at a line whose last character is ';'. The lines "CREATE TABLE x ("
    // and "a REAL);" become "CREATE TABLE x ( a REAL)", and text after the last such line is not
    // returned.
    if (statement.back() == ';') {
      r.push_back(statement.substr(0, statement.size() - 1));
      statement.clear();
    }
  }
  return r;
}

void OpenReportDatabase(TADOConnection* Connection, const AnsiString& Configured) {
  // Set ahead of both branches, so that the handler is in place for the opening and the schema
  // statements as well as for the query.
  Connection->SetOnLockWait(MakeEvent<&TLockWaitPump::Pump>(&LockWaitPump));
  if (!Configured.empty()) {
    Connection->SetConnectionString(ReportOdbcConnectionString(Configured));
    Connection->Open();
    return;
  }
  const AnsiString path = EmbeddedReportDatabasePath();
  std::error_code ec;
  // The error_code form does not throw; a folder that could not be made shows itself at Open.
  std::filesystem::create_directories(std::filesystem::path(Cp1254ToUtf8(path)).parent_path(), ec);
  // The one database the client makes: it writes its tables itself.
  Connection->SetConnectionString("Driver=SQLite3;Database=" + path +
                                  ";Timeout=" + IntToStr(ReportLockTimeoutMs));
  Connection->Open();
  // If a schema statement throws, the connection is closed again; left open, the next OpenReport
  // would find it connected and skip the remaining statements. Dismiss keeps it open on success.
  TScopeExit close([Connection] { Connection->Close(); });
  for (const AnsiString& s : ReportSchemaStatements()) Connection->Execute(s);
  close.Dismiss();
}

const std::vector<TReportFieldType>& ReportFieldTypes() {
  // The billed reading's columns, the latest reading's ("_1"), then the computed ones.
  static const std::vector<TReportFieldType> types = {
      {"t", ftDateTime},      {"s", ftTime},        {"ak", ftFloat},      {"ind", ftFloat},
      {"kap", ftFloat},       {"t_1", ftDateTime},  {"s_1", ftTime},      {"ak_1", ftFloat},
      {"ind_1", ftFloat},     {"kap_1", ftFloat},   {"aktif_1", ftFloat}, {"induktif", ftFloat},
      {"kapasitif", ftFloat}, {"indoran", ftFloat}, {"kaporan", ftFloat}, {"kapceza", ftInteger},
      {"indceza", ftInteger},
  };
  return types;
}

void OpenReport(TADOConnection* Connection, TADOQuery* Query, const AnsiString& Configured) {
  // The configured database is taken up the first time; a connection that failed to open is
  // tried again (and its error reported again) at the next click.
  if (!Connection->Connected()) OpenReportDatabase(Connection, Configured);
  for (const TReportFieldType& f : ReportFieldTypes()) Query->DeclareFieldType(f.Field, f.Type);
  try {
    Query->Open();
  } catch (const EDatabaseLocked& e) {
    DatabaseError(
        "The report database is in use by another program; try again when it has "
        "finished (" +
        e.Message() + ")");
  }
}
