/*
 * Sets up a throwaway PostgreSQL cluster through shell commands and runs SQL on it. Start makes
 * the folder, then the cluster, then the server; ConnectionString and Psql reach it through the
 * folder's socket, so they need a successful Start. Stop ends the server before it deletes the
 * folder.
 */
#include "tests/support/PostgresServer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
const char* const PgBin = "/usr/lib/postgresql/15/bin/";
}

bool TPostgresServer::Start() {
  char tmpl[] = "/tmp/pgdbXXXXXX";
  if (!mkdtemp(tmpl)) return false;
  FDir = tmpl;
  // With no TCP address to listen on, the port only tells the socket's file name: process 45678
  // gets 25678.
  FPort = 20000 + int(getpid() % 20000);
  // The server refuses to run as root: it runs as the postgres (or nobody) user then.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    if (!pw) pw = getpwnam("nobody");
    // initdb and the server must create their files in this folder as that user, so it has to own
    // it.
    if (!pw || chown(FDir.c_str(), pw->pw_uid, pw->pw_gid) != 0) return false;
    FAs = std::string("runuser -u ") + pw->pw_name + " -- ";
  }
  // Trust authentication lets tester in without a password; neither ConnectionString nor Psql
  // gives one. -N skips the sync to disk.
  const std::string init = FAs + PgBin + "initdb -N -A trust -U tester -E UTF8 --no-locale -D '" +
                           FDir + "/data' > '" + FDir + "/init.log' 2>&1";
  if (std::system(init.c_str()) != 0) return false;
  // -w holds the command until the server is ready, so clients may connect as soon as Start
  // answers true.
  const std::string start = FAs + PgBin + "pg_ctl -w -D '" + FDir + "/data' -l '" + FDir +
                            "/server.log' -o \"-k " + FDir + " -c listen_addresses='' -p " +
                            std::to_string(FPort) + "\" start > /dev/null 2>&1";
  FStarted = std::system(start.c_str()) == 0;
  return FStarted;
}

void TPostgresServer::Stop() {
  if (FStarted) {
    const std::string stop =
        FAs + PgBin + "pg_ctl -w -m immediate -D '" + FDir + "/data' stop > /dev/null 2>&1";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "pg_ctl stop failed\n");
    FStarted = false;
  }
  // Outside the test of FStarted, so that a Start that failed halfway leaves no folder either.
  if (!FDir.empty()) std::filesystem::remove_all(FDir);
  FDir.clear();
}

std::string TPostgresServer::ConnectionString() const {
  return "Provider=MSDASQL.1;Driver=PostgreSQL Unicode;Servername=" + FDir +
         ";Port=" + std::to_string(FPort) + ";Database=postgres;UID=tester;BoolsAsChar=0";
}

std::string TPostgresServer::Psql(const std::string& Sql) const {
  const std::string file = FDir + "/q.sql";
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return std::string();
  std::fputs((Sql + ";\n").c_str(), f);
  std::fclose(f);
  const std::string cmd = std::string(PgBin) + "psql -X -q -A -t -F '|' -h " + FDir + " -p " +
                          std::to_string(FPort) + " -U tester -d postgres -f '" + file + "'";
  // Only standard output is read: a statement that fails adds no error text to the answer.
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (p) pclose(p);
  return out;
}
