// Own dialogs: message dialogs (a label and a row of buttons), the file dialog (DialogsFile.cpp),
// the font dialog (face, style, size, effects and a sample) and the colour dialog (basic and custom
// colour cells, and the colour as RGB and HSL).

#include "platform/forms/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/forms/Dialogs_internal.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The static is built at the first call, so a script can be set before or after this file's own
// statics are initialised. While it is empty, the own forms are shown.
TDialogScript& Script() {
  static TDialogScript s;
  return s;
}
// RunDialog and RunScripted append here before asking for an answer, so a request is logged
// whether a script or a form answers it. The list grows until TakeShownDialogs empties it.
std::vector<TDialogRequest>& Shown() {
  static std::vector<TDialogRequest> v;
  return v;
}

// Indexed directly by the dialog type in MessageRequest, so the order must follow that
// enumeration. Custom messages take the application's title there and do not read this table.
const char* Captions[] = {"Warning", "Error", "Information", "Confirm", ""};

struct TButtonDef {
  TMsgDlgBtn Btn;
  const char* Name; // the button component's name
  const char* Caption;
  TModalResult Result;
};
// The order here is the order of the buttons on the form, whatever order the caller listed them
// in. RunDialog gives the first one present the default state and the focus, so moving a row
// changes which answer Enter gives.
const TButtonDef ButtonDefs[] = {
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {mbAll, "All", "&All", mrAll},
    {mbNoToAll, "NoToAll", "N&o to All", mrNoToAll},
    {mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {mbHelp, "Help", "&Help", mrNone},
};

// The caption as drawn: "&&" is an ampersand, any other "&" marks the accelerator.
AnsiString WithoutAccelerator(const AnsiString& Caption) {
  // A marker is skipped by stepping to the next character, which is then added unseen: "N&o to
  // All" becomes "No to All", and the second sign of "&&" survives as text. A lone "&" at the very
  // end has nothing to mark and is kept.
  AnsiString r;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    r += Caption[i];
  }
  return r;
}

// Message dialogs all end here. The request is logged, then a script answers if one is set and no
// form is created. Otherwise the button widths are measured first, because the form's size and the
// start of the centred row depend on them, and a second pass over the same table creates the
// buttons.
TModalResult RunDialog(const TDialogRequest& R, int X, int Y) {
  Shown().push_back(R);
  if (Script()) return Script()(R);
  std::unique_ptr<TForm> owned(new TForm(Application, 0));
  TForm* form = owned.get();
  form->SetBorderStyle(bsDialog);
  form->SetCaption(R.Caption);
  // A negative X stands for "no position given", which is what MessageDlg passes; Y is not looked
  // at in that case.
  form->SetPosition(X < 0 ? poScreenCenter : poDesigned);
  auto* text = new TLabel(form);
  text->SetParent(form);
  // Without wrapping, lines break only where the message has breaks, and the label's size then
  // decides the size of the form below.
  text->SetWordWrap(false);
  text->SetCaption(R.Text);
  text->SetLeft(12);
  text->SetTop(12);
  // Each button at least 75 pixels wide, wider when its caption needs it.
  const int gap = 8, margin = 12;
  // Starting at minus one gap cancels the gap added after the last button: two buttons of 75 give
  // -8 + 83 + 83 = 158, which is 75 + 8 + 75.
  int count = 0, rowWidth = -gap;
  std::vector<int> widths;
  // The canvas must carry the form's font before TextWidth is asked, or the widths would be those
  // of another font.
  form->Canvas()->SetFont(form->Font());
  for (const TButtonDef& d : ButtonDefs) {
    if (!R.Buttons.Contains(d.Btn)) continue;
    ++count;
    // Measured without the accelerator sign, which takes no room on the button. A caption 60
    // pixels wide gives 60 + 24 = 84, one of 40 gives 64 and is raised to 75.
    const int w = std::max(
        75, form->Canvas()->TextWidth(WithoutAccelerator(R.ButtonCaption(d.Btn))) + 2 * margin);
    widths.push_back(w);
    rowWidth += w + gap;
  }
  // The wider of text and button row decides, with a 12 pixel margin on both sides.
  int cw = std::max(text->Width() + 24, rowWidth + 24);
  // From the top: 12 above the text, 12 between text and buttons, 25 for the buttons and 12 below
  // them.
  int ch = text->Height() + 24 + 25 + 12;
  form->SetClientWidth(cw);
  form->SetClientHeight(ch);
  // Done after the client size is set, since Width and Height are the outer measures with caption
  // and border.
  if (X >= 0) form->SetBounds(X, Y, form->Width(), form->Height());
  // Centres the row: a client width of 300 and a row of 158 start it at 71.
  int x = (cw - rowWidth) / 2;
  bool first = true;
  size_t index = 0;
  for (const TButtonDef& d : ButtonDefs) {
    if (!R.Buttons.Contains(d.Btn)) continue;
    auto* b = new TButton(form);
    b->SetName(d.Name);
    b->SetParent(form);
    b->SetCaption(R.ButtonCaption(d.Btn));
    b->SetModalResult(d.Result);
    // Both loops skip the same table rows, so the widths come back in the order they were stored.
    // A change to one loop's filter must be made in the other too.
    const int bw = widths[index++];
    b->SetBounds(x, ch - 12 - 25, bw, 25);
    if (first) {
      b->SetDefault(true);
      form->SetActiveControl(b);
    }
    // A lone button also answers Esc, so a message with just OK can be dismissed from the keyboard
    // with that button's own result.
    if (d.Btn == mbCancel || d.Btn == mbNo || count == 1) b->SetCancel(true);
    first = false;
    x += bw + gap;
  }
  return form->ShowModal();
}
} // namespace

// The request's own captions win over the table, and the first match counts if a button is listed
// twice. A button found in neither gives an empty string. The text still contains its accelerator
// sign.
AnsiString TDialogRequest::ButtonCaption(TMsgDlgBtn Button) const {
  for (const TMsgDlgButtonCaption& c : ButtonCaptions)
    if (c.Button == Button) return c.Caption;
  for (const TButtonDef& d : ButtonDefs)
    if (d.Btn == Button) return d.Caption;
  return AnsiString();
}

// Passing an empty script brings the own forms back.
void SetDialogScript(TDialogScript S) { Script() = std::move(S); }

// Swapping with an empty vector hands over the log and clears it in one step, so a request is
// returned once.
std::vector<TDialogRequest> TakeShownDialogs() {
  std::vector<TDialogRequest> v;
  v.swap(Shown());
  return v;
}

namespace {
// The custom type is tested before the table is indexed. An empty button set becomes a single OK,
// so the form is not left without a way to answer.
TDialogRequest MessageRequest(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  TDialogRequest r;
  r.DlgType = DlgType;
  r.Caption = DlgType == mtCustom ? Application->Title() : AnsiString(Captions[DlgType]);
  r.Text = Msg;
  r.Buttons = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
  return r;
}
} // namespace

TModalResult MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int,
                           int X, int Y) {
  return RunDialog(MessageRequest(Msg, DlgType, Buttons), X, Y);
}

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        const TMsgDlgButtonCaptions& Captions, int) {
  // The window title is settled inside MessageRequest, where the parameter of the same name as the
  // title table is not in scope. The button captions are added before RunDialog, so that the
  // script sees them and the widths are measured from them.
  TDialogRequest r = MessageRequest(Msg, DlgType, Buttons);
  r.ButtonCaptions = Captions;
  return RunDialog(r, -1, -1);
}

// The custom type puts the application's title in the caption.
void ShowMessage(const AnsiString& Msg) { MessageDlg(Msg, mtCustom, {mbOK}); }

// Translates the flag word into a request: the low four bits choose the buttons, the next four the
// type. MB_YESNO | MB_ICONWARNING gives Yes and No on a warning. Values without a case fall back
// to a lone OK and the custom type. The caption is used as passed, also when the type is custom.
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
// Kept apart from Script because it has another signature: it gets the dialog and the name to
// edit. A file dialog is not entered in the log of shown requests, but the messages that Execute
// raises are.
TFileDialogScript& FileScript() {
  static TFileDialogScript s;
  return s;
}

} // namespace

// With an empty script, Execute goes back to detail::RunFileDialog.
void SetFileDialogScript(TFileDialogScript Script) { FileScript() = std::move(Script); }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(new TStringList()) {}
TOpenDialog::~TOpenDialog() = default;
// The dialog keeps ownership; the pointer is good for as long as the dialog lives.
TStrings* TOpenDialog::Files() const { return FFiles.get(); }

// The name is offered, chosen, completed and checked in a local variable, and the properties are
// written only at the end, so a cancel or a failed check returns before that. With InitialDir
// "/data" and DefaultExt "txt", a typed "notes" ends as "/data/notes.txt".
bool TOpenDialog::Execute() {
  // A name without its folder, offered or typed, lies in the folder the dialog shows.
  const auto inFolder = [this](AnsiString Name) {
    // A name starting with "/" is taken as complete. The folder is read at the time of the call,
    // so the second use below follows a change made to InitialDir while the dialog was open.
    if (!Name.empty() && Name[0] != '/' && !FInitialDir.empty())
      Name = IncludeTrailingPathDelimiter(FInitialDir) + Name;
    return Name;
  };
  AnsiString name = inFolder(FFileName);
  bool chosen = FileScript() ? FileScript()(this, name) : detail::RunFileDialog(this, name);
  // An accepted but empty name counts as a cancel.
  if (!chosen || name.empty()) return false;
  // The first pass completed only the name offered; the one that comes back may have been typed
  // without a folder.
  name = inFolder(name);
  // The extension has to be added before the checks below, so that they test the file that will
  // really be used. DefaultExt works with or without its dot: "txt" and ".txt" give the same
  // result.
  if (!FDefaultExt.empty() && ExtractFileExt(name).empty())
    name += (FDefaultExt[0] == '.' ? "" : ".") + FDefaultExt;
  // A missing file ends Execute with false; the dialog is not opened again.
  if (FOptions.Contains(ofFileMustExist) && !FileExists(name)) {
    MessageDlg(name + "\r\nFile not found.", mtWarning, {mbOK});
    return false;
  }
  // The conditions run from left to right, so the question is asked only for a save dialog with
  // the option set and a file in the way. An answer other than Yes keeps the old FileName.
  if (IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) && FileExists(name) &&
      MessageDlg(name + " already exists.\r\nDo you want to replace it?", mtWarning,
                 {mbYes, mbNo}) != mrYes)
    return false;
  FFileName = name;
  // After a success the list holds exactly the one name, also in FileName.
  FFiles->Clear();
  FFiles->Add(name);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Shared by the font and colour dialogs: the request every dialog script sees.
namespace {
// The request carries a pointer to the dialog, so a script chooses by setting the dialog's
// properties and its answer stands for the button pressed. Without a script the answer is mrNone
// and Scripted is false, which tells Execute to build its form.
TModalResult RunScripted(TComponent* Dialog, const AnsiString& Caption, bool& Scripted) {
  TDialogRequest r;
  r.DlgType = mtCustom;
  r.Caption = Caption;
  r.Buttons = {mbOK, mbCancel};
  r.Dialog = Dialog;
  Shown().push_back(r);
  TModalResult answer = Script() ? Script()(r) : mrNone;
  // mrNone: the script lets the own form show (it may still answer the messages it raises).
  Scripted = answer != mrNone;
  return answer;
}

// Pass mrNone for a button whose click handler decides whether the form closes; another result
// ends the modal loop by itself.
TButton* AddButton(TForm* Form, const char* Name, const AnsiString& Caption, TRect R,
                   TModalResult Result) {
  auto* b = new TButton(Form);
  b->SetName(Name);
  b->SetParent(Form);
  b->SetCaption(Caption);
  b->SetModalResult(Result);
  b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  return b;
}

TLabel* AddLabel(TForm* Form, const AnsiString& Caption, int X, int Y) {
  auto* l = new TLabel(Form);
  l->SetParent(Form);
  l->SetCaption(Caption);
  l->SetLeft(X);
  l->SetTop(Y);
  return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------
BEGIN_PUBLISHED(TFontDialog, TComponent)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY_DEFAULT(Device, fdScreen)
  PUBLISH_PROPERTY_DEFAULT(Options, (TFontDialogOptions{fdEffects}))
  PUBLISH_PROPERTY_DEFAULT(MinFontSize, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxFontSize, 0)
  PUBLISH_PROPERTY(OnApply)
END_PUBLISHED(TFontDialog, TComponent)

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont()) {}
TFontDialog::~TFontDialog() = default;
// Copies the values into the dialog's own font; the caller keeps its object.
void TFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

// A sorted list that ignores duplicates merges the two sources, so with fdBoth a face known to
// screen and printer appears once. Both settings must come before the first name is added. The
// previous content of Names is replaced.
void TFontDialog::GetFaceNames(TStrings* Names) const {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupIgnore);
  if (FDevice == fdScreen || FDevice == fdBoth) l.AddStrings(Screen->Fonts());
  if (FDevice == fdPrinter || FDevice == fdBoth)
    for (const AnsiString& n : GetFontFaceNames()) l.Add(n);
  Names->Assign(&l);
}

// The limits count only with fdLimitSize, and a limit of 0 means that side is open: a minimum of 8
// and a maximum of 0 refuse 7 and accept 72. Sizes of 0 and below are refused in both cases.
bool TFontDialog::SizeAllowed(int Size) const {
  if (!FOptions.Contains(fdLimitSize)) return Size > 0;
  if (FMinFontSize > 0 && Size < FMinFontSize) return false;
  if (FMaxFontSize > 0 && Size > FMaxFontSize) return false;
  return Size > 0;
}

// Called by the Apply button after the choice has been written to Font, so the handler can read it
// from there. Wnd is the window of the font form.
void TFontDialog::DoApply(HWND Wnd) {
  if (FOnApply) FOnApply(this, Wnd);
}

namespace {
// The position is a code: 1 adds italic, 2 adds bold, so 3 is both. The form's constructor
// computes it and Collect takes it apart again, so the order must stay.
const char* const StyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// Suggestions for the list; the size box also takes typed numbers.
const int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
struct TNamedColor {
  const char* Name;
  TColor Color;
};
// An entry's position is also its item index in the colour box, which Collect uses to look up the
// colour. The form adds its "Custom" item after these.
const TNamedColor FontColors[] = {
    {"Black", clBlack},   {"Maroon", clMaroon},   {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple},   {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},         {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};

// Mentions just the limits that are set. Shared by the form's check and by the check of a scripted
// choice in Execute, so both report a refused size alike.
AnsiString SizeWarning(const TFontDialog* D) {
  if (D->MinFontSize() > 0 && D->MaxFontSize() > 0)
    return "Size must be between " + IntToStr(D->MinFontSize()) + " and " +
           IntToStr(D->MaxFontSize()) + " points.";
  if (D->MinFontSize() > 0)
    return "Size must be at least " + IntToStr(D->MinFontSize()) + " points.";
  if (D->MaxFontSize() > 0)
    return "Size must be at most " + IntToStr(D->MaxFontSize()) + " points.";
  return "Size must be a number.";
}

// The own font dialog. Its controls hold the choice; OK checks it and writes it to the Font.
class TFontDialogForm : public TObject {
public:
  TFontDialogForm(TForm* Form, TFontDialog* D) : FForm(Form), FDialog(D) {
    FForm->SetBorderStyle(bsDialog);
    FForm->SetCaption("Font");
    FForm->SetPosition(poScreenCenter);
    // Without the effects group the form is lower and the two check boxes and the colour box are
    // never created; their pointers stay null, which Collect tests.
    bool effects = D->Options().Contains(fdEffects);
    FForm->SetClientWidth(430);
    FForm->SetClientHeight(effects ? 300 : 220);
    TFont* f = D->Font();

    AddLabel(FForm, "&Font:", 8, 8);
    FFace = AddCombo("FaceCombo", Bounds(8, 24, 170, 140));
    D->GetFaceNames(FFace->Items());
    // With fdNoFaceSel the box starts empty, and Collect refuses OK until a face is entered. The
    // size box behaves the same way with fdNoSizeSel.
    if (!D->Options().Contains(fdNoFaceSel)) FFace->SetText(f->Name());
    AddLabel(FForm, "Font st&yle:", 186, 8);
    FStyle = AddCombo("StyleCombo", Bounds(186, 24, 120, 140));
    for (const char* s : StyleNames) FStyle->Items()->Add(s);
    bool bold = f->Style().Contains(fsBold), italic = f->Style().Contains(fsItalic);
    if (!D->Options().Contains(fdNoStyleSel))
      FStyle->SetItemIndex((bold ? 2 : 0) + (italic ? 1 : 0));
    AddLabel(FForm, "&Size:", 314, 8);
    FSize = AddCombo("SizeCombo", Bounds(314, 24, 60, 140));
    // With limits of 10 and 14 the list offers 10, 11, 12 and 14.
    for (int s : StandardSizes)
      if (!D->Options().Contains(fdLimitSize) || D->SizeAllowed(s))
        FSize->Items()->Add(IntToStr(s));
    if (!D->Options().Contains(fdNoSizeSel)) FSize->SetText(IntToStr(f->Size()));

    if (effects) {
      auto* g = new TGroupBox(FForm);
      g->SetParent(FForm);
      g->SetCaption("Effects");
      g->SetBounds(8, 172, 170, 116);
      FStrike = new TCheckBox(FForm);
      FStrike->SetName("StrikeOutCheck");
      FStrike->SetParent(g);
      FStrike->SetCaption("Stri&keout");
      FStrike->SetBounds(10, 20, 150, 17);
      FStrike->SetChecked(f->Style().Contains(fsStrikeOut));
      FUnderline = new TCheckBox(FForm);
      FUnderline->SetName("UnderlineCheck");
      FUnderline->SetParent(g);
      FUnderline->SetCaption("&Underline");
      FUnderline->SetBounds(10, 42, 150, 17);
      FUnderline->SetChecked(f->Style().Contains(fsUnderline));
      FColor = new TComboBox(FForm);
      FColor->SetName("ColorCombo");
      FColor->SetStyle(csDropDownList);
      FColor->SetParent(g);
      FColor->SetBounds(10, 80, 150, 21);
      // Compared as plain RGB, so a system colour that resolves to black selects "Black". The item
      // count before the Add is the index the entry is about to get.
      int chosen = -1;
      for (const TNamedColor& c : FontColors) {
        if (ColorToRGB(c.Color) == ColorToRGB(f->Color())) chosen = FColor->Items()->Count();
        FColor->Items()->Add(c.Name);
      }
      if (chosen < 0) {
        // A colour without a name is kept as a custom entry.
        chosen = FColor->Items()->Count();
        FColor->Items()->Add("Custom");
      }
      // Stored even when a named colour was found, but Collect takes it only when the index lies
      // outside the named entries.
      FCustomColor = f->Color();
      FColor->SetItemIndex(chosen);
    }
    FSample = new TPanel(FForm);
    FSample->SetName("SamplePanel");
    FSample->SetParent(FForm);
    FSample->SetBevelOuter(bvLowered);
    FSample->SetCaption("AaBbYyZz");
    FSample->SetBounds(186, effects ? 180 : 100, 188, 60);
    FSample->Font()->Assign(f);

    // Buttons are 25 high with 8 below them: 267 on the tall form, 187 on the low one.
    int by = FForm->ClientHeight() - 33;
    // OK starts further left when Apply needs the third place. Its result is mrNone because
    // OkClick must check the entries first; with mrOk the form would close on an invalid choice.
    auto* ok = AddButton(FForm, "OkButton", "OK",
                         Bounds(FDialog->Options().Contains(fdApplyButton) ? 188 : 268, by, 75, 25),
                         mrNone);
    ok->SetDefault(true);
    ok->SetOnClick(MakeEvent<&TFontDialogForm::OkClick>(this));
    auto* cancel =
        AddButton(FForm, "CancelButton", "Cancel", Bounds(ok->Left() + 80, by, 75, 25), mrCancel);
    cancel->SetCancel(true);
    if (D->Options().Contains(fdApplyButton)) {
      auto* apply = AddButton(FForm, "ApplyButton", "&Apply",
                              Bounds(cancel->Left() + 80, by, 75, 25), mrNone);
      apply->SetOnClick(MakeEvent<&TFontDialogForm::ApplyClick>(this));
    }
    // Connected last, so that filling the boxes above does not run Changed, which needs the sample
    // panel to exist.
    for (TComboBox* c : {FFace, FStyle, FSize})
      c->SetOnChange(MakeEvent<&TFontDialogForm::Changed>(this));
    FForm->SetActiveControl(FFace);
  }

private:
  TComboBox* AddCombo(const char* Name, TRect R) {
    auto* c = new TComboBox(FForm);
    c->SetName(Name);
    // This style shows the list permanently under the edit, so the height given covers both.
    c->SetStyle(csSimple);
    c->SetParent(FForm);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  }

  // Reads the controls into Font; false (after the warning) when they hold no valid choice.
  bool Collect(TFont* Font) {
    // All checks come before the first write to Font, so a refused choice leaves it as it was.
    AnsiString face = FFace->Text();
    // A face missing from the list is accepted unless fdForceFontExist is set; an empty one is
    // refused regardless.
    if (face.empty() ||
        (FDialog->Options().Contains(fdForceFontExist) && FFace->Items()->IndexOf(face) < 0)) {
      MessageDlg("There is no font with that name.\r\nChoose a font from the list of fonts.",
                 mtWarning, {mbOK});
      return false;
    }
    // Text that is not a whole number becomes 0 and is caught here, before the limits are tested,
    // so the user reads that a number is needed and not a range.
    int size = StrToIntDef(FSize->Text(), 0);
    if (size <= 0) {
      MessageDlg("Size must be a number.", mtWarning, {mbOK});
      return false;
    }
    if (!FDialog->SizeAllowed(size)) {
      MessageDlg(SizeWarning(FDialog), mtWarning, {mbOK});
      return false;
    }
    TFontStyles st;
    // A typed style has no selected item and is looked up by its text. An unknown or empty one
    // gives -1, which sets neither italic nor bold.
    int s =
        FStyle->ItemIndex() >= 0 ? FStyle->ItemIndex() : FStyle->Items()->IndexOf(FStyle->Text());
    if (s == 1 || s == 3) st.Include(fsItalic);
    if (s >= 2) st.Include(fsBold);
    if (FStrike && FStrike->Checked()) st.Include(fsStrikeOut);
    if (FUnderline && FUnderline->Checked()) st.Include(fsUnderline);
    Font->SetName(face);
    Font->SetSize(size);
    // Without the effects group there are no boxes for strikeout and underline, so the font's
    // present ones are carried over: an underlined font set to Bold stays underlined. The old
    // style is read before SetStyle replaces it, which matters because Font is the dialog's own
    // font.
    Font->SetStyle(FDialog->Options().Contains(fdEffects)
                       ? st
                       : (st + (FDialog->Font()->Style() * TFontStyles{fsStrikeOut, fsUnderline})));
    if (FColor) {
      // The "Custom" item lies just past the table, so it and a missing selection both give the
      // colour the dialog was opened with.
      int c = FColor->ItemIndex();
      Font->SetColor(c >= 0 && c < int(std::size(FontColors)) ? FontColors[c].Color : FCustomColor);
    }
    return true;
  }

  // Half-typed entries are normal here: an empty face or an unusable size keeps the sample's last
  // value and raises no message. The changes are gathered in a copy, so the sample takes them in a
  // single Assign.
  void Changed(TObject*) {
    TFont f;
    f.Assign(FSample->Font());
    int size = StrToIntDef(FSize->Text(), 0);
    if (!FFace->Text().empty()) f.SetName(FFace->Text());
    if (size > 0) f.SetSize(size);
    FSample->Font()->Assign(&f);
  }

  // When Collect refuses, the modal result stays unset and the form remains open for a correction.
  void OkClick(TObject*) {
    if (Collect(FDialog->Font())) FForm->SetModalResult(mrOk);
  }

  // Writes to the dialog's Font at once and keeps the form open. If the user cancels later,
  // Execute puts the font back from its copy.
  void ApplyClick(TObject*) {
    if (Collect(FDialog->Font())) FDialog->DoApply(FForm->Handle());
  }

  // The controls are created with the form as owner; the pointers here only refer to them.
  TForm* FForm;
  TFontDialog* FDialog;
  TComboBox *FFace = nullptr, *FStyle = nullptr, *FSize = nullptr, *FColor = nullptr;
  TCheckBox *FStrike = nullptr, *FUnderline = nullptr;
  TPanel* FSample = nullptr;
  TColor FCustomColor = clBlack;
};
} // namespace

// The copy is taken first because both a script and the Apply button write straight into the
// dialog's font. A result other than OK restores it.
bool TFontDialog::Execute() {
  TFont saved;
  saved.Assign(FFont.get());
  bool scripted = false;
  TModalResult r = RunScripted(this, "Font", scripted);
  if (!scripted) {
    std::unique_ptr<TForm> owned(new TForm(Application, 0));
    TForm* form = owned.get();
    {
      // The form's event handlers point to this object, so it must live until ShowModal has
      // returned. The inner block ends it before the form itself.
      TFontDialogForm box(form, this);
      r = form->ShowModal();
    }
  }
  // Only a scripted choice needs this test, as the form's OK has already been through Collect.
  if (r == mrOk && scripted && !SizeAllowed(FFont->Size())) {
    // The script chose what the form would have refused.
    MessageDlg(SizeWarning(this), mtWarning, {mbOK});
    r = mrCancel;
  }
  if (r != mrOk) {
    FFont->Assign(&saved);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
namespace {
// Turns the usual reading order into a colour value with red in the lowest byte: 0xFF8000 becomes
// RGB(255, 128, 0), stored as 0x0080FF.
constexpr TColor Rgb(DWORD RRGGBB) {
  return TColor(RGB(Byte(RRGGBB >> 16), Byte(RRGGBB >> 8), Byte(RRGGBB)));
}
// Hue, luminance and saturation run from 0 to 240, colour channels from 0 to 255. 240 divides
// evenly by 6 and 12, so the sector bounds below are exact.
constexpr int HLSMAX = 240, RGBMAX = 255;

// One channel as a function of hue: it climbs from N1 to N2 up to 40, stays at N2 until 120, falls
// back until 160 and then rests at N1. Callers shift the hue by a third of the circle, so it may
// be up to one turn out of range and is wrapped first. Adding 20 before dividing by 40 rounds: N1
// = 0, N2 = 240, Hue = 20 give 4820 / 40 = 120.
int HueToRGB(int N1, int N2, int Hue) {
  if (Hue < 0) Hue += HLSMAX;
  if (Hue > HLSMAX) Hue -= HLSMAX;
  if (Hue < HLSMAX / 6) return N1 + ((N2 - N1) * Hue + HLSMAX / 12) / (HLSMAX / 6);
  if (Hue < HLSMAX / 2) return N2;
  if (Hue < HLSMAX * 2 / 3)
    return N1 + ((N2 - N1) * (HLSMAX * 2 / 3 - Hue) + HLSMAX / 12) / (HLSMAX / 6);
  return N1;
}

// "ColorA" .. "ColorP": the cell index, else -1.
int CustomCellOf(const AnsiString& Name) {
  // The word is compared without regard to case, and the letter is raised below, so "colorb" is
  // cell 1.
  if (Name.size() != 6 || CompareText(Name.substr(0, 5), "Color") != 0) return -1;
  char c = char(std::toupper((unsigned char)Name[5]));
  return c >= 'A' && c < 'A' + MaxCustomColors ? c - 'A' : -1;
}

// "RRGGBB": six hexadecimal digits, else -1.
TColor ParseRRGGBB(const AnsiString& S) {
  // Colours built from six digits are never negative, so callers can test the result with >= 0.
  if (S.size() != 6) return -1;
  DWORD v = 0;
  // The casts to unsigned char matter: the character functions are undefined for negative values,
  // which a plain char can have.
  for (char c : S) {
    int d =
        std::isdigit((unsigned char)c)
            ? c - '0'
            : (std::isxdigit((unsigned char)c) ? std::toupper((unsigned char)c) - 'A' + 10 : -1);
    if (d < 0) return -1;
    v = v * 16 + DWORD(d);
  }
  return Rgb(v);
}
} // namespace

// Laid out eight to a row in this order by the colour grid. The dialog finds its starting cell by
// comparing with these values.
const TColor BasicDialogColors[48] = {
    Rgb(0xFF8080), Rgb(0xFFFF80), Rgb(0x80FF80), Rgb(0x00FF80), Rgb(0x80FFFF), Rgb(0x0080FF),
    Rgb(0xFF80C0), Rgb(0xFF80FF), Rgb(0xFF0000), Rgb(0xFFFF00), Rgb(0x80FF00), Rgb(0x00FF40),
    Rgb(0x00FFFF), Rgb(0x0080C0), Rgb(0x8080C0), Rgb(0xFF00FF), Rgb(0x804040), Rgb(0xFF8040),
    Rgb(0x00FF00), Rgb(0x008080), Rgb(0x004080), Rgb(0x8080FF), Rgb(0x800040), Rgb(0xFF0080),
    Rgb(0x800000), Rgb(0xFF8000), Rgb(0x008000), Rgb(0x008040), Rgb(0x0000FF), Rgb(0x0000A0),
    Rgb(0x800080), Rgb(0x8000FF), Rgb(0x400000), Rgb(0x804000), Rgb(0x004000), Rgb(0x004040),
    Rgb(0x000080), Rgb(0x000040), Rgb(0x400040), Rgb(0x400080), Rgb(0x000000), Rgb(0x808000),
    Rgb(0x808040), Rgb(0x808080), Rgb(0x408080), Rgb(0xC0C0C0), Rgb(0x400040), Rgb(0xFFFFFF),
};

// Integer conversion; half the divisor is added before a division to round where noted by the
// extra term. Pure red (255, 0, 0) gives luminance 61455 / 510 = 120, saturation 240 and hue 0.
// Rounding means that a trip to HLS and back need not return the same colour.
void ColorRGBToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation) {
  COLORREF c = ColorToRGB(Color);
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int l = ((mx + mn) * HLSMAX + RGBMAX) / (2 * RGBMAX);
  int h, s;
  // Handled apart because the divisions below use mx - mn, which is 0 for grey.
  if (mx == mn) {
    s = 0;
    h = HLSMAX * 2 / 3; // grey: no hue of its own
  } else {
    // Neither divisor can be 0 here: mx is above mn, so their sum is above 0 and below 510.
    if (l <= HLSMAX / 2) s = ((mx - mn) * HLSMAX + (mx + mn) / 2) / (mx + mn);
    else s = ((mx - mn) * HLSMAX + (2 * RGBMAX - mx - mn) / 2) / (2 * RGBMAX - mx - mn);
    // How far each channel lies below the strongest one, scaled to 0..40; the strongest gets 0.
    int rd = ((mx - r) * (HLSMAX / 6) + (mx - mn) / 2) / (mx - mn);
    int gd = ((mx - g) * (HLSMAX / 6) + (mx - mn) / 2) / (mx - mn);
    int bd = ((mx - b) * (HLSMAX / 6) + (mx - mn) / 2) / (mx - mn);
    // The strongest channel sets the base hue, red 0, green 80, blue 160, and the other two shift
    // it by up to 40. (255, 0, 128) gives 20 - 40 = -20, which wraps to 220.
    if (r == mx) h = bd - gd;
    else if (g == mx) h = HLSMAX / 3 + rd - bd;
    else h = 2 * HLSMAX / 3 + gd - rd;
    if (h < 0) h += HLSMAX;
    if (h > HLSMAX) h -= HLSMAX;
  }
  Hue = Word(h);
  Luminance = Word(l);
  Saturation = Word(s);
}

// Inputs above 240 are cut to 240. Hue 0, luminance 120, saturation 240 give m2 = 240 and m1 = 0,
// and the three hues 80, 0 and -80 then yield 255, 0 and 0: pure red.
TColor ColorHLSToRGB(Word Hue, Word Luminance, Word Saturation) {
  int h = std::min<int>(Hue, HLSMAX), l = std::min<int>(Luminance, HLSMAX),
      s = std::min<int>(Saturation, HLSMAX);
  // Without saturation the hue has no effect: luminance 120 gives 30720 / 240 = 128 for all three
  // channels.
  if (s == 0) {
    int v = (l * RGBMAX + HLSMAX / 2) / HLSMAX;
    return TColor(RGB(Byte(v), Byte(v), Byte(v)));
  }
  // m2 is the level of the strongest channel and m1 that of the weakest, placed evenly around the
  // luminance.
  int m2 = l <= HLSMAX / 2 ? (l * (HLSMAX + s) + HLSMAX / 2) / HLSMAX
                           : l + s - (l * s + HLSMAX / 2) / HLSMAX;
  int m1 = 2 * l - m2;
  // The clamp comes before the cast, since a value outside 0..255 would wrap round in a Byte.
  auto part = [&](int hue) {
    return Byte(std::clamp((HueToRGB(m1, m2, hue) * RGBMAX + HLSMAX / 2) / HLSMAX, 0, 255));
  };
  return TColor(RGB(part(h + HLSMAX / 3), part(h), part(h - HLSMAX / 3)));
}

// Painting and hit testing both use this, so they cannot drift apart. Cells are 20 by 16 on a
// pitch of 24 by 20, which leaves 4 pixels between them for the selection frame. Index 10 is
// column 2, row 1, at (50, 22).
TRect detail::ColorCellRect(int Index) {
  int col = Index % 8, row = Index / 8;
  return Bounds(2 + col * 24, 2 + row * 20, 20, 16);
}

BEGIN_PUBLISHED(TColorDialog, TComponent)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clBlack, ColorTypeInfo)
  PUBLISH_PROPERTY(CustomColors)
  PUBLISH_PROPERTY_DEFAULT(Options, TColorDialogOptions{})
END_PUBLISHED(TColorDialog, TComponent)

TColorDialog::TColorDialog(TComponent* AOwner)
    : TComponent(AOwner), FCustomColors(new TStringList()) {}
TColorDialog::~TColorDialog() = default;
TStrings* TColorDialog::CustomColors() const { return FCustomColors.get(); }
void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

// Cells must have room for MaxCustomColors entries. Cells the list does not mention stay white,
// and entries with an unknown name or a malformed value are passed over. The name decides the cell
// and not the position in the list; if a name occurs twice, the later valid entry wins.
void TColorDialog::GetCustomCells(TColor* Cells) const {
  std::fill(Cells, Cells + MaxCustomColors, TColor(clWhite));
  for (int i = 0; i < FCustomColors->Count(); ++i) {
    int cell = CustomCellOf(FCustomColors->Names(i));
    TColor c = ParseRRGGBB(FCustomColors->ValueFromIndex(i));
    if (cell >= 0 && c >= 0) Cells[cell] = c;
  }
}

// Replaces the list by one entry per cell, in order, white ones included. Cells must hold
// MaxCustomColors entries.
void TColorDialog::SetCustomCells(const TColor* Cells) {
  TStringList l;
  for (int i = 0; i < MaxCustomColors; ++i) {
    COLORREF c = ColorToRGB(Cells[i]);
    char buf[16];
    // The leading zeros are needed, because ParseRRGGBB accepts exactly six digits.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    l.Add(AnsiString("Color") + char('A' + i) + "=" + buf);
  }
  FCustomColors->Assign(&l);
}

namespace {
// A grid of colour cells, 8 to a row; a click or the arrows choose one (OnClick then).
class TColorCells : public TCustomControl {
public:
  TColorCells(TComponent* AOwner, int Count)
      : TCustomControl(AOwner), FColors(size_t(Count), clWhite) {
    SetTabStop(true);
    // Rounded up to whole rows: 48 cells make 6 rows and a control of 194 by 122.
    int rows = (Count + 7) / 8;
    SetBounds(0, 0, 8 * 24 + 2, rows * 20 + 2);
  }
  // Callers write colours through this reference, which does not repaint; they must call
  // Invalidate themselves once the grid is visible. The number of cells is meant to stay as
  // constructed.
  std::vector<TColor>& Colors() { return FColors; }
  int Selected() const { return FSelected; }
  // An index out of range clears the selection. This does not call Click, so the form can clear
  // the other grid without setting off its handler.
  void SetSelected(int Value) {
    FSelected = Value >= 0 && Value < int(FColors.size()) ? Value : -1;
    Invalidate();
  }

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    for (int i = 0; i < int(FColors.size()); ++i) {
      TRect r = detail::ColorCellRect(i);
      // Two pixels outside the cell, so the frame lies in the space between cells and does not
      // cover the colour.
      if (i == FSelected) {
        TRect f = r;
        InflateRect(&f, 2, 2);
        c->Brush()->SetColor(clBlack);
        c->FrameRect(f);
      }
      DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT);
      // The sunken edge takes two pixels on each side; the colour fills what is left.
      TRect in = r;
      InflateRect(&in, -2, -2);
      c->Brush()->SetColor(FColors[size_t(i)]);
      c->FillRect(in);
    }
    // Drawn after the cells and one pixel out, between the cell and its selection frame.
    if (Focused() && FSelected >= 0) {
      TRect f = detail::ColorCellRect(FSelected);
      InflateRect(&f, 1, 1);
      DrawFocusRect(c->Handle(), &f);
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    if (Button == mbLeft) {
      // Taking the focus lets the arrow keys continue from the clicked cell.
      if (CanFocus() && !Focused()) SetFocus();
      for (int i = 0; i < int(FColors.size()); ++i)
        if (PtInRect(detail::ColorCellRect(i), Point(X, Y))) {
          // Selected before Click, because the handler reads Selected(). A click between two cells
          // chooses nothing.
          SetSelected(i);
          Click();
          break;
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    // The inherited handling comes first and may change Key, which the switch then reads.
    TCustomControl::KeyDown(Key, Shift);
    // With nothing selected the arrows count from cell 0. A step that would leave the grid stays
    // put: from 45 of 48, Down would reach 53, so 45 remains.
    int n = int(FColors.size()), i = std::max(0, FSelected);
    switch (Key) {
    case VK_LEFT: i = std::max(0, i - 1); break;
    case VK_RIGHT: i = std::min(n - 1, i + 1); break;
    case VK_UP: i = i >= 8 ? i - 8 : i; break;
    case VK_DOWN: i = i + 8 < n ? i + 8 : i; break;
    default: return;
    }
    SetSelected(i);
    Click();
    // Marks the key as used.
    Key = 0;
  }

public:
  void Dispatch(TMessage& Message) override {
    // Asks the dialog navigation to leave the arrow keys to this control; otherwise they would
    // move the focus and KeyDown would not see them.
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTARROWS;
      return;
    }
    // The focus rectangle is part of Paint, so gaining or losing the focus has to repaint. The
    // message still goes on to the base class.
    if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
    TCustomControl::Dispatch(Message);
  }

private:
  std::vector<TColor> FColors;
  int FSelected = -1;
};

// The own colour dialog. The current colour follows the cells and the six edits; OK takes it.
class TColorDialogForm : public TObject {
public:
  TColorDialogForm(TForm* Form, TColorDialog* D) : FForm(Form) {
    FForm->SetBorderStyle(bsDialog);
    FForm->SetCaption("Color");
    FForm->SetPosition(poScreenCenter);
    FForm->SetClientHeight(300);
    // System colours are resolved first, so the comparison with the basic cells and the splitting
    // into channels work on plain RGB.
    FCurrent = TColor(ColorToRGB(D->Color()));
    AddLabel(FForm, "&Basic colors:", 8, 8);
    FBasic = AddCells("BasicColors", 48, 8, 24);
    std::copy(std::begin(BasicDialogColors), std::end(BasicDialogColors), FBasic->Colors().begin());
    AddLabel(FForm, "&Custom colors:", 8, 152);
    FCustom = AddCells("CustomColorCells", MaxCustomColors, 8, 168);
    D->GetCustomCells(FCustom->Colors().data());
    // Stops at the first match: 0x400040 stands in the table at 38 and 46, and cell 38 is marked.
    for (int i = 0; i < 48; ++i)
      if (BasicDialogColors[i] == FCurrent) {
        FBasic->SetSelected(i);
        break;
      }
    FDefine = AddButton(FForm, "DefineButton", "&Define Custom Colors >>", Bounds(8, 220, 196, 25),
                        mrNone);
    FDefine->SetOnClick(MakeEvent<&TColorDialogForm::DefineClick>(this));
    FDefine->SetEnabled(!D->Options().Contains(cdPreventFullOpen));
    auto* ok = AddButton(FForm, "OkButton", "OK", Bounds(8, 264, 75, 25), mrOk);
    ok->SetDefault(true);
    auto* cancel = AddButton(FForm, "CancelButton", "Cancel", Bounds(89, 264, 75, 25), mrCancel);
    cancel->SetCancel(true);

    // The full part: the colour shown, its HSL and RGB numbers, and adding it to the custom cells.
    FPreview = new TPanel(FForm);
    FPreview->SetName("ColorPreview");
    FPreview->SetCaption("");
    FPreview->SetBevelOuter(bvLowered);
    FPreview->SetBounds(224, 24, 96, 64);
    // The order hue, saturation, luminance, red, green, blue is relied on by ShowCurrent and
    // EditChanged. Saturation comes before luminance here, the reverse of the conversion
    // functions' parameters.
    const char* names[] = {"HueEdit", "SatEdit", "LumEdit", "RedEdit", "GreenEdit", "BlueEdit"};
    const char* captions[] = {"Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:"};
    for (int i = 0; i < 6; ++i) {
      // Two columns of three: index 4 lands at x = 336, y = 128.
      int x = i < 3 ? 224 : 336, y = 100 + (i % 3) * 28;
      FLabels[i] = AddLabel(FForm, captions[i], x, y + 4);
      FEdits[i] = new TEdit(FForm);
      FEdits[i]->SetName(names[i]);
      FEdits[i]->SetBounds(x + 48, y, 48, 21);
      FEdits[i]->SetMaxLength(3);
      FEdits[i]->SetOnChange(MakeEvent<&TColorDialogForm::EditChanged>(this));
      FLabels[i]->SetFocusControl(FEdits[i]);
    }
    FAdd =
        AddButton(FForm, "AddButton", "&Add to Custom Colors", Bounds(224, 220, 208, 25), mrNone);
    FAdd->SetOnClick(MakeEvent<&TColorDialogForm::AddClick>(this));
    FBasic->SetOnClick(MakeEvent<&TColorDialogForm::CellClick>(this));
    FCustom->SetOnClick(MakeEvent<&TColorDialogForm::CellClick>(this));
    // Has to wait until the preview, the labels, the edits and the Add button exist, since it sets
    // the parent of each.
    ShowFull(D->Options().Contains(cdFullOpen) && !D->Options().Contains(cdPreventFullOpen));
    ShowCurrent(nullptr);
    FForm->SetActiveControl(FBasic);
  }

  TColor Current() const { return FCurrent; }
  const std::vector<TColor>& CustomCells() { return FCustom->Colors(); }

private:
  TColorCells* AddCells(const char* Name, int Count, int X, int Y) {
    auto* c = new TColorCells(FForm, Count);
    c->SetName(Name);
    c->SetParent(FForm);
    c->SetLeft(X);
    c->SetTop(Y);
    return c;
  }

  // The extra controls are hidden by taking away their parent. They still exist, so ShowCurrent
  // can go on filling them and they are up to date when the form is widened. Once widened, the
  // Define button has nothing left to do.
  void ShowFull(bool Full) {
    FForm->SetClientWidth(Full ? 444 : 212);
    TControl* parts[] = {FPreview, FAdd};
    for (TControl* p : parts) p->SetParent(Full ? FForm : nullptr);
    for (int i = 0; i < 6; ++i) {
      FLabels[i]->SetParent(Full ? FForm : nullptr);
      FEdits[i]->SetParent(Full ? FForm : nullptr);
    }
    if (Full) FDefine->SetEnabled(false);
  }

  // Shows the current colour everywhere but in the edit the user is typing in (Source).
  void ShowCurrent(TEdit* Source) {
    // Setting an edit's text raises its change event. Without the flag, EditChanged would
    // recompute the colour from edits that are only partly updated, and would clear the cell
    // selection.
    FUpdating = true;
    Word h, l, s;
    ColorRGBToHLS(FCurrent, h, l, s);
    int values[] = {h,
                    s,
                    l,
                    GetRValue(COLORREF(FCurrent)),
                    GetGValue(COLORREF(FCurrent)),
                    GetBValue(COLORREF(FCurrent))};
    // The edit being typed in is left alone because the recomputed number can differ: with
    // saturation 0, a typed hue of 20 gives a grey, whose hue reads back as 160.
    for (int i = 0; i < 6; ++i)
      if (FEdits[i] != Source) FEdits[i]->SetText(IntToStr(values[i]));
    FPreview->SetColor(FCurrent);
    FUpdating = false;
  }

  // At most one of the two grids shows a selection. The grid selects a cell before it calls Click,
  // so Selected() is a valid index here.
  void CellClick(TObject* Sender) {
    auto* cells = static_cast<TColorCells*>(Sender);
    (cells == FBasic ? FCustom : FBasic)->SetSelected(-1);
    // Remembered so that Add still fills this cell after the user moves on to a basic colour or
    // types numbers.
    if (cells == FCustom) FSlot = cells->Selected();
    FCurrent = cells->Colors()[size_t(cells->Selected())];
    ShowCurrent(nullptr);
  }

  // The edit that changed decides which three numbers count; the other three are then
  // recalculated. Empty or unreadable text counts as 0, and values are cut to the range: 300 means
  // 240 as a hue and 255 as red.
  void EditChanged(TObject* Sender) {
    if (FUpdating) return;
    int v[6];
    for (int i = 0; i < 6; ++i)
      v[i] = std::clamp(StrToIntDef(FEdits[i]->Text(), 0), 0, i < 3 ? HLSMAX : RGBMAX);
    bool hls = Sender == FEdits[0] || Sender == FEdits[1] || Sender == FEdits[2];
    FCurrent = hls ? ColorHLSToRGB(Word(v[0]), Word(v[2]), Word(v[1]))
                   : TColor(RGB(Byte(v[3]), Byte(v[4]), Byte(v[5])));
    // The typed colour no longer belongs to a cell, so both selections go.
    FBasic->SetSelected(-1);
    FCustom->SetSelected(-1);
    ShowCurrent(static_cast<TEdit*>(Sender));
  }

  void DefineClick(TObject*) { ShowFull(true); }

  // The current colour goes into the chosen custom cell, else into the next one in turn.
  void AddClick(TObject*) {
    // While a custom cell stays selected, adding again overwrites that same cell; the turn moves
    // on only without a selection. After the last cell it starts again at the first.
    int slot = FCustom->Selected() >= 0 ? FCustom->Selected() : FSlot;
    FCustom->Colors()[size_t(slot)] = FCurrent;
    FCustom->Invalidate();
    FSlot = (slot + 1) % MaxCustomColors;
  }

  TForm* FForm;
  TColor FCurrent;
  TColorCells *FBasic, *FCustom;
  TButton *FDefine, *FAdd;
  TPanel* FPreview;
  TLabel* FLabels[6];
  TEdit* FEdits[6];
  // Set by choosing a custom cell and by Add; a plain change of colour leaves it.
  int FSlot = 0; // the custom cell Add fills next
  // True while ShowCurrent writes the edits, which makes EditChanged return at once.
  bool FUpdating = false;
};
} // namespace

bool TColorDialog::Execute() {
  TColor saved = FColor;
  bool scripted = false;
  TModalResult r = RunScripted(this, "Color", scripted);
  if (!scripted) {
    std::unique_ptr<TForm> owned(new TForm(Application, 0));
    TForm* form = owned.get();
    // Declared outside the block because the helper object, whose grid is read for the cells, is
    // gone before they are stored.
    std::vector<TColor> cells;
    {
      TColorDialogForm box(form, this);
      r = form->ShowModal();
      if (r == mrOk) {
        // The form works on its own copies, so Color and CustomColors change only when OK was
        // pressed.
        FColor = box.Current();
        cells = box.CustomCells();
      }
    }
    if (r == mrOk) SetCustomCells(cells.data());
  } else if (r == mrOk) {
    // The script set Color and CustomColors as the user would; the list is normalised.
    TColor cells[MaxCustomColors];
    // Reading and writing back drops malformed entries and adds the missing cells as FFFFFF.
    GetCustomCells(cells);
    SetCustomCells(cells);
  }
  if (r != mrOk) {
    FColor = saved;
    return false;
  }
  return true;
}
