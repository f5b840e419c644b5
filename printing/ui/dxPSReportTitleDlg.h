#pragma once
// The report title dialog (TdxfmReportTitleProperties): a report link's title text, when it is
// printed (mode), its alignment, font, colour or transparency and whether it follows the
// report's scale. It edits a private copy of the title and hands it back only when the user
// confirms with OK after a change; the tab shown last is kept in the registry ("ActivePage"
// under the form's layout key).
//
// GUI thread only.

#include <memory>

#include "printing/ui/dxPSForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TBevel;
class TMemo;
class TPageControl;
class TTabSheet;
class TdxPSColorCombo;
class TdxReportTitle;
struct TdxReportTitleDlgData;

// False without a title; true when the user confirmed a change (the record's title is then
// assigned from the dialog's copy).
bool ExecuteReportTitleDialog(TdxReportTitleDlgData& Data);
// Fills the engine's report-title dialog entry; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterReportTitleDialog();

class TdxfmReportTitleProperties : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmReportTitleProperties, TCustomdxPSForm)
public:
  explicit TdxfmReportTitleProperties(TComponent* AOwner);
  ~TdxfmReportTitleProperties() override;

  // The copy the dialog edits.
  TdxReportTitle* Title() const { return FTitle.get(); }
  // Loads the controls from the copy, shows the remembered tab and runs the modal loop; true
  // for OK after a change (the controls are then written into the copy).
  bool Execute();
  bool Modified() const { return FModified; }

  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;

  TLabel* lblMode = nullptr;
  TComboBox* cbxMode = nullptr;
  TPageControl* pctlMain = nullptr;
  TTabSheet *tshText = nullptr, *tshProperties = nullptr;
  TMemo* memText = nullptr;
  TLabel *lblAlignment = nullptr, *lblTextAlignX = nullptr, *lblTextAlignY = nullptr;
  TBevel* bvlAlignment = nullptr;
  TComboBox *cbxTextAlignX = nullptr, *cbxTextAlignY = nullptr;
  TCheckBox *chbxAdjustOnScale = nullptr, *chbxTransparent = nullptr;
  TLabel* lblColor = nullptr;
  TdxPSColorCombo* ccbxColor = nullptr;
  TEdit* edFont = nullptr;
  TButton *btnFont = nullptr, *btnRestoreDefaults = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void LoadControls();
  void SaveControls();
  void ShowFontInfo();
  void UpdateColorCombo();
  void Changed(TObject* Sender);
  void FontClick(TObject* Sender);
  void RestoreDefaultsClick(TObject* Sender);
  void TextKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  std::unique_ptr<TdxReportTitle> FTitle;
  int FActivePage = 0;
  bool FModified = false, FLoading = false;
};
