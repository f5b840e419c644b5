// The list box bound to a field of a dataset: the field's text selects the item as the records
// go by, a chosen item is written into the field when the list is left, the dataset's rules
// (a read-only field, no AutoEdit, a closed dataset) keep the selection where the field puts it,
// and Esc reads the field again.

#include <gtest/gtest.h>

#include <string>

#include "grid/editors/cxListBox.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// Three orders whose fruit is the bound field; Fig is no item of the list.
class DBListBoxTest : public FormsTest {
protected:
  void SetUp() override {
    FormsTest::SetUp();
    Orders.FieldDefs()->Add("id", ftInteger);
    Orders.FieldDefs()->Add("fruit", ftString, 20);
    Orders.CreateDataSet();
    Orders.AppendRecord({1, "Banana"});
    Orders.AppendRecord({2, "Cherry"});
    Orders.AppendRecord({3, "Fig"});
    Orders.First();
    Source.SetDataSet(&Orders);
    F = MakeForm(40, 40, 300, 160);
    List = Add<TcxDBListBox>(F, "List", Bounds(10, 10, 140, 120));
    Other = Add<TcxDBListBox>(F, "Other", Bounds(160, 10, 120, 60));
    for (const char* s : {"Apple", "Apricot", "Banana", "Cherry"}) List->Items()->Add(s);
    List->DataBinding()->SetDataSource(&Source);
    List->DataBinding()->SetDataField("fruit");
    F->Show();
    Pump();
  }
  void TearDown() override {
    // The lists go before the dataset they are bound to.
    delete F;
    Owned.clear();
    FormsTest::TearDown();
  }
  void ClickRow(int AIndex) {
    TRect r = List->InnerListBox()->ItemRect(AIndex);
    const LPARAM at = MakeLParam(r.Left + 5, (r.Top + r.Bottom) / 2);
    SendMessage(List->InnerListBox()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(List->InnerListBox()->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
  }
  void Leave() {
    Other->SetFocus();
    Pump();
  }
  AnsiString Fruit() const { return Orders.FieldByName("fruit")->AsString(); }
  TClientDataSet Orders{nullptr};
  TDataSource Source{nullptr};
  TForm* F = nullptr;
  TcxDBListBox* List = nullptr;
  TcxDBListBox* Other = nullptr;
};

TEST_F(DBListBoxTest, TheFieldsTextSelectsTheItemAsTheRecordsGoBy) {
  EXPECT_EQ(List->DataBinding()->Field(), Orders.FieldByName("fruit"));
  EXPECT_EQ(List->ItemIndex(), 2) << "Banana";
  Orders.Next();
  EXPECT_EQ(List->ItemIndex(), 3) << "Cherry";
  Orders.Next();
  EXPECT_EQ(List->ItemIndex(), -1) << "Fig is no item";
  Orders.First();
  EXPECT_EQ(List->ItemIndex(), 2);
  // A change of the field by someone else shows at once.
  Orders.Edit();
  Orders.FieldByName("fruit")->SetAsString("Apricot");
  EXPECT_EQ(List->ItemIndex(), 1);
  Orders.Cancel();
  EXPECT_EQ(List->ItemIndex(), 2);
  // Without an open dataset nothing is selected.
  Orders.Close();
  EXPECT_EQ(List->ItemIndex(), -1);
  EXPECT_FALSE(List->DataBinding()->CanReadValue());
}

TEST_F(DBListBoxTest, AChosenItemIsWrittenIntoTheFieldWhenTheListIsLeft) {
  List->SetFocus();
  Pump();
  ClickRow(0);
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(Orders.State(), dsEdit) << "choosing puts the dataset into edit mode";
  EXPECT_EQ(Fruit(), "Banana") << "the field changes only when the list is left";
  Leave();
  EXPECT_EQ(Fruit(), "Apple");
  Orders.Post();
  Orders.Next();
  Orders.First();
  EXPECT_EQ(Fruit(), "Apple");
  EXPECT_EQ(List->ItemIndex(), 0);
  // Keys choose as well; posting the record takes the list's choice.
  List->SetFocus();
  Pump();
  SendMessage(List->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(List->ItemIndex(), 1);
  Orders.Post();
  EXPECT_EQ(Fruit(), "Apricot");
}

TEST_F(DBListBoxTest, EscReadsTheFieldAgain) {
  List->SetFocus();
  Pump();
  ClickRow(3);
  ASSERT_EQ(List->ItemIndex(), 3);
  SendMessage(List->Handle(), WM_CHAR, VK_ESCAPE, 0);
  EXPECT_EQ(List->ItemIndex(), 2) << "back to the field's Banana";
}

struct RefusalCase {
  const char* Name;
  void (*Arrange)(TClientDataSet& Data, TDataSource& Source);
};

TEST_F(DBListBoxTest, WhatTheDatasetForbidsLeavesTheSelectionToTheField) {
  const RefusalCase cases[] = {
      {"a read-only field",
       [](TClientDataSet& D, TDataSource&) { D.FieldByName("fruit")->SetReadOnly(true); }},
      {"a source without AutoEdit", [](TClientDataSet&, TDataSource& S) { S.SetAutoEdit(false); }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Arrange(Orders, Source);
    List->SetFocus();
    Pump();
    ClickRow(0);
    EXPECT_EQ(List->ItemIndex(), 2);
    SendMessage(List->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(Orders.State(), dsBrowse);
    Leave();
    EXPECT_EQ(Fruit(), "Banana");
    Orders.FieldByName("fruit")->SetReadOnly(false);
    Source.SetAutoEdit(true);
  }
}

TEST_F(DBListBoxTest, AFreedDataSourceUnbindsTheList) {
  {
    TDataSource passing(nullptr);
    passing.SetDataSet(&Orders);
    Other->Items()->Add("Banana");
    Other->DataBinding()->SetDataSource(&passing);
    // (by the locale's rules: in Turkish "FRUIT" would not be "fruit", whose i is dotted)
    Other->DataBinding()->SetDataField("Fruit");
    EXPECT_EQ(Other->ItemIndex(), 0) << "the field is found without regard to case";
  }
  EXPECT_EQ(Other->DataBinding()->DataSource(), nullptr);
  EXPECT_FALSE(Other->DataBinding()->CanReadValue());
}

} // namespace
