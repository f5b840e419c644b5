#include "platform/rtl/Handles.h"

#include <atomic>
#include <cassert>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

thread_local DWORD tLastError = ERROR_SUCCESS;

struct TSlot {
  std::shared_ptr<TKernelObject> Object;
  uint32_t Generation = 1; // generation of the handle issued last (or to be issued next)
};

struct THandleTable {
  std::mutex Lock;
  std::vector<TSlot> Slots;
  std::vector<uint32_t> Free; // slot indexes without object
  size_t Open = 0;
};

THandleTable& Table() {
  static THandleTable* t = new THandleTable; // never destroyed: handles may be closed at exit
  return *t;
}

#ifdef NDEBUG
std::atomic<bool> gStaleAssertions{false};
#else
std::atomic<bool> gStaleAssertions{true};
#endif

// Handle layout: low 32 bits slot index + 1, high 32 bits generation.
constexpr uint64_t MakeId(uint32_t Index, uint32_t Generation) {
  return (uint64_t(Generation) << 32) | (uint64_t(Index) + 1);
}

// Finds the slot of H with the table locked; null when H is not open. A handle whose slot
// exists but carries another generation is a stale copy of a closed handle.
TSlot* FindSlot(THandleTable& t, HANDLE H) {
  if (!H || H == INVALID_HANDLE_VALUE) return nullptr;
  uint64_t low = H.Id & 0xFFFFFFFFu;
  if (low == 0 || low > t.Slots.size()) return nullptr;
  TSlot& s = t.Slots[size_t(low - 1)];
  if (s.Object && s.Generation == uint32_t(H.Id >> 32)) return &s;
  if (gStaleAssertions) assert(!"stale HANDLE used after CloseHandle");
  return nullptr;
}

} // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD Code) { tLastError = Code; }

DWORD ErrnoToWinError(int Errno) {
  switch (Errno) {
  case 0: return ERROR_SUCCESS;
  case ENOENT:
  case ENXIO:
  case ENODEV: return ERROR_FILE_NOT_FOUND;
  case ENOTDIR: return ERROR_PATH_NOT_FOUND;
  case EMFILE:
  case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
  case EACCES:
  case EPERM: return ERROR_ACCESS_DENIED;
  case EBADF: return ERROR_INVALID_HANDLE;
  case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
  case EROFS: return ERROR_WRITE_PROTECT;
  case ENOTSUP:
  case ENOTTY:
  case ENOSYS: return ERROR_NOT_SUPPORTED;
  case EEXIST: return ERROR_ALREADY_EXISTS;
  case EINVAL: return ERROR_INVALID_PARAMETER;
  case EPIPE: return ERROR_BROKEN_PIPE;
  case ENOSPC: return ERROR_DISK_FULL;
  case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
  case EBUSY: return ERROR_BUSY;
  case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
  case ECANCELED:
  case EINTR: return ERROR_OPERATION_ABORTED;
  case EAGAIN:
  case EINPROGRESS: return ERROR_IO_PENDING;
  case EIO: return ERROR_IO_DEVICE;
  case ETIMEDOUT: return ERROR_TIMEOUT;
  default: return ERROR_GEN_FAILURE;
  }
}

void SetLastErrorFromErrno() { SetLastError(ErrnoToWinError(errno)); }

TKernelObject::~TKernelObject() = default;

HANDLE RegisterHandle(std::shared_ptr<TKernelObject> Obj) {
  assert(Obj);
  auto& t = Table();
  std::lock_guard g(t.Lock);
  uint32_t index;
  if (!t.Free.empty()) {
    index = t.Free.back();
    t.Free.pop_back();
  } else {
    index = uint32_t(t.Slots.size());
    t.Slots.emplace_back();
  }
  TSlot& s = t.Slots[index];
  s.Object = std::move(Obj);
  ++t.Open;
  return HANDLE(MakeId(index, s.Generation));
}

std::shared_ptr<TKernelObject> LookupHandle(HANDLE H) {
  auto& t = Table();
  std::lock_guard g(t.Lock);
  TSlot* s = FindSlot(t, H);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return s->Object;
}

BOOL CloseHandle(HANDLE H) {
  std::shared_ptr<TKernelObject> obj;
  {
    auto& t = Table();
    std::lock_guard g(t.Lock);
    TSlot* s = FindSlot(t, H);
    if (!s) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    obj = std::move(s->Object);
    s->Object.reset();
    // Generation 0 is never issued, so the id of a live handle is never 0 in its high half;
    // skipping it keeps an all-ones id from ever being produced either.
    if (++s->Generation == 0 || s->Generation == 0xFFFFFFFFu) s->Generation = 1;
    t.Free.push_back(uint32_t((H.Id & 0xFFFFFFFFu) - 1));
    --t.Open;
  }
  obj->Close(); // outside the table lock: a close may wait for a thread that looks up handles
  return 1;
}

void SetStaleHandleAssertions(bool Enabled) { gStaleAssertions = Enabled; }
bool StaleHandleAssertions() { return gStaleAssertions; }

size_t OpenHandleCount() {
  auto& t = Table();
  std::lock_guard g(t.Lock);
  return t.Open;
}
