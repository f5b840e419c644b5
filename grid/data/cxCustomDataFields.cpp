// Data fields and their list, detail objects, relations and the relation list.
//
// Sections: fields | field list | detail objects | relations | relation list

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataConsts.h"

// Keeps a data controller's fields and master-detail relations, plus the per-record detail objects
// that hang on them. A field either owns a value definition in the controller's storage or borrows
// one through its reference field, and a leaving owner passes its definition on to a borrower.
// While it has relations, the relation list keeps one internal field whose values are handles to
// detail objects, with slots numbered by relation position. Fields and relations take themselves
// out of their lists when destroyed, so a list empties by deleting its last item repeatedly.
// Relation changes wait behind a lock count and are applied together when it reaches zero.
IMPLEMENT_CLASS_FACTORY(TcxCustomDataField, TObject)
IMPLEMENT_CLASS(TcxCustomDataFieldList, TObject)
IMPLEMENT_CLASS(TcxDetailInfoObject, TObject)
IMPLEMENT_CLASS(TcxDetailObject, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomDataRelation, TObject)
IMPLEMENT_CLASS(TcxCustomDataRelationList, TObject)

// ---------------------------------------------------------------------------------------------
// Fields

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AFieldList)
    : FFieldList(AFieldList) {}

TcxCustomDataField::~TcxCustomDataField() {
  // Must come before the delete: Remove may hand FValueDef to a field that references this one and
  // null it here, so that only a definition nobody took over is freed.
  if (FFieldList) FFieldList->Remove(this);
  if (!FReferenceField) delete FValueDef;
}

// Moves the definition instead of recreating it, so the storage keeps the same TcxValueDef and
// only its link changes to this field. Source's pointer is nulled because its destructor would
// otherwise delete the definition now owned here.
void TcxCustomDataField::TakeOverDefinition(TcxCustomDataField* Source) {
  FValueDef = Source->FValueDef;
  if (FValueDef) FValueDef->SetLink(this);
  FValueTypeClass = Source->FValueTypeClass;
  FTextStored = Source->FTextStored;
  FReferenceField = nullptr;
  Source->FValueDef = nullptr;
  Source->FValueTypeClass = nullptr;
}

void TcxCustomDataField::RemoveNotification(TComponent*) {}

bool TcxCustomDataField::CanModify(TcxEditValueKind) {
  TcxCustomDataController* controller = DataController();
  return ValueDef() != nullptr || (controller && controller->IsProviderMode());
}

bool TcxCustomDataField::IsUnbound() { return FInternal; }

// Rebuilds nest through FRecreateLock, and only the outermost call drops the old definition. A
// referencing field owns none, so there is nothing to delete for it.
void TcxCustomDataField::BeginDefinitionRebuild() {
  if (FRecreateLock == 0 && !FReferenceField) {
    delete FValueDef;
    FValueDef = nullptr;
  }
  ++FRecreateLock;
}

void TcxCustomDataField::EndDefinitionRebuild() {
  // Inner calls only count down. With two Begins, the first End leaves the lock at 1 and returns,
  // and the second reaches 0 and creates the definition.
  if (--FRecreateLock > 0) return;
  FRecreateLock = 0;
  // With no value type the field stays without a definition, which is how
  // AssignValueTypeClass(nullptr) removes one.
  if (FReferenceField || !FValueTypeClass) return;
  delete FValueDef;
  FValueDef = nullptr;
  TcxCustomDataController* controller = DataController();
  if (!controller) return;
  FValueDef =
      controller->DataStorage()->ValueDefs()->Add(FValueTypeClass, FInternal, this, FTextStored);
}

// Ignored while the field references another, since type and definition then come from the root.
// The type is part of what ValueDefs()->Add receives, so changing it means dropping the definition
// and adding a new one.
void TcxCustomDataField::AssignValueTypeClass(TcxValueTypeClass Value) {
  if (FReferenceField || FValueTypeClass == Value) return;
  BeginDefinitionRebuild();
  FValueTypeClass = Value;
  EndDefinitionRebuild();
}

void TcxCustomDataField::SetStoresText(bool Value) {
  if (FReferenceField || FTextStored == Value) return;
  BeginDefinitionRebuild();
  FTextStored = Value;
  EndDefinitionRebuild();
}

// Walks to the end of the reference chain; a field without a source is its own root. Chains longer
// than one step arise when A references B and B is later given source C: A then resolves through B
// to C.
const TcxCustomDataField* TcxCustomDataField::Root() const {
  const TcxCustomDataField* f = this;
  while (f->FReferenceField) f = f->FReferenceField;
  return f;
}

void TcxCustomDataField::SetSourceField(TcxCustomDataField* Field) {
  // Reducing the source to its root also prevents cycles. If A references B and B is given A as
  // source, A's root is B itself, so the check below returns and Root() can't loop forever.
  if (Field) Field = const_cast<TcxCustomDataField*>(Field->Root());
  if (Field == FReferenceField || Field == this) return;
  if (!Field) {
    FReferenceField = nullptr; // neither definition nor type until a type is set again
    FValueTypeClass = nullptr;
    FValueDef = nullptr;
    return;
  }
  // The field's own definition has to go before FReferenceField is set, because
  // AssignValueTypeClass does nothing on a referencing field.
  if (!FReferenceField) AssignValueTypeClass(nullptr);
  FReferenceField = Field;
  FValueDef = nullptr;
  FValueTypeClass = nullptr;
}

void TcxCustomDataField::SetIndex(int Index) {
  if (FFieldList) FFieldList->Move(FFieldList->IndexOf(this), Index);
}

void TcxCustomDataField::SetInternalFlag(bool Value) {
  FInternal = Value;
  if (FFieldList) FFieldList->RecountInternal();
}

// Does nothing while the provider's notifications are locked, or when the field has no list or no
// controller.
void TcxCustomDataField::Changed() {
  TcxCustomDataController* controller = DataController();
  if (controller && controller->Provider()->NotifyLockCount() == 0)
    controller->Provider()->LayoutChanged(1);
}

TcxCustomDataController* TcxCustomDataField::DataController() const {
  return FFieldList ? FFieldList->DataController() : nullptr;
}

int TcxCustomDataField::Index() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

// This and the next two getters read from the root, so a referencing field reports its source's
// definition, type and text flag and not its own members.
TcxValueDef* TcxCustomDataField::ValueDef() const { return Root()->FValueDef; }
TcxValueTypeClass TcxCustomDataField::ValueTypeClass() const { return Root()->FValueTypeClass; }
bool TcxCustomDataField::TextStored() const { return Root()->FTextStored; }

// ---------------------------------------------------------------------------------------------
// Field list

TcxCustomDataFieldList::TcxCustomDataFieldList(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

void TcxCustomDataFieldList::RemoveNotification(TComponent* AComponent) {
  // Fields may go away during the pass: the count is read again at every step.
  for (int i = 0; i < Count(); ++i) FItems[size_t(i)]->RemoveNotification(AComponent);
}

void TcxCustomDataFieldList::Add(TcxCustomDataField* Field) {
  Field->FFieldList = this;
  // Other fields go in front of the last FInternalCount entries: with five fields of which two are
  // internal, the new one lands at index 3.
  if (Field->FInternal) FItems.push_back(Field);
  else FItems.insert(FItems.begin() + (Count() - FInternalCount), Field);
  RecountInternal();
}

// Takes the field out without deleting it, and keeps its referrers working. If B and C reference A
// and A owns its definition, B, the first in list order, takes the definition over and C is
// pointed at B. A field not in this list is ignored.
void TcxCustomDataFieldList::Remove(TcxCustomDataField* Field) {
  const int index = IndexOf(Field);
  if (index < 0) return;
  FFieldDestroyed = true;
  // The controller is told while the field is still in the list and still has its definition and
  // list pointer.
  if (FDataController) FDataController->FieldRemoved(Field);
  TcxCustomDataField* heir = nullptr;
  // A field that itself references another (it was given a source after others had taken it as
  // theirs) owns no definition to hand on: its referrers reference its source instead.
  TcxCustomDataField* source = Field->FReferenceField;
  for (TcxCustomDataField* f : FItems) {
    if (f->FReferenceField != Field) continue;
    if (source) f->FReferenceField = source;
    else if (!heir) {
      f->TakeOverDefinition(Field);
      heir = f;
    } else f->FReferenceField = heir;
  }
  FItems.erase(std::find(FItems.begin(), FItems.end(), Field));
  // Without this the field's destructor would call Remove again on a list it has left.
  Field->FFieldList = nullptr;
  RecountInternal();
}

TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(TObject* Item) const {
  for (TcxCustomDataField* f : FItems)
    if (f->FItem == Item) return f;
  return nullptr;
}

void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) delete FItems.back(); // each removes itself
}

TcxCustomDataField* TcxCustomDataFieldList::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* Field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Field) return int(i);
  return -1;
}

// NewIndex is the position after the move, as the insert follows the erase: moving index 0 to 2 in
// A B C D gives B C A D. Indexes out of range leave the order alone.
void TcxCustomDataFieldList::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() ||
      CurIndex == NewIndex)
    return;
  TcxCustomDataField* f = FItems[size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, f);
}

void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = int(std::count_if(FItems.begin(), FItems.end(),
                                     [](const TcxCustomDataField* f) { return f->FInternal; }));
}

// ---------------------------------------------------------------------------------------------
// Detail objects

TcxDetailInfoObject::~TcxDetailInfoObject() { delete LinkObject; }

TcxDetailObject::~TcxDetailObject() = default;

void TcxDetailObject::ClearInfoObjects() { FInfoObjects.clear(); }

void TcxDetailObject::ClearInfoObject(int Index) {
  // Only the slot is emptied, destroying its info and link object. The slot itself stays, so the
  // infos of later relations keep their indexes.
  if (Index >= 0 && Index < Count()) FInfoObjects[size_t(Index)].reset();
}

// Only grows the slots, leaving new ones null: one slot and three relations give three slots, two
// of them null. An active index of -1 becomes 0 as soon as there is a slot, and goes back to -1
// when there is none.
void TcxDetailObject::CorrectCount(int RelationCount) {
  if (RelationCount > Count()) FInfoObjects.resize(size_t(RelationCount));
  if (FInfoObjects.empty()) ActiveRelationIndex = -1;
  else if (ActiveRelationIndex < 0) ActiveRelationIndex = 0;
}

TcxDetailInfoObject* TcxDetailObject::InfoObjects(int Index) const {
  return Index >= 0 && Index < Count() ? FInfoObjects[size_t(Index)].get() : nullptr;
}

// Takes ownership of Info and destroys the info it replaces, along with that one's link object. A
// negative index returns before Info is taken over.
void TcxDetailObject::SetInfoObject(int Index, TcxDetailInfoObject* Info) {
  if (Index < 0) return;
  if (Index >= Count()) FInfoObjects.resize(size_t(Index) + 1);
  FInfoObjects[size_t(Index)].reset(Info);
}

TObject* TcxDetailObject::LinkObjects(int Index) const {
  TcxDetailInfoObject* info = InfoObjects(Index);
  return info ? info->LinkObject : nullptr;
}

// The info owns Link from here on. A null Link frees the old object but keeps the info and its
// other state.
void TcxDetailObject::SetLinkObject(int Index, TObject* Link) {
  if (Index < 0) return;
  TcxDetailInfoObject* info = InfoObjects(Index);
  if (!info) {
    info = new TcxDetailInfoObject;
    SetInfoObject(Index, info);
  }
  // Setting the same link again must not delete it, or the info would be left pointing at a freed
  // object.
  if (info->LinkObject != Link) delete info->LinkObject;
  info->LinkObject = Link;
}

bool TcxDetailObject::IsEmpty() const {
  for (const auto& info : FInfoObjects)
    if (info && info->LinkObject) return false;
  return true;
}

// Returns whether at least one flag was actually cleared, so a caller can tell if anything
// changed.
bool TcxDetailObject::ResetHasChildren() {
  bool any = false;
  for (const auto& info : FInfoObjects)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      any = true;
    }
  return any;
}

// ---------------------------------------------------------------------------------------------
// Relations

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList)
    : FRelationList(ARelationList) {
  if (FRelationList) FRelationList->AddRelation(this);
}

TcxCustomDataRelation::~TcxCustomDataRelation() {
  if (FDetailDataController) FDetailDataController->DetachFromMaster();
  if (FRelationList) FRelationList->RemoveRelation(this);
}

// Does nothing at this level; the list's DetachDataField calls it on each relation when a field
// goes away.
void TcxCustomDataRelation::DetachDataField(TcxCustomDataField*) {}
void TcxCustomDataRelation::Assign(TcxCustomDataRelation*) {}

void TcxCustomDataRelation::Changed() {
  if (FRelationList) FRelationList->Changed();
}

TcxCustomDataController* TcxCustomDataRelation::GetDataController() const {
  return FRelationList ? FRelationList->DataController() : nullptr;
}

int TcxCustomDataRelation::GetIndex() const {
  if (!FRelationList) return -1;
  for (int i = 0; i < FRelationList->Count(); ++i)
    if (FRelationList->Items(i) == this) return i;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Relation list

TcxCustomDataRelationList::TcxCustomDataRelationList(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  ++FLockCount; // no change is applied while the list goes
  // The detail objects (and the clones they own) go first: a clone's master relation is one of
  // this list's relations, still alive while the clone is destroyed.
  TcxCustomDataField* details = FDetailObjectField;
  // With the pointer cleared first, the RemoveRelation calls made by the deletes below skip their
  // walk over the records.
  FDetailObjectField = nullptr;
  delete details;
  while (!FItems.empty()) delete FItems.back();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* Item) {
  TClassRef<TcxCustomDataRelation, TcxCustomDataRelationList> relationClass =
      FDataController->GetRelationClass();
  if (!relationClass.CanCreate())
    throw EInvalidOperation("TcxCustomDataRelationList.Add: no relation class");
  // The change is applied once the relation is bound to its item: the views told of it look
  // the relation up by its item.
  TUpdateGuard update(this);
  // The relation adds itself to the list, which owns it from then on.
  auto* relation = relationClass.Create(this).release();
  relation->FItem = Item;
  return relation;
}

void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* Source) {
  struct TUpdate {
    TcxCustomDataRelationList* List;
    explicit TUpdate(TcxCustomDataRelationList* AList) : List(AList) { List->BeginUpdate(); }
    // EndUpdate can apply the pending change and so may throw. A destructor is noexcept by
    // default, and an exception leaving it would end the program.
    ~TUpdate() noexcept(false) { List->EndUpdate(); }
  } update(this);
  // Clear takes a nested lock, so its own EndUpdate applies nothing; the outer guard applies the
  // whole replacement once.
  Clear();
  for (TcxCustomDataRelation* relation : Source->FItems) Add(relation->Item())->Assign(relation);
}

void TcxCustomDataRelationList::BeginUpdate() { ++FLockCount; }

void TcxCustomDataRelationList::EndUpdate() {
  if (FLockCount > 0) --FLockCount;
  // Called on every EndUpdate, but it returns at once while an outer lock remains.
  Changed();
}

void TcxCustomDataRelationList::Clear() {
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* Item) const {
  for (TcxCustomDataRelation* r : FItems)
    if (r->Item() == Item) return r;
  return nullptr;
}

void TcxCustomDataRelationList::AddRelation(TcxCustomDataRelation* Relation) {
  FItems.push_back(Relation);
  Changed();
}

void TcxCustomDataRelationList::RemoveRelation(TcxCustomDataRelation* Relation) {
  auto it = std::find(FItems.begin(), FItems.end(), Relation);
  if (it == FItems.end()) return;
  // The detail controllers of the relation forget it before it goes.
  const int index = int(it - FItems.begin());
  // The detail objects' slots match the relation positions from before the erase, so clones have
  // to be found and detached first.
  if (FDetailObjectField && !FDataController->IsDestroying())
    for (int r = 0; r < FDataController->DataStorage()->RecordCount(); ++r)
      if (TcxDetailObject* detail = StoredDetailObject(r))
        if (TObject* link = detail->LinkObjects(index))
          if (TcxCustomDataController* clone =
                  FDataController->GetDetailDataControllerByLinkObject(link))
            clone->DetachFromMaster();
  FItems.erase(it);
  Changed();
}

// Brings the internal field in line with the list. The first relation creates it, the loss of the
// last one deletes it, and a change in between clears the details, whose slots are numbered by the
// old positions.
void TcxCustomDataRelationList::Changed() {
  if (FLockCount > 0 || FDataController->IsDestroying()) return;
  TcxDataControllerUpdate update(FDataController);
  if (FItems.empty()) {
    delete FDetailObjectField;
    FDetailObjectField = nullptr;
  } else if (FDetailObjectField) {
    FDataController->ClearDetails();
  } else {
    FDetailObjectField = FDataController->AddInternalField();
    FDetailObjectField->AssignValueTypeClass(cxValueTypeClass<TcxObjectValueType>());
  }
  FDataController->RelationsChanged();
}

// Only looks up and never creates, unlike GetDetailObject. Gives null when there is no internal
// field or definition, when the value is null, or when the handle's object is of another class.
TcxDetailObject* TcxCustomDataRelationList::StoredDetailObject(int RecordIndex) const {
  TcxValueDef* def = FDetailObjectField ? FDetailObjectField->ValueDef() : nullptr;
  if (!def) return nullptr;
  const Variant value = FDataController->DataStorage()->GetValue(RecordIndex, def);
  if (value.IsNull()) return nullptr;
  return dynamic_cast<TcxDetailObject*>(cxObjectOfHandle(value.AsInteger()));
}

// Needs an existing internal field with a definition. The stored handle owns the object, so the
// previous one is freed before it is overwritten; a null Object stores 0.
void TcxCustomDataRelationList::StoreDetailObject(int RecordIndex,
                                                  std::unique_ptr<TcxDetailObject> Object) {
  TcxValueDef* def = FDetailObjectField->ValueDef();
  const Variant old = FDataController->DataStorage()->GetValue(RecordIndex, def);
  if (!old.IsNull() && old.AsInteger() != 0) cxFreeObjectValueHandle(old.AsInteger());
  const Integer handle = Object ? cxObjectValueHandle(std::move(Object)) : 0;
  FDataController->DataStorage()->SetValue(RecordIndex, def, handle);
}

// Creates the record's detail object on first request, so callers that only want to know whether
// one exists should use HasDetailLinkObject. When the pattern offers no details, a leftover object
// is freed and null returned.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(int RecordIndex) {
  FDataController->CheckRecordIndex(RecordIndex);
  if (!FDetailObjectField || !FDetailObjectField->ValueDef()) return nullptr;
  TcxDetailObject* detail = StoredDetailObject(RecordIndex);
  if (!IsEmptyDetails()) {
    if (!detail) {
      auto made = std::make_unique<TcxDetailObject>();
      made->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
      // The raw pointer is taken before the move, since ownership then passes to the stored
      // handle.
      detail = made.get();
      StoreDetailObject(RecordIndex, std::move(made));
    }
    detail->CorrectCount(Count());
    return detail;
  }
  if (detail) {
    // Storing null below destroys the detail object and the link objects it owns, so their clones
    // must be detached from the master while still reachable.
    for (int i = 0; i < detail->Count(); ++i)
      if (TObject* link = detail->LinkObjects(i))
        if (TcxCustomDataController* clone =
                FDataController->GetDetailDataControllerByLinkObject(link))
          clone->DetachFromMaster();
    StoreDetailObject(RecordIndex, nullptr);
  }
  return nullptr;
}

// RelationIndex -1 clears all slots. The detail object itself stays stored, and the result says
// only that it exists: true comes back even if the slot was already empty.
bool TcxCustomDataRelationList::ClearDetailObject(int RecordIndex, int RelationIndex) {
  FDataController->CheckRecordIndex(RecordIndex);
  TcxDetailObject* detail = StoredDetailObject(RecordIndex);
  if (!detail) return false;
  if (RelationIndex == -1) detail->ClearInfoObjects();
  else detail->ClearInfoObject(RelationIndex);
  return true;
}

bool TcxCustomDataRelationList::HasDetailLinkObject(int RecordIndex, int RelationIndex) {
  FDataController->CheckRecordIndex(RecordIndex);
  TcxDetailObject* detail = StoredDetailObject(RecordIndex);
  if (!detail) return false;
  return RelationIndex == -1 ? !detail->IsEmpty() : detail->LinkObjects(RelationIndex) != nullptr;
}

// Judged by the pattern controller's relations, not by this list. A single relation with a detail
// controller is enough to make it false.
bool TcxCustomDataRelationList::IsEmptyDetails() const {
  TcxCustomDataController* pattern = FDataController->GetPatternDataController();
  if (!pattern || !pattern->HasRelations()) return true;
  TcxCustomDataRelationList* list = pattern->Relations();
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->DetailDataController()) return false;
  return true;
}

void TcxCustomDataRelationList::DetachDataField(TcxCustomDataField* Field) {
  // Only forgets the pointer, leaving the field's deletion to whoever is removing it.
  if (Field == FDetailObjectField) FDetailObjectField = nullptr;
  for (TcxCustomDataRelation* r : FItems) r->DetachDataField(Field);
}
