/*
 * Keeps the table of notification icons and passes each accepted change on to the host that shows
 * them. A request enters through Shell_NotifyIcon, is checked against the table and the host's
 * state, and for an add or a modify is recorded once the host agrees. Clicks travel the other way:
 * the host reports a key, and the table supplies the callback message to post. The message sinks
 * and the pixel provider are process-wide and guarded by mutexes, whereas the table has no lock
 * and relies on its callers staying on one thread.
 */
#include "platform/shell/ShellNotifyIcon.h"

#include <cstring>
#include <mutex>

#include "platform/rtl/Threads.h"

namespace {

// The version function is looked up at run time by the notification-icon callers.
[[maybe_unused]] const bool ShellProcsRegistered =
    (RegisterLibraryProc("shell32", "DllGetVersion", reinterpret_cast<FARPROC>(&DllGetVersion)),
     true);

std::mutex SinkMutex;
TShellPostProc PostSink;
TShellBroadcastProc BroadcastSink;
std::mutex PixelsMutex;
TIconPixelsProvider PixelsProvider;

void Post(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  TShellPostProc post;
  {
    std::lock_guard lock(SinkMutex);
    // Copied so that the call runs without the lock: a sink that installs another sink would
    // otherwise block on this non-recursive mutex.
    post = PostSink;
  }
  if (post) post(Wnd, Msg, W, L);
}

void Broadcast(const char* Name) {
  TShellBroadcastProc broadcast;
  {
    std::lock_guard lock(SinkMutex);
    broadcast = BroadcastSink;
  }
  if (broadcast) broadcast(Name);
}

// The tip of a record: up to the terminator, at most the form's capacity less the terminator.
AnsiString TipOf(const NOTIFYICONDATA& D) {
  // A tip that fills its array needs no terminator: the first form stops after 63 characters, the
  // second after 127.
  size_t cap = D.cbSize == NOTIFYICONDATA_V1_SIZE ? 63 : 127;
  size_t n = 0;
  while (n < cap && D.szTip[n]) ++n;
  return AnsiString(D.szTip, n);
}

// Fields whose flag is absent keep their value, so a modify with NIF_TIP alone leaves the icon and
// callback message as they were.
void ApplyFields(TNotifyIconState& S, const NOTIFYICONDATA& D) {
  if (D.uFlags & NIF_MESSAGE) S.CallbackMessage = D.uCallbackMessage;
  if (D.uFlags & NIF_ICON) S.Icon = D.hIcon;
  if (D.uFlags & NIF_TIP) S.Tip = TipOf(D);
}

} // namespace

void SetShellMessageSink(TShellPostProc NewPost, TShellBroadcastProc NewBroadcast) {
  std::lock_guard lock(SinkMutex);
  PostSink = std::move(NewPost);
  BroadcastSink = std::move(NewBroadcast);
}

void SetIconPixelsProvider(TIconPixelsProvider Provider) {
  std::lock_guard lock(PixelsMutex);
  PixelsProvider = std::move(Provider);
}

bool GetIconPixels(TNotifyIconHandle Icon, TIconPixels& Out) {
  TIconPixelsProvider provider;
  {
    std::lock_guard lock(PixelsMutex);
    provider = PixelsProvider;
  }
  return provider && provider(Icon, Out);
}

// ---------------------------------------------------------------------------------------------
TNotifyIconArea::~TNotifyIconArea() = default;

void TNotifyIconArea::SetHost(std::unique_ptr<TNotifyIconHost> NewHost) {
  FIcons.clear();
  FHost = std::move(NewHost);
  if (FHost) FHost->Attach(this);
}

BOOL TNotifyIconArea::NotifyIcon(DWORD Message, const NOTIFYICONDATA* Data) {
  if (!Data) return 0;
  if (Data->cbSize != NOTIFYICONDATA_V1_SIZE && Data->cbSize != NOTIFYICONDATA_V2_SIZE) return 0;
  TNotifyIconKey key{Data->hWnd, Data->uID};
  auto it = FIcons.find(key);
  switch (Message) {
  case NIM_ADD: {
    if (!FHost || !FHost->Online() || it != FIcons.end()) return 0;
    TNotifyIconState state;
    state.Key = key;
    ApplyFields(state, *Data);
    if (!FHost->AddIcon(state)) return 0;
    FIcons.emplace(key, std::move(state));
    return 1;
  }
  case NIM_MODIFY: {
    if (!FHost || !FHost->Online() || it == FIcons.end()) return 0;
    // Edits a copy, so that a change the host refuses leaves the table entry untouched.
    TNotifyIconState state = it->second;
    ApplyFields(state, *Data);
    if (!FHost->ModifyIcon(state)) return 0;
    it->second = std::move(state);
    return 1;
  }
  case NIM_DELETE: {
    if (it == FIcons.end()) return 0;
    // The entry goes even when the host is offline; key is a local copy and stays valid for
    // RemoveIcon.
    FIcons.erase(it);
    if (FHost && FHost->Online()) FHost->RemoveIcon(key);
    return 1;
  }
  default: return 0;
  }
}

void TNotifyIconArea::HostClicked(const TNotifyIconKey& Key, LPARAM Mouse) {
  auto it = FIcons.find(Key);
  if (it == FIcons.end() || !it->second.CallbackMessage) return;
  Post(Key.Wnd, it->second.CallbackMessage, WPARAM(Key.ID), Mouse);
}

void TNotifyIconArea::HostAppeared() {
  // Emptied before the broadcast, since an icon added again from within it would be refused as a
  // duplicate.
  FIcons.clear();
  Broadcast("TaskbarCreated");
}

void TNotifyIconArea::HostVanished() { FIcons.clear(); }

const TNotifyIconState* TNotifyIconArea::Find(const TNotifyIconKey& Key) const {
  auto it = FIcons.find(Key);
  return it == FIcons.end() ? nullptr : &it->second;
}

TNotifyIconArea& NotifyIconArea() {
  static TNotifyIconArea area;
  static std::once_flag once;
  std::call_once(once, [] { area.SetHost(CreateDBusNotifyIconHost()); });
  return area;
}

BOOL Shell_NotifyIcon(DWORD dwMessage, NOTIFYICONDATA* lpData) {
  return NotifyIconArea().NotifyIcon(dwMessage, lpData);
}
