// The cards a card view lays out again in place: LayOutInSite takes a record's card of the
// previous layout, and its rows, while they show the same record, rows, kinds and properties.
// After any change of data, filter, scrolling, rows, captions, properties, options or styles
// what the reused cards paint and hit-test is what cards made from nothing paint and hit-test;
// a card the mouse holds or one being edited is made anew, as is every card of a detail view
// whose master row is collapsed and expanded.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// Three text rows a card over 100 records "v<record>.<row>", on a 600x400 grid.
class CardReuseTest : public GridTest {
public:
  using GridTest::Grid;
  TcxGridCardView* View = nullptr;
  std::unique_ptr<TcxStyleRepository> Repository;

  void SetUp() override {
    GridTest::SetUp();
    Form->SetBounds(0, 0, 640, 440);
    Grid->SetBounds(0, 0, 600, 400);
    View = NewViewOnLevel<TcxGridCardView>("CardView1");
    for (int r = 0; r < 3; ++r) {
      TcxGridCardViewRow* row = View->CreateRow();
      row->SetCaption(AnsiString("Row" + std::to_string(r)));
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    TcxDataControllerUpdate update(View->DataController());
    for (int i = 0; i < 100; ++i) {
      const int record = View->DataController()->AppendRecord();
      for (int r = 0; r < 3; ++r) Set(record, r, "v" + std::to_string(i) + "." + std::to_string(r));
    }
  }
  void TearDown() override {
    Repository.reset();
    GridTest::TearDown();
  }
  TcxGridCardsViewInfo* Cards() { return View->GetViewInfo()->GetCardsViewInfo(); }
  TcxGridCardViewInfo* Card(int APosition) {
    return static_cast<TcxGridCardViewInfo*>(Cards()->Items(APosition));
  }
  TcxGridCardViewController* C() { return View->GetController(); }
  void Set(int ARecord, int ARow, const std::string& AText) {
    View->DataController()->SetValue(ARecord, ARow, Variant(AnsiString(AText)));
  }
  TcxStyle* Colour(TColor AColor) {
    if (!Repository) Repository = std::make_unique<TcxStyleRepository>(nullptr);
    auto* style = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  // Lays the view out again over the kept cards and expects the paint and the hit tests at
  // APoints to equal those of cards made from nothing; returns the paint.
  std::string ExpectCurrent(const std::vector<TPoint>& APoints) {
    View->LayOutInSite();
    const std::string kept = PaintedText(View);
    std::vector<std::string> keptHits;
    for (const TPoint& p : APoints) keptHits.push_back(HitText(View, p));
    Cards()->Clear();
    View->ViewInfo()->Recalculate();
    EXPECT_EQ(kept, PaintedText(View));
    for (size_t i = 0; i < APoints.size(); ++i)
      EXPECT_EQ(keptHits[i], HitText(View, APoints[i])) << APoints[i].X << "," << APoints[i].Y;
    return kept;
  }
};

TEST_F(CardReuseTest, ALayoutAgainReusesTheCardsAndTheirRows) {
  ShowForm();
  View->LayOutInSite();
  ASSERT_GT(Cards()->Count(), 4);
  TcxGridCardViewInfo* first = Card(0);
  TcxGridCardRowViewInfo* row = first->GetRow(1);
  TcxGridCardRowDataViewInfo* value = row->DataViewInfo();
  const int created = Cards()->CreatedCount(), count = Cards()->Count();
  const std::string painted = PaintedText(View);
  for (int i = 0; i < 3; ++i) View->LayOutInSite();
  EXPECT_EQ(Cards()->CreatedCount(), created);
  EXPECT_EQ(Card(0), first);
  EXPECT_EQ(first->GetRow(1), row);
  EXPECT_EQ(row->DataViewInfo(), value);
  EXPECT_EQ(PaintedText(View), painted);
  // The first row hidden: the card stays, its rows follow the rows left, each at its new index.
  View->GetRow(0)->SetVisible(false);
  View->LayOutInSite();
  ASSERT_EQ(Card(0), first);
  ASSERT_EQ(first->GetRowCount(), 2);
  EXPECT_EQ(first->GetRow(0), row);
  EXPECT_EQ(row->Index(), 0);
  EXPECT_EQ(row->Row(), View->GetRow(1));
  EXPECT_EQ(row->DataViewInfo()->GetText(), "v0.1");
  // Lower cards: more of them fit, only those are made.
  EXPECT_GT(Cards()->Count(), count);
  EXPECT_EQ(Cards()->CreatedCount() - created, Cards()->Count() - count);
}

// Each change is made between a layout that reused the cards of the one before and the next.
TEST_F(CardReuseTest, WhatIsPaintedAndHitAfterAChangeIsCurrent) {
  ShowForm();
  // A row's content in yellow for the third card only.
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                    TcxStyle*&)>
      onThirdCard([this, yellow = Colour(clYellow)](TcxCustomGridTableView*,
                                                    TcxCustomGridRecord* ARecord,
                                                    TcxCustomGridTableItem*, TcxStyle*& AStyle) {
        if (ARecord && ARecord->Index() == 2) AStyle = yellow;
      });
  struct TCase {
    const char* Name;
    std::function<void(CardReuseTest&)> Change;
    std::string MustPaint, MustNotPaint;
  };
  const std::vector<TCase> cases = {
      {"a value set", [](auto& f) { f.Set(1, 1, "changed"); }, "\"changed\"", "\"v1.1\""},
      {"filtered: the second card shows another record",
       [](auto& f) {
         f.View->GetRow(0)->DataBinding()->AddToFilter(nullptr, foNotEqual,
                                                       Variant(AnsiString("v1.0")), "v1.0", true);
         f.View->DataController()->Filter()->SetActive(true);
       },
       "\"v2.0\"", "\"v1.0\""},
      {"the filter taken away",
       [](auto& f) { f.View->DataController()->Filter()->SetActive(false); }, "\"changed\"", ""},
      {"a record deleted", [](auto& f) { f.View->DataController()->DeleteRecord(0); }, "",
       "\"v0.0\""},
      {"scrolled", [](auto& f) { f.C()->SetTopRecordIndex(20); }, "\"v21.0\"", "\"v2.0\""},
      {"sorted descending",
       [](auto& f) {
         f.View->GetRow(0)->SetSortOrder(soDescending);
         f.C()->SetTopRecordIndex(0);
       },
       "\"v99.0\"", ""},
      {"a caption changed", [](auto& f) { f.View->GetRow(1)->SetCaption("Renamed"); },
       "\"Renamed:\"", "\"Row1:\""},
      {"a caption hidden", [](auto& f) { f.View->GetRow(1)->Options()->SetShowCaption(false); }, "",
       "\"Renamed:\""},
      {"a row moved first", [](auto& f) { f.View->GetRow(2)->SetIndex(0); }, "", ""},
      {"a row hidden", [](auto& f) { f.View->GetRow(0)->SetVisible(false); }, "", "\"Row2:\""},
      {"the row shown again", [](auto& f) { f.View->GetRow(0)->SetVisible(true); }, "\"Row2:\"",
       ""},
      {"a row made a caption row",
       [](auto& f) {
         f.View->Styles()->SetCaptionRow(f.Colour(clAqua));
         f.View->GetRow(0)->SetKind(rkCaption);
       },
       "#00FFFF", ""},
      {"a row's properties of another class",
       [](auto& f) {
         f.View->GetRow(0)->SetPropertiesClass(
             TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
       },
       "", ""},
      {"the row's properties of the first class again",
       [](auto& f) {
         f.View->GetRow(0)->SetPropertiesClass(
             TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
       },
       "", ""},
      {"the caption separator", [](auto& f) { f.View->OptionsView()->SetCaptionSeparator('='); },
       "\"Row0=\"", "\"Row0:\""},
      {"a caption width", [](auto& f) { f.View->OptionsView()->SetCaptionWidth(90); }, "", ""},
      {"cards widened", [](auto& f) { f.View->OptionsView()->SetCardWidth(260); }, "", ""},
      {"values wrap", [](auto& f) { f.View->OptionsView()->SetCellAutoHeight(true); }, "", ""},
      {"the content style", [](auto& f) { f.View->Styles()->SetContent(f.Colour(clRed)); },
       "#FF0000", ""},
      {"a row's caption style",
       [](auto& f) { f.View->GetRow(1)->Styles()->SetCaption(f.Colour(clLime)); }, "#00FF00", ""},
      {"a row's content style for one record",
       [&](auto& f) { f.View->GetRow(2)->Styles()->SetOnGetContentStyle(onThirdCard.Event()); },
       "#FFFF00", ""},
      {"focused card", [](auto& f) { f.C()->FocusRecordByIndex(22, true); }, "", ""},
      {"the vertical flow", [](auto& f) { f.View->SetLayoutDirection(ldVertical); }, "", ""},
      {"grid made smaller", [](auto& f) { f.Grid->SetBounds(0, 0, 300, 200); }, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    View->LayOutInSite();
    View->LayOutInSite();
    c.Change(*this);
    const std::string painted =
        ExpectCurrent({{20, 20}, {60, 30}, {150, 60}, {250, 150}, {400, 100}, {180, 250}});
    if (!c.MustPaint.empty()) {
      EXPECT_NE(painted.find(c.MustPaint), std::string::npos) << c.MustPaint;
    }
    if (!c.MustNotPaint.empty()) {
      EXPECT_EQ(painted.find(c.MustNotPaint), std::string::npos) << c.MustNotPaint;
    }
    Pump();
  }
  // The handler goes with this test; the view is freed after it.
  View->GetRow(2)->Styles()->SetOnGetContentStyle({});
}

// A card whose cell or frame the mouse holds, or whose value is edited, is made anew; the cards
// beside it are reused.
TEST_F(CardReuseTest, ACardTheMouseHoldsOrBeingEditedIsMadeAnew) {
  ShowForm();
  struct TCase {
    const char* Name;
    std::function<void(CardReuseTest&)> Hold, Release;
  };
  const std::vector<TCase> cases = {
      {"its caption pressed",
       [](auto& f) {
         TcxGridCardRowCaptionViewInfo* caption = f.Card(1)->GetRow(0)->CaptionViewInfo();
         caption->SetState(gcsPressed);
         caption->SetMouseCapture(true);
       },
       nullptr},
      {"its value hot", [](auto& f) { f.Card(1)->GetRow(2)->DataViewInfo()->SetState(gcsHot); },
       nullptr},
      {"its frame hot", [](auto& f) { f.Card(1)->SetState(gcsHot); }, nullptr},
      {"its value edited",
       [](auto& f) {
         f.Grid->SetFocus();
         f.C()->FocusRecordByIndex(1, true);
         f.C()->SetFocusedItem(f.View->GetRow(1));
         f.C()->EditingController()->ShowEditForItem(f.View->GetRow(1));
         ASSERT_TRUE(f.C()->EditingController()->IsEditing());
       },
       [](auto& f) { f.C()->EditingController()->HideEdit(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    View->LayOutInSite();
    TcxGridCardViewInfo* first = Card(0);
    TcxGridCardViewInfo* third = Card(2);
    c.Hold(*this);
    const int created = Cards()->CreatedCount();
    View->LayOutInSite();
    // The held card is made again, none of the others.
    EXPECT_EQ(Cards()->CreatedCount(), created + 1);
    EXPECT_EQ(Card(0), first);
    EXPECT_EQ(Card(2), third);
    EXPECT_EQ(Card(1)->GridRecord()->Index(), 1);
    EXPECT_EQ(Card(1)->GetRow(1)->DataViewInfo()->GetText(), "v1.1");
    if (c.Release) c.Release(*this);
    View->LayOutInSite();
    const int released = Cards()->CreatedCount();
    View->LayOutInSite();
    EXPECT_EQ(Cards()->CreatedCount(), released);
  }
}

} // namespace
