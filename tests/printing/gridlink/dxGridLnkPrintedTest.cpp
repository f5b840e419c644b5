// The grid report link on paper: the view's cell options printed to a PDF through the file
// printer and read back by pdftotext: a cut text ending in "..." when the view says so, and a
// long text wrapped whole in its row when the view's rows grow to their texts.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class GridLinkPrintedTest : public GridLinkTest {
protected:
  TempDir Dir;
  // Real fonts: the fixture's font of fixed metrics draws no glyphs a PDF reader can read.
  void SetUp() override {
    GridLinkTest::SetUp();
    UseFixedMetricTestFont(false);
  }

  // The view's report printed page by page to a PDF; the text of its pages as pdftotext lays it
  // out.
  std::string PrintedText() {
    ShowGrid();
    Link->RebuildReport();
    TPrintToFileScope printing;
    const std::string file = Dir.File("grid.pdf");
    TdxPrintDevice device;
    device.SetOutputFileName(file.c_str());
    EXPECT_GT(device.BeginDoc(), 0);
    HDC dc = device.GetCanvas()->Handle();
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const TRect paper(-offX, -offY, GetDeviceCaps(dc, PHYSICALWIDTH) - offX,
                      GetDeviceCaps(dc, PHYSICALHEIGHT) - offY);
    for (int p = 0; p < Link->GetPageCount(); ++p) {
      if (p > 0) device.NewPage();
      Link->PaintPage(device.GetCanvas(), paper, 100, 0, p);
    }
    device.EndDoc();
    EXPECT_GT(Link->GetPageCount(), 0);
    return RunCommand("pdftotext -layout '" + file + "' -");
  }
};

TEST_F(GridLinkPrintedTest, ACutCellTextEndsInAnEllipsisOnPaperOnlyWhenTheViewSaysSo) {
  MakeReadings(1, 1);
  Meter->SetWidth(60);
  View->DataController()->SetValue(0, Meter->Index(),
                                   Variant(AnsiString("Karadeniz Elektrik Dagitim")));
  struct {
    bool Ellipsis;
    bool Dots;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ellipsis ? "with the ellipsis" : "without it");
    View->OptionsView()->SetCellEndEllipsis(c.Ellipsis);
    const std::string text = PrintedText();
    ASSERT_NE(text.find("Region"), std::string::npos) << text;
    // The short meter name of the second reading fits, so only the cut one gets the dots.
    EXPECT_NE(text.find("M-2"), std::string::npos) << text;
    EXPECT_EQ(text.find("M-2..."), std::string::npos) << text;
    EXPECT_EQ(text.find("Karadeniz") != std::string::npos &&
                  text.find("...", text.find("Karadeniz")) != std::string::npos,
              c.Dots)
        << text;
    if (c.Dots) {
      EXPECT_EQ(text.find("Dagitim"), std::string::npos) << "the cut part is printed: " << text;
    }
  }
}

TEST_F(GridLinkPrintedTest, WithAutomaticHeightsAWrappedCellTextIsPrintedWholeOnItsRow) {
  MakeReadings(1, 1);
  Meter->SetWidth(90);
  View->DataController()->SetValue(
      0, Meter->Index(),
      Variant(AnsiString("Karadeniz Elektrik Dagitim ve Perakende Satis Anonim Sirketi")));
  // The lines of the printed text that hold the words of the long name.
  auto linesWith = [](const std::string& AText, std::initializer_list<const char*> AWords) {
    int lines = 0;
    size_t start = 0;
    while (start < AText.size()) {
      size_t end = AText.find('\n', start);
      if (end == std::string::npos) end = AText.size();
      const std::string line = AText.substr(start, end - start);
      for (const char* word : AWords)
        if (line.find(word) != std::string::npos) {
          ++lines;
          break;
        }
      start = end + 1;
    }
    return lines;
  };
  struct {
    bool Auto;
    bool Whole;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Auto ? "automatic heights" : "one line each");
    View->OptionsView()->SetCellAutoHeight(c.Auto);
    const std::string text = PrintedText();
    ASSERT_NE(text.find("Region"), std::string::npos) << text;
    // Wrapped, the last word is printed too, on a line below the first.
    EXPECT_EQ(text.find("Sirketi") != std::string::npos, c.Whole) << text;
    EXPECT_EQ(linesWith(text, {"Karadeniz", "Perakende", "Sirketi"}) > 1, c.Whole) << text;
    // The second reading follows below the whole first row.
    EXPECT_GT(text.find("M-2"), text.find("Karadeniz")) << text;
    if (c.Whole) {
      EXPECT_GT(text.find("M-2"), text.find("Sirketi")) << text;
    }
  }
}

} // namespace
