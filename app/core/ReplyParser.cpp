#include "app/core/ReplyParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "app/core/RequestKinds.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int RecordCount = 16;

// Word, characters removed before the fields, fields, characters removed after the fields.
constexpr TServerRecordInfo Records[RecordCount] = {
    {"pong", 5, 0, 0},           {"yenimesaj", 10, 0, 0},    {"akimdegerleri", 14, 7, 0},
    {"reaktifenerji", 14, 9, 1}, {"tedassycal", 11, 9, 1},   {"mesajvar", 9, 2, 1},
    {"Hattayok", 9, 1, 1},       {"haklar", 7, 2, 0},        {"tblhaklar", 10, 6, 0},
    {"sayacal", 10, 0, 0},       {"Sycdegerleri", 13, 3, 0}, {"enerjial", 11, 0, 0},
    {"input", 6, 0, 0},          {"cihazenerji", 12, 3, 1},  {"degerler", 0, 0, 0},
    {"cihazlar", 9, 4, 1},
};

constexpr size_t LongestWord = 13;
constexpr std::string_view Trailer = "\xF4\xF4\xF4";

// For each byte, the tests (bit i = record i of the table) whose word starts with it: a pass
// only compares the words that can match the text's first byte.
struct TStartTable {
  uint16_t Tests[256] = {};
  size_t Length[RecordCount] = {};
};
constexpr TStartTable MakeStartTable() {
  TStartTable Table{};
  for (int i = 0; i < RecordCount; ++i) {
    Table.Tests[static_cast<unsigned char>(Records[i].Word[0])] |= uint16_t(1u << i);
    Table.Length[i] = std::string_view(Records[i].Word).size();
  }
  return Table;
}
constexpr TStartTable StartTable = MakeStartTable();

bool IsCutWord(std::string_view Rest) {
  if (Rest.empty() || Rest.size() >= LongestWord) return false;
  for (const TServerRecordInfo& R : Records) {
    const std::string_view Word(R.Word);
    if (Rest.size() < Word.size() && Word.substr(0, Rest.size()) == Rest) return true;
  }
  return false;
}

// The length of the record word that starts at Pos, or 0.
size_t WordAt(std::string_view Text, size_t Pos) {
  unsigned Candidates = StartTable.Tests[static_cast<unsigned char>(Text[Pos])];
  while (Candidates != 0) {
    const int i = std::countr_zero(Candidates);
    Candidates &= Candidates - 1;
    const size_t N = StartTable.Length[i];
    if (Text.size() - Pos >= N && std::memcmp(Text.data() + Pos, Records[i].Word, N) == 0) return N;
  }
  return 0;
}

// How many bytes at the end of Text begin a trailer (0, 1 or 2).
size_t TrailerBytesAtEnd(std::string_view Text) {
  size_t N = 0;
  while (N < Trailer.size() - 1 && N < Text.size() && Text[Text.size() - 1 - N] == Trailer[0]) ++N;
  return N;
}

// Where the first record word of Text starts at From or later; npos when none does.
size_t FindRecordWord(std::string_view Text, size_t From) {
  for (size_t Pos = From; Pos < Text.size(); ++Pos)
    if (WordAt(Text, Pos) != 0) return Pos;
  return std::string_view::npos;
}

// Where a tail of Text that is the beginning of a record word starts; Text.size() when none.
size_t CutWordStart(std::string_view Text) {
  for (size_t Pos = Text.size() - std::min(Text.size(), LongestWord - 1); Pos < Text.size(); ++Pos)
    if (IsCutWord(Text.substr(Pos))) return Pos;
  return Text.size();
}

// The start of a record word that begins at Join or runs across it (a word the end of the
// previous chunk cut); npos when there is none.
size_t WordAcross(std::string_view Text, size_t Join) {
  for (size_t Pos = Join - std::min(Join, LongestWord - 1); Pos <= Join && Pos < Text.size();
       ++Pos) {
    const size_t N = WordAt(Text, Pos);
    if (N != 0 && Pos + N > Join) return Pos;
  }
  return std::string_view::npos;
}

std::string UnescapeFrame(std::string_view Text) {
  static constexpr std::string_view Escape = "$199$239";
  std::string Out;
  Out.reserve(Text.size());
  size_t Pos = 0;
  for (size_t Hit; (Hit = Text.find(Escape, Pos)) != std::string_view::npos;
       Pos = Hit + Escape.size()) {
    Out.append(Text.substr(Pos, Hit - Pos));
    Out += "$3";
  }
  Out.append(Text.substr(Pos));
  return Out;
}

} // namespace

const TServerRecordInfo& ServerRecordInfo(TServerRecord Record) { return Records[int(Record)]; }

TEnergyItems ParseEnergyItems(std::string_view Text, char DecimalSep) {
  TEnergyItems Result;
  if (Text.empty() || Text.front() != '$') return Result;
  // Items are at most nine characters: kept in place, not as strings of their own.
  struct TItem {
    char Text[9];
    size_t Length = 0;
    std::string_view View() const { return std::string_view(Text, Length); }
  };
  std::vector<TItem> Items;
  Items.reserve(64);
  size_t Pos = 0;
  while (Pos < Text.size()) {
    ++Pos;                         // the "$"
    if (Pos >= Text.size()) break; // no type character: the reading ends
    const char Type = Text[Pos++];
    const std::string_view Rest = Text.substr(Pos);
    if (Type == '1' || Type == '0') {
      TItem Item;
      const std::string_view Head = Rest.substr(0, Type == '1' ? 8 : 5);
      std::memcpy(Item.Text, Head.data(), Head.size());
      Item.Length = Head.size();
      if (Type == '0') {
        Item.Text[Item.Length++] = DecimalSep;
        const std::string_view Tail = Rest.substr(std::min<size_t>(5, Rest.size()), 3);
        std::memcpy(Item.Text + Item.Length, Tail.data(), Tail.size());
        Item.Length += Tail.size();
      }
      Items.push_back(Item);
    }
    Pos += std::min<size_t>(8, Rest.size());
    if (Items.size() == 201) break; // the rest of the text is dropped
  }
  if (Items.size() < 45) return Result;
  Integer Address = 0;
  const std::string_view AddressText = Items[43].View().substr(0, 5);
  if (!TryStrToInt(AnsiString(AddressText), Address))
    throw EConvertError("'" + AnsiString(AddressText) + "' is not a valid device address");
  Result.Address = Address;
  Result.Values.reserve(Items.size());
  // Only the separator matters to the conversion; one settings object per thread saves building
  // the locale's texts for every record.
  static thread_local TFormatSettings Settings;
  Settings.DecimalSeparator = DecimalSep;
  for (size_t j = 0; j < Items.size(); ++j) {
    double Value = 0;
    if (!TryStrToFloat(AnsiString(Items[j].View()), Value, Settings))
      throw EConvertError("'" + AnsiString(Items[j].View()) + "' is not a valid energy value");
    if (j >= 30 && j <= 41) Value /= 3600;
    Result.Values.push_back(Value);
  }
  return Result;
}

std::vector<double> CaptureWaveform(std::string_view Frame) {
  const std::string Text = UnescapeFrame(Frame);
  size_t Pos = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t Dollar = Text.find('$', Pos);
    if (Dollar != std::string::npos) Pos = Dollar + 1;
  }
  std::vector<double> Samples;
  while (Text.size() - Pos > 1) {
    const size_t Dollar = Text.find('$', Pos);
    Integer Value = 0;
    if (Dollar == std::string::npos ||
        !TryStrToInt(AnsiString(std::string_view(Text).substr(Pos, Dollar - Pos)), Value))
      break; // a value that is not a number ends the samples
    Pos = Dollar + 1;
    if (Value > 127) Value -= 256;
    Samples.push_back(double(Value));
  }
  return Samples;
}

void TReplyParser::ParseReply(std::string_view Chunk) {
  std::string Text = std::move(FPending);
  FPending.clear();
  size_t Kept = Text.size(); // the unfinished text of the previous chunk, in front
  Text.append(Chunk);
  {
    // On a failure the rest of the chunk is lost, and with it the readout's end.
    TScopeExit lost([this] { FReadoutOpen = false; });
    if (FReadoutOpen) {
      const size_t Next = ContinueReadout(Text);
      Text.erase(0, Next);
      Kept -= std::min(Kept, Next);
    }
    if (Kept > 0) {
      // The kept record goes no further than a record word at (or across) the join, or the first
      // trailer after the join: what follows either belongs to another record.
      size_t End = WordAcross(Text, Kept);
      if (End == std::string::npos) {
        const size_t Trail = Text.find(Trailer, Kept - std::min(Kept, Trailer.size() - 1));
        if (Trail != std::string::npos) End = Trail + Trailer.size();
      }
      if (End != std::string::npos) {
        if (End > 0) {
          FBuf.assign(Text, 0, End);
          Run(false);
        }
        Text.erase(0, End);
      }
    }
    lost.Dismiss();
  }
  FBuf = std::move(Text);
  Run(true);
}

size_t TReplyParser::ContinueReadout(std::string_view Text) {
  FReadoutOpen = false;
  // The end of the trailer that ends the readout: one that the readout so far began and this
  // text finishes, or the first one here.
  size_t TrailEnd = std::string_view::npos;
  const size_t Missing = Trailer.size() - FReadoutTail;
  if (FReadoutTail > 0 && Text.substr(0, Missing) == Trailer.substr(0, Missing)) {
    TrailEnd = Missing;
  } else if (const size_t Trail = Text.find(Trailer); Trail != std::string_view::npos) {
    TrailEnd = Trail + Trailer.size();
  }
  size_t End = FindRecordWord(Text.substr(0, TrailEnd), 0);
  if (End == std::string_view::npos) End = TrailEnd;
  if (End == std::string_view::npos) {
    // Neither a trailer nor a record: the readout may go on in the next chunk. A tail that may
    // begin a record word is left to the record reading.
    End = CutWordStart(Text);
    FReadoutOpen = true;
  }
  const std::string_view More = Text.substr(0, End);
  // Past MaxReadoutBytes a readout is no meter's: the rest of it is dropped and it ends here.
  const size_t Room = MaxReadoutBytes - std::min(FReadoutBytes, MaxReadoutBytes);
  if (More.size() > Room) {
    if (Room > 0) FHandler.MeterReadout(More.substr(0, Room));
    FReadoutBytes = MaxReadoutBytes;
    FReadoutOpen = false;
    FReadoutTail = 0;
    return End;
  }
  FReadoutBytes += More.size();
  if (!More.empty()) FHandler.MeterReadout(More);
  if (FReadoutOpen && End == Text.size())
    FReadoutTail = std::min(
        TrailerBytesAtEnd(More) +
            (More.find_first_not_of(Trailer[0]) == std::string_view::npos ? FReadoutTail : 0),
        Trailer.size() - 1);
  else FReadoutTail = 0;
  return End;
}

void TReplyParser::Flush() {
  FReadoutOpen = false;
  if (FPending.empty()) return;
  FBuf = std::move(FPending);
  FPending.clear();
  Run(false);
}

void TReplyParser::Run(bool AllowCarry) {
  FAllowCarry = AllowCarry;
  FHead = 0;
  FPrevIndexed = false;
  FCarry = false;
  TScopeExit done([this] {
    MaterializePrevious();
    // The text of a chunk of megabytes is not held until the next one.
    if (FBuf.capacity() > MaxPendingBytes) std::string().swap(FBuf);
    else FBuf.clear();
  });
  // The chunk's remainder is lost with a failure; PreviousBuffer keeps what the last completed
  // pass stored.
  TScopeExit lost([this] {
    FPending.clear();
    FReadoutOpen = false;
  });
  {
    do {
      // A run of bytes that start no record word goes one byte every two passes; when the text
      // equals PreviousBuffer at its start, the run can go at once and leave the same state.
      if (FPrevIndexed && FPrevHead == FHead && Left() > 2) {
        size_t Run = 0;
        const size_t Limit = Left() - 2;
        while (Run < Limit && StartTable.Tests[static_cast<unsigned char>(FBuf[FHead + Run])] == 0)
          ++Run;
        FHead += Run;
        FPrevHead = FHead;
      }
      if (!RunPass(AllowCarry)) break; // an unfinished record stands at the front
      bool Equal;
      if (FPrevIndexed) Equal = FPrevHead == FHead;
      else
        Equal = Left() == FPrevious.size() &&
                std::memcmp(FBuf.data() + FHead, FPrevious.data(), Left()) == 0;
      if (Equal) {
        if (Left() > 0) ++FHead;
      } else {
        FPrevIndexed = true;
        FPrevHead = FHead;
      }
    } while (Left() > 1);
    if (!FCarry && AllowCarry && IsCutWord(std::string_view(FBuf).substr(FHead))) FCarry = true;
    if (FCarry) FPending.assign(FBuf, FHead);
  }
  lost.Dismiss();
}

void TReplyParser::MaterializePrevious() {
  if (!FPrevIndexed) return;
  FPrevious.assign(FBuf, FPrevHead);
  FPrevIndexed = false;
}

bool TReplyParser::RunPass(bool AllowCarry) {
  if (AllowCarry && IsCutWord(std::string_view(FBuf).substr(FHead))) {
    FCarry = true;
    return false;
  }
  // Tests run in table order; a test can only match when its word starts with the byte in front,
  // and the byte in front changes only when a test matches.
  for (int i = 0; i < RecordCount && Left() > 0; ++i) {
    const unsigned Candidates =
        StartTable.Tests[static_cast<unsigned char>(FBuf[FHead])] & ~((1u << i) - 1);
    if (Candidates == 0) break;
    i = std::countr_zero(Candidates);
    const size_t N = StartTable.Length[i];
    if (Left() < N || std::memcmp(FBuf.data() + FHead, Records[i].Word, N) != 0) continue;
    if (AllowCarry && !Complete(TServerRecord(i))) {
      FCarry = true;
      FReadoutOpen = false; // a record follows the readout
      return false;
    }
    RunStep(TServerRecord(i));
  }
  return true;
}

bool TReplyParser::Complete(TServerRecord Record) const {
  if (Left() > MaxPendingBytes) return true; // too large to keep: parse it as it stands
  const TServerRecordInfo& R = Records[int(Record)];
  const std::string_view Rest = std::string_view(FBuf).substr(FHead);
  // A trailer after the word ends the record as it stands: nothing more of it is coming.
  const auto Trailed = [&] {
    return Rest.find(Trailer, StartTable.Length[int(Record)]) != std::string_view::npos;
  };
  switch (Record) {
  case TServerRecord::Pong:
  case TServerRecord::YeniMesaj:
  case TServerRecord::Degerler: return true;
  case TServerRecord::SayacAl:
    // Handed over as soon as some of its text is there: the readout needs no trailer.
    return Rest.size() > size_t(R.Removed) || Trailed();
  case TServerRecord::EnerjiAl: {
    const TRequestKindInfo* Kind = FindRequestKind(FHandler.RequestKind());
    if (!Kind || Kind->Form == TReplyForm::None) return true; // it will be skipped
    if (Rest.size() < size_t(R.Removed)) return Trailed();
    const std::string Frame = UnescapeFrame(Rest.substr(size_t(R.Removed)));
    size_t Pos = 0;
    std::string_view Header[3];
    for (auto& Field : Header) {
      const size_t Dollar = Frame.find('$', Pos);
      if (Dollar == std::string::npos) return Trailed();
      Field = std::string_view(Frame).substr(Pos, Dollar - Pos);
      Pos = Dollar + 1;
    }
    Integer Count = 0;
    if (!TryStrToInt(AnsiString(Header[2]), Count) || Count <= 0) return true;
    // The data bytes and the two check bytes; a frame without check bytes is complete once
    // something other than a field follows its data (the trailer).
    Integer Have = 0;
    for (size_t Dollar; Have < Count + 2 && (Dollar = Frame.find('$', Pos)) != std::string::npos;
         Pos = Dollar + 1)
      ++Have;
    if (Have >= Count + 2) return true;
    if (Have >= Count && Frame.find_first_not_of("0123456789$", Pos) != std::string::npos)
      return true;
    return Trailed();
  }
  case TServerRecord::Input: {
    if (Rest.size() < size_t(R.Removed)) return Trailed();
    size_t Pos = Rest.find('\x01', size_t(R.Removed));
    for (int i = 0; i < 7 && Pos != std::string_view::npos; ++i) Pos = Rest.find('$', Pos + 1);
    if (Pos != std::string_view::npos && Rest.find('\x01', Pos + 1) != std::string_view::npos)
      return true;
    return Trailed();
  }
  default: {
    if (Rest.size() < size_t(R.Removed)) return Trailed();
    size_t Pos = size_t(R.Removed);
    for (int i = 0; i < R.FieldCount; ++i) {
      const size_t Sep = Rest.find('\x01', Pos);
      if (Sep == std::string_view::npos) return Trailed();
      Pos = Sep + 1;
    }
    return true;
  }
  }
}

void TReplyParser::Remove(size_t Count) { FHead += std::min(Count, Left()); }

AnsiString TReplyParser::ReadField() {
  const size_t Sep = FBuf.find('\x01', FHead);
  if (Sep == std::string::npos) return AnsiString(); // nothing is removed
  AnsiString Field(FBuf, FHead, Sep - FHead);
  FHead = Sep + 1;
  return Field;
}

AnsiString TReplyParser::ReadDollarValue() {
  const size_t Dollar = FBuf.find('$', FHead);
  if (Dollar == std::string::npos) return AnsiString();
  AnsiString Value(FBuf, FHead, Dollar - FHead);
  FHead = Dollar + 1;
  return Value;
}

void TReplyParser::RunStep(TServerRecord Record) {
  const TServerRecordInfo& R = Records[int(Record)];
  FReadoutOpen = false; // a record after a readout ends it
  auto ReadFields = [&] {
    Remove(size_t(R.Removed));
    TReplyFields Fields;
    Fields.reserve(size_t(R.FieldCount));
    for (int i = 0; i < R.FieldCount; ++i) Fields.push_back(ReadField());
    Remove(size_t(R.Extra));
    return Fields;
  };
  switch (Record) {
  case TServerRecord::Pong:
    Remove(size_t(R.Removed));
    FHandler.Pong();
    break;
  case TServerRecord::YeniMesaj:
    Remove(size_t(R.Removed));
    FHandler.NewMessageNotice();
    break;
  case TServerRecord::AkimDegerleri: FHandler.RelayCurrents(ReadFields()); break;
  case TServerRecord::ReaktifEnerji: FHandler.EnergyBetweenDates(false, ReadFields()); break;
  case TServerRecord::TedasSycAl: FHandler.EnergyBetweenDates(true, ReadFields()); break;
  case TServerRecord::MesajVar: FHandler.MessageReceived(ReadFields()); break;
  case TServerRecord::HattaYok: FHandler.DeviceOffline(ReadFields()[0]); break;
  case TServerRecord::Haklar: FHandler.PanelRights(ReadFields()); break;
  case TServerRecord::TblHaklar: FHandler.ButtonRights(ReadFields()); break;
  case TServerRecord::SayacAl: {
    Remove(size_t(R.Removed));
    const size_t Again = FBuf.find(R.Word, FHead);
    if (Again != std::string::npos) {
      MaterializePrevious(); // the erase below changes the text PreviousBuffer points into
      FBuf.erase(Again, size_t(R.Removed));
    }
    std::string_view Readout = std::string_view(FBuf).substr(FHead);
    // A readout that no trailer ends may go on at the front of the next chunk; one longer than
    // any meter gives is cut and ends here.
    FReadoutOpen = FAllowCarry && Readout.size() <= MaxReadoutBytes &&
                   Readout.find(Trailer) == std::string_view::npos;
    FReadoutTail = FReadoutOpen ? TrailerBytesAtEnd(Readout) : 0;
    Readout = Readout.substr(0, MaxReadoutBytes);
    FReadoutBytes = Readout.size();
    FHandler.MeterReadout(Readout);
    break;
  }
  case TServerRecord::SycDegerleri: FHandler.LastMeterValues(ReadFields()); break;
  case TServerRecord::EnerjiAl: {
    const TRequestKindInfo* Kind = FindRequestKind(FHandler.RequestKind());
    if (!Kind || Kind->Form == TReplyForm::None) break; // skipped one character at a time
    Remove(size_t(R.Removed));
    const std::string_view Frame = std::string_view(FBuf).substr(FHead);
    if (Kind->Form == TReplyForm::RegisterFrame) {
      FHandler.DeviceFrame(*Kind, Frame);
      FHead = FBuf.size();
    } else {
      const std::vector<double> Samples = CaptureWaveform(Frame);
      FHead = FBuf.size();
      FHandler.Waveform(*Kind, Samples);
    }
    break;
  }
  case TServerRecord::Input: {
    Remove(size_t(R.Removed));
    const AnsiString Serial = ReadField();
    TReplyFields Values;
    for (int i = 0; i < 7; ++i) Values.push_back(ReadDollarValue());
    const AnsiString State = ReadField();
    FHead = FBuf.size();
    FHandler.InputAlarm(Serial, Values, State);
    break;
  }
  case TServerRecord::CihazEnerji: {
    Remove(size_t(R.Removed));
    const AnsiString Serial = ReadField();
    const AnsiString Group = ReadField();
    // The run of items is read where it stands rather than copied out as a field.
    std::string_view ItemsText;
    const size_t Sep = FBuf.find('\x01', FHead);
    if (Sep != std::string::npos) {
      ItemsText = std::string_view(FBuf).substr(FHead, Sep - FHead);
      FHead = Sep + 1;
    }
    const TEnergyItems Items = ParseEnergyItems(ItemsText, FDecimalSep);
    Remove(size_t(R.Extra));
    FHandler.DeviceEnergy(Serial, Group, Items);
    break;
  }
  case TServerRecord::Degerler: break; // recognised; nothing is done
  case TServerRecord::Cihazlar: FHandler.DeviceListEntry(ReadFields()); break;
  }
}
