/*
 * Runs the modal windows in which a report link's settings are edited. Execute completes the
 * window, lets Initialize load texts, caption and options from the link, runs the modal loop and
 * derives its answer from the modal result and the modified and applied flags. An edit goes
 * through SetModified, which makes Apply available again; Apply rebuilds the link and sets the
 * applied flag, so that a following OK does not ask the caller for a second rebuild. The standard
 * window adds the button row and a nesting counter that holds back the preview refresh while
 * controls are being filled.
 */
#include "printing/ui/dxPSDsgnWnd.h"

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCore.h"
#include "printing/ui/dxPSDlgLayout_internal.h"

IMPLEMENT_CLASS(TAbstractdxReportLinkDesignWindow, TCustomdxPSForm)
IMPLEMENT_CLASS(TStandarddxReportLinkDesignWindow, TAbstractdxReportLinkDesignWindow)

RESOURCESTRING(sdxDsgnCaption, "Format Report")
RESOURCESTRING(sdxDsgnBtnOK, "OK")
RESOURCESTRING(sdxDsgnBtnCancel, "Cancel")
RESOURCESTRING(sdxDsgnBtnApply, "&Apply")
RESOURCESTRING(sdxDsgnBtnHelp, "&Help")
RESOURCESTRING(sdxDsgnBtnRestoreDefaults, "&Restore Defaults")
RESOURCESTRING(sdxDsgnBtnRestoreOriginal, "Restore &Original")
RESOURCESTRING(sdxDsgnBtnTitleProperties, "Title Properties...")
RESOURCESTRING(sdxDsgnBtnClose, "Close")

// ---------------------------------------------------------------------------------------------
// The abstract designer

bool LinkIsDesigning(const TBasedxReportLink* Link) {
  return Link && Link->ComponentState().Contains(csDesigning);
}

TAbstractdxReportLinkDesignWindow::TAbstractdxReportLinkDesignWindow(TComponent* AOwner)
    : TCustomdxPSForm(AOwner, 0) {
  SetCaption(LoadResString(&sdxDsgnCaption));
}

TAbstractdxReportLinkDesignWindow::~TAbstractdxReportLinkDesignWindow() = default;

TComponent* TAbstractdxReportLinkDesignWindow::Component() const {
  return FReportLink ? FReportLink->Component() : nullptr;
}

void TAbstractdxReportLinkDesignWindow::SetModified(bool Value) {
  FModified = Value;
  // A new change outdates the last Apply, and CanApply needs Modified without Applied. Passing
  // false leaves the applied flag as it was.
  if (Value) FApplied = false;
  UpdateControlsState();
}

void TAbstractdxReportLinkDesignWindow::AfterConstruction() {
  // Execute tests this flag, so that a window already completed does not run this method a second
  // time.
  FConstructed = true;
  TCustomdxPSForm::AfterConstruction();
}

bool TAbstractdxReportLinkDesignWindow::Execute() {
  // A window made through its class reference has not read its layout yet.
  if (!FConstructed) AfterConstruction();
  Initialize();
  const TModalResult result = ShowModal();
  // Change, Apply, OK gives false, because the preview already has the change; Change, Apply,
  // Change, OK gives true, because the second change cleared the applied flag.
  return FReportLink && result == mrOk && FModified && !FApplied;
}

void TAbstractdxReportLinkDesignWindow::Initialize() {
  // Texts come before the link test, so a window without a link still gets them and keeps the
  // caption set in the constructor.
  LoadStrings();
  if (!FReportLink) return;
  AnsiString caption = FReportLink->DesignerCaption();
  if (LinkIsDesigning(FReportLink) && Component()) caption = caption + " : " + Component()->Name();
  SetCaption(caption);
  // A link with context 0 leaves the window's own help context alone.
  if (FReportLink->DesignerHelpContext() != 0) SetHelpContext(FReportLink->DesignerHelpContext());
}

// ---------------------------------------------------------------------------------------------
// The standard designer

namespace {

// The form is both owner and parent: it frees the button, so no button is deleted in this class.
TButton* MakeButton(TStandarddxReportLinkDesignWindow* Form, TNotifyEvent Click) {
  auto* b = new TButton(Form);
  b->SetParent(Form);
  b->SetOnClick(Click);
  return b;
}

} // namespace

TStandarddxReportLinkDesignWindow::TStandarddxReportLinkDesignWindow(TComponent* AOwner)
    : TAbstractdxReportLinkDesignWindow(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  btnOK = MakeButton(this, nullptr);
  btnOK->SetDefault(true);
  // A button with a modal result ends the modal loop by itself, which is why OK and Cancel have no
  // click handler.
  btnOK->SetModalResult(mrOk);
  btnCancel = MakeButton(this, nullptr);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnApply = MakeButton(this, MakeEvent<&TStandarddxReportLinkDesignWindow::ApplyClick>(this));
  // The only named button: the base form wires it to the help.
  btnHelp = MakeButton(this, nullptr);
  btnHelp->SetName("btnHelp");
  btnRestoreOriginal =
      MakeButton(this, MakeEvent<&TStandarddxReportLinkDesignWindow::RestoreOriginalClick>(this));
  btnRestoreDefaults =
      MakeButton(this, MakeEvent<&TStandarddxReportLinkDesignWindow::RestoreDefaultsClick>(this));
  btnTitleProperties =
      MakeButton(this, MakeEvent<&TStandarddxReportLinkDesignWindow::TitlePropertiesClick>(this));
  // Within a constructor this call reaches this class's version only; a derived designer's texts
  // are loaded when Initialize calls LoadStrings again.
  LoadStrings();
  PlaceButtons();
}

TStandarddxReportLinkDesignWindow::~TStandarddxReportLinkDesignWindow() = default;

void TStandarddxReportLinkDesignWindow::Initialize() {
  BeginUpdateControls();
  TScopeExit done([this] {
    // The state is updated before the lock is released, so that the preview refresh started by the
    // release finds the buttons up to date.
    UpdateControlsState();
    EndUpdateControls();
  });
  // The inherited part sets the help context, which ArrangeButtons reads to decide whether Help
  // shows; it has to run first.
  TAbstractdxReportLinkDesignWindow::Initialize();
  ArrangeButtons();
  LoadLinkOptions();
}

void TStandarddxReportLinkDesignWindow::LoadStrings() {
  TAbstractdxReportLinkDesignWindow::LoadStrings();
  btnOK->SetCaption(LoadResString(&sdxDsgnBtnOK));
  // Picking the text by the flag keeps "Close" in place when the strings are loaded again after an
  // Apply.
  btnCancel->SetCaption(LoadResString(FCancelIsClose ? &sdxDsgnBtnClose : &sdxDsgnBtnCancel));
  btnApply->SetCaption(LoadResString(&sdxDsgnBtnApply));
  btnHelp->SetCaption(LoadResString(&sdxDsgnBtnHelp));
  btnRestoreDefaults->SetCaption(LoadResString(&sdxDsgnBtnRestoreDefaults));
  btnRestoreOriginal->SetCaption(LoadResString(&sdxDsgnBtnRestoreOriginal));
  btnTitleProperties->SetCaption(LoadResString(&sdxDsgnBtnTitleProperties));
}

void TStandarddxReportLinkDesignWindow::UpdateControlsState() {
  TAbstractdxReportLinkDesignWindow::UpdateControlsState();
  btnApply->SetEnabled(CanApply());
  btnRestoreOriginal->SetEnabled(ReportLink() && ReportLink()->DataProviderPresent());
}

void TStandarddxReportLinkDesignWindow::BeginUpdateControls() { ++FUpdateCount; }

void TStandarddxReportLinkDesignWindow::EndUpdateControls() {
  // An unmatched call is ignored, so the counter cannot go below 0. With two nested locks the
  // first release goes from 2 to 1 and refreshes nothing; the second reaches 0 and refreshes the
  // preview.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) UpdatePreview();
}

bool TStandarddxReportLinkDesignWindow::CanApply() const {
  TBasedxReportLink* link = ReportLink();
  return link && link->Component() && link->ComponentPrinter() &&
         link->ComponentPrinter()->IsPreviewShown() && Modified() && !Applied();
}

// Needs a link, as it is used without a test: the button is enabled through CanApply, and
// TitlePropertiesClick tests the link itself.
void TStandarddxReportLinkDesignWindow::Apply() {
  try {
    ReportLink()->Reactivate();
  } catch (const Exception&) {
    // The failure is shown here and ends the designer with Cancel; the caller sees it too.
    Application->HandleException(this);
    SetModalResult(mrCancel);
    throw;
  }
  if (!FCancelIsClose) {
    FCancelIsClose = true;
    btnCancel->SetCaption(LoadResString(&sdxDsgnBtnClose));
  }
  // Modified stays true; the applied flag alone disables the button and makes Execute answer false
  // until the next change.
  SetApplied(true);
  UpdateControlsState();
}

void TStandarddxReportLinkDesignWindow::Resize() {
  TAbstractdxReportLinkDesignWindow::Resize();
  // btnOK is null until the constructor has made it; a resize before that has nothing to place.
  if (btnOK) PlaceButtons();
}

void TStandarddxReportLinkDesignWindow::PlaceButtons() {
  // Sizes are given for 96 pixels per inch: at 120, a width of 75 becomes 94 and a height of 23
  // becomes 29.
  auto scale = [](int Value) { return MulDiv(Value, Screen->PixelsPerInch(), 96); };
  const int width = scale(75), wide = scale(115), height = scale(23), gap = scale(4);
  const int right = scale(ShowLayoutGrip() ? 10 : 4);
  const int top = ClientHeight() - scale(6) - height;
  int x = ClientWidth() - right;
  // Places run from the right edge. At 96 pixels per inch, a client width of 400 and no grip, Help
  // starts at 321, Apply at 242, Cancel at 163 and OK at 84; with Help hidden, Apply takes 321 and
  // the others move along.
  TButton* fromRight[] = {btnHelp, btnApply, btnCancel, btnOK};
  for (TButton* b : fromRight) {
    if (b == btnHelp && !b->Visible()) continue;
    x -= width;
    b->SetBounds(x, top, width, height);
    x -= gap;
  }
  btnRestoreOriginal->SetBounds(gap, top, wide, height);
  btnRestoreDefaults->SetBounds(gap + wide + gap, top, wide, height);
  // Never shown together with Restore Original: it shares that place.
  btnTitleProperties->SetBounds(gap, top, wide, height);
}

bool TStandarddxReportLinkDesignWindow::LinkDesigning() const {
  return LinkIsDesigning(ReportLink());
}

void TStandarddxReportLinkDesignWindow::ArrangeButtons() {
  // This platform has no title-bar help button: with a help context the Help button shows.
  btnHelp->SetVisible(HelpContext() != 0);
  // Runs after Help's visibility is set, because PlaceButtons skips a hidden Help button.
  Resize();
  const bool designing = LinkDesigning();
  btnRestoreOriginal->SetVisible(designing);
  btnRestoreDefaults->SetVisible(designing);
  btnTitleProperties->SetVisible(ReportLink() && ReportLink()->CanChangeTitle() && !designing);
  // While designing, the two restore buttons take 0 and 1 and OK follows at 2; otherwise OK has 1,
  // behind Title Properties when that shows.
  const int d = designing ? 1 : 0;
  if (designing) {
    btnRestoreOriginal->SetTabOrder(0);
    btnRestoreDefaults->SetTabOrder(1);
  } else if (btnTitleProperties->Visible()) {
    btnTitleProperties->SetTabOrder(0);
  }
  btnOK->SetTabOrder(d + 1);
  btnCancel->SetTabOrder(d + 2);
  btnApply->SetTabOrder(d + 3);
  btnHelp->SetTabOrder(d + 4);
}

void TStandarddxReportLinkDesignWindow::Restore(bool Original) {
  {
    BeginUpdateControls();
    TScopeExit unlock([this] { EndUpdateControls(); });
    if (ReportLink()) {
      if (Original) ReportLink()->RestoreFromOriginal();
      else ReportLink()->RestoreDefaults();
    }
    LoadLinkOptions();
  }
  // Stands outside the locked block: change handlers do nothing while the options are reloaded, so
  // the change has to be recorded here, after the preview refresh.
  SetModified(true);
}

void TStandarddxReportLinkDesignWindow::ApplyClick(TObject*) { Apply(); }
void TStandarddxReportLinkDesignWindow::RestoreDefaultsClick(TObject*) { Restore(false); }
void TStandarddxReportLinkDesignWindow::RestoreOriginalClick(TObject*) { Restore(true); }

void TStandarddxReportLinkDesignWindow::TitlePropertiesClick(TObject*) {
  // A confirmed title change is applied at once, without asking CanApply.
  if (ReportLink() && ReportLink()->ShowTitlePropertiesDialog()) Apply();
}

// ---------------------------------------------------------------------------------------------

bool ExecuteDesignWindow(TBasedxReportLink* ReportLink) {
  return ReportLink && ReportLink->HasDesignWindow() && ReportLink->DesignReport();
}

void RegisterDesignWindow() { dxPSDialogs().ExecuteDesignWindow = &ExecuteDesignWindow; }
