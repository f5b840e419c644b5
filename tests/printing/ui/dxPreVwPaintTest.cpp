// What the preview paints: the desk, the sheets with their frames and shadows, the selected
// page's frame and margins, "[No pages]", and that a scroll repaints only the uncovered strip
// and renders only the pages that meet it.

#include <gtest/gtest.h>

#include <functional>

#include "PreviewTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"

namespace {

uint32_t Rgb(TColor C) {
  const COLORREF c = ColorToRGB(C);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST_F(PreviewTest, SheetsFramesAndShadowsOnTheDesk) {
  MakePreview(700, 300, 4);
  P->SetZoomFactor(20); // four sheets in a row, five pixels apart
  P->SetSelectedPageIndex(1);
  Pump();
  const TRect a = P->Pages(0)->Bounds, b = P->Pages(1)->Bounds;
  const int midY = (a.Top + a.Bottom) / 2;
  struct Case {
    const char* Name;
    int X, Y;
    TColor Color;
  } const cases[] = {
      {"the desk", 2, 2, clBtnShadow},
      {"the paper", a.Left + 5, a.Top + 5, clWindow},
      {"a plain frame", a.Left - 1, midY, clWindowText},
      {"outside it the desk", a.Left - 2, midY, clBtnShadow},
      {"the shadow, two pixels", a.Right + 1, midY, clWindowText},
      {"and its second pixel", a.Right + 2, midY, clWindowText},
      {"where the shadow starts the desk", a.Right + 1, a.Top - 1, clBtnShadow},
      {"the bottom shadow", (a.Left + a.Right) / 2, a.Bottom + 2, clWindowText},
      {"the selected page's frame", b.Left - 1, midY, clHighlight},
      {"is two pixels", b.Left - 2, midY, clHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Pixel(c.X, c.Y), Rgb(c.Color));
  }
  // Content is drawn on every sheet, margins only on the selected one: the top margin's dotted
  // line crosses the paper of page 1 at 20 % (254 -> 19 pixels down).
  Pages.Clear();
  P->Invalidate();
  Pump();
  EXPECT_EQ(Pages.Painted, (std::vector<int>{0, 1, 2, 3}));
  const int y = b.Top + P->ZoomedMarginPixels(254);
  int dots = 0;
  for (int x = b.Left + 2; x < b.Left + 12; ++x) dots += Pixel(x, y) == Rgb(clWindowText);
  EXPECT_GE(dots, 3);
  EXPECT_LE(dots, 7);
  int onOther = 0;
  for (int x = a.Left + 2; x < a.Left + 12; ++x) onOther += Pixel(x, y) == Rgb(clWindowText);
  EXPECT_EQ(onOther, 0);
}

TEST_F(PreviewTest, OptionsAndEventsReplaceThePaperAndTheSelectionFrame) {
  MakePreview(400, 300, 4);
  P->SetZoomFactor(10);
  Pump();
  const TRect a = P->Pages(0)->Bounds;
  struct TPaper : TObject {
    void Draw(TObject*, TCanvas* C, const TRect& R, int) {
      C->Brush()->SetColor(TColor(RGB(0xFF, 0xE0, 0x80)));
      C->FillRect(R);
    }
  } paper;
  P->OnDrawPageBackground = MakeEvent<&TPaper::Draw>(&paper);
  P->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(a.Left + 5, a.Top + 5), 0xFFE080u);
  P->OnDrawPageBackground = nullptr;
  P->PageBackground()->SetMode(bmBrush);
  P->PageBackground()->Brush()->SetColor(TColor(RGB(0x20, 0x80, 0x20)));
  Pump();
  EXPECT_EQ(Pixel(a.Left + 5, a.Top + 5), 0x208020u);
  // Without page selection the selected page has a plain frame (the ring is repainted).
  P->SetOptionsView(P->OptionsView() - TdxPreviewOptionsView{povPageSelection});
  Pump();
  EXPECT_EQ(Pixel(a.Left - 1, (a.Top + a.Bottom) / 2), Rgb(clWindowText));
}

TEST_F(PreviewTest, WithoutPagesTheDeskSaysSo) {
  MakePreview(200, 100, 0);
  EXPECT_TRUE(Pages.Painted.empty());
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(P->Handle(), &w, &h); // no border: the client
  ASSERT_EQ(w * h, 200 * 100);
  int text = 0, desk = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = px[size_t(y * w + x)] & 0xFFFFFFu;
      if (c == Rgb(clBtnShadow)) ++desk;
      else if (x > 50 && x < 150 && y > 35 && y < 65) ++text;
    }
  EXPECT_GT(text, 20);               // the text, in the middle
  EXPECT_EQ(desk + text, 200 * 100); // nothing else anywhere
}

TEST_F(PreviewTest, AScrollRepaintsOnlyTheUncoveredStripAndThePagesInIt) {
  MakePreview(400, 300, 16);
  P->SetZoomFactor(10); // four rows of four
  Pump();
  ASSERT_EQ(P->GetRowCount(), 4);
  Pages.Clear();
  P->SetTopPos(P->TopPos() + 30);
  TRect update;
  ASSERT_TRUE(GetUpdateRect(P->Handle(), &update, false));
  EXPECT_EQ(update, TRect(0, 270, 400, 300));
  Pump();
  // Only the sheets of the bottom row reach the strip.
  int first, last;
  P->GetVisiblePages(first, last);
  ASSERT_FALSE(Pages.Painted.empty());
  for (int i : Pages.Painted) {
    SCOPED_TRACE(i);
    EXPECT_GT(P->Pages(i)->Bounds.Bottom, 270);
  }
  EXPECT_LT(Pages.Painted.size(), size_t(last - first + 1));
  // A selection change repaints the two frames and the margins: no other sheet.
  P->SetSelectedPageIndex(4); // the second row, wholly in view
  Pump();
  Pages.Clear();
  const int old = P->SelectedPageIndex();
  P->SetSelectedPageIndex(old + 1);
  Pump();
  for (int i : Pages.Painted) EXPECT_TRUE(i == old || i == old + 1) << i;
}

TEST_F(PreviewTest, FourFixturePagesWithMarginsLookAsTheGoldenPicture) {
  MakePreview(700, 260, 4);
  P->SetZoomFactor(20);
  P->SetSelectedPageIndex(1);
  Pump();
  ExpectWindowMatchesGolden(P->Handle(), "preview_four_pages.png", 0.005);
}

} // namespace

namespace {

TEST_F(PreviewTest, ACentredPictureFollowsTheZoom) {
  MakePreview(400, 300, 1);
  TBitmap red;
  red.SetSize(40, 20);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 40, 20));
  P->PageBackground()->SetPicture(&red);
  P->PageBackground()->SetPictureMode(ppmCenter);
  P->PageBackground()->SetMode(bmPicture);
  struct Case {
    int Zoom, W, H; // the picture's size on the sheet
  } const cases[] = {{100, 40, 20}, {50, 20, 10}, {20, 8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Zoom);
    P->SetZoomFactor(c.Zoom);
    ScrollHome();
    const TRect b = P->Pages(0)->Bounds; // in content coordinates now
    P->SetLeftPos((b.Left + b.Right) / 2 - 200);
    P->SetTopPos((b.Top + b.Bottom) / 2 - 150);
    Pump();
    const TRect s = P->Pages(0)->Bounds;
    const int x0 = s.Left + (s.Width() - c.W) / 2, y0 = s.Top + (s.Height() - c.H) / 2;
    EXPECT_EQ(Pixel(x0, y0), 0xFF0000u);
    EXPECT_EQ(Pixel(x0 + c.W - 1, y0 + c.H - 1), 0xFF0000u);
    EXPECT_EQ(Pixel(x0 + c.W, y0 + c.H - 1), Rgb(clWindow)); // the paper around it
    EXPECT_EQ(Pixel(x0 - 1, y0), Rgb(clWindow));
  }
}

TEST_F(PreviewTest, TheFlatLooksDrawAOnePixelEdgeAndTheUltraFlatDeskIsLighter) {
  MakePreview(300, 200, 1, false);
  P->SetScrollBars(ssNone);
  P->SetLookAndFeel(plfFlat);
  Pump();
  EXPECT_EQ(P->ClientWidth(), 298);
  EXPECT_EQ(P->ClientHeight(), 198);
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(P->Handle(), &w, &h);
  ASSERT_EQ(w, 300);
  EXPECT_EQ(px[size_t(w * 50)] & 0xFFFFFFu, Rgb(clBtnShadow));            // left: sunken
  EXPECT_EQ(px[size_t(w * 50 + w - 1)] & 0xFFFFFFu, Rgb(clBtnHighlight)); // right: lit
  EXPECT_EQ(P->Color(), clBtnShadow);
  P->SetLookAndFeel(plfUltraFlat);
  const COLORREF s = ColorToRGB(clBtnShadow);
  auto lift = [](int v) { return v + (255 - v) / 3; };
  EXPECT_EQ(ColorToRGB(P->Color()),
            RGB(lift(GetRValue(s)), lift(GetGValue(s)), lift(GetBValue(s))));
  P->SetLookAndFeel(plfStandard);
  EXPECT_EQ(P->Color(), clBtnShadow);
  Pump();
  EXPECT_EQ(P->ClientWidth(), 300 - 2 * GetSystemMetrics(SM_CXEDGE)); // the client edge
}

} // namespace

namespace {

// What an invalidation operation leaves to repaint, from a clean window.
TRect Invalidated(TCustomdxPreview* P, const std::function<void()>& Op) {
  ValidateRect(P->Handle(), nullptr);
  Op();
  TRect r;
  GetUpdateRect(P->Handle(), &r, false);
  return r;
}

TEST_F(PreviewTest, InvalidationCoversOnlyWhatChanged) {
  MakePreview(400, 300, 4);
  P->SetZoomFactor(20); // two columns of two rows; margins of 254 are 19 pixels, 127 are 10
  Pump();
  const TRect a = P->Pages(0)->Bounds, b = P->Pages(3)->Bounds;
  struct Case {
    const char* Name;
    std::function<void()> Op;
    TRect Expected;
  } const cases[] = {
      {"one page, clipped to the view", [&] { P->InvalidatePage(3); },
       TRect(b.Left, b.Top, b.Right, 300)},
      {"a page out of range", [&] { P->InvalidatePage(9); }, TRect()},
      {"the contents inside the margins", [&] { P->InvalidatePagesContent(); },
       TRect(a.Left + 19, a.Top + 19, b.Right - 19, 300)},
      {"the headers, between header and top margin", [&] { P->InvalidatePagesHeader(); },
       TRect(a.Left + 19, a.Top + 10, b.Right - 19, P->Pages(2)->Bounds.Top + 19)},
      {"a hidden margin: its line only", [&] { P->Margins()->Right()->SetVisible(false); },
       TRect(a.Right - 20 - 1, a.Top, a.Right - 20 + 2, a.Bottom)},
      {"switching the margins off: their lines on the selected page",
       [&] { P->SetOptionsView(P->OptionsView() - TdxPreviewOptionsView{povMargins}); },
       TRect(a.Left - 1, a.Top, a.Right, a.Bottom)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Invalidated(P, c.Op), c.Expected);
  }
  // While locked nothing is invalidated by margin changes; the unlock asks for the page count
  // once and repaints.
  struct TCalc : TObject {
    int N = 0;
    void Calc(TObject*) { ++N; }
  } calc;
  P->SetOnCalcPageCount(MakeEvent<&TCalc::Calc>(&calc));
  calc.N = 0;
  P->BeginUpdate();
  EXPECT_EQ(Invalidated(P, [&] { P->Margins()->Left()->SetValue(400); }), TRect());
  EXPECT_EQ(calc.N, 0);
  P->EndUpdate();
  EXPECT_EQ(calc.N, 1);
  TRect r;
  GetUpdateRect(P->Handle(), &r, false);
  EXPECT_EQ(r, P->ClientRect());
}

} // namespace
