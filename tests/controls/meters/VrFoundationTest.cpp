// The library's common ground: its arithmetic, the drawing routines as pixel art, the bevel and
// palette objects, and the transparent mode of the off-screen base (through a meter on a form).

#include <gtest/gtest.h>

#include <climits>

#include "MetersTestSupport.h"
#include "PanelTestSupport.h"
#include "controls/meters/VrClasses.h"
#include "controls/meters/VrMeter.h"
#include "controls/meters/VrSysUtils.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(VrArithmetic, PercentOfRoundsThroughTheExtendedHundredth) {
  struct Case {
    Integer Percent, Value, Expected;
  };
  // The constant lies just below 0.01: some whole products come out one lower.
  const Case cases[] = {{10, 10, 0},  {5, 20, 0},  {60, 61, 36},  {25, 61, 15}, {25, 60, 15},
                        {49, 50, 24}, {11, 50, 5}, {60, 100, 59}, {0, 77, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Percent << "% of " << c.Value);
    EXPECT_EQ(PercentOf(c.Percent, c.Value), c.Expected);
  }
  EXPECT_THROW(PercentOf(300, INT_MAX), ERangeError);
  EXPECT_THROW(RangeChecked(Int64(INT_MIN) - 1), ERangeError);
}

TEST(VrArithmetic, FadeColorRunsFromTheFirstColourToTheSecond) {
  const TColor from = TColor(0x000000), to = TColor(0x0000FF); // black to red
  EXPECT_EQ(FadeColor(from, to, 1, 5), from);
  EXPECT_EQ(FadeColor(from, to, 5, 5), to);
  // 255 x 2 / 4 = 127.5: the multiply-divide rounds half away from zero.
  EXPECT_EQ(FadeColor(from, to, 3, 5), TColor(0x000080));
  EXPECT_EQ(FadeColor(to, from, 3, 5), TColor(0x00007F));
  EXPECT_EQ(FadeColor(from, to, 0, 5), from); // steps outside 1..n are brought inside
  EXPECT_EQ(FadeColor(from, to, 9, 5), to);
  // A single step has nothing to fade across: the first colour, no division by zero.
  EXPECT_EQ(FadeColor(from, to, 1, 1), from);
  // System colours are resolved.
  EXPECT_EQ(FadeColor(clBtnFace, clBlack, 1, 3), TColor(ColorToRGB(clBtnFace)));
}

// ---------------------------------------------------------------------------------------------
// Drawing routines as pixel art

const std::map<TColor, char> Legend = {{clFuchsia, '.'}, {clBlack, '#'},   {clWhite, 'w'},
                                       {clGray, 's'},    {clBtnFace, 'f'}, {clRed, 'r'},
                                       {clLime, 'g'},    {clBlue, 'b'}};

TEST(VrDrawing, BevelFrameGivesTheCornersToTheBottomColour) {
  TTestImage img(6, 5, clFuchsia);
  TRect r(0, 0, 6, 5);
  DrawBevelFrame(img.Canvas(), r, clWhite, clBlack, 2);
  EXPECT_EQ(r, TRect(2, 2, 4, 3));
  EXPECT_EQ(img.Art(Legend), Rows({"wwwww#", //
                                   "wwww##", //
                                   "ww..##", //
                                   "w#####", //
                                   "######"}));
  TRect same(1, 1, 5, 4);
  DrawBevelFrame(img.Canvas(), same, clRed, clRed, 0);
  EXPECT_EQ(same, TRect(1, 1, 5, 4));
  EXPECT_EQ(img.Art(Legend).find('r'), std::string::npos);
}

TEST(VrDrawing, InitialBevelIsFourPixelsWideFromOutlineToInnerSpace) {
  TVrBevel bevel;
  TTestImage img(10, 8, clFuchsia);
  TRect r(0, 0, 10, 8);
  bevel.PaintBevel(img.Canvas(), r);
  // Black outline, raised outer ring, lowered inner ring, one pixel of button face.
  EXPECT_EQ(img.Art(Legend), Rows({"##########", //
                                   "#wwwwwwws#", //
                                   "#wsssssws#", //
                                   "#wsffffws#", //
                                   "#wsffffws#", //
                                   "#wwwwwwws#", //
                                   "#ssssssss#", //
                                   "##########"}));
  TRect adjusted(0, 0, 10, 8);
  bevel.AdjustRect(adjusted);
  EXPECT_EQ(adjusted, TRect(4, 4, 6, 4));
  EXPECT_EQ(r, adjusted);

  // Every setting counts into the width; an invisible bevel draws and takes nothing.
  bevel.SetBorderWidth(3);
  bevel.SetInnerOutline(osInner);
  bevel.SetOuterSpace(2);
  bevel.SetInnerWidth(2);
  // border 3, two outlines, outer ring 1, outer space 2, inner ring 2, inner space 1
  EXPECT_EQ(bevel.TotalWidth(), 3 + 2 + 1 + 2 + 2 + 1);
  bevel.SetInnerStyle(TVrBevelStyle::bsNone);
  bevel.SetOuterOutline(osNone);
  EXPECT_EQ(bevel.TotalWidth(), 3 + 1 + 1 + 2 + 1);
  bevel.SetVisible(false);
  TTestImage blank(10, 8, clFuchsia);
  TRect untouched(0, 0, 10, 8);
  bevel.PaintBevel(blank.Canvas(), untouched);
  bevel.AdjustRect(untouched);
  EXPECT_EQ(untouched, TRect(0, 0, 10, 8));
  EXPECT_EQ(blank.Art({{clFuchsia, '.'}}).find_first_not_of(".\n"), std::string::npos);
}

TEST(VrDrawing, ShapesAreDrawnInTheirBoxesAndOddOnesMadeSquare) {
  struct Case {
    const char* Name;
    Integer Shape, PenWidth;
    TRect Expected; // bounds of what is drawn; empty: nothing
  };
  const Case cases[] = {
      {"rectangle", 0, 1, TRect(2, 1, 42, 21)},
      {"rectangle, pen width 0 takes a pixel off", 0, 0, TRect(2, 1, 41, 20)},
      {"square in a wide box", 1, 1, TRect(12, 1, 32, 21)},
      {"circle in a 40 x 20 box starts 10 pixels in", 5, 1, TRect(12, 1, 32, 21)},
      {"ellipse", 4, 1, TRect(2, 1, 42, 21)},
      {"rounded square", 3, 1, TRect(12, 1, 32, 21)},
      {"unknown shape draws nothing", 7, 1, TRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestImage img(46, 24, clFuchsia);
    TCanvas* cv = img.Canvas();
    cv->Pen()->SetColor(clBlack);
    cv->Pen()->SetWidth(c.PenWidth);
    cv->Brush()->SetColor(clWhite);
    DrawShape(cv, c.Shape, 2, 1, 40, 20);
    TRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 46; ++x)
        if (img.Pixel(x, y) != ColorToRGB(clFuchsia)) {
          drawn.Left = std::min(drawn.Left, x);
          drawn.Top = std::min(drawn.Top, y);
          drawn.Right = std::max(drawn.Right, x + 1);
          drawn.Bottom = std::max(drawn.Bottom, y + 1);
        }
    if (c.Expected.IsEmpty()) {
      EXPECT_EQ(drawn.Left, INT_MAX);
      continue;
    }
    // Rectangles fill their box exactly; curves may leave a pixel of it at each edge.
    const int slack = c.Shape <= 1 ? 0 : 1;
    EXPECT_LE(std::abs(drawn.Left - c.Expected.Left), slack);
    EXPECT_LE(std::abs(drawn.Top - c.Expected.Top), slack);
    EXPECT_LE(std::abs(drawn.Right - c.Expected.Right), slack);
    EXPECT_LE(std::abs(drawn.Bottom - c.Expected.Bottom), slack);
  }
}

TEST(VrDrawing, TilesCoverTheAreaColumnByColumnAndOverhangItsEdges) {
  TBitmap tile;
  tile.SetSize(16, 16);
  tile.Canvas()->Brush()->SetColor(clLime);
  tile.Canvas()->FillRect(TRect(0, 0, 16, 16));
  tile.Canvas()->SetPixels(0, 0, clRed);
  TTestImage img(44, 44, clFuchsia);
  TileBitmap(img.Canvas(), TRect(2, 2, 42, 42), &tile);
  // Nine tiles start at 2, 18 and 34 in each direction; the last ones run on to 50.
  int corners = 0;
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) corners += img.Pixel(x, y) == ColorToRGB(clRed);
  EXPECT_EQ(corners, 9);
  for (int at : {2, 18, 34}) EXPECT_EQ(img.Pixel(at, at), ColorToRGB(clRed)) << at;
  EXPECT_EQ(img.Pixel(43, 43), ColorToRGB(clLime)); // overhang past the area's edge
  EXPECT_EQ(img.Pixel(1, 20), ColorToRGB(clFuchsia));
}

// The bounds of everything drawn over the fuchsia ground.
TRect Drawn(TTestImage& Img, int W, int H) {
  TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Img.Pixel(x, y) != ColorToRGB(clFuchsia)) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TEST(VrDrawing, CaptionIsCentredWhenEnabledAndEngravedWhenNot) {
  TTestImage on(60, 20, clFuchsia);
  on.Canvas()->Font()->SetColor(clBlue);
  DrawCaption(on.Canvas(), "Ab", TRect(0, 0, 60, 20), true);
  const TRect centred = Drawn(on, 60, 20);
  ASSERT_LT(centred.Left, INT_MAX);
  EXPECT_LE(std::abs(centred.Left - (60 - centred.Right)), 2);
  EXPECT_GT(centred.Top, 2);

  TTestImage off(60, 20, clFuchsia);
  DrawCaption(off.Canvas(), "Ab", TRect(0, 0, 60, 20), false);
  const TRect engraved = Drawn(off, 60, 20);
  EXPECT_LT(engraved.Left, 3); // at the rectangle's top left, not centred
  EXPECT_LT(engraved.Top, 4);
  // The highlight copy lies one pixel down and right of the shadow copy: the pixel right of the
  // shadow's rightmost column is light.
  int lightEdge = 0;
  for (int y = 0; y < 20; ++y) {
    const COLORREF p = off.Pixel(engraved.Right - 1, y);
    lightEdge += p != ColorToRGB(clFuchsia) && GetRValue(p) > 0xC0;
  }
  EXPECT_GT(lightEdge, 0);
}

TEST(VrDrawing, ImageAndTextLayoutCentresThePairWithItsGap) {
  TBitmap bmp;
  bmp.SetSize(1, 1);
  TCanvas* c = bmp.Canvas();
  const TSize text = c->TextExtent("Motor");
  struct Case {
    const char* Name;
    Integer Layout, Margin, Spacing;
    AnsiString Caption;
    TPoint Image; // expected image position
    TPoint Text;  // expected caption top left
  };
  const TRect client(10, 20, 110, 60); // 100 x 40
  const int w = text.cx, h = text.cy;
  const Case cases[] = {
      {"left, centred pair", 1, -1, 5, "Motor", TPoint(10 + (100 - (12 + 5 + w) + 1) / 2, 20 + 14),
       TPoint(10 + (100 - (12 + 5 + w) + 1) / 2 + 12 + 5, 20 + (40 - h + 1) / 2)},
      {"right with a margin", 2, 3, 4, "Motor", TPoint(10 + 100 - 3 - 12, 20 + 14),
       TPoint(10 + 100 - 3 - 12 - 4 - w, 20 + (40 - h + 1) / 2)},
      {"even spread", 1, -1, -1, "Motor", TPoint(10 + (100 - (12 + w)) / 3, 20 + 14),
       TPoint(10 + 2 * ((100 - (12 + w)) / 3) + 12, 20 + (40 - h + 1) / 2)},
      {"no caption: no gap", 1, -1, 5, "", TPoint(10 + (100 - 12 + 1) / 2, 20 + 14), TPoint()},
      {"top", 3, 2, 1, "Motor", TPoint(10 + (100 - 12 + 1) / 2, 20 + 2),
       TPoint(10 + (100 - w + 1) / 2, 20 + 2 + 12 + 1)},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.Name);
    TPoint image;
    TRect bounds;
    CalcImageTextLayout(c, client, TPoint(0, 0), cs.Caption, cs.Layout, cs.Margin, cs.Spacing,
                        TPoint(12, 12), image, bounds);
    EXPECT_EQ(image, cs.Image);
    if (cs.Caption.empty()) {
      EXPECT_TRUE(bounds.IsEmpty());
      continue;
    }
    EXPECT_EQ(bounds.TopLeft(), cs.Text);
    EXPECT_EQ(bounds.Width(), w);
    EXPECT_EQ(bounds.Height(), h);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings objects

struct TChangeCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(VrSettings, SettersReportRealChangesAndAssignReportsOnce) {
  TChangeCounter counter;
  TVrBevel bevel;
  bevel.SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
  bevel.SetInnerWidth(1); // equal: nothing
  EXPECT_EQ(counter.Count, 0);
  bevel.SetInnerWidth(2);
  EXPECT_EQ(counter.Count, 1);
  TVrBevel other;
  other.SetInnerShadow(clGreen);
  other.SetOuterHighlight(clLime);
  other.SetBorderWidth(3);
  bevel.Assign(&other);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_EQ(bevel.InnerShadow(), clGreen);
  EXPECT_EQ(bevel.OuterHighlight(), clLime);
  EXPECT_EQ(bevel.BorderWidth(), 3);
  EXPECT_EQ(bevel.InnerWidth(), 1);
  // Nested brackets report when the outermost closes.
  bevel.BeginUpdate();
  bevel.BeginUpdate();
  bevel.SetVisible(false);
  bevel.EndUpdate();
  EXPECT_EQ(counter.Count, 2);
  bevel.EndUpdate();
  EXPECT_EQ(counter.Count, 3);

  TVrPalette palette;
  palette.SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
  TVrPalette red;
  red.SetLow(clMaroon);
  red.SetHigh(clRed);
  palette.Assign(&red);
  EXPECT_EQ(counter.Count, 4);
  EXPECT_EQ(palette.GetColor(-3), clMaroon);
  EXPECT_EQ(palette.GetColor(0), clMaroon);
  EXPECT_EQ(palette.GetColor(1), clRed);
  EXPECT_THROW(palette.Assign(&bevel), EConvertError);
}

TEST(VrSettings, RecolorBitmapReplacesOnlyTheKeyColours) {
  TBitmap bmp;
  bmp.SetSize(4, 1);
  const TColor pixels[] = {clGreen, clLime, clBlue, clGreen};
  for (int x = 0; x < 4; ++x) bmp.Canvas()->SetPixels(x, 0, pixels[x]);
  TVrPalette palette;
  palette.SetLow(clLime); // a Low equal to the high key is not recoloured again
  palette.SetHigh(clRed);
  palette.RecolorBitmap(&bmp, clGreen, clLime);
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clLime);
  EXPECT_EQ(bmp.Canvas()->Pixels(1, 0), clRed);
  EXPECT_EQ(bmp.Canvas()->Pixels(2, 0), clBlue);
  EXPECT_EQ(bmp.Canvas()->Pixels(3, 0), clLime);
}

// ---------------------------------------------------------------------------------------------
// The off-screen base on a form

class VrBaseTest : public MetersTest {};

// A meter whose own repaint can be asked for, as a position change asks for it.
class TOpenMeter : public TVrMeter {
public:
  using TVrGraphicImageControl::CapturePending;
  using TVrMeter::TVrMeter;
  void Refresh() { UpdateControl(); }
};

TEST_F(VrBaseTest, TransparentControlReusesItsBackgroundUntilTheParentRepaints) {
  TForm* f = MakePlainForm(120, 60, clRed);
  auto* m = Add<TOpenMeter>(f, "M", Bounds(10, 10, 100, 40));
  m->SetLabels(0);
  m->Scale()->SetVisible(false);
  m->Bevel()->SetVisible(false);
  m->SetNeedleColor(clLime);
  m->SetTransparent(true);
  TShot first = Snap(f);
  // The form's colour shows through where the meter draws nothing.
  EXPECT_EQ(first.At(12, 12), ColorToRGB(clRed));
  EXPECT_TRUE(m->CapturePending());

  // Something paints under the meter without the form repainting: the meter's own repaint
  // keeps the background it captured.
  HDC dc = GetDC(f->Handle());
  HBRUSH blue = CreateSolidBrush(ColorToRGB(clBlue));
  const TRect under(10, 10, 110, 50);
  FillRect(dc, &under, blue);
  DeleteObject(blue);
  ReleaseDC(f->Handle(), dc);
  m->Refresh();
  Pump();
  TShot reused(f->Handle());
  EXPECT_EQ(reused.At(12, 12), ColorToRGB(clRed));
  EXPECT_TRUE(m->CapturePending()); // the next outside paint captures again
  EXPECT_FALSE(m->ControlStyle().Contains(csOpaque));

  // The parent repaints in another colour: the next paint captures it.
  f->SetColor(clBlue);
  Pump();
  TShot again(f->Handle());
  EXPECT_EQ(again.At(12, 12), ColorToRGB(clBlue));

  m->SetTransparent(false);
  Pump();
  EXPECT_EQ(TShot(f->Handle()).At(12, 12), ColorToRGB(clBlack));
  EXPECT_TRUE(m->ControlStyle().Contains(csOpaque));
}

TEST_F(VrBaseTest, LibraryStampsItsVersionAndInstallsTheHandCursor) {
  TVrMeter m(nullptr);
  EXPECT_EQ(m.Version(), "1.3");
  EXPECT_EQ(GetStrProp(&m, "Version"), "1.3");
  ASSERT_TRUE(Screen->Cursors(crVrHandPoint));
  EXPECT_NE(Screen->Cursors(crVrHandPoint), Screen->Cursors(crArrow));
  EXPECT_NE(Screen->Cursors(crVrHandPoint), Screen->Cursors(crHandPoint));
}

} // namespace
