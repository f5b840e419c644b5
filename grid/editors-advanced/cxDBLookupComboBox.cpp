// The lookup combo box.

#include "grid/editors-advanced/cxDBLookupComboBox.h"

#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/db/DB.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS_FACTORY(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
IMPLEMENT_CLASS_FACTORY(TcxLookupComboBox, TcxCustomLookupComboBox)

namespace {
const bool LookupComboBoxRegistered = [] {
  GetRegisteredEditProperties()->Register(&TcxLookupComboBoxProperties::ClassInfoData,
                                          "LookupComboBox|Represents a lookup combo box control");
  return true;
}();
} // namespace

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner), FGrid(std::make_unique<TcxLookupDBGrid>(nullptr)) {
  FGrid->SetPopupMode(true);
  FGrid->Options()->SetOnChanged(MakeEvent<&TcxLookupComboBoxProperties::ListOptionsChanged>(this));
  AddListDataListener();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  RemoveListDataListener();
  FGrid.reset();
}

void TcxLookupComboBoxProperties::ListOptionsChanged(TObject*) { Changed(); }

TcxCustomEditClass TcxLookupComboBoxProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxLookupComboBox>();
}

TcxLookupDBGridColumns* TcxLookupComboBoxProperties::ListColumns() const {
  return FGrid->DBColumns();
}

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value) {
  FGrid->AssignColumns(Value);
  EnsureLookupResultColumn();
  const int last = GetListColumnCount() - 1;
  if (last >= 0 && TcxCustomLookupEditProperties::GetRawListFieldIndex() > last)
    TcxCustomLookupEditProperties::SetListFieldIndex(last);
}

TcxLookupGridOptions* TcxLookupComboBoxProperties::ListOptions() const { return FGrid->Options(); }

void TcxLookupComboBoxProperties::SetListOptions(TcxLookupGridOptions* Value) {
  FGrid->SetOptions(Value);
}

TDataSource* TcxLookupComboBoxProperties::ListSource() {
  return IsBoundToLookupField() ? nullptr : FGrid->DataSource();
}

void TcxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  CheckNotBoundToLookupField();
  CheckCircularDataLink(Value);
  FGrid->SetDataSource(Value);
  Changed();
}

TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const {
  return FGrid->DataController()->OnSortingChanged();
}

void TcxLookupComboBoxProperties::SetOnSortingChanged(TNotifyEvent Value) {
  FGrid->DataController()->SetOnSortingChanged(Value);
}

void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  if (!src) {
    TcxCustomDBLookupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  SetGridMode(src->GridMode());
  SetListOptions(src->ListOptions());
  if (!IsBoundToLookupField()) {
    SetListSource(src->ListSource());
    SetListColumns(src->ListColumns());
  }
  SetOnSortingChanged(src->OnSortingChanged());
  TcxCustomDBLookupEditProperties::Assign(Source);
}

int TcxLookupComboBoxProperties::GetListColumnCount() {
  return FGrid ? FGrid->Columns()->Count() : 0;
}
TWinControl* TcxLookupComboBoxProperties::GetLookupGrid() { return FGrid.get(); }
TcxCustomDataController* TcxLookupComboBoxProperties::GetListDataController() {
  return FGrid ? FGrid->DataController() : nullptr;
}
TcxDBDataController* TcxLookupComboBoxProperties::GetListDBDataController() {
  return FGrid ? FGrid->DBDataController() : nullptr;
}

int TcxLookupComboBoxProperties::GetListPreferredWidth() {
  int width = 0;
  for (int i = 0; i < GetListColumnCount(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

int TcxLookupComboBoxProperties::RoundListHeight(int AHeight) {
  return FGrid->RoundHeightToRows(AHeight);
}

int TcxLookupComboBoxProperties::GetListHeightForRows(int ARowCount) {
  return FGrid->GetHeightForRows(ARowCount);
}

bool TcxLookupComboBoxProperties::IsPointOnListRow(const TPoint& P) {
  return FGrid->IsPointOnRow(P);
}

void TcxLookupComboBoxProperties::SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocus,
                                                TcxLookupListCloseUpEvent ACloseUp) {
  FGrid->SetHooks(AClick, AFocus, ACloseUp);
}

void TcxLookupComboBoxProperties::InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor,
                                                     TFont* AFont) {
  FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  FGrid->SetFont(AFont);
}

void TcxLookupComboBoxProperties::ListShowing() { FGrid->SetIgnoreNextMouseMove(true); }

void TcxLookupComboBoxProperties::MakeFocusedListRowVisible() { FGrid->MakeFocusedRowVisible(); }

void TcxLookupComboBoxProperties::ListHidden() {
  if (FGrid->HandleAllocated() && GetCapture() == FGrid->Handle()) ReleaseCapture();
  FGrid->SetIgnoreNextMouseMove(false);
}

void TcxLookupComboBoxProperties::BeginListColumnsUpdate() { FGrid->BeginListUpdate(); }
void TcxLookupComboBoxProperties::EndListColumnsUpdate() { FGrid->EndListUpdate(); }

void TcxLookupComboBoxProperties::EnsureListFieldColumn(const AnsiString& AFieldName) {
  if (AFieldName.empty() || FGrid->DBColumns()->FindColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = FGrid->DBColumns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

void TcxLookupComboBoxProperties::CreateListColumns(const AnsiString& AFieldNames) {
  FGrid->RecreateColumnsFromFieldNames(AFieldNames);
}

TField* TcxLookupComboBoxProperties::GetListField(int AIndex) {
  return FGrid->DBColumns()->Items(AIndex)->Field();
}

void TcxLookupComboBoxProperties::GetListFieldName(int AIndex, AnsiString& AName) {
  AName = FGrid->DBColumns()->Items(AIndex)->FieldName();
}

int TcxLookupComboBoxProperties::GetListColumnIndexOfField(const AnsiString& AFieldName) {
  TcxLookupDBGridColumn* column =
      FGrid ? FGrid->DBColumns()->FindColumnByFieldName(AFieldName) : nullptr;
  return column ? column->Index() : -1;
}

TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner)
    : TcxCustomLookupComboBox(AOwner,
                              TcxCustomEditPropertiesClass::Of<TcxLookupComboBoxProperties>()) {}

TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner,
                                                 TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomDBLookupEdit(AOwner, APropertiesClass) {}

TcxLookupComboBoxProperties* TcxCustomLookupComboBox::Properties() const {
  return static_cast<TcxLookupComboBoxProperties*>(GetProperties());
}
