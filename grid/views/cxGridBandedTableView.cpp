/*
 * Keeps a table's columns arranged in bands, rows inside bands and places inside rows. A band owns
 * its rows and lists its columns, while a column's position object knows its band and finds its
 * row by searching. Moves go from the position's setters through the band to its rows, which
 * rebuild their visible lists; the view then sorts its visible columns to match. While loading,
 * the setters just record row and place, and ApplyPendingPositions builds the rows from them
 * later. Style questions pass from column to band, then to the view and at last to the look and
 * feel painter.
 */
#include "grid/views/cxGridBandedTableView.h"

#include <algorithm>
#include <map>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/views/cxGridBandedTableController.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridBandedTableViewPainters.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

BEGIN_PUBLISHED(TcxGridBandOptions, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(HoldOwnColumnsOnly, false)
  PUBLISH_PROPERTY_DEFAULT(Moving, true)
  PUBLISH_PROPERTY_DEFAULT(Sizing, true)
END_PUBLISHED(TcxGridBandOptions, TPersistent)
BEGIN_PUBLISHED(TcxGridBandStyles, TcxStyles)
  PUBLISH_PROPERTY(Background)
  PUBLISH_PROPERTY(Content)
  PUBLISH_PROPERTY(Header)
  PUBLISH_PROPERTY(OnGetHeaderStyle)
END_PUBLISHED(TcxGridBandStyles, TcxStyles)
// Alignment is HeaderAlignmentHorz under another name: only the latter is stored.
BEGIN_PUBLISHED(TcxGridBand, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(Caption, "")
  PUBLISH_PROPERTY_DEFAULT(FixedKind, fkNone)
  PUBLISH_PROPERTY_DEFAULT(HeaderAlignmentHorz, taCenter)
  PUBLISH_PROPERTY_NOT_STORED(Alignment)
  PUBLISH_PROPERTY_DEFAULT(HeaderAlignmentVert, vaCenter)
  PUBLISH_PROPERTY_DEFAULT(Hidden, false)
  PUBLISH_PROPERTY(Options)
  PUBLISH_PROPERTY(Styles)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_DEFAULT(Width, 0)
  PUBLISH_PROPERTY(StylesEvents)
  PUBLISH_PROPERTY(OnHeaderClick)
END_PUBLISHED(TcxGridBand, TCollectionItem)
IMPLEMENT_CLASS_FACTORY(TcxGridBands, TOwnedCollection)
// The band, row and column indexes are always stored: a column's place is rebuilt from them
// once its view has loaded.
BEGIN_PUBLISHED(TcxGridBandedColumnPosition, TPersistent)
  PUBLISH_PROPERTY(BandIndex)
  PUBLISH_PROPERTY(ColIndex)
  PUBLISH_PROPERTY_DEFAULT(LineCount, 1)
  PUBLISH_PROPERTY(RowIndex)
END_PUBLISHED(TcxGridBandedColumnPosition, TPersistent)
BEGIN_PUBLISHED(TcxGridBandedColumnOptions, TcxGridColumnOptions)
  PUBLISH_PROPERTY_DEFAULT(VertSizing, true)
END_PUBLISHED(TcxGridBandedColumnOptions, TcxGridColumnOptions)
IMPLEMENT_CLASS_FACTORY(TcxGridBandedColumnStyles, TcxGridColumnStyles)
BEGIN_PUBLISHED(TcxGridBandedColumn, TcxGridColumn)
  PUBLISH_PROPERTY(Position)
END_PUBLISHED(TcxGridBandedColumn, TcxGridColumn)
BEGIN_PUBLISHED(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
  PUBLISH_PROPERTY_DEFAULT(BandHiding, false)
  PUBLISH_PROPERTY_DEFAULT(BandMoving, true)
  PUBLISH_PROPERTY_DEFAULT(BandSizing, true)
  PUBLISH_PROPERTY_DEFAULT(ColumnVertSizing, true)
END_PUBLISHED(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
BEGIN_PUBLISHED(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
  PUBLISH_PROPERTY_DEFAULT(BandHeaderEndEllipsis, false)
  PUBLISH_PROPERTY_DEFAULT(BandHeaderHeight, 0)
  PUBLISH_PROPERTY_DEFAULT(BandHeaderLineCount, 1)
  PUBLISH_PROPERTY_DEFAULT(BandHeaders, true)
  PUBLISH_PROPERTY_DEFAULT_AS(FixedBandSeparatorColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FixedBandSeparatorWidth, 2)
END_PUBLISHED(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
BEGIN_PUBLISHED(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
  PUBLISH_PROPERTY(BandBackground)
  PUBLISH_PROPERTY(BandHeader)
  PUBLISH_PROPERTY(OnGetBandHeaderStyle)
END_PUBLISHED(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
BEGIN_PUBLISHED(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)
  PUBLISH_PROPERTY_EX_STORED(BandBackground, Bitmap<Self::bbBandBackground>,
                             SetBitmap<Self::bbBandBackground>,
                             IsBitmapStored<Self::bbBandBackground>)
  PUBLISH_PROPERTY_EX_STORED(BandHeader, Bitmap<Self::bbBandHeader>, SetBitmap<Self::bbBandHeader>,
                             IsBitmapStored<Self::bbBandHeader>)
END_PUBLISHED(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)
BEGIN_PUBLISHED(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
  PUBLISH_PROPERTY(Styles)
END_PUBLISHED(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
// The bands stand before the columns, which name them by index.
BEGIN_PUBLISHED(TcxGridBandedTableView, TcxGridTableView)
  PUBLISH_PROPERTY(Bands)
  PUBLISH_PROPERTY(OnBandPosChanged)
  PUBLISH_PROPERTY(OnBandSizeChanged)
  PUBLISH_PROPERTY(OnCustomDrawBandHeader)
END_PUBLISHED(TcxGridBandedTableView, TcxGridTableView)

// The banded table view in the view registry; its columns and style sheet with the form reader.
void RegisterBandedTableView() {
  cxGridRegisteredViews().Register(TcxGridBandedTableView::StaticClass(), "Banded Table");
  RegisterClass(TcxGridBandedColumn::StaticClass());
  RegisterClass(TcxGridBandedTableViewStyleSheet::StaticClass());
}

namespace {

// A missing view counts as one being destroyed, so after a false answer the caller may use the
// pointer without a null test of its own.
bool IsViewDestroying(const TcxGridBandedTableView* AView) {
  return !AView || AView->ComponentState().Contains(csDestroying);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Band options and styles

void TcxGridBandOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandOptions*>(Source)) {
    FHoldOwnColumnsOnly = source->FHoldOwnColumnsOnly;
    FMoving = source->FMoving;
    FSizing = source->FSizing;
    return;
  }
  TPersistent::Assign(Source);
}

TcxGridBandStyles::TcxGridBandStyles(TcxGridBand* ABand) : TcxStyles(ABand), FBand(ABand) {}

TcxGridBandedTableView* TcxGridBandStyles::GridView() const { return FBand->GridView(); }

void TcxGridBandStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridBandStyles*>(Source)) {
    // The loop relies on the band's style indexes forming one unbroken run from bsBackground to
    // bsHeader.
    for (int i = bsBackground; i <= bsHeader; ++i) SetIndexedStyle(i, source->GetIndexedStyle(i));
    FOnGetHeaderStyle = source->FOnGetHeaderStyle;
  }
}

void TcxGridBandStyles::Changed(int AIndex) {
  TcxStyles::Changed(AIndex);
  TcxGridBandedTableView* view = GridView();
  // Styles can be changed or released while the view goes down; it is then not asked for a new
  // layout.
  if (!IsViewDestroying(view)) view->SizeChanged();
}

void TcxGridBandStyles::GetBackgroundParams(TcxViewStyleParams& AParams) {
  GetViewParams(bsBackground, nullptr, nullptr, AParams);
}

void TcxGridBandStyles::GetContentParams(TcxCustomGridRecord* ARecord,
                                         TcxCustomGridTableItem* AItem,
                                         TcxViewStyleParams& AParams) {
  // Without a content style of its own the band answers the view's content for the item: asked
  // straight, as the defaults would ask it (asked for every cell).
  TcxGridBandedTableView* view = GridView();
  if (view && !GetIndexedStyle(bsContent)) {
    TcxStyles::GetDefaultViewParams(bsContent, ARecord, AParams);
    view->Styles()->GetContentParams(ARecord, AItem, AParams);
    return;
  }
  // GetDefaultViewParams has room for one data object, the record, so the item travels in
  // FContentItem. The former value is put back on leaving, which keeps a nested call for another
  // item from disturbing the outer one.
  TcxCustomGridTableItem* saved = FContentItem;
  FContentItem = AItem;
  TScopeExit restore([&] { FContentItem = saved; });
  GetViewParams(bsContent, ARecord, nullptr, AParams);
}

void TcxGridBandStyles::GetHeaderParams(TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  // The handler may choose a style for this band; if it does not, null is passed on and no style
  // of the event takes part.
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(GridView(), FBand, style);
  GetViewParams(bsHeader, nullptr, style, AParams);
}

// Supplies what the band's own styles leave open by asking the view's styles for the matching
// part. The record arrives as AData and may be null; the item comes from FContentItem, set by
// GetContentParams.
void TcxGridBandStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                             TcxViewStyleParams& AParams) {
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxGridBandedTableView* view = GridView();
  if (!view) return;
  TcxGridBandedTableViewStyles* styles = view->Styles();
  switch (AIndex) {
  case bsBackground:
    styles->GetViewParams(TcxGridBandedTableViewStyles::vsBandBackground, nullptr, nullptr,
                          AParams);
    break;
  case bsContent:
    styles->GetContentParams(dynamic_cast<TcxCustomGridRecord*>(AData), FContentItem, AParams);
    break;
  case bsHeader: styles->GetBandHeaderParams(FBand, AParams); break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Band rows

int TcxGridBandRow::IndexOf(const TcxGridBandedColumn* AColumn) const {
  auto it = std::find(FItems.begin(), FItems.end(), AColumn);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TcxGridBandRow::VisibleIndexOf(const TcxGridBandedColumn* AColumn) const {
  auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), AColumn);
  return it == FVisibleItems.end() ? -1 : int(it - FVisibleItems.begin());
}

int TcxGridBandRow::Index() const { return FBandRows->IndexOf(this); }

int TcxGridBandRow::VisibleIndex() const { return FBandRows->VisibleIndexOf(this); }

// Last among the visible rows; a hidden row has visible index -1 and is never last.
bool TcxGridBandRow::IsLast() const {
  const int index = VisibleIndex();
  return index != -1 && index + 1 == FBandRows->GetVisibleCount();
}

// A row is as high as its highest visible column: line counts of 1, 3 and 2 give 3. A row without
// visible columns still answers 1.
int TcxGridBandRow::LineCount() const {
  int result = 1;
  for (TcxGridBandedColumn* column : FVisibleItems)
    result = std::max(result, column->Position()->LineCount());
  return result;
}

int TcxGridBandRow::LineOffset() const {
  int result = 0;
  for (int i = 0; i < FBandRows->GetVisibleCount(); ++i) {
    TcxGridBandRow* row = FBandRows->GetVisibleItem(i);
    // The second test serves a row that is not visible itself: the sum stops at the first visible
    // row below it.
    if (row == this || row->Index() > Index()) break;
    result += row->LineCount();
  }
  return result;
}

void TcxGridBandRow::Insert(int Index, TcxGridBandedColumn* AColumn) {
  // Out-of-range places are drawn in to the ends, so a too large index appends.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, AColumn);
  RefreshVisibleItems();
}

void TcxGridBandRow::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItems();
}

// NewIndex is the place the column has afterwards, counted with it taken out: for A, B, C a move
// from 0 to 2 gives B, C, A. MoveColumn below takes a gap index instead and converts it before
// calling here.
void TcxGridBandRow::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count()) return;
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  if (CurIndex == NewIndex) return;
  TcxGridBandedColumn* column = FItems[size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, column);
  RefreshVisibleItems();
}

// Goes by the column's own visible flag and not by the band's, so the rows of a hidden band keep
// their visible lists ready for when it is shown.
void TcxGridBandRow::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridBandedColumn* column : FItems)
    if (column->GetVisible()) FVisibleItems.push_back(column);
}

// For a change in this row: rebuilds its list and lets the owner redo the list of visible rows, as
// the row may have just become visible or hidden. The owner calls RebuildVisibleItems on its rows
// and not this method, which would call back without end.
void TcxGridBandRow::RefreshVisibleItems() {
  RebuildVisibleItems();
  FBandRows->RefreshVisibleItems();
}

void TcxGridBandRow::ApplyBestFit() {
  // Works on a copy, because fitting a column may make the visible list be rebuilt under the loop.
  for (TcxGridBandedColumn* column : std::vector<TcxGridBandedColumn*>(FVisibleItems))
    column->ApplyBestFit();
}

TcxGridBandRows::~TcxGridBandRows() = default;

// Adds empty rows or drops rows from the end. Columns of a dropped row stay in the band but have
// row index -1 until they are placed again, which AssignPattern uses to start from nothing.
void TcxGridBandRows::SetCount(int N) {
  N = std::max(N, 0);
  while (Count() < N) FItems.push_back(std::make_unique<TcxGridBandRow>(this));
  // Each freed row goes once; its columns are in no row afterwards.
  if (Count() > N) FItems.erase(FItems.begin() + N, FItems.end());
  RefreshVisibleItems();
}

// The rows are owned here, so erasing one destroys it and ARow must not be used afterwards.
void TcxGridBandRows::Remove(TcxGridBandRow* ARow) {
  const int index = IndexOf(ARow);
  if (index == -1) return;
  FItems.erase(FItems.begin() + index);
  RefreshVisibleItems();
}

TcxGridBandRow* TcxGridBandRows::Insert(int Index) {
  Index = std::clamp(Index, 0, Count());
  auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TcxGridBandRow>(this));
  RefreshVisibleItems();
  // The iterator is still good: the refresh rebuilds the visible list and leaves FItems as it is.
  return it->get();
}

int TcxGridBandRows::IndexOf(const TcxGridBandRow* ARow) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == ARow) return i;
  return -1;
}

int TcxGridBandRows::VisibleIndexOf(const TcxGridBandRow* ARow) const {
  auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), ARow);
  return it == FVisibleItems.end() ? -1 : int(it - FVisibleItems.begin());
}

// Answers the index among all rows, hidden ones included, or -1 for a column that stands in none.
// A column's RowIndex comes from this search and is not stored while the column is in place.
int TcxGridBandRows::IndexOfColumn(const TcxGridBandedColumn* AColumn) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->IndexOf(AColumn) != -1) return i;
  return -1;
}

void TcxGridBandRows::ColumnVisibilityChanged(TcxGridBandedColumn* AColumn) {
  const int index = IndexOfColumn(AColumn);
  if (index != -1) Items(index)->RefreshVisibleItems();
}

void TcxGridBandRows::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (auto& row : FItems) {
    // The row's own list is rebuilt first, then the row is asked whether it is visible.
    row->RebuildVisibleItems();
    if (row->IsVisible()) FVisibleItems.push_back(row.get());
  }
}

void TcxGridBandRows::ApplyBestFit() {
  for (TcxGridBandRow* row : std::vector<TcxGridBandRow*>(FVisibleItems)) row->ApplyBestFit();
}

int TcxGridBandRows::GetLineOffset(int AVisibleIndex) const {
  return GetVisibleItem(AVisibleIndex)->LineOffset();
}

int TcxGridBandRows::GetRowIndexAtLine(int ALine) const {
  int offset = 0;
  for (int i = 0; i < GetVisibleCount(); ++i) {
    const int lines = FVisibleItems[size_t(i)]->LineCount();
    if (ALine >= offset && ALine < offset + lines) return i;
    offset += lines;
  }
  return -1;
}

// Takes a column out and removes the row with its last column. True means that ARow no longer
// exists and the rows below have moved up by one, which MoveColumn must allow for. AIndex has to
// be valid, as it is not checked here.
bool TcxGridBandRows::DeleteFromRow(TcxGridBandRow* ARow, int AIndex) {
  ARow->FItems.erase(ARow->FItems.begin() + AIndex);
  if (ARow->FItems.empty()) {
    Remove(ARow);
    return true;
  }
  ARow->RefreshVisibleItems();
  return false;
}

// Moves a column to a row and a place among all rows and columns, hidden ones included. A column
// in no row is just put in, and row -1 just takes it out. The place names the gap before the
// column that now stands there. Rows emptied on the way vanish, and a row index past the end makes
// one new row, however large it is.
void TcxGridBandRows::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  ARowIndex = std::max(ARowIndex, -1);
  const int curRow = IndexOfColumn(AColumn);
  const int curCol = curRow == -1 ? -1 : Items(curRow)->IndexOf(AColumn);
  if (ARowIndex == curRow) {
    if (ARowIndex == -1 || AColIndex == curCol) return;
    TcxGridBandRow* row = Items(curRow);
    if (AColIndex < 0) {
      DeleteFromRow(row, curCol);
      return;
    }
    int target = AColIndex;
    // Taking the column out shifts those behind it to the left. In A, B, C, moving A to gap 2
    // gives target 1 and so B, A, C; gap 1 gives target 0 and changes nothing.
    if (curCol < AColIndex) --target;
    row->Move(curCol, std::clamp(target, 0, row->Count() - 1));
    return;
  }
  // If the column was alone in its row, that row is gone and later ones have moved up: going from
  // row 0 to row 2 then means row 1. DeleteFromRow must run before the comparison, which the order
  // of the conditions ensures.
  if (curRow != -1 && DeleteFromRow(Items(curRow), curCol) && curRow < ARowIndex) --ARowIndex;
  if (ARowIndex == -1) return;
  if (ARowIndex >= Count()) {
    ARowIndex = Count();
    FItems.push_back(std::make_unique<TcxGridBandRow>(this));
  }
  TcxGridBandRow* row = Items(ARowIndex);
  // A negative place in another row means its end; SetRowIndex relies on that.
  if (AColIndex < 0) AColIndex = row->Count();
  row->Insert(AColIndex, AColumn);
}

// ---------------------------------------------------------------------------------------------
// Band

TcxGridBand::TcxGridBand(TCollection* Collection) : TCollectionItem(Collection) {
  FOptions = GetOptionsClass().Create(this);
  FRows = std::make_unique<TcxGridBandRows>(this);
  FStyles = GetStylesClass().Create(this);
  if (TcxGridBands* bands = Bands()) bands->RefreshVisibleItems();
}

// Unties the band in a fixed order. The controller drops its pointers first, then the columns
// leave while the rows still exist, then the band leaves the collection, and last its parts are
// freed and the other bands are arranged anew.
TcxGridBand::~TcxGridBand() {
  TcxGridBandedTableView* view = GridView();
  if (view && !IsViewDestroying(view))
    if (auto* c = dynamic_cast<TcxGridBandedTableController*>(view->Controller()))
      c->BandRemoving(this);
  for (int i = ColumnCount() - 1; i >= 0; --i) {
    // SetBandIndex(-1) removes the column from FColumns, so the loop runs from the end and checks
    // the size again in case more than one has gone.
    if (i >= ColumnCount()) continue;
    FColumns[size_t(i)]->Position()->SetBandIndex(-1);
  }
  // Fetched now because Bands() answers null once the band has left its collection.
  TcxGridBands* bands = Bands();
  SetCollection(nullptr);
  FStyles.reset();
  FRows.reset();
  FOptions.reset();
  if (bands) bands->RefreshVisibleItems();
}

TcxGridBands* TcxGridBand::Bands() const { return dynamic_cast<TcxGridBands*>(Collection()); }

TcxGridBandedTableView* TcxGridBand::GridView() const {
  TcxGridBands* bands = Bands();
  return bands ? bands->GridView() : nullptr;
}

TcxGridBandOptionsClass TcxGridBand::GetOptionsClass() {
  return TcxGridBandOptionsClass::Of<TcxGridBandOptions>();
}

TcxGridBandStylesClass TcxGridBand::GetStylesClass() {
  return TcxGridBandStylesClass::Of<TcxGridBandStyles>();
}

void TcxGridBand::LayoutChanged() {
  TcxGridBandedTableView* view = GridView();
  if (!IsViewDestroying(view)) view->LayoutChanged(true);
}

void TcxGridBand::SizeChanged() {
  TcxGridBandedTableView* view = GridView();
  if (!IsViewDestroying(view)) view->SizeChanged();
}

void TcxGridBand::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxGridBand*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters are used so that each changed value tells the view. Columns are not taken over
  // from the source: they belong to their own view and find their band through Position.
  SetHeaderAlignmentHorz(source->FHeaderAlignmentHorz);
  SetHeaderAlignmentVert(source->FHeaderAlignmentVert);
  SetCaption(source->FCaption);
  SetFixedKind(source->FFixedKind);
  SetOptions(source->Options());
  SetStyles(source->Styles());
  SetVisible(source->FVisible);
  SetWidth(source->FWidth);
  FOnHeaderClick = source->FOnHeaderClick;
}

void TcxGridBand::SetIndex(int Value) {
  const int old = Index();
  TCollectionItem::SetIndex(Value);
  // The order of the collection matters for shown bands; moving a hidden one leaves the visible
  // list as it is.
  if (FVisible && Index() != old)
    if (TcxGridBands* bands = Bands()) bands->RefreshVisibleItems();
}

void TcxGridBand::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  LayoutChanged();
}

void TcxGridBand::SetFixedKind(TcxGridBandFixedKind Value) {
  if (Value == FFixedKind) return;
  FFixedKind = Value;
  // The refresh puts the band into its new fixed group and lets the view arrange its columns and
  // sizes again.
  if (TcxGridBands* bands = Bands()) bands->RefreshVisibleItems();
}

void TcxGridBand::SetHeaderAlignmentHorz(TAlignment Value) {
  if (Value == FHeaderAlignmentHorz) return;
  FHeaderAlignmentHorz = Value;
  LayoutChanged();
}

void TcxGridBand::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  if (Value == FHeaderAlignmentVert) return;
  FHeaderAlignmentVert = Value;
  LayoutChanged();
}

void TcxGridBand::SetHidden(bool Value) {
  if (Value == FHidden) return;
  FHidden = Value;
  HiddenChanged();
}

// Showing or hiding a band does the same to its columns, though their own flags do not change.
// Their actual visibility is noted before and compared after, so the view is told just about those
// that really changed; a column hidden by itself is hidden both times and causes no notice.
void TcxGridBand::SetVisible(bool Value) {
  if (Value == FVisible) return;
  std::vector<bool> wasVisible;
  for (TcxGridBandedColumn* column : FColumns) wasVisible.push_back(column->GetActuallyVisible());
  FVisible = Value;
  TcxGridBands* bands = Bands();
  if (bands) bands->RefreshVisibleItems();
  TcxGridBandedTableView* view = GridView();
  if (IsViewDestroying(view)) return;
  // A copy, since the notices may lead to changes in the band's columns while the loop runs.
  const std::vector<TcxGridBandedColumn*> columns(FColumns);
  for (size_t i = 0; i < columns.size(); ++i) {
    const bool now = columns[i]->GetActuallyVisible();
    if (now != wasVisible[i]) view->ItemVisibilityChanged(columns[i], now);
  }
  view->RefreshCustomizationForm();
}

void TcxGridBand::SetWidth(int Value) {
  Value = cxBoundSize(Value);
  if (Value == FWidth) return;
  FWidth = Value;
  SizeChanged();
}

// The place in display order, with left-fixed bands first and right-fixed ones last, which can
// differ from Index. Hidden bands answer -1.
int TcxGridBand::VisibleIndex() const {
  TcxGridBands* bands = Bands();
  return bands ? bands->VisibleIndexOf(this) : -1;
}

bool TcxGridBand::IsLast() const {
  TcxGridBands* bands = Bands();
  const int index = VisibleIndex();
  return bands && index != -1 && index + 1 == bands->GetVisibleCount();
}

bool TcxGridBand::IsFirstNonEmpty() const {
  TcxGridBands* bands = Bands();
  return bands && bands->FirstVisibleNonEmpty() == this;
}

bool TcxGridBand::IsLastNonEmpty() const {
  TcxGridBands* bands = Bands();
  return bands && bands->LastVisibleNonEmpty() == this;
}

// Enters the column and places it at the end of row 0. The band must be set before SetRowIndex,
// which does nothing for a column without one. While the column is loading, row 0 is merely
// recorded and the real place follows from ApplyPendingPositions.
void TcxGridBand::AddColumn(TcxGridBandedColumn* AColumn) {
  FColumns.push_back(AColumn);
  AColumn->Position()->FBand = this;
  AColumn->Position()->SetRowIndex(0);
}

void TcxGridBand::RemoveColumn(TcxGridBandedColumn* AColumn) {
  auto it = std::find(FColumns.begin(), FColumns.end(), AColumn);
  if (it == FColumns.end()) return;
  // The rows are left while FBand still names this band. With FBand already cleared, MoveColumn
  // would see a different band index and add the column again.
  MoveColumn(AColumn, -1, -1);
  AColumn->Position()->FBand = nullptr;
  // Searched again instead of reusing the iterator, which would not survive a change of FColumns
  // during the move.
  FColumns.erase(std::find(FColumns.begin(), FColumns.end(), AColumn));
}

// Brings the column into this band if need be and then to the given row and place. Joining puts it
// into row 0 first, so the second step is often a move between rows of the same band.
void TcxGridBand::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  AColumn->Position()->SetBandIndex(Index());
  // Joining the band may have placed it already; a column outside this band stays out.
  if (AColumn->Position()->Band() != this) return;
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
}

int TcxGridBand::GetColumnRowIndex(const TcxGridBandedColumn* AColumn) const {
  return FRows->IndexOfColumn(AColumn);
}

int TcxGridBand::GetColumnColIndex(const TcxGridBandedColumn* AColumn) const {
  const int row = FRows->IndexOfColumn(AColumn);
  return row == -1 ? -1 : FRows->Items(row)->IndexOf(AColumn);
}

void TcxGridBand::ColumnVisibilityChanged(TcxGridBandedColumn* AColumn) {
  FRows->ColumnVisibilityChanged(AColumn);
}

bool TcxGridBand::CanHide() {
  TcxGridBands* bands = Bands();
  // The last visible band cannot be hidden by the user.
  return bands && bands->GetVisibleCount() > 1;
}

bool TcxGridBand::CanMove() {
  TcxGridBandedTableView* view = GridView();
  // The view's switch and the band's own option must both allow it; CanSize works the same way.
  return view && view->OptionsCustomize()->BandMoving() && FOptions->Moving();
}

bool TcxGridBand::CanSize() {
  TcxGridBandedTableView* view = GridView();
  return view && view->OptionsCustomize()->BandSizing() && FOptions->Sizing();
}

void TcxGridBand::ForceWidth(int Value) {
  // Under automatic widths the bands show widths of the layout's making: they are written into
  // every band first, so that only this band's width changes, and again after the layout has
  // fitted the bands around the new width. Without a layout the stored widths stand for them.
  TcxGridBandedTableView* view = GridView();
  auto* layout = view && view->OptionsView()->ColumnAutoWidth()
                     ? dynamic_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo())
                     : nullptr;
  TcxGridBandsViewInfo* bands =
      layout && layout->IsLaidOut() ? layout->BandedHeaderViewInfo()->BandsViewInfo() : nullptr;
  if (bands) bands->ApplyWidths();
  SetWidth(Value);
  if (!bands) return;
  // The view info is asked for again, as the size change set off by SetWidth may have replaced it
  // or left it without a finished layout.
  layout = dynamic_cast<TcxGridBandedTableViewInfo*>(view->ViewInfo());
  if (layout && layout->IsLaidOut()) layout->BandedHeaderViewInfo()->BandsViewInfo()->ApplyWidths();
}

void TcxGridBand::HiddenChanged() {
  TcxGridBandedTableView* view = GridView();
  if (!IsViewDestroying(view)) view->RefreshCustomizationForm();
}

void TcxGridBand::DoHeaderClick() {
  if (FOnHeaderClick) FOnHeaderClick(this);
}

void TcxGridBand::ApplyBestFit() {
  // The band's width goes back to its default of 0 before its visible columns are fitted.
  FWidth = 0;
  FRows->ApplyBestFit();
}

// The name follows the present index, so the first band is Band0 and a band that moves gets
// another name.
AnsiString TcxGridBand::GetStoredName() { return "Band" + IntToStr(Index()); }

void TcxGridBand::GetStoredProperties(std::vector<AnsiString>& AList) {
  for (const char* name : {"Caption", "Width", "Visible", "Hidden", "Index"}) AList.push_back(name);
}

bool TcxGridBand::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "Caption") AValue = Variant(FCaption);
  else if (AName == "Width") AValue = Variant(FWidth);
  else if (AName == "Visible") AValue = Variant(FVisible);
  else if (AName == "Hidden") AValue = Variant(FHidden);
  else if (AName == "Index") AValue = Variant(Index());
  else {
    AValue = Null();
    // False with a Null value tells the caller that the name is not one of the band's properties.
    return false;
  }
  return true;
}

void TcxGridBand::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "Caption") SetCaption(AValue.AsString());
  else if (AName == "Width") SetWidth(AValue.AsInteger());
  else if (AName == "Visible") SetVisible(AValue.AsBoolean());
  else if (AName == "Hidden") SetHidden(AValue.AsBoolean());
  else if (AName == "Index") {
    // A stored index beyond the bands moves the band to the end, a negative one nowhere.
    TcxGridBands* bands = Bands();
    const int index = AValue.AsInteger();
    // With 4 bands a stored index of 9 becomes 3, the last one.
    if (bands && index >= 0) SetIndex(std::min(index, bands->Count() - 1));
  }
}

// ---------------------------------------------------------------------------------------------
// Bands

TcxGridBands::TcxGridBands(TcxGridBandedTableView* AGridView)
    : TOwnedCollection(AGridView, TcxGridBand::StaticClass()), FGridView(AGridView) {}

TcxGridBands::~TcxGridBands() {
  // Each dying band asks for a refresh at the end of its destructor; the flag makes those calls
  // return at once. Clearing here and not in the base class matters: once this destructor has
  // finished, the cast in TcxGridBand::Bands would no longer find a TcxGridBands.
  FDestroying = true;
  Clear();
}

int TcxGridBands::VisibleIndexOf(const TcxGridBand* ABand) const {
  auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), ABand);
  return it == FVisibleItems.end() ? -1 : int(it - FVisibleItems.begin());
}

// Rebuilds the display order: left-fixed, scrolled, then right-fixed bands, each group in
// collection order. Bands N1, R1, L1, N2, named by their kind, become L1, N1, N2, R1. The two
// counters mark the groups' borders, which the index methods below read. At the end the view sorts
// its columns and sizes itself again.
void TcxGridBands::RefreshVisibleItems() {
  if (FDestroying) return;
  FVisibleItems.clear();
  FLeftCount = 0;
  FRightCount = 0;
  for (int i = 0; i < Count(); ++i) {
    TcxGridBand* band = Items(i);
    if (!band->Visible()) continue;
    switch (band->FixedKind()) {
    // Inserted before the right-fixed bands met so far, which stand at the end.
    case fkNone: FVisibleItems.insert(FVisibleItems.end() - FRightCount, band); break;
    case fkLeft:
      FVisibleItems.insert(FVisibleItems.begin() + FLeftCount, band);
      ++FLeftCount;
      break;
    case fkRight:
      FVisibleItems.push_back(band);
      ++FRightCount;
      break;
    }
  }
  // The columns' display order follows the bands' (see the view's RefreshVisibleItems).
  if (IsViewDestroying(FGridView)) return;
  FGridView->RefreshVisibleItems();
  FGridView->SizeChanged();
}

void TcxGridBands::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  // Removal needs no case here, because a band's destructor refreshes the list itself after
  // leaving the collection.
  if (Action == cnAdded) RefreshVisibleItems();
}

TcxGridBand* TcxGridBands::FirstVisibleNonEmpty() const {
  for (TcxGridBand* band : FVisibleItems)
    if (band->Rows()->GetVisibleCount() > 0) return band;
  return nullptr;
}

TcxGridBand* TcxGridBands::LastVisibleNonEmpty() const {
  for (auto it = FVisibleItems.rbegin(); it != FVisibleItems.rend(); ++it)
    if ((*it)->Rows()->GetVisibleCount() > 0) return *it;
  return nullptr;
}

// The number of visible rows in the band that has the most of them; IsMostBottom measures a
// column's row against it.
int TcxGridBands::VisibleRowCount() const {
  int result = 0;
  for (TcxGridBand* band : FVisibleItems)
    result = std::max(result, band->Rows()->GetVisibleCount());
  return result;
}

// With 2 left-fixed, 3 scrolled and 1 right-fixed band the first indexes are 0, 2 and 5 and the
// last ones 1, 4 and 5. An empty group answers the place where its first band would go, and
// GetLastVisibleIndex answers one less, so a loop from first to last does not run.
int TcxGridBands::GetFirstVisibleIndex(TcxGridBandFixedKind AFixedKind) const {
  switch (AFixedKind) {
  case fkLeft: return 0;
  case fkRight: return GetVisibleCount() - FRightCount;
  default: return FLeftCount;
  }
}

int TcxGridBands::GetLastVisibleIndex(TcxGridBandFixedKind AFixedKind) const {
  switch (AFixedKind) {
  case fkLeft: return FLeftCount - 1;
  case fkRight: return GetVisibleCount() - 1;
  default: return GetFirstVisibleIndex(fkRight) - 1;
  }
}

TcxGridBandFixedKinds TcxGridBands::FixedBandKinds() const {
  return TcxGridBandFixedKinds((FLeftCount > 0 ? fbkLeft : 0) | (FRightCount > 0 ? fbkRight : 0));
}

TcxGridBand* TcxGridBands::CreateChild(const AnsiString&, const AnsiString& AClassName) {
  // The stored name is not used: a new band goes to the end and gets its place from the stored
  // Index. Another class name creates nothing.
  return AClassName == "TcxGridBand" ? Add() : nullptr;
}

void TcxGridBands::DeleteChild(const AnsiString&, TPersistent* AObject) {
  auto* band = dynamic_cast<TcxGridBand*>(AObject);
  // Deleting is enough, since the destructor takes the band out of this collection; a band of
  // another collection is left alone.
  if (band && band->Collection() == this) delete band;
}

void TcxGridBands::GetChildren(std::vector<TcxGridBand*>& AList) {
  for (int i = 0; i < Count(); ++i) AList.push_back(Items(i));
}

// ---------------------------------------------------------------------------------------------
// Column position

void TcxGridBandedColumnPosition::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedColumnPosition*>(Source)) {
    // The order counts. Row and column setters do nothing without a band, joining a band puts the
    // column into row 0, and a new row puts it at that row's end, so the place in the row must
    // come last.
    SetBandIndex(source->BandIndex());
    SetRowIndex(source->RowIndex());
    SetColIndex(source->ColIndex());
    // The height in lines belongs to the arrangement a clone must show too.
    SetLineCount(source->FLineCount);
    return;
  }
  TPersistent::Assign(Source);
}

int TcxGridBandedColumnPosition::BandIndex() const { return FBand ? FBand->Index() : -1; }

int TcxGridBandedColumnPosition::ColIndex() const {
  return FBand ? FBand->GetColumnColIndex(FColumn) : -1;
}

int TcxGridBandedColumnPosition::RowIndex() const {
  return FBand ? FBand->GetColumnRowIndex(FColumn) : -1;
}

// Null for a column without a band and for one that is in a band but not yet in a row, as during
// loading. The visible index methods below turn that null into -1.
TcxGridBandRow* TcxGridBandedColumnPosition::BandRow() const {
  const int row = RowIndex();
  return row == -1 ? nullptr : FBand->Rows()->Items(row);
}

int TcxGridBandedColumnPosition::VisibleBandIndex() const {
  return FBand ? FBand->VisibleIndex() : -1;
}

int TcxGridBandedColumnPosition::VisibleRowIndex() const {
  TcxGridBandRow* row = BandRow();
  return row ? row->VisibleIndex() : -1;
}

int TcxGridBandedColumnPosition::VisibleColIndex() const {
  TcxGridBandRow* row = BandRow();
  return row ? row->VisibleIndexOf(FColumn) : -1;
}

// Moves the column to another band, or out of its present one for an index that names no band. It
// leaves the old band completely before joining the new one, where it starts in row 0. The view's
// order and sizes are renewed in the same update block.
void TcxGridBandedColumnPosition::SetBandIndex(int Value) {
  if (Value == BandIndex()) return;
  TcxGridBandedTableView* view = FColumn->GridView();
  // Without a usable view there is no band collection to join; the column just leaves its old
  // band, so that no pointer to it stays behind.
  if (IsViewDestroying(view)) {
    if (FBand) FBand->RemoveColumn(FColumn);
    return;
  }
  const bool wasVisible = FColumn->GetActuallyVisible();
  view->BeginUpdate();
  {
    TScopeExit endUpdate([view] { view->EndUpdate(); });
    if (FBand) FBand->RemoveColumn(FColumn);
    TcxGridBands* bands = view->Bands();
    if (Value >= 0 && Value < bands->Count()) bands->Items(Value)->AddColumn(FColumn);
    view->RefreshVisibleItems();
    view->SizeChanged();
  }
  // Compared after the update block has closed: moving between a shown and a hidden band changes
  // what is seen though the column's own flag has not changed.
  const bool isVisible = FColumn->GetActuallyVisible();
  if (isVisible != wasVisible) view->ItemVisibilityChanged(FColumn, isVisible);
}

// During a streaming update the value is ignored, and during loading it is kept as the pending
// place. Otherwise the column moves within its present row, where Value is a gap index as in
// TcxGridBandRows::MoveColumn.
void TcxGridBandedColumnPosition::SetColIndex(int Value) {
  if (FColumn->IsStreamingUpdate() || !FBand) return;
  if (FColumn->IsPositionLoading()) {
    FColIndex = Value;
    return;
  }
  if (Value < 0) return;
  FBand->MoveColumn(FColumn, RowIndex(), Value);
  PositionChanged();
}

void TcxGridBandedColumnPosition::SetRowIndex(int Value) {
  if (FColumn->IsStreamingUpdate() || !FBand) return;
  // While loading the column stands in no row yet: the value is compared with the pending one.
  if (FColumn->IsPositionLoading()) {
    FRowIndex = Value;
    return;
  }
  if (Value == RowIndex() || Value < 0) return;
  // Place -1 appends the column to the new row; a row index past the last one opens a new row at
  // the end.
  FBand->MoveColumn(FColumn, Value, -1);
  PositionChanged();
}

void TcxGridBandedColumnPosition::PositionChanged() {
  TcxGridBandedTableView* view = FColumn->GridView();
  if (IsViewDestroying(view)) return;
  // The display order follows the rows, so it is rebuilt with them.
  view->RefreshVisibleItems();
  view->SizeChanged();
}

void TcxGridBandedColumnPosition::SetLineCount(int Value) {
  Value = cxBoundSize(Value, 1);
  if (Value == FLineCount) return;
  FLineCount = Value;
  // The row's lists are renewed and the view is sized again because the row takes its height from
  // its highest column.
  if (TcxGridBandRow* row = BandRow()) row->RefreshVisibleItems();
  TcxGridBandedTableView* view = FColumn->GridView();
  if (!IsViewDestroying(view)) view->SizeChanged();
}

// Stores the present place in the same fields the loading setters fill, so ApplyPendingPositions
// can restore it as if it had been loaded.
void TcxGridBandedColumnPosition::SaveParams() {
  FSavedBandIndex = BandIndex();
  FColIndex = ColIndex();
  FRowIndex = RowIndex();
}

// ---------------------------------------------------------------------------------------------
// Banded column

void TcxGridBandedColumnOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedColumnOptions*>(Source))
    SetVertSizing(source->FVertSizing);
  TcxGridColumnOptions::Assign(Source);
}

void TcxGridBandedColumnOptions::SetVertSizing(bool Value) {
  if (Value == FVertSizing) return;
  FVertSizing = Value;
  Changed();
}

// Puts the band between the column and the view for content: the band's styles answer, and they go
// to the view if they have none. The column class's defaults are passed over for that case, and
// TcxStyles is called directly. Other indexes and columns without a band take the inherited way.
void TcxGridBandedColumnStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                     TcxViewStyleParams& AParams) {
  auto* column = dynamic_cast<TcxGridBandedColumn*>(Item());
  TcxGridBand* band = column ? column->Position()->Band() : nullptr;
  if (AIndex != isContent || !band) {
    TcxGridColumnStyles::GetDefaultViewParams(AIndex, AData, AParams);
    return;
  }
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  band->Styles()->GetContentParams(dynamic_cast<TcxCustomGridRecord*>(AData), column, AParams);
}

TcxGridBandedColumn::~TcxGridBandedColumn() {
  // Leaves the band while this object is still a banded column, so neither the band nor its rows
  // keep a pointer to it.
  if (FPosition) FPosition->SetBandIndex(-1);
}

TcxGridBandedTableView* TcxGridBandedColumn::GridView() const {
  return dynamic_cast<TcxGridBandedTableView*>(TcxGridColumn::GridView());
}

void TcxGridBandedColumn::CreateSubClasses() {
  TcxGridColumn::CreateSubClasses();
  // The position is made here, not in the constructor, so GetActuallyVisible and the destructor
  // allow for its absence.
  if (!FPosition) FPosition = std::make_unique<TcxGridBandedColumnPosition>(this);
}

TcxCustomGridTableItemOptionsClass TcxGridBandedColumn::GetOptionsClass() {
  return TcxCustomGridTableItemOptionsClass::Of<TcxGridBandedColumnOptions>();
}

TcxCustomGridTableItemStylesClass TcxGridBandedColumn::GetStylesClass() {
  return TcxCustomGridTableItemStylesClass::Of<TcxGridBandedColumnStyles>();
}

void TcxGridBandedColumn::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedColumn*>(Source))
    Position()->Assign(source->Position());
  TcxGridColumn::Assign(Source);
}

void TcxGridBandedColumn::GetStoredProperties(std::vector<AnsiString>& AList) {
  TcxGridColumn::GetStoredProperties(AList);
  for (const char* name : {"BandIndex", "ColIndex", "RowIndex", "LineCount"}) AList.push_back(name);
}

bool TcxGridBandedColumn::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  TcxGridBandedColumnPosition* position = Position();
  if (AName == "BandIndex") AValue = Variant(position->BandIndex());
  else if (AName == "ColIndex") AValue = Variant(position->ColIndex());
  else if (AName == "RowIndex") AValue = Variant(position->RowIndex());
  else if (AName == "LineCount") AValue = Variant(position->LineCount());
  else return TcxGridColumn::GetStoredPropertyValue(AName, AValue);
  return true;
}

void TcxGridBandedColumn::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  TcxGridBandedColumnPosition* position = Position();
  if (AName == "BandIndex") position->SetBandIndex(AValue.AsInteger());
  else if (AName == "ColIndex") position->SetColIndex(AValue.AsInteger());
  else if (AName == "RowIndex") position->SetRowIndex(AValue.AsInteger());
  else if (AName == "LineCount") position->SetLineCount(AValue.AsInteger());
  else TcxGridColumn::SetStoredPropertyValue(AName, AValue);
}

// Columns in fixed bands stay in place, and so does a column that belongs to no band.
bool TcxGridBandedColumn::CanScroll() {
  TcxGridBand* band = Position()->Band();
  return band && band->FixedKind() == fkNone;
}

// A column is seen if the inherited rule allows it and it stands in a band that is shown; a column
// without a band is never seen, whatever its own flag says.
bool TcxGridBandedColumn::GetActuallyVisible() const {
  TcxGridBand* band = FPosition ? FPosition->Band() : nullptr;
  return TcxGridColumn::GetActuallyVisible() && band && band->Visible();
}

bool TcxGridBandedColumn::CanVertSize() {
  TcxGridBandedTableView* view = GridView();
  return view && view->OptionsCustomize()->ColumnVertSizing() && Options()->VertSizing();
}

// Looks at the column's own band. IsMostBottom compares with the other bands too: in a band of 2
// rows next to one of 3, a column in the second row is at the bottom but not the most bottom one.
bool TcxGridBandedColumn::IsBottom() {
  TcxGridBandRow* row = Position()->BandRow();
  return row && row->IsLast();
}

bool TcxGridBandedColumn::IsFirst() { return Position()->VisibleColIndex() == 0; }

bool TcxGridBandedColumn::IsLast() {
  TcxGridBandRow* row = Position()->BandRow();
  return row && Position()->VisibleColIndex() + 1 == row->GetVisibleCount();
}

bool TcxGridBandedColumn::IsMostBottom() {
  if (!IsBottom()) return false;
  TcxGridBand* band = Position()->Band();
  return Position()->VisibleRowIndex() + 1 == band->Bands()->VisibleRowCount();
}

// First in its row and in the first band; the row itself does not matter, so one column per row of
// that band can answer true.
bool TcxGridBandedColumn::IsMostLeft() {
  TcxGridBand* band = Position()->Band();
  return IsFirst() && band && band->IsFirst();
}

bool TcxGridBandedColumn::IsMostRight() {
  TcxGridBand* band = Position()->Band();
  return IsLast() && band && band->IsLast();
}

// ---------------------------------------------------------------------------------------------
// View options, styles and bitmaps

void TcxGridBandedTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedTableOptionsCustomize*>(Source)) {
    // These three flags are copied without a notice; the vertical sizing goes through its setter,
    // which renews the layout.
    FBandHiding = source->FBandHiding;
    FBandMoving = source->FBandMoving;
    FBandSizing = source->FBandSizing;
    SetColumnVertSizing(source->FColumnVertSizing);
  }
  TcxGridTableOptionsCustomize::Assign(Source);
}

void TcxGridBandedTableOptionsCustomize::SetColumnVertSizing(bool Value) {
  if (Value == FColumnVertSizing) return;
  FColumnVertSizing = Value;
  LayoutChanged();
}

void TcxGridBandedTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedTableOptionsView*>(Source)) {
    SetBandHeaderEndEllipsis(source->FBandHeaderEndEllipsis);
    SetBandHeaderHeight(source->FBandHeaderHeight);
    SetBandHeaderLineCount(source->FBandHeaderLineCount);
    SetBandHeaders(source->FBandHeaders);
    SetFixedBandSeparatorColor(source->FFixedBandSeparatorColor);
    SetFixedBandSeparatorWidth(source->FFixedBandSeparatorWidth);
  }
  TcxGridTableOptionsView::Assign(Source);
}

void TcxGridBandedTableOptionsView::SetBandHeaderEndEllipsis(bool Value) {
  if (Value == FBandHeaderEndEllipsis) return;
  FBandHeaderEndEllipsis = Value;
  LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaderHeight(int Value) {
  // Settings that change a measure, here and in the line count and separator width, call
  // SizeChanged; the ellipsis, the separator colour and the switch for band headers call
  // LayoutChanged.
  Value = cxBoundSize(Value);
  if (Value == FBandHeaderHeight) return;
  FBandHeaderHeight = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaderLineCount(int Value) {
  Value = cxBoundSize(Value, 1);
  if (Value == FBandHeaderLineCount) return;
  FBandHeaderLineCount = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaders(bool Value) {
  if (Value == FBandHeaders) return;
  FBandHeaders = Value;
  LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetFixedBandSeparatorColor(TColor Value) {
  if (Value == FFixedBandSeparatorColor) return;
  FFixedBandSeparatorColor = Value;
  LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetFixedBandSeparatorWidth(int Value) {
  Value = cxBoundSize(Value);
  if (Value == FFixedBandSeparatorWidth) return;
  FFixedBandSeparatorWidth = Value;
  GridView()->SizeChanged();
}

TColor TcxGridBandedTableOptionsView::GetFixedBandSeparatorColor() const {
  // clDefault is resolved at each reading and not when set, so the colour follows a change of look
  // and feel.
  if (FFixedBandSeparatorColor != clDefault) return FFixedBandSeparatorColor;
  return LookAndFeelPainter()->DefaultFixedBandSeparatorColor();
}

void TcxGridBandedTableViewStyles::Assign(TPersistent* Source) {
  TcxGridTableViewStyles::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridBandedTableViewStyles*>(Source)) {
    SetBandBackground(source->BandBackground());
    SetBandHeader(source->BandHeader());
    FOnGetBandHeaderStyle = source->FOnGetBandHeaderStyle;
  }
}

TcxGridBandedTableView* TcxGridBandedTableViewStyles::GetBandedGridView() {
  return dynamic_cast<TcxGridBandedTableView*>(GetGridView());
}

// Reached from the defaults of a band's styles, so the view's event and header style count where
// the band has not settled the matter itself.
void TcxGridBandedTableViewStyles::GetBandHeaderParams(TcxGridBand* ABand,
                                                       TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetBandHeaderStyle) FOnGetBandHeaderStyle(GetBandedGridView(), ABand, style);
  GetViewParams(vsBandHeader, nullptr, style, AParams);
}

// The end of the chain for the two band parts: the painter of the current look and feel supplies
// colours. Band captions take those of ordinary headers, while the band background has its own
// pair.
void TcxGridBandedTableViewStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                                        TcxViewStyleParams& AParams) {
  TcxGridTableViewStyles::GetDefaultViewParams(AIndex, AData, AParams);
  if (AIndex != vsBandBackground && AIndex != vsBandHeader) return;
  TcxCustomGridView* view = GetGridView();
  if (!view) return;
  const TcxCustomLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  if (AIndex == vsBandBackground) {
    AParams.Color = painter->DefaultBandBackgroundColor();
    AParams.TextColor = painter->DefaultBandBackgroundTextColor();
  } else if (AIndex == vsBandHeader) {
    AParams.Color = painter->DefaultHeaderColor();
    AParams.TextColor = painter->DefaultHeaderTextColor();
  }
}

void TcxGridBandedTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridBandedTableBackgroundBitmaps*>(Source)) {
    SetValue(bbBandBackground, source->GetValue(bbBandBackground));
    SetValue(bbBandHeader, source->GetValue(bbBandHeader));
  }
  TcxGridTableBackgroundBitmaps::Assign(Source);
}

// Pairs each background bitmap with the style of the same part; indexes other than the two band
// ones go to the inherited method.
int TcxGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(int AIndex) {
  if (AIndex == bbBandBackground) return TcxGridBandedTableViewStyles::vsBandBackground;
  if (AIndex == bbBandHeader) return TcxGridBandedTableViewStyles::vsBandHeader;
  return TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(AIndex);
}

// ---------------------------------------------------------------------------------------------
// The view

TcxGridBandedTableView::TcxGridBandedTableView(TComponent* AOwner) : TcxGridTableView(AOwner) {}

TcxGridBandedTableView::~TcxGridBandedTableView() {
  // Unless it has run already, the teardown is started here, while the overrides of this class
  // still answer virtual calls; from a base destructor DestroyOptions below would not be reached.
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
}

TcxGridBands* TcxGridBandedTableView::Bands() {
  EnsureHandlers();
  // The pointer is null before CreateOptions and after DestroyOptions.
  return FBands.get();
}

TcxGridBandsClass TcxGridBandedTableView::GetBandsClass() {
  return TcxGridBandsClass::Of<TcxGridBands>();
}

void TcxGridBandedTableView::CreateOptions() {
  TcxGridTableView::CreateOptions();
  FBands = GetBandsClass().Create(this);
  // A view placed on a form being designed starts with one band; one made in code with none.
  if (Owner() && Owner()->ComponentState().Contains(csDesigning)) FBands->Add();
}

void TcxGridBandedTableView::DestroyOptions() {
  // Undone in the reverse order of CreateOptions, so the bands go while the inherited options
  // still exist.
  FBands.reset();
  TcxGridTableView::DestroyOptions();
}

TcxCustomGridOptionsClass TcxGridBandedTableView::GetOptionsCustomizeClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridBandedTableOptionsCustomize>();
}

TcxCustomGridControllerClass TcxGridBandedTableView::GetControllerClass() {
  return TcxCustomGridControllerClass::Of<TcxGridBandedTableController>();
}

TcxCustomGridPainterClass TcxGridBandedTableView::GetPainterClass() {
  return TcxCustomGridPainterClass::Of<TcxGridBandedTablePainter>();
}

TcxCustomGridViewInfoClass TcxGridBandedTableView::GetViewInfoClass() {
  return TcxCustomGridViewInfoClass::Of<TcxGridBandedTableViewInfo>();
}

TcxCustomGridTableItemClass TcxGridBandedTableView::GetItemClass() {
  return TcxCustomGridTableItemClass::Of<TcxGridBandedColumn>();
}

TcxCustomGridOptionsClass TcxGridBandedTableView::GetOptionsViewClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridBandedTableOptionsView>();
}

TcxCustomGridOptionsClass TcxGridBandedTableView::GetBackgroundBitmapsClass() {
  return TcxCustomGridOptionsClass::Of<TcxGridBandedTableBackgroundBitmaps>();
}

TcxCustomGridViewStylesClass TcxGridBandedTableView::GetStylesClass() {
  return TcxCustomGridViewStylesClass::Of<TcxGridBandedTableViewStyles>();
}

void TcxGridBandedTableView::DoBandPosChanged(TcxGridBand* ABand) {
  if (FOnBandPosChanged && !ComponentState().Contains(csDestroying)) FOnBandPosChanged(this, ABand);
}

void TcxGridBandedTableView::DoBandSizeChanged(TcxGridBand* ABand) {
  if (FOnBandSizeChanged && !ComponentState().Contains(csDestroying))
    FOnBandSizeChanged(this, ABand);
}

void TcxGridBandedTableView::DoCustomDrawBandHeader(TcxCanvas* ACanvas,
                                                    TcxGridBandHeaderViewInfo* AViewInfo,
                                                    bool& ADone) {
  if (FOnCustomDrawBandHeader && !ComponentState().Contains(csDestroying))
    FOnCustomDrawBandHeader(this, ACanvas, AViewInfo, ADone);
}

// Copies bands, events and columns, then sets the columns' places. The bands must come first, as a
// column takes its band by index and would end up in none if that band did not exist yet.
void TcxGridBandedTableView::AssignPattern(TcxCustomGridView* ASource) {
  auto* source = dynamic_cast<TcxGridBandedTableView*>(ASource);
  if (source) {
    Bands()->Assign(source->Bands());
    FOnBandPosChanged = source->FOnBandPosChanged;
    FOnBandSizeChanged = source->FOnBandSizeChanged;
    FOnCustomDrawBandHeader = source->FOnCustomDrawBandHeader;
  }
  TcxGridTableView::AssignPattern(ASource);
  // Columns are matched by index below, which makes sense just when both views have the same
  // number of them.
  if (!source || source->ColumnCount() != ColumnCount()) return;
  // The columns took their bands one by one, each joining its band's rows where the others had
  // not arrived yet; the rows are rebuilt from the pattern's positions as after loading.
  for (int i = 0; i < Bands()->Count(); ++i) Bands()->Items(i)->Rows()->SetCount(0);
  for (int i = 0; i < ColumnCount(); ++i) {
    TcxGridBandedColumnPosition* from = source->Columns(i)->Position();
    Columns(i)->Position()->SetPending(from->RowIndex(), from->ColIndex());
  }
  ApplyPendingPositions();
}

void TcxGridBandedTableView::GetStoredChildren(std::vector<TcxStoredChild>& AList) {
  AList.push_back({Bands()->GetStoredName(), Bands()->ClassName(), Bands()});
  TcxGridTableView::GetStoredChildren(AList);
}

TPersistent* TcxGridBandedTableView::CreateStoredObject(const AnsiString& AName,
                                                        const AnsiString& AClassName) {
  // The view already owns its bands, so the stored entry is read into that object and none is
  // created.
  if (AName == Bands()->GetStoredName() && AClassName == Bands()->ClassName()) return Bands();
  return TcxGridTableView::CreateStoredObject(AName, AClassName);
}

void TcxGridBandedTableView::AddItem(TcxCustomGridTableItem* AItem) {
  TcxGridTableView::AddItem(AItem);
  auto* column = dynamic_cast<TcxGridBandedColumn*>(AItem);
  // While loading, the stored band index decides. Without a visible band the new column stays in
  // none and is not seen.
  if (!column || ComponentState().Contains(csLoading) || Bands()->GetVisibleCount() == 0) return;
  // The first band in display order may stand anywhere in the collection, so its collection index
  // is what SetBandIndex needs.
  column->Position()->SetBandIndex(Bands()->GetVisibleItem(0)->Index());
}

void TcxGridBandedTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value) {
  if (auto* column = dynamic_cast<TcxGridBandedColumn*>(AItem))
    if (TcxGridBand* band = column->Position()->Band()) band->ColumnVisibilityChanged(column);
  TcxGridTableView::ItemVisibilityChanged(AItem, Value);
}

// Lets the inherited method choose the visible columns, then sorts them by group, band, row and
// place in the row. With one band of each kind the order is left, right, scrolled, although the
// right-fixed band is displayed last. The former index decides between equal keys, and columns in
// no band come last.
void TcxGridBandedTableView::RefreshVisibleItems() {
  std::map<const TcxCustomGridTableItem*, int> previous;
  // Noted before the inherited call, which rebuilds the list.
  for (int i = 0; i < VisibleItemCount(); ++i) previous[VisibleItems(i)] = i;
  TcxGridTableView::RefreshVisibleItems();
  struct Key {
    int Group, Band, Row, Col, Previous;
    auto operator<=>(const Key&) const = default;
  };
  auto keyOf = [&previous](TcxCustomGridTableItem* AItem) {
    auto* column = static_cast<TcxGridBandedColumn*>(AItem);
    TcxGridBandedColumnPosition* position = column->Position();
    TcxGridBand* band = position->Band();
    // Left-fixed, right-fixed, then the scrolled bands: fixed cells paint first.
    static constexpr int groupOf[] = {2, 0, 1};
    auto it = previous.find(AItem);
    return Key{band ? groupOf[band->FixedKind()] : 3, position->VisibleBandIndex(),
               position->VisibleRowIndex(), position->VisibleColIndex(),
               it == previous.end() ? -1 : it->second};
  };
  std::vector<TcxCustomGridTableItem*>& items = VisibleItemList();
  std::stable_sort(
      items.begin(), items.end(),
      [&](TcxCustomGridTableItem* A, TcxCustomGridTableItem* B) { return keyOf(A) < keyOf(B); });
  // The items carry their own visible index, which must be rewritten to match the sorted list.
  for (size_t i = 0; i < items.size(); ++i) items[i]->SetVisibleIndexField(int(i));
}

// Builds the rows from the recorded places, used after loading, after a streaming update and after
// copying a view. Sorting by band, row and place lets the rows grow from the top and from the
// left: places 1/0, 0/1 and 0/0 are handled as 0/0, 0/1, 1/0, so a column meets its predecessors
// already in place.
void TcxGridBandedTableView::ApplyPendingPositions() {
  std::vector<TcxGridBandedColumnPosition*> positions;
  for (int i = 0; i < ColumnCount(); ++i) positions.push_back(Columns(i)->Position());
  std::stable_sort(positions.begin(), positions.end(),
                   [](TcxGridBandedColumnPosition* A, TcxGridBandedColumnPosition* B) {
                     return std::tuple(A->BandIndex(), A->PendingRowIndex(), A->PendingColIndex()) <
                            std::tuple(B->BandIndex(), B->PendingRowIndex(), B->PendingColIndex());
                   });
  for (TcxGridBandedColumnPosition* position : positions) {
    TcxGridBandedColumn* column = position->Column();
    // Makes the setters move the column instead of recording the value once more; the scope guard
    // ends this for each column in turn.
    column->SetIgnoreLoading(true);
    TScopeExit clear([column] { column->SetIgnoreLoading(false); });
    const int row = position->PendingRowIndex(), col = position->PendingColIndex();
    // The row comes first because SetColIndex works inside the row the column is in.
    position->SetRowIndex(row);
    position->SetColIndex(col);
  }
  RefreshVisibleItems();
}

void TcxGridBandedTableView::Loaded() {
  TcxGridTableView::Loaded();
  ApplyPendingPositions();
}

void TcxGridBandedTableView::Updating() {
  // Saved ahead of the inherited call, before the update can touch the columns; Updated brings
  // them back to these places.
  for (int i = 0; i < ColumnCount(); ++i) Columns(i)->Position()->SaveParams();
  TcxGridTableView::Updating();
}

void TcxGridBandedTableView::Updated() {
  TcxGridTableView::Updated();
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  for (int i = 0; i < ColumnCount(); ++i) {
    TcxGridBandedColumnPosition* position = Columns(i)->Position();
    // Bands are restored for all columns before any row is set, since the row and place setters
    // ignore a column without a band and the sort in ApplyPendingPositions starts with the band
    // index.
    position->SetBandIndex(position->SavedBandIndex());
  }
  ApplyPendingPositions();
}
