// The margin rules of the page set-up dialog as tables: validity on a Letter page in inches,
// the printable-area check, both fixes and the edits' bounds.

#include "printing/ui/dxPgsDlgMargins.h"

#include <gtest/gtest.h>

namespace {

// Letter in inches; 50 mm is 1.969 inches.
const TdxMarginPage Letter{8.5, 11.0, 1.969};
// Letter on its side in millimetres.
const TdxMarginPage LetterMmLandscape{279.4, 215.9, 50};

TdxMarginValues Values(double Top, double Bottom, double Left, double Right, double Header,
                       double Footer) {
  TdxMarginValues v;
  v.Top = Top;
  v.Bottom = Bottom;
  v.Left = Left;
  v.Right = Right;
  v.Header = Header;
  v.Footer = Footer;
  return v;
}

TEST(PageSetupMargins, ValidityReportsTheFirstOffendingEdit) {
  const struct {
    const char* Name;
    TdxMarginValues V;
    TdxMarginEdit Offending;
    TdxMarginPage Page = Letter;
  } cases[] = {
      {"ordinary", Values(1, 1, 1, 1, 0.5, 0.5), meNone},
      {"header below the top margin", Values(0.2, 1, 1, 1, 0.3, 0.5), meTop},
      {"footer below the bottom margin", Values(1, 0.2, 1, 1, 0.5, 0.3), meBottom},
      {"negative header", Values(1, 1, 1, 1, -0.1, 0.5), meHeader},
      {"header alone too deep", Values(9.1, 0, 1, 1, 9.1, 0), meHeader},
      {"footer leaves less than 50 mm with the header", Values(5, 5, 1, 1, 5, 4.1), meFooter},
      {"top and bottom leave exactly 50 mm", Values(4.5, 4.53, 1, 1, 0, 0), meNone},
      {"top and bottom leave less than 50 mm", Values(4.6, 4.5, 1, 1, 0, 0), meTop},
      {"left and right leave less than 50 mm", Values(1, 1, 3.3, 3.3, 0.5, 0.5), meRight},
      {"left alone too wide", Values(1, 1, 6.6, 0, 0.5, 0.5), meLeft},
      {"negative right", Values(1, 1, 1, -0.01, 0.5, 0.5), meRight},
      {"all zero", Values(0, 0, 0, 0, 0, 0), meNone},
      // Values that lie exactly on a bound, where the doubles of the bound miss it.
      {"top and bottom on the bound in mm", Values(159.55, 6.35, 6.35, 6.35, 6.35, 6.35), meNone,
       LetterMmLandscape},
      {"a hundredth beyond the bound in mm", Values(159.56, 6.35, 6.35, 6.35, 6.35, 6.35), meTop,
       LetterMmLandscape},
      {"left and right on the bound in mm", Values(10, 10, 200, 29.4, 5, 5), meNone,
       LetterMmLandscape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxMarginEdit offending = meTop;
    EXPECT_EQ(AreMarginsValid(c.V, c.Page, &offending), c.Offending == meNone);
    EXPECT_EQ(offending, c.Offending);
  }
}

TEST(PageSetupMargins, PrintableAreaChecksHeaderFooterLeftRight) {
  // A printer that cannot print the outer 0.25 inch.
  const struct {
    const char* Name;
    TdxMarginValues V;
    TdxMarginEdit Offending;
    double Border = 0.25;
  } cases[] = {
      {"inside", Values(1, 1, 1, 1, 0.5, 0.5), meNone},
      {"on the border", Values(1, 1, 0.25, 0.25, 0.25, 0.25), meNone},
      {"left margin of 0.1", Values(1, 1, 0.1, 1, 0.5, 0.5), meLeft},
      {"right margin of 0.1", Values(1, 1, 1, 0.1, 0.5, 0.5), meRight},
      {"header before the footer", Values(1, 1, 0.1, 1, 0.1, 0.1), meHeader},
      {"footer", Values(1, 1, 1, 1, 0.5, 0.2), meFooter},
      // The top and bottom follow from the header and footer and are not checked here.
      {"top alone", Values(0.1, 1, 1, 1, 0.5, 0.5), meNone},
      // A quarter inch in millimetres is 6.35 as the edits show it.
      {"a quarter inch in millimetres", Values(10, 10, 6.35, 6.35, 6.35, 6.35), meNone,
       0.25 * 25.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxMarginEdit offending = meTop;
    EXPECT_EQ(AreMarginsInPrintableArea(c.V, c.Border, c.Border, &offending),
              c.Offending == meNone);
    EXPECT_EQ(offending, c.Offending);
  }
  // Without a printer the offsets are 0 and anything not negative passes.
  EXPECT_TRUE(AreMarginsInPrintableArea(Values(0, 0, 0, 0, 0, 0), 0, 0));
}

TEST(PageSetupMargins, FixToPrintableAreaRaisesEachSideToThePrinter) {
  const TdxMarginSides printer{0.25, 0.3, 0.2, 0.35};
  TdxMarginValues v = Values(0.1, 0.1, 0.1, 1, 0, 0.5);
  EXPECT_TRUE(FixMarginsToPrintableArea(v, printer));
  const TdxMarginValues expected = Values(0.3, 0.35, 0.25, 1, 0.3, 0.5);
  for (int i = meTop; i <= meFooter; ++i)
    EXPECT_DOUBLE_EQ(v[TdxMarginEdit(i)], expected[TdxMarginEdit(i)]) << i;
  EXPECT_FALSE(FixMarginsToPrintableArea(v, printer)) << "a second fix changes nothing";
}

TEST(PageSetupMargins, FixInvalidMarginsMakesTheValuesValid) {
  const TdxMarginSides none{}, printer{0.25, 0.25, 0.25, 0.25};
  const struct {
    const char* Name;
    TdxMarginValues V;
    TdxMarginSides P;
    TdxMarginValues Expected;
    TdxMarginPage Page = Letter;
  } cases[] = {
      {"top raised to the header", Values(0.2, 1, 1, 1, 0.3, 0.5), none,
       Values(0.3, 1, 1, 1, 0.3, 0.5)},
      {"bottom raised to the footer", Values(1, 0.2, 1, 1, 0.5, 0.4), none,
       Values(1, 0.4, 1, 1, 0.5, 0.4)},
      {"negative header raised to the printer", Values(1, 1, 1, 1, -1, 0.5), printer,
       Values(1, 1, 1, 1, 0.25, 0.5)},
      // The edits show hundredths: a bound between two is met by the one inside it.
      {"too wide left and right", Values(1, 1, 4, 4, 0.5, 0.5), none,
       Values(1, 1, 4, 2.53, 0.5, 0.5)},
      {"too deep top pushes nothing past the page", Values(10, 1, 1, 1, 0.5, 0.5), none,
       Values(8.53, 0.5, 1, 1, 0.5, 0.5)},
      {"a printer border of thousandths",
       Values(1, 1, 0.1, 1, 0.5, 0.5),
       {0.254, 0, 0, 0},
       Values(1, 1, 0.26, 1, 0.5, 0.5)},
      // Landscape Letter in millimetres: the top fixed onto its bound, which the check accepts.
      {"landscape Letter, top 200 mm", Values(200, 6.35, 6.35, 6.35, 6.35, 6.35), none,
       Values(159.55, 6.35, 6.35, 6.35, 6.35, 6.35), LetterMmLandscape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxMarginValues v = c.V;
    FixInvalidMargins(v, c.Page, c.P);
    for (int i = meTop; i <= meFooter; ++i)
      EXPECT_NEAR(v[TdxMarginEdit(i)], c.Expected[TdxMarginEdit(i)], 1e-9) << i;
    EXPECT_TRUE(AreMarginsValid(v, c.Page));
  }
}

TEST(PageSetupMargins, BoundsLeaveTheMinimumPageAndTheMinimumMargins) {
  const TdxMarginSides min{0.1, 0.2, 0.3, 0.4};
  const struct {
    TdxMarginEdit Edit;
    double Low, High;
  } cases[] = {
      {meHeader, 0.2, 11 - 1.969 - 0.4}, {meTop, 0.2, 11 - 1.969 - 0.4},
      {meFooter, 0.4, 11 - 1.969 - 0.2}, {meBottom, 0.4, 11 - 1.969 - 0.2},
      {meLeft, 0.1, 8.5 - 1.969 - 0.3},  {meRight, 0.3, 8.5 - 1.969 - 0.1},
  };
  for (const auto& c : cases) {
    double low = -1, high = -1;
    GetMarginBounds(c.Edit, Letter, min, low, high);
    EXPECT_DOUBLE_EQ(low, c.Low) << c.Edit;
    EXPECT_DOUBLE_EQ(high, c.High) << c.Edit;
  }
}

TEST(PageSetupMargins, SampleLengthsInTenthsOfAMillimetre) {
  const struct {
    double Value;
    bool Inches;
    int Expected;
  } cases[] = {{1.0, true, 254},   {0.25, true, 64},   {0.5, true, 127},
               {25.4, false, 254}, {10.0, false, 100}, {12.34, false, 123}};
  for (const auto& c : cases)
    EXPECT_EQ(MarginToLoMetric(c.Value, c.Inches), c.Expected) << c.Value << " " << c.Inches;
}

} // namespace
