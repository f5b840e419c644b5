// The graphics classes and the image codecs: fixtures written by ImageMagick and libjpeg-turbo's
// tools read back pixel for pixel, corrupt data refused with the graphic unchanged, written files
// read back by ImageMagick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsCodecs.h"
#include "platform/gdi/Jpeg.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {
std::string Fixture(const std::string& Name) {
  std::string s = ReadFileBytes("data/" + Name);
  if (s.empty()) ADD_FAILURE() << "missing fixture " << Name;
  return s;
}

// Pixels of a bitmap as RGBA bytes, the layout ImageMagick's rgba: output has.
std::string Rgba(TBitmap& B, bool WithAlpha) {
  std::string out;
  for (int y = 0; y < B.Height(); ++y) {
    auto* row = static_cast<const uint32_t*>(B.ScanLine(y));
    for (int x = 0; x < B.Width(); ++x) {
      uint32_t p = row[x];
      out += char(p >> 16);
      out += char(p >> 8);
      out += char(p);
      out += WithAlpha ? char(p >> 24) : char(0xFF);
    }
  }
  return out;
}

std::string RgbaOf(const TImageData& D) {
  std::string out;
  for (uint32_t p : D.Pixels) {
    out += char(p >> 16);
    out += char(p >> 8);
    out += char(p);
    out += char(p >> 24);
  }
  return out;
}

void LoadBitmap(TBitmap& B, const std::string& Bytes) {
  TStringStream s(Bytes);
  B.LoadFromStream(&s);
}

// Counts the change notifications of a graphics object it is attached to.
struct TChangeCounter : TObject {
  int N = 0;
  void Changed(TObject*) { ++N; }
};
} // namespace

TEST(BmpReader, EveryDepthMatchesImageMagick) {
  struct Case {
    const char* Name;
    int W, H;
    TPixelFormat Format;
  };
  const Case cases[] = {
      {"bpp1", 9, 3, pf1bit},     {"bpp4", 9, 3, pf4bit},   {"bpp8", 9, 5, pf8bit},
      {"rle8", 9, 5, pf8bit},     {"bpp16", 9, 5, pf16bit}, {"bpp24", 9, 5, pf24bit},
      {"topdown", 9, 5, pf24bit},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TBitmap b;
    LoadBitmap(b, Fixture(std::string(k.Name) + ".bmp"));
    EXPECT_EQ(b.Width(), k.W);
    EXPECT_EQ(b.Height(), k.H);
    EXPECT_EQ(b.PixelFormat(), k.Format);
    EXPECT_EQ(Rgba(b, false), Fixture(std::string(k.Name) + ".rgba"));
  }
  // 32 bits with an alpha mask: colour and alpha.
  TImageData d = ReadBmp(Fixture("bpp32.bmp"));
  EXPECT_TRUE(d.HasAlpha);
  EXPECT_EQ(RgbaOf(d), Fixture("bpp32.rgba"));
}

TEST(BmpReader, RunLengthFourBitsAndDeltas) {
  // 4 x 3, bottom-up: row 2 (bottom) "1212" as a run, row 1 three absolute pixels "345" and a
  // delta to the row above, row 0 untouched (palette colour 0).
  std::string d = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) d += char(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    d += char(v);
    d += char(v >> 8);
  };
  u32(0);
  u32(0);
  u32(14 + 40 + 16 * 4);
  u32(40);
  u32(4);
  u32(3);
  u16(1);
  u16(4);
  u32(2);
  u32(0);
  u32(0);
  u32(0);
  u32(16);
  u32(0);
  for (int i = 0; i < 16; ++i) u32(uint32_t(i * 0x111111));
  const Byte rle[] = {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 1, 0, 1};
  d.append(reinterpret_cast<const char*>(rle), sizeof(rle));
  TImageData img = ReadBmp(d);
  ASSERT_EQ(img.Width, 4);
  const uint32_t c0 = 0xFF000000, c1 = 0xFF111111, c2 = 0xFF222222, c3 = 0xFF333333,
                 c4 = 0xFF444444, c5 = 0xFF555555;
  EXPECT_EQ(img.Pixels, (std::vector<uint32_t>{c0, c0, c0, c0, c3, c4, c5, c0, c1, c2, c1, c2}));
  // A run or an absolute block past the data is refused.
  EXPECT_THROW(ReadBmp(d.substr(0, d.size() - 9)), EInvalidGraphic);
  // Deltas that together move past the integer range of a column stay at the row's end: the
  // run after them draws nothing, then the row below starts at column 0.
  std::string far = d.substr(0, d.size() - sizeof(rle));
  std::string delta("\0\2\xff\0", 4);
  far.reserve(far.size() + delta.size() * 8500000 + 8);
  for (int i = 0; i < 8500000; ++i) far += delta;
  far += std::string("\2\x33\0\0\1\x44\0\1", 8);
  TImageData wide = ReadBmp(far);
  EXPECT_EQ(wide.Pixels, (std::vector<uint32_t>{c0, c0, c0, c0, c4, c0, c0, c0, c0, c0, c0, c0}));
}

TEST(BmpReader, CorruptDataIsRefusedAndTheBitmapKept) {
  std::string good = Fixture("bpp24.bmp");
  auto patched = [&](size_t At, std::string Bytes) {
    std::string s = good;
    s.replace(At, Bytes.size(), Bytes);
    return s;
  };
  struct Case {
    const char* Name;
    std::string Data;
  };
  const Case cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 20)},
      {"truncated pixels", good.substr(0, good.size() - 10)},
      {"huge width", patched(18, std::string("\xFF\xFF\xFF\x7F", 4))},
      {"zero height", patched(22, std::string(4, '\0'))},
      {"bad depth", patched(28, std::string("\x07\x00", 2))},
      {"pixel offset past the end", patched(10, std::string("\xFF\xFF\x00\x00", 4))},
      {"unknown header size", patched(14, std::string("\x05\x00\x00\x00", 4))},
      // Readable (9 x 65532, run-length coded) but taller than any bitmap.
      {"taller than a bitmap holds", Fixture("too_tall.bmp")},
  };
  EXPECT_EQ(ReadBmp(Fixture("too_tall.bmp")).Height, 65532);
  TBitmap b;
  LoadBitmap(b, Fixture("bpp8.bmp"));
  std::string before = Rgba(b, false);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_THROW(LoadBitmap(b, k.Data), EInvalidGraphic);
    EXPECT_EQ(b.Width(), 9);
    EXPECT_EQ(Rgba(b, false), before);
  }
  // Palettes: more entries than a palette holds, or than the file has.
  std::string pal = Fixture("bpp8.bmp");
  pal.replace(46, 4, std::string("\x00\x00\x01\x00", 4));
  EXPECT_THROW(LoadBitmap(b, pal), EInvalidGraphic);
  EXPECT_THROW(LoadBitmap(b, Fixture("bpp8.bmp").substr(0, 14 + 40 + 500)), EInvalidGraphic);
  EXPECT_EQ(Rgba(b, false), before);
  // A truncated RLE stream.
  std::string rle = Fixture("rle8.bmp");
  EXPECT_THROW(ReadBmp(rle.substr(0, rle.size() - 6)), EInvalidGraphic);
}

TEST(BmpWriter, RoundTripsAndImageMagickReadsIt) {
  TBitmap b;
  LoadBitmap(b, Fixture("bpp24.bmp"));
  for (TPixelFormat f : {pf24bit, pf32bit}) {
    b.SetPixelFormat(f);
    TStringStream s("");
    b.SaveToStream(&s);
    TBitmap c;
    LoadBitmap(c, s.DataString());
    EXPECT_EQ(Rgba(c, false), Fixture("bpp24.rgba")) << f;
  }
  TempDir tmp;
  b.SetPixelFormat(pf24bit);
  b.SaveToFile(tmp.File("out.bmp"));
  ASSERT_EQ(
      std::system(
          ("convert " + tmp.File("out.bmp") + " -depth 8 rgba:" + tmp.File("out.rgba")).c_str()),
      0);
  EXPECT_EQ(ReadFileBytes(tmp.File("out.rgba")), Fixture("bpp24.rgba"));
  // Monochrome: pixels become black or white and the file is one bit deep.
  b.SetMonochrome(true);
  TStringStream m("");
  b.SaveToStream(&m);
  TImageData d = ReadBmp(m.DataString());
  EXPECT_EQ(d.BitsPerPixel, 1);
  for (uint32_t p : d.Pixels) EXPECT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu);
}

TEST(PngWriter, ImageMagickReadsTheBitmapBack) {
  TBitmap b;
  LoadBitmap(b, Fixture("bpp16.bmp"));
  TempDir tmp;
  b.SaveToPNGFile(tmp.File("shot.png"));
  ASSERT_EQ(
      std::system(
          ("convert " + tmp.File("shot.png") + " -depth 8 rgba:" + tmp.File("shot.rgba")).c_str()),
      0);
  EXPECT_EQ(ReadFileBytes(tmp.File("shot.rgba")), Fixture("bpp16.rgba"));
  // A DC's rectangle: the canvas of the bitmap, offset by one pixel.
  SaveDCToPNGFile(b.Canvas()->Handle(), TRect(1, 1, 4, 3), tmp.File("part.png"));
  ASSERT_EQ(
      std::system(
          ("convert " + tmp.File("part.png") + " -depth 8 rgba:" + tmp.File("part.rgba")).c_str()),
      0);
  std::string all = Fixture("bpp16.rgba"), part = ReadFileBytes(tmp.File("part.rgba"));
  ASSERT_EQ(part.size(), 3u * 2 * 4);
  EXPECT_EQ(part.substr(0, 12), all.substr((1 * 9 + 1) * 4, 12));
  EXPECT_EQ(part.substr(12, 12), all.substr((2 * 9 + 1) * 4, 12));
}

TEST(JpegImage, DecodesAsDjpegAndKeepsTheOriginalBytes) {
  std::string jpg = Fixture("photo.jpg"), ppm = Fixture("photo.ppm");
  TJPEGImage j;
  TStringStream in(jpg);
  j.LoadFromStream(&in);
  ASSERT_EQ(j.Width(), 36);
  ASSERT_EQ(j.Height(), 20);
  // djpeg's PPM: "P6\n36 20\n255\n" then RGB triples.
  size_t header = ppm.size() - size_t(36 * 20 * 3);
  std::string rgb = ppm.substr(header), ours;
  TBitmap* b = j.Bitmap();
  for (int y = 0; y < 20; ++y) {
    auto* row = static_cast<const uint32_t*>(b->ScanLine(y));
    for (int x = 0; x < 36; ++x) {
      ours += char(row[x] >> 16);
      ours += char(row[x] >> 8);
      ours += char(row[x]);
    }
  }
  EXPECT_EQ(ours, rgb);
  TStringStream out("");
  j.SaveToStream(&out);
  EXPECT_EQ(out.DataString(), jpg); // unchanged data goes back as it came
}

TEST(JpegImage, CorruptDataThrowsAndTheImageStays) {
  std::string jpg = Fixture("photo.jpg");
  TJPEGImage j;
  TStringStream in(jpg);
  j.LoadFromStream(&in);
  const std::string cases[] = {
      "", "\xFF\xD8\xFF", jpg.substr(0, 40),
      std::string("\xFF\xD8\xFF\xE0") + std::string(200, '\x55'),
      jpg.substr(0, 2) + std::string("\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF", 9) + jpg.substr(11)};
  for (const std::string& c : cases) {
    TStringStream s(c);
    EXPECT_THROW(j.LoadFromStream(&s), EInvalidGraphic);
    EXPECT_EQ(j.Width(), 36);
  }
  TStringStream out("");
  j.SaveToStream(&out);
  EXPECT_EQ(out.DataString(), jpg);
}

TEST(JpegImage, AssignedBitmapIsCompressedOnSave) {
  // A smooth gradient survives compression at quality 100 within a few levels.
  TBitmap b;
  b.SetSize(16, 16);
  for (int y = 0; y < 16; ++y) {
    auto* row = static_cast<uint32_t*>(b.ScanLine(y));
    for (int x = 0; x < 16; ++x)
      row[x] = 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 128;
  }
  TJPEGImage j;
  j.SetCompressionQuality(100);
  j.Assign(&b);
  TStringStream out("");
  j.SaveToStream(&out);
  ASSERT_TRUE(LooksLikeJpeg(out.DataString()));
  TImageData d = ReadJpeg(out.DataString());
  ASSERT_EQ(d.Width, 16);
  ASSERT_EQ(d.Height, 16);
  int worst = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t p = d.Pixels[size_t(y) * 16 + x];
      worst = std::max({worst, std::abs(int((p >> 16) & 255) - x * 16),
                        std::abs(int((p >> 8) & 255) - y * 16), std::abs(int(p & 255) - 128)});
    }
  EXPECT_LE(worst, 12); // chroma subsampling costs a few levels on the colour gradient
}

TEST(IconImage, ReadsImageMagickIconsWithTheirMaskAndWritesThemBack) {
  std::vector<TImageData> icons = ReadIco(Fixture("icon.ico"));
  ASSERT_EQ(icons.size(), 1u);
  const TImageData& d = icons[0];
  ASSERT_EQ(d.Width, 16);
  ASSERT_EQ(d.Height, 16);
  std::string expected = Fixture("icon.rgba");
  // Transparent pixels (alpha 0) are those ImageMagick reads as transparent; opaque ones match.
  for (size_t i = 0; i < d.Pixels.size(); ++i) {
    bool transparent = Byte(expected[i * 4 + 3]) == 0;
    bool ours = d.HasAlpha ? (d.Pixels[i] >> 24) == 0 : d.Mask[i];
    ASSERT_EQ(ours, transparent) << i;
    if (!transparent) {
      ASSERT_EQ(RgbaOf(TImageData{1, 1, 32, false, {d.Pixels[i] | 0xFF000000u}, {}}).substr(0, 3),
                expected.substr(i * 4, 3))
          << i;
    }
  }
  std::vector<TImageData> again = ReadIco(WriteIco(icons));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].Width, 16);
  for (size_t i = 0; i < d.Pixels.size(); ++i) {
    bool t1 = d.HasAlpha ? (d.Pixels[i] >> 24) == 0 : d.Mask[i];
    bool t2 = again[0].HasAlpha ? (again[0].Pixels[i] >> 24) == 0 : again[0].Mask[i];
    ASSERT_EQ(t1, t2) << i;
    if (!t1) {
      ASSERT_EQ(d.Pixels[i] & 0xFFFFFF, again[0].Pixels[i] & 0xFFFFFF) << i;
    }
  }
  // Broken icons are refused and the TIcon keeps what it had.
  TIcon icon;
  TStringStream s(Fixture("icon.ico"));
  icon.LoadFromStream(&s);
  std::string ico = Fixture("icon.ico");
  std::string badOffset = ico;
  badOffset[18] = '\x7F';
  for (const std::string& bad : {std::string(), ico.substr(0, 10), badOffset, ico.substr(0, 100),
                                 std::string("\0\0\1\0\xFF\xFF", 6)}) {
    TStringStream b(bad);
    EXPECT_THROW(icon.LoadFromStream(&b), EInvalidGraphic);
    EXPECT_EQ(icon.Width(), 16);
  }
  // A directory whose 1100 entries all point at one 256 x 256 image would decode 72 million
  // pixels from 290 KB: refused before it allocates them.
  TImageData big;
  big.Width = big.Height = 256;
  big.Pixels.assign(size_t(256) * 256, 0xFF204060u);
  const std::string one = WriteIco({big});
  const uint32_t count = 1100, dataAt = 6 + 16 * count;
  std::string many = one.substr(0, 4);
  many += char(count & 0xFF);
  many += char(count >> 8);
  for (uint32_t i = 0; i < count; ++i) {
    std::string entry = one.substr(6, 16);
    for (int k = 0; k < 4; ++k) entry[size_t(12 + k)] = char((dataAt >> (8 * k)) & 0xFF);
    many += entry;
  }
  many += one.substr(22);
  EXPECT_THROW(ReadIco(many), EInvalidGraphic);
  EXPECT_EQ(ReadIco(one).size(), 1u);
}

TEST(Picture, RegistryLoadsByExtensionAndKeepsTheGraphicOnFailure) {
  TempDir tmp;
  WriteFileBytes(tmp.File("a.BMP"), Fixture("bpp8.bmp"));
  WriteFileBytes(tmp.File("broken.jpg"), "\xFF\xD8\xFF garbage");
  WriteFileBytes(tmp.File("x.xyz"), "?");
  TPicture p;
  TChangeCounter counter;
  p.SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
  p.LoadFromFile(tmp.File("a.BMP"));
  ASSERT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 9);
  EXPECT_EQ(counter.N, 1);
  EXPECT_THROW(p.LoadFromFile(tmp.File("broken.jpg")), EInvalidGraphic);
  EXPECT_THROW(p.LoadFromFile(tmp.File("x.xyz")), EInvalidGraphic);
  EXPECT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 9);
  EXPECT_EQ(counter.N, 1);
  EXPECT_EQ(TPicture::GraphicClassForExtension(".JPEG"), TJPEGImage::StaticClass());
  AnsiString filter = TPicture::GraphicFilter(TBitmap::StaticClass());
  EXPECT_EQ(filter, "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
  TPicture::RegisterFileFormat("dib", "Device independent bitmaps", TBitmap::StaticClass());
  EXPECT_EQ(TPicture::GraphicClassForExtension("DIB"), TBitmap::StaticClass());
  TPicture q;
  q.Assign(&p);
  ASSERT_NE(q.Graphic(), p.Graphic());
  EXPECT_EQ(q.Width(), 9);
  // Content sniffing for stored picture data.
  std::unique_ptr<TGraphic> g(CreateGraphicFromData(Fixture("photo.jpg")));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(g.get()), nullptr);
  EXPECT_THROW(CreateGraphicFromData("GIF89a"), EInvalidGraphic);
}

TEST(Canvas, DrawsThroughItsObjectsAndNotifies) {
  TBitmap b;
  b.SetSize(10, 6);
  TCanvas* c = b.Canvas();
  EXPECT_EQ(c->Pixels(0, 0), clWhite); // new area is white
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect(1, 1, 4, 3));
  EXPECT_EQ(c->Pixels(1, 1), clRed);
  EXPECT_EQ(c->Pixels(4, 1), clWhite);
  c->Brush()->SetColor(clBtnFace); // system colours resolve through the scheme
  c->FillRect(TRect(0, 5, 1, 6));
  EXPECT_EQ(COLORREF(c->Pixels(0, 5)), GetSysColor(COLOR_BTNFACE));
  c->Pen()->SetColor(clBlue);
  c->MoveTo(0, 0);
  c->LineTo(5, 0);
  EXPECT_EQ(c->PenPos(), TPoint(5, 0));
  EXPECT_EQ(c->Pixels(4, 0), clBlue);
  EXPECT_EQ(c->Pixels(5, 0), clWhite);
  c->Pen()->SetMode(pmNot);
  c->MoveTo(0, 4);
  c->LineTo(2, 4);
  EXPECT_EQ(c->Pixels(0, 4), clBlack);
  // Resizing keeps the pixels and gives the canvas a new handle.
  b.SetSize(12, 6);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(11, 1), clWhite);
  // Draw another bitmap, transparent by its bottom-left pixel.
  TBitmap src;
  src.SetSize(2, 2);
  src.Canvas()->Brush()->SetColor(clLime);
  src.Canvas()->FillRect(TRect(0, 0, 2, 1));
  src.SetTransparent(true);
  EXPECT_EQ(src.TransparentColor(), clWhite);
  b.Canvas()->Draw(8, 2, &src);
  EXPECT_EQ(b.Canvas()->Pixels(8, 2), clLime);
  EXPECT_EQ(b.Canvas()->Pixels(8, 3), clWhite);
  TChangeCounter counter;
  b.SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
  b.Canvas()->FillRect(TRect(0, 0, 1, 1));
  EXPECT_EQ(counter.N, 1);
}

TEST(Canvas, FontSizeHeightAndTextExtent) {
  TFont f;
  f.SetSize(8);
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  TBitmap b;
  b.SetSize(50, 20);
  b.Canvas()->Font()->Assign(&f);
  int wide = b.Canvas()->TextWidth("Sayaç"_a);
  b.Canvas()->Font()->SetSize(8);
  int narrow = b.Canvas()->TextWidth("Sayaç"_a);
  EXPECT_GT(wide, narrow); // a font change reaches the DC
  b.Canvas()->Font()->SetStyle({fsBold});
  EXPECT_GE(b.Canvas()->TextWidth("Sayaç"_a), narrow);
  EXPECT_EQ(b.Canvas()->TextHeight("Q"), b.Canvas()->TextExtent("Q").cy);
}

// Every assignment notifies; one that describes the same typeface (a new colour at most) keeps the
// handle, any other difference makes a new one.
TEST(Canvas, FontAssignKeepsTheHandleOfTheSameTypeface) {
  struct TCase {
    const char* What;
    void (*Alter)(TFont&);
    bool NewHandle;
  };
  const TCase cases[] = {
      {"the same", [](TFont&) {}, false},
      {"colour", [](TFont& f) { f.SetColor(clRed); }, false},
      {"height", [](TFont& f) { f.SetHeight(-16); }, true},
      {"style", [](TFont& f) { f.SetStyle({fsBold}); }, true},
      {"name", [](TFont& f) { f.SetName("Courier New"); }, true},
      {"orientation", [](TFont& f) { f.SetOrientation(900); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFont source, target;
    source.SetSize(8);
    target.Assign(&source);
    // Selected into a DC, a replaced handle outlives the change: no new one can take its value.
    HDC dc = CreateCompatibleDC(nullptr);
    const HFONT handle = target.Handle();
    HGDIOBJ old = SelectObject(dc, handle);
    TChangeCounter counter;
    target.SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
    c.Alter(source);
    target.Assign(&source);
    EXPECT_EQ(counter.N, 1);
    EXPECT_EQ(target.Handle() != handle, c.NewHandle);
    EXPECT_EQ(target.Color(), source.Color());
    EXPECT_EQ(target.Height(), source.Height());
    EXPECT_EQ(target.Style(), source.Style());
    EXPECT_EQ(target.Name(), source.Name());
    EXPECT_EQ(target.Orientation(), source.Orientation());
    SelectObject(dc, old);
    DeleteDC(dc);
  }
}

// A canvas whose font is given the same typeface again (each cell of a grid assigns its font)
// keeps the font selected and takes the new colour; another typeface is selected anew. A clear
// brush is the stock hollow brush, which freeing the canvas's brush leaves alive.
TEST(Canvas, KeepsTheSameTypefaceSelectedAndTakesItsNewColour) {
  TBitmap b;
  b.SetSize(40, 20);
  TCanvas* c = b.Canvas();
  TFont f;
  f.SetSize(8);
  f.SetColor(clRed);
  c->Font()->Assign(&f);
  HDC dc = c->Handle();
  const HFONT selected = c->Font()->Handle();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDIOBJ(selected));
  EXPECT_EQ(GetTextColor(dc), COLORREF(RGB(255, 0, 0)));
  f.SetColor(clBlue);
  c->Font()->Assign(&f);
  EXPECT_EQ(c->Font()->Handle(), selected);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDIOBJ(selected));
  EXPECT_EQ(GetTextColor(dc), COLORREF(RGB(0, 0, 255)));
  c->Brush()->SetStyle(bsClear);
  c->TextOut(2, 2, "W");
  bool blue = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) blue = blue || c->Pixels(x, y) == clBlue;
  EXPECT_TRUE(blue);
  EXPECT_EQ(c->Pixels(39, 19), clWhite); // the clear brush left the background
  f.SetStyle({fsBold});
  c->Font()->Assign(&f);
  c->Handle();
  EXPECT_NE(c->Font()->Handle(), selected);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), HGDIOBJ(c->Font()->Handle()));
  // The hollow brush is the stock one and outlives the canvas's brush changes.
  EXPECT_EQ(HGDIOBJ(c->Brush()->Handle()), GetStockObject(NULL_BRUSH));
  c->Brush()->SetColor(clLime);
  c->FillRect(TRect(0, 0, 1, 1));
  EXPECT_EQ(c->Pixels(0, 0), clLime);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
  LOGBRUSH lb{};
  ASSERT_NE(GetObject(GetStockObject(NULL_BRUSH), sizeof(lb), &lb), 0);
  EXPECT_EQ(lb.lbStyle, int(BS_NULL));
}

// A brush switched to clear for a text and back to its colour (as each grid cell does) takes its
// solid handle again and the canvas leaves it selected; another colour is a new brush that
// fills in that colour; a canvas letting its DC go gives the DC its own brush back, also when
// the last change left the brush unselected.
TEST(Canvas, KeepsItsSolidBrushAcrossAClearTextAndGivesTheDCsBrushBack) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ dcBrush = GetCurrentObject(dc, OBJ_BRUSH);
  for (bool clearLast : {false, true}) {
    SCOPED_TRACE(clearLast);
    auto canvas = std::make_unique<TCanvas>();
    TCanvas& c = *canvas;
    c.SetHandle(dc);
    c.Brush()->SetColor(clRed);
    c.FillRect(TRect(0, 0, 4, 4));
    const HBRUSH red = c.Brush()->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(red));
    c.Brush()->SetStyle(bsClear);
    c.TextOut(0, 0, "x");
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    c.Brush()->SetColor(clRed);
    EXPECT_EQ(c.Brush()->Handle(), red);
    c.FillRect(TRect(0, 0, 4, 4));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(red));
    EXPECT_EQ(GetPixel(dc, 1, 1), COLORREF(RGB(255, 0, 0)));
    c.Brush()->SetColor(clLime);
    c.FillRect(TRect(4, 4, 8, 8));
    EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(RGB(0, 255, 0)));
    const HBRUSH lime = c.Brush()->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(lime));
    // Back to red, as a cell's background after its borders: the red brush is taken again.
    c.Brush()->SetColor(clRed);
    EXPECT_EQ(c.Brush()->Handle(), red);
    c.FillRect(TRect(4, 4, 8, 8));
    EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(RGB(255, 0, 0)));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(red));
    EXPECT_EQ(GetObjectType(lime), DWORD(OBJ_BRUSH));
    // A third colour frees the brush used longest ago (lime) and keeps the latest (red).
    c.Brush()->SetColor(clBlue);
    c.FillRect(TRect(4, 4, 8, 8));
    EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(RGB(0, 0, 255)));
    const HBRUSH blue = c.Brush()->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), HGDIOBJ(blue));
    EXPECT_EQ(GetObjectType(lime), 0);
    EXPECT_EQ(GetObjectType(red), DWORD(OBJ_BRUSH));
    if (clearLast) c.Brush()->SetStyle(bsClear);
    c.SetHandle(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), dcBrush);
    // With the canvas gone, none of its brushes is left.
    canvas.reset();
    EXPECT_EQ(GetObjectType(red), 0);
    EXPECT_EQ(GetObjectType(blue), 0);
  }
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(Canvas, ControlCanvasTakesItsDCFromTheProvider) {
  static HDC given;
  static int released = 0;
  given = CreateCompatibleDC(nullptr);
  TControlCanvas::SetDCProvider([](TObject*) { return given; }, [](TObject*, HDC) { ++released; });
  TObject control;
  {
    TControlCanvas c;
    EXPECT_THROW(c.Handle(), EInvalidOperation); // no control yet
    c.SetControl(&control);
    EXPECT_EQ(c.Handle(), given);
    c.FreeHandle();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(c.Handle(), given);
  }
  EXPECT_EQ(released, 2);
  TControlCanvas::SetDCProvider(nullptr, nullptr);
  DeleteDC(given);
}

TEST(Metafile, KeepsItsBytesAndPlaysItsRecords) {
  // A placeable metafile header (bounds 0,0..1440,720 at 1440 per inch), the standard header and
  // one record: a rectangle 0,0..1440,720 in the default white brush and black pen.
  std::string wmf(
      "\xD7\xCD\xC6\x9A\x00\x00\x00\x00\x00\x00\xA0\x05\xD0\x02\xA0\x05\x00\x00\x00\x00\x00\x00"
      "\x01\x00\x09\x00\x00\x03\x11\x00\x00\x00\x00\x00\x07\x00\x00\x00\x00\x00"
      "\x07\x00\x00\x00\x1B\x04\xD0\x02\xA0\x05\x00\x00\x00\x00",
      54);
  TMetafile m;
  TStringStream in(wmf);
  m.LoadFromStream(&in);
  EXPECT_EQ(m.Width(), 96);
  EXPECT_EQ(m.Height(), 48);
  TStringStream out("");
  m.SaveToStream(&out);
  EXPECT_EQ(out.DataString(), wmf);
  TBitmap b;
  b.SetSize(10, 10);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(TRect(0, 0, 10, 10));
  b.Canvas()->StretchDraw(TRect(2, 2, 8, 8), &m);
  EXPECT_EQ(b.Canvas()->Pixels(2, 2), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(7, 7), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(4, 4), clWhite);
  EXPECT_EQ(b.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(b.Canvas()->Pixels(8, 8), clRed);
  TStringStream tiny("ab");
  EXPECT_THROW(m.LoadFromStream(&tiny), EInvalidGraphic);
  EXPECT_EQ(m.Data(), wmf);
}

// A metafile's frame gives its size in pixels: an enhanced one's in 0.01 mm, a placeable one's in
// its own units per inch (1440 when the header says 0). A frame whose right lies left of its left
// gives no size; one whose width or height does not fit the integer range is refused and leaves
// the metafile as it was.
TEST(Metafile, AFrameBeyondTheIntegerRangeIsRefused) {
  struct Case {
    bool Enhanced;
    int32_t Left, Top, Right, Bottom;
    int Inch; // placeable only
    int Width, Height;
    bool Refused;
  };
  const Case cases[] = {
      {true, 0, 0, 2540, 1270, 0, 96, 48, false},
      {true, -2540, 100, 0, 100, 0, 96, 0, false},
      {true, 0, 0, INT32_MAX, 2540, 0, MulDiv(INT32_MAX, 96, 2540), 96, false},
      {true, -1, 0, INT32_MAX, 2540, 0, 0, 0, true},
      {true, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, true},
      {true, INT32_MAX, 0, INT32_MIN, 2540, 0, 0, 0, true},
      {true, 0, INT32_MAX, 2540, INT32_MIN, 0, 0, 0, true},
      {false, 0, 0, 1440, 720, 1440, 96, 48, false},
      {false, -32768, -32768, 32767, 32767, 1, 65535 * 96, 65535 * 96, false},
      {false, 0, 0, 1440, 1440, 0, 96, 96, false},
      {false, 100, 0, 0, 96, 96, 0, 96, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Enhanced) + ": " + std::to_string(c.Left) + ", " +
                 std::to_string(c.Right));
    std::string data(c.Enhanced ? 40 : 22, '\0');
    const auto put = [&](size_t At, int32_t V, int Bytes) {
      for (int i = 0; i < Bytes; ++i) data[At + size_t(i)] = char(uint32_t(V) >> (8 * i) & 0xFF);
    };
    if (c.Enhanced) {
      put(0, 1, 4); // EMR_HEADER
      for (size_t i = 0; i < 4; ++i) put(24 + 4 * i, (&c.Left)[i], 4);
    } else {
      put(0, int32_t(0x9AC6CDD7u), 4);
      for (size_t i = 0; i < 4; ++i) put(6 + 2 * i, (&c.Left)[i], 2);
      put(14, c.Inch, 2);
    }
    TMetafile m;
    TStringStream before("\xD7\xCD\xC6\x9A");
    m.LoadFromStream(&before);
    TStringStream in(data);
    if (c.Refused) {
      EXPECT_THROW(m.LoadFromStream(&in), EInvalidGraphic);
      EXPECT_EQ(m.Data(), "\xD7\xCD\xC6\x9A");
      continue;
    }
    m.LoadFromStream(&in);
    EXPECT_EQ(m.Width(), c.Width);
    EXPECT_EQ(m.Height(), c.Height);
  }
}
