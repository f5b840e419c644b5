// The component printer's jobs on private print servers, as an operator meets them: the paper the
// printer receives (pdfinfo on the document it kept, the medium the job named), every failure on
// the way told with its reason instead of being reported as a finished job, and the printer list
// read anew when a job starts.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/forms/Dialogs.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

std::string DataPath(const char* Name) {
  return std::filesystem::absolute(std::string("data/") + Name).string();
}

// The documents a printer kept, oldest first.
std::vector<std::string> KeptDocuments(const TIppPrinter& Printer) {
  std::vector<std::string> kept;
  for (auto& e : std::filesystem::recursive_directory_iterator(Printer.SpoolDir()))
    if (e.is_regular_file() && e.path().extension() == ".pdf") kept.push_back(e.path().string());
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Waits for the printer to keep its Count-th document (a print server hands the job on after
// taking it); "" when none came within 15 s.
std::string WaitForDocument(const TIppPrinter& Printer, size_t Count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (;;) {
    std::vector<std::string> kept = KeptDocuments(Printer);
    if (kept.size() >= Count && PdfPageCount(kept[Count - 1]) > 0) return kept[Count - 1];
    if (std::chrono::steady_clock::now() > deadline) return std::string();
    RunCommand("sleep 0.05");
  }
}

// The jobs as ipptool shows them ("media (keyword) = ..." among their attributes).
std::string PrinterJobs(const TIppPrinter& Printer) {
  return RunCommand("ipptool -t '" + Printer.Uri() + "' '" + DataPath("get-jobs.test") + "' 2>&1");
}

// One CUPS queue on the printer, the client pointed at the server; the client's own choice of
// server back at the end.
class TQueueOn {
public:
  TQueueOn(const TIppPrinter& Printer, bool WithQueue = true) {
    TCupsServer::TQueue q;
    q.Name = "Office";
    q.DeviceUri = Printer.Uri();
    q.Info = "Muhasebe";
    q.MakeModel = "Test Laser 600";
    q.Default = true;
    FStarted = WithQueue ? FServer.Start({q}) : FServer.Start({});
    detail::UseCupsServer(FServer.Server());
    GetPrintDevice()->Refresh();
  }
  ~TQueueOn() {
    detail::UseCupsServer("");
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  }
  bool Started() const { return FStarted; }
  TCupsServer& Server() { return FServer; }

private:
  TCupsServer FServer;
  bool FStarted = false;
};

class PrintJobs : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    GOffice = new TIppPrinter;
    GStarted = GOffice->Start("Office", DataPath("office.conf"));
  }
  static void TearDownTestSuite() { delete GOffice; }
  void SetUp() override {
    ASSERT_TRUE(GStarted) << "the private IPP printer did not start";
    SetDialogScript([this](const TDialogRequest& R) {
      FShown.push_back(Cp1254ToUtf8(R.Text));
      return mrOk;
    });
    FEvents.Attach(FPrinter);
    FEvents.Done = false; // the printer shows its warning
  }
  void TearDown() override {
    SetDialogScript(nullptr);
    TakeShownDialogs();
    GetPrintDevice()->SetOutputFileName("");
    // A printer a test took away is not the next test's to ask about.
    GetPrintDevice()->ConfirmPrinter();
    SetPrintFilePrompt(nullptr);
  }
  TTableReportLink* AddLink(int Rows, int RowHeight = 20) {
    auto* link = new TTableReportLink;
    link->SetRows(Rows, RowHeight);
    FPrinter.AddLink(link);
    link->RebuildReport();
    return link;
  }
  // What a failed job must show: the device's error, the reason on the screen, no finished job.
  void ExpectTold(bool Printed, const std::string& Reason) {
    EXPECT_FALSE(Printed);
    EXPECT_EQ(FEvents.Count("error"), 1);
    EXPECT_EQ(FEvents.Count("end"), 0) << "reported as a finished job";
    ASSERT_EQ(FShown.size(), 1u);
    EXPECT_EQ(FShown[0], Reason);
    EXPECT_FALSE(GetPrintDevice()->Printing());
  }

  static TIppPrinter* GOffice;
  static bool GStarted;
  std::vector<std::string> FShown; // the texts of the dialogs shown, UTF-8
  TempDir FDir;
  TPrinterEvents FEvents; // outlives the printer
  TdxComponentPrinter FPrinter;
};
TIppPrinter* PrintJobs::GOffice = nullptr;
bool PrintJobs::GStarted = false;

// ---------------------------------------------------------------------------------------------
// The paper

// The client's case: a queue without a driver, which lists no papers at all, so that the link's
// paper is taken by its size.
TEST_F(PrintJobs, EveryPageIsOnTheLinksPaperAndTheJobNamesIt) {
  struct {
    const char* Name;
    TPoint Size;       // the link's page, thousandths of a millimetre
    const char* Pages; // pdfinfo's page size, points
    const char* Media; // the medium the printer received; null: none named, the size alone
  } cases[] = {
      {"Letter", TPoint(215900, 279400), "612x792", "na_letter_8.5x11in"},
      {"A4", TPoint(210000, 297000), "595x842", "iso_a4_210x297mm"},
      // A name the printer may not list would make the queue cancel the job once it took it.
      {"a card of the link's own", TPoint(100000, 150000), "283x425", nullptr},
  };
  TQueueOn queue(*GOffice);
  ASSERT_TRUE(queue.Started());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t before = KeptDocuments(*GOffice).size();
    const std::string jobsBefore = PrinterJobs(*GOffice);
    TTableReportLink* link = AddLink(150);
    link->PrinterPage()->SetMeasurementUnits(muMillimeters);
    link->PrinterPage()->PageSize()->SetPoint(c.Size);
    link->PrinterPage()->Margins()->SetRect(TRect(12700, 12700, 12700, 12700));
    link->RebuildReport();
    const int pages = link->GetPageCount();
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(FPrinter.Print(false));
    const std::string kept = WaitForDocument(*GOffice, before + 1);
    ASSERT_FALSE(kept.empty()) << RunCommand("ls -lR '" + GOffice->SpoolDir() + "'");
    EXPECT_EQ(PdfPageSizes(kept, 1, pages), std::vector<std::string>(size_t(pages), c.Pages));
    // The cells lie on the page as the preview lays them out (the first page's first row).
    EXPECT_NE(RunCommand("pdftotext -f 1 -l 1 '" + kept + "' -").find("R0C0"), std::string::npos);
    auto named = [](const std::string& Jobs) {
      size_t n = 0;
      for (size_t at = Jobs.find("media (keyword) = "); at != std::string::npos;
           at = Jobs.find("media (keyword) = ", at + 1))
        ++n;
      return n;
    };
    const std::string jobs = PrinterJobs(*GOffice);
    if (c.Media) {
      EXPECT_NE(jobs.find(std::string("media (keyword) = ") + c.Media), std::string::npos) << jobs;
    }
    EXPECT_EQ(named(jobs), named(jobsBefore) + (c.Media ? 1 : 0)) << jobs;
    delete link;
  }
  EXPECT_EQ(FEvents.Count("error"), 0);
  EXPECT_TRUE(FShown.empty());
}

// ---------------------------------------------------------------------------------------------
// Failures during the job

struct TFailureCase {
  const char* Name;
  // Before Print: a queue or a file target set up; AtSecondPage: what happens while the job
  // runs. Reason: what the operator reads.
  std::function<void(TCupsServer&, const std::string&Dir)> Before, AtSecondPage;
  std::function<std::string(TCupsServer&, const std::string& Dir)> Reason;
  int Rows = 12, RowHeight = 300; // a few pages; many small rows make a long report
  bool StopsEarly = false;        // the file system fills up: the pages after it are not drawn
};

TEST_F(PrintJobs, AFailedJobIsToldWithItsReasonAndIsNoFinishedJob) {
  auto toFile = [](const std::string& Name) {
    return [Name](TCupsServer&, const std::string& Dir) {
      GetPrintDevice()->SetOutputFileName((Dir + "/" + Name).c_str());
    };
  };
  const TFailureCase cases[] = {
      {"the print server stopped during the job", nullptr,
       [](TCupsServer& S, const std::string&) { S.Stop(); },
       [](TCupsServer& S, const std::string&) {
         return "The print server localhost:" + std::to_string(S.Port()) + " cannot be reached.";
       }},
      {"a queue refusing jobs",
       [](TCupsServer& S, const std::string&) { S.Run("cupsreject Office"); }, nullptr,
       [](TCupsServer&, const std::string&) {
         return std::string("The printer \"Office\" does not accept jobs at the moment.");
       }},
      {"the printer deleted during the job", nullptr,
       [](TCupsServer& S, const std::string&) { S.Run("lpadmin -x Office"); },
       [](TCupsServer&, const std::string&) {
         return std::string("The printer \"Office\" does not exist (any more).");
       }},
      {"a full file system, printing to a file", toFile("full.pdf"), nullptr,
       [](TCupsServer&, const std::string& Dir) {
         return "Cannot write file \"" + Dir + "/full.pdf\". File too large";
       },
       3000, 20, true},
      {"a directory at the file's name",
       [toFile](TCupsServer& S, const std::string& Dir) {
         std::filesystem::create_directory(Dir + "/report.pdf");
         toFile("report.pdf")(S, Dir);
       },
       nullptr,
       [](TCupsServer&, const std::string& Dir) {
         return "Cannot write file \"" + Dir + "/report.pdf\". It is not a regular file";
       }},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQueueOn queue(*GOffice);
    ASSERT_TRUE(queue.Started());
    const size_t jobs = KeptDocuments(*GOffice).size();
    TTableReportLink* link = AddLink(c.Rows, c.RowHeight);
    const int pages = link->GetPageCount();
    ASSERT_GE(pages, 3);
    if (c.Before) c.Before(queue.Server(), FDir.Path());
    if (c.AtSecondPage)
      FEvents.NewPageHook = [&, once = true]() mutable {
        if (once) c.AtSecondPage(queue.Server(), FDir.Path());
        once = false;
      };
    bool printed;
    {
      std::unique_ptr<FileSizeLimit> full;
      if (c.StopsEarly) full = std::make_unique<FileSizeLimit>(32 * 1024);
      printed = FPrinter.Print(false);
    }
    ExpectTold(printed, c.Reason(queue.Server(), FDir.Path()));
    if (c.StopsEarly) {
      EXPECT_LT(FEvents.Only("new:").size(), size_t(pages / 2)) << "printed on past the failure";
    }
    RunCommand("sleep 0.2");
    EXPECT_EQ(KeptDocuments(*GOffice).size(), jobs) << "a job reached the printer";
    FEvents.Log.clear();
    FEvents.NewPageHook = nullptr;
    FShown.clear();
    GetPrintDevice()->SetOutputFileName("");
    delete link;
  }
}

// The PDF-file printer standing in for missing printers asks for the file: a name in a folder the
// user may not write is a failure, not a cancelled prompt, which alone says nothing.
TEST_F(PrintJobs, AFileThatCannotBeMadeIsAFailureACancelledPromptIsNot) {
  TPrintToFileScope filePrinter;
  ASSERT_STREQ(GetPrintDevice()->GetPort(), "FILE:");
  AddLink(3, 300);
  ASSERT_EQ(::chmod(FDir.Path().c_str(), 0777), 0);
  const std::string folder = FDir.File("read-only");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::string target = folder + "/report.pdf";
  SetPrintFilePrompt([&](const AnsiString&, AnsiString& File) {
    File = target.c_str();
    return true;
  });
  // File modes bind the user nobody, not root.
  RunAsNobody([&] {
    const bool printed = FPrinter.Print(false);
    ExpectTold(printed, "Cannot create file \"" + target + "\". Permission denied");
  });
  EXPECT_FALSE(std::filesystem::exists(target));

  SetPrintFilePrompt([](const AnsiString&, AnsiString&) { return false; });
  EXPECT_FALSE(FPrinter.Print(false));
  EXPECT_EQ(FEvents.Count("error"), 0);
  EXPECT_TRUE(FShown.empty());
}

// ---------------------------------------------------------------------------------------------
// Before the job

TEST_F(PrintJobs, WhenPrintingCannotHappenTheOperatorIsToldWhy) {
  struct {
    const char* Name;
    bool QueueAtStart;
    // What changes after the client first read the printers; the reason it is told.
    std::function<void(TCupsServer&)> Change;
    std::function<std::string(TCupsServer&)> Reason;
  } cases[] = {
      {"the print server stopped before printing", true, [](TCupsServer& S) { S.Stop(); },
       [](TCupsServer& S) {
         return "The printer \"Office\" is not available. The print server localhost:" +
                std::to_string(S.Port()) + " cannot be reached.";
       }},
      {"the only queue removed", true, [](TCupsServer& S) { S.Run("lpadmin -x Office"); },
       [](TCupsServer&) {
         return std::string("The printer \"Office\" does not exist (any more).");
       }},
      {"no queue since the client started", false, nullptr,
       [](TCupsServer&) { return std::string("No printer is installed."); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQueueOn queue(*GOffice, c.QueueAtStart);
    ASSERT_TRUE(queue.Started());
    TTableReportLink* link = AddLink(2, 300);
    ASSERT_EQ(GetPrintDevice()->GetPrinterIndex(), 0); // the queue, or the PDF-file printer
    if (c.Change) c.Change(queue.Server());
    ExpectTold(FPrinter.Print(false), c.Reason(queue.Server()));
    EXPECT_TRUE(FEvents.Only("start:").empty());
    if (!c.QueueAtStart) {
      // The queue comes: the next job reads the list anew and goes to it.
      const size_t before = KeptDocuments(*GOffice).size();
      queue.Server().Run("lpadmin -p Office -E -v " + GOffice->Uri());
      FEvents.Log.clear();
      FShown.clear();
      EXPECT_TRUE(FPrinter.Print(false));
      EXPECT_STREQ(GetPrintDevice()->GetDeviceName(), "Office");
      EXPECT_FALSE(WaitForDocument(*GOffice, before + 1).empty());
      EXPECT_TRUE(FShown.empty());
    }
    // Each case is a print server of its own: the printer the last one took away is not asked
    // about by the next.
    EXPECT_EQ(GetPrintDevice()->LostPrinter().empty(), !c.QueueAtStart);
    GetPrintDevice()->ConfirmPrinter();
    FEvents.Log.clear();
    FShown.clear();
    delete link;
  }
}

// The print dialog's view of the printers: the device's current printer and its list when the
// dialog opened, "" when it did not open. The dialog is cancelled.
std::string GDialogSaw;
bool CancelPrintDialog(TdxPrintDialogData&, const AnsiString&) {
  TStringList names;
  GetPrinterNames(&names);
  GDialogSaw = std::string(GetPrintDevice()->GetDeviceName()) + " of " + names.CommaText().c_str();
  return false;
}

TEST_F(PrintJobs, ThePrintDialogOffersThePrintersAsTheyAreWhenItOpens) {
  const TdxPSDialogs saved = dxPSDialogs();
  dxPSDialogs().ExecutePrintDialog = &CancelPrintDialog;
  TScopeExit restore([saved] { dxPSDialogs() = saved; });
  struct {
    const char* Name;
    bool QueueAtStart;
    std::function<void(TCupsServer&)> Change; // after the client first read the printers
    const char* Saw;                          // by the dialog; "" when the reason was told
    std::function<std::string(TCupsServer&)> Reason;
  } cases[] = {
      {"a queue added since the client started", false,
       [](TCupsServer& S) { S.Run("lpadmin -p Office -E -v " + GOffice->Uri()); },
       "Office of Office", nullptr},
      {"the print server stopped", true, [](TCupsServer& S) { S.Stop(); }, "",
       [](TCupsServer& S) {
         return "The printer \"Office\" is not available. The print server localhost:" +
                std::to_string(S.Port()) + " cannot be reached.";
       }},
      {"the only queue removed", true, [](TCupsServer& S) { S.Run("lpadmin -x Office"); }, "",
       [](TCupsServer&) {
         return std::string("The printer \"Office\" does not exist (any more).");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQueueOn queue(*GOffice, c.QueueAtStart);
    ASSERT_TRUE(queue.Started());
    TTableReportLink* link = AddLink(2, 300);
    c.Change(queue.Server());
    GDialogSaw.clear();
    const bool printed = FPrinter.Print(true, nullptr, link);
    EXPECT_EQ(GDialogSaw, c.Saw);
    if (c.Reason) ExpectTold(printed, c.Reason(queue.Server()));
    else EXPECT_TRUE(FShown.empty());
    FEvents.Log.clear();
    FShown.clear();
    delete link;
  }
}

} // namespace
