// The engine's picture, device and window utilities: pictures compared by their pixels whatever
// their format, the arrow glyphs, icons made of bitmaps (a resource's too) with their
// transparent colour left out, a bitmap drawn over a brush, region rectangles, the metafile
// question, the messages with their sounds and titles, the font description in an edit box,
// the desktop's work area and a list view's selection by data pointers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/forms/ComCtrlsListView.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/user/UserBackend.h"
#include "printing/engine/dxPSUtl.h"

namespace {

TColor PixelOf(TBitmap* B, int X, int Y) { return B->Canvas()->Pixels(X, Y); }

// A 6 x 4 bitmap: the left half red, the right half blue, one green pixel at (1, 1).
std::unique_ptr<TBitmap> Sample(TPixelFormat Format) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(Format);
  b->SetSize(6, 4);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect(0, 0, 3, 4));
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect(3, 0, 6, 4));
  c->SetPixels(1, 1, clLime);
  return b;
}

TEST(dxPSUtlPictureTest, BitmapsAreEqualByTheirPixelsWhateverTheirFormat) {
  std::unique_ptr<TBitmap> a = Sample(pf24bit), b = Sample(pf32bit);
  EXPECT_TRUE(AreBitmapBitsEqual(a.get(), b.get()));
  b->Canvas()->SetPixels(5, 3, clRed);
  EXPECT_FALSE(AreBitmapBitsEqual(a.get(), b.get())) << "one pixel differs";
  std::unique_ptr<TBitmap> wider = Sample(pf24bit);
  wider->SetSize(7, 4);
  EXPECT_FALSE(AreBitmapBitsEqual(a.get(), wider.get()));
  EXPECT_FALSE(AreBitmapBitsEqual(nullptr, a.get()));
  EXPECT_FALSE(AreBitmapBitsEqual(a.get(), nullptr));
}

// The up and down arrows: drawn in the button text colour on the button face, centred; the up
// arrow has its ink at the top of its box, the down arrow at the bottom.
TEST(dxPSUtlPictureTest, GlyphBitmapsShowTheArrowsCentredOnTheButtonFace) {
  const TColor face = TColor(ColorToRGB(clBtnFace)), text = TColor(ColorToRGB(clBtnText));
  int widest[2] = {0, 0};
  int heaviestRow[2] = {0, 0};
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<TBitmap> b(CreateGlyphBitmap(kind, 16, 16, 8));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Width(), 16);
    ASSERT_EQ(b->Height(), 16);
    EXPECT_EQ(PixelOf(b.get(), 0, 0), face);
    EXPECT_EQ(PixelOf(b.get(), 15, 15), face);
    int left = 16, right = -1, top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y) {
      int row = 0;
      for (int x = 0; x < 16; ++x) {
        const TColor p = PixelOf(b.get(), x, y);
        if (p == face) continue;
        EXPECT_EQ(p, text) << x << "," << y;
        ++row;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      if (row > widest[kind]) {
        widest[kind] = row;
        heaviestRow[kind] = y;
      }
    }
    ASSERT_GE(right, left) << "the glyph is drawn";
    // Centred: as much face on either side, give or take a pixel across and two down (the
    // character's cell is centred, its ink need not be).
    EXPECT_LE(std::abs(left - (15 - right)), 1);
    EXPECT_LE(std::abs(top - (15 - bottom)), 2);
  }
  // An arrow is widest at its base: the up arrow's base lies below the down arrow's.
  EXPECT_GT(heaviestRow[0], heaviestRow[1]);
}

TEST(dxPSUtlPictureTest, AnIconOfABitmapLeavesItsTransparentColourOut) {
  std::unique_ptr<TBitmap> b = Sample(pf24bit);
  b->SetTransparentColor(clBlue);
  std::unique_ptr<TIcon> icon(CreateIconFromBitmap(b.get()));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Width(), 6);
  EXPECT_EQ(icon->Height(), 4);
  // Drawn over yellow, the blue half shows the yellow; the rest keeps its colours.
  TBitmap target;
  target.SetSize(6, 4);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(TRect(0, 0, 6, 4));
  target.Canvas()->Draw(0, 0, icon.get());
  EXPECT_EQ(PixelOf(&target, 0, 0), clRed);
  EXPECT_EQ(PixelOf(&target, 1, 1), clLime);
  EXPECT_EQ(PixelOf(&target, 4, 2), clYellow);
  EXPECT_EQ(CreateIconFromBitmap(nullptr), nullptr);
  TBitmap empty;
  EXPECT_EQ(CreateIconFromBitmap(&empty), nullptr);
}

TEST(dxPSUtlPictureTest, AnIconOfABitmapResourceOrNoneWithoutTheResource) {
  std::unique_ptr<TBitmap> b = Sample(pf24bit);
  TMemoryStream bytes;
  b->SaveToStream(&bytes);
  // Resources are the program's for its whole run: the bytes stay.
  static const std::string data(static_cast<const char*>(bytes.Memory()), size_t(bytes.Size()));
  RegisterResource("DXPSUTLTESTSAMPLE", "BITMAP", data);
  std::unique_ptr<TIcon> icon(CreateIconFromBitmapResource("DXPSUTLTESTSAMPLE"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Width(), 6);
  EXPECT_EQ(icon->Height(), 4);
  EXPECT_EQ(CreateIconFromBitmapResource("DXPSUTLTESTNOSUCH"), nullptr);
}

TEST(dxPSUtlPictureTest, ATransparentBitmapIsDrawnOverTheBrushIntoItsRectangle) {
  std::unique_ptr<TBitmap> b = Sample(pf24bit);
  b->SetTransparentColor(clBlue);
  TBitmap target;
  target.SetSize(20, 10);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 20, 10));
  HBRUSH yellow = CreateSolidBrush(ColorToRGB(clYellow));
  TScopeExit free([&] { DeleteObject(yellow); });
  // Twice the bitmap's size, at (2, 1).
  DrawTransparentBitmap(target.Canvas()->Handle(), yellow, TRect(2, 1, 14, 9), b.get());
  EXPECT_EQ(PixelOf(&target, 0, 0), clWhite) << "outside the rectangle nothing changes";
  EXPECT_EQ(PixelOf(&target, 14, 9), clWhite);
  EXPECT_EQ(PixelOf(&target, 2, 1), clRed);
  EXPECT_EQ(PixelOf(&target, 4, 3), clLime) << "the green pixel, stretched";
  EXPECT_EQ(PixelOf(&target, 12, 7), clYellow) << "the blue half shows the brush";
  EXPECT_FALSE(b->Transparent()) << "the bitmap's own setting is kept";
}

TEST(dxPSUtlPictureTest, RegionRectanglesAndTheirHeader) {
  HRGN region = CreateRectRgn(0, 0, 10, 10);
  HRGN second = CreateRectRgn(20, 20, 30, 25);
  CombineRgn(region, region, second, RGN_OR);
  TScopeExit free([&] {
    DeleteObject(region);
    DeleteObject(second);
  });
  std::vector<TRect> rects{TRect(1, 1, 2, 2)}; // replaced, not appended to
  RGNDATAHEADER header{};
  ASSERT_EQ(GetRegionRects(region, rects, &header), 2);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], TRect(0, 0, 10, 10));
  EXPECT_EQ(rects[1], TRect(20, 20, 30, 25));
  EXPECT_EQ(header.nCount, 2u);
  EXPECT_EQ(header.rcBound, TRect(0, 0, 30, 25));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  TScopeExit freeEmpty([&] { DeleteObject(empty); });
  EXPECT_EQ(GetRegionRects(empty, rects), 0);
  EXPECT_TRUE(rects.empty());
  EXPECT_EQ(GetRegionRects(HRGN(), rects), 0);
}

TEST(dxPSUtlPictureTest, NoContextOfTheDrawingLayerIsAMetafile) {
  HDC memory = CreateCompatibleDC(HDC());
  TScopeExit free([&] { DeleteDC(memory); });
  EXPECT_TRUE(IsScreenDC(memory));
  EXPECT_FALSE(IsMetafileDC(memory));
  EXPECT_FALSE(IsMetafileDC(HDC()));
}

TEST(dxPSUtlPictureTest, ACopyOfAGlobalBlockHoldsItsBytesInABlockOfItsOwn) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(mem), "Tavro", 5);
  GlobalUnlock(mem);
  HGLOBAL copy = CopyGlobalMemory(mem);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, mem);
  EXPECT_EQ(GlobalSize(copy), 5u);
  EXPECT_EQ(std::memcmp(GlobalLock(copy), "Tavro", 5), 0);
  GlobalUnlock(copy);
  EXPECT_EQ(GlobalLockCount(mem), 0) << "the source is left unlocked";
  static_cast<char*>(GlobalLock(mem))[0] = 'X';
  GlobalUnlock(mem);
  EXPECT_EQ(static_cast<char*>(GlobalLock(copy))[0], 'T') << "a block of its own";
  GlobalUnlock(copy);
  GlobalFree(copy);
  GlobalFree(mem);
  EXPECT_EQ(CopyGlobalMemory(mem), nullptr) << "a freed handle";
  EXPECT_EQ(CopyGlobalMemory(HGLOBAL()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Windows

TEST(dxPSUtlWindowTest, MessagesSoundAndShowWithTheApplicationsTitle) {
  Application->SetTitle("Tavro");
  std::vector<int> answers{mrOk, mrOk, mrYes, mrNo};
  size_t next = 0;
  SetDialogScript([&](const TDialogRequest&) { return answers[next++]; });
  TScopeExit restore([] { SetDialogScript(nullptr); });
  TakeShownDialogs();
  struct {
    const char* Name;
    Cardinal Sound;
    TMsgDlgType Type;
    bool Question;
  } cases[] = {{"error", MB_ICONEXCLAMATION, mtError, false},
               {"warning", MB_ICONEXCLAMATION, mtWarning, false},
               {"question answered Yes", MB_ICONQUESTION, mtConfirmation, true},
               {"question answered No", MB_ICONQUESTION, mtConfirmation, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetBeepLog();
    bool yes = false;
    if (c.Type == mtError) MessageError("Yazilamadi");
    else if (c.Type == mtWarning) MessageWarning("Yazilamadi");
    else yes = MessageQuestion("Silinsin mi?");
    EXPECT_EQ(BeepLog().MessageBeeps, 1u);
    EXPECT_EQ(BeepLog().LastType, c.Sound);
    const std::vector<TDialogRequest> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Tavro");
    EXPECT_EQ(shown[0].DlgType, c.Type);
    EXPECT_EQ(shown[0].Buttons, c.Question ? (TMsgDlgButtons{mbYes, mbNo}) : TMsgDlgButtons{mbOK});
    EXPECT_EQ(yes, c.Question && answers[next - 1] == mrYes);
  }
}

TEST(dxPSUtlWindowTest, TheFontInfoIsWrittenInTheFontsColourUnlessThatIsTheBoxs) {
  TEdit edit(nullptr);
  edit.SetColor(clWhite);
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(10);
  font.SetColor(clRed);
  ShowFontInfo(&font, &edit);
  EXPECT_EQ(edit.Text(), FormatFontInfo(&font));
  EXPECT_EQ(edit.Font()->Color(), clRed);
  font.SetColor(clWhite); // white on white would not show
  ShowFontInfo(&font, &edit);
  EXPECT_EQ(edit.Font()->Color(), clWindowText);
  ShowFontInfo(nullptr, &edit);
  EXPECT_EQ(edit.Text(), "");
}

TEST(dxPSUtlWindowTest, TheDesktopWorkAreaIsThePrimaryMonitorsLessItsPanels) {
  SetHeadlessMonitors({{TRect(-1280, 0, 0, 1024), TRect(-1280, 0, 0, 1024), false},
                       {TRect(0, 0, 1600, 900), TRect(0, 0, 1600, 860), true}});
  TScopeExit restore([] { SetHeadlessMonitors({}); });
  TRect area;
  GetDesktopWorkArea(area);
  EXPECT_EQ(area, TRect(0, 0, 1600, 860));
}

TEST(dxPSUtlWindowTest, AListViewsSelectionByTheItemsDataPointers) {
  TListView view(nullptr);
  view.SetMultiSelect(true);
  int data[4] = {};
  for (int& d : data) view.Items()->Add()->SetData(&d);
  view.Items()->Item(1)->SetSelected(true);
  view.Items()->Item(3)->SetSelected(true);
  TList got;
  got.Add(&data[0]); // added to, not replaced
  GetListViewSelection(&view, &got);
  ASSERT_EQ(got.Count(), 3);
  EXPECT_EQ(got.Items(1), &data[1]);
  EXPECT_EQ(got.Items(2), &data[3]);
  // Selected again in another view of the same items: the others keep their state.
  TListView other(nullptr);
  other.SetMultiSelect(true);
  for (int& d : data) other.Items()->Add()->SetData(&d);
  other.Items()->Item(2)->SetSelected(true);
  TList wanted;
  wanted.Add(&data[0]);
  wanted.Add(&data[3]);
  SetListViewSelection(&other, &wanted);
  const bool expected[4] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(other.Items()->Item(i)->Selected(), expected[i]) << i;
}

} // namespace
