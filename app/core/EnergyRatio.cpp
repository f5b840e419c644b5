#include "app/core/EnergyRatio.h"

#include <cmath>

namespace {

TRatioClass Classify(double Ratio, double Kritik, double Alarm, double Ceza) {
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
    Result.Inductive = (Inductive2 - Inductive1) / Active * 100;
    Result.Capacitive = std::fabs((Capacitive2 - Capacitive1) / Active) * 100;
  }
  return Result;
}

TRatioClass ClassifyInductive(double Ratio) { return Classify(Ratio, 15, 17, 20); }
TRatioClass ClassifyCapacitive(double Ratio) { return Classify(Ratio, 10, 12, 15); }
TRatioClass ClassifyInductiveRounded(double Ratio) {
  return ClassifyInductive(std::nearbyint(Ratio));
}
TRatioClass ClassifyCapacitiveRounded(double Ratio) {
  return ClassifyCapacitive(std::nearbyint(Ratio));
}

AnsiString RatioClassText(TRatioClass Class) {
  switch (Class) {
  case TRatioClass::Normal: return "NORMAL";
  case TRatioClass::Kritik: return "KRİTİK"_a;
  case TRatioClass::Alarm: return "ALARM";
  case TRatioClass::Ceza: return "CEZA";
  }
  return AnsiString();
}

Cardinal RatioClassColor(TRatioClass Class) {
  switch (Class) {
  case TRatioClass::Normal: return 0x00FF00;
  case TRatioClass::Kritik: return 0x00FFFF;
  case TRatioClass::Alarm: return 0xFF00FF;
  case TRatioClass::Ceza: return 0x0000FF;
  }
  return 0;
}
