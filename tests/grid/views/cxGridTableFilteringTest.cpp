// The table view's filter side: its filtering options, the view as the filter builder's link
// over its filterable items, and which dialog opens for the filter (run modally on the headless
// backend, closed by an idle script).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/filter/cxFilterDialog.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableFiltering.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives filtering from a column's binding or a builder model into the view's criteria, then
// checks the rows left and the dialog chosen. Every test starts from the same three records, a/1,
// b/5 and c/8, so each expected row count or text follows from them. Modal tests go through
// WithDialog, which installs an idle handler, makes the call that blocks and lets the handler set
// the modal result that ends it; DialogFor builds on this to name the dialog. Builder tests edit a
// TcxFilterControlModel linked to the view, apply it to the criteria and then activate the filter.
class TableFilteringTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Count = nullptr;
  TcxGridColumn* City = nullptr;
  // Owned by the fixture because the application's idle event holds only a raw pointer to it; a
  // later WithDialog call replaces it.
  std::unique_ptr<TIdleScript> Script;

  void SetUp() override {
    GridTest::SetUp();
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    Name = AddColumn("Name", cxValueTypeClass<TcxStringValueType>());
    Count = AddColumn("Count", cxValueTypeClass<TcxIntegerValueType>());
    City = AddColumn("City", cxValueTypeClass<TcxStringValueType>());
    TcxDataControllerUpdate update(Data());
    // The value indexes 0 and 1 below are Name and Count, following the order of the AddColumn
    // calls. City gets no values.
    const std::pair<const char*, int> rows[] = {{"a", 1}, {"b", 5}, {"c", 8}};
    for (const auto& [name, count] : rows) {
      const int r = Data()->AppendRecord();
      Data()->SetValue(r, 0, Variant(AnsiString(name)));
      Data()->SetValue(r, 1, Variant(count));
    }
  }
  void TearDown() override {
    // Must come before the fixture's members are destroyed, as the idle event may still point into
    // Script if a test left WithDialog by an exception.
    Application->SetOnIdle(nullptr);
    GridTest::TearDown();
  }
  TcxGridColumn* AddColumn(const char* ACaption, TcxValueTypeClass AType) {
    TcxGridColumn* c = View->CreateColumn();
    c->SetCaption(ACaption);
    c->DataBinding()->SetValueTypeClass(AType);
    c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    return c;
  }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxDataFilterCriteria* Filter() { return Data()->Filter(); }

  // Runs AOpen while an idle script works the dialog it opens: AStep is handed the active form.
  void WithDialog(const std::function<void(TCustomForm*)>& AStep,
                  const std::function<void()>& AOpen) {
    Script = std::make_unique<TIdleScript>();
    // The step keeps its own copy of AStep, but what AStep captured by reference stays in the
    // caller's frame. It may therefore run only while AOpen is on the stack. A failed ASSERT in
    // here leaves just this lambda, not the test.
    Script->Steps.push_back([this, AStep] {
      TCustomForm* form = Screen->ActiveForm();
      ASSERT_NE(form, nullptr);
      Script->Guard = form;
      AStep(form);
    });
    // The handler has to be in place before AOpen, which does not return until the dialog's modal
    // result is set. It is taken off again afterwards so that no later idle call reaches a
    // finished step.
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(Script.get()));
    AOpen();
    Application->SetOnIdle(nullptr);
  }
  // Which dialog opened: "builder" or "custom"; the dialog is cancelled.
  std::string DialogFor(TcxCustomGridTableItem* AItem) {
    // Stays "none" when a form of neither class opens, so a comparison with "builder" or "custom"
    // then fails.
    std::string opened = "none";
    WithDialog(
        [&](TCustomForm* F) {
          if (dynamic_cast<TfmFilterControlDialog*>(F)) opened = "builder";
          else if (dynamic_cast<TcxFilterDialog*>(F)) opened = "custom";
          F->SetModalResult(mrCancel);
        },
        [&] { View->Filtering()->ShowFilterDialog(AItem); });
    return opened;
  }
};

// Negative widths and counts are stored as 0, while values of 0 and above pass unchanged.
TEST_F(TableFilteringTest, OptionsClampAndCountDropDownRows) {
  TcxCustomGridTableFiltering* f = View->Filtering();
  EXPECT_TRUE(dynamic_cast<TcxGridTableFiltering*>(f));
  EXPECT_TRUE(f->CustomizeDialog());
  EXPECT_EQ(f->DropDownWidth(), 0);
  EXPECT_EQ(f->MaxDropDownCount(), 15);
  EXPECT_EQ(f->Visible(), fvNonEmpty);
  f->SetDropDownWidth(-3);
  EXPECT_EQ(f->DropDownWidth(), 0);
  f->SetMaxDropDownCount(-1);
  EXPECT_EQ(f->MaxDropDownCount(), 0);
  // The rows shown are the smaller of Max and Count, except that a Max of 0 means no limit: 15 and
  // 40 give 15, 15 and 14 give 14, but 0 and 40 give 40.
  const struct {
    int Max, Count, Rows;
  } cases[] = {{15, 40, 15}, {15, 15, 15}, {15, 14, 14}, {0, 40, 40}, {3, 2, 2}, {3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Max << " " << c.Count);
    f->SetMaxDropDownCount(c.Max);
    EXPECT_EQ(f->GetDropDownCount(c.Count), c.Rows);
  }
  // Assign copies every setting.
  TcxGridTableFiltering other(View);
  other.SetCustomizeDialog(false);
  other.SetDropDownWidth(120);
  other.SetVisible(fvAlways);
  f->Assign(&other);
  EXPECT_FALSE(f->CustomizeDialog());
  EXPECT_EQ(f->DropDownWidth(), 120);
  // The loop left 3 in f, and other was never given a count and keeps the default 15, so reading
  // 15 here proves that the count was copied too.
  EXPECT_EQ(f->MaxDropDownCount(), 15);
  EXPECT_EQ(f->Visible(), fvAlways);
}

// The link's indexes are positions among the items that can be filtered at the moment, not column
// indexes. They shift when a column is hidden or shown, so code that must keep hold of a column
// uses the ID from GetItemLink.
TEST_F(TableFilteringTest, TheViewOffersItsFilterableItemsToTheBuilder) {
  City->Options()->SetFiltering(false); // not filterable
  Count->SetHidden(true);               // hidden: not filterable either
  IcxFilterControl* link = nullptr;
  ASSERT_TRUE(Supports(View, &link));
  ASSERT_EQ(link->GetItemCount(), 1);
  EXPECT_EQ(link->GetItemCaption(0), "Name");
  EXPECT_EQ(link->GetItemLink(0), Name->ID());
  EXPECT_EQ(link->GetItemFieldName(0), "");
  EXPECT_EQ(link->GetItemProperties(0), Name->GetActualProperties());
  EXPECT_EQ(link->GetItemValueType(0).Name(), "TcxStringValueType");
  EXPECT_EQ(link->GetCriteria(), Filter());
  Count->SetHidden(false);
  // Showing Count again is enough for the link to list it, with no refresh call: it takes position
  // 1 after Name, and City stays out.
  ASSERT_EQ(link->GetItemCount(), 2);
  EXPECT_EQ(link->GetItemCaption(1), "Count");
  EXPECT_EQ(link->GetItemLink(1), Count->ID());
  EXPECT_EQ(link->GetItemValueType(1).Name(), "TcxIntegerValueType");
  // Out of range: empty answers.
  EXPECT_EQ(link->GetItemCaption(2), "");
  EXPECT_EQ(link->GetItemProperties(-1), nullptr);
  EXPECT_FALSE(link->GetItemValueType(5));
}

TEST_F(TableFilteringTest, BuilderLinkedToTheViewFiltersItsRows) {
  // A filter built over the view's link reaches the view's rows through the item IDs.
  TcxFilterControlModel model(nullptr);
  model.SetLinkComponent(View);
  model.AddCondition(nullptr);
  // Row 0 is the root group, so the first condition added is row 1. The cast is unchecked and
  // relies on that order.
  auto* condition = static_cast<TcxConditionViewInfo*>(model.Rows(1));
  // All three columns are filterable here, which makes Name item 0 and Count item 1 of the link.
  model.ChangeItem(condition, 1); // Count
  model.ChangeOperator(condition, fcoGreater);
  condition->Values()->Items(0)->Value = Variant(3);
  condition->Values()->Items(0)->ValueText = "3";
  model.ApplyFilter();
  Filter()->SetActive(true);
  // Of the counts 1, 5 and 8 only 5 and 8 are greater than 3, so two rows remain.
  EXPECT_EQ(View->ViewData()->GetRowCount(), 2);
  ASSERT_NE(Filter()->FindConditionByLink(Count), nullptr);
  // The builder has operators of its own; applying turns its fcoGreater into the criteria's
  // foGreater.
  EXPECT_EQ(Filter()->FindConditionByLink(Count)->Kind(), foGreater);
}

// The custom dialog needs an item and a filter it can show: an empty one or a simple condition on
// that column. No item, an OR root or a between condition leads to the builder.
TEST_F(TableFilteringTest, TheFilterChoosesItsDialog) {
  // Each of these makers clears the criteria first, so that no case adds to the conditions of the
  // one before.
  auto orOfTwo = [this] {
    Filter()->Clear();
    Filter()->Root()->SetBoolKind(fboOr);
    Name->DataBinding()->AddToFilter(nullptr, foEqual, Variant("a"), "a", false);
    Count->DataBinding()->AddToFilter(nullptr, foEqual, Variant(5), "5", false);
  };
  auto oneColumn = [this] {
    Filter()->Clear();
    Name->DataBinding()->AddToFilter(nullptr, foEqual, Variant("a"), "a", true);
  };
  auto between = [this] {
    Filter()->Clear();
    Count->DataBinding()->AddToFilter(nullptr, foBetween, VarArrayOf({Variant(1), Variant(5)}),
                                      "1 and 5", true);
  };
  const struct {
    const char* What;
    std::function<void()> Make;
    TcxGridColumn* Item;
    const char* Opened;
  } cases[] = {
      {"no item", oneColumn, nullptr, "builder"},
      {"simple AND on one column", oneColumn, Name, "custom"},
      {"empty filter", [this] { Filter()->Clear(); }, Count, "custom"},
      {"OR root", orOfTwo, Name, "builder"},
      {"between", between, Count, "builder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The filter must be in place before the dialog is asked for, since its content decides which
    // one opens.
    c.Make();
    EXPECT_EQ(DialogFor(c.Item), c.Opened);
  }
  // The navigator's filter button opens the builder.
  oneColumn();
  // With this filter the Name column would open the custom dialog, so getting the builder shows
  // that the button does not go by the column. The name stays empty, and the check fails, if
  // nothing opens.
  std::string opened;
  WithDialog(
      [&](TCustomForm* F) {
        opened = F->ClassName();
        F->SetModalResult(mrCancel);
      },
      [&] { View->PerformButtonAction(NBDI_FILTER); });
  EXPECT_EQ(opened, "TfmFilterControlDialog");
}

TEST_F(TableFilteringTest, OkSwitchesTheFilterOnAndCancelLeavesIt) {
  Name->DataBinding()->AddToFilter(nullptr, foEqual, Variant("b"), "b", true);
  ASSERT_FALSE(Filter()->Active());
  // Starts as true so that the false expected after cancelling can only have come from
  // ShowFilterDialog.
  bool ok = true;
  WithDialog([](TCustomForm* F) { F->SetModalResult(mrCancel); },
             [&] { ok = View->Filtering()->ShowFilterDialog(Name); });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(Filter()->Active());
  // The cast holds because one equality on Name, asked for with Name as the item, opens the custom
  // dialog.
  WithDialog([](TCustomForm* F) { static_cast<TcxFilterDialog*>(F)->SetModalResult(mrOk); },
             [&] { ok = View->Filtering()->ShowFilterDialog(Name); });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Filter()->Active());
  // Only the record "b" matches, so one row of three is left once the filter is active.
  EXPECT_EQ(View->ViewData()->GetRowCount(), 1);
  // The builder's Apply switches a filter that was switched off back on.
  Filter()->SetActive(false);
  WithDialog(
      [](TCustomForm* F) {
        auto* d = static_cast<TfmFilterControlDialog*>(F);
        // Apply acts at once, and the cancel that follows closes the dialog without undoing it:
        // the filter is still active afterwards.
        d->acApplyExecute(nullptr);
        d->SetModalResult(mrCancel);
      },
      [&] { View->Filtering()->ShowFilterDialog(nullptr); });
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(View->ViewData()->GetRowCount(), 1);
}

TEST_F(TableFilteringTest, AFilterSavedByTheBuilderFiltersAFreshViewAlike) {
  // An OR of two conditions built in the builder over the view, applied and saved.
  TcxFilterControlModel model(nullptr);
  model.SetLinkComponent(View);
  model.ChangeBoolOperator(model.Root(), fboOr);
  model.AddCondition(nullptr);
  model.AddCondition(nullptr);
  auto* first = static_cast<TcxConditionViewInfo*>(model.Rows(1));
  auto* second = static_cast<TcxConditionViewInfo*>(model.Rows(2));
  model.ChangeItem(first, 0);
  model.ChangeOperator(first, fcoEqual);
  first->Values()->Items(0)->Value = Variant("a");
  first->Values()->Items(0)->ValueText = "a";
  model.ChangeItem(second, 1);
  model.ChangeOperator(second, fcoGreater);
  second->Values()->Items(0)->Value = Variant(6);
  second->Values()->Items(0)->ValueText = "6";
  model.ApplyFilter();
  Filter()->SetActive(true);
  std::vector<std::string> shown;
  for (int r = 0; r < View->ViewData()->GetRowCount(); ++r)
    shown.push_back(View->ViewData()->GetRow(r)->GetDisplayText(0).c_str());
  // Record a passes by its name and c because 8 is greater than 6; b with 5 meets neither
  // condition. An AND of the two would leave no row.
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "c"}));
  TempDir dir;
  const std::string file = dir.File("report.flt");
  model.SaveToFile(file.c_str());

  // A second view of the same columns and rows, its builder opened fresh on the file.
  auto* other = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  // Unlike the first view this one is put on no level; its rows are read straight from its view
  // data.
  other->SetName("TableView2");
  // The columns are created in the same order as in the first view, so that value indexes 0 and 1
  // mean Name and Count in both.
  for (TcxGridColumn* c : {Name, Count, City}) {
    TcxGridColumn* copy = other->CreateColumn();
    copy->SetCaption(c->Caption());
    copy->DataBinding()->SetValueTypeClass(c->DataBinding()->GetValueTypeClass());
    copy->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  }
  {
    // The inner block ends this update before the new model is linked to the view and the filter
    // applied.
    TcxDataControllerUpdate update(other->DataController());
    for (int r = 0; r < Data()->GetRecordCount(); ++r) {
      const int i = other->DataController()->AppendRecord();
      for (int c = 0; c < 2; ++c) other->DataController()->SetValue(i, c, Data()->GetValue(r, c));
    }
  }
  // Shares nothing with the first model but the saved file, so the OR, the items, the operators
  // and the values must all come from there.
  TcxFilterControlModel fresh(nullptr);
  fresh.SetLinkComponent(other);
  fresh.LoadFromFile(file.c_str());
  fresh.ApplyFilter();
  other->DataController()->Filter()->SetActive(true);
  std::vector<std::string> again;
  for (int r = 0; r < other->ViewData()->GetRowCount(); ++r)
    again.push_back(other->ViewData()->GetRow(r)->GetDisplayText(0).c_str());
  EXPECT_EQ(again, shown);
  // Equal rows alone could come from a different filter, so the captions are compared as well.
  EXPECT_EQ(other->DataController()->Filter()->GetFilterCaption(), Filter()->GetFilterCaption());
}

} // namespace
