#pragma once
// The zoom dialog of the preview: fixed percentages, a typed percentage, page width, whole page,
// two or four pages, or a grid of pages picked with the page chooser. It works on a hidden copy
// of the preview, so that the miniature picture and the result follow the control's own rules;
// only OK after a change carries the choice over to the real preview.
//
// GUI thread only.

#include <memory>

#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSForm.h"

class TButton;
class TGroupBox;
class TLabel;
class TRadioButton;
class TBevel;
class TSpeedButton;
class TImageList;
class TCustomdxPreview;
class TdxPreview;

// True only when the user confirmed a change with OK; then Preview takes the chosen zoom mode,
// page grid and zoom factor.
bool ShowZoomDialog(TCustomdxPreview* Preview);

// The picture of a small page grid shown on the "Many Pages" button and in each page-chooser
// cell (16 x 16).
void dxPSDrawPagesGlyph(TImageList* Images);

class TfmZoom : public TCustomdxPSForm {
  DECLARE_CLASS(TfmZoom, TCustomdxPSForm)
public:
  explicit TfmZoom(TComponent* AOwner);
  ~TfmZoom() override;

  // Copies the preview into the hidden one and notes its owner's size.
  void Initialize(TCustomdxPreview* Preview);
  // Sets the buttons from the hidden preview, clears the modified flag and runs the dialog;
  // true for OK after a change.
  bool Execute();
  // The buttons and the percent box as the hidden preview stands.
  void LoadControls();
  // Carries the hidden preview's choice over to Preview.
  void ApplyTo(TCustomdxPreview* Preview);

  TdxPreview* HiddenPreview() const { return FPreview; }
  bool Modified() const { return FModified; }
  TSize OwnerSize() const { return FOwnerSize; }
  // The percent of Tags 0 to 7.
  static int ZoomOfTag(int Tag);
  // The largest page grid the chooser offers for the hidden preview's size (columns, rows).
  TPoint LargestPageGrid() const;
  // The window picture's rectangle in the page-preview panel.
  TRect PreviewWindowRect() const;

  TGroupBox* gbxZoomTo = nullptr;
  TRadioButton* rbtnZoom[8] = {};
  TRadioButton *rbtnPageWidth = nullptr, *rbtnWholePage = nullptr, *rbtnTwoPages = nullptr,
               *rbtnFourPages = nullptr, *rbtnManyPages = nullptr;
  TSpeedButton* btnManyPages = nullptr;
  TLabel* lblPercent = nullptr;
  TBevel* bvlPercentHolder = nullptr;
  TGroupBox* gbxPreview = nullptr;
  TBevel *bvlPreviewHolder = nullptr, *bvlFontPreviewHolder = nullptr;
  TLabel* stxtFontPreview = nullptr;
  TBevel* bvlFontSeparator = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
  TImageList* ilStub = nullptr;
  TdxPSSpinEdit* sePercent = nullptr;
  TdxPSPaintPanel *pnlPreview = nullptr, *pnlFontPreview = nullptr;

private:
  void ApplyZoom(int Value);
  void rbtnClick(TObject* Sender);
  void btnManyPagesClick(TObject* Sender);
  void lblPercentClick(TObject* Sender);
  void PercentChange(TObject* Sender);
  void PercentExit(TObject* Sender);
  void PercentKeyPress(TObject* Sender, char& Key);
  void PercentButtonClick(TObject* Sender, TdxButtonType ButtonType, TUDBtnType Button);
  void CheckPercentButton(int Value);
  void PaintPreview(TObject* Sender);
  void PaintFontPreview(TObject* Sender);
  void RepaintPanels();

  TdxPreview* FPreview = nullptr; // owned by the dialog, never shown
  bool FModified = false;
  bool FLoading = false;
  int FRepaintLock = 0;
  TSize FOwnerSize{0, 0};
};
