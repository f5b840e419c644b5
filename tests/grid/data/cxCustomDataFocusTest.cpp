// The focus of a controller that follows its source's current record: the row shown focused is
// always the record the source stands on, also when the source does not go where it was sent.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/data/cxDBData.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DBControllerTestSupport.h"

namespace {

class TFocusController : public TColumnDBController {
public:
  TFocusController() { SetOnUpdateControl(MakeEvent<&TFocusController::Update>(this)); }

private:
  void Update(TcxUpdateControlInfo*) { CheckControllerInvariants(this); }
};

// While Id is set, a scroll onto the row with that id steps back to the row before it (as a
// handler that keeps the cursor off that row would).
struct TBarrier : TObject {
  int Id = 0;
  bool Stepping = false;
  void StepBack(TDataSet* DataSet) {
    if (Id == 0 || Stepping || DataSet->FieldByName("id")->AsInteger() != Id) return;
    Stepping = true;
    DataSet->Prior();
    Stepping = false;
  }
};

// Four rows with the ids 1 to 4.
class FollowingFocus : public ::testing::Test {
protected:
  void SetUp() override {
    Rows.FieldDefs()->Add("id", ftInteger);
    Rows.CreateDataSet();
    for (int id = 1; id <= 4; ++id) Rows.AppendRecord({id});
    Rows.First();
    Rows.AfterScroll = MakeEvent<&TBarrier::StepBack>(&Barrier);
    Source.SetDataSet(&Rows);
    C.BeginUpdate();
    C.AddColumn("id");
    C.SetDataSource(&Source);
    C.EndUpdate();
  }
  int CurrentId() { return Rows.FieldByName("id")->AsInteger(); }
  int FocusedId() { return C.GetValue(C.GetFocusedRecordIndex(), 0).AsInteger(); }

  TBarrier Barrier; // first: the dataset's handler outlives the dataset
  TClientDataSet Rows{nullptr};
  TDataSource Source{nullptr};
  TFocusController C;
};

TEST_F(FollowingFocus, TheFocusedRowIsTheRecordTheSourceStandsOn) {
  ASSERT_EQ(C.GetRowCount(), 4);
  ASSERT_EQ(FocusedId(), 1);
  C.ChangeFocusedRowIndex(1);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_EQ(FocusedId(), 2);

  Barrier.Id = 4; // sent to the fourth row, the source stops on the third
  C.ChangeFocusedRowIndex(3);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(C.GetFocusedRowIndex(), 2);
  EXPECT_EQ(FocusedId(), 3);

  Barrier.Id = 0;
  C.ChangeFocusedRowIndex(3);
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(FocusedId(), 4);
}

} // namespace
