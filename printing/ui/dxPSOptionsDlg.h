#pragma once
// The preview's "Preferences" dialog: margins and their hints, measurement units, the margin
// colour, the zoom step and zooming with the mouse wheel. It edits a small record that the
// preview window fills from its preview control and applies afterwards; the dialog itself never
// touches a preview.
//
// GUI thread only.

#include "platform/gdi/GdiTypes.h"
#include "printing/ui/dxPSForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TLabel;
class TBevel;
class TPageControl;
class TTabSheet;
class TdxPSColorCombo;
class TdxPSSpinEdit;

struct TdxPreviewOptionsDlgData {
  TColor MarginColor = clWindowText;
  // 0 the locale's units, 1 inches, 2 millimetres.
  Byte MeasurementUnits = 0;
  bool ShowMarginHintsWhileDragging = true;
  bool ShowMarginHints = true;
  bool ShowMargins = true;
  bool ZoomOnMouseRoll = false;
  int ZoomStep = 10; // percent
};

// False without a record, for Cancel, and for OK without a change (the record is left as it
// was); true after OK with a change, the record then holding the edited values.
bool RunPreviewOptionsDialog(TdxPreviewOptionsDlgData* Data);

class TdxfmOptions : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmOptions, TCustomdxPSForm)
public:
  explicit TdxfmOptions(TComponent* AOwner);

  // Loads the controls from Data and clears the modified flag.
  void Initialize(const TdxPreviewOptionsDlgData& Data);
  // Shows the dialog modally; true for OK after a change, Data then filled from the controls.
  bool Execute(TdxPreviewOptionsDlgData& Data);
  void SaveTo(TdxPreviewOptionsDlgData& Data);
  bool Modified() const { return FModified; }
  // Zooming with the wheel is offered only where the system reports a wheel.
  void UpdateZoomOnRollEnabled();

  TPageControl* pgctrlMain = nullptr;
  TTabSheet* tshGeneral = nullptr;
  TGroupBox *gbxShow = nullptr, *gbxMeasurementUnits = nullptr, *gbxMarginsColor = nullptr,
            *gbxZoomOpt = nullptr;
  TCheckBox *chbxShowMargins = nullptr, *chbxShowMarginsHints = nullptr,
            *chbxShowMarginsHintsWhileDragging = nullptr, *chbxZoomOnRoll = nullptr;
  TLabel *lblMeasurementUnits = nullptr, *lblMarginsColor = nullptr, *lblZoomStep = nullptr;
  TComboBox* cbxMeasurementUnits = nullptr;
  TBevel *bvlMarginColorHolder = nullptr, *bvlZoomStepHolder = nullptr;
  TdxPSColorCombo* ccbxMarginColor = nullptr;
  TdxPSSpinEdit* seZoomStep = nullptr;
  TButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
  void Changed(TObject* Sender);
  void UnitsLabelClick(TObject* Sender);
  void ColorLabelClick(TObject* Sender);
  void ZoomStepLabelClick(TObject* Sender);

  bool FModified = false;
  bool FInitializing = false;
};
