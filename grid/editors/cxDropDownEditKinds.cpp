// The two drop-down kinds of this unit: the combo box (its settings, the list in its popup with
// whole-row sizing, the popup's size) and the popup edit (borrowing the application's control
// into the popup and giving it back).
//
// Sections: combo box settings; combo lookup data and list; combo popup window; combo box;
// popup edit settings; popup edit; registration.

#include <algorithm>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// Ties each editor to its settings, lookup data and popup classes, and carries out opening, sizing
// and closing. A combo popup asks its edit for a content size; the edit works out the room on the
// screen, the lookup data turns that into rows and text width, and the list box takes row heights
// and handlers back from the edit's settings. Changes of the combo's item index are compared
// before and after under a Click lock, so Click follows a real change. The popup edit has no list:
// it records its control's parent, bounds, alignment and visibility, moves it into the popup, and
// must put it back before borrowing again.
IMPLEMENT_CLASS_FACTORY(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
BEGIN_PUBLISHED(TcxComboBoxProperties, TcxCustomComboBoxProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_TEXT_CHARCASE
  PUBLISH_COMBO_DROPDOWN
  PUBLISH_PROPERTY_DEFAULT(DropDownListStyle, lsEditList)
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(true)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_TEXT_IMMEDIATEUPDATETEXT
  PUBLISH_COMBO_ITEMHEIGHT
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(Sorted, false)
  PUBLISH_MASK_SETTINGS
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_DROPDOWN_POPUPALIGNMENT
  PUBLISH_EDIT_READONLY
  PUBLISH_COMBO_REVERTABLE
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_VALIDATEONENTER(true)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_COMBO_ITEM_EVENTS
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnInitPopup)
  PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT
  PUBLISH_PROPERTY(OnPopup)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxComboBoxProperties, TcxCustomComboBoxProperties)
IMPLEMENT_CLASS_FACTORY(TcxComboBoxListBox, TcxCustomEditListBox)
IMPLEMENT_CLASS_FACTORY(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
IMPLEMENT_CLASS_FACTORY(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
IMPLEMENT_CLASS_FACTORY(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
IMPLEMENT_CLASS_FACTORY(TcxCustomComboBox, TcxCustomDropDownEdit)
BEGIN_PUBLISHED(TcxComboBox, TcxCustomComboBox)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxComboBox, TcxCustomComboBox)
IMPLEMENT_CLASS_FACTORY(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
BEGIN_PUBLISHED(TcxPopupEditProperties, TcxCustomPopupEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_TEXT_CHARCASE
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(true)
  PUBLISH_PROPERTY_DEFAULT(ImmediatePopup, true)
  PUBLISH_TEXT_LOOKUPITEMS
  PUBLISH_MASK_SETTINGS
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_DROPDOWN_POPUPALIGNMENT
  PUBLISH_PROPERTY(PopupControl)
  PUBLISH_DROPDOWN_POPUP_SETTINGS(100, 100)
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_VALIDATEONENTER(true)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_DROPDOWN_EVENTS
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxPopupEditProperties, TcxCustomPopupEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomPopupEdit, TcxCustomDropDownEdit)
BEGIN_PUBLISHED(TcxPopupEdit, TcxCustomPopupEdit)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxPopupEdit, TcxCustomPopupEdit)

// The combo box and the popup editor: their properties classes in the editors' registry, their
// control classes with the form reader.
void RegisterDropDownEdits() {
  GetRegisteredEditProperties()->Register(&TcxComboBoxProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryComboBoxItem));
  GetRegisteredEditProperties()->Register(&TcxPopupEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryPopupItem));
  RegisterClasses({TcxComboBox::StaticClass(), TcxPopupEdit::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// Combo box settings

TcxCustomComboBoxProperties::TcxCustomComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {}

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!src) return TcxCustomDropDownEditProperties::Assign(Source);
  // The setters below each call Changed, so they run inside one update block. The scope exit
  // closes the block even if an assignment throws.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomDropDownEditProperties::Assign(Source);
  SetDropDownListStyle(src->FDropDownListStyle);
  SetDropDownRows(src->FDropDownRows);
  SetItemHeight(src->FItemHeight);
  FRevertable = src->FRevertable;
  FOnDrawItem = src->FOnDrawItem;
  FOnMeasureItem = src->FOnMeasureItem;
}

TcxCustomEditClass TcxCustomComboBoxProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxComboBox>();
}

TcxCustomTextEditLookupDataClass TcxCustomComboBoxProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxComboBoxLookupData>();
}

TcxCustomEditViewDataClass TcxCustomComboBoxProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomComboBoxViewData>();
}

TcxCustomEditPopupWindowClass TcxCustomComboBoxProperties::GetPopupWindowClass() const {
  return TcxCustomEditPopupWindowClass::Of<TcxComboBoxPopupWindow>();
}

// ChangeHandler reads this style too: with the two list styles it syncs the lookup data to the
// text even while the popup is closed.
int TcxCustomComboBoxProperties::GetEditingStyle() {
  switch (FDropDownListStyle) {
  case lsEditFixedList: return cxesEditList;
  case lsFixedList: return cxesFixedList;
  default: return cxesEdit;
  }
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  if (FDropDownListStyle == Value) return;
  FDropDownListStyle = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetDropDownRows(int Value) {
  // Zero and negative counts are ignored and the old limit stays, so this setter never lets a
  // limit below one row through to GetListPreferredSize.
  if (Value <= 0 || Value == FDropDownRows) return;
  FDropDownRows = Value;
  Changed();
}

void TcxCustomComboBoxProperties::SetItemHeight(int Value) {
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Combo lookup data and list

void TcxComboBoxLookupData::ItemsChanged() {
  // With no items left the old index would point at nothing, so it is cleared before the inherited
  // handling runs.
  if (GetItemCount() == 0) SetItemIndex(-1);
  TcxCustomTextEditLookupData::ItemsChanged();
}

void TcxComboBoxLookupData::Initialize(TWinControl* AParent) {
  TcxCustomTextEditLookupData::Initialize(AParent);
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(GetEdit());
  if (GetListBox() && edit)
    GetListBox()->LookAndFeel()->SetMasterLookAndFeel(edit->PopupControlsLookAndFeel());
}

// Measures the list for a popup at most AMaxHeight high and AWidth wide; zero or less in either
// means no limit. The size stays zero when there is no list or the settings are not a combo box's.
void TcxComboBoxLookupData::GetListPreferredSize(int AMaxHeight, int AWidth, TSize& Size) {
  Size = TSize{0, 0};
  TcxCustomEditListBox* list = GetListBox();
  auto* p = dynamic_cast<TcxCustomComboBoxProperties*>(GetProperties());
  if (!list || !p) return;
  const int count = GetItemCount();
  int rows = std::min(count, p->DropDownRows());
  // The list never grows past the room the screen leaves: rows that do not fit are dropped,
  // one row stays.
  int height = 0;
  // Rows may differ in height, so they are added one by one. With rows of 16, a limit of 8 rows
  // and a maximum height of 100, six rows make 96 and the seventh would make 112, so six are kept.
  for (int i = 0; i < rows; ++i) {
    const int h = list->GetItemHeight(i);
    if (i > 0 && AMaxHeight > 0 && height + h > AMaxHeight) {
      rows = i;
      break;
    }
    height += h;
  }
  Size.cy = list->GetHeight(rows, AMaxHeight);
  TCanvas* canvas = list->Canvas();
  canvas->Font()->Assign(list->Font());
  int width = 0;
  AnsiString text;
  // The width comes from all items, not just the rows that fit, so scrolling brings up no text
  // wider than the extent set below.
  for (int i = 0; i < count; ++i) {
    list->GetItemText(i, text);
    width = std::max(width, canvas->TextWidth(text));
  }
  width += 4;
  list->SetHorzExtent(0);
  list->SetHorzExtent(width);
  // The vertical bar is added after the extent has been set: it widens the popup, but is not part
  // of the text the list scrolls sideways.
  if (count > rows) width += GetSystemMetrics(SM_CXVSCROLL);
  // A fixed width too small for the text brings up the horizontal bar; its height is added so that
  // it does not cover the last row.
  if (AWidth > 0 && AWidth < width) Size.cy += GetSystemMetrics(SM_CYHSCROLL);
  Size.cx = width;
}

// Snaps a size asked for while the popup is being resized to whole rows, changing NewSize in
// place. It returns true on every path: the answer lies in the adjusted size. A height beyond the
// last row ends at the sum of all rows.
bool TcxComboBoxLookupData::CanResizeVisualArea(TSize& NewSize) {
  TcxCustomEditListBox* list = GetListBox();
  if (!list) return true;
  if (NewSize.cx == list->Width() && NewSize.cy == list->Height()) return true;
  const int count = GetItemCount();
  const int vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  // The direction decides the rounding. With rows of 16, no horizontal bar and 90 asked for, a
  // list now 80 high stays at 80 (five rows), while a list now 112 high shrinks to 96 (six rows).
  const bool growing = NewSize.cy >= list->Height();
  // Row by row: the rows' heights, plus the horizontal bar where the text no longer fits.
  int rowsHeight = 0, previous = 0, height = 0;
  bool vShown = false, hShown = false;
  for (int i = 0; i < count; ++i) {
    rowsHeight += list->GetItemHeight(i);
    const bool below = i + 1 < count;
    // While rows remain below, the vertical bar takes part of the width. With a width of 100, a
    // bar of 17 and an extent of 90, only 83 is left and the horizontal bar is needed; at the last
    // row the full 100 is enough.
    const int textWidth = NewSize.cx - (below ? vbar : 0);
    const bool h = textWidth < list->HorzExtent();
    const int running = rowsHeight + (h ? hbar : 0);
    height = running;
    vShown = below;
    hShown = h;
    if (running == NewSize.cy) break;
    if (running > NewSize.cy) {
      // When growing, the last height that fitted is used. The first row has no such predecessor,
      // so one row is kept even if it is taller than the size asked for.
      if (growing && i > 0) height = previous;
      break;
    }
    previous = running;
  }
  NewSize.cy = height;
  int minWidth = 0;
  if (vShown) minWidth += vbar;
  if (hShown && !vShown) minWidth = std::max(minWidth, vbar);
  NewSize.cx = std::max(NewSize.cx, minWidth);
  return true;
}

TcxComboBoxListBox::TcxComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {}

// Finds the combo through the parent window, so the result is null until the list sits in a popup
// that belongs to a combo box. Each caller here checks for that.
TcxCustomComboBox* TcxComboBoxListBox::GetEdit() const {
  auto* popup = dynamic_cast<TcxCustomEditPopupWindow*>(Parent());
  return popup ? dynamic_cast<TcxCustomComboBox*>(popup->GetEdit()) : nullptr;
}

// Returns true only when an OnDrawItem handler has run. The canvas wrapper lives for this one
// call, so a handler must not keep the pointer.
bool TcxComboBoxListBox::DrawItemHook(int AIndex, const TRect& R, TOwnerDrawState AState) {
  TcxCustomComboBox* edit = GetEdit();
  if (!edit) return false;
  TcxEditDrawItemEvent e = edit->GetProperties()->OnDrawItem();
  if (!e) return false;
  TcxCanvas canvas(Canvas());
  e(edit, &canvas, AIndex, R, AState);
  return true;
}

// Ignores the maximum height in its second parameter: the caller has to cut the row count first,
// as GetListPreferredSize does.
int TcxComboBoxListBox::GetHeight(int ARowCount, int) {
  int h = 0;
  for (int i = 0; i < ARowCount; ++i) h += GetItemHeight(i);
  return h;
}

// The text comes from the edit's lookup data, so measuring the width uses the same items the edit
// looks up; the inherited text serves only when there is no edit or no lookup data.
void TcxComboBoxListBox::GetItemText(int AIndex, AnsiString& AText) {
  TcxCustomComboBox* edit = GetEdit();
  if (edit && edit->GetLookupData()) edit->GetLookupData()->GetItem(AIndex, AText);
  else TcxCustomEditListBox::GetItemText(AIndex, AText);
}

// Three sources in rising order: the inherited height, a fixed ItemHeight of at least 1, then the
// OnMeasureItem handler, which is handed the height found so far. A negative index skips the
// handler, as it names no row.
int TcxComboBoxListBox::GetItemHeight(int AIndex) {
  TcxCustomComboBox* edit = GetEdit();
  const int fixed = edit ? edit->GetProperties()->ItemHeight() : 0;
  int h = fixed >= 1 ? fixed : TcxCustomEditListBox::GetItemHeight(AIndex);
  if (edit && AIndex >= 0)
    if (TcxEditMeasureItemEvent e = edit->GetProperties()->OnMeasureItem()) {
      TcxCanvas canvas(Canvas());
      e(edit, AIndex, &canvas, h);
    }
  return h;
}

// Uses the same figure as the popup's sizing; if the two differed, the popup would no longer end
// on a row's edge.
void TcxComboBoxListBox::MeasureItem(int Index, int& Height) { Height = GetItemHeight(Index); }

void TcxComboBoxListBox::AfterInitialize() {
  TcxCustomComboBox* edit = GetEdit();
  if (!edit) return;
  const bool assigned = bool(edit->GetProperties()->OnMeasureItem());
  const int itemHeight = edit->GetProperties()->ItemHeight();
  // Owner-drawn rows are measured when the window is made: a new window measures them again.
  const bool recreate = FFirstCreation ? assigned
                                       : assigned || assigned != FMeasureItemAssigned ||
                                             itemHeight != FPrevItemHeight;
  // The new state is stored before the window is recreated, so a call arriving during the
  // recreation compares against current values.
  FFirstCreation = false;
  FMeasureItemAssigned = assigned;
  FPrevItemHeight = itemHeight;
  if (recreate && HandleAllocated()) RecreateWindow();
}

void TcxComboBoxListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // The flag is set by PopupWindowShown and DoEditKeyDown. It costs exactly one mouse move: that
  // move clears it and is swallowed, and the next one tracks rows again.
  if (TcxCustomComboBox* edit = GetEdit(); edit && edit->HotTrackSuppressed()) {
    edit->SetHotTrackSuppressed(false);
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A release outside the rows gives a negative index, and the popup stays open with its selection
  // as it was.
  const int row = ItemAtPos(Point(X, Y), true);
  TcxCustomComboBox* edit = GetEdit();
  if (row < 0 || !edit) return;
  // The capture taken by the mouse press is let go before the popup closes, so that no hidden
  // window goes on receiving the mouse.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  TcxCustomEditListBox::SetItemIndex(row);
  edit->CloseUp(true);
}

void TcxComboBoxListBox::Resize() {
  TcxCustomEditListBox::Resize();
  TcxCustomComboBox* edit = GetEdit();
  // With both bars visible a corner is left between them that neither bar paints, so the grip is
  // drawn again after each resize.
  if (edit && edit->DroppedDown() && HScrollBar() && VScrollBar() && HScrollBar()->Visible() &&
      VScrollBar()->Visible())
    RepaintSizeGrip();
}

// ---------------------------------------------------------------------------------------------
// Combo popup window

void TcxComboBoxPopupWindow::CalculateSize() {
  // Sizes the window from its borders plus, in order of preference, the size the user dragged it
  // to, the size of the content, or the configured size. The edit supplies the content size, which
  // for a combo comes from GetListPreferredSize.
  SetSizeGripCorner(3);
  TcxCustomDropDownEdit* edit = GetEdit();
  TRect owner;
  edit->GetPopupWindowOwnerBounds(owner);
  SetAnchorBounds(owner);
  const TRect e = GetViewInfo()->GetClientExtent();
  const int ex = e.Left + e.Right, ey = e.Top + e.Bottom;
  TSize minSize;
  GetMinSize(minSize);
  TSize content{0, 0};
  edit->GetPopupWindowClientPreferredSize(content);
  const bool resized = Sizeable() && edit->PopupResized();
  const TRect& client = GetViewInfo()->Frame.ClientRect;
  int w, h;
  // A dragged popup keeps its current client size. Otherwise an auto-sized one is at least as wide
  // as its owner: content of 150 with borders of 2 beside an owner of 120 gives 152. A PopupWidth
  // of 0 means the owner's width.
  if (resized) w = client.Width() + ex;
  else if (PopupAutoSize()) w = std::max(content.cx + ex, owner.Width());
  else w = PopupWidth() != 0 ? PopupWidth() : owner.Width();
  if (Sizeable() && MinWidth() > 0) w = std::max(w, MinWidth());
  if (resized) h = client.Height() + ey;
  else if (PopupHeight() != 0 && (Sizeable() || !PopupAutoSize())) h = PopupHeight();
  else h = content.cy + ey;
  // MinWidth and MinHeight count only for a sizeable popup, while the window's own minimum size
  // below holds for each popup.
  if (Sizeable() && MinHeight() > 0) h = std::max(h, MinHeight());
  SetBounds(Left(), Top(), std::max(w, minSize.cx), std::max(h, minSize.cy));
}

// ---------------------------------------------------------------------------------------------
// Combo box

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, TcxCustomEditPropertiesClass::Of<TcxComboBoxProperties>()) {}

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomDropDownEdit(AOwner, APropertiesClass) {
  // Shared by both ways of constructing the combo, since the shorter constructor delegates to this
  // one.
  Init();
}

void TcxCustomComboBox::Init() {
  // A mouse release is no Click here: Click means that the item changed.
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

TcxCustomComboBoxProperties* TcxCustomComboBox::GetProperties() const {
  // The cast is unchecked: a properties class handed to the constructor has to descend from
  // TcxCustomComboBoxProperties.
  return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::GetProperties());
}

TcxComboBoxLookupData* TcxCustomComboBox::GetLookupData() const {
  return static_cast<TcxComboBoxLookupData*>(LookupData());
}

int TcxCustomComboBox::ItemIndex() const {
  return GetLookupData() ? GetLookupData()->ItemIndex() : -1;
}

void TcxCustomComboBox::SetItemIndex(int Value) {
  if (!GetLookupData()) return;
  // The old index is kept because ChangeCurrentKey may leave the item as it was. The lock covers
  // the key change alone; Click then follows once, and only if the index differs.
  const int before = ItemIndex();
  LockClick(true);
  {
    TScopeExit unlock([this] { LockClick(false); });
    GetLookupData()->ChangeCurrentKey(Variant(Value));
  }
  if (ItemIndex() != before) {
    // An index set from code does not count as the user's edit, whereas ChangeHandler and DblClick
    // go through SetModifiedAndClick.
    SetModifiedAfterEnter(false);
    Click();
  }
}

void TcxCustomComboBox::ResetPopupHeight() {
  TcxCustomDropDownEditProperties* p = GetProperties();
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // An in-place edit with a sizeable popup keeps its height in its own edit data, so the settings,
  // which other cells may share, are left alone. Without edit data nothing is reset.
  if (IsInplace() && p->PopupSizeable()) {
    if (data) data->Height = 0;
  } else {
    p->SetPopupHeight(0);
  }
}

// An empty list refuses to open, but a combo without lookup data is not held back here.
bool TcxCustomComboBox::CanDropDown() { return !GetLookupData() || !GetLookupData()->IsEmpty(); }

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::Activate(AEditData);
  if (GetLookupData()) GetLookupData()->SyncWithEditText();
}

// Finds the greatest height the list may have on either side of the edit, and the fixed width if
// there is one, then leaves the measuring to the lookup data.
void TcxCustomComboBox::GetPopupWindowClientPreferredSize(TSize& Size) {
  Size = TSize{0, 0};
  TcxCustomEditPopupWindow* popup = PopupWindow();
  if (!popup || !GetLookupData() || !Parent()) return;
  const TRect e = popup->GetViewInfo()->GetClientExtent();
  const int ey = e.Top + e.Bottom;
  const TRect o = GetPopupWindowOwnerScreenBounds();
  TRect workTop, workBottom;
  // The two edges are looked up separately because an edit may straddle two monitors with
  // different work areas.
  GetMonitorWorkArea(Point(o.Left, o.Top), workTop);
  GetMonitorWorkArea(Point(o.Left, o.Bottom), workBottom);
  const int above = o.Top - workTop.Top - ey + (popup->Shadow() ? 3 : 0);
  const int below = workBottom.Bottom - o.Bottom - ey;
  // The roomier side sets the limit. With a work area from 0 to 1040, an edit from 900 to 921,
  // borders of 2 and no shadow, there is 898 above and 117 below, so the list may take 898.
  const int maxHeight = std::max(above, below);
  TcxCustomComboBoxProperties* p = GetProperties();
  // Zero tells the list that its width is free. Only a popup that is neither sizeable nor
  // auto-wide has a fixed width, from which the borders are taken because the list lies inside
  // them.
  int width = 0;
  if (!p->PopupSizeable() && !p->DropDownAutoWidth())
    width = (p->DropDownWidth() < 1 ? o.Width() : p->DropDownWidth()) - e.Left - e.Right;
  GetLookupData()->GetListPreferredSize(maxHeight, width, Size);
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // The panel carries the grip and the close button: it shows exactly when the list is sizeable.
  PopupWindow()->SetShowSysPanel(PopupWindow()->Sizeable());
}

void TcxCustomComboBox::PopupWindowShown(TObject* Sender) {
  TcxControlDestroyGuard guard(this);
  TcxCustomDropDownEdit::PopupWindowShown(Sender);
  // The inherited call may end with the edit destroyed, so the guard is asked before any member is
  // touched.
  if (!guard.Alive() || !GetLookupData()) return;
  // A list opened under a pointer that did not move keeps its row.
  if (GetLookupData()->GetListBox() && GetLookupData()->IsMouseOverList(GetMouseCursorPos()))
    SetHotTrackSuppressed(true);
}

// Lets the inherited handling run under the Click lock, then brings the list's row into line with
// the typed text. Click is raised once at the end if the item index has moved, however many steps
// led there.
void TcxCustomComboBox::ChangeHandler() {
  TcxComboBoxLookupData* data = GetLookupData();
  const int before = ItemIndex();
  LockClick(true);
  {
    TScopeExit unlock([this] { LockClick(false); });
    TcxCustomDropDownEdit::ChangeHandler();
  }
  // A lookup already in progress must not be started again from here. Otherwise the sync runs when
  // a popup exists to show the row, or when the style ties the text to the list.
  if (data && !data->LookupLock()) {
    const int style = GetProperties()->GetEditingStyle();
    if (HasPopupWindow() || style == cxesEditList || style == cxesFixedList)
      data->SyncWithEditText();
  }
  if (ItemIndex() != before) SetModifiedAndClick();
}

void TcxCustomComboBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // A row chosen by the keys stays under a pointer that then moves a little.
  if (HasPopupWindow() && Key != 0) SetHotTrackSuppressed(true);
  TcxCustomDropDownEdit::DoEditKeyDown(Key, Shift);
}

// With the popup closed and Revertable set, a double click steps to the next item. Change events
// stay locked until the method ends, which includes the posting.
void TcxCustomComboBox::DblClick() {
  TcxControlDestroyGuard guard(this);
  TcxCustomDropDownEdit::DblClick();
  if (!guard.Alive() || !GetLookupData()) return;
  LockChangeEvents(true);
  // The guard is declared before this scope exit and so outlives it, which lets the unlock be
  // skipped when the edit is gone.
  TScopeExit unlock([this, &guard] {
    if (guard.Alive()) LockChangeEvents(false);
  });
  if (HasPopupWindow() || !GetProperties()->Revertable()) return;
  const int before = ItemIndex();
  LockClick(true);
  {
    TScopeExit unlockClick([this] { LockClick(false); });
    GetLookupData()->Navigate(egdNext, true);
  }
  if (ItemIndex() == before) return;
  SetModifiedAndClick();
  // The order of the tests matters: first whether the edit survived the Click, then whether it may
  // post and should post at once, and validation last, so that it runs only for a value about to
  // be posted.
  if (guard.Alive() && CanPostEditValue() && GetProperties()->ImmediatePost() && ValidateEdit(true))
    PostEditValue();
}

void TcxCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // Dragging from the editor into the open list highlights the row under the pointer.
  if (!HandleAllocated() || GetCapture() != Handle() || !HasPopupWindow() || !GetLookupData())
    return;
  TcxCustomEditListBox* list = GetLookupData()->GetListBox();
  if (!list || !list->HandleAllocated()) return;
  const TPoint screen = ClientToScreen(Point(X, Y));
  TcxCustomEditPopupWindow* popup = PopupWindow();
  TRect client = popup->GetViewInfo()->Frame.ClientRect;
  if (!PtInRect(client, popup->ScreenToClient(screen)) || !GetLookupData()->IsMouseOverList(screen))
    return;
  const TPoint p = list->ScreenToClient(screen);
  // The editor gives up the capture first, so that the list can take it when it handles the
  // simulated press and the drag goes on there.
  ReleaseCapture();
  // The point is packed as the message expects, y in the high word and x in the low: list point
  // (5, 20) becomes 20 shifted left by 16, plus 5.
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, LPARAM((p.Y & 0xFFFF) << 16 | (p.X & 0xFFFF)));
}

// ---------------------------------------------------------------------------------------------
// Popup edit settings

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  SetPopupDefaults(250, 200, 100, 100, true);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  // Ends the watch, so that the notificator no longer refers to a control these settings have
  // stopped using.
  if (FPopupControl) FreeNotificator()->RemoveWatchedComponent(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  if (!src) return TcxCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomDropDownEditProperties::Assign(Source);
  SetPopupControl(src->FPopupControl);
}

void TcxCustomPopupEditProperties::FreeNotification(TComponent* Sender) {
  TcxCustomDropDownEditProperties::FreeNotification(Sender);
  // The control is being freed: only the pointer is dropped, and CanDropDown then refuses to open.
  if (Sender && Sender == FPopupControl) FPopupControl = nullptr;
}

void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  // The old control's watch ends before the pointer is replaced; otherwise its later release would
  // still be reported here. Null is allowed and leaves nothing watched.
  if (FPopupControl) FreeNotificator()->RemoveWatchedComponent(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FreeNotificator()->AddWatchedComponent(FPopupControl);
}

TcxCustomEditClass TcxCustomPopupEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxPopupEdit>();
}

TcxCustomTextEditLookupDataClass TcxCustomPopupEditProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxCustomTextEditLookupData>();
}

TcxCustomEditPopupWindowClass TcxCustomPopupEditProperties::GetPopupWindowClass() const {
  return TcxCustomEditPopupWindowClass::Of<TcxPopupEditPopupWindow>();
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

// ---------------------------------------------------------------------------------------------
// Popup edit

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner)
    : TcxCustomPopupEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxPopupEditProperties>()) {}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner,
                                       TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomDropDownEdit(AOwner, APropertiesClass) {}

TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  // Given back whenever it is borrowed: also while a show is still on its way, when the popup
  // (which frees its children) would otherwise take it along.
  RestorePopupControlData();
}

TcxCustomPopupEditProperties* TcxCustomPopupEdit::GetProperties() const {
  return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::GetProperties());
}

void TcxCustomPopupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomDropDownEdit::Notification(AComponent, Operation);
  // Both references have to learn of freed components: RestorePopupControlData relies on reading
  // null for a control or parent that no longer exists.
  FBorrowed.Notification(AComponent, Operation);
  FSavedParent.Notification(AComponent, Operation);
}

bool TcxCustomPopupEdit::CanDropDown() { return GetProperties()->PopupControl() != nullptr; }

TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  // A control without a window cannot take the focus, so the cast gives null for it.
  return dynamic_cast<TWinControl*>(GetProperties()->PopupControl());
}

void TcxCustomPopupEdit::GetPopupWindowClientPreferredSize(TSize& Size) {
  TControl* c = GetProperties()->PopupControl();
  // While borrowed the control fills the popup: its own size is the one it had in its parent.
  if (c && c == FBorrowed.Get()) Size = TSize{FSavedBounds.Width(), FSavedBounds.Height()};
  else Size = c ? TSize{c->Width(), c->Height()} : TSize{0, 0};
}

void TcxCustomPopupEdit::PositionPopupContent(const TRect& R) {
  TControl* c = FBorrowed;
  if (!c) return;
  c->SetLeft(R.Left);
  c->SetTop(R.Top);
  c->SetWidth(R.Width());
  c->SetHeight(R.Height());
}

// Refuses a control that is the edit, its popup or one of the edit's ancestors, since moving it
// into the popup would make it its own ancestor. With the edit in a group box on a panel, choosing
// the panel is caught at the second step of the walk.
void TcxCustomPopupEdit::DoInitPopup() {
  TControl* c = GetProperties()->PopupControl();
  bool circular = c && (c == this || c == PopupWindow());
  for (TWinControl* w = Parent(); c && w && !circular; w = w->Parent()) circular = w == c;
  if (circular) throw Exception(LoadResString(&cxSEditPopupCircularReferencingError));
  TcxCustomDropDownEdit::DoInitPopup();
}

void TcxCustomPopupEdit::SavePopupControlData() {
  TControl* c = GetProperties()->PopupControl();
  FBorrowed.Set(c);
  if (!c) return;
  FSavedAlign = c->Align();
  // A form gives up its border to sit in the popup as plain content; the style is kept for the way
  // back.
  if (auto* form = dynamic_cast<TCustomForm*>(c)) {
    FSavedBorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
  FSavedBounds = c->BoundsRect();
  FSavedParent.Set(c->Parent());
  // A null saved parent alone is ambiguous: the control may never have had one, or it may have
  // been freed since. This flag tells the two apart on restoring.
  FHadParent = c->Parent() != nullptr;
  FSavedVisible = c->Visible();
}

void TcxCustomPopupEdit::RestorePopupControlData() {
  TControl* c = FBorrowed;
  if (!c) return;
  // Cleared before the control is touched, so that a second call, from the destructor or from a
  // close during the restore, finds nothing to do.
  FBorrowed.Set(nullptr);
  TWinControl* parent = FSavedParent;
  // A saved parent freed meanwhile has nowhere to show the control: it stays hidden.
  const bool parentGone = FHadParent && !parent;
  FSavedParent.Set(nullptr);
  // Hidden before it changes parent and shown last, so that it is not seen at the popup's size or
  // with the wrong border.
  c->SetVisible(false);
  c->SetParent(parent);
  c->SetAlign(FSavedAlign);
  if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SetBorderStyle(FSavedBorderStyle);
  c->SetBoundsRect(FSavedBounds);
  if (!parentGone) c->SetVisible(FSavedVisible);
}

void TcxCustomPopupEdit::InitializePopupWindow() {
  // A control still borrowed goes home first. Otherwise the save below would record the popup as
  // its parent and the popup's layout as its own bounds.
  if (FBorrowed) RestorePopupControlData();
  SavePopupControlData();
  if (TControl* c = FBorrowed) {
    // Unaligned while it moves: an aligned control would take the popup's old size, which the
    // popup then measures as the size the control asks for.
    c->SetAlign(alNone);
    c->SetParent(PopupWindow());
    c->SetBoundsRect(FSavedBounds);
    c->SetVisible(true);
  }
  TcxCustomDropDownEdit::InitializePopupWindow();
  // The reference is read again because the control may have been freed during the inherited call.
  // From here on it follows the popup's size.
  if (TControl* c = FBorrowed) c->SetAlign(alClient);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender) {
  // The control goes home before the inherited handling of the close, so code run from there
  // already finds it in its own parent.
  RestorePopupControlData();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender);
}
