#pragma once
// The working logic of the print preview window: a form that binds the preview control to the
// component printer's current report link, pages through it, zooms, shows the margins of the
// link's page and a status bar, and turns its commands (print, page set-up, design, formats,
// background, zoom, preferences) into calls on the printer and the link. Its controls are built
// in code: the pages status bar at the bottom, a client pane with the preview and a margin bar
// at the top of the pane. Menus and toolbars belong to the standard preview form.
//
// The component printer creates the window through the registered class and talks to it through
// IdxPSPreviewWindow; the window completes its construction on the first call the printer makes
// (BeginUpdate), since a class created through its metaclass runs only its constructor.
//
// Jobs: while a report is built or printed the status bar hosts a progress bar. The print loop
// lets the window handle its messages between pages, so that Escape aborts the job and closing
// the window asks whether to abort; an aborted job is dropped by the print device, never sent
// half done, and the window closes once the print command has returned.
//
// GUI thread only. Deferred work is posted to the window: WM_USER + 1 after it is shown (the
// bars repainted), WM_USER + 2 after a job's progress bar is removed (the status text).

#include <memory>

#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxPSForm.h"
#include "printing/ui/dxPreVw.h"

class TStatusBar;
class TStatusPanel;
class TPanel;
class TProgressBar;
class TCustomImageList;
class TBasedxReportLink;
class TdxPrinterPage;
class TdxPrintStyleManager;
class TdxPSPrintReportSubscriber;
class TdxPSBuildReportSubscriber;
class TdxStyleListChangedSubscriber;
class TdxHFTextEntriesChangedSubscriber;
struct TdxPreviewOptionsDlgData;

// The flags of UpdateStatusText.
enum : int {
  dxPSStatusPage = 1,
  dxPSStatusPageCount = 2,
  dxPSStatusPaperSize = 4,
  dxPSStatusRepaint = 8,
  dxPSStatusAll = 15
};

// Status bar panels.
enum : int {
  dxPSPanelPageCaption = 0,
  dxPSPanelPage = 1,
  dxPSPanelOfCaption = 2,
  dxPSPanelPageCount = 3,
  dxPSPanelPagesCaption = 4,
  dxPSPanelSeparator = 5,
  dxPSPanelPaperCaption = 6,
  dxPSPanelPaperSize = 7,
  dxPSPanelStatusCaption = 8,
  dxPSPanelStatus = 9
};

// The registry root under which a preview window keeps its placement when the printing engine
// names no registry path.
constexpr const char* PreviewPlacementRoot = "Software\\Orvessa\\PrintingSystem";

class TCustomdxPSPreviewWindow : public TBasedxPreviewWindow, public IdxPSPreviewWindow {
  DECLARE_CLASS(TCustomdxPSPreviewWindow, TBasedxPreviewWindow)
public:
  explicit TCustomdxPSPreviewWindow(TComponent* AOwner);
  ~TCustomdxPSPreviewWindow() override;
  // The four switches, the zoom list, the controls and their texts, then the stored layout.
  void AfterConstruction() override;
  // AfterConstruction unless it ran.
  void EnsureConstructed();
  void BeforeDestruction() override;

  // --- the abstract window
  int GetActivePageIndex() override;
  TdxBackground* GetBackground() override;
  TCustomdxComponentPrinter* GetComponentPrinter() override { return FComponentPrinter; }
  int GetHFEditPart() override { return FHFEditPart; }
  int GetPageCount() override;
  TdxPreviewEnableOptions GetEnableOptions() override { return FEnableOptions; }
  TdxPreviewVisibleOptions GetVisibleOptions() override { return FVisibleOptions; }
  bool GetSaveZoomPosition() override { return FSaveZoomPosition; }
  int GetHFEditMode() override { return FHFEditMode; }
  TPoint GetPageSize() override;
  int GetZoomFactor() override;
  void SetActivePageIndex(int Value) override;
  void SetBackground(TdxBackground* Value) override;
  void SetComponentPrinter(TCustomdxComponentPrinter* Value) override;
  void SetHFEditPart(int Value) override { FHFEditPart = Value; }
  void SetPageCount(int Value) override;
  void SetEnableOptions(TdxPreviewEnableOptions Value) override;
  void SetVisibleOptions(TdxPreviewVisibleOptions Value) override;
  void SetSaveZoomPosition(bool Value) override;
  void SetHFEditMode(int Value) override { FHFEditMode = Value; }
  void SetZoomFactor(int Value) override;
  void BeginUpdate() override;
  void CancelUpdate() override;
  void EndUpdate() override;
  bool IsUpdateLocked() override { return FUpdateCount > 0; }
  void PaintPage(TCanvas* Canvas, int PageIndex, const TRect& Rect) override;
  void GoToFirstPage() override;
  void GoToLastPage() override;
  void GoToNextPage() override;
  void GoToPrevPage() override;
  void ApplyPageSetup() override;
  void InvalidateContent() override;
  void InvalidatePage(int PageIndex) override;
  void InvalidateVisiblePages() override;
  void InvalidateVisiblePagesContent() override;
  void InvalidatePagesHeader() override;
  void InvalidatePagesFooter() override;
  void UpdateControls() override;

  // --- what the component printer asks (IdxPSPreviewWindow)
  TCustomdxComponentPrinter* GetComponentPrinter() const override { return FComponentPrinter; }
  void SetEnableOptions(int Options) override;
  void SetVisibleOptions(int Options) override;
  void SetCaption(const AnsiString& Value) override { TControl::SetCaption(Value); }
  void SetIcon(TIcon*) override {}
  void SetHelpContext(int Value) override { TCustomdxPSForm::SetHelpContext(Value); }
  void SetHelpFile(const AnsiString& Value) override { TCustomdxPSForm::SetHelpFile(Value); }
  // A value that names no window state leaves the window as it is.
  void SetWindowState(int Value) override {
    if (Value >= wsNormal && Value <= wsMaximized) TCustomForm::SetWindowState(TWindowState(Value));
  }
  int GetZoomFactor() const override;
  int GetActivePageIndex() const override;
  int GetPageCount() const override;
  int GetHFEditMode() const override { return FHFEditMode; }
  int GetHFEditPart() const override { return FHFEditPart; }
  int ShowModal() override { return TCustomForm::ShowModal(); }
  void Show() override { TCustomForm::Show(); }
  void BringToFront() override;

  // --- controls and switches
  TdxPreview* Preview() const { return FPreview; }
  TStatusBar* StatusBar() const { return FStatusBar; }
  TStatusBar* MarginBar() const { return FMarginBar; }
  TPanel* PreviewPane() const { return FPreviewPane; }
  TProgressBar* ProgressBar() const { return FProgressBar.get(); }
  TStringList* ZoomList() const { return FZoomList.get(); }
  bool ShowMarginBar() const { return FShowMarginBar; }
  void SetShowMarginBar(bool Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  bool ShowStatusBar() const { return FShowStatusBar; }
  void SetShowStatusBar(bool Value);
  int LastZoomFactor() const { return FLastZoomFactor; }
  int ProgressValue() const { return FProgressValue; }
  bool MarginsValid() const { return FMarginsValid; }
  bool CloseAfterAbort() const { return FCloseAfterAbort; }
  // The value panel of a margin on the margin bar; -1 for the gutter.
  static int MarginPanelIndex(TdxPreviewMarginType Kind);

  // --- commands
  void DoPrint(bool ShowDialog);
  void DoPageSetup(int ActivePageIndex);
  void DoDesignReport();
  void DoPreferences();
  void DoFormatDateTime();
  void DoFormatPageNumbers();
  void DoShowHelp();
  void DoZoomSetup();
  void DoPageBackground(TPoint ScreenPoint);
  void DoMultiplePages(TCustomImageList* Images, int ImageIndex, int ButtonHeight,
                       TPoint ButtonOrigin);
  void DoShowEmptyPages(bool Value);
  void RefreshPageCount();
  void SetShowPageHeaders(bool Value);
  void SetShowPageFooters(bool Value);
  void SetZoomParams(int ZoomFactor, int PagesAcross, TdxPreviewZoomMode ZoomMode, int PagesDown);
  // An entry of the zoom list (any letter case), else a number of per cent with any "%" after
  // it; text that is no number keeps the last applied zoom.
  void SetZoomByText(const AnsiString& Text);
  void GoToPage(int PageIndex);

  // --- predicates
  bool CanDesign();
  bool CanPrint();
  bool CanPrintDialog();
  bool CanPrintStyle();
  bool CanPageSetup();
  bool CanChangeMargins();
  bool CanEditAutoText();
  bool IsBuilding();
  bool IsPrinting();
  bool IsEnabledOption(TdxPreviewEnableOption Option) { return FEnableOptions.Contains(Option); }
  bool IsVisibleOption(TdxPreviewVisibleOption Option) { return FVisibleOptions.Contains(Option); }

  // --- status texts
  void UpdateStatusText(int Flags);
  void RefreshStatusText();
  // One margin's value panel, or all of them for none.
  void UpdateMarginBar(const TdxPreviewMargin* Margin = nullptr);
  void ApplyPreferences(const TdxPreviewOptionsDlgData& Data);

  // The current link (null without a printer) and its page.
  TBasedxReportLink* CurrentLink() const;
  TdxPrinterPage* PrinterPage() const;

  // The window's place, size and state are stored even when the printing engine names no
  // registry path (the program's printers set none): then under the printing system's own root,
  // PreviewPlacementRoot, and only they; the rest of the window's layout (bars, zoom, buttons)
  // is stored only under the engine's path.
  bool CanStoreLayout() override { return true; }
  AnsiString GetLayoutRegistryKey(const AnsiString& Root) override;
  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;
  bool CloseQuery() override;
  void Dispatch(TMessage& Message) override;

protected:
  // The layout stored is the placement alone: the engine names no registry path.
  static bool StoresPlacementOnly();
  virtual bool CanClosePreview();
  virtual void CreateControls();
  virtual void CreateEventSubscribers();
  virtual void CreateMarginBar();
  virtual void CreatePreview();
  virtual void CreatePreviewPane();
  virtual void CreateStatusBar();
  virtual void AfterPrintReport(bool ShowDialog) { (void)ShowDialog; }
  virtual void DoAfterDragMargin(TdxPreviewMargin* Margin);
  virtual void DoBeforeDragMargin(TdxPreviewMargin* Margin);
  virtual void DoPreviewDblClick(TdxPreview*) {}
  virtual void DoDragMargin(TdxPreviewMargin* Margin);
  virtual void DoMarginChanged(TdxPreviewMargin* Margin);
  virtual void DoZoomFactorChanged() {}
  virtual void DoZoomModeChanged() {}
  virtual bool CanShowMarginHint() { return true; }
  virtual void HFTextEntriesChanged() {}
  virtual void LoadStrings();
  virtual void StyleListChanged(TObject* Sender) { (void)Sender; }
  virtual bool ValidateMargins();

  void Activate() override;
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool Constructed() const { return FConstructed; }

private:
  // Preview events
  void PreviewCalcPageCount(TObject* Sender);
  void PreviewSelectedPageChanged(TObject* Sender, int PageIndex);
  void PreviewSelectingPage(TObject* Sender, int PageIndex, bool& CanSelect);
  void PreviewMarginChanged(TObject* Sender, TdxPreviewMargin* Margin);
  void PreviewBeforeDragMargin(TObject* Sender, TdxPreviewMargin* Margin);
  void PreviewDragMargin(TObject* Sender, TdxPreviewMargin* Margin);
  void PreviewAfterDragMargin(TObject* Sender, TdxPreviewMargin* Margin);
  void PreviewZoomFactorChanged(TObject* Sender);
  void PreviewZoomModeChanged(TObject* Sender);
  void PreviewDblClick(TObject* Sender);
  void PreviewDrawPageContent(TObject* Sender, TCanvas* Canvas, const TRect& Rect, int PageIndex);
  void PreviewCanShowMarginHint(TObject* Sender, bool& CanShow);
  void PageBackgroundApply(TObject* Sender);
  // Bars
  void DrawStatusPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect);
  void MarginBarDblClick(TObject* Sender);
  void StatusBarDblClick(TObject* Sender);
  void StatusBarMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void WidenPanels();
  // Jobs
  void StartBuild(TObject* Sender, TBasedxReportLink* Link);
  void BuildProgress(TObject* Sender, TBasedxReportLink* Link, double Percent);
  void EndBuild(TObject* Sender, TBasedxReportLink* Link);
  void StartPrint(TObject* Sender, TBasedxReportLink* Link, int PageCount);
  void PrintProgress(TObject* Sender, TBasedxReportLink* Link, int PageIndex);
  void EndPrint(TObject* Sender, TBasedxReportLink* Link);
  void ShowProgressBar();
  void HideProgressBar();
  void StyleListChangedHandler(TObject* Sender);
  void HFTextEntriesChangedHandler();
  int StatusPanelIndex() const;

  TCustomdxComponentPrinter* FComponentPrinter = nullptr;
  TdxPreviewEnableOptions FEnableOptions;
  TdxPreviewVisibleOptions FVisibleOptions;
  int FHFEditPart = 0, FHFEditMode = 0;
  bool FSaveZoomPosition = true, FShowMarginBar = true, FShowMargins = true, FShowStatusBar = true;
  int FLastZoomFactor = 100;
  int FUpdateCount = 0;
  int FProgressValue = 0, FPrintPageCount = 0;
  bool FMarginsValid = true;
  bool FCloseAfterAbort = false;
  bool FConstructed = false;
  bool FLoading = false;
  bool FProgressShown = false;
  std::unique_ptr<TStringList> FZoomList;
  TStatusBar* FStatusBar = nullptr;
  TStatusBar* FMarginBar = nullptr;
  TPanel* FPreviewPane = nullptr;
  TdxPreview* FPreview = nullptr;
  std::unique_ptr<TProgressBar> FProgressBar;
  std::unique_ptr<TdxPSPrintReportSubscriber> FPrintSubscriber;
  std::unique_ptr<TdxPSBuildReportSubscriber> FBuildSubscriber;
  std::unique_ptr<TdxStyleListChangedSubscriber> FStyleListSubscriber;
  std::unique_ptr<TdxHFTextEntriesChangedSubscriber> FHFTextSubscriber;
};
