// The built program on a display without a window manager (as a kiosk session runs it): the
// window under a closed message box takes the keys again, the first click after the preview
// closed is taken, and the preview opens again at the size and state it was left in, also after
// the program was started again.

#include "tests/app/client/BuiltProgramFixture.h"

namespace {

TEST_F(BuiltProgram, TheWindowUnderAClosedDialogTakesInputAndThePreviewKeepsItsSize) {
  if (const std::string why = CannotRun({"xdotool", "sqlite3", "ippeveprinter", "cupsd"});
      !why.empty())
    GTEST_SKIP() << why;
  TempDir data;
  TIppPrinter printer;
  ASSERT_TRUE(ReportDemoWithPrinter(data, printer));
  const TCupsServer::TQueue report = ReportQueue(printer);
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  // The preview's size on the X server, "WxH" ("" while it is not shown).
  const auto previewSize = [&] {
    const std::string said =
        RunCommand("DISPLAY=" + X.Display() +
                   " xdotool search --onlyvisible --name '^Print Preview$' getwindowgeometry "
                   "2>/dev/null");
    const size_t at = said.find("Geometry: ");
    return at == std::string::npos ? std::string()
                                   : said.substr(at + 10, said.find('\n', at) - at - 10);
  };
  const auto expectPreviewSize = [&](const std::string& Size) {
    const TDeadline deadline = DeadlineAfter(30000);
    while (previewSize() != Size && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(previewSize(), Size);
  };
  // Keys that open a window (a menu), then Escape that closes it again.
  const auto keysOpen = [&](const std::string& Keys) {
    const std::set<std::string> before = ShownWindows();
    Xdo("key " + Keys);
    const TDeadline deadline = DeadlineAfter(30000);
    bool opened = false;
    while (!opened && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& id : ShownWindows()) opened = opened || !before.count(id);
      if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(opened) << Keys << " reached no window";
    Xdo("key Escape");
  };
  const auto captionDoubleClick = [&] { Xdo("mousemove 400 10 click --repeat 2 --delay 80 1"); };
  const auto openPreview = [&] { ClickOpening(480, 159); }; // "Yazdır"
  // The filter button of the grid's first column header, once "Yazdır" fitted the columns.
  constexpr int FirstFilterButtonX = 338, FilterButtonsY = 226;
  const auto closePreview = [&] { ClickClosing(PreviewCloseX, PreviewCloseY); };

  const auto openedAsSized = [&] {
    openPreview();
    expectPreviewSize("1000x600");
    closePreview();
  };
  // One run of the program on the report's rows, then Steps; it ends with SIGTERM.
  const auto run = [&](std::vector<TStep> Steps, TCupsServer& Cups) {
    std::optional<TClientProcess> client;
    std::vector<TStep> steps = StepsToTheReport(client, data, Cups);
    steps.insert(steps.end(), Steps.begin(), Steps.end());
    RunSteps(steps);
    if (HasFatalFailure()) return;
    EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
  };

  // First run: a message box over the preview closed, the preview maximised and closed, then
  // sized and closed.
  {
    TCupsServer cups;
    ASSERT_TRUE(cups.Start({report})) << "the private CUPS server did not start";
    run(
        {
            {"Yazdır", openPreview, "run_print_preview.png", PreviewWindow, 4000},
            {"the print server stopped: a warning",
             [&] {
               cups.Stop();
               PreviewMenu(FilePrintY);
             },
             "run_print_server_stopped.png", PrintWarning, 4000},
            {"the warning closed", [&] { ClickClosing(PrintWarningOKX, PrintWarningOKY); },
             "run_print_preview.png", PreviewWindow},
            {"Alt+F opens the preview's File menu", [&] { keysOpen("alt+f"); }, nullptr, {}},
            {"a caption double click maximises",
             [&] {
               captionDoubleClick();
               expectPreviewSize("1280x800");
             },
             nullptr,
             {}},
            {"the preview closed; the first click opens a column's filter list",
             [&] {
               closePreview();
               ClickOpening(FirstFilterButtonX, FilterButtonsY);
               Xdo("key Escape");
             },
             nullptr,
             {}},
            {"opened again: maximised",
             [&] {
               openPreview();
               expectPreviewSize("1280x800");
             },
             nullptr,
             {}},
            {"restored, then sized",
             [&] {
               captionDoubleClick();
               expectPreviewSize("848x464");
               Xdo("search --onlyvisible --name '^Print Preview$' windowsize 1000 600");
               expectPreviewSize("1000x600");
               closePreview();
             },
             nullptr,
             {}},
            {"opened again: as it was sized", openedAsSized, nullptr, {}},
        },
        cups);
    if (HasFatalFailure()) return;
  }
  // Second run: the preview opens at the size it was left in.
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({report})) << "the private CUPS server did not start";
  run({{"after a restart: as it was sized", openedAsSized, nullptr, {}}}, cups);
}

} // namespace
