#pragma once
// Stand-ins for the desktop, for tests of the shell's callers: an opener that records what it is
// asked to open, a desktop of the test's own (the folders the desktop's opener reads, with
// applications that note what they were started with), and a notification-area host that
// records the icons, can refuse an add, click an icon, restart (the area broadcasts
// "TaskbarCreated") and go offline or online.

#include <string>
#include <vector>

#include "platform/shell/ShellNotifyIcon.h"
#include "tests/support/TestSupport.h"

class TRecordingShellOpener : public TShellOpener {
public:
  // Result: what Open answers (above 32: success); Found: what Find answers.
  explicit TRecordingShellOpener(std::vector<TShellOpenRequest>* Log, int Result = 42,
                                 int Found = 42)
      : FLog(Log), FResult(Result), FFound(Found) {}
  int Open(const TShellOpenRequest& Request) override {
    FLog->push_back(Request);
    return FResult;
  }
  int Find(const TShellOpenRequest&) override { return FFound; }

private:
  std::vector<TShellOpenRequest>* FLog;
  int FResult, FFound;
};

// A desktop in a folder of its own: a shared MIME database with glob patterns, a mimeapps.list
// and applications (desktop entries) whose program is a script of the fake. Environment() gives
// the variables that make a child process use it; TFakeDesktop::TScope puts them into this
// process until it ends. Nothing of the machine's own desktop is read then.
class TFakeDesktop {
public:
  TFakeDesktop();
  // A glob pattern of the MIME database ("*.xls").
  void AddGlob(const std::string& MimeType, const std::string& Pattern, int Weight = 50);
  // An application for MimeType, made the type's default: its program writes each argument it
  // gets on a line of its own to a log (replaced whole when done) and exits with Status, or
  // stays running for RunSeconds first. Answers the log's path.
  std::string AddApplication(const std::string& Id, const std::string& MimeType, int Status = 0,
                             int RunSeconds = 0);
  // The variables, "NAME=value": the data and configuration folders, no current desktop.
  std::vector<std::string> Environment() const;
  // The log of an application: what its last start was given (empty when never started).
  static std::vector<std::string> Arguments(const std::string& Log);

  class TScope {
  public:
    explicit TScope(const TFakeDesktop& Desktop);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

  private:
    std::vector<std::pair<std::string, std::string>> FSaved; // name, value ("\n": unset)
  };

private:
  void WriteMimeApps() const;
  TempDir FRoot;
  std::string FGlobs;
  std::vector<std::pair<std::string, std::string>> FDefaults; // type, id
};

class TFakeNotifyIconHost : public TNotifyIconHost {
public:
  struct TCall {
    AnsiString Op; // "add", "modify", "remove"
    TNotifyIconState Icon;
  };

  bool Online() override { return FOnline; }
  bool AddIcon(const TNotifyIconState& Icon) override;
  bool ModifyIcon(const TNotifyIconState& Icon) override;
  void RemoveIcon(const TNotifyIconKey& Key) override;

  // The next adds are refused while set.
  void SetRefuseAdds(bool Value) { FRefuseAdds = Value; }
  // Clicks an icon: the area posts its callback message with this mouse value.
  void Click(HWND Wnd, UINT ID, LPARAM Mouse);
  // The host restarts: its icons are gone and the area broadcasts "TaskbarCreated".
  void Restart();
  void GoOffline();
  void GoOnline(); // like Restart when it was offline

  const std::vector<TCall>& Calls() const { return FCalls; }
  void ClearCalls() { FCalls.clear(); }
  // The icons the host shows now.
  const std::vector<TNotifyIconState>& Shown() const { return FShown; }

private:
  bool FOnline = true;
  bool FRefuseAdds = false;
  std::vector<TCall> FCalls;
  std::vector<TNotifyIconState> FShown;
};
