#pragma once
// The outside judge of a banded view over the report query: every painted cell's text equals
// what the sqlite3 program prints for the same installation's row and field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "platform/db/DB.h"
#include "tests/grid/views/GridReportFixture.h"

// AColumns[i] shows the query field AFieldOf[i]; AColumns[0] is the installation's id. With
// AAllShown every column must have a cell in every row; otherwise columns of hidden bands are
// passed over. AQuery answers what sqlite3 prints for an SQL text. Answers the number of cells
// judged.
template <class TQuery>
int JudgeBandedReportCells(TcxGridBandedTableViewInfo* ALayout, TDataSet* ADataSet,
                           const std::vector<TcxGridDBBandedColumn*>& AColumns,
                           const std::vector<int>& AFieldOf, bool AAllShown, TQuery AQuery) {
  TcxGridRowsViewInfo* rows = ALayout->RowsViewInfo();
  int judged = 0;
  for (int p = 0; p < rows->VisibleCount; ++p) {
    auto* row = static_cast<TcxGridBandedDataRowViewInfo*>(rows->Items(p));
    const std::string id = row->GridRecord()->GetDisplayText(AColumns[0]->Index()).c_str();
    const std::vector<std::string> said =
        SplitSqliteRow(AQuery(ReportQueryText() + " WHERE cihazlar.id = " + id), '|');
    EXPECT_EQ(said.size(), size_t(ADataSet->FieldCount())) << id;
    if (said.size() != size_t(ADataSet->FieldCount())) return judged;
    for (size_t i = 0; i < AColumns.size(); ++i) {
      const int index = AColumns[i]->VisibleIndex();
      const bool shown = index != -1 && row->IsCellVisible(index);
      if (!shown) {
        EXPECT_FALSE(AAllShown) << AColumns[i]->DataBinding()->FieldName();
        continue;
      }
      TcxGridTableDataCellViewInfo* cell = row->Cells(index);
      EXPECT_NE(cell, nullptr);
      if (!cell) continue;
      // The cell stands under its header.
      EXPECT_EQ(cell->Bounds.Left, ALayout->HeaderViewInfo()->Items(index)->Bounds.Left);
      const std::string& value = said[size_t(AFieldOf[i])];
      auto* edit = dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo());
      if (!edit) {
        // The installation's flag: its check box as the database's bit says.
        auto* box = dynamic_cast<TcxCustomCheckBoxViewInfo*>(cell->EditViewInfo());
        EXPECT_NE(box, nullptr) << AColumns[i]->DataBinding()->FieldName();
        if (box) {
          EXPECT_EQ(box->State, value == "1" ? cbsChecked : cbsUnchecked) << "row of " << id;
        }
        ++judged;
        continue;
      }
      const bool ratio = dynamic_cast<TFloatField*>(ADataSet->Fields(AFieldOf[i])) != nullptr;
      EXPECT_EQ(std::string(edit->Text.c_str()), ratio ? FormatReportRatio(value) : value)
          << "row of " << id << ", " << AColumns[i]->DataBinding()->FieldName();
      ++judged;
    }
  }
  return judged;
}
