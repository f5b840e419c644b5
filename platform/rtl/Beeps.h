#pragma once
// The system's short signal sounds: MessageBeep (the window layer's signal for a refused key or
// click) and Beep (a tone). There is no speaker to drive here: each call is counted, so that
// callers can be tested for the signals they give. One unit below the window and the media
// layers, which both offer the calls, so that a program using both has one definition.

#include "platform/rtl/System.h"

constexpr Cardinal MB_OK = 0x00000000;
constexpr Cardinal MB_ICONHAND = 0x00000010;
constexpr Cardinal MB_ICONQUESTION = 0x00000020;
constexpr Cardinal MB_ICONEXCLAMATION = 0x00000030;
constexpr Cardinal MB_ICONASTERISK = 0x00000040;
constexpr Cardinal MB_SIMPLEBEEP = 0xFFFFFFFF;

BOOL MessageBeep(Cardinal uType);
// Refuses (answers 0, counts nothing) a frequency outside 37..32767 Hz, as the real call does.
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

struct TBeepLog {
  Cardinal MessageBeeps = 0; // calls of MessageBeep
  Cardinal Beeps = 0;        // calls of Beep that were not refused
  Cardinal LastType = 0;     // uType of the last MessageBeep
  DWORD LastFreq = 0, LastDuration = 0;
};
// The counts since the start or the last ResetBeepLog.
TBeepLog BeepLog();
void ResetBeepLog();
// MessageBeeps + Beeps of the log.
int BeepCount();
