#pragma once
// A small blocking TCP layer for tools and tests: a listener that accepts with a deadline and a
// connection that sends everything and receives with a deadline. Failures of the system become
// ESocketError carrying the system's message. The GUI client's event-driven socket is a separate
// class; this one never touches the message loop.

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/net/SocketError.h"
#include "platform/rtl/System.h"

using TDeadline = std::chrono::steady_clock::time_point;

// A deadline the given number of milliseconds from now.
TDeadline DeadlineAfter(int Milliseconds);

enum class TReceiveStatus {
  Data,     // bytes were appended
  TimedOut, // the deadline passed with nothing to read
  Closed    // the peer closed the connection (or it was closed here)
};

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
  // Sends every byte; raises ESocketError when the connection fails or is not open.
  void SendAll(std::string_view Bytes);
  // Appends what is waiting (at least one byte) to Buffer, waiting until the deadline.
  TReceiveStatus Receive(AnsiString& Buffer, TDeadline Deadline);
  void Close();

private:
  friend class TTcpListener;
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
  // when LoopbackOnly is false.
  void Listen(Word Port, bool LoopbackOnly = true);
  bool Listening() const { return FHandle >= 0; }
  Word Port() const { return FPort; }
  // The next client, or nothing when the deadline passed first.
  std::optional<TTcpConnection> Accept(TDeadline Deadline);
  void Close();

private:
  int FHandle = -1;
  Word FPort = 0;
};
