// Printer contexts and jobs against the recording backend, and print to file judged by the
// poppler tools.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/gdi/Gdi.h"
#include "platform/print/PrintDC_internal.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "tests/platform/print/PrintFakes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class PrintJob : public ::testing::Test {
protected:
  void SetUp() override {
    FBackend = std::make_shared<TRecordingBackend>();
    detail::TPrinterRecord p;
    p.Name = "Office";
    p.Uri = "ipp://print.example/office";
    p.IsDefault = true;
    FBackend->List = {p};
    FBackend->Caps["Office"] = OfficeCaps();
    detail::SetPrintBackend(FBackend);
  }
  void TearDown() override { detail::SetPrintBackend(nullptr); }

  DEVMODE Mode() {
    DEVMODE m{};
    DocumentProperties(nullptr, HANDLE(), "Office", &m, nullptr, DM_OUT_BUFFER);
    return m;
  }
  static int Draw(HDC DC, const char* Text) {
    return TextOut(DC, 100, 100, Text, int(std::strlen(Text)));
  }
  std::shared_ptr<TRecordingBackend> FBackend;
  TempDir FDir;
};

TEST_F(PrintJob, GeometryOfTheContext) {
  HDC dc = CreateIC("WINSPOOL", "Office", nullptr, nullptr);
  ASSERT_TRUE(dc);
  // A4 at 600 dpi; margins 6.35 mm left/top, 4.23 mm right/bottom: the larger of each pair.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 7016);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 150);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961 - 300);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 7016 - 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // An information context prints nothing.
  DOCINFO di{sizeof(DOCINFO), "x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  // Landscape turns the sheet and its offsets.
  DEVMODE m = Mode();
  m.dmFields = DM_ORIENTATION;
  m.dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_EQ(ResetDC(dc, &m), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 7016);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 7016 - 300);
  DeleteDC(dc);
}

TEST_F(PrintJob, SettingsChangedMidJobApplyFromTheNextPage) {
  DEVMODE m = Mode();
  m.dmFields = DM_COPIES | DM_COLLATE | DM_DUPLEX | DM_DEFAULTSOURCE;
  m.dmCopies = 3;
  m.dmCollate = DMCOLLATE_FALSE;
  m.dmDuplex = DMDUP_VERTICAL;
  m.dmDefaultSource = DMBIN_LOWER;
  HDC dc = CreateDC("WINSPOOL", "Office", nullptr, &m);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Rapor", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  Draw(dc, "one");
  DEVMODE next = m;
  next.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  next.dmOrientation = DMORIENT_LANDSCAPE;
  next.dmPaperSize = DMPAPER_A5;
  ResetDC(dc, &next);
  // Still the first page's geometry.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961); // A5 landscape: 210 mm wide
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3496);
  Draw(dc, "two");
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  ASSERT_EQ(FBackend->Jobs.size(), 1u);
  const auto& job = FBackend->Jobs[0];
  EXPECT_EQ(job.Job.Title, "Rapor");
  ASSERT_EQ(job.Job.Pages.size(), 2u);
  EXPECT_EQ(job.Job.Pages[0].Width, 4961);
  EXPECT_EQ(job.Job.Pages[0].Mode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(job.Job.Pages[1].Height, 3496);
  EXPECT_EQ(job.Job.Pages[1].Mode.dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(job.Job.Pages[1].Mode.dmOrientation, DMORIENT_LANDSCAPE);
  std::map<std::string, std::string> options(job.Job.Options.begin(), job.Job.Options.end());
  EXPECT_EQ(options["copies"], "3");
  EXPECT_EQ(options["multiple-document-handling"], "separate-documents-uncollated-copies");
  EXPECT_EQ(options["sides"], "two-sided-long-edge");
  EXPECT_EQ(options["print-color-mode"], "color");
  EXPECT_EQ(options["media-col"],
            "{media-size-name=iso_a4_210x297mm media-size={x-dimension=21000 y-dimension=29700} "
            "media-source=tray-2}");
  // The medium by the name a print server passes on to the printer.
  EXPECT_EQ(options["media"], "iso_a4_210x297mm");
  EXPECT_EQ(options.count("orientation-requested"), 0u);

  std::string pdf = FDir.File("job.pdf");
  WriteFileBytes(pdf, job.Pdf);
  EXPECT_EQ(PdfPageSizes(pdf, 1, 2), (std::vector<std::string>{"595x842", "595x420"}));
}

TEST_F(PrintJob, AFailedSubmissionFailsEndDoc) {
  FBackend->RefuseJobs = true;
  HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
  DOCINFO di{sizeof(DOCINFO), "Rapor", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_NE(detail::LastPrintError().find("client-error-not-possible"), std::string::npos);
  // The context is ready for the next document.
  FBackend->RefuseJobs = false;
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_EQ(FBackend->Jobs.size(), 1u);
  DeleteDC(dc);
}

bool GAbortNow = false;
BOOL AbortProc(HDC, int) { return !GAbortNow; }

TEST_F(PrintJob, AbortedJobsLeaveNothing) {
  struct {
    const char* Name;
    bool ByProc, ToFile, DeleteInstead;
  } cases[] = {
      {"AbortDoc", false, false, false},          {"abort procedure", true, false, false},
      {"AbortDoc to file", false, true, false},   {"abort procedure to file", true, true, false},
      {"DeleteDC in the job", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string target = FDir.File("out.pdf");
    WriteFileBytes(target, "old contents");
    HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
    SetAbortProc(dc, AbortProc);
    GAbortNow = false;
    DOCINFO di{sizeof(DOCINFO), "Rapor", c.ToFile ? target.c_str() : nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    Draw(dc, "page");
    ASSERT_GT(EndPage(dc), 0);
    StartPage(dc);
    if (c.ByProc) {
      GAbortNow = true;
      EXPECT_EQ(EndPage(dc), SP_APPABORT);
      EXPECT_EQ(EndDoc(dc), SP_ERROR); // nothing left to end
    } else if (c.DeleteInstead) {
      DeleteDC(dc);
      dc = HDC();
    } else {
      EXPECT_GT(AbortDoc(dc), 0);
    }
    if (dc) DeleteDC(dc);
    EXPECT_TRUE(FBackend->Jobs.empty());
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(FDir.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u); // no temporary beside the target
  }
}

TEST_F(PrintJob, PrintToFileWritesTheTextAndKeepsTheUnprintableBandBlank) {
  HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
  std::string target = FDir.File("rapor.pdf");
  DOCINFO di{sizeof(DOCINFO), "Rapor", target.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  LOGFONT lf{};
  lf.lfHeight = -100; // 12 pt at 600 dpi
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  AnsiString text = "Sayaç okuma raporu: Işık, Güç, Şebeke"_a;
  TextOut(dc, 200, 200, text.c_str(), int(text.size()));
  SelectObject(dc, old);
  DeleteObject(font);
  // A black fill of the whole device area and far beyond: only the printable area may show it.
  RECT all(-2000, -2000, 10000, 10000);
  HBRUSH black = CreateSolidBrush(0);
  FillRect(dc, &all, black);
  DeleteObject(black);
  ASSERT_GT(EndPage(dc), 0);
  // Page 2: one-pixel lines, horizontal and vertical.
  ASSERT_GT(StartPage(dc), 0);
  MoveToEx(dc, 500, 1000, nullptr);
  LineTo(dc, 3000, 1000);
  MoveToEx(dc, 1000, 2000, nullptr);
  LineTo(dc, 1000, 4000);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(FBackend->Jobs.empty()); // written, not submitted

  EXPECT_EQ(PdfPageCount(target), 2);
  // The text is behind the black fill but still in the page's text layer.
  std::string text8 = RunCommand("pdftotext -layout '" + target + "' - 2>&1");
  EXPECT_NE(text8.find("Sayaç okuma raporu: Işık, Güç, Şebeke"), std::string::npos) << text8;
  // 60 dpi probe: the 150-pixel band (15 pixels here) around the page stays white.
  RunCommand("pdftoppm -r 60 -gray -png '" + target + "' '" + FDir.File("page") + "'");
  std::string png = FDir.File("page-1.png");
  std::string probe = RunCommand("convert '" + png +
                                 "' -format '%[fx:p{5,5}] %[fx:p{490,5}] "
                                 "%[fx:p{5,690}] %[fx:p{40,40}] %[fx:p{250,350}]' info:");
  EXPECT_EQ(probe, "1 1 1 0 0");
  // The lines, at the printable corner's offset (150 device pixels, 15 here).
  std::string lines = RunCommand("convert '" + FDir.File("page-2.png") +
                                 "' -format '%[fx:p{200,115}<0.99] %[fx:p{200,130}] "
                                 "%[fx:p{115,300}<0.99] %[fx:p{130,300}]' info:");
  EXPECT_EQ(lines, "1 1 1 1");
}

TEST_F(PrintJob, ThePdfFilePrinterAsksForAFile) {
  FBackend->List.clear();
  FBackend->FileWhenEmpty = true;
  detail::SetPrintBackend(FBackend);
  HDC dc = CreateDC("WINSPOOL", "PDF", nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Rapor", nullptr, nullptr, 0};
  // No prompt: nowhere to print, and why.
  SetLastError(0);
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
  EXPECT_EQ(PrintErrorText(), "No printer is installed.");
  // A cancelled prompt: no document, no failure to report.
  SetPrintFilePrompt([](const AnsiString&, AnsiString&) { return false; });
  EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
  EXPECT_EQ(PrintErrorText(), "");
  std::string target = FDir.File("chosen.pdf");
  AnsiString asked;
  SetPrintFilePrompt([&](const AnsiString& Doc, AnsiString& File) {
    asked = Doc;
    File = target;
    return true;
  });
  ASSERT_GT(StartDoc(dc, &di), 0);
  EXPECT_EQ(asked, "Rapor");
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(PdfPageCount(target), 1);
  SetPrintFilePrompt(nullptr);
  DeleteDC(dc);
}

// Print to file follows the rules of the file writers: what lies at the name is never replaced
// by something else (a link is written through, a FIFO, a directory and a read-only file are
// refused with the reason), the file keeps its permissions or gets those of the umask, and a
// killed job's temporary goes at the next job.
class PrintToFile : public PrintJob {
protected:
  // A two-page document to Path: "" when written, else why not.
  std::string PrintTo(const std::string& Path) {
    HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
    DOCINFO di{sizeof(DOCINFO), "Rapor", Path.c_str(), nullptr, 0};
    std::string why;
    if (StartDoc(dc, &di) <= 0) why = detail::LastPrintError();
    for (int page = 0; why.empty() && page < 2; ++page) {
      StartPage(dc);
      Draw(dc, "Sayfa");
      if (EndPage(dc) <= 0) why = detail::LastPrintError();
    }
    if (why.empty() && EndDoc(dc) <= 0) why = detail::LastPrintError();
    DeleteDC(dc);
    return why;
  }
  static mode_t ModeOf(const std::string& Path, bool Link = false) {
    struct stat st;
    if ((Link ? ::lstat(Path.c_str(), &st) : ::stat(Path.c_str(), &st)) != 0) return 0;
    return st.st_mode;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(FDir.Path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PrintToFile, WhatLiesAtTheNameIsNeverReplacedBySomethingElse) {
  for (const TNonRegularFile& c : NonRegularFiles()) {
    SCOPED_TRACE(c.Name);
    const std::string name = FDir.File(c.Name);
    ASSERT_EQ(c.Make(name), 0);
    EXPECT_EQ(PrintTo(name), "Cannot write file \"" + name + "\". It is not a regular file");
    EXPECT_EQ(ModeOf(name) & S_IFMT, mode_t(c.Type)) << "replaced";
  }
  // A link is written through and stays.
  const std::string real = FDir.File("real.pdf"), link = FDir.File("link.pdf");
  WriteFileBytes(real, "old");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  EXPECT_EQ(PrintTo(link), "");
  EXPECT_TRUE(S_ISLNK(ModeOf(link, true))) << "the link became a file";
  EXPECT_EQ(PdfPageCount(real), 2);
  // A read-only file, for a user whom its mode binds.
  ASSERT_EQ(::chmod(FDir.Path().c_str(), 0777), 0); // only the file's own mode may refuse
  const std::string readOnly = FDir.File("read-only.pdf");
  WriteFileBytes(readOnly, "old");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  RunAsNobody([&] {
    EXPECT_EQ(PrintTo(readOnly), "Cannot write file \"" + readOnly + "\". Permission denied");
  });
  EXPECT_EQ(ReadFileBytes(readOnly), "old");
}

TEST_F(PrintToFile, TheFileKeepsItsPermissionsOrGetsTheUmasks) {
  const std::string kept = FDir.File("private.pdf"), made = FDir.File("new.pdf");
  WriteFileBytes(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
  const mode_t saved = ::umask(027);
  const std::string first = PrintTo(kept), second = PrintTo(made);
  ::umask(saved);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
  EXPECT_EQ(ModeOf(kept) & 07777, 0600u);
  EXPECT_EQ(ModeOf(made) & 07777, 0640u);
  EXPECT_EQ(PdfPageCount(kept), 2);
}

TEST_F(PrintToFile, AKilledJobsTemporaryGoesAtTheNextJob) {
  const std::string target = FDir.File("rapor.pdf");
  // The job is killed after its first page, its temporary beside the target.
  pid_t killed = StartChild([&] {
    HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
    DOCINFO di{sizeof(DOCINFO), "Rapor", target.c_str(), nullptr, 0};
    StartDoc(dc, &di);
    StartPage(dc);
    Draw(dc, "Sayfa");
    EndPage(dc);
    ::raise(SIGKILL);
  });
  EXPECT_EQ(WaitChild(killed), "the child died of signal 9");
  ASSERT_EQ(Names().size(), 1u);
  EXPECT_EQ(Names()[0].rfind("rapor.pdf.tmp-" + std::to_string(killed) + "-", 0), 0u);
  EXPECT_EQ(PrintTo(target), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"rapor.pdf"});
  EXPECT_EQ(PdfPageCount(target), 2);
}

// A file system that takes no more stops the job at the page that did not fit, and says so.
TEST_F(PrintToFile, AFullFileSystemFailsThePageThatDidNotFit) {
  const std::string target = FDir.File("big.pdf");
  WriteFileBytes(target, "old");
  HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
  DOCINFO di{sizeof(DOCINFO), "Rapor", target.c_str(), nullptr, 0};
  int failedAt = -1;
  {
    FileSizeLimit full(16 * 1024);
    ASSERT_GT(StartDoc(dc, &di), 0);
    for (int page = 0; page < 200 && failedAt < 0; ++page) {
      StartPage(dc);
      for (int line = 0; line < 60; ++line) {
        const std::string text = "Sayfa " + std::to_string(page) + " satır " + std::to_string(line);
        TextOut(dc, 100, 100 + 90 * line, text.c_str(), int(text.size()));
      }
      if (EndPage(dc) <= 0) failedAt = page;
    }
  }
  EXPECT_GT(failedAt, 0);
  EXPECT_LT(failedAt, 200);
  EXPECT_EQ(detail::LastPrintError(), "Cannot write file \"" + target + "\". File too large");
  EXPECT_EQ(EndDoc(dc), SP_ERROR); // nothing left to end
  DeleteDC(dc);
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"big.pdf"});
}

} // namespace
