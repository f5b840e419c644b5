// The four writers on names that hold something other than a file they may replace: a link is
// written through to the file it leads to, anything but a regular file and a read-only file are
// refused, and a file system that takes no more says why; the name keeps what it held each time.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "export/cxExport.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

struct TWriterKind {
  const char* Name;
  Integer Type;
};
const TWriterKind Kinds[] = {{"xls", cxExportToXLS},
                             {"html", cxExportToHtml},
                             {"xml", cxExportToXML},
                             {"text", cxExportToText}};

// A table of Rows rows through a writer of Type, committed.
void Export(Integer Type, const std::string& Name, Integer Rows = 2) {
  TInterfaceRef<IcxExportProvider> p(TcxExport::CreateProvider(Type, Name));
  p->SetRange(3, Rows, true);
  for (Integer r = 0; r < Rows; ++r) {
    p->SetCellDataString(0, r, "Sayaç okuma");
    p->SetCellDataDouble(1, r, r * 1.5);
  }
  p->Commit();
}

mode_t TypeOf(const std::string& Path) {
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

class ExportTargets : public ::testing::TestWithParam<TWriterKind> {
protected:
  TempDir Dir;
  std::string Path(const char* Name) { return Dir.File(std::string(Name) + "." + GetParam().Name); }
};

INSTANTIATE_TEST_SUITE_P(Writers, ExportTargets, ::testing::ValuesIn(Kinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(ExportTargets, ALinkIsWrittenThroughAndStays) {
  const std::string name = Path("book"), real = Dir.File("real"), target = real + "/book";
  ASSERT_TRUE(std::filesystem::create_directory(real));
  WriteFileBytes(target, "old");
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
  Export(GetParam().Type, name);
  EXPECT_EQ(TypeOf(name), S_IFLNK) << "the link was replaced by a file";
  const std::string written = ReadFileBytes(target);
  EXPECT_NE(written, "old");
  EXPECT_GT(written.size(), 20u);
}

TEST_P(ExportTargets, WhatIsNoRegularFileIsRefusedAndStays) {
  for (const TNonRegularFile& c : NonRegularFiles()) {
    SCOPED_TRACE(c.Name);
    const std::string name = Path(c.Name);
    ASSERT_EQ(c.Make(name), 0);
    // Opening a FIFO waits for a reader: a child that blocks is killed and fails.
    EXPECT_EQ(WaitChild(StartChild([&] {
                try {
                  Export(GetParam().Type, name);
                  ADD_FAILURE() << "written";
                } catch (const EFCreateError& e) {
                  EXPECT_EQ(e.Message(),
                            "Cannot write file \"" + name + "\". It is not a regular file");
                }
              })),
              "");
    EXPECT_EQ(TypeOf(name), mode_t(c.Type)) << "replaced";
  }
}

TEST_P(ExportTargets, AReadOnlyFileIsRefusedAndKept) {
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0777), 0); // only the file's own mode may refuse
  const std::string name = Path("read-only");
  WriteFileBytes(name, "old");
  ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
  RunAsNobody([&] {
    try {
      Export(GetParam().Type, name);
      ADD_FAILURE() << "written";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + name + "\". Permission denied");
    }
  });
  EXPECT_EQ(ReadFileBytes(name), "old");
  EXPECT_EQ(Listing(Dir.Path()), "read-only." + std::string(GetParam().Name) + " ");
}

TEST_P(ExportTargets, AFullFileSystemSaysWhyAndForWhichFile) {
  const std::string name = Path("book");
  WriteFileBytes(name, "old");
  {
    FileSizeLimit full(16 * 1024); // writes past it fail as on a full disk
    try {
      Export(GetParam().Type, name, 2000);
      ADD_FAILURE() << "written";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), "Cannot write file \"" + name + "\". File too large");
    }
  }
  EXPECT_EQ(ReadFileBytes(name), "old");
  EXPECT_EQ(Listing(Dir.Path()), "book." + std::string(GetParam().Name) + " ");
}

} // namespace
