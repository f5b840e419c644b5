/*
 * Paints a pattern's rows of bits into a monochrome bitmap, makes a brush of it, and registers the
 * two built-in patterns. A pattern only describes itself; the item's Initialize reads its size and
 * bits, enlarges the bitmap for a printer where needed and hands it to the brush last.
 */
#include "printing/engine/dxPSFillPatterns.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"

RESOURCESTRING(sdxSolidFillPattern, "Solid")
RESOURCESTRING(sdxGray50FillPattern, "50% Gray")

IMPLEMENT_CLASS_FACTORY(TdxPSFillPattern, TPersistent)
IMPLEMENT_CLASS_FACTORY(TdxPSSolidFillPattern, TdxPSFillPattern)
IMPLEMENT_CLASS_FACTORY(TdxPSGray50FillPattern, TdxPSFillPattern)
IMPLEMENT_CLASS(TdxPSFillPatternItem, TObject)
IMPLEMENT_CLASS(TdxPSFillPatternFactory, TBasedxPSSingleton)

AnsiString TdxPSSolidFillPattern::Name() const { return LoadResString(&sdxSolidFillPattern); }

// 0x5555 sets the even bits and 0xAAAA the odd ones, so row 0 is white in columns 0, 2, 4, 6 and
// row 1 in 1, 3, 5, 7: a checkerboard.
std::vector<Word> TdxPSGray50FillPattern::Bits() const {
  return {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
}
AnsiString TdxPSGray50FillPattern::Name() const { return LoadResString(&sdxGray50FillPattern); }

TdxPSFillPatternItem::TdxPSFillPatternItem()
    : FBitmap(std::make_unique<TBitmap>()), FBrush(std::make_unique<TBrush>()) {}

// The brush lets go of the bitmap while both still exist.
TdxPSFillPatternItem::~TdxPSFillPatternItem() { FBrush->SetBitmap(nullptr); }

void TdxPSFillPatternItem::Initialize(const TdxPSFillPattern& Pattern, bool ForPrinter) {
  TPoint size;
  Pattern.GetDimensions(size);
  size.X = std::max(size.X, 8);
  size.Y = std::max(size.Y, 8);
  std::vector<Word> rows = Pattern.Bits();
  FBitmap->SetMonochrome(true);
  FBitmap->SetSize(size.X, size.Y);
  for (int i = 0; i < size.Y; ++i)
    for (int j = 0; j < size.X; ++j) {
      // Rows and columns past the pattern's words read as clear bits.
      bool white = i < int(rows.size()) && j < 16 && ((rows[i] >> j) & 1);
      FBitmap->Canvas()->SetPixels(j, i, white ? clWhite : clBlack);
    }
  // Keeps the pattern about as coarse on paper as on screen: at 600 printer and 96 screen pixels
  // per inch, 8 pixels become 8 * 600 / 96 = 50. A printer no finer than the screen leaves the
  // bitmap alone.
  if (ForPrinter && Pattern.RequiresScaling()) {
    int printer = PatternPrinterPixelsPerInch(), screen = PatternScreenPixelsPerInch();
    TPoint scaled(size.X * printer / screen, size.Y * printer / screen);
    if (scaled.X > size.X || scaled.Y > size.Y) {
      TBitmap large;
      large.SetMonochrome(true);
      large.SetSize(scaled.X, scaled.Y);
      large.Canvas()->StretchDraw(TRect(0, 0, scaled.X, scaled.Y), FBitmap.get());
      FBitmap->Assign(&large);
    }
  }
  FBrush->SetBitmap(FBitmap.get());
}

TdxPSFillPatternFactory::TdxPSFillPatternFactory(TInstanceKey Key) : inherited(Key) {}

void TdxPSFillPatternFactory::InitializeInstance() {
  Register<TdxPSSolidFillPattern>();
  Register<TdxPSGray50FillPattern>();
}

TdxPSFillPatternFactory* GetFillPatternFactory() {
  return TBasedxPSSingleton::Instance<TdxPSFillPatternFactory>();
}
