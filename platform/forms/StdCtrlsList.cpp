// The list box: items (or a virtual count with OnData), single, multiple and extended selection,
// sorting, columns, tab stops, whole-row heights, owner drawing, the system scroll bars, LB_
// messages and LBN_SELCHANGE through the parent.

#include <algorithm>

#include "platform/forms/Controls_internal.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Draws and drives a list box itself, row by row, instead of leaving that to the system control.
// Rows come from the stored strings or, in the virtual styles, from a bare count plus event
// handlers, and Count decides which. A change to either runs through ItemsChanged, which brings
// the caret, selection flags, cached heights and scroll bar back in line. Keys, mouse and window
// messages end in a few setters for the caret, top row and selection, while painting walks down
// from the top row. User selections are reported to the parent and come back through Dispatch as
// Click.
BEGIN_PUBLISHED(TCustomListBox, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(Style, lbStandard)
  PUBLISH_PROPERTY_DEFAULT(ItemHeight, 16)
  PUBLISH_PROPERTY_DEFAULT(MultiSelect, false)
  PUBLISH_PROPERTY_DEFAULT(ExtendedSelect, true)
  PUBLISH_PROPERTY_DEFAULT(Sorted, false)
  PUBLISH_PROPERTY_DEFAULT(Columns, 0)
  PUBLISH_PROPERTY_DEFAULT(TabWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(IntegralHeight, false)
  PUBLISH_PROPERTY_DEFAULT(AutoComplete, true)
  PUBLISH_PROPERTY(OnDrawItem)
  PUBLISH_PROPERTY(OnData)
  PUBLISH_PROPERTY(OnDataFind)
  PUBLISH_PROPERTY(OnDataObject)
  PUBLISH_PROPERTY(OnMeasureItem)
END_PUBLISHED(TCustomListBox, TWinControl)
BEGIN_PUBLISHED(TListBox, TCustomListBox)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TListBox, TCustomListBox)

namespace {
// In these styles FItems is not consulted for count, text or objects: FCount, OnData and
// OnDataObject supply them instead.
bool IsVirtual(TListBoxStyle S) { return S == lbVirtual || S == lbVirtualOwnerDraw; }
} // namespace

// The items. A sorted list box adds each item after every item that collates at or before it
// (equal texts keep the order they came in); Insert puts an item where it is told, as the
// system list box's LB_INSERTSTRING does.
class TCustomListBox::TListBoxStrings : public TStringList {
public:
  // Read by AddObject alone. Switching it on does not move strings already stored, so SetSorted
  // adds them again.
  bool KeepSorted = false;
  int AddObject(const AnsiString& S, TObject* AObject) override {
    if (!KeepSorted) return TStringList::AddObject(S, AObject);
    int l = 0, h = GetCount();
    while (l < h) {
      // Finds the first position whose text collates after S. Adding "b" to a, b, b, c: m = 2
      // holds "b", so l = 3; m = 3 holds "c", so h = 3, and the new item goes in at 3, behind its
      // equals. Testing with < instead of <= would put it in front of them.
      const int m = (l + h) / 2;
      if (CompareStrings(Get(m), S) <= 0) l = m + 1;
      else h = m;
    }
    InsertItem(l, S, AObject);
    return l;
  }
};

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner) {
  // Clicks come from selection changes (LBN_SELCHANGE), not from the mouse release.
  FControlStyle = {csSetCaption, csDoubleClicks, csCaptureMouse};
  FWidth = 121;
  FHeight = 97;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FItems.reset(new TListBoxStrings());
  // Changes made directly on the string list also reach ItemsChanged this way, so the selection
  // flags and scroll bar follow without the caller's help.
  FItems->SetOnChange(MakeEvent<&TCustomListBox::ItemsChanged>(this));
  FCanvas.reset(new TControlCanvas());
  FCanvas->SetControl(this);
}

TCustomListBox::~TCustomListBox() {
  FCanvas.reset();
  FItems.reset();
}

TStrings* TCustomListBox::Items() const { return FItems.get(); }
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }
TCanvas* TCustomListBox::Canvas() const { return FCanvas.get(); }

// The one source for the number of rows. Range checks and scroll limits go through it, so the same
// code serves stored and virtual lists.
int TCustomListBox::Count() const { return IsVirtual(FStyle) ? FCount : FItems->Count(); }

void TCustomListBox::SetCount(int Value) {
  // With stored strings the count follows from FItems, and FCount would be ignored.
  if (!IsVirtual(FStyle)) throw EInvalidOperation("Count can only be set on a virtual list box");
  FCount = std::max(0, Value);
  ItemsChanged(nullptr);
}

bool TCustomListBox::Sorted() const { return FItems->KeepSorted; }

void TCustomListBox::SetSorted(bool Value) {
  if (FItems->KeepSorted == Value) return;
  // The flag must be set before the strings are added back below, because AddObject looks at it to
  // choose each position. Switching sorting off leaves the present order as it is.
  FItems->KeepSorted = Value;
  if (!Value || FItems->Count() < 2) return;
  // The items there are added again, each to its place: a stable order, as when the system
  // list box is made again with the sorting style.
  std::vector<std::pair<AnsiString, TObject*>> items;
  for (int i = 0; i < FItems->Count(); ++i)
    items.emplace_back(FItems->Strings(i), FItems->Objects(i));
  FItems->BeginUpdate();
  // Ends the update on leaving the scope, also when adding a string throws, so that BeginUpdate is
  // always paired.
  TScopeExit done([this] { FItems->EndUpdate(); });
  FItems->Clear();
  for (const auto& [text, object] : items) FItems->AddObject(text, object);
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  FExtendedSelect = Value;
  // The anchor belongs to extended selection. With -1, the next Shift selection starts from the
  // caret item, or from the clicked item if there is no caret.
  FAnchor = -1;
}

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(0, Value);
  if (!SetIfChanged(FColumns, Value)) return;
  FTopIndex = 0;
  UpdateColumnWidth();
  // CreateParams picks the horizontal or vertical scroll bar from FColumns, so an existing window
  // has to be made again to get the right one.
  if (FHandle) RecreateWnd();
  Invalidate();
}

void TCustomListBox::UpdateColumnWidth() {
  // Splits the outer width over the columns: a width of 121 with 2 columns gives (121 + 2 - 3) / 2
  // = 60. With FColumns at 0 the old width stays and is not used for layout.
  if (FColumns > 0) FColumnWidth = std::max(1, (FWidth + FColumns - 3) / FColumns);
}

// At least 1 even when the client area is lower than one row, because callers divide by this value
// and take remainders with it.
int TCustomListBox::RowsPerColumn() const { return std::max(1, ClientHeight() / FItemHeight); }

int TCustomListBox::VisibleColumns() const {
  return std::max(1, ClientWidth() / std::max(1, FColumnWidth));
}

void TCustomListBox::SetTabWidth(int Value) {
  if (!SetIfChanged(FTabWidth, std::max(0, Value))) return;
  Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (!SetIfChanged(FIntegralHeight, Value)) return;
  // Passing the present bounds again sends the height through SnappedHeight. Turning the option
  // off changes nothing here, as the height then passes through as given.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

int TCustomListBox::SnappedHeight(int AHeight) const {
  if (!FIntegralHeight || VariableHeights() || !FHandle) return AHeight;
  // Must run before the inherited SetBounds, while FHeight and the client height still describe
  // the same window; their difference is the frame. With a frame of 4 and rows of 16, a height of
  // 97 gives 93 / 16 = 5 rows and becomes 84. A height too small for one row is kept as asked.
  const int frame = FHeight - ClientHeight();
  const int rows = (AHeight - frame) / FItemHeight;
  return rows < 1 ? AHeight : rows * FItemHeight + frame;
}

void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, SnappedHeight(AHeight));
  // The column width derives from FWidth, so it is worked out after the inherited call has had the
  // new bounds.
  UpdateColumnWidth();
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  FFocusLook = false;
  // As the system list box measures its items when they are put into a new window.
  if (VariableHeights()) RemeasureItems();
  // The frame is known once the window exists: snap the height to it.
  if (FIntegralHeight) SetBounds(FLeft, FTop, FWidth, FHeight);
}

// Returns null for an index out of range, and for a virtual list without an OnDataObject handler.
TObject* TCustomListBox::ItemObject(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (!IsVirtual(FStyle)) return FItems->Objects(Index);
  TObject* o = nullptr;
  if (FOnDataObject) FOnDataObject(this, Index, o);
  return o;
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  ItemsChanged(nullptr);
}

void TCustomListBox::SetItemHeight(int Value) {
  // FItemHeight is a divisor throughout the layout code, so zero and negative values are ignored.
  if (Value < 1) return;
  FItemHeight = Value;
  FHeightsValid = false;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetOnMeasureItem(TMeasureItemEvent Value) {
  FOnMeasureItem = Value;
  RemeasureItems();
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

// Drops the cached heights and pulls the top row back if the new heights leave it past the last
// allowed position. The measuring itself happens at the next RowHeight call.
void TCustomListBox::RemeasureItems() {
  FHeightsValid = false;
  if (FTopIndex > MaxTopIndex()) FTopIndex = MaxTopIndex();
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::EnsureHeights() const {
  if (FHeightsValid) return;
  int n = Count();
  FHeights.assign(size_t(n), FItemHeight);
  // Set before the loop, with the default height already in every slot: a handler that asks for a
  // row height while measuring gets that default instead of starting the measuring again.
  FHeightsValid = true;
  // Measuring runs the owner's handler, which may read the list but does not change it.
  auto* self = const_cast<TCustomListBox*>(this);
  for (int i = 0; i < n; ++i) {
    int h = FItemHeight;
    self->MeasureItem(i, h);
    // A height of at least 1 keeps the rows moving down the client area.
    FHeights[size_t(i)] = std::clamp(h, 1, 32767);
  }
}

int TCustomListBox::RowHeight(int Index) const {
  if (!VariableHeights()) return FItemHeight;
  EnsureHeights();
  if (Index < 0 || Index >= int(FHeights.size())) return FItemHeight;
  return FHeights[size_t(Index)];
}

// The largest top index that still fills the view. In columns it is a multiple of the rows per
// column: 25 items at 6 rows make 5 columns, and with 2 visible the limit is (5 - 2) * 6 = 18.
int TCustomListBox::MaxTopIndex() const {
  int n = Count();
  if (FColumns > 0) {
    const int rows = RowsPerColumn(), columns = (n + rows - 1) / rows;
    return std::max(0, columns - VisibleColumns()) * rows;
  }
  if (!VariableHeights()) return std::max(0, n - std::max(1, ClientHeight() / FItemHeight));
  // From the end upwards, as many rows as fit in the client height.
  int room = ClientHeight(), top = n;
  while (top > 0 && room >= RowHeight(top - 1)) room -= RowHeight(--top);
  // Client height 50 with three rows of 20: two fit, so top ends at 1. If even the last row is
  // taller than the client area, top is still n, and the limit brings it back to the last item; an
  // empty list gives 0.
  return std::min(top, std::max(0, n - 1));
}

// Run on every change of the strings, and directly by SetCount, SetStyle and Clear. It keeps
// FSelected exactly Count() long, which the code that indexes it after a check against Count()
// relies on. A caret past the end becomes -1 instead of moving to the last item.
void TCustomListBox::ItemsChanged(TObject*) {
  FHeightsValid = false;
  int n = Count();
  if (FItemIndex >= n) FItemIndex = -1;
  FSelected.resize(size_t(n), false);
  if (FTopIndex > std::max(0, n - 1)) FTopIndex = std::max(0, n - 1);
  UpdateScrollBar();
  Invalidate();
}

// An index out of range counts as -1, no item. Setting the index from code does not call
// NotifySelChange; that is left to the paths that handle user input.
void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Count()) Value = -1;
  if (!SetIfChanged(FItemIndex, Value)) return;
  if (FMultiSelect && Value >= 0) FSelected[size_t(Value)] = true;
  // Keep the chosen item in view.
  if (Value >= 0 && FColumns > 0) {
    const int rows = RowsPerColumn(), column = Value / rows;
    if (Value < FTopIndex) SetTopIndex(column * rows);
    else if (Value >= FTopIndex + VisibleCount())
      SetTopIndex((column - VisibleColumns() + 1) * rows);
  } else if (Value >= 0) {
    if (Value < FTopIndex) SetTopIndex(Value);
    else if (Value >= FTopIndex + VisibleCount()) SetTopIndex(Value - VisibleCount() + 1);
  }
  Invalidate();
}

int TCustomListBox::VisibleCount() const {
  if (FColumns > 0) return RowsPerColumn() * VisibleColumns();
  if (!VariableHeights()) return std::max(1, ClientHeight() / FItemHeight);
  int room = ClientHeight(), rows = 0;
  // Counts whole rows from the present top row, so with variable heights the result changes as the
  // list scrolls. It is at least 1, which keeps paging moving when a single row is taller than the
  // view.
  for (int i = FTopIndex; i < Count() && room >= RowHeight(i); ++i, ++rows) room -= RowHeight(i);
  return std::max(1, rows);
}

void TCustomListBox::SetTopIndex(int Value) {
  // Callers may pass any value: the scroll code hands in negative numbers or Count() and relies on
  // this clamp.
  Value = std::clamp(Value, 0, MaxTopIndex());
  if (FColumns > 0) Value -= Value % RowsPerColumn(); // a column starts at the top
  if (!SetIfChanged(FTopIndex, Value)) return;
  UpdateScrollBar();
  Invalidate();
}

// Both the flags and the anchor start afresh, even when the value is the same as before. The caret
// item stays where it is.
void TCustomListBox::SetMultiSelect(bool Value) {
  FMultiSelect = Value;
  FAnchor = -1;
  std::fill(FSelected.begin(), FSelected.end(), false);
  Invalidate();
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FMultiSelect ? bool(FSelected[size_t(Index)]) : Index == FItemIndex;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  // In multiple selection only the flag changes and the caret stays. In single selection the
  // selected item is the caret item, so selecting moves it, and deselecting clears it only if this
  // item holds it.
  if (FMultiSelect) FSelected[size_t(Index)] = Value;
  else if (Value) SetItemIndex(Index);
  else if (FItemIndex == Index) SetItemIndex(-1);
  Invalidate();
}

int TCustomListBox::SelCount() const {
  // The count has a meaning only with multiple selection; -1 marks the other case.
  if (!FMultiSelect) return -1;
  return int(std::count(FSelected.begin(), FSelected.end(), true));
}

// A point outside the client area gives -1 whatever Existing says. For a point inside but on no
// item, Existing chooses between -1 and Count(), the position after the last item.
int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  if (!PtInRect(ClientRect(), Pos)) return -1;
  int n = Count(), i;
  if (FColumns > 0) {
    const int row = Pos.Y / FItemHeight;
    // The strip below the last whole row of a column belongs to no item; without this test it
    // would hit the first row of the next column.
    if (row >= RowsPerColumn()) return Existing ? -1 : n;
    // Whole columns first, then rows: with top 6, column width 60 and 6 rows, X = 130 in row 2
    // gives 6 + 2 * 6 + 2 = 20.
    i = FTopIndex + Pos.X / std::max(1, FColumnWidth) * RowsPerColumn() + row;
  } else if (!VariableHeights()) {
    i = FTopIndex + Pos.Y / FItemHeight;
  } else {
    int y = 0;
    for (i = FTopIndex; i < n && y + RowHeight(i) <= Pos.Y; ++i) y += RowHeight(i);
  }
  if (i < n) return i;
  return Existing ? -1 : n;
}

TRect TCustomListBox::ItemRect(int Index) const {
  // Scrolled sideways, a row spans the horizontal extent from its scrolled-off left edge.
  const int left = -FHorzPos, right = std::max(ClientWidth(), FHorzExtent) - FHorzPos;
  if (FColumns > 0) {
    const int rows = RowsPerColumn(), rel = Index - FTopIndex;
    // Rounds down for items before the top one, where plain division would round toward zero. With
    // 6 rows, rel = -1 gives -((6 - 1 + 1) / 6) = -1, and the row is -1 + 6 = 5, the bottom of the
    // column to the left.
    const int column = rel >= 0 ? rel / rows : -((rows - 1 - rel) / rows);
    const int x = column * FColumnWidth, y = (rel - column * rows) * FItemHeight;
    return TRect(x, y, x + FColumnWidth, y + FItemHeight);
  }
  if (!VariableHeights()) {
    int y = (Index - FTopIndex) * FItemHeight;
    return TRect(left, y, right, y + FItemHeight);
  }
  int y = 0;
  for (int i = FTopIndex; i < Index; ++i) y += RowHeight(i);
  // Items above the top row get negative positions, found by adding up the heights in between.
  for (int i = Index; i < FTopIndex; ++i) y -= RowHeight(i);
  return TRect(left, y, right, y + RowHeight(Index));
}

AnsiString TCustomListBox::ItemText(int Index) {
  if (Index < 0 || Index >= Count()) return "";
  if (!IsVirtual(FStyle)) return FItems->Strings(Index);
  AnsiString s;
  if (FOnData) FOnData(this, Index, s);
  return s;
}

void TCustomListBox::Clear() {
  FItems->Clear();
  // Both the strings and the virtual count are emptied, so the result is the same in every style.
  FCount = 0;
  FItemIndex = -1;
  FTopIndex = 0;
  ItemsChanged(nullptr);
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A multi-column list scrolls sideways, by columns.
  Params.Style |= FColumns > 0 ? WS_HSCROLL : WS_VSCROLL;
  // Sunken in 3-D, a plain line otherwise.
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

void TCustomListBox::UpdateScrollBar() {
  if (!FHandle) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  if (FColumns > 0) {
    const int rows = RowsPerColumn();
    // The bar counts columns here, not items, and nMax is inclusive. With 25 items at 6 rows it is
    // 4; a page of 2 lets the thumb reach 4 - 2 + 1 = 3, which times 6 is the 18 that MaxTopIndex
    // allows.
    si.nMax = std::max(0, (Count() + rows - 1) / rows - 1);
    si.nPage = UINT(VisibleColumns());
    si.nPos = FTopIndex / rows;
    // The bar stays (disabled while every column shows): were it to come and go, the rows in a
    // column and with them the columns needed would change with it.
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(FHandle, SB_HORZ, &si, true);
    return;
  }
  si.nMax = std::max(0, Count() - 1);
  si.nPage = UINT(VisibleCount());
  si.nPos = FTopIndex;
  SetScrollInfo(FHandle, SB_VERT, &si, true);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // An owner-draw style without an OnDrawItem handler falls through to the standard drawing below.
  bool owner =
      FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw;
  if (owner && FOnDrawItem) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = FCanvas.get();
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : FColor);
  c->FillRect(Rect);
  c->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : FFont->Color());
  SetBkMode(c->Handle(), TRANSPARENT);
  const AnsiString text = ItemText(Index);
  if (FTabWidth > 0) {
    TEXTMETRIC tm;
    GetTextMetrics(c->Handle(), &tm);
    // FTabWidth is in dialog units, a quarter of the average character width each: 32 units with
    // characters 6 pixels wide give a stop every 48 pixels.
    const int stop = std::max(1, FTabWidth * int(tm.tmAveCharWidth) / 4);
    TabbedTextOut(c->Handle(), Rect.Left + 2, Rect.Top + 1, text.c_str(), int(text.size()), 1,
                  &stop, Rect.Left + 2);
  } else {
    c->TextOut(Rect.Left + 2, Rect.Top + 1, text);
  }
  if (State.Contains(odFocused)) DrawFocusRect(c->Handle(), &Rect);
}

void TCustomListBox::PaintWindow(HDC DC) {
  // Ties the canvas to DC with the control's font and color while this method runs; DrawItem and
  // the handlers paint through the same canvas.
  detail::TCanvasBinding Bound(FCanvas.get(), DC, FFont.get(), FColor);
  TRect all = ClientRect();
  FCanvas->FillRect(all);
  int n = Count();
  bool focused = FFocusLook || Focused();
  bool reported = false;
  for (int i = FTopIndex; i < n; ++i) {
    TRect r = ItemRect(i);
    // In columns, a row is past the view once its column starts beyond the right edge; otherwise
    // once it starts below the bottom. No later item can be visible then.
    if (FColumns > 0 ? r.Left >= all.Right : r.Top >= all.Bottom) break;
    TOwnerDrawState st;
    if (Selected(i)) st.Include(odSelected);
    if (focused && i == FItemIndex) st.Include(odFocused);
    if (!FEnabled) st.Include(odDisabled);
    // DrawItem leaves the brush in the color it last used, perhaps the highlight, so each row
    // starts again from the background color.
    FCanvas->Brush()->SetColor(FColor);
    try {
      DrawItem(i, r, st);
    } catch (const Exception&) {
      // A failing item (OnData or OnDrawItem raising) shows empty and the rest still paint; the
      // error reaches the application once per paint, not once per row.
      FCanvas->Brush()->SetColor(FColor);
      FCanvas->FillRect(r);
      if (!reported) {
        reported = true;
        Application->HandleException(this);
      }
    }
  }
}

// Sends the notification code in the high word of WParam, and Dispatch calls Click when it arrives
// as CN_COMMAND. Without a window or a parent window there is nobody to pass it on, so Click is
// called directly.
void TCustomListBox::NotifySelChange() {
  if (FHandle && FParent && FParent->HandleAllocated())
    SendMessage(FParent->Handle(), WM_COMMAND, WPARAM(LBN_SELCHANGE) << 16, LPARAM(FHandle));
  else Click();
}

void TCustomListBox::SelectRange(int From, int To) {
  if (From > To) std::swap(From, To);
  From = std::max(From, 0);
  for (int i = From; i <= To && i < Count(); ++i) FSelected[size_t(i)] = true;
}

// Index must be a valid item, as it is used on FSelected unchecked. Shift leaves the anchor alone,
// so repeated Shift clicks turn around it: from anchor 3, a click on 6 selects 3 to 6, and then
// one on 1 selects 1 to 3. Ctrl with Shift keeps what was selected before and adds the range.
void TCustomListBox::ExtendSelection(int Index, TShiftState Shift, bool Click) {
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  if (shift) {
    if (FAnchor < 0 || FAnchor >= Count()) FAnchor = FItemIndex >= 0 ? FItemIndex : Index;
    if (!ctrl) std::fill(FSelected.begin(), FSelected.end(), false);
    SelectRange(FAnchor, Index);
  } else if (ctrl) {
    // A Ctrl click toggles the item; Ctrl with a moving key moves only the caret.
    if (Click) FSelected[size_t(Index)] = !FSelected[size_t(Index)];
    FAnchor = Index;
  } else {
    std::fill(FSelected.begin(), FSelected.end(), false);
    FSelected[size_t(Index)] = true;
    FAnchor = Index;
  }
  SetCaretIndex(Index);
  Invalidate();
}

void TCustomListBox::UserSelect(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Read before SetItemIndex, which sets the flag in multiple selection; read afterwards, the
  // toggle would always switch the item off.
  bool wasSelected = FMultiSelect && FSelected[size_t(Index)];
  int old = FItemIndex;
  FItemIndex = -2; // goes through SetItemIndex even when unchanged, to keep it in view
  SetItemIndex(Index);
  if (FMultiSelect) FSelected[size_t(Index)] = !wasSelected; // a click toggles
  // Choosing the same item again in single selection is no change and is not reported. In multiple
  // selection the flag has been toggled, so it is.
  if (old == Index && !FMultiSelect) return;
  NotifySelChange();
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  // Runs first and takes Key by reference, so the switch below sees whatever value it leaves
  // there.
  TWinControl::KeyDown(Key, Shift);
  int n = Count();
  if (n == 0) return;
  // May be -1 when no item has the caret. The limits below cover that: Down gives 0, and Up gives
  // max(0, -2) = 0.
  int i = FItemIndex;
  const int step = FColumns > 0 ? RowsPerColumn() : 1;
  switch (Key) {
  case VK_UP: i = std::max(0, i - 1); break;
  case VK_DOWN: i = std::min(n - 1, i + 1); break;
  case VK_LEFT:
    if (FColumns == 0) return;
    i = std::max(0, i - step);
    break;
  case VK_RIGHT:
    if (FColumns == 0) return;
    i = std::min(n - 1, i + step);
    break;
  case VK_SPACE:
    if (!FMultiSelect) return;
    i = std::max(i, 0);
    if (!FExtendedSelect || Shift.Contains(ssCtrl)) {
      // Space toggles the caret item (Ctrl+Space with extended selection).
      FSelected[size_t(i)] = !FSelected[size_t(i)];
      FAnchor = i;
      SetCaretIndex(i);
      Invalidate();
    } else {
      ExtendSelection(i, Shift, false);
    }
    NotifySelChange();
    Key = 0;
    return;
  case VK_HOME: i = 0; break;
  case VK_END: i = n - 1; break;
  case VK_PRIOR: i = std::max(0, i - VisibleCount()); break;
  case VK_NEXT: i = std::min(n - 1, i + VisibleCount()); break;
  default: return;
  }
  if (FMultiSelect && FExtendedSelect) {
    ExtendSelection(i, Shift, false);
    // Ctrl with a moving key has moved only the caret, so there is no selection change to report.
    if (!Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) NotifySelChange();
  } else if (FMultiSelect) {
    // Without extended selection the arrows move just the caret, and Space does the selecting.
    SetCaretIndex(i);
  } else {
    UserSelect(i);
  }
  // Marks the key as used. The early returns above leave Key as it was.
  Key = 0;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    const int i = ItemAtPos(Point(X, Y), true);
    if (FMultiSelect && FExtendedSelect && i >= 0) {
      ExtendSelection(i, Shift, true);
      NotifySelChange();
    } else {
      // A click on empty space gives -1, which UserSelect ignores, so the selection stays.
      UserSelect(i);
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (MouseCapture() && Shift.Contains(ssLeft) && !FMultiSelect) {
    const int i = ItemAtPos(Point(X, Y), true);
    // Dragging selects the item under the mouse. Comparing with FItemIndex avoids handling every
    // small move within a row, and a point outside the client area gives -1 and leaves the
    // selection alone.
    if (i >= 0 && i != FItemIndex) UserSelect(i);
  }
  TWinControl::MouseMove(Shift, X, Y);
}

// A case that returns has handled the message completely; one that breaks out of the switch goes
// on to the inherited Dispatch at the end.
void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
  case CN_COMMAND:
    if (HiWord(Message.WParam) == LBN_SELCHANGE) Click();
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: Invalidate(); break;
  case WM_SIZE:
    // The inherited handling comes first, as both scroll bars are worked out from the size of the
    // client area.
    TWinControl::Dispatch(Message);
    UpdateScrollBar();
    UpdateHorzScrollBar();
    return;
  case WM_HSCROLL:
    if (FColumns > 0) {
      const int rows = RowsPerColumn();
      switch (LoWord(Message.WParam)) {
      case SB_LINELEFT: SetTopIndex(FTopIndex - rows); break;
      case SB_LINERIGHT: SetTopIndex(FTopIndex + rows); break;
      case SB_PAGELEFT: SetTopIndex(FTopIndex - VisibleCount()); break;
      case SB_PAGERIGHT: SetTopIndex(FTopIndex + VisibleCount()); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION:
        // The thumb position counts columns, as UpdateScrollBar set it, so it is multiplied back
        // into an item index.
        SetTopIndex(FThumb.Position(FHandle, SB_HORZ, Message.WParam) * rows);
        break;
      case SB_LEFT: SetTopIndex(0); break;
      case SB_RIGHT: SetTopIndex(Count()); break;
      default: break;
      }
      return;
    }
    {
      // Without columns the horizontal bar moves by pixels, not items.
      const int page = ClientWidth();
      switch (LoWord(Message.WParam)) {
      case SB_LINELEFT: SetHorzPosition(FHorzPos - 8); break;
      case SB_LINERIGHT: SetHorzPosition(FHorzPos + 8); break;
      case SB_PAGELEFT: SetHorzPosition(FHorzPos - page); break;
      case SB_PAGERIGHT: SetHorzPosition(FHorzPos + page); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: SetHorzPosition(HiWord(Message.WParam)); break;
      case SB_LEFT: SetHorzPosition(0); break;
      case SB_RIGHT: SetHorzPosition(FHorzExtent); break;
      default: break;
      }
      return;
    }
  case LB_FINDSTRING:
    Message.Result = FindPrefix(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "",
                                int(Message.WParam));
    return;
  case LB_SETHORIZONTALEXTENT: SetHorzExtent(int(Message.WParam)); return;
  case LB_SETCOLUMNWIDTH:
    // Lasts until UpdateColumnWidth next runs: in a list with FColumns set, a later SetBounds
    // works the width out again.
    FColumnWidth = std::max(1, int(Message.WParam));
    UpdateScrollBar();
    Invalidate();
    return;
  case LB_SETTABSTOPS:
    // One stop (WParam 1) sets the spacing; none (WParam 0) the default of 32 dialog units.
    if (Message.WParam == 0) SetTabWidth(32);
    else if (Message.WParam == 1 && Message.LParam)
      SetTabWidth(*reinterpret_cast<int*>(Message.LParam));
    else {
      Message.Result = 0;
      return;
    }
    Message.Result = 1;
    return;
  case LB_GETHORIZONTALEXTENT: Message.Result = FHorzExtent; return;
  case LB_SETCARETINDEX: {
    int i = int(Message.WParam);
    if (i < 0 || i >= Count()) {
      Message.Result = LB_ERR;
      return;
    }
    SetCaretIndex(i);
    return;
  }
  // Without a caret item this answers 0, while LB_GETCURSEL passes on the -1, which is LB_ERR.
  case LB_GETCARETINDEX: Message.Result = FItemIndex < 0 ? 0 : FItemIndex; return;
  case WM_VSCROLL:
    switch (LoWord(Message.WParam)) {
    case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
    case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
    case SB_PAGEUP: SetTopIndex(FTopIndex - VisibleCount()); break;
    case SB_PAGEDOWN: SetTopIndex(FTopIndex + VisibleCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTopIndex(FThumb.Position(FHandle, SB_VERT, Message.WParam)); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(Count()); break;
    default: break;
    }
    return;
  case WM_MOUSEWHEEL:
    // Three rows for each wheel notch: a delta of 120 gives FTopIndex - 3, and SetTopIndex stops
    // it at either end.
    SetTopIndex(FTopIndex - GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA * 3);
    return;
  case LB_ADDSTRING:
    Message.Result = FItems->Add(reinterpret_cast<const char*>(Message.LParam));
    return;
  case LB_INSERTSTRING: {
    int i = int(intptr_t(Message.WParam));
    // An index of -1 means append, and one past the end is treated the same way. The answer is the
    // position really used.
    if (i < 0 || i > FItems->Count()) i = FItems->Count();
    FItems->Insert(i, reinterpret_cast<const char*>(Message.LParam));
    Message.Result = i;
    return;
  }
  case LB_DELETESTRING: {
    int i = int(Message.WParam);
    if (i < 0 || i >= FItems->Count()) {
      Message.Result = LB_ERR;
      return;
    }
    FItems->Delete(i);
    Message.Result = FItems->Count();
    return;
  }
  case LB_RESETCONTENT: Clear(); return;
  case LB_SETCURSEL: {
    int i = int(intptr_t(Message.WParam));
    SetItemIndex(i);
    // The answer is LB_ERR for -1 too, although clearing the selection that way worked, as with
    // the system list box.
    Message.Result = i < 0 || i >= Count() ? LB_ERR : i;
    return;
  }
  case LB_GETCURSEL: Message.Result = FItemIndex; return;
  case LB_SETSEL: {
    int i = int(Message.LParam);
    // An LParam of -1 addresses all items at once.
    if (i == -1) {
      std::fill(FSelected.begin(), FSelected.end(), Message.WParam != 0);
      Invalidate();
    } else if (i >= 0 && i < Count()) {
      SetSelected(i, Message.WParam != 0);
    } else {
      Message.Result = LB_ERR;
    }
    return;
  }
  case LB_GETSEL: {
    int i = int(Message.WParam);
    Message.Result = i < 0 || i >= Count() ? LB_ERR : LRESULT(Selected(i));
    return;
  }
  case LB_GETSELCOUNT: Message.Result = FMultiSelect ? SelCount() : LB_ERR; return;
  case LB_GETTEXT:
  case LB_GETTEXTLEN: {
    int i = int(Message.WParam);
    if (i < 0 || i >= Count()) {
      Message.Result = LB_ERR;
      return;
    }
    // The length query fetches the text as well, so in a virtual list it also runs OnData. The
    // length returned leaves out the terminator.
    AnsiString t = ItemText(i);
    if (Message.Msg == LB_GETTEXT && Message.LParam) {
      // The caller's buffer holds the text and its terminator, as the system list box assumes.
      char* out = reinterpret_cast<char*>(Message.LParam);
      std::copy(t.begin(), t.end(), out);
      out[t.size()] = 0;
    }
    Message.Result = LRESULT(t.size());
    return;
  }
  case LB_GETCOUNT: Message.Result = Count(); return;
  case LB_SETCOUNT:
    // SetCount throws for a list that is not virtual; a message sender gets LB_ERR instead.
    if (!IsVirtual(FStyle)) {
      Message.Result = LB_ERR;
      return;
    }
    SetCount(int(Message.WParam));
    return;
  case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
  case LB_SETTOPINDEX: SetTopIndex(int(Message.WParam)); return;
  case LB_GETITEMRECT: {
    int i = int(Message.WParam);
    if (i < 0 || i >= Count() || !Message.LParam) {
      Message.Result = LB_ERR;
      return;
    }
    *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(i);
    Message.Result = 1;
    return;
  }
  case LB_SETITEMHEIGHT: {
    // A variable-height list sets the one item WParam names; others set every item.
    int h = int(Message.LParam), i = int(Message.WParam);
    if (h < 1 || h > 255 || (VariableHeights() && (i < 0 || i >= Count()))) {
      Message.Result = LB_ERR;
      return;
    }
    if (VariableHeights()) {
      // The cache has to be filled first, or the next measuring would overwrite the new height.
      // The value lives only in that cache and is lost when the items change or are measured
      // again.
      EnsureHeights();
      FHeights[size_t(i)] = h;
      UpdateScrollBar();
      Invalidate();
    } else {
      SetItemHeight(h);
    }
    Message.Result = 0;
    return;
  }
  case LB_GETITEMHEIGHT: {
    int i = int(Message.WParam);
    if (VariableHeights() && (i < 0 || i >= Count())) {
      Message.Result = LB_ERR;
      return;
    }
    Message.Result = RowHeight(i);
    return;
  }
  case LB_ITEMFROMPOINT: {
    TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    int i = ItemAtPos(p, false);
    // Noted before the index is limited to a real item. A point below the last of 5 items gives 5,
    // so the answer is item 4 with 1 in the high word for outside.
    bool outside = i < 0 || i >= Count();
    if (i < 0) i = 0;
    if (i >= Count()) i = std::max(0, Count() - 1);
    Message.Result = MakeLParam(i, outside ? 1 : 0);
    return;
  }
  default: break;
  }
  TWinControl::Dispatch(Message);
}
