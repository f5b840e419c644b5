// Metafile playback: WMF and EMF pictures written by the drawing program (data/metafile, made by
// its make-samples script) drawn by TMetafile and compared with the drawing program's own
// rendering of the same drawing; hand-made records for what those files do not hold; hostile
// headers and records.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

// 0xRRGGBB pixels, top row first.
struct TPixels {
  int W = 0, H = 0;
  std::vector<uint32_t> P;
  uint32_t At(int X, int Y) const { return P[size_t(Y) * size_t(W) + size_t(X)]; }
};

// The drawing program's rendering, composited on white.
TPixels ReadReference(const std::string& Name) {
  TPixels out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(("data/metafile/" + Name).c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "cannot read " << Name;
    cairo_surface_destroy(s);
    return out;
  }
  out.W = cairo_image_surface_get_width(s);
  out.H = cairo_image_surface_get_height(s);
  cairo_surface_t* white = cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.W, out.H);
  cairo_t* cr = cairo_create(white);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(white);
  const auto* data = cairo_image_surface_get_data(white);
  const int stride = cairo_image_surface_get_stride(white);
  for (int y = 0; y < out.H; ++y)
    for (int x = 0; x < out.W; ++x)
      out.P.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] &
                      0xFFFFFF);
  cairo_surface_destroy(white);
  cairo_surface_destroy(s);
  return out;
}

TPixels PixelsOf(TBitmap& B) {
  TPixels out;
  out.W = B.Width();
  out.H = B.Height();
  for (int y = 0; y < out.H; ++y) {
    const auto* row = static_cast<const uint32_t*>(B.ScanLine(y));
    for (int x = 0; x < out.W; ++x) out.P.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

std::unique_ptr<TMetafile> LoadSample(const std::string& Name) {
  auto m = std::make_unique<TMetafile>();
  TStringStream in(ReadFileBytes("data/metafile/" + Name));
  m->LoadFromStream(&in);
  return m;
}

// The metafile drawn into a white bitmap of W x H.
TPixels Render(TGraphic& G, int W, int H) {
  TBitmap b;
  b.SetSize(W, H);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, W, H));
  b.Canvas()->StretchDraw(TRect(0, 0, W, H), &G);
  return PixelsOf(b);
}

int Channel(uint32_t P, int Shift) { return int(P >> Shift & 0xFF); }

// The largest difference of a colour channel between the two pictures' mean colours over blocks
// of Block x Block pixels: edges drawn with or without smoothing and a pixel apart agree, a shape
// missing, misplaced or in another colour does not.
int WorstBlockDifference(const TPixels& A, const TPixels& B, int Block) {
  int worst = 0;
  for (int by = 0; by + Block <= A.H; by += Block)
    for (int bx = 0; bx + Block <= A.W; bx += Block)
      for (int shift : {0, 8, 16}) {
        long sa = 0, sb = 0;
        for (int y = by; y < by + Block; ++y)
          for (int x = bx; x < bx + Block; ++x) {
            sa += Channel(A.At(x, y), shift);
            sb += Channel(B.At(x, y), shift);
          }
        worst = std::max(worst, int(std::labs(sa - sb) / (Block * Block)));
      }
  return worst;
}

void WritePng(const TPixels& P, const std::string& File) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, P.W, P.H);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < P.H; ++y)
    for (int x = 0; x < P.W; ++x)
      reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] = P.At(x, y);
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, File.c_str());
  cairo_surface_destroy(s);
}

TEST(MetafilePlayback, SamplesMatchTheDrawingProgramsRendering) {
  for (const char* name : {"shapes", "picture"})
    for (const char* kind : {".wmf", ".emf"}) {
      SCOPED_TRACE(std::string(name) + kind);
      const TPixels want = ReadReference(std::string(name) + ".png");
      ASSERT_GT(want.W, 0);
      auto m = LoadSample(std::string(name) + kind);
      const TPixels got = Render(*m, want.W, want.H);
      if (const char* dir = std::getenv("METAFILE_DUMP"))
        WritePng(got, std::string(dir) + "/" + name + kind + ".png");
      EXPECT_LE(WorstBlockDifference(got, want, 8), 48);
    }
}

// An enhanced metafile written record by record: a reference device of 10 pixels per mm whose
// frame is 100 x 100 of its pixels, so that drawn into 100 x 100 pixels a logical unit is a pixel.
class TEmfWriter {
public:
  void Record(uint32_t Type, std::initializer_list<int32_t> Params) {
    Put(Type);
    Put(uint32_t(8 + 4 * Params.size()));
    for (int32_t p : Params) Put(uint32_t(p));
    ++FRecords;
  }
  void Raw(const std::string& Bytes) {
    FBody += Bytes;
    ++FRecords;
  }
  static int32_t Float(float F) {
    int32_t v;
    std::memcpy(&v, &F, 4);
    return v;
  }
  std::string Bytes() const {
    std::string h;
    const auto put = [&](uint32_t V) {
      for (int i = 0; i < 4; ++i) h += char(V >> (8 * i) & 0xFF);
    };
    for (uint32_t v : {1u, 108u, 0u, 0u, 99u, 99u, 0u, 0u, 1000u, 1000u, 0x464D4520u, 0x10000u})
      put(v);
    std::string eof;
    const auto putEof = [&](uint32_t V) {
      for (int i = 0; i < 4; ++i) eof += char(V >> (8 * i) & 0xFF);
    };
    for (uint32_t v : {14u, 20u, 0u, 0u, 16u}) putEof(v);
    put(uint32_t(108 + FBody.size() + eof.size()));
    put(FRecords + 2);
    put(16); // handles
    for (uint32_t v : {0u, 0u, 0u, 1000u, 1000u, 100u, 100u, 0u, 0u, 0u, 100000u, 100000u}) put(v);
    return h + FBody + eof;
  }

private:
  void Put(uint32_t V) {
    for (int i = 0; i < 4; ++i) FBody += char(V >> (8 * i) & 0xFF);
  }
  std::string FBody;
  uint32_t FRecords = 0;
};

enum : uint32_t {
  RecPolygon16 = 86,
  RecSetWorldTransform = 35,
  RecModifyWorldTransform = 36,
  RecSelectObject = 37,
  RecCreatePen = 38,
  RecCreateBrush = 39,
  RecRectangle = 43,
  RecEllipse = 42,
  RecSaveDC = 33,
  RecRestoreDC = 34,
  RecIntersectClip = 30,
  RecExcludeClip = 29,
  RecSetTextColor = 24,
  RecSetBkMode = 18,
  RecExtTextOutW = 84,
  RecStretchDIBits = 81,
  RecCreateFont = 82,
};
constexpr int32_t NullPen = int32_t(0x80000000u | NULL_PEN);

// A red brush (object 1) and no pen selected.
void RedBrushNoPen(TEmfWriter& W) {
  W.Record(RecCreateBrush, {1, BS_SOLID, 0x0000FF, 0});
  W.Record(RecSelectObject, {1});
  W.Record(RecSelectObject, {NullPen});
}

std::unique_ptr<TMetafile> FromBytes(const std::string& Bytes) {
  auto m = std::make_unique<TMetafile>();
  TStringStream in(Bytes);
  m->LoadFromStream(&in);
  return m;
}

// Record kinds the drawing program's files do not use, each checked by the colours of a few
// pixels of a 100 x 100 rendering on white.
TEST(MetafilePlayback, TransformsClipsStatesTextAndPictures) {
  struct Probe {
    int X, Y;
    uint32_t Rgb; // 0xRRGGBB
  };
  struct Case {
    const char* Name;
    void (*Write)(TEmfWriter&);
    std::vector<Probe> Probes;
  };
  const Case cases[] = {
      {"a world transform scales and moves",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecSetWorldTransform, {TEmfWriter::Float(2), 0, 0, TEmfWriter::Float(2),
                                         TEmfWriter::Float(10), TEmfWriter::Float(10)});
         W.Record(RecRectangle, {0, 0, 20, 10});
       },
       {{12, 12, 0xFF0000},
        {48, 28, 0xFF0000},
        {8, 8, 0xFFFFFF},
        {52, 20, 0xFFFFFF},
        {20, 32, 0xFFFFFF}}},
      {"a turned transform draws the shape turned",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         // A quarter turn about the origin, then 60 to the right: x' = 60 - y, y' = x.
         W.Record(RecModifyWorldTransform,
                  {0, TEmfWriter::Float(1), TEmfWriter::Float(-1), 0, TEmfWriter::Float(60), 0, 4});
         W.Record(RecRectangle, {10, 10, 80, 30});
       },
       {{40, 50, 0xFF0000},
        {35, 15, 0xFF0000},
        {55, 50, 0xFFFFFF},
        {20, 50, 0xFFFFFF},
        {40, 5, 0xFFFFFF}}},
      {"a clip holds until the state is restored",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecSaveDC, {});
         W.Record(RecIntersectClip, {0, 0, 50, 100});
         W.Record(RecExcludeClip, {0, 0, 20, 20});
         W.Record(RecRectangle, {0, 0, 100, 50});
         W.Record(RecRestoreDC, {-1});
         W.Record(RecRectangle, {0, 60, 100, 100});
       },
       {{10, 10, 0xFFFFFF},
        {30, 10, 0xFF0000},
        {10, 30, 0xFF0000},
        {70, 30, 0xFFFFFF},
        {90, 80, 0xFF0000}}},
      {"a restored state brings back the brush it had",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecSaveDC, {});
         W.Record(RecCreateBrush, {2, BS_SOLID, 0xFF0000, 0});
         W.Record(RecSelectObject, {2});
         W.Record(RecRectangle, {0, 0, 50, 50});
         W.Record(RecRestoreDC, {-1});
         W.Record(RecRectangle, {50, 50, 100, 100});
       },
       {{25, 25, 0x0000FF}, {75, 75, 0xFF0000}}},
      {"a pen outlines and a polygon fills",
       [](TEmfWriter& W) {
         W.Record(RecCreatePen, {1, PS_SOLID, 4, 0, 0x00FF00});
         W.Record(RecSelectObject, {1});
         W.Record(RecSelectObject, {int32_t(0x80000000u | NULL_BRUSH)});
         W.Record(RecEllipse, {10, 10, 90, 90});
         W.Record(RecCreateBrush, {2, BS_SOLID, 0xFF0000, 0});
         W.Record(RecSelectObject, {2});
         W.Record(RecSelectObject, {NullPen});
         // Polygon16: bounds, count, points.
         W.Record(RecPolygon16, {0, 0, 0, 0, 3, 40 | 40 << 16, 60 | 40 << 16, 50 | 60 << 16});
       },
       {{11, 50, 0x00FF00}, {50, 11, 0x00FF00}, {25, 50, 0xFFFFFF}, {50, 45, 0x0000FF}}},
      {"text in the font and colour selected",
       [](TEmfWriter& W) {
         // Font 1: height 20 pixels, the rest of the logical font zero.
         W.Raw([] {
           std::string r;
           const auto put = [&](uint32_t V) {
             for (int i = 0; i < 4; ++i) r += char(V >> (8 * i) & 0xFF);
           };
           put(RecCreateFont);
           put(12 + 92);
           put(1);
           put(uint32_t(-20));
           r.append(88, '\0');
           return r;
         }());
         W.Record(RecSelectObject, {1});
         W.Record(RecSetTextColor, {0xFF0000});
         W.Record(RecSetBkMode, {TRANSPARENT});
         // ExtTextOutW: bounds, mode, scales, reference (10, 40), 3 characters at offset 76,
         // options, rectangle, no advances; then "MMM" in UTF-16.
         W.Record(RecExtTextOutW,
                  {0, 0, 0, 0, 1, 0, 0, 10, 40, 3, 76, 0, 0, 0, 0, 0, 0, 'M' | 'M' << 16, 'M'});
       },
       {{12, 48, 0x0000FF}, {68, 48, 0x0000FF}, {75, 48, 0xFFFFFF}, {12, 80, 0xFFFFFF}}},
      {"a device-independent bitmap stretched, bottom row first",
       [](TEmfWriter& W) {
         // StretchDIBits: bounds, dest (10, 10), source (0, 0) 2 x 2, header at 80 (40 bytes),
         // bits at 120 (16 bytes), usage, SRCCOPY, dest size 60 x 60; then a 2 x 2 32-bit DIB
         // whose bottom row is blue, green and top row red, white.
         W.Record(RecStretchDIBits, {0,
                                     0,
                                     0,
                                     0,
                                     10,
                                     10,
                                     0,
                                     0,
                                     2,
                                     2,
                                     80,
                                     40,
                                     120,
                                     16,
                                     0,
                                     int32_t(SRCCOPY),
                                     60,
                                     60,
                                     40,
                                     2,
                                     2,
                                     1 | 32 << 16,
                                     0,
                                     16,
                                     0,
                                     0,
                                     0,
                                     0,
                                     int32_t(0x0000FF),
                                     0x00FF00,
                                     int32_t(0xFF0000),
                                     int32_t(0xFFFFFF)});
       },
       {{20, 20, 0xFF0000},
        {60, 20, 0xFFFFFF},
        {20, 60, 0x0000FF},
        {60, 60, 0x00FF00},
        {5, 5, 0xFFFFFF},
        {75, 75, 0xFFFFFF}}},
  };
  UseFixedMetricTestFont(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEmfWriter w;
    c.Write(w);
    auto m = FromBytes(w.Bytes());
    const TPixels got = Render(*m, 100, 100);
    for (const Probe& p : c.Probes)
      EXPECT_EQ(got.At(p.X, p.Y), p.Rgb) << "at " << p.X << ", " << p.Y;
  }
  UseFixedMetricTestFont(false);
}

// Hostile records: lengths, counts and indices beyond the data, coordinates and sizes at the ends
// of the integer range. Each file plays to its end without reading or allocating beyond reason,
// and nothing lands outside the destination (10, 10, 90, 90) of a 100 x 100 bitmap.
TEST(MetafilePlayback, HostileRecordsAreBoundedAndStayInTheirRectangle) {
  constexpr int32_t Max = INT32_MAX, Min = INT32_MIN;
  struct Case {
    const char* Name;
    void (*Write)(TEmfWriter&);
    bool FillsDestination; // a red fill covers the whole destination
  };
  const Case cases[] = {
      {"a rectangle over the whole integer range",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecRectangle, {Min, Min, Max, Max});
       },
       true},
      {"an ellipse and a polygon far larger than the picture",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecEllipse, {-1000000000, -1000000000, 1000000000, 1000000000});
         W.Record(3, {0, 0, 0, 0, 3, Min, Min, Max, Min, 0, Max}); // Polygon (32-bit points)
       },
       true},
      {"a world transform of 1e30 and a pen a billion wide",
       [](TEmfWriter& W) {
         W.Record(RecCreatePen, {1, PS_SOLID, 1000000000, 0, 0x0000FF});
         W.Record(RecSelectObject, {1});
         W.Record(RecSetWorldTransform,
                  {TEmfWriter::Float(1e30f), 0, 0, TEmfWriter::Float(1e30f), 0, 0});
         W.Record(RecEllipse, {0, 0, 10, 10});
         W.Record(RecSetWorldTransform, {TEmfWriter::Float(1), 0, 0, TEmfWriter::Float(1), 0, 0});
         W.Record(54, {50, 50}); // LineTo with the wide pen
       },
       false},
      {"a chord whose box is given right to left with a corner far away",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(46, {50, 50, -200000000, 60, 0, 0, 10, 10}); // Chord
       },
       false},
      {"counts beyond the record",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Record(RecPolygon16, {0, 0, 0, 0, Max, 1});
         W.Record(91, {0, 0, 0, 0, Max, Max, 3}); // PolyPolygon16
         W.Record(RecExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 10, 40, Max, 76, 0, 0, 0, 0, 0, 0});
       },
       false},
      {"object indices beyond any table",
       [](TEmfWriter& W) {
         W.Record(RecCreateBrush, {Max, BS_SOLID, 0x0000FF, 0});
         W.Record(RecCreateBrush, {int32_t(0xFFFFFFF), BS_SOLID, 0x0000FF, 0});
         W.Record(RecSelectObject, {int32_t(0x7FFFFFF0)});
         W.Record(40, {Max}); // DeleteObject
         W.Record(RecRectangle, {20, 20, 30, 30});
       },
       false},
      {"a bitmap header claiming 60000 x 60000 pixels",
       [](TEmfWriter& W) {
         W.Record(RecStretchDIBits, {0,     0,
                                     0,     0,
                                     10,    10,
                                     0,     0,
                                     60000, 60000,
                                     80,    40,
                                     120,   4,
                                     0,     int32_t(SRCCOPY),
                                     Max,   Max,
                                     40,    60000,
                                     60000, 1 | 32 << 16,
                                     0,     0,
                                     0,     0,
                                     0,     0,
                                     0});
       },
       false},
      {"ten thousand saved states, restored beyond the stack",
       [](TEmfWriter& W) {
         for (int i = 0; i < 10000; ++i) W.Record(RecSaveDC, {});
         W.Record(RecRestoreDC, {Min});
         W.Record(RecRestoreDC, {Max});
         RedBrushNoPen(W);
         W.Record(RecRectangle, {Min, Min, Max, Max});
       },
       true},
      {"a record longer than the file",
       [](TEmfWriter& W) {
         RedBrushNoPen(W);
         W.Raw(std::string("\x2B\0\0\0\xF0\xFF\xFF\x7F\0\0\0\0", 12));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEmfWriter w;
    c.Write(w);
    auto m = FromBytes(w.Bytes());
    TBitmap b;
    b.SetSize(100, 100);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, 100, 100));
    b.Canvas()->StretchDraw(TRect(10, 10, 90, 90), m.get());
    const TPixels got = PixelsOf(b);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool inside = x >= 10 && x < 90 && y >= 10 && y < 90;
        const uint32_t want = inside && c.FillsDestination ? 0xFF0000u : 0xFFFFFFu;
        if (!inside || c.FillsDestination) {
          ASSERT_EQ(got.At(x, y), want) << "at " << x << ", " << y;
        }
      }
  }
}

// A placeable WMF whose records claim more than they hold: a polygon of 65535 points in a
// record of four words and a record of 2^32 - 1 words; the rectangle before them is drawn.
TEST(MetafilePlayback, WmfRecordsBeyondTheFileStopThePlayback) {
  std::string wmf;
  const auto w16 = [&](int V) {
    wmf += char(V & 0xFF);
    wmf += char(V >> 8 & 0xFF);
  };
  const auto w32 = [&](uint32_t V) {
    w16(int(V & 0xFFFF));
    w16(int(V >> 16));
  };
  // Placeable header: bounds 0, 0, 100, 100 at 96 per inch; then the standard header.
  w32(0x9AC6CDD7u);
  for (int v : {0, 0, 0, 100, 100, 96, 0, 0, 0}) w16(v);
  for (int v : {1, 9, 0x300, 0, 0, 8, 0, 0, 0}) w16(v);
  w32(7), w16(0x02FC), w16(BS_SOLID), w32(0x0000FF), w16(0); // CreateBrushIndirect: red
  w32(4), w16(0x012D), w16(0);                               // SelectObject 0
  w32(7), w16(0x041B), w16(60), w16(60), w16(20), w16(20);   // Rectangle 20, 20, 60, 60
  w32(4), w16(0x0324), w16(0xFFFF);                          // Polygon of 65535 points
  w32(0xFFFFFFFFu), w16(0x041B);
  auto m = FromBytes(wmf);
  EXPECT_EQ(m->Width(), 100);
  const TPixels got = Render(*m, 100, 100);
  EXPECT_EQ(got.At(40, 40), 0xFF0000u);
  EXPECT_EQ(got.At(70, 70), 0xFFFFFFu);
}

// WMF bitmap records: a stretched DIB, a DIB copied at its size, and a stretch record without a
// DIB, which fills with the brush.
TEST(MetafilePlayback, WmfBitmapRecordsDrawTheirPictureOrTheBrush) {
  std::string wmf;
  const auto w16 = [&](int V) {
    wmf += char(V & 0xFF);
    wmf += char(V >> 8 & 0xFF);
  };
  const auto w32 = [&](uint32_t V) {
    w16(int(V & 0xFFFF));
    w16(int(V >> 16));
  };
  // A 2 x 2 32-bit DIB: bottom row blue, green; top row red, white.
  const auto dib = [&] {
    for (uint32_t v : {40u, 2u, 2u, 1u | 32u << 16, 0u, 16u, 0u, 0u, 0u, 0u}) w32(v);
    for (uint32_t v : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu}) w32(v); // 0xRRGGBB as BGRA
  };
  w32(0x9AC6CDD7u);
  for (int v : {0, 0, 0, 100, 100, 96, 0, 0, 0}) w16(v);
  for (int v : {1, 9, 0x300, 0, 0, 8, 0, 0, 0}) w16(v);
  w32(7), w16(0x02FC), w16(BS_SOLID), w32(0x0000FF), w16(0); // CreateBrushIndirect: red
  w32(4), w16(0x012D), w16(0);                               // SelectObject 0
  // DibStretchBlt without a DIB: PATCOPY, source 0 0 0 0, reserved, 20 x 20 at 0, 0.
  w32(14), w16(0x0B41), w32(PATCOPY);
  for (int v : {0, 0, 0, 0, 0, 20, 20, 0, 0}) w16(v);
  // DibStretchBlt: SRCCOPY, source 2 x 2 at 0, 0, into 40 x 40 at 50, 50.
  w32(13 + 28), w16(0x0B41), w32(SRCCOPY);
  for (int v : {2, 2, 0, 0, 40, 40, 50, 50}) w16(v);
  dib();
  // DibBitBlt: SRCCOPY, source at 0, 0, 2 x 2 at 30, 30.
  w32(11 + 28), w16(0x0940), w32(SRCCOPY);
  for (int v : {0, 0, 2, 2, 30, 30}) w16(v);
  dib();
  w32(3), w16(0);
  auto m = FromBytes(wmf);
  const TPixels got = Render(*m, 100, 100);
  struct Probe {
    int X, Y;
    uint32_t Rgb;
  };
  for (const Probe& p : {Probe{10, 10, 0xFF0000}, Probe{25, 10, 0xFFFFFF}, Probe{60, 60, 0xFF0000},
                         Probe{80, 60, 0xFFFFFF}, Probe{60, 80, 0x0000FF}, Probe{80, 80, 0x00FF00},
                         Probe{30, 30, 0xFF0000}, Probe{31, 31, 0x00FF00}})
    EXPECT_EQ(got.At(p.X, p.Y), p.Rgb) << "at " << p.X << ", " << p.Y;
}

} // namespace
