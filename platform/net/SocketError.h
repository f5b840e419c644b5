#pragma once
// The exception of the socket layers, and the Windows Sockets error numbering their callers see.

#include "platform/rtl/Exceptions.h"

DECLARE_EXCEPTION(ESocketError, Exception)

// Error codes as Windows Sockets numbers them.
constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// The Windows Sockets code for a system error number (errno); errors without a counterpart
// become 10000 plus the system's number, so they stay non-zero and distinct.
int SocketErrorFromErrno(int Errno);
// The code for a failed name lookup (a getaddrinfo status other than 0).
int SocketErrorFromLookup(int Status);
// A clear English text for a code of the numbering above.
AnsiString SocketErrorText(int Code);
