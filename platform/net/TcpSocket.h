#pragma once
// A small TCP layer for tools and tests: a listener that accepts with a deadline and a
// connection that sends everything and receives with a deadline; for a server that serves many
// clients on one thread, the same calls without waiting (AcceptNow, ReceiveNow, SendNow) and one
// wait over several sockets (TSocketSet). Failures of the system become ESocketError carrying
// the system's message. The GUI client's event-driven socket is a separate class; this one never
// touches the message loop.

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/net/SocketError.h"
#include "platform/rtl/System.h"

using TDeadline = std::chrono::steady_clock::time_point;

// A deadline the given number of milliseconds from now.
TDeadline DeadlineAfter(int Milliseconds);

enum class TReceiveStatus {
  Data,     // bytes were appended
  TimedOut, // the deadline passed with nothing to read (ReceiveNow: nothing is waiting)
  Closed    // the peer closed or reset the connection (or it was closed here)
};

struct pollfd;

class TTcpConnection {
public:
  TTcpConnection() = default; // not connected
  ~TTcpConnection();
  TTcpConnection(TTcpConnection&& Other) noexcept;
  TTcpConnection& operator=(TTcpConnection&& Other) noexcept;
  TTcpConnection(const TTcpConnection&) = delete;
  TTcpConnection& operator=(const TTcpConnection&) = delete;

  // Connects to a dotted IPv4 address or a host name, giving up at the deadline. The name lookup
  // itself is not bounded by the deadline; a dotted address needs none.
  static TTcpConnection Connect(const AnsiString& Host, Word Port, TDeadline Deadline);

  bool Connected() const { return FHandle >= 0; }
  // The descriptor, for the message loop's descriptor watcher; -1 when not connected. It stays
  // owned by this connection.
  int Handle() const { return FHandle; }
  // Sends every byte; raises ESocketError when the connection fails or is not open.
  void SendAll(std::string_view Bytes);
  // Appends what is waiting (at least one byte) to Buffer, waiting until the deadline.
  TReceiveStatus Receive(AnsiString& Buffer, TDeadline Deadline);
  // The calls without waiting. ReceiveNow appends what is waiting, at most MaxBytes (at least
  // one), to Buffer; TimedOut when nothing is. SendNow gives the system as much of Bytes as it
  // takes now and returns how much that was (0 when its buffer is full); it raises ESocketError
  // when the connection failed (the peer went away) or is not open.
  TReceiveStatus ReceiveNow(AnsiString& Buffer, size_t MaxBytes = 16384);
  size_t SendNow(std::string_view Bytes);
  void Close();

private:
  friend class TTcpListener;
  friend class TSocketSet;
  explicit TTcpConnection(int Handle) : FHandle(Handle) {}
  int FHandle = -1;
};

class TTcpListener {
public:
  TTcpListener() = default;
  ~TTcpListener();
  TTcpListener(const TTcpListener&) = delete;
  TTcpListener& operator=(const TTcpListener&) = delete;

  // Listens on the port (0: one the system picks) of the loopback address, or of every address
  // when LoopbackOnly is false. Backlog: the clients the system keeps waiting to be accepted.
  void Listen(Word Port, bool LoopbackOnly = true, int Backlog = 8);
  bool Listening() const { return FHandle >= 0; }
  Word Port() const { return FPort; }
  // The next client, or nothing when the deadline passed first.
  std::optional<TTcpConnection> Accept(TDeadline Deadline);
  // The next client without waiting, or nothing when none waits. Nothing as well while the
  // process has no descriptor or memory to spare: the client then stays waiting in the backlog
  // until some is freed, and a server goes on serving the clients it has.
  std::optional<TTcpConnection> AcceptNow();
  void Close();

private:
  friend class TSocketSet;
  int FHandle = -1;
  Word FPort = 0;
};

// Several sockets waited for at once. A server that serves many clients on one thread adds its
// listener and its connections, waits, then asks each socket what it can do without blocking.
// Index: the position of a socket in the order of the Add calls since the last Clear. A socket
// that is not open may be added; it is never ready. The sockets must stay open (or stay closed)
// until the last Readable or Writable about them.
class TSocketSet {
public:
  TSocketSet();
  ~TSocketSet();
  TSocketSet(const TSocketSet&) = delete;
  TSocketSet& operator=(const TSocketSet&) = delete;

  void Clear();
  size_t Count() const;
  // A listener, waited for a client to accept; returns its index.
  size_t Add(const TTcpListener& Listener);
  // A connection, waited for bytes to receive (Read) and for room to send (Write); returns its
  // index. A connection its peer reset is readable whatever was asked for.
  size_t Add(const TTcpConnection& Connection, bool Read, bool Write);

  // Waits until a socket is ready or the deadline passes, and returns the number of sockets
  // ready (0: the deadline passed; a deadline already passed just looks). A wait interrupted by
  // a signal resumes. Raises ESocketError when the system refuses the wait.
  size_t Wait(TDeadline Deadline);
  // After Wait: a receive (AcceptNow for a listener) would not wait: bytes or a client are
  // waiting, or the peer closed, or there is a failure to report.
  bool Readable(size_t Index) const;
  // After Wait: SendNow would take some bytes now.
  bool Writable(size_t Index) const;

private:
  short Ready(size_t Index, const char* Call) const;
  std::vector<pollfd> FEntries; // complete in TcpSocket.cpp, where every member is defined
};
