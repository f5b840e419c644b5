/*
 * Runs the print preview window, which joins a page preview control to a component printer and its
 * current report link. The controls are built once in AfterConstruction, or earlier on demand;
 * SetComponentPrinter then attaches the preview's events and copies the printer page into the
 * preview. User changes travel back the other way: preview events write margins, background and
 * current page to the page or link, after which UpdateControls brings both bars up to date. Build
 * and print jobs report through subscribers, which drive a progress bar placed inside the status
 * bar. A close requested during a job is refused and the job aborted; FCloseAfterAbort remembers
 * the request.
 */
#include "printing/ui/dxPSPrVw.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSEvnt.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/ui/dxPSColorPalette.h"
#include "printing/ui/dxPSOptionsDlg.h"
#include "printing/ui/dxPSPageChooser.h"
#include "printing/ui/dxPSZoomDlg.h"

IMPLEMENT_CLASS_FACTORY(TCustomdxPSPreviewWindow, TBasedxPreviewWindow)

RESOURCESTRING(sdxPVPageWidth, "Page Width")
RESOURCESTRING(sdxPVWholePage, "Whole Page")
RESOURCESTRING(sdxPVTwoPages, "Two Pages")
RESOURCESTRING(sdxPVFourPages, "Four Pages")
RESOURCESTRING(sdxPVWidenToSourceWidth, "Widen to Source Width")
RESOURCESTRING(sdxPVPages, "Pages")
RESOURCESTRING(sdxPVPaperSize, "Paper Size")
RESOURCESTRING(sdxPVStatus, "Status")
RESOURCESTRING(sdxPVReady, "Ready")
RESOURCESTRING(sdxPVMargins, "&Margins")
RESOURCESTRING(sdxPVLeft, "&Left:")
RESOURCESTRING(sdxPVTop, "&Top:")
RESOURCESTRING(sdxPVRight, "Ri&ght:")
RESOURCESTRING(sdxPVBottom, "&Bottom:")
RESOURCESTRING(sdxPVHeader, "H&eader:")
RESOURCESTRING(sdxPVFooter, "Foote&r:")
RESOURCESTRING(sdxPVOutsideMargins,
               "One or more margins are set outside the printable area of the page")
RESOURCESTRING(sdxPVAbortPrinting, "Abort printing ?")
RESOURCESTRING(sdxPVDblClickForPaperSize, "Double Click for Change Paper Size")

namespace {

// Messages the window posts to itself, so that the work in Dispatch runs after the call that
// posted them has returned: the first comes from DoShow, the second from HideProgressBar.
constexpr UINT WM_PREVIEWSHOWN = WM_USER + 1;
constexpr UINT WM_PROGRESSREMOVED = WM_USER + 2;

// Whether the pointer is over the paper-size panel of a status bar: one flag for all windows.
bool GInsidePaperPanel = false;

// The zoom list keeps each percentage in the object slot of its string. The pointer is just a
// number in disguise and must not be dereferenced; ZoomValue turns it back.
TObject* ZoomObject(int Value) { return reinterpret_cast<TObject*>(intptr_t(Value)); }
int ZoomValue(TObject* Object) { return int(reinterpret_cast<intptr_t>(Object)); }

// A caption without its accelerator mark ("&&" stands for one "&").
AnsiString StripHotKey(const AnsiString& Text) {
  std::string out;
  const std::string s = Text.c_str();
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips the mark and lets the next character be copied, so "Ri&ght:" becomes "Right:" and "&&"
    // leaves one "&". A mark at the very end has nothing after it and is dropped.
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    else if (s[i] == '&') continue;
    out += s[i];
  }
  return AnsiString(out.c_str());
}

// Measures on the canvas of a temporary bitmap, so a bar's texts can be measured without using the
// bar's own canvas or window.
int TextWidthIn(TFont* Font, const AnsiString& Text) {
  TBitmap b;
  b.Canvas()->SetFont(Font);
  return b.Canvas()->TextWidth(Text);
}

int TextHeightIn(TFont* Font, const AnsiString& Text) {
  TBitmap b;
  b.Canvas()->SetFont(Font);
  return b.Canvas()->TextHeight(Text);
}

// Owner selects between the two kinds of panel on the bars: a lowered one painted by
// DrawStatusPanel for values, and a flat text panel for captions.
TStatusPanel* AddPanel(TStatusBar* Bar, const AnsiString& Text, TAlignment Alignment, bool Owner,
                       int Width) {
  TStatusPanel* p = Bar->Panels()->Add();
  p->SetAlignment(Alignment);
  p->SetStyle(Owner ? psOwnerDraw : psText);
  p->SetBevel(Owner ? pbLowered : pbNone);
  p->SetText(Text);
  p->SetWidth(Width);
  return p;
}

// The margin kinds shown on the margin bar, with their value panels.
constexpr TdxPreviewMarginType BarMargins[] = {pmLeft,   pmTop,    pmRight,
                                               pmBottom, pmHeader, pmFooter};

} // namespace

TCustomdxPSPreviewWindow::TCustomdxPSPreviewWindow(TComponent* AOwner)
    : TBasedxPreviewWindow(AOwner, 0),
      FEnableOptions{peoCanChangeMargins, peoPageBackground, peoPageSetup,
                     peoPreferences,      peoPrint,          peoReportDesign},
      FVisibleOptions{pvoPageBackground, pvoPageSetup,    pvoPreferences,
                      pvoPrint,          pvoReportDesign, pvoPrintStyles},
      FZoomList(std::make_unique<TStringList>()),
      FProgressBar(std::make_unique<TProgressBar>(nullptr)) {
  // The form sees keys before the focused preview does, which KeyDown needs to catch Escape during
  // a print job.
  SetKeyPreview(true);
}

// The subscribers go first, so no job event reaches a window that is half destroyed. The progress
// bar has no owner and belongs to its smart pointer; it leaves the status bar here so that the bar
// no longer refers to it when the pointer frees it.
TCustomdxPSPreviewWindow::~TCustomdxPSPreviewWindow() {
  FPrintSubscriber.reset();
  FBuildSubscriber.reset();
  FStyleListSubscriber.reset();
  FHFTextSubscriber.reset();
  FProgressBar->SetParent(nullptr);
  if (FComponentPrinter) FComponentPrinter->PreviewWindowDestroyed(this);
}

// Lets BeginUpdate and SetComponentPrinter be called before AfterConstruction has run.
// FConstructed makes the later regular call return at once, so the controls are not built twice.
void TCustomdxPSPreviewWindow::EnsureConstructed() {
  if (!FConstructed) AfterConstruction();
}

void TCustomdxPSPreviewWindow::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  // Written to the fields directly, because the setters would work on controls that do not exist
  // yet.
  FSaveZoomPosition = FShowMarginBar = FShowMargins = FShowStatusBar = true;
  const struct {
    const char* Text;
    const TResStringRec* Res;
    int Zoom;
  } entries[] = {{"500%", nullptr, 500},
                 {"200%", nullptr, 200},
                 {"150%", nullptr, 150},
                 {"100%", nullptr, 100},
                 {"75%", nullptr, 75},
                 {"50%", nullptr, 50},
                 {"25%", nullptr, 25},
                 {"10%", nullptr, 10},
                 {nullptr, &sdxPVPageWidth, -1},
                 {nullptr, &sdxPVWholePage, -1},
                 {nullptr, &sdxPVTwoPages, -1},
                 {nullptr, &sdxPVFourPages, -1},
                 {nullptr, &sdxPVWidenToSourceWidth, -1}};
  // SetZoomByText depends on this order: indexes 0 to 7 are percentages, 8 is page width, 9 one
  // page, 10 two pages, 11 four pages and 12 the source width. An entry added or moved here must
  // be followed there.
  for (const auto& e : entries)
    FZoomList->AddObject(e.Res ? LoadResString(e.Res) : AnsiString(e.Text), ZoomObject(e.Zoom));
  FLoading = true;
  {
    // While FLoading is set, switching a bar on or off merely records the flag. The scope guard
    // clears it even when building the controls throws.
    TScopeExit loaded([this] { FLoading = false; });
    CreateControls();
    LoadStrings();
    TBasedxPreviewWindow::AfterConstruction();
  }
}

void TCustomdxPSPreviewWindow::BeforeDestruction() {
  // The layout is saved first; nothing the preview reports afterwards reaches the window.
  TBasedxPreviewWindow::BeforeDestruction();
  if (FPreview) {
    FPreview->OnDrawPageContent = nullptr;
    FPreview->SetOnCalcPageCount(nullptr);
    FPreview->OnSelectedPageChanged = nullptr;
    FPreview->OnMarginChanged = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Controls

void TCustomdxPSPreviewWindow::CreateControls() {
  // The order matters: the preview and the margin bar take the pane as their parent, so the pane
  // comes before both. The subscribers come last because their handlers use the bars and the
  // preview.
  CreateStatusBar();
  CreatePreviewPane();
  CreatePreview();
  CreateMarginBar();
  CreateEventSubscribers();
}

void TCustomdxPSPreviewWindow::CreateStatusBar() {
  FStatusBar = new TStatusBar(this);
  FStatusBar->SetName("StatusBar");
  FStatusBar->SetParent(this);
  FStatusBar->SetAlign(alBottom);
  FStatusBar->SetShowHint(true);
  // Room for one line of text, with the tall W and the descending q giving the full height. With a
  // border of 1 and a text height of 13 the bar is 2 + 6 + 13 = 21 pixels high.
  FStatusBar->SetHeight(2 * GetSystemMetrics(SM_CXBORDER) + 6 +
                        TextHeightIn(FStatusBar->Font(), "Wq"));
  const struct {
    TAlignment Alignment;
    bool Owner;
    int Width;
  } panels[] = {{taRightJustify, false, 40}, {taRightJustify, true, 45},
                {taCenter, false, 30},       {taRightJustify, true, 45},
                {taLeftJustify, false, 50},  {taLeftJustify, true, 4},
                {taRightJustify, false, 80}, {taLeftJustify, true, 150},
                {taRightJustify, false, 60}, {taLeftJustify, true, 100}};
  // The dxPSPanel constants index these panels, so their order here must match. Value panels are
  // owner-drawn and follow their captions; the owner-drawn panel 4 pixels wide is the separator.
  for (const auto& p : panels) AddPanel(FStatusBar, "", p.Alignment, p.Owner, p.Width);
  FStatusBar->SetOnDrawPanel(MakeEvent<&TCustomdxPSPreviewWindow::DrawStatusPanel>(this));
  FStatusBar->SetOnDblClick(MakeEvent<&TCustomdxPSPreviewWindow::StatusBarDblClick>(this));
  FStatusBar->SetOnMouseMove(MakeEvent<&TCustomdxPSPreviewWindow::StatusBarMouseMove>(this));
}

void TCustomdxPSPreviewWindow::CreatePreviewPane() {
  FPreviewPane = new TPanel(this);
  FPreviewPane->SetName("pnlPreviewPane");
  FPreviewPane->SetParent(this);
  FPreviewPane->SetBevelInner(bvNone);
  FPreviewPane->SetBevelOuter(bvNone);
  FPreviewPane->SetCaption("");
  FPreviewPane->SetAlign(alClient);
}

void TCustomdxPSPreviewWindow::CreatePreview() {
  FPreview = new TdxPreview(this);
  FPreview->SetName("Preview");
  FPreview->SetParent(FPreviewPane);
  FPreview->SetAlign(alClient);
  FPreview->SetLookAndFeel(plfStandard);
  // The events set here do not wait for a printer. Those that draw pages, count them and follow
  // margins and zoom are attached in SetComponentPrinter.
  FPreview->OnCanShowMarginHint =
      MakeEvent<&TCustomdxPSPreviewWindow::PreviewCanShowMarginHint>(this);
  FPreview->SetOnDblClick(MakeEvent<&TCustomdxPSPreviewWindow::PreviewDblClick>(this));
  FPreview->OnSelectingPage = MakeEvent<&TCustomdxPSPreviewWindow::PreviewSelectingPage>(this);
  FPreview->PageBackground()->OnApply =
      MakeEvent<&TCustomdxPSPreviewWindow::PageBackgroundApply>(this);
}

void TCustomdxPSPreviewWindow::CreateMarginBar() {
  FMarginBar = new TStatusBar(this);
  FMarginBar->SetName("MarginBar");
  FMarginBar->SetParent(FPreviewPane);
  FMarginBar->SetAlign(alTop);
  FMarginBar->SetSizeGrip(false);
  FMarginBar->SetHeight(2 * GetSystemMetrics(SM_CXBORDER) + 6 +
                        TextHeightIn(FMarginBar->Font(), "Wq"));
  // Panel 0 holds the bar's title. Then come six pairs of caption and value, captions at 1, 3, 5
  // and so on and values at 2, 4, 6 and so on, and an empty panel 13 ends the bar.
  // MarginPanelIndex relies on this layout.
  AddPanel(FMarginBar, "", taLeftJustify, false, 55);
  const int widths[] = {40, 40, 50, 60, 50, 50};
  for (int w : widths) {
    AddPanel(FMarginBar, "", taRightJustify, false, w);
    AddPanel(FMarginBar, "", taRightJustify, true, 70);
  }
  AddPanel(FMarginBar, "", taLeftJustify, false, 50);
  FMarginBar->SetOnDrawPanel(MakeEvent<&TCustomdxPSPreviewWindow::DrawStatusPanel>(this));
  FMarginBar->SetOnDblClick(MakeEvent<&TCustomdxPSPreviewWindow::MarginBarDblClick>(this));
  // The pane's client is the preview below the bar.
  FMarginBar->SetTop(0);
}

void TCustomdxPSPreviewWindow::CreateEventSubscribers() {
  // Each subscriber listens for one event class, not for one printer. The print and build handlers
  // therefore compare the sender with FComponentPrinter and ignore jobs of other printers.
  FPrintSubscriber = std::make_unique<TdxPSPrintReportSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxPSPrintEvent>()});
  FPrintSubscriber->OnStartPrint = MakeEvent<&TCustomdxPSPreviewWindow::StartPrint>(this);
  FPrintSubscriber->OnPrintPage = MakeEvent<&TCustomdxPSPreviewWindow::PrintProgress>(this);
  FPrintSubscriber->OnEndPrint = MakeEvent<&TCustomdxPSPreviewWindow::EndPrint>(this);
  FBuildSubscriber = std::make_unique<TdxPSBuildReportSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxPSBuildEvent>()});
  FBuildSubscriber->OnStartBuild = MakeEvent<&TCustomdxPSPreviewWindow::StartBuild>(this);
  FBuildSubscriber->OnBuildProgress = MakeEvent<&TCustomdxPSPreviewWindow::BuildProgress>(this);
  FBuildSubscriber->OnEndBuild = MakeEvent<&TCustomdxPSPreviewWindow::EndBuild>(this);
  FStyleListSubscriber = std::make_unique<TdxStyleListChangedSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxSMStyleListChangedEvent>()});
  FStyleListSubscriber->OnStyleListChanged =
      MakeEvent<&TCustomdxPSPreviewWindow::StyleListChangedHandler>(this);
  FHFTextSubscriber = std::make_unique<TdxHFTextEntriesChangedSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxHFTextEntriesChangedEvent>()});
  FHFTextSubscriber->OnHFTextEntriesChanged =
      MakeEvent<&TCustomdxPSPreviewWindow::HFTextEntriesChangedHandler>(this);
}

void TCustomdxPSPreviewWindow::LoadStrings() {
  auto panel = [this](int I) { return FStatusBar->Panels()->Items(I); };
  panel(dxPSPanelPageCaption)->SetText(StripHotKey(LoadResString(&sdxPage)) + ":");
  panel(dxPSPanelOfCaption)->SetText(LowerCase(LoadResString(&sdxOf)));
  panel(dxPSPanelPagesCaption)->SetText(LoadResString(&sdxPVPages));
  panel(dxPSPanelPaperCaption)->SetText(LoadResString(&sdxPVPaperSize));
  panel(dxPSPanelStatusCaption)->SetText(LoadResString(&sdxPVStatus));
  panel(dxPSPanelStatus)->SetText(LoadResString(&sdxPVReady));
  const TResStringRec* captions[] = {&sdxPVLeft,   &sdxPVTop,    &sdxPVRight,
                                     &sdxPVBottom, &sdxPVHeader, &sdxPVFooter};
  FMarginBar->Panels()->Items(0)->SetText(StripHotKey(LoadResString(&sdxPVMargins)));
  // Caption i goes to panel 1 + 2 * i: the bottom margin, i = 3, has its caption in panel 7 and
  // its value in panel 8. The captions must stay in the order of MarginPanelIndex.
  for (int i = 0; i < 6; ++i)
    FMarginBar->Panels()->Items(1 + 2 * i)->SetText(StripHotKey(LoadResString(captions[i])));
  // Translated captions can be longer than the widths the panels were created with.
  WidenPanels();
}

// Gives the value panel of a margin on the margin bar, or -1 for a kind without one, such as the
// gutter. UpdateMarginBar tests for the negative value before it indexes the panels.
int TCustomdxPSPreviewWindow::MarginPanelIndex(TdxPreviewMarginType Kind) {
  switch (Kind) {
  case pmLeft: return 2;
  case pmTop: return 4;
  case pmRight: return 6;
  case pmBottom: return 8;
  case pmHeader: return 10;
  case pmFooter: return 12;
  default: return -1;
  }
}

// ---------------------------------------------------------------------------------------------
// The abstract window

int TCustomdxPSPreviewWindow::GetActivePageIndex() {
  // The getters can be called before the controls exist. They then answer with neutral values:
  // page 0, no pages, a zoom of 100 and an empty page size.
  return FPreview ? FPreview->SelectedPageIndex() : 0;
}
int TCustomdxPSPreviewWindow::GetActivePageIndex() const {
  return FPreview ? FPreview->SelectedPageIndex() : 0;
}
int TCustomdxPSPreviewWindow::GetPageCount() { return FPreview ? FPreview->PageCount() : 0; }
int TCustomdxPSPreviewWindow::GetPageCount() const { return FPreview ? FPreview->PageCount() : 0; }
int TCustomdxPSPreviewWindow::GetZoomFactor() { return FPreview ? FPreview->ZoomFactor() : 100; }
int TCustomdxPSPreviewWindow::GetZoomFactor() const {
  return FPreview ? FPreview->ZoomFactor() : 100;
}
TPoint TCustomdxPSPreviewWindow::GetPageSize() {
  return FPreview ? FPreview->GetZoomedPageSize() : TPoint(0, 0);
}
TdxBackground* TCustomdxPSPreviewWindow::GetBackground() {
  return FPreview ? FPreview->PageBackground() : nullptr;
}

void TCustomdxPSPreviewWindow::SetActivePageIndex(int Value) {
  if (FPreview) FPreview->SetSelectedPageIndex(Value);
}
void TCustomdxPSPreviewWindow::SetPageCount(int Value) {
  if (FPreview) FPreview->SetPageCount(Value);
}
void TCustomdxPSPreviewWindow::SetZoomFactor(int Value) {
  if (FPreview) FPreview->SetZoomFactor(Value);
}

void TCustomdxPSPreviewWindow::SetBackground(TdxBackground* Value) {
  if (FPreview) FPreview->SetPageBackground(Value);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetEnableOptions(TdxPreviewEnableOptions Value) {
  FEnableOptions = Value;
  // A link without a design window cannot be designed, so the option is taken out whatever the
  // caller asked for. With no current link the option stays, and CanDesign tests the link itself.
  if (TBasedxReportLink* link = CurrentLink(); link && !link->HasDesignWindow())
    FEnableOptions.Exclude(peoReportDesign);
  UpdateControls();
}
void TCustomdxPSPreviewWindow::SetEnableOptions(int Options) {
  // Bit n of the number stands for the option with ordinal n. Going through unsigned first keeps a
  // negative number from being sign-extended into the upper 32 bits of the set.
  SetEnableOptions(TdxPreviewEnableOptions::FromOrdinals(uint64_t(unsigned(Options))));
}

void TCustomdxPSPreviewWindow::SetVisibleOptions(TdxPreviewVisibleOptions Value) {
  FVisibleOptions = Value;
  UpdateControls();
}
void TCustomdxPSPreviewWindow::SetVisibleOptions(int Options) {
  SetVisibleOptions(TdxPreviewVisibleOptions::FromOrdinals(uint64_t(unsigned(Options))));
}

void TCustomdxPSPreviewWindow::SetSaveZoomPosition(bool Value) {
  // The flag is kept even without a preview. ApplyPageSetup reads it too, and sets the zoom back
  // to 100 when it is off.
  FSaveZoomPosition = Value;
  if (!FPreview) return;
  TdxPreviewOptionsStore store = FPreview->OptionsStore();
  // Changes a copy of the option set and writes it back, so the preview's other stored options
  // stay as they are.
  if (Value) store.Include(posZoom);
  else store.Exclude(posZoom);
  FPreview->SetOptionsStore(store);
}

void TCustomdxPSPreviewWindow::BeginUpdate() {
  EnsureConstructed();
  // The preview's own lock is taken and released in step with FUpdateCount, so each BeginUpdate
  // needs exactly one EndUpdate or CancelUpdate.
  FPreview->BeginUpdate();
  ++FUpdateCount;
}

void TCustomdxPSPreviewWindow::CancelUpdate() {
  // Releases one level without refreshing, unlike EndUpdate. A call without a matching BeginUpdate
  // does nothing, so the count cannot fall below zero.
  if (FUpdateCount == 0) return;
  FPreview->CancelUpdate();
  --FUpdateCount;
}

void TCustomdxPSPreviewWindow::EndUpdate() {
  if (FUpdateCount == 0) return;
  FPreview->EndUpdate();
  // The refresh waits for the outermost level: after two BeginUpdate calls the first EndUpdate
  // leaves the count at 1 and the second one runs UpdateControls.
  if (--FUpdateCount == 0) UpdateControls();
}

void TCustomdxPSPreviewWindow::PaintPage(TCanvas* Canvas, int PageIndex, const TRect& Rect) {
  TBasedxReportLink* link = CurrentLink();
  if (link) link->PaintPage(Canvas, Rect, GetZoomFactor(), PageIndex, PageIndex);
}

void TCustomdxPSPreviewWindow::GoToFirstPage() {
  if (FPreview) FPreview->SelectFirstPage();
}
void TCustomdxPSPreviewWindow::GoToLastPage() {
  if (FPreview) FPreview->SelectLastPage();
}
void TCustomdxPSPreviewWindow::GoToNextPage() {
  if (FPreview) FPreview->SelectNextPage();
}
void TCustomdxPSPreviewWindow::GoToPrevPage() {
  if (FPreview) FPreview->SelectPrevPage();
}

void TCustomdxPSPreviewWindow::InvalidateContent() {
  if (FPreview) FPreview->Invalidate();
}
void TCustomdxPSPreviewWindow::InvalidatePage(int PageIndex) {
  if (FPreview) FPreview->InvalidatePage(PageIndex);
}
void TCustomdxPSPreviewWindow::InvalidateVisiblePages() {
  if (FPreview) FPreview->InvalidateVisiblePages();
}
void TCustomdxPSPreviewWindow::InvalidateVisiblePagesContent() {
  if (FPreview) FPreview->InvalidatePagesContent();
}
void TCustomdxPSPreviewWindow::InvalidatePagesHeader() {
  if (FPreview) FPreview->InvalidatePagesHeader();
}
void TCustomdxPSPreviewWindow::InvalidatePagesFooter() {
  if (FPreview) FPreview->InvalidatePagesFooter();
}

void TCustomdxPSPreviewWindow::BringToFront() {
  // A minimized window is restored first, since a change in the stacking order alone would leave
  // it minimized.
  if (WindowState() == wsMinimized) TCustomForm::SetWindowState(wsNormal);
  TControl::BringToFront();
}

TBasedxReportLink* TCustomdxPSPreviewWindow::CurrentLink() const {
  // Null without a printer as well as without a link, so callers need a single test. The link is
  // asked for anew each time and not stored, because the printer's current link can change.
  return FComponentPrinter ? FComponentPrinter->CurrentLink() : nullptr;
}

TdxPrinterPage* TCustomdxPSPreviewWindow::PrinterPage() const {
  TBasedxReportLink* link = CurrentLink();
  return link ? link->GetRealPrinterPage() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Binding and the page set-up

void TCustomdxPSPreviewWindow::SetComponentPrinter(TCustomdxComponentPrinter* Value) {
  // The lines below use FPreview, which may not have been built yet.
  EnsureConstructed();
  FComponentPrinter = Value;
  // With null the handlers already on the preview stay there. They then find neither a link nor a
  // page and leave the report alone.
  if (!Value) return;
  // Has to come before ApplyPageSetup, which decides by this flag whether the zoom is reset.
  SetSaveZoomPosition(Value->PreviewOptions()->SaveZoomPosition());
  FPreview->OnDrawPageContent = MakeEvent<&TCustomdxPSPreviewWindow::PreviewDrawPageContent>(this);
  FPreview->SetOnCalcPageCount(MakeEvent<&TCustomdxPSPreviewWindow::PreviewCalcPageCount>(this));
  FPreview->OnSelectedPageChanged =
      MakeEvent<&TCustomdxPSPreviewWindow::PreviewSelectedPageChanged>(this);
  FPreview->OnAfterDragMargin = MakeEvent<&TCustomdxPSPreviewWindow::PreviewAfterDragMargin>(this);
  FPreview->OnBeforeDragMargin =
      MakeEvent<&TCustomdxPSPreviewWindow::PreviewBeforeDragMargin>(this);
  FPreview->OnDragMargin = MakeEvent<&TCustomdxPSPreviewWindow::PreviewDragMargin>(this);
  FPreview->OnMarginChanged = MakeEvent<&TCustomdxPSPreviewWindow::PreviewMarginChanged>(this);
  FPreview->OnZoomFactorChanged =
      MakeEvent<&TCustomdxPSPreviewWindow::PreviewZoomFactorChanged>(this);
  FPreview->OnZoomModeChanged = MakeEvent<&TCustomdxPSPreviewWindow::PreviewZoomModeChanged>(this);
  ApplyPageSetup();
  UpdateControls();
  // Records the starting state for DoAfterDragMargin, which beeps when the margins go from valid
  // to invalid.
  FMarginsValid = ValidateMargins();
  if (TBasedxReportLink* link = CurrentLink()) StyleListChanged(link->StyleManager());
}

void TCustomdxPSPreviewWindow::ApplyPageSetup() {
  TBasedxReportLink* link = CurrentLink();
  TdxPrinterPage* page = PrinterPage();
  // Without a link or a page the preview keeps its previous set-up.
  if (!link || !page || !FPreview) return;
  // LoMetric sizes are in tenths of a millimetre, so an upright A4 sheet is 2100 by 2970.
  FPreview->SetOriginalPageSize(page->GetPageSizeLoMetric());
  FPreview->SetOrientation(page->Orientation() == poLandscape ? ppoLandscape : ppoPortrait);
  const int m = TdxPrinterPage::GetMinPageSizeLoMetric();
  FPreview->SetMinUsefulSize(TPoint(m, m));
  FPreview->SetPageCount(link->GetNumberedPageCount());
  FPreview->SetMaxZoomFactor(500);
  FPreview->SetMinZoomFactor(10);
  FPreview->SetMinHeaderSize(0);
  FPreview->SetMinFooterSize(0);
  // Converts by ordinal, so the page's and the preview's unit types must list their units in the
  // same order.
  FPreview->SetMeasurementUnits(TdxPreviewMeasurementUnits(int(page->MeasurementUnits())));
  TdxPreviewMargins* margins = FPreview->Margins();
  // The minimums of the page are set on the preview before the margin values themselves, which
  // follow further down.
  const TRect minimum = page->GetMinMarginsLoMetric();
  margins->Left()->SetMinValue(minimum.Left);
  margins->Top()->SetMinValue(minimum.Top);
  margins->Right()->SetMinValue(minimum.Right);
  margins->Bottom()->SetMinValue(minimum.Bottom);
  margins->Gutter()->SetVisible(false);
  margins->Header()->SetValue(page->GetHeaderLoMetric());
  margins->Footer()->SetValue(page->GetFooterLoMetric());
  const TRect values = page->GetMarginsLoMetric();
  margins->Left()->SetValue(values.Left);
  margins->Top()->SetValue(values.Top);
  margins->Right()->SetValue(values.Right);
  margins->Bottom()->SetValue(values.Bottom);
  FPreview->SetMinFooterSize(0);
  FPreview->SetMinHeaderSize(0);
  FPreview->SetPageBackground(page->Background());
  // With zoom saving on, the preview keeps the zoom it has, which may come from the loaded layout.
  if (!FSaveZoomPosition) FPreview->SetZoomFactor(100);
  HFTextEntriesChanged();
  RefreshStatusText();
}

void TCustomdxPSPreviewWindow::UpdateControls() {
  // Under an update lock nothing is done; the outermost EndUpdate calls this method again.
  if (IsUpdateLocked() || !FPreview) return;
  BeginUpdate();
  // It must be CancelUpdate and not EndUpdate: EndUpdate would bring the count back to zero and
  // call UpdateControls again, without end. The scope guard also releases the lock when a step
  // throws.
  TScopeExit cancel([this] { CancelUpdate(); });
  TdxPreviewOptionsBehavior behavior = FPreview->OptionsBehavior();
  if (CanChangeMargins()) behavior.Include(pobAllowDragMargins);
  else behavior.Exclude(pobAllowDragMargins);
  FPreview->SetOptionsBehavior(behavior);
  UpdateStatusText(dxPSStatusAll);
  UpdateMarginBar();
  FMarginBar->SetVisible(FShowMarginBar);
  FStatusBar->SetVisible(FShowStatusBar);
  // The hint is shown just when the margins can be changed.
  FMarginBar->SetShowHint(CanChangeMargins());
}

// ---------------------------------------------------------------------------------------------
// Predicates

bool TCustomdxPSPreviewWindow::IsBuilding() {
  return FComponentPrinter && (FComponentPrinter->State() & cpsGenerating);
}

// Asks the print device and not this window's printer component, unlike IsBuilding, which reads
// the printer's state bits.
bool TCustomdxPSPreviewWindow::IsPrinting() { return GetPrintDevice()->Printing(); }

bool TCustomdxPSPreviewWindow::CanDesign() {
  TBasedxReportLink* link = CurrentLink();
  return IsVisibleOption(pvoReportDesign) && IsEnabledOption(peoReportDesign) && link &&
         link->HasDesignWindow() && !IsPrinting() && !IsBuilding();
}

bool TCustomdxPSPreviewWindow::CanPrintDialog() {
  TBasedxReportLink* link = CurrentLink();
  // Needs at least one page but no installed printer; CanPrint adds that test. DoPageSetup uses
  // this weaker check to decide whether to offer printing.
  return IsVisibleOption(pvoPrint) && IsEnabledOption(peoPrint) && link &&
         link->GetPageCount() > 0 && !IsPrinting();
}

bool TCustomdxPSPreviewWindow::CanPrint() {
  return CanPrintDialog() && GetPrintDevice()->GetPrinters()->Count() > 0;
}

bool TCustomdxPSPreviewWindow::CanPrintStyle() {
  TBasedxReportLink* link = CurrentLink();
  return link && link->StyleManager() && IsVisibleOption(pvoPrintStyles);
}

bool TCustomdxPSPreviewWindow::CanPageSetup() {
  return IsVisibleOption(pvoPageSetup) && IsEnabledOption(peoPageSetup) && FComponentPrinter &&
         !IsPrinting();
}

bool TCustomdxPSPreviewWindow::CanChangeMargins() {
  // Margins stay fixed while a job runs, because changing them would alter the page set-up the job
  // is working with.
  return IsEnabledOption(peoCanChangeMargins) && !IsPrinting() && !IsBuilding();
}

bool TCustomdxPSPreviewWindow::CanEditAutoText() {
  TBasedxReportLink* link = CurrentLink();
  return link && link->StyleManager();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TCustomdxPSPreviewWindow::DoPrint(bool ShowDialog) {
  if (!FComponentPrinter) return;
  // The job runs inside this call. PrintProgress handles messages between pages, so the user can
  // abort it or try to close the window before the call returns.
  FComponentPrinter->Print(ShowDialog, nullptr, CurrentLink());
  if (!FComponentPrinter->AbortPrintingFlag()) {
    if (ShowDialog) UpdateControls();
    AfterPrintReport(ShowDialog);
  }
  // CanClosePreview refused to close the window during the job and set this flag. The job is over
  // now, so the close is carried out here.
  if (FCloseAfterAbort) {
    // A modal window ends its loop; the printer frees it. Another frees itself once its queued
    // messages are handled.
    if (FormState().Contains(fsModal)) SetModalResult(mrCancel);
    else Release();
  }
}

void TCustomdxPSPreviewWindow::DoPageSetup(int ActivePageIndex) {
  if (!FComponentPrinter) return;
  bool print = false;
  // Taken before the dialog opens. A null pointer instead of &print leaves the dialog no way to
  // ask for printing. ActivePageIndex is 0 from the paper size panel and 1 from the margins.
  const bool offerPrint = CanPrintDialog();
  const bool accepted = FComponentPrinter->PageSetup(
      CurrentLink(), nullptr, offerPrint ? &print : nullptr, ActivePageIndex);
  if (accepted) {
    ApplyPageSetup();
    UpdateControls();
  }
  // Comes after ApplyPageSetup, so the preview already shows the new set-up when the print dialog
  // opens.
  if (print) DoPrint(true);
}

void TCustomdxPSPreviewWindow::DoDesignReport() {
  if (!FComponentPrinter) return;
  FComponentPrinter->DesignReport(CurrentLink());
  UpdateControls();
}

void TCustomdxPSPreviewWindow::DoPreferences() {
  TdxPreviewOptionsDlgData data;
  data.MarginColor = FPreview->MarginColor();
  // A unit whose ordinal lies beyond pmuMillimeters is passed to the dialog as pmuMillimeters, so
  // the value stays within the dialog's range.
  data.MeasurementUnits = Byte(std::min<int>(FPreview->MeasurementUnits(), pmuMillimeters));
  data.ShowMarginHintsWhileDragging = FPreview->OptionsHint().Contains(pohShowOnDrag);
  data.ShowMarginHints = FPreview->OptionsHint().Contains(pohShowForMargins);
  data.ShowMargins = FPreview->OptionsView().Contains(povMargins);
  data.ZoomOnMouseRoll = FPreview->OptionsZoom().Contains(pozZoomOnMouseRoll);
  data.ZoomStep = FPreview->ZoomStep();
  // The dialog works on the copy in data; when it is cancelled the preview keeps its settings.
  if (RunPreviewOptionsDialog(&data)) ApplyPreferences(data);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ApplyPreferences(const TdxPreviewOptionsDlgData& Data) {
  FPreview->Margins()->Gutter()->SetVisible(false);
  // Like the zoom options below, the hints are read, changed and written back, so options the
  // dialog does not offer keep their state.
  TdxPreviewOptionsHint hint = FPreview->OptionsHint();
  if (Data.ShowMarginHints) hint.Include(pohShowForMargins);
  else hint.Exclude(pohShowForMargins);
  if (Data.ShowMarginHintsWhileDragging) hint.Include(pohShowOnDrag);
  else hint.Exclude(pohShowOnDrag);
  FPreview->SetOptionsHint(hint);
  TdxPreviewOptionsZoom zoom = FPreview->OptionsZoom();
  if (Data.ZoomOnMouseRoll) zoom.Include(pozZoomOnMouseRoll);
  else zoom.Exclude(pozZoomOnMouseRoll);
  FPreview->SetOptionsZoom(zoom);
  FPreview->SetZoomStep(Data.ZoomStep);
  FPreview->SetMarginColor(Data.MarginColor);
  FPreview->SetMeasurementUnits(TdxPreviewMeasurementUnits(Data.MeasurementUnits));
  SetShowMargins(Data.ShowMargins);
  // The page gets the same units as the preview, so that a later ApplyPageSetup, which copies the
  // page's units, does not undo the choice.
  if (TdxPrinterPage* page = PrinterPage())
    page->SetMeasurementUnits(TdxMeasurementUnits(Data.MeasurementUnits));
}

void TCustomdxPSPreviewWindow::DoFormatDateTime() {
  TBasedxReportLink* link = CurrentLink();
  if (link && link->ShowDateTimeFormatsDialog()) {
    InvalidatePagesHeader();
    InvalidatePagesFooter();
  }
}

void TCustomdxPSPreviewWindow::DoFormatPageNumbers() {
  TBasedxReportLink* link = CurrentLink();
  if (link && link->ShowPageNumberFormatDialog()) {
    InvalidatePagesHeader();
    InvalidatePagesFooter();
  }
}

void TCustomdxPSPreviewWindow::DoShowHelp() {
  if (HelpContext() != 0) ShowHelp(this);
}

void TCustomdxPSPreviewWindow::DoZoomSetup() { ShowZoomDialog(FPreview); }

void TCustomdxPSPreviewWindow::DoPageBackground(TPoint ScreenPoint) {
  // The colour palette at the point; its choice is the paper's background.
  if (!ShowColorPalette(FPreview->PageBackground(), ScreenPoint)) return;
  // The palette was given the preview's background. Copying it to the printer page makes the
  // choice part of the page set-up, from which ApplyPageSetup takes it again.
  if (TdxPrinterPage* page = PrinterPage()) page->Background()->Assign(FPreview->PageBackground());
  UpdateControls();
}

void TCustomdxPSPreviewWindow::DoMultiplePages(TCustomImageList* Images, int ImageIndex,
                                               int ButtonHeight, TPoint ButtonOrigin) {
  const int gap = FPreview->PageGap();
  const TPoint page = FPreview->PageSizePixels();
  const int zoom = FPreview->MinZoomFactor();
  // The largest grid offered is what fits at the smallest zoom. For a page of 800 x 1100 pixels, a
  // zoom of 10 and a gap of 10, a cell is 90 x 120; a client area of 920 x 620 then holds (920 -
  // 20) / 90 = 10 across and (620 - 20) / 120 = 5 down. The lower bound of 1 keeps the divisors
  // from being zero.
  const int w = std::max(1, MulDiv(page.X, zoom, 100) + gap);
  const int h = std::max(1, MulDiv(page.Y, zoom, 100) + gap);
  const int across = std::max(1, (FPreview->ClientWidth() - 2 * gap) / w);
  const int down = std::max(1, (FPreview->ClientHeight() - 2 * gap) / h);
  // The chooser opens with 2 rows of 3 pages, or fewer where fewer fit.
  int rows = std::min(down, 2), columns = std::min(across, 3);
  const TPoint origin(ButtonOrigin.X, ButtonOrigin.Y + ButtonHeight);
  if (!ChooseManyPages(Images, ImageIndex, origin, rows, columns, down, across, ButtonHeight))
    return;
  FPreview->SetZoomMode(pzmPages);
  // The columns come first here, whereas ChooseManyPages takes the rows first.
  FPreview->SetPageXYCount(columns, rows);
}

void TCustomdxPSPreviewWindow::DoShowEmptyPages(bool Value) {
  TBasedxReportLink* link = CurrentLink();
  if (!link) return;
  link->SetShowEmptyPages(Value);
  RefreshPageCount();
}

void TCustomdxPSPreviewWindow::RefreshPageCount() {
  TBasedxReportLink* link = CurrentLink();
  if (!link) return;
  const int count = link->GetNumberedPageCount();
  // The same number of pages can still have different content, so the preview is repainted
  // explicitly when the count does not change.
  if (count == FPreview->PageCount()) FPreview->Invalidate();
  else FPreview->SetPageCount(count);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetShowPageHeaders(bool Value) {
  if (TBasedxReportLink* link = CurrentLink()) link->SetShowPageHeader(Value);
  FPreview->InvalidatePagesHeader();
}

void TCustomdxPSPreviewWindow::SetShowPageFooters(bool Value) {
  if (TBasedxReportLink* link = CurrentLink()) link->SetShowPageFooter(Value);
  FPreview->InvalidatePagesFooter();
}

void TCustomdxPSPreviewWindow::SetZoomParams(int ZoomFactor, int PagesAcross,
                                             TdxPreviewZoomMode ZoomMode, int PagesDown) {
  // The mode decides which arguments count: ZoomFactor is used with pzmNone, the two page counts
  // with pzmPages, and other modes use neither.
  FPreview->SetZoomMode(ZoomMode);
  if (ZoomMode == pzmNone) FPreview->SetZoomFactor(ZoomFactor);
  else if (ZoomMode == pzmPages) FPreview->SetPageXYCount(PagesAcross, PagesDown);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetZoomByText(const AnsiString& Text) {
  // Looks for a list entry first and works by its position. Text that is not in the list ends up
  // in the last branch and is read as a number.
  const int index = FZoomList->IndexOf(Text);
  if (index >= 0 && index <= 7) {
    FPreview->SetZoomMode(pzmNone);
    FPreview->SetZoomFactor(ZoomValue(FZoomList->Objects(index)));
  } else if (index == 8) {
    FPreview->SetZoomMode(pzmPageWidth);
  } else if (index >= 9) {
    // One page by one is already the answer for index 9; the entries after it change these counts.
    int across = 1, down = 1;
    if (index == 10) across = 2;
    else if (index == 11) across = down = 2;
    else if (index == 12) {
      int rows = 1;
      across = 1;
      // The source width is the number of pages the report spans across. The row count is not
      // used, so one row of pages is shown; max guards against a report that gives no columns.
      if (TBasedxReportLink* link = CurrentLink()) link->GetPageDimensions(across, rows);
      across = std::max(across, 1);
    }
    FPreview->SetZoomMode(pzmPages);
    FPreview->SetPageXYCount(across, down);
  } else {
    std::string s = Text.c_str();
    while (!s.empty() && s.back() == '%') s.pop_back();
    const AnsiString number(s.c_str());
    Integer value = 0;
    double real = 0;
    // The fallback for text that is no number, so typing "abc" brings back the last zoom. "85%"
    // gives 85 and "62.6" is rounded to 63. The limit of 1e9 keeps the conversion to int within
    // range.
    int zoom = FLastZoomFactor;
    if (TryStrToInt(number, value)) zoom = value;
    else if (TryStrToFloat(number, real) && std::isfinite(real) && std::fabs(real) < 1e9)
      zoom = int(std::nearbyint(real));
    FPreview->SetZoomMode(pzmNone);
    FPreview->SetZoomFactor(zoom);
  }
  // Read back from the preview rather than taken from the text, so the value remembered is the one
  // the preview actually uses.
  FLastZoomFactor = FPreview->ZoomFactor();
}

void TCustomdxPSPreviewWindow::GoToPage(int PageIndex) {
  TBasedxReportLink* link = CurrentLink();
  if (!link) return;
  // With empty pages shown, the caller's index is a virtual one, while the preview selects by real
  // index. PreviewSelectedPageChanged converts in the opposite direction.
  if (link->GetShowEmptyPages()) PageIndex = link->VirtualPageIndexToReal(PageIndex, false);
  SetActivePageIndex(PageIndex);
}

// ---------------------------------------------------------------------------------------------
// Preview events

void TCustomdxPSPreviewWindow::PreviewDrawPageContent(TObject*, TCanvas* Canvas, const TRect& Rect,
                                                      int PageIndex) {
  PaintPage(Canvas, PageIndex, Rect);
}

void TCustomdxPSPreviewWindow::PreviewCanShowMarginHint(TObject*, bool& CanShow) {
  CanShow = CanShowMarginHint();
}

void TCustomdxPSPreviewWindow::PageBackgroundApply(TObject* Sender) {
  // When the sender is the preview's own background it already holds the change, and assigning it
  // to itself is skipped.
  if (auto* background = dynamic_cast<TdxBackground*>(Sender))
    if (background != FPreview->PageBackground()) FPreview->SetPageBackground(background);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::PreviewMarginChanged(TObject*, TdxPreviewMargin* Margin) {
  // Under an update lock a margin change is not written to the printer page.
  if (IsUpdateLocked() || !Margin) return;
  const int value = Margin->Value();
  // Converts tenths of a millimetre to thousandths of the page's unit. A margin of 254, one inch,
  // becomes 1000 for inches and 25400 for millimetres.
  const int units = FPreview->GetEffectiveMeasurementUnits() == pmuInches ? MulDiv(value, 1000, 254)
                                                                          : value * 100;
  if (TdxPrinterPage* page = PrinterPage()) {
    switch (Margin->Kind()) {
    case pmLeft: page->Margins()->SetLeft(units); break;
    case pmTop: page->Margins()->SetTop(units); break;
    case pmRight: page->Margins()->SetRight(units); break;
    case pmBottom: page->Margins()->SetBottom(units); break;
    case pmHeader: page->SetHeader(std::max(units, 0)); break;
    case pmFooter: page->SetFooter(std::max(units, 0)); break;
    default: break;
    }
  }
  DoMarginChanged(Margin);
}

void TCustomdxPSPreviewWindow::DoMarginChanged(TdxPreviewMargin* Margin) {
  // During a drag DoDragMargin keeps the bar current, so this update is left out.
  if (!FPreview->DraggingMargin()) UpdateMarginBar(Margin);
}

void TCustomdxPSPreviewWindow::PreviewBeforeDragMargin(TObject*, TdxPreviewMargin* Margin) {
  DoBeforeDragMargin(Margin);
  // Run after the bar's text is set, while the drag is beginning; PreviewAfterDragMargin does the
  // same once the margin is let go.
  UpdateControls();
}

void TCustomdxPSPreviewWindow::DoBeforeDragMargin(TdxPreviewMargin* Margin) {
  UpdateMarginBar(Margin);
}

void TCustomdxPSPreviewWindow::PreviewDragMargin(TObject*, TdxPreviewMargin* Margin) {
  DoDragMargin(Margin);
}

void TCustomdxPSPreviewWindow::DoDragMargin(TdxPreviewMargin* Margin) { UpdateMarginBar(Margin); }

void TCustomdxPSPreviewWindow::PreviewAfterDragMargin(TObject*, TdxPreviewMargin* Margin) {
  DoAfterDragMargin(Margin);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::DoAfterDragMargin(TdxPreviewMargin* Margin) {
  UpdateMarginBar(Margin);
  const bool valid = ValidateMargins();
  // Beeps when the drag has just taken the margins out of the printable area, not on further drags
  // while they stay outside. The comparison needs the old flag, so the flag is stored afterwards.
  if (valid != FMarginsValid && !valid) MessageBeep(0);
  FMarginsValid = valid;
  RefreshStatusText();
  // RefreshStatusText sets the text but does not resize the panel. This call also runs
  // WidenPanels, which makes room for the long warning.
  UpdateStatusText(dxPSStatusRepaint);
}

void TCustomdxPSPreviewWindow::PreviewCalcPageCount(TObject*) {
  TBasedxReportLink* link = CurrentLink();
  if (!link) return;
  FPreview->SetPageCount(link->GetNumberedPageCount());
  // In a drag the refresh is put off to PreviewAfterDragMargin, which calls UpdateControls when
  // the margin is let go.
  if (!FPreview->DraggingMargin()) UpdateControls();
}

void TCustomdxPSPreviewWindow::PreviewSelectingPage(TObject*, int PageIndex, bool& CanSelect) {
  TBasedxReportLink* link = CurrentLink();
  // Can merely refuse a page; otherwise the preview's own answer in CanSelect stands.
  if (link && link->GetShowEmptyPages() && link->IsEmptyPage(PageIndex)) CanSelect = false;
}

void TCustomdxPSPreviewWindow::PreviewSelectedPageChanged(TObject*, int PageIndex) {
  TBasedxReportLink* link = CurrentLink();
  if (!link) return;
  // The link counts its pages from 1 and by virtual index. If real index 4 maps to virtual index
  // 3, the current page becomes 4.
  link->SetCurrentPage(link->RealPageIndexToVirtual(PageIndex) + 1);
  UpdateControls();
  // Paints the bar at once, so the page number keeps up while the user moves quickly through the
  // pages.
  FStatusBar->Update();
}

void TCustomdxPSPreviewWindow::PreviewZoomFactorChanged(TObject*) { DoZoomFactorChanged(); }
void TCustomdxPSPreviewWindow::PreviewZoomModeChanged(TObject*) { DoZoomModeChanged(); }

void TCustomdxPSPreviewWindow::PreviewDblClick(TObject*) {
  DoPreviewDblClick(FPreview);
  // The event carries no position, so the cursor's position is read and converted to client
  // coordinates.
  TPoint p;
  GetCursorPos(&p);
  p = FPreview->ScreenToClient(p);
  // The result is a set of bits. The bare desk opens the designer, a bit other than desk and page,
  // such as a margin, opens the page set-up, and the bare page does nothing.
  const int hit = FPreview->GetHitTest(p.X, p.Y);
  if (hit == phtDesk) {
    if (CanDesign()) DoDesignReport();
  } else if ((hit & ~(phtDesk | phtPage)) != 0 && CanChangeMargins() && CanPageSetup()) {
    DoPageSetup(1);
  }
}

// ---------------------------------------------------------------------------------------------
// Bars and switches

void TCustomdxPSPreviewWindow::SetShowMarginBar(bool Value) {
  if (FShowMarginBar == Value) return;
  FShowMarginBar = Value;
  // While the window is being built the flag alone is recorded; a later UpdateControls applies it
  // to the bar.
  if (!FLoading) UpdateControls();
}

void TCustomdxPSPreviewWindow::SetShowStatusBar(bool Value) {
  if (FShowStatusBar == Value) return;
  FShowStatusBar = Value;
  if (!FLoading) UpdateControls();
}

void TCustomdxPSPreviewWindow::SetShowMargins(bool Value) {
  // Compares with the field and not with the preview's options. LoadLayout relies on this to bring
  // the field into line with options the preview has just loaded.
  if (FShowMargins == Value) return;
  FShowMargins = Value;
  TdxPreviewOptionsView view = FPreview->OptionsView();
  if (Value) view.Include(povMargins);
  else view.Exclude(povMargins);
  FPreview->SetOptionsView(view);
  FPreview->Margins()->Gutter()->SetVisible(false);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::MarginBarDblClick(TObject*) {
  if (CanPageSetup()) DoPageSetup(1);
}

void TCustomdxPSPreviewWindow::StatusBarDblClick(TObject*) {
  if (!CanPageSetup()) return;
  TPoint p;
  GetCursorPos(&p);
  p = FStatusBar->ScreenToClient(p);
  // The bar reports a double click anywhere on it, but just the paper size panel opens the page
  // set-up, on its page 0.
  if (PtInRect(FStatusBar->PanelRect(dxPSPanelPaperSize), p)) DoPageSetup(0);
}

void TCustomdxPSPreviewWindow::StatusBarMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!CanPageSetup()) return;
  const bool inside = PtInRect(FStatusBar->PanelRect(dxPSPanelPaperSize), TPoint(X, Y));
  // Mouse moves arrive continuously; the hint is changed when the pointer enters or leaves the
  // panel and not in between.
  if (inside == GInsidePaperPanel) return;
  GInsidePaperPanel = inside;
  FStatusBar->SetHint(inside ? LoadResString(&sdxPVDblClickForPaperSize) : AnsiString());
  // Takes down the hint on display, so that the old text does not stay up over the other panel.
  Application->CancelHint();
}

int TCustomdxPSPreviewWindow::StatusPanelIndex() const {
  // ShowProgressBar adds a panel at the end, which makes the status panel the last but one: with
  // 11 panels it is index 9.
  return FProgressShown ? FStatusBar->Panels()->Count() - 2 : dxPSPanelStatus;
}

void TCustomdxPSPreviewWindow::WidenPanels() {
  for (TStatusBar* bar : {FStatusBar, FMarginBar}) {
    TStatusPanels* panels = bar->Panels();
    for (int i = 0; i < panels->Count(); ++i) {
      TStatusPanel* p = panels->Items(i);
      if (p->Text().empty()) {
        // An empty value panel keeps the width it was created with.
        if (p->Style() == psOwnerDraw && i != dxPSPanelSeparator) continue;
        if (bar == FStatusBar && i == dxPSPanelSeparator) p->SetWidth(4);
        continue;
      }
      const int need = TextWidthIn(bar->Font(), p->Text()) + 6;
      // Panels grow but do not shrink, so the bar does not jump with each new text. A text of 52
      // pixels needs 58: a panel of 50 is widened, one of 70 stays.
      if (p->Width() < need) p->SetWidth(need);
    }
  }
}

void TCustomdxPSPreviewWindow::UpdateStatusText(int Flags) {
  TStatusPanels* panels = FStatusBar->Panels();
  // Flags selects the texts to refresh. Without a link the old texts stay, but the repaint and the
  // widening below still take place.
  if (TBasedxReportLink* link = CurrentLink()) {
    if (Flags & dxPSStatusPage)
      panels->Items(dxPSPanelPage)->SetText(IntToStr(link->CurrentPage()));
    if (Flags & dxPSStatusPageCount)
      panels->Items(dxPSPanelPageCount)->SetText(IntToStr(link->GetPageCount()));
    if (Flags & dxPSStatusPaperSize)
      panels->Items(dxPSPanelPaperSize)->SetText(FPreview->GetPageSizeText());
  }
  if (Flags & dxPSStatusRepaint) FStatusBar->Invalidate();
  WidenPanels();
}

void TCustomdxPSPreviewWindow::RefreshStatusText() {
  AnsiString text;
  // FProgressValue is a percentage while building, shown as "42 %", and a page index while
  // printing, shown as a bare number. With no job running the text tells whether the margins are
  // valid.
  if (IsBuilding()) text = IntToStr(FProgressValue) + " %";
  else if (IsPrinting()) text = IntToStr(FProgressValue);
  else if (ValidateMargins()) text = LoadResString(&sdxPVReady);
  else text = LoadResString(&sdxPVOutsideMargins);
  FStatusBar->Panels()->Items(StatusPanelIndex())->SetText(text);
  FStatusBar->Invalidate();
}

bool TCustomdxPSPreviewWindow::ValidateMargins() {
  TdxPrinterPage* page = PrinterPage();
  // Without a page there is nothing to violate, so the margins count as valid.
  return !page || page->MarginsInPrintableArea();
}

void TCustomdxPSPreviewWindow::UpdateMarginBar(const TdxPreviewMargin* Margin) {
  auto show = [this](const TdxPreviewMargin* M) {
    const int panel = MarginPanelIndex(M->Kind());
    if (panel < 0) return;
    // While the line moves, where it stands; once let go, the margin the page prints with.
    FMarginBar->Panels()->Items(panel)->SetText(FPreview->MarginValueToText(M->DisplayValue()));
  };
  // Updates the one margin given, or the six in BarMargins when Margin is null.
  if (Margin) show(Margin);
  else
    for (TdxPreviewMarginType kind : BarMargins) show(FPreview->Margins()->Margin(kind));
  WidenPanels();
}

void TCustomdxPSPreviewWindow::DrawStatusPanel(TStatusBar* Bar, TStatusPanel* Panel,
                                               const TRect& Rect) {
  TCanvas* c = Bar->Canvas();
  c->SetFont(Bar->Font());
  // Both bars share this handler. The status panel is singled out because it is aligned left and
  // coloured by the state of the margins; its index shifts while the progress panel is there.
  const bool status = Bar == FStatusBar && Panel->Index() == StatusPanelIndex();
  if (status) {
    // The warning colour appears when either the state recorded after the last drag or a fresh
    // check finds the margins outside the printable area.
    c->Brush()->SetColor(FMarginsValid && ValidateMargins() ? clBtnFace : clInfoBk);
    c->FillRect(Rect);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clBtnText);
    const int h = c->TextHeight("Wg");
    c->TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - h) / 2, Panel->Text());
    c->Brush()->SetStyle(bsSolid);
    return;
  }
  bool dragged = false;
  if (Bar == FMarginBar)
    if (TdxPreviewMargin* m = FPreview->DraggingMargin())
      dragged = MarginPanelIndex(m->Kind()) == Panel->Index();
  c->Brush()->SetColor(dragged ? clHighlight : Bar->Color());
  c->Font()->SetColor(dragged ? clHighlightText : Bar->Font()->Color());
  c->FillRect(Rect);
  c->Brush()->SetStyle(bsClear);
  // Right-aligned 1 pixel from the edge, on the line of the caption panels' text.
  const int w = c->TextWidth(Panel->Text());
  // Measured on fixed letters and not on the panel's text, so the values share one line. In a
  // panel 19 high, text 13 high starts 3 pixels down.
  const int h = c->TextHeight("Wg");
  c->TextOut(Rect.Right - 1 - w, Rect.Top + (Rect.Height() - h) / 2, Panel->Text());
  // The canvas serves the other panels too, so the brush goes back to solid for the next fill.
  c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------
// Jobs

void TCustomdxPSPreviewWindow::StartBuild(TObject* Sender, TBasedxReportLink*) {
  if (Sender != FComponentPrinter) return;
  // The pages are about to be rebuilt, so the preview has none to draw until the build supplies a
  // new count.
  FPreview->SetPageCount(0);
  FPreview->Invalidate();
  ShowProgressBar();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::BuildProgress(TObject* Sender, TBasedxReportLink*, double Percent) {
  if (Sender != FComponentPrinter) return;
  // Drops the fraction, so 99.9 still shows as 99 until the build is complete.
  FProgressValue = int(Percent);
  RefreshStatusText();
  FProgressBar->SetPosition(FProgressValue);
}

void TCustomdxPSPreviewWindow::EndBuild(TObject* Sender, TBasedxReportLink* Link) {
  if (Sender != FComponentPrinter) return;
  HideProgressBar();
  // The new report can be shorter than the old one. With 5 pages and index 7 selected, 4 < 7 moves
  // the selection to the last page, index 4.
  if (Link && Link->GetPageCount() - 1 < FPreview->SelectedPageIndex())
    FPreview->SetSelectedPageIndex(Link->GetPageCount() - 1);
}

void TCustomdxPSPreviewWindow::StartPrint(TObject* Sender, TBasedxReportLink*, int PageCount) {
  if (Sender != FComponentPrinter) return;
  // Must be set before ShowProgressBar, which takes the end of the bar's range from it.
  FPrintPageCount = PageCount;
  UpdateControls();
  ShowProgressBar();
}

void TCustomdxPSPreviewWindow::PrintProgress(TObject* Sender, TBasedxReportLink*, int PageIndex) {
  if (Sender != FComponentPrinter) return;
  FProgressValue = PageIndex;
  RefreshStatusText();
  FProgressBar->SetPosition(FProgressValue);
  // Between pages the window takes its input: Escape or closing the window aborts the job.
  Application->ProcessMessages();
}

void TCustomdxPSPreviewWindow::EndPrint(TObject* Sender, TBasedxReportLink*) {
  if (Sender != FComponentPrinter) return;
  HideProgressBar();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::ShowProgressBar() {
  // Nothing happens when the bar is already up, so a second start event adds no second panel.
  if (FProgressShown) return;
  FProgressShown = true;
  // The size grip sits at the right end of the bar, where the progress bar is about to go.
  FStatusBar->SetSizeGrip(false);
  TStatusPanel* status = FStatusBar->Panels()->Items(dxPSPanelStatus);
  // Shrinks the status panel to what a percentage needs and so makes room for the new panel.
  status->SetWidth(TextWidthIn(FStatusBar->Font(), " 999 % "));
  AddPanel(FStatusBar, "", taLeftJustify, false, 100);
  FStatusBar->Panels()->Items(dxPSPanelStatus)->SetText(status->Text());
  FProgressBar->SetMin(0);
  FProgressBar->SetPosition(0);
  const bool printing = FComponentPrinter && (FComponentPrinter->State() & cpsPrinting);
  // A print job advances by page and a build by percent. The lower bound of 1 keeps the range from
  // being empty.
  FProgressBar->SetMax(printing ? std::max(FPrintPageCount, 1) : 100);
  FProgressBar->SetParent(FStatusBar);
  TRect r = FStatusBar->PanelRect(FStatusBar->Panels()->Count() - 1);
  // Extends the bar past the panel's edge by the width of a scroll bar, then insets it by a pixel
  // on each side so that it stays within the border.
  r.Right += GetSystemMetrics(SM_CXVSCROLL);
  InflateRect(&r, -1, -1);
  FProgressBar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Reset before the text is refreshed, or the last value of the previous job would show for a
  // moment.
  FProgressValue = 0;
  RefreshStatusText();
}

void TCustomdxPSPreviewWindow::HideProgressBar() {
  if (!FProgressShown) return;
  // The bar leaves the status bar before the panel it covers is deleted. The panel to delete is
  // the last one, the one ShowProgressBar added.
  FProgressBar->SetParent(nullptr);
  FStatusBar->SetSizeGrip(true);
  FStatusBar->Panels()->Delete(FStatusBar->Panels()->Count() - 1);
  FProgressShown = false;
  // The text is refreshed from the message queue, so IsBuilding and IsPrinting are asked again
  // after the end event has been dealt with. Without a window handle there is no queue to post to,
  // and the text is set directly.
  if (HandleAllocated()) PostMessage(Handle(), WM_PROGRESSREMOVED, 0, 0);
  else RefreshStatusText();
}

void TCustomdxPSPreviewWindow::StyleListChangedHandler(TObject* Sender) {
  StyleListChanged(Sender);
}

void TCustomdxPSPreviewWindow::HFTextEntriesChangedHandler() { HFTextEntriesChanged(); }

// ---------------------------------------------------------------------------------------------
// Layout, showing and closing

bool TCustomdxPSPreviewWindow::StoresPlacementOnly() {
  // Without a registry path in the engine, SaveLayout and LoadLayout stop after the inherited part
  // and leave out the preview's options and the two bars.
  return GetPSEngine()->GetRegistryPath().empty();
}

AnsiString TCustomdxPSPreviewWindow::GetLayoutRegistryKey(const AnsiString& Root) {
  return TBasedxPreviewWindow::GetLayoutRegistryKey(Root.empty() ? AnsiString(PreviewPlacementRoot)
                                                                 : Root);
}

void TCustomdxPSPreviewWindow::SaveLayout(const AnsiString& Key) {
  TBasedxPreviewWindow::SaveLayout(Key);
  if (Key.empty() || StoresPlacementOnly()) return;
  // The preview keeps its options in a subkey of its own, apart from the window's values.
  FPreview->SaveToRegistry(Key + "\\PreviewControl");
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteBool("MarginBar", FShowMarginBar);
    reg.WriteBool("StatusBar", FShowStatusBar);
  } catch (const ERegistryException&) {
    // The values written so far stay; the rest of the window's state is not stored.
  }
}

void TCustomdxPSPreviewWindow::LoadLayout(const AnsiString& Key) {
  TBasedxPreviewWindow::LoadLayout(Key);
  if (Key.empty() || StoresPlacementOnly()) return;
  FPreview->LoadFromRegistry(Key + "\\PreviewControl");
  // The preview has just loaded its options by itself; this brings FShowMargins into line with
  // them.
  SetShowMargins(FPreview->OptionsView().Contains(povMargins));
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    // A value missing from the key leaves the bar as it is, where reading it would raise an
    // exception and skip the bar after it.
    if (reg.ValueExists("MarginBar")) SetShowMarginBar(reg.ReadBool("MarginBar"));
    if (reg.ValueExists("StatusBar")) SetShowStatusBar(reg.ReadBool("StatusBar"));
  } catch (const ERegistryException&) {
    // What was read stays; the bars keep their other values.
  }
}

void TCustomdxPSPreviewWindow::Activate() {
  TBasedxPreviewWindow::Activate();
  // Focus goes to the preview, so the keyboard works on the pages as soon as the window is active.
  if (FPreview && FPreview->CanFocus()) SetActiveControl(FPreview);
}

void TCustomdxPSPreviewWindow::DoShow() {
  TBasedxPreviewWindow::DoShow();
  // Posted rather than done here, so that the bars are rebuilt and repainted once the showing of
  // the window has finished.
  if (HandleAllocated()) PostMessage(Handle(), WM_PREVIEWSHOWN, 0, 0);
}

void TCustomdxPSPreviewWindow::DoClose(TCloseAction& Action) {
  TBasedxPreviewWindow::DoClose(Action);
  // A modal window is freed by the printer that showed it.
  Action = FormState().Contains(fsModal) ? caHide : caFree;
}

bool TCustomdxPSPreviewWindow::CloseQuery() {
  if (!CanClosePreview()) return false;
  return TBasedxPreviewWindow::CloseQuery();
}

bool TCustomdxPSPreviewWindow::CanClosePreview() {
  // After an abort the close has already been agreed to, so the user is not asked again.
  if (FCloseAfterAbort || !FComponentPrinter) return true;
  const bool building = IsBuilding(), printing = IsPrinting();
  if ((!building && !printing) || Application->Terminated()) return true;
  bool abort = false;
  // A build is aborted without a question, while a print job is stopped only if the user agrees.
  // When the user declines, the flag stays false and the next attempt asks again.
  if (building) abort = true;
  else abort = MessageQuestion(LoadResString(&sdxPVAbortPrinting));
  if (abort) FComponentPrinter->AbortPrinting();
  FCloseAfterAbort = abort;
  // The job stops after its current step; the window closes once the command returns.
  return false;
}

void TCustomdxPSPreviewWindow::KeyDown(Word& Key, TShiftState Shift) {
  TBasedxPreviewWindow::KeyDown(Key, Shift);
  // The inherited handler runs first and can take the key by clearing it. Escape gets here during
  // a job because PrintProgress handles messages between pages; clearing Key keeps it from having
  // a second effect.
  if (Key == VK_ESCAPE && IsPrinting() && FComponentPrinter) {
    FComponentPrinter->AbortPrinting();
    Key = 0;
  }
}

void TCustomdxPSPreviewWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_PREVIEWSHOWN:
    if (FMarginBar->HandleAllocated()) FMarginBar->RecreateWnd();
    FMarginBar->Repaint();
    FStatusBar->Repaint();
    return;
  case WM_PROGRESSREMOVED: RefreshStatusText(); return;
  case WM_SETTINGCHANGE:
    // The inherited handling comes first. The margin and paper size texts are then written again,
    // since their units or number format may follow the system's settings.
    TBasedxPreviewWindow::Dispatch(Message);
    if (FPreview) {
      UpdateMarginBar();
      UpdateStatusText(dxPSStatusPaperSize);
    }
    return;
  default: TBasedxPreviewWindow::Dispatch(Message);
  }
}
