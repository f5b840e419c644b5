// The editor classes a stored form description may name.
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxListBox.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"

void RegisterEditorsClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TcxTextEdit::StaticClass(), TcxMaskEdit::StaticClass(), TcxMemo::StaticClass(),
                   TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass(),
                   TcxSpinEdit::StaticClass(), TcxTimeEdit::StaticClass(),
                   TcxCheckBox::StaticClass(), TcxListBox::StaticClass(),
                   TcxDBListBox::StaticClass(), TcxButton::StaticClass(),
                   TcxEditStyleController::StaticClass(), TcxEditRepository::StaticClass()});
}
