// The standard preview form: registered at start-up, its commands enabled by the report's pages
// and by a running print job, the toolbar's print buttons, the widen and shrink commands, the
// zoom box, and the toolbar's look stored in the registry.

#include "printing/ui/dxPSPrVwStd.h"

#include <gtest/gtest.h>

#include "PreviewWindowTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Registry.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/ui/dxPSZoomBox.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/PrintServers.h"

namespace {

// Opens the standard preview form on a report of a chosen number of rows, works its buttons, menu
// items and event handlers, and compares what follows with the link, the preview, the printed PDF
// or the registry. The row count sets the number of pages, and the pages decide which commands are
// enabled. Tests that swap a dialog hook or set the engine's registry path put it back through a
// scope guard, since both reach beyond the form.
class StdPreviewTest : public PreviewWindowTestBase<TdxfmStdPreview> {};

// Uses no fixture and opens no window, so the form's class has to be registered before any test
// code runs.
TEST(StdPreviewRegistration, TheFormIsThePrintersPreviewFromTheStart) {
  EXPECT_EQ(GetPreviewWindowClass().Class(), TdxfmStdPreview::StaticClass());
}

TEST_F(StdPreviewTest, CommandsFollowThePageCount) {
  struct TCase {
    int Rows, Pages;
    bool TwoPages, FourPages, PageBox;
  };
  // The row counts lie on both sides of each limit: one page allows no multi-page zoom, three
  // pages allow two side by side but not four, and four pages allow both. The page number box
  // needs more than one page.
  const TCase cases[] = {
      {10, 1, false, false, false}, {120, 3, true, false, true}, {160, 4, true, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pages);
    TdxfmStdPreview* f = Open(c.Rows);
    ASSERT_NE(f, nullptr);
    // The expected flags hold only for this page count, so a change in the layout of the rows
    // stops the test here instead of showing up as wrongly enabled buttons.
    ASSERT_EQ(Link->GetPageCount(), c.Pages);
    EXPECT_EQ(f->tbTwoPage->Enabled(), c.TwoPages);
    EXPECT_EQ(f->miZoomTwoPages->Enabled(), c.TwoPages);
    // Entries 10 and 11 of the zoom box obey the same limits as the two-page and four-page buttons
    // and menu items.
    EXPECT_EQ(f->cbxPredefinedZoom->ItemEnabled(10), c.TwoPages);
    EXPECT_EQ(f->tbFourPage->Enabled(), c.FourPages);
    EXPECT_EQ(f->miZoomFourPages->Enabled(), c.FourPages);
    EXPECT_EQ(f->cbxPredefinedZoom->ItemEnabled(11), c.FourPages);
    EXPECT_EQ(f->seActivePage->Enabled(), c.PageBox);
    // On the first page: back is refused, forward only with more pages.
    EXPECT_FALSE(f->tbGotoFirstPage->Enabled());
    EXPECT_FALSE(f->tbGotoPrevPage->Enabled());
    EXPECT_FALSE(f->miGoToPrevPage->Enabled());
    EXPECT_EQ(f->tbGotoNextPage->Enabled(), c.Pages > 1);
    EXPECT_EQ(f->tbGotoLastPage->Enabled(), c.Pages > 1);
    EXPECT_EQ(f->miGoToLastPage->Enabled(), c.Pages > 1);
    EXPECT_TRUE(f->tbPercent100->Enabled());
    EXPECT_TRUE(f->tbPrint->Enabled());
    EXPECT_TRUE(f->tbPrintDialog->Enabled());
    EXPECT_TRUE(f->tbClose->Enabled());
    // Design and help are off by default; no style manager: a plain page set-up button.
    EXPECT_FALSE(f->tbReportDesigner->Enabled());
    EXPECT_FALSE(f->tbHelp->Visible());
    EXPECT_EQ(f->tbPageSetup->Style(), tbsButton);
    EXPECT_FALSE(f->miFilePrintStyles->Visible());
    // Going to the last page turns the paging buttons round: back becomes possible and forward is
    // refused. The box counts pages from 1, so with three pages it shows 3.
    if (c.Pages > 1) {
      f->tbGotoLastPage->Click();
      EXPECT_TRUE(f->tbGotoPrevPage->Enabled());
      EXPECT_FALSE(f->tbGotoNextPage->Enabled());
      EXPECT_EQ(f->seActivePage->AsInteger(), c.Pages);
    } else {
      // With a single page the disabled box holds -1, not page 1.
      EXPECT_EQ(f->seActivePage->AsInteger(), -1);
    }
    Printer->DestroyPreviewWindow();
  }
}

// No menu of the form starts or ends with a separator or shows two in a row, whatever the items
// hidden for the link (no style manager: no auto text; no expandable details: no empty pages).
TEST_F(StdPreviewTest, MenusShowNoEmptyRows) {
  TdxfmStdPreview* f = Open(10);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->miFormatAutoText->Visible());
  TMenuItem* items = f->MainMenu1->Items();
  for (int m = 0; m < items->Count(); ++m) {
    TMenuItem* menu = items->Items(m);
    SCOPED_TRACE(menu->Caption());
    // Only visible items are collected, so two separators with nothing but hidden items between
    // them become neighbours here, just as the user would see them.
    std::vector<TMenuItem*> shown;
    for (int i = 0; i < menu->Count(); ++i)
      if (menu->Items(i)->Visible()) shown.push_back(menu->Items(i));
    // A menu with no visible items has no first or last entry, and calling front or back on an
    // empty vector is undefined.
    if (shown.empty()) continue;
    EXPECT_FALSE(shown.front()->IsLine()) << "starts with a separator";
    EXPECT_FALSE(shown.back()->IsLine()) << "ends with a separator";
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_FALSE(shown[i]->IsLine() && shown[i - 1]->IsLine()) << "two separators at " << i;
  }
  Printer->DestroyPreviewWindow();
}

TEST_F(StdPreviewTest, WhilePrintingTheCommandsThatWouldDisturbTheJobAreOff) {
  TdxfmStdPreview* f = Open(120);
  ASSERT_NE(f, nullptr);
  GetPrintDevice()->SetOutputFileName(Dir.File("out.pdf").c_str());
  // Counts the calls of the event. The expectations inside it would pass unnoticed if it never
  // ran, so the count is checked after the job.
  int checked = 0;
  TLambdaEvent<void(TObject*, TBasedxReportLink*, int)> page;
  // The states are read from inside the running job, because by the time Click returns the
  // commands are enabled again. The 120 rows make three pages, and the event comes for each page
  // after the first, so it runs twice.
  page.Fn = [&](TObject*, TBasedxReportLink*, int) {
    ++checked;
    for (TControl* c :
         std::initializer_list<TControl*>{f->tbPrint, f->tbPrintDialog, f->tbPageSetup, f->tbClose,
                                          f->tbPageBackground, f->tbShrinkToPageWidth})
      EXPECT_FALSE(c->Enabled()) << c->Name().c_str();
    EXPECT_FALSE(f->miFileExit->Enabled());
    EXPECT_FALSE(f->miFilePrint->Enabled());
    EXPECT_FALSE(f->miViewPageHeaders->Enabled());
    EXPECT_TRUE(f->tbPercent100->Enabled()) << "zooming does not disturb the job";
  };
  Printer->OnNewPage = page.Event();
  f->tbPrint->Click();
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(f->tbPrint->Enabled());
  EXPECT_TRUE(f->tbClose->Enabled());
  EXPECT_EQ(PdfPageCount(Dir.File("out.pdf")), Link->GetPageCount());
}

TEST_F(StdPreviewTest, ThePrintButtonPrintsAtOnceAndTheOthersAskFirst) {
  TdxfmStdPreview* f = Open(120);
  ASSERT_NE(f, nullptr);
  GetPrintDevice()->SetOutputFileName(Dir.File("out.pdf").c_str());
  auto saved = dxPSDialogs().ExecutePrintDialog;
  // The hook is shared by the whole program. The guard stands before the replacement so that the
  // saved dialog returns however the test ends.
  TScopeExit restore([saved] { dxPSDialogs().ExecutePrintDialog = saved; });
  // The replacement captures nothing and therefore needs a static counter. It is set to zero in a
  // separate statement because a static initialiser runs only once, even when the test is repeated
  // in one process.
  static int asked;
  asked = 0;
  // Answering false stands for a cancelled dialog, so the count alone shows that the user was
  // asked.
  dxPSDialogs().ExecutePrintDialog = [](TdxPrintDialogData&, const AnsiString&) {
    ++asked;
    return false;
  };
  f->tbPrint->Click();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(PdfPageCount(Dir.File("out.pdf")), Link->GetPageCount());
  f->tbPrintDialog->Click();
  EXPECT_EQ(asked, 1);
  f->miFilePrint->Click();
  EXPECT_EQ(asked, 2);
}

TEST_F(StdPreviewTest, WidenOnTheToolbarTogglesShrinkingWhileTheMenuZoomsToThePageGrid) {
  TdxfmStdPreview* f = Open(120);
  ASSERT_NE(f, nullptr);
  const bool shrink = Link->GetShrinkToPageWidth();
  // The toolbar button flips the link's shrink setting, and the shrink button and menu item must
  // show the new value. A second click brings back the value saved above.
  f->tbWidenToSourceWidth->Click();
  EXPECT_NE(Link->GetShrinkToPageWidth(), shrink);
  EXPECT_EQ(f->tbShrinkToPageWidth->Down(), Link->GetShrinkToPageWidth());
  EXPECT_EQ(f->miFormatShrinkToPageWidth->Checked(), Link->GetShrinkToPageWidth());
  f->tbWidenToSourceWidth->Click();
  EXPECT_EQ(Link->GetShrinkToPageWidth(), shrink);
  // The menu item of the same name leaves the shrink setting alone and only zooms, showing as many
  // pages across as the report is wide.
  f->miZoomWidenToSourceWidth->Click();
  EXPECT_EQ(Link->GetShrinkToPageWidth(), shrink);
  EXPECT_EQ(f->Preview()->ZoomMode(), pzmPages);
  int across = 0, down = 0;
  Link->GetPageDimensions(across, down);
  EXPECT_EQ(f->Preview()->PageXCount(), across);
  // The zoom buttons.
  f->tbPageWidth->Click();
  EXPECT_EQ(f->Preview()->ZoomMode(), pzmPageWidth);
  f->tbFourPage->Click();
  EXPECT_EQ(f->Preview()->ZoomMode(), pzmPages);
  EXPECT_EQ(f->Preview()->PageXCount(), 2);
  EXPECT_EQ(f->Preview()->PageYCount(), 2);
  f->tbPercent100->Click();
  EXPECT_EQ(f->GetZoomFactor(), 100);
  EXPECT_EQ(f->cbxPredefinedZoom->Text(), "100%");
}

TEST_F(StdPreviewTest, TheZoomBoxTakesWhatWasTypedAndShowsTheZoom) {
  TdxfmStdPreview* f = Open(120);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->cbxPredefinedZoom->Items()->Count(), 13);
  EXPECT_EQ(f->cbxPredefinedZoom->ItemImageIndex(3), 5);
  EXPECT_EQ(f->cbxPredefinedZoom->ItemImageIndex(12), 11);
  EXPECT_EQ(f->cbxPredefinedZoom->ItemImageIndex(0), -1);
  // Extra percent signs are accepted: "150%%" zooms to 150 and the box is rewritten as "150%".
  f->cbxPredefinedZoom->SetText("150%%");
  f->cbxPredefinedZoomClick(f->cbxPredefinedZoom);
  EXPECT_EQ(f->GetZoomFactor(), 150);
  EXPECT_EQ(f->cbxPredefinedZoom->Text(), "150%");
  // Text that gives no zoom changes nothing, and the box goes back to the zoom in force, still
  // 150.
  f->cbxPredefinedZoom->SetText("nonsense");
  f->cbxPredefinedZoomClick(f->cbxPredefinedZoom);
  EXPECT_EQ(f->GetZoomFactor(), 150);
  EXPECT_EQ(f->cbxPredefinedZoom->Text(), "150%");
  // The page number box goes to the typed page.
  f->seActivePage->SetValue(3);
  // The Enter key makes the form act on the number in the box. The box counts from 1 and the page
  // index from 0, so 3 leads to index 2.
  char enter = '\r';
  f->seKeyPress(f->seActivePage, enter);
  EXPECT_EQ(f->GetActivePageIndex(), 2);
}

TEST_F(StdPreviewTest, TheToolbarLookIsStoredAndReadBack) {
  GetPSEngine()->SetRunTimeRegistryPath("Software\\Tests\\StdPreview");
  TScopeExit noPath([] { GetPSEngine()->SetRunTimeRegistryPath(""); });
  TdxfmStdPreview* f = Open(120);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->FlatButtons());
  EXPECT_FALSE(f->LargeButtons());
  EXPECT_EQ(f->ToolBar->Height(), 38);
  // Each handler flips its own setting, so both end up opposite to the defaults checked above.
  // Large buttons raise the bar from 38 to 54 and widen the zoom box together with its panel.
  f->pmiLargeBtnsClick(f->pmiLargeBtns);
  f->pmiFlatBtnsClick(f->pmiFlatBtns);
  EXPECT_TRUE(f->LargeButtons());
  EXPECT_FALSE(f->FlatButtons());
  EXPECT_EQ(f->ToolBar->Height(), 54);
  EXPECT_EQ(f->ToolBar->ButtonWidth(), 40);
  EXPECT_EQ(f->pnlZoomCbx->Width(), 160);
  EXPECT_EQ(f->cbxPredefinedZoom->Width(), 160);
  // The popup handler runs first, as it would when the menu opens, and the check marks are read
  // after it.
  f->pmToolBarPopup(f->pmToolBar);
  EXPECT_TRUE(f->pmiLargeBtns->Checked());
  EXPECT_FALSE(f->pmiFlatBtns->Checked());
  f->SetShowStatusBar(false);
  f->Close();
  // The window is gone only after the pending messages have been handled, and its values are read
  // from the registry after that.
  Pump();
  ASSERT_EQ(Printer->PreviewWindow(), nullptr);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Tests\\StdPreview\\FormLayouts\\dxfmStdPreview"));
    // All three stored values differ from what a new form starts with, so defaults written by
    // mistake would not pass.
    EXPECT_TRUE(reg.ReadBool("LargeBtns"));
    EXPECT_FALSE(reg.ReadBool("FlatCtrls"));
    EXPECT_FALSE(reg.ReadBool("StatusBar"));
  }
  f = Open(120);
  ASSERT_NE(f, nullptr);
  // A second form must take up the stored look by itself. The toolbar, the status bar and the menu
  // mark are checked as well as the settings, to show that the values were applied and not merely
  // read.
  EXPECT_TRUE(f->LargeButtons());
  EXPECT_FALSE(f->FlatButtons());
  EXPECT_FALSE(f->ToolBar->Flat());
  EXPECT_EQ(f->ToolBar->Height(), 54);
  EXPECT_FALSE(f->StatusBar()->Visible());
  EXPECT_FALSE(f->miViewStatusBar->Checked());
}

} // namespace
