// The dataset state machine, its events and the links' notifications as traces, bookmarks,
// Locate/Lookup, the record window, controls disabling, errors; run on the in-memory dataset.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/classes/Actions.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/LookupField.h"

namespace {

using Trace = std::vector<std::string>;

// Indexed directly by the source's state value in TRecordingLink::State(), so the order must
// follow the state enum. A state added to the enum but not here would shift the names after it in
// the traces.
const char* const StateNames[] = {"Inactive",  "Browse",       "Edit",     "Insert",   "SetKey",
                                  "Calc",      "Filter",       "NewValue", "OldValue", "CurValue",
                                  "BlockRead", "InternalCalc", "Opening"};

// A link that writes each notification into the trace, with the source's state where the
// order of state and notification is the point.
class TRecordingLink : public TDataLink {
public:
  // Keeps a reference, not a copy, so the trace must outlive the link. Several links may share one
  // trace or have one each, as EachLinkHasItsOwnWindow does.
  explicit TRecordingLink(Trace& T) : FTrace(T) {}

protected:
  void ActiveChanged() override { Add("ActiveChanged"); }
  void DataSetChanged() override { Add(std::string("DataSetChanged:") + State()); }
  // Distance is how far this link's window moved, not how far the cursor went: a move inside the
  // window reports 0.
  void DataSetScrolled(int Distance) override {
    Add("DataSetScrolled(" + std::to_string(Distance) + ")");
  }
  void EditingChanged() override { Add(std::string("EditingChanged:") + State()); }
  void LayoutChanged() override { Add("LayoutChanged"); }
  // A null Field means the record as a whole, as on entering edit mode, and is written as "nil".
  void RecordChanged(TField* Field) override {
    Add("RecordChanged(" + (Field ? Field->FieldName() : std::string("nil")) + ")");
  }
  void UpdateData() override { Add("UpdateData"); }

private:
  // Reads the source without a null check, so a handler may use it only while the link is bound to
  // one.
  const char* State() const { return StateNames[DataSource()->State()]; }
  void Add(const std::string& S) { FTrace.push_back("link." + S); }
  Trace& FTrace;
};

// Pairs an event's printable name with a pointer to the TDataSet member that holds its handler, so
// one table serves both binding and recording.
struct TEventSlot {
  const char* Name;
  TDataSetNotifyEvent TDataSet::*Member;
};
// A slot's position is also the template argument of TRecorder::On, which looks its name up here.
// BindAll takes its indices from the table's size, so a new row is bound without further changes.
constexpr TEventSlot EventSlots[] = {
    {"BeforeOpen", &TDataSet::BeforeOpen},     {"AfterOpen", &TDataSet::AfterOpen},
    {"BeforeClose", &TDataSet::BeforeClose},   {"AfterClose", &TDataSet::AfterClose},
    {"BeforeInsert", &TDataSet::BeforeInsert}, {"AfterInsert", &TDataSet::AfterInsert},
    {"BeforeEdit", &TDataSet::BeforeEdit},     {"AfterEdit", &TDataSet::AfterEdit},
    {"BeforePost", &TDataSet::BeforePost},     {"AfterPost", &TDataSet::AfterPost},
    {"BeforeCancel", &TDataSet::BeforeCancel}, {"AfterCancel", &TDataSet::AfterCancel},
    {"BeforeDelete", &TDataSet::BeforeDelete}, {"AfterDelete", &TDataSet::AfterDelete},
    {"BeforeScroll", &TDataSet::BeforeScroll}, {"AfterScroll", &TDataSet::AfterScroll},
    {"OnNewRecord", &TDataSet::OnNewRecord},
};

class TRecorder : public TObject {
public:
  Trace Events;
  // Compared with the slot names on each event. The default matches no slot, so clear() turns the
  // refusal off again.
  std::string FailOn; // an event name that raises
  // The event passes only the dataset, so the handler cannot tell at run time which event called
  // it; N carries that. The name is recorded before the throw, so a refused event still appears in
  // Events.
  template <int N> void On(TDataSet*) {
    Events.push_back(EventSlots[N].Name);
    if (FailOn == EventSlots[N].Name) throw EDatabaseError("refused");
  }
  // The fold over the comma operator makes one assignment per index: I = 0 puts On<0> into
  // BeforeOpen, I = 1 puts On<1> into AfterOpen, and so on. The handlers point at this recorder,
  // so it must live as long as the dataset can raise events.
  template <size_t... I> void BindAll(TDataSet* D, std::index_sequence<I...>) {
    ((D->*(EventSlots[I].Member) = MakeEvent<&TRecorder::On<int(I)>>(this)), ...);
  }
};

// Ten rows: id 1..10, name "n1".."n10", group id % 3, amount id * 1.5.
class DataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    DS = std::make_unique<TClientDataSet>(nullptr);
    // The last argument makes the field required;
    // FailedPostLeavesTheRecordInEditModeAndNothingStored depends on it.
    DS->FieldDefs()->Add("id", ftInteger, 0, true);
    DS->FieldDefs()->Add("name", ftString, 20);
    DS->FieldDefs()->Add("grp", ftInteger);
    DS->FieldDefs()->Add("amount", ftFloat);
    DS->CreateDataSet();
    for (int i = 1; i <= 10; ++i)
      DS->AppendRecord({i, AnsiString("n" + std::to_string(i)), i % 3, i * 1.5});
    // Appending leaves the cursor at the end, so it goes back and each test starts on id 1.
    DS->First();
    Source = std::make_unique<TDataSource>(nullptr);
    Source->SetDataSet(DS.get());
    Link = std::make_unique<TRecordingLink>(Log);
    Link->SetDataSource(Source.get());
    // Bound only after the rows are loaded, so Rec.Events starts without the events of the ten
    // appends.
    Rec.BindAll(DS.get(), std::make_index_sequence<std::size(EventSlots)>());
    // Drops what the link heard while it was being attached, so a test's first Take() holds only
    // its own notifications.
    Log.clear();
  }
  void TearDown() override {
    // Observers go before what they observe: link, source, dataset. Resetting an already empty
    // pointer does nothing, so a test may free the dataset itself.
    Link.reset();
    Source.reset();
    DS.reset();
  }
  // The trace of dataset events and link notifications, merged in the order they happened.
  Trace Take() {
    // The swap leaves Log empty, so each call returns just what was written since the one before.
    // A test that skips a Take() finds the older entries in the next.
    Trace t;
    std::swap(t, Log);
    return t;
  }
  // Reads through the active record, so after Link->SetActiveRecord(slot) it gives the id in that
  // slot, not the one under the cursor.
  int Id() { return DS->FieldByName("id")->AsInteger(); }

  // Declared before Link, which holds a reference to it, so it is destroyed after the link.
  Trace Log;
  TRecorder Rec;
  std::unique_ptr<TClientDataSet> DS;
  std::unique_ptr<TDataSource> Source;
  std::unique_ptr<TRecordingLink> Link;
};

// The steps share one dataset and each starts where the last one stopped, so their order matters:
// Open needs the Close before it, and "Next at Eof" needs the Last. That final Next raises
// BeforeScroll but no AfterScroll, since there is no row to move to.
TEST_F(DataSetTest, EventOrderOfTheEditCycle) {
  struct Step {
    const char* Name;
    void (*Run)(TDataSet*);
    Trace Events;
  };
  // Each step's dataset events (the links' notifications are checked separately below).
  const Step steps[] = {
      {"Close", [](TDataSet* d) { d->Close(); }, {"BeforeClose", "AfterClose"}},
      {"Open", [](TDataSet* d) { d->Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
      {"Next", [](TDataSet* d) { d->Next(); }, {"BeforeScroll", "AfterScroll"}},
      {"Edit", [](TDataSet* d) { d->Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"Post", [](TDataSet* d) { d->Post(); }, {"BeforePost", "AfterPost"}},
      {"Edit+Cancel",
       [](TDataSet* d) {
         d->Edit();
         d->Cancel();
       },
       {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
      {"Insert",
       [](TDataSet* d) { d->Insert(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      {"Cancel insert", [](TDataSet* d) { d->Cancel(); }, {"BeforeCancel", "AfterCancel"}},
      {"Delete",
       [](TDataSet* d) { d->Delete(); },
       {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"Last at end", [](TDataSet* d) { d->Last(); }, {"BeforeScroll", "AfterScroll"}},
      {"Next at Eof", [](TDataSet* d) { d->Next(); }, {"BeforeScroll"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    // Cleared per step, so each expected list holds that step's events alone and a mismatch does
    // not spread to the steps after it.
    Rec.Events.clear();
    s.Run(DS.get());
    EXPECT_EQ(Rec.Events, s.Events);
  }
}

TEST_F(DataSetTest, LinksHearStateBeforeDataAndTheEditBuffer) {
  DS->Edit();
  EXPECT_EQ(Take(), (Trace{"link.EditingChanged:Edit", "link.RecordChanged(nil)"}));
  DS->FieldByName("name")->SetAsString("x");
  EXPECT_EQ(Take(), (Trace{"link.RecordChanged(name)"}));
  DS->Post();
  // UpdateData comes first, while the edit is still open, so a control can hand over pending input
  // before the record is stored. By the time DataSetChanged arrives the state is already Browse.
  EXPECT_EQ(Take(),
            (Trace{"link.UpdateData", "link.EditingChanged:Browse", "link.DataSetChanged:Browse"}));
  DS->Insert();
  EXPECT_EQ(Take(), (Trace{"link.EditingChanged:Insert", "link.DataSetChanged:Insert"}));
  DS->Cancel();
  EXPECT_EQ(Take(), (Trace{"link.EditingChanged:Browse", "link.DataSetChanged:Browse"}));
  DS->Next();
  // This link has set no buffer count, and its window follows the cursor: one row down is a
  // distance of 1.
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(1)"}));
  DS->Close();
  // Closing is a single ActiveChanged, with no data or state notification beside it; opening gives
  // the same.
  EXPECT_EQ(Take(), (Trace{"link.ActiveChanged"}));
  DS->Open();
  EXPECT_EQ(Take(), (Trace{"link.ActiveChanged"}));
}

TEST_F(DataSetTest, PostAndCancelKeepOrDropTheChange) {
  // Row numbers start at 1, so while the fixture's rows are untouched number and id agree: row 3
  // holds "n3".
  DS->SetRecNo(3);
  DS->Edit();
  DS->FieldByName("name")->SetAsString("changed");
  // During an edit the field reads the edit buffer, so the new text shows before it is posted.
  // After Cancel the same read gives the stored "n3".
  EXPECT_EQ(DS->FieldByName("name")->AsString(), "changed");
  DS->Cancel();
  EXPECT_EQ(DS->FieldByName("name")->AsString(), "n3");
  DS->Edit();
  DS->FieldByName("name")->SetAsString("kept");
  DS->Next(); // leaving the record posts it
  EXPECT_EQ(DS->State(), dsBrowse);
  DS->Prior();
  EXPECT_EQ(DS->FieldByName("name")->AsString(), "kept");
  EXPECT_EQ(DS->RecordCount(), 10);
}

TEST_F(DataSetTest, InsertPlacesTheRecordBeforeTheCurrentAndAppendAtTheEnd) {
  DS->SetRecNo(4);
  DS->Insert();
  // The new record takes number 4 at once, even before Post, and the old row 4 becomes row 5. That
  // is why the Next below lands on id 4.
  EXPECT_EQ(DS->RecNo(), 4);
  EXPECT_TRUE(DS->FieldByName("id")->IsNull());
  DS->FieldByName("id")->SetAsInteger(100);
  DS->Post();
  EXPECT_EQ(DS->RecNo(), 4);
  EXPECT_EQ(Id(), 100);
  DS->Next();
  EXPECT_EQ(Id(), 4);
  DS->Append();
  DS->FieldByName("id")->SetAsInteger(200);
  DS->Post();
  // Ten rows, the one inserted at 4 and this one make 12, and the appended row is the last.
  EXPECT_EQ(DS->RecNo(), 12);
  DS->First();
  EXPECT_EQ(Id(), 1);
  DS->Last();
  EXPECT_EQ(Id(), 200);
  // An insert with nothing typed is dropped when the cursor leaves it.
  DS->First();
  DS->Insert();
  DS->Next();
  // Still 12, and no error: had leaving the record tried to post it, the missing required id would
  // have raised.
  EXPECT_EQ(DS->RecordCount(), 12);
}

TEST_F(DataSetTest, FailedPostLeavesTheRecordInEditModeAndNothingStored) {
  DS->Append();
  DS->FieldByName("name")->SetAsString("no id");
  try {
    DS->Post();
    FAIL() << "posted without the required field";
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Field 'id' must have a value");
  }
  // An appended record is in dsInsert as well. The refused Post keeps the record open with its
  // typed values, so the test can go on to fill in the id.
  EXPECT_EQ(DS->State(), dsInsert);
  EXPECT_EQ(DS->RecordCount(), 10);
  // The second refusal comes from the event handler: the id is now present, so only BeforePost
  // stands in the way.
  Rec.FailOn = "BeforePost";
  DS->FieldByName("id")->SetAsInteger(11);
  EXPECT_THROW(DS->Post(), EDatabaseError);
  EXPECT_EQ(DS->State(), dsInsert);
  EXPECT_EQ(DS->RecordCount(), 10);
  Rec.FailOn.clear();
  DS->Post();
  // The same record goes in once nothing refuses it, without typing the name again: 10 + 1 rows.
  EXPECT_EQ(DS->RecordCount(), 11);
}

TEST_F(DataSetTest, BookmarksSurviveDeletesOfOtherRows) {
  DS->SetRecNo(3);
  TBookmark b3 = DS->Bookmark();
  DS->SetRecNo(5);
  TBookmark b5 = DS->Bookmark();
  DS->SetRecNo(8);
  TBookmark b8 = DS->Bookmark();
  // The result follows the order of the rows: -1 when the first bookmark's row comes earlier, 1
  // when it comes later, 0 for the same row.
  EXPECT_EQ(DS->CompareBookmarks(b3, b8), -1);
  EXPECT_EQ(DS->CompareBookmarks(b8, b3), 1);
  EXPECT_EQ(DS->CompareBookmarks(b5, b5), 0);
  EXPECT_EQ(DS->CompareBookmarks("", b5), -1);

  DS->GotoBookmark(b5);
  DS->Delete();
  EXPECT_EQ(Id(), 6); // the next row takes the deleted one's place
  EXPECT_FALSE(DS->BookmarkValid(b5));
  EXPECT_TRUE(DS->BookmarkValid(b3));
  EXPECT_TRUE(DS->BookmarkValid(b8));
  DS->GotoBookmark(b8);
  EXPECT_EQ(Id(), 8);
  // Id 8 has moved up to row 7 because row 5 is gone. The bookmark follows the row, not its
  // number.
  EXPECT_EQ(DS->RecNo(), 7);
  DS->GotoBookmark(b3);
  EXPECT_EQ(Id(), 3);
  try {
    DS->GotoBookmark(b5);
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Record not found");
  }
  // A failed GotoBookmark leaves the cursor where it was.
  EXPECT_EQ(Id(), 3);
  // A row inserted later gets a new id; the old bookmark does not come back.
  DS->AppendRecord({5, "again", 2, 7.5});
  EXPECT_FALSE(DS->BookmarkValid(b5));
  // Deleting the last row leaves the cursor on the new last row.
  DS->Last();
  DS->Delete();
  // The row appended above was the last one, so deleting it makes id 10 the last again.
  EXPECT_EQ(Id(), 10);
  EXPECT_TRUE(DS->Eof());
}

TEST_F(DataSetTest, LocateOnOneAndSeveralFields) {
  struct Case {
    const char* Name;
    const char* Fields;
    // One value for a single field, or an array with one value per name in the semicolon-separated
    // Fields, in the same order.
    Variant Keys;
    TLocateOptions Options;
    int ExpectId; // 0: not found, the cursor stays
  };
  // Expected ids follow from the fixture's formulas: group 2 with amount 12.0 is id 8, as 8 % 3 =
  // 2 and 8 * 1.5 = 12. The partial key "n1" fits both "n1" and "n10", and the earlier row wins.
  const Case cases[] = {
      {"one integer", "id", 7, {}, 7},
      {"text as number", "id", "7", {}, 7},
      {"exact text", "name", "n10", {}, 10},
      {"case differs", "name", "N10", {}, 0},
      {"case-insensitive", "name", "N10", {loCaseInsensitive}, 10},
      {"partial", "name", "n1", {loPartialKey}, 1},
      {"partial finds first in order", "name", "n", {loPartialKey}, 1},
      {"partial is a prefix", "name", "10", {loPartialKey}, 0},
      {"two fields", "grp;amount", VarArrayOf({2, 12.0}), {}, 8},
      {"two fields, no row has both", "grp;amount", VarArrayOf({1, 12.0}), {}, 0},
      {"null key", "name", Null(), {}, 0},
      {"missing value", "id", 99, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting on row 4 lets a miss show that the cursor stayed there. It also shows that a search
    // covers the rows above the cursor, since some cases expect id 1.
    DS->SetRecNo(4);
    EXPECT_EQ(DS->Locate(c.Fields, c.Keys, c.Options), c.ExpectId != 0);
    EXPECT_EQ(Id(), c.ExpectId ? c.ExpectId : 4);
  }
  DS->SetRecNo(2);
  DS->Edit();
  DS->FieldByName("name")->Clear();
  DS->Post();
  // A null key matches a field that is null. The same search found nothing in the table above
  // because no name was null then.
  EXPECT_TRUE(DS->Locate("name", Null(), {}));
  EXPECT_EQ(Id(), 2);
  // An unknown field name is an error, not a plain "not found".
  EXPECT_THROW(DS->Locate("nosuch", 1, {}), EDatabaseError);
}

TEST_F(DataSetTest, LookupAnswersWithoutMoving) {
  DS->SetRecNo(2);
  Rec.Events.clear();
  EXPECT_EQ(VarToStr(DS->Lookup("id", 9, "name")), "n9");
  // Several result fields come back as an array in the order they were asked for. Group 0 with
  // "n6" is id 6, whose amount is 6 * 1.5 = 9.
  Variant both = DS->Lookup("grp;name", VarArrayOf({0, "n6"}), "id;amount");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both[0].AsInteger(), 6);
  EXPECT_DOUBLE_EQ(both[1].AsDouble(), 9.0);
  EXPECT_TRUE(DS->Lookup("id", 42, "name").IsNull());
  EXPECT_EQ(Id(), 2);
  // Not even BeforeScroll was raised, so the answer was found without a visible move of the
  // cursor.
  EXPECT_TRUE(Rec.Events.empty());
}

TEST_F(DataSetTest, WindowScrollsMinimallyAndLinksReadAnySlot) {
  Link->SetBufferCount(4);
  DS->First();
  Take();
  EXPECT_EQ(Link->RecordCount(), 4);
  // The window holds ids 1..4 and the cursor goes from slot 0 to slot 3 inside it, hence three
  // distances of 0.
  for (int i = 0; i < 3; ++i) DS->Next();
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(0)", "link.DataSetScrolled(0)",
                           "link.DataSetScrolled(0)"}));
  EXPECT_EQ(Link->ActiveRecord(), 3);
  DS->Next(); // past the bottom edge: the window moves by one, the cursor stays on the edge
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(1)"}));
  EXPECT_EQ(Link->ActiveRecord(), 3);
  EXPECT_EQ(Id(), 5);
  // From id 5 to id 8: the window goes from 2..5 to 5..8, just far enough to take the cursor in on
  // its bottom edge.
  DS->MoveBy(3);
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(3)"}));
  // Reading other slots: rows 5..8 are in the window.
  std::vector<int> ids;
  for (int slot = 0; slot < Link->RecordCount(); ++slot) {
    Link->SetActiveRecord(slot);
    ids.push_back(Id());
  }
  EXPECT_EQ(ids, (std::vector<int>{5, 6, 7, 8}));
  // Puts the active record back on the cursor's slot before moving on; the loop above used it only
  // for reading.
  Link->SetActiveRecord(3);
  // Id 8 - 5 = 3, so the window goes from 5..8 to 3..6, a distance of -2.
  DS->MoveBy(-5); // above the top edge: the cursor lands on slot 0
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(-2)"}));
  EXPECT_EQ(Link->ActiveRecord(), 0);
  EXPECT_EQ(Id(), 3);
  DS->Last();
  EXPECT_EQ(Link->ActiveRecord(), 3);
  // The window was 7..10. Without id 10 there is no row below to fill it, so it becomes 6..9 with
  // the cursor on 9.
  DS->Delete(); // the window refills from above
  EXPECT_EQ(Link->RecordCount(), 4);
  EXPECT_EQ(Id(), 9);
}

// Two links of different sizes on one dataset: each keeps its own window around the cursor,
// reads its own slots and hears how far its own window moved.
TEST_F(DataSetTest, EachLinkHasItsOwnWindow) {
  // A trace of its own keeps this link's distances apart from those of the fixture's link. It is
  // declared before the link that refers to it.
  Trace small;
  TRecordingLink two(small);
  two.SetBufferCount(2);
  two.SetDataSource(Source.get());
  Link->SetBufferCount(5);
  DS->First();
  Take();
  small.clear();
  // Reads the ids in a link's window by stepping its active record through the slots, then
  // restores it, so a check does not disturb the moves that follow.
  auto ids = [&](TDataLink& L) {
    std::vector<int> r;
    int saved = L.ActiveRecord();
    for (int slot = 0; slot < L.RecordCount(); ++slot) {
      L.SetActiveRecord(slot);
      r.push_back(Id());
    }
    L.SetActiveRecord(saved);
    return r;
  };
  DS->MoveBy(3); // id 4: inside the big window, past the small one
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(0)"}));
  // The small window goes from 1..2 to 3..4, a distance of 2, while id 4 already lies in the big
  // one's 1..5.
  EXPECT_EQ(small, (Trace{"link.DataSetScrolled(2)"}));
  EXPECT_EQ(ids(*Link), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ids(two), (std::vector<int>{3, 4}));
  EXPECT_EQ(Link->ActiveRecord(), 3);
  EXPECT_EQ(two.ActiveRecord(), 1);
  EXPECT_EQ(Id(), 4);
  small.clear();
  DS->Prior(); // id 3: still inside the small window
  EXPECT_EQ(small, (Trace{"link.DataSetScrolled(0)"}));
  EXPECT_EQ(two.ActiveRecord(), 0);
  DS->Prior(); // id 2: the small window moves up by one
  EXPECT_EQ(ids(two), (std::vector<int>{2, 3}));
  small.clear();
  DS->MoveBy(6); // id 8: the big window moves by 3, the small one by 5
  // Take() was last called before the two Prior() calls, so their zeros come first. The big window
  // then goes from 1..5 to 4..8, and the small one from 2..3 to 7..8.
  EXPECT_EQ(Take(), (Trace{"link.DataSetScrolled(0)", "link.DataSetScrolled(0)",
                           "link.DataSetScrolled(3)"}));
  EXPECT_EQ(small, (Trace{"link.DataSetScrolled(5)"}));
  EXPECT_EQ(ids(*Link), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(ids(two), (std::vector<int>{7, 8}));
  EXPECT_EQ(two.ActiveRecord(), 1);
  // The fixture's source outlives this local link, so the link is detached before it goes out of
  // scope.
  two.SetDataSource(nullptr);
}

TEST_F(DataSetTest, DisableControlsNestsAndReloadsOnce) {
  DS->DisableControls();
  DS->DisableControls();
  DS->Next();
  DS->Edit();
  DS->FieldByName("grp")->SetAsInteger(5);
  DS->Post();
  // Two disables need two enables: after this one the controls are still off and the trace stays
  // empty.
  DS->EnableControls();
  EXPECT_TRUE(Take().empty());
  DS->EnableControls();
  // The move, the edit and the post are folded into one reload.
  EXPECT_EQ(Take(), (Trace{"link.DataSetChanged:Browse"}));
  // A close and reopen while disabled: the links hear of the states as they happen (the
  // disabled-state event), and one layout reload comes at the end.
  DS->DisableControls();
  DS->Close();
  DS->Open();
  DS->EnableControls();
  // Because the dataset was closed and reopened in between, the single reload is LayoutChanged
  // rather than DataSetChanged.
  EXPECT_EQ(Take(), (Trace{"link.LayoutChanged"}));
}

TEST_F(DataSetTest, ErrorsUseTheClassLibraryTexts) {
  struct Case {
    const char* Name;
    void (*Run)(TClientDataSet*);
    const char* Text;
  };
  const Case cases[] = {
      {"field not found", [](TClientDataSet* d) { d->FieldByName("nope"); },
       "Field 'nope' not found"},
      {"write in browse mode", [](TClientDataSet* d) { d->FieldByName("id")->SetAsInteger(1); },
       "Dataset not in edit or insert mode"},
      {"closed",
       [](TClientDataSet* d) {
         d->Close();
         d->Next();
       },
       "Cannot perform this operation on a closed dataset"},
      {"read-only",
       [](TClientDataSet* d) {
         d->SetReadOnly(true);
         d->Edit();
       },
       "Cannot modify a read-only dataset"},
      {"empty",
       [](TClientDataSet* d) {
         d->EmptyDataSet();
         d->Delete();
       },
       "Cannot perform this operation on an empty dataset"},
      {"integer text",
       [](TClientDataSet* d) {
         d->Edit();
         d->FieldByName("id")->SetText("12a");
       },
       "'12a' is not a valid integer value for field 'id'"},
      {"field index", [](TClientDataSet* d) { d->Fields(4); }, "Field index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh dataset, as some of them close it, empty it or make it read-only.
    TClientDataSet d(nullptr);
    d.FieldDefs()->Add("id", ftInteger);
    d.FieldDefs()->Add("name", ftString, 10);
    d.CreateDataSet();
    d.AppendRecord({1, "a"});
    try {
      c.Run(&d);
      // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      EXPECT_STREQ(E.what(), c.Text);
    }
  }
  TClientDataSet named(nullptr);
  named.SetName("Customers");
  try {
    named.Next();
    FAIL();
  } catch (const EDatabaseError& E) {
    // A dataset with a name puts it before the message. The datasets in the table have none, so
    // their texts stand alone.
    EXPECT_STREQ(E.what(), "Customers: Cannot perform this operation on a closed dataset");
  }
}

TEST_F(DataSetTest, CalculatedAndLookupFields) {
  // Declared before d, so it is still there when d, whose lookup field reads from it, is
  // destroyed.
  TClientDataSet groups(nullptr);
  groups.FieldDefs()->Add("gid", ftInteger);
  groups.FieldDefs()->Add("title", ftString, 10);
  groups.CreateDataSet();
  groups.AppendRecord({0, "zero"});
  groups.AppendRecord({1, "one"});
  groups.AppendRecord({2, "two"});

  TClientDataSet d(nullptr);
  auto* id = new TIntegerField(&d);
  id->SetFieldName("id");
  id->SetDataSet(&d);
  auto* grp = new TIntegerField(&d);
  grp->SetFieldName("grp");
  grp->SetDataSet(&d);
  auto* twice = new TIntegerField(&d);
  twice->SetFieldName("twice");
  twice->SetFieldKind(fkCalculated);
  twice->SetDataSet(&d);
  // The grp value of d is searched in the gid field of groups, and the title of the row found
  // becomes this field's value.
  auto* title = AddLookupField(&d, "title", &groups, "grp", "gid", "title");
  struct TCalc : TObject {
    void Calc(TDataSet* D) {
      D->FieldByName("twice")->SetAsInteger(D->FieldByName("id")->AsInteger() * 2);
    }
  } calc;
  d.OnCalcFields = MakeEvent<&TCalc::Calc>(&calc);
  d.CreateDataSet();
  // CreateDataSet builds the definitions from the fields attached above. Only id and grp are
  // stored; the calculated and the lookup field get no definition, so AppendRecord takes two
  // values per row.
  EXPECT_EQ(d.FieldDefs()->Count(), 2);
  d.AppendRecord({7, 2});
  d.AppendRecord({8, 5});
  d.First();
  EXPECT_EQ(twice->AsInteger(), 14);
  EXPECT_EQ(title->AsString(), "two");
  d.Next();
  EXPECT_EQ(twice->AsInteger(), 16);
  // Group 5 has no row in groups, and a lookup without a match gives null, not an error.
  EXPECT_TRUE(title->IsNull());
  d.Edit();
  // Edit mode is not enough for a calculated field: the handler of OnCalcFields may set it, other
  // code may not.
  EXPECT_THROW(twice->SetAsInteger(3), EDatabaseError);
  grp->SetAsInteger(1);
  EXPECT_EQ(title->AsString(), "one"); // from the edit buffer
  d.Post();
  // Locate also searches lookup fields. Only the second row now has group 1, so it finds id 8.
  EXPECT_TRUE(d.Locate("title", "one", {}));
  EXPECT_EQ(id->AsInteger(), 8);
}

TEST_F(DataSetTest, DataSourceForwardsStateAndData) {
  struct TWatch : TObject {
    int States = 0, Changes = 0;
    void State(TObject*) { ++States; }
    void Data(TObject*, TField*) { ++Changes; }
  } w;
  Source->OnStateChange = MakeEvent<&TWatch::State>(&w);
  Source->OnDataChange = MakeEvent<&TWatch::Data>(&w);
  Source->Edit(); // AutoEdit
  EXPECT_EQ(DS->State(), dsEdit);
  EXPECT_TRUE(Link->Editing());
  DS->Cancel();
  // One change into Edit and one back to Browse.
  EXPECT_EQ(w.States, 2);
  // A lower bound only: the exact number of data changes is not part of what this test fixes.
  EXPECT_GE(w.Changes, 2);
  Source->SetEnabled(false);
  // A disabled source makes its links inactive although the dataset itself stays open.
  EXPECT_FALSE(Link->Active());
  Source->SetEnabled(true);
  EXPECT_TRUE(Link->Active());
  // The dataset freed first: the source and link let go of it.
  DS.reset();
  EXPECT_EQ(Source->DataSet(), nullptr);
  EXPECT_FALSE(Link->Active());
}

TEST_F(DataSetTest, UniDirectionalRefusesBackwardMoves) {
  DS->SetUniDirectional(true);
  // Moves to the second row first, so that Prior() would have a row to go back to and is refused
  // for its direction alone.
  DS->Next();
  try {
    DS->Prior();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Operation not allowed on a unidirectional dataset");
  }
}

TEST(ParamsTest, ValuesByNamesAndTypesFromValues) {
  TParams p;
  p.CreateParam(ftUnknown, "a", ptInput)->SetValue(5);
  p.CreateParam(ftUnknown, "B", ptInput)->SetValue("x");
  // A parameter created as ftUnknown takes its type from the first value it is given.
  EXPECT_EQ(p.ParamByName("a")->DataType(), ftInteger);
  // Created as "B" and found as "b": names are compared without regard to case.
  EXPECT_EQ(p.ParamByName("b")->DataType(), ftString);
  p.SetParamValues("a;b", VarArrayOf({7, "y"}));
  // The values come in the order of the names asked for, so with "b;a" the first element belongs
  // to b.
  Variant v = p.ParamValues("b;a");
  EXPECT_EQ(VarToStr(v[0]), "y");
  EXPECT_EQ(v[1].AsInteger(), 7);
  try {
    p.ParamByName("c");
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Parameter 'c' not found");
  }
}

// A dataset action: it works on a data source that has a dataset, moving to the next record.
class TNextAction : public TBasicAction {
public:
  TNextAction() : TBasicAction(nullptr) {}
  // Accepts only a TDataSource with a dataset; ExecuteTarget relies on this for its unchecked cast
  // and its use of DataSet().
  bool HandlesTarget(TObject* Target) override {
    auto* source = dynamic_cast<TDataSource*>(Target);
    return source && source->DataSet();
  }
  void ExecuteTarget(TObject* Target) override {
    static_cast<TDataSource*>(Target)->DataSet()->Next();
  }
  void UpdateTarget(TObject*) override { ++Updates; }
  int Updates = 0;
};

TEST_F(DataSetTest, ALinkRunsTheActionsThatWorkOnItsSource) {
  TNextAction next;
  // The link offers its data source as the action's target, and the result says whether the action
  // accepted it.
  EXPECT_TRUE(Link->ExecuteAction(&next));
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(Link->UpdateAction(&next));
  EXPECT_EQ(next.Updates, 1);
  TBasicAction plain(nullptr); // works on no target
  EXPECT_FALSE(Link->ExecuteAction(&plain));
  EXPECT_FALSE(Link->UpdateAction(&plain));
  TRecordingLink unbound(Log);
  // Without a source there is no target, so the action is not run: the id and the update count
  // checked below stay as they were.
  EXPECT_FALSE(unbound.ExecuteAction(&next));
  EXPECT_FALSE(unbound.UpdateAction(&next));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(next.Updates, 1);
}

} // namespace
