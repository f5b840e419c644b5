/*
 * Shows a filter builder control in a modal dialog with buttons to open and save filter files and
 * to apply the filter. ExecuteFilterControlDialog drives it: it picks the owner window, creates
 * the dialog and then the control, links and styles the control, hands it to Initialize and runs
 * the modal loop. The button handlers work on that borrowed control, so Initialize has to come
 * before the dialog is shown. Size and position outlive each dialog in a static record that the
 * closing form writes and the next Initialize reads.
 */
#include "grid/filter/cxFilterControlDialog.h"

#include <memory>

#include "grid/editors/cxButtons.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

// The form resource refers to these components and handlers by name, so renaming one here means
// renaming it in the resource too.
BEGIN_PUBLISHED(TfmFilterControlDialog, TForm)
  PUBLISH_FIELD(pnlBottom)
  PUBLISH_FIELD(pnlBottomRight)
  PUBLISH_FIELD(btOpen)
  PUBLISH_FIELD(btSave)
  PUBLISH_FIELD(btOk)
  PUBLISH_FIELD(btCancel)
  PUBLISH_FIELD(btApply)
  PUBLISH_FIELD(OpenDialog)
  PUBLISH_FIELD(SaveDialog)
  PUBLISH_METHOD(acOpenExecute)
  PUBLISH_METHOD(acSaveExecute)
  PUBLISH_METHOD(acApplyExecute)
  PUBLISH_METHOD(acOkExecute)
  PUBLISH_METHOD(btCancelClick)
  PUBLISH_METHOD(FormClose)
  PUBLISH_METHOD(FormKeyPress)
END_PUBLISHED(TfmFilterControlDialog, TForm)

USE_FORM_RESOURCE(TfmFilterControlDialog)

// The window of the active form, unless another form stays on top (which would then hide the
// dialog behind itself).
HWND cxFilterDialogOwnerWindow() {
  TCustomForm* active = Screen->ActiveForm();
  if (!active) return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    // Only other visible forms count; an active form that is itself stay-on-top can still be the
    // owner.
    if (f != active && f->FormStyle() == fsStayOnTop && f->Visible()) return nullptr;
  }
  // HandleAllocated is asked first because reading Handle would create the window as a side
  // effect.
  return active->HandleAllocated() ? active->Handle() : nullptr;
}

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* AOwner) : TForm(AOwner) {}

TfmFilterControlDialog::~TfmFilterControlDialog() = default;

// One record for the whole process, shared by all dialogs of this class; it is not written to
// disk.
TfmFilterControlDialog::TPlacement& TfmFilterControlDialog::LastPlacement() {
  static TPlacement placement;
  return placement;
}

void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Set after the inherited call so that it replaces the parent chosen there. It is read when the
  // window is created, so SetOwnerWindow has to be called before that.
  Params.WndParent = FOwnerWindow;
}

void TfmFilterControlDialog::Initialize(TcxCustomFilterControl* AControl,
                                        const AnsiString& InitialDir) {
  // Not owned: the caller keeps the control alive while the dialog is shown. The handlers use this
  // pointer without a null test.
  FFilterControl = AControl;
  SetFileName(cxFilterControlText(cxSFilterControlDialogNewFile));
  const AnsiString ext = cxFilterControlText(cxSFilterControlDialogFileExt);
  const AnsiString filter = cxFilterControlText(cxSFilterControlDialogFileFilter);
  OpenDialog->SetInitialDir(InitialDir);
  OpenDialog->SetTitle(cxFilterControlText(cxSFilterControlDialogOpenDialogCaption));
  OpenDialog->SetDefaultExt(ext);
  OpenDialog->SetFilter(filter);
  SaveDialog->SetInitialDir(InitialDir);
  SaveDialog->SetTitle(cxFilterControlText(cxSFilterControlDialogSaveDialogCaption));
  SaveDialog->SetDefaultExt(ext);
  SaveDialog->SetFilter(filter);
  btSave->SetCaption(cxFilterControlText(cxSFilterControlDialogActionSaveCaption));
  btOpen->SetCaption(cxFilterControlText(cxSFilterControlDialogActionOpenCaption));
  btApply->SetCaption(cxFilterControlText(cxSFilterControlDialogActionApplyCaption));
  btOk->SetCaption(cxFilterControlText(cxSFilterControlDialogActionOkCaption));
  btCancel->SetCaption(cxFilterControlText(cxSFilterControlDialogActionCancelCaption));
  AControl->SetAlign(alClient);
  AControl->SetParent(this);
  const TPlacement& last = LastPlacement();
  // A -1 in either coordinate means that no position is recorded, and the dialog is centred.
  if (last.Left == -1 || last.Top == -1) {
    SetPosition(poScreenCenter);
  } else {
    // With poDesigned the form keeps the Left and Top set next; poScreenCenter would compute its
    // own when shown.
    SetPosition(poDesigned);
    SetLeft(last.Left);
    SetTop(last.Top);
  }
  // Tested apart from the position; a width or height of 0 or less leaves the designed size.
  if (last.Width > 0) SetWidth(last.Width);
  if (last.Height > 0) SetHeight(last.Height);
}

// Keeps the title and the name proposed by the next save in step, so after opening a file Save
// offers that same file.
void TfmFilterControlDialog::SetFileName(const AnsiString& FileName) {
  SaveDialog->SetFileName(FileName);
  SetCaption(Format(cxFilterControlText(cxSFilterControlDialogCaptionFormat),
                    {cxFilterControlText(cxSFilterControlDialogCaption), FileName}));
}

void TfmFilterControlDialog::acOpenExecute(TObject*) {
  // Drops the name chosen last time, so the open dialog does not propose it again.
  OpenDialog->SetFileName("");
  if (!OpenDialog->Execute()) return;
  // A refused file leaves the rows as they were and the error reaches the user.
  FFilterControl->LoadFromFile(OpenDialog->FileName());
  SetFileName(OpenDialog->FileName());
}

void TfmFilterControlDialog::acSaveExecute(TObject*) {
  if (!SaveDialog->Execute()) return;
  FFilterControl->SaveToFile(SaveDialog->FileName());
  // Reached only when the file was written; if saving throws, the title and the proposed name stay
  // as they were.
  SetFileName(SaveDialog->FileName());
}

// Leaves the modal result alone, so the dialog stays open after applying.
void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // The OK button set the modal result before this handler runs; a filter that failed to apply
  // must not close the dialog as if it had been applied.
  TScopeExit stayOpen([this] { SetModalResult(mrNone); });
  FFilterControl->ApplyFilter();
  // Dismissed only once ApplyFilter has returned. A guard still armed at the end of the handler
  // would turn the mrOk set below back into mrNone.
  stayOpen.Dismiss();
  SetModalResult(mrOk);
}

// Only closes the dialog; a filter already applied with the Apply button is not undone here.
void TfmFilterControlDialog::btCancelClick(TObject*) { SetModalResult(mrCancel); }

void TfmFilterControlDialog::FormKeyPress(TObject*, char& Key) {
  if (Key == char(VK_ESCAPE)) SetModalResult(mrCancel);
}

// Records the bounds whichever way the dialog was closed, so a cancelled dialog is remembered too.
void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  TPlacement& last = LastPlacement();
  last.Left = Left();
  last.Top = Top();
  last.Width = Width();
  last.Height = Height();
}

bool ExecuteFilterControlDialog(TcxCustomFilterControlClass AControlClass,
                                TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                                const AnsiString& InitialDir, TColor AColor,
                                TNotifyEvent AShowHandler, TNotifyEvent AApplyHandler) {
  // Determined before the dialog exists, so the dialog cannot be among the forms examined.
  const HWND ownerWindow = cxFilterDialogOwnerWindow();
  std::unique_ptr<TfmFilterControlDialog> dialog(NewForm<TfmFilterControlDialog>(Application));
  dialog->SetOwnerWindow(ownerWindow);
  // Declared after the dialog, so freed before it (the dialog is its parent).
  std::unique_ptr<TcxCustomFilterControl> control = AControlClass.Create(nullptr);
  if (ALookAndFeel) {
    for (TcxButton* b :
         {dialog->btOpen, dialog->btSave, dialog->btOk, dialog->btCancel, dialog->btApply})
      b->LookAndFeel()->Assign(ALookAndFeel);
    control->LookAndFeel()->Assign(ALookAndFeel);
  }
  // A control class without IcxFilterBuilderLink is still shown, just not linked to the component.
  if (auto* link = dynamic_cast<IcxFilterBuilderLink*>(control.get())) link->LinkTo(ALinkComponent);
  // clDefault means that the caller has no colour of its own, and the control keeps the one it
  // has.
  if (AColor != clDefault) control->SetColor(AColor);
  control->SetOnApplyFilter(AApplyHandler);
  dialog->Initialize(control.get(), InitialDir);
  dialog->SetOnShow(AShowHandler);
  // True only for OK; closing in another way gives false even if Apply was used before.
  return dialog->ShowModal() == mrOk;
}

bool ShowFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                             TColor AColor, const AnsiString& InitialDir, TNotifyEvent AShowHandler,
                             TNotifyEvent AApplyHandler) {
  // The colour and the initial directory change places between the two parameter lists, so take
  // care when editing either.
  return ExecuteFilterControlDialog(TcxCustomFilterControlClass::Of<TcxFilterControl>(),
                                    ALinkComponent, ALookAndFeel, InitialDir, AColor, AShowHandler,
                                    AApplyHandler);
}
