/*
 * Builds the standard preview form on top of the working preview window: a main menu, popup menus,
 * a toolbar, and two boxes for the zoom and the page number. The constructor reads the stored form
 * and draws the button pictures; AfterConstruction then lets the base window call back into
 * CreateControls, LoadStrings and LoadLayout. Clicks run commands of the base window, often chosen
 * by the sender's Tag. Command states flow one way: UpdateControls computes the toolbar buttons,
 * the main menu copies many of them, and the preview's popup menu copies the main menu when it
 * opens. The update lock is shared by these paths, and many click handlers do nothing while it is
 * held. A static object at the end registers the form's class with the component printer.
 */
#include "printing/ui/dxPSPrVwStd.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/ui/dxPSDlgBuilders.h"
#include "printing/ui/dxPSZoomBox.h"
#include "printing/ui/dxPSZoomDlg.h"

// The stored form finds its fields and event handlers by the names in this table, so a member
// renamed here must be renamed in the form description too. The zoom box and the page number box
// are listed as well, although CreateControls makes them in code.
BEGIN_PUBLISHED(TdxfmStdPreview, TCustomdxPSPreviewWindow)
  PUBLISH_FIELD(MainMenu1)
  PUBLISH_FIELD(ToolBar)
  PUBLISH_FIELD(ilToolBarSmall)
  PUBLISH_FIELD(ilToolBarSmallDisabled)
  PUBLISH_FIELD(ilToolBarLarge)
  PUBLISH_FIELD(ilToolBarLargeDisabled)
  PUBLISH_FIELD(ilStub)
  PUBLISH_FIELD(Timer1)
  PUBLISH_FIELD(pnlZoomCbx)
  PUBLISH_FIELD(pnlCurrentPage)
  PUBLISH_FIELD(cbxPredefinedZoom)
  PUBLISH_FIELD(seActivePage)
  PUBLISH_FIELD(tbReportDesigner)
  PUBLISH_FIELD(tbSeparator1)
  PUBLISH_FIELD(tbPrint)
  PUBLISH_FIELD(tbPrintDialog)
  PUBLISH_FIELD(tbPageSetup)
  PUBLISH_FIELD(tbSeparator2)
  PUBLISH_FIELD(tbPageBackground)
  PUBLISH_FIELD(tbShrinkToPageWidth)
  PUBLISH_FIELD(tbSeparator3)
  PUBLISH_FIELD(tbPercent100)
  PUBLISH_FIELD(tbPageWidth)
  PUBLISH_FIELD(tbOnePage)
  PUBLISH_FIELD(tbTwoPage)
  PUBLISH_FIELD(tbFourPage)
  PUBLISH_FIELD(tbMultiplePages)
  PUBLISH_FIELD(tbWidenToSourceWidth)
  PUBLISH_FIELD(tbGotoFirstPage)
  PUBLISH_FIELD(tbGotoPrevPage)
  PUBLISH_FIELD(tbGotoNextPage)
  PUBLISH_FIELD(tbGotoLastPage)
  PUBLISH_FIELD(tbSeparator8)
  PUBLISH_FIELD(tbHelp)
  PUBLISH_FIELD(tbClose)
  PUBLISH_FIELD(miFile)
  PUBLISH_FIELD(miFileDesign)
  PUBLISH_FIELD(miLine2)
  PUBLISH_FIELD(miFilePrint)
  PUBLISH_FIELD(miFilePageSetup)
  PUBLISH_FIELD(miFilePrintStyles)
  PUBLISH_FIELD(miLine3)
  PUBLISH_FIELD(miFilePreferences)
  PUBLISH_FIELD(miLine1)
  PUBLISH_FIELD(miFileExit)
  PUBLISH_FIELD(miEdit)
  PUBLISH_FIELD(miEditFind)
  PUBLISH_FIELD(miEditFindNext)
  PUBLISH_FIELD(miEditReplace)
  PUBLISH_FIELD(miView)
  PUBLISH_FIELD(miViewMargins)
  PUBLISH_FIELD(miViewFlatTBtns)
  PUBLISH_FIELD(miViewLargeTBtns)
  PUBLISH_FIELD(miViewToolBar)
  PUBLISH_FIELD(miViewMarginBar)
  PUBLISH_FIELD(miViewStatusBar)
  PUBLISH_FIELD(miViewZoom)
  PUBLISH_FIELD(miZoomPercent100)
  PUBLISH_FIELD(miZoomPageWidth)
  PUBLISH_FIELD(miZoomWholePage)
  PUBLISH_FIELD(miZoomTwoPages)
  PUBLISH_FIELD(miZoomFourPages)
  PUBLISH_FIELD(miZoomWidenToSourceWidth)
  PUBLISH_FIELD(miZoomSetup)
  PUBLISH_FIELD(miViewPageHeaders)
  PUBLISH_FIELD(miViewPageFooters)
  PUBLISH_FIELD(miFormat)
  PUBLISH_FIELD(miFormatAutoText)
  PUBLISH_FIELD(miFormatDateTime)
  PUBLISH_FIELD(miFormatPageNumbering)
  PUBLISH_FIELD(miFormatShowHideEmptyPages)
  PUBLISH_FIELD(miFormatShrinkToPageWidth)
  PUBLISH_FIELD(miLine9)
  PUBLISH_FIELD(miLine13)
  PUBLISH_FIELD(miFormatPageBackground)
  PUBLISH_FIELD(miGoToPage)
  PUBLISH_FIELD(miGoToFirstPage)
  PUBLISH_FIELD(miGoToPrevPage)
  PUBLISH_FIELD(miGoToNextPage)
  PUBLISH_FIELD(miGoToLastPage)
  PUBLISH_FIELD(miHelp)
  PUBLISH_FIELD(miHelpTopics)
  PUBLISH_FIELD(miHelpAbout)
  PUBLISH_FIELD(pmPreview)
  PUBLISH_FIELD(pmToolBar)
  PUBLISH_FIELD(pmPrintStyles)
  PUBLISH_FIELD(pmDesigners)
  PUBLISH_FIELD(pmiReportDesign)
  PUBLISH_FIELD(miLine11)
  PUBLISH_FIELD(pmiPageSetup)
  PUBLISH_FIELD(pmiFilePrintStyles)
  PUBLISH_FIELD(pmiReportShrinkToPageWidth)
  PUBLISH_FIELD(pmiZoom)
  PUBLISH_FIELD(pmiZoomPercent100)
  PUBLISH_FIELD(pmiZoomPageWidth)
  PUBLISH_FIELD(pmiZoomWholePage)
  PUBLISH_FIELD(pmiZoomTwoPages)
  PUBLISH_FIELD(pmiZoomFourPages)
  PUBLISH_FIELD(pmiZoomWidenToSourceWidth)
  PUBLISH_FIELD(pmiGoToFirstPage)
  PUBLISH_FIELD(pmiGoToPrevPage)
  PUBLISH_FIELD(pmiGoToNextPage)
  PUBLISH_FIELD(pmiGoToLastPage)
  PUBLISH_FIELD(pmiFlatBtns)
  PUBLISH_FIELD(pmiLargeBtns)
  PUBLISH_METHOD(Timer1Timer)
  PUBLISH_METHOD(DesignClick)
  PUBLISH_METHOD(PrintClick)
  PUBLISH_METHOD(PageSetupClick)
  PUBLISH_METHOD(ZoomClick)
  PUBLISH_METHOD(GoToPageClick)
  PUBLISH_METHOD(ShrinkToPageWidthClick)
  PUBLISH_METHOD(CloseClick)
  PUBLISH_METHOD(pmiFlatBtnsClick)
  PUBLISH_METHOD(pmiLargeBtnsClick)
  PUBLISH_METHOD(OptionsClick)
  PUBLISH_METHOD(miViewMarginsClick)
  PUBLISH_METHOD(miViewMarginBarClick)
  PUBLISH_METHOD(miViewStatusBarClick)
  PUBLISH_METHOD(miZoomSetupClick)
  PUBLISH_METHOD(miViewPageHeadersClick)
  PUBLISH_METHOD(miViewPageFootersClick)
  PUBLISH_METHOD(miFormatAutoTextClick)
  PUBLISH_METHOD(miFormatDateTimeClick)
  PUBLISH_METHOD(miFormatPageNumberingClick)
  PUBLISH_METHOD(miFormatShowHideEmptyPagesClick)
  PUBLISH_METHOD(PageBackgroundClick)
  PUBLISH_METHOD(HelpClick)
  PUBLISH_METHOD(pmPreviewPopup)
  PUBLISH_METHOD(pmToolBarPopup)
  PUBLISH_METHOD(pmPrintStylesPopup)
  PUBLISH_METHOD(tbMultiplePagesClick)
  PUBLISH_METHOD(pnlZoomCbxResize)
  PUBLISH_METHOD(pnlCurrentPageResize)
END_PUBLISHED(TdxfmStdPreview, TCustomdxPSPreviewWindow)

USE_FORM_RESOURCE(TdxfmStdPreview)

RESOURCESTRING(sdxSPCaption, "Preview")
RESOURCESTRING(sdxSPFile, "&File")
RESOURCESTRING(sdxSPDesign, "&Design...")
RESOURCESTRING(sdxSPPrint, "&Print...")
RESOURCESTRING(sdxSPPageSetup, "Page Set&up...")
RESOURCESTRING(sdxSPPrintStyles, "Print Styles")
RESOURCESTRING(sdxSPOptions, "&Options...")
RESOURCESTRING(sdxSPClose, "&Close")
RESOURCESTRING(sdxSPEdit, "&Edit")
RESOURCESTRING(sdxSPFind, "&Find...")
RESOURCESTRING(sdxSPFindNext, "Find Ne&xt")
RESOURCESTRING(sdxSPReplace, "&Replace...")
RESOURCESTRING(sdxSPView, "&View")
RESOURCESTRING(sdxSPMargins, "&Margins")
RESOURCESTRING(sdxSPLargeButtons, "&Large ToolBar Buttons")
RESOURCESTRING(sdxSPFlatButtons, "&Flat ToolBar Buttons")
RESOURCESTRING(sdxSPMarginsBar, "M&argins Bar")
RESOURCESTRING(sdxSPStatusBar, "&Status Bar")
RESOURCESTRING(sdxSPToolBar, "&Toolbar")
RESOURCESTRING(sdxSPZoom, "&Zoom")
RESOURCESTRING(sdxSPZoomSetup, "&Setup...")
RESOURCESTRING(sdxSPPercent100, "Percent &100")
RESOURCESTRING(sdxSPPageWidth, "Page &Width")
RESOURCESTRING(sdxSPWholePage, "W&hole Page")
RESOURCESTRING(sdxSPTwoPages, "&Two Pages")
RESOURCESTRING(sdxSPFourPages, "&Four Pages")
RESOURCESTRING(sdxSPWidenToSourceWidth, "Widen To S&ource Width")
RESOURCESTRING(sdxSPPageHeaders, "Page &Headers")
RESOURCESTRING(sdxSPPageFooters, "Page Foote&rs")
RESOURCESTRING(sdxSPFormat, "F&ormat")
RESOURCESTRING(sdxSPShowEmptyPages, "Show &Empty Pages")
RESOURCESTRING(sdxSPAutoText, "AutoTe&xt...")
RESOURCESTRING(sdxSPDateTime, "Date And &Time...")
RESOURCESTRING(sdxSPPageNumbering, "Page &Numbering...")
RESOURCESTRING(sdxSPBackground, "Bac&kground...")
RESOURCESTRING(sdxSPFitToPage, "&Fit to Page")
RESOURCESTRING(sdxSPGo, "&Go")
RESOURCESTRING(sdxSPFirstPageItem, "&First Page")
RESOURCESTRING(sdxSPPrevPageItem, "&Previous Page")
RESOURCESTRING(sdxSPNextPageItem, "&Next Page")
RESOURCESTRING(sdxSPLastPageItem, "&Last Page")
RESOURCESTRING(sdxSPHelp, "&Help")
RESOURCESTRING(sdxSPHelpTopics, "Help &Topics...")
RESOURCESTRING(sdxSPAbout, "&About...")
RESOURCESTRING(sdxSPHintDesign, "Design Report")
RESOURCESTRING(sdxSPHintPrint, "Print")
RESOURCESTRING(sdxSPHintPrintDialog, "Print Dialog")
RESOURCESTRING(sdxSPHintPageSetup, "Page Setup")
RESOURCESTRING(sdxSPHintBackground, "Background")
RESOURCESTRING(sdxSPHintShrink, "Shrink To Page")
RESOURCESTRING(sdxSPHintZoom, "Zoom")
RESOURCESTRING(sdxSPHintZoom100, "Zoom 100%")
RESOURCESTRING(sdxSPHintPageWidth, "Zoom Page Width")
RESOURCESTRING(sdxSPHintWholePage, "Whole Page")
RESOURCESTRING(sdxSPHintTwoPages, "Two Pages")
RESOURCESTRING(sdxSPHintFourPages, "Four Pages")
RESOURCESTRING(sdxSPHintMultiplePages, "Multiple Pages")
RESOURCESTRING(sdxSPHintWiden, "Widen To Source Width")
RESOURCESTRING(sdxSPHintFirstPage, "First Page")
RESOURCESTRING(sdxSPHintPrevPage, "Previous Page")
RESOURCESTRING(sdxSPHintNextPage, "Next Page")
RESOURCESTRING(sdxSPHintLastPage, "Last Page")
RESOURCESTRING(sdxSPHintActivePage, "Active Page")
RESOURCESTRING(sdxSPHintHelp, "Help Topics")
RESOURCESTRING(sdxSPHintClose, "Close Preview")

namespace {

// One print or page set-up command at a time, over all preview forms.
bool GPrinting = false, GPageSetup = false;

// Pixel measures of one toolbar look, applied together by ApplyButtonSize. The button height also
// becomes the height of the two panels that hold the zoom box and the page number box.
struct TButtonSize {
  int ToolBarHeight, ButtonWidth, ButtonHeight, ZoomPanelWidth;
};
// In both looks the toolbar is 14 pixels higher than its buttons (38 over 24, 54 over 40). The
// buttons leave 8 or 9 pixels around pictures of 16 and 32 pixels, so a change of picture size
// needs a change here.
constexpr TButtonSize SmallButtons{38, 25, 24, 140}, BigButtons{54, 40, 40, 160};

// Picture index of each zoom list entry (-1: none).
constexpr int ZoomPictures[13] = {-1, -1, -1, 5, -1, -1, -1, -1, 6, 7, 8, 9, 11};

// Joins a hint and its shortcut, for example "Print Dialog" and "Ctrl+P" to "Print Dialog
// (Ctrl+P)". A null or empty shortcut leaves the plain text without brackets.
AnsiString HintOf(const TResStringRec* Text, const char* FormHint) {
  AnsiString s = LoadResString(Text);
  if (FormHint && *FormHint) s = s + " (" + FormHint + ")";
  return s;
}

// Polygon fills with the current brush and outlines with the current pen, so callers set both to
// the same colour first.
void Triangle(TCanvas* C, TPoint A, TPoint B, TPoint D) {
  const TPoint p[3] = {A, B, D};
  C->Polygon(p, 3);
}

// A sheet of paper with two lines of text.
void Sheet(TCanvas* C, int X, int Y, int W, int H, TColor Ink) {
  // FrameRect draws with the brush, not the pen, which is why the ink goes into the brush here.
  // The pen is left untouched, but the brush comes back changed, so a caller must set it again
  // before its own fills.
  C->Brush()->SetColor(Ink);
  C->FrameRect(TRect(X, Y, X + W, Y + H));
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(X + 1, Y + 1, X + W - 1, Y + H - 1));
  // Black ink gets softer grey text lines; the grey ink of a disabled picture is used as it is.
  C->Brush()->SetColor(Ink == clBlack ? clGray : Ink);
  // The lines sit in rows 2 and 4 and keep two pixels from either side, so a smaller sheet has no
  // room for them. The smallest sheet used, 5 by 7 pixels, still gets lines one pixel wide.
  if (W > 4 && H > 6) {
    C->FillRect(TRect(X + 2, Y + 2, X + W - 2, Y + 3));
    C->FillRect(TRect(X + 2, Y + 4, X + W - 2, Y + 5));
  }
}

// Draws one picture on a canvas whose background the caller has already filled. The index is the
// picture's place in the image lists, and ZoomPictures refers to the same numbers, so a new
// picture belongs at the end, with the loop in dxPSDrawPreviewGlyphs extended to reach it.
void DrawGlyph(TCanvas* C, int Index, int S, bool Disabled) {
  const TColor ink = Disabled ? clGray : clBlack;
  const TColor accent = Disabled ? clSilver : clNavy;
  // Whole units keep the lines sharp: size 16 gives 1 and size 32 gives 2. Size 24 also gives 1,
  // and the picture is then centred instead of stretched.
  const int u = S / 16 > 0 ? S / 16 : 1; // one unit of the 16-pixel design
  // Maps a point of the 16 by 16 design to pixels and adds the centring margin. P(14, 6) becomes
  // (28, 12) at size 32, and (18, 10) at size 24, where the margin is 4.
  auto P = [u, S](int X, int Y) {
    return TPoint(X * u + (S - 16 * u) / 2, Y * u + (S - 16 * u) / 2);
  };
  // Right and bottom are exclusive, as in the fills of the canvas: R(8, 6, 10, 13) covers columns
  // 8 and 9 and rows 6 to 12 of the design.
  auto R = [&](int L, int T, int Rt, int B) {
    const TPoint a = P(L, T), b = P(Rt, B);
    return TRect(a.X, a.Y, b.X, b.Y);
  };
  // The starting pen for the cases below; those that need a thicker or coloured line change it for
  // themselves.
  C->Pen()->SetColor(ink);
  C->Pen()->SetWidth(u);
  switch (Index) {
  case 0: { // design: a page and a pencil
    Sheet(C, P(2, 1).X, P(2, 1).Y, 9 * u, 13 * u, ink);
    C->Pen()->SetColor(accent);
    C->Pen()->SetWidth(2 * u);
    C->MoveTo(P(7, 13).X, P(7, 13).Y);
    C->LineTo(P(14, 6).X, P(14, 6).Y);
    break;
  }
  case 1:
  case 2: { // print, print dialog: a printer with its paper
    Sheet(C, P(4, 1).X, P(4, 1).Y, 8 * u, 6 * u, ink);
    C->Brush()->SetColor(Disabled ? clSilver : clGray);
    C->FillRect(R(1, 7, 15, 13));
    C->Brush()->SetColor(ink);
    C->FrameRect(R(1, 7, 15, 13));
    // The printed sheet overlaps the lower part of the printer's body (rows 11 and 12 of the
    // design), so it has to be drawn after it.
    C->Brush()->SetColor(clWhite);
    C->FillRect(R(4, 11, 12, 15));
    C->Brush()->SetColor(ink);
    C->FrameRect(R(4, 11, 12, 15));
    // The two print pictures differ in this small coloured mark alone, which stands for the
    // dialog.
    if (Index == 2) {
      C->Brush()->SetColor(accent);
      C->FillRect(R(12, 8, 14, 10));
    }
    break;
  }
  case 3: { // page set-up: a page with its margin lines
    Sheet(C, P(3, 1).X, P(3, 1).Y, 11 * u, 14 * u, ink);
    // The width of one unit set above still holds here; only the colour changes. The two lines run
    // from edge to edge of the sheet, one down and one across.
    C->Pen()->SetColor(accent);
    C->MoveTo(P(5, 1).X, P(5, 1).Y);
    C->LineTo(P(5, 15).X, P(5, 15).Y);
    C->MoveTo(P(3, 4).X, P(3, 4).Y);
    C->LineTo(P(14, 4).X, P(14, 4).Y);
    break;
  }
  case 4: { // background: a coloured page
    C->Brush()->SetColor(ink);
    C->FrameRect(R(3, 1, 14, 15));
    C->Brush()->SetColor(Disabled ? clSilver : clAqua);
    C->FillRect(R(4, 2, 13, 14));
    break;
  }
  case 5: { // 100 %: a page with a one
    Sheet(C, P(3, 1).X, P(3, 1).Y, 11 * u, 14 * u, ink);
    C->Brush()->SetColor(accent);
    C->FillRect(R(8, 6, 10, 13));
    C->FillRect(R(6, 7, 8, 8));
    break;
  }
  case 6: { // page width: a page between two arrows
    Sheet(C, P(4, 1).X, P(4, 1).Y, 8 * u, 14 * u, ink);
    C->Brush()->SetColor(accent);
    C->Pen()->SetColor(accent);
    // The first point is the tip. The tips lie at the outer edges, so the arrows point away from
    // the page.
    Triangle(C, P(0, 8), P(3, 5), P(3, 11));
    Triangle(C, P(16, 8), P(13, 5), P(13, 11));
    break;
  }
  case 7: Sheet(C, P(3, 1).X, P(3, 1).Y, 10 * u, 14 * u, ink); break;
  case 8:
    Sheet(C, P(0, 2).X, P(0, 2).Y, 7 * u, 11 * u, ink);
    Sheet(C, P(8, 2).X, P(8, 2).Y, 7 * u, 11 * u, ink);
    break;
  case 9:
  case 10: { // four and many pages
    // Both pictures have two rows, 8 units apart. Two sheets across are 7 units wide and start at
    // 0 and 8; three across are narrowed to 5 units.
    const int across = Index == 9 ? 2 : 3;
    const int w = across == 2 ? 7 : 5;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < across; ++x)
        Sheet(C, P(x * (w + 1), y * 8).X, P(x * (w + 1), y * 8).Y, w * u, 7 * u, ink);
    break;
  }
  case 11:
  case 12: { // widen to source width, shrink to page: arrows out of or into a page
    Sheet(C, P(5, 2).X, P(5, 2).Y, 6 * u, 12 * u, ink);
    C->Brush()->SetColor(accent);
    C->Pen()->SetColor(accent);
    // The same sheet serves both pictures, and the direction of the arrows tells them apart. For
    // 11 the tips are at 0 and 16, pointing outwards; for 12 they are at 4 and 12, pointing at the
    // sheet, which spans 5 to 11.
    if (Index == 11) {
      Triangle(C, P(0, 8), P(4, 4), P(4, 12));
      Triangle(C, P(16, 8), P(12, 4), P(12, 12));
    } else {
      Triangle(C, P(4, 8), P(0, 4), P(0, 12));
      Triangle(C, P(12, 8), P(16, 4), P(16, 12));
    }
    break;
  }
  case 13:
  case 14:
  case 15:
  case 16: { // first, previous, next, last
    C->Brush()->SetColor(accent);
    C->Pen()->SetColor(accent);
    // Indexes 13 and 14 point left, 15 and 16 point right. The outer two, 13 and 16, also get a
    // bar at the tip, which marks the first and the last page.
    const bool back = Index <= 14;
    if (back) Triangle(C, P(4, 8), P(11, 2), P(11, 14));
    else Triangle(C, P(12, 8), P(5, 2), P(5, 14));
    if (Index == 13) C->FillRect(R(2, 2, 4, 14));
    if (Index == 16) C->FillRect(R(12, 2, 14, 14));
    break;
  }
  case 17: { // help: a question mark in a ring
    C->Brush()->SetColor(Disabled ? clSilver : clYellow);
    C->Ellipse(R(1, 1, 15, 15));
    // Text is drawn with the brush as its background, so without the clear style the question mark
    // would stand in a yellow box of its own. The style is set after the ring, which needs the
    // solid brush, and put back below.
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(ink);
    C->Font()->SetStyle({fsBold});
    // A negative height asks for the height of the characters without the internal leading: 11
    // pixels at size 16, 22 at size 32.
    C->Font()->SetHeight(-11 * u);
    const int w = C->TextWidth("?"), h = C->TextHeight("?");
    // Centred by the measured text and the full size S rather than by the design grid, since the
    // width of the character depends on the font.
    C->TextOut((S - w) / 2, (S - h) / 2, "?");
    C->Brush()->SetStyle(bsSolid);
    break;
  }
  case 18: { // close: a door and an arrow out of it
    C->Brush()->SetColor(ink);
    C->FrameRect(R(2, 1, 10, 15));
    C->Pen()->SetColor(Disabled ? clGray : clMaroon);
    C->Pen()->SetWidth(2 * u);
    C->MoveTo(P(6, 8).X, P(6, 8).Y);
    C->LineTo(P(14, 8).X, P(14, 8).Y);
    // The head of the arrow is one stroke through its tip: from (11, 5) to (14, 8), and from there
    // back to (11, 11). The second LineTo starts where the first one ended.
    C->MoveTo(P(11, 5).X, P(11, 5).Y);
    C->LineTo(P(14, 8).X, P(14, 8).Y);
    C->LineTo(P(11, 11).X, P(11, 11).Y);
    break;
  }
  default: break;
  }
}

} // namespace

// Appends the 19 pictures, indexes 0 to 18, in the same order to whichever list it gets. That lets
// the small, large, normal and disabled lists replace one another while the buttons keep their
// image indexes. The list is not cleared here, so a second call on a filled list would not renew
// the pictures in place.
void dxPSDrawPreviewGlyphs(TImageList* Images, int Size, bool Disabled) {
  Images->SetWidth(Size);
  Images->SetHeight(Size);
  for (int i = 0; i <= 18; ++i) {
    TBitmap b;
    b.SetSize(Size, Size);
    TCanvas* c = b.Canvas();
    // Fuchsia is the mask colour: what DrawGlyph leaves unpainted becomes transparent in the list.
    // No picture may use this colour for its drawing.
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, Size, Size));
    DrawGlyph(c, i, Size, Disabled);
    Images->AddMasked(&b, clFuchsia);
  }
}

// The form, its image lists, timer, menus and toolbar come from the form's stored description
// (dxPSPrVwStd.dfm); the pictures are drawn here, the caption is the resource text. The preview
// window's own controls follow in CreateControls.
TdxfmStdPreview::TdxfmStdPreview(TComponent* AOwner) : TCustomdxPSPreviewWindow(AOwner) {
  // This must come first: it creates the image lists, menus and toolbar that the lines below and
  // the later construction steps use.
  ReadComponentRes(ClassName(), this);
  SetCaption(LoadResString(&sdxSPCaption));
  dxPSDrawPreviewGlyphs(ilToolBarSmall, 16, false);
  dxPSDrawPreviewGlyphs(ilToolBarSmallDisabled, 16, true);
  dxPSDrawPreviewGlyphs(ilToolBarLarge, 32, false);
  dxPSDrawPreviewGlyphs(ilToolBarLargeDisabled, 32, true);
  // This list is kept apart from the toolbar's; tbMultiplePagesClick hands it to the page grid it
  // opens.
  dxPSDrawPagesGlyph(ilStub);
}

// May be called more than once, because the base window also completes its construction on demand;
// the check makes later calls harmless. The look of the buttons is set before the base call, since
// that call creates the boxes, which read these fields, and then loads the stored layout, which
// may replace them. Set afterwards, the defaults would overwrite the stored look.
void TdxfmStdPreview::AfterConstruction() {
  if (Constructed()) return;
  FFlatButtons = true;
  FLargeButtons = false;
  TCustomdxPSPreviewWindow::AfterConstruction();
  // Forces the toolbar's window into being, so that the realignment that follows works on real
  // buttons.
  ToolBar->HandleNeeded();
  ToolBar->Realign();
}

// Creates the two boxes that the stored form does not contain. The base call has to come first,
// because the preview that gets the popup menu at the end is one of its controls. The panels come
// from the stored form, and the zoom list is filled before controls are created.
void TdxfmStdPreview::CreateControls() {
  TCustomdxPSPreviewWindow::CreateControls();
  seActivePage = new TdxPSSpinEdit(this);
  seActivePage->SetName("seActivePage");
  seActivePage->SetParent(pnlCurrentPage);
  // Placed at the top for now; ApplyButtonSize centres the box in its panel further down. The
  // height of 21 is also taken over by the zoom box.
  seActivePage->SetBounds(2, 0, pnlCurrentPage->Width() - 2, 21);
  seActivePage->SetValueType(svtInteger);
  seActivePage->SetValue(1);
  seActivePage->SetOnKeyPress(MakeEvent<&TdxfmStdPreview::seKeyPress>(this));
  seActivePage->SetOnButtonClick(MakeEvent<&TdxfmStdPreview::seActivePageButtonClick>(this));
  seActivePage->SetOnExit(MakeEvent<&TdxfmStdPreview::seActivePageExit>(this));
  cbxPredefinedZoom = new TdxZoomFactorComboEdit(pnlZoomCbx);
  cbxPredefinedZoom->SetName("cbxPredefinedZoom");
  cbxPredefinedZoom->SetBounds(0, 0, pnlZoomCbx->Width(), seActivePage->Height());
  cbxPredefinedZoom->Items()->Assign(ZoomList());
  cbxPredefinedZoom->SetDropDownCount(ZoomList()->Count());
  cbxPredefinedZoom->SetOnClick(MakeEvent<&TdxfmStdPreview::cbxPredefinedZoomClick>(this));
  cbxPredefinedZoom->SetOnCloseUp(MakeEvent<&TdxfmStdPreview::cbxPredefinedZoomCloseUp>(this));
  cbxPredefinedZoom->SetOnExit(MakeEvent<&TdxfmStdPreview::cbxPredefinedZoomExit>(this));
  cbxPredefinedZoom->SetOnKeyDown(MakeEvent<&TdxfmStdPreview::cbxPredefinedZoomKeyDown>(this));
  // Links the 13 entries of the zoom list to pictures by position: entry 3 shows picture 5, the
  // 100 % page, and entries 8 to 12 show the page modes. An entry added to or moved in the zoom
  // list needs the same change in ZoomPictures and in the entry numbers used by UpdateControls.
  for (int i = 0; i < 13; ++i) cbxPredefinedZoom->SetItemImageIndex(i, ZoomPictures[i]);
  // Called after both boxes exist, since it sizes the zoom box and centres the two of them in
  // their panels.
  ApplyButtonSize();
  cbxPredefinedZoom->SetFlat(FFlatButtons);
  seActivePage->SetFlat(FFlatButtons);
  Preview()->SetPopupMenu(pmPreview);
}

// Fills captions and hints from the resource texts. The pointers in both tables are used
// unchecked, so this must run after the form has been read and after CreateControls has made the
// two boxes. An item of the main menu and its twin in a popup menu take the same text, which keeps
// them alike.
void TdxfmStdPreview::LoadStrings() {
  TCustomdxPSPreviewWindow::LoadStrings();
  const struct {
    TMenuItem* Item;
    const TResStringRec* Text;
  } items[] = {{miFile, &sdxSPFile},
               {miFileDesign, &sdxSPDesign},
               {pmiReportDesign, &sdxSPDesign},
               {miFilePrint, &sdxSPPrint},
               {miFilePageSetup, &sdxSPPageSetup},
               {pmiPageSetup, &sdxSPPageSetup},
               {miFilePrintStyles, &sdxSPPrintStyles},
               {pmiFilePrintStyles, &sdxSPPrintStyles},
               {miFilePreferences, &sdxSPOptions},
               {miFileExit, &sdxSPClose},
               {miEdit, &sdxSPEdit},
               {miEditFind, &sdxSPFind},
               {miEditFindNext, &sdxSPFindNext},
               {miEditReplace, &sdxSPReplace},
               {miView, &sdxSPView},
               {miViewMargins, &sdxSPMargins},
               {miViewLargeTBtns, &sdxSPLargeButtons},
               {pmiLargeBtns, &sdxSPLargeButtons},
               {miViewFlatTBtns, &sdxSPFlatButtons},
               {pmiFlatBtns, &sdxSPFlatButtons},
               {miViewToolBar, &sdxSPToolBar},
               {miViewMarginBar, &sdxSPMarginsBar},
               {miViewStatusBar, &sdxSPStatusBar},
               {miViewZoom, &sdxSPZoom},
               {pmiZoom, &sdxSPZoom},
               {miZoomSetup, &sdxSPZoomSetup},
               {miZoomPercent100, &sdxSPPercent100},
               {pmiZoomPercent100, &sdxSPPercent100},
               {miZoomPageWidth, &sdxSPPageWidth},
               {pmiZoomPageWidth, &sdxSPPageWidth},
               {miZoomWholePage, &sdxSPWholePage},
               {pmiZoomWholePage, &sdxSPWholePage},
               {miZoomTwoPages, &sdxSPTwoPages},
               {pmiZoomTwoPages, &sdxSPTwoPages},
               {miZoomFourPages, &sdxSPFourPages},
               {pmiZoomFourPages, &sdxSPFourPages},
               {miZoomWidenToSourceWidth, &sdxSPWidenToSourceWidth},
               {pmiZoomWidenToSourceWidth, &sdxSPWidenToSourceWidth},
               {miViewPageHeaders, &sdxSPPageHeaders},
               {miViewPageFooters, &sdxSPPageFooters},
               {miFormat, &sdxSPFormat},
               {miFormatShowHideEmptyPages, &sdxSPShowEmptyPages},
               {miFormatAutoText, &sdxSPAutoText},
               {miFormatDateTime, &sdxSPDateTime},
               {miFormatPageNumbering, &sdxSPPageNumbering},
               {miFormatPageBackground, &sdxSPBackground},
               {miFormatShrinkToPageWidth, &sdxSPFitToPage},
               {pmiReportShrinkToPageWidth, &sdxSPFitToPage},
               {miGoToPage, &sdxSPGo},
               {miGoToFirstPage, &sdxSPFirstPageItem},
               {pmiGoToFirstPage, &sdxSPFirstPageItem},
               {miGoToPrevPage, &sdxSPPrevPageItem},
               {pmiGoToPrevPage, &sdxSPPrevPageItem},
               {miGoToNextPage, &sdxSPNextPageItem},
               {pmiGoToNextPage, &sdxSPNextPageItem},
               {miGoToLastPage, &sdxSPLastPageItem},
               {pmiGoToLastPage, &sdxSPLastPageItem},
               {miHelp, &sdxSPHelp},
               {miHelpTopics, &sdxSPHelpTopics},
               {miHelpAbout, &sdxSPAbout}};
  for (const auto& i : items) i.Item->SetCaption(LoadResString(i.Text));
  // The shortcuts in this table are plain text for the hint and define no key. A shortcut changed
  // in the form must be changed here as well. The hint of tbPrint is a first value that
  // SetPrintButtonHint later replaces.
  const struct {
    TControl* Control;
    const TResStringRec* Text;
    const char* FormHint;
  } hints[] = {{tbReportDesigner, &sdxSPHintDesign, "Ctrl+D"},
               {tbPrint, &sdxSPHintPrint, nullptr},
               {tbPrintDialog, &sdxSPHintPrintDialog, "Ctrl+P"},
               {tbPageSetup, &sdxSPHintPageSetup, nullptr},
               {tbPageBackground, &sdxSPHintBackground, "Ctrl+K"},
               {tbShrinkToPageWidth, &sdxSPHintShrink, nullptr},
               {cbxPredefinedZoom, &sdxSPHintZoom, nullptr},
               {tbPercent100, &sdxSPHintZoom100, "Ctrl+\\"},
               {tbPageWidth, &sdxSPHintPageWidth, "Ctrl+0"},
               {tbOnePage, &sdxSPHintWholePage, "Ctrl+1"},
               {tbTwoPage, &sdxSPHintTwoPages, "Ctrl+2"},
               {tbFourPage, &sdxSPHintFourPages, "Ctrl+4"},
               {tbMultiplePages, &sdxSPHintMultiplePages, nullptr},
               {tbWidenToSourceWidth, &sdxSPHintWiden, "Ctrl+W"},
               {tbGotoFirstPage, &sdxSPHintFirstPage, "Ctrl+Home"},
               {tbGotoPrevPage, &sdxSPHintPrevPage, "Ctrl+Up"},
               {tbGotoNextPage, &sdxSPHintNextPage, "Ctrl+Down"},
               {tbGotoLastPage, &sdxSPHintLastPage, "Ctrl+End"},
               {seActivePage, &sdxSPHintActivePage, nullptr},
               {tbHelp, &sdxSPHintHelp, "F1"},
               {tbClose, &sdxSPHintClose, "Alt+X"}};
  for (const auto& h : hints) h.Control->SetHint(HintOf(h.Text, h.FormHint));
}

// ---------------------------------------------------------------------------------------------
// Toolbar size and look

void TdxfmStdPreview::ApplyButtonSize() {
  // Applies the look held in FLargeButtons; it runs once when the controls are created and again
  // when the size is switched. The zoom box may not exist yet, so its parts are guarded.
  const TButtonSize& s = FLargeButtons ? BigButtons : SmallButtons;
  ToolBar->SetImages(FLargeButtons ? ilToolBarLarge : ilToolBarSmall);
  ToolBar->SetDisabledImages(FLargeButtons ? ilToolBarLargeDisabled : ilToolBarSmallDisabled);
  if (cbxPredefinedZoom) {
    // The zoom box keeps the 16-pixel pictures in both looks, because its list rows do not grow
    // with the toolbar.
    cbxPredefinedZoom->SetImages(ilToolBarSmall);
    cbxPredefinedZoom->SetDisabledImages(ilToolBarSmallDisabled);
  }
  ToolBar->SetHeight(s.ToolBarHeight);
  ToolBar->SetButtonWidth(s.ButtonWidth);
  ToolBar->SetButtonHeight(s.ButtonHeight);
  pnlZoomCbx->SetWidth(s.ZoomPanelWidth);
  pnlZoomCbx->SetHeight(s.ButtonHeight);
  pnlCurrentPage->SetHeight(s.ButtonHeight);
  if (cbxPredefinedZoom) {
    cbxPredefinedZoom->SetWidth(pnlZoomCbx->Width());
    // A window that exists already is rebuilt with the new settings; without a handle there is
    // nothing to rebuild yet.
    if (cbxPredefinedZoom->HandleAllocated()) cbxPredefinedZoom->RecreateWnd();
    // The resize handlers are called directly, so that the boxes are centred even if the panels
    // raised no resize of their own. This comes after the new heights are set, since the position
    // is computed from them.
    pnlZoomCbxResize(pnlZoomCbx);
    pnlCurrentPageResize(pnlCurrentPage);
  }
  ToolBar->Realign();
}

// An unchanged value returns at once, which spares the repaint. Otherwise the field, the toolbar
// and both boxes change together. Under the update lock the check marks in the menus are left for
// the next UpdateControls.
void TdxfmStdPreview::SetFlatButtons(bool Value) {
  if (FFlatButtons == Value) return;
  FFlatButtons = Value;
  ToolBar->SetFlat(Value);
  // The boxes on the toolbar take the toolbar's look.
  if (cbxPredefinedZoom) cbxPredefinedZoom->SetFlat(Value);
  if (seActivePage) seActivePage->SetFlat(Value);
  if (!IsUpdateLocked()) UpdateControls();
}

// Follows the same pattern as the flat look, but the size touches pictures, panels and boxes, so
// ApplyButtonSize does the work from the field set just before it.
void TdxfmStdPreview::SetLargeButtons(bool Value) {
  if (FLargeButtons == Value) return;
  FLargeButtons = Value;
  ApplyButtonSize();
  if (!IsUpdateLocked()) UpdateControls();
}

// A click that arrives while the window is updating its controls is dropped, so the look is not
// toggled by the window's own work.
void TdxfmStdPreview::pmiFlatBtnsClick(TObject*) {
  if (!IsUpdateLocked()) SetFlatButtons(!FFlatButtons);
}

void TdxfmStdPreview::pmiLargeBtnsClick(TObject*) {
  if (IsUpdateLocked()) return;
  SetLargeButtons(!FLargeButtons);
  Preview()->Invalidate();
}

// Sets the marks again when the menu opens, because a change made under the update lock skips
// UpdateControls and would leave them behind.
void TdxfmStdPreview::pmToolBarPopup(TObject*) {
  pmiFlatBtns->SetChecked(FFlatButtons);
  pmiLargeBtns->SetChecked(FLargeButtons);
}

// ---------------------------------------------------------------------------------------------
// Command states

void TdxfmStdPreview::UpdateControls() {
  // Calls can arrive early, while the window is still being built, for example from the setters
  // used by LoadLayout. Until construction is complete and the page number box exists there is
  // nothing to update.
  if (IsUpdateLocked() || !Constructed() || !seActivePage) return;
  TCustomdxPSPreviewWindow::UpdateControls();
  // The lock keeps the handlers of the controls changed below from acting on those changes as if
  // the user had made them. The scope guard releases it if something throws on the way. The base
  // update runs before the lock is taken.
  BeginUpdate();
  TScopeExit cancel([this] { CancelUpdate(); });
  const int count = Preview()->PageCount();
  const bool pages = count > 0;
  // At least 1, so that p - 1 is a valid last index even without pages. Whether there are pages at
  // all is kept separately in the flag above.
  const int p = std::max(count, 1);
  const int selected = Preview()->SelectedPageIndex();
  const bool printing = IsPrinting();
  TBasedxReportLink* link = CurrentLink();
  const bool toolbarShown = ToolBar->Visible();

  // With the toolbar hidden, the visibility of its buttons is left alone. For that reason the menu
  // items below take their visibility from the options and not from the buttons; only the enabled
  // state, which is set in both cases, is copied.
  auto show = [toolbarShown](TControl* C, bool Visible) {
    if (toolbarShown) C->SetVisible(Visible);
  };
  tbReportDesigner->SetEnabled(CanDesign());
  show(tbReportDesigner, IsVisibleOption(pvoReportDesign));
  show(tbSeparator1, IsVisibleOption(pvoReportDesign));
  tbPrint->SetEnabled(CanPrint());
  show(tbPrint, IsVisibleOption(pvoPrint));
  tbPrintDialog->SetEnabled(CanPrintDialog());
  show(tbPrintDialog, IsVisibleOption(pvoPrint));
  tbPageSetup->SetEnabled(CanPageSetup());
  show(tbPageSetup, IsVisibleOption(pvoPageSetup));
  const bool dropDown = CanPrintStyle();
  // The style is touched only when it really changes, since switching it alters the button's width
  // and the layout of the toolbar. FPageSetupDropDown remembers what the button shows now.
  if (dropDown != FPageSetupDropDown) {
    FPageSetupDropDown = dropDown;
    if (dropDown) {
      tbPageSetup->SetStyle(tbsDropDown);
      tbPageSetup->SetDropdownMenu(pmPrintStyles);
    } else {
      // The way back undoes the menu first, then the style, and then restores the plain button
      // width, because the arrow of a drop-down button takes extra room.
      tbPageSetup->SetDropdownMenu(nullptr);
      tbPageSetup->SetStyle(tbsButton);
      tbPageSetup->SetWidth(ToolBar->ButtonWidth());
      ToolBar->Realign();
    }
  }
  show(tbSeparator2, IsVisibleOption(pvoPrint) || IsVisibleOption(pvoPageSetup));
  tbClose->SetEnabled(!printing);
  tbPageBackground->SetEnabled(IsEnabledOption(peoPageBackground) && !printing);
  show(tbPageBackground, IsVisibleOption(pvoPageBackground));
  show(tbSeparator3, IsVisibleOption(pvoPageBackground));
  const bool shrinkEnabled = pages && !printing;
  const bool shrinkDown = link && link->GetShrinkToPageWidth();
  tbShrinkToPageWidth->SetEnabled(shrinkEnabled);
  tbShrinkToPageWidth->SetDown(shrinkDown);
  tbWidenToSourceWidth->SetEnabled(shrinkEnabled);
  // These need one page at the least; the two-page and four-page buttons below ask for more.
  for (TToolButton* b : {tbPercent100, tbPageWidth, tbOnePage, tbMultiplePages})
    b->SetEnabled(pages);
  cbxPredefinedZoom->SetEnabled(pages);
  // Two pages need at least 2 and four pages at least 4: a report of 3 pages enables the first
  // button and not the second.
  tbTwoPage->SetEnabled(p > 1);
  tbFourPage->SetEnabled(p > 3);
  // Entries 10 and 11 of the zoom list are the two-page and four-page modes, so they follow the
  // same conditions as the buttons above.
  cbxPredefinedZoom->SetItemEnabled(10, p > 1);
  cbxPredefinedZoom->SetItemEnabled(11, p > 3);
  // The indexes are zero-based. With 5 pages and page 4 selected, first and previous are enabled
  // while next and last are not. Without pages the four buttons are disabled, whatever the
  // selection says.
  tbGotoFirstPage->SetEnabled(pages && selected != 0);
  tbGotoPrevPage->SetEnabled(pages && selected != 0);
  tbGotoNextPage->SetEnabled(pages && selected != p - 1);
  tbGotoLastPage->SetEnabled(pages && selected != p - 1);
  seActivePage->SetEnabled(p > 1);
  tbHelp->SetEnabled(IsEnabledOption(peoHelp));
  show(tbHelp, IsVisibleOption(pvoHelp));

  // The menu item is stricter than the button: with a printer attached it also needs pages and a
  // link that has a design window. Without a printer it simply follows the button.
  bool design = tbReportDesigner->Enabled();
  if (design && GetComponentPrinter())
    design = IsEnabledOption(peoReportDesign) && pages && link && link->HasDesignWindow();
  miFileDesign->SetEnabled(design);
  miFileDesign->SetVisible(IsVisibleOption(pvoReportDesign));
  miLine2->SetVisible(IsVisibleOption(pvoReportDesign));
  // From here on many menu items copy the enabled state of a toolbar button, so the button part
  // above has to stay before the menu part.
  miFilePrint->SetEnabled(tbPrintDialog->Enabled());
  miFilePrint->SetVisible(IsVisibleOption(pvoPrint));
  miFilePageSetup->SetEnabled(tbPageSetup->Enabled());
  miFilePageSetup->SetVisible(IsVisibleOption(pvoPageSetup));
  miFilePrintStyles->SetEnabled(tbPageSetup->Enabled());
  miFilePrintStyles->SetVisible(CanPrintStyle());
  // The separator stays as long as one of the three entries of its group is visible. It reads
  // their visibility, so it must be set after them.
  miLine3->SetVisible(miFilePrint->Visible() || miFilePageSetup->Visible() ||
                      miFilePrintStyles->Visible());
  miFilePreferences->SetEnabled(IsEnabledOption(peoPreferences));
  miFilePreferences->SetVisible(IsVisibleOption(pvoPreferences));
  miLine1->SetVisible(IsVisibleOption(pvoPreferences));
  miFileExit->SetEnabled(!printing);
  miFormatAutoText->SetEnabled(CanEditAutoText());
  miFormatAutoText->SetVisible(link && link->StyleManager());
  // The line under the auto text goes with it: the menu never starts with a separator.
  miLine9->SetVisible(miFormatAutoText->Visible());
  miFormatPageBackground->SetEnabled(tbPageBackground->Enabled());
  miFormatPageBackground->SetVisible(IsVisibleOption(pvoPageBackground));
  miLine13->SetVisible(IsVisibleOption(pvoPageBackground));
  // Empty pages, headers and footers change the content of the report, so they are locked while it
  // is being built or printed as well as when there are no pages.
  const bool editable = pages && !IsBuilding() && !printing;
  miFormatShowHideEmptyPages->SetEnabled(editable);
  miFormatShowHideEmptyPages->SetVisible(link && link->HasExpandedDetails());
  miFormatShowHideEmptyPages->SetChecked(link && link->GetShowEmptyPages());
  miFormatShrinkToPageWidth->SetEnabled(shrinkEnabled);
  miFormatShrinkToPageWidth->SetChecked(shrinkDown);
  // The mark needs both the window's own switch and the option of the preview, because the margins
  // show only when the two agree.
  miViewMargins->SetChecked(ShowMargins() && Preview()->OptionsView().Contains(povMargins));
  miViewMarginBar->SetChecked(ShowMarginBar());
  miViewStatusBar->SetChecked(ShowStatusBar());
  miViewPageHeaders->SetEnabled(editable);
  miViewPageFooters->SetEnabled(editable);
  miViewPageHeaders->SetChecked(link && link->GetShowPageHeader());
  miViewPageFooters->SetChecked(link && link->GetShowPageFooter());
  miViewZoom->SetEnabled(pages);
  // Without pages the parent item is disabled and its entries cannot be reached, so their states
  // are left as they were.
  if (pages) {
    miZoomPercent100->SetEnabled(tbPercent100->Enabled());
    miZoomPageWidth->SetEnabled(tbPageWidth->Enabled());
    miZoomWholePage->SetEnabled(tbOnePage->Enabled());
    miZoomTwoPages->SetEnabled(tbTwoPage->Enabled());
    miZoomFourPages->SetEnabled(tbFourPage->Enabled());
    miZoomWidenToSourceWidth->SetEnabled(tbWidenToSourceWidth->Enabled());
  }
  miGoToPage->SetEnabled(pages);
  if (pages) {
    miGoToFirstPage->SetEnabled(tbGotoFirstPage->Enabled());
    miGoToPrevPage->SetEnabled(tbGotoPrevPage->Enabled());
    miGoToNextPage->SetEnabled(tbGotoNextPage->Enabled());
    miGoToLastPage->SetEnabled(tbGotoLastPage->Enabled());
  }
  miHelp->SetEnabled(tbHelp->Enabled());
  miHelp->SetVisible(IsVisibleOption(pvoHelp));
  miViewFlatTBtns->SetChecked(FFlatButtons);
  miViewLargeTBtns->SetChecked(FLargeButtons);
  pmiFlatBtns->SetChecked(FFlatButtons);
  pmiLargeBtns->SetChecked(FLargeButtons);

  if (toolbarShown) {
    // The box shows the page number of the link, not the index of the preview. The real index is
    // converted to the virtual one and 1 is added, so virtual index 0 reads as 1. No selection, a
    // negative index, counts as the first page. The limits are set before the value, so that the
    // value is checked against the new range.
    if (seActivePage->Enabled() && link) {
      seActivePage->SetMinValue(1);
      seActivePage->SetMaxValue(link->GetPageCount());
      seActivePage->SetValue(link->RealPageIndexToVirtual(std::max(selected, 0)) + 1);
    } else if (!seActivePage->Enabled()) {
      // A disabled box holds -1, which stands for no choice of page. The lower limit has to drop
      // to -1 first, or the value would fall outside the range.
      seActivePage->SetMinValue(-1);
      seActivePage->SetAsInteger(-1);
    }
  }
  // The guard is dismissed before the lock is released by hand; otherwise the lock count would go
  // down twice. Releasing it here lets the repaint run unlocked.
  cancel.Dismiss();
  CancelUpdate();
  ToolBar->Repaint();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TdxfmStdPreview::DesignClick(TObject*) {
  // The button stays pressed while the designer is open. The scope guard raises it again on each
  // way out, an exception included.
  tbReportDesigner->SetDown(true);
  TScopeExit up([this] { tbReportDesigner->SetDown(false); });
  DoDesignReport();
}

void TdxfmStdPreview::PrintClick(TObject* Sender) {
  // The print loop handles window messages between pages, so a second click can arrive while the
  // first command is still running. The flag is global, which blocks other preview forms too, and
  // the scope guard clears it even if printing throws.
  if (GPrinting) return;
  GPrinting = true;
  TScopeExit done([] { GPrinting = false; });
  auto* c = dynamic_cast<TComponent*>(Sender);
  tbPrintDialog->SetDown(true);
  // The pressed button is tbPrintDialog for both kinds of print command. It is checked again
  // because printing can take long and handles messages meanwhile.
  TScopeExit up([this] {
    if (tbPrintDialog) tbPrintDialog->SetDown(false);
  });
  // The Tag of the sender decides: a value other than 0 opens the print dialog, while 0 or a
  // sender that is no component prints directly.
  DoPrint(c && c->Tag() != 0);
}

void TdxfmStdPreview::PageSetupClick(TObject*) {
  // Works like the guard in PrintClick, with a flag of its own: one page set-up at a time over the
  // preview forms.
  if (GPageSetup) return;
  GPageSetup = true;
  TScopeExit done([] { GPageSetup = false; });
  tbPageSetup->SetDown(true);
  TScopeExit up([this] { tbPageSetup->SetDown(false); });
  DoPageSetup(0);
}

void TdxfmStdPreview::PageBackgroundClick(TObject* Sender) {
  tbPageBackground->SetDown(true);
  TScopeExit up([this] { tbPageBackground->SetDown(false); });
  TPoint at;
  // From the toolbar the palette opens at the lower left corner of the button. A menu item is no
  // tool button and has no place on the screen to offer, so the palette then opens at the top left
  // corner of the preview.
  if (auto* b = dynamic_cast<TToolButton*>(Sender)) at = b->ClientToScreen(TPoint(0, b->Height()));
  else at = Preview()->ClientToScreen(TPoint(0, 0));
  DoPageBackground(at);
}

void TdxfmStdPreview::ShrinkToPageWidthClick(TObject*) {
  TBasedxReportLink* link = CurrentLink();
  if (IsUpdateLocked() || !link) return;
  link->SetShrinkToPageWidth(!link->GetShrinkToPageWidth());
  // Fitting the report to the page width can change the number of pages, so the count is read
  // again after the switch.
  RefreshPageCount();
}

// One handler serves the buttons, the main menu and the popup menu; the Tag from the stored form
// picks the mode. The arguments are factor, pages across, mode and pages down: Tag 3 gives 2 by 1
// pages and Tag 4 gives 2 by 2. A sender that is no component counts as Tag 0, plain 100 %.
void TdxfmStdPreview::ZoomClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  switch (c ? c->Tag() : 0) {
  case 0: SetZoomParams(100, 1, pzmNone, 1); break;
  case 1: SetZoomParams(100, 1, pzmPageWidth, 1); break;
  case 2: SetZoomParams(100, 1, pzmPages, 1); break;
  case 3: SetZoomParams(100, 2, pzmPages, 1); break;
  case 4: SetZoomParams(100, 2, pzmPages, 2); break;
  case 5: {
    // Shows the whole width and height of the report at once: one that is 3 pages across and 2
    // down is shown as 3 by 2. Without a link, or with an empty report, it falls back to a single
    // page.
    int across = 1, down = 1;
    if (TBasedxReportLink* link = CurrentLink()) link->GetPageDimensions(across, down);
    SetZoomParams(100, std::max(across, 1), pzmPages, std::max(down, 1));
    break;
  }
  default: break;
  }
}

void TdxfmStdPreview::tbMultiplePagesClick(TObject*) {
  tbMultiplePages->SetDown(true);
  TScopeExit up([this] { tbMultiplePages->SetDown(false); });
  DoMultiplePages(ilStub, 0, tbMultiplePages->Height(),
                  tbMultiplePages->ClientToScreen(TPoint(0, 0)));
}

// Works by Tag like ZoomClick: 0 to 3 are first, previous, next and last. Other values do nothing.
void TdxfmStdPreview::GoToPageClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  switch (c ? c->Tag() : 0) {
  case 0: GoToFirstPage(); break;
  case 1: GoToPrevPage(); break;
  case 2: GoToNextPage(); break;
  case 3: GoToLastPage(); break;
  default: break;
  }
}

void TdxfmStdPreview::HelpClick(TObject*) { DoShowHelp(); }
void TdxfmStdPreview::CloseClick(TObject*) { Close(); }
void TdxfmStdPreview::OptionsClick(TObject*) { DoPreferences(); }
void TdxfmStdPreview::miZoomSetupClick(TObject*) { DoZoomSetup(); }
void TdxfmStdPreview::miFormatDateTimeClick(TObject*) { DoFormatDateTime(); }
void TdxfmStdPreview::miFormatPageNumberingClick(TObject*) { DoFormatPageNumbers(); }

void TdxfmStdPreview::miFormatAutoTextClick(TObject*) {
  // The link and its style manager are used unchecked, so CanEditAutoText must stay false when one
  // of them is absent.
  if (CanEditAutoText()) CurrentLink()->StyleManager()->EditAutoHFTextEntries();
}

void TdxfmStdPreview::miFormatShowHideEmptyPagesClick(TObject*) {
  if (IsUpdateLocked()) return;
  // Passes the item's own check mark as the new value, so the mark must already have changed when
  // this handler runs. The page header and page footer items work the same way.
  DoShowEmptyPages(miFormatShowHideEmptyPages->Checked());
}

void TdxfmStdPreview::miViewPageHeadersClick(TObject*) {
  if (!IsUpdateLocked()) SetShowPageHeaders(miViewPageHeaders->Checked());
}

void TdxfmStdPreview::miViewPageFootersClick(TObject*) {
  if (!IsUpdateLocked()) SetShowPageFooters(miViewPageFooters->Checked());
}

void TdxfmStdPreview::miViewMarginsClick(TObject*) {
  // Unlike the header and footer items, this one flips the window's switch and ignores its own
  // mark, which UpdateControls sets afterwards. The margin bar and status bar items do the same.
  if (!IsUpdateLocked()) SetShowMargins(!ShowMargins());
}

void TdxfmStdPreview::miViewMarginBarClick(TObject*) {
  if (!IsUpdateLocked()) SetShowMarginBar(!ShowMarginBar());
}

void TdxfmStdPreview::miViewStatusBarClick(TObject*) {
  if (!IsUpdateLocked()) SetShowStatusBar(!ShowStatusBar());
}

// ---------------------------------------------------------------------------------------------
// Zoom box and page number box

void TdxfmStdPreview::ShowZoomText() {
  AnsiString s = IntToStr(GetZoomFactor());
  cbxPredefinedZoom->SetText(s + "%");
}

// Applies the typed or chosen text and then writes the resulting zoom back. "150" becomes "150%",
// and text that is no number is replaced by the zoom in force. The text is written last, because
// the zoom is not settled before.
void TdxfmStdPreview::cbxPredefinedZoomClick(TObject*) {
  SetZoomByText(cbxPredefinedZoom->Text());
  UpdateControls();
  ShowZoomText();
}

void TdxfmStdPreview::cbxPredefinedZoomExit(TObject* Sender) { cbxPredefinedZoomClick(Sender); }

void TdxfmStdPreview::cbxPredefinedZoomCloseUp(TObject*, bool) {
  // Gives the keyboard back to the preview once the list closes. Leaving the box also runs its
  // exit handler, which applies the text. The check is needed because a hidden or disabled control
  // cannot take the focus.
  if (Preview()->CanFocus()) Preview()->SetFocus();
}

void TdxfmStdPreview::cbxPredefinedZoomKeyDown(TObject* Sender, Word& Key, TShiftState) {
  // Other keys go on to the box untouched. Enter applies the text before the focus moves, and both
  // keys return the focus to the preview.
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  if (Key == VK_RETURN) cbxPredefinedZoomClick(Sender);
  if (Preview()->CanFocus()) Preview()->SetFocus();
}

void TdxfmStdPreview::DoZoomFactorChanged() {
  // The preview can report a zoom before CreateControls has made the box.
  if (!cbxPredefinedZoom) return;
  AnsiString s = IntToStr(GetZoomFactor());
  if (s.empty() || s.c_str()[s.size() - 1] != '%') s = s + "%";
  cbxPredefinedZoom->SetText(s);
}

// A change of mode, such as from 100 % to page width, also changes the effective factor, so the
// box shows it in the same way.
void TdxfmStdPreview::DoZoomModeChanged() { DoZoomFactorChanged(); }

void TdxfmStdPreview::seActivePageExit(TObject*) {
  // The box counts from 1 and GoToPage from 0, so 3 typed here asks for index 2. Leaving the box
  // while UpdateControls is setting it is not taken as a request.
  if (!IsUpdateLocked()) GoToPage(seActivePage->AsInteger() - 1);
}

void TdxfmStdPreview::seKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  GoToPage(seActivePage->AsInteger() - 1);
  // Clearing the key marks Enter as used, so the edit does not handle it a second time.
  Key = 0;
}

void TdxfmStdPreview::seActivePageButtonClick(TObject*, TdxButtonType, TUDBtnType Button) {
  // The arrows move the preview by one page instead of changing the number directly; the number
  // itself is written by UpdateControls.
  if (Button == btNext) GoToNextPage();
  else GoToPrevPage();
}

void TdxfmStdPreview::pnlZoomCbxResize(TObject*) {
  // The panel can be resized while the form is being read, before the box exists.
  if (cbxPredefinedZoom)
    cbxPredefinedZoom->SetTop((pnlZoomCbx->Height() - cbxPredefinedZoom->Height()) / 2 + 1);
}

void TdxfmStdPreview::pnlCurrentPageResize(TObject*) {
  // Centres the box with one pixel added: a box of 21 pixels in a panel of 24 gets top 2, and in
  // the large look, with a panel of 40, top 10.
  if (seActivePage)
    seActivePage->SetTop((pnlCurrentPage->Height() - seActivePage->Height()) / 2 + 1);
}

void TdxfmStdPreview::KeyDown(Word& Key, TShiftState Shift) {
  // The base window sees the key first and may use it up by clearing it. What is left with Alt
  // held is checked for Z, the zoom box, and A, the page number box; a key that moved the focus is
  // cleared so that it goes no further.
  TCustomdxPSPreviewWindow::KeyDown(Key, Shift);
  if (!Shift.Contains(ssAlt)) return;
  if (Key == 'Z' && cbxPredefinedZoom->CanFocus()) {
    cbxPredefinedZoom->SetFocus();
    Key = 0;
  } else if (Key == 'A' && seActivePage->CanFocus()) {
    seActivePage->SetFocus();
    Key = 0;
  }
}

void TdxfmStdPreview::ApplyPageSetup() {
  TCustomdxPSPreviewWindow::ApplyPageSetup();
  // A new page set-up can change the number of pages, so the upper limit of the box is renewed
  // once the base has applied it.
  if (TBasedxReportLink* link = CurrentLink(); link && seActivePage)
    seActivePage->SetMaxValue(link->GetPageCount());
  if (cbxPredefinedZoom) ShowZoomText();
}

// ---------------------------------------------------------------------------------------------
// Print styles

void TdxfmStdPreview::StyleListChanged(TObject* Sender) {
  TBasedxReportLink* link = CurrentLink();
  // A list that belongs to another style manager than the one of the current link does not concern
  // these menus.
  if (!link || !link->StyleManager() || Sender != link->StyleManager()) return;
  // The same styles appear in three places: the drop-down of the page set-up button, the File menu
  // and the preview's popup menu. Each is emptied first, or its entries would appear twice.
  for (TMenuItem* root : {pmPrintStyles->Items(), miFilePrintStyles, pmiFilePrintStyles}) {
    root->Clear();
    link->BuildPrintStylesMenu(root);
  }
}

// Marks the item of the current style just before a style menu opens. The other items are not
// unmarked here. The comparison is by object, not by name, so two styles with equal names are
// still told apart.
void TdxfmStdPreview::CheckCurrentStyle(TMenuItem* Root) {
  if (!CanPrintStyle()) return;
  TBasedxPrintStyle* current = CurrentLink()->StyleManager()->CurrentStyle();
  // The items name their styles through the builder that made them.
  auto builder = GetPageSetupMenuBuilderFactory()->GetActiveBuilderClass().Create();
  for (int i = 0; i < Root->Count(); ++i)
    if (current && builder->ExtractFromObj(Root->Items(i)) == current) {
      Root->Items(i)->SetChecked(true);
      break;
    }
}

void TdxfmStdPreview::Dispatch(TMessage& Message) {
  // Windows sends this message before a submenu opens, with the menu's handle in WParam, which
  // gives the moment to mark the style in the File menu. The item can still be null when messages
  // arrive early. The message goes on to the base in either case.
  if (Message.Msg == WM_INITMENUPOPUP && miFilePrintStyles &&
      reinterpret_cast<HMENU>(Message.WParam) == miFilePrintStyles->Handle())
    CheckCurrentStyle(miFilePrintStyles);
  TCustomdxPSPreviewWindow::Dispatch(Message);
}

void TdxfmStdPreview::pmPrintStylesPopup(TObject*) { CheckCurrentStyle(pmPrintStyles->Items()); }

void TdxfmStdPreview::pmPreviewPopup(TObject*) {
  // The style submenu inside this popup is marked together with its parent, since Dispatch watches
  // the one in the File menu alone.
  CheckCurrentStyle(pmiFilePrintStyles);
  // The states are copied from the main menu, where UpdateControls has worked them out, so the two
  // menus cannot disagree and the rules are kept in one place.
  pmiReportDesign->SetEnabled(miFileDesign->Enabled());
  pmiReportDesign->SetVisible(miFileDesign->Visible());
  pmiPageSetup->SetEnabled(miFilePageSetup->Enabled());
  pmiPageSetup->SetVisible(miFilePageSetup->Visible());
  pmiFilePrintStyles->SetVisible(CanPrintStyle());
  miLine11->SetVisible(pmiReportDesign->Visible());
  pmiReportShrinkToPageWidth->SetChecked(miFormatShrinkToPageWidth->Checked());
  pmiReportShrinkToPageWidth->SetEnabled(miFormatShrinkToPageWidth->Enabled());
  pmiZoom->SetEnabled(Preview()->PageCount() > 0);
  // Pairs of popup item and main menu item; only the enabled state is carried over. A zoom or page
  // command added to both menus needs a pair here.
  const std::pair<TMenuItem*, TMenuItem*> twins[] = {
      {pmiZoomPercent100, miZoomPercent100}, {pmiZoomPageWidth, miZoomPageWidth},
      {pmiZoomWholePage, miZoomWholePage},   {pmiZoomTwoPages, miZoomTwoPages},
      {pmiZoomFourPages, miZoomFourPages},   {pmiZoomWidenToSourceWidth, miZoomWidenToSourceWidth},
      {pmiGoToFirstPage, miGoToFirstPage},   {pmiGoToPrevPage, miGoToPrevPage},
      {pmiGoToNextPage, miGoToNextPage},     {pmiGoToLastPage, miGoToLastPage}};
  for (const auto& t : twins) t.first->SetEnabled(t.second->Enabled());
}

// ---------------------------------------------------------------------------------------------
// Print button hint, showing and the registry

void TdxfmStdPreview::SetPrintButtonHint() {
  // Shows the current printer in the hint, as "Print (name)", or plain "Print" if the device has
  // no name. The text is built anew from the resource, so repeated calls do not pile up names.
  AnsiString hint = LoadResString(&sdxSPHintPrint);
  const char* device = GetPrintDevice()->GetDeviceName();
  if (device && *device) hint = hint + " (" + device + ")";
  tbPrint->SetHint(hint);
}

void TdxfmStdPreview::Activate() {
  TCustomdxPSPreviewWindow::Activate();
  // The printer's name is not read during activation but when the timer fires. Since this happens
  // on each activation, a printer changed in the meantime appears when the user comes back to the
  // window.
  Timer1->SetEnabled(true);
}

void TdxfmStdPreview::Timer1Timer(TObject*) {
  SetPrintButtonHint();
  // The timer works as a single shot; Activate switches it on again.
  Timer1->SetEnabled(false);
}

void TdxfmStdPreview::AfterPrintReport(bool ShowDialog) {
  // The user may have chosen another printer in the dialog.
  if (ShowDialog) SetPrintButtonHint();
}

void TdxfmStdPreview::DoShow() {
  TCustomdxPSPreviewWindow::DoShow();
  // Showing the window can change the toolbar's width, so its buttons are laid out once more.
  ToolBar->Realign();
}

void TdxfmStdPreview::SaveLayout(const AnsiString& Key) {
  TCustomdxPSPreviewWindow::SaveLayout(Key);
  // The base has stored the placement by now. Under the placement-only root nothing else may be
  // written, so the look of the toolbar is kept only where the engine names a registry path.
  if (Key.empty() || StoresPlacementOnly()) return;
  try {
    TRegistry reg;
    // The second argument creates the key if it does not exist; if it cannot be opened, the look
    // is simply not stored.
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteBool("FlatCtrls", FFlatButtons);
    reg.WriteBool("LargeBtns", FLargeButtons);
  } catch (const ERegistryException&) {
    // The toolbar's look is not stored; nothing else depends on it.
  }
}

void TdxfmStdPreview::LoadLayout(const AnsiString& Key) {
  TCustomdxPSPreviewWindow::LoadLayout(Key);
  if (Key.empty() || StoresPlacementOnly()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    // A value that was never stored leaves the default from AfterConstruction in force. The
    // setters are used instead of the fields so that the toolbar, its pictures and the boxes
    // follow at once.
    if (reg.ValueExists("FlatCtrls")) SetFlatButtons(reg.ReadBool("FlatCtrls"));
    if (reg.ValueExists("LargeBtns")) SetLargeButtons(reg.ReadBool("LargeBtns"));
  } catch (const ERegistryException&) {
    // The toolbar keeps flat, small buttons.
  }
}

// ---------------------------------------------------------------------------------------------
// The component printer opens this form.

namespace {
// Registers the form's class for the lifetime of the program. This is how the component printer
// gets at the form, which it creates through the class without knowing the type.
struct TStdPreviewRegistration {
  TStdPreviewRegistration() {
    RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TdxfmStdPreview>());
  }
  ~TStdPreviewRegistration() { UnregisterPreviewWindowClass(nullptr); }
};
// Nothing reads this object; its constructor, run at program start, is its whole purpose, so it
// must not be removed as unused.
const TStdPreviewRegistration GRegistration;
} // namespace
