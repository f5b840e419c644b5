#include "app/ReportDatabase.h"

#include <filesystem>
#include <system_error>

#include "app/ClientConfig.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

extern const char ReportSchemaSql[]; // ReportSchema.sql, compiled in by app/CMakeLists.txt

namespace {
struct TAttribute {
  AnsiString Key, Value;
};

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

AnsiString Attr(const std::vector<TAttribute>& A, const char* Key) {
  for (const TAttribute& a : A)
    if (SameText(a.Key, Key)) return a.Value;
  return AnsiString();
}

bool StartsWithText(const AnsiString& S, const char* Prefix) {
  return UpperCase(S).rfind(Prefix, 0) == 0;
}

[[noreturn]] void Refuse(const AnsiString& Why) {
  DatabaseError("The report database's connection string cannot be used: " + Why);
}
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
    if (trusted)
      Refuse("integrated (Windows) login is not available here; give User ID and Password");
    if (Attr(a, "User ID").empty()) Refuse("it names no user (User ID)");
    if (Attr(a, "Data Source").empty()) Refuse("it names no server (Data Source)");
    return TADOConnection::MapConnectionString(Configured);
  }
  if (provider.empty() ? !odbc : !StartsWithText(provider, "MSDASQL"))
    Refuse(provider.empty() ? AnsiString("it names neither a provider nor an ODBC driver")
                            : "the provider " + provider + " is not available here");
  if (!odbc) Refuse("the ODBC provider needs a Driver or DSN attribute");
  return TADOConnection::MapConnectionString(Configured);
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
    if (statement.back() == ';') {
      r.push_back(statement.substr(0, statement.size() - 1));
      statement.clear();
    }
  }
  return r;
}

void OpenReportDatabase(TADOConnection* Connection, const AnsiString& Configured) {
  if (!Configured.empty()) {
    Connection->SetConnectionString(ReportOdbcConnectionString(Configured));
    Connection->Open();
    return;
  }
  const AnsiString path = EmbeddedReportDatabasePath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(Cp1254ToUtf8(path)).parent_path(), ec);
  Connection->SetConnectionString("Driver=SQLite3;Database=" + path);
  Connection->Open();
  TScopeExit close([Connection] { Connection->Close(); });
  for (const AnsiString& s : ReportSchemaStatements()) Connection->Execute(s);
  close.Dismiss();
}
