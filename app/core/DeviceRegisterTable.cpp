/*
 * Keeps a value and four raw fields for each register of 250 addresses in two flat arrays, and
 * converts between register values and bytes. DecodeRegisterFrame unescapes the text, splits it at
 * "$" and turns each group of four fields into a value by one of two byte orders, storing value
 * and raw fields together. The register counter outlives the call, so a frame continues where the
 * previous one stopped unless SetCurrentRegister or Clear intervenes. StoreEnergyItems and
 * SetValue fill values alone and leave the raw fields, which RelayClockTexts reads, as they were.
 */
#include "app/core/DeviceRegisterTable.h"

#include <bit>
#include <cmath>
#include <string_view>

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(ERegisterTableError, Exception)

namespace {

// Replaces every "$199$239" by "$3", left to right.
std::string UnescapeFrame(std::string_view Text) {
  static constexpr std::string_view Escape = "$199$239";
  std::string Out;
  Out.reserve(Text.size());
  size_t Pos = 0;
  while (true) {
    const size_t Hit = Text.find(Escape, Pos);
    if (Hit == std::string_view::npos) break;
    Out.append(Text.substr(Pos, Hit - Pos));
    Out += "$3";
    // The search resumes behind the match, so inserted text is never scanned again. "1$199$239$4$"
    // becomes "1$3$4$", and the byte count later applies to the fields after this replacement.
    Pos = Hit + Escape.size();
  }
  Out.append(Text.substr(Pos));
  return Out;
}

// Reads "$"-terminated fields from the front of a frame text; the last field may lack its "$".
class TFrameFields {
public:
  explicit TFrameFields(std::string_view Text) : FText(Text) {}
  bool AtEnd() const { return FPos >= FText.size(); }
  std::string_view Next() {
    if (AtEnd()) return {};
    const size_t Dollar = FText.find('$', FPos);
    const size_t End = Dollar == std::string_view::npos ? FText.size() : Dollar;
    std::string_view Field = FText.substr(FPos, End - FPos);
    FPos = Dollar == std::string_view::npos ? FText.size() : Dollar + 1;
    return Field;
  }

private:
  std::string_view FText;
  size_t FPos = 0;
};

Integer FieldOrAbort(std::string_view Field) {
  Integer Value = 0;
  if (!TryStrToInt(AnsiString(Field), Value)) Abort();
  return Value;
}

} // namespace

TDeviceRegisterTable::TDeviceRegisterTable()
    : FValues(size_t(MaxAddress) * RegisterCount, -1.0),
      FRawBytes(size_t(MaxAddress) * RegisterCount * 4, -1) {}

void TDeviceRegisterTable::Check(int Address, int Register, const char* Call) const {
  if (Address < MinAddress || Address > MaxAddress || Register < 0 || Register >= RegisterCount)
    throw ERegisterTableError(AnsiString("TDeviceRegisterTable::") + Call + ": address " +
                              IntToStr(Int64(Address)) + ", register " + IntToStr(Int64(Register)) +
                              " lies outside the table");
}

double TDeviceRegisterTable::Value(int Address, int Register) const {
  Check(Address, Register, "Value");
  return FValues[Slot(Address, Register)];
}

void TDeviceRegisterTable::SetValue(int Address, int Register, double Value) {
  Check(Address, Register, "SetValue");
  FValues[Slot(Address, Register)] = Value;
}

Integer TDeviceRegisterTable::RawByte(int Address, int Register, int Index) const {
  Check(Address, Register, "RawByte");
  if (Index < 0 || Index > 3)
    throw ERegisterTableError("TDeviceRegisterTable::RawByte: index " + IntToStr(Int64(Index)) +
                              " is not 0..3");
  return FRawBytes[Slot(Address, Register) * 4 + size_t(Index)];
}

bool TDeviceRegisterTable::HasValue(int Address, int Register) const {
  Check(Address, Register, "HasValue");
  // A decoded -1.0 (bytes 191, 128, 0, 0) equals the reset mark, so the first raw field decides
  // whether it was really received.
  return FValues[Slot(Address, Register)] != -1.0 || FRawBytes[Slot(Address, Register) * 4] != -1;
}

void TDeviceRegisterTable::SetRawBytes(int Address, int Register, const Integer (&Fields)[4]) {
  Check(Address, Register, "SetRawBytes");
  for (int i = 0; i < 4; ++i) FRawBytes[Slot(Address, Register) * 4 + size_t(i)] = Fields[i];
}

void TDeviceRegisterTable::ResetAddress(int Address) {
  Check(Address, 0, "ResetAddress");
  for (int r = 0; r < RegisterCount; ++r) {
    FValues[Slot(Address, r)] = -1.0;
    for (int i = 0; i < 4; ++i) FRawBytes[Slot(Address, r) * 4 + size_t(i)] = -1;
  }
}

void TDeviceRegisterTable::Clear() {
  std::fill(FValues.begin(), FValues.end(), -1.0);
  std::fill(FRawBytes.begin(), FRawBytes.end(), -1);
  FCurrentRegister = 0;
}

bool TDeviceRegisterTable::IsIntegerRegister(int Register) {
  switch (Register) {
  case 35:
  case 52:
  case 77:
  case 78:
  case 79:
  case 80:
  case 81:
  case 82:
  case 100:
  case 101:
  case 102:
  case 109:
  case 110:
  case 111:
  case 112: return true;
  default: return false;
  }
}

std::vector<TFrameGroup> TDeviceRegisterTable::DecodeRegisterFrame(const AnsiString& Text) {
  std::vector<TFrameGroup> Stored;
  // If decoding aborts, this list is lost with the exception, although the registers already
  // filled keep their new values.
  DecodeRegisterFrame(Text, Stored);
  return Stored;
}

void TDeviceRegisterTable::DecodeRegisterFrame(const AnsiString& Text,
                                               std::vector<TFrameGroup>& Stored) {
  const std::string Frame = UnescapeFrame(Text);
  TFrameFields Fields(Frame);
  Fields.Next();               // the address, never read: the table row is always address 1
  FieldOrAbort(Fields.Next()); // the function code, checked but not used
  const Integer ByteCount = FieldOrAbort(Fields.Next());
  // Integer division drops an incomplete group: a byte count of 10 decodes 2 groups, and one below
  // 4 decodes none.
  const Integer Groups = ByteCount / 4;
  Integer Previous[4] = {0, 0, 0, 0};
  for (Integer g = 0; g < Groups; ++g) {
    // A register outside the table ends the frame: nothing beyond row 255 exists.
    if (FCurrentRegister < 0 || FCurrentRegister >= RegisterCount) break;
    TFrameGroup Group;
    // When the text ends early, missing fields repeat the previous group's at the same position,
    // or 0 in the first group. With byte count 8 and data 1, 2, 3, 4, 5, the second group becomes
    // 5, 2, 3, 4.
    for (int i = 0; i < 4; ++i)
      Group.Fields[i] = Fields.AtEnd() ? Previous[i] : FieldOrAbort(Fields.Next());
    const Integer* f = Group.Fields;
    if (IsIntegerRegister(FCurrentRegister)) {
      // Widening to Int64 first keeps the products from overflowing Integer; fields 1, 2, 0, 0
      // give 513 and four times 255 gives 4294967295.
      Group.Value =
          double(Int64(f[0]) + Int64(f[1]) * 256 + Int64(f[2]) * 65536 + Int64(f[3]) * 16777216);
    } else {
      // Only the low 8 bits of a field enter the single, while the raw fields are kept as parsed.
      // Fields 66, 200, 0, 0 form 0x42C80000, which is 100.0.
      Group.Value = double(DecodeSingleBytes(Byte(f[0] & 0xFF), Byte(f[1] & 0xFF),
                                             Byte(f[2] & 0xFF), Byte(f[3] & 0xFF)));
    }
    SumSingleBits(Byte(f[0] & 0xFF), Byte(f[1] & 0xFF), Byte(f[2] & 0xFF), Byte(f[3] & 0xFF),
                  Group.BitSum);
    Group.Register = FCurrentRegister;
    FValues[Slot(1, FCurrentRegister)] = Group.Value;
    SetRawBytes(1, FCurrentRegister, Group.Fields);
    for (int i = 0; i < 4; ++i) Previous[i] = Group.Fields[i];
    ++FCurrentRegister;
    Stored.push_back(Group);
  }
}

bool TDeviceRegisterTable::StoreEnergyItems(const TEnergyItems& Items) {
  if (Items.Values.empty() || Items.Address < MinAddress || Items.Address > MaxAddress)
    return false;
  // Items beyond register 255 are dropped; with fewer than 256 items the remaining registers keep
  // their old values.
  const size_t Count = std::min<size_t>(Items.Values.size(), RegisterCount);
  for (size_t j = 0; j < Count; ++j) FValues[Slot(Items.Address, int(j))] = Items.Values[j];
  return true;
}

TRelayClock RelayClockTexts(const TDeviceRegisterTable& Table, int Address) {
  const auto F = [&](int Register, int Index) { return Table.RawByte(Address, Register, Index); };
  TRelayClock Clock;
  Clock.Time =
      IntToStr(Int64(F(0, 2))) + ":" + IntToStr(Int64(F(0, 1))) + ":" + IntToStr(Int64(F(0, 0)));
  Clock.Date = IntToStr(Int64(F(0, 3))) + "." + IntToStr(Int64(F(1, 2))) + "." +
               IntToStr(Int64(2000 + Int64(F(1, 3))));
  return Clock;
}

Extended DecodeSingleBytes(Byte b1, Byte b2, Byte b3, Byte b4) {
  const uint32_t Bits =
      (uint32_t(b1) << 24) | (uint32_t(b2) << 16) | (uint32_t(b3) << 8) | uint32_t(b4);
  if (((Bits >> 23) & 0xFF) == 0xFF) return 0.0L; // no infinity or NaN reaches the displays
  const float Single = std::bit_cast<float>(Bits);
  if (Single == 0.0f) return 0.0L;
  return Extended(Single);
}

void SumSingleBits(Byte b1, Byte b2, Byte b3, Byte b4, double& Value) {
  const uint32_t Mantissa = ((uint32_t(b2) & 0x7F) << 16) | (uint32_t(b3) << 8) | uint32_t(b4);
  Extended Fraction = std::ldexp(Extended(Mantissa), -23);
  // The modulo removes the sign bit that doubling b1 pushed up to 256. For 66, 200, 0, 0 e is 133
  // and the fraction 0.5625, so the result is 1.5625 x 2^6 = 100.
  const int e = (b1 * 2 + b2 / 128) % 256;
  if (e != 0) Fraction += 1;
  Extended Result = std::ldexp(Fraction, e - 127);
  if (b1 & 0x80) Result = -Result;
  Value = double(Result);
}

AnsiString ByteToBits(int n) {
  AnsiString Bits;
  // Stops at the leading digit, which is added after the loop, so 0 still yields a digit: 6
  // collects "10", then becomes "110" and is padded to "00000110".
  while (n > 1) {
    Bits.insert(Bits.begin(), char('0' + n % 2));
    n /= 2;
  }
  Bits.insert(0, IntToStr(Int64(n)));
  while (Bits.size() < 8) Bits.insert(Bits.begin(), '0');
  return Bits;
}

void SplitRegisterBytes(double Value, Byte& b0, Byte& b1, Byte& b2, Byte& b3) {
  // The limit sits just below 2^63, about 9.22e18, so the conversion to Int64 stays defined.
  if (!std::isfinite(Value) || std::fabs(Value) >= 9.2e18)
    throw ERegisterTableError("SplitRegisterBytes: the value does not fit a 64-bit integer");
  Int64 v = Int64(std::nearbyint(Value)); // ties to even under the default rounding mode
  Byte* Out[4] = {&b0, &b1, &b2, &b3};
  for (int i = 0; i < 4; ++i) {
    *Out[i] = Byte(v % 256); // the low 8 bits, also of a negative remainder
    // Subtracting the stored byte makes the division exact, so negative values carry on as two's
    // complement: -1 gives 255 and stays -1 for the next round.
    v = (v - *Out[i]) / 256;
  }
}
