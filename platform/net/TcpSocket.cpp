/*
 * Implements blocking TCP connections, a non-blocking listener and a poll set over both, using the
 * POSIX socket calls. Every timed wait goes through PollUntil, which measures against a steady
 * clock deadline, so interruptions do not lengthen it. A connection or listener owns its
 * descriptor, with -1 meaning closed, while a socket set only copies descriptor numbers and closes
 * nothing. System failures that are not an expected outcome, such as a peer closing, end in Fail,
 * which throws ESocketError.
 */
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

// Takes the error number as an argument because cleanup between the failed call and this one may
// overwrite errno.
[[noreturn]] void Fail(const char* What, int Error) {
  throw ESocketError(AnsiString(What) + ": " + Utf8ToCp1254(std::strerror(Error)));
}

// Milliseconds left until the deadline, rounded up so that a wait does not end just before it,
// for one poll(); 0 once it has passed. A far deadline takes several polls.
int MillisecondsLeft(TDeadline Deadline) {
  const auto Left =
      std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
  if (Left.count() <= 0) return 0;
  // The cap keeps the value within poll's int. A deadline one hour away, 3600000 ms, is waited for
  // in three polls of 1000000 ms and one of about 600000.
  return Left.count() > 1000000 ? 1000000 : int(Left.count());
}

// Waits for the events of the entries; the number of entries ready, 0 once the deadline passed.
// Interrupted waits resume, and so does a wait that ended at the cap of one poll().
int PollUntil(pollfd* Entries, size_t Count, TDeadline Deadline, const char* What) {
  while (true) {
    // The time left is computed afresh on each round. With the deadline already past the timeout
    // is 0, so poll still looks once and reports sockets that are ready.
    const int Ready = ::poll(Entries, nfds_t(Count), MillisecondsLeft(Deadline));
    if (Ready > 0) return Ready;
    if (Ready == 0) {
      if (std::chrono::steady_clock::now() >= Deadline) return 0;
    } else if (errno != EINTR) {
      Fail(What, errno);
    }
  }
}

// Waits for the events on the handle; false when the deadline passed.
bool WaitFor(int Handle, short Events, TDeadline Deadline, const char* What) {
  pollfd P{Handle, Events, 0};
  return PollUntil(&P, 1, Deadline, What) > 0;
}

// Sockets of the connections: no delay for small records.
void SetNoDelay(int Handle) {
  const int One = 1;
  ::setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
}

void SetBlocking(int Handle, bool Blocking) {
  if (!SetSocketBlocking(Handle, Blocking)) Fail("fcntl", errno);
}

} // namespace

// Returns the getaddrinfo status, 0 for success, and leaves Out untouched on failure. Of several
// addresses the first is taken. NumericOnly makes a host name fail instead of being looked up.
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
  // The current flags are read first so that only O_NONBLOCK changes and the others survive.
  const int Flags = ::fcntl(Handle, F_GETFL);
  return Flags >= 0 &&
         ::fcntl(Handle, F_SETFL, Blocking ? Flags & ~O_NONBLOCK : Flags | O_NONBLOCK) >= 0;
}

TDeadline DeadlineAfter(int Milliseconds) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
}

TTcpConnection::~TTcpConnection() { Close(); }

TTcpConnection::TTcpConnection(TTcpConnection&& Other) noexcept : FHandle(Other.FHandle) {
  // Without this both objects would close the same descriptor, the second time perhaps after the
  // system had reused its number.
  Other.FHandle = -1;
}

TTcpConnection& TTcpConnection::operator=(TTcpConnection&& Other) noexcept {
  // Moving an object onto itself would otherwise close the descriptor it is meant to keep.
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
  // Owns the descriptor from here on, so each Fail below closes it while the exception unwinds.
  TTcpConnection Connection(Handle);
  // Non-blocking mode makes connect return at once with EINPROGRESS, which lets the poll below
  // apply the deadline.
  SetBlocking(Handle, false);
  if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) < 0) {
    if (errno != EINPROGRESS) Fail("connect", errno);
    if (!WaitFor(Handle, POLLOUT, Deadline, "connect")) Fail("connect", ETIMEDOUT);
    // The wait also ends when the attempt fails, so being ready does not prove success. SO_ERROR
    // holds the outcome: 0 when connected, or for example ECONNREFUSED.
    int Error = 0;
    socklen_t Length = sizeof Error;
    if (::getsockopt(Handle, SOL_SOCKET, SO_ERROR, &Error, &Length) < 0) Fail("connect", errno);
    if (Error != 0) Fail("connect", Error);
  }
  // SendAll relies on blocking mode: on a non-blocking descriptor a full send buffer would give
  // EAGAIN, which it reports as a failure.
  SetBlocking(Handle, true);
  SetNoDelay(Handle);
  return Connection;
}

void TTcpConnection::SendAll(std::string_view Bytes) {
  if (FHandle < 0) throw ESocketError("TTcpConnection::SendAll: the connection is not open");
  while (!Bytes.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE signal, which by
    // default ends the process. The system may take only part: if it takes 4 of 10 bytes, the loop
    // goes on with the other 6.
    const ssize_t Sent = ::send(FHandle, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
    if (Sent < 0) {
      if (errno == EINTR) continue;
      Fail("send", errno);
    }
    Bytes.remove_prefix(size_t(Sent));
  }
}

// Does one successful recv at most, so a call appends up to 16384 bytes and a longer message needs
// several calls. Buffer changes only when the result is Data.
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

// The connection's own mode stays blocking for SendAll and Receive: the calls without waiting
// say so per call.
TReceiveStatus TTcpConnection::ReceiveNow(AnsiString& Buffer, size_t MaxBytes) {
  if (FHandle < 0) return TReceiveStatus::Closed;
  // A recv of 0 bytes returns 0, which would be mistaken below for the peer having closed.
  if (MaxBytes == 0) throw ESocketError("TTcpConnection::ReceiveNow: MaxBytes is 0");
  const size_t Before = Buffer.size();
  // The bytes are received straight into the grown tail, then the size is trimmed. With 100 bytes
  // before and 20 received, the buffer ends at 120; every other outcome restores 100.
  Buffer.resize(Before + MaxBytes);
  while (true) {
    const ssize_t Got = ::recv(FHandle, Buffer.data() + Before, MaxBytes, MSG_DONTWAIT);
    if (Got > 0) {
      Buffer.resize(Before + size_t(Got));
      return TReceiveStatus::Data;
    }
    // Saved before the resize below can disturb it. When Got is 0 errno is stale, which is why the
    // tests look at Got first.
    const int Error = errno;
    if (Got < 0 && Error == EINTR) continue;
    Buffer.resize(Before);
    if (Got == 0 || Error == ECONNRESET) return TReceiveStatus::Closed;
    if (Error == EAGAIN || Error == EWOULDBLOCK) return TReceiveStatus::TimedOut;
    Fail("recv", Error);
  }
}

size_t TTcpConnection::SendNow(std::string_view Bytes) {
  if (FHandle < 0) throw ESocketError("TTcpConnection::SendNow: the connection is not open");
  size_t Done = 0;
  while (Done < Bytes.size()) {
    // Keeps offering the rest until the system refuses. If it takes 60000 of 100000 bytes and then
    // reports EAGAIN, the result is 60000 and the caller must offer the rest again later.
    const ssize_t Sent =
        ::send(FHandle, Bytes.data() + Done, Bytes.size() - Done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (Sent >= 0) {
      Done += size_t(Sent);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    Fail("send", errno);
  }
  return Done;
}

void TTcpConnection::Close() {
  if (FHandle >= 0) ::close(FHandle);
  // Makes a second Close harmless, which the destructor and move assignment count on.
  FHandle = -1;
}

TTcpListener::~TTcpListener() { Close(); }

// The listener never blocks in accept: a client that gave up between the wait and the accept
// leaves nothing to take.
void TTcpListener::Listen(Word Port, bool LoopbackOnly, int Backlog) {
  if (FHandle >= 0) throw ESocketError("TTcpListener::Listen: already listening");
  const int Handle = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Handle < 0) Fail("socket", errno);
  // Lets a restarted server bind its port while old connections on it still linger in TIME_WAIT.
  const int One = 1;
  ::setsockopt(Handle, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(Port);
  Address.sin_addr.s_addr = htonl(LoopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof Address) < 0 ||
      ::listen(Handle, Backlog) < 0) {
    // Saved because close may change errno before Fail reports it.
    const int Error = errno;
    ::close(Handle);
    Fail("listen", Error);
  }
  // Reads back the bound address, since with Port 0 only the system knows which port it picked.
  socklen_t Length = sizeof Address;
  if (::getsockname(Handle, reinterpret_cast<sockaddr*>(&Address), &Length) < 0) {
    const int Error = errno;
    ::close(Handle);
    Fail("getsockname", Error);
  }
  // Set only after every step has succeeded, so a failed Listen leaves the object closed and it
  // can be called again.
  FHandle = Handle;
  FPort = ntohs(Address.sin_port);
}

std::optional<TTcpConnection> TTcpListener::Accept(TDeadline Deadline) {
  if (FHandle < 0) throw ESocketError("TTcpListener::Accept: not listening");
  if (!WaitFor(FHandle, POLLIN, Deadline, "accept")) return std::nullopt;
  while (true) {
    // On Linux the accepted socket does not inherit the listener's non-blocking mode, so the
    // connection starts out blocking, as SendAll needs.
    const int Handle = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC);
    if (Handle >= 0) {
      SetNoDelay(Handle);
      return TTcpConnection(Handle);
    }
    if (errno == EINTR) continue;
    // The client left after the wait had seen it, so an empty result can come before the deadline.
    if (errno == ECONNABORTED || errno == EAGAIN) return std::nullopt;
    Fail("accept", errno);
  }
}

std::optional<TTcpConnection> TTcpListener::AcceptNow() {
  if (FHandle < 0) throw ESocketError("TTcpListener::AcceptNow: not listening");
  while (true) {
    const int Handle = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC);
    if (Handle >= 0) {
      SetNoDelay(Handle);
      return TTcpConnection(Handle);
    }
    // The continue cases restart the while loop and Fail never returns, so control does not run
    // past this switch.
    switch (errno) {
    case EINTR:
    case ECONNABORTED: continue; // that client gave up; others may wait behind it
    case EAGAIN:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM: return std::nullopt;
    default: Fail("accept", errno);
    }
  }
}

void TTcpListener::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FPort = 0;
}

// ---- TSocketSet -----------------------------------------------------------------------------

TSocketSet::TSocketSet() = default;
// Defined here because destroying the vector needs the complete pollfd, which the header only
// declares.
TSocketSet::~TSocketSet() = default;

void TSocketSet::Clear() { FEntries.clear(); }

size_t TSocketSet::Count() const { return FEntries.size(); }

size_t TSocketSet::Add(const TTcpListener& Listener) {
  // A closed listener adds -1; poll skips negative descriptors and reports no events for them.
  FEntries.push_back(pollfd{Listener.FHandle, POLLIN, 0});
  return FEntries.size() - 1;
}

size_t TSocketSet::Add(const TTcpConnection& Connection, bool Read, bool Write) {
  // Even with neither flag set, poll still reports errors and hang-ups for the entry.
  short Events = 0;
  if (Read) Events |= POLLIN;
  if (Write) Events |= POLLOUT;
  FEntries.push_back(pollfd{Connection.FHandle, Events, 0});
  return FEntries.size() - 1;
}

size_t TSocketSet::Wait(TDeadline Deadline) {
  for (pollfd& E : FEntries) E.revents = 0;
  // With no entries this simply sleeps until the deadline and returns 0.
  return size_t(PollUntil(FEntries.data(), FEntries.size(), Deadline, "poll"));
}

short TSocketSet::Ready(size_t Index, const char* Call) const {
  if (Index >= FEntries.size())
    throw ESocketError(AnsiString("TSocketSet::") + Call + ": no socket " + std::to_string(Index) +
                       " in the set");
  return FEntries[Index].revents;
}

bool TSocketSet::Readable(size_t Index) const {
  // A hang-up or error counts as readable because a receive then returns at once with the end or
  // the failure.
  return Ready(Index, "Readable") & (POLLIN | POLLHUP | POLLERR | POLLNVAL);
}

// An error reported without POLLOUT does not count here; it shows through Readable.
bool TSocketSet::Writable(size_t Index) const { return Ready(Index, "Writable") & POLLOUT; }
