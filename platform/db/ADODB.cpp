// TADOConnection and TADOQuery over unixODBC.
//
// Sections: connection strings; diagnostics; connection; parameters; query (open, column
// types, block and cell fetches); saving changes.

#include "platform/db/ADODB.h"
#include "platform/db/DBClient.h"
#include "platform/db/DriverValues.h"
#include "platform/db/RowStore.h"
#include "platform/db/SqliteCursor.h"

#include <wchar.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

// The ODBC headers declare Windows type names (HINSTANCE, LPCWSTR) that the platform declares
// too; inside a namespace they keep apart. The functions stay extern "C", so they link as usual.
namespace odbc {
#include <sql.h>
#include <sqlext.h>
} // namespace odbc

#include "platform/classes/ResStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

using namespace odbc;
using detail::FromDriver;
using detail::ToDriver;

// Moves rows between datasets and a database over one of two routes, a native SQLite cursor or an
// ODBC driver, chosen each time the connection opens. A query turns its named parameters into
// question marks, runs the statement, copies the whole result into a row store and lets the
// statement go, so later reads touch only memory. Opening also notes the single base table behind
// the result, if there is one. Posting builds its INSERT, UPDATE or DELETE from that note, runs it
// in a transaction of its own and changes the row store only once the database has committed.
BEGIN_PUBLISHED(TADOConnection, TComponent)
  PUBLISH_PROPERTY(ConnectionString)
  PUBLISH_PROPERTY_DEFAULT(LoginPrompt, true)
END_PUBLISHED(TADOConnection, TComponent)
BEGIN_PUBLISHED(TADOQuery, TDataSet)
  PUBLISH_PROPERTY(Connection)
  PUBLISH_PROPERTY_DEFAULT(CursorType, ctStatic)
  PUBLISH_PROPERTY_DEFAULT(LockType, ltOptimistic)
  PUBLISH_PROPERTY(SQL)
END_PUBLISHED(TADOQuery, TDataSet)

void RegisterDBClasses() {
  RegisterClasses({TDataSource::StaticClass(),    TClientDataSet::StaticClass(),
                   TADOConnection::StaticClass(), TADOQuery::StaticClass(),
                   TStringField::StaticClass(),   TWideStringField::StaticClass(),
                   TIntegerField::StaticClass(),  TSmallintField::StaticClass(),
                   TWordField::StaticClass(),     TAutoIncField::StaticClass(),
                   TLargeintField::StaticClass(), TFloatField::StaticClass(),
                   TCurrencyField::StaticClass(), TBCDField::StaticClass(),
                   TFMTBCDField::StaticClass(),   TBooleanField::StaticClass(),
                   TDateTimeField::StaticClass(), TDateField::StaticClass(),
                   TTimeField::StaticClass(),     TSQLTimeStampField::StaticClass(),
                   TBlobField::StaticClass(),     TMemoField::StaticClass()});
}

// Shared by all connections and read each time a connection string is mapped, so a change takes
// effect at the next open and leaves open connections alone.
AnsiString TADOConnection::SqlServerDriver = "FreeTDS";

// ---------------------------------------------------------------------------------------------
// Connection strings

namespace {
struct TKeyValue {
  AnsiString Key, Value;
};

// Cuts a connection string into its attributes, in their order and with duplicates kept. The first
// equals sign ends the key, so a value may hold more of them: "Password=a=b" gives the key
// Password and the value a=b.
std::vector<TKeyValue> SplitAttributes(const AnsiString& S) {
  std::vector<TKeyValue> r;
  for (const AnsiString& part : SplitFieldNames(S)) {
    size_t eq = part.find('=');
    // A piece without an equals sign, such as the empty one after a closing separator, is no
    // attribute and is dropped.
    if (eq == AnsiString::npos) continue;
    r.push_back({Trim(part.substr(0, eq)), Trim(part.substr(eq + 1))});
  }
  return r;
}

// The first match wins and letter case does not count. A missing attribute and an empty one both
// give an empty string, so callers that must tell them apart have to walk the list themselves.
AnsiString Attr(const std::vector<TKeyValue>& A, const char* Key) {
  for (const TKeyValue& kv : A)
    if (SameText(kv.Key, Key)) return kv.Value;
  return AnsiString();
}

// The passwords of a connection string, to be struck from any text shown.
std::vector<AnsiString> Secrets(const AnsiString& S) {
  // Both spellings are gathered, since the string may be an ADO one or an ODBC one. An empty
  // password is left out because there is nothing to strike from the text.
  std::vector<AnsiString> r;
  for (const TKeyValue& kv : SplitAttributes(S))
    if ((SameText(kv.Key, "Password") || SameText(kv.Key, "PWD")) && !kv.Value.empty())
      r.push_back(kv.Value);
  return r;
}

// Drivers speak UTF-8 (the SQL Server driver is told so with ClientCharset).
SQLCHAR* C(std::string& S) { return reinterpret_cast<SQLCHAR*>(S.data()); }
// SQL_NO_DATA counts as not Ok here. Callers for which it is a normal end or an empty outcome test
// for it separately, before or beside this check.
bool Ok(SQLRETURN R) { return R == SQL_SUCCESS || R == SQL_SUCCESS_WITH_INFO; }

// Accepts the driver name with or without the braces ODBC allows round it, so "{SQLite3}" and
// "SQLite3" are alike.
bool NamesSqlite(const std::vector<TKeyValue>& A) {
  AnsiString driver = Attr(A, "Driver");
  // The size test must come first: front and back may not be called on an empty string, which is
  // what Attr returns when no driver is named.
  if (driver.size() >= 2 && driver.front() == '{' && driver.back() == '}')
    driver = driver.substr(1, driver.size() - 2);
  return SameText(driver, "SQLite3") || SameText(driver, "SQLite3 ODBC Driver");
}

// A Boolean attribute as the SQLite driver reads one: true when it starts with Y, T or a digit
// other than 0.
bool DriverFlag(const AnsiString& V) {
  // The empty test is needed for more than speed: strchr also finds the closing zero of its list,
  // so the first character of an empty string would count as a match and read as true.
  return !V.empty() && std::strchr("YyTt123456789", V[0]) != nullptr;
}

// What an ODBC connection string naming the SQLite driver says of its database.
struct TSqliteTarget {
  AnsiString Path;
  int TimeoutMs = 100000; // the driver's default
  bool Create = true;     // a missing file is made (NoCreat not set)
  bool Native = false;    // every attribute is one the native cursor honours
};

// The database of an ODBC connection string naming the SQLite driver; false for other drivers.
bool SqliteDatabase(const AnsiString& Odbc, TSqliteTarget& T) {
  // Fills the target and decides whether the native cursor can stand in for the driver.
  // "Driver=SQLite3;Database=a.db;Timeout=500" stays native with 500 ms, while one more attribute
  // of another name sends the connection through ODBC. Path and Create are filled in either case,
  // because SetConnected words its error message with them.
  std::vector<TKeyValue> a = SplitAttributes(Odbc);
  if (!NamesSqlite(a)) return false;
  T.Path = Attr(a, "Database");
  T.Native = !T.Path.empty();
  for (const TKeyValue& kv : a) {
    // A time-out that is not a number also clears Native, which leaves its reading to the driver.
    // Once Native is false the number is no longer parsed, as only the native cursor takes it from
    // here.
    if (SameText(kv.Key, "Timeout")) T.Native = T.Native && TryStrToInt(kv.Value, T.TimeoutMs);
    else if (SameText(kv.Key, "NoCreat")) T.Create = !DriverFlag(kv.Value);
    else if (!SameText(kv.Key, "Driver") && !SameText(kv.Key, "Database")) T.Native = false;
  }
  return true;
}
} // namespace

bool TADOConnection::NamesSqliteDriver(const AnsiString& OdbcString) {
  return NamesSqlite(SplitAttributes(OdbcString));
}

// Builds the string for the driver manager. "Provider=SQLOLEDB.1;Data Source=srv;Initial
// Catalog=db" becomes "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;ClientCharset=UTF-8;" with the
// default driver name. Any string without one of the SQL Server providers is taken to be an ODBC
// string already.
AnsiString TADOConnection::MapConnectionString(const AnsiString& AdoString) {
  std::vector<TKeyValue> a = SplitAttributes(AdoString);
  AnsiString provider = Attr(a, "Provider");
  AnsiString up = UpperCase(provider);
  // Only the start of the name is compared, so that versioned names such as SQLOLEDB.1 match as
  // well.
  bool sqlServer =
      up.rfind("SQLOLEDB", 0) == 0 || up.rfind("SQLNCLI", 0) == 0 || up.rfind("MSOLEDBSQL", 0) == 0;
  if (!sqlServer) {
    // An ODBC string (through the ODBC provider, or naming a driver or DSN) goes as it is,
    // without the provider attribute the driver manager does not know.
    AnsiString r;
    for (const TKeyValue& kv : a) {
      if (SameText(kv.Key, "Provider") || SameText(kv.Key, "Extended Properties")) continue;
      r += kv.Key + "=" + kv.Value + ";";
    }
    AnsiString ext = Attr(a, "Extended Properties");
    // The extended properties go in front, so where both parts name the same attribute, a lookup
    // with Attr finds the one from the extended properties.
    if (!ext.empty()) r = AnsiDequotedStr(ext, '"') + ";" + r;
    return r;
  }
  // Only the attributes read from here on are carried over to a SQL Server string; others in the
  // ADO string are dropped. Optional ones are written only when they have a value, so the driver
  // never sees an empty user or password.
  AnsiString r = "DRIVER={" + SqlServerDriver + "};SERVER=" + Attr(a, "Data Source") + ";";
  if (!Attr(a, "Initial Catalog").empty()) r += "DATABASE=" + Attr(a, "Initial Catalog") + ";";
  if (!Attr(a, "User ID").empty()) r += "UID=" + Attr(a, "User ID") + ";";
  if (!Attr(a, "Password").empty()) r += "PWD=" + Attr(a, "Password") + ";";
  AnsiString encrypt = Attr(a, "Use Encryption for Data");
  if (SameText(encrypt, "True")) r += "Encryption=require;";
  r += "ClientCharset=UTF-8;";
  return r;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

AnsiString TADOConnection::OdbcDiagnostics(short HandleType, void* Handle,
                                           const AnsiString& Context, bool* Locked) const {
  // Joins the diagnostic records of the handle, one to a line, and strikes the passwords from the
  // joined text at the end. It has to run before another ODBC call on the same handle, since that
  // call replaces the records. A null handle skips the loop and gives the sentence built from
  // Context.
  AnsiString text;
  SQLCHAR state[6];
  SQLCHAR msg[1024];
  SQLINTEGER native;
  SQLSMALLINT len;
  // The connection string is examined rather than FSqlite, because SQLite can also be reached
  // through ODBC, and because this runs during a failed connect, when no connection is stored yet.
  const bool sqlite = NamesSqliteDriver(MapConnectionString(FConnectionString));
  if (Locked) *Locked = false;
  for (SQLSMALLINT i = 1; Handle; ++i) {
    if (!Ok(SQLGetDiagRec(HandleType, Handle, i, state, &native, msg, SQLSMALLINT(std::size(msg)),
                          &len)))
      break;
    // A lock wait that timed out: SQLite's busy and locked codes, which its driver gives as
    // the native error.
    if (Locked && sqlite && (native == 5 || native == 6)) *Locked = true;
    // The driver reports the full length of a message even when it cut it to fit. For a message of
    // 3000 bytes len is 3000 while the buffer holds 1023 and a terminator, so 1023 are taken.
    len = std::min<SQLSMALLINT>(len, SQLSMALLINT(std::size(msg) - 1));
    if (!text.empty()) text += "\n";
    text += FromDriver(std::string(reinterpret_cast<const char*>(msg), size_t(len)));
  }
  if (text.empty()) text = Context + ": the ODBC driver reported an error without a message";
  for (const AnsiString& secret : Secrets(FConnectionString))
    text = StringReplace(text, secret, "***", {rfReplaceAll});
  return text;
}

// Never returns. The text is collected before anything is thrown, while the handle is still alive;
// the owners in the calling methods free it during unwinding. A lock wait that ran out gets its
// own exception class, so a caller can tell it from other errors.
void TADOConnection::RaiseOdbcError(short HandleType, void* Handle, const AnsiString& Context) {
  bool locked = false;
  const AnsiString text =
      DatabaseErrorText(OdbcDiagnostics(HandleType, Handle, Context, &locked), this);
  if (locked) throw EDatabaseLocked(text);
  throw EDatabaseError(text);
}

// ---------------------------------------------------------------------------------------------
// Connection

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

// Closing comes first, as it closes the datasets while they still know their connection. The
// references are then cleared directly: SetConnection would call RemoveDataSet and erase from the
// very list this loop walks.
TADOConnection::~TADOConnection() {
  Close();
  for (TDataSet* d : FDataSets) static_cast<TADOQuery*>(d)->FConnection = nullptr;
}

// Closes the connection and its datasets even when the same string is set again. The new string is
// first looked at when the connection next opens.
void TADOConnection::SetConnectionString(const AnsiString& Value) {
  Close();
  FConnectionString = Value;
}

AnsiString TADOConnection::Provider() const {
  // With no provider named, ADO falls back to its ODBC provider, so that name is reported.
  AnsiString p = Attr(SplitAttributes(FConnectionString), "Provider");
  return p.empty() ? AnsiString("MSDASQL.1") : p;
}

// The handler is stored whether or not a connection is open, and SetConnected calls this again
// once the native database exists. On the ODBC route it is only stored. Clearing it must also take
// the hook off the open database, because the hook calls whatever FOnLockWait holds at that
// moment.
void TADOConnection::SetOnLockWait(TNotifyEvent Value) {
  FOnLockWait = Value;
  if (!FSqlite) return;
  if (!Value) {
    FSqlite->SetOnWait(nullptr);
    return;
  }
  FSqlite->SetOnWait([this] { FOnLockWait(this); });
}

// The route is chosen only while opening, so an open connection is closed first and never changes
// route underneath its datasets.
void TADOConnection::SetNativeSqlite(bool Value) {
  Close();
  FNativeSqlite = Value;
}

// Opens or closes the connection; asking for the present state does nothing. Opening tries the
// native cursor when the string and the FNativeSqlite switch both allow it, and otherwise connects
// through ODBC. Just one of FSqlite and the pair FEnv and FDbc is set while the connection is
// open.
void TADOConnection::SetConnected(bool Value) {
  if (Value == Connected()) return;
  if (!Value) {
    // The datasets are closed before the connection goes away. They stay in the list, so they
    // still belong to this connection when it opens again.
    for (TDataSet* d : FDataSets) d->Close();
    if (FSqlite) {
      FSqlite.reset();
      return;
    }
    // ODBC demands this order: a connection must be disconnected before its handle is freed, and
    // an environment can be freed only when no connection handle is left in it.
    SQLDisconnect(FDbc);
    SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = FEnv = nullptr;
    return;
  }
  AnsiString odbcString = MapConnectionString(FConnectionString);
  TSqliteTarget lite;
  bool sqlite = SqliteDatabase(odbcString, lite);
  if (sqlite && lite.Native && FNativeSqlite) {
    FSqlite =
        std::make_unique<detail::TSqliteDatabase>(lite.Path, lite.TimeoutMs, lite.Create, this);
    // The database object is new and knows no handler yet, so the stored one is applied again.
    SetOnLockWait(FOnLockWait);
    return;
  }
  SQLHENV env = nullptr;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    DatabaseError("Cannot allocate an ODBC environment", this);
  // The version has to be set before a connection handle is allocated, because ODBC refuses the
  // allocation in an environment that has none.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = nullptr;
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string cs = ToDriver(odbcString);
  SQLRETURN r = SQLDriverConnect(dbc, nullptr, C(cs), SQLSMALLINT(cs.size()), nullptr, 0, nullptr,
                                 SQL_DRIVER_NOPROMPT);
  if (!Ok(r)) {
    // Frees both handles when one of the raises below leaves the block. The diagnostics are read
    // from dbc while the message is being built, so the handles must last until the exception is
    // on its way.
    struct Free {
      SQLHENV E;
      SQLHDBC D;
      ~Free() {
        SQLFreeHandle(SQL_HANDLE_DBC, D);
        SQLFreeHandle(SQL_HANDLE_ENV, E);
      }
    } free{env, dbc};
    // The SQLite driver says only "connect failed": name the file, and why when it is missing,
    // as the native cursor does.
    if (sqlite)
      DatabaseError("Cannot open the database \"" + lite.Path + "\": " +
                        (!lite.Create && detail::SqliteFileMissing(lite.Path)
                             ? AnsiString("the file does not exist")
                             : OdbcDiagnostics(SQL_HANDLE_DBC, dbc, "Connect")),
                    this);
    RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Connect");
  }
  // The members are set only after the connect succeeded. A failed attempt therefore leaves the
  // connection closed, and the next open starts afresh.
  FEnv = env;
  FDbc = dbc;
}

// Runs one statement through a temporary query and returns its row count. The text passes through
// the parameter parser too, so a literal colon in front of a name, outside quotes, has to be
// doubled. The query takes itself off the connection's list when it is destroyed.
int TADOConnection::Execute(const AnsiString& SQL) {
  TADOQuery q(nullptr);
  q.SetConnection(this);
  q.SQL()->SetText(SQL);
  return q.ExecSQL();
}

void TADOConnection::AddDataSet(TDataSet* D) { FDataSets.push_back(D); }
void TADOConnection::RemoveDataSet(TDataSet* D) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), D), FDataSets.end());
}

// ---------------------------------------------------------------------------------------------
// Parameters

AnsiString detail::ParseSqlParams(const AnsiString& SQL, std::vector<AnsiString>& Names) {
  // Replaces each :name by a question mark and appends the name to Names. "a = :x AND b = ':y' AND
  // c = :x" becomes "a = ? AND b = ':y' AND c = ?" with the names x and x: a repeated name is
  // listed again because the marks are bound by position. Names is not cleared here.
  AnsiString out;
  char quote = 0;
  for (size_t i = 0; i < SQL.size(); ++i) {
    char c = SQL[i];
    // Quoted text is copied untouched up to its closing character. A doubled quote, as in 'it''s',
    // closes the text and opens it again at the next character, which copies correctly without a
    // case of its own.
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '[') {
      // A bracketed name ends with a different character than it starts with; the two quote
      // characters close themselves.
      quote = c == '[' ? ']' : c;
      out += c;
      continue;
    }
    // A doubled colon stands for one literal colon. This test must come before the one for a name,
    // and the extra step over the second colon keeps that from starting a parameter.
    if (c == ':' && i + 1 < SQL.size() && SQL[i + 1] == ':') {
      out += ':';
      ++i;
      continue;
    }
    // Letters, digits and the underscore make up a name, in ASCII only, so the result does not
    // depend on the locale. A colon followed by anything else is copied as it is.
    auto identChar = [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
             ch == '_';
    };
    if (c == ':' && i + 1 < SQL.size() && identChar(SQL[i + 1])) {
      size_t j = i + 1;
      while (j < SQL.size() && identChar(SQL[j])) ++j;
      Names.push_back(SQL.substr(i + 1, j - i - 1));
      out += '?';
      // Stops on the last character of the name, since the loop itself moves on by one.
      i = j - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Query

TADOQuery::TADOQuery(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TStringList>()),
      FParameters(std::make_unique<TParams>()) {
  // Edits made directly in the list that SQL() returns are caught this way too, so the parameters
  // follow the text however it was changed.
  static_cast<TStringList*>(FSQL.get())->SetOnChange(MakeEvent<&TADOQuery::SQLChanged>(this));
}

TADOQuery::~TADOQuery() {
  Close();
  SetConnection(nullptr);
}

// Closes the query while it is still tied to the old connection, then moves it from one list to
// the other. Setting the connection it already has returns early and keeps an open result. Null
// only detaches, which the destructor uses.
void TADOQuery::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  Close();
  if (FConnection) {
    FConnection->RemoveDataSet(this);
    // own link: the connection keeps its own list of queries and clears their references itself
    // when freed
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (FConnection) {
    FConnection->AddDataSet(this);
    // own link: the connection keeps its own list of queries and clears their references itself
    // when freed
    FConnection->FreeNotification(this);
  }
}

void TADOQuery::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TADOQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

// Closes the query, since an open result would no longer belong to the text, and builds the
// parameter set anew from the names found.
void TADOQuery::SQLChanged(TObject*) {
  Close();
  // Parameters keep their values when their names stay.
  std::vector<AnsiString> names;
  detail::ParseSqlParams(FSQL->Text(), names);
  auto fresh = std::make_unique<TParams>();
  for (const AnsiString& n : names) {
    // A name used twice in the text gets one parameter; StatementText later hands out its value
    // once for each mark.
    if (fresh->FindParam(n)) continue;
    TParam* p = fresh->CreateParam(ftUnknown, n, ptInput);
    if (TParam* old = FParameters->FindParam(n)) p->Assign(old);
  }
  // The old set may go only now, after the values of the names that stayed were copied from it.
  FParameters = std::move(fresh);
}

namespace {
// Owner of a statement handle.
struct TStmt {
  // Null means there is nothing to free, which is how Execute passes a handle on to its caller
  // without having it freed here.
  SQLHSTMT H = nullptr;
  ~TStmt() {
    if (H) SQLFreeHandle(SQL_HANDLE_STMT, H);
  }
};

// Buffers of one bound parameter; they live until the statement has run.
struct TBound {
  // ODBC keeps the addresses given at binding and reads them when the statement runs. The callers
  // therefore size their vector of these once, before the first bind, and leave it alone until
  // SQLExecute has returned.
  SQLLEN Indicator = 0;
  SQLBIGINT Int = 0;
  unsigned char Bit = 0;
  double Dbl = 0;
  SQL_TIMESTAMP_STRUCT Ts{};
  SQL_DATE_STRUCT DateTime{};
  SQL_TIME_STRUCT Time{};
  WideString Text;
  std::string Chars;
};

// Column, when the value goes to a column of that type: dates and times then travel as such
// (a database that keeps them as text stores them in the column's own form).
void BindValue(TADOConnection* C, SQLHSTMT St, SQLUSMALLINT No, const Variant& v,
               const AnsiString& Name, TBound& B, TFieldType Column = ftUnknown) {
  // Chooses the wire type from the type of the variant. Dates, exact decimals and Booleans have
  // branches ahead of the float and integer tests, so those broader tests cannot take them first.
  // Whatever is left over travels as text.
  SQLRETURN r;
  TVarType t = VarType(v) & varTypeMask;
  if (v.IsNull() || v.IsEmpty()) {
    // A NULL has no type of its own, so it is announced as a text of size 1 without a buffer; the
    // indicator alone tells the driver that the value is NULL.
    B.Indicator = SQL_NULL_DATA;
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                         &B.Indicator);
  } else if (t == varDate) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(v.AsDateTime(), y, mo, d);
    DecodeTime(v.AsDateTime(), h, mi, s, ms);
    // The fraction field counts nanoseconds, so 250 milliseconds are passed as 250000000.
    B.Ts = {SQLSMALLINT(y), mo, d, h, mi, s, SQLUINTEGER(ms) * 1000000u};
    if (Column == ftDate || Column == ftTime) {
      bool date = Column == ftDate;
      // Both structures are filled and one is bound: a date column gets its 10 characters of date
      // without a time, a time column its 8 characters without a date.
      B.DateTime = {SQLSMALLINT(y), mo, d};
      B.Time = {h, mi, s};
      r = SQLBindParameter(St, No, SQL_PARAM_INPUT, date ? SQL_C_TYPE_DATE : SQL_C_TYPE_TIME,
                           date ? SQL_TYPE_DATE : SQL_TYPE_TIME, date ? 10 : 8, 0,
                           date ? static_cast<void*>(&B.DateTime) : &B.Time, 0, nullptr);
      if (!Ok(r)) C->RaiseOdbcError(SQL_HANDLE_STMT, St, "Bind parameter " + Name);
      return;
    }
    // The size 23 is the length of a date and time written with three decimals: 19 characters up
    // to the seconds, the point and the 3 digits.
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3,
                         &B.Ts, 0, nullptr);
  } else if (t == varCurrency || t == VarFMTBcd()) {
    // Exact decimals travel as text so that no digit is lost.
    B.Chars = t == varCurrency ? BcdToStr(Variant(v.AsCurrency()).AsBcd()) : BcdToStr(v.AsBcd());
    B.Indicator = SQLLEN(B.Chars.size());
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 38, 18, B.Chars.data(),
                         B.Indicator, &B.Indicator);
  } else if (VarIsFloat(v)) {
    B.Dbl = v.AsDouble();
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &B.Dbl, 0,
                         nullptr);
  } else if (t == varBoolean) {
    B.Bit = v.AsBoolean() ? 1 : 0;
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &B.Bit, 0, nullptr);
  } else if (VarIsOrdinal(v)) {
    B.Int = v.AsInt64();
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &B.Int, 0,
                         nullptr);
  } else {
    B.Chars = t == varOleStr ? WideToUtf8(v.AsWideString()) : ToDriver(v.AsString());
    B.Indicator = SQLLEN(B.Chars.size());
    // The declared size is at least 1 because a text parameter of size 0 is refused by ODBC
    // drivers. The indicator still says 0 bytes for an empty string, so it arrives as empty text
    // and not as NULL.
    r = SQLBindParameter(St, No, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                         std::max<SQLULEN>(1, B.Chars.size()), 0, B.Chars.data(), B.Indicator,
                         &B.Indicator);
  }
  if (!Ok(r)) C->RaiseOdbcError(SQL_HANDLE_STMT, St, "Bind parameter " + Name);
}

struct TColumn {
  // The field type this column is read as. It decides the branch taken in the fetch loops, while
  // SqlType keeps what the driver described.
  TFieldType Type;
  SQLSMALLINT SqlType;
  // Characters for a text, the scale for a decimal, 0 for the rest.
  int Size;
  int Scale;
  SQLULEN Precision = 0; // the column size the driver described
};

// Maps a described column to a field type. A text of unknown size (0) gets 255 characters and a
// very wide one is held to 8192, so 20000 becomes 8192.
TColumn ColumnType(SQLSMALLINT SqlType, SQLULEN Size, SQLSMALLINT Scale, bool AutoUnique) {
  switch (SqlType) {
  case SQL_CHAR:
  case SQL_VARCHAR: return {ftString, SqlType, int(std::min<SQLULEN>(Size ? Size : 255, 8192)), 0};
  case SQL_WCHAR:
  case SQL_WVARCHAR:
    return {ftWideString, SqlType, int(std::min<SQLULEN>(Size ? Size : 255, 8192)), 0};
  case SQL_LONGVARCHAR:
  case SQL_WLONGVARCHAR: return {ftMemo, SqlType, 0, 0};
  case SQL_TINYINT:
  case SQL_SMALLINT: return {ftSmallint, SqlType, 0, 0};
  // Only this type can become ftAutoInc. An automatic 64-bit column stays ftLargeint, and
  // ResolveKey can still find it as the identity when it is the only key column.
  case SQL_INTEGER: return {AutoUnique ? ftAutoInc : ftInteger, SqlType, 0, 0};
  case SQL_BIGINT: return {ftLargeint, SqlType, 0, 0};
  case SQL_BIT: return {ftBoolean, SqlType, 0, 0};
  case SQL_REAL:
  case SQL_FLOAT:
  case SQL_DOUBLE: return {ftFloat, SqlType, 0, 0};
  case SQL_DECIMAL:
  case SQL_NUMERIC:
    // Up to four decimals and 18 digits go to ftBCD, more to ftFMTBcd: DECIMAL(10,2) is the first
    // kind, DECIMAL(10,6) the second.
    return {Scale <= 4 && Size <= 18 ? ftBCD : ftFMTBcd, SqlType, int(Scale), int(Scale)};
  case SQL_TYPE_DATE: return {ftDate, SqlType, 0, 0};
  case SQL_TYPE_TIME: return {ftTime, SqlType, 0, 0};
  case SQL_TYPE_TIMESTAMP: return {ftDateTime, SqlType, 0, 0};
  case SQL_BINARY:
  case SQL_VARBINARY:
  case SQL_LONGVARBINARY: return {ftBlob, SqlType, 0, 0};
  // A type without a case above, such as a GUID, is read as text.
  default: return {ftString, SQL_VARCHAR, 255, 0};
  }
}

} // namespace

TFieldType detail::OdbcFieldType(short SqlType, unsigned long Size, short Scale, bool AutoUnique) {
  return ColumnType(SqlType, Size, Scale, AutoUnique).Type;
}

// Gives the text with question marks and, in step with the marks, the name and value for each one.
// It raises an error when no connection is set, which Execute and ExecSQL rely on, and refuses
// text that cannot be stored before anything is sent to the database.
AnsiString TADOQuery::StatementText(std::vector<AnsiString>& Names,
                                    std::vector<Variant>& Values) const {
  if (!FConnection)
    DatabaseError("Missing Connection or ConnectionString", const_cast<TADOQuery*>(this));
  Names.clear();
  AnsiString text = detail::ParseSqlParams(FSQL->Text(), Names);
  Values.clear();
  for (const AnsiString& n : Names) {
    const TParam* p = FParameters->ParamByName(n);
    detail::CheckStorableText(p->Value(), p->DataType(), "parameter '" + p->Name() + "'",
                              const_cast<TADOQuery*>(this));
    Values.push_back(p->Value());
  }
  return text;
}

// Prepares, binds and runs the statement and returns its handle, which the caller then owns and
// must free. StatementText has to come before the connection is opened, as it is what checks that
// there is a connection.
void* TADOQuery::Execute() {
  std::vector<AnsiString> names;
  std::vector<Variant> values;
  std::string text = ToDriver(StatementText(names, values));
  FConnection->Open();
  auto st = std::make_unique<TStmt>();
  SQLHDBC dbc = FConnection->Handle();
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st->H)))
    FConnection->RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Statement");
  if (!Ok(SQLPrepare(st->H, C(text), SQLINTEGER(text.size()))))
    FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st->H, "Prepare");
  // These buffers end with this method. The returned statement can be fetched from but must not be
  // executed again, because its parameters would then point at freed memory.
  std::vector<TBound> bound(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    BindValue(FConnection, st->H, SQLUSMALLINT(i + 1), values[i], names[i], bound[i]);
  SQLRETURN r = SQLExecute(st->H);
  // An UPDATE or DELETE that met no row answers SQL_NO_DATA under ODBC 3. That is an outcome, not
  // an error, and later shows as a row count of 0.
  if (!Ok(r) && r != SQL_NO_DATA) FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st->H, "Execute");
  return std::exchange(st->H, nullptr);
}

int TADOQuery::ExecSQL() {
  // The connection must be open before it is asked for its native database, because that object
  // exists only while it is open.
  if (FConnection) FConnection->Open();
  if (detail::TSqliteDatabase* db = FConnection ? FConnection->Sqlite() : nullptr) {
    std::vector<AnsiString> names;
    std::vector<Variant> values;
    AnsiString text = StatementText(names, values);
    return db->Run(text, values, {});
  }
  TStmt st;
  st.H = Execute();
  // Drivers report -1 when they cannot tell the number of rows, and that value is passed on to the
  // caller.
  SQLLEN n = 0;
  SQLRowCount(st.H, &n);
  return int(n);
}

namespace {
// Reads a text or binary column in pieces; false for NULL.
bool GetLong(SQLHSTMT St, SQLUSMALLINT Col, SQLSMALLINT CType, std::string& Out, SQLRETURN& R) {
  // Each call to SQLGetData continues where the last one stopped. A text of 10000 bytes comes as
  // 4095, 4095 and 1810 bytes, with the indicator giving what was left before each piece: 10000,
  // 5905 and 1810. A false result means NULL or an error, and R tells which.
  Out.clear();
  char buf[4096];
  // Text pieces end in a terminator that takes one unit of the buffer and must not reach the
  // output; binary pieces have none and use the whole buffer.
  size_t unit = CType == SQL_C_WCHAR ? sizeof(char16_t) : CType == SQL_C_CHAR ? 1 : 0;
  for (;;) {
    SQLLEN ind = 0;
    R = SQLGetData(St, Col, CType, buf, sizeof buf, &ind);
    // All of the data was delivered by earlier calls. R stays at SQL_NO_DATA, so callers have to
    // accept that code along with success.
    if (R == SQL_NO_DATA) return true;
    if (!Ok(R)) return false;
    if (ind == SQL_NULL_DATA) return false;
    size_t room = sizeof buf - unit; // the terminator's place
    // When the total is unknown or larger than the buffer, the piece filled all the room there
    // was; otherwise the indicator is the size of this last piece.
    size_t got = ind == SQL_NO_TOTAL || size_t(ind) > room ? room : size_t(ind);
    Out.append(buf, got);
    if (R == SQL_SUCCESS) return true;
  }
}

// A date-time cell stored, or left NULL when its parts are outside the calendar.
void PutTimestamp(detail::TRowStore& S, int Row, int Col, const SQL_TIMESTAMP_STRUCT& Ts,
                  bool TimeOnly) {
  TDateTime d;
  if (detail::TryDateTimeOf(Ts.year, Ts.month, Ts.day, Ts.hour, Ts.minute, Ts.second, Ts.fraction,
                            TimeOnly, d))
    S.PutDouble(Row, Col, d);
}

// How a column is fetched in blocks: the C type bound and the bytes of one cell. Texts and
// decimals come as UTF-8 text (up to 4 bytes a character); memos and blobs are not bound.
struct TBinding {
  SQLSMALLINT CType = 0;
  SQLLEN Width = 0;
};
// Looks the type up among those of fixed width first, then sizes the buffers for decimals and
// texts. A CType of 0 in the result means the column cannot be bound, and InternalOpen then reads
// the whole result cell by cell.
TBinding BindingOf(const TColumn& C) {
  struct TEntry {
    TFieldType Type;
    SQLSMALLINT CType;
    SQLLEN Width;
  };
  // Integers of any size and Booleans are all fetched as 64-bit values, so a value larger than its
  // column's described type still arrives whole.
  static const TEntry fixed[] = {
      {ftSmallint, SQL_C_SBIGINT, 8},
      {ftInteger, SQL_C_SBIGINT, 8},
      {ftAutoInc, SQL_C_SBIGINT, 8},
      {ftLargeint, SQL_C_SBIGINT, 8},
      {ftBoolean, SQL_C_SBIGINT, 8},
      {ftFloat, SQL_C_DOUBLE, 8},
      {ftDate, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
      {ftDateTime, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
      {ftTime, SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)},
  };
  for (const TEntry& e : fixed)
    if (e.Type == C.Type) return {e.CType, e.Width};
  if (C.Type == ftBCD || C.Type == ftFMTBcd)
    return {SQL_C_CHAR, SQLLEN(std::max<SQLULEN>(C.Precision, 40) + 3)};
  // A text of 50 characters gets 201 bytes: four for each character and one for the terminator.
  if (C.Type == ftString || C.Type == ftWideString) return {SQL_C_CHAR, SQLLEN(C.Size) * 4 + 1};
  return {};
}

// Bytes of the block buffers at most, and rows a block at most.
constexpr size_t BlockBytes = 4u << 20;
constexpr SQLULEN BlockRows = 1024;

// The buffers of a block fetch, unbound from the statement when they go.
struct TBlock {
  SQLHSTMT St;
  std::vector<std::vector<char>> Data;
  std::vector<std::vector<SQLLEN>> Indicators;
  std::vector<SQLUSMALLINT> Status;
  SQLULEN Fetched = 0;
  // The body runs before the vectors are freed, so the statement has let go of the buffers, the
  // counter and the status array by the time they vanish. The block must not outlive its
  // statement, which InternalOpen ensures by declaring the statement outside the call.
  ~TBlock() {
    SQLFreeStmt(St, SQL_UNBIND);
    SQLSetStmtAttr(St, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(St, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  }
};

// Reads every row in blocks of bound columns into S. False when a text did not fit its buffer
// (a driver may describe a column narrower than its data): the caller then reads the result
// again cell by cell.
bool FetchBlocks(TADOConnection* Conn, SQLHSTMT St, const std::vector<TColumn>& Cols,
                 const std::vector<TBinding>& Binds, detail::TRowStore& S) {
  size_t rowBytes = 0;
  for (const TBinding& b : Binds) rowBytes += size_t(b.Width) + sizeof(SQLLEN);
  // Takes as many rows as fit into BlockBytes, between 1 and BlockRows. With 8-byte indicators,
  // one text of 50 characters makes 209 bytes a row and is held to 1024 rows; one of 8192
  // characters makes 32777 bytes and gets 127.
  SQLULEN rows = std::clamp<SQLULEN>(BlockBytes / std::max<size_t>(rowBytes, 1), 1, BlockRows);
  // A driver without block cursors keeps one row (or changes the size): ask what it took.
  SQLSetStmtAttr(St, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
  // Set back to 1 so that a driver that does not answer the question below counts as one that
  // fetches single rows.
  rows = 1;
  SQLGetStmtAttr(St, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr);
  rows = std::clamp<SQLULEN>(rows, 1, BlockRows);
  // The status starts out as success for all rows, so a driver that leaves the array untouched
  // does not make rows look failed.
  TBlock block{St, {}, {}, std::vector<SQLUSMALLINT>(rows, SQL_ROW_SUCCESS)};
  if (!Ok(SQLSetStmtAttr(St, SQL_ATTR_ROWS_FETCHED_PTR, &block.Fetched, 0)) ||
      !Ok(SQLSetStmtAttr(St, SQL_ATTR_ROW_STATUS_PTR, block.Status.data(), 0)))
    Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Fetch");
  for (size_t c = 0; c < Cols.size(); ++c) {
    // The outer vector may move its elements as it grows, but a moved vector keeps its memory. The
    // addresses bound for earlier columns therefore stay valid.
    block.Data.emplace_back(size_t(Binds[c].Width) * rows);
    block.Indicators.emplace_back(rows);
    if (!Ok(SQLBindCol(St, SQLUSMALLINT(c + 1), Binds[c].CType, block.Data[c].data(),
                       Binds[c].Width, block.Indicators[c].data())))
      Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Bind column");
  }
  for (;;) {
    block.Fetched = 0;
    SQLRETURN r = SQLFetch(St);
    if (r == SQL_NO_DATA) break;
    if (!Ok(r)) Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Fetch");
    // The count comes from the driver, so it is held to the number of rows the buffers were made
    // for.
    int n = int(std::min(block.Fetched, rows));
    // A fetch can succeed as a whole while single rows in the block failed. Such a row raises an
    // error here, before any row of the block reaches the store.
    for (int i = 0; i < n; ++i)
      if (block.Status[size_t(i)] == SQL_ROW_ERROR)
        Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Fetch");
    int base = S.Count();
    // The rows are made first, all of their cells NULL, and then filled column by column. This is
    // why a NULL is simply skipped below.
    S.AddRows(n);
    for (size_t c = 0; c < Cols.size(); ++c) {
      const char* data = block.Data[c].data();
      const SQLLEN* ind = block.Indicators[c].data();
      const SQLLEN w = Binds[c].Width;
      int col = int(c);
      for (int i = 0; i < n; ++i) {
        if (ind[i] == SQL_NULL_DATA) continue;
        const char* p = data + size_t(i) * size_t(w);
        switch (Binds[c].CType) {
        case SQL_C_SBIGINT: {
          int64_t v;
          // Copied rather than read through a cast, because a cell in a byte buffer is not
          // promised to be aligned for its type.
          std::memcpy(&v, p, sizeof v);
          S.PutInt(base + i, col, v);
          break;
        }
        case SQL_C_DOUBLE: {
          double v;
          std::memcpy(&v, p, sizeof v);
          S.PutDouble(base + i, col, v);
          break;
        }
        case SQL_C_TYPE_TIMESTAMP: {
          SQL_TIMESTAMP_STRUCT ts;
          std::memcpy(&ts, p, sizeof ts);
          PutTimestamp(S, base + i, col, ts, false);
          break;
        }
        case SQL_C_TYPE_TIME: {
          SQL_TIME_STRUCT t;
          std::memcpy(&t, p, sizeof t);
          SQL_TIMESTAMP_STRUCT ts{};
          ts.hour = t.hour, ts.minute = t.minute, ts.second = t.second;
          PutTimestamp(S, base + i, col, ts, true);
          break;
        }
        default: // SQL_C_CHAR
          // The terminator needs a byte of its own, so in a width of 201 a text of 200 bytes fits
          // and one of 201 was cut. The rows stored so far are worthless then, and InternalOpen
          // throws the store away.
          if (ind[i] == SQL_NO_TOTAL || ind[i] >= w) return false;
          detail::PutDriverText(S, base + i, col, Cols[c].Type, p, size_t(ind[i]));
          break;
        }
      }
    }
  }
  return true;
}

// Reads every row one cell at a time (results with memos or blobs, or texts longer than their
// columns were described).
void FetchCells(TADOConnection* Conn, SQLHSTMT St, const std::vector<TColumn>& Cols,
                detail::TRowStore& S) {
  // One buffer serves all long cells, so its memory is reused from row to row.
  std::string bytes;
  for (;;) {
    SQLRETURN r = SQLFetch(St);
    if (r == SQL_NO_DATA) break;
    if (!Ok(r)) Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Fetch");
    int row = S.Count();
    S.AddRows(1);
    // The columns are read from left to right, since many ODBC drivers give a column's data only
    // in ascending order.
    for (SQLUSMALLINT c = 1; c <= Cols.size(); ++c) {
      const TColumn& col = Cols[c - 1];
      int ci = c - 1;
      SQLLEN ind = 0;
      SQLRETURN g = SQL_SUCCESS;
      switch (col.Type) {
      case ftSmallint:
      case ftInteger:
      case ftAutoInc:
      case ftLargeint:
      case ftBoolean: {
        SQLBIGINT i = 0;
        g = SQLGetData(St, c, SQL_C_SBIGINT, &i, 0, &ind);
        if (Ok(g) && ind != SQL_NULL_DATA) S.PutInt(row, ci, i);
        break;
      }
      case ftFloat: {
        double d = 0;
        g = SQLGetData(St, c, SQL_C_DOUBLE, &d, 0, &ind);
        if (Ok(g) && ind != SQL_NULL_DATA) S.PutDouble(row, ci, d);
        break;
      }
      case ftDate:
      case ftTime:
      case ftDateTime: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (col.Type == ftTime) {
          SQL_TIME_STRUCT t{};
          g = SQLGetData(St, c, SQL_C_TYPE_TIME, &t, 0, &ind);
          ts.hour = t.hour, ts.minute = t.minute, ts.second = t.second;
        } else {
          g = SQLGetData(St, c, SQL_C_TYPE_TIMESTAMP, &ts, 0, &ind);
        }
        if (Ok(g) && ind != SQL_NULL_DATA) PutTimestamp(S, row, ci, ts, col.Type == ftTime);
        break;
      }
      default: // texts, decimals, memos and blobs
        // A false answer leaves the cell NULL. If it was caused by an error, the check after the
        // switch finds that in g and raises it.
        if (GetLong(St, c, col.Type == ftBlob ? SQL_C_BINARY : SQL_C_CHAR, bytes, g))
          detail::PutDriverText(S, row, ci, col.Type, bytes.data(), bytes.size());
        break;
      }
      // SQL_NO_DATA is let through because GetLong ends with it when the last piece was already
      // complete.
      if (!Ok(g) && g != SQL_NO_DATA) Conn->RaiseOdbcError(SQL_HANDLE_STMT, St, "Read column");
    }
  }
}
} // namespace

namespace {
// A driver that does not know the attribute gives an empty string, which DescribeTarget reads as a
// column without a base table.
AnsiString StrAttr(SQLHSTMT St, SQLUSMALLINT Col, SQLUSMALLINT Field) {
  SQLCHAR buf[256];
  SQLSMALLINT len = 0;
  if (!Ok(SQLColAttribute(St, Col, Field, buf, SQLSMALLINT(sizeof buf), &len, nullptr)))
    return AnsiString();
  len = std::clamp<SQLSMALLINT>(len, 0, SQLSMALLINT(sizeof buf - 1));
  return FromDriver(std::string(reinterpret_cast<const char*>(buf), size_t(len)));
}

// Whether a statement is a plain SELECT (after blanks and comments): only such a statement is
// run a second time when a block fetch meets a text longer than its column was described.
bool IsPlainSelect(const AnsiString& SQL) {
  // Statements that start otherwise, such as WITH or a procedure call, give false and are read
  // cell by cell from the start, so they run just once.
  size_t i = 0;
  for (;;) {
    while (i < SQL.size() && std::isspace(static_cast<unsigned char>(SQL[i]))) ++i;
    if (SQL.compare(i, 2, "--") == 0) {
      // The search stops on the line break itself, which the next round skips as a blank. A
      // comment that never ends leaves no statement behind it, so the answer is false.
      i = SQL.find('\n', i);
      if (i == AnsiString::npos) return false;
    } else if (SQL.compare(i, 2, "/*") == 0) {
      i = SQL.find("*/", i + 2);
      if (i == AnsiString::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  // The word must end after its six letters: "SELECT*" and "SELECT 1" pass, "SELECTED" does not.
  return SameText(SQL.substr(i, 6), "SELECT") &&
         (i + 6 >= SQL.size() || !std::isalnum(static_cast<unsigned char>(SQL[i + 6])));
}
} // namespace

AnsiString TADOQuery::ResultFieldName(const AnsiString& Name) const {
  // A name already taken becomes name_1, name_2, ... in order.
  AnsiString unique = Name;
  // The definitions added so far are the record of taken names, so each column must be added
  // before the next one is named. Three columns called id become id, id_1 and id_2.
  for (int n = 1; FieldDefs()->IndexOf(unique) >= 0; ++n) unique = Name + "_" + IntToStr(n);
  return unique;
}

void TADOQuery::AddResultField(const AnsiString& FieldName, TFieldType Type, int Size,
                               int Precision) {
  TFieldDef* d = FieldDefs()->Add(FieldName, Type, Size);
  if (Type == ftBCD || Type == ftFMTBcd) d->SetPrecision(Precision);
}

// Sets the type a result column is to be read as from the next open on. Declaring the same name
// again replaces the earlier type, and ftUnknown takes the declaration back. Types outside the
// list raise an error at once rather than at the open.
void TADOQuery::DeclareFieldType(const AnsiString& FieldName, TFieldType Type) {
  static const TFieldType declarable[] = {ftUnknown,  ftSmallint, ftInteger, ftLargeint,
                                          ftBoolean,  ftFloat,    ftDate,    ftTime,
                                          ftDateTime, ftString,   ftMemo};
  if (std::find(std::begin(declarable), std::end(declarable), Type) == std::end(declarable))
    DatabaseError("A result column cannot be declared of type " + AnsiString(FieldTypeNames[Type]) +
                      " (field '" + FieldName + "')",
                  this);
  auto it = std::find_if(FDeclaredTypes.begin(), FDeclaredTypes.end(),
                         [&](const auto& D) { return SameText(D.first, FieldName); });
  if (it != FDeclaredTypes.end()) FDeclaredTypes.erase(it);
  if (Type != ftUnknown) FDeclaredTypes.emplace_back(FieldName, Type);
}

TFieldType TADOQuery::DeclaredFieldType(const AnsiString& FieldName) const {
  for (const auto& d : FDeclaredTypes)
    if (SameText(d.first, FieldName)) return d.second;
  return ftUnknown;
}

// Returns true only when the type really changes, and leaves Type and Size alone otherwise, so a
// column declared as what it already is keeps its described size.
bool TADOQuery::ApplyDeclaredType(const AnsiString& FieldName, TFieldType& Type, int& Size) const {
  const TFieldType declared = DeclaredFieldType(FieldName);
  if (declared == ftUnknown || declared == Type) return false;
  Size = declared == ftString ? 255 : 0;
  Type = declared;
  return true;
}

// Turns fields into 64-bit ones where the store had to widen their column. It can run only after
// all rows are in, since the values decide, and must run before DescribeTarget, which copies the
// field types.
void TADOQuery::WidenFieldDefs() {
  bool any = false;
  for (int c = 0; c < FRows->ColumnCount(); ++c) any = any || FRows->Widened(c);
  if (!any) return;
  struct TDef {
    AnsiString Name;
    TFieldType Type;
    int Size, Precision;
  };
  // The definitions are copied out first because clearing the list destroys them; all are added
  // again in the same order, so that field and column numbers still agree.
  std::vector<TDef> defs;
  for (int c = 0; c < FieldDefs()->Count(); ++c) {
    const TFieldDef* d = FieldDefs()->Items(c);
    defs.push_back(
        {d->Name(), FRows->Widened(c) ? ftLargeint : d->DataType(), d->Size(), d->Precision()});
  }
  FieldDefs()->Clear();
  for (const TDef& d : defs) FieldDefs()->Add(d.Name, d.Type, d.Size)->SetPrecision(d.Precision);
}

// Runs the statement on the native cursor and lets it fill the row store left over from the last
// result. The callback names and retypes the columns once they are known, so the rows are stored
// in their final types from the first one on.
void TADOQuery::OpenNative() {
  std::vector<AnsiString> names;
  std::vector<Variant> values;
  AnsiString text = StatementText(names, values);
  std::vector<detail::TSqliteColumn> columns;
  std::unique_ptr<detail::TRowStore> rows = std::move(FSpareRows);
  FieldDefs()->Clear();
  // The columns take their field names, and the owner's declared types, before any row is read.
  auto retype = [this](std::vector<detail::TSqliteColumn>& Columns) {
    for (detail::TSqliteColumn& c : Columns) {
      c.Name = ResultFieldName(c.Name);
      ApplyDeclaredType(c.Name, c.Type, c.Size);
      AddResultField(c.Name, c.Type, c.Type == ftString ? std::min(c.Size, 8192) : 0, 0);
    }
  };
  FConnection->Sqlite()->Run(text, values, {}, &columns, &rows, retype);
  if (!rows) DatabaseError("The statement returned no result set", this);
  std::vector<AnsiString> tables, bases;
  for (const detail::TSqliteColumn& c : columns) {
    tables.push_back(c.Table);
    bases.push_back(c.Column);
  }
  rows->Shrink();
  FRows = std::move(rows);
  WidenFieldDefs();
  // The native route gives no schema names, so an empty one is passed for each column and the
  // table is later written without a prefix.
  DescribeTarget(tables, bases, std::vector<AnsiString>(columns.size()));
}

// Opens on the native route or through ODBC. An ODBC result is described, then read whole into a
// new store, and only a complete store becomes FRows. The statement stays open until the base
// tables have been asked for.
void TADOQuery::InternalOpen() {
  if (FConnection) FConnection->Open();
  if (FConnection && FConnection->Sqlite()) return OpenNative();
  // Makes two passes at most. A plain SELECT is first read in blocks; if a text did not fit, the
  // step of the loop turns blocks off and the statement runs once more, cell by cell.
  for (bool blocks = IsPlainSelect(FSQL->Text());; blocks = false) {
    TStmt st;
    st.H = Execute();
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st.H, &cols);
    if (cols == 0) DatabaseError("The statement returned no result set", this);
    // Cleared on each pass, or the second one would find the names of the first still taken and
    // call the columns id_1 instead of id.
    FieldDefs()->Clear();
    std::vector<TColumn> columns;
    std::vector<TFieldType> types;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
      SQLCHAR name[256];
      SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      if (!Ok(SQLDescribeCol(st.H, c, name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size,
                             &scale, &nullable)))
        FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st.H, "Describe");
      // Stays SQL_FALSE when the driver does not know the attribute, so the column is then an
      // ordinary integer.
      SQLLEN autoUnique = SQL_FALSE;
      SQLColAttribute(st.H, c, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique);
      TColumn col = ColumnType(type, size, scale, autoUnique == SQL_TRUE);
      col.Precision = size;
      nameLen = std::min<SQLSMALLINT>(nameLen, SQLSMALLINT(std::size(name) - 1));
      const AnsiString field = ResultFieldName(
          FromDriver(std::string_view(reinterpret_cast<const char*>(name), size_t(nameLen))));
      // A declared type: the driver converts the column's values to it as they are fetched.
      if (TFieldType t = col.Type; ApplyDeclaredType(field, t, col.Size)) col.Type = t;
      columns.push_back(col);
      types.push_back(col.Type);
      AddResultField(field, col.Type, col.Size, int(size));
    }
    // The new store may take over memory from the previous result, after which that one is
    // dropped. On a second pass there is none left and null is passed.
    auto rows = std::make_unique<detail::TRowStore>(types, FSpareRows.get());
    FSpareRows.reset();
    std::vector<TBinding> binds;
    for (const TColumn& c : columns) {
      binds.push_back(BindingOf(c));
      // One memo or blob is enough to send the whole result through FetchCells.
      if (binds.back().CType == 0) blocks = false;
    }
    if (blocks) {
      // The continue destroys this pass's rows and statement before the query runs again, so
      // nothing from the broken read remains.
      if (!FetchBlocks(FConnection, st.H, columns, binds, *rows)) continue;
    } else {
      FetchCells(FConnection, st.H, columns, *rows);
    }
    rows->Shrink();
    FRows = std::move(rows);
    WidenFieldDefs();
    std::vector<AnsiString> tables, bases, schemas;
    for (int c = 1; c <= FieldDefs()->Count(); ++c) {
      tables.push_back(StrAttr(st.H, SQLUSMALLINT(c), SQL_DESC_BASE_TABLE_NAME));
      bases.push_back(StrAttr(st.H, SQLUSMALLINT(c), SQL_DESC_BASE_COLUMN_NAME));
      schemas.push_back(StrAttr(st.H, SQLUSMALLINT(c), SQL_DESC_SCHEMA_NAME));
    }
    DescribeTarget(tables, bases, schemas);
    return;
  }
}

// The store is kept for its memory only; with FRows null the query has no rows. Dropping the
// target makes CanModify false until the next open.
void TADOQuery::InternalClose() {
  FSpareRows = std::move(FRows); // for the next open
  FTarget.reset();
}

int TADOQuery::RowCount() const { return FRows ? FRows->Count() : 0; }
// Unlike RowCount and RowOfId, the readers by row number need an open result and a valid row, as
// they use FRows without testing it.
Variant TADOQuery::RowValue(int Row, int Column) const { return FRows->Get(Row, Column); }
bool TADOQuery::RowData(int Row, int Column, TFieldData& Out) const {
  return FRows->Data(Row, Column, Out);
}
Int64 TADOQuery::RowId(int Row) const { return FRows->Id(Row); }
int TADOQuery::RowOfId(Int64 Id) const { return FRows ? FRows->RowOfId(Id) : -1; }

// ---------------------------------------------------------------------------------------------
// Saving changes

struct detail::TWriteTarget {
  AnsiString Table;                // quoted, with its schema when the driver names one
  AnsiString TableName, Schema;    // as the driver names them (for the catalog calls)
  std::vector<AnsiString> Columns; // the base column of each result column; "" when none
  std::vector<TFieldType> Types;
  // DescribeTarget fills the names and types at each open; the rest waits for the first write. A
  // result that is only read thus costs no catalog queries.
  bool Resolved = false;  // the key and the columns checked against the catalog
  std::vector<int> Key;   // result columns of the primary key; empty: all original values
  int Identity = -1;      // the result column the database fills on insert
  AnsiString IdentitySQL; // how the database answers the value it gave last
};

namespace {
RESOURCESTRING(SRowNotLocated,
               "Row cannot be located for updating. Some values may have been "
               "changed since it was last read")
RESOURCESTRING(SInsufficientKey, "Insufficient key column information for updating or refreshing")
RESOURCESTRING(SInsufficientBase, "Insufficient base table information for updating or refreshing")

AnsiString Quoted(const AnsiString& Name) {
  // Doubles a quote inside the name, so a"b is written as "a""b" and cannot end the name early.
  return "\"" + StringReplace(Name, "\"", "\"\"", {rfReplaceAll}) + "\"";
}

// The value a database gave last to an identity column, by the database's product name.
struct TIdentityQuery {
  const char* Dbms;
  const char* SQL;
};
// The product name must match exactly. For a database not listed here IdentitySQL stays empty, and
// WriteRow returns NULL as the new value.
const TIdentityQuery IdentityQueries[] = {
    {"SQLite", "SELECT last_insert_rowid()"},
    {"PostgreSQL", "SELECT lastval()"},
    // The insert ran as a statement of its own: its scope is gone, the session's value stays.
    {"Microsoft SQL Server", "SELECT @@IDENTITY"},
};

// Two NULLs count as the same, a NULL and a value do not. Values of different types count as
// different even when they look alike, so a doubtful column is written rather than skipped.
bool SameValue(const Variant& A, const Variant& B) {
  bool an = A.IsNull() || A.IsEmpty(), bn = B.IsNull() || B.IsEmpty();
  if (an || bn) return an == bn;
  return VarType(A) == VarType(B) && A == B;
}

// Columns that find a row by their original value: not memos and blobs, nor floats and
// date-times, whose values as read may differ from the stored ones in their last digits or in
// their text form (a REAL read as a double, a date kept as text); a statement that then finds
// several rows is refused.
bool Comparable(TFieldType T) {
  static const TFieldType inexact[] = {ftMemo,     ftBlob, ftFloat, ftCurrency,
                                       ftDateTime, ftDate, ftTime,  ftTimeStamp};
  return std::find(std::begin(inexact), std::end(inexact), T) == std::end(inexact);
}
} // namespace

// The target is missing while the query is closed, and also when the result comes from several
// tables or from none, so such results are read-only.
bool TADOQuery::CanModify() const {
  return TDataSet::CanModify() && FLockType != ltReadOnly && FTarget != nullptr;
}

// The three lists hold one entry for each result column. The old target goes first, so each early
// return leaves the result read-only.
void TADOQuery::DescribeTarget(const std::vector<AnsiString>& Tables,
                               const std::vector<AnsiString>& Columns,
                               const std::vector<AnsiString>& Schemas) {
  FTarget.reset();
  auto target = std::make_unique<detail::TWriteTarget>();
  for (size_t c = 0; c < Tables.size(); ++c) {
    const AnsiString& table = Tables[c];
    if (!table.empty()) {
      // Columns of more than one table: there is no single row to change.
      if (!target->TableName.empty() && table != target->TableName) return;
      target->TableName = table;
      target->Schema = Schemas[c];
    }
    // A computed column keeps its place with an empty name, so that an index into Columns or Types
    // is always the number of the result column.
    target->Columns.push_back(table.empty() ? AnsiString() : Columns[c]);
    target->Types.push_back(FieldDefs()->Items(int(c))->DataType());
  }
  if (target->TableName.empty()) return;
  target->Table = (target->Schema.empty() ? AnsiString() : Quoted(target->Schema) + ".") +
                  Quoted(target->TableName);
  FTarget = std::move(target);
}

// Finds the key, the identity column and the identity query, once for each opened result. The
// native route asks its own table information, as it has no ODBC handle for the catalog calls.
void TADOQuery::ResolveKey() {
  detail::TWriteTarget& t = *FTarget;
  if (t.Resolved) return;
  SQLHDBC dbc = FConnection->Handle();
  std::string table = ToDriver(t.TableName), schema = ToDriver(t.Schema);
  SQLCHAR* schemaArg = t.Schema.empty() ? nullptr : C(schema);
  auto names = [&](bool Keys) {
    // The table's column names (SQLColumns, name in column 4) or key names (SQLPrimaryKeys,
    // column 4 too, in key order).
    std::vector<AnsiString> r;
    TStmt st;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st.H)))
      FConnection->RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Statement");
    SQLRETURN rc =
        Keys ? SQLPrimaryKeys(st.H, nullptr, 0, schemaArg, SQL_NTS, C(table), SQL_NTS)
             : SQLColumns(st.H, nullptr, 0, schemaArg, SQL_NTS, C(table), SQL_NTS, nullptr, 0);
    if (!Ok(rc)) FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st.H, "Catalog");
    std::string bytes;
    SQLRETURN g;
    while (Ok(SQLFetch(st.H)))
      if (GetLong(st.H, 4, SQL_C_CHAR, bytes, g)) r.push_back(FromDriver(bytes));
    return r;
  };
  std::vector<AnsiString> columns, keys;
  detail::TSqliteDatabase* lite = FConnection->Sqlite();
  if (lite) {
    lite->TableInfo(t.TableName, columns, keys);
  } else {
    columns = names(false);
    keys = names(true);
  }
  // A driver may name a renamed column by its new name: only the table's own names count.
  for (AnsiString& c : t.Columns)
    if (std::find(columns.begin(), columns.end(), c) == columns.end()) c.clear();
  // The order of the key columns is kept. If one of them is missing from the result, the key is
  // emptied, because part of a key could match several rows; Criteria then compares the original
  // values instead.
  for (const AnsiString& k : keys) {
    auto it = std::find(t.Columns.begin(), t.Columns.end(), k);
    if (it == t.Columns.end()) {
      t.Key.clear(); // part of the key is not in the result
      break;
    }
    t.Key.push_back(int(it - t.Columns.begin()));
  }
  for (size_t c = 0; c < t.Types.size(); ++c)
    if (t.Types[c] == ftAutoInc && !t.Columns[c].empty()) t.Identity = int(c);
  // Without an automatic column, a key of a single integer column is taken as the identity, which
  // fits SQLite's integer primary keys. It matters only for an insert that leaves this column
  // NULL.
  if (t.Identity < 0 && t.Key.size() == 1) {
    TFieldType k = t.Types[size_t(t.Key[0])];
    if (k == ftInteger || k == ftLargeint || k == ftSmallint) t.Identity = t.Key[0];
  }
  SQLCHAR dbms[128];
  SQLSMALLINT len = 0;
  if (!lite) SQLGetInfo(dbc, SQL_DBMS_NAME, dbms, SQLSMALLINT(sizeof dbms), &len);
  std::string name =
      lite ? std::string("SQLite")
           : std::string(reinterpret_cast<const char*>(dbms),
                         size_t(std::clamp<SQLSMALLINT>(len, 0, SQLSMALLINT(sizeof dbms - 1))));
  for (const TIdentityQuery& q : IdentityQueries)
    if (name == q.Dbms) t.IdentitySQL = q.SQL;
  // Set last, so that a catalog call that raised an error is tried again at the next write.
  t.Resolved = true;
}

// Builds the WHERE clause from the values as they were read, so a row whose key was edited is
// still found. The values are appended to Params, and an UPDATE must have added those of its SET
// part before, because the marks are filled in the order of the text.
AnsiString TADOQuery::Criteria(const std::vector<Variant>& Original, std::vector<Variant>& Params,
                               std::vector<TFieldType>& Types) const {
  const detail::TWriteTarget& t = *FTarget;
  std::vector<int> cols = t.Key;
  if (cols.empty())
    for (size_t c = 0; c < t.Columns.size(); ++c)
      if (!t.Columns[c].empty() && Comparable(t.Types[c])) cols.push_back(int(c));
  if (cols.empty()) DatabaseError(LoadResString(&SInsufficientKey), const_cast<TADOQuery*>(this));
  AnsiString r;
  for (int c : cols) {
    if (!r.empty()) r += " AND ";
    const Variant& v = Original[size_t(c)];
    // An equals sign never matches NULL in SQL, so a NULL needs this wording and takes no
    // parameter.
    if (v.IsNull() || v.IsEmpty()) {
      r += Quoted(t.Columns[size_t(c)]) + " IS NULL";
    } else {
      r += Quoted(t.Columns[size_t(c)]) + " = ?";
      Params.push_back(v);
      Types.push_back(t.Types[size_t(c)]);
    }
  }
  return r;
}

// Runs one statement that must change exactly one row, and returns the value given to the identity
// column, or NULL when none was asked for. Each error on the way leaves by an exception, and the
// guard object then rolls the change back.
Variant TADOQuery::WriteRow(const AnsiString& SQL, const std::vector<Variant>& Params,
                            const std::vector<TFieldType>& Types, int IdentityColumn) {
  if (detail::TSqliteDatabase* lite = FConnection->Sqlite()) {
    // The statements stay prepared between rows (a dataset writes a few texts over and over).
    lite->RunKept("BEGIN", {}, {});
    // Whatever fails below is rolled back: nothing half-posted stays in the database.
    struct TTransaction {
      detail::TSqliteDatabase* Db;
      bool Committed = false;
      ~TTransaction() {
        if (!Committed) Db->Rollback();
      }
    } tx{lite};
    int n = lite->RunKept(SQL, Params, Types);
    // No row means it was changed or deleted since it was read; more than one means that the
    // criteria were too weak to name a single row. Both raise before the COMMIT.
    if (n == 0) DatabaseError(LoadResString(&SRowNotLocated), this);
    if (n != 1) DatabaseError(LoadResString(&SInsufficientKey), this);
    Variant identity = Null();
    // Read before the COMMIT is issued, so no later insert on this connection can have replaced
    // it.
    if (IdentityColumn >= 0) identity = static_cast<long long>(lite->LastInsertRowId());
    lite->RunKept("COMMIT", {}, {});
    tx.Committed = true;
    return identity;
  }
  SQLHDBC dbc = FConnection->Handle();
  // ODBC has no call to begin a transaction: with automatic commit off, the next statement starts
  // one.
  if (!Ok(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER)))
    FConnection->RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Transaction");
  // Whatever fails below is rolled back: nothing half-posted stays in the database.
  struct TTransaction {
    SQLHDBC Dbc;
    bool Committed = false;
    ~TTransaction() {
      // The rollback must come before automatic commit is switched on again, because switching it
      // on commits a transaction that is still open.
      if (!Committed) SQLEndTran(SQL_HANDLE_DBC, Dbc, SQL_ROLLBACK);
      SQLSetConnectAttr(Dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                        SQL_IS_UINTEGER);
    }
  } tx{dbc};
  Variant identity = Null();
  {
    // The inner block frees the statement and its parameter buffers before the identity query and
    // the commit.
    TStmt st;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st.H)))
      FConnection->RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Statement");
    std::string text = ToDriver(SQL);
    if (!Ok(SQLPrepare(st.H, C(text), SQLINTEGER(text.size()))))
      FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st.H, "Prepare");
    std::vector<TBound> bound(Params.size());
    for (size_t i = 0; i < Params.size(); ++i)
      BindValue(FConnection, st.H, SQLUSMALLINT(i + 1), Params[i], IntToStr(int(i + 1)), bound[i],
                Types[i]);
    SQLRETURN r = SQLExecute(st.H);
    if (!Ok(r) && r != SQL_NO_DATA) FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st.H, "Execute");
    SQLLEN n = 0;
    SQLRowCount(st.H, &n);
    if (n == 0) DatabaseError(LoadResString(&SRowNotLocated), this);
    // A driver that cannot tell the number of rows reports -1, which is refused here as well.
    if (n != 1) DatabaseError(LoadResString(&SInsufficientKey), this);
  }
  // Asked on the same connection and inside the same transaction, since these queries answer for
  // the current session only.
  if (IdentityColumn >= 0 && !FTarget->IdentitySQL.empty()) {
    TStmt st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st.H);
    std::string text = FTarget->IdentitySQL;
    SQLBIGINT id = 0;
    SQLLEN ind = 0;
    if (!Ok(SQLExecDirect(st.H, C(text), SQLINTEGER(text.size()))) || !Ok(SQLFetch(st.H)) ||
        !Ok(SQLGetData(st.H, 1, SQL_C_SBIGINT, &id, 0, &ind)))
      FConnection->RaiseOdbcError(SQL_HANDLE_STMT, st.H, "Identity");
    if (ind != SQL_NULL_DATA) identity = static_cast<long long>(id);
  }
  if (!Ok(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)))
    FConnection->RaiseOdbcError(SQL_HANDLE_DBC, dbc, "Commit");
  // Set only after the commit succeeded, so a failed commit still goes through the rollback.
  tx.Committed = true;
  return identity;
}

// Inserts one row and then adds it to the store. A result with the columns id and name and only
// the name filled in gives INSERT INTO "t" ("name") VALUES (?), and the id the database chose is
// put into the stored row.
void TADOQuery::InternalInsertRow(int Row, const std::vector<Variant>& Values) {
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  ResolveKey();
  const detail::TWriteTarget& t = *FTarget;
  AnsiString names, marks;
  std::vector<Variant> params;
  std::vector<TFieldType> types;
  for (size_t c = 0; c < Values.size(); ++c) {
    // Columns without a value are left out rather than sent as NULL, so that the database can fill
    // in its defaults and the identity. If none is left, DEFAULT VALUES takes the place of both
    // lists.
    if (Values[c].IsNull() || Values[c].IsEmpty()) continue;
    // A value in a computed column has nowhere to go, so the insert is refused before anything is
    // sent.
    if (t.Columns[c].empty()) DatabaseError(LoadResString(&SInsufficientBase), this);
    detail::CheckStorableText(Values[c], t.Types[c],
                              "field '" + FieldDefs()->Items(int(c))->Name() + "'", this);
    names += (names.empty() ? "" : ", ") + Quoted(t.Columns[c]);
    marks += marks.empty() ? "?" : ", ?";
    params.push_back(Values[c]);
    types.push_back(t.Types[c]);
  }
  AnsiString sql =
      "INSERT INTO " + t.Table +
      (names.empty() ? AnsiString(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
  bool readBack = t.Identity >= 0 && Values[size_t(t.Identity)].IsNull();
  Variant id = WriteRow(sql, params, types, readBack ? t.Identity : -1);
  std::vector<Variant> stored = Values;
  if (readBack) stored[size_t(t.Identity)] = id;
  // Comes after WriteRow has returned, so a refused insert leaves the store as it was.
  FRows->Insert(Row, stored);
}

// Writes only the columns that changed. A new name and a cleared note give SET "name" = ?, "note"
// = NULL WHERE "id" = ?, with the parameters name and id in that order.
void TADOQuery::InternalUpdateRow(int Row, const std::vector<Variant>& Values) {
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  ResolveKey();
  const detail::TWriteTarget& t = *FTarget;
  std::vector<Variant> original(Values.size()), params;
  std::vector<TFieldType> types;
  for (size_t c = 0; c < Values.size(); ++c) original[c] = FRows->Get(Row, int(c));
  AnsiString set;
  for (size_t c = 0; c < Values.size(); ++c) {
    if (SameValue(original[c], Values[c])) continue;
    if (t.Columns[c].empty()) DatabaseError(LoadResString(&SInsufficientBase), this);
    detail::CheckStorableText(Values[c], t.Types[c],
                              "field '" + FieldDefs()->Items(int(c))->Name() + "'", this);
    set += (set.empty() ? "" : ", ") + Quoted(t.Columns[c]);
    if (Values[c].IsNull() || Values[c].IsEmpty()) {
      set += " = NULL";
    } else {
      set += " = ?";
      params.push_back(Values[c]);
      types.push_back(t.Types[c]);
    }
  }
  // An edit that changed no value ends here without a statement or a transaction.
  if (set.empty()) return; // nothing changed
  AnsiString where = Criteria(original, params, types);
  WriteRow("UPDATE " + t.Table + " SET " + set + " WHERE " + where, params, types, -1);
  FRows->Update(Row, Values);
}

// Finds the row by its original values as an update does, so without a usable key a row changed by
// someone else is not deleted but reported as not located. The store drops its copy only after the
// commit.
void TADOQuery::InternalDeleteRow(int Row) {
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  ResolveKey();
  std::vector<Variant> original(size_t(FRows->ColumnCount())), params;
  std::vector<TFieldType> types;
  for (size_t c = 0; c < original.size(); ++c) original[c] = FRows->Get(Row, int(c));
  AnsiString where = Criteria(original, params, types);
  WriteRow("DELETE FROM " + FTarget->Table + " WHERE " + where, params, types, -1);
  FRows->Delete(Row);
}
