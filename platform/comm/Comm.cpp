/*
 * Gives serial ports a Windows-style call interface by turning each call into a method call on a
 * port object found through its handle. CreateFile picks a device from a process-wide table or a
 * path, and Register wraps it in a port and returns a handle. Later calls go through WithPort,
 * which finds the port, runs one operation and turns its error code into a BOOL plus the last
 * error. The table is shared between threads under one lock, while handles share ownership of
 * their ports.
 */
#include "platform/comm/Comm.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/comm/CommPort.h"
#include "platform/rtl/Sync.h"

namespace {

// The kernel object behind a port handle. The port lives as long as any call still uses it.
class TCommObject : public TKernelObject {
public:
  // Port must not be null, since Close and Port() dereference it unchecked; Register tests it
  // first.
  explicit TCommObject(std::unique_ptr<TCommPort> Port) : FPort(std::move(Port)) {}
  // Closes the port but does not free it: FPort goes only with the last shared pointer to this
  // object, so a call still running keeps a valid reference.
  void Close() override { FPort->Close(); }
  TCommPort& Port() { return *FPort; }

private:
  std::unique_ptr<TCommPort> FPort;
};

// Exactly one field is in use: a path entry has a null Factory, and a factory entry has an empty
// Path. CreateFile tests Factory to tell them apart.
struct TDeviceEntry {
  std::string Path;
  std::function<std::unique_ptr<TCommDevice>()> Factory;
};

// Being a function-local static, the mutex is built on first use, so static initializers in other
// source files can already call the table functions.
std::mutex& TableLock() {
  static std::mutex m;
  return m;
}

// Hold TableLock for as long as the returned reference or an iterator from it is in use.
std::map<int, TDeviceEntry>& Table() {
  static std::map<int, TDeviceEntry> t;
  return t;
}

// COMn -> n (1..255), 0 for any other name. The "\\.\" prefix is optional.
int ComNumber(const AnsiString& FileName) {
  std::string n = FileName;
  if (n.rfind("\\\\.\\", 0) == 0) n = n.substr(4);
  if (n.size() < 4 || std::toupper(static_cast<unsigned char>(n[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(n[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(n[2])) != 'M')
    return 0;
  int v = 0;
  for (size_t i = 3; i < n.size(); ++i) {
    // The range test comes before the multiplication, so v never exceeds 2559 and a long digit
    // string cannot overflow. "COM12" gives 1, then 12; "COM256" ends the loop at 256 and is
    // turned down by the final check.
    if (!std::isdigit(static_cast<unsigned char>(n[i])) || v > 255) return 0;
    v = v * 10 + (n[i] - '0');
  }
  return v >= 1 && v <= 255 ? v : 0;
}

BOOL Fail(DWORD Error) {
  SetLastError(Error);
  return 0;
}

// Port methods return an error code. ERROR_SUCCESS becomes 1 and leaves the last error untouched;
// any other code becomes 0 with that code as the last error.
BOOL Done(DWORD Error) {
  if (Error == ERROR_SUCCESS) return 1;
  return Fail(Error);
}

// Runs F on the port of H, or fails with ERROR_INVALID_HANDLE.
template <class F> BOOL WithPort(HANDLE H, F&& Fn) {
  // The local obj holds a reference until Fn returns, so closing the handle from another thread
  // cannot destroy the port in mid-call.
  auto obj = LookupHandleAs<TCommObject>(H);
  if (!obj) return 0;
  return Done(Fn(obj->Port()));
}

void SignalOverlapped(OVERLAPPED* Ov) {
  if (Ov->hEvent) SetEvent(Ov->hEvent);
}

HANDLE Register(std::unique_ptr<TCommDevice> Device) {
  if (!Device) return INVALID_HANDLE_VALUE;
  // Set before Open, so the hook is in place before the port can complete any request.
  TCommPort::SignalHook = &SignalOverlapped;
  DWORD err = 0;
  auto port = TCommPort::Open(std::move(Device), err);
  if (!port) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  return RegisterHandle(std::make_shared<TCommObject>(std::move(port)));
}

// An overlapped request starts with its event reset, as the system does.
void Prepare(OVERLAPPED* Ov) {
  // Callers do this before handing the request to the port. Resetting afterwards could wipe out
  // the signal of a request that had already finished, leaving a waiter blocked.
  if (Ov && Ov->hEvent) ResetEvent(Ov->hEvent);
}

} // namespace

void SetCommDevicePath(int Number, const std::string& Path) {
  std::lock_guard<std::mutex> g(TableLock());
  // The whole entry is replaced, so setting a path also drops an earlier factory for that number.
  if (Path.empty()) Table().erase(Number);
  else Table()[Number] = TDeviceEntry{Path, nullptr};
}

void SetCommDeviceFactory(int Number, std::function<std::unique_ptr<TCommDevice>()> Factory) {
  std::lock_guard<std::mutex> g(TableLock());
  if (!Factory) Table().erase(Number);
  else Table()[Number] = TDeviceEntry{"", std::move(Factory)};
}

void ResetCommDeviceTable() {
  std::lock_guard<std::mutex> g(TableLock());
  Table().clear();
}

std::string CommDevicePath(const AnsiString& FileName) {
  if (!FileName.empty() && FileName[0] == '/') return FileName;
  int n = ComNumber(FileName);
  if (n == 0) return "";
  std::lock_guard<std::mutex> g(TableLock());
  auto it = Table().find(n);
  // Windows counts ports from 1 and ttyS devices from 0, so COM3 without an entry becomes
  // /dev/ttyS2.
  if (it == Table().end()) return "/dev/ttyS" + std::to_string(n - 1);
  return it->second.Path;
}

HANDLE CreateFile(const AnsiString& FileName, DWORD DesiredAccess, DWORD ShareMode,
                  void* SecurityAttributes, DWORD CreationDisposition, DWORD FlagsAndAttributes,
                  HANDLE TemplateFile) {
  (void)DesiredAccess;
  (void)SecurityAttributes;
  (void)FlagsAndAttributes; // every port is overlapped-capable; null records make calls wait
  (void)TemplateFile;
  if (ShareMode != 0 || CreationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::function<std::unique_ptr<TCommDevice>()> factory;
  int n = ComNumber(FileName);
  if (n) {
    // The factory is copied and the lock released at the end of this block. CommDevicePath below
    // takes the same non-recursive mutex, and a factory may itself call the table functions.
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(n);
    if (it != Table().end()) factory = it->second.Factory;
  }
  std::unique_ptr<TCommDevice> dev;
  if (factory) {
    dev = factory();
    if (!dev) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    std::string path = CommDevicePath(FileName);
    if (path.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    DWORD err = 0;
    dev = OpenTermiosDevice(Cp1254ToUtf8(path), err);
    if (!dev) {
      SetLastError(err);
      return INVALID_HANDLE_VALUE;
    }
  }
  return Register(std::move(dev));
}

// Skips the device table and the CreateFile argument checks; ownership of the device passes to
// Register.
HANDLE OpenCommDevice(std::unique_ptr<TCommDevice> Device) { return Register(std::move(Device)); }

BOOL SetupComm(HANDLE File, DWORD InQueue, DWORD OutQueue) {
  return WithPort(File, [&](TCommPort& p) { return p.Setup(InQueue, OutQueue); });
}

BOOL GetCommState(HANDLE File, DCB* Dcb) {
  // Tested before the handle is looked up, so a null pointer gives ERROR_INVALID_PARAMETER even
  // when the handle is bad too.
  if (!Dcb) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.GetState(*Dcb); });
}

BOOL SetCommState(HANDLE File, const DCB* Dcb) {
  if (!Dcb) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.SetState(*Dcb); });
}

BOOL GetCommTimeouts(HANDLE File, COMMTIMEOUTS* Timeouts) {
  if (!Timeouts) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.GetTimeouts(*Timeouts); });
}

BOOL SetCommTimeouts(HANDLE File, const COMMTIMEOUTS* Timeouts) {
  if (!Timeouts) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.SetTimeouts(*Timeouts); });
}

BOOL SetCommMask(HANDLE File, DWORD EvtMask) {
  return WithPort(File, [&](TCommPort& p) { return p.SetMask(EvtMask); });
}

BOOL GetCommMask(HANDLE File, DWORD* EvtMask) {
  if (!EvtMask) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.GetMask(*EvtMask); });
}

BOOL WaitCommEvent(HANDLE File, DWORD* EvtMask, OVERLAPPED* Overlapped) {
  Prepare(Overlapped);
  return WithPort(File, [&](TCommPort& p) { return p.WaitEvent(EvtMask, Overlapped); });
}

BOOL ReadFile(HANDLE File, void* Buffer, DWORD Count, DWORD* Read, OVERLAPPED* Overlapped) {
  // Cleared first, so the caller sees a count of 0 even when the handle lookup fails.
  if (Read) *Read = 0;
  Prepare(Overlapped);
  return WithPort(File, [&](TCommPort& p) { return p.Read(Buffer, Count, Read, Overlapped); });
}

BOOL WriteFile(HANDLE File, const void* Buffer, DWORD Count, DWORD* Written,
               OVERLAPPED* Overlapped) {
  if (Written) *Written = 0;
  Prepare(Overlapped);
  return WithPort(File, [&](TCommPort& p) { return p.Write(Buffer, Count, Written, Overlapped); });
}

BOOL GetOverlappedResult(HANDLE File, OVERLAPPED* Overlapped, DWORD* Transferred, BOOL Wait) {
  if (!Overlapped) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) {
    DWORD n = 0;
    DWORD e = p.Result(Overlapped, n, Wait != 0);
    // Stored even when e is an error, so the caller gets whatever count the port reported, or 0.
    // With a bad handle this function never runs and Transferred keeps its old value.
    if (Transferred) *Transferred = n;
    return e;
  });
}

BOOL CancelIo(HANDLE File) {
  return WithPort(File, [&](TCommPort& p) { return p.CancelIo(); });
}

BOOL CancelIoEx(HANDLE File, OVERLAPPED* Overlapped) {
  return WithPort(File, [&](TCommPort& p) { return p.Cancel(Overlapped); });
}

BOOL PurgeComm(HANDLE File, DWORD Flags) {
  return WithPort(File, [&](TCommPort& p) { return p.Purge(Flags); });
}

BOOL ClearCommError(HANDLE File, DWORD* Errors, COMSTAT* Stat) {
  return WithPort(File, [&](TCommPort& p) { return p.ClearError(Errors, Stat); });
}

BOOL GetCommModemStatus(HANDLE File, DWORD* ModemStat) {
  if (!ModemStat) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.ModemStatus(*ModemStat); });
}

BOOL EscapeCommFunction(HANDLE File, DWORD Function) {
  return WithPort(File, [&](TCommPort& p) { return p.Escape(Function); });
}

BOOL TransmitCommChar(HANDLE File, char C) {
  return WithPort(File, [&](TCommPort& p) { return p.TransmitChar(C); });
}

BOOL SetCommBreak(HANDLE File) { return EscapeCommFunction(File, SETBREAK); }
BOOL ClearCommBreak(HANDLE File) { return EscapeCommFunction(File, CLRBREAK); }

BOOL GetCommUnenforced(HANDLE File, DWORD* Flags) {
  if (!Flags) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(File, [&](TCommPort& p) { return p.Unenforced(*Flags); });
}
