// The settings a printer's properties dialog edits (sides, colour, print quality, paper, tray,
// copies): what the printer's capabilities offer for each, how each DEVMODE value is named in
// IPP, and the job options that carry the settings which are not part of the medium.

#include <algorithm>

#include "platform/print/Print_internal.h"

// ---------------------------------------------------------------------------------------------
// The printer's capabilities

namespace detail {
namespace {
bool Listed(const std::vector<std::string>& List, const std::string& Keyword) {
  return std::find(List.begin(), List.end(), Keyword) != List.end();
}
} // namespace

bool TPrinterCaps::OffersSides(const std::string& Keyword) const { return Listed(Sides, Keyword); }
bool TPrinterCaps::OffersColorMode(const std::string& Keyword) const {
  return Listed(ColorModes, Keyword);
}
bool TPrinterCaps::OffersQuality(int Quality) const {
  return std::find(Qualities.begin(), Qualities.end(), Quality) != Qualities.end();
}
bool TPrinterCaps::Duplex() const {
  return OffersSides("two-sided-long-edge") || OffersSides("two-sided-short-edge");
}
bool TPrinterCaps::Color() const { return OffersColorMode("color"); }

// ---------------------------------------------------------------------------------------------
// DEVMODE values and IPP keywords

namespace {
const struct {
  short Duplex;
  const char* Sides;
} SidesTable[] = {
    {DMDUP_SIMPLEX, "one-sided"},
    {DMDUP_VERTICAL, "two-sided-long-edge"},
    {DMDUP_HORIZONTAL, "two-sided-short-edge"},
};
const struct {
  short Color;
  const char* Mode;
} ColorTable[] = {
    {DMCOLOR_MONOCHROME, "monochrome"},
    {DMCOLOR_COLOR, "color"},
};
const struct {
  short PrintQuality;
  int Quality;
} QualityTable[] = {
    {DMRES_DRAFT, 3},
    {DMRES_MEDIUM, 4},
    {DMRES_HIGH, 5},
};
} // namespace

std::string SidesOfDuplex(short Duplex) {
  for (const auto& e : SidesTable)
    if (e.Duplex == Duplex) return e.Sides;
  return "";
}

short DuplexOfSides(const std::string& Sides) {
  for (const auto& e : SidesTable)
    if (Sides == e.Sides) return e.Duplex;
  return 0;
}

std::string ColorModeOfColor(short Color) {
  for (const auto& e : ColorTable)
    if (e.Color == Color) return e.Mode;
  return "";
}

short ColorOfColorMode(const std::string& Mode) {
  for (const auto& e : ColorTable)
    if (Mode == e.Mode) return e.Color;
  return 0;
}

int QualityOfPrintQuality(short PrintQuality) {
  // The class library's low quality is the printer's draft.
  if (PrintQuality == DMRES_LOW) return 3;
  for (const auto& e : QualityTable)
    if (e.PrintQuality == PrintQuality) return e.Quality;
  return 0;
}

short PrintQualityOfQuality(int Quality) {
  for (const auto& e : QualityTable)
    if (e.Quality == Quality) return e.PrintQuality;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// What a properties dialog offers

namespace {
// The default: the printer's when it is among the choices, else the first choice.
void SetDefault(TPrinterSetting& S, short Preferred) {
  if (S.Choices.empty()) return;
  S.Default = S.Offers(Preferred) ? Preferred : S.Choices.front().Value;
}
} // namespace

TPrinterChoices ChoicesOf(const TPrinterCaps& Caps) {
  TPrinterChoices c;
  // One side is always possible; the two-sided ways only as the printer lists them.
  c.Duplex.Choices.push_back({DMDUP_SIMPLEX, ""});
  for (short d : {DMDUP_VERTICAL, DMDUP_HORIZONTAL})
    if (Caps.OffersSides(SidesOfDuplex(d))) c.Duplex.Choices.push_back({d, ""});
  SetDefault(c.Duplex, DuplexOfSides(Caps.DefaultSides));
  // The colour modes a DEVMODE can name; a printer listing none of them prints as it is.
  for (const auto& e : ColorTable)
    if (Caps.OffersColorMode(e.Mode)) c.Color.Choices.push_back({e.Color, ""});
  if (c.Color.Choices.empty())
    c.Color.Choices.push_back({Caps.Color() ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME, ""});
  // A default without a DEVMODE value ("auto") prints in colour where the printer can.
  const short color = ColorOfColorMode(Caps.DefaultColorMode);
  SetDefault(c.Color, color ? color : Caps.Color() ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME);
  for (const auto& e : QualityTable)
    if (Caps.OffersQuality(e.Quality)) c.Quality.Choices.push_back({e.PrintQuality, ""});
  SetDefault(c.Quality, PrintQualityOfQuality(Caps.DefaultQuality ? Caps.DefaultQuality : 4));
  short defaultPaper = 0;
  for (const auto& m : Caps.Media) {
    c.Paper.Choices.push_back({PaperIdOf(m), ToAnsi(PaperName(m), 63)});
    if (m.Key == Caps.DefaultMedium) defaultPaper = PaperIdOf(m);
  }
  SetDefault(c.Paper, defaultPaper);
  for (const auto& s : Caps.Sources)
    c.Source.Choices.push_back({BinIdOf(s), ToAnsi(BinName(s), 23)});
  SetDefault(c.Source, Caps.DefaultSource.empty() ? 0 : BinIdOf(Caps.DefaultSource));
  c.MaxCopies = std::max(1, Caps.MaxCopies);
  c.DefaultCopies = std::clamp(Caps.DefaultCopies, 1, c.MaxCopies);
  return c;
}

// ---------------------------------------------------------------------------------------------
// Job options

std::vector<std::pair<std::string, std::string>> SettingJobOptions(const TPrinterCaps& Caps,
                                                                   const DEVMODE& M) {
  std::vector<std::pair<std::string, std::string>> o;
  // A printer that lists no sides takes no sides option (it prints one side).
  if (const std::string sides = SidesOfDuplex(M.dmDuplex); Caps.OffersSides(sides))
    o.emplace_back("sides", sides);
  if (const std::string mode = ColorModeOfColor(M.dmColor); Caps.OffersColorMode(mode))
    o.emplace_back("print-color-mode", mode);
  // A resolution in dots per inch asks for no quality: the printer's default stands.
  if (const int quality = QualityOfPrintQuality(M.dmPrintQuality);
      quality && Caps.OffersQuality(quality))
    o.emplace_back("print-quality", std::to_string(quality));
  return o;
}

} // namespace detail

using namespace detail;

bool TPrinterSetting::Offers(short Value) const {
  return std::any_of(Choices.begin(), Choices.end(),
                     [Value](const TPrinterChoice& C) { return C.Value == Value; });
}

BOOL GetPrinterChoices(const char* PrinterName, TPrinterChoices& Choices) {
  TPrinterRecord p;
  if (!FindPrinter(PrinterName, p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return 0;
  }
  const TPrinterCaps* caps = CapsOf(p);
  if (!caps) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  Choices = ChoicesOf(*caps);
  return 1;
}
