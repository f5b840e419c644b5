/*
 * Shows the modal print dialog, checks what the user entered and hands the choices back in the
 * caller's record; it also reads printer states from the spooler and asks for the name of a PDF
 * output file. RunPrintDialog turns the engine's record into parameters, ExecutePrintDialog
 * creates the form, and Initialize and Execute fill and show it. Handlers write to the working
 * copy FData while FSaved stays untouched; the caller gets the first after OK and the second
 * otherwise. FLoading marks changes made by code, so that handlers do not take them for the
 * user's.
 */
#include "printing/ui/dxPrnDlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSEvnt.h"
#include "printing/engine/dxPSRes.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgBuilders.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPSNetworkPrinterDlg.h"
#include "printing/ui/dxPSPopupMan.h"
#include "printing/ui/dxPSPrinterProps.h"
#include "printing/ui/dxPgsDlg.h"

// The stored form description refers to controls and handlers by these names, so a rename here
// needs the same rename there.
BEGIN_PUBLISHED(TdxfmPrintDialog, TCustomdxPSForm)
  PUBLISH_FIELD(gbxPrinter)
  PUBLISH_FIELD(gbxPageRange)
  PUBLISH_FIELD(gbxCopies)
  PUBLISH_FIELD(gbxPrintStyles)
  PUBLISH_FIELD(lblName)
  PUBLISH_FIELD(lblStatus)
  PUBLISH_FIELD(lblType)
  PUBLISH_FIELD(lblWhere)
  PUBLISH_FIELD(lblComment)
  PUBLISH_FIELD(lblStatusValue)
  PUBLISH_FIELD(lblTypeValue)
  PUBLISH_FIELD(lblWhereValue)
  PUBLISH_FIELD(lblCommentValue)
  PUBLISH_FIELD(lblDescription)
  PUBLISH_FIELD(lblNumberOfPages)
  PUBLISH_FIELD(lblCopies)
  PUBLISH_FIELD(cbxPrinters)
  PUBLISH_FIELD(cbxFileName)
  PUBLISH_FIELD(cbxNumberOfPages)
  PUBLISH_FIELD(btnProperties)
  PUBLISH_FIELD(btnNetwork)
  PUBLISH_FIELD(btnBrowse)
  PUBLISH_FIELD(btnPageSetup)
  PUBLISH_FIELD(btnStyleOptions)
  PUBLISH_FIELD(btnDefineStyles)
  PUBLISH_FIELD(btnPreview)
  PUBLISH_FIELD(btnOK)
  PUBLISH_FIELD(btnCancel)
  PUBLISH_FIELD(btnHelp)
  PUBLISH_FIELD(btnPrintStyles)
  PUBLISH_FIELD(chbxPrintToFile)
  PUBLISH_FIELD(chbxCollate)
  PUBLISH_FIELD(rbtnAllPages)
  PUBLISH_FIELD(rbtnCurrentPage)
  PUBLISH_FIELD(rbtnSelection)
  PUBLISH_FIELD(rbtnPageRanges)
  PUBLISH_FIELD(edPageRanges)
  PUBLISH_FIELD(wpPageRanges)
  PUBLISH_FIELD(seCopies)
  PUBLISH_FIELD(pbxCollate)
  PUBLISH_FIELD(lbxPrintStyles)
  PUBLISH_FIELD(pmPrintStyles)
  PUBLISH_FIELD(miPageSetup)
  PUBLISH_FIELD(miStyleOptions)
  PUBLISH_FIELD(miDefineStyles)
  PUBLISH_METHOD(PrinterChange)
  PUBLISH_METHOD(DrawPrinterItem)
  PUBLISH_METHOD(NameLabelClick)
  PUBLISH_METHOD(PropertiesClick)
  PUBLISH_METHOD(NetworkClick)
  PUBLISH_METHOD(PrintToFileClick)
  PUBLISH_METHOD(FileNameExit)
  PUBLISH_METHOD(BrowseClick)
  PUBLISH_METHOD(PageRangeClick)
  PUBLISH_METHOD(PageRangesChange)
  PUBLISH_METHOD(PageRangesKeyPress)
  PUBLISH_METHOD(PageRangesExit)
  PUBLISH_METHOD(NumberOfPagesChange)
  PUBLISH_METHOD(NumberOfPagesLabelClick)
  PUBLISH_METHOD(CopiesChange)
  PUBLISH_METHOD(CopiesExit)
  PUBLISH_METHOD(CollatePaint)
  PUBLISH_METHOD(CollateDblClick)
  PUBLISH_METHOD(CollateClick)
  PUBLISH_METHOD(StyleClick)
  PUBLISH_METHOD(StyleDblClick)
  PUBLISH_METHOD(DrawStyleItem)
  PUBLISH_METHOD(StylePageSetupClick)
  PUBLISH_METHOD(StyleOptionsClick)
  PUBLISH_METHOD(DefineStylesClick)
  PUBLISH_METHOD(StylesPopup)
  PUBLISH_METHOD(PrintStylesClick)
  PUBLISH_METHOD(PreviewClick)
END_PUBLISHED(TdxfmPrintDialog, TCustomdxPSForm)

USE_FORM_RESOURCE(TdxfmPrintDialog)

RESOURCESTRING(sdxPagesAll, "All")
RESOURCESTRING(sdxPagesEven, "Even")
RESOURCESTRING(sdxPagesOdd, "Odd")
RESOURCESTRING(sdxBtnPageSetup, "Pa&ge Setup...")
RESOURCESTRING(sdxBtnPrintStyles, "Print Styles")
RESOURCESTRING(sdxBtnClosePrint, "Close")
RESOURCESTRING(sdxNoPrinters,
               "No printers are installed. To install a printer, point to Settings on the Windows "
               "Start menu, click Printers, and then double-click Add Printer. Follow the "
               "instructions in the wizard.")
RESOURCESTRING(sdxPrinterIsPrinting, "Printer is currently printing.\n\rPlease wait.")
RESOURCESTRING(sdxEnterFileName, "Enter file name.")
RESOURCESTRING(sdxInvalidFileName, "Invalid File Name \"%s\"")
RESOURCESTRING(sdxFileCannotBeWritten, "File \"%s\" cannot be written.")
RESOURCESTRING(sdxFileExists, "File \"%s\" already exists. Overwrite ?")
RESOURCESTRING(sdxEnterPageNumbers, "Enter page numbers")
RESOURCESTRING(sdxPageNumbersOutOfRange, "Page numbers out of range (%d - %d)")
RESOURCESTRING(sdxInvalidPageRanges, "Invalid page ranges")
RESOURCESTRING(sdxChooseFileName, "Choose File Name")
RESOURCESTRING(sdxAllFiles, "All Files")
RESOURCESTRING(sdxSavePrintOutputAs, "Save Print Output As")
RESOURCESTRING(sdxPdfFiles, "PDF Files")
RESOURCESTRING(sdxUntitledDocument, "Untitled")
RESOURCESTRING(sdxPrintingWaiting, "Printing: %d document(s) waiting")
RESOURCESTRING(sdxStatusReady, "Ready")
RESOURCESTRING(sdxStatusPaused, "Paused")
RESOURCESTRING(sdxStatusError, "Error")
RESOURCESTRING(sdxStatusPendingDeletion, "Pending Deletion")
RESOURCESTRING(sdxStatusPaperJam, "Paper Jam")
RESOURCESTRING(sdxStatusPaperOut, "Paper Out")
RESOURCESTRING(sdxStatusManualFeed, "Manual Feed")
RESOURCESTRING(sdxStatusPaperProblem, "Paper Problem")
RESOURCESTRING(sdxStatusOffline, "Offline")
RESOURCESTRING(sdxStatusIOActive, "IO Active")
RESOURCESTRING(sdxStatusBusy, "Busy")
RESOURCESTRING(sdxStatusPrinting, "Printing")
RESOURCESTRING(sdxStatusOutputBinFull, "Output Bin Full")
RESOURCESTRING(sdxStatusNotAvailable, "Not Available")
RESOURCESTRING(sdxStatusWaiting, "Waiting")
RESOURCESTRING(sdxStatusProcessing, "Processing")
RESOURCESTRING(sdxStatusInitializing, "Initializing")
RESOURCESTRING(sdxStatusWarmingUp, "Warming Up")
RESOURCESTRING(sdxStatusTonerLow, "Toner Low")
RESOURCESTRING(sdxStatusNoToner, "No Toner")
RESOURCESTRING(sdxStatusPagePunt, "Page Punt")
RESOURCESTRING(sdxStatusUserIntervention, "User Intervention")
RESOURCESTRING(sdxStatusOutOfMemory, "Out of Memory")
RESOURCESTRING(sdxStatusDoorOpen, "Door Open")
RESOURCESTRING(sdxStatusServerUnreachable, "Print server unreachable")
RESOURCESTRING(sdxPrintToPdfInstead, "Print to a PDF file instead?")

// ---------------------------------------------------------------------------------------------
// The printer's state

AnsiString dxPrinterStatusText(DWORD Status, DWORD Jobs) {
  // Waiting jobs outrank any status, so a paused printer with 3 jobs reports the 3 jobs.
  if (Jobs > 0) return Format(LoadResString(&sdxPrintingWaiting), {int(Jobs)});
  static const struct {
    DWORD Bit;
    const TResStringRec* Text;
  } Texts[] = {
      {0, &sdxStatusReady},
      {PRINTER_STATUS_PAUSED, &sdxStatusPaused},
      {PRINTER_STATUS_ERROR, &sdxStatusError},
      {PRINTER_STATUS_PENDING_DELETION, &sdxStatusPendingDeletion},
      {PRINTER_STATUS_PAPER_JAM, &sdxStatusPaperJam},
      {PRINTER_STATUS_PAPER_OUT, &sdxStatusPaperOut},
      {PRINTER_STATUS_MANUAL_FEED, &sdxStatusManualFeed},
      {PRINTER_STATUS_PAPER_PROBLEM, &sdxStatusPaperProblem},
      {PRINTER_STATUS_OFFLINE, &sdxStatusOffline},
      {PRINTER_STATUS_IO_ACTIVE, &sdxStatusIOActive},
      {PRINTER_STATUS_BUSY, &sdxStatusBusy},
      {PRINTER_STATUS_PRINTING, &sdxStatusPrinting},
      {PRINTER_STATUS_OUTPUT_BIN_FULL, &sdxStatusOutputBinFull},
      {PRINTER_STATUS_NOT_AVAILABLE, &sdxStatusNotAvailable},
      {PRINTER_STATUS_WAITING, &sdxStatusWaiting},
      {PRINTER_STATUS_PROCESSING, &sdxStatusProcessing},
      {PRINTER_STATUS_INITIALIZING, &sdxStatusInitializing},
      {PRINTER_STATUS_WARMING_UP, &sdxStatusWarmingUp},
      {PRINTER_STATUS_TONER_LOW, &sdxStatusTonerLow},
      {PRINTER_STATUS_NO_TONER, &sdxStatusNoToner},
      {PRINTER_STATUS_PAGE_PUNT, &sdxStatusPagePunt},
      {PRINTER_STATUS_USER_INTERVENTION, &sdxStatusUserIntervention},
      {PRINTER_STATUS_OUT_OF_MEMORY, &sdxStatusOutOfMemory},
      {PRINTER_STATUS_DOOR_OPEN, &sdxStatusDoorOpen},
  };
  // The status is compared as a whole, which is what lets the entry 0 stand for ready. A status
  // with two bits set equals no entry and gives an empty text.
  for (const auto& t : Texts)
    if (t.Bit == Status) return LoadResString(t.Text);
  return AnsiString();
}

namespace {

// The spooler may leave a string pointer null, which a string cannot be built from.
AnsiString Text(const char* S) { return S ? AnsiString(S) : AnsiString(); }

// Copies the strings, because the pointers in Info lead into the buffer of the spooler call and
// end with it.
TdxPrinterState StateOf(const PRINTER_INFO_2& Info) {
  TdxPrinterState s;
  s.Name = Text(Info.pPrinterName);
  s.Driver = Text(Info.pDriverName);
  s.Port = Text(Info.pPortName);
  s.Comment = Text(Info.pComment);
  s.Status = Info.Status;
  s.Jobs = Info.cJobs;
  s.StatusText = dxPrinterStatusText(Info.Status, Info.cJobs);
  return s;
}

} // namespace

// Both conditions are needed: a printer on the FILE: port is ordinary as long as the printer list
// could be read.
bool StandsInForUnreachedServer(const TdxPrinterState& State) {
  return State.Port == "FILE:" && !PrinterListFailure().empty();
}

// Returns false and leaves State as it was when the printer cannot be opened or read; the handle
// is closed on every path after a successful open.
bool ReadPrinterState(const AnsiString& Device, TdxPrinterState& State) {
  HANDLE printer = nullptr;
  if (!OpenPrinter(Device.c_str(), &printer, nullptr)) return false;
  bool result = false;
  DWORD needed = 0;
  // Called with no buffer only to learn the size; its failure is expected and needed carries the
  // answer.
  GetPrinter(printer, 2, nullptr, 0, &needed);
  if (needed > 0) {
    // The state may grow between the two calls: the buffer is made larger than asked.
    std::vector<Byte> buffer(needed + 1000);
    if (GetPrinter(printer, 2, buffer.data(), DWORD(buffer.size()), &needed)) {
      State = StateOf(*reinterpret_cast<const PRINTER_INFO_2*>(buffer.data()));
      result = true;
    }
  }
  ClosePrinter(printer);
  return result;
}

std::vector<TdxPrinterState> ReadPrinterStates() {
  std::vector<TdxPrinterState> result;
  // Each call reads the spooler anew: a buffer that will usually do saves the size query, and a
  // list that grew in between is asked for again with the size it reported.
  constexpr DWORD Flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  std::vector<Byte> buffer(64 * 1024);
  DWORD needed = 0, count = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (EnumPrinters(Flags, nullptr, 2, buffer.data(), DWORD(buffer.size()), &needed, &count))
      break;
    // Only a buffer that is too small is worth another try; any other failure yields an empty
    // list.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return result;
    // With 70000 bytes asked for, the next attempt has 71000, which leaves room for a printer
    // added in between.
    buffer.assign(needed + 1000, 0);
    // If the third attempt also fails, the count stays 0 and the loop below reads nothing from the
    // buffer.
    count = 0;
  }
  const auto* infos = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
  result.reserve(count);
  for (DWORD i = 0; i < count; ++i) result.push_back(StateOf(infos[i]));
  return result;
}

// Gives the name the file will really have: report becomes report.pdf and report.txt stays. A name
// in quotes is taken literally, so "report" loses its quotes and gets no extension. An empty name
// stays empty, which callers use as the sign that there is none.
AnsiString ProcessFileName(const AnsiString& Name) {
  if (Name.empty()) return Name;
  if (Name.size() >= 2 && Name.front() == '"' && Name.back() == '"')
    return Name.substr(1, Name.size() - 2);
  // The output is always a PDF document: a name without extension is given that of the
  // document, and an extension the user typed is kept.
  if (ExtractFileExt(Name).empty()) return Name + ".pdf";
  return Name;
}

namespace {

// Every item of the ranges is a number or a rising pair of numbers: the parser refused the text
// only for a page 0, which is a number out of range rather than a malformed text.
bool OnlyWellFormedItems(const AnsiString& Ranges) {
  // Blanks are dropped first. "0-3" passes, while "5-2", "a" and "-3" do not: the last one splits
  // into an empty part and 3, and an empty part is no number.
  TStringList items, parts;
  SplitString(RemoveChars(Ranges, " \t"), ',', &items);
  for (int i = 0; i < items.Count(); ++i) {
    parts.Clear();
    SplitString(items[i], '-', &parts);
    int from = 0, to = 0;
    if (parts.Count() == 1) {
      if (!TryStrToInt(parts[0], from) || from < 0) return false;
    } else if (parts.Count() == 2) {
      if (!TryStrToInt(parts[0], from) || !TryStrToInt(parts[1], to) || from < 0 || to < from)
        return false;
    }
  }
  return true;
}

} // namespace

// Tells a text that cannot be read from one that names pages the document does not have, since the
// user gets a different message for each. A MaxRange of -1 means the last page is unknown, and
// then whatever the parser accepts is valid.
TdxPageRangesCheck CheckPageRanges(const AnsiString& Ranges, int MinRange, int MaxRange) {
  Variant pages;
  try {
    ParsePageRanges(Ranges, pages);
  } catch (const EConvertError&) {
    // Page 0 makes the parser throw although the text is well formed. With a first page of at
    // least 1 it is reported as out of range.
    if (MaxRange != -1 && MinRange > 0 && OnlyWellFormedItems(Ranges)) return prcOutOfRange;
    return prcInvalid;
  }
  if (MaxRange == -1) return prcValid;
  // A text that yields no pages at all is out of range, and the loop below can then rely on at
  // least one element.
  if (!VarIsArray(pages) || VarArrayHighBound(pages, 1) < VarArrayLowBound(pages, 1))
    return prcOutOfRange;
  int lowest = INT_MAX, highest = INT_MIN;
  for (int i = VarArrayLowBound(pages, 1); i <= VarArrayHighBound(pages, 1); ++i) {
    const int page = pages[i].AsInteger();
    lowest = std::min(lowest, page);
    highest = std::max(highest, page);
  }
  // The extremes are enough: in a document of pages 1 to 10, "2-4,12" has the extremes 2 and 12
  // and fails.
  return lowest >= MinRange && highest <= MaxRange ? prcValid : prcOutOfRange;
}

// ---------------------------------------------------------------------------------------------
// The form

namespace {

// The stored layout's measures that the code still needs: the bottom row's, the file row's
// and the styles group's heights (dxPrnDlg.dfm). The copies edit allows 32767 copies while the
// printer's own maximum is not known (a job's copies are a short).
constexpr int ButtonHeight = 23, Margin = 8, FileRowHeight = 28, StylesGroupHeight = 112;

bool Bit(Byte Set, Byte Mask) { return (Set & Mask) != 0; }

// The printer image list: 0 a printer, 1 a network printer, 2 the default printer, 3 the
// default network printer, 4 page set-up, 5 define styles; 16 x 16 on a fuchsia mask.
std::unique_ptr<TCustomImageList> MakePrinterImages() {
  // Draws the images in code, each on its own bitmap. The first four indexes are bit sets, 1 for
  // network and 2 for default, and DrawPrinterItem adds up the same numbers; a new image must go
  // after the existing ones.
  auto images = std::make_unique<TCustomImageList>(16, 16);
  auto sheet = [](TCanvas* C, int X, int Y) {
    C->Brush()->SetColor(clWhite);
    C->Pen()->SetColor(clGray);
    C->Rectangle(X, Y, X + 10, Y + 13);
    C->Pen()->SetColor(clSilver);
    for (int y = Y + 3; y < Y + 11; y += 2) {
      C->MoveTo(X + 2, y);
      C->LineTo(X + 8, y);
    }
  };
  for (int index = 0; index < 6; ++index) {
    TBitmap b;
    b.SetWidth(16);
    b.SetHeight(16);
    TCanvas* c = b.Canvas();
    // Whatever stays in this colour becomes transparent in AddMasked, so no drawing below may use
    // it.
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 16, 16));
    if (index < 4) {
      // The paper above the body, the body with its slot and light.
      c->Brush()->SetColor(clWhite);
      c->Pen()->SetColor(clGray);
      c->Rectangle(4, 1, 12, 7);
      c->Brush()->SetColor(clSilver);
      c->Pen()->SetColor(clBlack);
      c->Rectangle(1, 6, 15, 12);
      c->Brush()->SetColor(clLime);
      c->FillRect(Rect(11, 8, 13, 10));
      // Indexes 1 and 3 have this bit.
      if (index & 1) { // the network cable
        c->Pen()->SetColor(clNavy);
        c->MoveTo(8, 12);
        c->LineTo(8, 15);
        c->MoveTo(2, 15);
        c->LineTo(15, 15);
      }
      // Indexes 2 and 3 have this bit, so the default network printer gets both cable and tick.
      if (index & 2) { // the default mark
        c->Pen()->SetColor(clBlack);
        c->Brush()->SetColor(clBlack);
        const TPoint tick[] = {Point(0, 10), Point(2, 12), Point(6, 7),
                               Point(6, 9),  Point(2, 14), Point(0, 12)};
        c->Polygon(tick, 6);
      }
    } else if (index == 4) {
      sheet(c, 3, 1);
      c->Pen()->SetColor(clNavy);
      c->MoveTo(5, 14);
      c->LineTo(15, 14);
      c->MoveTo(14, 3);
      c->LineTo(14, 15);
    } else {
      // Back to front, each sheet covering part of the one before it.
      sheet(c, 1, 0);
      sheet(c, 3, 1);
      sheet(c, 5, 2);
    }
    images->AddMasked(&b, clFuchsia);
  }
  return images;
}

} // namespace

// The order matters: handlers use FData without testing it, and CreateControls passes the images
// to the menu, so both must exist before the controls. The subscription comes after them because
// its handler fills the styles list.
TdxfmPrintDialog::TdxfmPrintDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  FData = std::make_unique<TdxPrintDialogData>();
  FSaved = std::make_unique<TdxPrintDialogData>();
  FPrinterImages = MakePrinterImages();
  CreateControls();
  FSubscriber = std::make_unique<TdxStyleListChangedSubscriber>(
      std::initializer_list<TdxEventClass>{TdxEventClass::Of<TdxSMStyleListChangedEvent>()});
  FSubscriber->OnStyleListChanged = MakeEvent<&TdxfmPrintDialog::StyleListChanged>(this);
  TdxPSPopupMenuController::Instance()->RegisterControl(lbxPrintStyles);
}

TdxfmPrintDialog::~TdxfmPrintDialog() {
  // The menu drops its reference to the image list before the list goes.
  if (pmPrintStyles) pmPrintStyles->SetImages(nullptr);
  // Ended before the controls go, so that a change of the styles list cannot reach a form that is
  // being destroyed.
  FSubscriber.reset();
  TdxPSPopupMenuController::Instance()->UnregisterControl(lbxPrintStyles);
}

// The controls, their texts and their places come from the form's stored description
// (dxPrnDlg.dfm). Only the bottom row is placed again by PlaceButtons: where its buttons stand
// follows the dialog's height and which of them are shown, both known only at run time.
void TdxfmPrintDialog::CreateControls() {
  // The description names the forms layer's classes and the printing dialogs' own, registered
  // at start-up (RegisterFormsClasses, RegisterPrintDialog).
  ReadComponentRes(ClassName(), this);
  pmPrintStyles->SetImages(FPrinterImages.get());
  PlaceButtons();
}

const TdxPrintDialogData& TdxfmPrintDialog::WorkingData() const { return *FData; }
const TdxPrintDialogData& TdxfmPrintDialog::SavedData() const { return *FSaved; }

// Stands the bottom row 8 pixels above the lower edge: at a client height of 400 its top is 400 -
// 8 - 23 = 369. Call it after each change of the client height or of the visibility of
// btnPrintStyles.
void TdxfmPrintDialog::PlaceButtons() {
  const int top = ClientHeight() - 8 - ButtonHeight;
  for (TButton* b : {static_cast<TButton*>(btnPrintStyles), btnPreview}) b->SetTop(top);
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - Margin, top);
  // Preview takes the place of a hidden bottom page-setup button.
  btnPreview->SetLeft(
      btnPrintStyles->Visible() ? btnPrintStyles->Left() + btnPrintStyles->Width() + 6 : Margin);
}

// Closes the gap left by a part that is hidden or made lower. Only tops are compared, so a control
// beside Below that starts further down moves too.
void TdxfmPrintDialog::ShrinkBy(TControl* Below, int Height) {
  // Every control of the form below Below's top moves up by Height, and the form shrinks.
  const int edge = Below->Top();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c != Below && c->Top() > edge) c->SetTop(c->Top() - Height);
  }
  // With a height of 28, a form 400 high becomes 372, and what stood at 150 now stands at 122.
  SetClientHeight(ClientHeight() - Height);
}

// Takes the parameters and two copies of the record, one to work on and one to give back on
// cancel. Call it once per form and before Execute: each run of ApplyVisibility takes the height
// of a hidden file row off the form again. DialogData must not be null.
void TdxfmPrintDialog::Initialize(const TdxPrintDialogParams& Params) {
  TdxPSLoadingScope loading(FLoading);
  FParams = Params;
  *FData = *Params.DialogData;
  *FSaved = *Params.DialogData;
  if (Params.Events) FEvents = *Params.Events;
  FManager = FData->StyleManager;
  ApplyVisibility();
  cbxFileName->Items()->Clear();
  if (FData->FileList) {
    // The list is copied, so the box may change its items without touching the caller's history.
    // Its first entry is proposed.
    cbxFileName->Items()->Assign(FData->FileList);
    if (cbxFileName->Items()->Count() > 0) cbxFileName->SetItemIndex(0);
  }
  // The record's own name is used only when the history proposed nothing.
  if (cbxFileName->Text().empty()) cbxFileName->SetText(FData->FileName);
  if (edPageRanges->Visible() && edPageRanges->Enabled()) edPageRanges->SetText(FData->Pages);
  if (!Params.Title.empty()) SetCaption(Params.Title);
  UpdateControls();
}

// Applies the four bit sets of the parameters to the controls and closes the gaps that hidden
// parts leave. The enabled state of the styles buttons is left to UpdateControls, since it depends
// on the selected style.
void TdxfmPrintDialog::ApplyVisibility() {
  const Byte bv = FParams.ButtonsVisible, be = FParams.ButtonsEnabled;
  const Byte ov = FParams.OptionsVisible, oe = FParams.OptionsEnabled;
  btnProperties->SetVisible(Bit(bv, pdbPrinterProperties));
  btnProperties->SetEnabled(Bit(be, pdbPrinterProperties));
  btnNetwork->SetVisible(Bit(bv, pdbNetwork));
  // A network printer can be connected only where the print server is reached and lets this
  // user add printers.
  btnNetwork->SetEnabled(Bit(be, pdbNetwork) && btnNetwork->Visible() && CanAddNetworkPrinters());
  btnPreview->SetVisible(Bit(bv, pdbPreview));
  btnPreview->SetEnabled(Bit(be, pdbPreview));
  btnPageSetup->SetVisible(Bit(bv, pdbPageSetup));
  // The bottom button shares the bit of the Page Setup button, because without a style manager it
  // is the one that opens the page set-up.
  btnPrintStyles->SetVisible(Bit(bv, pdbPageSetup));
  btnPrintStyles->SetEnabled(Bit(be, pdbPageSetup));
  btnDefineStyles->SetVisible(Bit(bv, pdbDefineStyles));
  btnStyleOptions->SetVisible(Bit(bv, pdbStyleOptions));
  // The popup menu offers just the commands whose buttons are shown.
  miPageSetup->SetVisible(btnPageSetup->Visible());
  miDefineStyles->SetVisible(btnDefineStyles->Visible());
  miStyleOptions->SetVisible(btnStyleOptions->Visible());

  struct {
    TControl* Control;
    Byte Bit;
  } const options[] = {{chbxPrintToFile, pdoPrintToFile}, {cbxFileName, pdoPrintToFile},
                       {btnBrowse, pdoPrintToFile},       {rbtnAllPages, pdoAllPages},
                       {rbtnCurrentPage, pdoCurrentPage}, {rbtnSelection, pdoSelection},
                       {rbtnPageRanges, pdoPageRange},    {edPageRanges, pdoPageRange},
                       {lblDescription, pdoPageRange}};
  // One bit may govern several controls: the check box for printing to a file goes together with
  // its name box and Browse button.
  for (const auto& o : options) {
    o.Control->SetVisible(Bit(ov, o.Bit));
    o.Control->SetEnabled(Bit(oe, o.Bit));
  }
  wpPageRanges->SetVisible(rbtnPageRanges->Visible());
  // A frame with no choice left in it is hidden as well.
  gbxPageRange->SetVisible(rbtnAllPages->Visible() || rbtnCurrentPage->Visible() ||
                           rbtnSelection->Visible() || rbtnPageRanges->Visible());
  if (!Bit(ov, pdoPrintToFile)) {
    // The group itself loses its lower row, and ShrinkBy then moves up what stands below it.
    gbxPrinter->SetHeight(gbxPrinter->Height() - FileRowHeight);
    ShrinkBy(gbxPrinter, FileRowHeight);
  }
  if (!FManager || !Bit(ov, pdoPrintStyles)) {
    // Only a group that still takes up room may be subtracted: 112 for the group and 6 for the
    // gap, 118 in all.
    if (gbxPrintStyles->Visible()) {
      gbxPrintStyles->SetVisible(false);
      ShrinkBy(gbxPrintStyles, StylesGroupHeight + 6);
    }
  }
  // Last, because the row depends on the client height and on the buttons' visibility, both
  // settled only now.
  PlaceButtons();
}

bool TdxfmPrintDialog::StylesShown() const { return gbxPrintStyles->Visible(); }

// Unfolds or folds the styles group. Without a style manager there is nothing to show, so the
// request turns into folding. The height changes by 118 only when the state does, so repeated
// calls do not add up.
void TdxfmPrintDialog::SetStylesShown(bool Value) {
  if (Value && !FManager) Value = false;
  if (gbxPrintStyles->Visible() != Value) {
    gbxPrintStyles->SetVisible(Value);
    const int h = StylesGroupHeight + 6;
    SetClientHeight(ClientHeight() + (Value ? h : -h));
    PlaceButtons();
  }
  UpdatePrintStylesGlyph();
}

// The arrow follows the state of the group. Without a style manager the button gets an empty
// glyph, as it then unfolds nothing.
void TdxfmPrintDialog::UpdatePrintStylesGlyph() {
  TBitmap glyph;
  if (FManager) dxDrawArrowGlyph(&glyph, 12, 16, gbxPrintStyles->Visible());
  btnPrintStyles->SetGlyph(&glyph);
}

// Runs the dialog and returns true only when it closed with OK. Without a printer it warns and
// returns false before anything is shown. Initialize must have run before.
bool TdxfmPrintDialog::Execute() {
  TStrings* printers = GetPrintDevice()->GetPrinters();
  if (!printers || printers->Count() == 0) {
    MessageWarning(LoadResString(&sdxNoPrinters));
    return false;
  }
  LoadValues();
  // The styles group as it was left the last time, when there are styles to show.
  if (FManager && Bit(FParams.OptionsVisible, pdoPrintStyles)) {
    // FMaximized is the state LoadLayout read, false or true as the last dialog with styles left
    // it.
    SetStylesShown(FMaximized);
    LoadStyles();
    UpdateControls();
  }
  // The first of these that can take the focus gets it, copies before page choice before OK.
  for (TWinControl* c : std::initializer_list<TWinControl*>{seCopies, cbxNumberOfPages, btnOK})
    if (c->CanFocus()) {
      SetActiveControl(c);
      break;
    }
  return ShowModal() == mrOk;
}

// Fills the controls from FData with FLoading set, so that their change handlers do not write
// half-loaded values back into it. UpdatePrinterStatus runs between the two loading scopes because
// it sets the bounds of the copies field.
void TdxfmPrintDialog::LoadValues() {
  {
    TdxPSLoadingScope loading(FLoading);
    // Brings a stray number into the three choices, so -1 selects All and 7 selects Odd. The texts
    // below must keep the order all, even, odd, as NumberOfPagesChange stores the bare index.
    const int pagesIndex = std::clamp(FData->PageNums, 0, 2);
    cbxNumberOfPages->Items()->Clear();
    for (const TResStringRec* t : {&sdxPagesAll, &sdxPagesEven, &sdxPagesOdd})
      cbxNumberOfPages->Items()->Add(LoadResString(t));
    cbxPrinters->Items()->Clear();
    GetPrinterNames(cbxPrinters->Items());
    cbxPrinters->SetItemIndex(GetPrintDevice()->GetPrinterIndex());
    chbxPrintToFile->SetChecked(FData->PrintToFile);
    TRadioButton* radio = rbtnAllPages;
    switch (FData->PageRange) {
    case pdrCurrentPage: radio = rbtnCurrentPage; break;
    case pdrRanges: radio = rbtnPageRanges; break;
    case pdrSelection: radio = rbtnSelection; break;
    // Any other value leaves All Pages chosen.
    default: break;
    }
    radio->SetChecked(true);
    if (edPageRanges->Visible() && edPageRanges->Enabled()) edPageRanges->SetText(FData->Pages);
    cbxNumberOfPages->SetItemIndex(pagesIndex);
    chbxCollate->SetChecked(FData->Collate);
    UpdatePrintStylesGlyph();
    // The same button has two roles: with a style manager it unfolds the styles, without one it
    // opens the page set-up, and then it needs a handler to be of use.
    if (FManager) {
      btnPrintStyles->SetCaption(LoadResString(&sdxBtnPrintStyles));
    } else {
      btnPrintStyles->SetCaption(LoadResString(&sdxBtnPageSetup));
      if (!FEvents.OnPageSetup) btnPrintStyles->SetEnabled(false);
    }
    const bool printers = cbxPrinters->Items()->Count() > 0;
    cbxPrinters->SetEnabled(printers);
    // Switches Properties off without printers but never on against the caller's bits.
    if (btnProperties->Visible() && btnProperties->Enabled()) btnProperties->SetEnabled(printers);
    PlaceButtons();
  }
  UpdatePrinterStatus();
  {
    // The copies once the printer's bounds are known.
    TdxPSLoadingScope loading(FLoading);
    seCopies->SetAsInteger(FData->Copies);
  }
  UpdateControls();
}

// Brings the enabled states in line with the present choices and the printer list. It only reads
// the choices, so handlers may call it after any change.
void TdxfmPrintDialog::UpdateControls() {
  const bool toFile =
      chbxPrintToFile->Enabled() && chbxPrintToFile->Visible() && chbxPrintToFile->Checked();
  cbxFileName->SetEnabled(toFile);
  cbxFileName->SetColor(chbxPrintToFile->Checked() ? clWindow : clBtnFace);
  btnBrowse->SetEnabled(toFile);
  TBasedxPrintStyle* style = SelectedStyle();
  btnPageSetup->SetEnabled(style != nullptr);
  // The options button needs three things: a selected style, an options dialog registered for that
  // style's class, and the caller's bit.
  const bool options = style && GetPrintStyleOptionsDialogClass(style->ClassType()) != nullptr &&
                       Bit(FParams.ButtonsVisible, pdbStyleOptions);
  btnStyleOptions->SetEnabled(options);
  btnStyleOptions->SetVisible(options);
  TStrings* printers = GetPrintDevice()->GetPrinters();
  const bool hasPrinters = printers && printers->Count() > 0;
  cbxPrinters->SetEnabled(hasPrinters);
  // The device is the authority on the current printer, so the box is set back to it. The test
  // keeps a list that is still being filled from being touched, and the scope keeps PrinterChange
  // from answering.
  if (hasPrinters && !FLoading) {
    TdxPSLoadingScope loading(FLoading);
    cbxPrinters->SetItemIndex(GetPrintDevice()->GetPrinterIndex());
  }
  // Printing to a file remains possible when no printer is listed.
  btnOK->SetEnabled(hasPrinters || chbxPrintToFile->Checked());
}

// Shows the state of the device's current printer and takes over its limit for copies. A printer
// that cannot be read leaves the former texts and bounds in place, and an exception is shown here
// so that the dialog stays usable.
void TdxfmPrintDialog::UpdatePrinterStatus() {
  try {
    const char* device = GetPrintDevice()->GetDeviceName();
    TdxPrinterState state;
    if (!device || !ReadPrinterState(device, state)) return;
    // The PDF-file printer stands in when the list could not be read: the status says that the
    // print server is not reached, not that the printer is ready.
    const bool unreached = StandsInForUnreachedServer(state);
    lblStatusValue->SetCaption(unreached ? LoadResString(&sdxStatusServerUnreachable)
                                         : state.StatusText);
    // Any status other than 0 is highlighted, including one for which there is no text.
    lblStatusValue->Font()->SetColor(state.Status != 0 || unreached ? clHighlight
                                                                    : Font()->Color());
    lblTypeValue->SetCaption(state.Driver);
    lblWhereValue->SetCaption(state.Port);
    lblCommentValue->SetCaption(state.Comment);
    seCopies->SetMinValue(1);
    // The lower bound is 1, so a smaller answer from the device must not become the upper one.
    seCopies->SetMaxValue(std::max(1, GetPrintDevice()->MaxCopies()));
  } catch (const Exception& E) {
    Application->ShowException(E);
  }
}

// Null without a style manager or a selection, which callers must expect. The pointer comes from
// the list's items and belongs to the manager, so LoadStyles has to run again whenever the
// manager's styles change.
TBasedxPrintStyle* TdxfmPrintDialog::SelectedStyle() {
  if (!FManager) return nullptr;
  const int i = lbxPrintStyles->ItemIndex();
  return i >= 0 ? static_cast<TBasedxPrintStyle*>(lbxPrintStyles->ItemObject(i)) : nullptr;
}

// Called after actions that take effect at once, such as choosing a printer or a current style.
// Closing the dialog does not take those back, so the button no longer promises to cancel.
void TdxfmPrintDialog::SetCancelCaptionClose() {
  btnCancel->SetCaption(LoadResString(&sdxBtnClosePrint));
}

void TdxfmPrintDialog::StyleListChanged(TObject* Sender) {
  // The event may come from another style manager, whose styles are not listed here.
  if (!FManager || Sender != FManager) return;
  LoadStyles();
  UpdateControls();
}

// Lists each style's caption with a pointer to the style and selects the manager's current one. It
// does not test FManager, so callers must know there is one.
void TdxfmPrintDialog::LoadStyles() {
  TStrings* items = lbxPrintStyles->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < FManager->Count(); ++i)
    items->AddObject(FManager->Styles(i)->StyleCaption(), FManager->Styles(i));
  items->EndUpdate();
  lbxPrintStyles->SetItemIndex(FManager->CurrentStyleIndex());
}

void TdxfmPrintDialog::DoShow() {
  TCustomdxPSForm::DoShow();
  if (FEvents.OnShow) FEvents.OnShow(this);
}

void TdxfmPrintDialog::DoHide() {
  TCustomdxPSForm::DoHide();
  if (FEvents.OnClose) FEvents.OnClose(this);
}

void TdxfmPrintDialog::LoadLayout(const AnsiString& Key) {
  TCustomdxPSForm::LoadLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    // A missing key or value leaves FMaximized as it is.
    if (reg.OpenKeyReadOnly(Key) && reg.ValueExists("Maximized"))
      FMaximized = reg.ReadBool("Maximized");
  } catch (const ERegistryException&) {
    // A wish that cannot be read leaves the styles group folded.
  }
}

void TdxfmPrintDialog::SaveLayout(const AnsiString& Key) {
  TCustomdxPSForm::SaveLayout(Key);
  // A dialog without styles must not overwrite the state saved by one that has them.
  if (Key.empty() || !FManager) return;
  try {
    TRegistry reg;
    if (reg.OpenKey(Key, true)) reg.WriteBool("Maximized", StylesShown());
  } catch (const ERegistryException&) {
    // The wish is not worth an error message.
  }
}

// ---------------------------------------------------------------------------------------------
// Printer

void TdxfmPrintDialog::PrinterChange(TObject*) {
  if (FLoading) return;
  {
    // The hourglass while the device opens the printer, the cursor back however it ends.
    const TCursor saved = Screen->Cursor();
    TScopeExit restore([saved] { Screen->SetCursor(saved); });
    Screen->SetCursor(crHourGlass);
    // The box lists the printers in the device's order, so its index can be passed on as it is.
    GetPrintDevice()->SetPrinterIndex(cbxPrinters->ItemIndex());
  }
  // The device has already switched, and closing the dialog does not switch it back.
  SetCancelCaptionClose();
  UpdatePrinterStatus();
  UpdateControls();
}

void TdxfmPrintDialog::DrawPrinterItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  // The device's own list, which the box lists in its order: its entries live as long as the
  // list, while the box keeps only the names.
  int image = 0;
  TStringList* printers = GetPrintDevice()->GetPrinters();
  // The box can be longer than the device's present list; such an entry gets the plain printer
  // image. A default network printer gives 1 + 2 = 3.
  if (printers && Index < printers->Count())
    if (auto* info = dynamic_cast<TdxPrintDeviceInfo*>(printers->Objects(Index)))
      image = (info->IsNetwork() ? 1 : 0) + (info->IsDefault() ? 2 : 0);
  DrawPrinterComboItem(cbxPrinters->Canvas(), Rect, cbxPrinters->Items()->Strings(Index), image,
                       FPrinterImages.get());
}

void TdxfmPrintDialog::NameLabelClick(TObject*) {
  if (!cbxPrinters->CanFocus()) return;
  cbxPrinters->SetFocus();
  cbxPrinters->SetDroppedDown(true);
}

// Lets the printer's own dialog start from the copies and collation entered here and takes back
// what it leaves in the device. While a job is printing the device is left alone.
void TdxfmPrintDialog::PropertiesClick(TObject*) {
  TdxPrintDevice* device = GetPrintDevice();
  if (device->Printing()) {
    // The stored text breaks its lines with \n\r, which is reduced to \n for the message.
    MessageWarning(ReplaceSubStr(LoadResString(&sdxPrinterIsPrinting), "\n\r", "\n"));
    return;
  }
  device->SetCopies(seCopies->AsInteger());
  device->SetCollate(chbxCollate->Checked());
  // A cancelled properties dialog leaves the controls and FData as they were.
  if (!ShowPrinterPropertiesDialog(Handle())) return;
  {
    // With loading on, the collate handler does not write to FData, so both values are stored
    // explicitly below.
    TdxPSLoadingScope loading(FLoading);
    seCopies->SetAsInteger(device->GetCopies());
    chbxCollate->SetChecked(device->GetCollate());
  }
  FData->Copies = device->GetCopies();
  FData->Collate = device->GetCollate();
  UpdatePrinterStatus();
  UpdateControls();
  SetCancelCaptionClose();
}

void TdxfmPrintDialog::NetworkClick(TObject*) {
  AnsiString connected;
  if (ConnectToNetworkPrinter(Handle(), &connected)) {
    {
      // The list read anew, the connected printer chosen.
      TdxPSLoadingScope loading(FLoading);
      cbxPrinters->Items()->Clear();
      GetPrinterNames(cbxPrinters->Items());
      const int index = cbxPrinters->Items()->IndexOf(connected);
      // If the new printer is not found under the reported name, the device's present one stays
      // chosen.
      cbxPrinters->SetItemIndex(index >= 0 ? index : GetPrintDevice()->GetPrinterIndex());
    }
    // Called directly, as changing the index above under the loading scope did not count as a
    // choice. The scope must have ended by now, or PrinterChange would return at once.
    PrinterChange(nullptr);
    SetCancelCaptionClose();
  }
  UpdateControls();
}

// ---------------------------------------------------------------------------------------------
// Print to file

void TdxfmPrintDialog::PrintToFileClick(TObject*) {
  if (FLoading) return;
  FData->PrintToFile = chbxPrintToFile->Checked();
  // The first entry of the list is proposed again each time the box is ticked.
  if (FData->PrintToFile && cbxFileName->Items()->Count() > 0) cbxFileName->SetItemIndex(0);
  UpdateControls();
  // After UpdateControls, because that is what enables the Browse button; before it the button
  // could not take the focus.
  if (FData->PrintToFile && btnBrowse->CanFocus()) btnBrowse->SetFocus();
}

void TdxfmPrintDialog::BrowseClick(TObject*) {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle(LoadResString(&sdxChooseFileName));
  dialog.SetFilter(Format("%s (*.*)|*.*|%s (*.pdf)|*.pdf",
                          {LoadResString(&sdxAllFiles), LoadResString(&sdxPdfFiles)}));
  // Filter indexes count from 1, so PDF files are preselected although they come second.
  dialog.SetFilterIndex(2);
  dialog.SetDefaultExt("pdf");
  dialog.SetFileName(cbxFileName->Text());
  // Only the field is filled here; the record gets the name when the field is left or the close is
  // accepted.
  if (dialog.Execute()) cbxFileName->SetText(dialog.FileName());
}

void TdxfmPrintDialog::FileNameExit(TObject*) {
  // Not final: ValidateClose reads the field again and stores the name that counts.
  FData->FileName = ProcessFileName(RemoveChars(cbxFileName->Text(), " "));
}

// ---------------------------------------------------------------------------------------------
// Page range

void TdxfmPrintDialog::PageRangeClick(TObject* Sender) {
  if (FLoading) return;
  auto* radio = static_cast<TRadioButton*>(Sender);
  // The button that loses its mark can report a click too; only the one now checked counts.
  if (!radio->Checked()) return;
  // The tags in the stored form description must therefore be the pdr constants that LoadValues
  // tests for.
  FData->PageRange = radio->Tag();
  if (radio == rbtnPageRanges) {
    // When the user is already in the edit, the focus and the selection are left alone.
    if (!edPageRanges->Focused() && edPageRanges->CanFocus()) {
      edPageRanges->SetFocus();
      edPageRanges->SelectAll();
    }
  } else {
    // Another choice empties the ranges and clears their warning; without the scope, emptying the
    // text could count as an edit.
    TdxPSLoadingScope loading(FLoading);
    edPageRanges->SetText("");
    wpPageRanges->SetStateAndText(false, wpPageRanges->Text());
  }
  UpdateControls();
}

void TdxfmPrintDialog::PageRangesChange(TObject*) {
  // Only typing counts: a text set by code, or while the edit lacks the focus, must not change the
  // choice.
  if (FLoading || !edPageRanges->Focused()) return;
  if (!rbtnPageRanges->Checked()) {
    // PageRangeClick returns early under the loading scope, so the record is updated here instead.
    TdxPSLoadingScope loading(FLoading);
    rbtnPageRanges->SetChecked(true);
    FData->PageRange = pdrRanges;
  }
}

void TdxfmPrintDialog::PageRangesKeyPress(TObject*, char& Key) {
  if (Key >= '0' && Key <= '9') return;
  // In an empty edit only a digit is accepted, since neither a separator nor a backspace makes
  // sense there. Blanks are refused at any time.
  if ((Key == VK_BACK || Key == ',' || Key == '-') && !edPageRanges->Text().empty()) return;
  // A key of 0 is dropped, so the character never reaches the edit.
  Key = 0;
  MessageBeep(MB_ICONHAND);
}

void TdxfmPrintDialog::PageRangesExit(TObject*) {
  TWinControl* next = nullptr;
  // On leaving, the form's active control is taken for the one that receives the focus.
  if (TCustomForm* f = GetParentForm(edPageRanges)) next = f->ActiveControl();
  CheckRanges(next);
}

// Checks the ranges as the edit loses the focus, but only shows a warning and never holds the user
// back; refusing is left to ValidateClose. Next is the control being entered and may be null.
void TdxfmPrintDialog::CheckRanges(TWinControl* Next) {
  const AnsiString text = RemoveChars(edPageRanges->Text(), " \t");
  {
    TdxPSLoadingScope loading(FLoading);
    edPageRanges->SetText(text);
  }
  FData->Pages = text;
  // When another choice is checked, or about to be clicked, the ranges do not matter and no
  // warning should flash up.
  const bool otherChoice = rbtnAllPages->Checked() || rbtnCurrentPage->Checked() ||
                           rbtnSelection->Checked() || Next == rbtnAllPages ||
                           Next == rbtnCurrentPage || Next == rbtnSelection;
  if (otherChoice) {
    wpPageRanges->SetStateAndText(false, wpPageRanges->Text());
    return;
  }
  const TdxPageRangesCheck check = CheckPageRanges(text, FData->MinRange, FData->MaxRange);
  const bool valid = check == prcValid;
  AnsiString message;
  if (check == prcOutOfRange)
    message = Format(LoadResString(&sdxPageNumbersOutOfRange), {FData->MinRange, FData->MaxRange});
  else if (check == prcInvalid) message = LoadResString(&sdxInvalidPageRanges);
  // Beeps only when the warning is new, and not on the way to OK or Cancel: OK brings its own
  // message and Cancel drops the text.
  if (!valid && !wpPageRanges->State() && Next != btnOK && Next != btnCancel)
    MessageBeep(MB_ICONHAND);
  // A valid text hides the warning but leaves its words, so the pane does not change its text
  // while it disappears.
  wpPageRanges->SetStateAndText(!valid, valid ? wpPageRanges->Text() : message);
}

// ---------------------------------------------------------------------------------------------
// Copies and collation

void TdxfmPrintDialog::NumberOfPagesChange(TObject*) {
  if (FLoading) return;
  // The index is the stored value: 0 all, 1 even, 2 odd.
  FData->PageNums = cbxNumberOfPages->ItemIndex();
}

void TdxfmPrintDialog::NumberOfPagesLabelClick(TObject*) {
  if (!cbxNumberOfPages->CanFocus()) return;
  cbxNumberOfPages->SetFocus();
  cbxNumberOfPages->SetDroppedDown(true);
}

void TdxfmPrintDialog::CopiesChange(TObject*) {
  if (FLoading) return;
  UpdateControls();
}

// Stored on leaving the field and not at every keystroke; ValidateClose stores it again in case OK
// is reached without leaving it.
void TdxfmPrintDialog::CopiesExit(TObject*) { FData->Copies = seCopies->AsInteger(); }

void TdxfmPrintDialog::CollateClick(TObject*) {
  if (!FLoading) FData->Collate = chbxCollate->Checked();
  // Also while loading, because the picture shows the state of the check box whoever set it.
  pbxCollate->Invalidate();
}

void TdxfmPrintDialog::CollateDblClick(TObject*) {
  if (chbxCollate->Enabled()) chbxCollate->SetChecked(!chbxCollate->Checked());
}

// Pictures what collating does: two stacks of sheets 1, 2, 3 when it is on, and otherwise three
// stacks of two equal sheets, 1 1, 2 2, 3 3.
void TdxfmPrintDialog::CollatePaint(TObject*) {
  TCanvas* c = pbxCollate->Canvas();
  const bool collate = chbxCollate->Checked();
  const int columns = collate ? 2 : 3, sheets = collate ? 3 : 2;
  const int column = pbxCollate->Width() / columns;
  constexpr int SheetWidth = 19, SheetHeight = 24, DX = 10, DY = 8;
  c->Font()->Assign(pbxCollate->Font());
  c->Font()->SetColor(clWindowText);
  const HDC dc = c->Handle();
  // The clipping region shrinks with each sheet, so it is saved here and restored at the end, or
  // later painting on this device context would have holes.
  const int saved = SaveDC(dc);
  // Centres a stack in its column. Collated and 200 wide, a column has 100, the stack 2 * 10 + 19
  // = 39, and the front sheet starts at 30.
  int x0 = (column - (sheets - 1) * DX - SheetWidth) / 2;
  // Sheets behind rise by 8 each, so the front one stands below the middle: at a height of 50 its
  // top is (50 - 24 + 16) / 2 = 21, the rearmost one's is 5, and 5 pixels remain below.
  const int y0 = (pbxCollate->Height() - SheetHeight + (sheets - 1) * DY) / 2;
  for (int stack = 0; stack < columns; ++stack, x0 += column) {
    // The front sheet first: each one drawn is cut out of the clipping region, so the sheets
    // behind it show only where it does not cover them.
    for (int sheet = 0; sheet < sheets; ++sheet) {
      TRect r = Rect(x0 + sheet * DX, y0 - sheet * DY, x0 + sheet * DX + SheetWidth,
                     y0 - sheet * DY + SheetHeight);
      c->Brush()->SetColor(clWindow);
      c->FillRect(r);
      TRect edge = r;
      DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT | BF_FLAT);
      edge = r;
      DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
      // Collated sheets are numbered within their stack, the others by stack.
      const AnsiString label = IntToStr(collate ? sheet + 1 : stack + 1);
      c->Brush()->SetStyle(bsClear);
      c->TextOut(r.Right - 2 - c->TextWidth(label), r.Bottom - 1 - c->TextHeight(label), label);
      c->Brush()->SetStyle(bsSolid);
      ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
  }
  RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------------------------
// Print styles

void TdxfmPrintDialog::StyleClick(TObject*) {
  if (FLoading) return;
  // The manager's current style changes at once, not only on OK, which is why the button below
  // turns to Close.
  if (TBasedxPrintStyle* style = SelectedStyle()) FManager->SetCurrentStyle(style);
  SetCancelCaptionClose();
  UpdateControls();
}

void TdxfmPrintDialog::StyleDblClick(TObject*) { StylePageSetupClick(nullptr); }

void TdxfmPrintDialog::DrawStyleItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  auto* style = static_cast<TBasedxPrintStyle*>(lbxPrintStyles->ItemObject(Index));
  if (style)
    DrawPrintStyleItem(style, lbxPrintStyles->Canvas(), Rect, State.Contains(odSelected), true,
                       true);
}

// Opens the page set-up of the selected style. If the user asked there for a preview, this dialog
// closes as well, with OK, so CloseQuery may still validate and refuse.
void TdxfmPrintDialog::StylePageSetupClick(TObject*) {
  TBasedxPrintStyle* style = SelectedStyle();
  if (!style) return;
  if (style->PageSetup(0, &FPreviewBtnClicked, &FPrintBtnClicked)) SetCancelCaptionClose();
  if (FPreviewBtnClicked) SetModalResult(mrOk);
}

void TdxfmPrintDialog::StyleOptionsClick(TObject*) {
  TBasedxPrintStyle* style = SelectedStyle();
  // Nothing is reloaded when the options dialog is cancelled.
  if (!style || !style->ExecuteOptionsDialog()) return;
  SetCancelCaptionClose();
  // The style took the edited copy, its caption among it: the list shows it as it now is.
  LoadStyles();
  UpdateControls();
}

void TdxfmPrintDialog::DefineStylesClick(TObject*) {
  if (!FManager) return;
  bool preview = false;
  FManager->DefinePrintStyles(&preview, nullptr);
  // Joined with the former value, so a preview asked for earlier is not forgotten.
  FPreviewBtnClicked = FPreviewBtnClicked || preview;
  SetCancelCaptionClose();
  // As in StylePageSetupClick, a preview asked for in the inner dialog ends this one too.
  if (preview) SetModalResult(mrOk);
}

void TdxfmPrintDialog::StylesPopup(TObject*) {
  miPageSetup->SetEnabled(btnPageSetup->Enabled());
  miStyleOptions->SetEnabled(btnStyleOptions->Enabled());
}

// With a style manager the button folds or unfolds the styles group; without one it runs the
// caller's page set-up.
void TdxfmPrintDialog::PrintStylesClick(TObject*) {
  if (FManager) {
    SetStylesShown(!StylesShown());
    // Filled on each unfolding, so the list shows the styles as they are now.
    if (StylesShown()) LoadStyles();
    UpdateControls();
    return;
  }
  if (!FEvents.OnPageSetup) return;
  // A handler that leaves done alone counts as having accepted the set-up.
  bool done = true, preview = false;
  try {
    FEvents.OnPageSetup(this, done, nullptr, preview);
  } catch (const Exception& E) {
    Application->ShowException(E);
    return;
  }
  if (!done) return;
  // The page set-up may have changed the printer, so its state is read again.
  UpdatePrinterStatus();
  UpdateControls();
  SetCancelCaptionClose();
  if (preview) {
    FPreviewBtnClicked = true;
    SetModalResult(mrOk);
  }
}

void TdxfmPrintDialog::PreviewClick(TObject*) {
  // Closes with cancel, so nothing is validated and the caller gets its saved record back; only
  // the flag tells it that a preview is wanted.
  FPreviewBtnClicked = true;
  SetModalResult(mrCancel);
}

// ---------------------------------------------------------------------------------------------
// Closing

bool TdxfmPrintDialog::CloseQuery() {
  // The inherited check comes first. After that only a close with OK is examined, and only if the
  // caller asked for it; otherwise FData holds just what the handlers have written so far.
  if (!TCustomdxPSForm::CloseQuery()) return false;
  if (ModalResult() != mrOk || !FParams.ValidateOnClose) return true;
  return ValidateClose();
}

// Checks the output file and then the page ranges, and stops at the first refusal with the focus
// on the field concerned. FData and the file history change only after all checks have passed.
bool TdxfmPrintDialog::ValidateClose() {
  if (chbxPrintToFile->Checked()) {
    // The file name first; a file name that passes makes the page ranges the next check.
    AnsiString text = Trim(cbxFileName->Text());
    // A refusal warns (unless the user has just answered a question) and focuses the name.
    auto refuse = [this](const AnsiString& Message) {
      if (!Message.empty()) MessageWarning(Message);
      if (cbxFileName->CanFocus()) cbxFileName->SetFocus();
      return false;
    };
    if (text.empty()) return refuse(LoadResString(&sdxEnterFileName));
    AnsiString bare = text;
    if (bare.size() > 2 && bare.front() == '"' && bare.back() == '"')
      bare = bare.substr(1, bare.size() - 2);
    if (!IsValidFileName(bare)) return refuse(Format(LoadResString(&sdxInvalidFileName), {bare}));
    // The existence test and the question use the name with its extension, the one that will be
    // written: for report they look for report.pdf.
    const AnsiString full = std::filesystem::absolute(ProcessFileName(text).c_str()).string();
    std::error_code error;
    const std::filesystem::path path(full.c_str());
    // The form with an error code does not throw; a path that cannot be examined counts as not
    // existing and is left to the folder checks below.
    const bool exists = std::filesystem::exists(path, error);
    if (exists) {
      // The user has just declined, so the empty message leads back to the field without a second
      // box.
      if (!MessageQuestion(Format(LoadResString(&sdxFileExists), {full}))) return refuse("");
    }
    // A name that cannot be written is reported now, before any page is printed.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // The folder must exist and be writable; an existing target must also be a file, not a folder,
    // that can be written.
    if (!std::filesystem::is_directory(folder, error) ||
        (exists &&
         (std::filesystem::is_directory(path, error) || access(path.c_str(), W_OK) != 0)) ||
        access(folder.c_str(), W_OK) != 0)
      return refuse(Format(LoadResString(&sdxFileCannotBeWritten), {full}));
  }
  if (rbtnPageRanges->Checked()) {
    const AnsiString ranges = RemoveChars(edPageRanges->Text(), " \t");
    auto refuse = [this](const AnsiString& Message) {
      MessageWarning(Message);
      if (edPageRanges->CanFocus()) edPageRanges->SetFocus();
      return false;
    };
    // Asked separately, so an empty edit gets a request for numbers rather than the message about
    // invalid ranges.
    if (ranges.empty()) return refuse(LoadResString(&sdxEnterPageNumbers));
    switch (CheckPageRanges(ranges, FData->MinRange, FData->MaxRange)) {
    case prcOutOfRange:
      return refuse(
          Format(LoadResString(&sdxPageNumbersOutOfRange), {FData->MinRange, FData->MaxRange}));
    case prcInvalid: return refuse(LoadResString(&sdxInvalidPageRanges));
    case prcValid: break;
    }
  }
  // The close is allowed: the record takes the texts.
  FData->Pages = RemoveChars(edPageRanges->Text(), " \t");
  FData->FileName = ProcessFileName(Trim(cbxFileName->Text()));
  // The field may still have the focus, in which case CopiesExit has not stored the latest number.
  FData->Copies = seCopies->AsInteger();
  // FileList belongs to the caller and is changed in place, so the history needs no copying back.
  if (FData->FileList && chbxPrintToFile->Checked() && !FData->FileName.empty()) {
    // The history holds each name once, the latest first.
    TStrings* list = FData->FileList;
    const int at = list->IndexOf(FData->FileName);
    // The name trades places with the first one: from a, b, c, choosing c gives c, b, a. A name
    // already first is left alone.
    if (at > 0) list->Exchange(at, 0);
    else if (at < 0) list->Insert(0, FData->FileName);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Entries

bool ExecutePrintDialog(TdxPrintDialogParams& Params) {
  // Without a record there is nothing to show or to fill.
  if (!Params.DialogData) return false;
  std::unique_ptr<TdxfmPrintDialog> form(NewForm<TdxfmPrintDialog>(nullptr));
  form->Initialize(Params);
  const bool result = form->Execute();
  *Params.DialogData = result ? form->WorkingData() : form->SavedData();
  // Set whether the dialog was accepted or not, because the Preview button closes it as cancelled;
  // callers must test this flag separately from the result.
  Params.PreviewBtnClicked = form->PreviewBtnClicked();
  return result;
}

namespace {
// The engine's handler of the Page Setup button says whether the set-up was accepted; the
// dialog's event also asks whether it wants the preview (it does not).
class TEnginePageSetupRelay : public TObject {
public:
  using THandler = decltype(TdxPrintDialogData::OnPageSetup);
  explicit TEnginePageSetupRelay(THandler AHandler) : FHandler(AHandler) {}
  void Run(TObject* Sender, bool& Done, void*, bool&) {
    // The starting value counts if the handler does not touch it, as in PrintStylesClick.
    Done = true;
    FHandler(Sender, Done);
  }

private:
  THandler FHandler;
};
} // namespace

// The engine's entry to the dialog: translates its record into parameters, relays its page set-up
// handler and reports in PreviewPressed whether a preview was asked for.
bool RunPrintDialog(TdxPrintDialogData& Data, const AnsiString& Caption) {
  TdxPrintDialogParams params;
  params.DialogData = &Data;
  params.Title = Caption;
  // The record's bit sets (-1 for all); the engine prints no selection.
  params.ButtonsEnabled = static_cast<Byte>(Data.ButtonsEnabled & pdbAll);
  // Masking turns -1, all bits set, into exactly the buttons that exist.
  params.ButtonsVisible = static_cast<Byte>(Data.ButtonsVisible & pdbAll);
  params.OptionsVisible = static_cast<Byte>(Data.OptionsVisible & pdoAll & ~pdoSelection);
  // Limited to the visible options, so one that is hidden is never enabled.
  params.OptionsEnabled = static_cast<Byte>(Data.OptionsEnabled & params.OptionsVisible);
  // The relay and the events live on this stack; that is enough because ExecutePrintDialog returns
  // only after the form is gone.
  TEnginePageSetupRelay relay(Data.OnPageSetup);
  TdxPrintDialogEvents events;
  // Without a handler the events stay unset, so the dialog can tell that no page set-up is
  // available and disables its button.
  if (Data.OnPageSetup) {
    events.OnPageSetup = MakeEvent<&TEnginePageSetupRelay::Run>(&relay);
    params.Events = &events;
  }
  const bool result = ExecutePrintDialog(params);
  Data.PreviewPressed = params.PreviewBtnClicked;
  return result;
}

// Must run before the first dialog is created, since reading the form description needs the
// control classes registered here.
void RegisterPrintDialog() {
  dxPSDialogs().ExecutePrintDialog = &RunPrintDialog;
  // The printer's properties dialog that "Properties..." shows through the spooler, and the
  // dialog that connects a network printer for "Network...".
  RegisterPrinterPropertiesDialog();
  RegisterConnectPrinterDialog();
  // The form's description names the printing dialogs' own controls.
  RegisterClasses({TdxPSWarningPane::StaticClass(), TdxPSSpinEdit::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// The PDF-file printer's question

bool ExecutePrintFilePrompt(const AnsiString& DocName, AnsiString& FileName) {
  // Standing in for a print server that cannot be reached, the PDF-file printer was not what the
  // operator chose: a file instead is asked for first, with the reason.
  if (const AnsiString why = PrinterListFailure(); !why.empty())
    if (!MessageQuestion(why + "\n" + LoadResString(&sdxPrintToPdfInstead))) return false;
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(LoadResString(&sdxSavePrintOutputAs));
  dialog.SetFilter(Format("%s (*.pdf)|*.pdf|%s (*.*)|*.*",
                          {LoadResString(&sdxPdfFiles), LoadResString(&sdxAllFiles)}));
  dialog.SetDefaultExt("pdf");
  // The dialog itself asks before overwriting, so no such question follows here.
  dialog.SetOptions({ofOverwritePrompt, ofPathMustExist, ofHideReadOnly, ofEnableSizing});
  // The document's name, which may hold a path delimiter, names a file in the home folder.
  AnsiString name = Trim(DocName);
  // A document called Q1/Q2 is offered as Q1_Q2 and not as a file Q2 in a folder Q1.
  std::replace(name.begin(), name.end(), '/', '_');
  // Tested after trimming, so a name made of blanks also becomes the untitled one.
  if (name.empty()) name = LoadResString(&sdxUntitledDocument);
  dialog.SetFileName(name);
  // Without HOME the dialog chooses its starting folder itself.
  if (const char* home = std::getenv("HOME")) dialog.SetInitialDir(home);
  // On false, here or after the question above, FileName keeps its former value.
  if (!dialog.Execute()) return false;
  FileName = dialog.FileName();
  return true;
}

void RegisterPrintFilePrompt() { SetPrintFilePrompt(&ExecutePrintFilePrompt); }
