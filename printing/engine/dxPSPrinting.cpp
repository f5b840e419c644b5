// The component printer's printing: the print dialog path, the preparation of a link, page
// ranges and the print loop.
//
// Call flow: Print -> (ShowPrintDialog ->) PrintAll / PrintPageRanges -> PrintPages -> the page
// order (dxPSPrintOrder) -> BeginPrinting -> the device's document -> PrintOnePage per page ->
// PrintPage -> the link's PaintPage -> EndPrinting.

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSEdgePatterns.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPrnDev.h"

// ---------------------------------------------------------------------------------------------
// The print dialog

bool TCustomdxComponentPrinter::Print(bool ShowDialog, TdxPrintDialogData* Data,
                                      TBasedxReportLink* Link) {
  Link = ResolveLink(Link);
  if (!Link) return false;
  FJobNotDone = false;
  // The printer in use went away: another stands in, which the user has not chosen, so the
  // job asks with the dialog rather than going there.
  if (!ShowDialog && !GetPrintDevice()->LostPrinter().empty()) ShowDialog = true;
  if (ShowDialog) {
    bool result = false;
    ShowPrintDialog(Link, Data, result);
    return result && !FJobNotDone;
  }
  PrepareLinkForPrint(Link);
  TScopeExit unprepare([this, Link] { UnprepareLinkForPrint(Link); });
  if (Link->GetPageCount() == 0) return false;
  if (Data)
    return PrintPageRanges(Data->Pages, TdxPageNumbers(Data->PageNums), Link, Data->Collate,
                           Data->Copies) &&
           !FJobNotDone;
  PrintAll(pnAll, 1, Link, false);
  return !FJobNotDone;
}

void TCustomdxComponentPrinter::ShowPrintDialog(TBasedxReportLink* Link, TdxPrintDialogData* Data,
                                                bool& Result) {
  auto execute = RequireDialog(dxPSDialogs().ExecutePrintDialog, "Print");
  // The dialog offers the printers as they are now: one that came (back) is listed, and one that
  // went or a print server that cannot be reached is told instead of a dialog of stale entries.
  TdxPrintDevice* device = GetPrintDevice();
  if (!device->Printing() && !device->PrepareJob()) {
    FJobNotDone = true;
    PrintDeviceError();
    Result = false;
    return;
  }
  FState |= cpsPrintDialog;
  FPrintDialogLink = Link;
  bool preview = false;
  {
    TScopeExit clear([this] {
      FState &= ~cpsPrintDialog;
      FPrintDialogLink = nullptr;
      FPrintAll = false;
    });
    TdxPrintDialogData fresh;
    if (!Data) {
      Data = &fresh;
      const int pages = Link->GetPageCount();
      fresh.PageCount = pages;
      fresh.MaxRange = pages > 0 ? pages : -1;
      fresh.PageRangeEnabled = pages > 0 ? 1 : 0;
      fresh.PrintToFile = FPrintToFile;
      fresh.FileList = FPrintFileHistory.get();
      if (!IsDesigning() &&
          (!FPreviewWindow || FPreviewOptions->VisibleOptions().Contains(pvoPrintStyles)))
        fresh.StyleManager = Link->StyleManager();
      fresh.OnPageSetup = MakeEvent<&TCustomdxComponentPrinter::PrintDialogPageSetup>(this);
      // A shown preview is not offered again from the dialog.
      if (FPreviewWindow) fresh.ButtonsVisible &= ~(1 << 2);
    }
    Result = execute(*Data, LoadResString(&sdxPrintDialogCaption));
    if (!Result) return;
    // The printer the dialog shows is the one chosen.
    device->ConfirmPrinter();
    FPrintToFile = Data->PrintToFile;
    if (Data->FileList && Data->FileList != FPrintFileHistory.get())
      FPrintFileHistory->Assign(Data->FileList);
    preview = Data->PreviewPressed;
    if (!preview) {
      // A job not sent to a file goes to the printer, whatever an earlier job chose.
      GetPrintDevice()->SetOutputFileName(Data->PrintToFile ? Data->FileName : AnsiString());
      FPrintAll = Data->PageRange == 0;
      const TdxPageNumbers numbers = TdxPageNumbers(std::max(0, std::min(Data->PageNums, 2)));
      if (Data->PageRange == 0) {
        PrintAll(numbers, Data->Copies, Link, Data->Collate);
      } else {
        const AnsiString ranges =
            Data->PageRange == 1 ? IntToStr(Link->CurrentPage()) : Data->Pages;
        PrintPageRanges(ranges, numbers, Link, Data->Collate, Data->Copies);
      }
    }
  }
  if (preview) Preview(true, Link);
}

void TCustomdxComponentPrinter::PrintDialogPageSetup(TObject*, bool& Done) {
  // The page set-up of the link being printed, without its own Print and Preview buttons (the
  // print dialog is open); a shown preview of that link follows what was accepted.
  TBasedxReportLink* link = FPrintDialogLink ? FPrintDialogLink : FCurrentLink;
  Done = link && link->PageSetup(nullptr, nullptr, 0);
  if (!Done || !FPreviewWindow || link != FCurrentLink) return;
  link->CalculateRenderInfo();
  FPreviewWindow->ApplyPageSetup();
  FPreviewWindow->InvalidateContent();
  FPreviewWindow->UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Preparing a link

void TCustomdxComponentPrinter::PrepareLinkForPrint(TBasedxReportLink* Link) {
  if (!Link ||
      std::find(FPreparedLinks.begin(), FPreparedLinks.end(), Link) != FPreparedLinks.end())
    return;
  if (Link->DataProviderPresent()) {
    if (!FPreviewWindow &&
        (IsDesigning() || FOptions.Contains(cpoAutoRebuildBeforePrint) || Link->RebuildNeeded()))
      RebuildReport(Link);
    else if (FAutoUpdateDateTime) Link->SetDateTime(Now());
  }
  FPreparedLinks.push_back(Link);
}

void TCustomdxComponentPrinter::UnprepareLinkForPrint(TBasedxReportLink* Link) {
  auto it = std::find(FPreparedLinks.begin(), FPreparedLinks.end(), Link);
  if (it != FPreparedLinks.end()) FPreparedLinks.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Page ranges

void TCustomdxComponentPrinter::PrintAll(TdxPageNumbers PageNumbers, int Copies,
                                         TBasedxReportLink* Link, bool Collate) {
  Link = ResolveLink(Link);
  if (!Link) return;
  PrepareLinkForPrint(Link);
  TScopeExit unprepare([this, Link] { UnprepareLinkForPrint(Link); });
  const int pages = Link->GetPageCount();
  if (pages == 0) return;
  const bool wasAll = FPrintAll;
  FPrintAll = true;
  TScopeExit restore([this, wasAll] { FPrintAll = wasAll; });
  PrintPageRanges("1-" + IntToStr(pages), PageNumbers, Link, Collate, Copies);
}

bool TCustomdxComponentPrinter::PrintPageRanges(const AnsiString& Ranges,
                                                TdxPageNumbers PageNumbers, TBasedxReportLink* Link,
                                                bool Collate, int Copies) {
  Link = ResolveLink(Link);
  if (!Link) return false;
  PrepareLinkForPrint(Link);
  TScopeExit unprepare([this, Link] { UnprepareLinkForPrint(Link); });
  std::vector<int> pages;
  if (!dxPSParsePrintPages(Ranges, Link->GetPageCount(), pages)) return false;
  PrintPages(pages, Link, Collate, Copies, PageNumbers);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The print loop

void TCustomdxComponentPrinter::PrintPages(const std::vector<int>& Pages, TBasedxReportLink* Link,
                                           bool Collate, int Copies, TdxPageNumbers PageNumbers) {
  Link = ResolveLink(Link);
  if (!Link) return;
  TScopeExit unprepare([this, Link] { UnprepareLinkForPrint(Link); });
  if (!Link->DataProviderPresent()) return;
  PrepareLinkForPrint(Link);

  TdxPrintOrderRequest request;
  request.Pages = Pages;
  request.PageCount = Link->GetPageCount();
  request.Copies = Copies;
  request.Collate = Collate;
  request.PageNumbers = PageNumbers;
  request.DownThenOver = Link->GetRealPrinterPage()->PageOrder() == poDownThenOver;
  Link->GetPageDimensions(request.ColCount, request.RowCount);
  request.PrintAll = FPrintAll;
  const std::vector<int> order = dxPSPrintOrder(request);
  // Nothing to print starts no document and fires no event.
  if (order.empty()) return;

  TdxPrintDevice* device = GetPrintDevice();
  FJobNotDone = false;
  if (device->Printing()) {
    FJobNotDone = true;
    PrintDeviceBusy();
    return;
  }
  // The printer list as it is now: a printer that came back is used, one that went is reported.
  if (!device->PrepareJob()) {
    FJobNotDone = true;
    PrintDeviceError();
    return;
  }
  if (!Link->CheckMargins()) return;

  Link->NotifyStyleBeforePrinting();
  FState |= cpsPrinting;
  TScopeExit after([this, Link] {
    EndPrinting();
    FState &= ~cpsPrinting;
    Link->NotifyStyleAfterPrinting();
  });
  bool started = false, finished = false;
  try {
    BeginPrinting(Link);
    AnsiString title;
    DoGetPrintTitle(Link, title);
    // A job without a title of its own is named after the report: its title, else the link's
    // caption (the spooler would call it "Untitled").
    if (Trim(title).empty() && Link->ReportTitle()) title = Trim(Link->ReportTitle()->Text());
    if (title.empty()) title = Trim(Link->Caption());
    std::replace_if(
        title.begin(), title.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
    device->SetTitle(title);
    if (device->BeginDoc() <= 0) {
      // Only a file prompt the user cancelled is no failure.
      FJobNotDone = true;
      if (!device->Cancelled()) PrintDeviceError();
      return;
    }
    started = true;
    DoStartPrint(Link, int(order.size()));
    int sent = 0;
    for (int index : order) {
      if (FAbortPrinting) break;
      PrintOnePage(Link, index, sent);
    }
    if (FAbortPrinting) device->Abort();
    else device->EndDoc();
    finished = true;
  } catch (const Exception&) {
    // A failed job is dropped, never sent half done, and is no finished job.
    if (device->Printing()) {
      try {
        device->Abort();
      } catch (const Exception&) {
        if (ApplicationHandleException) ApplicationHandleException(this);
      }
    }
    FJobNotDone = true;
    PrintDeviceError();
  }
  if (finished) DoEndPrint(Link);
  else if (started) EndPrintJob(Link);
}

void TCustomdxComponentPrinter::BeginPrinting(TBasedxReportLink* Link) {
  TdxPrintDevice* device = GetPrintDevice();
  // The colour and tray the printer is set to come back after the job, which the page's
  // shading and tray may change.
  FSavedColor = device->GetColor();
  FSavedBin = device->GetBinIndex();
  FSettingsSaved = true;
  // The loop makes the copies and collates them itself.
  FCopiesSaved = FCollateSaved = false;
  if (device->GetCopies() > 1) {
    FSavedCopies = device->GetCopies();
    FCopiesSaved = true;
    device->SetCopies(1);
  }
  if (device->GetCollate()) {
    FSavedCollate = true;
    FCollateSaved = true;
    device->SetCollate(false);
  }
  TdxPrinterPage* page = Link->GetRealPrinterPage();
  page->ApplyToPrintDevice();
  // The job's pages are the link's paper: a printer without it, or a size of the link's own,
  // takes the paper by its size (the custom size when the printer has none of it).
  const TPoint size = page->GetPageSizeLoMetric();
  device->SetPaperOrSize(page->DMPaper(), size.X, size.Y);
  GetEdgePatternFactory()->ResetPrintItems();
  GetFillPatternFactory()->ResetPrintItems();
}

void TCustomdxComponentPrinter::EndPrinting() {
  TdxPrintDevice* device = GetPrintDevice();
  if (device->Printing()) return;
  if (FCopiesSaved) device->SetCopies(FSavedCopies);
  if (FCollateSaved) device->SetCollate(FSavedCollate);
  if (FSettingsSaved) {
    device->SetColor(FSavedColor);
    device->SetBinIndex(FSavedBin);
  }
  FCopiesSaved = FCollateSaved = FSettingsSaved = false;
}

void TCustomdxComponentPrinter::PrintOnePage(TBasedxReportLink* Link, int PageIndex, int& Sent) {
  if (Sent > 0) {
    DoNewPage(Link, Sent);
    GetPrintDevice()->NewPage();
  }
  if (Application && Application->Terminated()) FAbortPrinting = true;
  if (!FAbortPrinting) PrintPage(Link, PageIndex);
  ++Sent;
}

// The paper's rectangle in the context's coordinates, whose origin is the printable area's
// corner: the paper starts the unprintable offset before it and ends its physical size after
// that, so a printer with uneven margins does not stretch the page.
void TCustomdxComponentPrinter::PrintPage(TBasedxReportLink* Link, int PageIndex) {
  if (FAbortPrinting) return;
  TdxPrintDevice* device = GetPrintDevice();
  TCanvas* canvas = device->GetCanvas();
  HDC dc = canvas->Handle();
  const int ox = device->GetPhysicalOffset(0), oy = device->GetPhysicalOffset(1);
  const TRect paper(-ox, -oy, GetDeviceCaps(dc, PHYSICALWIDTH) - ox,
                    GetDeviceCaps(dc, PHYSICALHEIGHT) - oy);
  Link->PaintPage(canvas, paper, 100, PageIndex, PageIndex);
}
