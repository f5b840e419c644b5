/*
 * Translates errno values and getaddrinfo statuses into the Windows Sockets numbering, and turns
 * codes of that numbering into English text. The two translations meet at EAI_SYSTEM, where a
 * failed lookup hands its errno to the errno translation. No state is kept here, but the lookup
 * translation may read errno, so it depends on when and on which thread it is called.
 */
#include "platform/net/SocketError.h"

#include <cerrno>
#include <netdb.h>

IMPLEMENT_CLASS(ESocketError, Exception)

int SocketErrorFromErrno(int Errno) {
  switch (Errno) {
  case 0: return 0;
  case EINTR: return WSAEINTR;
  case EACCES:
  case EPERM: return WSAEACCES;
  case EINVAL: return WSAEINVAL;
  case EMFILE:
  case ENFILE: return WSAEMFILE;
  case EAGAIN: return WSAEWOULDBLOCK;
  case EMSGSIZE: return WSAEMSGSIZE;
  case EADDRINUSE: return WSAEADDRINUSE;
  case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
  case ENETDOWN: return WSAENETDOWN;
  case ENETUNREACH: return WSAENETUNREACH;
  case ENETRESET: return WSAENETRESET;
  case ECONNABORTED: return WSAECONNABORTED;
  // A send to a peer that is gone can give EPIPE where a receive gives ECONNRESET; both mean a
  // lost connection, so callers test a single code.
  case ECONNRESET:
  case EPIPE: return WSAECONNRESET;
  case ENOBUFS:
  case ENOMEM: return WSAENOBUFS;
  case ENOTCONN: return WSAENOTCONN;
  case ESHUTDOWN: return WSAESHUTDOWN;
  case ETIMEDOUT: return WSAETIMEDOUT;
  case ECONNREFUSED: return WSAECONNREFUSED;
  case EHOSTDOWN: return WSAEHOSTDOWN;
  case EHOSTUNREACH: return WSAEHOSTUNREACH;
  // ENOENT, 2 on Linux, has no case above and becomes 10002, which SocketErrorText shows as
  // "system error 2".
  default: return 10000 + Errno;
  }
}

int SocketErrorFromLookup(int Status) {
  switch (Status) {
  case 0: return 0;
  case EAI_AGAIN: return WSATRY_AGAIN;
  case EAI_FAIL: return WSANO_RECOVERY;
#ifdef EAI_NODATA
  // Not every netdb.h defines this status; without it the default below answers.
  case EAI_NODATA: return WSANO_DATA;
#endif
  case EAI_MEMORY: return WSAENOBUFS;
  // The real cause is in errno, which is per thread: call this on the thread that ran the lookup,
  // before another call overwrites errno.
  case EAI_SYSTEM: return SocketErrorFromErrno(errno);
  default: return WSAHOST_NOT_FOUND; // EAI_NONAME, EAI_SERVICE, EAI_FAMILY, ...
  }
}

AnsiString SocketErrorText(int Code) {
  switch (Code) {
  case WSAEINTR: return "the call was interrupted";
  case WSAEACCES: return "permission denied";
  case WSAEINVAL: return "invalid argument";
  case WSAEMFILE: return "too many open sockets";
  case WSAEWOULDBLOCK: return "the operation would block";
  case WSAEMSGSIZE: return "the message is too long";
  case WSAEADDRINUSE: return "the address is already in use";
  case WSAEADDRNOTAVAIL: return "the address is not available";
  case WSAENETDOWN: return "the network is down";
  case WSAENETUNREACH: return "the network is unreachable";
  case WSAENETRESET: return "the network dropped the connection";
  case WSAECONNABORTED: return "the connection was aborted";
  case WSAECONNRESET: return "the connection was reset by the peer";
  case WSAENOBUFS: return "no buffer space is available";
  case WSAENOTCONN: return "the socket is not connected";
  case WSAESHUTDOWN: return "the socket was shut down";
  case WSAETIMEDOUT: return "the connection timed out";
  case WSAECONNREFUSED: return "the connection was refused";
  case WSAEHOSTDOWN: return "the host is down";
  case WSAEHOSTUNREACH: return "the host is unreachable";
  case WSAHOST_NOT_FOUND: return "the host was not found";
  case WSATRY_AGAIN: return "the host was not found (the name server did not answer)";
  case WSANO_RECOVERY: return "the name lookup failed";
  case WSANO_DATA: return "the name has no address";
  default: return "system error " + std::to_string(Code - 10000);
  }
}
