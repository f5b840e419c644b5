// Dataset filters on the in-memory dataset: the expression forms the filter criteria write
// (comparisons, NULL tests, LIKE, BETWEEN, IN, NOT, brackets), the filter options, and what a
// filtered dataset shows: counts, navigation, bookmarks, Locate, posts that leave the view,
// OnFilterRecord, and malformed expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Eight rows: id 1..8; name "n1".."n8" (NULL for 4 and 8, "N5" upper case); grp id % 3;
// amount id * 1.5; gun 2024-03-01 + id days; aktif for even ids.
class FilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    DS.FieldDefs()->Add("id", ftInteger);
    DS.FieldDefs()->Add("name", ftString, 20);
    DS.FieldDefs()->Add("grp", ftInteger);
    DS.FieldDefs()->Add("amount", ftFloat);
    DS.FieldDefs()->Add("gun", ftDate);
    DS.FieldDefs()->Add("aktif", ftBoolean);
    DS.CreateDataSet();
    for (int i = 1; i <= 8; ++i)
      DS.AppendRecord({i, i % 4 == 0 ? Null() : Variant((i == 5 ? "N" : "n") + IntToStr(i)), i % 3,
                       i * 1.5, Variant::FromDateTime(EncodeDate(2024, 3, 1) + i), i % 2 == 0});
    DS.First();
  }
  // The ids the dataset shows, first to last.
  std::vector<int> Ids() {
    std::vector<int> r;
    for (DS.First(); !DS.Eof(); DS.Next()) r.push_back(DS.FieldByName("id")->AsInteger());
    return r;
  }
  TClientDataSet DS{nullptr};
};

TEST_F(FilterTest, ExpressionsSelectTheRows) {
  AnsiString day4 = DateToStr(EncodeDate(2024, 3, 5));
  struct Case {
    AnsiString Filter;
    TFilterOptions Options;
    std::vector<int> Ids;
  };
  const Case cases[] = {
      {"grp = 1", {}, {1, 4, 7}},
      {"(grp = 1) AND (amount > 6)", {}, {7}},
      {"grp=1 and amount>=6 or id<2", {}, {1, 4, 7}},
      {"NOT ((grp = 0) OR (grp = 2))", {}, {1, 4, 7}},
      {"name = NULL", {}, {4, 8}},
      {"name <> NULL", {}, {1, 2, 3, 5, 6, 7}},
      {"name IS NULL", {}, {4, 8}},
      {"name IS NOT NULL AND grp <> 2", {}, {1, 3, 6, 7}},
      {"name > 'n6'", {}, {7}},
      {"name LIKE 'n%'", {}, {1, 2, 3, 6, 7}},
      {"name LIKE 'n%'", {foCaseInsensitive}, {1, 2, 3, 5, 6, 7}},
      {"name NOT LIKE '_3'", {}, {1, 2, 5, 6, 7}},
      {"name = 'n*'", {}, {1, 2, 3, 6, 7}},
      {"name = 'n*'", {foNoPartialCompare}, {}},
      {"name = 'n5'", {foCaseInsensitive}, {5}},
      {"amount BETWEEN 3 AND 6", {}, {2, 3, 4}},
      {"amount NOT BETWEEN 3 AND 6", {}, {1, 5, 6, 7, 8}},
      {"amount > " + FloatToStr(10.5), {}, {8}},
      {"id IN (2, 4, 99)", {}, {2, 4}},
      {"id NOT IN (2, 4)", {}, {1, 3, 5, 6, 7, 8}},
      {"[name] = 'n2'", {}, {2}},
      {"gun <= '" + day4 + "'", {}, {1, 2, 3, 4}},
      {"aktif", {}, {2, 4, 6, 8}},
      {"aktif = FALSE AND grp = 'ignored' OR id = 3", {}, {3}},
      // A lone text that reads as a Boolean is one; a record's text that is no number
      // compares with a number as unequal, neither less nor greater.
      {"'True' AND id < 3", {}, {1, 2}},
      {"name < 5 OR name >= 5", {}, {}},
      {"name <> 5 AND name = 'n*'", {}, {1, 2, 3, 6, 7}},
      {"", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  DS.SetFiltered(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    if (c.Filter.find("ignored") != AnsiString::npos) {
      // A text that is no value of an integer field is refused, the filter left as it was.
      AnsiString before = DS.Filter();
      EXPECT_THROW(DS.SetFilter(c.Filter), EDatabaseError);
      EXPECT_EQ(DS.Filter(), before);
      continue;
    }
    DS.SetFilterOptions(c.Options);
    DS.SetFilter(c.Filter);
    EXPECT_EQ(Ids(), c.Ids);
    EXPECT_EQ(DS.RecordCount(), int(c.Ids.size()));
  }
}

TEST_F(FilterTest, AFilteredDatasetShowsOnlyItsRows) {
  DS.SetFilter("grp <> 0");
  DS.Last();
  TBookmark six = (DS.Locate("id", 6, {}), DS.Bookmark());
  DS.SetFilter("grp <> 0 AND id > 0"); // not filtered yet: the cursor stays
  EXPECT_EQ(DS.RecNo(), 6);
  DS.SetFiltered(true);
  EXPECT_EQ(DS.RecNo(), 1);
  EXPECT_EQ(DS.FieldByName("id")->AsInteger(), 1);
  EXPECT_EQ(DS.RecordCount(), 6);
  EXPECT_FALSE(DS.BookmarkValid(six));
  EXPECT_FALSE(DS.Locate("id", 6, {}));
  EXPECT_TRUE(DS.Locate("id", 7, {}));
  EXPECT_EQ(DS.RecNo(), 5);
  EXPECT_EQ(DS.Lookup("id", 3, "name"), Null());
  // A change that fails the filter takes the row out of view; the cursor goes to the next one.
  DS.Locate("id", 4, {});
  DS.Edit();
  DS.FieldByName("grp")->SetAsInteger(0);
  DS.Post();
  EXPECT_EQ(DS.FieldByName("id")->AsInteger(), 5);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 5, 7, 8}));
  // An inserted row is stored before the current one, in view while it passes.
  DS.Locate("id", 5, {});
  DS.Insert();
  DS.FieldByName("id")->SetAsInteger(40);
  DS.FieldByName("grp")->SetAsInteger(2);
  DS.Post();
  EXPECT_EQ(DS.FieldByName("id")->AsInteger(), 40);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 40, 5, 7, 8}));
  DS.Locate("id", 40, {});
  DS.Delete();
  EXPECT_EQ(DS.FieldByName("id")->AsInteger(), 5);
  DS.SetFiltered(false);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(DS.BookmarkValid(six));
}

TEST_F(FilterTest, OnFilterRecordJudgesEachRowInFilterState) {
  struct THandler : TObject {
    std::vector<TDataSetState> States;
    void On(TDataSet* D, bool& Accept) {
      States.push_back(D->State());
      Accept = D->FieldByName("amount")->AsFloat() >= 9;
    }
  } handler;
  DS.OnFilterRecord = MakeEvent<&THandler::On>(&handler);
  DS.SetFilter("aktif");
  DS.SetFiltered(true);
  EXPECT_EQ(Ids(), (std::vector<int>{6, 8})); // both the expression and the event
  EXPECT_EQ(handler.States,
            std::vector<TDataSetState>(4, dsFilter)); // only rows the expression passed
  EXPECT_EQ(DS.State(), dsBrowse);
  DS.SetFilter("");
  EXPECT_EQ(Ids(), (std::vector<int>{6, 7, 8}));
  DS.OnFilterRecord = nullptr;
  DS.Refresh();
  EXPECT_EQ(DS.RecordCount(), 8);
  // A handler that raises leaves the dataset as it was, unfiltered.
  struct TFailing : TObject {
    void On(TDataSet*, bool&) { throw EDatabaseError("refused"); }
  } failing;
  DS.SetFiltered(false);
  DS.OnFilterRecord = MakeEvent<&TFailing::On>(&failing);
  EXPECT_THROW(DS.SetFiltered(true), EDatabaseError);
  EXPECT_FALSE(DS.Filtered());
  EXPECT_EQ(DS.RecordCount(), 8);
}

TEST_F(FilterTest, MalformedExpressionsAreRefused) {
  const char* bad[] = {"grp =", "(grp = 1", "grp = 1)", "nosuch = 1", "name = 'open", "grp == 1",
                       "id BETWEEN 1", "id IN 1", "name IS 1", "NOT",
                       // A lone text that is no Boolean would fail at every record.
                       "'abc'", "id = 1 OR 'x'"};
  DS.SetFilter("grp = 1");
  DS.SetFiltered(true);
  for (const char* f : bad) {
    SCOPED_TRACE(f);
    EXPECT_THROW(DS.SetFilter(f), EDatabaseError);
    EXPECT_EQ(DS.Filter(), "grp = 1");
    EXPECT_EQ(DS.RecordCount(), 3);
  }
  // A closed dataset takes the text; opening checks it and stays closed when it is bad.
  DS.Close();
  DS.SetFilter("nosuch = 1");
  EXPECT_THROW(DS.Open(), EDatabaseError);
  EXPECT_FALSE(DS.Active());
  DS.SetFilter("id > 6");
  DS.Open();
  EXPECT_EQ(Ids(), (std::vector<int>{7, 8}));
}

} // namespace
