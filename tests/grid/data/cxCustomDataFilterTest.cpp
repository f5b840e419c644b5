// The controller's filter beyond evaluation: the value list of a filter drop-down (its order,
// special entries, limit and event), the bulk filling of value lists against one-by-one
// insertion, long IN lists, the criteria's stored property and activation, and the Groups object.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDBData.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/data/cxVariants.h"
#include "platform/classes/Filer.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DBControllerTestSupport.h"
#include "tests/grid/data/FilterTestSupport.h"

// A component storing a controller's filter, as a view stores its own.
class TFilterHolder : public TComponent {
  DECLARE_CLASS(TFilterHolder, TComponent)
public:
  using FactoryArg = TComponent;
  // Builds the column and rows in the constructor, so a holder about to be read already has the
  // item that the stored condition refers to; the stream needs to bring just the filter.
  explicit TFilterHolder(TComponent* AOwner) : TComponent(AOwner) {
    DC.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Size");
    DC.AddRows({{1}, {5}, {9}});
  }
  TTestDataController DC;
  TcxDataFilterCriteria* Filter() const { return DC.Filter(); }
  // Copies the settings into the controller's own criteria instead of keeping the pointer, so the
  // caller's object stays the caller's.
  void SetFilter(TcxDataFilterCriteria* Value) { DC.Filter()->Assign(Value); }
};

BEGIN_PUBLISHED(TFilterHolder, TComponent)
  PUBLISH_PROPERTY(Filter)
END_PUBLISHED(TFilterHolder, TComponent)

namespace {

TcxValueTypeClass TextType() { return cxValueTypeClass<TcxStringValueType>(); }
TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }

// Gives values as "value|display text" and special entries as their display text alone, so that
// one comparison checks kind, order and text.
std::vector<std::string> Describe(const TcxFilterValueList& List) {
  std::vector<std::string> entries;
  for (int i = 0; i < List.Count(); ++i) {
    const TcxFilterValueItem& item = List.Items(i);
    entries.push_back(item.Kind == fviValue ? VarToStr(item.Value) + "|" + item.DisplayText
                                            : item.DisplayText);
  }
  return entries;
}

// ---------------------------------------------------------------------------------------------
// Bulk filling: the outcome of inserting each value in turn, whatever the cap, the order and the
// entries already present.

TEST(FilterValueListFill, AddValuesEqualsInsertingOneByOne) {
  // The fixed seed repeats the same sequence of trials on every run, so the trial number printed
  // on failure leads back to the same case.
  std::mt19937 rng(41);
  // Gives a number from 0 to n - 1; n must be at least 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int trial = 0; trial < 300; ++trial) {
    TTestCriteria c;
    const bool byText = pick(2) == 0;
    if (pick(2)) c.SetOptions({fcoCaseInsensitive});
    // At most 29 values and two special entries are added, so a cap of 40 is never reached, while
    // the small caps cut the list off at different points.
    const int caps[] = {0, 1, 3, 4, 7, 12, 40};
    c.SetMaxValueListCount(caps[pick(7)]);
    // Both lists share the criteria, and with it the case option and the cap; they differ just in
    // how their values are added.
    TcxFilterValueList one(&c), bulk(&c);
    one.SetSortByDisplayText(byText);
    bulk.SetSortByDisplayText(byText);
    for (TcxFilterValueList* list : {&one, &bulk}) {
      list->AddEntry(fviAll, Null(), false, "(All)");
      // Left out in every third trial, so the number of special entries ahead of the values varies
      // as well.
      if (trial % 3) list->AddEntry(fviCustom, Null(), false, "(Custom...)");
    }
    // One type per list, as a column gives (mixed types have no consistent order).
    const bool texts = pick(2) == 0;
    std::vector<TcxFilterValueItem> values;
    const int count = pick(30);
    for (int i = 0; i < count; ++i) {
      const int n = pick(12);
      // With n = 2 the text is "c" or "C". Twelve letters in two cases make repeats frequent, and
      // also pairs that are equal just when case is ignored.
      Variant value = texts ? Variant(std::string(1, char((pick(2) ? 'a' : 'A') + n))) : Variant(n);
      std::string text = VarToStr(value);
      // About a quarter of the entries get a display text that differs from the value, so sorting
      // by text and sorting by value give different orders, and equal values can carry different
      // texts.
      if (pick(4) == 0) text = std::string(1, char((pick(2) ? 'x' : 'X'))) + text;
      values.push_back({fviValue, value, text});
    }
    // Up to three values go into both lists one by one first, so that the bulk call also meets
    // entries already present.
    const int present = pick(4);
    for (int i = 0; i < present && i < count; ++i)
      for (TcxFilterValueList* list : {&one, &bulk})
        list->AddEntry(fviValue, values[size_t(i)].Value, false, values[size_t(i)].DisplayText);
    // The min keeps the start within the vector when fewer values were drawn than were to be
    // present: with count 1 and present 3 the rest is empty.
    std::vector<TcxFilterValueItem> rest(values.begin() + std::min(present, count), values.end());
    for (const TcxFilterValueItem& item : rest)
      one.AddEntry(fviValue, item.Value, false, item.DisplayText);
    bulk.AddValues(rest);
    ASSERT_EQ(Describe(bulk), Describe(one)) << "trial " << trial;
  }
}

TEST(FilterValueListFill, LongInListsKeepEveryValueInOrder) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += (i ? ";" : "") + std::to_string(i);
  const Variant list = TextToValueList(text);
  ASSERT_TRUE(VarIsArray(list));
  EXPECT_EQ(VarArrayLowBound(list, 1), 0);
  ASSERT_EQ(VarArrayHighBound(list, 1), 4999);
  // Samples the indices 0, 499, 998 and so on up to 4990, which shows a shifted or lost element
  // without 5000 checks.
  for (int i = 0; i < 5000; i += 499) EXPECT_EQ(list[i].AsString(), std::to_string(i));
  // A single value still becomes an array, with the one index 0, so callers need no separate
  // scalar case.
  const Variant one = TextToValueList("x");
  ASSERT_TRUE(VarIsArray(one));
  EXPECT_EQ(VarArrayHighBound(one, 1), 0);
}

// ---------------------------------------------------------------------------------------------
// The controller's value list

class TValueListEvents : public TObject {
public:
  int Calls = 0;
  int ItemIndex = -1;
  // Records which item the list was loaded for and adds an entry of its own, so a test can tell
  // both that the event ran and that its change was kept.
  void GetValueList(TcxFilterCriteria*, int AItemIndex, TcxDataFilterValueList* AList) {
    ++Calls;
    ItemIndex = AItemIndex;
    AList->AddEntry(fviValue, "zz", true, "added by the event");
  }
};

struct TValueListFixture : ::testing::Test {
  TTestDataController DC;
  void SetUp() override {
    DC.AddColumn(TextType(), "Name");
    DC.AddColumn(IntType(), "Size");
    // The names hold a repeated "apple", a Null, and "fig" beside "Fig"; the sizes repeat but have
    // no Null. The expected lists below depend on each of these.
    DC.AddRows({{"pear", 3}, {"apple", 1}, {Null(), 2}, {"fig", 3}, {"apple", 2}, {"Fig", 1}});
  }
  // Returns an empty vector if the created list has another class, after the expectation has
  // reported it, so that no null pointer is used.
  std::vector<std::string> Load(int ItemIndex) {
    auto list = DC.Filter()->CreateValueList();
    auto* data = dynamic_cast<TcxDataFilterValueList*>(list.get());
    EXPECT_NE(data, nullptr);
    if (!data) return {};
    data->Load(ItemIndex);
    return Describe(*data);
  }
};

TEST_F(TValueListFixture, SpecialEntriesThenSortedDistinctValues) {
  // The Null among the names brings in (Blanks) and (NonBlanks). Without the case option "fig" and
  // "Fig" stay two entries.
  EXPECT_EQ(Load(0), (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)",
                                               "apple|apple", "fig|fig", "Fig|Fig", "pear|pear"}));
  // The size column has no Null, so the two blank entries are missing.
  EXPECT_EQ(Load(1), (std::vector<std::string>{"(All)", "(Custom...)", "1|1", "2|2", "3|3"}));
  // Filtered-out records still give their values.
  DC.Filter()->AddCondition(nullptr, DC.GetItem(1), foEqual, 3, "3");
  DC.Filter()->SetActive(true);
  // Size 3 occurs in the "pear" and "fig" records. The list for sizes still has five entries, the
  // two special ones and the values 1, 2 and 3.
  ASSERT_EQ(DC.GetRowCount(), 2);
  EXPECT_EQ(Load(1).size(), 5u);
  CheckControllerInvariants(&DC);
}

TEST_F(TValueListFixture, EqualAfterConversionOnceAndTheLimit) {
  DC.Filter()->SetOptions({fcoCaseInsensitive});
  // "Fig" is now equal to "fig", and the spelling met first in record order stays.
  EXPECT_EQ(Load(0), (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)",
                                               "apple|apple", "fig|fig", "pear|pear"}));
  // The limit counts (All) and (Custom...): the first values met fill the rest.
  DC.Filter()->SetMaxValueListCount(4);
  // Of the 4 places two go to (All) and (Custom...), leaving room for "pear" and "apple", the
  // first names in record order; sorting then puts "apple" first. (Blanks) and (NonBlanks) come on
  // top of the limit, so six entries result.
  EXPECT_EQ(Load(0), (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)",
                                               "apple|apple", "pear|pear"}));
}

TEST_F(TValueListFixture, TheEventMayChangeTheList) {
  TValueListEvents events;
  DC.Filter()->SetOnGetValueList(MakeEvent<&TValueListEvents::GetValueList>(&events));
  const std::vector<std::string> entries = Load(1);
  EXPECT_EQ(events.Calls, 1);
  EXPECT_EQ(events.ItemIndex, 1);
  // The event runs after the values are in place, so its entry ends up last.
  EXPECT_EQ(entries.back(), "zz|added by the event");
  // Assigning the criteria copies the event.
  TTestDataController other;
  other.AddColumn(TextType());
  other.Filter()->Assign(DC.Filter());
  EXPECT_EQ(other.Filter()->OnGetValueList(), DC.Filter()->OnGetValueList());
  // The controller has the items 0 and 1, so loading for item 5 throws.
  EXPECT_THROW(Load(5), EcxInvalidDataControllerOperation);
}

// ---------------------------------------------------------------------------------------------
// The criteria: stored property and activation

class TCaptureFiler : public TFiler {
public:
  // Holds what the last DefineBinaryProperty call passed in. Keeping the procedures lets a test
  // run the read and write steps directly on a stream, without a whole component around them.
  AnsiString Name;
  TStreamProc Read, Write;
  bool HasData = false;
  // Properties that are not binary are ignored.
  void DefineProperty(const AnsiString&, TReaderProc, TWriterProc, bool) override {}
  void DefineBinaryProperty(const AnsiString& AName, TStreamProc AReadData, TStreamProc AWriteData,
                            bool AHasData) override {
    Name = AName;
    Read = AReadData;
    Write = AWriteData;
    HasData = AHasData;
  }
};

class TChangeCounter : public TObject {
public:
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

TEST_F(TValueListFixture, TheCriteriaPropertyCarriesTheTree) {
  TCaptureFiler empty;
  DC.Filter()->DefineProperties(&empty);
  EXPECT_EQ(empty.Name, "Criteria");
  EXPECT_TRUE(empty.HasData); // always written

  // Both conditions have to hold for a record to pass: a name containing "p", and a size above 1.
  DC.Filter()->AddCondition(nullptr, DC.GetItem(0), foLike, "%p%", "%p%");
  DC.Filter()->AddCondition(nullptr, DC.GetItem(1), foGreater, 1, "1");
  TCaptureFiler writer;
  DC.Filter()->DefineProperties(&writer);
  TMemoryStream stream;
  writer.Write(&stream);
  // Writing leaves the position at the end, so it goes back to the start before reading.
  stream.SetPosition(0);
  TTestDataController other;
  // The same two columns in the same order, so that the stored item references find their
  // counterparts; the rows differ on purpose.
  other.AddColumn(TextType(), "Name");
  other.AddColumn(IntType(), "Size");
  other.AddRows({{"pear", 3}, {"apple", 1}, {"plum", 2}});
  TCaptureFiler reader;
  other.Filter()->DefineProperties(&reader);
  reader.Read(&stream);
  EXPECT_EQ(other.Filter()->GetFilterExpression(), DC.Filter()->GetFilterExpression());
  other.Filter()->SetActive(true);
  // "pear" with 3 and "plum" with 2 pass. "apple" contains a "p" too but fails on its size of 1.
  EXPECT_EQ(other.FilteredRecords(), (std::vector<int>{0, 2}));
  CheckControllerInvariants(&other);
}

TEST(DataFilterCriteria, StoredWithItsSettings) {
  TFilterHolder source(nullptr);
  TcxDataFilterCriteria* filter = source.Filter();
  filter->AddCondition(nullptr, source.DC.GetItem(0), foGreater, 3, "3");
  filter->SetActive(true);
  // The values set here differ from one another in kind, so each check after reading covers a
  // separate stored setting.
  filter->SetMaxValueListCount(12);
  filter->SetOptions({fcoSoftNull});
  TMemoryStream stream;
  WriteComponent(&stream, &source);
  stream.SetPosition(0);
  TFilterHolder target(nullptr);
  ReadComponent(&stream, &target);
  EXPECT_TRUE(target.Filter()->Active());
  EXPECT_EQ(target.Filter()->MaxValueListCount(), 12);
  EXPECT_EQ(target.Filter()->GetOptions(), TcxFilterCriteriaOptions{fcoSoftNull});
  EXPECT_EQ(target.Filter()->GetFilterExpression(), "(Size > 3)");
  // Of the sizes 1, 5 and 9 the last two exceed 3. This shows that the filter was applied to the
  // target's rows as well as read.
  EXPECT_EQ(target.DC.FilteredRecords(), (std::vector<int>{1, 2}));
}

TEST(DataFilterCriteria, ActivationAndWhenItFilters) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}, {3}});
  TChangeCounter counter;
  dc.Filter()->SetOnChanged(MakeEvent<&TChangeCounter::Changed>(&counter));
  dc.Filter()->SetActive(false); // unchanged: no notification
  EXPECT_EQ(counter.Changes, 0);
  dc.Filter()->SetActive(true);
  EXPECT_EQ(counter.Changes, 1);
  // Active alone is not enough: with no condition in the tree there is nothing to filter by, and
  // all three rows stay.
  EXPECT_FALSE(dc.Filter()->IsFiltering()); // empty
  EXPECT_EQ(dc.GetRowCount(), 3);
  dc.Filter()->AddCondition(nullptr, dc.GetItem(0), foLess, 3, "3");
  EXPECT_TRUE(dc.Filter()->IsFiltering());
  // The condition takes effect at once, since the criteria is already active; the values 1 and 2
  // are below 3.
  EXPECT_EQ(dc.GetRowCount(), 2);
  dc.Filter()->SetActive(false);
  EXPECT_FALSE(dc.Filter()->IsFiltering());
  EXPECT_EQ(dc.GetRowCount(), 3);
}

// Switching the criteria off while it is destroyed reaches neither its OnChanged nor the
// controller.
TEST(DataFilterCriteria, DestroyedWithoutAChangeNotification) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}});
  TChangeCounter counter;
  // A criteria of the test's own beside the controller's Filter(), so that it can be destroyed
  // while the controller lives on and can be observed.
  auto criteria = std::make_unique<TcxDataFilterCriteria>(&dc);
  criteria->AddCondition(nullptr, dc.GetItem(0), foEqual, 1, "1");
  criteria->SetActive(true);
  // Attached after the activation, so the counter is still 0 when the criteria is destroyed.
  criteria->SetOnChanged(MakeEvent<&TChangeCounter::Changed>(&counter));
  // Removes the entries of the preparation; whatever appears from here on would come from the
  // destruction.
  dc.Trace.clear();
  criteria.reset();
  EXPECT_EQ(counter.Changes, 0);
  EXPECT_TRUE(dc.Trace.empty());
}

// A dataset controller in grid mode holds only a window of its dataset: its filter does not
// filter the rows, and a value list reads no values but offers (Blanks) and (NonBlanks).
using TGridModeController = TColumnDBController;

TEST(DataFilterCriteria, GridModeNeitherFiltersNorReadsValues) {
  TClientDataSet data(nullptr);
  data.FieldDefs()->Add("size", ftInteger);
  data.CreateDataSet();
  for (int size : {1, 5, 9}) data.AppendRecord({size});
  data.First();
  TDataSource source(nullptr);
  source.SetDataSet(&data);
  TGridModeController dc;
  // Columns and data source are set within one update, so the controller takes in the finished
  // setup when the update ends.
  dc.BeginUpdate();
  dc.AddColumn("size");
  dc.SetDataSource(&source);
  dc.EndUpdate();
  dc.Filter()->AddCondition(nullptr, dc.GetItem(0), foGreater, 3, "3");
  dc.Filter()->SetActive(true);
  auto list = dc.Filter()->CreateValueList();
  auto* values = dynamic_cast<TcxDataFilterValueList*>(list.get());
  ASSERT_NE(values, nullptr);
  // The first half is the comparison case: outside grid mode the same filter leaves the rows 5 and
  // 9, and the value list reads all three sizes.
  ASSERT_FALSE(dc.IsGridMode());
  EXPECT_TRUE(dc.Filter()->IsFiltering());
  EXPECT_EQ(dc.GetRowCount(), 2);
  values->Load(0);
  EXPECT_EQ(Describe(*values),
            (std::vector<std::string>{"(All)", "(Custom...)", "1|1", "5|5", "9|9"}));

  dc.DataModeController()->SetGridMode(true);
  ASSERT_TRUE(dc.IsGridMode());
  EXPECT_FALSE(dc.Filter()->IsFiltering());
  // The condition is still there and active, but all three records show again.
  EXPECT_EQ(dc.GetRowCount(), 3);
  // Loads into the same list object again. The exact comparison that follows also shows that the
  // earlier entries were replaced, not added to.
  values->Load(0);
  EXPECT_EQ(Describe(*values),
            (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));
}

// ---------------------------------------------------------------------------------------------
// Groups

TEST(DataControllerGroupsObject, GroupingEnumerationAndRecordLists) {
  TTestDataController dc;
  dc.AddColumn(TextType());
  dc.AddColumn(IntType());
  dc.AddRows({{"b", 1}, {"a", 2}, {"b", 2}, {"a", 2}, {"b", 1}});
  TcxDataControllerGroups* groups = dc.Groups();
  // The first argument is the item, the second its grouping level: the text column groups at level
  // 0 and the number column below it at level 1.
  groups->ChangeGrouping(0, 0);
  groups->ChangeGrouping(1, 1);
  dc.Trace.clear();
  groups->ChangeGrouping(1, 1); // already so: nothing, no grouping change
  EXPECT_TRUE(dc.Trace.empty());
  EXPECT_EQ(groups->GetGroupingItemCount(), 2);
  EXPECT_EQ(groups->GetGroupingItemIndex(1), 1);
  EXPECT_EQ(groups->GetItemGroupIndex(0), 0);
  // The controller has two items, so index 7 is invalid and throws instead of answering -1.
  EXPECT_THROW(groups->GetItemGroupIndex(7), EcxInvalidDataControllerOperation);
  ASSERT_EQ(groups->GetChildCount(-1), 2); // a, b
  // Parent -1 stands for the root. Its children are in sorted order, so child 0 is "a" and child 1
  // is "b".
  const int b = groups->GetChildDataGroupIndex(-1, 1);
  EXPECT_EQ(groups->GetLevel(b), 0);
  EXPECT_EQ(groups->GetChildRecordIndex(b, 0), -1); // an upper level has no records
  // Within "b" the groups are 1 and 2, so child 1 is the group of number 2, which holds just
  // record 2.
  const int b2 = groups->GetChildDataGroupIndex(b, 1);
  EXPECT_EQ(groups->GetChildRecordIndex(b2, 0), 2);
  std::vector<int> records;
  groups->LoadRecordIndexes(records, b);
  // The records follow the group order, not the record order: number 1 gives 0 and 4, then number
  // 2 gives 2.
  EXPECT_EQ(records, (std::vector<int>{0, 4, 2}));
  // Cleared so that the next comparison sees the records of that one call.
  records.clear();
  groups->LoadRecordIndexes(records, -1);
  // From the root the records of "a" come first, 1 and 3, followed by those of "b" as above.
  EXPECT_EQ(records, (std::vector<int>{1, 3, 0, 4, 2}));
  CheckControllerInvariants(&dc);
}

} // namespace
