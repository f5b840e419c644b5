#pragma once
// The byte codec of the report cells' stream form: little-endian 32-bit integers and
// length-prefixed byte strings. The reader works on bytes already in memory and refuses any
// length or count that the bytes left cannot hold (EdxReportCellsStream).

#include <string>

#include "printing/engine/dxPSReportCells.h"

class TdxReportStreamWriter {
public:
  void WriteInt(int Value);
  void WriteBool(bool Value) { WriteInt(Value ? 1 : 0); }
  void WriteString(const AnsiString& Value);
  const std::string& Bytes() const { return FBytes; }

private:
  std::string FBytes;
};

class TdxReportStreamReader {
public:
  TdxReportStreamReader(const char* Data, size_t Size) : FData(Data), FSize(Size) {}
  int ReadInt();
  bool ReadBool();
  // At most MaxLength bytes, and never more than remain.
  AnsiString ReadString(size_t MaxLength = size_t(-1));
  size_t Remaining() const { return FSize - FPos; }
  // A count of things each at least MinSize bytes long: refused when negative or when the
  // bytes left cannot hold that many.
  int ReadCount(size_t MinSize);
  // Nesting of cells; refused beyond a depth no report reaches.
  void EnterCell();
  void LeaveCell() { --FDepth; }
  [[noreturn]] static void Fail(const char* Why);

  static constexpr int MaxDepth = 64;

private:
  const char* FData;
  size_t FSize, FPos = 0;
  int FDepth = 0;
};
