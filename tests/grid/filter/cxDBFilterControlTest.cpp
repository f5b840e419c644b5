// The dataset filter control: its items over a dataset's fields or its own item collection, the
// editors and value types they offer, the operator options and the dataset link.

#include <gtest/gtest.h>

#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxDBFilterControl.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "tests/grid/data/DataTestSupport.h"

namespace {

// Each test gets a fresh open dataset of ten fields and a model not yet linked to it. A test
// either links the two, so that the fields become the model's items, or adds to the model's own
// item collection, which then takes the fields' place. The helpers turn a field name into an item
// index, read the offered operators as texts and fetch row 1, the first row below the root group
// in row 0.
class DBFilterControl : public ::testing::Test {
protected:
  // The definitions must stand before CreateDataSet, which builds the fields from them and leaves
  // the dataset open. Their order counts too: "name" comes first, and a condition added without a
  // parent starts on it.
  void SetUp() override {
    Data.FieldDefs()->Add("name", ftString, 20);
    Data.FieldDefs()->Add("count", ftInteger);
    Data.FieldDefs()->Add("amount", ftFloat);
    Data.FieldDefs()->Add("price", ftCurrency);
    Data.FieldDefs()->Add("ok", ftBoolean);
    Data.FieldDefs()->Add("day", ftDate);
    Data.FieldDefs()->Add("at", ftTime);
    Data.FieldDefs()->Add("stamp", ftDateTime);
    Data.FieldDefs()->Add("big", ftLargeint);
    Data.FieldDefs()->Add("note", ftMemo);
    Data.CreateDataSet();
  }
  // The field's index serves as the item index only while the items come from the dataset's
  // fields. Name must be one of the fields in SetUp, since the result of FindField is used at
  // once.
  int FieldIndex(const char* Name) { return Data.FindField(Name)->Index(); }
  // The call passes no condition, so the answer depends on the model's state at that moment; ask
  // after the condition has been added and given its item.
  std::vector<AnsiString> Operators() {
    TStringList list;
    Model.FillOperatorList(&list);
    std::vector<AnsiString> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
    return result;
  }
  // Row 0 is the root, so a condition has to be added first. The result is null when row 1 is a
  // group, hence the ASSERT_NE before its use in some tests.
  TcxConditionViewInfo* FirstCondition() {
    return dynamic_cast<TcxConditionViewInfo*>(Model.Rows(1));
  }

  TLocaleScope Locale{LANG_ENGLISH_US}; // '.' decimals in the expression
  // Declared before the model and so destroyed after it: the dataset is still there while the
  // model lets go of its link.
  TClientDataSet Data{nullptr};
  TcxDBFilterControlModel Model{nullptr};
};

TEST_F(DBFilterControl, FieldsOfferTheirEditorAndValueType) {
  Model.SetDataSet(&Data);
  // An ASSERT, because the loop below asks for items by field index and means nothing if the
  // counts differ.
  ASSERT_EQ(Model.GetItemCount(), Data.FieldCount());
  const struct {
    const char* Field;
    const char* Properties; // of the editor the item offers
    TcxValueTypeClass ValueType;
  } cases[] = {
      {"name", "TcxTextEditProperties", TcxValueTypeClass::Of<TcxStringValueType>()},
      {"count", "TcxSpinEditProperties", TcxValueTypeClass::Of<TcxIntegerValueType>()},
      {"big", "TcxSpinEditProperties", TcxValueTypeClass::Of<TcxLargeIntValueType>()},
      {"amount", "TcxCalcEditProperties", TcxValueTypeClass::Of<TcxFloatValueType>()},
      {"price", "TcxCurrencyEditProperties", TcxValueTypeClass::Of<TcxCurrencyValueType>()},
      {"ok", "TcxCheckBoxProperties", TcxValueTypeClass::Of<TcxBooleanValueType>()},
      {"day", "TcxDateEditProperties", TcxValueTypeClass::Of<TcxDateTimeValueType>()},
      {"stamp", "TcxDateEditProperties", TcxValueTypeClass::Of<TcxDateTimeValueType>()},
      {"at", "TcxTimeEditProperties", TcxValueTypeClass::Of<TcxDateTimeValueType>()},
      // no editor of its own: the default text properties
      {"note", "TcxTextEditProperties", TcxValueTypeClass::Of<TcxVariantValueType>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    // Looked up by name, so the table need not follow the fields' order: "big" is the third case
    // but has index 8.
    const int i = FieldIndex(c.Field);
    EXPECT_EQ(Model.GetItemCaption(i), c.Field);
    EXPECT_EQ(Model.GetItemFieldName(i), c.Field);
    EXPECT_EQ(Model.GetItemLink(i), i);
    ASSERT_NE(Model.GetItemProperties(i), nullptr);
    EXPECT_EQ(Model.GetItemProperties(i)->ClassName(), c.Properties);
    EXPECT_EQ(Model.GetItemValueType(i).Name(), c.ValueType.Name());
  }
  // One shared properties object per class; the memo field gets the default properties.
  EXPECT_EQ(Model.GetItemProperties(FieldIndex("day")),
            Model.GetItemProperties(FieldIndex("stamp")));
  // The same object, not just the same class: a field without an editor of its own gets no
  // separate text properties.
  EXPECT_EQ(Model.GetItemProperties(FieldIndex("note")), Model.GetDefaultProperties());
  // Out of range: empty answers, never a crash.
  EXPECT_EQ(Model.GetItemCaption(-1), "");
  // With ten fields the last index is 9, so FieldCount() is the first index past the end.
  EXPECT_EQ(Model.GetItemFieldName(Data.FieldCount()), "");
  EXPECT_FALSE(Model.GetItemValueType(Data.FieldCount()));
  EXPECT_EQ(Model.GetItemProperties(99), Model.GetDefaultProperties());
}

TEST_F(DBFilterControl, ClosedDataSetOffersNoFieldsUntilItOpens) {
  Data.Close();
  Model.SetDataSet(&Data);
  EXPECT_EQ(Model.GetItemCount(), 0);
  EXPECT_FALSE(Model.HasItems());
  // Opened after linking and without a second SetDataSet: the item count has to follow the
  // dataset's own state.
  Data.Open();
  EXPECT_EQ(Model.GetItemCount(), Data.FieldCount());
  Model.AddCondition(nullptr);
  // The root and the new condition; unlinking below drops the condition and leaves the root alone.
  EXPECT_EQ(Model.RowCount(), 2);
  // Without a dataset there is nothing to filter.
  Model.SetDataSet(nullptr);
  EXPECT_EQ(Model.GetItemCount(), 0);
  // A condition names an item by its link, so none may stay once the items are gone.
  EXPECT_EQ(Model.RowCount(), 1);
}

TEST_F(DBFilterControl, ItemsNameTheirFieldsWithQuotesAndBrackets) {
  const struct {
    const char* FieldName;
    TcxValueTypeClass ValueType;
  } cases[] = {
      {"[amount]", TcxValueTypeClass::Of<TcxFloatValueType>()},
      {" \"count\" ", TcxValueTypeClass::Of<TcxIntegerValueType>()},
      {"'ok'", TcxValueTypeClass::Of<TcxBooleanValueType>()},
      {"AMOUNT", TcxValueTypeClass::Of<TcxFloatValueType>()},
      // no such field: texts
      {"[missing]", TcxValueTypeClass::Of<TcxStringValueType>()},
  };
  Model.SetDataSet(&Data);
  // One added item is enough to replace the fields as the source: the count below is 5, not the
  // dataset's 10.
  for (const auto& c : cases) Model.Items()->Add()->SetFieldName(c.FieldName);
  ASSERT_EQ(Model.GetItemCount(), int(std::size(cases)));
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].FieldName);
    // The lookup ignores outer blanks, quotes, brackets and case: " \"count\" " finds count and
    // gives the integer type.
    EXPECT_EQ(Model.GetItemValueType(i).Name(), cases[i].ValueType.Name());
    // The caption followed the field name; the link is the position.
    EXPECT_EQ(Model.GetItemCaption(i), cases[i].FieldName);
    // Only the lookup strips the name; what the item returns is the text as it was set, quotes and
    // blanks included.
    EXPECT_EQ(Model.GetItemFieldName(i), cases[i].FieldName);
    EXPECT_EQ(Model.GetItemLink(i), i);
    // Without properties of their own, the default text properties.
    EXPECT_EQ(Model.GetItemProperties(i), Model.GetDefaultProperties());
  }
  // Without a dataset every item holds texts.
  Model.SetDataSet(nullptr);
  // Item 0 is "[amount]", which gave the float type while the dataset was linked.
  EXPECT_EQ(TClass(Model.GetItemValueType(0)), TClass(TcxValueTypeClass::Of<TcxStringValueType>()));
}

TEST_F(DBFilterControl, ItemCaptionFollowsFieldNameOnlyWhileTheyAgree) {
  TcxFilterItem* item = Model.Items()->Add();
  // The display name falls back in steps: the caption, else the properties' class name, else the
  // item's own class name.
  EXPECT_EQ(item->DisplayName(), "TcxFilterItem");
  item->SetPropertiesClassName("TcxSpinEditProperties");
  EXPECT_EQ(item->DisplayName(), "TcxSpinEditProperties");
  item->SetFieldName("amount");
  EXPECT_EQ(item->Caption(), "amount");
  EXPECT_FALSE(item->IsCaptionStored());
  // The caption still equals the old name "amount", so it moves along to "price"; being derivable
  // from the name, it is not stored either.
  item->SetFieldName("price");
  EXPECT_EQ(item->Caption(), "price");
  // Differs from the field name "price" in case only, and that already makes it a caption of its
  // own, which the next field name leaves alone.
  item->SetCaption("Price");
  EXPECT_TRUE(item->IsCaptionStored());
  item->SetFieldName("cost");
  EXPECT_EQ(item->Caption(), "Price");
  EXPECT_EQ(item->DisplayName(), "Price");
}

TEST_F(DBFilterControl, ItemEditorsAcceptOnlyFilteringKinds) {
  TcxFilterItem* item = Model.Items()->Add();
  item->SetFieldName("amount");
  const struct {
    const char* ClassName;
    const char* Expected; // the properties class afterwards
  } cases[] = {
      {"TcxCalcEditProperties", "TcxCalcEditProperties"},
      {"TcxTextEditProperties", "TcxTextEditProperties"},
      {"TcxBlobEditProperties", "TcxTextEditProperties"}, // no filtering: refused
      {"TNoSuchProperties", "TcxTextEditProperties"},     // not registered: ignored
      {"", ""},                                           // none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ClassName);
    // The cases share one item and build on each other: the refused and the unknown class leave
    // the text properties that the second case set.
    item->SetPropertiesClassName(c.ClassName);
    EXPECT_EQ(item->PropertiesClassName(), c.Expected);
  }
  // Assigned properties are copied only from a filtering kind.
  item->SetPropertiesClassName("TcxTextEditProperties");
  // The cast holds because the class name was set to the text properties just above.
  auto* own = static_cast<TcxTextEditProperties*>(item->Properties());
  TcxTextEditProperties text(nullptr);
  text.SetMaxLength(7);
  // The settings are copied into the item's own object: the pointer stays the same and the local
  // original can go out of scope.
  item->SetProperties(&text);
  EXPECT_EQ(own->MaxLength(), 7);
  EXPECT_EQ(Model.GetItemProperties(0), own);
  TcxBlobEditProperties blob(nullptr);
  // A refusal changes nothing, neither the object nor the length of 7 copied before.
  item->SetProperties(&blob);
  EXPECT_EQ(item->Properties(), own);
  EXPECT_EQ(own->MaxLength(), 7);
}

TEST_F(DBFilterControl, RepositoryItemsGoBeforeTheItemsOwnEditor) {
  TcxFilterItem* item = Model.Items()->Add();
  item->SetPropertiesClassName("TcxTextEditProperties");
  TcxEditRepository repository(nullptr);
  auto* calc = repository.CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryCalcItem>());
  item->SetRepositoryItem(calc);
  // The repository's editor wins although the item has text properties of its own; those stay in
  // place for the fallback at the end.
  EXPECT_EQ(Model.GetItemProperties(0), calc->Properties());
  // A repository item whose editor does not filter is refused.
  auto* blob = repository.CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryBlobItem>());
  item->SetRepositoryItem(blob);
  // A refused repository item does not clear the link: the calculator item set before remains.
  EXPECT_EQ(item->RepositoryItem(), calc);
  // Freed, it is forgotten, and the item's own editor serves again.
  delete calc;
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  EXPECT_EQ(Model.GetItemProperties(0), item->Properties());
}

// The operator options: what the operator list offers and, mended, what a new condition starts
// on (a text item would start on "like").
TEST_F(DBFilterControl, OperatorOptionsGovernListAndFirstOperator) {
  const struct {
    bool Between, In, Like;
    TcxFilterControlOperator First;
    std::vector<const char*> Absent;
  } cases[] = {
      {true, true, true, fcoLike, {}},
      {true, true, false, fcoEqual, {"like", "not like"}},
      {false, true, true, fcoLike, {"between", "not between"}},
      {true, false, true, fcoLike, {"in", "not in"}},
      {false,
       false,
       false,
       fcoEqual,
       {"like", "not like", "between", "not between", "in", "not in"}},
  };
  Model.SetDataSet(&Data);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Between << c.In << c.Like);
    // Removes the condition of the previous case, so that row 1 is the one added in this pass.
    Model.Clear();
    // The options must be set before the condition is added, since its first operator is chosen at
    // that moment.
    Model.FilterOptions()->SetSupportedBetween(c.Between);
    Model.FilterOptions()->SetSupportedIn(c.In);
    Model.FilterOptions()->SetSupportedLike(c.Like);
    Model.AddCondition(nullptr); // on "name", a text field
    ASSERT_NE(FirstCondition(), nullptr);
    EXPECT_EQ(FirstCondition()->Operator(), c.First);
    // The field list's choice of a text item starts on "like" only when it is offered.
    Model.ChangeItem(FirstCondition(), FieldIndex("count"));
    // The condition already stands on "name"; going by way of "count" makes this a real change of
    // item, which chooses the operator anew.
    Model.ChangeItem(FirstCondition(), FieldIndex("name"));
    EXPECT_EQ(FirstCondition()->Operator(), c.First);
    const std::vector<AnsiString> offered = Operators();
    EXPECT_EQ(offered.front(), "equals");
    // Each option takes away an operator and its negation: with one off 14 - 2 = 12 remain, with
    // all three off 14 - 6 = 8.
    EXPECT_EQ(offered.size(), 14 - c.Absent.size()); // a text editor offers 14 operators
    for (const char* absent : c.Absent)
      EXPECT_EQ(std::count(offered.begin(), offered.end(), absent), 0) << absent;
  }
}

TEST_F(DBFilterControl, TurningLikeOffKeepsAConditionReadWithIt) {
  Model.SetDataSet(&Data);
  // Written straight into the criteria, past the rows; UpdateRowsFromCriteria then builds row 1
  // from it.
  Model.Criteria()->AddCondition(nullptr, cxFilterItemLinkToObject(FieldIndex("name")), foLike,
                                 Variant(AnsiString("A%")), "A%");
  Model.UpdateRowsFromCriteria();
  Model.FilterOptions()->SetSupportedLike(false);
  ASSERT_NE(FirstCondition(), nullptr);
  EXPECT_EQ(FirstCondition()->Operator(), fcoLike);
  // The option governs what is offered, not what is there: the operator leaves the supported set,
  // yet the row and the filter text keep it.
  EXPECT_FALSE(FirstCondition()->SupportedOperators().Contains(fcoLike));
  EXPECT_EQ(Model.GetFilterText(), "(name LIKE 'A%')");
}

TEST_F(DBFilterControl, OptionsWriteTheCriteria) {
  TcxDBFilterOptions* options = Model.FilterOptions();
  EXPECT_EQ(options->PercentWildcard(), '%');
  EXPECT_EQ(options->UnderscoreWildcard(), '_');
  EXPECT_FALSE(options->SoftNull());
  options->SetPercentWildcard('*');
  options->SetUnderscoreWildcard('?');
  options->SetSoftNull(true);
  options->SetDateTimeFormat("yyyy-mm-dd");
  // The options keep no separate copy that could drift: what is set on them shows in the criteria
  // at once.
  EXPECT_EQ(Model.Criteria()->PercentWildcard(), '*');
  EXPECT_EQ(Model.Criteria()->UnderscoreWildcard(), '?');
  EXPECT_TRUE(Model.Criteria()->GetOptions().Contains(fcoSoftNull));
  EXPECT_EQ(Model.Criteria()->DateTimeFormat(), "yyyy-mm-dd");
  // Assign copies all seven settings.
  TcxDBFilterControlModel other(nullptr);
  // Set against the source's value, so that the last expectation proves the copy overwrote it and
  // did not just find the default.
  other.FilterOptions()->SetSupportedIn(false);
  other.SetFilterOptions(options);
  EXPECT_EQ(other.Criteria()->PercentWildcard(), '*');
  EXPECT_TRUE(other.FilterOptions()->SoftNull());
  EXPECT_TRUE(other.FilterOptions()->SupportedIn());
}

TEST_F(DBFilterControl, DataSetLinkClearsAndFollowsTheDataSet) {
  Model.SetDataSet(&Data);
  Model.AddCondition(nullptr);
  ASSERT_EQ(Model.RowCount(), 2);
  // Linking another dataset through the builder link clears the rows.
  auto other = std::make_unique<TClientDataSet>(nullptr);
  other->FieldDefs()->Add("x", ftInteger);
  other->CreateDataSet();
  // Through the interface the dataset arrives as a plain component, so the model itself must tell
  // whether it is one.
  IcxFilterBuilderLink* link = &Model;
  link->LinkTo(other.get());
  EXPECT_EQ(Model.DataSet(), other.get());
  EXPECT_EQ(Model.RowCount(), 1);
  // The items are already those of the new dataset, whose only field is "x".
  EXPECT_EQ(Model.GetItemCaption(0), "x");
  // A component that is no dataset is ignored.
  TComponent plain(nullptr);
  link->LinkTo(&plain);
  EXPECT_EQ(Model.DataSet(), other.get());
  // A freed dataset unlinks itself.
  Model.AddCondition(nullptr);
  // Freed while linked and with a condition on its field: the model must drop both the pointer and
  // the row.
  other.reset();
  EXPECT_EQ(Model.DataSet(), nullptr);
  EXPECT_EQ(Model.RowCount(), 1);
  EXPECT_EQ(Model.GetItemCount(), 0);
}

TEST_F(DBFilterControl, AppliedFilterTextIsTheControlsOwn) {
  Model.SetDataSet(&Data);
  Model.AddCondition(nullptr);
  TcxConditionViewInfo* condition = FirstCondition();
  Model.ChangeItem(condition, FieldIndex("count"));
  // After ChangeItem, not before: a change of item chooses the operator anew and would overwrite
  // fcoGreater.
  Model.ChangeOperator(condition, fcoGreater);
  // No editor takes part here, so the test sets the value and its display text itself, as a
  // matching pair.
  condition->Values()->Items(0)->Value = Variant(5);
  condition->Values()->Items(0)->ValueText = "5";
  Model.ApplyFilter();
  EXPECT_EQ(Model.GetFilterText(), "(count > 5)");
  EXPECT_FALSE(Model.Criteria()->HasNoConditions());
  // Reopening the dataset (a state change) keeps the rows.
  Data.Close();
  Data.Open();
  // Closing empties the items for a while, but unlike unlinking it must not clear the root's
  // condition.
  EXPECT_EQ(Model.RowCount(), 2);
  EXPECT_EQ(Model.GetFilterText(), "(count > 5)");
}

// Needs no fixture: the control brings its own model, and linking the control must reach that
// model, whose link then offers the single field. Without conditions the filter text is empty.
TEST(DBFilterControlView, ControlIsItsModelsLink) {
  TcxDBFilterControl control(nullptr);
  TClientDataSet data(nullptr);
  data.FieldDefs()->Add("name", ftString, 10);
  data.CreateDataSet();
  IcxFilterBuilderLink* link = &control;
  link->LinkTo(&data);
  EXPECT_EQ(control.DataSet(), &data);
  EXPECT_EQ(control.Model()->GetLink()->GetItemCount(), 1);
  EXPECT_EQ(control.GetFilterText(), "");
}

} // namespace
