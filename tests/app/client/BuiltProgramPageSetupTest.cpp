// The built program's page set-up and print dialogs as an operator meets them: margins fixed
// onto their bound let the Margins tab go, the print dialog's Page Setup opens the report's page
// set-up, and a job whose printer went away asks with the print dialog instead of going to
// another printer.

#include "tests/app/client/BuiltProgramFixture.h"

namespace {

// The page set-up dialog, centred on the screen (its window with the caption), its tabs, the top
// margin edit and Cancel.
constexpr TScreenPart PageSetupDialog{409, 179, 462, 435};
constexpr int MarginsTabX = 493, HeaderFooterTabX = 568, PageSetupTabsY = 222;
constexpr int TopMarginX = 510, TopMarginY = 265, PageSetupCancelX = 821, PageSetupCancelY = 586;
// The invalid-margins question over it, centred on the screen.
constexpr TScreenPart MarginsQuestion{460, 320, 360, 160};

// Landscape Letter in millimetres, a top margin of 200 mm: leaving the Margins tab asks, Fix sets
// the top onto its bound (159,55 mm, the bottom 6,35 mm, shown whole), and the tab then goes
// without a question. The print dialog's Page Setup (Alt+G) opens the report's page set-up.
TEST_F(BuiltProgram, MarginsFixedOntoTheirBoundLetTheTabGoAndThePrintDialogOpensThePageSetup) {
  if (const std::string why = CannotRun({"xdotool", "sqlite3", "cupsd"}); !why.empty())
    GTEST_SKIP() << why;
  TempDir home;
  ASSERT_TRUE(FillReportDemo(home));
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({})) << "the private CUPS server did not start";
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  std::optional<TClientProcess> client;
  std::vector<TStep> steps = StepsToTheReport(client, home, cups);
  steps.insert(
      steps.end(),
      {
          {"Yazdır", [&] { ClickAt(480, 159); }, "run_print_preview.png", PreviewWindow, 4000},
          {"File > Page Setup...", [&] { PreviewMenu(FilePageSetupY); },
           "run_print_orientation.png", PageSetupOrientation},
          {"landscape", [&] { ClickAt(LandscapeX, LandscapeY); }, "run_print_landscape.png",
           PageSetupOrientation},
          {"the Margins tab", [&] { ClickAt(MarginsTabX, PageSetupTabsY); },
           "pgs_margins_landscape.png", PageSetupDialog},
          {"a top margin of 200 mm",
           [&] {
             ClickAt(TopMarginX, TopMarginY);
             Xdo("key End shift+Home BackSpace");
             Type("200");
             Xdo("key Tab");
           },
           "pgs_margins_invalid.png", PageSetupDialog},
          {"leaving the tab asks", [&] { ClickAt(HeaderFooterTabX, PageSetupTabsY); },
           "pgs_margins_question.png", MarginsQuestion},
          {"Fix: the top on its bound, the tab kept", [&] { Xdo("key Return"); },
           "pgs_margins_fixed.png", PageSetupDialog},
          {"the tab goes without a question", [&] { ClickAt(HeaderFooterTabX, PageSetupTabsY); },
           "pgs_header_footer.png", PageSetupDialog},
          {"Cancel", [&] { ClickClosing(PageSetupCancelX, PageSetupCancelY); },
           "run_print_preview.png", PreviewWindow},
          {"File > Print...", [&] { PreviewMenu(FilePrintY); }, "run_print_pdf_printer.png",
           PrintDialogPrinter},
          {"Page Setup... (Alt+G) opens the report's page set-up", [&] { Xdo("key alt+g"); },
           "run_print_orientation.png", PageSetupOrientation},
          {"both closed",
           [&] {
             ClickClosing(PageSetupCancelX, PageSetupCancelY);
             ClickClosing(PrintCancelX, PrintCancelY);
           },
           "run_print_preview.png", PreviewWindow},
          {"the preview closed", [&] { ClickAt(PreviewCloseX, PreviewCloseY); }, nullptr, {}},
      });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
}

// The preview toolbar's print button (printing without the dialog).
constexpr int PreviewPrintX = 55, PreviewPrintY = 56;

// The queue "Ofis" chosen in the print dialog is deleted before Print: the failure is told and
// nothing is printed elsewhere. With the queue back, the preview's plain print button asks with
// the print dialog (which offers "Ofis" again) instead of printing on the first queue left; the
// confirmed job goes to "Ofis".
TEST_F(BuiltProgram, AJobWhosePrinterWentAsksWithThePrintDialog) {
  if (const std::string why =
          CannotRun({"xdotool", "sqlite3", "ippeveprinter", "cupsd", "lpadmin", "pdfinfo"});
      !why.empty())
    GTEST_SKIP() << why;
  TempDir home;
  ASSERT_TRUE(FillReportDemo(home));
  TIppPrinter depo, ofis;
  ASSERT_TRUE(StartReportPrinter(depo)) << "the private IPP printer did not start";
  ASSERT_TRUE(StartReportPrinter(ofis)) << "the private IPP printer did not start";
  TCupsServer cups;
  const TCupsServer::TQueue first{"Depo", depo.Uri(), "Depo", "Test Laser 600", true, false, {}};
  const TCupsServer::TQueue second{"Ofis", ofis.Uri(), "Ofis", "Test Laser 600", false, false, {}};
  ASSERT_TRUE(cups.Start({first, second})) << "the private CUPS server did not start";
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);
  const auto noJob = [](const TIppPrinter& P) {
    for (const auto& f : std::filesystem::directory_iterator(P.SpoolDir()))
      EXPECT_NE(f.path().extension(), ".pdf") << f.path();
  };

  std::optional<TClientProcess> client;
  std::vector<TStep> steps = StepsToTheReport(client, home, cups);
  steps.insert(
      steps.end(),
      {
          {"Yazdır", [&] { ClickAt(480, 159); }, "run_print_preview.png", PreviewWindow, 4000},
          {"File > Print..., Ofis chosen",
           [&] {
             PreviewMenu(FilePrintY);
             ClickOpening(PrintersBoxX, PrintersBoxY);
             ClickAt(SecondPrinterX, SecondPrinterY);
           },
           "pgs_print_ofis.png", PrintDialogPrinter},
          {"the queue deleted, Print: the failure told",
           [&] {
             cups.Run("lpadmin -x Ofis");
             ClickAt(PrintX, PrintY);
           },
           "pgs_print_ofis_gone.png", PrintWarning, 4000},
          {"the warning closed", [&] { ClickAt(PrintWarningOKX, PrintWarningOKY); },
           "run_print_preview.png", PreviewWindow},
          {"nothing printed on Depo", [&] { noJob(depo); }, nullptr, {}},
          {"the queue back, the plain print button: the dialog asks, offering Ofis",
           [&] {
             cups.Run("lpadmin -p Ofis -E -v " + ofis.Uri() + " -D Ofis");
             ClickAt(PreviewPrintX, PreviewPrintY);
           },
           "pgs_print_ofis.png", PrintDialogPrinter, 4000},
          {"nothing printed meanwhile", [&] { noJob(depo); }, nullptr, {}},
          {"Print: the job goes to Ofis",
           [&] {
             ClickAt(PrintX, PrintY);
             const std::string job = ReceivedDocument(ofis);
             ASSERT_FALSE(job.empty()) << "Ofis received no document";
             noJob(depo);
           },
           "run_print_preview.png", PreviewWindow},
          {"the preview closed", [&] { ClickAt(PreviewCloseX, PreviewCloseY); }, nullptr, {}},
      });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
}

} // namespace
