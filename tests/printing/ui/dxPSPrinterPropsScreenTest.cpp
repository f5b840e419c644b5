// The printer's properties on a real display, as a user reaches them: the component printer's
// print dialog shown through the SDL2 backend on a private X server, "Properties..." clicked,
// the sides, colour, tray and quality chosen from their lists with the keyboard and two copies
// typed, OK, Print; then the job the private IPP printer received carries the choices.

#include <gtest/gtest.h>

#include <filesystem>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "PreviewTestSupport.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPSPrinterProps.h"
#include "printing/ui/dxPrnDlg.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/PrintServers.h"
#include "tests/support/PrivateDisplay.h"

namespace {

std::string DataPath(const char* Name) {
  return std::filesystem::absolute(std::string("data/") + Name).string();
}

class PrinterPropertiesScreenTest : public PSControlsTest {};

TEST_F(PrinterPropertiesScreenTest, ChosenFromThePrintDialogAndCarriedByTheJob) {
  TIppPrinter ipp;
  ASSERT_TRUE(ipp.Start("Duplex", DataPath("duplex.conf")));
  TPrivateDisplay display(1024, 768); // the size of the headless screen dialogs are centred on
  if (!display.Start()) return;
  detail::TPrinterRecord duplex;
  duplex.Name = "Duplex";
  duplex.Uri = ipp.Uri();
  duplex.IsDefault = true;
  detail::SetPrintBackend(detail::CupsBackend({duplex}));
  GetPrintDevice()->Refresh();
  TScopeExit restore([] {
    SetPrinterPropertiesDialog(nullptr);
    TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  });
  RegisterPrintDialog();

  const auto clickOn = [&display](TControl* C) {
    display.ClickAt(C, Point(C->Width() / 2, C->Height() / 2));
  };
  using P = TDialogSteps<TdxfmPrintDialog>;
  using R = TDialogSteps<TdxfmPrinterProperties>;
  // Each list opened with a click, the way walked with the arrow keys, Enter; the value the
  // device mode takes, and what the job says of it.
  const struct {
    TComboBox* TdxfmPrinterProperties::*Combo;
    const char* Keys;
    short Value;
    const char* Job;
  } choices[] = {
      {&TdxfmPrinterProperties::cbxSides, "Down Return", DMDUP_HORIZONTAL,
       "sides (keyword) = two-sided-short-edge"},
      {&TdxfmPrinterProperties::cbxColor, "Up Return", DMCOLOR_MONOCHROME,
       "print-color-mode (keyword) = monochrome"},
      {&TdxfmPrinterProperties::cbxPaperSource, "Down Return", DMBIN_LOWER, "media-source=tray-2"},
      {&TdxfmPrinterProperties::cbxQuality, "Up Up Return", DMRES_DRAFT,
       "print-quality (enum) = draft"},
  };
  const auto propertiesShown = [] { return R::Dialog() != nullptr; };
  std::vector<P::TStep> steps = {
      P::Do([&display](TdxfmPrintDialog* f) {
        display.ExpectShowsCapture(f->Handle(), "the print dialog");
      }),
      P::Do([clickOn](TdxfmPrintDialog* f) { clickOn(f->btnProperties); }), propertiesShown,
      R::Do([&display](TdxfmPrinterProperties* f) {
        EXPECT_EQ(f->Caption(), "Duplex Properties");
        // The printer's defaults: two-sided on the long edge, colour, tray 1, high quality.
        EXPECT_EQ(f->cbxSides->Text(), "Two-sided (long edge)");
        EXPECT_EQ(f->cbxColor->Text(), "Color");
        EXPECT_EQ(f->cbxPaperSource->Text(), "Tray 1");
        EXPECT_EQ(f->cbxQuality->Text(), "High");
        ExpectShownLikeCaptureAndGolden(display.X, f->Handle(), "printer_properties.png");
      })};
  for (const auto& c : choices) {
    steps.push_back(R::Do([&c, clickOn, &display](TdxfmPrinterProperties* f) {
      clickOn(f->*c.Combo);
      display.Keys(c.Keys);
    }));
    steps.push_back([&c] {
      TdxfmPrinterProperties* f = R::Dialog();
      return f && f->ChosenValue(f->*c.Combo) == c.Value && !(f->*c.Combo)->DroppedDown();
    });
  }
  // Two copies typed over the one shown; the print dialog shows them once OK is clicked.
  steps.push_back(R::Do([clickOn, &display](TdxfmPrinterProperties* f) {
    clickOn(f->seCopies);
    display.Keys("ctrl+a");
    display.Type("2");
  }));
  steps.push_back([] {
    TdxfmPrinterProperties* f = R::Dialog();
    return f && f->seCopies->AsInteger() == 2;
  });
  steps.push_back(R::Do([clickOn](TdxfmPrinterProperties* f) { clickOn(f->btnOK); }));
  steps.push_back([] {
    TdxfmPrintDialog* f = P::Dialog();
    return !R::Dialog() && f && f->btnCancel->Caption() == "Close";
  });
  steps.push_back(P::Do([clickOn](TdxfmPrintDialog* f) {
    EXPECT_EQ(f->seCopies->AsInteger(), 2);
    clickOn(f->btnOK);
  }));
  P dialogSteps;
  dialogSteps.Set(steps, 60);
  TdxComponentPrinter printer;
  auto* link = new TTableReportLink;
  link->SetRows(30, 20);
  link->PrinterPage()->SetDMPaper(DMPAPER_A4);
  printer.AddLink(link);
  printer.SetPrintTitle("Özellikler"_a);
  ASSERT_TRUE(printer.Print(true));
  EXPECT_TRUE(dialogSteps.AllRan());

  const std::string jobs =
      RunCommand("ipptool -t '" + ipp.Uri() + "' '" + DataPath("get-job-settings.test") + "' 2>&1");
  EXPECT_NE(jobs.find("job-name (nameWithoutLanguage) = Özellikler"), std::string::npos) << jobs;
  for (const auto& c : choices) EXPECT_NE(jobs.find(c.Job), std::string::npos) << jobs;
  // The report's own paper.
  EXPECT_NE(jobs.find("media-size-name=iso_a4_210x297mm"), std::string::npos) << jobs;
}

} // namespace
