#pragma once
// The format dialogs of headers and footers: the date and time formats (TdxfmDateTimeFormats)
// and the page-number format with the first page's number (TdxfmPageNumberFormat). Each edits
// copies of what its record holds; the entry function writes the choice back only when the user
// confirmed with OK after a change, and answers false otherwise (nothing to copy back).
//
// GUI thread only.

#include <memory>

#include "printing/ui/dxPSForm.h"

class TStringList;
class TLabel;
class TButton;
class TCheckBox;
class TRadioButton;
class TGroupBox;
class TListBox;
class TComboBox;
class TBevel;
class TdxPSValueEdit;
struct TdxDateTimeFormatDlgData;
struct TdxPageNumberFormatDlgData;

// False without a dialog when a format list is missing or an index lies outside its list.
bool ExecuteDateTimeFormatsDialog(TdxDateTimeFormatDlgData& Data);
// False without a dialog when the format list is missing.
bool ExecutePageNumberFormatDialog(TdxPageNumberFormatDlgData& Data);
// Fills both entries of the engine's dialog registration; RegisterPrintingDialogs
// (dxPSRegister.h) calls it.
void RegisterFormatDialogs();

class TdxfmDateTimeFormats : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmDateTimeFormats, TCustomdxPSForm)
public:
  explicit TdxfmDateTimeFormats(TComponent* AOwner);
  ~TdxfmDateTimeFormats() override;

  // Takes copies of the record's lists and choices.
  void Initialize(const TdxDateTimeFormatDlgData& Data);
  // Fills the controls, runs the modal loop; true for OK after a change.
  bool Execute();
  void Fill();

  int DateFormatIndex() const { return FDateIndex; }
  int TimeFormatIndex() const { return FTimeIndex; }
  bool AutoUpdate() const { return FAutoUpdate; }
  bool SetAsDefault() const { return FSetAsDefault; }
  bool Modified() const { return FModified; }

  TGroupBox* gbxFormats = nullptr;
  TLabel *lblAvailableDateFormats = nullptr, *lblAvailableTimeFormats = nullptr;
  TListBox *lbxDateFormats = nullptr, *lbxTimeFormats = nullptr;
  TCheckBox* chbxAutoUpdate = nullptr;
  TButton *btnDefault = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
  void UpdateDefaultButton();
  void SetModified();
  void DateClick(TObject* Sender);
  void TimeClick(TObject* Sender);
  void ListDblClick(TObject* Sender);
  void AutoUpdateClick(TObject* Sender);
  void DefaultClick(TObject* Sender);

  std::unique_ptr<TStringList> FDateFormats, FTimeFormats;
  int FDateIndex = -1, FTimeIndex = -1;
  bool FAutoUpdate = false, FSetAsDefault = false, FModified = false, FFilling = false;
};

class TdxfmPageNumberFormat : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmPageNumberFormat, TCustomdxPSForm)
public:
  explicit TdxfmPageNumberFormat(TComponent* AOwner);
  ~TdxfmPageNumberFormat() override;

  void Initialize(const TdxPageNumberFormatDlgData& Data);
  bool Execute();
  void Fill();

  int PageNumberFormat() const { return FFormat; }
  bool ContinuePageIndexes() const { return FContinue; }
  int StartPageIndex() const { return FStartIndex; }
  bool SetAsDefault() const { return FSetAsDefault; }
  bool Modified() const { return FModified; }
  // Continuing from the previous section, or starting at the number in the value box.
  void SetContinuePageIndexes(bool Value);

  TLabel* lblPageNumberFormat = nullptr;
  TComboBox* cbxPageNumberingFormat = nullptr;
  TLabel* lblPageNumbering = nullptr;
  TBevel* bvlPageNumbering = nullptr;
  TRadioButton *rbtnContinueFromPrevSection = nullptr, *rbtnStartAt = nullptr;
  TdxPSValueEdit* sedStartAt = nullptr;
  TButton *btnDefault = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
  void SetModified();
  void FormatChange(TObject* Sender);
  void StartAtChange(TObject* Sender);
  void StartAtExit(TObject* Sender);
  void StartAtClick(TObject* Sender);
  void ContinueClick(TObject* Sender);
  void DefaultClick(TObject* Sender);
  void FormatLabelClick(TObject* Sender);

  std::unique_ptr<TStringList> FFormats;
  int FFormat = 0, FStartIndex = 1;
  bool FCanContinue = false, FContinue = false, FSetAsDefault = false, FModified = false,
       FFilling = false;
};
