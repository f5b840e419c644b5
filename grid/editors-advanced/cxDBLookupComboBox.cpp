// The lookup combo box.

#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors/cxEditPublished.h"

#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/db/DB.h"
#include "platform/rtl/ScopeExit.h"

// The list columns are stored, and ListFieldNames (the same names) is not: read after the
// columns it would make them anew and lose their settings.
BEGIN_PUBLISHED(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_TEXT_CHARCASE
  PUBLISH_EDIT_CLEARKEY
  PUBLISH_PROPERTY_DEFAULT(DropDownAutoSize, false)
  PUBLISH_PROPERTY_DEFAULT(DropDownHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(DropDownListStyle, lsEditFixedList)
  PUBLISH_PROPERTY_DEFAULT(DropDownRows, 8)
  PUBLISH_PROPERTY_DEFAULT(DropDownSizeable, false)
  PUBLISH_PROPERTY_DEFAULT(DropDownWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(GridMode, false)
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(true)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(IncrementalFiltering, true)
  PUBLISH_PROPERTY_DEFAULT(KeyFieldNames, "")
  PUBLISH_PROPERTY(ListColumns)
  PUBLISH_PROPERTY_NOT_STORED(ListFieldNames)
  PUBLISH_PROPERTY_DEFAULT(ListFieldIndex, 0)
  PUBLISH_PROPERTY(ListOptions)
  PUBLISH_PROPERTY(ListSource)
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_DROPDOWN_POPUPALIGNMENT
  PUBLISH_EDIT_READONLY
  PUBLISH_COMBO_REVERTABLE
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnInitPopup)
  PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT
  PUBLISH_PROPERTY(OnPopup)
  PUBLISH_PROPERTY(OnSortingChanged)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
BEGIN_PUBLISHED(TcxLookupComboBox, TcxCustomLookupComboBox)
  PUBLISH_PROPERTY_DEFAULT(BeepOnEnter, true)
  PUBLISH_EDIT_EDITVALUE
END_PUBLISHED(TcxLookupComboBox, TcxCustomLookupComboBox)

// The lookup combo box: its properties class in the editors' registry, its control class and the
// lookup grid with the form reader.
void RegisterLookupComboBox() {
  // Registered by class information, with no instance made, so no lookup grid is created here.
  GetRegisteredEditProperties()->Register(&TcxLookupComboBoxProperties::ClassInfoData,
                                          "LookupComboBox|Represents a lookup combo box control");
  // A form reader finds classes by name among the registered ones; both must be there before a
  // form that holds them is loaded.
  RegisterClasses({TcxLookupComboBox::StaticClass(), TcxLookupDBGrid::StaticClass()});
}

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner) {}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() {
  // The listener was added when Grid() made the grid, so without a grid there is none to remove.
  // It must go here, before the grid does: once the base destructor runs, virtual calls no longer
  // reach this class's overrides.
  if (FGrid) RemoveListDataListener();
  FGrid.reset();
}

// Const for its callers though it may create the grid, hence the mutable member and the
// const_cast. Nearly every other method goes through here, so even a plain getter such as
// ListColumns can be the call that makes the grid.
TcxLookupDBGrid* TcxLookupComboBoxProperties::Grid() const {
  if (!FGrid) {
    FGrid = std::make_unique<TcxLookupDBGrid>(nullptr);
    FGrid->SetPopupMode(true);
    auto* self = const_cast<TcxLookupComboBoxProperties*>(this);
    FGrid->Options()->SetOnChanged(
        MakeEvent<&TcxLookupComboBoxProperties::ListOptionsChanged>(self));
    // FGrid is already set at this point, so a call back into Grid() while the listener is being
    // added finds the finished grid and does not make a second one.
    self->AddListDataListener();
  }
  return FGrid.get();
}

// Changed does more than refresh the editors: unless locked, it also resets the lookup cache and
// renews the binding to a lookup field.
void TcxLookupComboBoxProperties::ListOptionsChanged(TObject*) { Changed(); }

TcxCustomEditClass TcxLookupComboBoxProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxLookupComboBox>();
}

TcxLookupDBGridColumns* TcxLookupComboBoxProperties::ListColumns() const {
  return Grid()->DBColumns();
}

// Replaces the columns, puts back the result column a bound lookup field needs, then pulls the
// stored list field index into range. With index 2 and two columns assigned, last is 1 and the
// index becomes 1. With no columns at all the index stays as it was.
void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value) {
  Grid()->AssignColumns(Value);
  EnsureLookupResultColumn();
  const int last = GetListColumnCount() - 1;
  // The base versions are named on purpose. The overrides would look up the bound field's column
  // in place of the stored number, and would raise while bound to a lookup field.
  if (last >= 0 && TcxCustomLookupEditProperties::GetRawListFieldIndex() > last)
    TcxCustomLookupEditProperties::SetListFieldIndex(last);
}

TcxLookupGridOptions* TcxLookupComboBoxProperties::ListOptions() const { return Grid()->Options(); }

void TcxLookupComboBoxProperties::SetListOptions(TcxLookupGridOptions* Value) {
  Grid()->SetOptions(Value);
}

TDataSource* TcxLookupComboBoxProperties::ListSource() {
  // While bound, the grid's source is one that the base properties own and destroy when the
  // binding ends, so it is not handed out.
  return IsBoundToLookupField() ? nullptr : Grid()->DataSource();
}

// Both checks can raise and therefore stand before the grid is touched; a refused source leaves
// the old one in place. A nil source passes the circular check.
void TcxLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  CheckNotBoundToLookupField();
  CheckCircularDataLink(Value);
  Grid()->SetDataSource(Value);
  Changed();
}

TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const {
  // The handler is kept in the grid's data controller and not in these properties, so reading it
  // also makes the grid.
  return Grid()->DataController()->OnSortingChanged();
}

void TcxLookupComboBoxProperties::SetOnSortingChanged(TNotifyEvent Value) {
  Grid()->DataController()->SetOnSortingChanged(Value);
}

// Works inside one update, which the scope guard closes even when a setter raises. Another kind of
// source is left wholly to the base class.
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
  // SetListSource would raise while this object is bound, and its source and columns come from the
  // lookup field. When only the other side is bound, its ListSource reads as nil: this object then
  // gets no source, but still gets the columns.
  if (!IsBoundToLookupField()) {
    SetListSource(src->ListSource());
    SetListColumns(src->ListColumns());
  }
  SetOnSortingChanged(src->OnSortingChanged());
  // The base part comes last, so the key field names and the list field index are applied to the
  // source and columns set above.
  TcxCustomDBLookupEditProperties::Assign(Source);
}

int TcxLookupComboBoxProperties::GetListColumnCount() { return Grid()->Columns()->Count(); }
TWinControl* TcxLookupComboBoxProperties::GetLookupGrid() { return Grid(); }
TcxCustomDataController* TcxLookupComboBoxProperties::GetListDataController() {
  return Grid()->DataController();
}
TcxDBDataController* TcxLookupComboBoxProperties::GetListDBDataController() {
  return Grid()->DBDataController();
}

// Two columns of 60 and 100 give 160, and no columns give 0. Nothing is added for borders or a
// scroll bar.
int TcxLookupComboBoxProperties::GetListPreferredWidth() {
  int width = 0;
  for (int i = 0; i < GetListColumnCount(); ++i) width += Grid()->Columns()->Items(i)->Width();
  return width;
}

int TcxLookupComboBoxProperties::RoundListHeight(int AHeight) {
  return Grid()->RoundHeightToRows(AHeight);
}

int TcxLookupComboBoxProperties::GetListHeightForRows(int ARowCount) {
  return Grid()->GetHeightForRows(ARowCount);
}

bool TcxLookupComboBoxProperties::IsPointOnListRow(const TPoint& P) {
  return Grid()->IsPointOnRow(P);
}

// Hands all three handlers to the grid in one call, so a caller has to pass the complete set each
// time.
void TcxLookupComboBoxProperties::SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocus,
                                                TcxLookupListCloseUpEvent ACloseUp) {
  Grid()->SetHooks(AClick, AFocus, ACloseUp);
}

// The look and feel is linked as a master and not copied, so the list goes on following the
// editor's; colour and font are set anew on each call.
void TcxLookupComboBoxProperties::InitListAppearance(TcxLookAndFeel* ALookAndFeel, TColor AColor,
                                                     TFont* AFont) {
  Grid()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  Grid()->SetColor(AColor);
  Grid()->SetFont(AFont);
}

// Windows sends a mouse move to a window that appears under a resting pointer. The flag tells the
// grid to disregard that first move, which the user did not make.
void TcxLookupComboBoxProperties::ListShowing() { Grid()->SetIgnoreNextMouseMove(true); }

void TcxLookupComboBoxProperties::MakeFocusedListRowVisible() { Grid()->MakeFocusedRowVisible(); }

void TcxLookupComboBoxProperties::ListHidden() {
  // HandleAllocated is asked first because reading Handle would create the window just to compare
  // it. Capture is released only if the list holds it, so another window's capture is not taken
  // away.
  if (Grid()->HandleAllocated() && GetCapture() == Grid()->Handle()) ReleaseCapture();
  // Clears the flag ListShowing set, in case no mouse move arrived while the list was open.
  Grid()->SetIgnoreNextMouseMove(false);
}

// Must be paired with EndListColumnsUpdate; SetListFieldNames does so with a scope guard, so that
// an exception cannot leave the grid in its update state.
void TcxLookupComboBoxProperties::BeginListColumnsUpdate() { Grid()->BeginListUpdate(); }
void TcxLookupComboBoxProperties::EndListColumnsUpdate() { Grid()->EndListUpdate(); }

// An existing column stays where it is. A missing one is added in front: NAME;CITY with TITLE
// requested becomes TITLE;NAME;CITY, which moves the other columns up by one. An empty name adds
// nothing.
void TcxLookupComboBoxProperties::EnsureListFieldColumn(const AnsiString& AFieldName) {
  if (AFieldName.empty() || Grid()->DBColumns()->FindColumnByFieldName(AFieldName)) return;
  TcxLookupDBGridColumn* column = Grid()->DBColumns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

void TcxLookupComboBoxProperties::CreateListColumns(const AnsiString& AFieldNames) {
  Grid()->RecreateColumnsFromFieldNames(AFieldNames);
}

// The index is not checked here. GetCurrentListField filters out -1 before it calls, and other
// callers must pass an existing column too.
TField* TcxLookupComboBoxProperties::GetListField(int AIndex) {
  return Grid()->DBColumns()->Items(AIndex)->Field();
}

void TcxLookupComboBoxProperties::GetListFieldName(int AIndex, AnsiString& AName) {
  AName = Grid()->DBColumns()->Items(AIndex)->FieldName();
}

int TcxLookupComboBoxProperties::GetListColumnIndexOfField(const AnsiString& AFieldName) {
  TcxLookupDBGridColumn* column = Grid()->DBColumns()->FindColumnByFieldName(AFieldName);
  // BindLookupField relies on -1 to learn that the result field has no column yet.
  return column ? column->Index() : -1;
}

TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner)
    : TcxCustomLookupComboBox(AOwner,
                              TcxCustomEditPropertiesClass::Of<TcxLookupComboBoxProperties>()) {}

// The class passed in must be TcxLookupComboBoxProperties or a descendant, because Properties()
// casts to it without a check.
TcxCustomLookupComboBox::TcxCustomLookupComboBox(TComponent* AOwner,
                                                 TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomDBLookupEdit(AOwner, APropertiesClass) {}

TcxLookupComboBoxProperties* TcxCustomLookupComboBox::Properties() const {
  return static_cast<TcxLookupComboBoxProperties*>(GetProperties());
}
