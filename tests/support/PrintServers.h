#pragma once
// Private print servers for the print suites, started by the tests themselves on 127.0.0.1 and
// stopped with their objects: an IPP printer (ippeveprinter, DNS-SD off, documents kept) and a
// CUPS server on its own port and socket. Each start waits for the server to answer, up to a
// deadline, and fails instead of hanging.

#include <string>
#include <vector>

// A child process with its output in a log file; stopped (SIGTERM, then waited for) with the
// object.
class TChildProcess {
public:
  TChildProcess() = default;
  ~TChildProcess() { Stop(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  // Env entries ("NAME=value") are added to the environment. False when it cannot be started.
  // With Report, the child gets a pipe as descriptor ReportFd and Start waits (up to 10 s) for the
  // first line it writes there, which Report gets; no line is a failure.
  bool Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
             const std::string& LogPath, std::string* Report = nullptr, int ReportFd = 9);
  bool Running();
  void Stop();
  int Pid() const { return FPid; }

private:
  int FPid = -1;
};

// A private message bus standing for the system bus, for the programs that insist on reaching
// DNS-SD through it (they find no DNS-SD daemon there and stay quiet).
class TPrivateBus {
public:
  bool Start(const std::string& Dir);
  // "unix:path=..." for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& Address() const { return FAddress; }
  void Stop() { FProcess.Stop(); }

private:
  TChildProcess FProcess;
  std::string FAddress;
};

// A port on 127.0.0.1 that was free a moment ago.
int FreeLoopbackPort();
// Waits until something accepts connections on 127.0.0.1:Port (or the Unix socket Path), the
// child dies or DeadlineMs passes.
bool WaitForListener(TChildProcess& Child, int Port, const std::string& SocketPath, int DeadlineMs);

class TIppPrinter {
public:
  ~TIppPrinter() { Stop(); }
  // AttributesConf: ippeveprinter's attributes file (media, trays, sides, copies ...).
  bool Start(const std::string& Name, const std::string& AttributesConf);
  void Stop();
  std::string Uri() const; // ipp://localhost:PORT/ipp/print
  int Port() const { return FPort; }
  // The spool folder where the printer keeps the documents it received.
  const std::string& SpoolDir() const { return FSpool; }
  const std::string& Dir() const { return FDir; }

private:
  std::string FDir, FSpool;
  int FPort = 0;
  TPrivateBus FBus;
  TChildProcess FProcess;
};

// A private CUPS server; its queues are written into printers.conf before it starts.
class TCupsServer {
public:
  struct TQueue {
    std::string Name, DeviceUri, Info, MakeModel;
    bool Default = false;
    bool Stopped = false;
    std::vector<std::string> Reasons;
  };
  ~TCupsServer() { Stop(); }
  bool Start(const std::vector<TQueue>& Queues);
  void Stop();
  // "localhost:PORT", for CUPS_SERVER.
  std::string Server() const;
  int Port() const { return FPort; }
  // Runs a CUPS client program (lp, lpadmin, cupsdisable, ...) against this server; its output.
  std::string Run(const std::string& CommandLine) const;

private:
  std::string FDir;
  int FPort = 0;
  TPrivateBus FBus;
  TChildProcess FProcess;
};

// pdfinfo's "Page N size: W x H pts" for pages First..Last, as "WxH" strings rounded to points.
std::vector<std::string> PdfPageSizes(const std::string& Pdf, int First, int Last);
int PdfPageCount(const std::string& Pdf);
