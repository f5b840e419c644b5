// The picture editor's value layer: values with and without the graphic header, untrusted bytes,
// classes by name; saving unchanged JPEG data; the placement of pictures; the decode cache; the
// content painting; the menu's enabling and the clipboard commands; and ImageMagick reading
// back what the editor saves.

#include <gtest/gtest.h>

#include <cstdlib>

#include "grid/editors-advanced/cxImage.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/Jpeg.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h" // RunCommand

namespace {

// A missing file is recorded as a failure without ending the test, because gtest's ASSERT macros
// can't be used in a function that returns a value. The caller goes on with an empty string, so
// its later checks may fail too.
std::string Fixture(const std::string& Name) {
  std::string s = ReadFileBytes("data/" + Name);
  if (s.empty()) ADD_FAILURE() << "missing fixture " << Name;
  return s;
}

// The 8-byte graphic header of a value of Size bytes after it.
std::string Header(uint32_t Size, uint16_t Count = 1, uint16_t Type = 0x0100) {
  // Each number is written low byte first, whatever the byte order of the machine. With the
  // default Count and Type, Header(300) gives 01 00 00 01 2C 01 00 00, since 300 is 0x12C.
  std::string h;
  h += char(Count & 0xFF);
  h += char(Count >> 8);
  h += char(Type & 0xFF);
  h += char(Type >> 8);
  for (int i = 0; i < 4; ++i) h += char((Size >> (8 * i)) & 0xFF);
  return h;
}

TEST(PictureValue, LoadsWithOrWithoutTheHeaderAndEmptiesOnAnythingElse) {
  const std::string bmp = Fixture("bpp24.bmp"), jpg = Fixture("photo.jpg");
  // The length 4 is needed because the literal holds zero bytes: built from a plain C string it
  // would stop after the first byte. The whole value is 4 + 21 = 25 bytes.
  const std::string metaBytes = std::string("\x01\0\0\0", 4) + "records of a metafile";
  struct Case {
    const char* Name;
    Variant Value;
    TGraphicClass Class;
    TClass Expected; // null: the picture is empty
    int Width;
  };
  // A header counts only when its size equals the bytes after it. Header(3) + bmp is therefore
  // read from its first byte, which is not the start of a bitmap, and gives an empty picture. The
  // corrupt JPEG keeps its first two bytes, puts a 9-byte frame header start claiming 65535 x
  // 65535 pixels over the next nine, and goes on from byte 11, so its length stays the same.
  const Case cases[] = {
      {"bitmap, no header", Variant(bmp), TBitmap::StaticClass(), TBitmap::StaticClass(), 9},
      {"bitmap with header", Variant(Header(uint32_t(bmp.size())) + bmp), TBitmap::StaticClass(),
       TBitmap::StaticClass(), 9},
      {"no class: read as a bitmap", Variant(bmp), nullptr, TBitmap::StaticClass(), 9},
      {"JPEG with header", Variant(Header(uint32_t(jpg.size())) + jpg), TJPEGImage::StaticClass(),
       TJPEGImage::StaticClass(), 36},
      {"icon", Variant(Fixture("icon.ico")), TIcon::StaticClass(), TIcon::StaticClass(), 16},
      {"exactly a header of size 0", Variant(Header(0)), TBitmap::StaticClass(), nullptr, 0},
      {"empty string", Variant(AnsiString()), TBitmap::StaticClass(), nullptr, 0},
      {"not a string", Variant(Integer(42)), TBitmap::StaticClass(), nullptr, 0},
      {"null", Null(), TBitmap::StaticClass(), nullptr, 0},
      {"header with a wrong size: no header", Variant(Header(3) + bmp), TBitmap::StaticClass(),
       nullptr, 0},
      {"truncated bitmap", Variant(bmp.substr(0, bmp.size() - 20)), TBitmap::StaticClass(), nullptr,
       0},
      {"JPEG cut inside its header", Variant(jpg.substr(0, 120)), TJPEGImage::StaticClass(),
       nullptr, 0},
      {"corrupt JPEG size",
       Variant(jpg.substr(0, 2) + std::string("\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF", 9) +
               jpg.substr(11)),
       TJPEGImage::StaticClass(), nullptr, 0},
      {"a JPEG read as a bitmap", Variant(jpg), TBitmap::StaticClass(), nullptr, 0},
      {"garbage icon", Variant(std::string("\0\0\1\0\x05\0garbage", 13)), TIcon::StaticClass(),
       nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicture p;
    p.Bitmap()->SetSize(3, 3); // whatever was shown before goes
    LoadPictureFromValue(&p, c.Class, c.Value);
    if (!c.Expected) {
      // An expected failure must also remove the 3 x 3 bitmap set above; a loader that merely
      // returned early would leave it in place and fail here.
      EXPECT_TRUE(IsPictureEmpty(&p));
      continue;
    }
    // Stops the test before the null graphic would be dereferenced on the next lines. ASSERT
    // leaves the whole test function, so the cases after a failing one are not run.
    ASSERT_TRUE(p.Graphic());
    EXPECT_EQ(p.Graphic()->ClassType(), c.Expected);
    EXPECT_EQ(p.Width(), c.Width);
  }
  // 01 00 00 01 with a size that is not the length - 8 is read from offset 0: a metafile keeps
  // every byte; with the right size the header goes.
  TPicture p;
  // The header claims 7 bytes but 25 follow, so it is not taken for a header. The metafile class
  // makes this visible, as it hands back through Data() the very bytes it was loaded from.
  const std::string wrong = Header(7) + metaBytes;
  LoadPictureFromValue(&p, TMetafile::StaticClass(), Variant(wrong));
  ASSERT_TRUE(dynamic_cast<TMetafile*>(p.Graphic()));
  EXPECT_EQ(static_cast<TMetafile*>(p.Graphic())->Data(), wrong);
  LoadPictureFromValue(&p, TMetafile::StaticClass(),
                       Variant(Header(uint32_t(metaBytes.size())) + metaBytes));
  EXPECT_EQ(static_cast<TMetafile*>(p.Graphic())->Data(), metaBytes);
  EXPECT_EQ(SavePictureToString(&p), metaBytes); // round trip without the header
}

TEST(PictureValue, SavingWritesNoHeaderAndAnUnchangedJpegAsItCame) {
  const std::string jpg = Fixture("photo.jpg");
  TPicture p;
  LoadPictureFromValue(&p, TJPEGImage::StaticClass(), Variant(Header(uint32_t(jpg.size())) + jpg));
  // Byte equality is the point: JPEG is lossy, so decoding and compressing again would not be
  // expected to give the same file. The header that came with the value is not written back.
  EXPECT_EQ(SavePictureToString(&p), jpg);
  TPicture none;
  EXPECT_EQ(SavePictureToString(&none), "");
  // Asking a picture without a graphic for its bitmap gives it one, so the next check covers a
  // bitmap without size, where the check above covers no graphic at all.
  none.Bitmap();
  EXPECT_EQ(SavePictureToString(&none), ""); // an empty bitmap
}

TEST(PictureValue, GraphicClassesAreFoundByNameIgnoringCase) {
  EXPECT_EQ(FindGraphicClass("tjpegimage"), TJPEGImage::StaticClass());
  EXPECT_EQ(FindGraphicClass("TBitmap"), TBitmap::StaticClass());
  EXPECT_FALSE(FindGraphicClass("TPngImage"));
  // The size is taken before registering, so the test does not depend on how many classes are
  // listed. Registering a listed class again must neither add a second entry nor move it ahead of
  // TBitmap, which stays first.
  const size_t n = GetGraphicClassList().size();
  RegisterGraphicClass(TIcon::StaticClass()); // listed already
  EXPECT_EQ(GetGraphicClassList().size(), n);
  EXPECT_EQ(GetGraphicClassList().front(), TBitmap::StaticClass());
}

TEST(PicturePlacement, FitRectProportionallyKeepsTheRatioAndSurvivesOddSizes) {
  struct Case {
    const char* Name;
    TRect Bounds;
    int W, H;
    TRect Expected;
  };
  // The result keeps the top left corner of the bounds and shrinks one side. For 200 x 50 bounds
  // and a 40 x 20 picture the width becomes 50 * 40 / 20 = 100, so the right edge is 10 + 100 =
  // 110. For 50 x 200 and 100 x 40 the height becomes 50 * 40 / 100 = 20. Empty bounds or a
  // picture side of 0 give the bounds back unchanged, as there is no ratio to keep.
  const Case cases[] = {
      {"wider bounds keep their height", TRect(10, 20, 210, 70), 40, 20, TRect(10, 20, 110, 70)},
      {"taller bounds keep their width", TRect(0, 0, 50, 200), 100, 40, TRect(0, 0, 50, 20)},
      {"same ratio", TRect(0, 0, 60, 30), 2, 1, TRect(0, 0, 60, 30)},
      {"empty bounds", TRect(5, 5, 5, 40), 10, 10, TRect(5, 5, 5, 40)},
      {"no picture width", TRect(0, 0, 30, 30), 0, 10, TRect(0, 0, 30, 30)},
      {"no picture height", TRect(0, 0, 30, 30), 10, 0, TRect(0, 0, 30, 30)},
      // 100000 x 90000 would overflow 32 bits.
      {"large sizes", TRect(0, 0, 100000, 100000), 100000, 90000, TRect(0, 0, 100000, 90000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FitRectProportionally(c.Bounds, c.W, c.H), c.Expected);
  }
  // Stretched: at the top-left without centring, centred with it; plain: scrolled or centred.
  const TRect r(0, 0, 100, 50);
  // In the 100 x 50 area the 20 x 20 picture stretches to 50 x 50, and centring moves it by (100 -
  // 50) / 2 = 25. Unstretched, 20 x 10 is centred at (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
  // The scroll offset is subtracted, so (8, 16) puts the 200 x 100 picture at (-8, -16).
  TcxImageDrawParams p;
  p.Stretch = true;
  p.Center = false;
  EXPECT_EQ(CalculatePictureRect(r, 20, 20, p), TRect(0, 0, 50, 50));
  p.Center = true;
  EXPECT_EQ(CalculatePictureRect(r, 20, 20, p), TRect(25, 0, 75, 50));
  p.Stretch = false;
  EXPECT_EQ(CalculatePictureRect(r, 20, 10, p), TRect(40, 20, 60, 30));
  p.Center = false;
  p.ScrollOffset = TPoint(8, 16);
  EXPECT_EQ(CalculatePictureRect(r, 200, 100, p), TRect(-8, -16, 192, 84));
}

TEST(PictureCache, OneDecodeServesEveryCellShowingTheSameBytes) {
  // The cache is shared by the whole process, so entries left by another test could answer the
  // first request and no decode would be counted.
  ClearPictureCache();
  const std::string jpg = Fixture("photo.jpg");
  // Only the difference from this count is checked, which keeps the test independent of decodes
  // made earlier in the same process.
  const int before = PictureCacheDecodeCount();
  std::shared_ptr<TGraphic> first =
      CachedGraphicOfValue(TJPEGImage::StaticClass(), Variant(jpg), gtDefault);
  ASSERT_TRUE(first);
  // The comparison is of pointers: every request must return the same graphic object, not just an
  // equal picture. Together with the first request that makes 51 requests for one decode.
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(CachedGraphicOfValue(TJPEGImage::StaticClass(), Variant(jpg), gtDefault), first);
  EXPECT_EQ(PictureCacheDecodeCount() - before, 1);
  // The header is skipped for the same picture, but other bytes are another entry.
  std::shared_ptr<TGraphic> withHeader = CachedGraphicOfValue(
      TJPEGImage::StaticClass(), Variant(Header(uint32_t(jpg.size())) + jpg), gtDefault);
  EXPECT_EQ(withHeader->Width(), first->Width());
  // Forced transparency is part of the key: the shared graphic is never changed.
  std::shared_ptr<TGraphic> clear =
      CachedGraphicOfValue(TJPEGImage::StaticClass(), Variant(jpg), gtTransparent);
  // The transparent request must get an object of its own. Setting the flag on the shared graphic
  // would change every cell that already draws it, which the check on first would show.
  EXPECT_TRUE(clear->Transparent());
  EXPECT_FALSE(first->Transparent());
  // Unreadable bytes and other values give no graphic.
  EXPECT_FALSE(
      CachedGraphicOfValue(TJPEGImage::StaticClass(), Variant(jpg.substr(0, 50)), gtDefault));
  EXPECT_FALSE(CachedGraphicOfValue(TJPEGImage::StaticClass(), Variant(3.5), gtDefault));
  // A cell drawn from the cache's scaled copy shows what drawing the picture itself shows.
  auto cell = [&](TGraphic* G) {
    // Both graphics are drawn with the same parameters into fresh 30 x 20 bitmaps, and all 600
    // pixels are collected so that the results can be compared as a whole.
    TBitmap b;
    b.SetSize(30, 20);
    TcxCanvas canvas(b.Canvas());
    TcxImageDrawParams params;
    params.Stretch = true;
    DrawImageContent(&canvas, TRect(0, 0, 30, 20), G, params);
    std::vector<COLORREF> px;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) px.push_back(ColorToRGB(b.Canvas()->Pixels(x, y)));
    return px;
  };
  // This picture is decoded outside the cache, so it has no scaled copy and is drawn directly.
  // That makes it an independent reference for the cached drawing.
  TPicture own;
  LoadPictureFromValue(&own, TJPEGImage::StaticClass(), Variant(jpg));
  EXPECT_TRUE(cell(first.get()) == cell(own.Graphic()));
  EXPECT_TRUE(CachedScaledPicture(first.get(), 30, 11));
  EXPECT_FALSE(CachedScaledPicture(own.Graphic(), 30, 11)); // not the cache's
  EXPECT_FALSE(CachedScaledPicture(first.get(), 300, 200)); // an enlargement
  // The budget of decoded pixels bounds the cache: 30 different 1024 x 1024 bitmaps.
  TImageData big;
  big.Width = big.Height = 1024;
  big.Pixels.assign(size_t(1024) * 1024, 0xFF336699u);
  for (int i = 0; i < 30; ++i) {
    // Changing one more pixel each round makes every value different. With equal bytes all 30
    // requests would share one entry and the limit below would hold without anything being
    // dropped.
    big.Pixels[size_t(i)] = 0xFF000000u | uint32_t(i);
    ASSERT_TRUE(
        CachedGraphicOfValue(TBitmap::StaticClass(), Variant(WriteBmp(big, 24)), gtDefault));
  }
  // At most 17 entries may remain of the 30 bitmaps, each of 1024 * 1024 = 1048576 pixels, so
  // older entries have to be dropped while new ones come in.
  EXPECT_LE(PictureCacheCount(), 17);
  ClearPictureCache();
  EXPECT_EQ(PictureCacheCount(), 0);
}

// Pixels of a drawing of the content painting.
class ContentTest : public ::testing::Test {
protected:
  TBitmap Surface;
  // Declared after Surface because members are destroyed in reverse order: the wrapper goes before
  // the bitmap whose canvas it was given.
  std::unique_ptr<TcxCanvas> Canvas;
  void SetUp() override {
    // The yellow fill marks pixels that no drawing has touched. The tests paint with other
    // colours, so a pixel still yellow was left alone.
    Surface.SetSize(40, 20);
    Surface.Canvas()->Brush()->SetColor(clYellow);
    Surface.Canvas()->FillRect(TRect(0, 0, 40, 20));
    Canvas = std::make_unique<TcxCanvas>(Surface.Canvas());
  }
  // Colours go through ColorToRGB here and in the expected values, so both sides are compared in
  // the same form.
  COLORREF At(int X, int Y) { return ColorToRGB(Surface.Canvas()->Pixels(X, Y)); }
};

TEST_F(ContentTest, PicturesAreStretchedCentredFramedAndSurroundedByTheBackground) {
  TBitmap red;
  red.SetSize(4, 4);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 4, 4));
  TcxImageDrawParams p;
  p.Stretch = true;
  p.Center = true;
  p.BackgroundColor = clBlue;
  // The 4 x 4 picture grows to 20 x 20, the largest square that fits, and starts at (40 - 20) / 2
  // = 10. It covers columns 10 to 29, so the checks at 9 and 30 are the first background pixels on
  // either side.
  DrawImageContent(Canvas.get(), TRect(0, 0, 40, 20), &red, p);
  EXPECT_EQ(At(9, 10), ColorToRGB(clBlue)); // left of the centred 20 x 20 square
  EXPECT_EQ(At(10, 0), ColorToRGB(clRed));
  EXPECT_EQ(At(29, 19), ColorToRGB(clRed));
  EXPECT_EQ(At(30, 10), ColorToRGB(clBlue));
  // The frame takes the outer pixels; the picture fits inside it.
  p.Frame = true;
  p.Center = false;
  DrawImageContent(Canvas.get(), TRect(0, 0, 40, 20), &red, p);
  EXPECT_EQ(At(0, 0), ColorToRGB(clBlack));
  EXPECT_EQ(At(39, 19), ColorToRGB(clBlack));
  // The frame leaves an area of 38 x 18 that starts at (1, 1). Without centring, the picture's
  // first pixel is right there.
  EXPECT_EQ(At(1, 1), ColorToRGB(clRed));
  // A transparent bitmap over the background; a transparent host shows its own pixels.
  red.Canvas()->SetPixels(0, 3, clLime); // bottom-left: the transparent colour
  // A second pixel in the transparent colour, away from the corner. With neither stretching,
  // centring nor scrolling, picture and surface coordinates agree, so (1, 1) must show the
  // background and (2, 2) the red.
  red.Canvas()->SetPixels(1, 1, clLime);
  red.SetTransparent(true);
  p.Frame = false;
  p.Stretch = false;
  DrawImageContent(Canvas.get(), TRect(0, 0, 40, 20), &red, p);
  EXPECT_EQ(At(1, 1), ColorToRGB(clBlue));
  EXPECT_EQ(At(2, 2), ColorToRGB(clRed));
  // The drawing before left blue around the picture. Filling with yellow again is what lets the
  // next checks tell a background that was not painted from one that was.
  Surface.Canvas()->Brush()->SetColor(clYellow);
  Surface.Canvas()->FillRect(TRect(0, 0, 40, 20));
  p.Transparent = true;
  DrawImageContent(Canvas.get(), TRect(0, 0, 40, 20), &red, p);
  EXPECT_EQ(At(1, 1), ColorToRGB(clYellow));
  // This point lies inside R but outside the 4 x 4 picture: with a transparent host the area
  // around the picture is not filled either.
  EXPECT_EQ(At(20, 10), ColorToRGB(clYellow));
  // No picture: the caption in the background, nothing outside R.
  p.Transparent = false;
  p.Caption = "Resim";
  // R is only 30 wide on the 40 wide surface, so column 35 must keep its yellow. The corner is
  // checked for the background because the caption's text does not reach it.
  DrawImageContent(Canvas.get(), TRect(0, 0, 30, 20), nullptr, p);
  EXPECT_EQ(At(0, 0), ColorToRGB(clBlue));
  EXPECT_EQ(At(35, 10), ColorToRGB(clYellow));
}

// The clipboard outlives a single test, so it is emptied on both sides: what an earlier test left
// can't enable Paste here, and nothing is left for the next one.
class ImageMenuTest : public ::testing::Test {
protected:
  void SetUp() override { Clipboard()->Clear(); }
  void TearDown() override { Clipboard()->Clear(); }
  void PutBitmap() {
    TBitmap b;
    b.SetSize(6, 4);
    b.Canvas()->Brush()->SetColor(TColor(0x4080C0));
    b.Canvas()->FillRect(TRect(0, 0, 6, 4));
    Clipboard()->Assign(&b);
  }
};

TEST_F(ImageMenuTest, ItemsAreEnabledByTheEditorsStateAndTheClipboard) {
  using S = TcxPopupMenuItems;
  const TGraphicClass bmp = TBitmap::StaticClass(), ico = TIcon::StaticClass(),
                      jpg = TJPEGImage::StaticClass(), wmf = TMetafile::StaticClass();
  struct Case {
    const char* Name;
    bool CanModify, Empty, ClipboardBitmap;
    TGraphicClass Class;
    S Expected;
  };
  // The expected sets follow a few rules. Load needs an editable editor and Save a picture; Delete
  // needs both. Cut and Copy also need a class that goes through the clipboard as a bitmap, which
  // the icon class does not. Paste needs an editable editor, a bitmap held and a class that
  // accepts one: bitmap, JPEG or no class, but not icon or metafile. Custom is enabled in every
  // case.
  const Case cases[] = {
      {"empty, editable, nothing held", true, true, false, bmp, S{pmiLoad, pmiCustom}},
      {"empty, editable, a bitmap held", true, true, true, bmp, S{pmiPaste, pmiLoad, pmiCustom}},
      {"a picture, editable", true, false, true, jpg,
       S{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom}},
      {"a picture, read-only", false, false, true, bmp, S{pmiCopy, pmiSave, pmiCustom}},
      {"an icon class", true, false, true, ico, S{pmiDelete, pmiLoad, pmiSave, pmiCustom}},
      {"a metafile class with a bitmap held", true, true, true, wmf, S{pmiLoad, pmiCustom}},
      {"no class with a bitmap held", true, true, true, nullptr, S{pmiPaste, pmiLoad, pmiCustom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Needed in each round, as the bitmap put there for one case would otherwise still be held in
    // the next.
    Clipboard()->Clear();
    if (c.ClipboardBitmap) PutBitmap();
    EXPECT_TRUE(GetEnabledImageMenuItems(c.CanModify, c.Empty, c.Class) == c.Expected);
  }
}

TEST_F(ImageMenuTest, ABitmapPastedIntoAJpegEditorIsCompressed) {
  PutBitmap();
  TPicture p;
  ASSERT_TRUE(PastePictureFromClipboard(&p, TJPEGImage::StaticClass()));
  auto* j = dynamic_cast<TJPEGImage*>(p.Graphic());
  ASSERT_TRUE(j);
  const AnsiString bytes = SavePictureToString(&p);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_TRUE(LooksLikeJpeg(bytes));
  // Only the size and the format are checked for the JPEG: compression may shift colours, so the
  // exact colour is compared on the bitmap paste below.
  EXPECT_EQ(p.Width(), 6);
  // Into a bitmap editor the bitmap itself; copy puts it back.
  TPicture b;
  ASSERT_TRUE(PastePictureFromClipboard(&b, TBitmap::StaticClass()));
  ASSERT_TRUE(dynamic_cast<TBitmap*>(b.Graphic()));
  EXPECT_EQ(ColorToRGB(b.Bitmap()->Canvas()->Pixels(2, 2)), ColorToRGB(TColor(0x4080C0)));
  // Text replaces the bitmap on the clipboard. A paste that finds no picture returns false and
  // must leave the target as it was, so the width is still 6.
  Clipboard()->SetAsText("metin");
  EXPECT_FALSE(PastePictureFromClipboard(&b, TBitmap::StaticClass()));
  EXPECT_EQ(b.Width(), 6);
  EXPECT_TRUE(CopyPictureToClipboard(&b));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  TPicture none;
  EXPECT_FALSE(CopyPictureToClipboard(&none));
}

TEST_F(ImageMenuTest, TheMenuFollowsTheLayoutAndReportsTheClickedItem) {
  // Starts out null: the first BuildImageMenu call creates the menu through this reference, and
  // later calls find it there.
  std::unique_ptr<TPopupMenu> menu;
  TcxPopupMenuLayout layout;
  layout.SetMenuItems({pmiCopy, pmiSave, pmiCustom});
  layout.SetCustomMenuItemCaption("&Bas");
  struct TActions : TObject {
    std::vector<int> Tags;
    void Action(int Tag) { Tags.push_back(Tag); }
  } actions;
  // The layout decides which items are visible, the third argument which are enabled. Save is in
  // the layout but not in that set, so it is shown greyed.
  BuildImageMenu(menu, &layout, {pmiCopy, pmiCustom}, MakeEvent<&TActions::Action>(&actions));
  TMenuItem* items = menu->Items();
  ASSERT_EQ(items->Count(), 9);
  EXPECT_EQ(menu->Images(), GetImageMenuImages());
  EXPECT_EQ(GetImageMenuImages()->Count(), 6);
  struct Expect {
    const char* Caption;
    bool Visible, Enabled;
  };
  // Positions in the menu, separators included. A separator shows only while there are items for
  // it to part: here Copy, Save and Custom each stand in a group of their own, so both are
  // visible.
  const Expect expected[] = {
      {"Cu&t", false, false},       {"&Copy", true, true}, {"&Paste", false, false},
      {"&Delete", false, false},    {"-", true, true},     {"&Load...", false, false},
      {"Save &As...", true, false}, {"-", true, true},     {"&Bas", true, true}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items->Items(i)->Caption(), expected[i].Caption);
    EXPECT_EQ(items->Items(i)->Visible(), expected[i].Visible);
    // Positions 4 and 7 are the separators, whose enabled state has no meaning for the user and is
    // not checked.
    if (i != 4 && i != 7) {
      EXPECT_EQ(items->Items(i)->Enabled(), expected[i].Enabled);
    }
  }
  items->Items(1)->Click();
  items->Items(8)->Click();
  // The handler receives the item's tag, not its position. The two separators take positions but
  // no number in the tags, so Copy at 1 reports 1 and Custom at 8 reports 8 - 2 = 6.
  EXPECT_EQ(actions.Tags, (std::vector<int>{1, 6}));
  // Built once: a second call refreshes the same items.
  TMenuItem* copy = items->Items(1);
  // An empty layout hides every item. The pointer kept above shows that the refresh changed the
  // existing item rather than replacing it, and with no groups left the separators disappear too.
  layout.SetMenuItems({});
  BuildImageMenu(menu, &layout, {}, MakeEvent<&TActions::Action>(&actions));
  EXPECT_EQ(menu->Items()->Items(1), copy);
  EXPECT_FALSE(copy->Visible());
  EXPECT_FALSE(menu->Items()->Items(4)->Visible());
  EXPECT_FALSE(menu->Items()->Items(7)->Visible());
}

// What the editor saves is read back by ImageMagick with the same pixels.
TEST(PictureJudge, ImageMagickReadsSavedBitmapsAndIconsWithTheirPixels) {
  TempDir tmp;
  struct Case {
    const char* Name;
    const char* Fixture;
    TGraphicClass Class;
    const char* File;
  };
  const Case cases[] = {{"bitmap", "bpp24.bmp", TBitmap::StaticClass(), "out.bmp"},
                        {"icon", "icon.ico", TIcon::StaticClass(), "out.ico"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicture p;
    LoadPictureFromValue(&p, c.Class, Variant(Fixture(c.Fixture)));
    ASSERT_FALSE(IsPictureEmpty(&p));
    const std::string saved = SavePictureToString(&p);
    WriteFileBytes(tmp.File(c.File), saved);
    WriteFileBytes(tmp.File(std::string("in_") + c.File), Fixture(c.Fixture));
    // The [0] selects the first image of the file, since an icon file can hold several and
    // identify would print a size for each.
    const std::string size = RunCommand("identify -format '%w %h' " + tmp.File(c.File) + "[0]");
    EXPECT_EQ(size, std::to_string(p.Width()) + " " + std::to_string(p.Height()));
    // Converts to raw 8-bit RGBA, so that the comparison is of pixels alone. The saved file may
    // differ from the fixture in its headers or layout and still pass.
    auto rgba = [&](const std::string& F) {
      EXPECT_EQ(
          std::system(
              ("convert '" + tmp.File(F) + "[0]' -depth 8 rgba:" + tmp.File(F + ".rgba")).c_str()),
          0);
      return ReadFileBytes(tmp.File(F + ".rgba"));
    };
    const std::string ours = rgba(c.File), theirs = rgba(std::string("in_") + c.File);
    // Without this check two conversions that both produced nothing would compare as equal.
    EXPECT_FALSE(ours.empty());
    EXPECT_TRUE(ours == theirs);
  }
}

} // namespace

namespace {

TEST(ImageProperties, GraphicClassesByNameDisplayTextAndRegistration) {
  TcxImageProperties p(nullptr);
  EXPECT_EQ(p.GraphicClassName(), "TBitmap"); // outside an editor control
  EXPECT_FALSE(p.IsGraphicClassNameStored());
  p.SetGraphicClassName("tjpegimage");
  EXPECT_EQ(p.GraphicClass(), TJPEGImage::StaticClass());
  EXPECT_EQ(p.GraphicClassName(), "TJPEGImage"); // the class's own name
  EXPECT_TRUE(p.IsGraphicClassNameStored());
  // An unknown name is no error: the class becomes null while the text is kept, so the name is not
  // lost. Setting a class afterwards replaces that text with the class's own name.
  p.SetGraphicClassName("TPngImage");
  EXPECT_FALSE(p.GraphicClass());
  EXPECT_EQ(p.GraphicClassName(), "TPngImage"); // no class known: the text as stored
  p.SetGraphicClass(TIcon::StaticClass());
  EXPECT_EQ(p.GraphicClassName(), "TIcon");

  // Starts with some text, so the check shows that a null value really empties it. A null value
  // gives no text even with a caption set; any picture value gives the caption, not its bytes.
  AnsiString text = "x";
  p.SetCaption("(Resim)");
  p.GetDisplayText(Null(), text);
  EXPECT_EQ(text, "");
  p.GetDisplayText(Variant(AnsiString("bytes")), text);
  EXPECT_EQ(text, "(Resim)");
  EXPECT_TRUE(p.CanValidate());
  EXPECT_TRUE(p.IsResetEditValueSupported());
  EXPECT_TRUE(p.GetSupportedOperations() & esoAutoHeight);

  p.SetStretch(true);
  p.SetCenter(false);
  p.PopupMenuLayout()->SetMenuItems({pmiCopy});
  p.SetGraphicTransparency(gtOpaque);
  TcxImageProperties copy(nullptr);
  // Assign must carry over the nested menu layout as well as the plain settings, so that is
  // compared by its contents.
  copy.Assign(&p);
  EXPECT_EQ(copy.GraphicClass(), TIcon::StaticClass());
  EXPECT_EQ(copy.Caption(), "(Resim)");
  EXPECT_TRUE(copy.Stretch());
  EXPECT_FALSE(copy.Center());
  EXPECT_EQ(copy.GraphicTransparency(), gtOpaque);
  EXPECT_TRUE(copy.PopupMenuLayout()->MenuItems() == TcxPopupMenuItems{pmiCopy});
  EXPECT_TRUE(copy.ShowFocusFrame());
  EXPECT_EQ(copy.EmptyContentHeight(), 15);

  TcxRegisteredClasses* registered = GetRegisteredEditProperties();
  bool found = false;
  for (int i = 0; i < registered->Count(); ++i)
    if (registered->Items(i) == TcxImageProperties::StaticClass()) {
      found = true;
      EXPECT_EQ(registered->Descriptions(i), "Image|Represents an image editor");
    }
  // The description is checked only where the class is found, so without this a missing
  // registration would go unnoticed.
  EXPECT_TRUE(found);
}

} // namespace

namespace {

TEST(ImageScrolling, APictureLargerThanTheClientScrollsEightPixelsALine) {
  TcxImageScrollBarParams h, v;
  // The last position is the picture size less the client size: 300 - 100 = 200 across and 120 -
  // 50 = 70 down. The requested 16 is in range and stays; 500 is cut to 70. Max is the last pixel,
  // 299, and not the last position.
  CalculateImageScrollBars(false, false, false, false, TSize{100, 50}, TSize{300, 120},
                           TPoint(16, 500), h, v);
  ASSERT_TRUE(h.Used);
  ASSERT_TRUE(v.Used);
  EXPECT_EQ(h.Max, 299);
  EXPECT_EQ(h.Page, 100);
  EXPECT_EQ(h.Step, 8);
  EXPECT_EQ(h.Position, 16);
  EXPECT_EQ(v.Max, 119);
  EXPECT_EQ(v.Position, 70); // kept inside the range
  struct NoBars {
    const char* Name;
    bool InPlace, AutoSize, Center, Stretch;
    TSize Client, Picture;
  };
  const NoBars none[] = {{"in place", true, false, false, false, {100, 50}, {300, 120}},
                         {"auto size", false, true, false, false, {100, 50}, {300, 120}},
                         {"centred", false, false, true, false, {100, 50}, {300, 120}},
                         {"stretched", false, false, false, true, {100, 50}, {300, 120}},
                         {"no client area", false, false, false, false, {0, 50}, {300, 120}},
                         {"empty picture", false, false, false, false, {100, 50}, {0, 0}}};
  // h and v still have Used set from the call above, so the first case also shows that the
  // function clears the flags rather than just leaving them.
  for (const NoBars& c : none) {
    SCOPED_TRACE(c.Name);
    CalculateImageScrollBars(c.InPlace, c.AutoSize, c.Center, c.Stretch, c.Client, c.Picture,
                             TPoint(0, 0), h, v);
    EXPECT_FALSE(h.Used || v.Used);
  }
  struct Step {
    int Code, From, Expected;
  };
  // With a picture of 300 and a page of 100 the positions run from 0 to 200. A line down from 196
  // would reach 204 and stops at 200; a line up from 4 stops at 0. A page moves by 100, so 50
  // becomes 150. While the thumb is dragged the given position is taken as it is, only kept in
  // range: 900 becomes 200.
  const Step steps[] = {{SB_LINEDOWN, 0, 8},     {SB_LINEDOWN, 196, 200},  {SB_LINEUP, 4, 0},
                        {SB_LINEUP, 40, 32},     {SB_PAGEDOWN, 50, 150},   {SB_BOTTOM, 0, 200},
                        {SB_THUMBTRACK, 77, 77}, {SB_THUMBTRACK, 900, 200}};
  for (const Step& s : steps)
    EXPECT_EQ(ScrollImagePosition(s.Code, s.From, 300, 100), s.Expected) << s.Code << " " << s.From;
}

TEST(ImageCells, TheContentSizeIsTheCaptionsOrThePicturesScaledToTheWidth) {
  ClearPictureCache();
  // Nothing is drawn on this bitmap; it only supplies a canvas to measure text with, so its size
  // does not matter.
  TBitmap surface;
  surface.SetSize(4, 4);
  TcxCanvas canvas(surface.Canvas());
  TcxImageProperties p(nullptr);
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, Null(), 100), (TSize{0, 15}));
  // From here on the caption stays set. It gives the size for a null value only: the pictures
  // below are measured by themselves, and the unreadable bytes at the end still give the empty
  // height of 15.
  p.SetCaption("Resim yok");
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, Null(), 100),
            canvas.TextExtent("Resim yok"));
  const Variant bmp(Fixture("bpp24.bmp")); // 9 x 5
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, bmp, 100), (TSize{9, 5}));
  // Without stretching the picture keeps its 9 x 5 whatever the width on offer. With it, the width
  // is filled and the height follows: 5 * 18 / 9 = 10.
  p.SetStretch(true);
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, bmp, 18), (TSize{18, 10}));
  // 5 * 27 / 9 = 15; 5 * 9 / 18 = 2.5 goes to 2, half to even; 5 * 27 / 18 = 7.5 to 8.
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, Variant(Fixture("bpp24.bmp")), 27),
            (TSize{27, 15}));
  // A picture 18 wide gives heights that end in exactly one half, which a 9 wide one does not at
  // these widths. The two results tell the rounding apart: always rounding halves up would turn
  // 2.5 into 3, and always down would turn 7.5 into 7.
  TImageData wide;
  wide.Width = 18;
  wide.Height = 5;
  wide.Pixels.assign(90, 0xFF808080u);
  const Variant w(WriteBmp(wide, 24));
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, w, 9), (TSize{9, 2}));
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, w, 27), (TSize{27, 8}));
  // Unreadable bytes: nothing more than the empty height.
  EXPECT_EQ(CalculateImageCellContentSize(&canvas, &p, Variant(AnsiString("BMxx")), 27),
            (TSize{0, 15}));
}

} // namespace
