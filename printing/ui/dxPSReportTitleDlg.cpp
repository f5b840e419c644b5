/*
 * Lets the user edit a report title in a modal form with one tab for the text and one for its
 * look. ExecuteReportTitleDialog copies the caller's title into the form's FTitle, Execute loads
 * the controls from it, and the result is copied back only after OK with a change. Most edits stay
 * in the controls until SaveControls runs, but a new font and restored defaults go into FTitle at
 * once. Edits are reported to Changed, which sets FModified unless FLoading says that the controls
 * are being filled.
 */
#include "printing/ui/dxPSReportTitleDlg.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Registry.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmReportTitleProperties, TCustomdxPSForm)

RESOURCESTRING(sdxReportTitleDlgCaption, "Report Title")
RESOURCESTRING(sdxTitleBtnOK, "&OK")
RESOURCESTRING(sdxTitleRestoreDefaults, "&Restore Defaults")
RESOURCESTRING(sdxTitleMode, "&Mode:")
RESOURCESTRING(sdxTitleModeNone, "None")
RESOURCESTRING(sdxTitleModeOnFirstPage, "On First Page")
RESOURCESTRING(sdxTitleModeOnEveryTopPage, "On Every Top Page")
RESOURCESTRING(sdxTitleTextTab, "&Text")
RESOURCESTRING(sdxTitlePropertiesTab, "&Properties")
RESOURCESTRING(sdxTitleColor, "Co&lor:")
RESOURCESTRING(sdxTitleFont, "Fo&nt...")
RESOURCESTRING(sdxTitleAdjustOnScale, "&Adjust on Scale")
RESOURCESTRING(sdxTitleAlignment, "&Alignment")
RESOURCESTRING(sdxTitleHorizontally, "Hori&zontally")
RESOURCESTRING(sdxTitleVertically, "&Vertically")
RESOURCESTRING(sdxTitleLeft, "Left")
RESOURCESTRING(sdxTitleCenter, "Center")
RESOURCESTRING(sdxTitleRight, "Right")
RESOURCESTRING(sdxTitleTop, "Top")
RESOURCESTRING(sdxTitleBottom, "Bottom")
RESOURCESTRING(sdxTitleTransparent, "&Transparent")

using dxpsdlg::Make;

namespace {

// LoadLayout and SaveLayout share this registry value name, so a new name would lose the stored
// tab.
const char* const ActivePageValue = "ActivePage";

// The alignments the lists offer, by item index.
constexpr TdxTextAlignX AlignsX[] = {taLeft, taCenterX, taRight};
// Both tables must keep the order of the items the constructor gives the combos: taRight, for
// example, is index 2, the item "Right".
constexpr TdxTextAlignY AlignsY[] = {taTop, taCenterY, taBottom};

// Returns 0 for a value not in the table, so the list then shows its first item.
template <class T, size_t N> int IndexIn(const T (&Values)[N], T Value) {
  for (size_t i = 0; i < N; ++i)
    if (Values[i] == Value) return int(i);
  return 0;
}

TLabel* MakeLabel(TWinControl* Parent, TComponent* Owner, const char* Name, const AnsiString& Text,
                  int X, int Y, int W, TWinControl* Focus) {
  TLabel* l = dxpsdlg::MakeLabel(Parent, Owner, Name, Text, X, Y, W);
  if (Focus) l->SetFocusControl(Focus);
  return l;
}

void FillList(TComboBox* Box, std::initializer_list<const TResStringRec*> Items) {
  Box->SetStyle(csDropDownList);
  for (const TResStringRec* r : Items) Box->Items()->Add(LoadResString(r));
}

} // namespace

TdxfmReportTitleProperties::TdxfmReportTitleProperties(TComponent* AOwner)
    : TCustomdxPSForm(AOwner, 0), FTitle(std::make_unique<TdxReportTitle>(nullptr)) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(344);
  SetClientHeight(330);
  SetCaption(LoadResString(&sdxReportTitleDlgCaption));
  // The form gets keys before the focused control does, which KeyDown needs for the tabs'
  // accelerators.
  SetKeyPreview(true);

  cbxMode = Make<TComboBox>(this, this, "cbxMode", 64, 10, 160, 21);
  // The item order must follow the numbers of TdxReportTitleMode, because LoadControls and
  // SaveControls cast between index and mode.
  FillList(cbxMode, {&sdxTitleModeNone, &sdxTitleModeOnFirstPage, &sdxTitleModeOnEveryTopPage});
  lblMode = MakeLabel(this, this, "lblMode", LoadResString(&sdxTitleMode), 8, 14, 54, cbxMode);

  pctlMain = Make<TPageControl>(this, this, "pctlMain", 8, 40, 328, 250);
  auto tab = [this](const char* Name, const TResStringRec* Caption) {
    auto* t = new TTabSheet(this);
    t->SetName(Name);
    t->SetPageControl(pctlMain);
    t->SetCaption(LoadResString(Caption));
    return t;
  };
  tshText = tab("tshText", &sdxTitleTextTab);
  tshProperties = tab("tshProperties", &sdxTitlePropertiesTab);

  memText = Make<TMemo>(tshText, this, "memText", 6, 6, 308, 208);
  memText->SetScrollBars(ssVertical);

  TWinControl* p = tshProperties;
  // A heading with no control to focus, so the accelerator mark is removed from its text.
  lblAlignment = MakeLabel(p, this, "lblAlignment",
                           RemoveAccelChars(LoadResString(&sdxTitleAlignment)), 8, 8, 60, nullptr);
  bvlAlignment = Make<TBevel>(p, this, "bvlAlignment", 70, 14, 244, 2);
  bvlAlignment->SetShape(bsTopLine);
  cbxTextAlignX = Make<TComboBox>(p, this, "cbxTextAlignX", 112, 28, 120, 21);
  FillList(cbxTextAlignX, {&sdxTitleLeft, &sdxTitleCenter, &sdxTitleRight});
  lblTextAlignX = MakeLabel(p, this, "lblTextAlignX", LoadResString(&sdxTitleHorizontally) + ":",
                            20, 32, 90, cbxTextAlignX);
  cbxTextAlignY = Make<TComboBox>(p, this, "cbxTextAlignY", 112, 56, 120, 21);
  FillList(cbxTextAlignY, {&sdxTitleTop, &sdxTitleCenter, &sdxTitleBottom});
  lblTextAlignY = MakeLabel(p, this, "lblTextAlignY", LoadResString(&sdxTitleVertically) + ":", 20,
                            60, 90, cbxTextAlignY);
  chbxAdjustOnScale = Make<TCheckBox>(p, this, "chbxAdjustOnScale", 8, 90, 200, 17);
  chbxAdjustOnScale->SetCaption(LoadResString(&sdxTitleAdjustOnScale));
  chbxTransparent = Make<TCheckBox>(p, this, "chbxTransparent", 8, 114, 200, 17);
  chbxTransparent->SetCaption(LoadResString(&sdxTitleTransparent));
  ccbxColor = Make<TdxPSColorCombo>(p, this, "ccbxColor", 112, 140, 150, 21);
  ccbxColor->SetShowColorName(true);
  ccbxColor->SetColorTypes(TdxColorTypes{ctPure});
  ccbxColor->SetAutoColor(clWhite);
  ccbxColor->SetShowAutoColor(true);
  ccbxColor->SetShowCustomColor(false);
  ccbxColor->SetTabOrder(chbxTransparent->TabOrder() + 1);
  lblColor = MakeLabel(p, this, "lblColor", LoadResString(&sdxTitleColor), 8, 144, 100, ccbxColor);
  edFont = Make<TEdit>(p, this, "edFont", 8, 172, 218, 21);
  edFont->SetReadOnly(true);
  edFont->SetTabStop(false);
  btnFont = Make<TButton>(p, this, "btnFont", 232, 171, 82, 23);
  btnFont->SetCaption(LoadResString(&sdxTitleFont));
  btnRestoreDefaults = Make<TButton>(p, this, "btnRestoreDefaults", 194, 198, 120, 23);
  btnRestoreDefaults->SetCaption(LoadResString(&sdxTitleRestoreDefaults));

  dxpsdlg::MakeDialogButtons(this, btnOK, "btnOK", btnCancel, btnHelp);
  btnOK->SetCaption(LoadResString(&sdxTitleBtnOK));

  // Seven controls share one handler, as Execute only needs to know that something changed, not
  // what.
  const TNotifyEvent changed = MakeEvent<&TdxfmReportTitleProperties::Changed>(this);
  memText->SetOnChange(changed);
  cbxMode->SetOnChange(changed);
  cbxTextAlignX->SetOnChange(changed);
  cbxTextAlignY->SetOnChange(changed);
  chbxAdjustOnScale->SetOnClick(changed);
  chbxTransparent->SetOnClick(changed);
  ccbxColor->SetOnChange(changed);
  memText->SetOnKeyDown(MakeEvent<&TdxfmReportTitleProperties::TextKeyDown>(this));
  btnFont->SetOnClick(MakeEvent<&TdxfmReportTitleProperties::FontClick>(this));
  btnRestoreDefaults->SetOnClick(
      MakeEvent<&TdxfmReportTitleProperties::RestoreDefaultsClick>(this));
}

// Defined here because the header only declares TdxReportTitle, and unique_ptr needs the complete
// type to delete it.
TdxfmReportTitleProperties::~TdxfmReportTitleProperties() = default;

// Has to run before Execute to have an effect: it only stores the index in FActivePage, and
// Execute checks and applies it.
void TdxfmReportTitleProperties::LoadLayout(const AnsiString& Key) {
  TCustomdxPSForm::LoadLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(Key) && reg.ValueExists(ActivePageValue))
      FActivePage = reg.ReadInteger(ActivePageValue);
  } catch (const ERegistryException&) {
    // The tab shown first is only a convenience: the dialog opens on the first one.
  }
}

void TdxfmReportTitleProperties::SaveLayout(const AnsiString& Key) {
  TCustomdxPSForm::SaveLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    // Opened with leave to create the key, so the first save works too.
    if (reg.OpenKey(Key, true)) reg.WriteInteger(ActivePageValue, pctlMain->ActivePageIndex());
  } catch (const ERegistryException&) {
    // Not worth an error message.
  }
}

void TdxfmReportTitleProperties::LoadControls() {
  // Setting a control from code can raise the same events as the user's typing. Changed ignores
  // them while FLoading is set, so loading does not count as an edit.
  TdxPSLoadingScope loading(FLoading);
  memText->SetText(FTitle->Text());
  cbxMode->SetItemIndex(int(FTitle->Mode()));
  cbxTextAlignX->SetItemIndex(IndexIn(AlignsX, FTitle->TextAlignX()));
  cbxTextAlignY->SetItemIndex(IndexIn(AlignsY, FTitle->TextAlignY()));
  chbxAdjustOnScale->SetChecked(FTitle->AdjustOnReportScale());
  chbxTransparent->SetChecked(FTitle->Transparent());
  ccbxColor->SetColorValue(FTitle->Color());
  ShowFontInfo();
  // Called directly because Changed, which otherwise does it, returns early during loading.
  UpdateColorCombo();
}

// Copies everything but the font, which FontClick has already put into FTitle.
void TdxfmReportTitleProperties::SaveControls() {
  FTitle->SetAdjustOnReportScale(chbxAdjustOnScale->Checked());
  FTitle->SetColor(ccbxColor->ColorValue());
  // An index of -1, meaning no selection, becomes 0, the first item; the alignments below do the
  // same and so never index before their tables.
  FTitle->SetMode(TdxReportTitleMode(std::max(0, cbxMode->ItemIndex())));
  // Compared as typed: a change of letter case alone is a change of the title.
  FTitle->SetText(memText->Text());
  FTitle->SetTextAlignX(AlignsX[std::max(0, cbxTextAlignX->ItemIndex())]);
  FTitle->SetTextAlignY(AlignsY[std::max(0, cbxTextAlignY->ItemIndex())]);
  FTitle->SetTransparent(chbxTransparent->Checked());
}

// The box shows the title's typeface at the dialog's size.
void TdxfmReportTitleProperties::ShowFontInfo() {
  edFont->Font()->Assign(FTitle->Font());
  // Must follow Assign, which brings the title's size along; a 36-point title would not fit a box
  // 21 pixels high.
  edFont->Font()->SetSize(Font()->Size());
  ::ShowFontInfo(FTitle->Font(), edFont);
}

void TdxfmReportTitleProperties::UpdateColorCombo() {
  // The colour is greyed together with its label, but its value stays in the combo and is still
  // saved.
  ccbxColor->SetEnabled(!chbxTransparent->Checked());
  lblColor->SetEnabled(ccbxColor->Enabled());
}

void TdxfmReportTitleProperties::Changed(TObject*) {
  if (FLoading) return;
  FModified = true;
  UpdateColorCombo();
}

bool TdxfmReportTitleProperties::Execute() {
  dxpsdlg::PlaceDialogButtons(this, btnOK, btnCancel, btnHelp, ClientWidth() - 8, 298);
  LoadControls();
  // The index comes from the registry and may not fit: a stored 5 with two tabs is ignored, and
  // the page control keeps its current tab.
  if (FActivePage >= 0 && FActivePage < pctlMain->PageCount())
    pctlMain->SetActivePageIndex(FActivePage);
  // The focus must go to a control on the visible tab.
  SetActiveControl(pctlMain->ActivePageIndex() == 0 ? static_cast<TWinControl*>(memText)
                                                    : static_cast<TWinControl*>(cbxTextAlignX));
  // Reset after loading, so that only what the user does in the modal loop counts.
  FModified = false;
  const bool confirmed = ShowModal() == mrOk;
  if (confirmed && FModified) SaveControls();
  return confirmed && FModified;
}

void TdxfmReportTitleProperties::FontClick(TObject*) {
  std::unique_ptr<TFontDialog> dialog(new TFontDialog(nullptr));
  TFontDialogOptions options = dialog->Options();
  options.Include(fdTrueTypeOnly);
  options.Include(fdEffects);
  options.Include(fdScalableOnly);
  dialog->SetOptions(options);
  // Offers the printer's fonts when there is a printer, otherwise the screen's.
  dialog->SetDevice(IsPrinterAvailable(false) ? fdPrinter : fdScreen);
  dialog->Font()->Assign(FTitle->Font());
  if (!dialog->Execute()) return;
  // Goes straight into the dialog's copy. Cancelling the title dialog still drops it, as the
  // caller's title is not assigned then.
  FTitle->SetFont(dialog->Font());
  ShowFontInfo();
  Changed(nullptr);
}

void TdxfmReportTitleProperties::RestoreDefaultsClick(TObject*) {
  FTitle->ResetToDefaults();
  LoadControls();
  // LoadControls kept the events from counting, so the change must be reported here; without it,
  // OK would not hand the defaults back.
  Changed(nullptr);
}

void TdxfmReportTitleProperties::TextKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Escape without Shift, Ctrl or Alt cancels the dialog from inside the memo; setting Key to 0
  // marks it as handled.
  if (Key == VK_ESCAPE && Shift.Empty()) {
    Key = 0;
    SetModalResult(mrCancel);
  }
}

void TdxfmReportTitleProperties::KeyDown(Word& Key, TShiftState Shift) {
  // Alt with a tab caption's accelerator shows that tab.
  if (Shift.Contains(ssAlt))
    for (int i = 0; i < pctlMain->PageCount(); ++i)
      if (IsAccel(Key, pctlMain->Pages(i)->Caption())) {
        // With the captions set above, Alt+T shows the "&Text" tab and Alt+P the "&Properties"
        // tab. The first match wins, and the base class does not see the key.
        pctlMain->SetActivePageIndex(i);
        Key = 0;
        return;
      }
  TCustomdxPSForm::KeyDown(Key, Shift);
}

bool ExecuteReportTitleDialog(TdxReportTitleDlgData& Data) {
  if (!Data.ReportTitle) return false;
  std::unique_ptr<TdxfmReportTitleProperties> form(NewForm<TdxfmReportTitleProperties>(nullptr));
  // With 0, the form keeps the help context it already has.
  if (Data.HelpContext != 0) form->SetHelpContext(Data.HelpContext);
  form->Title()->Assign(Data.ReportTitle);
  if (!form->Execute()) return false;
  Data.ReportTitle->Assign(form->Title());
  return true;
}

void RegisterReportTitleDialog() {
  dxPSDialogs().ExecuteReportTitleDialog = &ExecuteReportTitleDialog;
}
