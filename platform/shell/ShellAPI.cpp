/*
 * Implements the shell, network state and user name calls of the Windows API on Linux. The
 * ShellExecute family ends in DoShellExecute, which checks verb and target and hands a request to
 * the installed opener; the default one picks a program from the desktop entries and starts it
 * directly. Results follow the ShellExecute convention, where a value above 32 means success. The
 * opener and the network snapshot source can be replaced, each guarded by its own mutex. Texts are
 * Windows-1254 at the interface and UTF-8 towards the system.
 */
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
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/rtl/Handles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/DesktopEntries.h"

// Handed to posix_spawnp so that a handler inherits this process's environment, including the
// display and session variables it needs.
extern char** environ;

namespace {

// The HINSTANCE here is only a number in pointer form; it must not be dereferenced or used as a
// module.
HINSTANCE ResultOf(intptr_t Code) { return reinterpret_cast<HINSTANCE>(Code); }

constexpr int OpenedOk = 42; // any value above 32 means success

// Windows-1254 text of a C string argument; empty for null.
AnsiString Arg(const char* S) { return S ? AnsiString(S) : AnsiString(); }

// No slashes are required after the colon, so "mailto:x" counts as a URL. In "C:\x" the colon is
// at index 1, below the minimum of 2.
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
// Starting a handler

// Starts Args[0] (a name is looked up in PATH) with the argument vector and no command
// interpreter, reading /dev/null, in Dir when given, and watches it WatchMs for an early
// failure (see ShellHandlerWatchMs). A program that cannot be started answers NotFound for a
// missing one.
int StartHandler(std::vector<std::string> Args, const std::string& Dir, int WatchMs, int NotFound) {
  // argv points into the strings of Args. Args is taken by value, so these are writable and live
  // until the spawn has returned. The list must hold at least the program, and the null at its end
  // is required by the exec family.
  std::vector<char*> argv;
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The handler must not read the program's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The folder changes in the child only; the current directory of this process, which all its
  // threads share, stays as it is.
  if (!Dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so rc is examined and not errno.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (rc == ENOENT) return NotFound;
    if (rc == EACCES || rc == EPERM) return SE_ERR_ACCESSDENIED;
    if (rc == ENOMEM) return SE_ERR_OOM;
    return SE_ERR_ASSOCINCOMPLETE;
  }
  // A handler that fails gives up at once: its status within the watch says so. One that is
  // still running (a spreadsheet program showing the file) has opened it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WatchMs);
  // WNOHANG makes waitpid answer 0 while the child runs, so the loop looks about every 5 ms until
  // the deadline. The child is checked before the clock, so even a watch of 0 ms looks once.
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // Status 0 within the watch is a success too, as with a launcher that passes the file to a
    // running program and quits. Another status, or death by a signal, is a failure.
    if (done == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? OpenedOk : SE_ERR_DDEFAIL;
    // Reaped by someone else (children ignored): nothing more can be known.
    if (done < 0 && errno != EINTR) return OpenedOk;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The child is still running and someone has to collect its status later, or it would remain as
  // a zombie. The thread is detached so that the caller need not wait, and it copies pid because
  // this function returns first.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return OpenedOk;
}

// The opener would read a leading "-" as an option of its own; ShellExecute only hands over
// URLs and absolute paths, so such a target is not a document.
bool IsOption(const std::string& Target) { return Target.empty() || Target.front() == '-'; }

// Hands every target to one fixed program and leaves the choice of the application to it. Apart
// from the option check it does not judge targets itself.
class TSpawnShellOpener : public TShellOpener {
public:
  TSpawnShellOpener(AnsiString Program, int WatchMs)
      : FProgram(std::move(Program)), FWatchMs(WatchMs) {}

  int Open(const TShellOpenRequest& R) override {
    const std::string target = R.IsUrl ? Cp1254ToUtf8(R.Target) : ToOsPath(R.Target);
    if (IsOption(target)) return SE_ERR_FNF;
    // No opener program on this desktop: no handler.
    return StartHandler({ToOsPath(FProgram), target}, ToOsPath(R.Directory), FWatchMs,
                        SE_ERR_NOASSOC);
  }
  // Answers for the program alone, whatever the request is, and starts nothing. The search mirrors
  // the one made by the spawn: a name with a slash is taken as a path, another is tried in each
  // folder of PATH.
  int Find(const TShellOpenRequest&) override {
    const std::string program = ToOsPath(FProgram);
    bool found = false;
    if (program.find('/') != std::string::npos) found = access(program.c_str(), X_OK) == 0;
    else if (const char* path = std::getenv("PATH")) {
      std::stringstream dirs(path);
      std::string dir;
      while (!found && std::getline(dirs, dir, ':'))
        found = access(((dir.empty() ? "." : dir) + "/" + program).c_str(), X_OK) == 0;
    }
    return found ? OpenedOk : SE_ERR_NOASSOC;
  }

private:
  AnsiString FProgram;
  int FWatchMs;
};

// Looks up the default application itself and starts it without a helper program. Only URLs that
// have no handler of their own go on to xdg-open through FUrls; a file without one is reported as
// having no association.
class TDesktopShellOpener : public TShellOpener {
public:
  explicit TDesktopShellOpener(int WatchMs)
      : FUrls(std::make_unique<TSpawnShellOpener>("xdg-open", WatchMs)), FWatchMs(WatchMs) {}

  int Open(const TShellOpenRequest& R) override {
    TDesktopEntry entry;
    if (!Handler(R, entry)) return R.IsUrl ? FUrls->Open(R) : SE_ERR_NOASSOC;
    const std::string target = R.IsUrl ? Cp1254ToUtf8(R.Target) : ToOsPath(R.Target);
    if (IsOption(target)) return SE_ERR_FNF;
    std::vector<std::string> args;
    if (!DesktopEntryArguments(entry, target, args)) return SE_ERR_ASSOCINCOMPLETE;
    // The entry's own working folder takes precedence over the one the caller asked for.
    const std::string dir = entry.WorkingDir.empty() ? ToOsPath(R.Directory) : entry.WorkingDir;
    return StartHandler(std::move(args), dir, FWatchMs, SE_ERR_ASSOCINCOMPLETE);
  }
  int Find(const TShellOpenRequest& R) override {
    TDesktopEntry entry;
    if (Handler(R, entry)) return OpenedOk;
    return R.IsUrl ? FUrls->Find(R) : SE_ERR_NOASSOC;
  }

private:
  // The default application of the target's type: a URL's scheme handler, a folder's, or the
  // type of a file's name.
  static bool Handler(const TShellOpenRequest& R, TDesktopEntry& Entry) {
    // Read again for each request, so Open and Find see the associations as they are at that
    // moment.
    const TDesktopDirs dirs = DesktopDirsFromEnvironment();
    std::string type;
    if (R.IsUrl) {
      type = "x-scheme-handler/" + Cp1254ToUtf8(LowerCase(R.Target.substr(0, R.Target.find(':'))));
    } else {
      const std::string path = ToOsPath(R.Target);
      struct stat st;
      // Only an existing folder gets the folder type. Anything else, a missing file included, is
      // judged by its name, and an unknown name gives an empty type, for which
      // FindDefaultApplication answers false.
      type = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                 ? "inode/directory"
                 : DesktopMimeTypeOfName(path, dirs);
    }
    return FindDefaultApplication(type, dirs, Entry);
  }

  std::unique_ptr<TSpawnShellOpener> FUrls;
  int FWatchMs;
};

// Guards the pointer in Opener and is held while an opener runs.
std::mutex OpenerMutex;
std::unique_ptr<TShellOpener>& Opener() {
  static std::unique_ptr<TShellOpener> o;
  return o;
}

// The lock lasts through the whole call, the watch on a new handler included, so requests run one
// after another and SetShellOpener cannot destroy an opener in use. The mutex is not recursive: an
// opener must not call ShellExecute or SetShellOpener on the same thread. The default opener is
// created at the first request that finds none installed.
int RunOpener(const TShellOpenRequest& R, bool FindOnly = false) {
  std::lock_guard lock(OpenerMutex);
  if (!Opener()) Opener() = CreateDesktopShellOpener();
  return FindOnly ? Opener()->Find(R) : Opener()->Open(R);
}

// The absolute path of a file name: '\' separators accepted, a relative name taken from
// Directory or the current directory. Empty when the current directory cannot be read.
std::string AbsolutePath(const AnsiString& File, const AnsiString& Directory) {
  // File must not be empty, since front needs a character; both callers check this first.
  std::string path = ToOsPath(File);
  if (path.front() == '/') return path;
  std::string base = ToOsPath(Directory);
  if (base.empty()) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    base = cwd;
  }
  return base + "/" + path;
}

// Returns a ShellExecute code and leaves the last error alone; ShellExecuteEx translates the code.
// A null or empty verb means "open", and verbs other than "open" and "explore" are refused before
// the target is looked at.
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
  // Tested before the path is built, because a URL would otherwise be joined to the current
  // directory and reported as a missing file.
  if (IsUrl(file)) {
    if (verb == "explore") return SE_ERR_NOASSOC;
    r.IsUrl = true;
    r.Target = file;
    return RunOpener(r);
  }

  const std::string path = AbsolutePath(file, r.Directory);
  if (path.empty()) return SE_ERR_PNF;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return SE_ERR_ACCESSDENIED;
    // A missing folder on the way is "path not found", a missing last part "file not found".
    std::string parent = path.substr(0, path.find_last_of('/'));
    struct stat pst;
    // For /a/b/c.txt the parent is /a/b: if that is missing the answer is SE_ERR_PNF, otherwise
    // SE_ERR_FNF. For /c.txt the parent text is empty and stands for the root, which exists, so
    // the test is skipped.
    if (!parent.empty() && stat(parent.c_str(), &pst) != 0) return SE_ERR_PNF;
    return SE_ERR_FNF;
  }
  if (verb == "explore" && !S_ISDIR(st.st_mode)) return SE_ERR_NOASSOC;
  // Target is Windows-1254 like the other request texts, and the openers convert it back when they
  // need a system path.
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
  // Files under /proc report no useful size, so the table is read piece by piece until the end or
  // the limit. The limit is tested before each append, so the text can exceed it by less than one
  // buffer.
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
      // getifaddrs lists an interface once per address, so entries of the same name are merged.
      // The pointer is looked up anew each time round because push_back may move the elements.
      for (auto& i : snap.Interfaces)
        if (i.Name == a->ifa_name) itf = &i;
      if (!itf) {
        snap.Interfaces.push_back({});
        itf = &snap.Interfaces.back();
        itf->Name = a->ifa_name;
      }
      // Flags are only ever added: one entry with an IPv4 or IPv6 address is enough for
      // HasAddress, and entries of other families do not clear it.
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

// At most eight digits are accepted, so the shifts cannot overflow 32 bits. "1F" gives 1, then 1 *
// 16 + 15 = 31. Out is written only on success.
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
  // For a text of four characters need is 5. A null Buffer or a Count of 4 stores 5 in Count and
  // answers 0, so a caller can ask for the size first. When the text fits, Count becomes 5 or 4,
  // depending on CountTerminator.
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
  // The caller must set cbSize before the call; the other fields are not read until it matches.
  if (!lpExecInfo || lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int code = DoShellExecute(lpExecInfo->lpVerb, lpExecInfo->lpFile, lpExecInfo->lpDirectory,
                            lpExecInfo->nShow);
  // Stored on failure as well, so callers can read the exact code there besides the last error.
  lpExecInfo->hInstApp = ResultOf(code);
  if (code > 32) return 1;
  constexpr DWORD ERROR_NO_ASSOCIATION = 1155, ERROR_DDE_FAIL = 1156;
  // SE_ERR_NOASSOC and SE_ERR_ASSOCINCOMPLETE have no line of their own and end in the last case.
  SetLastError(code == SE_ERR_FNF            ? ERROR_FILE_NOT_FOUND
               : code == SE_ERR_PNF          ? ERROR_PATH_NOT_FOUND
               : code == SE_ERR_ACCESSDENIED ? ERROR_ACCESS_DENIED
               : code == SE_ERR_OOM          ? ERROR_NOT_ENOUGH_MEMORY
               : code == SE_ERR_DDEFAIL      ? ERROR_DDE_FAIL
                                             : ERROR_NO_ASSOCIATION);
  return 0;
}

BOOL ShellOpenDocument(const AnsiString& Path) {
  return DoShellExecute("open", Path.c_str(), nullptr, 1) > 32 ? 1 : 0;
}

// Asks the opener only whether it has a handler and starts nothing. The file need not exist, since
// the path is not checked here; URLs and empty paths are answered with 0.
BOOL ShellCanOpenDocument(const AnsiString& Path) {
  if (Path.empty() || IsUrl(Path)) return 0;
  const std::string path = AbsolutePath(Path, AnsiString());
  if (path.empty()) return 0;
  TShellOpenRequest r;
  r.Verb = "open";
  r.ShowCmd = 1;
  r.Target = Utf8ToCp1254(path);
  return RunOpener(r, true) > 32 ? 1 : 0;
}

// The answer for openers that do not override Find: they count as able to open anything.
int TShellOpener::Find(const TShellOpenRequest&) { return OpenedOk; }

std::unique_ptr<TShellOpener> CreateDesktopShellOpener(int WatchMs) {
  return std::make_unique<TDesktopShellOpener>(WatchMs);
}

std::unique_ptr<TShellOpener> CreateSpawnShellOpener(const AnsiString& Program, int WatchMs) {
  return std::make_unique<TSpawnShellOpener>(Program, WatchMs);
}

// Ownership passes both ways: the caller gets the previous opener and can put it back later. That
// may be null if no request has been made yet. Installing null brings the default opener back at
// the next request.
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

// Looks for a row whose destination and mask are both zero and whose route is up, then requires
// its interface to be up, running, not loopback and to have an address. A row with destination
// 00000000, flags 0003 and mask 00000000 passes the first part, since 3 & 1 is 1. Rows with
// missing or malformed fields are skipped.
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
    // Only the copy of the source is made under the lock. The call itself runs without it, so a
    // slow source blocks nobody and a source may call SetNetworkSnapshotSource without a deadlock.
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
  // Names other than "localhost" are not resolved and answer false; only address literals are
  // compared with the ranges.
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
  // sysconf answers -1 when the system names no limit; 16384 bytes are used then.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd pw;
  passwd* found = nullptr;
  // The name belongs to the effective user, and USER is asked only when the account database has
  // no answer. pw_name points into buf, so it is copied into name.
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  else if (const char* env = std::getenv("USER")) name = env;
  if (name.empty()) return 0;
  return CopyOut(Utf8ToCp1254(name), lpBuffer, pcbBuffer, true);
}

BOOL GetComputerName(char* lpBuffer, DWORD* nSize) {
  // The array starts zeroed and gethostname is given one byte less, so the text is terminated even
  // if the system cuts it.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return 0;
  return CopyOut(Utf8ToCp1254(host), lpBuffer, nSize, false);
}

HRESULT DllGetVersion(DLLVERSIONINFO* pdvi) {
  // The caller must have set cbSize to 20. For a null pointer or another size a failure result is
  // returned and nothing is written.
  if (!pdvi || pdvi->cbSize != 20) return HRESULT(0x80070057u);
  pdvi->dwMajorVersion = 6;
  pdvi->dwMinorVersion = 0;
  pdvi->dwBuildNumber = 6000;
  pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
  return 0;
}
