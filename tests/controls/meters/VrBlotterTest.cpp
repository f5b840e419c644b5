// The blotter: its green and lime bevel, the tiled picture, children aligned inside the bevel,
// and the platform's questions it answers.

#include <gtest/gtest.h>

#include "MetersTestSupport.h"
#include "controls/meters/VrBlotter.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

class VrBlotterTest : public MetersTest {
protected:
  // A 40 x 40 blotter without bevel at the form's corner, tiled with a yellow 16 x 16 picture
  // marked red at (0, 0) and fuchsia at (7, 7).
  TVrBlotter* AddTiledBlotter(TForm* F) {
    auto* b = Add<TVrBlotter>(F, "B", Bounds(0, 0, 40, 40));
    b->Bevel()->SetVisible(false);
    TBitmap tile;
    tile.SetSize(16, 16);
    tile.Canvas()->Brush()->SetColor(clYellow);
    tile.Canvas()->FillRect(TRect(0, 0, 16, 16));
    tile.Canvas()->SetPixels(0, 0, clRed);
    tile.Canvas()->SetPixels(7, 7, clFuchsia);
    b->SetBackImage(&tile);
    return b;
  }
  // Nine tiles: three columns and rows from 0, 16 and 32; the last ones cut at 40.
  static void ExpectNineTiles(const TShot& Shot) {
    EXPECT_EQ(Shot.Count(TRect(0, 0, 40, 40), ColorToRGB(clRed)), 9);
    EXPECT_EQ(Shot.Count(TRect(0, 0, 40, 40), ColorToRGB(clFuchsia)), 9);
    EXPECT_EQ(Shot.At(32, 32), ColorToRGB(clRed));
    EXPECT_EQ(Shot.At(39, 39), ColorToRGB(clFuchsia)); // (7, 7) of the last tile
    EXPECT_EQ(Shot.At(40, 40), ColorToRGB(clBlue));    // nothing beyond the panel
  }
};

TEST_F(VrBlotterTest, BevelIsGreenAndLimeOnBlack) {
  TForm* f = MakePlainForm(200, 100, clBlue);
  auto* b = Add<TVrBlotter>(f, "B", Bounds(10, 10, 185, 75));
  const TShot shot = Snap(f);
  auto at = [&](int X, int Y) { return shot.At(10 + X, 10 + Y); };
  EXPECT_EQ(at(0, 0), ColorToRGB(clBlack));    // outline
  EXPECT_EQ(at(1, 1), ColorToRGB(clLime));     // outer ring raised: light top left
  EXPECT_EQ(at(183, 73), ColorToRGB(clGreen)); // and dark bottom right
  EXPECT_EQ(at(2, 2), ColorToRGB(clGreen));    // inner ring lowered
  EXPECT_EQ(at(182, 72), ColorToRGB(clLime));
  EXPECT_EQ(at(3, 3), ColorToRGB(clBlack));   // inner space
  EXPECT_EQ(at(90, 40), ColorToRGB(clBlack)); // the face
  EXPECT_EQ(b->Width(), 185);
  EXPECT_EQ(b->Height(), 75);
}

TEST_F(VrBlotterTest, PictureIsTiledAndCutAtThePanelsEdge) {
  TForm* f = MakePlainForm(60, 60, clBlue);
  AddTiledBlotter(f);
  ExpectNineTiles(Snap(f));
}

TEST_F(VrBlotterTest, ABackImageReadFromAStoredFormIsTiled) {
  TForm* a = MakePlainForm(60, 60, clBlue);
  a->SetName("A");
  AddTiledBlotter(a);
  TStringStream text("");
  WriteComponentText(&text, a);
  ASSERT_NE(text.DataString().find("BackImage.Data = {"), std::string::npos) << text.DataString();
  TForm* c = MakePlainForm(60, 60, clBlue);
  text.SetPosition(0);
  ReadComponentText(&text, c);
  auto* b2 = dynamic_cast<TVrBlotter*>(c->FindComponent("B"));
  ASSERT_NE(b2, nullptr);
  ASSERT_EQ(b2->BackImage()->Width(), 16);
  ExpectNineTiles(Snap(c));
}

TEST_F(VrBlotterTest, ChildrenAlignInsideTheBevel) {
  TForm* f = MakePlainForm(200, 100);
  auto* b = Add<TVrBlotter>(f, "B", Bounds(0, 0, 185, 75));
  auto* p = Add<TPanel>(b, "P", Bounds(0, 0, 10, 10));
  p->SetAlign(alClient);
  EXPECT_EQ(p->BoundsRect(), TRect(4, 4, 181, 71));
  // A bevel change realigns them.
  b->Bevel()->SetBorderWidth(3);
  EXPECT_EQ(p->BoundsRect(), TRect(7, 7, 178, 68));
  b->Bevel()->SetVisible(false);
  EXPECT_EQ(p->BoundsRect(), TRect(0, 0, 185, 75));
}

TEST_F(VrBlotterTest, AnAutoSizedSiteOfNoSizeTakesTheSizeOfItsFirstClient) {
  struct Case {
    const char* Name;
    TAlign Align;
    bool AutoSize;
    int Size; // the blotter's height (top, bottom) or width (left, right) before the docking
    TRect Want;
  };
  // The form's client area is 300 x 200; the client is 80 x 30.
  const Case cases[] = {
      {"top grows downwards", alTop, true, 0, TRect(0, 0, 300, 30)},
      {"bottom grows upwards", alBottom, true, 0, TRect(0, 170, 300, 200)},
      {"left grows to the right", alLeft, true, 0, TRect(0, 0, 80, 200)},
      {"right grows to the left", alRight, true, 0, TRect(220, 0, 300, 200)},
      {"a site with a size keeps it", alTop, true, 12, TRect(0, 0, 300, 12)},
      {"without AutoSize it stays empty", alTop, false, 0, TRect(0, 0, 300, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(300, 200);
    auto* b = Add<TVrBlotter>(f, "B", Bounds(0, 0, c.Size, c.Size));
    b->SetAlign(c.Align);
    b->SetUseDockManager(false);
    b->SetDockSite(true);
    b->SetAutoSize(c.AutoSize);
    auto* client = Add<TPanel>(f, "Client", Bounds(100, 100, 80, 30));
    ASSERT_TRUE(client->ManualDock(b));
    EXPECT_EQ(b->BoundsRect(), c.Want);
    EXPECT_EQ(client->HostDockSite(), b);
  }
}

struct TResizeLog : TObject {
  int Count = 0;
  void Resized(TObject*) { ++Count; }
};

TEST_F(VrBlotterTest, MovingOrSizingFiresOnResizeAndLockedAnswersTheToolQuery) {
  TForm* f = MakePlainForm(300, 200);
  auto* b = Add<TVrBlotter>(f, "B", Bounds(0, 0, 185, 75));
  TResizeLog log;
  b->SetOnResize(MakeEvent<&TResizeLog::Resized>(&log));
  f->Show();
  Pump();
  b->SetBounds(5, 5, 185, 75);
  EXPECT_EQ(log.Count, 1);
  b->SetFullRepaint(false);
  b->Bevel()->SetBorderWidth(3);
  b->SetBounds(5, 5, 200, 90);
  EXPECT_EQ(log.Count, 2);
  Pump();
  EXPECT_EQ(TShot(f->Handle()).At(5 + 199, 5 + 89), ColorToRGB(clBtnFace)); // the new border
  EXPECT_EQ(b->Perform(CM_ISTOOLCONTROL, 0, 0), 1);
  b->SetLocked(true);
  EXPECT_EQ(b->Perform(CM_ISTOOLCONTROL, 0, 0), 0);
}

} // namespace
