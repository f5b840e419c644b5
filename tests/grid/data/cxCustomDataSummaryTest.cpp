// Summaries of the data controller: the kinds over Nulls, OnSummary, selected records, the texts
// of group rows and footers, what recalculates and what only redisplays, summary groups; and the
// footer and group values judged by SQLite's aggregates over generated tables.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/data/cxCustomDataSummary.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/SqliteJudge.h"

// A component storing a controller's summary, as a view stores its own.
class TSummaryHolder : public TComponent {
  DECLARE_CLASS(TSummaryHolder, TComponent)
public:
  using FactoryArg = TComponent;
  explicit TSummaryHolder(TComponent* AOwner) : TComponent(AOwner) {
    // The constructor adds the only column, so the holder written to the stream and the one read
    // back start with the same column without the test adding it.
    DC.AddColumn(cxValueTypeClass<TcxFloatValueType>());
  }
  TTestDataController DC;
  TcxDataSummary* Summary() const { return DC.Summary(); }
  // Hands the given summary to Assign instead of storing the pointer, so Summary() goes on
  // returning the controller's own object.
  void SetSummary(TcxDataSummary* Value) { DC.Summary()->Assign(Value); }
};

BEGIN_PUBLISHED(TSummaryHolder, TComponent)
  PUBLISH_PROPERTY(Summary)
END_PUBLISHED(TSummaryHolder, TComponent)

namespace {

TcxValueTypeClass TextType() { return cxValueTypeClass<TcxStringValueType>(); }
TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }
TcxValueTypeClass FloatType() { return cxValueTypeClass<TcxFloatValueType>(); }
TcxValueTypeClass DateType() { return cxValueTypeClass<TcxDateTimeValueType>(); }

// Adds one item to a footer or group list and binds it to the column with that index, counted from
// 0 in the order of the AddColumn calls. The setters run one by one, and outside an update they
// may each cause a calculation, so a test that counts calculations reads its starting value after
// this call.
TcxDataSummaryItem* AddItem(TcxDataSummaryItems* Items, TTestDataController& DC, int ItemIndex,
                            TcxSummaryKind Kind, TcxSummaryPosition Position = spGroup) {
  TcxDataSummaryItem* item = Items->Add();
  item->SetItemLink(DC.GetItem(ItemIndex));
  item->SetKind(Kind);
  item->SetPosition(Position);
  return item;
}

// Counts the calculations (OnAfterSummary) and can take over records in OnSummary.
class TSummaryEvents : public TObject {
public:
  // Goes up once for each OnAfterSummary. Tests compare it with an earlier reading, or start from
  // a freshly attached handler.
  int Calculations = 0;
  // The default -1 matches no record, so a handler left as it is takes nothing over.
  int DoneRecord = -1; // the record OnSummary accumulates itself
  void AfterSummary(TcxDataSummary*) { ++Calculations; }
  // Handles one record for one item. Except for DoneRecord it returns without touching Out, which
  // leaves the record to the controller's own accumulation. It does not look at the item's kind.
  void Summary(TcxDataSummaryItems*, const TcxSummaryEventArguments& Arguments,
               TcxSummaryEventOutArguments& Out) {
    if (Arguments.RecordIndex != DoneRecord) return;
    // An empty value means nothing has been accumulated yet, so the record's value becomes the
    // start and is not added to an unassigned variant.
    Out.SummaryValue = VarIsEmpty(Out.SummaryValue) ? Out.Value : Out.SummaryValue + Out.Value;
    Out.Done = true;
  }
};

// ---------------------------------------------------------------------------------------------
// Kinds over Nulls

struct TKindCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
  // letters, digits and underscores only.
  const char* Name;
  // One record is made from each element; an empty list gives a controller without records.
  std::vector<Variant> Values;
  TcxSummaryKind Kind;
  bool NullIgnore;
  // Null means that the footer value itself must be Null. Other expectations are compared as
  // doubles, whatever numeric type the summary returns.
  Variant Expected;
};

class SummaryKinds : public ::testing::TestWithParam<TKindCase> {};

// Builds a one-column table from the case, adds a single footer item of the case's kind and reads
// its value back. The options are set before the item is added, so the item never exists under the
// wrong Null rule.
TEST_P(SummaryKinds, FooterValue) {
  const TKindCase& c = GetParam();
  TTestDataController dc;
  dc.AddColumn(IntType());
  std::vector<std::vector<Variant>> rows;
  for (const Variant& v : c.Values) rows.push_back({v});
  dc.AddRows(rows);
  TcxDataSummary* summary = dc.Summary();
  if (c.NullIgnore) summary->SetOptions({soNullIgnore});
  AddItem(summary->FooterSummaryItems(), dc, 0, c.Kind);
  const Variant value = summary->GetFooterSummaryValue(0);
  // Null has its own branch so that it is told apart from zero: SumOfNullsIsZero and
  // SumOfNullsIgnoredIsNull use the same records and differ only in this.
  if (VarIsNull(c.Expected)) EXPECT_TRUE(VarIsNull(value)) << VarToStr(value);
  else EXPECT_EQ(value.AsDouble(), c.Expected.AsDouble());
}

// With 10, Null and 20 the sum is 30. Counting the Null the average is 30 / 3 = 10, ignoring it 30
// / 2 = 15. The widening case adds 1 to the largest 32-bit integer, so its expected value is
// written as a double.
INSTANTIATE_TEST_SUITE_P(
    NullRules, SummaryKinds,
    ::testing::Values(TKindCase{"Sum", {10, Null(), 20}, skSum, false, 30},
                      TKindCase{"AverageCountsNulls", {10, Null(), 20}, skAverage, false, 10},
                      TKindCase{"AverageIgnoringNulls", {10, Null(), 20}, skAverage, true, 15},
                      TKindCase{"MinSkipsNulls", {Null(), 5, 3}, skMin, false, 3},
                      TKindCase{"MaxSkipsNulls", {Null(), 5, 3}, skMax, false, 5},
                      TKindCase{"MinOfNullsIsNull", {Null(), Null()}, skMin, false, Null()},
                      TKindCase{"SumOfNullsIsZero", {Null(), Null()}, skSum, false, 0},
                      TKindCase{"SumOfNullsIgnoredIsNull", {Null(), Null()}, skSum, true, Null()},
                      TKindCase{"CountCountsNulls", {1, Null(), 2}, skCount, false, 3},
                      TKindCase{"CountIgnoringNulls", {1, Null(), 2}, skCount, true, 2},
                      TKindCase{"CountOfNothing", {}, skCount, false, 0},
                      TKindCase{"SumWidensPast32Bits", {2147483647, 1}, skSum, false, 2147483648.0},
                      TKindCase{"AverageOfIntegers", {1, 2}, skAverage, false, 1.5}),
    [](const ::testing::TestParamInfo<TKindCase>& Info) { return std::string(Info.param.Name); });

// Record 1 is accumulated by the handler, so its 2 is in the sum 1 + 2 + 4 = 7, while the count
// holds only records 0 and 2. The average divides the full sum by that smaller count.
TEST(Summary, OnSummaryDoneTakesTheRecordOutOfTheCount) {
  TTestDataController dc;
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}, {4}});
  TSummaryEvents events;
  events.DoneRecord = 1;
  TcxDataSummary* summary = dc.Summary();
  // The handler is set while the list is still empty, so it is in place for the first calculation
  // of each item added below.
  summary->FooterSummaryItems()->SetOnSummary(MakeEvent<&TSummaryEvents::Summary>(&events));
  AddItem(summary->FooterSummaryItems(), dc, 0, skSum);
  AddItem(summary->FooterSummaryItems(), dc, 0, skCount);
  AddItem(summary->FooterSummaryItems(), dc, 0, skAverage);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 7); // the handler added the 2
  EXPECT_EQ(summary->GetFooterSummaryValue(1).AsInteger(), 2);
  EXPECT_EQ(summary->GetFooterSummaryValue(2).AsDouble(), 3.5); // 7 over 2
}

// While the owner loads (its description read, its components not yet told) the values are
// calculated but the after-summary event waits for Loaded, and comes once.
TEST(Summary, AfterSummaryWhileLoadingComesFromLoaded) {
  // Declared before the controller and therefore destroyed after it, so the owner is there for the
  // controller's whole life.
  TComponent owner(nullptr);
  TTestDataController dc(&owner);
  dc.AddColumn(IntType());
  dc.AddRows({{1}, {2}});
  TSummaryEvents events;
  TcxDataSummary* summary = dc.Summary();
  summary->SetOnAfterSummary(MakeEvent<&TSummaryEvents::AfterSummary>(&events));
  owner.SetLoading(true);
  owner.SetReading(true); // nothing is calculated while the description is read
  AddItem(summary->FooterSummaryItems(), dc, 0, skSum);
  EXPECT_TRUE(VarIsNull(summary->GetFooterSummaryValue(0)));
  owner.SetReading(false);
  // Reading is over but loading is not, so this change does calculate: 5 + 2 = 7. Only the event
  // is held back, which the pending flag records.
  dc.SetValue(0, 0, 5);
  EXPECT_EQ(summary->GetFooterSummaryValue(0).AsInteger(), 7);
  EXPECT_EQ(events.Calculations, 0);
  EXPECT_TRUE(dc.AfterSummaryPending());
  // The loading state ends before Loaded is called, as Loaded is what sends the pending event.
  owner.SetLoading(false);
  dc.Loaded();
  EXPECT_EQ(events.Calculations, 1);
  EXPECT_FALSE(dc.AfterSummaryPending());
  // The first call cleared the pending flag, so a repeated Loaded has nothing left to send.
  dc.Loaded();
  EXPECT_EQ(events.Calculations, 1);
}

// The average of day 40000 and day 40002 is 40001, and it must keep the date type: that is what
// makes the item format it as a date and not as a plain number.
TEST(Summary, AverageOfDatesIsADate) {
  TTestDataController dc;
  dc.AddColumn(DateType());
  dc.AddRows({{VarFromDateTime(40000.0)}, {VarFromDateTime(40002.0)}});
  TcxDataSummaryItem* item = AddItem(dc.Summary()->FooterSummaryItems(), dc, 0, skAverage);
  const Variant value = dc.Summary()->GetFooterSummaryValue(0);
  EXPECT_EQ(VarType(value), varDate);
  EXPECT_EQ(value.AsDouble(), 40001.0);
  AnsiString text;
  item->FormatValue(value, false, text);
  // The expected text is built with DateToStr, so the test holds under any date format of the
  // machine it runs on.
  EXPECT_EQ(text, "AVG=" + DateToStr(40001.0));
}

// Currency values take the locale's currency format (here Turkish-style settings).
TEST(Summary, CurrencyTextsFollowTheLocale) {
  // FormatSettings is shared by the whole program, so the settings are copied here and put back
  // below, or later tests would format with these.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  FormatSettings.CurrencyString = "TL";
  // Format 3 puts the symbol after the amount with a space between them, as in "1.234,50 TL".
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.CurrencyDecimals = 2;
  TTestDataController dc;
  dc.AddColumn(cxValueTypeClass<TcxCurrencyValueType>());
  dc.AddColumn(IntType());
  dc.AddRows(
      {{Variant(Currency::FromDouble(1000.25)), 1}, {Variant(Currency::FromDouble(234.25)), 1}});
  // Both rows hold 1 in this column, so they form a single group, whose row is row 0. Its sum is
  // 1000.25 + 234.25 = 1234.50 and its minimum 234.25.
  dc.Groups()->ChangeGrouping(1, 0);
  TcxDataSummary* summary = dc.Summary();
  AddItem(summary->FooterSummaryItems(), dc, 0, skSum);
  AddItem(summary->DefaultGroupSummaryItems(), dc, 0, skSum);
  AddItem(summary->DefaultGroupSummaryItems(), dc, 0, skMin);
  // Both texts are fetched while the changed settings are in force, because they are made from the
  // settings of the moment; the comparisons wait until the settings are restored.
  const AnsiString footer = summary->GetFooterSummaryText(0);
  const AnsiString group = summary->GetGroupSummaryText(0);
  FormatSettings = saved;
  EXPECT_EQ(footer, "1.234,50 TL");
  // On a group row each value carries its kind as a prefix, while the footer text above is the
  // bare value.
  EXPECT_EQ(group, "(SUM=1.234,50 TL, MIN=234,25 TL)");
}

// A text column: MIN and MAX are texts, shown as they are (the number formats refused them).
TEST(Summary, MinAndMaxOfTextsShowTheirText) {
  // Grouping by the second column puts "pear" and "apple" under key 1, the first group row, so its
  // minimum is "apple" and its count 2. Unlike a number, a text minimum is shown without the
  // "MIN=" prefix.
  TTestDataController dc;
  dc.AddColumn(TextType());
  dc.AddColumn(IntType());
  dc.AddRows({{"pear", 1}, {"apple", 1}, {"fig", 2}});
  dc.Groups()->ChangeGrouping(1, 0);
  TcxDataSummary* summary = dc.Summary();
  AddItem(summary->FooterSummaryItems(), dc, 0, skMin);
  AddItem(summary->FooterSummaryItems(), dc, 0, skMax);
  AddItem(summary->DefaultGroupSummaryItems(), dc, 0, skMin);
  AddItem(summary->DefaultGroupSummaryItems(), dc, 0, skCount);
  EXPECT_EQ(summary->GetFooterSummaryText(0), "apple");
  EXPECT_EQ(summary->GetFooterSummaryText(1), "pear");
  EXPECT_EQ(summary->GetGroupSummaryText(0), "(apple, COUNT=2)");
  CheckControllerInvariants(&dc);
}

// ---------------------------------------------------------------------------------------------
// Texts

// Texts in a locale with a decimal point, restored afterwards.
struct TDotLocale {
  // The initializer runs before the constructor's body, so this copy holds the settings as they
  // were before the separators change.
  TFormatSettings Saved = FormatSettings;
  TDotLocale() {
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
  }
  ~TDotLocale() { FormatSettings = Saved; }
};

// Group a holds records 0, 2 and 3 (2.5, 4, 6, together 12.5), group b records 1 and 4 (1 and
// Null). Locale is the first member, so it is built before the controller and destroyed after it:
// the controller lives entirely under the dot settings.
struct TSummaryFixture : ::testing::Test {
  TDotLocale Locale;
  TTestDataController DC;
  TcxDataSummary* Summary = nullptr;
  TSummaryEvents Events;
  void SetUp() override {
    DC.AddColumn(TextType(), "Group");
    DC.AddColumn(FloatType(), "Amount");
    DC.AddRows({{"a", 2.5}, {"b", 1.0}, {"a", 4.0}, {"a", 6.0}, {"b", Null()}});
    DC.Groups()->ChangeGrouping(0, 0);
    Summary = DC.Summary();
    // Attached last, so the calculations made while the table is filled and grouped are not
    // counted.
    Summary->SetOnAfterSummary(MakeEvent<&TSummaryEvents::AfterSummary>(&Events));
  }
};

// Checks where each item is shown: those with the group position on the group row, the third in
// the group's footer. Group b counts 2 because its Null is counted too.
TEST_F(TSummaryFixture, GroupRowAndFooterTexts) {
  TcxDataSummaryItem* sum = AddItem(Summary->DefaultGroupSummaryItems(), DC, 1, skSum);
  AddItem(Summary->DefaultGroupSummaryItems(), DC, 1, skCount);
  AddItem(Summary->DefaultGroupSummaryItems(), DC, 1, skMax, spFooter); // not on the group row
  AddItem(Summary->FooterSummaryItems(), DC, 1, skSum);
  AddItem(Summary->FooterSummaryItems(), DC, 1, skCount);
  ASSERT_EQ(DC.GetRowCount(), 2); // two collapsed groups
  EXPECT_EQ(Summary->GetGroupSummaryText(0), "(SUM=12.50, COUNT=3)");
  EXPECT_EQ(Summary->GetGroupSummaryText(1), "(SUM=1.00, COUNT=2)");
  EXPECT_EQ(Summary->GetFooterSummaryText(0), "13.50");
  EXPECT_EQ(Summary->GetFooterSummaryText(1), "5");
  // The first two items belong to the same column, but they stand on the group row, so the search
  // for a footer item answers index 2.
  EXPECT_EQ(Summary->GetGroupFooterSummaryIndex(0, DC.GetItem(1)), 2);
  EXPECT_EQ(Summary->GetGroupFooterSummaryText(0, 0, 2), "MAX=6.00");
  // The value can be asked for by index even though item 0 is shown on the group row and not in
  // the group's footer.
  EXPECT_EQ(Summary->GetGroupFooterSummaryValue(1, 0, 0).AsDouble(), 1.0);

  // A data row answers for its group.
  DC.Groups()->FullExpand();
  // Row 1 was the row of group b before the expansion. It is now the first record of group a, so
  // the text changes from b's to a's.
  EXPECT_EQ(Summary->GetGroupSummaryText(1), "(SUM=12.50, COUNT=3)");

  Summary->DefaultGroupSummaryItems()->SetBeginText("[");
  Summary->DefaultGroupSummaryItems()->SetEndText("]");
  Summary->DefaultGroupSummaryItems()->SetSeparator(";");
  sum->SetFormat("0.0");
  // An item with a format of its own loses the "SUM=" prefix, and the list puts a space after the
  // separator it is given.
  EXPECT_EQ(Summary->GetGroupSummaryText(0), "[12.5; COUNT=3]");
  CheckControllerInvariants(&DC);
}

// The sum 13.5 under the format "0" reads "14" without a new calculation. The change of kind costs
// exactly one, and the format stays in force, so the maximum 6.0 reads "6".
TEST_F(TSummaryFixture, FormatRedisplaysKindRecalculates) {
  TcxDataSummaryItem* item = AddItem(Summary->FooterSummaryItems(), DC, 1, skSum);
  // Read after AddItem, whose setters may already have caused calculations.
  const int before = Events.Calculations;
  DC.Trace.clear();
  item->SetFormat("0");
  EXPECT_EQ(Events.Calculations, before);
  EXPECT_EQ(Summary->GetFooterSummaryText(0), "14");
  EXPECT_FALSE(DC.Trace.empty()); // the view repaints
  item->SetKind(skMax);
  EXPECT_EQ(Events.Calculations, before + 1);
  EXPECT_EQ(Summary->GetFooterSummaryText(0), "6");
  // A value change recalculates.
  DC.SetValue(1, 1, 100.0);
  EXPECT_EQ(Summary->GetFooterSummaryValue(0).AsDouble(), 100.0);
}

// While the controller is a pattern, changing an item's kind raises no event. Once it is an
// ordinary controller again, the same kind of change raises exactly one.
TEST_F(TSummaryFixture, AfterSummaryNotForAPattern) {
  AddItem(Summary->FooterSummaryItems(), DC, 1, skSum);
  const int before = Events.Calculations;
  DC.SetIsPattern(true);
  Summary->FooterSummaryItems()->Items(0)->SetKind(skMax);
  EXPECT_EQ(Events.Calculations, before);
  DC.SetIsPattern(false); // reloads and recalculates
  const int ordinary = Events.Calculations;
  // Only a rise is required, since the test does not fix how many calculations a reload makes.
  EXPECT_GT(ordinary, before);
  Summary->FooterSummaryItems()->Items(0)->SetKind(skMin);
  EXPECT_EQ(Events.Calculations, ordinary + 1);
}

// The option narrows every summary to the selected records, so the values must follow the focus in
// single-select mode and the selection entries in multi-select mode without a new calculation
// being asked for.
TEST_F(TSummaryFixture, SelectedRecordsOnly) {
  Summary->SetOptions({soSelectedRecords});
  AddItem(Summary->FooterSummaryItems(), DC, 1, skSum);
  AddItem(Summary->FooterSummaryItems(), DC, 1, skCount);
  DC.Groups()->FullExpand(); // a(0) 2.5 4 6 b(4) 1 Null
  EXPECT_EQ(Summary->GetFooterSummaryValue(1).AsInteger(), 0);
  // Single-select: the focused data row.
  DC.ChangeFocusedRowIndex(2);
  EXPECT_EQ(Summary->GetFooterSummaryValue(0).AsDouble(), 4.0);
  // The row keeps the focus but is no longer selected, so nothing is left to count.
  DC.SetFocusedSelected(false);
  EXPECT_EQ(Summary->GetFooterSummaryValue(1).AsInteger(), 0);
  // Multi-select: group rows count for nothing, data rows for their records.
  DC.SetMultiSelect(true);
  // Drops whatever the switch of mode may have left selected, so the checks below start from an
  // empty selection.
  DC.ClearSelection();
  DC.ChangeRowSelection(0, true);
  EXPECT_EQ(Summary->GetFooterSummaryValue(1).AsInteger(), 0);
  DC.ChangeRowSelection(1, true);
  DC.ChangeRowSelection(3, true);
  // Rows 1 and 3 are the records with 2.5 and 6.0, together 8.5. Group row 0 is still selected and
  // adds nothing, although its group has three records.
  EXPECT_EQ(Summary->GetFooterSummaryValue(0).AsDouble(), 8.5);
  DC.ChangeRowSelection(1, false);
  EXPECT_EQ(Summary->GetFooterSummaryValue(0).AsDouble(), 6.0);
  EXPECT_EQ(Summary->GetFooterSummaryValue(1).AsInteger(), 1);
  CheckControllerInvariants(&DC);
}

// A level whose grouped column is linked to a summary group shows that group's items instead of
// the default ones. A column belongs to one group at a time, so the latest link decides.
TEST_F(TSummaryFixture, SummaryGroupsGiveALevelItsOwnItems) {
  AddItem(Summary->DefaultGroupSummaryItems(), DC, 1, skSum);
  TcxDataSummaryGroup* first = Summary->SummaryGroups()->Add();
  first->Links()->Add()->SetItemLink(DC.GetItem(0));
  AddItem(first->SummaryItems(), DC, 1, skCount);
  EXPECT_EQ(Summary->GetGroupSummaryItems(0), first->SummaryItems());
  EXPECT_EQ(Summary->GetGroupSummaryText(0), "(COUNT=3)");

  // Linking the column to a second group takes it from the first.
  TcxDataSummaryGroup* second = Summary->SummaryGroups()->Add();
  AddItem(second->SummaryItems(), DC, 1, skMin);
  // The item is added before the link is made, so the second group already has its minimum when it
  // takes the level over: the smallest of 2.5, 4 and 6.
  second->Links()->Add()->SetItemLink(DC.GetItem(0));
  EXPECT_EQ(first->Links()->IndexOfItemLink(DC.GetItem(0)), -1);
  EXPECT_EQ(Summary->SummaryGroups()->FindByItemLink(DC.GetItem(0)), second);
  EXPECT_EQ(Summary->GetGroupSummaryText(0), "(MIN=2.50)");

  // The grouped column goes: its links and items are unbound, the default items return.
  EXPECT_EQ(Summary->GetGroupSummaryItems(1), nullptr);
  DC.Groups()->ChangeGrouping(0, -1);
  // With no grouped column left even level 0 has no items, and the row's text is empty.
  EXPECT_EQ(Summary->GetGroupSummaryItems(0), nullptr);
  EXPECT_EQ(Summary->GetGroupSummaryText(0), "");
}

// Copies a summary between controllers with matching columns in two ways, through the summary's
// own Assign and through the controller's. The values are not copied: each target calculates over
// its own records.
TEST_F(TSummaryFixture, AssignCopiesItemsOptionsAndEvents) {
  AddItem(Summary->FooterSummaryItems(), DC, 1, skSum)->SetFormat("0.0");
  AddItem(Summary->DefaultGroupSummaryItems(), DC, 1, skCount);
  Summary->DefaultGroupSummaryItems()->SetSeparator(";");
  Summary->SetOptions({soNullIgnore});
  TTestDataController other;
  other.AddColumn(TextType(), "Group");
  other.AddColumn(FloatType(), "Amount");
  other.AddRows({{"x", 1.5}});
  other.Summary()->Assign(Summary);
  // The copied item is bound to the target's own column and not to the source's.
  EXPECT_EQ(other.Summary()->FooterSummaryItems()->Items(0)->ItemLink(), other.GetItem(1));
  EXPECT_EQ(other.Summary()->GetFooterSummaryText(0), "1.5");
  EXPECT_EQ(other.Summary()->DefaultGroupSummaryItems()->Separator(), ";");
  EXPECT_TRUE(other.Summary()->Options().Contains(soNullIgnore));
  EXPECT_EQ(other.Summary()->OnAfterSummary(), Summary->OnAfterSummary());

  // The controller's Assign takes the summary with the filter.
  TTestDataController third;
  third.AddColumn(TextType(), "Group");
  third.AddColumn(FloatType(), "Amount");
  third.AddRows({{"y", 2.0}, {"y", 3.0}});
  third.Assign(&DC);
  // 2.0 + 3.0 in the target's own rows, shown with the "0.0" format that came with the footer
  // item.
  EXPECT_EQ(third.Summary()->GetFooterSummaryText(0), "5.0");
}

// The items are not linked to a column, so only their own properties are tested here: kinds, a
// format, a position, the options and the nesting of items within a summary group.
TEST(SummaryStream, ItemsAndOptionsRoundTrip) {
  TSummaryHolder source(nullptr);
  TcxDataSummary* summary = source.Summary();
  summary->SetOptions({soNullIgnore});
  TcxDataSummaryItem* footer = summary->FooterSummaryItems()->Add();
  footer->SetKind(skAverage);
  footer->SetFormat("0.0");
  summary->DefaultGroupSummaryItems()->Add()->SetKind(skCount);
  summary->DefaultGroupSummaryItems()->Items(0)->SetPosition(spFooter);
  TcxDataSummaryGroup* group = summary->SummaryGroups()->Add();
  group->SummaryItems()->Add()->SetKind(skMax);
  TMemoryStream stream;
  WriteComponent(&stream, &source);
  // Writing leaves the position at the end of the stream, so it goes back to the start before
  // reading.
  stream.SetPosition(0);
  TSummaryHolder target(nullptr);
  ReadComponent(&stream, &target);
  TcxDataSummary* read = target.Summary();
  EXPECT_EQ(read->Options(), TcxSummaryOptions{soNullIgnore});
  // The counts are asserted, not just expected, because the lines after them index into the lists.
  ASSERT_EQ(read->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(read->FooterSummaryItems()->Items(0)->Kind(), skAverage);
  EXPECT_EQ(read->FooterSummaryItems()->Items(0)->Format(), "0.0");
  ASSERT_EQ(read->DefaultGroupSummaryItems()->Count(), 1);
  EXPECT_EQ(read->DefaultGroupSummaryItems()->Items(0)->Position(), spFooter);
  ASSERT_EQ(read->SummaryGroups()->Count(), 1);
  ASSERT_EQ(read->SummaryGroups()->Items(0)->SummaryItems()->Count(), 1);
  EXPECT_EQ(read->SummaryGroups()->Items(0)->SummaryItems()->Items(0)->Kind(), skMax);
}

// Removing the column leaves the item in the footer list but without a field, so it can still be
// asked for its value and text. Either an unassigned or a Null value is accepted.
TEST_F(TSummaryFixture, ARemovedItemLeavesTheSummary) {
  AddItem(Summary->FooterSummaryItems(), DC, 1, skSum);
  DC.RemoveItem(DC.GetItem(1));
  EXPECT_EQ(Summary->FooterSummaryItems()->Items(0)->Field(), nullptr);
  EXPECT_TRUE(VarIsClear(Summary->GetFooterSummaryValue(0)) ||
              VarIsNull(Summary->GetFooterSummaryValue(0)));
  EXPECT_EQ(Summary->GetFooterSummaryText(0), "");
}

// ---------------------------------------------------------------------------------------------
// Judged by SQLite: footer and group values of generated tables against the aggregates of the
// same rows, grouped by two columns. Ignoring Nulls the items are SUM, MIN, MAX, AVG and COUNT of
// the column; counting them, COUNT(*), TOTAL (the sum that Nulls start at 0) and TOTAL over
// COUNT(*) for the average.

using TSqlJudge = TSqliteJudge;

// Pairs a summary item with the SQL expression that must give the same result under each Null
// rule.
struct TJudgedItem {
  int Column; // 2 N, 3 F, 4 T
  TcxSummaryKind Kind;
  const char* IgnoringNulls;
  const char* CountingNulls;
};

// MIN and MAX have the same expression twice, since Nulls take no part in them under either rule.
// For a group with N = 4 and Null, AVG gives 4, while TOTAL(N) / COUNT(*) gives 4 / 2 = 2; TOTAL
// is a floating-point value, so no integer division occurs.
const TJudgedItem JudgedItems[] = {
    {2, skSum, "SUM(N)", "TOTAL(N)"},
    {2, skMin, "MIN(N)", "MIN(N)"},
    {2, skMax, "MAX(N)", "MAX(N)"},
    {2, skAverage, "AVG(N)", "TOTAL(N) / COUNT(*)"},
    {2, skCount, "COUNT(N)", "COUNT(*)"},
    {3, skSum, "SUM(F)", "TOTAL(F)"},
    {3, skAverage, "AVG(F)", "TOTAL(F) / COUNT(*)"},
    {4, skMin, "MIN(T)", "MIN(T)"},
    {4, skMax, "MAX(T)", "MAX(T)"},
    {4, skCount, "COUNT(T)", "COUNT(*)"},
};

// Numbers are compared exactly. This works because the generated values are integers or multiples
// of 0.25, whose sums over 400 rows a double holds without rounding. A failed ASSERT leaves only
// this function, and the caller goes on with its next value.
void ExpectSame(const Variant& Mine, const Variant& Sql, const std::string& What) {
  if (VarIsNull(Sql)) {
    EXPECT_TRUE(VarIsNull(Mine)) << What << ": " << VarToStr(Mine);
    return;
  }
  ASSERT_FALSE(VarIsNull(Mine)) << What;
  if (VarIsStr(Sql)) EXPECT_EQ(Mine.AsString(), Sql.AsString()) << What;
  else EXPECT_EQ(Mine.AsDouble(), Sql.AsDouble()) << What;
}

class SummaryJudge : public ::testing::TestWithParam<bool> {};

// Fills a controller and a database table with the same random rows, then compares the footer with
// the aggregates of the whole table and each group level with a GROUP BY query. The seeds are
// fixed, and a failure names the seed it came from.
TEST_P(SummaryJudge, FooterAndGroupsEqualSqlAggregates) {
  const bool ignoreNulls = GetParam();
  for (unsigned seed : {3u, 8u, 21u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TTestDataController dc;
    // The check after each notification is switched off for these larger tables; the invariants
    // are checked once at the end of each seed.
    dc.CheckAfterNotifications = false;
    dc.AddColumn(TextType(), "G1");
    dc.AddColumn(IntType(), "G2");
    dc.AddColumn(IntType(), "N");
    dc.AddColumn(FloatType(), "F");
    dc.AddColumn(TextType(), "T");
    TSqlJudge db;
    db.Exec("CREATE TABLE t (G1 TEXT, G2 INTEGER, N INTEGER, F REAL, T TEXT)");
    std::mt19937 rng(seed);
    // Gives a number from 0 to n - 1, so pick(101) - 50 lies between -50 and 50.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<std::vector<Variant>> rows;
    for (int r = 0; r < 400; ++r) {
      // The row starts with only Nulls, so a column that is skipped below is Null on both sides.
      std::vector<Variant> row(5, Null());
      std::string sql = "INSERT INTO t VALUES (";
      for (int c = 0; c < 5; ++c) {
        std::string literal = "NULL";
        // N is Null in about one row of four, the other columns in about one of eight.
        if (pick(c == 2 ? 4 : 8) != 0) { // N is often Null: some groups have only Nulls
          switch (c) {
          case 0: row[0] = Variant(std::string(1, char('a' + pick(3)))); break;
          case 1: row[1] = pick(4); break;
          case 2: row[2] = pick(101) - 50; break;
          // Runs from -5 to 5 in steps of 0.25, values that two decimals in the SQL text write
          // exactly.
          case 3: row[3] = (pick(41) - 20) * 0.25; break;
          default: {
            std::string text;
            for (int n = 1 + pick(3); n > 0; --n) text += char('a' + pick(5));
            row[4] = Variant(text);
          }
          }
          if (VarIsStr(row[size_t(c)])) literal = "'" + row[size_t(c)].AsString() + "'";
          else {
            char number[32];
            // Integers are written with decimals too, such as 3.00; the INTEGER type of their
            // columns makes SQLite store them as whole numbers.
            std::snprintf(number, sizeof number, "%.2f", row[size_t(c)].AsDouble());
            literal = number;
          }
        }
        sql += (c ? ", " : "") + literal;
      }
      db.Exec(sql + ")");
      rows.push_back(std::move(row));
    }
    dc.AddRows(rows);
    TcxDataSummary* summary = dc.Summary();
    {
      // The items and both groupings are set up within one update, which the block closes before
      // any value is read.
      TcxDataControllerUpdate update(&dc);
      if (ignoreNulls) summary->SetOptions({soNullIgnore});
      for (const TJudgedItem& item : JudgedItems) {
        AddItem(summary->FooterSummaryItems(), dc, item.Column, item.Kind);
        AddItem(summary->DefaultGroupSummaryItems(), dc, item.Column, item.Kind);
      }
      dc.Groups()->ChangeGrouping(0, 0);
      dc.Groups()->ChangeGrouping(1, 1);
    }
    std::string select;
    for (const TJudgedItem& item : JudgedItems)
      select += (select.empty() ? "" : ", ") +
                std::string(ignoreNulls ? item.IgnoringNulls : item.CountingNulls);
    const size_t itemCount = std::size(JudgedItems);

    // Aggregates without GROUP BY give exactly one row, so the footer is compared with row 0. The
    // select list follows JudgedItems, so one index serves both the summary items and the SQL
    // columns.
    const auto footer = db.Rows("SELECT " + select + " FROM t");
    for (size_t i = 0; i < itemCount; ++i)
      ExpectSame(summary->GetFooterSummaryValue(int(i)), footer[0][i],
                 std::string("footer ") + JudgedItems[i].IgnoringNulls);

    const TcxDataGroups* groups = dc.DataControllerInfo()->DataGroups.get();
    const char* const groupBy[] = {"G1", "G1, G2"};
    for (int level = 0; level < 2; ++level) {
      // The rows are matched by position, so both sides must have the same order. The ORDER BY
      // gives the controller's ascending order, with Null first in SQLite as well.
      const auto expected = db.Rows("SELECT " + select + " FROM t GROUP BY " + groupBy[level] +
                                    " ORDER BY " + groupBy[level]);
      // Counts the groups of this level only, since the controller's list holds the groups of both
      // levels together.
      size_t k = 0;
      for (int g = 0; g < groups->Count(); ++g) {
        if (groups->Items(g).Level != level) continue;
        // Stops the test before a surplus group could index past the SQL rows; the comparison
        // after the loop catches groups that are missing.
        ASSERT_LT(k, expected.size());
        const Variant values = summary->GetGroupSummaryValues(g);
        for (size_t i = 0; i < itemCount; ++i)
          ExpectSame(values[int(i)], expected[k][i],
                     "level " + std::to_string(level) + " group " + std::to_string(k) + " " +
                         JudgedItems[i].IgnoringNulls);
        ++k;
      }
      EXPECT_EQ(k, expected.size());
    }
    // With an OnSummary handler (one that takes no record) the footer and each level are summed
    // in separate passes: the values are the same.
    std::vector<std::string> before;
    for (int g = 0; g < groups->Count(); ++g)
      for (size_t i = 0; i < itemCount; ++i)
        before.push_back(VarToStr(summary->GetGroupSummaryValues(g)[int(i)]));
    // DoneRecord stays at -1, so the handler is called but takes no record, and the results may
    // not change.
    TSummaryEvents events;
    summary->DefaultGroupSummaryItems()->SetOnSummary(MakeEvent<&TSummaryEvents::Summary>(&events));
    summary->FooterSummaryItems()->SetOnSummary(MakeEvent<&TSummaryEvents::Summary>(&events));
    // Has the values calculated again now that both handlers are set.
    dc.UpdateInfo(false);
    std::vector<std::string> after;
    for (int g = 0; g < groups->Count(); ++g)
      for (size_t i = 0; i < itemCount; ++i)
        after.push_back(VarToStr(summary->GetGroupSummaryValues(g)[int(i)]));
    EXPECT_EQ(after, before);
    for (size_t i = 0; i < itemCount; ++i)
      ExpectSame(summary->GetFooterSummaryValue(int(i)), footer[0][i], "footer, separate passes");
    CheckControllerInvariants(&dc);
  }
}

// false runs the test with Nulls counted, true with Nulls ignored, and the names of the two runs
// say so.
INSTANTIATE_TEST_SUITE_P(Nulls, SummaryJudge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return std::string(Info.param ? "Ignored" : "Counted");
                         });

} // namespace
