// The print dialog against the queues of a private CUPS server (on the private IPP printer):
// the status texts the queues report, the printer's type, port and comment, the job count of a
// held queue; the file-name and page-range checks of OK (the file name first, then the ranges,
// in both cases), the history without duplicates, Cancel and Preview leaving the caller's record
// as it was, and a PDF printed to the chosen file holding the chosen pages.

#include "printing/ui/dxPrnDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BannerStyle.h"
#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDefineStylesDlg.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPgsDlg.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/PrintServers.h"
#include "tests/support/Xvfb.h" // RunCommand

namespace {

// The job count outranks the status bits: a paused printer with three waiting jobs reads
// "Printing: 3 document(s) waiting", while the same status with no jobs reads "Paused". The text
// belongs to an exact status value, so paper-out combined with the error bit gives an empty text,
// just as a status without a text of its own does.
TEST(PrinterStatusText, OneTextPerStatusBitAndTheJobCountFirst) {
  const struct {
    DWORD Status, Jobs;
    const char* Text;
  } cases[] = {
      {0, 0, "Ready"},
      {PRINTER_STATUS_PAUSED, 0, "Paused"},
      {PRINTER_STATUS_OFFLINE, 0, "Offline"},
      {PRINTER_STATUS_PAPER_OUT, 0, "Paper Out"},
      {PRINTER_STATUS_PAPER_JAM, 0, "Paper Jam"},
      {PRINTER_STATUS_NO_TONER, 0, "No Toner"},
      {PRINTER_STATUS_DOOR_OPEN, 0, "Door Open"},
      {PRINTER_STATUS_OUT_OF_MEMORY, 0, "Out of Memory"},
      {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_ERROR, 0, ""}, // a combination has no text
      {PRINTER_STATUS_SERVER_UNKNOWN, 0, ""},
      {PRINTER_STATUS_PAUSED, 3, "Printing: 3 document(s) waiting"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dxPrinterStatusText(c.Status, c.Jobs), c.Text) << std::hex << c.Status;
}

// The file holds a PDF document: a name without extension gets ".pdf", a typed one is kept.
TEST(PrintToFileName, QuotedNamesStandAndOthersWithoutExtensionTakePdf) {
  // The extension is looked for in the last path part: the dot in "dir.d/report" belongs to the
  // folder, so ".pdf" is still added. An existing extension is kept as typed, whatever its case or
  // kind. Surrounding quotes are stripped, and a pair of quotes with nothing inside counts as an
  // empty name, which gets no extension.
  const struct {
    const char *In, *Out;
  } cases[] = {{"", ""},
               {"report", "report.pdf"},
               {"report.pdf", "report.pdf"},
               {"rapor.PDF", "rapor.PDF"},
               {"report.txt", "report.txt"},
               {"dir.d/report", "dir.d/report.pdf"},
               {"\"report.pdf\"", "report.pdf"},
               {"\"\"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ProcessFileName(c.In), c.Out) << c.In;
}

// A maximum of -1 means no upper bound, so "999-1000" passes, but the order inside a range is
// still checked and "5-3" stays invalid. A descending range is invalid rather than out of range
// even when both ends lie within the limits, as with "12-5" in 1..20. An empty text counts as out
// of range, and blanks or tabs around numbers are ignored.
TEST(PageRangesCheck, AgainstTheLowestAndHighestPage) {
  const struct {
    const char* Ranges;
    int Min, Max;
    TdxPageRangesCheck Result;
  } cases[] = {
      {"1,3,5-12", 1, 20, prcValid},   {"0-3", 1, 20, prcOutOfRange}, {"0", 1, 20, prcOutOfRange},
      {"18-21", 1, 20, prcOutOfRange}, {"12-5", 1, 20, prcInvalid},   {"x", 1, 20, prcInvalid},
      {"", 1, 20, prcOutOfRange},      {"999-1000", 1, -1, prcValid}, {"1, 2 ,\t3", 1, 3, prcValid},
      {"5-3", 1, -1, prcInvalid},      {"4", 5, 9, prcOutOfRange},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckPageRanges(c.Ranges, c.Min, c.Max), c.Result)
        << c.Ranges << " in " << c.Min << ".." << c.Max;
}

// ---------------------------------------------------------------------------------------------

class PrintDialogTest : public PSControlsTest {
protected:
  // Printer and server are started once and shared by the tests of this fixture. The printer has
  // to start first, because the queue definitions below read its URI. The outcome goes into
  // GStarted, which SetUp asserts before a test body runs.
  static void SetUpTestSuite() {
    GPrinter = new TIppPrinter;
    GServer = new TCupsServer;
    GStarted = GPrinter->Start("Queue Printer", std::filesystem::absolute("data/office.conf"));
    // Info becomes the comment the dialog shows, so the wording "The Office queue" has to agree
    // with the text the status test builds from the queue name.
    auto queue = [](const char* Name, std::vector<std::string> Reasons, bool Stopped = false) {
      TCupsServer::TQueue q;
      q.Name = Name;
      q.Info = std::string("The ") + Name + " queue";
      q.DeviceUri = GPrinter->Uri();
      q.Reasons = std::move(Reasons);
      q.Stopped = Stopped;
      return q;
    };
    // The names and their number are tied to the table in the status test, which compares its size
    // with the printers read. Paused and Held are configured alike; the two documents sent to Held
    // below are what makes its status differ. Both are stopped, so documents sent there stay
    // waiting.
    std::vector<TCupsServer::TQueue> queues = {
        queue("Office", {}),
        queue("Paused", {"paused"}, true),
        queue("Offline", {"offline-report"}),
        queue("PaperOut", {"media-empty-report"}),
        queue("PaperJam", {"media-jam-report"}),
        queue("NoToner", {"toner-empty-report"}),
        queue("DoorOpen", {"door-open-report"}),
        queue("Held", {"paused"}, true),
    };
    queues[0].Default = true;
    // The short circuit keeps the server from starting on a printer that did not come up, and the
    // jobs are sent only when both are running.
    GStarted = GStarted && GServer->Start(queues);
    // Two documents wait in the held queue.
    if (GStarted)
      for (int i = 0; i < 2; ++i) GServer->Run("lp -d Held data/office.conf");
  }
  // The server goes before the printer, since its queues point at the printer's URI.
  static void TearDownTestSuite() {
    delete GServer;
    delete GPrinter;
    GServer = nullptr;
    GPrinter = nullptr;
  }
  // The print device is shared by the whole process and keeps the list it has read, so Refresh
  // must follow the change of server or the dialog would show printers from before. The range 1 to
  // 20 set here is where the "(1 - 20)" in the expected messages comes from. Params holds plain
  // pointers to Data and, through it, History, which live as long as the fixture.
  void SetUp() override {
    PSControlsTest::SetUp();
    ASSERT_TRUE(GStarted) << "the private CUPS server did not start";
    detail::UseCupsServer(GServer->Server());
    GetPrintDevice()->Refresh();
    GetPrintDevice()->SetPrinterIndex(-1);
    Steps = std::make_unique<S>();
    Data.MinRange = 1;
    Data.MaxRange = 20;
    Data.FileList = &History;
    Params.DialogData = &Data;
    Params.Title = "Yazdır";
  }
  // The dialog script installed by Record captures this fixture, so it has to be removed before
  // the fixture is destroyed. Leaving the private server is again followed by a Refresh, so that
  // the shared device drops its queues.
  void TearDown() override {
    Steps.reset();
    SetDialogScript(nullptr);
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    detail::UseCupsServer("");
    GetPrintDevice()->Refresh();
    PSControlsTest::TearDown();
  }
  // The script must be set before the call, because ExecutePrintDialog returns only after the
  // dialog has closed. AllRan then catches a dialog that closed too early, with steps still
  // unused. The step type is written out in full here because the alias S is declared further
  // down, and a parameter list cannot use a member name declared later, though function bodies
  // can.
  bool Run(std::vector<TDialogSteps<TdxfmPrintDialog>::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ExecutePrintDialog(Params);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  using S = TDialogSteps<TdxfmPrintDialog>;
  static S::TStep Ok() { return S::Click(&TdxfmPrintDialog::btnOK); }
  // The questions and warnings the dialog shows, answered with Answer.
  void Record(TModalResult Answer) {
    // Answer is copied into the script, since the script outlives this call. The same answer is
    // given to plain warnings and to questions, so a test that records mrNo also answers its
    // warnings that way. Said keeps the texts in the order they were shown.
    SetDialogScript([this, Answer](const TDialogRequest& R) {
      Said.push_back(R.Text);
      return Answer;
    });
  }
  // The step sets the index and then calls the OnChange handler itself, so that the dialog reacts
  // as it does to a printer picked by the user. Name is kept as a pointer and must stay valid
  // until the step runs; the callers pass string literals.
  static S::TStep SelectPrinter(const char* Name) {
    return S::Do([Name](TdxfmPrintDialog* f) {
      f->cbxPrinters->SetItemIndex(f->cbxPrinters->Items()->IndexOf(Name));
      f->cbxPrinters->OnChange()(f->cbxPrinters);
    });
  }

  std::unique_ptr<S> Steps;
  TdxPrintDialogData Data;
  TdxPrintDialogParams Params;
  TStringList History;
  std::vector<AnsiString> Said;
  // GoogleTest builds a new fixture object for each test, so what the suite shares has to be
  // static.
  static inline TIppPrinter* GPrinter = nullptr;
  static inline TCupsServer* GServer = nullptr;
  static inline bool GStarted = false;
};

// The script holds two steps per queue, one that selects it and one that checks the labels, all
// within a single run of the dialog. This also shows that the labels are renewed on each change
// and keep nothing of the queue before.
TEST_F(PrintDialogTest, EachQueueShowsTheStatusItsServerReports) {
  const struct {
    const char *Queue, *Status;
  } cases[] = {{"Office", "Ready"},       {"Paused", "Paused"},
               {"Offline", "Offline"},    {"PaperOut", "Paper Out"},
               {"PaperJam", "Paper Jam"}, {"NoToner", "No Toner"},
               {"DoorOpen", "Door Open"}, {"Held", "Printing: 2 document(s) waiting"}};
  std::vector<S::TStep> script;
  for (const auto& c : cases) {
    script.push_back(SelectPrinter(c.Queue));
    // The row is copied into the step, which runs later, inside Run, when the loop is over.
    script.push_back(S::Do([c](TdxfmPrintDialog* f) {
      EXPECT_EQ(f->lblStatusValue->Caption(), c.Status) << c.Queue;
      EXPECT_EQ(f->lblCommentValue->Caption(), AnsiString("The ") + c.Queue + " queue");
      EXPECT_EQ(f->lblWhereValue->Caption(), GPrinter->Uri());
      EXPECT_FALSE(f->lblTypeValue->Caption().empty());
      // A status other than ready stands out.
      EXPECT_EQ(f->lblStatusValue->Font()->Color() == clHighlight,
                std::string(c.Status) != "Ready");
      EXPECT_EQ(f->btnCancel->Caption(), "Close") << "a printer change cannot be undone";
    }));
  }
  script.push_back(S::Click(&TdxfmPrintDialog::btnCancel));
  EXPECT_FALSE(Run(script));
  // Every queue is listed, with the copies the printer allows.
  const std::vector<TdxPrinterState> states = ReadPrinterStates();
  EXPECT_EQ(states.size(), std::size(cases));
}

// The first run confirms a changed page choice and finds it in the record. The next two make
// changes and leave by Cancel and by Preview, after which the record must be as it was before the
// run.
TEST_F(PrintDialogTest, OkConfirmsAndCancelOrPreviewLeaveTheRecord) {
  Data.Copies = 2;
  Data.Pages = "1";
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     EXPECT_EQ(f->Caption(), "Yazdır");
                     EXPECT_EQ(f->seCopies->AsInteger(), 2);
                     EXPECT_EQ(f->seCopies->MaxValue(), GetPrintDevice()->MaxCopies());
                     EXPECT_GT(f->seCopies->MaxValue(), 2) << "the printer's copies";
                     EXPECT_EQ(f->btnOK->Caption(), "Print");
                     f->cbxNumberOfPages->SetItemIndex(1);
                     f->cbxNumberOfPages->OnChange()(f->cbxNumberOfPages);
                   }),
                   Ok()}));
  EXPECT_EQ(Data.PageNums, 1) << "even pages";
  // Looping over pointers to members lets one script cover both buttons. PageNums is set back to 0
  // first, because the confirmed run above left it at 1.
  for (auto close : {&TdxfmPrintDialog::btnCancel, &TdxfmPrintDialog::btnPreview}) {
    Data.PageNums = 0;
    EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                        f->cbxNumberOfPages->SetItemIndex(2);
                        f->cbxNumberOfPages->OnChange()(f->cbxNumberOfPages);
                        f->chbxCollate->Click();
                      }),
                      S::Click(close)}));
    EXPECT_EQ(Data.PageNums, 0);
    EXPECT_FALSE(Data.Collate);
    // ExecutePrintDialog answers false for both buttons, so this flag is the way a caller tells
    // Preview from Cancel.
    EXPECT_EQ(Params.PreviewBtnClicked, close == &TdxfmPrintDialog::btnPreview);
  }
}

// Leaving the edit and pressing OK report differently. CheckRanges, called directly here, puts its
// text into the warning pane, whereas OK shows a message that Record collects. A refused OK keeps
// the dialog open with the focus in the edit, so the following steps go on in the same dialog.
TEST_F(PrintDialogTest, RangesAreCheckedOnOkAndWhenTheEditIsLeft) {
  Record(mrOk);
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     f->rbtnPageRanges->Click();
                     EXPECT_EQ(f->ActiveControl(), f->edPageRanges);
                     f->edPageRanges->SetText("0-3");
                     f->CheckRanges(nullptr);
                     EXPECT_TRUE(f->wpPageRanges->State());
                     EXPECT_EQ(f->wpPageRanges->Text(), "Page numbers out of range (1 - 20)");
                     f->edPageRanges->SetText("5-2");
                     f->CheckRanges(nullptr);
                     EXPECT_EQ(f->wpPageRanges->Text(), "Invalid page ranges");
                     f->edPageRanges->SetText("1, 3 ,5-12");
                     f->CheckRanges(nullptr);
                     EXPECT_FALSE(f->wpPageRanges->State());
                     EXPECT_EQ(f->edPageRanges->Text(), "1,3,5-12") << "blanks removed";
                     f->edPageRanges->SetText("");
                   }),
                   Ok(), // empty ranges: refused
                   S::Do([](TdxfmPrintDialog* f) {
                     EXPECT_EQ(f->ActiveControl(), f->edPageRanges);
                     f->edPageRanges->SetText("19-21");
                   }),
                   Ok(), // out of range: refused
                   S::Do([](TdxfmPrintDialog* f) { f->edPageRanges->SetText("2-4"); }), Ok()}));
  // Just the two refused OKs are listed, since the texts of CheckRanges went to the pane. Empty
  // ranges get a message of their own here, although CheckPageRanges classes an empty text as out
  // of range.
  EXPECT_EQ(Said,
            (std::vector<AnsiString>{"Enter page numbers", "Page numbers out of range (1 - 20)"}));
  EXPECT_EQ(Data.PageRange, int(pdrRanges));
  EXPECT_EQ(Data.Pages, "2-4");
}

// Five OKs are refused before the sixth succeeds: an empty name, a name with a forbidden
// character, an existing file whose overwriting is declined, a folder that does not exist, and
// page 30 of at most 20. The last one carries a good file name, which shows that the ranges are
// looked at once the name has passed.
TEST_F(PrintDialogTest, PrintToFileChecksTheNameThenTheRanges) {
  Record(mrNo);
  TempDir dir;
  const std::string existing = dir.File("old.prn");
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before the dialog looks for it.
  std::ofstream(existing) << "x";
  const AnsiString bad = "a|b", missing = "/no/such/folder/out";
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     f->chbxPrintToFile->Click();
                     EXPECT_TRUE(f->cbxFileName->Enabled());
                     f->cbxFileName->SetText("");
                   }),
                   Ok(), S::Do([&](TdxfmPrintDialog* f) { f->cbxFileName->SetText(bad); }), Ok(),
                   S::Do([&](TdxfmPrintDialog* f) { f->cbxFileName->SetText(existing); }), Ok(),
                   S::Do([&](TdxfmPrintDialog* f) {
                     EXPECT_EQ(f->ActiveControl(), f->cbxFileName) << "No keeps the dialog";
                     f->cbxFileName->SetText(missing);
                   }),
                   Ok(),
                   // A good name, but ranges out of bounds: refused as without a file.
                   S::Do([&](TdxfmPrintDialog* f) {
                     f->cbxFileName->SetText(dir.File("new.pdf"));
                     f->rbtnPageRanges->Click();
                     f->edPageRanges->SetText("30");
                   }),
                   Ok(), S::Do([](TdxfmPrintDialog* f) { f->edPageRanges->SetText("2"); }), Ok()}));
  // The messages follow the order of the refused OKs. The name with the bar is quoted as it was
  // typed, while the one in the absent folder already carries the added ".pdf".
  ASSERT_EQ(Said.size(), 5u);
  EXPECT_EQ(Said[0], "Enter file name.");
  EXPECT_EQ(Said[1], "Invalid File Name \"a|b\"");
  EXPECT_EQ(Said[2], "File \"" + existing + "\" already exists. Overwrite ?");
  EXPECT_EQ(Said[3], "File \"/no/such/folder/out.pdf\" cannot be written.");
  EXPECT_EQ(Said[4], "Page numbers out of range (1 - 20)");
  EXPECT_TRUE(Data.PrintToFile);
  EXPECT_EQ(Data.FileName, dir.File("new.pdf"));
  // Refused names leave no trace in the history; the single entry is the name that was accepted.
  EXPECT_EQ(History.Count(), 1);
}

// Browse asks for a PDF file: its filter offers PDF files first, and a name chosen without an
// extension comes back with ".pdf"; one with another extension keeps it.
TEST_F(PrintDialogTest, BrowseChoosesAPdfFile) {
  TempDir dir;
  AnsiString filter, ext;
  int index = 0;
  std::vector<AnsiString> answers = {dir.File("rapor"), dir.File("rapor.out")};
  // Each call of the script uses up one answer, so the loop below must open the file dialog no
  // more often than there are names. Returning true stands for a file chosen.
  SetFileDialogScript([&](TOpenDialog* D, AnsiString& Name) {
    filter = D->Filter();
    ext = D->DefaultExt();
    index = D->FilterIndex();
    Name = answers.front();
    answers.erase(answers.begin());
    return true;
  });
  std::vector<AnsiString> shown;
  EXPECT_FALSE(Run({S::Do([&](TdxfmPrintDialog* f) {
    f->chbxPrintToFile->Click();
    for (int i = 0; i < 2; ++i) {
      f->btnBrowse->Click();
      shown.push_back(f->cbxFileName->Text());
    }
    f->btnCancel->Click();
  })}));
  // The script refers to local variables of this test, and TearDown does not remove it, so it has
  // to go before the test returns.
  SetFileDialogScript(nullptr);
  EXPECT_EQ(filter, "All Files (*.*)|*.*|PDF Files (*.pdf)|*.pdf");
  // FilterIndex counts from one, so 2 preselects the PDF entry although "All Files" is listed
  // before it.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ext, "pdf");
  EXPECT_EQ(shown, (std::vector<AnsiString>{dir.File("rapor.pdf"), dir.File("rapor.out")}));
}

TEST_F(PrintDialogTest, TheHistoryHoldsEachNameOnceTheChosenFirst) {
  TempDir dir;
  History.Add(dir.File("a.pdf"));
  History.Add(dir.File("b.pdf"));
  Data.PrintToFile = true;
  // The names are typed without an extension and stored with ".pdf". From a, b the list becomes b,
  // a after the first run and c, b, a after the second; the third run repeats the name already in
  // front and changes nothing.
  for (const char* name : {"b", "c", "c"}) {
    const AnsiString typed = dir.File(name);
    EXPECT_TRUE(Run({S::Do([&](TdxfmPrintDialog* f) {
                       EXPECT_TRUE(f->chbxPrintToFile->Checked());
                       EXPECT_EQ(f->cbxFileName->Text(), History[0]) << "the latest offered";
                       f->cbxFileName->SetText(typed);
                     }),
                     Ok()}));
  }
  ASSERT_EQ(History.Count(), 3);
  EXPECT_EQ(History[0], dir.File("c.pdf"));
  EXPECT_EQ(History[1], dir.File("b.pdf")) << "b changed places with a";
  EXPECT_EQ(History[2], dir.File("a.pdf"));
}

TEST_F(PrintDialogTest, PrintingToTheChosenFileMakesAPdfOfTheChosenPages) {
  TempDir dir;
  // With the ranges already chosen in the record, the step can fill in the edit without clicking
  // the radio button. The "1" below is a starting value that the step replaces, and the last check
  // makes sure that it has not survived.
  Data.PageRange = pdrRanges;
  Data.Pages = "1";
  EXPECT_TRUE(Run({S::Do([&](TdxfmPrintDialog* f) {
                     f->chbxPrintToFile->Click();
                     // The quotes are removed on OK, so the record holds the bare path.
                     f->cbxFileName->SetText("\"" + dir.File("out.pdf") + "\"");
                     f->edPageRanges->SetText("2, 4-5");
                   }),
                   Ok()}));
  ASSERT_EQ(Data.FileName, dir.File("out.pdf"));
  // The pages the record names, each printed with its number.
  Variant pages;
  // "2, 4-5" is expanded into an array of the single pages 2, 4 and 5, which gives the three pages
  // expected in the PDF.
  ParsePageRanges(Data.Pages, pages);
  TdxPrintDevice* device = GetPrintDevice();
  device->SetOutputFileName(Data.FileName);
  device->SetTitle("Pages");
  ASSERT_GT(device->BeginDoc(), 0);
  for (int i = VarArrayLowBound(pages, 1); i <= VarArrayHighBound(pages, 1); ++i) {
    // BeginDoc has already opened the first page; a NewPage before the first number would add an
    // empty page and make the count four.
    if (i > VarArrayLowBound(pages, 1)) device->NewPage();
    device->GetCanvas()->TextOut(200, 200, "Page " + IntToStr(pages[i].AsInteger()));
  }
  device->EndDoc();
  // The device is shared, so the file name is cleared again to keep later print jobs from going to
  // this file.
  device->SetOutputFileName("");
  EXPECT_EQ(PdfPageCount(Data.FileName), 3);
  const std::string text = RunCommand("pdftotext '" + Data.FileName + "' - 2>&1");
  for (const char* page : {"Page 2", "Page 4", "Page 5"})
    EXPECT_NE(text.find(page), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos);
}

// No steps are set, because the warning takes the place of the dialog and the call returns by
// itself.
TEST_F(PrintDialogTest, WithoutPrintersTheDialogWarnsAndAnswersFalse) {
  detail::SetPrintBackend(NoPrintersBackend());
  GetPrintDevice()->Refresh();
  Record(mrOk);
  EXPECT_FALSE(ExecutePrintDialog(Params));
  ASSERT_EQ(Said.size(), 1u);
  // The comparison covers the first 27 characters, the opening sentence with its blank, and leaves
  // the rest of the message open.
  EXPECT_EQ(Said[0].substr(0, 27), "No printers are installed. ");
  // Parameters without a record are refused as well, with false as the answer.
  TdxPrintDialogParams none;
  EXPECT_FALSE(ExecutePrintDialog(none));
  // The engine reaches the dialog through this table of hooks, so the entry must point at
  // RunPrintDialog.
  EXPECT_EQ(dxPSDialogs().ExecutePrintDialog, &RunPrintDialog);
}

// Two forms are initialized side by side and never run. The full one is set up before Params is
// narrowed, and so serves as the measure for the other.
TEST_F(PrintDialogTest, HiddenOptionsShrinkTheForm) {
  std::unique_ptr<TdxfmPrintDialog> full(NewForm<TdxfmPrintDialog>(nullptr));
  full->Initialize(Params);
  Params.OptionsVisible = pdoAll & ~pdoPrintToFile;
  Params.ButtonsVisible = pdbAll & ~pdbPageSetup;
  std::unique_ptr<TdxfmPrintDialog> part(NewForm<TdxfmPrintDialog>(nullptr));
  part->Initialize(Params);
  EXPECT_FALSE(part->chbxPrintToFile->Visible());
  EXPECT_EQ(full->ClientHeight() - part->ClientHeight(), 28);
  // Without a style manager btnPrintStyles acts as the page set-up button, which is why its place
  // in the full form is the one compared.
  EXPECT_EQ(part->btnPreview->Left(), full->btnPrintStyles->Left())
      << "Preview takes the place of the hidden page set-up button";
  EXPECT_FALSE(full->gbxPrintStyles->Visible()) << "no style manager";
  EXPECT_FALSE(full->btnHelp->Visible());
}

} // namespace

namespace {

// The dialog on one fixed printer, with a style manager of two styles.
class PrintDialogStylesTest : public PSControlsTest {
protected:
  using S = TDialogSteps<TdxfmPrintDialog>;
  // Root owns the manager and the styles, so resetting it in TearDown frees them together.
  // Data.StyleManager is a plain pointer to the manager, and therefore no dialog may run after
  // that reset.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TdxPrintStyleManager* Manager = nullptr;
  std::unique_ptr<S> Steps;
  TdxPrintDialogData Data;
  TdxPrintDialogParams Params;

  void SetUp() override {
    PSControlsTest::SetUp();
    UseBackend(OnePrinterBackend());
    Manager = new TdxPrintStyleManager(Root.get());
    for (const char* caption : {"Standard", "Wide"}) {
      auto* style = new TBasedxPrintStyle(Root.get());
      style->SetStyleCaption(caption);
      style->SetManager(Manager);
    }
    Manager->SetCurrentStyleIndex(0);
    Data.StyleManager = Manager;
    Params.DialogData = &Data;
    Steps = std::make_unique<S>();
    // Form layouts are kept under this key.
    GetPSEngine()->SetRunTimeRegistryPath("Software\\Test\\Printing");
  }
  void TearDown() override {
    GetPSEngine()->SetRunTimeRegistryPath("");
    Steps.reset();
    Root.reset();
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    UseBackend(nullptr);
    PSControlsTest::TearDown();
  }
  // The device keeps the printers it has read, so a new backend takes effect through the Refresh.
  // A test that wants an outdated list sets the backend without calling this helper.
  static void UseBackend(std::shared_ptr<detail::TPrintBackend> Backend) {
    detail::SetPrintBackend(Backend);
    GetPrintDevice()->Refresh();
  }
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ExecutePrintDialog(Params);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
};

// Two runs share the registry path set in SetUp: the first unfolds the group and leaves by Cancel,
// and the second must find it unfolded. Neither the fold state nor the chosen style depends on OK.
TEST_F(PrintDialogStylesTest, TheStylesGroupFoldsAndTheChoiceIsKeptForTheNextRun) {
  int folded = 0, unfolded = 0;
  EXPECT_FALSE(Run({S::Do([&](TdxfmPrintDialog* f) {
                      EXPECT_FALSE(f->StylesShown()) << "folded the first time";
                      EXPECT_EQ(f->btnPrintStyles->Caption(), "Print Styles");
                      folded = f->ClientHeight();
                      f->btnPrintStyles->Click();
                      EXPECT_TRUE(f->StylesShown());
                      unfolded = f->ClientHeight();
                      ASSERT_EQ(f->lbxPrintStyles->Items()->Count(), 2);
                      EXPECT_EQ(f->lbxPrintStyles->ItemIndex(), 0) << "the current style";
                      f->lbxPrintStyles->SetItemIndex(1);
                      f->lbxPrintStyles->Click();
                      EXPECT_EQ(f->btnCancel->Caption(), "Close");
                      EXPECT_TRUE(f->btnPageSetup->Enabled());
                      EXPECT_FALSE(f->btnStyleOptions->Visible()) << "no options dialog";
                    }),
                    S::Click(&TdxfmPrintDialog::btnCancel)}));
  EXPECT_EQ(unfolded - folded, 118);
  EXPECT_EQ(Manager->CurrentStyleIndex(), 1) << "the style choice is not undone by Cancel";
  EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                      EXPECT_TRUE(f->StylesShown()) << "shown as it was left";
                      EXPECT_EQ(f->lbxPrintStyles->ItemIndex(), 1);
                    }),
                    S::Click(&TdxfmPrintDialog::btnCancel)}));
}

// "Style Options..." of a style whose class registers an options dialog: the dialog edits a
// copy, OK gives the style the edited copy, and the styles list shows the style as it now is.
TEST_F(PrintDialogStylesTest, StyleOptionsEditACopyThatOkGivesTheStyle) {
  // The registration has to be in place before the dialog runs, because btnStyleOptions is shown
  // for a style whose class has an options dialog and stays hidden for the two plain styles.
  TBannerStyleRegistration registration;
  auto* banner = new TBannerStyle(Root.get());
  banner->SetStyleCaption("Banner");
  // The manager already holds "Standard" and "Wide", so the new style becomes number 2, the index
  // selected below.
  banner->SetManager(Manager);
  banner->Banner = "Old";
  using O = TDialogSteps<TBannerStyleOptions>;
  EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                      // The fold state is remembered between runs, so the click is made only if
                      // the group is folded; an unconditional click could hide it.
                      if (!f->StylesShown()) f->btnPrintStyles->Click();
                      ASSERT_EQ(f->lbxPrintStyles->Items()->Count(), 3);
                      f->lbxPrintStyles->SetItemIndex(2);
                      f->lbxPrintStyles->Click();
                      EXPECT_TRUE(f->btnStyleOptions->Visible());
                      ASSERT_TRUE(f->btnStyleOptions->Enabled());
                      f->btnStyleOptions->Click();
                    }),
                    O::Do([banner](TBannerStyleOptions* o) {
                      EXPECT_NE(o->PrintStyle(), banner) << "a copy";
                      EXPECT_EQ(o->edBanner->Text(), "Old");
                      o->edBanner->SetText("Typed");
                      // The caption is changed on the copy so that the later steps can see two
                      // things: the whole copy is carried over on OK, not just the banner text,
                      // and the list is refreshed without losing its selection.
                      o->PrintStyle()->SetStyleCaption("Banner 2");
                      EXPECT_EQ(banner->Banner, "Old") << "the style untouched until OK";
                      o->btnOK->Click();
                    }),
                    S::Do([banner](TdxfmPrintDialog* f) {
                      EXPECT_EQ(banner->Banner, "Typed");
                      EXPECT_EQ(banner->StyleCaption(), "Banner 2");
                      ASSERT_EQ(f->lbxPrintStyles->Items()->Count(), 3);
                      EXPECT_EQ(f->lbxPrintStyles->Items()->Strings(2), "Banner 2");
                      EXPECT_EQ(f->lbxPrintStyles->ItemIndex(), 2);
                      EXPECT_EQ(f->btnCancel->Caption(), "Close");
                      f->btnCancel->Click();
                    })}));
}

// The handler receives the key by reference and refuses it by setting it to zero and beeping once.
// A separator needs a digit before it, and a backspace in an empty edit is refused too. A typed
// blank is refused, although blanks in a text set as a whole are accepted and removed by the range
// check.
TEST_F(PrintDialogStylesTest, ThePagesEditTakesDigitsAndSeparatorsAfterADigit) {
  EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                      const struct {
                        const char* Before;
                        char Key;
                        bool Taken;
                      } cases[] = {{"", '1', true},   {"", '-', false},  {"", ',', false},
                                   {"", '\b', false}, {"1", '-', true},  {"1", ',', true},
                                   {"1", '\b', true}, {"1", 'a', false}, {"1", ' ', false}};
                      for (const auto& c : cases) {
                        f->edPageRanges->SetText(c.Before);
                        // The beep log keeps counting over the whole process, so the difference
                        // from this value is compared rather than the total.
                        const Cardinal beeps = BeepLog().MessageBeeps;
                        char key = c.Key;
                        f->edPageRanges->OnKeyPress()(f->edPageRanges, key);
                        EXPECT_EQ(key != 0, c.Taken) << c.Before << " + " << int(c.Key);
                        EXPECT_EQ(BeepLog().MessageBeeps - beeps, c.Taken ? 0u : 1u);
                      }
                    }),
                    S::Click(&TdxfmPrintDialog::btnCancel)}));
}

// The record asks for 3 copies on a printer that allows 1. The edit is limited to 1, and OK writes
// the lowered number back into the record.
TEST_F(PrintDialogStylesTest, TheCopiesFollowThePrinterSMaximum) {
  UseBackend(OnePrinterBackend(1));
  Data.Copies = 3;
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     EXPECT_EQ(f->seCopies->MaxValue(), 1);
                     EXPECT_EQ(f->seCopies->AsInteger(), 1);
                   }),
                   S::Click(&TdxfmPrintDialog::btnOK)}));
  EXPECT_EQ(Data.Copies, 1);
}

// A printer that cannot be read any more (its server went away after the list was read): the
// copies asked for stay, never 0.
TEST_F(PrintDialogStylesTest, APrinterThatCannotBeReadKeepsTheCopiesAskedFor) {
  Data.Copies = 2;
  ASSERT_EQ(GetPrintDevice()->GetPrinterIndex(), 0);
  // UseBackend is avoided here on purpose, as its Refresh would empty the list. "Office" must
  // remain selectable while reading its details no longer works.
  detail::SetPrintBackend(NoPrintersBackend()); // the device keeps the list it read
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     EXPECT_EQ(f->cbxPrinters->Text(), "Office");
                     EXPECT_EQ(f->seCopies->AsInteger(), 2);
                     EXPECT_GE(f->seCopies->MinValue(), 1);
                   }),
                   S::Click(&TdxfmPrintDialog::btnOK)}));
  EXPECT_EQ(Data.Copies, 2);
}

} // namespace

namespace {

TEST_F(PrintDialogStylesTest, ThePrinterPropertiesSetCopiesAndCollationAtOnce) {
  // This replaces the printer's own properties dialog. Changes to Mode are the user's input, and
  // returning true accepts them; the print dialog must then show the 4 copies and the collation at
  // once.
  SetPrinterPropertiesDialog([](HWND, const AnsiString& Printer, DEVMODE& Mode) {
    EXPECT_EQ(Printer, "Office");
    EXPECT_EQ(Mode.dmCopies, 2) << "the dialog's copies go to the printer first";
    Mode.dmCopies = 4;
    Mode.dmCollate = DMCOLLATE_TRUE;
    return true;
  });
  // The replacement is global to the process, so it is taken back on leaving the test by whatever
  // path.
  TScopeExit restore([] { SetPrinterPropertiesDialog(nullptr); });
  Data.Copies = 2;
  EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                      f->btnProperties->Click();
                      EXPECT_EQ(f->seCopies->AsInteger(), 4);
                      EXPECT_TRUE(f->chbxCollate->Checked());
                      EXPECT_EQ(f->btnCancel->Caption(), "Close");
                    }),
                    S::Click(&TdxfmPrintDialog::btnCancel)}));
  EXPECT_EQ(Data.Copies, 2) << "the record keeps its copies on Cancel";
  // The properties act on the printer directly, which is why the button reads "Close" by then:
  // leaving the dialog discards the record's changes but not the device's.
  EXPECT_EQ(GetPrintDevice()->GetCopies(), 4) << "the printer's do not go back";
}

} // namespace

namespace {

TEST_F(PrintDialogStylesTest, WithoutAManagerThePageSetupButtonRunsTheCallersHandler) {
  Data.StyleManager = nullptr;
  struct THandler : TObject {
    int Calls = 0;
    void PageSetup(TObject*, bool& Done, void*, bool& Preview) {
      ++Calls;
      Done = true;
      Preview = true;
    }
  } handler;
  TdxPrintDialogEvents events;
  events.OnPageSetup = MakeEvent<&THandler::PageSetup>(&handler);
  Params.Events = &events;
  Data.Copies = 1;
  // The script has no closing step. The handler reports both Done and Preview, and that alone ends
  // the dialog with true, unlike the dialog's own Preview button, for which the answer is false.
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
    EXPECT_EQ(f->btnPrintStyles->Caption(), "Pa&ge Setup...");
    EXPECT_TRUE(f->btnPrintStyles->Enabled());
    f->btnPrintStyles->Click();
  })}))
      << "the handler's preview closes the dialog with OK";
  EXPECT_EQ(handler.Calls, 1);
  EXPECT_TRUE(Params.PreviewBtnClicked);
}

TEST_F(PrintDialogStylesTest, TheEnginesEntryHonoursTheRecordsBitsAndPageSetupHandler) {
  // What the component printer hands over: no style manager, the Preview button hidden (a
  // preview is already shown) and its own Page Setup notification.
  Data.StyleManager = nullptr;
  Data.Copies = 1;
  // With all bits set except one, just the Preview button is hidden and, below, just the
  // print-to-file option is disabled.
  Data.ButtonsVisible = -1 & ~pdbPreview;
  Data.OptionsEnabled = -1 & ~pdoPrintToFile;
  int calls = 0;
  bool accept = false;
  // Done tells the dialog whether the page set-up was accepted. The handler reads accept by
  // reference, so the step can have the first click cancelled and the second accepted.
  TLambdaEvent<void(TObject*, bool&)> pageSetup([&](TObject*, bool& Done) {
    ++calls;
    Done = accept;
  });
  Data.OnPageSetup = pageSetup.Event();
  // RunPrintDialog is called directly instead of through the Run helper, so the steps are set here
  // and AllRan is checked by hand afterwards.
  Steps->Set({S::Do([&accept](TdxfmPrintDialog* f) {
    EXPECT_FALSE(f->btnPreview->Visible());
    EXPECT_TRUE(f->btnOK->Visible());
    EXPECT_FALSE(f->chbxPrintToFile->Enabled());
    ASSERT_TRUE(f->btnPrintStyles->Enabled()) << "the engine's handler enables Page Setup";
    const AnsiString cancel = f->btnCancel->Caption();
    f->btnPrintStyles->Click();
    EXPECT_EQ(f->btnCancel->Caption(), cancel) << "set-up cancelled: nothing changed";
    accept = true;
    f->btnPrintStyles->Click();
    EXPECT_EQ(f->btnCancel->Caption(), "Close") << "set-up accepted: Cancel becomes Close";
    f->btnCancel->Click();
  })});
  EXPECT_FALSE(RunPrintDialog(Data, "Print"));
  EXPECT_TRUE(Steps->AllRan());
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(Data.PreviewPressed);
}

TEST_F(PrintDialogStylesTest, DefineStylesAndPageSetupRunNestedFromTheStylesGroup) {
  using D = TDialogSteps<TdxfmDefinePrintStyles>;
  using P = TDialogSteps<TdxfmPageSetupDialog>;
  // The script mixes steps for different forms: the click opens the styles dialog on top of the
  // print dialog, the next step acts on it, and the one after that is back in the print dialog.
  // Having been in the styles dialog is enough to turn Cancel into "Close".
  EXPECT_FALSE(Run({S::Do([](TdxfmPrintDialog* f) {
                      f->SetStylesShown(true);
                      f->btnDefineStyles->Click();
                    }),
                    D::Do([](TdxfmDefinePrintStyles* f) {
                      EXPECT_EQ(f->lbxPrintStyles->Items()->Count(), 2);
                      f->btnClose->Click();
                    }),
                    S::Do([](TdxfmPrintDialog* f) {
                      EXPECT_EQ(f->btnCancel->Caption(), "Close");
                      f->btnCancel->Click();
                    })}));
  EXPECT_FALSE(Params.PreviewBtnClicked);
  // The page set-up's Preview closes the print dialog with OK.
  EXPECT_TRUE(Run({S::Do([](TdxfmPrintDialog* f) {
                     // The group is still shown because the first run left it unfolded, so this
                     // run relies on the one before it.
                     ASSERT_TRUE(f->StylesShown());
                     f->lbxPrintStyles->SetItemIndex(1);
                     f->btnPageSetup->Click();
                   }),
                   P::Do([](TdxfmPageSetupDialog* f) { f->btnPreview->Click(); })}));
  EXPECT_TRUE(Params.PreviewBtnClicked);
}

} // namespace
