/*
 * Checks the path from meter readings at two dates to the class an operator sees.
 * ComputeEnergyRatios turns the differences into percentages of the active energy, a classifier
 * maps each percentage to a TRatioClass, and the class yields a text and a colour. Inductive and
 * capacitive ratios have separate limits, and each has a second classifier that rounds first,
 * which can change the class near a limit.
 */
#include <gtest/gtest.h>

#include "app/core/EnergyRatio.h"

namespace {

TEST(EnergyRatio, ClassesAtTheirLimits) {
  using C = TRatioClass;
  struct Case {
    double Ratio;
    C Inductive, InductiveRounded, Capacitive, CapacitiveRounded;
  };
  // The inductive classes begin at 15, 17 and 20, the capacitive ones at 10, 12 and 15, and a
  // limit belongs to the higher class. Rounding works in both directions: 14.99 becomes 15 and
  // moves up to Kritik, while 16.5 goes to the even 16 and stays there. Negative ratios are
  // Normal.
  const Case Cases[] = {
      {-40.0, C::Normal, C::Normal, C::Normal, C::Normal},
      {9.5, C::Normal, C::Normal, C::Normal, C::Kritik},  // rounds to the even 10
      {10.5, C::Normal, C::Normal, C::Kritik, C::Kritik}, // rounds to the even 10
      {9.49, C::Normal, C::Normal, C::Normal, C::Normal},
      {10.0, C::Normal, C::Normal, C::Kritik, C::Kritik},
      {11.5, C::Normal, C::Normal, C::Kritik, C::Alarm}, // rounds to 12
      {14.5, C::Normal, C::Normal, C::Alarm, C::Alarm},  // rounds to 14
      {14.99, C::Normal, C::Kritik, C::Alarm, C::Ceza},
      {15.0, C::Kritik, C::Kritik, C::Ceza, C::Ceza},
      {16.5, C::Kritik, C::Kritik, C::Ceza, C::Ceza}, // rounds to 16
      {16.99, C::Kritik, C::Alarm, C::Ceza, C::Ceza},
      {17.0, C::Alarm, C::Alarm, C::Ceza, C::Ceza},
      {19.5, C::Alarm, C::Ceza, C::Ceza, C::Ceza}, // rounds to 20
      {20.0, C::Ceza, C::Ceza, C::Ceza, C::Ceza},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Ratio);
    EXPECT_EQ(ClassifyInductive(K.Ratio), K.Inductive);
    EXPECT_EQ(ClassifyInductiveRounded(K.Ratio), K.InductiveRounded);
    EXPECT_EQ(ClassifyCapacitive(K.Ratio), K.Capacitive);
    EXPECT_EQ(ClassifyCapacitiveRounded(K.Ratio), K.CapacitiveRounded);
  }
}

TEST(EnergyRatio, Ratios) {
  struct Case {
    const char* Name;
    double A1, A2, I1, I2, C1, C2;
    double Inductive, Capacitive;
  };
  // In the first row the active energy grows by 100 and the inductive by 15, giving 15 percent. If
  // the active reading does not grow, both ratios are 0, which also avoids a division by zero.
  const Case Cases[] = {
      {"plain", 1000, 1100, 50, 65, 10, 20, 15, 10},
      {"negative inductive difference keeps its sign", 0, 100, 30, 20, 5, 0, -10, 5},
      {"equal active readings", 100, 100, 0, 50, 0, 50, 0, 0},
      {"falling active readings", 200, 100, 0, 50, 0, 50, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TEnergyRatios R = ComputeEnergyRatios(C.A1, C.A2, C.I1, C.I2, C.C1, C.C2);
    EXPECT_DOUBLE_EQ(R.Inductive, C.Inductive);
    EXPECT_DOUBLE_EQ(R.Capacitive, C.Capacitive);
  }
}

// Readings at two dates through to the class labels the operator sees: the text (shown in the
// Windows-1254 code page) and its font colour, on the analyser tab (unrounded ratios) and on the
// meter tab (ratios rounded first).
TEST(EnergyRatio, ReadingsGiveTheClassLabels) {
  // The colours hold red in the lowest byte, so 0x0000FF is red and 0x00FFFF, red plus green, is
  // yellow.
  constexpr Cardinal Lime = 0x00FF00, Yellow = 0x00FFFF, Fuchsia = 0xFF00FF, Red = 0x0000FF;
  struct TLabel {
    const char* Text; // UTF-8
    Cardinal Color;
  };
  const TLabel Normal{"NORMAL", Lime}, Kritik{"KRİTİK", Yellow}, Alarm{"ALARM", Fuchsia},
      Ceza{"CEZA", Red};
  struct Case {
    const char* Name;
    double A1, A2, I1, I2, C1, C2;
    bool MeterTab;
    TLabel Inductive, Capacitive;
  };
  // An active difference of 100 makes each reactive difference its own percentage. The pair 14.5
  // and 11.5 appears on both tabs: rounding turns 11.5 into 12, so the capacitive class is Alarm
  // on the meter tab and Kritik on the analyser tab. A capacitive reading falling from 20 to 5
  // counts as 15 and gives Ceza, whereas a falling inductive one keeps its minus sign and stays
  // Normal.
  const Case Cases[] = {
      {"no reactive energy", 1000, 1100, 50, 50, 10, 10, false, Normal, Normal},
      {"negative inductive difference", 0, 100, 30, 20, 0, 0, false, Normal, Normal},
      {"equal active readings", 100, 100, 0, 50, 0, 50, true, Normal, Normal},
      {"14.5 on the meter tab rounds to 14", 0, 100, 0, 14.5, 0, 11.5, true, Normal, Alarm},
      {"16.5 on the meter tab rounds to 16", 0, 100, 0, 16.5, 0, 9.5, true, Kritik, Kritik},
      {"14.5 on the analyser tab", 0, 100, 0, 14.5, 0, 11.5, false, Normal, Kritik},
      {"16.5 on the analyser tab", 0, 100, 0, 16.5, 0, 9.5, false, Kritik, Normal},
      {"17 on both tabs", 0, 100, 0, 17, 0, 12, false, Alarm, Alarm},
      {"17 on both tabs, meter", 0, 100, 0, 17, 0, 12, true, Alarm, Alarm},
      {"exactly 20 and 15", 0, 100, 0, 20, 0, 15, false, Ceza, Ceza},
      {"capacitive falling", 0, 100, 0, 0, 20, 5, false, Normal, Ceza},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TEnergyRatios R = ComputeEnergyRatios(C.A1, C.A2, C.I1, C.I2, C.C1, C.C2);
    const TRatioClass Inductive =
        C.MeterTab ? ClassifyInductiveRounded(R.Inductive) : ClassifyInductive(R.Inductive);
    const TRatioClass Capacitive =
        C.MeterTab ? ClassifyCapacitiveRounded(R.Capacitive) : ClassifyCapacitive(R.Capacitive);
    // The class text is in Windows-1254, where İ is one byte, so it is converted before being
    // compared with the UTF-8 literals.
    EXPECT_EQ(Cp1254ToUtf8(RatioClassText(Inductive)), C.Inductive.Text);
    EXPECT_EQ(RatioClassColor(Inductive), C.Inductive.Color);
    EXPECT_EQ(Cp1254ToUtf8(RatioClassText(Capacitive)), C.Capacitive.Text);
    EXPECT_EQ(RatioClassColor(Capacitive), C.Capacitive.Color);
  }
}

} // namespace
