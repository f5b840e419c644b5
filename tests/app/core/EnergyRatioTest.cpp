#include <gtest/gtest.h>

#include "app/core/EnergyRatio.h"

namespace {

TEST(EnergyRatio, ClassesAtTheirLimits) {
  using C = TRatioClass;
  struct Case {
    double Ratio;
    C Inductive, InductiveRounded, Capacitive, CapacitiveRounded;
  };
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

TEST(EnergyRatio, TextsAndColours) {
  EXPECT_EQ(RatioClassText(TRatioClass::Normal), "NORMAL");
  EXPECT_EQ(RatioClassText(TRatioClass::Kritik), "KR\xDDT\xDDK");
  EXPECT_EQ(RatioClassText(TRatioClass::Alarm), "ALARM");
  EXPECT_EQ(RatioClassText(TRatioClass::Ceza), "CEZA");
  EXPECT_EQ(RatioClassColor(TRatioClass::Normal), 0x00FF00u);
  EXPECT_EQ(RatioClassColor(TRatioClass::Kritik), 0x00FFFFu);
  EXPECT_EQ(RatioClassColor(TRatioClass::Alarm), 0xFF00FFu);
  EXPECT_EQ(RatioClassColor(TRatioClass::Ceza), 0x0000FFu);
}

} // namespace
