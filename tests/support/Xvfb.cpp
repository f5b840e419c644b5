#include "tests/support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {
// Ends the server: SIGTERM, and SIGKILL when it has not ended 5 s later (a server whose main loop
// was about to sleep when the signal came can sleep on through it for minutes).
void EndServer(pid_t Pid) {
  kill(Pid, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 20) {
    if (waitpid(Pid, nullptr, WNOHANG) == Pid) return;
    pollfd none{-1, 0, 0};
    poll(&none, 0, 20);
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
}
} // namespace

TXvfb::TXvfb(int Width, int Height) : FWidth(Width), FHeight(Height) { Start(); }

void TXvfb::Start() {
  // The server picks a free display number itself and reports it on a pipe once it accepts
  // connections: suites starting servers at the same time never share one.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  constexpr int ReportFd = 9; // the pipe's end as the server sees it
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], ReportFd);
  const std::string report = std::to_string(ReportFd);
  const std::string screen = std::to_string(FWidth) + "x" + std::to_string(FHeight) + "x24";
  // -noreset: the server is not reset each time its last client leaves (after every capture,
  // and between one program ending and the next starting), so a program never starts while
  // the server is being reset under it.
  const char* argv[] = {"Xvfb",         "-displayfd", report.c_str(), "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp",          "-noreset", nullptr};
  pid_t pid;
  int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return;
  }
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break; // no report within 10 s
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
    FPid = pid;
    FDisplay = ":" + number;
  } else {
    EndServer(pid);
  }
}

TXvfb::~TXvfb() {
  if (FPid > 0) EndServer(FPid);
}

void TXvfb::Kill() {
  if (FPid <= 0) return;
  kill(FPid, SIGKILL);
  waitpid(FPid, nullptr, 0);
  FPid = -1;
  // A killed server leaves its lock file and socket behind.
  const std::string number = FDisplay.substr(1);
  unlink(("/tmp/.X" + number + "-lock").c_str());
  unlink(("/tmp/.X11-unix/X" + number).c_str());
  FDisplay.clear();
}

bool TXvfb::Restart() {
  Kill();
  Start();
  return Running();
}

TDisplayScope::TDisplayScope(const std::string& Display) {
  if (const char* d = std::getenv("DISPLAY")) {
    FHad = true;
    FOld = d;
  }
  setenv("DISPLAY", Display.c_str(), 1);
}

TDisplayScope::~TDisplayScope() {
  if (FHad) setenv("DISPLAY", FOld.c_str(), 1);
  else unsetenv("DISPLAY");
}

std::string RunCommand(const std::string& Cmd) {
  std::string out;
  FILE* p = popen(Cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

void XdotoolMouse(const TXvfb& X, int ScreenX, int ScreenY, const std::string& Then) {
  RunCommand("DISPLAY=" + X.Display() + " xdotool mousemove " + std::to_string(ScreenX) + " " +
             std::to_string(ScreenY) + " sleep 0.2 " + Then + " 2>&1");
}
