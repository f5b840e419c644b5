#pragma once
// The system's short signal sounds. There is no speaker to drive here: each call is counted,
// so that callers can be tested for the signals they give.

#include "platform/rtl/System.h"

constexpr Cardinal MB_OK = 0x00000000;
constexpr Cardinal MB_ICONHAND = 0x00000010;
constexpr Cardinal MB_ICONQUESTION = 0x00000020;
constexpr Cardinal MB_ICONEXCLAMATION = 0x00000030;
constexpr Cardinal MB_ICONASTERISK = 0x00000040;
constexpr Cardinal MB_SIMPLEBEEP = 0xFFFFFFFF;

BOOL MessageBeep(Cardinal uType);
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

struct TBeepLog {
  Cardinal MessageBeeps = 0; // calls of MessageBeep
  Cardinal Beeps = 0;        // calls of Beep
  Cardinal LastType = 0;     // uType of the last MessageBeep
  DWORD LastFreq = 0, LastDuration = 0;
};
// The counts since the start or the last ResetBeepLog.
TBeepLog BeepLog();
void ResetBeepLog();
