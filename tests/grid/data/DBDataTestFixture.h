#pragma once
// The fixture of the dataset-bound data controller's suites over the in-memory dataset: five
// customers (id, name, city, amount) in a dataset and a controller of the test's columns bound
// to them by field name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxDBData.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/SysUtils.h"
#include "tests/grid/data/ControllerTestSupport.h"
#include "tests/grid/data/DBControllerTestSupport.h"

class TColumn : public TObject {};

// A dataset controller over columns of the test's making, bound by field name.
class TTestDBController : public TColumnDBController {
public:
  TTestDBController() { SetOnUpdateControl(MakeEvent<&TTestDBController::Update>(this)); }
  TcxEditValueKind GetItemValueSource(int ItemIndex) override {
    return ItemIndex == KeyItem ? evkKey : evkText;
  }
  int KeyItem = -1; // an item edited by key (a lookup column)
  // The column values of every row, as texts ("" for Null).
  std::vector<std::string> Column(int ItemIndex) {
    std::vector<std::string> values;
    for (int row = 0; row < GetRowCount(); ++row)
      values.push_back(VarToStr(GetRowValue(GetRowInfo(row), ItemIndex)));
    return values;
  }
  void LoadData() override {
    ++Loads;
    TcxDBDataController::LoadData();
  }
  // A view's own search text, when set.
  AnsiString GetIncrementalSearchText(int RecordIndex, int ItemIndex) override {
    return SearchText ? SearchText(RecordIndex, ItemIndex)
                      : TcxDBDataController::GetIncrementalSearchText(RecordIndex, ItemIndex);
  }
  std::function<AnsiString(int RecordIndex, int ItemIndex)> SearchText;
  int Loads = 0, RecordUpdates = 0, Bookmarks = 0;

private:
  void Update(TcxUpdateControlInfo* Info) {
    if (dynamic_cast<TcxUpdateRecordInfo*>(Info)) ++RecordUpdates;
    if (dynamic_cast<TcxBookmarkChangedInfo*>(Info)) ++Bookmarks;
    CheckControllerInvariants(this);
  }
};

// Five customers in a dataset: id, name, city, amount.
class DBDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    Customers.SetName("Customers");
    Customers.FieldDefs()->Add("id", ftInteger);
    Customers.FieldDefs()->Add("name", ftString, 20);
    Customers.FieldDefs()->Add("city", ftString, 20);
    Customers.FieldDefs()->Add("amount", ftFloat);
    Customers.CreateDataSet();
    Customers.AppendRecord({1, "Ayla", "Bursa", 10.5});
    Customers.AppendRecord({2, "Cem", "Izmir", 20.0});
    Customers.AppendRecord({3, "Deniz", "Bursa", Null()});
    Customers.AppendRecord({4, "Ece", "Ankara", 5.25});
    Customers.AppendRecord({5, "Fikret", "Izmir", 7.0});
    Customers.First();
    Source.SetDataSet(&Customers);
  }
  // A controller with the columns id, name, city, amount bound to the dataset.
  std::unique_ptr<TTestDBController> MakeController(const AnsiString& Keys = AnsiString()) {
    auto c = std::make_unique<TTestDBController>();
    c->BeginUpdate();
    for (const char* name : {"id", "name", "city", "amount"}) c->AddColumn(name);
    c->SetKeyFieldNames(Keys);
    c->SetDataSource(&Source);
    c->EndUpdate();
    return c;
  }
  TClientDataSet Customers{nullptr};
  TDataSource Source{nullptr};
};
