#pragma once
// The base form of every printing dialog and preview window, and the abstract preview window the
// component printer drives.
//
// TCustomdxPSForm: the hourglass cursor from the start of the form's construction until it is
// first shown (or destroyed unshown), a "btnHelp" push button wired to ShowHelp, an optional size
// grip, and the window's position, size and state kept in the registry under the printing
// engine's registry path: read after construction, written before destruction. An empty engine
// path stores and reads nothing.
//
// Layout values under <root>\FormLayouts\<class name without its leading "T">: "ScreenWidth",
// "ScreenHeight", "WindowState", "Left", "Top", and for a sizeable form "Width" and "Height".
// A layout saved on a screen of another size is brought into the current work area: moved in, and
// shrunk only where it is larger than the work area. A registry failure (ERegistryException)
// leaves the form as it was; any other exception passes to the caller.

#include "platform/forms/Forms.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSDlgIcons.h"
#include "printing/engine/dxPSPreviewOptions.h"
#include "printing/engine/dxPSUtl.h"

class TCanvas;
class TdxBackground;
class TCustomdxComponentPrinter;

// Bit 0 of a printing form's option byte.
constexpr Byte dxPSFormOptionShowLayoutGrip = 0x01;

class TCustomdxPSForm : public TForm {
  DECLARE_CLASS(TCustomdxPSForm, TForm)
public:
  // A form read from the stored description of its class (by AfterConstruction).
  explicit TCustomdxPSForm(TComponent* AOwner);
  // A form that reads no description.
  TCustomdxPSForm(TComponent* AOwner, int Dummy);
  ~TCustomdxPSForm() override;
  // The hourglass, the form's description, the stored layout, then the help button's wiring.
  void AfterConstruction() override;
  // Saves the layout before any destructor runs.
  void BeforeDestruction() override;
  // The window's big icon (not owned; it must outlive the window or be replaced): the one set
  // here, else the dialog's drawn icon (DialogIconId), else none.
  void SetWindowIcon(HICON Value);
  HICON WindowIcon() const { return FWindowIcon; }

  bool ShowLayoutGrip() const { return (FOptions & dxPSFormOptionShowLayoutGrip) != 0; }
  void SetShowLayoutGrip(bool Value);
  // The help context of the form (0: none) and the help file copied from the printing engine.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  const AnsiString& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const AnsiString& Value) { FHelpFile = Value; }
  // The form set the screen's cursor to the hourglass and has not put it back yet.
  bool HoldsHourglass() const { return FCursorChanged; }

  // Root + "\FormLayouts\" + the class name without one leading "T"; "" for an empty root, so
  // that nothing is ever stored at the top of the registry.
  virtual AnsiString GetLayoutRegistryKey(const AnsiString& Root);
  // Read or write the layout under Key while the engine's switch for form layouts is on; an
  // empty key does nothing.
  virtual void LoadLayout(const AnsiString& Key);
  virtual void SaveLayout(const AnsiString& Key);
  // The printing engine has a registry path.
  virtual bool CanStoreLayout();
  // The window has a sizing frame (before it exists: will be made with one).
  virtual bool IsSizeable();
  // The side of the size grip's square in the client area's bottom-right corner.
  int GripSize() const;
  TRect GripRect() const;

  void Dispatch(TMessage& Message) override;

protected:
  // The resource of the dialog's drawn icon (dxPSDlgIcons.h); 0: none.
  virtual int DialogIconId() const { return 0; }
  void CreateWnd() override;
  // Keeps the screen's cursor and shows the hourglass; copies the engine's help file. Runs
  // before the form reads its description; descendants may set ShowLayoutGrip here.
  virtual void ShowHourglass();
  virtual void RestoreCursor();
  // The help of HelpContext; this platform has no help viewer, so it tells the application's
  // help hook when one is installed (see SetdxPSHelpHandler).
  virtual void ShowHelp(TObject* Sender);

  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;
  void Paint() override;
  void Resize() override;

private:
  HICON FWindowIcon;
  Byte FOptions = 0;
  TCursor FSavedCursor = crDefault;
  bool FCursorChanged = false;
  int FHelpContext = 0;
  AnsiString FHelpFile;
};

// Sets a form's loading flag for a scope and puts the earlier value back: change handlers do
// nothing while a form pushes its values into its controls.
class TdxPSLoadingScope : public TRestoreOnExit<bool> {
public:
  explicit TdxPSLoadingScope(bool& Flag) : TRestoreOnExit<bool>(Flag) { Flag = true; }
};

// The questions and warnings of the printing dialogs (MessageQuestion, MessageWarning and
// MessageError) are the engine's utilities, in printing/engine/dxPSUtl.h.

// Where ShowHelp sends a help request with its context and help file (none by default: the
// request is dropped).
using TdxPSHelpHandler = void (*)(int HelpContext, const AnsiString& HelpFile);
void SetdxPSHelpHandler(TdxPSHelpHandler Handler);

// ---------------------------------------------------------------------------------------------
// The preview's option sets are the engine's (dxPSPreviewOptions.h).

// The preview window the component printer creates from the registered class and drives: it
// calls BeginUpdate, SetComponentPrinter, the options, caption and zoom settings, then EndUpdate;
// after a change of page set-up ApplyPageSetup, InvalidateContent and UpdateControls; around a
// rebuild GetActivePageIndex, then InvalidateContent or SetPageCount and SetActivePageIndex.
class TBasedxPreviewWindow : public TCustomdxPSForm {
  DECLARE_CLASS(TBasedxPreviewWindow, TCustomdxPSForm)
public:
  using TCustomdxPSForm::TCustomdxPSForm;

  virtual int GetActivePageIndex() = 0;
  virtual TdxBackground* GetBackground() = 0;
  virtual TCustomdxComponentPrinter* GetComponentPrinter() = 0;
  // 0 left, 1 centre, 2 right part of a header or footer.
  virtual int GetHFEditPart() { return 0; }
  virtual int GetPageCount() = 0;
  virtual TdxPreviewEnableOptions GetEnableOptions() = 0;
  virtual TdxPreviewVisibleOptions GetVisibleOptions() = 0;
  virtual bool GetSaveZoomPosition() = 0;
  // 0 none, 1 header, 2 footer.
  virtual int GetHFEditMode() { return 0; }
  virtual TPoint GetPageSize() = 0;
  virtual int GetZoomFactor() = 0;
  virtual void SetActivePageIndex(int Value) = 0;
  virtual void SetBackground(TdxBackground* Value) = 0;
  virtual void SetComponentPrinter(TCustomdxComponentPrinter* Value) = 0;
  virtual void SetHFEditPart(int Value) = 0;
  virtual void SetPageCount(int Value) = 0;
  virtual void SetEnableOptions(TdxPreviewEnableOptions Value) = 0;
  virtual void SetVisibleOptions(TdxPreviewVisibleOptions Value) = 0;
  virtual void SetSaveZoomPosition(bool Value) = 0;
  virtual void SetHFEditMode(int Value) = 0;
  virtual void SetZoomFactor(int Value) = 0;
  virtual void BeginUpdate() {}
  virtual void CancelUpdate() {}
  virtual void EndUpdate() {}
  virtual bool IsUpdateLocked() { return false; }
  // Paints page PageIndex of the printer's current link into Rect; the concrete window, which
  // knows its printer, does it.
  virtual void PaintPage(TCanvas* Canvas, int PageIndex, const TRect& Rect) = 0;
  virtual void GoToFirstPage() = 0;
  virtual void GoToLastPage() = 0;
  virtual void GoToNextPage() = 0;
  virtual void GoToPrevPage() = 0;
  virtual void ApplyPageSetup() {}
  virtual void InvalidateContent() {}
  virtual void InvalidatePage(int PageIndex) { (void)PageIndex; }
  virtual void InvalidateVisiblePages() {}
  virtual void InvalidateVisiblePagesContent() {}
  virtual void InvalidatePagesHeader() {}
  virtual void InvalidatePagesFooter() {}
  // Nothing in this system installs the window-update object the printer could offer.
  virtual void UpdateControls() {}
};
