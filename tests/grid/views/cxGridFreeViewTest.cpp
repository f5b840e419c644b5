// A table view made without a grid lives and dies on its own: nothing it leaves behind is used
// by a grid made after it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/data/cxDataStorage.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

void FillAndRefresh(TcxGridTableView& AView) {
  AView.CreateColumn()->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
  AView.CreateColumn()->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
  TcxCustomDataController* data = AView.DataController();
  {
    TcxDataControllerUpdate update(data);
    data->SetRecordCount(3);
    for (int r = 0; r < 3; ++r) {
      data->SetValue(r, 0, Variant(r));
      data->SetValue(r, 1, Variant(AnsiString("S") + std::to_string(r)));
    }
  }
  data->Refresh();
  ASSERT_EQ(AView.ViewData()->GetRowCount(), 3);
  EXPECT_EQ(AView.ViewData()->GetRow(2)->GetDisplayText(1), "S2");
}

// How the free-standing view goes: freed by delete, or as a local at the end of its scope.
class FreeViewTest : public GridTest, public ::testing::WithParamInterface<bool> {
protected:
  // A grid on the form with a table view of two text columns over three records, shown and
  // painted; the number of data rows it laid out.
  int PaintedRows() {
    TcxGridTableView* view = NewTextTableView(
        2, 80, 3, [](int r, int c) { return "R" + std::to_string(r) + "C" + std::to_string(c); });
    ShowForm();
    view->LayOutInSite();
    RedrawWindow(view->GetSite()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return static_cast<TcxGridTableViewInfo*>(view->ViewInfo())->RowsViewInfo()->Count();
  }
};

TEST_P(FreeViewTest, AFreedViewWithoutAGridLeavesNothingForALaterGrid) {
  TcxCustomGridView* guarded = nullptr; // set to nil when the view goes
  if (GetParam()) {
    auto* view = new TcxGridTableView(nullptr);
    view->AddDestroyGuard(&(guarded = view));
    FillAndRefresh(*view);
    delete view;
  } else {
    TcxGridTableView view(nullptr);
    view.AddDestroyGuard(&(guarded = &view));
    FillAndRefresh(view);
  }
  EXPECT_EQ(guarded, nullptr);
  EXPECT_EQ(PaintedRows(), 3);
}

INSTANTIATE_TEST_SUITE_P(Freed, FreeViewTest, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "ByDelete" : "AtScopeEnd"; });

// A table view info freed without Finalize: its parts (group-by box, header, filter bar, footer)
// leave its list of parts as they go, which must still be there.
TEST_F(GridTest, ATableViewInfoFreedWithoutFinalizeFreesItsParts) {
  auto* view = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  auto info = std::make_unique<TcxGridTableViewInfo>(view);
  info->Initialize();
  ASSERT_EQ(info->PartCount(), 4);
  info.reset(); // the sanitizer build reports a part reaching a freed list
}

} // namespace
