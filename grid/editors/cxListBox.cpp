// Sections: the inner list box (clicks under the binding's rule), the list box (construction,
// forwarded properties, binding, keys, height snapping, messages).

#include "grid/editors/cxListBox.h"

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/cxScrollBar.h"
#include "platform/db/DB.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

// Wraps an inner list-box window in a framed container and ties its selection to a data binding.
// Properties are forwarded to the inner list, and list-box messages sent to the container are
// answered by it. When the bound value changes, the row with the same text is selected; when the
// record is written, the selected row's text goes back through the binding. Mouse and keyboard
// input asks the binding first, since a bound field may refuse the change. The container can also
// snap its height to whole rows. The field-bound variant differs only in the binding class passed
// to the constructor.
IMPLEMENT_CLASS_FACTORY(TcxInnerListBox, TcxCustomInnerListBox)

// The colour and the font are the style's, as for the editors.
BEGIN_PUBLISHED(TcxListBox, TcxContainer)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_NOT_STORED_AS(Color, ColorTypeInfo)
  PUBLISH_PROPERTY_NOT_STORED(Font)
  PUBLISH_PROPERTY_DEFAULT(AutoComplete, true)
  PUBLISH_PROPERTY_DEFAULT(Columns, 0)
  PUBLISH_PROPERTY_DEFAULT(ExtendedSelect, true)
  PUBLISH_PROPERTY_DEFAULT(IntegralHeight, false)
  PUBLISH_PROPERTY_DEFAULT(ItemHeight, 16)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(ListStyle, lbStandard)
  PUBLISH_PROPERTY_DEFAULT(MultiSelect, false)
  PUBLISH_PROPERTY_DEFAULT(ScrollWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(Sorted, false)
  PUBLISH_PROPERTY_DEFAULT(TabWidth, 0)
  PUBLISH_PROPERTY_READONLY(Style)
  PUBLISH_PROPERTY(OnData)
  PUBLISH_PROPERTY(OnDataFind)
  PUBLISH_PROPERTY(OnDataObject)
  PUBLISH_PROPERTY(OnDrawItem)
  PUBLISH_PROPERTY(OnMeasureItem)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TcxListBox, TcxContainer)

namespace {
// LB_ADDSTRING through the last list-box message: the list box answers them for its inner list.
constexpr UINT FirstListBoxMessage = 0x180, LastListBoxMessage = 0x1B0;

// With these alignments the parent's client area dictates the height, so a snapped height could
// not hold.
bool IsSideAlign(TAlign A) { return A == alLeft || A == alRight || A == alClient; }
} // namespace

// ---------------------------------------------------------------------------------------------
// The inner list box

TcxInnerListBox::TcxInnerListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {}

// The cast is unchecked, so only a TcxListBox may be set as the container. The result is null
// before the constructor has called SetContainer and again during destruction, which is why the
// callers test it.
TcxListBox* TcxInnerListBox::ListBox() const { return static_cast<TcxListBox*>(Container()); }

// Without a container or a binding the list can be changed freely. This is not a pure query: for a
// field binding, CanModifyValue calls Edit on the data link, so asking may put the data set into
// edit mode.
bool TcxInnerListBox::CanModify() const {
  TcxListBox* box = ListBox();
  return !box || !box->DataBinding() || box->DataBinding()->CanModifyValue();
}

bool TcxInnerListBox::CanFocus() const {
  if (TcxListBox* box = ListBox()) return box->CanFocusInForm();
  return TcxCustomInnerListBox::CanFocus();
}

// The list's own handling comes first; the binding gets what is left, so a data action still
// reaches the data link while the inner list has the focus.
bool TcxInnerListBox::ExecuteAction(TBasicAction* Action) {
  if (TcxCustomInnerListBox::ExecuteAction(Action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding() && box->DataBinding()->HandleExecuteAction(Action);
}

bool TcxInnerListBox::UpdateAction(TBasicAction* Action) {
  if (TcxCustomInnerListBox::UpdateAction(Action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding() && box->DataBinding()->HandleUpdateAction(Action);
}

// When the binding refuses the change, the inherited Click is skipped along with whatever depends
// on it.
void TcxInnerListBox::Click() {
  if (CanModify()) TcxCustomInnerListBox::Click();
}

void TcxInnerListBox::CreateWindowHandle(const TCreateParams& Params) {
  TcxCustomInnerListBox::CreateWindowHandle(Params);
  UpdateScrollBars();
}

void TcxInnerListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN && !CanModify()) {
    // The selection stays: the list only takes the focus and reports the press.
    if (CanFocus()) SetFocus();
    // The two halves of LParam are signed 16-bit values. The cast to short keeps a position left
    // of or above the window negative: 0xFFFE becomes -2, not 65534.
    const int x = short(LoWord(uintptr_t(Message.LParam)));
    const int y = short(HiWord(uintptr_t(Message.LParam)));
    const TShiftState shift = KeysToShiftState(Message.WParam);
    // The qualified call goes straight to the base control's mouse handling, and the container is
    // then told separately. Returning without the inherited Dispatch is what keeps the press from
    // moving the selection.
    TWinControl::MouseDown(mbLeft, shift, x, y);
    ContainerMouseDown(mbLeft, shift, x, y);
    return;
  }
  TcxCustomInnerListBox::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The list box: construction

TcxListBox::TcxListBox(TComponent* AOwner)
    : TcxListBox(AOwner, TcxCustomDataBindingClass::Of<TcxDataBinding>()) {}

TcxListBox::TcxListBox(TComponent* AOwner, TcxCustomDataBindingClass ADataBindingClass)
    : TcxContainer(AOwner), FDataBindingClass(ADataBindingClass) {
  // The binding and its events exist before the inner list does, so a change reported in between
  // finds FInnerListBox null; DataChange tests for that.
  FDataBinding = FDataBindingClass.Create(this);
  FDataBinding->SetOnDataChange(MakeEvent<&TcxListBox::BindingDataChange>(this));
  FDataBinding->SetOnDataSetChange(MakeEvent<&TcxListBox::BindingDataSetChange>(this));
  FDataBinding->SetOnUpdateData(MakeEvent<&TcxListBox::BindingUpdateData>(this));
  FInnerListBox = new TcxInnerListBox(this);
  // No border of its own (the inner list box's window style): the container draws the frame.
  FInnerListBox->SetContainer(this);
  FInnerListBox->SetParent(this);
  // The container is the tab stop. With a second one on the inner list, Tab would halt twice in
  // the same control.
  FInnerListBox->SetTabStop(false);
  // The inner list follows the look and feel of the container's style. The destructor has to undo
  // this link before the inner list is deleted.
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  SetInnerControl(FInnerListBox);
  SetBounds(Left(), Top(), 121, 97);
}

// The inner list is unhooked from the style and the container before it is deleted, and the
// pointer is cleared before the binding goes. Releasing a field binding detaches its data source,
// and a change reported by that must find FInnerListBox null and return from DataChange.
TcxListBox::~TcxListBox() {
  FInnerListBox->LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FInnerListBox->SetContainer(nullptr);
  SetInnerControl(nullptr);
  delete FInnerListBox;
  FInnerListBox = nullptr;
  FDataBinding.reset();
}

// ---------------------------------------------------------------------------------------------
// Forwarded properties

int TcxListBox::Columns() const { return FInnerListBox->Columns(); }
void TcxListBox::SetColumns(int Value) {
  FInnerListBox->SetColumns(Value);
  FInnerListBox->UpdateScrollBars();
}
bool TcxListBox::ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
void TcxListBox::SetExtendedSelect(bool Value) { FInnerListBox->SetExtendedSelect(Value); }
int TcxListBox::ItemHeight() const { return FInnerListBox->ItemHeight(); }
void TcxListBox::SetItemHeight(int Value) { FInnerListBox->SetItemHeight(Value); }
int TcxListBox::ItemIndex() const { return FInnerListBox->ItemIndex(); }
void TcxListBox::SetItemIndex(int Value) { FInnerListBox->SetItemIndex(Value); }
TStrings* TcxListBox::Items() const { return FInnerListBox->Items(); }
// The row chosen before may have moved or gone, so the bound value is looked up again in the new
// items.
void TcxListBox::SetItems(TStrings* Value) {
  FInnerListBox->Items()->Assign(Value);
  FDataBinding->DoDataChange();
}
TListBoxStyle TcxListBox::ListStyle() const { return FInnerListBox->Style(); }
void TcxListBox::SetListStyle(TListBoxStyle Value) { FInnerListBox->SetStyle(Value); }
bool TcxListBox::MultiSelect() const { return FInnerListBox->MultiSelect(); }
void TcxListBox::SetMultiSelect(bool Value) { FInnerListBox->SetMultiSelect(Value); }
bool TcxListBox::Sorted() const { return FInnerListBox->Sorted(); }
void TcxListBox::SetSorted(bool Value) { FInnerListBox->SetSorted(Value); }
bool TcxListBox::AutoComplete() const { return FInnerListBox->AutoComplete(); }
void TcxListBox::SetAutoComplete(bool Value) { FInnerListBox->SetAutoComplete(Value); }
int TcxListBox::ScrollWidth() const { return FInnerListBox->HorzExtent(); }
void TcxListBox::SetScrollWidth(int Value) { FInnerListBox->SetHorzExtent(Value); }
int TcxListBox::TabWidth() const { return FInnerListBox->TabWidth(); }
void TcxListBox::SetTabWidth(int Value) { FInnerListBox->SetTabWidth(Value); }
TLBGetDataEvent TcxListBox::OnData() const { return FInnerListBox->OnData(); }
void TcxListBox::SetOnData(TLBGetDataEvent Value) { FInnerListBox->SetOnData(Value); }
TLBFindDataEvent TcxListBox::OnDataFind() const { return FInnerListBox->OnDataFind(); }
void TcxListBox::SetOnDataFind(TLBFindDataEvent Value) { FInnerListBox->SetOnDataFind(Value); }
TLBGetDataObjectEvent TcxListBox::OnDataObject() const { return FInnerListBox->OnDataObject(); }
void TcxListBox::SetOnDataObject(TLBGetDataObjectEvent Value) {
  FInnerListBox->SetOnDataObject(Value);
}
void TcxListBox::Clear() { FInnerListBox->Clear(); }
int TcxListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  return FInnerListBox->ItemAtPos(Pos, Existing);
}

// Switching this on snaps the height at once. Switching it off leaves the current height as it is.
void TcxListBox::SetIntegralHeight(bool Value) {
  if (!SetIfChanged(FIntegralHeight, Value)) return;
  AdjustInnerControlBounds();
}

// The relay is installed only while a handler is set, so without one the inner list has no draw
// handler either.
void TcxListBox::SetOnDrawItem(TcxListBoxDrawItemEvent Value) {
  FOnDrawItem = Value;
  FInnerListBox->SetOnDrawItem(FOnDrawItem ? MakeEvent<&TcxListBox::DrawItemRelay>(this)
                                           : TDrawItemEvent());
}

void TcxListBox::SetOnMeasureItem(TcxListBoxMeasureItemEvent Value) {
  FOnMeasureItem = Value;
  FInnerListBox->SetOnMeasureItem(FOnMeasureItem ? MakeEvent<&TcxListBox::MeasureItemRelay>(this)
                                                 : TMeasureItemEvent());
}

// The handler receives this list box as the sender, not the inner control, together with the inner
// list's canvas.
void TcxListBox::DrawItemRelay(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  if (FOnDrawItem) FOnDrawItem(this, FInnerListBox->cxCanvas(), Index, Rect, State);
}

void TcxListBox::MeasureItemRelay(TWinControl*, int Index, int& Height) {
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

// ---------------------------------------------------------------------------------------------
// Binding

bool TcxListBox::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || FDataBinding->HandleExecuteAction(Action);
}

bool TcxListBox::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || FDataBinding->HandleUpdateAction(Action);
}

// Selects the row whose text equals the stored value. A text that is not among the items gives -1
// from IndexOf and so clears the selection, just as an unreadable value does.
void TcxListBox::DataChange() {
  if (!FInnerListBox) return;
  if (FDataBinding->CanReadValue()) {
    const AnsiString text = VarToStr(FDataBinding->GetStoredValue(evkText, IsFocused()));
    SetItemIndex(Items()->IndexOf(text));
  } else {
    SetItemIndex(-1);
  }
}

// The opposite of DataChange: the text of the selected row is stored, or an empty text when
// ItemIndex is -1.
void TcxListBox::UpdateData() {
  const int index = ItemIndex();
  const AnsiString text = index >= 0 ? Items()->Strings(index) : AnsiString();
  FDataBinding->SetStoredValue(evkText, Variant(text));
}

void TcxListBox::DoExit() {
  if (IsInDestruction() || FExiting) return;
  {
    // Posting can move the focus and bring DoExit in again; FExiting makes the nested call return
    // at once. The refocus object is declared later and so destroyed first, which means SetFocus
    // after a failure still runs with the flag set. The flag is restored before the inherited
    // DoExit.
    TRestoreOnExit<bool> guard(FExiting);
    FExiting = true;
    // A value the binding cannot post keeps the focus here; the failure goes on to the caller.
    TScopeExit refocus([this] {
      if (CanFocus()) SetFocus();
    });
    FDataBinding->PostValue();
    // Reached only when PostValue did not throw. From here on the focus may leave.
    refocus.Dismiss();
  }
  TcxContainer::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TcxListBox::KeyDown(Word& Key, TShiftState Shift) {
  TcxContainer::KeyDown(Key, Shift);
  // The range covers Page Up, Page Down, End, Home and the four arrows, the keys that move the
  // selection. It is tested before the binding is asked, so that other keys do not start an edit.
  // A key set to 0 is swallowed.
  if (Key >= VK_PRIOR && Key <= VK_DOWN && !FDataBinding->CanModifyValue()) Key = 0;
}

void TcxListBox::KeyPress(char& Key) {
  TcxContainer::KeyPress(Key);
  // Escape drops the pending change. Characters from 32 up could move the selection by typing, so
  // they are swallowed when the binding refuses. The unsigned cast matters where char is signed:
  // 0xE9 would otherwise be negative and slip past the test.
  if (Key == VK_ESCAPE) FDataBinding->DiscardChanges();
  else if (static_cast<unsigned char>(Key) >= 32 && !FDataBinding->CanModifyValue()) Key = 0;
}

// ---------------------------------------------------------------------------------------------
// Inner control and height snapping

void TcxListBox::AdjustInnerControl() {
  if (!FInnerListBox) return;
  FInnerListBox->SetColor(ViewInfo()->FillColor);
  FInnerListBox->Font()->Assign(Font());
  // Assign has just copied the container's colour, so grey for a disabled control must be set
  // after it. The container's own font keeps its colour.
  FInnerListBox->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
}

void TcxListBox::Resize() {
  TcxContainer::Resize();
  PlaceInnerWithoutWindow();
}

// Gives the inner list its place while the container has no window: the full size less the border.
// With 2 pixels of border on each side, 121 by 97 leaves 117 by 93. Sizes smaller than the border
// are clamped to 0.
void TcxListBox::PlaceInnerWithoutWindow() {
  if (!FInnerListBox || HandleAllocated()) return;
  TRect r(0, 0, Width(), Height());
  TRect border;
  GetBorderExtent(border);
  DeflateRectByMargins(r, border);
  FInnerListBox->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

// Row heights can depend on the font, so a snapped height has to be worked out again.
void TcxListBox::ControlFontChanged() {
  TcxContainer::ControlFontChanged();
  AdjustInnerControlBounds();
}

bool TcxListBox::IsInternalControl(TControl* AControl) const {
  if (FInnerListBox && AControl &&
      (AControl == FInnerListBox->HScrollBar() || AControl == FInnerListBox->VScrollBar()))
    return true;
  return TcxContainer::IsInternalControl(AControl);
}

bool TcxListBox::SnapsHeight() const { return FIntegralHeight && !IsSideAlign(Align()); }

// AIndex may lie beyond the last item, because SnapHeight goes on counting rows until the
// requested height is filled.
int TcxListBox::GetRowHeight(int AIndex) {
  switch (ListStyle()) {
  case lbOwnerDrawFixed:
  case lbVirtualOwnerDraw: return ItemHeight();
  case lbOwnerDrawVariable: {
    int height = ItemHeight();
    // The handler is asked only about rows that exist. Rows past the end, and rows whose height
    // the handler leaves alone, take ItemHeight.
    if (AIndex < FInnerListBox->Count() && FOnMeasureItem) FOnMeasureItem(this, AIndex, height);
    return height;
  }
  default:
    // The rows of a standard or virtual list as the platform's list box lays them out (its
    // ItemHeight), so that the snapped height shows whole rows of what it draws.
    return FInnerListBox->RowHeight(AIndex);
  }
}

// Adds one row at a time until the candidate height reaches AHeight, then takes the previous
// candidate. With a border of 2 above and below, 16-pixel rows and no horizontal bar, the
// candidates are 20, 36, 52, 68, 84 and 100, so 97 becomes 84. At least one row remains: 10
// becomes 20.
void TcxListBox::SnapHeight(int& AHeight) {
  TRect border;
  GetBorderExtent(border);
  const TSize bars = GetSystemScrollBarSize();
  // A ScrollWidth of 200 asks for 204 pixels, so a box 121 wide adds the horizontal bar to each
  // candidate. A ScrollWidth of 0 asks for no room.
  const int neededWidth = ScrollWidth() > 0 ? ScrollWidth() + 4 : 0;
  const int count = FInnerListBox->Count();
  // The height of ARows rows of ARowsHeight, with the horizontal bar when the rows' width
  // (less the vertical bar while not every item shows) is narrower than the text.
  auto candidate = [&](int ARows, int ARowsHeight) {
    int height = border.Top + border.Bottom + ARowsHeight;
    int rowsWidth = Width() - border.Left - border.Right - (ARows < count ? bars.cx : 0);
    if (rowsWidth < neededWidth) height += bars.cy;
    return height;
  };
  int rowsHeight = 0;
  for (int i = 0;; ++i) {
    // A row measured below one pixel counts as one, so that the walk always ends.
    const int row = std::max(1, GetRowHeight(i));
    const int next = candidate(i + 1, rowsHeight + row);
    if (AHeight == next) return;
    if (AHeight < next) {
      AHeight = i > 0 ? candidate(i, rowsHeight) : next;
      return;
    }
    rowsHeight += row;
  }
}

bool TcxListBox::CanResize(int& NewWidth, int& NewHeight) {
  if (!TcxContainer::CanResize(NewWidth, NewHeight)) return false;
  // Only the proposed height is altered, before it takes effect. While loading, the items and row
  // settings may still be incomplete, so snapping waits for Loaded.
  if (FInnerListBox && SnapsHeight() && !IsLoading()) SnapHeight(NewHeight);
  return true;
}

void TcxListBox::Loaded() {
  TcxContainer::Loaded();
  AdjustInnerControlBounds();
}

void TcxListBox::AdjustInnerControlBounds() {
  if (!FInnerListBox || IsLoading()) return;
  // Remembered before anything moves, to tell at the end whether the inner list really changed
  // place.
  const TRect before = FInnerListBox->BoundsRect();
  if (SnapsHeight()) {
    int height = Height();
    SnapHeight(height);
    // The height is settled first, because the inner list is then placed inside the final size.
    SetHeight(height);
  }
  if (HandleAllocated()) TcxContainer::AdjustInnerControlBounds();
  else PlaceInnerWithoutWindow();
  if (FInnerListBox->BoundsRect() == before || !FInnerListBox->HandleAllocated()) return;
  // A resize never hot-tracks a row under a pointer that did not move.
  MSG msg;
  // Removes waiting mouse moves of the inner window only; other input stays in the queue.
  while (PeekMessage(&msg, FInnerListBox->Handle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {}
}

// ---------------------------------------------------------------------------------------------
// Messages

void TcxListBox::WndProc(TMessage& Message) {
  // A sender that knows only the container's handle still reaches the list: LB_GETCOUNT (0x18B)
  // sent here returns the inner list's count. The container's own handling never sees these
  // messages.
  if (FInnerListBox && Message.Msg >= FirstListBoxMessage && Message.Msg <= LastListBoxMessage) {
    Message.Result =
        SendMessage(FInnerListBox->Handle(), Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TcxContainer::WndProc(Message);
  // The list reports a new selection to its parent through WM_COMMAND, with the notification code
  // in the high word. The selection may have scrolled the rows, so the bars are updated
  // afterwards.
  if (Message.Msg == WM_COMMAND && HiWord(Message.WParam) == LBN_SELCHANGE && FInnerListBox)
    FInnerListBox->UpdateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// The list box bound to a field

// The data source's events for one binding: a change of the record or of the bound field reads
// the field again; writing the record asks the list box for its selection.
class TcxListBoxFieldDataLink : public TDataLink {
  DECLARE_CLASS(TcxListBoxFieldDataLink, TDataLink)
public:
  explicit TcxListBoxFieldDataLink(TcxDBListBoxDataBinding* ABinding) : FBinding(ABinding) {
    SetVisualControl(true);
  }

protected:
  void ActiveChanged() override { FBinding->DoDataChange(); }
  // A null Field means that the record as a whole changed. A change to a field other than the
  // bound one is ignored.
  void RecordChanged(TField* Field) override {
    if (!Field || Field == FBinding->Field()) FBinding->DoDataChange();
  }
  void UpdateData() override { FBinding->DoUpdateData(); }

private:
  // Not owned. The binding owns this link, so the pointer stays valid for the link's whole life.
  TcxDBListBoxDataBinding* FBinding;
};
IMPLEMENT_CLASS(TcxListBoxFieldDataLink, TDataLink)

BEGIN_PUBLISHED(TcxDBListBoxDataBinding, TcxCustomDataBinding)
  PUBLISH_PROPERTY(DataSource)
  PUBLISH_PROPERTY_DEFAULT(DataField, "")
END_PUBLISHED(TcxDBListBoxDataBinding, TcxCustomDataBinding)

TcxDBListBoxDataBinding::TcxDBListBoxDataBinding(TComponent* AControl)
    : TcxCustomDataBinding(AControl), FDataLink(std::make_unique<TcxListBoxFieldDataLink>(this)) {}

// Detaches while the binding's members are still alive, since the link may call back into the
// binding as its source goes away.
TcxDBListBoxDataBinding::~TcxDBListBoxDataBinding() { FDataLink->SetDataSource(nullptr); }

TDataSource* TcxDBListBoxDataBinding::DataSource() const { return FDataLink->DataSource(); }

// Reads the value again explicitly, whether or not the link itself reports the new source.
void TcxDBListBoxDataBinding::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  DoDataChange();
}

void TcxDBListBoxDataBinding::SetDataField(const AnsiString& Value) {
  if (!SetIfChanged(FDataField, Value)) return;
  DoDataChange();
}

// Looked up by name on each call instead of being cached, so fields recreated when a data set is
// reopened leave no stale pointer. The result is null while the link is inactive, the name is
// empty or the data set has no such field; callers must allow for that.
TField* TcxDBListBoxDataBinding::Field() const {
  TDataSet* data = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  return data && !FDataField.empty() ? data->FindField(FDataField) : nullptr;
}

bool TcxDBListBoxDataBinding::HandleExecuteAction(TBasicAction* Action) {
  return FDataLink->ExecuteAction(Action);
}

bool TcxDBListBoxDataBinding::HandleUpdateAction(TBasicAction* Action) {
  return FDataLink->UpdateAction(Action);
}

// The kind and the focus flag make no difference here: the field's text is returned, or null when
// there is no field.
Variant TcxDBListBoxDataBinding::GetStoredValue(TcxEditValueKind, bool) {
  TField* field = Field();
  return field ? Variant(field->AsString()) : Variant::MakeNull();
}

// The order matters: Edit asks the data set to enter edit mode, so it comes last and is not
// reached for a missing or read-only field. A true result therefore means that editing has begun,
// which SetStoredValue and PostValue rely on.
bool TcxDBListBoxDataBinding::CanModifyValue() {
  TField* field = Field();
  return field && !field->ReadOnly() && field->CanModify() && FDataLink->Edit();
}

// Outside edit mode the value is dropped without an error.
void TcxDBListBoxDataBinding::SetStoredValue(TcxEditValueKind, const Variant& Value) {
  TField* field = Field();
  if (field && FDataLink->Editing()) field->SetAsString(VarToStr(Value));
}

// UpdateRecord comes back through the link's UpdateData, which asks the list box for its
// selection. Leaving a list that was not being edited writes nothing.
void TcxDBListBoxDataBinding::PostValue() {
  if (FDataLink->Editing()) FDataLink->UpdateRecord();
}

BEGIN_PUBLISHED(TcxDBListBox, TcxListBox)
  PUBLISH_PROPERTY_READONLY(DataBinding)
END_PUBLISHED(TcxDBListBox, TcxListBox)

TcxDBListBox::TcxDBListBox(TComponent* AOwner)
    : TcxListBox(AOwner, TcxCustomDataBindingClass::Of<TcxDBListBoxDataBinding>()) {}

// Makes the classes known by name to the streaming system, so it has to run before a stored form
// that contains either of them is loaded.
void RegisterListBoxes() {
  RegisterClasses({TcxListBox::StaticClass(), TcxDBListBox::StaticClass()});
}
