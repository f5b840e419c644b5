#include "tests/support/Xvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

TXvfb::TXvfb() {
  for (int n = 87; n < 140 && FPid <= 0; ++n) {
    struct stat st;
    if (stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0) continue;
    std::string disp = ":" + std::to_string(n);
    const char* argv[] = {"Xvfb", disp.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
    // Ready once its socket exists; it may also die at once (display taken meanwhile).
    std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 200; ++i) {
      if (stat(sock.c_str(), &st) == 0) {
        FPid = pid;
        FDisplay = disp;
        break;
      }
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (FPid <= 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
}

TXvfb::~TXvfb() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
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
