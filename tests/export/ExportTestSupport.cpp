/*
 * Lets the export tests judge written files in two ways. Outside programs run through RunCommand,
 * whose status and output the other helpers interpret. Workbooks are also taken apart in memory:
 * WorkbookStream cuts the stream out of the file's bytes, Records splits it, and Hex and Bytes
 * turn record bodies into readable text and back.
 */
#include "tests/export/ExportTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

TCommandResult RunCommand(const std::string& Command) {
  TCommandResult r;
  // The parentheses make the redirection cover the whole command, even one with several parts.
  const std::string full = "(" + Command + ") 2>&1";
  FILE* p = ::popen(full.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  const int status = ::pclose(p);
  // A command ended by a signal has no exit code and answers -1, as does one that popen could not
  // start.
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool ProgramInstalled(const std::string& Program) {
  return RunCommand("command -v " + Program + " >/dev/null").Status == 0;
}

bool PythonModuleInstalled(const std::string& Module) {
  return RunCommand("/usr/bin/python3 -c 'import " + Module + "'").Status == 0;
}

std::string InstallHint(const std::string& Package) {
  return "the judge " + Package + " is not installed: run scripts/install-deps (it installs it)";
}

// A quote inside the text closes the word, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& S) {
  std::string r = "'";
  for (char c : S) {
    if (c == '\'') r += "'\\''";
    else r += c;
  }
  return r + "'";
}

// Reads through at(), so an offset past the end throws instead of returning garbage.
uint16_t Word16(const std::string& B, size_t At) {
  return uint16_t(uint8_t(B.at(At)) | (uint8_t(B.at(At + 1)) << 8));
}

uint32_t Word32(const std::string& B, size_t At) {
  return uint32_t(Word16(B, At)) | (uint32_t(Word16(B, At + 2)) << 16);
}

std::string WorkbookStream(const std::string& FileBytes) {
  // Directory in sector 1; entry 1 is "Workbook".
  const size_t entry = 512 * 2 + 128;
  // Sector n starts at 512 * (n + 1) because the header takes the first 512 bytes; sector 1 is at
  // 1024 and its second 128-byte entry at 1152.
  const uint32_t start = Word32(FileBytes, entry + 0x74);
  const uint32_t size = Word32(FileBytes, entry + 0x78);
  if (size < 4096) {
    // Mini stream: the root entry's chain starts at sector 3; mini sector 0 is its first 64 bytes.
    const uint32_t root = Word32(FileBytes, 512 * 2 + 0x74);
    // With the root chain at sector 3 and mini sector 0, the stream begins at byte 2048.
    return FileBytes.substr(512 * (size_t(root) + 1) + 64 * size_t(start), size);
  }
  return FileBytes.substr(512 * (size_t(start) + 1), size);
}

std::vector<TRecord> Records(const std::string& Stream) {
  std::vector<TRecord> r;
  size_t p = 0;
  // A record is a 4-byte header, id then body length, followed by the body. Fewer than 4 bytes
  // left over at the end are ignored.
  while (p + 4 <= Stream.size()) {
    const uint16_t id = Word16(Stream, p), len = Word16(Stream, p + 2);
    if (p + 4 + len > Stream.size()) throw std::runtime_error("record past the stream's end");
    r.push_back({id, Stream.substr(p + 4, len), p});
    p += 4 + size_t(len);
  }
  return r;
}

std::vector<TRecord> RecordsWithId(const std::vector<TRecord>& All, uint16_t Id) {
  std::vector<TRecord> r;
  for (const auto& rec : All)
    if (rec.Id == Id) r.push_back(rec);
  return r;
}

std::string Hex(const std::string& B) {
  static const char* Digits = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < B.size(); ++i) {
    if (i) r += ' ';
    r += Digits[uint8_t(B[i]) >> 4];
    r += Digits[uint8_t(B[i]) & 15];
  }
  return r;
}

// Undoes Hex; a word that does not start as a hexadecimal number makes stoi throw.
std::string Bytes(const std::string& HexText) {
  std::string r;
  std::istringstream in(HexText);
  std::string byte;
  while (in >> byte) r.push_back(char(std::stoi(byte, nullptr, 16)));
  return r;
}

TcxExportCellStyle MakeStyle(const char* FontName, Byte FontStyle, Cardinal FontColor,
                             Integer FontSize, Integer FontCharset) {
  TcxExportCellStyle s = cxExportDefaultStyle();
  SetExportFontName(s, FontName);
  s.FontStyle = FontStyle;
  s.FontColor = FontColor;
  s.FontSize = FontSize;
  s.FontCharset = FontCharset;
  return s;
}

std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> r;
  std::istringstream in(Text);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR of a CRLF ending, so both line ending styles compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    r.push_back(line);
  }
  return r;
}

std::string Listing(const std::string& Dir) {
  std::string listing;
  for (auto& e : std::filesystem::directory_iterator(Dir))
    listing += e.path().filename().string() + " ";
  return listing;
}

// The script's path is relative, so the tests must run from the directory that holds data.
std::string XlrdDump(const std::string& Path, bool Summary) {
  const auto r = RunCommand("PYTHONIOENCODING=utf-8 /usr/bin/python3 data/xlrd_dump.py " +
                            Quoted(Path) + (Summary ? " --summary" : ""));
  EXPECT_EQ(r.Status, 0) << r.Output;
  return r.Output;
}

std::string Brief(const std::string& Output) {
  std::string r;
  for (const auto& l : TextLines(Output))
    r += (l.size() > 400 ? l.substr(0, 400) + "..." : l) + "\n";
  return r;
}

bool Has(const std::string& Output, const std::string& Line) {
  for (const auto& l : TextLines(Output))
    if (l == Line) return true;
  return false;
}
