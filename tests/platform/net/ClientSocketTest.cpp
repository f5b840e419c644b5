#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/net/ClientSocket.h"
#include "platform/net/TcpSocket.h"
#include "platform/rtl/Clock.h"
#include "platform/user/WinUser.h"
#include "platform/user/WinUser_internal.h"
#include "tests/support/Pump.h"

namespace {

// Records the socket's events as a trace and does what a test asks in its handlers.
class TRecorder : public TObject {
public:
  std::vector<std::string> Trace;
  AnsiString Received;
  int EmptyReads = 0;
  // OnRead: by default everything waiting is taken.
  std::function<void(TCustomWinSocket*)> ReadAction = [this](TCustomWinSocket* S) {
    const AnsiString Text = S->ReceiveText();
    if (Text.empty()) ++EmptyReads;
    Received += Text;
  };
  // OnError: the code the handler leaves (0 = handled); Abort raises EAbort instead.
  Integer ErrorReply = 0;
  bool AbortOnError = false;
  std::function<void()> DisconnectAction;

  void Lookup(TObject*, TCustomWinSocket*) { Trace.push_back("lookup"); }
  void Connecting(TObject*, TCustomWinSocket*) { Trace.push_back("connecting"); }
  void Connect(TObject*, TCustomWinSocket*) { Trace.push_back("connect"); }
  void Disconnect(TObject*, TCustomWinSocket*) {
    Trace.push_back("disconnect");
    if (DisconnectAction) DisconnectAction();
  }
  void Read(TObject*, TCustomWinSocket* S) {
    Trace.push_back("read");
    ReadAction(S);
  }
  void Write(TObject*, TCustomWinSocket*) { Trace.push_back("write"); }
  void Error(TObject*, TCustomWinSocket*, TErrorEvent E, Integer& Code) {
    Trace.push_back("error " + std::to_string(int(E)) + " " + std::to_string(Code));
    if (AbortOnError) Abort();
    Code = ErrorReply;
  }
  void HandleException(TObject* Sender) {
    try {
      throw;
    } catch (const Exception& E) {
      Handled.push_back(std::string(E.ClassName()) + ": " + E.what());
      HandledSender = Sender;
    }
  }
  std::vector<std::string> Handled;
  TObject* HandledSender = nullptr;

  // The trace without repeated "read" entries (how many batches arrive is the system's choice).
  std::vector<std::string> Collapsed() const {
    std::vector<std::string> Out;
    for (const std::string& T : Trace)
      if (Out.empty() || T != "read" || Out.back() != "read") Out.push_back(T);
    return Out;
  }
};

using TTrace = std::vector<std::string>;

class ClientSocketTest : public ::testing::Test {
protected:
  TRecorder Rec;
  TTcpListener Listener;
  std::unique_ptr<TClientSocket> Client;

  void SetUp() override {
    detail::ResetForTests();
    Listener.Listen(0);
    Client = std::make_unique<TClientSocket>(nullptr);
    Client->SetOnLookup(MakeEvent<&TRecorder::Lookup>(&Rec));
    Client->SetOnConnecting(MakeEvent<&TRecorder::Connecting>(&Rec));
    Client->SetOnConnect(MakeEvent<&TRecorder::Connect>(&Rec));
    Client->SetOnDisconnect(MakeEvent<&TRecorder::Disconnect>(&Rec));
    Client->SetOnRead(MakeEvent<&TRecorder::Read>(&Rec));
    Client->SetOnWrite(MakeEvent<&TRecorder::Write>(&Rec));
    Client->SetOnError(MakeEvent<&TRecorder::Error>(&Rec));
  }
  void TearDown() override {
    Client.reset();
    ApplicationHandleException = nullptr;
    detail::ResetForTests();
  }

  // Dispatches what is queued now (late readiness, stale lookups), a bounded number.
  void Drain() { PumpPending(1000); }

  void OpenLoopback() {
    Client->SetAddress("127.0.0.1");
    Client->SetPort(Listener.Port());
    Client->SetActive(true);
  }
  // The server's end of the next connection; the loop runs meanwhile, since the client only
  // connects once its lookup result was dispatched.
  std::optional<TTcpConnection> Accept() {
    std::optional<TTcpConnection> Server;
    EXPECT_TRUE(PumpUntil([&] {
      Server = Listener.Accept(DeadlineAfter(0));
      return Server.has_value();
    }));
    return Server;
  }
  // Opens to the listener and returns the server's end once the client saw OnConnect.
  TTcpConnection Connect() {
    OpenLoopback();
    std::optional<TTcpConnection> Server = Accept();
    EXPECT_TRUE(PumpUntil([&] { return Client->Socket()->Connected(); }));
    return Server ? std::move(*Server) : TTcpConnection();
  }
};

// ---------------------------------------------------------------------------------------------
// Opening and the order of events

TEST_F(ClientSocketTest, HostOrAddressSelectTheServerAndEventsComeInOrder) {
  struct TCase {
    const char* Host;
    const char* Address;
  } Cases[] = {
      {"", "127.0.0.1"},          // the address when no host is set
      {"localhost", ""},          // a name resolved by the worker
      {"127.0.0.1", "192.0.2.1"}, // the host wins over the address
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Host) + "|" + C.Address);
    Rec.Trace.clear();
    Client->SetHost(C.Host);
    Client->SetAddress(C.Address);
    Client->SetPort(Listener.Port());
    Client->SetActive(true);
    // OnLookup comes inside the call; the rest from the message loop.
    EXPECT_EQ(Rec.Trace, TTrace{"lookup"});
    EXPECT_TRUE(Client->Active());
    EXPECT_FALSE(Client->Socket()->Connected());
    Client->SetActive(true); // already active: nothing
    std::optional<TTcpConnection> Server = Accept();
    ASSERT_TRUE(Server.has_value());
    ASSERT_TRUE(PumpUntil([&] { return Client->Socket()->Connected(); }));
    EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "connect", "write"}));
    Client->Close();
    EXPECT_FALSE(Client->Active());
    EXPECT_EQ(Rec.Trace.back(), "disconnect");
    AnsiString Rest;
    EXPECT_EQ(Server->Receive(Rest, DeadlineAfter(10000)), TReceiveStatus::Closed);
  }
}

TEST_F(ClientSocketTest, SendsAndReceivesUntilThePeerCloses) {
  TTcpConnection Server = Connect();
  const AnsiString Record =
      "kulsifre\x01"
      "Ay\xFE"
      "e\x01 \x02\xF4\xF4\xF4";
  EXPECT_EQ(Client->Socket()->SendText(Record), int(Record.size()));
  AnsiString Got;
  while (Got.size() < Record.size())
    ASSERT_EQ(Server.Receive(Got, DeadlineAfter(10000)), TReceiveStatus::Data);
  EXPECT_EQ(Got, Record);

  const AnsiString Reply = "haklar\x01\xDE\xFD\x01";
  Server.SendAll(Reply);
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received.size() >= Reply.size(); }));
  EXPECT_EQ(Rec.Received, Reply);
  EXPECT_EQ(Client->Socket()->ReceiveLength(), 0);

  // Bytes sent right before the close are read before the disconnect is reported.
  Server.SendAll("pong");
  Server.Close();
  ASSERT_TRUE(PumpUntil([&] { return !Client->Active(); }));
  EXPECT_EQ(Rec.Received, Reply + "pong");
  EXPECT_EQ(Rec.Collapsed(),
            (TTrace{"lookup", "connecting", "connect", "write", "read", "disconnect"}));
  EXPECT_EQ(Rec.EmptyReads, 0);
  // Closed: nothing is sent and nothing is reported.
  EXPECT_FALSE(Client->Socket()->Connected());
  EXPECT_EQ(Client->Socket()->SendText("ping\xF4\xF4\xF4"), 0);
  EXPECT_EQ(Client->Socket()->ReceiveText(), "");
  Drain();
  EXPECT_EQ(Rec.Trace.back(), "disconnect");
}

TEST_F(ClientSocketTest, NothingIsSentBeforeTheConnection) {
  EXPECT_EQ(Client->Socket()->SendText("ping"), 0);
  OpenLoopback();
  EXPECT_EQ(Client->Socket()->SendText("early"), 0); // still looking up
  std::optional<TTcpConnection> Server = Accept();
  ASSERT_TRUE(Server);
  ASSERT_TRUE(PumpUntil([&] { return Client->Socket()->Connected(); }));
  Client->Socket()->SendText("late");
  AnsiString Got;
  while (Got.size() < 4)
    ASSERT_EQ(Server->Receive(Got, DeadlineAfter(10000)), TReceiveStatus::Data);
  EXPECT_EQ(Got, "late"); // the early text never went out
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(ClientSocketTest, TenThousandRecordsArriveInOrder) {
  TTcpConnection Server = Connect();
  constexpr int Count = 10000;
  AnsiString Expected;
  for (int I = 0; I < Count; ++I) Expected += "enerjial\x01" + std::to_string(I) + "\x01";
  // Written in small pieces by another thread, so that they arrive in many batches.
  std::thread Writer([&] {
    for (size_t At = 0; At < Expected.size(); At += 700)
      Server.SendAll(std::string_view(Expected).substr(At, 700));
  });
  const bool Done = PumpUntil([&] { return Rec.Received.size() >= Expected.size(); });
  Writer.join();
  ASSERT_TRUE(Done);
  EXPECT_EQ(Rec.Received, Expected);
  EXPECT_EQ(Rec.EmptyReads, 0);
}

TEST_F(ClientSocketTest, UnreadBytesRaiseAnotherRead) {
  TTcpConnection Server = Connect();
  int Reads = 0;
  Rec.ReadAction = [&](TCustomWinSocket* S) {
    ++Reads;
    EXPECT_EQ(S->ReceiveBuf(nullptr, -1), S->ReceiveLength());
    char Byte;
    if (S->ReceiveBuf(&Byte, 1) == 1) Rec.Received += Byte;
  };
  Server.SendAll("abc");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received.size() == 3; }));
  Drain();
  EXPECT_EQ(Rec.Received, "abc");
  EXPECT_EQ(Reads, 3);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(ClientSocketTest, LargeSendsCompleteThroughPartialWritesInOrder) {
  TTcpConnection Server = Connect();
  // Loopback buffers take a few MiB before a send comes back short, so eight sends of 1 MiB
  // each, while the peer is not reading: the system takes a part, the rest is queued.
  std::string Expected;
  for (int Block = 0; Block < 8; ++Block) {
    std::string Big(1 << 20, '\0');
    for (size_t I = 0; I < Big.size(); ++I) Big[I] = char(((I * 131) >> 3) + Block);
    EXPECT_EQ(Client->Socket()->SendText(Big), int(Big.size()));
    Expected += Big;
  }
  EXPECT_EQ(Client->Socket()->SendText("tail"), 4); // behind the queued part
  Expected += "tail";
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "connect", "write"}));
  AnsiString Got;
  // The peer reads one piece per turn of the loop.
  ASSERT_TRUE(PumpUntil([&] {
    Server.Receive(Got, DeadlineAfter(0));
    return Got.size() >= Expected.size();
  }));
  EXPECT_TRUE(Got == Expected) << "got " << Got.size() << " bytes";
  // OnWrite again once the queued part went out.
  ASSERT_TRUE(PumpUntil([&] { return Rec.Trace.size() == 5; }));
  EXPECT_EQ(Rec.Trace.back(), "write");
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(ClientSocketTest, FailuresReportTheirCodesAndAReconnectSucceeds) {
  TTcpListener Gone;
  Gone.Listen(0);
  const Word ClosedPort = Gone.Port();
  Gone.Close();
  struct TCase {
    const char* Name;
    const char* Host;
    const char* Address;
    Word Port;
    TTrace Trace;
  } Cases[] = {
      {"refused", "", "127.0.0.1", ClosedPort, {"lookup", "connecting", "error 3 10061"}},
      {"unknown host", "nosuchhost.invalid", "", 1, {"lookup", "error 6 11001"}},
      {"bad address", "", "127.0.0.300", 1, {"lookup", "error 6 11001"}},
      {"no server named", "", "", 1, {"lookup", "error 6 11001"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Rec.Trace.clear();
    Client->SetHost(C.Host);
    Client->SetAddress(C.Address);
    Client->SetPort(C.Port);
    Client->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return !Client->Active(); }));
    // Where no name server answers, the lookup can only report that it could not ask.
    if (std::string(C.Name) == "unknown host" && Rec.Trace.back() == "error 6 11002")
      Rec.Trace.back() = "error 6 11001";
    EXPECT_EQ(Rec.Trace, C.Trace);
    EXPECT_FALSE(Client->Socket()->Connected());
  }
  // Closed after the error: Active := True opens afresh.
  Rec.Trace.clear();
  Client->SetHost("");
  TTcpConnection Server = Connect();
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "connect", "write"}));
  Server.SendAll("x");
  ASSERT_TRUE(PumpUntil([&] { return Rec.Received == "x"; }));
}

TEST_F(ClientSocketTest, SendingToAClosedPeerReportsASendError) {
  TTcpConnection Server = Connect();
  Server.Close();
  // Without the loop running the close is not seen yet: a send finds it (the peer answers the
  // first bytes with a reset). Handled by OnError, nothing is raised.
  for (int I = 0; I < 1000 && Client->Active(); ++I) Client->Socket()->SendText("ping\xF4\xF4\xF4");
  EXPECT_FALSE(Client->Active());
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "connect", "write", "error 1 10054"}));
  // A code left by the handler leaves SendText as ESocketError.
  Rec.ErrorReply = WSAECONNRESET;
  Rec.Trace.clear();
  TTcpConnection Second = Connect();
  Second.Close();
  EXPECT_THROW(for (int I = 0; I < 1000 && Client->Active(); ++I) Client->Socket()->SendText("x"),
               ESocketError);
  EXPECT_EQ(Rec.Trace.back(), "error 1 10054");
}

TEST_F(ClientSocketTest, ACodeLeftByTheHandlerRaisesESocketError) {
  TTcpListener Gone;
  Gone.Listen(0);
  const Word ClosedPort = Gone.Port();
  Gone.Close();
  ApplicationHandleException = MakeEvent<&TRecorder::HandleException>(&Rec);
  struct TCase {
    Integer Reply;
    bool Abort;
    size_t Handled;
  } Cases[] = {
      {WSAECONNREFUSED, false, 1}, // left as it came: raised
      {0, false, 0},               // cleared: handled
      {WSAECONNREFUSED, true, 0},  // EAbort: silent
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Reply) + (C.Abort ? " abort" : ""));
    Rec.Handled.clear();
    Rec.ErrorReply = C.Reply;
    Rec.AbortOnError = C.Abort;
    Client->SetAddress("127.0.0.1");
    Client->SetPort(ClosedPort);
    Client->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return !Client->Active(); }));
    ASSERT_EQ(Rec.Handled.size(), C.Handled);
  }
  // The first case's report, with the code and a clear text.
  Rec.ErrorReply = WSAECONNREFUSED;
  Rec.AbortOnError = false;
  Client->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return !Client->Active(); }));
  ASSERT_EQ(Rec.Handled.size(), 1u);
  EXPECT_EQ(Rec.Handled[0],
            "ESocketError: Socket error 10061: the connection was refused, on "
            "connect to 127.0.0.1");
  EXPECT_EQ(Rec.HandledSender, Client.get());

  // Without an application handler the exception leaves the dispatch.
  ApplicationHandleException = nullptr;
  Client->SetActive(true);
  EXPECT_THROW(PumpUntil([&] { return !Client->Active(); }), ESocketError);
  EXPECT_FALSE(Client->Active());
}

TEST_F(ClientSocketTest, ConnectTimesOutOnTheClock) {
  // A listener whose accept queue is full leaves further connects unanswered.
  std::vector<TTcpConnection> Fill;
  bool Full = false;
  for (int I = 0; I < 64 && !Full; ++I) {
    try {
      Fill.push_back(TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(200)));
    } catch (const ESocketError&) {
      Full = true;
    }
  }
  ASSERT_TRUE(Full) << "the accept queue never filled";
  TManualClockScope ManualClock;
  OpenLoopback();
  ASSERT_TRUE(PumpUntil([&] { return Rec.Trace.size() == 2; })); // lookup, connecting
  Drain();
  EXPECT_TRUE(Client->Active());
  ManualClock.Advance(ClientSocketConnectTimeout - 1);
  Drain();
  EXPECT_TRUE(Client->Active());
  ManualClock.Advance(1);
  ASSERT_TRUE(PumpUntil([&] { return !Client->Active(); }));
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "error 3 10060"}));
}

// ---------------------------------------------------------------------------------------------
// Closing and reopening from handlers, freeing while busy

TEST_F(ClientSocketTest, AClosedOpenIgnoresItsLateOutcomeAndCanReopenFromOnDisconnect) {
  OpenLoopback();
  Client->Close(); // while the lookup's result is still queued
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "disconnect"}));
  Drain();
  EXPECT_EQ(Rec.Trace.size(), 2u);
  EXPECT_FALSE(Client->Active());

  // A handler may open again at once: the socket is closed when OnDisconnect runs.
  Rec.Trace.clear();
  TTcpConnection First = Connect();
  Rec.DisconnectAction = [&] {
    EXPECT_FALSE(Client->Active());
    Rec.DisconnectAction = nullptr;
    Client->SetActive(true);
  };
  First.Close();
  std::optional<TTcpConnection> Second = Accept();
  ASSERT_TRUE(Second);
  ASSERT_TRUE(PumpUntil([&] { return Client->Socket()->Connected(); }));
  EXPECT_EQ(Rec.Trace, (TTrace{"lookup", "connecting", "connect", "write", "disconnect", "lookup",
                               "connecting", "connect", "write"}));
}

TEST_F(ClientSocketTest, FreeingTheSocketWhileItLooksUpOrConnectsIsSafe) {
  Client->SetHost("localhost");
  Client->SetPort(Listener.Port());
  Client->SetActive(true);
  Client.reset(); // the lookup worker may still be running
  auto Other = std::make_unique<TClientSocket>(nullptr);
  Other->SetAddress("127.0.0.1");
  Other->SetPort(Listener.Port());
  Other->SetActive(true);
  Drain(); // connecting now
  Other.reset();
  Drain();
  EXPECT_EQ(Rec.Trace, TTrace{"lookup"}); // no event after the free, none at it
}

TEST_F(ClientSocketTest, PropertiesArePublished) {
  SetStrProp(Client.get(), "Host", "relay");
  SetOrdProp(Client.get(), "Port", 17814);
  EXPECT_EQ(Client->Host(), "relay");
  EXPECT_EQ(Client->Port(), 17814);
  EXPECT_FALSE(GetOrdProp(Client.get(), "Active"));
  EXPECT_TRUE(GetMethodProp(Client.get(), "OnError").Code != nullptr);
}

} // namespace
