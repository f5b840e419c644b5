// The builder's operators, criteria, rows and filter files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "grid/data/cxData.h"
#include "grid/data/cxVariants.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "platform/rtl/StringLists.h"
#include "tests/grid/data/DataTestSupport.h"
#include "tests/grid/filter/FilterControlTestSupport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Operators

TEST(FilterControlOperators, MapToKindsAndBack) {
  // Written: operators 1-8 are kinds 0-7, 11-26 kinds 8-23, 9 and 10 Equal and NotEqual with a
  // Null value; read back through the same table.
  for (int op = fcoEqual; op <= fcoNextYear; ++op) {
    SCOPED_TRACE(op);
    const auto& info = cxFilterControlOperatorInfo(TcxFilterControlOperator(op));
    EXPECT_EQ(info.Operator, op);
    // Kinds 0 and 1 each come up twice: operators 1 and 9 both give kind 0, and 2 and 10 both give
    // kind 1. Only NullValue tells them apart on the way back, which is why the reverse lookup
    // takes both.
    const int kind = op <= fcoNotLike ? op - 1 : op >= fcoBetween ? op - 3 : op - 9;
    EXPECT_EQ(info.Kind, kind);
    EXPECT_EQ(info.NullValue, op == fcoBlanks || op == fcoNonBlanks);
    EXPECT_EQ(cxFilterControlOperatorOfKind(info.Kind, info.NullValue), op);
  }
  // A Null operand makes a blank test of Equal and NotEqual only.
  const struct {
    TcxFilterOperatorKind Kind;
    bool IsNull;
    TcxFilterControlOperator Expected;
  } cases[] = {{foEqual, true, fcoBlanks},    {foNotEqual, true, fcoNonBlanks},
               {foEqual, false, fcoEqual},    {foLike, true, fcoLike},
               {foBetween, true, fcoBetween}, {foNextYear, false, fcoNextYear},
               {foInList, false, fcoInList},  {foYesterday, true, fcoYesterday}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    EXPECT_EQ(cxFilterControlOperatorOfKind(c.Kind, c.IsNull), c.Expected);
  }
  // The table covers operators 1 to 26. Asking for fcoNone or for 27, one past the last, must
  // raise and not read beside the table.
  EXPECT_THROW(cxFilterControlOperatorInfo(fcoNone), EListError);
  EXPECT_THROW(cxFilterControlOperatorInfo(TcxFilterControlOperator(27)), EListError);
}

TEST(FilterControlOperators, ValueCountsAndCaptions) {
  const struct {
    TcxFilterControlOperator Operator;
    TcxFilterControlValueCount Values;
    const char* Caption;
  } cases[] = {{fcoEqual, fvcOne, "equals"},     {fcoNotLike, fvcOne, "not like"},
               {fcoBlanks, fvcNone, "is blank"}, {fcoNonBlanks, fvcNone, "is not blank"},
               {fcoBetween, fvcTwo, "between"},  {fcoNotInList, fvcList, "not in"},
               {fcoToday, fvcNone, "is today"},  {fcoNextYear, fvcNone, "is next year"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(cxFilterControlOperatorInfo(c.Operator).Values, c.Values);
    EXPECT_EQ(cxFilterControlOperatorCaption(c.Operator), c.Caption);
  }
  EXPECT_EQ(cxFilterControlBoolOperatorCaption(fboNotOr), "NOT OR");
}

// ---------------------------------------------------------------------------------------------
// Fixture: a model linked to three columns whose identifiers (100, 101, 102) are not their
// positions.

class FilterModel : public ::testing::Test {
protected:
  // AddColumn returns the position, so S, N and F become 0, 1 and 2 while the link knows the
  // columns as 100, 101 and 102. Code that mixes up the two numbers finds no column or the wrong
  // one. The columns are added before the model is linked, so it sees all three.
  FilterModel() : Link(nullptr, 100) {
    S = Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "S");
    N = Link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
    F = Link.AddColumn(cxValueTypeClass<TcxFloatValueType>(), "F");
    Model.SetLinkComponent(&Link);
  }

  // Sets up a condition in the order the model needs: the item, then the operator, then the
  // values, since both changes refit what the row holds. The values left by ChangeOperator are
  // cleared, so the row ends with exactly the given ones, even when their number does not fit the
  // operator.
  TcxConditionViewInfo* Configure(TcxConditionViewInfo* Condition, int Item,
                                  TcxFilterControlOperator Op, std::vector<Variant> Values) {
    Model.ChangeItem(Condition, Item);
    Model.ChangeOperator(Condition, Op);
    Condition->Values()->Clear();
    for (const Variant& v : Values) {
      TcxValueInfo* value = Condition->Values()->AddValue();
      value->Value = v;
      // A value and its text are kept apart and both are written to files, so both are set. Null
      // gets an empty text, which a single-value operator writes as "blank".
      value->ValueText = v.IsNull() ? AnsiString() : v.AsString();
    }
    return Condition;
  }
  // The model focuses the row it adds, and that is how the new condition is found again. Row
  // chooses the place: a group, or a condition whose group then takes the new one.
  TcxConditionViewInfo* AddCondition(int Item, TcxFilterControlOperator Op,
                                     std::vector<Variant> Values,
                                     TcxCustomRowViewInfo* Row = nullptr) {
    Model.AddCondition(Row);
    return Configure(static_cast<TcxConditionViewInfo*>(Model.FocusedRow()), Item, Op, Values);
  }
  // A group in the root with its first condition.
  TcxGroupViewInfo* AddGroup(TcxFilterBoolOperatorKind Kind, int Item, TcxFilterControlOperator Op,
                             std::vector<Variant> Values) {
    // AddGroup works from the focus, so the root is focused first to keep the group from landing
    // in a nested one. Afterwards the focus is on the new group's first condition, and the group
    // is reached as its parent.
    Model.SetFocus(Model.Root(), fhtBoolOperator);
    Model.AddGroup();
    auto* condition = static_cast<TcxConditionViewInfo*>(Model.FocusedRow());
    Model.ChangeBoolOperator(condition->Parent(), Kind);
    Configure(condition, Item, Op, Values);
    return condition->Parent();
  }
  // Saving also carries the rows over into the model's criteria, so tests may read Criteria()
  // after this call without updating it themselves.
  std::string Saved() {
    TMemoryStream stream;
    Model.SaveToStream(&stream);
    return StreamBytes(stream);
  }
  // The flat list must be the tree walked depth first.
  void ExpectListedTree() {
    std::vector<TcxCustomRowViewInfo*> walk;
    // Kept in a std::function so that the lambda can call itself by name for the rows of nested
    // groups.
    std::function<void(TcxCustomRowViewInfo*)> visit = [&](TcxCustomRowViewInfo* Row) {
      walk.push_back(Row);
      if (Row->IsGroup())
        for (int i = 0; i < static_cast<TcxGroupViewInfo*>(Row)->Count(); ++i)
          visit(static_cast<TcxGroupViewInfo*>(Row)->Rows(i));
    };
    visit(Model.Root());
    // Stops here when the counts differ, as the loop below uses the model's row numbers to index
    // the walk.
    ASSERT_EQ(Model.RowCount(), int(walk.size()));
    for (int i = 0; i < Model.RowCount(); ++i) EXPECT_EQ(Model.Rows(i), walk[size_t(i)]) << i;
  }

  // Declared before Model and therefore destroyed after it, so the model never outlives the
  // component it is linked to.
  TTestFilterable Link;
  TcxFilterControlModel Model{nullptr};
  int S = 0, N = 0, F = 0;
};

// The four bytes of V, lowest first: 2 gives 02 00 00 00 and -1 gives FF four times. The shift is
// done on the unsigned value, so negative numbers keep their bit pattern.
std::string Int32(int32_t V) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(uint32_t(V) >> (8 * i));
  return s;
}
// A text as the stream holds it, its length before its bytes: "a%" becomes 02 00 00 00 and then
// the two characters.
std::string Text(const std::string& T) { return Int32(int32_t(T.size())) + T; }

// The file of: root AND [ S like 'a%', OR [ N between 10 and 5, S equals (never entered) ] ],
// written by hand from the stream layout.
std::string SampleFileBody() {
  // The explicit lengths are needed because a string built from a plain literal would end at its
  // first zero byte. Literals are split before "a%" because 'a' is also a hex digit and would be
  // taken into the escape before it. The second byte of a condition is its kind: "like" is
  // operator 7 and kind 6, "between" operator 11 and kind 8.
  return std::string("\x00", 1) +                               // the root bool operator AND
         Int32(2) +                                             // two children
         std::string("\x00\x06", 2) + Text("a%") + Int32(100) + // condition, like, text, S
         std::string(
             "\x06\x02"
             "a%",
             4) + // short text 'a%'
         std::string("\x01\x01", 2) +
         Int32(2) +                                                // group OR of two
         std::string("\x00\x08", 2) + Text("5;10") + Int32(101) +  // between on N
         std::string("\x01\x02\x02\x02\x05\x02\x0A", 7) +          // array of 2: int8 5, int8 10
         std::string("\x00\x00", 2) + Text("blank") + Int32(100) + // equals on S
         std::string("\x00", 1);                                   // Null
}

TEST_F(FilterModel, SavesFilterFilesByteForByte) {
  // The rows are entered as a user might leave them: the range has its larger end first and the
  // last condition has no value. The file must hold the range as 5 and 10, and the Null with the
  // text "blank".
  AddCondition(S, fcoLike, {Variant("a%")});
  TcxGroupViewInfo* group = AddGroup(fboOr, N, fcoBetween, {Variant(10), Variant(5)});
  AddCondition(S, fcoEqual, {Null()}, group);
  EXPECT_EQ(Saved(), Int32(-1) + SampleFileBody());
}

TEST_F(FilterModel, LoadsFilterFilesOfBothForms) {
  // The second form lacks the -1 and the root's operator and starts with the count of children.
  // The first four bytes are thus -1 in one form and 2 in the other, and the root of the shorter
  // form is read as AND.
  for (const std::string& bytes : {Int32(-1) + SampleFileBody(), SampleFileBody().substr(1)}) {
    SCOPED_TRACE(bytes.size());
    TcxFilterControlModel model(nullptr);
    model.SetLinkComponent(&Link);
    TMemoryStream stream;
    LoadStream(stream, bytes + "tail"); // what follows the filter is left to the caller
    model.LoadFromStream(&stream);
    EXPECT_EQ(stream.Position(), Int64(bytes.size()));
    // The rows are listed depth first: the root, "like", the group, and then the two conditions
    // inside the group.
    ASSERT_EQ(model.RowCount(), 5);
    auto* like = dynamic_cast<TcxConditionViewInfo*>(model.Rows(1));
    auto* group = dynamic_cast<TcxGroupViewInfo*>(model.Rows(2));
    auto* between = dynamic_cast<TcxConditionViewInfo*>(model.Rows(3));
    auto* blank = dynamic_cast<TcxConditionViewInfo*>(model.Rows(4));
    ASSERT_TRUE(like && group && between && blank);
    EXPECT_EQ(like->ItemIndex(), S);
    EXPECT_EQ(like->ItemText(), "Caption S");
    EXPECT_EQ(like->Operator(), fcoLike);
    EXPECT_EQ(like->Values()->Items(0)->Value.AsString(), "a%");
    EXPECT_EQ(group->BoolOperator(), fboOr);
    EXPECT_EQ(group->Level(), 1);
    EXPECT_EQ(between->Level(), 2);
    EXPECT_EQ(between->ItemIndex(), N);
    EXPECT_EQ(between->Operator(), fcoBetween);
    ASSERT_EQ(between->Values()->Count(), 2);
    EXPECT_EQ(between->Values()->Items(0)->Value.AsInteger(), 5);
    EXPECT_EQ(between->Values()->Items(1)->ValueText, "10");
    // An "equals" written with a Null value reads back as the blank test.
    EXPECT_EQ(blank->Operator(), fcoBlanks);
    // Saved again, the file is the same in its current form.
    TMemoryStream again;
    model.SaveToStream(&again);
    // Both forms end in the same bytes, so a file in the shorter form gains the -1 and the root's
    // operator when it is saved.
    EXPECT_EQ(StreamBytes(again), Int32(-1) + SampleFileBody());
  }
}

TEST_F(FilterModel, ARangeReadWithoutItsTwoEndsGetsThem) {
  // Written elsewhere: "between" on N with the plain value 7, and with an array of three.
  const std::string scalar = std::string("\x00\x08", 2) + Text("7") + Int32(101) + "\x02\x07";
  // Kind 9 is "not between", operator 12, with the values 1, 2 and 3. A range has two ends, so the
  // 3 is dropped.
  const std::string three = std::string("\x00\x09", 2) + Text("1;2;3") + Int32(101) +
                            std::string("\x01\x02\x03\x02\x01\x02\x02\x02\x03", 9);
  TMemoryStream stream;
  LoadStream(stream, Int32(-1) + std::string("\x00", 1) + Int32(2) + scalar + three);
  Model.LoadFromStream(&stream);
  ASSERT_EQ(Model.RowCount(), 3);
  auto* first = static_cast<TcxConditionViewInfo*>(Model.Rows(1));
  auto* second = static_cast<TcxConditionViewInfo*>(Model.Rows(2));
  ASSERT_EQ(first->Values()->Count(), 2);
  EXPECT_EQ(first->Values()->Items(0)->Value.AsInteger(), 7);
  EXPECT_TRUE(first->Values()->Items(1)->Value.IsNull());
  EXPECT_EQ(second->Values()->Count(), 2);
  // The first row holds 7 and an empty end, in that order, yet the expression starts with NULL:
  // the ends are ordered when written, and Null comes before 7.
  EXPECT_EQ(Model.GetFilterText(), "(N BETWEEN NULL AND 7) AND (N NOT BETWEEN 1 AND 2)");
}

TEST_F(FilterModel, RefusedFilesLeaveRowsAndCriteriaAsTheyWere) {
  AddCondition(N, fcoGreater, {Variant(3)});
  AddCondition(S, fcoInList, {Variant("x"), Variant("y")});
  // Also brings the criteria up to date with the two rows, which the count of 2 checked after each
  // refusal relies on.
  const std::string before = Saved();
  const std::string good = Int32(-1) + SampleFileBody();
  std::string unknown = good;
  // The replacement is as long as what it replaces, so the file can still be read to its end and
  // the identifier is all that is wrong with it. That is why this case expects the builder's own
  // error and not a stream error.
  unknown.replace(unknown.find(Int32(101)), 4, Int32(7)); // no item has identifier 7
  // The stream ends right after the count, so the load has to fail for want of bytes, however many
  // children are announced.
  std::string huge = Int32(-1) + std::string("\x00", 1) + Int32(0x7FFFFFFF);
  const struct {
    const char* Name;
    std::string Bytes;
    bool BuilderError; // EcxFilterControlError, else a stream error
  } cases[] = {{"truncated", good.substr(0, good.size() - 3), false},
               {"unknown identifier", unknown, true},
               {"huge count", huge, false},
               {"foreign file", "[Settings]\r\nName=filter\r\n", false},
               {"empty file", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream;
    LoadStream(stream, c.Bytes);
    if (c.BuilderError) {
      // Caught by hand because the message is checked as well as the class of the exception.
      try {
        Model.LoadFromStream(&stream);
        ADD_FAILURE() << "loaded";
      } catch (const EcxFilterControlError& e) {
        EXPECT_EQ(AnsiString(e.what()), "Can't build filter from source");
      }
    } else EXPECT_THROW(Model.LoadFromStream(&stream), EReadError);
    EXPECT_EQ(Model.RowCount(), 3);
    EXPECT_EQ(Model.Criteria()->Root()->Count(), 2);
    // Comparing the saved bytes covers every operator, value and text of the old rows, which the
    // two counts above would not.
    EXPECT_EQ(Saved(), before);
    ExpectListedTree();
  }
}

// A stream that claims more bytes than any filter file holds.
class THugeStream : public TStream {
public:
  Integer Read(void*, Integer) override { return 0; }
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    return FPosition = Origin == soBeginning ? Offset : FPosition + Offset;
  }
  // 3 GiB, or 3221225472 bytes, more than a signed 32-bit count can hold. The cast comes before
  // the shift, as 3 << 30 does not fit an int.
  Int64 Size() override { return Int64(3) << 30; }

private:
  Int64 FPosition = 0;
};

TEST_F(FilterModel, AStreamTooLargeForAFilterIsRefusedBeforeReading) {
  AddCondition(N, fcoEqual, {Variant(1)});
  THugeStream huge;
  EXPECT_THROW(Model.LoadFromStream(&huge), EReadError);
  // The position still stands at the start, so the size alone was enough to refuse the stream.
  EXPECT_EQ(huge.Position(), 0);
  EXPECT_EQ(Model.RowCount(), 2);
}

TEST(FilterModelLink, LoadingWithoutItemsTouchesNoStream) {
  // Two ways to have no items: a model without a link, and one whose link has no columns. Both
  // must refuse before the first read, so the caller can still use the stream from its start, and
  // both keep just the root row.
  TTestFilterable empty;
  TcxFilterControlModel unlinked(nullptr), linked(nullptr);
  linked.SetLinkComponent(&empty); // a link without items
  for (TcxFilterControlModel* model : {&unlinked, &linked}) {
    TMemoryStream stream;
    LoadStream(stream, Int32(-1) + SampleFileBody());
    EXPECT_THROW(model->LoadFromStream(&stream), EcxFilterControlError);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(model->RowCount(), 1);
  }
}

TEST_F(FilterModel, FilesSaveAtomicallyAndReloadTheSameRows) {
  TLocaleScope locale(LANG_ENGLISH_US); // '.' decimals in the expression
  const auto dir = std::filesystem::path(testing::TempDir()) / "flt_files";
  // A run that was broken off may have left files here, and the count of directory entries at the
  // end would then be wrong.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "saved.flt").string();
  // The ends are given in descending order; the file and the expression hold them as -1.5 and 2.5.
  AddCondition(F, fcoNotBetween, {Variant(2.5), Variant(-1.5)});
  AddCondition(S, fcoNotLike, {Variant("%z")});
  Model.SaveToFile(name);
  TcxFilterControlModel reloaded(nullptr);
  reloaded.SetLinkComponent(&Link);
  reloaded.LoadFromFile(name);
  EXPECT_EQ(reloaded.GetFilterText(), Model.GetFilterText());
  EXPECT_EQ(reloaded.GetFilterText(), "(F NOT BETWEEN -1.5 AND 2.5) AND (S NOT LIKE '%z')");

  // An identifier beyond the stream's Int32 is refused, and the old file stays whole.
  Link.LinkOverride = TcxFilterItemLink(1) << 40;
  // Only a link type wider than 32 bits can hold the identifier set above, so the refusal is
  // tested just on platforms that have one.
  if constexpr (sizeof(TcxFilterItemLink) > 4) {
    AddCondition(N, fcoEqual, {Variant(1)});
    EXPECT_THROW(Model.SaveToFile(name), EWriteError);
    TcxFilterControlModel after(nullptr);
    // Back to the columns' own identifiers, under which the first save was made, so that the new
    // model can find their items in the file.
    Link.LinkOverride = 0;
    after.SetLinkComponent(&Link);
    after.LoadFromFile(name);
    // The model has three conditions by now, but the file still gives the two of the first save: a
    // write that fails does not touch it.
    EXPECT_EQ(after.GetFilterText(), reloaded.GetFilterText());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left
  }
  std::filesystem::remove_all(dir);
}

TEST_F(FilterModel, ARefusedRebuildKeepsEveryRowListed) {
  AddCondition(N, fcoLess, {Variant(4)});
  AddGroup(fboNotAnd, S, fcoEqual, {Variant("q")});
  // Puts the good rows into the criteria first, so that the unknown item comes after conditions
  // that can be rebuilt. The refusal then strikes in the middle of the rebuild, and the four old
  // rows (the root, a condition, the group and its condition) must all still be listed.
  Model.UpdateCriteriaFromRows();
  // A condition on an item the link does not have, as a stored filter of another view may hold.
  Model.Criteria()->AddCondition(nullptr, cxFilterItemLinkToObject(999), foEqual, Variant(1), "1");
  EXPECT_THROW(Model.UpdateRowsFromCriteria(), EcxFilterControlError);
  EXPECT_EQ(Model.RowCount(), 4);
  ExpectListedTree();
}

// ---------------------------------------------------------------------------------------------
// Rows and edit operations

TEST_F(FilterModel, NewConditionsStartByValueType) {
  const struct {
    int Item;
    TcxFilterControlOperator Operator;
  } cases[] = {{0, fcoLike}, {1, fcoEqual}, {2, fcoEqual}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    Model.AddCondition(nullptr);
    auto* condition = static_cast<TcxConditionViewInfo*>(Model.FocusedRow());
    EXPECT_EQ(Model.FocusedElement(), fhtItem);
    // A new condition starts on item 0, so the text column is tested without choosing an item,
    // just as the model sets it up.
    if (c.Item) condition->SelectItem(c.Item);
    EXPECT_EQ(condition->Operator(), c.Operator);
    ASSERT_EQ(condition->Values()->Count(), 1);
    EXPECT_TRUE(condition->Values()->Items(0)->Value.IsNull());
    // Numbers offer neither "like" nor "not like".
    EXPECT_EQ(condition->SupportedOperators().Contains(fcoNotLike), c.Item == 0);
    EXPECT_TRUE(condition->SupportedOperators().Contains(fcoNotInList));
    EXPECT_FALSE(condition->SupportedOperators().Contains(fcoToday));
  }
}

// The values are 10, 11, 12 and so on, and an entry k in Kept stands for the value 10 + k. From a
// list of three to "between", 10 and 11 stay and 12 goes. From "equals" to "not between", 10 stays
// and an empty end is added. "Is blank" keeps nothing but one empty value.
TEST_F(FilterModel, ResetValuesFitsTheValuesToTheOperator) {
  const struct {
    TcxFilterControlOperator From;
    int Values;
    TcxFilterControlOperator To;
    std::vector<int> Kept; // -1: a new empty value
  } cases[] = {{fcoInList, 3, fcoEqual, {0}},         {fcoInList, 3, fcoBetween, {0, 1}},
               {fcoBetween, 2, fcoInList, {0, 1}},    {fcoInList, 3, fcoNotInList, {0, 1, 2}},
               {fcoInList, 3, fcoBlanks, {-1}},       {fcoToday, 1, fcoNotBetween, {0, -1}},
               {fcoEqual, 1, fcoNotBetween, {0, -1}}, {fcoInList, 0, fcoLess, {-1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " -> " + std::to_string(c.To));
    std::vector<Variant> values;
    for (int i = 0; i < c.Values; ++i) values.push_back(Variant(10 + i));
    auto* condition = AddCondition(N, c.From, values);
    Model.ChangeOperator(condition, c.To);
    ASSERT_EQ(condition->Values()->Count(), int(c.Kept.size()));
    for (size_t i = 0; i < c.Kept.size(); ++i) {
      const Variant& v = condition->Values()->Items(int(i))->Value;
      if (c.Kept[i] < 0) EXPECT_TRUE(v.IsNull());
      else EXPECT_EQ(v.AsInteger(), 10 + c.Kept[i]);
    }
    // An operator without values, such as "is blank", leaves no value to edit, so the focus goes
    // to the operator instead.
    EXPECT_EQ(Model.FocusedElement(), condition->HasValues() ? fhtValue : fhtOperator);
  }
  // Without keeping, a range starts with two empty ends.
  auto* condition = AddCondition(N, fcoBetween, {Variant(1), Variant(2)});
  condition->ResetValues(false);
  ASSERT_EQ(condition->Values()->Count(), 2);
  EXPECT_TRUE(condition->Values()->Items(0)->Value.IsNull());
}

TEST_F(FilterModel, ChoosingTheSameItemAgainKeepsOneValueForLike) {
  auto* condition = AddCondition(S, fcoInList, {Variant("a"), Variant("b"), Variant("c")});
  // Choosing an item resets the operator even when the item stays the same: "in" becomes "like",
  // which takes one value, so "a" is kept while "b" and "c" go.
  Model.ChangeItem(condition, S);
  EXPECT_EQ(condition->Operator(), fcoLike);
  ASSERT_EQ(condition->Values()->Count(), 1);
  EXPECT_EQ(condition->Values()->Items(0)->Value.AsString(), "a");
  EXPECT_EQ(Model.GetFilterText(), "(S LIKE 'a')");
  // Another item starts afresh.
  Model.ChangeItem(condition, N);
  EXPECT_EQ(condition->Operator(), fcoEqual);
  EXPECT_TRUE(condition->Values()->Items(0)->Value.IsNull());
  EXPECT_EQ(condition->ItemLink(), 101);
}

// Pairs what a row holds with what reaches the criteria. "Is blank" writes Null whatever value the
// row still holds, here 3. "Between" orders both its operand and its text, so 10 and 5 become
// "5;10", while a list keeps the order it was entered in.
TEST_F(FilterModel, WritesEachOperatorsValues) {
  const struct {
    TcxFilterControlOperator Operator;
    std::vector<Variant> Values;
    TcxFilterOperatorKind Kind;
    Variant Operand;
    const char* DisplayText;
  } cases[] = {{fcoEqual, {Variant(7)}, foEqual, Variant(7), "7"},
               {fcoNotEqual, {Null()}, foNotEqual, Null(), "blank"},
               {fcoBlanks, {Variant(3)}, foEqual, Null(), "blank"},
               {fcoBetween, {Variant(10), Variant(5)}, foBetween, VarArrayOfPair(5, 10), "5;10"},
               {fcoNotBetween, {Variant(1), Variant(1)}, foNotBetween, VarArrayOfPair(1, 1), "1;1"},
               {fcoInList,
                {Variant(3), Variant(1), Variant(2)},
                foInList,
                VarArrayOf({Variant(3), Variant(1), Variant(2)}),
                "3;1;2"},
               {fcoGreater, {Null()}, foGreater, Null(), "blank"},
               {fcoToday, {Null()}, foToday, Null(), "blank"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DisplayText);
    // Leaves just the root, so that the condition of this case is the first item of the criteria
    // read below.
    Model.Clear();
    AddCondition(N, c.Operator, c.Values);
    Model.UpdateCriteriaFromRows();
    ASSERT_EQ(Model.Criteria()->Root()->Count(), 1);
    auto* item = static_cast<TcxFilterCriteriaItem*>(Model.Criteria()->Root()->Items(0));
    EXPECT_EQ(item->Kind(), c.Kind);
    EXPECT_EQ(CompareVariantArrays(item->Operand(), c.Operand), 0);
    EXPECT_EQ(item->DisplayText(), c.DisplayText);
    // The criteria carry the link's identifier 101, not the position 1.
    EXPECT_EQ(cxFilterItemLinkOfObject(item->LinkedObject()), 101);
  }
}

// A loaded file written again is the same file, and so is that one loaded and written again.
void ExpectRoundTrip(TTestFilterable& Link, const std::string& File, const char* Name) {
  SCOPED_TRACE(Name);
  std::string saved[2];
  int rows[2] = {0, 0};
  std::string bytes = File;
  for (int pass = 0; pass < 2; ++pass) {
    // A new model for each pass, so that nothing from the first load can help the second.
    TcxFilterControlModel model(nullptr);
    model.SetLinkComponent(&Link);
    TMemoryStream in;
    LoadStream(in, bytes);
    try {
      model.LoadFromStream(&in);
    } catch (const EReadError&) {
      // Only the given file, read in pass 0, may be refused. Pass 1 reads what the builder has
      // just written, so a refusal there is a failure.
      ASSERT_EQ(pass, 0) << "a file the builder wrote is refused";
      return; // refused files are the refusal tests' business
    } catch (const EcxFilterControlError&) {
      ASSERT_EQ(pass, 0) << "a file the builder wrote is refused";
      return;
    }
    TMemoryStream out;
    model.SaveToStream(&out);
    saved[pass] = bytes = StreamBytes(out);
    rows[pass] = model.RowCount();
  }
  // The two written files are compared with each other and not with File, which may be in the
  // shorter form and would then differ from what is saved.
  EXPECT_EQ(saved[1], saved[0]);
  EXPECT_EQ(rows[1], rows[0]);
}

// Ends that compare equal must not change places: 5 and 5.0 are the same number but have the texts
// "5" and "5,00", so a swap would show in the written text. With 9 and 4 the swap is wanted, and
// the texts have to move along with the values.
TEST_F(FilterModel, EqualRangeEndsKeepTheirOrderAndTheirTexts) {
  const struct {
    const char* Name;
    Variant Low, High;
    const char* LowText;
    const char* HighText;
    const char* Written; // display text
  } cases[] = {{"two blanks", Null(), Null(), "x", "y", "x;y"},
               {"equal numbers", Variant(5), Variant(5.0), "5", "5,00", "5;5,00"},
               {"descending", Variant(9), Variant(4), "9", "4", "4;9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Model.Clear();
    TcxConditionViewInfo* row = AddCondition(F, fcoBetween, {c.Low, c.High});
    row->Values()->Items(0)->ValueText = c.LowText;
    row->Values()->Items(1)->ValueText = c.HighText;
    const std::string first = Saved();
    auto* item = static_cast<TcxFilterCriteriaItem*>(Model.Criteria()->Root()->Items(0));
    EXPECT_EQ(item->DisplayText(), c.Written);
    ExpectRoundTrip(Link, first, c.Name);
    // The same rows are saved once more; ends swapped at each save would give different bytes
    // here.
    EXPECT_EQ(Saved(), first) << "saved twice from the same rows";
  }
}

TEST_F(FilterModel, ValueTextsHoldingTheSeparatorComeBackWhole) {
  const std::vector<AnsiString> list = {"A;B", "C\\D", "E;"};
  TcxConditionViewInfo* in =
      AddCondition(S, fcoInList, {Variant("A;B"), Variant("C\\D"), Variant("E;")});
  AddCondition(S, fcoBetween, {Variant("k;1"), Variant("m")});
  const std::string file = Saved();
  // Saving must escape the texts only in the file and leave the ones in the rows as the user sees
  // them.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(in->Values()->Items(i)->ValueText, list[size_t(i)]);
  TcxFilterControlModel loaded(nullptr);
  loaded.SetLinkComponent(&Link);
  TMemoryStream stream;
  LoadStream(stream, file);
  loaded.LoadFromStream(&stream);
  // The root and two conditions. A separator taken for the end of a text would show below as a
  // wrong number of values or as cut texts.
  ASSERT_EQ(loaded.RowCount(), 3);
  auto* list2 = static_cast<TcxConditionViewInfo*>(loaded.Rows(1));
  auto* range = static_cast<TcxConditionViewInfo*>(loaded.Rows(2));
  ASSERT_EQ(list2->Values()->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list2->Values()->Items(i)->ValueText, list[size_t(i)]);
    EXPECT_EQ(list2->Values()->Items(i)->Value.AsString(), list[size_t(i)]);
  }
  ASSERT_EQ(range->Values()->Count(), 2);
  EXPECT_EQ(range->Values()->Items(0)->ValueText, "k;1");
  EXPECT_EQ(range->Values()->Items(1)->ValueText, "m");
  EXPECT_EQ(loaded.GetFilterCaption(),
            "(Caption S in (A;B, C\\D, E;)) and (Caption S between k;1 and m)");
  ExpectRoundTrip(Link, file, "separators");

  // Written before texts were escaped: plain texts, backslashes and all, read as they were.
  const std::string old = Int32(-1) + std::string("\x00", 1) + Int32(1) +
                          std::string("\x00\x0A", 2) + Text("C:\\d;E:\\") + Int32(100) +
                          std::string(
                              "\x01\x02\x02\x06\x04"
                              "C:\\d"
                              "\x06\x03"
                              "E:\\",
                              14);
  LoadStream(stream, old);
  loaded.LoadFromStream(&stream);
  ASSERT_EQ(loaded.RowCount(), 2);
  auto* paths = static_cast<TcxConditionViewInfo*>(loaded.Rows(1));
  ASSERT_EQ(paths->Values()->Count(), 2);
  EXPECT_EQ(paths->Values()->Items(0)->ValueText, "C:\\d");
  EXPECT_EQ(paths->Values()->Items(1)->ValueText, "E:\\");
  TMemoryStream again;
  loaded.SaveToStream(&again);
  // Nothing in these texts needs escaping, so the file is written back byte for byte.
  EXPECT_EQ(StreamBytes(again), old);
}

// Every input of the filter-file fuzz target, through a link with its items (identifiers 0 to 3,
// the last a number): an accepted file saves, loads and saves to the same bytes.
TEST(FilterFileRoundTrip, EveryCorpusFileSavesAsItLoads) {
  TTestFilterable link;
  for (const char* name : {"S0", "S1", "S2"})
    link.AddColumn(cxValueTypeClass<TcxStringValueType>(), name);
  link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N3");
  int files = 0;
  // The path is relative, so the test has to run from a directory three levels below the one that
  // holds fuzz. If the corpus is not found, the iterator throws and the test fails.
  for (const auto& e : std::filesystem::directory_iterator("../../../fuzz/filter_file/corpus")) {
    std::ifstream in(e.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectRoundTrip(link, bytes, e.path().filename().c_str());
    ++files;
  }
  // Counts refused files too, since ExpectRoundTrip returns quietly for those. The lower bound
  // keeps a nearly empty corpus from passing.
  EXPECT_GE(files, 14);
}

TEST_F(FilterModel, IncompleteRowsLeaveTheCriteria) {
  AddCondition(N, fcoEqual, {Variant(1)});
  Model.UpdateCriteriaFromRows();
  auto* incomplete = AddCondition(N, fcoEqual, {Variant(2)});
  // Set on the row directly, past the model, which leaves it without an operator. One such row
  // holds back the whole update, so the text still comes from the criteria made before it was
  // added.
  incomplete->SetOperator(fcoNone); // no operator text
  EXPECT_FALSE(Model.AreRowsComplete());
  EXPECT_EQ(Model.GetFilterText(), "(N = 1)");
}

TEST_F(FilterModel, RemovingRows) {
  auto* first = AddCondition(N, fcoEqual, {Variant(1)});
  TcxGroupViewInfo* group =
      AddGroup(fboOr, S, fcoInList, {Variant("a"), Variant("b"), Variant("c")});
  auto* inner = static_cast<TcxConditionViewInfo*>(group->Rows(0));
  ASSERT_EQ(Model.RowCount(), 4);

  // A value of an "in" list of several goes alone; the focus moves to the value before.
  Model.SetFocus(inner, fhtValue, 1);
  Model.RemoveFocused();
  EXPECT_EQ(inner->Values()->Count(), 2);
  EXPECT_EQ(inner->Values()->Items(1)->Value.AsString(), "c");
  EXPECT_EQ(Model.FocusedValueIndex(), 0);

  // The only condition of a nested group takes the group with it.
  Model.SetHot(inner, fhtValue, 0);
  Model.SetFocus(inner, fhtItem);
  Model.RemoveFocused();
  // Four rows less the condition and its group. An empty nested group is not kept, whereas the
  // root is, as the next steps show.
  EXPECT_EQ(Model.RowCount(), 2);
  EXPECT_EQ(Model.FocusedRow(), first);
  EXPECT_EQ(Model.FocusedElement(), fhtItem);
  EXPECT_EQ(Model.HotRow(), nullptr);
  ExpectListedTree();

  // The only condition of the root leaves the root empty; the root itself stays.
  Model.RemoveRow();
  EXPECT_EQ(Model.RowCount(), 1);
  EXPECT_EQ(Model.FocusedRow(), Model.Root());
  EXPECT_EQ(Model.FocusedElement(), fhtBoolOperator);
  Model.RemoveRow();
  EXPECT_EQ(Model.RowCount(), 1);
  EXPECT_EQ(Model.GetFilterText(), "");
}

TEST_F(FilterModel, AddingRowsAndValues) {
  TEventProbe visible;
  // The new row is focused on the add-condition button while it is brought into view.
  visible.Action = [&] { EXPECT_EQ(Model.FocusedElement(), fhtAddCondition); };
  Model.SetOnMakeFocusVisible(visible.Event());
  AddCondition(S, fcoEqual, {Variant("x")});
  Model.AddGroup();
  // One call for the condition and one for the group: a group is added together with its first
  // condition, but that brings a row into view just once.
  EXPECT_EQ(visible.Count, 2);
  auto* inGroup = static_cast<TcxConditionViewInfo*>(Model.FocusedRow());
  // The root is level 0 and the new group level 1, so the condition in it is at 2. The focus stood
  // on a condition of the root, and the group was added beside it.
  EXPECT_EQ(inGroup->Level(), 2);
  EXPECT_EQ(inGroup->Parent()->ButtonText(), "...");
  EXPECT_EQ(Model.Root()->ButtonText(), "Filter");
  // A condition added at a row of the group lands in that group, last.
  Model.AddCondition(inGroup);
  EXPECT_EQ(Model.FocusedRow()->Parent(), inGroup->Parent());
  EXPECT_EQ(Model.IndexOfRow(Model.FocusedRow()), Model.RowCount() - 1);
  Model.AddValue();
  auto* focused = static_cast<TcxConditionViewInfo*>(Model.FocusedRow());
  EXPECT_EQ(Model.FocusedElement(), fhtValue);
  EXPECT_EQ(Model.FocusedValueIndex(), focused->Values()->Count() - 1);
  ExpectListedTree();
}

// Without a link the edit operations return without raising, and the model keeps its root as the
// only row.
TEST(FilterModelLink, NothingNeedingItemsHappensWithoutThem) {
  TcxFilterControlModel model(nullptr);
  model.AddCondition(nullptr);
  model.AddGroup();
  model.AddValue();
  EXPECT_EQ(model.RowCount(), 1);
  TStringList list;
  model.FillOperatorList(&list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(model.GetFilterText(), "");
}

TEST_F(FilterModel, OperatorListOffersTheFocusedConditionsOperators) {
  AddCondition(N, fcoEqual, {Variant(1)});
  TStringList list;
  // An entry from before must be gone after the fill, since the list is replaced and not added to.
  list.Add("stale");
  Model.FillOperatorList(&list);
  std::vector<int> ops;
  for (int i = 0; i < list.Count(); ++i)
    ops.push_back(int(cxFilterItemLinkOfObject(list.Objects(i))));
  // 7 and 8, "like" and "not like", are absent for an integer item, so entry 6 of the list is
  // operator 9, "is blank".
  EXPECT_EQ(ops, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(list.Strings(6), "is blank");
}

TEST_F(FilterModel, UpdatesLayOutOnceWhenUnlocked) {
  TEventProbe layouts;
  Model.SetOnLayoutChanged(layouts.Event());
  AddCondition(N, fcoEqual, {Variant(1)});
  AddCondition(N, fcoEqual, {Variant(2)});
  // Adding the two conditions has laid out already; the count starts afresh, so that it shows just
  // what happens inside the update.
  layouts.Count = 0;
  Model.BeginUpdate();
  Model.UpdateCriteriaFromRows();
  Model.UpdateRowsFromCriteria();
  Model.RemoveRow();
  EXPECT_EQ(layouts.Count, 0);
  Model.EndUpdate();
  // Three changes were made under the lock, and they share one layout when it is released.
  EXPECT_EQ(layouts.Count, 1);
}

// ---------------------------------------------------------------------------------------------
// Criteria

TEST(FilterControlCriteria, IdentifiersAreTheLinksWithinInt32) {
  TcxFilterControlModel model(nullptr);
  TcxFilterControlCriteria* criteria = model.Criteria();
  for (TcxFilterItemLink link : {TcxFilterItemLink(0), TcxFilterItemLink(-5),
                                 TcxFilterItemLink(INT32_MIN), TcxFilterItemLink(INT32_MAX)}) {
    // An identifier is the link value itself, and it must survive the way there and back at both
    // ends of the 32-bit range.
    EXPECT_EQ(criteria->ItemLinkToID(cxFilterItemLinkToObject(link)), link);
    EXPECT_EQ(cxFilterItemLinkOfObject(criteria->IDToItemLink(Integer(link))), link);
  }
  if constexpr (sizeof(TcxFilterItemLink) > 4) {
    // The conversion to the wider type comes before the + 1, so the sum is one past the range and
    // not an overflow. A link that does not fit raises, as cutting it to 32 bits would name
    // another item.
    EXPECT_THROW(criteria->ItemLinkToID(cxFilterItemLinkToObject(TcxFilterItemLink(INT32_MAX) + 1)),
                 EWriteError);
    EXPECT_THROW(criteria->ItemLinkToID(cxFilterItemLinkToObject(TcxFilterItemLink(INT32_MIN) - 1)),
                 EWriteError);
  }
}

TEST_F(FilterModel, CriteriaNameTheItemOfTheIdentifierAndCopyNoHandler) {
  AddCondition(F, fcoLess, {Variant(2)});
  Model.UpdateCriteriaFromRows();
  auto* item = static_cast<TcxFilterControlCriteriaItem*>(Model.Criteria()->Root()->Items(0));
  EXPECT_EQ(item->ItemLink(), 102);
  // 102 lies far beyond the three columns, so it can only be found by comparing identifiers.
  EXPECT_EQ(item->ItemIndex(), F); // found by identifier, not read as a position
  EXPECT_EQ(item->FieldCaption(), "Caption F");
  EXPECT_EQ(Model.GetFilterCaption(), "(Caption F < 2)");

  TEventProbe changes;
  TcxFilterControlCriteria other(&Model);
  other.SetOnChanged(changes.Event());
  other.AddCondition(nullptr, cxFilterItemLinkToObject(100), foEqual, Variant("x"), "x");
  // Adding the condition may have fired the handler already, and only calls made during Assign are
  // to be counted.
  changes.Count = 0;
  // Copies the conditions but not the event: the source's handler is neither called nor taken over
  // by the model's criteria.
  Model.Criteria()->Assign(&other);
  EXPECT_EQ(changes.Count, 0);
  EXPECT_FALSE(Model.Criteria()->OnChanged());
  EXPECT_EQ(Model.Criteria()->GetFilterExpression(), "(S = 'x')");
}

TEST(FilterControlCriteria, TheControlMayCorrectTheOperatorClass) {
  TTestFilterable link;
  link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "S");
  TcxFilterControlModel plain(nullptr);
  TSqlModel sql(nullptr);
  for (TcxFilterControlModel* model :
       {static_cast<TcxFilterControlModel*>(&plain), static_cast<TcxFilterControlModel*>(&sql)}) {
    model->SetLinkComponent(&link);
    model->AddCondition(nullptr);
    model->ChangeOperator(static_cast<TcxConditionViewInfo*>(model->FocusedRow()), fcoNonBlanks);
  }
  // The two models were given the same rows, so the difference in the text comes from the model's
  // class alone.
  EXPECT_EQ(plain.GetFilterText(), "(S <> NULL)");
  EXPECT_EQ(sql.GetFilterText(), "(S IS NOT NULL)");
}

// A descendant's criteria class is the one its model makes.
class TOwnCriteria : public TcxFilterControlCriteria {
  DECLARE_CLASS(TOwnCriteria, TcxFilterControlCriteria)
public:
  using TcxFilterControlCriteria::TcxFilterControlCriteria;
};
IMPLEMENT_CLASS_FACTORY(TOwnCriteria, TcxFilterControlCriteria)

class TOwnCriteriaModel : public TcxFilterControlModel {
public:
  using TcxFilterControlModel::TcxFilterControlModel;
  // Names the class, and the model makes the objects. A call from the base class's constructor
  // would not reach this override, so the criteria can be of this class only if they are made once
  // the model is constructed.
  TcxFilterControlCriteriaClass GetCriteriaClass() override {
    return TcxFilterControlCriteriaClass::Of<TOwnCriteria>();
  }
};

TEST(FilterControlCriteria, TheModelMakesTheCriteriaOfItsClass) {
  TTestFilterable link;
  link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
  TOwnCriteriaModel model(nullptr);
  model.SetLinkComponent(&link);
  EXPECT_NE(dynamic_cast<TOwnCriteria*>(model.Criteria()), nullptr);
  model.AddCondition(nullptr);
  TMemoryStream file;
  model.SaveToStream(&file);
  file.SetPosition(0);
  model.LoadFromStream(&file); // loads through a criteria of the same class
  EXPECT_NE(dynamic_cast<TOwnCriteria*>(model.Criteria()), nullptr);
  // The condition was added and left alone, so it still has the "equals" and the empty value that
  // a number starts with.
  EXPECT_EQ(model.GetFilterText(), "(N = NULL)");
}

// ---------------------------------------------------------------------------------------------
// Applying and linking

TEST_F(FilterModel, ApplyFilterFiltersTheLinkAndShowsWhatItKeeps) {
  Link.DC.AddRows({{Variant("ab"), Variant(1), Variant(0.5)},
                   {Variant("b"), Variant(5), Variant(1.5)},
                   {Null(), Variant(9), Variant(2.5)}});
  TEventProbe applied;
  // Checked inside the handler: the link must already be filtered when the event fires. N is 1, 5
  // and 9, so the range from 4 to 9 keeps records 1 and 2.
  applied.Action = [&] { EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{1, 2})); };
  Model.SetOnApplyFilter(applied.Event());
  AddCondition(N, fcoBetween, {Variant(9), Variant(4)});
  Model.ApplyFilter();
  EXPECT_EQ(applied.Count, 1);
  EXPECT_EQ(Link.DC.Filter()->GetFilterExpression(), "(N BETWEEN 4 AND 9)");
  CheckControllerInvariants(&Link.DC);

  // A raising handler still leaves the rows showing the link's criteria.
  applied.Action = [] { throw Exception("handler failed"); };
  AddCondition(S, fcoBlanks, {});
  auto* extra = AddCondition(N, fcoEqual, {Variant(1)});
  extra->SetOperator(fcoNone); // incomplete: the criteria stays as last applied
  EXPECT_THROW(Model.ApplyFilter(), Exception);
  // The root and the range. The blank test and the incomplete row were never written to the
  // criteria, and they go when the rows are rebuilt from what the link keeps, even though the
  // handler raised.
  EXPECT_EQ(Model.RowCount(), 2);
  EXPECT_EQ(Model.GetFilterText(), "(N BETWEEN 4 AND 9)");

  // A link without criteria is not touched.
  Link.NoCriteria = true;
  applied.Action = nullptr;
  Model.ApplyFilter();
  EXPECT_EQ(applied.Count, 2);
}

TEST_F(FilterModel, LinkingLoadsTheLinksFilterAndIgnoresOtherComponents) {
  // Put into the link's own filter before the model is linked, so that linking has something to
  // load.
  Link.DC.Filter()->AddCondition(nullptr, Link.DC.GetItem(N), foNotEqual, Variant(3), "3");
  TcxFilterControlModel model(nullptr);
  TPlainComponent plain(nullptr);
  model.SetLinkComponent(&plain);
  // A component that offers no filter is passed over without an error, so there is still no link.
  EXPECT_EQ(model.LinkComponent(), nullptr);
  IcxFilterBuilderLink* builderLink = nullptr;
  // The builder can also be linked through this interface, and LinkTo must then act as
  // SetLinkComponent does.
  ASSERT_TRUE(Supports(&model, &builderLink));
  builderLink->LinkTo(&Link);
  EXPECT_EQ(model.LinkComponent(), &Link);
  ASSERT_EQ(model.RowCount(), 2);
  auto* condition = static_cast<TcxConditionViewInfo*>(model.Rows(1));
  EXPECT_EQ(condition->Operator(), fcoNotEqual);
  EXPECT_EQ(condition->ItemIndex(), N);
  EXPECT_FALSE(model.Criteria()->OnChanged()); // the link's handler stays the link's
  model.SetLinkComponent(&plain);              // ignored: the link stays
  EXPECT_EQ(model.LinkComponent(), &Link);
  model.SetLinkComponent(nullptr);
  EXPECT_EQ(model.RowCount(), 1);
  EXPECT_TRUE(model.Criteria()->HasNoConditions());
}

TEST(FilterModelLink, AFreedLinkUnlinksAndClears) {
  TcxFilterControlModel model(nullptr);
  auto link = std::make_unique<TTestFilterable>();
  link->AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
  model.SetLinkComponent(link.get());
  model.AddCondition(nullptr);
  ASSERT_EQ(model.RowCount(), 2);
  // Frees the component while the model is linked to it. The model has to drop both its pointers
  // and the rows, whose items went with the component.
  link.reset();
  EXPECT_EQ(model.LinkComponent(), nullptr);
  EXPECT_EQ(model.GetLink(), nullptr);
  EXPECT_EQ(model.RowCount(), 1);
  EXPECT_TRUE(model.Criteria()->HasNoConditions());
  model.AddCondition(nullptr); // no items: nothing, and no call into the freed component
  EXPECT_EQ(model.RowCount(), 1);
}

TEST(FilterModelLink, AHandlerFreeingTheLinkEndsTheApply) {
  TcxFilterControlModel model(nullptr);
  auto link = std::make_unique<TTestFilterable>();
  link->AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "N");
  model.SetLinkComponent(link.get());
  model.AddCondition(nullptr);
  TEventProbe applied;
  // Frees the link while ApplyFilter is still running, so after the event the model has to look at
  // its link again before using it.
  applied.Action = [&] { link.reset(); };
  model.SetOnApplyFilter(applied.Event());
  model.ApplyFilter(); // no call reaches the freed component or its criteria
  EXPECT_EQ(applied.Count, 1);
  EXPECT_EQ(model.GetLink(), nullptr);
  EXPECT_EQ(model.RowCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Captions

TEST(FilterModelCaptions, NullStringFollowsTheTextsOnlyWhileItIsTheDefault) {
  const struct {
    const char* Name;
    const char* Set; // null: left as given
    AnsiString Expected;
  } cases[] = {{"default", nullptr, "(boş)"_a}, {"set by the program", "-", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made before the texts are changed, so it starts with the default "<empty>" and picks up the
    // new texts only through LoadCaptions.
    TcxFilterControlModel model(nullptr);
    EXPECT_EQ(model.NullString(), "<empty>");
    if (c.Set) model.SetNullString(c.Set);
    SetResourceString(&cxSFilterControlNullString, "(boş)"_a);
    SetResourceString(&cxSFilterBoolOperatorAnd, "VE");
    model.LoadCaptions();
    // LoadCaptions replaces the null string while it is still the default and leaves one the
    // program has set, here "-". The operator captions follow the texts in both cases.
    EXPECT_EQ(model.NullString(), c.Expected);
    EXPECT_EQ(model.Root()->BoolOperatorText(), "VE");
    // The resource strings are shared by the whole program, so they are put back for the next case
    // and for the tests that follow.
    SetResourceString(&cxSFilterControlNullString, "<empty>");
    SetResourceString(&cxSFilterBoolOperatorAnd, "AND");
    model.LoadCaptions();
    EXPECT_EQ(model.Root()->BoolOperatorText(), "AND");
  }
}

} // namespace
