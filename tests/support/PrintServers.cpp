/*
 * Runs print servers as child processes, each with its files in a temporary folder, and reads
 * facts about PDF files from pdfinfo. Both servers start in the same order: folder, private
 * message bus, free port, server process, then a wait until the port accepts connections.
 * TChildProcess holds the process id that starting, polling and stopping work on. Stop of either
 * server also clears up after a Start that failed partway.
 */
#include "tests/support/PrintServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/Xvfb.h"

extern char** environ;

namespace {
using TClock = std::chrono::steady_clock;

bool MakeTempDir(const std::string& Prefix, std::string& Out) {
  std::string tmpl = "/tmp/" + Prefix + "XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a modifiable buffer.
  if (!mkdtemp(tmpl.data())) return false;
  Out = tmpl;
  return true;
}

bool Accepts(int Port, const std::string& SocketPath) {
  int fd;
  int r;
  // A socket path, when given, takes precedence and Port is then ignored.
  if (!SocketPath.empty()) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", SocketPath.c_str());
    r = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    r = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  close(fd);
  return r == 0;
}
} // namespace

// Without Report, success means that the process was spawned. With it, Start also waits for a line
// that the child writes to ReportFd, and answers false if nothing arrives.
bool TChildProcess::Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
                          const std::string& LogPath, std::string* Report, int ReportFd) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (const auto& add : Env) {
    // The key keeps its '=': adding "A=1" drops an inherited "A=0" but leaves "AB=0" alone.
    std::string key = add.substr(0, add.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    env.push_back(add);
  }
  std::vector<char*> argv, envp;
  // These pointers refer to the strings of Argv and env, which must stay unchanged until the
  // spawn.
  for (const auto& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the child's program; the copy made as ReportFd below
  // is the one that stays open.
  if (Report && pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, LogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  // The actions run in the order they were added, so output is already the log when errors are
  // pointed at it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (Report) posix_spawn_file_actions_adddup2(&actions, fds[1], ReportFd);
  pid_t pid;
  int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a child that ends early gives end of file at once rather
  // than a wait for the time limit.
  if (Report) close(fds[1]);
  if (r != 0) {
    if (Report) close(fds[0]);
    return false;
  }
  FPid = pid;
  if (!Report) return true;
  Report->clear();
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // The time starts anew with each byte, so it limits a silence and not the whole report.
    if (poll(&p, 1, 10000) <= 0) break; // no report within 10 s
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    *Report += c;
  }
  close(fds[0]);
  // A child that reported nothing is ended here, so a false answer leaves no process behind.
  if (Report->empty()) Stop();
  return !Report->empty();
}

bool TChildProcess::Running() {
  if (FPid <= 0) return false;
  // WNOHANG makes this a poll. A child that has ended is reaped here, and the cleared FPid keeps a
  // later Stop from signalling a number the system may have given to another process.
  if (waitpid(FPid, nullptr, WNOHANG) == FPid) FPid = -1;
  return FPid > 0;
}

void TChildProcess::Stop() {
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  // Returns once the child is gone, so the callers may then delete the folder it worked in.
  waitpid(FPid, nullptr, 0);
  FPid = -1;
}

bool TPrivateBus::Start(const std::string& Dir) {
  const std::string path = Dir + "/bus";
  std::string reported;
  // The 9 in --print-address must match the ReportFd passed at the end. The daemon prints its
  // address when it is listening; the arrival of that line is what counts, as the address is built
  // from the path below.
  if (!FProcess.Start({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + path,
                       "--print-address=9"},
                      {}, Dir + "/bus.log", &reported, 9))
    return false;
  FAddress = "unix:path=" + path;
  return true;
}

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0 here, which asks the kernel for a free one; getsockname then tells which. A
  // failure gives 0.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  // Closed before the number is handed out, so that the server can bind the port itself.
  close(fd);
  return port;
}

bool WaitForListener(TChildProcess& Child, int Port, const std::string& SocketPath,
                     int DeadlineMs) {
  const auto deadline = TClock::now() + std::chrono::milliseconds(DeadlineMs);
  while (TClock::now() < deadline) {
    if (Accepts(Port, SocketPath)) return true;
    // A server that died, say over a bad option, ends the wait at once instead of using up the
    // deadline.
    if (!Child.Running()) return false;
    // Waits for the child to end or the next try, whichever comes first.
    poll(nullptr, 0, 20);
  }
  return false;
}

bool TIppPrinter::Start(const std::string& Name, const std::string& AttributesConf) {
  if (!MakeTempDir("ippeve", FDir)) return false;
  FSpool = FDir + "/spool";
  std::filesystem::create_directory(FSpool);
  // The bus comes first because the printer gets its address in the environment.
  if (!FBus.Start(FDir)) return false;
  FPort = FreeLoopbackPort();
  // localhost: the printer listens on the loopback addresses only; -r off: no DNS-SD
  // registration; -k: documents kept in the spool folder; -c /bin/true: a job is done as soon as it
  // is received (no simulated printing time).
  if (!FProcess.Start({"ippeveprinter", "-a", AttributesConf, "-c", "/bin/true", "-d", FSpool, "-k",
                       "-n", "localhost", "-p", std::to_string(FPort), "-r", "off", Name},
                      {"DBUS_SYSTEM_BUS_ADDRESS=" + FBus.Address()}, FDir + "/printer.log"))
    return false;
  return WaitForListener(FProcess, FPort, "", 10000);
}

void TIppPrinter::Stop() {
  // The reverse of Start: the printer goes before the bus it uses, and the folder with their logs
  // and the spool goes last.
  FProcess.Stop();
  FBus.Stop();
  if (!FDir.empty()) std::filesystem::remove_all(FDir);
  FDir.clear();
}

std::string TIppPrinter::Uri() const {
  return "ipp://localhost:" + std::to_string(FPort) + "/ipp/print";
}

bool TCupsServer::Start(const std::vector<TQueue>& Queues) {
  if (!MakeTempDir("cupsd", FDir)) return false;
  for (const char* sub : {"state", "cache", "spool", "tmp", "ppd", "log"})
    std::filesystem::create_directory(FDir + "/" + sub);
  FPort = FreeLoopbackPort();
  {
    // The streams live in this block so that its end flushes and closes the three files before
    // cupsd reads them.
    std::ofstream conf(FDir + "/cupsd.conf");
    conf << "LogLevel warn\n"
         << "Listen 127.0.0.1:" << FPort << "\n"
         << "Listen " << FDir << "/cups.sock\n"
         << "Browsing No\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
         << "  </Limit>\n</Policy>\n";
    // Every state, spool and log path points into FDir, which keeps this server apart from the
    // system's own; programs and shared data still come from the installed CUPS.
    std::ofstream files(FDir + "/cups-files.conf");
    files << "ServerRoot " << FDir << "\nStateDir " << FDir << "/state\nCacheDir " << FDir
          << "/cache\nRequestRoot " << FDir << "/spool\nTempDir " << FDir << "/tmp\nErrorLog "
          << FDir << "/log/error_log\nAccessLog " << FDir << "/log/access_log\nPageLog " << FDir
          << "/log/page_log\n"
          << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
          << "FileDevice No\nSandboxing Relaxed\n";
    std::ofstream printers(FDir + "/printers.conf");
    for (const auto& q : Queues) {
      // The default queue differs in its tag, which must match the closing one: <DefaultPrinter q>
      // ends with </DefaultPrinter>.
      printers << (q.Default ? "<DefaultPrinter " : "<Printer ") << q.Name << ">\n"
               << "Info " << q.Info << "\nMakeModel " << q.MakeModel << "\nDeviceURI "
               << q.DeviceUri << "\nState " << (q.Stopped ? "Stopped" : "Idle") << "\n";
      for (const auto& r : q.Reasons) printers << "Reason " << r << "\n";
      printers << "Accepting Yes\nShared No\n"
               << (q.Default ? "</DefaultPrinter>\n" : "</Printer>\n");
    }
  }
  if (!FBus.Start(FDir)) return false;
  if (!FProcess.Start({"cupsd", "-f", "-c", FDir + "/cupsd.conf", "-s", FDir + "/cups-files.conf"},
                      {"DBUS_SYSTEM_BUS_ADDRESS=" + FBus.Address()}, FDir + "/log/cupsd.out"))
    return false;
  // Tries the TCP port alone; the cups.sock listener is not probed.
  return WaitForListener(FProcess, FPort, "", 15000);
}

void TCupsServer::Stop() {
  FProcess.Stop();
  FBus.Stop();
  if (!FDir.empty()) std::filesystem::remove_all(FDir);
  FDir.clear();
}

std::string TCupsServer::Server() const { return "localhost:" + std::to_string(FPort); }

std::string TCupsServer::Run(const std::string& CommandLine) const {
  // The assignment in front applies to this command and leaves the test's own environment as it
  // was. Error output is part of the answer.
  return RunCommand("CUPS_SERVER=" + Server() + " " + CommandLine + " 2>&1");
}

std::vector<std::string> PdfPageSizes(const std::string& Pdf, int First, int Last) {
  std::string out = RunCommand("pdfinfo -f " + std::to_string(First) + " -l " +
                               std::to_string(Last) + " '" + Pdf + "' 2>&1");
  std::vector<std::string> sizes;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    double w, h;
    int page;
    // A blank in the format matches any run of spaces. "Page    1 size: 595.276 x 841.89 pts"
    // gives "595x842", while "Pages: 3" fails at the number and is skipped.
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3)
      sizes.push_back(std::to_string(std::lround(w)) + "x" + std::to_string(std::lround(h)));
  }
  return sizes;
}

int PdfPageCount(const std::string& Pdf) {
  std::string out = RunCommand("pdfinfo '" + Pdf + "' 2>&1");
  size_t at = out.find("Pages:");
  // 6 is the length of "Pages:", and atoi skips the blanks after it. When pdfinfo prints no such
  // line, as for a file it cannot read, the answer is -1.
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}
