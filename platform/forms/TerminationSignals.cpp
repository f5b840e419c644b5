#include "platform/forms/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/forms/Forms.h"
#include "platform/user/WinUser.h"

namespace {
int SignalPipe[2] = {-1, -1};
HWND SignalWnd = nullptr;
constexpr UINT CM_TERMINATIONSIGNAL = WM_APP + 0x3E1;

extern "C" void OnTerminationSignal(int Signal) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(Signal);
  ssize_t r = write(SignalPipe[1], &b, 1); // a full pipe already holds a close request
  (void)r;
  errno = saved;
}

// On the GUI thread: drain the pipe (any number of signals is one request), then close the
// main form as its close box would.
struct TSignalSink : TObject {
  void WndProc(TMessage& Message) {
    if (Message.Msg != CM_TERMINATIONSIGNAL) {
      Message.Result = DefWindowProc(SignalWnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    // The watch is armed again when its message is retrieved, so a message may come for bytes
    // an earlier one drained already: only bytes read are a request.
    unsigned char b[64];
    bool signalled = false;
    while (read(SignalPipe[0], b, sizeof b) > 0) signalled = true;
    if (!signalled) return;
    // What the close box's WM_CLOSE does: the close query, OnClose, and for the main form the
    // end of the loop. Without a main form the loop ends at once.
    if (!Application) return;
    if (TCustomForm* main = Application->MainForm()) main->Close();
    else Application->Terminate();
  }
};
TSignalSink Sink;
} // namespace

bool CloseMainFormOnTerminationSignals() {
  if (SignalWnd) return true;
  if (pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  SignalWnd = AllocateHWnd(MakeEvent<&TSignalSink::WndProc>(&Sink));
  if (!SignalWnd || !WatchFd(SignalPipe[0], WATCH_READ, SignalWnd, CM_TERMINATIONSIGNAL)) {
    close(SignalPipe[0]);
    close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
    SignalWnd = nullptr;
    return false;
  }
  struct sigaction sa = {};
  sa.sa_handler = OnTerminationSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &sa, nullptr) == 0 && sigaction(SIGINT, &sa, nullptr) == 0;
}
