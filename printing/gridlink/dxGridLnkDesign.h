#pragma once
// The designer of the grid report link: the link's option groups on five pages (View,
// Behaviors, Formatting, Preview, Cards) beside a live preview, a small grid of four sample
// cars whose look follows the settings as they change. The button row, the update lock and the
// run protocol are the standard designer's.
//
// Each check box edits one option of its group: its Tag selects the option inside the group,
// and the group's click handler sets it (nothing while the controls are being filled). The
// controls that stand for parts the printed view cannot show are disabled; the warning pane on
// the View page shows the first on-every-page conflict of the settings.
//
// GUI thread only.

#include <memory>

#include "printing/ui/dxPSDsgnWnd.h"

class TBevel;
class TCheckBox;
class TComboBox;
class TImage;
class TLabel;
class TPageControl;
class TPanel;
class TTabSheet;
class TWinControl;
class TdxGridReportLink;
class TdxGridLinkDesignPreview;
class TdxPSColorCombo;
class TdxPSSpinEdit;
class TdxPSWarningPane;

class TdxfmGridReportLinkDesignWindow : public TStandarddxReportLinkDesignWindow {
  DECLARE_CLASS(TdxfmGridReportLinkDesignWindow, TStandarddxReportLinkDesignWindow)
public:
  explicit TdxfmGridReportLinkDesignWindow(TComponent* AOwner);
  ~TdxfmGridReportLinkDesignWindow() override;

  // The designed link; null when none is assigned or it is not a grid link.
  TdxGridReportLink* GetReportLink() const;

  void LoadStrings() override;
  // The base state, then the controls by the parts the printed view has and by the check boxes
  // they depend on, then the warning pane.
  void UpdateControlsState() override;
  // The preview made anew, the Cards page chosen for a card view, every control from the link.
  void LoadLinkOptions() override;
  // The preview grid follows the link's look and feel, font and shown parts.
  void UpdatePreview() override;
  // Selects the page whose index is the active page's tab index.
  virtual void ActivatePage();
  // The warning pane shows the link's on-every-page conflict, or hides without one.
  void UpdateWarningPane();

  int PageCount() const;
  int ActivePageIndex() const;
  // Clamped to the pages there are.
  void SetActivePageIndex(int Value);
  // The preview grid's first level shows the card view (true) or the banded view.
  bool PreviewShowsCardView() const;
  TdxGridLinkDesignPreview* Preview() const { return FPreview.get(); }

  TPageControl* PageControl1 = nullptr;
  TTabSheet *tshView = nullptr, *tshBehaviors = nullptr, *tshFormatting = nullptr,
            *tshPreview = nullptr, *tshCards = nullptr;
  TLabel* lblPreviewWindow = nullptr;
  TPanel* pnlPreview = nullptr;

  // View
  TLabel *lblShow = nullptr, *lblOnEveryPage = nullptr;
  TBevel *bvlShow = nullptr, *bvlOnEveryPage = nullptr;
  TCheckBox *chbxShowCaptions = nullptr, *chbxShowBands = nullptr, *chbxShowHeaders = nullptr,
            *chbxShowFooters = nullptr, *chbxShowGroupFooters = nullptr,
            *chbxShowExpandButtons = nullptr, *chbxShowFilterBar = nullptr;
  TCheckBox *chbxCaptionsOnEveryPage = nullptr, *chbxBandsOnEveryPage = nullptr,
            *chbxHeadersOnEveryPage = nullptr, *chbxFootersOnEveryPage = nullptr,
            *chbxFilterBarOnEveryPage = nullptr;
  // Behaviors
  TLabel *lblSelection = nullptr, *lblExpanding = nullptr, *lblDetails = nullptr;
  TBevel *bvlSelection = nullptr, *bvlExpanding = nullptr, *bvlDetails = nullptr;
  TImage* imgDetails = nullptr;
  TCheckBox *chbxProcessSelection = nullptr, *chbxProcessExactSelection = nullptr,
            *chbxExpandGroupRows = nullptr, *chbxExpandMasterRows = nullptr,
            *chbxStartFromActiveView = nullptr, *chbxOnlyActiveView = nullptr;
  // Formatting
  TLabel *lblLookAndFeel = nullptr, *lblRefinements = nullptr, *lblGridSize = nullptr;
  TBevel *bvlLookAndFeel = nullptr, *bvlRefinements = nullptr, *bvlGridSize = nullptr;
  TComboBox* cbxLookAndFeel = nullptr;
  TCheckBox *chbxTransparentGraphics = nullptr, *chbxDisplayGraphicsAsText = nullptr,
            *chbxFlatCheckMarks = nullptr, *chbxGridAutoWidth = nullptr;
  // Preview
  TLabel *lblPreviewOptions = nullptr, *lblPreviewMaxLineCount = nullptr;
  TBevel* bvlPreviewOptions = nullptr;
  TCheckBox *chbxPreviewVisible = nullptr, *chbxPreviewAutoHeight = nullptr;
  // Cards
  TLabel *lblCardSizes = nullptr, *lblCardSpacing = nullptr, *lblCardSpaceHorz = nullptr,
         *lblCardSpaceVert = nullptr, *lblCardFraming = nullptr, *lblCardShadow = nullptr,
         *lblCardShadowColor = nullptr, *lblCardShadowDepth = nullptr;
  TBevel *bvlCardSizes = nullptr, *bvlCardSpacing = nullptr, *bvlCardFraming = nullptr,
         *bvlCardShadow = nullptr;
  TCheckBox *chbxCardsAutoWidth = nullptr, *chbxCardsKeepSameWidth = nullptr,
            *chbxCardsKeepSameHeight = nullptr, *chbxCardsBorder = nullptr,
            *chbxCardsHorzLines = nullptr, *chbxCardsVertLines = nullptr;

  // The value controls of the Preview and Cards pages, and the View page's warning pane.
  TdxPSSpinEdit* sePreviewMaxLineCount = nullptr;
  TdxPSSpinEdit* seCardSpaceHorz = nullptr;
  TdxPSSpinEdit* seCardSpaceVert = nullptr;
  TdxPSColorCombo* ccbxCardShadowColor = nullptr;
  TdxPSSpinEdit* seCardShadowDepth = nullptr;
  TdxPSWarningPane* wpIncorrectOnEveryPageState = nullptr;

  // The published handlers.
  void OptionsViewClick(TObject* Sender);
  void OptionsOnEveryPageClick(TObject* Sender);
  void OptionsSelectionClick(TObject* Sender);
  void OptionsExpandingClick(TObject* Sender);
  void OptionsRefinementClick(TObject* Sender);
  void chbxGridAutoWidthClick(TObject* Sender);
  void OptionsDetailsClick(TObject* Sender);
  void OptionsCardsClick(TObject* Sender);
  void chbxPreviewVisibleClick(TObject* Sender);
  void chbxPreviewAutoHeightClick(TObject* Sender);
  void cbxLookAndFeelClick(TObject* Sender);
  void PreviewMaxLineCountChanged(TObject* Sender);
  void CardSpaceHorzChanged(TObject* Sender);
  void CardSpaceVertChanged(TObject* Sender);
  void CardShadowColorChanged(TObject* Sender);
  void CardShadowDepthChanged(TObject* Sender);
  void rbCardShadowPositionClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);

private:
  // What the stored description cannot hold: the group pictures drawn, the preview made.
  void CompleteLayout();
  // Moves the group's bevel line to start 10 pixels right of its heading and keep its right end.
  static void PlaceSeparator(TLabel* ALabel, TBevel* ABevel);
  void InitializePreviewGrid();

  std::unique_ptr<TdxGridLinkDesignPreview> FPreview;
};

// The designer's description names these classes, which the form reader must know by name.
// Called once by the library's start-up.
void RegisterGridLinkDesigner();
