// Pictures in forms: the image's drawing canvas, and pictures, glyphs and image lists kept in
// stored descriptions through a write and a read.

#include <cstring>
#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/gdi/Jpeg.h"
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

namespace {
// The picture an image holds after its description is written and read again, with the bytes
// of its "Picture.Data".
struct TStoredPicture {
  std::unique_ptr<TForm> Form;
  std::string Text;
};

// Every pixel of A and B drawn on white: equal, or the first that differs.
std::string PixelDifference(TGraphic* A, TGraphic* B) {
  if (!A || !B) return A == B ? "" : "one side has no graphic";
  if (A->Width() != B->Width() || A->Height() != B->Height()) return "sizes differ";
  TBitmap a, b;
  for (auto [g, out] : {std::pair{A, &a}, std::pair{B, &b}}) {
    out->SetSize(g->Width(), g->Height());
    out->Canvas()->Brush()->SetColor(clWhite);
    out->Canvas()->FillRect(TRect(0, 0, g->Width(), g->Height()));
    out->Canvas()->Draw(0, 0, g);
  }
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y))
        return std::to_string(x) + "," + std::to_string(y);
  return "";
}

std::string Bytes(TGraphic* G) {
  TStringStream s("");
  G->SaveToStream(&s);
  return s.DataString();
}
} // namespace

TEST_F(StoredPictures, EveryKindOfPictureSurvivesAWriteAndARead) {
  TBitmap pattern;
  Paint(pattern, 6, 5, Pattern);
  // A JPEG picture as loaded from its compressed bytes: the read picture keeps the bytes and
  // decodes to the same pixels.
  TJPEGImage compressed, jpeg;
  compressed.Assign(&pattern);
  TStringStream jpegBytes(Bytes(&compressed));
  jpeg.LoadFromStream(&jpegBytes);
  // An icon whose pixel (1, 1) is transparent.
  TBitmap colour, mask;
  Paint(colour, 4, 4, Pattern);
  mask.SetSize(4, 4);
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(TRect(0, 0, 4, 4));
  mask.Canvas()->SetPixels(1, 1, clWhite);
  ICONINFO info;
  info.hbmMask = mask.Handle();
  info.hbmColor = colour.Handle();
  TIcon icon;
  icon.SetHandle(CreateIconIndirect(&info));
  TBitmap empty;
  struct Case {
    const char* Name;
    TGraphic* Graphic;
    // The stored data: the class name as a short string, then (for bitmaps and JPEG pictures)
    // the 32-bit length of the bytes that follow.
    const char* Prefix;
    bool Length;
  };
  const Case cases[] = {
      {"bitmap", &pattern, "\x07TBitmap", true},
      {"JPEG", &jpeg, "\x0ATJPEGImage", true},
      {"icon", &icon, "\x05TIcon", false},
      {"empty", &empty, nullptr, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TForm* f = MakeForm(0, 0, 40, 40);
    f->SetName("F");
    auto* img = Add<TImage>(f, "Image1", Bounds(0, 0, 10, 10));
    img->Picture()->SetGraphic(k.Graphic);
    std::string text = Write(f);
    std::string binary = ObjectTextToBinary(text);
    size_t at = binary.find("Picture.Data");
    if (!k.Prefix) {
      EXPECT_EQ(at, std::string::npos) << "an empty picture stores nothing";
    } else {
      ASSERT_NE(at, std::string::npos);
      std::string stored = binary.substr(at + 12 + 1 + 4); // name, vaBinary, block length
      std::string prefix = k.Prefix;
      EXPECT_EQ(stored.substr(0, prefix.size()), prefix);
      std::string data = Bytes(k.Graphic);
      if (k.Length) {
        uint32_t n = 0;
        memcpy(&n, stored.data() + prefix.size(), 4);
        EXPECT_EQ(n, data.size());
        EXPECT_EQ(stored.substr(prefix.size() + 4, data.size()), data);
      } else {
        EXPECT_EQ(stored.substr(prefix.size(), data.size()), data);
      }
    }
    TForm* g = Read(text);
    auto* img2 = static_cast<TImage*>(g->FindComponent("Image1"));
    ASSERT_NE(img2, nullptr);
    TGraphic* read = img2->Picture()->Graphic();
    if (!k.Prefix) {
      EXPECT_TRUE(!read || read->Empty());
      continue;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ClassName(), k.Graphic->ClassName());
    EXPECT_EQ(PixelDifference(read, k.Graphic), "");
    if (k.Graphic == &jpeg) {
      EXPECT_EQ(Bytes(read), Bytes(&jpeg));
    }
  }
}

TEST_F(StoredPictures, AnEmptyStoredGraphicReadsAsAnEmptyPicture) {
  // What the class library writes for a picture holding an empty bitmap, and for a glyph
  // without pixels.
  TForm* g = Read(
      "object F: TForm\n  object I: TImage\n    Picture.Data = {07544269746D617000000000}\n"
      "  end\n  object B: TSpeedButton\n    Glyph.Data = {00000000}\n  end\nend\n");
  auto* img = static_cast<TImage*>(g->FindComponent("I"));
  auto* btn = static_cast<TSpeedButton*>(g->FindComponent("B"));
  ASSERT_TRUE(img && btn);
  ASSERT_NE(img->Picture()->Graphic(), nullptr);
  EXPECT_EQ(img->Picture()->Graphic()->ClassName(), "TBitmap");
  EXPECT_TRUE(img->Picture()->Graphic()->Empty());
  EXPECT_TRUE(btn->Glyph()->Empty());
}

TEST_F(StoredPictures, ACorruptPictureInALiveFormIsRefusedAndTheFormKeepsItsControls) {
  TForm* f = MakeForm(0, 0, 60, 40);
  f->SetName("F");
  f->SetCaption("Before");
  auto* img = Add<TImage>(f, "Image1", Bounds(0, 0, 10, 10));
  TBitmap pic;
  Paint(pic, 3, 2, Pattern);
  img->Picture()->SetBitmap(&pic);
  auto* btn = Add<TSpeedButton>(f, "Btn", Bounds(20, 0, 20, 20));
  btn->SetCaption("Keep");
  // The image's stored bitmap claims 0x36 bytes of BMP data and holds four.
  std::string text =
      "inherited F: TForm\n"
      "  inherited Image1: TImage\n"
      "    Left = 7\n"
      "    Picture.Data = {07544269746D617036000000424D3600}\n"
      "  end\n"
      "end\n";
  TStringStream in(text);
  try {
    ReadComponentText(&in, f);
    FAIL() << "the corrupt picture was read";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Image1.Picture.Data"), std::string::npos) << e.Message();
  }
  // The form and its controls stay; the image keeps the picture it had.
  ASSERT_EQ(f->FindComponent("Image1"), img);
  ASSERT_EQ(f->FindComponent("Btn"), btn);
  EXPECT_EQ(btn->Caption(), "Keep");
  EXPECT_EQ(f->Caption(), "Before");
  EXPECT_EQ(PixelDifference(img->Picture()->Graphic(), &pic), "");
  EXPECT_FALSE(f->ComponentState().Contains(csLoading));
  f->Show();
  Pump();
  HDC dc = GetDC(f->Handle());
  EXPECT_EQ(GetPixel(dc, 7 + 1, 1), COLORREF(Pattern(1, 1))) << "the image moved and paints";
  ReleaseDC(f->Handle(), dc);
}
