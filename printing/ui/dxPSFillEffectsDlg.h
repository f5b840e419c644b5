#pragma once
// The fill-effects dialog (TdxFEFDialog): a page background beyond plain colours: one of 24
// textures (or a texture of the user's own), one of 48 two-colour patterns in a chosen
// foreground and background colour, or a picture (a bitmap or metafile from a file or the
// clipboard) centred, stretched, tiled or proportionally stretched. It edits a working copy;
// OK writes the choice into the caller's background, and Apply (offered only when the
// background has an OnApply handler) writes it at once and calls the handler.
//
// Sound behaviour where the old one lost data: a confirmation with nothing chosen on the shown
// page (fill kind 0) keeps the background's picture and mode; a picture file or clipboard
// picture that cannot be read is refused with a message and nothing changes.
//
// Registry values under the dialog's layout key: "InitialDir" (the folder of the last file
// opened) and "ActivePage" (the page shown when the dialog last closed); errors are ignored.
//
// GUI thread only.

#include <memory>

#include "platform/forms/Grids.h"
#include "printing/ui/dxPSForm.h"

class TBitmap;
class TGraphic;
class TButton;
class TComboBox;
class TLabel;
class TPanel;
class TPaintBox;
class TScrollBox;
class TPageControl;
class TTabSheet;
class TPopupMenu;
class TMenuItem;
class TdxPSColorCombo;
class TdxBackground;

// The graphic class that reads a picture file, by its name: the bitmap class for ".bmp", the
// metafile class for ".emf" and ".wmf", none for any other file. Replaceable (tests, or an
// application that offers more formats).
using TdxFEFGraphicClassLookup = TClass (*)(const AnsiString& FileName);
TClass GraphicClassFromFileName(const AnsiString& FileName);
void SetdxFEFGraphicClassLookup(TdxFEFGraphicClassLookup Lookup); // null: the default

// False at once without a background; true when the user confirmed a change or applied one.
bool ShowFillEffectsDialog(TdxBackground* Background);
// Fills the engine's fill-effects entry; RegisterPrintingDialogs (dxPSRegister.h) calls it.
void RegisterFillEffectsDialog();

class TdxFEFDialog : public TCustomdxPSForm {
  DECLARE_CLASS(TdxFEFDialog, TCustomdxPSForm)
public:
  explicit TdxFEFDialog(TComponent* AOwner);
  ~TdxFEFDialog() override;

  // Copies Background into the working background, fills the controls from it and keeps its
  // OnApply handler.
  void Initialize(TdxBackground* Background);
  // Shows the saved page and runs the modal loop; true for OK after a change, or after an Apply.
  bool Execute();
  // 1 texture, 2 pattern, 3 picture: what OK and Apply write, by the shown page and its choice;
  // 0 when the shown page has none.
  int GetFillKind() const;
  // Writes the colours and, by the fill kind, the picture and the mode into Background.
  void WriteTo(TdxBackground* Background);

  // The Texture and Pattern pages' choices (column, row), as a click makes them.
  void SelectTexture(int Col, int Row);
  void SelectPattern(int Col, int Row);
  // Opens a file through the open-picture dialog: Kind 0 as the own texture, 1 as the picture.
  bool OpenPicture(int Kind);
  // Takes the clipboard's picture; false (after a message) when it cannot be read.
  bool PastePicture();
  void DeletePicture();
  void CopyPicture();

  TBitmap* CurrentBitmap() const { return FCurrentBitmap.get(); }
  TBitmap* ColoredPatterns() const { return FColoredPatterns.get(); }
  TGraphic* PictureGraphic() const { return FPicture.get(); }
  const AnsiString& InitialDir() const { return FInitialDir; }
  bool TextureChosen() const { return FTextureChosen; }
  bool PatternChosen() const { return FPatternChosen; }
  bool PictureLoaded() const { return bool(FPicture); }
  int SampleKind() const { return FSampleKind; }
  bool Modified() const { return FModified; }
  bool HasOwnTexture() const { return bool(FOwnTexture); }
  int TextureCol() const { return FTextureCol; }
  int TextureRow() const { return FTextureRow; }
  int PatternCol() const { return FPatternCol; }
  int PatternRow() const { return FPatternRow; }

  void LoadLayout(const AnsiString& Key) override;
  void SaveLayout(const AnsiString& Key) override;

  TPageControl* PageControl1 = nullptr;
  TTabSheet *tshTexture = nullptr, *tshPattern = nullptr, *tshPicture = nullptr;
  TDrawGrid *dgTexture = nullptr, *dgPattern = nullptr;
  TPanel *pnlTextureName = nullptr, *pnlPatternName = nullptr, *pnlPictureName = nullptr;
  TButton *btnOtherTexture = nullptr, *btnInvert = nullptr, *btnPreview = nullptr,
          *btnSelectPicture = nullptr;
  TLabel *lblForeground = nullptr, *lblBackground = nullptr, *lblPaintMode = nullptr,
         *lblSample = nullptr;
  TdxPSColorCombo *ccbxForeground = nullptr, *ccbxBackground = nullptr;
  TScrollBox* sbxPicture = nullptr;
  TPanel* pnlPicture = nullptr;
  TPaintBox* pbxPicture = nullptr;
  TComboBox* cbxPaintMode = nullptr;
  TPanel* pnlPreview = nullptr;
  TPaintBox* pbxPreview = nullptr;
  TPopupMenu* pmPicture = nullptr;
  TMenuItem *miLoad = nullptr, *miPreview = nullptr, *miCut = nullptr, *miCopy = nullptr,
            *miPaste = nullptr, *miDelete = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr, *btnApply = nullptr, *btnHelp = nullptr;

private:
  // A draw grid of Cols x Rows cells without fixed ones, drawn by the dialog, with the hint and
  // double-click handling both grids share.
  TDrawGrid* MakeGrid(TWinControl* Page, const char* Name, const TRect& Bounds, int Cols, int Rows,
                      int CellWidth, int CellHeight);
  void CreateTexturePage();
  void CreatePatternPage();
  void CreatePicturePage();
  void LoadFromBackground();
  void RecolorPatterns();
  // The pattern grid at its place, its 8 x 6 cells shown whole without scroll bars.
  void FitPatternGrid();
  TBitmap* PatternCell(int Col, int Row) const; // a new 8 x 8 bitmap of the coloured cell
  TBitmap* TextureCell(int Col, int Row) const; // a new 64 x 64 bitmap (own texture at row 6)
  void RebuildCurrentBitmap();
  void SetPictureFrom(TGraphic* Graphic, const AnsiString& Name);
  void Changed();
  void UpdateButtons();
  void Apply();

  void TextureDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  void PatternDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
  void TextureMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PatternMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void GridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void GridDblClick(TObject* Sender);
  void ColorChange(TObject* Sender);
  void InvertClick(TObject* Sender);
  void PaintModeChange(TObject* Sender);
  void PageChange(TObject* Sender);
  void OtherTextureClick(TObject* Sender);
  void SelectPictureClick(TObject* Sender);
  void PreviewClick(TObject* Sender);
  void ApplyClick(TObject* Sender);
  void MenuPopup(TObject* Sender);
  void CutClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void PasteClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void PreviewPaint(TObject* Sender);
  void PicturePaint(TObject* Sender);
  void LabelClick(TObject* Sender);

  std::unique_ptr<TdxBackground> FBackground; // the working copy
  TdxBackground* FCaller = nullptr;
  TNotifyEvent FApplyHandler;
  std::unique_ptr<TBitmap> FCurrentBitmap, FColoredPatterns, FOwnTexture;
  std::unique_ptr<TGraphic> FPicture;
  AnsiString FOwnTextureName, FPictureName, FInitialDir;
  int FTextureCol = 0, FTextureRow = 0, FPatternCol = 0, FPatternRow = 0;
  int FSampleKind = 1, FActivePage = 0;
  bool FTextureChosen = false, FPatternChosen = false;
  bool FModified = false, FApplied = false, FCancelReadsCancel = true, FUpdating = false;
  bool FWasApplied = false;
};
