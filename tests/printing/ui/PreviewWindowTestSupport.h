#pragma once
// Fixture of the preview window suites: a recording printer (or none) as the spooler, a
// component printer with the table link (50 rows of 10 columns a page on A4 at its defaults),
// and the window the printer opens through the registered preview window class.

#include <memory>

#include "PSControlsTestSupport.h"
#include "platform/print/Print_internal.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/printing/engine/TableReportLink.h"

template <class TWindow> class PreviewWindowTestBase : public PSControlsTest {
protected:
  std::shared_ptr<TRecordingPrinter> Spooler = std::make_shared<TRecordingPrinter>(150);
  std::unique_ptr<TdxComponentPrinter> Printer;
  TTableReportLink* Link = nullptr;
  bool FRegistered = false;

  void SetUp() override {
    PSControlsTest::SetUp();
    detail::SetPrintBackend(Spooler);
    GetPrintDevice()->Refresh();
    // The standard form is registered from the start: that registration stays.
    FRegistered = GetPreviewWindowClass() != TdxPreviewWindowClass::Of<TWindow>();
    if (FRegistered) RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TWindow>());
    Printer = std::make_unique<TdxComponentPrinter>(nullptr);
    Link = new TTableReportLink;
    Link->SetColumns(10, 60);
    Printer->AddLink(Link);
  }
  void TearDown() override {
    Printer.reset();
    if (FRegistered) UnregisterPreviewWindowClass(TdxPreviewWindowClass::Of<TWindow>());
    GetPrintDevice()->SetOutputFileName("");
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
    PSControlsTest::TearDown();
  }
  // Rows rows of 20 pixels (about 50 a page), shown in a non-modal preview of W x H.
  TWindow* Open(int Rows, int W = 900, int H = 640) {
    Link->SetRows(Rows, 20);
    Printer->Preview(false);
    auto* w = dynamic_cast<TWindow*>(Printer->PreviewWindow());
    if (w) {
      w->SetBounds(10, 10, W, H);
      Pump();
    }
    return w;
  }
};
