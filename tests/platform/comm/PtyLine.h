#pragma once
// A pseudo-terminal pair for the serial tests: the port opens the slave by its path, the test
// plays the device on the master and reads the settings the port applied.

#include <string>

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
