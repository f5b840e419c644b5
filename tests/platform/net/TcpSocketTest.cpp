#include <gtest/gtest.h>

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

} // namespace
