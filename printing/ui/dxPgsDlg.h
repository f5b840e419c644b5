#pragma once
// The page set-up dialog: TdxPageSetupDialog, the component a style manager owns and a print
// style borrows, and TdxfmPageSetupDialog, its modal form with the tabs "&Page" (paper, paper
// source, orientation, print order, shading), "&Margins" (margins, header and footer distances,
// centring, the sample page), "&Header\Footer" (texts, functions and auto text, vertical
// alignment, fonts, backgrounds, reversing on even pages) and "&Scaling".
//
// The form edits a private copy of the style; the source style takes the copy back only when
// the form is confirmed (OK, "Print Pre&view..." or "Print...") and something was changed, or
// when the style was just made by its manager. A confirmation without a change answers false:
// the caller has nothing to copy back.
//
// Lengths of the printer page are thousandths of an inch or of a millimetre (the page's
// effective units); the edits show them divided by 1000 with two decimals; the sample pages
// work in tenths of a millimetre. GUI thread only.

#include <memory>

#include "platform/classes/Classes.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSForm.h"
#include "printing/ui/dxPgsDlgMargins.h"

class TCanvas;
class TdxPaperInfo;
class TStringList;
class TCustomImageList;
class TBitmap;
class TLabel;
class TEdit;
class TButton;
class TBitBtn;
class TCheckBox;
class TRadioButton;
class TGroupBox;
class TListBox;
class TComboBox;
class TMemo;
class TPaintBox;
class TPanel;
class TPageControl;
class TTabSheet;
class TToolBar;
class TToolButton;
class TBasedxPrintStyle;
class TdxPrintStyleManager;
class TdxPSSpinEdit;
class TdxPSWarningPane;
class TdxPreview;
class TdxPreviewMargin;
class TdxBackground;
struct TdxPageSetupDlgData;

enum TdxPageSetupDlgButtonKind { psbHelp, psbStyleOptions, psbPreview, psbPrint };
DECLARE_ENUM_TYPEINFO(TdxPageSetupDlgButtonKind, psbHelp, psbStyleOptions, psbPreview, psbPrint)
using TdxPageSetupDlgButtons = Set<TdxPageSetupDlgButtonKind>;
enum TdxPageSetupDlgOption {
  psoCenterOnPage,
  psoMargins,
  psoPageOrder,
  psoShading,
  psoStyleCaption,
  psoHFAutoText,
  psoHFBackground,
  psoHFFont,
  psoHFText,
  psoHFFunctions,
  psoHFMargins,
  psoHFReverse,
  psoHFVertAlignment
};
DECLARE_ENUM_TYPEINFO(TdxPageSetupDlgOption, psoCenterOnPage, psoMargins, psoPageOrder, psoShading,
                      psoStyleCaption, psoHFAutoText, psoHFBackground, psoHFFont, psoHFText,
                      psoHFFunctions, psoHFMargins, psoHFReverse, psoHFVertAlignment)
using TdxPageSetupDlgOptions = Set<TdxPageSetupDlgOption>;
enum TdxHFMode { hfmThreeSections, hfmOneSection };
DECLARE_ENUM_TYPEINFO(TdxHFMode, hfmThreeSections, hfmOneSection)

using TdxCustomDrawPreviewEvent =
    TEvent<void(TBasedxPrintStyle* PrintStyle, TCanvas* Canvas, const TRect& PageRect,
                const TRect& ContentRect, const TRect& HeaderRect, const TRect& FooterRect)>;

TdxPageSetupDlgButtons dxDefaultPageSetupDlgButtons();
TdxPageSetupDlgOptions dxAllPageSetupDlgOptions();

// What one run of the form is given.
struct TdxPageSetupDlgSettings {
  int ActivePageIndex = 0;
  AnsiString Title;
  int HelpContext = 0;
  TdxHFMode HFMode = hfmThreeSections;
  TdxPageSetupDlgButtons ButtonsEnabled = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgButtons ButtonsVisible = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgOptions OptionsEnabled = dxAllPageSetupDlgOptions();
  TdxPageSetupDlgOptions OptionsVisible = dxAllPageSetupDlgOptions();
  TNotifyEvent OnClose;
  TdxCustomDrawPreviewEvent OnCustomDrawPreview;
  TNotifyEvent OnShow;
};

class TdxPageSetupDialog : public TComponent {
  DECLARE_CLASS(TdxPageSetupDialog, TComponent)
public:
  explicit TdxPageSetupDialog(TComponent* AOwner);
  ~TdxPageSetupDialog() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // False at once without a style; otherwise runs the form on it and answers whether the style
  // was confirmed with a change (PreviewBtnClicked and PrintBtnClicked tell which button).
  bool Execute();

  int ActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int Value) { FActivePageIndex = Value; }
  TdxPageSetupDlgButtons ButtonsEnabled() const { return FButtonsEnabled; }
  void SetButtonsEnabled(TdxPageSetupDlgButtons Value) { FButtonsEnabled = Value; }
  TdxPageSetupDlgButtons ButtonsVisible() const { return FButtonsVisible; }
  void SetButtonsVisible(TdxPageSetupDlgButtons Value) { FButtonsVisible = Value; }
  TdxHFMode HFMode() const { return FHFMode; }
  void SetHFMode(TdxHFMode Value) { FHFMode = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TdxPageSetupDlgOptions OptionsEnabled() const { return FOptionsEnabled; }
  void SetOptionsEnabled(TdxPageSetupDlgOptions Value) { FOptionsEnabled = Value; }
  TdxPageSetupDlgOptions OptionsVisible() const { return FOptionsVisible; }
  void SetOptionsVisible(TdxPageSetupDlgOptions Value) { FOptionsVisible = Value; }
  TBasedxPrintStyle* PrintStyle() const { return FPrintStyle; }
  void SetPrintStyle(TBasedxPrintStyle* Value) { FPrintStyle.Set(Value); }
  const AnsiString& Title() const { return FTitle; }
  void SetTitle(const AnsiString& Value) { FTitle = Value; }
  bool IsTitleStored() const;
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }

  // The settings of a run on Style: the caption is Title + ": " + the style's caption when the
  // style has a manager (without the colon for an empty caption); the options button only when
  // an options dialog is registered for the style's class.
  TdxPageSetupDlgSettings MakeSettings(TBasedxPrintStyle* Style) const;

  TNotifyEvent OnClose, OnShow;
  TdxCustomDrawPreviewEvent OnCustomDrawPreview;

private:
  int FActivePageIndex = 0;
  TdxPageSetupDlgButtons FButtonsEnabled = dxDefaultPageSetupDlgButtons();
  TdxPageSetupDlgButtons FButtonsVisible = dxDefaultPageSetupDlgButtons();
  TdxHFMode FHFMode = hfmThreeSections;
  int FHelpContext = 0;
  TdxPageSetupDlgOptions FOptionsEnabled = dxAllPageSetupDlgOptions();
  TdxPageSetupDlgOptions FOptionsVisible = dxAllPageSetupDlgOptions();
  TComponentRef<TBasedxPrintStyle> FPrintStyle{this};
  AnsiString FTitle;
  bool FPreviewBtnClicked = false, FPrintBtnClicked = false;
};

// The engine's entry (dxPSDialogs().ExecutePageSetupDialog): runs the form on the record's
// style with the settings of the record's dialog component (a default one when it has none),
// without the buttons and the name row the record hides. False without a style.
bool ExecutePageSetupDialog(TdxPageSetupDlgData& Data);
// Fills the engine's entries of the page set-up and of the style-options dialogs;
// RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterPageSetupDialog();

// The options dialog registered for a print-style class (the latest registration); null when
// there is none.
void RegisterPrintStyleClass(TClass StyleClass, TClass DialogClass);
void UnregisterPrintStyleClass(TClass StyleClass, TClass DialogClass);
TClass GetPrintStyleOptionsDialogClass(TClass StyleClass);

// The base of a print style's options dialog, registered with RegisterPrintStyleClass: made from
// its class with no owner, given a copy of the style (SetPrintStyle, which loads the controls),
// shown modally; OK with Modified set hands the copy back to the style.
class TdxPSPrintStyleOptionsDialog : public TCustomdxPSForm {
  DECLARE_CLASS(TdxPSPrintStyleOptionsDialog, TCustomdxPSForm)
public:
  // Built in code, without a stored description.
  explicit TdxPSPrintStyleOptionsDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner, 0) {}
  TBasedxPrintStyle* PrintStyle() const { return FPrintStyle; }
  // The copy to edit (not owned); the controls are loaded from it.
  void SetPrintStyle(TBasedxPrintStyle* Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value = true) { FModified = Value; }

protected:
  // Loads the controls from PrintStyle.
  virtual void LoadValues() {}

private:
  TBasedxPrintStyle* FPrintStyle = nullptr;
  bool FModified = false;
};
using TdxPSPrintStyleOptionsDialogClass = TClassRef<TdxPSPrintStyleOptionsDialog, TComponent>;

// The engine's entry (dxPSDialogs().ExecutePrintStyleOptionsDialog): the options dialog of the
// style's class on a copy of Style; the copy is assigned back when the dialog closes with OK and
// a change. False without a registered dialog.
bool ExecutePrintStyleOptionsDialog(TBasedxPrintStyle* Style);

// The form runs its questions through this hook (MessageDlg by default), so that the margin
// questions can be answered by a test: Kind 0 the invalid-margins question (mrYes Fix, mrNo
// Restore Original, mrCancel Close), 1 the printable-area one (mrYes Fix, mrIgnore).
using TdxPageSetupQuestion = TModalResult (*)(int Kind, const AnsiString& Text);
void SetPageSetupQuestionHook(TdxPageSetupQuestion Hook);

class TdxfmPageSetupDialog : public TCustomdxPSForm {
  DECLARE_CLASS(TdxfmPageSetupDialog, TCustomdxPSForm)
public:
  explicit TdxfmPageSetupDialog(TComponent* AOwner);
  ~TdxfmPageSetupDialog() override;

  // Makes the copy of Style and sets every control up for Settings.
  void Initialize(TBasedxPrintStyle* Style, const TdxPageSetupDlgSettings& Settings);
  // LoadValues, then the modal loop; true for mrOK.
  bool Execute();
  void LoadValues();

  TBasedxPrintStyle* EditedStyle() const { return FStyle.get(); }
  bool Modified() const { return FModified; }
  bool PreviewBtnClicked() const { return FPreviewBtnClicked; }
  bool PrintBtnClicked() const { return FPrintBtnClicked; }
  bool MarginsInvalid() const { return FMarginsInvalid; }
  bool MarginsOutside() const { return FMarginsOutside; }
  bool MarginsChanged() const { return FMarginsChanged; }

  // The margin edits as values, and the page they lie on (edit units).
  TdxMarginValues MarginValues() const;
  void SetMarginValues(const TdxMarginValues& V);
  TdxMarginPage MarginPage() const;
  TdxPSSpinEdit* MarginEdit(TdxMarginEdit Edit) const { return FMarginEdits[Edit]; }

  void LoadMargins();
  void UpdateMarginBounds();
  void CheckMargins();
  bool AreMarginsValid(TdxMarginEdit* Offending = nullptr) const;
  bool AreMarginsInPrintableArea(TdxMarginEdit* Offending = nullptr) const;
  void FixInvalidMargins();
  void FixMarginsToPrintableArea();
  void RestoreOriginalMargins();
  void ApplyMargins();
  bool ValidateValues(TWinControl*& Offending);
  bool CloseQuery() override;

  // Controls, by the names of the stored form.
  TEdit* edStyleName = nullptr;
  TButton *btnOptions = nullptr, *btnPrint = nullptr, *btnPreview = nullptr, *btnOK = nullptr,
          *btnCancel = nullptr, *btnHelp = nullptr, *btnFix = nullptr,
          *btnRestoreOriginalMargins = nullptr;
  TPageControl* pgctrlMain = nullptr;
  TTabSheet *tshPage = nullptr, *tshMargins = nullptr, *tshHeaderFooter = nullptr,
            *tshScaling = nullptr;
  TListBox* lbxPaperType = nullptr;
  TComboBox* cbxPaperSource = nullptr;
  TRadioButton *rBtnPortrait = nullptr, *rBtnLandscape = nullptr, *rbtnDownThenOver = nullptr,
               *rbtnOverThenDown = nullptr, *rbtnAdjustTo = nullptr, *rbtnFitTo = nullptr;
  TPaintBox* pbxPageOrder = nullptr;
  TCheckBox *chbxShading = nullptr, *chbxCenterHorz = nullptr, *chbxCenterVert = nullptr,
            *chbxReverseOnEvenPages = nullptr;
  TGroupBox *gbxPaper = nullptr, *gbxOrientation = nullptr, *gbxPrintOrder = nullptr,
            *gbxShading = nullptr, *gbxMargins = nullptr, *gbxFunctions = nullptr,
            *gbxVertAlignment = nullptr;
  TMemo* memHF[6] = {}; // header left, centre, right; footer left, centre, right
  TToolBar *tbPredefined = nullptr, *tbTAVert = nullptr;
  TButton *btnHeaderFont = nullptr, *btnFooterFont = nullptr;
  TBitBtn *btnHeaderBackground = nullptr, *btnFooterBackground = nullptr;
  TEdit *edHeaderFontInfo = nullptr, *edFooterFontInfo = nullptr;
  TdxPSSpinEdit *sePaperWidth = nullptr, *sePaperHeight = nullptr, *seScaleFactor = nullptr,
                *sePagesWide = nullptr, *sePagesTall = nullptr;
  TdxPSSpinEdit* FMarginEdits[6] = {};
  TdxPreview *prvOrientation = nullptr, *prvMargins = nullptr;
  TdxPSWarningPane* wpMargins = nullptr;

protected:
  void DoShow() override;
  void DoHide() override;

private:
  class TLoading;
  void CreateControls();
  void ApplyOptions();
  // The sample's margin lines: shown with the margins group while the margins are valid.
  void ShowSampleMarginLines(bool Valid);
  void SetModified();
  void UpdateControlsState();
  void SetMarginsInvalid(bool Value);
  void SetMarginsOutside(bool Value);
  void UpdateWarningPane();
  void SetPreviewMargin(TdxMarginEdit Edit, double Value);
  void LoadPreviewMargins();
  TdxMarginSides PrinterMinMargins() const;
  bool Inches() const;
  bool ShowInvalidMarginsQuestion();
  TPoint OrientedSize() const;
  // Both sample pages take the page's portrait size (tenths of a millimetre).
  void SetSamplePageSize(TPoint PortraitLoMetric);
  void UpdateCaption();

  void FillPapers();
  void FillPaperSources();
  void SelectPaperOfPage();
  void PaperClick(TObject* Sender);
  void PaperSizeChanged(TObject* Sender);
  void PaperSizeButton(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button);
  void PaperSourceChange(TObject* Sender);
  void DrawPaperItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void OrientationClick(TObject* Sender);
  void RadioDblClick(TObject* Sender);
  void PageOrderClick(TObject* Sender);
  void PageOrderPaint(TObject* Sender);
  void PageOrderDblClick(TObject* Sender);
  void ShadingClick(TObject* Sender);
  void CenterClick(TObject* Sender);
  void MarginChange(TObject* Sender);
  void MarginExit(TObject* Sender);
  void MarginButton(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button);
  void FixClick(TObject* Sender);
  void RestoreClick(TObject* Sender);
  void DrawSample(TObject* Sender, TCanvas* Canvas, const TRect& R, int PageIndex);
  void AfterDragMargin(TObject* Sender, TdxPreviewMargin* Margin);
  void CalcPageCount(TObject* Sender);
  void PageChanging(TObject* Sender, bool& AllowChange);
  void PageChange(TObject* Sender);
  void MemoChange(TObject* Sender);
  void MemoEnter(TObject* Sender);
  void MemoExit(TObject* Sender);
  void MemoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void AlignmentClick(TObject* Sender);
  void FunctionClick(TObject* Sender);
  void AutoTextClick(TObject* Sender);
  void FontClick(TObject* Sender);
  void BackgroundClick(TObject* Sender);
  // The glyph of the background drawn and put on Button.
  void DrawBackgroundGlyph(TdxBackground* Background, TBitBtn* Button);
  void ReverseClick(TObject* Sender);
  void ScaleModeClick(TObject* Sender);
  void ScaleEditChange(TObject* Sender);
  void ScaleEditExit(TObject* Sender);
  void StyleNameChange(TObject* Sender);
  void StyleNameExit(TObject* Sender);
  void OptionsClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PreviewClick(TObject* Sender);
  TMemo* ActiveMemo() const;
  void EnableHFToolbars(bool Value);

  TBasedxPrintStyle* FSourceStyle = nullptr;
  std::unique_ptr<TBasedxPrintStyle> FStyle;
  // The page's own standard paper when the printer does not list it (a queue without a paper
  // list offers only its custom size); an item of the paper list.
  std::unique_ptr<TdxPaperInfo> FPagePaper;
  TdxPrintStyleManager* FManager = nullptr;
  TdxPageSetupDlgSettings FSettings;
  std::unique_ptr<TStringList> FFunctions;
  std::unique_ptr<TCustomImageList> FFunctionImages;
  std::unique_ptr<TBitmap> FHeaderGlyph, FFooterGlyph;
  TPanel* FStyleRow = nullptr;
  TMemo* FLastMemo = nullptr;
  bool FLoading = false, FModified = false, FPaperSync = false, FMarginsChanged = false,
       FCheckRunning = false, FMarginsInvalid = false, FMarginsOutside = false,
       FPreviewBtnClicked = false, FPrintBtnClicked = false;
};
