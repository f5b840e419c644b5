// The card view's keys at the ends of its data over a dataset in grid mode (only a buffer of
// records loaded): Home and End reach the dataset's first and last records, the vertical flow
// stops at its first and last card rows and scrolls the buffer at the edge of what is loaded.
// (A card view detail's hop to its master is in cxGridMasterDetailTest.cpp.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridDBCardView.h"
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

} // namespace
