/*
 * Lets the user choose a texture, a pattern or a picture as the fill of a background. Initialize
 * copies the caller's background into a working copy and sets the controls from it, and must run
 * before Execute. Each choice replaces the current bitmap and passes through Changed, which drives
 * the Apply button. Apply writes to the working copy, hands that to the caller and calls the
 * caller's handler, while OK writes straight to the caller's background. While FUpdating is held,
 * setting controls in code does not count as a change. The page shown decides which of the three
 * choices is written.
 */
#include "printing/ui/dxPSFillEffectsDlg.h"

#include <algorithm>

#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ExtDlgs.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/engine/dxPSUtl.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSDlgLayout_internal.h"
#include "printing/ui/dxPSDlgRes.h"
#include "printing/ui/dxPSFillEffectsAtlas_internal.h"
#include "printing/ui/dxPSPicturePreview.h"
#include "printing/ui/dxPSPopupMan.h"

IMPLEMENT_CLASS(TdxFEFDialog, TCustomdxPSForm)

RESOURCESTRING(sdxFEFCaption, "Fill Effects")
RESOURCESTRING(sdxFEFTexture, "&Texture")
RESOURCESTRING(sdxFEFPattern, "&Pattern")
RESOURCESTRING(sdxFEFPicture, "P&icture")
RESOURCESTRING(sdxFEFOtherTexture, "Other Te&xture...")
RESOURCESTRING(sdxFEFForeground, "&Foreground")
RESOURCESTRING(sdxFEFBackground, "&Background")
RESOURCESTRING(sdxFEFInvertColors, "I&nvert Colors")
RESOURCESTRING(sdxFEFPreview, "Pre&view...")
RESOURCESTRING(sdxFEFSelectPicture, "Se&lect Picture...")
RESOURCESTRING(sdxFEFPaintMode, "Paint &Mode")
RESOURCESTRING(sdxFEFCenter, "Center")
RESOURCESTRING(sdxFEFStretch, "Stretch")
RESOURCESTRING(sdxFEFTile, "Tile")
RESOURCESTRING(sdxFEFProportional, "Proportional")
RESOURCESTRING(sdxFEFSample, "Sample:")
RESOURCESTRING(sdxFEFApply, "&Apply")
RESOURCESTRING(sdxFEFClose, "Close")
RESOURCESTRING(sdxFEFLoad, "&Load...")
RESOURCESTRING(sdxFEFCut, "Cu&t")
RESOURCESTRING(sdxFEFCopy, "&Copy")
RESOURCESTRING(sdxFEFPaste, "&Paste")
RESOURCESTRING(sdxFEFDelete, "&Delete")
RESOURCESTRING(sdxFEFIcons, "Icons")
RESOURCESTRING(sdxFEFCannotReadPicture, "The picture \"%s\" cannot be read: %s")
RESOURCESTRING(sdxFEFUnknownPictureType, "bitmap and metafile pictures only")
RESOURCESTRING(sdxFEFCannotReadClipboard, "The picture on the clipboard cannot be read: %s")

using dxpsdlg::Make;

namespace {

// LoadLayout and SaveLayout share these value names; renaming one loses what is already stored
// under it.
const char* const InitialDirValue = "InitialDir";
const char* const ActivePageValue = "ActivePage";
constexpr int OwnTextureRow = dxFEFTextureRows; // the row an own texture adds

// Null selects the built-in GraphicClassFromFileName.
TdxFEFGraphicClassLookup GLookup = nullptr;

// A new bitmap of Source's square (X, Y, Size x Size).
TBitmap* CutOut(TBitmap* Source, int X, int Y, int W, int H) {
  // The caller owns the returned bitmap.
  auto* b = new TBitmap();
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->CopyRect(Rect(0, 0, W, H), Source->Canvas(), Rect(X, Y, X + W, Y + H));
  return b;
}

// Tiles Tile over Rect from its top-left corner (a pattern brush whose origin is the corner).
void Tile(TCanvas* C, TBitmap* Tile, const TRect& R) {
  // An empty tile would also have no width or height to advance by, and the loops below would not
  // end.
  if (!Tile || Tile->Empty()) return;
  for (int y = R.Top; y < R.Bottom; y += Tile->Height())
    for (int x = R.Left; x < R.Right; x += Tile->Width()) {
      // The last column and row are cut to what is left: a 64-pixel tile over a width of 100 is
      // drawn 64 and then 36 wide.
      const int w = std::min(Tile->Width(), R.Right - x),
                h = std::min(Tile->Height(), R.Bottom - y);
      C->CopyRect(Rect(x, y, x + w, y + h), Tile->Canvas(), Rect(0, 0, w, h));
    }
}

std::unique_ptr<TBitmap> BitmapOf(TGraphic* G) {
  auto b = std::make_unique<TBitmap>();
  if (dynamic_cast<TMetafile*>(G)) {
    // A metafile is drawn at its own size.
    b->SetSize(G->Width(), G->Height());
    // Drawing a metafile covers only what its records paint, so the ground is made white first.
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(Rect(0, 0, G->Width(), G->Height()));
    b->Canvas()->Draw(0, 0, G);
  } else {
    b->Assign(G);
  }
  return b;
}

} // namespace

TClass GraphicClassFromFileName(const AnsiString& FileName) {
  // Lower case makes ".BMP" and ".bmp" the same. Other extensions give null, which OpenPicture
  // reports as an unknown picture type.
  const AnsiString ext = LowerCase(ExtractFileExt(FileName));
  if (ext == ".bmp") return &TBitmap::ClassInfoData;
  if (ext == ".emf" || ext == ".wmf") return &TMetafile::ClassInfoData;
  return nullptr;
}

// Passing null goes back to the built-in choice by extension.
void SetdxFEFGraphicClassLookup(TdxFEFGraphicClassLookup Lookup) { GLookup = Lookup; }

// ---------------------------------------------------------------------------------------------

TdxFEFDialog::TdxFEFDialog(TComponent* AOwner)
    : TCustomdxPSForm(AOwner, 0), FBackground(std::make_unique<TdxBackground>()) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(387);
  SetClientHeight(301);
  SetCaption(LoadResString(&sdxFEFCaption));

  PageControl1 = Make<TPageControl>(this, this, "PageControl1", 1, 5, 297, 296);
  auto tab = [this](const char* Name, const TResStringRec* Caption) {
    auto* t = new TTabSheet(this);
    t->SetName(Name);
    t->SetPageControl(PageControl1);
    t->SetCaption(LoadResString(Caption));
    return t;
  };
  // The order of the three tabs matters: PageChange takes the page index plus 1 as the sample
  // kind, 1 for texture, 2 for pattern and 3 for picture.
  tshTexture = tab("tshTexture", &sdxFEFTexture);
  tshPattern = tab("tshPattern", &sdxFEFPattern);
  tshPicture = tab("tshPicture", &sdxFEFPicture);
  CreateTexturePage();
  CreatePatternPage();
  CreatePicturePage();

  // The four buttons stand one below the other at 25, 52, 79 and 106.
  int y = 25;
  for (auto [button, name, caption] :
       {std::tuple{&btnOK, "btnOK", &sdxBtnOK}, std::tuple{&btnCancel, "btnCancel", &sdxBtnCancel},
        std::tuple{&btnApply, "btnApply", &sdxFEFApply},
        std::tuple{&btnHelp, "btnHelp", &sdxBtnHelp}}) {
    *button = Make<TButton>(this, this, name, 304, y, 80, 23);
    (*button)->SetCaption(LoadResString(caption));
    y += 27;
  }
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnApply->SetOnClick(MakeEvent<&TdxFEFDialog::ApplyClick>(this));
  lblSample =
      dxpsdlg::MakeLabel(this, this, "lblSample", LoadResString(&sdxFEFSample), 311, 214, 70);
  pnlPreview = Make<TPanel>(this, this, "pnlPreview", 311, 230, 65, 65);
  pnlPreview->SetBevelOuter(bvLowered);
  pnlPreview->SetCaption("");
  pbxPreview = Make<TPaintBox>(nullptr, this, "pbxPreview", 0, 0, 63, 63);
  pbxPreview->SetParent(pnlPreview);
  pbxPreview->SetAlign(alClient);
  pbxPreview->SetOnPaint(MakeEvent<&TdxFEFDialog::PreviewPaint>(this));
  PageControl1->SetOnChange(MakeEvent<&TdxFEFDialog::PageChange>(this));
  // RecolorPatterns fills this bitmap, and PatternCell cuts from it; Initialize has to run before
  // a pattern cell holds a picture.
  FColoredPatterns = std::make_unique<TBitmap>();
  TdxPSPopupMenuController::Instance()->RegisterControl(sbxPicture);
}

TdxFEFDialog::~TdxFEFDialog() {
  // Undone here because sbxPicture belongs to the form and still exists at this point; the
  // inherited destructor frees it afterwards, and the controller must not keep a pointer to it.
  if (TdxPSPopupMenuController* c = TdxPSPopupMenuController::Instance())
    c->UnregisterControl(sbxPicture);
}

// Shared by the texture and the pattern grid. The hint and double-click handlers are the same for
// both, so GridMouseMove has to look at its sender.
TDrawGrid* TdxFEFDialog::MakeGrid(TWinControl* Page, const char* Name, const TRect& Bounds,
                                  int Cols, int Rows, int CellWidth, int CellHeight) {
  auto* g =
      Make<TDrawGrid>(Page, this, Name, Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  g->SetFixedCols(0);
  g->SetFixedRows(0);
  g->SetDefaultColWidth(CellWidth);
  g->SetDefaultRowHeight(CellHeight);
  g->SetOptions(TGridOptions{goVertLine, goHorzLine});
  // Cells are painted entirely by the OnDrawCell handlers, including the mark on the chosen one.
  g->SetDefaultDrawing(false);
  g->SetOnMouseMove(MakeEvent<&TdxFEFDialog::GridMouseMove>(this));
  g->SetOnDblClick(MakeEvent<&TdxFEFDialog::GridDblClick>(this));
  g->SetShowHint(true);
  return g;
}

void TdxFEFDialog::CreateTexturePage() {
  dgTexture = MakeGrid(tshTexture, "dgTexture", Rect(6, 6, 291, 206), dxFEFTextureCols,
                       dxFEFTextureRows, 65, 65);
  // Six rows of 65 pixels need 390 and the grid is 200 high, so this grid scrolls; thumb tracking
  // moves the cells while the thumb is dragged.
  dgTexture->SetOptions(TGridOptions{goVertLine, goHorzLine, goThumbTracking});
  dgTexture->SetOnDrawCell(MakeEvent<&TdxFEFDialog::TextureDrawCell>(this));
  dgTexture->SetOnMouseDown(MakeEvent<&TdxFEFDialog::TextureMouseDown>(this));
  pnlTextureName = Make<TPanel>(tshTexture, this, "pnlTextureName", 6, 209, 285, 21);
  pnlTextureName->SetBevelOuter(bvLowered);
  pnlTextureName->SetCaption("");
  btnOtherTexture = Make<TButton>(tshTexture, this, "btnOtherTexture", 171, 238, 120, 23);
  btnOtherTexture->SetCaption(LoadResString(&sdxFEFOtherTexture));
  btnOtherTexture->SetOnClick(MakeEvent<&TdxFEFDialog::OtherTextureClick>(this));
}

void TdxFEFDialog::CreatePatternPage() {
  // Made larger than it stays (300 x 176): a grid judges its scroll bars with both of them
  // shown when its window is made, and the cells fit only without them (see FitPatternGrid).
  dgPattern = MakeGrid(tshPattern, "dgPattern", Rect(6, 6, 306, 182), dxFEFPatternCols,
                       dxFEFPatternRows, 34, 25);
  dgPattern->SetOnDrawCell(MakeEvent<&TdxFEFDialog::PatternDrawCell>(this));
  dgPattern->SetOnMouseDown(MakeEvent<&TdxFEFDialog::PatternMouseDown>(this));
  pnlPatternName = Make<TPanel>(tshPattern, this, "pnlPatternName", 6, 170, 285, 21);
  pnlPatternName->SetBevelOuter(bvLowered);
  pnlPatternName->SetCaption("");
  ccbxForeground = Make<TdxPSColorCombo>(tshPattern, this, "ccbxForeground", 6, 212, 136, 21);
  ccbxBackground = Make<TdxPSColorCombo>(tshPattern, this, "ccbxBackground", 155, 212, 136, 21);
  for (TdxPSColorCombo* c : {ccbxForeground, ccbxBackground}) {
    c->SetColorTypes(TdxColorTypes{ctPure});
    c->SetShowColorName(true);
    c->SetShowCustomColor(false);
    c->SetShowAutoColor(false);
    // Both boxes share one handler, which recolours all patterns from the two current values.
    c->SetOnChange(MakeEvent<&TdxFEFDialog::ColorChange>(this));
  }
  ccbxForeground->SetTabOrder(1);
  ccbxBackground->SetTabOrder(2);
  lblForeground = dxpsdlg::MakeLabel(tshPattern, this, "lblForeground",
                                     LoadResString(&sdxFEFForeground), 6, 196, 136);
  lblForeground->SetFocusControl(ccbxForeground);
  lblForeground->SetOnClick(MakeEvent<&TdxFEFDialog::LabelClick>(this));
  lblBackground = dxpsdlg::MakeLabel(tshPattern, this, "lblBackground",
                                     LoadResString(&sdxFEFBackground), 155, 196, 136);
  lblBackground->SetFocusControl(ccbxBackground);
  lblBackground->SetOnClick(MakeEvent<&TdxFEFDialog::LabelClick>(this));
  btnInvert = Make<TButton>(tshPattern, this, "btnInvert", 6, 240, 285, 23);
  btnInvert->SetCaption(LoadResString(&sdxFEFInvertColors));
  btnInvert->SetOnClick(MakeEvent<&TdxFEFDialog::InvertClick>(this));
}

void TdxFEFDialog::CreatePicturePage() {
  // SetPictureFrom gives pnlPicture the size of the picture, and the box scrolls when that exceeds
  // its client area. The paint box fills the panel and so follows it.
  sbxPicture = Make<TScrollBox>(tshPicture, this, "sbxPicture", 6, 6, 285, 176);
  pnlPicture = Make<TPanel>(sbxPicture, this, "pnlPicture", 0, 0, 10, 10);
  pnlPicture->SetBevelOuter(bvNone);
  pnlPicture->SetCaption("");
  pbxPicture = Make<TPaintBox>(nullptr, this, "pbxPicture", 0, 0, 10, 10);
  pbxPicture->SetParent(pnlPicture);
  pbxPicture->SetAlign(alClient);
  pbxPicture->SetOnPaint(MakeEvent<&TdxFEFDialog::PicturePaint>(this));
  pnlPictureName = Make<TPanel>(tshPicture, this, "pnlPictureName", 6, 185, 285, 21);
  pnlPictureName->SetBevelOuter(bvLowered);
  pnlPictureName->SetCaption("");
  btnPreview = Make<TButton>(tshPicture, this, "btnPreview", 6, 238, 120, 23);
  btnPreview->SetCaption(LoadResString(&sdxFEFPreview));
  btnPreview->SetOnClick(MakeEvent<&TdxFEFDialog::PreviewClick>(this));
  btnSelectPicture = Make<TButton>(tshPicture, this, "btnSelectPicture", 171, 238, 120, 23);
  btnSelectPicture->SetCaption(LoadResString(&sdxFEFSelectPicture));
  btnSelectPicture->SetOnClick(MakeEvent<&TdxFEFDialog::SelectPictureClick>(this));
  cbxPaintMode = Make<TComboBox>(tshPicture, this, "cbxPaintMode", 80, 211, 120, 21);
  cbxPaintMode->SetStyle(csDropDownList);
  // The items stand in the order of TdxPicturePaintMode: the item index is converted to and from
  // that type without a table.
  for (const TResStringRec* r : {&sdxFEFCenter, &sdxFEFStretch, &sdxFEFTile, &sdxFEFProportional})
    cbxPaintMode->Items()->Add(LoadResString(r));
  cbxPaintMode->SetOnChange(MakeEvent<&TdxFEFDialog::PaintModeChange>(this));
  lblPaintMode = dxpsdlg::MakeLabel(tshPicture, this, "lblPaintMode",
                                    LoadResString(&sdxFEFPaintMode), 6, 215, 72);
  lblPaintMode->SetFocusControl(cbxPaintMode);
  lblPaintMode->SetOnClick(MakeEvent<&TdxFEFDialog::LabelClick>(this));

  pmPicture = new TPopupMenu(this);
  pmPicture->SetName("pmPicture");
  // Takes the pointer by reference, so one call creates the item, stores it in its member and
  // appends it to the menu.
  auto item = [this](TMenuItem*& Item, const char* Name, const AnsiString& Caption,
                     TNotifyEvent Click) {
    Item = new TMenuItem(this);
    Item->SetName(Name);
    Item->SetCaption(Caption);
    Item->SetOnClick(Click);
    pmPicture->Items()->Add(Item);
  };
  item(miLoad, "miLoad", LoadResString(&sdxFEFLoad),
       MakeEvent<&TdxFEFDialog::SelectPictureClick>(this));
  item(miPreview, "miPreview", LoadResString(&sdxFEFPreview),
       MakeEvent<&TdxFEFDialog::PreviewClick>(this));
  miPreview->SetDefault(true);
  // The separator needs no member; the form owns it like the other items.
  TMenuItem* line = nullptr;
  item(line, "miLine", "-", TNotifyEvent());
  item(miCut, "miCut", LoadResString(&sdxFEFCut), MakeEvent<&TdxFEFDialog::CutClick>(this));
  item(miCopy, "miCopy", LoadResString(&sdxFEFCopy), MakeEvent<&TdxFEFDialog::CopyClick>(this));
  item(miPaste, "miPaste", LoadResString(&sdxFEFPaste), MakeEvent<&TdxFEFDialog::PasteClick>(this));
  item(miDelete, "miDelete", LoadResString(&sdxFEFDelete),
       MakeEvent<&TdxFEFDialog::DeleteClick>(this));
  pmPicture->SetOnPopup(MakeEvent<&TdxFEFDialog::MenuPopup>(this));
  sbxPicture->SetPopupMenu(pmPicture);
}

// ---------------------------------------------------------------------------------------------
// Loading and writing

void TdxFEFDialog::Initialize(TdxBackground* Background) {
  // The pointer is kept, not a copy: Background must not be null and has to outlive the dialog's
  // run, since Apply and Execute write to it.
  FCaller = Background;
  // Without a handler Apply does nothing and UpdateButtons hides its button.
  FApplyHandler = Background->OnApply;
  FBackground->Assign(Background);
  LoadFromBackground();
}

void TdxFEFDialog::LoadFromBackground() {
  {
    // Keeps SelectPattern, SelectTexture, SetPictureFrom and ColorChange from treating the loaded
    // values as changes by the user.
    TdxPSLoadingScope updating(FUpdating);
    cbxPaintMode->SetItemIndex(int(FBackground->PictureMode()));
    TColor fore = FBackground->Brush()->Color(), back = FBackground->BkColor();
    // With both colours white no pattern could be seen, so the foreground becomes black.
    // ColorToRGB resolves system colours first, so a window colour that is white counts too.
    if (ColorToRGB(fore) == 0xFFFFFF && ColorToRGB(back) == 0xFFFFFF) fore = clBlack;
    ccbxForeground->SetColorValue(fore);
    ccbxBackground->SetColorValue(back);
    // Has to come before the search: the stored picture is compared with cells that already carry
    // the background's two colours.
    RecolorPatterns();
    if (FBackground->Mode() == bmBrushBitmap) {
      TBitmap* picture = FBackground->Picture();
      // A bitmap brush does not record which cell it came from, so its picture is compared with
      // each cell in turn. SelectPattern sets the flag that ends both loops at the first match.
      for (int c = 0; c < dxFEFPatternCols && !FPatternChosen; ++c)
        for (int r = 0; r < dxFEFPatternRows && !FPatternChosen; ++r) {
          std::unique_ptr<TBitmap> cell(PatternCell(c, r));
          if (!AreBitmapBitsEqual(cell.get(), picture)) continue;
          PageControl1->SetActivePage(tshPattern);
          SelectPattern(c, r);
        }
      for (int c = 0; c < dxFEFTextureCols && !FTextureChosen; ++c)
        for (int r = 0; r < dxFEFTextureRows && !FTextureChosen; ++r) {
          std::unique_ptr<TBitmap> cell(TextureCell(c, r));
          if (!AreBitmapBitsEqual(cell.get(), picture)) continue;
          PageControl1->SetActivePage(tshTexture);
          SelectTexture(c, r);
          // About three rows fit into the grid, so rows 0 to 2 show unscrolled; row 5 makes row 3
          // the top one and appears last.
          if (r > 2) dgTexture->SetTopRow(r - 2);
        }
    } else if (FBackground->Mode() == bmPicture && !FBackground->Picture()->Empty()) {
      PageControl1->SetActivePage(tshPicture);
      // The background holds the picture alone, without a file name to show.
      SetPictureFrom(FBackground->Picture(), "");
    }
  }
  FModified = false;
  pbxPreview->Invalidate();
}

void TdxFEFDialog::RecolorPatterns() {
  // Reads the shared atlas and writes to the dialog's own bitmap, so recolouring can be repeated
  // from the same black and white source.
  TBitmap* atlas = dxFEFPatternAtlas();
  const uint32_t fore = ColorToRGB(ccbxForeground->ColorValue());
  const uint32_t back = ColorToRGB(ccbxBackground->ColorValue());
  // TColor keeps red in the low byte; the pixels keep it in bits 16-23.
  auto pixel = [](uint32_t C) {
    // Exchanges the red and blue bytes: the TColor 0x0000FF, red, becomes the pixel 0xFFFF0000.
    return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
  };
  FColoredPatterns->SetPixelFormat(pf24bit);
  FColoredPatterns->SetSize(atlas->Width(), atlas->Height());
  for (int y = 0; y < atlas->Height(); ++y) {
    const auto* from = static_cast<const uint32_t*>(atlas->ScanLine(y));
    auto* to = static_cast<uint32_t*>(FColoredPatterns->ScanLine(y));
    for (int x = 0; x < atlas->Width(); ++x) {
      // The top byte is masked off before the comparison. White takes the background colour and
      // black the foreground colour.
      const uint32_t p = from[x] & 0xFFFFFF;
      to[x] = p == 0xFFFFFF ? pixel(back) : p == 0 ? pixel(fore) : from[x];
    }
  }
}

TBitmap* TdxFEFDialog::PatternCell(int Col, int Row) const {
  // Gives the caller a new bitmap to own, in the colours of the last RecolorPatterns.
  return CutOut(FColoredPatterns.get(), Col * dxFEFPatternSize, Row * dxFEFPatternSize,
                dxFEFPatternSize, dxFEFPatternSize);
}

TBitmap* TdxFEFDialog::TextureCell(int Col, int Row) const {
  // The extra row has one real cell. It is handed out as a copy, since the caller owns the result
  // and FOwnTexture must stay; the other columns give null.
  if (Row == OwnTextureRow) {
    if (!FOwnTexture || Col != 0) return nullptr;
    auto* b = new TBitmap();
    b->Assign(FOwnTexture.get());
    return b;
  }
  return CutOut(dxFEFTextureAtlas(), Col * dxFEFTextureSize, Row * dxFEFTextureSize,
                dxFEFTextureSize, dxFEFTextureSize);
}

// A choice counts only while its page is shown: with a texture chosen and the pattern page open
// without a pattern, the answer is 0.
int TdxFEFDialog::GetFillKind() const {
  TTabSheet* page = PageControl1->ActivePage();
  if (FTextureChosen && page == tshTexture) return 1;
  if (FPatternChosen && page == tshPattern) return 2;
  if (FPicture && page == tshPicture) return 3;
  return 0;
}

void TdxFEFDialog::WriteTo(TdxBackground* B) {
  B->BeginUpdate();
  // Closes the update block on an exception too, so the background is not left locked.
  TScopeExit end([B] { B->EndUpdate(); });
  // The two colours are written for each kind of fill, including kind 0.
  B->SetBkColor(ccbxBackground->ColorValue());
  B->Brush()->SetColor(ccbxForeground->ColorValue());
  // Nothing chosen on the shown page: the picture and the mode stay as they were, so that a
  // picture background never loses the picture it paints.
  switch (GetFillKind()) {
  case 1:
    // On this page the current bitmap is the chosen texture: SelectTexture sets it, and
    // RebuildCurrentBitmap restores it after a change of page.
    B->SetPicture(FCurrentBitmap.get());
    B->SetMode(bmBrushBitmap);
    break;
  case 2: {
    // Cut anew so that the picture has the colours now shown in the two boxes.
    std::unique_ptr<TBitmap> cell(PatternCell(FPatternCol, FPatternRow));
    B->SetPicture(cell.get());
    B->SetMode(bmBrushBitmap);
    break;
  }
  case 3:
    B->SetPicture(FCurrentBitmap.get());
    B->SetMode(bmPicture);
    // The index is -1 when no item is selected; that is written as mode 0.
    B->SetPictureMode(TdxPicturePaintMode(std::max(0, cbxPaintMode->ItemIndex())));
    break;
  default: break;
  }
}

void TdxFEFDialog::Apply() {
  if (!FApplyHandler) return;
  // The working copy takes the controls' values first, then the caller's background is made equal
  // to it, and only then is the handler told.
  WriteTo(FBackground.get());
  FCaller->Assign(FBackground.get());
  FApplyHandler(FBackground.get());
  // The two flags last differently: FApplied is cleared by the next change or page switch and
  // enables the button again, while FWasApplied stays set so that Execute still answers true after
  // Close.
  FApplied = true;
  FWasApplied = true;
  if (FCancelReadsCancel) {
    FCancelReadsCancel = false;
    btnCancel->SetCaption(LoadResString(&sdxFEFClose));
  }
  UpdateButtons();
}

void TdxFEFDialog::FitPatternGrid() {
  // Creates the window while the grid still has its larger first size; shrinking it before this
  // would bring the scroll bars back.
  dgPattern->HandleNeeded();
  // Eight columns of 34 and six rows of 25 with one-pixel lines take 280 x 156, which fits without
  // scroll bars.
  dgPattern->SetBounds(6, 6, 285, 161);
}

bool TdxFEFDialog::Execute() {
  // Must precede ShowModal, which would otherwise make the grid's window itself.
  FitPatternGrid();
  FModified = false;
  // The index may come from the registry, so a value that matches no page is ignored and the
  // current page stays.
  if (FActivePage >= 0 && FActivePage < PageControl1->PageCount())
    PageControl1->SetActivePageIndex(FActivePage);
  // Called directly so that the sample kind, the current bitmap and the buttons fit the page the
  // dialog opens on.
  PageChange(nullptr);
  btnHelp->SetVisible(HelpContext() != 0);
  UpdateButtons();
  const bool ok = ShowModal() == mrOk;
  // OK without a change gives false and leaves the caller's background alone. Apply, another
  // change and Cancel give true, but the later change is dropped, as nothing is written without
  // OK.
  const bool result = (ok && FModified) || FWasApplied;
  if (ok && result) WriteTo(FCaller);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Choices

void TdxFEFDialog::SelectTexture(int Col, int Row) {
  // The cell is fetched before a field is touched, so a click on an empty cell keeps the earlier
  // choice.
  std::unique_ptr<TBitmap> cell(TextureCell(Col, Row));
  if (!cell) return; // the empty cells beside an own texture
  FCurrentBitmap = std::move(cell);
  FTextureCol = Col;
  FTextureRow = Row;
  FTextureChosen = true;
  // The whole grid is repainted because the mark also has to leave the cell chosen before.
  dgTexture->Invalidate();
  FSampleKind = 1;
  // The own texture is named after its file; dxFEFTextureName covers the built-in rows only.
  pnlTextureName->SetCaption(Row == OwnTextureRow ? FOwnTextureName : dxFEFTextureName(Col, Row));
  if (!FUpdating) Changed();
  pbxPreview->Invalidate();
}

void TdxFEFDialog::SelectPattern(int Col, int Row) {
  FPatternCol = Col;
  FPatternRow = Row;
  FPatternChosen = true;
  dgPattern->Invalidate();
  // PatternCell returns an owned bitmap, and reset frees the one held before.
  FCurrentBitmap.reset(PatternCell(Col, Row));
  FSampleKind = 2;
  pnlPatternName->SetCaption(dxFEFPatternName(Col, Row));
  if (!FUpdating) Changed();
  pbxPreview->Invalidate();
}

void TdxFEFDialog::SetPictureFrom(TGraphic* Graphic, const AnsiString& Name) {
  // The picture is kept as a bitmap of its own, as the current bitmap's class: a compressed
  // picture is decoded once here, and painting or previewing it never decodes it again.
  FCurrentBitmap = BitmapOf(Graphic);
  // A second copy, because the two live differently: FCurrentBitmap is replaced on each change of
  // page, while FPicture stays and lets RebuildCurrentBitmap bring the picture back.
  auto picture = std::make_unique<TBitmap>();
  picture->Assign(FCurrentBitmap.get());
  FPicture = std::move(picture);
  FPictureName = Name;
  pnlPictureName->SetCaption(Name);
  // The panel takes the picture's size, from which the scroll box works out its scroll range.
  pnlPicture->SetBounds(0, 0, FPicture->Width(), FPicture->Height());
  FSampleKind = 3;
  pbxPicture->Invalidate();
  pbxPreview->Invalidate();
  if (!FUpdating) Changed();
}

void TdxFEFDialog::RebuildCurrentBitmap() {
  // Dropped first, so that a page without a choice ends with null; UpdateButtons then disables
  // Apply, and a double click does not press OK.
  FCurrentBitmap.reset();
  if (PageControl1->ActivePage() == tshTexture && FTextureChosen)
    FCurrentBitmap.reset(TextureCell(FTextureCol, FTextureRow));
  else if (PageControl1->ActivePage() == tshPattern && FPatternChosen)
    FCurrentBitmap.reset(PatternCell(FPatternCol, FPatternRow));
  else if (PageControl1->ActivePage() == tshPicture && FPicture)
    FCurrentBitmap = BitmapOf(FPicture.get());
}

void TdxFEFDialog::PageChange(TObject*) {
  // Another page means another fill, so changes already applied may be applied again from here.
  // Switching pages does not set FModified by itself.
  FApplied = false;
  FSampleKind = PageControl1->ActivePageIndex() + 1;
  RebuildCurrentBitmap();
  pbxPreview->Invalidate();
  UpdateButtons();
}

// The common end of each user change. Callers that also run while loading test FUpdating first.
void TdxFEFDialog::Changed() {
  FModified = true;
  FApplied = false;
  UpdateButtons();
}

void TdxFEFDialog::UpdateButtons() {
  btnApply->SetVisible(bool(FApplyHandler));
  // Needs an unapplied change and something to apply: without a choice on the shown page the
  // current bitmap is null.
  btnApply->SetEnabled(FModified && FCurrentBitmap && !FCurrentBitmap->Empty() && !FApplied);
  // The separate preview is offered only when the picture exceeds the scroll box in some
  // direction; a 200 x 100 picture is already seen whole.
  btnPreview->SetEnabled(FPicture && (FPicture->Width() > sbxPicture->ClientWidth() ||
                                      FPicture->Height() > sbxPicture->ClientHeight()));
  cbxPaintMode->SetEnabled(bool(FPicture));
  lblPaintMode->SetEnabled(bool(FPicture));
  // Exchanging two equal colours would change nothing. The resolved values are compared, so a
  // system colour and a plain one may count as equal.
  btnInvert->SetEnabled(ColorToRGB(ccbxForeground->ColorValue()) !=
                        ColorToRGB(ccbxBackground->ColorValue()));
}

// Kind 0 loads an own texture, other values a picture for the picture page. False means that the
// user cancelled or the file was refused.
bool TdxFEFDialog::OpenPicture(int Kind) {
  const TCursor kept = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  std::unique_ptr<TOpenPictureDialog> dialog(new TOpenPictureDialog(nullptr));
  // Icons cannot be chosen: their format is taken out of the list while the dialog runs.
  const bool icons = GraphicFilter(nullptr).find("ico") != AnsiString::npos;
  if (icons) TPicture::UnregisterGraphicClass(TGraphicClass::Of<TIcon>());
  // The list of graphic classes is shared by the whole program, so the format is put back on each
  // way out, including a cancelled dialog and an unreadable file, but only if it was there before.
  TScopeExit registerAgain([icons] {
    if (icons)
      TPicture::RegisterFileFormat("ico", LoadResString(&sdxFEFIcons), TGraphicClass::Of<TIcon>());
  });
  // Built after the icon class was removed, so the list of types in the dialog no longer offers
  // it.
  dialog->SetFilter(GraphicFilter(nullptr));
  dialog->SetInitialDir(FInitialDir);
  Screen->SetCursor(kept);
  if (!dialog->Execute()) return false;
  const AnsiString file = dialog->FileName();
  // The file is outside data: one that cannot be read is refused, and nothing changes.
  std::unique_ptr<TGraphic> graphic;
  try {
    const TClass c = (GLookup ? GLookup : &GraphicClassFromFileName)(file);
    // Thrown inside the block so that an unknown type, a failed load and an empty picture end in
    // the same warning.
    if (!c) throw EInvalidGraphic(LoadResString(&sdxFEFUnknownPictureType));
    graphic = TGraphicClass(c).Create();
    graphic->LoadFromFile(file);
    if (graphic->Empty()) throw EInvalidGraphic("empty picture");
  } catch (const Exception& E) {
    MessageWarning(Format(LoadResString(&sdxFEFCannotReadPicture), {file, E.Message()}));
    return false;
  }
  // Reached only after a successful load, so a refused file does not change the remembered folder.
  FInitialDir = ExtractFilePath(file);
  const AnsiString name = ChangeFileExt(ExtractFileName(file), "");
  if (Kind == 0) {
    // An own texture is brought to the 64 x 64 pixels of the built-in ones; a metafile is drawn
    // onto a bitmap of that size.
    auto texture = std::make_unique<TBitmap>();
    if (dynamic_cast<TMetafile*>(graphic.get())) {
      texture->SetSize(dxFEFTextureSize, dxFEFTextureSize);
      texture->Canvas()->Draw(0, 0, graphic.get());
    } else {
      texture->Assign(graphic.get());
      texture->SetSize(dxFEFTextureSize, dxFEFTextureSize);
    }
    // The extra row is added with the first own texture; a later one replaces the picture in the
    // same cell. The row has to exist before SelectTexture marks it.
    if (!FOwnTexture) dgTexture->SetRowCount(dxFEFTextureRows + 1);
    FOwnTexture = std::move(texture);
    FOwnTextureName = name;
    SelectTexture(0, OwnTextureRow);
    dgTexture->Invalidate();
  } else {
    SetPictureFrom(graphic.get(), name);
  }
  Changed();
  return true;
}

bool TdxFEFDialog::PastePicture() {
  if (!Clipboard()->HasFormat(CF_PICTURE)) return false;
  TPicture picture;
  try {
    // The clipboard may fail to deliver a picture it announced; the warning is shown and the
    // present picture stays.
    picture.Assign(Clipboard());
    if (!picture.Graphic() || picture.Graphic()->Empty()) throw EInvalidGraphic("empty picture");
  } catch (const Exception& E) {
    MessageWarning(Format(LoadResString(&sdxFEFCannotReadClipboard), {E.Message()}));
    return false;
  }
  // The picture is copied into the dialog's own bitmaps, so the local one may go. The clipboard
  // supplies no name to show.
  SetPictureFrom(picture.Graphic(), "");
  return true;
}

void TdxFEFDialog::CopyPicture() {
  // Without a picture the clipboard keeps its contents.
  if (FPicture) Clipboard()->Assign(FPicture.get());
}

void TdxFEFDialog::DeletePicture() {
  FPicture.reset();
  // On the other pages the current bitmap is the chosen texture or pattern and must survive the
  // deletion.
  if (PageControl1->ActivePage() == tshPicture) FCurrentBitmap.reset();
  pnlPictureName->SetCaption("");
  pbxPicture->Invalidate();
  pbxPreview->Invalidate();
  // With the picture gone the picture page has fill kind 0, so a following OK leaves the
  // background's picture and mode as they are.
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Events

// The grid has made the clicked cell its current one (and may have scrolled it into view, so
// the point no longer names it): the current cell is the choice.
void TdxFEFDialog::TextureMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbLeft) SelectTexture(dgTexture->Col(), dgTexture->Row());
}

void TdxFEFDialog::PatternMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  // Other buttons choose nothing.
  if (Button == mbLeft) SelectPattern(dgPattern->Col(), dgPattern->Row());
}

void TdxFEFDialog::GridMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  auto* grid = static_cast<TDrawGrid*>(Sender);
  int c = -1, r = -1;
  // Away from the cells the result stays negative, and the name functions answer that with an
  // empty hint.
  grid->MouseToCell(X, Y, c, r);
  AnsiString hint;
  if (grid == dgPattern) hint = dxFEFPatternName(c, r);
  else if (r == OwnTextureRow) hint = c == 0 ? FOwnTextureName : "";
  else hint = dxFEFTextureName(c, r);
  // Acts only when the name changes. Cancelling on each mouse move would keep a hint from staying
  // up; cancelling here lets the next cell's name replace the old one.
  if (hint != grid->Hint()) {
    Application->CancelHint();
    grid->SetHint(hint);
  }
}

void TdxFEFDialog::GridDblClick(TObject*) {
  // The first press of the double click has already chosen the cell; pressing OK in code then
  // closes the dialog with its modal result.
  if (FCurrentBitmap) btnOK->Click();
}

void TdxFEFDialog::ColorChange(TObject*) {
  // Loading and InvertClick set the boxes under this flag and recolour once on their own.
  if (FUpdating) return;
  FSampleKind = 2;
  RecolorPatterns();
  // The current bitmap was cut in the old colours and is cut again; on other pages it is not a
  // pattern and stays.
  if (FPatternChosen && PageControl1->ActivePage() == tshPattern)
    FCurrentBitmap.reset(PatternCell(FPatternCol, FPatternRow));
  dgPattern->Invalidate();
  pbxPreview->Invalidate();
  // Without a chosen pattern new colours do not count as a change, but Invert still depends on
  // whether the two are equal.
  if (FPatternChosen) Changed();
  else UpdateButtons();
}

void TdxFEFDialog::InvertClick(TObject*) {
  {
    // Between the two assignments both boxes hold the same colour; the flag keeps ColorChange from
    // recolouring with that pair.
    TdxPSLoadingScope updating(FUpdating);
    const TColor fore = ccbxForeground->ColorValue();
    ccbxForeground->SetColorValue(ccbxBackground->ColorValue());
    ccbxBackground->SetColorValue(fore);
  }
  // Stands after the block because ColorChange returns at once while the flag is held.
  ColorChange(nullptr);
}

void TdxFEFDialog::PaintModeChange(TObject*) {
  if (!FUpdating) Changed();
}

void TdxFEFDialog::OtherTextureClick(TObject*) { OpenPicture(0); }
void TdxFEFDialog::SelectPictureClick(TObject*) { OpenPicture(1); }

void TdxFEFDialog::PreviewClick(TObject*) {
  if (!FPicture) return;
  std::unique_ptr<TBitmap> b = BitmapOf(FPicture.get());
  ShowPicturePreview(b.get());
}

void TdxFEFDialog::ApplyClick(TObject*) { Apply(); }

void TdxFEFDialog::MenuPopup(TObject*) {
  // The states are worked out each time the menu opens, since the clipboard can change outside the
  // dialog. Preview follows its button, so both obey the same size rule.
  miPreview->SetEnabled(btnPreview->Enabled());
  for (TMenuItem* i : {miCut, miCopy, miDelete}) i->SetEnabled(bool(FPicture));
  miPaste->SetEnabled(Clipboard()->HasFormat(CF_PICTURE));
}

void TdxFEFDialog::CutClick(TObject*) {
  // The order matters: DeletePicture frees the picture that is to be copied.
  CopyPicture();
  DeletePicture();
}
void TdxFEFDialog::CopyClick(TObject*) { CopyPicture(); }
void TdxFEFDialog::PasteClick(TObject*) { PastePicture(); }
void TdxFEFDialog::DeleteClick(TObject*) { DeletePicture(); }

void TdxFEFDialog::LabelClick(TObject* Sender) {
  // The label decides the target; a sender other than the first two leads to the background box.
  TWinControl* target = Sender == lblPaintMode    ? static_cast<TWinControl*>(cbxPaintMode)
                        : Sender == lblForeground ? static_cast<TWinControl*>(ccbxForeground)
                                                  : static_cast<TWinControl*>(ccbxBackground);
  if (!target->CanFocus()) return;
  target->SetFocus();
  if (auto* box = dynamic_cast<TCustomComboBox*>(target)) box->SetDroppedDown(true);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TdxFEFDialog::TextureDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  TCanvas* c = dgTexture->Canvas();
  const bool selected = FTextureChosen && ACol == FTextureCol && ARow == FTextureRow;
  // The own texture fills column 0 only; the cells beside it are painted as plain dialog surface,
  // matching the null TextureCell returns for them.
  if (ARow == OwnTextureRow && ACol != 0) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect);
    return;
  }
  if (!selected) DrawEdge(c->Handle(), &Rect, EDGE_SUNKEN, BF_RECT);
  TRect inner = Rect;
  // Leaves two pixels on each side, enough for the sunken edge or the two one-pixel frames of the
  // chosen cell.
  InflateRect(inner, -2, -2);
  if (ARow == OwnTextureRow) {
    if (FOwnTexture) c->StretchDraw(inner, FOwnTexture.get());
  } else {
    // The global Rect function is named with :: because the parameter hides it.
    c->CopyRect(inner, dxFEFTextureAtlas()->Canvas(),
                ::Rect(ACol * dxFEFTextureSize, ARow * dxFEFTextureSize,
                       (ACol + 1) * dxFEFTextureSize, (ARow + 1) * dxFEFTextureSize));
  }
  if (selected) {
    if (dgTexture->Focused() && Active()) {
      c->Pen()->SetColor(clBtnText);
      c->DrawFocusRect(Rect);
    }
    TRect f = Rect;
    // A dark outer and a light inner frame keep the mark visible on dark and light textures alike.
    c->Brush()->SetColor(clBtnText);
    c->FrameRect(f);
    InflateRect(f, -1, -1);
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(f);
  }
}

void TdxFEFDialog::PatternDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState) {
  TCanvas* c = dgPattern->Canvas();
  const bool selected = FPatternChosen && ACol == FPatternCol && ARow == FPatternRow;
  if (!selected) DrawEdge(c->Handle(), &Rect, EDGE_SUNKEN, BF_RECT);
  TRect inner = Rect;
  InflateRect(inner, -2, -2);
  std::unique_ptr<TBitmap> cell(PatternCell(ACol, ARow));
  // The 8 x 8 cell is repeated at its real size instead of being stretched, so the grid shows the
  // pattern as a fill.
  Tile(c, cell.get(), inner);
  if (selected) {
    if (dgPattern->Focused() && Active()) c->DrawFocusRect(Rect);
    TRect f = Rect;
    c->Brush()->SetColor(clBtnText);
    c->FrameRect(f);
    InflateRect(f, -1, -1);
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(f);
  }
}

void TdxFEFDialog::PreviewPaint(TObject*) {
  TCanvas* c = pbxPreview->Canvas();
  TRect r = pbxPreview->ClientRect();
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  // Chosen by the last action or page: picking a cell, loading a picture, changing a colour or
  // switching pages sets the kind. A kind without a choice leaves the plain ground.
  switch (FSampleKind) {
  case 1:
    if (FTextureChosen && FCurrentBitmap) Tile(c, FCurrentBitmap.get(), r);
    break;
  case 2:
    if (FPatternChosen) {
      // Cut from the recoloured bitmap at each painting, so the sample follows the colour boxes.
      std::unique_ptr<TBitmap> cell(PatternCell(FPatternCol, FPatternRow));
      Tile(c, cell.get(), r);
    }
    break;
  case 3:
    if (FPicture) {
      InflateRect(r, 2, 2);
      // The sample shows the whole picture stretched, whatever the paint mode.
      c->StretchDraw(r, FPicture.get());
    }
    break;
  default: break;
  }
}

void TdxFEFDialog::PicturePaint(TObject*) {
  // Drawn at its own size; the scroll box decides which part is seen.
  if (FPicture) pbxPicture->Canvas()->Draw(0, 0, FPicture.get());
}

// ---------------------------------------------------------------------------------------------
// Registry

void TdxFEFDialog::LoadLayout(const AnsiString& Key) {
  TCustomdxPSForm::LoadLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    // The key does not exist before the first save; the folder and page then keep their present
    // values.
    if (!reg.OpenKeyReadOnly(Key)) return;
    if (reg.ValueExists(InitialDirValue)) FInitialDir = reg.ReadString(InitialDirValue);
    // Taken as stored; Execute checks it against the number of pages before use.
    if (reg.ValueExists(ActivePageValue)) FActivePage = reg.ReadInteger(ActivePageValue);
  } catch (const ERegistryException&) {
    // The folder and the page are conveniences: the dialog opens without them.
  }
}

void TdxFEFDialog::SaveLayout(const AnsiString& Key) {
  TCustomdxPSForm::SaveLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    // Passing true creates the key when it is not there yet.
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteString(InitialDirValue, FInitialDir);
    reg.WriteInteger(ActivePageValue, PageControl1->ActivePageIndex());
  } catch (const ERegistryException&) {
    // Not worth an error message.
  }
}

// ---------------------------------------------------------------------------------------------

bool ShowFillEffectsDialog(TdxBackground* Background) {
  if (!Background) return false;
  // Without an owner component the dialog belongs to this pointer and is freed on return, also
  // when Execute raises.
  std::unique_ptr<TdxFEFDialog> dialog(NewForm<TdxFEFDialog>(nullptr));
  dialog->Initialize(Background);
  return dialog->Execute();
}

// Fills the hook through which the print engine reaches the dialog without depending on this unit.
void RegisterFillEffectsDialog() { dxPSDialogs().ShowFillEffectsDialog = &ShowFillEffectsDialog; }
