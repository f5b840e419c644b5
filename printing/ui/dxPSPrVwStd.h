#pragma once
// The standard preview form: the preview window with a main menu, a toolbar holding a zoom box
// and a page number box, the preview's popup menu, the toolbar's popup menu and the print-styles
// drop-down. Every command goes to the preview window's operations; the form keeps its controls
// enabled, checked and shown as the window's state allows, sizes the toolbar (small or large
// buttons, flat or not) and stores those two choices ("FlatCtrls", "LargeBtns") beside the
// window's own values.
//
// The class registers itself as the component printer's preview window class when the program
// starts and takes the registration back when it ends.
//
// GUI thread only.

#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSPrVw.h"

class TToolBar;
class TToolButton;
class TMainMenu;
class TPopupMenu;
class TMenuItem;
class TImageList;
class TTimer;
class TdxZoomFactorComboEdit;

class TdxfmStdPreview : public TCustomdxPSPreviewWindow {
  DECLARE_CLASS(TdxfmStdPreview, TCustomdxPSPreviewWindow)
public:
  explicit TdxfmStdPreview(TComponent* AOwner);
  void AfterConstruction() override;

  bool FlatButtons() const { return FFlatButtons; }
  void SetFlatButtons(bool Value);
  bool LargeButtons() const { return FLargeButtons; }
  void SetLargeButtons(bool Value);

  void UpdateControls() override;
  void ApplyPageSetup() override;
  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;

  // --- handlers
  void DesignClick(TObject* Sender);
  void PrintClick(TObject* Sender);
  void PageSetupClick(TObject* Sender);
  void PageBackgroundClick(TObject* Sender);
  void ShrinkToPageWidthClick(TObject* Sender);
  void ZoomClick(TObject* Sender);
  void tbMultiplePagesClick(TObject* Sender);
  void GoToPageClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void CloseClick(TObject* Sender);
  void OptionsClick(TObject* Sender);
  void miZoomSetupClick(TObject* Sender);
  void miFormatAutoTextClick(TObject* Sender);
  void miFormatDateTimeClick(TObject* Sender);
  void miFormatPageNumberingClick(TObject* Sender);
  void miFormatShowHideEmptyPagesClick(TObject* Sender);
  void miViewPageHeadersClick(TObject* Sender);
  void miViewPageFootersClick(TObject* Sender);
  void miViewMarginsClick(TObject* Sender);
  void miViewMarginBarClick(TObject* Sender);
  void miViewStatusBarClick(TObject* Sender);
  void pmiFlatBtnsClick(TObject* Sender);
  void pmiLargeBtnsClick(TObject* Sender);
  void pmToolBarPopup(TObject* Sender);
  void pmPreviewPopup(TObject* Sender);
  void pmPrintStylesPopup(TObject* Sender);
  void cbxPredefinedZoomClick(TObject* Sender);
  void cbxPredefinedZoomCloseUp(TObject* Sender, bool Accept);
  void cbxPredefinedZoomExit(TObject* Sender);
  void cbxPredefinedZoomKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void seActivePageExit(TObject* Sender);
  void seKeyPress(TObject* Sender, char& Key);
  void seActivePageButtonClick(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button);
  void pnlZoomCbxResize(TObject* Sender);
  void pnlCurrentPageResize(TObject* Sender);
  void Timer1Timer(TObject* Sender);

  // --- the form's controls
  TMainMenu* MainMenu1 = nullptr;
  TToolBar* ToolBar = nullptr;
  TImageList *ilToolBarSmall = nullptr, *ilToolBarSmallDisabled = nullptr,
             *ilToolBarLarge = nullptr, *ilToolBarLargeDisabled = nullptr, *ilStub = nullptr;
  TTimer* Timer1 = nullptr;
  TPanel *pnlZoomCbx = nullptr, *pnlCurrentPage = nullptr;
  TdxZoomFactorComboEdit* cbxPredefinedZoom = nullptr;
  TdxPSSpinEdit* seActivePage = nullptr;
  TToolButton *tbReportDesigner = nullptr, *tbSeparator1 = nullptr, *tbPrint = nullptr,
              *tbPrintDialog = nullptr, *tbPageSetup = nullptr, *tbSeparator2 = nullptr,
              *tbPageBackground = nullptr, *tbShrinkToPageWidth = nullptr, *tbSeparator3 = nullptr,
              *tbPercent100 = nullptr, *tbPageWidth = nullptr, *tbOnePage = nullptr,
              *tbTwoPage = nullptr, *tbFourPage = nullptr, *tbMultiplePages = nullptr,
              *tbWidenToSourceWidth = nullptr, *tbGotoFirstPage = nullptr,
              *tbGotoPrevPage = nullptr, *tbGotoNextPage = nullptr, *tbGotoLastPage = nullptr,
              *tbSeparator8 = nullptr, *tbHelp = nullptr, *tbClose = nullptr;
  TMenuItem *miFile = nullptr, *miFileDesign = nullptr, *miLine2 = nullptr, *miFilePrint = nullptr,
            *miFilePageSetup = nullptr, *miFilePrintStyles = nullptr, *miLine3 = nullptr,
            *miFilePreferences = nullptr, *miLine1 = nullptr, *miFileExit = nullptr;
  TMenuItem *miEdit = nullptr, *miEditFind = nullptr, *miEditFindNext = nullptr,
            *miEditReplace = nullptr;
  TMenuItem *miView = nullptr, *miViewMargins = nullptr, *miViewFlatTBtns = nullptr,
            *miViewLargeTBtns = nullptr, *miViewToolBar = nullptr, *miViewMarginBar = nullptr,
            *miViewStatusBar = nullptr, *miViewZoom = nullptr, *miZoomPercent100 = nullptr,
            *miZoomPageWidth = nullptr, *miZoomWholePage = nullptr, *miZoomTwoPages = nullptr,
            *miZoomFourPages = nullptr, *miZoomWidenToSourceWidth = nullptr, *miZoomSetup = nullptr,
            *miViewPageHeaders = nullptr, *miViewPageFooters = nullptr;
  TMenuItem *miFormat = nullptr, *miFormatAutoText = nullptr, *miFormatDateTime = nullptr,
            *miFormatPageNumbering = nullptr, *miFormatShowHideEmptyPages = nullptr,
            *miFormatShrinkToPageWidth = nullptr, *miLine9 = nullptr, *miLine13 = nullptr,
            *miFormatPageBackground = nullptr;
  TMenuItem *miGoToPage = nullptr, *miGoToFirstPage = nullptr, *miGoToPrevPage = nullptr,
            *miGoToNextPage = nullptr, *miGoToLastPage = nullptr;
  TMenuItem *miHelp = nullptr, *miHelpTopics = nullptr, *miHelpAbout = nullptr;
  TPopupMenu *pmPreview = nullptr, *pmToolBar = nullptr, *pmPrintStyles = nullptr,
             *pmDesigners = nullptr;
  TMenuItem *pmiReportDesign = nullptr, *miLine11 = nullptr, *pmiPageSetup = nullptr,
            *pmiFilePrintStyles = nullptr, *pmiReportShrinkToPageWidth = nullptr,
            *pmiZoom = nullptr, *pmiZoomPercent100 = nullptr, *pmiZoomPageWidth = nullptr,
            *pmiZoomWholePage = nullptr, *pmiZoomTwoPages = nullptr, *pmiZoomFourPages = nullptr,
            *pmiZoomWidenToSourceWidth = nullptr, *pmiGoToFirstPage = nullptr,
            *pmiGoToPrevPage = nullptr, *pmiGoToNextPage = nullptr, *pmiGoToLastPage = nullptr,
            *pmiFlatBtns = nullptr, *pmiLargeBtns = nullptr;

protected:
  void CreateControls() override;
  void LoadStrings() override;
  void StyleListChanged(TObject* Sender) override;
  void AfterPrintReport(bool ShowDialog) override;
  void DoZoomFactorChanged() override;
  void DoZoomModeChanged() override;
  void Activate() override;
  void DoShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The File menu's print styles check the current style when they open.
  void Dispatch(TMessage& Message) override;

private:
  void ApplyButtonSize();
  void ShowZoomText();
  void SetPrintButtonHint();
  void CheckCurrentStyle(TMenuItem* Root);

  bool FFlatButtons = true, FLargeButtons = false;
  bool FPageSetupDropDown = true;
};

// The standard preview's pictures (0 to 18) drawn into Images at Size pixels, greyed for
// Disabled.
void dxPSDrawPreviewGlyphs(TImageList* Images, int Size, bool Disabled);
