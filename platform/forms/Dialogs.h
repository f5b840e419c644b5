#pragma once
// Dialogs of this layer: MessageDlg, ShowMessage and MessageBox, the file dialogs and the font
// and colour dialogs are own modal forms. Tests script the answers: a script sees every message,
// font and colour dialog (type, caption, text, buttons, and the font or colour dialog itself,
// whose values it may set as the user would) and returns the modal result; the file dialogs
// have a script of their own that chooses the name. What was shown is recorded.

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"

class TStrings;
class TStringList;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
DECLARE_ENUM_TYPEINFO(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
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
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// A caption that replaces a message dialog button's own ("&Fix" on the Yes button).
struct TMsgDlgButtonCaption {
  TMsgDlgBtn Button;
  AnsiString Caption;
};
using TMsgDlgButtonCaptions = std::vector<TMsgDlgButtonCaption>;

struct TDialogRequest {
  TMsgDlgType DlgType = mtCustom;
  AnsiString Caption;
  AnsiString Text;
  TMsgDlgButtons Buttons;
  TMsgDlgButtonCaptions ButtonCaptions; // the buttons not named keep their own captions
  // What the button reads ("&Yes", or the caption given for it).
  AnsiString ButtonCaption(TMsgDlgBtn Button) const;
  // The font or colour dialog being run (its Font or Color are the user's choice when the
  // script answers mrOk; answering mrNone shows the own form instead); null for message dialogs.
  TComponent* Dialog = nullptr;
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
// The buttons read the captions given for them (the others their own) and are made wide enough
// for them; the modal results stay the buttons' own (mrYes for the Yes button).
TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        const TMsgDlgButtonCaptions& Captions, int HelpCtx = 0);
void ShowMessage(const AnsiString& Msg);
// MB_OK ... MB_YESNO with icons; answers IDOK, IDCANCEL, IDYES, IDNO ...
int MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags);

// ---------------------------------------------------------------------------------------------
// File dialogs. Execute asks for a file name (a script in tests, else an own modal form), adds
// DefaultExt to a name without extension, refuses a missing file under ofFileMustExist and,
// for saving under ofOverwritePrompt, asks before an existing file is replaced.
enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing
};
DECLARE_ENUM_TYPEINFO(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir,
                      ofShowHelp, ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent,
                      ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
                      ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
                      ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing)
using TOpenOptions = Set<TOpenOption>;

class TOpenDialog;
class TForm;
class TEdit;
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
  // The own dialog form was built (the name in NameEdit): descendants add to it before it shows.
  virtual void PrepareForm(TForm* Form, TEdit* NameEdit) { (void)Form, (void)NameEdit; }

private:
  AnsiString FFileName, FFilter, FDefaultExt, FInitialDir, FTitle;
  int FFilterIndex = 1;
  TOpenOptions FOptions = {ofHideReadOnly, ofEnableSizing};
  std::unique_ptr<TStringList> FFiles;
};

class TSaveDialog : public TOpenDialog {
  DECLARE_CLASS(TSaveDialog, TOpenDialog)
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool IsSaveDialog() const override { return true; }
};

// ---------------------------------------------------------------------------------------------
// The font dialog: Execute shows Font (face, style, size, and with fdEffects underline,
// strike-out and colour) and on OK leaves the choice in Font. Faces: the screen's (fdScreen),
// the faces the drawing layer realises for printing (fdPrinter), or both. Under fdLimitSize a
// size outside MinFontSize..MaxFontSize is refused with a warning.
enum TFontDialogOption {
  fdAnsiOnly,
  fdTrueTypeOnly,
  fdEffects,
  fdFixedPitchOnly,
  fdForceFontExist,
  fdNoFaceSel,
  fdNoOEMFonts,
  fdNoSimulations,
  fdNoSizeSel,
  fdNoStyleSel,
  fdNoVectorFonts,
  fdShowHelp,
  fdWysiwyg,
  fdLimitSize,
  fdScalableOnly,
  fdApplyButton
};
DECLARE_ENUM_TYPEINFO(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly,
                      fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel,
                      fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
                      fdScalableOnly, fdApplyButton)
using TFontDialogOptions = Set<TFontDialogOption>;
enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
DECLARE_ENUM_TYPEINFO(TFontDialogDevice, fdScreen, fdPrinter, fdBoth)
// The Apply button was pressed: the dialog's Font holds the choice so far; Wnd is the dialog.
using TFDApplyEvent = TEvent<void(TObject* Sender, HWND Wnd)>;

class TFontDialog : public TComponent {
  DECLARE_CLASS(TFontDialog, TComponent)
public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFontDialogDevice Device() const { return FDevice; }
  void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int Value) { FMinFontSize = Value; }
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int Value) { FMaxFontSize = Value; }
  TFDApplyEvent OnApply() const { return FOnApply; }
  void SetOnApply(TFDApplyEvent Value) { FOnApply = Value; }
  // The face names the dialog offers for Device (sorted, each once).
  void GetFaceNames(TStrings* Names) const;
  // Whether Size is one the options allow (always, without fdLimitSize).
  bool SizeAllowed(int Size) const;
  virtual bool Execute();
  // Runs OnApply (the dialog form's Apply button).
  void DoApply(HWND Wnd);

private:
  std::unique_ptr<TFont> FFont;
  TFontDialogDevice FDevice = fdScreen;
  TFontDialogOptions FOptions = {fdEffects};
  int FMinFontSize = 0, FMaxFontSize = 0;
  TFDApplyEvent FOnApply;
};

// ---------------------------------------------------------------------------------------------
// The colour dialog: 48 basic colours, 16 custom colours and, opened fully, the colour as red,
// green, blue and as hue, saturation, luminosity. CustomColors holds the custom cells as
// "ColorA=RRGGBB" .. "ColorP=RRGGBB" (hexadecimal red, green, blue); lines with another name or
// a value that is no such colour are ignored (the cell stays white). On OK, Color is the chosen
// colour and CustomColors is written back with all 16 cells.
enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
DECLARE_ENUM_TYPEINFO(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor,
                      cdAnyColor)
using TColorDialogOptions = Set<TColorDialogOption>;
constexpr int MaxCustomColors = 16;

class TColorDialog : public TComponent {
  DECLARE_CLASS(TColorDialog, TComponent)
public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* CustomColors() const;
  void SetCustomColors(TStrings* Value);
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }
  // The 16 custom cells as CustomColors describes them (white where nothing valid is given).
  void GetCustomCells(TColor* Cells) const;
  // Writes the 16 cells back as ColorA=RRGGBB .. ColorP=RRGGBB.
  void SetCustomCells(const TColor* Cells);
  virtual bool Execute();

private:
  TColor FColor = clBlack;
  std::unique_ptr<TStringList> FCustomColors;
  TColorDialogOptions FOptions;
};

// The 48 basic colours of the colour dialog, row by row (8 to a row).
extern const TColor BasicDialogColors[48];
// Hue, luminosity and saturation on the 0..240 scale of the colour dialog, and back.
void ColorRGBToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation);
TColor ColorHLSToRGB(Word Hue, Word Luminance, Word Saturation);
