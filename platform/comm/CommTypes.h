#pragma once
// The records and constants of the serial communications API, with their Windows values and
// layouts. Light: plain data only, no system headers.

#include <cstdint>

#include "platform/rtl/Handles.h"

// Error codes the serial API reports through its return values and GetLastError come from the
// handle layer (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_IO_PENDING, ...).
constexpr DWORD MAXDWORD = 0xFFFFFFFFu;
// CancelIoEx found no pending request with the given record.
constexpr DWORD ERROR_NOT_FOUND = 1168;

// Device control block. The flag bits of the Windows bit fields live in Flags.
struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = 0;
  DWORD Flags = 0;
  Word wReserved = 0;
  Word XonLim = 0;
  Word XoffLim = 0;
  Byte ByteSize = 8;
  Byte Parity = 0;
  Byte StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  Word wReserved1 = 0;
};
static_assert(sizeof(DCB) == 28, "DCB keeps its Windows length");

constexpr DWORD DCB_fBinary = 0x1;
constexpr DWORD DCB_fParity = 0x2;
constexpr DWORD DCB_fOutxCtsFlow = 0x4;
constexpr DWORD DCB_fOutxDsrFlow = 0x8;
constexpr DWORD DCB_fDtrControlMask = 0x30; // bits 4-5
constexpr DWORD DCB_fDsrSensitivity = 0x40;
constexpr DWORD DCB_fTXContinueOnXoff = 0x80;
constexpr DWORD DCB_fOutX = 0x100;
constexpr DWORD DCB_fInX = 0x200;
constexpr DWORD DCB_fErrorChar = 0x400;
constexpr DWORD DCB_fNull = 0x800;
constexpr DWORD DCB_fRtsControlMask = 0x3000; // bits 12-13
constexpr DWORD DCB_fAbortOnError = 0x4000;

// DTR control field values (already shifted into bits 4-5) and RTS control (bits 12-13).
constexpr DWORD DTR_CONTROL_DISABLE = 0x00;
constexpr DWORD DTR_CONTROL_ENABLE = 0x10;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 0x20;
constexpr DWORD RTS_CONTROL_DISABLE = 0x0000;
constexpr DWORD RTS_CONTROL_ENABLE = 0x1000;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 0x2000;
constexpr DWORD RTS_CONTROL_TOGGLE = 0x3000;

constexpr Byte NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr Byte ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout = 0;
  DWORD ReadTotalTimeoutMultiplier = 0;
  DWORD ReadTotalTimeoutConstant = 0;
  DWORD WriteTotalTimeoutMultiplier = 0;
  DWORD WriteTotalTimeoutConstant = 0;
};

struct COMSTAT {
  DWORD Flags = 0; // fCtsHold .. fTxim; this realisation reports none of them
  DWORD cbInQue = 0;
  DWORD cbOutQue = 0;
};

// Comm events (SetCommMask, WaitCommEvent).
constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_TXEMPTY = 0x0004;
constexpr DWORD EV_CTS = 0x0008;
constexpr DWORD EV_DSR = 0x0010;
constexpr DWORD EV_RLSD = 0x0020;
constexpr DWORD EV_BREAK = 0x0040;
constexpr DWORD EV_ERR = 0x0080;
constexpr DWORD EV_RING = 0x0100;
constexpr DWORD EV_RX80FULL = 0x0400;
constexpr DWORD EV_ALL = 0x05FF;

// Line errors (ClearCommError).
constexpr DWORD CE_RXOVER = 0x0001;
constexpr DWORD CE_OVERRUN = 0x0002;
constexpr DWORD CE_RXPARITY = 0x0004;
constexpr DWORD CE_FRAME = 0x0008;
constexpr DWORD CE_BREAK = 0x0010;
constexpr DWORD CE_TXFULL = 0x0100;
constexpr DWORD CE_IOE = 0x0400;
constexpr DWORD CE_MODE = 0x8000;

// Modem status (GetCommModemStatus).
constexpr DWORD MS_CTS_ON = 0x10;
constexpr DWORD MS_DSR_ON = 0x20;
constexpr DWORD MS_RING_ON = 0x40;
constexpr DWORD MS_RLSD_ON = 0x80;

// EscapeCommFunction.
constexpr DWORD SETXOFF = 1;
constexpr DWORD SETXON = 2;
constexpr DWORD SETRTS = 3;
constexpr DWORD CLRRTS = 4;
constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;
constexpr DWORD RESETDEV = 7;
constexpr DWORD SETBREAK = 8;
constexpr DWORD CLRBREAK = 9;

// PurgeComm.
constexpr DWORD PURGE_TXABORT = 0x1;
constexpr DWORD PURGE_RXABORT = 0x2;
constexpr DWORD PURGE_TXCLEAR = 0x4;
constexpr DWORD PURGE_RXCLEAR = 0x8;

// Settings a port accepts and keeps (GetCommState returns them) but that this platform's line
// driver cannot carry out; GetCommUnenforced reports which of them the current state asks for.
constexpr DWORD COMM_UNENFORCED_XONXOFF_LIMITS = 0x01; // XonLim/XoffLim: the driver uses its own
constexpr DWORD COMM_UNENFORCED_DSR_FLOW = 0x02;       // fOutxDsrFlow
constexpr DWORD COMM_UNENFORCED_DSR_SENSITIVITY = 0x04;
constexpr DWORD COMM_UNENFORCED_DTR_HANDSHAKE = 0x08;
constexpr DWORD COMM_UNENFORCED_RTS_TOGGLE = 0x10;
constexpr DWORD COMM_UNENFORCED_TX_STOP_ON_XOFF = 0x20; // fInX without fTXContinueOnXoff
constexpr DWORD COMM_UNENFORCED_ABORT_ON_ERROR = 0x40;
// CTS output flow without RTS handshake, or the reverse: the driver does both or neither.
constexpr DWORD COMM_UNENFORCED_PARTIAL_RTSCTS = 0x80;

// Overlapped record. Internal holds the request's state (STATUS_PENDING while it runs, then the
// Windows error code it ended with), InternalHigh the bytes transferred.
constexpr uintptr_t STATUS_PENDING = 0x103;
struct OVERLAPPED {
  uintptr_t Internal = 0;
  uintptr_t InternalHigh = 0;
  DWORD Offset = 0;
  DWORD OffsetHigh = 0;
  HANDLE hEvent; // manual-reset event signalled on completion; may be null
};
