// The print device: the answers without any printer (an injected empty printer list), and the
// real path against two private IPP printers with different media, trays and sides.

#include "printing/engine/dxPrnDev.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/Gdi.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "tests/support/PrintServers.h"
#include "tests/support/Pump.h"
#include "tests/support/TestSupport.h"

namespace {

// A spooler with no printer at all (not even the PDF-file printer).
class TNoPrinters : public detail::TPrintBackend {
public:
  // An empty list alone would not be enough for a count of 0; FilePrinterWhenEmpty has to answer
  // false as well, so that no PDF-file printer takes the empty place.
  std::vector<detail::TPrinterRecord> Printers() override { return {}; }
  bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
  int Submit(const detail::TPrintJob&) override { return 0; }
  bool FilePrinterWhenEmpty() const override { return false; }
};

class NoPrinter : public ::testing::Test {
protected:
  // The backend has to be in place before a test body constructs its TdxPrintDevice, and TearDown
  // takes it out again so that later suites do not inherit the empty spooler.
  void SetUp() override { detail::SetPrintBackend(std::make_shared<TNoPrinters>()); }
  void TearDown() override { detail::SetPrintBackend(nullptr); }
};

TEST_F(NoPrinter, QueriesAnswerFixedValues) {
  TdxPrintDevice device;
  EXPECT_EQ(device.GetPrinters()->Count(), 0);
  EXPECT_EQ(device.GetPrinterIndex(), -1);
  ASSERT_EQ(device.GetBins()->Count(), 1);
  EXPECT_EQ(device.GetBins()->Strings(0), "Default Tray");
  EXPECT_EQ(device.IndexOfBin(DMBIN_USER), 0);
  ASSERT_EQ(device.GetPapers()->Count(), 1);
  // The cast is unchecked: it relies on the paper list holding TdxPaperInfo objects beside its
  // strings.
  auto* paper = static_cast<TdxPaperInfo*>(device.GetPapers()->Objects(0));
  EXPECT_EQ(device.GetPapers()->Strings(0), "Custom Size");
  EXPECT_EQ(paper->DMPaper(), 256);
  // Sizes are in tenths of a millimetre, so this is 210 x 297 mm, the size of A4, although the
  // entry is the custom one.
  EXPECT_EQ(paper->Size(), TPoint(2100, 2970));
  struct {
    const char* Name;
    int Value, Expected;
  } const cases[] = {
      {"max width", device.GetMaxExtent(false), 5000},
      {"max height", device.GetMaxExtent(true), 5000},
      {"min width", device.GetMinExtent(false), 500},
      {"min height", device.GetMinExtent(true), 500},
      {"offset x", device.GetPhysicalOffset(0), 0},
      {"offset y", device.GetPhysicalOffset(1), 0},
      {"copies", device.GetCopies(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Value, c.Expected) << c.Name;
  EXPECT_EQ(device.GetDeviceName(), nullptr);
  // The writers have nothing to write into.
  device.SetCopies(3);
  // These setters must return quietly rather than raise: without a printer there is no DEVMODE, so
  // nothing is stored and no change is reported.
  device.SetOrientation(poLandscape);
  EXPECT_EQ(device.DevMode(), nullptr);
  EXPECT_FALSE(device.DevModeChanged());
}

TEST_F(NoPrinter, NoPrinterIsAvailableAndIndexErrorsRaise) {
  EXPECT_FALSE(IsPrinterAvailable(false));
  TdxPrintDevice device;
  // -2 lies below the one negative index with a meaning (-1, the default printer), and 0 is
  // already past the end of an empty list.
  EXPECT_THROW(device.SetPrinterIndex(-2), EdxPrintDevice);
  EXPECT_THROW(device.SetPrinterIndex(0), EdxPrintDevice);
  // A plain EXPECT_THROW would not check the wording, so the exception is caught by hand; FAIL
  // covers the case where nothing is thrown.
  try {
    device.SetPrinterIndex(-1);
    FAIL() << "no default printer to select";
  } catch (const EdxPrintDevice& e) {
    EXPECT_STREQ(e.what(), "There is no default printer selected");
  }
  // No BeginDoc came before, so the three calls that need a running job raise instead of doing
  // nothing.
  EXPECT_THROW(device.NewPage(), EdxPrintDevice);
  EXPECT_THROW(device.EndDoc(), EdxPrintDevice);
  EXPECT_THROW(device.Abort(), EdxPrintDevice);
  EXPECT_FALSE(ConnectToNetworkPrinter(nullptr));
  EXPECT_FALSE(ShowPrinterPropertiesDialog(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Two private IPP printers: "Office" (A4, Letter, A5, a card; six trays; duplex; 99 copies; 600
// dpi) and "Letters" (Letter and Legal; one tray; one side; 10 copies; 300 dpi).

std::string DataPath(const char* Name) {
  // The relative path is resolved against the current directory, so the tests have to run from the
  // directory that holds data/.
  return std::filesystem::absolute(std::string("data/") + Name).string();
}

// The servers are costly to start, so the suite shares one pair through static members. The
// backend and the device are made anew for each test, so copies, paper or orientation set on
// FDevice in one test do not reach the next.
class TwoPrinters : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    GOffice = new TIppPrinter;
    GLetters = new TIppPrinter;
    // The && stops at the first failure: if Office does not start, Letters is not tried. The
    // result is kept because a suite-level set-up cannot skip the tests itself; SetUp checks it.
    GStarted = GOffice->Start("Office", DataPath("office.conf")) &&
               GLetters->Start("Letters", DataPath("letter.conf"));
  }
  static void TearDownTestSuite() {
    delete GOffice;
    delete GLetters;
    GOffice = GLetters = nullptr;
  }
  void SetUp() override {
    // A failed ASSERT here makes the test body be skipped, but TearDown still runs, with FDevice
    // empty.
    ASSERT_TRUE(GStarted) << "the private IPP printers did not start";
    detail::TPrinterRecord office, letters;
    office.Name = "Office";
    office.Uri = GOffice->Uri();
    // Office is the one marked as default, and the tests count on a new device starting on it.
    office.IsDefault = true;
    letters.Name = "Letters";
    letters.Uri = GLetters->Uri();
    detail::SetPrintBackend(detail::CupsBackend({office, letters}));
    FDevice = std::make_unique<TdxPrintDevice>();
  }
  void TearDown() override {
    // The device goes first, while the backend it was made on is still installed.
    FDevice.reset();
    detail::SetPrintBackend(nullptr);
  }
  // Printers are looked up by name because the tests assume no order in the list; a missing name
  // gives -1.
  int IndexOf(const char* Name) { return FDevice->GetPrinters()->IndexOf(Name); }
  // Returns the paper's DEVMODE id rather than its list position, because positions differ between
  // the printers while ids do not. The custom entry answers 256.
  int CurrentPaper() {
    TStringList* papers = FDevice->GetPapers();
    return static_cast<TdxPaperInfo*>(papers->Objects(FDevice->GetPaperIndex()))->DMPaper();
  }

  static TIppPrinter *GOffice, *GLetters;
  static bool GStarted;
  std::unique_ptr<TdxPrintDevice> FDevice;
  TempDir FDir;
};
TIppPrinter* TwoPrinters::GOffice = nullptr;
TIppPrinter* TwoPrinters::GLetters = nullptr;
bool TwoPrinters::GStarted = false;

TEST_F(TwoPrinters, ListsPrintersPapersAndBins) {
  ASSERT_EQ(FDevice->GetPrinters()->Count(), 2);
  int office = IndexOf("Office");
  ASSERT_GE(office, 0);
  auto* info = static_cast<TdxPrintDeviceInfo*>(FDevice->GetPrinters()->Objects(office));
  EXPECT_TRUE(info->IsDefault());
  // The name is compared without regard to case, but the port has to match too: the right name
  // with another port is refused.
  EXPECT_TRUE(info->Matches("OFFICE", info->Port()));
  EXPECT_FALSE(info->Matches("Office", "elsewhere"));
  EXPECT_EQ(FDevice->GetPrinterIndex(), office);
  EXPECT_STREQ(FDevice->GetDeviceName(), "Office");
  EXPECT_EQ(FDevice->MaxCopies(), 99);

  // The printer's four papers, then the custom entry with Letter's size.
  TStringList* papers = FDevice->GetPapers();
  ASSERT_EQ(papers->Count(), 5);
  auto* custom = static_cast<TdxPaperInfo*>(papers->Objects(4));
  EXPECT_EQ(papers->Strings(4), "Custom Size");
  EXPECT_EQ(custom->DMPaper(), 256);
  EXPECT_EQ(custom->Size(), TPoint(2159, 2794));
  EXPECT_EQ(FDevice->IndexOfPaper(DMPAPER_A4), FDevice->GetPaperIndex());
  EXPECT_EQ(FDevice->IndexOfPaperBySize(1480, 2100), FDevice->IndexOfPaper(DMPAPER_A5));
  // An unknown size falls back to the custom entry, here index 4, whereas an unknown paper id on
  // the next line gives -1. Callers must check only the second for failure.
  EXPECT_EQ(FDevice->IndexOfPaperBySize(1234, 2345), 4);
  EXPECT_EQ(FDevice->IndexOfPaper(12345), -1);
  // A standard paper keeps its size; only the custom entry takes dimensions.
  auto* a4 = static_cast<TdxPaperInfo*>(papers->Objects(FDevice->IndexOfPaper(DMPAPER_A4)));
  a4->SetDimension(0, 1000);
  EXPECT_EQ(a4->GetDimension(0), 2100);

  TStringList* bins = FDevice->GetBins();
  ASSERT_EQ(bins->Count(), 6);
  EXPECT_TRUE(FDevice->IsAutoBin(FDevice->IndexOfBin(DMBIN_AUTO)));
  EXPECT_FALSE(FDevice->IsAutoBin(FDevice->IndexOfBin(DMBIN_MANUAL)));
  // An index outside the list, whether -1 here or 99 for papers below, answers false and does not
  // raise.
  EXPECT_FALSE(FDevice->IsAutoBin(-1));
  EXPECT_FALSE(FDevice->IsEnvelopePaper(FDevice->IndexOfPaper(DMPAPER_A4)));
  EXPECT_FALSE(FDevice->IsEnvelopePaper(99));

  // Extents take in every paper; offsets are the unprintable margins at 600 dpi.
  EXPECT_EQ(FDevice->GetMaxExtent(false), 2159);
  EXPECT_EQ(FDevice->GetMaxExtent(true), 2970);
  EXPECT_EQ(FDevice->GetMinExtent(false), 1000);
  EXPECT_EQ(FDevice->GetMinExtent(true), 1500);
  EXPECT_GT(FDevice->GetPhysicalOffset(0), 0);
  // The width is in device pixels: 210 mm at 600 dpi is about 4960, less the margins. At 300 dpi
  // it would be about 2480 and fail this bound.
  EXPECT_GT(FDevice->GetPageWidth(), 4000);
}

TEST_F(TwoPrinters, SettingsCarryOverToAnotherPrinter) {
  ASSERT_EQ(FDevice->GetPrinterIndex(), IndexOf("Office"));
  int changes = 0;
  struct TCounter : TObject {
    int* Count;
    void Changed(TObject*) { ++*Count; }
  } counter;
  counter.Count = &changes;
  FDevice->OnPrinterChange = MakeEvent<&TCounter::Changed>(&counter);
  FDevice->SetOrientation(poLandscape);
  FDevice->SetCopies(3);
  // Office already starts on A4, so going to A5 first makes the second call a real change.
  ASSERT_TRUE(FDevice->SetPaper(DMPAPER_A5));
  ASSERT_TRUE(FDevice->SetPaper(DMPAPER_A4));
  EXPECT_TRUE(FDevice->DevModeChanged());

  // The letter printer lacks A4: its custom entry takes A4's size, the width limited to the
  // only width its papers have.
  FDevice->SetPrinterIndex(IndexOf("Letters"));
  EXPECT_EQ(changes, 1);
  EXPECT_STREQ(FDevice->GetDeviceName(), "Letters");
  EXPECT_EQ(FDevice->GetOrientation(), poLandscape);
  EXPECT_EQ(FDevice->GetCopies(), 3);
  EXPECT_EQ(CurrentPaper(), 256);
  EXPECT_EQ(FDevice->DevMode()->dmPaperWidth, 2159);
  // A4's length of 2970 lies between Letter's 2794 and Legal's 3556, so it is kept, while the
  // width goes up from 2100 to 2159.
  EXPECT_EQ(FDevice->DevMode()->dmPaperLength, 2970);
  EXPECT_EQ(FDevice->MaxCopies(), 10);

  // Back on the office printer: A4 by its id, the rest kept.
  ASSERT_TRUE(FDevice->SetPaper(DMPAPER_LETTER));
  FDevice->SetPrinterIndex(IndexOf("Office"));
  EXPECT_EQ(CurrentPaper(), DMPAPER_LETTER);
  EXPECT_EQ(FDevice->GetOrientation(), poLandscape);
  EXPECT_EQ(FDevice->GetCopies(), 3);

  // Without KeepSettings the new printer's defaults stand.
  FDevice->SetKeepSettings(false);
  FDevice->SetPrinterIndex(IndexOf("Letters"));
  EXPECT_EQ(FDevice->GetOrientation(), poPortrait);
  EXPECT_EQ(FDevice->GetCopies(), 1);
  // -1 selects the default printer again.
  FDevice->SetPrinterIndex(-1);
  EXPECT_EQ(FDevice->GetPrinterIndex(), IndexOf("Office"));
}

TEST_F(TwoPrinters, CustomSizeIsLimitedAndDuplexNeedsSupport) {
  int width = 3000, height = 400;
  FDevice->SetCustomPaperSize(width, height);
  // Both arguments are passed by reference and come back limited to the printer's extents: 3000
  // comes down to the widest 2159, 400 goes up to the shortest length 1500.
  EXPECT_EQ(width, 2159);
  EXPECT_EQ(height, 1500);
  EXPECT_EQ(FDevice->DevMode()->dmPaperWidth, 2159);
  EXPECT_EQ(FDevice->DevMode()->dmPaperLength, 1500);
  TStringList* papers = FDevice->GetPapers();
  EXPECT_EQ(static_cast<TdxPaperInfo*>(papers->Objects(papers->Count() - 1))->Size(),
            TPoint(2159, 1500));

  ASSERT_TRUE(FDevice->IsDuplexSupported());
  FDevice->SetDuplex(1);
  // The duplex value used here is a position counted from 0, while the DMDUP constants count from
  // 1, so position 1 is stored as DMDUP_VERTICAL, which is 2.
  EXPECT_EQ(FDevice->DevMode()->dmDuplex, DMDUP_VERTICAL);
  FDevice->SetDuplex(7); // out of range: ignored
  EXPECT_EQ(FDevice->GetDuplex(), 1);

  FDevice->SetPrinterIndex(IndexOf("Letters"));
  ASSERT_FALSE(FDevice->IsDuplexSupported());
  // The structure is copied because DevMode points at the device's live one. Comparing it whole
  // shows that neither dmDuplex nor its flag in dmFields was touched.
  DEVMODE before = *FDevice->DevMode();
  FDevice->SetDuplex(2);
  EXPECT_EQ(std::memcmp(&before, FDevice->DevMode(), sizeof(DEVMODE)), 0);

  // A bin already current writes nothing; another one is written with its flag.
  FDevice->SetPrinterIndex(IndexOf("Office"));
  int manual = FDevice->IndexOfBin(DMBIN_MANUAL);
  FDevice->SetBinIndex(manual);
  EXPECT_EQ(FDevice->DevMode()->dmDefaultSource, DMBIN_MANUAL);
  // dmFields tells a driver which members count, so a source written without its flag could be
  // ignored.
  EXPECT_TRUE(FDevice->DevMode()->dmFields & DM_DEFAULTSOURCE);
  EXPECT_EQ(FDevice->GetBinIndex(), manual);
}

TEST_F(TwoPrinters, OrientationChangedDuringAJobShowsFromTheNextPage) {
  FDevice->SetOutputFileName(FDir.File("job.pdf").c_str());
  FDevice->SetTitle("Rapor");
  ASSERT_TRUE(FDevice->SetPaper(DMPAPER_A4));
  ASSERT_GT(FDevice->BeginDoc(), 0);
  EXPECT_TRUE(FDevice->Printing());
  EXPECT_EQ(FDevice->PageNumber(), 1);
  // During a job these setters raise, because the open document already depends on what they would
  // change. Orientation is the exception tested further down.
  EXPECT_THROW(FDevice->BeginDoc(), EdxPrintDevice);
  EXPECT_THROW(FDevice->SetCopies(2), EdxPrintDevice);
  EXPECT_THROW(FDevice->SetPrinterIndex(0), EdxPrintDevice);
  EXPECT_THROW(FDevice->SetDCState(0), EdxPrintDevice);
  // The same canvas pointer is used for both pages, and after EndDoc it is still valid to call but
  // raises instead of drawing.
  TCanvas* canvas = FDevice->GetCanvas();
  canvas->Rectangle(100, 100, 400, 400);
  FDevice->SetOrientation(poLandscape);
  canvas->Rectangle(100, 100, 400, 400); // still the portrait page
  FDevice->NewPage();
  EXPECT_EQ(FDevice->PageNumber(), 2);
  EXPECT_GT(FDevice->GetPageWidth(), FDevice->GetPageHeight());
  canvas->Rectangle(100, 100, 400, 400);
  FDevice->EndDoc();
  EXPECT_FALSE(FDevice->Printing());
  EXPECT_EQ(FDevice->PageNumber(), 0);
  EXPECT_EQ(FDevice->DCState(), 0);
  EXPECT_THROW(canvas->Rectangle(0, 0, 1, 1), EdxPrintDevice);
  // The sizes are in points: 210 mm / 25.4 * 72 is 595 and 297 mm is 842. The swapped second page
  // proves that the new orientation started at NewPage and not earlier.
  EXPECT_EQ(PdfPageSizes(FDir.File("job.pdf"), 1, 2),
            (std::vector<std::string>{"595x842", "842x595"}));
}

TEST_F(TwoPrinters, AbortedJobLeavesNoFile) {
  FDevice->SetOutputFileName(FDir.File("aborted.pdf").c_str());
  ASSERT_GT(FDevice->BeginDoc(), 0);
  FDevice->GetCanvas()->Rectangle(10, 10, 20, 20);
  FDevice->Abort();
  EXPECT_FALSE(FDevice->Printing());
  // Aborted is false again once the abort has finished, so it does not mark the next job.
  EXPECT_FALSE(FDevice->Aborted());
  EXPECT_FALSE(std::filesystem::exists(FDir.File("aborted.pdf")));
}

TEST_F(TwoPrinters, SettingChangesDuringAJobGiveOneRefreshAfterIt) {
  int refreshes = 0;
  struct TCounter : TObject {
    int* Count;
    void Refreshed(TObject*) { ++*Count; }
  } counter;
  counter.Count = &refreshes;
  FDevice->OnRefresh = MakeEvent<&TCounter::Refreshed>(&counter);
  FDevice->SetAutoRefresh(true);
  ASSERT_TRUE(FDevice->SetPaper(DMPAPER_A5));
  FDevice->SetCopies(2);
  FDevice->SetOutputFileName(FDir.File("refresh.pdf").c_str());
  ASSERT_GT(FDevice->BeginDoc(), 0);
  // The messages are posted, not sent, so they wait in the queue until something pumps it. Three
  // of them must still end in one refresh.
  for (int i = 0; i < 3; ++i) PostMessage(FDevice->WindowHandle(), WM_WININICHANGE, 0, 0);
  FDevice->NewPage(); // runs the pending messages: the refresh waits
  PumpPending();
  EXPECT_EQ(refreshes, 0);
  FDevice->EndDoc();
  PumpPending();
  // The refresh is counted after both EndDoc and a pump, so the test holds whichever of the two
  // delivers it.
  EXPECT_EQ(refreshes, 1);
  // The refresh kept the printer and its settings.
  EXPECT_STREQ(FDevice->GetDeviceName(), "Office");
  EXPECT_EQ(CurrentPaper(), DMPAPER_A5);
  EXPECT_EQ(FDevice->GetCopies(), 2);

  // Without AutoRefresh the message is ignored.
  FDevice->SetAutoRefresh(false);
  PostMessage(FDevice->WindowHandle(), WM_WININICHANGE, 0, 0);
  PumpPending();
  EXPECT_EQ(refreshes, 1);
}

TEST_F(TwoPrinters, PropertiesDialogReplacesTheDevModeOnlyWhenConfirmed) {
  // The dialog functions work on this shared device, not on FDevice, so the checks have to read it
  // too.
  TdxPrintDevice* device = GetPrintDevice();
  device->Refresh(); // an earlier suite may have listed another spooler's printers
  ASSERT_GE(device->GetPrinterIndex(), 0);
  bool confirm = false;
  // The hook writes 7 copies whatever it answers. With confirm false the device must still show 1,
  // so the edit cannot have gone straight into its own DEVMODE. confirm is captured by reference,
  // which lets one hook serve both cases.
  SetPrinterPropertiesDialog([&confirm](HWND, const AnsiString&, DEVMODE& Mode) {
    Mode.dmCopies = 7;
    return confirm;
  });
  EXPECT_FALSE(ShowPrinterPropertiesDialog(nullptr));
  EXPECT_EQ(device->GetCopies(), 1);
  confirm = true;
  EXPECT_TRUE(ShowPrinterPropertiesDialog(nullptr));
  EXPECT_EQ(device->GetCopies(), 7);
  // The hook refers to the local variable confirm, so it has to be removed before the test
  // returns.
  SetPrinterPropertiesDialog(nullptr);
  EXPECT_TRUE(IsPrinterAvailable(true));
  TStringList names;
  // The old entry shows that GetPrinterNames replaces the list instead of adding to it: two names
  // remain, not three.
  names.Add("stale");
  GetPrinterNames(&names);
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.IndexOf("stale"), -1);
  // The shared device outlives this test, so its copies are put back.
  device->SetCopies(1);
}

} // namespace
