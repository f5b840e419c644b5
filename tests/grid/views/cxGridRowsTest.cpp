// The table view's layout: the strips stacked around the rows area with each of them on and off,
// row heights from the grid lines and the DataRowHeight option (never below one pixel), at
// least one fully visible row, recycling by whole records giving the layout of a full
// calculation, and the in-place editor's rectangle clipped to the data area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewGroupByBox.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// A column whose editor measures nothing: its default cell height is 0.
class TFlatColumn : public TcxGridColumn {
  DECLARE_CLASS(TFlatColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  int CalculateDefaultCellHeight(TcxCanvas*, TFont*) override { return 0; }
};
IMPLEMENT_CLASS_FACTORY(TFlatColumn, TcxGridColumn)

class TFlatTableView : public TcxGridTableView {
  DECLARE_CLASS(TFlatTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;

protected:
  TcxCustomGridTableItemClass GetItemClass() override {
    return TcxCustomGridTableItemClass::Of<TFlatColumn>();
  }
};
IMPLEMENT_CLASS_FACTORY(TFlatTableView, TcxGridTableView)

class RowsLayoutTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;

  void MakeView(TcxCustomGridViewClass AClass, int ARows, int AColumns = 2) {
    View = NewTextTableView(AClass, AColumns, 90, ARows,
                            [](int r, int) { return "r" + std::to_string(r); });
  }
  void SetUp() override { GridTest::SetUp(); }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  TcxGridRowsViewInfo* Rows() { return Layout()->RowsViewInfo(); }
  void Relayout() {
    View->LayOutInSite();
    Pump();
  }
  // Every row's and cell's rectangle, top to bottom.
  std::vector<std::string> Geometry() {
    std::vector<std::string> g;
    for (int i = 0; i < Rows()->Count(); ++i) {
      auto* row = Rows()->Items(i);
      const TRect& b = row->Bounds;
      std::string line = std::to_string(row->GridRecord()->Index()) + ": " +
                         std::to_string(b.Left) + "," + std::to_string(b.Top) + "-" +
                         std::to_string(b.Right) + "," + std::to_string(b.Bottom);
      if (auto* data = dynamic_cast<TcxGridDataRowViewInfo*>(row))
        for (int c = 0; c < data->CellCount(); ++c) {
          const TRect& cb = data->Cells(c)->Bounds;
          line += " [" + std::to_string(cb.Left) + "," + std::to_string(cb.Top) + "-" +
                  std::to_string(cb.Right) + "," + std::to_string(cb.Bottom) + "]";
        }
      g.push_back(line);
    }
    g.push_back("visible " + std::to_string(Rows()->VisibleCount));
    return g;
  }
};

struct TStripCase {
  bool GroupByBox, Header, Footer;
};

TEST_F(RowsLayoutTest, StripsStackAroundTheRowsAndGiveTheirRoomToTheRowsWhenOff) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 40);
  ShowForm();
  const TStripCase cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                              {false, false, true},  {true, true, false},  {true, true, true}};
  for (const TStripCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.GroupByBox) + std::to_string(c.Header) +
                 std::to_string(c.Footer));
    View->OptionsView()->SetGroupByBox(c.GroupByBox);
    View->OptionsView()->SetHeader(c.Header);
    View->OptionsView()->SetFooter(c.Footer);
    Relayout();
    const TRect client = Layout()->ClientBounds;
    const TRect groupBox = Layout()->GroupByBoxViewInfo()->Bounds;
    const TRect header = Layout()->HeaderViewInfo()->Bounds;
    const TRect footer = Layout()->FooterViewInfo()->Bounds;
    const TRect rows = Rows()->RowsAreaBounds;
    EXPECT_EQ(groupBox.Height() > 0, c.GroupByBox);
    EXPECT_EQ(header.Height() > 0, c.Header);
    EXPECT_EQ(footer.Height() > 0, c.Footer);
    // From top to bottom: group-by box, header, rows, footer, with no gap and no overlap.
    int top = client.Top;
    if (c.GroupByBox) {
      EXPECT_EQ(groupBox.Top, top);
      EXPECT_EQ(groupBox.Left, client.Left);
      EXPECT_EQ(groupBox.Right, client.Right); // spans the whole width
      top = groupBox.Bottom;
    }
    if (c.Header) {
      EXPECT_EQ(header.Top, top);
      EXPECT_EQ(header.Width(), 180); // the two columns
      top = header.Bottom;
    }
    EXPECT_EQ(rows.Top, top);
    EXPECT_EQ(rows.Bottom, c.Footer ? footer.Top : client.Bottom);
    if (c.Footer) {
      EXPECT_EQ(footer.Bottom, client.Bottom);
    }
    // The rows use exactly the room left.
    EXPECT_EQ(rows.Height(),
              client.Height() - groupBox.Height() - header.Height() - footer.Height());
    EXPECT_EQ(Rows()->VisibleCount, rows.Height() / Rows()->RowHeight);
  }
}

struct TRowHeightCase {
  const char* Name;
  TcxGridLines Lines;
  int DataRowHeight;
  int Extra; // pixels added to the tallest default cell height; -1: exactly DataRowHeight
};

TEST_F(RowsLayoutTest, RowHeightsFollowTheGridLinesAndTheOption) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 5);
  ShowForm();
  const int cell = AddCellTextMargin(Layout()->GetFontHeight(View->GetSite()->Font()));
  const TRowHeightCase cases[] = {
      {"both lines add the horizontal line", glBoth, 0, 1},
      {"horizontal lines add it", glHorizontal, 0, 1},
      {"vertical lines do not", glVertical, 0, 0},
      {"no lines do not", glNone, 0, 0},
      {"DataRowHeight is exact with both lines", glBoth, 25, -1},
      {"DataRowHeight is exact without lines", glNone, 25, -1},
  };
  for (const TRowHeightCase& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsView()->SetGridLines(c.Lines);
    View->OptionsView()->SetDataRowHeight(c.DataRowHeight);
    Relayout();
    const int expected = c.Extra < 0 ? c.DataRowHeight : cell + c.Extra;
    EXPECT_EQ(Rows()->DataRowHeight, expected);
    EXPECT_EQ(Rows()->Items(0)->Bounds.Height(), expected);
    EXPECT_EQ(Rows()->Items(1)->Bounds.Top, Rows()->Items(0)->Bounds.Bottom);
  }
  // A row separator adds its width under every row.
  View->OptionsView()->SetGridLines(glNone);
  View->OptionsView()->SetDataRowHeight(20);
  View->OptionsView()->SetRowSeparatorWidth(3);
  Relayout();
  EXPECT_EQ(Rows()->Items(0)->Bounds.Height(), 23);
  EXPECT_EQ(static_cast<TcxCustomGridRowViewInfo*>(Rows()->Items(0))->GetDataHeight(), 20);
}

TEST_F(RowsLayoutTest, AnEditorThatMeasuresNothingStillGivesRowsOfOnePixel) {
  MakeView(TcxCustomGridViewClass::Of<TFlatTableView>(), 400);
  View->OptionsView()->SetGridLines(glVertical);
  ShowForm();
  EXPECT_EQ(Rows()->DataRowHeight, 1);
  EXPECT_EQ(Rows()->Items(0)->Bounds.Height(), 1);
  // Rows per page divide by the row height: a finite count, as many as pixels.
  EXPECT_EQ(Layout()->RowsPerPage(),
            Layout()->ClientBounds.Height() - Layout()->GetNonRecordsAreaHeight(false));
  EXPECT_EQ(Rows()->VisibleCount, Rows()->RowsAreaBounds.Height());
}

TEST_F(RowsLayoutTest, AnAreaTooSmallForARowStillShowsOneFullyVisibleRow) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 10);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetHeader(false);
  View->OptionsView()->SetDataRowHeight(50);
  Grid->SetHeight(30);
  ShowForm();
  ASSERT_GT(Rows()->RowsAreaBounds.Height(), 0);
  ASSERT_LT(Rows()->RowsAreaBounds.Height(), 50);
  EXPECT_EQ(Rows()->Count(), 1);
  EXPECT_EQ(Rows()->VisibleCount, 1);
  // A last row that only partly fits is laid out but not counted.
  Grid->SetHeight(120);
  Relayout();
  EXPECT_EQ(Rows()->VisibleCount, Rows()->RowsAreaBounds.Height() / 50);
  EXPECT_EQ(Rows()->Count(), Rows()->VisibleCount + 1);
}

TEST_F(RowsLayoutTest, ScrollingByRecordsRecyclesRowsIntoTheLayoutOfAFullCalculation) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 60);
  ShowForm();
  TcxCustomGridTableController* c = View->TableController();
  const int page = Rows()->VisibleCount;
  ASSERT_GT(page, 4);
  for (const int step : {1, 3, -2, page - 1, -(page - 1), 1}) {
    SCOPED_TRACE(step);
    const int createdBefore = Rows()->CreatedCount();
    c->SetTopRecordIndex(c->TopRecordIndex() + step);
    const std::vector<std::string> shifted = Geometry();
    // Only the rows that came into view were made.
    EXPECT_EQ(Rows()->CreatedCount() - createdBefore, std::abs(step));
    Relayout();
    EXPECT_EQ(Geometry(), shifted);
  }
  // A shift by more records than are laid out is a full calculation.
  const int createdBefore = Rows()->CreatedCount();
  c->SetTopRecordIndex(c->TopRecordIndex() + Rows()->Count() + 2);
  Pump();
  EXPECT_EQ(Rows()->CreatedCount() - createdBefore, Rows()->Count());
}

TEST_F(RowsLayoutTest, TheEditorTakesTheCellLessOnePixelClippedToTheDataArea) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 5);
  View->TableController(); // the columns: 90 and then one wider than the site
  static_cast<TcxGridColumn*>(View->Items(1))->SetWidth(600);
  ShowForm();
  View->GetSite()->SetFocus();
  Pump();
  TcxGridColumn* wide = static_cast<TcxGridColumn*>(View->Items(1));
  View->TableController()->FocusRecordByIndex(1, false);
  wide->SetFocused(true);
  wide->SetEditing(true);
  Pump();
  TcxCustomEdit* edit = View->TableController()->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  TcxGridTableDataCellViewInfo* cell = wide->FocusedCellViewInfo();
  ASSERT_NE(cell, nullptr);
  const TRect data = Layout()->GetDataAreaBounds();
  ASSERT_GT(cell->Bounds.Right, data.Right); // the cell reaches past the site
  const TRect r = cell->GetEditBounds();
  EXPECT_EQ(r.Left, cell->GetContentBounds().Left + 1);
  EXPECT_EQ(r.Top, cell->GetContentBounds().Top + 1);
  EXPECT_EQ(r.Right, data.Right);
  // The editor lies there, on the grid control, in the site's coordinates.
  const TPoint editInSite = View->GetSite()->ScreenToClient(
      edit->Parent()->ClientToScreen(TPoint(edit->Left(), edit->Top())));
  EXPECT_EQ(editInSite, TPoint(r.Left, r.Top));
  EXPECT_EQ(edit->Width(), r.Width());
  EXPECT_EQ(edit->Height(), r.Height());
}

} // namespace

namespace {

TEST_F(RowsLayoutTest, EveryDataCellCarriesTheEditViewInfoOfItsValue) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 4);
  ShowForm();
  ASSERT_GE(Rows()->Count(), 4);
  for (int r = 0; r < 4; ++r) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(r));
    for (int c = 0; c < row->CellCount(); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      TcxGridTableDataCellViewInfo* cell = row->Cells(c);
      auto* info = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->Text, "r" + std::to_string(r));
      EXPECT_EQ(cell->Text, "r" + std::to_string(r));
      EXPECT_EQ(info->Bounds, cell->GetContentBounds());
    }
  }
}

// A display text handler that answers another text at every call shows whether the editor
// paints the very text the cell holds, and how often a layout formats each cell.
TEST_F(RowsLayoutTest, TheEditorPaintsTheTextTheLayoutFormattedForTheCell) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 3);
  int calls = 0;
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&)> numbered(
      [&](TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString& AText) {
        AText = "#" + std::to_string(++calls);
      });
  View->Columns(0)->SetOnGetDisplayText(numbered.Event());
  ShowForm();
  calls = 0;
  Relayout();
  ASSERT_GE(Rows()->Count(), 3);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    TcxGridTableDataCellViewInfo* cell =
        static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(r))->Cells(0);
    auto* info = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Text, cell->Text);
  }
  // The cell's parameters and its bounds each take the text once; the editor formats nothing.
  EXPECT_LE(calls, 2 * Rows()->Count());
}

TEST_F(RowsLayoutTest, APointOverACellAnswersTheRecordCellHitTestOfItsRecordAndItem) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 4);
  ShowForm();
  ASSERT_GE(Rows()->Count(), 3);
  auto* row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(2));
  TcxGridTableDataCellViewInfo* cell = row->Cells(1);
  const TPoint inside(cell->Bounds.Left + 2, cell->Bounds.Top + 2);
  auto* hit = dynamic_cast<TcxGridRecordCellHitTest*>(Layout()->GetHitTest(inside));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), 102);
  EXPECT_EQ(hit->GetGridRecord(), row->GridRecord());
  EXPECT_EQ(hit->Item, View->Columns(1));
  // The instance is cached for the process: once the view is gone, asking for it again
  // answers no record and no item, not the freed view's.
  delete View;
  View = nullptr;
  hit = GetHitTestInstance<TcxGridRecordCellHitTest>(inside);
  EXPECT_EQ(hit->GetGridRecord(), nullptr);
  EXPECT_EQ(hit->Item, nullptr);
}

TEST_F(RowsLayoutTest, DataCellsTakeTheContentStylesOfTheirRecordAndItem) {
  MakeView(TcxCustomGridViewClass::Of<TcxGridTableView>(), 4);
  TcxStyleRepository repository(nullptr);
  auto colour = [&](TColor AColor) {
    auto* style = static_cast<TcxStyle*>(repository.NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  };
  View->Styles()->SetContent(colour(clYellow));
  View->Styles()->SetContentOdd(colour(clAqua));
  View->Columns(1)->Styles()->SetContent(colour(clLime)); // the item's own slot comes first
  ShowForm();
  ASSERT_GE(Rows()->Count(), 4);
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    auto* row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(r));
    EXPECT_EQ(row->Cells(0)->Params.Color, r % 2 ? clAqua : clYellow);
    EXPECT_EQ(row->Cells(1)->Params.Color, clLime);
    EXPECT_NE(row->Cells(0)->Params.Font, nullptr);
  }
  delete View; // before the styles it uses
  View = nullptr;
}

} // namespace
