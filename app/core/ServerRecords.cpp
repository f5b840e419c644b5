/*
 * Builds the text of server records and of the device frames that some of them carry. Plain
 * records go through BuildServerRecord, and three kinds have builders of their own because their
 * layout differs. Register and waveform values are first turned into data bytes, then
 * BuildFrameText adds the header and checksum and writes each byte in decimal; BuildFrameRecord
 * can wrap the result. Input that does not fit a layout mostly raises EConvertError.
 */
#include "app/core/ServerRecords.h"

#include <cmath>
#include <cstdio>

#include "app/core/ClientRecords.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/ModbusRtu.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

void CheckField(const AnsiString& Field) {
  if (Field.find('\x01') != AnsiString::npos)
    throw EConvertError("A server record field holds the separator byte 0x01");
}

AnsiString Head(const char* Word, const char* Filler) { return AnsiString(Word) + Filler; }

} // namespace

AnsiString BuildServerRecord(TServerRecord Record, const TReplyFields& Fields) {
  const TServerRecordInfo& Info = ServerRecordInfo(Record);
  if (Record == TServerRecord::SayacAl || Record == TServerRecord::EnerjiAl ||
      Record == TServerRecord::Input)
    throw EConvertError(AnsiString("BuildServerRecord: \"") + Info.Word +
                        "\" has a builder of its own");
  // The count must match exactly, since one field more or less would shift where a reader expects
  // the trailer.
  if (int(Fields.size()) != Info.FieldCount)
    throw EConvertError(AnsiString("BuildServerRecord: \"") + Info.Word + "\" takes " +
                        IntToStr(Int64(Info.FieldCount)) + " fields");
  AnsiString Text = Info.Word;
  if (Info.FieldCount > 0) Text += FieldSeparator; // the words without fields take the trailer
  for (const AnsiString& F : Fields) {
    CheckField(F);
    Text += F;
    Text += FieldSeparator;
  }
  return Text + RecordTrailer;
}

AnsiString BuildReadoutRecord(const AnsiString& Readout) {
  return Head("sayacal", "\x01\x01\x01") + Readout;
}

AnsiString BuildFrameRecord(const AnsiString& FrameText) {
  return Head("enerjial", "\x01\x01\x01") + FrameText + RecordTrailer;
}

AnsiString BuildInputRecord(const AnsiString& Serial, const Integer (&Values)[7], Integer State) {
  CheckField(Serial);
  AnsiString Text = Head("input", "\x01") + Serial + FieldSeparator;
  // The seven values and the state share one field: values 1 to 7 with state 0 give
  // "1$2$3$4$5$6$7$0", and only then comes the separator.
  for (Integer V : Values) Text += IntToStr(Int64(V)) + "$";
  return Text + IntToStr(Int64(State)) + FieldSeparator + RecordTrailer;
}

AnsiString BuildFrameText(Byte Address, Byte Function, const std::vector<Byte>& Data) {
  if (Data.size() > 255) throw EConvertError("BuildFrameText: more than 255 data bytes");
  std::string Raw;
  Raw += char(Address);
  Raw += char(Function);
  Raw += char(Data.size());
  for (Byte B : Data) Raw += char(B);
  // The checksum covers the raw bytes, before any 3 is replaced below, and goes in low byte first.
  const Word Crc = ModbusCrc(Raw);
  Raw += char(Crc & 0xFF);
  Raw += char(Crc >> 8);
  AnsiString Text;
  for (size_t i = 0; i < Raw.size(); ++i) {
    const Byte B = Byte(Raw[i]);
    // Function and count bytes are replaced too: address 3, function 3 begins "3$199$239$".
    Text += (B == 3 && i > 0) ? AnsiString("199$239") : IntToStr(Int64(B));
    Text += '$';
  }
  return Text;
}

void EncodeRegister(int Register, double Value, Byte (&Bytes)[4]) {
  if (TDeviceRegisterTable::IsIntegerRegister(Register)) {
    // Checked before the cast, as converting NaN or a huge double to an integer is undefined.
    // Fractions are cut off and negatives wrap, so -1 becomes four bytes of 255.
    if (!std::isfinite(Value) || std::fabs(Value) > 4294967295.0)
      throw EConvertError("EncodeRegister: the value does not fit a 32-bit register");
    const uint32_t V = uint32_t(Int64(Value));
    for (int i = 0; i < 4; ++i) Bytes[i] = Byte(V >> (8 * i));
  } else {
    fb(Value, Bytes[0], Bytes[1], Bytes[2], Bytes[3]);
  }
}

AnsiString BuildRegisterFrame(Byte Address, int First, int Count, const double (&Values)[256]) {
  // 63 registers make 252 data bytes; 64 would make 256, too many for the one-byte count.
  if (First < 0 || Count < 0 || Count > 63 || First + Count > 256)
    throw EConvertError("BuildRegisterFrame: registers outside 0..255 or more than 63");
  std::vector<Byte> Data;
  for (int r = First; r < First + Count; ++r) {
    Byte B[4];
    EncodeRegister(r, Values[r], B);
    Data.insert(Data.end(), B, B + 4);
  }
  return BuildFrameText(Address, 3, Data);
}

AnsiString BuildWaveformFrame(Byte Address, const std::vector<int>& Samples) {
  std::vector<Byte> Data;
  for (int S : Samples) {
    if (S < -128 || S > 127)
      throw EConvertError("BuildWaveformFrame: a sample is not a signed byte");
    Data.push_back(Byte(S & 0xFF));
  }
  return BuildFrameText(Address, 3, Data);
}

AnsiString BuildEnergyItems(Integer Address, const std::vector<double>& Values) {
  AnsiString Text;
  char Item[16];
  for (size_t j = 0; j < Values.size(); ++j) {
    Int64 Thousandths = 0;
    if (j == 43) {
      Thousandths = Int64(Address) * 1000;
    } else {
      // Items 30 to 41 are multiplied by 3600 before the range check: 2.5 becomes 9000, then
      // 9000000 thousandths, written "$009000000".
      const double V = Values[j] * (j >= 30 && j <= 41 ? 3600 : 1);
      // Written as a negation so that NaN is refused as well.
      if (!(V >= 0 && V < 100000)) throw EConvertError("BuildEnergyItems: value out of range");
      Thousandths = std::llround(V * 1000);
    }
    // Catches 99999.9996, which rounds up to nine digits, and an address outside 0 to 99999.
    if (Thousandths < 0 || Thousandths > 99999999)
      throw EConvertError("BuildEnergyItems: value out of range");
    std::snprintf(Item, sizeof Item, "$0%08lld", static_cast<long long>(Thousandths));
    Text += Item;
  }
  return Text;
}
