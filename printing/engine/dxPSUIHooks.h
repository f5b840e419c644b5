#pragma once
// What the report engine needs of the print preview and the printing dialogs (printing/ui),
// reached only through registrations that printing/ui fills when it starts: the engine builds,
// and is tested, without the dialogs. The records below are the engine's side of each dialog:
// the engine fills them, the dialog edits them.
//
// Preview windows: the component printer creates the most recently registered class.
// Dialogs: printing/ui sets the entry points of dxPSDialogs(); calling one that nobody set
// raises EdxPSDialogMissing naming it (an unset dialog is a build fault, never a "cancelled").

#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"

class TStrings;
class TBasedxReportLink;
class TdxPrintStyleManager;
class TdxReportTitle;
class TdxBackground;
class TBasedxPrintStyle;

DECLARE_EXCEPTION(EdxPSDialogMissing, Exception)

class TCustomdxComponentPrinter;
class TIcon;

// What the component printer asks of a preview window. A window class registered below is a
// component that also derives from this interface; the printer creates it with no owner, owns
// it while it is shown and frees it when it closes. The window tells the printer of its end by
// TCustomdxComponentPrinter::PreviewWindowDestroyed, and Escape while printing calls
// AbortPrinting.
class IdxPSPreviewWindow {
public:
  virtual ~IdxPSPreviewWindow() = default;
  virtual void SetComponentPrinter(TCustomdxComponentPrinter* Printer) = 0;
  virtual TCustomdxComponentPrinter* GetComponentPrinter() const = 0;
  // The printer applies its options inside this bracket and cancels it when creation fails.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void CancelUpdate() = 0;
  virtual void SetEnableOptions(int Options) = 0;  // TdxPreviewEnableOptions bits
  virtual void SetVisibleOptions(int Options) = 0; // TdxPreviewVisibleOptions bits
  virtual void SetSaveZoomPosition(bool Value) = 0;
  virtual void SetCaption(const AnsiString& Value) = 0;
  virtual void SetIcon(TIcon* Value) = 0;
  virtual void SetHelpContext(int Value) = 0;
  virtual void SetHelpFile(const AnsiString& Value) = 0;
  virtual void SetWindowState(int Value) = 0; // TWindowState
  virtual int GetZoomFactor() const = 0;      // per cent
  virtual int GetActivePageIndex() const = 0; // 0-based; the page the preview shows
  virtual void SetActivePageIndex(int Value) = 0;
  virtual int GetPageCount() const = 0;
  virtual void SetPageCount(int Value) = 0;
  virtual void ApplyPageSetup() = 0;
  virtual void InvalidateContent() = 0;
  virtual void InvalidatePagesHeader() = 0;
  virtual void InvalidatePagesFooter() = 0;
  virtual void UpdateControls() = 0;
  virtual int GetHFEditMode() const = 0; // 0 none, 1 header, 2 footer
  virtual int GetHFEditPart() const = 0; // 0 left, 1 centre, 2 right
  // Showing: modal answers the modal result; BringToFront restores a minimised window first.
  virtual int ShowModal() = 0;
  virtual void Show() = 0;
  virtual void BringToFront() = 0;
};

// Preview window classes (forms of printing/ui), by registration order.
using TdxPreviewWindowClass = TClassRef<TComponent, TComponent>;
void RegisterPreviewWindowClass(TdxPreviewWindowClass Class);
// A nil class removes the most recently registered one.
void UnregisterPreviewWindowClass(TdxPreviewWindowClass Class);
void UnregisterAllPreviewWindowClasses();
// The most recently registered class; null when none is.
TdxPreviewWindowClass GetPreviewWindowClass();

struct TdxPrintDialogData {
  int Copies = 1;
  bool Collate = false;
  TStrings* FileList = nullptr; // the print-to-file history
  AnsiString FileName;
  int MaxRange = -1; // the highest page number; -1 without pages
  int PageRangeEnabled = 0;
  int PageCount = 0;
  int PageNums = 0;  // 0 all, 1 even, 2 odd
  int PageRange = 0; // 0 all, 1 current page, 2 ranges
  AnsiString Pages;  // such as "1,3,5-12"
  bool PrintToFile = false;
  TdxPrintStyleManager* StyleManager = nullptr; // may be null
  bool PreviewPressed = false;                  // set by the dialog
  int MinRange = 1;                             // the lowest page number the page ranges may hold
  // Passed beside the record: the dialog's button and option bit sets (bit 2 of the buttons is
  // the Preview button; -1 all), and what its Page Setup button runs (null: nothing to run),
  // which says in Done whether the page set-up was accepted.
  int ButtonsEnabled = -1, ButtonsVisible = -1, OptionsEnabled = -1, OptionsVisible = -1;
  TEvent<void(TObject* Sender, bool& Done)> OnPageSetup;
};

struct TdxDateTimeFormatDlgData {
  bool AutoUpdateDateTime = false;
  int DateFormatIndex = 0;
  TStrings* DateFormats = nullptr;
  bool ShowAsDefaultButton = false;
  bool SetDateTimeFormatAsDefault = false;
  int TimeFormatIndex = 0;
  TStrings* TimeFormats = nullptr;
  int HelpContext = 0;
};

struct TdxPageNumberFormatDlgData {
  TStrings* PageNumberFormats = nullptr;
  int PageNumberFormat = 0;
  bool ContinuousIndexesAvailable = false;
  bool ContinuousPageIndexes = false;
  int StartPageIndex = 1;
  bool ShowAsDefaultButton = false;
  bool SetPageNumberFormatAsDefault = false;
  int HelpContext = 0;
};

struct TdxReportTitleDlgData {
  int HelpContext = 0;
  TdxReportTitle* ReportTitle = nullptr;
};

struct TdxDefinePrintStylesDlgData {
  TdxPrintStyleManager* StyleManager = nullptr;
  int HelpContext = 0;
  AnsiString Title;
  bool PreviewBtnClicked = false;
  bool PrintBtnClicked = false;
};

struct TdxAutoTextDlgData {
  TStrings* AutoTextEntries = nullptr;
  int HelpContext = 0;
};

// A print style's page set-up: the style manager's dialog component (null: a temporary one),
// the page of the dialog to open and the parts to show; the dialog reports the button used.
struct TdxPageSetupDlgData {
  TComponent* Dialog = nullptr;
  TBasedxPrintStyle* PrintStyle = nullptr;
  int ActivePageIndex = 0;
  bool ShowPreviewButton = true;
  bool ShowPrintButton = true;
  bool ShowStyleCaption = true;
  bool PreviewClicked = false; // set by the dialog
  bool PrintClicked = false;   // set by the dialog
};

// What a link's designer window (a registered designer class, dxPSLinkRegistry.h) offers: it
// is a component that also derives from this interface.
class IdxReportLinkDesigner {
public:
  virtual ~IdxReportLinkDesigner() = default;
  virtual void SetReportLink(TBasedxReportLink* Link) = 0;
  // Shows the window modally on its link: true when closed with OK with changes not yet applied.
  virtual bool Execute() = 0;
  // Whether the window applied changes to the link while it was open.
  virtual bool Applied() const = 0;
};

// The entry points printing/ui fills. Each answers whether the user confirmed.
struct TdxPSDialogs {
  bool (*ExecutePrintDialog)(TdxPrintDialogData& Data, const AnsiString& Caption) = nullptr;
  bool (*ExecuteDateTimeFormatsDialog)(TdxDateTimeFormatDlgData& Data) = nullptr;
  bool (*ExecutePageNumberFormatDialog)(TdxPageNumberFormatDlgData& Data) = nullptr;
  bool (*ExecuteReportTitleDialog)(TdxReportTitleDlgData& Data) = nullptr;
  bool (*ShowFillEffectsDialog)(TdxBackground* Background) = nullptr;
  bool (*ShowDefinePrintStylesDialog)(TdxDefinePrintStylesDlgData& Data) = nullptr;
  bool (*ShowAutoTextDialog)(TdxAutoTextDlgData& Data) = nullptr;
  bool (*ExecuteDesignWindow)(TBasedxReportLink* ReportLink) = nullptr;
  bool (*ExecutePrintStyleOptionsDialog)(TBasedxPrintStyle* Style) = nullptr;
  bool (*ExecutePageSetupDialog)(TdxPageSetupDlgData& Data) = nullptr;
  // The print-styles menu builder: fills Root (a menu item) with one item per style of Styles
  // (objects: the styles), CurrentStyle marked, and the define-styles item; StyleOfMenuItem
  // names the style of a clicked item (null when it stands for none).
  void (*BuildPrintStylesMenu)(TComponent* Root, TNotifyEvent DefineStylesClick,
                               TNotifyEvent StyleClick, TBasedxPrintStyle* CurrentStyle,
                               TStrings* Styles, bool IncludeDefineItem) = nullptr;
  TBasedxPrintStyle* (*StyleOfMenuItem)(TObject* Sender) = nullptr;
};
TdxPSDialogs& dxPSDialogs();

// The entry point, or EdxPSDialogMissing "Printing dialog not available: <Name>".
template <class F> F RequireDialog(F Entry, const char* Name) {
  if (!Entry) throw EdxPSDialogMissing(AnsiString("Printing dialog not available: ") + Name);
  return Entry;
}

// Splits an auto-text entry at its commas into the left, centre and right texts of a header or
// footer, each trimmed; missing parts are empty and anything after a third comma is dropped.
void SplitAutoTextEntry(const AnsiString& Text, AnsiString& Left, AnsiString& Center,
                        AnsiString& Right);
