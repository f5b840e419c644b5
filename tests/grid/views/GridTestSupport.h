#pragma once
// A small view for the grid's own tests: its records are lines of text laid out top to bottom
// as hot-tracked cells; a click or the Up and Down keys move its focused row. It stands on the
// handler bases alone (controller, painter, view info), so what it shows is what they route.

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "grid/data/cxData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomView.h"

// An in-memory controller without items (the test view has no columns).
class TTestGridDataController : public TcxDataController {
  DECLARE_CLASS(TTestGridDataController, TcxDataController)
public:
  using FactoryArg = TPersistent;
  explicit TTestGridDataController(TPersistent* AOwner) : TcxDataController(AOwner) {}
  TObject* GetItem(int) override { return nullptr; }
};

// Where a row of the test view lies.
class TTestRowHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TTestRowHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 900; }
};

class TTestGridView;
class TcxGridTableView;

class TTestRowCell : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TTestRowCell, TcxCustomGridViewCellViewInfo)
public:
  TTestRowCell(TcxCustomGridViewInfo* AViewInfo, int ARow)
      : TcxCustomGridViewCellViewInfo(AViewInfo), Row(ARow) {}
  const int Row;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  TcxBorders GetBorders() override { return {bBottom}; }
  int GetBorderWidth(TcxBorder) override { return 1; }
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TTestRowHitTest>();
  }
  bool GetHotTrack() override { return true; }
  bool TracksMouseAfterLayout() override;
  AnsiString GetText() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  void Click() override;

private:
  TTestGridView* View() const;
};

class TTestGridViewInfo : public TcxCustomGridViewInfo {
  DECLARE_CLASS(TTestGridViewInfo, TcxCustomGridViewInfo)
public:
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  std::vector<std::unique_ptr<TTestRowCell>> Rows;
  int Calculations = 0;              // Calculate runs
  std::function<void()> OnCalculate; // run inside Calculate
  void Calculate() override;
  void DestroyViewInfos(bool) override { Rows.clear(); }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
};

class TTestGridPainter : public TcxCustomGridPainter {
  DECLARE_CLASS(TTestGridPainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  int Paints = 0; // PaintContent runs

protected:
  void PaintContent() override;
};

class TTestGridController : public TcxCustomGridController {
  DECLARE_CLASS(TTestGridController, TcxCustomGridController)
public:
  using TcxCustomGridController::TcxCustomGridController;
  void DoKeyDown(Word& AKey, TShiftState AShift) override;
  std::vector<std::string> Log; // "activated", "deactivated", "key <code>", "control focus"
  bool RaiseOnDeactivate = false;
  bool WantHorzScrollBar = false; // a horizontal bar wider than the view
  void InitScrollBars() override;
  void FocusedViewActivated() override;
  void FocusedViewDeactivated() override;
  void ControlFocusChanged() override;
};

class TTestGridView : public TcxCustomGridView {
  DECLARE_CLASS(TTestGridView, TcxCustomGridView)
public:
  explicit TTestGridView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}
  std::vector<std::string> Lines;
  int FocusedRow = -1; // -1: none
  bool RowsTrackMouseAfterLayout = false;
  void SetFocusedRow(int ARow);
  TTestGridController* TestController() { return static_cast<TTestGridController*>(Controller()); }
  TTestGridViewInfo* TestViewInfo() { return static_cast<TTestGridViewInfo*>(ViewInfo()); }
  TTestGridPainter* TestPainter() { return static_cast<TTestGridPainter*>(Painter()); }

protected:
  TcxCustomGridControllerClass GetControllerClass() override {
    return TcxCustomGridControllerClass::Of<TTestGridController>();
  }
  TcxGridDataControllerClass GetDataControllerClass() override {
    return TcxGridDataControllerClass::Of<TTestGridDataController>();
  }
  TcxCustomGridPainterClass GetPainterClass() override {
    return TcxCustomGridPainterClass::Of<TTestGridPainter>();
  }
  TcxCustomGridViewDataClass GetViewDataClass() override {
    return TcxCustomGridViewDataClass::Of<TcxCustomGridViewData>();
  }
  TcxCustomGridViewInfoClass GetViewInfoClass() override {
    return TcxCustomGridViewInfoClass::Of<TTestGridViewInfo>();
  }
};

// ---------------------------------------------------------------------------------------------
#include "tests/platform/forms/FormsTestSupport.h"

// The grid's events as lines: "tab <level>", "focus <prev>><new>", "layout <view or grid>".
class TGridEvents : public TObject {
public:
  std::vector<std::string> Log;
  void Hook(TcxCustomGrid* AGrid);
  void ActiveTabChanged(TcxCustomGrid*, TcxGridLevel* ALevel);
  void FocusedViewChanged(TcxCustomGrid*, TcxCustomGridView* APrev, TcxCustomGridView* ANew);
  void LayoutChanged(TcxCustomGrid*, TcxCustomGridView* AView);
};

// A form holding a grid; views and levels are made by the test, owned by the form.
class GridTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TGridEvents Events;
  void SetUp() override;
  // A view of the test class with a name and lines of text.
  TTestGridView* NewView(const char* AName, std::vector<std::string> ALines = {"one", "two"});
  // A level under AParent (the grid or a level) showing AView (may be nil).
  TcxGridLevel* NewLevel(TComponent* AParent, const char* AName, TcxCustomGridView* AView);
  // A table view "TableView1" of AClass (a table view class) on a new level "Level1": AColumns
  // columns of strings edited as text, each AWidth pixels wide, over ARows records whose value
  // in column c of record r is AValue(r, c).
  TcxGridTableView* NewTextTableView(TcxCustomGridViewClass AClass, int AColumns, int AWidth,
                                     int ARows, const std::function<std::string(int, int)>& AValue);
  TcxGridTableView* NewTextTableView(int AColumns, int AWidth, int ARows,
                                     const std::function<std::string(int, int)>& AValue);
  // Shows the form and lets the queued changes and paints run.
  void ShowForm();
  // A view of class TView named AName on a new level "Level1" of the grid.
  template <class TView> TView* NewViewOnLevel(const char* AName) {
    auto* view = static_cast<TView*>(Grid->CreateView(TcxCustomGridViewClass::Of<TView>()));
    view->SetName(AName);
    NewLevel(Grid, "Level1", view);
    return view;
  }
};

class TcxGridTableView;
class TcxGridColumn;
// A string column of AView edited by the text editor, with a caption and a width.
TcxGridColumn* AddTextColumn(TcxGridTableView* AView, const char* ACaption, int AWidth = 100);
// The display texts of a table view's rows as the sqlite3 program prints a query's rows: the
// columns joined by "|", the rows by line breaks.
std::string RowsText(TcxGridTableView* AView);

class TcxGridTableViewInfo;
class TcxCustomGridRowViewInfo;
// A grid test over a table view "TableView1" on a level "Level1", without the group-by box: the
// text columns G1 and G2 and the number column Value over rows of (g1, g2, value).
class GroupedValuesTest : public GridTest {
protected:
  using TRows = std::vector<std::tuple<const char*, const char*, double>>;
  // Two grouping levels: A{x{1, 2}, y{3}}, B{z{4}}; expanded, the rows are
  // A, x, 1, 2, y, 3, B, z, 4.
  static const TRows kNested;
  TcxGridTableView* View = nullptr;
  TcxGridColumn* G1 = nullptr;
  TcxGridColumn* G2 = nullptr;
  TcxGridColumn* Value = nullptr;
  // Makes the view with its columns over ARows, in one update; nothing grouped yet.
  void MakeView(const TRows& ARows);
  TcxGridTableViewInfo* Layout();
  // The laid-out row of the view's row ARowIndex; nil when it is not shown.
  TcxCustomGridRowViewInfo* RowOf(int ARowIndex);
  void Relayout();
};

struct TGdiCall;
// One paint of AView's whole picture on its site's canvas, every drawing call recorded.
std::vector<TGdiCall> RecordViewPaint(TcxCustomGridView* AView);
// That paint as text, one call a line.
std::string PaintedText(TcxCustomGridView* AView);
// The hit-test code at P, then the record's index and the item's caption where a record or a
// cell is hit; "-" where nothing is hit.
std::string HitText(TcxCustomGridView* AView, const TPoint& P);
