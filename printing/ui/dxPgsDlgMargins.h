#pragma once
// The margin rules of the page set-up dialog, apart from its controls.
//
// Values are what the dialog's edits show: the page's lengths divided by 1000 (inches or
// millimetres, the page's effective units). W and H are the page's oriented width and height,
// M the smallest page the margins must leave free (50 mm), all in the same units.

// The six edits, in their tab order.
enum TdxMarginEdit { meTop, meBottom, meLeft, meRight, meHeader, meFooter, meNone = -1 };

struct TdxMarginValues {
  double Top = 0, Bottom = 0, Left = 0, Right = 0, Header = 0, Footer = 0;
  double& operator[](TdxMarginEdit Edit);
  double operator[](TdxMarginEdit Edit) const;
};

// The page a set of margins lies on.
struct TdxMarginPage {
  double W = 0, H = 0, M = 0;
};

// A side's minimum and maximum, each in edit units.
struct TdxMarginSides {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The margins leave at least M free both ways, the header lies within the top margin and the
// footer within the bottom one; every value is at least 0. The first failing edit, in the
// order header, footer, top, bottom, left, right, goes to Offending (meNone when valid).
bool AreMarginsValid(const TdxMarginValues& V, const TdxMarginPage& Page,
                     TdxMarginEdit* Offending = nullptr);
// No header, footer, left or right margin lies in the printer's unprintable border (X across,
// Y down); checked in that order. Top and bottom follow from the header and footer.
bool AreMarginsInPrintableArea(const TdxMarginValues& V, double X, double Y,
                               TdxMarginEdit* Offending = nullptr);
// Each value raised to the printer's minimum margins P (header with the top, footer with the
// bottom). True when something changed.
bool FixMarginsToPrintableArea(TdxMarginValues& V, const TdxMarginSides& P);
// Every value clamped, in the order header, footer, top, bottom, left, right, into the range
// the printer's minimum margins P and the page leave it.
void FixInvalidMargins(TdxMarginValues& V, const TdxMarginPage& Page, const TdxMarginSides& P);
// The range an edit may take on the page with the page's minimum margins Min.
void GetMarginBounds(TdxMarginEdit Edit, const TdxMarginPage& Page, const TdxMarginSides& Min,
                     double& Low, double& High);
// An edit value in tenths of a millimetre, as the sample page takes it.
int MarginToLoMetric(double Value, bool Inches);
