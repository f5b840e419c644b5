// The built program with a print server that cannot be reached (CUPS_SERVER names a port where
// nothing listens): the print dialog offers the PDF-file printer and says that the print server
// is not reached, with "Network..." disabled; its Print, and the preview's plain Print, ask with
// the reason whether to print to a PDF file instead before any file is asked for; No prints
// nothing.

#include "tests/app/client/BuiltProgramFixture.h"

namespace {

// The print dialog's rows of the printer's state with "Network...", and the question over the
// dialog, centred on the screen, below its first line (which names the port, different in each
// run), with its No.
constexpr TScreenPart PrintDialogState{420, 270, 430, 70};
constexpr TScreenPart PrintServerQuestion{498, 391, 284, 64};
constexpr int QuestionNoX = 680, QuestionNoY = 427;
// The preview's Print button, which prints without the dialog.
constexpr int PreviewPrintX = 55, PreviewPrintY = 56;

TEST_F(BuiltProgram, WithThePrintServerUnreachedThePrintDialogSaysSoAndPrintingAsks) {
  if (const std::string why = CannotRun({"xdotool", "sqlite3", "cupsd"}); !why.empty())
    GTEST_SKIP() << why;
  TempDir home;
  ASSERT_TRUE(FillReportDemo(home));
  // A print server started and stopped: its address is one where nothing listens any more.
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({})) << "the private CUPS server did not start";
  cups.Stop();
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  std::optional<TClientProcess> client;
  const auto noPdf = [&] {
    for (const auto& f : std::filesystem::recursive_directory_iterator(home.Path()))
      EXPECT_NE(f.path().extension(), ".pdf") << f.path();
  };
  std::vector<TStep> steps = StepsToTheReport(client, home, cups);
  steps.insert(
      steps.end(),
      {
          {"Yazdır", [&] { ClickAt(480, 159); }, "run_print_preview.png", PreviewWindow, 4000},
          {"File > Print...", [&] { PreviewMenu(FilePrintY); }, "run_print_server_unreached.png",
           PrintDialogState},
          {"Print: asked", [&] { ClickOpening(PrintX, PrintY); }, "run_print_server_question.png",
           PrintServerQuestion},
          {"No: nothing printed", [&] { ClickClosing(QuestionNoX, QuestionNoY); },
           "run_print_preview.png", PreviewWindow},
          {"nothing written", noPdf, nullptr, {}},
          {"the plain Print: asked", [&] { ClickOpening(PreviewPrintX, PreviewPrintY); },
           "run_print_server_question.png", PrintServerQuestion},
          {"No again", [&] { ClickClosing(QuestionNoX, QuestionNoY); }, "run_print_preview.png",
           PreviewWindow},
          {"still nothing written", noPdf, nullptr, {}},
          {"the preview closed", [&] { ClickAt(PreviewCloseX, PreviewCloseY); }, nullptr, {}},
      });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
}

} // namespace
