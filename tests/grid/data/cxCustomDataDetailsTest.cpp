// Master-detail: patterns and clones, the detail objects of master records, clones following
// their master record through inserts and deletes, has-children answers asked once, re-entrant
// link creation, and changes travelling between clone, master and pattern.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "tests/grid/data/ControllerTestSupport.h"

namespace {

TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }

// Controllers built minus controllers destroyed, which lets a test see that a clone was freed
// without touching its pointer. Each test that uses it starts by setting it to zero.
int GClonesAlive = 0;

class TCloneController : public TTestDataController {
public:
  TCloneController() { ++GClonesAlive; }
  ~TCloneController() override { --GClonesAlive; }
};

// The view object of a clone, owned by the master's detail info object.
class TLink : public TObject {
public:
  std::unique_ptr<TCloneController> Clone = std::make_unique<TCloneController>();
};

class TMasterController : public TTestDataController {
public:
  int Creations = 0;
  int Refusals = 0; // the first creations that answer null
  std::function<void(int RecordIndex)> DuringCreate;

  // Counts the attempt first, so refused attempts show in Creations too. The hook runs before the
  // link exists, which lets a test call back into the master in the middle of a creation.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* Relation, int RecordIndex) override {
    ++Creations;
    if (DuringCreate) DuringCreate(RecordIndex);
    if (Refusals > 0) {
      --Refusals;
      return nullptr;
    }
    auto link = std::make_unique<TLink>();
    link->Clone->AddColumn(IntType());
    // Binds the clone to its relation and master record before the link is handed over.
    link->Clone->SetMasterMode(Relation, RecordIndex);
    return link.release();
  }
  // Answers null for a null link or an object of another class, as dynamic_cast yields null for
  // both.
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* Link) override {
    auto* link = dynamic_cast<TLink*>(Link);
    return link ? link->Clone.get() : nullptr;
  }
};

// A source of four records whose handles are 100 to 103, so that handle 102 gives the value 2.
// Records with an even index claim to have children, and Asked counts how often each record was
// queried.
class THasChildrenSource : public TcxCustomRecordSource {
public:
  int Rows = 4;
  std::vector<int> Asked; // per record
  void LoadRecordHandles() override {
    for (int i = 0; i < Rows; ++i) AddLoadedRecordHandle(Integer(100 + i));
  }
  Variant GetValue(TcxDataRecordHandle Record, TcxDataItemHandle) override {
    return Integer(Record - 100);
  }
  bool GetDetailHasChildren(int RecordIndex, int) override {
    // Grows just far enough for the highest record asked about; records beyond that have no
    // counter yet.
    if (Asked.size() <= size_t(RecordIndex)) Asked.resize(size_t(RecordIndex) + 1);
    ++Asked[size_t(RecordIndex)];
    return RecordIndex % 2 == 0;
  }
};

// A master of four records with one relation, and a pattern controller attached to that relation.
// Clones come into being when a test first asks for a record's detail.
struct TDetailFixture : ::testing::Test {
  TMasterController Master;
  TTestDataController Pattern;
  TObject Level; // the detail level's item
  TcxCustomDataRelation* Relation = nullptr;
  void SetUp() override {
    GClonesAlive = 0;
    Master.AddColumn(IntType());
    Master.AddRows({{10}, {11}, {12}, {13}});
    Relation = Master.Relations()->Add(&Level);
    Pattern.AddColumn(IntType());
    Pattern.SetMasterRelation(Relation, false);
  }
  // Members are destroyed in reverse order, so Pattern and Level go before Master. Clearing the
  // details here frees the clones while both still exist.
  void TearDown() override { Master.ClearDetails(); }
};

TEST_F(TDetailFixture, KindsAndTheirControllers) {
  EXPECT_EQ(Master.GetDetailKind(), 0);
  EXPECT_EQ(Pattern.GetDetailKind(), 1);
  EXPECT_TRUE(Pattern.IsPattern());
  EXPECT_EQ(Relation->DetailDataController(), &Pattern);
  TcxCustomDataController* clone = Master.GetDetailDataController(2, 0);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetDetailKind(), 2);
  EXPECT_EQ(clone->GetMasterDataController(), &Master);
  EXPECT_EQ(clone->GetMasterRecordIndex(), 2);
  EXPECT_EQ(clone->GetPatternDataController(), &Pattern);
  EXPECT_EQ(clone->GetRootDataController(), &Master);
  // The clone fetched above already made the link for record 2, so these two calls return the same
  // object and Creations stays at 1.
  EXPECT_EQ(Master.GetDetailLinkObject(2, 0), Master.GetDetailLinkObject(2, 0)); // made once
  EXPECT_EQ(Master.Creations, 1);
  // A relation index of -1 asks whether the record has a link object for any relation.
  EXPECT_TRUE(Master.HasDetailLinkObject(2, -1));
  EXPECT_FALSE(Master.HasDetailLinkObject(1, 0));
  // The master holds records 0 to 3, so index 4 is the first one out of range.
  EXPECT_THROW(Master.GetDetailLinkObject(4, 0), EcxInvalidDataControllerOperation);
  std::vector<TcxCustomDataController*> visited;
  Master.GetDetailDataController(0, 0);
  Master.ForEachDetailController(Relation,
                                 [&](TcxCustomDataController* C) { visited.push_back(C); });
  // Records 2 and 0 have clones by now; the records never asked about are not visited, and
  // visiting creates nothing for them.
  EXPECT_EQ(visited.size(), 2u);
  Master.DetachDetailControllers(Relation);
  // Detaching cuts the tie to the relation but leaves the clone object alive, so its pointer can
  // still be used here.
  EXPECT_EQ(clone->GetMasterRelation(), nullptr);
}

TEST_F(TDetailFixture, ClonesFollowTheirMasterRecord) {
  TcxCustomDataController* clone = Master.GetDetailDataController(2, 0);
  ASSERT_NE(clone, nullptr);
  Master.InsertRecord(1); // before it: the clone's record moves to 3
  EXPECT_EQ(clone->GetMasterRecordIndex(), 3);
  EXPECT_EQ(Master.GetDetailDataController(3, 0), clone);
  Master.InsertRecord(4); // after it: unchanged
  EXPECT_EQ(clone->GetMasterRecordIndex(), 3);
  // Removing a record before the clone's own shifts it back from 3 to 2.
  Master.DeleteRecord(0);
  EXPECT_EQ(clone->GetMasterRecordIndex(), 2);
  EXPECT_EQ(GClonesAlive, 1);
  Master.DeleteRecord(2); // its own record: the clone goes with it
  EXPECT_EQ(GClonesAlive, 0);
  CheckControllerInvariants(&Master);
}

TEST_F(TDetailFixture, ExpansionAndActiveRelation) {
  // Drops the entries left by the set-up, so that the trace shows just what follows.
  Master.Trace.clear();
  EXPECT_FALSE(Master.ChangeDetailExpanding(1, false)); // already so: no notification
  EXPECT_TRUE(Master.Trace.empty());
  EXPECT_TRUE(Master.ChangeDetailExpanding(1, true));
  EXPECT_TRUE(Master.GetDetailExpanding(1));
  EXPECT_EQ(Master.Trace, (std::vector<std::string>{"Layout"}));
  EXPECT_EQ(Master.GetDetailActiveRelationIndex(1), 0);
  Master.GetDetailDataController(1, 0);
  // Collapsing both resets the expanded state and frees the clone made on the line above.
  Master.CollapseDetails();
  EXPECT_FALSE(Master.GetDetailExpanding(1));
  EXPECT_EQ(GClonesAlive, 0);
  // Without a detail controller on any relation there are no detail objects.
  Pattern.SetMasterMode(nullptr, -1);
  EXPECT_EQ(Relation->DetailDataController(), nullptr);
  EXPECT_EQ(Pattern.GetDetailKind(), 0);
  EXPECT_EQ(Master.GetDetailActiveRelationIndex(1), -1);
  // With the pattern detached there is nothing to expand to, so the request is refused.
  EXPECT_FALSE(Master.ChangeDetailExpanding(1, true));
}

TEST_F(TDetailFixture, CollapsingFreesTheClonesOfCollapsedRecordsToo) {
  Master.GetDetailDataController(2, 0); // made for a record that is not expanded
  ASSERT_EQ(GClonesAlive, 1);
  Master.Trace.clear();
  Master.CollapseDetails();
  EXPECT_EQ(GClonesAlive, 0);
  EXPECT_FALSE(Master.HasDetailLinkObject(2, -1));
  // No record was expanded, yet freeing the clone still leads to one layout notification.
  EXPECT_EQ(Master.Trace, (std::vector<std::string>{"Layout"}));
}

TEST_F(TDetailFixture, HasChildrenOfAnUnboundMasterComesFromItsClone) {
  EXPECT_FALSE(Master.GetDetailHasChildren(0, 0)); // no source and no clone
  TcxCustomDataController* clone = Master.GetDetailDataController(0, 0);
  ASSERT_NE(clone, nullptr);
  // A clone without records counts as no children; the answer turns once the clone gets its first
  // record.
  EXPECT_FALSE(Master.GetDetailHasChildren(0, 0));
  clone->AppendRecord();
  EXPECT_TRUE(Master.GetDetailHasChildren(0, 0));
}

TEST_F(TDetailFixture, LinkCreationIsReentrantAndRetriedOnce) {
  // A start value that is neither null nor a real object, so that the later check for null proves
  // the inner call ran and answered null. It is never dereferenced.
  TObject* inner = reinterpret_cast<TObject*>(1);
  Master.DuringCreate = [&](int RecordIndex) {
    Master.DuringCreate = nullptr;
    inner = Master.GetDetailLinkObject(RecordIndex, 0); // the view asks while making it
  };
  TObject* link = Master.GetDetailLinkObject(1, 0);
  EXPECT_NE(link, nullptr);
  EXPECT_EQ(inner, nullptr);
  // The nested request made no second attempt: it got null while the outer creation went on to
  // succeed.
  EXPECT_EQ(Master.Creations, 1);

  Master.Refusals = 1; // the first answer is null: one retry
  EXPECT_NE(Master.GetDetailLinkObject(2, 0), nullptr);
  // One creation so far, plus the refused attempt and its retry, gives 3.
  EXPECT_EQ(Master.Creations, 3);
  Master.Refusals = 5; // still null after the retry
  EXPECT_EQ(Master.GetDetailLinkObject(3, 0), nullptr);
  // Both attempts are refused, taking the count from 3 to 5 and leaving three refusals, which are
  // cleared next so that they cannot spoil the last part.
  EXPECT_EQ(Master.Creations, 5);
  Master.Refusals = 0;

  // The record was re-filled while the clone was made: that clone is freed.
  Master.DuringCreate = [&](int) {
    Master.DuringCreate = nullptr;
    Master.Relations()->ClearDetailObject(0, -1);
    Master.DataStorage()->SetValue(0, Master.Relations()->DetailObjectField()->ValueDef(), Null());
  };
  const int alive = GClonesAlive;
  TObject* retried = Master.GetDetailLinkObject(0, 0);
  EXPECT_NE(retried, nullptr); // the retry made one for the record's new detail object
  // Two creations may have taken place, but just one clone more is alive: the one made for the
  // discarded detail object is gone.
  EXPECT_EQ(GClonesAlive, alive + 1);
  EXPECT_EQ(Master.Relations()->FindDetailObject(0)->LinkObjects(0), retried);
}

TEST_F(TDetailFixture, ARelationAddedToThePatternRebuildsItsClones) {
  Master.GetDetailDataController(0, 0);
  Master.GetDetailDataController(3, 0);
  EXPECT_EQ(GClonesAlive, 2);
  TObject subLevel;
  Pattern.Relations()->Add(&subLevel); // the level's structure changed
  // The old clones are dropped at once, and none is made again until somebody asks for it.
  EXPECT_EQ(GClonesAlive, 0);
  EXPECT_FALSE(Master.HasDetailLinkObject(0, -1));
}

TEST(DetailProviderMode, HasChildrenAskedOnceUntilAClonesDataChanges) {
  GClonesAlive = 0;
  THasChildrenSource source;
  TMasterController master;
  master.AddColumn(IntType());
  master.SetCustomDataSource(&source);
  ASSERT_EQ(master.GetRecordCount(), 4);
  TObject level;
  TcxCustomDataRelation* relation = master.Relations()->Add(&level);
  TTestDataController pattern;
  pattern.AddColumn(IntType());
  pattern.SetMasterRelation(relation, false);
  // Three passes over four records are twelve questions to the master, but the source hears each
  // record's question once.
  for (int pass = 0; pass < 3; ++pass)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(master.GetDetailHasChildren(r, 0), r % 2 == 0);
  EXPECT_EQ(source.Asked, (std::vector<int>{1, 1, 1, 1}));

  // A change in a clone: the master forgets its answers and repaints.
  TcxCustomDataController* clone = master.GetDetailDataController(1, 0);
  // Record 1 is odd, so the source says it has no children; this makes the later change of answer
  // visible.
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->CustomDataSource(), pattern.CustomDataSource());
  master.Trace.clear();
  clone->SetRecordCount(2);
  EXPECT_EQ(master.Trace, (std::vector<std::string>{"Layout"}));
  // The clone's two records decide here, so the source is not asked and the counter of record 1
  // stays at 1.
  EXPECT_TRUE(master.GetDetailHasChildren(1, 0)); // its clone has records now
  EXPECT_TRUE(master.GetDetailHasChildren(0, 0));
  // Record 0 has no clone, and its remembered answer was dropped by the clone's change, so the
  // source was asked a second time.
  EXPECT_EQ(source.Asked, (std::vector<int>{2, 1, 1, 1}));
  master.ResetHasChildrenFlags();
  master.GetDetailHasChildren(2, 0);
  // After the reset just record 2 is queried, so its counter alone moves, from 1 to 2.
  EXPECT_EQ(source.Asked, (std::vector<int>{2, 1, 2, 1}));
  // Frees the clones while pattern and level are alive, then lets go of the source before the
  // locals are destroyed.
  master.ClearDetails();
  master.SetCustomDataSource(nullptr);
}

TEST(DataControllerUnbound, ActiveFromConstruction) {
  TTestDataController dc;
  EXPECT_TRUE(dc.Active());
  EXPECT_EQ(dc.GetDetailKind(), 0);
  // Without a separate pattern a controller answers itself, so callers need no null check here.
  EXPECT_EQ(dc.GetPatternDataController(), &dc);
  dc.SetIsPattern(true);
  EXPECT_EQ(dc.GetDetailKind(), 1);
  dc.SetIsPattern(false);
  EXPECT_FALSE(dc.IsPattern());
}

} // namespace
