// A column's best fit takes its header, its footer and its group footers into account: after the
// fit, no caption or summary text is cut, whatever the header shows beside the caption (sorting
// mark, filter button, glyph); the data cells add one grid line for each vertical line they draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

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

// Readings that are not round, under editors that show them rounded: the fit measures what each
// cell shows, never the value's own digits.
class BestFitShownTextTest : public GroupedValuesTest {
protected:
  void SetUp() override {
    GroupedValuesTest::SetUp();
    MakeView({{"A", "x", 0}, {"A", "y", 0}, {"B", "z", 0}});
    Value->SetCaption("V");
    Value->Options()->SetFiltering(false);
    Form->SetBounds(0, 0, 700, 400);
    Grid->SetBounds(0, 0, 690, 360);
    ShowForm();
  }
  // The data cells' fit of Value over the values.
  int Fit(const std::vector<Variant>& AValues) {
    TcxCustomDataController* data = View->DataController();
    for (size_t i = 0; i < AValues.size(); ++i) data->SetValue(int(i), Value->Index(), AValues[i]);
    Relayout();
    return Value->TcxCustomGridTableItem::CalculateBestFitWidth();
  }
  // The widest text the laid-out cells of Value show, in the cells' font.
  int WidestShownText() {
    TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
    int widest = 0;
    for (int i = 0; i < View->DataController()->GetRecordCount(); ++i) {
      TcxGridTableDataCellViewInfo* cell = RowOf(i)->GetCellViewInfoByItem(Value);
      auto* shown = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
      if (!shown) return -1;
      canvas->SetFont(cell->Params.Font);
      widest = std::max(widest, canvas->TextWidth(shown->Text));
    }
    return widest;
  }
};

TEST_F(BestFitShownTextTest, EachFitIsTheWidestShownTextAndThePaddingOfThePlainText) {
  auto currency = [](const char* AFormat) {
    return [AFormat](TcxGridColumn* AColumn) {
      AColumn->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
      AColumn->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>());
      static_cast<TcxCurrencyEditProperties*>(AColumn->Properties())->SetDisplayFormat(AFormat);
    };
  };
  using TSetUp = std::function<void(TcxGridColumn*)>;
  struct Case {
    const char* Name;
    TSetUp Kind;
    std::vector<Variant> Unrounded, Rounded; // Rounded: each value as its cell shows it
    bool ShowsText;                          // the cell shows a text alone (no glyph or button)
  };
  const Case cases[] = {
      {"energies",
       currency("#,##0.###"),
       {Variant(34196.7893), Variant(12480.0004), Variant(7.25)},
       {Variant(34196.789), Variant(12480.0), Variant(7.25)},
       true},
      {"ratios",
       currency("#,##0.###"),
       {Variant(0.011434649647653), Variant(0.15498765432), Variant(0.2)},
       {Variant(0.011), Variant(0.155), Variant(0.2)},
       true},
      {"one decimal",
       currency("0.0"),
       {Variant(3.14159265), Variant(0.04999), Variant(12.0)},
       {Variant(3.1), Variant(0.0), Variant(12.0)},
       true},
      {"whole numbers",
       [](TcxGridColumn* AColumn) {
         AColumn->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
         AColumn->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>());
         static_cast<TcxSpinEditProperties*>(AColumn->Properties())->SetValueType(vtInt);
       },
       {Variant(123456.7071), Variant(8.4999), Variant(3.0)},
       {Variant(123457.0), Variant(8.0), Variant(3.0)},
       false},
      {"plain text",
       [](TcxGridColumn* AColumn) {
         AColumn->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
         AColumn->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
       },
       {Variant(AnsiString("0.011434649647653")), Variant(AnsiString("a")),
        Variant(AnsiString(""))},
       {Variant(AnsiString("0.011434649647653")), Variant(AnsiString("a")),
        Variant(AnsiString(""))},
       true},
      {"check box",
       [](TcxGridColumn* AColumn) {
         AColumn->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxBooleanValueType>());
         AColumn->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
       },
       {Variant(true), Variant(false), Variant(true)},
       {Variant(true), Variant(false), Variant(true)},
       false},
  };
  // The padding of a plain text: what a text column's fit adds to its widest text.
  TcxCustomDataController* data = View->DataController();
  for (int i = 0; i < 3; ++i)
    data->SetValue(i, G1->Index(), Variant(AnsiString(i == 1 ? "34.196,789" : "7")));
  Relayout();
  TcxGridTableDataCellViewInfo* g1 = RowOf(1)->GetCellViewInfoByItem(G1);
  TcxCanvas* canvas = View->GetSite()->GetActiveCanvas();
  canvas->SetFont(g1->Params.Font);
  const int padding = G1->TcxCustomGridTableItem::CalculateBestFitWidth() -
                      canvas->TextWidth(AnsiString("34.196,789"));
  ASSERT_GT(padding, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Kind(Value);
    const int rounded = Fit(c.Rounded);
    const int unrounded = Fit(c.Unrounded);
    EXPECT_EQ(unrounded, rounded);
    if (c.ShowsText) {
      EXPECT_EQ(unrounded, WidestShownText() + padding);
    }
    // A double click on the column's border fits it the same way, header and grid lines added.
    View->ApplyBestFit(Value);
    EXPECT_EQ(Value->Width(), Value->CalculateBestFitWidth());
    EXPECT_LT(Value->Width(), unrounded + 10);
  }
}

// Stored texts are measured in place by the font's advances; a display text handler that
// leaves each text as it is makes the fit take every record's text the long way, through the
// editor's content size. Both fits must agree for every kind of text editor, texts that a
// layout would treat apart (a prefix mark, a tab, line breaks, narrow and Turkish bytes, empty
// and null values) and a font that changes from record to record.
class BestFitStoredTextTest : public GroupedValuesTest {
protected:
  void SetUp() override {
    GroupedValuesTest::SetUp();
    MakeView({{"A", "x", 0}, {"A", "y", 0}, {"B", "z", 0}, {"B", "w", 0}, {"C", "v", 0}});
    Form->SetBounds(0, 0, 700, 400);
    Grid->SetBounds(0, 0, 690, 360);
    ShowForm();
  }
  // G2's data cells' fit over ATexts (null where ATexts holds nullptr), in place and the long way.
  std::pair<int, int> Fits(const std::vector<const char*>& ATexts) {
    TcxCustomDataController* data = View->DataController();
    for (size_t i = 0; i < ATexts.size(); ++i)
      data->SetValue(int(i), G2->Index(),
                     ATexts[i] ? Variant(AnsiString(ATexts[i])) : Variant::MakeNull());
    Relayout();
    const int inPlace = G2->TcxCustomGridTableItem::CalculateBestFitWidth();
    TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&)> same(
        [](TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&) {});
    G2->SetOnGetDisplayText(same.Event());
    const int longWay = G2->TcxCustomGridTableItem::CalculateBestFitWidth();
    G2->SetOnGetDisplayText({});
    return {inPlace, longWay};
  }
};

TEST_F(BestFitStoredTextTest, TextsReadInPlaceFitAsTheEditorsMeasureThem) {
  using TSetUp = std::function<void(TcxGridColumn*)>;
  auto kind = [](TcxCustomEditPropertiesClass AClass, TSetUp AMore = {}) {
    return [AClass, AMore](TcxGridColumn* AColumn) {
      AColumn->SetPropertiesClass(AClass);
      if (AMore) AMore(AColumn);
    };
  };
  const struct {
    const char* Name;
    TSetUp Kind;
  } kinds[] = {
      {"text edit", kind(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>())},
      {"combo box", kind(TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>())},
      {"fixed list combo box", kind(TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>(),
                                    [](TcxGridColumn* AColumn) {
                                      static_cast<TcxComboBoxProperties*>(AColumn->Properties())
                                          ->SetDropDownListStyle(lsFixedList);
                                    })},
      {"memo", kind(TcxCustomEditPropertiesClass::Of<TcxMemoProperties>())},
  };
  const std::vector<std::vector<const char*>> tables = {
      {"Firma 12 Elektrik", "SN100007", "iiii....", "WWWW", "x"},
      {"R&D", "&&&&&&", "a\tb\tc", "bir\r\niki satır", ""},
      {"Şişli Ğ ı İ ç ö ü", nullptr, "", "0,011", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  // Every other record in a wider bold font.
  auto* bold = new TcxStyle(Form);
  TFont boldFont;
  boldFont.SetSize(14);
  boldFont.SetStyle({fsBold});
  bold->SetFont(&boldFont);
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                    TcxStyle*&)>
      alternate([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*,
                    TcxStyle*& AStyle) {
        if (ARecord && ARecord->RecordIndex() % 2) AStyle = bold;
      });
  for (const bool perRecord : {false, true}) {
    View->Styles()->SetOnGetContentStyle(perRecord ? alternate.Event()
                                                   : decltype(alternate.Event()){});
    for (const auto& k : kinds) {
      k.Kind(G2);
      for (size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(std::string(k.Name) + ", table " + std::to_string(t) +
                     (perRecord ? ", fonts by record" : ""));
        const auto [inPlace, longWay] = Fits(tables[t]);
        EXPECT_EQ(inPlace, longWay);
        EXPECT_GT(inPlace, 0);
      }
    }
  }
  // The widest text decides: a wider text in one record widens the fit.
  G2->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  View->Styles()->SetOnGetContentStyle({});
  const int narrow = Fits({"a", "b", "c", "d", "e"}).first;
  EXPECT_GT(Fits({"a", "b", "WWWWWWWW", "d", "e"}).first, narrow);
}

} // namespace
