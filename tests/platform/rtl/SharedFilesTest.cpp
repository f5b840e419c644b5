// Files that programs share and rewrite whole (INI files and the registry store) on the paths
// where a rewrite goes wrong: a file the user may not read or write, something that is no
// regular file, a symbolic link, a writer killed halfway, two writers at once.
//
// Parts run in forked children (tests/support/ChildProcess.h): as a second program on the same
// file, or as the user "nobody", for whom file modes hold.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Streams_internal.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h" // ReadFileBytes, WriteFileBytes

namespace {

// A fresh directory on the memory file system where there is one, else under the temporary
// directory: the writers' hundreds of flushes to a disk would take seconds.
class ScratchDir {
public:
  ScratchDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gprs-shared-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec); // best effort: a leftover directory is harmless
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

std::string Listing(const std::string& Dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(Dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string s;
  for (auto& n : names) s += (s.empty() ? "" : " ") + n;
  return s;
}

std::vector<AnsiString> Items(TStrings& S) {
  std::vector<AnsiString> v;
  for (int i = 0; i < S.Count(); ++i) v.push_back(S[i]);
  return v;
}

// ---------------------------------------------------------------------------------------------
// The kinds of shared file

struct SharedFileKind {
  const char* Name;
  const char* Content; // a file of this kind holding the key "old"
  // Adds the key Key as a program would, raising as the class raises.
  std::function<void(const std::string& File, const std::string& Key)> Write;
  // The keys the file holds, read by a fresh object.
  std::function<std::vector<AnsiString>(const std::string& File)> Keys;
  // Each write reads the file again under its lock and changes only its key.
  bool MergesWrites;
};

const SharedFileKind Kinds[] = {
    {"TIniFile", "; kept\r\n[S]\r\nold=1\r\n",
     [](const std::string& File, const std::string& Key) {
       TIniFile(File).WriteString("S", Key, "1");
     },
     [](const std::string& File) {
       TStringList keys;
       TIniFile(File).ReadSection("S", &keys);
       return Items(keys);
     },
     true},
    {"TMemIniFile", "; kept\r\n[S]\r\nold=1\r\n",
     [](const std::string& File, const std::string& Key) {
       TMemIniFile ini(File);
       ini.WriteString("S", Key, "1");
       ini.UpdateFile();
     },
     [](const std::string& File) {
       TStringList keys;
       TMemIniFile(File).ReadSection("S", &keys);
       return Items(keys);
     },
     false},
    // The registry's store is the file XDG_CONFIG_HOME names; the fixture points it at File.
    {"RegistryStore",
     "REGSTORE 1\nkey HKEY_CURRENT_USER \"Software\" \"S\"\nvalue \"old\" sz \"1\"\n",
     [](const std::string&, const std::string& Key) {
       TRegistry reg;
       if (!reg.OpenKey("Software\\S", true)) throw ERegistryException("key not opened");
       reg.WriteString(Key, "1");
     },
     [](const std::string&) {
       TRegistry reg;
       TStringList names;
       if (reg.OpenKeyReadOnly("Software\\S")) reg.GetValueNames(&names);
       return Items(names);
     },
     true},
};

void PrintTo(const SharedFileKind& Kind, std::ostream* Out) { *Out << Kind.Name; }

class SharedFiles : public ::testing::TestWithParam<SharedFileKind> {
protected:
  ScratchDir Dir;
  ConfigHomeScope Home{Dir.Path()};
  std::string File;

  void SetUp() override {
    File = TRegistry().StoreFileName(); // in Dir; the INI kinds use the same name
  }
  const SharedFileKind& Kind() { return GetParam(); }
  std::string Base() { return File.substr(File.find_last_of('/') + 1); }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, SharedFiles, ::testing::ValuesIn(Kinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(SharedFiles, AFileTheUserMayNotReadOrWriteStaysAsItWas) {
  // Everyone may make files in the directory, so that only the file's own mode can refuse.
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0777), 0);
  struct Case {
    const char* Name;
    mode_t Mode;
    bool Refused;
  } cases[] = {
      {"unreadable", 0000, true},
      {"write-only", 0200, true}, // its other keys cannot be read, so they would be lost
      {"read-only", 0444, true},
      {"readable and writable", 0666, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(File, Kind().Content);
    ASSERT_EQ(::chmod(File.c_str(), c.Mode), 0);
    struct stat was, now;
    ASSERT_EQ(::stat(File.c_str(), &was), 0);
    if (!RunAsNobody([&] {
          if (c.Refused) EXPECT_THROW(Kind().Write(File, "new"), Exception);
          else EXPECT_NO_THROW(Kind().Write(File, "new"));
        }))
      return;
    ASSERT_EQ(::stat(File.c_str(), &now), 0);
    if (c.Refused) {
      EXPECT_EQ(ReadFileBytes(File), Kind().Content);
      EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
    } else {
      EXPECT_EQ(Kind().Keys(File), (std::vector<AnsiString>{"old", "new"}));
    }
  }
}

TEST_P(SharedFiles, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* Name;
    std::function<int()> Make;
    mode_t Type;
  } cases[] = {
      {"FIFO", [&] { return ::mkfifo(File.c_str(), 0666); }, S_IFIFO},
      {"directory", [&] { return ::mkdir(File.c_str(), 0777); }, S_IFDIR},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(c.Make(), 0);
    // Opening a FIFO to read waits for a writer: the child is killed if it does.
    pid_t child = StartChild([&] {
      try {
        Kind().Write(File, "new");
        ADD_FAILURE() << "written";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("not a regular file"), std::string::npos) << e.Message();
      }
      // Reading through a TIniFile gives the defaults, as for any file it cannot read.
      EXPECT_EQ(TIniFile(File).ReadString("S", "old", "dflt"), "dflt");
    });
    EXPECT_EQ(WaitChild(child), "");
    struct stat st;
    ASSERT_EQ(::lstat(File.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.Type) << "replaced by a file";
    std::filesystem::remove(File);
  }
}

TEST_P(SharedFiles, ALinkIsWrittenThroughToTheFileItLeadsTo) {
  // File -> (absolute) step -> (relative) real/store: a chain of two links.
  ASSERT_TRUE(ForceDirectories(Dir.File("real")));
  WriteFileBytes(Dir.File("real/store"), Kind().Content);
  ASSERT_EQ(::symlink("real/store", Dir.File("step").c_str()), 0);
  ASSERT_EQ(::symlink(Dir.File("step").c_str(), File.c_str()), 0);
  Kind().Write(File, "new");
  struct stat st;
  ASSERT_EQ(::lstat(File.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  ASSERT_EQ(::lstat(Dir.File("step").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Kind().Keys(Dir.File("real/store")), (std::vector<AnsiString>{"old", "new"}));
  // The temporary file and the lock went beside the target.
  EXPECT_EQ(Listing(Dir.Path()), "real step " + Base());
  EXPECT_EQ(Listing(Dir.File("real")), "store store.lock");

  // A link to a missing file: the first write makes the file.
  std::filesystem::remove(File);
  ASSERT_EQ(::symlink("real/made", File.c_str()), 0);
  Kind().Write(File, "made");
  EXPECT_EQ(Kind().Keys(Dir.File("real/made")), std::vector<AnsiString>{"made"});
  ASSERT_EQ(::lstat(File.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  // Links that go round in a loop.
  std::filesystem::remove(File);
  ASSERT_EQ(::symlink(Base().c_str(), File.c_str()), 0);
  EXPECT_THROW(Kind().Write(File, "loop"), Exception);
}

TEST_P(SharedFiles, TemporaryFilesOfAKilledWriterGoAtTheNextSave) {
  WriteFileBytes(File, Kind().Content);
  // The writer dies with its temporary file complete, just before the rename.
  pid_t dead = StartChild([&] {
    detail::AtomicWriteBeforeRename = [](const std::string&) { ::_exit(0); };
    Kind().Write(File, "lost");
  });
  ASSERT_EQ(WaitChild(dead), "");
  std::string left = Listing(Dir.Path());
  EXPECT_NE(left.find(Base() + ".tmp-" + std::to_string(dead) + "-"), std::string::npos) << left;
  // Pid 1 runs as long as the system does: its file belongs to a writer still at work. The
  // other names are not temporary files of the store.
  const std::string kept[] = {Base() + ".tmp-1-abcdef", Base() + ".tmp-notes",
                              Base() + ".tmp-x-abcdef"};
  for (auto& k : kept) WriteFileBytes(Dir.File(k), "not for the taking");
  Kind().Write(File, "new");
  EXPECT_EQ(Listing(Dir.Path()),
            Base() + " " + Base() + ".lock " + kept[0] + " " + kept[1] + " " + kept[2]);
  EXPECT_EQ(Kind().Keys(File), (std::vector<AnsiString>{"old", "new"}));
}

// The kinds whose writes merge with the others' (a TMemIniFile writes the content it holds).
class MergingSharedFiles : public SharedFiles {};

std::vector<SharedFileKind> MergingKinds() {
  std::vector<SharedFileKind> v;
  for (auto& k : Kinds)
    if (k.MergesWrites) v.push_back(k);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MergingSharedFiles, ::testing::ValuesIn(MergingKinds()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(MergingSharedFiles, TwoProgramsWritingAtOnceLoseNothing) {
  constexpr int Writes = 300;
  WriteFileBytes(File, Kind().Content);
  // Both writers start when the parent closes the gate.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  auto writer = [&](std::string Who) {
    return StartChild([&, Who] {
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {}
      for (int i = 0; i < Writes; ++i) Kind().Write(File, Who + std::to_string(i));
    });
  };
  pid_t a = writer("a"), b = writer("b");
  ::close(gate[0]);
  ::close(gate[1]);
  EXPECT_EQ(WaitChild(a), "");
  EXPECT_EQ(WaitChild(b), "");
  std::vector<AnsiString> keys = Kind().Keys(File);
  std::string lost;
  int lostCount = 0;
  for (const char* who : {"a", "b"})
    for (int i = 0; i < Writes; ++i)
      if (std::find(keys.begin(), keys.end(), who + std::to_string(i)) == keys.end()) {
        if (++lostCount <= 10) lost += " " + (who + std::to_string(i));
      }
  EXPECT_EQ(lostCount, 0) << "lost, among others:" << lost;
  EXPECT_EQ(keys.size(), size_t(1 + 2 * Writes));
}
