// Master-detail of the data controller: patterns and clones, the detail objects of master
// records (expansion, active relation, link objects, has-children answers), index shifts of
// clones when master records come and go, and how changes travel between master, pattern and
// clones.
//
// Sections: binding | detail objects | hierarchy walks | index maintenance and change travel

#include <functional>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataConsts.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/ScopeExit.h"

// ---------------------------------------------------------------------------------------------
// Binding

int TcxCustomDataController::GetDetailKind() {
  // With a master relation, the record index decides: -1 gives 1 (pattern), while a real master
  // record such as 3 gives 2 (clone). Without a relation only FIsPattern counts, giving 1 or 0.
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FIsPattern ? 1 : 0;
}

bool TcxCustomDataController::IsPattern() { return GetDetailKind() == 1; }

// Climbs from master to master until a controller has none, so an unbound controller is its own
// root.
TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* root = this;
  while (TcxCustomDataController* master = root->GetMasterDataController()) root = master;
  return root;
}

namespace {
// Clears its variable when the controller is destroyed meanwhile.
class TControllerWatch {
public:
  // Registers the address of the FController member itself, not of the controller, so that member
  // must stay in place as long as the watch lives.
  explicit TControllerWatch(TcxCustomDataController* AController) : FController(AController) {
    FController->AddDestroyWatch(&FController);
  }
  ~TControllerWatch() {
    // Once the variable has been cleared there is no controller left to unregister from.
    if (FController) FController->RemoveDestroyWatch(&FController);
  }
  bool Alive() const { return FController != nullptr; }
  // A copy would hold a pointer whose address was never registered: it would not be cleared on
  // destruction and would still try to unregister.
  TControllerWatch(const TControllerWatch&) = delete;
  TControllerWatch& operator=(const TControllerWatch&) = delete;

private:
  TcxCustomDataController* FController;
};

// The detail controller of the first relation for Item in Controller's list, else searched in
// the lists of its relations' detail controllers, in relation order.
TcxCustomDataController* FindPattern(TcxCustomDataController* Controller, TObject* Item,
                                     int Depth) {
  // The depth limit ends the recursion should the relations lead back to a controller already
  // visited.
  if (!Controller->HasRelations() || Depth > 64) return nullptr;
  TcxCustomDataRelationList* list = Controller->Relations();
  // A match in the controller's own list ends the search here even if its detail controller is
  // null.
  if (TcxCustomDataRelation* relation = list->FindByItem(Item))
    return relation->DetailDataController();
  for (int i = 0; i < list->Count(); ++i)
    if (TcxCustomDataController* detail = list->Items(i)->DetailDataController())
      if (detail != Controller)
        if (TcxCustomDataController* found = FindPattern(detail, Item, Depth + 1)) return found;
  return nullptr;
}
} // namespace

// The lookup goes by the relation's item because a clone's relation is a different object from the
// pattern's. The result is never null: an unbound controller, or one whose item is not found, gets
// itself back.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  TcxCustomDataController* found = FindPattern(GetRootDataController(), FMasterRelation->Item(), 0);
  return found ? found : this;
}

void TcxCustomDataController::SetMasterMode(TcxCustomDataRelation* ARelation,
                                            int AMasterRecordIndex) {
  // Unbinding a controller that is already unbound does nothing and sends no layout change.
  if (!ARelation && !FMasterRelation && AMasterRecordIndex == -1 && FMasterRecordIndex == -1)
    return;
  TcxDataControllerUpdate update(this);
  if (FMasterRelation) {
    // A pattern being rebound as a pattern, or unbound, has to be taken out of its old relation,
    // which still points to it. In the other cases the controller lets go of the data source it
    // was given.
    if (FMasterRelation->DetailDataController() == this && AMasterRecordIndex == -1)
      FMasterRelation->SetDetailDataController(nullptr);
    else SetCustomDataSource(nullptr);
    ClearDetails(); // this controller's own clones go
  }
  // Both fields are set before the calls below, because GetPatternDataController reads
  // FMasterRelation to find the item.
  FMasterRelation = ARelation;
  FMasterRecordIndex = AMasterRecordIndex;
  if (ARelation && AMasterRecordIndex == -1) {
    ARelation->SetDetailDataController(this);
    ARelation->Changed(); // the master's relation list examines its structure again
  } else if (ARelation) {
    // A relation of a clone's list has no detail controller of its own: a clone two levels
    // down takes its source from its level's pattern, found from the root.
    TcxCustomDataController* pattern = ARelation->DetailDataController();
    if (!pattern) pattern = GetPatternDataController();
    // GetPatternDataController falls back to this controller when it finds nothing, and then there
    // is no other source to take over.
    if (pattern && pattern != this) SetCustomDataSource(pattern->CustomDataSource());
  }
  LayoutChanged(2);
}

// Passes -1 as the record index, so this binds a pattern or unbinds, but never makes a clone. The
// flag comes second: with a relation in place the kind is already 1, and SetIsPattern then finds
// no change of kind to restructure for.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, bool AIsPattern) {
  TcxDataControllerUpdate update(this);
  SetMasterMode(ARelation, -1);
  SetIsPattern(AIsPattern);
}

// Compares the kind before and after, not the flag, since the flag has no effect while a master
// relation is set. An owner that is being destroyed gets no restructuring.
void TcxCustomDataController::SetIsPattern(bool Value) {
  const int kind = GetDetailKind();
  FIsPattern = Value;
  TComponent* owner = OwnerComponent();
  if (GetDetailKind() != kind && !(owner && owner->ComponentState().Contains(csDestroying)))
    Restructure();
}

// Drops only the two binding fields. Unlike SetMasterMode it leaves the relation, the data source
// and the details alone and sends no notification.
void TcxCustomDataController::DetachFromMaster() {
  FMasterRelation = nullptr;
  FMasterRecordIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Detail objects

bool TcxCustomDataController::GetDetailExpanding(int RecordIndex) {
  CheckRecordIndex(RecordIndex);
  TcxDetailObject* detail = Relations()->GetDetailObject(RecordIndex);
  return detail && detail->Expanded;
}

bool TcxCustomDataController::ChangeDetailExpanding(int RecordIndex, bool Expanded) {
  // The range is tested first because GetDetailExpanding checks the index itself. A request that
  // changes nothing returns here, before CheckBrowseMode.
  if (RecordIndex >= 0 && RecordIndex < GetRecordCount() &&
      GetDetailExpanding(RecordIndex) == Expanded)
    return false;
  CheckBrowseMode();
  // An index out of range passes the first test and must be stopped here, before the detail object
  // is looked up.
  if (RecordIndex < 0 || RecordIndex >= GetRecordCount()) return false;
  TcxDetailObject* detail = Relations()->GetDetailObject(RecordIndex);
  // CanChangeDetailExpanding comes last, so it is asked only about a real change of an existing
  // detail object.
  if (!detail || detail->Expanded == Expanded || !CanChangeDetailExpanding(RecordIndex, Expanded))
    return false;
  detail->Expanded = Expanded;
  Changed({dccDetails});
  return true;
}

int TcxCustomDataController::GetDetailActiveRelationIndex(int RecordIndex) {
  CheckRecordIndex(RecordIndex);
  if (Relations()->IsEmptyDetails()) return -1;
  TcxDetailObject* detail = Relations()->GetDetailObject(RecordIndex);
  return detail ? detail->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(int RecordIndex, int RelationIndex) {
  // An unchanged index returns before CheckBrowseMode and without a notification.
  if (GetDetailActiveRelationIndex(RecordIndex) == RelationIndex) return;
  CheckBrowseMode();
  TcxDetailObject* detail = Relations()->GetDetailObject(RecordIndex);
  if (!detail) return;
  detail->ActiveRelationIndex = RelationIndex;
  Changed({dccDetails});
}

// An existing clone answers from its real record count. Otherwise the provider is asked, and its
// answer is kept per record and relation, so showing many records does not require making a clone
// for each.
bool TcxCustomDataController::GetDetailHasChildren(int RecordIndex, int RelationIndex) {
  CheckRecordIndex(RecordIndex);
  if (HasDetailLinkObject(RecordIndex, RelationIndex)) {
    TcxCustomDataController* clone = GetDetailDataController(RecordIndex, RelationIndex);
    return clone && clone->GetRecordCount() > 0;
  }
  // The answer for a closed data set is not stored, so the provider is still asked once the set is
  // open.
  if (!IsProviderMode() && !Provider()->IsDataSetOpen()) return false;
  TcxDetailObject* detail = Relations()->GetDetailObject(RecordIndex);
  if (!detail) return true;
  TcxDetailInfoObject* info = detail->InfoObjects(RelationIndex);
  if (!info) {
    info = new TcxDetailInfoObject;
    detail->SetInfoObject(RelationIndex, info);
  }
  // The separate flag lets a stored "false" count as an answer too; testing HasChildren alone
  // would ask the provider again for each childless record.
  if (!info->HasChildrenAssigned) {
    info->HasChildren = Provider()->GetDetailHasChildren(RecordIndex, RelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

// Returns the stored link object or makes it on first request. The result can be null, for
// instance when a request arrives while this controller is already making one.
TObject* TcxCustomDataController::GetDetailLinkObject(int RecordIndex, int RelationIndex) {
  CheckRecordIndex(RecordIndex);
  TcxCustomDataRelationList* relations = Relations();
  TcxDetailObject* detail = relations->GetDetailObject(RecordIndex);
  if (!detail) return nullptr;
  if (TObject* link = detail->LinkObjects(RelationIndex)) return link;
  TObject* made = nullptr;
  // Making a link object can lead back into this method. The flag keeps such a nested call from
  // starting a second creation.
  if (!FCreatingLinkObject) {
    TcxCustomDataController* pattern = GetPatternDataController();
    FCreatingLinkObject = true;
    pattern->FCreatingLinkObject = true;
    // The pattern may be destroyed during creation, and the reset below must not write to it then.
    // The watch is declared before the scope exit, so it is still alive when the reset runs, also
    // after an exception.
    TControllerWatch patternWatch(pattern);
    TScopeExit done([this, &patternWatch, pattern] {
      FCreatingLinkObject = false;
      if (patternWatch.Alive()) pattern->FCreatingLinkObject = false;
    });
    made = CreateDetailLinkObject(relations->Items(RelationIndex), RecordIndex);
  }
  if (made) {
    // The view may have deleted or re-filled the record while it made the clone.
    if (RecordIndex < 0 || RecordIndex >= GetRecordCount() ||
        relations->FindDetailObject(RecordIndex) != detail) {
      // The new object has not been handed to any record yet, so it must be deleted here. The old
      // detail pointer was only compared, not followed, as its object may be gone.
      delete made;
      made = nullptr;
    } else detail->SetLinkObject(RelationIndex, made);
  }
  // One more attempt starts from the beginning, with a fresh detail object, and picks up a link
  // object stored in the meantime. The flag limits this to a single retry, so a lasting failure
  // ends in null instead of endless recursion.
  if (!made && !FRetryingLinkObject) {
    FRetryingLinkObject = true;
    TScopeExit done([this] { FRetryingLinkObject = false; });
    if (RecordIndex >= 0 && RecordIndex < GetRecordCount())
      made = GetDetailLinkObject(RecordIndex, RelationIndex);
  }
  return made;
}

bool TcxCustomDataController::HasDetailLinkObject(int RecordIndex, int RelationIndex) {
  return HasRelations() && Relations()->HasDetailLinkObject(RecordIndex, RelationIndex);
}

// Makes the clone if the record has none yet; callers that only want existing clones must ask
// HasDetailLinkObject first.
TcxCustomDataController* TcxCustomDataController::GetDetailDataController(int RecordIndex,
                                                                          int RelationIndex) {
  TObject* link = GetDetailLinkObject(RecordIndex, RelationIndex);
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

void TcxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  if (!FRelations || !FRelations->DetailObjectField()) return;
  bool any = false;
  {
    // The inner block ends the update before the notification below is sent.
    TcxDataControllerUpdate update(this);
    // ClearDetailObject stands left of the "or", so it runs for each record; with the operands
    // swapped, clearing would stop after the first success.
    for (int r = 0; r < GetRecordCount(); ++r) {
      // A freed clone is a change of the view even when its record was not expanded.
      any = FRelations->ClearDetailObject(r, -1) || any;
      if (TcxDetailObject* detail = FRelations->FindDetailObject(r)) {
        any = any || detail->Expanded;
        detail->Expanded = false;
      }
    }
  }
  if (any) Changed({dccDetails});
}

// ---------------------------------------------------------------------------------------------
// Hierarchy walks

namespace {
// Calls Proc for the clone of every record of Controller that has a link object of Relation.
void ForEachClone(TcxCustomDataController* Controller, int RelationIndex,
                  const std::function<void(TcxCustomDataController*)>& Proc) {
  if (!Controller->HasRelations()) return;
  TcxCustomDataRelationList* relations = Controller->Relations();
  if (!relations->DetailObjectField()) return;
  for (int r = 0; r < Controller->GetRecordCount(); ++r)
    if (TcxDetailObject* detail = relations->FindDetailObject(r)) {
      // A negative index stands for all relations: with three slots, -1 visits 0 to 2, while 1
      // visits only slot 1.
      const int first = RelationIndex < 0 ? 0 : RelationIndex;
      const int last = RelationIndex < 0 ? detail->Count() - 1 : RelationIndex;
      for (int i = first; i <= last; ++i)
        if (TObject* link = detail->LinkObjects(i))
          if (TcxCustomDataController* clone =
                  Controller->GetDetailDataControllerByLinkObject(link))
            Proc(clone);
    }
}
} // namespace

void TcxCustomDataController::ClearDetailLinkObjects(TObject* AItem) {
  // When the item belongs to this controller's own list, all its details go, not just those of
  // that relation, and there is no need to descend further. Otherwise the search continues in the
  // clones that already exist.
  if (HasRelations() && Relations()->FindByItem(AItem)) {
    ClearDetails();
    return;
  }
  ForEachClone(this, -1,
               [AItem](TcxCustomDataController* Clone) { Clone->ClearDetailLinkObjects(AItem); });
}

void TcxCustomDataController::ForEachDetailController(
    TcxCustomDataRelation* ARelation, const std::function<void(TcxCustomDataController*)>& AProc) {
  std::vector<int> path;
  for (TcxCustomDataRelation* relation = ARelation; relation && path.size() < 64;) {
    // Inserting at the front turns the climb into a path from the root down. For relation 1 of a
    // pattern that hangs on the root's relation 0, the path becomes {0, 1}.
    path.insert(path.begin(), relation->GetIndex());
    TcxCustomDataController* owner = relation->GetDataController();
    relation = owner ? owner->GetMasterRelation() : nullptr;
  }
  // Follows one path entry per level and calls AProc only at the last one. For {0, 1} it enters
  // each root clone of relation 0 and reports that clone's own clones of relation 1.
  std::function<void(TcxCustomDataController*, size_t)> walk =
      [&](TcxCustomDataController* Controller, size_t Depth) {
        ForEachClone(Controller, path[Depth], [&](TcxCustomDataController* Clone) {
          if (Depth + 1 == path.size()) AProc(Clone);
          else walk(Clone, Depth + 1);
        });
      };
  // A null relation leaves the path empty, and walk would then read an entry that does not exist.
  if (!path.empty()) walk(GetRootDataController(), 0);
}

// Reaches only clones directly below this controller; they stay alive but no longer refer to the
// relation.
void TcxCustomDataController::DetachDetailControllers(TcxCustomDataRelation* ARelation) {
  if (!ARelation) return;
  ForEachClone(this, ARelation->GetIndex(),
               [](TcxCustomDataController* Clone) { Clone->DetachFromMaster(); });
}

// ---------------------------------------------------------------------------------------------
// Index maintenance and change travel

void TcxCustomDataController::RecordInserted(int RecordIndex) {
  if (!FRelations || !FRelations->DetailObjectField()) return;
  // Expects the new record to be in place already. After an insert at 2, the former record 2 sits
  // at 3, so its clones' master index goes from 2 to 3.
  for (int r = RecordIndex + 1; r < GetRecordCount(); ++r)
    if (TcxDetailObject* detail = FRelations->FindDetailObject(r))
      for (int i = 0; i < detail->Count(); ++i)
        if (TObject* link = detail->LinkObjects(i))
          if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(link))
            ++clone->FMasterRecordIndex;
}

void TcxCustomDataController::RecordDeleted(int RecordIndex) {
  if (RecordIndex < 0) return;
  CheckEditingRecord(RecordIndex);
  if (!FRelations || !FRelations->DetailObjectField()) return;
  // Expects the record to be gone already. After deleting 2, the former record 3 sits at 2, so its
  // clones' master index goes from 3 to 2; skipping this would tie them to the wrong master
  // record.
  for (int r = RecordIndex; r < GetRecordCount(); ++r)
    if (TcxDetailObject* detail = FRelations->FindDetailObject(r))
      for (int i = 0; i < detail->Count(); ++i)
        if (TObject* link = detail->LinkObjects(i))
          if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(link))
            --clone->FMasterRecordIndex;
}

void TcxCustomDataController::AfterLoadData() {
  // Only a clone reports the load as a detail change, and it does so before DataLoaded runs.
  if (GetDetailKind() == 2) Changed({dccDetailLoaded});
  DataLoaded();
}

void TcxCustomDataController::RelationsChanged() {
  if (IsDestroying()) return;
  // A controller can be a pattern through FIsPattern alone, so the relation is tested before its
  // item is used. Clones made from the old relations are cleared from the root down, and later
  // requests make new ones.
  if (IsPattern() && FMasterRelation)
    GetRootDataController()->ClearDetailLinkObjects(FMasterRelation->Item());
  else Changed({dccData});
}
