// Sections: the texts; printer, paper and canvas entries; the printer list and the selection;
// papers and bins; DEVMODE writers; contexts; the job; setting changes; process-wide functions.
#include "printing/engine/dxPrnDev.h"

#include <cstring>
#include <vector>

#include "platform/classes/ResStrings.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSRes.h"

// Drives one selected printer through the spooler: lists the printers, opens one with its DEVMODE,
// papers and bins, and runs one job at a time. Getters that need a DEVMODE go through
// GetPrinterIndex, which selects the default printer when none is selected, so even a plain getter
// can open a printer or raise. Setters write to the DEVMODE and raise FDevModeChanged; a context
// takes that up when MakeContext creates it or NewPage resets it. A job runs from BeginDoc through
// NewPage to EndDoc or Abort, and a refresh message that arrives meanwhile waits for its end.
RESOURCESTRING(sdxInvalidPrinter, "Printer selected is not valid")
RESOURCESTRING(sdxNotPrinting, "Printer is not currently printing")
RESOURCESTRING(sdxPrinting, "Printing in progress")
RESOURCESTRING(sdxPrinterIndexError, "Printer index out of range")
RESOURCESTRING(sdxNoDefaultPrinter, "There is no default printer selected")
RESOURCESTRING(sdxAuto, "Auto")
RESOURCESTRING(sdxCustom, "Custom")
RESOURCESTRING(sdxCustomSize, "Custom Size")
RESOURCESTRING(sdxDefaultTray, "Default Tray")
RESOURCESTRING(sdxEnvelope, "Env")

IMPLEMENT_CLASS(EdxPrintDevice, Exception)
IMPLEMENT_CLASS(TdxPrintDeviceInfo, TObject)
IMPLEMENT_CLASS(TdxPaperInfo, TObject)
IMPLEMENT_CLASS(TdxPrintDeviceCanvas, TCanvas)
IMPLEMENT_CLASS(TdxPrintDevice, TObject)

namespace {

constexpr int DocumentPropertiesOK = 1; // IDOK

[[noreturn]] void RaiseDevice(const TResStringRec& Text) {
  throw EdxPrintDevice(LoadResString(&Text));
}

// Ignores case and looks for the resource text anywhere in the name: "Env" is found in "ENVELOPE
// #10".
bool ContainsText(const AnsiString& Text, const TResStringRec& Part) {
  return Pos(UpperCase(LoadResString(&Part)), UpperCase(Text)) > 0;
}

// A fixed-size name field: up to Size characters, not necessarily terminated.
AnsiString FieldText(const char* Field, size_t Size) {
  // A bin name of 24 characters fills its field without a terminator; strnlen then stops at 24
  // instead of running on into the next name.
  return AnsiString(Field, strnlen(Field, Size));
}

// For lists that own their objects (printers, papers). The bin list must not come here: its
// objects are numbers in pointer form, and deleting them would be undefined.
void FreeObjects(TStringList* List) {
  if (!List) return;
  for (int i = 0; i < List->Count(); ++i) delete List->Objects(i);
  List->Clear();
}

// An integer kept as a list object (the bins' DMBIN ids).
TObject* IdObject(int Id) { return reinterpret_cast<TObject*>(intptr_t(Id)); }
// Undoes IdObject; the pointer is only a carrier for the number and is never dereferenced.
int ObjectId(TObject* Object) { return int(reinterpret_cast<intptr_t>(Object)); }

} // namespace

// ---------------------------------------------------------------------------------------------
TdxPrintDeviceInfo::TdxPrintDeviceInfo(const AnsiString& Device, const AnsiString& Driver,
                                       const AnsiString& Port, bool IsDefault, bool IsNetwork)
    : FDevice(Device), FDriver(Driver), FPort(Port), FIsDefault(IsDefault), FIsNetwork(IsNetwork) {}

// An entry without a port matches on the name alone; otherwise both must agree, ignoring case.
// Refresh uses this to find the former printer in the new list.
bool TdxPrintDeviceInfo::Matches(const AnsiString& Device, const AnsiString& Port) const {
  return SameText(FDevice, Device) && (FPort.empty() || SameText(FPort, Port));
}

TdxPaperInfo::TdxPaperInfo(TdxPrintDevice* PrintDevice, int DMPaper, const AnsiString& Name,
                           TPoint Size)
    : FPrintDevice(PrintDevice), FDMPaper(DMPaper), FName(Name), FSize(Size) {}

// Index 0 is the width, any other the height. Entries that are not custom keep the size the driver
// gave. The new value goes into the entry and into the device's DEVMODE, with the field bit that
// tells the driver to read it.
void TdxPaperInfo::SetDimension(int Index, int Value) {
  if (!IsCustom()) return;
  (Index == 0 ? FSize.X : FSize.Y) = Value;
  if (DEVMODE* m = FPrintDevice ? FPrintDevice->DevMode() : nullptr) {
    if (Index == 0) {
      m->dmPaperWidth = short(Value);
      FPrintDevice->ChangeDevMode(DM_PAPERWIDTH);
    } else {
      m->dmPaperLength = short(Value);
      FPrintDevice->ChangeDevMode(DM_PAPERLENGTH);
    }
  }
}

// The point size is read before the resolution changes and set again after it, so the font keeps
// its size on paper: 10 points at 600 pixels per inch come to about 10 * 600 / 72 = 83 pixels.
void TdxPrintDeviceCanvas::UpdateFont() {
  HDC dc = RawHandle();
  if (!dc) return;
  int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  if (ppi <= 0 || Font()->PixelsPerInch() == ppi) return;
  int size = Font()->Size();
  Font()->SetPixelsPerInch(ppi);
  Font()->SetSize(size);
}

// State 1 asks for an information context only when there is none, so during a job the canvas gets
// the job's own device context.
void TdxPrintDeviceCanvas::CreateHandle() {
  FPrintDevice->SetDCState(1);
  SetHandle(FPrintDevice->GetHandle());
  UpdateFont();
}

// Drawing outside a job raises here. The font is matched again each time because the caller may
// have assigned one made for another resolution.
void TdxPrintDeviceCanvas::Changing() {
  if (!FPrintDevice->Printing()) RaiseDevice(sdxNotPrinting);
  UpdateFont();
  inherited::Changing();
}

// ---------------------------------------------------------------------------------------------
TdxPrintDevice::TdxPrintDevice() {
  FWindowHandle = AllocateHWnd(MakeEvent<&TdxPrintDevice::WndProc>(this));
  // The spooler's printer-list changes reach the device as the setting-change broadcast does.
  HWND wnd = FWindowHandle;
  // The handler captures the window handle, not the object, and only posts: the refresh itself
  // runs later, from the window's message loop.
  SetPrinterChangeHandler([wnd] { PostMessage(wnd, WM_WININICHANGE, 0, 0); });
}

TdxPrintDevice::~TdxPrintDevice() {
  // Unhooked first, so that no change is posted to a window about to be destroyed.
  SetPrinterChangeHandler(nullptr);
  if (FPrinting) {
    // A job left running at exit is discarded; nothing may escape the destructor.
    try {
      Abort();
    } catch (const Exception&) {
      FPrinting = false;
    }
  }
  // The context goes before the printer handle is closed, and the printer list last, since nothing
  // after it asks for an entry.
  DeleteContext();
  if (FWindowHandle) DeallocateHWnd(FWindowHandle);
  ReleasePrinter();
  FreePrinters();
}

bool TdxPrintDevice::HasPrinters() { return GetPrinters()->Count() > 0; }

// Asking may select the default printer, with what SelectDefaultPrinter raises. Selecting can also
// fail without raising, which is why FDevMode is tested too.
bool TdxPrintDevice::HasDevMode() { return GetPrinterIndex() >= 0 && FDevMode; }

DEVMODE* TdxPrintDevice::DevMode() { return HasDevMode() ? FDevMode.get() : nullptr; }

void TdxPrintDevice::CheckPrinting() {
  if (FPrinting) RaiseDevice(sdxPrinting);
}

void TdxPrintDevice::DoNewPage() {
  if (OnNewPage) OnNewPage(this);
}
void TdxPrintDevice::DoPrinterChange() {
  if (OnPrinterChange) OnPrinterChange(this);
}
void TdxPrintDevice::DoRefresh() {
  if (OnRefresh) OnRefresh(this);
}

// ---------------------------------------------------------------------------------------------
// The printer list and the selection

TStringList* TdxPrintDevice::GetPrinters() {
  // The list is built once and kept until FreePrinters. FPrinters is set before the spooler is
  // asked, so a failed enumeration is remembered as an empty list and not tried again before the
  // next refresh.
  if (FPrinters) return FPrinters.get();
  FPrinters = std::make_unique<TStringList>();
  DWORD needed = 0, returned = 0;
  constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  // The first call only learns the buffer size; the records and the strings they point to then
  // share one buffer, so the names must be copied before it goes.
  EnumPrinters(flags, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0) return FPrinters.get();
  std::vector<Byte> buffer(needed);
  if (!EnumPrinters(flags, nullptr, 2, buffer.data(), needed, &needed, &returned))
    return FPrinters.get();
  char device[80] = {};
  GetProfileString("WINDOWS", "DEVICE", "", device, sizeof device);
  AnsiString defaultName = device;
  // The profile entry reads "name,driver,port". For "Laser,winspool,LPT1:" the comma is at 6 and
  // the first 5 characters, "Laser", remain.
  if (int comma = Pos(",", defaultName)) defaultName = Copy(defaultName, 1, comma - 1);
  auto* info = reinterpret_cast<PRINTER_INFO_2*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    const PRINTER_INFO_2& p = info[i];
    AnsiString name = p.pPrinterName ? p.pPrinterName : "";
    auto entry = std::make_unique<TdxPrintDeviceInfo>(
        name, p.pDriverName ? p.pDriverName : "", p.pPortName ? p.pPortName : "",
        SameText(name, defaultName), (p.Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0);
    FPrinters->AddObject(name, entry.get());
    // Ownership passes to the list only once AddObject has succeeded; if it throws, the entry is
    // still freed here.
    entry.release();
  }
  return FPrinters.get();
}

void TdxPrintDevice::FreePrinters() {
  FreeObjects(FPrinters.get());
  FPrinters.reset();
}

int TdxPrintDevice::GetPrinterIndex() {
  // The selection is put off until someone asks. If opening the default printer fails, the index
  // stays undetermined and the next question tries again.
  if (FPrinterIndex == IndexUndetermined) {
    // Without printers there is nothing to select and nothing to raise about.
    if (!HasPrinters()) return -1;
    SelectDefaultPrinter();
  }
  return FPrinterIndex;
}

void TdxPrintDevice::SetPrinterIndex(int Index) {
  // A job in progress forbids the change. Index -1 stands for the default printer; anything else
  // outside the list raises.
  CheckPrinting();
  if (Index < -1 || Index >= GetPrinters()->Count()) RaiseDevice(sdxPrinterIndexError);
  // An explicit choice settles the matter of a lost printer. PrepareJob, which comes through here
  // on its own account, saves the name and puts it back.
  FLostPrinter = AnsiString();
  if (Index == -1) SelectDefaultPrinter();
  else SelectPrinter(Index);
  // SelectPrinter returns at once for the printer already selected, so the context is dropped here
  // to have the next one made from the current DEVMODE.
  SetDCState(0);
}

void TdxPrintDevice::SelectDefaultPrinter() {
  DWORD needed = 0, returned = 0;
  AnsiString name;
  // With no buffer this call is expected to fail with ERROR_INSUFFICIENT_BUFFER; only other errors
  // are reported.
  if (!EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, nullptr, 0, &needed, &returned)) {
    DWORD error = GetLastError();
    if (error == ERROR_INVALID_NAME) RaiseDevice(sdxNoDefaultPrinter);
    if (error != ERROR_INSUFFICIENT_BUFFER) throw EOSError(Format("System error %d", {int(error)}));
  }
  if (needed > 0) {
    std::vector<Byte> buffer(needed);
    if (EnumPrinters(PRINTER_ENUM_DEFAULT, nullptr, 5, buffer.data(), needed, &needed, &returned) &&
        returned > 0) {
      auto* info = reinterpret_cast<PRINTER_INFO_5*>(buffer.data());
      if (info->pPrinterName) name = info->pPrinterName;
    }
  }
  // The spooler named no default: the profile entry is the second source, cut at its first comma
  // as in GetPrinters.
  if (name.empty()) {
    char device[80] = {};
    GetProfileString("WINDOWS", "DEVICE", "", device, sizeof device);
    name = device;
    if (int comma = Pos(",", name)) name = Copy(name, 1, comma - 1);
  }
  TStringList* printers = GetPrinters();
  for (int i = 0; i < printers->Count(); ++i)
    if (SameText(static_cast<TdxPrintDeviceInfo*>(printers->Objects(i))->Device(), name)) {
      // SelectPrinter does not report failure, so returning from here does not prove that a
      // printer is open.
      SelectPrinter(i);
      return;
    }
  RaiseDevice(sdxNoDefaultPrinter);
}

void TdxPrintDevice::SelectPrinter(int Index) {
  if (Index == FPrinterIndex) return;
  std::unique_ptr<DEVMODE> saved;
  TPoint savedSize;
  // The old settings must be copied before ReleasePrinter frees the DEVMODE and the papers. The
  // paper's size is taken along because the new printer may not know its id.
  if (FKeepSettings && FDevMode) {
    saved = std::make_unique<DEVMODE>(*FDevMode);
    int paper = GetPaperIndex();
    if (TStringList* papers = GetPapers(); papers && paper >= 0 && paper < papers->Count())
      savedSize = static_cast<TdxPaperInfo*>(papers->Objects(paper))->Size();
  }
  ReleasePrinter();
  auto* info = static_cast<TdxPrintDeviceInfo*>(GetPrinters()->Objects(Index));
  FCurrentDevice = info->Device();
  FCurrentDriver = info->Driver();
  FCurrentPort = info->Port();
  // A printer that cannot be opened leaves nothing selected: ReleasePrinter undoes the partial
  // state, and the caller sees it only in the missing DEVMODE.
  if (!OpenPrinter(FCurrentDevice.c_str(), &FPrinterHandle, nullptr)) {
    ReleasePrinter();
    return;
  }
  int size =
      DocumentProperties(nullptr, FPrinterHandle, FCurrentDevice.c_str(), nullptr, nullptr, 0);
  // Errors come back as negative sizes, so this test catches them together with answers too short
  // for a DEVMODE.
  if (size < int(sizeof(DEVMODE))) {
    ReleasePrinter();
    return;
  }
  FDevMode = std::make_unique<DEVMODE>();
  FDevMode->dmFields = 0x1FFF1F;
  if (DocumentProperties(nullptr, FPrinterHandle, FCurrentDevice.c_str(), FDevMode.get(), nullptr,
                         DM_OUT_BUFFER) != DocumentPropertiesOK) {
    ReleasePrinter();
    return;
  }
  // The index must be set before NormalizeExtents: that asks for the papers, and with the index
  // undetermined the question would start selecting the default printer from within this
  // selection.
  FPrinterIndex = Index;
  FCapabilities = 0;
  // The driver has set dmFields to the members it supports; those bits are the printer's
  // capabilities.
  if (FDevMode->dmFields & DM_COPIES) FCapabilities |= dxpcCopies;
  if (FDevMode->dmFields & DM_ORIENTATION) FCapabilities |= dxpcOrientation;
  if (FDevMode->dmFields & DM_COLLATE) FCapabilities |= dxpcCollation;
  const char* device = FCurrentDevice.c_str();
  const char* port = FCurrentPort.c_str();
  FMaxCopies = DeviceCapabilities(device, port, DC_COPIES, nullptr, FDevMode.get());
  int maxExtent = DeviceCapabilities(device, port, DC_MAXEXTENT, nullptr, FDevMode.get());
  int minExtent = DeviceCapabilities(device, port, DC_MINEXTENT, nullptr, FDevMode.get());
  // One number packs the width in the low word and the height in the high word. The error value -1
  // would unpack to 65535 each, so it becomes an empty point that NormalizeExtents replaces.
  FMaxExtents = maxExtent == -1 ? TPoint() : TPoint(LoWord(maxExtent), HiWord(maxExtent));
  FMinExtents = minExtent == -1 ? TPoint() : TPoint(LoWord(minExtent), HiWord(minExtent));
  NormalizeExtents();
  if (saved) {
    SetCopies(saved->dmCopies);
    // dmDuplex counts from 1 and SetDuplex from 0. The paper goes by its id where the new printer
    // has it, otherwise by its size; a bin the printer lacks is skipped.
    if (saved->dmFields & DM_DUPLEX) SetDuplex(saved->dmDuplex - 1);
    SetOrientation(saved->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait);
    SetPaperOrSize(saved->dmPaperSize, savedSize.X, savedSize.Y);
    SetBin(saved->dmDefaultSource);
  }
  DoPrinterChange();
}

// Clears everything that belongs to the selected printer. Callers that still need the names or the
// DEVMODE copy them first, as Refresh and SelectPrinter do.
void TdxPrintDevice::ReleasePrinter() {
  FCurrentDevice = FCurrentDriver = FCurrentPort = AnsiString();
  FreeBins();
  FreePapers();
  FDevMode.reset();
  FDevModeChanged = false;
  if (FPrinterHandle != HANDLE()) ClosePrinter(FPrinterHandle);
  FPrinterHandle = HANDLE();
  // A running job still draws on its context, so that stays until EndDoc deletes it.
  if (!FPrinting) DeleteContext();
  FPrinterIndex = IndexUndetermined;
}

// A missing extent takes a generous default; the range takes in every paper the printer lists,
// so a size the printer offers is never cut by its own extents.
void TdxPrintDevice::NormalizeExtents() {
  if (FMaxExtents.X <= 0 || FMaxExtents.Y <= 0 || FMaxExtents.X == 0xFFFF)
    FMaxExtents = {7620, 7620};
  if (FMinExtents.X <= 0 || FMinExtents.Y <= 0 || FMinExtents.X == 0xFFFF) FMinExtents = {254, 254};
  if (TStringList* papers = GetPapers())
    for (int i = 0; i < papers->Count(); ++i) {
      TPoint s = static_cast<TdxPaperInfo*>(papers->Objects(i))->Size();
      // An entry without a size, such as the added custom one when the driver lists no Letter
      // paper, must not pull the minimum down to 0.
      if (s.X <= 0 || s.Y <= 0) continue;
      FMaxExtents.X = std::max(FMaxExtents.X, s.X);
      FMaxExtents.Y = std::max(FMaxExtents.Y, s.Y);
      FMinExtents.X = std::min(FMinExtents.X, s.X);
      FMinExtents.Y = std::min(FMinExtents.Y, s.Y);
    }
  // A minimum of 254 becomes 500 here. The maximum is then raised to the minimum where needed,
  // because std::clamp in SetCustomPaperSize requires a range that is not inverted.
  FMinExtents.X = std::max(FMinExtents.X, 500);
  FMinExtents.Y = std::max(FMinExtents.Y, 500);
  FMaxExtents.X = std::max(FMaxExtents.X, FMinExtents.X);
  FMaxExtents.Y = std::max(FMaxExtents.Y, FMinExtents.Y);
}

// The pointer looks into FCurrentDevice and holds only until the selection changes; null when no
// printer is usable.
const char* TdxPrintDevice::GetDeviceName() {
  return HasDevMode() ? FCurrentDevice.c_str() : nullptr;
}
const char* TdxPrintDevice::GetPort() { return HasDevMode() ? FCurrentPort.c_str() : nullptr; }

void TdxPrintDevice::Refresh() {
  // ReleasePrinter clears these members, so the names and settings are copied first.
  AnsiString device = FCurrentDevice, port = FCurrentPort;
  std::unique_ptr<DEVMODE> saved;
  if (FDevMode) saved = std::make_unique<DEVMODE>(*FDevMode);
  ReleasePrinter();
  FreePrinters();
  TStringList* printers = GetPrinters();
  // Without a previous DEVMODE nothing is selected now; the next question does it. Otherwise the
  // same printer gets its settings back whole, and if it is gone the default printer takes its
  // place with its own settings.
  if (saved) {
    int found = -1;
    for (int i = 0; i < printers->Count() && found < 0; ++i)
      if (static_cast<TdxPrintDeviceInfo*>(printers->Objects(i))->Matches(device, port)) found = i;
    if (found >= 0) {
      SelectPrinter(found);
      if (FDevMode) ReplaceDevMode(*saved);
    } else if (printers->Count() > 0) {
      SelectDefaultPrinter();
    }
  }
  DoRefresh();
}

void TdxPrintDevice::ReplaceDevMode(const DEVMODE& Mode) {
  if (!FDevMode) return;
  *FDevMode = Mode;
  // Marks the settings as changed, so a running job applies them at its next page.
  FDevModeChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Papers and bins

TStringList* TdxPrintDevice::GetPapers() {
  if (FPapers) return FPapers.get();
  bool printers = HasPrinters();
  // There are printers but none could be opened: null, and nothing is kept, so a later call can
  // try again.
  if (printers && !HasDevMode()) return nullptr;
  if (FPapers) return FPapers.get(); // selecting the default printer built it
  auto list = std::make_unique<TStringList>();
  // Frees the entries if anything below throws. After the list has moved into FPapers the pointer
  // here is null and FreeObjects does nothing.
  TScopeExit freeEntries([&list] { FreeObjects(list.get()); });
  auto add = [&list, this](int Id, const AnsiString& Name, TPoint Size) {
    auto entry = std::make_unique<TdxPaperInfo>(this, Id, Name, Size);
    list->AddObject(Name, entry.get());
    entry.release();
  };
  bool filled = false;
  if (printers) {
    const char* device = FCurrentDevice.c_str();
    const char* port = FCurrentPort.c_str();
    int count = DeviceCapabilities(device, port, DC_PAPERS, nullptr, FDevMode.get());
    if (count > 0) {
      // The driver writes names as 64-character fields one after another, so the name of paper i
      // starts at i * 64.
      std::vector<char> names(size_t(count) * 64);
      std::vector<Word> ids(count);
      std::vector<TPoint> sizes(count);
      // The three arrays are matched by position, so they are used only when each call returns the
      // same count; otherwise the list falls back to the single custom entry below.
      if (DeviceCapabilities(device, port, DC_PAPERNAMES, names.data(), FDevMode.get()) == count &&
          DeviceCapabilities(device, port, DC_PAPERS, reinterpret_cast<char*>(ids.data()),
                             FDevMode.get()) == count &&
          DeviceCapabilities(device, port, DC_PAPERSIZE, reinterpret_cast<char*>(sizes.data()),
                             FDevMode.get()) == count) {
        TPoint letter;
        for (int i = 0; i < count; ++i) {
          add(ids[i], FieldText(&names[size_t(i) * 64], 64), sizes[i]);
          if (ids[i] == DMPAPER_LETTER) letter = sizes[i];
        }
        // The rest of the class takes the last entry for the custom size. One is added, with the
        // Letter size if listed, unless the driver's own last entry already carries the word.
        if (!ContainsText(list->Strings(count - 1), sdxCustom))
          add(DMPAPER_USER, LoadResString(&sdxCustomSize), letter);
        filled = true;
      }
    }
  }
  // The list is never left empty: without usable driver data it holds one custom entry of 2100 x
  // 2970.
  if (!filled) {
    FreeObjects(list.get());
    add(DMPAPER_USER, LoadResString(&sdxCustomSize), TPoint(2100, 2970));
  }
  FPapers = std::move(list);
  return FPapers.get();
}

void TdxPrintDevice::FreePapers() {
  FreeObjects(FPapers.get());
  FPapers.reset();
}

TStringList* TdxPrintDevice::GetBins() {
  if (FBins) return FBins.get();
  bool printers = HasPrinters();
  if (printers && !HasDevMode()) return nullptr;
  auto list = std::make_unique<TStringList>();
  if (!printers) {
    list->AddObject(LoadResString(&sdxDefaultTray), IdObject(DMBIN_USER));
  } else {
    const char* device = FCurrentDevice.c_str();
    const char* port = FCurrentPort.c_str();
    // Bin names are fields of 24 characters. When the calls disagree on the count, the list stays
    // empty and IndexOfBin answers -1.
    int count = DeviceCapabilities(device, port, DC_BINS, nullptr, FDevMode.get());
    if (count > 0) {
      std::vector<Word> ids(count);
      std::vector<char> names(size_t(count) * 24);
      if (DeviceCapabilities(device, port, DC_BINS, reinterpret_cast<char*>(ids.data()),
                             FDevMode.get()) == count &&
          DeviceCapabilities(device, port, DC_BINNAMES, names.data(), FDevMode.get()) == count)
        for (int i = 0; i < count; ++i)
          list->AddObject(FieldText(&names[size_t(i) * 24], 24), IdObject(ids[i]));
    }
  }
  FBins = std::move(list);
  return FBins.get();
}

void TdxPrintDevice::FreeBins() { FBins.reset(); } // the objects are ids, not owned

int TdxPrintDevice::GetPaperIndex() {
  if (!HasDevMode()) return 0;
  TStringList* papers = GetPapers();
  if (!papers || papers->Count() == 0) return -1;
  // An id the printer does not list is shown as the first paper; the DEVMODE itself is not
  // changed.
  int index = IndexOfPaper(FDevMode->dmPaperSize);
  return index < 0 ? 0 : index;
}

int TdxPrintDevice::IndexOfPaper(int DMPaper) {
  if (TStringList* papers = GetPapers())
    for (int i = 0; i < papers->Count(); ++i)
      if (static_cast<TdxPaperInfo*>(papers->Objects(i))->DMPaper() == DMPaper) return i;
  return -1;
}

int TdxPrintDevice::IndexOfPaperBySize(int Width, int Height) {
  TStringList* papers = GetPapers();
  if (!papers) return -1;
  for (int i = 0; i < papers->Count(); ++i)
    if (static_cast<TdxPaperInfo*>(papers->Objects(i))->Size() == TPoint(Width, Height)) return i;
  // No paper of exactly this size: the last entry, the custom one, stands for it.
  return papers->Count() - 1;
}

int TdxPrintDevice::IndexOfBin(int DMBin) {
  if (TStringList* bins = GetBins())
    for (int i = 0; i < bins->Count(); ++i)
      if (ObjectId(bins->Objects(i)) == DMBin) return i;
  return -1;
}

int TdxPrintDevice::GetBinIndex() {
  return HasDevMode() ? IndexOfBin(FDevMode->dmDefaultSource) : -1;
}

bool TdxPrintDevice::SetPaper(int DMPaper) {
  int index = IndexOfPaper(DMPaper);
  if (index >= 0) SetPaperIndex(index);
  return index >= 0;
}

bool TdxPrintDevice::SetBin(int DMBin) {
  int index = IndexOfBin(DMBin);
  if (index >= 0) SetBinIndex(index);
  return index >= 0;
}

void TdxPrintDevice::SetPaperBySize(int& Width, int& Height) {
  if (!HasDevMode()) return;
  int index = IndexOfPaperBySize(Width, Height);
  if (index < 0) return;
  SetPaperIndex(index);
  // The last index means a custom size, which is written out and limited; the caller gets the
  // limited values back through the references. For a listed paper the stored dimensions are
  // zeroed, so a later custom size differs from them and is written again.
  if (index == GetPapers()->Count() - 1) {
    SetCustomPaperSize(Width, Height);
  } else {
    FDevMode->dmPaperWidth = 0;
    FDevMode->dmPaperLength = 0;
  }
}

void TdxPrintDevice::SetPaperOrSize(int DMPaper, int Width, int Height) {
  // A custom id stands for no size of its own: the size decides.
  if (DMPaper >= DMPAPER_USER || !SetPaper(DMPaper)) SetPaperBySize(Width, Height);
}

void TdxPrintDevice::SetCustomPaperSize(int& Width, int& Height) {
  if (!HasDevMode()) return;
  // With a minimum of 500, a width of 300 becomes 500, in the caller's variable too.
  Width = std::clamp(Width, GetMinExtent(false), GetMaxExtent(false));
  Height = std::clamp(Height, GetMinExtent(true), GetMaxExtent(true));
  TStringList* papers = GetPapers();
  auto* custom = static_cast<TdxPaperInfo*>(papers->Objects(papers->Count() - 1));
  // The DEVMODE is compared, not the entry: an equal value is already in force and needs no new
  // change mark.
  if (Width != FDevMode->dmPaperWidth) custom->SetDimension(0, Width);
  if (Height != FDevMode->dmPaperLength) custom->SetDimension(1, Height);
}

bool TdxPrintDevice::IsAutoBin(int Index) {
  TStringList* bins = GetBins();
  return bins && Index >= 0 && Index < bins->Count() && ContainsText(bins->Strings(Index), sdxAuto);
}

bool TdxPrintDevice::IsEnvelopePaper(int Index) {
  TStringList* papers = GetPapers();
  return papers && Index >= 0 && Index < papers->Count() &&
         ContainsText(papers->Strings(Index), sdxEnvelope);
}

// ---------------------------------------------------------------------------------------------
// DEVMODE writers

void TdxPrintDevice::ChangeDevMode(DWORD Field) {
  // The field bit tells the driver that the member is valid; without it the driver may ignore the
  // new value. Callers check for a DEVMODE first, as there is no test here.
  FDevMode->dmFields |= Field;
  FDevModeChanged = true;
}

int TdxPrintDevice::GetCopies() { return HasDevMode() ? FDevMode->dmCopies : 0; }

void TdxPrintDevice::SetCopies(int Value) {
  // Unlike the other DEVMODE setters, this one raises during a job: the copies cannot change from
  // page to page.
  CheckPrinting();
  if (!HasDevMode()) return;
  FDevMode->dmCopies = short(Value);
  ChangeDevMode(DM_COPIES);
}

bool TdxPrintDevice::GetCollate() { return HasDevMode() && FDevMode->dmCollate == DMCOLLATE_TRUE; }

void TdxPrintDevice::SetCollate(bool Value) {
  if (!HasDevMode()) return;
  FDevMode->dmCollate = Value ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  ChangeDevMode(DM_COLLATE);
}

bool TdxPrintDevice::GetColor() { return HasDevMode() && FDevMode->dmColor == DMCOLOR_COLOR; }

void TdxPrintDevice::SetColor(bool Value) {
  if (!HasDevMode()) return;
  FDevMode->dmColor = Value ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  ChangeDevMode(DM_COLOR);
}

bool TdxPrintDevice::IsDuplexSupported() {
  return HasDevMode() && (FDevMode->dmFields & DM_DUPLEX);
}

int TdxPrintDevice::GetDuplex() {
  // The result counts from 0: DMDUP_VERTICAL, which is 2, gives 1. A dmDuplex of 0 is held at 0
  // and does not become -1.
  return IsDuplexSupported() ? std::max(0, FDevMode->dmDuplex - 1) : 0;
}

void TdxPrintDevice::SetDuplex(int Value) {
  // Values outside 0..2 and printers without duplex are ignored without an error.
  if (!IsDuplexSupported() || Value < 0 || Value > 2) return;
  FDevMode->dmDuplex = short(Value + 1);
  ChangeDevMode(DM_DUPLEX);
}

TdxPrinterOrientation TdxPrintDevice::GetOrientation() {
  return HasDevMode() && FDevMode->dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TdxPrintDevice::SetOrientation(TdxPrinterOrientation Value) {
  if (!HasDevMode()) return;
  FDevMode->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  ChangeDevMode(DM_ORIENTATION);
}

void TdxPrintDevice::SetPaperIndex(int Index) {
  if (!HasDevMode()) return;
  TStringList* papers = GetPapers();
  if (!papers || Index < 0 || Index >= papers->Count()) return;
  FDevMode->dmPaperSize = short(static_cast<TdxPaperInfo*>(papers->Objects(Index))->DMPaper());
  // Only the custom entry, the last one, also marks length and width as valid; a listed paper is
  // defined by its id.
  ChangeDevMode(Index == papers->Count() - 1 ? DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH
                                             : DM_PAPERSIZE);
}

void TdxPrintDevice::SetBinIndex(int Index) {
  if (!HasDevMode()) return;
  TStringList* bins = GetBins();
  if (!bins || Index < 0 || Index >= bins->Count()) return;
  int id = ObjectId(bins->Objects(Index));
  // Choosing the current bin again leaves the change mark alone, which spares the job a context
  // reset.
  if (id == FDevMode->dmDefaultSource) return;
  FDevMode->dmDefaultSource = short(id);
  ChangeDevMode(DM_DEFAULTSOURCE);
}

// ---------------------------------------------------------------------------------------------
// Contexts and geometry

void TdxPrintDevice::DeleteContext() {
  // The canvas lets go of the context before it is deleted, so it never holds a dead handle.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) DeleteDC(FDC);
  FDC = nullptr;
  FDCState = 0;
}

void TdxPrintDevice::MakeContext(bool DeviceContext) {
  // GetPrinterIndex selects the default printer if need be; the DEVMODE test catches a selection
  // that failed quietly.
  if (GetPrinterIndex() < 0 || !FDevMode) RaiseDevice(sdxInvalidPrinter);
  const char* device = FCurrentDevice.c_str();
  HDC dc = DeviceContext
               ? CreateDC(FCurrentDriver.c_str(), device, FCurrentPort.c_str(), FDevMode.get())
               : CreateIC(FCurrentDriver.c_str(), device, FCurrentPort.c_str(), FDevMode.get());
  if (!dc) RaiseDevice(sdxInvalidPrinter);
  FDC = dc;
  FDCState = DeviceContext ? 2 : 1;
  // The context was made from the current DEVMODE, so no change is outstanding.
  FDevModeChanged = false;
  if (FCanvas) FCanvas->SetHandle(FDC);
}

void TdxPrintDevice::SetDCState(int Value) {
  // State 0 is no context, 1 an information context, 2 a device context. Asking for 1 keeps
  // whatever exists, so a job's context is not downgraded; asking for 2 always makes a new one; 0
  // is refused during a job.
  switch (Value) {
  case 0:
    CheckPrinting();
    DeleteContext();
    break;
  case 1:
    if (FDCState == 0) MakeContext(false);
    break;
  case 2:
    DeleteContext();
    MakeContext(true);
    break;
  }
}

HDC TdxPrintDevice::GetHandle() {
  if (FDCState == 0) SetDCState(1);
  return FDC;
}

TdxPrintDeviceCanvas* TdxPrintDevice::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TdxPrintDeviceCanvas>(this);
  return FCanvas.get();
}

int TdxPrintDevice::GetPageWidth() { return GetDeviceCaps(GetHandle(), HORZRES); }
int TdxPrintDevice::GetPageHeight() { return GetDeviceCaps(GetHandle(), VERTRES); }

int TdxPrintDevice::GetPhysicalOffset(int Index) {
  // Without a printer or a context the offset is 0, so layout can go on. Only device errors are
  // absorbed; others pass.
  if (!HasPrinters()) return 0;
  try {
    return GetDeviceCaps(GetHandle(), Index == 0 ? PHYSICALOFFSETX : PHYSICALOFFSETY);
  } catch (const EdxPrintDevice&) {
    return 0;
  }
}

int TdxPrintDevice::GetMaxExtent(bool Vertical) {
  if (!HasPrinters()) return 5000;
  // Called for its effect: selecting the printer fills in the extents that are read next.
  GetPrinterIndex();
  return Vertical ? FMaxExtents.Y : FMaxExtents.X;
}

int TdxPrintDevice::GetMinExtent(bool Vertical) {
  if (!HasPrinters()) return 500;
  GetPrinterIndex();
  return Vertical ? FMinExtents.Y : FMinExtents.X;
}

// ---------------------------------------------------------------------------------------------
// The job

namespace {

// The job's device for the abort procedure (one job at a time on the GUI thread).
TdxPrintDevice* GAbortDevice = nullptr;

// Returning 0 tells GDI to stop the job.
BOOL AbortProc(HDC, int) { return GAbortDevice && GAbortDevice->Aborted() ? 0 : 1; }

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

} // namespace

// The text is fetched at once, because later cleanup calls may replace the system's last error.
void TdxPrintDevice::NoteFailure() { FErrorText = PrintErrorText(); }

void TdxPrintDevice::RaiseFailure() const {
  throw EdxPrintDevice(FErrorText.empty() ? LoadResString(&sdxPrintDeviceError) : FErrorText);
}

void TdxPrintDevice::DropFailedJob() {
  // The order matters: the cause is noted, then Abort closes the job without noting or raising
  // anything of its own, then the cause is raised. Control does not return to the caller.
  NoteFailure();
  Abort();
  RaiseFailure();
}

int TdxPrintDevice::BeginDoc() {
  // Messages go first, so a queued printer refresh is done before the context is made, and a job
  // started by one of them is caught by the check that follows.
  ProcessPendingMessages();
  CheckPrinting();
  FErrorText = AnsiString();
  FCancelled = false;
  SetDCState(0);
  SetDCState(2);
  // MakeContext hands its context only to a canvas that exists; this call creates the canvas for
  // the first job. NewPage and Abort rely on it being there.
  GetCanvas()->SetHandle(FDC);
  FCanvas->Refresh();
  FCanvas->UpdateFont();
  // Set only once the context exists: SetDCState(0) refuses while it is on, and if MakeContext
  // raises, no job is left marked as running.
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  GAbortDevice = this;
  SetAbortProc(FDC, AbortProc);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = FTitle.c_str();
  info.lpszOutput = FOutputFileName.empty() ? nullptr : FOutputFileName.c_str();
  int result = StartDoc(FDC, &info);
  if (result <= 0) {
    // Read before anything else can change the last error. It separates a user who backed out from
    // a real failure.
    FCancelled = GetLastError() == ERROR_CANCELLED;
    NoteFailure();
  } else if (StartPage(FDC) <= 0) {
    // The document has begun but its first page has not: the error is noted before AbortDoc, and
    // the result is made a failure so that the cleanup below runs.
    NoteFailure();
    AbortDoc(FDC);
    result = SP_ERROR;
  }
  if (result <= 0) {
    // The flag must fall before SetDCState(0), which raises during a job. A failed start is
    // reported by the result, 0 or less, and the noted text, not by an exception.
    FPrinting = false;
    FPageNumber = 0;
    GAbortDevice = nullptr;
    SetDCState(0);
  }
  return result;
}

void TdxPrintDevice::NewPage() {
  if (!FPrinting) RaiseDevice(sdxNotPrinting);
  // A page the spooler cannot take ends the job there: the pages after it are not drawn.
  if (EndPage(FDC) <= 0 && !FAborted) DropFailedJob();
  ++FPageNumber;
  ProcessPendingMessages();
  // The handler runs between two pages with the new number already set, so it can still change
  // settings for the coming page: landscape set here while FPageNumber is 3 applies to page 3.
  DoNewPage();
  // ResetDC is allowed only between EndPage and StartPage, so this has to stay here.
  if (FDevModeChanged) {
    FDevModeChanged = false;
    // The context keeps its handle; the canvas's objects are selected again on its next drawing.
    ResetDC(FDC, FDevMode.get());
  }
  if (StartPage(FDC) <= 0) DropFailedJob();
  FCanvas->Refresh();
}

void TdxPrintDevice::EndDoc() {
  if (!FPrinting) RaiseDevice(sdxNotPrinting);
  // An aborted document is gone already; any other must be handed over whole.
  const bool failed = !FAborted && (EndPage(FDC) <= 0 || ::EndDoc(FDC) <= 0);
  // Noted before the cleanup, raised after it: the device is ready for another job even when this
  // one failed.
  if (failed) NoteFailure();
  FPrinting = false;
  FAborted = false;
  GAbortDevice = nullptr;
  DeleteContext();
  FPageNumber = 0;
  // However many refreshes were asked for during the job, one is posted now that the printer may
  // be released.
  if (FRefreshPending) {
    FRefreshPending = false;
    PostRefresh();
  }
  if (failed) RaiseFailure();
}

void TdxPrintDevice::Abort() {
  if (!FPrinting) RaiseDevice(sdxNotPrinting);
  AbortDoc(FCanvas->Handle());
  // Tells EndDoc to skip EndPage and the spooler's EndDoc for a document already gone; EndDoc then
  // clears it again.
  FAborted = true;
  EndDoc();
}

bool TdxPrintDevice::PrepareJob() {
  FErrorText = AnsiString();
  // The printer the job was for, unless only the PDF-file printer stood in for missing ones.
  AnsiString wanted;
  // Taken before Refresh, which releases the printer and may select another one.
  if (FPrinterIndex != IndexUndetermined && FDevMode && !SameText(FCurrentPort, "FILE:"))
    wanted = FCurrentDevice;
  Refresh();
  TStringList* printers = GetPrinters();
  // Compares names only, without the port, so a printer that moved to another port is still found.
  const auto listed = [printers](const AnsiString& Name) {
    for (int i = 0; i < printers->Count(); ++i)
      if (SameText(static_cast<TdxPrintDeviceInfo*>(printers->Objects(i))->Device(), Name))
        return i;
    return -1;
  };
  // A printer that went while it was in use and is back is the one the user chose: it is
  // current again (still to be confirmed, see LostPrinter).
  if (!FLostPrinter.empty()) {
    if (const int back = listed(FLostPrinter); back >= 0) {
      // SelectPrinter is used and not SetPrinterIndex, which would clear FLostPrinter.
      if (!GetDeviceName() || !SameText(GetDeviceName(), FLostPrinter)) SelectPrinter(back);
      return true;
    }
  }
  if (wanted.empty() || (GetDeviceName() && SameText(GetDeviceName(), wanted))) return true;
  // Still there under another port: the job goes to it.
  if (const int i = listed(wanted); i >= 0) {
    // SetPrinterIndex clears the name, but a printer lost earlier and still missing must be
    // recognised when it returns.
    const AnsiString lost = FLostPrinter;
    SetPrinterIndex(i);
    FLostPrinter = lost;
    return true;
  }
  // Gone: the spooler says why (removed, or the print server cannot be reached); the printer
  // that stands in is not used before the user says so.
  FLostPrinter = wanted;
  HANDLE printer;
  // Opened only to learn the reason from the spooler; a handle that does come back is closed at
  // once.
  if (OpenPrinter(wanted.c_str(), &printer, nullptr)) ClosePrinter(printer);
  else NoteFailure();
  return false;
}

// ---------------------------------------------------------------------------------------------
// Setting changes

void TdxPrintDevice::PostRefresh() { PostMessage(FWindowHandle, WMPS_REFRESHPRINTERS, 0, 0); }

void TdxPrintDevice::WndProc(TMessage& Message) {
  if (Message.Msg == WM_WININICHANGE) {
    if (FAutoRefresh) PostRefresh();
  } else if (Message.Msg == WMPS_REFRESHPRINTERS) {
    // Automatic refresh may have been switched off since the message was posted; it is then
    // dropped.
    if (!FAutoRefresh) return;
    if (FPrinting) {
      // Reposting here would spin every message loop of the job; the job's end posts it once.
      FRefreshPending = true;
      return;
    }
    MSG pending;
    // A burst of changes leaves several of these messages. With three queued, the first removes
    // the other two and the list is rebuilt once.
    while (PeekMessage(&pending, FWindowHandle, WMPS_REFRESHPRINTERS, WMPS_REFRESHPRINTERS,
                       PM_REMOVE)) {}
    Refresh();
  } else {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
  }
}

// ---------------------------------------------------------------------------------------------
// Process-wide functions

// Made on first use and kept to the end of the process on purpose: its destructor closes a
// window and a printer context, and at exit the windowing and drawing layers' tables may already
// be gone. The system takes back what it holds.
TdxPrintDevice* GetPrintDevice() {
  static TdxPrintDevice* device = new TdxPrintDevice;
  return device;
}

bool IsPrinterAvailable(bool RaiseOnError) {
  TdxPrintDevice* device = GetPrintDevice();
  try {
    // A listed printer is not enough: GetHandle must also get a context from it. An empty list
    // gives false without raising, even with RaiseOnError.
    return device->GetPrinters()->Count() > 0 && device->GetHandle();
  } catch (const Exception&) {
    if (RaiseOnError) throw;
    return false;
  }
}

void GetPrinterNames(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  Strings->AddStrings(GetPrintDevice()->GetPrinters());
}

bool ConnectToNetworkPrinter(HWND OwnerWindow, AnsiString* Connected) {
  HANDLE printer = ConnectToPrinterDlg(OwnerWindow, 0);
  if (printer == HANDLE()) return false;
  if (Connected) {
    DWORD needed = 0;
    // The first call asks for the size. If the name cannot be read, Connected is left as it was
    // and the function still returns true.
    GetPrinter(printer, 2, nullptr, 0, &needed);
    std::vector<Byte> buffer(needed);
    if (needed && GetPrinter(printer, 2, buffer.data(), needed, &needed))
      *Connected = reinterpret_cast<PRINTER_INFO_2*>(buffer.data())->pPrinterName;
  }
  ClosePrinter(printer);
  // Rebuilds the list so that the new printer appears in it.
  GetPrintDevice()->Refresh();
  return true;
}

bool ShowPrinterPropertiesDialog(HWND OwnerWindow) {
  TdxPrintDevice* device = GetPrintDevice();
  DEVMODE* current = device->DevMode();
  if (!current) return false;
  // The dialog edits a copy, so cancelling it leaves the current settings untouched.
  DEVMODE copy = *current;
  if (DocumentProperties(OwnerWindow, device->PrinterHandle(), device->GetDeviceName(), &copy,
                         &copy,
                         DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER) != DocumentPropertiesOK)
    return false;
  device->ReplaceDevMode(copy);
  return true;
}

void DrawPrinterComboItem(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text,
                          int ImageIndex, TCustomImageList* Images) {
  Canvas->FillRect(Rect);
  TRect r = Rect;
  InflateRect(&r, -1, -1);
  // Centres the image vertically and serves as its side margin too. A 20-pixel row leaves 18 after
  // the inset; a 16-pixel image gets offset 1, and the text starts 16 + 2 + 2 = 20 pixels from the
  // inner left edge.
  int offset = Images ? (r.Height() - Images->Height()) / 2 : 0;
  int textLeft = r.Left;
  if (Images) {
    Images->Draw(Canvas, r.Left + offset, r.Top + offset, ImageIndex);
    textLeft += Images->Width() + 2 * offset + 2;
  }
  // A clear brush keeps the text from painting its own background; the solid style set afterwards
  // is what the next FillRect needs.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextOut(textLeft, r.Top + (r.Height() - Canvas->TextHeight(Text)) / 2, Text);
  Canvas->Brush()->SetStyle(bsSolid);
}
