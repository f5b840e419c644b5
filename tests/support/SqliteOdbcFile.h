#pragma once
// A SQLite database in a temporary file, opened through the ODBC driver; the file is removed
// once the connection is gone.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/db/ADODB.h"

class TSqliteOdbcFile {
public:
  TSqliteOdbcFile() {
    const int fd = mkstemp(FPath);
    if (fd < 0) throw std::runtime_error("cannot make a temporary database file");
    close(fd);
    FConnection = std::make_unique<TADOConnection>(nullptr);
    FConnection->SetConnectionString(AnsiString("Provider=MSDASQL.1;Driver=SQLite3;Database=") +
                                     FPath);
  }
  ~TSqliteOdbcFile() {
    FConnection.reset();
    std::remove(FPath);
  }
  TSqliteOdbcFile(const TSqliteOdbcFile&) = delete;
  TSqliteOdbcFile& operator=(const TSqliteOdbcFile&) = delete;
  TADOConnection& Connection() { return *FConnection; }

private:
  char FPath[24] = "/tmp/sqliteXXXXXX";
  std::unique_ptr<TADOConnection> FConnection;
};
