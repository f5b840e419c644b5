#include "printing/ui/dxPSPrVwStd.h"

#include <algorithm>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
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

IMPLEMENT_CLASS_FACTORY(TdxfmStdPreview, TCustomdxPSPreviewWindow)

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

struct TButtonSize {
  int ToolBarHeight, ButtonWidth, ButtonHeight, ZoomPanelWidth;
};
constexpr TButtonSize SmallButtons{38, 25, 24, 140}, BigButtons{54, 40, 40, 160};

// Picture index of each zoom list entry (-1: none).
constexpr int ZoomPictures[13] = {-1, -1, -1, 5, -1, -1, -1, -1, 6, 7, 8, 9, 11};

AnsiString HintOf(const TResStringRec* Text, const char* FormHint) {
  AnsiString s = LoadResString(Text);
  if (FormHint && *FormHint) s = s + " (" + FormHint + ")";
  return s;
}

void Triangle(TCanvas* C, TPoint A, TPoint B, TPoint D) {
  const TPoint p[3] = {A, B, D};
  C->Polygon(p, 3);
}

// A sheet of paper with two lines of text.
void Sheet(TCanvas* C, int X, int Y, int W, int H, TColor Ink) {
  C->Brush()->SetColor(Ink);
  C->FrameRect(TRect(X, Y, X + W, Y + H));
  C->Brush()->SetColor(clWhite);
  C->FillRect(TRect(X + 1, Y + 1, X + W - 1, Y + H - 1));
  C->Brush()->SetColor(Ink == clBlack ? clGray : Ink);
  if (W > 4 && H > 6) {
    C->FillRect(TRect(X + 2, Y + 2, X + W - 2, Y + 3));
    C->FillRect(TRect(X + 2, Y + 4, X + W - 2, Y + 5));
  }
}

void DrawGlyph(TCanvas* C, int Index, int S, bool Disabled) {
  const TColor ink = Disabled ? clGray : clBlack;
  const TColor accent = Disabled ? clSilver : clNavy;
  const int u = S / 16 > 0 ? S / 16 : 1; // one unit of the 16-pixel design
  auto P = [u, S](int X, int Y) {
    return TPoint(X * u + (S - 16 * u) / 2, Y * u + (S - 16 * u) / 2);
  };
  auto R = [&](int L, int T, int Rt, int B) {
    const TPoint a = P(L, T), b = P(Rt, B);
    return TRect(a.X, a.Y, b.X, b.Y);
  };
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
    C->Brush()->SetColor(clWhite);
    C->FillRect(R(4, 11, 12, 15));
    C->Brush()->SetColor(ink);
    C->FrameRect(R(4, 11, 12, 15));
    if (Index == 2) {
      C->Brush()->SetColor(accent);
      C->FillRect(R(12, 8, 14, 10));
    }
    break;
  }
  case 3: { // page set-up: a page with its margin lines
    Sheet(C, P(3, 1).X, P(3, 1).Y, 11 * u, 14 * u, ink);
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
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(ink);
    C->Font()->SetStyle({fsBold});
    C->Font()->SetHeight(-11 * u);
    const int w = C->TextWidth("?"), h = C->TextHeight("?");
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
    C->MoveTo(P(11, 5).X, P(11, 5).Y);
    C->LineTo(P(14, 8).X, P(14, 8).Y);
    C->LineTo(P(11, 11).X, P(11, 11).Y);
    break;
  }
  default: break;
  }
}

TMenuItem* Item(TComponent* Owner, TMenuItem* Parent, const char* Name, int Tag = 0,
                const char* ShortCutText = nullptr, TNotifyEvent Click = nullptr,
                int Picture = -1) {
  auto* m = new TMenuItem(Owner);
  m->SetName(Name);
  m->SetTag(Tag);
  if (ShortCutText) m->SetShortCut(TextToShortCut(ShortCutText));
  if (Click) m->SetOnClick(Click);
  m->SetImageIndex(Picture);
  Parent->Add(m);
  return m;
}

TMenuItem* Line(TComponent* Owner, TMenuItem* Parent, const char* Name) {
  TMenuItem* m = Item(Owner, Parent, Name);
  m->SetCaption("-");
  return m;
}

} // namespace

void dxPSDrawPreviewGlyphs(TImageList* Images, int Size, bool Disabled) {
  Images->SetWidth(Size);
  Images->SetHeight(Size);
  for (int i = 0; i <= 18; ++i) {
    TBitmap b;
    b.SetSize(Size, Size);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(TRect(0, 0, Size, Size));
    DrawGlyph(c, i, Size, Disabled);
    Images->AddMasked(&b, clFuchsia);
  }
}

TdxfmStdPreview::TdxfmStdPreview(TComponent* AOwner) : TCustomdxPSPreviewWindow(AOwner) {
  BuildDescription();
}

// What a stored form description would hold: the form, its image lists, toolbar, menus and
// timer. The preview window's own controls follow in CreateControls.
void TdxfmStdPreview::BuildDescription() {
  SetCaption(LoadResString(&sdxSPCaption));
  SetBounds(0, 0, 848, 464);
  Font()->SetName("Tahoma");
  Font()->SetSize(8);
  SetKeyPreview(true);
  SetPosition(poDefault);

  const struct {
    TImageList** List;
    const char* Name;
    int Size;
    bool Disabled;
  } lists[] = {{&ilToolBarSmall, "ilToolBarSmall", 16, false},
               {&ilToolBarSmallDisabled, "ilToolBarSmallDisabled", 16, true},
               {&ilToolBarLarge, "ilToolBarLarge", 32, false},
               {&ilToolBarLargeDisabled, "ilToolBarLargeDisabled", 32, true}};
  for (const auto& l : lists) {
    *l.List = new TImageList(this);
    (*l.List)->SetName(l.Name);
    dxPSDrawPreviewGlyphs(*l.List, l.Size, l.Disabled);
  }
  ilStub = new TImageList(this);
  ilStub->SetName("ilStub");
  dxPSDrawPagesGlyph(ilStub);
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetOnTimer(MakeEvent<&TdxfmStdPreview::Timer1Timer>(this));

  // Menus
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  MainMenu1->SetImages(ilToolBarSmall);
  TMenuItem* root = MainMenu1->Items();
  const TNotifyEvent design = MakeEvent<&TdxfmStdPreview::DesignClick>(this);
  const TNotifyEvent print = MakeEvent<&TdxfmStdPreview::PrintClick>(this);
  const TNotifyEvent pageSetup = MakeEvent<&TdxfmStdPreview::PageSetupClick>(this);
  const TNotifyEvent zoom = MakeEvent<&TdxfmStdPreview::ZoomClick>(this);
  const TNotifyEvent go = MakeEvent<&TdxfmStdPreview::GoToPageClick>(this);
  const TNotifyEvent shrink = MakeEvent<&TdxfmStdPreview::ShrinkToPageWidthClick>(this);
  const TNotifyEvent closeClick = MakeEvent<&TdxfmStdPreview::CloseClick>(this);
  const TNotifyEvent flat = MakeEvent<&TdxfmStdPreview::pmiFlatBtnsClick>(this);
  const TNotifyEvent large = MakeEvent<&TdxfmStdPreview::pmiLargeBtnsClick>(this);

  miFile = Item(this, root, "miFile");
  miFileDesign = Item(this, miFile, "miFileDesign", 0, "Ctrl+D", design, 0);
  miLine2 = Line(this, miFile, "miLine2");
  miFilePrint = Item(this, miFile, "miFilePrint", 1, "Ctrl+P", print, 2);
  miFilePageSetup = Item(this, miFile, "miFilePageSetup", 2, nullptr, pageSetup, 3);
  miFilePrintStyles = Item(this, miFile, "miFilePrintStyles");
  miLine3 = Line(this, miFile, "miLine3");
  miFilePreferences = Item(this, miFile, "miFilePreferences", 0, nullptr,
                           MakeEvent<&TdxfmStdPreview::OptionsClick>(this));
  miLine1 = Line(this, miFile, "miLine1");
  miFileExit = Item(this, miFile, "miFileExit", 0, nullptr, closeClick);

  miEdit = Item(this, root, "miEdit");
  miEdit->SetVisible(false);
  miEditFind = Item(this, miEdit, "miEditFind", 0, "Ctrl+F");
  miEditFindNext = Item(this, miEdit, "miEditFindNext", 0, "F3");
  miEditReplace = Item(this, miEdit, "miEditReplace", 0, "Ctrl+R");

  miView = Item(this, root, "miView");
  miViewMargins = Item(this, miView, "miViewMargins", 0, "Ctrl+M",
                       MakeEvent<&TdxfmStdPreview::miViewMarginsClick>(this));
  Line(this, miView, "miLine4");
  miViewFlatTBtns = Item(this, miView, "miViewFlatTBtns", 0, nullptr, flat);
  miViewLargeTBtns = Item(this, miView, "miViewLargeTBtns", 0, nullptr, large);
  Line(this, miView, "miLine5");
  miViewToolBar = Item(this, miView, "miViewToolBar");
  miViewToolBar->SetVisible(false);
  miViewMarginBar = Item(this, miView, "miViewMarginBar", 0, nullptr,
                         MakeEvent<&TdxfmStdPreview::miViewMarginBarClick>(this));
  miViewStatusBar = Item(this, miView, "miViewStatusBar", 0, nullptr,
                         MakeEvent<&TdxfmStdPreview::miViewStatusBarClick>(this));
  Line(this, miView, "miLine6");
  miViewZoom = Item(this, miView, "miViewZoom");
  miZoomPercent100 = Item(this, miViewZoom, "miZoomPercent100", 0, "Ctrl+\\", zoom, 5);
  miZoomPageWidth = Item(this, miViewZoom, "miZoomPageWidth", 1, "Ctrl+0", zoom, 6);
  miZoomWholePage = Item(this, miViewZoom, "miZoomWholePage", 2, "Ctrl+1", zoom, 7);
  miZoomTwoPages = Item(this, miViewZoom, "miZoomTwoPages", 3, "Ctrl+2", zoom, 8);
  miZoomFourPages = Item(this, miViewZoom, "miZoomFourPages", 4, "Ctrl+4", zoom, 9);
  miZoomWidenToSourceWidth =
      Item(this, miViewZoom, "miZoomWidenToSourceWidth", 5, "Ctrl+W", zoom, 11);
  Line(this, miViewZoom, "miLine7");
  miZoomSetup = Item(this, miViewZoom, "miZoomSetup", 0, nullptr,
                     MakeEvent<&TdxfmStdPreview::miZoomSetupClick>(this));
  Line(this, miView, "miLine8");
  miViewPageHeaders = Item(this, miView, "miViewPageHeaders", 0, nullptr,
                           MakeEvent<&TdxfmStdPreview::miViewPageHeadersClick>(this));
  miViewPageFooters = Item(this, miView, "miViewPageFooters", 0, nullptr,
                           MakeEvent<&TdxfmStdPreview::miViewPageFootersClick>(this));

  miFormat = Item(this, root, "miFormat");
  miFormatAutoText = Item(this, miFormat, "miFormatAutoText", 0, nullptr,
                          MakeEvent<&TdxfmStdPreview::miFormatAutoTextClick>(this));
  Line(this, miFormat, "miLine9");
  miFormatDateTime = Item(this, miFormat, "miFormatDateTime", 0, nullptr,
                          MakeEvent<&TdxfmStdPreview::miFormatDateTimeClick>(this));
  miFormatPageNumbering = Item(this, miFormat, "miFormatPageNumbering", 0, nullptr,
                               MakeEvent<&TdxfmStdPreview::miFormatPageNumberingClick>(this));
  Line(this, miFormat, "miLine10");
  miFormatShowHideEmptyPages =
      Item(this, miFormat, "miFormatShowHideEmptyPages", 0, nullptr,
           MakeEvent<&TdxfmStdPreview::miFormatShowHideEmptyPagesClick>(this));
  miFormatShrinkToPageWidth =
      Item(this, miFormat, "miFormatShrinkToPageWidth", 0, nullptr, shrink, 12);
  miLine13 = Line(this, miFormat, "miLine13");
  miFormatPageBackground = Item(this, miFormat, "miFormatPageBackground", 0, "Ctrl+K",
                                MakeEvent<&TdxfmStdPreview::PageBackgroundClick>(this), 4);

  miGoToPage = Item(this, root, "miGoToPage");
  miGoToFirstPage = Item(this, miGoToPage, "miGoToFirstPage", 0, "Home", go, 13);
  miGoToPrevPage = Item(this, miGoToPage, "miGoToPrevPage", 1, "PgUp", go, 14);
  Line(this, miGoToPage, "miLine12");
  miGoToNextPage = Item(this, miGoToPage, "miGoToNextPage", 2, "PgDn", go, 15);
  miGoToLastPage = Item(this, miGoToPage, "miGoToLastPage", 3, "End", go, 16);

  miHelp = Item(this, root, "miHelp");
  miHelpTopics = Item(this, miHelp, "miHelpTopics", 0, nullptr,
                      MakeEvent<&TdxfmStdPreview::HelpClick>(this), 17);
  Line(this, miHelp, "miLine14")->SetVisible(false);
  miHelpAbout = Item(this, miHelp, "miHelpAbout");
  miHelpAbout->SetVisible(false);
  for (TMenuItem* m : {miViewMargins, miViewFlatTBtns, miViewMarginBar, miViewStatusBar,
                       miViewPageHeaders, miViewPageFooters})
    m->SetChecked(true);

  pmPreview = new TPopupMenu(this);
  pmPreview->SetName("pmPreview");
  pmPreview->SetImages(ilToolBarSmall);
  pmPreview->SetOnPopup(MakeEvent<&TdxfmStdPreview::pmPreviewPopup>(this));
  TMenuItem* pr = pmPreview->Items();
  pmiReportDesign = Item(this, pr, "pmiReportDesign", 0, "Ctrl+D", design, 0);
  pmiReportDesign->SetDefault(true);
  miLine11 = Line(this, pr, "miLine11");
  pmiPageSetup = Item(this, pr, "pmiPageSetup", 2, nullptr, pageSetup, 3);
  pmiFilePrintStyles = Item(this, pr, "pmiFilePrintStyles");
  pmiReportShrinkToPageWidth = Item(this, pr, "pmiReportShrinkToPageWidth", 0, nullptr, shrink, 12);
  Line(this, pr, "miLine15");
  pmiZoom = Item(this, pr, "pmiZoom");
  pmiZoomPercent100 = Item(this, pmiZoom, "pmiZoomPercent100", 0, "Ctrl+\\", zoom, 5);
  pmiZoomPageWidth = Item(this, pmiZoom, "pmiZoomPageWidth", 1, "Ctrl+0", zoom, 6);
  pmiZoomWholePage = Item(this, pmiZoom, "pmiZoomWholePage", 2, "Ctrl+1", zoom, 7);
  pmiZoomTwoPages = Item(this, pmiZoom, "pmiZoomTwoPages", 3, "Ctrl+2", zoom, 8);
  pmiZoomFourPages = Item(this, pmiZoom, "pmiZoomFourPages", 4, "Ctrl+4", zoom, 9);
  Line(this, pmiZoom, "miLine16");
  pmiZoomWidenToSourceWidth =
      Item(this, pmiZoom, "pmiZoomWidenToSourceWidth", 5, "Ctrl+W", zoom, 11);
  Line(this, pr, "miLine17");
  pmiGoToFirstPage = Item(this, pr, "pmiGoToFirstPage", 0, "Home", go, 13);
  pmiGoToPrevPage = Item(this, pr, "pmiGoToPrevPage", 1, "PgUp", go, 14);
  pmiGoToNextPage = Item(this, pr, "pmiGoToNextPage", 2, "PgDn", go, 15);
  pmiGoToLastPage = Item(this, pr, "pmiGoToLastPage", 3, "End", go, 16);

  pmToolBar = new TPopupMenu(this);
  pmToolBar->SetName("pmToolBar");
  pmToolBar->SetOwnerDraw(true);
  pmToolBar->SetImages(ilToolBarSmall);
  pmToolBar->SetOnPopup(MakeEvent<&TdxfmStdPreview::pmToolBarPopup>(this));
  pmiFlatBtns = Item(this, pmToolBar->Items(), "pmiFlatBtns", 0, nullptr, flat);
  pmiLargeBtns = Item(this, pmToolBar->Items(), "pmiLargeBtns", 0, nullptr, large);
  pmPrintStyles = new TPopupMenu(this);
  pmPrintStyles->SetName("pmPrintStyles");
  pmPrintStyles->SetOwnerDraw(true);
  pmPrintStyles->SetImages(ilToolBarSmall);
  pmPrintStyles->SetOnPopup(MakeEvent<&TdxfmStdPreview::pmPrintStylesPopup>(this));
  pmDesigners = new TPopupMenu(this);
  pmDesigners->SetName("pmDesigners");
  pmDesigners->SetOwnerDraw(true);
  pmDesigners->SetImages(ilToolBarSmall);
  SetMenu(MainMenu1);

  // Toolbar
  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetButtonWidth(28);
  ToolBar->SetButtonHeight(24);
  ToolBar->SetFlat(true);
  ToolBar->SetIndent(4);
  ToolBar->SetShowHint(true);
  ToolBar->SetWrapable(false);
  ToolBar->SetPopupMenu(pmToolBar);
  ToolBar->SetImages(ilToolBarSmall);
  ToolBar->SetDisabledImages(ilToolBarSmallDisabled);
  int left = 0;
  auto button = [&](TToolButton*& B, const char* Name, int Tag, int Picture, TNotifyEvent Click,
                    TToolButtonStyle Style = tbsButton) {
    B = new TToolButton(this);
    B->SetName(Name);
    B->SetStyle(Style);
    B->SetTag(Tag);
    B->SetImageIndex(Picture);
    if (Click) B->SetOnClick(Click);
    B->SetLeft(left += 100);
    B->SetParent(ToolBar);
  };
  auto separator = [&](TToolButton*& B, const char* Name) {
    button(B, Name, 0, -1, nullptr, tbsSeparator);
    B->SetWidth(8);
  };
  auto panel = [&](TPanel*& P, const char* Name, int Width) {
    P = new TPanel(this);
    P->SetName(Name);
    P->SetBevelOuter(bvNone);
    P->SetBevelInner(bvNone);
    P->SetCaption("");
    P->SetWidth(Width);
    P->SetLeft(left += 100);
    P->SetParent(ToolBar);
  };
  TToolButton* sep = nullptr;
  button(tbReportDesigner, "tbReportDesigner", 0, 0, design);
  separator(tbSeparator1, "tbSeparator1");
  button(tbPrint, "tbPrint", 0, 1, print);
  button(tbPrintDialog, "tbPrintDialog", 1, 2, print);
  button(tbPageSetup, "tbPageSetup", 2, 3, pageSetup, tbsDropDown);
  tbPageSetup->SetDropdownMenu(pmPrintStyles);
  separator(tbSeparator2, "tbSeparator2");
  button(tbPageBackground, "tbPageBackground", 0, 4,
         MakeEvent<&TdxfmStdPreview::PageBackgroundClick>(this));
  button(tbShrinkToPageWidth, "tbShrinkToPageWidth", 0, 12, shrink, tbsCheck);
  tbShrinkToPageWidth->SetGrouped(true);
  tbShrinkToPageWidth->SetAllowAllUp(true);
  separator(tbSeparator3, "tbSeparator3");
  button(tbPercent100, "tbPercent100", 0, 5, zoom);
  button(tbPageWidth, "tbPageWidth", 1, 6, zoom);
  button(tbOnePage, "tbOnePage", 2, 7, zoom);
  button(tbTwoPage, "tbTwoPage", 3, 8, zoom);
  button(tbFourPage, "tbFourPage", 4, 9, zoom);
  button(tbMultiplePages, "tbMultiplePages", 0, 10,
         MakeEvent<&TdxfmStdPreview::tbMultiplePagesClick>(this));
  button(tbWidenToSourceWidth, "tbWidenToSourceWidth", 5, 11, shrink);
  separator(sep, "tbSeparator4");
  panel(pnlZoomCbx, "pnlZoomCbx", SmallButtons.ZoomPanelWidth);
  separator(sep, "tbSeparator5");
  button(tbGotoFirstPage, "tbGotoFirstPage", 0, 13, go);
  button(tbGotoPrevPage, "tbGotoPrevPage", 1, 14, go);
  separator(sep, "tbSeparator6");
  panel(pnlCurrentPage, "pnlCurrentPage", 50);
  separator(sep, "tbSeparator7");
  button(tbGotoNextPage, "tbGotoNextPage", 2, 15, go);
  button(tbGotoLastPage, "tbGotoLastPage", 3, 16, go);
  separator(tbSeparator8, "tbSeparator8");
  button(tbHelp, "tbHelp", 0, 17, MakeEvent<&TdxfmStdPreview::HelpClick>(this));
  button(tbClose, "tbClose", 0, 18, closeClick);
  pnlZoomCbx->SetOnResize(MakeEvent<&TdxfmStdPreview::pnlZoomCbxResize>(this));
  pnlCurrentPage->SetOnResize(MakeEvent<&TdxfmStdPreview::pnlCurrentPageResize>(this));
}

void TdxfmStdPreview::AfterConstruction() {
  if (Constructed()) return;
  FFlatButtons = true;
  FLargeButtons = false;
  TCustomdxPSPreviewWindow::AfterConstruction();
  ToolBar->HandleNeeded();
  ToolBar->Realign();
}

void TdxfmStdPreview::CreateControls() {
  TCustomdxPSPreviewWindow::CreateControls();
  seActivePage = new TdxPSSpinEdit(this);
  seActivePage->SetName("seActivePage");
  seActivePage->SetParent(pnlCurrentPage);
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
  for (int i = 0; i < 13; ++i) cbxPredefinedZoom->SetItemImageIndex(i, ZoomPictures[i]);
  ApplyButtonSize();
  cbxPredefinedZoom->SetFlat(FFlatButtons);
  seActivePage->SetFlat(FFlatButtons);
  Preview()->SetPopupMenu(pmPreview);
}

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
  const TButtonSize& s = FLargeButtons ? BigButtons : SmallButtons;
  ToolBar->SetImages(FLargeButtons ? ilToolBarLarge : ilToolBarSmall);
  ToolBar->SetDisabledImages(FLargeButtons ? ilToolBarLargeDisabled : ilToolBarSmallDisabled);
  if (cbxPredefinedZoom) {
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
    if (cbxPredefinedZoom->HandleAllocated()) cbxPredefinedZoom->RecreateWnd();
    pnlZoomCbxResize(pnlZoomCbx);
    pnlCurrentPageResize(pnlCurrentPage);
  }
  ToolBar->Realign();
}

void TdxfmStdPreview::SetFlatButtons(bool Value) {
  if (FFlatButtons == Value) return;
  FFlatButtons = Value;
  ToolBar->SetFlat(Value);
  // The boxes on the toolbar take the toolbar's look.
  if (cbxPredefinedZoom) cbxPredefinedZoom->SetFlat(Value);
  if (seActivePage) seActivePage->SetFlat(Value);
  if (!IsUpdateLocked()) UpdateControls();
}

void TdxfmStdPreview::SetLargeButtons(bool Value) {
  if (FLargeButtons == Value) return;
  FLargeButtons = Value;
  ApplyButtonSize();
  if (!IsUpdateLocked()) UpdateControls();
}

void TdxfmStdPreview::pmiFlatBtnsClick(TObject*) {
  if (!IsUpdateLocked()) SetFlatButtons(!FFlatButtons);
}

void TdxfmStdPreview::pmiLargeBtnsClick(TObject*) {
  if (IsUpdateLocked()) return;
  SetLargeButtons(!FLargeButtons);
  Preview()->Invalidate();
}

void TdxfmStdPreview::pmToolBarPopup(TObject*) {
  pmiFlatBtns->SetChecked(FFlatButtons);
  pmiLargeBtns->SetChecked(FLargeButtons);
}

// ---------------------------------------------------------------------------------------------
// Command states

void TdxfmStdPreview::UpdateControls() {
  if (IsUpdateLocked() || !Constructed() || !seActivePage) return;
  TCustomdxPSPreviewWindow::UpdateControls();
  BeginUpdate();
  TScopeExit cancel([this] { CancelUpdate(); });
  const int count = Preview()->PageCount();
  const bool pages = count > 0;
  const int p = std::max(count, 1);
  const int selected = Preview()->SelectedPageIndex();
  const bool printing = IsPrinting();
  TBasedxReportLink* link = CurrentLink();
  const bool toolbarShown = ToolBar->Visible();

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
  if (dropDown != FPageSetupDropDown) {
    FPageSetupDropDown = dropDown;
    if (dropDown) {
      tbPageSetup->SetStyle(tbsDropDown);
      tbPageSetup->SetDropdownMenu(pmPrintStyles);
    } else {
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
  for (TToolButton* b : {tbPercent100, tbPageWidth, tbOnePage, tbMultiplePages})
    b->SetEnabled(pages);
  cbxPredefinedZoom->SetEnabled(pages);
  tbTwoPage->SetEnabled(p > 1);
  tbFourPage->SetEnabled(p > 3);
  cbxPredefinedZoom->SetItemEnabled(10, p > 1);
  cbxPredefinedZoom->SetItemEnabled(11, p > 3);
  tbGotoFirstPage->SetEnabled(pages && selected != 0);
  tbGotoPrevPage->SetEnabled(pages && selected != 0);
  tbGotoNextPage->SetEnabled(pages && selected != p - 1);
  tbGotoLastPage->SetEnabled(pages && selected != p - 1);
  seActivePage->SetEnabled(p > 1);
  tbHelp->SetEnabled(IsEnabledOption(peoHelp));
  show(tbHelp, IsVisibleOption(pvoHelp));

  bool design = tbReportDesigner->Enabled();
  if (design && GetComponentPrinter())
    design = IsEnabledOption(peoReportDesign) && pages && link && link->HasDesignWindow();
  miFileDesign->SetEnabled(design);
  miFileDesign->SetVisible(IsVisibleOption(pvoReportDesign));
  miLine2->SetVisible(IsVisibleOption(pvoReportDesign));
  miFilePrint->SetEnabled(tbPrintDialog->Enabled());
  miFilePrint->SetVisible(IsVisibleOption(pvoPrint));
  miFilePageSetup->SetEnabled(tbPageSetup->Enabled());
  miFilePageSetup->SetVisible(IsVisibleOption(pvoPageSetup));
  miFilePrintStyles->SetEnabled(tbPageSetup->Enabled());
  miFilePrintStyles->SetVisible(CanPrintStyle());
  miLine3->SetVisible(miFilePrint->Visible() || miFilePageSetup->Visible() ||
                      miFilePrintStyles->Visible());
  miFilePreferences->SetEnabled(IsEnabledOption(peoPreferences));
  miFilePreferences->SetVisible(IsVisibleOption(pvoPreferences));
  miLine1->SetVisible(IsVisibleOption(pvoPreferences));
  miFileExit->SetEnabled(!printing);
  miFormatAutoText->SetEnabled(CanEditAutoText());
  miFormatAutoText->SetVisible(link && link->StyleManager());
  miFormatPageBackground->SetEnabled(tbPageBackground->Enabled());
  miFormatPageBackground->SetVisible(IsVisibleOption(pvoPageBackground));
  miLine13->SetVisible(IsVisibleOption(pvoPageBackground));
  const bool editable = pages && !IsBuilding() && !printing;
  miFormatShowHideEmptyPages->SetEnabled(editable);
  miFormatShowHideEmptyPages->SetVisible(link && link->HasExpandedDetails());
  miFormatShowHideEmptyPages->SetChecked(link && link->GetShowEmptyPages());
  miFormatShrinkToPageWidth->SetEnabled(shrinkEnabled);
  miFormatShrinkToPageWidth->SetChecked(shrinkDown);
  miViewMargins->SetChecked(ShowMargins() && Preview()->OptionsView().Contains(povMargins));
  miViewMarginBar->SetChecked(ShowMarginBar());
  miViewStatusBar->SetChecked(ShowStatusBar());
  miViewPageHeaders->SetEnabled(editable);
  miViewPageFooters->SetEnabled(editable);
  miViewPageHeaders->SetChecked(link && link->GetShowPageHeader());
  miViewPageFooters->SetChecked(link && link->GetShowPageFooter());
  miViewZoom->SetEnabled(pages);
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
    if (seActivePage->Enabled() && link) {
      seActivePage->SetMinValue(1);
      seActivePage->SetMaxValue(link->GetPageCount());
      seActivePage->SetValue(link->RealPageIndexToVirtual(std::max(selected, 0)) + 1);
    } else if (!seActivePage->Enabled()) {
      seActivePage->SetMinValue(-1);
      seActivePage->SetAsInteger(-1);
    }
  }
  cancel.Dismiss();
  CancelUpdate();
  ToolBar->Repaint();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TdxfmStdPreview::DesignClick(TObject*) {
  tbReportDesigner->SetDown(true);
  TScopeExit up([this] { tbReportDesigner->SetDown(false); });
  DoDesignReport();
}

void TdxfmStdPreview::PrintClick(TObject* Sender) {
  if (GPrinting) return;
  GPrinting = true;
  TScopeExit done([] { GPrinting = false; });
  auto* c = dynamic_cast<TComponent*>(Sender);
  tbPrintDialog->SetDown(true);
  TScopeExit up([this] {
    if (tbPrintDialog) tbPrintDialog->SetDown(false);
  });
  DoPrint(c && c->Tag() != 0);
}

void TdxfmStdPreview::PageSetupClick(TObject*) {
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
  if (auto* b = dynamic_cast<TToolButton*>(Sender)) at = b->ClientToScreen(TPoint(0, b->Height()));
  else at = Preview()->ClientToScreen(TPoint(0, 0));
  DoPageBackground(at);
}

void TdxfmStdPreview::ShrinkToPageWidthClick(TObject*) {
  TBasedxReportLink* link = CurrentLink();
  if (IsUpdateLocked() || !link) return;
  link->SetShrinkToPageWidth(!link->GetShrinkToPageWidth());
  RefreshPageCount();
}

void TdxfmStdPreview::ZoomClick(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  switch (c ? c->Tag() : 0) {
  case 0: SetZoomParams(100, 1, pzmNone, 1); break;
  case 1: SetZoomParams(100, 1, pzmPageWidth, 1); break;
  case 2: SetZoomParams(100, 1, pzmPages, 1); break;
  case 3: SetZoomParams(100, 2, pzmPages, 1); break;
  case 4: SetZoomParams(100, 2, pzmPages, 2); break;
  case 5: {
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
  if (CanEditAutoText()) CurrentLink()->StyleManager()->EditAutoHFTextEntries();
}

void TdxfmStdPreview::miFormatShowHideEmptyPagesClick(TObject*) {
  if (IsUpdateLocked()) return;
  DoShowEmptyPages(miFormatShowHideEmptyPages->Checked());
}

void TdxfmStdPreview::miViewPageHeadersClick(TObject*) {
  if (!IsUpdateLocked()) SetShowPageHeaders(miViewPageHeaders->Checked());
}

void TdxfmStdPreview::miViewPageFootersClick(TObject*) {
  if (!IsUpdateLocked()) SetShowPageFooters(miViewPageFooters->Checked());
}

void TdxfmStdPreview::miViewMarginsClick(TObject*) {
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

void TdxfmStdPreview::cbxPredefinedZoomClick(TObject*) {
  SetZoomByText(cbxPredefinedZoom->Text());
  UpdateControls();
  ShowZoomText();
}

void TdxfmStdPreview::cbxPredefinedZoomExit(TObject* Sender) { cbxPredefinedZoomClick(Sender); }

void TdxfmStdPreview::cbxPredefinedZoomCloseUp(TObject*, bool) {
  if (Preview()->CanFocus()) Preview()->SetFocus();
}

void TdxfmStdPreview::cbxPredefinedZoomKeyDown(TObject* Sender, Word& Key, TShiftState) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  if (Key == VK_RETURN) cbxPredefinedZoomClick(Sender);
  if (Preview()->CanFocus()) Preview()->SetFocus();
}

void TdxfmStdPreview::DoZoomFactorChanged() {
  if (!cbxPredefinedZoom) return;
  AnsiString s = IntToStr(GetZoomFactor());
  if (s.empty() || s.c_str()[s.size() - 1] != '%') s = s + "%";
  cbxPredefinedZoom->SetText(s);
}

void TdxfmStdPreview::DoZoomModeChanged() { DoZoomFactorChanged(); }

void TdxfmStdPreview::seActivePageExit(TObject*) {
  if (!IsUpdateLocked()) GoToPage(seActivePage->AsInteger() - 1);
}

void TdxfmStdPreview::seKeyPress(TObject*, char& Key) {
  if (Key != '\r') return;
  GoToPage(seActivePage->AsInteger() - 1);
  Key = 0;
}

void TdxfmStdPreview::seActivePageButtonClick(TObject*, TdxButtonType, TUDBtnType Button) {
  if (Button == btNext) GoToNextPage();
  else GoToPrevPage();
}

void TdxfmStdPreview::pnlZoomCbxResize(TObject*) {
  if (cbxPredefinedZoom)
    cbxPredefinedZoom->SetTop((pnlZoomCbx->Height() - cbxPredefinedZoom->Height()) / 2 + 1);
}

void TdxfmStdPreview::pnlCurrentPageResize(TObject*) {
  if (seActivePage)
    seActivePage->SetTop((pnlCurrentPage->Height() - seActivePage->Height()) / 2 + 1);
}

void TdxfmStdPreview::KeyDown(Word& Key, TShiftState Shift) {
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
  if (TBasedxReportLink* link = CurrentLink(); link && seActivePage)
    seActivePage->SetMaxValue(link->GetPageCount());
  if (cbxPredefinedZoom) ShowZoomText();
}

// ---------------------------------------------------------------------------------------------
// Print styles

void TdxfmStdPreview::StyleListChanged(TObject* Sender) {
  TBasedxReportLink* link = CurrentLink();
  if (!link || !link->StyleManager() || Sender != link->StyleManager()) return;
  for (TMenuItem* root : {pmPrintStyles->Items(), miFilePrintStyles, pmiFilePrintStyles}) {
    root->Clear();
    link->BuildPrintStylesMenu(root);
  }
}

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
  if (Message.Msg == WM_INITMENUPOPUP && miFilePrintStyles &&
      reinterpret_cast<HMENU>(Message.WParam) == miFilePrintStyles->Handle())
    CheckCurrentStyle(miFilePrintStyles);
  TCustomdxPSPreviewWindow::Dispatch(Message);
}

void TdxfmStdPreview::pmPrintStylesPopup(TObject*) { CheckCurrentStyle(pmPrintStyles->Items()); }

void TdxfmStdPreview::pmPreviewPopup(TObject*) {
  CheckCurrentStyle(pmiFilePrintStyles);
  pmiReportDesign->SetEnabled(miFileDesign->Enabled());
  pmiReportDesign->SetVisible(miFileDesign->Visible());
  pmiPageSetup->SetEnabled(miFilePageSetup->Enabled());
  pmiPageSetup->SetVisible(miFilePageSetup->Visible());
  pmiFilePrintStyles->SetVisible(CanPrintStyle());
  miLine11->SetVisible(pmiReportDesign->Visible());
  pmiReportShrinkToPageWidth->SetChecked(miFormatShrinkToPageWidth->Checked());
  pmiReportShrinkToPageWidth->SetEnabled(miFormatShrinkToPageWidth->Enabled());
  pmiZoom->SetEnabled(Preview()->PageCount() > 0);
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
  AnsiString hint = LoadResString(&sdxSPHintPrint);
  const char* device = GetPrintDevice()->GetDeviceName();
  if (device && *device) hint = hint + " (" + device + ")";
  tbPrint->SetHint(hint);
}

void TdxfmStdPreview::Activate() {
  TCustomdxPSPreviewWindow::Activate();
  Timer1->SetEnabled(true);
}

void TdxfmStdPreview::Timer1Timer(TObject*) {
  SetPrintButtonHint();
  Timer1->SetEnabled(false);
}

void TdxfmStdPreview::AfterPrintReport(bool ShowDialog) {
  // The user may have chosen another printer in the dialog.
  if (ShowDialog) SetPrintButtonHint();
}

void TdxfmStdPreview::DoShow() {
  TCustomdxPSPreviewWindow::DoShow();
  ToolBar->Realign();
}

void TdxfmStdPreview::SaveLayout(const AnsiString& Key) {
  TCustomdxPSPreviewWindow::SaveLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteBool("FlatCtrls", FFlatButtons);
    reg.WriteBool("LargeBtns", FLargeButtons);
  } catch (const ERegistryException&) {
    // The toolbar's look is not stored; nothing else depends on it.
  }
}

void TdxfmStdPreview::LoadLayout(const AnsiString& Key) {
  TCustomdxPSPreviewWindow::LoadLayout(Key);
  if (Key.empty()) return;
  try {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(Key)) return;
    if (reg.ValueExists("FlatCtrls")) SetFlatButtons(reg.ReadBool("FlatCtrls"));
    if (reg.ValueExists("LargeBtns")) SetLargeButtons(reg.ReadBool("LargeBtns"));
  } catch (const ERegistryException&) {
    // The toolbar keeps flat, small buttons.
  }
}

// ---------------------------------------------------------------------------------------------
// The component printer opens this form.

namespace {
struct TStdPreviewRegistration {
  TStdPreviewRegistration() {
    RegisterPreviewWindowClass(TdxPreviewWindowClass::Of<TdxfmStdPreview>());
  }
  ~TStdPreviewRegistration() { UnregisterPreviewWindowClass(nullptr); }
};
const TStdPreviewRegistration GRegistration;
} // namespace
