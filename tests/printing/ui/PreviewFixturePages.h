#pragma once
// Pages for the preview's tests and benchmark: each page painted as a small report would be, a
// title band, a few framed boxes and lines of text, and its number in large type, all scaled to
// the sheet's rectangle. It records which pages were painted, so that a test can tell which
// pages a paint pass rendered. Header only: the benchmark includes it as well.

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ui/dxPreVw.h"

class TPreviewFixturePages : public TObject {
public:
  std::vector<int> Painted; // page indexes, in paint order, since the last Clear

  void Attach(TCustomdxPreview* P, int Pages) {
    P->OnDrawPageContent = MakeEvent<&TPreviewFixturePages::DrawContent>(this);
    P->SetPageCount(Pages);
  }
  void Clear() { Painted.clear(); }

  void DrawContent(TObject*, TCanvas* Canvas, const TRect& R, int PageIndex) {
    Painted.push_back(PageIndex);
    const int w = R.Width(), h = R.Height();
    if (w <= 4 || h <= 4) return;
    auto at = [&](int X, int Y) { return Point(R.Left + w * X / 1000, R.Top + h * Y / 1000); };
    HDC dc = Canvas->Handle();
    // Title band and three boxes, in tenths of a percent of the sheet.
    const TPoint bandA = at(100, 80), bandB = at(900, 140);
    TRect band(bandA.X, bandA.Y, bandB.X, bandB.Y);
    HBRUSH title = CreateSolidBrush(RGB(0x30, 0x60, 0xA0));
    FillRect(dc, &band, title);
    DeleteObject(title);
    HBRUSH frame = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
    for (int i = 0; i < 3; ++i) {
      const TPoint a = at(100, 200 + i * 220), b = at(900, 380 + i * 220);
      TRect box(a.X, a.Y, b.X, b.Y);
      FrameRect(dc, &box, frame);
      const TPoint c = at(120, 220 + i * 220), d = at(500, 260 + i * 220);
      TRect bar(c.X, c.Y, d.X, d.Y);
      HBRUSH fill = CreateSolidBrush(RGB(0xC0, 0xD0 - i * 30, 0x80 + i * 40));
      FillRect(dc, &bar, fill);
      DeleteObject(fill);
    }
    DeleteObject(frame);
    // Texts: a line per box and the page number in the middle.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetName("Arial");
    Canvas->Font()->SetColor(clBlack);
    Canvas->Font()->SetHeight(-std::max(h / 40, 2));
    for (int i = 0; i < 3; ++i) {
      const TPoint t = at(540, 220 + i * 220);
      Canvas->TextOut(t.X, t.Y, "Sayac " + IntToStr(i + 1));
    }
    Canvas->Font()->SetHeight(-std::max(h / 12, 3));
    const AnsiString number = IntToStr(PageIndex + 1);
    const TSize s = Canvas->TextExtent(number);
    Canvas->TextOut(R.Left + (w - s.cx) / 2, at(0, 880).Y - s.cy / 2, number);
  }
};
