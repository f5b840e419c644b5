// Pictures in forms: the image's drawing canvas, and pictures, glyphs and image lists kept in
// stored descriptions through a write and a read.

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"

namespace {
class StoredPictures : public FormsTest {
protected:
  std::string Write(TComponent* F) {
    TStringStream out("");
    WriteComponentText(&out, F);
    return out.DataString();
  }
  TForm* Read(const std::string& Text) {
    RegisterFormsClasses();
    auto* f = new TForm(nullptr, 0);
    Owned.push_back(f);
    TStringStream in(Text);
    ReadComponentText(&in, f);
    return f;
  }
  // A W x H bitmap whose pixel (x, y) is Colour(x, y).
  static void Paint(TBitmap& B, int W, int H, TColor (*Colour)(int, int)) {
    B.SetSize(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) B.Canvas()->SetPixels(x, y, Colour(x, y));
  }
};

TColor Pattern(int X, int Y) {
  return TColor(RGB(uint8_t(40 * X), uint8_t(60 * Y), uint8_t(200 - 30 * X)));
}
} // namespace

TEST_F(StoredPictures, ImageCanvasIsABitmapOfTheImageSizeAndRepaintsTheImage) {
  TForm* f = MakeForm(0, 0, 60, 40);
  auto* img = Add<TImage>(f, "Image1", Bounds(5, 5, 20, 10));
  f->Show();
  Pump();
  TCanvas* c = img->Canvas();
  auto* bmp = dynamic_cast<TBitmap*>(img->Picture()->Graphic());
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 20);
  EXPECT_EQ(bmp->Height(), 10);
  EXPECT_EQ(c->Pixels(19, 9), clWhite);
  EXPECT_EQ(img->Canvas(), c); // the same bitmap the next time
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect(0, 0, 10, 10));
  Pump();
  HDC dc = GetDC(f->Handle());
  EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(clRed));
  EXPECT_EQ(GetPixel(dc, 15, 5), COLORREF(clWhite));
  ReleaseDC(f->Handle(), dc);

  TIcon icon;
  img->Picture()->SetIcon(&icon);
  img->Picture()->Icon()->SetWidth(4);
  EXPECT_THROW(img->Canvas(), EInvalidOperation);
}

TEST_F(StoredPictures, PicturesGlyphsAndImageListsSurviveADescription) {
  TForm* f = MakeForm(0, 0, 100, 60);
  f->SetName("F");
  auto* img = Add<TImage>(f, "Image1", Bounds(0, 0, 10, 10));
  TBitmap pic;
  Paint(pic, 3, 2, Pattern);
  img->Picture()->SetBitmap(&pic);
  auto* sb = Add<TSpeedButton>(f, "Btn", Bounds(20, 0, 30, 30));
  TBitmap glyph;
  Paint(glyph, 5, 4, Pattern);
  sb->SetGlyph(&glyph);
  auto* list = new TImageList(f);
  list->SetName("ImageList1");
  list->SetWidth(4);
  list->SetHeight(4);
  TBitmap strip;
  Paint(strip, 8, 4, Pattern);
  strip.Canvas()->SetPixels(1, 1, clFuchsia);
  strip.Canvas()->SetPixels(6, 2, clFuchsia);
  list->AddMasked(&strip, clFuchsia);

  std::string text = Write(f);
  EXPECT_NE(text.find("Picture.Data = {"), std::string::npos) << text;
  EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos);
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos);

  TForm* g = Read(text);
  auto* img2 = static_cast<TImage*>(g->FindComponent("Image1"));
  auto* sb2 = static_cast<TSpeedButton*>(g->FindComponent("Btn"));
  auto* list2 = static_cast<TImageList*>(g->FindComponent("ImageList1"));
  ASSERT_TRUE(img2 && sb2 && list2);
  TBitmap* p2 = img2->Picture()->Bitmap();
  ASSERT_EQ(p2->Width(), 3);
  ASSERT_EQ(p2->Height(), 2);
  ASSERT_EQ(sb2->Glyph()->Width(), 5);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p2->Canvas()->Pixels(x, y), Pattern(x, y));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(sb2->Glyph()->Canvas()->Pixels(x, y), Pattern(x, y));
  ASSERT_EQ(list2->Count(), 2);
  // Drawn on a background of clBlack, the masked pixels show it; the others are the pattern.
  for (int i = 0; i < 2; ++i) {
    TBitmap out;
    list2->SetBkColor(clBlack);
    list2->GetBitmap(i, &out);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        bool masked = (i == 0 && x == 1 && y == 1) || (i == 1 && x == 2 && y == 2);
        EXPECT_EQ(out.Canvas()->Pixels(x, y), masked ? clBlack : Pattern(4 * i + x, y))
            << i << " " << x << "," << y;
      }
  }
}

TEST_F(StoredPictures, DamagedStoredPicturesAreRefused) {
  const char* const bad[] = {
      // A class no picture can hold.
      "object F: TForm\n  object I: TImage\n    Picture.Data = {07544275747A7A}\n  end\nend\n",
      // A bitmap whose length runs past the data.
      "object F: TForm\n  object I: TImage\n    Picture.Data = {07544269746D6170FF000000424D}\n"
      "  end\nend\n",
      // An image list whose strip does not match its count.
      "object F: TForm\n  object L: TImageList\n    Bitmap = {05000000}\n  end\nend\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Read(text), Exception);
  }
}
