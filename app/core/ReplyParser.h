#pragma once
// The reply dispatcher's codec: turns chunks received from the relay server into records and
// hands each recognised record to an IReplyHandler, which the main form implements.
//
// A chunk is read from the front. Each pass tests the sixteen record words in their fixed order,
// each against the text as the previous tests of the pass left it; a matching word removes its
// record. After a pass, a text equal to the one the previous pass left (PreviousBuffer) loses its
// first character, so unrecognised bytes go one character every second pass, and a record word
// inside them is recognised once it reaches the front. Passes repeat while more than one
// character remains. "enerjial" (for a kind whose reply is routed) and "input" end the chunk.
//
// Chunks follow each other without regard to records, so a record may be cut by the end of a
// chunk. The parser mends that without ever letting a cut record take in a later whole one:
// - A record word whose separators (or frame bytes) have not all arrived, and a tail that is the
//   beginning of a record word, are kept and joined to the front of the next chunk. The join
//   ends where a record word starts at the join (or across it: a word cut by the chunk end), or
//   after the first trailer past the join; the kept record is then parsed as it stands with the
//   text before that point, and the rest of the chunk on its own. A record followed by a trailer
//   in its own chunk is never kept: the trailer shows that nothing more of it is coming.
// - A "sayacal" readout is handed over in the chunk it arrives in, with the rest of the chunk.
//   When no trailer followed it, the text at the front of the next chunk, up to the first record
//   word or through the first trailer, is handed over as more of the same readout.
// A kept text larger than MaxPendingBytes is parsed as it stands, and a readout is handed over
// up to MaxReadoutBytes. Flush() parses what is kept as the end of the stream.

#include <string_view>
#include <vector>

#include "app/core/DeviceRegisterTable.h"
#include "platform/rtl/System.h"

struct TRequestKindInfo;

using TReplyFields = std::vector<AnsiString>;

// The record words, in the order the dispatcher tests them.
enum class TServerRecord {
  Pong,
  YeniMesaj,
  AkimDegerleri,
  ReaktifEnerji,
  TedasSycAl,
  MesajVar,
  HattaYok,
  Haklar,
  TblHaklar,
  SayacAl,
  SycDegerleri,
  EnerjiAl,
  Input,
  CihazEnerji,
  Degerler,
  Cihazlar
};

struct TServerRecordInfo {
  const char* Word;
  int Removed;    // characters removed before the fields
  int FieldCount; // fields read after the removal (0 for the records read otherwise)
  int Extra;      // characters removed after the fields
};
const TServerRecordInfo& ServerRecordInfo(TServerRecord Record);

// What the main form does with each record. Exceptions raised by a handler leave ParseReply,
// and the rest of that chunk is dropped.
class IReplyHandler {
public:
  virtual ~IReplyHandler() = default;
  // FRequestKind as it stands when an "enerjial" reaches the front; looked up in the request-kind
  // table, whose entry says what the reply holds.
  virtual AnsiString RequestKind() = 0;

  virtual void Pong() = 0;
  virtual void NewMessageNotice() = 0;                        // "yenimesaj"
  virtual void RelayCurrents(const TReplyFields& Fields) = 0; // "akimdegerleri", 7
  // "reaktifenerji" (MeterTab false) and "tedassycal" (MeterTab true), 9 fields.
  virtual void EnergyBetweenDates(bool MeterTab, const TReplyFields& Fields) = 0;
  virtual void MessageReceived(const TReplyFields& Fields) = 0; // "mesajvar", 2
  virtual void DeviceOffline(const AnsiString& Serial) = 0;     // "Hattayok"
  virtual void PanelRights(const TReplyFields& Fields) = 0;     // "haklar", 2
  virtual void ButtonRights(const TReplyFields& Fields) = 0;    // "tblhaklar", 6
  // "sayacal": the readout text, everything of the chunk after the record's ten characters; or
  // more of a readout that no trailer ended, from the front of the next chunk up to a record word
  // or through a trailer. Each call's text follows the previous ones in the readout memo.
  virtual void MeterReadout(std::string_view Readout) = 0;
  virtual void LastMeterValues(const TReplyFields& Fields) = 0; // "Sycdegerleri", 3
  // "enerjial" for a kind whose reply is a register frame: the frame text (everything after the
  // record's eleven characters), to be decoded into the register table. Kind carries the status
  // text and heading to show.
  virtual void DeviceFrame(const TRequestKindInfo& Kind, std::string_view Frame) = 0;
  // "enerjial" for a waveform kind: the signed samples of the reply in arrival order (voltage
  // first, then current); Kind.Phase is 1, 2 or 3.
  virtual void Waveform(const TRequestKindInfo& Kind, const std::vector<double>& Samples) = 0;
  // "input": the serial, the seven "$"-terminated values and the input state, as text.
  virtual void InputAlarm(const AnsiString& Serial, const TReplyFields& Values,
                          const AnsiString& State) = 0;
  // "cihazenerji": serial, group name and the parsed energy items.
  virtual void DeviceEnergy(const AnsiString& Serial, const AnsiString& Group,
                            const TEnergyItems& Items) = 0;
  virtual void DeviceListEntry(const TReplyFields& Fields) = 0; // "cihazlar", 4
};

// Reads the energy items of a "cihazenerji" record's third field. Items of type "0" carry three
// decimals after their fifth character. Raises EConvertError for an item that is not a number
// (or an address that is not an integer) when there are 45 items or more.
TEnergyItems ParseEnergyItems(std::string_view Text, char DecimalSep);

// The sample values of a harmonic reply's frame text (after the record's eleven characters):
// "$199$239" stands for "$3", three header fields are skipped, and samples are read until the
// first that is not a number; values above 127 are signed bytes.
std::vector<double> CaptureWaveform(std::string_view Frame);

class TReplyParser {
public:
  static constexpr size_t MaxPendingBytes = 64 * 1024;
  // The most of one "sayacal" readout handed over, over all its chunks; the rest is dropped.
  static constexpr size_t MaxReadoutBytes = 64 * 1024;

  explicit TReplyParser(IReplyHandler& Handler) : FHandler(Handler) {}

  // The locale's decimal separator, used by the energy items.
  char DecimalSep() const { return FDecimalSep; }
  void SetDecimalSep(char Value) { FDecimalSep = Value; }

  // Parses one received chunk (with whatever the previous one left unfinished in front).
  // Exceptions of the handler or of a malformed record leave it; the rest of that chunk and any
  // kept text are then dropped, and a readout is not continued.
  void ParseReply(std::string_view Chunk);
  // Parses the kept unfinished text as the end of the stream; a readout is not continued.
  void Flush();

  // The text the last pass stored, kept from one chunk to the next.
  const AnsiString& PreviousBuffer() const { return FPrevious; }
  // The unfinished text kept for the next chunk.
  const AnsiString& Pending() const { return FPending; }
  // True while the last readout may go on at the front of the next chunk.
  bool ReadoutOpen() const { return FReadoutOpen; }

private:
  size_t ContinueReadout(std::string_view Text);
  void Run(bool AllowCarry);
  bool RunPass(bool AllowCarry);
  bool Complete(TServerRecord Record) const;
  void RunStep(TServerRecord Record);
  AnsiString ReadField();
  AnsiString ReadDollarValue();
  void Remove(size_t Count);
  void MaterializePrevious();
  size_t Left() const { return FBuf.size() - FHead; }

  IReplyHandler& FHandler;
  char FDecimalSep = ',';
  AnsiString FPending;
  AnsiString FPrevious;
  // The text of the chunk being parsed is FBuf from FHead on. While FPrevIndexed is set,
  // PreviousBuffer is FBuf from FPrevHead on (no copy per pass); otherwise it is FPrevious.
  std::string FBuf;
  size_t FHead = 0;
  size_t FPrevHead = 0;
  bool FPrevIndexed = false;
  bool FCarry = false;
  bool FAllowCarry = false; // the text being parsed is the end of what has arrived
  bool FReadoutOpen = false;
  size_t FReadoutTail = 0;  // trailer bytes at the end of an open readout (0, 1 or 2)
  size_t FReadoutBytes = 0; // the bytes of the open readout handed over so far
};
