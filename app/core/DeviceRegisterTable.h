#pragma once
// The device register table and the codec of device frames.
//
// A device frame arrives as text: the frame's bytes in decimal, each followed by "$" (address,
// function code, byte count n, then n data bytes in groups of four, then anything, such as two
// check bytes, which is ignored). Each group fills one register of address 1, the row of the
// selected device, starting at CurrentRegister. The integer registers hold little-endian 32-bit
// integers; all others big-endian IEEE-754 singles.

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

DECLARE_EXCEPTION(ERegisterTableError, Exception)

// One decoded group, for the diagnostic line of the device data form.
struct TFrameGroup {
  Integer Register = 0;   // the register it was stored in
  double Value = 0;       // the value stored
  double BitSum = 0;      // SumSingleBits of the same four fields
  Integer Fields[4] = {}; // the fields as parsed
};

// Items of a "cihazenerji" record: Values is empty when the record held fewer than 45 items.
struct TEnergyItems {
  Integer Address = 0;        // the integer formed by the first five characters of item 43
  std::vector<double> Values; // register j of that address := Values[j]
};

class TDeviceRegisterTable {
public:
  static constexpr int MinAddress = 1;
  static constexpr int MaxAddress = 250;
  static constexpr int RegisterCount = 256;

  TDeviceRegisterTable(); // every value -1.0, every raw field -1, CurrentRegister 0

  // Accessors raise ERegisterTableError for an address outside 1..250, a register outside 0..255
  // or a raw index outside 0..3.
  double Value(int Address, int Register) const;
  void SetValue(int Address, int Register, double Value);
  Integer RawByte(int Address, int Register, int Index) const;
  void SetRawBytes(int Address, int Register, const Integer (&Fields)[4]);

  // The register the next decoded group fills; advanced by one per group.
  Integer CurrentRegister() const { return FCurrentRegister; }
  void SetCurrentRegister(Integer Value) { FCurrentRegister = Value; }

  // False for a register never read since the address was reset: its value is the -1.0 the
  // reset left and no frame gave it raw fields. Such a register has nothing to show.
  bool HasValue(int Address, int Register) const;

  // All 256 values of the address to -1.0 and their raw fields to -1.
  void ResetAddress(int Address);
  void Clear(); // every address, and CurrentRegister := 0

  static bool IsIntegerRegister(int Register);

  // Decodes one frame text into address 1 from CurrentRegister on. The first field (the address)
  // is skipped unread, "$199$239" stands for "$3". Raises EAbort at the first field that is not a
  // decimal integer; groups stored before it stay stored. Groups that would fall outside
  // registers 0..255 are not stored and end the decoding. Returns the groups stored.
  std::vector<TFrameGroup> DecodeRegisterFrame(const AnsiString& Text);
  // The same, appending each group to Stored as it is stored: after an EAbort, Stored still
  // holds the groups stored before the malformed field (their diagnostic lines are due too).
  void DecodeRegisterFrame(const AnsiString& Text, std::vector<TFrameGroup>& Stored);

  // Stores the items of a "cihazenerji" record in the address they name. Returns false and stores
  // nothing when there are no values or the address lies outside 1..250.
  bool StoreEnergyItems(const TEnergyItems& Items);

private:
  void Check(int Address, int Register, const char* Call) const;
  static size_t Slot(int Address, int Register) {
    return size_t(Address - MinAddress) * RegisterCount + size_t(Register);
  }
  std::vector<double> FValues;    // MaxAddress x RegisterCount, by Slot
  std::vector<Integer> FRawBytes; // four per slot
  Integer FCurrentRegister = 0;
};

// The clock of the overcurrent relay, from the raw fields of registers 0 and 1 of an address:
// time "h:m:s" from fields 2, 1, 0 of register 0; date "d.m.yyyy" from field 3 of register 0,
// field 2 of register 1 and the year 2000 + field 3 of register 1. Fields are written in decimal
// as they stand.
struct TRelayClock {
  AnsiString Time;
  AnsiString Date;
};
TRelayClock RelayClockTexts(const TDeviceRegisterTable& Table, int Address = 1);

// The exact value of the single whose most significant byte is b1; an exponent of all ones gives
// 0.0 and a zero of either sign gives +0.0.
Extended DecodeSingleBytes(Byte b1, Byte b2, Byte b3, Byte b4);
// The diagnostic second decoding: sum of the mantissa bits times 2^(e-127), with the implicit one
// only when e is not 0, so an exponent of 255 gives 2^128 x (1 + fraction).
void SumSingleBits(Byte b1, Byte b2, Byte b3, Byte b4, double& Value);
// n in binary, most significant digit first, padded with "0" to at least 8 digits.
AnsiString ByteToBits(int n);
// An integer register's value rounded (ties to even) and split into four bytes, b0 least
// significant; -1.0 gives 255, 255, 255, 255. Raises ERegisterTableError for a value that is not
// finite or does not fit a 64-bit integer.
void SplitRegisterBytes(double Value, Byte& b0, Byte& b1, Byte& b2, Byte& b3);
