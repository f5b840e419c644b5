// The built program itself, as an operator meets it: logging in and watching, the report tab,
// its export and its printing (the fixture and the screen's parts are in BuiltProgramFixture.h).

#include "tests/app/client/BuiltProgramFixture.h"

namespace {

// Without a screen to show on, the program says so and ends, instead of running on with no
// window anyone can see.
TEST_F(BuiltProgram, WithoutAScreenItSaysSoAndEnds) {
  WriteConfig(1);
  struct TCase {
    const char* What;
    std::string Display;
    std::string Said;
  } cases[] = {
      {"no display named", "", "TavroGPRSSayac: there is no display (DISPLAY is not set)"},
      {"a display no server serves", ":65000",
       "TavroGPRSSayac: cannot open the display \":65000\": "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string said = Shots.File("stderr.txt");
    TClientProcess client(c.Display, Config.Path(), {"WAYLAND_DISPLAY="}, said);
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.Ended(20000), 1);
    // A line of its own (the display libraries may say something of their own first).
    const std::string text = "\n" + ReadFileBytes(said);
    EXPECT_NE(text.find("\n" + c.Said), std::string::npos) << text;
  }
}

TEST_F(BuiltProgram, AnOperatorLogsInWatchesAndIsToldOfEveryFailure) {
  if (const std::string why = CannotRun({"xdotool"}); !why.empty()) GTEST_SKIP() << why;
  Word port = 0;
  {
    TTcpListener probe; // a port where nothing listens once the probe is gone
    probe.Listen(0);
    port = probe.Port();
  }
  WriteConfig(port);
  const std::string scenario = DemoScenario();
  ASSERT_FALSE(scenario.empty());
  TSimThread sim(scenario);

  std::optional<TClientProcess> client;
  const auto start = [&] {
    client.emplace(X.Display(), Config.Path());
    ASSERT_TRUE(client->Started());
  };
  const auto end = [&](int Signal) {
    EXPECT_EQ(client->EndWith(Signal, 5000), 0) << "the signal closes the program";
    client.reset();
  };
  RunSteps({
      // First run: nothing listens, then a wrong password; SIGTERM ends it.
      {"the login form", start, "run_login_form.png", LoginForm},
      {"a port where nothing listens", [&] { LogIn("operator", "secret"); }, "run_refused.png",
       LoginStatus},
      {"a wrong password",
       [&] {
         sim.Start(port);
         LogIn("operator", "yanlis");
       },
       "run_unanswered.png", StatusLine, 6500},
      {"SIGTERM", [&] { end(SIGTERM); }, nullptr, {}},
      // Second run: the road of the README, a message, the server going away; Ctrl+C ends it.
      {"the login form again", start, "run_login_form.png", LoginForm},
      {"the device list", [&] { LogIn("operator", "secret"); }, "run_device_list.png", DeviceList},
      // The README's picture: the analyser page with the relay's live values.
      {"the relay's live values", [&] { ClickAt(120, 154); }, "main_form.png", WholeScreen, 2500},
      {"a new-message notice", [&] { sim.With([](TRelaySimulator& S) { S.AnnounceMessages(); }); },
       "run_message_link.png", MessageLink},
      {"the message", [&] { ClickAt(125, 758); }, "run_messages_window.png", MessagesWindow},
      {"the server stopped", [&] { sim.Stop(); }, "run_cut_connection.png", StatusLine},
      {"SIGINT (Ctrl+C)", [&] { end(SIGINT); }, nullptr, {}},
  });
}

// The report tab as `make run` shows it: the embedded database filled with the demonstration
// installations by the script `make run` uses, the tab chosen, "Raporla", "Excel Export" and
// "Yazdır" clicked. The desktop is the test's own: first without a program for workbooks, then
// with one, a script that notes what it was started with. The preview is enlarged, maximised,
// closed and opened again.
TEST_F(BuiltProgram, TheReportTabListsColoursAndExportsTheInstallations) {
  if (const std::string why = CannotRun({"xdotool", "sqlite3"}); !why.empty()) GTEST_SKIP() << why;
  TempDir data;
  ASSERT_TRUE(FillReportDemo(data));
  TFakeDesktop desktop;
  desktop.AddGlob("application/vnd.ms-excel", "*.xls");
  // The workbook goes beside the program, named by the day in the Turkish short date format.
  const std::time_t now = std::time(nullptr);
  char day[16];
  std::strftime(day, sizeof day, "%d.%m.%Y", std::localtime(&now));
  const std::string workbook =
      std::filesystem::path(CLIENT_EXE).parent_path().string() + "/" + day + "Tüketim.xls";
  std::filesystem::remove(workbook);

  TSimThread sim(DemoScenario());
  StartDemoServer(sim);
  std::vector<std::string> env = desktop.Environment();
  env.push_back("XDG_DATA_HOME=" + data.Path());
  TClientProcess client(X.Display(), Config.Path(), env);
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(Shows("run_login_form.png", LoginForm, 1500));
  LogIn("operator", "secret");
  ASSERT_TRUE(Shows("run_device_list.png", DeviceList, 1500));
  ClickAt(533, 120); // the tab "Sayaç % lik Rapor"
  ClickAt(368, 159); // "Raporla"
  ASSERT_TRUE(Shows("run_report_tab.png", Grid, 2500));
  // Whole rows in their class's colour, the others in the grid's own: the 8th row (Mavi
  // Enerji, 21 % inductive) red from its first cell to its last, the 5th (Göksu Tekstil, no
  // consumption) white, the 3rd (Deniz Boya, 13 % capacitive) fuchsia.
  const std::string shot = Shots.File("report_pixels.png");
  ASSERT_TRUE(Capture(shot));
  const auto pixel = [&](int X0, int Y0) { return PixelOf(shot, X0, Y0); };
  struct TRowColour {
    int Y;
    const char* Hex;
  };
  for (const TRowColour& r : {TRowColour{362, "FF0000"}, TRowColour{310, "FFFFFF"},
                              TRowColour{276, "FF00FF"}, TRowColour{242, "FFFF00"}})
    for (int x : {262, 700, 1268}) {
      SCOPED_TRACE("row at " + std::to_string(r.Y) + ", x " + std::to_string(x));
      EXPECT_EQ(pixel(x, r.Y), r.Hex);
    }

  // "Excel Export" on a desktop without a program for workbooks: nothing is written, and the
  // status line says so.
  ClickAt(592, 159);
  EXPECT_TRUE(Shows("run_export_no_program.png", StatusLine, 1500));
  EXPECT_FALSE(std::filesystem::exists(workbook));
  // With one that fails at once: the workbook stays, and the status line says it was not
  // opened.
  const std::string asked = desktop.AddApplication("sheets.desktop", "application/vnd.ms-excel", 1);
  ClickAt(592, 159);
  EXPECT_TRUE(Shows("run_export_not_opened.png", StatusAfterDay, 2500));
  EXPECT_EQ(TFakeDesktop::Arguments(asked), std::vector<std::string>{workbook});
  EXPECT_TRUE(std::filesystem::exists(workbook));
  std::filesystem::remove(workbook);
  std::filesystem::remove(asked);
  // With one that opens it: the workbook is written, the program started with it, and the
  // message of the failure is gone.
  desktop.AddApplication("sheets.desktop", "application/vnd.ms-excel");
  ClickAt(592, 159);
  const TDeadline deadline = DeadlineAfter(30000);
  while (ReadFileBytes(asked).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(TFakeDesktop::Arguments(asked), std::vector<std::string>{workbook})
      << "the workbook's program is started with it";
  EXPECT_TRUE(Shows("run_export_opened.png", StatusLine, 1500));
  // Read back: the header and the 14 installations; meter serials are texts with their zeros,
  // energies and ratios numbers that give the grid's texts ("#,##0.###"), the readings' times
  // time cells. Rows: Akdeniz Un Fabrikası (1), Bereket Gıda (2), Mavi Enerji (8).
  const std::string cmd =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c 'import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "kinds = {xlrd.XL_CELL_TEXT: \"text\", xlrd.XL_CELL_NUMBER: \"number\",\n"
      "         xlrd.XL_CELL_DATE: \"date\"}\n"
      "def shown(v): return (\"%.3f\" % v).rstrip(\"0\").rstrip(\".\").replace(\".\", \",\")\n"
      "print(s.nrows, s.ncols, s.cell_value(0, 1))\n"
      "for r in (1, 2, 8):\n"
      "  c = [s.cell(r, i) for i in range(s.ncols)]\n"
      "  print(kinds[c[0].ctype], c[0].value, c[1].value, kinds[c[2].ctype], shown(c[2].value),\n"
      "        kinds[c[3].ctype], shown(c[3].value), c[4].value, kinds[c[15].ctype],\n"
      "        xlrd.xldate_as_tuple(c[15].value, 0)[3:])' '" +
      workbook + "' 2>&1";
  std::string said;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) said += buf;
  if (p) pclose(p);
  EXPECT_EQ(said,
            "15 17 Tesis\n"
            "text 0000012001 Akdeniz Un Fabrikası number 0,15 number 0,02 12480.0 date "
            "(9, 0, 0)\n"
            "text 0000012005 Bereket Gıda number 0,16 number 0,028 8800.0 date (9, 15, 0)\n"
            "text 0000012033 Mavi Enerji number 0,21 number 0,02 990.0 date (11, 0, 0)\n");
  std::filesystem::remove(workbook);

  // "Yazdır": the columns fitted to their contents and the report's preview shown over the
  // form; its close button brings the tab back with the fitted columns.
  ClickAt(480, 159);
  EXPECT_TRUE(Shows("run_report_preview.png", WholeScreen, 4000));
  // The preview's design button opens the grid link's designer on its View page; "Filter Bar"
  // unchecked and OK: the preview shows the report built anew without the filter bar.
  ClickAt(PreviewDesignX, PreviewDesignY);
  EXPECT_TRUE(Shows("run_report_designer.png", WholeScreen, 2500));
  // Every page laid out beside the preview; the Cards page previews the cards with shadows. On
  // the Formatting page "Display Graphic As Text" shows the logos as the graphics text while it
  // is checked.
  struct TPage {
    int TabX;
    const char* Golden;
    int BoxX = 0, BoxY = 0; // a box clicked on, shown and clicked off again
    const char* Checked = nullptr;
  };
  for (const TPage& page :
       {TPage{410, "run_designer_behaviors.png"},
        TPage{472, "run_designer_formatting.png", 444, 340, "run_designer_graphics_as_text.png"},
        TPage{530, "run_designer_preview.png"}, TPage{576, "run_designer_cards.png"},
        // Caption not repeated while the headers are: the warning pane names the conflict.
        TPage{362, nullptr, DesignerCaptionsOnEveryPageX, DesignerCaptionsOnEveryPageY,
              "run_designer_warning.png"}}) {
    ClickAt(page.TabX, DesignerTabsY);
    if (page.Golden) {
      EXPECT_TRUE(Shows(page.Golden, DesignerWindow, 1500));
    }
    if (page.Checked) {
      ClickAt(page.BoxX, page.BoxY);
      EXPECT_TRUE(Shows(page.Checked, DesignerWindow, 1500));
      // Apart by more than a double click's time: two single clicks.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      ClickAt(page.BoxX, page.BoxY);
    }
  }
  ClickAt(DesignerFilterBarX, DesignerFilterBarY);
  EXPECT_TRUE(Shows("run_report_designer_changed.png", WholeScreen, 1500));
  ClickAt(DesignerOKX, DesignerOKY);
  EXPECT_TRUE(Shows("run_report_preview_designed.png", WholeScreen, 4000));
  // Under the footer row, where the filter bar was printed, the page is white.
  ASSERT_TRUE(Capture(shot));
  EXPECT_EQ(pixel(100, 323), "D4D0C8") << "the footer row stays";
  EXPECT_EQ(pixel(100, 336), "FFFFFF") << "no filter bar any more";
  // The preview enlarged through the X server, as a window manager sizes it: its bars and pages
  // follow; then maximised from its window menu (Alt+Space, Maximize) it covers the screen.
  Xdo("search --onlyvisible --name '^Print Preview$' windowsize --sync %1 1100 700");
  EXPECT_TRUE(Shows("run_report_preview_enlarged.png", WholeScreen, 2500));
  // The keys go through the server's input to whatever has the focus, as typed ones do. (Chained
  // after the search, xdotool would aim them at the found window and send each one that comes
  // once that window no longer has the focus as an event of its own: the window menu takes the
  // focus with Space pressed, Space and Alt would stay held in the server, and the repeated
  // Alt+Space would open the menu again over the maximised preview.)
  Xdo("search --onlyvisible --name '^Print Preview$' windowfocus --sync %1");
  Xdo("key alt+space");
  EXPECT_TRUE(Shows("run_report_preview_window_menu.png", WholeScreen, 1500));
  ClickAt(PreviewMaximizeX, PreviewMaximizeY);
  EXPECT_TRUE(Shows("run_report_preview_maximised.png", WholeScreen, 2500));
  ClickAt(PreviewCloseX, PreviewCloseY);
  EXPECT_TRUE(Shows("run_report_after_preview.png", Grid, 2500));
  // Opened again: the preview is maximised, as it was left.
  ClickAt(480, 159);
  EXPECT_TRUE(Shows("run_report_preview_maximised.png", WholeScreen, 4000));
  ClickAt(PreviewCloseX, PreviewCloseY);
  EXPECT_TRUE(Shows("run_report_after_preview.png", Grid, 2500));
  EXPECT_EQ(client.EndWith(SIGTERM, 5000), 0);
}

// Printing from the report's preview as an operator does, on a private CUPS server with two
// queues to the private IPP printer (the default one paused) and a Turkish keyboard: a class's
// row clicked stays readable; page set-up turned to landscape, a report title through the
// designer, the print dialog with the second queue chosen. The job the printer received is
// judged: Letter on its side and named so, every caption and cell text and the title on the
// page, the content inside the 12.7 mm margins and starting at the left one. With the CUPS
// server stopped, printing again tells the operator why.
TEST_F(BuiltProgram, TheReportIsPrintedOnTheChosenQueueAndAFailedPrintIsTold) {
  if (const std::string why =
          CannotRun({"xdotool", "sqlite3", "ippeveprinter", "ipptool", "cupsd", "pdfinfo",
                     "pdftotext", "pdftoppm", "convert", "setxkbmap"});
      !why.empty())
    GTEST_SKIP() << why;
  // The printer's own paper is A4: the job must name the report's.
  TempDir data;
  TIppPrinter printer;
  ASSERT_TRUE(ReportDemoWithPrinter(data, printer));
  TCupsServer cups;
  const TCupsServer::TQueue accounting{"Muhasebe", printer.Uri(), "Muhasebe", "Test Laser 600",
                                       true,       true,          {"paused"}};
  const TCupsServer::TQueue report{
      "Rapor", printer.Uri(), "Rapor odası", "Test Laser 600", false, false, {}};
  ASSERT_TRUE(cups.Start({accounting, report})) << "the private CUPS server did not start";
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  std::optional<TClientProcess> client;
  std::string job; // the document the printer received
  // Printed to files in a folder whose name, shown in the dialogs' texts, has the same width each
  // run (digits only), so that the pictures of those dialogs stay comparable.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07d", int(getpid()));
  const TFolder files("/tmp/gprs-print-" + std::string(digits));
  const std::string printed = files.File("rapor.pdf");
  // The print dialog's file name box emptied and the name of a file in that folder typed.
  const auto typeFileName = [&](const char* Name) {
    ClickAt(PrintFileNameX, PrintToFileY);
    Xdo("key End shift+Home BackSpace");
    Type(files.File(Name));
  };
  // The pixels of a part of the screen within Fuzz of the colour.
  const auto pixelsOf = [&](const std::string& Shot, TScreenPart P, const char* Colour, int Fuzz) {
    // The pixels of the colour become transparent: the count is what the alpha mask lacks.
    return std::atoi(
        RunCommand("convert '" + Shot + "' -crop " + std::to_string(P.W) + "x" +
                   std::to_string(P.H) + "+" + std::to_string(P.X) + "+" + std::to_string(P.Y) +
                   " +repage -fuzz " + std::to_string(Fuzz) + "% -transparent '#" + Colour +
                   "' -alpha extract -format '%[fx:round((1-mean)*w*h)]' info: " + "2>/dev/null")
            .c_str());
  };
  const auto judgeReadableRow = [&] {
    const std::string shot = Shots.File("focused_row.png");
    ASSERT_TRUE(Capture(shot));
    EXPECT_EQ(PixelOf(shot, FocusedRowBlankX, FocusedRowY), "FFFF00") << "the class's colour";
    EXPECT_EQ(pixelsOf(shot, FocusedRowTexts, "FFFFFF", 25), 0) << "no white text on yellow";
    EXPECT_GT(pixelsOf(shot, FocusedRowTexts, "000000", 25), 500) << "its texts are dark";
  };
  const auto judgeJob = [&] {
    EXPECT_EQ(PdfPageSizes(job, 1, 1), std::vector<std::string>{"792x612"}) << "Letter, turned";
    const std::string jobs =
        RunCommand("ipptool -t '" + printer.Uri() + "' ../../printing/engine/data/get-jobs.test");
    EXPECT_NE(jobs.find("media (keyword) = na_letter_8.5x11in"), std::string::npos) << jobs;
    const std::string text = RunCommand("pdftotext -layout '" + job + "' - 2>&1");
    EXPECT_TRUE(HasLineWith(text, {"Sayaç Tüketim Raporu"})) << "the title\n" << text;
    ExpectEveryReportRow(text);
    // At 100 dpi a margin of 12.7 mm is 50 pixels: the content starts at the left margin and
    // keeps inside all four.
    const std::string page = Shots.File("job");
    ASSERT_EQ(std::system(
                  ("pdftoppm -r 100 -f 1 -l 1 -singlefile -gray -png '" + job + "' '" + page + "'")
                      .c_str()),
              0);
    const std::string box =
        RunCommand("convert '" + page + ".png' -fuzz 5% -format '%@ %w %h' info: 2>&1");
    int w = 0, h = 0, x = 0, y = 0, pageW = 0, pageH = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%dx%d+%d+%d %d %d", &w, &h, &x, &y, &pageW, &pageH), 6)
        << box;
    EXPECT_NEAR(x, 50, 2) << "the left margin";
    EXPECT_GE(y, 48) << "the top margin";
    EXPECT_LE(x + w, pageW - 48) << "the right margin";
    EXPECT_LE(y + h, pageH - 48) << "the bottom margin";
  };
  std::vector<TStep> steps = StepsToTheReport(client, data, cups, [&] {
    // A Turkish keyboard, as the operator's: the title's letters are keys of it (xdotool would
    // bind a missing letter to a spare key only for the moment of its press, and the program may
    // read the key after the binding is gone).
    ASSERT_EQ(std::system(("setxkbmap -display " + X.Display() + " tr").c_str()), 0);
  });
  steps.insert(
      steps.end(),
      {
          {"a yellow row clicked", [&] { ClickAt(FocusedRowX, FocusedRowY); },
           "run_print_focused_row.png", Grid},
          {"its texts readable", judgeReadableRow, nullptr, {}},
          {"Yazdır", [&] { ClickAt(480, 159); }, "run_print_preview.png", PreviewWindow, 4000},
          {"File > Page Setup...", [&] { PreviewMenu(FilePageSetupY); },
           "run_print_orientation.png", PageSetupOrientation},
          {"landscape", [&] { ClickAt(LandscapeX, LandscapeY); }, "run_print_landscape.png",
           PageSetupOrientation},
          {"the report on its side", [&] { ClickAt(PageSetupOKX, PageSetupOKY); },
           "run_print_preview_landscape.png", PreviewWindow, 4000},
          {"the designer", [&] { ClickAt(PreviewDesignX, PreviewDesignY); },
           "run_print_designer.png", DesignerWindow, 2500},
          {"Title Properties...", [&] { ClickAt(TitlePropertiesX, TitlePropertiesY); },
           "run_print_title_dialog.png", TitleDialog},
          {"a title typed",
           [&] {
             // The keys go to the dialog, as a window manager would have them go.
             Xdo("search --onlyvisible --name '^Report Title$' windowfocus");
             ClickAt(TitleTextX, TitleTextY);
             Type("Sayaç Tüketim Raporu");
           },
           "run_print_title_typed.png", TitleDialog},
          {"the report with its title",
           [&] {
             ClickClosing(TitleOKX, TitleOKY);
             ClickAt(DesignerOKX, DesignerOKY);
           },
           "run_print_preview_titled.png", PreviewWindow, 4000},
          {"File > Print...", [&] { PreviewMenu(FilePrintY); }, "run_print_dialog.png",
           PrintDialogCopies},
          {"the second queue",
           [&] {
             ClickOpening(PrintersBoxX, PrintersBoxY);
             ClickAt(SecondPrinterX, SecondPrinterY);
           },
           "run_print_queue.png", PrintDialogPrinter},
          {"Print",
           [&] {
             ClickAt(PrintX, PrintY);
             job = ReceivedDocument(printer);
             ASSERT_FALSE(job.empty()) << "the printer received no document";
           },
           "run_print_preview_titled.png", PreviewWindow},
          {"the job", judgeJob, nullptr, {}},
          // To a file: the report as the printer would have had it; a folder at the name is told.
          {"Print to File",
           [&] {
             PreviewMenu(FilePrintY);
             ClickAt(PrintToFileX, PrintToFileY);
           },
           "run_print_to_file.png", PrintDialogFileRow},
          {"a file name", [&] { typeFileName("rapor"); }, nullptr, {}},
          {"Print to the file",
           [&] {
             ClickAt(PrintX, PrintY);
             ASSERT_TRUE(Appears(printed)) << "no " << printed;
             EXPECT_EQ(PdfPageSizes(printed, 1, 1), std::vector<std::string>{"792x612"});
             EXPECT_TRUE(HasLineWith(RunCommand("pdftotext -layout '" + printed + "' - 2>&1"),
                                     {"Sayaç Tüketim Raporu"}));
           },
           "run_print_preview_titled.png", PreviewWindow},
          {"a folder at the file's name",
           [&] {
             std::filesystem::create_directory(files.File("klasor.pdf"));
             PreviewMenu(FilePrintY);
             typeFileName("klasor");
             ClickAt(PrintX, PrintY);
           },
           "run_print_to_folder_question.png", PrintFileMessage},
          {"replace it", [&] { ClickAt(PrintFileYesX, PrintFileYesY); }, "run_print_to_folder.png",
           PrintFileMessage},
          {"the warning closed, the dialog cancelled",
           [&] {
             ClickClosing(PrintWarningOKX, PrintWarningOKY);
             ClickAt(PrintCancelX, PrintCancelY);
           },
           "run_print_preview_titled.png", PreviewWindow},
          // The print server gone: printing again says why.
          {"the CUPS server stopped",
           [&] {
             cups.Stop();
             PreviewMenu(FilePrintY);
           },
           "run_print_server_stopped.png", PrintWarning, 4000},
          {"the warning closed", [&] { ClickAt(PrintWarningOKX, PrintWarningOKY); },
           "run_print_preview_titled.png", PreviewWindow},
          {"the preview closed", [&] { ClickAt(PreviewCloseX, PreviewCloseY); }, nullptr, {}},
      });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
}

// Printing with no printer at all, on a print server without queues: the PDF-file printer stands
// in and asks for the file with a save dialog. Cancelling it prints nothing and says nothing; a
// name typed there without a folder gets the report in the home folder the dialog starts in, as
// a PDF file on the report's own paper. A printer installed while the program runs is offered by
// the next print dialog and prints the report.
TEST_F(BuiltProgram, WithNoPrinterTheReportIsSavedAsThePdfFileTheOperatorNames) {
  if (const std::string why = CannotRun(
          {"xdotool", "sqlite3", "ippeveprinter", "cupsd", "lpadmin", "pdfinfo", "pdftotext"});
      !why.empty())
    GTEST_SKIP() << why;
  TempDir home;
  TIppPrinter printer;
  ASSERT_TRUE(ReportDemoWithPrinter(home, printer));
  TCupsServer cups;
  ASSERT_TRUE(cups.Start({})) << "the private CUPS server did not start";
  TSimThread sim(DemoScenario());
  StartDemoServer(sim);

  std::optional<TClientProcess> client;
  const std::string file = home.File("rapor.pdf");
  const auto print = [&] {
    PreviewMenu(FilePrintY);
    ClickAt(PrintX, PrintY);
  };
  const auto noPdf = [&] {
    for (const auto& f : std::filesystem::directory_iterator(home.Path()))
      EXPECT_NE(f.path().extension(), ".pdf") << f.path();
  };
  const auto judgeFile = [&] {
    EXPECT_EQ(PdfPageSizes(file, 1, 1), std::vector<std::string>{"612x792"}) << "Letter";
    const std::string text = RunCommand("pdftotext -layout '" + file + "' - 2>&1");
    ExpectEveryReportRow(text);
  };
  std::vector<TStep> steps = StepsToTheReport(client, home, cups);
  steps.insert(
      steps.end(),
      {
          {"Yazdır", [&] { ClickAt(480, 159); }, "run_print_preview.png", PreviewWindow, 4000},
          {"File > Print..., the PDF-file printer", [&] { PreviewMenu(FilePrintY); },
           "run_print_pdf_printer.png", PrintDialogPrinter},
          {"Print: the file asked for", [&] { ClickAt(PrintX, PrintY); },
           "run_print_save_caption.png", SaveDialogCaption},
          // Cancelled: no file, and no message over the preview.
          {"Cancel", [&] { ClickAt(SaveCancelX, SaveCancelY); }, "run_print_preview.png",
           PreviewWindow},
          {"nothing written", noPdf, nullptr, {}},
          {"Print again", print, "run_print_save_caption.png", SaveDialogCaption},
          {"a name typed",
           [&] {
             ClickAt(SaveNameX, SaveNameY);
             Xdo("key ctrl+a BackSpace");
             Type("rapor");
           },
           "run_print_save_typed.png", SaveDialog},
          {"OK",
           [&] {
             ClickAt(SaveOKX, SaveOKY);
             ASSERT_TRUE(Appears(file)) << "no " << file;
           },
           "run_print_preview.png", PreviewWindow},
          {"the file", judgeFile, nullptr, {}},
          // A printer installed meanwhile: the print dialog offers it, and the report goes to it.
          {"a queue added",
           [&] {
             cups.Run("lpadmin -p Rapor -E -v " + printer.Uri() + " -D 'Rapor odası'");
             PreviewMenu(FilePrintY);
           },
           "run_print_new_queue.png", PrintDialogPrinter},
          {"Print to it",
           [&] {
             ClickAt(PrintX, PrintY);
             const std::string job = ReceivedDocument(printer);
             ASSERT_FALSE(job.empty()) << "the printer received no document";
             EXPECT_EQ(PdfPageSizes(job, 1, 1), std::vector<std::string>{"612x792"}) << "Letter";
           },
           "run_print_preview.png", PreviewWindow},
          {"the preview closed", [&] { ClickAt(PreviewCloseX, PreviewCloseY); }, nullptr, {}},
      });
  RunSteps(steps);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->EndWith(SIGTERM, 5000), 0);
}

} // namespace
