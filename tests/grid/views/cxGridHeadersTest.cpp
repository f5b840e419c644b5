// The table view's column headers and indicator: cell widths from the columns and fitted to the
// client width, the sizing limit while a column is sized, the areas of a header cell placed from
// its edges inwards, hit tests on the areas, a header click sorting, the indicator's kinds and
// its row sizing band, sized by a drag at the release.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

class HeadersTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void MakeView(int AColumns, int ARows,
                TcxCustomGridViewClass AClass = TcxCustomGridViewClass::Of<TcxGridTableView>()) {
    View = NewTextTableView(AClass, AColumns, 60, ARows,
                            [](int r, int) { return "r" + std::to_string(r); });
    View->OptionsView()->SetGroupByBox(false);
    for (int c = 0; c < AColumns; ++c) {
      View->Columns(c)->SetName(("Column" + std::to_string(c)).c_str());
      View->Columns(c)->SetCaption(("C" + std::to_string(c)).c_str());
    }
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridHeaderViewInfo* Header() { return Layout()->HeaderViewInfo(); }
  TcxGridIndicatorViewInfo* Indicator() { return Layout()->IndicatorViewInfo(); }
  TcxGridColumnHeaderViewInfo* Cell(int AIndex) { return Header()->Items(AIndex); }
  TcxCustomGridRowViewInfo* Row(int APosition) {
    return static_cast<TcxCustomGridRowViewInfo*>(Layout()->RowsViewInfo()->Items(APosition));
  }
  void Relayout() {
    View->LayOutInSite();
    Pump();
  }
  int ClientWidth() { return Layout()->GetClientBounds().Width(); }
  std::vector<int> CellWidths() {
    std::vector<int> w;
    for (int i = 0; i < Header()->Count(); ++i) w.push_back(Cell(i)->Bounds.Width());
    return w;
  }
  // The area of the class in a cell; nil when the cell has none.
  template <class T> T* AreaOf(TcxGridColumnHeaderViewInfo* ACell) {
    for (int i = 0; i < ACell->AreaCount(); ++i)
      if (auto* a = dynamic_cast<T*>(ACell->Areas(i))) return a;
    return nullptr;
  }
  TcxCustomGridHitTest* HitAt(TPoint P) { return Layout()->GetHitTest(P); }
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  void ClickAt(TPoint P) {
    // Apart in time from the click before, so that no two clicks make a double click.
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    Mouse(TInjectMouse::Click, P);
  }
  static TPoint Centre(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

// ---------------------------------------------------------------------------------------------
// Widths

struct TAutoWidthCase {
  const char* Name;
  std::vector<int> Widths, MinWidths;
  std::vector<bool> Fixed;   // columns that cannot be sized keep their width
  std::vector<int> Expected; // for an available width of 200
};

TEST_F(HeadersTest, AutoWidthSharesTheClientWidthByWeightAboveTheMinimumsAndKeepsFixedColumns) {
  MakeView(3, 3);
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  // The grid is made 200 pixels of client wide: the cases are worked out for that width.
  Grid->SetWidth(Grid->Width() - ClientWidth() + 200);
  Relayout();
  ASSERT_EQ(ClientWidth(), 200);
  const TAutoWidthCase cases[] = {
      // Shares by cumulative MulDiv: 200*50/100 = 100, then 200*75/100 - 100 = 50, 200 - 150.
      {"equal minimums, proportional shares", {50, 25, 25}, {20, 20, 20}, {}, {100, 50, 50}},
      // MulDiv rounds: 200*60/180 = 67, 200*120/180 = 133 less 67 = 66, 200 - 133 = 67; the
      // cumulative shares never lose a pixel.
      {"shares round without losing a pixel", {60, 60, 60}, {20, 20, 20}, {}, {67, 66, 67}},
      // Shrinking 400 to 200: the first share (50) is below its minimum 90, which it keeps;
      // the other two share the 110 left by 150:150.
      {"a minimum above its share holds", {100, 150, 150}, {90, 20, 20}, {}, {90, 55, 55}},
      // The fixed middle keeps 80; 120 is left for the others, 1:3.
      {"a fixed column keeps its width",
       {20, 80, 60},
       {20, 20, 20},
       {false, true, false},
       {30, 80, 90}},
  };
  for (const TAutoWidthCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int i = 0; i < 3; ++i) {
      TcxGridColumn* column = View->Columns(i);
      column->SetMinWidth(c.MinWidths[size_t(i)]);
      column->SetWidth(c.Widths[size_t(i)]);
      column->Options()->SetHorzSizing(c.Fixed.empty() || !c.Fixed[size_t(i)]);
    }
    Relayout();
    EXPECT_EQ(CellWidths(), c.Expected);
    // The cells lie side by side from the client's left edge and fill it exactly.
    EXPECT_EQ(Cell(0)->Bounds.Left, Layout()->GetClientBounds().Left);
    EXPECT_EQ(Cell(1)->Bounds.Left, Cell(0)->Bounds.Right);
    EXPECT_EQ(Cell(2)->Bounds.Right, Layout()->GetClientBounds().Right);
    EXPECT_EQ(Header()->Bounds.Width(), 200);
    // The columns' own widths stay what they were.
    EXPECT_EQ(View->Columns(0)->Width(), c.Widths[0]);
  }
  // Without automatic widths every cell is its column's width again.
  View->OptionsView()->SetColumnAutoWidth(false);
  Relayout();
  EXPECT_EQ(CellWidths(), (std::vector<int>{20, 80, 60}));
}

TEST_F(HeadersTest, AHiddenHeaderStillFitsTheColumnsForTheRows) {
  MakeView(2, 3);
  View->OptionsView()->SetColumnAutoWidth(true);
  View->OptionsView()->SetHeader(false);
  ShowForm();
  Grid->SetWidth(Grid->Width() - ClientWidth() + 200);
  Relayout();
  EXPECT_EQ(Header()->Bounds, TRect());
  EXPECT_EQ(Header()->Height, 0);
  EXPECT_EQ(CellWidths(), (std::vector<int>{100, 100}));
  EXPECT_EQ(Layout()->DataWidth(), 200);
}

// The data cells stand under their header cells: each cell's left and right edges are its
// header cell's data left and right edges, with the columns' own widths and with widths fitted
// to the client width, the indicator shown or not.
TEST_F(HeadersTest, DataCellsLineUpWithTheirHeaderCells) {
  struct Case {
    const char* Name;
    bool AutoWidth, Indicator;
    std::vector<int> Widths;
  };
  const Case cases[] = {
      {"own widths", false, false, {50, 80, 30}},
      {"own widths, indicator", false, true, {50, 80, 30}},
      {"auto width", true, false, {50, 80, 30}},
      {"auto width, indicator", true, true, {20, 20, 110}},
  };
  MakeView(3, 4);
  ShowForm();
  Grid->SetWidth(Grid->Width() - ClientWidth() + 250);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsView()->SetColumnAutoWidth(c.AutoWidth);
    View->OptionsView()->SetIndicator(c.Indicator);
    for (int i = 0; i < 3; ++i) View->Columns(i)->SetWidth(c.Widths[size_t(i)]);
    Relayout();
    // Automatic widths differ from the columns' own: the rows must follow the header.
    if (c.AutoWidth) {
      EXPECT_NE(Cell(2)->Bounds.Width(), c.Widths[2]);
    }
    for (int r = 0; r < 4; ++r) {
      auto* row = static_cast<TcxGridDataRowViewInfo*>(Row(r));
      ASSERT_EQ(row->CellCount(), 3);
      for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TRect cell = row->Cells(i)->Bounds;
        EXPECT_EQ(cell.Left, Cell(i)->GetDataLeft());
        EXPECT_EQ(cell.Left, Cell(i)->Bounds.Left);
        EXPECT_EQ(cell.Right, Cell(i)->Bounds.Right);
      }
    }
  }
}

// What a strip's background fills: every pixel of the bounds that no cell covers, once.
TEST(UncoveredRects, CoverEveryUncoveredPixelOnce) {
  struct Case {
    const char* Name;
    TRect Bounds;
    std::vector<TRect> Covered;
  };
  const Case cases[] = {
      {"nothing covered", TRect(0, 0, 8, 4), {}},
      {"all covered", TRect(0, 0, 8, 4), {TRect(-1, -1, 9, 5)}},
      {"cells side by side, a gap at the right",
       TRect(0, 0, 10, 4),
       {TRect(0, 0, 3, 4), TRect(3, 0, 6, 4)}},
      {"a button inside", TRect(0, 0, 10, 6), {TRect(6, 1, 9, 5)}},
      {"overlapping covers, one reaching out",
       TRect(0, 0, 10, 6),
       {TRect(2, 2, 6, 8), TRect(4, -2, 12, 3)}},
      {"empty bounds", TRect(3, 3, 3, 7), {TRect(0, 0, 2, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int hits[12][12] = {};
    for (const TRect& r : UncoveredRects(c.Bounds, c.Covered)) {
      EXPECT_FALSE(r.IsEmpty());
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          ASSERT_TRUE(x >= 0 && y >= 0 && x < 12 && y < 12) << x << "," << y;
          ++hits[y][x];
        }
    }
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const TPoint p(x, y);
        bool covered = false;
        for (const TRect& r : c.Covered) covered = covered || PtInRect(r, p);
        EXPECT_EQ(hits[y][x], PtInRect(c.Bounds, p) && !covered ? 1 : 0) << x << "," << y;
      }
  }
}

struct TMaxWidthCase {
  int Column;
  int Expected; // for a client width of 300, widths 50, 70, 90, 60, minimums 20
};

TEST_F(HeadersTest, TheSizingLimitLeavesTheOtherColumnsTheirRoom) {
  MakeView(4, 3);
  ShowForm();
  Grid->SetWidth(Grid->Width() - ClientWidth() + 300);
  const int widths[] = {50, 70, 90, 60};
  for (int i = 0; i < 4; ++i) {
    View->Columns(i)->SetMinWidth(20);
    View->Columns(i)->SetWidth(widths[i]);
  }
  Relayout();
  ASSERT_EQ(ClientWidth(), 300);
  // Without automatic widths a column may grow without limit.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(i)->GetMaxWidth(), INT_MAX);
  View->OptionsView()->SetColumnAutoWidth(true);
  Relayout();
  // Fitted to 300 from 270 by rounded cumulative shares: 56, 133 - 56, 233 - 133, 300 - 233.
  ASSERT_EQ(CellWidths(), (std::vector<int>{56, 77, 100, 67}));
  const TMaxWidthCase cases[] = {
      {0, 300 - 3 * 20},      // the minimums of the three after it
      {1, 300 - 56 - 2 * 20}, // the first's current width, the minimums of the two after it
      {2, 300 - 56 - 77 - 20},
      {3, 300 - 3 * 20}, // the last: the minimums of all before it
  };
  for (const TMaxWidthCase& c : cases) {
    SCOPED_TRACE(c.Column);
    EXPECT_EQ(Cell(c.Column)->GetMaxWidth(), c.Expected);
  }
  // Never below the column's own minimum, even when the others leave less.
  View->Columns(3)->SetMinWidth(290);
  Relayout();
  EXPECT_EQ(Cell(3)->GetMaxWidth(), 290);
  int w = 5;
  Cell(3)->CheckWidth(w);
  EXPECT_EQ(w, 290);
}

// ---------------------------------------------------------------------------------------------
// Areas

TEST_F(HeadersTest, ASortedFilterableColumnShowsItsAreasFromTheRightEdgeInwards) {
  MakeView(2, 3);
  View->Columns(0)->SetSortOrder(soAscending);
  ShowForm();
  TcxGridColumnHeaderViewInfo* cell = Cell(0);
  ASSERT_EQ(cell->AreaCount(), 3);
  // In placement order: sizing edge, filter button, sorting mark.
  EXPECT_TRUE(dynamic_cast<TcxGridColumnHeaderHorzSizingEdgeViewInfo*>(cell->Areas(0)));
  EXPECT_TRUE(dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->Areas(1)));
  EXPECT_TRUE(dynamic_cast<TcxGridColumnHeaderSortingMarkViewInfo*>(cell->Areas(2)));
  const TRect b = cell->Bounds;
  const TRect content = cell->GetContentBounds();
  ASSERT_EQ(cell->Borders, cxBordersAll); // the standard painter draws every side
  const TPoint markSize = View->GetLookAndFeelPainter()->SortMarkAreaSize();
  const int buttonWidth = View->GetLookAndFeelPainter()->FilterDropDownButtonExtent().X;
  // The sizing edge straddles the right border: 8 wide, half outside, over the full height.
  const TRect edge = cell->Areas(0)->Bounds;
  EXPECT_EQ(edge, TRect(b.Right - 4, b.Top, b.Right + 4, b.Bottom));
  // The filter button sits at the right of the content, as high as the text area.
  const TRect button = cell->Areas(1)->Bounds;
  EXPECT_EQ(button, TRect(content.Right - buttonWidth, content.Top, content.Right, content.Bottom));
  // The sorting mark to its left, centred vertically.
  const TRect mark = cell->Areas(2)->Bounds;
  EXPECT_EQ(mark.Right, button.Left);
  EXPECT_EQ(mark.Width(), markSize.X);
  EXPECT_EQ(mark.Top, content.Top + (content.Height() - markSize.Y) / 2);
  EXPECT_EQ(mark.Height(), markSize.Y);
  // The caption stops 2 pixels before the mark; nothing was taken on the left.
  EXPECT_TRUE(cell->HasRightAreas);
  EXPECT_FALSE(cell->HasLeftAreas);
  EXPECT_EQ(cell->TextAreaBounds, TRect(content.Left, content.Top, mark.Left - 2, content.Bottom));
  // An unsorted column has no mark: the caption reaches 2 pixels before the filter button.
  TcxGridColumnHeaderViewInfo* other = Cell(1);
  EXPECT_EQ(AreaOf<TcxGridColumnHeaderSortingMarkViewInfo>(other), nullptr);
  EXPECT_EQ(other->TextAreaBounds.Right,
            AreaOf<TcxGridColumnHeaderFilterButtonViewInfo>(other)->Bounds.Left - 2);
  // Sorting it brings the mark in at the next layout.
  View->Columns(1)->SetSortOrder(soDescending);
  Relayout();
  EXPECT_NE(AreaOf<TcxGridColumnHeaderSortingMarkViewInfo>(Cell(1)), nullptr);
}

struct TGlyphCase {
  const char* Name;
  TAlignment Horz;
  TcxAlignmentVert Vert;
};

TEST_F(HeadersTest, AGlyphTakesItsPlaceByItsAlignmentAndOnlyAreasThatTakeSpaceNarrowTheCaption) {
  MakeView(1, 2);
  TcxGridColumn* column = View->Columns(0);
  column->SetWidth(120);
  column->Options()->SetHorzSizing(false); // no sizing edge
  column->Options()->SetFiltering(false);  // no filter button
  TBitmap glyph;
  glyph.SetSize(10, 6);
  column->SetHeaderGlyph(&glyph);
  ShowForm();
  const TGlyphCase cases[] = {
      {"left top", taLeftJustify, vaTop},
      {"right bottom", taRightJustify, vaBottom},
      {"centred", taCenter, vaCenter},
  };
  for (const TGlyphCase& c : cases) {
    SCOPED_TRACE(c.Name);
    column->SetHeaderGlyphAlignmentHorz(c.Horz);
    column->SetHeaderGlyphAlignmentVert(c.Vert);
    Relayout();
    TcxGridColumnHeaderViewInfo* cell = Cell(0);
    ASSERT_EQ(cell->AreaCount(), 1);
    const TRect g = cell->Areas(0)->Bounds;
    const TRect content = cell->GetContentBounds();
    EXPECT_EQ(g.Width(), 10);
    EXPECT_EQ(g.Height(), 6);
    TRect text = content;
    switch (c.Horz) {
    case taLeftJustify:
      EXPECT_EQ(g.Left, content.Left);
      text.Left = g.Right + 2;
      break;
    case taRightJustify:
      EXPECT_EQ(g.Right, content.Right);
      text.Right = g.Left - 2;
      break;
    case taCenter:
      // Centred, the glyph takes nothing from the caption's sides.
      EXPECT_EQ(g.Left, content.Left + (content.Width() - 10) / 2);
      break;
    }
    switch (c.Vert) {
    case vaTop: EXPECT_EQ(g.Top, content.Top); break;
    case vaBottom: EXPECT_EQ(g.Bottom, content.Bottom); break;
    case vaCenter: EXPECT_EQ(g.Top, content.Top + (content.Height() - 6) / 2); break;
    }
    EXPECT_EQ(cell->TextAreaBounds, text);
  }
  // The sizing edge takes no space: sizing on, the caption keeps its width.
  column->Options()->SetHorzSizing(true);
  column->SetHeaderGlyph(nullptr);
  Relayout();
  ASSERT_EQ(Cell(0)->AreaCount(), 1);
  EXPECT_FALSE(Cell(0)->HasRightAreas);
  EXPECT_EQ(Cell(0)->TextAreaBounds, Cell(0)->GetContentBounds());
}

TEST_F(HeadersTest, AColumnCopyTakesItsHeaderAlignmentsAndGlyph) {
  MakeView(2, 1);
  TcxGridColumn* source = View->Columns(0);
  TcxGridColumn* copy = View->Columns(1);
  source->SetHeaderAlignmentHorz(taCenter);
  source->SetHeaderAlignmentVert(vaBottom);
  TBitmap glyph;
  glyph.SetSize(9, 5);
  source->SetHeaderGlyph(&glyph);
  source->SetHeaderGlyphAlignmentHorz(taRightJustify);
  source->SetHeaderGlyphAlignmentVert(vaTop);
  copy->Assign(source);
  EXPECT_EQ(copy->HeaderAlignmentHorz(), taCenter);
  EXPECT_EQ(copy->HeaderAlignmentVert(), vaBottom);
  EXPECT_TRUE(copy->IsHeaderAlignmentHorzAssigned());
  ASSERT_TRUE(copy->HasHeaderGlyph());
  EXPECT_EQ(copy->HeaderGlyph()->Width(), 9);
  EXPECT_NE(copy->HeaderGlyph(), source->HeaderGlyph()); // a copy of the picture
  EXPECT_EQ(copy->HeaderGlyphAlignmentHorz(), taRightJustify);
  EXPECT_EQ(copy->HeaderGlyphAlignmentVert(), vaTop);
  // A source without a glyph empties the copy's.
  source->SetHeaderGlyph(nullptr);
  copy->Assign(source);
  EXPECT_FALSE(copy->HasHeaderGlyph());
}

TEST_F(HeadersTest, TheBestFitWidthCountsBordersCaptionAndTheAreasThatTakeSpace) {
  MakeView(1, 2);
  TcxGridColumn* column = View->Columns(0);
  column->SetCaption("Caption");
  ShowForm();
  TcxGridColumnHeaderViewInfo* cell = Cell(0);
  const int caption = cell->GetTextWidth();
  ASSERT_GT(caption, 0);
  const int button = View->GetLookAndFeelPainter()->FilterDropDownButtonExtent().X;
  // Borders 1 + 1, the caption and its margin 4, 2 before the right areas, the filter button;
  // the sizing edge counts nothing.
  EXPECT_EQ(cell->GetBestFitWidth(), 1 + caption + 4 + 1 + 2 + button);
  column->SetSortOrder(soAscending);
  Relayout();
  EXPECT_EQ(Cell(0)->GetBestFitWidth(),
            1 + caption + 4 + 1 + 2 + button + View->GetLookAndFeelPainter()->SortMarkAreaSize().X);
}

TEST_F(HeadersTest, HeaderHeightFromTheCaptionLineOrTheOptionForEveryCell) {
  MakeView(2, 3);
  ShowForm();
  const int line = Layout()->GetFontHeight(Cell(0)->Params.Font);
  // The "Qq" line, its margins of 2 above and below, the border above and below.
  EXPECT_EQ(Header()->Height, line + 4 + 2);
  // A header style with a larger font makes every header taller at the next layout.
  TcxStyleRepository repository(nullptr);
  auto* big = static_cast<TcxStyle*>(repository.NewItem(TcxStyle::StaticClass()));
  TFont font;
  font.SetSize(24);
  big->SetFont(&font);
  View->Styles()->SetHeader(big);
  Relayout();
  const int bigLine = Layout()->GetFontHeight(Cell(0)->Params.Font);
  ASSERT_GT(bigLine, line);
  EXPECT_EQ(Header()->Height, bigLine + 4 + 2);
  EXPECT_EQ(Cell(1)->Bounds.Height(), bigLine + 4 + 2);
  View->Styles()->SetHeader(nullptr);
  View->OptionsView()->SetHeaderHeight(40);
  Relayout();
  EXPECT_EQ(Header()->Height, 40);
  EXPECT_EQ(Cell(0)->Bounds.Height(), 40);
  EXPECT_EQ(Cell(1)->Bounds.Height(), 40);
  EXPECT_TRUE(Header()->IsHeightAssigned());
}

// ---------------------------------------------------------------------------------------------
// Hit tests and clicks

TEST_F(HeadersTest, HitTestsFindTheCaptionTheSizingEdgeAndTheFilterButton) {
  MakeView(2, 3);
  View->Columns(0)->SetSortOrder(soAscending);
  ShowForm();
  TcxGridColumnHeaderViewInfo* first = Cell(0);
  TcxGridColumnHeaderViewInfo* second = Cell(1);
  const TRect button = AreaOf<TcxGridColumnHeaderFilterButtonViewInfo>(first)->Bounds;
  const TRect mark = AreaOf<TcxGridColumnHeaderSortingMarkViewInfo>(first)->Bounds;
  struct THitCase {
    const char* Name;
    TPoint P;
    int Code;
    TcxGridColumn* Column;
  } cases[] = {
      {"caption", TPoint(first->Bounds.Left + 5, Centre(first->Bounds).Y), 202, View->Columns(0)},
      // The sorting mark has no hit test of its own: the caption's.
      {"sorting mark", Centre(mark), 202, View->Columns(0)},
      {"filter button", Centre(button), 204, View->Columns(0)},
      {"border, inside the left cell", TPoint(first->Bounds.Right - 2, Centre(first->Bounds).Y),
       203, View->Columns(0)},
      // Half of the sizing edge lies over the next cell and still sizes the left column.
      {"border, inside the right cell", TPoint(second->Bounds.Left + 2, Centre(first->Bounds).Y),
       203, View->Columns(0)},
      {"the next caption", TPoint(second->Bounds.Left + 6, Centre(second->Bounds).Y), 202,
       View->Columns(1)},
  };
  for (const THitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomGridHitTest* h = HitAt(c.P);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetHitTestCode(), c.Code);
    auto* column = dynamic_cast<TcxCustomGridColumnHitTest*>(h);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Column, c.Column);
    EXPECT_EQ(column->ColumnContainerKind, 1);
  }
  // The sizing edge shows the sizing cursor.
  EXPECT_EQ(HitAt(TPoint(first->Bounds.Right - 2, first->Bounds.Top + 2))->Cursor(), crcxHorzSize);
  // Without sizing the border belongs to the caption.
  View->Columns(0)->Options()->SetHorzSizing(false);
  Relayout();
  EXPECT_EQ(HitAt(TPoint(Cell(0)->Bounds.Right - 1, Cell(0)->Bounds.Top + 2))->GetHitTestCode(),
            202);
}

struct TZoneCase {
  int X; // from the header's left
  int Zone;
};

TEST_F(HeadersTest, ZonesRunBetweenTheMiddlesOfTheCells) {
  MakeView(3, 3); // cells 60 wide: middles at 30, 90, 150
  ShowForm();
  const TRect h = Header()->Bounds;
  const TZoneCase cases[] = {{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {150, 3}, {179, 3}};
  for (const TZoneCase& c : cases) {
    SCOPED_TRACE(c.X);
    auto zone = Header()->GetZone(TPoint(h.Left + c.X, h.Top + 1));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->ItemIndex, c.Zone);
  }
  // The zones reach 15 pixels above and below the strip, and to the client's right edge.
  EXPECT_NE(Header()->GetZone(TPoint(h.Left + 10, h.Top - 15)), nullptr);
  EXPECT_EQ(Header()->GetZone(TPoint(h.Left + 10, h.Top - 16)), nullptr);
  EXPECT_NE(Header()->GetZone(TPoint(h.Right + 20, h.Bottom + 14)), nullptr);
  View->OptionsView()->SetHeader(false);
  Relayout();
  EXPECT_EQ(Header()->GetZone(TPoint(h.Left + 10, h.Top + 1)), nullptr);
  const TcxGridColumnContainerZone a(1), b(1), c(2);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));
  EXPECT_FALSE(a.IsEqual(nullptr));
}

struct TClickCase {
  const char* Name;
  int Column;
  TShiftState Shift;
  TcxDataSortOrder Expected0, Expected1;
};

TEST_F(HeadersTest, AHeaderClickSortsByTheColumnAloneShiftAddsCtrlRemoves) {
  MakeView(2, 4);
  ShowForm();
  auto* c = static_cast<TcxGridTableController*>(View->Controller());
  const TClickCase cases[] = {
      {"plain click: ascending", 0, {}, soAscending, soNone},
      {"again: descending", 0, {}, soDescending, soNone},
      {"another column alone", 1, {}, soNone, soAscending},
      {"shift keeps the others", 0, {ssShift}, soAscending, soAscending},
      {"ctrl removes", 1, {ssCtrl}, soAscending, soNone},
  };
  for (const TClickCase& k : cases) {
    SCOPED_TRACE(k.Name);
    c->DoColumnHeaderClick(View->Columns(k.Column), k.Shift);
    EXPECT_EQ(View->Columns(0)->SortOrder(), k.Expected0);
    EXPECT_EQ(View->Columns(1)->SortOrder(), k.Expected1);
  }
  // A column that may not sort does not.
  View->Columns(1)->Options()->SetSorting(false);
  c->DoColumnHeaderClick(View->Columns(1), {});
  EXPECT_EQ(View->Columns(1)->SortOrder(), soNone);
}

TEST_F(HeadersTest, APressOnAHeaderFiresTheClickEventsAndTheReleaseSorts) {
  MakeView(2, 4);
  ShowForm();
  std::vector<std::string> fired;
  struct THandlers : TObject {
    std::vector<std::string>* Fired;
    void Header(TObject*) { Fired->push_back("column"); }
    void View(TcxGridTableView*, TcxGridColumn*) { Fired->push_back("view"); }
  } handlers;
  handlers.Fired = &fired;
  View->Columns(0)->SetOnHeaderClick(MakeEvent<&THandlers::Header>(&handlers));
  View->SetOnColumnHeaderClick(MakeEvent<&THandlers::View>(&handlers));
  auto* c = static_cast<TcxGridTableController*>(View->Controller());
  const TPoint p(Cell(0)->Bounds.Left + 6, Centre(Cell(0)->Bounds).Y);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, p);
  EXPECT_EQ(fired, (std::vector<std::string>{"column", "view"}));
  EXPECT_EQ(c->PressedColumn(), View->Columns(0));
  EXPECT_TRUE(Cell(0)->IsPressed());
  EXPECT_EQ(View->Columns(0)->SortOrder(), soNone); // sorting waits for the release
  Mouse(TInjectMouse::Up, p);
  EXPECT_EQ(c->PressedColumn(), nullptr);
  EXPECT_EQ(View->Columns(0)->SortOrder(), soAscending);
  // The layout shows the sorting mark in the clicked header.
  EXPECT_NE(AreaOf<TcxGridColumnHeaderSortingMarkViewInfo>(Cell(0)), nullptr);
  // A release far from the press point does not click.
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, p);
  Mouse(TInjectMouse::Up, TPoint(p.X, Layout()->RowsViewInfo()->RowsAreaBounds.Bottom - 3));
  EXPECT_EQ(View->Columns(0)->SortOrder(), soAscending);
  EXPECT_EQ(c->PressedColumn(), nullptr);
}

TEST_F(HeadersTest, ADoubleClickOnTheSizingEdgeFitsTheColumn) {
  MakeView(2, 4);
  View->Columns(0)->SetWidth(200);
  ShowForm();
  const TPoint p(Cell(0)->Bounds.Right - 2, Centre(Cell(0)->Bounds).Y);
  ASSERT_EQ(HitAt(p)->GetHitTestCode(), 203);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Click, p);
  Mouse(TInjectMouse::Click, p);
  EXPECT_LT(View->Columns(0)->Width(), 200);
  EXPECT_EQ(View->Columns(0)->Width(), std::max(View->Columns(0)->CalculateBestFitWidth(), 20));
}

// ---------------------------------------------------------------------------------------------
// Indicator

TEST_F(HeadersTest, TheIndicatorIsAsWideAsTheOptionOnlyWhileShown) {
  MakeView(2, 3);
  ShowForm();
  struct {
    bool Shown;
    int Width, Expected;
  } cases[] = {{false, 12, 0}, {true, 12, 12}, {true, 0, 0}, {false, 30, 0}, {true, 30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Shown) + " " + std::to_string(c.Width));
    View->OptionsView()->SetIndicator(c.Shown);
    View->OptionsView()->SetIndicatorWidth(c.Width);
    Relayout();
    EXPECT_EQ(Indicator()->Bounds.Width(), c.Expected);
    // The header and the rows start right of it.
    EXPECT_EQ(Header()->Bounds.Left, Layout()->ClientBounds.Left + c.Expected);
  }
  // Beside the header, the rows and the footer: a header cell at its top, a footer cell at its
  // bottom, one cell beside each row.
  View->OptionsView()->SetFooter(true);
  Relayout();
  const TRect ind = Indicator()->Bounds;
  EXPECT_EQ(ind.Top, Header()->Bounds.Top);
  EXPECT_EQ(ind.Bottom, Layout()->FooterViewInfo()->Bounds.Bottom);
  ASSERT_NE(Indicator()->HeaderItem(), nullptr);
  EXPECT_EQ(Indicator()->HeaderItem()->Bounds,
            TRect(ind.Left, ind.Top, ind.Right, Header()->Bounds.Bottom));
  ASSERT_NE(Indicator()->FooterItem(), nullptr);
  EXPECT_EQ(Indicator()->FooterItem()->Bounds.Top, Layout()->FooterViewInfo()->Bounds.Top);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect r = Row(i)->Bounds;
    EXPECT_EQ(Row(i)->IndicatorItem()->Bounds, TRect(ind.Left, r.Top, ind.Right, r.Bottom));
    EXPECT_EQ(Indicator()->GetRowItemBounds(Row(i)->GridRecord()), Row(i)->IndicatorItem()->Bounds);
  }
  // The indicator's own cells answer the indicator's hit test.
  TcxCustomGridHitTest* h = HitAt(Centre(Indicator()->HeaderItem()->Bounds));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetHitTestCode(), 215);
  View->OptionsView()->SetHeader(false);
  Relayout();
  EXPECT_EQ(Indicator()->HeaderItem(), nullptr);
}

TEST_F(HeadersTest, IndicatorKindsFollowFocusEditingInsertingAndSelection) {
  MakeView(2, 4);
  View->OptionsView()->SetIndicator(true);
  ShowForm();
  auto kinds = [&] {
    Relayout();
    std::vector<int> k;
    for (int i = 0; i < Layout()->RowsViewInfo()->Count(); ++i)
      k.push_back(Row(i)->IndicatorItem()->GetIndicatorKind());
    return k;
  };
  TcxCustomGridTableController* c = View->TableController();
  c->FocusRecordByIndex(1, true);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 0, 0})) << "the focused row";
  View->DataController()->Edit();
  EXPECT_EQ(kinds(), (std::vector<int>{0, 2, 0, 0})) << "the focused row being edited";
  View->DataController()->Cancel();
  View->DataController()->Append();
  const std::vector<int> appended = kinds();
  ASSERT_EQ(appended.size(), 5u);
  EXPECT_EQ(appended.back(), 3) << "a record being appended";
  View->DataController()->Cancel();
  View->OptionsSelection()->SetMultiSelect(true);
  c->FocusRecordByIndex(0, true);
  View->ViewData()->GetRecord(2)->SetSelected(true);
  EXPECT_EQ(kinds(), (std::vector<int>{5, 0, 4, 0})) << "focused and selected, selected";
  // A row layout of the new-item record shows the new row's glyph whatever its focus.
  View->OptionsView()->SetNewItemRow(true);
  Relayout();
  TcxCustomGridRecord* newItem = View->ViewData()->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  auto row = std::make_unique<TcxGridDataRowViewInfo>(Layout()->RowsViewInfo(), newItem);
  EXPECT_EQ(row->IndicatorItem()->GetIndicatorKind(), 3);
}

TEST_F(HeadersTest, TheSizingBandStraddlesTheRowBottomAndADoubleClickResetsTheHeight) {
  MakeView(2, 4);
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->SetDataRowSizing(true);
  const int measured = [&] {
    ShowForm();
    return Row(1)->Bounds.Height();
  }();
  View->OptionsView()->SetDataRowHeight(measured + 12);
  Relayout();
  TcxGridIndicatorRowItemViewInfo* item = Row(1)->IndicatorItem();
  const TRect b = item->Bounds;
  EXPECT_EQ(item->GetSizingEdgeBounds(), TRect(b.Left, b.Bottom - 4, b.Right, b.Bottom + 4));
  struct {
    const char* Name;
    int Y, Code;
    int Row; // the row of the hit test's record
  } cases[] = {
      {"middle of the row", (b.Top + b.Bottom) / 2, 213, 1},
      {"just above the bottom edge", b.Bottom - 2, 214, 1},
      {"top of the next row, inside the band", b.Bottom + 3, 214, 1},
      {"below the band", b.Bottom + 4, 213, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomGridHitTest* h = HitAt(TPoint(b.Left + 3, c.Y));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetHitTestCode(), c.Code);
    auto* r = dynamic_cast<TcxGridRecordHitTest*>(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetGridRecord(), Row(c.Row)->GridRecord());
  }
  // A double click on the band gives the rows back their measured height.
  const TPoint p(b.Left + 3, b.Bottom - 1);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Click, p);
  Mouse(TInjectMouse::Click, p);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0);
  Relayout();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Row(r)->Bounds.Height(), measured) << r;
}

TEST_F(HeadersTest, ARowBottomDraggedDownSizesEveryDataRowOnlyAtTheRelease) {
  MakeView(2, 4);
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->SetDataRowSizing(true);
  ShowForm();
  const int height = Row(1)->GetDataHeight();
  const int whole = Row(1)->Bounds.Height();
  const TRect b = Row(1)->IndicatorItem()->Bounds;
  const TPoint p(b.Left + 3, b.Bottom - 1);
  ASSERT_EQ(HitAt(p)->GetHitTestCode(), 214);
  EXPECT_EQ(HitAt(p)->Cursor(), crcxVertSize);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, p);
  Mouse(TInjectMouse::Move, TPoint(p.X, p.Y + 4));
  Mouse(TInjectMouse::Move, TPoint(p.X, p.Y + 10));
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0) << "sized before the release";
  EXPECT_EQ(Screen->Cursor(), crcxVertSize);
  Mouse(TInjectMouse::Up, TPoint(p.X, p.Y + 10));
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), height + 10);
  Relayout();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Row(r)->Bounds.Height(), whole + 10) << r;
  // Dragged up past its top the row keeps one pixel.
  const TRect c = Row(0)->IndicatorItem()->Bounds;
  const TPoint q(c.Left + 3, c.Bottom - 1);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
  Mouse(TInjectMouse::Down, q);
  Mouse(TInjectMouse::Move, TPoint(q.X, q.Y - 200));
  Mouse(TInjectMouse::Up, TPoint(q.X, q.Y - 200));
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 1);
}

TEST_F(HeadersTest, RowsThatCannotBeSizedHaveNoSizingBand) {
  MakeView(2, 4);
  View->OptionsView()->SetIndicator(true);
  ShowForm();
  const TRect b = Row(1)->IndicatorItem()->Bounds;
  TcxCustomGridHitTest* h = HitAt(TPoint(b.Left + 3, b.Bottom - 1));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetHitTestCode(), 213);
  // The row indicator's hit test acts on the row: a click focuses it.
  ClickAt(TPoint(b.Left + 3, (b.Top + b.Bottom) / 2));
  EXPECT_TRUE(Row(1)->GridRecord()->Focused());
}

} // namespace
