#include "printing/engine/dxPSDlgIcons.h"

#include <map>
#include <memory>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "printing/engine/dxPSUtl.h"

namespace {

constexpr int Side = 32;

// A white sheet with a black frame and a folded top-right corner.
void Sheet(TCanvas* C, int L, int T, int R, int B) {
  C->Brush()->SetColor(clWhite);
  C->Pen()->SetColor(clBlack);
  const TPoint outline[] = {{L, T}, {R - 6, T}, {R, T + 6}, {R, B}, {L, B}};
  C->Polygon(outline, 5);
  C->MoveTo(R - 6, T);
  C->LineTo(R - 6, T + 6);
  C->LineTo(R, T + 6);
}

void Lines(TCanvas* C, int L, int T, int R, int B, TColor Color) {
  C->Pen()->SetColor(Color);
  for (int y = T; y < B; y += 4) {
    C->MoveTo(L, y);
    C->LineTo(R, y);
  }
}

void Draw(int Id, TCanvas* C) {
  switch (Id) {
  case dxPrintDialogIconId: // a printer with a sheet coming out of it
    Sheet(C, 9, 2, 23, 14);
    C->Brush()->SetColor(clSilver);
    C->Pen()->SetColor(clBlack);
    C->Rectangle(TRect(2, 13, 30, 25));
    C->Brush()->SetColor(clGray);
    C->FillRect(TRect(5, 21, 27, 23));
    Sheet(C, 8, 22, 24, 30);
    C->Brush()->SetColor(clLime);
    C->FillRect(TRect(25, 16, 28, 18));
    break;
  case dxPreviewIconId: // a page of text under a magnifier
    Sheet(C, 3, 1, 23, 29);
    Lines(C, 6, 9, 19, 26, clGray);
    C->Pen()->SetColor(clNavy);
    C->Pen()->SetWidth(2);
    C->Brush()->SetColor(clAqua);
    C->Ellipse(TRect(13, 11, 25, 23));
    C->Pen()->SetWidth(3);
    C->MoveTo(23, 22);
    C->LineTo(29, 28);
    C->Pen()->SetWidth(1);
    break;
  case dxPageSetupIconId: // a page with its margins and a header line
    Sheet(C, 4, 1, 27, 30);
    C->Pen()->SetColor(clBlue);
    C->Pen()->SetStyle(psDot);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(TRect(8, 8, 23, 26));
    C->Pen()->SetStyle(psSolid);
    C->Brush()->SetStyle(bsSolid);
    Lines(C, 10, 11, 21, 24, clGray);
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(8, 4, 23, 6));
    break;
  case dxStandardStyleGlyphId: // a small page of text
    Sheet(C, 2, 1, 13, 14);
    Lines(C, 4, 5, 11, 13, clNavy);
    break;
  case dxDesignerIconId: // a page and a pencil across it
    Sheet(C, 3, 1, 23, 29);
    Lines(C, 6, 9, 19, 26, clGray);
    C->Pen()->SetColor(clNavy);
    C->Pen()->SetWidth(4);
    C->MoveTo(12, 26);
    C->LineTo(28, 10);
    C->Pen()->SetColor(clYellow);
    C->Pen()->SetWidth(2);
    C->MoveTo(13, 25);
    C->LineTo(27, 11);
    C->Pen()->SetWidth(1);
    break;
  default: break;
  }
}

} // namespace

// The drawn pictures as the program's bitmap resources, once.
void dxPSRegisterDialogBitmaps() {
  static const bool registered = [] {
    // Resources keep their bytes for the whole run.
    static std::map<int, std::string> bytes;
    for (int id : {dxPrintDialogIconId, dxPreviewIconId, dxPageSetupIconId, dxDesignerIconId,
                   dxStandardStyleGlyphId}) {
      const int side = id == dxStandardStyleGlyphId ? 16 : Side;
      TBitmap b;
      b.SetSize(side, side);
      b.Canvas()->Brush()->SetColor(clFuchsia);
      b.Canvas()->FillRect(TRect(0, 0, side, side));
      Draw(id, b.Canvas());
      TMemoryStream s;
      b.SaveToStream(&s);
      bytes[id].assign(static_cast<const char*>(s.Memory()), size_t(s.Size()));
      RegisterResource("#" + std::to_string(id), "BITMAP", bytes[id]);
    }
    return true;
  }();
  (void)registered;
}

TIcon* dxPSDialogIcon(int ResId) {
  dxPSRegisterDialogBitmaps();
  // Kept to the very end: windows may carry them until they are destroyed at exit.
  static auto* icons = new std::map<int, std::unique_ptr<TIcon>>;
  auto it = icons->find(ResId);
  if (it == icons->end())
    it = icons->emplace(ResId, CreateIconFromBitmapResource("#" + std::to_string(ResId))).first;
  return it->second.get();
}
