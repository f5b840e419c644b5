/*
 * Turns a pattern's row masks into two monochrome bitmaps, one for horizontal and one for vertical
 * edges, and hangs each on a brush. Initialize asks the pattern for its size and bits, and for a
 * printer enlarges the tile by the ratio of printer to screen resolution. The factory singleton
 * starts with the solid pattern registered.
 */
#include "printing/engine/dxPSEdgePatterns.h"

#include "platform/gdi/Gdi.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPrnDev.h"

RESOURCESTRING(sdxPatternIsNotRegistered, "Pattern \"%s\" is not registered")
RESOURCESTRING(sdxSolidEdgePattern, "Solid")

IMPLEMENT_CLASS_FACTORY(TdxPSEdgePattern, TPersistent)
IMPLEMENT_CLASS_FACTORY(TdxPSSolidEdgePattern, TdxPSEdgePattern)
IMPLEMENT_CLASS(TdxPSEdgePatternItem, TObject)
IMPLEMENT_CLASS(TdxPSEdgePatternFactory, TBasedxPSSingleton)

int PatternScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}

// Without a usable printer the screen's resolution stands in, so the ratio in Initialize is 1 and
// the tile keeps its size.
int PatternPrinterPixelsPerInch() {
  if (!IsPrinterAvailable(false)) return PatternScreenPixelsPerInch();
  int ppi = GetDeviceCaps(GetPrintDevice()->GetHandle(), LOGPIXELSY);
  return ppi > 0 ? ppi : PatternScreenPixelsPerInch();
}

int TdxPSEdgePattern::Bits(int) const { return 0; }

// All bits are set, so every row of both columns comes out black.
int TdxPSSolidEdgePattern::Bits(int) const { return -1; }
AnsiString TdxPSSolidEdgePattern::Name() const { return LoadResString(&sdxSolidEdgePattern); }

TdxPSEdgePatternItem::TdxPSEdgePatternItem() {
  for (int i = 0; i < 2; ++i) {
    FBitmaps[i] = std::make_unique<TBitmap>();
    FBrushes[i] = std::make_unique<TBrush>();
  }
}

TdxPSEdgePatternItem::~TdxPSEdgePatternItem() {
  // The brushes let go of the bitmaps before either array is destroyed.
  for (auto& brush : FBrushes) brush->SetBitmap(nullptr);
}

void TdxPSEdgePatternItem::Initialize(const TdxPSEdgePattern& Pattern, bool ForPrinter) {
  int size = Pattern.Size();
  for (int orientation = 0; orientation < 2; ++orientation) {
    TBitmap* bitmap = FBitmaps[orientation].get();
    bitmap->SetMonochrome(true);
    bitmap->SetSize(size, size);
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) {
        // Two masks alternate over the columns: with Bits(0) = 1 and Bits(1) = 2, even columns are
        // black in row 0 and odd ones in row 1.
        bool black = (Pattern.Bits(c % 2) >> r) & 1;
        // Vertical edges carry the pattern transposed.
        int x = orientation == 0 ? c : r, y = orientation == 0 ? r : c;
        bitmap->Canvas()->SetPixels(x, y, black ? clBlack : clWhite);
      }
    if (ForPrinter && Pattern.RequiresScaling() && size > 0) {
      int scaled = MulDiv(size, PatternPrinterPixelsPerInch(), PatternScreenPixelsPerInch());
      // For example, size 8 at 600 against 96 dpi gives 50, cut to 48, six times the tile. The
      // size > 0 test above keeps this remainder from dividing by zero.
      scaled -= scaled % size; // a whole number of repeats
      if (scaled > size) {
        TBitmap large;
        large.SetMonochrome(true);
        large.SetSize(scaled, scaled);
        large.Canvas()->StretchDraw(TRect(0, 0, scaled, scaled), bitmap);
        bitmap->Assign(&large);
      }
    }
    FBrushes[orientation]->SetBitmap(bitmap);
  }
}

TdxPSEdgePatternFactory::TdxPSEdgePatternFactory(TInstanceKey Key) : inherited(Key) {}

void TdxPSEdgePatternFactory::InitializeInstance() { Register<TdxPSSolidEdgePattern>(); }

TdxPSEdgePatternFactory* GetEdgePatternFactory() {
  return TBasedxPSSingleton::Instance<TdxPSEdgePatternFactory>();
}
