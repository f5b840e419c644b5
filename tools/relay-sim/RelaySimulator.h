#pragma once
// A relay-server simulator: it listens on the loopback address, takes the client's records and
// answers them as the relay server and its devices would, from a scenario that sets the user, his
// rights and devices, the devices' registers, readouts, energy readings and waveforms, and the
// messages waiting for him. Records in both directions are built and read by the client's own
// codec.
//
// It serves any number of clients at once and runs on its caller's thread: Poll() waits on the
// listening socket and every connection together (one TSocketSet of platform/net) and does the
// work with calls that never wait. Each
// client has its own unfinished record and its own queue of answers the socket has not taken
// yet. A client that sends nothing for IdleTimeout, or leaves its answers unread for SendTimeout,
// is dropped, so no client can hold up the others. The time-outs and the scenario's events run
// on the process clock (Clock() of platform/rtl), so tests drive them with the manual clock.

#include <array>
#include <memory>
#include <vector>

#include "platform/net/TcpSocket.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

DECLARE_EXCEPTION(EScenarioError, Exception)

struct TSimDevice {
  AnsiString Serial;
  AnsiString Model = "KVR418";
  AnsiString Group = "MERKEZ";
  AnsiString Name = "Cihaz";
  Byte Address = 1;                    // the device's own address, named by its energy items
  std::array<double, 256> Registers{}; // the device's registers, 0 until a scenario sets them
  std::vector<AnsiString> Readout;     // the lines of its meter readout
  std::array<double, 6> Energy{};      // active, inductive, capacitive at two dates
  // Samples of the harmonic answer per phase: 64 voltage then 64 current, signed bytes.
  std::array<std::vector<int>, 3> Waves;
};

struct TSimEvent {
  double AfterSeconds = 0; // since the simulator started
  bool Drop = false;       // drop the connection; otherwise raise an input alarm
  AnsiString Serial;
  Integer State = 0;
};

struct TRelayScenario {
  AnsiString User = "operator";
  AnsiString Password = "secret";
  Integer PanelRights = 3;
  std::array<Integer, 6> ButtonRights{255, 255, 255, 255, 255, 255};
  std::vector<TSimDevice> Devices;
  std::vector<std::pair<AnsiString, AnsiString>> Messages; // number and text
  std::vector<TSimEvent> Events;

  TSimDevice* FindDevice(const AnsiString& Serial);
};

// Reads a scenario text (UTF-8). Raises EScenarioError naming the line of the first fault.
TRelayScenario LoadRelayScenario(std::string_view Text);
// The sine waves a device answers when its scenario gives none.
std::vector<int> DefaultWave(int Phase);

class TRelaySimulator {
public:
  // Three keep-alive periods of the client, which pings every minute.
  static constexpr UInt64 DefaultIdleTimeout = 180000;
  static constexpr UInt64 DefaultSendTimeout = 30000;
  // Answers queued for one client beyond which its further requests wait until it reads.
  static constexpr size_t MaxQueuedBytes = 1 << 20;

  explicit TRelaySimulator(TRelayScenario Scenario);
  ~TRelaySimulator();
  TRelaySimulator(const TRelaySimulator&) = delete;
  TRelaySimulator& operator=(const TRelaySimulator&) = delete;

  // Listens on the port (0: the system picks one) of the loopback address, or of every address.
  // Raises ESocketError when the system refuses.
  void Start(Word Port = 0, bool LoopbackOnly = true);
  Word Port() const { return FListener.Port(); }
  void Stop();
  bool HasClient() const { return !FClients.empty(); }
  size_t ClientCount() const { return FClients.size(); }
  // Bytes of answers that the clients' sockets have not taken yet.
  size_t QueuedBytes() const;

  // Milliseconds of the process clock; 0 turns the time-out off.
  UInt64 IdleTimeout() const { return FIdleTimeout; }
  void SetIdleTimeout(UInt64 Ms) { FIdleTimeout = Ms; }
  UInt64 SendTimeout() const { return FSendTimeout; }
  void SetSendTimeout(UInt64 Ms) { FSendTimeout = Ms; }

  // Accepts clients, reads their records and answers them, sends what is queued, drops clients
  // past their time-outs and runs the scenario's due events, until the deadline or until
  // something was answered.
  void Poll(TDeadline Deadline);

  // Sends an "input" record for the device to every connected client.
  void RaiseInputAlarm(const AnsiString& Serial, Integer State);
  // Sends the new-message notice "yenimesaj" to every connected client.
  void AnnounceMessages();
  // Sends the bytes as they stand, no record around them, to every connected client.
  void SendRaw(const AnsiString& Bytes);
  // Closes every client's connection.
  void DropConnection();

  TRelayScenario& Scenario() { return FScenario; }
  // The words of the records received so far from every client, in order.
  const std::vector<AnsiString>& ReceivedWords() const { return FReceivedWords; }

private:
  struct TClient;
  void Accept();
  void Receive(TClient& Client, bool& Answered);
  void Flush(TClient& Client);
  bool Answer(TClient& Client, const AnsiString& Word, const std::vector<AnsiString>& Fields);
  void Send(TClient& Client, const AnsiString& Bytes);
  // Sends each chunk apart from the others: the first now, each next one a moment after the one
  // before, time for the client to read that one on its own.
  void SendLater(TClient& Client, std::vector<AnsiString> Chunks);
  void SendDueChunks(TClient& Client);
  void DropStaleClients();
  void RemoveClosedClients();
  void RunDueEvents();

  TRelayScenario FScenario;
  TTcpListener FListener;
  UInt64 FIdleTimeout = DefaultIdleTimeout;
  UInt64 FSendTimeout = DefaultSendTimeout;
  std::vector<std::unique_ptr<TClient>> FClients;
  std::vector<AnsiString> FReceivedWords;
  std::vector<bool> FEventDone;
  UInt64 FStarted = 0; // clock tick of Start
};
