// The table view's painting: the order of the parts, every grid line in one multi-polyline call
// drawn before the background, every pixel of the site painted once, scrolling by moving
// pixels (only the row that came into view repainted) unless a bitmap lies under the rows,
// preview heights and the cells below a preview on top, the custom-draw events of the item
// and the view, and the plain text cells of a row filled together ahead of their texts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "grid/views/cxGridTableViewIndicator.h"
#include "grid/views/cxGridTableViewPainters.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

class TablePaintTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void MakeView(int ARows, int AColumns, int AWidth = 50) {
    View = NewTextTableView(AColumns, AWidth, ARows, [](int r, int c) {
      return "r" + std::to_string(r) + "c" + std::to_string(c);
    });
  }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridRowsViewInfo* Rows() { return Layout()->RowsViewInfo(); }
  TcxGridDataRowViewInfo* Row(int APosition) {
    return static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(APosition));
  }
  HWND SiteHandle() { return View->GetSite()->Handle(); }
  std::vector<TGdiCall> RecordPaint() { return RecordViewPaint(View); }
  static std::vector<size_t> IndicesOf(const std::vector<TGdiCall>& ACalls, const char* AName) {
    std::vector<size_t> result;
    for (size_t i = 0; i < ACalls.size(); ++i)
      if (ACalls[i].Name == AName) result.push_back(i);
    return result;
  }
  std::vector<uint32_t> SitePixels() {
    int w = 0, h = 0;
    return WindowPixels(SiteHandle(), &w, &h);
  }
};

bool Inside(const TRect& R, const TGdiCall& ACall) {
  return ACall.Args.size() >= 4 && ACall.Args[0] >= R.Left && ACall.Args[1] >= R.Top &&
         ACall.Args[2] <= R.Right && ACall.Args[3] <= R.Bottom;
}

} // namespace

// The parts first (group-by box, header, footer), then the rows, then every cell border in one
// PolyPolyline in the grid line colour, then the background: the lines reach the screen.
TEST_F(TablePaintTest, PartsThenRowsThenOneMultiPolylineBeforeTheBackground) {
  MakeView(30, 5);
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGridLineColor(TColor(RGB(200, 0, 0)));
  ShowForm();
  const std::vector<TGdiCall> calls = RecordPaint();
  const std::vector<size_t> lines = IndicesOf(calls, "PolyPolyline");
  ASSERT_EQ(lines.size(), 1u);
  const TGdiCall& poly = calls[lines[0]];
  EXPECT_EQ(poly.Color, COLORREF(RGB(200, 0, 0)));
  // Each laid-out row: five right borders and five bottom borders, two points each.
  const int rows = Rows()->Count();
  ASSERT_GT(rows, 3);
  ASSERT_EQ(poly.Args[0], rows * 10);
  // The first fills are the parts' in their order; rows come after every part.
  const TRect groupBox = Layout()->GroupByBoxViewInfo()->Bounds;
  const TRect header = Layout()->HeaderViewInfo()->Bounds;
  const TRect footer = Layout()->FooterViewInfo()->Bounds;
  const TRect rowsArea = Rows()->RowsAreaBounds;
  std::vector<std::string> order;
  for (size_t i = 0; i < lines[0]; ++i) {
    if (calls[i].Name != "FillRect") continue;
    const char* part = Inside(groupBox, calls[i]) ? "groupbox"
                       : Inside(header, calls[i]) ? "header"
                       : Inside(footer, calls[i]) ? "footer"
                       : calls[i].Args[1] >= rowsArea.Top && calls[i].Args[1] < rowsArea.Bottom
                           ? "rows"
                           : "other";
    if (order.empty() || order.back() != part) order.push_back(part);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"groupbox", "header", "footer", "rows"}));
  // The background is filled after the lines, and the lines are on the screen.
  const std::vector<size_t> fills = IndicesOf(calls, "FillRect");
  ASSERT_FALSE(fills.empty());
  EXPECT_GT(fills.back(), lines[0]);
  Pump();
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(SiteHandle(), &w, &h);
  const TRect cell = Row(1)->Cells(2)->Bounds;
  EXPECT_EQ(px.at(size_t(cell.Top + 3) * w + cell.Right - 1), 0xFFC80000u);
  EXPECT_EQ(px.at(size_t(cell.Bottom - 1) * w + cell.Left + 3), 0xFFC80000u);
}

// Every pixel of the rows, the header strip and the indicator strip is covered once by the
// cells' fills, the frames and the grid lines, and the background fill comes last, clipped to
// what nothing covered.
TEST_F(TablePaintTest, EveryPixelOfTheRowsIsPaintedOnce) {
  struct Case {
    TcxGridLines Lines;
    int Separator;
    bool Indicator;
  };
  const Case cases[] = {
      {glBoth, 0, true}, {glNone, 0, false}, {glVertical, 0, true}, {glHorizontal, 2, true}};
  MakeView(6, 4, 40);
  // The filter buttons lie over the header cells.
  for (int c = 0; c < View->ColumnCount(); ++c) View->Columns(c)->SetSortOrder(soAscending);
  ShowForm();
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.Lines));
    View->OptionsView()->SetGridLines(k.Lines);
    View->OptionsView()->SetRowSeparatorWidth(k.Separator);
    View->OptionsView()->SetIndicator(k.Indicator);
    View->LayOutInSite();
    Pump();
    const std::vector<TGdiCall> calls = RecordPaint();
    const TRect client = Layout()->ClientBounds;
    std::vector<int> hits(size_t(client.Right * client.Bottom), 0);
    const std::vector<size_t> fills = IndicesOf(calls, "FillRect");
    ASSERT_FALSE(fills.empty());
    // The last fill is the background, over the whole client area inside its clip.
    EXPECT_EQ(calls[fills.back()].Args,
              (std::vector<int>{client.Left, client.Top, client.Right, client.Bottom}));
    auto hit = [&](int x, int y) {
      if (x >= 0 && y >= 0 && x < client.Right && y < client.Bottom)
        ++hits[size_t(y * client.Right + x)];
    };
    for (size_t i = 0; i + 1 < fills.size(); ++i) {
      const std::vector<int>& a = calls[fills[i]].Args;
      for (int y = a[1]; y < a[3]; ++y)
        for (int x = a[0]; x < a[2]; ++x) hit(x, y);
    }
    for (size_t i : IndicesOf(calls, "PolyPolyline")) {
      const std::vector<int>& a = calls[i].Args;
      for (int l = 0, p = 1; l < a[0]; ++l, p += 5) {
        ASSERT_EQ(a[size_t(p)], 2);
        const int x1 = a[size_t(p + 1)], y1 = a[size_t(p + 2)], x2 = a[size_t(p + 3)],
                  y2 = a[size_t(p + 4)];
        if (y1 == y2) {
          for (int x = x1; x < x2; ++x) hit(x, y1);
        } else {
          for (int y = y1; y < y2; ++y) hit(x1, y);
        }
      }
    }
    TRect rowsCovered = Row(0)->Bounds;
    rowsCovered.Bottom = Rows()->Items(Rows()->Count() - 1)->Bounds.Bottom;
    // The rows, the strips above them and the indicator once; the rest is left to the
    // background.
    const TRect header = Layout()->HeaderViewInfo()->Bounds;
    const TRect groupBox = Layout()->GroupByBoxViewInfo()->Bounds;
    const TRect indicator = k.Indicator ? Layout()->IndicatorViewInfo()->Bounds : TRect();
    EXPECT_EQ(indicator.IsEmpty(), !k.Indicator);
    for (int y = 0; y < client.Bottom; ++y)
      for (int x = 0; x < client.Right; ++x) {
        const TPoint p(x, y);
        const int expected = PtInRect(rowsCovered, p) || PtInRect(header, p) ||
                                     PtInRect(groupBox, p) || PtInRect(indicator, p)
                                 ? 1
                                 : 0;
        ASSERT_EQ(hits[size_t(y * client.Right + x)], expected) << x << "," << y;
      }
  }
}

struct TOffsetCase {
  const char* Name;
  int Bitmap; // -1 none, else the background bitmap index filled
  bool Vertical, Horizontal;
};

TEST_F(TablePaintTest, CanOffsetOnlyWithoutBitmapsUnderTheMovingParts) {
  MakeView(10, 3);
  ShowForm();
  auto* painter = static_cast<TcxGridTablePainter*>(View->Painter());
  const TOffsetCase cases[] = {
      {"none", -1, true, true},
      {"view background", TcxCustomGridBackgroundBitmaps::bbBackground, false, false},
      {"content", TcxCustomGridTableBackgroundBitmaps::bbContent, false, false},
      {"footer", TcxGridTableBackgroundBitmaps::bbFooter, false, false},
      {"header", TcxGridTableBackgroundBitmaps::bbHeader, true, false},
  };
  for (const TOffsetCase& k : cases) {
    SCOPED_TRACE(k.Name);
    std::unique_ptr<TBitmap> empty = std::make_unique<TBitmap>();
    for (int i : {0, 1, 3, 4}) View->BackgroundBitmaps()->SetValue(i, empty.get());
    if (k.Bitmap >= 0) {
      auto bitmap = std::make_unique<TBitmap>();
      bitmap->SetWidth(4);
      bitmap->SetHeight(4);
      View->BackgroundBitmaps()->SetValue(k.Bitmap, bitmap.get());
    }
    EXPECT_EQ(painter->CanOffset(-20, 0, 0), k.Vertical);
    EXPECT_EQ(painter->CanOffset(0, -10, 0), k.Horizontal);
  }
}

// A scroll by one row moves the other rows' pixels: the update region is the strip of the new
// row, and the result equals a full repaint. With a content bitmap the whole view repaints.
TEST_F(TablePaintTest, ScrollingOneRowRepaintsOnlyTheRowThatCameIntoView) {
  MakeView(40, 3);
  ShowForm();
  TcxCustomGridTableController* c = View->TableController();
  c->FocusRecordByIndex(0, false);
  Pump();
  const int rowHeight = Row(0)->Bounds.Height();
  const TRect area = Layout()->GetVertScrollingBounds();
  c->SetTopRecordIndex(1);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetUpdateRgn(SiteHandle(), update, false);
  TRect box;
  GetRgnBox(update, &box);
  ASSERT_EQ(kind, SIMPLEREGION);
  DeleteObject(update);
  EXPECT_EQ(box, TRect(area.Left, area.Bottom - rowHeight, area.Right, area.Bottom));
  Pump();
  const std::vector<uint32_t> scrolled = SitePixels();
  View->GetSite()->Invalidate();
  Pump();
  const std::vector<uint32_t> repainted = SitePixels();
  ASSERT_EQ(repainted.size(), scrolled.size());
  int w = 0, h = 0;
  WindowPixels(SiteHandle(), &w, &h);
  for (size_t i = 0; i < scrolled.size(); ++i)
    ASSERT_EQ(scrolled[i], repainted[i]) << "at " << i % size_t(w) << "," << i / size_t(w);
  // Scrolling back the other way: the strip at the top.
  c->SetTopRecordIndex(0);
  update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(SiteHandle(), update, false);
  GetRgnBox(update, &box);
  DeleteObject(update);
  // The focused row came back into view and is repainted with it: it is that strip.
  EXPECT_EQ(box, TRect(area.Left, area.Top, area.Right, area.Top + rowHeight));
  Pump();
  // A content bitmap: every scroll repaints the whole view.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetWidth(4);
  bitmap->SetHeight(4);
  View->BackgroundBitmaps()->SetContent(bitmap.get());
  Pump();
  ValidateRect(SiteHandle(), nullptr);
  c->SetTopRecordIndex(3);
  update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(SiteHandle(), update, false);
  GetRgnBox(update, &box);
  DeleteObject(update);
  TRect client;
  GetClientRect(SiteHandle(), &client);
  EXPECT_EQ(box, client);
}

// A paint of a part of the rows paints there what the whole view's paint does: every row the
// part meets, by a line of pixels too, and nothing of the others (each case scribbles over its
// part first, and the scribble must go).
TEST_F(TablePaintTest, APartOfTheRowsRepaintedIsWhatTheWholePaintShows) {
  MakeView(40, 3);
  ShowForm();
  View->TableController()->FocusRecordByIndex(2, false);
  Pump();
  View->GetSite()->Invalidate();
  Pump();
  const std::vector<uint32_t> whole = SitePixels();
  ASSERT_GT(Rows()->Count(), 5);
  const TRect r2 = Row(2)->Bounds, r3 = Row(3)->Bounds, last = Row(Rows()->Count() - 1)->Bounds;
  const struct {
    const char* Name;
    TRect R;
  } cases[] = {
      {"a row's last line of pixels", TRect(r3.Left, r3.Bottom - 1, r3.Right, r3.Bottom)},
      {"a row's first line of pixels", TRect(r3.Left, r3.Top, r3.Right, r3.Top + 1)},
      {"across two rows, the focused one above",
       TRect(r2.Left + 7, r2.Bottom - 2, r2.Left + 60, r3.Top + 2)},
      {"a pixel at the last row's corner",
       TRect(last.Right - 1, last.Top, last.Right, last.Top + 1)},
      {"three rows' middle", TRect(r2.Left + 20, r2.Top + 3, r2.Left + 90, r3.Bottom + 5)},
  };
  int w = 0, h = 0;
  WindowPixels(SiteHandle(), &w, &h);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(c.R.IsEmpty());
    HDC dc = GetDC(SiteHandle());
    HBRUSH scribble = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &c.R, scribble);
    DeleteObject(scribble);
    ReleaseDC(SiteHandle(), dc);
    InvalidateRect(SiteHandle(), &c.R, false);
    UpdateWindow(SiteHandle());
    const std::vector<uint32_t> part = SitePixels();
    ASSERT_EQ(part.size(), whole.size());
    for (size_t i = 0; i < part.size(); ++i)
      ASSERT_EQ(part[i], whole[i]) << "at " << i % size_t(w) << "," << i / size_t(w);
  }
}

struct TPreviewCase {
  const char* Name;
  bool AutoHeight;
  int MaxLineCount;
  const char* Text;
  TcxGridLines Lines;
  int ExpectedLines; // -1: no preview height
};

// The preview's height: lines of the font plus 4, plus a horizontal grid line when drawn; with
// automatic height the text's lines up to MaxLineCount; an empty text takes no room.
TEST_F(TablePaintTest, PreviewHeights) {
  const TPreviewCase cases[] = {
      {"fixed three lines", false, 3, "x", glBoth, 3},
      {"fixed, vertical lines", false, 2, "", glVertical, 2},
      {"automatic one line", true, 3, "short", glBoth, 1},
      {"automatic limited", true, 2,
       "a b c d e f g h i j k l m n o p q r s t u v w x y z "
       "a b c d e f g h i j k l m n o p q r s t u v w x y z",
       glHorizontal, 2},
      {"automatic empty", true, 3, "", glBoth, -1},
  };
  MakeView(3, 2, 60);
  TcxGridColumn* preview = View->CreateColumn();
  preview->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
  preview->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  View->Preview()->SetColumn(preview);
  View->Preview()->SetVisible(true);
  ShowForm();
  const int line = Layout()->GetFontHeight(View->GetSite()->Font());
  for (const TPreviewCase& k : cases) {
    SCOPED_TRACE(k.Name);
    View->DataController()->SetValue(0, preview->Index(), Variant(AnsiString(k.Text)));
    View->OptionsView()->SetGridLines(k.Lines);
    View->Preview()->SetAutoHeight(k.AutoHeight);
    View->Preview()->SetMaxLineCount(k.MaxLineCount);
    View->LayOutInSite();
    Pump();
    const int gridLine = k.Lines == glBoth || k.Lines == glHorizontal ? 1 : 0;
    const int expected = k.ExpectedLines < 0 ? 0 : k.ExpectedLines * line + 4 + gridLine;
    TcxGridDataRowViewInfo* row = Row(0);
    ASSERT_NE(row->PreviewViewInfo(), nullptr);
    EXPECT_EQ(row->PreviewViewInfo()->Bounds.Height(), expected);
    EXPECT_EQ(row->Bounds.Height(), Rows()->RowHeight + expected);
    // The preview lies below the cells.
    EXPECT_EQ(row->PreviewViewInfo()->Bounds.Top, row->CellsAreaBounds.Bottom);
    EXPECT_EQ(row->Cells(0)->Bounds.Top, row->Bounds.Top);
  }
  // On top, the cells start below it.
  View->Preview()->SetPlace(ppTop);
  View->Preview()->SetAutoHeight(false);
  View->Preview()->SetMaxLineCount(3);
  View->OptionsView()->SetGridLines(glBoth);
  View->LayOutInSite();
  Pump();
  TcxGridDataRowViewInfo* row = Row(1);
  EXPECT_EQ(row->PreviewViewInfo()->Bounds.Top, row->Bounds.Top);
  EXPECT_EQ(row->Cells(1)->Bounds.Top, row->Bounds.Top + 3 * line + 5);
  EXPECT_EQ(row->Cells(1)->Bounds.Bottom, row->Bounds.Bottom);
  // The hit test finds the preview.
  const TPoint p(row->PreviewViewInfo()->Bounds.Left + 30, row->PreviewViewInfo()->Bounds.Top + 3);
  TcxCustomGridHitTest* h = Layout()->GetHitTest(p);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetHitTestCode(), 231);
}

// The item's handler runs first and may stop the view's; a handler that only changes the
// canvas brush changes the painted background of that cell.
TEST_F(TablePaintTest, CustomDrawCellReachesTheItemThenTheView) {
  MakeView(5, 3);
  std::vector<std::string> calls;
  TcxGridColumn* second = View->Columns(1);
  using TDraw =
      TLambdaEvent<void(TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&)>;
  TDraw itemDraw([&](TcxCustomGridTableView*, TcxCanvas* ACanvas,
                     TcxGridTableDataCellViewInfo* ACell, bool& ADone) {
    calls.push_back("item " + std::to_string(ACell->GridRecord()->Index()));
    if (ACell->GridRecord()->Index() == 2) ACanvas->SetBrushColor(TColor(RGB(0, 160, 0)));
    ADone = ACell->GridRecord()->Index() == 1;
  });
  TDraw viewDraw(
      [&](TcxCustomGridTableView* Sender, TcxCanvas*, TcxGridTableDataCellViewInfo* ACell, bool&) {
        EXPECT_EQ(Sender, View);
        calls.push_back("view " + std::to_string(ACell->GridRecord()->Index()) + "." +
                        std::to_string(ACell->Item()->Index()));
      });
  second->SetOnCustomDrawCell(itemDraw.Event());
  View->SetOnCustomDrawCell(viewDraw.Event());
  ShowForm();
  calls.clear();
  RecordPaint();
  Pump();
  const std::vector<std::string> firstRows(calls.begin(), calls.begin() + 9);
  EXPECT_EQ(firstRows,
            (std::vector<std::string>{"view 0.0", "item 0", "view 0.1", "view 0.2", "view 1.0",
                                      "item 1", "view 1.2", "view 2.0", "item 2"}));
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(SiteHandle(), &w, &h);
  const TRect green = Row(2)->Cells(1)->Bounds;
  const TRect plain = Row(3)->Cells(1)->Bounds;
  EXPECT_EQ(px.at(size_t(green.Top + 2) * w + green.Right - 4), 0xFF00A000u);
  EXPECT_NE(px.at(size_t(plain.Top + 2) * w + plain.Right - 4), 0xFF00A000u);
}

// Without columns each data row shows its cells area as one empty cell across the content; it
// draws its own borders, so no lines are gathered.
TEST_F(TablePaintTest, WithoutColumnsTheCellsAreaFillsEachRow) {
  MakeView(4, 0);
  // The rows span the client area only with automatic column widths.
  View->OptionsView()->SetColumnAutoWidth(true);
  ShowForm();
  TcxGridDataRowViewInfo* row = Row(1);
  TcxGridDataRowCellsAreaViewInfo* area = row->CellsAreaViewInfo();
  ASSERT_TRUE(area->GetVisible());
  EXPECT_EQ(area->Bounds, row->CellsAreaBounds);
  EXPECT_EQ(area->Bounds.Width(), row->GetContentWidth());
  EXPECT_EQ(area->Bounds.Width(), Layout()->ClientBounds.Width());
  const std::vector<TGdiCall> calls = RecordPaint();
  EXPECT_TRUE(IndicesOf(calls, "PolyPolyline").empty());
  // Its content and its right and bottom borders, in the grid line colour.
  const TRect r = area->Bounds;
  int borders = 0;
  for (size_t i : IndicesOf(calls, "FillRect"))
    if (calls[i].Args == std::vector<int>{r.Right - 1, r.Top, r.Right, r.Bottom} ||
        calls[i].Args == std::vector<int>{r.Left, r.Bottom - 1, r.Right - 1, r.Bottom}) {
      EXPECT_EQ(calls[i].Color, ColorToRGB(Layout()->GetGridLineColor()));
      ++borders;
    }
  EXPECT_EQ(borders, 2);
}

// With InvertSelect the focus rectangle surrounds the focused record, drawn after its cells
// (drawn first, they would paint it over); without it the focused cell is drawn selected and
// gets none.
TEST_F(TablePaintTest, TheFocusRectangleLiesOverTheFocusedRecord) {
  MakeView(6, 3);
  ShowForm();
  View->GetSite()->SetFocus();
  View->TableController()->FocusRecordByIndex(2, false);
  View->Columns(1)->SetFocused(true);
  Pump();
  std::vector<TGdiCall> calls = RecordPaint();
  std::vector<size_t> rects = IndicesOf(calls, "DrawFocusRect");
  ASSERT_EQ(rects.size(), 1u);
  const TRect focus = Row(2)->GetFocusRectBounds();
  EXPECT_EQ(calls[rects[0]].Args,
            (std::vector<int>{focus.Left, focus.Top, focus.Right, focus.Bottom}));
  const TRect last = Row(2)->Cells(2)->Bounds;
  size_t lastCellFill = 0;
  for (size_t i : IndicesOf(calls, "FillRect"))
    if (calls[i].Args[0] == last.Left && calls[i].Args[1] == last.Top) lastCellFill = i;
  EXPECT_GT(rects[0], lastCellFill);
  // The focused cell keeps the content colours; the others of the row are selected.
  EXPECT_EQ(Row(2)->Cells(1)->Params.Color, clWindow);
  EXPECT_EQ(Row(2)->Cells(0)->Params.Color, clHighlight);
  View->OptionsSelection()->SetInvertSelect(false);
  Pump();
  calls = RecordPaint();
  EXPECT_TRUE(IndicesOf(calls, "DrawFocusRect").empty());
  EXPECT_EQ(Row(2)->Cells(1)->Params.Color, clHighlight);
  EXPECT_EQ(Row(2)->Cells(0)->Params.Color, clWindow);
}

// A row's plain text cells of one colour are filled by one call ahead of their texts; the page
// they make is the one every cell paints alone, which a view handler that draws nothing brings
// about (a cell with a handler takes the general path). Among them: a cell of a handler that
// changes its colour, a column of a style of its own, the focused cell and its selected row.
TEST_F(TablePaintTest, PlainCellsFilledAheadPaintThePixelsOfCellsPaintedAlone) {
  // All seven columns inside the grid's 300 pixels.
  MakeView(8, 7, 36);
  TcxStyleRepository repository(nullptr);
  auto* yellow = static_cast<TcxStyle*>(repository.NewItem(TcxStyle::StaticClass()));
  yellow->SetColor(TColor(RGB(255, 255, 0)));
  View->Columns(4)->Styles()->SetContent(yellow);
  using TDraw =
      TLambdaEvent<void(TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&)>;
  TDraw recolour(
      [](TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* ACell, bool&) {
        if (ACell->GridRecord()->Index() % 2) ACanvas->SetBrushColor(TColor(RGB(0, 160, 0)));
      });
  View->Columns(2)->SetOnCustomDrawCell(recolour.Event());
  ShowForm();
  View->GetSite()->SetFocus();
  View->TableController()->FocusRecordByIndex(2, false);
  View->Columns(5)->SetFocused(true);
  Pump();
  // Whether the fill of cell C of row P comes before the text of the cell left of it.
  auto filledAhead = [&](const std::vector<TGdiCall>& ACalls, int APosition, int AColumn) {
    const TRect r = Row(APosition)->Cells(AColumn)->Bounds;
    size_t fill = ACalls.size(), left = ACalls.size();
    const TRect l = Row(APosition)->Cells(AColumn - 1)->Bounds;
    for (size_t i : IndicesOf(ACalls, "FillRect")) {
      if (ACalls[i].Args[0] == l.Left && ACalls[i].Args[1] == l.Top) left = i;
      if (ACalls[i].Args[0] == r.Left && ACalls[i].Args[1] == r.Top) fill = i;
    }
    EXPECT_LT(left, fill);
    for (size_t i : IndicesOf(ACalls, "TextOut"))
      if (i > left && i < fill) return false;
    return fill < ACalls.size();
  };
  std::vector<TGdiCall> calls = RecordPaint();
  Pump();
  const std::vector<uint32_t> together = SitePixels();
  // Runs of two in the plain rows and in the selected one; the focused cell starts no run.
  for (int p : {0, 2, 3}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(filledAhead(calls, p, 1));
    EXPECT_TRUE(filledAhead(calls, p, 6) == (p != 2));
  }
  EXPECT_FALSE(filledAhead(calls, 0, 3));
  EXPECT_FALSE(filledAhead(calls, 0, 5));
  TDraw nothing([](TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&) {});
  View->SetOnCustomDrawCell(nothing.Event());
  calls = RecordPaint();
  Pump();
  EXPECT_FALSE(filledAhead(calls, 0, 1));
  const std::vector<uint32_t> alone = SitePixels();
  ASSERT_EQ(together.size(), alone.size());
  EXPECT_TRUE(together == alone);
  // The handler's colour and the style's show.
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(SiteHandle(), &w, &h);
  const TRect green = Row(1)->Cells(2)->Bounds, styled = Row(0)->Cells(4)->Bounds;
  EXPECT_EQ(px.at(size_t(green.Top + 2) * w + green.Right - 4), 0xFF00A000u);
  EXPECT_EQ(px.at(size_t(styled.Top + 2) * w + styled.Right - 4), 0xFFFFFF00u);
}
