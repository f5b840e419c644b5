/*
 * Finds the desktop program for a file name or MIME type and builds the argument vector that
 * starts it. A caller normally takes the folder lists from the environment, turns a name into a
 * MIME type, looks up the default application of that type and then expands its Exec line with the
 * target. The lookup rests on two small parsers, one for key files and one for semicolon lists,
 * and on a map of installed desktop files built anew for each lookup. Nothing is kept between
 * calls, and a file that cannot be read counts as an empty one.
 */
#include "platform/shell/DesktopEntries.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? std::string(v) : std::string();
}

// A folder list of a variable: colon-separated absolute paths; the default when none is left.
std::vector<std::string> DirList(const std::string& Value, std::vector<std::string> Default) {
  std::vector<std::string> dirs;
  std::stringstream in(Value);
  std::string d;
  while (std::getline(in, d, ':'))
    if (!d.empty() && d.front() == '/') dirs.push_back(d);
  return dirs.empty() ? Default : dirs;
}

// A relative Value counts as unset. When HOME is missing too the result is empty, and the
// functions below skip an empty folder instead of searching from the root.
std::string HomeDir(const std::string& Value, const char* UnderHome) {
  if (!Value.empty() && Value.front() == '/') return Value;
  const std::string home = Env("HOME");
  return home.empty() ? std::string() : home + "/" + UnderHome;
}

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character pass through untouched
// whatever the locale is.
std::string Lower(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return S;
}

// Also strips the carriage return that CRLF line ends leave behind. For " a b" plus a carriage
// return the first kept index is 1 and the last is 3, so the length is 3 - 1 + 1 = 3.
std::string Trim(const std::string& S) {
  const size_t b = S.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  return S.substr(b, S.find_last_not_of(" \t\r") - b + 1);
}

std::vector<std::string> Lines(const std::string& File) {
  std::vector<std::string> lines;
  std::ifstream in(File);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A key file (desktop entries, mimeapps.list): groups of "key=value" lines. Keys with a locale
// ("Name[tr]") are kept under their whole name, so a plain key never reads a translation.
using TKeyFile = std::map<std::string, std::map<std::string, std::string>>;

TKeyFile ReadKeyFile(const std::string& File) {
  TKeyFile groups;
  // Points at the group being filled. It stays valid while further groups are added because
  // std::map does not move its nodes. Until the first header it is null, and key lines up there
  // are skipped.
  std::map<std::string, std::string>* group = nullptr;
  for (const std::string& raw : Lines(File)) {
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A header that appears twice leads back to the same group, so the later keys join the
      // earlier ones.
      group = &groups[line.substr(1, line.size() - 2)];
      continue;
    }
    // Only the first equals sign splits the line: "Exec=env A=1 app" gives the key "Exec" and the
    // value "env A=1 app".
    const size_t eq = line.find('=');
    if (!group || eq == std::string::npos) continue;
    // The first of a key in a group counts.
    group->emplace(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
  return groups;
}

// Null means that the group or the key is missing, which is different from a key with an empty
// value. The pointer refers into File and must not outlive it.
const std::string* Value(const TKeyFile& File, const char* Group, const std::string& Key) {
  const auto g = File.find(Group);
  if (g == File.end()) return nullptr;
  const auto k = g->second.find(Key);
  return k == g->second.end() ? nullptr : &k->second;
}

// A string value with its escapes resolved: \s \n \t \r \\ (and \; where it separates a list).
std::string Unescape(const std::string& S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    // A lone backslash at the end of the text is kept as it stands.
    if (S[i] != '\\' || i + 1 == S.size()) {
      r += S[i];
      continue;
    }
    const char c = S[++i];
    r += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return r;
}

// A list value: items separated by ";" (an escaped "\;" is part of an item), empty ones
// dropped.
std::vector<std::string> List(const std::string* S) {
  std::vector<std::string> items;
  // A missing key gives an empty list, so callers can pass the result of Value straight in.
  if (!S) return items;
  std::string item;
  // Works on the raw value, before any Unescape, because the backslash is what tells the two kinds
  // of semicolon apart. "a;b\;c;" gives the items "a" and "b;c"; the last semicolon only closes
  // the second item.
  for (size_t i = 0; i < S->size(); ++i) {
    const char c = (*S)[i];
    if (c == '\\' && i + 1 < S->size() && (*S)[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (c == ';') {
      if (!item.empty()) items.push_back(Trim(item));
      item.clear();
    } else item += c;
  }
  if (!Trim(item).empty()) items.push_back(Trim(item));
  return items;
}

// Folders usually carry the execute permission as well, hence the test for a regular file.
bool IsExecutableFile(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(Path.c_str(), X_OK) == 0;
}

// A program as the spawn finds it: a path with "/" as it is, a name in PATH.
bool ProgramExists(const std::string& Program) {
  if (Program.empty()) return false;
  if (Program.find('/') != std::string::npos) return IsExecutableFile(Program);
  std::stringstream path(Env("PATH"));
  std::string dir;
  // An empty part of PATH stands for the current directory.
  while (std::getline(path, dir, ':'))
    if (IsExecutableFile((dir.empty() ? std::string(".") : dir) + "/" + Program)) return true;
  return false;
}

// Every desktop file below the applications folders: id -> file, the first folder of an id
// winning.
std::map<std::string, std::string> InstalledEntries(const TDesktopDirs& Dirs) {
  std::map<std::string, std::string> entries;
  std::vector<std::string> roots;
  if (!Dirs.DataHome.empty()) roots.push_back(Dirs.DataHome);
  roots.insert(roots.end(), Dirs.DataDirs.begin(), Dirs.DataDirs.end());
  namespace fs = std::filesystem;
  for (const std::string& root : roots) {
    const fs::path apps = fs::path(root) / "applications";
    std::error_code ec;
    if (!fs::is_directory(apps, ec)) continue;
    fs::recursive_directory_iterator it(apps, fs::directory_options::skip_permission_denied, ec);
    // The error_code forms keep an unreadable folder from throwing. A failed step ends the walk of
    // this root, and the entries found so far stay.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      // For example, kde/viewer.desktop below applications gets the id "kde-viewer.desktop".
      std::string id = p.lexically_relative(apps).string();
      std::replace(id.begin(), id.end(), '/', '-');
      // emplace leaves an id that is already there alone, so the order of the roots decides. A
      // user's copy therefore hides the system entry of the same id even if the copy turns out to
      // be unusable, for instance because it is marked Hidden.
      entries.emplace(id, p.string());
    }
  }
  return entries;
}

// The mimeapps.list files in precedence order.
std::vector<std::string> MimeAppsFiles(const TDesktopDirs& Dirs) {
  std::vector<std::string> files;
  // With the desktops "ubuntu" and "gnome" a folder yields ubuntu-mimeapps.list,
  // gnome-mimeapps.list and mimeapps.list, in this order.
  auto add = [&](const std::string& Dir) {
    if (Dir.empty()) return;
    for (const std::string& desktop : Dirs.CurrentDesktops)
      files.push_back(Dir + "/" + desktop + "-mimeapps.list");
    files.push_back(Dir + "/mimeapps.list");
  };
  add(Dirs.ConfigHome);
  for (const std::string& d : Dirs.ConfigDirs) add(d);
  if (!Dirs.DataHome.empty()) add(Dirs.DataHome + "/applications");
  for (const std::string& d : Dirs.DataDirs) add(d + "/applications");
  return files;
}

} // namespace

TDesktopDirs DesktopDirsFromEnvironment() {
  TDesktopDirs d;
  d.ConfigHome = HomeDir(Env("XDG_CONFIG_HOME"), ".config");
  d.ConfigDirs = DirList(Env("XDG_CONFIG_DIRS"), {"/etc/xdg"});
  d.DataHome = HomeDir(Env("XDG_DATA_HOME"), ".local/share");
  d.DataDirs = DirList(Env("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
  // The names become file name prefixes in MimeAppsFiles, where letter case matters, so they are
  // lowered here.
  std::stringstream desktops(Env("XDG_CURRENT_DESKTOP"));
  std::string name;
  while (std::getline(desktops, name, ':'))
    if (!name.empty()) d.CurrentDesktops.push_back(Lower(name));
  return d;
}

// Chooses the best pattern within each folder first, then compares the folder winners by the same
// rules. Both comparisons are strict, so on a full tie the pattern read first stays.
std::string DesktopMimeTypeOfName(const std::string& FileName, const TDesktopDirs& Dirs) {
  const size_t slash = FileName.find_last_of('/');
  const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  if (name.empty()) return std::string();
  const std::string lower = Lower(name);
  std::vector<std::string> roots;
  if (!Dirs.DataHome.empty()) roots.push_back(Dirs.DataHome);
  roots.insert(roots.end(), Dirs.DataDirs.begin(), Dirs.DataDirs.end());

  // A Weight of -1 marks that nothing has matched yet.
  struct TMatch {
    bool Literal = false;
    int Weight = -1;
    size_t Length = 0;
    std::string Type;
  } best;
  std::set<std::string> dropped; // types whose patterns a folder before this one dropped
  for (const std::string& root : roots) {
    std::vector<std::string> lines = Lines(root + "/mime/globs2");
    // A globs2 line has the form weight:type:pattern with optional flags, such as
    // "50:text/plain:*.txt". A globs line has only type:pattern and is given the weight 50.
    const bool weighted = !lines.empty();
    if (!weighted) lines = Lines(root + "/mime/globs");
    std::set<std::string> dropHere;
    TMatch found; // the best of this folder: a folder before it wins ties
    for (const std::string& line : lines) {
      if (line.empty() || line.front() == '#') continue;
      std::vector<std::string> f;
      std::stringstream in(line);
      std::string part;
      while (std::getline(in, part, ':')) f.push_back(part);
      if (weighted && f.size() < 3) continue;
      if (!weighted && f.size() < 2) continue;
      const int weight = weighted ? std::atoi(f[0].c_str()) : 50;
      const std::string& type = weighted ? f[1] : f[0];
      const std::string& glob = weighted ? f[2] : f[1];
      // The marker is collected apart and merged into dropped after the last line of this folder.
      // A folder can thus discard the patterns of later folders and still supply its own for the
      // same type.
      if (glob == "__NOGLOBS__") {
        dropHere.insert(type);
        continue;
      }
      if (dropped.count(type)) continue;
      const bool caseSensitive = weighted && f.size() > 3 && f[3].find("cs") != std::string::npos;
      const bool literal = glob.find_first_of("*?[") == std::string::npos;
      // fnmatch answers 0 for a match. Without flags a star also covers a leading dot, so ".txt"
      // matches "*.txt". To ignore case, both the pattern and the name are lowered.
      const bool matches = caseSensitive ? fnmatch(glob.c_str(), name.c_str(), 0) == 0
                                         : fnmatch(Lower(glob).c_str(), lower.c_str(), 0) == 0;
      if (!matches) continue;
      // For "a.tar.gz" the patterns "*.gz" and "*.tar.gz" with equal weight are told apart by
      // length, 4 against 8, and the second wins. A literal name beats both even with a lower
      // weight.
      const bool better =
          found.Weight < 0 || (literal != found.Literal ? literal
                               : weight != found.Weight ? weight > found.Weight
                                                        : glob.size() > found.Length);
      if (better) found = {literal, weight, glob.size(), type};
    }
    dropped.insert(dropHere.begin(), dropHere.end());
    if (found.Weight < 0) continue;
    const bool better =
        best.Weight < 0 || (found.Literal != best.Literal ? found.Literal
                            : found.Weight != best.Weight ? found.Weight > best.Weight
                                                          : found.Length > best.Length);
    if (better) best = found;
  }
  return best.Type;
}

bool ReadDesktopEntry(const std::string& File, const std::string& Id, TDesktopEntry& Entry) {
  const TKeyFile file = ReadKeyFile(File);
  auto get = [&](const char* Key) {
    const std::string* v = Value(file, "Desktop Entry", Key);
    return v ? Unescape(*v) : std::string();
  };
  if (file.find("Desktop Entry") == file.end()) return false;
  if (get("Type") != "Application" || get("Hidden") == "true") return false;
  const std::string exec = get("Exec");
  if (exec.empty()) return false;
  const std::string tryExec = get("TryExec");
  if (!tryExec.empty() && !ProgramExists(tryExec)) return false;
  // Entry is written only after every check has passed, so a rejected file leaves the caller's
  // Entry as it was. The Path key names the working folder, while Entry.Path is the desktop file
  // itself.
  Entry.Id = Id;
  Entry.Path = File;
  Entry.Name = get("Name");
  Entry.Exec = exec;
  Entry.Icon = get("Icon");
  Entry.WorkingDir = get("Path");
  return true;
}

bool FindDefaultApplication(const std::string& MimeType, const TDesktopDirs& Dirs,
                            TDesktopEntry& Entry) {
  // DesktopMimeTypeOfName answers an empty type for an unknown name, and that must not select a
  // program.
  if (MimeType.empty()) return false;
  const std::map<std::string, std::string> installed = InstalledEntries(Dirs);
  // An id counts only if its file is installed and passes ReadDesktopEntry. On success this has
  // already filled Entry, so the callers below can return at once.
  auto usable = [&](const std::string& Id) {
    const auto it = installed.find(Id);
    return it != installed.end() && ReadDesktopEntry(it->second, Id, Entry);
  };
  std::vector<TKeyFile> lists;
  for (const std::string& f : MimeAppsFiles(Dirs)) lists.push_back(ReadKeyFile(f));
  // The defaults, then the added associations, each with the removals of its file and of the
  // files before it.
  for (const char* group : {"Default Applications", "Added Associations"}) {
    std::set<std::string> removed;
    // The removals of a file are read before its own ids, so they apply to that file too. They
    // pile up on the way down: an id removed by the third file can still be chosen from the
    // second. Each group starts again with an empty set.
    for (const TKeyFile& list : lists) {
      for (const std::string& id : List(Value(list, "Removed Associations", MimeType)))
        removed.insert(id);
      for (const std::string& id : List(Value(list, group, MimeType)))
        if (!removed.count(id) && usable(id)) return true;
    }
  }
  // The entries that list the type themselves, unless a file removed them.
  std::set<std::string> removed;
  // An entry's own MimeType key has no place in the order of the lists, so here the removals of
  // all files are gathered before the first candidate is tried.
  for (const TKeyFile& list : lists)
    for (const std::string& id : List(Value(list, "Removed Associations", MimeType)))
      removed.insert(id);
  // The map is sorted by id, so the choice among several fitting programs does not depend on the
  // order in which the folders were walked.
  for (const auto& [id, file] : installed) {
    if (removed.count(id)) continue;
    const TKeyFile entry = ReadKeyFile(file);
    const std::vector<std::string> types = List(Value(entry, "Desktop Entry", "MimeType"));
    if (std::find(types.begin(), types.end(), MimeType) != types.end() && usable(id)) return true;
  }
  return false;
}

bool DesktopEntryArguments(const TDesktopEntry& Entry, const std::string& Target,
                           std::vector<std::string>& Arguments) {
  // The Exec line's arguments, quotes resolved.
  std::vector<std::string> words;
  const std::string& s = Entry.Exec;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    bool quoted = false;
    // Quotes may open in the middle of a word: --name="a b" becomes the single word --name=a b.
    // The string escapes were already resolved when the entry was read, so the backslashes seen
    // here belong to the quoting alone.
    for (; i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t')); ++i) {
      if (s[i] == '"') {
        quoted = !quoted;
      } else if (quoted && s[i] == '\\' && i + 1 < s.size() && std::strchr("\"`$\\", s[i + 1])) {
        word += s[++i];
      } else word += s[i];
    }
    if (quoted) return false;
    words.push_back(word);
  }
  // The field codes.
  std::vector<std::string> args;
  bool targetGiven = false;
  // Codes are replaced after the split, so a target with blanks stays one argument: "--file=%f"
  // with /tmp/a b.txt gives "--file=/tmp/a b.txt".
  for (const std::string& w : words) {
    if (w == "%i") {
      if (!Entry.Icon.empty()) {
        args.push_back("--icon");
        args.push_back(Entry.Icon);
      }
      continue;
    }
    std::string a;
    // A word such as "%d" vanishes completely, whereas a quoted empty word starts with false here
    // and is passed on as an empty argument.
    bool onlyDropped = !w.empty(); // the word was nothing but deprecated codes
    for (size_t k = 0; k < w.size(); ++k) {
      if (w[k] != '%' || k + 1 == w.size()) {
        a += w[k];
        onlyDropped = false;
        continue;
      }
      const char code = w[++k];
      if (std::strchr("fFuU", code)) {
        a += Target;
        targetGiven = true;
        onlyDropped = false;
      } else if (code == 'c') {
        a += Entry.Name;
        onlyDropped = false;
      } else if (code == 'k') {
        a += Entry.Path;
        onlyDropped = false;
      } else if (code == '%') {
        a += '%';
        onlyDropped = false;
      }
      // %d %D %n %N %v %m and unknown codes write nothing.
    }
    if (!onlyDropped) args.push_back(a);
  }
  if (args.empty() || args.front().empty()) return false;
  if (!targetGiven) args.push_back(Target);
  // Arguments changes only on success.
  Arguments = std::move(args);
  return true;
}
