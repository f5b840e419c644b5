// The preview window opened by the component printer on the table link: zoom by text, the
// command predicates, the status and margin bars, its registry values, and print jobs that the
// user aborts with Escape or by closing the window (nothing reaches the spooler then).

#include "printing/ui/dxPSPrVw.h"

#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPSPopupMan.h"
#include "tests/printing/ui/DialogSteps.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/PrintServers.h"
#include "tests/support/TestSupport.h"

namespace {

class PreviewWindowTest : public PreviewWindowTestBase<TCustomdxPSPreviewWindow> {
protected:
  AnsiString PanelText(TStatusBar* Bar, int Index) { return Bar->Panels()->Items(Index)->Text(); }
};

TEST_F(PreviewWindowTest, ThePrinterOpensTheWindowOnItsLinkAndPages) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->GetComponentPrinter(), Printer.get());
  ASSERT_GE(Link->GetPageCount(), 3);
  EXPECT_EQ(w->GetPageCount(), Link->GetPageCount());
  EXPECT_EQ(w->ZoomList()->Count(), 13);
  // The default options lack help; the link has no designer, so design is taken away.
  EXPECT_FALSE(w->IsEnabledOption(peoHelp));
  EXPECT_FALSE(w->IsEnabledOption(peoReportDesign));
  EXPECT_TRUE(w->IsEnabledOption(peoPrint));
  EXPECT_FALSE(w->IsVisibleOption(pvoHelp));
  EXPECT_FALSE(w->CanDesign());
  // The page of the link: A4 in tenths of a millimetre, its margins on the preview.
  EXPECT_EQ(w->Preview()->OriginalPageSize(), Link->GetRealPrinterPage()->GetPageSizeLoMetric());
  EXPECT_EQ(w->Preview()->Margins()->Left()->Value(),
            Link->GetRealPrinterPage()->GetMarginsLoMetric().Left);
  EXPECT_FALSE(w->Preview()->Margins()->Gutter()->Visible());
  // Paging moves the link's current page along.
  w->GoToNextPage();
  EXPECT_EQ(w->GetActivePageIndex(), 1);
  EXPECT_EQ(Link->CurrentPage(), 2);
  EXPECT_EQ(PanelText(w->StatusBar(), dxPSPanelPage), "2");
  w->GoToLastPage();
  EXPECT_EQ(Link->CurrentPage(), Link->GetPageCount());
  w->GoToPage(0);
  EXPECT_EQ(Link->CurrentPage(), 1);
  // The page's content is the link's: painted pages are those the preview shows.
  w->Repaint();
  Pump();
  EXPECT_FALSE(w->Preview()->PaintedPages().empty());
  // Closing frees the window and the printer forgets it.
  w->Close();
  Pump();
  EXPECT_EQ(Printer->PreviewWindow(), nullptr);
}

// The page-background command opens the colour palette on the preview's background: a colour
// clicked there becomes the printer page's background, Escape leaves both as they were.
TEST_F(PreviewWindowTest, TheBackgroundCommandPutsThePalettesChoiceOnThePage) {
  using Palette = TdxfmColorPalette;
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  TdxPrinterPage* page = Link->GetRealPrinterPage();
  TDialogSteps<Palette> steps;
  steps.Set({TDialogSteps<Palette>::Do([this](Palette* f) { Click(f->ColorButton(2, 0), 9, 9); })});
  w->DoPageBackground(Point(100, 100));
  EXPECT_TRUE(steps.AllRan());
  EXPECT_EQ(w->Preview()->PageBackground()->Mode(), bmBrush);
  EXPECT_EQ(page->Background()->Mode(), bmBrush);
  EXPECT_EQ(page->Background()->Brush()->Color(), TColor(0x0004FF));
  steps.Set({TDialogSteps<Palette>::Do([this](Palette*) { Press(VK_ESCAPE); })});
  w->DoPageBackground(Point(100, 100));
  EXPECT_TRUE(steps.AllRan());
  EXPECT_EQ(page->Background()->Brush()->Color(), TColor(0x0004FF));
  w->Close();
  Pump();
  TBasedxPSSingleton::ReleaseInstance<TdxPSPopupMenuController>();
}

TEST_F(PreviewWindowTest, ZoomByText) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  const AnsiString sep(1, FormatSettings.DecimalSeparator);
  struct TCase {
    AnsiString Text;
    int Zoom; // 0: not a fixed zoom
    TdxPreviewZoomMode Mode;
    int Across, Down;
  };
  const TCase cases[] = {
      {"150%", 150, pzmNone, 0, 0},
      {"75%%%", 75, pzmNone, 0, 0},
      {"33" + sep + "5", 34, pzmNone, 0, 0},
      {"32" + sep + "5", 32, pzmNone, 0, 0},
      {"1000", 500, pzmNone, 0, 0},
      {"abc", 500, pzmNone, 0, 0}, // the last applied zoom stays
      {"5", 10, pzmNone, 0, 0},
      {"%", 10, pzmNone, 0, 0},
      {"page width", 0, pzmPageWidth, 0, 0},
      {"WHOLE PAGE", 0, pzmPages, 1, 1},
      {"Two Pages", 0, pzmPages, 2, 1},
      {"four pages", 0, pzmPages, 2, 2},
      {"Widen to Source Width", 0, pzmPages, 1, 1},
      {"200%", 200, pzmNone, 0, 0},
  };
  for (const TCase& c : cases) {
    w->SetZoomByText(c.Text);
    TdxPreview* p = w->Preview();
    EXPECT_EQ(p->ZoomMode(), c.Mode) << c.Text.c_str();
    if (c.Zoom) {
      EXPECT_EQ(p->ZoomFactor(), c.Zoom) << c.Text.c_str();
    }
    if (c.Across) {
      EXPECT_EQ(p->PageXCount(), c.Across) << c.Text.c_str();
      EXPECT_EQ(p->PageYCount(), c.Down) << c.Text.c_str();
    }
    EXPECT_EQ(w->LastZoomFactor(), p->ZoomFactor()) << c.Text.c_str();
  }
}

TEST_F(PreviewWindowTest, PredicatesFollowPrintersPagesAndOptions) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->CanPrint());
  EXPECT_TRUE(w->CanPrintDialog());
  EXPECT_TRUE(w->CanPageSetup());
  EXPECT_TRUE(w->CanChangeMargins());
  EXPECT_FALSE(w->CanPrintStyle()) << "no style manager";
  EXPECT_FALSE(w->CanEditAutoText());
  EXPECT_TRUE(w->Preview()->OptionsBehavior().Contains(pobAllowDragMargins));
  // Options taken away.
  w->SetEnableOptions(w->GetEnableOptions() - peoCanChangeMargins - peoPrint);
  EXPECT_FALSE(w->CanChangeMargins());
  EXPECT_FALSE(w->Preview()->OptionsBehavior().Contains(pobAllowDragMargins));
  EXPECT_FALSE(w->CanPrintDialog());
  w->SetEnableOptions(w->GetEnableOptions() + peoPrint);
  w->SetVisibleOptions(w->GetVisibleOptions() - pvoPageSetup);
  EXPECT_FALSE(w->CanPageSetup());
  // No printer installed: the dialog can still be offered, printing at once cannot.
  detail::SetPrintBackend(NoPrintersBackend());
  GetPrintDevice()->Refresh();
  EXPECT_TRUE(w->CanPrintDialog());
  EXPECT_FALSE(w->CanPrint());
}

TEST_F(PreviewWindowTest, AnEmptyReportCannotBePrinted) {
  TCustomdxPSPreviewWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Link->GetPageCount(), 0);
  EXPECT_FALSE(w->CanPrintDialog());
  EXPECT_FALSE(w->CanPrint());
}

TEST_F(PreviewWindowTest, StatusAndMarginBarsShowTheLinkAndItsPage) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  TStatusBar* s = w->StatusBar();
  EXPECT_EQ(PanelText(s, dxPSPanelPageCaption), "Page:");
  EXPECT_EQ(PanelText(s, dxPSPanelOfCaption), "of");
  EXPECT_EQ(PanelText(s, dxPSPanelPagesCaption), "Pages");
  EXPECT_EQ(PanelText(s, dxPSPanelPaperCaption), "Paper Size");
  EXPECT_EQ(PanelText(s, dxPSPanelStatusCaption), "Status");
  EXPECT_EQ(PanelText(s, dxPSPanelPage), "1");
  EXPECT_EQ(PanelText(s, dxPSPanelPageCount), IntToStr(Link->GetPageCount()));
  EXPECT_EQ(PanelText(s, dxPSPanelPaperSize), w->Preview()->GetPageSizeText());
  EXPECT_FALSE(PanelText(s, dxPSPanelPaperSize).empty());
  EXPECT_EQ(PanelText(s, dxPSPanelStatus), "Ready");
  // Every panel is at least as wide as its text.
  for (int i = 0; i < s->Panels()->Count(); ++i) {
    TStatusPanel* p = s->Panels()->Items(i);
    if (!p->Text().empty()) {
      EXPECT_GE(p->Width(), s->Canvas()->TextWidth(p->Text())) << i;
    }
  }
  TStatusBar* m = w->MarginBar();
  ASSERT_EQ(m->Panels()->Count(), 14);
  EXPECT_EQ(PanelText(m, 0), "Margins");
  EXPECT_EQ(PanelText(m, 1), "Left:");
  EXPECT_EQ(PanelText(m, 5), "Right:");
  EXPECT_EQ(PanelText(m, 11), "Footer:");
  TdxPreview* p = w->Preview();
  EXPECT_EQ(PanelText(m, TCustomdxPSPreviewWindow::MarginPanelIndex(pmLeft)),
            p->MarginValueToText(p->Margins()->Left()->Value()));
  // A margin moved on the preview goes to the link's page, in the page's units, and to the bar.
  const int before = Link->GetRealPrinterPage()->Margins()->Top();
  p->Margins()->Top()->SetValue(p->Margins()->Top()->Value() + 100);
  EXPECT_EQ(PanelText(m, TCustomdxPSPreviewWindow::MarginPanelIndex(pmTop)),
            p->MarginValueToText(p->Margins()->Top()->Value()));
  const int expected = p->GetEffectiveMeasurementUnits() == pmuInches
                           ? MulDiv(p->Margins()->Top()->Value(), 1000, 254)
                           : p->Margins()->Top()->Value() * 100;
  EXPECT_EQ(Link->GetRealPrinterPage()->Margins()->Top(), expected);
  EXPECT_NE(Link->GetRealPrinterPage()->Margins()->Top(), before);
  // The bars follow their switches.
  w->SetShowMarginBar(false);
  w->SetShowStatusBar(false);
  EXPECT_FALSE(m->Visible());
  EXPECT_FALSE(s->Visible());
}

// A margin dragged with the mouse: while it moves the bar follows the line; once it is let go
// the bar shows the margin the page now prints with.
TEST_F(PreviewWindowTest, TheMarginBarShowsTheDraggedMarginAsThePagePrintsIt) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  TdxPreview* p = w->Preview();
  p->SetZoomMode(pzmNone);
  p->SetZoomFactor(100);
  Pump();
  TdxPreviewMargin* left = p->Margins()->Left();
  const int before = left->Value();
  const TRect page = p->Pages(p->SelectedPageIndex())->Bounds;
  const TPoint from = p->ClientToScreen(Point(left->ValueToPixel(before), page.Top + 200));
  const int panel = TCustomdxPSPreviewWindow::MarginPanelIndex(pmLeft);
  InjectMouse(from.X, from.Y, TInjectMouse::Move);
  InjectMouse(from.X, from.Y, TInjectMouse::Down);
  InjectMouse(from.X + 20, from.Y, TInjectMouse::Move);
  InjectMouse(from.X + 40, from.Y, TInjectMouse::Move);
  Pump();
  ASSERT_EQ(p->DraggingMargin(), left);
  EXPECT_EQ(PanelText(w->MarginBar(), panel), p->MarginValueToText(left->DisplayValue()));
  InjectMouse(from.X + 40, from.Y, TInjectMouse::Up);
  Pump();
  ASSERT_EQ(p->DraggingMargin(), nullptr);
  // 40 pixels at 100 % on a 96 dpi screen: 10.6 mm further in.
  EXPECT_NEAR(left->Value() - before, 106, 1);
  TdxPrinterPage* printed = Link->GetRealPrinterPage();
  const int lometric = p->GetEffectiveMeasurementUnits() == pmuInches
                           ? MulDiv(printed->Margins()->Left(), 254, 1000)
                           : printed->Margins()->Left() / 100;
  EXPECT_EQ(lometric, left->Value());
  EXPECT_EQ(PanelText(w->MarginBar(), panel), p->MarginValueToText(lometric));
}

TEST_F(PreviewWindowTest, MarginsOutsideThePrintableAreaAreReported) {
  // A printer whose paper keeps 30 mm unprintable on every side.
  Spooler = std::make_shared<TRecordingPrinter>(150, 3000);
  detail::SetPrintBackend(Spooler);
  GetPrintDevice()->Refresh();
  Link->GetRealPrinterPage()->Margins()->SetLeft(5000);
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Link->GetRealPrinterPage()->MarginsInPrintableArea());
  EXPECT_EQ(PanelText(w->StatusBar(), dxPSPanelStatus),
            "One or more margins are set outside the printable area of the page");
}

TEST_F(PreviewWindowTest, BarsMarginsAndZoomAreStoredAndReadBack) {
  GetPSEngine()->SetRunTimeRegistryPath("Software\\Tests\\PreviewWindow");
  TScopeExit noPath([] { GetPSEngine()->SetRunTimeRegistryPath(""); });
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ShowMarginBar());
  EXPECT_TRUE(w->ShowStatusBar());
  w->SetShowMarginBar(false);
  w->SetShowMargins(false);
  w->SetZoomByText("75%");
  Printer->DestroyPreviewWindow();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(
        "Software\\Tests\\PreviewWindow\\FormLayouts\\CustomdxPSPreviewWindow"));
    EXPECT_FALSE(reg.ReadBool("MarginBar"));
    EXPECT_TRUE(reg.ReadBool("StatusBar"));
  }
  w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->ShowMarginBar());
  EXPECT_FALSE(w->MarginBar()->Visible());
  EXPECT_TRUE(w->ShowStatusBar());
  EXPECT_FALSE(w->ShowMargins());
  EXPECT_FALSE(w->Preview()->OptionsView().Contains(povMargins));
  EXPECT_EQ(w->GetZoomFactor(), 75) << "the zoom position is kept";
  // Without keeping the zoom position the page set-up puts it back to 100 %.
  w->SetSaveZoomPosition(false);
  w->ApplyPageSetup();
  EXPECT_EQ(w->GetZoomFactor(), 100);
  // A stored zoom step of any size comes through the preview's bounds: zooming in reaches the
  // largest factor instead of wrapping around to the smallest.
  Printer->DestroyPreviewWindow();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(
        "Software\\Tests\\PreviewWindow\\FormLayouts\\CustomdxPSPreviewWindow\\PreviewControl",
        false));
    reg.WriteInteger("ZoomStep", 0x7FFFFFFF);
  }
  w = Open(120);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Preview()->ZoomStep(), w->Preview()->MaxZoomFactor());
  w->Preview()->ZoomIn();
  EXPECT_EQ(w->GetZoomFactor(), w->Preview()->MaxZoomFactor());
  // A window state that names none leaves the window as it is.
  w->SetWindowState(77);
  EXPECT_EQ(w->WindowState(), wsNormal);
}

// With no registry path in the printing engine (as the program's printers have none) the window
// still keeps its place, size and state, under the printing system's own root, and nothing
// else of its layout. It opens again as it was left: moved and sized, then maximised.
TEST_F(PreviewWindowTest, ThePlacementIsStoredWithoutAnEngineRegistryPath) {
  TempDir home;
  ConfigHomeScope config(home.Path());
  ASSERT_TRUE(GetPSEngine()->GetRegistryPath().empty());
  const AnsiString key =
      AnsiString(PreviewPlacementRoot) + "\\FormLayouts\\CustomdxPSPreviewWindow";
  const auto reopen = [&] {
    Printer->Preview(false);
    auto* w = dynamic_cast<TCustomdxPSPreviewWindow*>(Printer->PreviewWindow());
    Pump();
    return w;
  };
  TCustomdxPSPreviewWindow* w = Open(120, 700, 500);
  ASSERT_NE(w, nullptr);
  w->SetBounds(120, 80, 640, 420);
  w->SetShowMarginBar(false);
  Printer->DestroyPreviewWindow();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadInteger("Left"), 120);
    EXPECT_EQ(reg.ReadInteger("Top"), 80);
    EXPECT_EQ(reg.ReadInteger("Width"), 640);
    EXPECT_EQ(reg.ReadInteger("Height"), 420);
    EXPECT_EQ(reg.ReadInteger("WindowState"), 0);
    EXPECT_FALSE(reg.ValueExists("MarginBar")) << "only the placement";
    EXPECT_FALSE(reg.KeyExists("PreviewControl"));
  }
  w = reopen();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BoundsRect(), Bounds(120, 80, 640, 420));
  EXPECT_TRUE(w->ShowMarginBar()) << "the bars are not stored without the engine's path";
  w->SetWindowState(wsMaximized);
  Pump();
  Printer->DestroyPreviewWindow();
  w = reopen();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->WindowState(), wsMaximized);
  w->SetWindowState(wsNormal);
  Pump();
  // The size it had before it was maximised is kept for its restored window.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(key));
  EXPECT_EQ(reg.ReadInteger("Width"), 640);
  Printer->DestroyPreviewWindow();
}

TEST_F(PreviewWindowTest, CommandsAreRefusedWhilePrinting) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  GetPrintDevice()->SetOutputFileName(Dir.File("out.pdf").c_str());
  int pages = 0;
  TLambdaEvent<void(TObject*, TBasedxReportLink*, int)> page;
  page.Fn = [&](TObject*, TBasedxReportLink*, int) {
    ++pages;
    EXPECT_TRUE(w->IsPrinting());
    EXPECT_FALSE(w->CanPrintDialog());
    EXPECT_FALSE(w->CanPrint());
    EXPECT_FALSE(w->CanPageSetup());
    EXPECT_FALSE(w->CanChangeMargins());
    EXPECT_FALSE(w->Preview()->OptionsBehavior().Contains(pobAllowDragMargins));
    EXPECT_TRUE(w->ProgressBar()->Parent() == w->StatusBar());
    EXPECT_EQ(w->StatusBar()->Panels()->Count(), 11);
  };
  Printer->OnNewPage = page.Event();
  w->DoPrint(false);
  // Every page after the first starts with a new page.
  EXPECT_EQ(pages, Link->GetPageCount() - 1);
  EXPECT_EQ(w->ProgressBar()->Parent(), nullptr);
  EXPECT_EQ(w->StatusBar()->Panels()->Count(), 10);
  Pump();
  EXPECT_EQ(PanelText(w->StatusBar(), dxPSPanelStatus), "Ready");
  EXPECT_TRUE(w->CanPrint());
  EXPECT_EQ(PdfPageCount(Dir.File("out.pdf")), Link->GetPageCount());
}

TEST_F(PreviewWindowTest, EscapeWhilePrintingAbortsTheJob) {
  TCustomdxPSPreviewWindow* w = Open(200);
  ASSERT_NE(w, nullptr);
  ASSERT_GE(Link->GetPageCount(), 4);
  int pages = 0;
  TLambdaEvent<void(TObject*, TBasedxReportLink*, int)> page;
  page.Fn = [&](TObject*, TBasedxReportLink*, int) {
    // The key arrives while the first page is printed.
    if (++pages == 1) PostMessage(w->Preview()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  Printer->OnNewPage = page.Event();
  w->DoPrint(false);
  EXPECT_LT(pages, Link->GetPageCount() - 1);
  EXPECT_TRUE(Spooler->Jobs.empty()) << "an aborted job is never sent";
  EXPECT_FALSE(w->IsPrinting());
  EXPECT_EQ(Printer->PreviewWindow(), w) << "Escape keeps the window";
  // The next job runs to its end.
  page.Fn = nullptr;
  Printer->OnNewPage = nullptr;
  w->DoPrint(false);
  ASSERT_EQ(Spooler->Jobs.size(), 1u);
}

TEST_F(PreviewWindowTest, ClosingWhilePrintingAsksAndAbortsOrKeepsPrinting) {
  TCustomdxPSPreviewWindow* w = Open(200);
  ASSERT_NE(w, nullptr);
  std::vector<AnsiString> asked;
  TModalResult answer = mrNo;
  SetDialogScript([&](const TDialogRequest& R) {
    asked.push_back(R.Text);
    return answer;
  });
  TScopeExit noScript([] { SetDialogScript(nullptr); });
  int pages = 0;
  TLambdaEvent<void(TObject*, TBasedxReportLink*, int)> page;
  page.Fn = [&](TObject*, TBasedxReportLink*, int) {
    if (++pages == 1) PostMessage(w->Handle(), WM_CLOSE, 0, 0);
  };
  Printer->OnNewPage = page.Event();
  // No: the window stays and the job is printed whole.
  w->DoPrint(false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Abort printing ?");
  EXPECT_EQ(pages, Link->GetPageCount() - 1);
  EXPECT_EQ(Spooler->Jobs.size(), 1u);
  Pump();
  EXPECT_EQ(Printer->PreviewWindow(), w);
  // Yes: the job stops after the current page, nothing is sent, and the window closes once the
  // print command has returned.
  answer = mrYes;
  pages = 0;
  w->DoPrint(false);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_LT(pages, Link->GetPageCount() - 1);
  EXPECT_EQ(Spooler->Jobs.size(), 1u);
  EXPECT_TRUE(w->CloseAfterAbort());
  Pump();
  EXPECT_EQ(Printer->PreviewWindow(), nullptr);
}

TEST_F(PreviewWindowTest, PageSetupOpensOnTheAskedTabAndItsPrintButtonPrints) {
  TCustomdxPSPreviewWindow* w = Open(120);
  ASSERT_NE(w, nullptr);
  auto savedSetup = dxPSDialogs().ExecutePageSetupDialog;
  auto savedPrint = dxPSDialogs().ExecutePrintDialog;
  TScopeExit restore([=] {
    dxPSDialogs().ExecutePageSetupDialog = savedSetup;
    dxPSDialogs().ExecutePrintDialog = savedPrint;
  });
  static TdxPageSetupDlgData seen;
  static bool pressPrint;
  static int printDialogs;
  printDialogs = 0;
  dxPSDialogs().ExecutePageSetupDialog = [](TdxPageSetupDlgData& Data) {
    seen = Data;
    // The dialog widens the left margin and, when asked, presses Print.
    Data.PrintStyle->PrinterPage()->Margins()->SetLeft(
        Data.PrintStyle->PrinterPage()->Margins()->Left() * 2);
    Data.PrintClicked = pressPrint;
    return true;
  };
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData&, const AnsiString&) {
    ++printDialogs;
    return false;
  };
  const int left = w->Preview()->Margins()->Left()->Value();
  pressPrint = false;
  w->DoPageSetup(1);
  EXPECT_EQ(seen.ActivePageIndex, 1);
  EXPECT_FALSE(seen.ShowPreviewButton) << "the preview is open already";
  EXPECT_TRUE(seen.ShowPrintButton);
  EXPECT_EQ(w->Preview()->Margins()->Left()->Value(), 2 * left) << "the accepted page is shown";
  EXPECT_EQ(printDialogs, 0);
  // The margin bar's double click opens the margins tab; Print in the dialog runs the print
  // dialog.
  pressPrint = true;
  w->MarginBar()->OnDblClick()(w->MarginBar());
  EXPECT_EQ(seen.ActivePageIndex, 1);
  EXPECT_EQ(printDialogs, 1);
  // Without pages there is nothing to print: no print button.
  Printer->DestroyPreviewWindow();
  w = Open(0);
  ASSERT_NE(w, nullptr);
  w->DoPageSetup(0);
  EXPECT_EQ(seen.ActivePageIndex, 0);
  EXPECT_FALSE(seen.ShowPrintButton);
}

} // namespace
