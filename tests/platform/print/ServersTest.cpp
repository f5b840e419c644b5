// Against real servers started by the suite: a private IPP printer reached by its URI, and a
// private CUPS server with two queues on that printer, reached through CUPS_SERVER.

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/gdi/Gdi.h"
#include "platform/print/PrintDC_internal.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/platform/print/PrintFakes.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

std::string ConfPath() { return std::filesystem::absolute("data/printer.conf").string(); }

std::vector<std::string> SpoolFiles(const std::string& Dir) {
  std::vector<std::string> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(Dir))
    if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class IppPrinter : public TIppPrinterSuite<IppPrinter> {
public:
  static constexpr const char *PrinterName = "Test Printer", *ConfFile = "data/printer.conf",
                              *QueueName = "Yazıcı";

protected:
  // The document the printer kept for a job (its file name starts with the job id).
  static std::string KeptDocument(const std::string& JobId) {
    for (auto& f : SpoolFiles(GPrinter->SpoolDir()))
      if (std::filesystem::path(f).filename().string().rfind(JobId + "-", 0) == 0) return f;
    ADD_FAILURE() << "no document for job " << JobId << " among "
                  << RunCommand("ls -l '" + GPrinter->SpoolDir() + "'");
    return std::string();
  }
  AnsiString AnsiName() const { return "Yazıcı"_a; }

  TempDir FDir;
};

TEST_F(IppPrinter, PapersTraysCopiesAndDuplexReadBack) {
  AnsiString n = AnsiName();
  int papers = DeviceCapabilities(n.c_str(), "", DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(papers, 4);
  std::vector<Word> ids(papers);
  DeviceCapabilities(n.c_str(), "", DC_PAPERS, reinterpret_cast<char*>(ids.data()), nullptr);
  std::vector<TPoint> sizes(papers);
  DeviceCapabilities(n.c_str(), "", DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), nullptr);
  std::map<Word, TPoint> byId;
  for (int i = 0; i < papers; ++i) byId[ids[i]] = sizes[i];
  ASSERT_EQ(byId.size(), 4u);
  EXPECT_EQ(byId[DMPAPER_A4], TPoint(2100, 2970));
  EXPECT_EQ(byId[DMPAPER_LETTER], TPoint(2159, 2794));
  EXPECT_EQ(byId[DMPAPER_A5], TPoint(1480, 2100));
  Word card = 0;
  for (Word id : ids)
    if (id >= 257) card = id;
  EXPECT_EQ(byId[card], TPoint(1000, 1500));
  int bins = DeviceCapabilities(n.c_str(), "", DC_BINS, nullptr, nullptr);
  ASSERT_EQ(bins, 6);
  std::vector<Word> binIds(bins);
  DeviceCapabilities(n.c_str(), "", DC_BINS, reinterpret_cast<char*>(binIds.data()), nullptr);
  EXPECT_EQ(binIds, (std::vector<Word>{DMBIN_AUTO, DMBIN_MANUAL, DMBIN_UPPER, DMBIN_LOWER,
                                       DMBIN_ENVELOPE, binIds[5]}));
  EXPECT_GE(binIds[5], DMBIN_USER);
  EXPECT_EQ(DeviceCapabilities(n.c_str(), "", DC_COPIES, nullptr, nullptr), 99);
  EXPECT_EQ(DeviceCapabilities(n.c_str(), "", DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilities(n.c_str(), "", DC_COLLATE, nullptr, nullptr), 1);

  // Margins of the A5 medium (5 mm each side) and of A4 (6.35 / 4.23 mm).
  DEVMODE m{};
  ASSERT_EQ(DocumentProperties(nullptr, HANDLE(), n.c_str(), &m, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
  HDC ic = CreateIC("WINSPOOL", n.c_str(), nullptr, &m);
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 150);
  m.dmFields = DM_PAPERSIZE;
  m.dmPaperSize = DMPAPER_A5;
  ResetDC(ic, &m);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 3496);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETX), 118);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 3496 - 236);
  DeleteDC(ic);
}

TEST_F(IppPrinter, ATwoPageJobArrivesWithItsSettings) {
  AnsiString n = AnsiName();
  size_t before = PrinterJobs(GPrinter->Uri()).size();
  DEVMODE m{};
  DocumentProperties(nullptr, HANDLE(), n.c_str(), &m, nullptr, DM_OUT_BUFFER);
  m.dmFields = DM_COPIES | DM_COLLATE | DM_DUPLEX | DM_DEFAULTSOURCE;
  m.dmCopies = 3;
  m.dmCollate = DMCOLLATE_FALSE;
  m.dmDuplex = DMDUP_VERTICAL;
  m.dmDefaultSource = DMBIN_LOWER;
  HDC dc = CreateDC("WINSPOOL", n.c_str(), nullptr, &m);
  ASSERT_TRUE(dc);
  AnsiString title = "Sayaç raporu"_a;
  DOCINFO di{sizeof(DOCINFO), title.c_str(), nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    TextOut(dc, 100, 100, "Sayfa", 5);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0) << detail::LastPrintError();
  DeleteDC(dc);

  auto jobs = PrinterJobs(GPrinter->Uri());
  ASSERT_EQ(jobs.size(), before + 1);
  auto& job = jobs.back();
  EXPECT_EQ(job["job-name"], "Sayaç raporu");
  EXPECT_EQ(job["copies"], "3");
  EXPECT_EQ(job["multiple-document-handling"], "separate-documents-uncollated-copies");
  EXPECT_EQ(job["sides"], "two-sided-long-edge");
  EXPECT_NE(job["media-col"].find("media-source=tray-2"), std::string::npos) << job["media-col"];
  EXPECT_NE(job["media-col"].find("x-dimension=21000 y-dimension=29700"), std::string::npos);
  EXPECT_EQ(job.count("orientation-requested"), 0u);

  std::string pdf = KeptDocument(job["job-id"]);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(RunCommand("qpdf --check '" + pdf + "' > /dev/null 2>&1; echo $?"), "0\n");
  EXPECT_EQ(PdfPageCount(pdf), 2);
}

TEST_F(IppPrinter, APaperAndOrientationChangeShowsFromTheNextPage) {
  AnsiString n = AnsiName();
  HDC dc = CreateDC("WINSPOOL", n.c_str(), nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Mixed", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  DEVMODE m{};
  m.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  m.dmOrientation = DMORIENT_LANDSCAPE;
  m.dmPaperSize = DMPAPER_LETTER;
  ResetDC(dc, &m); // within page 1: from page 2 on
  EndPage(dc);
  StartPage(dc);
  EndPage(dc);
  m.dmOrientation = DMORIENT_PORTRAIT;
  m.dmPaperSize = DMPAPER_A5;
  ResetDC(dc, &m); // between pages: page 3
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0) << detail::LastPrintError();
  DeleteDC(dc);
  auto jobs = PrinterJobs(GPrinter->Uri());
  ASSERT_FALSE(jobs.empty());
  std::string pdf = KeptDocument(jobs.back()["job-id"]);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(PdfPageSizes(pdf, 1, 3), (std::vector<std::string>{"595x842", "792x612", "420x595"}));
}

TEST_F(IppPrinter, AnAbortedJobLeavesNothingAtThePrinter) {
  AnsiString n = AnsiName();
  size_t jobs = PrinterJobs(GPrinter->Uri()).size();
  size_t files = SpoolFiles(GPrinter->SpoolDir()).size();
  HDC dc = CreateDC("WINSPOOL", n.c_str(), nullptr, nullptr);
  DOCINFO di{sizeof(DOCINFO), "Aborted", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  TextOut(dc, 10, 10, "x", 1);
  EndPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(PrinterJobs(GPrinter->Uri()).size(), jobs);
  EXPECT_EQ(SpoolFiles(GPrinter->SpoolDir()).size(), files);
}

TEST(IppPrinterGone, ASubmissionToAVanishedPrinterFailsEndDoc) {
  TIppPrinter printer;
  ASSERT_TRUE(printer.Start("Short-lived", ConfPath()));
  detail::TPrinterRecord p;
  p.Name = "Short-lived";
  p.Uri = printer.Uri();
  TBackendScope scope(detail::CupsBackend({p}));
  HDC dc = CreateDC("WINSPOOL", "Short-lived", nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Lost", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  printer.Stop();
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_FALSE(detail::LastPrintError().empty());
  DeleteDC(dc);
  // Unreachable, its state shows it.
  DWORD needed = 0, returned = 0;
  EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  std::vector<Byte> buf(needed);
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &returned));
  EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_2*>(buf.data())->Status & PRINTER_STATUS_OFFLINE);
}

// ---------------------------------------------------------------------------------------------

class CupsServer : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    GPrinter = new TIppPrinter;
    GServer = new TCupsServer;
    TCupsServer::TQueue office, lab;
    office.Name = "Office";
    office.Info = "Muhasebe";
    office.Default = true;
    lab.Name = "Lab";
    lab.Info = "Lab";
    lab.Stopped = true;
    lab.Reasons = {"media-empty-error", "media-jam-error"};
    GStarted = GPrinter->Start("Queue Printer", ConfPath());
    office.DeviceUri = lab.DeviceUri = GPrinter->Uri();
    office.MakeModel = lab.MakeModel = "Test Laser 600";
    GStarted = GStarted && GServer->Start({office, lab});
  }
  static void TearDownTestSuite() {
    delete GServer;
    delete GPrinter;
  }
  void SetUp() override {
    ASSERT_TRUE(GStarted) << "the private CUPS server did not start";
    setenv("CUPS_SERVER", GServer->Server().c_str(), 1);
    cupsSetServer(nullptr); // the client reads CUPS_SERVER anew
    detail::SetPrintBackend(nullptr);
  }
  void TearDown() override {
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    detail::SetPrintBackend(nullptr);
  }
  static std::vector<PRINTER_INFO_2> List(std::vector<Byte>& Buf) {
    DWORD needed = 0, returned = 0;
    EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed,
                 &returned);
    Buf.assign(needed, 0);
    EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, Buf.data(),
                             needed, &needed, &returned));
    auto* p = reinterpret_cast<PRINTER_INFO_2*>(Buf.data());
    return std::vector<PRINTER_INFO_2>(p, p + returned);
  }
  static const PRINTER_INFO_2* Find(const std::vector<PRINTER_INFO_2>& L, const char* Name) {
    for (const auto& p : L)
      if (std::strcmp(p.pPrinterName, Name) == 0) return &p;
    return nullptr;
  }
  static TIppPrinter* GPrinter;
  static TCupsServer* GServer;
  static bool GStarted;
};
TIppPrinter* CupsServer::GPrinter = nullptr;
TCupsServer* CupsServer::GServer = nullptr;
bool CupsServer::GStarted = false;

TEST_F(CupsServer, EnumeratesTheQueuesWithTheDefault) {
  std::vector<Byte> buf;
  auto list = List(buf);
  ASSERT_EQ(list.size(), 2u);
  const PRINTER_INFO_2* office = Find(list, "Office");
  const PRINTER_INFO_2* lab = Find(list, "Lab");
  ASSERT_TRUE(office && lab);
  EXPECT_TRUE(office->Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  // A queue whose device is reached over IPP is a network printer.
  EXPECT_TRUE(office->Attributes & PRINTER_ATTRIBUTE_NETWORK);
  EXPECT_FALSE(lab->Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  // The driver is the queue's make and model: a queue without a driver reports itself raw.
  EXPECT_STREQ(office->pDriverName, "Local Raw Printer");
  EXPECT_STREQ(office->pComment, "Muhasebe");
  EXPECT_EQ(std::string(office->pPortName), GPrinter->Uri());
  char device[80];
  GetProfileString("windows", "device", "", device, 79);
  EXPECT_EQ(std::string(device), "Office,WINSPOOL," + GPrinter->Uri());
}

TEST_F(CupsServer, AServerNamedByTheCallerServesWithoutTheEnvironment) {
  unsetenv("CUPS_SERVER");
  detail::UseCupsServer(GServer->Server());
  std::vector<Byte> buf;
  auto list = List(buf);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(Find(list, "Lab"));
}

TEST_F(CupsServer, StatusBitsAndJobCounts) {
  std::vector<Byte> buf;
  auto list = List(buf);
  const PRINTER_INFO_2* lab = Find(list, "Lab");
  ASSERT_TRUE(lab);
  EXPECT_EQ(lab->Status &
                (PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR),
            PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR);
  EXPECT_EQ(Find(list, "Office")->Status, 0u);
  EXPECT_EQ(Find(list, "Office")->cJobs, 0u);

  // Paused, the queue keeps the jobs it is given: the count shows them.
  GServer->Run("cupsdisable Office");
  HDC dc = CreateDC("WINSPOOL", "Office", nullptr, nullptr);
  ASSERT_TRUE(dc);
  for (int i = 0; i < 2; ++i) {
    DOCINFO di{sizeof(DOCINFO), "Waiting", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0) << detail::LastPrintError();
  }
  DeleteDC(dc);
  list = List(buf);
  const PRINTER_INFO_2* office = Find(list, "Office");
  ASSERT_TRUE(office);
  EXPECT_TRUE(office->Status & PRINTER_STATUS_PAUSED);
  EXPECT_FALSE(office->Status & PRINTER_STATUS_ERROR);
  EXPECT_EQ(office->cJobs, 2u);
  GServer->Run("cancel -a Office");
  GServer->Run("cupsenable Office");
}

} // namespace

// A network printer added by its address joins the print server's printers for this user (the
// server's policy lets everyone): the list shows it as a network printer at that address, and it
// opens. Refused: no name, no address, and an address with no printer behind it, each with
// its reason; the list is left as it was.
TEST_F(CupsServer, ANetworkPrinterIsAddedByItsAddressOrRefusedWithTheReason) {
  TScopeExit removed([] {
    GServer->Run("lpadmin -x Front_Desk");
    GServer->Run("lpadmin -x Nowhere");
  });
  ASSERT_TRUE(AddNetworkPrinter("Front Desk", GPrinter->Uri().c_str())) << PrintErrorText().c_str();
  std::vector<Byte> buf;
  auto list = List(buf);
  EXPECT_EQ(list.size(), 3u);
  const PRINTER_INFO_2* added = Find(list, "Front_Desk");
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->Attributes & PRINTER_ATTRIBUTE_NETWORK);
  EXPECT_EQ(std::string(added->pPortName), GPrinter->Uri());
  HANDLE printer = HANDLE();
  EXPECT_TRUE(OpenPrinter("Front_Desk", &printer, nullptr));
  ClosePrinter(printer);
  const struct {
    const char* Name;
    std::string Uri;
    const char* Said;
  } refused[] = {
      {"", GPrinter->Uri(), "needs a name and an address"},
      {"Nowhere", "", "needs a name and an address"},
      {"Nowhere", "ipp://127.0.0.1:1/ipp/print", "No printer answers at"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Uri);
    EXPECT_FALSE(AddNetworkPrinter(r.Name, r.Uri.c_str()));
    EXPECT_NE(std::string(PrintErrorText().c_str()).find(r.Said), std::string::npos)
        << PrintErrorText().c_str();
  }
  EXPECT_EQ(List(buf).size(), 3u);
  EXPECT_EQ(NetworkPrinterQueueName("Kat 2 / Muhasebe"), "Kat_2___Muhasebe");
}

namespace {
std::string Said() { return PrintErrorText().c_str(); }
} // namespace

// A name whose queue exists is refused before anything is asked of the address, whatever the
// typed name's case, blanks or line breaks, and the queue keeps its address; the refusal names
// the queue name the typed name became.
TEST_F(CupsServer, ANameWhoseQueueExistsIsRefusedAndTheQueueKeepsItsAddress) {
  GServer->Run("lpadmin -p Kat_2 -E -v " + GPrinter->Uri());
  TScopeExit removed([] { GServer->Run("lpadmin -x Kat_2"); });
  const std::string before = GServer->Run("lpstat -v");
  ASSERT_NE(before.find("Kat_2"), std::string::npos) << before;
  const struct {
    const char* Typed;
    const char* Queue;
    const char* Named; // the queue name the refusal gives, when it differs from the typed one
  } cases[] = {
      {"Office", "Office", nullptr},
      {"OFFICE", "Office", nullptr},
      {"Kat 2", "Kat_2", "\"Kat_2\""},
      {"Kat\n2", "Kat_2", "\"Kat_2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(AddNetworkPrinter(c.Typed, "ipp://127.0.0.1:1/ipp/print"));
    EXPECT_EQ(GetLastError(), ERROR_PRINTER_ALREADY_EXISTS);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "refused before the address is tried";
    EXPECT_NE(Said().find("exists already"), std::string::npos) << Said();
    EXPECT_NE(Said().find(c.Queue), std::string::npos) << Said();
    if (c.Named) {
      EXPECT_NE(Said().find(c.Named), std::string::npos) << Said();
    }
  }
  EXPECT_EQ(GServer->Run("lpstat -v"), before);
}

// An address where nothing answers is given up within the probe's few seconds, whether the host
// takes the connection and then stays silent or refuses it, each with its own reason.
TEST_F(CupsServer, AnAddressThatDoesNotAnswerIsGivenUpWithinSecondsWithItsReason) {
  // A listening socket that never accepts: the system completes the connection, and nothing
  // ever answers the request.
  const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(silent, 0);
  TScopeExit closed([silent] { close(silent); });
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string silentUri = "ipp://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/ipp";
  const std::string refusedUri =
      "ipp://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/ipp/print";
  const struct {
    const char* Name;
    std::string Uri;
    std::string Reason;
  } cases[] = {
      {"Silent", silentUri, "no answer within 5 seconds"},
      {"Refused", refusedUri, std::strerror(ECONNREFUSED)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(AddNetworkPrinter(c.Name, c.Uri.c_str()));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::seconds(7));
    EXPECT_NE(Said().find("No printer answers at " + c.Uri + " (" + c.Reason + ")"),
              std::string::npos)
        << Said();
  }
  std::vector<Byte> buf;
  EXPECT_EQ(List(buf).size(), 2u);
}

// Every report is one PDF document: a printer that takes none is refused with what it takes,
// and a printer that takes PDF is added so that a report printed on it arrives, also where the
// print server has no filters of its own for PDF.
TEST_F(CupsServer, APrinterIsAddedOnlyWhenAReportCanBePrintedOnIt) {
  TIppPrinter raster;
  ASSERT_TRUE(raster.Start("Raster", std::filesystem::absolute("data/raster.conf").string()));
  TScopeExit removed([] {
    GServer->Run("lpadmin -x Raster");
    GServer->Run("lpadmin -x Front_Desk");
  });
  EXPECT_FALSE(AddNetworkPrinter("Raster", raster.Uri().c_str()));
  EXPECT_NE(Said().find("does not take PDF documents (it takes image/pwg-raster, image/urf)"),
            std::string::npos)
      << Said();
  std::vector<Byte> buf;
  EXPECT_EQ(List(buf).size(), 2u);

  ASSERT_TRUE(AddNetworkPrinter("Front Desk", GPrinter->Uri().c_str())) << Said();
  const size_t jobs = PrinterJobs(GPrinter->Uri()).size();
  HDC dc = CreateDC("WINSPOOL", "Front_Desk", nullptr, nullptr);
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Front desk", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  TextOut(dc, 100, 100, "Sayfa", 5);
  EndPage(dc);
  EXPECT_GT(EndDoc(dc), 0) << Said();
  DeleteDC(dc);
  for (int i = 0; i < 100 && PrinterJobs(GPrinter->Uri()).size() == jobs; ++i)
    poll(nullptr, 0, 100);
  EXPECT_EQ(PrinterJobs(GPrinter->Uri()).size(), jobs + 1)
      << "the job reached the printer\n"
      << GServer->Run("lpstat -l -p Front_Desk -o Front_Desk; lpoptions -p Front_Desk");
}

// Whether printers can be added follows the print server: its own, which lets everyone, can;
// one that cannot be reached cannot, with the reason, and the printer list says why it holds
// only the PDF-file printer.
TEST_F(CupsServer, PrintersCanBeAddedWhereTheServerIsReachedAndAllowsIt) {
  std::vector<Byte> buf;
  List(buf);
  EXPECT_TRUE(CanAddNetworkPrinters()) << Said();
  EXPECT_EQ(PrinterListFailure(), "");

  detail::UseCupsServer("127.0.0.1:" + std::to_string(FreeLoopbackPort()));
  auto list = List(buf);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].pPrinterName, "PDF");
  EXPECT_NE(std::string(PrinterListFailure().c_str()).find("cannot be reached"), std::string::npos);
  EXPECT_FALSE(CanAddNetworkPrinters());
  EXPECT_NE(Said().find("cannot be reached"), std::string::npos) << Said();
}

// A print server whose policy refuses this user its administration: printers cannot be added,
// which CanAddNetworkPrinters says beforehand and AddNetworkPrinter with the same reason; no
// queue is made.
TEST(CupsServerPolicy, AServerThatRefusesItsAdministrationRefusesAddingPrinters) {
  TIppPrinter printer;
  ASSERT_TRUE(printer.Start("Policy", ConfPath()));
  TCupsServer server;
  ASSERT_TRUE(server.Start({}));
  detail::UseCupsServer(server.Server());
  TScopeExit restore([] { detail::UseCupsServer(""); });
  ASSERT_TRUE(CanAddNetworkPrinters()) << Said();
  // The server's configuration read, its policy made to refuse the administration of printers
  // and put back: the server restarts with it.
  TempDir dir;
  const std::string conf = dir.File("cupsd.conf");
  WriteFileBytes(conf, ""); // the client writes only into a file that exists
  http_t* http = httpConnect2("localhost", server.Port(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  ASSERT_TRUE(http);
  TScopeExit closed([http] { httpClose(http); });
  ASSERT_EQ(cupsGetFile(http, "/admin/conf/cupsd.conf", conf.c_str()), HTTP_STATUS_OK);
  std::string text = ReadFileBytes(conf);
  const std::string policy = "<Policy default>\n";
  const size_t at = text.find(policy);
  ASSERT_NE(at, std::string::npos) << text;
  // Access from the local host is never refused by address: only a user who signs in as an
  // administrator may.
  text.insert(at + policy.size(),
              "  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer "
              "CUPS-Get-Devices>\n    AuthType Basic\n"
              "    Require user @SYSTEM\n    Order deny,allow\n"
              "  </Limit>\n");
  WriteFileBytes(conf, text);
  ASSERT_EQ(cupsPutFile(http, "/admin/conf/cupsd.conf", conf.c_str()), HTTP_STATUS_CREATED);
  const std::string refused = "does not let this user add printers";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (CanAddNetworkPrinters() || Said().find(refused) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) break;
    poll(nullptr, 0, 100);
  }
  EXPECT_FALSE(CanAddNetworkPrinters());
  EXPECT_NE(Said().find(refused), std::string::npos) << Said();
  EXPECT_FALSE(AddNetworkPrinter("Front Desk", printer.Uri().c_str()));
  EXPECT_NE(Said().find(refused), std::string::npos) << Said();
  EXPECT_EQ(server.Run("lpstat -v").find("Front_Desk"), std::string::npos);
}
