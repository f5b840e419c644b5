/*
 * Gives the grid tests a minimal view that shows lines of text as clickable cells, fixtures that
 * put a grid and filled table views on a form, and functions that turn rows, painting and hit
 * tests into text to compare. In the minimal view, layout makes one cell for each line that fits,
 * and painting, hit testing and focus changes all walk that list of cells. A click and the Up and
 * Down keys both end in SetFocusedRow. The controller and the event sink append to logs, so a test
 * can check the order of calls. SetUp must run before a view or level is made, since these need
 * Form and Grid.
 */
#include "GridTestSupport.h"

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// TTestRowCell alone is registered without a factory: its constructor also needs a row number, and
// Calculate creates the cells directly.
IMPLEMENT_CLASS_FACTORY(TTestGridDataController, TcxDataController)
IMPLEMENT_CLASS_FACTORY(TTestRowHitTest, TcxCustomGridViewHitTest)
IMPLEMENT_CLASS(TTestRowCell, TcxCustomGridViewCellViewInfo)
IMPLEMENT_CLASS_FACTORY(TTestGridViewInfo, TcxCustomGridViewInfo)
IMPLEMENT_CLASS_FACTORY(TTestGridPainter, TcxCustomGridPainter)
IMPLEMENT_CLASS_FACTORY(TTestGridController, TcxCustomGridController)
IMPLEMENT_CLASS_FACTORY(TTestGridView, TcxCustomGridView)

TTestGridView* TTestRowCell::View() const { return static_cast<TTestGridView*>(GridView()); }

int TTestRowCell::CalculateHeight() { return GetTextCellHeight(); }

int TTestRowCell::CalculateWidth() { return GridViewInfo()->ClientBounds.Width(); }

bool TTestRowCell::TracksMouseAfterLayout() { return View()->RowsTrackMouseAfterLayout; }

// Row is fixed when the cell is made, so at() throws std::out_of_range if Lines has since become
// too short for it.
AnsiString TTestRowCell::GetText() { return View()->Lines.at(size_t(Row)); }

void TTestRowCell::GetViewParams(TcxViewStyleParams& AParams) {
  View()->Styles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, AParams);
  // Focus is tested before the hot state, so the focused row keeps its highlight colours under the
  // mouse. A hot row changes only its background and keeps the text colour of the view's style.
  if (Row == View()->FocusedRow) {
    AParams.Color = clHighlight;
    AParams.TextColor = clHighlightText;
  } else if (State == gcsHot) AParams.Color = clInfoBk;
}

void TTestRowCell::Click() { View()->SetFocusedRow(Row); }

void TTestGridViewInfo::Calculate() {
  ++Calculations;
  // Runs before Lines is read, so a callback that changes Lines affects this same layout. The
  // cells of the previous layout still exist at this point.
  if (OnCalculate) OnCalculate();
  Rows.clear();
  auto* view = static_cast<TTestGridView*>(GridView());
  int top = ClientBounds.Top;
  // A line gets a cell when its top lies above the client bottom, so the last cell may be cut off.
  // With a client area from 0 to 50 and cells 20 high, the tops 0, 20 and 40 get cells and 60 ends
  // the loop.
  for (size_t i = 0; i < view->Lines.size() && top < ClientBounds.Bottom; ++i) {
    auto cell = std::make_unique<TTestRowCell>(this, int(i));
    cell->Calculate(ClientBounds.Left, top);
    top = cell->Bounds.Bottom;
    Rows.push_back(std::move(cell));
  }
}

TcxCustomGridHitTest* TTestGridViewInfo::GetHitTest(const TPoint& P) {
  // Rows are asked first; a point below the last row falls through to the base class's answer for
  // the view.
  for (auto& row : Rows)
    if (TcxCustomGridHitTest* hitTest = row->GetHitTest(P)) return hitTest;
  return TcxCustomGridViewInfo::GetHitTest(P);
}

// Draws just the cells made by the last Calculate, so a line added since then stays unseen until
// the next layout.
void TTestGridPainter::PaintContent() {
  ++Paints;
  for (auto& row : static_cast<TTestGridViewInfo*>(ViewInfo())->Rows) {
    row->Paint(GetCanvas());
    ExcludeFromBackground(row->Bounds);
  }
}

void TTestGridController::DoKeyDown(Word& AKey, TShiftState) {
  // Logged before the key is handled, so keys that move nothing are recorded too; Down gives "key
  // 40".
  Log.push_back("key " + std::to_string(AKey));
  auto* view = static_cast<TTestGridView*>(GridView());
  // Both directions are clamped. From no focus (-1) Down goes to row 0; on the last of two lines
  // min(2, 1) gives 1 again, and SetFocusedRow returns without a change.
  if (AKey == VK_DOWN)
    view->SetFocusedRow(std::min(view->FocusedRow + 1, int(view->Lines.size()) - 1));
  else if (AKey == VK_UP) view->SetFocusedRow(std::max(view->FocusedRow - 1, 0));
}

void TTestGridController::InitScrollBars() {
  if (WantHorzScrollBar) SetScrollBarInfo(sbHorizontal, 0, 999, 1, 100, 0, true, true);
}

void TTestGridController::FocusedViewActivated() {
  Log.push_back("activated");
  TcxCustomGridController::FocusedViewActivated();
}

void TTestGridController::FocusedViewDeactivated() {
  Log.push_back("deactivated");
  // Thrown after the log entry but before the base call: the log holds "deactivated" although the
  // base's deactivation has not run.
  if (RaiseOnDeactivate) throw Exception("deactivation refused");
  TcxCustomGridController::FocusedViewDeactivated();
}

void TTestGridController::ControlFocusChanged() {
  Log.push_back("control focus");
  TcxCustomGridController::ControlFocusChanged();
}

// ARow is not checked against Lines; -1, or a row without a cell, leaves no cell highlighted. The
// cells take their colours from FocusedRow, so it is set before they are recalculated and the view
// is told of the change.
void TTestGridView::SetFocusedRow(int ARow) {
  if (FocusedRow == ARow) return;
  FocusedRow = ARow;
  for (auto& row : TestViewInfo()->Rows) row->Recalculate();
  ViewChanged();
}

// ---------------------------------------------------------------------------------------------

namespace {
std::string NameOf(TComponent* C) { return C ? C->Name() : std::string("nil"); }
} // namespace

// The handlers are bound to this object, so it must outlive the grid's use of them. SetUp does not
// hook Events; a test that wants the log calls this itself.
void TGridEvents::Hook(TcxCustomGrid* AGrid) {
  AGrid->SetOnActiveTabChanged(MakeEvent<&TGridEvents::ActiveTabChanged>(this));
  AGrid->SetOnFocusedViewChanged(MakeEvent<&TGridEvents::FocusedViewChanged>(this));
  AGrid->SetOnLayoutChanged(MakeEvent<&TGridEvents::LayoutChanged>(this));
}

void TGridEvents::ActiveTabChanged(TcxCustomGrid*, TcxGridLevel* ALevel) {
  Log.push_back("tab " + NameOf(ALevel));
}

void TGridEvents::FocusedViewChanged(TcxCustomGrid*, TcxCustomGridView* APrev,
                                     TcxCustomGridView* ANew) {
  // A missing view is written as "nil", so the first focus on a view named V gives "focus nil>V".
  Log.push_back("focus " + NameOf(APrev) + ">" + NameOf(ANew));
}

void TGridEvents::LayoutChanged(TcxCustomGrid*, TcxCustomGridView* AView) {
  Log.push_back("layout " + (AView ? AView->Name() : std::string("grid")));
}

void GridTest::SetUp() {
  FormsTest::SetUp();
  Form = MakeForm(20, 20, 360, 260);
  Form->SetName("Form1");
  Grid = new TcxGrid(Form);
  Grid->SetName("Grid1");
  Grid->SetParent(Form);
  Grid->SetBounds(10, 10, 300, 200);
}

// The view is on no level yet; NewLevel puts it on one.
TTestGridView* GridTest::NewView(const char* AName, std::vector<std::string> ALines) {
  auto* view =
      static_cast<TTestGridView*>(Grid->CreateView(TcxCustomGridViewClass::Of<TTestGridView>()));
  view->SetName(AName);
  view->Lines = std::move(ALines);
  return view;
}

TcxGridLevel* GridTest::NewLevel(TComponent* AParent, const char* AName, TcxCustomGridView* AView) {
  // The form owns the level whatever its parent is, so AParent decides only the nesting.
  auto* level = new TcxGridLevel(Form);
  level->SetName(AName);
  level->SetParentComponent(AParent);
  level->SetCaption(AName);
  level->SetGridView(AView);
  return level;
}

TcxGridTableView* GridTest::NewTextTableView(TcxCustomGridViewClass AClass, int AColumns,
                                             int AWidth, int ARows,
                                             const std::function<std::string(int, int)>& AValue) {
  // The cast is unchecked: AClass must be TcxGridTableView or a class derived from it.
  auto* view = static_cast<TcxGridTableView*>(Grid->CreateView(AClass));
  view->SetName("TableView1");
  NewLevel(Grid, "Level1", view);
  for (int c = 0; c < AColumns; ++c) {
    TcxGridColumn* column = view->CreateColumn();
    column->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    column->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    column->SetWidth(AWidth);
  }
  // The guard lives until the function returns, so all records are added within one update.
  TcxDataControllerUpdate update(view->DataController());
  for (int r = 0; r < ARows; ++r) {
    const int i = view->DataController()->AppendRecord();
    for (int c = 0; c < AColumns; ++c)
      view->DataController()->SetValue(i, c, Variant(AnsiString(AValue(r, c))));
  }
  return view;
}

TcxGridTableView* GridTest::NewTextTableView(int AColumns, int AWidth, int ARows,
                                             const std::function<std::string(int, int)>& AValue) {
  return NewTextTableView(TcxCustomGridViewClass::Of<TcxGridTableView>(), AColumns, AWidth, ARows,
                          AValue);
}

void GridTest::ShowForm() {
  Form->Show();
  Pump();
}

TcxGridColumn* AddTextColumn(TcxGridTableView* AView, const char* ACaption, int AWidth) {
  TcxGridColumn* c = AView->CreateColumn();
  c->SetCaption(ACaption);
  c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
  c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  c->SetWidth(AWidth);
  return c;
}

std::string RowsText(TcxGridTableView* AView) {
  std::string text;
  // Line breaks go between rows only, so the text ends as SqliteSaid's does: two rows of two
  // columns give "a|b", a line break and "c|d". A view without rows gives an empty string.
  for (int r = 0; r < AView->ViewData()->GetRowCount(); ++r) {
    if (r > 0) text += "\n";
    for (int c = 0; c < AView->ColumnCount(); ++c)
      text += (c > 0 ? "|" : "") + std::string(AView->ViewData()->GetRow(r)->GetDisplayText(c));
  }
  return text;
}

std::vector<TGdiCall> RecordViewPaint(TcxCustomGridView* AView) {
  TcxCanvas* canvas = AView->GetSite()->GetActiveCanvas();
  TGdiRecorder recorder;
  // The recorder is a local object, so it must be taken off the canvas again before the function
  // returns; otherwise the canvas would keep a pointer to a dead recorder.
  SetDCRecorder(canvas->Handle(), &recorder);
  AView->Painter()->Paint();
  SetDCRecorder(canvas->Handle(), nullptr);
  return recorder.Calls;
}

std::string PaintedText(TcxCustomGridView* AView) {
  std::string text;
  for (const TGdiCall& call : RecordViewPaint(AView)) text += call.ToString() + "\n";
  return text;
}

std::string HitText(TcxCustomGridView* AView, const TPoint& P) {
  TcxCustomGridHitTest* hit = AView->ViewInfo()->GetHitTest(P);
  if (!hit) return "-";
  std::string text = std::to_string(hit->GetHitTestCode());
  // The record and the cell are tested separately, and each adds its part only when present. A row
  // of TTestGridView is neither kind of hit, so it gives just "900".
  if (auto* record = dynamic_cast<TcxGridRecordHitTest*>(hit))
    if (TcxCustomGridRecord* r = record->GetGridRecord()) text += " " + std::to_string(r->Index());
  if (auto* cell = dynamic_cast<TcxGridRecordCellHitTest*>(hit))
    if (cell->Item) text += " " + std::string(cell->Item->Caption().c_str());
  return text;
}

const GroupedValuesTest::TRows GroupedValuesTest::kNested = {
    {"A", "x", 1}, {"A", "x", 2}, {"A", "y", 3}, {"B", "z", 4}};

void GroupedValuesTest::MakeView(const TRows& ARows) {
  View = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  View->SetName("TableView1");
  NewLevel(Grid, "Level1", View);
  View->OptionsView()->SetGroupByBox(false);
  // The creation order matters: SetValue below addresses G1, G2 and Value as items 0, 1 and 2.
  G1 = AddTextColumn(View, "G1", 60);
  G2 = AddTextColumn(View, "G2", 60);
  Value = View->CreateColumn();
  Value->SetCaption("Value");
  // Stored as a float, unlike the two string columns, although it is edited by the same text
  // editor.
  Value->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxFloatValueType>());
  Value->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  Value->SetWidth(80);
  TcxDataControllerUpdate update(View->DataController());
  for (const auto& [g1, g2, v] : ARows) {
    const int i = View->DataController()->AppendRecord();
    View->DataController()->SetValue(i, 0, Variant(AnsiString(g1)));
    View->DataController()->SetValue(i, 1, Variant(AnsiString(g2)));
    View->DataController()->SetValue(i, 2, Variant(v));
  }
}

TcxGridTableViewInfo* GroupedValuesTest::Layout() {
  return static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
}

TcxCustomGridRowViewInfo* GroupedValuesTest::RowOf(int ARowIndex) {
  TcxGridRowsViewInfo* rows = Layout()->RowsViewInfo();
  for (int i = 0; i < rows->Count(); ++i) {
    auto* row = static_cast<TcxCustomGridRowViewInfo*>(rows->Items(i));
    // Compares the record's index, not the position in the layout, because the two differ once the
    // view is scrolled: with row 3 at the top, the first laid-out item is row 3.
    if (row->GridRecord()->Index() == ARowIndex) return row;
  }
  return nullptr;
}

void GroupedValuesTest::Relayout() {
  // Lays the view out at once, then lets the queued work run before the test looks at the result.
  View->LayOutInSite();
  Pump();
}
