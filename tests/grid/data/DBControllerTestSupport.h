#pragma once
// A dataset controller over columns of the test's own making, each bound to a dataset field by
// name, and the copying of a detail level's definition into a clone, as a grid view makes its
// detail clones.

#include <memory>
#include <vector>

#include "grid/data/cxDBData.h"

class TColumnDBController : public TcxDBDataController {
public:
  TColumnDBController() : TcxDBDataController(nullptr) {}
  TObject* GetItem(int Index) override { return FColumns[size_t(Index)].get(); }
  // Adds a column bound to the field; answers its item index.
  int AddColumn(const AnsiString& FieldName) {
    FColumns.push_back(std::make_unique<TObject>());
    AddItem(FColumns.back().get());
    const int index = GetItemCount() - 1;
    ChangeFieldName(index, FieldName);
    return index;
  }
  // Makes this controller the clone of Pattern's level for the master record: the pattern's
  // columns, keys, modes, selection kind and relations, bound to its data source.
  void CloneFrom(TColumnDBController* Pattern, TcxCustomDataRelation* Relation, int RecordIndex) {
    BeginUpdate();
    for (int i = 0; i < Pattern->GetItemCount(); ++i) AddColumn(Pattern->GetItemFieldName(i));
    SetKeyFieldNames(Pattern->KeyFieldNames());
    SetDetailKeyFieldNames(Pattern->DetailKeyFieldNames());
    SetMasterKeyFieldNames(Pattern->MasterKeyFieldNames());
    DataModeController()->Assign(Pattern->DataModeController());
    SetMultiSelect(Pattern->MultiSelect());
    if (Pattern->HasRelations()) Relations()->Assign(Pattern->Relations());
    SetDataSource(Pattern->DataSource());
    SetMasterMode(Relation, RecordIndex);
    EndUpdate();
  }

private:
  std::vector<std::unique_ptr<TObject>> FColumns;
};
