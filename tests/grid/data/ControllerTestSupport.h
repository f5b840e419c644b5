#pragma once
// A data controller over columns of the test's own making, with a trace of every notification
// and event it sends, and the checker of the row structure's invariants, run after every
// notification (rows map to records both ways, group children add up, the filtered records are
// a subset in sorted order, focus and selection are in range).

#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxData.h"

class TControllerTestColumn;

class TTestDataController : public TcxDataController {
public:
  explicit TTestDataController(TPersistent* AOwner = nullptr);
  ~TTestDataController() override;

  TObject* GetItem(int Index) override;
  int GetItemID(TObject* Item) override;
  AnsiString GetItemName(TObject* Item) override;

  // Adds a column of the type; answers its item index.
  int AddColumn(TcxValueTypeClass Type, const AnsiString& Name = AnsiString());
  // Appends records of values (Null where a row is short), inside one update.
  void AddRows(const std::vector<std::vector<Variant>>& Rows);
  std::vector<int> RowRecords(); // the record of every row (group rows included)
  std::vector<int> FilteredRecords();

  std::vector<std::string> Trace;
  bool CheckAfterNotifications = true;
  int Notifications = 0;
  // Called after the trace entry of each notification (a test may free the controller here).
  std::function<void(TcxUpdateControlInfo*)> OnNotification;

private:
  void UpdateControlHandler(TcxUpdateControlInfo* Info);
  void SortingChangedHandler(TObject*);
  void GroupingChangedHandler(TObject*);
  void DataChangedHandler(TObject*);
  void RecordChangedHandler(TcxCustomDataController*, int RecordIndex, int ItemIndex);
  std::vector<std::unique_ptr<TControllerTestColumn>> FColumns;
};

// Checks the invariants with gtest assertions (non-fatal).
void CheckControllerInvariants(TcxCustomDataController* Controller);
// The trace text of a notification.
std::string DescribeUpdateInfo(TcxUpdateControlInfo* Info);
