#pragma once
// Inductive-to-active and capacitive-to-active energy ratios and their four classes.

#include "platform/rtl/System.h"

enum class TRatioClass { Normal, Kritik, Alarm, Ceza };

// Ratios in percent between two readings. Active is the energy at the first and second date.
// With no active consumption (second - first <= 0) both ratios are 0. The inductive ratio keeps
// its sign; the capacitive ratio is a magnitude.
struct TEnergyRatios {
  double Inductive = 0;
  double Capacitive = 0;
};
TEnergyRatios ComputeEnergyRatios(double Active1, double Active2, double Inductive1,
                                  double Inductive2, double Capacitive1, double Capacitive2);

// Classes of an unrounded ratio: inductive limits 15, 17, 20; capacitive limits 10, 12, 15.
TRatioClass ClassifyInductive(double Ratio);
TRatioClass ClassifyCapacitive(double Ratio);
// Classes of the ratio first rounded to the nearest integer, halves to the even neighbour.
TRatioClass ClassifyInductiveRounded(double Ratio);
TRatioClass ClassifyCapacitiveRounded(double Ratio);

// "NORMAL", "KRİTİK", "ALARM", "CEZA" (Windows-1254).
AnsiString RatioClassText(TRatioClass Class);
// Font colour of the class label as a colour value (0x00BBGGRR): lime, yellow, fuchsia, red.
Cardinal RatioClassColor(TRatioClass Class);
