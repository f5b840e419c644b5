#pragma once
// What the component printer's suites share: a table link that records the pages it paints,
// and a fixture that puts one recording printer behind the print device.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPrnDev.h"
#include "tests/printing/engine/FakePrinter.h"
#include "tests/printing/engine/TableReportLink.h"

class TRecordingLink : public TTableReportLink {
public:
  // Pages one above another (one 500-pixel row each, taller than half a page) and, with
  // Columns 2, two pages across.
  explicit TRecordingLink(int Pages = 5, int Columns = 1) {
    // Sized by the page's content area in screen pixels: a row is 0.6 of its height, so each
    // page holds one (breaking before rows); three columns are 1.8 of its width across two pages,
    // or 0.6 on one.
    const TRect content = GetRealPrinterPage()->GetContentRectLoMetric();
    const int ppi = GetScreenPixelsPerInch();
    SetRows(Pages, MulDiv(content.Height(), ppi, 254) * 6 / 10);
    SetColumns(3, MulDiv(content.Width(), ppi, 254) * (Columns > 1 ? 6 : 2) / 10);
  }
  // A page break may come before any row, so that each page holds one row.
  void AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>&,
                         std::vector<int>& Vert) override {
    TdxReportCell* body = Cells->Cells();
    for (int i = 1; i < body->GetCellCount(); ++i) Vert.push_back(body->GetCell(i)->Top());
  }
  void PaintPage(TCanvas* Canvas, const TRect& PageRect, int Zoom, int CompositionPageIndex,
                 int PageIndex) override {
    if (FailAt == int(Painted.size())) throw Exception("paint failed");
    Painted.push_back(PageIndex);
    Rects.push_back(PageRect);
    TTableReportLink::PaintPage(Canvas, PageRect, Zoom, CompositionPageIndex, PageIndex);
  }
  std::vector<int> Painted;
  std::vector<TRect> Rects;
  int FailAt = -1; // the paint that raises
};

// Handlers of the printer's events: each appends "name" or "name:value" to Log; the hooks run
// inside the handlers, and the busy and error handlers answer Done.
class TPrinterEvents : public TObject {
public:
  std::vector<std::string> Log;
  std::function<void()> NewPageHook, ModalHook;
  bool Done = true;
  void Attach(TCustomdxComponentPrinter& P) {
    P.OnNewPage = MakeEvent<&TPrinterEvents::NewPage>(this);
    P.OnStartPrint = MakeEvent<&TPrinterEvents::StartPrint>(this);
    P.OnEndPrint = TdxReportLinkEvent::Bind<&TPrinterEvents::EndPrint>(this);
    P.OnPrintDeviceBusy = MakeEvent<&TPrinterEvents::Busy>(this);
    P.OnPrintDeviceError = MakeEvent<&TPrinterEvents::Error>(this);
    P.OnStartGenerateReport = TdxReportLinkEvent::Bind<&TPrinterEvents::StartGenerate>(this);
    P.OnEndGenerateReport = TdxReportLinkEvent::Bind<&TPrinterEvents::EndGenerate>(this);
    P.OnBeforePreview = TdxReportLinkEvent::Bind<&TPrinterEvents::BeforePreview>(this);
    P.OnAfterPreview = TdxReportLinkEvent::Bind<&TPrinterEvents::AfterPreview>(this);
    P.OnChangeCurrentLink = MakeEvent<&TPrinterEvents::ChangeCurrentLink>(this);
    P.OnDeleteReportLink = TdxReportLinkEvent::Bind<&TPrinterEvents::DeleteLink>(this);
    P.OnChangeComponent = TdxReportLinkEvent::Bind<&TPrinterEvents::ChangeComponent>(this);
  }
  void NewPage(TObject*, TBasedxReportLink*, int Index) {
    Log.push_back("new:" + std::to_string(Index));
    if (NewPageHook) NewPageHook();
  }
  void StartPrint(TObject*, TBasedxReportLink*, int Count) {
    Log.push_back("start:" + std::to_string(Count));
  }
  void EndPrint(TObject*, TBasedxReportLink*) { Log.push_back("end"); }
  void Busy(TObject*, bool& D) {
    Log.push_back("busy");
    D = Done;
  }
  void Error(TObject*, bool& D) {
    Log.push_back("error");
    D = Done;
  }
  void StartGenerate(TObject*, TBasedxReportLink*) { Log.push_back("generate"); }
  void EndGenerate(TObject*, TBasedxReportLink*) { Log.push_back("generated"); }
  void BeforePreview(TObject*, TBasedxReportLink*) { Log.push_back("before preview"); }
  void AfterPreview(TObject*, TBasedxReportLink*) { Log.push_back("after preview"); }
  void ChangeCurrentLink(TObject*) { Log.push_back("current"); }
  void DeleteLink(TObject*, TBasedxReportLink*) { Log.push_back("delete"); }
  void ChangeComponent(TObject*, TBasedxReportLink*) { Log.push_back("component"); }
  void StyleBefore(TObject*) { Log.push_back("style before"); }
  void StyleAfter(TObject*) { Log.push_back("style after"); }
  int Count(const std::string& Entry) const {
    return int(std::count(Log.begin(), Log.end(), Entry));
  }
  // The entries starting with Prefix.
  std::vector<std::string> Only(const std::string& Prefix) const {
    std::vector<std::string> out;
    for (const std::string& e : Log)
      if (e.rfind(Prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

class PrinterTest : public ::testing::Test {
protected:
  void SetUp() override { Install(std::make_shared<TRecordingPrinter>()); }
  void TearDown() override {
    SetDialogScript(nullptr);
    TakeShownDialogs();
    GetPrintDevice()->SetOutputFileName("");
    // A printer a test took away is not the next test's to ask about.
    GetPrintDevice()->ConfirmPrinter();
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  }
  void Install(std::shared_ptr<TRecordingPrinter> Backend) {
    FBackend = Backend;
    detail::SetPrintBackend(Backend);
    GetPrintDevice()->Refresh();
  }
  // A link of the printer (which owns it), built.
  TRecordingLink* AddLink(int Pages = 5, int Columns = 1) {
    auto* link = new TRecordingLink(Pages, Columns);
    FPrinter.AddLink(link);
    link->RebuildReport();
    return link;
  }
  std::shared_ptr<TRecordingPrinter> FBackend;
  TPrinterEvents FEvents; // outlives the printer, which fires events as it frees its links
  TdxComponentPrinter FPrinter;
};
