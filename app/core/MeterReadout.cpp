/*
 * Extracts captions from a meter's readout text by searching it for each code of a fixed table and
 * cutting the value that follows. The main and detail tables share one template, Read, and differ
 * only in their rows. The results are pairs of display name and caption for the caller to apply; a
 * code that is absent yields no pair, so its display is not touched. Separate helpers turn the
 * total captions into percentages.
 */
#include "app/core/MeterReadout.h"

#include "platform/rtl/SysUtils.h"

namespace {

// How the value after a code is delimited: a fixed number of characters, everything up to the
// closing parenthesis, or a single digit translated into a word. CoverCount alone is measured from
// the start of the code instead of from its end.
enum class TWidth { Fixed, ToParen, Day, Battery, CoverCount };

// One table row. Code includes the opening parenthesis, so the value starts right after it; Width
// is used only by Fixed rows.
struct TCode {
  const char* Code;
  TWidth Kind;
  int Width;
  const char* Display;
};

constexpr TCode MainCodes[] = {
    {"1.8.0(", TWidth::Fixed, 9, "Rzsycakttop"}, {"5.8.0(", TWidth::Fixed, 9, "Rzsycindtop"},
    {"8.8.0(", TWidth::Fixed, 9, "Rzsyckaptop"}, {"1.8.1(", TWidth::Fixed, 9, "RzsycT1"},
    {"1.8.2(", TWidth::Fixed, 9, "RzsycT2"},     {"1.8.3(", TWidth::Fixed, 9, "RzsycT3"},
    {"0.0.0(", TWidth::Fixed, 8, "Sayacserino"},
};

// Row order is the order of the results. "96.71(" stands here twice because one readout line fills
// two displays, a date and a count; both rows find the same occurrence.
constexpr TCode DetailCodes[] = {
    {"1.8.0(", TWidth::Fixed, 9, "tplaktif"},
    {"5.8.0(", TWidth::Fixed, 9, "tplinduktif"},
    {"8.8.0(", TWidth::Fixed, 9, "tplkapasitif"},
    {"1.8.1(", TWidth::Fixed, 9, "t1ak"},
    {"1.8.2(", TWidth::Fixed, 9, "t2ak"},
    {"1.8.3(", TWidth::Fixed, 9, "t3ak"},
    {"5.8.1(", TWidth::Fixed, 9, "t1ind"},
    {"5.8.2(", TWidth::Fixed, 9, "t2ind"},
    {"5.8.3(", TWidth::Fixed, 9, "t3ind"},
    {"8.8.1(", TWidth::Fixed, 9, "t1kap"},
    {"8.8.2(", TWidth::Fixed, 9, "t2kap"},
    {"8.8.3(", TWidth::Fixed, 9, "t3kap"},
    {"0.9.1(", TWidth::Fixed, 8, "sycsaat"},
    {"0.9.2(", TWidth::Fixed, 8, "syctarih"},
    {"0.9.5(", TWidth::Day, 1, "sycgun"},
    {"96.1.3(", TWidth::Fixed, 8, "uretimtarihi"},
    {"96.2.5(", TWidth::Fixed, 8, "kalibtarihi"},
    {"96.2.2(", TWidth::Fixed, 14, "tarifedegistarihi"},
    {"96.70(", TWidth::Fixed, 14, "govdetarihi"},
    {"96.71(", TWidth::Fixed, 14, "klemenstarihi"},
    {"96.71(", TWidth::CoverCount, 2, "klemesacilmaadedi"},
    {"0.8.0(", TWidth::Fixed, 2, "enyuksekolcu"},
    {"0.1.0(", TWidth::Fixed, 2, "demansifilanma"},
    {"96.6.1(", TWidth::Battery, 1, "pildurumu"},
    {"96.7.0(", TWidth::ToParen, 0, "ucfazbirdenkesilme"},
    {"96.7.1(", TWidth::ToParen, 0, "faz1kesilme"},
    {"96.7.2(", TWidth::ToParen, 0, "faz2kesilme"},
    {"96.7.3(", TWidth::ToParen, 0, "faz3kesilme"},
    {"96.77.4(", TWidth::ToParen, 0, "gerilimuyari"},
    {"96.77.5(", TWidth::ToParen, 0, "akimuyari"},
};

// An empty result means the digit names no day, and Read then leaves the display out.
AnsiString DayName(char Digit) {
  switch (Digit) {
  case '1': return "Pazartesi";
  case '2': return "Salı"_a;
  case '3': return "Çarşamba"_a;
  case '4': return "Perşembe"_a;
  case '5': return "Cuma";
  case '6': return "Cumartesi";
  case '7': return "Pazar";
  }
  return AnsiString();
}

// Each code is searched from the start of the text, so the order of lines in the readout does not
// matter. The array reference lets N follow the table, and rows can be added without a separate
// count.
template <size_t N>
std::vector<TReadoutDisplay> Read(const TCode (&Codes)[N], const AnsiString& Text) {
  std::vector<TReadoutDisplay> Result;
  for (const TCode& C : Codes) {
    const size_t At = Text.find(C.Code);
    if (At == AnsiString::npos) continue;
    // For "1.8.0(" found at 10, the value starts at 10 + 6 = 16.
    const size_t Value = At + std::char_traits<char>::length(C.Code);
    const auto Slice = [&](size_t From, size_t Count) {
      // substr throws when its start lies past the end, so a readout cut short gives an empty
      // caption here; one cut inside the value gives the characters that are there.
      return From >= Text.size() ? AnsiString() : Text.substr(From, Count);
    };
    switch (C.Kind) {
    case TWidth::Fixed: Result.push_back({C.Display, Slice(Value, size_t(C.Width))}); break;
    case TWidth::CoverCount:
      // The count stands in the second parenthesis: 22 characters after the code's start.
      Result.push_back({C.Display, Slice(At + 22, 2)});
      break;
    case TWidth::ToParen: {
      // Without a closing parenthesis the caption is empty, yet the pair is still returned, so the
      // display is blanked rather than left alone.
      const size_t Close = Text.find(')', Value);
      Result.push_back({C.Display, Close == AnsiString::npos ? AnsiString()
                                                             : Text.substr(Value, Close - Value)});
      break;
    }
    case TWidth::Day: {
      // The '\0' stands in for a missing character and matches no day.
      const AnsiString Name = DayName(Value < Text.size() ? Text[Value] : '\0');
      if (!Name.empty()) Result.push_back({C.Display, Name});
      break;
    }
    case TWidth::Battery:
      if (Value < Text.size() && Text[Value] == '1') Result.push_back({C.Display, "DOLU"});
      if (Value < Text.size() && Text[Value] == '0') Result.push_back({C.Display, "BOŞ"_a});
      break;
    }
  }
  return Result;
}

} // namespace

std::vector<TReadoutDisplay> ReadMainReadout(const AnsiString& Text) {
  return Read(MainCodes, Text);
}

std::vector<TReadoutDisplay> ReadDetailReadout(const AnsiString& Text) {
  return Read(DetailCodes, Text);
}

// The pointers refer to string literals in the tables, so they stay valid for the whole run.
std::vector<const char*> ReadoutDisplayNames(bool Detail) {
  std::vector<const char*> Names;
  if (Detail)
    for (const TCode& C : DetailCodes) Names.push_back(C.Display);
  else
    for (const TCode& C : MainCodes) Names.push_back(C.Display);
  return Names;
}

AnsiString ReadoutCommaCaption(const AnsiString& Caption) {
  AnsiString Result = Caption;
  // Only the first dot changes: "12.5" becomes "12,5", while "1.2.3" becomes "1,2.3".
  const size_t Dot = Result.find('.');
  if (Dot != AnsiString::npos) Result[Dot] = ',';
  return Result;
}

bool ReadoutTotalRatios(const AnsiString& Active, const AnsiString& Inductive,
                        const AnsiString& Capacitive, char DecimalSep, double& InductivePercent,
                        double& CapacitivePercent) {
  // This compares text, not value: only exactly eight zeros stop here, and other spellings of zero
  // go on to be parsed.
  if (Capacitive == "00000000") return false;
  double A = 0, I = 0, C = 0;
  TFormatSettings Settings;
  Settings.DecimalSeparator = DecimalSep;
  // A is tested last, once it has been parsed, which keeps the divisions below from dividing by
  // zero. On any failure both outputs keep their former values.
  if (!TryStrToFloat(ReadoutCommaCaption(Active), A, Settings) ||
      !TryStrToFloat(ReadoutCommaCaption(Inductive), I, Settings) ||
      !TryStrToFloat(ReadoutCommaCaption(Capacitive), C, Settings) || A == 0)
    return false;
  // With totals of 200 active, 30 inductive and 10 capacitive the results are 15 and 5.
  InductivePercent = I / A * 100;
  CapacitivePercent = C / A * 100;
  return true;
}
