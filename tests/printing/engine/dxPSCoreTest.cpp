// The report link base, its pagination, its title and its pools, on the grid-free table link.
// The default printer page is Letter with half-inch margins: a printable area of 7.5 x 10 inch,
// 720 x 960 screen pixels at 96 pixels per inch.

#include "printing/engine/dxPSCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSFillPatterns.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxPSUIHooks.h"
#include "tests/printing/engine/TableReportLink.h"
#include "tests/support/ScreenCompare.h"
#include "tests/support/TestSupport.h"

namespace {

// Report units per screen pixel.
int Unit() { return GetReportUnitsPerInch() / GetScreenPixelsPerInch(); }

// Division truncates, so pixel positions compare exactly only while a screen pixel is a whole
// number of report units. At 4800 units and 96 pixels per inch a pixel is 50 units, and 48000
// comes out as 960.
std::vector<int> InPixels(const std::vector<int>& Units) {
  std::vector<int> out;
  for (int u : Units) out.push_back(u / Unit());
  return out;
}

// Handler for the link's title measuring event. It replaces the measured height with a fixed
// number of screen pixels, so the expected page starts don't depend on font metrics. The default 0
// leaves the page heights whole.
class TTitleHeight : public TObject {
public:
  int Height = 0;
  void Measure(TBasedxReportLink*, int& H) { H = Height; }
};

// One row of the pagination table. Each list of starts ends with the report's far edge, so n
// entries mean n - 1 pages that way: {0, 720, 1000} by {0, 860, 1820, 2000} is 2 page columns by 3
// page rows, 6 pages.
struct TPaginationCase {
  const char* Name;
  std::function<void(TTableReportLink&, TTitleHeight&)> Setup;
  std::vector<int> HorzStarts, VertStarts; // pixels; empty: no pages that way
  int Pages;
};

void Build(TTableReportLink& Link) { Link.RebuildReport(); }

TEST(ReportPagination, BreaksTable) {
  // The expected values below are whole pixels. If a pixel were a fraction of a report unit,
  // InPixels would round them and the comparisons would mean nothing, so the test stops here.
  ASSERT_EQ(GetReportUnitsPerInch() % GetScreenPixelsPerInch(), 0);
  // Where a case sets no columns the table keeps its initial three of 80 pixels, 240 in all, which
  // fits the 720 pixel page. The row height passed to SetRows is in pixels too.
  const TPaginationCase cases[] = {
      {"narrower than the page: one column",
       [](TTableReportLink& l, TTitleHeight&) { l.SetRows(10, 20); },
       {0, 240},
       {0, 200},
       1},
      {"exactly as wide as the page: one column, not two",
       [](TTableReportLink& l, TTitleHeight&) {
         l.SetRows(10, 20);
         l.SetColumns(9, 80);
       },
       {0, 720},
       {0, 200},
       1},
      {"a column wider than the page is cut at the page width",
       [](TTableReportLink& l, TTitleHeight&) {
         // The single column offers no edge to break at inside the page, so the break falls at 720
         // and the remaining 280 pixels go to a second page column.
         l.SetRows(10, 20);
         l.SetColumns(1, 1000);
       },
       {0, 720, 1000},
       {0, 200},
       2},
      {"rows fill the page height and go on below",
       [](TTableReportLink& l, TTitleHeight&) { l.SetRows(100, 20); },
       {0, 240},
       {0, 960, 1920, 2000},
       3},
      {"an empty report has no pages", [](TTableReportLink&, TTitleHeight&) {}, {0, 240}, {}, 0},
      {"an empty report with header and footer rows has one page",
       [](TTableReportLink& l, TTitleHeight&) {
         l.HeaderRows = 1;
         l.FooterRows = 1;
       },
       {0, 240},
       {},
       1},
      {"the title on the first page only shortens the first row of pages",
       [](TTableReportLink& l, TTitleHeight& t) {
         // The title takes 100 of the first page's 960 pixels, leaving 860. The next page is a
         // full one and ends at 1820, and the last holds the remaining 180.
         l.SetRows(100, 20);
         l.ReportTitle()->SetMode(tmOnFirstPage);
         t.Height = 100;
       },
       {0, 240},
       {0, 860, 1820, 2000},
       3},
      {"the title on every top page with two page columns shortens row 0 only",
       [](TTableReportLink& l, TTitleHeight& t) {
         // No mode is set, so the title's default, on every top page, applies. Page columns share
         // one list of vertical starts, so both top pages lose the 100 pixels and the lower ones
         // keep 960.
         l.SetRows(100, 20);
         l.SetColumns(10, 100);
         t.Height = 100;
       },
       {0, 720, 1000},
       {0, 860, 1820, 2000},
       6},
      {"repeated rows that fit are reserved on every page",
       [](TTableReportLink& l, TTitleHeight&) {
         // Two header rows and one footer row take 60 pixels from each page, so the body advances
         // by 900 instead of 960.
         l.SetRows(100, 20);
         l.HeaderRows = 2;
         l.FooterRows = 1;
       },
       {0, 240},
       {0, 900, 1800, 2000},
       3},
      {"header, footer and title too tall: the header is kept on the top row only",
       [](TTableReportLink& l, TTitleHeight& t) {
         // 600 + 400 + 100 pixels don't fit into 960, so nothing is reserved on every page. The
         // first page keeps header and title, 960 - 600 - 100 = 260 pixels of body, and the second
         // runs a full 960 to 1220.
         l.SetRows(100, 20);
         l.HeaderRows = 30; // 600 pixels
         l.FooterRows = 20; // 400 pixels
         t.Height = 100;
       },
       {0, 240},
       {0, 260, 1220, 2000},
       3},
      {"a row taller than every page is cut by force and ends",
       [](TTableReportLink& l, TTitleHeight&) { l.SetRows(1, 3000); },
       {0, 240},
       {0, 960, 1920, 2880, 3000},
       4},
      {"repeated rows that take every page's room still end",
       [](TTableReportLink& l, TTitleHeight&) {
         // Header and footer together are exactly the 960 pixels of a page, leaving no room for
         // the body. Pagination that reserved both on each page would never advance; the 200
         // pixels of rows must still land on one page.
         l.SetRows(10, 20);
         l.HeaderRows = 24; // 480 pixels
         l.FooterRows = 24; // 480 pixels
       },
       {0, 240},
       {0, 200},
       1},
  };
  for (const TPaginationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTableReportLink link;
    TTitleHeight title;
    // The handler is bound before Setup runs and reads Height only when the title is measured, so
    // a case can still set the height through its reference.
    link.OnMeasureReportLinkTitle =
        TdxMeasureReportLinkTitleEvent::Bind<&TTitleHeight::Measure>(&title);
    c.Setup(link, title);
    Build(link);
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    EXPECT_EQ(InPixels(info->HorzPageStarts()), c.HorzStarts);
    EXPECT_EQ(InPixels(info->VertPageStarts()), c.VertStarts);
    EXPECT_EQ(link.GetPageCount(), c.Pages);
    // Every body row is drawn on some page of each page column, and no page draws a row twice.
    const int columns = info->PageColumnCount();
    // Pages are numbered along a page row first, so stepping by the number of page columns walks
    // down one of them. With 2 columns, column 1 visits pages 1, 3 and 5.
    for (int column = 0; column < columns; ++column) {
      std::vector<int> seen(link.RowHeights.size(), 0);
      for (int p = column; p < info->PageCount(); p += columns)
        for (const auto& [first, last] : info->Page(p)->RowRuns)
          for (int k = first; k <= last; ++k) ++seen[size_t(k)];
      // At least once, not exactly once: a row cut by a page break belongs to the run of each page
      // it touches. The 3000 pixel row in the table spans four pages.
      for (size_t k = 0; k < seen.size(); ++k) EXPECT_GE(seen[k], 1) << "row " << k;
    }
  }
}

// The flags follow from whether the repeated rows fit together. Three rows of 20 pixels do; 30 +
// 20 rows need 1000 of the 960 pixels, so the header stays on the first page row and the footer on
// the last. The default columns give one page column, so a page index is also a page row.
TEST(ReportPagination, RepeatedRowsAndTitleFlagsByFit) {
  struct TCase {
    const char* Name;
    int HeaderRows, FooterRows;
    bool Fit;
    // Per page row: header shown, footer shown.
    std::vector<std::pair<bool, bool>> Flags;
  } cases[] = {
      {"fitting rows repeat on every page", 2, 1, true, {{true, true}, {true, true}, {true, true}}},
      {"rows too tall: header on the first row, footer on the last",
       30,
       20,
       false,
       {{true, false}, {false, false}, {false, true}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTableReportLink link;
    link.SetRows(100, 20);
    link.HeaderRows = c.HeaderRows;
    link.FooterRows = c.FooterRows;
    Build(link);
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    EXPECT_EQ(info->HeaderFooterFit(), c.Fit);
    // Fatal on a mismatch, because the loop below indexes the expected flags by page number.
    ASSERT_EQ(info->PageCount(), int(c.Flags.size()));
    for (int p = 0; p < info->PageCount(); ++p) {
      EXPECT_EQ(info->Page(p)->HasPageHeader, c.Flags[size_t(p)].first) << p;
      EXPECT_EQ(info->Page(p)->HasPageFooter, c.Flags[size_t(p)].second) << p;
    }
  }
}

// The table is 1000 x 1200 pixels, more than one page each way, which gives 2 x 2 pages. Pages 0
// and 1 form the top row and pages 2 and 3 the bottom one, so only the first two can show a title.
TEST(ReportPagination, TitleShowsOnTheTopRowByMode) {
  struct TCase {
    TdxReportTitleMode Mode;
    std::vector<bool> OnPage; // 2 columns x 2 rows
  } cases[] = {
      {tmNone, {false, false, false, false}},
      {tmOnFirstPage, {true, false, false, false}},
      {tmOnEveryTopPage, {true, true, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    TTableReportLink link;
    link.SetRows(60, 20);
    link.SetColumns(10, 100);
    link.ReportTitle()->SetText("Report");
    link.ReportTitle()->SetMode(c.Mode);
    Build(link);
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    ASSERT_EQ(info->PageCount(), 4);
    // Page 3 lies in the bottom row and has no title in any mode, so its content offset is the
    // baseline. A page with the title must start its body lower by exactly the title's height.
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(info->IsTitleOnPage(p), c.OnPage[size_t(p)]) << p;
      // The body starts below the title on the pages that show it.
      const TdxPSPageRenderInfo* page = info->Page(p);
      EXPECT_EQ(page->ContentOffset.Y - (c.OnPage[size_t(p)] ? info->TitleRect().Height() : 0),
                info->Page(3)->ContentOffset.Y)
          << p;
    }
    // The text is set in each case, so an empty rectangle comes from the mode alone.
    EXPECT_EQ(info->TitleRect().IsEmpty(), c.Mode == tmNone);
  }
}

// A calculation makes the previous one's pages again: each step's pages, on a link that went
// through every step before, are those of a link set up for that step alone.
TEST(ReportPagination, PagesMadeAgainAreThoseOfAFreshCalculation) {
  // The steps make the page count fall and rise and toggle the title, centring and flags, so a
  // value left over from an earlier calculation would show. Step 0 is 1000 x 2000 pixels, 2 x 3
  // pages; at 50 % a page covers 1440 x 1920, which leaves 1 x 2.
  const std::function<void(TTableReportLink&)> steps[] = {
      [](TTableReportLink& l) {
        l.SetRows(100, 20);
        l.SetColumns(10, 100);
      },
      [](TTableReportLink& l) { l.PrinterPage()->SetScaleFactor(50); }, // fewer pages
      [](TTableReportLink& l) {
        l.ReportTitle()->SetText("Report");
        l.ReportTitle()->SetMode(tmOnEveryTopPage);
        l.PrinterPage()->SetScaleFactor(100); // more again, titled
        l.PrinterPage()->SetCenterOnPageH(true);
      },
      [](TTableReportLink& l) {
        l.HeaderRows = 30; // too tall to repeat: other flags
        l.FooterRows = 20;
        l.PrinterPage()->SetCenterOnPageV(true);
      },
      [](TTableReportLink& l) { l.SetRows(3, 20); }, // one page column of one page
  };
  TTableReportLink reused;
  for (size_t step = 0; step < std::size(steps); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    steps[step](reused);
    Build(reused);
    // The fresh link gets the same settings up to this step but calculates once, so its pages can
    // hold nothing from an earlier pass.
    TTableReportLink fresh;
    for (size_t k = 0; k <= step; ++k) steps[k](fresh);
    Build(fresh);
    TdxPSReportRenderInfo* a = reused.GetRenderInfo();
    TdxPSReportRenderInfo* b = fresh.GetRenderInfo();
    ASSERT_EQ(a->PageCount(), b->PageCount());
    for (int p = 0; p < a->PageCount(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p));
      const TdxPSPageRenderInfo& x = *a->Page(p);
      const TdxPSPageRenderInfo& y = *b->Page(p);
      // Index and owner are checked against the reused link itself and not against the fresh one:
      // the owner differs between the two links by nature.
      EXPECT_EQ(x.PageIndex(), p);
      EXPECT_EQ(x.Owner(), a);
      EXPECT_EQ(x.PageRect, y.PageRect);
      EXPECT_EQ(x.RenderRect, y.RenderRect);
      EXPECT_EQ(x.RowRuns, y.RowRuns);
      EXPECT_EQ(x.ContentOffset, y.ContentOffset);
      EXPECT_EQ(x.TitleOffset, y.TitleOffset);
      EXPECT_EQ(x.OverlayIndexes, y.OverlayIndexes);
      EXPECT_EQ(std::vector<bool>(
                    {x.FirstRow, x.LastRow, x.IsEmptyPage, x.HasPageFooter, x.HasPageHeader}),
                std::vector<bool>(
                    {y.FirstRow, y.LastRow, y.IsEmptyPage, y.HasPageFooter, y.HasPageHeader}));
    }
  }
}

// Ten rows fill pixels 0 to 200, the gap runs to 2200 and the other ten rows end at 2400. With 960
// pixel pages the middle one, 960 to 1920, lies wholly inside the gap.
TEST(ReportPagination, EmptyPagesOfExpandedDetails) {
  for (bool show : {false, true}) {
    SCOPED_TRACE(show ? "ShowEmptyPages on" : "ShowEmptyPages off");
    TTableReportLink link;
    link.ExpandedDetails = true;
    link.SetRows(20, 20);
    link.Gaps = {{200, 2000}}; // rows 0-9 on page 0, nothing on page 1, rows 10-19 on page 2
    link.SetShowEmptyPages(show);
    Build(link);
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    ASSERT_EQ(info->PageCount(), 3);
    EXPECT_EQ(info->EmptyPageCount(), 1);
    EXPECT_TRUE(link.IsEmptyPage(1));
    EXPECT_FALSE(link.IsEmptyPage(2));
    // GetPageCount leaves the empty page out under both settings. GetNumberedPageCount takes it in
    // when empty pages are shown, so the two differ by EmptyPageCount there.
    EXPECT_EQ(link.GetPageCount(), 2);
    EXPECT_EQ(link.GetNumberedPageCount(), show ? 3 : 2);
    EXPECT_EQ(info->Page(2)->RowRuns, (std::vector<std::pair<int, int>>{{10, 19}}));
    if (show) {
      // Counted and left blank; the numbering skips it.
      EXPECT_FALSE(info->IsPageVisible(1));
      EXPECT_EQ(link.VirtualPageIndexToReal(1, false), 1);
      EXPECT_EQ(link.RealPageIndexToVirtual(2), 1);
    } else {
      // Skipped by the index mapping.
      EXPECT_TRUE(info->IsPageVisible(1));
      EXPECT_EQ(link.VirtualPageIndexToReal(1, false), 2);
      EXPECT_EQ(link.RealPageIndexToVirtual(2), 2);
    }
  }
}

// The fitted scale is one percent below the exact ratio: 720 of 1440 pixels is 50 %, and 49 is
// used. For 1000000 pixels the ratio is below 1 %, so the scale stops at 1; a page then covers
// 72000 pixels and the report still needs 14 page columns.
TEST(ReportLink, FitToWidthScale) {
  struct TCase {
    const char* Name;
    int Columns, Width, Rows;
    int Scale, PageColumns;
  } cases[] = {
      {"an empty report prints at 100 %", 0, 80, 0, 100, 0},
      {"twice the printable width fits one page", 2, 720, 1, 49, 1},
      {"so wide that the fit comes to nothing: 1 %", 1, 1000000, 1, 1, 14},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTableReportLink link;
    link.SetColumns(c.Columns, c.Width);
    link.SetRows(c.Rows, 20);
    link.SetShrinkToPageWidth(true);
    Build(link);
    EXPECT_TRUE(link.GetShrinkToPageWidth());
    EXPECT_EQ(link.GetRealScaleFactor(), c.Scale);
    EXPECT_EQ(link.GetRenderInfo()->ScaleDenominator(), c.Scale);
    EXPECT_EQ(link.GetRenderInfo()->PageColumnCount(), c.PageColumns);
  }
}

// The report is built once. The later changes must re-paginate on their own, so each expectation
// reads the new pages without another rebuild.
TEST(ReportLink, ScaleAndPageChangesRepaginate) {
  TTableReportLink link;
  link.SetRows(100, 20);
  Build(link);
  EXPECT_EQ(link.GetPageCount(), 3);
  link.PrinterPage()->SetScaleFactor(50); // half size: 1920 pixels a page
  EXPECT_EQ(link.GetPageCount(), 2);
  EXPECT_EQ(InPixels(link.GetRenderInfo()->VertPageStarts()), (std::vector<int>{0, 1920, 2000}));
  // Fitting to the width can enlarge as well as shrink, and it overrides the printer page's own
  // factor without changing it: the 50 set above is back once fitting is turned off.
  link.SetShrinkToPageWidth(true); // 720 / 240 -> 299 %
  EXPECT_EQ(link.GetRealScaleFactor(), 299);
  link.SetShrinkToPageWidth(false);
  EXPECT_EQ(link.GetRealScaleFactor(), 50);
}

// The start page has only a lower bound of 1, so 7 is kept although the report has three pages.
// The current page is held between 1 and the page count.
TEST(ReportLink, StartPageIndexAndCurrentPageAreClamped) {
  struct TCase {
    int Value, Start;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}};
  TTableReportLink link;
  link.SetRows(100, 20);
  Build(link);
  for (const TCase& c : cases) {
    link.SetStartPageIndex(c.Value);
    EXPECT_EQ(link.StartPageIndex(), c.Start) << c.Value;
  }
  link.SetCurrentPage(10);
  EXPECT_EQ(link.CurrentPage(), 3);
  link.SetCurrentPage(0);
  EXPECT_EQ(link.CurrentPage(), 1);
}

class TDestroyCounter : public TObject {
public:
  int Count = 0;
  void Destroyed(TObject*) { ++Count; }
};

// Activating builds the report cells without a call to RebuildReport, and deactivating drops them.
// A link without a component can't be built: the rebuild throws and leaves the link inactive.
TEST(ReportLink, LifecycleAndOnDestroyOnce) {
  // The counter is declared outside the inner block so that it outlives the link. The notification
  // comes from the link's destruction at the end of that block, and the count is read only
  // afterwards.
  TDestroyCounter counter;
  {
    TTableReportLink link;
    link.OnDestroy = TNotifyEvent::Bind<&TDestroyCounter::Destroyed>(&counter);
    link.SetRows(5, 20);
    link.SetActive(true);
    EXPECT_TRUE(link.Active());
    ASSERT_NE(link.ReportCells(), nullptr);
    EXPECT_EQ(link.GetPageCount(), 1);
    link.SetActive(false);
    EXPECT_EQ(link.ReportCells(), nullptr);
    EXPECT_TRUE(link.IsEmpty());
    link.SetComponent(nullptr);
    EXPECT_THROW(link.RebuildReport(), EdxReportLink);
    EXPECT_FALSE(link.Active());
  }
  EXPECT_EQ(counter.Count, 1);
}

// A change of look only marks the report as out of date; the next build clears the mark. The font
// is changed through its own object, so the link has to hear of it from the font. Setting the
// colour it already has leaves the mark off.
TEST(ReportLink, LookChangesMarkARebuild) {
  TTableReportLink link;
  link.SetRows(5, 20);
  Build(link);
  EXPECT_FALSE(link.RebuildNeeded());
  link.SetColor(clRed);
  EXPECT_TRUE(link.RebuildNeeded());
  Build(link);
  link.Font()->SetSize(12);
  EXPECT_TRUE(link.RebuildNeeded());
  Build(link);
  link.SetColor(clRed); // unchanged
  EXPECT_FALSE(link.RebuildNeeded());
}

// ---------------------------------------------------------------------------------------------
// Title

class TPageCounter : public TTableReportLink {
public:
  // Number of calculations since the last reset, raised by TCountingRenderInfo::Calculate.
  int Refreshes = 0;
  // Only declared here: the body creates a TCountingRenderInfo, whose constructor in turn needs
  // this class, so it follows both definitions.
  std::unique_ptr<TdxPSReportRenderInfo> CreateRenderInfo() override;
};

// Counts each calculation on its link and then runs the inherited one, so pagination itself is
// unchanged. The link pointer is kept a second time with its derived type, to reach the counter.
class TCountingRenderInfo : public TdxPSReportRenderInfo {
public:
  explicit TCountingRenderInfo(TPageCounter* Link) : TdxPSReportRenderInfo(Link), FLink(Link) {}
  void Calculate() override {
    ++FLink->Refreshes;
    TdxPSReportRenderInfo::Calculate();
  }

private:
  TPageCounter* FLink;
};

std::unique_ptr<TdxPSReportRenderInfo> TPageCounter::CreateRenderInfo() {
  return std::make_unique<TCountingRenderInfo>(this);
}

// Changes that can alter the title's height or the pages that show it calculate again, while
// colour and transparency don't. Text is compared with letter case, so "REPORT" after "Report"
// counts as a change.
TEST(ReportTitle, WhatRepaginates) {
  struct TCase {
    const char* Name;
    std::function<void(TdxReportTitle&)> Change;
    int Refreshes;
  } cases[] = {
      {"text", [](TdxReportTitle& t) { t.SetText("report"); }, 1},
      {"same text", [](TdxReportTitle& t) { t.SetText("Report"); }, 0},
      {"letter case only", [](TdxReportTitle& t) { t.SetText("REPORT"); }, 1},
      {"mode", [](TdxReportTitle& t) { t.SetMode(tmOnFirstPage); }, 1},
      {"font", [](TdxReportTitle& t) { t.Font()->SetSize(20); }, 1},
      {"scale adjustment", [](TdxReportTitle& t) { t.SetAdjustOnReportScale(true); }, 1},
      {"colour", [](TdxReportTitle& t) { t.SetColor(clRed); }, 0},
      {"transparency", [](TdxReportTitle& t) { t.SetTransparent(false); }, 0},
      {"reset, once", [](TdxReportTitle& t) { t.ResetToDefaults(); }, 1},
      {"assign, once",
       [](TdxReportTitle& t) {
         // This title belongs to no link, so setting it up calculates nothing. Assign then changes
         // text, mode, font and alignment of the link's title together and must cause one
         // calculation, not one for each property.
         TdxReportTitle other;
         other.SetText("Other");
         other.SetMode(tmOnFirstPage);
         other.Font()->SetSize(30);
         other.SetTextAlignX(taRight);
         t.Assign(&other);
         EXPECT_EQ(t.Text(), "Other");
         EXPECT_EQ(t.Font()->Size(), 30);
         EXPECT_EQ(t.TextAlignX(), taRight);
       },
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageCounter link;
    link.SetRows(5, 20);
    link.ReportTitle()->SetText("Report");
    Build(link);
    // The build has calculated already, so the counter starts again from 0. Nothing after the
    // change asks for pages, so a calculation counts only if the change itself triggers it.
    link.Refreshes = 0;
    c.Change(*link.ReportTitle());
    EXPECT_EQ(link.Refreshes, c.Refreshes);
  }
}

// A title works without a link. Justified and distributed alignments are not taken over and read
// back as centred; each is tried while the title still has its initial alignment, and a plain side
// alignment is then accepted.
TEST(ReportTitle, DefaultsAndAlignmentsAccepted) {
  TdxReportTitle title;
  EXPECT_EQ(title.Mode(), tmOnEveryTopPage);
  EXPECT_EQ(title.Font()->Name(), "Times New Roman");
  EXPECT_EQ(title.Font()->Size(), 14);
  EXPECT_TRUE(title.Font()->Style().Contains(fsBold));
  EXPECT_TRUE(title.Transparent());
  EXPECT_EQ(title.Color(), clWhite);
  title.SetTextAlignX(taJustifyX);
  EXPECT_EQ(title.TextAlignX(), taCenterX);
  title.SetTextAlignX(taLeft);
  EXPECT_EQ(title.TextAlignX(), taLeft);
  title.SetTextAlignY(taDistributeY);
  EXPECT_EQ(title.TextAlignY(), taCenterY);
  title.SetTextAlignY(taBottom);
  EXPECT_EQ(title.TextAlignY(), taBottom);
}

// ---------------------------------------------------------------------------------------------
// Pools

TEST(ReportPools, FontPoolMatchesAllButCharsetAndSizesForUnits) {
  TdxPSReportFontPool pool;
  TFont arial;
  arial.SetName("Arial");
  arial.SetSize(10);
  // Add returns the font's index in the pool. A font that differs in charset alone gets the index
  // of the one already there, so a look-up by index may give a font with another charset.
  EXPECT_EQ(pool.Add(&arial), 0);
  TFont same;
  same.Assign(&arial);
  same.SetCharset(162);
  EXPECT_EQ(pool.Add(&same), 0);
  struct TCase {
    const char* Name;
    std::function<void(TFont&)> Change;
  } differ[] = {
      {"colour", [](TFont& f) { f.SetColor(clRed); }},
      {"name case", [](TFont& f) { f.SetName("ARIAL"); }},
      {"size", [](TFont& f) { f.SetSize(11); }},
      {"style", [](TFont& f) { f.SetStyle(TFontStyles{fsItalic}); }},
  };
  for (const TCase& c : differ) {
    TFont f;
    f.Assign(&arial);
    c.Change(f);
    EXPECT_EQ(pool.IndexOf(&f), -1) << c.Name;
  }
  // Heights are worked out from the point size on each call, not from the previous height: 10
  // points give -667 at 4800 units per inch and then -83 at 600. The negative sign is the GDI form
  // for character height without internal leading.
  pool.PrepareFonts(4800);
  EXPECT_EQ(pool.GetFont(0)->Height(), -MulDiv(10, 4800, 72));
  pool.PrepareFonts(600);
  EXPECT_EQ(pool.GetFont(0)->Height(), -MulDiv(10, 600, 72));
  // An index past the last font gives null, not an exception. The differing fonts above were only
  // looked up, so the pool still holds one.
  EXPECT_EQ(pool.GetFont(1), nullptr);
}

TEST(ReportPools, BrushPoolKeepsOneBrushPerColour) {
  // Comparing handles tells a reused brush from an equal new one. Three requests for two colours
  // leave two brushes in the pool.
  TdxPSReportBrushPool pool;
  HBRUSH red = pool.GetBrush(clRed);
  EXPECT_EQ(pool.GetBrush(TColor(0x0000FF)), red); // the same colour as RGB
  EXPECT_NE(pool.GetBrush(clBlue), red);
  EXPECT_EQ(pool.Count(), 2);
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

} // namespace

namespace {

// One page of the table drawn on a bitmap's canvas at a zoom, the page filling the bitmap.
std::unique_ptr<TBitmap> DrawPage(TTableReportLink& Link, int PageIndex, int Zoom) {
  // The page size is in report units, so it is divided by the units per pixel and scaled by the
  // zoom. Letter is 8.5 x 11 inch, which gives a bitmap of 816 x 1056 pixels at 100 % and 204 x
  // 264 at 25 %.
  TdxPSReportRenderInfo* info = Link.GetRenderInfo();
  const int w = MulDiv(info->PageSize().X, Zoom, 100 * Unit());
  const int h = MulDiv(info->PageSize().Y, Zoom, 100 * Unit());
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(w);
  bitmap->SetHeight(h);
  // The bitmap has to be white before painting, because InkStarts and HasInk take every pixel that
  // isn't pure white for ink.
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
  Link.PaintPage(bitmap->Canvas(), TRect(0, 0, w, h), Zoom, 0, PageIndex);
  return bitmap;
}

// The x positions (pixels) where a scan line at Y turns from white to something else.
std::vector<int> InkStarts(TBitmap& B, int Y, int From, int To) {
  std::vector<int> out;
  // Starts as not in ink, so a line already running at From is reported at From. Adjoining inked
  // pixels give one entry, whatever their colours.
  bool inInk = false;
  for (int x = From; x < To; ++x) {
    const bool ink = B.Canvas()->Pixels(x, Y) != clWhite;
    if (ink && !inInk) out.push_back(x);
    inInk = ink;
  }
  return out;
}

// Right and bottom edges are excluded, as in GDI rectangles, and an empty rectangle has no ink.
bool HasInk(TBitmap& B, const TRect& R) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (B.Canvas()->Pixels(x, y) != clWhite) return true;
  return false;
}

// A page drawn at a zoom at an offset on a larger canvas: the grid lines stand where the report
// units map to, one device pixel wide; page header, title and cell texts are drawn.
TEST(ReportRenderer, PageOnACanvasAtAnyZoom) {
  for (int zoom : {100, 25}) {
    SCOPED_TRACE(zoom);
    TTableReportLink link;
    link.SetRows(100, 20);
    link.HeaderRows = 1;
    link.ReportTitle()->SetText("Quarterly readings");
    link.PrinterPage()->PageHeader()->LeftTitle()->SetText("Left header");
    Build(link);
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    const int w = MulDiv(info->PageSize().X, zoom, 100 * Unit());
    const int h = MulDiv(info->PageSize().Y, zoom, 100 * Unit());
    // The page is painted away from the canvas origin, and the bitmap leaves 10 pixels at its
    // sides and 20 above and below. Drawing that ignored the offset would put ink into these
    // margins.
    const TPoint at(10, 20);
    TBitmap bitmap;
    bitmap.SetWidth(w + 20);
    bitmap.SetHeight(h + 40);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, w + 20, h + 40));
    link.PaintPage(bitmap.Canvas(), TRect(at.X, at.Y, at.X + w, at.Y + h), zoom, 0, 0);
    // Logical units to canvas pixels; the body starts at the content offset plus one line.
    const int perPixel = 100 * Unit() / zoom;
    const TdxPSPageRenderInfo* page = info->Page(0);
    const int line = link.GetRenderer()->LineThickness();
    // A line must be one device pixel thick at the painted zoom: 50 report units at 100 % and 200
    // at 25 %. The zoom is given only to PaintPage, so the thickness has to be read after
    // painting.
    EXPECT_EQ(line, perPixel);
    auto px = [&](int Logical) { return Logical / perPixel; };
    const int x0 = at.X + px(page->ContentOffset.X + line);
    const int y0 = at.Y + px(page->ContentOffset.Y + line);
    const int rowPx = 20 * zoom / 100, colPx = 80 * zoom / 100;
    // A scan line through the middle of the first body row (below the header row).
    const int mid = y0 + rowPx + rowPx / 2;
    // Three columns have four vertical borders. Cell text crossing the scan line can add more
    // starts, so the count is a minimum and only the first and last positions are compared, with
    // one pixel for rounding.
    std::vector<int> lines = InkStarts(bitmap, mid, at.X, at.X + w);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NEAR(lines.front(), x0, 1);
    EXPECT_NEAR(lines.back(), x0 + 3 * colPx - 1, 1);
    // The row's top border runs across the table, nothing beyond it.
    const int top = y0 + rowPx;
    // A strip one pixel wide in the middle of the first column, away from the vertical borders, so
    // that only the horizontal border can put ink there.
    EXPECT_TRUE(HasInk(bitmap, TRect(x0 + colPx / 2, top - 1, x0 + colPx / 2 + 1, top + 1)));
    EXPECT_FALSE(HasInk(bitmap, TRect(x0 + 3 * colPx + 2, top - 1, at.X + w, top + 1)));
    // Texts: the page header above the title, the title above the table, the cells.
    const int headerTop = at.Y + px(info->PageHeaderRect().Top);
    EXPECT_TRUE(
        HasInk(bitmap, TRect(at.X, headerTop, at.X + w, y0 - px(info->TitleRect().Height()))));
    EXPECT_TRUE(HasInk(bitmap, TRect(at.X, y0 - px(info->TitleRect().Height()), at.X + w, y0 - 1)));
    // At 25 % a row is only 5 pixels high, and a band of 4 pixels either side of the middle would
    // take in the row borders. At 100 % it stays clear of them and sees text alone.
    if (zoom == 100) {
      EXPECT_TRUE(HasInk(bitmap, TRect(x0 + 2, mid - 4, x0 + colPx - 2, mid + 4)));
    }
    // Nothing outside the page rectangle.
    EXPECT_FALSE(HasInk(bitmap, TRect(0, 0, w + 20, at.Y)));
    EXPECT_FALSE(HasInk(bitmap, TRect(0, 0, at.X, h + 40)));
  }
}

// The first page of a small report at 100 % and at 25 %, against pictures checked once by eye:
// header and footer parts, the title, the repeated header row, the cell texts and borders.
// UPDATE_GOLDEN=1 writes the pictures anew.
TEST(ReportRenderer, PageMatchesItsGoldenPictures) {
  for (int zoom : {100, 25}) {
    SCOPED_TRACE(zoom);
    TTableReportLink link;
    // 60 rows are 1200 pixels, and a page has 940 left below the repeated header row, so the
    // report runs to two pages and the footer's total differs from its page number.
    link.SetRows(60, 20);
    link.SetColumns(4, 90);
    link.HeaderRows = 1;
    link.ReportTitle()->SetText("Quarterly readings");
    link.PrinterPage()->PageHeader()->LeftTitle()->SetText("Substation 4");
    link.PrinterPage()->PageHeader()->RightTitle()->SetText("Readings");
    link.PrinterPage()->PageFooter()->CenterTitle()->SetText("Page [Page #] of [Total Pages]");
    Build(link);
    auto bitmap = DrawPage(link, 0, zoom);
    TempDir dir;
    const std::string shot = dir.File("page.png");
    SaveDCToPNGFile(bitmap->Canvas()->Handle(), TRect(0, 0, bitmap->Width(), bitmap->Height()),
                    shot.c_str());
    // The picture's path is taken relative to the working directory, so the test has to run where
    // the data folder lies.
    const std::string golden =
        std::filesystem::absolute("data/report-page-" + std::to_string(zoom) + ".png").string();
    // Only the variable's presence counts, not its value. The copy comes before the comparison, so
    // in an updating run the new picture is compared with itself.
    if (std::getenv("UPDATE_GOLDEN"))
      std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    std::string said;
    const double differing = DifferingPixels(shot, golden, &said);
    // A negative result stands for a comparison that gave no count, so it is ruled out before the
    // number is held against the tolerance, which is a share of the picture's pixels.
    ASSERT_GE(differing, 0) << said;
    EXPECT_LE(differing, GalleryTolerance * bitmap->Width() * bitmap->Height()) << said;
  }
}

// Each page draws only its own rows, the repeated header row on top of each.
TEST(ReportRenderer, EveryPageDrawsItsRowsBelowTheRepeatedHeader) {
  TTableReportLink link;
  link.SetRows(100, 20);
  link.HeaderRows = 1;
  Build(link);
  ASSERT_EQ(link.GetPageCount(), 3);
  // The repeated header row leaves 940 of 960 pixels, room for 47 rows of 20: 0 to 46, 47 to 93,
  // and the last six.
  const std::vector<std::pair<int, int>> runs[] = {{{0, 46}}, {{47, 93}}, {{94, 99}}};
  for (int p = 0; p < 3; ++p) EXPECT_EQ(link.GetRenderInfo()->Page(p)->RowRuns, runs[p]) << p;
  // The last page ends below the header row and its six rows: the rest stays white.
  auto bitmap = DrawPage(link, 2, 100);
  const TdxPSPageRenderInfo* page = link.GetRenderInfo()->Page(2);
  // The first pixel row of the table body, past the top border line. The header row and six body
  // rows end 140 pixels below it, where the closing border is expected; the next check starts 3
  // pixels lower to stay clear of that line.
  const int y0 = (page->ContentOffset.Y + link.GetRenderer()->LineThickness()) / Unit();
  EXPECT_TRUE(HasInk(*bitmap, TRect(40, y0 + 7 * 20 - 2, 300, y0 + 7 * 20 + 1)));
  EXPECT_FALSE(HasInk(*bitmap, TRect(40, y0 + 7 * 20 + 3, 300, y0 + 12 * 20)));
}

// The drawing operations for custom-draw handlers draw only while a page is painted.
TEST(ReportRenderer, DrawingOperationsOutsidePaintPageDrawNothing) {
  TTableReportLink link;
  link.SetRows(1, 20);
  Build(link);
  TBitmap bitmap;
  bitmap.SetWidth(40);
  bitmap.SetHeight(40);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(TRect(0, 0, 40, 40));
  // The pattern is solid red on a white bitmap, so a call that did draw would leave ink.
  link.FillRectByPattern(bitmap.Canvas(), TRect(0, 0, 40, 40),
                         TdxPSFillPatternClass::Of<TdxPSSolidFillPattern>(), clRed, clRed);
  link.DrawEdge(bitmap.Canvas(), TRect(0, 0, 40, 40), false, csAllSides, cesRaised, false);
  EXPECT_FALSE(HasInk(bitmap, TRect(0, 0, 40, 40)));
}

} // namespace

namespace {

// The current print style's page is the page in effect: its changes re-paginate the link, and
// without the manager the link's own page comes back.
TEST(ReportLink, TheCurrentPrintStylesPageIsInEffect) {
  // The root component owns the manager and the style and frees them. It is declared before the
  // link, so the link is destroyed first, while both still exist.
  TComponent root(nullptr);
  auto* manager = new TdxPrintStyleManager(&root);
  auto* style = new TBasedxPrintStyle(&root);
  style->SetManager(manager);
  // The first style given to a manager becomes its current one without being selected.
  ASSERT_EQ(manager->CurrentStyle(), style);
  style->PrinterPage()->SetScaleFactor(50);
  TTableReportLink link;
  link.SetRows(100, 20);
  Build(link);
  EXPECT_EQ(link.GetPageCount(), 3);
  link.SetStyleManager(manager);
  EXPECT_EQ(link.GetRealPrinterPage(), style->PrinterPage());
  EXPECT_EQ(link.GetPageCount(), 2); // 1,920 pixels a page at 50 %
  style->PrinterPage()->SetScaleFactor(25);
  EXPECT_EQ(link.GetPageCount(), 1);
  // The link's own page keeps the new factor although it isn't in effect. That shows only after
  // the manager is detached, when the 10 % applies without another rebuild.
  link.PrinterPage()->SetScaleFactor(10); // not the page in effect
  EXPECT_EQ(link.GetPageCount(), 1);
  link.SetStyleManager(nullptr);
  EXPECT_EQ(link.GetRealPrinterPage(), link.PrinterPage());
  EXPECT_EQ(link.GetPageCount(), 1); // 10 %: 9,600 pixels a page
  link.PrinterPage()->SetScaleFactor(100);
  EXPECT_EQ(link.GetPageCount(), 3);
}

} // namespace

namespace {

// The primitives on a plain 40 x 40 canvas (one logical unit a pixel).
TEST(ReportRenderer, PrimitivesDrawWhatTheyAreAskedFor) {
  TTableReportLink link;
  // The renderer is used directly with a device context. Unlike the link's own drawing operations,
  // it draws here without a page being painted.
  TdxPSReportLinkRenderer renderer(&link);
  struct TCase {
    const char* Name;
    std::function<void(HDC)> Draw;
    TRect Inked;  // must hold ink (empty: nothing at all may be drawn)
    TColor Color; // the colour found inside Inked; clNone: any
  } cases[] = {
      {"a region filled in a colour",
       [&](HDC dc) {
         // The caller keeps the region and deletes it after the fill. Its right and bottom edges
         // are excluded, which matches the rectangle checked below.
         HRGN rgn = CreateRectRgn(5, 5, 15, 25);
         renderer.FillRgn(dc, rgn, clRed);
         DeleteObject(rgn);
       },
       TRect(5, 5, 15, 25), clRed},
      {"a flat edge in the report's border colour",
       [&](HDC dc) {
         // Only the left side is asked for, so the ink is a strip one pixel wide at x = 10. With
         // clNone as colour the edge takes the report's border colour, black here.
         renderer.DrawEdge(dc, TRect(10, 10, 30, 30), clNone, false, CellSideBit(csLeft), cesRaised,
                           false);
       },
       TRect(10, 10, 11, 30), clBlack},
      {"no sort mark for order none",
       [&](HDC dc) { renderer.DrawSortMark(dc, TRect(0, 0, 40, 40), csoNone); }, TRect(), clNone},
      {"an ascending sort mark",
       [&](HDC dc) { renderer.DrawSortMark(dc, TRect(0, 0, 40, 40), csoUp); }, TRect(0, 0, 40, 40),
       clNone},
      {"an expand button's minus bar, no plus bar when expanded",
       [&](HDC dc) {
         // The button covers pixels 10 to 20 both ways, so its centre is 15. The minus bar is row
         // 15 from x = 12 to 18.
         renderer.DrawExpandButton(dc, TRect(10, 10, 21, 21), clWhite, clBlack, true, false, false,
                                   false, false, true);
       },
       TRect(12, 15, 19, 16), clBlack},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap bitmap;
    bitmap.SetWidth(40);
    bitmap.SetHeight(40);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, 40, 40));
    c.Draw(bitmap.Canvas()->Handle());
    // An empty rectangle reverses the check: the whole bitmap must have stayed white.
    if (c.Inked.IsEmpty()) {
      EXPECT_FALSE(HasInk(bitmap, TRect(0, 0, 40, 40)));
      continue;
    }
    EXPECT_TRUE(HasInk(bitmap, c.Inked));
    if (c.Color == clNone) continue;
    // With a colour given, each pixel of the rectangle must have it, so a gap or a blended edge
    // fails as well.
    for (int y = c.Inked.Top; y < c.Inked.Bottom; ++y)
      for (int x = c.Inked.Left; x < c.Inked.Right; ++x)
        ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), c.Color) << x << "," << y;
  }
  // Plus bar: drawn when collapsed, not when expanded.
  for (bool expanded : {false, true}) {
    TBitmap bitmap;
    bitmap.SetWidth(40);
    bitmap.SetHeight(40);
    bitmap.Canvas()->Brush()->SetColor(clWhite);
    bitmap.Canvas()->FillRect(TRect(0, 0, 40, 40));
    renderer.DrawExpandButton(bitmap.Canvas()->Handle(), TRect(10, 10, 21, 21), clWhite, clBlack,
                              true, false, false, false, false, expanded);
    // Column 15 is sampled at rows 12 and 13, above the minus bar in row 15, so that only the plus
    // bar can put ink there.
    EXPECT_EQ(HasInk(bitmap, TRect(15, 12, 16, 14)), !expanded) << expanded;
  }
}

} // namespace

namespace {

// Indexes outside a format list are moved to its nearest end. The assigned flags mark formats that
// differ from the default, so setting the time to 0 marks nothing and setting the date back to 0
// clears its flag.
TEST(ReportLink, FormatsStayWithinTheirListsAndMarkWhatIsAssigned) {
  TTableReportLink link;
  EXPECT_EQ(link.AssignedFormatValues(), 0);
  const int last = GetDateFormats()->Count() - 1;
  link.SetDateFormat(last + 5);
  EXPECT_EQ(link.DateFormat(), last);
  link.SetTimeFormat(-3);
  EXPECT_EQ(link.TimeFormat(), 0);
  EXPECT_EQ(link.AssignedFormatValues(), TBasedxReportLink::fvDate); // time is the default
  link.SetPageNumberFormat(pnfUpperRoman);
  EXPECT_EQ(link.AssignedFormatValues(),
            TBasedxReportLink::fvDate | TBasedxReportLink::fvPageNumber);
  link.SetDateFormat(0);
  EXPECT_EQ(link.AssignedFormatValues(), TBasedxReportLink::fvPageNumber);
  // Printed: the page number in the link's format from its start page.
  link.SetRows(100, 20);
  // Numbering starts at 4, so the page with index 1 is number 5, "V" in upper Roman. The painting
  // leaves the page number in the shared format object, where it is read afterwards.
  link.SetStartPageIndex(4);
  link.PrinterPage()->PageFooter()->CenterTitle()->SetText("[Page #]");
  Build(link);
  DrawPage(link, 1, 100);
  EXPECT_EQ(GetHFFunctionFormatObject()->FormattedPageNumber(), "V");
}

// What the stand-in dialogs saw and did.
struct TDialogScript {
  // Confirm is the answer the dialogs return. Seen is the title handed to the dialog, kept only to
  // compare its address; it must not be used once the dialog call is over.
  bool Confirm = false;
  TdxReportTitle* Seen = nullptr;
};
// Global because the dialog hooks are plain function pointers and can't carry state of their own.
TDialogScript GDialog;

// The title is edited whatever the answer, so in the cancelled run an edit made on the link's own
// title would show.
bool ScriptedTitleDialog(TdxReportTitleDlgData& Data) {
  GDialog.Seen = Data.ReportTitle;
  Data.ReportTitle->SetText("Edited");
  return GDialog.Confirm;
}

bool ScriptedDateTimeDialog(TdxDateTimeFormatDlgData& Data) {
  Data.DateFormatIndex = 1;
  Data.TimeFormatIndex = 1;
  return GDialog.Confirm;
}

TEST(ReportLink, DialogsEditACopyKeptOnlyWhenConfirmed) {
  // The hooks are shared by the whole process, so they are saved here and put back at the end;
  // otherwise later tests would meet the scripted dialogs.
  TdxPSDialogs saved = dxPSDialogs();
  dxPSDialogs().ExecuteReportTitleDialog = &ScriptedTitleDialog;
  dxPSDialogs().ExecuteDateTimeFormatsDialog = &ScriptedDateTimeDialog;
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    GDialog = {confirm, nullptr};
    TTableReportLink link;
    link.ReportTitle()->SetText("Original");
    EXPECT_EQ(link.ShowTitlePropertiesDialog(), confirm);
    EXPECT_NE(GDialog.Seen, link.ReportTitle());
    EXPECT_EQ(link.ReportTitle()->Text(), confirm ? "Edited" : "Original");
    EXPECT_EQ(link.ShowDateTimeFormatsDialog(), confirm);
    EXPECT_EQ(link.DateFormat(), confirm ? 1 : 0);
    EXPECT_EQ(link.TimeFormat(), confirm ? 1 : 0);
  }
  // With no dialog installed the call throws and does not count as cancelled.
  dxPSDialogs().ExecuteReportTitleDialog = nullptr;
  TTableReportLink link;
  EXPECT_THROW(link.ShowTitlePropertiesDialog(), EdxPSDialogMissing);
  dxPSDialogs() = saved;
}

} // namespace

namespace {

// A link's hard breaks as given, both ways.
class TGivenBreaksLink : public TTableReportLink {
public:
  std::vector<int> Horz, Vert;
  // Replaces whatever the lists held, so the given breaks are the only ones the link contributes.
  void AddHardPageBreaks(TdxReportCells*, std::vector<int>& AHorz,
                         std::vector<int>& AVert) override {
    AHorz = Horz;
    AVert = Vert;
  }
};

// The break candidates are the link's breaks and the report's two edges, ascending, each once,
// whether the link gives them in order (as a link gives its rows' edges), out of order, repeated
// or beyond the report.
TEST(ReportPagination, BreakCandidatesAscendOnceWithTheReportEdges) {
  struct TCase {
    const char* Name;
    std::vector<int> Given;
  } cases[] = {
      {"none", {}},
      {"in row order, each row's bottom the next one's top", {0, 50, 50, 100, 100, 150}},
      {"out of order, repeated", {300, 20, 300, 7, 20}},
      {"beyond the report on both sides", {-40, 10, 1000000}},
      {"the report's own edges", {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGivenBreaksLink link;
    link.SetRows(10, 20);
    // The breaks are in report units, not pixels, and one list serves both directions. Breaks
    // beyond the report are kept as candidates: -40 comes before the edge at 0, and 1000000 after
    // the far edge.
    link.Horz = c.Given;
    link.Vert = c.Given;
    link.RebuildReport();
    TdxPSReportRenderInfo* info = link.GetRenderInfo();
    for (const auto& [got, far] :
         {std::pair(info->HorzBreakCandidates(), link.GetReportWidth()),
          std::pair(info->VertBreakCandidates(), link.GetReportHeight())}) {
      std::vector<int> want = c.Given;
      want.push_back(0);
      want.push_back(far);
      // Sorting has to come first, because std::unique removes only neighbouring duplicates. {300,
      // 20, 300, 7, 20} with the edges becomes 0, 7, 20, 300 and the far edge.
      std::sort(want.begin(), want.end());
      want.erase(std::unique(want.begin(), want.end()), want.end());
      EXPECT_EQ(got, want);
    }
  }
}

// Brings the base class's scale adjustment into the public section, so the test can call it on
// cells of its own without building a report.
class TScaleAdjustingLink : public TTableReportLink {
public:
  using TBasedxReportLink::AdjustRenderScale;
};

// Where coordinates are 16-bit, a report too wide for them is converted with fewer units per
// inch: a multiple of the screen's pixels per inch, never below twice it.
TEST(ReportLink, AdjustRenderScaleKeepsCoordinatesWithin16Bits) {
  const int ppi = GetScreenPixelsPerInch();
  // At 960 units 30 inches are 28800, below 32768. 40 inches would be 38400, so the scale drops to
  // 8 x 96 = 768, which gives 30720. 400 inches would need fewer than 82 units, so the floor of
  // 192 applies and 76800 stays out of range.
  struct TCase {
    const char* Name;
    int WidthInches;
    int Units;
    bool Fits; // within 16-bit coordinates afterwards
  } cases[] = {
      {"fits: unchanged", 30, 960, true},
      {"40 inches: lowered to a multiple of the resolution", 40, 768, true},
      {"very wide: twice the resolution, the floor", 400, 2 * 96, false},
  };
  // The units in the table are written for 96 pixels per inch. The check comes before the global
  // scale is first changed, so stopping here leaves it as it was.
  ASSERT_EQ(ppi, 96);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The units per inch are global and AdjustRenderScale changes them, so each case starts again
    // from 960. After the loop 4800 is set for the tests that follow.
    SetReportUnitsPerInch(960);
    TScaleAdjustingLink link;
    TdxReportCells cells;
    cells.Cells()->SetBoundsRect(TRect(0, 0, c.WidthInches * ppi, 10));
    link.AdjustRenderScale(&cells);
    EXPECT_EQ(GetReportUnitsPerInch(), c.Units);
    EXPECT_EQ(MulDiv(c.WidthInches * ppi, GetReportUnitsPerInch(), ppi) < 0x8000, c.Fits);
  }
  SetReportUnitsPerInch(4800);
}

} // namespace
