#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <functional>
#include <memory>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Streams_internal.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// A stream that takes or gives at most Limit bytes in all, the way a full disk or a truncated
// file does.
class TLimitedStream : public TStream {
public:
  explicit TLimitedStream(Integer Limit) : FLimit(Limit) {}
  Integer Read(void* Buffer, Integer Count) override {
    Integer n = std::min(Count, FLimit);
    std::memset(Buffer, 'r', size_t(n));
    FLimit -= n;
    return n;
  }
  Integer Write(const void*, Integer Count) override {
    Integer n = std::min(Count, FLimit);
    FLimit -= n;
    return n;
  }
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }

private:
  Integer FLimit;
};

} // namespace

TEST(Streams, ShortReadsAndWritesRaise) {
  char buf[16];
  TLimitedStream r(10);
  r.ReadBuffer(buf, 6);
  try {
    r.ReadBuffer(buf, 6);
    FAIL() << "a short read passed";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  TLimitedStream w(10);
  w.WriteBuffer(buf, 10);
  try {
    w.WriteBuffer(buf, 1);
    FAIL() << "a short write passed";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SetPosition(1);
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
}

namespace {
// Claims more bytes than it gives, like a file truncated while it is read.
class TTruncatedStream : public TLimitedStream {
public:
  TTruncatedStream() : TLimitedStream(4) {}
  Int64 Size() override { return 100; }
};
} // namespace

TEST(Streams, AFailedLoadLeavesTheMemoryStreamAsItWas) {
  TMemoryStream m;
  m.WriteBuffer("keep", 4);
  TTruncatedStream source;
  EXPECT_THROW(m.LoadFromStream(&source), EReadError);
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 4), "keep");
}

// Every stream kind behaves the same for seeking, sizing and copying.
TEST(Streams, SeekSizeAndCopyAgreeAcrossKinds) {
  TempDir dir;
  std::vector<std::pair<const char*, std::function<std::unique_ptr<TStream>()>>> kinds = {
      {"memory", [] { return std::make_unique<TMemoryStream>(); }},
      {"string", [] { return std::make_unique<TStringStream>(); }},
      {"file", [&] { return std::make_unique<TFileStream>(dir.File("s.bin"), fmCreate); }},
  };
  for (auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    auto s = make();
    s->WriteBuffer("0123456789", 10);
    EXPECT_EQ(s->Size(), 10);
    EXPECT_EQ(s->Seek(Int64(-3), soEnd), 7);
    EXPECT_EQ(s->Seek(Int64(-2), soFromCurrent), 5);
    char c;
    s->ReadBuffer(&c, 1);
    EXPECT_EQ(c, '5');
    EXPECT_EQ(s->Seek(Int64(2), soFromBeginning), 2);
    s->SetSize(4);
    EXPECT_EQ(s->Size(), 4);
    EXPECT_EQ(s->Position(), 2);

    TMemoryStream copy;
    EXPECT_EQ(copy.CopyFrom(s.get(), 0), 4);
    EXPECT_EQ(std::string(static_cast<char*>(copy.Memory()), 4), "0123");
    s->SetPosition(3);
    EXPECT_THROW(copy.CopyFrom(s.get(), 2), EReadError);
  }
}

TEST(Streams, FileStreamOpenFailuresCarryTheSystemMessage) {
  TempDir dir;
  struct Case {
    const char* Name;
    AnsiString File;
    Word Mode;
    bool Create;
    const char* Contains;
  } cases[] = {
      {"missing", dir.File("none.txt"), fmOpenRead, false, "No such file or directory"},
      {"directory", dir.Path(), fmOpenRead, false, "Is a directory"},
      {"create in missing dir", dir.File("no/such.txt"), fmCreate, true, "No such file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      TFileStream f(c.File, c.Mode);
      ADD_FAILURE() << "opened";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.Create);
      EXPECT_NE(e.Message().find(c.Contains), std::string::npos) << e.Message();
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.Create);
      EXPECT_NE(e.Message().find("Cannot open file \"" + c.File + "\""), std::string::npos);
      EXPECT_NE(e.Message().find(c.Contains), std::string::npos) << e.Message();
    }
  }
}

TEST(Streams, MemoryAndStringStreamsKeepTheirData) {
  TempDir dir;
  AnsiString name = dir.File("Sayaç.bin"); // a Turkish file name reaches the disk as UTF-8
  name = Utf8ToCp1254(name);
  TMemoryStream m;
  m.WriteBuffer("\0\1\2", 3);
  m.SetPosition(6);
  m.WriteBuffer("x", 1); // past the end: the gap reads as zeros
  m.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(dir.File("Sayaç.bin")), std::string("\0\1\2\0\0\0x", 7));
  TMemoryStream back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.Size(), 7);
  EXPECT_EQ(back.Position(), 0);

  TStringStream s("hello world");
  s.SetPosition(6);
  EXPECT_EQ(s.ReadString(99), "world");
  s.SetPosition(5);
  s.WriteString("!");
  EXPECT_EQ(s.DataString(), "hello!");
}

TEST(Streams, ResourceStreamsReadRegisteredBytesOnly) {
  static const char bytes[] = "GIF89a";
  RegisterResource("TESTPIC", "GIF", std::string_view(bytes, 6));
  TResourceStream r(nullptr, "TestPic", "gif");
  EXPECT_EQ(r.Size(), 6);
  char c[6];
  r.ReadBuffer(c, 6);
  EXPECT_EQ(std::string(c, 6), "GIF89a");
  EXPECT_THROW(r.WriteBuffer("x", 1), EStreamError);
  try {
    TResourceStream missing(nullptr, "NOPE", "GIF");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NOPE not found");
  }
}

TEST(FileHelpers, ExistRenameDeleteAndForceDirectories) {
  TempDir dir;
  AnsiString deep = dir.Path() + "\\a\\b\\c"; // program paths use backslashes
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
  EXPECT_FALSE(FileExists(dir.File("a/b/c")));
  WriteFileBytes(dir.File("x"), "1");
  WriteFileBytes(dir.File("y"), "2");
  EXPECT_TRUE(FileExists(dir.File("x")));
  EXPECT_FALSE(RenameFile(dir.File("x"), dir.File("y"))) << "rename over an existing file";
  EXPECT_EQ(ReadFileBytes(dir.File("y")), "2");
  EXPECT_TRUE(RenameFile(dir.File("x"), dir.File("z")));
  EXPECT_TRUE(DeleteFile(dir.File("z")));
  EXPECT_FALSE(DeleteFile(dir.File("z")));
  WriteFileBytes(dir.File("plain"), "");
  EXPECT_FALSE(ForceDirectories(dir.File("plain/sub")));
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  EXPECT_FALSE(GetCurrentDir().empty());
  EXPECT_NE(ParamStr(0).find("test_rtl"), std::string::npos);
  EXPECT_TRUE(FileExists(ParamStr(0)));
}

TEST(AtomicWrite, InterruptedBeforeRenameKeepsTheOldContent) {
  TempDir dir;
  AnsiString f = dir.File("store");
  AtomicWriteFile(f, "old content");
  ::chmod(dir.File("store").c_str(), 0640);
  detail::AtomicWriteBeforeRename = [](const std::string&) { throw EAbort("power cut"); };
  EXPECT_THROW(AtomicWriteFile(f, "new"), EAbort);
  detail::AtomicWriteBeforeRename = nullptr;
  EXPECT_EQ(ReadFileBytes(f), "old content");
  AtomicWriteFile(f, "new");
  EXPECT_EQ(ReadFileBytes(f), "new");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replacement lost the file's permissions";
  // Nothing but the file itself is left in the directory.
  std::string listing;
  for (auto& e : std::filesystem::directory_iterator(dir.Path()))
    listing += e.path().filename().string() + " ";
  EXPECT_EQ(listing, "store ");
  EXPECT_THROW(AtomicWriteFile(dir.File("missing/dir/file"), "x"), EFCreateError);
}

namespace {
std::string Listing(const std::string& Dir) {
  std::string listing;
  for (auto& e : std::filesystem::directory_iterator(Dir))
    listing += e.path().filename().string() + " ";
  return listing;
}
} // namespace

TEST(AtomicFileStream, OldContentStaysUntilCommitAndAnAbandonedStreamLeavesNothing) {
  TempDir dir;
  AnsiString f = dir.File("book");
  WriteFileBytes(f, "old");
  ::chmod(f.c_str(), 0600);
  {
    TAtomicFileStream s(f);
    s.WriteBuffer("new content", 11);
    EXPECT_EQ(ReadFileBytes(f), "old") << "the name changed before Commit";
    EXPECT_EQ(s.Position(), 11);
  } // abandoned: the temporary file goes, the old file stays
  EXPECT_EQ(ReadFileBytes(f), "old");
  EXPECT_EQ(Listing(dir.Path()), "book ");

  {
    TAtomicFileStream s(f);
    s.WriteBuffer("new content", 11);
    detail::AtomicWriteBeforeRename = [](const std::string&) { throw EAbort("power cut"); };
    EXPECT_THROW(s.Commit(false), EAbort);
    detail::AtomicWriteBeforeRename = nullptr;
    EXPECT_FALSE(s.Committed());
  }
  EXPECT_EQ(ReadFileBytes(f), "old");
  EXPECT_EQ(Listing(dir.Path()), "book ");

  {
    TAtomicFileStream s(f);
    s.WriteBuffer("new content", 11);
    s.Commit(true);
    s.Commit(true); // a second call does nothing
    EXPECT_TRUE(s.Committed());
  }
  EXPECT_EQ(ReadFileBytes(f), "new content");
  EXPECT_EQ(Listing(dir.Path()), "book ");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the replacement lost the file's permissions";

  // A directory that does not exist (or a file in the place of one) refuses at once.
  EXPECT_THROW(TAtomicFileStream(dir.File("missing/book")), EFCreateError);
  EXPECT_THROW(TAtomicFileStream(dir.File("book/inner")), EFCreateError);
}

// A writer killed while it wrote (here: just before its rename) leaves its temporary file; the
// next stream for the same file removes it, and keeps those of writers still at work.
TEST(AtomicFileStream, TheTemporaryOfAKilledWriterGoesWithTheNextStream) {
  TempDir dir;
  const std::string f = dir.File("book");
  WriteFileBytes(f, "old");
  pid_t dead = StartChild([&] {
    TAtomicFileStream s(f);
    s.WriteBuffer("lost", 4);
    detail::AtomicWriteBeforeRename = [](const std::string&) { ::_exit(0); };
    s.Commit(false);
  });
  ASSERT_EQ(WaitChild(dead), "");
  const std::string left = Listing(dir.Path());
  EXPECT_NE(left.find("book.tmp-" + std::to_string(dead) + "-"), std::string::npos) << left;
  // Pid 1 runs as long as the system does: its file belongs to a writer still at work.
  WriteFileBytes(dir.File("book.tmp-1-abcdef"), "at work");
  {
    TAtomicFileStream s(f);
    s.WriteBuffer("new", 3);
    s.Commit(false);
  }
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"book", "book.tmp-1-abcdef"}));
  EXPECT_EQ(ReadFileBytes(f), "new");
}

// What the name holds decides what a new version may do with it: a link is written through to
// the file it leads to, anything but a regular file and a read-only file are refused (the name
// keeps what it holds), each with its reason.
TEST(AtomicFileStream, TheNameIsWrittenThroughLinksAndNeverReplacesWhatIsNoWritableFile) {
  TempDir dir;
  const std::string name = dir.File("book");
  // name -> (absolute) step -> (relative) real/book
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("real")));
  WriteFileBytes(dir.File("real/book"), "old");
  ASSERT_EQ(::symlink("real/book", dir.File("step").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("step").c_str(), name.c_str()), 0);
  {
    TAtomicFileStream s(name);
    s.WriteBuffer("new", 3);
    s.Commit(false);
  }
  struct stat st;
  ASSERT_EQ(::lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(ReadFileBytes(dir.File("real/book")), "new");
  EXPECT_EQ(Listing(dir.File("real")), "book ") << "the temporary file lies beside the target";

  std::vector<TNonRegularFile> cases = NonRegularFiles();
  cases.push_back({"link to a FIFO",
                   [](const std::string& F) {
                     const std::string fifo = F + "-fifo";
                     return ::mkfifo(fifo.c_str(), 0666) != 0 ? -1
                                                              : ::symlink(fifo.c_str(), F.c_str());
                   },
                   S_IFLNK});
  for (const TNonRegularFile& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string f = dir.File(std::string("x-") + c.Name);
    ASSERT_EQ(c.Make(f), 0);
    try {
      TAtomicFileStream s(f);
      ADD_FAILURE() << "made";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + f + "\". It is not a regular file");
    }
    ASSERT_EQ(::lstat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, mode_t(c.Type)) << "replaced";
  }

  // Something that takes the name between the stream's making and its Commit stays as well.
  const std::string late = dir.File("late");
  {
    TAtomicFileStream s(late);
    s.WriteBuffer("new", 3);
    ASSERT_EQ(::mkfifo(late.c_str(), 0666), 0);
    EXPECT_THROW(s.Commit(false), EFCreateError);
  }
  ASSERT_EQ(::lstat(late.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A read-only file, for a user whom its mode binds.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string readOnly = dir.File("read-only");
  WriteFileBytes(readOnly, "old");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  RunAsNobody([&] {
    try {
      TAtomicFileStream s(readOnly);
      ADD_FAILURE() << "made";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + readOnly + "\". Permission denied");
    }
  });
  EXPECT_EQ(ReadFileBytes(readOnly), "old");
}

// A write the file system refuses says why and for which file; the name keeps its old file.
TEST(AtomicFileStream, AFailedWriteNamesTheFileAndTheSystemsReason) {
  TempDir dir;
  const std::string name = dir.File("book");
  WriteFileBytes(name, "old");
  {
    FileSizeLimit full(4096);
    TAtomicFileStream s(name);
    const std::string block(8192, 'x');
    try {
      s.WriteBuffer(block.data(), Integer(block.size()));
      ADD_FAILURE() << "written";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + name + "\". File too large");
    }
  }
  EXPECT_EQ(ReadFileBytes(name), "old");
  EXPECT_EQ(Listing(dir.Path()), "book ");
}
