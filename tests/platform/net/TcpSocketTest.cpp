#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/net/TcpSocket.h"

namespace {

TEST(TcpSocket, LoopbackRoundTrip) {
  TTcpListener Listener;
  Listener.Listen(0);
  ASSERT_NE(Listener.Port(), 0);
  TTcpConnection Client =
      TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(5000));
  std::optional<TTcpConnection> Server = Listener.Accept(DeadlineAfter(5000));
  ASSERT_TRUE(Server.has_value());

  // Large enough to need several sends and several receives.
  std::string Big(1 << 20, '\0');
  for (size_t i = 0; i < Big.size(); ++i) Big[i] = char(i * 7);
  Client.SendAll(Big);
  AnsiString Got;
  while (Got.size() < Big.size())
    ASSERT_EQ(Server->Receive(Got, DeadlineAfter(5000)), TReceiveStatus::Data);
  EXPECT_EQ(Got, Big);

  AnsiString Nothing;
  EXPECT_EQ(Client.Receive(Nothing, DeadlineAfter(20)), TReceiveStatus::TimedOut);
  EXPECT_TRUE(Nothing.empty());

  Server->Close();
  EXPECT_EQ(Client.Receive(Nothing, DeadlineAfter(5000)), TReceiveStatus::Closed);
  EXPECT_EQ(Server->Receive(Nothing, DeadlineAfter(5000)), TReceiveStatus::Closed);
  EXPECT_THROW(Server->SendAll("x"), ESocketError);
}

TEST(TcpSocket, AcceptTimesOutAndErrorsCarryTheSystemMessage) {
  TTcpListener Listener;
  Listener.Listen(0);
  EXPECT_FALSE(Listener.Accept(DeadlineAfter(20)).has_value());
  const Word Port = Listener.Port();
  TTcpListener Second;
  try {
    Second.Listen(Port);
    FAIL() << "a second listener on the same port";
  } catch (const ESocketError& E) {
    EXPECT_NE(std::string(E.what()).find("in use"), std::string::npos) << E.what();
  }
  Listener.Close();
  EXPECT_THROW(TTcpConnection::Connect("127.0.0.1", Port, DeadlineAfter(5000)), ESocketError);
  EXPECT_THROW(Listener.Accept(DeadlineAfter(0)), ESocketError);
}

// ---------------------------------------------------------------------------------------------
// The calls without waiting and the wait over several sockets

// A listener and one connection to it, both ends.
class TcpPair : public testing::Test {
protected:
  void SetUp() override {
    Listener.Listen(0);
    Client = TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(5000));
    std::optional<TTcpConnection> Accepted = Listener.Accept(DeadlineAfter(5000));
    ASSERT_TRUE(Accepted.has_value());
    Server = std::move(*Accepted);
  }

  // Waits until Connection is readable; false when it was not within ten seconds.
  static bool WaitReadable(const TTcpConnection& Connection) {
    TSocketSet Set;
    Set.Add(Connection, true, false);
    return Set.Wait(DeadlineAfter(10000)) == 1 && Set.Readable(0);
  }

  TTcpListener Listener;
  TTcpConnection Client, Server;
};

// The byte at Offset of an endless stream that shows a lost, doubled or reordered chunk.
char StreamByte(size_t Offset) { return char(Offset * 7 % 251); }

TEST_F(TcpPair, AcceptNowTakesEveryWaitingClientAndNeverWaits) {
  EXPECT_FALSE(Listener.AcceptNow().has_value()) << "nobody is waiting";
  std::vector<TTcpConnection> Clients;
  for (int i = 0; i < 3; ++i)
    Clients.push_back(TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(5000)));
  std::vector<TTcpConnection> Accepted;
  TSocketSet Set;
  Set.Add(Listener);
  const TDeadline Deadline = DeadlineAfter(10000);
  while (Accepted.size() < Clients.size() && Set.Wait(Deadline) == 1)
    while (std::optional<TTcpConnection> C = Listener.AcceptNow())
      Accepted.push_back(std::move(*C));
  ASSERT_EQ(Accepted.size(), Clients.size());
  EXPECT_FALSE(Listener.AcceptNow().has_value());
  // Each accepted end is a working connection (which one belongs to which client is the
  // system's choice, so every client sends its own byte and every byte must arrive once).
  for (size_t i = 0; i < Clients.size(); ++i) Clients[i].SendAll(std::string(1, char('a' + i)));
  std::string Got;
  for (TTcpConnection& A : Accepted) {
    ASSERT_EQ(A.Receive(Got, DeadlineAfter(10000)), TReceiveStatus::Data);
    EXPECT_TRUE(A.Connected());
  }
  std::sort(Got.begin(), Got.end());
  EXPECT_EQ(Got, "abc");
  Listener.Close();
  EXPECT_THROW(Listener.AcceptNow(), ESocketError);
}

TEST_F(TcpPair, ReceiveNowTakesWhatWaitsUpToItsLimitAndTellsTheEnd) {
  AnsiString Buffer = "kept:";
  EXPECT_EQ(Server.ReceiveNow(Buffer), TReceiveStatus::TimedOut) << "nothing waits yet";
  EXPECT_EQ(Buffer, "kept:");
  Client.SendAll("abcdefghij");
  ASSERT_TRUE(WaitReadable(Server));
  ASSERT_EQ(Server.ReceiveNow(Buffer, 4), TReceiveStatus::Data);
  EXPECT_EQ(Buffer, "kept:abcd") << "at most MaxBytes, appended";
  const TDeadline Deadline = DeadlineAfter(10000);
  while (Buffer.size() < 15 && std::chrono::steady_clock::now() < Deadline)
    if (Server.ReceiveNow(Buffer) == TReceiveStatus::TimedOut) WaitReadable(Server);
  EXPECT_EQ(Buffer, "kept:abcdefghij");
  EXPECT_EQ(Server.ReceiveNow(Buffer), TReceiveStatus::TimedOut);
  EXPECT_THROW(Server.ReceiveNow(Buffer, 0), ESocketError);

  Client.Close();
  ASSERT_TRUE(WaitReadable(Server));
  EXPECT_EQ(Server.ReceiveNow(Buffer), TReceiveStatus::Closed);
  EXPECT_EQ(Buffer, "kept:abcdefghij") << "nothing appended at the end";
  // A connection that is not open: Closed, as Receive says; sending is misuse.
  EXPECT_EQ(Client.ReceiveNow(Buffer), TReceiveStatus::Closed);
  EXPECT_THROW(Client.SendNow("x"), ESocketError);
}

TEST_F(TcpPair, SendNowStopsWhenTheSocketIsFullAndGoesOnOnceThePeerReads) {
  // Chunks of the stream until the system takes no more (the peer reads nothing meanwhile).
  constexpr size_t Chunk = 1 << 20, Limit = size_t(512) << 20;
  size_t Sent = 0;
  std::string Bytes(Chunk, '\0');
  while (Sent < Limit) {
    for (size_t i = 0; i < Chunk; ++i) Bytes[i] = StreamByte(Sent + i);
    const size_t Taken = Client.SendNow(Bytes);
    Sent += Taken;
    if (Taken < Chunk) break;
  }
  ASSERT_GT(Sent, 0u);
  ASSERT_LT(Sent, Limit) << "the socket never filled";
  TSocketSet Set;
  Set.Add(Client, false, true);
  EXPECT_EQ(Set.Wait(DeadlineAfter(0)), 0u) << "full: no room until the peer reads";
  EXPECT_FALSE(Set.Writable(0));
  EXPECT_EQ(Client.SendNow("x"), 0u);

  // The peer reads everything, in order and once; then there is room again.
  AnsiString Got;
  size_t Checked = 0;
  bool Intact = true;
  while (Checked < Sent) {
    Got.clear();
    ASSERT_EQ(Server.Receive(Got, DeadlineAfter(10000)), TReceiveStatus::Data);
    for (char C : Got) Intact = Intact && C == StreamByte(Checked++);
  }
  EXPECT_TRUE(Intact);
  EXPECT_EQ(Checked, Sent) << "bytes beyond those reported as taken arrived";
  ASSERT_EQ(Set.Wait(DeadlineAfter(10000)), 1u);
  EXPECT_TRUE(Set.Writable(0));
  EXPECT_EQ(Client.SendNow(std::string(1, StreamByte(Sent))), 1u);
}

// The client closes with bytes it never read: the system resets the connection instead of
// closing it in order, which the server sees whatever it waits for.
TEST_F(TcpPair, AResetConnectionIsReadableAndEndsSendingAndReceiving) {
  Server.SendAll("unread");
  ASSERT_TRUE(WaitReadable(Client));
  Client.Close();
  TSocketSet Set;
  Set.Add(Server, false, false);
  ASSERT_EQ(Set.Wait(DeadlineAfter(10000)), 1u);
  EXPECT_TRUE(Set.Readable(0));
  bool Failed = false;
  try {
    Server.SendNow("after the reset");
  } catch (const ESocketError& E) {
    Failed = true;
    EXPECT_EQ(std::string(E.what()).rfind("send: ", 0), 0u) << E.what();
  }
  EXPECT_TRUE(Failed);
  AnsiString Nothing;
  EXPECT_EQ(Server.ReceiveNow(Nothing), TReceiveStatus::Closed);
}

TEST_F(TcpPair, ASocketSetReportsTheSocketsThatAreReadyAndOnlyThem) {
  TTcpConnection Second =
      TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(5000));
  std::optional<TTcpConnection> SecondServer = Listener.Accept(DeadlineAfter(5000));
  ASSERT_TRUE(SecondServer.has_value());
  TTcpConnection NotOpen;
  TSocketSet Set;
  const auto Fill = [&](bool WriteOnSecond) {
    Set.Clear();
    EXPECT_EQ(Set.Add(Listener), 0u);
    EXPECT_EQ(Set.Add(Server, true, false), 1u);
    EXPECT_EQ(Set.Add(*SecondServer, true, WriteOnSecond), 2u);
    EXPECT_EQ(Set.Add(NotOpen, true, true), 3u);
  };
  struct TState {
    bool Listener, Server, SecondRead, SecondWrite, NotOpen;
  };
  const auto State = [&] {
    return TState{Set.Readable(0), Set.Readable(1), Set.Readable(2), Set.Writable(2),
                  Set.Readable(3) || Set.Writable(3)};
  };

  // Only the room to send on the second connection, which is the only write asked for.
  Fill(true);
  EXPECT_EQ(Set.Wait(DeadlineAfter(10000)), 1u);
  TState S = State();
  EXPECT_FALSE(S.Listener || S.Server || S.SecondRead || S.NotOpen);
  EXPECT_TRUE(S.SecondWrite);

  // Nothing at all: the deadline ends the wait.
  Fill(false);
  EXPECT_EQ(Set.Wait(DeadlineAfter(20)), 0u);
  S = State();
  EXPECT_FALSE(S.Listener || S.Server || S.SecondRead || S.SecondWrite || S.NotOpen);

  // A client waiting to be accepted and bytes on the second connection.
  Second.SendAll("x");
  TTcpConnection Third = TTcpConnection::Connect("127.0.0.1", Listener.Port(), DeadlineAfter(5000));
  const TDeadline Deadline = DeadlineAfter(10000);
  do {
    Fill(false);
    Set.Wait(Deadline);
    S = State();
  } while (!(S.Listener && S.SecondRead) && std::chrono::steady_clock::now() < Deadline);
  EXPECT_TRUE(S.Listener);
  EXPECT_TRUE(S.SecondRead);
  EXPECT_FALSE(S.Server || S.SecondWrite || S.NotOpen);

  EXPECT_EQ(Set.Count(), 4u);
  EXPECT_THROW(Set.Readable(4), ESocketError);
  Set.Clear();
  EXPECT_EQ(Set.Count(), 0u);
  EXPECT_THROW(Set.Writable(0), ESocketError);
  EXPECT_EQ(Set.Wait(DeadlineAfter(0)), 0u) << "an empty set only looks";
}

} // namespace
