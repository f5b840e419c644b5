// The data cells of a laid-out table view: which cells are drawn selected and in which
// colours (the selection options, the view's focus and an open editor as one table), the
// navigator's moves through the table controller, hot tracking, OnCellClick, the cell hint of
// a clipped text, the incremental-search match handed to the cell's view info, drag cursors and
// expansion on hover.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridRows.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/LambdaEvent.h"

namespace {

class CellParamsTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* City = nullptr;
  TEdit* Other = nullptr; // takes the focus away from the grid
  std::unique_ptr<TcxStyleRepository> Repository;

  void SetUp() override {
    GridTest::SetUp();
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    View->OptionsView()->SetGroupByBox(false);
    Name = AddColumn("Name");
    City = AddColumn("City");
    {
      TcxDataControllerUpdate update(Data());
      for (int i = 0; i < 6; ++i) {
        const int r = Data()->AppendRecord();
        Data()->SetValue(r, 0, Variant(AnsiString("n" + std::to_string(r))));
        Data()->SetValue(r, 1, Variant(AnsiString("c" + std::to_string(r))));
      }
    }
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 220, 100, 24);
    Repository = std::make_unique<TcxStyleRepository>(nullptr);
    View->Styles()->SetContent(Colour(clWhite));
    View->Styles()->SetSelection(Colour(clNavy));
    View->Styles()->SetInactive(Colour(clGray));
    ShowForm();
    View->GetSite()->SetFocus();
    Pump();
  }
  void TearDown() override {
    Repository.reset();
    GridTest::TearDown();
  }

  TcxGridColumn* AddColumn(const char* ACaption) { return AddTextColumn(View, ACaption); }
  TcxStyle* Colour(TColor AColor) {
    auto* style = static_cast<TcxStyle*>(Repository->NewItem(TcxStyle::StaticClass()));
    style->SetColor(AColor);
    return style;
  }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxCustomGridTableController* C() { return View->TableController(); }
  TcxCustomGridRecord* Record(int ARow) { return View->ViewData()->GetRecord(ARow); }
  TcxGridTableDataCellViewInfo* Cell(int ARow, TcxGridColumn* AColumn) {
    TcxCustomGridRecordViewInfo* layout = Record(ARow)->ViewInfo();
    return layout ? layout->GetCellViewInfoByItem(AColumn) : nullptr;
  }
  TPoint Centre(int ARow, TcxGridColumn* AColumn) {
    const TRect r = Cell(ARow, AColumn)->Bounds;
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Input as the desktop delivers it, at a point of the site.
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  void ClickAt(TPoint P) {
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1); // no double click with the click before
    Mouse(TInjectMouse::Click, P);
  }
  // The whole view laid out again, as a paint after a change would find it.
  void Relayout() {
    View->LayoutChanged(true);
    Pump();
  }
};

// ---------------------------------------------------------------------------------------------
// Selected cells: the truth table

// What a cell is drawn in: S the Selection style, I the Inactive style, C the content.
char Drawn(TColor AColor) {
  if (AColor == clNavy) return 'S';
  if (AColor == clGray) return 'I';
  if (AColor == clWhite) return 'C';
  return '?';
}

struct TSelectedCase {
  const char* Name;
  bool Invert, Multi, Hide, ViewFocused, CellSelect, Editing;
  // Row 1 is focused and selected; with MultiSelect row 3 is selected as well; row 4 is not.
  // The four cells: row 1 Name (the focused item), row 1 City, row 3 Name, row 4 Name.
  const char* Expected;
};

TEST_F(CellParamsTest, SelectedCellsAndTheirColoursFollowTheOptionsTheFocusAndTheEditor) {
  const TSelectedCase cases[] = {
      {"invert: the focused cell is the one cell not drawn selected", true, false, false, true,
       true, false, "CSCC"},
      {"no invert: only the focused cell", false, false, false, true, true, false, "SCCC"},
      {"no invert, editing: the edited cell shows no selection", false, false, false, true, true,
       true, "CCCC"},
      {"invert, editing", true, false, false, true, true, true, "CSCC"},
      {"invert, multi-select: every selected record", true, true, false, true, true, false, "CSSC"},
      {"no invert, multi-select: every cell of a selected record", false, true, false, true, true,
       false, "SSSC"},
      {"no invert, multi-select, editing", false, true, false, true, true, true, "CSSC"},
      {"invert without cell selection: the whole record", true, false, false, true, false, false,
       "SSCC"},
      {"no invert without cell selection: nothing", false, false, false, true, false, false,
       "CCCC"},
      {"focus elsewhere: inactive colours", true, false, false, false, true, false, "CICC"},
      {"focus elsewhere, multi-select", false, true, false, false, true, false, "IIIC"},
      {"focus elsewhere, hide selection", true, false, true, false, true, false, "CCCC"},
      {"focus elsewhere, hide selection, multi-select", false, true, true, false, true, false,
       "CCCC"},
      {"focused, hide selection changes nothing", true, true, true, true, true, false, "CSSC"},
  };
  for (const TSelectedCase& c : cases) {
    SCOPED_TRACE(c.Name);
    C()->EditingController()->HideEdit(false);
    View->GetSite()->SetFocus();
    Pump();
    View->OptionsSelection()->SetInvertSelect(c.Invert);
    View->OptionsSelection()->SetMultiSelect(c.Multi);
    View->OptionsSelection()->SetHideSelection(c.Hide);
    View->OptionsSelection()->SetCellSelect(c.CellSelect);
    C()->FocusRecordByIndex(1, true);
    if (c.CellSelect) Name->SetFocused(true);
    if (c.Multi) Data()->ChangeRowSelection(3, true);
    if (c.Editing) C()->EditingController()->ShowEditForItem(Name);
    if (!c.ViewFocused) Other->SetFocus();
    Pump();
    ASSERT_EQ(C()->FocusedRowIndex(), 1);
    ASSERT_EQ(C()->EditingController()->Edit() != nullptr, c.Editing);
    ASSERT_EQ(View->IsFocused(), c.ViewFocused);
    Relayout();

    const struct {
      int Row;
      TcxGridColumn* Column;
    } cells[] = {{1, Name}, {1, City}, {3, Name}, {4, Name}};
    std::string laidOut, asked;
    for (const auto& cell : cells) {
      TcxGridTableDataCellViewInfo* info = Cell(cell.Row, cell.Column);
      ASSERT_NE(info, nullptr);
      laidOut += Drawn(info->Params.Color);
      // Asked without a cell: the record's own answers give the same colours.
      TcxViewStyleParams params;
      View->Styles()->GetDataCellParams(Record(cell.Row), cell.Column, nullptr, false, params);
      asked += Drawn(params.Color);
    }
    EXPECT_EQ(laidOut, c.Expected);
    EXPECT_EQ(asked, c.Expected);
  }
}

TEST_F(CellParamsTest, OnlyDataCellsAndRecordsAreDrawnSelected) {
  View->OptionsSelection()->SetInvertSelect(true);
  C()->FocusRecordByIndex(2, true);
  Relayout();
  // No record: nothing is selected.
  EXPECT_FALSE(View->DrawDataCellSelected(nullptr, City, nullptr, false));
  EXPECT_TRUE(View->DrawDataCellSelected(Record(2), City, nullptr, false));
  // A cell of the record that does not allow selection drawing (the record's own base cell).
  struct TPlainCell : TcxGridTableCellViewInfo {
    using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
    int CalculateHeight() override { return 10; }
  } plain(Record(2)->ViewInfo());
  EXPECT_FALSE(View->DrawDataCellSelected(Record(2), City, &plain, true));
  EXPECT_TRUE(View->DrawDataCellSelected(Record(2), City, Cell(2, City), true));
}

TEST_F(CellParamsTest, AFocusMoveRecolourstheCellsItLeavesAndEnters) {
  View->OptionsSelection()->SetInvertSelect(true);
  C()->FocusRecordByIndex(1, true);
  Relayout();
  EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'S');
  EXPECT_EQ(Drawn(Cell(2, City)->Params.Color), 'C');
  C()->FocusRecordByIndex(2, true);
  Pump();
  // The queued record changes recalculate both records' cells without a full layout.
  EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'C');
  EXPECT_EQ(Drawn(Cell(2, City)->Params.Color), 'S');
}

// The in-place editor opened and closed by keys moves the focus between the grid's own windows:
// the grid stays focused throughout, so the focused record keeps its selection colours without
// a layout. The focus leaving the editor for a control outside the grid turns them inactive, and
// coming back to the grid turns them selected again.
TEST_F(CellParamsTest, TheEditorOpenedAndClosedKeepsTheGridFocusedAndLeavingTheGridDoesNot) {
  View->OptionsSelection()->SetInvertSelect(true);
  C()->FocusRecordByIndex(1, true);
  Name->SetFocused(true);
  Relayout();
  ASSERT_EQ(Drawn(Cell(1, City)->Params.Color), 'S');
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    InjectKeyPress(VK_F2);
    Pump();
    ASSERT_NE(C()->EditingController()->Edit(), nullptr);
    EXPECT_TRUE(C()->EditingController()->Edit()->IsFocused());
    EXPECT_TRUE(Grid->ControlFocused());
    EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'S');
    InjectKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(C()->EditingController()->Edit(), nullptr);
    EXPECT_TRUE(View->GetSite()->Focused());
    EXPECT_TRUE(Grid->ControlFocused());
    EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'S');
  }
  InjectKeyPress(VK_F2);
  Pump();
  ASSERT_NE(C()->EditingController()->Edit(), nullptr);
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(Grid->ControlFocused());
  EXPECT_FALSE(View->IsFocused());
  EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'I');
  View->GetSite()->SetFocus();
  Pump();
  EXPECT_TRUE(Grid->ControlFocused());
  EXPECT_EQ(Drawn(Cell(1, City)->Params.Color), 'S');
}

// The content colours of the laid-out cells, record by record, as styles, even and odd styles and
// the style events give them: cells of one column share what cannot differ between records,
// and nothing is carried from one layout to the next.
TEST_F(CellParamsTest, ContentColoursOfLaidOutCellsFollowEachRecordAndEachChange) {
  using TCellStyleHandler = TLambdaEvent<void(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                              TcxCustomGridTableItem*, TcxStyle*&)>;
  TcxStyle* red = Colour(clRed);
  TcxStyle* lime = Colour(clLime);
  TCellStyleHandler onRow2([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                               TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    if (ARecord->Index() == 2) AStyle = red;
  });
  TCellStyleHandler onRow4([&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                               TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    if (ARecord->Index() == 4) AStyle = lime;
  });
  TcxStyle* nameStyle = Colour(clAqua);
  struct Case {
    const char* Name;
    std::function<void()> Set;
    // Name and City of rows 0 to 5 (row 1 focused and drawn selected): C content,
    // S selection, A aqua, Y yellow, R red, L lime.
    const char* Expected;
  };
  const Case cases[] = {
      {"the view's content", [] {}, "CC SS CC CC CC CC"},
      {"a column style", [&] { Name->Styles()->SetContent(nameStyle); }, "AC SS AC AC AC AC"},
      {"the column style's colour changed",
       [&] {
         Name->Styles()->SetContent(nameStyle);
         nameStyle->SetColor(clYellow);
       },
       "YC SS YC YC YC YC"},
      {"odd records", [&] { View->Styles()->SetContentOdd(Colour(clYellow)); },
       "CC SS CC YY CC YY"},
      {"even records after the first", [&] { View->Styles()->SetContentEven(Colour(clAqua)); },
       "AA SS AA CC AA CC"},
      {"a column's event for one record",
       [&] { Name->Styles()->SetOnGetContentStyle(onRow2.Event()); }, "CC SS RC CC CC CC"},
      {"the view's event for one record",
       [&] { View->Styles()->SetOnGetContentStyle(onRow4.Event()); }, "CC SS CC CC LL CC"},
  };
  auto drawn = [&](int ARow, TcxGridColumn* AColumn) {
    const TColor c = Cell(ARow, AColumn)->Params.Color;
    if (c == clAqua) return 'A';
    if (c == clYellow) return 'Y';
    if (c == clRed) return 'R';
    if (c == clLime) return 'L';
    return Drawn(c);
  };
  View->OptionsSelection()->SetInvertSelect(true);
  C()->FocusRecordByIndex(1, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    nameStyle->SetColor(clAqua);
    Name->Styles()->SetContent(nullptr);
    Name->Styles()->SetOnGetContentStyle(nullptr);
    View->Styles()->SetContentOdd(nullptr);
    View->Styles()->SetContentEven(nullptr);
    View->Styles()->SetOnGetContentStyle(nullptr);
    Relayout();
    c.Set();
    Relayout();
    std::string seen;
    for (int row = 0; row < 6; ++row) {
      if (row > 0) seen += ' ';
      seen += drawn(row, Name);
      seen += drawn(row, City);
    }
    EXPECT_EQ(seen, c.Expected);
  }
  // The handlers end with the test; the view's last layout must not call them.
  Name->Styles()->SetOnGetContentStyle(nullptr);
  View->Styles()->SetOnGetContentStyle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The navigator's buttons through the table controller

TEST_F(CellParamsTest, NavigatorPagesByTheLaidOutRecordsAndTheSelectionFollows) {
  {
    TcxDataControllerUpdate update(Data());
    for (int i = 0; i < 24; ++i) Data()->SetValue(Data()->AppendRecord(), 0, Variant(i));
  }
  Pump();
  View->OptionsSelection()->SetMultiSelect(true);
  TcxNavigatorControlButtons* buttons = View->NavigatorButtons();
  buttons->First()->Click();
  const int page =
      View->ViewInfo()
          ? static_cast<TcxCustomGridTableViewInfo*>(View->ViewInfo())->VisibleRecordCount()
          : 0;
  ASSERT_GT(page, 1);
  ASSERT_LT(page, Data()->GetRowCount() / 2);
  Data()->ChangeRowSelection(5, true); // a selection the moves replace
  struct Step {
    const char* Name;
    TcxNavigatorButton* Button;
    int Focused, Top;
  };
  const Step steps[] = {
      {"next page: the last shown record", buttons->NextPage(), page - 1, 0},
      // The table view pages by all but one of its rows: the last row stays in view on top.
      {"next page again: a page further", buttons->NextPage(), 2 * page - 2, page - 1},
      {"prior: one up, no scrolling", buttons->Prior(), 2 * page - 3, page - 1},
      {"prior page: the top record", buttons->PriorPage(), page - 1, page - 1},
      {"prior page again: a page up", buttons->PriorPage(), 0, 0},
      {"last: scrolled into view", buttons->Last(), Data()->GetRowCount() - 1,
       Data()->GetRowCount() - page},
      {"next at the end stays", buttons->Next(), Data()->GetRowCount() - 1,
       Data()->GetRowCount() - page},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Button->Click();
    Pump();
    EXPECT_EQ(C()->FocusedRowIndex(), step.Focused);
    EXPECT_EQ(C()->TopRecordIndex(), step.Top);
    // Only the new focused record stays selected.
    ASSERT_EQ(Data()->GetSelectedCount(), 1);
    EXPECT_EQ(Data()->GetSelectedRowIndex(0), step.Focused);
  }
}

TEST_F(CellParamsTest, NavigatorEditOpensTheEditorAndPostWritesItsValue) {
  C()->FocusRecordByIndex(2, false);
  City->SetFocused(true);
  Pump();
  View->NavigatorButtons()->Edit()->Click();
  Pump();
  TcxCustomEdit* edit = C()->EditingController()->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(C()->EditingController()->EditingItem(), City);
  // Typed into the editor, which selected its whole text first.
  for (char ch : std::string("Sinop")) SendMessage(GetFocus(), WM_CHAR, WPARAM(Byte(ch)), 0);
  Pump();
  EXPECT_TRUE(Data()->GetEditState().Contains(dceEdit));
  View->NavigatorButtons()->Post()->Click();
  Pump();
  EXPECT_FALSE(Data()->GetEditState().Contains(dceEdit));
  EXPECT_EQ(VarToStr(Data()->GetValue(Data()->GetRowInfo(2).RecordIndex, City->Index())), "Sinop");
}

// ---------------------------------------------------------------------------------------------
// Clicks, hints and the search match

using TCellClickHandler = TLambdaEvent<void(TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*,
                                            TMouseButton, TShiftState, bool&)>;

TEST_F(CellParamsTest, AClickFiresOnCellClickWithTheCellAndAHandledClickOpensNoEditor) {
  std::vector<std::string> clicks;
  bool handle = false;
  TCellClickHandler onClick([&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell,
                                TMouseButton AButton, TShiftState, bool& AHandled) {
    clicks.push_back(std::to_string(ACell->GridRecord()->Index()) + " " +
                     ACell->Item()->Caption().c_str() + (AButton == mbLeft ? " left" : " other"));
    AHandled = handle;
  });
  View->SetOnCellClick(onClick.Event());
  View->OptionsBehavior()->SetImmediateEditor(true);
  ClickAt(Centre(3, City));
  EXPECT_EQ(clicks, std::vector<std::string>{"3 City left"});
  EXPECT_EQ(C()->FocusedRowIndex(), 3);
  EXPECT_EQ(C()->FocusedItem(), City);
  // Not handled: the click on the focused cell opened the editor as usual.
  EXPECT_NE(C()->EditingController()->Edit(), nullptr);
  C()->EditingController()->HideEdit(false);
  Pump();

  handle = true;
  ClickAt(Centre(4, Name));
  EXPECT_EQ(clicks.back(), "4 Name left");
  EXPECT_EQ(C()->FocusedRowIndex(), 4); // the mouse down focused it before the click
  EXPECT_EQ(C()->EditingController()->Edit(), nullptr);
}

TEST_F(CellParamsTest, AClippedTextShowsItsHintWhichGoesWhenTheMouseLeaves) {
  View->OptionsBehavior()->SetCellHints(true);
  Data()->SetValue(Data()->GetRowInfo(2).RecordIndex, City->Index(),
                   Variant(AnsiString("a city name far too long for its column")));
  Pump();
  Relayout();
  TcxCustomGridController* c = View->Controller();
  struct Step {
    const char* Name;
    int Row;
    TcxGridColumn* Column;
    const char* Hint; // nullptr: none shown
  };
  const Step steps[] = {
      {"a short text: no hint", 1, City, nullptr},
      {"the clipped text: its whole text", 2, City, "a city name far too long for its column"},
      {"back to a short text", 3, Name, nullptr},
      {"clipped again", 2, City, "a city name far too long for its column"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    Mouse(TInjectMouse::Move, Centre(step.Row, step.Column));
    if (!step.Hint) {
      EXPECT_EQ(c->HintWindow(), nullptr);
      continue;
    }
    ASSERT_NE(c->HintWindow(), nullptr);
    EXPECT_EQ(c->HintWindow()->Caption(), step.Hint);
  }
  // Off the grid: the mouse-leave tracking hides the hint on its next tick.
  const TPoint outside = Form->ClientToScreen(TPoint(330, 240));
  InjectMouse(outside.X, outside.Y, TInjectMouse::Move);
  Pump();
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(c->HintWindow(), nullptr);

  View->OptionsBehavior()->SetCellHints(false);
  Mouse(TInjectMouse::Move, Centre(2, City));
  EXPECT_EQ(c->HintWindow(), nullptr);
}

TEST_F(CellParamsTest, TheSearchMatchIsTheTypedPrefixOfTheSearchedCellOnly) {
  View->OptionsBehavior()->SetIncSearch(true);
  View->OptionsSelection()->SetCellSelect(false); // the search runs on the first visible item
  {
    TcxDataControllerUpdate update(Data());
    const char* names[] = {"ada", "adana", "bolu", "bursa", "burdur", "adiyaman"};
    for (int r = 0; r < 6; ++r) Data()->SetValue(r, 0, Variant(AnsiString(names[r])));
  }
  C()->FocusRecordByIndex(0, false);
  Pump();
  struct Case {
    const char* Typed;
    int Focused;   // the row the search focused
    int MatchName; // characters matched in that row's Name cell
  };
  const Case cases[] = {
      {"b", 2, 1}, {"bu", 3, 2}, {"bur", 3, 3}, {"burd", 4, 4}, {"burdu", 4, 5},
  };
  TcxViewStyleParams searchColours;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    C()->SetIncSearchingText(c.Typed);
    Pump(); // the search change recalculates the focused record's cells
    ASSERT_EQ(C()->FocusedRowIndex(), c.Focused);
    TcxGridTableDataCellViewInfo* match = Cell(c.Focused, Name);
    EXPECT_EQ(match->IncSearchLength(), c.MatchName);
    auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(match->EditViewInfo());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->SelStart, 0);
    EXPECT_EQ(text->SelLength, c.MatchName);
    match->GetIncSearchParams(searchColours);
    EXPECT_EQ(text->SelBackgroundColor, searchColours.Color);
    // The other item of the focused record and the same item of other records match nothing.
    EXPECT_EQ(Cell(c.Focused, City)->IncSearchLength(), 0);
    EXPECT_EQ(Cell(1, Name)->IncSearchLength(), 0);
    auto* other = dynamic_cast<TcxCustomTextEditViewInfo*>(Cell(1, Name)->EditViewInfo());
    EXPECT_EQ(other->SelLength, 0);
  }
  // The IncSearch style's colours; without one the highlight colours.
  EXPECT_EQ(searchColours.Color, clHighlight);
  View->Styles()->SetIncSearch(Colour(clYellow));
  Cell(4, Name)->GetIncSearchParams(searchColours);
  EXPECT_EQ(searchColours.Color, clYellow);
  // Cancelled: nothing is highlighted any more.
  C()->CancelIncSearching();
  Pump();
  EXPECT_EQ(Cell(4, Name)->IncSearchLength(), 0);
}

TEST_F(CellParamsTest, ACheckBoxCellTurnsHotUnderTheMouseAndBackWhenItLeaves) {
  TcxGridColumn* done = View->CreateColumn();
  done->SetCaption("Done");
  done->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxBooleanValueType>());
  done->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
  done->SetWidth(60);
  Data()->SetValue(Data()->GetRowInfo(2).RecordIndex, done->Index(), Variant(true));
  Pump();
  Relayout();
  auto look = [&]() {
    auto* info = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Cell(2, done)->EditViewInfo());
    return info ? info->CheckBoxViewState : -1;
  };
  ASSERT_EQ(look(), cbvsNormal);
  const TRect box =
      dynamic_cast<TcxCustomCheckBoxViewInfo*>(Cell(2, done)->EditViewInfo())->CheckBoxRect;
  Mouse(TInjectMouse::Move, TPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
  EXPECT_EQ(look(), cbvsHot);
  EXPECT_EQ(Cell(2, done)->State, gcsHot);
  // Over a text cell of another row: the check box is left, its hot look goes.
  Mouse(TInjectMouse::Move, Centre(4, Name));
  Clock.Advance(20);
  Pump();
  EXPECT_EQ(look(), cbvsNormal);
}

// ---------------------------------------------------------------------------------------------
// Dragging

TEST_F(CellParamsTest, ADragRestingOnACollapsedGroupsButtonExpandsItAfterTheWait) {
  {
    TcxDataControllerUpdate update(Data());
    for (int r = 0; r < 6; ++r)
      Data()->SetValue(r, City->Index(), Variant(AnsiString(r < 3 ? "Adana" : "Bursa")));
  }
  City->SetGroupIndex(0);
  Pump();
  Relayout();
  TcxCustomGridRecord* first = Record(0);
  ASSERT_TRUE(first->GetExpandable());
  ASSERT_FALSE(first->GetExpanded());
  const TRect button = first->ViewInfo()->ExpandButtonBounds;
  ASSERT_FALSE(button.IsEmpty());
  const TPoint onButton((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);

  // What a drag would open: the record of an expand button, nothing over a plain row part.
  std::unique_ptr<TcxCustomGridDragOpenInfo> info =
      C()->GetDragOpenInfo(View->ViewInfo()->GetHitTestAt(onButton.X, onButton.Y));
  ASSERT_NE(info, nullptr);
  const TPoint rowMiddle(first->ViewInfo()->Bounds.Right - 5, onButton.Y);
  EXPECT_EQ(C()->GetDragOpenInfo(View->ViewInfo()->GetHitTestAt(rowMiddle.X, rowMiddle.Y)),
            nullptr);
  EXPECT_TRUE(info->SameAs(TcxGridDragOpenInfoExpand(View, 0)));
  EXPECT_FALSE(info->SameAs(TcxGridDragOpenInfoExpand(View, 1)));

  const int wait = Grid->DragOpeningWaitTime();
  bool accept = true;
  // Resting over the button, then leaving before the wait ends: nothing opens.
  C()->DragOver(nullptr, onButton.X, onButton.Y, dsDragMove, accept);
  Clock.Advance(UInt64(wait) - 1);
  Pump();
  C()->DragOver(nullptr, onButton.X, onButton.Y, dsDragLeave, accept);
  Clock.Advance(UInt64(wait) + 1);
  Pump();
  EXPECT_FALSE(first->GetExpanded());
  // Moving on the same button keeps the wait; the full wait expands the record.
  C()->DragOver(nullptr, onButton.X, onButton.Y, dsDragMove, accept);
  Clock.Advance(UInt64(wait) / 2);
  Pump();
  C()->DragOver(nullptr, onButton.X + 1, onButton.Y, dsDragMove, accept);
  Clock.Advance(UInt64(wait) / 2 + 1);
  Pump();
  EXPECT_TRUE(Record(0)->GetExpanded());
  // With DragOpening off a resting drag opens nothing.
  View->OptionsBehavior()->SetDragOpening(false);
  Relayout();
  TcxCustomGridRecord* last = Record(View->ViewData()->GetRecordCount() - 1);
  ASSERT_TRUE(last->GetExpandable());
  const TRect lastButton = last->ViewInfo()->ExpandButtonBounds;
  C()->DragOver(nullptr, (lastButton.Left + lastButton.Right) / 2,
                (lastButton.Top + lastButton.Bottom) / 2, dsDragMove, accept);
  Clock.Advance(UInt64(wait) + 1);
  Pump();
  EXPECT_FALSE(last->GetExpanded());
}

TEST_F(CellParamsTest, DragsStartOverRecordsWithTheCursorForOneOrSeveralRecords) {
  Relayout();
  const TPoint onCell = Centre(1, Name);
  EXPECT_TRUE(C()->CanDrag(onCell.X, onCell.Y));
  // The column header is no record.
  TcxGridTableViewInfo* layout = static_cast<TcxGridTableViewInfo*>(View->ViewInfo());
  const TRect header = layout->HeaderViewInfo()->Bounds;
  EXPECT_FALSE(C()->CanDrag(header.Left + 5, (header.Top + header.Bottom) / 2));

  struct Case {
    const char* Name;
    std::vector<int> Selected;
    TCursor Cursor;
  };
  const Case cases[] = {
      {"the focused record", {}, TCursor(crcxDrag)},
      {"one selected record", {2}, TCursor(crcxDrag)},
      {"two selected records", {2, 4}, TCursor(crcxMultiDrag)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsSelection()->SetMultiSelect(!c.Selected.empty());
    Data()->ClearSelection();
    for (int row : c.Selected) Data()->ChangeRowSelection(row, true);
    TDragObject* dragObject = nullptr;
    C()->StartDrag(dragObject);
    EXPECT_EQ(View->GetSite()->DragCursor(), c.Cursor);
    EXPECT_EQ(Grid->DragCursor(), c.Cursor);
  }
}

} // namespace
