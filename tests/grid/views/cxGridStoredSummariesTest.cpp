// Views whose records are held in memory (no dataset) keep their data controller's settings in
// a stored form description: the filter, the options and the summaries (footer items, default
// group items, summary groups with their column links), written as text and as binary, read
// back, and shown: the footer paints the sum over the records the read filter lets through.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/editors-advanced/EditorStreamingSupport.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

const TcxDataControllerOptions kOptions = {dcoCaseInsensitive, dcoAssignGroupingValues};

class GridStoredSummariesTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterClasses({TStreamedForm::StaticClass()});
  }

  // A form F with a grid G showing V (of AClass) at level L: items Name (text) and Amount
  // (number), a footer sum and a default group sum of Amount, a summary group linked to Name,
  // the filter Amount > 1 and options other than the defaults.
  static std::unique_ptr<TStreamedForm> MakeForm(TcxCustomGridViewClass AClass) {
    auto f = std::make_unique<TStreamedForm>(nullptr);
    f->SetName("F");
    f->SetBounds(0, 0, 420, 300);
    auto* grid = new TcxGrid(f.get());
    grid->SetName("G");
    grid->SetParent(f.get());
    grid->SetBounds(8, 8, 400, 240);
    auto* view = static_cast<TcxCustomGridTableView*>(grid->CreateView(AClass));
    view->SetName("V");
    auto* level = new TcxGridLevel(f.get());
    level->SetName("L");
    level->SetParentComponent(grid);
    level->SetGridView(view);
    if (auto* banded = dynamic_cast<TcxGridBandedTableView*>(view)) banded->Bands()->Add();
    for (const char* name : {"Name", "Amount"}) {
      TcxCustomGridTableItem* item = view->CreateItem();
      item->SetName(name);
      item->SetCaption(name);
      item->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    }
    view->Items(0)->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    view->Items(1)->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
    if (auto* table = dynamic_cast<TcxGridTableView*>(view)) {
      table->OptionsView()->SetFooter(true);
      table->OptionsView()->SetGroupByBox(false);
    }
    TcxCustomDataController* dc = view->DataController();
    dc->SetOptions(kOptions);
    TcxDataSummary* summary = dc->Summary();
    auto* footer = static_cast<TcxDataSummaryItem*>(summary->FooterSummaryItems()->Add());
    footer->SetItemLink(view->Items(1));
    footer->SetKind(skSum);
    footer->SetFormat("0.00");
    auto* group = static_cast<TcxDataSummaryItem*>(summary->DefaultGroupSummaryItems()->Add());
    group->SetItemLink(view->Items(1));
    group->SetKind(skMax);
    group->SetPosition(spFooter);
    auto* summaryGroup = static_cast<TcxDataSummaryGroup*>(summary->SummaryGroups()->Add());
    summaryGroup->Links()->Add()->SetItemLink(view->Items(0));
    auto* grouped = static_cast<TcxDataSummaryItem*>(summaryGroup->SummaryItems()->Add());
    grouped->SetItemLink(view->Items(1));
    grouped->SetKind(skCount);
    view->Items(1)->DataBinding()->AddToFilter(nullptr, foGreater, Variant(1.0), "", false);
    dc->Filter()->SetActive(true);
    return f;
  }

  // The items' value types (which the program sets, not the description) and three records, of
  // which the filter lets the first two through: sum 30.50.
  static void Fill(TcxCustomGridTableView* AView) {
    TcxCustomDataController* dc = AView->DataController();
    TcxDataControllerUpdate update(dc);
    AView->Items(0)->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    AView->Items(1)->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
    const std::pair<const char*, double> rows[] = {{"a", 10.5}, {"b", 20}, {"c", 0.5}};
    for (const auto& [name, amount] : rows) {
      const int r = dc->AppendRecord();
      dc->SetValue(r, 0, Variant(AnsiString(name)));
      dc->SetValue(r, 1, Variant(amount));
    }
  }
};

TEST_F(GridStoredSummariesTest, AViewWithoutDatasetKeepsFilterOptionsAndSummariesAndShowsTheSum) {
  struct Case {
    const char* Name;
    TcxCustomGridViewClass Class;
    bool Footer; // the view kind shows a footer
  };
  const Case cases[] = {
      {"table", TcxCustomGridViewClass::Of<TcxGridTableView>(), true},
      {"banded", TcxCustomGridViewClass::Of<TcxGridBandedTableView>(), true},
      {"card", TcxCustomGridViewClass::Of<TcxGridCardView>(), false},
  };
  const std::string sum = "30" + std::string(1, FormatSettings.DecimalSeparator) + "50";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TStreamedForm> form = MakeForm(c.Class);
    const std::string text = TextOf(form.get());
    for (const char* line :
         {"DataController.Filter.Active = True",
          "DataController.Options = [dcoCaseInsensitive, dcoAssignGroupingValues]",
          "DataController.Summary.FooterSummaryItems = <",
          "DataController.Summary.DefaultGroupSummaryItems = <",
          "DataController.Summary.SummaryGroups = <", "Format = '0.00'"})
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    if (c.Footer) {
      for (const char* line : {"Column = Amount", "Column = Name"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    const std::string binary = BinaryOf(form.get());
    EXPECT_EQ(ObjectTextToBinary(text), binary);

    for (const char* road : {"text", "binary"}) {
      SCOPED_TRACE(road);
      auto copy = std::make_unique<TStreamedForm>(nullptr);
      if (std::string(road) == "text") ReadText(copy.get(), text);
      else ReadBinary(copy.get(), binary);
      auto* view = static_cast<TcxCustomGridTableView*>(copy->FindComponent("V"));
      ASSERT_NE(view, nullptr);
      for (const std::string& d : Differences(form->FindComponent("V"), view)) ADD_FAILURE() << d;
      TcxCustomDataController* dc = view->DataController();
      EXPECT_EQ(dc->GetOptions(), kOptions);
      EXPECT_TRUE(dc->Filter()->Active());
      EXPECT_EQ(dc->Filter()->Root()->Count(), 1);
      TcxDataSummary* summary = dc->Summary();
      ASSERT_EQ(summary->FooterSummaryItems()->Count(), 1);
      ASSERT_EQ(summary->DefaultGroupSummaryItems()->Count(), 1);
      ASSERT_EQ(summary->SummaryGroups()->Count(), 1);
      EXPECT_EQ(static_cast<TcxDataSummaryGroup*>(summary->SummaryGroups()->Items(0))
                    ->SummaryItems()
                    ->Count(),
                1);
      EXPECT_EQ(TextOf(copy.get()), text); // and it writes the same description again

      Fill(view);
      EXPECT_EQ(dc->GetFilteredRecordCount(), 2);
      if (!c.Footer) continue;
      EXPECT_EQ(summary->GetFooterSummaryText(0).c_str(), sum);
      copy->Show();
      Pump();
      EXPECT_NE(PaintedText(view).find(sum), std::string::npos) << PaintedText(view);
    }
  }
}

} // namespace

namespace {

// Renaming a view renames the items of its owner whose names begin with the view's old name
// (letter case aside); a name already taken is skipped, other items keep theirs.
TEST_F(GridStoredSummariesTest, RenamingAViewRenamesItsItemsThatCarryItsName) {
  std::unique_ptr<TStreamedForm> form = MakeForm(TcxCustomGridViewClass::Of<TcxGridTableView>());
  auto* view = static_cast<TcxGridTableView*>(form->FindComponent("V"));
  ASSERT_NE(view, nullptr);
  view->SetName("Meters");
  const char* names[] = {"MetersSerial", "metersReading", "MetersTaken", "Other"};
  for (const char* name : names) view->CreateColumn()->SetName(name);
  (new TcxStyleRepository(form.get()))->SetName("ReadingsTaken"); // the name one would take
  view->SetName("Readings");
  std::vector<std::string> now;
  for (int i = 2; i < view->ColumnCount(); ++i) now.push_back(view->Columns(i)->Name().c_str());
  EXPECT_EQ(
      now, (std::vector<std::string>{"ReadingsSerial", "ReadingsReading", "MetersTaken", "Other"}));
  EXPECT_EQ(view->Columns(0)->Name(), "Name");
}

} // namespace
