/*
 * Builds the preview's options dialog in code and moves a TdxPreviewOptionsDlgData record through
 * it. RunPreviewOptionsDialog creates the form; Execute loads the record with Initialize, shows
 * the form and calls SaveTo after OK if something was changed. The controls hold the edited values
 * in between, so the caller's record stays as it was until SaveTo. Changed is the shared handler
 * of the value controls and sets FModified, except while FInitializing marks that the values come
 * from Initialize and not from the user.
 */
#include "printing/ui/dxPSOptionsDlg.h"

#include <memory>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"

IMPLEMENT_CLASS(TdxfmOptions, TCustomdxPSForm)

RESOURCESTRING(sdxOptionsCaption, "Options")
RESOURCESTRING(sdxOptionsGeneralTab, "&General")
RESOURCESTRING(sdxOptionsShow, " &Show ")
RESOURCESTRING(sdxOptionsShowMargins, "&Margins ")
RESOURCESTRING(sdxOptionsShowMarginsHints, "Margins &Hints")
RESOURCESTRING(sdxOptionsShowMarginsHintsWhileDragging, "Margins Hints While &Dragging")
RESOURCESTRING(sdxOptionsMeasurementUnits, "Measurement &Units:")
RESOURCESTRING(sdxOptionsUnitsDefault, "Default")
RESOURCESTRING(sdxOptionsUnitsInches, "Inches")
RESOURCESTRING(sdxOptionsUnitsMillimeters, "Millimeters")
RESOURCESTRING(sdxOptionsMarginsColor, "Margins &Color:")
RESOURCESTRING(sdxOptionsZoomParameters, " Zoom &Parameters ")
RESOURCESTRING(sdxOptionsZoomOnRoll, "&Zoom on roll with IntelliMouse")
RESOURCESTRING(sdxOptionsZoomStep, "Zoom Ste&p:")

using dxpsdlg::Make;
using dxpsdlg::MakeLabel;

TdxfmOptions::TdxfmOptions(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(456);
  SetClientHeight(246);
  SetCaption(LoadResString(&sdxOptionsCaption));

  pgctrlMain = Make<TPageControl>(this, this, "pgctrlMain", 8, 8, 440, 198);
  tshGeneral = new TTabSheet(this);
  tshGeneral->SetName("tshGeneral");
  tshGeneral->SetPageControl(pgctrlMain);
  tshGeneral->SetCaption(LoadResString(&sdxOptionsGeneralTab));
  TWinControl* t = tshGeneral;

  gbxShow = Make<TGroupBox>(t, this, "gbxShow", 8, 6, 202, 94);
  gbxShow->SetCaption(LoadResString(&sdxOptionsShow));
  struct TBox {
    TCheckBox** Box;
    const char* Name;
    const TResStringRec* Caption;
  };
  // The table holds addresses of the form's fields, so the loop both creates a box and stores it
  // in its field. The tops are 20, 44 and 68, and the last box ends at 85, within the group's
  // height of 94.
  const TBox boxes[] = {
      {&chbxShowMargins, "chbxShowMargins", &sdxOptionsShowMargins},
      {&chbxShowMarginsHints, "chbxShowMarginsHints", &sdxOptionsShowMarginsHints},
      {&chbxShowMarginsHintsWhileDragging, "chbxShowMarginsHintsWhileDragging",
       &sdxOptionsShowMarginsHintsWhileDragging}};
  for (int i = 0; i < 3; ++i) {
    *boxes[i].Box = Make<TCheckBox>(gbxShow, this, boxes[i].Name, 10, 20 + i * 24, 184, 17);
    (*boxes[i].Box)->SetCaption(LoadResString(boxes[i].Caption));
  }

  gbxMeasurementUnits = Make<TGroupBox>(t, this, "gbxMeasurementUnits", 218, 6, 206, 46);
  gbxMeasurementUnits->SetCaption("");
  cbxMeasurementUnits =
      Make<TComboBox>(gbxMeasurementUnits, this, "cbxMeasurementUnits", 116, 15, 82, 21);
  cbxMeasurementUnits->SetStyle(csDropDownList);
  // The order is that of the record's MeasurementUnits, 0 to 2, since Initialize and SaveTo use
  // the item index as the value.
  for (const TResStringRec* r :
       {&sdxOptionsUnitsDefault, &sdxOptionsUnitsInches, &sdxOptionsUnitsMillimeters})
    cbxMeasurementUnits->Items()->Add(LoadResString(r));
  lblMeasurementUnits = MakeLabel(gbxMeasurementUnits, this, "lblMeasurementUnits",
                                  LoadResString(&sdxOptionsMeasurementUnits), 8, 19, 106);
  lblMeasurementUnits->SetFocusControl(cbxMeasurementUnits);

  gbxMarginsColor = Make<TGroupBox>(t, this, "gbxMarginsColor", 218, 54, 206, 46);
  gbxMarginsColor->SetCaption("");
  bvlMarginColorHolder =
      Make<TBevel>(gbxMarginsColor, this, "bvlMarginColorHolder", 98, 15, 100, 22);
  // The bevel stays hidden; it gives the colour combo its bounds further down.
  bvlMarginColorHolder->SetVisible(false);
  lblMarginsColor = MakeLabel(gbxMarginsColor, this, "lblMarginsColor",
                              LoadResString(&sdxOptionsMarginsColor), 8, 19, 88);

  gbxZoomOpt = Make<TGroupBox>(t, this, "gbxZoomOpt", 8, 104, 416, 58);
  gbxZoomOpt->SetCaption(LoadResString(&sdxOptionsZoomParameters));
  bvlZoomStepHolder = Make<TBevel>(gbxZoomOpt, this, "bvlZoomStepHolder", 82, 22, 64, 21);
  bvlZoomStepHolder->SetVisible(false);
  lblZoomStep =
      MakeLabel(gbxZoomOpt, this, "lblZoomStep", LoadResString(&sdxOptionsZoomStep), 10, 26, 70);
  chbxZoomOnRoll = Make<TCheckBox>(gbxZoomOpt, this, "chbxZoomOnRoll", 164, 24, 244, 17);
  chbxZoomOnRoll->SetCaption(LoadResString(&sdxOptionsZoomOnRoll));

  dxpsdlg::MakeDialogButtons(this, btnOk, "btnOk", btnCancel, btnHelp);

  // The run-time controls, each at its place-holder's bounds and after it in the tab order.
  const TRect cr = bvlMarginColorHolder->BoundsRect();
  ccbxMarginColor = Make<TdxPSColorCombo>(gbxMarginsColor, this, "ccbxMarginColor", cr.Left, cr.Top,
                                          cr.Width(), cr.Height());
  ccbxMarginColor->SetShowColorName(true);
  ccbxMarginColor->SetColorTypes(TdxColorTypes{ctPure});
  ccbxMarginColor->SetAutoColor(clWindowText);
  ccbxMarginColor->SetShowAutoColor(true);
  ccbxMarginColor->SetShowCustomColor(false);
  lblMarginsColor->SetFocusControl(ccbxMarginColor);
  const TRect sr = bvlZoomStepHolder->BoundsRect();
  seZoomStep =
      Make<TdxPSSpinEdit>(gbxZoomOpt, this, "seZoomStep", sr.Left, sr.Top, sr.Width(), sr.Height());
  seZoomStep->SetMinValue(1);
  seZoomStep->SetMaxValue(20);
  seZoomStep->SetLegendText("%");
  seZoomStep->SetValue(seZoomStep->DefaultValue());
  // The spin edit was created after the check box but stands to its left, so the tab order is set
  // to match the positions.
  seZoomStep->SetTabOrder(0);
  chbxZoomOnRoll->SetTabOrder(1);
  lblZoomStep->SetFocusControl(seZoomStep);

  // The handlers are attached last, so the values set above do not reach Changed while the form is
  // being built.
  for (TCheckBox* b :
       {chbxShowMargins, chbxShowMarginsHints, chbxShowMarginsHintsWhileDragging, chbxZoomOnRoll})
    b->SetOnClick(MakeEvent<&TdxfmOptions::Changed>(this));
  cbxMeasurementUnits->SetOnChange(MakeEvent<&TdxfmOptions::Changed>(this));
  ccbxMarginColor->SetOnChange(MakeEvent<&TdxfmOptions::Changed>(this));
  seZoomStep->SetOnChange(MakeEvent<&TdxfmOptions::Changed>(this));
  lblMeasurementUnits->SetOnClick(MakeEvent<&TdxfmOptions::UnitsLabelClick>(this));
  lblMarginsColor->SetOnClick(MakeEvent<&TdxfmOptions::ColorLabelClick>(this));
  lblZoomStep->SetOnClick(MakeEvent<&TdxfmOptions::ZoomStepLabelClick>(this));
  SetActiveControl(chbxShowMargins);
}

void TdxfmOptions::Initialize(const TdxPreviewOptionsDlgData& Data) {
  FModified = false;
  {
    // Setting a control may raise its change event; while the scope keeps FInitializing set,
    // Changed returns at once and FModified stays false.
    TdxPSLoadingScope initializing(FInitializing);
    chbxShowMargins->SetChecked(Data.ShowMargins);
    chbxShowMarginsHints->SetChecked(Data.ShowMarginHints);
    chbxShowMarginsHintsWhileDragging->SetChecked(Data.ShowMarginHintsWhileDragging);
    chbxZoomOnRoll->SetChecked(Data.ZoomOnMouseRoll);
    // A value above 2 has no item and selects 0, the default units; 7, for instance, shows as
    // Default.
    cbxMeasurementUnits->SetItemIndex(Data.MeasurementUnits <= 2 ? Data.MeasurementUnits : 0);
    ccbxMarginColor->SetColorValue(Data.MarginColor);
    seZoomStep->SetAsInteger(Data.ZoomStep);
  }
  // The buttons end at 456 - 8 = 448, in line with the page control's right edge, and start 8
  // below its bottom at 8 + 198 = 206.
  dxpsdlg::PlaceDialogButtons(this, btnOk, btnCancel, btnHelp, ClientWidth() - 8, 214);
  // Called explicitly because Changed, which also does it, was held off during loading.
  UpdateZoomOnRollEnabled();
}

// Enabling does not alter the check mark, so without a wheel the record's ZoomOnMouseRoll is still
// saved as it was loaded.
void TdxfmOptions::UpdateZoomOnRollEnabled() {
  chbxZoomOnRoll->SetEnabled(GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0);
}

bool TdxfmOptions::Execute(TdxPreviewOptionsDlgData& Data) {
  Initialize(Data);
  // FModified records that a change took place, not that the values differ: a box checked and
  // unchecked again still counts, and the record is written.
  if (ShowModal() != mrOk || !FModified) return false;
  SaveTo(Data);
  return true;
}

void TdxfmOptions::SaveTo(TdxPreviewOptionsDlgData& Data) {
  // With no item selected the index is -1, which as a Byte would become 255; max turns it into 0.
  Data.MeasurementUnits = Byte(std::max(0, cbxMeasurementUnits->ItemIndex()));
  Data.MarginColor = ccbxMarginColor->ColorValue();
  Data.ZoomStep = seZoomStep->AsInteger();
  Data.ShowMargins = chbxShowMargins->Checked();
  Data.ShowMarginHints = chbxShowMarginsHints->Checked();
  Data.ShowMarginHintsWhileDragging = chbxShowMarginsHintsWhileDragging->Checked();
  Data.ZoomOnMouseRoll = chbxZoomOnRoll->Checked();
}

void TdxfmOptions::Changed(TObject*) {
  if (FInitializing) return;
  FModified = true;
  UpdateZoomOnRollEnabled();
}

void TdxfmOptions::UnitsLabelClick(TObject*) {
  // A disabled or hidden combo cannot take the focus, and then the list is not dropped down
  // either.
  if (!cbxMeasurementUnits->CanFocus()) return;
  cbxMeasurementUnits->SetFocus();
  cbxMeasurementUnits->SetDroppedDown(true);
}

void TdxfmOptions::ColorLabelClick(TObject*) {
  if (!ccbxMarginColor->CanFocus()) return;
  ccbxMarginColor->SetFocus();
  ccbxMarginColor->SetDroppedDown(true);
}

void TdxfmOptions::ZoomStepLabelClick(TObject*) {
  if (seZoomStep->CanFocus()) seZoomStep->SetFocus();
}

bool RunPreviewOptionsDialog(TdxPreviewOptionsDlgData* Data) {
  if (!Data) return false;
  // The form lives for this one call; SaveTo has copied the values out before it is destroyed.
  std::unique_ptr<TdxfmOptions> form(NewForm<TdxfmOptions>(nullptr));
  return form->Execute(*Data);
}
