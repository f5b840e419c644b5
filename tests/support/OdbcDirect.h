#pragma once
// A connection straight through the ODBC driver manager, beside the platform's datasets: the peer
// that a dataset's statements are compared with (the same statements, one by one, through the
// driver alone). The program links the driver manager (odbc).

#include <string>

// In a namespace, as in the query unit: the ODBC headers' Windows type names would clash.
namespace odbcdirect {
#include <sql.h>
#include <sqlext.h>
} // namespace odbcdirect

class TOdbcDirect {
public:
  // Connects with the driver's connection string ("Driver=SQLite3;Database=<file>").
  explicit TOdbcDirect(const std::string& ConnectionString) {
    using namespace odbcdirect;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
    std::string text = ConnectionString;
    FConnected = SQL_SUCCEEDED(
        SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                         SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
  }
  ~TOdbcDirect() {
    using namespace odbcdirect;
    if (FConnected) SQLDisconnect(FDbc);
    SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
  }
  TOdbcDirect(const TOdbcDirect&) = delete;
  TOdbcDirect& operator=(const TOdbcDirect&) = delete;

  bool Connected() const { return FConnected; }

  // Sql with two markers, a text and then an integer: prepared, bound, executed (its own
  // transaction, the connection committing each statement) and freed. Answers the rows it
  // changed, -1 when it failed.
  long ExecuteTextInteger(const std::string& Sql, const std::string& Text, int Integer) {
    using namespace odbcdirect;
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &st))) return -1;
    std::string sql = Sql, text = Text;
    SQLINTEGER integer = Integer;
    SQLLEN textLength = SQLLEN(text.size()), integerLength = 0, rows = -1;
    const bool done =
        SQL_SUCCEEDED(SQLPrepare(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                       SQLULEN(text.size()), 0, text.data(), textLength,
                                       &textLength)) &&
        SQL_SUCCEEDED(SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                       &integer, 0, &integerLength)) &&
        SQL_SUCCEEDED(SQLExecute(st)) && SQL_SUCCEEDED(SQLRowCount(st, &rows));
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return done ? long(rows) : -1;
  }

private:
  odbcdirect::SQLHENV FEnv = nullptr;
  odbcdirect::SQLHDBC FDbc = nullptr;
  bool FConnected = false;
};
