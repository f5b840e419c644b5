/*
 * Computes how much inductive and capacitive energy went with the active energy between two
 * readings, and sorts each percentage into one of four classes, whose text and colour come from
 * one table.
 */
#include "app/core/EnergyRatio.h"

#include <cmath>

namespace {

// Text and font colour of each class, in TRatioClass order.
struct TClassLook {
  const char* Text; // Windows-1254
  Cardinal Color;
};
template <detail::Utf8Literal L> constexpr const char* A() {
  return detail::LiteralStorage<L>.Text;
}
constexpr TClassLook Looks[] = {
    {"NORMAL", 0x00FF00},      // clLime
    {A<"KRİTİK">(), 0x00FFFF}, // clYellow
    {"ALARM", 0xFF00FF},       // clFuchsia
    {"CEZA", 0x0000FF},        // clRed
};

TRatioClass Classify(double Ratio, double Kritik, double Alarm, double Ceza) {
  // The limits rise from Kritik to Ceza, so the highest is tested first; testing Kritik first
  // would give that class to a ratio of 25 as well.
  if (Ratio >= Ceza) return TRatioClass::Ceza;
  if (Ratio >= Alarm) return TRatioClass::Alarm;
  if (Ratio >= Kritik) return TRatioClass::Kritik;
  return TRatioClass::Normal; // also NaN, which no limit reaches
}

} // namespace

TEnergyRatios ComputeEnergyRatios(double Active1, double Active2, double Inductive1,
                                  double Inductive2, double Capacitive1, double Capacitive2) {
  TEnergyRatios Result;
  const double Active = Active2 - Active1;
  if (Active > 0) {
    // Active from 1000 to 1200 and inductive from 100 to 136 give 36 / 200 * 100 = 18, which
    // ClassifyInductive puts in Alarm.
    Result.Inductive = (Inductive2 - Inductive1) / Active * 100;
    Result.Capacitive = std::fabs((Capacitive2 - Capacitive1) / Active) * 100;
  }
  return Result;
}

TRatioClass ClassifyInductive(double Ratio) { return Classify(Ratio, 15, 17, 20); }
TRatioClass ClassifyCapacitive(double Ratio) { return Classify(Ratio, 10, 12, 15); }
TRatioClass ClassifyInductiveRounded(double Ratio) {
  // Under the default rounding mode 14.5 becomes 14 and stays Normal, while 19.5 becomes 20 and
  // reaches Ceza.
  return ClassifyInductive(std::nearbyint(Ratio));
}
TRatioClass ClassifyCapacitiveRounded(double Ratio) {
  return ClassifyCapacitive(std::nearbyint(Ratio));
}

AnsiString RatioClassText(TRatioClass Class) { return Looks[size_t(Class)].Text; }

Cardinal RatioClassColor(TRatioClass Class) { return Looks[size_t(Class)].Color; }
