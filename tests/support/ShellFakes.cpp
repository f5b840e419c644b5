#include "tests/support/ShellFakes.h"

#include <algorithm>

bool TFakeNotifyIconHost::AddIcon(const TNotifyIconState& Icon) {
  FCalls.push_back({"add", Icon});
  if (FRefuseAdds) return false;
  FShown.push_back(Icon);
  return true;
}

bool TFakeNotifyIconHost::ModifyIcon(const TNotifyIconState& Icon) {
  FCalls.push_back({"modify", Icon});
  for (auto& s : FShown)
    if (s.Key == Icon.Key) {
      s = Icon;
      return true;
    }
  return false;
}

void TFakeNotifyIconHost::RemoveIcon(const TNotifyIconKey& Key) {
  TNotifyIconState s;
  s.Key = Key;
  FCalls.push_back({"remove", s});
  std::erase_if(FShown, [&](const TNotifyIconState& x) { return x.Key == Key; });
}

void TFakeNotifyIconHost::Click(HWND Wnd, UINT ID, LPARAM Mouse) {
  if (FArea) FArea->HostClicked({Wnd, ID}, Mouse);
}

void TFakeNotifyIconHost::Restart() {
  FShown.clear();
  FOnline = true;
  if (FArea) FArea->HostAppeared();
}

void TFakeNotifyIconHost::GoOffline() {
  FShown.clear();
  FOnline = false;
  if (FArea) FArea->HostVanished();
}

void TFakeNotifyIconHost::GoOnline() { Restart(); }
