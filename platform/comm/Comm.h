#pragma once
// The serial communications API with its Windows names, constants and semantics, over the
// port objects of CommPort. A port is a kernel handle: CloseHandle (platform/rtl/Handles.h)
// closes it, ending its pending requests with ERROR_OPERATION_ABORTED.
//
// Port names: "\\.\COMn" or "COMn" go through the device table (by default COMn is
// /dev/ttyS<n-1>); a name beginning with "/" is taken as a path.

#include <functional>
#include <memory>
#include <string>

#include "platform/comm/CommTypes.h"

class TCommDevice;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;

// Opens a serial port exclusively. INVALID_HANDLE_VALUE with GetLastError 2 when the port does
// not exist, 5 when it is in use or not accessible. ShareMode must be 0 and Creation
// OPEN_EXISTING (ERROR_INVALID_PARAMETER otherwise).
HANDLE CreateFile(const AnsiString& FileName, DWORD DesiredAccess, DWORD ShareMode,
                  void* SecurityAttributes, DWORD CreationDisposition, DWORD FlagsAndAttributes,
                  HANDLE TemplateFile);

// The device table. A path entry replaces the default path of COMn; a factory entry makes COMn
// a device of the caller's making (tests give the fake device). Number 0 or an empty path with
// no factory restores the default.
void SetCommDevicePath(int Number, const std::string& Path);
void SetCommDeviceFactory(int Number, std::function<std::unique_ptr<TCommDevice>()> Factory);
void ResetCommDeviceTable();
// The path COMn maps to now ("" for a factory entry or a name that is neither COMn nor a path).
std::string CommDevicePath(const AnsiString& FileName);

BOOL SetupComm(HANDLE File, DWORD InQueue, DWORD OutQueue);
BOOL GetCommState(HANDLE File, DCB* Dcb);
BOOL SetCommState(HANDLE File, const DCB* Dcb);
BOOL GetCommTimeouts(HANDLE File, COMMTIMEOUTS* Timeouts);
BOOL SetCommTimeouts(HANDLE File, const COMMTIMEOUTS* Timeouts);
BOOL SetCommMask(HANDLE File, DWORD EvtMask);
BOOL GetCommMask(HANDLE File, DWORD* EvtMask);
BOOL WaitCommEvent(HANDLE File, DWORD* EvtMask, OVERLAPPED* Overlapped);
BOOL ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Read, OVERLAPPED* Overlapped);
BOOL WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Written,
               OVERLAPPED* Overlapped);
BOOL GetOverlappedResult(HANDLE File, OVERLAPPED* Overlapped, DWORD* Transferred, BOOL Wait);
BOOL CancelIo(HANDLE File);
// Ends the pending request of Overlapped (a read, a write or a comm-event wait, started by any
// thread) with ERROR_OPERATION_ABORTED; a null Overlapped ends every request of the port, as
// CancelIo. FALSE with ERROR_NOT_FOUND when no pending request has that record.
BOOL CancelIoEx(HANDLE File, OVERLAPPED* Overlapped);
BOOL PurgeComm(HANDLE File, DWORD Flags);
BOOL ClearCommError(HANDLE File, DWORD* Errors, COMSTAT* Stat);
BOOL GetCommModemStatus(HANDLE File, DWORD* ModemStat);
BOOL EscapeCommFunction(HANDLE File, DWORD Function);
BOOL TransmitCommChar(HANDLE File, char C);
BOOL SetCommBreak(HANDLE File);
BOOL ClearCommBreak(HANDLE File);

// The COMM_UNENFORCED_* settings of the present state that the line driver cannot carry out.
BOOL GetCommUnenforced(HANDLE File, DWORD* Flags);

// A port on a device of the caller's making (the fake device of tests).
HANDLE OpenCommDevice(std::unique_ptr<TCommDevice> Device);
