/*
 * Lets the user edit a list of header and footer entries in a modal dialog. ExecuteAutoTextDialog
 * makes the form, Initialize copies the caller's entries into the combo box, and the handlers
 * change that copy alone; it goes back to the caller only on OK, so cancelling leaves the caller's
 * list as it was. The combo box is the shared state: its text decides which buttons are enabled,
 * and its selected item is what the preview paints. Handlers that change either one therefore
 * refresh the buttons and repaint the preview. Initialize must run before the form is shown.
 */
#include "printing/ui/dxPSAutoTextDlg.h"

#include <algorithm>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/ui/dxPSDlgBuilders.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmAutoText, TCustomdxPSForm)

RESOURCESTRING(sdxAutoTextCaption, "Edit AutoText Entries")
RESOURCESTRING(sdxBtnAdd, "&Add")
RESOURCESTRING(sdxBtnDeleteEntry, "&Delete...")
RESOURCESTRING(sdxEnterAutoTextEntriesHere, " Enter A&utoText Entries Here: ")
RESOURCESTRING(sdxAutoTextPreview, "Previe&w")

using dxpsdlg::Make;

TdxfmAutoText::TdxfmAutoText(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(396);
  SetClientHeight(296);
  SetCaption(LoadResString(&sdxAutoTextCaption));
  // The index of a function in this list is what its tool button carries as Tag, so the list must
  // not be reordered once the tool bar is built.
  FFunctions = std::make_unique<TStringList>();
  GetStandardHFFunctions(FFunctions.get());
  FImages = std::make_unique<TCustomImageList>(16, 16);

  gbxEntries = Make<TGroupBox>(this, this, "gbxEntries", 8, 6, 292, 190);
  gbxEntries->SetCaption(LoadResString(&sdxEnterAutoTextEntriesHere));
  tbrFunctions = Make<TToolBar>(gbxEntries, this, "tbrFunctions", 10, 18, 272, 26);
  tbrFunctions->SetFlat(true);
  cbxAutoEntries = Make<TComboBox>(gbxEntries, this, "cbxAutoEntries", 10, 48, 272, 132);
  cbxAutoEntries->SetStyle(csSimple);
  cbxAutoEntries->SetSorted(true);
  // Completion would turn a typed prefix of an entry into that entry, which could then never
  // be added.
  cbxAutoEntries->SetAutoComplete(false);
  // Given again now that the style is set: a simple combo box shows its list in place, and the 132
  // pixels cover the edit and the list together.
  cbxAutoEntries->SetBounds(10, 48, 272, 132);
  btnAdd = Make<TButton>(this, this, "btnAdd", 310, 13, 78, 23);
  btnAdd->SetCaption(LoadResString(&sdxBtnAdd));
  btnAdd->SetDefault(true);
  btnDelete = Make<TButton>(this, this, "btnDelete", 310, 42, 78, 23);
  btnDelete->SetCaption(LoadResString(&sdxBtnDeleteEntry));
  // The preview's label keeps no accelerator: nothing on the panel takes the focus.
  lblPreview = dxpsdlg::MakeLabel(
      this, this, "lblPreview", RemoveAccelChars(LoadResString(&sdxAutoTextPreview)), 8, 204, 120);
  pnlPreview = Make<TPanel>(this, this, "pnlPreview", 8, 220, 380, 38);
  pnlPreview->SetBevelOuter(bvNone);
  pnlPreview->SetColor(clWindow);
  pnlPreview->SetCaption("");
  pbxPreview = Make<TPaintBox>(nullptr, this, "pbxPreview", 0, 0, 380, 38);
  pbxPreview->SetParent(pnlPreview);
  pbxPreview->SetAlign(alClient);
  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);
  // Enter belongs to Add in this dialog, so OK gives up the default role.
  btnOK->SetDefault(false);

  btnAdd->SetOnClick(MakeEvent<&TdxfmAutoText::AddClick>(this));
  btnDelete->SetOnClick(MakeEvent<&TdxfmAutoText::DeleteClick>(this));
  cbxAutoEntries->SetOnChange(MakeEvent<&TdxfmAutoText::EntriesChange>(this));
  cbxAutoEntries->SetOnSelect(MakeEvent<&TdxfmAutoText::EntriesSelect>(this));
  cbxAutoEntries->SetOnEnter(MakeEvent<&TdxfmAutoText::EntriesEnter>(this));
  cbxAutoEntries->SetOnExit(MakeEvent<&TdxfmAutoText::EntriesExit>(this));
  cbxAutoEntries->SetOnKeyPress(MakeEvent<&TdxfmAutoText::EntriesKeyPress>(this));
  pbxPreview->SetOnPaint(MakeEvent<&TdxfmAutoText::PreviewPaint>(this));
  SetActiveControl(cbxAutoEntries);
}

TdxfmAutoText::~TdxfmAutoText() = default;

// The combo box's own list, not a copy: it lives no longer than the form, so a caller has to copy
// what it wants to keep.
TStrings* TdxfmAutoText::Entries() const { return cbxAutoEntries->Items(); }

void TdxfmAutoText::Initialize(const TdxAutoTextDlgData& Data) {
  cbxAutoEntries->Items()->Assign(Data.AutoTextEntries);
  if (Data.HelpContext != 0) SetHelpContext(Data.HelpContext);
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 266);
  // One button per standard function; no auto-text entries and no auto-text button here.
  TdxPSHFToolBarBuilder::Build(tbrFunctions, FImages.get(), false, TNotifyEvent(),
                               MakeEvent<&TdxfmAutoText::FunctionClick>(this), nullptr,
                               FFunctions.get(), false);
  tbrFunctions->SetLeft(10);
  // Starts with the tool bar disabled; EntriesEnter enables it when the combo box gets the focus.
  EntriesExit(nullptr);
  UpdateControlsState();
}

// Returns the first match, or -1 if there is none. Case is ignored to decide whether an entry may
// be added, and respected to find the one to select or delete.
int TdxfmAutoText::ExactIndex(const AnsiString& Text, bool IgnoreCase) const {
  TStrings* items = cbxAutoEntries->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (IgnoreCase ? SameText(items->Strings(i), Text) : items->Strings(i) == Text) return i;
  return -1;
}

void TdxfmAutoText::UpdateControlsState() {
  const AnsiString text = cbxAutoEntries->Text();
  // With "Page" in the list and "page" typed, both buttons are off: the text counts as a duplicate
  // for Add but is not the entry itself for Delete.
  btnAdd->SetEnabled(!text.empty() && ExactIndex(text, true) < 0);
  btnDelete->SetEnabled(ExactIndex(text, false) >= 0);
}

// Puts the function in place of the selection, or at the caret if nothing is selected. In "abcd"
// with "bc" selected, inserting "[X]" gives "a[X]d" with the caret at 4, right after the inserted
// part. An index outside the list is ignored.
void TdxfmAutoText::InsertFunction(int Index) {
  if (Index < 0 || Index >= FFunctions->Count()) return;
  const AnsiString text = cbxAutoEntries->Text();
  // Both ends are held within the text, so that the substr calls below stay in range.
  const int from = std::min<int>(cbxAutoEntries->SelStart(), int(text.size()));
  const int to = std::min<int>(from + cbxAutoEntries->SelLength(), int(text.size()));
  const AnsiString tpl = FFunctions->Strings(Index);
  cbxAutoEntries->SetText(text.substr(0, from) + tpl + text.substr(to));
  cbxAutoEntries->SetSelStart(from + int(tpl.size()));
  cbxAutoEntries->SetSelLength(0);
  EntriesChange(nullptr);
}

void TdxfmAutoText::FunctionClick(TObject* Sender) {
  // The insertion needs the caret of the combo box, so a click counts only while the focus is
  // there.
  if (!cbxAutoEntries->Focused()) return;
  InsertFunction(static_cast<TComponent*>(Sender)->Tag());
}

void TdxfmAutoText::AddClick(TObject*) {
  if (!btnAdd->Enabled()) return;
  cbxAutoEntries->Items()->Add(cbxAutoEntries->Text());
  // An emptied text turns Add off again, and with the focus back in the combo box the next entry
  // can be typed straight away.
  cbxAutoEntries->SetText("");
  UpdateControlsState();
  pbxPreview->Invalidate();
  if (cbxAutoEntries->CanFocus()) cbxAutoEntries->SetFocus();
}

void TdxfmAutoText::DeleteClick(TObject*) {
  // The selected item goes first; without one, the entry that equals the typed text is deleted.
  int index = cbxAutoEntries->ItemIndex();
  if (index < 0) index = ExactIndex(cbxAutoEntries->Text(), false);
  if (index < 0) return;
  TStrings* items = cbxAutoEntries->Items();
  items->Delete(index);
  // The entry that moves up into the gap is selected next, or the new last one: deleting index 2
  // of three entries selects index 1. When the list runs empty the index is -1, and the text is
  // cleared too.
  if (index >= items->Count()) index = items->Count() - 1;
  cbxAutoEntries->SetItemIndex(index);
  if (index < 0) cbxAutoEntries->SetText("");
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::EntriesChange(TObject*) {
  UpdateControlsState();
  const AnsiString text = cbxAutoEntries->Text();
  const int index = ExactIndex(text, false);
  // Typing an entry in full also selects it, since Delete and the preview go by the selected item.
  // Selecting rewrites the text and can move the caret, so the caret is put back for the user to
  // go on typing.
  if (index >= 0 && cbxAutoEntries->ItemIndex() != index) {
    const int caret = cbxAutoEntries->SelStart();
    cbxAutoEntries->SetItemIndex(index);
    cbxAutoEntries->SetSelStart(caret);
    cbxAutoEntries->SetSelLength(0);
  }
  pbxPreview->Invalidate();
}

void TdxfmAutoText::EntriesSelect(TObject*) {
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::EntriesEnter(TObject*) {
  tbrFunctions->SetEnabled(true);
  for (int i = 0; i < tbrFunctions->ButtonCount(); ++i) tbrFunctions->Buttons(i)->SetEnabled(true);
}

// The buttons are disabled one by one along with the bar, and EntriesEnter undoes both.
void TdxfmAutoText::EntriesExit(TObject*) {
  tbrFunctions->SetEnabled(false);
  for (int i = 0; i < tbrFunctions->ButtonCount(); ++i) tbrFunctions->Buttons(i)->SetEnabled(false);
}

// Enter adds the typed entry, or does nothing if Add is off, and does not close the dialog. Esc
// cancels it. Both keys are used up here by setting Key to 0.
void TdxfmAutoText::EntriesKeyPress(TObject*, char& Key) {
  if (Key == '\r') {
    if (btnAdd->Enabled()) AddClick(nullptr);
    Key = 0;
  } else if (Key == 27) {
    Key = 0;
    SetModalResult(mrCancel);
  }
}

void TdxfmAutoText::PreviewPaint(TObject*) {
  TCanvas* c = pbxPreview->Canvas();
  TRect r = pbxPreview->ClientRect();
  c->Pen()->SetColor(clWindowText);
  c->Brush()->SetColor(clWindow);
  c->Brush()->SetStyle(bsSolid);
  c->Rectangle(r);
  // Shows the selected entry, not a text still being typed; without a selection only the empty
  // frame is drawn.
  const int index = cbxAutoEntries->ItemIndex();
  if (index < 0 || index >= cbxAutoEntries->Items()->Count()) return;
  InflateRect(r, -2, -2);
  AnsiString parts[3];
  SplitAutoTextEntry(cbxAutoEntries->Items()->Strings(index), parts[0], parts[1], parts[2]);
  for (AnsiString& p : parts) p = ExpandHFText(p);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  // Each part gets about a third of the width. In a box 380 wide r runs from 2 to 378 and a third
  // is 125, so the centre spans 127 to 253 and the right part starts at 252.
  const int third = (r.Right - r.Left) / 3;
  // DT_NOPREFIX draws an ampersand in an entry as it is instead of underlining the next character.
  const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  TRect left = r, center = r, right = r;
  center.Left += third;
  center.Right -= third;
  right.Left = r.Left + 2 * third;
  DrawText(c->Handle(), parts[0].c_str(), int(parts[0].size()), &left, flags | DT_LEFT);
  DrawText(c->Handle(), parts[1].c_str(), int(parts[1].size()), &center, flags | DT_CENTER);
  DrawText(c->Handle(), parts[2].c_str(), int(parts[2].size()), &right, flags | DT_RIGHT);
}

// Returns true only after OK, when the caller's list has been replaced. Without a list it returns
// false and shows nothing.
bool ExecuteAutoTextDialog(TdxAutoTextDlgData& Data) {
  if (!Data.AutoTextEntries) return false;
  std::unique_ptr<TdxfmAutoText> form(NewForm<TdxfmAutoText>(nullptr));
  form->Initialize(Data);
  if (form->ShowModal() != mrOk) return false;
  Data.AutoTextEntries->Assign(form->Entries());
  return true;
}

// Has to be called before the dialog is asked for through dxPSDialogs, as it puts the function in
// place there.
void RegisterAutoTextDialog() { dxPSDialogs().ShowAutoTextDialog = &ExecuteAutoTextDialog; }
