// The draw grid: cell geometry with varied sizes and scrolling, MouseToCell, OnSelectCell,
// range selection, keys at the edges, sizing with the mouse, the bound on counts, stored
// descriptions and a small picture against its golden file.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "FormsTestSupport.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Grids.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {
struct TGridEvents : TObject {
  Lines Log;
  int RefuseCol = -1, RefuseRow = -1;
  int TopLeftChanges = 0;
  void SelectCell(TObject*, int C, int R, bool& Can) {
    Log.push_back("Select:" + std::to_string(C) + "," + std::to_string(R));
    if (C == RefuseCol && R == RefuseRow) Can = false;
  }
  void TopLeft(TObject*) { ++TopLeftChanges; }
  // Writes "c,r" in every cell; selected cells get their text in white by the default drawing.
  void Draw(TObject* Sender, int C, int R, TRect Rect, TGridDrawState) {
    TCanvas* cv = static_cast<TDrawGrid*>(Sender)->Canvas();
    SetBkMode(cv->Handle(), TRANSPARENT);
    cv->TextOut(Rect.Left + 2, Rect.Top + 2, IntToStr(C) + "," + IntToStr(R));
  }
};
} // namespace

class DrawGridTest : public FormsTest {
protected:
  TGridEvents Ev;
  TForm* F = nullptr;
  TDrawGrid* G = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    UseFixedMetricTestFont(true);
    F = MakeForm(20, 20, 340, 200);
    // 304 x 154 inside the edge; 8 x 8 cells need both 16-pixel scroll bars: 288 x 138 remain.
    G = Add<TDrawGrid>(F, "G", Bounds(10, 10, 308, 158));
    G->SetColCount(8);
    G->SetRowCount(8);
    G->SetColWidths(2, 30);
    G->SetRowHeights(1, 40);
    G->SetOnSelectCell(MakeEvent<&TGridEvents::SelectCell>(&Ev));
    G->SetOnTopLeftChanged(MakeEvent<&TGridEvents::TopLeft>(&Ev));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    UseFixedMetricTestFont(false);
  }
  void ClickAt(int X, int Y) {
    Click(G, X, Y);
    Clock.Advance(1000); // the next click is no double click
  }
  void Drag(TPoint From, TPoint To) {
    TPoint a = At(G, From.X, From.Y), b = At(G, To.X, To.Y);
    InjectMouse(a.X, a.Y, TInjectMouse::Down);
    InjectMouse(b.X, b.Y, TInjectMouse::Move);
    InjectMouse(b.X, b.Y, TInjectMouse::Up);
    Pump();
    Clock.Advance(1000);
  }
  void KeyWith(int Modifier, int VK) {
    if (Modifier) InjectKey(Modifier, true);
    InjectKeyPress(VK);
    if (Modifier) InjectKey(Modifier, false);
    Pump();
  }
};

TEST_F(DrawGridTest, CellsFollowTheirSizesAndTheScrolledTopLeft) {
  // Columns: 64 | line | 64 | line | 30 | line | 64 ...; rows: 24 | 40 | 24 ...
  struct Case {
    const char* Name;
    int Left, Top; // LeftCol, TopRow
    int Col, Row;
    TRect Expected;
  } cases[] = {
      {"fixed corner", 1, 1, 0, 0, TRect(0, 0, 64, 24)},
      {"first scrollable cell", 1, 1, 1, 1, TRect(65, 25, 129, 65)},
      {"narrow column, tall row", 1, 1, 2, 1, TRect(130, 25, 160, 65)},
      {"after the narrow column", 1, 1, 3, 2, TRect(161, 66, 225, 90)},
      {"cut at the client edge", 1, 1, 4, 3, TRect(226, 91, 288, 115)},
      {"past the client edge", 1, 1, 6, 1, TRect()},
      {"scrolled: new first cell", 3, 4, 3, 4, TRect(65, 25, 129, 49)},
      {"scrolled: fixed column stays", 3, 4, 0, 5, TRect(0, 50, 64, 74)},
      {"scrolled: fixed row stays", 3, 4, 4, 0, TRect(130, 0, 194, 24)},
      {"scrolled out", 3, 4, 2, 1, TRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SetLeftCol(c.Left);
    G->SetTopRow(c.Top);
    EXPECT_EQ(G->CellRect(c.Col, c.Row), c.Expected);
  }
  G->SetLeftCol(1);
  G->SetTopRow(1);
  EXPECT_EQ(G->VisibleColCount(), 3); // 65 + 65 + 31 + 65 = 226; the next ends at 291 > 288
  EXPECT_EQ(G->VisibleRowCount(), 3); // 25 + 41 + 25 + 25 = 116; the next ends at 141 > 138
}

TEST_F(DrawGridTest, MouseToCellCountsALineToTheCellBefore) {
  G->SetTopRow(2);
  struct Case {
    const char* Name;
    int X, Y, Col, Row;
  } cases[] = {
      {"inside a fixed cell", 10, 10, 0, 0},     {"on the line after column 0", 64, 10, 0, 0},
      {"first pixel of column 1", 65, 10, 1, 0}, {"narrow column", 140, 30, 2, 2},
      {"row after the scroll", 70, 50, 1, 3},    {"past the last visible row", 70, 200, -1, -1},
      {"left of the grid", -1, 10, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int col = 99, row = 99;
    G->MouseToCell(c.X, c.Y, col, row);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
}

TEST_F(DrawGridTest, OnSelectCellMayRefuseAMove) {
  Ev.RefuseCol = 3;
  Ev.RefuseRow = 2;
  ClickAt(180, 70); // cell 3,2
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 1);
  ClickAt(140, 70);     // cell 2,2
  KeyWith(0, VK_RIGHT); // into the refused cell: stays
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->Row(), 2);
  KeyWith(0, VK_DOWN);
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(Ev.Log, (Lines{"Select:3,2", "Select:2,2", "Select:3,2", "Select:2,3"}));
  // A click on a fixed cell selects nothing.
  Ev.Log.clear();
  ClickAt(10, 70);
  EXPECT_EQ(Ev.Log, Lines{});
  EXPECT_THROW(G->SetCol(8), EInvalidGridOperation);
}

TEST_F(DrawGridTest, RangesGrowWithShiftAndDragging) {
  ClickAt(70, 30); // 1,1
  InjectKey(VK_SHIFT, true);
  ClickAt(180, 70); // 3,2
  InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 3, 2}));
  KeyWith(VK_SHIFT, VK_DOWN);
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 3, 3}));
  KeyWith(0, VK_UP); // a plain move collapses the range
  EXPECT_EQ(G->Selection(), (TGridRect{3, 2, 3, 2}));
  Drag(Point(140, 30), Point(70, 100)); // from 2,1 to 1,3
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 2, 3}));
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 3);
  // Row selection covers every scrollable column; without goRangeSelect Shift does not extend.
  G->SetOptions(G->Options() + TGridOptions{goRowSelect} - TGridOptions{goRangeSelect});
  EXPECT_EQ(G->Selection(), (TGridRect{1, 3, 7, 3}));
  KeyWith(VK_SHIFT, VK_DOWN);
  EXPECT_EQ(G->Selection(), (TGridRect{1, 4, 7, 4}));
  G->SetSelection(TGridRect{2, 2, 4, 5});
  EXPECT_EQ(G->Selection(), (TGridRect{1, 5, 7, 5}));
}

TEST_F(DrawGridTest, KeysStopAtTheEdgesAndScroll) {
  G->SetOptions(G->Options() + TGridOptions{goTabs});
  G->SetFocus();
  struct Case {
    const char* Name;
    int StartCol, StartRow;
    int Modifier, Key;
    int Col, Row;
  } cases[] = {
      {"up at the first row stays", 3, 1, 0, VK_UP, 3, 1},
      {"left at the first column stays", 1, 4, 0, VK_LEFT, 1, 4},
      {"right at the last column stays", 7, 4, 0, VK_RIGHT, 7, 4},
      {"down at the last row stays", 3, 7, 0, VK_DOWN, 3, 7},
      {"home goes to the first column", 5, 5, 0, VK_HOME, 1, 5},
      {"ctrl+home to the first cell", 5, 5, VK_CONTROL, VK_HOME, 1, 1},
      {"ctrl+end to the last cell", 2, 2, VK_CONTROL, VK_END, 7, 7},
      {"page down by the rows shown", 2, 1, 0, VK_NEXT, 2, 4},
      {"page down stops at the end", 2, 6, 0, VK_NEXT, 2, 7},
      {"tab wraps to the next row", 7, 3, 0, VK_TAB, 1, 4},
      {"tab at the last cell wraps to the top", 7, 7, 0, VK_TAB, 1, 1},
      {"shift+tab wraps back", 1, 3, VK_SHIFT, VK_TAB, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SetCol(c.StartCol);
    G->SetRow(c.StartRow);
    KeyWith(c.Modifier, c.Key);
    EXPECT_EQ(G->Col(), c.Col);
    EXPECT_EQ(G->Row(), c.Row);
    // The current cell is always whole in view.
    TRect r = G->CellRect(G->Col(), G->Row());
    EXPECT_EQ(r.Width(), G->ColWidths(G->Col()));
    EXPECT_EQ(r.Height(), G->RowHeights(G->Row()));
  }
  // Moving to the last row scrolled: the top row changed and was reported.
  G->SetCol(1);
  G->SetRow(1);
  int before = Ev.TopLeftChanges;
  EXPECT_EQ(G->TopRow(), 1);
  KeyWith(VK_CONTROL, VK_END);
  EXPECT_GT(G->TopRow(), 1);
  EXPECT_GT(Ev.TopLeftChanges, before);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  ASSERT_TRUE(GetScrollInfo(G->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nPos, G->TopRow() - G->FixedRows());
  // A page key moves the top row with the current one.
  G->SetRowCount(40);
  G->SetTopRow(1);
  G->SetRow(2);
  KeyWith(0, VK_NEXT); // three rows shown from row 1 (41 + 25 + 25 under the fixed 25)
  EXPECT_EQ(G->Row(), 5);
  EXPECT_EQ(G->TopRow(), 4);
  KeyWith(0, VK_PRIOR); // four rows of 25 shown from row 4
  EXPECT_EQ(G->Row(), 1);
  EXPECT_EQ(G->TopRow(), 1);
}

TEST_F(DrawGridTest, ColumnsAndRowsAreSizedOnTheFixedLines) {
  // Without the options a press on a line sizes nothing.
  Drag(Point(129, 10), Point(160, 10));
  EXPECT_EQ(G->ColWidths(1), 64);
  G->SetOptions(G->Options() + TGridOptions{goColSizing, goRowSizing});
  Drag(Point(129, 10), Point(160, 10)); // the line after column 1 (65 + 64)
  EXPECT_EQ(G->ColWidths(1), 160 - 65);
  EXPECT_EQ(G->CellRect(2, 0).Left, 65 + 95 + 1);
  Drag(Point(10, 65), Point(10, 40)); // the line under row 1 (25 + 40)
  EXPECT_EQ(G->RowHeights(1), 40 - 25);
  Drag(Point(10, 41), Point(10, 0)); // never below nothing
  EXPECT_EQ(G->RowHeights(1), 0);
  // Lines between scrollable cells are no handles.
  Drag(Point(129, 70), Point(180, 70));
  EXPECT_EQ(G->ColWidths(1), 95);
  // An automatically dragged grid still sizes on its lines.
  G->SetDragMode(dmAutomatic);
  Drag(Point(160, 10), Point(170, 10));
  EXPECT_EQ(G->ColWidths(1), 105);
  EXPECT_FALSE(G->Dragging());
  G->SetDragMode(dmManual);
  // The pointer tells where sizing is possible.
  struct Where {
    const char* Name;
    int X, Y;
    TCursor Cursor;
  } wheres[] = {
      {"column line in the fixed row", 160, 10, crHSplit},
      {"row line in the fixed column", 10, 25, crVSplit},
      {"inside a fixed cell", 100, 10, crDefault},
      {"column line among scrollable cells", 160, 100, crDefault},
  };
  for (const Where& w : wheres) {
    SCOPED_TRACE(w.Name);
    TPoint p = At(G, w.X, w.Y);
    InjectMouse(p.X, p.Y, TInjectMouse::Move);
    Pump();
    EXPECT_EQ(GetCursor(), Screen->Cursors(w.Cursor));
  }
}

TEST_F(DrawGridTest, CountsAreBounded) {
  EXPECT_THROW(G->SetColCount(MaxGridCount + 1), EInvalidGridOperation);
  EXPECT_THROW(G->SetRowCount(INT32_MAX), EInvalidGridOperation);
  EXPECT_EQ(G->ColCount(), 8);
  EXPECT_EQ(G->RowCount(), 8);
  EXPECT_EQ(G->ColWidths(2), 30); // the grid kept its state
  EXPECT_THROW(G->SetFixedCols(8), EInvalidGridOperation);
  EXPECT_THROW(G->SetFixedRows(-1), EInvalidGridOperation);
  EXPECT_THROW(G->ColWidths(8), EInvalidGridOperation);
  // The largest grid works without walking every row or column.
  G->SetColCount(MaxGridCount);
  G->SetRowCount(MaxGridCount);
  G->SetColWidths(MaxGridCount - 1, MaxGridCellSize + 5);
  EXPECT_EQ(G->ColWidths(MaxGridCount - 1), MaxGridCellSize);
  G->SetFocus();
  KeyWith(VK_CONTROL, VK_END);
  EXPECT_EQ(G->Col(), MaxGridCount - 1);
  EXPECT_EQ(G->Row(), MaxGridCount - 1);
  EXPECT_EQ(G->LeftCol(), MaxGridCount - 1); // wider than the view: it comes first
  // Fewer columns than fixed ones: the fixed count follows.
  G->SetFixedCols(3);
  G->SetColCount(2);
  EXPECT_EQ(G->FixedCols(), 1);
  EXPECT_EQ(G->Col(), 1);

  const char* text =
      "object F: TForm\n"
      "  object Huge: TDrawGrid\n"
      "    ColCount = 2000000000\n"
      "  end\n"
      "end\n";
  TForm* form = MakeForm(0, 0, 100, 100);
  form->SetName("F");
  TStringStream in(ObjectTextToBinary(text));
  EXPECT_ANY_THROW(ReadComponent(&in, form));
}

TEST_F(DrawGridTest, GridFromAStoredDescription) {
  const char* text =
      "object F: TForm\n"
      "  object Stored: TDrawGrid\n"
      "    ColCount = 3\n"
      "    DefaultColWidth = 40\n"
      "    FixedCols = 0\n"
      "    RowCount = 12\n"
      "    FixedRows = 2\n"
      "    GridLineWidth = 2\n"
      "    Options = [goFixedVertLine, goVertLine, goRowSelect, goThumbTracking]\n"
      "  end\n"
      "end\n";
  TForm* form = MakeForm(0, 0, 200, 200);
  form->SetName("F");
  TStringStream in(ObjectTextToBinary(text));
  ReadComponent(&in, form);
  auto* g = dynamic_cast<TDrawGrid*>(form->FindComponent("Stored"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 12);
  EXPECT_EQ(g->FixedCols(), 0);
  EXPECT_EQ(g->FixedRows(), 2);
  EXPECT_EQ(g->Options(),
            (TGridOptions{goFixedVertLine, goVertLine, goRowSelect, goThumbTracking}));
  EXPECT_EQ(g->CellRect(1, 2), TRect(42, 52, 82, 76));

  // Written back and read again, the same grid comes out.
  g->SetFixedColor(clYellow);
  TStringStream out;
  WriteComponentText(&out, form);
  TForm* again = MakeForm(0, 0, 200, 200);
  again->SetName("F");
  TStringStream back(out.DataString());
  ReadComponentText(&back, again);
  auto* g2 = dynamic_cast<TDrawGrid*>(again->FindComponent("Stored"));
  ASSERT_NE(g2, nullptr) << out.DataString();
  EXPECT_EQ(g2->ColCount(), 3);
  EXPECT_EQ(g2->RowCount(), 12);
  EXPECT_EQ(g2->FixedCols(), 0);
  EXPECT_EQ(g2->FixedRows(), 2);
  EXPECT_EQ(g2->DefaultColWidth(), 40);
  EXPECT_EQ(g2->GridLineWidth(), 2);
  EXPECT_EQ(g2->FixedColor(), clYellow);
  EXPECT_EQ(g2->Options(), g->Options());
}

TEST_F(DrawGridTest, GridPictureMatchesItsGoldenFile) {
  G->SetOnDrawCell(MakeEvent<&TGridEvents::Draw>(&Ev));
  G->Font()->SetHeight(-8);
  G->SetFocus();
  ClickAt(70, 30);
  InjectKey(VK_SHIFT, true);
  ClickAt(140, 70);
  InjectKey(VK_SHIFT, false);
  Pump();
  // The fixed-metric font draws boxes: at most 0.2% of the pixels may differ by more than 10%.
  ExpectWindowMatchesGolden(F->Handle(), "drawgrid.png", 0.002);
}

namespace {
struct TStateRecorder : TObject {
  std::map<std::pair<int, int>, std::pair<TRect, TGridDrawState>> Cells;
  void Draw(TObject*, int C, int R, TRect Rect, TGridDrawState State) {
    Cells[{C, R}] = {Rect, State};
  }
};
} // namespace

TEST_F(DrawGridTest, OnDrawCellGetsEachShownCellWithItsState) {
  TStateRecorder rec;
  G->SetOnDrawCell(MakeEvent<&TStateRecorder::Draw>(&rec));
  G->SetFocus();
  ClickAt(70, 30); // 1,1
  InjectKey(VK_SHIFT, true);
  ClickAt(140, 70); // 2,2 becomes current, 1,1 the anchor
  InjectKey(VK_SHIFT, false);
  Pump();
  rec.Cells.clear();
  G->Repaint();
  struct Case {
    int Col, Row;
    TGridDrawState State;
  } cases[] = {
      {0, 0, {gdFixed}},    {3, 0, {gdFixed}},    {0, 2, {gdFixed}},
      {1, 1, {gdSelected}}, {1, 2, {gdSelected}}, {2, 2, {gdSelected, gdFocused}},
      {3, 2, {}},           {4, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Col) + "," + std::to_string(c.Row));
    auto it = rec.Cells.find({c.Col, c.Row});
    ASSERT_NE(it, rec.Cells.end());
    EXPECT_EQ(it->second.first, TRect(G->CellRect(c.Col, c.Row).Left, G->CellRect(c.Col, c.Row).Top,
                                      G->CellRect(c.Col, c.Row).Left + G->ColWidths(c.Col),
                                      G->CellRect(c.Col, c.Row).Top + G->RowHeights(c.Row)));
    EXPECT_EQ(it->second.second, c.State);
  }
  // Only the cells shown are drawn: columns 0..4 and rows 0..4 reach into the client area.
  EXPECT_EQ(rec.Cells.size(), 25u);
  EXPECT_EQ(rec.Cells.count({5, 1}), 0u);
  // Without the focus nothing is focused.
  Add<TEdit>(F, "Other", Bounds(10, 170, 50, 21))->SetFocus();
  Pump();
  rec.Cells.clear();
  G->Repaint();
  EXPECT_EQ(rec.Cells[std::make_pair(2, 2)].second, TGridDrawState{gdSelected});
}

// A paint of part of the grid draws only the cells that meet that part.
TEST_F(DrawGridTest, APartialPaintDrawsOnlyTheCellsItMeets) {
  TStateRecorder rec;
  G->SetOnDrawCell(MakeEvent<&TStateRecorder::Draw>(&rec));
  Pump();
  rec.Cells.clear();
  const TRect cell = G->CellRect(2, 2);
  RECT r{cell.Left + 1, cell.Top + 1, cell.Left + 3, cell.Top + 3};
  InvalidateRect(G->Handle(), &r, false);
  UpdateWindow(G->Handle());
  ASSERT_EQ(rec.Cells.size(), 1u);
  EXPECT_EQ(rec.Cells.begin()->first, std::make_pair(2, 2));
}

TEST_F(DrawGridTest, TheThumbScrollsOnReleaseOrWhileDraggedWithThumbTracking) {
  G->SetRowCount(200000); // more rows than 16 bits of a scroll message hold
  SCROLLBARINFO bar;
  ASSERT_TRUE(GetScrollBarInfo(G->Handle(), OBJID_VSCROLL, &bar));
  int x = (bar.rcScrollBar.Left + bar.rcScrollBar.Right) / 2;
  int grab = bar.rcScrollBar.Top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
  int drop = bar.rcScrollBar.Top + (bar.rcScrollBar.Height() * 3) / 4;
  struct Case {
    const char* Name;
    bool Tracking;
  } cases[] = {{"without thumb tracking", false}, {"with thumb tracking", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SetTopRow(1);
    G->SetOptions(c.Tracking ? G->Options() + TGridOptions{goThumbTracking}
                             : G->Options() - TGridOptions{goThumbTracking});
    InjectMouse(x, grab, TInjectMouse::Down);
    InjectMouse(x, drop, TInjectMouse::Move);
    Pump();
    if (c.Tracking) {
      EXPECT_GT(G->TopRow(), 100000);
    } else {
      EXPECT_EQ(G->TopRow(), 1);
    }
    int during = G->TopRow();
    InjectMouse(x, drop, TInjectMouse::Up);
    Pump();
    Clock.Advance(1000);
    // Three quarters down the bar is past row 65536: the whole position arrived.
    EXPECT_GT(G->TopRow(), 100000);
    if (c.Tracking) {
      EXPECT_EQ(G->TopRow(), during);
    }
  }
}

namespace {
// One axis of the grid walked cell by cell, as the grid once answered: the reference the grid's
// arithmetic must agree with.
struct TPlainAxis {
  std::vector<int> Sizes;
  int Fixed = 0, First = 0, Extent = 0, Line = 0;
  int Count() const { return int(Sizes.size()); }
  Int64 Span(int I) const { return Int64(Sizes[size_t(I)]) + Line; }
  Int64 FixedExtent() const {
    Int64 pos = 0;
    for (int i = 0; i < Fixed && pos < Extent; ++i) pos += Span(i);
    return pos;
  }
  int Start(int I) const {
    if (I < 0 || I >= Count()) return -1;
    Int64 pos = 0;
    if (I < Fixed) {
      for (int i = 0; i < I && pos < Extent; ++i) pos += Span(i);
    } else {
      if (I < First) return -1;
      pos = FixedExtent();
      for (int i = First; i < I && pos < Extent; ++i) pos += Span(i);
    }
    return pos < Extent ? int(pos) : -1;
  }
  int At(int P) const {
    if (P < 0 || P >= Extent) return -1;
    Int64 pos = 0;
    for (int i = 0; i < Fixed; ++i)
      if (P < (pos += Span(i))) return i;
    for (int i = First; i < Count(); ++i)
      if (P < (pos += Span(i))) return i;
    return -1;
  }
  int FullyShown() const {
    Int64 pos = FixedExtent();
    int n = 0;
    for (int i = First; i < Count() && (pos += Span(i)) <= Extent; ++i) ++n;
    return n;
  }
  // The first index to show so that I is whole in view (or first when it is larger).
  int FirstFor(int I) const {
    if (I < Fixed) return First;
    if (I < First) return I;
    const Int64 avail = Int64(Extent) - FixedExtent();
    Int64 pos = 0;
    int i = First;
    for (; i <= I && pos <= avail; ++i) pos += Span(i);
    if (i > I && pos <= avail) return First;
    Int64 used = Span(I);
    int j = I;
    for (; j - 1 >= Fixed && used + Span(j - 1) <= avail; --j) used += Span(j - 1);
    return j;
  }
  int MaxFirst() const {
    const Int64 avail = Int64(Extent) - FixedExtent();
    Int64 used = 0;
    int i = Count() - 1;
    for (; i >= Fixed && used + Span(i) <= avail; --i) used += Span(i);
    return std::clamp(i + 1, Fixed, std::max(Fixed, Count() - 1));
  }
};

TPlainAxis PlainCols(const TDrawGrid* G) {
  TPlainAxis a;
  for (int i = 0; i < G->ColCount(); ++i) a.Sizes.push_back(G->ColWidths(i));
  a.Fixed = G->FixedCols();
  a.First = G->LeftCol();
  a.Extent = G->ClientWidth();
  a.Line = G->GridLineWidth();
  return a;
}

TPlainAxis PlainRows(const TDrawGrid* G) {
  TPlainAxis a;
  for (int i = 0; i < G->RowCount(); ++i) a.Sizes.push_back(G->RowHeights(i));
  a.Fixed = G->FixedRows();
  a.First = G->TopRow();
  a.Extent = G->ClientHeight();
  a.Line = G->GridLineWidth();
  return a;
}
} // namespace

// Cells of every size, runs of cells of no size among them, with and without lines: hit tests,
// cell rectangles, the cells shown whole and the scroll limits agree with a walk over the cells.
TEST_F(DrawGridTest, PositionsAgreeWithAWalkOverTheCells) {
  const struct {
    const char* Name;
    std::vector<int> Sizes; // columns and rows alike
    int Line, Fixed;
  } cases[] = {
      {"plain", {40, 60, 12, 80, 25, 48, 33, 9, 57, 41}, 1, 1},
      {"runs of no size", {0, 0, 45, 0, 0, 0, 72, 0, 90, 0, 0, 44, 0, 0, 0, 0, 86, 0}, 0, 3},
      {"runs of no size with lines", {0, 0, 45, 0, 0, 0, 72, 0, 90, 0, 0, 44, 0, 86}, 2, 2},
      {"fixed cells of no size", {0, 0, 0, 0, 0, 0, 40, 0, 50, 60, 0, 0, 70}, 0, 6},
      {"nothing after the fixed cells", {10, 10, 0, 0, 0, 0}, 0, 2},
      {"no fixed cells", {0, 35, 0, 0, 45, 0, 55, 5, 0, 65}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int n = int(c.Sizes.size());
    G->SetFixedCols(0);
    G->SetFixedRows(0);
    G->SetColCount(n);
    G->SetRowCount(n);
    G->SetGridLineWidth(c.Line);
    for (int i = 0; i < n; ++i) {
      G->SetColWidths(i, c.Sizes[size_t(i)]);
      G->SetRowHeights(n - 1 - i, c.Sizes[size_t(i)]); // the rows the other way round
    }
    G->SetFixedCols(c.Fixed);
    G->SetFixedRows(c.Fixed);
    for (int first = c.Fixed; first < n; ++first) {
      SCOPED_TRACE("first " + std::to_string(first));
      G->SetLeftCol(first);
      G->SetTopRow(first);
      const TPlainAxis cols = PlainCols(G), rows = PlainRows(G);
      ASSERT_EQ(G->LeftCol(), std::min(first, cols.MaxFirst()));
      ASSERT_EQ(G->TopRow(), std::min(first, rows.MaxFirst()));
      for (int x = -2; x <= cols.Extent + 2; ++x) {
        const int y = rows.Extent / 2;
        const TGridCoord want = cols.At(x) < 0 || rows.At(y) < 0
                                    ? TGridCoord{-1, -1}
                                    : TGridCoord{cols.At(x), rows.At(y)};
        ASSERT_EQ(G->MouseCoord(x, y), want) << "x " << x;
      }
      for (int y = -2; y <= rows.Extent + 2; ++y) {
        const int x = cols.Extent / 3;
        const TGridCoord want = cols.At(x) < 0 || rows.At(y) < 0
                                    ? TGridCoord{-1, -1}
                                    : TGridCoord{cols.At(x), rows.At(y)};
        ASSERT_EQ(G->MouseCoord(x, y), want) << "y " << y;
      }
      for (int i = 0; i < n; ++i) {
        const int x = cols.Start(i), y = rows.Start(i);
        const TRect want = x < 0 || y < 0
                               ? TRect()
                               : TRect(x, y, std::min(x + cols.Sizes[size_t(i)], cols.Extent),
                                       std::min(y + rows.Sizes[size_t(i)], rows.Extent));
        ASSERT_EQ(G->CellRect(i, i), want) << "cell " << i;
      }
      EXPECT_EQ(G->VisibleColCount(), cols.FullyShown());
      EXPECT_EQ(G->VisibleRowCount(), rows.FullyShown());
    }
    // Moving the current cell scrolls it into view as the walk would.
    for (int i : {n - 1, c.Fixed, n / 2, n - 1, c.Fixed + 1}) {
      if (i < c.Fixed || i >= n) continue;
      SCOPED_TRACE("current " + std::to_string(i));
      const TPlainAxis cols = PlainCols(G), rows = PlainRows(G);
      G->SetCol(i);
      G->SetRow(i);
      EXPECT_EQ(G->LeftCol(),
                std::clamp(cols.FirstFor(i), c.Fixed, std::max(c.Fixed, cols.MaxFirst())));
      EXPECT_EQ(G->TopRow(),
                std::clamp(rows.FirstFor(i), c.Fixed, std::max(c.Fixed, rows.MaxFirst())));
    }
  }
}

// A million rows, all but one fixed, and as many columns, none of them of any size: a hit test, a
// paint and a move of the current cell cost the logarithm of the count, never a walk over it.
TEST_F(DrawGridTest, CellsOfNoSizeCostNothingToPassOver) {
  G->SetGridLineWidth(0);
  G->SetColCount(MaxGridCount);
  G->SetRowCount(MaxGridCount);
  G->SetDefaultColWidth(0);
  G->SetDefaultRowHeight(0);
  G->SetFixedCols(MaxGridCount - 1);
  G->SetFixedRows(MaxGridCount - 1);
  EXPECT_EQ(G->MouseCoord(10, 10), (TGridCoord{-1, -1})) << "no cell has any size";
  // Sizes of their own: one column and one row in the middle, and the last ones.
  G->SetColWidths(500000, 40);
  G->SetRowHeights(500000, 20);
  G->SetColWidths(MaxGridCount - 1, 50);
  G->SetRowHeights(MaxGridCount - 1, 30);
  const Int64 before = G->ColSpans().Steps() + G->RowSpans().Steps();
  const struct {
    int X, Y;
    TGridCoord Cell;
  } hits[] = {{0, 0, {500000, 500000}},
              {39, 19, {500000, 500000}},
              {40, 20, {MaxGridCount - 1, MaxGridCount - 1}},
              {89, 49, {MaxGridCount - 1, MaxGridCount - 1}},
              {90, 10, {-1, -1}}};
  for (const auto& h : hits) EXPECT_EQ(G->MouseCoord(h.X, h.Y), h.Cell) << h.X << "," << h.Y;
  const Int64 perHit = (G->ColSpans().Steps() + G->RowSpans().Steps() - before) / 5;
  EXPECT_LE(perHit, 4 * 2 * 21) << "a few climbs of a tree of 2^20 cells, both axes";
  EXPECT_EQ(G->CellRect(500000, MaxGridCount - 1), TRect(0, 20, 40, 50));
  EXPECT_EQ(G->VisibleRowCount(), 1);

  TStateRecorder rec;
  G->SetOnDrawCell(MakeEvent<&TStateRecorder::Draw>(&rec));
  const Int64 beforePaint = G->ColSpans().Steps() + G->RowSpans().Steps();
  G->Repaint();
  EXPECT_EQ(rec.Cells.size(), 4u) << "only the cells with a size are drawn";
  EXPECT_EQ(rec.Cells.count({500000, 500000}), 1u);
  EXPECT_LE(G->ColSpans().Steps() + G->RowSpans().Steps() - beforePaint, 2000);
}
