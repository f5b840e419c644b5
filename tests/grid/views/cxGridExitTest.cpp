// A program that still holds a grid when it ends: the grid's columns show the default editors of
// their fields and value types, whose items the registries free at exit while the columns still
// listen to them. The program ends normally (no sanitizer report), whether the form holding the
// grid is never freed or freed by a static destroyed after the registries' items.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

class GridExitDeathTest : public GridTest {
protected:
  // A dataset view over a currency, a date and a text field and a table view of a currency and
  // a date column beside it, both showing their rows; true when each column took its default
  // editor.
  bool ShowGridsWithDefaultEditors() {
    People = new TClientDataSet(Form);
    People->FieldDefs()->Add("amount", ftCurrency);
    People->FieldDefs()->Add("day", ftDate);
    People->FieldDefs()->Add("name", ftString, 20);
    People->CreateDataSet();
    People->AppendRecord({Variant(Currency::FromRaw(125000)), VarFromDateTime(45000.0), "Ayla"});
    Source = new TDataSource(Form);
    Source->SetDataSet(People);
    auto* dbView = static_cast<TcxGridDBTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
    dbView->SetName("DBTableView1");
    NewLevel(Grid, "Level1", dbView);
    dbView->DataController()->SetDataSource(Source);
    for (const char* field : {"amount", "day", "name"})
      dbView->CreateColumn()->DataBinding()->SetFieldName(field);

    auto* view = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    view->SetName("TableView1");
    NewLevel(Grid, "Level2", view);
    for (TcxValueTypeClass type :
         {cxValueTypeClass<TcxCurrencyValueType>(), cxValueTypeClass<TcxDateTimeValueType>()})
      view->CreateColumn()->DataBinding()->SetValueTypeClass(type);
    view->DataController()->SetRecordCount(1);
    view->DataController()->SetValue(0, 0, Variant(Currency::FromRaw(32500)));
    view->DataController()->SetValue(0, 1, VarFromDateTime(45001.0));
    ShowForm();

    TcxEditDBRegisteredRepositoryItems* fields = GetFieldTypeEditorRegistry();
    TcxEditDataRegisteredRepositoryItems* types = GetValueTypeEditorRegistry();
    return dbView->Columns(0)->DefaultRepositoryItem() == fields->GetItemByFieldType(ftCurrency) &&
           dbView->Columns(1)->DefaultRepositoryItem() == fields->GetItemByFieldType(ftDate) &&
           view->Columns(0)->DefaultRepositoryItem() ==
               types->GetItemByValueType(cxValueTypeClass<TcxCurrencyValueType>()) &&
           view->Columns(1)->DefaultRepositoryItem() ==
               types->GetItemByValueType(cxValueTypeClass<TcxDateTimeValueType>());
  }
  TClientDataSet* People = nullptr;
  TDataSource* Source = nullptr;
};

TEST_F(GridExitDeathTest, AGridNeverFreedOutlivesTheDefaultEditors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The form stays reachable (the fixture holds it, as the application holds its forms)
        // and is never freed: the program ends before the fixture's tear-down.
        std::exit(ShowGridsWithDefaultEditors() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GridExitDeathTest, AGridFreedAfterTheDefaultEditorsFindsThemGone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Made before the registries' first use, so destroyed after their items.
        static std::unique_ptr<TForm> held;
        held.reset(Form);
        Owned.clear(); // the form is the holder's now
        std::exit(ShowGridsWithDefaultEditors() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
