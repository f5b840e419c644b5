// The renderer: one page of a report link on any canvas, and the drawing primitives of the items.
//
// RenderPage -> BeginRender (mapping, line thickness, fonts) -> background (printing only) ->
// page header and footer -> title -> content (repeated header rows, body row runs, overlays,
// repeated footer rows) -> EndRender (the DC as it was) -> the link's custom page drawing.

#include <algorithm>

#include "platform/classes/Classes.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPrinter.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSCore.h"

#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSTextOut.h"

namespace {

// Saves the whole DC state (clip, origins, mapping, objects, colours) and puts it back.
class TDCStateGuard {
public:
  // SaveDC returns the level it pushed, and restoring to that exact level also drops levels pushed
  // later and left open. Guards therefore nest by scope, and objects selected within a guard's
  // scope are out of the DC once it ends.
  explicit TDCStateGuard(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
  ~TDCStateGuard() { RestoreDC(FDC, FSaved); }
  TDCStateGuard(const TDCStateGuard&) = delete;
  TDCStateGuard& operator=(const TDCStateGuard&) = delete;

private:
  HDC FDC;
  int FSaved;
};

// The strip of thickness L lies inside R along one side: R (0, 0, 100, 50) with L 5 gives (95, 0,
// 100, 50) for csRight. Strips of adjoining sides overlap in the corner, so the one drawn later
// shows there.
TRect Strip(const TRect& R, TdxCellSide Side, int L) {
  switch (Side) {
  case csLeft: return TRect(R.Left, R.Top, R.Left + L, R.Bottom);
  case csTop: return TRect(R.Left, R.Top, R.Right, R.Top + L);
  case csRight: return TRect(R.Right - L, R.Top, R.Right, R.Bottom);
  default: return TRect(R.Left, R.Bottom - L, R.Right, R.Bottom);
  }
}

const TdxPSFillPatternClass SolidPattern = TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>();

// A check box or radio button drawn by the system (Kind: DFCS_BUTTONCHECK or DFCS_BUTTONRADIO).
void DrawFrameButton(HDC DC, const TRect& R, UINT Kind, bool Flat, bool Enabled, bool Checked) {
  UINT state = Kind | DFCS_FLAT;
  if (!Enabled) state |= DFCS_INACTIVE | DFCS_BUTTON3STATE;
  if (Checked) state |= DFCS_CHECKED;
  if (Flat) state |= DFCS_MONO;
  // DrawFrameControl takes a writable rectangle, so it works on a copy.
  TRect r = R;
  DrawFrameControl(DC, &r, DFC_BUTTON, state);
}

} // namespace

// No DC is touched here: the canvas, DC, page rectangle and zoom are set by each RenderPage. The
// work bitmaps start at 16 x 16, and DrawGraphicEx resizes the first to the image it needs.
TdxPSReportLinkRenderer::TdxPSReportLinkRenderer(TBasedxReportLink* ALink)
    : FReportLink(ALink), FBorderColor(clBlack), FMarlettFont(std::make_unique<TFont>()),
      FSavedFont(std::make_unique<TFont>()), FSavedBrushColor(clWhite) {
  FMarlettFont->SetName("Marlett");
  for (auto& bitmap : FWorkBitmaps) {
    bitmap = std::make_unique<TBitmap>();
    bitmap->SetWidth(16);
    bitmap->SetHeight(16);
  }
}

TdxPSReportLinkRenderer::~TdxPSReportLinkRenderer() = default;

// ---------------------------------------------------------------------------------------------
// Page

void TdxPSReportLinkRenderer::RenderPage(TCanvas* Canvas, const TRect& PageRect, int Zoom,
                                         int CompositionPageIndex, int PageIndex) {
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  int realIndex = 0, numberedIndex = 0;
  // Two indexes come out of one: realIndex picks the page data to draw, numberedIndex is the
  // zero-based number shown to the reader, hence the + 1 below.
  info->GetPageIndexes(PageIndex, realIndex, numberedIndex);
  // An invalid or hidden page leaves here, before the render info is locked or the DC saved, so
  // nothing needs undoing.
  if (realIndex < 0 || realIndex >= info->PageCount() || !info->IsPageVisible(realIndex)) return;
  FReportLink->ApplyFormats();
  TdxHFFunctionFormatObject* format = GetHFFunctionFormatObject();
  // Inside a composition numbering on through its items, the page is counted in the
  // composition, and so are the pages in all.
  TBasedxReportLink* composition = FReportLink->ActiveComposition();
  if (composition && composition->GetContinuousPageIndexes()) {
    format->SetPageIndex(composition->RealPageIndexToVirtual(CompositionPageIndex) + 1);
    format->SetTotalPages(composition->GetNumberedPageCount());
  } else {
    format->SetPageIndex(numberedIndex + 1);
    format->SetTotalPages(FReportLink->GetNumberedPageCount());
  }

  FCanvas = Canvas;
  FDC = Canvas->Handle();
  FDCPixelsPerInch = GetDeviceCaps(FDC, LOGPIXELSX);
  // The device decides, not the caller. Printing turns on the page background, skips the
  // visibility tests of header and footer and makes lines a point thick instead of a pixel.
  FIsPrinting = GetDeviceCaps(FDC, TECHNOLOGY) == DT_RASPRINTER;
  FPageRect = PageRect;
  FZoom = Zoom;
  FRealPageIndex = realIndex;
  BeginRender();
  {
    // Runs at the end of this block even if drawing throws, so the lock and the saved DC are
    // released. It also comes before CustomDrawPage, which needs the DC without the page mapping.
    TScopeExit end([this] {
      FDrawPass = 0;
      EndRender();
    });
    RenderPageBackground();
    RenderPageHeader(realIndex);
    RenderPageFooter(realIndex);
    if (info->IsTitleOnPage(realIndex)) RenderReportTitle();
    if (FReportLink->IsTwoPassContent()) {
      // The whole content is drawn once per pass, and the number reaches every row's DrawItself. A
      // report in a single pass uses 3 instead of 1 and 2.
      FDrawPass = 1;
      RenderPageContent();
      FDrawPass = 2;
      RenderPageContent();
    } else {
      FDrawPass = 3;
      RenderPageContent();
    }
  }
  CustomDrawPage(realIndex);
}

// The order matters: the line thickness is read from the extents SetupMapping sets. The Lock and
// the SaveDC made here are undone by EndRender.
void TdxPSReportLinkRenderer::BeginRender() {
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  info->Lock();
  FSavedDC = SaveDC(FDC);
  SetupMapping();
  CalculateLineThickness();
  const int s = info->ScaleDenominator();
  int n = GetReportUnitsPerInch();
  // The mapping shrinks everything by the report scale, so fonts that must keep their size are
  // made larger to cancel it. At 4800 units per inch and s = 50, n becomes 9600: the glyphs are
  // built twice as high and come out at their normal size.
  if (!FReportLink->ScaleFonts() && s != 100) n = MulDiv(n, 100, s);
  FReportLink->FontPool()->PrepareFonts(n);
  // A negative height asks GDI for the character height without internal leading. Ten points at
  // 4800 units per inch give 667 units. No correction for the report scale is made, so these
  // glyphs shrink with the page.
  FMarlettFont->SetHeight(-MulDiv(10, GetReportUnitsPerInch(), 72));
  FBorderColor = info->BorderColor();
}

void TdxPSReportLinkRenderer::EndRender() {
  RestoreDC(FDC, FSavedDC);
  FReportLink->GetRenderInfo()->Unlock();
}

// Maps the page, in report units, onto FPageRect. The scale s is a percentage and enlarges the
// window: a page 40000 units wide at s = 50 gets a window of 80000, so content laid out in the
// same units comes out half as large. Logical (0, 0) falls on the top left of FPageRect.
void TdxPSReportLinkRenderer::SetupMapping() {
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  const int s = info->ScaleDenominator();
  // In the isotropic mode GDI trims the viewport to keep units square, working from the window
  // extent, so the window extent has to be set first.
  SetMapMode(FDC, MM_ISOTROPIC);
  SetWindowExtEx(FDC, MulDiv(info->PageSize().X, 100, s), MulDiv(info->PageSize().Y, 100, s),
                 nullptr);
  SetWindowOrgEx(FDC, 0, 0, nullptr);
  // An empty target rectangle would give a zero extent, which is no valid mapping, so one pixel is
  // the least.
  SetViewportExtEx(FDC, std::max(1, FPageRect.Width()), std::max(1, FPageRect.Height()), nullptr);
  SetViewportOrgEx(FDC, FPageRect.Left, FPageRect.Top, nullptr);
}

void TdxPSReportLinkRenderer::CalculateLineThickness() {
  TSize window, viewport;
  // The extents are read back from the DC because GDI may have changed the viewport from what
  // SetupMapping asked for.
  GetWindowExtEx(FDC, &window);
  GetViewportExtEx(FDC, &viewport);
  // Rounded: a 600 dpi page of 4800 units per inch has 7.99 units to the pixel.
  FPixelSize = viewport.cx != 0 ? std::max(1, (window.cx + viewport.cx / 2) / viewport.cx) : 1;
  if (FIsPrinting) {
    // One point, 1/72 inch, in report units: 8 units to the pixel at 600 dpi give 8 * 600 / 72 =
    // 67. A single printer pixel would be a hairline.
    FLineThickness = MulDiv(FPixelSize, FDCPixelsPerInch, 72);
  } else {
    FLineThickness = FPixelSize;
    // The division is in whole numbers, so thickness grows in steps: zoom 150 keeps one pixel, 250
    // gives two.
    if (FZoom > 100 && FReportLink->ScaleLineWidthOnZoom()) FLineThickness *= FZoom / 100;
  }
  FLineThickness = std::max(1, FLineThickness);
}

void TdxPSReportLinkRenderer::RenderPageBackground() {
  if (!FIsPrinting) return;
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  TdxBackground* background = FReportLink->GetRealPrinterPage()->Background();
  const int s = info->ScaleDenominator();
  // The same size as the window extent in SetupMapping, so it covers the whole sheet at any report
  // scale.
  const TRect r(0, 0, MulDiv(info->PageSize().X, 100, s), MulDiv(info->PageSize().Y, 100, s));
  const TdxBackgroundMode mode = background->Mode();
  // These modes can leave part of the page unpainted, so white goes under them first.
  if (mode == bmNone || (mode == bmPicture && (background->PictureMode() == ppmCenter ||
                                               background->PictureMode() == ppmProportional)))
    FillRectSolid(FDC, r, clWhite);
  background->PaintEx(FCanvas, r, GetScreenPixelsPerInch(), GetReportUnitsPerInch());
}

void TdxPSReportLinkRenderer::RenderPageHeader(int PageIndex) {
  const TRect r = FReportLink->GetRenderInfo()->PageHeaderRect();
  // An empty rectangle means there is nothing to draw. On a screen, a header outside the clip is
  // skipped to save work; on a printer it is drawn without asking.
  if (r.IsEmpty() || (!FIsPrinting && !RectVisible(FDC, &r))) return;
  RenderPageHeaderOrFooter(FReportLink->GetRealPrinterPage()->PageHeader(), PageIndex, r);
}

void TdxPSReportLinkRenderer::RenderPageFooter(int PageIndex) {
  const TRect r = FReportLink->GetRenderInfo()->PageFooterRect();
  if (r.IsEmpty() || (!FIsPrinting && !RectVisible(FDC, &r))) return;
  RenderPageHeaderOrFooter(FReportLink->GetRealPrinterPage()->PageFooter(), PageIndex, r);
}

void TdxPSReportLinkRenderer::RenderPageHeaderOrFooter(TCustomdxPageObject* Object, int PageIndex,
                                                       const TRect& R) {
  // A copy at the page's size: the page object's own font stays as set up.
  const int s = FReportLink->GetRenderInfo()->ScaleDenominator();
  TFont font;
  font.Assign(Object->Font());
  // Enlarged by 100 / s to cancel the page mapping, so the text keeps its point size: 10 points at
  // 4800 units per inch and s = 50 make 1333 units, which the mapping halves.
  font.SetHeight(-MulDiv(Object->Font()->Size(), MulDiv(GetReportUnitsPerInch(), 100, s), 72));
  // Declared after the font on purpose: the guard is destroyed first and takes the font out of the
  // DC before the font itself goes. It also lifts the clip exclusions DrawTitleLines leaves
  // behind.
  TDCStateGuard state(FDC);
  SetBkMode(FDC, TRANSPARENT);
  IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom);
  SelectObject(FDC, font.Handle());
  SetTextColor(FDC, COLORREF(ColorToRGB(font.Color())));
  bool drawText = true, drawBackground = true;
  TRect r = R;
  // The handler sees the font, colour and clip already set up. The two flags tell afterwards which
  // of the standard parts are still to be drawn, and those use R, not the handler's r.
  if (FReportLink->HasHeaderFooterCustomDraw())
    FReportLink->DoCustomDrawPageHeaderOrFooter(Object, FCanvas, PageIndex, r, drawText,
                                                drawBackground);
  if (drawText || drawBackground)
    DrawHeaderFooterParts(Object, PageIndex, drawBackground, drawText, R);
}

void TdxPSReportLinkRenderer::DrawHeaderFooterParts(TCustomdxPageObject* Object, int PageIndex,
                                                    bool DrawBackground, bool DrawText,
                                                    const TRect& R) {
  if (DrawBackground)
    Object->Background()->PaintEx(FCanvas, R, GetScreenPixelsPerInch(), GetReportUnitsPerInch());
  if (!DrawText) return;
  TSize extent;
  // One height for every line of the three parts, measured in the font the caller has selected, so
  // lines in different parts stay level.
  GetTextExtentPoint32(FDC, "Hg", 2, &extent);
  // PageIndex counts from zero, so an odd index is an even page: index 1 is page 2. Only the left
  // and right texts change places; the alignments stay with the position.
  const bool reverse =
      FReportLink->GetRealPrinterPage()->ReverseTitlesOnEvenPages() && PageIndex % 2 == 1;
  struct TPart {
    int Position, Strings;
    TdxTextAlignX AlignX;
  };
  // The order is a priority: drawn lines are cut out of the clip, so where texts collide the left
  // one wins over the right, and both win over the centre.
  const TPart parts[] = {
      {0, reverse ? 2 : 0, taLeft}, {2, reverse ? 0 : 2, taRight}, {1, 1, taCenterX}};
  TStringList lines;
  for (const TPart& part : parts) {
    lines.Clear();
    TStrings* source = Object->GetTitle(part.Strings);
    // Expanded into a scratch list on every page, so the page object keeps its unexpanded text.
    for (int i = 0; i < source->Count(); ++i) lines.Add(ExpandHFText(source->Strings(i)));
    DrawTitleLines(&lines, part.AlignX, Object->GetTextAlignY(part.Position), R, extent.cy);
  }
}

// A line wider than the part is drawn clipped to it; every drawn line is then kept from being
// drawn over by the parts after it.
void TdxPSReportLinkRenderer::DrawTitleLines(TStrings* Lines, TdxTextAlignX AlignX,
                                             TdxTextAlignY AlignY, const TRect& R, int LineHeight) {
  const int count = Lines->Count(), height = R.Height(), width = R.Width();
  int top = R.Top;
  if (AlignY == taCenterY) top = R.Top + (height - count * LineHeight) / 2;
  else if (AlignY == taBottom) top = R.Top + height - count * LineHeight;
  // A block taller than the part starts at its top and loses its last lines, not its first. With
  // height 100 and three lines of 40, centring gives -10 from the top, which becomes 0.
  top = std::max(top, R.Top);
  for (int i = 0; i < count; ++i, top += LineHeight) {
    const AnsiString& text = Lines->Strings(i);
    // An empty line still moves top down by a line, so blank lines keep their space, but it cuts
    // nothing out of the clip.
    if (text.empty()) continue;
    TSize extent;
    GetTextExtentPoint32(FDC, text.c_str(), int(text.size()), &extent);
    TRect line(R.Left, top, R.Right, top + LineHeight);
    UINT format = DT_EDITCONTROL | DT_SINGLELINE | DT_VCENTER;
    // The rectangle shrinks to the text itself, so only that much is cut from the clip and the
    // rest of the band stays free for other parts. A line as wide as the part or wider keeps the
    // full width and blocks the whole band.
    if (extent.cx < width) {
      format |= DT_NOCLIP;
      if (AlignX == taCenterX) line.Left = R.Left + (width - extent.cx) / 2;
      else if (AlignX == taRight) line.Left = R.Right - extent.cx;
      line.Right = line.Left + extent.cx;
    } else {
      format |= AlignX == taCenterX ? DT_CENTER : AlignX == taRight ? DT_RIGHT : DT_LEFT;
    }
    if (RectVisible(FDC, &line)) DrawText(FDC, text.c_str(), int(text.size()), &line, format);
    ExcludeClipRect(FDC, line.Left, line.Top, line.Right, line.Bottom);
  }
}

void TdxPSReportLinkRenderer::RenderReportTitle() {
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  const TPoint offset = info->Page(FRealPageIndex)->TitleOffset;
  // A window origin moved by a negative amount shifts drawing right and down. TitleRect is then in
  // the title's own coordinates, and the visibility test must follow the shift.
  OffsetWindowOrgEx(FDC, -offset.X, -offset.Y, nullptr);
  TScopeExit back([&] { OffsetWindowOrgEx(FDC, offset.X, offset.Y, nullptr); });
  const TRect r = info->TitleRect();
  TdxReportTitle* title = FReportLink->ReportTitle();
  if (RectVisible(FDC, &r))
    DrawReportTitleText(title->Text(), r, title->Transparent(), title->Font(), title->Color(),
                        title->TextAlignY(), title->TextAlignX());
}

void TdxPSReportLinkRenderer::DrawReportTitleText(const AnsiString& Text, const TRect& R,
                                                  bool Transparent, TFont* Font, TColor Color,
                                                  TdxTextAlignY AlignY, TdxTextAlignX AlignX) {
  const int s = FReportLink->GetRenderInfo()->ScaleDenominator();
  // A title adjusted to the report scale takes the plain units and shrinks with the page.
  // Otherwise the 100 / s factor cancels the mapping: at s = 50, 4800 becomes 9600.
  const int n = FReportLink->ReportTitle()->AdjustOnReportScale()
                    ? GetReportUnitsPerInch()
                    : MulDiv(GetReportUnitsPerInch(), 100, s);
  // A copy, so neither the new height nor a change by the custom draw handler reaches the title's
  // own font.
  TFont font;
  font.Assign(Font);
  font.SetHeight(-MulDiv(Font->Size(), n, 72));
  TDCStateGuard state(FDC);
  IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom);
  bool done = false;
  if (FReportLink->HasTitleCustomDraw()) {
    FReportLink->DoCustomDrawReportLinkTitle(FCanvas, R, AlignX, AlignY, Color, &font, done);
    SetBkMode(FDC, TRANSPARENT);
  }
  // A handler that reports the title as done suppresses the fill as well as the text.
  if (done) return;
  if (!Transparent) FillRectSolid(FDC, R, Color);
  TRect r = R;
  // Both alignments travel in one word: the horizontal in the low bits, the vertical shifted up by
  // dxtoAlignYShift.
  const DWORD flags = DWORD(AlignX) | (DWORD(AlignY) << dxtoAlignYShift) | dxtoWordBreak |
                      dxtoClampTextLeft | dxtoClampTextTop;
  dxTextOut(FDC, Text, r, clDefault, 0, 0, 0, &font, flags);
}

// Moves the origin so that the row draws itself from (0, 0). A row at 1500 on a page starting at
// 1200 is shifted down by 300. One starting at 1100 gets -100: its upper part lies above the page
// area and is left to the clip. The origin is put back afterwards, so rows don't add up their
// shifts.
void TdxPSReportLinkRenderer::DrawRow(TdxReportCell* Row, const TRect& UpdateRect) {
  const TRect bounds = Row->GetAbsoluteRect();
  const int dx = bounds.Left - UpdateRect.Left, dy = bounds.Top - UpdateRect.Top;
  const bool moved = dx != 0 || dy != 0;
  if (moved) OffsetWindowOrgEx(FDC, -dx, -dy, nullptr);
  TScopeExit back([&] {
    if (moved) OffsetWindowOrgEx(FDC, dx, dy, nullptr);
  });
  Row->DrawItself(FDC, TRect(0, 0, Row->Width(), Row->Height()), FDrawPass, UpdateRect);
}

void TdxPSReportLinkRenderer::DrawRows(TdxReportCell* Root, const TRect& UpdateRect) {
  for (int k = 0; k < Root->GetCellCount(); ++k) DrawRow(Root->GetCell(k), UpdateRect);
}

void TdxPSReportLinkRenderer::RenderPageContent() {
  TdxPSReportRenderInfo* info = FReportLink->GetRenderInfo();
  TdxReportCells* cells = FReportLink->ReportCells();
  if (!cells) return;
  const TdxPSPageRenderInfo& page = *info->Page(FRealPageIndex);
  const int l = FLineThickness;
  // The origin moves and the clip shrinks as the content is drawn. Restoring both here lets the
  // second pass start from the same state as the first.
  TDCStateGuard state(FDC);
  // The extra line thickness leaves room for borders on the left and top edges; the clip below
  // starts at -l to let them through.
  OffsetWindowOrgEx(FDC, -page.ContentOffset.X - l, -page.ContentOffset.Y - l, nullptr);
  IntersectClipRect(FDC, -l, -l, page.RenderRect.Width(), page.RenderRect.Height());
  SelectObject(FDC, info->BaseFont()->Handle());
  SetTextColor(FDC, COLORREF(ColorToRGB(info->BaseFont()->Color())));
  SetBkMode(FDC, TRANSPARENT);
  // Draws one band of repeated rows, then cuts it out of the clip so that a body row reaching
  // above the page cannot paint over it, and moves the origin below it. Whatever follows again
  // starts at y = 0.
  auto repeated = [&](TdxReportCell* root, const TRect& bounds) {
    const TRect u(page.PageRect.Left, bounds.Top, page.PageRect.Right, bounds.Bottom);
    DrawRows(root, u);
    ExcludeClipRect(FDC, 0, 0, u.Width(), u.Height());
    OffsetWindowOrgEx(FDC, 0, -u.Height(), nullptr);
  };
  if (page.HasPageHeader && cells->HasHeaderCell())
    repeated(cells->GetHeaderCell(), info->PageHeaderCellsRect());
  if (!page.PageRect.IsEmpty()) {
    TdxReportCell* body = cells->Cells();
    // Starts at the page top, so a page without body rows counts as having used no height.
    int lastBottom = page.PageRect.Top;
    for (const auto& [first, last] : page.RowRuns)
      for (int k = first; k <= last; ++k) {
        // Runs include both their ends.
        TdxReportCell* row = body->GetCell(k);
        DrawRow(row, page.PageRect);
        lastBottom = row->GetAbsoluteRect().Bottom;
      }
    // Overlays come after all the body rows so that they lie on top of them. They don't count
    // towards the height used.
    if (cells->HasOverlayCell())
      for (int k : page.OverlayIndexes) DrawRow(cells->OverlayCell()->GetCell(k), page.PageRect);
    // With LastRow set, the footer rows follow directly below the last row drawn; otherwise they
    // go below the full page area. For a page from 5000 to 6000 whose last row ends at 5640, the
    // footer starts at 640 instead of 1000.
    const int drawn = page.LastRow ? lastBottom - page.PageRect.Top : page.PageRect.Height();
    OffsetWindowOrgEx(FDC, 0, -drawn, nullptr);
  }
  if (page.HasPageFooter && cells->HasFooterCell())
    repeated(cells->GetFooterCell(), info->PageFooterCellsRect());
}

// Called after EndRender, so the handler draws in the canvas's own coordinates, the ones FPageRect
// is given in. The guard and the clip keep its changes within this page.
void TdxPSReportLinkRenderer::CustomDrawPage(int PageIndex) {
  if (!FReportLink->HasPageCustomDraw()) return;
  TDCStateGuard state(FDC);
  IntersectClipRect(FDC, FPageRect.Left, FPageRect.Top, FPageRect.Right, FPageRect.Bottom);
  FReportLink->DoCustomDrawPage(FCanvas, FPageRect, PageIndex);
}

// ---------------------------------------------------------------------------------------------
// Primitives

void TdxPSReportLinkRenderer::FillRectByPattern(HDC DC, const TRect& R,
                                                TdxPSFillPatternClass Pattern, TColor BkColor,
                                                TColor Color) {
  if (!Pattern) return;
  // The solid pattern, registered with the factory from its start, is known without asking it:
  // every cell border of a page is filled solid.
  if (Pattern == SolidPattern) {
    FillRect(DC, &R, FBrushPool.GetBrush(Color));
    return;
  }
  TdxPSFillPatternFactory* factory = GetFillPatternFactory();
  const TdxPSFillPattern& pattern = factory->Pattern(Pattern);
  // Any other pattern that calls itself solid also needs just Color; BkColor plays no part.
  if (pattern.IsSolid()) {
    FillRect(DC, &R, FBrushPool.GetBrush(Color));
    return;
  }
  TPoint oldOrigin;
  // Brush origins are in device pixels, hence LPtoDP. Aligning the brush to the top left of R
  // starts the pattern at the same point in each rectangle: a corner at pixel 21 with a pattern 8
  // wide gives 5. A zero dimension would divide by zero, so it gives 0.
  if (pattern.IsPatterned()) {
    TPoint origin = R.TopLeft();
    LPtoDP(DC, &origin, 1);
    TPoint size;
    pattern.GetDimensions(size);
    SetBrushOrgEx(DC, size.X > 0 ? origin.X % size.X : 0, size.Y > 0 ? origin.Y % size.Y : 0,
                  &oldOrigin);
  }
  // GDI colours a monochrome pattern brush with the text and background colours of the DC, so both
  // are set for the fill and put back after it.
  const COLORREF oldBk = SetBkColor(DC, COLORREF(ColorToRGB(BkColor)));
  const COLORREF oldText = SetTextColor(DC, COLORREF(ColorToRGB(Color)));
  FillRect(DC, &R, factory->GetItem(Pattern, FIsPrinting)->Brush()->Handle());
  SetBkColor(DC, oldBk);
  SetTextColor(DC, oldText);
  if (pattern.IsPatterned()) SetBrushOrgEx(DC, oldOrigin.X, oldOrigin.Y, nullptr);
}

// On a printer's page the rectangles go to the printer DC in one call: a page fills four edges
// for each of its thousands of cells.
void TdxPSReportLinkRenderer::FillRectsSolid(HDC DC, const TRect* Rects, int Count, TColor Color) {
  // If the printer call reports failure, the base class does the filling instead.
  if (FIsPrinting && FillPrinterRects(DC, Rects, Count, COLORREF(ColorToRGB(Color)))) return;
  TdxPSReportRenderer::FillRectsSolid(DC, Rects, Count, Color);
}

void TdxPSReportLinkRenderer::FillRgnByPattern(HDC DC, HRGN Rgn, TdxPSFillPatternClass Pattern,
                                               TColor BkColor, TColor Color) {
  if (!Pattern || !Rgn) return;
  TRect box;
  GetRgnBox(Rgn, &box);
  TDCStateGuard state(DC);
  ExtSelectClipRgn(DC, Rgn, RGN_AND);
  FillRectByPattern(DC, box, Pattern, BkColor, Color);
}

void TdxPSReportLinkRenderer::FillRgn(HDC DC, HRGN Rgn, TColor Color) {
  FillRgnByPattern(DC, Rgn, SolidPattern, clWhite, Color);
}

void TdxPSReportLinkRenderer::FillRectSolid(HDC DC, const TRect& R, TColor Color) {
  // The white is only there to fill the parameter: a solid fill uses Color alone.
  FillRectByPattern(DC, R, SolidPattern, clWhite, Color);
}

// Keeps one painter per class, created on first request and reused for the renderer's life. The
// renderer owns it; callers must not delete the pointer.
TdxPSCellBordersPainter*
TdxPSReportLinkRenderer::GetBordersPainter(TdxPSCellBordersPainterClass Class) {
  for (const auto& painter : FBordersPainters)
    if (painter->ClassType() == Class.Class()) return painter.get();
  FBordersPainters.push_back(Class.Create(nullptr));
  return FBordersPainters.back().get();
}

// Font, colour and background mode are put back, so calls can be stacked without affecting the
// caller. The transparent mode lets one glyph lie over another without erasing it.
void TdxPSReportLinkRenderer::MarlettGlyph(HDC DC, int X, int Y, char Glyph, TColor Color) {
  HGDIOBJ old = SelectObject(DC, FMarlettFont->Handle());
  const COLORREF oldColor = SetTextColor(DC, COLORREF(ColorToRGB(Color)));
  const int oldMode = SetBkMode(DC, TRANSPARENT);
  ExtTextOut(DC, X, Y, 0, nullptr, &Glyph, 1, nullptr);
  SetBkMode(DC, oldMode);
  SetTextColor(DC, oldColor);
  SelectObject(DC, old);
}

// Unlike MarlettGlyph, this uses whatever font, colour and background mode the DC has, so the
// caller must select them first.
void TdxPSReportLinkRenderer::DrawGlyph(HDC DC, const TRect& R, char Glyph) {
  ExtTextOut(DC, R.Left, R.Top, 0, nullptr, &Glyph, 1, nullptr);
}

void TdxPSReportLinkRenderer::DrawSortMark(HDC DC, const TRect& R, TdxCellSortOrder SortOrder) {
  if (SortOrder == csoNone) return;
  const char glyph = SortOrder == csoUp ? 't' : 'u';
  // The extent depends on the selected font, so Marlett has to be in the DC while the glyph is
  // measured. A glyph larger than R sticks out evenly on both sides.
  HGDIOBJ old = SelectObject(DC, FMarlettFont->Handle());
  TSize size;
  GetTextExtentPoint32(DC, &glyph, 1, &size);
  SelectObject(DC, old);
  MarlettGlyph(DC, R.Left + (R.Width() - size.cx) / 2, R.Top + (R.Height() - size.cy) / 2, glyph,
               clWindowText);
}

void TdxPSReportLinkRenderer::DrawCheckBox(HDC DC, const TRect& R, bool SystemDrawn, bool Flat,
                                           bool Enabled, bool Checked) {
  if (SystemDrawn || !Flat) {
    DrawFrameButton(DC, R, DFCS_BUTTONCHECK, Flat, Enabled, Checked);
    return;
  }
  // The glyphs share one position and are painted from back to front, so the base in the interior
  // colour must come before the tick. Their size comes from the Marlett font set in BeginRender,
  // not from R, whereas the system drawing fills R.
  MarlettGlyph(DC, R.Left, R.Top, 'g', Enabled ? clWindow : clBtnFace);
  if (Checked) MarlettGlyph(DC, R.Left, R.Top, 'b', clWindowText);
  MarlettGlyph(DC, R.Left, R.Top, 'e', clBtnShadow);
  MarlettGlyph(DC, R.Left, R.Top, 'f', clBtnShadow);
}

void TdxPSReportLinkRenderer::DrawRadio(HDC DC, const TRect& R, bool SystemDrawn, bool Flat,
                                        bool Enabled, bool Checked) {
  if (SystemDrawn || !Flat) {
    DrawFrameButton(DC, R, DFCS_BUTTONRADIO, Flat, Enabled, Checked);
    return;
  }
  const int top = R.Top + FLineThickness;
  if (!Enabled) MarlettGlyph(DC, R.Left, top, 'n', clBtnShadow);
  if (Checked) MarlettGlyph(DC, R.Left, top, 'i', clWindowText);
  MarlettGlyph(DC, R.Left, top, 'j', clBtnShadow);
  MarlettGlyph(DC, R.Left, top, 'k', clBtnShadow);
}

void TdxPSReportLinkRenderer::DrawEdge(HDC DC, const TRect& R, TColor Color, bool Soft, int Sides,
                                       TdxCellEdgeStyle Style, bool Edge3D) {
  const int l = FLineThickness;
  if (!Edge3D) {
    // clNone stands for the border colour of the report, taken over in BeginRender.
    const TColor colour = Color == clNone ? FBorderColor : Color;
    for (TdxCellSide side : {csLeft, csTop, csRight, csBottom})
      if (Sides & CellSideBit(side)) FillRectSolid(DC, Strip(R, side, l), colour);
    return;
  }
  // Outer pass A (left, top) and B (right, bottom), then the inner pass C and D.
  const bool raised = Style == cesRaised;
  const TColor a = clWindowText;
  const TColor b = raised ? clWindowText : clBtnHighlight;
  const TColor c = raised ? clBtnHighlight : (Soft ? clBtnFace : clBtnShadow);
  const TColor d = Soft ? clBtnFace : clBtnShadow;
  // A 3D edge is two lines thick. After the outer pass r shrinks only on the sides drawn, so the
  // inner lines run right up to a side that has none: left and top of (0, 0, 100, 50) with l = 5
  // leave (5, 5, 100, 50), and the inner left strip is (5, 5, 10, 50).
  TRect r = R;
  for (int pass = 0; pass < 2; ++pass) {
    for (TdxCellSide side : {csLeft, csTop, csRight, csBottom}) {
      if (!(Sides & CellSideBit(side))) continue;
      const bool lit = side == csLeft || side == csTop;
      FillRectSolid(DC, Strip(r, side, l), pass == 0 ? (lit ? a : b) : (lit ? c : d));
    }
    if (Sides & CellSideBit(csLeft)) r.Left += l;
    if (Sides & CellSideBit(csTop)) r.Top += l;
    if (Sides & CellSideBit(csRight)) r.Right -= l;
    if (Sides & CellSideBit(csBottom)) r.Bottom -= l;
  }
}

void TdxPSReportLinkRenderer::DrawExpandButton(HDC DC, const TRect& R, TColor InteriorColor,
                                               TColor BorderColor, bool FillInterior, bool Shadow,
                                               bool Soft3D, bool Edge3D, bool Border,
                                               bool Expanded) {
  const int l = FLineThickness;
  TRect frame = R;
  if (Shadow) {
    // The shadow takes one line on the right and bottom, so the button frame gives up that much of
    // R.
    frame.Right -= l;
    frame.Bottom -= l;
  }
  // Matches DrawEdge, whose 3D border is two lines thick and flat border one, so the interior
  // starts where the border ends.
  const int inset = Edge3D ? 2 * l : l;
  const TRect interior(frame.Left + inset, frame.Top + inset, frame.Right - inset,
                       frame.Bottom - inset);
  TRect sign(R.Left + 2 * l, R.Top + 2 * l, R.Right - 2 * l, R.Bottom - 2 * l);
  if (Shadow || Edge3D) InflateRect(&sign, -l, -l);
  if (Shadow || (Edge3D && !Soft3D)) {
    sign.Right -= l;
    sign.Bottom -= l;
  }
  // Centres the bar: with sign from 100 to 800 and l = 50, midY is 425 and the bar runs to 475,
  // around the middle at 450.
  const int midY = sign.Top + (sign.Height() - l) / 2;
  const TRect minus = SnapToDevicePixels(DC, TRect(sign.Left, midY, sign.Right, midY + l));
  // One screen pixel in report units: 50 at 4800 units and 96 pixels per inch.
  const int pixel = std::max(1, MulDiv(GetReportUnitsPerInch(), 1, GetScreenPixelsPerInch()));
  const int midX = sign.Left + (sign.Width() - pixel) / 2;
  const TRect plus = SnapToDevicePixels(DC, TRect(midX, sign.Top, midX + pixel, sign.Bottom));
  if (Border) DrawEdge(DC, frame, BorderColor, Soft3D, csAllSides, cesRaised, Edge3D);
  if (Shadow) {
    // Both strips start one line in from the corner, which makes the shadow look cast down and to
    // the right.
    FillRectSolid(DC, TRect(R.Right - l, R.Top + l, R.Right, R.Bottom), clBtnShadow);
    FillRectSolid(DC, TRect(R.Left + l, R.Bottom - l, R.Right, R.Bottom), clBtnShadow);
  }
  // The interior has to go before the sign, which would otherwise be painted over.
  if (FillInterior) FillRectSolid(DC, interior, InteriorColor);
  FillRectSolid(DC, minus, clBlack);
  // A collapsed button shows a plus, made of the minus bar and this upright one; an expanded
  // button keeps the minus alone.
  if (!Expanded) FillRectSolid(DC, plus, clBlack);
}

void TdxPSReportLinkRenderer::DrawGraphic(HDC DC, const TRect& R, const TRect& Area,
                                          TGraphic* Graphic, bool Transparent) {
  // Index -1 with no image list makes DrawGraphicEx draw Graphic itself.
  DrawGraphicEx(DC, R, SolidPattern, clWindow, clWindow, Transparent, false, Graphic, -1, nullptr,
                Area);
}

void TdxPSReportLinkRenderer::DrawGraphicEx(HDC DC, const TRect& R, TdxPSFillPatternClass Pattern,
                                            TColor BkColor, TColor Color, bool Transparent,
                                            bool ImageTransparent, TGraphic* Graphic,
                                            int ImageIndex, TCustomImageList* ImageList,
                                            const TRect& Area) {
  TDCStateGuard state(DC);
  if (Area.Width() < R.Width() || Area.Height() < R.Height())
    IntersectClipRect(DC, Area.Left, Area.Top, Area.Right, Area.Bottom);
  if (!Transparent) {
    // A transparent image lets the background through, so the whole of Area is filled, including
    // the part under the picture.
    if (ImageTransparent) {
      FillRectByPattern(DC, Area, Pattern, BkColor, Color);
    } else {
      HRGN area = CreateRectRgnIndirect(&Area), picture = CreateRectRgnIndirect(&R);
      TScopeExit free([&] {
        DeleteObject(area);
        DeleteObject(picture);
      });
      if (CombineRgn(area, area, picture, RGN_DIFF) != NULLREGION)
        FillRgnByPattern(DC, area, Pattern, BkColor, Color);
    }
  }
  TGraphic* picture = Graphic;
  // A valid index in the list takes precedence over Graphic; an index out of range falls back to
  // it.
  if (ImageList && ImageIndex >= 0 && ImageIndex < ImageList->Count()) {
    TBitmap* work = FWorkBitmaps[0].get();
    work->SetWidth(ImageList->Width());
    work->SetHeight(ImageList->Height());
    // The work bitmap is shared between calls and still holds the last image, so it is cleared.
    // BkColor then shows wherever the list image leaves pixels undrawn.
    work->Canvas()->Brush()->SetColor(BkColor);
    work->Canvas()->FillRect(TRect(0, 0, work->Width(), work->Height()));
    ImageList->Draw(work->Canvas(), 0, 0, ImageIndex);
    picture = work;
  }
  // Without a picture the background filled above still stands.
  if (!picture || picture->Empty() || R.IsEmpty()) return;
  const bool icon = dynamic_cast<TIcon*>(picture) != nullptr;
  const bool oldTransparent = picture->Transparent();
  // The graphic belongs to the caller and may be drawn elsewhere, so its transparency is changed
  // only for this call. Icons are left as they are.
  if (!icon) picture->SetTransparent(ImageTransparent);
  TScopeExit back([&] {
    if (!icon) picture->SetTransparent(oldTransparent);
  });
  TCanvas canvas;
  canvas.SetHandle(DC);
  // Destroyed before the canvas, so the borrowed DC is detached before the canvas goes away.
  TScopeExit release([&] { canvas.SetHandle(nullptr); });
  canvas.StretchDraw(R, picture);
}

bool TdxPSReportLinkRenderer::CustomDrawReportItem(HDC, TAbstractdxReportCellData* Item) {
  // The handler draws on FCanvas, not on the DC passed in. The result tells the caller whether the
  // handler took over the item.
  bool done = false;
  FReportLink->CustomDrawItem(Item, FCanvas, done);
  return done;
}

// Lends the canvas the item's font and colour until RestoreCanvas. There is one saved slot, so the
// calls must come in pairs and cannot nest: a second save would overwrite the first. An item
// without a font leaves the canvas font as it is.
void TdxPSReportLinkRenderer::SaveCanvasForItem(HDC, TdxReportVisualItem* Item) {
  if (!FCanvas) return;
  FSavedFont->Assign(FCanvas->Font());
  FSavedBrushColor = FCanvas->Brush()->Color();
  if (TFont* font = Item->GetFont()) FCanvas->Font()->Assign(font);
  FCanvas->Brush()->SetColor(Item->Color());
}

void TdxPSReportLinkRenderer::RestoreCanvas(HDC) {
  if (!FCanvas) return;
  FCanvas->Font()->Assign(FSavedFont.get());
  FCanvas->Brush()->SetColor(FSavedBrushColor);
}
