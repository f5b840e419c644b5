// Fills and texts a printer DC holds back and draws in few operations: the page shows what the
// calls painted, in their order where they overlap and under the clip, judged against the same
// calls on a memory DC, which draws each at once; and a table's borders and texts reach the
// document as its lines and one text object, as qpdf shows the page's operators.

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/GdiSurface.h"
#include "tests/platform/gdi/PixelFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int W = 64, H = 48;
using TDraw = std::function<void(HDC)>;

void Fill(HDC DC, int L, int T, int R, int B, COLORREF Color) {
  HBRUSH brush = CreateSolidBrush(Color);
  const TRect r(L, T, R, B);
  FillRect(DC, &r, brush);
  DeleteObject(brush);
}

void Text(HDC DC, int X, int Y, const char* S, COLORREF Color) {
  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(DC, font);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, Color);
  TextOut(DC, X, Y, S, int(std::strlen(S)));
  SelectObject(DC, old);
  DeleteObject(font);
}

std::vector<COLORREF> OnMemoryDC(const TDraw& Draw) {
  TPixelCanvas c(W, H);
  Draw(c.DC());
  std::vector<COLORREF> px;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px.push_back(c.Pixel(x, y));
  return px;
}

// The pixels of a recorded page played onto white.
std::vector<COLORREF> Played(cairo_surface_t* Page) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, Page, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  std::vector<COLORREF> px;
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
      px.push_back(RGB((p >> 16) & 255, (p >> 8) & 255, p & 255));
    }
  cairo_surface_destroy(image);
  return px;
}

// At 72 pixels per inch a printer pixel is one point of the recorded page; the recording is
// played once the DC is deleted, which draws what it held.
std::vector<COLORREF> OnPrinterDC(const TDraw& Draw) {
  cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  HDC dc = CreatePrinterDCForSurface(page, 72, TSize(W, H));
  Draw(dc);
  DeleteDC(dc);
  std::vector<COLORREF> px = Played(page);
  cairo_surface_destroy(page);
  return px;
}

// Pixels whose colours lie far apart (an anti-aliased glyph edge may differ by a few shades).
int FarApart(const std::vector<COLORREF>& A, const std::vector<COLORREF>& B) {
  int n = 0;
  for (size_t i = 0; i < A.size(); ++i) {
    const int d = std::max({std::abs(GetRValue(A[i]) - GetRValue(B[i])),
                            std::abs(GetGValue(A[i]) - GetGValue(B[i])),
                            std::abs(GetBValue(A[i]) - GetBValue(B[i]))});
    n += d > 96;
  }
  return n;
}

int Count(const std::vector<COLORREF>& Px, COLORREF Color) {
  return int(std::count(Px.begin(), Px.end(), Color));
}

// A fill with Brush, its pattern starting at (OrgX, OrgY).
void PatternFill(HDC DC, int L, int T, int R, int B, HBRUSH Brush, int OrgX = 0, int OrgY = 0) {
  TPoint old;
  SetBrushOrgEx(DC, OrgX, OrgY, &old);
  const TRect r(L, T, R, B);
  FillRect(DC, &r, Brush);
  SetBrushOrgEx(DC, old.X, old.Y, nullptr);
}

struct TOrderCase {
  const char* Name;
  TDraw Draw;
};

const COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Yellow = RGB(255, 255, 0);

const TOrderCase OrderCases[] = {
    {"a fill over one of another colour, then the first colour again over both",
     [](HDC DC) {
       Fill(DC, 2, 2, 30, 20, Red);
       Fill(DC, 10, 10, 40, 30, Blue);
       Fill(DC, 20, 5, 44, 15, Red);
     }},
    {"a fill of a colour used before, apart from what came between",
     [](HDC DC) {
       Fill(DC, 0, 0, 10, 10, Red);
       Fill(DC, 20, 20, 30, 30, Blue);
       Fill(DC, 40, 0, 50, 10, Red);
       Fill(DC, 25, 0, 45, 25, Yellow);
     }},
    {"text over a fill, half covered by the next fill",
     [](HDC DC) {
       Fill(DC, 0, 0, W, H, Yellow);
       Text(DC, 4, 10, "WAW", 0);
       Fill(DC, 20, 0, W, H, Yellow);
       Text(DC, 24, 26, "AW", Blue);
     }},
    {"a text and fills cut by the clip",
     [](HDC DC) {
       IntersectClipRect(DC, 8, 8, 40, 30);
       Fill(DC, 0, 0, W, H, Yellow);
       Text(DC, 2, 4, "WWWWW", 0);
       SelectClipRgn(DC, nullptr);
       Fill(DC, 44, 0, 60, 40, Red);
     }},
    {"an ellipse and a hatched fill between fills of one colour",
     [](HDC DC) {
       Fill(DC, 0, 0, 40, 40, Red);
       SelectObject(DC, GetStockObject(BLACK_BRUSH));
       Ellipse(DC, 10, 10, 50, 40);
       HBRUSH hatch = CreateHatchBrush(HS_CROSS, Blue);
       const TRect r(30, 0, 60, 20);
       FillRect(DC, &r, hatch);
       DeleteObject(hatch);
       Fill(DC, 20, 15, 46, 30, Red);
     }},
    {"texts cut by clips that change, a fill between them",
     [](HDC DC) {
       IntersectClipRect(DC, 8, 8, 40, 30);
       Text(DC, 2, 4, "WWWWW", 0);
       SelectClipRgn(DC, nullptr);
       Fill(DC, 20, 10, 50, 40, Yellow);
       IntersectClipRect(DC, 20, 0, 60, 20);
       Text(DC, 14, 2, "WWW", Blue);
       SelectClipRgn(DC, nullptr);
       IntersectClipRect(DC, 8, 8, 40, 30);
       Text(DC, 4, 16, "AWA", 0); // the first clip again, over the yellow
       SelectClipRgn(DC, nullptr);
     }},
    {"fills of one pattern at one phase with a fill of a colour over the first, under the second",
     [](HDC DC) {
       HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, Blue);
       SetBkColor(DC, Yellow);
       PatternFill(DC, 0, 0, 30, 30, hatch);
       Fill(DC, 10, 10, 50, 40, Red);
       PatternFill(DC, 20, 20, 60, 46, hatch);
       PatternFill(DC, 50, 0, 64, 10, hatch); // apart from the red: joins the first
       DeleteObject(hatch);
     }},
    {"overlapping fills of one pattern, at two phases, crossing each other",
     [](HDC DC) {
       HBRUSH hatch = CreateHatchBrush(HS_CROSS, Red);
       SetBkColor(DC, RGB(255, 255, 255));
       PatternFill(DC, 0, 0, 40, 30, hatch);
       PatternFill(DC, 10, 10, 50, 40, hatch); // the overlap filled once, not cut out
       PatternFill(DC, 20, 5, 64, 25, hatch, 3, 5);
       PatternFill(DC, 4, 20, 30, 48, hatch, 0, 0);
       DeleteObject(hatch);
     }},
    {"one hatch brush recoloured between fills: each keeps the colours it was drawn with",
     [](HDC DC) {
       HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, Blue);
       SetBkColor(DC, Yellow);
       PatternFill(DC, 0, 0, 40, 30, hatch);
       SetBkColor(DC, Red);
       PatternFill(DC, 20, 15, 64, 48, hatch);
       SetBkColor(DC, Yellow);
       PatternFill(DC, 44, 0, 64, 10, hatch);
       DeleteObject(hatch);
     }},
    {"pattern fills under a clip that changes between them",
     [](HDC DC) {
       HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, Blue);
       SetBkColor(DC, Yellow);
       IntersectClipRect(DC, 5, 5, 30, 30);
       PatternFill(DC, 0, 0, W, H, hatch);
       SelectClipRgn(DC, nullptr);
       IntersectClipRect(DC, 25, 20, 60, 44);
       PatternFill(DC, 0, 0, W, H, hatch);
       SelectClipRgn(DC, nullptr);
       Fill(DC, 28, 0, 34, H, Red);
       DeleteObject(hatch);
     }},
    {"a transparent copy over a fill: the fill shows where the source holds the key colour",
     [](HDC DC) {
       Fill(DC, 0, 0, W, H, Yellow);
       const COLORREF key = RGB(255, 0, 255);
       TPixelCanvas src(8, 8, key);
       const TRect mid(2, 2, 6, 6);
       HBRUSH red = CreateSolidBrush(Red);
       FillRect(src.DC(), &mid, red);
       DeleteObject(red);
       TransparentBlt(DC, 10, 10, 16, 16, src.DC(), 0, 0, 8, 8, key);
     }},
    {"a fill over one that joined the batch drawn last, its colour's batch older than that",
     [](HDC DC) {
       Fill(DC, 0, 0, W, H, Yellow);
       Fill(DC, 2, 2, 12, 12, Blue);
       Fill(DC, 30, 2, 40, 12, Red);
       Fill(DC, 30, 20, 40, 30, Red);
       Fill(DC, 25, 15, 45, 35, Blue);
     }},
    {"a fill of the first batch's colour over a text that joined a batch older than the last",
     [](HDC DC) {
       Fill(DC, 0, 0, W, H, Yellow);
       Text(DC, 2, 2, "WW", 0);
       Fill(DC, 44, 0, 60, 10, Red);
       Text(DC, 2, 24, "WW", 0);
       Fill(DC, 0, 20, 36, 44, Yellow);
     }},
};

TEST(PrinterDCBatching, PaintsWhatTheCallsPaintInTheirOrder) {
  for (const TOrderCase& k : OrderCases) {
    SCOPED_TRACE(k.Name);
    const std::vector<COLORREF> screen = OnMemoryDC(k.Draw), printer = OnPrinterDC(k.Draw);
    EXPECT_EQ(FarApart(screen, printer), 0);
  }
}

// The case tables above hold only if the memory DC shows what they draw: the last red is on top
// of the blue, and the blue text stays inside the second yellow fill.
TEST(PrinterDCBatching, TheJudgedPicturesShowTheOverlaps) {
  const std::vector<COLORREF> first = OnMemoryDC(OrderCases[0].Draw);
  EXPECT_EQ(first[size_t(12 * W + 25)], Red);  // the third fill over the blue one
  EXPECT_EQ(first[size_t(25 * W + 25)], Blue); // the blue one below it
  const std::vector<COLORREF> text = OnPrinterDC(OrderCases[2].Draw);
  EXPECT_GT(Count(text, Blue) + Count(text, 0), 20);
  // The second hatched fill lies over the red one; the recoloured hatch shows both grounds.
  const std::vector<COLORREF> over = OnMemoryDC(OrderCases[6].Draw);
  EXPECT_GT(Count(std::vector<COLORREF>(over.begin() + 30 * W, over.begin() + 31 * W), Yellow), 4);
  const std::vector<COLORREF> recoloured = OnMemoryDC(OrderCases[8].Draw);
  EXPECT_GT(Count(recoloured, Yellow), 100);
  EXPECT_GT(Count(recoloured, Red), 100);
}

// Texts whose ink reaches past their start, below their line, above it and past their advances,
// at each edge of the clip: a run the clip cuts is held with it, so no ink shows outside the
// clip, and inside it each run shows as it does unclipped. (On a printer page runs stand at the
// font's own advances, so they are judged against the printer page, not the memory DC.)
TEST(PrinterDCBatching, TextsAreCutWhereTheirInkCrossesTheClip) {
  const TRect clip(10, 8, 54, 30);
  auto texts = [](HDC DC) {
    Text(DC, 11, 9, "jgjf", 0);      // the hooks of the j left of the clip
    Text(DC, 30, 16, "gjyq", Blue);  // descenders past its foot
    Text(DC, 20, 2, "fff", Red);     // the heads above its top
    Text(DC, 44, 9, "Wf", 0);        // past its right
    Text(DC, 46, 11, "iiiiii", Red); // past its right from the third glyph on
    Text(DC, 14, 12, "ace", Red);    // inside
  };
  const std::vector<COLORREF> whole = OnPrinterDC(texts),
                              cut = OnPrinterDC([&](HDC DC) {
                                IntersectClipRect(DC, clip.Left, clip.Top, clip.Right, clip.Bottom);
                                texts(DC);
                              });
  int outside = 0, changed = 0, inked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const size_t i = size_t(y) * W + size_t(x);
      const bool in = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
      if (!in) {
        outside += cut[i] != RGB(255, 255, 255);
        inked += whole[i] != RGB(255, 255, 255);
      } else {
        changed += cut[i] != whole[i];
      }
    }
  EXPECT_GT(inked, 20); // the texts do reach past the clip
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(changed, 0);
}

// What is held reaches the surface before anyone else gets at it, and never a surface it was
// not drawn for.
TEST(PrinterDCBatching, HeldDrawingReachesOnlyItsOwnSurface) {
  cairo_surface_t* first = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_surface_t* second = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  HDC dc = CreatePrinterDCForSurface(first, 72, TSize(W, H));
  Fill(dc, 0, 0, 10, 10, Red);
  // Asked for its surface, the DC draws first: the caller may draw over it or read it.
  ASSERT_EQ(GetDCSurface(dc), first);
  EXPECT_EQ(Count(Played(first), Red), 100);
  Fill(dc, 20, 20, 30, 30, Blue);
  FlushPrinterDC(dc);
  EXPECT_EQ(Count(Played(first), Blue), 100);
  // Held for a page whose surface is replaced: it belonged to that page, not to the next.
  Fill(dc, 0, 0, W, H, Yellow);
  SetPrinterDCSurface(dc, second);
  DeleteDC(dc);
  EXPECT_EQ(Count(Played(second), Yellow), 0);
  EXPECT_EQ(Count(Played(first), Yellow), 0);
  cairo_surface_destroy(first);
  cairo_surface_destroy(second);
}

// A PDF file in Tmp of a 300 x 200 point page that Draw draws on a printer DC of Ppi pixels to
// the inch.
std::string PrintedPage(TempDir& Tmp, const TDraw& Draw, int Ppi = 72) {
  const std::string file = Tmp.File("page.pdf");
  cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 300, 200);
  HDC dc = CreatePrinterDCForSurface(pdf, Ppi, TSize(300 * Ppi / 72, 200 * Ppi / 72));
  Draw(dc);
  FlushPrinterDC(dc);
  cairo_surface_show_page(pdf);
  DeleteDC(dc);
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  return file;
}

// The content operators, as qpdf lists them, of a 300 x 200 page Draw draws.
std::string PageOperators(const TDraw& Draw, int Ppi = 72) {
  TempDir tmp;
  const std::string file = PrintedPage(tmp, Draw, Ppi);
  const std::string qdf = tmp.File("grid.qdf");
  RunCommand("qpdf --qdf --object-streams=disable '" + file + "' '" + qdf + "'");
  const std::string all = ReadFileBytes(qdf);
  const size_t contents = all.find("%% Contents for page 1");
  if (contents == std::string::npos) return std::string();
  const size_t begin = all.find("stream\n", contents), end = all.find("endstream", contents);
  return begin < end && end != std::string::npos ? all.substr(begin + 7, end - begin - 7)
                                                 : std::string();
}

// Draws a grid of Rows x Columns cells as a report does: each cell its four one-pixel borders
// (neighbours draw the same lines) and its text, the grid Offset pixels further right.
std::string GridPageOperators(int Rows, int Columns, int Ppi = 72, int Offset = 0) {
  return PageOperators(
      [&](HDC DC) {
        for (int r = 0; r < Rows; ++r)
          for (int c = 0; c < Columns; ++c) {
            const int l = Offset + 10 + c * 40, t = 10 + r * 20;
            Text(DC, l + 3, t + 3, "R0C0", 0);
            Fill(DC, l, t, l + 1, t + 21, 0);
            Fill(DC, l, t, l + 41, t + 1, 0);
            Fill(DC, l + 40, t, l + 41, t + 21, 0);
            Fill(DC, l, t + 20, l + 41, t + 21, 0);
          }
      },
      Ppi);
}

int Operators(const std::string& Content, const char* Op) {
  const std::regex op(std::string("(^|[\\s\\]])") + Op + "(?=\\s)");
  return int(std::distance(std::sregex_iterator(Content.begin(), Content.end(), op),
                           std::sregex_iterator()));
}

TEST(PrinterDCBatching, ATableReachesTheDocumentAsItsLines) {
  const std::string page = GridPageOperators(4, 5);
  ASSERT_FALSE(page.empty());
  // Five horizontal and six vertical lines, where the cells drew 80 borders; one text object
  // in one font with the twenty texts, a row's texts in one string array.
  EXPECT_EQ(Operators(page, "re"), 11) << page;
  EXPECT_EQ(Operators(page, "rg"), 1) << page;
  EXPECT_EQ(Operators(page, "BT"), 1) << page;
  EXPECT_EQ(Operators(page, "Tf"), 1) << page;
  EXPECT_EQ(Operators(page, "TJ") + Operators(page, "Tj"), 4) << page;
}

// On a page whose pixels reach past 16 bits, the lines of a table lying across that mark join
// as they do near the page's left edge.
TEST(PrinterDCBatching, ATableFarOutOnALargePageReachesTheDocumentAsItsLines) {
  for (const int offset : {0, 65536 - 90}) {
    SCOPED_TRACE(offset);
    const std::string page = GridPageOperators(4, 5, 72 * 256, offset);
    EXPECT_EQ(Operators(page, "re"), 11) << page;
  }
}

// The grid under a clip that cuts the last row's texts: those are held with the clip, and the
// lines stay whole; four horizontal lines and six vertical ones are left of the clipped grid.
TEST(PrinterDCBatching, TextsCutByTheClipLeaveTheLinesWhole) {
  const std::string page = PageOperators([](HDC DC) {
    IntersectClipRect(DC, 0, 0, 300, 10 + 3 * 20 + 10);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) {
        const int l = 10 + c * 40, t = 10 + r * 20;
        Text(DC, l + 3, t + 3, "R0C0", 0);
        Fill(DC, l, t, l + 1, t + 21, 0);
        Fill(DC, l, t, l + 41, t + 1, 0);
        Fill(DC, l + 40, t, l + 41, t + 21, 0);
        Fill(DC, l, t + 20, l + 41, t + 21, 0);
      }
  });
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Operators(page, "re"), 10 + 1) << page; // and the cut texts' clip
  EXPECT_EQ(Operators(page, "BT"), 2) << page;
}

// Cells of one hatch brush, its pattern started at each cell's corner: cells whose corners lie a
// whole number of pattern cells apart share one pattern fill, those at another phase another.
TEST(PrinterDCBatching, PatternFillsReachTheDocumentAsOneFillAPhase) {
  const std::string page = PageOperators([](HDC DC) {
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
    for (int i = 0; i < 12; ++i) {
      // Columns 36 pixels apart (8 x 4 + 4): two phases across, rows 24 apart (8 x 3): one down.
      const int l = 10 + (i % 6) * 36, t = 10 + (i / 6) * 24;
      PatternFill(DC, l, t, l + 30, t + 20, hatch, l, t);
    }
    Fill(DC, 0, 150, 300, 151, 0);
    DeleteObject(hatch);
  });
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Operators(page, "scn"), 2) << page;
  EXPECT_EQ(Operators(page, "f"), 3) << page;
}

// Texts of a report page as the report engine prints them: a 600 dpi printer under a mapping of
// 4800 units to the inch, in a font of 8 points, each word a run of its own.
struct TReportWord {
  const char* Text;
  int X, Y; // units
};
const TReportWord ReportWords[] = {{"R0C9", 480, 480},
                                   {"Wolfgang", 4000, 480},
                                   {"1234567890", 8000, 1440},
                                   {"Electrical", 480, 2400},
                                   {"Supervision", 8000, 2400}};

void ReportMapping(HDC DC) {
  SetMapMode(DC, MM_ANISOTROPIC);
  SetWindowExtEx(DC, 4800, 4800, nullptr);
  SetViewportExtEx(DC, 600, 600, nullptr);
}

void DrawReportWords(HDC DC) {
  ReportMapping(DC);
  HFONT font = CreateFont(-MulDiv(8, 4800, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Times New Roman");
  HGDIOBJ old = SelectObject(DC, font);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, 0);
  for (const TReportWord& w : ReportWords) TextOut(DC, w.X, w.Y, w.Text, int(std::strlen(w.Text)));
  SelectObject(DC, old);
  DeleteObject(font);
}

// The glyphs of a run stand at the font's own advances: each word is one plain string of the
// page, with no adjustment between two of its glyphs (advances rounded to whole units put one
// after every few glyphs).
TEST(PrinterDCText, EachRunIsOnePlainString) {
  const std::string page = PageOperators(DrawReportWords, 600);
  ASSERT_FALSE(page.empty());
  const std::regex literal("\\(([^()]*)\\)");
  std::vector<std::string> strings;
  for (auto m = std::sregex_iterator(page.begin(), page.end(), literal);
       m != std::sregex_iterator(); ++m)
    strings.push_back((*m)[1]);
  std::vector<std::string> expected;
  for (const TReportWord& w : ReportWords) expected.push_back(w.Text);
  std::sort(strings.begin(), strings.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(strings, expected) << page;
}

// Where the words stand and how wide they are, as pdftotext reads them: at their start point
// and of their width in the font's whole-unit advances (the measure the layout goes by), each
// within a tenth of a point.
TEST(PrinterDCText, WordsKeepTheirPlaceAndWidth) {
  TempDir tmp;
  const std::string file = PrintedPage(tmp, DrawReportWords, 600);
  const std::string html = tmp.File("words.html");
  RunCommand("pdftotext -bbox '" + file + "' '" + html + "'");
  const std::string boxes = ReadFileBytes(html);
  // The layout's widths, in units, on a DC of the same mapping and font.
  TPixelCanvas canvas(8, 8);
  ReportMapping(canvas.DC());
  HFONT font = CreateFont(-MulDiv(8, 4800, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Times New Roman");
  HGDIOBJ old = SelectObject(canvas.DC(), font);
  const double point = 72.0 / 4800;
  for (const TReportWord& w : ReportWords) {
    SCOPED_TRACE(w.Text);
    const std::regex box(
        std::string("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>") + w.Text +
        "</word>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(boxes, m, box)) << boxes;
    TSize extent{};
    GetTextExtentPoint32(canvas.DC(), w.Text, int(std::strlen(w.Text)), &extent);
    const double xMin = std::stod(m[1]), xMax = std::stod(m[2]);
    EXPECT_NEAR(xMin, w.X * point, 0.1);
    EXPECT_NEAR(xMax - xMin, extent.cx * point, 0.1);
  }
  SelectObject(canvas.DC(), old);
  DeleteObject(font);
}

} // namespace

// A DC with pixels that holds its texts (a window's paint) paints exactly what the calls paint at
// once: the same cases, and texts that a raster operation, a copy or a read meets.
namespace {
std::vector<COLORREF> OnHoldingDC(const TDraw& Draw) {
  TPixelCanvas c(W, H);
  SetDCHoldsTexts(c.DC(), true);
  Draw(c.DC());
  SetDCHoldsTexts(c.DC(), false);
  std::vector<COLORREF> px;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px.push_back(c.Pixel(x, y));
  return px;
}

const TOrderCase HeldTextCases[] = {
    {"texts of two colours in rows, each cell filled before its text",
     [](HDC DC) {
       for (int row = 0; row < 3; ++row)
         for (int col = 0; col < 3; ++col) {
           Fill(DC, col * 21, row * 16, col * 21 + 20, row * 16 + 15, col == 1 ? Yellow : 0xFFFFFF);
           Text(DC, col * 21 + 2, row * 16, "AW", col == 2 ? Blue : 0);
         }
     }},
    {"a focus rectangle inverted over a text",
     [](HDC DC) {
       Text(DC, 4, 10, "WAW", Blue);
       const TRect r(2, 8, 40, 30);
       DrawFocusRect(DC, &r);
       InvertRect(DC, &r);
     }},
    {"a text copied within the DC, then covered in part",
     [](HDC DC) {
       Text(DC, 2, 2, "WW", Red);
       BitBlt(DC, 30, 24, 30, 20, DC, 0, 0, SRCCOPY);
       Fill(DC, 40, 30, 64, 48, Yellow);
       Text(DC, 36, 28, "A", 0);
     }},
    {"a line drawn across a text",
     [](HDC DC) {
       Text(DC, 4, 10, "WAW", 0);
       SelectObject(DC, GetStockObject(WHITE_PEN));
       MoveToEx(DC, 0, 20, nullptr);
       LineTo(DC, W, 20);
     }},
    // One colour's texts in rows far enough apart to be drawn in bands of their own, one text
    // reaching across two rows (which joins their bands), one drawn late back in the first row,
    // and a second colour among them.
    {"texts of one colour in rows apart, one across two rows, one back in the first row",
     [](HDC DC) {
       HFONT font = CreateFont(-9, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
       HGDIOBJ old = SelectObject(DC, font);
       SetBkMode(DC, TRANSPARENT);
       for (int row = 0; row < 3; ++row)
         for (int col = 0; col < 3; ++col) {
           Fill(DC, col * 21, row * 15, col * 21 + 20, row * 15 + 14, 0xFFFFFF);
           SetTextColor(DC, col == 2 && row == 1 ? Blue : 0);
           TextOut(DC, col * 21 + 2, row * 15, "WA", 2);
         }
       SetTextColor(DC, 0);
       TextOut(DC, 30, 22, "AW", 2);
       TextOut(DC, 12, 1, "W", 1);
       SelectObject(DC, old);
       DeleteObject(font);
     }},
    // More kinds than the held batches are found by (each clip its own batch), so that batches
    // of different kinds share a chain; the texts that fit join one batch between them.
    {"hundreds of texts each cut by its own rectangle among texts that fit",
     [](HDC DC) {
       HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
       HGDIOBJ old = SelectObject(DC, font);
       SetBkMode(DC, TRANSPARENT);
       for (int i = 0; i < 400; ++i) {
         const int x = (i * 7) % 56, y = (i * 5) % 40;
         const TRect cut(x, y + 2, x + 5 + i % 3, y + 9);
         SetTextColor(DC, i % 2 ? Red : Blue);
         ExtTextOut(DC, x, y, ETO_CLIPPED, &cut, "W", 1, nullptr);
         SetTextColor(DC, 0);
         TextOut(DC, (i * 11) % 60, (i * 3) % 40, "A", 1);
         if (i % 50 == 0) Fill(DC, x, y, x + 9, y + 7, Yellow);
       }
       SelectObject(DC, old);
       DeleteObject(font);
     }},
    {"a fill over a text that joined a batch older than the last",
     [](HDC DC) {
       Text(DC, 2, 2, "WW", 0);
       Text(DC, 40, 2, "W", Blue);
       Text(DC, 2, 24, "WW", 0);
       Fill(DC, 0, 20, 36, 44, Yellow);
     }},
};
} // namespace

TEST(HeldTexts, PaintWhatTheCallsPaintInTheirOrder) {
  for (const TOrderCase& k : OrderCases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(OnHoldingDC(k.Draw), OnMemoryDC(k.Draw));
  }
  for (const TOrderCase& k : HeldTextCases) {
    SCOPED_TRACE(k.Name);
    const std::vector<COLORREF> direct = OnMemoryDC(k.Draw);
    EXPECT_GT(int(direct.size()) - Count(direct, 0xFFFFFF), 0); // something was drawn
    EXPECT_EQ(OnHoldingDC(k.Draw), direct);
  }
}

// A DC's held drawing goes with it: DCs made one after another (which take over the storage of
// those gone) paint what their own calls paint, a printed page's between window paints too (a
// window DC tracks a fill against its first batch's texts, a printer DC does not).
TEST(HeldTexts, DCsOneAfterAnotherPaintOnlyTheirOwnCalls) {
  const TDraw page = [](HDC DC) {
    for (int i = 0; i < 12; ++i) Text(DC, (i * 13) % 50, (i * 7) % 40, "W", Red);
    Fill(DC, 0, 0, 30, 30, Blue);
  };
  const TDraw window = [](HDC DC) {
    Text(DC, 2, 2, "WW", 0); // the first batch
    Fill(DC, 0, 0, 20, 20, Yellow);
    Text(DC, 24, 24, "W", Blue);
  };
  const std::vector<COLORREF> printed = OnPrinterDC(page), painted = OnMemoryDC(window);
  ASSERT_GT(Count(painted, Yellow), 0);
  ASSERT_GT(Count(painted, Blue), 0); // the text after the fill
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(OnHoldingDC(window), painted);
    EXPECT_EQ(FarApart(OnPrinterDC(page), printed), 0);
  }
  EXPECT_EQ(OnHoldingDC(window), painted);
}

// Held texts are drawn before the DC's pixels are read or copied elsewhere, and when the DC goes.
TEST(HeldTexts, ReachThePixelsBeforeTheyAreRead) {
  const std::vector<COLORREF> text = OnMemoryDC([](HDC DC) { Text(DC, 0, 0, "WWWW", 0); });
  const auto ink = std::find(text.begin(), text.end(), COLORREF(0));
  ASSERT_NE(ink, text.end());
  const int at = int(ink - text.begin()), x = at % W, y = at / W;
  {
    TPixelCanvas c(W, H);
    SetDCHoldsTexts(c.DC(), true);
    Text(c.DC(), 0, 0, "WWWW", 0);
    EXPECT_EQ(GetPixel(c.DC(), x, y), 0u);
  }
  {
    TPixelCanvas c(W, H), copy(W, H);
    SetDCHoldsTexts(c.DC(), true);
    Text(c.DC(), 0, 0, "WWWW", 0);
    BitBlt(copy.DC(), 0, 0, W, H, c.DC(), 0, 0, SRCCOPY);
    EXPECT_EQ(copy.Pixel(x, y), 0u);
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  auto pixel = [&] {
    cairo_surface_flush(s);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             size_t(y) * cairo_image_surface_get_stride(s))[x];
  };
  HDC dc = CreateDCForSurface(s, TPoint(0, 0), nullptr);
  SetDCHoldsTexts(dc, true);
  Text(dc, 0, 0, "WWWW", 0);
  DeleteDC(dc);
  EXPECT_EQ(pixel(), 0xFF000000u);
  // A second DC on the surface paints over what the first one holds; a layer that moves the
  // pixels itself gets them with the texts.
  dc = CreateDCForSurface(s, TPoint(0, 0), nullptr);
  SetDCHoldsTexts(dc, true);
  Text(dc, 0, 0, "WWWW", Blue);
  HDC other = CreateDCForSurface(s, TPoint(0, 0), nullptr);
  Fill(other, 0, 0, W, H, Yellow);
  DeleteDC(other);
  DeleteDC(dc);
  EXPECT_EQ(pixel(), 0xFFFFFF00u);
  dc = CreateDCForSurface(s, TPoint(0, 0), nullptr);
  SetDCHoldsTexts(dc, true);
  Text(dc, 0, 0, "WWWW", 0);
  FlushSurfaceTexts(s);
  EXPECT_EQ(pixel(), 0xFF000000u);
  DeleteDC(dc);
  cairo_surface_destroy(s);
}

// ---------------------------------------------------------------------------------------------
// A report cell's drawing in one call

// Cells' edges under the report's mapping and a clip that cuts the last column: what
// FillPrinterRects puts on the page is, operator for operator, what FillRect puts there for
// each rectangle in turn, with a fill of another colour between two cells.
TEST(PrinterDCCells, EdgesInOneCallPrintAsTheirFills) {
  auto edges = [](int Cell, TRect* Out) {
    const int l = 240 + Cell * 552, t = 240, r = l + 552, b = t + 160, e = 66;
    Out[0] = TRect(l, t, l + e, b);
    Out[1] = TRect(l, t, r, t + e);
    Out[2] = TRect(r - e, t, r, b);
    Out[3] = TRect(l, b - e, r, b);
  };
  auto draw = [&](bool OneCall) {
    return [=](HDC DC) {
      ReportMapping(DC);
      IntersectClipRect(DC, 0, 0, 240 + 3 * 552 + 200, 4000);
      for (int cell = 0; cell < 4; ++cell) {
        TRect rects[4];
        edges(cell, rects);
        if (OneCall) {
          ASSERT_TRUE(FillPrinterRects(DC, rects, 4, Blue));
        } else {
          HBRUSH brush = CreateSolidBrush(Blue);
          for (const TRect& r : rects) FillRect(DC, &r, brush);
          DeleteObject(brush);
        }
        if (cell == 1) Fill(DC, 300, 300, 900, 380, Red);
      }
    };
  };
  const std::string expected = PageOperators(draw(false), 600);
  ASSERT_NE(Operators(expected, "re"), 0) << expected;
  EXPECT_EQ(PageOperators(draw(true), 600), expected);
}

// Under each kind of mapping (an offset, equal extents, a scale, a window extent below zero,
// products past 32 bits) and on each side of the origins, the rectangles handed to
// FillPrinterRects land where FillRect puts them.
TEST(PrinterDCCells, EdgesInOneCallMapAsTheirFills) {
  struct TMapping {
    int Mode, WinX, WinY, VpX, VpY, WinOrgX, WinOrgY, VpOrgX, VpOrgY;
  };
  const TMapping mappings[] = {{MM_TEXT, 1, 1, 1, 1, -37, 12, 5, -3},
                               {MM_ANISOTROPIC, 600, 600, 600, 600, 41, -29, 7, 11},
                               {MM_ANISOTROPIC, 4800, 4800, 600, 600, -73, -81, 120, 90},
                               {MM_ANISOTROPIC, 4717, -3001, 557, 611, 3, -7, -11, 13},
                               {MM_ANISOTROPIC, 1600000, 1600000, 200000, 200000, 5, 9, 0, 0}};
  const TRect rects[] = {{0, 0, 1, 1},
                         {-67, -67, 551, 159},
                         {4001, 3, -4, 8801},
                         {-8000, -6000, 16000, -1200},
                         {12000, 15000, 19999, 19000}};
  auto draw = [&](bool OneCall) {
    return [=](HDC DC) {
      for (const TMapping& m : mappings) {
        SetMapMode(DC, m.Mode);
        if (m.Mode != MM_TEXT) {
          SetWindowExtEx(DC, m.WinX, m.WinY, nullptr);
          SetViewportExtEx(DC, m.VpX, m.VpY, nullptr);
        }
        SetWindowOrgEx(DC, m.WinOrgX, m.WinOrgY, nullptr);
        SetViewportOrgEx(DC, m.VpOrgX, m.VpOrgY, nullptr);
        if (OneCall) {
          ASSERT_TRUE(FillPrinterRects(DC, rects, int(std::size(rects)), Blue));
        } else {
          HBRUSH brush = CreateSolidBrush(Blue);
          for (const TRect& r : rects) FillRect(DC, &r, brush);
          DeleteObject(brush);
        }
      }
    };
  };
  const std::string expected = PageOperators(draw(false), 600);
  ASSERT_GT(Operators(expected, "re"), 10) << expected;
  EXPECT_EQ(PageOperators(draw(true), 600), expected);
}

// On a DC with pixels the call draws nothing and says so: the caller fills through FillRect.
TEST(PrinterDCCells, EdgesInOneCallOnlyOnAPrinterPage) {
  TPixelCanvas c(W, H);
  const TRect r(0, 0, 10, 10);
  EXPECT_FALSE(FillPrinterRects(c.DC(), &r, 1, Blue));
  EXPECT_EQ(c.Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_FALSE(FillPrinterRects(HDC(), &r, 1, Blue));
}

// A cell's text in a font of its own: measured as with the font selected, and drawn, line by
// line, as the calls PrinterTextOut stands for draw it, a line outside the clip left out; the
// DC's own font, colour, mode and alignment stay as they were.
TEST(PrinterDCCells, TextInItsOwnFontPrintsAsWithTheFontSelected) {
  HFONT font = CreateFont(-MulDiv(8, 4800, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                          "Times New Roman");
  HFONT other = CreateFont(-300, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  struct TLine {
    const char* Text;
    int X, Y;
    bool Tabs;
  };
  const TLine lines[] = {{"R0C9", 480, 480, true},
                         {"Wol\tfgang", 4000, 480, true},
                         {"1234567890", 8000, 1440, false},
                         {"Outside", 480, 3800, true}};
  auto draw = [&](bool OneCall) {
    return [=](HDC DC) {
      ReportMapping(DC);
      IntersectClipRect(DC, 0, 0, 12000, 3000);
      SelectObject(DC, other);
      SetTextColor(DC, Red);
      SetBkMode(DC, OPAQUE);
      SetBkColor(DC, Yellow);
      SetTextAlign(DC, TA_BASELINE);
      for (const TLine& l : lines) {
        const TRect band(l.X, l.Y, l.X + 3000, l.Y + 200);
        const int n = int(std::strlen(l.Text));
        if (OneCall) {
          ASSERT_TRUE(PrinterTextOut(DC, font, Blue, band, l.X, l.Y, l.Text, n, l.Tabs));
          continue;
        }
        HGDIOBJ old = SelectObject(DC, font);
        const COLORREF color = SetTextColor(DC, Blue);
        const int mode = SetBkMode(DC, TRANSPARENT);
        const UINT align = SetTextAlign(DC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        if (RectVisible(DC, &band)) {
          if (l.Tabs) TabbedTextOut(DC, l.X, l.Y, l.Text, n, 0, nullptr, l.X);
          else TextOut(DC, l.X, l.Y, l.Text, n);
        }
        SetTextAlign(DC, align);
        SetBkMode(DC, mode);
        SetTextColor(DC, color);
        SelectObject(DC, old);
      }
      // The DC's own state draws the last word.
      TextOut(DC, 480, 2400, "Own", 3);
    };
  };
  const std::string expected = PageOperators(draw(false), 600);
  ASSERT_NE(Operators(expected, "BT"), 0) << expected;
  EXPECT_EQ(PageOperators(draw(true), 600), expected);

  // Measured in the font given, not in the DC's.
  TempDir tmp;
  PrintedPage(tmp, [&](HDC DC) {
    SelectObject(DC, other);
    TEXTMETRIC own{}, given{}, selected{};
    GetTextMetrics(DC, &own);
    ASSERT_TRUE(GetPrinterTextMetrics(DC, font, &given));
    int ownWidths[10] = {}, givenWidths[10] = {}, selectedWidths[10] = {};
    GetCharWidth32(DC, '0', '9', ownWidths);
    ASSERT_TRUE(GetPrinterCharWidths(DC, font, '0', '9', givenWidths));
    HGDIOBJ old = SelectObject(DC, font);
    GetTextMetrics(DC, &selected);
    GetCharWidth32(DC, '0', '9', selectedWidths);
    SelectObject(DC, old);
    EXPECT_EQ(std::memcmp(&given, &selected, sizeof given), 0);
    EXPECT_NE(given.tmHeight, own.tmHeight);
    EXPECT_TRUE(std::equal(givenWidths, givenWidths + 10, selectedWidths));
    EXPECT_FALSE(std::equal(givenWidths, givenWidths + 10, ownWidths));
    EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), HGDIOBJ(other));
  });
  DeleteObject(font);
  DeleteObject(other);
}

// Not on a DC with pixels, nor with what is not a font.
TEST(PrinterDCCells, TextInItsOwnFontOnlyOnAPrinterPage) {
  TPixelCanvas c(W, H);
  HFONT font = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  TEXTMETRIC tm{};
  int widths[1] = {};
  const TRect band(0, 0, W, H);
  EXPECT_FALSE(GetPrinterTextMetrics(c.DC(), font, &tm));
  EXPECT_FALSE(GetPrinterCharWidths(c.DC(), font, 'A', 'A', widths));
  EXPECT_FALSE(PrinterTextOut(c.DC(), font, 0, band, 0, 0, "WW", 2, false));
  EXPECT_EQ(c.Pixel(4, 8), RGB(255, 255, 255));
  TempDir tmp;
  PrintedPage(tmp, [&](HDC DC) {
    EXPECT_FALSE(GetPrinterTextMetrics(DC, HFONT(), &tm));
    EXPECT_FALSE(
        PrinterTextOut(DC, HFONT(GetStockObject(BLACK_BRUSH)), 0, band, 0, 0, "W", 1, false));
  });
  DeleteObject(font);
}

// A rectangle snapped to device pixels in one call lands where LPtoDP and DPtoLP of its corners
// put it, under mappings that round either way and with the DC's origin moved.
TEST(PrinterDCCells, SnapToDevicePixelsAsThroughTheDevice) {
  struct TMapping {
    int Mode, WinX, WinY, VpX, VpY, WinOrgX, WinOrgY, VpOrgX, VpOrgY;
  };
  const TMapping mappings[] = {{MM_TEXT, 1, 1, 1, 1, -37, 12, 5, -3},
                               {MM_ANISOTROPIC, 4800, 4800, 600, 600, -73, -81, 120, 90},
                               {MM_ANISOTROPIC, 4717, -3001, 557, 611, 3, -7, -11, 13},
                               {MM_ISOTROPIC, 7000, 9000, 1000, 1300, 1001, -999, 0, 7},
                               {MM_ANISOTROPIC, 1600000, 1600000, 200000, 200000, 5, 9, 0, 0}};
  const TRect rects[] = {
      {0, 0, 1, 1}, {-67, -67, 551, 159}, {4001, 3, -4, 8801}, {12000, 15000, 19999, 19000}};
  TempDir tmp;
  PrintedPage(
      tmp,
      [&](HDC DC) {
        for (const TMapping& m : mappings) {
          SetMapMode(DC, m.Mode);
          if (m.Mode != MM_TEXT) {
            SetWindowExtEx(DC, m.WinX, m.WinY, nullptr);
            SetViewportExtEx(DC, m.VpX, m.VpY, nullptr);
          }
          SetWindowOrgEx(DC, m.WinOrgX, m.WinOrgY, nullptr);
          SetViewportOrgEx(DC, m.VpOrgX, m.VpOrgY, nullptr);
          for (const TRect& r : rects) {
            TPoint p[2] = {r.TopLeft(), r.BottomRight()};
            LPtoDP(DC, p, 2);
            DPtoLP(DC, p, 2);
            TRect snapped = r;
            ASSERT_TRUE(SnapToDevicePixels(DC, &snapped));
            EXPECT_EQ(snapped, TRect(p[0].X, p[0].Y, p[1].X, p[1].Y)) << m.WinX << " " << r.Left;
          }
        }
      },
      600);
  TRect r(1, 2, 3, 4);
  EXPECT_FALSE(SnapToDevicePixels(HDC(), &r));
  EXPECT_EQ(r, TRect(1, 2, 3, 4));
}
