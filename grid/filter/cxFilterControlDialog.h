#pragma once
// The "Filter builder" window: a filter builder control over the whole client area, linked to a
// filterable component, with Open, Save As, OK, Cancel and Apply. Open and Save As go through
// the platform's file dialogs and the control's filter files; Apply and OK apply the rows to the
// linked component. The window's last place and size are kept for the next opening in the
// process.
//
// A failed open, save or apply leaves the dialog open with its rows as they were; the error
// reaches the user. OK closes the dialog only after the filter was applied.
//
// The classes are the GUI thread's.

#include "grid/filter/cxFilterControlView.h"
#include "platform/forms/Forms.h"

class TPanel;
class TOpenDialog;
class TSaveDialog;
class TcxButton;
class TcxLookAndFeel;

using TcxCustomFilterControlClass = TClassRef<TcxCustomFilterControl, TComponent>;

class TfmFilterControlDialog : public TForm {
  DECLARE_CLASS(TfmFilterControlDialog, TForm)
public:
  // Reads the form's stored description when built through NewForm.
  explicit TfmFilterControlDialog(TComponent* AOwner);
  ~TfmFilterControlDialog() override;

  // The hosted control (not owned; the caller of ExecuteFilterControlDialog frees it).
  TcxCustomFilterControl* FilterControl() const { return FFilterControl; }
  // Hosts AControl over the client area, sets the file dialogs and the captions up, and places
  // the window where it was last closed (centred the first time).
  void Initialize(TcxCustomFilterControl* AControl, const AnsiString& InitialDir);
  // The save dialog proposes FileName; the caption reads "Filter builder - [FileName]".
  void SetFileName(const AnsiString& FileName);
  // The window that owns the dialog's window; null: none.
  void SetOwnerWindow(HWND Value) { FOwnerWindow = Value; }

  // The form's handlers, bound by name from its description.
  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOkExecute(TObject* Sender);
  void btCancelClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyPress(TObject* Sender, char& Key);

  TPanel* pnlBottom = nullptr;
  TPanel* pnlBottomRight = nullptr;
  TcxButton* btOpen = nullptr;
  TcxButton* btSave = nullptr;
  TcxButton* btOk = nullptr;
  TcxButton* btCancel = nullptr;
  TcxButton* btApply = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  // Where the dialog was when last closed in this process (-1 until then).
  struct TPlacement {
    int Left = -1, Top = -1, Width = -1, Height = -1;
  };
  static TPlacement& LastPlacement();

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  TcxCustomFilterControl* FFilterControl = nullptr;
  HWND FOwnerWindow = nullptr;
};

// The window to own the filter dialogs: the active form's, unless another form stays on top
// (which would then hide the dialog behind itself); null then or without an active form.
HWND cxFilterDialogOwnerWindow();

// Shows the builder dialog with a control of AControlClass linked to ALinkComponent; the look
// and feel (when given) goes to the buttons and the control, AColor (unless clDefault) to the
// control, AShowHandler to the dialog's OnShow and AApplyHandler to the control's
// OnApplyFilter. True when the dialog was closed with OK.
bool ExecuteFilterControlDialog(TcxCustomFilterControlClass AControlClass,
                                TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                                const AnsiString& InitialDir, TColor AColor,
                                TNotifyEvent AShowHandler, TNotifyEvent AApplyHandler);
// The same with a TcxFilterControl.
bool ShowFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel,
                             TColor AColor = clDefault, const AnsiString& InitialDir = "",
                             TNotifyEvent AShowHandler = TNotifyEvent(),
                             TNotifyEvent AApplyHandler = TNotifyEvent());
