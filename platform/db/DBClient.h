#pragma once
// TClientDataSet: an in-memory dataset. Define the columns with FieldDefs (or persistent
// fields), call CreateDataSet, then fill rows in code with Append/Post or AppendRecord. Rows and
// definitions stay across Close and Open (the data is the caller's, not a provider's);
// EmptyDataSet removes the rows. No indexes. Bookmarks are row ids that are never reused.

#include <unordered_map>

#include "platform/db/DB.h"

class TClientDataSet : public TDataSet {
  DECLARE_CLASS(TClientDataSet, TDataSet)
public:
  explicit TClientDataSet(TComponent* AOwner);
  ~TClientDataSet() override;
  // Takes the definitions from the persistent fields when FieldDefs is empty, and opens.
  void CreateDataSet();
  void EmptyDataSet(); // removes every row; the dataset stays open

protected:
  void InternalOpen() override;
  void InternalClose() override {}
  int RowCount() const override { return int(FRows.size()); }
  Variant RowValue(int Row, int Column) const override;
  Int64 RowId(int Row) const override { return FRows[size_t(Row)].Id; }
  int RowOfId(Int64 Id) const override;
  void InternalInsertRow(int Row, const std::vector<Variant>& Values) override;
  void InternalUpdateRow(int Row, const std::vector<Variant>& Values) override;
  void InternalDeleteRow(int Row) override;

private:
  struct TRow {
    Int64 Id;
    std::vector<Variant> Values;
  };
  std::vector<TRow> FRows;
  Int64 FNextId = 1;
  bool FCreated = false;
  mutable std::unordered_map<Int64, int> FIndexOfId; // rebuilt after inserts and deletes
  mutable bool FIndexValid = false;
};
