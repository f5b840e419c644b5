// The colour and tray of a printed report: what the printer is set to (its properties dialog)
// against the report page's grey shading and paper source, on a recording printer offering
// both colour modes and three trays; and the printer's settings as they were after the job.

#include <gtest/gtest.h>

#include <map>

#include "platform/print/WinSpool.h"
#include "tests/printing/engine/PrinterFixtures.h"

namespace {

// The recording printer in colour or black and white, from automatic selection or two trays.
class TColorTrayPrinter : public TRecordingPrinter {
public:
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Caps) override {
    TRecordingPrinter::Capabilities(Printer, Caps);
    Caps.ColorModes = {"monochrome", "color"};
    Caps.DefaultColorMode = "color";
    Caps.Sources = {"auto", "tray-1", "tray-2"};
    Caps.DefaultSource = "auto";
    return true;
  }
};

class PrintSettings : public PrinterTest {
protected:
  void SetUp() override { Install(std::make_shared<TColorTrayPrinter>()); }
};

TEST_F(PrintSettings, ThePrintersColorAndTrayStandUnlessThePageNamesItsOwn) {
  const struct {
    const char* Name;
    bool PrinterColor;
    short PrinterBin;
    bool GrayShading;
    int PaperSource;
    const char *ColorMode, *Source;
  } cases[] = {
      {"the defaults", true, DMBIN_AUTO, false, DMBIN_AUTO, "color", "auto"},
      {"black and white from tray 2 chosen for the printer", false, DMBIN_LOWER, false, DMBIN_AUTO,
       "monochrome", "tray-2"},
      {"grey shading and tray 1 of the page", true, DMBIN_LOWER, true, DMBIN_UPPER, "monochrome",
       "tray-1"},
      {"a black and white printer, the page's tray", false, DMBIN_AUTO, false, DMBIN_UPPER,
       "monochrome", "tray-1"},
  };
  TRecordingLink* link = AddLink(1);
  TdxPrintDevice* device = GetPrintDevice();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    device->SetColor(c.PrinterColor);
    ASSERT_TRUE(device->SetBin(c.PrinterBin));
    link->PrinterPage()->SetGrayShading(c.GrayShading);
    link->PrinterPage()->SetPaperSource(c.PaperSource);
    const size_t jobs = FBackend->Jobs.size();
    ASSERT_TRUE(FPrinter.Print(false, nullptr, link));
    ASSERT_EQ(FBackend->Jobs.size(), jobs + 1);
    const auto& o = FBackend->Jobs.back().Options;
    std::map<std::string, std::string> options(o.begin(), o.end());
    EXPECT_EQ(options["print-color-mode"], c.ColorMode);
    EXPECT_NE(options["media-col"].find(std::string("media-source=") + c.Source), std::string::npos)
        << options["media-col"];
    // The page's settings were the job's only: the printer is set as before.
    EXPECT_EQ(device->GetColor(), c.PrinterColor);
    EXPECT_EQ(device->DevMode()->dmDefaultSource, c.PrinterBin);
  }
}

} // namespace
