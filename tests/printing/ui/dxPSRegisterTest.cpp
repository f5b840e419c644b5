// The printing dialogs' registration: every entry the report engine calls is filled by one
// explicit call, and the PDF-file printer that stands in when there is no printer at all asks
// for its file through a save dialog.

#include "printing/ui/dxPSRegister.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PSControlsTestSupport.h"
#include "PrintingDialogsCheck.h"
#include "platform/forms/Dialogs.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxCompositionDsgn.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/PrintServers.h"

namespace {

// Checks that one registration call fills the dialog table and hooks the report engine uses, and
// that printing without a printer goes to a PDF file picked in a save dialog. The registration
// test empties and refills state shared by the whole process, so it restores that state on leaving
// its scope. The no-printer tests swap in a backend without queues, refresh the print device, and
// answer the save dialog from a script. Their teardown puts backend, scripts and HOME back for the
// tests that follow.
class PrintingDialogsRegistration : public PSControlsTest {};

TEST_F(PrintingDialogsRegistration, OneCallFillsEveryEntryTheEngineCallsAndTheFilePrompt) {
  const TdxPSDialogs saved = dxPSDialogs();
  const auto composition = TdxReportLinkClass::Of<TdxCompositionReportLink>();
  const auto designer = TdxReportLinkDesignerClass::Of<TdxfmCompositionDesignWindow>();
  TScopeExit restore([saved] {
    // The copy restores the table's entries. Registering again is still needed, because the test
    // ends with the composition designer taken out.
    dxPSDialogs() = saved;
    RegisterPrintingDialogs();
  });
  // Nothing registered: the check names every entry and hook, and the file printer does not ask.
  UnregisterPrintingDialogs();
  EXPECT_EQ(UnregisteredPrintingDialogs().size(), 16u);
  EXPECT_EQ(PrintFilePromptAskedFor("Rapor"), "(no prompt)");

  RegisterPrintingDialogs();
  RegisterPrintingDialogs(); // again: nothing twice
  EXPECT_EQ(UnregisteredPrintingDialogs(), std::vector<std::string>{});
  EXPECT_EQ(PrintFilePromptAskedFor("Rapor"), "Rapor");
  EXPECT_EQ(PrintFilePromptAskedFor("Aylik/Rapor"), "Aylik_Rapor") << "a name, never a path";
  EXPECT_EQ(PrintFilePromptAskedFor(""), "Untitled") << "a document without a name";
  // A single removal shows whether the two calls above registered the designer once: a second copy
  // would still be there, and the check would then report nothing.
  dxPSUnregisterReportLink(composition, nullptr, designer);
  EXPECT_EQ(UnregisteredPrintingDialogs(), std::vector<std::string>{"composition designer"})
      << "the designer was registered once";
}

// No printer at all: the report goes to the PDF file the user names in the save dialog; a
// cancelled dialog prints nothing and says nothing.
class NoPrinterTest : public PSControlsTest {
protected:
  // With an empty printer list the device falls back on its PDF-file printer, whose port reads
  // "FILE:".
  class TNoQueues : public detail::TPrintBackend {
  public:
    std::vector<detail::TPrinterRecord> Printers() override { return {}; }
    bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
    int Submit(const detail::TPrintJob&) override { return 0; }
  };
  std::unique_ptr<TdxComponentPrinter> Printer;
  TTableReportLink* Link = nullptr;
  std::string OldHome;

  void SetUp() override {
    PSControlsTest::SetUp();
    if (const char* home = std::getenv("HOME")) OldHome = home;
    // The save dialog offers a path under HOME, so the suggested name falls in the test's own
    // directory, which the cancel test also searches for stray PDF files.
    setenv("HOME", Dir.Path().c_str(), 1);
    detail::SetPrintBackend(std::make_shared<TNoQueues>());
    GetPrintDevice()->Refresh();
    Printer = std::make_unique<TdxComponentPrinter>(nullptr);
    Printer->SetPrintTitle("Tüketim"_a);
    Link = new TTableReportLink;
    Link->SetColumns(4, 80);
    Link->SetRows(120, 20);
    Printer->AddLink(Link);
    // Empties the record of shown dialogs, so that the later checks for none count only what
    // printing itself shows.
    TakeShownDialogs();
  }
  void TearDown() override {
    Printer.reset();
    SetFileDialogScript(nullptr);
    SetDialogScript(nullptr);
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
    setenv("HOME", OldHome.c_str(), 1);
    PSControlsTest::TearDown();
  }
};

TEST_F(NoPrinterTest, TheReportIsSavedAsThePdfFileTheUserNames) {
  ASSERT_EQ(AnsiString(GetPrintDevice()->GetPort()), "FILE:") << "the PDF-file printer stands in";
  const std::string chosen = Dir.File("rapor");
  TOpenDialog* asked = nullptr;
  AnsiString offered;
  SetFileDialogScript([&](TOpenDialog* Dialog, AnsiString& Name) {
    asked = Dialog;
    offered = Name;
    EXPECT_TRUE(Dialog->IsSaveDialog());
    EXPECT_EQ(Dialog->Title(), "Save Print Output As");
    EXPECT_EQ(Dialog->DefaultExt(), "pdf");
    // The name goes back without an extension: "rapor" is expected on disk as "rapor.pdf",
    // completed from the dialog's default extension.
    Name = chosen;
    return true;
  });
  ASSERT_TRUE(Printer->Print(false, nullptr, Link));
  ASSERT_NE(asked, nullptr) << "the save dialog was shown";
  EXPECT_EQ(offered, AnsiString(Dir.File("")) + "Tüketim"_a) << "named after the document, at home";
  ASSERT_TRUE(std::filesystem::exists(chosen + ".pdf"));
  EXPECT_EQ(PdfPageCount(chosen + ".pdf"), Link->GetPageCount());
  EXPECT_TRUE(TakeShownDialogs().empty());
}

TEST_F(NoPrinterTest, ACancelledSaveDialogPrintsNothingAndSaysNothing) {
  int asked = 0;
  SetFileDialogScript([&](TOpenDialog*, AnsiString&) {
    ++asked;
    return false;
  });
  Printer->Print(false, nullptr, Link);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(TakeShownDialogs().empty()) << "no message after the user's own cancel";
  // A cancel must not leave the device in the middle of a print job.
  EXPECT_FALSE(GetPrintDevice()->Printing());
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
    EXPECT_NE(e.path().extension(), ".pdf") << e.path();
}

} // namespace
