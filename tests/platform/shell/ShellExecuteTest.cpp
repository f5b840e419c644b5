/*
 * Exercises ShellExecute, ShellExecuteEx and ShellOpenDocument up to the point where a target is
 * handed to the opener. The fixture swaps in a recording opener, so a call that passes the checks
 * ends as an entry in Requests and its result code can be compared with what was recorded. The
 * last test installs the spawning opener instead and lets it run a small shell script. The
 * installed opener is shared state outside the tests: SetShellOpener returns the former one, and
 * it has to be put back when a test ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/rtl/Handles.h"
#include "tests/support/Pump.h"
#include "tests/support/ShellFakes.h"
#include "tests/support/TestSupport.h"

namespace {

// Two different values, so the table can show that the show command reaches the request unchanged.
constexpr int ShowNormal = 1, ShowMaximized = 3;

// Installs a recording opener for the test's lifetime.
class ShellOpenFixture : public ::testing::Test {
protected:
  // The opener gets the address of Requests and writes through it, so it must be uninstalled
  // before the fixture's members are destroyed; TearDown does that.
  void SetUp() override {
    FPrevious = SetShellOpener(std::make_unique<TRecordingShellOpener>(&Requests));
    WriteFileBytes(Dir.File("report.xls"), "x");
    std::filesystem::create_directory(Dir.File("sub"));
  }
  void TearDown() override { SetShellOpener(std::move(FPrevious)); }

  TempDir Dir;
  // Grows by one entry per opened target. Tests that loop over successful cases clear it first, so
  // that index 0 belongs to the current case.
  std::vector<TShellOpenRequest> Requests;
  // Held from SetUp to TearDown. A test may install further openers and drop what SetShellOpener
  // returns, because this one is still restored at the end.
  std::unique_ptr<TShellOpener> FPrevious;
};

TEST_F(ShellOpenFixture, OpensUrlsFilesAndFolders) {
  struct Case {
    const char* Name;
    const char* Verb;
    std::string File;
    std::string Directory;
    int Show;
    std::string Target; // what the opener receives
    bool IsUrl;
  };
  std::string report = Dir.File("report.xls");
  // Besides the kinds of target, the rows cover normalisation: a null verb and "Open" both arrive
  // as "open", a relative name is joined to the directory, and a backslash path comes out with
  // slashes. The URL keeps its space and "$(id)" exactly as written.
  const Case cases[] = {
      {"url", "open", "http://example.com/a b?x=1&y=$(id)", "", ShowNormal,
       "http://example.com/a b?x=1&y=$(id)", true},
      {"mailto, no verb", nullptr, "mailto:ops@example.com", "", ShowNormal,
       "mailto:ops@example.com", true},
      {"absolute file", "open", report, "", ShowMaximized, report, false},
      {"relative to the directory", "Open", "report.xls", Dir.Path(), ShowNormal, report, false},
      {"backslashes", "open", Dir.Path() + "\\report.xls", "", ShowNormal, report, false},
      {"explore a folder", "explore", Dir.File("sub"), "", ShowNormal, Dir.File("sub"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Requests.clear();
    // An empty Directory in the table stands for a null pointer in the call.
    HINSTANCE r = ShellExecute(nullptr, c.Verb, c.File.c_str(), "ignored params",
                               c.Directory.empty() ? nullptr : c.Directory.c_str(), c.Show);
    // ShellExecute reports success as a value above 32; smaller values are error codes.
    EXPECT_GT(ShellResultCode(r), 32);
    // Must be an ASSERT: the lines below index the vector and would read past its end if nothing
    // had been recorded.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Target, c.Target);
    EXPECT_EQ(Requests[0].IsUrl, c.IsUrl);
    EXPECT_EQ(Requests[0].ShowCmd, c.Show);
    EXPECT_EQ(Requests[0].Verb, c.Verb && std::string(c.Verb) == "explore" ? "explore" : "open");
  }
}

TEST_F(ShellOpenFixture, FailuresAreResultsOnly) {
  struct Case {
    const char* Name;
    const char* Verb;
    std::string File;
    intptr_t Expected;
  };
  // The first two rows differ in what is missing: none.xls in an existing folder gives "file not
  // found", while a missing parent folder gives "path not found". The last two name a file that
  // exists, so the verb alone is what makes them fail.
  const Case cases[] = {
      {"missing file", "open", Dir.File("none.xls"), SE_ERR_FNF},
      {"missing folder", "open", Dir.File("nodir/none.xls"), SE_ERR_PNF},
      {"empty name", "open", "", SE_ERR_FNF},
      {"unknown verb", "print", Dir.File("report.xls"), SE_ERR_NOASSOC},
      {"explore a file", "explore", Dir.File("report.xls"), SE_ERR_NOASSOC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, c.Verb, c.File.c_str(), nullptr, nullptr, 1)),
              c.Expected);
  }
  // One check after the loop covers all rows, since Requests is not cleared between them.
  EXPECT_TRUE(Requests.empty()) << "nothing may be opened after a failure";

  // The opener's own failure comes back unchanged.
  SetShellOpener(std::make_unique<TRecordingShellOpener>(&Requests, SE_ERR_NOASSOC));
  EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, "open", "http://x.org", nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  // The file exists, so false can come only from the opener's error code.
  EXPECT_FALSE(ShellOpenDocument(Dir.File("report.xls")));
}

// A text from the data that starts with "-" never reaches the opener as an option: a relative
// name becomes an absolute path, a missing one is not opened, and no such text is a URL.
TEST_F(ShellOpenFixture, ATextStartingWithADashIsNoOptionOfTheOpener) {
  // Makes "-h" a file that can be found; the other two names in the table have no file behind
  // them.
  WriteFileBytes(Dir.File("-h"), "x");
  struct Case {
    const char* File;
    intptr_t Result;
    std::string Target; // empty: nothing opened
  };
  // 42 is the recording opener's success value, compared exactly here. "-x:--help" has a colon as
  // a URL scheme would, yet it must be looked up as a file name and not found.
  const Case cases[] = {
      {"-h", 42, Dir.File("-h")},
      {"--version", SE_ERR_FNF, ""},
      {"-x:--help", SE_ERR_FNF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    Requests.clear();
    EXPECT_EQ(
        ShellResultCode(ShellExecute(nullptr, "OPEN", c.File, nullptr, Dir.Path().c_str(), 3)),
        c.Result);
    if (c.Target.empty()) {
      EXPECT_TRUE(Requests.empty());
    } else {
      ASSERT_EQ(Requests.size(), 1u);
      EXPECT_EQ(Requests[0].Target, c.Target);
      EXPECT_FALSE(Requests[0].IsUrl);
    }
  }
  // The real opener refuses such a target from any other caller.
  TShellOpenRequest r;
  r.Verb = "open";
  r.Target = "--help";
  // The program path does not exist either, but a program that cannot be started gives
  // SE_ERR_NOASSOC, as the last test shows. SE_ERR_FNF therefore proves that the target was
  // refused first.
  EXPECT_EQ(CreateSpawnShellOpener(Dir.File("never-run"))->Open(r), SE_ERR_FNF);
}

TEST_F(ShellOpenFixture, ShellExecuteExReportsThroughTheRecord) {
  SHELLEXECUTEINFO info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "open";
  info.lpFile = "report.xls";
  info.lpDirectory = Dir.Path().c_str();
  info.nShow = ShowNormal;
  EXPECT_TRUE(ShellExecuteEx(&info));
  EXPECT_GT(ShellResultCode(info.hInstApp), 32);

  info.lpFile = "none.xls";
  EXPECT_FALSE(ShellExecuteEx(&info));
  EXPECT_EQ(ShellResultCode(info.hInstApp), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // The record was accepted with its initial size until now; a wrong cbSize is reported as a bad
  // parameter.
  info.cbSize = 12;
  EXPECT_FALSE(ShellExecuteEx(&info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(ShellExecuteEx(nullptr));
  // Just the first call opened something; the three failures added no request.
  EXPECT_EQ(Requests.size(), 1u);
}

TEST_F(ShellOpenFixture, OpenDocumentHandsTheWrittenFileOver) {
  EXPECT_TRUE(ShellOpenDocument(Dir.File("report.xls")));
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Target, Dir.File("report.xls"));
  EXPECT_FALSE(ShellOpenDocument(Dir.File("gone.xls")));
}

// The real opener runs a program with an argument vector: a name full of characters that a
// command interpreter would act on arrives as one argument, untouched.
TEST(SpawnShellOpener, PassesTheTargetAsOneArgument) {
  TempDir dir;
  std::string program = dir.File("opener");
  // The script writes its working directory, its argument count and its arguments, one per line.
  // It writes to a temporary name and renames it, so the wait below cannot see a half-written
  // file.
  WriteFileBytes(program,
                 "#!/bin/sh\n"
                 "{ pwd; printf '%s\\n' \"$#\" \"$@\"; } > \"$OPENER_OUT.tmp\"\n"
                 "mv \"$OPENER_OUT.tmp\" \"$OPENER_OUT\"\n");
  chmod(program.c_str(), 0755);
  std::string out = dir.File("args.txt");
  // The script has no argument to spare for the output path, so it inherits the path through the
  // environment.
  setenv("OPENER_OUT", out.c_str(), 1);
  std::string target = dir.File("Sayaç raporu; $(touch pwned) 'q' \"d\".xls");
  WriteFileBytes(target, "x");
  std::string workdir = dir.File("work");
  std::filesystem::create_directory(workdir);

  auto previous = SetShellOpener(CreateSpawnShellOpener(program));
  // ShellExecute takes the name in code page 1254, while the script must receive the UTF-8 name of
  // the file on disk. The "ç" in the name shows that the conversion takes place.
  AnsiString targetCp = Utf8ToCp1254(target);
  HINSTANCE r = ShellExecute(nullptr, "open", targetCp.c_str(), nullptr, workdir.c_str(), 1);
  EXPECT_GT(ShellResultCode(r), 32);
  // The program runs in its own process, so its output may appear after ShellExecute has returned.
  PumpUntil([&] { return std::filesystem::exists(out); });
  EXPECT_EQ(ReadFileBytes(out), workdir + "\n1\n" + target + "\n");
  // Had the "$(touch pwned)" part been executed, the file would lie in the child's directory or in
  // the test's own; both are checked.
  EXPECT_FALSE(std::filesystem::exists(workdir + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  SetShellOpener(CreateSpawnShellOpener(dir.File("no-such-opener")));
  EXPECT_EQ(ShellResultCode(ShellExecute(nullptr, "open", "http://x.org", nullptr, nullptr, 1)),
            SE_ERR_NOASSOC);
  // There is no fixture here to restore the opener, so the test does it by hand.
  SetShellOpener(std::move(previous));
  unsetenv("OPENER_OUT");
}

} // namespace
