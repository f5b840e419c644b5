/*
 * Lets the user add a printer that the print server finds on the network, or one typed in by
 * address and name. ExecuteConnectPrinterDialog runs the search first, hands the finds to
 * SetOffers and then shows the form modally. A click in the list copies a find into the two edits,
 * which are what OKClick reads, so a chosen printer can still be altered before it is added. The
 * form closes with mrOk after AddNetworkPrinter has succeeded, and FAdded then carries the
 * resulting name back to the caller.
 */
#include "printing/ui/dxPSNetworkPrinterDlg.h"

#include <memory>

#include "platform/forms/StdCtrls.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmConnectPrinter, TCustomdxPSForm)

RESOURCESTRING(sdxConnectPrinterCaption, "Connect to Printer")
RESOURCESTRING(sdxConnectPrinterFound, "Printers found on the &network:")
RESOURCESTRING(sdxConnectPrinterAddress, "&Address:")
RESOURCESTRING(sdxConnectPrinterName, "&Name:")
RESOURCESTRING(sdxConnectPrinterListedAs, "Listed as: %s")

using dxpsdlg::Make;
using dxpsdlg::MakeLabel;

namespace {
// The layout follows from these: the list is 400 - 2 * 8 = 384 wide and the edits 400 - 8 - 72 =
// 320. The address row starts at 24 + 108 + 12 = 144 and the name row at 172, so a changed
// ListHeight moves what stands below it.
constexpr int Margin = 8, FieldLeft = 72, FormWidth = 400, ListHeight = 108;
} // namespace

TdxfmConnectPrinter::TdxfmConnectPrinter(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(&sdxConnectPrinterCaption));
  const int inner = FormWidth - 2 * Margin;
  lblFound =
      MakeLabel(this, this, "lblFound", LoadResString(&sdxConnectPrinterFound), Margin, 8, inner);
  lbxFound = Make<TListBox>(this, this, "lbxFound", Margin, 24, inner, ListHeight);
  lbxFound->SetOnClick(MakeEvent<&TdxfmConnectPrinter::FoundClick>(this));
  lblFound->SetFocusControl(lbxFound);
  const int addressTop = 24 + ListHeight + 12, nameTop = addressTop + 28;
  edAddress = Make<TEdit>(this, this, "edAddress", FieldLeft, addressTop,
                          FormWidth - Margin - FieldLeft, 21);
  lblAddress = MakeLabel(this, this, "lblAddress", LoadResString(&sdxConnectPrinterAddress), Margin,
                         addressTop + 4, FieldLeft - Margin - 4);
  lblAddress->SetFocusControl(edAddress);
  edName =
      Make<TEdit>(this, this, "edName", FieldLeft, nameTop, FormWidth - Margin - FieldLeft, 21);
  lblName = MakeLabel(this, this, "lblName", LoadResString(&sdxConnectPrinterName), Margin,
                      nameTop + 4, FieldLeft - Margin - 4);
  lblName->SetFocusControl(edName);
  // The printer's name in the list is the typed name with letters, digits and "-_." kept.
  const int listedTop = nameTop + 21 + 4;
  lblListedAs = MakeLabel(this, this, "lblListedAs", AnsiString(), FieldLeft, listedTop,
                          FormWidth - Margin - FieldLeft);
  // The caption shows text derived from what the user types, so an ampersand must not be taken as
  // an accelerator mark.
  lblListedAs->SetShowAccelChar(false);
  edName->SetOnChange(MakeEvent<&TdxfmConnectPrinter::NameChange>(this));
  TButton* help = nullptr;
  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, help);
  // OK closes only once the printer is added.
  btnOK->SetModalResult(mrNone);
  btnOK->SetOnClick(MakeEvent<&TdxfmConnectPrinter::OKClick>(this));
  const int buttonsTop = listedTop + 13 + 12;
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, help, FormWidth - Margin, buttonsTop);
  SetClientWidth(FormWidth);
  SetClientHeight(buttonsTop + 23 + Margin);
  SetActiveControl(edAddress);
}

TdxfmConnectPrinter::~TdxfmConnectPrinter() = default;

// FOffers keeps the order of the list's lines, because FoundClick uses the line's index to look up
// the offer.
void TdxfmConnectPrinter::SetOffers(const std::vector<TNetworkPrinterOffer>& Offers) {
  FOffers = Offers;
  lbxFound->Items()->Clear();
  for (const TNetworkPrinterOffer& o : FOffers) lbxFound->Items()->Add(o.Name + " (" + o.Uri + ")");
}

void TdxfmConnectPrinter::FoundClick(TObject*) {
  const int i = lbxFound->ItemIndex();
  // ItemIndex is -1 while no line is selected.
  if (i < 0 || i >= int(FOffers.size())) return;
  edAddress->SetText(FOffers[size_t(i)].Uri);
  edName->SetText(FOffers[size_t(i)].Name);
}

void TdxfmConnectPrinter::NameChange(TObject*) {
  const AnsiString name = Trim(edName->Text());
  // OKClick puts the name through the same NetworkPrinterQueueName, so the label shows what Added
  // will return.
  lblListedAs->SetCaption(name.empty() ? AnsiString()
                                       : Format(LoadResString(&sdxConnectPrinterListedAs),
                                                {NetworkPrinterQueueName(name)}));
}

void TdxfmConnectPrinter::OKClick(TObject*) {
  const AnsiString name = Trim(edName->Text()), address = Trim(edAddress->Text());
  // Asking the printer may take a few seconds.
  ShowHourglass();
  const bool added = AddNetworkPrinter(name.c_str(), address.c_str());
  RestoreCursor();
  if (!added) {
    MessageWarning(PrintErrorText());
    // The name is what to change when it is missing or taken, else the address.
    (GetLastError() == ERROR_PRINTER_ALREADY_EXISTS || (name.empty() && !address.empty())
         ? edName
         : edAddress)
        ->SetFocus();
    // No modal result has been set, so the form stays open with the user's entries.
    return;
  }
  FAdded = NetworkPrinterQueueName(name);
  SetModalResult(mrOk);
}

bool ExecuteConnectPrinterDialog(HWND, AnsiString& Printer) {
  std::unique_ptr<TdxfmConnectPrinter> form(new TdxfmConnectPrinter(nullptr));
  form->SetOffers(FindNetworkPrinters());
  // Printer keeps the caller's value when the dialog is cancelled.
  if (form->ShowModal() != mrOk) return false;
  Printer = form->Added();
  return true;
}

void RegisterConnectPrinterDialog() { SetConnectPrinterDialog(&ExecuteConnectPrinterDialog); }
