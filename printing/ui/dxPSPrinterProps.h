#pragma once
// The printer's properties dialog, the platform's prompt for DocumentProperties(DM_IN_PROMPT):
// the paper and its tray, two-sided printing, colour, print quality and the number of copies,
// each offering what the printer reports (GetPrinterChoices). A setting the printer offers in
// one way only is shown greyed with that way; one it does not offer at all is greyed and reads
// "Not available".
//
// OK writes the settings into the device mode with their dmFields flags: each one the user
// changed, and each one whose value the printer offers. A value the printer does not list (a
// paper size of its own, a resolution in dots per inch) is shown as the printer's default and
// stays in the device mode unless the user picks another.
//
// GUI thread only.

#include <memory>
#include <vector>

#include "printing/ui/dxPSForm.h"

class TButton;
class TComboBox;
class TGroupBox;
class TLabel;
class TdxPSSpinEdit;
struct DEVMODE;
struct TPrinterChoices;
struct TPrinterSetting;
struct HWND__;
using HWND = HWND__*;

// The dialog for Printer on Mode: true (and Mode changed) for OK, false for Cancel or a printer
// whose choices cannot be read.
bool ExecutePrinterPropertiesDialog(HWND Owner, const AnsiString& Printer, DEVMODE& Mode);
// Installs the dialog as the platform's properties prompt (SetPrinterPropertiesDialog), which
// the print dialog's "Properties..." shows; RegisterPrintDialog (dxPrnDlg.h) calls it.
void RegisterPrinterPropertiesDialog();

class TdxfmPrinterProperties : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmPrinterProperties, TCustomdxPSForm)
public:
  explicit TdxfmPrinterProperties(TComponent* AOwner);
  ~TdxfmPrinterProperties() override;

  // The caption names Printer; every row offers what Choices holds and shows Mode's value.
  void Initialize(const AnsiString& Printer, const TPrinterChoices& Choices, const DEVMODE& Mode);
  // The modal loop: true for OK.
  bool Execute();
  // The settings into Mode, as OK writes them.
  void ApplyTo(DEVMODE& Mode) const;
  // The device mode value behind the item the row's combo shows (0 when it shows none).
  short ChosenValue(const TComboBox* Combo) const;

  TGroupBox *gbxPaper = nullptr, *gbxPrinting = nullptr;
  TLabel *lblPaperSize = nullptr, *lblPaperSource = nullptr, *lblSides = nullptr,
         *lblColor = nullptr, *lblQuality = nullptr, *lblCopies = nullptr;
  TComboBox *cbxPaperSize = nullptr, *cbxPaperSource = nullptr, *cbxSides = nullptr,
            *cbxColor = nullptr, *cbxQuality = nullptr;
  TdxPSSpinEdit* seCopies = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
  struct TRow;
  void LoadRow(TRow& Row, const TPrinterSetting& Setting, const DEVMODE& Mode);
  const TRow* RowOf(const TComboBox* Combo) const;

  std::vector<TRow> FRows;
};
