// Pagination: the render info cuts the report cells into a grid of pages.
//
// Calculate: page sizes -> title bounds -> repeated rows' bounds -> page breaks (across, then
// down) -> grid -> header and footer areas -> pages (flags, bounds, offsets) -> empty pages ->
// row runs -> overlays.

#include <algorithm>
#include <typeinfo>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSCore.h"

namespace {

TdxReportCell* BodyRoot(TBasedxReportLink* Link) {
  TdxReportCells* cells = Link->ReportCells();
  return cells ? cells->Cells() : nullptr;
}

// Whether the rectangles share any area (IntersectRect's answer, inline: pagination asks it for
// every row of every page).
bool Meets(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
         std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

// The chosen starts of one direction. Avail(j) is the room of page j (column or row) in report
// units of paper; Scale the report scale in per cent. A page without room in one row is given
// no body (its start repeats the current one) when a later row has room; when none has, the
// rest of the report goes on one more page and the search ends, so it always ends.
template <class TAvail>
std::vector<int> ChooseStarts(const std::vector<int>& Candidates, int Extent, int Scale,
                              bool Vertical, TAvail Avail) {
  std::vector<int> starts{0};
  const size_t n = Candidates.size();
  size_t i = 0;
  int j = 0;
  while (i < n) {
    const int s = starts.back();
    const int w = Avail(j);
    if (w <= 0) {
      if (Vertical && Avail(j + 1) > 0) {
        starts.push_back(s);
        ++j;
        continue;
      }
      break;
    }
    while (i < n && MulDiv(Candidates[i] - s, Scale, 100) <= w) ++i;
    if (i >= n) break;
    int c = i > 0 ? Candidates[i - 1] : s;
    if (c <= s) c = s + std::max(1, MulDiv(w, 100, Scale));
    starts.push_back(c);
    if (i > 0) --i;
    ++j;
  }
  if (starts.back() != Extent && Extent > starts.back()) starts.push_back(Extent);
  if (starts.size() == 1) starts.clear();
  return starts;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Page

TdxPSPageRenderInfo::TdxPSPageRenderInfo(TdxPSReportRenderInfo* AOwner, int APageIndex)
    : FOwner(AOwner), FPageIndex(APageIndex) {}

void TdxPSPageRenderInfo::Reuse(int APageIndex) {
  FPageIndex = APageIndex;
  PageRect = RenderRect = TRect();
  RowRuns.clear();
  ContentOffset = TitleOffset = TPoint();
  OverlayIndexes.clear();
  FirstRow = LastRow = IsEmptyPage = HasPageFooter = HasPageHeader = false;
}

void TdxPSPageRenderInfo::CalculateOffsets() {
  TdxPSReportRenderInfo& info = *FOwner;
  TdxPrinterPage* page = info.ReportLink()->GetRealPrinterPage();
  const int scale = info.ScaleDenominator();
  int x = info.FContentOrigin.X, y = info.FContentOrigin.Y;
  const bool title = info.IsTitleOnPage(FPageIndex);
  const int titleHeight = title ? info.TitleRect().Height() : 0;
  if (title) {
    TitleOffset = TPoint(x, y);
    y += titleHeight;
  }
  const TPoint content = info.ContentSize();
  if (page->CenterOnPageH()) {
    const int w = MulDiv(PageRect.Width(), scale, 100);
    if (w < content.X) x += MulDiv((content.X - w) / 2, 100, scale);
  }
  if (page->CenterOnPageV()) {
    const int h = MulDiv(RenderRect.Height(), scale, 100);
    const int room = content.Y - MulDiv(titleHeight, scale, 100);
    if (h < room) y += MulDiv((room - h) / 2, 100, scale);
  }
  ContentOffset = TPoint(x, y);
}

void TdxPSPageRenderInfo::CalculateRowRuns(int StartIndex) {
  RowRuns.clear();
  if (PageRect.IsEmpty()) return;
  const std::vector<TRect>& rows = FOwner->RowBounds();
  TBasedxReportLink* link = FOwner->ReportLink();
  const bool many =
      FOwner->EmptyPageCount() > 0 || (link->HasExpandedDetails() && !link->GetShrinkToPageWidth());
  const int count = int(rows.size());
  int first = -1;
  for (int k = std::max(0, StartIndex); k < count; ++k) {
    const TRect& r = rows[size_t(k)];
    const bool meets = Meets(r, PageRect) || (r.Height() == 0 && first >= 0 &&
                                              r.Top >= PageRect.Top && r.Top < PageRect.Bottom);
    if (meets) {
      if (first < 0) first = k;
      continue;
    }
    if (first >= 0) {
      RowRuns.emplace_back(first, k - 1);
      first = -1;
      if (!many) return;
    }
    if (many && r.Bottom >= PageRect.Bottom && !RowRuns.empty()) return;
  }
  if (first >= 0) RowRuns.emplace_back(first, count - 1);
}

void TdxPSPageRenderInfo::CalculateOverlays() {
  OverlayIndexes.clear();
  TdxReportCells* cells = FOwner->ReportLink()->ReportCells();
  if (!cells || !cells->HasOverlayCell()) return;
  TdxReportCell* overlay = cells->OverlayCell();
  for (int k = 0; k < overlay->GetCellCount(); ++k)
    if (Meets(overlay->GetCell(k)->GetAbsoluteRect(), PageRect)) OverlayIndexes.push_back(k);
}

// ---------------------------------------------------------------------------------------------
// Render info

TdxPSReportRenderInfo::TdxPSReportRenderInfo(TBasedxReportLink* ALink)
    : FReportLink(ALink), FBaseFont(std::make_unique<TFont>()), FBorderColor(clBlack) {}

TdxPSReportRenderInfo::~TdxPSReportRenderInfo() = default;

void TdxPSReportRenderInfo::Refresh() {
  if (IsLocked()) return;
  Lock();
  TScopeExit unlock([this] { Unlock(); });
  Clear();
  Calculate();
}

void TdxPSReportRenderInfo::CollectBreakCandidates() {
  FHorzCandidates.clear();
  FVertCandidates.clear();
  FRowBounds.clear(); // a new build: the rows are read again
  if (FReportLink->UseHorzDelimiters() || FReportLink->UseVertDelimiters())
    FReportLink->AddHardPageBreaks(FReportLink->ReportCells(), FHorzCandidates, FVertCandidates);
  // A link hands its breaks in the order of its rows, sorted already: they are sorted only when
  // they are not, and the report's two edges merged in, so that a long report's breaks (two a
  // row) cost a pass and not a sort.
  auto arrange = [](std::vector<int>& List, int Far) {
    const auto hard = std::ptrdiff_t(List.size());
    if (!std::is_sorted(List.begin(), List.end())) std::sort(List.begin(), List.end());
    List.push_back(std::min(0, Far));
    List.push_back(std::max(0, Far));
    std::inplace_merge(List.begin(), List.begin() + hard, List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
  };
  arrange(FHorzCandidates, FReportLink->GetReportWidth());
  arrange(FVertCandidates, FReportLink->GetReportHeight());
}

void TdxPSReportRenderInfo::Clear() {
  // Kept for the next calculation (in page order, the last at the back).
  FFormerPages.reserve(FFormerPages.size() + FPages.size());
  for (auto page = FPages.rbegin(); page != FPages.rend(); ++page)
    FFormerPages.push_back(std::move(*page));
  FPages.clear();
  FNonEmptyPages.clear();
  FEmptyThrough.clear();
  FPageColumnCount = FPageRowCount = FPageCount = FEmptyPageCount = 0;
  FPageFooterCellsRect = FPageHeaderCellsRect = FPageFooterRect = FPageHeaderRect = FTitleRect =
      TRect();
  FPageSize = FContentSize = FContentOrigin = TPoint();
  FScaleNumerator = FScaleDenominator = 100;
  FHeaderFooterFit = true;
  FHorzStarts.clear();
  FVertStarts.clear();
}

void TdxPSReportRenderInfo::Calculate() {
  if (TdxReportCells* cells = FReportLink->ReportCells()) {
    FBorderColor = cells->BorderColor();
    TFont* font = cells->Cells()->GetFont();
    FBaseFont->Assign(font ? font : FReportLink->Font());
  }
  CalculatePageSizes();
  CalculateTitleBounds();
  CalculateHeaderFooterCellsBounds();
  CalculatePageBreaks();
  CalculatePageGrid();
  AllocatePages();
  CalculateHeaderFooterRects();
  if (FPageColumnCount > 0) CreatePages();
  if (FReportLink->HasExpandedDetails() && !FReportLink->GetShrinkToPageWidth()) MarkEmptyPages();
  CalculateRowRuns();
  CalculateOverlays();
  FFormerPages.clear(); // those the new page grid did not take
}

int TdxPSReportRenderInfo::PageUnitsToReportUnits(int Value) const {
  return MulDiv(Value, GetUnitsPerInch() * 100, FScaleDenominator * 254);
}

void TdxPSReportRenderInfo::CalculatePageSizes() {
  TdxPrinterPage* page = FReportLink->GetRealPrinterPage();
  const int units = GetUnitsPerInch();
  const TPoint paper = page->GetOrientedPageSizeLoMetric();
  const TRect content = page->GetContentRectLoMetric();
  FPageSize = TPoint(MulDiv(paper.X, units, 254), MulDiv(paper.Y, units, 254));
  FContentSize = TPoint(MulDiv(content.Width(), units, 254), MulDiv(content.Height(), units, 254));
  FScaleNumerator = 100;
  FScaleDenominator = std::max(1, FReportLink->GetRealScaleFactor());
  const TRect margins = page->GetMarginsLoMetric();
  FContentOrigin =
      TPoint(PageUnitsToReportUnits(margins.Left), PageUnitsToReportUnits(margins.Top));
}

int TdxPSReportRenderInfo::CalculateTitleHeight() {
  TdxReportTitle* title = FReportLink->ReportTitle();
  const int ppi = GetScreenPixelsPerInch();
  const TRect content = FReportLink->GetRealPrinterPage()->GetContentRectLoMetric();
  const int widthPixels = MulDiv(content.Width(), ppi, 254);
  const int heightPixels = MulDiv(content.Height(), ppi, 254);
  int height = 0;
  if (!title->Text().empty()) {
    TFont font;
    font.Assign(title->Font());
    if (title->AdjustOnReportScale()) font.SetHeight(MulDiv(font.Height(), FScaleDenominator, 100));
    HDC dc = GetDC(nullptr);
    TScopeExit release([dc] { ReleaseDC(nullptr, dc); });
    HGDIOBJ old = SelectObject(dc, font.Handle());
    TScopeExit back([dc, old] { SelectObject(dc, old); });
    TRect r(0, 0, widthPixels, heightPixels);
    DrawText(dc, title->Text().c_str(), -1, &r, DT_EDITCONTROL | DT_CALCRECT | DT_WORDBREAK);
    height = r.Height() + 4;
  }
  FReportLink->DoMeasureReportLinkTitle(height);
  return std::max(0, std::min(height, heightPixels / 2));
}

void TdxPSReportRenderInfo::CalculateTitleBounds() {
  if (FReportLink->ReportTitle()->Mode() == tmNone) return;
  const int s = FScaleDenominator;
  FTitleRect =
      TRect(0, 0, MulDiv(FContentSize.X, 100, s),
            MulDiv(CalculateTitleHeight(), GetUnitsPerInch() * 100, s * GetScreenPixelsPerInch()));
}

void TdxPSReportRenderInfo::CalculateHeaderFooterCellsBounds() {
  TdxReportCells* cells = FReportLink->ReportCells();
  if (!cells) return;
  if (FReportLink->HasPageHeaderCells() && cells->HasHeaderCell())
    FPageHeaderCellsRect = cells->GetHeaderBounds();
  if (FReportLink->HasPageFooterCells() && cells->HasFooterCell())
    FPageFooterCellsRect = cells->GetFooterBounds();
}

bool TdxPSReportRenderInfo::IsTitleOnPage(int Index, int Columns) const {
  switch (FReportLink->ReportTitle()->Mode()) {
  case tmOnFirstPage: return Index == 0;
  case tmOnEveryTopPage: return Index < Columns;
  default: return false;
  }
}

int TdxPSReportRenderInfo::GetPageContentWidth(int) { return FContentSize.X; }

// The title is drawn on the top row of pages only, whatever the mode, so only row 0 reserves it.
int TdxPSReportRenderInfo::GetPageContentHeight(int Row) {
  const int s = FScaleDenominator;
  const int b = FContentSize.Y;
  const int h = MulDiv(FPageHeaderCellsRect.Height(), s, 100);
  const int f = MulDiv(FPageFooterCellsRect.Height(), s, 100);
  const int columns = std::max(1, int(FHorzStarts.size()) - 1);
  const int t = Row == 0 && IsTitleOnPage(0, columns) ? MulDiv(FTitleRect.Height(), s, 100) : 0;
  if (Row == 0) FHeaderFooterFit = h + f + t < b;
  if (b >= h + f + t) return b - t - h - f;
  // They do not fit together: the header rows are drawn on the top row of pages only and the
  // footer rows after the last body row, so only row 0 keeps room for the header.
  return b - t - (Row == 0 ? h : 0);
}

void TdxPSReportRenderInfo::CalculatePageBreaks() {
  const int s = FScaleDenominator;
  FHorzStarts = ChooseStarts(FHorzCandidates, FReportLink->GetReportWidth(), s, false,
                             [this](int j) { return GetPageContentWidth(j); });
  FVertStarts = ChooseStarts(FVertCandidates, FReportLink->GetReportHeight(), s, true,
                             [this](int j) { return GetPageContentHeight(j); });
}

void TdxPSReportRenderInfo::CalculatePageGrid() {
  FPageColumnCount = std::max(0, int(FHorzStarts.size()) - 1);
  FPageRowCount = std::max(0, int(FVertStarts.size()) - 1);
  // A body without rows still prints its header and footer rows once, on one page, also when
  // the body has a width (a table with columns and no records).
  TdxReportCells* cells = FReportLink->ReportCells();
  if (FPageRowCount == 0 && cells && cells->GetHeaderRowCount() > 0 &&
      cells->GetFooterRowCount() > 0) {
    FPageColumnCount = std::max(1, FPageColumnCount);
    FPageRowCount = 1;
  }
}

void TdxPSReportRenderInfo::AllocatePages() { FPageCount = FPageColumnCount * FPageRowCount; }

void TdxPSReportRenderInfo::CalculateHeaderFooterRects() {
  TdxPrinterPage* page = FReportLink->GetRealPrinterPage();
  auto convert = [this](const TRect& r) {
    return TRect(PageUnitsToReportUnits(r.Left), PageUnitsToReportUnits(r.Top),
                 PageUnitsToReportUnits(r.Right), PageUnitsToReportUnits(r.Bottom));
  };
  if (FReportLink->GetShowPageHeader()) FPageHeaderRect = convert(page->GetHeaderRectLoMetric());
  if (FReportLink->GetShowPageFooter()) FPageFooterRect = convert(page->GetFooterRectLoMetric());
}

std::unique_ptr<TdxPSPageRenderInfo> TdxPSReportRenderInfo::CreatePageRenderInfo(int Index) {
  // A former page of this very class is made again; one of a descendant's kind is not (its
  // own state is its class's to make).
  if (!FFormerPages.empty() && typeid(*FFormerPages.back()) == typeid(TdxPSPageRenderInfo)) {
    std::unique_ptr<TdxPSPageRenderInfo> page = std::move(FFormerPages.back());
    FFormerPages.pop_back();
    page->Reuse(Index);
    return page;
  }
  return std::make_unique<TdxPSPageRenderInfo>(this, Index);
}

void TdxPSReportRenderInfo::CreatePages() {
  FPages.reserve(size_t(FPageCount));
  for (int i = 0; i < FPageCount; ++i) {
    FPages.push_back(CreatePageRenderInfo(i));
    CalculatePageFlags(i);
    CalculatePageBounds(i);
    FPages.back()->CalculateOffsets();
  }
}

void TdxPSReportRenderInfo::CalculatePageFlags(int Index) {
  TdxPSPageRenderInfo& p = *FPages[size_t(Index)];
  p.FirstRow = Index < FPageColumnCount;
  p.LastRow = Index >= FPageCount - FPageColumnCount;
  p.HasPageFooter = !FPageFooterCellsRect.IsEmpty() && (FHeaderFooterFit || p.LastRow);
  p.HasPageHeader = !FPageHeaderCellsRect.IsEmpty() && (FHeaderFooterFit || p.FirstRow);
}

void TdxPSReportRenderInfo::CalculatePageBounds(int Index) {
  TdxPSPageRenderInfo& p = *FPages[size_t(Index)];
  const int column = Index % FPageColumnCount, row = Index / FPageColumnCount;
  auto at = [](const std::vector<int>& starts, int k) {
    return k < int(starts.size()) ? starts[size_t(k)] : 0;
  };
  p.PageRect = TRect(at(FHorzStarts, column), at(FVertStarts, row), at(FHorzStarts, column + 1),
                     at(FVertStarts, row + 1));
  p.RenderRect = p.PageRect;
  p.RenderRect.Bottom += FPageHeaderCellsRect.Height() + FPageFooterCellsRect.Height();
  int limit = MulDiv(FContentSize.Y, 100, FScaleDenominator);
  if (IsTitleOnPage(Index)) limit -= FTitleRect.Height();
  p.RenderRect.Bottom = std::min(p.RenderRect.Bottom, p.RenderRect.Top + std::max(0, limit));
}

void TdxPSReportRenderInfo::MarkEmptyPages() {
  FEmptyPageCount = 0;
  const std::vector<TRect>& rows = RowBounds();
  const bool ordered = FRowsOrdered;
  for (auto& page : FPages) {
    bool empty = true;
    for (size_t k = 0; empty && k < rows.size(); ++k) {
      if (ordered && rows[k].Top >= page->PageRect.Bottom) break;
      empty = !Meets(rows[k], page->PageRect);
    }
    page->IsEmptyPage = empty;
    if (empty) ++FEmptyPageCount;
  }
  IndexPages();
}

// The index maps: printing asks for one page after another, so neither mapping may walk the
// page list.
void TdxPSReportRenderInfo::IndexPages() {
  FNonEmptyPages.clear();
  FEmptyThrough.assign(FPages.size(), 0);
  int empty = 0;
  for (size_t i = 0; i < FPages.size(); ++i) {
    if (FPages[i]->IsEmptyPage) ++empty;
    else FNonEmptyPages.push_back(int(i));
    FEmptyThrough[i] = empty;
  }
}

const std::vector<TRect>& TdxPSReportRenderInfo::RowBounds() {
  TdxReportCell* body = BodyRoot(FReportLink);
  const int count = body ? body->GetCellCount() : 0;
  if (int(FRowBounds.size()) == count) return FRowBounds;
  FRowBounds.clear();
  FRowBounds.reserve(size_t(count));
  FRowsOrdered = true;
  for (int k = 0; k < count; ++k) {
    FRowBounds.push_back(body->GetCell(k)->GetAbsoluteRect());
    if (k > 0 && FRowBounds[size_t(k)].Top < FRowBounds[size_t(k) - 1].Top) FRowsOrdered = false;
  }
  return FRowBounds;
}

// When the rows stand in order, each page row's rows are searched from the last row the page
// row above drew (a row cut by the break is on both): the result is the same as a search from
// the first row, and a long report stays linear.
void TdxPSReportRenderInfo::CalculateRowRuns() {
  const bool ordered = BodyRowsOrdered();
  int start = 0;
  for (int row = 0; row < FPageRowCount; ++row) {
    int next = start;
    for (int column = 0; column < FPageColumnCount; ++column) {
      TdxPSPageRenderInfo& p = *FPages[size_t(row * FPageColumnCount + column)];
      p.CalculateRowRuns(ordered ? start : 0);
      if (column == 0 && !p.RowRuns.empty()) next = p.RowRuns.back().second;
    }
    start = next;
  }
}

void TdxPSReportRenderInfo::CalculateOverlays() {
  for (auto& page : FPages) page->CalculateOverlays();
}

bool TdxPSReportRenderInfo::IsPageVisible(int RealIndex) const {
  if (RealIndex < 0 || RealIndex >= FPageCount) return false;
  return !(FReportLink->GetShowEmptyPages() && FPages[size_t(RealIndex)]->IsEmptyPage);
}

int TdxPSReportRenderInfo::VirtualPageIndexToReal(int Index, bool IncludeHidden) const {
  if (FEmptyPageCount == 0 || (!IncludeHidden && FReportLink->GetShowEmptyPages())) return Index;
  // The Index-th page that is not empty; the last page when there are fewer.
  if (Index >= 0 && Index < int(FNonEmptyPages.size())) return FNonEmptyPages[size_t(Index)];
  return FPageCount - 1;
}

int TdxPSReportRenderInfo::RealPageIndexToVirtual(int Index) const {
  if (FEmptyPageCount == 0 || !FReportLink->GetShowEmptyPages()) return Index;
  if (Index < 0 || FEmptyThrough.size() != size_t(FPageCount)) return Index;
  return Index - FEmptyThrough[size_t(std::min(Index, FPageCount - 1))];
}

void TdxPSReportRenderInfo::GetPageIndexes(int Index, int& RealIndex, int& NumberedIndex) const {
  RealIndex = VirtualPageIndexToReal(Index, false);
  NumberedIndex = RealPageIndexToVirtual(Index);
}
