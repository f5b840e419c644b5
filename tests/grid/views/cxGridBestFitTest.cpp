// A column's best fit takes its header, its footer and its group footers into account: after the
// fit, no caption or summary text is cut, whatever the header shows beside the caption (sorting
// mark, filter button, glyph); the data cells add one grid line for each vertical line they draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

class BestFitTest : public GroupedValuesTest {
protected:
  void SetUp() override {
    GroupedValuesTest::SetUp();
    MakeView({{"A", "x", 12.5}, {"A", "y", 7.25}, {"B", "z", 30}});
    Form->SetBounds(0, 0, 700, 400);
    Grid->SetBounds(0, 0, 690, 360);
    ShowForm();
  }
  TcxDataSummaryItem* AddSummary(TcxDataSummaryItems* AItems, TcxGridColumn* AColumn,
                                 const char* AFormat) {
    auto* item = static_cast<TcxDataSummaryItem*>(AItems->Add());
    item->SetItemLink(AColumn);
    item->SetKind(skSum);
    item->SetFormat(AFormat);
    return item;
  }
  // The width the cell's text needs inside its text area: the text and 2 pixels on each side.
  int Needed(TcxGridColumnHeaderViewInfo* ACell) {
    TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
    canvas->SetFont(ACell->Params.Font);
    return canvas->TextWidth(ACell->Text) + 4;
  }
  void Fit(TcxGridColumn* AColumn) {
    View->ApplyBestFit(AColumn);
    Relayout();
  }
  TcxGridColumnHeaderViewInfo* HeaderCell(TcxGridColumn* AColumn) {
    return Layout()->HeaderViewInfo()->Items(AColumn->VisibleIndex());
  }
};

TEST_F(BestFitTest, ACaptionWiderThanTheValuesKeepsItsAreasBesideItUncut) {
  struct Case {
    const char* Name;
    bool Sorted, Filtering, Glyph;
  };
  const Case cases[] = {
      {"caption only", false, false, false},
      {"filter button", false, true, false},
      {"sorted with filter button", true, true, false},
      {"sorted with glyph", true, false, true},
      {"glyph, filter button and sorting mark", true, true, true},
  };
  TBitmap glyph;
  glyph.SetSize(12, 8);
  G2->SetCaption("Meter serial number");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G2->SetSortOrder(c.Sorted ? soAscending : soNone);
    G2->Options()->SetFiltering(c.Filtering);
    G2->SetHeaderGlyph(c.Glyph ? &glyph : nullptr);
    G2->SetWidth(30);
    Relayout();
    ASSERT_LT(HeaderCell(G2)->TextAreaBounds.Width(), Needed(HeaderCell(G2)));
    Fit(G2);
    TcxGridColumnHeaderViewInfo* cell = HeaderCell(G2);
    ASSERT_EQ(cell->AreaCount(), 1 + int(c.Sorted) + int(c.Filtering) + int(c.Glyph));
    // Just wide enough: the caption fills its text area to the pixel.
    EXPECT_EQ(cell->TextAreaBounds.Width(), Needed(cell));
    EXPECT_EQ(cell->Bounds.Width(), G2->Width());
  }
  // Without the header the caption no longer counts: the values are far narrower.
  const int withHeader = G2->Width();
  View->OptionsView()->SetHeader(false);
  Fit(G2);
  EXPECT_LT(G2->Width(), withHeader - 40);
  View->OptionsView()->SetHeader(true);
  G2->SetHeaderGlyph(nullptr);
}

TEST_F(BestFitTest, ValuesWiderThanTheCaptionAddTheirVerticalGridLines) {
  G2->SetCaption("N");
  G2->Options()->SetFiltering(false);
  TcxCustomDataController* data = View->DataController();
  data->SetValue(1, G2->Index(), Variant(AnsiString("a value far wider than the caption")));
  Relayout();
  struct Case {
    TcxGridLines Lines;
    int NotLast, Last; // grid lines added to the cells' width
  };
  const Case cases[] = {{glBoth, 1, 1}, {glNone, 0, 0}, {glVertical, 1, 1}, {glHorizontal, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Lines));
    View->OptionsView()->SetGridLines(c.Lines);
    for (bool last : {false, true}) {
      SCOPED_TRACE(last ? "last column" : "inner column");
      G2->SetIndex(last ? View->ColumnCount() - 1 : 0);
      Relayout();
      const int cells = G2->TcxCustomGridTableItem::CalculateBestFitWidth();
      ASSERT_GT(cells, Needed(HeaderCell(G2)) + 10) << "the values do not outgrow the caption";
      Fit(G2);
      EXPECT_EQ(G2->Width(), cells + (last ? c.Last : c.NotLast));
    }
  }
}

TEST_F(BestFitTest, FooterAndGroupFooterSummariesAreNotCut) {
  Value->SetCaption("V");
  Value->Options()->SetFiltering(false);
  TcxDataSummary* summary = View->DataController()->Summary();
  View->OptionsView()->SetFooter(true);
  AddSummary(summary->FooterSummaryItems(), Value, "'Total energy: '0.000");
  Relayout();
  Fit(Value);
  TcxGridFooterCellViewInfo* footer =
      Layout()->FooterViewInfo()->FooterItems(Value->VisibleIndex());
  ASSERT_EQ(footer->Text,
            "Total energy: 49" + std::string(1, FormatSettings.DecimalSeparator) + "750");
  EXPECT_GE(footer->TextAreaBounds.Width(), Needed(footer));
  const int withFooter = Value->Width();
  // The footer hidden, its text no longer counts.
  View->OptionsView()->SetFooter(false);
  Fit(Value);
  EXPECT_LT(Value->Width(), withFooter - 40);

  // Group footers on screen: the widest of them.
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  AddSummary(summary->DefaultGroupSummaryItems(), Value, "'Group energy sum: '0.000")
      ->SetPosition(spFooter);
  G1->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  Relayout();
  Fit(Value);
  int shown = 0;
  TcxGridRowsViewInfo* rows = Layout()->RowsViewInfo();
  for (int i = 0; i < rows->Count(); ++i) {
    auto* row = dynamic_cast<TcxCustomGridRowViewInfo*>(rows->Items(i));
    TcxGridRowFootersViewInfo* footers = row ? row->FootersViewInfo() : nullptr;
    for (int k = 0; footers && k < footers->Count(); ++k) {
      TcxGridColumnHeaderViewInfo* cell = footers->Items(k)->Items(Value->VisibleIndex());
      SCOPED_TRACE(cell->Text.c_str());
      EXPECT_GE(cell->TextAreaBounds.Width(), Needed(cell));
      ++shown;
    }
  }
  EXPECT_EQ(shown, 2); // A and B
  EXPECT_GT(Value->Width(), withFooter - 40);
}

// Records whose G1 texts differ in length from record to record, in no order.
class BestFitRecordCountTest : public GroupedValuesTest {
protected:
  static constexpr int kCount = 40;
  void SetUp() override {
    GroupedValuesTest::SetUp();
    TRows rows;
    for (int i = 0; i < kCount; ++i) rows.push_back({"", "", double(i)});
    MakeView(rows);
    TcxDataControllerUpdate update(View->DataController());
    for (int i = 0; i < kCount; ++i)
      View->DataController()->SetValue(i, 0,
                                       Variant(AnsiString(std::string(1 + (i * 7) % 23, 'W'))));
    // One row high: every record can be the top one.
    Grid->SetBounds(10, 10, 300, 42);
    ShowForm();
  }
  // The data cells' best fit of G1 with the limit and the top record given.
  int Fit(int AMost, int ATop) {
    View->OptionsBehavior()->SetBestFitMaxRecordCount(AMost);
    View->TableController()->SetTopRecordIndex(ATop);
    EXPECT_EQ(View->TableController()->TopRecordIndex(), ATop);
    return G1->TcxCustomGridTableItem::CalculateBestFitWidth();
  }
};

TEST_F(BestFitRecordCountTest, TheLimitMeasuresThatManyRecordsFromTheTopRecordOn) {
  // One record's fit, from each top record: the records differ.
  std::vector<int> single;
  for (int i = 0; i < kCount; ++i) single.push_back(Fit(1, i));
  ASSERT_NE(single[0], single[1]);
  auto widest = [&](int AFirst, int AEnd) {
    return *std::max_element(single.begin() + AFirst, single.begin() + AEnd);
  };
  struct {
    int Most, Top, First, End;
  } cases[] = {
      {0, 0, 0, kCount},    // no limit: every record
      {0, 17, 0, kCount},   // whatever the top record
      {10, 5, 5, 15},       // ten records from the top one
      {3, 0, 0, 3},         //
      {10, 36, 36, kCount}, // stopping at the last record
      {500, 2, 2, kCount},  // a limit above the count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.Most) + " top " + std::to_string(c.Top));
    EXPECT_EQ(Fit(c.Most, c.Top), widest(c.First, c.End));
  }
  // A negative limit reads back as none.
  View->OptionsBehavior()->SetBestFitMaxRecordCount(-4);
  EXPECT_EQ(View->OptionsBehavior()->BestFitMaxRecordCount(), 0);
}

} // namespace
