#pragma once
// The auto-text entries dialog (TdxfmAutoText): edits the list of auto-text entries a print
// style manager offers to page headers and footers. The user types an entry (with header/footer
// function tokens from the toolbar) and adds it, deletes entries, and sees an entry's left,
// centre and right parts as they will stand on the page. The dialog edits the combo's own copy;
// the caller's list is assigned only on OK.
//
// GUI thread only.

#include <memory>

#include "printing/ui/dxPSForm.h"

class TStringList;
class TButton;
class TComboBox;
class TGroupBox;
class TLabel;
class TPanel;
class TPaintBox;
class TToolBar;
class TCustomImageList;
struct TdxAutoTextDlgData;

// False without entries; true when the dialog closed with OK (the entries are then assigned
// from the dialog's list).
bool ExecuteAutoTextDialog(TdxAutoTextDlgData& Data);
// Fills the engine's auto-text dialog entry; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterAutoTextDialog();

class TdxfmAutoText : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmAutoText, TCustomdxPSForm)
public:
  explicit TdxfmAutoText(TComponent* AOwner);
  ~TdxfmAutoText() override;

  // The combo's items become the entries; Help shows only with a help context.
  void Initialize(const TdxAutoTextDlgData& Data);
  TStrings* Entries() const;
  // Enables Add for a text that is not empty and no item yet (case ignored), Delete for a text
  // that is an item.
  void UpdateControlsState();
  // Inserts the template of standard function Index at the caret of the edit line.
  void InsertFunction(int Index);

  TGroupBox* gbxEntries = nullptr;
  TToolBar* tbrFunctions = nullptr;
  TComboBox* cbxAutoEntries = nullptr;
  TButton *btnAdd = nullptr, *btnDelete = nullptr;
  TLabel* lblPreview = nullptr;
  TPanel* pnlPreview = nullptr;
  TPaintBox* pbxPreview = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

private:
  // The item equal to Text (letter case ignored or not); -1 when none is.
  int ExactIndex(const AnsiString& Text, bool IgnoreCase) const;
  void AddClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void EntriesChange(TObject* Sender);
  void EntriesSelect(TObject* Sender);
  void EntriesEnter(TObject* Sender);
  void EntriesExit(TObject* Sender);
  void EntriesKeyPress(TObject* Sender, char& Key);
  void FunctionClick(TObject* Sender);
  void PreviewPaint(TObject* Sender);

  std::unique_ptr<TStringList> FFunctions;
  std::unique_ptr<TCustomImageList> FImages;
};
