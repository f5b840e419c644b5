#include "platform/net/TcpSocket.h"
#include "platform/net/TcpSocket_internal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* What, int Error) {
  throw ESocketError(AnsiString(What) + ": " + Utf8ToCp1254(std::strerror(Error)));
}

// Milliseconds left until the deadline, for poll(); 0 once it has passed.
int MillisecondsLeft(TDeadline Deadline) {
  const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
      Deadline - std::chrono::steady_clock::now());
  if (Left.count() <= 0) return 0;
  return Left.count() > 1000000 ? 1000000 : int(Left.count());
}

// Waits for the events on the handle; false when the deadline passed. Interrupted waits resume.
bool WaitFor(int Handle, short Events, TDeadline Deadline, const char* What) {
  while (true) {
    pollfd P{Handle, Events, 0};
    const int Ready = ::poll(&P, 1, MillisecondsLeft(Deadline));
    if (Ready > 0) return true;
    if (Ready == 0) return false;
    if (errno != EINTR) Fail(What, errno);
  }
}

void SetBlocking(int Handle, bool Blocking) {
  if (!SetSocketBlocking(Handle, Blocking)) Fail("fcntl", errno);
}

} // namespace

int ResolveIPv4(const AnsiString& Host, Word Port, bool NumericOnly, sockaddr_in* Out) {
  addrinfo Hints{};
  Hints.ai_family = AF_INET;
  Hints.ai_socktype = SOCK_STREAM;
  if (NumericOnly) Hints.ai_flags = AI_NUMERICHOST;
  addrinfo* List = nullptr;
  const std::string PortText = std::to_string(Port);
  const int Status = ::getaddrinfo(Cp1254ToUtf8(Host).c_str(), PortText.c_str(), &Hints, &List);
  if (Status != 0) return Status;
  std::memcpy(Out, List->ai_addr, sizeof *Out);
  ::freeaddrinfo(List);
  return 0;
}

bool SetSocketBlocking(int Handle, bool Blocking) {
  const int Flags = ::fcntl(Handle, F_GETFL);
  return Flags >= 0 &&
         ::fcntl(Handle, F_SETFL, Blocking ? Flags & ~O_NONBLOCK : Flags | O_NONBLOCK) >= 0;
}

TDeadline DeadlineAfter(int Milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
}

TTcpConnection::~TTcpConnection() { Close(); }

TTcpConnection::TTcpConnection(TTcpConnection&& Other) noexcept : FHandle(Other.FHandle) {
  Other.FHandle = -1;
}

TTcpConnection& TTcpConnection::operator=(TTcpConnection&& Other) noexcept {
  if (this != &Other) {
    Close();
    FHandle = Other.FHandle;
    Other.FHandle = -1;
  }
  return *this;
}

TTcpConnection TTcpConnection::Connect(const AnsiString& Host, Word Port, TDeadline Deadline) {
  sockaddr_in Address{};
  const int Status = ResolveIPv4(Host, Port, false, &Address);
  if (Status != 0)
    throw ESocketError("getaddrinfo " + Host + ": " + Utf8ToCp1254(::gai_strerror(Status)));

  const int Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Handle < 0) Fail("socket", errno);
  TTcpConnection Connection(Handle);
  SetBlocking(Handle, false);
  if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) < 0) {
    if (errno != EINPROGRESS) Fail("connect", errno);
    if (!WaitFor(Handle, POLLOUT, Deadline, "connect")) Fail("connect", ETIMEDOUT);
    int Error = 0;
    socklen_t Length = sizeof Error;
    if (::getsockopt(Handle, SOL_SOCKET, SO_ERROR, &Error, &Length) < 0) Fail("connect", errno);
    if (Error != 0) Fail("connect", Error);
  }
  SetBlocking(Handle, true);
  const int One = 1;
  ::setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
  return Connection;
}

void TTcpConnection::SendAll(std::string_view Bytes) {
  if (FHandle < 0) throw ESocketError("TTcpConnection::SendAll: the connection is not open");
  while (!Bytes.empty()) {
    const ssize_t Sent = ::send(FHandle, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
    if (Sent < 0) {
      if (errno == EINTR) continue;
      Fail("send", errno);
    }
    Bytes.remove_prefix(size_t(Sent));
  }
}

TReceiveStatus TTcpConnection::Receive(AnsiString& Buffer, TDeadline Deadline) {
  if (FHandle < 0) return TReceiveStatus::Closed;
  if (!WaitFor(FHandle, POLLIN, Deadline, "receive")) return TReceiveStatus::TimedOut;
  char Chunk[16384];
  while (true) {
    const ssize_t Got = ::recv(FHandle, Chunk, sizeof Chunk, 0);
    if (Got > 0) {
      Buffer.append(Chunk, size_t(Got));
      return TReceiveStatus::Data;
    }
    if (Got == 0) return TReceiveStatus::Closed;
    if (errno == EINTR) continue;
    if (errno == ECONNRESET) return TReceiveStatus::Closed;
    Fail("recv", errno);
  }
}

void TTcpConnection::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
}

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Listen(Word Port, bool LoopbackOnly) {
  if (FHandle >= 0) throw ESocketError("TTcpListener::Listen: already listening");
  const int Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Handle < 0) Fail("socket", errno);
  const int One = 1;
  ::setsockopt(Handle, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(Port);
  Address.sin_addr.s_addr = htonl(LoopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) < 0 ||
      ::listen(Handle, 8) < 0) {
    const int Error = errno;
    ::close(Handle);
    Fail("listen", Error);
  }
  socklen_t Length = sizeof Address;
  if (::getsockname(Handle, reinterpret_cast<sockaddr*>(&Address), &Length) < 0) {
    const int Error = errno;
    ::close(Handle);
    Fail("getsockname", Error);
  }
  FHandle = Handle;
  FPort = ntohs(Address.sin_port);
}

std::optional<TTcpConnection> TTcpListener::Accept(TDeadline Deadline) {
  if (FHandle < 0) throw ESocketError("TTcpListener::Accept: not listening");
  if (!WaitFor(FHandle, POLLIN, Deadline, "accept")) return std::nullopt;
  while (true) {
    const int Handle = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC);
    if (Handle >= 0) {
      const int One = 1;
      ::setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
      return TTcpConnection(Handle);
    }
    if (errno == EINTR) continue;
    if (errno == ECONNABORTED || errno == EAGAIN) return std::nullopt;
    Fail("accept", errno);
  }
}

void TTcpListener::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FPort = 0;
}
