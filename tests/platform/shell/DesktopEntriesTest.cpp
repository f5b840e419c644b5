// The desktop's programs for a file: MIME types by name from the glob patterns, the default
// application from mimeapps.list files and desktop entries, the command line from the entry's
// Exec key, and the desktop's opener starting the program and watching it fail.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/Handles.h"
#include "platform/shell/DesktopEntries.h"
#include "platform/shell/ShellAPI.h"
#include "tests/support/Pump.h"
#include "tests/support/ShellFakes.h"
#include "tests/support/TestSupport.h"

namespace {

// Folders of a desktop for the lookups: home and system configuration, home and two system
// data folders.
struct TDirs {
  TempDir Root;
  TDesktopDirs Dirs;
  // The order of DataDirs matters to the tests: share1 is searched before share2. Without
  // Desktops, no desktop-specific list is looked for.
  explicit TDirs(std::vector<std::string> Desktops = {}) {
    for (const char* d : {"config", "etc", "home", "share1", "share2"})
      std::filesystem::create_directories(Root.File(d));
    Dirs.ConfigHome = Root.File("config");
    Dirs.ConfigDirs = {Root.File("etc")};
    Dirs.DataHome = Root.File("home");
    Dirs.DataDirs = {Root.File("share1"), Root.File("share2")};
    Dirs.CurrentDesktops = std::move(Desktops);
  }
  // Name is relative to Root. Parent folders are made as needed, so "home/mime/globs2" can be
  // written directly.
  void Write(const std::string& Name, const std::string& Text) {
    std::filesystem::create_directories(std::filesystem::path(Root.File(Name)).parent_path());
    WriteFileBytes(Root.File(Name), Text);
  }
  // An application entry in a data folder, with its MimeType list and more keys.
  void App(const std::string& Folder, const std::string& Id, const std::string& Types,
           const std::string& More = "") {
    // App("share1", "a.desktop", "") writes Exec=prog-a.desktop %f and an empty MimeType: an
    // installed application that claims no type, which only a list can choose. More goes last,
    // still inside the [Desktop Entry] group.
    Write(Folder + "/applications/" + Id, "[Desktop Entry]\nType=Application\nName=" + Id +
                                              "\nExec=prog-" + Id + " %f\nMimeType=" + Types +
                                              "\n" + More);
  }
};

TEST(DesktopMimeTypes, TheBestGlobPatternNamesTheType) {
  TDirs d;
  // The rows are set against each other. At equal weight *.tar.gz beats *.gz by length, but *.w at
  // 80 beats the longer *.plain.w at 50, so weight comes before length. The literal README at 40
  // still beats READ* at 90. The lone * at 10 catches what nothing else matches, and __NOGLOBS__
  // cancels the type's patterns from later folders.
  d.Write("home/mime/globs2",
          "# weight:type:glob[:flags]\n"
          "50:application/vnd.ms-excel:*.xls\n"
          "50:application/x-tar:*.tar\n"
          "50:application/gzip:*.gz\n"
          "50:application/x-compressed-tar:*.tar.gz\n"
          "50:application/x-foo:*.foo:cs\n"
          "10:application/x-anything:*\n"
          "40:text/x-readme:README\n"
          "90:text/x-any-readme:READ*\n"
          "80:application/x-weighty:*.w\n"
          "50:application/x-plain-w:*.plain.w\n"
          "50:text/x-dropped:__NOGLOBS__\n");
  // A later folder: its patterns lose ties, and those of the dropped type do not count.
  d.Write("share1/mime/globs2",
          "50:application/x-excel-other:*.xls\n"
          "60:application/x-later:*.lat\n"
          "50:text/x-dropped:*.drop\n");
  // A folder with only the old list: weight 50.
  d.Write("share2/mime/globs", "text/x-old:*.old\n");
  // Leading folders and letter case are ignored, except for a pattern flagged cs. x.lat shows that
  // a later folder still adds patterns of its own. x.drop falls to the catch-all because home
  // dropped its type. An empty name has no type, although * would match it.
  const std::pair<const char*, const char*> Cases[] = {
      {"/tmp/10.12.2026Tüketim.xls", "application/vnd.ms-excel"},
      {"RAPOR.XLS", "application/vnd.ms-excel"},
      {"a.tar.gz", "application/x-compressed-tar"}, // the longer pattern
      {"a.gz", "application/gzip"},
      {"x.foo", "application/x-foo"},
      {"x.FOO", "application/x-anything"}, // case-sensitive pattern
      {"README", "text/x-readme"},         // a literal name before patterns
      {"x.plain.w", "application/x-weighty"},
      {"x.lat", "application/x-later"},
      {"x.drop", "application/x-anything"},
      {"x.old", "text/x-old"},
      {"noext", "application/x-anything"},
      {"", ""},
  };
  for (const auto& [name, type] : Cases)
    EXPECT_EQ(DesktopMimeTypeOfName(name, d.Dirs), type) << name;
  // With no pattern files there is no fallback type; the answer is empty.
  TDirs empty;
  EXPECT_EQ(DesktopMimeTypeOfName("a.xls", empty.Dirs), "");
}

// Which application opens a type: one case a line, each on folders of its own.
TEST(DesktopDefaultApplication, FollowsTheListsInPrecedenceOrder) {
  const std::string xls = "application/vnd.ms-excel";
  struct TCase {
    const char* Name;
    // Fills the case's own empty folders before the lookup, so no case sees the entries of
    // another.
    std::function<void(TDirs&)> Setup;
    const char* Chosen; // the entry's id, or nullptr for none
    std::vector<std::string> Desktops = {};
  };
  const TCase Cases[] = {
      {"the user's default before the system's",
       [&](TDirs& d) {
         // Neither entry names the type in its MimeType, so the lists alone decide.
         d.App("share1", "a.desktop", "");
         d.App("share1", "b.desktop", "");
         d.Write("config/mimeapps.list", "[Default Applications]\n" + xls + "=b.desktop\n");
         d.Write("etc/mimeapps.list", "[Default Applications]\n" + xls + "=a.desktop\n");
       },
       "b.desktop"},
      {"a listed default that is not installed gives way to the next",
       [&](TDirs& d) {
         // The value is a list separated by semicolons and tried from the left. No entry exists
         // for gone.desktop, so b.desktop is reached.
         d.App("share2", "b.desktop", "");
         d.Write("etc/mimeapps.list",
                 "[Default Applications]\n" + xls + "=gone.desktop;b.desktop;\n");
       },
       "b.desktop"},
      {"hidden, without its TryExec program, or not an application: not usable",
       [&](TDirs& d) {
         // Each of the four entries fails for one reason: Hidden, a TryExec program that is not
         // found, Type=Link, no Exec. They also name the type themselves, so the later search
         // through the entries has to refuse them as well.
         d.App("share1", "hidden.desktop", xls + ";", "Hidden=true\n");
         d.App("share1", "tryexec.desktop", xls + ";", "TryExec=no-such-program-here\n");
         d.Write("share1/applications/link.desktop",
                 "[Desktop Entry]\nType=Link\nURL=http://x\nExec=x\nMimeType=" + xls + ";\n");
         d.Write("share1/applications/noexec.desktop",
                 "[Desktop Entry]\nType=Application\nMimeType=" + xls + ";\n");
         d.Write("etc/mimeapps.list",
                 "[Default Applications]\n" + xls +
                     "=hidden.desktop;tryexec.desktop;link.desktop;noexec.desktop\n");
       },
       nullptr},
      {"no default: the added associations",
       [&](TDirs& d) {
         // a.desktop names the type itself, yet the association added for b.desktop is asked
         // first. The list lies in a data folder's applications folder, which is searched for
         // lists too.
         d.App("share1", "a.desktop", xls + ";");
         d.App("share1", "b.desktop", "");
         d.Write("share2/applications/mimeapps.list",
                 "[Added Associations]\n" + xls + "=b.desktop\n");
       },
       "b.desktop"},
      {"no list: the entries naming the type, by id",
       [&](TDirs& d) {
         // Ids are compared across the data folders: m.desktop in share2 comes before z.desktop in
         // share1. a.desktop would sort first but does not name the type. The last type in a list
         // needs no closing semicolon.
         d.App("share1", "z.desktop", "text/plain;" + xls + ";");
         d.App("share2", "m.desktop", xls);
         d.App("share2", "a.desktop", "text/plain;");
       },
       "m.desktop"},
      {"removed associations count from their file on",
       [&](TDirs& d) {
         // The user's file is read first and removes a.desktop, so the system's default list is
         // left with b.desktop.
         d.App("share1", "a.desktop", xls + ";");
         d.App("share1", "b.desktop", xls + ";");
         d.Write("config/mimeapps.list", "[Removed Associations]\n" + xls + "=a.desktop;\n");
         d.Write("etc/mimeapps.list", "[Default Applications]\n" + xls + "=a.desktop;b.desktop\n");
       },
       "b.desktop"},
      {"a default removed in a later file still counts",
       [&](TDirs& d) {
         // The reverse of the case before: the default is found in the user's file before the
         // removal in the system's file is reached.
         d.App("share1", "a.desktop", "");
         d.Write("config/mimeapps.list", "[Default Applications]\n" + xls + "=a.desktop\n");
         d.Write("etc/mimeapps.list", "[Removed Associations]\n" + xls + "=a.desktop\n");
       },
       "a.desktop"},
      {"the current desktop's own list first",
       [&](TDirs& d) {
         // Both lists lie in the same folder. The one with the desktop's name in front is read
         // first because CurrentDesktops holds xfce.
         d.App("share1", "a.desktop", "");
         d.App("share1", "b.desktop", "");
         d.Write("config/mimeapps.list", "[Default Applications]\n" + xls + "=a.desktop\n");
         d.Write("config/xfce-mimeapps.list", "[Default Applications]\n" + xls + "=b.desktop\n");
       },
       "b.desktop",
       {"xfce"}},
      {"an entry in a subfolder has its folder in its id; the first data folder wins",
       [&](TDirs& d) {
         // The path office/calc.desktop gives the id office-calc.desktop, the same as the file in
         // share2. The id cannot tell the two apart; the check of the path after the loop does.
         d.App("share1", "office/calc.desktop", "", "Name=First\n");
         d.App("share2", "office-calc.desktop", "");
         d.Write("home/applications/mimeapps.list",
                 "[Default Applications]\n" + xls + "=office-calc.desktop\n");
       },
       "office-calc.desktop"},
      {"nothing for the type", [&](TDirs& d) { d.App("share1", "a.desktop", "text/plain;"); },
       nullptr},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDirs d(c.Desktops);
    c.Setup(d);
    TDesktopEntry entry;
    const bool found = FindDefaultApplication(xls, d.Dirs, entry);
    // Stops the test here on a mismatch, since the checks below need a filled entry.
    ASSERT_EQ(found, c.Chosen != nullptr) << entry.Id;
    if (found) {
      EXPECT_EQ(entry.Id, c.Chosen);
      EXPECT_TRUE(std::filesystem::exists(entry.Path)) << entry.Path;
    }
  }
  // The same two entries again, now compared by path: the one from share1 hides the one from
  // share2.
  TDirs d;
  d.App("share1", "office/calc.desktop", "", "Name=First\n");
  d.App("share2", "office-calc.desktop", "");
  TDesktopEntry entry;
  d.Write("etc/mimeapps.list", "[Default Applications]\n" + xls + "=office-calc.desktop\n");
  ASSERT_TRUE(FindDefaultApplication(xls, d.Dirs, entry));
  EXPECT_EQ(entry.Path, d.Root.File("share1/applications/office/calc.desktop"));
}

TEST(DesktopEntry, ReadsItsKeysWithTheirEscapes) {
  TDirs d;
  // Spaces around the equals sign do not count, Name[tr] does not replace Name, and \s becomes a
  // space. Of two Exec keys the first stands, and the one in the action's group is not taken.
  // Field codes such as %U stay as written until the arguments are built.
  d.Write("e.desktop",
          "# comment\n[Desktop Entry]\nType = Application\nName=Hesap Tablosu\n"
          "Name[tr]=Tablo\nIcon=calc\nExec=calc\\s--view %U\nPath=/srv/work\n"
          "Exec=second\n[Desktop Action New]\nExec=calc --new\n");
  TDesktopEntry e;
  ASSERT_TRUE(ReadDesktopEntry(d.Root.File("e.desktop"), "e.desktop", e));
  EXPECT_EQ(e.Name, "Hesap Tablosu");
  EXPECT_EQ(e.Exec, "calc --view %U");
  EXPECT_EQ(e.Icon, "calc");
  EXPECT_EQ(e.WorkingDir, "/srv/work");
  EXPECT_FALSE(ReadDesktopEntry(d.Root.File("none.desktop"), "none.desktop", e));
  // A TryExec without a folder is looked up in PATH.
  d.Write("sh.desktop", "[Desktop Entry]\nType=Application\nExec=x\nTryExec=sh\n");
  EXPECT_TRUE(ReadDesktopEntry(d.Root.File("sh.desktop"), "sh.desktop", e)) << "sh is in PATH";
}

TEST(DesktopEntry, ExecBecomesAnArgumentVector) {
  struct TCase {
    const char* Exec;
    std::vector<std::string> Arguments; // empty: refused
  };
  // The blank, the $( ) and the letter outside ASCII must come through unchanged inside one
  // argument; no shell may read this text.
  const std::string t = "/tmp/a b/Sayaç $(x).xls";
  // An entry without a file code gets the file at the end. %i gives two arguments, --icon and the
  // icon's name; %c is the name, %k the entry's path and %% a percent sign, while %d, %D, %n, %N,
  // %v and %m vanish. A quoted empty string stays an argument, but a double space makes none. An
  // unclosed quote, an empty program name, or a line that expands to nothing is refused.
  const TCase Cases[] = {
      {"calc %f", {"calc", t}},
      {"calc", {"calc", t}},
      {"\"/opt/My Calc/calc\" --view %U", {"/opt/My Calc/calc", "--view", t}},
      {"calc --file=%u", {"calc", "--file=" + t}},
      {"calc %i --name=%c %k 100%% %d %D %n %N %v %m",
       {"calc", "--icon", "ic", "--name=Calc", "/apps/calc.desktop", "100%", t}},
      {"sh -c \"echo \\\"\\$1\\\" \\`x\\` \\\\\" %F", {"sh", "-c", "echo \"$1\" `x` \\", t}},
      {"calc  \"\"  %f", {"calc", "", t}},
      {"calc \"open", {}},
      {"\"\" %f", {}},
      {"%d", {}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Exec);
    TDesktopEntry e;
    e.Exec = c.Exec;
    e.Name = "Calc";
    e.Icon = "ic";
    e.Path = "/apps/calc.desktop";
    // Filled beforehand so that a refusal can be seen to leave the caller's vector untouched.
    std::vector<std::string> args = {"left alone when refused"};
    EXPECT_EQ(DesktopEntryArguments(e, t, args), !c.Arguments.empty());
    if (!c.Arguments.empty()) {
      EXPECT_EQ(args, c.Arguments);
    } else {
      EXPECT_EQ(args, std::vector<std::string>{"left alone when refused"});
    }
  }
}

TEST(DesktopEntry, TheEnvironmentNamesTheFolders) {
  struct TVar {
    const char* Name;
    const char* Value; // nullptr: unset
  };
  // The values cover the rules for bad input: a relative path, an empty list, and a list with a
  // relative and an empty part.
  const TVar vars[] = {{"HOME", "/home/op"},
                       {"XDG_CONFIG_HOME", "relative/ignored"},
                       {"XDG_CONFIG_DIRS", ""},
                       {"XDG_DATA_HOME", "/data/home"},
                       {"XDG_DATA_DIRS", "/a:relative:/b:"},
                       {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const TVar& v : vars) {
    const char* old = std::getenv(v.Name);
    // A lone newline marks a variable that was not set, so that it can be unset again rather than
    // left empty.
    saved.emplace_back(v.Name, old ? old : "\n");
    setenv(v.Name, v.Value, 1);
  }
  const TDesktopDirs d = DesktopDirsFromEnvironment();
  // The environment is put back before the checks, so a failing one leaves nothing behind for
  // other tests.
  for (const auto& [name, value] : saved) {
    if (value == "\n") unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
  // The relative XDG_CONFIG_HOME is ignored and replaced by .config under HOME. An empty
  // XDG_CONFIG_DIRS means /etc/xdg. Of "/a:relative:/b:" the two absolute folders remain, and
  // desktop names are made lower case, as in xfce-mimeapps.list.
  EXPECT_EQ(d.ConfigHome, "/home/op/.config");
  EXPECT_EQ(d.ConfigDirs, std::vector<std::string>{"/etc/xdg"});
  EXPECT_EQ(d.DataHome, "/data/home");
  EXPECT_EQ(d.DataDirs, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(d.CurrentDesktops, (std::vector<std::string>{"ubuntu", "gnome"}));
}

// What a fake application was started with, once it has noted it.
std::vector<std::string> StartedWith(const std::string& Log) {
  // The application is another process and writes its log in its own time, so the test pumps until
  // the file is there.
  PumpUntil([&] { return std::filesystem::exists(Log); });
  return TFakeDesktop::Arguments(Log);
}

// The desktop's opener with a desktop of the test's own.
class DesktopOpener : public ::testing::Test {
protected:
  void SetUp() override {
    // Names get their types here, but no application is installed; each test adds those it needs.
    Desktop.AddGlob("application/vnd.ms-excel", "*.xls");
    Desktop.AddGlob("text/plain", "*.txt");
    // SetShellOpener hands back the opener it replaces. It is kept so that TearDown can return it.
    FPrevious = SetShellOpener(CreateDesktopShellOpener());
  }
  void TearDown() override { SetShellOpener(std::move(FPrevious)); }
  TFakeDesktop Desktop;
  // Declared after Desktop, which it refers to, so it is destroyed first. Both exist before SetUp
  // creates the opener.
  TFakeDesktop::TScope Scope{Desktop};
  TempDir Dir;
  std::unique_ptr<TShellOpener> FPrevious;
};

TEST_F(DesktopOpener, StartsTheTypesApplicationWithTheFile) {
  const std::string log = Desktop.AddApplication("calc.desktop", "application/vnd.ms-excel");
  // A shell would split this name, run its $(touch x) and act on the semicolon and the quotes. It
  // must reach the application as a single argument.
  const std::string file = Dir.File("10.12.2026Tüketim; $(touch x) 'q'.xls");
  EXPECT_TRUE(ShellCanOpenDocument(Utf8ToCp1254(file))) << "judged by the name alone";
  // The type of *.txt is known, but no application is installed for it.
  EXPECT_FALSE(ShellCanOpenDocument(Utf8ToCp1254(Dir.File("notes.txt"))));
  EXPECT_FALSE(ShellCanOpenDocument(""));
  WriteFileBytes(file, "x");
  // The shell functions are given Windows-1254 text, while the application must receive the file's
  // UTF-8 name, as the next check shows.
  EXPECT_TRUE(ShellOpenDocument(Utf8ToCp1254(file)));
  EXPECT_EQ(StartedWith(log), std::vector<std::string>{file});
  // A folder has the folder type's application.
  const std::string files = Desktop.AddApplication("files.desktop", "inode/directory");
  // ShellExecute reports success with a value above 32; the error codes lie at or below it.
  EXPECT_GT(
      ShellResultCode(ShellExecute(nullptr, "explore", Dir.Path().c_str(), nullptr, nullptr, 1)),
      32);
  EXPECT_EQ(StartedWith(files), std::vector<std::string>{Dir.Path()});
  // A URL its scheme's.
  const std::string browser = Desktop.AddApplication("web.desktop", "x-scheme-handler/https");
  // The scheme is matched without regard to case, yet the address reaches the application as it
  // was written.
  EXPECT_GT(ShellResultCode(
                ShellExecute(nullptr, "open", "HTTPS://example.com/a?b=1", nullptr, nullptr, 1)),
            32);
  EXPECT_EQ(StartedWith(browser), std::vector<std::string>{"HTTPS://example.com/a?b=1"});
}

TEST_F(DesktopOpener, AFailureOfTheStartedApplicationIsNoOpen) {
  struct TCase {
    const char* Name;
    // Status is the exit code the application ends with, RunSeconds how long it runs before that.
    // The last two cases share the exit code 3 and differ only in when it comes.
    int Status, RunSeconds;
    intptr_t Result;
  };
  const TCase Cases[] = {
      {"ends well at once", 0, 0, 42},
      {"fails at once", 3, 0, SE_ERR_DDEFAIL},
      // A failure after the watch is the application's own business (it shows it).
      {"still runs after the watch", 3, 3, 42},
  };
  const std::string file = Dir.File("report.xls");
  WriteFileBytes(file, "x");
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A new desktop for each case, with its own log, so the check that the application was started
    // cannot be met by an earlier case's run.
    TFakeDesktop desktop;
    desktop.AddGlob("application/vnd.ms-excel", "*.xls");
    const std::string log =
        desktop.AddApplication("calc.desktop", "application/vnd.ms-excel", c.Status, c.RunSeconds);
    TFakeDesktop::TScope scope(desktop);
    SHELLEXECUTEINFO info;
    info.lpFile = file.c_str();
    // The function's answer and the code in hInstApp must agree: true goes with a code above 32.
    EXPECT_EQ(ShellExecuteEx(&info), c.Result > 32);
    EXPECT_EQ(ShellResultCode(info.hInstApp), c.Result);
    if (c.Result <= 32) {
      EXPECT_EQ(GetLastError(), 1156u) << "ERROR_DDE_FAIL";
    }
    EXPECT_EQ(StartedWith(log), std::vector<std::string>{file}) << "it was started";
  }
}

TEST_F(DesktopOpener, WithoutAUsableApplicationNothingIsStarted) {
  const std::string file = Dir.File("report.xls");
  WriteFileBytes(file, "x");
  // The name has a type but no entry claims it, which gives SE_ERR_NOASSOC. The entry added below
  // gives SE_ERR_ASSOCINCOMPLETE instead, so the two failures can be told apart.
  EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  EXPECT_FALSE(ShellCanOpenDocument(file));
  // An entry whose program is not there: found, yet it cannot be started.
  TempDir apps;
  std::filesystem::create_directories(apps.File("applications"));
  // There is no TryExec key, so the lookup accepts the entry and the missing program shows only
  // when it is started.
  WriteFileBytes(apps.File("applications/gone.desktop"),
                 "[Desktop Entry]\nType=Application\nExec=" + apps.File("no-such-program") +
                     " %f\nMimeType=application/vnd.ms-excel;\n");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  const std::string saved = dirs ? dirs : "";
  // Added at the end of the search path, after the folders already there.
  setenv("XDG_DATA_DIRS", (saved + ":" + apps.Path()).c_str(), 1);
  // This answer comes from the lookup alone; nothing is started to find it out.
  EXPECT_TRUE(ShellCanOpenDocument(file));
  EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, 1)),
            SE_ERR_ASSOCINCOMPLETE);
  setenv("XDG_DATA_DIRS", saved.c_str(), 1);
}

// The opener program (xdg-open) is watched the same way: one that says it could not open the
// target fails the open.
TEST(SpawnShellOpener, AnOpenerThatFailsAtOnceFailsTheOpen) {
  TempDir dir;
  const std::string program = dir.File("opener");
  WriteFileBytes(program, "#!/bin/sh\nexit 4\n");
  // The script needs its execute bit, or the start itself would fail and the exit status 4 would
  // never be seen.
  chmod(program.c_str(), 0755);
  auto previous = SetShellOpener(CreateSpawnShellOpener(program, 300));
  EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, "open", "http://x.org", nullptr, nullptr, 1)),
            SE_ERR_DDEFAIL);
  // This opener hands files of any type to its one program, so the answer depends on that program
  // being there, not on a.xls, which does not exist.
  EXPECT_TRUE(ShellCanOpenDocument(dir.File("a.xls")));
  // The opener returned here is the test's first one and is dropped; previous still holds the one
  // from before the test.
  SetShellOpener(CreateSpawnShellOpener(dir.File("no-such-opener")));
  EXPECT_FALSE(ShellCanOpenDocument(dir.File("a.xls")));
  SetShellOpener(std::move(previous));
}

} // namespace
