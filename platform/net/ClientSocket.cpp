#include "platform/net/ClientSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/net/TcpSocket_internal.h"
#include "platform/user/WinUser.h"

namespace {
// Messages of the hidden window: readiness from the descriptor watcher (WParam the descriptor,
// LParam the WATCH_ bits) and the end of a lookup (WParam the open it belongs to).
constexpr UINT CM_SOCKETMESSAGE = WM_USER + 1;
constexpr UINT CM_LOOKUPCOMPLETE = WM_USER + 3;
constexpr UINT_PTR ConnectTimerId = 1;
// A queue whose sent head grows past this is compacted.
constexpr size_t CompactThreshold = 64 * 1024;
} // namespace

// A lookup's result, shared with the worker that computes it: the socket may close or go away
// before the worker ends, and the worker then only fills a record nobody reads.
struct TCustomWinSocket::TLookup {
  std::mutex Mutex;
  int Code = 0; // 0, or the Windows Sockets code of the failure
  sockaddr_in Addr{};
};

IMPLEMENT_CLASS(TCustomWinSocket, TObject)

TCustomWinSocket::TCustomWinSocket(TClientSocket* AOwner) : FOwner(AOwner) {}

TCustomWinSocket::~TCustomWinSocket() {
  Shutdown();
  if (FWnd) DeallocateHWnd(FWnd);
}

void TCustomWinSocket::EnsureWindow() {
  if (!FWnd) FWnd = AllocateHWnd(MakeEvent<&TCustomWinSocket::WndProc>(this));
}

void TCustomWinSocket::Open(const AnsiString& Host, const AnsiString& Address, Word Port) {
  if (FState != TState::Closed) return;
  EnsureWindow();
  FState = TState::Lookup;
  const unsigned Generation = ++FGeneration;
  // The time-out covers the lookup and the connect.
  SetTimer(FWnd, ConnectTimerId, ClientSocketConnectTimeout, nullptr);
  FOwner->DoLookup();
  if (Generation != FGeneration) return; // the handler closed (or reopened) the socket
  auto Lookup = std::make_shared<TLookup>();
  FLookup = Lookup;
  FRemote = Host.empty() ? Address : Host;
  if (Host.empty()) {
    // A dotted address needs no name server: parsed here, reported like a lookup.
    Lookup->Code = Address.empty()
                       ? WSAHOST_NOT_FOUND
                       : SocketErrorFromLookup(ResolveIPv4(Address, Port, true, &Lookup->Addr));
    PostMessage(FWnd, CM_LOOKUPCOMPLETE, WPARAM(Generation), 0);
    return;
  }
  const HWND Wnd = FWnd;
  try {
    std::thread([Lookup, Host, Port, Wnd, Generation] {
      sockaddr_in Addr{};
      // Mapped here: a failure of the system leaves its number in this thread's errno.
      const int Code = SocketErrorFromLookup(ResolveIPv4(Host, Port, false, &Addr));
      {
        std::lock_guard<std::mutex> Lock(Lookup->Mutex);
        Lookup->Code = Code;
        Lookup->Addr = Addr;
      }
      // A window gone meanwhile drops the message.
      PostMessage(Wnd, CM_LOOKUPCOMPLETE, WPARAM(Generation), 0);
    }).detach();
  } catch (const std::system_error&) {
    Error(eeLookup, WSAENOBUFS, "lookup of " + Host);
  }
}

void TCustomWinSocket::WndProc(TMessage& Message) {
  try {
    switch (Message.Msg) {
    case CM_SOCKETMESSAGE: Readiness(int(Message.WParam), int(Message.LParam)); break;
    case CM_LOOKUPCOMPLETE:
      if (unsigned(Message.WParam) == FGeneration && FState == TState::Lookup) LookupComplete();
      break;
    case WM_TIMER:
      if (Message.WParam == ConnectTimerId) {
        KillTimer(FWnd, ConnectTimerId);
        if (FState == TState::Lookup) Error(eeLookup, WSAETIMEDOUT, "lookup of " + FRemote);
        else if (FState == TState::Connecting)
          Error(eeConnect, WSAETIMEDOUT, "connect to " + FRemote);
      }
      break;
    default: Message.Result = DefWindowProc(FWnd, Message.Msg, Message.WParam, Message.LParam);
    }
  } catch (const EAbort&) {
    // silent
  } catch (...) {
    // A socket event runs from the loop: its handler's failure is reported like any handler's
    // where an application reports them, and goes on to the caller where none does.
    if (!ApplicationHandleException) throw;
    ApplicationHandleException(FOwner);
  }
}

void TCustomWinSocket::LookupComplete() {
  std::shared_ptr<TLookup> Lookup = std::move(FLookup);
  int Code;
  sockaddr_in Addr;
  {
    std::lock_guard<std::mutex> Lock(Lookup->Mutex);
    Code = Lookup->Code;
    Addr = Lookup->Addr;
  }
  if (Code != 0) {
    Error(eeLookup, Code, "lookup of " + FRemote);
    return;
  }
  FState = TState::Connecting;
  const unsigned Generation = FGeneration;
  FOwner->DoConnecting();
  if (Generation != FGeneration) return;
  const int Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Handle < 0) {
    Error(eeConnect, SocketErrorFromErrno(errno), "socket");
    return;
  }
  FHandle = Handle;
  const int One = 1;
  ::setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
  if (::connect(Handle, reinterpret_cast<const sockaddr*>(&Addr), sizeof Addr) < 0 &&
      errno != EINPROGRESS) {
    Error(eeConnect, SocketErrorFromErrno(errno), "connect to " + FRemote);
    return;
  }
  // Established or not, the outcome is read when the socket turns writable.
  Watch();
}

void TCustomWinSocket::Watch() {
  int Events = 0;
  if (FState == TState::Connecting) Events = WATCH_WRITE;
  else if (FState == TState::Connected)
    Events = WATCH_READ | (FSendQueue.size() > FSendOffset ? WATCH_WRITE : 0);
  if (Events == FWatched || FHandle < 0) return;
  FWatched = Events;
  WatchFd(FHandle, Events, FWnd, CM_SOCKETMESSAGE);
}

void TCustomWinSocket::ConnectDone() {
  int Code = 0;
  socklen_t Length = sizeof Code;
  if (::getsockopt(FHandle, SOL_SOCKET, SO_ERROR, &Code, &Length) < 0) Code = errno;
  if (Code != 0) {
    Error(eeConnect, SocketErrorFromErrno(Code), "connect to " + FRemote);
    return;
  }
  KillTimer(FWnd, ConnectTimerId);
  FState = TState::Connected;
  Watch();
  const unsigned Generation = FGeneration;
  FOwner->DoConnect();
  // The socket can take data now; with a tail queued by OnConnect, OnWrite waits for it to go.
  if (Generation == FGeneration && FSendQueue.size() == FSendOffset) FOwner->DoWrite();
}

void TCustomWinSocket::Readiness(int Fd, int Bits) {
  if (Fd != FHandle || FHandle < 0) return; // a registration of an earlier connection
  if (FState == TState::Connecting) {
    ConnectDone();
    return;
  }
  if (FState != TState::Connected) return;
  const unsigned Generation = FGeneration;
  if ((Bits & WATCH_WRITE) && FSendQueue.size() > FSendOffset) {
    if (!FlushQueue() || Generation != FGeneration) return;
    if (FSendQueue.empty()) {
      FOwner->DoWrite();
      if (Generation != FGeneration) return;
    }
  }
  if (!(Bits & (WATCH_READ | WATCH_HANGUP | WATCH_ERROR))) return;
  // The watcher polls again as soon as this message was taken, so a batch the handler is still
  // reading may be announced twice: a look at the socket tells data, end and nothing apart.
  char Byte;
  const ssize_t Got = ::recv(FHandle, &Byte, 1, MSG_PEEK);
  if (Got > 0) {
    FOwner->DoRead();
  } else if (Got == 0) {
    Shutdown();
    FOwner->DoDisconnect();
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    Error(eeDisconnect, SocketErrorFromErrno(errno), "receive from " + FRemote);
  }
}

bool TCustomWinSocket::FlushQueue() {
  while (FSendQueue.size() > FSendOffset) {
    const ssize_t Sent = ::send(FHandle, FSendQueue.data() + FSendOffset,
                                FSendQueue.size() - FSendOffset, MSG_NOSIGNAL);
    if (Sent >= 0) {
      FSendOffset += size_t(Sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    Error(eeSend, SocketErrorFromErrno(errno), "send to " + FRemote);
    return false;
  }
  if (FSendOffset == FSendQueue.size()) {
    FSendQueue.clear();
    FSendOffset = 0;
  } else if (FSendOffset > CompactThreshold && FSendOffset > FSendQueue.size() / 2) {
    FSendQueue.erase(0, FSendOffset);
    FSendOffset = 0;
  }
  Watch();
  return true;
}

int TCustomWinSocket::SendBuf(const void* Buf, int Count) {
  if (FState != TState::Connected || !Buf || Count <= 0) return 0;
  // Behind a queued tail the bytes wait their turn; otherwise the system takes what it can.
  FSendQueue.append(static_cast<const char*>(Buf), size_t(Count));
  if (FSendQueue.size() - FSendOffset > size_t(Count)) return Count;
  return FlushQueue() ? Count : -1;
}

int TCustomWinSocket::SendText(const AnsiString& Text) {
  return SendBuf(Text.data(), int(Text.size()));
}

int TCustomWinSocket::ReceiveLength() {
  if (FState != TState::Connected) return 0;
  int Waiting = 0;
  if (::ioctl(FHandle, FIONREAD, &Waiting) < 0) return 0;
  return Waiting;
}

int TCustomWinSocket::ReceiveBuf(void* Buf, int Count) {
  if (Count == -1) return ReceiveLength();
  if (FState != TState::Connected || !Buf || Count <= 0) return 0;
  for (;;) {
    const ssize_t Got = ::recv(FHandle, Buf, size_t(Count), 0);
    if (Got >= 0) return int(Got); // 0 at the end: the watcher reports the disconnect
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    Error(eeReceive, SocketErrorFromErrno(errno), "receive from " + FRemote);
    return -1;
  }
}

AnsiString TCustomWinSocket::ReceiveText() {
  // What is waiting now, no more: a peer that keeps sending cannot hold the reader here.
  AnsiString Text(size_t(ReceiveLength()), '\0');
  size_t Filled = 0;
  while (Filled < Text.size()) {
    const int Got = ReceiveBuf(Text.data() + Filled, int(Text.size() - Filled));
    if (Got <= 0) break;
    Filled += size_t(Got);
  }
  Text.resize(Filled);
  return Text;
}

void TCustomWinSocket::Close() {
  if (FState == TState::Closed) return;
  Shutdown();
  if (!FOwner->ComponentState().Contains(csDestroying)) FOwner->DoDisconnect();
}

void TCustomWinSocket::Shutdown() {
  ++FGeneration;
  if (FWnd) KillTimer(FWnd, ConnectTimerId);
  if (FHandle >= 0) {
    UnwatchFd(FHandle);
    ::close(FHandle);
    FHandle = -1;
  }
  FWatched = 0;
  FSendQueue.clear();
  FSendOffset = 0;
  FLookup.reset();
  FState = TState::Closed;
}

void TCustomWinSocket::Error(TErrorEvent ErrorEvent, int ErrorCode, const AnsiString& Operation) {
  Shutdown();
  Integer Code = ErrorCode;
  try {
    FOwner->DoError(ErrorEvent, Code);
  } catch (const EAbort&) {
    return;
  }
  if (Code != 0)
    throw ESocketError("Socket error " + std::to_string(Code) + ": " + SocketErrorText(Code) +
                       ", on " + Operation);
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TClientSocket, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Active, false)
  PUBLISH_PROPERTY(Address)
  PUBLISH_PROPERTY(Host)
  PUBLISH_PROPERTY_DEFAULT(Port, 0)
  PUBLISH_PROPERTY(OnLookup)
  PUBLISH_PROPERTY(OnConnecting)
  PUBLISH_PROPERTY(OnConnect)
  PUBLISH_PROPERTY(OnDisconnect)
  PUBLISH_PROPERTY(OnRead)
  PUBLISH_PROPERTY(OnWrite)
  PUBLISH_PROPERTY(OnError)
END_PUBLISHED(TClientSocket, TComponent)

TClientSocket::TClientSocket(TComponent* AOwner)
    : TComponent(AOwner), FSocket(new TCustomWinSocket(this)) {}

TClientSocket::~TClientSocket() { FSocket.reset(); }

bool TClientSocket::Active() const { return FSocket->FState != TCustomWinSocket::TState::Closed; }

void TClientSocket::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = Value; // opened by Loaded, once every property is read
    return;
  }
  if (Value) FSocket->Open(FHost, FAddress, FPort);
  else FSocket->Close();
}

void TClientSocket::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) SetActive(true);
}

void TClientSocket::DoLookup() {
  if (FOnLookup) FOnLookup(this, FSocket.get());
}
void TClientSocket::DoConnecting() {
  if (FOnConnecting) FOnConnecting(this, FSocket.get());
}
void TClientSocket::DoConnect() {
  if (FOnConnect) FOnConnect(this, FSocket.get());
}
void TClientSocket::DoDisconnect() {
  if (FOnDisconnect) FOnDisconnect(this, FSocket.get());
}
void TClientSocket::DoRead() {
  if (FOnRead) FOnRead(this, FSocket.get());
}
void TClientSocket::DoWrite() {
  if (FOnWrite) FOnWrite(this, FSocket.get());
}
void TClientSocket::DoError(TErrorEvent ErrorEvent, Integer& ErrorCode) {
  if (FOnError) FOnError(this, FSocket.get(), ErrorEvent, ErrorCode);
}
