/*
 * Runs a data controller on columns held in memory and records as text what it sends out. The
 * constructor connects the controller's events to handlers that append to Trace. An update
 * notification is also counted, followed by the invariant check unless a test has switched it off,
 * and then passed to the test's own hook. The checker reads the controller through its getters and
 * compares the filtered records, sort order, groups, rows, focus and selection with one another.
 * It does nothing while the controller is locked or updating.
 */
#include "tests/grid/data/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <set>

#include "grid/data/cxVariants.h"

class TControllerTestColumn : public TObject {
public:
  AnsiString Name;
  int ID = -1; // its position when added: a column of another controller answers the same
};

TTestDataController::TTestDataController(TPersistent* AOwner) : TcxDataController(AOwner) {
  // These handlers are bound to this object. Only the first one counts notifications and runs the
  // checker; the other four just add a line to Trace.
  SetOnUpdateControl(MakeEvent<&TTestDataController::UpdateControlHandler>(this));
  SetOnSortingChanged(MakeEvent<&TTestDataController::SortingChangedHandler>(this));
  SetOnGroupingChanged(MakeEvent<&TTestDataController::GroupingChangedHandler>(this));
  SetOnDataChanged(MakeEvent<&TTestDataController::DataChangedHandler>(this));
  SetOnRecordChanged(MakeEvent<&TTestDataController::RecordChangedHandler>(this));
}

TTestDataController::~TTestDataController() = default;

// Index must be that of an added column, as it is not checked. The controller gets a plain
// pointer, and FColumns keeps the ownership.
TObject* TTestDataController::GetItem(int Index) { return FColumns[size_t(Index)].get(); }

int TTestDataController::GetItemID(TObject* Item) {
  auto* column = dynamic_cast<TControllerTestColumn*>(Item);
  // An object that is not a test column, or a null pointer, fails the cast and answers -1.
  return column ? column->ID : -1;
}

AnsiString TTestDataController::GetItemName(TObject* Item) {
  auto* column = dynamic_cast<TControllerTestColumn*>(Item);
  return column ? column->Name : AnsiString();
}

int TTestDataController::AddColumn(TcxValueTypeClass Type, const AnsiString& Name) {
  // The vector owns the columns through pointers, so when it grows the columns stay where they are
  // and the address given to AddItem remains valid. Name and ID are set before AddItem, while the
  // controller does not yet know the column.
  FColumns.push_back(std::make_unique<TControllerTestColumn>());
  // The new column is already in the list, so size() - 1 is its own position: the first unnamed
  // column is called C0.
  FColumns.back()->Name = Name.empty() ? "C" + std::to_string(FColumns.size() - 1) : Name;
  FColumns.back()->ID = int(FColumns.size() - 1);
  AddItem(FColumns.back().get());
  const int index = GetItemCount() - 1;
  ChangeValueTypeClass(index, Type);
  return index;
}

void TTestDataController::AddRows(const std::vector<std::vector<Variant>>& Rows) {
  // The update object lives until the end of the function, so all rows fall into one update.
  TcxDataControllerUpdate update(this);
  for (const auto& row : Rows) {
    const int record = AppendRecord();
    // Value i goes to item i, so a row must not have more values than there are columns.
    for (size_t i = 0; i < row.size(); ++i) SetValue(record, int(i), row[i]);
  }
}

std::vector<int> TTestDataController::RowRecords() {
  std::vector<int> records;
  for (int row = 0; row < GetRowCount(); ++row) records.push_back(GetRowInfo(row).RecordIndex);
  return records;
}

std::vector<int> TTestDataController::FilteredRecords() {
  std::vector<int> records;
  for (int i = 0; i < GetFilteredRecordCount(); ++i) records.push_back(GetFilteredRecordIndex(i));
  return records;
}

std::string DescribeUpdateInfo(TcxUpdateControlInfo* Info) {
  auto s = [](int V) { return std::to_string(V); };
  // The first cast that succeeds decides, so a class derived from another one listed here has to
  // be tested before its base. A null pointer or an unlisted class falls through to "?".
  if (auto* i = dynamic_cast<TcxDataChangedInfo*>(Info))
    return "Data(" + s(i->Kind) + "," + s(i->ItemIndex) + "," + s(i->RecordIndex) + ")";
  if (dynamic_cast<TcxLayoutChangedInfo*>(Info)) return "Layout";
  if (auto* i = dynamic_cast<TcxUpdateRecordInfo*>(Info))
    return "UpdateRecord(" + s(i->RecordIndex) + ")";
  if (auto* i = dynamic_cast<TcxFocusedRowChangedInfo*>(Info))
    return "FocusedRow(" + s(i->PrevFocusedRowIndex) + "->" + s(i->FocusedRowIndex) + ")";
  if (auto* i = dynamic_cast<TcxFocusedRecordChangedInfo*>(Info))
    return "FocusedRecord(" + s(i->PrevFocusedRecordIndex) + "->" + s(i->FocusedRecordIndex) + ")";
  if (auto* i = dynamic_cast<TcxSelectionChangedInfo*>(Info)) {
    std::string text = "Selection(";
    // Rows 1 and 3 give "Selection(1,3)", and no rows give "Selection()".
    for (int k = 0; k < i->Count(); ++k) text += (k ? "," : "") + s(i->RowIndexes(k));
    return text + ")";
  }
  if (dynamic_cast<TcxSearchChangedInfo*>(Info)) return "Search";
  if (dynamic_cast<TcxBookmarkChangedInfo*>(Info)) return "Bookmark";
  return "?";
}

void TTestDataController::UpdateControlHandler(TcxUpdateControlInfo* Info) {
  ++Notifications;
  Trace.push_back(DescribeUpdateInfo(Info));
  if (CheckAfterNotifications) CheckControllerInvariants(this);
  // The hook comes last because a test may free the controller in it; no member is used after this
  // call.
  if (OnNotification) OnNotification(Info);
}

void TTestDataController::SortingChangedHandler(TObject*) { Trace.push_back("OnSortingChanged"); }
void TTestDataController::GroupingChangedHandler(TObject*) { Trace.push_back("OnGroupingChanged"); }
void TTestDataController::DataChangedHandler(TObject*) { Trace.push_back("OnDataChanged"); }
void TTestDataController::RecordChangedHandler(TcxCustomDataController*, int RecordIndex,
                                               int ItemIndex) {
  Trace.push_back("OnRecordChanged(" + std::to_string(RecordIndex) + "," +
                  std::to_string(ItemIndex) + ")");
}

// ---------------------------------------------------------------------------------------------

namespace {
// The sort order the rules define: the grouping entries, then the sorting entries not present,
// each with its direction; ties by record index.
std::vector<TcxSortingFieldInfo> TotalSorting(TcxCustomDataControllerInfo* Info) {
  std::vector<TcxSortingFieldInfo> total;
  for (int i = 0; i < Info->GroupingFieldList->Count(); ++i)
    total.push_back(Info->GroupingFieldList->Items(i));
  // A field that is both grouped and sorted counts once, with its grouping direction. Grouping by
  // A and sorting by B, then A, gives A, B.
  for (int i = 0; i < Info->SortingFieldList->Count(); ++i)
    if (Info->GroupingFieldList->Find(Info->SortingFieldList->Items(i).Field) < 0)
      total.push_back(Info->SortingFieldList->Items(i));
  return total;
}
} // namespace

void CheckControllerInvariants(TcxCustomDataController* DC) {
  TcxCustomDataControllerInfo* info = DC->DataControllerInfo();
  // Inside a lock or an update the rows may not match the records yet, so there is nothing to
  // compare.
  if (info->LockCount > 0 || info->InUpdate()) return;
  const int recordCount = DC->GetRecordCount();
  const int listCount = DC->GetFilteredRecordCount();
  const int editing = DC->Provider()->EditingRecordIndex();

  // The filtered records: a subset, each once, each passing the filter (the editing record
  // excepted), found again by position.
  std::set<int> seen;
  TcxDataFilterCriteria* filter = DC->Filter();
  for (int p = 0; p < listCount; ++p) {
    const int record = DC->GetFilteredRecordIndex(p);
    // A failed ASSERT leaves this function, so a bad index is not passed on to the calls below.
    // The test itself goes on.
    ASSERT_TRUE(record >= 0 && record < recordCount) << "record " << record << " at " << p;
    EXPECT_TRUE(seen.insert(record).second) << "record " << record << " twice";
    EXPECT_EQ(DC->GetFilteredIndexByRecordIndex(record), p);
    if (filter->IsFiltering() && record != editing) {
      EXPECT_TRUE(filter->IsRecordPassed(record)) << "record " << record << " fails the filter";
    }
  }

  // The sort order holds between neighbours.
  if (!DC->IsGridMode()) {
    const std::vector<TcxSortingFieldInfo> total = TotalSorting(info);
    for (int p = 0; p + 1 < listCount; ++p) {
      const int a = DC->GetFilteredRecordIndex(p), b = DC->GetFilteredRecordIndex(p + 1);
      int c = 0;
      // The first entry in which the records differ decides. If none does, CompareEqualRecords
      // must, and a result of 0 fails as well: two records may never tie.
      for (const auto& entry : total)
        if ((c = DC->CompareRecordsBySortInfo(a, b, entry)) != 0) break;
      if (c == 0) c = DC->CompareEqualRecords(a, b);
      EXPECT_LT(c, 0) << "records " << a << " and " << b << " at " << p << " out of order";
    }
  }

  // Rows and records both ways; group children add up.
  const int rows = DC->GetRowCount();
  const TcxDataGroups* groups = info->DataGroups.get();
  const int levels = groups->LevelCount();
  if (groups->Count() > 0) {
    int covered = 0;
    // The groups of all levels stand in one flat list. First and Last are record positions for the
    // deepest level and indexes into this list for the others. With two levels, group 0 may span
    // groups 1 and 2, which hold positions 0 to 2 and 3 to 4. Then covered goes from 0 to 3 to 5,
    // and the children's 3 + 2 records must equal the parent's 5.
    for (int g = 0; g < groups->Count(); ++g) {
      const TcxDataGroupInfo& group = groups->Items(g);
      if (group.Level == levels - 1) {
        EXPECT_EQ(group.First, covered) << "group " << g << " does not follow its predecessor";
        covered = group.Last + 1;
      } else {
        int sum = 0, children = 0;
        // The range can also contain deeper descendants, so only groups exactly one level down are
        // counted; otherwise records would be added twice.
        for (int i = group.First; i <= group.Last && i < groups->Count(); ++i)
          if (groups->Items(i).Level == group.Level + 1) {
            ++children;
            std::vector<int> records;
            DC->Groups()->LoadRecordIndexes(records, i);
            sum += int(records.size());
          }
        std::vector<int> own;
        DC->Groups()->LoadRecordIndexes(own, g);
        EXPECT_EQ(sum, int(own.size())) << "children of group " << g;
        EXPECT_EQ(children, groups->ChildCount(g));
      }
    }
    EXPECT_EQ(covered, listCount) << "the deepest groups do not cover the records";
  } else EXPECT_EQ(rows, listCount);
  for (int row = 0; row < rows; ++row) {
    const TcxDataRowInfo r = DC->GetRowInfo(row);
    ASSERT_TRUE(r.RecordIndex >= 0 && r.RecordIndex < recordCount) << "row " << row;
    // Group rows have the levels 0 to levels - 1, and data rows have the level after those. A
    // group row's record also has a data row of its own, so the way back from record to row is
    // checked for data rows only.
    if (r.Level == levels) {
      EXPECT_EQ(DC->GetRowIndexByRecordIndex(r.RecordIndex, false), row);
    }
  }

  // Focus and selection.
  const int focused = DC->GetFocusedRowIndex();
  // -1 means that no row has the focus.
  EXPECT_TRUE(focused >= -1 && focused < rows) << "focused row " << focused << " of " << rows;
  if (focused >= 0) {
    EXPECT_EQ(DC->GetFocusedRecordIndex(), DC->GetRowInfo(focused).RecordIndex);
  }
  const TcxDataSelection* selection = info->Selection.get();
  for (int i = 0; i < selection->Count(); ++i) {
    const int row = selection->Items(i).RowIndex;
    EXPECT_TRUE(row >= -1 && row < rows) << "selected row " << row;
    if (i > 0) {
      EXPECT_LE(selection->Items(i - 1).RowIndex, row) << "selection out of order";
    }
    // Entries with row -1 may repeat, so the strict comparison applies only from row 0 on.
    if (i > 0 && row >= 0) {
      EXPECT_LT(selection->Items(i - 1).RowIndex, row) << "row twice";
    }
  }
}
