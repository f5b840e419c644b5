#pragma once
// The report engine's printer: one process-wide device over the spooler's printers.
//
// The device keeps the current printer open with its own copy of the printer's DEVMODE, lists
// that printer's papers and bins with their Windows ids, answers its extents and unprintable
// offsets, edits DEVMODE fields and runs a print job on a device context whose canvas it hands
// out. Switching printers carries copies, duplex, orientation, paper and bin over (KeepSettings).
//
// Ownership: the printer, paper and bin lists own their entry objects; the lists are caches,
// built on first use. The paper and bin lists belong to the current printer and are dropped when
// it changes; the printer list is rebuilt by Refresh.
//
// Index spaces: PrinterIndex counts in the printer list (-1 when there is no printer, undetermined
// until first asked); paper and bin indexes count in their lists.
//
// Setting changes: the spooler layer reports printer-list changes through its change handler,
// which the device installs while it lives; like the system's setting-change broadcast (which its
// hidden window also receives) it posts the device's refresh message. The refresh waits while a
// job runs and pending refresh messages are coalesced into one.
//
// Everything runs on the GUI thread.

#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Handles.h"
#include "platform/rtl/System.h"

struct DEVMODE;
struct HWND__;
using HWND = HWND__*;
struct TMessage;
class TStrings;
class TStringList;
class TCustomImageList;
class TBasedxPrintStyle;

DECLARE_EXCEPTION(EdxPrintDevice, Exception)

enum TdxPrinterOrientation { poPortrait, poLandscape };
DECLARE_ENUM_TYPEINFO(TdxPrinterOrientation, poPortrait, poLandscape)

// The device's refresh message (posted to its hidden window).
constexpr UINT WMPS_REFRESHPRINTERS = 0x0402;

// Bits of TdxPrintDevice::Capabilities.
enum : int { dxpcCopies = 1, dxpcOrientation = 2, dxpcCollation = 4 };

class TdxPrintDevice;

// One printer of the list. Matches: the device names equal ignoring case, and the port equal
// ignoring case unless this entry has no port.
class TdxPrintDeviceInfo : public TObject {
  DECLARE_CLASS(TdxPrintDeviceInfo, TObject)
public:
  TdxPrintDeviceInfo() = default;
  TdxPrintDeviceInfo(const AnsiString& Device, const AnsiString& Driver, const AnsiString& Port,
                     bool IsDefault, bool IsNetwork);
  bool Matches(const AnsiString& Device, const AnsiString& Port) const;

  const AnsiString& Device() const { return FDevice; }
  const AnsiString& Driver() const { return FDriver; }
  const AnsiString& Port() const { return FPort; }
  bool IsDefault() const { return FIsDefault; }
  bool IsNetwork() const { return FIsNetwork; }

private:
  AnsiString FDevice, FDriver, FPort;
  bool FIsDefault = false, FIsNetwork = false;
};

// One paper of the current printer; sizes in tenths of a millimetre. Ids of 256 and more are
// custom sizes: only they take new dimensions, which go into the device's DEVMODE as well.
class TdxPaperInfo : public TObject {
  DECLARE_CLASS(TdxPaperInfo, TObject)
public:
  TdxPaperInfo() = default;
  TdxPaperInfo(TdxPrintDevice* PrintDevice, int DMPaper, const AnsiString& Name, TPoint Size);

  int GetDimension(int Index) const { return Index == 0 ? FSize.X : FSize.Y; } // 0 width
  void SetDimension(int Index, int Value);
  TdxPrintDevice* PrintDevice() const { return FPrintDevice; }
  int DMPaper() const { return FDMPaper; }
  const AnsiString& Name() const { return FName; }
  TPoint Size() const { return FSize; }
  bool IsCustom() const { return FDMPaper >= 256; }

private:
  TdxPrintDevice* FPrintDevice = nullptr;
  int FDMPaper = 0;
  AnsiString FName;
  TPoint FSize;
};

// The canvas of the device's context. Its handle is the device's context (an information context
// at least); drawing changes outside a job raise "Printer is not currently printing". The font's
// pixels per inch follow the context's vertical resolution, keeping the point size.
class TdxPrintDeviceCanvas : public TCanvas {
  DECLARE_CLASS(TdxPrintDeviceCanvas, TCanvas)
public:
  explicit TdxPrintDeviceCanvas(TdxPrintDevice* PrintDevice) : FPrintDevice(PrintDevice) {}
  TdxPrintDevice* PrintDevice() const { return FPrintDevice; }
  // Sets the font's resolution to that of the context, keeping its size in points.
  void UpdateFont();

protected:
  void CreateHandle() override;
  void Changing() override;

private:
  TdxPrintDevice* FPrintDevice;
  friend class TdxPrintDevice;
};

class TdxPrintDevice : public TObject {
  DECLARE_CLASS(TdxPrintDevice, TObject)
public:
  TdxPrintDevice();
  ~TdxPrintDevice() override;

  // Printers
  TStringList* GetPrinters(); // text: printer name; object: TdxPrintDeviceInfo
  // The current index; the default printer is selected on first use. -1 without printers.
  int GetPrinterIndex();
  // -1 re-selects the default printer. "Printing in progress" during a job, "Printer index out
  // of range" outside -1 .. count - 1.
  void SetPrinterIndex(int Index);
  const char* GetDeviceName(); // nil without printer or DEVMODE
  const char* GetPort();
  void Refresh();
  // The printer a job was for when PrepareJob found it gone, until a printer is chosen again
  // (SetPrinterIndex, ConfirmPrinter); empty otherwise. Another printer stands in meanwhile, so
  // a job started without the print dialog must ask first. Back in the list, it is current again.
  const AnsiString& LostPrinter() const { return FLostPrinter; }
  void ConfirmPrinter() { FLostPrinter = AnsiString(); }

  // Context and geometry
  HDC GetHandle(); // an information context unless a context exists
  TdxPrintDeviceCanvas* GetCanvas();
  int GetPageWidth();                      // HORZRES, device pixels
  int GetPageHeight();                     // VERTRES
  int GetPhysicalOffset(int Index);        // 0 x, 1 y; 0 without printers or on failure
  int GetMaxExtent(bool Vertical);         // tenths of a millimetre; 5000 without printers
  int GetMinExtent(bool Vertical);         // 500 without printers
  int DCState() const { return FDCState; } // 0 none, 1 information, 2 device context
  void SetDCState(int Value);

  // DEVMODE settings: the writers do nothing without printers or DEVMODE.
  int GetCopies();           // 0 without printers
  void SetCopies(int Value); // "Printing in progress" during a job
  bool GetCollate();
  void SetCollate(bool Value);
  bool GetColor();
  void SetColor(bool Value);
  bool IsDuplexSupported();
  int GetDuplex(); // 0 simplex, 1 long edge, 2 short edge
  void SetDuplex(int Value);
  TdxPrinterOrientation GetOrientation();
  void SetOrientation(TdxPrinterOrientation Value);
  int GetPaperIndex();
  void SetPaperIndex(int Index);
  int GetBinIndex();
  void SetBinIndex(int Index);
  DEVMODE* DevMode(); // the current printer's, selecting the default one first; nil without
  bool DevModeChanged() const { return FDevModeChanged; }

  // Papers and bins
  TStringList* GetPapers(); // objects: TdxPaperInfo; nil with printers but no DEVMODE
  TStringList* GetBins();   // objects: the DMBIN ids
  int IndexOfPaper(int DMPaper);
  int IndexOfPaperBySize(int Width, int Height); // else the last index (the custom entry)
  int IndexOfBin(int DMBin);
  bool SetPaper(int DMPaper);
  bool SetBin(int DMBin);
  void SetPaperBySize(int& Width, int& Height);
  // The paper of that id; for a custom id, or on a printer without that paper, the paper of that
  // size (tenths of a millimetre, portrait), else the custom size set to it.
  void SetPaperOrSize(int DMPaper, int Width, int Height);
  // Limits each to the extents (written back), then stores them in the custom entry.
  void SetCustomPaperSize(int& Width, int& Height);
  bool IsAutoBin(int Index);
  bool IsEnvelopePaper(int Index);

  // Print job. A step the spooler refuses keeps its reason in ErrorText: BeginDoc answers it
  // (0 or less; Cancelled when the user cancelled the file prompt, which is no failure), NewPage
  // and EndDoc raise EdxPrintDevice with it once the job's state is cleared (the spooler has
  // dropped the document).
  int BeginDoc(); // the StartDoc answer
  void NewPage();
  void EndDoc();
  void Abort();
  // Before a job: reads the printer list anew, so that a printer that came (back) is offered and
  // used. False, with ErrorText, when the printer the job was for is gone (removed, or the print
  // server cannot be reached); the default printer is current then.
  bool PrepareJob();
  // Why the last job could not start or was dropped, in the spooler's words; empty when it
  // failed for no reason the spooler gave.
  const AnsiString& ErrorText() const { return FErrorText; }
  bool Cancelled() const { return FCancelled; }
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }
  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  const AnsiString& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const AnsiString& Value) { FOutputFileName = Value; }

  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value) { FAutoRefresh = Value; }
  bool KeepSettings() const { return FKeepSettings; }
  void SetKeepSettings(bool Value) { FKeepSettings = Value; }
  int Capabilities() const { return FCapabilities; }
  int MaxCopies() const { return FMaxCopies; }
  HWND WindowHandle() const { return FWindowHandle; }

  TNotifyEvent OnNewPage, OnPrinterChange, OnRefresh;

  // Replaces the DEVMODE block with a copy of Mode (the properties dialog's answer).
  void ReplaceDevMode(const DEVMODE& Mode);
  HANDLE PrinterHandle() const { return FPrinterHandle; }

protected:
  virtual void DoNewPage();
  virtual void DoPrinterChange();
  virtual void DoRefresh();

private:
  static constexpr int IndexUndetermined = int(0x80000001u);
  bool HasPrinters();
  bool HasDevMode();    // the current printer determined first
  void CheckPrinting(); // raises "Printing in progress" during a job
  void SelectDefaultPrinter();
  void SelectPrinter(int Index);
  void ReleasePrinter();
  void FreePrinters();
  void FreePapers();
  void FreeBins();
  void NormalizeExtents();
  void ChangeDevMode(DWORD Field);
  void MakeContext(bool DeviceContext);
  void DeleteContext();
  void WndProc(TMessage& Message);
  void PostRefresh();
  void NoteFailure(); // ErrorText from the spooler's reason of the call that failed
  [[noreturn]] void RaiseFailure() const;
  // A page the spooler refused: the job is aborted and the failure raised.
  [[noreturn]] void DropFailedJob();

  bool FAborted = false;
  bool FAutoRefresh = false;
  std::unique_ptr<TStringList> FBins;
  std::unique_ptr<TdxPrintDeviceCanvas> FCanvas;
  int FCapabilities = 0;
  AnsiString FCurrentDevice, FCurrentDriver, FCurrentPort;
  HDC FDC = nullptr;
  int FPrinterIndex = IndexUndetermined;
  HANDLE FPrinterHandle;
  std::unique_ptr<DEVMODE> FDevMode;
  bool FDevModeChanged = false;
  AnsiString FOutputFileName;
  int FMaxCopies = 0;
  TPoint FMaxExtents, FMinExtents;
  int FPageNumber = 0;
  std::unique_ptr<TStringList> FPapers;
  std::unique_ptr<TStringList> FPrinters;
  bool FKeepSettings = true;
  bool FPrinting = false;
  int FDCState = 0;
  AnsiString FTitle;
  HWND FWindowHandle = nullptr;
  bool FRefreshPending = false; // a refresh asked for during the job
  AnsiString FErrorText;
  AnsiString FLostPrinter;
  bool FCancelled = false;
  friend class TdxPaperInfo;
};

// The one device, created on first use and kept until the process ends.
TdxPrintDevice* GetPrintDevice();
// A printer exists and a context for the current one can be made; errors are re-raised when
// RaiseOnError is set, otherwise the answer is false.
bool IsPrinterAvailable(bool RaiseOnError = false);
void GetPrinterNames(TStrings* Strings);
// The system's dialog that connects a network printer (ConnectToPrinterDlg); when it connected
// one, the printer list is read anew, Connected (when given) gets the printer's name and the
// answer is true.
bool ConnectToNetworkPrinter(HWND OwnerWindow, AnsiString* Connected = nullptr);
// The driver's properties dialog on a copy of the DEVMODE; the copy replaces the device's on OK.
bool ShowPrinterPropertiesDialog(HWND OwnerWindow);
void DrawPrinterComboItem(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text,
                          int ImageIndex, TCustomImageList* Images);
// The device's papers that Style accepts (TBasedxPrintStyle::GetFilteredPapers; dxPSStyles.h).
void GetFilteredPapers(TBasedxPrintStyle* Style, TStrings* Strings);
