// The table link printed page by page to a PDF on a private IPP printer, judged by poppler's
// tools: page count and size (pdfinfo), the texts of each page (pdftotext -layout) and the
// lines and fills at 600 dpi (pdftoppm).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gdi/Gdi.h"
#include "platform/print/Print_internal.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/PrintServers.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

std::string ConfPath(const char* Name) {
  return std::filesystem::absolute(std::string("data/") + Name).string();
}

// Prints every page of Link to File through the private printer.
void PrintToPdf(TTableReportLink& Link, const std::string& File) {
  TdxPrintDevice device;
  device.SetOutputFileName(File.c_str());
  ASSERT_GT(device.BeginDoc(), 0);
  HDC dc = device.GetCanvas()->Handle();
  // The paper's rectangle: the DC's origin is the printable area's corner.
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const TRect paper(-offX, -offY, GetDeviceCaps(dc, PHYSICALWIDTH) - offX,
                    GetDeviceCaps(dc, PHYSICALHEIGHT) - offY);
  for (int p = 0; p < Link.GetPageCount(); ++p) {
    if (p > 0) device.NewPage();
    Link.PaintPage(device.GetCanvas(), paper, 100, 0, p);
  }
  device.EndDoc();
}

std::vector<std::string> PageTexts(const std::string& File, int Pages) {
  std::vector<std::string> out;
  for (int p = 1; p <= Pages; ++p)
    out.push_back(RunCommand("pdftotext -layout -f " + std::to_string(p) + " -l " +
                             std::to_string(p) + " '" + File + "' -"));
  return out;
}

// The column (characters from the line start) where Word stands on the line holding it; -1.
int ColumnOf(const std::string& Page, const std::string& Word) {
  std::istringstream in(Page);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find(Word);
    if (at != std::string::npos) return int(at);
  }
  return -1;
}

// The table link with what makes a printed page more than a grid of texts: a coloured row of
// opaque cells, a text wider than its cell, an expand button, and two overlay cells drawn after
// the body (a red one over texts and borders, a gray one, in the borders' colour, over the red).
// A printer that reordered or merged drawing wrongly shows texts or lines through the overlays.
class TDecoratedReportLink : public TTableReportLink {
protected:
  void PrepareFonts(TdxReportCells* Cells) override {
    TTableReportLink::PrepareFonts(Cells);
    TdxReportCell* body = Cells->Cells();
    for (int c = 0; c < body->GetCell(2)->GetDataItemCount(); ++c) {
      TAbstractdxReportCellData* item = body->GetCell(2)->GetDataItem(c);
      item->SetTransparent(false);
      item->SetColor(clYellow);
    }
    static_cast<TdxReportCellString*>(body->GetCell(4)->GetDataItem(1))
        ->SetText("a text far wider than its cell");
    TdxReportCell* row = body->GetCell(8);
    TAbstractdxReportCellData* first = row->GetDataItem(0);
    const TRect b = first->BoundsRect();
    first->SetBoundsRect(TRect(b.Left + 14, b.Top, b.Right, b.Bottom));
    auto* button = new TdxExpandButtonDataItem(row);
    button->SetBoundsRect(TRect(b.Left, b.Top, b.Left + 14, b.Bottom));
    button->SetShowButton(true);
    button->SetButtonBorder(true);
    button->SetButtonSize(9);
    button->SetCellSides(0);
    Overlay(Cells, TRect(60, 100, 250, 150), clRed, "OVER");
    Overlay(Cells, TRect(200, 130, 300, 170), clGray, "GRAY");
  }

private:
  static void Overlay(TdxReportCells* Cells, const TRect& R, TColor Color, const char* Text) {
    auto* cell = new TdxReportCell(Cells->OverlayCell());
    cell->SetBoundsRect(R);
    cell->SetTransparent(true);
    cell->SetCellSides(0);
    auto* box = new TdxReportCellString(cell);
    box->SetBoundsRect(TRect(0, 0, R.Width(), R.Height()));
    box->SetTransparent(false);
    box->SetColor(Color);
    box->SetText(Text);
    box->SetFontIndex(0);
    box->SetCellSides(0);
  }
};

class ReportPrinted : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FPrinter.Start("Office", ConfPath("office.conf")));
    detail::TPrinterRecord office;
    office.Name = "Office";
    office.Uri = FPrinter.Uri();
    office.IsDefault = true;
    detail::SetPrintBackend(detail::CupsBackend({office}));
  }
  void TearDown() override { detail::SetPrintBackend(nullptr); }
  TIppPrinter FPrinter;
  TempDir FDir;
};

TEST_F(ReportPrinted, PagesTextsAndLinesInThePdf) {
  TTableReportLink link;
  link.SetRows(100, 20);
  link.HeaderRows = 1;
  link.FooterRows = 1;
  link.PrinterPage()->SetDMPaper(9); // A4, as the printer's paper
  link.PrinterPage()->SetReverseTitlesOnEvenPages(true);
  link.PrinterPage()->PageHeader()->LeftTitle()->SetText("LeftSide");
  link.PrinterPage()->PageHeader()->RightTitle()->SetText("RightSide");
  link.PrinterPage()->PageFooter()->CenterTitle()->SetText("Sheet [Page #] of [Total Pages]");
  link.ReportTitle()->SetText("Quarterly readings");
  link.ReportTitle()->SetMode(tmOnFirstPage);
  link.RebuildReport();
  ASSERT_EQ(link.GetPageCount(), 3);
  const std::string file = FDir.File("report.pdf");
  PrintToPdf(link, file);

  const std::string info = RunCommand("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;

  const std::vector<std::string> pages = PageTexts(file, 3);
  TdxPSReportRenderInfo* render = link.GetRenderInfo();
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p + 1);
    const std::string& text = pages[size_t(p)];
    ASSERT_EQ(render->Page(p)->RowRuns.size(), 1u);
    const auto [first, last] = render->Page(p)->RowRuns.front();
    // Repeated rows, the page's own first and last rows, and nothing of the next page.
    EXPECT_NE(text.find("H0C0"), std::string::npos);
    EXPECT_NE(text.find("F0C2"), std::string::npos);
    EXPECT_NE(text.find(TTableReportLink::CellText(first, 0)), std::string::npos);
    EXPECT_NE(text.find(TTableReportLink::CellText(last, 2)), std::string::npos);
    if (p < 2) {
      EXPECT_EQ(text.find(TTableReportLink::CellText(last + 1, 0)), std::string::npos);
    }
    // Expanded footer; the title on the first page only.
    EXPECT_NE(text.find("Sheet " + std::to_string(p + 1) + " of 3"), std::string::npos);
    EXPECT_EQ(text.find("Quarterly readings") != std::string::npos, p == 0);
    // Left and right header parts change places on the even pages.
    const int left = ColumnOf(text, "LeftSide"), right = ColumnOf(text, "RightSide");
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_EQ(left < right, p % 2 == 0) << text;
  }

  // The first page at 600 dpi: the table's left border is a vertical line of about one point
  // (8 pixels), black, with white on both sides.
  RunCommand("pdftoppm -r 600 -f 1 -l 1 -gray '" + file + "' '" + FDir.File("page") + "'");
  std::string pgm;
  for (const auto& entry : std::filesystem::directory_iterator(FDir.Path()))
    if (entry.path().extension() == ".pgm") pgm = entry.path().string();
  ASSERT_FALSE(pgm.empty());
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  std::vector<unsigned char> px(size_t(w) * size_t(h));
  in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  ASSERT_EQ(magic, "P5");
  // Scan lines across the middle of the page; the narrowest dark run starting the line is the
  // table's left border (the others cross a row's border).
  int first = -1, width = w;
  for (int y = h / 2; y < h / 2 + 160; y += 10) {
    int start = -1, run = 0;
    for (int x = 0; x < w / 2; ++x) {
      const bool dark = px[size_t(y) * size_t(w) + size_t(x)] < 100;
      if (dark && start < 0) start = x;
      if (start >= 0) {
        if (!dark) break;
        ++run;
      }
    }
    if (start >= 0 && run < width) {
      first = start;
      width = run;
    }
  }
  // Half an inch of margin (300 pixels): the border lies just left of the content's edge.
  EXPECT_NEAR(first, 300, 2);
  EXPECT_NEAR(width, 8, 2);
}

// The table of the first printed page at 600 dpi against a picture checked once by eye, so that
// a printer drawing fewer operations cannot draw a different page: the decorated table with its
// header and footer rows under the page header and the title. UPDATE_GOLDEN=1 writes the picture
// anew.
TEST_F(ReportPrinted, PrintedPageMatchesItsGoldenPicture) {
  TDecoratedReportLink link;
  link.SetRows(30, 20);
  link.SetColumns(4, 90);
  link.HeaderRows = 1;
  link.FooterRows = 1;
  link.PrinterPage()->SetDMPaper(9);
  link.PrinterPage()->PageHeader()->LeftTitle()->SetText("Substation 4");
  link.PrinterPage()->PageFooter()->CenterTitle()->SetText("Page [Page #] of [Total Pages]");
  link.ReportTitle()->SetText("Quarterly readings");
  link.RebuildReport();
  const std::string file = FDir.File("report.pdf");
  PrintToPdf(link, file);
  // At the document's own resolution and without anti-aliasing: a line drawn twice over itself
  // or once as a piece of a longer one covers the same pixels, where anti-aliased edges would
  // darken by how often they were drawn.
  RunCommand(
      "pdftoppm -r 600 -aa no -aaVector no -gray -x 250 -y 250 -W 3000 -H 4300 -f 1 -l 1 "
      "-singlefile -png '" +
      file + "' '" + FDir.File("page") + "'");
  const std::string shot = FDir.File("page.png");
  ASSERT_TRUE(std::filesystem::exists(shot));
  const std::string golden = ConfPath("printed-page-600dpi.png");
  if (std::getenv("UPDATE_GOLDEN"))
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
  std::string said;
  const double differing = DifferingPixels(shot, golden, &said);
  ASSERT_GE(differing, 0) << said;
  // Of the 13 million pixels, a glyph placed a hundredth of a point apart may turn a few edge
  // pixels; a cell's text hidden, or a line missing or misplaced, turns more than a thousand.
  EXPECT_LE(differing, 600) << said;
}

} // namespace
