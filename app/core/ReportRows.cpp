#include "app/core/ReportRows.h"

#include "platform/rtl/SysUtils.h"

namespace {
// A ratio text as a percentage; false for an empty text or one that is not a number, which
// must not raise while a row is being painted.
bool Percent(const AnsiString& Text, const TFormatSettings& Settings, double& Value) {
  if (Text.empty() || !TryStrToFloat(Text, Value, Settings)) return false;
  Value *= 100;
  return true;
}
} // namespace

TRatioClass ReportRowClass(const AnsiString& InductiveText, const AnsiString& CapacitiveText,
                           const TFormatSettings& Settings) {
  TRatioClass result = TRatioClass::Normal;
  double x = 0;
  if (Percent(InductiveText, Settings, x)) result = ClassifyInductive(x);
  if (Percent(CapacitiveText, Settings, x)) {
    const TRatioClass capacitive = ClassifyCapacitive(x);
    if (capacitive != TRatioClass::Normal) result = capacitive;
  }
  return result;
}

AnsiString ReportWorkbookName(const AnsiString& ProgramFolder, TDateTime Day,
                              const TFormatSettings& Settings) {
  return ProgramFolder + DateToStr(Day, Settings) + "Tüketim.xls"_a;
}
