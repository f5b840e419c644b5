#pragma once
// A private PostgreSQL server for the suites: its own data directory and socket in a temporary
// folder, run as an unprivileged user when the suite runs as root, stopped and removed by Stop.

#include <string>

class TPostgresServer {
public:
  bool Start(); // false when the server cannot be set up or started
  void Stop();
  // The ADO-style connection string of the server's "postgres" database (BoolsAsChar=0: BOOLEAN
  // columns are described as BIT rather than as text).
  std::string ConnectionString() const;
  // psql's output of the statements (unaligned, fields split by '|', no headers).
  std::string Psql(const std::string& Sql) const;
  bool Started() const { return FStarted; }

private:
  std::string FDir, FAs;
  int FPort = 0;
  bool FStarted = false;
};
