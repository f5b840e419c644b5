#pragma once
// The request kinds: the text a device request leaves in FRequestKind, which routes the next
// "enerjial" reply. One table serves the command builders (the kind each request sets), the reply
// parser (what an "enerjial" reply holds for the kind) and the main form (the status text and the
// heading it shows beside the device's serial while the reply is read).

#include <span>
#include <string_view>

// The kinds, in table order.
enum class TRequestKindId {
  Anideger,
  Tuketim,
  Sabitler,
  KondasatorDurum,
  HarmonikB,
  HarmonikI,
  HarmonikU,
  Sayac
};

// What an "enerjial" reply holds for a kind.
enum class TReplyForm {
  None,          // no "enerjial" step: the record is skipped one character at a time
  RegisterFrame, // a register frame, decoded into the register table
  Waveform       // the samples of one phase
};

struct TRequestKindInfo {
  TRequestKindId Id;
  const char* Word; // the FRequestKind text
  TReplyForm Form;
  int Phase;           // 1, 2 or 3 for a waveform; 0 otherwise
  const char* Status;  // Windows-1254; follows CurrentSerial in the status label ("" for None)
  const char* Heading; // Windows-1254; follows CurrentSerial in the heading label ("" for None)
};

// Every kind, in TRequestKindId order.
std::span<const TRequestKindInfo> RequestKindTable();
const TRequestKindInfo& RequestKindInfo(TRequestKindId Id);
// The kind of an FRequestKind text (compared case-sensitively); null for any other text, the
// empty one included.
const TRequestKindInfo* FindRequestKind(std::string_view Word);
