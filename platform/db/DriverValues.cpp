// Values between the database cursors and the datasets.

#include "platform/db/DriverValues.h"

#include <cstdint>
#include <cstring>

#include "platform/db/RowStore.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

namespace detail {

// Goes by way of WideString, since AnsiToWide and WideToUtf8 meet there; FromDriver takes the same
// two steps backwards.
std::string ToDriver(const AnsiString& S) { return WideToUtf8(AnsiToWide(S)); }
AnsiString FromDriver(std::string_view S) { return WideToAnsi(Utf8ToWide(S)); }

void PutDriverText(TRowStore& S, int Row, int Col, TFieldType Type, const char* P, size_t N) {
  switch (Type) {
  case ftBCD:
    // PutInt takes the raw Currency integer, the same form that the Currency row of FixedOps
    // stores and reads back with FromRaw, so the amount never passes through a double.
    S.PutInt(Row, Col, VarFMTBcdCreate(StrToBcd(Trim(AnsiString(P, N)))).AsCurrency().Value);
    return;
  case ftFMTBcd: S.Put(Row, Col, VarFMTBcdCreate(StrToBcd(Trim(AnsiString(P, N))))); return;
  case ftWideString: S.Put(Row, Col, Variant(Utf8ToWide(std::string_view(P, N)))); return;
  case ftBlob: S.Put(Row, Col, Variant(AnsiString(P, N))); return;
  case ftMemo: S.Put(Row, Col, Variant(FromDriver(std::string_view(P, N)))); return;
  default: break;
  }
  // ASCII goes as it is; the test takes eight bytes at a time.
  bool ascii = true;
  size_t i = 0;
  for (; ascii && i + 8 <= N; i += 8) {
    uint64_t w;
    // P + i may lie at any address, so the bytes are copied into w rather than read through a cast
    // pointer.
    std::memcpy(&w, P + i, 8);
    // A byte of 0x80 or more has its top bit set, and the mask keeps just those eight bits. With N
    // = 11 this loop tests bytes 0 to 7 and the next one bytes 8 to 10.
    ascii = (w & 0x8080808080808080ull) == 0;
  }
  for (; ascii && i < N; ++i) ascii = static_cast<unsigned char>(P[i]) < 0x80;
  if (ascii) {
    S.PutText(Row, Col, P, N);
    return;
  }
  AnsiString a = FromDriver(std::string_view(P, N));
  S.PutText(Row, Col, a.data(), a.size());
}

bool TryDateTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second,
                   unsigned long Fraction, bool TimeOnly, TDateTime& Out) {
  // Checked before the Word casts below, which would wrap: an hour of 65537 would become 1 and
  // pass as a real time.
  auto word = [](int V) { return V >= 0 && V <= 0xFFFF; };
  if (!word(Hour) || !word(Minute) || !word(Second)) return false;
  TDateTime d = 0, t = 0;
  if (!TimeOnly && (!word(Year) || !word(Month) || !word(Day) ||
                    !TryEncodeDate(Word(Year), Word(Month), Word(Day), d)))
    return false;
  // Nanoseconds are cut to whole milliseconds, not rounded: 123456789 gives 123. With TimeOnly the
  // date parts are not looked at and d stays 0.
  if (!TryEncodeTime(Word(Hour), Word(Minute), Word(Second), Word(Fraction / 1000000u % 1000u), t))
    return false;
  // A TDateTime before its day zero counts days downwards, yet its fraction still runs forwards
  // through the day. Day -1 at 06:00 is therefore -1 - 0.25 = -1.25; adding would give -0.75,
  // another day.
  Out = d + (d < 0 ? -t : t);
  return true;
}

void CheckStorableText(const Variant& V, TFieldType Type, const AnsiString& What,
                       TComponent* Component) {
  if (Type == ftBlob || Type == ftBytes || Type == ftVarBytes || Type == ftGraphic) return;
  TVarType t = VarType(V) & varTypeMask;
  bool nul = false;
  // Wide text is searched in 16-bit units, so a character such as U+0100, which has one zero byte,
  // is not taken for a NUL.
  if (t == varOleStr) nul = V.AsWideString().find(char16_t(0)) != WideString::npos;
  else if (VarIsStr(V)) nul = V.AsString().find('\0') != AnsiString::npos;
  if (nul)
    DatabaseError("The text of " + What +
                      " holds a NUL character, which the database cannot keep; remove it first",
                  Component);
}

} // namespace detail
