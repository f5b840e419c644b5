// The built program when its display goes away: the X server killed under the main form, under
// a message box and under the file prompt of a print. Each time the program ends within seconds
// with status 1 and says why, and it never stays behind talking to the dead connection.

#include "tests/app/client/BuiltProgramFixture.h"

namespace {

TEST_F(BuiltProgram, ALostDisplayEndsTheProgramAtOnceUnderAnyWindow) {
  if (const std::string why = CannotRun({"xdotool", "sqlite3", "ippeveprinter", "cupsd"});
      !why.empty())
    GTEST_SKIP() << why;
  TempDir data;
  TIppPrinter printer;
  ASSERT_TRUE(ReportDemoWithPrinter(data, printer));
  const TCupsServer::TQueue report = ReportQueue(printer);

  // What is shown when the server is killed, reached from the report tab's rows.
  struct TCase {
    const char* What;
    bool ToTheReport;
    // A queue on the print server, which is stopped before printing (the message box that
    // tells so), or none (the PDF-file printer's file prompt).
    bool StopPrintServer;
    const char* Golden; // what the screen shows then
    TScreenPart Part;
  } cases[] = {
      {"the main form alone", false, false, "run_device_list.png", DeviceList},
      {"a message box", true, true, "run_print_server_stopped.png", PrintWarning},
      {"the file prompt", true, false, "run_print_save_caption.png", SaveDialogCaption},
  };
  constexpr int Runs = 3;
  for (const TCase& c : cases) {
    for (int run = 1; run <= Runs; ++run) {
      SCOPED_TRACE(std::string(c.What) + ", run " + std::to_string(run));
      if (!X.Running()) {
        ASSERT_TRUE(X.Restart()) << "Xvfb could not start again";
      }
      // A simulator of the run's own: nothing of the run before (its session, cut when its
      // program ended) stands in the way of this run's login.
      TSimThread sim(DemoScenario());
      StartDemoServer(sim);
      TCupsServer cups;
      ASSERT_TRUE(cups.Start(c.StopPrintServer ? std::vector<TCupsServer::TQueue>{report}
                                               : std::vector<TCupsServer::TQueue>{}))
          << "the private CUPS server did not start";
      std::optional<TClientProcess> client;
      const std::string said = Shots.File("stderr.txt");
      std::vector<TStep> steps = StepsToTheReport(client, data, cups);
      // The program started with its standard error kept.
      steps[0].Act = [&] {
        client.emplace(X.Display(), Config.Path(),
                       std::vector<std::string>{"XDG_DATA_HOME=" + data.Path(),
                                                "CUPS_SERVER=" + cups.Server(),
                                                "HOME=" + data.Path()},
                       said);
        ASSERT_TRUE(client->Started());
      };
      if (!c.ToTheReport) steps.pop_back();
      else
        steps.insert(steps.end(), {
                                      {"Yazdır", [&] { ClickAt(480, 159); },
                                       "run_print_preview.png", PreviewWindow, 4000},
                                      {"File > Print...",
                                       [&] {
                                         if (c.StopPrintServer) cups.Stop();
                                         PreviewMenu(FilePrintY);
                                         if (!c.StopPrintServer) ClickAt(PrintX, PrintY);
                                       },
                                       c.Golden, c.Part, 4000},
                                  });
      RunSteps(steps);
      if (HasFatalFailure()) return;
      X.Kill();
      EXPECT_EQ(client->Ended(10000), 1) << "the program did not end with status 1 in 10 s";
      // A line of its own (the display libraries may say something of their own first).
      const std::string text = "\n" + ReadFileBytes(said);
      EXPECT_NE(text.find("\nTavroGPRSSayac: lost the display \":"), std::string::npos) << text;
    }
  }
}

} // namespace
