// The dataset-bound data controller over the in-memory dataset (the fixture of
// DBDataTestFixture.h): grid mode and its bookmark selection, and the stored settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDBData.h"
#include "grid/data/cxVariants.h"
#include "platform/classes/Actions.h"
#include "platform/classes/Filer.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DBControllerTestSupport.h"
#include "tests/grid/data/DBDataTestFixture.h"
#include "tests/support/LookupField.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Grid mode

TEST_F(DBDataTest, GridModeIsRefusedWhereItCannotWork) {
  auto c = MakeController();
  c->DataModeController()->SetGridMode(true);
  EXPECT_TRUE(c->IsGridMode());
  c->DataModeController()->SetGridModeBufferCount(-3);
  EXPECT_EQ(c->DataModeController()->GridModeBufferCount(), 0);
  c->Groups()->ChangeGrouping(2, 0);
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 5);
  c->Groups()->ChangeGrouping(2, -1);
  EXPECT_TRUE(c->IsGridMode());

  // A pattern (a detail level's definition) loads no records: no grid mode either.
  c->SetIsPattern(true);
  EXPECT_FALSE(c->IsGridMode());
  c->SetIsPattern(false);
  EXPECT_TRUE(c->IsGridMode());

  Customers.Close();
  Customers.SetUniDirectional(true);
  Customers.Open();
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 5);
}

class DBGridModeTest : public DBDataTest {
protected:
  void SetUp() override {
    DBDataTest::SetUp();
    for (int i = 6; i <= 20; ++i)
      Customers.AppendRecord({i, AnsiString("N").append(std::to_string(i)), "X", double(i)});
    Customers.First();
    C = MakeController();
    C->DataModeController()->SetGridModeBufferCount(4);
    C->DataModeController()->SetGridMode(true);
  }
  std::vector<std::string> Window() { return C->Column(0); }
  std::unique_ptr<TTestDBController> C;
};

TEST_F(DBGridModeTest, ScrollingMovesTheWindow) {
  ASSERT_TRUE(C->IsGridMode());
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4"}));
  C->Scroll(3);
  EXPECT_EQ(Window(), (std::vector<std::string>{"4", "5", "6", "7"}));
  C->Scroll(0);
  EXPECT_EQ(Window(), (std::vector<std::string>{"4", "5", "6", "7"}));
  C->GotoLast();
  EXPECT_EQ(Window(), (std::vector<std::string>{"17", "18", "19", "20"}));
  EXPECT_EQ(C->GetFocusedRowIndex(), 3);
  C->GotoFirst();
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4"}));
  // In grid mode no value is copied into storage.
  EXPECT_TRUE(static_cast<TcxDBDataField*>(C->Fields()->Items(0))->IsUnbound());
}

TEST_F(DBGridModeTest, CursorAndFocusFollowEachOther) {
  // The focus moves the dataset within the window.
  ASSERT_TRUE(C->ChangeFocusedRowIndex(2));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 3);
  // The dataset moved beyond the window brings the window along, the focus on its record.
  Customers.SetRecNo(12);
  ASSERT_GE(C->GetFocusedRowIndex(), 0);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 12);
  const std::vector<std::string> window = Window();
  EXPECT_EQ(window.size(), 4u);
  EXPECT_NE(std::find(window.begin(), window.end(), "12"), window.end());
  C->GotoNext();
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 13);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 13);
}

// Grid mode keeps no values in storage: an edit still goes through the dataset; an item
// without a dataset field cannot be edited.
TEST_F(DBGridModeTest, EditsGoThroughTheDataset) {
  ASSERT_TRUE(C->ChangeFocusedRowIndex(1));
  ASSERT_TRUE(C->SetEditValue(1, "Cemil", evkValue));
  EXPECT_EQ(Customers.State(), dsEdit);
  C->Post();
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cemil");
  EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "Cemil");
  const int unbound = C->AddColumn("nosuchfield");
  EXPECT_FALSE(C->SetEditValue(unbound, "x", evkValue));
  EXPECT_EQ(Customers.State(), dsBrowse);
}

TEST_F(DBGridModeTest, IncrementalSearchWalksTheDataset) {
  // Names: Ayla Cem Deniz Ece Fikret N6 .. N20; the window holds the first four.
  TcxDataControllerSearch* search = C->Search();
  ASSERT_TRUE(search->Locate(1, "fik"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Fikret");
  EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "Fikret");
  EXPECT_TRUE(C->Searching());
  // The next match lies beyond the window; there is none after N1x going on.
  ASSERT_TRUE(search->Locate(1, "n1"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N10");
  ASSERT_TRUE(search->LocateNext(true));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N11");
  Customers.SetRecNo(19);
  EXPECT_FALSE(search->LocateNext(true)); // N20 does not match, and a next search does not wrap
  EXPECT_EQ(Customers.RecNo(), 19);
  // A new search wraps round to the start; a text found nowhere leaves the dataset in place.
  ASSERT_TRUE(search->Locate(1, "ce"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
  EXPECT_FALSE(search->Locate(1, "zz"));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// A view whose search text fails part way through the walk: the failure reaches the caller with
// the dataset back on the record it stood on, no notify lock held and the controls enabled.
TEST_F(DBGridModeTest, AFailingSearchPutsTheDatasetBack) {
  Customers.SetRecNo(2);
  int reads = 0;
  C->SearchText = [&](int, int) -> AnsiString {
    if (++reads > 3) throw EDatabaseError("no search text");
    return "x";
  };
  EXPECT_THROW(C->Search()->Locate(1, "zz"), EDatabaseError);
  EXPECT_GT(reads, 3);
  EXPECT_EQ(Customers.RecNo(), 2);
  EXPECT_EQ(C->Provider()->NotifyLockCount(), 0);
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// A view that searches by its own text ("<id>:<name>") is asked for it in both modes; in grid
// mode record index -1 stands for the dataset's current record, and only while the search reads
// it.
TEST_F(DBGridModeTest, IncrementalSearchAsksTheViewForItsText) {
  C->SearchText = [this](int RecordIndex, int ItemIndex) {
    return VarToStr(C->GetValue(RecordIndex, 0)) + ":" +
           C->TcxDBDataController::GetIncrementalSearchText(RecordIndex, ItemIndex);
  };
  for (const bool gridMode : {true, false}) {
    SCOPED_TRACE(gridMode ? "grid mode" : "all records loaded");
    C->DataModeController()->SetGridMode(gridMode);
    Customers.First();
    TcxDataControllerSearch* search = C->Search();
    ASSERT_TRUE(search->Locate(1, "12:n"));
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N12");
    EXPECT_EQ(VarToStr(C->GetValue(C->GetFocusedRecordIndex(), 1)), "N12");
    EXPECT_FALSE(search->Locate(1, "fik")); // the view's text starts with the id
    EXPECT_EQ(Customers.FieldByName("name")->AsString(), "N12");
    search->Cancel();
  }
  C->DataModeController()->SetGridMode(true);
  EXPECT_THROW(C->GetDisplayText(-1, 1), EcxInvalidDataControllerOperation);
  EXPECT_THROW(C->GetValue(-1, 1), EcxInvalidDataControllerOperation);
}

TEST_F(DBGridModeTest, KeysBeyondTheWindowAreLocatedInTheDataset) {
  C->SetKeyFieldNames("id");
  EXPECT_TRUE(C->LocateByKey(15));
  EXPECT_EQ(Customers.FieldByName("id")->AsInteger(), 15);
  ASSERT_GE(C->GetFocusedRowIndex(), 0);
  EXPECT_EQ(C->GetValue(C->GetFocusedRecordIndex(), 0).AsInteger(), 15);
  EXPECT_FALSE(C->LocateByKey(99));
}

TEST_F(DBGridModeTest, ResizingTheBufferReloadsTheWindow) {
  C->DataModeController()->SetGridModeBufferCount(6);
  EXPECT_EQ(Window(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  C->DataModeController()->SetGridModeBufferCount(0); // the default size holds every record
  EXPECT_EQ(C->GetRecordCount(), 20);
}

TEST_F(DBGridModeTest, DeletingTheSelectionDeletesTheBookmarkedRecords) {
  C->SetMultiSelect(true);
  C->SetSelectionAnchor(1);
  C->SelectFromAnchor(2, false);
  C->DeleteSelection();
  EXPECT_EQ(Customers.RecordCount(), 18);
  EXPECT_FALSE(Customers.Locate("id", 2, {}));
  EXPECT_FALSE(Customers.Locate("id", 3, {}));
  EXPECT_EQ(C->GetSelectedCount(), 0);
}

TEST_F(DBGridModeTest, SelectAllCoversTheWholeDataset) {
  C->SetMultiSelect(true);
  C->SelectAll();
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 20);
  EXPECT_EQ(C->GetSelectedCount(), 20);
  EXPECT_EQ(Customers.RecNo(), 1);
  EXPECT_TRUE(C->IsRowSelected(2));
  EXPECT_EQ(C->GetSelectedRowIndex(0), 0);
  EXPECT_EQ(C->GetSelectedRowIndex(10), -1); // outside the loaded window
  EXPECT_EQ(C->GetSelectedBookmark(19), C->DBSelection()->Bookmarks(19));
  EXPECT_THROW(C->GetSelectedBookmark(20), EListError); // beyond the selection: no wild read
  EXPECT_THROW(C->GetSelectedBookmark(-1), EListError);
  // The window at the far end shows its rows selected as well.
  C->GotoLast();
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(C->IsRowSelected(row)) << row;
  EXPECT_EQ(C->GetSelectedRowIndex(19), 3);
}

// Selecting every record walks the dataset: a record being edited is cancelled first (the walk
// never sees a half-edited record), and a failure on the way leaves nothing selected and the
// dataset where it was, its controls enabled.
TEST_F(DBGridModeTest, SelectAllCancelsAnEditAndFailsCleanly) {
  C->SetMultiSelect(true);
  Customers.SetRecNo(2);
  Customers.Edit();
  Customers.FieldByName("name")->SetAsString("Changed");
  C->SelectAll();
  EXPECT_EQ(Customers.State(), dsBrowse);
  EXPECT_EQ(C->GetSelectedCount(), 20);
  ASSERT_TRUE(Customers.Locate("id", 2, {}));
  EXPECT_EQ(Customers.FieldByName("name")->AsString(), "Cem");

  C->ClearSelection();
  Customers.SetRecNo(3);
  struct TFailer : TObject {
    void AfterScroll(TDataSet* D) {
      if (Armed && D->FieldByName("id")->AsInteger() == 10) throw EDatabaseError("lost");
    }
    bool Armed = true;
  } failer;
  Customers.AfterScroll = MakeEvent<&TFailer::AfterScroll>(&failer);
  EXPECT_THROW(C->SelectAll(), EDatabaseError);
  failer.Armed = false;
  Customers.AfterScroll = nullptr;
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 0);
  EXPECT_EQ(C->GetSelectedCount(), 0);
  EXPECT_EQ(Customers.RecNo(), 3);
  EXPECT_FALSE(Customers.ControlsDisabled());
}

// The notify lock cancels a pending edit; when the dataset refuses to cancel, the lock and the
// disabled controls are undone before the refusal reaches the caller, so the dataset's later
// changes still reach every controller.
TEST_F(DBGridModeTest, ARefusedCancelLeavesNoNotifyLock) {
  struct TRefuser : TObject {
    void BeforeCancel(TDataSet*) {
      if (Armed) throw EDatabaseError("cannot cancel");
    }
    bool Armed = true;
  } refuser;
  auto other = MakeController(); // a second controller on the dataset, loading all records
  C->SetMultiSelect(true);
  Customers.BeforeCancel = MakeEvent<&TRefuser::BeforeCancel>(&refuser);
  Customers.Edit();
  Customers.FieldByName("name")->SetAsString("Changed");
  EXPECT_THROW(C->SelectAll(), EDatabaseError);
  refuser.Armed = false;
  Customers.BeforeCancel = nullptr;
  EXPECT_EQ(C->Provider()->NotifyLockCount(), 0);
  EXPECT_FALSE(Customers.ControlsDisabled());
  Customers.Post();
  Customers.AppendRecord({21, "Hale", "X", 1.0});
  EXPECT_EQ(other->GetRecordCount(), 21);
  EXPECT_EQ(VarToStr(other->GetValue(0, 1)), "Changed");
}

TEST_F(DBGridModeTest, ShiftExtendingAddsOneBookmark) {
  C->SetMultiSelect(true);
  C->SetSelectionAnchor(1);
  C->SelectFromAnchor(2, false);
  ASSERT_EQ(C->DBSelection()->BookmarkCount(), 2);
  C->SelectFromAnchor(3, false);
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 3);
  EXPECT_TRUE(C->IsRowSelected(3));
  C->SelectFromAnchor(2, false);
  EXPECT_EQ(C->DBSelection()->BookmarkCount(), 2);
  EXPECT_FALSE(C->IsRowSelected(3));
  EXPECT_TRUE(C->IsRowSelected(1));
  EXPECT_EQ(C->GetSelectionAnchorBookmark(), C->DBSelection()->GetRowBookmark(1));

  auto normal = MakeController();
  EXPECT_THROW(normal->GetSelectionAnchorBookmark(), EcxInvalidDataControllerOperation);
  EXPECT_THROW(normal->GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
}

TEST_F(DBGridModeTest, EveryRecordIsWalkedForExport) {
  std::vector<int> ids;
  C->ForEachRow(false, [&](int Row, const TcxDataRowInfo&) {
    ids.push_back(C->GetValue(C->GetRowInfo(Row).RecordIndex, 0).AsInteger());
  });
  ASSERT_EQ(ids.size(), 20u);
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 20);
}

TEST_F(DBGridModeTest, BookmarkSavedTwiceNotifiesOnce) {
  C->SaveBookmark();
  C->SaveBookmark();
  EXPECT_EQ(C->Bookmarks, 1);
  EXPECT_TRUE(C->IsBookmarkAvailable());
  C->Scroll(5);
  C->GotoBookmark();
  EXPECT_EQ(Customers.RecNo(), 1);
}

TEST_F(DBDataTest, AssignCopiesTheBindingAndTheModes) {
  auto a = MakeController("id");
  a->DataModeController()->SetSmartRefresh(true);
  a->DataModeController()->SetSyncMode(false);
  a->DataModeController()->SetGridModeBufferCount(7);
  a->SetDetailKeyFieldNames("custid");
  a->SetMasterKeyFieldNames("id");
  a->DBFilter()->SetIgnoreOrigin(false);
  TTestDBController b;
  b.AddColumn("name");
  b.Assign(a.get());
  EXPECT_EQ(b.DataSource(), &Source);
  EXPECT_EQ(b.KeyFieldNames(), "id");
  EXPECT_EQ(b.GetMasterDetailKeyFieldNames(), "custid");
  EXPECT_TRUE(b.DataModeController()->SmartRefresh());
  EXPECT_FALSE(b.DataModeController()->SyncMode());
  EXPECT_EQ(b.DataModeController()->GridModeBufferCount(), 7);
  EXPECT_FALSE(b.DBFilter()->IgnoreOrigin());
  EXPECT_EQ(b.GetRecordCount(), 5);
  // Without sync mode the dataset does not follow the focus.
  ASSERT_TRUE(b.ChangeFocusedRowIndex(3));
  EXPECT_EQ(Customers.RecNo(), 1);
}

// A view that stores its dataset controller's settings with its description, as a grid view
// does; its handlers are published methods, so the controller's events are stored by name.
class TStoredView : public TComponent {
  DECLARE_CLASS(TStoredView, TComponent)
public:
  explicit TStoredView(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    for (const char* name : {"id", "name", "city", "amount"}) FController.AddColumn(name);
  }
  TcxDBDataController* DataController() const { return &FController; }
  TTestDBController& Controller() { return FController; }
  void BeforeChange(TcxDBDataFilterCriteria*, TDataSet*, const AnsiString&) {}
  void HasChildren(TcxDBDataController*, int, int, const AnsiString&, const Variant&, bool&) {}
  void DetailFirst(TcxDBDataModeController*, TDataSet*, const AnsiString&, const Variant&, bool&) {}

private:
  mutable TTestDBController FController;
};

} // namespace
BEGIN_PUBLISHED(TStoredView, TComponent)
  PUBLISH_PROPERTY_READONLY(DataController)
  PUBLISH_METHOD(BeforeChange)
  PUBLISH_METHOD(HasChildren)
  PUBLISH_METHOD(DetailFirst)
END_PUBLISHED(TStoredView, TComponent)
namespace {

TEST(DBStoredSettings, AControllersSettingsSurviveItsStoredDescription) {
  TStoredView written;
  TTestDBController& a = written.Controller();
  TcxDBDataModeController* mode = a.DataModeController();
  mode->SetDetailInSQLMode(true);
  mode->SetGridModeBufferCount(25);
  mode->SetSmartRefresh(true);
  mode->SetSyncMode(false);
  mode->SetOnDetailFirst(MakeEvent<&TStoredView::DetailFirst>(&written));
  a.SetKeyFieldNames("id");
  a.SetDetailKeyFieldNames("custid;branch");
  a.SetMasterKeyFieldNames("id;branch");
  a.SetOnDetailHasChildren(MakeEvent<&TStoredView::HasChildren>(&written));
  TcxDBDataFilterCriteria* filter = a.DBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->SetIgnoreOrigin(false);
  filter->SetDateTimeFormat("dd.mm.yyyy");
  filter->SetOnBeforeChange(MakeEvent<&TStoredView::BeforeChange>(&written));
  auto* sum = static_cast<TcxDBDataSummaryItem*>(a.Summary()->FooterSummaryItems()->Add());
  sum->SetKind(skSum);
  sum->SetFieldName("amount");

  TMemoryStream stream;
  WriteComponent(&stream, &written);
  stream.SetPosition(0);
  TStoredView read;
  ReadComponent(&stream, &read);
  TTestDBController& b = read.Controller();
  mode = b.DataModeController();
  EXPECT_TRUE(mode->DetailInSQLMode());
  EXPECT_EQ(mode->GridModeBufferCount(), 25);
  EXPECT_TRUE(mode->SmartRefresh());
  EXPECT_FALSE(mode->SyncMode());
  EXPECT_FALSE(mode->GridMode());
  EXPECT_TRUE(mode->OnDetailFirst() == MakeEvent<&TStoredView::DetailFirst>(&read));
  EXPECT_EQ(b.KeyFieldNames(), "id");
  EXPECT_EQ(b.DetailKeyFieldNames(), "custid;branch");
  EXPECT_EQ(b.MasterKeyFieldNames(), "id;branch");
  EXPECT_TRUE(b.OnDetailHasChildren() == MakeEvent<&TStoredView::HasChildren>(&read));
  filter = b.DBFilter();
  EXPECT_TRUE(filter->AutoDataSetFilter());
  EXPECT_FALSE(filter->IgnoreOrigin());
  EXPECT_EQ(filter->DateTimeFormat(), "dd.mm.yyyy");
  EXPECT_TRUE(filter->OnBeforeChange() == MakeEvent<&TStoredView::BeforeChange>(&read));
  ASSERT_EQ(b.Summary()->FooterSummaryItems()->Count(), 1);
  auto* item = static_cast<TcxDBDataSummaryItem*>(b.Summary()->FooterSummaryItems()->Items(0));
  EXPECT_EQ(item->FieldName(), "amount");
  EXPECT_EQ(item->Kind(), skSum);
}

// A dataset action offered to the controller works on its data source; the focus follows.
class TLastAction : public TBasicAction {
public:
  TLastAction() : TBasicAction(nullptr) {}
  bool HandlesTarget(TObject* Target) override { return dynamic_cast<TDataSource*>(Target); }
  void ExecuteTarget(TObject* Target) override {
    static_cast<TDataSource*>(Target)->DataSet()->Last();
  }
  void UpdateTarget(TObject*) override { ++Updates; }
  int Updates = 0;
};

TEST_F(DBDataTest, DatasetActionsWorkThroughTheController) {
  auto c = MakeController("id");
  TLastAction last;
  EXPECT_TRUE(c->UpdateAction(&last));
  EXPECT_EQ(last.Updates, 1);
  EXPECT_TRUE(c->ExecuteAction(&last));
  EXPECT_EQ(Customers.RecNo(), 5);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 4);
  TBasicAction other(nullptr);
  EXPECT_FALSE(c->ExecuteAction(&other));
  EXPECT_FALSE(c->UpdateAction(&other));
  TTestDBController unbound;
  EXPECT_FALSE(unbound.ExecuteAction(&last));
}

TEST_F(DBDataTest, DatasetCountsOfAClosedDataset) {
  auto c = MakeController();
  EXPECT_EQ(c->GetDataSetRecordCount(), 5);
  Customers.Close();
  EXPECT_EQ(c->GetDataSetRecordCount(), 0);
  EXPECT_EQ(c->GetRecNo(), -1);
}

} // namespace
