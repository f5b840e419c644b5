// The lookup editor base over a list of its own (a data controller with text columns and rows of
// 16 pixels under a 20-pixel header): the list field index and its clamping, the incremental
// search adopting the item's letters, filtering with and without free text, moving with and
// without cycling, the list's preferred height, typed texts turned into keys on leaving, and the
// list's data changes reaching the editors only while nothing holds them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxLookupEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Pump.h"

namespace {

// Every column is a bare TObject that serves only as an identity for the data controller; the
// names and texts live in the records, not in these objects.
class TListController : public TcxDataController {
public:
  TListController() : TcxDataController(nullptr) {}
  // The index is not checked, so callers must stay within the columns added so far.
  TObject* GetItem(int Index) override { return FColumns[size_t(Index)].get(); }
  // The new object is stored in FColumns before AddItem gets its raw pointer, so GetItem can
  // already answer for it. The returned index is the item count less one, which relies on new
  // items going to the end.
  int AddColumn() {
    FColumns.push_back(std::make_unique<TObject>());
    AddItem(FColumns.back().get());
    const int index = GetItemCount() - 1;
    ChangeValueTypeClass(index, cxValueTypeClass<TcxStringValueType>());
    return index;
  }
  // The whole batch sits in one BeginUpdate/EndUpdate pair. A row may be shorter than the column
  // count, and its remaining cells are then not written; a longer one would address a column that
  // does not exist.
  void AddRows(const std::vector<std::vector<const char*>>& Rows) {
    BeginUpdate();
    for (const auto& row : Rows) {
      const int r = AppendRecord();
      for (size_t c = 0; c < row.size(); ++c) SetValue(r, int(c), Variant(AnsiString(row[c])));
    }
    EndUpdate();
  }

private:
  // Owned through pointers so that the addresses given to AddItem stay valid when the vector
  // grows.
  std::vector<std::unique_ptr<TObject>> FColumns;
};

// A concrete list for the base: its own controller; rows of 16 pixels under a 20-pixel header.
class TTestLookupProperties : public TcxCustomLookupEditProperties {
  DECLARE_CLASS(TTestLookupProperties, TcxCustomLookupEditProperties)
public:
  // The listener is added here and not left to the base constructor: List is a member of this
  // class and does not exist until the base is built.
  explicit TTestLookupProperties(TPersistent* AOwner) : TcxCustomLookupEditProperties(AOwner) {
    AddListDataListener();
  }
  // The listener has to go in the destructor's body, while List is still alive; members are
  // destroyed right after it.
  ~TTestLookupProperties() override { RemoveListDataListener(); }
  int GetListColumnCount() override { return List.GetItemCount(); }
  TcxCustomDataController* GetListDataController() override { return &List; }
  int GetListPreferredWidth() override { return 120; }
  // Three rows give 20 + 3 * 16 = 68 pixels; the expected heights below rest on this formula.
  int GetListHeightForRows(int N) override { return 20 + 16 * N; }
  void Changed() override {
    ++ChangedCount;
    TcxCustomLookupEditProperties::Changed();
  }
  TListController List;
  // Grows for as long as the object lives. The tests save it and compare afterwards instead of
  // expecting an absolute number.
  int ChangedCount = 0;
};
IMPLEMENT_CLASS_FACTORY(TTestLookupProperties, TcxCustomLookupEditProperties)

class TTestLookupEdit : public TcxCustomLookupEdit {
public:
  explicit TTestLookupEdit(TComponent* AOwner)
      : TcxCustomLookupEdit(AOwner, TcxCustomEditPropertiesClass::Of<TTestLookupProperties>()) {}
  // The cast is unchecked. It holds because the constructor passes this properties class, and the
  // repository item further down uses the same one.
  TTestLookupProperties* P() const { return static_cast<TTestLookupProperties*>(GetProperties()); }
};

class LookupEditTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 240, 80);
    E = Add<TTestLookupEdit>(F, "Lookup", Bounds(10, 10, 200, 21));
    // A second focusable control, so that a test can make the lookup editor lose the focus.
    Other = Add<TcxTextEdit>(F, "Other", Bounds(10, 34, 200, 21));
    F->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    RemovePopupHooks();
  }
  // Cities in column 0, their plate codes in column 1.
  void FillCities() {
    // Record numbers follow the order of the rows and serve as the keys in the tests: ABC 0,
    // Ankara 1, Bursa 2, Bolu 3, Kars 4. Two names begin with A and two with B, which the prefix
    // searches need; reordering the rows breaks the expected records.
    TListController& l = E->P()->List;
    l.AddColumn();
    l.AddColumn();
    l.AddRows({{"ABC", "01"}, {"Ankara", "06"}, {"Bursa", "16"}, {"Bolu", "14"}, {"Kars", "36"}});
  }
  TcxCustomLookupEditLookupData* Data() { return E->GetLookupEditData(); }
  TListController& List() { return E->P()->List; }
  TForm* F = nullptr;
  TTestLookupEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
};

TEST_F(LookupEditTest, WithoutColumnsNothingIsFoundShownOrNavigated) {
  TTestLookupProperties* p = E->P();
  EXPECT_EQ(p->GetListFieldIndex(), -1);
  EXPECT_TRUE(Data()->IsEmpty());
  AnsiString text = "a", tail;
  EXPECT_FALSE(Data()->Locate(text, tail, false));
  EXPECT_EQ(text, "a") << "the typed text stays";
  // Starts non-empty, so the check shows that the text is cleared and not merely left alone.
  AnsiString shown = "x";
  Data()->GetDisplayText(Variant(0), shown);
  EXPECT_EQ(shown, "");
  // Even with cycling allowed there is no record to land on, so the key stays Null.
  Data()->Navigate(egdNext, true);
  EXPECT_TRUE(VarIsNull(Data()->CurrentKey()));
  EXPECT_FALSE(p->FindLookupText(""));
}

TEST_F(LookupEditTest, ListFieldIndexIsClampedOnWritingAndOnReading) {
  FillCities(); // two columns
  TTestLookupProperties* p = E->P();
  struct Case {
    int Set;
    int Stored, Used;
  };
  // Two columns allow 0 and 1: 5 comes down to 1 and -3 goes up to 0.
  const Case cases[] = {{1, 1, 1}, {5, 1, 1}, {-3, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    p->SetListFieldIndex(c.Set);
    EXPECT_EQ(p->ListFieldIndex(), c.Stored) << c.Set;
    EXPECT_EQ(p->GetListFieldIndex(), c.Used) << c.Set;
  }
  // A clamped value equal to the stored one calls no Changed.
  p->SetListFieldIndex(1);
  const int before = p->ChangedCount;
  // 7 is clamped to 1, the value just stored, so the counter must stand still.
  p->SetListFieldIndex(7);
  EXPECT_EQ(p->ChangedCount, before);
  // A stored index beyond the columns (copied from a list with more) reads as the last one.
  TTestLookupProperties wide(nullptr);
  // Four columns make index 3 valid in the source, while the target with its two columns can keep
  // no more than 1.
  for (int i = 0; i < 4; ++i) wide.List.AddColumn();
  wide.SetListFieldIndex(3);
  p->Assign(&wide);
  EXPECT_EQ(p->ListFieldIndex(), 1) << "the writer clamps what Assign copies";
  EXPECT_EQ(wide.GetListFieldIndex(), 3);
}

TEST_F(LookupEditTest, LocateAdoptsTheItemsLettersAndGivesTheTail) {
  FillCities();
  struct Case {
    const char* Typed;
    int Column;
    bool Found;
    const char *Text, *Tail;
    int Record;
  };
  // Text comes back with the typed length but the item's letters, and Tail holds the rest: "an"
  // passes over ABC and gives "An" and "kara". In column 1 the "1" must start the code, so "01"
  // does not count and "16" of record 2 is met before "14". The -1 of the miss is a filler that is
  // not compared.
  const Case cases[] = {
      {"ab", 0, true, "AB", "C", 0},      {"an", 0, true, "An", "kara", 1},
      {"BURSA", 0, true, "Bursa", "", 2}, {"bx", 0, false, "bx", "", -1},
      {"1", 1, true, "1", "6", 2},
  };
  for (const Case& c : cases) {
    E->P()->SetListFieldIndex(c.Column);
    AnsiString text = c.Typed, tail;
    EXPECT_EQ(Data()->Locate(text, tail, false), c.Found) << c.Typed;
    EXPECT_EQ(text, c.Text) << c.Typed;
    EXPECT_EQ(tail, c.Tail) << c.Typed;
    if (c.Found) {
      EXPECT_TRUE(VariantsEqual(Data()->CurrentKey(), Variant(c.Record))) << c.Typed;
      EXPECT_EQ(List().GetFocusedRecordIndex(), c.Record) << c.Typed;
      EXPECT_EQ(E->ItemIndex(), c.Record) << "the combo box's item follows the key";
    }
  }
}

TEST_F(LookupEditTest, APrefixMatchingNothingKeepsTheRowsUnlessFreeTextIsAllowed) {
  FillCities();
  struct Case {
    TcxEditDropDownListStyle Style;
    int RowsAfterMiss;
  };
  // RowsAfterMiss is the count after "bz" has followed "b": the fixed styles keep the two rows of
  // the last prefix that matched, while lsEditList filters down to nothing.
  const Case cases[] = {{lsEditFixedList, 2}, {lsFixedList, 2}, {lsEditList, 0}};
  for (const Case& c : cases) {
    E->P()->SetDropDownListStyle(c.Style);
    Data()->ShowList();
    ASSERT_TRUE(Data()->ListVisible());
    AnsiString text = "z", tail;
    EXPECT_FALSE(Data()->Locate(text, tail, false));
    // No prefix has matched yet at this point, so the fixed styles still have all five rows to
    // keep.
    EXPECT_EQ(List().GetFilteredRecordCount(), c.RowsAfterMiss == 0 ? 0 : 5)
        << "a first letter that matches nothing";
    text = "b";
    ASSERT_TRUE(Data()->Locate(text, tail, false));
    EXPECT_EQ(List().GetFilteredRecordCount(), 2) << "Bursa and Bolu";
    text = "bz";
    EXPECT_FALSE(Data()->Locate(text, tail, false));
    EXPECT_EQ(List().GetFilteredRecordCount(), c.RowsAfterMiss) << int(c.Style);
    // Hiding also gives the next style a fresh start with five rows.
    Data()->HideList();
    EXPECT_EQ(List().GetFilteredRecordCount(), 5) << "hiding the list resets the filter";
    EXPECT_FALSE(List().IsChangeNotifyLocked()) << "the list's lock goes with the list";
  }
  // Without incremental filtering the open list keeps every row.
  E->P()->SetIncrementalFiltering(false);
  Data()->ShowList();
  AnsiString text = "b", tail;
  ASSERT_TRUE(Data()->Locate(text, tail, false));
  EXPECT_EQ(List().GetFilteredRecordCount(), 5);
  Data()->HideList();
}

TEST_F(LookupEditTest, NextAndPreviousWrapOnlyWithCycling) {
  FillCities();
  struct Case {
    int Start;
    TcxEditLookupDataGoDirection Direction;
    bool Cycle;
    int Record;
  };
  // The list has only five records, so a page move from one end lands on the other. Without
  // cycling, a step past an end leaves the key where it was.
  const Case cases[] = {
      {4, egdNext, true, 0},  {4, egdNext, false, 4},     {0, egdPrev, true, 4},
      {0, egdPrev, false, 0}, {1, egdNext, false, 2},     {2, egdBegin, false, 0},
      {1, egdEnd, false, 4},  {0, egdPageDown, false, 4}, {4, egdPageUp, false, 0},
  };
  for (const Case& c : cases) {
    // Setting the key directly makes each case independent of where the previous one ended.
    Data()->ChangeCurrentKey(Variant(c.Start));
    Data()->Navigate(c.Direction, c.Cycle);
    EXPECT_TRUE(VariantsEqual(Data()->CurrentKey(), Variant(c.Record)))
        << c.Start << " " << int(c.Direction) << " " << c.Cycle;
    // The selection moves with the key and does not pile up over the cases.
    EXPECT_EQ(List().GetSelectedCount(), 1);
  }
}

TEST_F(LookupEditTest, ThePreferredListShowsTheRowsThereAreUpToDropDownRows) {
  TSize size;
  // This runs before FillCities, so there are neither columns nor records.
  Data()->GetListPreferredSize(0, 0, size);
  EXPECT_EQ(size.cy, 20 + 16) << "an empty list asks for one row";
  FillCities();
  struct Case {
    int DropDownRows, Height;
  };
  // The smaller of the record count and DropDownRows wins: 8 allows all five rows, 100 pixels, and
  // 3 cuts the list to 68.
  for (const Case& c : {Case{8, 20 + 5 * 16}, Case{3, 20 + 3 * 16}}) {
    E->P()->SetDropDownRows(c.DropDownRows);
    Data()->GetListPreferredSize(0, 0, size);
    EXPECT_EQ(size.cy, c.Height) << c.DropDownRows;
    EXPECT_EQ(size.cx, 120);
  }
}

TEST_F(LookupEditTest, ATypedTextNamingAnItemBecomesItsKeyOnLeaving) {
  FillCities();
  struct Case {
    TcxEditDropDownListStyle Style;
    const char* Typed;
    Variant Key;
    const char* Shown;
  };
  // Free text (lsEditList) that names no item leaves the empty key.
  const Case cases[] = {{lsEditFixedList, "bolu", Variant(3), "Bolu"},
                        {lsEditList, "KARS", Variant(4), "Kars"},
                        {lsEditList, "Sivas", Null(), ""}};
  for (const Case& c : cases) {
    E->P()->SetDropDownListStyle(c.Style);
    E->SetFocus();
    Pump();
    // No case expects key 1, so a value left unchanged would show up. For "Sivas" it also proves
    // that the old key is dropped.
    E->SetEditValue(Variant(1)); // Ankara
    // With everything selected the typed text replaces "Ankara" instead of being inserted into it.
    E->SelectAll();
    InjectText(c.Typed);
    Pump();
    Other->SetFocus(); // leaving validates the typed text
    Pump();
    // The key is expected on leaving, so the checks below mean nothing while the editor still has
    // the focus.
    ASSERT_FALSE(E->Focused());
    EXPECT_TRUE(VariantsEqual(E->EditValue(), c.Key)) << c.Typed;
    AnsiString shown;
    E->GetDisplayText(shown);
    EXPECT_EQ(shown, c.Shown) << c.Typed;
  }
}

TEST_F(LookupEditTest, ListDataChangesRefreshTheEditorsOnlyWhileNothingHoldsThem) {
  FillCities();
  E->SetEditValue(Variant(2));
  AnsiString shown;
  E->GetDisplayText(shown);
  EXPECT_EQ(shown, "Bursa");
  TTestLookupProperties* p = E->P();
  // A change of the list reaches the editor: it shows the record's new text.
  int before = p->ChangedCount;
  List().SetValue(2, 0, Variant(AnsiString("Bursa Merkez")));
  // Greater, not one more: the test does not fix how many Changed calls one cell write causes.
  EXPECT_GT(p->ChangedCount, before);
  E->GetDisplayText(shown);
  EXPECT_EQ(shown, "Bursa Merkez");
  // Not while the list is shown (its notifications are held) nor under the lookup-data lock.
  Data()->ShowList();
  // Taken after ShowList, so that calls made by showing the list do not count. The same number is
  // compared once more at the end, hence neither hiding the list nor releasing the lock may
  // deliver the held change late.
  before = p->ChangedCount;
  List().SetValue(3, 0, Variant(AnsiString("Bolvadin")));
  EXPECT_EQ(p->ChangedCount, before);
  Data()->HideList();
  {
    // The lock lasts until the closing brace, and the check after the block therefore covers its
    // release too.
    TcxLookupDataLock lock(p);
    List().SetValue(3, 0, Variant(AnsiString("Bolu")));
  }
  EXPECT_EQ(p->ChangedCount, before);
}

// A repository item of the test's lookup settings: its editors share one properties object.
class TTestLookupItem : public TcxEditRepositoryItem {
public:
  explicit TTestLookupItem(TComponent* AOwner)
      : TcxEditRepositoryItem(AOwner, TcxCustomEditPropertiesClass::Of<TTestLookupProperties>()) {}
  TTestLookupProperties* P() const { return static_cast<TTestLookupProperties*>(Properties()); }
};

TEST_F(LookupEditTest, AnEditorFreedWithItsListShownReleasesTheSharedListsLock) {
  // Lives on the stack and goes before the form's editors do, which is why the remaining editor is
  // detached from it on the last line.
  TTestLookupItem item(nullptr);
  item.P()->List.AddColumn();
  item.P()->List.AddRows({{"Bursa"}, {"Bolu"}});
  auto* second = Add<TTestLookupEdit>(F, "Second", Bounds(10, 58, 200, 21));
  E->SetRepositoryItem(&item);
  second->SetRepositoryItem(&item);
  E->SetEditValue(Variant(0));
  // The list is opened through the second editor only, yet the lock falls on the one controller
  // that both editors share.
  second->GetLookupEditData()->ShowList();
  ASSERT_TRUE(item.P()->List.IsChangeNotifyLocked());
  // Nobody calls HideList here: freeing the editor has to give the lock back by itself. A lock
  // left behind would keep the first editor from hearing of later changes.
  delete second;
  EXPECT_FALSE(item.P()->List.IsChangeNotifyLocked());
  // The other editor hears of the list's changes again.
  item.P()->List.SetValue(0, 0, Variant(AnsiString("Bursa Merkez")));
  AnsiString shown;
  E->GetDisplayText(shown);
  EXPECT_EQ(shown, "Bursa Merkez");
  // The editor outlives the item, so it must let go of the shared properties before the item is
  // destroyed.
  E->SetRepositoryItem(nullptr);
}

} // namespace
