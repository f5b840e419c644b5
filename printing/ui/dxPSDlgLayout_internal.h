#pragma once
// Building blocks of the printing dialogs' forms, for their .cpp files only: the control maker
// (dxPSDlgControls.h), a fixed-size label, and the OK / Cancel / Help row.

#include "platform/forms/StdCtrls.h"
#include "printing/ui/dxPSDlgControls.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPSForm.h"

namespace dxpsdlg {

// A label of fixed size (no auto size), so that the layout does not move with its text.
inline TLabel* MakeLabel(TWinControl* Parent, TComponent* Owner, const char* Name,
                         const AnsiString& Text, int X, int Y, int W, int H = 13) {
  auto* l = Make<TLabel>(Parent, Owner, Name, X, Y, W, H);
  l->SetAutoSize(false);
  l->SetBounds(X, Y, W, H);
  l->SetCaption(Text);
  return l;
}

// The OK (default), Cancel (cancel) and Help buttons of a dialog, 75 x 23, unplaced; the names
// are the dialog's own.
inline void MakeDialogButtons(TCustomdxPSForm* Form, TButton*& OK, const char* OKName,
                              TButton*& Cancel, TButton*& Help) {
  OK = Make<TButton>(Form, Form, OKName, 0, 0, 75, 23);
  OK->SetCaption(LoadResString(&sdxBtnOK));
  OK->SetDefault(true);
  OK->SetModalResult(mrOk);
  Cancel = Make<TButton>(Form, Form, "btnCancel", 0, 0, 75, 23);
  Cancel->SetCaption(LoadResString(&sdxBtnCancel));
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
  Help = Make<TButton>(Form, Form, "btnHelp", 0, 0, 75, 23);
  Help->SetCaption(LoadResString(&sdxBtnHelp));
}

// OK, Cancel and Help right-aligned at Right on the row at Top. Help shows only with the form's
// help context; without it OK and Cancel move one place to the right.
inline void PlaceDialogButtons(TCustomdxPSForm* Form, TButton* OK, TButton* Cancel, TButton* Help,
                               int Right, int Top, int Gap = 6) {
  Help->SetVisible(Form->HelpContext() != 0);
  int x = Right;
  for (TButton* b : {Help, Cancel, OK}) {
    b->SetTop(Top);
    if (!b->Visible()) continue;
    b->SetLeft(x - b->Width());
    x -= b->Width() + Gap;
  }
}

} // namespace dxpsdlg
