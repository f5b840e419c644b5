#pragma once
// The print dialog: the printer with its status, type, port and comment, print to a file with
// the history of earlier names, the pages (all, the current one, the selection, a list of
// ranges; all, even or odd pages), the copies and their collation, and, with a style manager,
// the print styles with their page set-up, options and the define-styles dialog. It edits a
// copy of the caller's record: the caller's record takes the copy only when the user confirms
// with OK; Cancel and Preview leave it as it was.
//
// The printer's choice, the copies and collation chosen in its properties dialog, and the
// manager's current style change at once, and Cancel does not undo them.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "platform/forms/StdCtrls.h" // TOwnerDrawState of the owner-drawn lists
#include "printing/ui/dxPSForm.h"

class TStringList;
class TLabel;
class TEdit;
class TButton;
class TBitBtn;
class TCheckBox;
class TRadioButton;
class TGroupBox;
class TListBox;
class TComboBox;
class TPaintBox;
class TPopupMenu;
class TMenuItem;
class TBitmap;
class TCustomImageList;
class TBasedxPrintStyle;
class TdxPrintStyleManager;
class TdxPSSpinEdit;
class TdxPSWarningPane;
class TdxStyleListChangedSubscriber;
struct TdxPrintDialogData;

// Bits of ButtonsVisible and ButtonsEnabled.
enum : Byte {
  pdbPrinterProperties = 0x01,
  pdbNetwork = 0x02,
  pdbPreview = 0x04,
  pdbPageSetup = 0x08,
  pdbDefineStyles = 0x10,
  pdbStyleOptions = 0x20,
  pdbHelp = 0x40,
  pdbAll = 0x7F
};
// Bits of OptionsVisible and OptionsEnabled.
enum : Byte {
  pdoPrintToFile = 0x01,
  pdoAllPages = 0x02,
  pdoCurrentPage = 0x04,
  pdoSelection = 0x08,
  pdoPageRange = 0x10,
  pdoPrintStyles = 0x20,
  pdoAll = 0x3F
};

// Page-range kinds of the record.
enum : int { pdrAll = 0, pdrCurrentPage = 1, pdrRanges = 2, pdrSelection = 3 };

using TdxPrintDlgPageSetupEvent =
    TEvent<void(TObject* Sender, bool& Done, void* Reserved, bool& PreviewBtnClicked)>;

struct TdxPrintDialogEvents {
  TNotifyEvent OnClose; // the form hides
  TdxPrintDlgPageSetupEvent OnPageSetup;
  TNotifyEvent OnShow;
};

// What one run of the dialog receives.
struct TdxPrintDialogParams {
  TdxPrintDialogData* DialogData = nullptr;
  AnsiString Title;
  Byte ButtonsEnabled = pdbAll, ButtonsVisible = pdbAll;
  Byte OptionsEnabled = pdoAll, OptionsVisible = pdoAll;
  TdxPrintDialogEvents* Events = nullptr;
  bool ValidateOnClose = true;    // OK checks the file name and the page ranges first
  bool PreviewBtnClicked = false; // out: the user asked for the preview
};

// False at once without a record; true for OK.
bool ExecutePrintDialog(TdxPrintDialogParams& Params);
// The engine's entry: the dialog with every button and option but the selection (the engine
// prints no selection), checking on OK.
bool RunPrintDialog(TdxPrintDialogData& Data, const AnsiString& Caption);
// Fills the engine's print-dialog entry; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterPrintDialog();

// The file question of the PDF-file printer that stands in when there is no printer at all
// (platform/print's file prompt): a save dialog for a PDF file named after the document in the
// home folder ("Untitled" for a document without a name); false when cancelled, else FileName is
// the chosen file. When the printer stands in for a print server that cannot be reached, the
// reason and whether to print to a PDF file instead are asked first (No: false, no dialog).
bool ExecutePrintFilePrompt(const AnsiString& DocName, AnsiString& FileName);
// Installs it as the platform's file prompt; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterPrintFilePrompt();

// ---------------------------------------------------------------------------------------------
// The printer's state as the dialog shows it.

// "Printing: N document(s) waiting" while jobs are queued; otherwise the text of a single status
// bit, "Ready" for 0, and "" for a combination of bits or an unknown one.
AnsiString dxPrinterStatusText(DWORD Status, DWORD Jobs);

struct TdxPrinterState {
  AnsiString Name, Driver, Port, Comment, StatusText;
  DWORD Status = 0;
  DWORD Jobs = 0;
};
// The state of the printer named Device read now from the spooler; false when it cannot be
// opened or read (State is then left as it was).
bool ReadPrinterState(const AnsiString& Device, TdxPrinterState& State);
// Whether the printer is the PDF-file printer standing in for a print server that cannot be
// reached (its port "FILE:", the list not read).
bool StandsInForUnreachedServer(const TdxPrinterState& State);
// Every printer's state in one reading of the spooler, in the spooler's order.
std::vector<TdxPrinterState> ReadPrinterStates();

// The print-to-file name: "" for "", the text between the quotes of a quoted name, otherwise the
// name as typed, with ".pdf" (what the file holds) added when it has no extension.
AnsiString ProcessFileName(const AnsiString& Name);

enum TdxPageRangesCheck { prcValid, prcOutOfRange, prcInvalid };
// Ranges such as "1,3,5-12" against MinRange .. MaxRange (any parsable ranges with MaxRange -1).
TdxPageRangesCheck CheckPageRanges(const AnsiString& Ranges, int MinRange, int MaxRange);

// ---------------------------------------------------------------------------------------------

class TdxfmPrintDialog : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmPrintDialog, TCustomdxPSForm)
public:
  explicit TdxfmPrintDialog(TComponent* AOwner);
  ~TdxfmPrintDialog() override;

  void Initialize(const TdxPrintDialogParams& Params);
  // Warns and answers false without printers; otherwise LoadValues and the modal loop: true
  // for OK.
  bool Execute();
  void LoadValues();
  void UpdateControls();
  void UpdatePrinterStatus();
  // The checks of OK; the control to focus on failure.
  bool ValidateClose();
  bool CloseQuery() override;

  const TdxPrintDialogData& WorkingData() const;
  const TdxPrintDialogData& SavedData() const;
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool StylesShown() const;
  void SetStylesShown(bool Value);
  void UpdatePrintStylesGlyph();
  // The ranges edit was left: blanks removed, the ranges checked, the warning pane set.
  void CheckRanges(TWinControl* Next);

  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;

  TGroupBox *gbxPrinter = nullptr, *gbxPageRange = nullptr, *gbxCopies = nullptr,
            *gbxPrintStyles = nullptr;
  TLabel *lblName = nullptr, *lblStatus = nullptr, *lblType = nullptr, *lblWhere = nullptr,
         *lblComment = nullptr, *lblStatusValue = nullptr, *lblTypeValue = nullptr,
         *lblWhereValue = nullptr, *lblCommentValue = nullptr, *lblDescription = nullptr,
         *lblNumberOfPages = nullptr, *lblCopies = nullptr;
  TComboBox *cbxPrinters = nullptr, *cbxFileName = nullptr, *cbxNumberOfPages = nullptr;
  TButton *btnProperties = nullptr, *btnNetwork = nullptr, *btnBrowse = nullptr,
          *btnPageSetup = nullptr, *btnStyleOptions = nullptr, *btnDefineStyles = nullptr,
          *btnPreview = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
  // "Print Styles" with an arrow up while the styles group is shown, down while it is hidden;
  // without a style manager "Page Setup..." without a glyph.
  TBitBtn* btnPrintStyles = nullptr;
  TCheckBox *chbxPrintToFile = nullptr, *chbxCollate = nullptr;
  TRadioButton *rbtnAllPages = nullptr, *rbtnCurrentPage = nullptr, *rbtnSelection = nullptr,
               *rbtnPageRanges = nullptr;
  TEdit* edPageRanges = nullptr;
  TdxPSWarningPane* wpPageRanges = nullptr;
  TdxPSSpinEdit* seCopies = nullptr;
  TPaintBox* pbxCollate = nullptr;
  TListBox* lbxPrintStyles = nullptr;
  TPopupMenu* pmPrintStyles = nullptr;
  TMenuItem *miPageSetup = nullptr, *miStyleOptions = nullptr, *miDefineStyles = nullptr;

protected:
  void DoShow() override;
  void DoHide() override;

private:
  void CreateControls();
  void ApplyVisibility();
  void PlaceButtons();
  void ShrinkBy(TControl* Below, int Height);
  TBasedxPrintStyle* SelectedStyle();
  void SetCancelCaptionClose();
  void StyleListChanged(TObject* Sender);
  void LoadStyles();

  void PrinterChange(TObject* Sender);
  void DrawPrinterItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void NameLabelClick(TObject* Sender);
  void PropertiesClick(TObject* Sender);
  void NetworkClick(TObject* Sender);
  void PrintToFileClick(TObject* Sender);
  void BrowseClick(TObject* Sender);
  void FileNameExit(TObject* Sender);
  void PageRangeClick(TObject* Sender);
  void PageRangesChange(TObject* Sender);
  void PageRangesKeyPress(TObject* Sender, char& Key);
  void PageRangesExit(TObject* Sender);
  void NumberOfPagesChange(TObject* Sender);
  void NumberOfPagesLabelClick(TObject* Sender);
  void CopiesChange(TObject* Sender);
  void CopiesExit(TObject* Sender);
  void CollateClick(TObject* Sender);
  void CollatePaint(TObject* Sender);
  void CollateDblClick(TObject* Sender);
  void StyleClick(TObject* Sender);
  void StyleDblClick(TObject* Sender);
  void DrawStyleItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void StylePageSetupClick(TObject* Sender);
  void StyleOptionsClick(TObject* Sender);
  void DefineStylesClick(TObject* Sender);
  void StylesPopup(TObject* Sender);
  void PrintStylesClick(TObject* Sender);
  void PreviewClick(TObject* Sender);

  std::unique_ptr<TdxPrintDialogData> FData, FSaved;
  TdxPrintDialogParams FParams;
  TdxPrintDialogEvents FEvents;
  TdxPrintStyleManager* FManager = nullptr;
  std::unique_ptr<TdxStyleListChangedSubscriber> FSubscriber;
  std::unique_ptr<TCustomImageList> FPrinterImages;
  bool FLoading = false, FMaximized = false, FPreviewBtnClicked = false, FPrintBtnClicked = false;
};
