// What a cell shows and holds, as the cells on screen, the report link and the export ask for
// it: the display text by the editor kind (the record's text for text editors, the editor's
// text of the value for the others), the value the editor draws, the typed value (kept for
// editors of numbers, currencies, dates and times, the text otherwise), the editor's alignment,
// and the properties a record gets from OnGetProperties.

#include <gtest/gtest.h>

#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCellData.h"
#include "grid/views/cxGridRows.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/LambdaEvent.h"

namespace {

// The same variant: of one type, with one text.
bool Same(const Variant& A, const Variant& B) {
  return VarType(A) == VarType(B) && VarToStr(A) == VarToStr(B);
}

class CellDataTest : public GridTest {
protected:
  LocaleScope Turkish{LANG_TURKISH_TR};
  TcxGridTableView* View = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    View = NewViewOnLevel<TcxGridTableView>("TableView1");
  }
  template <class TProperties>
  TcxGridColumn* AddColumn(TcxValueTypeClass AType, const Variant& AValue) {
    TcxGridColumn* column = View->CreateColumn();
    column->DataBinding()->SetValueTypeClass(AType);
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TProperties>());
    TcxCustomDataController* data = View->DataController();
    if (data->GetRecordCount() == 0) data->AppendRecord();
    data->SetValue(0, column->Index(), AValue);
    return column;
  }
  TcxCustomGridRecord* Record() { return View->ViewData()->GetRecord(0); }
};

TEST_F(CellDataTest, EachEditorKindGivesItsTextItsDrawnValueAndItsTypedValue) {
  // A serial as text, changed by the column's display text handler.
  TcxGridColumn* serial =
      AddColumn<TcxTextEditProperties>(cxValueTypeClass<TcxStringValueType>(), "0000012001");
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&)> unit(
      [](TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString& AText) { AText += " no"; });
  serial->SetOnGetDisplayText(unit.Event());
  // An energy shown by its display format.
  TcxGridColumn* energy =
      AddColumn<TcxCurrencyEditProperties>(cxValueTypeClass<TcxFloatValueType>(), 12480.5);
  static_cast<TcxCurrencyEditProperties*>(energy->Properties())->SetDisplayFormat("#,##0.###");
  TcxGridColumn* count =
      AddColumn<TcxSpinEditProperties>(cxValueTypeClass<TcxFloatValueType>(), 7.0);
  const TDateTime day = EncodeDate(2023, 3, 15);
  TcxGridColumn* date = AddColumn<TcxDateEditProperties>(cxValueTypeClass<TcxDateTimeValueType>(),
                                                         Variant::FromDateTime(day));
  TcxGridColumn* check =
      AddColumn<TcxCheckBoxProperties>(cxValueTypeClass<TcxBooleanValueType>(), true);

  struct TCase {
    TcxGridColumn* Column;
    AnsiString Text;
    bool Native;    // the typed value is the value
    bool DrawsText; // the editor draws the display text
    int State;      // a check box draws its state; -1: the drawn value is the display value
  };
  const TCase Cases[] = {
      {serial, "0000012001 no", false, true, -1},
      {energy, "12.480,5", true, false, -1},
      {count, "7", true, false, -1},
      {date, "15.03.2023", true, false, -1},
      {check, "True", false, false, int(cbsChecked)},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Text);
    const TcxGridCellData cell(Record(), c.Column);
    EXPECT_EQ(cell.Properties(), c.Column->GetProperties(Record()));
    EXPECT_EQ(cell.DisplayText(), c.Text);
    const Variant value = View->DataController()->GetValue(0, c.Column->Index());
    if (c.DrawsText) EXPECT_EQ(VarToStr(cell.DisplayValue()), c.Text);
    else EXPECT_TRUE(Same(cell.DisplayValue(), value));
    if (c.State < 0) {
      EXPECT_TRUE(Same(cell.DrawnValue(), cell.DisplayValue()));
    } else {
      EXPECT_EQ(int(cell.DrawnValue()), c.State);
    }
    if (c.Native) {
      EXPECT_TRUE(Same(cell.TypedValue(), value));
    } else {
      EXPECT_EQ(VarType(cell.TypedValue()), varString);
      EXPECT_EQ(VarToStr(cell.TypedValue()), c.Text);
    }
  }
}

TEST_F(CellDataTest, ARecordsOwnPropertiesDecideItsTextValueAndAlignment) {
  TcxGridColumn* column =
      AddColumn<TcxTextEditProperties>(cxValueTypeClass<TcxFloatValueType>(), 0.25);
  column->Properties()->Alignment()->SetHorz(taCenter);
  TcxSpinEditProperties spin(nullptr);
  spin.Alignment()->SetHorz(taRightJustify);
  spin.Alignment()->SetVert(taBottomJustify);
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&)>
      bySpin([&](TcxCustomGridTableItem*, TcxCustomGridRecord*,
                 TcxCustomEditProperties*& AProperties) { AProperties = &spin; });
  {
    const TcxGridCellData cell(Record(), column);
    EXPECT_EQ(cell.AlignmentHorz(), taCenter);
    EXPECT_EQ(VarType(cell.TypedValue()), varString) << "a text editor's value is its text";
  }
  column->SetOnGetProperties(bySpin.Event());
  const TcxGridCellData cell(Record(), column);
  EXPECT_EQ(cell.Properties(), &spin);
  EXPECT_EQ(cell.AlignmentHorz(), taRightJustify);
  EXPECT_EQ(cell.AlignmentVert(), taBottomJustify);
  EXPECT_DOUBLE_EQ(cell.TypedValue().AsDouble(), 0.25);
  EXPECT_EQ(cell.DisplayText(), "0,25");
  column->SetOnGetProperties(nullptr);
  // Without an editor: the record's text, left and top.
  EXPECT_TRUE(TcxGridCellData::ShowsRecordText(nullptr));
  EXPECT_FALSE(TcxGridCellData::HasNativeValue(nullptr));
  EXPECT_EQ(TcxGridCellData::AlignmentHorz(nullptr), taLeftJustify);
  EXPECT_EQ(TcxGridCellData::AlignmentVert(nullptr), taTopJustify);
}

// The cells on screen draw what the resolver gives.
TEST_F(CellDataTest, TheScreensCellsDrawTheResolvedValue) {
  TcxGridColumn* energy =
      AddColumn<TcxCurrencyEditProperties>(cxValueTypeClass<TcxFloatValueType>(), 12480.5);
  static_cast<TcxCurrencyEditProperties*>(energy->Properties())->SetDisplayFormat("#,##0.###");
  AddColumn<TcxTextEditProperties>(cxValueTypeClass<TcxStringValueType>(), "0000012001");
  ShowForm();
  auto* rows = static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  ASSERT_GE(rows->Count(), 1);
  auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(0));
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    TcxGridTableDataCellViewInfo* shown = row->Cells(c);
    const TcxGridCellData cell(Record(), View->Columns(c));
    EXPECT_TRUE(Same(shown->GetDisplayValue(), cell.DisplayValue()));
    EXPECT_EQ(shown->Text, cell.DisplayText());
  }
}

} // namespace
