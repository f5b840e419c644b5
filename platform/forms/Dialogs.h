#pragma once
// Message dialogs of this layer: MessageDlg, ShowMessage and MessageBox are own modal forms.
// Tests script the answers: a script sees every dialog (type, caption, text, buttons) and
// returns the modal result; the texts shown are recorded.

#include <functional>
#include <vector>

#include "platform/forms/Controls.h"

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
