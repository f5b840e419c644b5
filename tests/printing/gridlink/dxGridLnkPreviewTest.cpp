// The grid report's page in the standard preview window against the same page printed: the
// coloured bands of the page (the page header's background, the report title, the grid's
// caption, header and footer rows) run from the left margin in both, and the preview draws them
// where the paper has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPrnPage.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/gridlink/GridLinkPreviewProbe.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// The first page of a PDF as pdftoppm renders it at Dpi.
TPagePixels RenderedPdfPage(const std::string& APdf, int Dpi, const std::string& APrefix) {
  RunCommand("pdftoppm -r " + std::to_string(Dpi) + " -f 1 -l 1 -singlefile '" + APdf + "' '" +
             APrefix + "'");
  TPagePixels page;
  std::ifstream in(APrefix + ".ppm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> page.Width >> page.Height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || page.Width <= 0 || page.Height <= 0) return TPagePixels();
  std::vector<unsigned char> rgb(size_t(page.Width) * size_t(page.Height) * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  page.Pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < page.Pixels.size(); ++i)
    page.Pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return page;
}

// The horizontal extent of the pixels of a colour on a page (a few levels of each channel off
// still count: the PDF renderer's fills may round), or Left > Right when there are none.
struct TExtent {
  int Left = INT_MAX, Right = INT_MIN;
  bool Found() const { return Left <= Right; }
};
TExtent ExtentOf(const TPagePixels& APage, uint32_t ARgb) {
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
      if (d > 4 || d < -4) return false;
    }
    return true;
  };
  TExtent e;
  for (int y = 0; y < APage.Height; ++y)
    for (int x = 0; x < APage.Width; ++x)
      if (near(APage.At(x, y), ARgb)) {
        e.Left = std::min(e.Left, x);
        e.Right = std::max(e.Right, x);
      }
  return e;
}

uint32_t Rgb(TColor AColor) {
  const uint32_t c = uint32_t(ColorToRGB(AColor));
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

class GridLinkPreviewTest : public GridLinkTest {
protected:
  TempDir Dir;
};

TEST_F(GridLinkPreviewTest, ThePageBandsRunFromTheLeftMarginInThePreviewAsOnPaper) {
  MakeReadings(3, 2);
  View->OptionsView()->SetFooter(true);
  ShowGrid();
  TPrintToFileScope printing;
  TStdPreviewScope registered;
  const TColor headerColor = TColor(0x80FFFF), titleColor = TColor(0xFFC080);
  struct {
    const char* Name;
    TdxPrinterOrientation Orientation;
    bool Title;
  } cases[] = {{"landscape with a title", poLandscape, true},
               {"landscape without a title", poLandscape, false},
               {"portrait with a title", poPortrait, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxComponentPrinter printer(nullptr);
    auto* link = new TdxGridReportLink;
    link->SetComponent(Grid);
    printer.AddLink(link);
    TdxPrinterPage* page = link->GetRealPrinterPage();
    page->SetOrientation(c.Orientation);
    TdxBackground* header = page->PageHeader()->Background();
    header->SetMode(bmBrush);
    header->Brush()->SetColor(headerColor);
    if (c.Title) {
      link->ReportTitle()->SetText("Readings of the month");
      link->ReportTitle()->SetTransparent(false);
      link->ReportTitle()->SetColor(titleColor);
    }
    link->SetShrinkToPageWidth(true);

    printer.Preview(false, link);
    const TPreviewPagePixels shown = ShownPage(printer.PreviewWindow(), 1200, 1300, 100);
    ASSERT_GT(shown.Page.Width(), 0);
    ASSERT_GE(shown.Page.Left, 0);
    ASSERT_GE(shown.Page.Top, 0);
    ASSERT_LE(shown.Page.Right, shown.Width);
    ASSERT_LE(shown.Page.Bottom, shown.Height);
    const std::string pdf = Dir.File("page" + std::to_string(&c - cases) + ".pdf");
    printing.PrintTo(pdf);
    ASSERT_TRUE(printer.Print(false, nullptr, link));
    ClosePreview(printer.PreviewWindow());
    // The paper at the preview's scale: its pixels per inch at 100 %.
    const TPoint size = page->GetOrientedPageSize();
    const double pixelsPerUnit = double(shown.Page.Width()) / size.X;
    const int ppi = int(std::lround(shown.Page.Width() * 254.0 / page->ToLoMetric(size.X)));
    const TPagePixels paper = RenderedPdfPage(pdf, ppi, Dir.File("paper"));
    ASSERT_EQ(paper.Width, shown.Page.Width());
    ASSERT_EQ(paper.Height, shown.Page.Height());
    TPagePixels preview;
    preview.Width = paper.Width;
    preview.Height = paper.Height;
    for (int y = shown.Page.Top; y < shown.Page.Bottom; ++y)
      for (int x = shown.Page.Left; x < shown.Page.Right; ++x)
        preview.Pixels.push_back(shown.At(x, y));
    const int leftMargin = int(std::lround(pixelsPerUnit * page->Margins()->Left()));
    const int rightMargin =
        paper.Width - int(std::lround(pixelsPerUnit * page->Margins()->Right()));

    struct {
      const char* Band;
      uint32_t Color;
      bool Shown;
    } bands[] = {{"the page header", Rgb(headerColor), true},
                 {"the title", Rgb(titleColor), c.Title},
                 {"the grid's caption, header and footer rows", Rgb(clBtnFace), true}};
    for (const auto& b : bands) {
      SCOPED_TRACE(b.Band);
      const TExtent onScreen = ExtentOf(preview, b.Color), onPaper = ExtentOf(paper, b.Color);
      ASSERT_EQ(onPaper.Found(), b.Shown);
      ASSERT_EQ(onScreen.Found(), b.Shown);
      if (!b.Shown) continue;
      // From the left margin, as printed; the preview's margin line may cover its first pixel.
      EXPECT_NEAR(onPaper.Left, leftMargin, 1);
      EXPECT_NEAR(onScreen.Left, onPaper.Left, 1);
      EXPECT_LE(onPaper.Right, rightMargin + 1);
      EXPECT_NEAR(onScreen.Right, onPaper.Right, 1);
    }
  }
}

} // namespace
