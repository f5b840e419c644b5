/*
 * Checks, repairs and bounds a set of six page margins held as doubles, with no control or printer
 * access. The two checks stop at the first margin that breaks a rule and name it, while the two
 * repairs change the caller's values in place. Comparisons go through whole thousandths, and a
 * value replaced by a repair is a bound rounded to hundredths towards the permitted side. Margins,
 * page and minimums must share one unit, since only the last function converts.
 */
#include "printing/ui/dxPgsDlgMargins.h"

#include <cmath>

#include "platform/gdi/GdiTypes.h"

double& TdxMarginValues::operator[](TdxMarginEdit Edit) {
  switch (Edit) {
  case meTop: return Top;
  case meBottom: return Bottom;
  case meLeft: return Left;
  case meRight: return Right;
  case meHeader: return Header;
  // Any value not listed above lands here, so meNone would read or write Footer; test for it
  // before indexing.
  default: return Footer;
  }
}

double TdxMarginValues::operator[](TdxMarginEdit Edit) const {
  return (*const_cast<TdxMarginValues*>(this))[Edit];
}

namespace {

// Lengths are compared as the page holds them, in whole thousandths: the edits' decimals and the
// page's thousandths then meet exactly, where a difference of doubles (165.9 - 6.35) can miss a
// value that lies on the bound.
long long Thousandths(double Value) { return std::llround(Value * 1000); }

bool Within(double Value, double Low, double High) {
  const long long v = Thousandths(Value);
  return v >= Thousandths(Low) && v <= Thousandths(High);
}

// The edits show hundredths: a bound between two of them is moved inwards to the nearer one
// inside, so that the value an edit shows still lies within its range.
double Hundredths(long long Thousandths, bool Up) {
  long long h = Thousandths / 10;
  const long long rest = Thousandths % 10;
  if (rest > 0 && Up) ++h;
  if (rest < 0 && !Up) --h;
  return double(h) / 100;
}

double Clamp(double Value, double Low, double High) {
  const long long v = Thousandths(Value), low = Thousandths(Low), high = Thousandths(High);
  if (v < low) return Hundredths(low, true);
  if (v > high) return Hundredths(high, false);
  return Value;
}

// Stores the result and answers it in one step: true only for meNone, which also overwrites an
// earlier offender on success. Offending may be null.
bool Report(TdxMarginEdit* Offending, TdxMarginEdit Edit) {
  if (Offending) *Offending = Edit;
  return Edit == meNone;
}

} // namespace

bool AreMarginsValid(const TdxMarginValues& V, const TdxMarginPage& Page,
                     TdxMarginEdit* Offending) {
  const double free = Page.H - Page.M, freeW = Page.W - Page.M;
  if (!Within(V.Header, 0, free)) return Report(Offending, meHeader);
  if (!Within(V.Footer, 0, free - V.Header)) return Report(Offending, meFooter);
  // Top and Bottom limit each other, so an excessive sum is reported at Top: with free 10, Top 6
  // and Bottom 5, Top may reach only 5.
  if (!Within(V.Top, V.Header, free - V.Bottom)) return Report(Offending, meTop);
  if (!Within(V.Bottom, V.Footer, free - V.Top)) return Report(Offending, meBottom);
  if (!Within(V.Left, 0, freeW)) return Report(Offending, meLeft);
  if (!Within(V.Right, 0, freeW - V.Left)) return Report(Offending, meRight);
  return Report(Offending, meNone);
}

// Top and Bottom are not tested here; in a set that passes AreMarginsValid they are at least
// Header and Footer. A margin equal to the minimum passes.
bool AreMarginsInPrintableArea(const TdxMarginValues& V, double X, double Y,
                               TdxMarginEdit* Offending) {
  const long long x = Thousandths(X), y = Thousandths(Y);
  if (y > Thousandths(V.Header)) return Report(Offending, meHeader);
  if (y > Thousandths(V.Footer)) return Report(Offending, meFooter);
  if (x > Thousandths(V.Left)) return Report(Offending, meLeft);
  if (x > Thousandths(V.Right)) return Report(Offending, meRight);
  return Report(Offending, meNone);
}

// Only raises values, so the sums may outgrow the page afterwards; a minimum of 4.233 becomes
// 4.24.
bool FixMarginsToPrintableArea(TdxMarginValues& V, const TdxMarginSides& P) {
  bool changed = false;
  auto raise = [&changed](double& Value, double Min) {
    if (Thousandths(Value) < Thousandths(Min)) {
      Value = Hundredths(Thousandths(Min), true);
      changed = true;
    }
  };
  raise(V.Top, P.Top);
  raise(V.Header, P.Top);
  raise(V.Bottom, P.Bottom);
  raise(V.Footer, P.Bottom);
  raise(V.Left, P.Left);
  raise(V.Right, P.Right);
  return changed;
}

// The order matters: each limit uses margins already repaired. Top is held against Footer, not the
// still unrepaired Bottom, which leaves Bottom room between Footer and the rest.
void FixInvalidMargins(TdxMarginValues& V, const TdxMarginPage& Page, const TdxMarginSides& P) {
  const double free = Page.H - Page.M, freeW = Page.W - Page.M;
  V.Header = Clamp(V.Header, P.Top, free - P.Bottom);
  V.Footer = Clamp(V.Footer, P.Bottom, free - V.Header);
  V.Top = Clamp(V.Top, V.Header, free - V.Footer);
  V.Bottom = Clamp(V.Bottom, V.Footer, free - V.Top);
  V.Left = Clamp(V.Left, P.Left, freeW - P.Right);
  V.Right = Clamp(V.Right, P.Right, freeW - V.Left);
}

// Bounds depend on the page and minimums, not on the other margins' current values, so values
// within them can still fail AreMarginsValid together.
void GetMarginBounds(TdxMarginEdit Edit, const TdxMarginPage& Page, const TdxMarginSides& Min,
                     double& Low, double& High) {
  const double free = Page.H - Page.M, freeW = Page.W - Page.M;
  switch (Edit) {
  case meHeader:
  case meTop:
    Low = Min.Top;
    High = free - Min.Bottom;
    break;
  case meFooter:
  case meBottom:
    Low = Min.Bottom;
    High = free - Min.Top;
    break;
  case meLeft:
    Low = Min.Left;
    High = freeW - Min.Right;
    break;
  default:
    Low = Min.Right;
    High = freeW - Min.Left;
    break;
  }
}

int MarginToLoMetric(double Value, bool Inches) {
  const int thousandths = int(std::lround(Value * 1000));
  // MulDiv rounds, so 0.25 inch gives 64 (from 63.5); the millimetre branch truncates, so 6.35
  // gives 63.
  return Inches ? MulDiv(thousandths, 254, 1000) : thousandths / 100;
}
