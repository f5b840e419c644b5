#pragma once
// The component printer: the component a form holds to print its report links. It keeps the
// links (one of them current), builds a link's report, opens the registered preview window,
// runs the print dialog and the print loop, and fires its events around each step.
//
// Ownership: the printer holds its links and frees them (last first) when it is freed; a link
// freed by itself leaves the printer. It owns its preview options and, while shown, the preview
// window.
//
// Index spaces: link indexes count in the printer's list (-1: not a link of this printer). The
// print loop takes 1-based page numbers and hands 0-based page indexes (the link's virtual index)
// to PrintPage.
//
// Files: dxPSComponentPrinter.cpp (links, building, preview, registry), dxPSPrinting.cpp (the
// print dialog path and the print loop).

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "printing/engine/dxPSGlbl.h"
#include "printing/engine/dxPSPrintOrder.h"
#include "printing/engine/dxPrnPage.h"

struct HWND__;
using HWND = HWND__*;
struct TMessage;
class TCanvas;
class TStrings;
class TStringList;
class TBasedxReportLink;
class TdxCompositionReportLink;
class TdxPreviewOptions;
class TdxEventSubscriber;
class TCustomdxPageObject;
class IdxPSPreviewWindow;
struct TdxPrintDialogData;

enum TdxCPOption {
  cpoAutoRebuildBeforePreview,
  cpoAutoRebuildBeforePrint,
  cpoGenerateReportProgressEvent,
  cpoShowHourGlass
};
DECLARE_ENUM_TYPEINFO(TdxCPOption, cpoAutoRebuildBeforePreview, cpoAutoRebuildBeforePrint,
                      cpoGenerateReportProgressEvent, cpoShowHourGlass)
using TdxCPOptions = Set<TdxCPOption>;

// What the customize dialog shows.
enum TdxCustomizeDlgOption { cdoShowDescription };
DECLARE_ENUM_TYPEINFO(TdxCustomizeDlgOption, cdoShowDescription)
using TdxCustomizeDlgOptions = Set<TdxCustomizeDlgOption>;

// Bits of the printer's state word.
enum : int {
  cpsGenerating = 1,
  cpsDesigning = 2,
  cpsPreviewing = 4,
  cpsPrinting = 8,
  cpsPrintDialog = 0x10,
  cpsPageSetupDialog = 0x20,
  cpsDefiningStyles = 0x40
};

class TCustomdxComponentPrinter;

// A design window watching a printer: told when one of its links or the printer itself changed.
// A printer has none at run time.
class IdxComponentPrinterObserver {
public:
  virtual ~IdxComponentPrinterObserver() = default;
  // Link: the link that changed (renamed, another component, other formats); null for the
  // printer (another current link, a settings change).
  virtual void PrinterChanged(TCustomdxComponentPrinter* Printer, TBasedxReportLink* Link) = 0;
};

using TdxReportLinkEvent = TEvent<void(TObject* Sender, TBasedxReportLink* Link)>;
using TdxPrintDeviceEvent = TEvent<void(TObject* Sender, bool& Done)>;
using TdxCPStartPrintEvent = TEvent<void(TObject* Sender, TBasedxReportLink* Link, int PageCount)>;
using TdxNewPageEvent = TEvent<void(TObject* Sender, TBasedxReportLink* Link, int PageIndex)>;
using TdxGenerateReportProgressEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, double PercentDone)>;
using TdxGetPrintTitleEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, AnsiString& Title)>;
using TdxPageSetupEvent = TEvent<void(TObject* Sender, TBasedxReportLink* Link, bool Done)>;
using TdxFilterComponentEvent =
    TEvent<void(TObject* Sender, TComponent* Component, AnsiString& Caption,
                AnsiString& Description, bool& Accept)>;
using TdxGetSupportedComponentsEvent = TEvent<void(TObject* Sender, TStrings* Components)>;
using TdxCPCustomDrawPageEvent =
    TEvent<void(TObject* Sender, TCanvas* Canvas, int PageIndex, const TRect& R,
                TBasedxReportLink* Link, int Numerator, int Denominator)>;
using TdxCPCustomDrawHFEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, TCanvas* Canvas, int PageIndex, TRect& R,
                int Numerator, int Denominator, bool& DrawText, bool& DrawBackground)>;
using TdxCPCustomDrawReportTitleEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, TCanvas* Canvas, const TRect& R,
                TdxTextAlignX& AlignX, TdxTextAlignY& AlignY, TColor& Color, TFont* Font,
                bool& Done, int Numerator, int Denominator)>;
using TdxBeforeDesignReportEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, TComponent* Designer)>;
using TdxDesignReportEvent = TEvent<void(TObject* Sender, TBasedxReportLink* Link, bool& Done)>;
using TdxCPMeasureReportTitleEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* Link, int& Height)>;

class TCustomdxComponentPrinter : public TComponent {
  DECLARE_CLASS(TCustomdxComponentPrinter, TComponent)
public:
  explicit TCustomdxComponentPrinter(TComponent* AOwner = nullptr);
  ~TCustomdxComponentPrinter() override;
  void Loaded() override;
  // At design time the links' names follow: the printer's old name in a link name becomes the
  // new one, and any other link name gets the new name in front.
  void SetName(const AnsiString& NewName) override;

  // The design window watching the printer (not owned; null at run time).
  IdxComponentPrinterObserver* Observer() const { return FObserver; }
  void SetObserver(IdxComponentPrinterObserver* Value) { FObserver = Value; }
  // Tells the observer that Link (null: the printer) changed.
  void NotifyObserver(TBasedxReportLink* Link);
  // The hidden window hearing system setting changes: the pages of the default units follow
  // the locale's measurement system.
  HWND WindowHandle() const { return FWindow; }

  // Settings
  bool AutoUpdateDateTime() const { return FAutoUpdateDateTime; }
  void SetAutoUpdateDateTime(bool Value) { FAutoUpdateDateTime = Value; }
  bool BeepAfterLongOperations() const { return FBeepAfterLongOperations; }
  void SetBeepAfterLongOperations(bool Value) { FBeepAfterLongOperations = Value; }
  int DateFormat() const { return FDateFormat; }
  void SetDateFormat(int Value); // kept within the date format list
  int TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(int Value); // kept within the time format list
  TdxPageNumberFormat PageNumberFormat() const { return FPageNumberFormat; }
  void SetPageNumberFormat(TdxPageNumberFormat Value);
  int LongOperationTime() const { return FLongOperationTime; } // ms
  void SetLongOperationTime(int Value);                        // below 0 becomes 0
  TdxCustomizeDlgOptions CustomizeDlgOptions() const { return FCustomizeDlgOptions; }
  void SetCustomizeDlgOptions(TdxCustomizeDlgOptions Value) { FCustomizeDlgOptions = Value; }
  TdxCPOptions Options() const { return FOptions; }
  void SetOptions(TdxCPOptions Value) { FOptions = Value; }
  bool OverWriteExistingFiles() const { return FOverWriteExistingFiles; }
  void SetOverWriteExistingFiles(bool Value) { FOverWriteExistingFiles = Value; }
  TdxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TdxPreviewOptions* Value);
  const AnsiString& PrintTitle() const { return FPrintTitle; }
  void SetPrintTitle(const AnsiString& Value) { FPrintTitle = Value; }
  int Version() const { return FVersion; }
  void SetVersion(int Value) { FVersion = Value; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool Value) { FPrintToFile = Value; }
  TStringList* PrintFileHistory() const { return FPrintFileHistory.get(); }

  int State() const { return FState; }
  bool IsDesigning() const;
  bool IsPreviewShown() const { return FPreviewWindow != nullptr; }
  IdxPSPreviewWindow* PreviewWindow() const { return FPreviewWindow; }
  // Set by AbortPrinting; read between printed pages; cleared when a print job ends.
  bool AbortPrintingFlag() const { return FAbortPrinting; }

  // Links
  int LinkCount() const { return int(FLinks.size()); }
  TBasedxReportLink* Links(int Index) const { return FLinks[size_t(Index)]; }
  void AddLink(TBasedxReportLink* Link);    // the first link becomes current
  void RemoveLink(TBasedxReportLink* Link); // the link at its index becomes current
  void MoveLink(int CurIndex, int NewIndex);
  int IndexOfLink(const TBasedxReportLink* Link) const;
  TBasedxReportLink* FindLinkByComponent(const TComponent* Component) const;
  TBasedxReportLink* CurrentLink() const { return FCurrentLink; }
  // Only a different link of this printer: closes a shown preview, then applies its formats.
  void SetCurrentLink(TBasedxReportLink* Link);
  int CurrentLinkIndex() const { return IndexOfLink(FCurrentLink); }
  // A given link becomes current; the answer is the current link (null without links).
  TBasedxReportLink* ResolveLink(TBasedxReportLink* Link);

  // Compositions
  // The current link when it is a composition holding Link among its items; else null.
  TdxCompositionReportLink* GetActiveComposition(const TBasedxReportLink* Link) const;
  void GetCompositionsOf(const TBasedxReportLink* Link,
                         std::vector<TdxCompositionReportLink*>& List) const;
  // (caption, link) of every link that is not a composition; with HideIncluded, not those in
  // Composition already. Nothing for a composition of another printer.
  void GetLinksForComposition(TdxCompositionReportLink* Composition, TStrings* Strings,
                              bool HideIncluded) const;

  // Building
  void BuildReport(TBasedxReportLink* Link);
  void DestroyReport(TBasedxReportLink* Link);
  void RebuildReport(TBasedxReportLink* Link);
  void BeginLongOperation();
  void EndLongOperation();

  // Preview: through the most recently registered preview window class.
  void Preview(bool Modal = true, TBasedxReportLink* Link = nullptr);
  void DestroyPreviewWindow();
  // The window's destructor reports here: the printer forgets it and, for a window shown
  // non-modally, fires the after-preview event.
  void PreviewWindowDestroyed(IdxPSPreviewWindow* Window);
  void ApplyPreviewOptions();

  // Printing (dxPSPrinting.cpp). Without the dialog, all pages once; false for no pages. False
  // as well when no job was handed over: it failed (the print device's error was reported) or a
  // dialog or the file prompt was cancelled.
  bool Print(bool ShowDialog, TdxPrintDialogData* Data = nullptr,
             TBasedxReportLink* Link = nullptr);
  void PrintAll(TdxPageNumbers PageNumbers = pnAll, int Copies = 1,
                TBasedxReportLink* Link = nullptr, bool Collate = false);
  // False, printing nothing, when the text does not parse.
  bool PrintPageRanges(const AnsiString& Ranges, TdxPageNumbers PageNumbers,
                       TBasedxReportLink* Link, bool Collate, int Copies);
  // Pages: 1-based page numbers.
  void PrintPages(const std::vector<int>& Pages, TBasedxReportLink* Link, bool Collate, int Copies,
                  TdxPageNumbers PageNumbers);
  void AbortPrinting() { FAbortPrinting = true; }
  void PrepareLinkForPrint(TBasedxReportLink* Link);
  void UnprepareLinkForPrint(TBasedxReportLink* Link);

  // Page set-up and the designer window of a link (the current link when null); the designer
  // runs with cpsDesigning in State.
  bool PageSetup(TBasedxReportLink* Link = nullptr, bool* PreviewClicked = nullptr,
                 bool* PrintClicked = nullptr, int ActivePageIndex = 0);
  bool DesignReport(TBasedxReportLink* Link = nullptr);
  // Streaming: the links the form Root owns are written inside the printer.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // A link's stored position among the printer's children is its index.
  void SetChildOrder(TComponent* Child, int Order) override;

  // Registry values under the printing engine's registry path; errors are ignored.
  void LoadFromRegistry();
  void SaveToRegistry();

  // An auto-text entry chosen for Manager's current style goes into the page header or footer.
  void AutoTextEntryChosen(TObject* Manager, const AnsiString& Entry);

  // Calls a link makes.
  virtual void DoCustomDrawPage(TBasedxReportLink* Link, TCanvas* Canvas, int PageIndex,
                                const TRect& R, int Numerator, int Denominator);
  virtual void DoCustomDrawPageHeaderOrFooter(TBasedxReportLink* Link, TCustomdxPageObject* Object,
                                              TCanvas* Canvas, int PageIndex, TRect& R,
                                              bool& DrawText, bool& DrawBackground);
  // The title's handler gets report units per inch over screen pixels per inch.
  virtual void DoCustomDrawReportTitle(TBasedxReportLink* Link, TCanvas* Canvas, const TRect& R,
                                       TdxTextAlignX& AlignX, TdxTextAlignY& AlignY, TColor& Color,
                                       TFont* Font, bool& Done);
  virtual void DoMeasureReportTitle(TBasedxReportLink* Link, int& Height);
  virtual void DoPrintDeviceBusy();
  // The warning names the print device's reason (its ErrorText) when it has one.
  virtual void DoPrintDeviceError();
  // Paints page PageIndex (0-based, the link's virtual index) on the print device.
  virtual void PrintPage(TBasedxReportLink* Link, int PageIndex);
  void DoChangeComponent(TBasedxReportLink* Link);
  void DoGenerateReportProgress(TBasedxReportLink* Link, double Percent);
  int PreviewZoomFactor() const; // 100 without a preview

  TdxReportLinkEvent OnAddReportLink, OnDeleteReportLink, OnChangeComponent, OnBeforePreview,
      OnAfterPreview, OnStartGenerateReport, OnEndGenerateReport, OnEndPrint;
  TNotifyEvent OnChangeCurrentLink;
  TdxPrintDeviceEvent OnPrintDeviceBusy, OnPrintDeviceError;
  TdxCPStartPrintEvent OnStartPrint;
  TdxNewPageEvent OnNewPage;
  TdxGenerateReportProgressEvent OnGenerateReportProgress;
  TdxGetPrintTitleEvent OnGetPrintTitle;
  TdxPageSetupEvent OnPageSetup;
  TdxFilterComponentEvent OnFilterComponent;
  TdxGetSupportedComponentsEvent OnGetSupportedComponents;
  TdxCPCustomDrawPageEvent OnCustomDrawPage;
  TdxCPCustomDrawHFEvent OnCustomDrawPageHeader, OnCustomDrawPageFooter;
  TdxCPMeasureReportTitleEvent OnMeasureReportTitle;
  TdxCPCustomDrawReportTitleEvent OnCustomDrawReportTitle;
  TdxBeforeDesignReportEvent OnBeforeDesignReport;
  TdxDesignReportEvent OnDesignReport;

  // Dynamic operations.
  virtual void DoAddReportLink(TBasedxReportLink* Link);
  virtual void DoDeleteReportLink(TBasedxReportLink* Link);
  virtual void DoChangeCurrentLink();
  virtual void DoBeforePreview(TBasedxReportLink* Link);
  virtual void DoAfterPreview(TBasedxReportLink* Link);
  virtual void DoStartGenerateReport(TBasedxReportLink* Link);
  virtual void DoEndGenerateReport(TBasedxReportLink* Link);
  virtual void DoStartPrint(TBasedxReportLink* Link, int PageCount);
  virtual void DoNewPage(TBasedxReportLink* Link, int PageIndex);
  virtual void DoEndPrint(TBasedxReportLink* Link);
  virtual void DoGetPrintTitle(TBasedxReportLink* Link, AnsiString& Title);
  virtual void DoPageSetup(TBasedxReportLink* Link, bool Done);
  virtual void DoBeforeDesignReport(TBasedxReportLink* Link, TComponent* Designer);
  // The handler may change Done; when done, a link with a component is rebuilt.
  virtual void DoDesignReport(TBasedxReportLink* Link, bool Done);
  virtual bool DoFilterComponent(TComponent* Component, AnsiString& Caption,
                                 AnsiString& Description);
  virtual bool DoGetSupportedComponents(TStrings* Components);
  void PrintDeviceBusy();
  void PrintDeviceError();

private:
  void WndProc(TMessage& Message);
  bool ProgressEventsEnabled() const;
  void ApplyLinkFormats(TBasedxReportLink* Link);
  void BeginGenerate(TBasedxReportLink* Link);
  void EndGenerate(TBasedxReportLink* Link);
  void CreatePreviewWindow();
  void ShowPrintDialog(TBasedxReportLink* Link, TdxPrintDialogData* Data, bool& Result);
  void PrintDialogPageSetup(TObject* Sender, bool& Done);
  void PrintOnePage(TBasedxReportLink* Link, int PageIndex, int& Sent);
  void BeginPrinting(TBasedxReportLink* Link);
  void EndPrinting();
  // The end of a job that started, whether or not it was handed over: the subscribers' end
  // event, the abort flag cleared.
  void EndPrintJob(TBasedxReportLink* Link);

  bool FAutoUpdateDateTime = true;
  bool FBeepAfterLongOperations = true;
  int FDateFormat = 0, FTimeFormat = 0;
  TdxPageNumberFormat FPageNumberFormat = pnfNumeral;
  int FLongOperationTime = 5000;
  TdxCPOptions FOptions;
  TdxCustomizeDlgOptions FCustomizeDlgOptions{cdoShowDescription};
  bool FOverWriteExistingFiles = false;
  std::unique_ptr<TdxPreviewOptions> FPreviewOptions;
  AnsiString FPrintTitle;
  int FVersion = 0;

  std::vector<TBasedxReportLink*> FLinks; // owned, freed last first
  TBasedxReportLink* FCurrentLink = nullptr;
  TBasedxReportLink* FPrintDialogLink = nullptr; // the link the open print dialog is for
  IdxPSPreviewWindow* FPreviewWindow = nullptr;  // owned while shown
  TComponent* FPreviewComponent = nullptr;       // the same window as a component
  bool FPreviewModal = false;
  int FState = 0;
  bool FAbortPrinting = false;
  // The last job was not handed over: the device was busy or failed, or its file prompt was
  // cancelled.
  bool FJobNotDone = false;
  bool FPrintAll = false;
  bool FPrintToFile = false;
  std::unique_ptr<TStringList> FPrintFileHistory;
  int FSavedCopies = 0;
  bool FSavedCollate = false, FCopiesSaved = false, FCollateSaved = false;
  bool FSavedColor = false, FSettingsSaved = false;
  int FSavedBin = -1;
  int FLongOperationCount = 0;
  int FSavedCursor = 0;
  unsigned FLongOperationStart = 0;
  int FPreviewPageWhileGenerating = 0;
  std::vector<const TBasedxReportLink*> FPreparedLinks;
  std::unique_ptr<TdxEventSubscriber> FAutoTextSubscriber;
  bool FDestroying = false;
  IdxComponentPrinterObserver* FObserver = nullptr;
  HWND FWindow = nullptr;
  friend class TBasedxReportLink;
};

class TdxComponentPrinter : public TCustomdxComponentPrinter {
  DECLARE_CLASS(TdxComponentPrinter, TCustomdxComponentPrinter)
public:
  using TCustomdxComponentPrinter::TCustomdxComponentPrinter;
};

// Forms hold printers and, inside them, their links: the printer's class, known to the form
// reader.
// Called once by the library's start-up.
void RegisterComponentPrinter();
