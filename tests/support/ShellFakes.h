#pragma once
// Stand-ins for the desktop, for tests of the shell's callers: an opener that records what it is
// asked to open, and a notification-area host that records the icons, can refuse an add, click
// an icon, restart (the area broadcasts "TaskbarCreated") and go offline or online.

#include <vector>

#include "platform/shell/ShellNotifyIcon.h"

class TRecordingShellOpener : public TShellOpener {
public:
  // Result: what Open answers (above 32: success).
  explicit TRecordingShellOpener(std::vector<TShellOpenRequest>* Log, int Result = 42)
      : FLog(Log), FResult(Result) {}
  int Open(const TShellOpenRequest& Request) override {
    FLog->push_back(Request);
    return FResult;
  }

private:
  std::vector<TShellOpenRequest>* FLog;
  int FResult;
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
