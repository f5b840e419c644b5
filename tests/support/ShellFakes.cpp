/*
 * Builds a small XDG desktop from files in a temporary folder and keeps a notification-area host
 * in memory. Globs and default applications pile up in members, and each addition rewrites the
 * whole file made from them. A started program reports back through its log file, which Arguments
 * reads. The host logs a call before it decides on it, so refused adds and unmatched changes are
 * logged too, while the list of shown icons changes only when the call takes effect.
 */
#include "tests/support/ShellFakes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

TFakeDesktop::TFakeDesktop() {
  for (const char* d : {"home", "config", "share/mime", "share/applications", "etc"})
    std::filesystem::create_directories(FRoot.File(d));
  WriteMimeApps();
}

void TFakeDesktop::AddGlob(const std::string& MimeType, const std::string& Pattern, int Weight) {
  // Each line is weight:type:pattern, so AddGlob("text/x", "*.x") adds "50:text/x:*.x".
  FGlobs += std::to_string(Weight) + ":" + MimeType + ":" + Pattern + "\n";
  WriteFileBytes(FRoot.File("share/mime/globs2"), "# fake MIME database\n" + FGlobs);
}

std::string TFakeDesktop::AddApplication(const std::string& Id, const std::string& MimeType,
                                         int Status, int RunSeconds) {
  // Only the last extension goes: "calc.desktop" gives calc.sh and calc.log. An Id without a dot
  // is used whole.
  const std::string base = Id.substr(0, Id.rfind('.'));
  const std::string program = FRoot.File(base + ".sh"), log = FRoot.File(base + ".log");
  // The script fills a .tmp file and renames it, so a waiting reader never sees half the
  // arguments. The rename comes before the sleep, so the log can be read while the program still
  // runs.
  WriteFileBytes(program,
                 "#!/bin/sh\n"
                 "printf '%s\\n' \"$@\" > '" +
                     log + ".tmp'\nmv '" + log + ".tmp' '" + log + "'\n" +
                     (RunSeconds > 0 ? "sleep " + std::to_string(RunSeconds) + "\n" : "") +
                     "exit " + std::to_string(Status) + "\n");
  chmod(program.c_str(), 0755);
  WriteFileBytes(FRoot.File("share/applications/" + Id),
                 "[Desktop Entry]\nType=Application\nName=" + base + "\nExec=\"" + program +
                     "\" %f\nMimeType=" + MimeType + ";\n");
  FDefaults.emplace_back(MimeType, Id);
  WriteMimeApps();
  return log;
}

void TFakeDesktop::WriteMimeApps() const {
  std::string text = "[Default Applications]\n";
  for (const auto& [type, id] : FDefaults) text += type + "=" + id + "\n";
  WriteFileBytes(FRoot.File("etc/mimeapps.list"), text);
}

std::vector<std::string> TFakeDesktop::Environment() const {
  return {"XDG_DATA_DIRS=" + FRoot.File("share"), "XDG_CONFIG_DIRS=" + FRoot.File("etc"),
          "XDG_CURRENT_DESKTOP="};
}

std::vector<std::string> TFakeDesktop::Arguments(const std::string& Log) {
  std::vector<std::string> args;
  // A program started without arguments logs one blank line and gives one empty entry, unlike one
  // that never ran.
  std::istringstream in(ReadFileBytes(Log));
  std::string line;
  while (std::getline(in, line)) args.push_back(line);
  return args;
}

TFakeDesktop::TScope::TScope(const TFakeDesktop& Desktop) {
  std::vector<std::string> vars = Desktop.Environment();
  vars.push_back("XDG_DATA_HOME=" + Desktop.FRoot.File("home"));
  vars.push_back("XDG_CONFIG_HOME=" + Desktop.FRoot.File("config"));
  for (const std::string& v : vars) {
    const std::string name = v.substr(0, v.find('='));
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv runs, since setenv may invalidate the pointer getenv
    // gave.
    FSaved.emplace_back(name, old ? std::string(old) : std::string("\n"));
    setenv(name.c_str(), v.substr(name.size() + 1).c_str(), 1);
  }
}

TFakeDesktop::TScope::~TScope() {
  for (const auto& [name, value] : FSaved) {
    if (value == "\n") unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
}

bool TFakeNotifyIconHost::AddIcon(const TNotifyIconState& Icon) {
  FCalls.push_back({"add", Icon});
  if (FRefuseAdds) return false;
  FShown.push_back(Icon);
  return true;
}

bool TFakeNotifyIconHost::ModifyIcon(const TNotifyIconState& Icon) {
  FCalls.push_back({"modify", Icon});
  for (auto& s : FShown)
    if (s.Key == Icon.Key) {
      s = Icon;
      return true;
    }
  return false;
}

void TFakeNotifyIconHost::RemoveIcon(const TNotifyIconKey& Key) {
  TNotifyIconState s;
  s.Key = Key;
  FCalls.push_back({"remove", s});
  std::erase_if(FShown, [&](const TNotifyIconState& x) { return x.Key == Key; });
}

void TFakeNotifyIconHost::Click(HWND Wnd, UINT ID, LPARAM Mouse) {
  if (FArea) FArea->HostClicked({Wnd, ID}, Mouse);
}

void TFakeNotifyIconHost::Restart() {
  FShown.clear();
  // The host is empty and online before the area hears of it, so icons added during HostAppeared
  // stay in the list.
  FOnline = true;
  if (FArea) FArea->HostAppeared();
}

void TFakeNotifyIconHost::GoOffline() {
  FShown.clear();
  FOnline = false;
  if (FArea) FArea->HostVanished();
}

void TFakeNotifyIconHost::GoOnline() { Restart(); }
