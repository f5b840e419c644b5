#pragma once
// The list view: items with a caption, sub-items, images, a check box and selection state,
// shown in report style (columns under a clickable, resizable header) or in list style (columns
// of captions filled top to bottom, then left to right). vsIcon and vsSmallIcon are laid out and
// drawn as vsList.
//
// Index spaces: a "row" is an item's position in Items (0 .. Count - 1); with OwnerData the rows
// are virtual and their contents come from OnData. -1 always means "no row".
//
// Events: OnChanging may refuse a change of an item's text, image or state (selection, check
// box; the focus moves without events); OnChange and OnSelectItem follow a change that happened.
// OnEditing may refuse label editing; OnEdited may change the new caption or refuse it (by giving
// back the old one, or by Abort). OnCustomDraw / OnCustomDrawItem / OnCustomDrawSubItem run before
// the default drawing of the control, a row and a sub-item cell; DefaultDraw false skips that
// default drawing.

#include <memory>
#include <set>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"

class TCustomListView;
class TListItems;
class TCustomImageList;
class TChangeLink;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
DECLARE_ENUM_TYPEINFO(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
enum TSortType { stNone, stData, stText, stBoth };
DECLARE_ENUM_TYPEINFO(TSortType, stNone, stData, stText, stBoth)
enum TItemChange { ctText, ctImage, ctState };
DECLARE_ENUM_TYPEINFO(TItemChange, ctText, ctImage, ctState)
enum TItemStateItem { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = Set<TItemStateItem>;
enum TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

// List-view notifications, as the system control sends them to its parent and the class library
// reflects them to the control: CN_NOTIFY with LParam an NMLVDISPINFO*. They pass through the
// control's WindowProc, so a program that replaces it sees label editing begin and end.
//   LVN_BEGINLABELEDIT: item.iItem the row, item.pszText its caption; Result 1 refuses.
//   LVN_ENDLABELEDIT: item.pszText the new text, null when editing was cancelled.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
constexpr UINT LVN_FIRST = UINT(-100);
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 6;
constexpr UINT LVIF_TEXT = 0x0001;
struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr; // Windows-1254
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

// ---------------------------------------------------------------------------------------------
class TListColumn : public TCollectionItem {
  DECLARE_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* Collection);
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The stored width; an AutoSize column shows a share of the spare width instead (WidthShown).
  int Width() const { return FWidth; }
  // Kept inside MinWidth..MaxWidth (0: no limit) and never below 0.
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  // The width the header shows now.
  int WidthShown() const;
  AnsiString DisplayName() const override;
  void Assign(TPersistent* Source) override;

private:
  friend class TCustomListView;
  int Limit(int Value) const;
  AnsiString FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = false;
  int FMinWidth = 0, FMaxWidth = 0;
  int FTag = 0;
  int FShown = 50; // laid-out width
};

class TListColumns : public TOwnedCollection {
  DECLARE_CLASS(TListColumns, TOwnedCollection)
public:
  explicit TListColumns(TCustomListView* AOwner);
  TListColumn* Items(int Index) const { return ItemAs<TListColumn>(Index); }
  TListColumn* Add() { return AddAs<TListColumn>(); }
  TCustomListView* Owner() const { return FListView; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomListView* FListView;
};

// ---------------------------------------------------------------------------------------------
class TListItem : public TPersistent {
  DECLARE_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;
  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;

  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The texts of the columns after the first; assigning the list repaints the item.
  TStrings* SubItems() const;
  void SetSubItems(TStrings* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  bool Checked() const;
  void SetChecked(bool Value);
  // The row of the item; -1 once it left its list.
  int Index() const { return FIndex; }

  // Removes the item from its list and frees it (OnDeletion first).
  void Delete();
  // Scrolls the item into view; PartialOK accepts a partly visible item.
  void MakeVisible(bool PartialOK);
  // Client coordinates of a part of the item.
  TRect DisplayRect(TDisplayCode Code) const;
  // Starts label editing (false when refused or impossible).
  bool EditCaption();
  void CancelEdit();
  // Repaints the item.
  void Update();
  void Assign(TPersistent* Source) override;

private:
  friend class TListItems;
  friend class TCustomListView;
  void SubItemsChanged(TObject* Sender);
  // In a list view, and not being filled by OnData: changes go through the events.
  bool Live() const;
  TListItems* FOwner;
  AnsiString FCaption;
  std::unique_ptr<TStringList> FSubItems;
  int FImageIndex = -1;
  int FStateIndex = -1;
  void* FData = nullptr;
  bool FSelected = false;
  bool FChecked = false;
  bool FDeleting = false; // OnDeletion has run or runs for the item
  int FIndex = -1;
};

// The items of a list view. With OwnerData, Count is set by the program and Item(i) answers one
// shared item filled by OnData for that row (valid until the next call).
class TListItems : public TPersistent {
  DECLARE_CLASS(TListItems, TPersistent)
public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;
  TCustomListView* Owner() const { return FOwner; }
  int Count() const;
  // Only for OwnerData lists.
  void SetCount(int Value);
  TListItem* Item(int Index) const;
  TListItem* operator[](int Index) const { return Item(Index); }
  TListItem* Add();
  TListItem* AddItem(TListItem* Item, int Index = -1);
  TListItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  int IndexOf(const TListItem* Value) const;
  void Assign(TPersistent* Source) override;

private:
  friend class TCustomListView;
  friend class TListItem;
  void Renumber(int From);
  // Takes the item out of the list without freeing it; false when it is not in the list.
  bool Remove(TListItem* Item);
  TCustomListView* FOwner;
  std::vector<TListItem*> FItems;
  int FVirtualCount = 0;
  std::unique_ptr<TListItem> FTemp; // the shared item of OwnerData rows
  int FUpdateCount = 0;
};

using TLVColumnClickEvent = TEvent<void(TObject* Sender, TListColumn* Column)>;
using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent =
    TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVDeletedEvent = TEvent<void(TObject* Sender, TListItem* Item)>;
using TLVCompareEvent =
    TEvent<void(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare)>;
using TLVEditingEvent = TEvent<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = TEvent<void(TObject* Sender, TListItem* Item, AnsiString& S)>;
using TLVCustomDrawEvent =
    TEvent<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent = TEvent<void(TCustomListView* Sender, TListItem* Item,
                                           TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent = TEvent<void(TCustomListView* Sender, TListItem* Item, int SubItem,
                                              TCustomDrawState State, bool& DefaultDraw)>;
using TLVOwnerDataEvent = TEvent<void(TObject* Sender, TListItem* Item)>;
// CustomSort's comparison: the two items (as TListItem pointers) and the caller's value.
using TLVCompare = int (*)(intptr_t Item1, intptr_t Item2, intptr_t ParamSort);

// ---------------------------------------------------------------------------------------------
class TCustomListView : public TCustomControl {
  DECLARE_CLASS(TCustomListView, TCustomControl)
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value);
  TListColumn* Column(int Index) const { return FColumns->Items(Index); }
  TListItems* Items() const { return FItems.get(); }
  void SetItems(TListItems* Value);
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value) { FColumnClick = Value; }
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  // Switching MultiSelect off keeps the focused item's selection only.
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  TSortType SortType() const { return FSortType; }
  // Sorts at once when not stNone; later caption changes keep the order.
  void SetSortType(TSortType Value);
  bool OwnerData() const { return FOwnerData; }
  // Drops every item.
  void SetOwnerData(bool Value);

  void BeginUpdate() { FItems->BeginUpdate(); }
  void EndUpdate() { FItems->EndUpdate(); }

  // Sorts by OnCompare (Data 0) when assigned, else by SortType's key (caption by default).
  bool AlphaSort();
  // Sorts by SortProc, or as AlphaSort with Data = ParamSort when SortProc is null.
  bool CustomSort(TLVCompare SortProc, intptr_t ParamSort);

  // The first selected item; setting selects only that item (null: none).
  // Focus moves without events; OnChanging/OnChange report selection, check box, text and image.
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  // The item at a client point; null over nothing (without RowSelect a report row answers only
  // over its first column).
  TListItem* GetItemAt(int X, int Y) const;
  TListItem* GetNextItem(TListItem* StartItem, TSearchDirection Direction,
                         TItemStates States) const;
  // Case-insensitive; Partial matches a prefix; Inclusive starts at StartIndex itself; Wrap goes
  // round to the first row.
  TListItem* FindCaption(int StartIndex, const AnsiString& Value, bool Partial, bool Inclusive,
                         bool Wrap) const;
  TListItem* FindData(int StartIndex, void* Value, bool Inclusive, bool Wrap) const;
  TListItem* TopItem() const;
  // Rows fully shown (list style: rows per column times fully shown columns).
  int VisibleRowCount() const;
  // Scrolls by pixels (report rows and list columns move by whole steps).
  void Scroll(int DX, int DY);
  bool IsEditing() const { return FEditRow >= 0; }
  // The in-place editor while a label is edited, else null.
  TCustomEdit* EditControl() const;
  using TCustomControl::Canvas;

  // Geometry in client pixels.
  int RowHeight() const;
  int HeaderHeight() const;
  // A column's header section (report style); empty for a hidden header.
  TRect ColumnRect(int Index) const;

  TLVColumnClickEvent OnColumnClick() const { return FOnColumnClick; }
  void SetOnColumnClick(TLVColumnClickEvent Value) { FOnColumnClick = Value; }
  TLVSelectItemEvent OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(TLVSelectItemEvent Value) { FOnSelectItem = Value; }
  TLVChangeEvent OnChange() const { return FOnChange; }
  void SetOnChange(TLVChangeEvent Value) { FOnChange = Value; }
  TLVChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TLVChangingEvent Value) { FOnChanging = Value; }
  TLVDeletedEvent OnDeletion() const { return FOnDeletion; }
  void SetOnDeletion(TLVDeletedEvent Value) { FOnDeletion = Value; }
  TLVDeletedEvent OnInsert() const { return FOnInsert; }
  void SetOnInsert(TLVDeletedEvent Value) { FOnInsert = Value; }
  TLVCompareEvent OnCompare() const { return FOnCompare; }
  void SetOnCompare(TLVCompareEvent Value) { FOnCompare = Value; }
  TLVEditingEvent OnEditing() const { return FOnEditing; }
  void SetOnEditing(TLVEditingEvent Value) { FOnEditing = Value; }
  TLVEditedEvent OnEdited() const { return FOnEdited; }
  void SetOnEdited(TLVEditedEvent Value) { FOnEdited = Value; }
  TLVCustomDrawEvent OnCustomDraw() const { return FOnCustomDraw; }
  void SetOnCustomDraw(TLVCustomDrawEvent Value) { FOnCustomDraw = Value; }
  TLVCustomDrawItemEvent OnCustomDrawItem() const { return FOnCustomDrawItem; }
  void SetOnCustomDrawItem(TLVCustomDrawItemEvent Value) { FOnCustomDrawItem = Value; }
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem() const { return FOnCustomDrawSubItem; }
  void SetOnCustomDrawSubItem(TLVCustomDrawSubItemEvent Value) { FOnCustomDrawSubItem = Value; }
  TLVOwnerDataEvent OnData() const { return FOnData; }
  void SetOnData(TLVOwnerDataEvent Value) { FOnData = Value; }

  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FontChanged(TObject* Sender) override;
  void BeginAutoDrag() override;
  // Change notifications; CanChange false refuses the change.
  virtual bool CanChange(TListItem* Item, TItemChange Change);
  virtual void Change(TListItem* Item, TItemChange Change);
  virtual void ColClick(TListColumn* Column);
  virtual void InsertItem(TListItem* Item);
  virtual void Delete(TListItem* Item);

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumns;
  friend class TListColumn;
  class TLVEdit;
  enum THeaderState { hsNone, hsPressing, hsSizing };

  bool IsReport() const { return FViewStyle == vsReport; }
  // The item of a row; OwnerData rows fill the shared item through OnData.
  TListItem* RowItem(int Row) const;
  bool RowSelected(int Row) const;
  bool RowChecked(int Row) const;
  // Changes a row's selection through OnChanging / OnChange / OnSelectItem; false when refused.
  bool SetRowSelected(int Row, bool Value);
  bool SetRowChecked(int Row, bool Value);
  void SetFocusRow(int Row);
  // Selects only Row (or nothing for -1); MultiSelect keeps none of the others.
  void SelectOnly(int Row);
  void SelectRange(int From, int To);
  // The user moved to Row with the shift state of a key or a click.
  void UserSelect(int Row, TShiftState Shift, bool Toggle);

  void ItemsChanged();
  void ItemChanged(TListItem* Item);
  void ColumnsChanged();
  void LayoutColumns();
  void ImagesChanged(TObject* Sender);
  // Keeps a sorted list sorted after a change of its key (later, inside an update).
  void SortIfNeeded();
  // SortProc null: OnCompare with ParamSort as its Data, else SortType's key.
  void SortRows(TLVCompare SortProc, intptr_t ParamSort);
  int DefaultCompare(TListItem* A, TListItem* B, intptr_t Data);

  int ColumnsWidth() const;
  int ColumnLeft(int Index) const; // content coordinates, before horizontal scrolling
  int ListColumnWidth() const;
  int RowsPerColumn() const;
  TRect ItemsArea() const;
  TRect RowRect(int Row) const; // drBounds
  TRect RowPart(int Row, TDisplayCode Code) const;
  TRect CheckRect(int Row) const;
  int StateWidth() const;
  int SmallImageWidth() const;
  int RowAt(int X, int Y, bool Exact) const;
  int HeaderColumnAt(int X, bool& OnDivider) const;
  int TextFitWidth(int Column);
  int TextHeight() const;
  int TextWidth(const AnsiString& S) const;
  void InvalidateRow(int Row);
  void SetTopIndex(int Value);
  void SetScrollX(int Value);
  int MaxTopIndex() const;
  int MaxScrollX() const;
  void MakeRowVisible(int Row, bool PartialOK);
  void UpdateScrollBars();
  void ScrollMessage(TMessage& Message, bool Vertical);

  void PaintHeader();
  void PaintRow(int Row);
  void DrawCellText(const AnsiString& Text, TRect R, TAlignment Align);

  bool BeginEdit(int Row);
  void EndEdit(bool Accept);
  // The CN_NOTIFY handlers of label editing: OnEditing, and OnEdited with the new caption.
  void BeginLabelEdit(TMessage& Message, const NMLVDISPINFO& Info);
  void EndLabelEdit(const NMLVDISPINFO& Info);
  NMLVDISPINFO LabelEditInfo(UINT Code, int Row, char* Text);

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  bool FShowColumnHeaders = true;
  bool FColumnClick = true;
  TComponentRef<TCustomImageList> FSmallImages{this};
  TComponentRef<TCustomImageList> FLargeImages{this};
  TComponentRef<TCustomImageList> FStateImages{this};
  std::unique_ptr<TChangeLink> FImageLink;
  bool FCheckboxes = false;
  bool FRowSelect = false;
  bool FMultiSelect = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  bool FGridLines = false;
  bool FHotTrack = false;
  TSortType FSortType = stNone;
  bool FOwnerData = false;
  bool FSorting = false;
  bool FSortPending = false;
  mutable bool FFilling = false; // OnData is filling the shared item

  std::set<int> FVirtualSelected; // OwnerData: the selected rows
  std::set<int> FVirtualChecked;  // OwnerData: the checked rows
  int FFocusRow = -1;             // the focused row; -1: none
  int FAnchorRow = -1;            // where Shift selections start; -1: none
  int FHotRow = -1;               // the row under the pointer with HotTrack; -1: none
  int FTopIndex = 0;              // report: first row shown; list: first column shown
  int FScrollX = 0;               // report: pixels scrolled to the left
  bool FUpdatingBars = false;
  TScrollThumb FThumb;
  mutable int FTextHeight = -1; // of the font; -1: not measured yet
  mutable int FListWidth = -1;  // list style column width; -1: not measured yet

  THeaderState FHeaderState = hsNone;
  int FHeaderColumn = -1;   // the section pressed or sized; -1: none
  bool FHeaderDown = false; // the pressed section is drawn down (pointer over it)
  int FSizeOffset = 0;      // sizing: pointer x minus the column's right edge at the press
  int FPressedRow = -1;     // the row under the last left press; -1: none (or the header)
  int FDeferredRow = -1;    // a selected row pressed in a multi-selection, selected alone on
                            // a release without a drag; -1: none

  TLVEdit* FEdit = nullptr;
  int FEditRow = -1; // the row whose label is edited; -1: none

  TLVColumnClickEvent FOnColumnClick;
  TLVSelectItemEvent FOnSelectItem;
  TLVChangeEvent FOnChange;
  TLVChangingEvent FOnChanging;
  TLVDeletedEvent FOnDeletion, FOnInsert;
  TLVCompareEvent FOnCompare;
  TLVEditingEvent FOnEditing;
  TLVEditedEvent FOnEdited;
  TLVCustomDrawEvent FOnCustomDraw;
  TLVCustomDrawItemEvent FOnCustomDrawItem;
  TLVCustomDrawSubItemEvent FOnCustomDrawSubItem;
  TLVOwnerDataEvent FOnData;
};

class TListView : public TCustomListView {
  DECLARE_CLASS(TListView, TCustomListView)
public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};
