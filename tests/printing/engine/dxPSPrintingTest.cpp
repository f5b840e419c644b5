// The print loop on a recording printer: the pages a job paints, in order, for copies,
// collation, even and odd pages, down then over, and the events, warnings and aborts around it.

#include <gtest/gtest.h>

#include <map>

#include "platform/forms/Dialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnPage.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"

namespace {

using PrintLoop = PrinterTest;

struct OrderCase {
  const char* Name;
  int Columns;        // 2: a grid of two pages across and two down
  const char* Ranges; // null: all pages
  TdxPageNumbers Mode;
  int Copies;
  bool Collate;
  bool DownThenOver;
  std::vector<int> Painted; // 0-based
};

TEST_F(PrintLoop, PagesInTheOrderOfTheJob) {
  const OrderCase cases[] = {
      {"collated copies", 1, "1-2", pnAll, 3, true, false, {0, 1, 0, 1, 0, 1}},
      {"uncollated copies", 1, "1-2", pnAll, 3, false, false, {0, 0, 0, 1, 1, 1}},
      {"even of 1-5", 1, "1-5", pnEven, 1, false, false, {1, 3}},
      {"odd of 1-5", 1, "1-5", pnOdd, 1, false, false, {0, 2, 4}},
      {"even of 3-5", 1, "3-5", pnEven, 1, false, false, {3}},
      {"odd of 3-5", 1, "3-5", pnOdd, 1, false, false, {2, 4}},
      // The page number decides, not its place in the list.
      {"even of 2-5", 1, "2-5", pnEven, 1, false, false, {1, 3}},
      {"copies 0 prints one", 1, "1,3", pnAll, 0, false, false, {0, 2}},
      {"all, down then over", 2, nullptr, pnAll, 1, false, true, {0, 2, 1, 3}},
      {"typed 1-4, down then over", 2, "1-4", pnAll, 1, false, true, {0, 2, 1, 3}},
      {"typed part, in its order", 2, "1-3", pnAll, 1, false, true, {0, 1, 2}},
      {"over then down", 2, nullptr, pnAll, 1, false, false, {0, 1, 2, 3}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPrinterEvents events; // outlives the printer
    TdxComponentPrinter printer;
    auto* link = new TRecordingLink(c.Columns > 1 ? 2 : 5, c.Columns);
    printer.AddLink(link);
    link->PrinterPage()->SetPageOrder(c.DownThenOver ? poDownThenOver : poOverThenDown);
    events.Attach(printer);
    const size_t jobs = FBackend->Jobs.size();
    if (c.Ranges)
      ASSERT_TRUE(printer.PrintPageRanges(c.Ranges, c.Mode, nullptr, c.Collate, c.Copies));
    else printer.PrintAll(c.Mode, c.Copies, nullptr, c.Collate);
    int columns = 0, rows = 0;
    link->GetPageDimensions(columns, rows);
    ASSERT_EQ(columns, c.Columns > 1 ? 2 : 1);
    ASSERT_EQ(rows, c.Columns > 1 ? 2 : 5);
    EXPECT_EQ(link->Painted, c.Painted);
    EXPECT_EQ(events.Only("start:"),
              (std::vector<std::string>{"start:" + std::to_string(c.Painted.size())}));
    EXPECT_EQ(events.Count("end"), 1);
    // No event for the first page; then the count of pages sent so far.
    std::vector<std::string> expectedNew;
    for (size_t i = 1; i < c.Painted.size(); ++i) expectedNew.push_back("new:" + std::to_string(i));
    EXPECT_EQ(events.Only("new:"), expectedNew);
    // One job with every page; the device made no copies of its own.
    ASSERT_EQ(FBackend->Jobs.size(), jobs + 1);
    EXPECT_EQ(FBackend->Jobs.back().Pages.size(), c.Painted.size());
    for (const auto& [key, value] : FBackend->Jobs.back().Options) {
      if (key == "copies") {
        EXPECT_EQ(value, "1");
      }
    }
  }
}

TEST_F(PrintLoop, PrintWithoutDialogPrintsEveryPageOnceOnThePaper) {
  TRecordingLink* link = AddLink(3);
  GetPrintDevice()->SetCopies(4);
  EXPECT_TRUE(FPrinter.Print(false));
  EXPECT_EQ(link->Painted, (std::vector<int>{0, 1, 2}));
  // The device's copies come back after the job, which printed one of each.
  EXPECT_EQ(GetPrintDevice()->GetCopies(), 4);
  GetPrintDevice()->SetCopies(1);
  // The page lands on the whole paper: the offset before the printable corner, the physical
  // size after it.
  HDC ic = GetPrintDevice()->GetHandle();
  const int ox = GetPrintDevice()->GetPhysicalOffset(0),
            oy = GetPrintDevice()->GetPhysicalOffset(1);
  const TRect paper(-ox, -oy, GetDeviceCaps(ic, PHYSICALWIDTH) - ox,
                    GetDeviceCaps(ic, PHYSICALHEIGHT) - oy);
  ASSERT_FALSE(link->Rects.empty());
  EXPECT_EQ(link->Rects.front(), paper);
}

TEST_F(PrintLoop, NothingToPrintStartsNoJob) {
  TRecordingLink* link = AddLink(0);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  EXPECT_FALSE(FPrinter.Print(false));
  // A range past the last page, and a text that is no range.
  TRecordingLink* other = AddLink(2);
  EXPECT_TRUE(FPrinter.PrintPageRanges("7-9", pnAll, other, false, 1));
  EXPECT_FALSE(FPrinter.PrintPageRanges("3-1", pnAll, other, false, 1));
  EXPECT_FALSE(FPrinter.PrintPageRanges("x", pnAll, other, false, 1));
  EXPECT_TRUE(link->Painted.empty());
  EXPECT_TRUE(other->Painted.empty());
  EXPECT_TRUE(events.Only("start").empty());
  EXPECT_EQ(events.Count("end"), 0);
  EXPECT_TRUE(FBackend->Jobs.empty());
}

TEST_F(PrintLoop, AbortAfterAPageDropsTheJob) {
  TRecordingLink* link = AddLink(4);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  events.NewPageHook = [&] { FPrinter.AbortPrinting(); };
  EXPECT_TRUE(FPrinter.Print(false));
  EXPECT_EQ(link->Painted, (std::vector<int>{0}));
  EXPECT_EQ(events.Count("end"), 1);
  EXPECT_TRUE(FBackend->Jobs.empty());
  EXPECT_FALSE(FPrinter.AbortPrintingFlag());
  EXPECT_FALSE(GetPrintDevice()->Printing());
  // The next job prints whole.
  events.NewPageHook = nullptr;
  link->Painted.clear();
  EXPECT_TRUE(FPrinter.Print(false));
  EXPECT_EQ(link->Painted.size(), 4u);
}

TEST_F(PrintLoop, BusyDeviceAndFailuresReachTheEventsOrTheWarnings) {
  TRecordingLink* link = AddLink(2);
  std::vector<TDialogRequest> shown;
  SetDialogScript([&](const TDialogRequest& R) {
    shown.push_back(R);
    return mrOk;
  });
  // A job of someone else is running.
  TdxPrintDevice* device = GetPrintDevice();
  ASSERT_GT(device->BeginDoc(), 0);
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  FPrinter.Print(false);
  EXPECT_EQ(events.Count("busy"), 1);
  EXPECT_TRUE(shown.empty());
  events.Done = false; // the handler leaves the warning to the printer
  FPrinter.Print(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text, "Printer is busy");
  EXPECT_TRUE(link->Painted.empty());
  device->Abort();

  // The document cannot start: its file cannot be made.
  TempDir dir;
  device->SetOutputFileName((dir.Path() + "/missing/report.pdf").c_str());
  events.Done = true;
  FPrinter.Print(false);
  EXPECT_EQ(events.Count("error"), 1);
  EXPECT_EQ(shown.size(), 1u);
  events.Done = false;
  FPrinter.Print(false);
  ASSERT_EQ(shown.size(), 2u);
  // The warning says why.
  EXPECT_EQ(shown[1].Text, "Cannot create file \"" + dir.Path() +
                               "/missing/report.pdf\". No such file or directory");
  EXPECT_TRUE(link->Painted.empty());
  device->SetOutputFileName("");

  // A page that fails to paint: the job is dropped, the error reported without a reason of the
  // spooler's, nothing raised, and no finished job is reported.
  link->FailAt = 1;
  events.Log.clear();
  bool printed = true;
  EXPECT_NO_THROW(printed = FPrinter.Print(false));
  EXPECT_FALSE(printed);
  EXPECT_EQ(link->Painted, (std::vector<int>{0}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].Text, "Printer has encountered error !");
  ASSERT_GE(events.Log.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.Log.end() - 3, events.Log.end()),
            (std::vector<std::string>{"start:2", "new:1", "error"}));
  EXPECT_EQ(events.Count("end"), 0);
  EXPECT_TRUE(FBackend->Jobs.empty());
  EXPECT_FALSE(device->Printing());
  EXPECT_EQ(FPrinter.State() & cpsPrinting, 0);
}

// A printer without the link's paper prints on a paper of the link's size all the same (the
// custom size, within the range of its papers) and the job names the medium when it has a name.
class TA5AndA3Printer : public TRecordingPrinter {
public:
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Caps) override {
    TRecordingPrinter::Capabilities(Printer, Caps);
    detail::TPrinterMedium a5 = Caps.Media[0], a3 = Caps.Media[0];
    a5.Key = "iso_a5_148x210mm", a5.Width = 14800, a5.Length = 21000;
    a3.Key = "iso_a3_297x420mm", a3.Width = 29700, a3.Length = 42000;
    Caps.Media = {a5, a3};
    Caps.DefaultMedium = a5.Key;
    return true;
  }
};

TEST_F(PrintLoop, APaperThePrinterLacksIsTakenByItsSize) {
  Install(std::make_shared<TA5AndA3Printer>());
  struct {
    const char* Name;
    TPoint Size;       // thousandths of a millimetre
    int Width, Height; // device pixels at 150 dpi
    short PaperId;     // the pages' settings: the printer's own paper, or the custom size
    const char* Media;
  } cases[] = {
      {"Letter", TPoint(215900, 279400), 1275, 1650, DMPAPER_USER, "na_letter_8.5x11in"},
      {"A4", TPoint(210000, 297000), 1240, 1754, DMPAPER_USER, "iso_a4_210x297mm"},
      {"A3, which it has", TPoint(297000, 420000), 1754, 2480, DMPAPER_A3, "iso_a3_297x420mm"},
      {"a size of the link's own", TPoint(160000, 240000), 945, 1417, DMPAPER_USER, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingLink* link = AddLink(2);
    link->PrinterPage()->SetMeasurementUnits(muMillimeters);
    link->PrinterPage()->PageSize()->SetPoint(c.Size);
    link->RebuildReport();
    const size_t jobs = FBackend->Jobs.size();
    EXPECT_TRUE(FPrinter.Print(false));
    ASSERT_EQ(FBackend->Jobs.size(), jobs + 1);
    const detail::TPrintJob& job = FBackend->Jobs.back();
    ASSERT_FALSE(job.Pages.empty());
    for (const detail::TPageRecord& page : job.Pages) {
      EXPECT_EQ(page.Width, c.Width);
      EXPECT_EQ(page.Height, c.Height);
      EXPECT_EQ(page.Mode.dmPaperSize, c.PaperId);
    }
    std::map<std::string, std::string> options(job.Options.begin(), job.Options.end());
    if (c.Media) {
      EXPECT_EQ(options["media"], c.Media);
    } else {
      EXPECT_EQ(options.count("media"), 0u);
    }
    delete link;
  }
}

TEST_F(PrintLoop, MarginsOutsideThePrintableAreaAsk) {
  Install(std::make_shared<TRecordingPrinter>(150, 2000)); // 20 mm unprintable all round
  TRecordingLink* link = AddLink(2);
  link->PrinterPage()->Margins()->SetRect(TRect(5000, 5000, 5000, 5000)); // 5 mm (thousandths)
  ASSERT_FALSE(link->GetRealPrinterPage()->MarginsInPrintableArea());
  std::vector<AnsiString> asked;
  TModalResult answer = mrNo;
  SetDialogScript([&](const TDialogRequest& R) {
    asked.push_back(R.Text);
    return answer;
  });
  FPrinter.Print(false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], LoadResString(&sdxOutsideMarginsMessage));
  EXPECT_TRUE(link->Painted.empty());
  answer = mrYes;
  FPrinter.Print(false);
  EXPECT_EQ(link->Painted.size(), 2u);
}

// The print dialog through a registration of the test's: what the printer offers it and what
// it does with the answer.
class PrintDialogTest : public PrinterTest {
protected:
  void SetUp() override {
    PrinterTest::SetUp();
    GDialog = this;
    FSaved = dxPSDialogs().ExecutePrintDialog;
    dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData& Data, const AnsiString& Caption) {
      GDialog->FSeen = Data;
      GDialog->FCaption = Caption;
      if (!GDialog->FConfirm) return false;
      Data.Copies = GDialog->FAnswer.Copies;
      Data.Collate = GDialog->FAnswer.Collate;
      Data.PageNums = GDialog->FAnswer.PageNums;
      Data.PageRange = GDialog->FAnswer.PageRange;
      Data.Pages = GDialog->FAnswer.Pages;
      Data.PrintToFile = GDialog->FAnswer.PrintToFile;
      Data.FileName = GDialog->FAnswer.FileName;
      return true;
    };
  }
  void TearDown() override {
    dxPSDialogs().ExecutePrintDialog = FSaved;
    PrinterTest::TearDown();
  }
  static inline PrintDialogTest* GDialog = nullptr;
  bool (*FSaved)(TdxPrintDialogData&, const AnsiString&) = nullptr;
  TdxPrintDialogData FSeen, FAnswer;
  AnsiString FCaption;
  bool FConfirm = true;
};

TEST_F(PrintDialogTest, OffersTheLinkAndPrintsWhatWasChosen) {
  TRecordingLink* link = AddLink(5);
  FPrinter.PrintFileHistory()->Add("earlier.pdf");
  FAnswer.Copies = 2;
  FAnswer.Collate = true;
  FAnswer.PageRange = 2;
  FAnswer.Pages = "2-4";
  FAnswer.PageNums = 2; // odd
  EXPECT_TRUE(FPrinter.Print(true));
  EXPECT_EQ(FCaption, "Print");
  EXPECT_EQ(FSeen.PageCount, 5);
  EXPECT_EQ(FSeen.MaxRange, 5);
  EXPECT_EQ(FSeen.FileList, FPrinter.PrintFileHistory());
  EXPECT_TRUE(bool(FSeen.OnPageSetup));
  EXPECT_EQ(link->Painted, (std::vector<int>{2, 2}));
  EXPECT_EQ(FPrinter.State() & cpsPrintDialog, 0);

  // The current page.
  link->Painted.clear();
  link->SetCurrentPage(4);
  FAnswer = TdxPrintDialogData();
  FAnswer.PageRange = 1;
  EXPECT_TRUE(FPrinter.Print(true));
  EXPECT_EQ(link->Painted, (std::vector<int>{3}));

  // Cancelled: nothing.
  link->Painted.clear();
  FConfirm = false;
  EXPECT_FALSE(FPrinter.Print(true));
  EXPECT_TRUE(link->Painted.empty());
}

TEST_F(PrintDialogTest, PrintToFileWritesTheChosenFile) {
  AddLink(3);
  TempDir dir;
  FAnswer.PrintToFile = true;
  FAnswer.FileName = (dir.Path() + "/chosen.pdf").c_str();
  EXPECT_TRUE(FPrinter.Print(true));
  EXPECT_TRUE(FPrinter.PrintToFile());
  EXPECT_EQ(PdfPageCount(dir.Path() + "/chosen.pdf"), 3);
  EXPECT_TRUE(FBackend->Jobs.empty());
  // The next job without a file goes to the printer again.
  FAnswer.PrintToFile = false;
  EXPECT_TRUE(FPrinter.Print(true));
  EXPECT_EQ(FBackend->Jobs.size(), 1u);
}

// The print dialog's Page Setup runs the page set-up of the link being printed (without its
// own Print and Preview buttons) and tells the dialog whether it was accepted.
TEST_F(PrintDialogTest, PageSetupFromTheDialogEditsThePrintedLink) {
  TRecordingLink* current = AddLink(3);
  TRecordingLink* printed = AddLink(3);
  FPrinter.SetCurrentLink(current);
  static TdxPageSetupDlgData GSeen;
  static bool GAccept;
  auto saved = dxPSDialogs().ExecutePageSetupDialog;
  TScopeExit restore([saved] { dxPSDialogs().ExecutePageSetupDialog = saved; });
  dxPSDialogs().ExecutePageSetupDialog = [](TdxPageSetupDlgData& D) {
    GSeen = D;
    if (GAccept) D.PrintStyle->PrinterPage()->SetOrientation(poLandscape);
    return GAccept;
  };
  static std::vector<bool> GDone;
  GDone.clear();
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData& Data, const AnsiString&) {
    for (bool accept : {false, true}) {
      GAccept = accept;
      bool done = !accept;
      Data.OnPageSetup(nullptr, done);
      GDone.push_back(done);
    }
    return false;
  };
  EXPECT_FALSE(FPrinter.Print(true, nullptr, printed));
  EXPECT_EQ(GDone, (std::vector<bool>{false, true}));
  EXPECT_FALSE(GSeen.ShowPreviewButton);
  EXPECT_FALSE(GSeen.ShowPrintButton);
  EXPECT_EQ(GSeen.ActivePageIndex, 0);
  EXPECT_EQ(printed->PrinterPage()->Orientation(), poLandscape) << "the accepted set-up kept";
  EXPECT_EQ(current->PrinterPage()->Orientation(), poPortrait) << "the current link untouched";
}

// Two printers, "Depo" the default and "Ofis", whose list the test changes.
class TTwoQueues : public TRecordingPrinter {
public:
  bool OfisListed = true;
  std::vector<detail::TPrinterRecord> Printers() override {
    std::vector<detail::TPrinterRecord> list = TRecordingPrinter::Printers();
    list[0].Name = "Depo";
    if (OfisListed) {
      detail::TPrinterRecord ofis = list[0];
      ofis.Name = "Ofis";
      ofis.Uri = "ipp://localhost:1/ofis";
      ofis.IsDefault = false;
      list.push_back(ofis);
    }
    return list;
  }
};

// The printer chosen in the dialog goes: the job is told and not sent elsewhere, and the next job
// started without the dialog asks with it, also once the printer is back (then offered again);
// confirmed, jobs go to it without asking.
TEST_F(PrintDialogTest, AJobWhosePrinterWentAsksInsteadOfUsingAnother) {
  auto queues = std::make_shared<TTwoQueues>();
  Install(queues);
  FBackend = queues;
  TdxPrintDevice* device = GetPrintDevice();
  device->SetPrinterIndex(device->GetPrinters()->IndexOf("Ofis"));
  TRecordingLink* link = AddLink(1);
  std::vector<AnsiString> told;
  SetDialogScript([&](const TDialogRequest& R) {
    told.push_back(R.Text);
    return mrOk;
  });
  static int GAsked;
  static bool GConfirm;
  static AnsiString GOffered;
  GAsked = 0;
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData&, const AnsiString&) {
    ++GAsked;
    GOffered = GetPrintDevice()->GetDeviceName();
    return GConfirm;
  };
  queues->OfisListed = false;
  EXPECT_FALSE(FPrinter.Print(false, nullptr, link));
  EXPECT_EQ(told.size(), 1u) << "the failure is told";
  EXPECT_TRUE(queues->Jobs.empty()) << "nothing went to Depo";
  EXPECT_EQ(device->LostPrinter(), "Ofis");

  const struct {
    bool Listed, Confirm;
    int Asked;
    const char *Offered, *Printed;
  } steps[] = {{false, false, 1, "Depo", nullptr},
               {true, false, 1, "Ofis", nullptr},
               {true, true, 1, "Ofis", "Ofis"},
               {true, true, 0, nullptr, "Ofis"}};
  for (const auto& c : steps) {
    SCOPED_TRACE(std::to_string(c.Listed) + std::to_string(c.Confirm));
    queues->OfisListed = c.Listed;
    GConfirm = c.Confirm;
    GAsked = 0;
    const size_t jobs = queues->Jobs.size();
    FPrinter.Print(false, nullptr, link);
    EXPECT_EQ(GAsked, c.Asked);
    if (c.Offered) {
      EXPECT_EQ(GOffered, c.Offered);
    }
    ASSERT_EQ(queues->Jobs.size(), jobs + (c.Printed ? 1 : 0));
    if (c.Printed) {
      EXPECT_EQ(queues->Jobs.back().Printer, c.Printed);
    }
  }
  EXPECT_TRUE(device->LostPrinter().empty());
  EXPECT_EQ(told.size(), 1u);
}

// A job is named by the printer's print title, else by the report's title, else by the link's
// caption; the spooler is never left to call it "Untitled".
TEST_F(PrinterTest, AJobIsNamedAfterTheReport) {
  TRecordingLink* link = AddLink(1);
  const struct {
    const char *PrintTitle, *ReportTitle, *Caption, *Job;
  } cases[] = {{"Monthly", "Consumption", "Link", "Monthly"},
               {"", "Consumption", "Link", "Consumption"},
               {"", " ", "Meter Report", "Meter Report"},
               {" ", "", "Link", "Link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Job);
    FPrinter.SetPrintTitle(c.PrintTitle);
    link->ReportTitle()->SetText(c.ReportTitle);
    link->SetCaption(c.Caption);
    ASSERT_TRUE(FPrinter.Print(false, nullptr, link));
    ASSERT_FALSE(FBackend->Jobs.empty());
    EXPECT_EQ(FBackend->Jobs.back().Title, c.Job);
  }
}

} // namespace
