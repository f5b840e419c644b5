#pragma once
// The printing dialogs' control maker: a control made in code, owned, placed on its parent at
// its bounds; every dialog built in code makes its controls with it.
//
// Read from stored descriptions: the print dialog (dxPrnDlg.dfm: controls, texts and places),
// the page set-up dialog (dxPgsDlg.dfm; its texts are still set from resource strings after the
// read) and the standard preview (dxPSPrVwStd.dfm); the client's form test checks that each
// binds every published field and handler.
//
// Built in code, and why:
// - the printer's properties (dxPSPrinterProps), the network printer's dialog
//   (dxPSNetworkPrinterDlg) and the fill effects (dxPSFillEffectsDlg): their rows, lists and
//   swatches follow what the printer, the print server or the pattern tables offer at run time;
// - the zoom dialog (dxPSZoomDlg): it lays itself out around a hidden copy of the preview;
// - the report title, auto text, format, preferences and define-styles dialogs and the
//   composition designer (dxPSReportTitleDlg, dxPSAutoTextDlg, dxPSFormatDlgs, dxPSOptionsDlg,
//   dxPSDefineStylesDlg, dxCompositionDsgn): small fixed dialogs that were written in code from
//   the start and have no description of their own yet; one would be the next step for each.

#include "platform/forms/Controls.h"

namespace dxpsdlg {

// A control owned by Owner on Parent at the given bounds; an empty name leaves it unnamed.
template <class T>
T* Make(TWinControl* Parent, TComponent* Owner, const char* Name, int X, int Y, int W, int H) {
  T* c = new T(Owner);
  if (Name && *Name) c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

} // namespace dxpsdlg
