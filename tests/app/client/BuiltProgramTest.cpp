// The built program itself, as an operator meets it: the client executable on a private X
// server against the bundled relay simulator, driven with X input from outside (xdotool) and
// judged by what the screen shows (pieces of screen captures against pictures in data/).
//
// UPDATE_GOLDEN=1 writes the pictures instead of comparing them (look at them before keeping
// them).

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
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/TcpSocket.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"
#include "tools/relay-sim/RelaySimulator.h"

extern char** environ;

namespace {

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

// One run of the client executable on the display, with its own configuration folder; Extra
// ("NAME=value") replaces or adds variables of the environment.
class TClientProcess {
public:
  TClientProcess(const std::string& Display, const std::string& ConfigDir,
                 const std::vector<std::string>& Extra = {}) {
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
    env.push_back("DISPLAY=" + Display);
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
std::string DemoScenario() { return ReadFileBytes("../../../tools/relay-sim/scenarios/demo.scn"); }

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
constexpr TScreenPart StatusLine{0, 44, 900, 26};  // the main form's LblMesaj
constexpr TScreenPart DeviceList{0, 70, 250, 150}; // the group bar's first groups
constexpr TScreenPart WholeScreen{0, 0, ScreenW, ScreenH};
constexpr TScreenPart MessageLink{0, 746, 250, 24}; // under the group bar
constexpr TScreenPart MessagesWindow{300, 120, 674, 420};
// The preview window's close button on its toolbar.
constexpr int PreviewCloseX = 701, PreviewCloseY = 56;
// The preview's design button, first on its toolbar.
constexpr int PreviewDesignX = 20, PreviewDesignY = 56;
// The grid link designer, centred on the screen: its View page's "Filter Bar" box and OK.
constexpr int DesignerFilterBarX = 444, DesignerFilterBarY = 367;
// Its "Caption" box under On Every Page.
constexpr int DesignerCaptionsOnEveryPageX = 444, DesignerCaptionsOnEveryPageY = 418;
constexpr int DesignerOKX = 740, DesignerOKY = 610;
constexpr int DesignerTabsY = 206;
constexpr TScreenPart DesignerWindow{336, 170, 607, 462};

TEST_F(BuiltProgram, AnOperatorLogsInWatchesAndIsToldOfEveryFailure) {
  if (!X.Running()) GTEST_SKIP() << "Xvfb could not start";
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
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

  struct TStep {
    const char* What;
    std::function<void()> Act;
    const char* Golden; // what the screen part then shows; none for a step that ends the run
    TScreenPart Part;
    int SettleMs = 1500; // how long the program may take (only for writing the pictures)
  };
  std::optional<TClientProcess> client;
  const auto start = [&] {
    client.emplace(X.Display(), Config.Path());
    ASSERT_TRUE(client->Started());
  };
  const auto end = [&](int Signal) {
    EXPECT_EQ(client->EndWith(Signal, 5000), 0) << "the signal closes the program";
    client.reset();
  };
  const TStep steps[] = {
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
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    s.Act();
    if (HasFatalFailure()) return;
    if (s.Golden) {
      ASSERT_TRUE(Shows(s.Golden, s.Part, s.SettleMs));
    }
  }
}

// The report tab as `make run` shows it: the embedded database filled with the demonstration
// installations by the script `make run` uses, the tab chosen, "Raporla", "Excel Export" and
// "Yazdır" clicked. The desktop's opener is a script of the test that notes what it was asked to
// open.
TEST_F(BuiltProgram, TheReportTabListsColoursAndExportsTheInstallations) {
  if (!X.Running()) GTEST_SKIP() << "Xvfb could not start";
  if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 is missing";
  TempDir data, bin;
  const std::string db = data.File("TavroGPRSSayac/KavrimostenaServer17817.db");
  ASSERT_EQ(std::system(("../../../scripts/fill-report-demo '" + db + "'").c_str()), 0);
  const std::string asked = bin.File("opened.txt");
  std::ofstream(bin.File("xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << asked << "'\n";
  ASSERT_EQ(std::system(("chmod +x '" + bin.File("xdg-open") + "'").c_str()), 0);
  // The workbook goes beside the program, named by the day in the Turkish short date format.
  const std::time_t now = std::time(nullptr);
  char day[16];
  std::strftime(day, sizeof day, "%d.%m.%Y", std::localtime(&now));
  const std::string workbook =
      std::filesystem::path(CLIENT_EXE).parent_path().string() + "/" + day + "Tüketim.xls";
  std::filesystem::remove(workbook);

  Word port = 0;
  {
    TTcpListener probe;
    probe.Listen(0);
    port = probe.Port();
  }
  WriteConfig(port);
  TSimThread sim(DemoScenario());
  sim.Start(port);
  const char* path = std::getenv("PATH");
  TClientProcess client(X.Display(), Config.Path(),
                        {"XDG_DATA_HOME=" + data.Path(),
                         "PATH=" + bin.Path() + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(Shows("run_login_form.png", LoginForm, 1500));
  LogIn("operator", "secret");
  ASSERT_TRUE(Shows("run_device_list.png", DeviceList, 1500));
  ClickAt(533, 120); // the tab "Sayaç % lik Rapor"
  ClickAt(368, 159); // "Raporla"
  constexpr TScreenPart Grid{256, 136, 1018, 340};
  ASSERT_TRUE(Shows("run_report_tab.png", Grid, 2500));
  // Whole rows in their class's colour, the others in the grid's own: the 8th row (Mavi
  // Enerji, 21 % inductive) red from its first cell to its last, the 5th (Göksu Tekstil, no
  // consumption) white, the 3rd (Deniz Boya, 13 % capacitive) fuchsia.
  const std::string shot = Shots.File("report_pixels.png");
  ASSERT_EQ(std::system(("import -display " + X.Display() + " -window root png24:" + shot).c_str()),
            0);
  const auto pixel = [&](int X0, int Y0) {
    const std::string cmd = "convert '" + shot + "' -format '%[hex:p{" + std::to_string(X0) + "," +
                            std::to_string(Y0) + "}]' info: 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[64];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out.substr(0, 6);
  };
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

  ClickAt(592, 159); // "Excel Export"
  const TDeadline deadline = DeadlineAfter(30000);
  while (ReadFileBytes(asked).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFileBytes(asked), workbook + "\n") << "the desktop's opener is asked once";
  const std::string cmd =
      "/usr/bin/python3 -c 'import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "print(s.nrows, s.ncols, s.cell_value(0, 1), s.cell_value(8, 1))' '" +
      workbook + "'";
  std::string said;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) said += buf;
  if (p) pclose(p);
  EXPECT_EQ(said, "15 17 Tesis Mavi Enerji\n") << "the header and the 14 installations";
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
  ASSERT_EQ(std::system(("import -display " + X.Display() + " -window root png24:" + shot).c_str()),
            0);
  EXPECT_EQ(pixel(100, 307), "D4D0C8") << "the footer row stays";
  EXPECT_EQ(pixel(100, 322), "FFFFFF") << "no filter bar any more";
  ClickAt(PreviewCloseX, PreviewCloseY);
  EXPECT_TRUE(Shows("run_report_after_preview.png", Grid, 2500));
  EXPECT_EQ(client.EndWith(SIGTERM, 5000), 0);
}

} // namespace
