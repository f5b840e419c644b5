// The built program's tests share this: the client executable on a private X server against the
// bundled relay simulator, driven with X input from outside (xdotool) and judged by what the
// screen shows (pieces of screen captures against pictures in data/). Each test file of the built
// program includes it and names its tests after the fixture BuiltProgram.
//
// UPDATE_GOLDEN=1 writes the pictures instead of comparing them (look at them before keeping
// them).

#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/TcpSocket.h"
#include "tests/support/PrintServers.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"
#include "tools/relay-sim/RelaySimulator.h"

extern char** environ;

namespace builtprogram {

// The screen: as large as the main form, which the program centres on it.
constexpr int ScreenW = 1280, ScreenH = 800;
// The login form sits in the top right corner: 262 pixels wide.
constexpr int LoginLeft = ScreenW - 262;

struct TScreenPart {
  int X, Y, W, H;
};

// The bundled simulator on a thread of the test, on the real clock.
class TSimThread {
public:
  explicit TSimThread(const std::string& ScenarioText) : FSim(LoadRelayScenario(ScenarioText)) {}
  ~TSimThread() { Stop(); }
  void Start(Word Port) {
    FSim.Start(Port);
    FStop = false;
    FThread = std::thread([this] {
      while (!FStop) {
        std::lock_guard<std::mutex> l(FLock);
        FSim.Poll(DeadlineAfter(20));
      }
    });
  }
  void Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    FSim.Stop();
  }
  template <class F> void With(F Fn) {
    std::lock_guard<std::mutex> l(FLock);
    Fn(FSim);
  }

private:
  TRelaySimulator FSim;
  std::mutex FLock;
  std::atomic<bool> FStop{true};
  std::thread FThread;
};

// One run of the client executable on the display (none when Display is empty), with its own
// configuration folder; Extra ("NAME=value") replaces or adds variables of the environment.
// With ErrorFile, what the program writes on its standard error goes into that file.
class TClientProcess {
public:
  TClientProcess(const std::string& Display, const std::string& ConfigDir,
                 const std::vector<std::string>& Extra = {}, const std::string& ErrorFile = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
          v.rfind("ASAN_OPTIONS=", 0) == 0)
        continue;
      bool replaced = false;
      for (const std::string& x : Extra)
        replaced = replaced || v.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
      if (!replaced) env.push_back(v);
    }
    env.insert(env.end(), Extra.begin(), Extra.end());
    if (!Display.empty()) env.push_back("DISPLAY=" + Display);
    env.push_back("XDG_CONFIG_HOME=" + ConfigDir);
    // SDL and the X libraries keep allocations they never free; the program's own leaks are
    // the headless suites' to find.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, CLIENT_RES_DIR); // its pictures and horn
    if (!ErrorFile.empty())
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, ErrorFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {CLIENT_EXE, nullptr};
    if (posix_spawn(&FPid, CLIENT_EXE, &actions, nullptr, const_cast<char**>(argv), envp.data()) !=
        0)
      FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TClientProcess() {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  bool Started() const { return FPid > 0; }
  // Sends the signal and waits for the program to end; its exit status, or -1 when it did not
  // end before the deadline.
  int EndWith(int Signal, int WithinMs) {
    if (FPid <= 0) return -1;
    kill(FPid, Signal);
    return Ended(WithinMs);
  }
  // Waits for the program to end by itself; as EndWith.
  int Ended(int WithinMs) {
    if (FPid <= 0) return -1;
    const TDeadline deadline = DeadlineAfter(WithinMs);
    for (;;) {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() >= deadline) return -1;
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10); // the child gives no descriptor to wait on
    }
  }

private:
  pid_t FPid = -1;
};

// The scenario `make run` starts the simulator with: the road of the README.
inline std::string DemoScenario() {
  return ReadFileBytes("../../../tools/relay-sim/scenarios/demo.scn");
}

class BuiltProgram : public testing::Test {
protected:
  TXvfb X{ScreenW, ScreenH};
  TempDir Config;
  TempDir Shots;
  bool Update = std::getenv("UPDATE_GOLDEN") != nullptr;

  void WriteConfig(Word Port) {
    std::ofstream(Config.File("TavroGPRSSayac.ini"))
        << "[RelayServer]\nHost=127.0.0.1\nPort=" << Port << "\n";
  }
  void Xdo(const std::string& Args) {
    const std::string cmd = "DISPLAY=" + X.Display() + " xdotool " + Args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void ClickAt(int X0, int Y0) {
    Xdo("mousemove " + std::to_string(X0) + " " + std::to_string(Y0) + " click 1");
  }
  // The top-level windows the screen shows.
  std::set<std::string> ShownWindows() {
    std::set<std::string> ids;
    std::istringstream lines(RunCommand("DISPLAY=" + X.Display() +
                                        " xdotool search --onlyvisible --maxdepth 1 --name '' "
                                        "2>/dev/null"));
    for (std::string id; std::getline(lines, id);)
      if (!id.empty()) ids.insert(id);
    return ids;
  }
  // Clicks, then waits until the screen shows a window it did not show before (Opening) or no
  // longer shows one it did: the menu or dialog the click opens, the dialog it closes. A click
  // meant for that window, or for the one under a closing modal dialog, is sent only then; sent
  // at once, it would reach whatever a loaded machine still shows.
  void ClickAndAwait(int X0, int Y0, bool Opening) {
    const std::set<std::string> before = ShownWindows();
    ClickAt(X0, Y0);
    const TDeadline deadline = DeadlineAfter(30000);
    for (;;) {
      const std::set<std::string> now = ShownWindows();
      const std::set<std::string>& from = Opening ? now : before;
      const std::set<std::string>& in = Opening ? before : now;
      for (const std::string& id : from)
        if (!in.count(id)) return;
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the click at " << X0 << "," << Y0 << (Opening ? " opened" : " closed")
                  << " no window";
  }
  void ClickOpening(int X0, int Y0) { ClickAndAwait(X0, Y0, true); }
  void ClickClosing(int X0, int Y0) { ClickAndAwait(X0, Y0, false); }
  void Type(const std::string& Text) { Xdo("type --delay 5 '" + Text + "'"); }
  // Clicks into an edit of the login form, empties it and types the text.
  void TypeInto(int X0, int Y0, const std::string& Text) {
    ClickAt(X0, Y0);
    Xdo("key ctrl+a BackSpace");
    Type(Text);
  }
  void LogIn(const std::string& User, const std::string& Password) {
    TypeInto(LoginLeft + 180, 52, User);
    TypeInto(LoginLeft + 180, 78, Password);
    ClickAt(LoginLeft + 47, 157); // "Bağlan"
  }
  // One step of a run: what is done, then the picture the part of the screen shows (none for a
  // step judged otherwise, or one that ends the run).
  struct TStep {
    const char* What;
    std::function<void()> Act;
    const char* Golden;
    TScreenPart Part;
    int SettleMs = 1500; // how long the program may take (only for writing the pictures)
  };
  void RunSteps(const std::vector<TStep>& Steps) {
    for (const TStep& s : Steps) {
      SCOPED_TRACE(s.What);
      s.Act();
      if (HasFatalFailure()) return;
      if (s.Golden) {
        ASSERT_TRUE(Shows(s.Golden, s.Part, s.SettleMs));
      }
    }
  }
  // The first of the programs that is not installed; empty when all are.
  static std::string MissingTool(std::initializer_list<const char*> Tools) {
    for (const char* tool : Tools)
      if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0)
        return tool;
    return std::string();
  }
  // Why the test cannot run here (the private X server did not start, or a program it drives is
  // not installed); empty when it can.
  std::string CannotRun(std::initializer_list<const char*> Tools) const {
    if (!X.Running()) return "Xvfb could not start";
    const std::string tool = MissingTool(Tools);
    return tool.empty() ? tool : tool + " is missing";
  }
  // The embedded database in the data folder Home filled with the demonstration installations,
  // by the script `make run` uses.
  static bool FillReportDemo(const TempDir& Home) {
    return std::system(("../../../scripts/fill-report-demo '" +
                        Home.File("TavroGPRSSayac/KavrimostenaServer17817.db") + "'")
                           .c_str()) == 0;
  }
  // The simulator started on a free port, and the configuration naming it.
  void StartDemoServer(TSimThread& Sim) {
    Word port = 0;
    {
      TTcpListener probe;
      probe.Listen(0);
      port = probe.Port();
    }
    WriteConfig(port);
    Sim.Start(port);
  }
  // The private IPP printer of the print tests: A4 its own paper, Letter among its others.
  static bool StartReportPrinter(TIppPrinter& Printer) {
    return Printer.Start("Report Printer",
                         std::filesystem::absolute("../../printing/ui/data/office.conf"));
  }
  // The demonstration database filled in Home and the private IPP printer started: what the
  // report's print tests start from.
  static ::testing::AssertionResult ReportDemoWithPrinter(const TempDir& Home,
                                                          TIppPrinter& Printer) {
    if (!FillReportDemo(Home)) return ::testing::AssertionFailure() << "the demo was not filled";
    if (!StartReportPrinter(Printer))
      return ::testing::AssertionFailure() << "the private IPP printer did not start";
    return ::testing::AssertionSuccess();
  }
  // The document the printer received, once it is whole; empty when none came within 30 s.
  static std::string ReceivedDocument(const TIppPrinter& Printer) {
    const TDeadline deadline = DeadlineAfter(30000);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& f : std::filesystem::directory_iterator(Printer.SpoolDir()))
        if (f.path().extension() == ".pdf" && f.file_size() > 0) return f.path();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
  }
  // Whether the file is there within 30 s.
  static bool Appears(const std::string& File) {
    const TDeadline deadline = DeadlineAfter(30000);
    while (!std::filesystem::exists(File) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::filesystem::exists(File);
  }
  // An item of the preview's File menu, by its height on the screen; returns once the dialog it
  // opens is shown.
  void PreviewMenu(int ItemY);
  // The steps to the report tab's rows on the printing tests' print server: the program started
  // with the data folder Home as its data and home folder, BeforeLogIn, the login, "Raporla".
  std::vector<TStep> StepsToTheReport(
      std::optional<TClientProcess>& Client, const TempDir& Home, const TCupsServer& Cups,
      const std::function<void()>& BeforeLogIn = [] {});
  // The whole screen into the PNG file Shot.
  bool Capture(const std::string& Shot) {
    return std::system(
               ("import -display " + X.Display() + " -window root png24:" + Shot).c_str()) == 0;
  }
  // The colour of a pixel of the picture as "RRGGBB".
  static std::string PixelOf(const std::string& Shot, int X0, int Y0) {
    return RunCommand("convert '" + Shot + "' -format '%[hex:p{" + std::to_string(X0) + "," +
                      std::to_string(Y0) + "}]' info: 2>/dev/null")
        .substr(0, 6);
  }
  // Captures the part of the screen until it shows the picture, or the deadline passes. The
  // deadline is generous: a sanitized program on a loaded machine can take many seconds to
  // start or to repaint, and a matching screen returns at once.
  // When writing the pictures, the screen counts as settled SettleMs after the step.
  ::testing::AssertionResult Shows(const char* Golden, TScreenPart P, int SettleMs,
                                   int WithinMs = 30000) {
    const std::string shot = Shots.File(Golden);
    const std::string golden = std::string("data/") + Golden;
    const std::string crop = std::to_string(P.W) + "x" + std::to_string(P.H) + "+" +
                             std::to_string(P.X) + "+" + std::to_string(P.Y);
    const std::string cmd = "import -display " + X.Display() + " -window root -crop " + crop +
                            " +repage png24:" + shot + " 2>/dev/null";
    const TDeadline deadline = DeadlineAfter(WithinMs);
    const TDeadline settled = DeadlineAfter(SettleMs);
    std::string previous, said;
    double differing = -1;
    for (;;) {
      if (std::system(cmd.c_str()) == 0) {
        if (Update) {
          // The screen has settled: long enough after the step, the same picture twice.
          if (!previous.empty() && DifferingPixels(shot, previous) == 0 &&
              std::chrono::steady_clock::now() >= settled) {
            std::filesystem::copy_file(shot, golden,
                                       std::filesystem::copy_options::overwrite_existing);
            return ::testing::AssertionSuccess();
          }
          previous = shot + ".previous.png";
          std::filesystem::copy_file(shot, previous,
                                     std::filesystem::copy_options::overwrite_existing);
        } else {
          differing = DifferingPixels(shot, golden, &said);
          if (differing >= 0 && differing <= 0.01 * P.W * P.H) return ::testing::AssertionSuccess();
        }
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return ::testing::AssertionFailure()
           << "the screen never showed " << Golden << " (" << differing
           << " pixels differ; the last capture is " << shot << ") " << said;
  }
};

// Parts of the screen that the steps look at.
constexpr TScreenPart LoginForm{LoginLeft, 0, 262, 206};
constexpr TScreenPart LoginStatus{LoginLeft, 187, 262, 19};
constexpr TScreenPart StatusLine{0, 44, 900, 26}; // the main form's LblMesaj
// The status line right of a workbook's name that starts with the day's date (which changes
// with the clock; its digits are all of one width).
constexpr TScreenPart StatusAfterDay{100, 44, 800, 26};
constexpr TScreenPart DeviceList{0, 70, 250, 150}; // the group bar's first groups
constexpr TScreenPart WholeScreen{0, 0, ScreenW, ScreenH};
constexpr TScreenPart MessageLink{0, 746, 250, 24}; // under the group bar
constexpr TScreenPart MessagesWindow{300, 120, 674, 420};
// The preview window's close button on its toolbar.
constexpr int PreviewCloseX = 701, PreviewCloseY = 56;
// The preview's window menu (Alt+Space) and its Maximize.
constexpr int PreviewMaximizeX = 48, PreviewMaximizeY = 130;
// The preview's design button, first on its toolbar.
constexpr int PreviewDesignX = 20, PreviewDesignY = 56;
// The grid link designer, centred on the screen: its View page's "Filter Bar" box and OK.
constexpr int DesignerFilterBarX = 444, DesignerFilterBarY = 367;
// Its "Caption" box under On Every Page.
constexpr int DesignerCaptionsOnEveryPageX = 444, DesignerCaptionsOnEveryPageY = 418;
constexpr int DesignerOKX = 740, DesignerOKY = 610;
constexpr int DesignerTabsY = 206;
constexpr TScreenPart DesignerWindow{336, 170, 607, 462};
// The report tab's grid, and the preview window over it.
constexpr TScreenPart Grid{256, 136, 1018, 340};
constexpr TScreenPart PreviewWindow{0, 0, 848, 464};
// The preview's File menu and its items.
constexpr int PreviewFileX = 20, PreviewFileY = 32;
constexpr int FilePrintY = 84, FilePageSetupY = 104, FileItemX = 60;
// The page set-up dialog, centred on the screen: its orientation group, Landscape and OK.
constexpr TScreenPart PageSetupOrientation{432, 405, 204, 150};
constexpr int LandscapeX = 540, LandscapeY = 495, PageSetupOKX = 740, PageSetupOKY = 586;
// The designer's "Title Properties..." and the report title dialog over it: its text and OK.
constexpr int TitlePropertiesX = 400, TitlePropertiesY = 610;
constexpr TScreenPart TitleDialog{466, 224, 348, 354};
constexpr int TitleTextX = 630, TitleTextY = 400, TitleOKX = 684, TitleOKY = 553;
// The print dialog: its printer row (no part that shows the queue's changing address), the
// page range and copies, the printers box with its second entry, and Print.
constexpr TScreenPart PrintDialogPrinter{414, 200, 452, 70};
constexpr TScreenPart PrintDialogCopies{414, 380, 452, 222};
constexpr int PrintersBoxX = 616, PrintersBoxY = 255, SecondPrinterX = 550, SecondPrinterY = 296;
constexpr int PrintX = 736, PrintY = 580, PrintCancelX = 817, PrintCancelY = 580;
// Its print-to-file row: the check box and the file name box; the part of the screen where the
// question whether to replace what lies at the name, and then a warning, show over the dialog,
// centred on the screen; the question's Yes.
constexpr TScreenPart PrintDialogFileRow{424, 345, 432, 24};
constexpr int PrintToFileX = 440, PrintToFileY = 357, PrintFileNameX = 632;
constexpr TScreenPart PrintFileMessage{400, 350, 480, 100};
constexpr int PrintFileYesX = 596, PrintFileYesY = 421;
// The report's first row (yellow in the demonstration database): a point of its first cell, one
// where no text lies (in the third), and its texts from the first cell to the last.
constexpr int FocusedRowX = 300, FocusedRowY = 242, FocusedRowBlankX = 412;
constexpr TScreenPart FocusedRowTexts{258, 236, 1010, 12};
// The warning a failed print shows, centred on the screen, and its OK.
constexpr TScreenPart PrintWarning{412, 354, 456, 94};
constexpr int PrintWarningOKX = 639, PrintWarningOKY = 421;
// The save dialog the PDF-file printer asks with, centred on the screen: its caption, its name
// box, OK and Cancel.
constexpr TScreenPart SaveDialog{428, 238, 424, 324};
constexpr TScreenPart SaveDialogCaption{428, 238, 424, 22};
constexpr int SaveNameX = 682, SaveNameY = 480, SaveOKX = 717, SaveOKY = 540, SaveCancelX = 802,
              SaveCancelY = 540;

// A folder of the test at a path of its choice, removed with the object.
class TFolder {
public:
  explicit TFolder(std::string Path) : FPath(std::move(Path)) {
    std::filesystem::create_directories(FPath);
  }
  ~TFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

// The report's texts as data/report_cells.txt lists them: the captions, then each installation.
inline std::vector<std::vector<std::string>> ReportCells() {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(ReadFileBytes("data/report_cells.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    std::string cell;
    while (std::getline(cellsIn, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Whether one line of Text holds the cells, in their order.
inline bool HasLineWith(const std::string& Text, const std::vector<std::string>& Cells) {
  std::istringstream in(Text);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = 0;
    bool all = true;
    for (const std::string& c : Cells) {
      at = line.find(c, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += c.size();
    }
    if (all) return true;
  }
  return false;
}

inline void BuiltProgram::PreviewMenu(int ItemY) {
  ClickOpening(PreviewFileX, PreviewFileY);
  ClickOpening(FileItemX, ItemY); // every item of the menu opens a dialog
}

inline std::vector<BuiltProgram::TStep>
BuiltProgram::StepsToTheReport(std::optional<TClientProcess>& Client, const TempDir& Home,
                               const TCupsServer& Cups, const std::function<void()>& BeforeLogIn) {
  return {
      {"the login form",
       [&] {
         Client.emplace(X.Display(), Config.Path(),
                        std::vector<std::string>{"XDG_DATA_HOME=" + Home.Path(),
                                                 "CUPS_SERVER=" + Cups.Server(),
                                                 "HOME=" + Home.Path()});
         ASSERT_TRUE(Client->Started());
       },
       "run_login_form.png", LoginForm},
      {"the device list",
       [this, BeforeLogIn] {
         BeforeLogIn();
         if (HasFatalFailure()) return;
         LogIn("operator", "secret");
       },
       "run_device_list.png", DeviceList},
      {"the report",
       [this] {
         ClickAt(533, 120); // the tab "Sayaç % lik Rapor"
         ClickAt(368, 159); // "Raporla"
       },
       "run_report_tab.png", Grid, 2500},
  };
}

// Every caption and cell text of the report's grid in the printed text, a row a line.
inline void ExpectEveryReportRow(const std::string& Text) {
  const auto rows = ReportCells();
  ASSERT_EQ(rows.size(), 15u);
  for (const auto& row : rows)
    EXPECT_TRUE(HasLineWith(Text, row)) << "the row of " << row[0] << " in\n" << Text;
}

// The queue "Rapor" to the private printer, the report's own (the default when it is the only
// one).
inline TCupsServer::TQueue ReportQueue(const TIppPrinter& Printer) {
  return {"Rapor", Printer.Uri(), "Rapor odası", "Test Laser 600", false, false, {}};
}

} // namespace builtprogram

using namespace builtprogram;
