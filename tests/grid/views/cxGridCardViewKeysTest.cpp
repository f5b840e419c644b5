// The card view's keys at the ends of its data: over a dataset in grid mode (only a buffer of
// records loaded) Home and End reach the dataset's first and last records, the vertical flow
// stops at its first and last card rows and scrolls the buffer at the edge of what is loaded;
// as the detail of a master table view, leaving the first or the last card hands the focus to
// the master rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/Pump.h"

namespace {

class CardGridModeTest : public GridTest {
protected:
  static constexpr int kRecords = 60;
  TClientDataSet Data{nullptr};
  TDataSource Source{nullptr};
  TcxGridDBCardView* View = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    Data.FieldDefs()->Add("id", ftInteger);
    Data.FieldDefs()->Add("firma", ftString, 20);
    Data.CreateDataSet();
    for (int i = 1; i <= kRecords; ++i)
      Data.AppendRecord({i, AnsiString("Firma ").append(std::to_string(i))});
    Data.First();
    Source.SetDataSet(&Data);
    Form->SetBounds(0, 0, 640, 340);
    Grid->SetBounds(0, 0, 600, 300);
    View = static_cast<TcxGridDBCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBCardView>()));
    View->SetName("Cards");
    NewLevel(Grid, "CardsLevel", View);
    View->OptionsSelection()->SetCellSelect(false);
    View->SetLayoutDirection(ldVertical);
    for (const char* field : {"id", "firma"}) View->CreateRow()->DataBinding()->SetFieldName(field);
    TcxDBDataModeController* mode = View->DataController()->DataModeController();
    mode->SetGridModeBufferCount(12);
    mode->SetGridMode(true);
    View->DataController()->SetDataSource(&Source);
    ShowForm();
    View->GetSite()->SetFocus();
    Pump();
  }
  void TearDown() override {
    View->DataController()->SetDataSource(nullptr);
    GridTest::TearDown();
  }
  TcxGridCardViewController* C() { return View->GetController(); }
  void Key(Word AKey) {
    C()->KeyDown(AKey, {});
    Pump();
  }
  // The dataset's record under the focused card.
  int Current() { return Data.FieldByName("id")->AsInteger(); }
  int FocusedId() {
    TcxCustomGridRecord* r = C()->FocusedRecord();
    return r ? std::stoi(VarToStr(r->GetValue(0))) : -1;
  }
  int Loaded() { return View->TableViewData()->GetRecordCount(); }
  int PerRow() { return View->GetViewInfo()->GetCardsViewInfo()->Columns()->GetCount(); }
};

TEST_F(CardGridModeTest, HomeAndEndReachTheDatasetsEndsBeyondTheLoadedBuffer) {
  ASSERT_TRUE(View->DataController()->IsGridMode());
  ASSERT_EQ(Loaded(), 12);
  for (TcxGridCardViewLayoutDirection direction : {ldVertical, ldHorizontal}) {
    SCOPED_TRACE(direction == ldVertical ? "vertical" : "horizontal");
    View->SetLayoutDirection(direction);
    Pump();
    Key(VK_END);
    EXPECT_EQ(Current(), kRecords);
    EXPECT_EQ(FocusedId(), kRecords);
    EXPECT_TRUE(View->DataController()->IsEOF());
    EXPECT_EQ(Loaded(), 12) << "only the buffer is loaded";
    Key(VK_HOME);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(FocusedId(), 1);
    EXPECT_TRUE(View->DataController()->IsBOF());
  }
}

TEST_F(CardGridModeTest, TheVerticalFlowStopsAtTheDatasetsEndsAndScrollsAtTheBuffersEdge) {
  const int perRow = PerRow();
  ASSERT_GT(perRow, 1);
  ASSERT_LT(perRow, 12);
  // Up from the first card row goes to the first card, then stays at the dataset's beginning.
  Key(VK_HOME);
  C()->FocusRecordByIndex(1, true);
  Pump();
  ASSERT_EQ(FocusedId(), 2);
  Key(VK_UP);
  EXPECT_EQ(FocusedId(), 1);
  Key(VK_UP);
  EXPECT_EQ(FocusedId(), 1);
  EXPECT_TRUE(View->DataController()->IsBOF());
  // The last card loaded, more records in the dataset: Down moves the buffer and lands one
  // card row further.
  C()->FocusRecordByIndex(Loaded() - 1, true);
  Pump();
  const int before = FocusedId();
  ASSERT_LT(before + perRow, kRecords);
  Key(VK_DOWN);
  EXPECT_EQ(FocusedId(), before + perRow);
  EXPECT_EQ(Current(), before + perRow);
  EXPECT_EQ(Loaded(), 12);
  // At the dataset's end Down stays.
  Key(VK_END);
  Key(VK_DOWN);
  EXPECT_EQ(FocusedId(), kRecords);
  EXPECT_TRUE(View->DataController()->IsEOF());
}

// Readings of master m: handles m * 10 + j for j below 3, shown as "D<m>.<j>".
class TCardReadings : public TcxCustomRecordSource {
public:
  void LoadRecordHandles() override {
    const int master = DataController()->GetMasterRecordIndex();
    if (master < 0) return;
    for (int j = 0; j < 3; ++j) AddLoadedRecordHandle(Integer(master * 10 + j));
  }
  Variant GetValue(TcxDataRecordHandle R, TcxDataItemHandle) override {
    return Variant(AnsiString("D" + std::to_string(R / 10) + "." + std::to_string(R % 10)));
  }
};

class CardDetailTest : public GridTest {
protected:
  TcxGridTableView* Master = nullptr;
  TcxGridCardView* Pattern = nullptr;
  TCardReadings Readings;

  void SetUp() override {
    GridTest::SetUp();
    Form->SetBounds(0, 0, 620, 500);
    Grid->SetBounds(0, 0, 600, 460);
    Master = NewTextTableView(1, 120, 4, [](int r, int) { return "M" + std::to_string(r); });
    Master->OptionsView()->SetGroupByBox(false);
    Pattern = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    Pattern->SetName("ReadingCards");
    Pattern->OptionsSelection()->SetCellSelect(false);
    TcxGridCardViewRow* row = Pattern->CreateRow();
    row->SetCaption("okuma");
    row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    NewLevel(Master->Level(), "ReadingsLevel", Pattern);
    Pattern->DataController()->SetCustomDataSource(&Readings);
    ShowForm();
  }
  void TearDown() override {
    Pattern->DataController()->SetCustomDataSource(nullptr);
    GridTest::TearDown();
  }
  TcxGridMasterDataRow* Row(int AIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(Master->ViewData()->GetRow(AIndex));
  }
};

TEST_F(CardDetailTest, LeavingTheFirstOrLastCardHandsTheFocusToTheMasterRows) {
  struct Case {
    const char* Name;
    TcxGridCardViewLayoutDirection Direction;
    int FromCard;
    Word Key;
    int MasterRow; // focused in the master view afterwards
  };
  const Case cases[] = {
      {"left from the first column", ldHorizontal, 0, VK_LEFT, 1},
      {"up from the first card", ldHorizontal, 0, VK_UP, 1},
      {"right from the last column", ldHorizontal, 2, VK_RIGHT, 2},
      {"down from the last card", ldHorizontal, 2, VK_DOWN, 2},
      {"up from the first card row", ldVertical, 0, VK_UP, 1},
      {"left from the first card", ldVertical, 0, VK_LEFT, 1},
      {"down from the last card row", ldVertical, 2, VK_DOWN, 2},
      {"right from the last card", ldVertical, 2, VK_RIGHT, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Pattern->SetLayoutDirection(c.Direction);
    Row(1)->Expand(false);
    PumpPending();
    auto* clone = dynamic_cast<TcxGridCardView*>(Row(1)->GetActiveDetailGridView());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->TableViewData()->GetRecordCount(), 3);
    EXPECT_EQ(clone->LayoutDirection(), c.Direction);
    Grid->SetFocusedView(clone);
    clone->GetController()->FocusRecordByIndex(c.FromCard, true);
    PumpPending();
    ASSERT_EQ(Grid->FocusedView(), clone);
    Word key = c.Key;
    clone->GetController()->KeyDown(key, {});
    PumpPending();
    EXPECT_EQ(Grid->FocusedView(), Master);
    EXPECT_EQ(Master->TableController()->FocusedRowIndex(), c.MasterRow);
    Row(1)->Collapse(false);
    PumpPending();
  }
}

} // namespace
