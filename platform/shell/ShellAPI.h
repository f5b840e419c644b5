#pragma once
// The shell calls: opening files and URLs with the desktop's handler, the notification-area icon,
// the connection-state query, the user and computer names.
//
// Nothing here shows a dialog: every failure is in the result. Opening goes through a
// replaceable opener (the real one finds the desktop's program for the document's type as the
// desktop's opener does, DesktopEntries.h, and runs it with an argument vector, never through a
// command interpreter). The notification-area icon is a state machine over a
// replaceable host; its callback messages and the "TaskbarCreated" broadcast leave through a sink
// that the windowing layer or the application plugs in, so this library does not depend on the
// windowing layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

// Handle and parameter types, declared exactly as the windowing layer declares them.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using HRESULT = int32_t;

// ---------------------------------------------------------------------------------------------
// Opening files and URLs

// Results of ShellExecute at or below 32 are errors.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27; // the handler's program cannot be started
constexpr int SE_ERR_DDEFAIL = 29;         // the handler started and failed at once
constexpr int SE_ERR_NOASSOC = 31;         // no handler for the type

// Opens File (a document, a folder or a URL) with the desktop's handler. Verb nullptr, "" or
// "open" opens; "explore" opens a folder; other verbs have no handler here (SE_ERR_NOASSOC). A
// relative path is taken from Directory, else from the current directory; '\' separators are
// accepted. Parameters only matter to programs, and are ignored for documents, as the desktop
// does. Answers a value above 32 on success, an SE_ERR_* code otherwise.
HINSTANCE ShellExecute(HWND hwnd, const char* lpOperation, const char* lpFile,
                       const char* lpParameters, const char* lpDirectory, int nShowCmd);
// The integer value of a ShellExecute result.
inline intptr_t ShellResultCode(HINSTANCE Result) { return reinterpret_cast<intptr_t>(Result); }

constexpr DWORD SEE_MASK_DEFAULT = 0x00000000;
constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr DWORD SEE_MASK_FLAG_DDEWAIT = 0x00000100;
constexpr DWORD SEE_MASK_DOENVSUBST = 0x00000200;
constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr DWORD SEE_MASK_NOASYNC = 0x00000100;
constexpr DWORD SEE_MASK_NO_CONSOLE = 0x00008000;

struct SHELLEXECUTEINFO {
  DWORD cbSize = sizeof(SHELLEXECUTEINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  const char* lpVerb = nullptr;
  const char* lpFile = nullptr;
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr; // out: the ShellExecute result
};

// TRUE when opened; FALSE otherwise with hInstApp holding the SE_ERR_* code and the last error
// set (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_NO_ASSOCIATION
// 1155, ERROR_DDE_FAIL 1156; ERROR_INVALID_PARAMETER for a wrong cbSize). No mask value ever brings
// up a dialog; SEE_MASK_FLAG_NO_UI is accepted as the normal case.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* lpExecInfo);

// Opens a document written by the program (the exported workbook) in its handler. TRUE when the
// handler was started and did not fail at once (see CreateDesktopShellOpener).
BOOL ShellOpenDocument(const AnsiString& Path);
// Whether the desktop has a handler for a document of that name, judged by the name alone: the
// file need not exist yet, so that a program can ask before it writes one nobody can open.
BOOL ShellCanOpenDocument(const AnsiString& Path);

// What an opener is asked to do. Target is the URL as given, or the absolute path of an existing
// file or folder (Windows-1254).
struct TShellOpenRequest {
  AnsiString Verb; // "open" or "explore"
  AnsiString Target;
  AnsiString Directory; // working directory for the handler; empty: the current one
  int ShowCmd = 0;
  bool IsUrl = false;
};

class TShellOpener {
public:
  virtual ~TShellOpener() = default;
  // Starts the handler; answers a value above 32 on success or an SE_ERR_* code.
  virtual int Open(const TShellOpenRequest& Request) = 0;
  // Whether Open would find a handler for the request (whose target need not exist yet): a
  // value above 32, or SE_ERR_NOASSOC. This one answers that there is one.
  virtual int Find(const TShellOpenRequest& Request);
};

// How long a started handler is watched for a failure (ms): one that ends within it with a
// non-zero status or by a signal failed (SE_ERR_DDEFAIL); one that ends well or still runs
// opened, and is reaped in the background.
constexpr int ShellHandlerWatchMs = 1000;

// The desktop's opener: a document or folder is opened with the default application of its
// MIME type (inode/directory for a folder, the type of its name otherwise; DesktopEntries.h),
// read from the environment's folders at every call; URLs go to CreateSpawnShellOpener's
// opener. No application for the type: SE_ERR_NOASSOC; an Exec line that cannot be used or a
// program that cannot be started: SE_ERR_ASSOCINCOMPLETE. This is the default opener.
std::unique_ptr<TShellOpener> CreateDesktopShellOpener(int WatchMs = ShellHandlerWatchMs);
// The opener that runs Program (normally "xdg-open", looked up in PATH) with the argument vector
// {Program, Target}, without a command interpreter, and watches it as above. It finds a handler
// when the program is there.
std::unique_ptr<TShellOpener> CreateSpawnShellOpener(const AnsiString& Program = "xdg-open",
                                                     int WatchMs = ShellHandlerWatchMs);
// Installs the opener used from now on; answers the previous one. Null restores the default.
std::unique_ptr<TShellOpener> SetShellOpener(std::unique_ptr<TShellOpener> Opener);

// ---------------------------------------------------------------------------------------------
// Connection state

constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_PROXY = 0x04;
constexpr DWORD INTERNET_RAS_INSTALLED = 0x10;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;
constexpr DWORD INTERNET_CONNECTION_CONFIGURED = 0x40;

// Non-zero when a usable route to the outside exists: an IPv4 default route whose interface is
// up, running, not the loopback and has an address. Flags receives INTERNET_CONNECTION_LAN |
// INTERNET_CONNECTION_CONFIGURED then, INTERNET_CONNECTION_OFFLINE otherwise.
BOOL InternetGetConnectedState(DWORD* lpdwFlags, DWORD dwReserved);
// True for a server that needs no route to the outside: "localhost", a loopback address
// (127.0.0.0/8, ::1), a private IPv4 address (10/8, 172.16/12, 192.168/16), a link-local one
// (169.254/16, fe80::/10) or a unique-local IPv6 one (fc00::/7). Only numeric addresses and
// "localhost" are judged (blanks around them ignored); other host names answer false, since no
// name is resolved here.
bool IsLocalNetworkAddress(const AnsiString& HostOrAddress);

// What the connection state is decided from; the default source reads the kernel's routing table
// and the interface list, tests supply their own.
struct TNetworkInterface {
  std::string Name;
  bool Up = false, Running = false, Loopback = false;
  bool HasAddress = false; // an IPv4 or IPv6 address is assigned
};
struct TNetworkSnapshot {
  std::string RouteTable; // the text of the kernel's IPv4 routing table
  std::vector<TNetworkInterface> Interfaces;
};
using TNetworkSnapshotSource = std::function<TNetworkSnapshot()>;
// Installs the source used from now on; answers the previous one. Empty restores the default.
TNetworkSnapshotSource SetNetworkSnapshotSource(TNetworkSnapshotSource Source);
// The decision itself, on a snapshot. Route lines that cannot be read are skipped.
bool HasUsableDefaultRoute(const TNetworkSnapshot& Snapshot);

// ---------------------------------------------------------------------------------------------
// User and computer names (Windows-1254). On success GetUserName sets *pcbBuffer to the length
// including the terminator, GetComputerName *nSize to the length without it. A buffer too small
// gives FALSE and the size needed (with the terminator) in the count.
BOOL GetUserName(char* lpBuffer, DWORD* pcbBuffer);
BOOL GetComputerName(char* lpBuffer, DWORD* nSize);
constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
constexpr DWORD UNLEN = 256;

// ---------------------------------------------------------------------------------------------
// Shell version

struct DLLVERSIONINFO {
  DWORD cbSize = 20; // 20 for this record
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformID = 0;
};
constexpr DWORD DLLVER_PLATFORM_WINDOWS = 1;
constexpr DWORD DLLVER_PLATFORM_NT = 2;

// The shell library's version: 6.0, NT platform. Answers 0 (S_OK), or E_INVALIDARG
// (0x80070057) unless cbSize is 20.
HRESULT DllGetVersion(DLLVERSIONINFO* pdvi);
