// A database file as SQLite stores it, read through the native cursor as the report tab reads
// its database (opened without being made): every table of its schema counted and read whole,
// each field's value taken. Whatever the bytes, a query either gives its rows or fails with
// EDatabaseError carrying SQLite's own error for what went wrong, never "not an error" (a failed
// step whose message was lost) and never an exception of another kind.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/ADODB.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {
// An error the cursor may report: SQLite's, with a code that is one.
void CheckError(const EDatabaseError& E) {
  const std::string said = E.what();
  if (said.find("not an error") != std::string::npos) std::abort();
  if (said.rfind("[SQLite]", 0) != 0) std::abort();
  if (said.size() >= 4 && said.compare(said.size() - 4, 4, " (0)") == 0) std::abort();
}

// Opens SQL and takes every value of its first rows; false when the query failed.
bool ReadAll(TADOConnection& Conn, const AnsiString& SQL, std::vector<AnsiString>* First) {
  TADOQuery q(nullptr);
  q.SetConnection(&Conn);
  q.SQL()->SetText(SQL);
  try {
    q.Open();
  } catch (const EDatabaseError& e) {
    CheckError(e);
    if (q.Active()) std::abort(); // a failed query stays closed
    return false;
  }
  for (int row = 0; !q.Eof() && row < 256; ++row, q.Next())
    for (int f = 0; f < q.FieldCount(); ++f) {
      const AnsiString text = q.Fields(f)->AsString();
      if (First && f == 0) First->push_back(text);
    }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TempDir dir;
  const std::string path = dir.File("fuzz.db");
  // A journal or write-ahead log left by the input before would be read with this one.
  for (const char* side : {"-journal", "-wal", "-shm"}) std::remove((path + side).c_str());
  WriteFileBytes(path, std::string(reinterpret_cast<const char*>(Data), Size));
  TADOConnection conn(nullptr);
  conn.SetConnectionString("Driver=SQLite3;NoCreat=1;Timeout=0;Database=" + path);
  conn.Open(); // the file exists: SQLite reads it only at the first statement
  // Only tables: a view may hold a query that never ends.
  std::vector<AnsiString> tables;
  if (!ReadAll(conn, "SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 8", &tables))
    return 0;
  for (const AnsiString& t : tables) {
    const AnsiString quoted = "\"" + StringReplace(t, "\"", "\"\"", {rfReplaceAll}) + "\"";
    // The count reads the whole table at the first step; the rows step by step.
    ReadAll(conn, "SELECT count(*) FROM " + quoted, nullptr);
    ReadAll(conn, "SELECT * FROM " + quoted + " LIMIT 256", nullptr);
  }
  return 0;
}
