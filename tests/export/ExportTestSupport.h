#pragma once
// Helpers of the export suite: outside programs as judges, the records of a workbook stream,
// and small style records.

#include <string>
#include <vector>

#include "export/cxExport.h"

// Output (stdout and stderr together) and exit status of a shell command.
struct TCommandResult {
  int Status = -1;
  std::string Output;
};
TCommandResult RunCommand(const std::string& Command);

// Whether a judge is there: a program on the PATH, or a Python module for /usr/bin/python3.
// The tests that need one fail with InstallHint when it is missing.
bool ProgramInstalled(const std::string& Program);
bool PythonModuleInstalled(const std::string& Module);
std::string InstallHint(const std::string& Package);

// A shell word for a path.
std::string Quoted(const std::string& S);

// The "Workbook" stream of a compound file written by the workbook writer: the directory entry
// gives its start and size, and the writer lays the stream out in consecutive sectors (mini
// sectors in the mini stream of a small file).
std::string WorkbookStream(const std::string& FileBytes);

// One BIFF record of a stream.
struct TRecord {
  uint16_t Id;
  std::string Body;
  size_t Offset; // of its header in the stream
};
std::vector<TRecord> Records(const std::string& Stream);
std::vector<TRecord> RecordsWithId(const std::vector<TRecord>& All, uint16_t Id);

// Little-endian reads.
uint16_t Word16(const std::string& B, size_t At);
uint32_t Word32(const std::string& B, size_t At);

// Hexadecimal with a space between bytes ("01 0a ff").
std::string Hex(const std::string& Bytes);
// The bytes of a text like "01 0a ff".
std::string Bytes(const std::string& HexText);

// A style from the default one, changed by the arguments.
TcxExportCellStyle MakeStyle(const char* FontName = "Tahoma", Byte FontStyle = 0,
                             Cardinal FontColor = 0, Integer FontSize = 8, Integer FontCharset = 0);

// The lines of a text.
std::vector<std::string> TextLines(const std::string& Text);

// The names in a directory, each followed by a space, in the order the system lists them.
std::string Listing(const std::string& Dir);

// What data/xlrd_dump.py prints of a workbook (a failed run fails the calling test).
std::string XlrdDump(const std::string& Path, bool Summary = false);
// The output without its long lines, for failure messages.
std::string Brief(const std::string& Output);
// Whether one line of the output is Line.
bool Has(const std::string& Output, const std::string& Line);
