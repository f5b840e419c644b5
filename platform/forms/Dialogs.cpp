// Message dialogs: own modal forms with a label and a row of buttons.

#include "platform/forms/Dialogs.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
TDialogScript& Script() {
  static TDialogScript s;
  return s;
}
std::vector<TDialogRequest>& Shown() {
  static std::vector<TDialogRequest> v;
  return v;
}

const char* Captions[] = {"Warning", "Error", "Information", "Confirm", ""};

struct TButtonDef {
  TMsgDlgBtn Btn;
  const char* Caption;
  TModalResult Result;
};
const TButtonDef ButtonDefs[] = {
    {mbYes, "&Yes", mrYes},         {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},             {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},   {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNoToAll}, {mbYesToAll, "Yes to &All", mrYesToAll},
    {mbHelp, "&Help", mrNone},
};

TModalResult RunDialog(const TDialogRequest& R, int X, int Y) {
  Shown().push_back(R);
  if (Script()) return Script()(R);
  auto* form = new TForm(Application, 0);
  TModalResult result = mrCancel;
  try {
    form->SetBorderStyle(bsDialog);
    form->SetCaption(R.Caption);
    form->SetPosition(X < 0 ? poScreenCenter : poDesigned);
    auto* text = new TLabel(form);
    text->SetParent(form);
    text->SetWordWrap(false);
    text->SetCaption(R.Text);
    text->SetLeft(12);
    text->SetTop(12);
    int count = 0;
    for (const TButtonDef& d : ButtonDefs)
      if (R.Buttons.Contains(d.Btn)) ++count;
    int bw = 75, gap = 8;
    int rowWidth = count * bw + (count - 1) * gap;
    int cw = std::max(text->Width() + 24, rowWidth + 24);
    int ch = text->Height() + 24 + 25 + 12;
    form->SetClientWidth(cw);
    form->SetClientHeight(ch);
    if (X >= 0) form->SetBounds(X, Y, form->Width(), form->Height());
    int x = (cw - rowWidth) / 2;
    bool first = true;
    for (const TButtonDef& d : ButtonDefs) {
      if (!R.Buttons.Contains(d.Btn)) continue;
      auto* b = new TButton(form);
      b->SetParent(form);
      b->SetCaption(d.Caption);
      b->SetModalResult(d.Result);
      b->SetBounds(x, ch - 12 - 25, bw, 25);
      if (first) {
        b->SetDefault(true);
        form->SetActiveControl(b);
      }
      if (d.Btn == mbCancel || d.Btn == mbNo || count == 1) b->SetCancel(true);
      first = false;
      x += bw + gap;
    }
    result = form->ShowModal();
  } catch (...) {
    delete form;
    throw;
  }
  delete form;
  return result;
}
} // namespace

void SetDialogScript(TDialogScript S) { Script() = std::move(S); }

std::vector<TDialogRequest> TakeShownDialogs() {
  std::vector<TDialogRequest> v;
  v.swap(Shown());
  return v;
}

TModalResult MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           int, int X, int Y) {
  TDialogRequest r;
  r.DlgType = DlgType;
  r.Caption = DlgType == mtCustom ? Application->Title() : AnsiString(Captions[DlgType]);
  r.Text = Msg;
  r.Buttons = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
  return RunDialog(r, X, Y);
}

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessage(const AnsiString& Msg) { MessageDlg(Msg, mtCustom, {mbOK}); }

int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  TDialogRequest r;
  switch (Flags & 0xF0) {
  case MB_ICONSTOP: r.DlgType = mtError; break;
  case MB_ICONWARNING: r.DlgType = mtWarning; break;
  case MB_ICONINFORMATION: r.DlgType = mtInformation; break;
  case 0x20: r.DlgType = mtConfirmation; break;
  default: r.DlgType = mtCustom; break;
  }
  r.Caption = Caption;
  r.Text = Text;
  switch (Flags & 0x0F) {
  case MB_OKCANCEL: r.Buttons = {mbOK, mbCancel}; break;
  case MB_ABORTRETRYIGNORE: r.Buttons = {mbAbort, mbRetry, mbIgnore}; break;
  case MB_YESNOCANCEL: r.Buttons = {mbYes, mbNo, mbCancel}; break;
  case MB_YESNO: r.Buttons = {mbYes, mbNo}; break;
  case MB_RETRYCANCEL: r.Buttons = {mbRetry, mbCancel}; break;
  default: r.Buttons = {mbOK}; break;
  }
  // The modal results have the values of the IDxxx answers.
  return int(RunDialog(r, -1, -1));
}

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TOpenDialog, TComponent)
  PUBLISH_PROPERTY(FileName)
  PUBLISH_PROPERTY(Filter)
  PUBLISH_PROPERTY_DEFAULT(FilterIndex, 1)
  PUBLISH_PROPERTY(DefaultExt)
  PUBLISH_PROPERTY(InitialDir)
  PUBLISH_PROPERTY(Title)
  PUBLISH_PROPERTY_DEFAULT(Options, (TOpenOptions{ofHideReadOnly, ofEnableSizing}))
END_PUBLISHED(TOpenDialog, TComponent)
BEGIN_PUBLISHED(TSaveDialog, TOpenDialog)
END_PUBLISHED(TSaveDialog, TOpenDialog)

namespace {
TFileDialogScript& FileScript() {
  static TFileDialogScript s;
  return s;
}

// The own file dialog: the name in an edit, OK and Cancel.
bool RunFileDialog(TOpenDialog* D, AnsiString& Name) {
  auto* form = new TForm(Application, 0);
  bool ok = false;
  try {
    form->SetBorderStyle(bsDialog);
    form->SetCaption(!D->Title().empty() ? D->Title() : AnsiString(D->IsSaveDialog() ? "Save As" : "Open"));
    form->SetPosition(poScreenCenter);
    form->SetClientWidth(360);
    form->SetClientHeight(80);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("File &name:");
    label->SetBounds(10, 14, 70, 13);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(85, 10, 265, 21);
    edit->SetText(Name);
    label->SetFocusControl(edit);
    auto* okBtn = new TButton(form);
    okBtn->SetParent(form);
    okBtn->SetCaption("OK");
    okBtn->SetModalResult(mrOk);
    okBtn->SetDefault(true);
    okBtn->SetBounds(195, 45, 75, 25);
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCaption("Cancel");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(275, 45, 75, 25);
    form->SetActiveControl(edit);
    ok = form->ShowModal() == mrOk && !edit->Text().empty();
    if (ok) Name = edit->Text();
  } catch (...) {
    delete form;
    throw;
  }
  delete form;
  return ok;
}
} // namespace

void SetFileDialogScript(TFileDialogScript Script) { FileScript() = std::move(Script); }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(new TStringList()) {}
TOpenDialog::~TOpenDialog() { delete FFiles; }
TStrings* TOpenDialog::Files() const { return FFiles; }

bool TOpenDialog::Execute() {
  AnsiString name = FFileName;
  if (!name.empty() && !FInitialDir.empty() && name.find('/') == AnsiString::npos)
    name = IncludeTrailingPathDelimiter(FInitialDir) + name;
  bool chosen = FileScript() ? FileScript()(this, name) : RunFileDialog(this, name);
  if (!chosen || name.empty()) return false;
  if (!FDefaultExt.empty() && ExtractFileExt(name).empty())
    name += (FDefaultExt[0] == '.' ? "" : ".") + FDefaultExt;
  if (FOptions.Contains(ofFileMustExist) && !FileExists(name)) {
    MessageDlg(name + "\r\nFile not found.", mtWarning, {mbOK});
    return false;
  }
  if (IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) && FileExists(name) &&
      MessageDlg(name + " already exists.\r\nDo you want to replace it?", mtWarning, {mbYes, mbNo}) != mrYes)
    return false;
  FFileName = name;
  FFiles->Clear();
  FFiles->Add(name);
  return true;
}
