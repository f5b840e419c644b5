#pragma once
// The far end of the serial benchmarks, kept here so that they use no terminal or descriptor
// calls of their own: a device echoing each request on a pseudo-terminal's master, and the
// slave opened raw without the serial layer (the baseline that layer is measured against).

#include <atomic>
#include <string>
#include <thread>

// A pseudo-terminal pair in raw mode whose master side, on a thread of its own, answers every
// request of RequestSize bytes by sending it back. The code under test opens SlavePath.
class TPtyEchoDevice {
public:
  explicit TPtyEchoDevice(size_t RequestSize);
  ~TPtyEchoDevice();
  TPtyEchoDevice(const TPtyEchoDevice&) = delete;
  TPtyEchoDevice& operator=(const TPtyEchoDevice&) = delete;
  const std::string& SlavePath() const { return FSlavePath; }

private:
  void Run();

  size_t FRequestSize;
  int FMaster = -1;
  int FStopPipe[2] = {-1, -1};
  std::string FSlavePath;
  std::atomic<bool> FStop{false};
  std::thread FThread; // last: started once everything it uses is set
};

// The terminal at Path opened in raw mode and non-blocking, without the serial layer; -1 when it
// cannot be opened.
int OpenRawLine(const std::string& Path);
// Reads exactly Count bytes from the non-blocking descriptor Fd, waiting as long as that takes;
// false when the line ended or failed first.
bool ReadExactly(int Fd, char* Buffer, size_t Count);
