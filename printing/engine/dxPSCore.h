#pragma once
// The report link base, its render info (pagination), its renderer with the font and brush pools,
// and the report title: where a report becomes pages.
//
// Units: a link builds its cells in screen pixels and converts them once to report units
// (GetUnitsPerInch per inch, a process-wide value). A page is drawn in an isotropic mapping whose
// window spans the paper's size in report units times 100/S (S, the link's real scale in per
// cent), so one logical unit is 100/S report units of paper and the cells are drawn in their own
// report coordinates. Printer-page lengths arrive in tenths of a millimetre.
//
// Index spaces: a real page index counts every page of the break grid (page rows times page
// columns, row by row); a virtual page index counts the pages the preview and the printing show
// (the non-empty pages while ShowEmptyPages is off); the numbered index is what the header and
// footer functions print, 0-based.
//
// Ownership: the link owns its report cells (while active), its render info, its renderer, its
// font pool, its printer page and its title. The render info owns its page objects; the
// renderer owns its brush pool and its borders painters.
//
// Files: dxPSCore.cpp (the link, the title and the pools), dxPSRenderInfo.cpp (pagination),
// dxPSRenderer.cpp (page drawing and the primitives).

#include <memory>
#include <utility>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gdi/GdiTypes.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPrnPage.h"

class TCanvas;
class TFont;
class TStringList;
class TBasedxReportLink;
class TdxReportTitle;
class TdxPSReportRenderInfo;
class TdxPSReportLinkRenderer;
class TdxPrintStyleManager;
class TdxEventSubscriber;
class TCustomdxComponentPrinter;
struct TMessage;
class TdxCompositionReportLink;
class TBasedxPrintStyle;
struct TdxPrintDialogData;

// Names of the enumerations the link and its title publish.
DECLARE_ENUM_TYPEINFO(TdxTextAlignX, taLeft, taCenterX, taRight, taJustifyX, taDistributeX)
DECLARE_ENUM_TYPEINFO(TdxPageNumberFormat, pnfNumeral, pnfChars, pnfUpperChars, pnfRoman,
                      pnfUpperRoman)

DECLARE_EXCEPTION(EdxPrintEngine, Exception)
DECLARE_EXCEPTION(EdxReportLink, EdxPrintEngine)

// The process-wide report units per inch (4800) and the screen's pixels per inch, read once.
int GetReportUnitsPerInch();
void SetReportUnitsPerInch(int Value);
int GetScreenPixelsPerInch();

// ---------------------------------------------------------------------------------------------
// Solid brushes cached by colour; they live until Clear (or the pool's end).
class TdxPSReportBrushPool {
public:
  TdxPSReportBrushPool() = default;
  ~TdxPSReportBrushPool() { Clear(); }
  TdxPSReportBrushPool(const TdxPSReportBrushPool&) = delete;
  TdxPSReportBrushPool& operator=(const TdxPSReportBrushPool&) = delete;
  HBRUSH GetBrush(TColor Color);
  int Count() const { return int(FItems.size()); }
  void Clear();

private:
  std::vector<std::pair<HBRUSH, TColor>> FItems; // colour as RGB
};

// The report's fonts, which items name by FontIndex; each entry remembers the point size it had
// when added, so that PrepareFonts can size it for any number of logical units per inch.
class TdxPSReportFontPool {
public:
  TdxPSReportFontPool() = default;
  ~TdxPSReportFontPool();
  TdxPSReportFontPool(const TdxPSReportFontPool&) = delete;
  TdxPSReportFontPool& operator=(const TdxPSReportFontPool&) = delete;
  // Equal: colour, name (case-sensitive), pitch, style and size; the charset is not compared.
  int IndexOf(TFont* Font) const; // -1 when absent
  int Add(TFont* Font);
  TFont* GetFont(int Index) const; // null out of range
  int Count() const { return int(FItems.size()); }
  void Clear();
  // Every font's height becomes -(its added point size) * UnitsPerInch / 72.
  void PrepareFonts(int UnitsPerInch);

private:
  struct TItem {
    std::unique_ptr<TFont> Font;
    int Size;
  };
  std::vector<TItem> FItems;
};

// ---------------------------------------------------------------------------------------------
enum TdxReportTitleMode { tmNone, tmOnFirstPage, tmOnEveryTopPage };
DECLARE_ENUM_TYPEINFO(TdxReportTitleMode, tmNone, tmOnFirstPage, tmOnEveryTopPage)

// The settings of the title printed above the body. Changes that alter the layout re-paginate
// the owning link (once per update bracket); colour and transparency only change the drawing.
class TdxReportTitle : public TPersistent {
  DECLARE_CLASS(TdxReportTitle, TPersistent)
public:
  explicit TdxReportTitle(TBasedxReportLink* ALink = nullptr);
  ~TdxReportTitle() override;

  bool AdjustOnReportScale() const { return FAdjustOnReportScale; }
  void SetAdjustOnReportScale(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TdxReportTitleMode Mode() const { return FMode; }
  void SetMode(TdxReportTitleMode Value);
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& Value);
  TdxTextAlignX TextAlignX() const { return FTextAlignX; }
  void SetTextAlignX(TdxTextAlignX Value); // taLeft, taCenterX, taRight only
  TdxTextAlignY TextAlignY() const { return FTextAlignY; }
  void SetTextAlignY(TdxTextAlignY Value); // taTop, taCenterY, taBottom only
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TBasedxReportLink* ReportLink() const { return FReportLink; }

  void RestoreDefaults();
  void ResetToDefaults();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Assign(TPersistent* Source) override;

private:
  void Changed();
  void FontChanged(TObject* Sender);

  TBasedxReportLink* FReportLink;
  bool FAdjustOnReportScale = false;
  TColor FColor;
  std::unique_ptr<TFont> FFont;
  TdxReportTitleMode FMode = tmOnEveryTopPage;
  AnsiString FText;
  TdxTextAlignX FTextAlignX = taCenterX;
  TdxTextAlignY FTextAlignY = taCenterY;
  bool FTransparent = true;
  int FUpdateCount = 0;
};

// ---------------------------------------------------------------------------------------------
// One page of the break grid.
class TdxPSPageRenderInfo {
public:
  TdxPSPageRenderInfo(TdxPSReportRenderInfo* AOwner, int APageIndex);
  virtual ~TdxPSPageRenderInfo() = default;
  TdxPSPageRenderInfo(const TdxPSPageRenderInfo&) = delete;
  TdxPSPageRenderInfo& operator=(const TdxPSPageRenderInfo&) = delete;

  TdxPSReportRenderInfo* Owner() const { return FOwner; }
  int PageIndex() const { return FPageIndex; } // real index

  // Report coordinates: the page's cell of the break grid, and what its drawing covers (the
  // cell with the repeated rows' heights, limited to the printable height).
  TRect PageRect, RenderRect;
  // Body rows drawn, as (first, last) pairs of row indexes of the body root.
  std::vector<std::pair<int, int>> RowRuns;
  // Logical units: where the content and the title start on the paper.
  TPoint ContentOffset, TitleOffset;
  std::vector<int> OverlayIndexes;
  bool FirstRow = false, LastRow = false, IsEmptyPage = false;
  bool HasPageFooter = false, HasPageHeader = false;

  virtual void CalculateOffsets();
  // Body rows are searched from StartIndex on.
  virtual void CalculateRowRuns(int StartIndex);
  virtual void CalculateOverlays();

private:
  friend class TdxPSReportRenderInfo;
  // Made again for the page of index APageIndex of a new calculation, as the constructor leaves
  // it, keeping the lists' storage.
  void Reuse(int APageIndex);

  TdxPSReportRenderInfo* FOwner;
  int FPageIndex;
};

// Cuts the link's report cells into pages by its real printer page and scale.
class TdxPSReportRenderInfo {
public:
  explicit TdxPSReportRenderInfo(TBasedxReportLink* ALink);
  virtual ~TdxPSReportRenderInfo();
  TdxPSReportRenderInfo(const TdxPSReportRenderInfo&) = delete;
  TdxPSReportRenderInfo& operator=(const TdxPSReportRenderInfo&) = delete;

  TBasedxReportLink* ReportLink() const { return FReportLink; }
  // The body root's font, copied at Calculate (the page's base font).
  TFont* BaseFont() const { return FBaseFont.get(); }
  TColor BorderColor() const { return FBorderColor; }

  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool IsLocked() const { return FLockCount > 0; }
  // Clear and Calculate, unless locked.
  void Refresh();
  // The link's page-break candidates: its hard breaks, 0 and the report's extent, sorted.
  void CollectBreakCandidates();

  const std::vector<int>& HorzBreakCandidates() const { return FHorzCandidates; }
  const std::vector<int>& VertBreakCandidates() const { return FVertCandidates; }
  std::vector<int>& HorzBreakCandidates() { return FHorzCandidates; }
  std::vector<int>& VertBreakCandidates() { return FVertCandidates; }
  // The chosen page starts: page columns (rows) + 1 entries, or none.
  const std::vector<int>& HorzPageStarts() const { return FHorzStarts; }
  const std::vector<int>& VertPageStarts() const { return FVertStarts; }

  int PageColumnCount() const { return FPageColumnCount; }
  int PageRowCount() const { return FPageRowCount; }
  int PageCount() const { return FPageCount; }
  int EmptyPageCount() const { return FEmptyPageCount; }
  int GetNonEmptyPageCount() const { return FPageCount - FEmptyPageCount; }
  TdxPSPageRenderInfo* Page(int Index) const { return FPages[size_t(Index)].get(); }

  // Report units of paper.
  TPoint PageSize() const { return FPageSize; }
  TPoint ContentSize() const { return FContentSize; }
  int ScaleNumerator() const { return FScaleNumerator; }
  int ScaleDenominator() const { return FScaleDenominator; }
  // Logical units.
  const TRect& TitleRect() const { return FTitleRect; }
  const TRect& PageHeaderRect() const { return FPageHeaderRect; }
  const TRect& PageFooterRect() const { return FPageFooterRect; }
  // Report units: the repeated rows' roots.
  const TRect& PageHeaderCellsRect() const { return FPageHeaderCellsRect; }
  const TRect& PageFooterCellsRect() const { return FPageFooterCellsRect; }
  bool HeaderFooterFit() const { return FHeaderFooterFit; }

  virtual void Calculate();
  virtual void Clear();
  virtual int GetPageContentHeight(int Row);
  virtual int GetPageContentWidth(int Column);
  virtual bool IsTitleOnPage(int Index, int Columns) const;
  bool IsTitleOnPage(int Index) const { return IsTitleOnPage(Index, FPageColumnCount); }
  virtual bool IsPageVisible(int RealIndex) const;
  int PageUnitsToReportUnits(int Value) const;
  virtual int VirtualPageIndexToReal(int Index, bool IncludeHidden) const;
  virtual int RealPageIndexToVirtual(int Index) const;
  virtual void GetPageIndexes(int Index, int& RealIndex, int& NumberedIndex) const;
  static int GetUnitsPerInch() { return GetReportUnitsPerInch(); }
  static void SetUnitsPerInch(int Value) { SetReportUnitsPerInch(Value); }

protected:
  virtual void CalculatePageSizes();
  virtual int CalculateTitleHeight(); // screen pixels
  virtual void CalculateTitleBounds();
  virtual void CalculateHeaderFooterCellsBounds();
  virtual void CalculatePageBreaks();
  virtual void CalculatePageGrid();
  virtual void AllocatePages();
  virtual void CalculateHeaderFooterRects();
  virtual void CreatePages();
  virtual void CalculatePageFlags(int Index);
  virtual void CalculatePageBounds(int Index);
  virtual void MarkEmptyPages();
  virtual void CalculateRowRuns();
  virtual void CalculateOverlays();
  virtual std::unique_ptr<TdxPSPageRenderInfo> CreatePageRenderInfo(int Index);

private:
  friend class TdxPSPageRenderInfo;
  // The body rows' absolute rectangles, read once per build (pagination at another scale or
  // page reads them again and again), and whether the rows stand in index order, each top at
  // or below the previous one: then a page row's search can start where the one above ended.
  const std::vector<TRect>& RowBounds();
  bool BodyRowsOrdered() { return RowBounds(), FRowsOrdered; }

  TBasedxReportLink* FReportLink;
  std::unique_ptr<TFont> FBaseFont;
  TColor FBorderColor;
  int FLockCount = 0;
  std::vector<int> FHorzCandidates, FVertCandidates, FHorzStarts, FVertStarts;
  TRect FPageFooterCellsRect, FPageHeaderCellsRect, FPageFooterRect, FPageHeaderRect, FTitleRect;
  int FPageColumnCount = 0, FPageRowCount = 0, FPageCount = 0, FEmptyPageCount = 0;
  std::vector<std::unique_ptr<TdxPSPageRenderInfo>> FPages;
  // The previous calculation's pages, made again by the next one: a long report's thousands of
  // pages are not freed and allocated anew at each change of its page set-up.
  std::vector<std::unique_ptr<TdxPSPageRenderInfo>> FFormerPages;
  TPoint FPageSize, FContentSize;
  TPoint FContentOrigin; // logical units: the margins' corner, where every page's content starts
  std::vector<TRect> FRowBounds;
  bool FRowsOrdered = true;
  // The real indexes of the pages that are not empty, and per real page the empty pages up to
  // and including it.
  std::vector<int> FNonEmptyPages, FEmptyThrough;
  void IndexPages();
  int FScaleNumerator = 100, FScaleDenominator = 100;
  bool FHeaderFooterFit = true;
};

// ---------------------------------------------------------------------------------------------
// Draws a page of its link on any canvas (a preview's at any zoom, a printer's), and offers the
// items the drawing primitives and the measuring operations.
class TdxPSReportLinkRenderer : public TdxPSReportRenderer {
public:
  explicit TdxPSReportLinkRenderer(TBasedxReportLink* ALink);
  ~TdxPSReportLinkRenderer() override;

  TBasedxReportLink* ReportLink() const { return FReportLink; }
  TdxPSReportBrushPool* BrushPool() { return &FBrushPool; }
  TFont* MarlettFont() const { return FMarlettFont.get(); }
  int Zoom() const { return FZoom; }
  int DrawPass() const { return FDrawPass; }
  HDC DC() const { return FDC; }

  // PageRect: where the page lands on Canvas, in device units; Zoom: per cent (100 printing).
  // PageIndex: the virtual index the preview and the printing count in.
  virtual void RenderPage(TCanvas* Canvas, const TRect& PageRect, int Zoom,
                          int CompositionPageIndex, int PageIndex);

  // TdxPSReportRenderer
  int LineThickness() const override { return FLineThickness; }
  int PixelSize() const override { return FPixelSize; }
  int UnitsPerInch() const override { return GetReportUnitsPerInch(); }
  int ScreenPixelsPerInch() const override { return GetScreenPixelsPerInch(); }
  bool IsPrinting() const override { return FIsPrinting; }
  TColor BorderColor() const override { return FBorderColor; }
  void FillRectByPattern(HDC DC, const TRect& R, TdxPSFillPatternClass Pattern, TColor BkColor,
                         TColor Color) override;
  void FillRectsSolid(HDC DC, const TRect* Rects, int Count, TColor Color) override;
  TdxPSCellBordersPainter* GetBordersPainter(TdxPSCellBordersPainterClass Class) override;
  void DrawSortMark(HDC DC, const TRect& R, TdxCellSortOrder SortOrder) override;
  void DrawGraphicEx(HDC DC, const TRect& R, TdxPSFillPatternClass Pattern, TColor BkColor,
                     TColor Color, bool Transparent, bool ImageTransparent, TGraphic* Graphic,
                     int ImageIndex, TCustomImageList* ImageList, const TRect& Area) override;
  void DrawCheckBox(HDC DC, const TRect& R, bool SystemDrawn, bool Flat, bool Enabled,
                    bool Checked) override;
  void DrawRadio(HDC DC, const TRect& R, bool SystemDrawn, bool Flat, bool Enabled,
                 bool Checked) override;
  void DrawExpandButton(HDC DC, const TRect& R, TColor InteriorColor, TColor BorderColor,
                        bool FillInterior, bool Shadow, bool Soft3D, bool Edge3D, bool Border,
                        bool Expanded) override;
  bool CustomDrawReportItem(HDC DC, TAbstractdxReportCellData* Item) override;
  void SaveCanvasForItem(HDC DC, TdxReportVisualItem* Item) override;
  void RestoreCanvas(HDC DC) override;
  TBitmap* WorkBitmap() override { return FWorkBitmaps[0].get(); }

  // Further primitives. Colour -1 (clNone) of DrawEdge means the report's border colour.
  void DrawEdge(HDC DC, const TRect& R, TColor Color, bool Soft, int Sides, TdxCellEdgeStyle Style,
                bool Edge3D);
  void DrawGlyph(HDC DC, const TRect& R, char Glyph);
  void DrawGraphic(HDC DC, const TRect& R, const TRect& Area, TGraphic* Graphic, bool Transparent);
  void FillRgnByPattern(HDC DC, HRGN Rgn, TdxPSFillPatternClass Pattern, TColor BkColor,
                        TColor Color);
  void FillRgn(HDC DC, HRGN Rgn, TColor Color);
  void FillRectSolid(HDC DC, const TRect& R, TColor Color);

protected:
  virtual void BeginRender();
  virtual void EndRender();
  virtual void SetupMapping();
  virtual void CalculateLineThickness();
  virtual void RenderPageBackground();
  virtual void RenderPageHeader(int PageIndex);
  virtual void RenderPageFooter(int PageIndex);
  virtual void RenderPageHeaderOrFooter(TCustomdxPageObject* Object, int PageIndex, const TRect& R);
  virtual void DrawHeaderFooterParts(TCustomdxPageObject* Object, int PageIndex,
                                     bool DrawBackground, bool DrawText, const TRect& R);
  virtual void RenderReportTitle();
  virtual void DrawReportTitleText(const AnsiString& Text, const TRect& R, bool Transparent,
                                   TFont* Font, TColor Color, TdxTextAlignY AlignY,
                                   TdxTextAlignX AlignX);
  virtual void RenderPageContent();
  virtual void CustomDrawPage(int PageIndex);

private:
  void DrawRow(TdxReportCell* Row, const TRect& UpdateRect);
  void DrawRows(TdxReportCell* Root, const TRect& UpdateRect);
  void DrawTitleLines(TStrings* Lines, TdxTextAlignX AlignX, TdxTextAlignY AlignY, const TRect& R,
                      int LineHeight);
  void MarlettGlyph(HDC DC, int X, int Y, char Glyph, TColor Color);

  TBasedxReportLink* FReportLink;
  TCanvas* FCanvas = nullptr;
  HDC FDC = nullptr;
  int FDCPixelsPerInch = 0;
  int FPixelSize = 1, FLineThickness = 1;
  int FRealPageIndex = 0;
  int FDrawPass = 0;
  TRect FPageRect;
  int FZoom = 100;
  bool FIsPrinting = false;
  TColor FBorderColor;
  TdxPSReportBrushPool FBrushPool;
  std::unique_ptr<TBitmap> FWorkBitmaps[3];
  std::unique_ptr<TFont> FMarlettFont;
  // The canvas state kept around a custom-drawn item.
  std::unique_ptr<TFont> FSavedFont;
  TColor FSavedBrushColor;
  int FSavedDC = 0;
  std::vector<std::unique_ptr<TdxPSCellBordersPainter>> FBordersPainters;
};

// ---------------------------------------------------------------------------------------------
// Events of the link; Canvas's drawing rectangle is in report units, and the pair (report
// units per inch, screen pixels per inch) scales a handler's own sizes; the page's event gets
// the page rectangle in device units and the pair (zoom, 100).
using TdxCustomDrawReportLinkHFEvent =
    TEvent<void(TBasedxReportLink* Sender, TCanvas* Canvas, int PageIndex, TRect& R, int Numerator,
                int Denominator, bool& DrawText, bool& DrawBackground)>;
using TdxCustomDrawReportLinkTitleEvent = TEvent<void(
    TBasedxReportLink* Sender, TCanvas* Canvas, const TRect& R, TdxTextAlignX& AlignX,
    TdxTextAlignY& AlignY, TColor& Color, TFont* Font, bool& Done, int Numerator, int Denominator)>;
using TdxMeasureReportLinkTitleEvent = TEvent<void(TBasedxReportLink* Sender, int& Height)>;
using TdxCustomDrawPageEvent =
    TEvent<void(TBasedxReportLink* Sender, TCanvas* Canvas, int PageIndex, const TRect& R,
                int Numerator, int Denominator)>;

// The link's own printer page: its geometry changes re-paginate the link.
class TdxReportLinkPrinterPage : public TdxPrinterPage {
  DECLARE_CLASS(TdxReportLinkPrinterPage, TdxPrinterPage)
public:
  explicit TdxReportLinkPrinterPage(TBasedxReportLink* ALink = nullptr) : FReportLink(ALink) {}
  TBasedxReportLink* ReportLink() const { return FReportLink; }
  void PageParamsChanged(int UpdateCodes) override;

protected:
  TPersistent* GetOwner() override;
  // A link read from a description reads its page too: a stored landscape page keeps the
  // margins it was written with.
  bool IsOwnerLoading() const override;

private:
  TBasedxReportLink* FReportLink;
};

// Turns one component into a report: builds the report cells (PrepareFonts, a descendant's
// step), converts them to report units, paginates them and paints pages through its renderer.
class TBasedxReportLink : public TComponent, public IdxReportCellsLink {
  DECLARE_CLASS(TBasedxReportLink, TComponent)
public:
  explicit TBasedxReportLink(TComponent* AOwner = nullptr);
  ~TBasedxReportLink() override;

  bool Active() const { return FActive; }
  // With a component printer the printer builds (or drops) the report; without one the link
  // does it itself.
  void SetActive(bool Value);
  // Why the activation its description stored was not carried out when the link was read (it
  // had no component, or its report could not be built); empty when none failed. Such a link
  // stays inactive, and its next activation that fails raises the reason with the link's name.
  const AnsiString& StoredActivationFault() const { return FStoredActivationFault; }
  // The printer holding the link (null when none); AddLink and RemoveLink set it.
  TCustomdxComponentPrinter* ComponentPrinter() const { return FComponentPrinter; }
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value) { FCaption = Value; }
  const AnsiString& Description() const { return FDescription; }
  void SetDescription(const AnsiString& Value) { FDescription = Value; }
  // Position among the printer's links; -1 without a printer. Setting moves the link there
  // (limited to the list).
  int GetIndex() const;
  int Index() const { return GetIndex(); }
  void SetIndex(int Value);
  bool GetIsCurrentLink() const;
  void SetIsCurrentLink(bool Value); // true makes it current; false does nothing
  // The current link of the printer when it is a composition holding this link; else null.
  TdxCompositionReportLink* ActiveComposition() const;
  // Page numbers running on through a composition's items (only compositions support them).
  virtual bool SupportsContinuousPageIndexes() const { return false; }
  virtual bool GetContinuousPageIndexes() const { return false; }
  virtual void SetContinuousPageIndexes(bool) {}
  virtual bool CanAddToComposition(TdxCompositionReportLink*) const { return true; }
  // Before and after printing: the current print style hears of it.
  void NotifyStyleBeforePrinting();
  void NotifyStyleAfterPrinting();
  // Asks whether to go on when the margins leave the printable area; true when they do not.
  bool CheckMargins();
  // A shown preview of the printer takes the page set-up again.
  void UpdatePreviewWindow();
  // The look back to its defaults (the formats to the printer's); a descendant adds its own.
  virtual void RestoreDefaults();
  virtual void RestoreFromOriginal() {}
  TComponent* Component() const { return FComponent; }
  virtual void SetComponent(TComponent* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ScaleFonts() const { return FScaleFonts; }
  void SetScaleFonts(bool Value);
  TdxPrinterPage* PrinterPage() const { return FPrinterPage.get(); }
  void SetPrinterPage(TdxPrinterPage* Value) { FPrinterPage->Assign(Value); }
  TdxReportTitle* ReportTitle() const { return FReportTitle.get(); }
  void SetReportTitle(TdxReportTitle* Value) { FReportTitle->Assign(Value); }
  TdxReportTitleMode ReportTitleMode() const { return FReportTitle->Mode(); }
  void SetReportTitleMode(TdxReportTitleMode Value) { FReportTitle->SetMode(Value); }
  const AnsiString& ReportTitleText() const { return FReportTitle->Text(); }
  void SetReportTitleText(const AnsiString& Value) { FReportTitle->SetText(Value); }
  // The link's own switches, or those of the active composition holding it.
  bool GetShowPageHeader() const;
  void SetShowPageHeader(bool Value);
  bool GetShowPageFooter() const;
  void SetShowPageFooter(bool Value);
  bool GetShowEmptyPages() const;
  void SetShowEmptyPages(bool Value);
  bool GetShrinkToPageWidth() const;
  void SetShrinkToPageWidth(bool Value);
  int StartPageIndex() const { return FStartPageIndex; }
  void SetStartPageIndex(int Value); // below 1 becomes 1
  bool UseHorzDelimiters() const { return FUseHorzDelimiters; }
  void SetUseHorzDelimiters(bool Value);
  bool UseVertDelimiters() const { return FUseVertDelimiters; }
  void SetUseVertDelimiters(bool Value);
  // Header and footer formats: indexes into the date and time format lists, and the page-number
  // format. A value other than the default (the printer's, else 0) is marked in
  // AssignedFormatValues; an unmarked value is the printer's.
  int DateFormat() const;
  void SetDateFormat(int Value); // kept within the list
  int TimeFormat() const;
  void SetTimeFormat(int Value); // kept within the list
  TdxPageNumberFormat PageNumberFormat() const;
  void SetPageNumberFormat(TdxPageNumberFormat Value);
  enum : int { fvDate = 1, fvTime = 2, fvPageNumber = 4 };
  int AssignedFormatValues() const { return FAssignedFormatValues; }
  void SetAssignedFormatValues(int Value); // a bit whose value is the default is dropped
  // The time stamp of the date and time header and footer functions; Now when the component
  // is set.
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // Puts the formats, the time stamp and the start page into the header and footer functions'
  // format object.
  void ApplyFormats();

  // Dialogs (through the printing dialogs' registrations): each edits a copy and keeps it only
  // when confirmed; the answer is whether it was.
  virtual bool CanChangeTitle() const { return true; }
  bool ShowTitlePropertiesDialog();
  bool ShowDateTimeFormatsDialog();
  bool ShowPageNumberFormatDialog();
  // Page set-up of the current print style, or of a temporary style that takes the link's page
  // and gives it back when confirmed. The preview and print requests are offered only with a
  // component; a null flag hides its button. The dialog opens on tab ActivePageIndex (0 the
  // paper, 1 the margins). The dialog's answer.
  bool PageSetup(bool* PreviewClicked = nullptr, bool* PrintClicked = nullptr,
                 int ActivePageIndex = 0);
  // The registered designer window for the link: false without one. A cancelled designer that
  // applied nothing leaves the link as it was before.
  bool DesignReport();
  bool HasDesignWindow() const;
  // The print-styles menu under Root (a menu item): one item per style DoFilterStyle accepts,
  // the current one marked, and the define-styles item. Nothing without a style manager.
  void BuildPrintStylesMenu(TComponent* Root);
  // A style item clicked: its style becomes current and, unless the printer's preview is in
  // front, the page set-up runs (cancelled: the previous style comes back).
  void SelectPrintStyle(TObject* Sender);
  // The style manager's define-styles dialog; then printing or previewing when it asked.
  void DefinePrintStyles(TObject* Sender = nullptr);
  // The link becomes current and the printer previews or prints it.
  void Preview(bool Modal = true);
  bool Print(bool ShowDialog, TdxPrintDialogData* Data = nullptr);
  // The designer window's caption and help context, and whether it is offered.
  const AnsiString& DesignerCaption() const { return FDesignerCaption; }
  void SetDesignerCaption(const AnsiString& Value) { FDesignerCaption = Value; }
  int DesignerHelpContext() const { return FDesignerHelpContext; }
  void SetDesignerHelpContext(int Value) { FDesignerHelpContext = Value; }
  bool ShowDesigner() const { return FShowDesigner; }
  void SetShowDesigner(bool Value) { FShowDesigner = Value; }
  // Made at design time; written as the defined property "BuiltInReportLink".
  bool BuiltInReportLink() const { return FBuiltInReportLink; }
  void SetBuiltInReportLink(bool Value) { FBuiltInReportLink = Value; }

  // Copies the look, the formats, the switches and the page in effect from another link (the
  // component, the printer, the style manager, the start page and the events stay); from a
  // print style, its page.
  void Assign(TPersistent* Source) override;
  // Streaming: a link read inside a component printer joins it; Active and the component are
  // applied once the whole description is read.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void DefineProperties(TFiler* Filer) override;
  // An empty Caption takes the name; the printer's observer hears of it.
  void SetName(const AnsiString& NewName) override;
  // Messages the printer passes on: a setting change lets the link's own page follow the
  // locale's measurement system when its units are the default.
  virtual void DefaultHandler(TMessage& Message);
  bool IsDesignerCaptionStored() const;
  bool IsDateFormatStored() const { return FAssignedFormatValues & fvDate; }
  bool IsTimeFormatStored() const { return FAssignedFormatValues & fvTime; }
  bool IsPageNumberFormatStored() const { return FAssignedFormatValues & fvPageNumber; }

  bool RebuildNeeded() const { return FRebuildNeeded; }
  // Also marks every composition of the printer that holds the link.
  void SetRebuildNeeded(bool Value);
  int CurrentPage() const { return FCurrentPage; } // 1-based
  void SetCurrentPage(int Value);                  // kept within 1..GetPageCount
  bool IsPainting() const { return FPainting; }

  TdxReportCells* ReportCells() const { return FReportCells.get(); }
  // Its current style gives the page in effect; null: the link's own page.
  TdxPrintStyleManager* StyleManager() const { return FStyleManager; }
  void SetStyleManager(TdxPrintStyleManager* Value);
  // The page in effect: the style manager's current style's, else the link's own.
  virtual TdxPrinterPage* GetRealPrinterPage() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TdxPSReportRenderInfo* GetRenderInfo();
  TdxPSReportLinkRenderer* GetRenderer();
  TdxPSReportFontPool* FontPool() { return &FFontPool; }
  int AddFontToPool(TFont* Font) { return FFontPool.Add(Font); }

  // Building and paginating.
  void RebuildReport();
  virtual void DestroyReport();
  virtual void CalculateRenderInfo();
  void Reactivate();
  virtual bool DataProviderPresent() const { return FComponent != nullptr; }
  bool IsEmpty();
  virtual bool IsEmptyPage(int Index);
  virtual int GetPageCount();
  virtual int GetNumberedPageCount();
  virtual void GetPageDimensions(int& Columns, int& Rows);
  virtual int GetRealScaleFactor();
  virtual int CalculateFitToWidthScale();
  virtual int GetReportWidth() const;
  virtual int GetReportHeight() const;
  virtual int VirtualPageIndexToReal(int Index, bool IncludeHidden);
  virtual int RealPageIndexToVirtual(int Index);

  // Painting one page: the renderer's RenderPage, with the drawing operations open meanwhile.
  virtual void PaintPage(TCanvas* Canvas, const TRect& PageRect, int Zoom, int CompositionPageIndex,
                         int PageIndex);
  // The drawing operations for custom-draw handlers: only while PaintPage runs.
  void DrawCheckBox(TCanvas* Canvas, const TRect& R, bool Checked, bool Enabled, bool Flat);
  void DrawEdge(TCanvas* Canvas, const TRect& R, bool Soft, int Sides, TdxCellEdgeStyle Style,
                bool Edge3D);
  void DrawSortMark(TCanvas* Canvas, const TRect& R, TdxCellSortOrder SortOrder);
  void FillRectByPattern(TCanvas* Canvas, const TRect& R, TdxPSFillPatternClass Pattern,
                         TColor BkColor, TColor Color);

  // What a descendant answers.
  virtual bool HasExpandedDetails() const { return false; }
  virtual bool HasPageHeaderCells() const { return FHasPageHeaderCells; }
  virtual bool HasPageFooterCells() const { return FHasPageFooterCells; }
  void SetHasPageHeaderCells(bool Value) { FHasPageHeaderCells = Value; }
  void SetHasPageFooterCells(bool Value) { FHasPageFooterCells = Value; }
  virtual bool IsSupportedCustomDraw(TAbstractdxReportCellData*) override { return false; }
  virtual void CustomDrawItem(TAbstractdxReportCellData* Item, TCanvas* Canvas, bool& Done);
  virtual void AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>& Horz,
                                 std::vector<int>& Vert);
  virtual bool GetRebuildOnPageParamsChange(int UpdateCodes) const;
  virtual bool IsTwoPassContent() const { return false; }
  virtual bool ScaleLineWidthOnZoom() const { return true; }
  virtual bool AllowTransparentImages() const { return true; }
  virtual void PageParamsChanged(TdxPrinterPage* Page, int UpdateCodes);

  // Hooks the renderer and the render info call.
  virtual void DoCustomDrawPage(TCanvas* Canvas, const TRect& R, int PageIndex);
  virtual void DoCustomDrawPageHeaderOrFooter(TCustomdxPageObject* Object, TCanvas* Canvas,
                                              int PageIndex, TRect& R, bool& DrawText,
                                              bool& DrawBackground);
  virtual void DoCustomDrawReportLinkTitle(TCanvas* Canvas, const TRect& R, TdxTextAlignX& AlignX,
                                           TdxTextAlignY& AlignY, TColor& Color, TFont* Font,
                                           bool& Done);
  virtual void DoMeasureReportLinkTitle(int& Height);
  bool HasHeaderFooterCustomDraw() const;
  bool HasTitleCustomDraw() const;
  bool HasPageCustomDraw() const;

  // IdxReportCellsLink
  TdxPSReportRenderer* ReportRenderer() override;
  TFont* ReportFont(int Index) override { return FFontPool.GetFont(Index); }
  void ReportProgress(double Percent) override;

  TNotifyEvent OnDestroy, OnChangeComponent;
  TdxCustomDrawReportLinkHFEvent OnCustomDrawPageHeader, OnCustomDrawPageFooter;
  TdxCustomDrawReportLinkTitleEvent OnCustomDrawReportLinkTitle;
  TdxMeasureReportLinkTitleEvent OnMeasureReportLinkTitle;
  TdxCustomDrawPageEvent OnCustomDrawPage;
  TEvent<void(TBasedxReportLink* Sender, double Percent)> OnProgress;
  TEvent<void(TBasedxReportLink* Sender, TBasedxPrintStyle* Style, bool& Accept)> OnFilterStyle;
  // Streamed under their published names (the handlers of the form that owns the link).
  TNotifyEvent GetOnDestroy() const { return OnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { OnDestroy = Value; }
  TNotifyEvent GetOnChangeComponent() const { return OnChangeComponent; }
  void SetOnChangeComponent(TNotifyEvent Value) { OnChangeComponent = Value; }

  // The current style is always accepted; others as OnFilterStyle says.
  virtual bool DoFilterStyle(TBasedxPrintStyle* Style);
  virtual void DoBeforeDesignReport(TComponent* Designer);

protected:
  void AssignTo(TPersistent* Dest) override;
  // The build: a descendant fills the report cells here (the base prepares the font pool).
  virtual void PrepareFonts(TdxReportCells* Cells);
  virtual void CreateReport();
  virtual void ConvertCoords();
  virtual void AdjustRenderScale(TdxReportCells* Cells);
  virtual int GetReportCellsWidth(TdxReportCells* Cells) const;
  virtual std::unique_ptr<TdxPSReportRenderInfo> CreateRenderInfo();
  virtual std::unique_ptr<TdxPSReportLinkRenderer> CreateRenderer();
  virtual void ShowEmptyPagesChanged();
  virtual void PageHeaderChanged();
  virtual void PageFooterChanged();
  virtual void DoDestroy();
  virtual void DoChangeComponent();
  virtual void RaiseMissingComponentError();

private:
  friend class TCustomdxComponentPrinter;
  void FontChanged(TObject* Sender);
  void AttachTo(TCustomdxComponentPrinter* Printer);
  // What Assign copies and, beyond it, the rest of what a description holds: a read that fails
  // puts the link back with it.
  void RestoreState(TBasedxReportLink* From);
  // What Assign copies from a link; the page in effect only with PageInEffect.
  void CopySettings(TBasedxReportLink* From, bool PageInEffect);
  // A free-standing link of this one's class (null for a class without a factory): the copies
  // a failed read and a cancelled designer are undone from.
  std::unique_ptr<TBasedxReportLink> NewOfSameClass() const;
  void StylesMenuDefineClick(TObject* Sender) { DefinePrintStyles(Sender); }
  int FormatDefault(int Bit) const;

  TCustomdxComponentPrinter* FComponentPrinter = nullptr;
  AnsiString FCaption, FDescription;
  bool FActive = false;
  TComponent* FComponent = nullptr;
  TColor FColor;
  std::unique_ptr<TFont> FFont;
  bool FTransparent = true, FScaleFonts = true;
  std::unique_ptr<TdxReportLinkPrinterPage> FPrinterPage;
  std::unique_ptr<TdxReportTitle> FReportTitle;
  bool FShowPageHeader = true, FShowPageFooter = true, FShowEmptyPages = false;
  bool FHasPageHeaderCells = false, FHasPageFooterCells = false;
  bool FUseHorzDelimiters = true, FUseVertDelimiters = true;
  bool FRebuildNeeded = false;
  int FStartPageIndex = 1;
  int FCurrentPage = 1;
  int FDateFormat = 0, FTimeFormat = 0;
  TdxPageNumberFormat FPageNumberFormat = pnfNumeral;
  int FAssignedFormatValues = 0;
  TDateTime FDateTime = 0;
  bool FPainting = false;
  bool FDestroyFired = false;
  bool FPendingActive = false, FPendingCurrent = false;
  AnsiString FStoredActivationFault;
  AnsiString FDesignerCaption;
  int FDesignerHelpContext = 0;
  bool FShowDesigner = false;
  bool FBuiltInReportLink = false;
  std::unique_ptr<TdxReportCells> FReportCells;
  std::unique_ptr<TdxPSReportRenderInfo> FRenderInfo;
  std::unique_ptr<TdxPSReportLinkRenderer> FRenderer;
  TdxPSReportFontPool FFontPool;
  TComponentRef<TdxPrintStyleManager> FStyleManager{this};
  // Hears the style managers' page changes (of the current style's page).
  std::unique_ptr<TdxEventSubscriber> FPageParamsSubscriber;
};

// The base link, read from forms like any registered link class.
// Called once by the library's start-up.
void RegisterBaseReportLink();
