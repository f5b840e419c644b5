// The spooler, device modes and capabilities against injected printer lists.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "tests/platform/print/PrintFakes.h"

namespace {

std::shared_ptr<TRecordingBackend> Empty() { return std::make_shared<TRecordingBackend>(); }

std::shared_ptr<TRecordingBackend> Several() {
  auto b = std::make_shared<TRecordingBackend>();
  detail::TPrinterRecord office;
  office.Name = "Office";
  office.Uri = "ipp://admin:s3cret@print.example:631/printers/office";
  office.MakeModel = "Test Laser 600";
  office.Info = "Muhasebe yazıcısı";
  office.Jobs = 2;
  office.State = 4;
  detail::TPrinterRecord lab;
  lab.Name = "Laboratuvar Çıktı";
  lab.Uri = "usb://Test/Laser";
  lab.MakeModel = "Test Inkjet";
  lab.IsDefault = true;
  lab.State = 5;
  lab.Reasons = {"media-empty-error", "media-jam-warning"};
  b->List = {office, lab};
  b->List[0].IsNetwork = true;
  b->Caps["Office"] = OfficeCaps();
  b->Caps["Laboratuvar Çıktı"] = OfficeCaps();
  return b;
}

TEST(NoPrinter, EveryQueryAnswersAsWithoutPrinters) {
  TBackendScope scope(Empty());
  DWORD needed = 99, returned = 99;
  EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0,
                           &needed, &returned));
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(returned, 0u);
  EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned));
  EXPECT_EQ(needed, 0u);
  SetLastError(0);
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);

  char device[80] = "x";
  EXPECT_EQ(GetProfileString("windows", "device", "", device, 79), 0u);
  EXPECT_STREQ(device, "");

  HANDLE h;
  EXPECT_FALSE(OpenPrinter("Office", &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(h);
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", nullptr, nullptr, 0), -1);
  for (Word cap : {DC_PAPERS, DC_BINS, DC_COPIES, DC_MAXEXTENT, DC_DUPLEX, DC_COLLATE}) {
    SCOPED_TRACE(cap);
    EXPECT_EQ(DeviceCapabilities("Office", "", cap, nullptr, nullptr), -1);
  }
  EXPECT_FALSE(CreateDC("WINSPOOL", "Office", nullptr, nullptr));
  EXPECT_FALSE(CreateIC("WINSPOOL", "Office", nullptr, nullptr));
  EXPECT_FALSE(ConnectToPrinterDlg(nullptr, 0));
}

TEST(NoPrinter, ThePdfFilePrinterStandsInWhenAllowed) {
  auto b = Empty();
  b->FileWhenEmpty = true;
  TBackendScope scope(b);
  DWORD needed = 0, returned = 0;
  EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  std::vector<Byte> buf(needed);
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
  EXPECT_STREQ(info->pPrinterName, "PDF");
  EXPECT_STREQ(info->pPortName, "FILE:");
  EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  EXPECT_EQ(DeviceCapabilities("PDF", "FILE:", DC_PAPERS, nullptr, nullptr), 5);
}

TEST(Spooler, EnumeratesLevelsTwoAndFiveInOneBuffer) {
  TBackendScope scope(Several());
  DWORD needed = 0, returned = 0;
  SetLastError(0);
  EXPECT_FALSE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_GT(needed, 2 * sizeof(PRINTER_INFO_2));
  // One byte short: refused, and nothing written past the given size.
  std::vector<Byte> buf(needed + 16, 0xAB);
  EXPECT_FALSE(
      EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed - 1, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf[needed - 1], 0xAB);
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  for (size_t i = needed; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xAB);
  auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
  EXPECT_STREQ(info[0].pPrinterName, "Office");
  EXPECT_STREQ(info[0].pDriverName, "Test Laser 600");
  // The password never shows.
  EXPECT_STREQ(info[0].pPortName, "ipp://admin@print.example:631/printers/office");
  EXPECT_EQ(info[0].pComment, AnsiString("Muhasebe yazıcısı"_a));
  EXPECT_EQ(info[0].Attributes & (PRINTER_ATTRIBUTE_DEFAULT | PRINTER_ATTRIBUTE_NETWORK),
            PRINTER_ATTRIBUTE_NETWORK);
  EXPECT_EQ(info[0].cJobs, 2u);
  EXPECT_EQ(info[0].Status, PRINTER_STATUS_PRINTING);
  ASSERT_NE(info[0].pDevMode, nullptr);
  EXPECT_EQ(info[0].pDevMode->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(info[1].pPrinterName, AnsiString("Laboratuvar Çıktı"_a));
  EXPECT_TRUE(info[1].Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  EXPECT_EQ(info[1].Status,
            PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR);

  EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, nullptr, 0, &needed, &returned);
  std::vector<Byte> buf5(needed);
  ASSERT_TRUE(
      EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, buf5.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_5*>(buf5.data())->pPrinterName,
            AnsiString("Laboratuvar Çıktı"_a));

  char device[80];
  GetProfileString("windows", "device", "", device, 79);
  EXPECT_EQ(AnsiString(device), AnsiString("Laboratuvar Çıktı,WINSPOOL,usb://Test/Laser"_a));
  // Cut to the caller's size, terminated.
  char shortBuf[6];
  EXPECT_EQ(GetProfileString("windows", "device", "", shortBuf, sizeof shortBuf), 5u);
  EXPECT_STREQ(shortBuf, "Labor");
}

TEST(Spooler, OpenGetClosePrinter) {
  TBackendScope scope(Several());
  HANDLE h;
  ASSERT_TRUE(OpenPrinter("OFFICE", &h, nullptr)); // names compare ignoring case
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinter(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<Byte> buf(needed + 1000);
  ASSERT_TRUE(GetPrinter(h, 2, buf.data(), DWORD(buf.size()), &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2*>(buf.data());
  EXPECT_STREQ(info->pPrinterName, "Office");
  EXPECT_EQ(info->cJobs, 2u);
  EXPECT_FALSE(GetPrinter(h, 3, buf.data(), DWORD(buf.size()), &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  EXPECT_TRUE(ClosePrinter(h));
  SetStaleHandleAssertions(false);
  EXPECT_FALSE(ClosePrinter(h));
  SetStaleHandleAssertions(true);
}

// The connect dialog hands back the printer it connected: a handle of it; cancelled, or naming a
// printer the list does not hold, no handle. A list that cannot take printers refuses to add one.
TEST(Spooler, TheConnectDialogGivesAHandleOfThePrinterItConnected) {
  TBackendScope scope(Several());
  const struct {
    bool Confirmed;
    const char* Name;
    const char* Opened;
  } cases[] = {{true, "Office", "Office"}, {false, "Office", nullptr}, {true, "Gone", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetConnectPrinterDialog([&c](HWND, AnsiString& Printer) {
      Printer = c.Name;
      return c.Confirmed;
    });
    HANDLE h = ConnectToPrinterDlg(nullptr, 0);
    EXPECT_EQ(h != HANDLE(), c.Opened != nullptr);
    if (!h) continue;
    DWORD needed = 0;
    GetPrinter(h, 2, nullptr, 0, &needed);
    std::vector<Byte> buf(needed);
    ASSERT_TRUE(GetPrinter(h, 2, buf.data(), needed, &needed));
    EXPECT_STREQ(reinterpret_cast<PRINTER_INFO_2*>(buf.data())->pPrinterName, c.Opened);
    ClosePrinter(h);
  }
  SetConnectPrinterDialog(nullptr);
  EXPECT_FALSE(ConnectToPrinterDlg(nullptr, 0));
  EXPECT_FALSE(AddNetworkPrinter("Front", "ipp://print.example/ipp/print"));
  EXPECT_NE(std::string(PrintErrorText().c_str()).find("cannot be added"), std::string::npos);
  EXPECT_FALSE(CanAddNetworkPrinters());
  EXPECT_NE(std::string(PrintErrorText().c_str()).find("cannot be added"), std::string::npos);
  EXPECT_TRUE(FindNetworkPrinters().empty());
}

// The layers above ask whether their dialogs are in place: each hook reads as installed exactly
// while one is set, and an empty one removes it.
TEST(Spooler, EachHookSaysWhetherItIsInstalled) {
  const struct {
    const char* Name;
    std::function<void(bool)> Install;
    std::function<bool()> Installed;
  } hooks[] = {
      {"properties dialog",
       [](bool On) {
         SetPrinterPropertiesDialog(On ? [](HWND, const AnsiString&, DEVMODE&) { return false; }
                                       : std::function<bool(HWND, const AnsiString&, DEVMODE&)>());
       },
       &PrinterPropertiesDialogInstalled},
      {"file prompt",
       [](bool On) {
         SetPrintFilePrompt(On ? [](const AnsiString&, AnsiString&) { return false; }
                               : std::function<bool(const AnsiString&, AnsiString&)>());
       },
       &PrintFilePromptInstalled},
      {"connect dialog",
       [](bool On) {
         SetConnectPrinterDialog(On ? [](HWND, AnsiString&) { return false; }
                                    : std::function<bool(HWND, AnsiString&)>());
       },
       &ConnectPrinterDialogInstalled},
  };
  for (const auto& h : hooks) {
    SCOPED_TRACE(h.Name);
    h.Install(false);
    EXPECT_FALSE(h.Installed());
    h.Install(true);
    EXPECT_TRUE(h.Installed());
    h.Install(false);
    EXPECT_FALSE(h.Installed());
  }
}

TEST(Spooler, StatusBitsFromStateAndReasons) {
  struct {
    const char* Name;
    int State;
    std::vector<std::string> Reasons;
    DWORD Bits;
  } cases[] = {
      {"idle", 3, {}, 0},
      {"printing", 4, {}, PRINTER_STATUS_PRINTING},
      {"paused", 5, {"paused"}, PRINTER_STATUS_PAUSED},
      {"stopped on a fault", 5, {}, PRINTER_STATUS_ERROR},
      {"out of paper", 5, {"media-empty-error"}, PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_ERROR},
      {"jam warning", 3, {"media-jam-warning"}, PRINTER_STATUS_PAPER_JAM},
      {"toner low report", 3, {"toner-low-report"}, PRINTER_STATUS_TONER_LOW},
      {"door", 3, {"door-open-error"}, PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_ERROR},
      {"offline", 5, {"offline-report", "paused"}, PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED},
      {"bin full", 3, {"output-area-full-warning"}, PRINTER_STATUS_OUTPUT_BIN_FULL},
      {"unknown reason", 3, {"something-new"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(detail::StatusBits(c.State, c.Reasons), c.Bits);
  }
}

TEST(Spooler, PasswordsAreRemovedFromUris) {
  struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"ipp://u:p@h:631/q", "ipp://u@h:631/q"},
      {"ipp://h/q?x=a:b@c", "ipp://h/q?x=a:b@c"},
      {"smb://dom;u:p@srv/share", "smb://dom;u@srv/share"},
      {"usb://Test/Laser", "usb://Test/Laser"},
      {"FILE:", "FILE:"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::HidePassword(c.In), c.Out) << c.In;
}

TEST(DeviceCaps, PapersBinsAndLimits) {
  auto b = Several();
  // A medium whose UTF-8 name is longer than the 64-character field.
  b->Caps["Office"].Media.push_back({"custom_long_200x250mm",
                                     std::string("Çok uzun bir kağıt adı ") + std::string(60, 'x'),
                                     20000, 25000, 0, 0, 0, 0});
  // And a tray whose name is longer than the 24-character field.
  b->Caps["Office"].Sources.push_back("large-capacity-feeder-tray-number-seven");
  TBackendScope scope(b);
  int n = DeviceCapabilities("Office", "", DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(n, 5);
  std::vector<Word> ids(n);
  DeviceCapabilities("Office", "", DC_PAPERS, reinterpret_cast<char*>(ids.data()), nullptr);
  EXPECT_EQ(ids[0], DMPAPER_A4);
  EXPECT_EQ(ids[1], DMPAPER_LETTER);
  EXPECT_EQ(ids[2], DMPAPER_A5);
  EXPECT_GE(ids[3], 257);
  EXPECT_GE(ids[4], 257);
  EXPECT_NE(ids[3], ids[4]);
  // Stable: asked again, the same ids.
  std::vector<Word> again(n);
  DeviceCapabilities("Office", "", DC_PAPERS, reinterpret_cast<char*>(again.data()), nullptr);
  EXPECT_EQ(ids, again);

  std::vector<TPoint> sizes(n);
  DeviceCapabilities("Office", "", DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()), nullptr);
  EXPECT_EQ(sizes[0], TPoint(2100, 2970));
  EXPECT_EQ(sizes[1], TPoint(2159, 2794));
  EXPECT_EQ(sizes[3], TPoint(1000, 1500));

  std::vector<char> names(n * 64 + 1, '#');
  DeviceCapabilities("Office", "", DC_PAPERNAMES, names.data(), nullptr);
  EXPECT_STREQ(&names[0], "A4");
  EXPECT_STREQ(&names[64], "Letter");
  EXPECT_STREQ(&names[3 * 64], "Card 100 x 150 mm");
  EXPECT_EQ(AnsiString(&names[4 * 64]).size(), 63u);
  EXPECT_EQ(AnsiString(&names[4 * 64]).substr(0, 5), AnsiString("Çok u"_a));
  EXPECT_EQ(names[n * 64], '#');

  int bins = DeviceCapabilities("Office", "", DC_BINS, nullptr, nullptr);
  ASSERT_EQ(bins, 6);
  std::vector<Word> binIds(bins);
  DeviceCapabilities("Office", "", DC_BINS, reinterpret_cast<char*>(binIds.data()), nullptr);
  EXPECT_EQ(binIds, (std::vector<Word>{DMBIN_AUTO, DMBIN_MANUAL, DMBIN_UPPER, DMBIN_LOWER,
                                       binIds[4], binIds[5]}));
  EXPECT_GE(binIds[4], DMBIN_USER);
  EXPECT_GE(binIds[5], DMBIN_USER);
  EXPECT_NE(binIds[4], binIds[5]);
  std::vector<char> binNames(bins * 24);
  DeviceCapabilities("Office", "", DC_BINNAMES, binNames.data(), nullptr);
  EXPECT_STREQ(&binNames[0], "Automatically Select");
  EXPECT_STREQ(&binNames[3 * 24], "Tray 2");
  EXPECT_STREQ(&binNames[4 * 24], "By pass tray");
  EXPECT_STREQ(&binNames[5 * 24], "Large capacity feeder t");

  EXPECT_EQ(DeviceCapabilities("Office", "", DC_COPIES, nullptr, nullptr), 99);
  EXPECT_EQ(DeviceCapabilities("Office", "", DC_DUPLEX, nullptr, nullptr), 1);
  EXPECT_EQ(DeviceCapabilities("Office", "", DC_COLLATE, nullptr, nullptr), 1);
  int max = DeviceCapabilities("Office", "", DC_MAXEXTENT, nullptr, nullptr);
  int min = DeviceCapabilities("Office", "", DC_MINEXTENT, nullptr, nullptr);
  EXPECT_EQ(max & 0xFFFF, 2159);
  EXPECT_EQ(max >> 16, 2970);
  EXPECT_EQ(min & 0xFFFF, 1000);
  EXPECT_EQ(min >> 16, 1500);
}

TEST(DeviceModes, DefaultsMergeAndPrompt) {
  TBackendScope scope(Several());
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", nullptr, nullptr, 0),
            int(sizeof(DEVMODE)));
  DEVMODE def{};
  ASSERT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", &def, nullptr, DM_OUT_BUFFER), 1);
  EXPECT_STREQ(def.dmDeviceName, "Office");
  EXPECT_EQ(def.dmSize, sizeof(DEVMODE));
  EXPECT_EQ(def.dmFields & (DM_COPIES | DM_ORIENTATION | DM_COLLATE | DM_DUPLEX),
            DM_COPIES | DM_ORIENTATION | DM_COLLATE | DM_DUPLEX);
  EXPECT_EQ(def.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(def.dmPaperWidth, 2100);
  EXPECT_EQ(def.dmCopies, 1);
  EXPECT_EQ(def.dmDefaultSource, DMBIN_AUTO);
  EXPECT_EQ(def.dmPrintQuality, 600);

  // Only the fields flagged are taken, each checked against the printer.
  DEVMODE in = def;
  in.dmFields = DM_COPIES | DM_DEFAULTSOURCE | DM_ORIENTATION;
  in.dmCopies = 500; // more than the printer allows
  in.dmDefaultSource = DMBIN_LOWER;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmPaperSize = DMPAPER_A5; // not flagged
  DEVMODE out{};
  ASSERT_EQ(
      DocumentProperties(nullptr, HANDLE(), "Office", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmCopies, 99);
  EXPECT_EQ(out.dmDefaultSource, DMBIN_LOWER);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  in.dmFields = DM_DEFAULTSOURCE;
  in.dmDefaultSource = DMBIN_ENVELOPE; // a tray the printer lacks
  ASSERT_EQ(
      DocumentProperties(nullptr, HANDLE(), "Office", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmDefaultSource, DMBIN_AUTO);

  // The prompt edits a copy: cancelled, the caller's buffer stays as it was.
  DEVMODE keep = out;
  keep.dmCopies = 7;
  DEVMODE target = keep;
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", &target, &keep,
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            2);
  SetPrinterPropertiesDialog([](HWND, const AnsiString& Printer, DEVMODE& M) {
    EXPECT_EQ(Printer, "Office");
    M.dmCopies = 3;
    return false;
  });
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", &target, &keep,
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            2);
  EXPECT_EQ(target.dmCopies, keep.dmCopies);
  SetPrinterPropertiesDialog([](HWND, const AnsiString&, DEVMODE& M) {
    M.dmCopies = 3;
    M.dmPaperSize = DMPAPER_A5;
    return true;
  });
  keep.dmFields = DM_COPIES;
  EXPECT_EQ(DocumentProperties(nullptr, HANDLE(), "Office", &target, &keep,
                               DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(target.dmCopies, 3);
  EXPECT_EQ(target.dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(target.dmPaperWidth, 1480);
  SetPrinterPropertiesDialog(nullptr);
}

TEST(Spooler, ChangesOfTheListOrTheDefaultCallTheHandler) {
  auto b = Several();
  TBackendScope scope(b);
  int calls = 0;
  SetPrinterChangeHandler([&] { ++calls; });
  CheckPrinterChanges();
  CheckPrinterChanges();
  EXPECT_EQ(calls, 0);
  b->List[0].IsDefault = true;
  b->List[1].IsDefault = false;
  CheckPrinterChanges();
  EXPECT_EQ(calls, 1);
  b->List.pop_back();
  DWORD needed, returned;
  EnumPrinters(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  EXPECT_EQ(calls, 2);
  b->List[0].Jobs = 5; // a job count is no change of the list
  CheckPrinterChanges();
  EXPECT_EQ(calls, 2);
  SetPrinterChangeHandler(nullptr);
}

} // namespace
