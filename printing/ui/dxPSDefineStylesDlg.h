#pragma once
// The define-print-styles dialog: the styles of one style manager in a list, with Edit (the
// page set-up of the selected style), Copy or New (a copy of the selected style, or a fresh one
// of the manager's default class for an empty list, kept only when its page set-up is
// confirmed), Reset for a built-in style or Delete for a user's one, and Clear (every style that
// is not built in). Changes go to the manager at once; closing undoes nothing, and the last
// selection becomes the manager's current style. A nested page set-up left with its Preview or
// Print button closes the dialog too and reports which.
//
// GUI thread only.

#include <memory>

#include "platform/forms/StdCtrls.h" // TOwnerDrawState of the owner-drawn lists
#include "printing/ui/dxPSForm.h"

class TButton;
class TLabel;
class TListBox;
class TPopupMenu;
class TMenuItem;
class TBasedxPrintStyle;
class TdxPrintStyleManager;
class TdxStyleListChangedSubscriber;
struct TdxDefinePrintStylesDlgData;

// Without a manager both flags become false and nothing is shown. Answers whether the dialog
// was shown.
bool ExecuteDefinePrintStylesDialog(TdxDefinePrintStylesDlgData& Data);
// Fills the engine's define-styles entry; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterDefinePrintStylesDialog();

// The questions of Delete and Clear go through this hook (a beep and an OK/Cancel warning by
// default); true for OK.
using TdxDefineStylesQuestion = bool (*)(const AnsiString& Text);
void SetDefineStylesQuestionHook(TdxDefineStylesQuestion Hook);

class TdxfmDefinePrintStyles : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmDefinePrintStyles, TCustomdxPSForm)
public:
  explicit TdxfmDefinePrintStyles(TComponent* AOwner);
  ~TdxfmDefinePrintStyles() override;

  // Attaches the manager: its title becomes the caption, its help context the form's.
  void SetStyleManager(TdxPrintStyleManager* Value);
  TdxPrintStyleManager* StyleManager() const { return FManager; }
  // Loads the list, runs the modal loop, then makes the selection the current style.
  void Execute();

  TBasedxPrintStyle* SelectedStyle();
  void LoadList();
  void UpdateButtons();
  void EditStyle();
  void CopyStyle();
  void ResetStyle();
  void ClearStyles();
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }

  TLabel* lblPrintStyles = nullptr;
  TListBox* lbxPrintStyles = nullptr;
  TButton *btnEdit = nullptr, *btnCopy = nullptr, *btnReset = nullptr, *btnClose = nullptr,
          *btnHelp = nullptr;
  TPopupMenu* pmPrintStyles = nullptr;
  TMenuItem *miEdit = nullptr, *miCopy = nullptr, *miReset = nullptr, *miClear = nullptr;

protected:
  void Resize() override;
  void DoShow() override;

private:
  void Layout();
  void StyleListChanged(TObject* Sender);
  void ListClick(TObject* Sender);
  void ListDblClick(TObject* Sender);
  void DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void EditClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void ResetClick(TObject* Sender);
  void ClearClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void UpdateResetCaption();
  void CloseWhenAsked();

  TdxPrintStyleManager* FManager = nullptr;
  std::unique_ptr<TdxStyleListChangedSubscriber> FSubscriber;
  bool FPreviewBtnClicked = false, FPrintBtnClicked = false;
};
