#pragma once
// The non-blocking client socket component. Opening resolves the host on a worker thread and
// connects without blocking; the outcome and every later change (data arrived, room to write,
// peer closed, failure) arrive as events on the GUI thread, delivered through the socket's hidden
// utility window from the message loop's descriptor watcher.
//
// Events, in their order for one connection: OnLookup (inside Open, before the lookup),
// OnConnecting (address known, connect starting), OnConnect, OnWrite (the socket can take data),
// then OnRead per arrival batch and OnWrite each time a queued tail has gone out; OnDisconnect
// when the peer or Close ends the connection, or OnError instead when it fails. After
// OnDisconnect or OnError the socket is closed (Active False), so Active := True connects afresh.
//
// OnError gets the error as a Windows Sockets code; a code the handler leaves non-zero raises
// ESocketError (through the application's exception handler when the failure was found by the
// message loop), a handler raising EAbort silences both.

#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/net/SocketError.h"
#include "platform/user/Messages.h"

class TClientSocket;

enum TErrorEvent { eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept, eeLookup };
DECLARE_ENUM_TYPEINFO(TErrorEvent, eeGeneral, eeSend, eeReceive, eeConnect, eeDisconnect, eeAccept,
                      eeLookup)

// How long an open may take from the lookup to the established connection, in milliseconds of
// the clock; past it the open fails with WSAETIMEDOUT.
constexpr UINT ClientSocketConnectTimeout = 20000;

// The connection a TClientSocket holds. Belongs to the GUI thread.
class TCustomWinSocket : public TObject {
  DECLARE_CLASS(TCustomWinSocket, TObject)
public:
  ~TCustomWinSocket() override;

  // True from OnConnect until the connection ends.
  bool Connected() const { return FState == TState::Connected; }
  int SocketHandle() const { return FHandle; }

  // Sends every byte: what the system does not take at once is queued and goes out, in order,
  // when the socket becomes writable. Returns Count, or 0 without sending when not connected.
  // A failure of the connection reports eeSend (and closes the socket).
  int SendBuf(const void* Buf, int Count);
  int SendText(const AnsiString& Text);
  // Bytes waiting to be read.
  int ReceiveLength();
  // Reads up to Count waiting bytes into Buf; the number read (0: nothing waiting). Count -1
  // returns ReceiveLength without reading.
  int ReceiveBuf(void* Buf, int Count);
  // Every byte waiting, as one text (the bytes are Windows-1254 text as they stand).
  AnsiString ReceiveText();
  // Ends the connection (OnDisconnect when it was open); nothing when closed.
  void Close();

private:
  friend class TClientSocket;
  enum class TState { Closed, Lookup, Connecting, Connected };
  struct TLookup;

  explicit TCustomWinSocket(TClientSocket* AOwner);
  void Open(const AnsiString& Host, const AnsiString& Address, Word Port);
  void WndProc(TMessage& Message);
  void LookupComplete();
  void Readiness(int Fd, int Bits);
  void ConnectDone();
  // Sends from the queue until the system takes no more; false when the connection failed.
  bool FlushQueue();
  void Watch();
  // Closes the descriptor and forgets the connection, without events.
  void Shutdown();
  // Closes, then OnError; a code left non-zero raises ESocketError, EAbort is swallowed.
  void Error(TErrorEvent ErrorEvent, int ErrorCode, const AnsiString& Operation);
  void EnsureWindow();

  TClientSocket* FOwner;
  HWND FWnd = nullptr;
  int FHandle = -1;
  TState FState = TState::Closed;
  unsigned FGeneration = 0; // counts opens and closes: late lookups and timers are recognised
  std::shared_ptr<TLookup> FLookup;
  AnsiString FRemote;     // the host or address being opened, for messages
  std::string FSendQueue; // the unsent tail, in order, from FSendOffset on
  size_t FSendOffset = 0;
  int FWatched = 0; // the WATCH_ bits registered with the watcher
};

using TSocketNotifyEvent = TEvent<void(TObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent = TEvent<void(TObject* Sender, TCustomWinSocket* Socket,
                                      TErrorEvent ErrorEvent, Integer& ErrorCode)>;

class TClientSocket : public TComponent {
  DECLARE_CLASS(TClientSocket, TComponent)
public:
  explicit TClientSocket(TComponent* AOwner);
  ~TClientSocket() override;

  // The server: Host (a name or dotted address, resolved when opening) or, when Host is empty,
  // Address (a dotted address).
  const AnsiString& Host() const { return FHost; }
  void SetHost(const AnsiString& Value) { FHost = Value; }
  const AnsiString& Address() const { return FAddress; }
  void SetAddress(const AnsiString& Value) { FAddress = Value; }
  Word Port() const { return FPort; }
  void SetPort(Word Value) { FPort = Value; }

  // True while opening or open. True starts an open (nothing when already active); False closes.
  bool Active() const;
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  TCustomWinSocket* Socket() const { return FSocket.get(); }

  TSocketNotifyEvent OnLookup() const { return FOnLookup; }
  void SetOnLookup(TSocketNotifyEvent Value) { FOnLookup = Value; }
  TSocketNotifyEvent OnConnecting() const { return FOnConnecting; }
  void SetOnConnecting(TSocketNotifyEvent Value) { FOnConnecting = Value; }
  TSocketNotifyEvent OnConnect() const { return FOnConnect; }
  void SetOnConnect(TSocketNotifyEvent Value) { FOnConnect = Value; }
  TSocketNotifyEvent OnDisconnect() const { return FOnDisconnect; }
  void SetOnDisconnect(TSocketNotifyEvent Value) { FOnDisconnect = Value; }
  TSocketNotifyEvent OnRead() const { return FOnRead; }
  void SetOnRead(TSocketNotifyEvent Value) { FOnRead = Value; }
  TSocketNotifyEvent OnWrite() const { return FOnWrite; }
  void SetOnWrite(TSocketNotifyEvent Value) { FOnWrite = Value; }
  TSocketErrorEvent OnError() const { return FOnError; }
  void SetOnError(TSocketErrorEvent Value) { FOnError = Value; }

protected:
  void Loaded() override;
  virtual void DoLookup();
  virtual void DoConnecting();
  virtual void DoConnect();
  virtual void DoDisconnect();
  virtual void DoRead();
  virtual void DoWrite();
  virtual void DoError(TErrorEvent ErrorEvent, Integer& ErrorCode);

private:
  friend class TCustomWinSocket;
  AnsiString FHost;
  AnsiString FAddress;
  Word FPort = 0;
  bool FStreamedActive = false;
  std::unique_ptr<TCustomWinSocket> FSocket;
  TSocketNotifyEvent FOnLookup, FOnConnecting, FOnConnect, FOnDisconnect, FOnRead, FOnWrite;
  TSocketErrorEvent FOnError;
};
