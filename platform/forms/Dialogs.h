#pragma once
// Message dialogs of this layer: MessageDlg, ShowMessage and MessageBox are own modal forms.
// Tests script the answers: a script sees every dialog (type, caption, text, buttons) and
// returns the modal result; the texts shown are recorded.

#include <functional>
#include <vector>

#include "platform/forms/Controls.h"

class TStrings;
class TStringList;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
DECLARE_ENUM_TYPEINFO(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                  mbYesToAll, mbHelp };
DECLARE_ENUM_TYPEINFO(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
                      mbNoToAll, mbYesToAll, mbHelp)
using TMsgDlgButtons = Set<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// MessageBox flags and answers (Windows values).
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
              IDNO = 7;

struct TDialogRequest {
  TMsgDlgType DlgType = mtCustom;
  AnsiString Caption;
  AnsiString Text;
  TMsgDlgButtons Buttons;
};
// Returns the modal result the dialog ends with (mr*). Null: the real dialog shows.
using TDialogScript = std::function<TModalResult(const TDialogRequest& Request)>;
void SetDialogScript(TDialogScript Script);
// Every dialog shown since the last call, scripted or not.
std::vector<TDialogRequest> TakeShownDialogs();

TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int HelpCtx = 0);
TModalResult MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           int HelpCtx, int X, int Y);
void ShowMessage(const AnsiString& Msg);
// MB_OK ... MB_YESNO with icons; answers IDOK, IDCANCEL, IDYES, IDNO ...
int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);

// ---------------------------------------------------------------------------------------------
// File dialogs. Execute asks for a file name (a script in tests, else an own modal form), adds
// DefaultExt to a name without extension, refuses a missing file under ofFileMustExist and,
// for saving under ofOverwritePrompt, asks before an existing file is replaced.
enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
                   ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist,
                   ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
                   ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
                   ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing };
DECLARE_ENUM_TYPEINFO(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir,
                      ofShowHelp, ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent,
                      ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
                      ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
                      ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,
                      ofEnableSizing)
using TOpenOptions = Set<TOpenOption>;

class TOpenDialog;
// Chooses the file (FileName holds the dialog's current name on entry); false: cancelled.
using TFileDialogScript = std::function<bool(TOpenDialog* Dialog, AnsiString& FileName)>;
void SetFileDialogScript(TFileDialogScript Script);

class TOpenDialog : public TComponent {
  DECLARE_CLASS(TOpenDialog, TComponent)
public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  const AnsiString& FileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value) { FFileName = Value; }
  const AnsiString& Filter() const { return FFilter; }
  void SetFilter(const AnsiString& Value) { FFilter = Value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const AnsiString& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const AnsiString& Value) { FDefaultExt = Value; }
  const AnsiString& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const AnsiString& Value) { FInitialDir = Value; }
  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  TStrings* Files() const;
  virtual bool Execute();
  virtual bool IsSaveDialog() const { return false; }

private:
  AnsiString FFileName, FFilter, FDefaultExt, FInitialDir, FTitle;
  int FFilterIndex = 1;
  TOpenOptions FOptions = {ofHideReadOnly, ofEnableSizing};
  TStringList* FFiles;
};

class TSaveDialog : public TOpenDialog {
  DECLARE_CLASS(TSaveDialog, TOpenDialog)
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool IsSaveDialog() const override { return true; }
};
