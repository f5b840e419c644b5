#pragma once
// A pseudo-terminal pair for serial-line tests: the code under test opens the slave by its
// path; the test plays the device on the master and reads the settings that were applied.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class TPtyLine {
public:
  TPtyLine();
  ~TPtyLine();
  TPtyLine(const TPtyLine&) = delete;
  TPtyLine& operator=(const TPtyLine&) = delete;

  const std::string& SlavePath() const { return FSlavePath; }
  int Master() const { return FMaster; }
  void CloseMaster();

  void Send(const std::string& Bytes);
  // Reads exactly Count bytes, giving up (and returning what came) after TimeoutMs.
  std::string Receive(size_t Count, int TimeoutMs = 5000);
  // Everything readable now, without waiting.
  std::string Drain();

private:
  int FMaster = -1;
  std::string FSlavePath;
};

// A device played on the master side of its own pty line by a thread: each chunk that arrives is
// appended to Pending, and Answer takes from Pending what it understands and returns the bytes
// to send back ("" for none yet). Answer runs on the peer's thread. Stopped and joined with the
// object.
class TPtyPeer {
public:
  using TAnswer = std::function<std::string(std::string& Pending)>;
  explicit TPtyPeer(TAnswer Answer);
  ~TPtyPeer();
  TPtyPeer(const TPtyPeer&) = delete;
  TPtyPeer& operator=(const TPtyPeer&) = delete;
  const std::string& SlavePath() const { return FLine.SlavePath(); }

private:
  void Run();

  TPtyLine FLine;
  TAnswer FAnswer;
  int FStopPipe[2] = {-1, -1};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// The line settings as the terminal driver holds them, read from the master side.
struct TLineView {
  unsigned Speed;
  int DataBits;
  char Parity; // N O E M S
  bool TwoStop;
  bool Crtscts = false, Ixon = false, Ixoff = false, Inpck = false, Parmrk = false;
};
TLineView ViewLine(int MasterFd);
TLineView DecodeLine(unsigned IFlag, unsigned CFlag, unsigned Speed);
