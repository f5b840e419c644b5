// The component printer end to end: the table link printed through Print to a file, and to a
// private IPP printer with two copies collated, the job's attributes read back with ipptool and
// its document judged by pdfinfo and pdftotext.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/print/Print_internal.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// The path starts from the working directory, so the tests have to run where the data folder is.
std::string DataPath(const char* Name) {
  return std::filesystem::absolute(std::string("data/") + Name).string();
}

// Giving the same page as first and last limits pdftotext to that page, and the final dash sends
// the text to standard output.
std::string PageText(const std::string& File, int Page) {
  return RunCommand("pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
                    " '" + File + "' -");
}

class PrinterPrinted : public ::testing::Test {
protected:
  void SetUp() override {
    // The server starts first because its address goes into the printer record. If it fails, the
    // framework skips the test body but still runs TearDown.
    ASSERT_TRUE(FServer.Start("Office", DataPath("office.conf")));
    detail::TPrinterRecord office;
    office.Name = "Office";
    office.Uri = FServer.Uri();
    office.IsDefault = true;
    detail::SetPrintBackend(detail::CupsBackend({office}));
    // The device is refreshed after the back end changes, here and in TearDown, so that it does
    // not go on with the earlier printers.
    GetPrintDevice()->Refresh();
    FLink = new TTableReportLink;
    FLink->SetRows(100, 20);
    // The file test expects pdfinfo to call this paper A4.
    FLink->PrinterPage()->SetDMPaper(9);
    FLink->PrinterPage()->PageFooter()->CenterTitle()->SetText("Sheet [Page #] of [Total Pages]");
    FPrinter.AddLink(FLink);
    FPrinter.SetPrintTitle("Sayaç raporu"_a);
  }
  // The dialog hook, output file name and back end belong to the process, so they are put back for
  // the tests that follow.
  void TearDown() override {
    dxPSDialogs().ExecutePrintDialog = FSavedDialog;
    GetPrintDevice()->SetOutputFileName("");
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  }
  TIppPrinter FServer;
  TempDir FDir;
  TdxComponentPrinter FPrinter;
  TTableReportLink* FLink = nullptr;
  // Initialised as the fixture is built, before a test can replace the hook.
  bool (*FSavedDialog)(TdxPrintDialogData&, const AnsiString&) = dxPSDialogs().ExecutePrintDialog;
};

TEST_F(PrinterPrinted, ToAFileWithoutTheDialog) {
  const std::string file = FDir.File("report.pdf");
  GetPrintDevice()->SetOutputFileName(file.c_str());
  ASSERT_TRUE(FPrinter.Print(false));
  const int pages = FLink->GetPageCount();
  // One page would not show that the footer number advances.
  ASSERT_GE(pages, 2);
  const std::string info = RunCommand("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages)), std::string::npos) << info;
  EXPECT_NE(info.find("pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Sayaç raporu"), std::string::npos) << info;
  for (int p = 1; p <= pages; ++p)
    EXPECT_NE(PageText(file, p).find("Sheet " + std::to_string(p) + " of " + std::to_string(pages)),
              std::string::npos);
  // Nothing reached the printer.
  EXPECT_TRUE(std::filesystem::is_empty(FServer.SpoolDir()) ||
              RunCommand("ls -A '" + FServer.SpoolDir() + "'").empty());
}

TEST_F(PrinterPrinted, TwoCollatedCopiesOnTheIppPrinter) {
  // Stands in for the user: it fills in the choices and returns true to accept them. It captures
  // nothing, because the hook is a plain function pointer.
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData& Data, const AnsiString&) {
    Data.Copies = 2;
    Data.Collate = true;
    Data.PageRange = 0;
    return true;
  };
  ASSERT_TRUE(FPrinter.Print(true));
  const std::string jobs =
      RunCommand("ipptool -t '" + FServer.Uri() + "' '" + DataPath("get-jobs.test") + "' 2>&1");
  EXPECT_NE(jobs.find("job-name (nameWithoutLanguage) = Sayaç raporu"), std::string::npos) << jobs;
  // The engine makes and collates the copies itself: the job asks for one.
  EXPECT_NE(jobs.find("copies (integer) = 1"), std::string::npos) << jobs;

  // The document the printer kept: every page twice, in order each time.
  std::string kept;
  // The spool may hold other files, so a file counts when it can be read as a PDF with pages.
  for (auto& e : std::filesystem::recursive_directory_iterator(FServer.SpoolDir()))
    if (e.is_regular_file() && PdfPageCount(e.path().string()) > 0) kept = e.path().string();
  ASSERT_FALSE(kept.empty()) << RunCommand("ls -lR '" + FServer.SpoolDir() + "'");
  const int pages = FLink->GetPageCount();
  ASSERT_EQ(PdfPageCount(kept), 2 * pages);
  // The remainder starts the numbering again for the second copy: with 3 pages, p = 4 gives 1 and
  // p = 6 gives 3. Uncollated copies would run 1, 1, 2, 2 and fail at p = 2.
  for (int p = 1; p <= 2 * pages; ++p)
    EXPECT_NE(PageText(kept, p).find("Sheet " + std::to_string((p - 1) % pages + 1) + " of " +
                                     std::to_string(pages)),
              std::string::npos)
        << p;
}

} // namespace
