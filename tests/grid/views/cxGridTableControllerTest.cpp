// The table controller and the editing controller on a laid-out table view of text editors:
// the generic next-index search, record moves that append, cancel or post, cell moves by Tab
// and Enter, the top record index, selection by keys and mouse, incremental search, the pull
// and drag-scroll timers on the manual clock, and the in-place editor's flows (Escape twice,
// Enter to the next cell, one editor reused, a rejected value keeping the editor), with views
// freed by their own event handlers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

// Handlers of the view's events; the freeing ones free the view that fired them.
struct TViewHandlers : TObject {
  bool Fired = false;
  void FreeOnFocusedRecordChanged(TcxCustomGridTableView* Sender, TcxCustomGridRecord*,
                                  TcxCustomGridRecord*, bool) {
    Fired = true;
    delete Sender;
  }
  void FreeOnEditValueChanged(TcxCustomGridTableView* Sender, TcxCustomGridTableItem*) {
    Fired = true;
    delete Sender;
  }
  void InitEdit(TcxCustomGridTableView*, TcxCustomGridTableItem*, TcxCustomEdit*) {}
  void GetProperties(TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&) {}
  // Refuses texts with an exclamation mark.
  void Validate(TObject*, Variant& AValue, TCaption& AError, bool& AIsError) {
    if (VarToStr(AValue).find('!') != std::string::npos) {
      AIsError = true;
      AError = "no exclamation marks";
    }
  }
};

class TableControllerTest : public GridTest {
protected:
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* City = nullptr;

  void SetUp() override {
    GridTest::SetUp();
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    View->OptionsView()->SetGroupByBox(false);
    Name = AddColumn("Name");
    City = AddColumn("City");
    AddRows(30);
    ShowForm();
    FocusSite();
  }

  TcxGridColumn* AddColumn(const char* ACaption) { return AddTextColumn(View, ACaption); }
  void AddRows(int ACount) {
    TcxDataControllerUpdate update(Data());
    for (int i = 0; i < ACount; ++i) {
      const int r = Data()->AppendRecord();
      Data()->SetValue(r, 0, Variant(AnsiString("n" + std::to_string(r))));
      Data()->SetValue(r, 1, Variant(AnsiString("c" + std::to_string(r))));
    }
  }
  void FocusSite() {
    View->GetSite()->SetFocus();
    Pump();
  }
  TcxCustomDataController* Data() { return View->DataController(); }
  TcxCustomGridTableController* C() { return View->TableController(); }
  TcxGridEditingController* E() { return C()->EditingController(); }
  TcxGridTableViewInfo* Layout() { return static_cast<TcxGridTableViewInfo*>(View->ViewInfo()); }
  // A key as the site hands it to the controller.
  Word Key(Word AKey, TShiftState AShift = {}) {
    C()->KeyDown(AKey, AShift);
    Pump();
    return AKey;
  }
  // A key and characters typed into whatever window holds the focus (the in-place editor).
  void KeyToFocus(Word AKey) {
    SendMessage(GetFocus(), WM_KEYDOWN, AKey, 0);
    Pump();
  }
  void Type(const std::string& AText) {
    for (char ch : AText) SendMessage(GetFocus(), WM_CHAR, WPARAM(Byte(ch)), 0);
    Pump();
  }
  std::string Value(int ARow, int AItem) {
    return VarToStr(Data()->GetValue(Data()->GetRowInfo(ARow).RecordIndex, AItem)).c_str();
  }
  void FocusCell(int ARow, TcxGridColumn* AColumn) {
    C()->FocusRecordByIndex(ARow, false);
    AColumn->SetFocused(true);
    Pump();
  }
};

// ---------------------------------------------------------------------------------------------
// The generic search

struct TFindCase {
  const char* Name;
  int From, Count;
  bool Forward, GoOnCycle;
  const char* Focusable; // one character per index: '.' can take the focus, 'g' (a group row) not
  int Expected;
  bool Cycled;
};

TEST(TableControllerFindNext, FindsTheNextFocusableIndexInBothDirections) {
  const TFindCase cases[] = {
      {"first from the start", -1, 4, true, false, "....", 0, false},
      {"last from the end when cycling", -1, 4, false, true, "....", 3, false},
      {"nothing backward from the end without cycling", -1, 4, false, false, "....", -1, false},
      {"next skips a group row", 0, 4, true, false, ".g..", 2, false},
      {"previous skips a group row", 3, 4, false, false, ".g..", 2, false},
      {"past the end stops without cycling", 3, 4, true, false, "....", -1, false},
      {"past the end wraps with cycling", 3, 4, true, true, "....", 0, true},
      {"wrapping skips group rows at the start", 3, 4, true, true, "gg..", 2, true},
      {"below the start wraps backward", 0, 4, false, true, "....", 3, true},
      {"a full circle without a focusable index fails", 1, 4, true, true, "g.gg", -1, true},
      {"only group rows", -1, 3, true, true, "ggg", -1, true},
      {"no indexes", -1, 0, true, true, "", -1, false},
  };
  for (const TFindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bool cycled = !c.Cycled;
    const std::string focusable = c.Focusable;
    const int found = TcxCustomGridTableController::FindNext(
        c.From, c.Count, cycled, c.GoOnCycle, c.Forward,
        [&](int I) { return focusable.at(size_t(I)) == '.'; });
    EXPECT_EQ(found, c.Expected);
    EXPECT_EQ(cycled, c.Cycled);
  }
}

// ---------------------------------------------------------------------------------------------
// Records: append at the end, an untouched new record cancelled, a modified one posted

TEST_F(TableControllerTest, MovingPastTheLastRecordAppendsAndLeavingTheNewRecordCancelsOrPosts) {
  View->OptionsData()->SetAppending(true);
  C()->FocusRecordByIndex(29, false);
  EXPECT_FALSE(C()->GoToNext(false)); // appends: the answer is False, the new record focused
  EXPECT_EQ(Data()->GetRecordCount(), 31);
  EXPECT_TRUE(Data()->GetEditState().Contains(dceInsert));
  EXPECT_EQ(C()->FocusedRowIndex(), 30);

  // Down again: the new record is untouched but at the end, so nothing is appended twice.
  EXPECT_FALSE(C()->GoToNext(false));
  EXPECT_EQ(Data()->GetRecordCount(), 31);

  // Up from the untouched new record: it is cancelled and goes.
  EXPECT_TRUE(C()->GoToPrev(false));
  EXPECT_EQ(Data()->GetRecordCount(), 30);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(C()->FocusedRowIndex(), 29);

  // A new record something was written into is posted when left.
  C()->GoToNext(false);
  ASSERT_EQ(Data()->GetRecordCount(), 31);
  Name->SetEditValue(Variant(AnsiString("fresh")));
  EXPECT_TRUE(C()->GoToPrev(false));
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Data()->GetRecordCount(), 31);
  EXPECT_EQ(VarToStr(Data()->GetValue(30, 0)), "fresh");
}

TEST_F(TableControllerTest, WithoutAppendingTheLastRecordStaysFocused) {
  C()->FocusRecordByIndex(29, false);
  EXPECT_FALSE(C()->GoToNext(false));
  EXPECT_EQ(Data()->GetRecordCount(), 30);
  EXPECT_EQ(C()->FocusedRowIndex(), 29);
  EXPECT_TRUE(C()->IsLastRecordFocused());
}

// ---------------------------------------------------------------------------------------------
// Cells: Tab and Enter

struct TTabCase {
  const char* Name;
  bool FocusCellOnCycle;
  int Row;
  int Column; // 0 Name, 1 City
  bool Backward;
  int ExpectedRow, ExpectedColumn;
};

TEST_F(TableControllerTest, TabMovesBetweenCellsAndAcrossRecordsOnlyWithFocusCellOnCycle) {
  View->OptionsBehavior()->SetFocusCellOnTab(true);
  const TTabCase cases[] = {
      {"next cell", false, 3, 0, false, 3, 1},
      {"last cell stays without cycling", false, 3, 1, false, 3, 1},
      {"last cell to the first of the next record", true, 3, 1, false, 4, 0},
      {"first cell back to the last of the previous record", true, 3, 0, true, 2, 1},
      {"first cell stays backward without cycling", false, 3, 0, true, 3, 0},
  };
  TcxGridColumn* const columns[] = {Name, City};
  for (const TTabCase& c : cases) {
    SCOPED_TRACE(c.Name);
    View->OptionsBehavior()->SetFocusCellOnCycle(c.FocusCellOnCycle);
    FocusCell(c.Row, columns[c.Column]);
    EXPECT_EQ(Key(VK_TAB, c.Backward ? TShiftState{ssShift} : TShiftState{}), 0);
    EXPECT_EQ(C()->FocusedRowIndex(), c.ExpectedRow);
    EXPECT_EQ(C()->FocusedItem(), columns[c.ExpectedColumn]);
  }
}

TEST_F(TableControllerTest, FocusingAHiddenOrUnfocusableItemIsRefused) {
  FocusCell(0, Name);
  City->Options()->SetFocusing(false);
  City->SetFocused(true);
  EXPECT_EQ(C()->FocusedItem(), Name);
  // The search for the next item skips it.
  EXPECT_FALSE(C()->FocusNextItem(0, true, false, false));
  EXPECT_EQ(C()->FocusedItem(), Name);
}

// ---------------------------------------------------------------------------------------------
// The top record index and paging

TEST_F(TableControllerTest, TheTopRecordIndexIsClampedToWhatFillsTheView) {
  const int page = Layout()->VisibleRecordCount();
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 30);
  C()->SetTopRecordIndex(-5);
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  C()->SetTopRecordIndex(1000);
  EXPECT_EQ(C()->TopRecordIndex(), 30 - page);
  EXPECT_EQ(C()->GetMaxTopRecordIndex(), 30 - page);
  // The layout follows: the first laid-out row is the top record and the last row is shown.
  EXPECT_EQ(Layout()->RowsViewInfo()->Items(0)->GridRecord()->Index(), 30 - page);
  EXPECT_EQ(Layout()->VisibleRecordCount(), page);
}

// The rows of the last page, counted from the last record without laying them out, are those
// the layout shows whole at the end, at every height of the view and whatever a plain row's
// height is made of (the last row's vertical grid line, separators between rows): one row more
// would leave the last one cut.
TEST_F(TableControllerTest, TheLastPageCountedIsWhatTheLayoutShowsWholeAtTheEnd) {
  const struct {
    const char* Name;
    TcxGridLines Lines;
    int Separator;
  } cases[] = {{"both grid lines", glBoth, 0},
               {"vertical grid lines", glVertical, 0},
               {"vertical grid lines and separators", glVertical, 2},
               {"no grid lines, separators", glNone, 3}};
  const int rows = View->TableViewData()->GetRecordCount();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    View->OptionsView()->SetGridLines(k.Lines);
    View->OptionsView()->SetRowSeparatorWidth(k.Separator);
    const int row = Layout()->RowsViewInfo()->GetRowHeightWithSeparator();
    ASSERT_GT(row, 0);
    for (int height = 150; height < 150 + 2 * row; ++height) {
      SCOPED_TRACE(height);
      Grid->SetHeight(height);
      Pump();
      const int maxTop = C()->GetMaxTopRecordIndex();
      ASSERT_GT(maxTop, 0);
      C()->SetTopRecordIndex(rows);
      Pump();
      ASSERT_EQ(C()->TopRecordIndex(), maxTop);
      EXPECT_EQ(Layout()->VisibleRecordCount(), rows - maxTop);
      C()->SetTopRecordIndexInternal(maxTop - 1);
      Pump();
      EXPECT_EQ(Layout()->VisibleRecordCount(), rows - maxTop);
      C()->SetTopRecordIndex(0);
    }
  }
}

TEST_F(TableControllerTest, PageDownFocusesTheLastVisibleRecordThenScrollsAPage) {
  const int page = Layout()->VisibleRecordCount();
  C()->FocusRecordByIndex(0, false);
  Key(VK_NEXT);
  EXPECT_EQ(C()->FocusedRowIndex(), page - 1);
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  // The table view pages by all but one of the visible rows: the last row stays in sight.
  Key(VK_NEXT);
  EXPECT_EQ(C()->TopRecordIndex(), page - 1);
  EXPECT_EQ(C()->FocusedRowIndex(), 2 * page - 2);
  Key(VK_PRIOR);
  EXPECT_EQ(C()->FocusedRowIndex(), page - 1);
}

TEST_F(TableControllerTest, FocusingARecordBelowThePageScrollsItIntoView) {
  const int page = Layout()->VisibleRecordCount();
  C()->FocusRecordByIndex(20, false);
  Pump();
  EXPECT_EQ(C()->TopRecordIndex(), 20 - page + 1);
  C()->FocusRecordByIndex(2, false);
  Pump();
  EXPECT_EQ(C()->TopRecordIndex(), 2);
}

TEST_F(TableControllerTest, InsertAndDeleteKeysCreateAndRemoveRecords) {
  View->OptionsData()->SetDeletingConfirmation(false);
  C()->FocusRecordByIndex(4, false);
  EXPECT_EQ(Key(VK_DELETE), 0);
  EXPECT_EQ(Data()->GetRecordCount(), 29);
  EXPECT_EQ(Value(4, 0), "n5");
  View->OptionsData()->SetDeleting(false);
  Key(VK_DELETE);
  EXPECT_EQ(Data()->GetRecordCount(), 29);
  Key(VK_INSERT);
  EXPECT_TRUE(Data()->GetEditState().Contains(dceInsert));
  Key(VK_ESCAPE);
  EXPECT_EQ(Data()->GetRecordCount(), 29);
}

// ---------------------------------------------------------------------------------------------
// Selection and incremental search

TEST_F(TableControllerTest, ShiftExtendsTheSelectionFromTheAnchorAndAPlainMoveSelectsOne) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->SetFocusCellOnTab(false);
  C()->FocusRecordByIndex(2, true);
  EXPECT_EQ(C()->SelectedRecordCount(), 1);
  // The focus moves three records with Shift held: the selection reaches from the anchor.
  Word key = VK_NEXT;
  C()->FocusRecordByIndex(5, false);
  C()->DoKeySelection(key, TShiftState{ssShift});
  EXPECT_EQ(C()->SelectedRecordCount(), 4);
  for (int row = 2; row <= 5; ++row) EXPECT_TRUE(Data()->IsRowSelected(row)) << row;
  C()->FocusRecordByIndex(6, false);
  key = VK_NEXT;
  C()->DoKeySelection(key, TShiftState{});
  EXPECT_EQ(C()->SelectedRecordCount(), 1);
  EXPECT_TRUE(Data()->IsRowSelected(6));
}

TEST_F(TableControllerTest, CtrlSpaceTogglesTheFocusedRecordAndIsNotSearched) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsSelection()->SetCellSelect(false);
  View->OptionsBehavior()->SetIncSearch(true);
  C()->FocusRecordByIndex(3, true);
  ASSERT_TRUE(Data()->IsRowSelected(3));
  Key(VK_SPACE, TShiftState{ssCtrl});
  EXPECT_FALSE(Data()->IsRowSelected(3));
  char ch = ' ';
  C()->KeyPress(ch);
  EXPECT_EQ(ch, 0);
  EXPECT_FALSE(C()->IsIncSearching());
  // Without the Ctrl+Space before it, a space is search text.
  ch = 'n';
  C()->KeyPress(ch);
  EXPECT_TRUE(C()->IsIncSearching());
  EXPECT_EQ(C()->IncSearchingText(), "n");
}

TEST_F(TableControllerTest, TypingSearchesBackspaceShortensAndEscapeEnds) {
  View->OptionsSelection()->SetCellSelect(false);
  View->OptionsBehavior()->SetIncSearch(true);
  C()->FocusRecordByIndex(0, false);
  for (char ch : std::string("n2")) {
    char c = ch;
    C()->KeyPress(c);
    EXPECT_EQ(c, 0);
  }
  EXPECT_EQ(C()->IncSearchingText(), "n2");
  EXPECT_EQ(Value(C()->FocusedRowIndex(), 0), "n2");
  char five = '5';
  C()->KeyPress(five);
  EXPECT_EQ(Value(C()->FocusedRowIndex(), 0), "n25");
  Key(VK_BACK);
  EXPECT_EQ(C()->IncSearchingText(), "n2");
  Key(VK_ESCAPE);
  EXPECT_FALSE(C()->IsIncSearching());
  // A Backspace while no search runs is consumed and starts none.
  char back = char(VK_BACK);
  C()->KeyPress(back);
  EXPECT_EQ(back, 0);
  EXPECT_FALSE(C()->IsIncSearching());
}

class TableMouseTest : public TableControllerTest {
protected:
  TPoint CellCentre(int ARow, TcxGridColumn* AColumn) {
    TcxCustomGridRecordViewInfo* row = Layout()->RowsViewInfo()->GetItemByRecordIndex(ARow);
    const TRect r = row->GetCellBounds(AColumn);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Input as the desktop delivers it, at a point of the site.
  void Mouse(TInjectMouse AAction, TPoint P) {
    const TPoint s = View->GetSite()->ClientToScreen(P);
    InjectMouse(s.X, s.Y, AAction);
    Pump();
  }
  void Ctrl(bool ADown) {
    InjectKey(VK_CONTROL, ADown);
    Pump();
  }
  void ClickRow(int ARow, bool ACtrl = false) {
    // Apart in time from the click before, so that no two clicks make a double click.
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    if (ACtrl) Ctrl(true);
    Mouse(TInjectMouse::Click, CellCentre(ARow, Name));
    if (ACtrl) Ctrl(false);
  }
};

TEST_F(TableMouseTest, APressOnASelectedRecordIsDecidedAtMouseUp) {
  View->OptionsSelection()->SetMultiSelect(true);
  ClickRow(1);
  ClickRow(2, true);
  ClickRow(3, true);
  ASSERT_EQ(C()->SelectedRecordCount(), 3);

  // Ctrl+press on a selected record: still selected until the button comes up.
  const TPoint p = CellCentre(2, Name);
  Ctrl(true);
  Mouse(TInjectMouse::Down, p);
  EXPECT_TRUE(Data()->IsRowSelected(2));
  EXPECT_TRUE(C()->IsMouseSelectionPending());
  Mouse(TInjectMouse::Up, p);
  Ctrl(false);
  EXPECT_FALSE(Data()->IsRowSelected(2));
  EXPECT_EQ(C()->SelectedRecordCount(), 2);
  Clock.Advance(UInt64(GetDoubleClickTime()) + 1);

  // A plain press on a selected record keeps the others until it is released on it.
  const TPoint q = CellCentre(3, Name);
  Mouse(TInjectMouse::Down, q);
  EXPECT_EQ(C()->SelectedRecordCount(), 2);
  Mouse(TInjectMouse::Up, q);
  EXPECT_EQ(C()->SelectedRecordCount(), 1);
  EXPECT_TRUE(Data()->IsRowSelected(3));
}

TEST_F(TableMouseTest, PullFocusingStepsEveryTenMillisecondsBelowTheRows) {
  View->OptionsBehavior()->SetPullFocusing(true);
  View->OptionsView()->SetFooter(true); // room below the rows inside the site
  Pump();
  const int page = Layout()->VisibleRecordCount();
  const TPoint p = CellCentre(1, Name);
  Mouse(TInjectMouse::Down, p);
  ASSERT_TRUE(C()->IsPullFocusing());
  Mouse(TInjectMouse::Move, CellCentre(3, Name));
  EXPECT_EQ(C()->FocusedRowIndex(), 3);
  const TRect rows = Layout()->RowsViewInfo()->Bounds;
  Mouse(TInjectMouse::Move, TPoint(p.X, rows.Bottom + 5));
  ASSERT_TRUE(C()->IsPullScrolling());
  const int before = C()->FocusedRowIndex();
  Clock.Advance(9);
  Pump();
  EXPECT_EQ(C()->FocusedRowIndex(), before);
  Clock.Advance(1);
  Pump();
  EXPECT_EQ(C()->FocusedRowIndex(), before + 1);
  for (int i = 0; i < page; ++i) {
    Clock.Advance(10);
    Pump();
  }
  EXPECT_EQ(C()->FocusedRowIndex(), before + 1 + page);
  EXPECT_GT(C()->TopRecordIndex(), 0);
  Mouse(TInjectMouse::Up, TPoint(p.X, rows.Bottom + 5));
  EXPECT_FALSE(C()->IsPullFocusing());
  EXPECT_FALSE(C()->IsPullScrolling());
}

TEST_F(TableMouseTest, DraggingOverTheLastRowScrollsEveryTwentyMilliseconds) {
  const TcxGridRowsViewInfo* rows = Layout()->RowsViewInfo();
  const TRect last = rows->Items(rows->Count() - 1)->Bounds;
  bool accept = true;
  C()->DragOver(nullptr, last.Left + 5, last.Top + 2, dsDragMove, accept);
  ASSERT_TRUE(C()->IsDragScrolling());
  EXPECT_EQ(C()->DragHighlightedRecord(), rows->Items(rows->Count() - 1)->GridRecord());
  Clock.Advance(19);
  Pump();
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  Clock.Advance(1);
  Pump();
  EXPECT_EQ(C()->TopRecordIndex(), 1);
  C()->DragOver(nullptr, last.Left + 5, last.Top + 2, dsDragLeave, accept);
  EXPECT_FALSE(C()->IsDragScrolling());
  EXPECT_EQ(C()->DragHighlightedRecord(), nullptr);
  Clock.Advance(40);
  Pump();
  EXPECT_EQ(C()->TopRecordIndex(), 1);
}

TEST_F(TableMouseTest, ASecondClickOnTheFocusedCellOpensTheEditorAfterTheDoubleClickTime) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  ClickRow(4);
  EXPECT_EQ(C()->FocusedRowIndex(), 4);
  EXPECT_FALSE(C()->IsEditing());
  EXPECT_FALSE(E()->IsDelayedShowEditPending()); // the first click only focused the cell
  ClickRow(4);
  ASSERT_TRUE(E()->IsDelayedShowEditPending());
  Clock.Advance(UInt64(GetDoubleClickTime()) - 1);
  Pump();
  EXPECT_FALSE(C()->IsEditing());
  Clock.Advance(1);
  Pump();
  EXPECT_TRUE(C()->IsEditing());
  EXPECT_EQ(E()->EditingItem(), Name);
}

// ---------------------------------------------------------------------------------------------
// The in-place editor

TEST_F(TableControllerTest, EscapeOnceDiscardsTheTypingAndTwiceCancelsTheRecord) {
  FocusCell(2, Name);
  Name->SetEditing(true);
  ASSERT_TRUE(C()->IsEditing());
  TcxCustomEdit* edit = E()->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(VarToStr(edit->EditValue()), "n2");
  Type("xy");
  EXPECT_TRUE(Data()->IsEditing()); // typing put the record into edit state
  KeyToFocus(VK_ESCAPE);
  EXPECT_FALSE(C()->IsEditing());
  EXPECT_TRUE(Data()->IsEditing());
  EXPECT_EQ(Value(2, 0), "n2");
  // The second Escape reaches the grid, which cancels the record's edit.
  KeyToFocus(VK_ESCAPE);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(2, 0), "n2");
}

TEST_F(TableControllerTest, EnterWithGoToNextCellOnEnterPostsAndOpensTheNextCell) {
  View->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  FocusCell(5, Name);
  Name->SetEditing(true);
  ASSERT_NE(E()->Edit(), nullptr);
  Type("zz");
  KeyToFocus(VK_RETURN);
  EXPECT_EQ(C()->FocusedItem(), City);
  EXPECT_EQ(E()->EditingItem(), City);
  ASSERT_NE(E()->Edit(), nullptr);
  EXPECT_EQ(VarToStr(E()->Edit()->EditValue()), "c5");
  // The typed value (the editor selected its whole text first) reached the record, and is
  // posted when the record is left.
  C()->GoToNext(false);
  EXPECT_FALSE(Data()->IsEditing());
  EXPECT_EQ(Value(5, 0), "zz");
}

TEST_F(TableControllerTest, AlwaysShowEditorKeepsOneEditorAcrossRecords) {
  View->OptionsBehavior()->SetAlwaysShowEditor(true);
  FocusCell(1, City);
  C()->AutoShowEdit();
  TcxCustomEdit* edit = E()->Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(VarToStr(edit->EditValue()), "c1");
  C()->GoToNext(false);
  Pump();
  EXPECT_EQ(E()->Edit(), edit);
  EXPECT_TRUE(C()->IsEditing());
  EXPECT_EQ(VarToStr(edit->EditValue()), "c2");
  // An OnInitEdit handler needs a fresh editor start for each record.
  TViewHandlers h;
  View->SetOnInitEdit(MakeEvent<&TViewHandlers::InitEdit>(&h));
  EXPECT_TRUE(E()->NeedsHideOnRecordChange());
}

// A hidden editor stays on the grid control: the next record's edit moves the same window to
// its cell. A view moved to another grid takes its editors off the old one first (the old grid,
// freed, frees its children: the view's list owns the editors).
TEST_F(TableControllerTest, TheEditorHiddenAfterAPostIsMovedToTheNextRecordNotMadeAgain) {
  FocusCell(2, Name);
  Key(VK_F2);
  TcxCustomEdit* edit = E()->Edit();
  ASSERT_NE(edit, nullptr);
  const HWND window = edit->Handle();
  const TRect first = edit->BoundsRect();
  Type("ab");
  KeyToFocus(VK_RETURN);
  EXPECT_EQ(E()->Edit(), nullptr);
  EXPECT_FALSE(edit->Visible());
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(Value(2, 0), "ab");
  Key(VK_DOWN);
  Key(VK_F2);
  ASSERT_EQ(E()->Edit(), edit);
  EXPECT_EQ(edit->Handle(), window);
  EXPECT_TRUE(edit->Visible());
  EXPECT_EQ(VarToStr(edit->EditValue()), "n3");
  EXPECT_EQ(edit->BoundsRect().Left, first.Left);
  EXPECT_GT(edit->BoundsRect().Top, first.Top);
  KeyToFocus(VK_ESCAPE);
  EXPECT_FALSE(edit->Visible());
  EXPECT_EQ(edit->Parent(), Grid);
  auto* other = new TcxGrid(Form);
  other->SetParent(Form);
  View->SetControl(other);
  EXPECT_EQ(edit->Parent(), nullptr);
  delete Grid;
  Grid = nullptr;
  Pump();
}

TEST_F(TableControllerTest, AlwaysShowEditorStartsAfreshWhenTheColumnChoosesPropertiesPerRecord) {
  View->OptionsBehavior()->SetAlwaysShowEditor(true);
  FocusCell(1, City);
  C()->AutoShowEdit();
  ASSERT_NE(E()->Edit(), nullptr);
  EXPECT_FALSE(E()->NeedsHideOnRecordChange());
  TViewHandlers h;
  City->SetOnGetProperties(MakeEvent<&TViewHandlers::GetProperties>(&h));
  EXPECT_TRUE(E()->NeedsHideOnRecordChange());
  City->SetOnGetProperties(nullptr);
  EXPECT_FALSE(E()->NeedsHideOnRecordChange());
}

TEST_F(TableControllerTest, TheDataControllersRequestToFocusAnItemStartsEditingIt) {
  FocusCell(3, Name);
  struct Case {
    int ItemIndex;
    bool Done;
  };
  const Case cases[] = {{1, true}, {-1, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ItemIndex);
    E()->HideEdit(false);
    bool done = false;
    View->FocusItemOnRequest(c.ItemIndex, done);
    EXPECT_EQ(done, c.Done);
    EXPECT_EQ(E()->EditingItem(), c.Done ? City : nullptr);
  }
}

TEST_F(TableControllerTest, APatternCopyTakesTheOptionsAndButtonsAndFocusesTheFirstItem) {
  View->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  View->OptionsData()->SetAppending(true);
  View->OptionsData()->SetDeletingConfirmation(false);
  View->NavigatorButtons()->Buttons(NBDI_REFRESH)->SetVisible(false);
  auto* copy = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  copy->AssignPattern(View);
  EXPECT_TRUE(copy->OptionsBehavior()->GoToNextCellOnEnter());
  EXPECT_TRUE(copy->OptionsData()->Appending());
  EXPECT_FALSE(copy->OptionsData()->DeletingConfirmation());
  EXPECT_FALSE(copy->NavigatorButtons()->Buttons(NBDI_REFRESH)->Visible());
  EXPECT_TRUE(copy->NavigatorButtons()->Buttons(NBDI_POST)->Visible());
  ASSERT_EQ(copy->ColumnCount(), 2);
  EXPECT_EQ(copy->TableController()->FocusedItem(), copy->Columns(0));
  delete copy;
}

TEST_F(TableControllerTest, ARejectedValueKeepsTheEditorOpenAndFocused) {
  TViewHandlers h;
  Name->Properties()->SetOnValidate(MakeEvent<&TViewHandlers::Validate>(&h));
  FocusCell(0, Name);
  Name->SetEditing(true);
  TcxCustomEdit* edit = E()->Edit();
  ASSERT_NE(edit, nullptr);
  edit->ActiveProperties()->SetOnValidate(MakeEvent<&TViewHandlers::Validate>(&h));
  EXPECT_TRUE(edit->IsFocused());
  Type("!");
  EXPECT_TRUE(edit->IsFocused());
  EXPECT_THROW(E()->HideEdit(true), Exception);
  EXPECT_TRUE(C()->IsEditing());
  EXPECT_EQ(E()->Edit(), edit);
  EXPECT_TRUE(edit->IsFocused());
  EXPECT_EQ(Value(0, 0), "n0");
}

// ---------------------------------------------------------------------------------------------
// Views freed by their own handlers

TEST_F(TableControllerTest, FreeingTheViewInOnFocusedRecordChangedStopsQuietly) {
  TViewHandlers h;
  View->SetOnFocusedRecordChanged(MakeEvent<&TViewHandlers::FreeOnFocusedRecordChanged>(&h));
  TcxCustomGridTableController* c = C();
  EXPECT_NO_THROW(c->GoToNext(false));
  EXPECT_TRUE(h.Fired);
  EXPECT_EQ(Grid->ViewCount(), 0);
  Pump();
}

TEST_F(TableControllerTest, FreeingTheViewInOnEditValueChangedStopsQuietly) {
  FocusCell(0, Name);
  Name->SetEditing(true);
  ASSERT_NE(E()->Edit(), nullptr);
  TViewHandlers h;
  View->SetOnEditValueChanged(MakeEvent<&TViewHandlers::FreeOnEditValueChanged>(&h));
  Type("q");
  KeyToFocus(VK_RETURN);
  EXPECT_TRUE(h.Fired);
  EXPECT_EQ(Grid->ViewCount(), 0);
  Pump();
}

} // namespace

namespace {

struct TDeleteCase {
  const char* Name;
  std::vector<int> Selected; // rows selected before Delete (MultiSelect on when not empty)
  TModalResult Answer;
  const char* Asked;
  int RowsLeft;
};

TEST_F(TableControllerTest, DeleteAsksForTheFocusedOrTheSelectedRecordsAndCancelKeepsThem) {
  const TDeleteCase cases[] = {
      {"the focused record, confirmed", {}, mrOk, "Delete record?", 29},
      {"the focused record, cancelled", {}, mrCancel, "Delete record?", 30},
      {"one selected record that is the focused one", {4}, mrOk, "Delete record?", 29},
      {"three selected records", {4, 6, 8}, mrOk, "Delete all selected records?", 27},
      {"three selected records, cancelled",
       {4, 6, 8},
       mrCancel,
       "Delete all selected records?",
       30},
  };
  for (const TDeleteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (Data()->GetRecordCount() < 30) AddRows(1);
    Data()->ClearSelection();
    View->OptionsSelection()->SetMultiSelect(!c.Selected.empty());
    C()->FocusRecordByIndex(4, false);
    for (int row : c.Selected) Data()->ChangeRowSelection(row, true);
    const TModalResult answer = c.Answer;
    SetDialogScript([answer](const TDialogRequest&) { return answer; });
    TakeShownDialogs();
    Key(VK_DELETE);
    SetDialogScript(nullptr);
    const std::vector<TDialogRequest> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Asked);
    EXPECT_EQ(shown[0].Caption, "Confirm");
    EXPECT_EQ(Data()->GetRecordCount(), c.RowsLeft);
  }
}

} // namespace

namespace {

struct TFocusLog : TObject {
  std::vector<std::pair<int, int>> Moves; // (previous row, focused row)
  void Changed(TcxCustomGridTableView*, TcxCustomGridRecord* APrev, TcxCustomGridRecord* AFocused,
               bool) {
    Moves.emplace_back(APrev ? APrev->Index() : -1, AFocused ? AFocused->Index() : -1);
  }
};

TEST_F(TableControllerTest, OnFocusedRecordChangedNamesTheRowsOfASortedView) {
  Name->SetSortOrder(soDescending); // rows no longer in the records' order
  Pump();
  ASSERT_NE(Data()->GetRowInfo(1).RecordIndex, 1);
  C()->FocusRecordByIndex(0, false);
  TFocusLog log;
  View->SetOnFocusedRecordChanged(MakeEvent<&TFocusLog::Changed>(&log));
  EXPECT_TRUE(C()->GoToNext(false));
  ASSERT_EQ(log.Moves.size(), 1u);
  EXPECT_EQ(log.Moves[0], std::make_pair(0, 1));
  EXPECT_EQ(C()->FocusedRecord()->GetDisplayText(0), Value(1, 0));
}

} // namespace
