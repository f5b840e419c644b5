// The row layouts a view lays out again in place: LayOutInSite reuses the rows and cells of the
// previous layout (none made again while the records and columns stay), and after any change of
// data, scrolling, size, options, styles or items what the reused layout paints and hit-tests is
// what a layout made from nothing paints and hit-tests, in the table, banded and card views; the
// records a key touches are painted current too, without a layout between.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

// One change made between two paints, and a text the paint after it must (not) hold.
template <class TFixture> struct TChangeCase {
  const char* Name;
  std::function<void(TFixture&)> Change;
  std::string MustPaint, MustNotPaint;
};

class KeptLayoutTest : public GridTest {
public:
  using GridTest::Form;
  using GridTest::Grid;
  std::unique_ptr<TcxStyleRepository> Repository;

  void TearDown() override {
    Repository.reset();
    GridTest::TearDown();
  }
  TcxStyle* Colour(TColor AColor) {
    if (!Repository) Repository = std::make_unique<TcxStyleRepository>(nullptr);
    auto* style = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  // Lays AView out through LayOutInSite and expects its paint and hit tests at the points to
  // equal those of a layout made with no record layout kept; returns the paint.
  std::string ExpectCurrent(TcxCustomGridView* AView, const std::vector<TPoint>& APoints) {
    AView->LayOutInSite();
    const std::string kept = PaintedText(AView);
    std::vector<std::string> keptHits;
    for (const TPoint& p : APoints) keptHits.push_back(HitText(AView, p));
    static_cast<TcxCustomGridTableViewInfo*>(AView->ViewInfo())->RecordsViewInfo()->Clear();
    AView->ViewInfo()->Recalculate();
    EXPECT_EQ(kept, PaintedText(AView));
    for (size_t i = 0; i < APoints.size(); ++i)
      EXPECT_EQ(keptHits[i], HitText(AView, APoints[i])) << APoints[i].X << "," << APoints[i].Y;
    return kept;
  }
  template <class TFixture>
  void RunCases(TFixture& AFixture, TcxCustomGridView* AView,
                const std::vector<TChangeCase<TFixture>>& ACases,
                const std::vector<TPoint>& APoints) {
    for (const auto& c : ACases) {
      SCOPED_TRACE(c.Name);
      // Laid out twice (the second reuses the first's rows), changed, laid out again.
      AView->LayOutInSite();
      AView->LayOutInSite();
      c.Change(AFixture);
      const std::string painted = ExpectCurrent(AView, APoints);
      if (!c.MustPaint.empty()) {
        EXPECT_NE(painted.find(c.MustPaint), std::string::npos) << c.MustPaint;
      }
      if (!c.MustNotPaint.empty()) {
        EXPECT_EQ(painted.find(c.MustNotPaint), std::string::npos) << c.MustNotPaint;
      }
      Pump();
    }
  }
};

// The table view: 4 columns of 90 pixels over 300 records "r<row>c<column>".
class KeptTableLayoutTest : public KeptLayoutTest {
public:
  TcxGridTableView* View = nullptr;
  void SetUp() override {
    KeptLayoutTest::SetUp();
    View = NewTextTableView(
        4, 90, 300, [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); });
    View->OptionsView()->SetGroupByBox(false);
    ShowForm();
  }
  TcxGridRowsViewInfo* Rows() {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  }
  auto* TableController() { return static_cast<TcxGridTableController*>(View->Controller()); }
  void Set(int ARecord, int AColumn, const char* AText) {
    View->DataController()->SetValue(ARecord, AColumn, Variant(AnsiString(AText)));
  }
};

TEST_F(KeptTableLayoutTest, ALayoutAgainReusesTheRowsAndTheirCells) {
  View->LayOutInSite();
  ASSERT_GT(Rows()->Count(), 3);
  auto* first = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
  TcxGridTableDataCellViewInfo* cell = first->Cells(1);
  const int created = Rows()->CreatedCount();
  const std::string painted = PaintedText(View);
  for (int i = 0; i < 3; ++i) View->LayOutInSite();
  EXPECT_EQ(Rows()->CreatedCount(), created);
  EXPECT_EQ(Rows()->Items(0), first);
  EXPECT_EQ(first->Cells(1), cell);
  EXPECT_EQ(PaintedText(View), painted);
  // A value set is laid out in the reused cell.
  Set(0, 1, "again");
  View->LayOutInSite();
  EXPECT_NE(PaintedText(View).find("again"), std::string::npos);
  // A column hidden: the row keeps its record but its cells follow the columns left.
  View->Columns(0)->SetVisible(false);
  View->LayOutInSite();
  ASSERT_EQ(Rows()->Items(0), first);
  ASSERT_EQ(first->CellCount(), 3);
  EXPECT_EQ(first->Cells(0)->Item(), View->Columns(1));
  EXPECT_EQ(first->Cells(0)->GetText(), "again");
}

TEST_F(KeptTableLayoutTest, WhatIsPaintedAndHitAfterAChangeIsCurrent) {
  using TCase = TChangeCase<KeptTableLayoutTest>;
  const std::vector<TCase> cases = {
      {"a value set", [](auto& f) { f.Set(1, 2, "changed"); }, "\"changed\"", "\"r1c2\""},
      {"a record deleted", [](auto& f) { f.View->DataController()->DeleteRecord(0); }, "",
       "\"r0c0\""},
      {"a record appended at the top's place",
       [](auto& f) {
         const int i = f.View->DataController()->InsertRecord(0);
         f.Set(i, 0, "inserted");
       },
       "\"inserted\"", ""},
      {"scrolled a few rows", [](auto& f) { f.TableController()->SetTopRecordIndex(3); },
       "\"r4c0\"", "\"r1c0\""},
      {"scrolled a page and more", [](auto& f) { f.TableController()->SetTopRecordIndex(150); },
       "\"r150c0\"", "\"r4c0\""},
      {"focused record", [](auto& f) { f.TableController()->FocusRecordByIndex(152, true); }, "",
       ""},
      {"form made smaller", [](auto& f) { f.Form->SetBounds(0, 0, 300, 160); }, "", ""},
      {"scrolled right", [](auto& f) { f.TableController()->SetLeftPos(60); }, "", ""},
      {"form made larger", [](auto& f) { f.Form->SetBounds(0, 0, 640, 480); }, "", ""},
      {"header hidden", [](auto& f) { f.View->OptionsView()->SetHeader(false); }, "", ""},
      {"grid lines off", [](auto& f) { f.View->OptionsView()->SetGridLines(glNone); }, "", ""},
      {"column widened", [](auto& f) { f.View->Columns(0)->SetWidth(170); }, "", ""},
      {"column hidden", [](auto& f) { f.View->Columns(1)->SetVisible(false); }, "", "\"r150c1\""},
      {"a column's properties of another class",
       [](auto& f) {
         f.View->Columns(0)->SetPropertiesClass(
             TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
       },
       "", "\"r150c0\""},
      {"the column's properties of the first class again",
       [](auto& f) {
         f.View->Columns(0)->SetPropertiesClass(
             TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
       },
       "\"r150c0\"", ""},
      {"sorted descending", [](auto& f) { f.View->Columns(0)->SetSortOrder(soDescending); }, "",
       ""},
      {"content style", [&](auto& f) { f.View->Styles()->SetContent(Colour(clRed)); }, "#FF0000",
       ""},
  };
  RunCases<KeptTableLayoutTest>(*this, View, cases, {{10, 30}, {100, 40}, {200, 70}, {120, 120}});
}

// A key recalculates the records it invalidates (the record left, the one focused, the rows
// scrolled) once each, after the key or before anything reads them: what the view paints after
// the key, with no layout between, and what a handler of the focus change paints meanwhile, is
// what a layout made from nothing paints; and so is the editor's cell when F2 opens it.
TEST_F(KeptTableLayoutTest, RecordsAKeyTouchesArePaintedAsALayoutFromNothingPaintsThem) {
  struct Case {
    const char* Name;
    int FocusedBefore;
    std::vector<Word> Keys;
  };
  const Case cases[] = {
      {"down", 2, {VK_DOWN}},
      {"up", 5, {VK_UP}},
      {"down from the page's last row, scrolled", -1, {VK_DOWN}},
      {"a page down", 0, {VK_NEXT}},
      {"a page up", 3, {VK_PRIOR}},
      {"F2 and Escape", 4, {VK_F2, VK_ESCAPE}},
      {"F2, then down", 4, {VK_F2, VK_DOWN}},
  };
  // Each paint of the kept view infos, and that of a layout from nothing after it.
  auto fresh = [&] {
    Rows()->Clear();
    View->ViewInfo()->Recalculate();
    return PaintedText(View);
  };
  std::vector<std::string> paintedInHandler;
  TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord*, bool)>
      focused([&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord*, bool) {
        paintedInHandler.push_back(PaintedText(View));
      });
  for (const Case& c : cases)
    for (const bool handled : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (handled ? ", a handler of the focus change" : ""));
      View->SetOnFocusedRecordChanged(TcxGridFocusedRecordChangedEvent());
      View->GetSite()->SetFocus();
      TableController()->SetTopRecordIndex(0);
      const int before =
          c.FocusedBefore >= 0
              ? c.FocusedBefore
              : static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->VisibleRecordCount() - 1;
      TableController()->FocusRecordByIndex(before, true);
      TableController()->SetFocusedItem(View->Columns(1));
      Pump();
      paintedInHandler.clear();
      if (handled) View->SetOnFocusedRecordChanged(focused.Event());
      // Sent to the window that has the focus (the site, or the editor F2 opened): no message
      // is pumped, so nothing is painted meanwhile.
      for (Word key : c.Keys) SendMessage(GetFocus(), WM_KEYDOWN, key, 0);
      const std::string kept = PaintedText(View);
      const bool moved = TableController()->FocusedRowIndex() != before;
      EXPECT_EQ(moved, c.Keys.back() != VK_ESCAPE);
      EXPECT_EQ(kept, fresh());
      // The handler saw the focus moved once, and the records as they were then: as they are
      // now, where nothing came after it (a row scrolled in).
      if (handled && moved) {
        ASSERT_EQ(paintedInHandler.size(), 1u);
        if (c.Keys.back() != VK_DOWN || c.FocusedBefore >= 0) {
          EXPECT_EQ(paintedInHandler[0], kept);
        }
      }
      Pump();
    }
  View->SetOnFocusedRecordChanged(TcxGridFocusedRecordChangedEvent());
}

// The banded view: two bands of two columns, one fixed at the left.
class KeptBandedLayoutTest : public KeptLayoutTest {
public:
  TcxGridBandedTableView* View = nullptr;
  void SetUp() override {
    KeptLayoutTest::SetUp();
    View = static_cast<TcxGridBandedTableView*>(NewTextTableView(
        TcxCustomGridViewClass::Of<TcxGridBandedTableView>(), 4, 120, 200,
        [](int r, int c) { return "r" + std::to_string(r) + "c" + std::to_string(c); }));
    View->OptionsView()->SetGroupByBox(false);
    for (const char* caption : {"Fixed", "Free"}) View->Bands()->Add()->SetCaption(caption);
    View->Bands()->Items(0)->SetFixedKind(fkLeft);
    for (int c = 0; c < 4; ++c) View->Columns(c)->Position()->SetBandIndex(c / 2);
    Form->SetBounds(0, 0, 400, 300);
    ShowForm();
  }
};

TEST_F(KeptBandedLayoutTest, ALayoutAgainReusesTheRows) {
  auto* rows = static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
  View->LayOutInSite();
  ASSERT_GT(rows->Count(), 3);
  TcxCustomGridRecordViewInfo* first = rows->Items(0);
  const int created = rows->CreatedCount();
  View->LayOutInSite();
  EXPECT_EQ(rows->CreatedCount(), created);
  EXPECT_EQ(rows->Items(0), first);
}

TEST_F(KeptBandedLayoutTest, WhatIsPaintedAndHitAfterAChangeIsCurrent) {
  using TCase = TChangeCase<KeptBandedLayoutTest>;
  const std::vector<TCase> cases = {
      {"a value set",
       [](auto& f) { f.View->DataController()->SetValue(0, 3, Variant(AnsiString("changed"))); },
       "", "\"r0c3\""},
      {"scrolled right",
       [](auto& f) { static_cast<TcxGridTableController*>(f.View->Controller())->SetLeftPos(80); },
       "", ""},
      {"scrolled down",
       [](auto& f) {
         static_cast<TcxGridTableController*>(f.View->Controller())->SetTopRecordIndex(40);
       },
       "\"r40c0\"", "\"r1c0\""},
      {"band widened", [](auto& f) { f.View->Bands()->Items(0)->SetWidth(300); }, "", ""},
      {"column moved to the other band",
       [](auto& f) { f.View->Columns(3)->Position()->SetBandIndex(0); }, "", ""},
      {"band hidden", [](auto& f) { f.View->Bands()->Items(1)->SetVisible(false); }, "",
       "\"r40c2\""},
  };
  RunCases<KeptBandedLayoutTest>(*this, View, cases, {{10, 50}, {150, 60}, {300, 90}});
}

// The card view: three rows a card over 100 records.
class KeptCardLayoutTest : public KeptLayoutTest {
public:
  TcxGridCardView* View = nullptr;
  void SetUp() override {
    KeptLayoutTest::SetUp();
    Form->SetBounds(0, 0, 640, 440);
    Grid->SetBounds(0, 0, 600, 400);
    View = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    View->SetName("CardView1");
    NewLevel(Grid, "Level1", View);
    for (int r = 0; r < 3; ++r) {
      TcxGridCardViewRow* row = View->CreateRow();
      row->SetCaption(AnsiString("Row" + std::to_string(r)));
      row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
      row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    TcxDataControllerUpdate update(View->DataController());
    for (int i = 0; i < 100; ++i) {
      const int record = View->DataController()->AppendRecord();
      for (int r = 0; r < 3; ++r)
        View->DataController()->SetValue(
            record, r, Variant(AnsiString("v" + std::to_string(i) + "." + std::to_string(r))));
    }
  }
};

TEST_F(KeptCardLayoutTest, WhatIsPaintedAndHitAfterAChangeIsCurrent) {
  ShowForm();
  using TCase = TChangeCase<KeptCardLayoutTest>;
  const std::vector<TCase> cases = {
      {"a value set",
       [](auto& f) { f.View->DataController()->SetValue(0, 1, Variant(AnsiString("changed"))); },
       "\"changed\"", "\"v0.1\""},
      {"scrolled", [](auto& f) { f.View->GetController()->SetTopRecordIndex(20); }, "\"v20.0\"",
       "\"v0.0\""},
      {"cards widened", [](auto& f) { f.View->OptionsView()->SetCardWidth(260); }, "", ""},
      {"row hidden", [](auto& f) { f.View->GetRow(2)->SetVisible(false); }, "", "\"v20.2\""},
      {"grid made smaller", [](auto& f) { f.Grid->SetBounds(0, 0, 300, 200); }, "", ""},
  };
  RunCases<KeptCardLayoutTest>(*this, View, cases, {{20, 20}, {150, 60}, {250, 150}});
}

} // namespace
