// The picture panel (sizing to the picture, stretch and tile, see-through) and the collapsing
// caption panel.

#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "controls/skin/SUIImagePanel.h"
#include "controls/skin/SUIMgr.h"
#include "platform/gdi/Graphics.h"

namespace {

// Builds two kinds of panel, sets their properties and reads back sizes, pixels and events. The
// picture tests use a red picture with one blue corner, so two probes tell where it starts and how
// far it reaches. The collapse test binds a recorder's methods as the panel's handlers, clicks the
// push button with mouse messages and compares the recorded heights and events with the expected
// steps. The last test needs no form and compares colours and bar height with the built-in values
// of each look.
class THeights : public TObject {
public:
  std::vector<int> Log;
  std::vector<std::string> Events;
  // The base class height is the real one on screen. The panel's own Height() still reports 100
  // after a collapse to 21, so logging that would hide the steps.
  void Resized(TObject* S) { Log.push_back(static_cast<TControl*>(S)->TControl::Height()); }
  void Pushed(TObject*) { Events.push_back("push"); }
  void Popped(TObject*) { Events.push_back("pop"); }
};

class SUIImagePanelTest : public SkinTest {
protected:
  // A W x H picture: red with a blue top-left pixel.
  static void Picture(TPicture* P, int W, int H) {
    TBitmap b;
    b.SetSize(W, H);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(TRect(0, 0, W, H));
    b.Canvas()->SetPixels(0, 0, clBlue);
    P->SetGraphic(&b);
  }
};

TEST_F(SUIImagePanelTest, AutoSizeTakesThePicturesSizeExceptAlongTheAlignedSides) {
  struct Case {
    const char* Name;
    TAlign Align;
    int Width, Height;
  } cases[] = {{"none", alNone, 40, 30},      {"top", alTop, 200, 30},
               {"bottom", alBottom, 200, 30}, {"left", alLeft, 40, 150},
               {"right", alRight, 40, 150},   {"client", alClient, 200, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(200, 150);
    auto* p = Add<TsuiImagePanel>(f, "P", Bounds(0, 0, 70, 70));
    p->SetAlign(c.Align);
    p->SetAutoSize(true);
    // The picture arrives after AutoSize is on, so the panel has to follow a change of picture.
    // With alTop the width stays at the form's 200 and just the height becomes the picture's 30.
    Picture(p->Picture(), 40, 30);
    EXPECT_EQ(p->Width(), c.Width);
    EXPECT_EQ(p->Height(), c.Height);
  }
}

TEST_F(SUIImagePanelTest, DrawStylesPlaceThePictureAndACaptionIsWrittenOverIt) {
  struct Case {
    const char* Name;
    TsuiDrawStyle Style;
    int PictureW, PictureH;
    TPoint Blue, Red, Face; // a tile's corner, the picture, the panel's own colour
  } cases[] = {
      {"normal", suiNormal, 20, 10, Point(0, 0), Point(19, 9), Point(30, 30)},
      {"stretched", suiStretch, 5, 5, Point(0, 0), Point(79, 59), Point(-1, -1)},
      {"tiled", suiTile, 20, 10, Point(20, 10), Point(79, 59), Point(-1, -1)},
      {"tile larger than the panel", suiTile, 100, 100, Point(0, 0), Point(79, 59), Point(-1, -1)}};
  // Probes are in panel pixels, with (79, 59) the last one of an 80 x 60 panel. For the 20 x 10
  // tile, (20, 10) is the blue corner of the tile one column and one row on, and (79, 59) falls on
  // that tile's pixel (19, 9), which is red. A Face of -1 means the picture covers the whole
  // panel.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(100, 80, clWhite);
    auto* p = Add<TsuiImagePanel>(f, "P", Bounds(0, 0, 80, 60));
    p->SetColor(clYellow);
    p->SetDrawStyle(c.Style);
    Picture(p->Picture(), c.PictureW, c.PictureH);
    EXPECT_EQ(PixelOf(p, c.Blue.X, c.Blue.Y), COLORREF(clBlue));
    EXPECT_EQ(PixelOf(p, c.Red.X, c.Red.Y), COLORREF(clRed));
    if (c.Face.X >= 0) {
      EXPECT_EQ(PixelOf(p, c.Face.X, c.Face.Y), COLORREF(clYellow));
    }
    f->Hide();
  }
  // A transparent panel without a picture shows its parent; a caption is written centred.
  TForm* f = MakePlainForm(100, 80, clLime);
  auto* p = Add<TsuiImagePanel>(f, "P", Bounds(10, 10, 80, 60));
  p->SetColor(clYellow);
  p->SetTransparent(true);
  EXPECT_EQ(PixelOf(p, 5, 5), COLORREF(clLime));
  p->SetTransparent(false);
  EXPECT_EQ(PixelOf(p, 5, 5), COLORREF(clYellow));
  p->Font()->SetColor(clBlack);
  p->SetCaption("WWWW");
  bool ink = false;
  // Row 30 is the middle of the 60 pixel height. Glyph shapes depend on the font, so one pixel
  // that isn't yellow is enough; the yellow probe at x = 2 then rules out a caption written from
  // the left edge.
  for (int x = 20; x < 60 && !ink; ++x) ink = PixelOf(p, x, 30) != COLORREF(clYellow);
  EXPECT_TRUE(ink);
  EXPECT_EQ(PixelOf(p, 2, 30), COLORREF(clYellow));
}

TEST_F(SUIImagePanelTest, CollapsingGoesDownInStepsOfFifteenAndExpandingComesBack) {
  TForm* f = MakePlainForm(200, 200);
  auto* p = Add<TsuiPanel>(f, "P", Bounds(0, 0, 150, 100));
  p->SetUIStyle(BlueGlass);
  // The step lists below are worked out from a bar of 21, so another height stops the test here.
  ASSERT_EQ(p->BarHeight(), 21);
  THeights h;
  p->SetOnResize(TNotifyEvent::Bind<&THeights::Resized>(&h));
  p->SetOnPush(TNotifyEvent::Bind<&THeights::Pushed>(&h));
  p->SetOnPop(TNotifyEvent::Bind<&THeights::Popped>(&h));
  f->Show();
  Pump();
  // Released over the push button: collapse.
  const TRect box = p->ButtonBox();
  p->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(box.Left + 2, box.Top + 2));
  p->Perform(WM_LBUTTONUP, 0, MakeLParam(box.Left + 2, box.Top + 2));
  // Nothing is pumped after the button-up message, so the whole collapse runs inside its handler.
  // From 100 the height drops by 15 to 25; the next step would give 10, so it stops at the bar's
  // 21.
  EXPECT_EQ(h.Log, (std::vector<int>{85, 70, 55, 40, 25, 21}));
  EXPECT_FALSE(p->Expanded());
  EXPECT_EQ(p->Height(), 100);
  // Resizing the collapsed panel leaves the expanded height.
  p->TControl::SetHeight(30);
  EXPECT_EQ(p->Height(), 100);
  h.Log.clear();
  p->Expand();
  // Expanding starts from the real height of 30 set above, not from 21: 45, 60, 75, 90, and then
  // 105 is cut to the remembered 100.
  EXPECT_EQ(h.Log, (std::vector<int>{45, 60, 75, 90, 100}));
  EXPECT_TRUE(p->Expanded());
  EXPECT_EQ(h.Events, (std::vector<std::string>{"push", "pop"}));
  // Released elsewhere nothing happens; expanded, a resize is the new expanded height.
  p->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 50));
  EXPECT_TRUE(p->Expanded());
  p->TControl::SetHeight(120);
  EXPECT_EQ(p->Height(), 120);
  // Children live below the caption bar, 3 pixels in.
  EXPECT_EQ(p->ClientRect(), TRect(0, 0, 150, 120));
  TRect inner = p->ClientRect();
  p->AdjustClientRect(inner);
  // The top is the 21 pixel bar plus 3, which gives 24; the other sides lose 3 each, so 150
  // becomes 147 and 120 becomes 117.
  EXPECT_EQ(inner, TRect(3, 24, 147, 117));
}

TEST_F(SUIImagePanelTest, TheLookGivesTheCaptionBarAndColoursAndMacOSWritesBlack) {
  for (TsuiUIStyle look : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(look);
    TsuiPanel p(nullptr);
    p.SetUIStyle(look);
    EXPECT_EQ(p.Color(), clWhite);
    EXPECT_EQ(p.BorderColor(), BuiltInColor(look, 25));
    EXPECT_EQ(p.CaptionFontColor(), look == MacOS ? clBlack : BuiltInColor(look, 20));
    TBitmap bar;
    BuiltInBitmap(look, 42, &bar);
    EXPECT_EQ(p.BarHeight(), bar.Height());
  }
}

} // namespace
