#pragma once
// The desktop's programs for a type of file, found as the desktop's opener finds them
// (freedesktop.org): the file's MIME type from the glob patterns of the shared MIME database,
// the default application of that type from the mimeapps.list files and the desktop entries
// that name the type, and the program's command line from the entry's Exec key.
//
// Paths and texts here are the system's (UTF-8). Nothing is cached: every question reads the
// files again, so a program installed or an association changed while the program runs counts
// at the next question.

#include <string>
#include <vector>

// The folders the freedesktop.org specifications read, each list in precedence order.
struct TDesktopDirs {
  std::string ConfigHome;                   // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::string> ConfigDirs;      // $XDG_CONFIG_DIRS, else /etc/xdg
  std::string DataHome;                     // $XDG_DATA_HOME, else ~/.local/share
  std::vector<std::string> DataDirs;        // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
  std::vector<std::string> CurrentDesktops; // $XDG_CURRENT_DESKTOP, lower case
};
// The folders of this process's environment. A relative path in a variable is ignored, as the
// specifications say; a variable that is unset or empty takes its default.
TDesktopDirs DesktopDirsFromEnvironment();

// The MIME type of a file by its name (the file need not exist): the glob patterns of
// mime/globs2 (mime/globs where there is no globs2) in the data folders, DataHome first. A
// literal name wins over patterns, then the higher weight, then the longer pattern, then the
// folder of higher precedence; patterns match regardless of letter case unless flagged "cs".
// "__NOGLOBS__" in a folder drops the patterns of that type from the folders after it. Empty
// when no pattern matches.
std::string DesktopMimeTypeOfName(const std::string& FileName, const TDesktopDirs& Dirs);

// A desktop entry of an application.
struct TDesktopEntry {
  std::string Id;   // the desktop file id: its path below applications/, "/" as "-"
  std::string Path; // the file
  std::string Name;
  std::string Exec; // as written, string escapes resolved
  std::string Icon;
  std::string WorkingDir; // the Path key; empty: the caller's
};

// Reads a desktop file: false when it is no usable application (no [Desktop Entry] group,
// Type not Application, no Exec, Hidden, or a TryExec program that is not there).
bool ReadDesktopEntry(const std::string& File, const std::string& Id, TDesktopEntry& Entry);

// The default application for a MIME type: in the mimeapps.list files in precedence order
// (ConfigHome, ConfigDirs, then applications/ of DataHome and DataDirs, each with the
// current desktops' own file first), the first usable entry of [Default Applications]; else
// the first usable one of [Added Associations], then of the entries whose MimeType lists the
// type (by id). Entries of [Removed Associations] of a file do not count from that file on.
// False when there is none.
bool FindDefaultApplication(const std::string& MimeType, const TDesktopDirs& Dirs,
                            TDesktopEntry& Entry);

// The argument vector that opens Target (a file's path or a URL) with the entry's program: the
// Exec line split into arguments (blanks separate them, double quotes group them, and inside
// quotes a backslash escapes " ` $ and \), with its field codes replaced: %f %F %u %U the
// target, %i "--icon" and the icon (nothing without one), %c the name, %k the desktop file,
// %% a percent sign; the deprecated %d %D %n %N %v %m are dropped. Without a file or URL code
// the target is added as the last argument. False for an Exec line that cannot be split (an
// open quote) or gives no program.
bool DesktopEntryArguments(const TDesktopEntry& Entry, const std::string& Target,
                           std::vector<std::string>& Arguments);
