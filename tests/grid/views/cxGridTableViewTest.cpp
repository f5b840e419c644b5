// The table view's model: items and their IDs, widths, options and editor properties; the lazy
// rows of its view data with grouping and the record keys; the stored filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/foundation/cxClasses.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxStorage.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"

namespace {

// Counts the size changes it runs (a size change resets the cached sizes; a layout change does
// not).
class TCountingTableView : public TcxGridTableView {
  // Goes with IMPLEMENT_CLASS_FACTORY below; the two provide the class reference that SetUp hands
  // to CreateView.
  DECLARE_CLASS(TCountingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  // Grows by one with each ResetSizes call and is never set back, so a test compares it with a
  // value read before its own change.
  int SizeResets = 0;
  // Counts and then runs the inherited reset. Without that call the view would keep stale sizes
  // and no longer behave like the class under test.
  void ResetSizes(bool AMasterSizesKept) override {
    ++SizeResets;
    TcxGridTableView::ResetSizes(AMasterSizesKept);
  }
};
IMPLEMENT_CLASS_FACTORY(TCountingTableView, TcxGridTableView)

// A table view on the grid with a text column "Name" and an integer column "Count".
class TableViewTest : public GridTest {
protected:
  // Plain pointers to what CreateView and CreateColumn return. A test that deletes one of the
  // columns must not use its pointer afterwards.
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Name = nullptr;
  TcxGridColumn* Count = nullptr;

  // The base SetUp comes first because the lines after it use Grid. The form is not shown here:
  // tests that need events from a shown grid call ShowForm themselves.
  void SetUp() override {
    GridTest::SetUp();
    // The cast holds because the class asked for derives from TcxGridTableView.
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TCountingTableView>()));
    // The option test searches the event log for "layout TableView1", so this name is part of its
    // check. The columns get no name, which shows as an empty name among the stored children.
    View->SetName("TableView1");
    NewLevel(Grid, "Level1", View);
    Name = View->CreateColumn();
    // Name is created first and so is item 0, Count is item 1. AddRows and the checks on the
    // controller rely on these numbers.
    Name->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    Count = View->CreateColumn();
    Count->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxIntegerValueType>());
  }

  TcxCustomDataController* Data() { return View->DataController(); }

  // Adds one record per pair, text into item 0 and number into item 1. Records already there stay,
  // so a second call extends them: three rows and one more make four.
  void AddRows(const std::vector<std::pair<const char*, int>>& ARows) {
    // Lives until the function returns, so the appends and value writes all fall inside one update
    // of the controller.
    TcxDataControllerUpdate update(Data());
    for (const auto& [name, count] : ARows) {
      // The index is taken from the call and not counted from 0, since earlier records may be
      // there.
      const int r = Data()->AppendRecord();
      Data()->SetValue(r, 0, Variant(AnsiString(name)));
      Data()->SetValue(r, 1, Variant(count));
    }
  }

  // "G:<caption>" for group rows, the Name of data rows.
  std::vector<std::string> Rows() {
    // Collects the rows in the order the view data gives them, so sorting and grouping show in the
    // result. The children of a collapsed group do not appear.
    std::vector<std::string> rows;
    TcxGridViewData* data = View->ViewData();
    for (int i = 0; i < data->GetRowCount(); ++i) {
      TcxCustomGridRow* row = data->GetRow(i);
      // The cast tells the two kinds of row apart: a data row fails it and gives the text of its
      // item 0.
      if (auto* group = dynamic_cast<TcxGridGroupRow*>(row))
        rows.push_back("G:" + group->GetDisplayCaption());
      else rows.push_back(row->GetDisplayText(0));
    }
    return rows;
  }
};

// Looks at the second column, so place, visible place and ID are all 1 and cannot be mistaken for
// a plain 0.
TEST_F(TableViewTest, ANewColumnTakesItsPlaceWithTheDefaults) {
  EXPECT_EQ(View->ColumnCount(), 2);
  EXPECT_EQ(Count->Index(), 1);
  EXPECT_EQ(Count->VisibleIndex(), 1);
  EXPECT_EQ(Count->ID(), 1);
  EXPECT_TRUE(Count->Visible());
  EXPECT_EQ(Count->MinWidth(), 20);
  EXPECT_EQ(Count->Width(), 64);
  // The 64 above is a default: reading it must not mark the width as assigned.
  EXPECT_FALSE(Count->IsWidthAssigned());
  EXPECT_EQ(Count->Caption(), "");
  EXPECT_EQ(Data()->GetItemCount(), 2);
  EXPECT_EQ(Data()->GetItem(1), Count);
  // Place and ID agree here only because no column has been moved or deleted yet.
  EXPECT_EQ(Data()->GetItemID(Count), 1);
}

// Without a view the getters answer -1 or null instead of failing, while the options object exists
// from construction on.
TEST_F(TableViewTest, AColumnOutsideAViewHasItsOptionsAndNoIdentity) {
  // Has no owner, so the unique_ptr frees it at the end of the test body, while the view it has
  // joined by then still exists.
  std::unique_ptr<TcxGridColumn> column(new TcxGridColumn(nullptr));
  ASSERT_NE(column->Options(), nullptr);
  EXPECT_TRUE(column->Options()->HorzSizing());
  EXPECT_TRUE(column->CanMove());
  EXPECT_EQ(column->Index(), -1);
  EXPECT_EQ(column->GroupIndex(), -1);
  EXPECT_EQ(column->GetActualProperties(), nullptr);
  column->SetParentComponent(View); // as a stored form adds it
  // The two columns of SetUp hold places 0 and 1, so the added one gets 2.
  EXPECT_EQ(column->Index(), 2);
  EXPECT_EQ(View->Columns(2), column.get());
}

// The visible order counts shown columns only: hiding Name gives it -1 there and moves Count from
// 1 to 0.
TEST_F(TableViewTest, HidingAColumnTakesItOutOfTheVisibleOrder) {
  Name->SetVisible(false);
  EXPECT_EQ(Name->VisibleIndex(), -1);
  EXPECT_EQ(Count->VisibleIndex(), 0);
  ASSERT_EQ(View->VisibleColumnCount(), 1);
  EXPECT_EQ(View->VisibleColumns(0), Count);
  Count->SetIndex(-5); // clamped to the first place
  EXPECT_EQ(View->Columns(0), Count);
  // A hidden column keeps a place in the full order: Count moving to the front pushes Name from 0
  // to 1.
  EXPECT_EQ(Name->Index(), 1);
}

// IDs act like a counter that steps back only when its last number is freed. With 0 and 1 in use
// the third column gets 2, gives it back, and the fourth gets 2 again. Deleting Name frees 0,
// which is not the last, so the next column gets 3.
TEST_F(TableViewTest, OnlyTheLastIssuedIdIsReused) {
  TcxGridColumn* third = View->CreateColumn();
  EXPECT_EQ(third->ID(), 2);
  delete third; // the highest ID comes back
  TcxGridColumn* fourth = View->CreateColumn();
  EXPECT_EQ(fourth->ID(), 2);
  delete Name; // an earlier ID does not
  TcxGridColumn* fifth = View->CreateColumn();
  EXPECT_EQ(fifth->ID(), 3);
  // The freed ID finds nothing, while places do close up: Count moves from 1 to 0.
  EXPECT_EQ(View->FindItemByID(0), nullptr);
  EXPECT_EQ(Count->Index(), 0);
}

// The cases run in order on one column, so each starts from the width and minimum the one before
// left behind.
TEST_F(TableViewTest, WidthWritersClampAndKeepTheMinimum) {
  struct Case {
    int MinWidth, Width, WantWidth, WantMin;
  } cases[] = {
      {20, 10, 20, 20},   // below the minimum: raised to it
      {-4, 0, 0, 0},      // a negative minimum becomes 0
      {20, 150, 150, 20}, // above: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    // The minimum goes first because SetWidth clamps to the one in force: with 20 set, a width of
    // 10 becomes 20. In the other order the case would test the previous minimum.
    Count->SetMinWidth(c.MinWidth);
    Count->SetWidth(c.Width);
    EXPECT_EQ(Count->Width(), c.WantWidth);
    EXPECT_EQ(Count->MinWidth(), c.WantMin);
  }
  Count->SetMinWidth(200); // a minimum above the width raises it
  EXPECT_EQ(Count->Width(), 200);
  Count->Options()->SetHorzSizing(false); // a fixed column: the minimum is the width
  EXPECT_EQ(Count->MinWidth(), 200);
  // Far below the minimum of 200 set above, yet accepted: a column that is not sizable is not
  // clamped to it.
  Count->SetWidth(5);
  EXPECT_EQ(Count->Width(), 5);
}

// Writing the value already held must neither log an event nor mark the value as assigned.
TEST_F(TableViewTest, SameValueWritersChangeNothing) {
  ShowForm();
  // Hooked after the form is shown, so the events of the first showing stay out of the log.
  Events.Hook(Grid);
  Count->SetCaption(""); // the default caption: not assigned
  EXPECT_FALSE(Count->IsCaptionAssigned());
  Count->Options()->SetShowEditButtons(isebDefault);
  Count->Options()->SetFiltering(true);
  // Width answers the default here. Writing it back must not turn the default into an assigned
  // width.
  Count->SetWidth(Count->Width());
  EXPECT_FALSE(Count->IsWidthAssigned());
  // Lets pending work run before the log is judged; a change still waiting would otherwise go
  // unnoticed.
  Pump();
  // The message after << is evaluated only when the check fails, and then the log has a front
  // entry to show.
  EXPECT_TRUE(Events.Log.empty()) << Events.Log.front();
  Count->SetCaption("Adet");
  EXPECT_TRUE(Count->IsCaptionAssigned());
  // Drops the assigned caption, so the column answers its empty default again.
  Count->RestoreDefaults();
  EXPECT_EQ(Count->Caption(), "");
}

// Runs one table of options through the same steps: write the held value and expect no effect,
// then write a new value and expect the stored result and the right kind of change. A size change
// must raise the reset counter; a layout change must log a layout and leave the counter alone.
TEST_F(TableViewTest, OptionWritersClampAndAskForTheirKindOfChange) {
  ShowForm();
  Events.Hook(Grid);
  // SetUp made the view as the counting class, so this cast holds; it is needed to reach
  // SizeResets.
  auto* view = static_cast<TCountingTableView*>(View);
  TcxGridTableOptionsView* o = View->OptionsView();
  enum Kind { Size, Layout };
  // Value is what gets written and Stored what must be read back. They differ where the writer
  // clamps: an indicator width of -3 is held as 0, a separator width of 1 as 2. Flags,
  // enumerations and colours all pass as int so that they fit one table.
  struct Case {
    const char* Name;
    std::function<void(int)> Set;
    std::function<int()> Get;
    int Default, Value, Stored;
    Kind Change;
  } cases[] = {
      {"DataRowHeight", [&](int v) { o->SetDataRowHeight(v); }, [&] { return o->DataRowHeight(); },
       0, -5, 0, Size},
      {"DataRowHeight", [&](int v) { o->SetDataRowHeight(v); }, [&] { return o->DataRowHeight(); },
       0, 30, 30, Size},
      {"HeaderHeight", [&](int v) { o->SetHeaderHeight(v); }, [&] { return o->HeaderHeight(); }, 0,
       -1, 0, Size},
      {"IndicatorWidth", [&](int v) { o->SetIndicatorWidth(v); },
       [&] { return o->IndicatorWidth(); }, 12, -3, 0, Size},
      {"NewItemRowSeparatorWidth", [&](int v) { o->SetNewItemRowSeparatorWidth(v); },
       [&] { return o->NewItemRowSeparatorWidth(); }, 6, 1, 2, Size},
      {"RowSeparatorWidth", [&](int v) { o->SetRowSeparatorWidth(v); },
       [&] { return o->RowSeparatorWidth(); }, 0, 3, 3, Size},
      {"GroupByBox", [&](int v) { o->SetGroupByBox(v); }, [&] { return int(o->GroupByBox()); }, 1,
       0, 0, Size},
      {"Footer", [&](int v) { o->SetFooter(v); }, [&] { return int(o->Footer()); }, 0, 1, 1, Size},
      {"GridLines", [&](int v) { o->SetGridLines(TcxGridLines(v)); },
       [&] { return int(o->GridLines()); }, glBoth, glNone, glNone, Size},
      {"HeaderEndEllipsis", [&](int v) { o->SetHeaderEndEllipsis(v); },
       [&] { return int(o->HeaderEndEllipsis()); }, 0, 1, 1, Layout},
      {"GridLineColor", [&](int v) { o->SetGridLineColor(TColor(v)); },
       [&] { return int(o->GridLineColor()); }, int(clDefault), int(clRed), int(clRed), Layout},
      {"HorzSizing", [&](int v) { Count->Options()->SetHorzSizing(v); },
       [&] { return int(Count->Options()->HorzSizing()); }, 1, 0, 0, Layout},
  };
  // The cases share one view, and each leaves its value behind: the second DataRowHeight case
  // starts from the 0 of the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Runs what the previous case left pending, so that it is not charged to this one.
    Pump();
    // The value held changes nothing.
    const int held = c.Get();
    Events.Log.clear();
    // The counter only grows, so the case works with the difference from here.
    const int resets = view->SizeResets;
    c.Set(held);
    Pump();
    EXPECT_EQ(view->SizeResets, resets);
    EXPECT_TRUE(Events.Log.empty());
    c.Set(c.Value);
    EXPECT_EQ(c.Get(), c.Stored);
    Pump();
    // A clamped value can equal the held one: -5 becomes 0, and 0 was there already. Then no
    // change is due and its kind cannot be checked.
    if (c.Stored == held) continue;
    const bool laidOut =
        std::find(Events.Log.begin(), Events.Log.end(), "layout TableView1") != Events.Log.end();
    if (c.Change == Size) {
      // Asks that a reset ran at all, not how many did.
      EXPECT_GT(view->SizeResets, resets);
    } else {
      EXPECT_EQ(view->SizeResets, resets);
      EXPECT_TRUE(laidOut);
    }
  }
  // The options are stored through the view under their names.
  Variant box;
  ASSERT_TRUE(View->GetStoredPropertyValue("GroupByBox", box));
  // False because the GroupByBox case of the loop wrote 0.
  EXPECT_FALSE(box.AsBoolean());
  // The opposite direction: written by name, read through the option.
  View->SetStoredPropertyValue("NewItemRow", Variant(true));
  EXPECT_TRUE(o->NewItemRow());
}

// A repository item comes first, then the column's own properties, then the default item of the
// value type. Each step adds or removes one source, and the column's answer must follow at once.
TEST_F(TableViewTest, PropertiesResolutionOrder) {
  // Without an owner, so the test can free the item itself while the column still refers to it.
  auto repository = std::make_unique<TcxEditRepositoryItem>(nullptr);
  // Neither own properties nor a repository item: the default item of the value type.
  EXPECT_EQ(Count->GetActualProperties(), cxGridDefaultRepositoryItem(nullptr)->Properties());
  EXPECT_EQ(Count->DefaultRepositoryItem(), cxGridDefaultRepositoryItem(nullptr));
  Count->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>());
  EXPECT_EQ(Count->GetActualProperties(), Count->Properties());
  // With properties of its own the column has no default item, so null is the right answer and not
  // a failed lookup.
  EXPECT_EQ(Count->DefaultRepositoryItem(), nullptr);
  Count->SetRepositoryItem(repository.get()); // wins over the own properties
  EXPECT_EQ(Count->GetActualProperties(), repository->Properties());
  EXPECT_EQ(Count->GetRepositoryItem(), repository.get());
  // The column has to notice the freeing itself, or the next line would show a dangling pointer.
  repository.reset(); // a freed repository item is forgotten
  EXPECT_EQ(Count->RepositoryItem(), nullptr);
  EXPECT_EQ(Count->GetActualProperties(), Count->Properties());
  // Takes away the last source above the default, which brings the column back to the default item
  // before its listeners are counted.
  Count->SetPropertiesClass(nullptr);
  EXPECT_EQ(Count->GetActualProperties(), cxGridDefaultRepositoryItem(nullptr)->Properties());
  // The default item is shared, so a fixed total would depend on who else listens; only the drop
  // by one is checked.
  const int listeners = cxGridDefaultRepositoryItem(nullptr)->ListenerCount();
  delete Count; // releases the default item
  EXPECT_EQ(cxGridDefaultRepositoryItem(nullptr)->ListenerCount(), listeners - 1);
}

// A column without settings of its own edits with the default editor of its value type, and
// follows a change of the value type.
TEST_F(TableViewTest, AColumnWithoutSettingsEditsWithTheDefaultOfItsValueType) {
  // A null ValueType means that none is set, which must lead to the text editor as well.
  struct Row {
    TcxValueTypeClass ValueType;
    const char* Properties;
  };
  const Row rows[] = {
      {cxValueTypeClass<TcxStringValueType>(), "TcxTextEditProperties"},
      {cxValueTypeClass<TcxIntegerValueType>(), "TcxTextEditProperties"},
      {cxValueTypeClass<TcxBooleanValueType>(), "TcxCheckBoxProperties"},
      {nullptr, "TcxTextEditProperties"},
  };
  // All rows use one column, so each also tests the switch from the type before it: integer to
  // Boolean swaps the text editor for a check box, and Boolean to none swaps it back.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Properties);
    Count->DataBinding()->SetValueTypeClass(row.ValueType);
    // Asked from the registry directly, so the column must answer this very item and not merely
    // one of the same class.
    TcxEditRepositoryItem* item = GetValueTypeEditorRegistry()->GetItemByValueType(row.ValueType);
    EXPECT_EQ(Count->DefaultRepositoryItem(), item);
    // Stops the test on null, because the checks below call through the pointer.
    ASSERT_NE(Count->GetActualProperties(), nullptr);
    EXPECT_EQ(Count->GetActualProperties(), item->Properties());
    EXPECT_EQ(Count->GetActualProperties()->ClassName(), row.Properties);
  }
  // Own properties win over the default; dropping them brings it back.
  Count->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxBooleanValueType>());
  Count->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>());
  EXPECT_EQ(Count->GetActualProperties(), Count->Properties());
  Count->SetPropertiesClass(nullptr);
  // The loop ended without a value type, whose default is a text editor. Setting Boolean first
  // makes the check box proof that the current type decides.
  EXPECT_EQ(Count->GetActualProperties()->ClassName(), "TcxCheckBoxProperties");
}

// GetRecord makes a record object when its row is first asked for and answers the same object
// afterwards. The count is known without any object, and IsRecordMade looks without making one.
TEST_F(TableViewTest, RecordsAreMadeOnDemandAndLiveUntilTheDataChanges) {
  // Laid out in no room, the view asks for no record of its own.
  Grid->SetHeight(0);
  AddRows({{"a", 1}, {"b", 2}, {"c", 3}});
  TcxGridViewData* data = View->ViewData();
  ASSERT_EQ(data->GetRecordCount(), 3);
  EXPECT_FALSE(data->IsRecordMade(1));
  TcxCustomGridRecord* record = data->GetRecord(1);
  EXPECT_TRUE(data->IsRecordMade(1));
  // Only the requested row was made, not its neighbour.
  EXPECT_FALSE(data->IsRecordMade(0));
  EXPECT_EQ(data->GetRecord(1), record);
  EXPECT_EQ(record->GetDisplayText(0), "b");
  EXPECT_EQ(record->GetValue(1).AsInteger(), 2);
  // Nothing is sorted, grouped or filtered here, so record 1 of the data is also row 1 of the
  // view.
  EXPECT_EQ(data->GetRecordByRecordIndex(1), record);
  // From here on the variable record points to a freed object and must not be read.
  AddRows({{"d", 4}}); // the data change runs at once and frees every record
  ASSERT_EQ(data->GetRecordCount(), 4);
  EXPECT_FALSE(data->IsRecordMade(1));
  // With four rows the valid range is 0 to 3. Outside it RecordAtIndex answers null, while
  // GetRecord raises.
  EXPECT_EQ(data->RecordAtIndex(-1), nullptr);
  EXPECT_EQ(data->RecordAtIndex(4), nullptr);
  EXPECT_THROW(data->GetRecord(4), EListError);
  EXPECT_THROW(data->GetRecord(-1), EListError);
}

// Column settings are written through to the data controller, and the rows follow from there.
// Sorted by Name descending they are d, c, b, a; grouping by Count splits them into d, a for 1 and
// c, b for 2, still in that order.
TEST_F(TableViewTest, SortingAndGroupingReachTheController) {
  AddRows({{"b", 2}, {"a", 1}, {"c", 2}, {"d", 1}});
  Name->SetSortOrder(soDescending);
  EXPECT_EQ(Data()->GetItemSortOrder(0), soDescending);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"d", "c", "b", "a"}));
  Count->SetGroupIndex(0);
  EXPECT_EQ(Data()->Groups()->GetItemGroupIndex(1), 0);
  ASSERT_EQ(View->GroupedColumnCount(), 1);
  EXPECT_EQ(View->GroupedColumns(0), Count);
  // Tells what the column was before it was grouped: Count was visible then.
  EXPECT_TRUE(Count->WasVisibleBeforeGrouping());
  Count->SetCaption("Adet");
  // New groups start collapsed, so only the two group rows are listed. Their text is the column
  // caption followed by the value.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"G:Adet : 1", "G:Adet : 2"}));
  View->ViewData()->Expand(false); // one pass over the growing list
  EXPECT_EQ(Rows(), (std::vector<std::string>{"G:Adet : 1", "d", "a", "G:Adet : 2", "c", "b"}));
  // With the groups open, row 1 is d, the first child of group row 0.
  TcxCustomGridRecord* row = View->ViewData()->GetRecord(1);
  EXPECT_EQ(row->GetParentRecord(), View->ViewData()->GetRecord(0));
  EXPECT_TRUE(View->ViewData()->GetRecord(0)->GetIsParent());
  View->ViewData()->Collapse(false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"G:Adet : 1", "G:Adet : 2"}));
}

// A group row answers the plus, minus and multiply keys and the arrows by opening or closing
// itself; any other key, here A, is left alone.
TEST_F(TableViewTest, ExpandingKeysActOnGroupRowsAndSwallowTheirCharacter) {
  AddRows({{"a", 1}, {"b", 2}});
  Count->SetGroupIndex(0);
  struct Case {
    Word Key;
    bool StartExpanded, WantExpanded, Swallowed;
  } cases[] = {
      {VK_ADD, false, true, true},      {VK_SUBTRACT, true, false, true},
      {VK_MULTIPLY, false, true, true}, {VK_RIGHT, false, true, false},
      {VK_LEFT, true, false, false},    {'A', false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Key));
    // Puts every case on the same ground whatever the last one left: two collapsed groups make 2
    // records, and opening the first adds its single child for 3.
    View->ViewData()->Collapse(false);
    if (c.StartExpanded) View->ViewData()->GetRecord(0)->Expand(false);
    ASSERT_EQ(View->ViewData()->GetRecordCount(), c.StartExpanded ? 3 : 2);
    // Fetched only after the expanding above, since a row object taken earlier would be freed by
    // it.
    TcxCustomGridRecord* row = View->ViewData()->GetRecord(0);
    // A copy, because KeyDown takes the key by reference and sets it to 0 once it has used it.
    Word key = c.Key;
    row->KeyDown(key, {});
    EXPECT_EQ(key == 0, c.Key != 'A');
    // The group row is freed by expanding; the new row object answers.
    EXPECT_EQ(View->ViewData()->GetRecord(0)->GetExpanded(), c.WantExpanded);
    EXPECT_EQ(View->ViewData()->GetRecordCount(), c.WantExpanded ? 3 : 2);
  }
  // A data row has nothing to expand: the key passes on.
  View->ViewData()->Expand(false);
  Word key = VK_ADD;
  // With both groups open the rows are group 1, a, group 2, b, so row 1 is the data row a.
  View->ViewData()->GetRecord(1)->KeyDown(key, {});
  EXPECT_EQ(key, VK_ADD);
  char ch = '+';
  EXPECT_FALSE(View->ViewData()->GetRecord(1)->SwallowKeyPress(ch));
}

// The row is a record of its own, reached through NewItemRecord, and it is there only while the
// option is on. The option also reaches the controller through UseNewItemRow.
TEST_F(TableViewTest, TheNewItemRowComesAndGoesWithTheOption) {
  AddRows({{"a", 1}});
  View->OptionsView()->SetNewItemRow(true);
  // Stops on null, since the next lines call through the pointer.
  ASSERT_NE(View->ViewData()->NewItemRecord(), nullptr);
  EXPECT_TRUE(View->ViewData()->NewItemRecord()->IsNewItemRecord());
  EXPECT_TRUE(Data()->UseNewItemRow());
  EXPECT_TRUE(View->ViewData()->NewItemRecord()->GetHasCells());
  View->OptionsView()->SetNewItemRow(false);
  EXPECT_EQ(View->ViewData()->NewItemRecord(), nullptr);
}

// Each property is written under its stored name, read back and compared; then the bad cases
// follow, a value out of range and an unknown name.
TEST_F(TableViewTest, ColumnsStoreTheirLayout) {
  AddRows({{"a", 1}});
  std::vector<AnsiString> names;
  Count->GetStoredProperties(names);
  EXPECT_EQ(names, (std::vector<AnsiString>{"Index", "Visible", "Caption", "SortOrder", "SortIndex",
                                            "GroupIndex", "Width"}));
  struct Case {
    const char* Name;
    Variant Value;
  } cases[] = {{"Width", Variant(90)},      {"GroupIndex", Variant(0)},
               {"SortOrder", Variant(2)},   {"Caption", Variant(AnsiString("Adet"))},
               {"Visible", Variant(false)}, {"Index", Variant(0)}};
  // The values build up on one column. Index comes last and moves Count to place 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Count->SetStoredPropertyValue(c.Name, c.Value);
    Variant back;
    ASSERT_TRUE(Count->GetStoredPropertyValue(c.Name, back));
    // Compared as text, so the variant that comes back may be of another kind than the one
    // written.
    EXPECT_EQ(back.AsString(), c.Value.AsString());
  }
  // Asks by the current index, since the column is no longer at 1. The stored number 2 stands for
  // soDescending.
  EXPECT_EQ(Data()->GetItemSortOrder(Count->Index()), soDescending);
  // A number that is no sort order raises instead of being cast to one.
  EXPECT_THROW(Count->SetStoredPropertyValue("SortOrder", Variant(7)), EPropertyConvertError);
  Variant none;
  // An unknown name is an ordinary false, not an exception.
  EXPECT_FALSE(Count->GetStoredPropertyValue("Colour", none));
}

// Given an empty display text, AddToFilter builds one from the values and joins the elements of an
// array with semicolons. Of the counts 1, 4, 5 and 9, the range 2 to 5 passes 4 and 5, its
// negation 1 and 9, and the list 1, 9, 7 passes 1 and 9, as no record holds 7.
TEST_F(TableViewTest, AddToFilterWithoutDisplayTextNamesTheValues) {
  AddRows({{"a", 1}, {"b", 4}, {"c", 5}, {"d", 9}});
  const struct {
    TcxFilterOperatorKind Kind;
    Variant Value;
    AnsiString DisplayText;
    int Passing;
  } cases[] = {
      {foBetween, VarArrayOfPair(Variant(2), Variant(5)), "2;5", 2},
      {foNotBetween, VarArrayOfPair(Variant(2), Variant(5)), "2;5", 2},
      {foInList, VarArrayOf({Variant(1), Variant(9), Variant(7)}), "1;9;7", 2},
      {foEqual, Variant(4), "4", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DisplayText.c_str());
    // A condition left from the previous case would narrow this one's count.
    Data()->Filter()->Clear();
    TcxFilterCriteriaItem* condition = nullptr;
    // The assignment sits inside the macro: if the call raises, condition stays null and the test
    // ends here.
    ASSERT_NO_THROW(condition =
                        Count->DataBinding()->AddToFilter(nullptr, c.Kind, c.Value, "", true));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->DisplayText(), c.DisplayText);
    Data()->Filter()->SetActive(true);
    EXPECT_EQ(Data()->GetFilteredRecordCount(), c.Passing);
  }
  Data()->Filter()->Clear();
  Count->DataBinding()->AddToFilter(nullptr, foBetween, VarArrayOfPair(Variant(2), Variant(5)), "",
                                    true);
  // The caption of the whole filter words the range differently from the condition's own text,
  // which is "2;5".
  EXPECT_NE(Data()->Filter()->GetFilterCaption().find("2 and 5"), AnsiString::npos);
}

// The filter is saved as a text with a prefix, cleared, and read back from that text. After that,
// texts that cannot be read must raise and leave the restored filter in place.
TEST_F(TableViewTest, TheStoredFilterRoundTripsAndRefusesMalformedTexts) {
  AddRows({{"a", 1}, {"b", 2}});
  // Selects the filter settings for storing before "Filter" is asked for.
  View->SetStorageGroups(TcxCustomGridTableView::sgFilter);
  Name->DataBinding()->AddToFilter(nullptr, foEqual, Variant(AnsiString("a")), "", false);
  Data()->Filter()->SetActive(true);
  EXPECT_TRUE(Name->DataBinding()->IsFiltered());
  Variant stored;
  ASSERT_TRUE(View->GetStoredPropertyValue("Filter", stored));
  const AnsiString text = stored.AsString();
  // Must stop the test on a mismatch, because substr(4) below raises on a text shorter than four
  // characters.
  ASSERT_EQ(text.substr(0, 4), "Hex:");

  Data()->Filter()->Clear();
  EXPECT_FALSE(Name->DataBinding()->IsFiltered());
  AnsiString lower = "hex:" + text.substr(4); // the prefix in any case
  View->SetStoredPropertyValue("Filter", Variant(lower));
  EXPECT_TRUE(Name->DataBinding()->IsFiltered());
  // Only the record a passes, so the text carried the condition together with its value.
  EXPECT_EQ(Data()->GetFilteredRecordCount(), 1);

  // These lack the prefix wholly or in part, have another one, or carry it with contents that
  // cannot be read as a filter.
  const char* malformed[] = {"", "Hex", "Abc:0000", "0000000000", "Hex:ZZ", "Hex:0100"};
  for (const char* bad : malformed) {
    SCOPED_TRACE(bad);
    // Accepts any exception, as the texts fail at different points.
    EXPECT_ANY_THROW(View->SetStoredPropertyValue("Filter", Variant(AnsiString(bad))));
    EXPECT_TRUE(Name->DataBinding()->IsFiltered()); // left as it was
  }
  struct Case {
    const char* Name;
    const char* Text;
  } values[] = {{"FilterActive", "false"},
                {"FilterOptions", "[fcoCaseInsensitive,fcoSoftNull]"},
                {"FilterPercentWildcard", "*"}};
  for (const Case& c : values) {
    SCOPED_TRACE(c.Name);
    View->SetStoredPropertyValue(c.Name, Variant(AnsiString(c.Text)));
    Variant back;
    ASSERT_TRUE(View->GetStoredPropertyValue(c.Name, back));
    // Case is ignored, so a Boolean or a set name may come back in other letters than were
    // written.
    EXPECT_TRUE(SameText(back.AsString(), c.Text)) << back.AsString();
  }
  // "no" is not taken for false: a text that is not a Boolean raises.
  EXPECT_THROW(View->SetStoredPropertyValue("FilterActive", Variant(AnsiString("no"))),
               EPropertyConvertError);
  // Takes the column out of the filter from the column's side, without touching the controller's
  // filter directly.
  Name->DataBinding()->SetFiltered(false);
  EXPECT_FALSE(Name->DataBinding()->IsFiltered());
}

TEST_F(TableViewTest, TheViewIsRegisteredAsTable) {
  TcxRegisteredClasses& views = cxGridRegisteredViews();
  bool found = false;
  // Searches by description because the position depends on what else is registered. Should
  // "Table" occur twice, the last entry decides.
  for (int i = 0; i < views.Count(); ++i)
    if (views.Descriptions(i) == "Table") found = views.Items(i) == TcxGridTableView::StaticClass();
  EXPECT_TRUE(found);
  // This lookup goes by class name and the loop by description; both must lead to the same class.
  EXPECT_EQ(views.FindByClassName("TcxGridTableView"), TcxGridTableView::StaticClass());
}

} // namespace

namespace {

// A hit test looks its record up again by row whenever it is asked, so it stays usable after a
// data change has freed the record objects.
TEST_F(TableViewTest, RecordHitTestsFindTheirRecordAgainAfterADataChange) {
  AddRows({{"a", 1}, {"b", 2}, {"c", 3}});
  struct Case {
    TcxCustomGridHitTestClass Class;
    int Code;
    bool CanStartSelection;
  };
  // Of the three kinds only the expand button must not start a selection.
  const Case cases[] = {
      {TcxCustomGridHitTestClass::Of<TcxGridRecordHitTest>(), 101, true},
      {TcxCustomGridHitTestClass::Of<TcxGridRecordCellHitTest>(), 102, true},
      {TcxCustomGridHitTestClass::Of<TcxGridExpandButtonHitTest>(), 103, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    // The cast relies on the cell and button hit tests being kinds of record hit test.
    auto* hit = static_cast<TcxGridRecordHitTest*>(GetHitTestInstance(c.Class, TPoint{1, 2}));
    EXPECT_EQ(hit->GetHitTestCode(), c.Code);
    EXPECT_EQ(hit->CanStartSelection(), c.CanStartSelection);
    EXPECT_EQ(hit->GetGridRecord(), nullptr);
  }

  auto* hit = GetHitTestInstance<TcxGridRecordCellHitTest>(TPoint{0, 0});
  hit->SetGridRecord(View->ViewData()->GetRecord(2));
  hit->Item = Name;
  // A data change frees the record objects: the hit test answers the new one at its row.
  Data()->SetValue(0, 0, Variant(AnsiString("z")));
  Name->SetSortOrder(soAscending); // rows now b, c, z
  ASSERT_NE(hit->GetGridRecord(), nullptr);
  EXPECT_EQ(hit->GetGridRecord()->Index(), 2);
  // Row 2 showed c when it was set and shows z after the sort, which proves that the row is
  // remembered and not the record.
  EXPECT_EQ(hit->GetGridRecord()->GetDisplayText(0), "z");
  // Rows 0 and 1 remain, so the remembered row 2 leads to null and not to a neighbour.
  Data()->SetRecordCount(2); // the row is gone
  EXPECT_EQ(hit->GetGridRecord(), nullptr);

  View->OptionsView()->SetNewItemRow(true);
  hit->SetGridRecord(View->ViewData()->NewItemRecord());
  // Unlike a numbered row, the new item row is still found when no records are left.
  Data()->SetRecordCount(0);
  EXPECT_EQ(hit->GetGridRecord(), View->ViewData()->NewItemRecord());
  hit->SetGridRecord(nullptr);
  EXPECT_EQ(hit->GetGridRecord(), nullptr);
}

} // namespace

namespace {

// CreateStoredObject reads from the name where an object belongs and from the class name what to
// make. It answers null when the name leads nowhere, and then nothing may have been added.
TEST_F(TableViewTest, StoredLayoutsNameTheSummariesAndCreateThemByName) {
  TcxDataSummary* summary = Data()->Summary();
  EXPECT_EQ(View->CreateStoredObject("FooterSummaryItem0", "TcxGridTableSummaryItem"), nullptr)
      << "without the summary group nothing of the summary is stored";
  View->SetStorageGroups(TcxCustomGridTableView::sgSummary);
  struct Case {
    const char* Name;
    const char* ClassName;
    // Read before and after the call: one more when an object was made, the same when not.
    std::function<int()> Count; // of what the name adds to
    bool Made;
  };
  // Looks the group up on each call because group 0 exists only after the "SummaryGroup0" case has
  // run; calling it earlier would ask for a missing group.
  auto groupItems = [summary](int AGroup, bool ALinks) {
    auto* group = static_cast<TcxDataSummaryGroup*>(summary->SummaryGroups()->Items(AGroup));
    return ALinks ? group->Links()->Count() : group->SummaryItems()->Count();
  };
  // The order matters: the item and link cases need the group that the third case makes. The
  // number in a name is no position, as Item7 and Link3 are simply added to empty lists.
  const Case cases[] = {
      {"FooterSummaryItem0", "TcxGridTableSummaryItem",
       [&] { return summary->FooterSummaryItems()->Count(); }, true},
      {"DefaultGroupSummaryItem7", "TcxGridTableSummaryItem",
       [&] { return summary->DefaultGroupSummaryItems()->Count(); }, true},
      {"SummaryGroup0", "TcxDataSummaryGroup", [&] { return summary->SummaryGroups()->Count(); },
       true},
      {"SummaryGroup0_Item0", "TcxGridTableSummaryItem", [&] { return groupItems(0, false); },
       true},
      {"SummaryGroup0_Link3", "TcxGridTableSummaryGroupItemLink",
       [&] { return groupItems(0, true); }, true},
      {"SummaryGroup1_Link0", "TcxGridTableSummaryGroupItemLink",
       [&] { return summary->SummaryGroups()->Count(); }, false}, // no group 1
      {"SummaryGroupX_Item0", "TcxGridTableSummaryItem",
       [&] { return summary->SummaryGroups()->Count(); }, false}, // not a number
      {"Something", "TcxSomething", [&] { return View->ColumnCount(); }, false},
      {"TableView1Extra", "TcxGridColumn", [&] { return View->ColumnCount(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int before = c.Count();
    TPersistent* made = View->CreateStoredObject(c.Name, c.ClassName);
    EXPECT_EQ(made != nullptr, c.Made);
    EXPECT_EQ(c.Count(), before + (c.Made ? 1 : 0));
  }
  // The name fits no summary pattern, so the class name makes it a column, placed third and given
  // the stored name.
  EXPECT_EQ(View->Columns(2)->Name(), "TableView1Extra");
  EXPECT_NE(
      dynamic_cast<TcxGridTableSummaryGroupItemLink*>(
          static_cast<TcxDataSummaryGroup*>(summary->SummaryGroups()->Items(0))->Links()->Items(0)),
      nullptr);

  std::vector<TcxCustomGridTableView::TcxStoredChild> children;
  // Numbers are given afresh by position: what was created as DefaultGroupSummaryItem7 and
  // SummaryGroup0_Link3 is listed with 0 in both cases.
  View->GetStoredChildren(children);
  std::vector<std::string> names;
  for (const auto& child : children) names.push_back(child.Name + "/" + child.ClassName);
  // The order is columns, footer items, default group items, then each group followed by its items
  // and links, so a group is listed before what belongs to it.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "/TcxGridColumn", "/TcxGridColumn", "TableView1Extra/TcxGridColumn",
                "FooterSummaryItem0/TcxGridTableSummaryItem",
                "DefaultGroupSummaryItem0/TcxGridTableSummaryItem",
                "SummaryGroup0/TcxDataSummaryGroup", "SummaryGroup0_Item0/TcxGridTableSummaryItem",
                "SummaryGroup0_Link0/TcxGridTableSummaryGroupItemLink"}));
}

// A set is stored as its names in brackets, in a fixed order and not the order written:
// soSelectedRecords given first comes back second.
TEST_F(TableViewTest, TheSummaryOptionsAreStoredAsASetText) {
  View->SetStorageGroups(TcxCustomGridTableView::sgSummary);
  std::vector<AnsiString> names;
  View->GetStoredProperties(names);
  EXPECT_EQ(names, (std::vector<AnsiString>{"GroupByBox", "NewItemRow", "SummaryOptions"}));
  struct Case {
    const char* Text;
    const char* Back;
  } cases[] = {{"[soNullIgnore]", "[soNullIgnore]"},
               {"[soSelectedRecords,soNullIgnore]", "[soNullIgnore,soSelectedRecords]"},
               {"[]", "[]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    View->SetStoredPropertyValue("SummaryOptions", Variant(AnsiString(c.Text)));
    Variant back;
    ASSERT_TRUE(View->GetStoredPropertyValue("SummaryOptions", back));
    EXPECT_EQ(back.AsString(), c.Back);
  }
  // The last case emptied the set. Filling it again makes it visible that the refused text below
  // changes nothing.
  View->SetStoredPropertyValue("SummaryOptions", Variant(AnsiString("[soNullIgnore]")));
  // The name is a valid one, but without brackets the text is not a set.
  EXPECT_THROW(View->SetStoredPropertyValue("SummaryOptions", Variant(AnsiString("soNullIgnore"))),
               EPropertyConvertError);
  EXPECT_TRUE(Data()->Summary()->Options().Contains(soNullIgnore)); // left as it was
}

} // namespace
