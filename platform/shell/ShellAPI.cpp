#include "platform/shell/ShellAPI.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/rtl/Handles.h"
#include "platform/rtl/SysUtils.h"

extern char** environ;

namespace {

HINSTANCE ResultOf(intptr_t Code) { return reinterpret_cast<HINSTANCE>(Code); }

constexpr int OpenedOk = 42; // any value above 32 means success

// Windows-1254 text of a C string argument; empty for null.
AnsiString Arg(const char* S) { return S ? AnsiString(S) : AnsiString(); }

bool IsUrl(const AnsiString& S) {
  // scheme ":" with a scheme of two or more letters, so that "C:\x" stays a path.
  size_t colon = S.find(':');
  if (colon == AnsiString::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

std::string ToOsPath(const AnsiString& S) { return Cp1254ToUtf8(ToUnixPath(S)); }

// -------------------------------------------------------------------------------------------
class TSpawnShellOpener : public TShellOpener {
public:
  explicit TSpawnShellOpener(AnsiString Program) : FProgram(std::move(Program)) {}

  int Open(const TShellOpenRequest& R) override {
    std::string program = ToOsPath(FProgram);
    std::string target = R.IsUrl ? Cp1254ToUtf8(R.Target) : ToOsPath(R.Target);
    // The opener would read a leading "-" as an option of its own; ShellExecute only hands
    // over URLs and absolute paths, so such a target is not a document.
    if (target.empty() || target.front() == '-') return SE_ERR_FNF;
    char* argv[] = {program.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The handler must not read the program's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string dir = ToOsPath(R.Directory);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      if (rc == ENOENT) return SE_ERR_NOASSOC; // no opener program on this desktop
      if (rc == EACCES || rc == EPERM) return SE_ERR_ACCESSDENIED;
      if (rc == ENOMEM) return SE_ERR_OOM;
      return SE_ERR_NOASSOC;
    }
    // The opener hands the target to the desktop and exits; reap it without waiting here.
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return OpenedOk;
  }

private:
  AnsiString FProgram;
};

std::mutex OpenerMutex;
std::unique_ptr<TShellOpener>& Opener() {
  static std::unique_ptr<TShellOpener> o;
  return o;
}

int RunOpener(const TShellOpenRequest& R) {
  std::lock_guard lock(OpenerMutex);
  if (!Opener()) Opener() = CreateSpawnShellOpener();
  return Opener()->Open(R);
}

int DoShellExecute(const char* Verb, const char* File, const char* Directory, int Show) {
  AnsiString verb = Arg(Verb);
  for (char& c : verb) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (verb.empty()) verb = "open";
  if (verb != "open" && verb != "explore") return SE_ERR_NOASSOC;
  AnsiString file = Arg(File);
  if (file.empty()) return SE_ERR_FNF;

  TShellOpenRequest r;
  r.Verb = verb;
  r.ShowCmd = Show;
  r.Directory = Arg(Directory);
  if (IsUrl(file)) {
    if (verb == "explore") return SE_ERR_NOASSOC;
    r.IsUrl = true;
    r.Target = file;
    return RunOpener(r);
  }

  std::string path = ToOsPath(file);
  if (path.front() != '/') {
    std::string base = r.Directory.empty() ? std::string() : ToOsPath(r.Directory);
    if (base.empty()) {
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd)) return SE_ERR_PNF;
      base = cwd;
    }
    path = base + "/" + path;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return SE_ERR_ACCESSDENIED;
    // A missing folder on the way is "path not found", a missing last part "file not found".
    std::string parent = path.substr(0, path.find_last_of('/'));
    struct stat pst;
    if (!parent.empty() && stat(parent.c_str(), &pst) != 0) return SE_ERR_PNF;
    return SE_ERR_FNF;
  }
  if (verb == "explore" && !S_ISDIR(st.st_mode)) return SE_ERR_NOASSOC;
  r.Target = Utf8ToCp1254(path);
  return RunOpener(r);
}

// -------------------------------------------------------------------------------------------
std::mutex NetMutex;
TNetworkSnapshotSource& NetSource() {
  static TNetworkSnapshotSource s;
  return s;
}

constexpr size_t MaxRouteTableSize = 1u << 20;

TNetworkSnapshot ReadSystemSnapshot() {
  TNetworkSnapshot snap;
  if (FILE* f = std::fopen("/proc/net/route", "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 &&
           snap.RouteTable.size() < MaxRouteTableSize)
      snap.RouteTable.append(buf, n);
    std::fclose(f);
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_name) continue;
      TNetworkInterface* itf = nullptr;
      for (auto& i : snap.Interfaces)
        if (i.Name == a->ifa_name) itf = &i;
      if (!itf) {
        snap.Interfaces.push_back({});
        itf = &snap.Interfaces.back();
        itf->Name = a->ifa_name;
      }
      itf->Up = itf->Up || (a->ifa_flags & IFF_UP);
      itf->Running = itf->Running || (a->ifa_flags & IFF_RUNNING);
      itf->Loopback = itf->Loopback || (a->ifa_flags & IFF_LOOPBACK);
      if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
        itf->HasAddress = true;
    }
    freeifaddrs(list);
  }
  return snap;
}

bool ParseHex32(const std::string& S, uint32_t& Out) {
  if (S.empty() || S.size() > 8) return false;
  uint32_t v = 0;
  for (char c : S) {
    int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
            : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
            : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                        : -1;
    if (d < 0) return false;
    v = v << 4 | uint32_t(d);
  }
  Out = v;
  return true;
}

// -------------------------------------------------------------------------------------------
// Copies Text into a caller's buffer with its terminator. Count receives the length with the
// terminator when it does not fit (and FALSE is answered), or what Written says otherwise.
BOOL CopyOut(const AnsiString& Text, char* Buffer, DWORD* Count, bool CountTerminator) {
  if (!Count) return 0;
  DWORD need = DWORD(Text.size() + 1);
  if (!Buffer || *Count < need) {
    *Count = need;
    return 0;
  }
  std::memcpy(Buffer, Text.data(), Text.size());
  Buffer[Text.size()] = '\0';
  *Count = CountTerminator ? need : need - 1;
  return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
HINSTANCE ShellExecute(HWND, const char* lpOperation, const char* lpFile, const char*,
                       const char* lpDirectory, int nShowCmd) {
  return ResultOf(DoShellExecute(lpOperation, lpFile, lpDirectory, nShowCmd));
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* lpExecInfo) {
  if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int code = DoShellExecute(lpExecInfo->lpVerb, lpExecInfo->lpFile, lpExecInfo->lpDirectory,
                            lpExecInfo->nShow);
  lpExecInfo->hInstApp = ResultOf(code);
  if (code > 32) return 1;
  constexpr DWORD ERROR_NO_ASSOCIATION = 1155;
  SetLastError(code == SE_ERR_FNF            ? ERROR_FILE_NOT_FOUND
               : code == SE_ERR_PNF          ? ERROR_PATH_NOT_FOUND
               : code == SE_ERR_ACCESSDENIED ? ERROR_ACCESS_DENIED
               : code == SE_ERR_OOM          ? ERROR_NOT_ENOUGH_MEMORY
                                             : ERROR_NO_ASSOCIATION);
  return 0;
}

BOOL ShellOpenDocument(const AnsiString& Path) {
  return DoShellExecute("open", Path.c_str(), nullptr, 1) > 32 ? 1 : 0;
}

std::unique_ptr<TShellOpener> CreateSpawnShellOpener(const AnsiString& Program) {
  return std::make_unique<TSpawnShellOpener>(Program);
}

std::unique_ptr<TShellOpener> SetShellOpener(std::unique_ptr<TShellOpener> NewOpener) {
  std::lock_guard lock(OpenerMutex);
  std::unique_ptr<TShellOpener> old = std::move(Opener());
  Opener() = std::move(NewOpener);
  return old;
}

// ---------------------------------------------------------------------------------------------
TNetworkSnapshotSource SetNetworkSnapshotSource(TNetworkSnapshotSource Source) {
  std::lock_guard lock(NetMutex);
  TNetworkSnapshotSource old = std::move(NetSource());
  NetSource() = std::move(Source);
  return old;
}

bool HasUsableDefaultRoute(const TNetworkSnapshot& Snapshot) {
  constexpr uint32_t RTF_UP = 0x1;
  std::istringstream in(Snapshot.RouteTable);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) { // "Iface Destination Gateway Flags ..."
      header = false;
      continue;
    }
    std::istringstream fields(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    uint32_t d, f, m;
    if (!ParseHex32(dest, d) || !ParseHex32(flags, f) || !ParseHex32(mask, m)) continue;
    if (d != 0 || m != 0 || !(f & RTF_UP)) continue;
    for (const auto& i : Snapshot.Interfaces)
      if (i.Name == iface && i.Up && i.Running && !i.Loopback && i.HasAddress) return true;
  }
  return false;
}

BOOL InternetGetConnectedState(DWORD* lpdwFlags, DWORD) {
  TNetworkSnapshot snap;
  {
    std::unique_lock lock(NetMutex);
    TNetworkSnapshotSource source = NetSource();
    lock.unlock();
    snap = source ? source() : ReadSystemSnapshot();
  }
  bool online = HasUsableDefaultRoute(snap);
  if (lpdwFlags)
    *lpdwFlags = online ? INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED
                        : INTERNET_CONNECTION_OFFLINE;
  return online ? 1 : 0;
}

bool IsLocalNetworkAddress(const AnsiString& HostOrAddress) {
  AnsiString h = Trim(HostOrAddress);
  if (SameText(h, "localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) {
    uint32_t a = ntohl(v4.s_addr);
    return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8 ||
           (a >> 16) == 0xA9FE;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
    const uint8_t* b = v6.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    if ((b[0] & 0xFE) == 0xFC) return true;                 // fc00::/7
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true; // fe80::/10
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
BOOL GetUserName(char* lpBuffer, DWORD* pcbBuffer) {
  std::string name;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd pw;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  else if (const char* env = std::getenv("USER")) name = env;
  if (name.empty()) return 0;
  return CopyOut(Utf8ToCp1254(name), lpBuffer, pcbBuffer, true);
}

BOOL GetComputerName(char* lpBuffer, DWORD* nSize) {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return 0;
  return CopyOut(Utf8ToCp1254(host), lpBuffer, nSize, false);
}

HRESULT DllGetVersion(DLLVERSIONINFO* pdvi) {
  if (!pdvi || pdvi->cbSize != 20) return HRESULT(0x80070057u);
  pdvi->dwMajorVersion = 6;
  pdvi->dwMinorVersion = 0;
  pdvi->dwBuildNumber = 6000;
  pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
  return 0;
}
