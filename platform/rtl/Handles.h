#pragma once
// Kernel handles and the calling thread's last error.
//
// A HANDLE is a typed id: a slot of the process-wide handle table plus the generation of the
// object that slot held when the handle was issued. Closing a handle bumps the generation, so a
// stale copy is recognised: it fails with ERROR_INVALID_HANDLE, and while stale-handle checks are
// on (the default in builds with assertions) it also trips an assertion.
//
// Other layers add their own kernel objects (serial ports, the events of this layer) by deriving
// from TKernelObject and registering an instance; CloseHandle closes every kind.

#include <memory>

#include "platform/rtl/System.h"

struct HANDLE {
  uint64_t Id = 0; // 0: the null handle; all bits set: INVALID_HANDLE_VALUE

  constexpr HANDLE() = default;
  constexpr HANDLE(std::nullptr_t) {}
  explicit constexpr HANDLE(uint64_t Value) : Id(Value) {}
  constexpr bool operator==(const HANDLE&) const = default;
  constexpr bool operator==(std::nullptr_t) const { return Id == 0; }
  explicit constexpr operator bool() const { return Id != 0; }
};

inline constexpr HANDLE INVALID_HANDLE_VALUE{~uint64_t(0)};

// ---------------------------------------------------------------------------------------------
// Error codes (Windows values) and the per-thread last error.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_IO_INCOMPLETE = 996;
constexpr DWORD ERROR_IO_PENDING = 997;
constexpr DWORD ERROR_IO_DEVICE = 1117;
constexpr DWORD ERROR_NOT_LOCKED = 158;
constexpr DWORD ERROR_TIMEOUT = 1460;

DWORD GetLastError();
void SetLastError(DWORD Code);
// The Windows code for an errno value (ENOENT 2, EACCES/EPERM 5, EBADF 6, ECANCELED/EINTR 995,
// EAGAIN/EINPROGRESS 997, ...); ERROR_GEN_FAILURE for values without a closer match.
DWORD ErrnoToWinError(int Errno);
// SetLastError(ErrnoToWinError(errno)).
void SetLastErrorFromErrno();

// ---------------------------------------------------------------------------------------------
// Kernel objects.
class TKernelObject {
public:
  TKernelObject() = default;
  TKernelObject(const TKernelObject&) = delete;
  TKernelObject& operator=(const TKernelObject&) = delete;
  virtual ~TKernelObject();
  // Called once by CloseHandle after the handle has left the table; the object itself lives on
  // while another thread still uses it (a wait in progress, a lookup result being used).
  virtual void Close() {}
};

// Enters Obj in the table and returns its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<TKernelObject> Obj);

// The object of handle H; null (and ERROR_INVALID_HANDLE) when H is not open.
std::shared_ptr<TKernelObject> LookupHandle(HANDLE H);

// The object of handle H when it is a T; null (and ERROR_INVALID_HANDLE) otherwise.
template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE H) {
  auto p = std::dynamic_pointer_cast<T>(LookupHandle(H));
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

// Removes H from the table and closes its object; FALSE and ERROR_INVALID_HANDLE when H is not
// open.
BOOL CloseHandle(HANDLE H);

// Stale-handle assertions: on by default in builds with assertions. Tests that exercise the
// ERROR_INVALID_HANDLE path of a closed handle turn them off for their duration.
void SetStaleHandleAssertions(bool Enabled);
bool StaleHandleAssertions();

// Number of open handles (leak checks in tests).
size_t OpenHandleCount();
