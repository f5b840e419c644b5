/*
 * Records accepted signals in one log behind one mutex, so calls from several threads lose no
 * counts.
 */
#include "platform/rtl/Beeps.h"

#include <mutex>

namespace {
std::mutex LogMutex;
TBeepLog Log;
} // namespace

BOOL MessageBeep(Cardinal uType) {
  std::lock_guard lock(LogMutex);
  ++Log.MessageBeeps;
  Log.LastType = uType;
  return 1;
}

BOOL Beep(DWORD dwFreq, DWORD dwDuration) {
  // A frequency of 36 or 32768 returns here, leaving the last accepted tone logged.
  if (dwFreq < 37 || dwFreq > 32767) return 0;
  std::lock_guard lock(LogMutex);
  ++Log.Beeps;
  Log.LastFreq = dwFreq;
  Log.LastDuration = dwDuration;
  return 1;
}

TBeepLog BeepLog() {
  std::lock_guard lock(LogMutex);
  // The copy is complete before the lock is released.
  return Log;
}

void ResetBeepLog() {
  std::lock_guard lock(LogMutex);
  Log = {};
}

int BeepCount() {
  std::lock_guard lock(LogMutex);
  return int(Log.MessageBeeps + Log.Beeps);
}
