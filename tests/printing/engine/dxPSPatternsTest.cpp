// Edge and fill patterns: the bitmaps of their screen and printer items, pixel by pixel, and the
// factories' registration and item caches. Printer items are built for a fake printer whose
// resolution the test chooses.

#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "printing/engine/dxPSEdgePatterns.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"

// An edge pattern that needs scaling: rows 0, 2, 4, 6 in even columns, the others in odd ones.
class TTestStripeEdgePattern : public TdxPSEdgePattern {
  DECLARE_CLASS(TTestStripeEdgePattern, TdxPSEdgePattern)
public:
  TTestStripeEdgePattern() = default;
  int Bits(int Index) const override { return Index == 0 ? 0x55 : 0xAA; }
  int Size() const override { return 8; }
};
IMPLEMENT_CLASS_FACTORY(TTestStripeEdgePattern, TdxPSEdgePattern)

class TTestUnregisteredFillPattern : public TdxPSFillPattern {
  DECLARE_CLASS(TTestUnregisteredFillPattern, TdxPSFillPattern)
public:
  TTestUnregisteredFillPattern() = default;
};
IMPLEMENT_CLASS_FACTORY(TTestUnregisteredFillPattern, TdxPSFillPattern)

namespace {

class Patterns : public ::testing::Test {
protected:
  void UsePrinter(int Dpi) {
    detail::SetPrintBackend(std::make_shared<TOnePrinter>(Dpi));
    GetPrintDevice()->Refresh();
    GetEdgePatternFactory()->ResetPrintItems();
    GetFillPatternFactory()->ResetPrintItems();
  }
  void TearDown() override {
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
    GetEdgePatternFactory()->ResetPrintItems();
    GetFillPatternFactory()->ResetPrintItems();
  }
  static bool Black(TBitmap* B, int X, int Y) {
    return (B->Canvas()->Pixels(X, Y) & 0xFFFFFF) == 0;
  }
  static int BlackCount(TBitmap* B) {
    int n = 0;
    for (int y = 0; y < B->Height(); ++y)
      for (int x = 0; x < B->Width(); ++x) n += Black(B, x, y);
    return n;
  }
};

TEST_F(Patterns, SolidEdgeItemIsEightByEightBlackBothWays) {
  auto solid = TdxPSEdgePatternClass::Of<TdxPSSolidEdgePattern>();
  const TdxPSEdgePattern& pattern = GetEdgePatternFactory()->Pattern(solid);
  EXPECT_TRUE(pattern.IsSolid());
  EXPECT_EQ(pattern.Name(), "Solid");
  EXPECT_EQ(pattern.Thickness(), 1);
  TdxPSEdgePatternItem* item = GetEdgePatternFactory()->GetItem(solid, false);
  for (int orientation = 0; orientation < 2; ++orientation) {
    TBitmap* b = GetEdgePatternFactory()->GetBitmap(item, orientation);
    ASSERT_EQ(b->Width(), 8);
    ASSERT_EQ(b->Height(), 8);
    EXPECT_EQ(BlackCount(b), 64) << orientation;
    EXPECT_EQ(GetEdgePatternFactory()->GetBrush(item, orientation)->Bitmap(), b);
  }
  // Solid patterns are never scaled, whatever the printer.
  UsePrinter(600);
  EXPECT_EQ(GetEdgePatternFactory()->GetItem(solid, true)->Bitmaps(0)->Width(), 8);
}

TEST_F(Patterns, EdgeItemIsTransposedForVerticalEdgesAndScaledInWholeRepeats) {
  GetEdgePatternFactory()->Register<TTestStripeEdgePattern>();
  auto stripes = TdxPSEdgePatternClass::Of<TTestStripeEdgePattern>();
  TdxPSEdgePatternItem* item = GetEdgePatternFactory()->GetItem(stripes, false);
  TBitmap* horizontal = item->Bitmaps(0);
  TBitmap* vertical = item->Bitmaps(1);
  // Row 0 is set in even columns only; the vertical bitmap is the transpose.
  EXPECT_TRUE(Black(horizontal, 0, 0));
  EXPECT_FALSE(Black(horizontal, 1, 0));
  EXPECT_TRUE(Black(horizontal, 1, 1));
  EXPECT_FALSE(Black(horizontal, 0, 1));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Black(vertical, y, x), Black(horizontal, x, y));

  // 8 x 600 / 96 = 50, cut to 48, a multiple of the pattern.
  UsePrinter(600);
  TBitmap* scaled = GetEdgePatternFactory()->GetItem(stripes, true)->Bitmaps(0);
  EXPECT_EQ(scaled->Width(), 48);
  EXPECT_EQ(scaled->Height(), 48);
  EXPECT_TRUE(Black(scaled, 0, 0));
  EXPECT_FALSE(Black(scaled, 6, 0)); // the second pattern column, 6 printer pixels wide
  // The screen item stays as it was.
  EXPECT_EQ(GetEdgePatternFactory()->GetItem(stripes, false), item);
  EXPECT_EQ(item->Bitmaps(0)->Width(), 8);
}

TEST_F(Patterns, GrayFillIsACheckerboardScaledForThePrinter) {
  auto gray = TdxPSFillPatternClass::Of<TdxPSGray50FillPattern>();
  TdxPSFillPatternFactory* factory = GetFillPatternFactory();
  EXPECT_EQ(factory->Pattern(gray).Name(), "50% Gray");
  EXPECT_TRUE(factory->Pattern(gray).IsPatterned());
  TBitmap* screen = factory->GetItem(gray, false)->Bitmap();
  ASSERT_EQ(screen->Width(), 8);
  ASSERT_EQ(screen->Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Black(screen, x, y), (x + y) % 2 == 1) << x << "," << y;
  // The solid fill is black everywhere (the foreground colour).
  TBitmap* solid =
      factory->GetItem(TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>(), false)->Bitmap();
  EXPECT_EQ(BlackCount(solid), 64);

  UsePrinter(600);
  TdxPSFillPatternItem* print = factory->GetItem(gray, true);
  EXPECT_EQ(factory->GetItem(gray, true), print);
  EXPECT_EQ(print->Bitmap()->Width(), 50); // 8 x 600 div 96
  EXPECT_EQ(print->Bitmap()->Height(), 50);
  struct {
    int X, Y;
    bool Black;
  } const corners[] = {{0, 0, false}, {49, 0, true}, {0, 49, true}, {49, 49, false}};
  for (const auto& c : corners)
    EXPECT_EQ(Black(print->Bitmap(), c.X, c.Y), c.Black) << c.X << "," << c.Y;
  EXPECT_EQ(print->Brush()->Bitmap(), print->Bitmap());

  // After a reset the items are built for the printer now current.
  UsePrinter(300);
  EXPECT_EQ(factory->GetItem(gray, true)->Bitmap()->Width(), 25);
}

TEST_F(Patterns, RegistrationAndErrors) {
  TdxPSFillPatternFactory* factory = GetFillPatternFactory();
  int count = factory->Count();
  EXPECT_EQ(factory->IndexOf(TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>()), 0);
  EXPECT_EQ(factory->IndexOf(TdxPSFillPatternClass::Of<TdxPSGray50FillPattern>()), 1);
  factory->Register<TdxPSGray50FillPattern>();
  EXPECT_EQ(factory->Count(), count);
  EXPECT_EQ(GetClass("TdxPSGray50FillPattern"), TdxPSGray50FillPattern::StaticClass());

  auto stranger = TdxPSFillPatternClass::Of<TTestUnregisteredFillPattern>();
  EXPECT_EQ(factory->IndexOf(stranger), -1);
  EXPECT_EQ(factory->GetItem(TdxPSFillPatternClass(), false), nullptr);
  try {
    factory->GetItem(stranger, false);
    FAIL() << "an unregistered pattern has no item";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Pattern \"TTestUnregisteredFillPattern\" is not registered");
  }
}

} // namespace
