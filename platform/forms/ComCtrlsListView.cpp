// The list view. Sections: columns; items; the list of items; state changes and selection;
// sorting and searching; geometry and scrolling; painting; mouse and keys; label editing.
//
// Report geometry (client pixels): the header takes HeaderHeight() at the top; row r starts at
// HeaderHeight() + (r - TopIndex) * RowHeight(); columns start at ColumnLeft(i) - ScrollX. In the
// first column: 2 pixels, the check box or state image, the small image, then the label.
// List geometry: column c of captions starts at (c - TopIndex) * ListColumnWidth(); row r sits in
// column r / RowsPerColumn() at height (r % RowsPerColumn()) * RowHeight().

#include "platform/forms/ComCtrlsListView.h"

#include <algorithm>
#include <utility>

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Shows items as a report with a header or as columns of captions, and handles selection, check
// marks, sorting, scrolling, column sizing and in-place editing. Rows are TListItem objects owned
// by TListItems or, with OwnerData, mere numbers whose content OnData fills into one shared item.
// A new caption, image, selection or check mark asks OnChanging, is stored, redrawn and then
// reported to OnChange. Inserting and removing renumber the items, shift the row numbers the
// control has stored and end in ItemsChanged, which clamps the scroll position and sets the bars;
// BeginUpdate holds that back until the last EndUpdate.
BEGIN_PUBLISHED(TListColumn, TCollectionItem)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(Width, 50)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, false)
  PUBLISH_PROPERTY_DEFAULT(MinWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxWidth, 0)
  PUBLISH_PROPERTY_DEFAULT(Tag, 0)
END_PUBLISHED(TListColumn, TCollectionItem)
IMPLEMENT_CLASS(TListColumns, TOwnedCollection)
IMPLEMENT_CLASS(TListItem, TPersistent)
IMPLEMENT_CLASS(TListItems, TPersistent)
BEGIN_PUBLISHED(TCustomListView, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(Columns)
  PUBLISH_PROPERTY_DEFAULT(ViewStyle, vsIcon)
  PUBLISH_PROPERTY_DEFAULT(ShowColumnHeaders, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnClick, true)
  PUBLISH_PROPERTY(SmallImages)
  PUBLISH_PROPERTY(LargeImages)
  PUBLISH_PROPERTY(StateImages)
  PUBLISH_PROPERTY_DEFAULT(Checkboxes, false)
  PUBLISH_PROPERTY_DEFAULT(RowSelect, false)
  PUBLISH_PROPERTY_DEFAULT(MultiSelect, false)
  PUBLISH_PROPERTY_DEFAULT(HideSelection, true)
  PUBLISH_PROPERTY_DEFAULT(ReadOnly, false)
  PUBLISH_PROPERTY_DEFAULT(GridLines, false)
  PUBLISH_PROPERTY_DEFAULT(HotTrack, false)
  PUBLISH_PROPERTY_DEFAULT(SortType, stNone)
  PUBLISH_PROPERTY_DEFAULT(OwnerData, false)
  PUBLISH_PROPERTY(OnColumnClick)
  PUBLISH_PROPERTY(OnSelectItem)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_PROPERTY(OnDeletion)
  PUBLISH_PROPERTY(OnInsert)
  PUBLISH_PROPERTY(OnCompare)
  PUBLISH_PROPERTY(OnEditing)
  PUBLISH_PROPERTY(OnEdited)
  PUBLISH_PROPERTY(OnCustomDraw)
  PUBLISH_PROPERTY(OnCustomDrawItem)
  PUBLISH_PROPERTY(OnCustomDrawSubItem)
  PUBLISH_PROPERTY(OnData)
END_PUBLISHED(TCustomListView, TCustomControl)
BEGIN_PUBLISHED(TListView, TCustomListView)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TListView, TCustomListView)

namespace {
constexpr int kCheckWidth = 16;          // the check-box column of the first column
constexpr int kLabelPad = 2;             // text inset inside the first column's label
constexpr int kSubItemPad = 4;           // text inset inside a sub-item cell
constexpr int kDividerSlack = 3;         // the header divider answers this far on either side
constexpr int kOwnerDataListWidth = 120; // list-style column width of virtual rows

// Text widths in a font, through one memory device context.
class TMeasure {
public:
  // The font stays selected for the life of the object, so a loop over many rows pays for one
  // device context. The destructor puts the old font back before it deletes the context.
  explicit TMeasure(TFont* Font) : FDC(CreateCompatibleDC(nullptr)) {
    FOld = SelectObject(FDC, Font->Handle());
  }
  ~TMeasure() {
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  TMeasure(const TMeasure&) = delete;
  TMeasure& operator=(const TMeasure&) = delete;
  TSize Extent(const AnsiString& S) {
    TSize s;
    GetTextExtentPoint32(FDC, S.c_str(), int(S.size()), &s);
    return s;
  }
  int Width(const AnsiString& S) { return Extent(S).cx; }

private:
  HDC FDC;
  HGDIOBJ FOld;
};

// Gives the canvas the control's font. Assigning always drops the realised font, so an unchanged
// description only takes the colour: realising a font per cell costs more than the cell.
void UseFont(TCanvas* Canvas, TFont* Font) {
  TFont* f = Canvas->Font();
  if (f->Name() == Font->Name() && f->Height() == Font->Height() && f->Style() == Font->Style() &&
      f->Charset() == Font->Charset() && f->Pitch() == Font->Pitch() &&
      f->Orientation() == Font->Orientation())
    f->SetColor(Font->Color());
  else f->Assign(Font);
}

AnsiString IndexError(int Index) { return "List index out of bounds (" + IntToStr(Index) + ")"; }

// Restores a list's update count even when the work between raises.
class TItemsUpdate {
public:
  explicit TItemsUpdate(TListItems* Items) : FItems(Items) { FItems->BeginUpdate(); }
  ~TItemsUpdate() { FItems->EndUpdate(); }
  TItemsUpdate(const TItemsUpdate&) = delete;
  TItemsUpdate& operator=(const TItemsUpdate&) = delete;

private:
  TListItems* FItems;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// The in-place editor of label editing: Enter accepts, Esc cancels, losing the focus accepts.
class TCustomListView::TLVEdit : public TEdit {
public:
  explicit TLVEdit(TCustomListView* ListView) : TEdit(nullptr), FListView(ListView) {}
  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claims Enter and Esc from the dialog's key handling, so that they reach KeyDown instead of
      // pressing a default or cancel button.
      Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KILLFOCUS:
      // The base class finishes its own handling before EndEdit hides the editor. When EndEdit
      // itself has moved the focus, FEditRow is already -1 and the call below does nothing.
      TEdit::Dispatch(Message);
      FListView->EndEdit(true);
      return;
    default: TEdit::Dispatch(Message);
    }
  }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
      bool accept = Key == VK_RETURN;
      Key = 0;
      FListView->EndEdit(accept);
      return;
    }
    TEdit::KeyDown(Key, Shift);
  }
  void KeyPress(char& Key) override {
    // KeyDown has already used these keys; their character message still follows and is dropped
    // here, so that it is not taken as input.
    if (Key == '\r' || Key == '\x1B') {
      Key = 0;
      return;
    }
    TEdit::KeyPress(Key);
  }

private:
  TCustomListView* FListView;
};

// ---------------------------------------------------------------------------------------------
// Columns

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

// The maximum is applied after the minimum and so wins when they conflict: with a minimum of 80
// and a maximum of 50, a width of 60 becomes 50. A maximum of 0 is no limit.
int TListColumn::Limit(int Value) const {
  Value = std::max(Value, FMinWidth);
  if (FMaxWidth > 0) Value = std::min(Value, FMaxWidth);
  return std::max(0, Value);
}

void TListColumn::SetCaption(const AnsiString& Value) {
  if (!SetIfChanged(FCaption, Value)) return;
  Changed(false);
}

void TListColumn::SetWidth(int Value) {
  Value = Limit(Value);
  if (!SetIfChanged(FWidth, Value)) return;
  // For an AutoSize column the layout that follows from Changed replaces this with the column's
  // share of the free width, in which FWidth serves as the weight.
  FShown = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (!SetIfChanged(FAlignment, Value)) return;
  Changed(false);
}

void TListColumn::SetAutoSize(bool Value) {
  if (!SetIfChanged(FAutoSize, Value)) return;
  Changed(false);
}

void TListColumn::SetMinWidth(int Value) {
  FMinWidth = std::max(0, Value);
  SetWidth(FWidth);
  // SetWidth returns early when the stored width already fits, but the share of an AutoSize column
  // is limited too, so the columns have to be laid out again in any case.
  Changed(false);
}

void TListColumn::SetMaxWidth(int Value) {
  FMaxWidth = std::max(0, Value);
  SetWidth(FWidth);
  Changed(false);
}

int TListColumn::WidthShown() const { return FAutoSize ? FShown : FWidth; }

AnsiString TListColumn::DisplayName() const {
  return FCaption.empty() ? TCollectionItem::DisplayName() : FCaption;
}

// Copying the fields directly gives one layout at the end, and keeps the source's width from being
// cut by this column's old limits on the way.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TListColumn*>(Source)) {
    FCaption = c->FCaption;
    FMinWidth = c->FMinWidth;
    FMaxWidth = c->FMaxWidth;
    FWidth = c->FWidth;
    FShown = c->FShown;
    FAlignment = c->FAlignment;
    FAutoSize = c->FAutoSize;
    FTag = c->FTag;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

TListColumns::TListColumns(TCustomListView* AOwner)
    : TOwnedCollection(AOwner, TListColumn::StaticClass()), FListView(AOwner) {}

// Which column changed does not matter: one new width moves the columns after it and alters the
// shares of the AutoSize ones.
void TListColumns::Update(TCollectionItem*) { FListView->ColumnsChanged(); }

// ---------------------------------------------------------------------------------------------
// Items

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner) {
  FSubItems.reset(new TStringList());
  // Edits of the sub-item strings reach the item through this event, which is how a changed cell
  // gets redrawn although the strings are changed without a setter of the item.
  FSubItems->SetOnChange(MakeEvent<&TListItem::SubItemsChanged>(this));
}

TListItem::~TListItem() {
  // An item freed directly leaves its list first (OnDeletion included).
  if (FOwner && FIndex >= 0 && FIndex < int(FOwner->FItems.size()) &&
      FOwner->FItems[size_t(FIndex)] == this) {
    // An editor open on this row is cancelled while the item still stands in the list, because
    // ending an edit looks the item up by its row.
    if (FOwner->FOwner->FEditRow == FIndex) FOwner->FOwner->EndEdit(false);
    if (!FDeleting) {
      FDeleting = true;
      FOwner->FOwner->Delete(this);
    }
    FOwner->Remove(this);
  }
  FSubItems.reset();
}

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

TStrings* TListItem::SubItems() const { return FSubItems.get(); }
void TListItem::SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }

void TListItem::SubItemsChanged(TObject*) { Update(); }

// True for an item that stands in a list and is not just being filled by OnData. The setters use
// it to choose between a plain store and the full course with events, redrawing and sorting.
bool TListItem::Live() const {
  TCustomListView* lv = ListView();
  return lv && FIndex >= 0 && !lv->FFilling;
}

// Sorting comes last, after OnChange, because it can move the item to another row. When OnChanging
// refuses, the old caption stays and the caller is not told.
void TListItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  TCustomListView* lv = ListView();
  bool live = Live();
  if (live && !lv->CanChange(this, ctText)) return;
  FCaption = Value;
  if (live) {
    lv->ItemChanged(this);
    lv->Change(this, ctText);
    if (lv->FSortType == stText || lv->FSortType == stBoth) lv->SortIfNeeded();
  }
}

void TListItem::SetData(void* Value) {
  if (!SetIfChanged(FData, Value)) return;
  TCustomListView* lv = ListView();
  if (Live() && (lv->FSortType == stData || lv->FSortType == stBoth)) lv->SortIfNeeded();
}

void TListItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  TCustomListView* lv = ListView();
  bool live = Live();
  if (live && !lv->CanChange(this, ctImage)) return;
  FImageIndex = Value;
  if (live) {
    lv->ItemChanged(this);
    lv->Change(this, ctImage);
  }
}

void TListItem::SetStateIndex(int Value) {
  if (!SetIfChanged(FStateIndex, Value)) return;
  Update();
}

// For an item in a list the control answers, since with OwnerData the selection is kept there by
// row number. Outside a list the item's own flag counts.
bool TListItem::Selected() const {
  TCustomListView* lv = ListView();
  return lv && FIndex >= 0 ? lv->RowSelected(FIndex) : FSelected;
}

void TListItem::SetSelected(bool Value) {
  TCustomListView* lv = ListView();
  if (!Live()) {
    FSelected = Value;
    return;
  }
  // With single selection, selecting goes through SelectOnly, which drops the other item first.
  // Deselecting concerns this row alone.
  if (Value && !lv->FMultiSelect) {
    lv->SelectOnly(FIndex);
    return;
  }
  lv->SetRowSelected(FIndex, Value);
}

bool TListItem::Focused() const {
  TCustomListView* lv = ListView();
  return lv && FIndex >= 0 && lv->FFocusRow == FIndex;
}

void TListItem::SetFocused(bool Value) {
  TCustomListView* lv = ListView();
  if (!lv || FIndex < 0) return;
  if (Value) lv->SetFocusRow(FIndex);
  else if (lv->FFocusRow == FIndex) lv->SetFocusRow(-1);
}

bool TListItem::Checked() const {
  TCustomListView* lv = ListView();
  return lv && FIndex >= 0 ? lv->RowChecked(FIndex) : FChecked;
}

void TListItem::SetChecked(bool Value) {
  TCustomListView* lv = ListView();
  if (!Live()) {
    FChecked = Value;
    return;
  }
  lv->SetRowChecked(FIndex, Value);
}

void TListItem::Delete() {
  if (!FOwner || FIndex < 0) throw EInvalidOperation("TListItem.Delete: the item is in no list");
  if (FOwner->Owner()->FOwnerData)
    throw EInvalidOperation("TListItem.Delete: rows of an OwnerData list view come from OnData");
  FOwner->Delete(FIndex); // frees this
}

void TListItem::MakeVisible(bool PartialOK) {
  if (TCustomListView* lv = ListView(); lv && FIndex >= 0) lv->MakeRowVisible(FIndex, PartialOK);
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* lv = ListView();
  if (!lv || FIndex < 0) return TRect();
  return lv->RowPart(FIndex, Code);
}

bool TListItem::EditCaption() {
  TCustomListView* lv = ListView();
  return lv && FIndex >= 0 && lv->BeginEdit(FIndex);
}

void TListItem::CancelEdit() {
  if (TCustomListView* lv = ListView(); lv && lv->FEditRow == FIndex && FIndex >= 0)
    lv->EndEdit(false);
}

void TListItem::Update() {
  if (Live()) ListView()->ItemChanged(this);
}

// Goes through the setters, so an item in a list raises its events and may be sorted to another
// row part-way. The check mark is read with Checked because the shared OwnerData item does not
// hold it. Selection and focus are not copied.
void TListItem::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TListItem*>(Source)) {
    SetCaption(i->FCaption);
    FSubItems->Assign(i->FSubItems.get());
    SetImageIndex(i->FImageIndex);
    SetStateIndex(i->FStateIndex);
    SetData(i->FData);
    SetChecked(i->Checked());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// The list of items

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {
  FTemp.reset(new TListItem(this));
}

TListItems::~TListItems() {
  // An index of -1 tells the item's destructor that it is in no list, so it raises no OnDeletion
  // and does not erase from the vector being walked.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    (*it)->FIndex = -1;
    delete *it;
  }
  FItems.clear();
  FTemp.reset();
}

int TListItems::Count() const { return FOwner->FOwnerData ? FVirtualCount : int(FItems.size()); }

void TListItems::SetCount(int Value) {
  if (!FOwner->FOwnerData)
    throw EInvalidOperation("TListItems.SetCount: only an OwnerData list view takes a count");
  if (Value < 0) throw EListError("TListItems.SetCount: negative count " + IntToStr(Value));
  if (Value == FVirtualCount) return;
  // The editor closes while its row still exists. After that, selected and checked row numbers
  // from Value up are erased and the focus, anchor and hot rows are reset, so shrinking from 100
  // rows to 40 leaves none of them at 40 or above.
  if (FOwner->FEditRow >= Value) FOwner->EndEdit(false);
  FVirtualCount = Value;
  FOwner->FVirtualSelected.erase(FOwner->FVirtualSelected.lower_bound(Value),
                                 FOwner->FVirtualSelected.end());
  FOwner->FVirtualChecked.erase(FOwner->FVirtualChecked.lower_bound(Value),
                                FOwner->FVirtualChecked.end());
  for (int* r : {&FOwner->FFocusRow, &FOwner->FAnchorRow, &FOwner->FHotRow})
    if (*r >= Value) *r = -1;
  FOwner->ItemsChanged();
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(IndexError(Index));
  return FOwner->RowItem(Index);
}

TListItem* TListItems::Add() { return Insert(Count()); }

// An index out of range means append here, where Insert would raise. The new item is inserted
// first and filled from Item afterwards, so OnInsert still sees it blank. The given item is copied
// from and not put into the list.
TListItem* TListItems::AddItem(TListItem* Item, int Index) {
  if (Index < 0 || Index > Count()) Index = Count();
  TListItem* i = Insert(Index);
  if (Item) i->Assign(Item);
  return i;
}

TListItem* TListItems::Insert(int Index) {
  if (FOwner->FOwnerData)
    throw EInvalidOperation("TListItems.Insert: rows of an OwnerData list view come from OnData");
  if (Index < 0 || Index > Count()) throw EListError(IndexError(Index));
  auto* item = new TListItem(this);
  FItems.insert(FItems.begin() + Index, item);
  Renumber(Index);
  // Rows stored as numbers have to follow their items: with the focus on row 5, an insertion at 3
  // moves it to 6 and one at 6 leaves it.
  for (int* r : {&FOwner->FFocusRow, &FOwner->FAnchorRow, &FOwner->FHotRow, &FOwner->FEditRow})
    if (*r >= Index) ++*r;
  FOwner->ItemsChanged();
  // OnInsert runs with the item in its place but still empty. The sort after it may move the item,
  // so callers should go by the item's own index and not by the one they passed.
  FOwner->InsertItem(item);
  return item;
}

// Remove takes the item out before it is freed, so the item's destructor finds FIndex at -1 and
// skips its own leaving of the list. If a handler has already freed the item, Remove returns false
// and it is not freed twice.
void TListItems::Delete(int Index) {
  if (FOwner->FOwnerData)
    throw EInvalidOperation("TListItems.Delete: rows of an OwnerData list view come from OnData");
  if (Index < 0 || Index >= Count()) throw EListError(IndexError(Index));
  if (FOwner->FEditRow == Index) FOwner->EndEdit(false);
  TListItem* item = FItems[size_t(Index)];
  // OnDeletion runs once per item, even when its handler deletes the item itself.
  if (item->FDeleting) return;
  item->FDeleting = true;
  FOwner->Delete(item);
  // OnDeletion may have changed the list: the item leaves from where it is now.
  if (Remove(item)) delete item;
}

// Takes the item out without freeing it. It searches by address and not by FIndex, so that it can
// answer false for an item that has already gone. Stored rows equal to the removed one become -1
// and those after it drop by one.
bool TListItems::Remove(TListItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return false;
  int index = int(it - FItems.begin());
  FItems.erase(it);
  Item->FIndex = -1;
  Renumber(index);
  for (int* r : {&FOwner->FFocusRow, &FOwner->FAnchorRow, &FOwner->FHotRow, &FOwner->FEditRow}) {
    if (*r == index) *r = -1;
    else if (*r > index) --*r;
  }
  FOwner->ItemsChanged();
  return true;
}

void TListItems::Clear() {
  TItemsUpdate update(this);
  if (FOwner->FOwnerData) {
    SetCount(0);
    return;
  }
  while (!FItems.empty()) Delete(int(FItems.size()) - 1);
}

void TListItems::BeginUpdate() { ++FUpdateCount; }

// The outermost call does the work. The sort comes first, so that the scroll range and the repaint
// follow from the final order. A call without a matching BeginUpdate is ignored.
void TListItems::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  if (FOwner->FSortPending) FOwner->SortIfNeeded();
  FOwner->ItemsChanged();
}

int TListItems::IndexOf(const TListItem* Value) const {
  auto it = std::find(FItems.begin(), FItems.end(), Value);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TListItems::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TListItems*>(Source)) {
    if (other == this) return;
    TItemsUpdate update(this);
    Clear();
    // The source may hand out its one shared OwnerData item for each row, so a row is copied into
    // a new item before the next is asked for.
    for (int i = 0; i < other->Count(); ++i) Add()->Assign(other->Item(i));
    return;
  }
  TPersistent::Assign(Source);
}

void TListItems::Renumber(int From) {
  for (size_t i = size_t(std::max(0, From)); i < FItems.size(); ++i) FItems[i]->FIndex = int(i);
}

// ---------------------------------------------------------------------------------------------
// The control

TCustomListView::TCustomListView(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csReflector};
  FWidth = 250;
  FHeight = 150;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FColumns.reset(new TListColumns(this));
  FItems.reset(new TListItems(this));
  FImageLink.reset(new TChangeLink());
  FImageLink->SetOnChange(MakeEvent<&TCustomListView::ImagesChanged>(this));
}

TCustomListView::~TCustomListView() {
  // Destroying the editor can take the focus from it and so call EndEdit, which returns at once
  // when no row is being edited.
  FEditRow = -1;
  delete FEdit; // before the items it edits
  FEdit = nullptr;
  for (TCustomImageList* l : {FSmallImages.Get(), FLargeImages.Get(), FStateImages.Get()})
    if (l) l->UnRegisterChanges(FImageLink.get());
  FImageLink.reset();
  // No OnDeletion while the control goes: its handlers may belong to a form being freed.
  FOnDeletion = nullptr;
  FItems.reset();
  FColumns.reset();
}

void TCustomListView::SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
void TCustomListView::SetItems(TListItems* Value) { FItems->Assign(Value); }

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  if (FEditRow >= 0) EndEdit(false);
  FViewStyle = Value;
  // The top index counts rows in a report and columns of captions in a list, so the old number
  // means nothing in the new style.
  FTopIndex = 0;
  FScrollX = 0;
  ItemsChanged();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  if (!SetIfChanged(FShowColumnHeaders, Value)) return;
  ItemsChanged();
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (FSmallImages == Value) return;
  // One image list may serve as small, large and state images. The change link is taken off the
  // old list only when neither of the other two still uses it.
  if (FSmallImages && FSmallImages != FLargeImages && FSmallImages != FStateImages)
    FSmallImages->UnRegisterChanges(FImageLink.get());
  FSmallImages.Set(Value);
  if (Value) Value->RegisterChanges(FImageLink.get());
  ImagesChanged(nullptr);
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages == Value) return;
  if (FLargeImages && FLargeImages != FSmallImages && FLargeImages != FStateImages)
    FLargeImages->UnRegisterChanges(FImageLink.get());
  FLargeImages.Set(Value);
  if (Value) Value->RegisterChanges(FImageLink.get());
  ImagesChanged(nullptr);
}

void TCustomListView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages == Value) return;
  if (FStateImages && FStateImages != FSmallImages && FStateImages != FLargeImages)
    FStateImages->UnRegisterChanges(FImageLink.get());
  FStateImages.Set(Value);
  if (Value) Value->RegisterChanges(FImageLink.get());
  ImagesChanged(nullptr);
}

void TCustomListView::ImagesChanged(TObject*) {
  FListWidth = -1;
  ItemsChanged();
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  bool changed = false;
  // The call stands to the left of the ||, so that each of the three references is told even after
  // one has changed. A component that serves twice has to be cleared twice.
  for (TComponentRef<TCustomImageList>* l : {&FSmallImages, &FLargeImages, &FStateImages})
    changed = l->Notification(AComponent, Operation) || changed;
  if (changed && FItems) ImagesChanged(nullptr);
}

void TCustomListView::SetCheckboxes(bool Value) {
  if (!SetIfChanged(FCheckboxes, Value)) return;
  ImagesChanged(nullptr);
}

void TCustomListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  Invalidate();
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (!SetIfChanged(FMultiSelect, Value)) return;
  if (!Value) {
    // One selected item at most: keep the focused one when it is selected, else the first.
    int keep = FFocusRow >= 0 && RowSelected(FFocusRow) ? FFocusRow : -1;
    if (keep < 0)
      if (TListItem* s = Selected()) keep = s->Index();
    if (keep >= 0) SelectOnly(keep);
  }
  Invalidate();
}

void TCustomListView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomListView::SetGridLines(bool Value) {
  FGridLines = Value;
  Invalidate();
}

void TCustomListView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  if (!Value) FHotRow = -1;
  Invalidate();
}

void TCustomListView::SetSortType(TSortType Value) {
  if (!SetIfChanged(FSortType, Value)) return;
  if (Value != stNone) AlphaSort();
}

void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) return;
  if (FEditRow >= 0) EndEdit(false);
  // The rows are emptied under the old mode, while Clear can still tell how they are kept, and the
  // flag changes afterwards. Switching therefore starts from an empty list.
  FItems->Clear();
  FOwnerData = Value;
  FVirtualSelected.clear();
  FVirtualChecked.clear();
  FItems->FVirtualCount = 0;
  FFocusRow = FAnchorRow = FHotRow = -1;
  ItemsChanged();
}

TCustomEdit* TCustomListView::EditControl() const { return FEditRow >= 0 ? FEdit : nullptr; }

// ---------------------------------------------------------------------------------------------
// State changes and selection

TListItem* TCustomListView::RowItem(int Row) const {
  // An ordinary row gives its own item. With OwnerData the same object comes back for each row, so
  // the pointer's content is good until the next call; code that needs two rows must copy what it
  // needs from the first.
  if (!FOwnerData) return FItems->FItems.at(size_t(Row));
  TListItem* t = FItems->FTemp.get();
  // The shared item is refilled from scratch for every row.
  t->FIndex = -1;
  t->FCaption.clear();
  t->FSubItems->Clear();
  t->FImageIndex = -1;
  t->FStateIndex = -1;
  t->FData = nullptr;
  // The index was -1 while the strings were cleared, because their change event would otherwise
  // have redrawn a row. It is set now for OnData, which learns from it which row to fill.
  t->FIndex = Row;
  if (FOnData) {
    // Filling is no change: the setters store without events while OnData runs.
    FFilling = true;
    TScopeExit filled([this] { FFilling = false; });
    FOnData(const_cast<TCustomListView*>(this), t);
  }
  t->FIndex = Row;
  return t;
}

bool TCustomListView::RowSelected(int Row) const {
  if (FOwnerData) return FVirtualSelected.count(Row) != 0;
  return Row >= 0 && Row < int(FItems->FItems.size()) && FItems->FItems[size_t(Row)]->FSelected;
}

bool TCustomListView::RowChecked(int Row) const {
  if (FOwnerData) return FVirtualChecked.count(Row) != 0;
  return Row >= 0 && Row < int(FItems->FItems.size()) && FItems->FItems[size_t(Row)]->FChecked;
}

bool TCustomListView::CanChange(TListItem* Item, TItemChange Change) {
  bool allow = true;
  if (FOnChanging) FOnChanging(this, Item, Change, allow);
  return allow;
}

void TCustomListView::Change(TListItem* Item, TItemChange Change) {
  if (FOnChange) FOnChange(this, Item, Change);
}

void TCustomListView::ColClick(TListColumn* Column) {
  if (FOnColumnClick) FOnColumnClick(this, Column);
}

void TCustomListView::InsertItem(TListItem* Item) {
  if (FOnInsert) FOnInsert(this, Item);
  SortIfNeeded();
}

void TCustomListView::Delete(TListItem* Item) {
  if (FOnDeletion) FOnDeletion(this, Item);
}

// Returns whether the row is in the wanted state: true also when it was so before, with no events,
// and false when the row does not exist or OnChanging refuses. With OwnerData the state is
// membership in a set of row numbers, otherwise a flag in the item.
bool TCustomListView::SetRowSelected(int Row, bool Value) {
  if (Row < 0 || Row >= FItems->Count()) return false;
  if (RowSelected(Row) == Value) return true;
  TListItem* item = RowItem(Row);
  if (!CanChange(item, ctState)) return false;
  if (FOwnerData) {
    if (Value) FVirtualSelected.insert(Row);
    else FVirtualSelected.erase(Row);
  } else {
    item->FSelected = Value;
  }
  InvalidateRow(Row);
  Change(item, ctState);
  if (FOnSelectItem) FOnSelectItem(this, item, Value);
  return true;
}

// Runs the same course as SetRowSelected and reports the same kind of change, ctState, so OnChange
// alone does not tell a check mark from a selection.
bool TCustomListView::SetRowChecked(int Row, bool Value) {
  if (Row < 0 || Row >= FItems->Count()) return false;
  if (RowChecked(Row) == Value) return true;
  TListItem* item = RowItem(Row);
  if (!CanChange(item, ctState)) return false;
  if (FOwnerData) {
    if (Value) FVirtualChecked.insert(Row);
    else FVirtualChecked.erase(Row);
  } else {
    item->FChecked = Value;
  }
  InvalidateRow(Row);
  Change(item, ctState);
  return true;
}

// Both rows are redrawn, since the focus rectangle leaves one and enters the other. A row past the
// end counts as none. The selection is not touched.
void TCustomListView::SetFocusRow(int Row) {
  if (Row >= FItems->Count()) Row = -1;
  if (FFocusRow == Row) return;
  InvalidateRow(FFocusRow);
  FFocusRow = Row;
  InvalidateRow(Row);
}

void TCustomListView::SelectOnly(int Row) {
  // The rows are gathered first, because SetRowSelected erases from the very set that would be
  // walked and runs event handlers. The others are dropped before Row is selected, so a handler is
  // not shown the new row beside old ones still waiting their turn. A negative Row just clears.
  std::vector<int> others;
  if (FOwnerData) {
    others.assign(FVirtualSelected.begin(), FVirtualSelected.end());
  } else {
    for (TListItem* i : FItems->FItems)
      if (i->FSelected) others.push_back(i->FIndex);
  }
  for (int r : others)
    if (r != Row) SetRowSelected(r, false);
  if (Row >= 0) SetRowSelected(Row, true);
}

// Rows in the range that are selected already raise no events: going from 3..7 to 3..5 only
// deselects 6 and 7.
void TCustomListView::SelectRange(int From, int To) {
  int lo = std::min(From, To), hi = std::max(From, To);
  std::vector<int> outside;
  if (FOwnerData) {
    for (int r : FVirtualSelected)
      if (r < lo || r > hi) outside.push_back(r);
  } else {
    for (TListItem* i : FItems->FItems)
      if (i->FSelected && (i->FIndex < lo || i->FIndex > hi)) outside.push_back(i->FIndex);
  }
  for (int r : outside) SetRowSelected(r, false);
  for (int r = lo; r <= hi; ++r) SetRowSelected(r, true);
}

// Shift extends from the anchor, which stays put: with the anchor at 3, a Shift click on 7 selects
// 3 to 7 and a further one on 1 selects 1 to 3. Ctrl moves the anchor and the focus but flips the
// row only with Toggle, so Ctrl with an arrow key walks without selecting. In the other cases the
// row is selected alone.
void TCustomListView::UserSelect(int Row, TShiftState Shift, bool Toggle) {
  if (Row < 0) {
    // A press beside the rows clears the selection, unless Ctrl or Shift is held to build on it.
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) SelectOnly(-1);
    return;
  }
  if (FMultiSelect && Shift.Contains(ssShift)) {
    int anchor = FAnchorRow >= 0 ? FAnchorRow : (FFocusRow >= 0 ? FFocusRow : Row);
    FAnchorRow = anchor;
    SelectRange(anchor, Row);
  } else if (FMultiSelect && Shift.Contains(ssCtrl)) {
    if (Toggle) SetRowSelected(Row, !RowSelected(Row));
    FAnchorRow = Row;
  } else {
    SelectOnly(Row);
    FAnchorRow = Row;
  }
  SetFocusRow(Row);
  MakeRowVisible(Row, false);
}

TListItem* TCustomListView::Selected() const {
  if (FOwnerData) return FVirtualSelected.empty() ? nullptr : RowItem(*FVirtualSelected.begin());
  for (TListItem* i : FItems->FItems)
    if (i->FSelected) return i;
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
  int row = Value ? Value->Index() : -1;
  SelectOnly(row);
  if (row >= 0) {
    SetFocusRow(row);
    FAnchorRow = row;
  }
}

TListItem* TCustomListView::ItemFocused() const {
  return FFocusRow >= 0 ? RowItem(FFocusRow) : nullptr;
}

void TCustomListView::SetItemFocused(TListItem* Value) { SetFocusRow(Value ? Value->Index() : -1); }

int TCustomListView::SelCount() const {
  if (FOwnerData) return int(FVirtualSelected.size());
  return int(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                           [](TListItem* i) { return i->FSelected; }));
}

void TCustomListView::ClearSelection() { SelectOnly(-1); }

void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  for (int r = 0, n = FItems->Count(); r < n; ++r) SetRowSelected(r, true);
}

// ---------------------------------------------------------------------------------------------
// Sorting and searching

int TCustomListView::DefaultCompare(TListItem* A, TListItem* B, intptr_t Data) {
  // An OnCompare handler takes over completely, whatever the sort type. The result starts at 0,
  // and as the sort is stable, a handler that leaves it there keeps the rows in their present
  // order.
  if (FOnCompare) {
    int result = 0;
    FOnCompare(this, A, B, int(Data), result);
    return result;
  }
  auto byData = [&] {
    uintptr_t a = uintptr_t(A->FData), b = uintptr_t(B->FData);
    return a < b ? -1 : (a > b ? 1 : 0);
  };
  switch (FSortType) {
  case stData: return byData();
  case stBoth: {
    int c = AnsiCompareText(A->FCaption, B->FCaption);
    return c != 0 ? c : byData();
  }
  default: return AnsiCompareText(A->FCaption, B->FCaption);
  }
}

void TCustomListView::SortRows(TLVCompare SortProc, intptr_t ParamSort) {
  // FSorting keeps a comparison that sets a caption from starting a second sort inside the first.
  if (FOwnerData || FSorting) return;
  {
    FSorting = true;
    TScopeExit sorted([this] { FSorting = false; });
    FSortPending = false;
    // Focus, anchor and editor are stored as rows but belong to items, so the items are noted
    // before the sort and their new rows are read afterwards. Selection and check flags travel
    // inside the items and need no such care.
    TListItem* focus = FFocusRow >= 0 ? FItems->FItems[size_t(FFocusRow)] : nullptr;
    TListItem* anchor = FAnchorRow >= 0 ? FItems->FItems[size_t(FAnchorRow)] : nullptr;
    TListItem* edited = FEditRow >= 0 ? FItems->FItems[size_t(FEditRow)] : nullptr;
    // The comparison runs the program's code: sort a copy so that an exception leaves the list
    // as it was.
    std::vector<TListItem*> rows = FItems->FItems;
    std::stable_sort(rows.begin(), rows.end(), [&](TListItem* a, TListItem* b) {
      int c = SortProc ? SortProc(intptr_t(a), intptr_t(b), ParamSort)
                       : DefaultCompare(a, b, ParamSort);
      return c < 0;
    });
    FItems->FItems.swap(rows);
    FItems->Renumber(0);
    FFocusRow = focus ? focus->FIndex : -1;
    FAnchorRow = anchor ? anchor->FIndex : -1;
    FEditRow = edited ? edited->FIndex : -1;
    FHotRow = -1;
  }
  Invalidate();
}

void TCustomListView::SortIfNeeded() {
  if (FSortType == stNone) {
    FSortPending = false;
    return;
  }
  // During an update the wish is only noted, so that filling in a thousand captions leads to one
  // sort in EndUpdate and not to a thousand.
  if (FItems->FUpdateCount > 0) {
    FSortPending = true;
    return;
  }
  SortRows(nullptr, 0);
}

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

bool TCustomListView::CustomSort(TLVCompare SortProc, intptr_t ParamSort) {
  if (FOwnerData) return false;
  SortRows(SortProc, ParamSort);
  return true;
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, TSearchDirection Direction,
                                        TItemStates States) const {
  // The search begins beside StartItem, which is itself not tested. Without a start item it begins
  // at the first row or, when going up, at the last. A row must have both states if both are
  // given.
  int n = FItems->Count();
  int start = StartItem ? StartItem->Index() : -1;
  auto matches = [&](int r) {
    if (States.Contains(isSelected) && !RowSelected(r)) return false;
    if (States.Contains(isFocused) && FFocusRow != r) return false;
    return true;
  };
  int step = 1;
  switch (Direction) {
  case sdAbove: step = -1; break;
  case sdLeft:
  case sdRight:
    if (IsReport()) return nullptr;
    // In the list style the neighbour to the right stands a full column further on: with 10 rows
    // to a column, the one to the right of row 3 is row 13.
    step = (Direction == sdLeft ? -1 : 1) * RowsPerColumn();
    break;
  default: break;
  }
  int r = start < 0 ? (step > 0 ? 0 : n - 1) : start + step;
  for (; r >= 0 && r < n; r += step)
    if (matches(r)) return RowItem(r);
  return nullptr;
}

TListItem* TCustomListView::FindCaption(int StartIndex, const AnsiString& Value, bool Partial,
                                        bool Inclusive, bool Wrap) const {
  int n = FItems->Count();
  if (n == 0) return nullptr;
  // Clamped to n and not to n - 1, so that searching on from the last row leaves the first pass
  // empty. With Wrap the second pass covers rows 0 to first - 1: for 10 rows and StartIndex 9, not
  // inclusive, it tests all ten, the start row last.
  int first = std::clamp(Inclusive ? StartIndex : StartIndex + 1, 0, n);
  auto matches = [&](int r) {
    const AnsiString& c = RowItem(r)->Caption();
    if (Partial)
      return c.size() >= Value.size() && AnsiCompareText(c.substr(0, Value.size()), Value) == 0;
    return AnsiCompareText(c, Value) == 0;
  };
  for (int r = first; r < n; ++r)
    if (matches(r)) return RowItem(r);
  if (Wrap)
    for (int r = 0; r < std::min(first, n); ++r)
      if (matches(r)) return RowItem(r);
  return nullptr;
}

TListItem* TCustomListView::FindData(int StartIndex, void* Value, bool Inclusive, bool Wrap) const {
  int n = FItems->Count();
  if (n == 0) return nullptr;
  int first = std::clamp(Inclusive ? StartIndex : StartIndex + 1, 0, n);
  for (int r = first; r < n; ++r)
    if (RowItem(r)->Data() == Value) return RowItem(r);
  if (Wrap)
    for (int r = 0; r < std::min(first, n); ++r)
      if (RowItem(r)->Data() == Value) return RowItem(r);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Geometry and scrolling

int TCustomListView::TextHeight() const {
  // Kept until FontChanged sets it back to -1, because RowHeight needs it for nearly every
  // question of geometry and each measuring creates a device context.
  if (FTextHeight < 0) FTextHeight = TMeasure(FFont.get()).Extent("Wg").cy;
  return FTextHeight;
}

int TCustomListView::TextWidth(const AnsiString& S) const { return TMeasure(FFont.get()).Width(S); }

void TCustomListView::FontChanged(TObject* Sender) {
  TCustomControl::FontChanged(Sender);
  FTextHeight = -1;
  FListWidth = -1;
  ItemsChanged();
}

// At least 4 pixels more than the text and so not 0, which the divisions by it in RowsPerColumn,
// RowAt and Scroll depend on.
int TCustomListView::RowHeight() const {
  int h = TextHeight() + 4;
  if (FSmallImages) h = std::max(h, FSmallImages->Height() + 1);
  if (FStateImages) h = std::max(h, FStateImages->Height() + 1);
  if (FCheckboxes) h = std::max(h, 15);
  return h;
}

int TCustomListView::HeaderHeight() const {
  return IsReport() && FShowColumnHeaders ? TextHeight() + 6 : 0;
}

int TCustomListView::StateWidth() const {
  if (FCheckboxes) return kCheckWidth;
  return FStateImages ? FStateImages->Width() : 0;
}

int TCustomListView::SmallImageWidth() const {
  return FSmallImages ? FSmallImages->Width() + 2 : 0;
}

int TCustomListView::ColumnsWidth() const {
  int w = 0;
  for (int i = 0; i < FColumns->Count(); ++i) w += FColumns->Items(i)->WidthShown();
  return w;
}

int TCustomListView::ColumnLeft(int Index) const {
  int x = 0;
  for (int i = 0; i < Index && i < FColumns->Count(); ++i) x += FColumns->Items(i)->WidthShown();
  return x;
}

TRect TCustomListView::ColumnRect(int Index) const {
  if (!IsReport() || !FShowColumnHeaders || Index < 0 || Index >= FColumns->Count()) return TRect();
  int x = ColumnLeft(Index) - FScrollX;
  return TRect(x, 0, x + FColumns->Items(Index)->WidthShown(), HeaderHeight());
}

void TCustomListView::LayoutColumns() {
  int fixed = 0, autoWeight = 0, autos = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    if (c->FAutoSize) {
      autoWeight += std::max(1, c->FWidth);
      ++autos;
    } else {
      fixed += c->FWidth;
    }
  }
  if (autos == 0) return;
  // AutoSize columns share the width the others leave, in proportion to their stored widths.
  int spare = std::max(0, ClientWidth() - fixed);
  // Adds up what has been handed out, so that the last AutoSize column takes the rest and rounding
  // loses no pixel. With 200 pixels spare and stored widths of 50 and 100, the first gets 200 * 50
  // / 150 = 66 and the second 134. The limits apply after the sharing, so the columns can still
  // fall short of the window or run past it.
  int given = 0, seen = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    if (!c->FAutoSize) continue;
    ++seen;
    int share =
        seen == autos ? spare - given : int(Int64(spare) * std::max(1, c->FWidth) / autoWeight);
    given += share;
    c->FShown = c->Limit(share);
  }
}

void TCustomListView::ColumnsChanged() {
  if (!FColumns || !FItems) return;
  LayoutColumns();
  FScrollX = std::clamp(FScrollX, 0, MaxScrollX());
  UpdateScrollBars();
  Invalidate();
}

int TCustomListView::ListColumnWidth() const {
  // Measuring virtual rows would mean an OnData call for each of them, so they get a fixed width.
  if (FOwnerData) return kOwnerDataListWidth;
  // Cached, because RowRect asks for it row by row while measuring walks all the items.
  // ItemsChanged, ItemChanged and FontChanged set it back to -1.
  if (FListWidth < 0) {
    int w = 0;
    TMeasure m(FFont.get());
    for (TListItem* i : FItems->FItems) w = std::max(w, m.Width(i->FCaption));
    FListWidth = std::max(16, kLabelPad + StateWidth() + SmallImageWidth() + w + 2 * kLabelPad + 8);
  }
  return FListWidth;
}

TRect TCustomListView::ItemsArea() const {
  TRect r = ClientRect();
  // A window lower than the header gets an empty area here and not one of negative height.
  r.Top = std::min(r.Bottom, HeaderHeight());
  return r;
}

int TCustomListView::RowsPerColumn() const {
  return std::max(1, ItemsArea().Height() / RowHeight());
}

// Counts whole rows, so in a very low report the result can be 0. Callers that use it as a page
// size raise it to at least 1.
int TCustomListView::VisibleRowCount() const {
  TRect a = ItemsArea();
  int rows = a.Height() / RowHeight();
  if (IsReport()) return rows;
  return std::max(1, rows) * std::max(1, a.Width() / ListColumnWidth());
}

TRect TCustomListView::RowRect(int Row) const {
  int rh = RowHeight();
  TRect a = ItemsArea();
  if (IsReport()) {
    int y = a.Top + (Row - FTopIndex) * rh;
    return TRect(-FScrollX, y, ColumnsWidth() - FScrollX, y + rh);
  }
  // With 10 rows to a column, columns 120 pixels wide and column 1 at the left edge, row 23 lies
  // in column 2, so x is 120 and the row is the fourth one down. Rows scrolled out of view are not
  // refused; their coordinates simply lie outside the client area.
  int rpc = RowsPerColumn(), w = ListColumnWidth();
  int x = (Row / rpc - FTopIndex) * w;
  int y = a.Top + (Row % rpc) * rh;
  return TRect(x, y, x + w, y + rh);
}

TRect TCustomListView::RowPart(int Row, TDisplayCode Code) const {
  TRect b = RowRect(Row);
  if (Code == drBounds) return b;
  int right = IsReport()
                  ? (FColumns->Count() > 0 ? b.Left + FColumns->Items(0)->WidthShown() : b.Left)
                  : b.Right;
  // The parts are cut at the right edge of the first column, so that in a narrow column the label
  // and then the icon shrink to nothing instead of reaching into the next cell.
  int iconLeft = std::min(right, b.Left + kLabelPad + StateWidth());
  int iconRight = std::min(right, iconLeft + SmallImageWidth());
  TRect icon(iconLeft, b.Top, iconRight, b.Bottom);
  TRect label(iconRight, b.Top, right, b.Bottom);
  if (!IsReport()) {
    // A list-style label is as wide as its text.
    label.Right = std::min(right, label.Left + TextWidth(RowItem(Row)->Caption()) + 2 * kLabelPad);
  }
  switch (Code) {
  case drIcon: return icon;
  case drLabel: return label;
  default: return FRowSelect && IsReport() ? b : TRect(icon.Left, b.Top, label.Right, b.Bottom);
  }
}

TRect TCustomListView::CheckRect(int Row) const {
  TRect b = RowRect(Row);
  int left = b.Left + kLabelPad;
  return TRect(left, b.Top, left + StateWidth(), b.Bottom);
}

int TCustomListView::RowAt(int X, int Y, bool Exact) const {
  TRect a = ItemsArea();
  if (!PtInRect(a, Point(X, Y))) return -1;
  int rh = RowHeight(), row;
  if (IsReport()) {
    row = FTopIndex + (Y - a.Top) / rh;
  } else {
    int rpc = RowsPerColumn();
    int r = (Y - a.Top) / rh;
    // The strip below the last whole row of a caption column belongs to no row. Without this test
    // it would give a row from the top of the next column.
    if (r >= rpc) return -1;
    row = (FTopIndex + X / ListColumnWidth()) * rpc + r;
  }
  if (row < 0 || row >= FItems->Count()) return -1;
  if (!Exact) return row;
  TRect hit = RowPart(row, drSelectBounds);
  // The select bounds normally begin at the icon. The check box or state image before it is joined
  // on, so that a click there finds the row.
  hit.Left = std::min(hit.Left, CheckRect(row).Left);
  return PtInRect(hit, Point(X, Y)) ? row : -1;
}

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
  int row = RowAt(X, Y, true);
  return row >= 0 ? RowItem(row) : nullptr;
}

TListItem* TCustomListView::TopItem() const {
  if (FItems->Count() == 0) return nullptr;
  int row = IsReport() ? FTopIndex : FTopIndex * RowsPerColumn();
  return row < FItems->Count() ? RowItem(row) : nullptr;
}

int TCustomListView::MaxTopIndex() const {
  int n = FItems->Count();
  if (IsReport()) return std::max(0, n - std::max(1, VisibleRowCount()));
  int rpc = RowsPerColumn();
  // Rounded up, to count a last column that is only partly filled: 25 rows at 10 to a column make
  // 3 columns, and with 2 shown the top index can go up to 1.
  int cols = (n + rpc - 1) / rpc;
  int shown = std::max(1, ClientWidth() / ListColumnWidth());
  return std::max(0, cols - shown);
}

int TCustomListView::MaxScrollX() const {
  return IsReport() ? std::max(0, ColumnsWidth() - ClientWidth()) : 0;
}

void TCustomListView::SetTopIndex(int Value) {
  Value = std::clamp(Value, 0, MaxTopIndex());
  if (!SetIfChanged(FTopIndex, Value)) return;
  // After scrolling, another row is under the pointer. The editor would also stay behind at its
  // old place, so its text is accepted and it closes.
  FHotRow = -1;
  if (FEditRow >= 0) EndEdit(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomListView::SetScrollX(int Value) {
  Value = std::clamp(Value, 0, MaxScrollX());
  if (!SetIfChanged(FScrollX, Value)) return;
  if (FEditRow >= 0) EndEdit(true);
  UpdateScrollBars();
  Invalidate();
}

// DX and DY are pixels. Except for sideways movement in a report they are turned into whole rows
// or caption columns, and a distance shorter than one of these moves nothing.
void TCustomListView::Scroll(int DX, int DY) {
  if (IsReport()) {
    SetScrollX(FScrollX + DX);
    SetTopIndex(FTopIndex + DY / RowHeight());
  } else {
    SetTopIndex(FTopIndex + DX / ListColumnWidth());
  }
}

void TCustomListView::MakeRowVisible(int Row, bool PartialOK) {
  if (Row < 0 || Row >= FItems->Count()) return;
  if (IsReport()) {
    // Scrolls by the least that shows the row: one above the view becomes the top row, one below
    // it the last whole row. With 10 rows shown from row 0, row 12 needs the top at 12 - 10 + 1 =
    // 3. PartialOK is content with the cut-off row just below the whole ones.
    int shown = std::max(1, VisibleRowCount());
    bool partlyShown = Row == FTopIndex + shown && ItemsArea().Height() % RowHeight() != 0;
    if (Row < FTopIndex) SetTopIndex(Row);
    else if (Row >= FTopIndex + shown && !(PartialOK && partlyShown)) SetTopIndex(Row - shown + 1);
  } else {
    int col = Row / RowsPerColumn();
    int shown = std::max(1, ClientWidth() / ListColumnWidth());
    if (col < FTopIndex) SetTopIndex(col);
    else if (col >= FTopIndex + shown) {
      bool partlyShown = col == FTopIndex + shown && ClientWidth() % ListColumnWidth() != 0;
      if (!(PartialOK && partlyShown)) SetTopIndex(col - shown + 1);
    }
  }
}

void TCustomListView::UpdateScrollBars() {
  if (!FHandle || FUpdatingBars || !FItems) return;
  // Setting a range can show or hide a bar, which resizes the client area and sends WM_SIZE, whose
  // handler calls this method again. The flag makes that inner call return.
  FUpdatingBars = true;
  // Showing one bar narrows the other direction: settle in two passes.
  for (int pass = 0; pass < 2; ++pass) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    int n = FItems->Count();
    if (IsReport()) {
      // The end of the range is inclusive, so n rows run from 0 to n - 1. Windows hides a bar
      // whose page covers the whole range.
      si.nMax = std::max(0, n - 1);
      si.nPage = UINT(std::max(1, VisibleRowCount()));
      si.nPos = FTopIndex;
      SetScrollInfo(FHandle, SB_VERT, &si, true);
      si.nMax = std::max(0, ColumnsWidth() - 1);
      si.nPage = UINT(std::max(1, ClientWidth()));
      si.nPos = FScrollX;
      SetScrollInfo(FHandle, SB_HORZ, &si, true);
    } else {
      si.nMax = 0;
      si.nPage = 1;
      si.nPos = 0;
      SetScrollInfo(FHandle, SB_VERT, &si, true);
      int rpc = RowsPerColumn();
      si.nMax = std::max(0, (n + rpc - 1) / rpc - 1);
      si.nPage = UINT(std::max(1, ClientWidth() / ListColumnWidth()));
      si.nPos = FTopIndex;
      SetScrollInfo(FHandle, SB_HORZ, &si, true);
    }
    LayoutColumns();
    FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
    FScrollX = std::clamp(FScrollX, 0, MaxScrollX());
  }
  FUpdatingBars = false;
}

void TCustomListView::ItemsChanged() {
  if (!FItems) return;
  FListWidth = -1;
  // Within an update only the cached width is dropped; EndUpdate calls this method again for the
  // rest.
  if (FItems->FUpdateCount > 0) return;
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  UpdateScrollBars();
  Invalidate();
}

void TCustomListView::ItemChanged(TListItem* Item) {
  FListWidth = -1;
  InvalidateRow(Item->Index());
}

void TCustomListView::InvalidateRow(int Row) {
  if (!FHandle || Row < 0 || FItems->FUpdateCount > 0) return;
  TRect r = RowRect(Row);
  r.Left = 0;
  r.Right = ClientWidth();
  InvalidateRect(FHandle, &r, false);
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::CreateWnd() {
  TCustomControl::CreateWnd();
  LayoutColumns();
  UpdateScrollBars();
}

void TCustomListView::ScrollMessage(TMessage& Message, bool Vertical) {
  // A report scrolls sideways by pixels, 8 to a line; the other directions move in whole rows or
  // caption columns. The position may overshoot here, because the setters clamp it.
  bool byPixels = IsReport() && !Vertical;
  int pos = byPixels ? FScrollX : FTopIndex;
  int page = byPixels ? ClientWidth()
                      : (IsReport() ? std::max(1, VisibleRowCount())
                                    : std::max(1, ClientWidth() / ListColumnWidth()));
  int line = byPixels ? 8 : 1;
  switch (LoWord(Message.WParam)) {
  case SB_LINEUP: pos -= line; break;
  case SB_LINEDOWN: pos += line; break;
  case SB_PAGEUP: pos -= page; break;
  case SB_PAGEDOWN: pos += page; break;
  case SB_THUMBTRACK:
  case SB_THUMBPOSITION:
    pos = FThumb.Position(FHandle, Vertical ? SB_VERT : SB_HORZ, Message.WParam);
    break;
  case SB_TOP: pos = 0; break;
  // Stands for the far end; SetTopIndex and SetScrollX cut it to the real last position.
  case SB_BOTTOM: pos = INT32_MAX / 2; break;
  default: return;
  }
  // A vertical message in the list style matches neither branch and is ignored, since that style
  // scrolls only sideways.
  if (byPixels) SetScrollX(pos);
  else if (IsReport() == Vertical) SetTopIndex(pos);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomListView::DrawCellText(const AnsiString& Text, TRect R, TAlignment Align) {
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (Align == taRightJustify) flags |= DT_RIGHT;
  else if (Align == taCenter) flags |= DT_CENTER;
  TCanvas* c = Canvas();
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), Text.c_str(), int(Text.size()), &R, flags);
}

void TCustomListView::PaintHeader() {
  TCanvas* c = Canvas();
  int h = HeaderHeight();
  TRect all(0, 0, ClientWidth(), h);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(all);
  UseFont(c, FFont.get());
  c->Font()->SetColor(clBtnText);
  int x = -FScrollX;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* col = FColumns->Items(i);
    TRect r(x, 0, x + col->WidthShown(), h);
    x = r.Right;
    if (r.Right <= 0 || r.Width() == 0) continue;
    bool down = FHeaderState == hsPressing && FHeaderColumn == i && FHeaderDown;
    TRect edge = r;
    DrawEdge(c->Handle(), &edge, down ? UINT(BDR_SUNKENOUTER) : UINT(EDGE_RAISED),
             BF_RECT | (down ? UINT(BF_FLAT) : 0u));
    TRect text(r.Left + 6, r.Top, r.Right - 6, r.Bottom);
    if (down) OffsetRect(&text, 1, 1);
    DrawCellText(col->Caption(), text, col->Alignment());
  }
  if (x < all.Right) {
    TRect rest(x, 0, all.Right, h);
    DrawEdge(c->Handle(), &rest, EDGE_RAISED, BF_RECT);
  }
}

// Paints in layers: the item's background, the highlight, the check box and image, the caption,
// the sub-items and last the focus rectangle. Font and brush start from the control's own; what
// OnCustomDrawItem leaves in them becomes the item's colours, and a handler that clears
// defaultDraw ends the row there.
void TCustomListView::PaintRow(int Row) {
  TCanvas* c = Canvas();
  TListItem* item = RowItem(Row);
  TRect bounds = RowRect(Row);
  bool focused = Focused();
  bool selected = RowSelected(Row);
  // With HideSelection a list without the focus draws no highlight, though the handlers are still
  // given cdsSelected.
  bool shown = selected && (focused || !FHideSelection);
  TCustomDrawState state;
  if (selected) state.Include(cdsSelected);
  if (Row == FFocusRow && focused) state.Include(cdsFocused);
  if (RowChecked(Row)) state.Include(cdsChecked);
  if (Row == FHotRow) state.Include(cdsHot);
  if (!FEnabled) state.Include(cdsDisabled);

  UseFont(c, FFont.get());
  c->Brush()->SetColor(FColor);
  c->Brush()->SetStyle(bsSolid);
  bool defaultDraw = true;
  if (FOnCustomDrawItem) {
    FOnCustomDrawItem(this, item, state, defaultDraw);
    if (!defaultDraw) return;
    item = RowItem(Row); // the handler may have asked for other rows
  }
  // The colours the handler left are the item's colours; highlight covers them when selected.
  TColor itemBack = c->Brush()->Color();
  TColor itemFore = c->Font()->Color();
  TFontStyles itemStyle = c->Font()->Style();
  if (Row == FHotRow && FHotTrack) {
    itemFore = clHotLight;
    itemStyle.Include(fsUnderline);
  }
  TColor hiBack = focused ? clHighlight : clBtnFace;
  TColor hiFore = focused ? clHighlightText : clWindowText;

  TRect label = RowPart(Row, drLabel);
  TRect icon = RowPart(Row, drIcon);
  int col0Right = IsReport() ? (FColumns->Count() ? bounds.Left + FColumns->Items(0)->WidthShown()
                                                  : bounds.Left)
                             : bounds.Right;
  TRect col0(bounds.Left, bounds.Top, col0Right, bounds.Bottom);
  // Paint has already laid FColor under the rows, so a fill is needed only when the handler has
  // chosen another colour.
  if (itemBack != FColor) {
    c->Brush()->SetColor(itemBack);
    c->FillRect(IsReport() ? bounds : col0);
  }
  // The highlight: the whole row with RowSelect, else the label's text.
  TRect hi;
  if (FRowSelect && IsReport()) {
    hi = bounds;
  } else {
    int w = TextWidth(item->Caption()) + 2 * kLabelPad;
    hi = TRect(label.Left, label.Top, std::min(label.Right, label.Left + w), label.Bottom);
  }
  if (shown) {
    c->Brush()->SetColor(hiBack);
    c->FillRect(hi);
  }

  // First column: check box or state image, small image, caption.
  if (FCheckboxes) {
    TRect cr = CheckRect(Row);
    int top = cr.Top + (cr.Height() - 13) / 2;
    TRect box(cr.Left + 1, top, cr.Left + 14, top + 13);
    DrawFrameControl(c->Handle(), &box, DFC_BUTTON,
                     UINT(DFCS_BUTTONCHECK | DFCS_FLAT) |
                         (RowChecked(Row) ? UINT(DFCS_CHECKED) : 0u));
  } else if (FStateImages && item->StateIndex() >= 0 &&
             item->StateIndex() < FStateImages->Count()) {
    TRect cr = CheckRect(Row);
    FStateImages->Draw(c, cr.Left, cr.Top + (cr.Height() - FStateImages->Height()) / 2,
                       item->StateIndex(), FEnabled);
  }
  if (FSmallImages && item->ImageIndex() >= 0 && item->ImageIndex() < FSmallImages->Count())
    FSmallImages->Draw(c, icon.Left, icon.Top + (icon.Height() - FSmallImages->Height()) / 2,
                       item->ImageIndex(), FEnabled);
  c->Font()->SetColor(shown ? hiFore : itemFore);
  c->Font()->SetStyle(itemStyle);
  TAlignment a0 = IsReport() && FColumns->Count() ? FColumns->Items(0)->Alignment() : taLeftJustify;
  DrawCellText(item->Caption(),
               TRect(label.Left + kLabelPad, label.Top, label.Right - kLabelPad, label.Bottom), a0);

  // Sub-items: each cell starts from the item's colours.
  if (IsReport()) {
    int x = col0Right;
    for (int i = 1; i < FColumns->Count(); ++i) {
      TListColumn* col = FColumns->Items(i);
      TRect cell(x, bounds.Top, x + col->WidthShown(), bounds.Bottom);
      x = cell.Right;
      if (cell.Right <= 0 || cell.Width() == 0) continue;
      if (cell.Left >= ClientWidth()) break;
      c->Font()->SetColor(itemFore);
      c->Font()->SetStyle(itemStyle);
      c->Brush()->SetColor(itemBack);
      bool cellDefault = true;
      if (FOnCustomDrawSubItem) {
        FOnCustomDrawSubItem(this, item, i, state, cellDefault);
        if (!cellDefault) continue;
        item = RowItem(Row);
      }
      bool cellHi = shown && FRowSelect;
      // A background chosen in either handler is filled in for the cell, unless the highlight
      // already covers the whole row.
      if (!cellHi && c->Brush()->Color() != FColor) c->FillRect(cell);
      if (cellHi) c->Font()->SetColor(hiFore);
      // Column 0 is the caption, so column i shows sub-item i - 1. Where the item has fewer
      // sub-items the cell stays empty.
      AnsiString text = i - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(i - 1) : "";
      DrawCellText(text,
                   TRect(cell.Left + kSubItemPad, cell.Top, cell.Right - kSubItemPad, cell.Bottom),
                   col->Alignment());
    }
  }
  if (Row == FFocusRow && focused) {
    c->Brush()->SetColor(FColor);
    c->Font()->SetColor(clWindowText);
    DrawFocusRect(c->Handle(), &hi);
  }
}

void TCustomListView::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  bool defaultDraw = true;
  if (FOnCustomDraw) {
    FOnCustomDraw(this, client, defaultDraw);
  }
  if (defaultDraw) {
    c->Brush()->SetColor(FColor);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(client);
    TRect area = ItemsArea();
    int n = FItems->Count();
    bool report = IsReport();
    if (!report || FColumns->Count() > 0) {
      int first = report ? FTopIndex : FTopIndex * RowsPerColumn();
      // Painting starts at the first row in view and stops at the first one past the edge, so with
      // OwnerData it does not ask OnData for the rest, however long the list is.
      for (int r = first; r < n; ++r) {
        TRect rr = RowRect(r);
        if (report && rr.Top >= area.Bottom) break;
        if (!report && rr.Left >= area.Right) break;
        PaintRow(r);
      }
    }
    if (report && FGridLines && FColumns->Count() > 0) {
      c->Pen()->SetColor(clBtnFace);
      int rh = RowHeight();
      int right = std::min(area.Right, ColumnsWidth() - FScrollX);
      for (int y = area.Top + rh - 1; y < area.Bottom; y += rh) {
        c->MoveTo(0, y);
        c->LineTo(right, y);
      }
      int x = -FScrollX;
      for (int i = 0; i < FColumns->Count(); ++i) {
        x += FColumns->Items(i)->WidthShown();
        c->MoveTo(x - 1, area.Top);
        c->LineTo(x - 1, area.Bottom);
      }
    }
  }
  // Comes last, so that the header covers whatever has been drawn at the top of the window. It is
  // painted even when an OnCustomDraw handler has drawn the rest itself.
  if (HeaderHeight() > 0) PaintHeader();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

int TCustomListView::HeaderColumnAt(int X, bool& OnDivider) const {
  OnDivider = false;
  // Dividers first, the last column first, so that a column sized to nothing can grow again.
  for (int i = FColumns->Count() - 1; i >= 0; --i) {
    int right = ColumnLeft(i) + FColumns->Items(i)->WidthShown() - FScrollX;
    // A column of width 0 shares its right edge with the column before it, and going backwards
    // meets the hidden one first. An edge at 100 answers from 97 to 103.
    if (X >= right - kDividerSlack && X <= right + kDividerSlack) {
      OnDivider = true;
      return i;
    }
  }
  for (int i = 0; i < FColumns->Count(); ++i) {
    int left = ColumnLeft(i) - FScrollX;
    if (X >= left && X < left + FColumns->Items(i)->WidthShown()) return i;
  }
  return -1;
}

int TCustomListView::TextFitWidth(int Column) {
  int w = 0;
  int n = FItems->Count();
  TMeasure m(FFont.get());
  // Walks all the rows, not just those in view, so with OwnerData it costs one OnData call per
  // row.
  for (int r = 0; r < n; ++r) {
    TListItem* item = RowItem(r);
    AnsiString text = Column == 0 ? item->Caption()
                      : Column - 1 < item->SubItems()->Count()
                          ? item->SubItems()->Strings(Column - 1)
                          : AnsiString();
    w = std::max(w, m.Width(text));
  }
  if (n == 0) w = m.Width(FColumns->Items(Column)->Caption()) + 8;
  return Column == 0 ? kLabelPad + StateWidth() + SmallImageWidth() + w + 2 * kLabelPad
                     : w + 2 * kSubItemPad;
}

void TCustomListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // An edit in progress is accepted before the press can select, sort or resize anything.
  if (FEditRow >= 0) EndEdit(true);
  if (CanFocus() && !Focused()) SetFocus();
  if (Y < HeaderHeight()) {
    FPressedRow = -1;
    if (Button == mbLeft) {
      bool divider = false;
      int col = HeaderColumnAt(X, divider);
      if (divider) {
        TListColumn* c = FColumns->Items(col);
        if (Shift.Contains(ssDouble)) {
          c->SetWidth(TextFitWidth(col));
        } else {
          FHeaderState = hsSizing;
          FHeaderColumn = col;
          // Keeps the distance between pointer and edge, so that the column does not jump at the
          // first move. Pressed at 98 with the edge at 100 it is -2, and moving to 130 then puts
          // the edge at 132.
          FSizeOffset = X - (ColumnLeft(col) + c->WidthShown() - FScrollX);
        }
      } else if (col >= 0 && FColumnClick) {
        FHeaderState = hsPressing;
        FHeaderColumn = col;
        FHeaderDown = true;
        Invalidate();
      }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  int row = RowAt(X, Y, true);
  // BeginAutoDrag goes by this row, so it has to be set before the inherited MouseDown at the end.
  FPressedRow = Button == mbLeft ? row : -1;
  FDeferredRow = -1;
  if (Button == mbLeft) {
    const bool checkBox = row >= 0 && FCheckboxes && PtInRect(CheckRect(row), Point(X, Y));
    if (checkBox) SetRowChecked(row, !RowChecked(row));
    // A plain press on a row of a selection of several keeps them selected, so that they can be
    // dragged together; a release without a drag selects that row alone.
    if (!checkBox && row >= 0 && FMultiSelect && !Shift.Contains(ssShift) &&
        !Shift.Contains(ssCtrl) && !Shift.Contains(ssDouble) && RowSelected(row) &&
        SelCount() > 1) {
      FDeferredRow = row;
      FAnchorRow = row;
      SetFocusRow(row);
    } else {
      UserSelect(row, Shift, true);
    }
  } else if (Button == mbRight && row >= 0 && !RowSelected(row)) {
    // A right press on an unselected row selects that row alone. On a selected one it changes
    // nothing, so a selection of several rows survives it.
    UserSelect(row, {}, false);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListView::BeginAutoDrag() {
  // Items drag; the header (sizing, clicks) and the space beside the rows do not.
  if (FPressedRow >= 0) TCustomControl::BeginAutoDrag();
}

void TCustomListView::MouseMove(TShiftState Shift, int X, int Y) {
  if (FHeaderState == hsSizing) {
    TListColumn* c = FColumns->Items(FHeaderColumn);
    int left = ColumnLeft(FHeaderColumn) - FScrollX;
    c->SetWidth(X - FSizeOffset - left);
    // SetWidth has just led to a new layout that gave the AutoSize column its share, so the
    // dragged width is put back as the one shown.
    if (c->FAutoSize) c->FShown = c->FWidth;
  } else if (FHeaderState == hsPressing) {
    bool divider = false;
    // The heading springs up while the pointer is off it and goes down again when it returns.
    // MouseUp counts a click only when it is down.
    bool over = Y >= 0 && Y < HeaderHeight() && HeaderColumnAt(X, divider) == FHeaderColumn;
    if (over != FHeaderDown) {
      FHeaderDown = over;
      Invalidate();
    }
  } else if (FHotTrack) {
    int row = RowAt(X, Y, true);
    if (row != FHotRow) {
      InvalidateRow(FHotRow);
      FHotRow = row;
      InvalidateRow(row);
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A drag takes the release itself: only a press that dragged nothing gets here.
  if (Button == mbLeft && FDeferredRow >= 0) {
    const int row = std::exchange(FDeferredRow, -1);
    if (row < FItems->Count()) UserSelect(row, {}, true);
  }
  if (Button == mbLeft && FHeaderState != hsNone) {
    // The state is copied and reset before ColClick, whose handler runs the program's code and
    // should find the header at rest. The column number is checked once more, as columns may have
    // gone since the press.
    THeaderState was = FHeaderState;
    int col = FHeaderColumn;
    bool down = FHeaderDown;
    FHeaderState = hsNone;
    FHeaderColumn = -1;
    FHeaderDown = false;
    Invalidate();
    if (was == hsPressing && down && col < FColumns->Count()) ColClick(FColumns->Items(col));
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomListView::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  int n = FItems->Count();
  if (Key == VK_F2) {
    if (FFocusRow >= 0) BeginEdit(FFocusRow);
    Key = 0;
    return;
  }
  if (Key == VK_SPACE) {
    if (FFocusRow >= 0) {
      if (FCheckboxes) SetRowChecked(FFocusRow, !RowChecked(FFocusRow));
      else if (FMultiSelect && Shift.Contains(ssCtrl))
        SetRowSelected(FFocusRow, !RowSelected(FFocusRow));
      else if (!RowSelected(FFocusRow)) UserSelect(FFocusRow, {}, false);
    }
    Key = 0;
    return;
  }
  // In a report Left and Right scroll sideways and leave the focus where it is. In the list style
  // they go on to the switch below and move by a whole column of rows.
  if (IsReport() && (Key == VK_LEFT || Key == VK_RIGHT)) {
    SetScrollX(FScrollX + (Key == VK_LEFT ? -8 : 8));
    Key = 0;
    return;
  }
  if (n == 0) return;
  // Without a focused row this is -1, and the arrow and page keys then go to row 0.
  int cur = FFocusRow;
  int page = std::max(1, IsReport() ? VisibleRowCount() : RowsPerColumn());
  int target;
  switch (Key) {
  case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
  case VK_DOWN: target = cur < 0 ? 0 : cur + 1; break;
  case VK_LEFT: target = cur < 0 ? 0 : cur - RowsPerColumn(); break;
  case VK_RIGHT: target = cur < 0 ? 0 : cur + RowsPerColumn(); break;
  case VK_HOME: target = 0; break;
  case VK_END: target = n - 1; break;
  case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
  case VK_NEXT: target = cur < 0 ? 0 : cur + page; break;
  default: return;
  }
  bool sideways = Key == VK_LEFT || Key == VK_RIGHT;
  Key = 0;
  // Left and Right past the first or last column of a list stay where they are.
  if (sideways && (target < 0 || target >= n)) return;
  // Paging past an end stops on it: Page Down from row 95 of 100, with a page of 10, aims at 105
  // and lands on 99.
  target = std::clamp(target, 0, n - 1);
  UserSelect(target, Shift, false);
}

void TCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS: Invalidate(); break;
  case WM_SIZE:
    TCustomControl::Dispatch(Message);
    LayoutColumns();
    UpdateScrollBars();
    Invalidate();
    return;
  case WM_VSCROLL: ScrollMessage(Message, true); return;
  case WM_HSCROLL: ScrollMessage(Message, false); return;
  case WM_MOUSEWHEEL: {
    // Three rows a notch in a report and one column in a list: a delta of 240 makes 6 steps, hence
    // 6 rows or 2 columns. A positive delta, the wheel turned away from the user, lowers the top
    // index.
    int steps = GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA * 3;
    SetTopIndex(FTopIndex - (IsReport() ? steps : steps / 3));
    return;
  }
  case WM_CANCELMODE:
    // The mouse has been taken away in the middle of a press; without this reset the header would
    // go on sizing or stay pressed.
    if (FHeaderState != hsNone) {
      FHeaderState = hsNone;
      FHeaderColumn = -1;
      FHeaderDown = false;
      Invalidate();
    }
    break;
  case WM_SETCURSOR:
    // Over a header divider (or while sizing) the pointer shows the sizing cursor.
    if (LoWord(uintptr_t(Message.LParam)) == HTCLIENT && Screen && Screen->Cursor() == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      bool divider = false;
      if (FHeaderState == hsSizing ||
          (p.Y >= 0 && p.Y < HeaderHeight() && HeaderColumnAt(p.X, divider) >= 0 && divider)) {
        ::SetCursor(Screen->Cursors(crHSplit));
        Message.Result = 1;
        return;
      }
    }
    break;
  case CN_NOTIFY: {
    // BeginEdit and EndEdit send these two notifications to the control itself with Perform, so an
    // override of Dispatch can see them before they are handled here.
    auto* info = reinterpret_cast<const NMLVDISPINFO*>(Message.LParam);
    if (info && info->hdr.code == LVN_BEGINLABELEDIT) {
      BeginLabelEdit(Message, *info);
      return;
    }
    if (info && info->hdr.code == LVN_ENDLABELEDIT) {
      EndLabelEdit(*info);
      return;
    }
    break;
  }
  case CM_MOUSELEAVE:
    if (FHotRow >= 0) {
      InvalidateRow(FHotRow);
      FHotRow = -1;
    }
    break;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Label editing

NMLVDISPINFO TCustomListView::LabelEditInfo(UINT Code, int Row, char* Text) {
  NMLVDISPINFO info;
  info.hdr.hwndFrom = FHandle;
  info.hdr.code = Code;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = Row;
  // Points into the caller's string, so the structure can be used only as long as that string
  // lives and is not changed.
  info.item.pszText = Text;
  if (Row >= 0 && Row < FItems->Count() && !FOwnerData)
    info.item.lParam = LPARAM(FItems->FItems[size_t(Row)]);
  return info;
}

bool TCustomListView::BeginEdit(int Row) {
  if (FReadOnly || Row < 0 || Row >= FItems->Count()) return false;
  if (FEditRow >= 0) EndEdit(true);
  HandleNeeded();
  AnsiString caption = RowItem(Row)->Caption();
  NMLVDISPINFO info = LabelEditInfo(LVN_BEGINLABELEDIT, Row, caption.data());
  if (Perform(CN_NOTIFY, 0, LPARAM(&info)) != 0) return false;
  if (Row >= FItems->Count()) return false; // the handler shrank the list
  // Comes before FEditRow is set, because SetTopIndex ends an edit in progress, and before
  // RowPart, whose rectangle depends on the scroll position.
  MakeRowVisible(Row, false);
  // The editor is made for the first edit and afterwards just hidden and shown. It is invisible
  // when it gets its parent, so it does not appear before its bounds are set.
  if (!FEdit) {
    FEdit = new TLVEdit(this);
    FEdit->SetVisible(false);
    FEdit->SetParent(this);
  }
  TRect label = RowPart(Row, drLabel);
  // A list-style label is as wide as its text, so a short caption gets at least 60 pixels to type
  // in.
  if (!IsReport()) label.Right = std::max(label.Right, label.Left + 60);
  FEdit->SetBounds(label.Left, label.Top, std::max(20, label.Width()), label.Height());
  FEdit->SetText(RowItem(Row)->Caption());
  // Set before the editor takes the focus, so that losing it again at once already finds an edit
  // to end.
  FEditRow = Row;
  FEdit->Show();
  if (FEdit->CanFocus()) FEdit->SetFocus();
  FEdit->SelectAll();
  return true;
}

void TCustomListView::BeginLabelEdit(TMessage& Message, const NMLVDISPINFO& Info) {
  bool allow = true;
  if (FOnEditing && Info.item.iItem >= 0 && Info.item.iItem < FItems->Count())
    FOnEditing(this, RowItem(Info.item.iItem), allow);
  Message.Result = allow ? 0 : 1;
}

void TCustomListView::EndEdit(bool Accept) {
  if (FEditRow < 0 || !FEdit) return;
  int row = FEditRow;
  FEditRow = -1; // before anything that may move the focus and come back here
  AnsiString text = FEdit->Text();
  bool hadFocus = FEdit->Focused();
  // The focus goes back to the list only if the editor still has it. When the user has moved on to
  // another control, it stays there.
  if (hadFocus && CanFocus()) SetFocus();
  FEdit->Hide();
  // A null text marks a cancelled edit, for which EndLabelEdit changes nothing.
  NMLVDISPINFO info = LabelEditInfo(LVN_ENDLABELEDIT, row, Accept ? text.data() : nullptr);
  Perform(CN_NOTIFY, 0, LPARAM(&info));
}

void TCustomListView::EndLabelEdit(const NMLVDISPINFO& Info) {
  int row = Info.item.iItem;
  if (!Info.item.pszText || row < 0 || row >= FItems->Count()) return;
  AnsiString text = Info.item.pszText;
  TListItem* item = RowItem(row);
  // Copied, because the handler may cause the shared OwnerData item to be refilled. Only a caption
  // that differs from the old one goes on to SetCaption, where OnChanging can still refuse it.
  AnsiString old = item->Caption();
  if (FOnEdited) {
    try {
      FOnEdited(this, item, text);
    } catch (EAbort&) {
      // Abort in OnEdited refuses the new caption: the item keeps its old one.
      return;
    }
    item = RowItem(row);
  }
  if (text != old) item->SetCaption(text);
}
