#pragma once
// A relay-server simulator: it listens on the loopback address, takes the client's records and
// answers them as the relay server and its devices would, from a scenario that sets the user, his
// rights and devices, the devices' registers, readouts, energy readings and waveforms, and the
// messages waiting for him. Records in both directions are built and read by the client's own
// codec. It serves one client at a time and runs on its caller's thread: Poll() does the work.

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
  explicit TRelaySimulator(TRelayScenario Scenario);
  ~TRelaySimulator();

  // Listens on the loopback port (0: the system picks one).
  void Start(Word Port = 0, bool LoopbackOnly = true);
  Word Port() const;
  void Stop();
  bool HasClient() const;

  // Accepts a client when none is connected, reads its records and answers them, and runs the
  // scenario's due events, until the deadline or until something was answered.
  void Poll(TDeadline Deadline);

  // Sends an "input" record for the device to the connected client.
  void RaiseInputAlarm(const AnsiString& Serial, Integer State);
  // Closes the client's connection.
  void DropConnection();

  TRelayScenario& Scenario() { return FScenario; }
  // The words of the records received so far, in order.
  const std::vector<AnsiString>& ReceivedWords() const { return FReceivedWords; }

private:
  bool Answer(const AnsiString& Word, const std::vector<AnsiString>& Fields);
  void Send(const AnsiString& Bytes);
  void RunDueEvents();

  TRelayScenario FScenario;
  TTcpListener FListener;
  TTcpConnection FClient;
  AnsiString FIncoming;
  std::vector<AnsiString> FReceivedWords;
  std::vector<bool> FEventDone;
  std::chrono::steady_clock::time_point FStarted;
};
