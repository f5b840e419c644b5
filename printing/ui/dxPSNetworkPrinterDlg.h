#pragma once
// The dialog that connects a network printer, the platform's ConnectToPrinterDlg: the printers
// the print server finds on the network, and an address and a name for the printer to add. One
// chosen from the list fills both; beneath the name stands the name the printer gets in the
// list. OK adds the printer to the print server's printers (AddNetworkPrinter: refused for a
// name a printer of the list has, an address where no printer answers within a few seconds, a
// printer that takes no PDF) and closes; a refusal is shown with its reason and the dialog
// stays, the name or the address focused to be changed.
//
// GUI thread only.

#include <vector>

#include "printing/ui/dxPSForm.h"

class TButton;
class TEdit;
class TLabel;
class TListBox;
struct TNetworkPrinterOffer;
struct HWND__;
using HWND = HWND__*;

// The dialog; true with the name of the printer it added.
bool ExecuteConnectPrinterDialog(HWND Owner, AnsiString& Printer);
// Installs the dialog as the platform's ConnectToPrinterDlg (SetConnectPrinterDialog), which the
// print dialog's "Network..." shows; RegisterPrintDialog (dxPrnDlg.h) calls it.
void RegisterConnectPrinterDialog();

class TdxfmConnectPrinter : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmConnectPrinter, TCustomdxPSForm)
public:
  explicit TdxfmConnectPrinter(TComponent* AOwner);
  ~TdxfmConnectPrinter() override;

  // The printers found, one a line of the list ("name (address)").
  void SetOffers(const std::vector<TNetworkPrinterOffer>& Offers);
  // The queue name of the printer added, once OK added one.
  const AnsiString& Added() const { return FAdded; }

  // lblListedAs: the name the printer gets in the list, as the typed name becomes it.
  TLabel *lblFound = nullptr, *lblAddress = nullptr, *lblName = nullptr, *lblListedAs = nullptr;
  TListBox* lbxFound = nullptr;
  TEdit *edAddress = nullptr, *edName = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;

private:
  void FoundClick(TObject* Sender);
  void NameChange(TObject* Sender);
  void OKClick(TObject* Sender);
  std::vector<TNetworkPrinterOffer> FOffers;
  AnsiString FAdded;
};
